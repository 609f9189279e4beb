// Board-level annotation on a compiled design whose child sheet is placed twice: the
// naming tokens of the physical designators (a table), components made of the parts of
// one instance (one locked part locks them all), global indices, WAS-IS files, and the
// change order whose records land in the annotation file and come back with the next
// compile.
#include <gtest/gtest.h>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/tests/AnnotationSheets.h"
#include "atlasdesk/annotation/tests/BoardDesign.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/TextEditDocument.h"

namespace board_annotation_test {

using namespace atlasdesk;
using namespace atlasdesk::board_annotation;

namespace {

using annotation_testing::Component;
using annotation_testing::SheetOf;

// The two helpers read different stages: PhysicalNames gives the proposals held by an annotator,
// CompiledNames the designators that a compile has put on the parts of the project's physical
// documents. Both need a project, so Design comes first in a test.
class BoardAnnotation : public annotation_testing::BoardDesignTest {
protected:
    // "designator@room" of the physical parts, in their order.
    QString PhysicalNames(TAnnotator& Annotator) {
        // The order of the annotator is kept, and names are joined by single spaces. A caller may
        // split the text again at the spaces, which works only while no designator holds one
        // itself.
        QStringList names;
        for (int32_t i = 0; i < Annotator.PhysicalPartCount(); ++i) {
            TPhysicalPart* part = Annotator.PhysicalParts(i);
            names << part->NewPhysicalDesignator() + u'@' + part->SheetDesignator();
        }
        return names.join(u' ');
    }
    QString CompiledNames() {
        // The list is sorted before joining, so the text shows which designators exist but not
        // which placement or document carries them. A locked part is marked, so an unexpected lock
        // also breaks a comparison.
        QStringList names;
        for (TSourceDocument* document : Project->PhysicalDocuments)
            for (int32_t i = 0; i < document->Parts.GetCount(); ++i) {
                auto* part = static_cast<TPart*>(document->Parts.GetItem(i));
                names << part->GetPhysicalDesignator() +
                             (part->DesignatorLocked ? QStringLiteral("(locked)") : QString());
            }
        names.sort();
        return names.join(u' ');
    }
};

TEST(BoardDesignators, SplitAtTheFirstDigit) {
    // Everything from the first digit on belongs to the index, letters included: "R12A" gives "R"
    // and "12A". Without a digit the whole text is prefix, and with a leading digit the prefix is
    // empty.
    for (const auto& [text, expected] : {std::pair{"R12A", "R|12A"}, {"J", "J|"}, {"12", "|12"}, {"", "|"}}) {
        QString prefix, index;
        TAnnotator::SplitDesignator(QString::fromUtf8(text), prefix, index);
        EXPECT_EQ((prefix + u'|' + index).toStdString(), expected) << text;
    }
}

TEST_F(BoardAnnotation, TheNamingTokensOfAPartInTheSecondPlacementOfItsSheet) {
    // The child sheet is placed as S1 and S2, so its R5 and J exist twice each. With the top
    // sheet's R1 that makes five physical parts.
    Design({Component("r", "R5", 0, 0), Component("j", "J", 50, 0)}, {Component("t", "R1", 500, 0)});
    TAnnotator annotator;
    ASSERT_TRUE(annotator.Initialize(*Project, nullptr));
    TPhysicalPart* r5 = nullptr;
    TPhysicalPart* j = nullptr;
    TPhysicalPart* top = nullptr;
    for (int32_t i = 0; i < annotator.PhysicalPartCount(); ++i) {
        TPhysicalPart* part = annotator.PhysicalParts(i);
        // The logical designator alone would match R5 in both placements, so the room must be
        // checked too. The top sheet's part needs no such check, because no child part is called
        // R1.
        if (part->SheetDesignator() == "S2" && part->Part()->LogicalDesignator == "R5") r5 = part;
        if (part->SheetDesignator() == "S2" && part->Part()->LogicalDesignator == "J") j = part;
        if (part->Part()->LogicalDesignator == "R1") top = part;
    }
    ASSERT_TRUE(r5 && j && top);
    struct TCase {
        const char* Name;
        TPhysicalPart* Part;
        const char* Format;
        const char* Expected;
    } cases[] = {
        {"the room and its separator go on a sheet that is no channel", top, "$Component_$RoomName", "R1"},
        {"only the separators before a removed token go", top, "$RoomName.$ComponentPrefix$ComponentIndex",
         ".R1"},
        {"the second placement's letter", r5, "$ComponentPrefix$ComponentIndex.$ChannelAlpha", "R5.B"},
        {"the channel index and the sheet designator", r5, "$ComponentPrefix_$ChannelIndex_$SheetDesignator",
         "R_2_S2"},
        {"the room name of a channel", r5, "$Component_$RoomName", "R5_S2"},
        {"a designator without digits", j, "$ComponentPrefix$ComponentIndex", "J"},
        {"an empty result is the logical designator", top, "$ChannelAlpha", "R1"},
        {"the global index as it is, its separator kept", r5, "$ComponentPrefix-$GlobalIndex", "R-"},
    };
    // The same parts are named again and again: each call works from the format and the part, not
    // from the previous result. For R5 in S2, "$ComponentPrefix_$ChannelIndex_$SheetDesignator"
    // becomes R, 2 and S2, so "R_2_S2". An unassigned global index yields nothing but leaves its
    // separator, hence "R-".
    for (const TCase& c : cases) {
        c.Part->ComputeDesignator(QString::fromUtf8(c.Format));
        EXPECT_EQ(c.Part->NewPhysicalDesignator().toStdString(), c.Expected) << c.Name;
        // A part counts as annotated even where the computed name equals its logical designator,
        // as with R1 on the top sheet.
        EXPECT_TRUE(c.Part->NewAnnotated()) << c.Name;
    }
    // The room name a naming run uses may differ from the instance's.
    r5->RoomName = QStringLiteral("CH_B");
    // RoomName on the part is what the token reads, so changing it turns the earlier "R5_S2" into
    // "R5_CH_B" without another Initialize.
    r5->ComputeDesignator(QStringLiteral("$Component_$RoomName"));
    EXPECT_EQ(r5->NewPhysicalDesignator(), "R5_CH_B");
}

TEST_F(BoardAnnotation, ComponentsGroupThePartsOfOneInstanceAndOneLockedPartLocksThemAll) {
    // These members are shared by both parts; each adds its own "currentPart". Designator and item
    // id are the same, so the two belong to one U1.
    const QString quad = QStringLiteral(R"("parts": 2, "designItemId": "DUAL")");
    Design({Component("a", "U1", 0, 0, quad + R"(, "currentPart": 1)"),
            Component("b", "U1", 50, 0, quad + R"(, "currentPart": 2)")});
    TAnnotator annotator;
    ASSERT_TRUE(annotator.Initialize(*Project, nullptr));
    annotator.BuildComponents();
    // Four physical parts come out of this, two per placement. Grouping by the designator of the
    // sheet alone would give one component of four parts instead of two components of two.
    EXPECT_EQ(annotator.ComponentCount(), 2) << "one per placement";
    for (int32_t i = 0; i < annotator.ComponentCount(); ++i)
        EXPECT_EQ(annotator.Components(i)->PartCount(), 2);

    // A locked part, and a part whose proposal differs: the next build splits that one off.
    annotator.PhysicalParts(0)->Part()->NewDesignatorLocked = true;
    // Components are built from the state of the parts at the time of the build, so both edits
    // need a new BuildComponents to show. The first component keeps its two parts, while U9 leaves
    // the second one, which makes three.
    annotator.PhysicalParts(3)->Part()->NewPhysicalDesignator = QStringLiteral("U9");
    annotator.BuildComponents();
    ASSERT_EQ(annotator.ComponentCount(), 3);
    TPhysicalComponent* first = annotator.Components(0);
    EXPECT_FALSE(first->AllApplyNamingScheme());
    for (int32_t i = 0; i < first->PartCount(); ++i) {
        EXPECT_TRUE(first->Parts(i)->NewLocked()) << "the whole component is locked";
        EXPECT_TRUE(first->Parts(i)->NewAnnotated());
    }
    // The lookup goes by the proposed designator and ignores case: "u9" finds the component
    // proposed as U9.
    EXPECT_EQ(annotator.FindComponentByDesignator(QStringLiteral("u9")), annotator.Components(2));
}

TEST_F(BoardAnnotation, GlobalIndicesFollowTheInstanceOrderAndSkipNamesTaken) {
    struct TCase {
        const char* Name;
        bool Taken;
        int32_t Start;
        const char* Suffix;
        const char* Expected;
    } cases[] = {
        {"one per instance in order", false, 1, "", "C1@S1 R1@S1 C2@S2 R2@S2"},
        {"a designated R1 pushes them on", true, 1, "", "C1@S1 R2@S1 C2@S2 R3@S2"},
        {"a start value without its flag numbers from 1, with the suffix", false, 100, "A",
         "C1A@S1 R1A@S1 C2A@S2 R2A@S2"},
    };
    for (const TCase& c : cases) {
        // The sheet lists R before C, yet the expected texts have C first within each room, so
        // they follow the annotator's order of parts. Numbers count separately for each prefix and
        // run on from S1 to S2.
        Design({Component("r", "R1", 0, 0), Component("c", "C7", 50, 0)}, {Component("t", "X1", 500, 0)});
        Project->AnnotateOptions().PhysicalNamingFormat = QStringLiteral("$ComponentPrefix$GlobalIndex");
        TAnnotator annotator;
        ASSERT_TRUE(annotator.Initialize(*Project, nullptr)) << c.Name;
        // Options belong to each physical document, so every instance gets the same values here.
        // The flag that enables index control is not touched, and the start value 100 therefore
        // has no effect while the suffix still does: C1A, not C100A.
        for (TSourceDocument* instance : Project->PhysicalDocuments) {
            instance->AnnotationOptions().StartValue = c.Start;
            instance->AnnotationOptions().Suffix = QString::fromUtf8(c.Suffix);
        }
        // The top sheet's X1 is proposed as R1 before the components are built. Number 1 is then
        // taken for prefix R only, so the resistors become R2 and R3 while the capacitors stay C1
        // and C2.
        if (c.Taken)
            for (int32_t i = 0; i < annotator.PhysicalPartCount(); ++i)
                if (annotator.PhysicalParts(i)->Part()->LogicalDesignator == "X1")
                    annotator.PhysicalParts(i)->SetNewDesignator(QStringLiteral("R1"));
        annotator.BuildComponents();
        int32_t fromPrevious = 0, fromModel = 0;
        ASSERT_TRUE(RunUndesignated(annotator.NamingScheme(), annotator, fromPrevious, fromModel));
        QStringList names = PhysicalNames(annotator).split(u' ');
        // The top sheet's part is dropped from the comparison, so the expected texts list just the
        // four parts of the two placements.
        names.removeIf(
            [](const QString& N) { return N.endsWith(QLatin1String("@Top")) || N.contains(u'X'); });
        EXPECT_EQ(names.join(u' ').toStdString(), c.Expected) << c.Name;
        EXPECT_EQ(fromModel, 5) << c.Name << ": the four and the top sheet's part";
    }
}

TEST_F(BoardAnnotation, AFormatWithoutTheGlobalIndexComputesNone) {
    // No naming run follows the build here. A component whose format does not use the global index
    // answers with an empty string, not with a zero.
    Design({Component("r", "R1", 0, 0)});
    TAnnotator annotator;
    ASSERT_TRUE(annotator.Initialize(*Project, nullptr));
    annotator.BuildComponents();
    for (int32_t i = 0; i < annotator.ComponentCount(); ++i)
        EXPECT_EQ(annotator.Components(i)->GlobalIndex(), QString());
}

TEST_F(BoardAnnotation, AWasIsFileRenamesComponentsByTheirPhysicalDesignators) {
    Design({Component("r", "R1", 0, 0), Component("c", "C1", 50, 0)},
           {Component("t", "L1", 500, 0), Component("k", "K1", 600, 0)});
    TAnnotator annotator;
    ASSERT_TRUE(annotator.Initialize(*Project, nullptr));
    annotator.BuildComponents();
    // Both placements' R1 carry one name; K1 is locked.
    for (int32_t i = 0; i < annotator.ComponentCount(); ++i) {
        // The naming scheme would give R1 a name with its room, as C1_S1 and C1_S2 in the result
        // show, and a record for plain "R1" would then find nothing. Setting the bare name lets
        // one record reach both placements.
        TPhysicalComponent* component = annotator.Components(i);
        if (component->LogicalDesignator == "R1") component->SetDesignator(QStringLiteral("R1"));
        if (component->LogicalDesignator == "K1") component->SetApplyNamingScheme(false);
    }
    TPhysicalBackAnnotateScheme& scheme = annotator.BackAnnotationScheme();
    testing_support::DialogAnswers answers(mrOk);
    int32_t fromPrevious = 0, fromModel = 0;
    // With no file chosen the run reports false; the title checked further down shows that it did
    // ask for one.
    EXPECT_FALSE(RunAll(scheme, annotator, fromPrevious, fromModel)) << "no file chosen";
    Workspace.Chosen = {
        File(QStringLiteral("Board.WAS"), "R1 R2 SPARE\nR1 R3\nL1   L9  \nONEWORD\nK1 K2\nZ9 Z1\n")};
    // A record splits at its first blank, so "R1 R2 SPARE" renames both R1 components to "R2
    // SPARE". The next record finds no R1 any more and counts as missing. Blanks around the new
    // name are trimmed: "L1   L9  " gives L9. ONEWORD has no second field and is invalid.
    ASSERT_TRUE(RunAll(scheme, annotator, fromPrevious, fromModel));
    EXPECT_EQ(Workspace.DialogTitles.value(0), "Choose WAS-IS File for Back-Annotation from PCB");
    QStringList names;
    for (int32_t i = 0; i < annotator.ComponentCount(); ++i)
        names << annotator.Components(i)->PhysicalDesignator;
    names.sort();
    EXPECT_EQ(names.join(u',').toStdString(), "C1_S1,C1_S2,K1,L9,R2 SPARE,R2 SPARE");
    EXPECT_EQ(scheme.Counts.Invalid, 1);
    EXPECT_EQ(scheme.Counts.Locked, 1) << "K1 is locked";
    EXPECT_EQ(scheme.Counts.Missing, 2) << "R1 again, and Z9";
    // A file leads to one summary dialog however many records fail; the single failures go to the
    // messages, here four for the counts 1, 1 and 2.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Errors found during WAS-IS processing\r\n1 Invalid Records\r\n1 Attempts to change locked "
              "designators\r\n2 Missing Parts");
    // (The compile said that it could not read the annotation file, which no text editor
    // holds here.)
    EXPECT_EQ(annotation_testing::MessageLines(*Env.Workspace->MessagesManager)
                  .filter(QStringLiteral("[Back Annotate Error]"))
                  .join(u'\n')
                  .toStdString(),
              "[Back Annotate Error]: Failed to find component: R1 @ Board.WAS\n"
              "[Back Annotate Error]: Invalid WAS-IS Record: ONEWORD @ Board.WAS\n"
              "[Back Annotate Error]: Tried to change locked designator K1 @ Board.WAS\n"
              "[Back Annotate Error]: Failed to find component: Z9 @ Board.WAS");

    const QString empty = File(QStringLiteral("Empty.WAS"), "");
    // ReadFile refuses a file without records and tells the user itself, naming the file without
    // its folder.
    EXPECT_FALSE(scheme.ReadFile(empty));
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[1].Msg.toStdString(), "No WAS-IS Records Found in Empty.WAS");
}

TEST_F(BoardAnnotation, TheChangeOrderWritesTheRecordsWhichTheNextCompileTakes) {
    Design({Component("r", "R1", 0, 0), Component("c", "C1", 50, 0)});
    Project->AnnotateOptions().PhysicalNamingFormat = QStringLiteral("$ComponentPrefix$GlobalIndex");
    // The annotator reads and writes the annotation through this open document. The foreign
    // [Notes] section is there to show that writing keeps what it does not own.
    testing_support::TTextEditDocument& text = OpenAnnotationFile({"[Notes]", "Owner=Me"});
    testing_support::DialogAnswers answers(mrOk);
    TAnnotator annotator;
    ASSERT_TRUE(annotator.Initialize(*Project, nullptr));
    ASSERT_NE(Project->FindDocumentByPath(Folder + QStringLiteral("/P.Annotation")), nullptr)
        << "the file was made and joined the project";
    annotator.BuildComponents();
    // Building components proposes no names, so there is nothing to write yet: the call returns
    // false and says so in a dialog.
    EXPECT_FALSE(annotator.ApplyChanges(true)) << "nothing to change yet";
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(), "No changes were made to Project : P.PrjPcb");

    int32_t fromPrevious = 0, fromModel = 0;
    ASSERT_TRUE(RunUndesignated(annotator.NamingScheme(), annotator, fromPrevious, fromModel));
    EXPECT_EQ(fromModel, 4);
    ASSERT_TRUE(annotator.ApplyChanges(true));
    // The old section stays on top, followed by an empty line before the new records.
    EXPECT_EQ(text.Lines.mid(0, 3).join(u'|').toStdString(), "[Notes]|Owner=Me|");
    // The test leaves open which part gets the first record, so either C1 or R1 is accepted.
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("PhysicalDesignator0=C1")) ||
                text.Lines.contains(QStringLiteral("PhysicalDesignator0=R1")));
    EXPECT_EQ(Project->AnnotationManager().DesignatorRecordCount(), 4);

    // The next compile reads the editor's text and names the parts from it.
    Project->AnnotationManager().ClearDesignatorRecords();
    // The records were cleared just before, so the four found afterwards can only come from the
    // editor's text. Without that step, records left by ApplyChanges could hide a failure to read
    // the file.
    Project->StartCompile(3, nullptr);
    EXPECT_EQ(CompiledNames().toStdString(), "C1 C2 R1 R2");
    EXPECT_EQ(Project->AnnotationManager().DesignatorRecordCount(), 4);
}

} // namespace
} // namespace board_annotation_test
