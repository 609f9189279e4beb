// The dialog "Select Item To Run" over the fake workspace, script-text runs and the
// scripting utilities.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "quillrun/Form_RunScriptParameters.h"
#include "quillrun/QuillrunSettings.h"
#include "quillrun/ScriptingUtilities.h"
#include "rtl/script/DCScripter.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace quillrun;
using namespace testing_support;

namespace {

// Run and Build take no parameters while Helper takes one. The dialog's trees expect only Build
// and Run, sorted by name, so Helper shows that a procedure with parameters is not offered. The
// Queries test reads the same text and expects all three names, so a routine added here changes
// both.
const QByteArray cUnitText = "procedure Run;\nbegin end;\nprocedure Helper(X: Integer);\nbegin end;\n"
                             "procedure Build;\nbegin end;\nbegin end.";

// Each test gets a fresh fixture and SetUp writes the files anew, so a test may delete a script or
// store a start procedure without touching the next one. Project A has one module with a form
// beside it and one without; Loose.pas belongs to no project.
class RunDialog : public ::testing::Test {
protected:
    // Notes.txt is named as a document of A but never written to disk. No expected tree shows it,
    // since only scripts are listed.
    void SetUp() override {
        rt_workspace_testing::SetWorkspaceOverride(Workspace);
        CreateQuillrunSettings();
        WriteFile(Dir + u"/A/Main.pas"_qs, cUnitText);
        WriteFile(Dir + u"/A/Main.dfm"_qs, "object Form1: TForm1 end");
        WriteFile(Dir + u"/A/Tools.pas"_qs, "procedure Tidy;\nbegin end;\nbegin end.");
        WriteFile(Dir + u"/B/Other.pas"_qs, "procedure Go;\nbegin end;\nbegin end.");
        WriteFile(Dir + u"/Loose.pas"_qs, "procedure Alone;\nbegin end;\nbegin end.");
        Workspace->AddProject(Dir + u"/A/A.PrjScr"_qs,
                              {Dir + u"/A/Main.pas"_qs, Dir + u"/A/Tools.pas"_qs, Dir + u"/A/Notes.txt"_qs});
        // The last argument keeps B out of the lists the dialog makes by itself. Its procedure Go
        // turns up only when the project is named to Prepare or chosen through Browse, which is
        // what those two tests rely on.
        Workspace->AddProject(Dir + u"/B/B.PrjScr"_qs, {Dir + u"/B/Other.pas"_qs}, false);
        Workspace->Free().DM_AddSourceDocument(Dir + u"/Loose.pas"_qs);
        // The free documents stand in the same list as the projects, which is how Loose.pas
        // reaches the trees. A project added later by a test comes after them, so Projects.back()
        // is then that project.
        Workspace->Projects.push_back(Workspace->FreeDocuments);
    }
    // The override is taken back here, while the Workspace member still exists; members are
    // destroyed only after TearDown.
    void TearDown() override {
        FreeQuillrunSettings();
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }
    // The tree as indented lines.
    QStringList Tree(const TForm_RunScriptParameters& Form) {
        QStringList lines;
        // A std::function, because the lambda has to call itself by name. Each level adds two
        // spaces, so a procedure under a module under a project reads as "    Run".
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            lines << QString(depth * 2, u' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < Form.tvProcedures->topLevelItemCount(); ++i)
            walk(Form.tvProcedures->topLevelItem(i), 0);
        return lines;
    }
    // Gives the first node at any depth whose whole text matches, or null when there is none. The
    // match is exact, so "Typed" finds the procedure and not the module "Typed.pas"; node texts a
    // test looks up should therefore be unique in its tree.
    QTreeWidgetItem* Find(const TForm_RunScriptParameters& Form, const QString& Text) {
        const auto found = Form.tvProcedures->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    TFakeScriptHost Host;
    InterfacePtr<TFakeWorkspace> Workspace{new TFakeWorkspace};
    QString Dir = MakeTempDir();
};

} // namespace

TEST_F(RunDialog, ModesOfferFormsProceduresOrBoth) {
    // Mode 1 lists modules with a form and no procedures, so Tools.pas drops out, and so do the
    // free documents, whose one script has no form. Modes 2 and 3 give the same tree for these
    // files.
    const struct {
        uint8_t Mode;
        QStringList Tree;
    } cases[] = {
        {1, {"A.PrjScr", "  Main.pas"}},
        {2,
         {"A.PrjScr", "  Main.pas", "    Build", "    Run", "  Tools.pas", "    Tidy", "Free Documents",
          "  Loose.pas", "    Alone"}},
        {3,
         {"A.PrjScr", "  Main.pas", "    Build", "    Run", "  Tools.pas", "    Tidy", "Free Documents",
          "  Loose.pas", "    Alone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        TForm_RunScriptParameters form;
        // The procedure is asked for as "run" and the node selected below is "Run", so the name is
        // matched whatever its letter case.
        form.Prepare({}, Dir + u"/A/Main.pas"_qs, u"run"_qs, c.Mode);
        EXPECT_EQ(Tree(form), c.Tree);
        // The form has not been shown yet, so isVisible would be false for every child.
        // isVisibleTo tells whether the button would appear once the form does.
        EXPECT_TRUE(form.btnBrowse->isVisibleTo(&form));
        EXPECT_EQ(form.Label_Text->text(), u"Select script to run"_qs);
        // Preselected: the procedure when procedures are offered, else the module.
        ASSERT_TRUE(form.tvProcedures->currentItem());
        EXPECT_EQ(form.tvProcedures->currentItem()->text(0), c.Mode == 1 ? u"Main.pas"_qs : u"Run"_qs);
        EXPECT_TRUE(form.btnOk->isEnabled());
        // A project without a stored start procedure, and in mode 1 a module without a form.
        form.tvProcedures->setCurrentItem(Find(form, u"A.PrjScr"_qs));
        EXPECT_FALSE(form.btnOk->isEnabled());
        // Tools.pas is not in the tree of mode 1, where Find gives null and the check is skipped.
        // In modes 2 and 3 the module is listed for the sake of its procedure Tidy, but choosing
        // the module itself does not enable OK.
        if (QTreeWidgetItem* tools = Find(form, u"Tools.pas"_qs)) {
            form.tvProcedures->setCurrentItem(tools);
            EXPECT_FALSE(form.btnOk->isEnabled());
        }
        if (c.Mode == 3) {
            form.show();
            // The checks above left Tools.pas selected with OK disabled; Run is selected again so
            // that the picture shows a dialog ready to run.
            form.tvProcedures->setCurrentItem(Find(form, u"Run"_qs));
            SaveScreenshot(form, u"quillrun-select-item-to-run-dialog"_qs);
        }
    }
}

// Projects, modules, modules with a form beside them and procedures each show their picture.
TEST_F(RunDialog, NodesShowThePictureOfTheirKind) {
    TForm_RunScriptParameters form;
    form.Prepare({}, {}, {}, 3);
    const struct {
        const char* Node;
        int Image;
    } cases[] = {
        {"A.PrjScr", TForm_RunScriptParameters::niProject},
        {"Main.pas", TForm_RunScriptParameters::niFormModule},
        {"Tools.pas", TForm_RunScriptParameters::niModule},
        {"Run", TForm_RunScriptParameters::niProcedure},
    };
    // One picture for each of the four node kinds. It is an ASSERT because the loop below takes
    // pictures from the list by index.
    ASSERT_EQ(form.ImageList1->Count(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Node);
        const QTreeWidgetItem* node = Find(form, QString::fromLatin1(c.Node));
        ASSERT_TRUE(node);
        EXPECT_EQ(TForm_RunScriptParameters::ImageIndexOf(node), c.Image);
        // Qt treats images of different pixel formats as unequal, and a picture that went through
        // an icon's pixmap may come back in another format. Both sides are converted first, so
        // only the pixels count.
        EXPECT_EQ(node->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  form.ImageList1->Image(c.Image).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(RunDialog, ChoicesComeBackAsNames) {
    // Without this entry the project node could not be chosen and its row below would fail at the
    // check of OK. The value holds the module relative to the project, then ">", then the
    // procedure: "Main.pas>Build" comes back as Dir/A/Main.pas and Build.
    Workspace->Projects.front()->DM_OptionsStorage()->AddExternalParameter(
        u"Quillrun"_qs, u"StartProcName"_qs, u"Main.pas>Build"_qs);
    // An empty Proc means the module itself was chosen, here for its form. An empty Project means
    // the script belongs to the free documents, as Alone in Loose.pas does.
    const struct {
        const char* Node;
        QString Project, Module, Proc;
    } cases[] = {
        {"A.PrjScr", Dir + "/A/A.PrjScr", Dir + "/A/Main.pas", "Build"},
        {"Main.pas", Dir + "/A/A.PrjScr", Dir + "/A/Main.pas", ""},
        {"Tidy", Dir + "/A/A.PrjScr", Dir + "/A/Tools.pas", "Tidy"},
        {"Alone", "", Dir + "/Loose.pas", "Alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Node);
        // SelectItemToRun makes its own form and shows it modally, so the test can reach it only
        // from this hook, which plays the user and returns the modal result. The cast holds
        // because no other form is shown during the call.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& f) {
            auto& form = static_cast<TForm_RunScriptParameters&>(f);
            form.tvProcedures->setCurrentItem(Find(form, QString::fromLatin1(c.Node)));
            EXPECT_TRUE(form.btnOk->isEnabled());
            form.tvProceduresDblClick();
            return int32_t(form.result());
        });
        QString project, module, proc;
        EXPECT_TRUE(SelectItemToRun(project, module, proc, 3));
        // The hook refers to the loop's case by reference, so it must be gone before the iteration
        // ends.
        SetModalFormHook(previous);
        EXPECT_EQ(project, c.Project);
        EXPECT_EQ(module, c.Module);
        EXPECT_EQ(proc, c.Proc);
    }
}

// A project's stored start procedure (what a run from the dialog stores) is offered first:
// its project heads the list, the procedure marked and, when nothing else is asked for,
// selected with OK ready.
TEST_F(RunDialog, StoredStartProceduresAreOfferedFirst) {
    WriteFile(Dir + u"/C/Zed.pas"_qs,
              "procedure Later;\nbegin end;\nprocedure Soon;\nbegin end;\nbegin end.");
    Workspace->AddProject(Dir + u"/C/C.PrjScr"_qs, {Dir + u"/C/Zed.pas"_qs});
    // back() is project C only because it was added on the line before; the free documents were
    // last until then.
    Workspace->Projects.back()->DM_OptionsStorage()->AddExternalParameter(u"Quillrun"_qs, u"StartProcName"_qs,
                                                                          u"Zed.pas>Later"_qs);
    const auto topLevel = [](const TForm_RunScriptParameters& Form) {
        QStringList names;
        for (int i = 0; i < Form.tvProcedures->topLevelItemCount(); ++i)
            names << Form.tvProcedures->topLevelItem(i)->text(0);
        return names;
    };
    {
        TForm_RunScriptParameters form;
        form.Prepare({}, {}, {}, 3);
        // C was added after A and after the free documents, so only its stored start procedure can
        // have put it at the head. The free documents still close the list.
        EXPECT_EQ(topLevel(form), (QStringList{"C.PrjScr", "A.PrjScr", "Free Documents"}));
        ASSERT_TRUE(form.tvProcedures->currentItem());
        EXPECT_EQ(form.tvProcedures->currentItem()->text(0), u"Later"_qs);
        EXPECT_TRUE(form.tvProcedures->currentItem()->font(0).bold());
        EXPECT_FALSE(Find(form, u"Soon"_qs)->font(0).bold());
        EXPECT_TRUE(form.btnOk->isEnabled());
        // Only C has a stored start procedure, so there is one start node. Its project is
        // expanded, which lets the selected procedure be seen.
        ASSERT_EQ(form.StartNodes().size(), 1u);
        EXPECT_TRUE(Find(form, u"C.PrjScr"_qs)->isExpanded());
    }
    {
        // Names asked for keep their selection.
        TForm_RunScriptParameters form;
        // Being asked for Build in Main.pas decides the selection only; C still heads the list.
        form.Prepare({}, Dir + u"/A/Main.pas"_qs, u"Build"_qs, 3);
        EXPECT_EQ(topLevel(form).first(), u"C.PrjScr"_qs);
        EXPECT_EQ(form.tvProcedures->currentItem()->text(0), u"Build"_qs);
    }
    {
        // A stored procedure the module no longer has is nothing to offer.
        Workspace->Projects.back()->DM_OptionsStorage()->AddExternalParameter(
            u"Quillrun"_qs, u"StartProcName"_qs, u"Zed.pas>Gone"_qs);
        TForm_RunScriptParameters form;
        form.Prepare({}, {}, {}, 3);
        // Zed.pas has Later and Soon but no Gone, so C loses its place at the head and follows A.
        EXPECT_EQ(topLevel(form), (QStringList{"A.PrjScr", "C.PrjScr", "Free Documents"}));
        EXPECT_TRUE(form.StartNodes().empty());
    }
}

// A named project is listed alone, loaded hidden when it was not open, without Browse.
TEST_F(RunDialog, NamedProjectListedAlone) {
    TForm_RunScriptParameters form;
    // The path is given in another letter case than the project has. The tree shows the project's
    // own name, while the workspace is asked to load the path exactly as it was given.
    form.Prepare(Dir + u"/B/b.prjscr"_qs, {}, {}, 2);
    EXPECT_EQ(Tree(form), (QStringList{u"B.PrjScr"_qs, u"  Other.pas"_qs, u"    Go"_qs}));
    EXPECT_EQ(Workspace->LoadedHidden, QStringList{Dir + u"/B/b.prjscr"_qs});
    EXPECT_FALSE(form.btnBrowse->isVisibleTo(&form));
    EXPECT_EQ(form.Label_Text->text(), u"Select procedure to run"_qs);
    // The project node of a given project never runs.
    form.tvProcedures->setCurrentItem(Find(form, u"B.PrjScr"_qs));
    EXPECT_FALSE(form.btnOk->isEnabled());
    // A double click obeys the same rule as OK: on a node that cannot run it leaves the dialog
    // open, with the result still 0.
    form.tvProceduresDblClick();
    EXPECT_EQ(form.result(), 0);
}

TEST_F(RunDialog, BrowseAddsChosenProjects) {
    TForm_RunScriptParameters form;
    form.Prepare({}, {}, {}, 2);
    // The answer has to be in place before the click, since click() runs the button's handler
    // before it returns.
    Workspace->OpenDialogAnswer = QStringList{Dir + u"/B/B.PrjScr"_qs};
    form.btnBrowse->click();
    EXPECT_EQ(Workspace->OpenDialogCaptions, QStringList{u"Select project to open"_qs});
    EXPECT_TRUE(Find(form, u"Go"_qs));
}

// A script chosen by itself is offered under the free documents, its procedures with it, and
// runs alone; a name that is no file, or a script without a procedure, is refused with why.
TEST_F(RunDialog, BrowseTakesAScriptByItself) {
    WriteFile(Dir + u"/Typed.pas"_qs, "procedure Typed;\nbegin end;\nbegin end.");
    WriteFile(Dir + u"/Empty.pas"_qs, "begin end.");
    DialogAnswers answers(mrOk);
    TForm_RunScriptParameters form;
    form.Prepare({}, {}, {}, 2);
    // One answer with three files covers the three outcomes: a script that is taken, a path with
    // no file behind it and a script with only a main block. The refusals come in the order the
    // files were chosen, and neither keeps Typed.pas from being added.
    Workspace->OpenDialogAnswer =
        QStringList{Dir + u"/Typed.pas"_qs, Dir + u"/Missing.pas"_qs, Dir + u"/Empty.pas"_qs};
    form.btnBrowse->click();
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[0].Msg, Dir + u"/Missing.pas cannot be run: there is no such file."_qs);
    EXPECT_EQ(answers.Asked[1].Msg, Dir + u"/Empty.pas has no procedure to run."_qs);
    QTreeWidgetItem* typed = Find(form, u"Typed"_qs);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->parent()->text(0), u"Typed.pas"_qs);
    EXPECT_TRUE(Find(form, u"Alone"_qs)) << "the free documents' own scripts stay";
    // filter() looks for the text anywhere in a line. The procedure's line is just "Typed", so it
    // is not counted, and 1 means that the module is listed once.
    EXPECT_EQ(Tree(form).filter(u"Typed.pas"_qs).size(), 1);
    form.tvProcedures->setCurrentItem(typed);
    QString project, module, proc;
    form.ReadSelection(project, module, proc);
    EXPECT_EQ(project, QString());
    EXPECT_EQ(module, Dir + u"/Typed.pas"_qs);
    EXPECT_EQ(proc, u"Typed"_qs);
}

// A Tcl script is offered as a whole: its module runs, from its first line to its last.
TEST_F(RunDialog, ATclScriptIsOfferedToRunWhole) {
    WriteFile(Dir + u"/Blink.tcl"_qs, "puts blink\n");
    Workspace->Free().DM_AddSourceDocument(Dir + u"/Blink.tcl"_qs);
    TForm_RunScriptParameters form;
    form.Prepare({}, {}, {}, 2);
    QTreeWidgetItem* module = Find(form, u"Blink.tcl"_qs);
    ASSERT_TRUE(module) << Tree(form).join(u'\n').toStdString();
    // The module node has no procedures below it, so OK can only come from the module itself. The
    // empty procedure name read back below stands for running the whole script.
    EXPECT_EQ(module->childCount(), 0);
    form.tvProcedures->setCurrentItem(module);
    EXPECT_TRUE(form.btnOk->isEnabled());
    QString project, name, proc;
    form.ReadSelection(project, name, proc);
    EXPECT_EQ(name, Dir + u"/Blink.tcl"_qs);
    EXPECT_EQ(proc, QString());
    // A DelphiScript module still needs a procedure or a form to be chosen.
    form.tvProcedures->setCurrentItem(Find(form, u"Tools.pas"_qs));
    EXPECT_FALSE(form.btnOk->isEnabled());
}

TEST_F(RunDialog, UnreadableScriptIsLeftOutAfterItsMessage) {
    // The project still names Tools.pas, so Prepare tries to read it and fails. The single message
    // also shows that Notes.txt, which is not on disk either, is never read.
    QFile::remove(Dir + u"/A/Tools.pas"_qs);
    DialogAnswers answers(mrOk);
    TForm_RunScriptParameters form;
    form.Prepare({}, {}, {}, 2);
    EXPECT_FALSE(Find(form, u"Tools.pas"_qs));
    EXPECT_TRUE(Find(form, u"Main.pas"_qs));
    EXPECT_EQ(answers.Asked.size(), 1u);
}

// The run's arguments come back in the message the procedure raises.
TEST(ScriptTextRuns, RunProcedureWithParametersAndRaiseErrorsWithTheirPlace) {
    const QString script = u"procedure Echo(A, B, C);\nbegin\n  raise(A + '|' + B + '|' + C);\nend;\n"
                           "procedure Fail;\nbegin\n  NoSuchRoutine(1);\nend;\nbegin\nend."_qs;
    DialogAnswers answers(mrOk);
    // Echo joins its arguments with "|", so the message shows which place each value took. In the
    // first case Param2 is missing: B stays empty and the text is "a||c"; ProcName is no parameter
    // and is passed over. The second case gives the parameters in reverse order, and the numbers
    // still decide.
    const struct {
        const char* Proc;
        const char* Params;
        const char* Message;
    } cases[] = {
        {"Echo", "Param1=a|Param3=c|ProcName=Echo", "a||c"},
        {"Echo", "Param3=z|Param2=y|Param1=x", "x|y|z"},
        {"Fail", "", "NoSuchRoutine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        // Each case has to end in an exception, so coming back from the call is itself the
        // failure.
        try {
            RunScriptTextProcedure(script, QString::fromLatin1(c.Proc), QString::fromLatin1(c.Params));
            ADD_FAILURE() << "no error";
        } catch (const EScripterError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Message))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(u" at Line:"_qs)) << e.Message().toStdString();
        }
    }
    // Errors reach the caller as exceptions only; no box was shown on the way.
    EXPECT_TRUE(answers.Asked.empty());
}

TEST(ScriptingUtilities, Queries) {
    const InterfacePtr<IScriptingUtilities> utilities(new TScriptingUtilities);
    EXPECT_EQ(utilities->FormFileOfScript(u"/s/U.vbs"_qs), u"/s/U.dfm"_qs);
    EXPECT_TRUE(utilities->ScriptCanHaveForm(u"/s/U.PAS"_qs));
    EXPECT_FALSE(utilities->ScriptCanHaveForm(u"/s/U.bas"_qs));
    EXPECT_FALSE(utilities->ScriptCanHaveForm(u"/s/U.tcl"_qs));
    const QString file = WriteFile(MakeTempDir() + u"/U.pas"_qs, cUnitText);
    const InterfacePtr<IStrings> procedures = utilities->ProceduresOfScript(file);
    // Helper counts here although it takes a parameter: this list holds every procedure of the
    // script, unlike the dialog's tree.
    ASSERT_EQ(procedures->GetCount(), 3);
    EXPECT_EQ(procedures->GetItem(0), u"Build"_qs);
    // The raw form of the call reports a missing file as a nonzero result instead of throwing.
    EXPECT_NE(utilities->Raw_ProceduresOfScript(u"/none/U.pas"_qs, nullptr), 0);

    const InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
    // Set only now, after the ASSERT above, so that a test which stops early leaves no override
    // behind for later tests.
    rt_workspace_testing::SetWorkspaceOverride(workspace);
    TFakeProject& project =
        workspace->AddProject(u"/p/P.PrjScr"_qs, {u"/p/A.pas"_qs, u"/p/N.txt"_qs, u"/p/T.tcl"_qs});
    // N.txt is no script and is left out, which moves T.tcl from third place to index 1.
    const InterfacePtr<IStrings> files = utilities->ScriptFilesOfProject(InterfacePtr<IProject>(&project));
    EXPECT_EQ(files->GetCount(), 2);
    EXPECT_EQ(files->GetItem(1), u"/p/T.tcl"_qs);
    EXPECT_EQ(utilities->ProjectPathOf(InterfacePtr<IProject>(&project)), u"/p/P.PrjScr"_qs);
    // The free documents are no project on disk, so their path is empty; the dialog likewise gives
    // an empty project name for their scripts.
    EXPECT_TRUE(utilities->ProjectPathOf(workspace->FreeDocuments).isEmpty());
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
