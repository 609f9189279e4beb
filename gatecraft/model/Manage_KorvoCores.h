// Cores: the processors, memories, clock managers and instruments of an FPGA design that
// the devices view knows by name. A core is read from its "KORVO_CORE" parameter string
// (Name=Value entries joined by "|"), written back to one, matched against another core,
// and resolves its program file in the projects it belongs to. The kinds that add their
// own parameters live in Manage_KorvoCoreKinds.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/idl/GatecraftKorvoCores.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceTypes.h"

class IProject;
class TParameterList;

namespace gatecraft {

// A core that cannot be matched or made from its parameters.
RACKMERE_DECLARE_EXCEPTION(EKorvoCoreError, Exception)

// Program file states (TFlowState values) a core answers.
inline constexpr int32_t cHexFileState_UpToDate = 0;
inline constexpr int32_t cHexFileState_OutOfDate = 1;
inline constexpr int32_t cHexFileState_Missing = 3;
inline constexpr int32_t cHexFileState_NotEvaluated = 5;

// Texts equal without regard to case, as names, kinds and paths of the design compare.
inline bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
// The document kinds of an embedded project's sources.
const QStringList& EmbeddedSourceKinds();
// A file exists at Path (false for an empty path).
bool FileExistsAt(const QString& Path);

// No drive, no leading "/" or "\\": a path to resolve against a project.
bool IsPathRelative(const QString& Path);
bool IsFullPathToExistingFile(const QString& Path);
// The project at Path through the workspace; when the workspace has none and Open is set,
// the client opens the file first. Nil when no file exists at Path.
InterfacePtr<IProject> FindProjectFromPath(const QString& Path, bool Open);
// The client's document kind of the path; empty without a client.
QString DocumentKindOfPath(const QString& Path);
// Path expanded against the folder of BaseFile.
QString ExpandRelativeToFile(const QString& BaseFile, const QString& Path);
// Entries of a parameter string in order; names keep their letter case.
void ParseParameters(const QString& Parameters, TParameterList& List);

class TKorvoCore : public TInterfacedObject<IKorvoCore_InternalImpl> {
public:
    TKorvoCore();
    ~TKorvoCore() override;

    // IKorvoCore
    InterfacePtr<IProject> GetEmbeddedProject() override;
    InterfacePtr<IProject> GetFPGAProject() override;
    void DownloadProgramMemory(const InterfacePtr<IKorvoDevice>& KorvoDevice) override;
    InterfacePtr<IKorvoWorkbench> GetKorvoWorkbench() override;
    QString GetEmbeddedProjectPath() override;
    QString GetFPGAProjectPath() override { return FFPGAProjectPath; }
    TKorvoCoreKind GetCoreKind() override { return FCoreKind; }
    QString GetComponentDesignator() override { return FComponentDesignator; }
    QString GetBaseComponentDesignator() override { return FBaseComponentDesignator; }
    QString GetAspComponentDesignator() override { return FAspComponentDesignator; }
    QString GetLibraryReference() override { return FLibraryReference; }
    QString GetComponentDocumentPath() override { return FComponentDocumentPath; }
    QString GetHexFilePath() override { return FHexFileName; }
    int32_t GetJTagIndex_FromCore() override { return FJTagIndex; }
    QString GetHexFilename() override;
    TFlowState GetHexFileState() override;
    QString GetUniqueId() override { return FUniqueId; }
    QString GetDescription() override { return FDescription; }
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    void Import_FromParameters(char* Parameters) override;
    void Export_ToParameters(char* Buffer) override;
    bool SupportsParameter(const QString&) override { return false; }
    QString GetParameterValue(const QString& Name) override;
    void Export_CoreGenParameters(char* Buffer) override;
    QString FindFileInProjectPaths(const QString& FileName) override;
    InterfacePtr<IKorvoCore> GetChildCore(int32_t Index) override;
    QString GetChildCoreDesignator(int32_t Index) override { return FChildCores.Strings(Index); }
    int32_t GetChildCoreCount() override { return FChildCores.Count(); }
    int32_t GetCrossViewProcessId() override { return FCrossViewProcessId; }
    void SetCrossViewProcessId(uint32_t Value) override { FCrossViewProcessId = int32_t(Value); }
    void CrossProbe() override;
    InterfacePtr<IKorvoCore> GetChildProgramMemoryCore(int32_t Index) override;
    void SetEmbeddedProjectPath(const QString& Path) override;
    void UpdateHexFileState() override;
    int32_t GetChildProgramMemoryCoreCount() override;
    void Import_FromParameterString(const QString& Parameters) override { Import(Parameters); }
    QString Export_ToParameterString() override;
    QString Export_CoreGenParametersToString() override { return QString(); }
    QString GetDeviceName() override { return FDeviceName; }

    // IKorvoCore_Internal
    InterfacePtr<IProject> GetOpenEmbeddedProject() override;
    InterfacePtr<IProject> GetOpenSubProject() override;
    QString GetSubProjectPath() override { return FSubProjectPath; }

    int64_t GetProgramDownloadAddress() const { return FProgramDownloadAddress; }

protected:
    // The import of each kind: the base reads its keys, the kinds read the same text again.
    virtual void Import(const QString& Parameters);
    // The other core's export, parsed; for the kinds' matching.
    static void OtherExport(const InterfacePtr<IKorvoCore>& Other, TParameterList& List);
    // The project at the sub-project path resolved against the FPGA project; empty when it
    // does not resolve to an existing file.
    QString ResolveSubProjectPath(const QString& Path);

    QString FSubProjectPath;
    QString FFPGAProjectPath;
    TKorvoCoreKind FCoreKind = eKorvoCoreKind_None;
    QString FComponentDesignator;
    QString FBaseComponentDesignator;
    QString FLibraryReference;
    QString FComponentDocumentPath;
    QString FHexFileName;
    QString FUniqueId;
    QString FComponentUniqueId;
    QString FDescription;
    // The schematic component's "ConfigurationParameters" value (for a digital-I/O core, its
    // signals), written into the core's export: the signal links editor reads its signals
    // from there when it reimports the core.
    QString FComponentConfiguration;
    int64_t FProgramDownloadAddress = 0;
    QString FAspComponentDesignator;
    QString FDeviceName;
    int32_t FJTagIndex = -1;
    int32_t FCrossViewProcessId = 0;
    TStringList FChildCores;
    QString FResolvedHexFilePath;
    int32_t FHexFileState = cHexFileState_NotEvaluated;
};

// The core of the kind the parameter string names, imported from it; nil for a memory
// of an unknown type. A failing import is raised.
InterfacePtr<IKorvoCore> CreateKorvoCore(const QString& Parameters);
// A plain instrument core for a soft device that no design core matches.
InterfacePtr<IKorvoCore> CreateInstrumentCore(const QString& LibraryReference);

} // namespace gatecraft
