// Schematic annotation on sheets of the stand-in schematic editor: the processing order,
// start indexes and suffixes, packages of multi-part components completed or opened anew,
// matching parameters, duplicates reset, back annotation from a WAS-IS file, and the
// change order the quiet commands hand to the editor, one bracket per sheet.
#include <gtest/gtest.h>

#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/annotation/tests/AnnotationSheets.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/EcoEditors.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"

namespace schematic_annotation_test {

using namespace atlasdesk;
using namespace atlasdesk::schematic_annotation;

namespace {

using annotation_testing::Component;
using annotation_testing::SheetOf;

// A component of the sheet: its designator and where that is; Extra adds JSON members.
// A part of a four-part quad amplifier.
QString Quad(const QString& Id, const QString& Designator, int X, int Part, bool Locked,
             const QString& Comment = "LM324") {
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

class SchematicAnnotation : public project_testing::ProjectTest {
protected:
    SchematicAnnotation() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    }
    ~SchematicAnnotation() override {
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // A board project of the sheets (flat: each a sheet of its own), read and compiled.
    TProject& Design(const std::vector<std::pair<QString, QStringList>>& Sheets) {
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=1\r\n");
        int n = 0;
        for (const auto& [name, objects] : Sheets) {
            File(name, SheetOf(objects).toUtf8());
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        // The editor reads the files again.
        Env.Sch->Sheets.clear();
        Workspace.Focused = nullptr;
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Project = Load(File(QStringLiteral("P.PrjPcb"), text.toUtf8()));
        EXPECT_TRUE(PrepareSheetsForAnnotation(*Project, nullptr));
        Sheets_ = BuildAnnotationSheetList(*Project, nullptr);
        InitAnnotationState(Sheets_);
        return *Project;
    }
    TSourceDocument& SheetNamed(const QString& Name) {
        for (TSourceDocument* sheet : Sheets_)
            if (sheet->FileName() == Name) return *sheet;
        throw Exception(Name + QStringLiteral(" is not annotated"));
    }
    // "id=designator" (":part" for multi-part components), per sheet in annotation order,
    // parts by id.
    QString Proposals() {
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
    Design({{"A.SchDoc",
             {Component("a", "R?", 10, 500), Component("b", "R?", 300, 500), Component("c", "R?", 100, 200),
              Component("d", "R?", 900, 510)}}});
    ASSERT_EQ(Project->AnnotateOptions().SortOrder, 3);
    Annotate();
    EXPECT_EQ(Proposals().toStdString(), "a=R2 b=R3 c=R4 d=R1");
    EXPECT_EQ(CountChangesFromPreviousState(Sheets_), 4);
    EXPECT_EQ(CountChangesFromOriginalState(Sheets_), 4);
}

TEST_F(SchematicAnnotation, AStartIndexAndSuffixNameTheSheetsNewPartsAndOtherSheetsSkipUsedNumbers) {
    Design({{"A.SchDoc", {Component("a", "R?", 0, 0)}},
            {"B.SchDoc",
             {Component("b", "R1", 0, 0), Component("c", "R2", 50, 0), Component("d", "R?", 90, 0)}}});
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
        uint8_t Complete;
        const char* Expected;
    } cases[] = {
        {"per sheet, the new parts complete U5 as its parts 2 and 4", true, 1, "a=U5:1 b=U5:3 c=U5:2 d=U5:4"},
        {"with none they open the lowest free package", true, 0, "a=U5:1 b=U5:3 c=U1:1 d=U1:2"},
        {"unlocked numbers are renumbered in their package, then completed", false, 1,
         "a=U5:1 b=U5:2 c=U5:3 d=U5:4"},
    };
    for (const TCase& c : cases) {
        Design({{"A.SchDoc",
                 {Quad("a", "U5", 0, 1, c.LockedNumbers), Quad("b", "U5", 20, 3, c.LockedNumbers),
                  Quad("c", "U?", 40, 1, false), Quad("d", "U?", 60, 1, false)}}});
        Project->AnnotateOptions().CompleteExistingPackages = c.Complete;
        Annotate();
        EXPECT_EQ(Proposals().toStdString(), c.Expected) << c.Name;
    }
}

TEST_F(SchematicAnnotation, ADifferentMatchingParameterKeepsPartsOutOfAPackage) {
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
    RunResetDuplicates(Sheets_, *Project);
    EXPECT_EQ(Proposals().toStdString(), "a=R3 l=C7 | b=R? c=R4");
    RunResetAll(Sheets_, *Project);
    EXPECT_EQ(Proposals().toStdString(), "a=R? l=C7 | b=R? c=R?");
    EXPECT_EQ(CountChangesFromPreviousState(Sheets_), 2);
    EXPECT_EQ(CountChangesFromOriginalState(Sheets_), 3);
}

TEST_F(SchematicAnnotation, AWasIsFileRenamesByThePreviousDesignatorAndCountsWhatItCannot) {
    Design({{"A.SchDoc",
             {Component("a", "R1", 0, 0, R"("designatorLocked": true)"), Component("b", "R2", 50, 0),
              Component("c", "C1", 90, 0)}}});
    const QString file = File(QStringLiteral("Board.WAS"), "R1 R7\nr2 R8\nNOSPACE\nQ9 Q1\nC1 C5 SPARE\n");
    testing_support::DialogAnswers answers(mrOk);
    RunBackAnnotate(Sheets_, *Project, file);
    EXPECT_EQ(Proposals().toStdString(), "a=R1 b=R8 c=C5 SPARE");
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Errors found during WAS-IS processing\r\n\r\n1 Invalid Records\r\n1 Attempst to change locked "
              "designators\r\n1 Missing Parts");
    EXPECT_EQ(annotation_testing::MessageLines(*Env.Workspace->MessagesManager).join(u'\n').toStdString(),
              "[Back Annotate Error]: Tried to change locked designator R1 @ A.SchDoc\n"
              "[Back Annotate Error]: Invalid WAS-IS Record: NOSPACE @ Board.WAS\n"
              "[Back Annotate Error]: Failed to find component: Q9 @ Board.WAS");
    // An empty file changes nothing and says so.
    const QString empty = File(QStringLiteral("Empty.WAS"), "");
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
    Design({{"A.SchDoc", {Component("a", "R?", 0, 0), Component("b", "R5", 50, 0)}},
            {"B.SchDoc", {Component("c", "R?", 0, 0), Quad("u", "U?", 40, 1, false)}},
            {"C.SchDoc", {Component("d", "C1", 0, 0)}}});
    testing_support::DialogAnswers answers(mrYes);
    EXPECT_TRUE(AnnotateQuietly(*Project, nullptr, 0, true));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Caption, "Confirm Designator Changes");
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "There are 3 Designators Requiring Update\r\n\r\nProceed With Changes ?");
    QStringList performed;
    for (const QString& line : sch.Lines)
        if (!line.contains(QLatin1String(" Check ")) && !line.contains(QLatin1String(" Validate ")))
            performed << line;
    EXPECT_EQ(performed.join(u'\n').toStdString(),
              "SCH A.SchDoc DM_Begin\nSCH B.SchDoc DM_Begin\n"
              "SCH A.SchDoc DM_ChangeObject Perform kind 12 R?|R? -> R1\n"
              "SCH B.SchDoc DM_ChangeObject Perform kind 12 R?|R? -> R2\n"
              "SCH B.SchDoc DM_ChangeObject Perform kind 12 U?A|U?A -> U1:1\n"
              "SCH A.SchDoc DM_End\nSCH B.SchDoc DM_End");

    // Nothing left to change: the quiet command says so and makes no order.
    answers.Asked.clear();
    sch.Lines.clear();
    for (TSourceDocument* sheet : Sheets_)
        for (int32_t i = 0; i < sheet->Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(sheet->Parts.GetItem(i));
            part->LogicalDesignator = part->NewDesignator;
        }
    EXPECT_TRUE(AnnotateQuietly(*Project, nullptr, 0, true));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "No Designator changes are required in Project\r\n\r\nP.PrjPcb");
    EXPECT_TRUE(sch.Lines.isEmpty());
}

TEST_F(SchematicAnnotation, TheServiceRunsTheQuietKindsAndLeavesTheDialogKindsToTheirDialogs) {
    Design({{"A.SchDoc", {Component("a", "R3", 0, 0), Component("b", "R3", 50, 0)}}});
    TAnnotationService service;
    testing_support::DialogAnswers answers(mrNo);
    EXPECT_FALSE(service.AnnotateSchematics(eAnnotateSchematics, *Project, nullptr));
    EXPECT_FALSE(service.AnnotateSchematics(eBackAnnotateSchematics, *Project, nullptr));
    EXPECT_TRUE(answers.Asked.empty());
    EXPECT_TRUE(service.RunAnnotationPreprocessing(*Project, nullptr));
    // The second R3 is reset, but no editor holds the sheet to take the change.
    EXPECT_TRUE(service.AnnotateSchematics(eResetDuplicateSchematicDesignators, *Project, nullptr));
    ASSERT_GE(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Failed To Apply Designator Changes\r\n\r\n1 Changes could not be applied");
}

TEST(SchematicDesignators, SplitAndPrefix) {
    struct TCase {
        const char* Text;
        const char* Expected;
    } cases[] = {{"R12A", "R|12|A"}, {"U?", "U|?|"}, {"JP", "JP||"}, {"R1A2", "R|1A2|"}, {"", "||"}};
    for (const TCase& c : cases) {
        QString prefix, number, suffix;
        SplitDesignatorParts(QString::fromUtf8(c.Text), prefix, number, suffix);
        EXPECT_EQ(QStringList({prefix, number, suffix}).join(u'|').toStdString(), c.Expected) << c.Text;
    }
}

} // namespace
} // namespace schematic_annotation_test
