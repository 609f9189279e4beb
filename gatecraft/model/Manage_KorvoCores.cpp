#include "gatecraft/model/Manage_KorvoCores.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Manage_KorvoCoreKinds.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

// The address as at least 8 upper-case hexadecimal digits; a negative one shows all 16.
QString AddressToHex(int64_t Address) {
    return QStringLiteral("%1").arg(uint64_t(Address), 8, 16, QLatin1Char('0')).toUpper();
}

QDateTime ModifiedAt(const QString& Path) {
    return QFileInfo(Path).lastModified();
}

void CopyToBuffer(const QString& Text, char* Buffer) {
    if (!Buffer) throw EParameterError(QStringLiteral("No buffer for the core's parameters"));
    const QByteArray utf8 = Text.toUtf8();
    std::memcpy(Buffer, utf8.constData(), size_t(utf8.size()) + 1);
}

// A 32-bit address, whose top bit set means a negative (sign-extended) one. The export
// writes a negative address with all 16 digits, so those are read back as the 64-bit value
// they stand for rather than lost as a bad number.
int64_t DownloadAddressFromHex(const QString& Value) {
    QString digits = Value;
    if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    if (digits.size() > 8 && digits.size() <= 16) {
        bool ok = false;
        const uint64_t wide = digits.toULongLong(&ok, 16);
        return ok ? int64_t(wide) : 0;
    }
    return int64_t(int32_t(HexToIntDef(Value, 0)));
}

} // namespace

const QStringList& EmbeddedSourceKinds() {
    static const QStringList kinds = {QStringLiteral("C"), QStringLiteral("CPP"), QStringLiteral("H"),
                                      QStringLiteral("ASM"), QStringLiteral("EmbeddedStack")};
    return kinds;
}

bool FileExistsAt(const QString& Path) {
    return !Path.isEmpty() && QFileInfo(Path).isFile();
}

bool IsPathRelative(const QString& Path) {
    const bool drive = Path.size() > 1 && Path.at(1) == u':';
    return !drive && !Path.startsWith(u'/') && !Path.startsWith(u'\\');
}

bool IsFullPathToExistingFile(const QString& Path) {
    return !IsPathRelative(Path) && QFileInfo(Path).isFile();
}

InterfacePtr<IProject> FindProjectFromPath(const QString& Path, bool Open) {
    if (Path.isEmpty() || !QFileInfo(Path).isFile()) return nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return nullptr;
    if (InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(Path)) return project;
    if (!Open || !IsFullPathToExistingFile(Path)) return nullptr;
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    client->OpenDocument(client->GetDocumentKindFromDocumentPath(Path), Path);
    return workspace->DM_GetProjectFromPath(Path);
}

QString DocumentKindOfPath(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

QString ExpandRelativeToFile(const QString& BaseFile, const QString& Path) {
    return QDir::cleanPath(QDir(QFileInfo(BaseFile).path()).filePath(QString(Path).replace(u'\\', u'/')));
}

void ParseParameters(const QString& Parameters, TParameterList& List) {
    List.SetState_FromString(Parameters);
}

TKorvoCore::TKorvoCore() {
    FChildCores.SetCaseSensitive(false);
    FChildCores.SetDuplicates(dupIgnore);
    FChildCores.SetSorted(true);
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        FUniqueId = workspace->DM_GenerateUniqueID();
}

TKorvoCore::~TKorvoCore() = default;

// ---- Projects ----

InterfacePtr<IProject> TKorvoCore::GetEmbeddedProject() {
    const QString path = GetEmbeddedProjectPath();
    return path.isEmpty() ? nullptr : FindProjectFromPath(path, true);
}

InterfacePtr<IProject> TKorvoCore::GetFPGAProject() {
    return FindProjectFromPath(FFPGAProjectPath, true);
}

QString TKorvoCore::GetEmbeddedProjectPath() {
    if (FSubProjectPath.isEmpty()) return QString();
    return SameText(DocumentKindOfPath(FSubProjectPath), QStringLiteral("EMBEDDEDPROJECT")) ? FSubProjectPath
                                                                                            : QString();
}

InterfacePtr<IProject> TKorvoCore::GetOpenEmbeddedProject() {
    const QString path = GetEmbeddedProjectPath();
    return path.isEmpty() ? nullptr : FindProjectFromPath(path, false);
}

InterfacePtr<IProject> TKorvoCore::GetOpenSubProject() {
    return FindProjectFromPath(FSubProjectPath, false);
}

InterfacePtr<IKorvoWorkbench> TKorvoCore::GetKorvoWorkbench() {
    return KorvoWorkbench();
}

QString TKorvoCore::ResolveSubProjectPath(const QString& Path) {
    const InterfacePtr<IProject> fpga = GetFPGAProject();
    if (!fpga) return QString();
    const QString base = fpga->DM_ProjectFullPath();
    if (!IsFullPathToExistingFile(base)) return QString();
    const QString expanded = ExpandRelativeToFile(base, Path);
    return QFileInfo(expanded).isFile() ? expanded : QString();
}

// ---- Import and export ----

void TKorvoCore::Import_FromParameters(char* Parameters) {
    Import(Parameters ? QString::fromUtf8(Parameters) : QString());
}

void TKorvoCore::Import(const QString& Parameters) {
    FChildCores.Clear();
    FComponentConfiguration.clear();
    TParameterList list;
    ParseParameters(Parameters, list);
    QString documentName;
    for (int i = 0; i < list.Count(); ++i) {
        const TParameter& entry = list.GetState_ParameterByIndex(i);
        const QString& name = entry.Name;
        const QString& value = entry.Value;
        if (SameText(name, QStringLiteral("KORVO_JTAG_INDEX"))) {
            bool ok = false;
            const int32_t index = value.toInt(&ok);
            FJTagIndex = ok ? index : -1;
        } else if (SameText(name, QStringLiteral("ProjectPath"))) {
            FFPGAProjectPath = value;
        } else if (SameText(name, QStringLiteral("SubProjectPath"))) {
            FSubProjectPath = value;
        } else if (SameText(name, QStringLiteral("ComponentDesignator"))) {
            FComponentDesignator = value;
        } else if (SameText(name, QStringLiteral("ComponentUniqueID"))) {
            FComponentUniqueId = value;
        } else if (SameText(name, QStringLiteral("AspComponentDesignator"))) {
            FAspComponentDesignator = value;
        } else if (SameText(name, QStringLiteral("BaseComponentDesignator"))) {
            FBaseComponentDesignator = value;
        } else if (SameText(name, QStringLiteral("LibraryReference"))) {
            FLibraryReference = value;
        } else if (SameText(name, QStringLiteral("Description"))) {
            FDescription = value;
        } else if (SameText(name, QStringLiteral("DocumentName"))) {
            documentName = value;
        } else if (SameText(name, QStringLiteral("ProgramDownloadAddress"))) {
            FProgramDownloadAddress = DownloadAddressFromHex(value);
        } else if (SameText(name, QStringLiteral("ConfigurationParameters"))) {
            FComponentConfiguration = value.trimmed();
        } else if (SameText(name.left(9), QStringLiteral("ChildCore")) && !value.isEmpty()) {
            FChildCores.Add(value);
        }
    }
    FCoreKind = GetKorvoCoreKindFromParameters(Parameters.toUtf8().constData());

    if (const InterfacePtr<IProject> fpga = GetFPGAProject()) {
        for (int32_t i = 0; i < fpga->DM_LogicalDocumentCount(); ++i) {
            const InterfacePtr<IDocument> document = fpga->DM_LogicalDocuments(i);
            if (document && SameText(document->DM_FileName(), documentName)) {
                FComponentDocumentPath = document->DM_FullPath();
                break;
            }
        }
    }

    FResolvedHexFilePath.clear();
    FHexFileState = cHexFileState_NotEvaluated;

    if (!FSubProjectPath.isEmpty() && IsPathRelative(FSubProjectPath))
        FSubProjectPath = ResolveSubProjectPath(FSubProjectPath);

    if (FLibraryReference.contains(QStringLiteral("PPC405"))) FProgramDownloadAddress /= 4;
}

QString TKorvoCore::Export_ToParameterString() {
    QString text;
    SetState_ParameterInString(text, QStringLiteral("KORVO_JTAG_INDEX"), QString::number(FJTagIndex));
    SetState_ParameterInString(text, QStringLiteral("ProjectPath"), FFPGAProjectPath);
    SetState_ParameterInString(text, QStringLiteral("ComponentDesignator"), FComponentDesignator);
    SetState_ParameterInString(text, QStringLiteral("ComponentUniqueID"), FComponentUniqueId);
    SetState_ParameterInString(text, QStringLiteral("AspComponentDesignator"), FAspComponentDesignator);
    SetState_ParameterInString(text, QStringLiteral("BaseComponentDesignator"), FBaseComponentDesignator);
    SetState_ParameterInString(text, QStringLiteral("LibraryReference"), FLibraryReference);
    SetState_ParameterInString(text, QStringLiteral("Description"), FDescription);
    SetState_ParameterInString(text, QStringLiteral("DocumentName"), FComponentDocumentPath);
    SetState_ParameterInString(text, QStringLiteral("ProgramDownloadAddress"),
                               AddressToHex(FProgramDownloadAddress));
    if (!FComponentConfiguration.isEmpty())
        SetState_ParameterInString(text, QStringLiteral("ConfigurationParameters"), FComponentConfiguration);
    for (int i = 0; i < FChildCores.Count(); ++i)
        SetState_ParameterInString(text, QStringLiteral("ChildCore%1").arg(i), FChildCores.Strings(i));
    return text;
}

void TKorvoCore::Export_ToParameters(char* Buffer) {
    CopyToBuffer(Export_ToParameterString(), Buffer);
}

void TKorvoCore::Export_CoreGenParameters(char* Buffer) {
    CopyToBuffer(Export_CoreGenParametersToString(), Buffer);
}

QString TKorvoCore::GetParameterValue(const QString& Name) {
    if (SameText(Name, QStringLiteral("ProgramDownloadAddress")))
        return QString::number(FProgramDownloadAddress);
    return QString();
}

void TKorvoCore::OtherExport(const InterfacePtr<IKorvoCore>& Other, TParameterList& List) {
    ParseParameters(Other->Export_ToParameterString(), List);
}

bool TKorvoCore::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!Other) return false;
    InterfacePtr<IKorvoCore_Internal> other;
    if (!Supports(Other, other))
        throw EKorvoCoreError(QStringLiteral("The core to match is not a core of the devices view"));
    if (other->GetSubProjectPath() != FSubProjectPath) return false;
    if (Other->GetAspComponentDesignator() != FAspComponentDesignator) return false;
    if (Other->GetFPGAProjectPath() != FFPGAProjectPath) return false;
    if (Other->GetCoreKind() != FCoreKind) return false;
    if (Other->GetComponentDesignator() != FComponentDesignator) return false;
    if (Other->GetLibraryReference() != GetLibraryReference()) return false;
    if (Other->GetComponentDocumentPath() != FComponentDocumentPath) return false;
    if (Other->GetHexFilePath() != GetHexFilePath()) return false;
    if (Other->GetJTagIndex_FromCore() != FJTagIndex) return false;
    if (Other->GetChildCoreCount() != FChildCores.Count()) return false;
    for (int i = 0; i < FChildCores.Count(); ++i)
        if (Other->GetChildCoreDesignator(i) != FChildCores.Strings(i)) return false;
    return true;
}

// ---- Program file ----

QString TKorvoCore::FindFileInProjectPaths(const QString& FileName) {
    if (QFileInfo(FileName).isFile() || !IsPathRelative(FileName)) return FileName;
    const auto tryProject = [&](const InterfacePtr<IProject>& Project, QString& Found) {
        if (!Project) return false;
        for (const QString& base :
             {Project->DM_ProjectFullPath(),
              QDir(Project->DM_InitializeOutputPath(QString())).filePath(QStringLiteral("x"))}) {
            const QString candidate = ExpandRelativeToFile(base, FileName);
            if (QFileInfo(candidate).isFile()) {
                Found = candidate;
                return true;
            }
        }
        return false;
    };
    QString found;
    if (tryProject(GetOpenSubProject(), found) || tryProject(GetFPGAProject(), found)) return found;
    return FileName;
}

QString TKorvoCore::GetHexFilename() {
    if (FHexFileName.isEmpty()) return QString();
    if (FResolvedHexFilePath.isEmpty()) FResolvedHexFilePath = FindFileInProjectPaths(FHexFileName);
    return FResolvedHexFilePath;
}

TFlowState TKorvoCore::GetHexFileState() {
    if (FHexFileState != cHexFileState_NotEvaluated) return TFlowState(FHexFileState);
    const QString path = GetHexFilename();
    if (path.isEmpty()) return TFlowState(FHexFileState);
    FHexFileState = cHexFileState_Missing;
    if (!QFileInfo(path).isFile()) return TFlowState(FHexFileState);
    FHexFileState = cHexFileState_UpToDate;
    if (const InterfacePtr<IProject> embedded = GetOpenEmbeddedProject()) {
        const QDateTime hexTime = ModifiedAt(path);
        for (const QString& source : GetProjectDocumentsOfKinds(EmbeddedSourceKinds(), embedded))
            if (QFileInfo(source).isFile() && ModifiedAt(source) > hexTime)
                FHexFileState = cHexFileState_OutOfDate;
    }
    return TFlowState(FHexFileState);
}

void TKorvoCore::UpdateHexFileState() {
    FResolvedHexFilePath.clear();
    FHexFileState = cHexFileState_NotEvaluated;
}

void TKorvoCore::DownloadProgramMemory(const InterfacePtr<IKorvoDevice>& Device) {
    if (!Device) return;
    THourGlass busy;
    const InterfacePtr<IMemorySpace> memory = Device->GetMemorySpace_Program();
    if (!memory) return;
    const bool wasHalted = Device->ProcessorIsPaused() || Device->ProcessorIsReset();
    Device->ResetProcessor();
    QString path = GetHexFilename();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
    IKorvoDesignServices& services = DesignServices();
    if (QFileInfo(path).isFile()) {
        if (const auto words = services.LoadProgramFileWords(path)) {
            std::vector<uint32_t> buffer(std::max<size_t>(size_t(services.GetProgramFileSize(path)), 65536),
                                         0);
            if (buffer.size() < words->size()) buffer.resize(words->size(), 0);
            std::copy(words->begin(), words->end(), buffer.begin());
            if (!words->empty())
                memory->WriteMemory(buffer.data(), FProgramDownloadAddress,
                                    int32_t(words->size() * sizeof(uint32_t)));
        }
    }
    if (!wasHalted) Device->ContinueProcessor();
}

// ---- Child cores ----

InterfacePtr<IKorvoCore> TKorvoCore::GetChildCore(int32_t Index) {
    const QString designator = FChildCores.Strings(Index); // raises outside the list
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetCoreFromDesignator(designator, GetFPGAProject()) : nullptr;
}

InterfacePtr<IKorvoCore> TKorvoCore::GetChildProgramMemoryCore(int32_t Index) {
    int32_t found = 0;
    for (int32_t i = 0; i < GetChildCoreCount(); ++i) {
        const InterfacePtr<IKorvoCore> child = GetChildCore(i);
        if (!child || child->GetCoreKind() != eKorvoCoreKind_Memory_Program) continue;
        if (found++ == Index) return child;
    }
    return nullptr;
}

int32_t TKorvoCore::GetChildProgramMemoryCoreCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < GetChildCoreCount(); ++i) {
        const InterfacePtr<IKorvoCore> child = GetChildCore(i);
        if (child && child->GetCoreKind() == eKorvoCoreKind_Memory_Program) ++count;
    }
    return count;
}

// ---- Schematic ----

void TKorvoCore::CrossProbe() {
    if (!QFileInfo(FComponentDocumentPath).isFile()) return;
    if (const InterfacePtr<IClient> client = Client()) {
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FComponentDocumentPath);
        if (!document)
            document = client->OpenDocument(client->GetDocumentKindFromDocumentPath(FComponentDocumentPath),
                                            FComponentDocumentPath);
        if (document) client->ShowDocument(document);
    }
    QByteArray parameters = QStringLiteral("Id=%1|Kind=Part").arg(FBaseComponentDesignator).toUtf8();
    parameters.resize(std::max<qsizetype>(parameters.size(), 255) + 1, '\0');
    SendProcessLauncherMessage(QStringLiteral("SCH:CrossProbeNotify"), parameters.data(),
                               int32_t(parameters.size()), CurrentClientView());
}

void TKorvoCore::SetEmbeddedProjectPath(const QString& Path) {
    const QString resolved = IsPathRelative(Path) ? ResolveSubProjectPath(Path) : Path;
    if (SameText(resolved, FSubProjectPath)) return;
    const InterfacePtr<IProject> fpga = GetFPGAProject();
    QString stored = resolved;
    if (fpga && !resolved.isEmpty())
        stored = QFileInfo(fpga->DM_ProjectFullPath()).dir().relativeFilePath(resolved);
    if (!QFileInfo(FComponentDocumentPath).isFile()) return;
    if (DesignServices().SetComponentSheetPartFileName(FComponentDocumentPath, FComponentUniqueId, stored) &&
        fpga)
        fpga->DM_Compile();
}

// ---- Factory ----

InterfacePtr<IKorvoCore> CreateKorvoCore(const QString& Parameters) {
    QString memoryType, core, configurator;
    const bool isMemory = GetState_ParameterFromString(Parameters, QStringLiteral("Memory_Type"), memoryType);
    GetState_ParameterFromString(Parameters, QStringLiteral("KORVO_CORE"), core);
    GetState_ParameterFromString(Parameters, QStringLiteral("ConfiguratorName"), configurator);
    InterfacePtr<TKorvoCore> made;
    if (isMemory) {
        if (SameText(memoryType, QStringLiteral("RAM_DualPortBlock")) ||
            SameText(memoryType, QStringLiteral("ROM_DualPortBlock")))
            made = InterfacePtr<TKorvoCore>(new TKorvoCore_DualPortMemory);
        else if (SameText(memoryType, QStringLiteral("RAM_SinglePortBlock")) ||
                 SameText(memoryType, QStringLiteral("ROM_SinglePortBlock")))
            made = InterfacePtr<TKorvoCore>(new TKorvoCore_SinglePortMemory);
        else
            return nullptr;
    } else if (SameText(core, QStringLiteral("ClockManager"))) {
        made = InterfacePtr<TKorvoCore>(new TKorvoCore_ClockManager);
    } else if (core.contains(QStringLiteral("Processor_"))) {
        made = InterfacePtr<TKorvoCore>(new TKorvoCore_Processor);
    } else if (SameText(core, QStringLiteral("Instrument")) &&
               SameText(configurator, QStringLiteral("LogicAnalyser"))) {
        made = InterfacePtr<TKorvoCore>(new TKorvoCore_LogicAnalyser);
    } else if (SameText(core, QStringLiteral("Instrument")) &&
               SameText(configurator, QStringLiteral("Custom_Instrument"))) {
        made = InterfacePtr<TKorvoCore>(new TKorvoCore_CustomInstrument);
    } else {
        made = InterfacePtr<TKorvoCore>(new TKorvoCore);
    }
    const QByteArray utf8 = Parameters.toUtf8();
    SafecallCheck(
        static_cast<IKorvoCore*>(made.Get())->Raw_Import_FromParameters(const_cast<char*>(utf8.constData())));
    return InterfacePtr<IKorvoCore>(made.Get());
}

InterfacePtr<IKorvoCore> CreateInstrumentCore(const QString& LibraryReference) {
    return CreateKorvoCore(QStringLiteral("KORVO_CORE=") + QStringLiteral("Instrument") +
                           QStringLiteral("|LibraryReference=") + LibraryReference);
}

} // namespace gatecraft
