#include "benchware/DIOApplication/Korvo_Digital_IO_Application_Object.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "platform/WholeFile.h"
#include "benchware/DIOApplication/DIOApplication_ExternalStorage.h"
#include "benchware/DIOApplication/Rt_AmazonS3.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/MemoryInstrument/MemoryInstrumentConfig.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// A fresh name for a working folder; nothing is left at it.
QString NewAppFolderName() {
    const QString name = GetTemporaryFileName();
    if (!name.isEmpty()) QFile::remove(name);
    return name;
}

} // namespace

void SplitStartUpProcedure(const QString& Text, QString& Script, QString& Procedure) {
    const qsizetype at = Text.indexOf(u'>');
    Script = at < 0 ? Text : Text.left(at);
    Procedure = at < 0 ? QString() : Text.mid(at + 1);
}

namespace {

// Path inside Folder, or Folder itself; both cleaned and absolute.
bool IsInsideFolder(const QString& Path, const QString& Folder) {
    return Path == Folder || Path.startsWith(Folder.endsWith(u'/') ? Folder : Folder + u'/');
}

// The nearest existing folder of Path resolved through links, with the rest appended, so a
// link anywhere on the way counts where it points.
QString ResolvedPath(const QString& Path) {
    QString existing = Path;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        const QString parent = info.path();
        if (parent == existing) break;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return Path;
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
}

} // namespace

QString DesignScriptProjectPath(const QString& DesignFolder, const QString& DocumentFolder,
                                const QString& SubProjectPath) {
    const QString path = QString(SubProjectPath).replace(u'\\', u'/');
    const QString folder = QDir::cleanPath(QDir(DesignFolder).absolutePath());
    const QString full =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir(DocumentFolder).absoluteFilePath(path));
    if (path.trimmed().isEmpty() || !IsInsideFolder(full, folder) ||
        !IsInsideFolder(ResolvedPath(full), ResolvedPath(folder)) || full == folder)
        throw Exception(QStringLiteral("The application's script project \"%1\" lies outside the "
                                       "design's folder \"%2\"; it is not run.")
                            .arg(SubProjectPath, folder));
    return full;
}

void TDigitalIOApplicationFileReader::ConvertParametersToFile(const QString& Text, const QString& FileName) {
    TDigitalIOApp_DataFileGenerator generator;
    generator.GenerateApplicationDataFile(ProjectPath, Text, StorageKind, FileName);
}

void TDigitalIOApplicationFileReader::DecodeDescriptor(uint32_t Value) {
    ConfigurationKind = uint8_t(Value >> 16);
    StorageKind = uint8_t(Value >> 24);
}

// ---------------------------------------------------------------------------------------

// Also what the memory instruments on the same port ask of the application.
class TKorvo_Digital_IO_Application::TApplication
    : public TNonRefCountedObject<IKorvo_Digital_IO_Application>,
      public TMemoryInstrumentApplication {
public:
    explicit TApplication(TKorvo_Digital_IO_Application& AOwner)
        : Owner(AOwner) {}
    QString GetInstrumentDesignator(int32_t Number) override { return Owner.GetInstrumentDesignator(Number); }
    QString GetInstrumentConfiguration(int32_t Number) override {
        return Owner.GetInstrumentConfiguration(Number);
    }
    TDIOAppViewerStyle GetInstrumentViewerStyle(int32_t Number) override {
        return Owner.GetInstrumentViewerStyle(Number);
    }
    void RunInstrumentStartUp(int32_t Number) override { Owner.RunInstrumentStartUp(Number); }

    QString GetInstrumentDesignator(uint8_t Number) override { return Owner.GetInstrumentDesignator(Number); }
    int32_t GetInstrumentViewerStyle(uint8_t Number) override {
        return Owner.GetInstrumentViewerStyle(Number);
    }
    void RunInstrumentStartUp(uint8_t Number) override { Owner.RunInstrumentStartUp(Number); }

private:
    TKorvo_Digital_IO_Application& Owner;
};

class TKorvo_Digital_IO_Application::TInfo : public TNonRefCountedObject<IKorvoDigitalIOApplicationImpl> {
public:
    explicit TInfo(TKorvo_Digital_IO_Application& AOwner)
        : Owner(AOwner) {}
    QString GetApplicationID() override {
        Owner.LoadInstrument();
        return Owner.ApplicationID;
    }
    bool GetAutoRun() override {
        Owner.LoadInstrument();
        return Owner.AutoRun;
    }
    bool GetDisabledInRackmere() override {
        Owner.LoadInstrument();
        return Owner.DisabledInRackmere;
    }

private:
    TKorvo_Digital_IO_Application& Owner;
};

TKorvo_Digital_IO_Application::TKorvo_Digital_IO_Application()
    : FApplication(std::make_unique<TApplication>(*this))
    , FInfo(std::make_unique<TInfo>(*this)) {
    ConfigurationKind = 20;
    RegisterAmazonS3Provider();
}

TKorvo_Digital_IO_Application::~TKorvo_Digital_IO_Application() {
    Cleanup();
}

bool TKorvo_Digital_IO_Application::GetInterface(const TGUID& iid, void** obj) noexcept {
    if (iid == IKorvo_Digital_IO_Application::IID) {
        *obj = static_cast<IKorvo_Digital_IO_Application*>(FApplication.get());
        return true;
    }
    if (iid == IKorvoDigitalIOApplication::IID) {
        *obj = static_cast<IKorvoDigitalIOApplication*>(FInfo.get());
        return true;
    }
    return TKorvo_BaseDIO::GetInterface(iid, obj);
}

InterfacePtr<IQuillrun> TKorvo_Digital_IO_Application::Quillrun() {
    return GetQuillrunInterface();
}

QString TKorvo_Digital_IO_Application::ScriptProjectExtension() {
    if (const InterfacePtr<IClient> client = Client()) {
        const QString extension = client->GetDefaultExtensionForDocumentKind(QStringLiteral("SCRIPTPROJECT"));
        if (!extension.isEmpty()) return extension.startsWith(u'.') ? extension.mid(1) : extension;
    }
    return QStringLiteral("PrjScr");
}

std::unique_ptr<TBaseDIOFileReader> TKorvo_Digital_IO_Application::CreateFileReader() {
    return std::make_unique<TDriverFileReader<TDigitalIOApplicationFileReader>>(*this);
}

LongBool TKorvo_Digital_IO_Application::Supports(char* Action) {
    EnsureConfiguration();
    EnsureExtConfiguration();
    const QByteArray text(Action ? Action : "");
    const TKorvoAction action = GetKorvoActionFromParameters(text.constData());
    if (action == eKorvoAction_CustomAction || action == eKorvoAction_ShowAboutDialog) return -1;
    const QString name = QString::fromLatin1(text);
    if (name.compare(u"CustomAction", Qt::CaseInsensitive) == 0 ||
        name.compare(u"ShowAboutDialog", Qt::CaseInsensitive) == 0)
        return -1;
    return 0;
}

void TKorvo_Digital_IO_Application::CustomAction_Execute(int32_t Index) {
    if (Index != 0) return;
    LoadInstrument();
    // The user asked to run it: an application left without its project, or a host without
    // the scripting plug-in, says why instead of doing nothing.
    if (ScriptProjectPath.isEmpty()) {
        ShowError(!LoadError.isEmpty()
                      ? LoadError
                      : QStringLiteral("The application \"%1\" has no script project: its instrument file "
                                       "holds none and its design names none (\"SubProjectPath\").")
                            .arg(ApplicationID));
        return;
    }
    if (!Quillrun()) {
        ShowError(QStringLiteral("The application \"%1\" cannot run: the scripting plug-in is not loaded.")
                      .arg(ApplicationID));
        return;
    }
    RunApplication();
}

void TKorvo_Digital_IO_Application::CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked,
                                                          LongBool& Visible, char* Caption, char* ImageFile) {
    TKorvo_BaseDIO::CustomAction_GetState(Index, Enabled, Checked, Visible, Caption, ImageFile);
    if (Index != 0) return;
    OfferConnectedAction(Workbench(), Enabled, Visible, Caption, "Run Application...");
}

void TKorvo_Digital_IO_Application::ReleaseResources() {
    TKorvo_BaseDIO::ReleaseResources();
    Cleanup();
}

void TKorvo_Digital_IO_Application::ReadConfiguration() {
    const uint32_t value = uint32_t(ReadRegisterValue(4));
    DisabledInRackmere = value & (1u << 14);
    AutoRun = value & (1u << 15);
    ConfigurationKind = uint8_t(value >> 16);
}

void TKorvo_Digital_IO_Application::LoadFromFolder(const QString& Folder) {
    Cleanup();
    AppFolder = NewAppFolderName();
    const QString unpacked = QDir::cleanPath(Folder);
    // The reader's folder is its own temporary one; a copy keeps the application when the
    // reader removes it.
    if (!QDir().rename(unpacked, AppFolder)) {
        QDir().mkpath(AppFolder);
        QDirIterator files(unpacked, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = AppFolder + u'/' + QDir(unpacked).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
    TKorvo_BaseDIO::LoadFromFolder(AppFolder);
    StorageType = 0;
    QByteArray config;
    QString error;
    if (ReadWholeFile(QDir(AppFolder).filePath(QStringLiteral("config")), config, error)) {
        const QString text = QString::fromUtf8(config);
        QString value;
        if (GetState_ParameterFromString(text, QStringLiteral("AutoRun"), value))
            if (const std::optional<bool> flag = BooleanText(value)) AutoRun = *flag;
        if (GetState_ParameterFromString(text, QStringLiteral("DisabledInRackmere"), value))
            if (const std::optional<bool> flag = BooleanText(value)) DisabledInRackmere = *flag;
        if (GetState_ParameterFromString(text, QStringLiteral("ID"), value)) ApplicationID = value;
        if (GetState_ParameterFromString(text, QStringLiteral("StorageType"), value)) {
            bool ok = false;
            StorageType = value.trimmed().toInt(&ok);
            if (!ok) StorageType = 0;
        }
    }
    Instruments.reset();
    const QString instruments = QDir(AppFolder).filePath(QStringLiteral("instruments"));
    if (QFileInfo::exists(instruments)) Instruments = std::make_unique<TMemIniFile>(instruments);
    ScriptProjectPath.clear();
    ProjectFromContainer = true;
    LoadError.clear();
    switch (StorageType) {
    case 1:
        ScriptProjectPath = FindScriptProject();
        break;
    case 2:
        DownloadExternalContent();
        ScriptProjectPath = FindScriptProject();
        break;
    case 0: {
        const InterfacePtr<IKorvoWorkbench> workbench = Workbench();
        const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
        const InterfacePtr<IKorvoCore> core =
            workbench && device ? workbench->GetCoreFromDevice(device) : nullptr;
        const QString document = core ? core->GetComponentDocumentPath() : QString();
        if (document.isEmpty()) break;
        QString path;
        if (!GetState_ParameterFromString(GetSignalParameterText(core), QStringLiteral("SubProjectPath"),
                                          path))
            break;
        // The design's folder is its FPGA project's; a sheet may sit in a folder of its own.
        const QString documentFolder = QFileInfo(document).absolutePath();
        const QString projectPath = core->GetFPGAProjectPath();
        const QString designFolder =
            projectPath.isEmpty() ? documentFolder : QFileInfo(projectPath).absolutePath();
        try {
            ScriptProjectPath = DesignScriptProjectPath(designFolder, documentFolder, path);
        } catch (const Exception& E) {
            LoadError = E.Message();
        }
        ProjectFromContainer = false;
        break;
    }
    default:
        break;
    }
}

void TKorvo_Digital_IO_Application::DownloadExternalContent() {
    try {
        TDIOAppExternalStorageManager manager(QStringLiteral("AmazonS3"));
        manager.SetApplicationID(ApplicationID);
        manager.DownloadTo(QDir(AppFolder).filePath(QStringLiteral("external-storage")));
    } catch (const Exception& E) {
        // The application stays without its project; the reason is kept for the user.
        LoadError = E.Message();
    }
}

QString TKorvo_Digital_IO_Application::FindScriptProject() {
    const QString extension = ScriptProjectExtension();
    if (extension.isEmpty() || AppFolder.isEmpty()) return QString();
    const std::function<QString(const QString&)> search = [&](const QString& Folder) -> QString {
        const QDir dir(Folder);
        for (const QFileInfo& file :
             dir.entryInfoList(QStringList{u"*."_qs + extension}, QDir::Files | QDir::Hidden, QDir::Name))
            return file.absoluteFilePath();
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!sub.isSymLink())
                if (const QString found = search(sub.absoluteFilePath()); !found.isEmpty()) return found;
        return QString();
    };
    return search(AppFolder);
}

void TKorvo_Digital_IO_Application::RunApplication(const QString& Procedure) {
    if (ScriptProjectPath.isEmpty()) return;
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        if (!workspace->DM_GetProjectFromPath(ScriptProjectPath))
            workspace->DM_LoadProjectHidden(ScriptProjectPath);
    const InterfacePtr<IQuillrun> quillrun = Quillrun();
    if (!quillrun || !QFileInfo(ScriptProjectPath).isFile()) return;
    const QString text = Procedure.isEmpty() ? quillrun->GetStartProcedure(ScriptProjectPath) : Procedure;
    QString script, procedure;
    SplitStartUpProcedure(text, script, procedure);
    quillrun->ExecuteScriptProcedure(ScriptProjectPath, script, procedure, QVariant());
}

void TKorvo_Digital_IO_Application::Cleanup() {
    if (!ScriptProjectPath.isEmpty()) {
        if (const InterfacePtr<IQuillrun> quillrun = Quillrun())
            if (quillrun->GetRunningProjectFileName().compare(ScriptProjectPath, Qt::CaseInsensitive) == 0)
                quillrun->FinishAllScripts();
        if (ProjectFromContainer)
            if (const InterfacePtr<IClient> client = Client())
                if (const InterfacePtr<IServerDocument> document =
                        client->GetDocumentByPath(ScriptProjectPath))
                    client->CloseDocument(document);
    }
    if (!AppFolder.isEmpty()) QDir(AppFolder).removeRecursively();
    AppFolder.clear();
    ScriptProjectPath.clear();
    ProjectFromContainer = false;
}

QString TKorvo_Digital_IO_Application::InstrumentValue(int32_t Number, const char* Key) {
    LoadInstrument();
    if (!Instruments) return QString();
    return Instruments->ReadString(QString::number(Number), QLatin1String(Key), QString());
}

QString TKorvo_Digital_IO_Application::GetInstrumentDesignator(int32_t Number) {
    return InstrumentValue(Number, "Designator");
}

QString TKorvo_Digital_IO_Application::GetInstrumentConfiguration(int32_t Number) {
    return InstrumentValue(Number, "Configuration");
}

TDIOAppViewerStyle TKorvo_Digital_IO_Application::GetInstrumentViewerStyle(int32_t Number) {
    return ViewerStyleFromText(InstrumentValue(Number, "ViewerStyle"));
}

void TKorvo_Digital_IO_Application::RunInstrumentStartUp(int32_t Number) {
    const TDIOAppViewerStyle style = GetInstrumentViewerStyle(Number);
    if (style != eDIOAppViewerStyle_ScriptForm && style != eDIOAppViewerStyle_ScriptProcedure) return;
    RunApplication(InstrumentValue(Number, "StartUpProc"));
}

// ---------------------------------------------------------------------------------------

InterfacePtr<IKorvo_Digital_IO_Application>
FindDigitalIOApplication(const InterfacePtr<IKorvoWorkbench>& Workbench,
                         const InterfacePtr<IKorvoDevice>& Device) {
    if (!Workbench || !Device) return nullptr;
    for (int32_t p = 0; p < Workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(p);
        if (!port) continue;
        bool samePort = false;
        InterfacePtr<IKorvo_Digital_IO_Application> application;
        for (int32_t i = 0; i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            if (!device) continue;
            if (device.Get() == Device.Get()) samePort = true;
            InterfacePtr<IKorvo_Digital_IO_Application> found;
            if (!application && Supports(device->KorvoDriver(), found)) application = found;
        }
        if (samePort) return application;
    }
    return nullptr;
}

InterfacePtr<IKorvo_Digital_IO_Application>
FindDigitalIOApplicationOnChannel(const InterfacePtr<IKorvoWorkbench>& Workbench,
                                  const InterfacePtr<IJTagChannel>& Channel) {
    const InterfacePtr<IJtagPort> jtagPort = Workbench && Channel ? Channel->GetOwnerJtagPort() : nullptr;
    if (!jtagPort) return nullptr;
    for (int32_t p = 0; p < Workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(p);
        if (!port || port->GetJtagPort().Get() != jtagPort.Get()) continue;
        for (int32_t i = 0; i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            InterfacePtr<IKorvo_Digital_IO_Application> found;
            if (device && Supports(device->KorvoDriver(), found)) return found;
        }
        return nullptr;
    }
    return nullptr;
}

namespace {

// Every implementation of the application interface is this module's TApplication, which
// also answers the memory instruments; the instrument holds it no longer than its driver.
TMemoryInstrumentApplication*
MemoryInstrumentApplicationOnChannel(const InterfacePtr<IJTagChannel>& Channel) {
    const InterfacePtr<IKorvo_Digital_IO_Application> application =
        FindDigitalIOApplicationOnChannel(GetKorvoWorkbench(), Channel);
    return application ? dynamic_cast<TMemoryInstrumentApplication*>(application.Get()) : nullptr;
}

[[maybe_unused]] const bool cMemoryInstrumentLookupInstalled =
    (SetMemoryInstrumentApplicationLookup(MemoryInstrumentApplicationOnChannel), true);

const TDriverMaker cApplicationDrivers[] = {[] { return MakeDriver<TKorvo_Digital_IO_Application>(); }};
} // namespace

HRESULT DigitalIOApplicationDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cApplicationDrivers, Count);
}

HRESULT CreateDigitalIOApplicationDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    // Any local index makes the application: the group has one driver.
    (void)LocalIndex;
    return DriverGroupCreate(cApplicationDrivers, 0, Driver);
}

} // namespace benchware
