// The workspace's processes through the module's process table: the state procedures as
// tables of conditions (focused and context project, project kind, focused document,
// service present or absent) and the runs over real project files, with recording
// services standing in for the modules each process hands its work to.
#include <gtest/gtest.h>

#include <utility>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/dialogs/Form_OpenProjectDocuments.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Form_Order.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeWorkspaceServices.h"
#include "testing/FileLockHolder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include <QPushButton>

namespace atlasdesk {
namespace {

// The editor client with the few answers the processes ask of it beyond documents.
class TProcessClient : public fake_editors::TFakeEditorClient {
public:
    bool GetState_AccessFeaturesInDevelopment() override { return FeaturesInDevelopment; }
    void HideDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        // Only the file name is kept, so expectations need not spell the temporary folder.
        HiddenNow << QFileInfo(ADocument->GetFileName()).fileName();
    }
    // No servers, server records or option sets: code that walks these lists finds them empty.
    int32_t GetCount() override { return 0; }
    int32_t GetServerRecordCount() override { return 0; }
    int32_t GetOptionsSetCount() override { return 0; }
    bool FeaturesInDevelopment = false;
    QStringList HiddenNow;
};

// Stands in for the running program: the constructor makes Client and Workspace the current ones
// and the destructor takes them back, since both settings are global and would outlive the test.
// Tests open projects with OpenProject, choose what has the focus with Focus, and then call State
// or Run, which look the process up in the module's table and call it as the launcher does.
class ProcessTable : public ::testing::Test {
protected:
    ProcessTable() {
        // Maps upper-case file extensions to document kinds. The kinds show up in expected values,
        // such as "SCH.BMP" for an image or "TEXT " before an opened path.
        Client->DocumentKinds = {{"SCHDOC", "SCH"},
                                 {"PCBDOC", "PCB"},
                                 {"VHD", "VHDL"},
                                 {"PRJPCB", "PCBPROJECT"},
                                 {"PRJFPG", "FPGAPROJECT"},
                                 {"PRJCOR", "COREPROJECT"},
                                 {"DSNWRK", "ProjectGroup"},
                                 {"TXT", "TEXT"}};
        SetClient(Client.Get());
        SetCurrentWorkspace(&Workspace);
    }
    ~ProcessTable() override {
        // The order matters: the focused document and project context point into the projects, so
        // they are cleared before the projects go, and the projects go while the workspace and
        // client are still current.
        Workspace.ContextDocument = nullptr;
        Workspace.SetProjectContext(nullptr);
        Projects.clear();
        SetCurrentWorkspace(nullptr);
        SetClient(nullptr);
    }

    // A project file of the kind listing the documents (written too), loaded.
    TProject* OpenProject(const QString& Name, int32_t Kind, const QStringList& Documents = {}) {
        QByteArray text = "[Design]\r\nVersion=1.0\r\n";
        // Sections are numbered from 1: {"Top.SchDoc"} gives [Document1] with
        // DocumentPath=Top.SchDoc, a path relative to the project's own folder.
        for (int i = 0; i < Documents.size(); ++i) {
            text += QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n")
                        .arg(i + 1)
                        .arg(Documents[i])
                        .toUtf8();
            // A name listed by two projects is written twice with the same text, so both share one
            // file.
            testing_support::WriteFile(Folder + u'/' + Documents[i], "x");
        }
        const QString path = testing_support::WriteFile(Folder + u'/' + Name, text);
        // Projects holds the reference that keeps the project document alive until the fixture
        // goes; the raw pointer returned is not owned by the caller.
        Projects.push_back(TServerDocument::Make<TProjectDocument>(InterfacePtr<IServerModule>(), path,
                                                                   QStringLiteral("PROJECT"), Kind, false));
        // Null when the workspace has no project at that path; the caller has to check.
        TProject* project = Workspace.FindProjectByPath(path);
        if (project) project->LoadFromFile(path);
        return project;
    }
    // The name must match exactly, case included, and Project must not be null; null comes back
    // when no logical document has the name.
    TSourceDocument* Document(TProject* Project, const QString& Name) {
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (document->FileName() == Name) return document;
        return nullptr;
    }
    // Left out, the document is cleared, so a focus set by an earlier call does not linger. The
    // project context, the right-clicked project, is not touched here; tests that need it set it
    // themselves.
    void Focus(TProject* Project, TSourceDocument* Document = nullptr) {
        Workspace.SetFocusedProjectTo(Project);
        Workspace.ContextDocument = Document;
    }

    // The state the table's procedure answers.
    struct TShown {
        bool Enabled, Checked, Visible;
        std::string Caption, Image;
        QString Reason; // why the entry is off, as the menus show it
    };
    TShown State(const char* Process, const QString& Parameters,
                 const InterfacePtr<IServerDocumentView>& Context = nullptr) {
        // With no match proc stays empty: the check below fails the test and the defaults come
        // back, rather than an empty function being called.
        TCommandStateProc proc;
        for (const TAtlasdeskProcess& row : AtlasdeskProcessTable())
            if (QLatin1String(row.Name) == QLatin1String(Process)) proc = row.State;
        // The launcher's defaults: enabled, unchecked, visible. A procedure that changes nothing
        // therefore reads as true, false, true, and a case expecting that together with empty
        // texts does not tell it from one that decided so.
        LongBool enabled = -1, checked = 0, visible = -1;
        // The size is the one CopyStateText writes up to, 255 bytes and a zero; filled with zeros,
        // an untouched buffer reads as an empty text.
        QByteArray caption(256, '\0'), image(256, '\0');
        TParameterList parameters;
        parameters.SetState_FromString(Parameters);
        EXPECT_TRUE(proc) << Process << " has a state procedure";
        if (proc) proc(Context, parameters, enabled, checked, visible, caption.data(), image.data());
        // Caption and reason arrive in one buffer, joined by StateProcOf, and are taken apart
        // again here.
        QString shownCaption, reason;
        SplitCommandStateCaption(QString::fromUtf8(caption.constData()), shownCaption, reason);
        return {enabled != 0,      checked != 0, visible != 0, shownCaption.toStdString(),
                image.constData(), reason};
    }
    // Runs the table's procedure; answers the parameter text afterwards.
    QString Run(const char* Process, const QString& Parameters,
                const InterfacePtr<IServerDocumentView>& Context = nullptr, int32_t Capacity = 1024) {
        for (const TAtlasdeskProcess& row : AtlasdeskProcessTable())
            if (QLatin1String(row.Name) == QLatin1String(Process)) {
                // The call holds the parameter text the run may add answers to, such as
                // "|Result=True", so it is read back after the run returns.
                TProcessCall call(QLatin1String(Process), Parameters, Capacity);
                row.Run(Context, call);
                return call.Parameters().GetState_ToString();
            }
        // A misspelt name fails the test instead of passing as a process that did nothing.
        ADD_FAILURE() << Process << " is not in the table";
        return {};
    }

    // Answers every dialog with the file while it lives, keeping the captions asked.
    class TFileAnswer {
    public:
        // The hook sees error boxes as well as file dialogs; the chosen path goes back in Msg, and
        // mrOk is the answer. The lambda holds this, so the object must stay where it was made,
        // hence no copying.
        explicit TFileAnswer(const QString& File)
            : FPrevious(SetDialogHook([this, File](TDialogRequest& Request) {
                Titles << Request.Caption;
                Request.Msg = File;
                return int32_t(mrOk);
            })) {}
        ~TFileAnswer() { SetDialogHook(FPrevious); }
        TFileAnswer(const TFileAnswer&) = delete;
        TFileAnswer& operator=(const TFileAnswer&) = delete;
        // Declared before FPrevious, so it exists by the time the hook that fills it is installed.
        QStringList Titles;

    private:
        TDialogHook FPrevious;
    };

    QString Folder = testing_support::MakeTempDir();
    InterfacePtr<TProcessClient> Client{new TProcessClient};
    TWorkspace Workspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> Projects;
};

} // namespace

TEST_F(ProcessTable, EveryProcessOfTheTableRunsAndTheSharedStateProceduresAreBound) {
    int withState = 0;
    QStringList withoutState;
    // A run procedure is required of each row, while a state procedure is optional.
    for (const TAtlasdeskProcess& row : AtlasdeskProcessTable()) {
        EXPECT_TRUE(row.Run) << row.Name;
        if (row.State)
            ++withState;
        else
            withoutState << QLatin1String(row.Name);
    }
    // The names are compared as one text in table order, so adding, moving or renaming a process
    // without a state procedure means changing this list.
    EXPECT_EQ(
        withoutState.join(u',').toStdString(),
        "Synchronize,RunTests,FindReplaceInFiles,ViewSearchResult,ShowLearningGuides,ConfirmReloadDocuments,"
        "SaveRecovery");
    // Nothing open: each runs without failing and changes nothing.
    for (const char* process : {"View", "Compile", "Compare", "HideObject", "ExploreTo", "SetCurrentProject",
                                "FPGAPins", "Archive", "ExportToPDF", "ChangeObject", "Print"})
        EXPECT_NO_THROW(Run(process, QString())) << process;
}

TEST_F(ProcessTable, CompileStateByKindModeAndProject) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Chip.vhd"});
    TProject* empty = OpenProject("Empty.PrjFpg", eIdProjectFPGA);
    ASSERT_TRUE(board && fpga && empty);
    // For a recompile, a board project's entry is enabled but hidden, and an FPGA project's is
    // shown; that row asks IsCompileSource for its expected value, so it follows the project's own
    // rule for a .vhd file. An FPGA project without documents has nothing to compile: greyed, yet
    // visible. Free Documents gets the bare verb "&Recompile" and is hidden. With TestSpatial the
    // caption changes although the kind is still Project, and ObjectKind=Document is off while no
    // document has the focus.
    struct TCase {
        TProject* Focused;
        const char* Parameters;
        bool Enabled, Visible;
        const char* Caption;
    } const cases[] = {
        {board, "ObjectKind=Project", true, true, "&Compile PCB Project Board.PrjPcb"},
        {board, "ObjectKind=Project|Action=Recompile", true, false, "&Recompile PCB Project Board.PrjPcb"},
        {fpga, "ObjectKind=Project|Action=Recompile", fpga->IsCompileSource(Document(fpga, "Chip.vhd")), true,
         "&Recompile FPGA Project Chip.PrjFpg"},
        {empty, "ObjectKind=Project", false, true, "&Compile FPGA Project Empty.PrjFpg"},
        {Workspace.FreeDocuments(), "ObjectKind=Project|Action=Recompile", false, false, "&Recompile"},
        {nullptr, "ObjectKind=Project", false, true, ""},
        {board, "ObjectKind=All", true, true, ""},
        {board, "TestSpatial=True|ObjectKind=Project", true, true, "Test Spatial Analyser"},
        {board, "ObjectKind=Document", false, true, "Analy&ze Document"},
    };
    for (const TCase& c : cases) {
        Focus(c.Focused);
        const TShown shown = State("Compile", QLatin1String(c.Parameters));
        EXPECT_EQ(shown.Enabled, c.Enabled) << c.Parameters << ' ' << shown.Caption;
        EXPECT_EQ(shown.Visible, c.Visible) << c.Parameters;
        EXPECT_EQ(shown.Caption, c.Caption) << c.Parameters;
    }
    // The same board project with its sheet focused: the caption takes the document's file name
    // and the entry is on.
    Focus(board, Document(board, "Top.SchDoc"));
    EXPECT_EQ(State("Compile", "ObjectKind=FocusedDocument").Caption, "Compile &Document Top.SchDoc");
    EXPECT_TRUE(State("Compile", "ObjectKind=FocusedDocument").Enabled);
}

TEST_F(ProcessTable, CompileOfAProjectRunsTheRealCompileAndKeepsTheFocusWhereTheDocumentIs) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Chip.vhd"});
    ASSERT_TRUE(board && fpga);
    Focus(board);
    Run("Compile", "ObjectKind=Project");
    EXPECT_FALSE(board->CompiledDocuments.empty()) << "the whole project compiled";
    EXPECT_EQ(Workspace.GetFocusedProject(), board);
    // A document of the other project compiles there, in mode Document.
    const size_t compiled = board->CompiledDocuments.size();
    // Chip.vhd belongs to the FPGA project while the board project has the focus, so the process
    // has to find the project from the path. The board's count of compiled documents was taken
    // before and must not change.
    Run("Compile", "ObjectKind=Document|Action=Recompile|DocumentPath=" + Folder + "/Chip.vhd");
    EXPECT_EQ(board->CompiledDocuments.size(), compiled) << "the focused project is not compiled again";
    EXPECT_TRUE(Client->Broadcasts.join(u'|').contains("document")) << "the FPGA project's document compiled";
}

TEST_F(ProcessTable, OpenObjectStateForNewDocumentsRecentEntriesAndTheFocusedDocument) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Chip.vhd"});
    ASSERT_TRUE(board && fpga);
    // The Index is looked up by the focused project's kind: 4 is a VHDL test bench in an FPGA
    // project and a plain VHDL document with no project. An index without an entry, 3 or 61 for a
    // board, hides the menu item but leaves it enabled. Index 25 needs the features in
    // development, so it is off and hidden although its caption and image are filled in. A Kind
    // given by name needs no index.
    struct TCase {
        TProject* Focused;
        const char* Parameters;
        bool Enabled, Visible;
        const char* Caption;
        const char* Image;
    } const cases[] = {
        {board, "ObjectKind=NewAnything|Index=1", true, true, "&Schematic", "SCH.BMP"},
        {board, "ObjectKind=NewAnything|Index=2", true, true, "&PCB", "DefaultPcb.BMP"},
        {board, "ObjectKind=NewAnything|Index=3", true, false, "", ""},
        {board, "ObjectKind=NewAnything|Index=61", true, false, "", ""},
        {fpga, "ObjectKind=NewAnything|Index=4", true, true, "VHDL &Testbench", "VHDTST.BMP"},
        {fpga, "ObjectKind=NewAnything|Index=25", false, false, "Corvane Co&mponent", "CORVANECOMP.BMP"},
        {nullptr, "ObjectKind=NewAnything|Index=4", true, true, "&VHDL Document", "VHDL.BMP"},
        {nullptr, "ObjectKind=NewAnything|Kind=CORVANECOMP", false, false, "", "CORVANECOMP.BMP"},
        {nullptr, "ObjectKind=NewAnything|Kind=EPM_Test", false, false, "", "EPM_Test.BMP"},
        {board, "ObjectKind=SelectProjectDocument", true, true, "", ""},
        {board, "ObjectKind=FocusedDocument", true, true, "&Open", ""},
    };
    for (const TCase& c : cases) {
        Focus(c.Focused);
        const TShown shown = State("OpenObject", QLatin1String(c.Parameters));
        EXPECT_EQ(shown.Enabled, c.Enabled) << c.Parameters;
        EXPECT_EQ(shown.Visible, c.Visible) << c.Parameters;
        EXPECT_EQ(shown.Caption, c.Caption) << c.Parameters;
        EXPECT_EQ(shown.Image, c.Image) << c.Parameters;
    }
    // The client is asked at the time of the call, so switching the flag here is enough to bring
    // Index=25 out.
    Client->FeaturesInDevelopment = true;
    Focus(fpga);
    EXPECT_TRUE(State("OpenObject", "ObjectKind=NewAnything|Index=25").Visible)
        << "offered with the features";

    // The recent entries "&1 ..." to "&9 ...": an entry only where the list has one.
    const QString a = testing_support::WriteFile(Folder + "/a.PrjPcb", "x");
    const QString b = testing_support::WriteFile(Folder + "/b.PrjPcb", "x");
    // The latest addition comes first: a then b gives b the entry 1 and a the entry 2, each with
    // its number as the menu's shortcut key.
    AddRecentDocument(eRecentProjects, a);
    AddRecentDocument(eRecentProjects, b);
    EXPECT_EQ(State("OpenObject", "ObjectKind=RecentProject|Index=1").Caption, ("&1 " + b).toStdString());
    EXPECT_EQ(State("OpenObject", "ObjectKind=RecentProject|Index=2").Caption, ("&2 " + a).toStdString());
    EXPECT_FALSE(State("OpenObject", "ObjectKind=RecentProject|Index=3").Visible);
    EXPECT_FALSE(State("OpenObject", "ObjectKind=RecentProject|Index=9").Visible);

    // A focused document not shown can be opened; shown, the entry goes.
    Focus(board, Document(board, "Top.SchDoc"));
    EXPECT_TRUE(State("OpenObject", "ObjectKind=FocusedDocument").Enabled);
    // A client document with the focused sheet's path, marked shown: there is nothing left to
    // open, so the entry hides.
    Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(
        new fake_editors::TFakeServerDocument(Folder + "/Top.SchDoc", "SCH")));
    Client->Documents.back()->Shown = true;
    EXPECT_FALSE(State("OpenObject", "ObjectKind=FocusedDocument").Visible);
}

TEST_F(ProcessTable, OpenObjectOpensFilesAndRecentEntriesSkippingThoseThatAreGone) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    ASSERT_TRUE(board);
    Focus(board);
    const QString gone = Folder + "/Gone.SchDoc";
    const QString text = testing_support::WriteFile(Folder + "/Notes.txt", "notes");
    // The last one added becomes entry 1, so Index=1 is the file that is gone, Index=2 the notes,
    // and Index=3 lies past the end. Gone.SchDoc is never written.
    AddRecentDocument(eRecentDocuments, text);
    AddRecentDocument(eRecentDocuments, gone);
    Run("OpenObject", "ObjectKind=RecentDocument|Index=1");
    Run("OpenObject", "ObjectKind=RecentDocument|Index=2");
    Run("OpenObject", "ObjectKind=RecentDocument|Index=3"); // the list has two
    EXPECT_EQ(Client->Opened.join(u'|').toStdString(), ("TEXT " + text).toStdString())
        << "the missing file is skipped, the one there opened";
    // No ObjectKind is given: the file name alone is enough to open a file. The check looks at the
    // end of the last entry because the kind stands before the path.
    Run("OpenObject", "FileName=" + Folder + "/Top.SchDoc");
    EXPECT_TRUE(Client->Opened.last().endsWith("/Top.SchDoc")) << Client->Opened.join(u'|').toStdString();
}

TEST_F(ProcessTable, OpenObjectDialogTitlesFollowTheKindAndTheOpenMode) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    Focus(board);
    // One file answers each dialog, the error box too, so three runs leave four captions.
    TFileAnswer answer(testing_support::WriteFile(Folder + "/Old.txt", "old"));
    Run("OpenObject", QString());
    // This kind has no text to put in the title, which leaves two blanks in a row: "Choose  to
    // Open".
    Run("OpenObject", "ObjectKind=Variant");
    Run("OpenObject", "ObjectKind=Workspace|OpenMode=NewFromTemplate");
    // A text file's kind has no name for new documents: the copy is refused with an error.
    EXPECT_EQ(answer.Titles.join(u'|').toStdString(),
              "Choose Document to Open|Choose  to Open|Choose existing Design Workspace|Error");
}

// "InsertObject" with "CreateProjectsFromPath" runs the project search with no folder
// preset: the folder browser asks, and a cancelled browser searches nothing.
TEST_F(ProcessTable, CreateProjectsFromPathAsksForTheFolderToSearch) {
    QStringList asked;
    TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        // Recorded before Msg is cleared, because Msg carries the folder the browser would start
        // from; nothing after the equals sign in the expected text means none was preset.
        asked << Request.Caption + u'=' + Request.Msg;
        Request.Msg.clear();
        return int32_t(mrCancel);
    });
    Run("InsertObject", "ObjectKind=CreateProjectsFromPath");
    // The hook refers to asked, a local, so it must be taken out before the test ends.
    SetDialogHook(previous);
    EXPECT_EQ(asked.join(u'|').toStdString(), "Choose path to search for projects=");
}

TEST_F(ProcessTable, ViewFindsObjectsByLiveIdsAndSaysWhenANumberNamesNone) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    ASSERT_TRUE(board);
    TSourceDocument* top = Document(board, "Top.SchDoc");
    testing_support::DialogAnswers boxes(mrOk);
    // A serial number that was really given out and whose object is gone, since the violation dies
    // with the inner block. It has to be read inside the block, while the object exists.
    int64_t freed = 0;
    {
        auto violation = std::make_unique<TViolation>(top, 0);
        freed = violation->SerialId();
    }
    // A live connective, so its number is valid for CrossProbeConnective and of the wrong class
    // for ShowError and ShowDifference.
    auto live = std::make_unique<TConnective>(top);
    const QString liveId = QString::number(live->SerialId());
    // Text that is no number and the number 0 name nothing and are passed over without a box. A
    // number that names no live object is reported, 99999999999 included, which does not fit in 32
    // bits. A live object of another class gives no box. With no messages service yet,
    // ShowInOutput finds no line.
    struct TCase {
        QString Parameters;
        const char* Box; // "" none
    } const cases[] = {
        {"ShowError=0", ""},
        {"ShowError=abc", ""},
        {"ShowError=" + QString::number(freed), "Cannot locate violation in Project"},
        {"ShowError=" + liveId, ""}, // a live object of another class
        {"ShowError=99999999999", "Cannot locate violation in Project"},
        {"CrossProbeConnective=" + QString::number(freed), "Cannot locate connective in Project"},
        {"CrossProbeConnective=0", ""},
        {"ShowDifference=" + QString::number(freed), "Cannot locate difference object in Project"},
        {"ShowDifference=" + liveId, ""},
        {"ShowInOutput=12", "Cannot locate line in output"},
    };
    for (const TCase& c : cases) {
        // Emptied for each case, so the comparison sees the first box of this run or none.
        boxes.Asked.clear();
        Run("View", c.Parameters);
        EXPECT_EQ(boxes.Asked.empty() ? std::string() : boxes.Asked[0].Msg.toStdString(), c.Box)
            << c.Parameters.toStdString();
    }
    // A live connective reaches the cross-probe of its document.
    Client->Navigations.clear();
    Run("View", "CrossProbeConnective=" + liveId);
    EXPECT_EQ(Client->Navigations.size(), 1u);
    // With the comparator a live difference is cross-probed; with the messages the output line.
    testing_support::TFakeWorkspaceServices services;
    // From here on the fakes answer as comparator and messages. 77 is live by the comparator's
    // word alone, so the lookup has to ask the service.
    services.LiveDifferences = {77};
    boxes.Asked.clear();
    Run("View", "ShowDifference=77");
    Run("View", "ShowInOutput=12");
    EXPECT_EQ(services.Calls.join(u'|').toStdString(), "CrossProbeDifference 77|ShowOutputPosition 12");
    EXPECT_TRUE(boxes.Asked.empty());
    // The state: message links are no menu commands.
    Focus(board);
    // ShowError=1 comes from a link in a message and is greyed as a menu command even with a
    // project focused; ShowErrors is a menu command and follows the focused project.
    EXPECT_FALSE(State("View", "ShowError=1").Enabled);
    EXPECT_TRUE(State("View", "Action=ShowErrors").Enabled);
    Focus(nullptr);
    EXPECT_FALSE(State("View", "Action=ShowErrors").Enabled);
}

TEST_F(ProcessTable, DocumentOptionsReordersTheWorkspaceThroughTheOrderDialog) {
    OpenProject("A.PrjPcb", eIdProjectBoardLevel);
    OpenProject("B.PrjFpg", eIdProjectFPGA);
    TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
        auto* order = dynamic_cast<TOrderForm*>(&Form);
        // Any other form is cancelled, so a dialog the test does not expect changes nothing.
        if (!order) return int32_t(mrCancel);
        // Row 1 is B.PrjFpg; moved up it stands before A.PrjPcb. Free Documents keeps its place at
        // the head of the workspace's list, as the order checked below shows.
        order->FocusRow(1);
        order->MoveUp();
        return int32_t(mrOk);
    });
    // The outcome goes back through the parameter text: an accepted dialog adds "|Result=True" to
    // what was sent.
    EXPECT_EQ(Run("DocumentOptions", "ObjectKind=Workspace").toStdString(),
              "ObjectKind=Workspace|Result=True");
    SetModalFormHook(previous);
    QStringList order;
    for (TProject* project : Workspace.ProjectList())
        order << project->GetProjectFileName();
    EXPECT_EQ(order.join(u',').toStdString(), "Free Documents,B.PrjFpg,A.PrjPcb");
    // Run with the earlier hook back in place, so the order dialog's answer plays no part.
    EXPECT_EQ(Run("DocumentOptions", "ObjectKind=Project|Action=DeviceSheetFolders").toStdString(),
              "ObjectKind=Project|Action=DeviceSheetFolders|Result=False");
}

TEST_F(ProcessTable, StatesOfTheEditingProcessesByProjectAndDocument) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Board.PcbDoc"});
    TProject* free = Workspace.FreeDocuments();
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Top.SchDoc"});
    ASSERT_TRUE(board && free && fpga);
    TSourceDocument* pcb = Document(board, "Board.PcbDoc");
    TSourceDocument* sheet = Document(board, "Top.SchDoc");
    // Focused is the project with the focus and Context the one right-clicked, which wins when
    // set. With the board document focused, UpdateOther goes from it to the schematics and
    // UpdateMe brings changes in. Index=2 asks for a second target, and there is none, so the
    // entry hides but keeps its caption. The focused document can be added to Board.PrjPcb when
    // the context is Free Documents, and not without a context. SetCurrentProject shows for a
    // context that is not the focused project and hides without one.
    struct TCase {
        const char* Process;
        TProject* Focused;
        TProject* Context;
        TSourceDocument* Document;
        const char* Parameters;
        bool Enabled, Visible;
        const char* Caption;
    } const cases[] = {
        {"Compare", board, nullptr, pcb, "Action=UpdateOther", true, true,
         "&Update Schematics in Board.PrjPcb"},
        {"Compare", board, nullptr, pcb, "Action=UpdateMe", true, true, "&Import Changes From Board.PrjPcb"},
        {"Compare", board, nullptr, pcb, "Action=UpdateOther|Index=2", true, false,
         "&Update Schematics in Board.PrjPcb"},
        {"Compare", nullptr, nullptr, nullptr, "", false, true, ""},
        // The project's own menu: the project against its board, whichever sheet has the focus
        // (the table knows no kind descriptions).
        {"Compare", board, nullptr, sheet, "ObjectKind=Project|Action=UpdateOther|Index=1", true, true,
         "&Update Document Board.PcbDoc"},
        {"Compare", board, nullptr, sheet, "ObjectKind=Project|Action=UpdateOther", false, true, ""},
        {"InsertObject", board, free, pcb, "ObjectKind=FocusedDocument", true, true,
         "&Add to Project Board.PrjPcb"},
        {"InsertObject", board, nullptr, pcb, "ObjectKind=FocusedDocument", false, false, ""},
        {"InsertObject", free, nullptr, nullptr, "ObjectKind=Project", false, true, ""},
        {"DeleteObject", board, nullptr, pcb, "ObjectKind=Document", true, true, ""},
        {"DeleteObject", free, nullptr, nullptr, "ObjectKind=Document", false, true, ""},
        {"DocumentOptions", free, nullptr, nullptr, "ObjectKind=Project|Action=Options", false, true, ""},
        {"DocumentOptions", free, nullptr, nullptr, "ObjectKind=Project|Action=ParameterManagement", true,
         true, ""},
        {"DocumentOptions", free, nullptr, nullptr, "ObjectKind=Project|Action=OutputJobManagement", true,
         true, ""},
        {"DocumentOptions", board, nullptr, pcb, "ObjectKind=Project|Action=ComponentLinking", true, true,
         ""},
        {"DocumentOptions", board, nullptr, nullptr, "ObjectKind=Project|Action=ComponentLinking", false,
         true, ""},
        {"DocumentOptions", nullptr, nullptr, nullptr, "ObjectKind=Project", false, true, ""},
        // The menu of an FPGA project right-clicked while a board project has the focus:
        // the FPGA project's kind decides, whatever the sheet's view says.
        {"DocumentOptions", board, fpga, nullptr, "ObjectKind=Project|Action=BackAnnotate", true, false, ""},
        {"DocumentOptions", board, fpga, nullptr, "ObjectKind=Project|Action=ImplementationManagement", true,
         false, ""},
        {"DocumentOptions", board, fpga, nullptr, "ObjectKind=Project|Action=AnnotateQuiet", true, true, ""},
        {"DocumentOptions", fpga, board, nullptr, "ObjectKind=Project|Action=BackAnnotate", true, true, ""},
        {"CurrentProjectVariant", nullptr, nullptr, nullptr, "", false, false, ""},
        {"Configure", board, nullptr, nullptr, "ObjectKind=MessageView|Action=MoreInfo", false, false, ""},
        {"GenerateReport", board, nullptr, nullptr, "ObjectKind=Report|Index=1", true, false, ""},
        {"SetCurrentProject", board, free, nullptr, "", true, true, ""},
        {"SetCurrentProject", board, nullptr, nullptr, "", false, false, ""},
    };
    for (const TCase& c : cases) {
        // Set one by one instead of through Focus, which leaves the project context alone; each
        // row writes the three values, nulls included, so nothing carries over from the row
        // before.
        Workspace.SetFocusedProjectTo(c.Focused);
        Workspace.SetProjectContext(c.Context);
        Workspace.ContextDocument = c.Document;
        const TShown shown = State(c.Process, QLatin1String(c.Parameters));
        EXPECT_EQ(shown.Enabled, c.Enabled) << c.Process << ' ' << c.Parameters;
        EXPECT_EQ(shown.Visible, c.Visible) << c.Process << ' ' << c.Parameters;
        EXPECT_EQ(shown.Caption, c.Caption) << c.Process << ' ' << c.Parameters;
    }
}

// A project command that the project's kind does not offer, sent anyway (by a script or
// another module), says so and answers "False"; it never does nothing in silence.
TEST_F(ProcessTable, ACommandTheProjectKindDoesNotOfferSaysWhy) {
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Top.SchDoc"});
    ASSERT_TRUE(fpga);
    Focus(fpga);
    for (const char* action : {"BackAnnotate", "ImplementationManagement"}) {
        // A fresh recorder for each action, so the count of one box belongs to this run.
        testing_support::DialogAnswers answers(mrOk);
        const QString answer = Run("DocumentOptions", QStringLiteral("ObjectKind=Project|Action=") + action);
        EXPECT_TRUE(answer.contains(QLatin1String("Result=False"))) << answer.toStdString();
        // An assertion, because the lines after it read the first box.
        ASSERT_EQ(answers.Asked.size(), 1u) << action;
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QLatin1String("Chip.PrjFpg")) &&
                    answers.Asked[0].Msg.contains(QLatin1String(action)))
            << answers.Asked[0].Msg.toStdString();
    }
}

TEST_F(ProcessTable, StatesWithTheServicesPresentFollowTheirAnswers) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    Focus(board, Document(board, "Top.SchDoc"));
    testing_support::TFakeWorkspaceServices services;
    services.Possible = true;
    services.GroupingName = QStringLiteral("GroupByClass");
    // Index counts the outputs of the asked kind, not the rows of this list: Report 1 is the rules
    // check, Report 2 the bill of materials, and Netlist 1 the last row although it stands third.
    // The second field is the menu caption.
    services.Outputs = {{"Electrical Rules Check", "ERC", "Report", "", "Reports"},
                        {"Bill of Materials", "&Bill of Materials", "Report", "", "Reports"},
                        {"SIMetrix Netlist", "SIMetrix", "Netlist", "", "Sim"}};
    // Top.SchDoc is of kind SCH by its extension, so Print is offered until the list is cleared
    // further down.
    services.PrintableKinds = {QStringLiteral("SCH")};
    EXPECT_TRUE(State("Configure", "ObjectKind=MessageView|Action=MoreInfo").Enabled);
    EXPECT_TRUE(State("Configure", "ObjectKind=MessageView|Action=GroupByClass").Checked);
    EXPECT_FALSE(State("Configure", "ObjectKind=MessageView|Action=GroupBySource").Checked);
    // The entries on the chosen messages are greyed with what to do first while none is.
    for (const char* action : {"CrossProbe", "ClearClass", "ClearSelected", "SaveSelection"}) {
        const QString parameters = QStringLiteral("ObjectKind=MessageView|Action=") + action;
        // Set anew in each round, because the round ends with it off.
        services.Possible = true;
        EXPECT_TRUE(State("Configure", parameters).Enabled) << action;
        EXPECT_TRUE(State("Configure", parameters).Reason.isEmpty()) << action;
        services.Possible = false;
        const TShown off = State("Configure", parameters);
        EXPECT_FALSE(off.Enabled) << action;
        EXPECT_TRUE(off.Visible) << action;
        EXPECT_TRUE(off.Reason.endsWith(QLatin1String("first"))) << action << ' ' << off.Reason.toStdString();
        EXPECT_EQ(off.Caption, "") << "the caption stays the menu's own";
    }
    services.Possible = true;
    EXPECT_FALSE(State("GenerateReport", "ObjectKind=Report|Index=1").Visible)
        << "no menu for the rules checks";
    EXPECT_EQ(State("GenerateReport", "ObjectKind=Report|Index=2").Caption, "&Bill of Materials");
    // With DefaultCaption the entry keeps the caption the menu gave it, so the procedure answers
    // an empty one.
    EXPECT_EQ(State("GenerateReport", "ObjectKind=Report|Index=2|DefaultCaption=True").Caption, "");
    EXPECT_FALSE(State("GenerateReport", "ObjectKind=Netlist|Index=1").Visible) << "no simulator installed";
    services.Simetrix = true;
    EXPECT_TRUE(State("GenerateReport", "ObjectKind=Netlist|Index=1").Visible);
    EXPECT_TRUE(State("Print", "ObjectKind=FocusedDocument").Enabled);
    services.PrintableKinds.clear();
    const TShown notPrintable = State("Print", "ObjectKind=FocusedDocument");
    EXPECT_FALSE(notPrintable.Enabled || notPrintable.Visible);
    // An output kind without an output job as context: the defaults.
    const TShown report = State("Print", "ObjectKind=Report");
    EXPECT_TRUE(report.Enabled && report.Visible);
    // Asking for a state must not do the work: after the queries above no service has recorded a
    // call.
    EXPECT_TRUE(services.Calls.isEmpty()) << services.Calls.join(u'|').toStdString();
    // A release that cannot work now is greyed but stays visible; an action the process does not
    // offer is hidden.
    services.ReleaseCanWork = false;
    EXPECT_TRUE(State("Archive", "Action=ProjectRelease").Visible);
    EXPECT_FALSE(State("Archive", "Action=ProjectRelease").Enabled);
    EXPECT_FALSE(State("Archive", "Action=Other").Visible);
    EXPECT_TRUE(State("ExportToPDF", "").Enabled);
}

TEST_F(ProcessTable, ProjectSpecificProcessChecksTheProjectKindInTheRunToo) {
    TProject* core = OpenProject("Core.PrjCor", eIdProjectCore);
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA);
    // ProjectKind is a list separated by commas; a project passes when its kind is in it.
    // COREPROJECT is not, FPGAPROJECT is.
    const QString parameters = QStringLiteral("Server=FPGA|Command=Run|ProjectKind=FPGAPROJECT,PCBPROJECT");
    Focus(core);
    const TShown refused = State("ProjectSpecificProcess", parameters);
    EXPECT_FALSE(refused.Enabled || refused.Visible);
    // The run repeats the state's check because a script can send the command without asking for
    // the state first. The exception comes before anything is sent, as the next line shows.
    EXPECT_THROW(Run("ProjectSpecificProcess", parameters), EParameterError);
    EXPECT_TRUE(Client->Processes.isEmpty()) << "nothing sent for a core project";
    Focus(fpga);
    // "FALSE" in capitals switches the entry off; "maybe" is neither true nor false and leaves the
    // entry visible.
    EXPECT_FALSE(State("ProjectSpecificProcess", parameters + "|DefaultEnabled=FALSE").Enabled);
    EXPECT_TRUE(State("ProjectSpecificProcess", parameters + "|DefaultEnabled=maybe").Visible);
    Run("ProjectSpecificProcess", parameters);
    // The command is told the project it runs on.
    EXPECT_EQ(Client->Processes.join(u'|').toStdString(),
              ("FPGA:Run " + parameters + "|ProjectName=" + fpga->GetFullPath()).toStdString());
}

TEST_F(ProcessTable, ExploreToOpensOnlyAnExistingLocalFolder) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    QStringList opened;
    // Stands in for the desktop and records addresses; returning true says the folder opened. It
    // refers to the local list, so the opener returned here has to go back before the test ends.
    auto previous = SetExploreOpener([&](const QUrl& Url) {
        opened << Url.toString();
        return true;
    });
    Focus(board, Document(board, "Top.SchDoc"));
    Run("ExploreTo", "ObjectKind=FocusedDocument");
    EXPECT_FALSE(State("ExploreTo", "ObjectKind=Document").Visible);
    Workspace.ContextDocument = nullptr;
    // Takes the project file along with the folder; the project itself stays loaded, so its path
    // still names a folder that no longer exists.
    QDir(Folder).removeRecursively();
    {
        testing_support::DialogAnswers answers(mrOk);
        Run("ExploreTo", "ObjectKind=FocusedProject");
        ASSERT_EQ(answers.Asked.size(), 1u) << "a folder that is gone is said to be";
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QFileInfo(Folder).fileName()))
            << answers.Asked[0].Msg.toStdString();
    }
    // Still the one address from the first run: the second run stopped at the missing folder.
    EXPECT_EQ(opened.join(u'|').toStdString(), QUrl::fromLocalFile(Folder).toString().toStdString())
        << "a folder that is gone is not opened";
    // A desktop without a file manager to open the folder: the user is told.
    QDir().mkpath(Folder);
    // The folder is there again, so this time the opener is reached, and it is its refusal that
    // has to be reported. The opener this call returns is the recording one above and is let go.
    SetExploreOpener([](const QUrl&) { return false; });
    {
        testing_support::DialogAnswers answers(mrOk);
        Run("ExploreTo", "ObjectKind=FocusedProject");
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QLatin1String("file manager")))
            << answers.Asked[0].Msg.toStdString();
    }
    SetExploreOpener(previous);
    // The project's menu names the project right-clicked; the plain object kind has no folder.
    EXPECT_FALSE(State("ExploreTo", "ObjectKind=Project").Enabled);
    EXPECT_FALSE(State("ExploreTo", "ObjectKind=Project").Reason.isEmpty());
}

TEST_F(ProcessTable, RunTestsLoadsTheLoaderOnlyFromTheProgramsSystemFolder) {
    EXPECT_TRUE(QFileInfo(TestLoaderPath()).isAbsolute());
    EXPECT_TRUE(TestLoaderPath().endsWith("/System/Caploader.so"));
    // A library of that name in the current folder is never loaded.
    const QString here = QDir::currentPath();
    // A file of the loader's name is put into the folder made current, where a lookup by bare name
    // would find it. The process must go by the full path and report the module as absent.
    const QString planted =
        testing_support::WriteFile(QDir::temp().filePath("Caploader.so"), "not a library");
    QDir::setCurrent(QDir::tempPath());
    {
        // The installation has no test loader: the process says which module it needs.
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_NO_THROW(Run("RunTests", QString()));
        ASSERT_EQ(answers.Asked.size(), 1u);
        // The text is compared with AbsentModuleMessage, then its start is spelled out, so that a
        // change in that function shows too.
        EXPECT_EQ(answers.Asked[0].Msg, AbsentModuleMessage(QStringLiteral("Caploader.so"),
                                                            QStringLiteral("\"Atlasdesk:RunTests\"")));
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith("\"Atlasdesk:RunTests\" needs the module Caploader"))
            << answers.Asked[0].Msg.toStdString();
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(here);
    QFile::remove(planted);
}

TEST_F(ProcessTable, HideObjectAndConfirmReloadDocuments) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Sub.SchDoc"});
    ASSERT_TRUE(board);
    for (const char* name : {"Top.SchDoc", "Sub.SchDoc"}) {
        Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(
            new fake_editors::TFakeServerDocument(Folder + u'/' + QLatin1String(name), "SCH")));
        Client->Documents.back()->Shown = true;
    }
    // Document1, Document2 and so on are read until one is empty, so Sub.SchDoc under Document3 is
    // not reached though it is open and shown.
    Run("HideObject", "ObjectKind=DocumentList|Document1=" + Folder +
                          "/Top.SchDoc|Document2=|Document3=" + Folder + "/Sub.SchDoc");
    EXPECT_EQ(Client->HiddenNow.join(u'|').toStdString(), "Top.SchDoc") << "reading stops at the empty entry";
    Focus(board);
    EXPECT_TRUE(State("HideObject", "ObjectKind=Project").Enabled);

    // The user marks only the second document.
    TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
        auto* reload = dynamic_cast<TDocumentsToReloadForm*>(&Form);
        if (!reload) return int32_t(mrCancel);
        // Row 0 is Top.SchDoc; "0" turns its reload off, and the second row keeps the mark it came
        // with. The click on OK is what sets the result returned below.
        reload->SetDecision(0, QStringLiteral("0"));
        reload->findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
        return int32_t(Form.result());
    });
    const QString answer = Run("ConfirmReloadDocuments",
                               "Document1=" + Folder + "/Top.SchDoc|Document2=" + Folder + "/Sub.SchDoc");
    SetModalFormHook(previous);
    EXPECT_TRUE(answer.contains("Reload2=True")) << answer.toStdString();
    // A document not to be reloaded gets no parameter at all, rather than "Reload1=False".
    EXPECT_FALSE(answer.contains("Reload1")) << answer.toStdString();
}

TEST_F(ProcessTable, RunsWithoutTheirSubsystemsDoNothingAndWithThemPassWhatTheyRead) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Board.PcbDoc"});
    Focus(board, Document(board, "Board.PcbDoc"));
    // One parameter text serves the whole list; each process picks out the names it knows. No
    // services are set yet, so each has to return quietly.
    for (const char* process : {"FPGAPins", "RunWizard", "Archive", "ExportToPDF", "Import_Oldbase_DDB",
                                "SplitLibrary", "FindReplaceInFiles", "Configure"})
        EXPECT_NO_THROW(Run(process, "Action=RunManager|Kind=FpgaProjectWizard|ObjectKind=MessageView"))
            << process;
    testing_support::TFakeWorkspaceServices services;
    Run("FPGAPins", "Action=GenerateFromPCB");
    Run("FPGAPins", "Action=UpdateFromPCB|X=1");
    Run("RunWizard", "Kind=EmbeddedProjectWizard");
    Run("Archive", "Action=ProjectRelease");
    Run("Configure", "ObjectKind=MessageView|Action=ClearAll");
    Run("Print", "ObjectKind=FocusedDocument|Action=Preview");
    // One line for each run, in order, with the names or the text the service was given. Where the
    // parameter text is handed on it arrives whole, so X=1 reaches UpdateFpgaProjectsFromPcb.
    EXPECT_EQ(services.Calls.join(u'\n').toStdString(),
              "GenerateFpgaProject Board.PrjPcb Board.PcbDoc\n"
              "UpdateFpgaProjectsFromPcb Board.PcbDoc Action=UpdateFromPCB|X=1\n"
              "RunEmbeddedProjectWizard\n"
              "Release ProjectRelease Board.PrjPcb\n"
              "HandleConfigure ObjectKind=MessageView|Action=ClearAll\n"
              "PrintDocument Board.PrjPcb Board.PcbDoc Preview");
    Focus(board);
    EXPECT_FALSE(State("FPGAPins", "Action=UpdateFromPCB").Visible) << "no focused document";
}

} // namespace atlasdesk

namespace atlasdesk {

TEST_F(ProcessTable, TheOpenProjectDocumentsDialogFiltersByMaskAndKindAndOpensTheChosenOnes) {
    TProject* board =
        OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Power.SchDoc", "Board.PcbDoc"});
    // The FPGA project shares the schematic: it is listed once.
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Chip.vhd", "Top.SchDoc"});
    ASSERT_TRUE(board && fpga);
    Focus(board);
    EXPECT_TRUE(State("OpenObject", "ObjectKind=SelectProjectDocument").Enabled);
    // The rows as one text, in the order shown, so that sorting is checked along with the filter.
    const auto names = [](QListWidget* List) {
        QStringList shown;
        for (int row = 0; row < List->count(); ++row)
            shown << List->item(row)->text();
        return shown.join(u',').toStdString();
    };
    std::vector<std::pair<std::string, std::string>> seen;
    TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
        auto* form = dynamic_cast<TOpenProjectDocumentsForm*>(&Form);
        if (!form) return int32_t(mrCancel);
        // The hook runs in place of showing the form, so the list is filled by hand first.
        form->FillList();
        seen.push_back({"current project", names(form->ListView_DocList)});
        form->Combo_ProjectScope->setCurrentIndex(1);
        // The change handler is called by hand; the mask edits below refill the list without such
        // a call.
        form->Combo_ProjectScopeChange();
        seen.push_back({"all projects", names(form->ListView_DocList)});
        // "ower" is found inside Power.SchDoc, and case does not matter. A mask with an extension
        // is held against the whole name, so "op.SchDoc" finds nothing although Top.SchDoc ends
        // with it. "*" and "?" work as wildcards.
        for (const char* mask : {"top", "TOP.schdoc", "Top", "*.vhd", "?hip*", "op.SchDoc", "ower"}) {
            form->Edit_FileNameMask->setText(QLatin1String(mask));
            seen.push_back({mask, names(form->ListView_DocList)});
        }
        // Cleared first, or "ower" would still hold the list to one file while the kind is tried.
        form->Edit_FileNameMask->clear();
        form->Combo_DocKinds->setCurrentIndex(form->Combo_DocKinds->findText(QStringLiteral("SCH")));
        form->FillList();
        seen.push_back({"kind SCH", names(form->ListView_DocList)});
        form->ListView_DocList->clearSelection();
        form->ListView_DocListSelectItem();
        seen.push_back({"OK without a selection", form->Button_OK->isEnabled() ? "enabled" : "disabled"});
        // With the kind at SCH the rows are Power.SchDoc and Top.SchDoc, so two files are chosen.
        form->ListView_DocList->item(0)->setSelected(true);
        form->ListView_DocList->item(1)->setSelected(true);
        form->show();
        SaveScreenshot(*form, QStringLiteral("dialog-open-project-documents"));
        form->Button_OK->click();
        return int32_t(form->result());
    });
    Run("OpenObject", "ObjectKind=SelectProjectDocument");
    SetModalFormHook(previous);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"current project", "Board.PcbDoc,Power.SchDoc,Top.SchDoc"},
        {"all projects", "Board.PcbDoc,Chip.vhd,Power.SchDoc,Top.SchDoc"},
        {"top", "Top.SchDoc"},
        {"TOP.schdoc", "Top.SchDoc"},
        {"Top", "Top.SchDoc"},
        {"*.vhd", "Chip.vhd"},
        {"?hip*", "Chip.vhd"},
        {"op.SchDoc", ""},
        {"ower", "Power.SchDoc"},
        {"kind SCH", "Power.SchDoc,Top.SchDoc"},
        {"OK without a selection", "disabled"},
    };
    EXPECT_EQ(seen, expected);
    // The dialog sends one process per chosen file to the client instead of opening files itself;
    // this client records them, so nothing is opened here.
    ASSERT_EQ(Client->Processes.size(), 2);
    EXPECT_EQ(
        Client->Processes[0].toStdString(),
        ("Atlasdesk:OpenObject ObjectKind=FileName|FileName=" + Folder + "/Power.SchDoc").toStdString());

    // The scope and the kind are kept; a kind no candidate has falls back to "All Kinds".
    previous = SetModalFormHook([&](TFormWithHelp& Form) {
        auto* form = dynamic_cast<TOpenProjectDocumentsForm*>(&Form);
        seen = {{form->Combo_ProjectScope->currentText().toStdString(),
                 form->Combo_DocKinds->currentText().toStdString()}};
        return int32_t(mrCancel);
    });
    Run("OpenObject", "ObjectKind=SelectProjectDocument");
    SetModalFormHook(previous);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"All Opened Projects", "SCH"}}));
}

} // namespace atlasdesk

namespace atlasdesk {
namespace {

// An editor's document that loads from its file; with file locking on, the load takes the
// file's lock or finds it held, as every editor's document does.
class TFileDocument : public TServerDocument {
public:
    TFileDocument(const QString& Path, const QString& Kind)
        : TServerDocument(InterfacePtr<IServerModule>(), Kind, Path) {}

protected:
    void CreateViews() override {}
    // The load succeeds when the file is there; its contents are not read, since the tests look at
    // names and locks.
    LongBool LoadFromFile() override { return QFileInfo::exists(GetFileName()) ? -1 : 0; }
};

// A window kind whose new documents are named "Sheet<n>.SchDoc".
class TNamingWindowKind : public fake_editors::TFakeWindowKind {
public:
    TNamingWindowKind()
        : TFakeWindowKind(QStringLiteral("SCH"), QStringLiteral("Schematic"), {}) {}
    QString GetNewWindowCaption() override { return QStringLiteral("Sheet"); }
    QString GetNewWindowExtension() override { return QStringLiteral("SchDoc"); }
};

// The editor client opening as the host does: each document is loaded from its file, a copy
// under a new name renamed after its load, and "Atlasdesk:" processes run through the
// module's table.
class TOpeningClient : public TProcessClient {
public:
    void SendMessage(char* AProcess, char* AParameters, int32_t Capacity,
                     const InterfacePtr<IServerDocumentView>& Context) override {
        // The base class records the process first, so Processes lists it whether or not the table
        // has it.
        TProcessClient::SendMessage(AProcess, AParameters, Capacity, Context);
        const QString process = QString::fromUtf8(AProcess);
        if (!process.startsWith(QStringLiteral("Atlasdesk:"), Qt::CaseInsensitive)) return;
        for (const TAtlasdeskProcess& row : AtlasdeskProcessTable())
            if (process.section(u':', 1).compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) {
                // The run works on its own copy of the text; its answers are not written back to
                // AParameters.
                TProcessCall call(QLatin1String(row.Name), QString::fromUtf8(AParameters), Capacity);
                row.Run(Context, call);
            }
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        // Documents opened here come before the base's list. They are matched by their present
        // name: a copy renamed to Sheet1.SchDoc is no longer found under the path it was loaded
        // from, so that file can be opened again.
        for (const InterfacePtr<IServerDocument>& document : Loaded)
            if (document->GetFileName().compare(Path, Qt::CaseInsensitive) == 0) return document;
        return TProcessClient::GetDocumentByPath(Path);
    }
    InterfacePtr<IServerDocument> OpenDocumentShowOrHide(const QString& Kind, const QString& Path,
                                                         bool) override {
        // An open document is returned as it is and leaves no entry in Opened.
        if (InterfacePtr<IServerDocument> open = GetDocumentByPath(Path)) return open;
        return OpenNewDocument(Kind, Path, QString(), true);
    }
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& Kind, const QString& Path,
                                                  const QString& NewName, bool) override {
        Opened << QFileInfo(Path).fileName() +
                      (NewName.isEmpty() ? QString() : QStringLiteral(" as ") + NewName);
        InterfacePtr<IServerDocument> document = TServerDocument::Make<TFileDocument>(Path, Kind);
        document->DoFileLoad();
        if (!NewName.isEmpty()) {
            // The load took the lock under the source file's path. It is given up before the new
            // name is set, so the copy does not keep the original from other users or from a
            // second open.
            document->ReleaseFileOwnership();
            document->SetFileName(NewName);
        }
        Loaded.push_back(document);
        return document;
    }
    std::vector<InterfacePtr<IServerDocument>> Loaded;
};

// The process table over a client that really opens, with file locking on at a warning
// level the test chooses.
class OpeningProcesses : public ProcessTable {
protected:
    OpeningProcesses() {
        Opening->DocumentKinds = Client->DocumentKinds;
        Opening->WindowKinds["SCH"] = InterfacePtr<fake_editors::TFakeWindowKind>(new TNamingWindowKind);
        // The base constructor has already installed the plain client; both the fixture's Client,
        // which the tests read, and the global one, which the processes ask, must change to this
        // one.
        Client = Opening;
        SetClient(Client.Get());
        WorkspacePreferences().SetFileOwnershipEnabled(true);
    }
    ~OpeningProcesses() override {
        // The preferences are shared by the tests in this program, so locking goes off and the
        // warning level back to the dialog.
        WorkspacePreferences().SetFileOwnershipEnabled(false);
        WorkspacePreferences().SetFileOwnershipWarningLevelOpen(eFileOwnershipWarningLevel_Dialog);
    }
    // Keeps the full type, which Loaded is read through; Client holds the same object.
    InterfacePtr<TOpeningClient> Opening{new TOpeningClient};
};

} // namespace

TEST_F(OpeningProcesses,
       TheOpenProjectDocumentsDialogOpensEveryChosenFileAndReportsTheLockedOnesOnceAtTheEnd) {
    TProject* board =
        OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Power.SchDoc", "Board.PcbDoc"});
    OpenProject("Chip.PrjFpg", eIdProjectFPGA, {"Chip.vhd"});
    ASSERT_TRUE(board);
    Focus(board);
    const QString power = Folder + "/Power.SchDoc", top = Folder + "/Top.SchDoc";
    testing_support::TFileLockHolder other({power, top});
    ASSERT_TRUE(other.Holds()) << "the second process holds both schematics";
    const QString owner = MakeOwnerKey(GetLockUserName(), GetLockComputerName());

    // At the dialog level the held files are gathered into one box, listed in the order they were
    // opened. At the message level there is no box but one notice in the workspace for each file.
    struct TCase {
        TFileOwnershipWarningLevel Level;
        QStringList Boxes, Notices;
    } const cases[] = {
        {eFileOwnershipWarningLevel_Dialog,
         {"Warning: " + owner + " is currently using: \n    " + power + "\n    " + top +
          "\n\nYou will not be able to save your changes."},
         {}},
        {eFileOwnershipWarningLevel_Message,
         {},
         {"[Locked File]: Power.SchDoc is used by " + GetLockUserName() + " on " + GetLockComputerName() +
              ". You will not be able to save your changes.",
          "[Locked File]: Top.SchDoc is used by " + GetLockUserName() + " on " + GetLockComputerName() +
              ". You will not be able to save your changes."}},
    };
    for (const TCase& c : cases) {
        WorkspacePreferences().SetFileOwnershipWarningLevelOpen(c.Level);
        // Dropping the documents of the level before makes the files open anew; otherwise
        // OpenDocumentShowOrHide would hand back the open ones and no lock would be tried.
        Opening->Loaded.clear();
        Opening->Opened.clear();
        Workspace.Messages.clear();
        testing_support::DialogAnswers boxes(mrOk);
        TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
            auto* form = dynamic_cast<TOpenProjectDocumentsForm*>(&Form);
            if (!form) return int32_t(mrCancel);
            form->FillList();
            form->ListView_DocList->selectAll();
            form->Button_OK->click();
            return int32_t(form->result());
        });
        Run("OpenObject", "ObjectKind=SelectProjectDocument");
        SetModalFormHook(previous);
        EXPECT_EQ(Opening->Opened.join(u',').toStdString(), "Board.PcbDoc,Power.SchDoc,Top.SchDoc")
            << "every chosen file opens, the locked ones too";
        QStringList shown;
        for (const TDialogRequest& box : boxes.Asked)
            shown << box.Caption + ": " + box.Msg;
        EXPECT_EQ(shown, c.Boxes) << "level " << c.Level;
        EXPECT_EQ(Workspace.Messages, c.Notices) << "level " << c.Level;
        ASSERT_EQ(Opening->Loaded.size(), 3u);
        // The order is that of Opened: 0 is Board.PcbDoc, which the other process does not hold, 1
        // and 2 the two schematics.
        EXPECT_TRUE(Opening->Loaded[0]->OwnsFile()) << "the free file is this instance's now";
        EXPECT_FALSE(Opening->Loaded[1]->OwnsFile() || Opening->Loaded[2]->OwnsFile());
    }
    // Back at zero: what a run starts gathering it also ends, at both levels.
    EXPECT_EQ(Workspace.BulkWarningDepth(), 0);
}

TEST_F(OpeningProcesses, WhatTheOwnershipCheckFindsWhileTheDialogIsOpenIsNotReportedWithItsFiles) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Power.SchDoc"});
    ASSERT_TRUE(board);
    Focus(board);
    const QString power = Folder + "/Power.SchDoc";
    testing_support::TFileLockHolder other({power});
    ASSERT_TRUE(other.Holds());
    testing_support::DialogAnswers boxes(mrOk);
    Run("OpenObject", "FileName=" + power);
    ASSERT_EQ(boxes.Asked.size(), 1u) << "the open of the held file tells at once";
    // The document's ownership timer checks again while the dialog is open; the user cancels.
    TModalFormHook previous = SetModalFormHook([&](TFormWithHelp&) {
        // The file is still held by the other process when this check runs; coming during the
        // dialog, it must not join the report made for files the dialog opens.
        Opening->Loaded[0]->WarnIfOwnedByOther(eFileOwnershipWarningLevel_None);
        return int32_t(mrCancel);
    });
    Run("OpenObject", "ObjectKind=SelectProjectDocument");
    SetModalFormHook(previous);
    EXPECT_EQ(boxes.Asked.size(), 1u) << "nothing was opened, nothing is reported";
}

TEST_F(OpeningProcesses, NewFromExistingOpensACopyUnderAnUntitledNameAndLeavesTheFileAlone) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc"});
    ASSERT_TRUE(board);
    Focus(board);
    const QString original = testing_support::WriteFile(Folder + "/Old.SchDoc", "the original");
    // Both dialogs get the same file; the middle run names its file and asks nothing, so two
    // titles are expected for three runs.
    TFileAnswer answer(original);
    Run("OpenObject", "ObjectKind=Document|OpenMode=NewFromExisting");
    // Open already, the file gets a second document of its own; the first keeps its name.
    Run("OpenObject", "FileName=" + original);
    Run("OpenObject", "ObjectKind=Document|OpenMode=NewFromExisting");
    EXPECT_EQ(answer.Titles.join(u'|').toStdString(), "Choose Document to Open|Choose Document to Open");
    EXPECT_EQ(Opening->Opened.join(u'|').toStdString(),
              "Old.SchDoc as Sheet1.SchDoc|Old.SchDoc|Old.SchDoc as Sheet1.SchDoc");
    ASSERT_EQ(Opening->Loaded.size(), 3u);
    EXPECT_EQ(Opening->Loaded[0]->GetFileName(), "Sheet1.SchDoc");
    EXPECT_FALSE(Opening->Loaded[0]->OwnsFile()) << "the copy holds no lock on the file it came from";
    EXPECT_EQ(Opening->Loaded[1]->GetFileName(), original);
    EXPECT_TRUE(Opening->Loaded[1]->OwnsFile());
    EXPECT_EQ(Opening->Loaded[2]->GetFileName(), "Sheet1.SchDoc");
    EXPECT_EQ(testing_support::ReadFile(original), "the original");
}

TEST_F(ProcessTable, CurrentProjectVariantAnswersTheVariantAndTheListThroughTheText) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel);
    TProject* plain = OpenProject("Other.PrjPcb", eIdProjectBoardLevel);
    ASSERT_TRUE(board && plain);
    board->AddVariant(QStringLiteral("Low cost"));
    // The comma in this description shows why the list items are quoted: without quotes it would
    // read as two.
    TProjectVariant* full = board->AddVariant(QStringLiteral("Full, with radio"));
    // With no project the text comes back unchanged. _Value_ is answered whenever there is a
    // project, the list only when _GetList_ is true in any case; the list starts with "[No
    // Variations]", the entry for no variant.
    struct TCase {
        TProject* Focused;
        const char* Parameters;
        bool Shown;
        const char* Answer;
    } const cases[] = {
        {nullptr, "_GetList_=True", false, "_GetList_=True"},
        {plain, "", true, "_Value_=[No Variations]"},
        {plain, "_GetList_=True", true,
         "_GetList_=True|_Value_=[No Variations]|_ListItems_=\"[No Variations]\""},
        {board, "_GetList_=False", true, "_GetList_=False|_Value_=[No Variations]"},
        {board, "_GetList_=true", true,
         "_GetList_=true|_Value_=[No Variations]|_ListItems_=\"[No Variations]\",\"Low cost\",\"Full, with "
         "radio\""},
    };
    for (const TCase& c : cases) {
        Focus(c.Focused);
        TParameterList parameters;
        parameters.SetState_FromString(QLatin1String(c.Parameters));
        TProcessState state;
        CurrentProjectVariantState(nullptr, parameters, state);
        EXPECT_EQ(state.Enabled && state.Visible, c.Shown) << c.Parameters;
        EXPECT_EQ(parameters.GetState_ToString().toStdString(), c.Answer) << c.Parameters;
    }
    // The run picks a variant by its description, in any case; a name no variant has, or
    // none, leaves the project without one.
    Focus(board);
    Run("CurrentProjectVariant", "_Value_=full, WITH radio");
    EXPECT_EQ(board->CurrentVariant(), full);
    TParameterList parameters;
    TProcessState state;
    CurrentProjectVariantState(nullptr, parameters, state);
    EXPECT_EQ(parameters.GetState_ToString().toStdString(), "_Value_=Full, with radio");
    Run("CurrentProjectVariant", "_Value_=[No Variations]");
    EXPECT_EQ(board->CurrentVariant(), nullptr);
    // A variant is chosen first so that the run without a value has one to take away.
    Run("CurrentProjectVariant", "_Value_=Low cost");
    Run("CurrentProjectVariant", QString());
    EXPECT_EQ(board->CurrentVariant(), nullptr);
}

} // namespace atlasdesk

namespace atlasdesk {
namespace {

// A view of a document of a kind.
class TKindView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    // The path names no real file; the kind is what these tests need.
    explicit TKindView(const QString& Kind)
        : FDocument(new fake_editors::TFakeServerDocument(QStringLiteral("/d/x"), Kind)) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument.Get(); }

private:
    InterfacePtr<fake_editors::TFakeServerDocument> FDocument;
};

} // namespace

TEST_F(ProcessTable, NewAnythingCreatesTheKindThroughTheFilesPanel) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel);
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA);
    ASSERT_TRUE(board && fpga);
    TNewDocumentForm* files = FilesPanel(Workspace);
    QStringList created;
    // Records the kind instead of creating a document, with " hidden" when the panel was asked not
    // to show it, as for a project. The null it returns stands for a document that was not made,
    // so the run has to manage without one.
    files->CreateNewDocumentOfKind = [&](const QString& Kind, bool Show) {
        created << Kind + (Show ? "" : " hidden");
        return InterfacePtr<IServerDocument>();
    };
    struct TCase {
        TProject* Focused;
        const char* Parameters;
        const char* Created; // "" nothing
    } const cases[] = {
        {board, "ObjectKind=NewAnything|Index=1", "SCH"},
        {board, "ObjectKind=NewAnything|Index=2", "PCB"}, // the board project's kind of board
        {board, "ObjectKind=NewAnything|Index=3", ""},    // no entry for a board project
        {fpga, "ObjectKind=NewAnything|Index=4", "VHDTST"},
        {nullptr, "ObjectKind=NewAnything|Index=4", "VHDL"},
        {nullptr, "ObjectKind=NewAnything|Kind=VERILOG", "VERILOG"},
        {nullptr, "ObjectKind=NewAnything|Kind=FPGAPROJECT", "FPGAPROJECT hidden"},
        {nullptr, "ObjectKind=NewAnything|Kind=Generic", ""},
    };
    for (const TCase& c : cases) {
        Focus(c.Focused);
        created.clear();
        Run("OpenObject", QLatin1String(c.Parameters));
        EXPECT_EQ(created.join(u',').toStdString(), c.Created) << c.Parameters;
    }
}

TEST_F(ProcessTable, StatesOfTheImportAndExportToolsByProjectViewAndSimulator) {
    TProject* board = OpenProject("Board.PrjPcb", eIdProjectBoardLevel);
    TProject* fpga = OpenProject("Chip.PrjFpg", eIdProjectFPGA);
    TProject* library = OpenProject("Parts.LibPkg", eIdProjectLibrary);
    ASSERT_TRUE(board && fpga && library);
    const InterfacePtr<IServerDocumentView> sch(new TKindView(QStringLiteral("SCH")));
    const InterfacePtr<IServerDocumentView> pcb(new TKindView(QStringLiteral("PCB")));
    testing_support::TFakeWorkspaceServices services;
    // View points to an interface pointer so that a row can say "no view" with null. The IP import
    // needs an FPGA project and a schematic view together; with one of them missing the entry
    // hides. Context=Project asks for a library project in LibraryToSVN, while Context=Document is
    // offered on a board project too. The PDF export is greyed for Free Documents without a view.
    struct TCase {
        const char* Process;
        TProject* Focused;
        const InterfacePtr<IServerDocumentView>* View;
        bool Simetrix;
        const char* Parameters;
        bool Enabled, Visible;
    } const cases[] = {
        {"ImportThirdPartyIP", fpga, &sch, false, "", true, true},
        {"ImportThirdPartyIP", fpga, &pcb, false, "", true, false},
        {"ImportThirdPartyIP", fpga, nullptr, false, "", true, false},
        {"ImportThirdPartyIP", board, &sch, false, "", true, false},
        {"ExportToPDF", board, nullptr, false, "", true, true},
        {"ExportToPDF", Workspace.FreeDocuments(), nullptr, false, "", false, true}, // no view either
        // Without the simulator the entry stays: choosing it says what is missing.
        {"ExportProjectToSimetrix", board, nullptr, false, "", true, true},
        {"ExportProjectToSimetrix", board, nullptr, true, "", true, true},
        {"ExportFileToSimetrix", board, nullptr, true, "", false, false}, // no current view
        {"LibraryToSVN", library, nullptr, false, "Context=Project", true, true},
        {"LibraryToSVN", board, nullptr, false, "Context=Project", true, false},
        {"LibraryToSVN", board, nullptr, false, "Context=Document", true, true},
        {"IntLibMaker", board, nullptr, false, "Context=Document", true, true},
        {"SplitLibrary", nullptr, nullptr, false, "", true, true},
        {"Import_OrcadCIS", nullptr, nullptr, false, "", true, true},
    };
    for (const TCase& c : cases) {
        Focus(c.Focused);
        services.Simetrix = c.Simetrix;
        const TShown shown = State(c.Process, QLatin1String(c.Parameters), c.View ? *c.View : nullptr);
        EXPECT_EQ(shown.Enabled, c.Enabled) << c.Process << ' ' << c.Parameters;
        EXPECT_EQ(shown.Visible, c.Visible) << c.Process << ' ' << c.Parameters;
    }
}

} // namespace atlasdesk
