// The project commands over a board design compiled on the fake schematic editor, with
// recording stand-ins of the subsystems they hand their work to: the action table, which
// compile each command needs and what it refuses, and the comparison's sides, modes,
// questions, report and variants.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/FakeProjectEngines.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/Screenshot.h"
#include "testing/WindowAnswers.h"

using namespace atlasdesk;

namespace project_commands_test {

// An unknown name, an empty string and a missing Action key all give 0, the same number as
// Options, so a caller cannot tell a misspelt action from a request for the options. In
// "Other=Structure" the name stands under the wrong key and does not count.
TEST(ProjectActions, NamesAreMatchedInOrderIgnoringCaseAndAnythingElseIsTheFirst) {
    const struct {
        const char* Parameters;
        int32_t Action;
    } cases[] = {
        {"Action=Options", 0},
        {"Action=options", 0},
        {"Action=OPTIONS|X=1", 0},
        {"Action=Nonsense", 0},
        {"", 0},
        {"Other=Structure", 0},
        {"Action=Structure", 5},
        {"Action=SearchPaths", 12},
        {"Action=annotatephysical", 20},
        {"Action=PCBLibrarySynch", 25},
        {"Action=DeviceSheetFolders", 31},
    };
    // Fields are separated by a bar, so "Action=OPTIONS|X=1" still matches on its first field
    // alone.
    for (const auto& c : cases)
        EXPECT_EQ(ParseProjectAction(QString::fromLatin1(c.Parameters)), c.Action) << c.Parameters;
    EXPECT_EQ(ParseProjectAction(QStringLiteral("Action=Options")), 0)
        << "the second Options is never chosen";
    // Support depends on the kind of project: the same three actions are offered by a board-level
    // project and refused by the free documents.
    for (int32_t action : {29, 30, 31}) {
        EXPECT_TRUE(CreateProjectOfKind(eIdProjectBoardLevel)->SupportsAction(action)) << action;
        EXPECT_FALSE(CreateProjectOfKind(eIdProjectFreeDocuments)->SupportsAction(action)) << action;
    }
    // Action numbers start at 0, so the count itself is the first number out of range and must be
    // refused.
    EXPECT_FALSE(CreateProjectOfKind(eIdProjectBoardLevel)->SupportsAction(cProjectActionCount));
}

// Holds the recording workspace and engines beside the projects a test loads. A test sets the
// engines' answers, runs a command and reads back Engines.Calls and the message boxes. Calls and
// boxes pile up until cleared, so a test with several steps clears them in between or checks the
// whole sum at the end.
class ProjectCommands : public project_testing::ProjectTest {
protected:
    ProjectCommands() { fake_editors::InstallSheetFiles(*Env.Sch); }
    // The body of a destructor runs before the members are destroyed, so the violations are
    // cleared while every project still exists.
    ~ProjectCommands() override {
        for (auto& project : Projects)
            project->ViolationManager()->ClearViolations();
    }
    // The compiled board design of testing/ProjectCompileDesign.h.
    TProject& Design() {
        // Built on first use and then reused, so repeated calls in one test return the same
        // project with whatever state earlier commands left in it.
        if (!FDesign)
            FDesign = &Keep(Load(compile_design::WriteDesign(Folder + QStringLiteral("/design"), 0)));
        return *FDesign;
    }
    // A project of its own listing the files (written) in a folder of its own.
    TProject& ProjectWith(const QString& Name, const QStringList& Files,
                          int32_t Kind = eIdProjectBoardLevel) {
        // Writes a small project file with document sections numbered from 1 and paths relative to
        // the project's folder. An empty list gives a project without documents.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n");
        for (int i = 0; i < Files.size(); ++i) {
            // Sheets get real schematic content so that they can be compiled; any other file only
            // has to exist, so one byte is enough.
            File(Name + u'/' + Files[i], Files[i].endsWith(QLatin1String(".SchDoc"))
                                             ? compile_design::SubSheet().toUtf8()
                                             : QByteArray("x"));
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Files[i]);
        }
        return Keep(Load(File(Name + u'/' + Name + QStringLiteral(".PrjPcb"), text.toUtf8()), Kind));
    }
    // The vector holds pointers, so the returned reference stays valid when later projects make it
    // grow.
    TProject& Keep(std::unique_ptr<TProject> Project) {
        Projects.push_back(std::move(Project));
        return *Projects.back();
    }
    TSourceDocument* Document(TProject& Project, const QString& FileName) {
        return Project.FindDocumentByFileName(FileName);
    }
    // Picks only the boxes captioned "Error" and returns their bare messages, so results and
    // questions shown by the comparison do not count here.
    QStringList ErrorBoxes() const {
        QStringList boxes;
        for (const TDialogRequest& request : Answers.Asked)
            if (request.Caption == QLatin1String("Error")) boxes << request.Msg;
        return boxes;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    testing_support::TFakeProjectEngines Engines;
    // Declared after the workspace and the engines, so the projects are destroyed first, while
    // both of those still exist.
    std::vector<std::unique_ptr<TProject>> Projects;

private:
    TProject* FDesign = nullptr;
};

TEST_F(ProjectCommands, EachActionRunsItsCommandAfterTheCompileItNeeds) {
    TProject& design = Design();
    TSourceDocument* top = Document(design, QStringLiteral("Top.SchDoc"));
    // Each row pairs an action number with the line its engine call leaves in the record,
    // arguments included. Several actions share the options dialog and differ only in the page
    // name, and the parameter string is turned into arguments: ContextSensitive=TRUE arrives as
    // True and ModelType=PCBLIB as 'PCBLIB'.
    const struct {
        int32_t Action;
        const char* Parameters;
        const char* Call;
    } cases[] = {
        {0, "", "RunProjectOptionsDialog Design.PrjPcb ''"},
        {1, "", "RunOutputJobManagementDialog Design.PrjPcb"},
        {2, "", "ShowChannelView Design.PrjPcb"},
        {4, "ContextSensitive=TRUE", "RunVariantManagementForm Design.PrjPcb True Top.SchDoc ''"},
        {5, "", "RunProjectOptionsDialog Design.PrjPcb 'Structure'"},
        {7, "", "RunProjectOptionsDialog Design.PrjPcb 'Connections'"},
        {9, "", "RunProjectOptionsDialog Design.PrjPcb 'Modifications'"},
        {13, "", "RunProjectOptionsDialog Design.PrjPcb 'EmbeddedSectionOptions'"},
        {14, "", "AnnotateSchematics Design.PrjPcb Top.SchDoc"},
        {16, "", "ResetDuplicateSchematicDesignators Design.PrjPcb Top.SchDoc"},
        {19, "", "BackAnnotateSchematics Design.PrjPcb Top.SchDoc"},
        {21, "", "RunProjectOptionsDialog Design.PrjPcb 'DefaultPrints'"},
        {22, "", "RunParameterManager Design.PrjPcb nil"},
        {23, "ModelType=PCBLIB", "RunImplementationManager Design.PrjPcb Top.SchDoc 'PCBLIB'"},
        {24, "", "RunLibraryUpdate Design.PrjPcb Top.SchDoc"},
        {26, "", "RunDatabaseUpdateOfProject Design.PrjPcb Top.SchDoc"},
        {29, "", "RunSheetNumbering Design.PrjPcb"},
        {30, "", "RunProjectOptionsDialog Design.PrjPcb 'ApplicationMemory'"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so a call left by an earlier action cannot satisfy this one.
        Engines.Calls.clear();
        EXPECT_TRUE(TProjectCommands(design).RunAction(c.Action, top, QString::fromLatin1(c.Parameters)))
            << c.Action;
        // Looks for the call anywhere in the record, because an action may leave other entries
        // around it.
        EXPECT_TRUE(Engines.Calls.contains(QString::fromLatin1(c.Call)))
            << c.Action << " " << Engines.Calls.join(" / ").toStdString();
    }
    // Set once the design has been compiled, which shows that the commands did the compile
    // themselves: the test never asks for one.
    EXPECT_NE(design.TopLevelPhysicalDocument, nullptr);
    // The board-level annotator is prepared, run and freed.
    Engines.Calls.clear();
    // Number 20 is the action that ParseProjectAction gives for "annotatephysical". The full
    // sequence is compared, so the annotator must be freed before RunAction returns; mid(1) leaves
    // the first recorded call out of the comparison.
    EXPECT_TRUE(TProjectCommands(design).RunAction(20, top, QString()));
    EXPECT_EQ(Engines.Calls.mid(1).join(" / "), "CreateBoardAnnotator / annotator Prepare Design.PrjPcb "
                                                "Top.SchDoc / annotator Run / annotator freed");
    // Actions without a command of the project, and actions the kind does not offer: these
    // say so.
    for (int32_t action : {11, 27, 28, 31}) {
        // All four fail without reaching an engine, but they differ in what the user sees, which
        // is checked after the loop.
        Engines.Calls.clear();
        EXPECT_FALSE(TProjectCommands(design).RunAction(action, top, QString())) << action;
        EXPECT_TRUE(Engines.Calls.isEmpty()) << action;
    }
    // The boxes were not cleared since the start, so a count of two also proves that no action in
    // the table above raised an error. Only two of the four refusals speak; 31 is offered by
    // board-level projects but has no command here, so it fails silently.
    const QStringList boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QLatin1String("\"Order\"")) &&
                boxes[1].contains(QLatin1String("\"Configurations\"")))
        << boxes.join(u'\n').toStdString();
}

TEST_F(ProjectCommands, TheOptionsDialogRunsInTheProjectsContextWhichComesBackOnEveryPath) {
    TProject& design = Design();
    TProject& other = ProjectWith(QStringLiteral("Other"), {});
    // A project other than the edited one is current beforehand; otherwise a context that was
    // never switched back would go unnoticed.
    Workspace.Context = &other;
    for (bool ok : {true, false}) {
        Engines.Answer = ok;
        Workspace.ContextChanges.clear();
        // Reset on each turn, since the mark set by the accepted dialog would otherwise still
        // stand when the cancelled one is checked.
        Documents.front()->Modified = false;
        EXPECT_EQ(TProjectCommands(design).EditOptions(QStringLiteral("Violations")), ok);
        // Two changes are expected whether the dialog is accepted or cancelled: to the edited
        // project, then back to the one that was current.
        EXPECT_EQ(Workspace.ContextChanges.join(u' '), "Design.PrjPcb Other.PrjPcb");
        EXPECT_EQ(Documents.front()->Modified, ok) << "the project is marked only on OK";
    }
}

TEST_F(ProjectCommands, ADatabaseUpdateOfAProjectWithoutABoardStillRuns) {
    // Holds the same single text file as the board project below, so the kind of project alone
    // decides between running and refusing.
    TProject& fpga = ProjectWith(QStringLiteral("Chip"), {QStringLiteral("Notes.txt")}, eIdProjectFPGA);
    EXPECT_TRUE(TProjectCommands(fpga).RunDatabaseUpdate(nullptr));
    // The flag has to be up while the engine works and down again afterwards; the engine notes
    // what it saw, because the test can only look once the call is over.
    EXPECT_TRUE(Engines.DatabaseUpdateRunningSeen);
    EXPECT_FALSE(fpga.DatabaseUpdateRunning);
    TProject& board = ProjectWith(QStringLiteral("Board"), {QStringLiteral("Notes.txt")});
    EXPECT_FALSE(TProjectCommands(board).RunDatabaseUpdate(nullptr));
    // A refused update must not leave the flag set either.
    EXPECT_FALSE(board.DatabaseUpdateRunning);
    EXPECT_EQ(ErrorBoxes(), QStringList{"Project must be compiled first"});
}

// ---- refusals

TEST_F(ProjectCommands, EveryRefusalShowsItsMessageAndLeavesTheVariantAsItWas) {
    TProject& design = Design();
    TProject& empty = ProjectWith(QStringLiteral("Empty"), {QStringLiteral("Notes.txt")});
    TProject& second = ProjectWith(QStringLiteral("Second"), {QStringLiteral("Second.SchDoc")});
    TSourceDocument* top = Document(design, QStringLiteral("Top.SchDoc"));
    // The document is added to its project but no file is written, so its path leads to nothing on
    // disk.
    TSourceDocument* gone = ProjectWith(QStringLiteral("Lost"), {})
                                .AddSourceDocument(Folder + QStringLiteral("/Lost/Gone.SchDoc"));
    // A current variant is set before any case runs, so that a refusal which set it aside and
    // returned early would be caught.
    TProjectVariant* variant = design.AddVariant(QStringLiteral("Low Cost"));
    design.SetCurrentVariant(variant);

    // CompareDesigns takes the two documents, then the two projects, then the mode and the report.
    // A side may be given by either, so a lone document leaves the other side open and is refused,
    // as is a project against itself. A sheet against its own project is refused both ways round.
    const struct {
        const char* Message;
        std::function<bool()> Run;
    } cases[] = {
        {"Project must be compiled first", [&] { return TProjectCommands(empty).RunViewChannels(); }},
        {"Project must be compiled first", [&] { return TProjectCommands(empty).RunSheetNumbering(); }},
        {"Project must be compiled first",
         [&] { return TProjectCommands(empty).RunVariantManagement(nullptr, {}); }},
        {"Cannot Locate Document [Gone.SchDoc]",
         [&] { return CompareDesigns(gone, top, nullptr, nullptr, 1, {}); }},
        {"Cannot Compare", [&] { return CompareDesigns(top, nullptr, nullptr, nullptr, 2, {}); }},
        {"Cannot Compare", [&] { return CompareDesigns(nullptr, nullptr, &design, &design, 2, {}); }},
        {"Cannot compare a project to the free documents list",
         [&] { return CompareDesigns(nullptr, nullptr, &design, &Workspace.Free, 2, {}); }},
        {"No top level document to compare with",
         [&] { return CompareDesigns(nullptr, nullptr, &design, &empty, 2, {}); }},
        {"Cannot compare a document against itself",
         [&] { return CompareDesigns(top, top, &design, nullptr, 1, {}); }},
        {"Cannot compare a source document against its owner project",
         [&] { return CompareDesigns(top, nullptr, nullptr, &design, 2, {}); }},
        {"Cannot compare a source document against its owner project",
         [&] { return CompareDesigns(nullptr, top, &design, nullptr, 3, {}); }},
        {"No PCB Document Found", [&] { return TProjectCommands(design).RunComponentLinking(nullptr); }},
        {"This process can only be run on a PCB Document",
         [&] { return TProjectCommands(design).RunComponentLinking(top); }},
        {"Update From PCB Libraries compares the footprints of a board, and the project Design.PrjPcb holds "
         "no "
         "PCB document: add its board to the project",
         [&] { return TProjectCommands(design).RunPcbLibrarySynch(nullptr, false); }},
        {"Update From PCB Libraries compares the footprints of a board, and the project Design.PrjPcb holds "
         "no "
         "PCB document: add its board to the project",
         [&] { return TProjectCommands(design).RunPcbLibrarySynch(top, true); }},
        {"Annotate Preprocessing failed.",
         [&] {
             // The answer is switched back before returning, with the result kept aside, because
             // the same engines serve every case.
             Engines.PreprocessingAnswer = false;
             const bool result = TProjectCommands(design).RunAnnotate(top, 14);
             Engines.PreprocessingAnswer = true;
             return result;
         }},
    };
    for (const auto& c : cases) {
        Answers.Asked.clear();
        EXPECT_FALSE(c.Run()) << c.Message;
        // The list must match exactly, so a refusal shows one error box and no second one from a
        // later step.
        EXPECT_EQ(ErrorBoxes(), QStringList{QString::fromLatin1(c.Message)});
        EXPECT_EQ(design.CurrentVariant(), variant) << c.Message;
    }
    // The calls are not cleared between the cases, so this covers all of them at once.
    EXPECT_EQ(Engines.Calls.filter("RunComparator"), QStringList()) << "no comparator ran";
    (void)second;
}

// Run from the project's menu, or on a sheet, Update From PCB Libraries takes the project's board.
TEST_F(ProjectCommands, UpdateFromPcbLibrariesTakesTheProjectsBoard) {
    TProject& project = ProjectWith(QStringLiteral("WithBoard"), {QStringLiteral("Board.txt")});
    TSourceDocument* board = Document(project, QStringLiteral("Board.txt"));
    // A plain text file is given the object kind of a PCB document, so the project treats it as
    // its board and no PCB editor is needed.
    board->ObjectId = eIdDocumentPCB;
    // The command finds the board through this lookup; if it failed, the checks below would only
    // show the refusal for a project without a board.
    ASSERT_EQ(project.GetPrimaryImplementationDocument(), board);
    EXPECT_TRUE(TProjectCommands(project).RunPcbLibrarySynch(nullptr, true));
    EXPECT_EQ(Engines.Calls.filter("RunPcbLibraryUpdate").size(), 1)
        << Engines.Calls.join(u'\n').toStdString();
    // No document was passed in, so the name in the call can only have come from the project.
    EXPECT_TRUE(Engines.Calls.filter("RunPcbLibraryUpdate")[0].contains("Board.txt False"))
        << Engines.Calls.join(u'\n').toStdString();
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().join(u'\n').toStdString();
}

TEST_F(ProjectCommands, LinkingNeedsACompiledDesign) {
    // The project has a board but no sheets, which gets past the checks for a missing or wrong
    // document and fails on the absent design.
    TProject& empty = ProjectWith(QStringLiteral("Empty"), {QStringLiteral("Board.txt")});
    TSourceDocument* board = Document(empty, QStringLiteral("Board.txt"));
    board->ObjectId = eIdDocumentPCB;
    EXPECT_FALSE(TProjectCommands(empty).RunComponentLinking(board));
    EXPECT_EQ(ErrorBoxes(), QStringList{"No top level document to link with"});
    EXPECT_EQ(Engines.Calls.filter("RunComparator"), QStringList());

    Answers.Asked.clear();
    TProject& design = Design();
    TSourceDocument* pcb = design.AddSourceDocument(File(QStringLiteral("design/Board.txt")));
    pcb->ObjectId = eIdDocumentPCB;
    // Adding the board comes before this point, so the sequence below holds only what the linking
    // itself did.
    Engines.Calls.clear();
    EXPECT_TRUE(TProjectCommands(design).RunComponentLinking(pcb));
    // The top sheet is the first side and the board the second, with the same project on both.
    // Linking allows this pairing within one project, and the old differences are cleared before
    // the new sides are set.
    EXPECT_EQ(
        Engines.Calls.mid(1).join(" / "),
        "Clear / SetDesigns Top.SchDoc Board.txt Design.PrjPcb Design.PrjPcb / RunComparator 1 no report");
    EXPECT_EQ(ErrorBoxes(), QStringList());
}

TEST_F(ProjectCommands, ADoubleClickedTreeNodeOpensItsObjectUnlessACompileRuns) {
    TProject& design = Design();
    // The flattened document comes from the compile, and the tree node below needs one of its
    // components.
    ASSERT_TRUE(design.CompileAndReport());
    ASSERT_NE(design.FlattenedDocument(), nullptr);
    TXPTreeList tree;
    auto* part = static_cast<TConnective*>(design.FlattenedDocument()->Components.GetItem(0));
    tree.SetFocusedNode(AddTreeObjectNode(&tree, nullptr, QStringLiteral("part"), part, 0));
    // Counted after the compile and compared as a difference, so navigation from the setup does
    // not matter.
    const size_t before = Env.Client->Navigations.size();
    // An open update puts the project in the state of a running compile. It has to be closed again
    // before the same node is tried a second time, where it opens.
    design.BeginUpdate();
    EXPECT_FALSE(TProjectCommands(design).OpenTreeNodeObject(tree));
    design.EndUpdate();
    EXPECT_EQ(Env.Client->Navigations.size(), before);
    EXPECT_TRUE(TProjectCommands(design).OpenTreeNodeObject(tree));
    EXPECT_EQ(Env.Client->Navigations.size(), before + 1);
    // A node that carries no object is refused even though no compile runs.
    tree.SetFocusedNode(AddTreeTopNode(&tree, 0, QStringLiteral("no object")));
    EXPECT_FALSE(TProjectCommands(design).OpenTreeNodeObject(tree));
}

// ---- the comparison

TEST_F(ProjectCommands, APcbDocumentAgainstASchematicProjectBecomesSideBAndTheModeTurns) {
    TProject& design = Design();
    TProject& board = ProjectWith(QStringLiteral("Board"), {QStringLiteral("Board.txt")});
    TSourceDocument* pcb = Document(board, QStringLiteral("Board.txt"));
    pcb->ObjectId = eIdDocumentPCB;
    // All three differences can be resolved, which is the one combination here that needs no
    // question.
    Engines.Differences = 3;
    Engines.Resolvable = 3;
    // The board is passed as the first side and the schematic project as the second, yet
    // SetDesigns gets Top.SchDoc first. Because the sides were exchanged, mode 2 gives ECO
    // direction 2, where the two schematic projects compared in the same mode further down give
    // direction 1.
    EXPECT_TRUE(CompareDesigns(pcb, nullptr, nullptr, &design, 2, {}));
    EXPECT_EQ(
        Engines.Calls.join(" / "),
        "DifferenceManager Board.PrjPcb / Clear / SetDesigns Top.SchDoc Board.txt Design.PrjPcb Board.PrjPcb"
        " / RunComparator 0 no report / SetEcoDirection 2 / MakeEco");
    EXPECT_EQ(Answers.Asked.size(), 0u) << "an ECO resolving every difference is made without asking";
}

TEST_F(ProjectCommands, IdenticalDocumentsSayNoDifferencesUnlessAReportWasAsked) {
    TProject& first = ProjectWith(QStringLiteral("First"), {QStringLiteral("A.SchDoc")});
    TProject& second = ProjectWith(QStringLiteral("Second"), {QStringLiteral("B.SchDoc")});
    TSourceDocument* a = Document(first, QStringLiteral("A.SchDoc"));
    TSourceDocument* b = Document(second, QStringLiteral("B.SchDoc"));
    // False here means that nothing was left to act on, not that the comparison failed.
    EXPECT_FALSE(CompareDesigns(a, b, nullptr, nullptr, 1, {}));
    // Documents were passed, but the message names the projects that own them.
    EXPECT_EQ(Boxes(),
              QStringList{"Comparator Results (No Differences):Comparing First.PrjPcb And Second.PrjPcb\n\n"
                          "No Differences Detected"});
    EXPECT_TRUE(Engines.Calls.contains(QStringLiteral("RunComparator 2 no report")))
        << "the physical schematic comparator";
    EXPECT_TRUE(Engines.Calls.contains(QStringLiteral("ClearDifferencesTree")));

    Answers.Asked.clear();
    Engines.Calls.clear();
    // The file does not exist beforehand, so its absence afterwards proves that no empty report
    // was created.
    const QString report = Folder + QStringLiteral("/Report.txt");
    EXPECT_FALSE(CompareDesigns(a, b, nullptr, nullptr, 0, report));
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_FALSE(QFile::exists(report)) << "nothing is written";
    // Mode 0 runs comparator 0 on the same two sheets for which mode 1 ran comparator 2.
    EXPECT_TRUE(Engines.Calls.contains(QStringLiteral("RunComparator 0 report")));
}

TEST_F(ProjectCommands, DifferencesAreAppendedToTheReport) {
    TProject& first = ProjectWith(QStringLiteral("First"), {QStringLiteral("A.SchDoc")});
    TProject& second = ProjectWith(QStringLiteral("Second"), {QStringLiteral("B.SchDoc")});
    // The existing text has no line end, so the report must supply one first; otherwise "Extra
    // Component R5" would run on from "Earlier line".
    const QString report = File(QStringLiteral("Report.txt"), "Earlier line");
    Engines.Differences = 2;
    Engines.DifferenceLines = QStringList{"Extra Component R5", "Changed Net Name SIG"};
    // False although two differences were found: with a report they go to the file, and no window
    // or question follows.
    EXPECT_FALSE(CompareDesigns(Document(first, "A.SchDoc"), Document(second, "B.SchDoc"), nullptr, nullptr,
                                0, report));
    EXPECT_EQ(testing_support::ReadFile(report),
              "Earlier line\r\nExtra Component R5\r\nChanged Net Name SIG\r\n");
    EXPECT_EQ(Boxes(), QStringList());
    // Without a report the differences show, in mode 1 as the comparison.
    EXPECT_TRUE(
        CompareDesigns(Document(first, "A.SchDoc"), Document(second, "B.SchDoc"), nullptr, nullptr, 1, {}));
    // Mode 1 ends in the comparison view, while mode 0 without a report ends in the list of
    // differences, as the test of chosen sides shows.
    EXPECT_EQ(Engines.Calls.last(), "ShowComparison");
}

TEST_F(ProjectCommands, AnEcoThatResolvesSomeDifferencesIsOffered) {
    TProject& first = ProjectWith(QStringLiteral("First"), {QStringLiteral("A.SchDoc")});
    TProject& second = ProjectWith(QStringLiteral("Second"), {QStringLiteral("B.SchDoc")});
    TProjectVariant* variant = first.AddVariant(QStringLiteral("Low Cost"));
    first.SetCurrentVariant(variant);
    // With 2 of 5 resolvable the question has three ways out: Yes makes the ECO, No shows the
    // differences and Cancel stops. With none resolvable it only asks whether to view them, so Yes
    // shows the differences and No stops. Where it stops, the direction set before the question
    // stays the last call and the result is false.
    const struct {
        int32_t Resolvable;
        int32_t Answer;
        const char* Last; // the call the answer led to
        bool Result;
    } cases[] = {
        {2, mrYes, "MakeEco", true},
        {2, mrNo, "ShowDifferences", true},
        {2, mrCancel, "SetEcoDirection 1", false},
        {0, mrYes, "ShowDifferences", true},
        {0, mrNo, "SetEcoDirection 1", false},
    };
    for (const auto& c : cases) {
        // Lives for one turn of the loop, so each case has its own answer and its own record of
        // what was asked.
        testing_support::DialogAnswers answers(c.Answer);
        Engines.Calls.clear();
        Engines.Differences = 5;
        Engines.Resolvable = c.Resolvable;
        EXPECT_EQ(CompareDesigns(nullptr, nullptr, &first, &second, 2, {}), c.Result)
            << c.Resolvable << c.Answer;
        EXPECT_EQ(Engines.Calls.last(), c.Last);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Caption, "Comparator Results (5 Differences)");
        // The start and the end of the message are checked separately, which leaves whatever
        // stands between them open.
        const QString heading =
            QStringLiteral("Comparing Documents\n     First.PrjPcb\n     Second.PrjPcb\n\n");
        EXPECT_EQ(answers.Asked[0].Msg.left(heading.size()), heading) << answers.Asked[0].Msg.toStdString();
        EXPECT_TRUE(answers.Asked[0].Msg.endsWith(
            c.Resolvable ? "2 of the 5 differences detected can be resolved by an "
                           "automatically generated ECO.\n\nContinue and create ECO?"
                         : "None of the 5 differences detected can be resolved by "
                           "automatically generated ECOs\n\nView Differences?"))
            << answers.Asked[0].Msg.toStdString();
        // The comparison sees the project without a variant, and the chosen one has to be back
        // after every answer, Cancel included.
        EXPECT_EQ(first.CurrentVariant(), variant);
        EXPECT_EQ(Engines.VariantsWhileComparing["First.PrjPcb"], "none");
    }
}

TEST_F(ProjectCommands, WithoutSidesTheUserChoosesThem) {
    TProject& first = ProjectWith(QStringLiteral("First"), {QStringLiteral("A.SchDoc")});
    TProject& second = ProjectWith(QStringLiteral("Second"), {QStringLiteral("B.SchDoc")});
    // One document alone in mode 0 leads to the chooser, whereas in mode 2 the same arguments are
    // refused with "Cannot Compare". The engines answer no to the chooser until told otherwise.
    EXPECT_FALSE(CompareDesigns(Document(first, "A.SchDoc"), nullptr, nullptr, nullptr, 0, {}));
    EXPECT_EQ(Engines.Calls, QStringList{"ChooseDocumentsToCompare"}) << "cancel ends it";
    Engines.Calls.clear();
    Engines.ChooseAnswer = true;
    // The order is that of CompareDesigns: both documents, then both projects, which stay null
    // because the documents are enough to name the sides.
    Engines.ChosenSides = {Document(first, "A.SchDoc"), Document(second, "B.SchDoc"), nullptr, nullptr};
    Engines.Differences = 1;
    EXPECT_TRUE(CompareDesigns(nullptr, nullptr, nullptr, nullptr, 0, {}));
    EXPECT_EQ(Engines.Calls.last(), "ShowDifferences");
}

} // namespace project_commands_test

namespace project_commands_test {

// The popup menu itself: one entry per item, the chosen entry's index, -1 when dismissed.
TEST(ChooseFromPopupMenu, TheChosenEntrysIndexOrNoneWhenDismissed) {
    const QStringList items{"Port SIG on Sub.SchDoc", "Port SIG on Chan.SchDoc", "Port SIG on Top.SchDoc"};
    // Returns at once, which matters because nothing is set up yet to close a menu.
    EXPECT_EQ(ChooseFromPopupMenu({}, QPoint(10, 10)), -1) << "no menu without items";
    // The value is both the user's action and the expected result: 1 picks the second entry and -1
    // stands for Escape.
    for (int32_t choice : {1, -1}) {
        QStringList shown;
        // Set up before the call, because ChooseFromPopupMenu does not return until the menu
        // closes. The first function recognises the popup and the second acts as the user on it.
        const testing_support::TWhenWindowShows user(
            [](QWidget& Window) { return &Window == QApplication::activePopupWidget(); },
            [&](QWidget& Window) {
                auto* menu = qobject_cast<QMenu*>(&Window);
                ASSERT_NE(menu, nullptr);
                // The texts are copied while the menu is open and compared after the call, for the
                // dismissed menu as well as the used one.
                for (QAction* action : menu->actions())
                    shown << action->text();
                if (choice < 0) {
                    QTest::keyClick(menu, Qt::Key_Escape);
                    return;
                }
                // Taken before Return is pressed, since that key closes the menu.
                SaveScreenshot(*menu, QStringLiteral("ChooseFromPopupMenu"));
                // The entry is made active first, because Return triggers whichever entry is
                // active.
                menu->setActiveAction(menu->actions().at(choice));
                QTest::keyClick(menu, Qt::Key_Return);
            });
        EXPECT_EQ(ChooseFromPopupMenu(items, QPoint(40, 40)), choice);
        // Guards the other checks: had no menu appeared, a result of -1 could pass for a
        // dismissal.
        EXPECT_EQ(user.Shown, 1);
        EXPECT_EQ(shown, items);
    }
}

} // namespace project_commands_test
