#include "rtl/plugin/server/RT_InterruptedSaves.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "rtl/workspace/RT_Workspace.h"

// A save killed before its rename leaves its temporary file beside the document, which still
// holds what was saved before: the unfinished copy is removed, and the user is told in the
// Messages panel (and the log), which holds up nothing.
void RemoveInterruptedSaves(const QString& Path) {
    const QStringList leftovers = StaleSaveFiles(Path);
    if (leftovers.isEmpty()) return;
    QStringList removed;
    for (const QString& file : leftovers)
        if (QFile::remove(file)) removed << QFileInfo(file).fileName();
    if (removed.isEmpty()) return;
    const QString name = QFileInfo(Path).fileName();
    const QString text =
        QStringLiteral("A save of %1 was interrupted: %1 holds what was saved before it, and the "
                       "unfinished copy (%2) was removed")
            .arg(name, removed.join(QStringLiteral(", ")));
    qWarning().noquote() << text;
    try {
        if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
            if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
                messages->AddMessage(QStringLiteral("[Warning]"), text, QStringLiteral("Documents"), name,
                                     QString(), QString(), 72, false);
    } catch (const std::exception&) {
        // Without a workspace the log holds the message.
    }
}
