#include "benchware/DIOApplication/DigitalIOApp_DataFileGenerator.h"

#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Streams.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/tessapack/TessapackWrapper.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// A generation started while another runs (a workspace notification during the copying)
// returns at once.
bool FGenerating = false;

const char* const cViewerStyles[] = {"Default", "None", "Script Form", "Script Procedure"};

// Script documents that the script engine refuses to load when they are empty.
const char* const cScriptKinds[] = {
    "EDITSCRIPT",       "EDITSCRIPTDS",      "EDITSCRIPTVBS",          "EDITSCRIPTJS",
    "EDITSCRIPTDSUNIT", "EDITSCRIPTDSFORM",  "EDITSCRIPTDSDATAMODULE", "EDITSCRIPTBAS",
    "EDITSCRIPTTCL",    "EDITSCRIPTVBSUNIT", "EDITSCRIPTVBSFORM",      "EDITSCRIPTVBSDATAMODULE",
    "EDITSCRIPTJSUNIT", "EDITSCRIPTJSFORM",  "EDITSCRIPTJSDATAMODULE", "EDITSCRIPTINSTRUMENT",
    "EDITSCRIPTINCLUDE"};
// Script kinds whose form file travels with them.
const char* const cFormScriptKinds[] = {"EDITSCRIPTDS", "EDITSCRIPTVBS", "EDITSCRIPTJS"};

bool IsOneOf(const QString& Kind, std::initializer_list<const char*> Kinds) {
    for (const char* k : Kinds)
        if (Kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

template <size_t N> bool IsOneOf(const QString& Kind, const char* const (&Kinds)[N]) {
    for (const char* k : Kinds)
        if (Kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        throw EFCreateError(QStringLiteral("Cannot write file \"%1\": %2").arg(Path, file.errorString()));
}

// Target is replaced by a copy of Source; missing folders are made.
void CopyFileOver(const QString& Source, const QString& Target) {
    QDir().mkpath(QFileInfo(Target).absolutePath());
    if (QFile::exists(Target) && !QFile::remove(Target))
        throw EFCreateError(QStringLiteral("Cannot replace file \"%1\"").arg(Target));
    if (!QFile::copy(Source, Target))
        throw EFCreateError(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(Source, Target));
}

QString KindOf(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// Saves a project through the workspace's save process, which works on the focused project.
void SaveProject(const InterfacePtr<IWorkspace>& Workspace, const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IProject> focused = Workspace->DM_FocusedProject();
    Project->DM_SetAsCurrentProject();
    QByteArray parameters("ObjectKind=FocusedProject");
    parameters.append('\0');
    SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), parameters.data(), 0, nullptr);
    if (focused) focused->DM_SetAsCurrentProject();
}

void CloseDocument(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(Path))
        client->CloseDocument(document);
}

struct TInstrumentOptions {
    bool HasStyle = false;
    TDIOAppViewerStyle Style = eDIOAppViewerStyle_Default;
    bool HasStartUpProc = false;
    QString StartUpProc;
};

} // namespace

QString ViewerStyleToText(TDIOAppViewerStyle Style) {
    const int index = Style >= 0 && Style < int(std::size(cViewerStyles)) ? int(Style) : 0;
    return QLatin1String(cViewerStyles[index]);
}

TDIOAppViewerStyle ViewerStyleFromText(const QString& Text) {
    for (int i = 0; i < int(std::size(cViewerStyles)); ++i)
        if (Text.compare(QLatin1String(cViewerStyles[i]), Qt::CaseInsensitive) == 0)
            return TDIOAppViewerStyle(i);
    return eDIOAppViewerStyle_Default;
}

QString DataFileConfiguration(const QString& Parameters) {
    QString nested;
    if (GetState_ParameterFromString(Parameters, QStringLiteral("ConfigurationParameters"), nested))
        return DecodeSignalParameterText(nested);
    return Parameters;
}

InterfacePtr<IConfiguratorManager> TDigitalIOApp_DataFileGenerator::ConfiguratorManager() {
    InterfacePtr<IConfiguratorManager> manager;
    SafecallCheck(GetConfiguratorManager(manager));
    return manager;
}

bool TDigitalIOApp_DataFileGenerator::GenerateApplicationDataFile(const QString& DesignProjectPath,
                                                                  const QString& Parameters,
                                                                  int32_t StorageType,
                                                                  const QString& FileName) {
    if (FileName.isEmpty() || FGenerating) return false;
    struct TGuard {
        TGuard() { FGenerating = true; }
        ~TGuard() { FGenerating = false; }
    } guard;
    // The folder goes with its content whatever happens.
    QTemporaryDir folder;
    if (!folder.isValid()) throw EFCreateError(QStringLiteral("Cannot create a temporary folder"));
    Folder = folder.path();
    Config = DataFileConfiguration(Parameters);
    return Generate(DesignProjectPath, StorageType, FileName);
}

bool TDigitalIOApp_DataFileGenerator::Generate(const QString& DesignProjectPath, int32_t StorageType,
                                               const QString& FileName) {
    if (Config.isEmpty()) return false;
    QString value;
    if (StorageType < 0) {
        if (!GetState_ParameterFromString(Config, QStringLiteral("StorageType"), value)) return false;
        bool number = false;
        StorageType = value.trimmed().toInt(&number);
        if (!number) StorageType = 0;
    }
    if (StorageType < 0 || StorageType > 2) return false;
    if (StorageType == 1) {
        if (!GetState_ParameterFromString(Config, QStringLiteral("SubProjectPath"), value)) return false;
        const QString path = QDir::fromNativeSeparators(value.replace(u'\\', u'/'));
        const QString full =
            QDir::isAbsolutePath(path) ? path : QFileInfo(DesignProjectPath).absoluteDir().filePath(path);
        ProjectPath = QFileInfo(full).absoluteFilePath();
        if (!QFileInfo(ProjectPath).isFile() || !CopyScriptProject()) return false;
    }
    WriteFile(QDir(Folder).filePath(QStringLiteral("config")), Config.toUtf8());
    WriteInstruments(DesignProjectPath);
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath()))
        throw EFCreateError(QStringLiteral("Cannot create the folder of \"%1\"").arg(FileName));
    // The new container replaces an existing file in one step once it is complete.
    PackFolderToTessapack(FileName, Folder);
    return true;
}

void TDigitalIOApp_DataFileGenerator::WriteInstruments(const QString& DesignProjectPath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(DesignProjectPath);
    const InterfacePtr<IFPGAProject> fpga = QueryInterfacePtr<IFPGAProject>(project.Get());
    if (!fpga) return;
    if (fpga->DM_NeedsCompile()) {
        LongBool cancelled = 0;
        fpga->DM_CompileEx(-1, cancelled);
    }
    TMemIniFile instruments(QDir(Folder).filePath(QStringLiteral("instruments")));

    std::vector<InterfacePtr<IPart>> parts;
    for (int32_t d = 0; d < fpga->DM_LogicalDocumentCount(); ++d) {
        const InterfacePtr<IDocument> document = fpga->DM_LogicalDocuments(d);
        if (!document || !IsOneOf(KindOf(document->DM_FullPath()), {"SCH", "CORVANE"})) continue;
        for (int32_t p = 0; p < document->DM_PartCount(); ++p) {
            const InterfacePtr<IPart> part = document->DM_Parts(p);
            if (part && IsConfigurableInstrumentKind(part->DM_ConfiguratorName())) parts.push_back(part);
        }
    }
    const InterfacePtr<IConfiguratorManager> manager = parts.empty() ? nullptr : ConfiguratorManager();
    if (manager) {
        std::map<QString, TInstrumentOptions> options; // by designator in upper case
        QString designator;
        for (int n = 0; GetState_ParameterFromString(Config, QStringLiteral("Instrument%1Designator").arg(n),
                                                     designator);
             ++n) {
            TInstrumentOptions& o = options[designator.toUpper()];
            QString value;
            if (GetState_ParameterFromString(Config, QStringLiteral("Instrument%1ViewerStyle").arg(n),
                                             value)) {
                o.HasStyle = true;
                o.Style = ViewerStyleFromText(value);
            }
            if (GetState_ParameterFromString(Config, QStringLiteral("Instrument%1StartUpProc").arg(n),
                                             value)) {
                o.HasStartUpProc = true;
                o.StartUpProc = value;
            }
        }
        for (const InterfacePtr<IPart>& part : parts) {
            const InterfacePtr<IComponentConfigurator> configurator =
                manager->GetConfiguratorByName(part->DM_ConfiguratorName());
            if (!configurator) continue;
            const QString configuration = configurator->GetComponentConfiguration(part);
            QString id;
            bool number = false;
            if (!GetState_ParameterFromString(configuration, QStringLiteral("InternalID"), id)) continue;
            const int32_t internalId = id.trimmed().toInt(&number);
            if (!number) continue;
            const QString section = QString::number(internalId);
            const QString partDesignator = part->DM_LogicalDesignator();
            instruments.WriteString(section, QStringLiteral("Designator"), partDesignator);
            instruments.WriteString(section, QStringLiteral("Configuration"), configuration);
            const auto found = options.find(partDesignator.toUpper());
            if (found == options.end()) continue;
            if (found->second.HasStyle)
                instruments.WriteString(section, QStringLiteral("ViewerStyle"),
                                        ViewerStyleToText(found->second.Style));
            if (found->second.HasStartUpProc)
                instruments.WriteString(section, QStringLiteral("StartUpProc"), found->second.StartUpProc);
        }
    }
    instruments.UpdateFile();
}

bool TDigitalIOApp_DataFileGenerator::CopyScriptProject() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return false;
    const QFileInfo source(ProjectPath);
    const QString target = QDir(Folder).filePath(source.fileName());

    // An emptied copy of the project file, made where the project lives so that its
    // relative paths mean the same.
    const QString copy = source.absoluteDir().filePath(
        QUuid::createUuid().toString(QUuid::WithBraces).toUpper() + u'.' + source.suffix());
    CopyFileOver(ProjectPath, copy);
    InterfacePtr<IProject> emptied = workspace->DM_LoadProjectHidden(copy);
    if (emptied) {
        while (emptied->DM_LogicalDocumentCount() > 0) {
            const InterfacePtr<IDocument> document = emptied->DM_LogicalDocuments(0);
            if (!document) break;
            emptied->DM_RemoveSourceDocument(document->DM_FullPath());
        }
        SaveProject(workspace, emptied);
        CloseDocument(copy);
    }
    if (QFile::exists(target)) QFile::remove(target);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::rename(copy, target)) {
        QFile::remove(copy);
        throw EFCreateError(QStringLiteral("Cannot move \"%1\" to \"%2\"").arg(copy, target));
    }
    const InterfacePtr<IProject> project = workspace->DM_LoadProjectHidden(target);
    if (!project) return false;

    InterfacePtr<IProject> original = workspace->DM_GetProjectFromPath(ProjectPath);
    const bool loadedHere = !original;
    if (loadedHere) original = workspace->DM_LoadProjectHidden(ProjectPath);
    if (original) {
        const QString projectFolder = QDir::cleanPath(source.absolutePath());
        for (int32_t i = 0; i < original->DM_LogicalDocumentCount(); ++i) {
            const InterfacePtr<IDocument> document = original->DM_LogicalDocuments(i);
            if (!document) continue;
            const QFileInfo file(document->DM_FullPath());
            const QString documentFolder = QDir::cleanPath(file.absolutePath());
            const QString placed =
                documentFolder == projectFolder
                    ? QDir(Folder).filePath(file.fileName())
                    : QDir(Folder).filePath(QString::number(GetHashID_ForString(documentFolder)) + u'/' +
                                            file.fileName());
            CopyFileOver(file.absoluteFilePath(), placed);
            project->DM_AddSourceDocument(placed);
            const QString kind = KindOf(file.absoluteFilePath());
            if (QFileInfo(placed).size() == 0 && IsOneOf(kind, cScriptKinds)) WriteFile(placed, " ");
            if (IsOneOf(kind, cFormScriptKinds)) {
                const QString form =
                    file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".dfm"));
                if (QFileInfo(form).isFile())
                    CopyFileOver(form, QFileInfo(placed).absoluteDir().filePath(QFileInfo(form).fileName()));
            }
        }
    }
    SaveProject(workspace, project);
    CloseDocument(target);
    QDir(QDir(Folder).filePath(QStringLiteral("History"))).removeRecursively();
    if (original && loadedHere) CloseDocument(ProjectPath);
    return bool(original);
}

bool GenerateConfigContainer(const QString& Parameters, const QString& FileName) {
    const QString config = DataFileConfiguration(Parameters);
    if (config.isEmpty() || FileName.isEmpty()) return false;
    const QFileInfo file(FileName);
    if (!file.absoluteDir().exists() && !QDir().mkdir(file.absolutePath()))
        throw EFCreateError(QStringLiteral("Cannot create the folder of \"%1\"").arg(FileName));
    QTemporaryDir folder;
    if (!folder.isValid()) throw EFCreateError(QStringLiteral("Cannot create a temporary folder"));
    const QString entry = folder.filePath(QStringLiteral("config"));
    WriteFile(entry, config.toUtf8());
    PackFilesToTessapack(file.absoluteFilePath(), {entry});
    return true;
}

} // namespace benchware
