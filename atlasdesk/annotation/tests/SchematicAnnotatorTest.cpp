// Schematic annotation on sheets of the stand-in schematic editor: the processing order,
// start indexes and suffixes, packages of multi-part components completed or opened anew,
// matching parameters, duplicates reset, back annotation from a WAS-IS file, and the
// change order the quiet commands hand to the editor, one bracket per sheet.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/annotation/Form_AnnotationProperties.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/annotation/tests/AnnotationSheets.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/EcoEditors.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

namespace schematic_annotation_test {

using namespace atlasdesk;
using namespace atlasdesk::schematic_annotation;

namespace {

using annotation_testing::Component;
using annotation_testing::SheetOf;
using testing_support::TModalHook;

// A component of the sheet: its designator and where that is; Extra adds JSON members.
// A part of a four-part quad amplifier.
QString Quad(const QString& Id, const QString& Designator, int X, int Part, bool Locked,
             const QString& Comment = "LM324") {
    // QString::arg replaces the lowest numbered placeholder that is left, so the calls must follow
    // the numbering. For X = 40 the part sits at 40 with bounds from 35 to 45. Id is used as the
    // unique id too, which is the key Proposals prints.
    return QStringLiteral(
               R"({"kind": "component", "id": "%1", "uniqueId": "%1", "designator": "%2", "at": [%3, 0],
        "bounds": [%4, -5, %5, 5], "designItemId": "QUAD", "comment": "%6", "parts": 4, "currentPart": %7,
        "partIdLocked": %8})")
        .arg(Id, Designator)
        .arg(X)
        .arg(X - 5)
        .arg(X + 5)
        .arg(Comment)
        .arg(Part)
        .arg(Locked ? "true" : "false");
}

// Design loads a project and prepares its annotation state, the runs change the proposals on the
// parts, and Proposals prints them for comparison. Sheets_ holds plain pointers to documents of
// the current Project, so it is filled again whenever Design replaces that project.
class SchematicAnnotation : public project_testing::ProjectTest {
protected:
    SchematicAnnotation() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        // A real messages manager is installed, so a test can read back the error lines that a run
        // reports.
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    }
    ~SchematicAnnotation() override {
        // This body runs before the members are destroyed, so the violations are cleared while the
        // project still exists.
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // A board project of the sheets (flat: each a sheet of its own), read and compiled.
    TProject& Design(const std::vector<std::pair<QString, QStringList>>& Sheets) {
        // Documents are numbered from 1 in the order given, which makes that order the project
        // order of the sheets.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=1\r\n");
        int n = 0;
        for (const auto& [name, objects] : Sheets) {
            File(name, SheetOf(objects).toUtf8());
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        // The editor reads the files again.
        Env.Sch->Sheets.clear();
        Workspace.Focused = nullptr;
        // Tests call Design repeatedly in a loop. The old project is cleared of violations and
        // released before the new one is loaded, as both use the same project file name.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Project = Load(File(QStringLiteral("P.PrjPcb"), text.toUtf8()));
        // The sheets are prepared first, then listed, and the list gets its initial annotation
        // state. A test may start any run straight after this, such as a reset without an earlier
        // annotation.
        EXPECT_TRUE(PrepareSheetsForAnnotation(*Project, nullptr));
        Sheets_ = BuildAnnotationSheetList(*Project, nullptr);
        InitAnnotationState(Sheets_);
        return *Project;
    }
    TSourceDocument& SheetNamed(const QString& Name) {
        for (TSourceDocument* sheet : Sheets_)
            if (sheet->FileName() == Name) return *sheet;
        // Throwing lets the method return a reference, so callers need no null check, and a wrong
        // sheet name ends the test with a clear message.
        throw Exception(Name + QStringLiteral(" is not annotated"));
    }
    // "id=designator" (":part" for multi-part components), per sheet in annotation order,
    // parts by id.
    QString Proposals() {
        // Parts are sorted within their sheet so that the text does not depend on the order in
        // which the compile lists them. The sheets themselves are not sorted, because their order
        // is part of what is tested. For example, "a=U5:1 b=U5:3" is one sheet with two parts of
        // U5.
        QStringList all;
        for (TSourceDocument* sheet : Sheets_) {
            QStringList parts;
            for (int32_t i = 0; i < sheet->Parts.GetCount(); ++i) {
                auto* part = static_cast<TPart*>(sheet->Parts.GetItem(i));
                parts << part->UniqueIdName + u'=' + part->NewDesignator +
                             (part->MaxPartCount > 1 ? u':' + QString::number(part->NewPartId) : QString());
            }
            parts.sort();
            all << parts.join(u' ');
        }
        return all.join(QStringLiteral(" | "));
    }
    void Annotate() { RunAnnotate(Sheets_, *Project); }

    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
    std::vector<TSourceDocument*> Sheets_;
};

TEST_F(SchematicAnnotation, AcrossThenDownTakesRowsFromTheTopLeftToRight) {
    // Higher Y values come first. Part d at 510 forms a row above a and b at 500 and gets R1
    // although it is furthest to the right. Then a at X 10 and b at X 300 follow, and c at 200
    // comes last.
    Design({{"A.SchDoc",
             {Component("a", "R?", 10, 500), Component("b", "R?", 300, 500), Component("c", "R?", 100, 200),
              Component("d", "R?", 900, 510)}}});
    // The expected numbers hold only for this order, which a freshly loaded project has, so it is
    // checked before the run.
    ASSERT_EQ(Project->AnnotateOptions().SortOrder, 3);
    Annotate();
    EXPECT_EQ(Proposals().toStdString(), "a=R2 b=R3 c=R4 d=R1");
    // After a single run the previous state and the original state are the same, so both counts
    // are 4. They differ once a second run follows.
    EXPECT_EQ(CountChangesFromPreviousState(Sheets_), 4);
    EXPECT_EQ(CountChangesFromOriginalState(Sheets_), 4);
}

TEST_F(SchematicAnnotation, AStartIndexAndSuffixNameTheSheetsNewPartsAndOtherSheetsSkipUsedNumbers) {
    Design({{"A.SchDoc", {Component("a", "R?", 0, 0)}},
            {"B.SchDoc",
             {Component("b", "R1", 0, 0), Component("c", "R2", 50, 0), Component("d", "R?", 90, 0)}}});
    // Options are set after Design because it loads a new project. Sheet A starts at 100 with its
    // suffix, giving R100_A, while sheet B counts from 1, skips its own R1 and R2 and gives d the
    // number R3.
    TDocumentAnnotationOptions& a = SheetNamed("A.SchDoc").AnnotationOptions();
    a.IndexControlEnabled = true;
    a.StartValue = 100;
    a.Suffix = QStringLiteral("_A");
    Annotate();
    EXPECT_EQ(Proposals().toStdString(), "a=R100_A | b=R1 c=R2 d=R3");
}

TEST_F(SchematicAnnotation, PackagesOfAFourPartComponent) {
    struct TCase {
        const char* Name;
        bool LockedNumbers;
        // The value goes to CompleteExistingPackages: 0 completes none, 1 takes new parts of the
        // same sheet, and 2 takes them from any sheet.
        uint8_t Complete;
        const char* Expected;
    } cases[] = {
        {"per sheet, the new parts complete U5 as its parts 2 and 4", true, 1, "a=U5:1 b=U5:3 c=U5:2 d=U5:4"},
        {"with none they open the lowest free package", true, 0, "a=U5:1 b=U5:3 c=U1:1 d=U1:2"},
        {"unlocked numbers are renumbered in their package, then completed", false, 1,
         "a=U5:1 b=U5:2 c=U5:3 d=U5:4"},
    };
    for (const TCase& c : cases) {
        // U5 already has parts 1 and 3. Locked, they stay, so c and d fill 2 and 4. With
        // completion off, c and d open U1, the lowest number not in use, and leave U5 half full.
        // Unlocked, part 3 moves up to 2 and the new parts take 3 and 4.
        Design({{"A.SchDoc",
                 {Quad("a", "U5", 0, 1, c.LockedNumbers), Quad("b", "U5", 20, 3, c.LockedNumbers),
                  Quad("c", "U?", 40, 1, false), Quad("d", "U?", 60, 1, false)}}});
        Project->AnnotateOptions().CompleteExistingPackages = c.Complete;
        Annotate();
        EXPECT_EQ(Proposals().toStdString(), c.Expected) << c.Name;
    }
}

TEST_F(SchematicAnnotation, ADifferentMatchingParameterKeepsPartsOutOfAPackage) {
    // Part c comes before d but has another comment, so it cannot join U5 and opens U1. Part d has
    // the comment of U5 and takes its next free place, part 2. No match parameters are set here;
    // the ones the loaded project has already tell the comments apart.
    Design({{"A.SchDoc",
             {Quad("a", "U5", 0, 1, true), Quad("c", "U?", 40, 1, false, "TL074"),
              Quad("d", "U?", 60, 1, false)}}});
    Project->AnnotateOptions().CompleteExistingPackages = 1;
    Annotate();
    EXPECT_EQ(Proposals().toStdString(), "a=U5:1 c=U1:1 d=U5:2");
}

TEST_F(SchematicAnnotation, ANonStrictValueLetsPartsWithoutItShareAPackageAStrictOneDoesNot) {
    for (const bool strict : {false, true}) {
        Design({{"A.SchDoc", {Quad("c", "U?", 40, 1, false), Quad("d", "U?", 60, 1, false)}}});
        // The project's own match parameters are removed first, so that Value alone decides.
        // Neither part has it: without strict matching they share U1, while under strict matching
        // the missing value keeps them apart as U1 and U2.
        Project->AnnotateOptions().ClearMatchParameters();
        Project->AnnotateOptions().AddMatchParameter(QStringLiteral("Value"), strict);
        Annotate();
        EXPECT_EQ(Proposals().toStdString(), strict ? "c=U1:1 d=U2:1" : "c=U1:1 d=U1:2") << strict;
    }
}

TEST_F(SchematicAnnotation, ResetsTakeDuplicatesOrEveryUnlockedDesignatorBackToTheirPrefix) {
    Design({{"A.SchDoc",
             {Component("a", "R3", 0, 0), Component("l", "C7", 50, 0, R"("designatorLocked": true)")}},
            {"B.SchDoc", {Component("b", "R3", 0, 0), Component("c", "R4", 50, 0)}}});
    // Of the two R3 parts the one on the first sheet keeps its number and only b goes back to
    // "R?". R4 is no duplicate and stays.
    RunResetDuplicates(Sheets_, *Project);
    EXPECT_EQ(Proposals().toStdString(), "a=R3 l=C7 | b=R? c=R4");
    RunResetAll(Sheets_, *Project);
    EXPECT_EQ(Proposals().toStdString(), "a=R? l=C7 | b=R? c=R?");
    // The previous state is the one after the duplicates reset. From there only a and c change,
    // since b was "R?" already; from the sheets as loaded, a, b and c differ. The locked C7 counts
    // in neither.
    EXPECT_EQ(CountChangesFromPreviousState(Sheets_), 2);
    EXPECT_EQ(CountChangesFromOriginalState(Sheets_), 3);
}

TEST_F(SchematicAnnotation, AWasIsFileRenamesByThePreviousDesignatorAndCountsWhatItCannot) {
    Design({{"A.SchDoc",
             {Component("a", "R1", 0, 0, R"("designatorLocked": true)"), Component("b", "R2", 50, 0),
              Component("c", "C1", 90, 0)}}});
    // Each record shows one outcome: R1 is locked, "r2" finds R2 regardless of case, NOSPACE has
    // only one field, and Q9 does not exist. The last one splits at its first blank, so the new
    // name is "C5 SPARE".
    const QString file = File(QStringLiteral("Board.WAS"), "R1 R7\nr2 R8\nNOSPACE\nQ9 Q1\nC1 C5 SPARE\n");
    testing_support::DialogAnswers answers(mrOk);
    RunBackAnnotate(Sheets_, *Project, file);
    EXPECT_EQ(Proposals().toStdString(), "a=R1 b=R8 c=C5 SPARE");
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Errors found during WAS-IS processing\r\n\r\n1 Invalid Records\r\n1 Attempst to change locked "
              "designators\r\n1 Missing Parts");
    // A refused change of a locked part points to the part's sheet, while a bad record or an
    // unknown designator points to the WAS-IS file.
    EXPECT_EQ(annotation_testing::MessageLines(*Env.Workspace->MessagesManager).join(u'\n').toStdString(),
              "[Back Annotate Error]: Tried to change locked designator R1 @ A.SchDoc\n"
              "[Back Annotate Error]: Invalid WAS-IS Record: NOSPACE @ Board.WAS\n"
              "[Back Annotate Error]: Failed to find component: Q9 @ Board.WAS");
    // An empty file changes nothing and says so.
    const QString empty = File(QStringLiteral("Empty.WAS"), "");
    // The annotator is called directly with the path. With no records it shows only this one
    // message, without an error summary.
    TAnnotator(Project->AnnotateOptions(), Sheets_).BackAnnotate(empty);
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[1].Msg.toStdString(), "No WAS-IS Records Found in Empty.WAS");
}

TEST_F(SchematicAnnotation, TheQuietCommandsChangeTheSheetsInOneOrderWithOneBracketPerSheet) {
    // The sheets open in the editor, which takes change orders.
    ecotest::TEcoEditor sch(QStringLiteral("SCH"));
    for (const char* name : {"A.SchDoc", "B.SchDoc", "C.SchDoc"})
        ecotest::OpenEcoDocument(*Env.Client, sch, Folder + u'/' + QLatin1String(name),
                                 QStringLiteral("SCH"));
    // Sheet C has a designated part and nothing to change, so it must not appear in the recorded
    // lines even though it is open in the editor.
    Design({{"A.SchDoc", {Component("a", "R?", 0, 0), Component("b", "R5", 50, 0)}},
            {"B.SchDoc", {Component("c", "R?", 0, 0), Quad("u", "U?", 40, 1, false)}},
            {"C.SchDoc", {Component("d", "C1", 0, 0)}}});
    testing_support::DialogAnswers answers(mrYes);
    // The answer Yes lets the order go ahead. Three designators need an update: a, c and u; b and
    // d keep theirs.
    EXPECT_TRUE(AnnotateQuietly(*Project, nullptr, 0, true));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Caption, "Confirm Designator Changes");
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "There are 3 Designators Requiring Update\r\n\r\nProceed With Changes ?");
    QStringList performed;
    // Checks and validations are left out, so the comparison covers just the brackets and the
    // performed changes.
    for (const QString& line : sch.Lines)
        if (!line.contains(QLatin1String(" Check ")) && !line.contains(QLatin1String(" Validate ")))
            performed << line;
    // Both sheets are opened before the first change and closed after the last, so a bracket spans
    // the whole order and not a single change. Numbering runs across the sheets: a gets R1 and c
    // on sheet B gets R2. The part of the multi-part component is shown with its part letter
    // before the change and with its number after it.
    EXPECT_EQ(performed.join(u'\n').toStdString(),
              "SCH A.SchDoc DM_Begin\nSCH B.SchDoc DM_Begin\n"
              "SCH A.SchDoc DM_ChangeObject Perform kind 12 R?|R? -> R1\n"
              "SCH B.SchDoc DM_ChangeObject Perform kind 12 R?|R? -> R2\n"
              "SCH B.SchDoc DM_ChangeObject Perform kind 12 U?A|U?A -> U1:1\n"
              "SCH A.SchDoc DM_End\nSCH B.SchDoc DM_End");

    // Nothing left to change: the quiet command says so and makes no order.
    answers.Asked.clear();
    // Lines of the first order are removed here; otherwise the check for an empty list at the end
    // could not tell whether a second order was made.
    sch.Lines.clear();
    for (TSourceDocument* sheet : Sheets_)
        for (int32_t i = 0; i < sheet->Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(sheet->Parts.GetItem(i));
            // Copying each proposal into the current designator leaves the parts as they would be
            // once the changes were made and the sheets read again.
            part->LogicalDesignator = part->NewDesignator;
        }
    // Having nothing to do counts as success: the call returns true after its message.
    EXPECT_TRUE(AnnotateQuietly(*Project, nullptr, 0, true));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "No Designator changes are required in Project\r\n\r\nP.PrjPcb");
    EXPECT_TRUE(sch.Lines.isEmpty());
}

TEST_F(SchematicAnnotation, TheServiceRunsTheQuietKindsAndOpensTheAnnotateDialogForTheOthers) {
    Design({{"A.SchDoc", {Component("a", "R3", 0, 0), Component("b", "R3", 50, 0)}}});
    TAnnotationService service;
    testing_support::DialogAnswers answers(mrNo);
    {
        // Cancelled: nothing stored, false; back annotation asks for its file on showing.
        QStringList opened;
        // The form is really shown and its events processed, because back annotation asks for its
        // file only then. Returning mrCancel alone would never reach that question.
        TModalHook hook([&opened](TFormWithHelp& Form) {
            Form.show();
            QCoreApplication::processEvents();
            opened << Form.ClassName() + u' ' + Form.windowTitle();
            return int32_t(mrCancel);
        });
        EXPECT_FALSE(service.AnnotateSchematics(eAnnotateSchematics, *Project, nullptr));
        // Plain annotation must not ask for a file. Checking this between the two calls ties the
        // title found later to the back annotation alone.
        EXPECT_TRUE(Workspace.DialogTitles.isEmpty());
        EXPECT_FALSE(service.AnnotateSchematics(eBackAnnotateSchematics, *Project, nullptr));
        EXPECT_EQ(Workspace.DialogTitles.join(u'|').toStdString(),
                  "Choose WAS-IS File for Back-Annotation from PCB");
        EXPECT_EQ(opened.join(u'|').toStdString(),
                  "TAnnotationPropertiesForm Annotate|TAnnotationPropertiesForm Annotate");
    }
    {
        // The process's Action=Annotate reaches the dialog; Close answers true.
        IProjectAnnotation* previous = SetProjectAnnotation(&service);
        int32_t shown = 0;
        // The comma expression counts the form and then returns mrOk, which stands for closing the
        // dialog; the command must pass that on as true.
        TModalHook hook([&shown](TFormWithHelp&) { return ++shown, int32_t(mrOk); });
        const QString parameters = QStringLiteral("ObjectKind=Project|Action=Annotate");
        EXPECT_TRUE(
            TProjectCommands(*Project).RunAction(ParseProjectAction(parameters), nullptr, parameters));
        EXPECT_EQ(shown, 1);
        // The service is a local object of this test, so the earlier registration has to be
        // restored before the service goes out of scope. Otherwise later code would use a dangling
        // pointer.
        SetProjectAnnotation(previous);
    }
    // None of the dialog paths above may raise a message box, so the recorder is still empty here.
    EXPECT_TRUE(answers.Asked.empty());
    // With the change order dialog installed (as the module's start-up and other tests
    // install it), the duplicates reset offers its change order there; cancelled.
    InstallChangeManagementDialog();
    QStringList late;
    // The list gathers the forms of both calls below and ends with a single name, so only one of
    // the two opens the change order dialog.
    TModalHook hook([&late](TFormWithHelp& Form) { return late << Form.ClassName(), int32_t(mrCancel); });
    EXPECT_TRUE(service.RunAnnotationPreprocessing(*Project, nullptr));
    // The second R3 is reset, but no editor holds the sheet to take the change.
    EXPECT_TRUE(service.AnnotateSchematics(eResetDuplicateSchematicDesignators, *Project, nullptr));
    // At least one message is required before the first is read. Only the second R3 is reset, so
    // exactly one change is reported as failed, and the service still returns true.
    ASSERT_GE(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Failed To Apply Designator Changes\r\n\r\n1 Changes could not be applied");
    EXPECT_EQ(late.join(u',').toStdString(), "TChangeManagementForm");
}

TEST(SchematicDesignators, SplitAndPrefix) {
    struct TCase {
        const char* Text;
        const char* Expected;
    } cases[] = {{"R12A", "R|12|A"}, {"U?", "U|?|"}, {"JP", "JP||"}, {"R1A2", "R|1A2|"}, {"", "||"}};
    // The number runs from the first digit to the last one, with letters in between included, and
    // the suffix is what follows. So "R1A2" has the number "1A2" and no suffix, while "R12A" has
    // the suffix "A". A question mark takes the place of a number, and a text without either is
    // all prefix.
    for (const TCase& c : cases) {
        QString prefix, number, suffix;
        SplitDesignatorParts(QString::fromUtf8(c.Text), prefix, number, suffix);
        EXPECT_EQ(QStringList({prefix, number, suffix}).join(u'|').toStdString(), c.Expected) << c.Text;
    }
}

} // namespace

// The explanation the summary gives whenever parameters match parts.
const std::string cStrictExplanation =
    " (Under strict matching, parts will only be matched together if they all have the same parameters and "
    "parameter values, with respect to the matching criteria. Disabling this will extend the semantics "
    "slightly by allowing parts which do not have the specified parameters to be matched together.)";

TEST(AnnotationSummary, TheTextFollowsTheSheetsParametersAndPackagesMode) {
    struct TCase {
        // The numbers are, in order: sheets, enabled sheets, parameters, ticked parameters, strict
        // ones among the ticked, and the package mode. So {3, 1, 3, 2, 1, 1} reads as one of three
        // sheets, two of three parameters, one of them strict, completion within the same sheet.
        TAnnotationSummaryCounts Counts;
        std::string Text;
    } cases[] = {
        // No sheet enabled: that alone.
        {{3, 0, 2, 2, 1, 2}, "No schematic document is enabled for annotation."},
        // "all" wins over "1": one sheet, one parameter, ticked and strict.
        {{1, 1, 1, 1, 1, 0},
         "Annotation is enabled for all schematic documents. Parts will be matched using all parameters, all "
         "of which will be strictly matched." +
             cStrictExplanation +
             " Existing packages will not be completed. All new parts will be put into new packages."},
        // Two of three ticked, one of those strict.
        {{3, 1, 3, 2, 1, 1},
         "Annotation is enabled for 1 schematic document. Parts will be matched using 2 parameters, of which "
         "1 "
         "parameter will be strictly matched." +
             cStrictExplanation +
             " Existing packages will only take new parts from the same sheet to complete themselves."},
        {{3, 2, 4, 0, 0, 2},
         "Annotation is enabled for 2 schematic documents. All parts will be matched together. Existing "
         "packages will take new parts from any sheet to complete themselves."},
        {{4, 4, 4, 1, 0, 2},
         "Annotation is enabled for all schematic documents. Parts will be matched using 1 parameter, none "
         "of "
         "which will be strictly matched." +
             cStrictExplanation +
             " Existing packages will take new parts from any sheet to complete themselves."},
        {{4, 4, 5, 3, 2, 2},
         "Annotation is enabled for all schematic documents. Parts will be matched using 3 parameters, of "
         "which "
         "2 parameters will be strictly matched." +
             cStrictExplanation +
             " Existing packages will take new parts from any sheet to complete themselves."},
    };
    // With no ticked parameter the strictness explanation is left out as well, since there is
    // nothing to match by; with no enabled sheet the rest of the text is dropped.
    for (const TCase& c : cases)
        EXPECT_EQ(AnnotationSummaryText(c.Counts).toStdString(), c.Text);
}

QString ResistorWith(const QString& Id, const QString& Designator, int X, const QString& Parameters) {
    // Parameters is the inside of a JSON object, without its braces. Y is always 0, so the parts
    // of a sheet lie in one row and X alone decides their order.
    return Component(Id, Designator, X, 0, QStringLiteral(R"("parameters": {%1})").arg(Parameters));
}

// Texts are read in the order of the rows, so a comparison also checks how the grid is sorted.
QStringList Column(const QTreeWidget& Grid, int Column) {
    QStringList texts;
    for (int i = 0; i < Grid.topLevelItemCount(); ++i)
        texts << Grid.topLevelItem(i)->text(Column);
    return texts;
}

std::string ChangeReport(int Previous, int Original) {
    // Lines end in a bare carriage return, the last one included, and the text is compared
    // exactly. Previous counts against the state before the run, Original against the sheets.
    return QStringLiteral(
               "Change(s) made \r      %1 change(s) were made from previous state\r      %2 change(s) "
               "were made from original state\r")
        .arg(Previous)
        .arg(Original)
        .toStdString();
}

TEST_F(SchematicAnnotation, TheAnnotateDialogLoadsStoresAndReportsTheChangesOfEachRun) {
    Design({{"A.SchDoc",
             {ResistorWith("a", "R?", 0, R"("Value": "1k", "Tolerance": "5%")"),
              ResistorWith("b", "R?", 50, R"("value": "2k")")}},
            {"B.SchDoc", {ResistorWith("c", "R?", 0, R"("Power": "1W")")}}});
    // The match parameters must be set before the form is made, because its constructor loads the
    // grid from them.
    TAnnotateOptions& options = Project->AnnotateOptions();
    options.ClearMatchParameters();
    options.AddMatchParameter(QStringLiteral("VALUE"), false);
    options.AddMatchParameter(QStringLiteral("Power"), true);
    TAnnotationPropertiesForm form(*Project, nullptr, false);

    // Parameters once each in sorted order; a project's parameter ticks its row with its
    // strictness, another row shows "Strictly" ticked.
    QTreeWidget& parameters = *form.Grid_MatchingParameters;
    // The sheet's own fields are parameters of the parts too.
    EXPECT_EQ(Column(parameters, 1).join(u',').toStdString(),
              "Comment,Component Kind,Description,Library Name,Library Reference,Power,Tolerance,Value");
    const auto checks = [&parameters](int C) {
        QString marks;
        for (int i = 0; i < parameters.topLevelItemCount(); ++i)
            marks += parameters.topLevelItem(i)->checkState(C) == Qt::Checked ? u'x' : u'-';
        return marks.toStdString();
    };
    // Rows 5 and 7 are Power and Value. The project says "VALUE" and the parts "Value" and
    // "value", yet there is one row and it is ticked, so names are compared without regard to
    // case.
    EXPECT_EQ(checks(0), "-----x-x");
    // Value is the only row without the strict tick, as the project sets it so. Rows that are not
    // in use show the tick too, but the summary counts only the ticked parameters and so reports
    // one strict parameter, not seven.
    EXPECT_EQ(checks(2), "xxxxxxx-");
    EXPECT_EQ(
        form.Memo_Summary->toPlainText().toStdString(),
        "Annotation is enabled for all schematic documents. Parts will be matched using 2 parameters, of "
        "which 1 parameter will be strictly matched." +
            cStrictExplanation +
            " Existing packages will not be completed. All new parts will be put into new packages.");
    EXPECT_EQ(Column(*form.Grid_Sheets, TAnnotationPropertiesForm::cSheetName).join(u',').toStdString(),
              "A.SchDoc,B.SchDoc");
    EXPECT_EQ(
        Column(*form.Grid_ChangeList, TAnnotationPropertiesForm::cCurrentDesignator).join(u',').toStdString(),
        "R?,R?,R?");
    EXPECT_EQ(form.ResetMode(), 1);
    EXPECT_EQ(form.Button_Reset->text().toStdString(), "Reset All");
    // The button follows the difference between proposals and sheets: it is off while every
    // proposal equals the current designator.
    EXPECT_FALSE(form.Button_AcceptChanges->isEnabled());

    // Stored in the grid's order, whatever the project's order was.
    form.StoreControls();
    QStringList stored;
    // Storing replaces the list in the options: Power now comes before Value, and the name is
    // spelled as in the grid instead of "VALUE".
    for (int32_t i = 0; i < options.MatchParameterCount(); ++i) {
        QString name;
        bool strict = false;
        options.GetMatchParameter(i, name, strict);
        stored << name + (strict ? QStringLiteral("!") : QString());
    }
    EXPECT_EQ(stored.join(u',').toStdString(), "Power!,Value");

    // Two runs: the second changes nothing from the first, all from the sheets.
    form.SetParameterChecks(0, false, true);
    testing_support::DialogAnswers answers(mrOk);
    form.UpdateChangesListClick();
    form.UpdateChangesListClick();
    ASSERT_EQ(answers.Asked.size(), 2u);
    // The first run turns three "R?" into R1 to R3, so both counts are 3. The second proposes the
    // same again: 0 from the previous state, still 3 from the sheets.
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(), ChangeReport(3, 3));
    EXPECT_EQ(answers.Asked[1].Msg.toStdString(), ChangeReport(0, 3));
    EXPECT_EQ(
        Column(*form.Grid_ChangeList, TAnnotationPropertiesForm::cNewDesignator).join(u',').toStdString(),
        "R1,R2,R3");
    EXPECT_TRUE(form.Button_AcceptChanges->isEnabled());

    // "Reset None" does nothing.
    form.SetResetMode(0);
    // The number of messages stays at two, which shows that no run took place.
    form.ResetClick();
    EXPECT_EQ(answers.Asked.size(), 2u);
    form.SetResetMode(1);
    form.ResetClick();
    ASSERT_EQ(answers.Asked.size(), 3u);
    // Going back to "R?" changes three proposals but leaves none that differs from the sheets, so
    // the button is switched off again.
    EXPECT_EQ(answers.Asked[2].Msg.toStdString(), ChangeReport(3, 0));
    EXPECT_FALSE(form.Button_AcceptChanges->isEnabled());

    // Every sheet off: the summary says only that and the change list is empty.
    form.Button_AllOff->click();
    EXPECT_EQ(form.Memo_Summary->toPlainText().toStdString(),
              "No schematic document is enabled for annotation.");
    EXPECT_EQ(form.Grid_ChangeList->topLevelItemCount(), 0);
    // The click reaches the options of the sheet at once; StoreControls is not called in between.
    EXPECT_FALSE(SheetNamed("B.SchDoc").AnnotationOptions().Enabled);
}

TEST_F(SchematicAnnotation, TheDialogStoresSheetCellsAndOrdersTheSheets) {
    Design({{"b.SchDoc", {Component("b", "R?", 0, 0)}}, {"A.SchDoc", {Component("a", "R?", 0, 0)}}});
    TAnnotationPropertiesForm form(*Project, nullptr, false);
    QTreeWidgetItem& first = *form.Grid_Sheets->topLevelItem(0);
    // The name is taken from the row itself, so the checks below address the right sheet whichever
    // one the grid shows first.
    const QString name = first.text(TAnnotationPropertiesForm::cSheetName);
    first.setText(TAnnotationPropertiesForm::cSheetStartIndex, QStringLiteral("ten"));
    first.setText(TAnnotationPropertiesForm::cSheetOrder, QStringLiteral("x"));
    first.setText(TAnnotationPropertiesForm::cSheetSuffix, QStringLiteral("_A"));
    first.setText(TAnnotationPropertiesForm::cSheetScope, QStringLiteral("Only Selected Parts"));
    first.setCheckState(TAnnotationPropertiesForm::cSheetIndexEnabled, Qt::Checked);
    // Each edited cell is written to the sheet's options directly. Text that is no number falls
    // back to a fixed value instead of failing: "ten" gives start value 1 and "x" gives order -1.
    const TDocumentAnnotationOptions& o = SheetNamed(name).AnnotationOptions();
    EXPECT_EQ(o.StartValue, 1);
    EXPECT_EQ(o.Order, -1);
    EXPECT_EQ(o.Suffix.toStdString(), "_A");
    EXPECT_EQ(o.Scope, eAnnotateOnlySelected);
    EXPECT_TRUE(o.IndexControlEnabled);
    // Only the other sheet's part is in scope now: none of this sheet's is selected.
    EXPECT_EQ(form.Grid_ChangeList->topLevelItemCount(), 1);

    form.OrderSheetsAlphabetically();
    EXPECT_EQ(Column(*form.Grid_Sheets, TAnnotationPropertiesForm::cSheetName).join(u',').toStdString(),
              "A.SchDoc,b.SchDoc");
    // Sorting also numbers the order column anew from 0, which replaces the "x" typed before.
    EXPECT_EQ(Column(*form.Grid_Sheets, TAnnotationPropertiesForm::cSheetOrder).join(u',').toStdString(),
              "0,1");
    form.OrderSheetsByProjectOrder();
    EXPECT_EQ(Column(*form.Grid_Sheets, TAnnotationPropertiesForm::cSheetName).join(u',').toStdString(),
              "b.SchDoc,A.SchDoc");
}

TEST_F(SchematicAnnotation, BackAnnotateStoresTheControlsFirstSoThatTheReportsReloadKeepsThem) {
    Design({{"A.SchDoc", {Component("a", "R1", 0, 0), Component("b", "R2", 50, 0)}}});
    ASSERT_EQ(Project->AnnotateOptions().SortOrder, 3);
    TAnnotationPropertiesForm form(*Project, nullptr, false);
    testing_support::DialogAnswers answers(mrOk);
    // Designated already: nothing to change.
    form.UpdateChangesListClick();
    ASSERT_EQ(answers.Asked.size(), 1u);
    // With both counts at zero the report is this short text and not the two-line form with zeros.
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(), "No changes were made");
    answers.Asked.clear();

    // Edits since the last command; no file chosen: nothing happens.
    form.ComboBox_OrderOfProcessing->setCurrentIndex(1);
    // The index of each combo box is the stored value itself: 1 becomes the sort order and 2 the
    // package mode.
    form.ComboBox_CompleteExistingPackages->setCurrentIndex(2);
    // Without a file the command ends before storing anything, so the project keeps sort order 3
    // while the controls show the edits.
    form.BackAnnotateClick();
    EXPECT_TRUE(answers.Asked.empty());
    EXPECT_EQ(Project->AnnotateOptions().SortOrder, 3);
    EXPECT_EQ(Workspace.DialogTitles.value(0).toStdString(),
              "Choose WAS-IS File for Back-Annotation from PCB");

    Workspace.Chosen = {File(QStringLiteral("Board.WAS"), "R1 R7\n")};
    // The report loads the controls from the options again. If the edits were not stored first,
    // the combo boxes would fall back to the old settings at that point.
    form.BackAnnotateClick();
    ASSERT_EQ(answers.Asked.size(), 1u);
    // R1 becomes R7 and R2 has no record, so one part differs both from the previous state and
    // from the sheet.
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(), ChangeReport(1, 1));
    EXPECT_EQ(Project->AnnotateOptions().SortOrder, 1);
    EXPECT_EQ(Project->AnnotateOptions().CompleteExistingPackages, 2);
    EXPECT_EQ(form.ComboBox_OrderOfProcessing->currentIndex(), 1);
    EXPECT_EQ(form.ComboBox_CompleteExistingPackages->currentIndex(), 2);
    EXPECT_EQ(
        Column(*form.Grid_ChangeList, TAnnotationPropertiesForm::cNewDesignator).join(u',').toStdString(),
        "R7,R2");
}

TEST_F(SchematicAnnotation, AcceptChangesRunsTheChangeOrderThroughTheEcoDialogAndReadsTheSheetsAgain) {
    // The change order needs an editor that holds the sheet, so the document is opened in it
    // before the dialog runs.
    ecotest::TEcoEditor sch(QStringLiteral("SCH"));
    ecotest::OpenEcoDocument(*Env.Client, sch, Folder + QStringLiteral("/A.SchDoc"), QStringLiteral("SCH"));
    Design({{"A.SchDoc", {Component("a", "R?", 0, 0), Component("b", "R?", 50, 0)}}});
    InstallChangeManagementDialog();
    TAnnotationPropertiesForm form(*Project, nullptr, false);
    testing_support::DialogAnswers answers(mrOk);
    form.UpdateChangesListClick();
    ASSERT_TRUE(form.Button_AcceptChanges->isEnabled());
    QStringList forms;
    // The hook receives every modal form, so it presses the execute button only on the change
    // order dialog. That has to happen before it returns, while the dialog is still running.
    TModalHook hook([&forms](TFormWithHelp& Form) {
        forms << Form.ClassName();
        if (auto* eco = dynamic_cast<TChangeManagementForm*>(&Form)) eco->ExecuteChangesClick();
        return int32_t(mrOk);
    });
    form.AcceptChangesClick();
    EXPECT_EQ(forms.join(u',').toStdString(), "TChangeManagementForm");
    EXPECT_TRUE(
        sch.Lines.join(u'\n').contains(QLatin1String("A.SchDoc DM_ChangeObject Perform kind 12 R?|R? -> R1")))
        << sch.Lines.join(u'\n').toStdString();
    // The sheets read again, the proposals start over.
    EXPECT_FALSE(form.Button_AcceptChanges->isEnabled());
    // The change list holds the parts in scope whether or not a proposal differs, so both parts
    // are still listed after the proposals start over.
    EXPECT_EQ(form.ChangeListParts().size(), 2u);
}

TEST_F(SchematicAnnotation, AScreenshotOfTheAnnotateDialog) {
    // The mix gives the picture different rows: parts without a number, a designated R4 and a part
    // with a locked part number, spread over two sheets.
    Design({{"A.SchDoc",
             {ResistorWith("a", "R?", 0, R"("Value": "1k")"), ResistorWith("b", "R4", 50, R"("Value": "2k")"),
              Quad("q1", "U?", 100, 1, false), Quad("q2", "U?", 150, 2, true)}},
            {"B.SchDoc", {ResistorWith("c", "R?", 0, R"("Power": "1W")")}}});
    TAnnotationPropertiesForm form(*Project, nullptr, false);
    testing_support::DialogAnswers answers(mrOk);
    form.UpdateChangesListClick();
    // Ticking the lock cell writes to the part behind the row. The check below relies on the
    // second row being the second part of sheet A.
    form.Grid_ChangeList->topLevelItem(1)->setCheckState(TAnnotationPropertiesForm::cDesignatorLock,
                                                         Qt::Checked);
    form.Grid_ChangeList->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(SheetNamed("A.SchDoc").Parts.GetCount() > 1 &&
                static_cast<TPart*>(SheetNamed("A.SchDoc").Parts.GetItem(1))->DesignatorLocked);
    // Events are processed after showing so that the form is laid out and painted before it is
    // captured.
    form.show();
    QCoreApplication::processEvents();
    SaveScreenshot(form, QStringLiteral("annotate-dialog"));
}

} // namespace schematic_annotation_test
