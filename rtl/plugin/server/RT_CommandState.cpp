/*
 * Asks the program's process launcher for the state of a process and reduces the answer to yes, or
 * no with a reason that is not empty. A missing launcher and an exception from the call both count
 * as no.
 */
#include "rtl/plugin/server/RT_CommandState.h"

#include <QByteArray>

#include "platform/Application.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"

bool ProcessCanRun(const QString& Process, const QString& Parameters, QString& Reason) {
    Reason.clear();
    const InterfacePtr<IClient> client = Client();
    InterfacePtr<IProcessLauncher> launcher;
    if (!client || !Supports(client, launcher)) {
        Reason = QStringLiteral("The program runs no process launcher here");
        return false;
    }
    QByteArray process = Process.toUtf8(), parameters = Parameters.toUtf8();
    QByteArray caption(256, '\0'), image(256, '\0');
    // Enabled and visible start out true, so a server that leaves them untouched counts as able to
    // run the process.
    LongBool enabled = -1, checked = 0, visible = -1;
    try {
        launcher->GetCommandState(process.data(), parameters.data(), client->GetCurrentView(), enabled,
                                  checked, visible, caption.data(), image.data());
    } catch (...) {
        Reason =
            QStringLiteral("%1 gave no state: %2").arg(Process, ExceptionMessage(std::current_exception()));
        return false;
    }
    // Ends the text even if the buffer was filled to its last byte.
    caption[caption.size() - 1] = '\0';
    QString shown;
    SplitCommandStateCaption(QString::fromUtf8(caption.constData()), shown, Reason);
    // A reason sent along with an enabled entry is dropped.
    if (enabled && visible) {
        Reason.clear();
        return true;
    }
    if (Reason.isEmpty()) Reason = QStringLiteral("%1 cannot run here now").arg(Process);
    return false;
}
