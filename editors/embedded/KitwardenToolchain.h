// The tool chain object of one embedded project: its builds run the GNU cross compiler of
// the project's tool chain (EmbeddedBuild.h) over the project's sources, its memory linker
// file and its compiler options, and put what the tools say into the workspace's Messages
// panel, each message with its file and line so that a double click shows the line.
#pragma once

#include "rtl/idl/ToolchainInterfaces.h"

class IProject;

namespace kitwarden {

struct TBuildRequest;
struct TBuildResult;

// Where the project's builds put their outputs, and the file with the program's lines a build
// makes there: the linked program ("<project>.elf") of a GNU cross compiler, the debug file
// ("<project>.cdb") of sdcc.
QString OutputFolderOf(IProject& AProject);
QString LinkedProgramOf(IProject& AProject);

class TKitwardenToolchain : public TInterfacedObject<IKitwardenImpl> {
public:
    // The project owns its tool chain object and outlives it.
    explicit TKitwardenToolchain(IProject* AProject);

    InterfacePtr<IKitwardenOptionDlg> CreateOptionsPage(const QString& PageName, int32_t Flags) override;
    bool CompileDocument(const QString& DocumentPath, int32_t Flags, int32_t Reserved) override;
    bool Build(int32_t Flags) override;
    bool BuildAll(int32_t Flags) override;
    void Abort() override { FAbort = true; }
    bool IsRunning() override { return FRunning; }
    void ProjectModified() override {}
    void ProjectRenaming() override {}
    void ProjectRenamed() override {}
    void DocumentRenamed(const QString&, const QString&) override {}
    void SelectOutputs(const QString&) override {}
    void SetToolchain(const QString& ToolchainName) override { FToolchain = ToolchainName; }
    QString GetOption(const QString& Name) override;
    QString GetToolchain() override { return FToolchain; }
    void Invalidate() override {}

    // The message classes of the Messages panel.
    static constexpr const char* cErrorClass = "[Compile Error]";
    static constexpr const char* cWarningClass = "[Compile Warning]";
    static constexpr const char* cInfoClass = "[Compile Info]";

private:
    TBuildRequest Request();
    // The project's build, or the compile of one source alone.
    bool Run(const QString& Source, bool CompileOnly);
    bool Run(TBuildRequest& Request);
    void Report(const TBuildRequest& Request, const TBuildResult& Result);

    IProject* FProject;
    QString FToolchain;
    bool FRunning = false;
    bool FAbort = false;
};

} // namespace kitwarden
