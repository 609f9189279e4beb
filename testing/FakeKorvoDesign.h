// A small FPGA design world for tests of cores and build flows while the workspace, the
// synthesizer and the core generator are outside modules: projects found by path (FPGA,
// embedded, script) with logical documents, configurations and output folders; a workspace
// that finds them; a client that names document kinds by extension; and a synthesizer and
// core generator that write the files they are told to write and record every call.
#pragma once

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/VHDLSynthesisInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"

namespace testing_support {

// Writes Text to Path, making its folder; false when the file cannot be written.
inline bool WriteDesignFile(const QString& Path, const QByteArray& Text = "x") {
    // The result is not looked at, because a folder that could not be made lets the open below
    // fail.
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    // Truncate replaces earlier contents, so a repeated call leaves just the new text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A write that takes fewer bytes than Text has counts as a failure.
    return file.write(Text) == Text.size();
}

class TFakeDesignDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TFakeDesignDocument(QString Path)
        : FPath(std::move(Path)) {}
    QString DM_FullPath() override { return FPath; }
    // Works on the text of the path alone, so the file need not exist.
    QString DM_FileName() override { return QFileInfo(FPath).fileName(); }

private:
    QString FPath;
};

class TFakeDesignConfiguration : public TInterfacedObject<IConfigurationStub> {
public:
    explicit TFakeDesignConfiguration(QString Name)
        : FName(std::move(Name)) {}
    QString DM_Name() override { return FName; }
    int32_t DM_ConstraintsFileCount() override { return int32_t(Files.size()); }
    QString DM_ConstraintsFilePath(int32_t Index) override { return Files.at(Index); }
    // Public so that a test can fill it through the reference AddConfiguration returns; the order
    // is the index order of DM_ConstraintsFilePath.
    QStringList Files;

private:
    QString FName;
};

// What every fake project answers; Stub chooses the project kind.
template <class Stub> class TFakeDesignProjectT : public TInterfacedObject<Stub> {
public:
    explicit TFakeDesignProjectT(QString FullPath)
        : FFullPath(std::move(FullPath)) {}

    QString DM_ProjectFullPath() override { return FFullPath; }
    QString DM_ProjectFileName() override { return QFileInfo(FFullPath).fileName(); }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
    // The argument is ignored, so every configuration shares the one OutputFolder.
    QString DM_InitializeOutputPath(const QString&) override { return OutputFolder; }
    QString DM_GetOutputPath() override { return OutputFolder; }
    LongBool DM_Compile() override {
        // Counts calls of DM_Compile only; DM_CompileEx is recorded in CompileCalls and leaves
        // this number alone.
        ++Compiles;
        return -1;
    }
    LongBool DM_CompileEx(LongBool All, LongBool& Cancelled) override {
        CompileCalls << (All != 0);
        // Written on every call, so a caller's old value never survives. Cancelling and failing
        // are separate switches: with just CompileCancels set, the call reports a cancel and still
        // returns -1, the true value of a LongBool.
        Cancelled = CompileCancels ? -1 : 0;
        return CompileSucceeds ? -1 : 0;
    }
    LongBool DM_EditOptions(const QString& Page) override {
        EditedPages << Page;
        return -1;
    }
    InterfacePtr<IConfiguration> DM_GetConfigurationByName(const QString& Name) override {
        // Names match without regard to case and the first match wins, so a second configuration
        // named "default" after "Default" is never found.
        for (const auto& configuration : Configurations)
            if (configuration->DM_Name().compare(Name, Qt::CaseInsensitive) == 0) return configuration;
        return nullptr;
    }

    void AddDocument(const QString& Path) {
        Documents.push_back(InterfacePtr<IDocument>(new TFakeDesignDocument(Path)));
    }
    TFakeDesignConfiguration& AddConfiguration(const QString& Name) {
        // The concrete pointer is kept because the interface pointer in the vector does not offer
        // Files. The vector holds the object, so the returned reference stays good while the
        // project lives, even after more are added.
        auto* made = new TFakeDesignConfiguration(Name);
        Configurations.push_back(InterfacePtr<IConfiguration>(made));
        return *made;
    }

    std::vector<InterfacePtr<IDocument>> Documents;
    std::vector<InterfacePtr<IConfiguration>> Configurations;
    QString OutputFolder; // ends with "/"
    bool CompileSucceeds = true;
    bool CompileCancels = false;
    QList<bool> CompileCalls; // the full-compile flag of each compile
    QStringList EditedPages;
    int Compiles = 0;

private:
    QString FFullPath;
};

// The answers about HDL generation are independent of one another: DM_GenerateHDL records its
// parameters and succeeds without writing a file or changing RequiresHDLGeneration, so a test that
// needs the files makes them and names them in GeneratedHDLFiles.
class TFakeFPGADesignProject : public TFakeDesignProjectT<IFPGAProjectStub> {
public:
    using TFakeDesignProjectT::TFakeDesignProjectT;
    LongBool DM_GetRequiresHDLGeneration() override { return RequiresHDLGeneration ? -1 : 0; }
    LongBool DM_GenerateHDL(const QString& Parameters) override {
        GenerateHDLCalls << Parameters;
        return -1;
    }
    QString DM_GetGeneratedHDLFilenames(const QString&) override { return GeneratedHDLFiles; }
    bool RequiresHDLGeneration = false;
    QString GeneratedHDLFiles;
    QStringList GenerateHDLCalls;
};

class TFakeEmbeddedDesignProject : public TFakeDesignProjectT<IEmbeddedProjectStub> {
public:
    using TFakeDesignProjectT::TFakeDesignProjectT;
    LongBool DM_CompileAspWithParameters(const QString& Parameters) override {
        AspCalls << Parameters;
        return -1;
    }
    // Only counts; it has no effect on the results that compile calls give later.
    void DM_Abort() override { ++Aborts; }
    QStringList AspCalls;
    int Aborts = 0;
};

// Another project kind (a script project): neither FPGA nor embedded.
using TFakeScriptDesignProject = TFakeDesignProjectT<IProjectStub>;

class TFakeDesignWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& Path) override {
        // Add cleans its key in the same way, so "/w/a/../Top.PrjFpg" finds the project stored as
        // "/w/Top.PrjFpg". The comparison is case sensitive, and an unknown path gives null.
        const auto found = Projects.find(QDir::cleanPath(Path));
        return found == Projects.end() ? nullptr : found->second;
    }
    // Counts up before use, so the first id is "ID1"; ids are unique within one workspace object
    // only.
    QString DM_GenerateUniqueID() override { return QStringLiteral("ID%1").arg(++FIds); }
    InterfacePtr<IProject> DM_FreeDocumentsProject() override { return nullptr; }
    void DM_AddOutputLine(char* Line, bool) override { OutputLines << QString::fromUtf8(Line); }
    InterfacePtr<IMessagesManager> DM_MessagesManager() override { return nullptr; }

    // The map takes over the project, so pass one made with new and not a local object. Adding a
    // second project with the same path replaces the first, and a reference to that one may then
    // be dangling.
    template <class T> T& Add(T* Project) {
        Projects[QDir::cleanPath(Project->DM_ProjectFullPath())] = InterfacePtr<IProject>(Project);
        return *Project;
    }
    std::map<QString, InterfacePtr<IProject>> Projects;
    QStringList OutputLines;

private:
    int FIds = 0;
};

// Kinds by extension, as the client's document kinds.
class TFakeDesignClient : public TInterfacedObject<IClientStub> {
public:
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        // Built once, at the first call. Keys have to be lower case, since the extension is
        // lowered before the lookup.
        static const std::map<QString, QString> kinds = {
            {QStringLiteral("prjfpg"), QStringLiteral("FPGAPROJECT")},
            {QStringLiteral("prjemb"), QStringLiteral("EMBEDDEDPROJECT")},
            {QStringLiteral("prjscr"), QStringLiteral("SCRIPTPROJECT")},
            {QStringLiteral("schdoc"), QStringLiteral("SCH")},
            {QStringLiteral("vhd"), QStringLiteral("VHDL")},
            {QStringLiteral("v"), QStringLiteral("VERILOG")},
            {QStringLiteral("constraint"), QStringLiteral("CONSTRAINT")},
            {QStringLiteral("c"), QStringLiteral("C")},
            {QStringLiteral("h"), QStringLiteral("H")},
            {QStringLiteral("asm"), QStringLiteral("ASM")},
            {QStringLiteral("pas"), QStringLiteral("EDITSCRIPTDS")},
        };
        // Looks at what follows the last dot: "Top.SchDoc" becomes "schdoc" and gives "SCH", while
        // a name without a dot gives "UNKNOWN".
        const auto found = kinds.find(QFileInfo(Path).suffix().toLower());
        return found == kinds.end() ? QStringLiteral("UNKNOWN") : found->second;
    }
    InterfacePtr<IServerDocument> OpenDocument(const QString& Kind, const QString& Path) override {
        // Logged as kind, colon and path, such as "SCH:/w/Top.SchDoc". No document is made, so the
        // caller gets null.
        Opened << Kind + QStringLiteral(":") + Path;
        return nullptr;
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    QStringList Opened;
};

// The synthesizer: a successful synthesis writes OutputFile (when set) and records the call.
class TFakeSynthesizer : public TInterfacedObject<ISmeltryStub> {
public:
    // This and the other getters ignore project and configuration, so one synthesizer object gives
    // all projects the same paths.
    QString VHDL_GetCurrentSynthesizer(const InterfacePtr<IProject>&) override { return CurrentSynthesizer; }
    QString VHDL_GetOutputPath(const InterfacePtr<IProject>&, const QString&) override { return OutputPath; }
    QString VHDL_GetOutputFileExtension(const InterfacePtr<IProject>&, const QString&) override {
        return Extension;
    }
    QString VHDL_GetReportFile(const InterfacePtr<IProject>&, const QString&) override { return ReportFile; }
    LongBool VHDL_SynthesizeProject(const InterfacePtr<IProject>& Project,
                                    const QString& Configuration) override {
        // Recorded before the outcome, so failed runs appear in Calls too; a null project leaves
        // its name empty. Passing both texts to one arg call keeps a percent sign in a project
        // name from being taken for a placeholder.
        Calls << QStringLiteral("Synthesize %1 %2")
                     .arg(Project ? Project->DM_ProjectFileName() : QString(), Configuration);
        // OutputFile is set apart from OutputPath and Extension; leaving it empty makes a run that
        // succeeds without producing a file.
        if (Succeeds && !OutputFile.isEmpty()) WriteDesignFile(OutputFile, "synthesizer output");
        return Succeeds ? -1 : 0;
    }
    void VHDL_SynthesizeAbort() override { Calls << QStringLiteral("Abort"); }
    QString OutputPath, Extension = QStringLiteral("edn"), ReportFile, OutputFile, CurrentSynthesizer;
    bool Succeeds = true;
    QStringList Calls;
};

// The core generator: writes the netlist named by "Filename" and records the parameters.
class TFakeCoreGenerator : public TInterfacedObject<IForgelingStub> {
public:
    LongBool GenerateModule(const QString& Params) override {
        // Recorded whole and first, so a test can check the parameters of a failed run as well.
        Calls << Params;
        QString file;
        GetState_ParameterFromString(Params, QStringLiteral("Filename"), file);
        // An empty Filename writes nothing, yet the call still answers according to Succeeds.
        if (Succeeds && !file.isEmpty()) WriteDesignFile(file, "netlist");
        return Succeeds ? -1 : 0;
    }
    bool Succeeds = true;
    QStringList Calls;
};

} // namespace testing_support
