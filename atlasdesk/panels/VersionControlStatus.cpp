#include "atlasdesk/panels/VersionControlStatus.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>

#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "platform/Exception.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace {

// The folder of a working copy that holds the path: the nearest folder above it with the
// copy's administrative folder; empty outside one. Answers are kept per folder (bounded).
QString WorkingCopyRoot(const QString& Path) {
    static QHash<QString, QString> roots;
    const QString folder = QFileInfo(Path).absolutePath();
    if (const auto found = roots.constFind(folder); found != roots.cend()) return *found;
    QString root;
    for (QDir dir(folder);;) {
        if (QFileInfo(dir.filePath(QStringLiteral(".svn"))).isDir()) {
            root = dir.absolutePath();
            break;
        }
        if (!dir.cdUp()) break;
    }
    if (roots.size() >= 1024) roots.clear();
    roots.insert(folder, root);
    return root;
}

QSet<QString>& PendingAsks() {
    static QSet<QString> pending;
    return pending;
}

void AnswerPendingAsks() {
    const QSet<QString> paths = std::exchange(PendingAsks(), {});
    // The working copies the asks lie in, each asked through one object of the module.
    std::map<QString, QStringList> byRoot;
    for (const QString& path : paths)
        if (const QString root = WorkingCopyRoot(path); !root.isEmpty()) byRoot[root] << path;
    if (byRoot.empty()) return;
    HMODULE module = nullptr;
    InterfacePtr<ISVNVcsProvider> provider;
    if (!LoadSvnProvider(module, provider) || !provider) return;
    // The module stays loaded from the first ask on (its library is asked again at every
    // refresh); a later load of it only counts it once more, which is given back at once.
    static HMODULE kept = nullptr;
    if (!kept)
        kept = module;
    else if (module && module == kept)
        FreeLibrary(module);
    for (const auto& [root, files] : byRoot) {
        try {
            const InterfacePtr<ISVNWorkingCopy> copy = provider->CreateWorkingCopy();
            if (!copy) continue;
            copy->SetLocalFolder(root);
            for (const QString& file : files) {
                const QString text = VersionControlStatusText(copy->GetStatus(file));
                if (!text.isEmpty()) VersionControlReporter().Report(file, text);
            }
        } catch (const Exception&) {
            // A copy the module cannot read leaves its documents without a state.
        }
    }
}

} // namespace

QString VersionControlStatusText(const QString& ModuleState) {
    static const QString cLocked = QStringLiteral(" (Locked)");
    const bool locked = ModuleState.endsWith(cLocked);
    const QString state = locked ? ModuleState.chopped(cLocked.size()) : ModuleState;
    static const std::map<QString, const char*> cTexts = {
        {QStringLiteral("Normal"), "No modification"},
        {QStringLiteral("Modified"), "Modified"},
        {QStringLiteral("Replaced"), "Modified"},
        {QStringLiteral("Added"), "Added"},
        {QStringLiteral("Deleted"), "Deleted"},
        {QStringLiteral("Missing"), "Missing"},
        {QStringLiteral("Conflicted"), "Conflict"},
        {QStringLiteral("Obstructed"), "Inconsistent"},
        {QStringLiteral("Incomplete"), "Inconsistent"},
        {QStringLiteral("Not Under Version Control"), "Not in version control"},
        {QStringLiteral("Ignored"), "Not in version control"},
    };
    const auto found = cTexts.find(state);
    if (found == cTexts.end()) return QString();
    // A file whose lock this copy holds: locked by me, and modified by me once changed.
    if (locked && state == QLatin1String("Normal")) return QStringLiteral("Locked by me");
    if (locked && state == QLatin1String("Modified")) return QStringLiteral("Modified by me");
    return QLatin1String(found->second);
}

void AskVersionControlStatus(const QString& Path) {
    if (Path.isEmpty()) return;
    const bool first = PendingAsks().isEmpty();
    PendingAsks().insert(Path);
    if (first) QTimer::singleShot(0, QCoreApplication::instance(), &AnswerPendingAsks);
}

} // namespace atlasdesk
