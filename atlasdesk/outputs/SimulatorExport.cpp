/*
 * Finds an installed circuit simulator and hands it project or document exports through a library
 * loaded at run time. The search takes a path from an options file first and then one from the
 * registry's open command; both go through the same folder check, which also corrects the path.
 * The two export functions ask the user for a target and then meet in one call that packs source,
 * target and type into a single text. Nothing is cached, so a query reads settings, registry and
 * disk again.
 */
#include "atlasdesk/outputs/SimulatorExport.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/projects/Project.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

namespace {

const char* const cSimulatorPrograms[] = {"bin/SIMetrix.exe", "bin/sxCommand.exe"};

// Folder must already end with "/", because the program's path is appended as it stands:
// "/opt/sim/" gives "/opt/sim/bin/SIMetrix.exe". One missing program is enough to fail.
bool HoldsPrograms(const QString& Folder) {
    for (const char* program : cSimulatorPrograms)
        if (!QFileInfo(Folder + QLatin1String(program)).isFile()) return false;
    return true;
}

QString WithSlash(QString Folder) {
    Folder.replace(u'\\', u'/');
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// The "InstallPath" the simulation server keeps in its options file.
QString StoredSimulatorPath() {
    const InterfacePtr<IOptionsManager> options = GetOptionsManager();
    // No options manager or no reader gives an empty path, which CheckSimulatorFolder rejects, so
    // the search moves on to the registry.
    if (!options) return QString();
    const QString file =
        QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QStringLiteral("Quarrow.ini"));
    const InterfacePtr<IOptionsReader> reader = options->GetOptionsReader(QStringLiteral("Sim"), file);
    return reader ? reader->ReadString(QStringLiteral("SIMetrix"), QStringLiteral("InstallPath"), QString())
                  : QString();
}

QString RegisteredOpenCommand() {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(
            QStringLiteral("Software\\Classes\\SIMetrixComponent\\shell\\Open\\command\\")))
        return QString();
    // The key's default value, as the registered command's buffer holds it.
    return registry.ReadString(QString()).left(1023);
}

} // namespace

QString SimulatorExporterLibrary() {
    return ProgramFolder() + QStringLiteral("/System/SIMetrixExporter.so");
}

bool CheckSimulatorFolder(QString& Folder) {
    // The work is done on a copy, so Folder keeps the caller's text when the check fails.
    QString candidate = Folder;
    candidate.replace(u'\\', u'/');
    if (candidate.isEmpty() || !QFileInfo(candidate).isDir()) return false;
    candidate = WithSlash(candidate);
    if (HoldsPrograms(candidate)) {
        Folder = candidate;
        return true;
    }
    // Starting at size - 2 steps over the trailing slash to the one before it. For "/opt/sim/bin/"
    // (13 characters) the search starts at 11 and finds 8, so left(9) gives "/opt/sim/".
    const qsizetype cut = candidate.lastIndexOf(u'/', candidate.size() - 2);
    if (cut < 0) return false;
    const QString parent = candidate.left(cut + 1);
    if (!HoldsPrograms(parent)) return false;
    Folder = parent;
    return true;
}

QString SimulatorFolderFromCommandLine(const QString& CommandLine) {
    QString program;
    const qsizetype quote = CommandLine.indexOf(u'"');
    if (quote >= 0) {
        const qsizetype end = CommandLine.indexOf(u'"', quote + 1);
        // Without a closing quote the length is -1, which makes mid take the rest of the line.
        program = CommandLine.mid(quote + 1, end < 0 ? -1 : end - quote - 1);
    } else {
        program = CommandLine;
    }
    program.replace(u'\\', u'/');
    const qsizetype slash = program.lastIndexOf(u'/');
    if (slash < 0) return QString();
    QString folder = program.left(slash + 1);
    // The match counts only at the very end: "C:/Sim/bin/" has 11 characters and "bin/" at 7,
    // which is 11 - 4, so "C:/Sim/" remains.
    const qsizetype bin = folder.toLower().indexOf(QStringLiteral("bin/"));
    if (bin >= 0 && bin == folder.size() - 4) folder.chop(4);
    return folder;
}

QString FindSimulatorFolder() {
    // The stored path is read only when there is a client; the registry lookup below runs without
    // one.
    if (Client()) {
        QString stored = StoredSimulatorPath();
        if (CheckSimulatorFolder(stored)) return stored;
    }
    QString registered = SimulatorFolderFromCommandLine(RegisteredOpenCommand());
    if (CheckSimulatorFolder(registered)) return registered;
    return QString();
}

bool IsSimulatorInstalled() {
    return !FindSimulatorFolder().isEmpty();
}

void CallSimulatorExporter(const QString& Source, const QString& Target, const QString& FileType) {
    const QString library = SimulatorExporterLibrary();
    if (!QFileInfo(library).isFile()) return;
    const HMODULE module = LoadLibrary(library);
    if (!module) return;
    using TExportToSimetrix = void (*)(const char*);
    if (const auto exportTo =
            reinterpret_cast<TExportToSimetrix>(GetProcAddress(module, "ExportToSimetrix"))) {
        // The named array keeps the UTF-8 bytes alive during the call; the pointer passed on is
        // valid no longer than that.
        const QByteArray parameters =
            (QStringLiteral("SourceFileName=") + Source + QStringLiteral("|TargetFileName=") + Target +
             QStringLiteral("|FileType=") + FileType)
                .toUtf8();
        exportTo(parameters.constData());
    }
    // Reached whether or not the export was found, so the successful load is matched by one
    // release.
    FreeLibrary(module);
}

namespace {

QString CurrentDocumentFolder() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    return document ? QFileInfo(document->GetFileName()).absolutePath() : QString();
}

} // namespace

void ExportProjectToSimulator(TProject* Project) {
    // The source is the bare file name without its folder, and it is empty for a null Project.
    const QString source = Project ? QFileInfo(Project->GetProjectFileName()).fileName() : QString();
    const QString folder = RunBrowseForFolderDialog(QStringLiteral("Export Project to Simetrix Folder"),
                                                    CurrentDocumentFolder());
    if (folder.isEmpty()) return;
    CallSimulatorExporter(source, WithSlash(folder) + QStringLiteral("SXPRJ"), QStringLiteral("SXPRJ"));
}

void ExportFileToSimulator(const InterfacePtr<IServerDocument>& Document) {
    if (!Document) return;
    const QString kind = Document->GetKind();
    QString type;
    if (kind.compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("SXSCH");
    else if (kind.compare(QLatin1String("SCHLIB"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("SXLIB");
    const QString path = Document->GetFileName();
    const QFileInfo info(path);
    // The proposed name swaps the last extension only: "amp.v2.SchDoc" of kind SCH gives
    // "amp.v2.sxsch" in the document's own folder.
    const QString target = RunSaveFileDialog(
        QStringLiteral("Export File to Simetrix"),
        QStringLiteral("Simetrix Files (*.") + type + QStringLiteral(")|*.") + type, type,
        info.completeBaseName() + (type.isEmpty() ? QString() : u'.' + type.toLower()), info.absolutePath());
    if (target.isEmpty()) return;
    CallSimulatorExporter(path, target, type);
}

} // namespace atlasdesk
