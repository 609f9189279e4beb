// An embedded project: the C, C++ and assembler sources of a processor's software. It
// compiles by handing the work to the project's toolchain object (IKitwarden, made by the
// toolchain service module on the project's first activation), keeps the toolchain's and
// the processor's settings in its option storage, and around each compile prepares its
// output folder: output files that open documents hold are released for the toolchain, the
// memory linker file and the hardware compiler's side files are written, and afterwards
// the generated documents are brought up to date with what the build left.
#pragma once

#include <vector>

#include "atlasdesk/projects/Project.h"
#include "platform/Interfaces.h"

class IEmbeddedStack;
class IKitwarden;
class IKitwardenOptionDlg;
class IKitwardenOptionListener;
class IWorkspace;

namespace atlasdesk {

inline constexpr char cEmbeddedDefaultToolchain[] = "Borvale 3000";

class TEmbeddedProject : public TProject {
    ATLASDESK_MODEL_CLASS(TEmbeddedProject, TProject)
public:
    // Output folder "Output", no toolchain yet.
    TEmbeddedProject();
    ~TEmbeddedProject() override;

    // ---- TProject
    const TStringList& GetCompileSourceKinds() override;
    // "C", "CPP", "H", "ASM" and "EmbeddedStack", any case.
    bool IsCompileSourceKind(const QString& Kind) override;
    // Options, Structure, Configurations and the memory pages of the options only.
    bool SupportsAction(int32_t Action) override;
    // Modes 2 (BuildAll) and 3 (Build).
    bool CompileProject(int32_t Mode, bool& Cancelled) override;
    bool CompileDocument(TSourceDocument* Document, bool& Cancelled) override;
    void BeginCompile() override;
    void EndCompile() override;
    // The stored folder expanded against the project file's folder; that folder when empty.
    QString GetOutputPath() override;
    void BeforeRename() override;
    void AfterRename() override;
    void SetModified() override;
    // Tells the toolchain of each logical document of the old path, then renames.
    void RenameDocument(const QString& OldPath, const QString& NewPath) override;
    // A file with a "ProjInit" section is an older document list.
    void LoadFromIni(TCustomIniFile* Ini) override;
    // A new project (no "EDE" options) builds with "Borvale 3000".
    void EnsureDefaults() override;
    // "Debug" and "Release".
    void CreateDefaultConfiguration() override;
    void Activate() override;

    // ---- what IEmbeddedProject answers
    IKitwarden* Toolchain() const { return FToolchain.Get(); }
    // Makes the toolchain object when there is none (nothing without the service module).
    void EnsureToolchain();
    void SetToolchainName(const QString& Name);
    QString GetToolchainName();
    void SetDeviceName(const QString& Name);
    QString GetDeviceName();
    void InvalidateToolchain();
    void Abort();
    // The compile flag or the toolchain's session.
    bool IsRunning();
    // The first logical document of kind "EmbeddedStack", opened; nil when none.
    InterfacePtr<IEmbeddedStack> GetEmbeddedStack();
    // The hardware compile of the configuration named by the parameter string's
    // "Configuration" (none without parameters); false without a toolchain.
    bool CompileAsp(const QString& Parameters);

    // ---- the compiler options page and the listeners of the project's option frames
    void SetOptionsPage(const InterfacePtr<IKitwardenOptionDlg>& Page);
    IKitwardenOptionDlg* OptionsPage() const { return FOptionsPage.Get(); }
    // Handed to the open page, else kept until a page opens.
    void AddOptionListener(const InterfacePtr<IKitwardenOptionListener>& Listener);
    // The compiler options page closed: the listeners still waiting go.
    void ClearPendingOptionListeners() { FPendingListeners.clear(); }
    int PendingOptionListenerCount() const { return int(FPendingListeners.size()); }

    // Output-folder files whose open documents gave up their file for the running compile.
    const QStringList& ReleasedFiles() const { return FReleasedFiles; }

    // The generated documents the build's files and the options call for (GenCStart,
    // LkMap, AsmList, CppPrep, CompPrep, MixedAsm); held ones whose file went are removed.
    void RefreshGeneratedDocuments();
    // The hardware compiler's qualifier file (<project>.qua in the output folder) from the
    // function and variable choices of the project's C and header documents.
    void WriteQualifierFile();
    // "memory_asp.lsl" in the output folder: the project's own copy when it lists one.
    void WriteAspMemoryFile();

private:
    bool OptionIsTrue(const char* Section, const char* Name);
    QString Option(const char* Section, const char* Name, const QString& Default);
    // Steps shared by both compiles: an error box and false without a toolchain or while
    // its session runs.
    bool CanCompile();
    void ReleaseOutputFiles();
    void SetChcTargetDevice(const QString& Configuration);

    InterfacePtr<IKitwarden> FToolchain;
    InterfacePtr<IKitwardenOptionDlg> FOptionsPage;
    std::vector<InterfacePtr<IKitwardenOptionListener>> FPendingListeners;
    QStringList FReleasedFiles;
    // The workspace whose bulk ownership warning the running compile opened.
    InterfacePtr<IWorkspace> FBulkWarning;
    QString FDeviceName;
    TStringList FEmbeddedKinds;
};

} // namespace atlasdesk
