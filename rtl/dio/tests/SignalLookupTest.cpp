/*
 * Runs two lookups against small in-memory fakes: the FPGA project that owns the focused script
 * project, and the parameter text of the schematic component that a core points to. The fixture
 * installs a fake workspace and client through global setters, and the second test also registers
 * a fake schematic server. Each test then changes the public fields of the fakes step by step and
 * calls the same lookup again, so the steps build on each other and their order matters.
 */
#include <map>

#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

class TProject : public TInterfacedObject<IProjectStub> {
public:
    explicit TProject(const QString& APath)
        : Path(APath) {}
    QString DM_ProjectFullPath() override { return Path; }
    int32_t DM_OwnedProjectCount() override { return static_cast<int32_t>(Owned.size()); }
    // A bad index throws from at(), and a negative one becomes a huge size_t and throws too, so a
    // lookup that overruns the count fails visibly.
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override { return Owned.at(size_t(Index)); }

    QString Path;
    std::vector<InterfacePtr<IProject>> Owned;
};

class TDocument : public TInterfacedObject<IDocumentStub> {
public:
    // Records the flag of each call, so a test can check both how often a compile ran and whether
    // it was forced.
    LongBool DM_ScrapCompile(bool ForceCompile) override {
        Compiles.push_back(ForceCompile);
        return true;
    }
    std::vector<bool> Compiles;
};

class TWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    int32_t DM_ProjectCount() override { return static_cast<int32_t>(Projects.size()); }
    InterfacePtr<IProject> DM_Projects(int32_t Index) override { return Projects.at(size_t(Index)); }
    InterfacePtr<IProject> DM_FocusedProject() override { return Focused; }
    // Knows a single path, compared with case. A null Sheet comes back as null even when the path
    // matches.
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& APath) override {
        return APath == SheetPath ? Sheet : nullptr;
    }

    std::vector<InterfacePtr<IProject>> Projects;
    InterfacePtr<IProject> Focused;
    QString SheetPath;
    InterfacePtr<IDocument> Sheet;
};

class TServerDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    LongBool GetIsShown() override { return Shown; }
    bool Shown = false;
};

class TClient : public TInterfacedObject<IClientStub> {
public:
    // The suffix test respects case, and whatever matches no suffix counts as a PCB project:
    // "/d/Board.PrjPcb" gets its kind from the last line.
    QString GetDocumentKindFromDocumentPath(const QString& APath) override {
        if (APath.endsWith(u".ScrPrj"_qs)) return u"ScriptProject"_qs;
        if (APath.endsWith(u".FpgPrj"_qs)) return u"FPGAPROJECT"_qs;
        if (APath.endsWith(u".SchDoc"_qs)) return u"SCH"_qs;
        return u"PCBPROJECT"_qs;
    }
    // Logs the request as "kind path" and returns what is already registered. Opening adds nothing
    // to Documents, so an unregistered path still yields null.
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& APath) override {
        Opened.push_back(AKind + u' ' + APath);
        return GetDocumentByPath(APath);
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& APath) override {
        const auto it = Documents.find(APath);
        return it == Documents.end() ? nullptr : it->second;
    }

    std::vector<QString> Opened;
    std::map<QString, InterfacePtr<IServerDocument>> Documents;
};

class TComponent : public TSchDIOComponent {
public:
    // The core gives its designator as "u7", so the tests also expect the two to match despite the
    // case.
    QString DesignatorText() override { return u"U7"_qs; }
    bool CompilationMasked() override { return false; }
    bool FindParameterText(const QString& AName, QString& AText) override {
        if (AName != u"ConfigurationParameters"_qs) return false;
        // The empty {} parts two name[value] pairs, while {1} and {2} belong to the second value
        // and must survive: the expected result is "ID=1|Input0Name=SW{1}1..0{2}".
        AText = u"ID[1]{}Input0Name[SW{1}1..0{2}]"_qs;
        return true;
    }
};

// Plays both the server and the one sheet it serves, returning itself when asked for its own path.
class TSheet : public TSchDIOSheet, public TSchDIOServer {
public:
    std::unique_ptr<TSchDIOComponentIterator> CreateComponentIterator() override {
        class TOne : public TSchDIOComponentIterator {
        public:
            explicit TOne(TComponent* AComponent)
                : FComponent(AComponent) {}
            // The exchange hands out the component once and leaves null behind, which ends the
            // iteration on the second call. The component stays a member of the sheet.
            TSchDIOComponent* Next() override { return std::exchange(FComponent, nullptr); }

        private:
            TComponent* FComponent;
        };
        return std::make_unique<TOne>(&Component);
    }
    TSchDIOSheet* GetSchDocumentByPath(const QString& APath) override {
        return APath == Path ? this : nullptr;
    }

    TComponent Component;
    QString Path;
};

class TCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    QString Export_ToParameterString() override { return u"LibRef=DIGITAL_IO"_qs; }
    QString GetComponentDocumentPath() override { return u"/d/Top.SchDoc"_qs; }
    QString GetComponentDesignator() override { return u"u7"_qs; }
};

// Each test gets fresh fakes, installed before its body runs and withdrawn after it.
class SignalLookup : public ::testing::Test {
protected:
    SignalLookup()
        : Workspace(new TWorkspace)
        , ClientObject(new TClient)
        , FWorkspaceHeld(Workspace)
        , FClientHeld(static_cast<IClientStub*>(ClientObject)) {
        rt_workspace_testing::SetWorkspaceOverride(FWorkspaceHeld);
        SetClient(FClientHeld.Get());
    }
    ~SignalLookup() override {
        // The globals are cleared in the destructor body, which runs before the members that hold
        // the fakes are released.
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        SetClient(nullptr);
        SetSchDIOServer(nullptr);
    }

    // Plain pointers for reaching the fakes' own fields. They must stay declared ahead of the
    // holders below, since members are initialised in declaration order and the holders are built
    // from them.
    TWorkspace* Workspace;
    TClient* ClientObject;

private:
    InterfacePtr<IWorkspace> FWorkspaceHeld;
    InterfacePtr<IClient> FClientHeld;
};

TEST_F(SignalLookup, FPGAProjectOfTheFocusedScriptProject) {
    auto* pcb = new TProject(u"/d/Board.PrjPcb"_qs);
    auto* fpga = new TProject(u"/d/Core.FpgPrj"_qs);
    const InterfacePtr<IProject> script(new TProject(u"/d/Test.ScrPrj"_qs));
    Workspace->Projects = {InterfacePtr<IProject>(pcb), InterfacePtr<IProject>(fpga), script};
    // A separate object rather than script itself, so the owner can be found only through the
    // path, not by comparing pointers.
    fpga->Owned.emplace_back(new TProject(u"/D/TEST.SCRPRJ"_qs)); // paths match ignoring case

    Workspace->Focused = script;
    EXPECT_EQ(FindOwnerProject(script).Get(), static_cast<IProject*>(fpga));
    EXPECT_EQ(GetFPGAProjectOfFocusedScriptProject().Get(), static_cast<IProject*>(fpga));

    // Owned by a project that is not an FPGA project.
    fpga->Owned.clear();
    pcb->Owned.push_back(script);
    // The two lookups part here: an owner is found, but its kind is PCBPROJECT, so the second one
    // returns null.
    EXPECT_EQ(FindOwnerProject(script).Get(), static_cast<IProject*>(pcb));
    EXPECT_FALSE(GetFPGAProjectOfFocusedScriptProject());

    // The focused project is not a script project, or there is none.
    Workspace->Focused = InterfacePtr<IProject>(fpga);
    EXPECT_FALSE(GetFPGAProjectOfFocusedScriptProject());
    Workspace->Focused = nullptr;
    EXPECT_FALSE(GetFPGAProjectOfFocusedScriptProject());
}

TEST_F(SignalLookup, SignalParameterTextFromTheSchematicComponent) {
    const InterfacePtr<IKorvoCore> core(new TCore);
    TSheet sheet;
    sheet.Path = u"/d/Top.SchDoc"_qs;

    // The sheet is not open: nothing to read, but it was asked to open.
    EXPECT_EQ(GetSignalParameterText(core), QString());
    // The kind comes from the client's answer for the .SchDoc suffix and the path from the core.
    EXPECT_EQ(ClientObject->Opened, std::vector<QString>{u"SCH /d/Top.SchDoc"_qs});

    // Open but not shown, and the workspace has no model of it: nothing.
    auto* serverDocument = new TServerDocument;
    ClientObject->Documents[sheet.Path] = InterfacePtr<IServerDocument>(serverDocument);
    // The sheet is a local registered by plain pointer, so the registration must be withdrawn
    // before the test returns. The last step does that.
    SetSchDIOServer(&sheet);
    EXPECT_EQ(GetSignalParameterText(core), QString());

    // Not shown: compiled in the background first.
    auto* model = new TDocument;
    Workspace->SheetPath = sheet.Path;
    Workspace->Sheet = InterfacePtr<IDocument>(model);
    EXPECT_EQ(GetSignalParameterText(core), u"ID=1|Input0Name=SW{1}1..0{2}"_qs);
    // Exactly one compile so far, and not a forced one. The earlier calls had no model to compile.
    EXPECT_EQ(model->Compiles, std::vector<bool>{false});

    // Shown: read as it is.
    serverDocument->Shown = true;
    EXPECT_EQ(GetSignalParameterText(core), u"ID=1|Input0Name=SW{1}1..0{2}"_qs);
    // Still one: a shown document is read without another compile.
    EXPECT_EQ(model->Compiles.size(), 1u);

    // Without the schematic server there is no sheet to read.
    SetSchDIOServer(nullptr);
    EXPECT_EQ(GetSignalParameterText(core), QString());
}

} // namespace
