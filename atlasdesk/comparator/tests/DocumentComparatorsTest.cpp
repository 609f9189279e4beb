// The document comparators over a schematic design built for the test and a board the
// fake PCB editor holds open (or one built for the test): component links confirmed in the
// links editor and written, then up to date; a cancelled editor writing nothing; the
// synchronizer stopped by the designator question; the comparator hook of the manager by
// kind; and the comparator service behind the "View" process's differences.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/ComparatorService.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/comparator/Form_ComponentMatches.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/EcoEditors.h"
#include "testing/FakeTrackwell.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

namespace document_comparators_test {

using namespace atlasdesk;

// Builds one component entry for the fake board's JSON. Links is laid over the fixed entries key
// by key, and since QJsonObject::insert replaces a key that is already there, a test can override
// the pattern or the pads as well as add link keys.
QJsonObject BoardPart(const QString& Designator, const QJsonObject& Links) {
    QJsonObject c{{"designator", Designator},
                  {"pattern", "0603"},
                  {"pads", QJsonArray{QJsonObject{{"name", "1"}}, QJsonObject{{"name", "2"}}}}};
    for (auto i = Links.begin(); i != Links.end(); ++i)
        c.insert(i.key(), i.value());
    return c;
}

// Answers the Component Links Editor with one result and remembers what it showed.
class TLinksEditorAnswer {
public:
    // The hook is in force from here to the destructor, which puts the earlier one back, so nested
    // answers must end in the reverse order of their making. The lambda works through this
    // object's address, so the object has to stay in place while the hook is set.
    explicit TLinksEditorAnswer(int32_t Result) {
        FPrevious = SetModalFormHook([this, Result](TFormWithHelp& Form) {
            // The cast gives null for another kind of form. Such a form gets the same Result, but
            // its class name lands in Shown, so an unexpected form breaks the comparison made on
            // the text.
            auto* editor = dynamic_cast<TComfirmCompMatchesForm*>(&Form);
            Shown << (editor ? QStringLiteral("%1 pairs, %2 unmatched on the PCB")
                                   .arg(editor->Links().Pairs().size())
                                   .arg(editor->Links().Unmatched(eLinkSide_Target).size())
                             : Form.ClassName());
            return Result;
        });
    }
    ~TLinksEditorAnswer() { SetModalFormHook(FPrevious); }
    QStringList Shown;

private:
    TModalFormHook FPrevious;
};

// Joins the boxes into one text, a line for each, so that a single comparison checks their number,
// order and wording. Messages may break their own lines with \r, which stays distinct from the \n
// between boxes. No boxes give an empty text.
QString Boxes(const testing_support::DialogAnswers& Answers) {
    QStringList shown;
    for (const TDialogRequest& request : Answers.Asked)
        shown << request.Caption + QStringLiteral(": ") + request.Msg;
    return shown.join(u'\n');
}

class DocumentComparators : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on against a
    // fake that did not load.
    void SetUp() override {
        ASSERT_TRUE(Fake.Loaded());
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        Path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
        Schematic = &Design.Sheet(QStringLiteral("Top.SchDoc"));
        // The unique id is the designator followed by ID, so R1 gets R1ID. The parts in OpenBoard
        // refer to it as \R1ID, with a leading backslash, and the two forms have to be matched by
        // the comparator.
        for (const char* designator : {"R1", "R2", "C1"})
            Design.FullComponent(*Schematic, QLatin1String(designator),
                                 QLatin1String(designator) + QStringLiteral("ID"), QStringLiteral("0603"));
    }
    // The manager was given the board as one of its documents, so it goes before the board's model
    // is cleared. Board is null in the tests that draw their board with Design instead of calling
    // OpenBoard.
    void TearDown() override {
        Manager.reset();
        if (Board) Board->ClearModel();
    }
    // R1 and R2 on the board linked by unique id (R2 with a stale library link), R9 left
    // from an earlier design, C1 missing.
    void OpenBoard() {
        const QJsonArray parts{
            BoardPart("R1", {{"uniqueId", "\\R1ID"}, {"sourceDesignator", "R1"}}),
            BoardPart("R2", {{"uniqueId", "\\R2ID"}, {"sourceDesignator", "R2"}, {"library", "Old.SchLib"}}),
            BoardPart("R9", {{"uniqueId", "\\R9ID"}, {"sourceDesignator", "R9"}}),
        };
        ASSERT_NE(Fake.OpenBoard(Path, QJsonObject{{"components", parts}}), 0u);
        Board = std::make_unique<TDocumentPCB>(&Design.Project(), Path);
        // Answers boxes raised while the board is read and connected. It ends with this function,
        // so those boxes never mix with the ones a test records for its comparison.
        testing_support::DialogAnswers answers(mrOk);
        Board->ReadModel();
        Board->BuildConnectivity();
        // Reading the board may leave journal lines of its own. From here on the journal holds
        // what the comparison did, which is what the tests search.
        Fake.ClearJournal();
    }
    // Makes a fresh manager with the reference as document 1 and the target as document 2, both in
    // the one test project. The previous manager is destroyed by the assignment, so a comparator
    // or reference obtained through an earlier call must no longer be used.
    TDifferenceManager& Sides(TSourceDocument* Reference, TSourceDocument* Target) {
        Manager = std::make_unique<TDifferenceManager>();
        Manager->PostToMessages = false;
        Manager->SetProject1(&Design.Project());
        Manager->SetProject2(&Design.Project());
        Manager->SetDocument1(Reference);
        Manager->SetDocument2(Target);
        return *Manager;
    }

    // Members are destroyed in reverse order, so the manager and the board go before the design,
    // the environment and the fake editor they were built on. Keep that order when adding a
    // member.
    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Design;
    TSourceDocument* Schematic = nullptr;
    QString Path;
    std::unique_ptr<TDocumentPCB> Board;
    std::unique_ptr<TDifferenceManager> Manager;
};

TEST_F(DocumentComparators, ComponentLinksAreWrittenAfterTheEditorAndThenUpToDate) {
    OpenBoard();
    {
        // The inner block ends the first comparator before Sides replaces its manager, and takes
        // down the first editor answer and box recorder, so the second run starts with empty ones.
        TLinksEditorAnswer editor(mrOk);
        testing_support::DialogAnswers boxes(mrOk);
        TDocumentComparator_ComponentSynchronizer comparator(Sides(Schematic, Board.get()));
        EXPECT_TRUE(comparator.Compare());
        // The schematic has R1, R2 and C1, the board R1, R2 and R9. R1 and R2 pair by unique id,
        // which leaves R9 as the one unmatched part on the PCB; C1 is not counted because the text
        // reports the target side.
        EXPECT_EQ(editor.Shown.join(u'|').toStdString(), "2 pairs, 1 unmatched on the PCB");
        EXPECT_EQ(
            Boxes(boxes).toStdString(),
            "Information: Component Links Modified in [Board.PcbDoc]\r\r1 Links Modified\r1 Links Removed")
            << "R1's links are as they should be";
    }
    EXPECT_TRUE(Fake.Journal(QStringLiteral("SourceLink R1")).isEmpty());
    EXPECT_FALSE(Fake.Journal(QStringLiteral("SourceLink R2 4 ")).isEmpty())
        << "R2's library link is renewed";
    // The recorded line equals the search text to the last space, so nothing was written after it:
    // the link is cleared by writing an empty value.
    EXPECT_EQ(Fake.Journal(QStringLiteral("SourceLink R9 1 ")).join(u'|').toStdString(), "SourceLink R9 1 ")
        << "R9's unique id link goes";

    // The board is neither reopened nor read again here. The second run can report links up to
    // date just because the first one left its result where the comparator looks for it.
    Fake.ClearJournal();
    TLinksEditorAnswer editor(mrOk);
    testing_support::DialogAnswers boxes(mrOk);
    TDocumentComparator_ComponentSynchronizer again(Sides(Schematic, Board.get()));
    // Compare answers true although nothing had to be written. False is what a cancelled editor
    // gives, as the next test shows, so the result tells completion and not change.
    EXPECT_TRUE(again.Compare());
    EXPECT_EQ(Boxes(boxes).toStdString(), "Information: Component Links are up to date in [Board.PcbDoc]");
    EXPECT_TRUE(Fake.Journal(QStringLiteral("SourceLink")).isEmpty())
        << Fake.Journal().join(u'\n').toStdString();
}

TEST_F(DocumentComparators, ACancelledLinksEditorWritesNothing) {
    OpenBoard();
    TLinksEditorAnswer editor(mrCancel);
    testing_support::DialogAnswers boxes(mrOk);
    TDocumentComparator_ComponentSynchronizer comparator(Sides(Schematic, Board.get()));
    // The cancel has to come back as false, with one form shown and no box after it: neither the
    // summary of modified links nor the message that links are up to date belongs to a cancelled
    // run.
    EXPECT_FALSE(comparator.Compare());
    EXPECT_EQ(editor.Shown.size(), 1);
    EXPECT_TRUE(boxes.Asked.empty());
    EXPECT_TRUE(Fake.Journal(QStringLiteral("SourceLink")).isEmpty());
}

TEST_F(DocumentComparators, NoToTheDesignatorQuestionStopsTheSynchronizerWithNoDifferences) {
    // A board whose components carry no links: nothing matches by unique id.
    TSourceDocument& pcb = Design.Pcb(QStringLiteral("Board.PcbDoc"));
    // The empty unique ids are the point of this setup. The designators R1 and R2 do agree with
    // the schematic, which is why the comparator has something to ask about instead of simply
    // failing.
    for (const char* designator : {"R1", "R2"})
        Design.FullComponent(pcb, QLatin1String(designator), QString(), QStringLiteral("0603"));
    TDifferenceManager& manager = Sides(Schematic, &pcb);
    testing_support::DialogAnswers boxes(mrNo);
    EXPECT_FALSE(RunDocumentComparator(manager, eComparator_Synchronizer, false));
    // Fatal on purpose, since the next line indexes the first box. The count in its caption is
    // taken over the schematic's parts: R1, R2 and C1 all lack a partner by unique id, hence 3 of
    // 3, though the board has two parts.
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(boxes.Asked[0].Caption.toStdString(),
              "Failed to Match 3 of 3 Components using Unique Identifiers.");
    EXPECT_EQ(manager.Count(), 0) << "no net, class or rule differences either";
}

TEST_F(DocumentComparators, APhysicalKindWithoutItsComparatorSaysSoAndDoesNotRun) {
    TSourceDocument& other = Design.Sheet(QStringLiteral("Other.SchDoc"));
    TDifferenceManager& manager = Sides(Schematic, &other);
    testing_support::DialogAnswers boxes(mrOk);
    // Registering null removes the comparator for this kind and hands back the one that was there.
    // The registry is not part of the fixture, so the factory must be put back before the test
    // ends; the EXPECT in between, unlike an ASSERT, lets the test reach that line.
    TDocumentComparatorFactory taken = SetDocumentComparatorFactory(eComparator_PhysicalSchematic, nullptr);
    EXPECT_FALSE(RunDocumentComparator(manager, eComparator_PhysicalSchematic, false));
    SetDocumentComparatorFactory(eComparator_PhysicalSchematic, std::move(taken));
    EXPECT_EQ(
        Boxes(boxes).toStdString(),
        "Error: Cannot Compare: a physical comparison of [Top.SchDoc] and [Other.SchDoc] is not available");
}

TEST_F(DocumentComparators, TheServiceFindsALiveDifferenceAndNotOneFreedSince) {
    TSourceDocument& pcb = Design.Pcb(QStringLiteral("Board.PcbDoc"));
    TDifferenceManager& manager = Sides(Schematic, &pcb);
    // The target object is null, which makes this a difference about a component that the
    // schematic alone has.
    TDifference* difference = manager.AddExtraObjectDifference(
        Schematic, Schematic, &pcb, static_cast<TConnective*>(Schematic->Components.GetItem(0)), nullptr);
    ASSERT_NE(difference, nullptr);
    // The handle is copied out while the difference is alive. After Clear the pointer must not be
    // read again, and the number is what the service is asked about.
    const int64_t handle = difference->SerialId();
    TComparatorService& service = ComparatorServiceInstance();
    EXPECT_TRUE(service.IsLiveDifference(handle));
    manager.Clear();
    EXPECT_FALSE(service.IsLiveDifference(handle));
    testing_support::DialogAnswers boxes(mrOk);
    // A handle whose difference is gone must end in an error box and not in a navigation to freed
    // memory.
    service.CrossProbeDifference(handle);
    EXPECT_EQ(Boxes(boxes).toStdString(), "Error: Cannot locate difference object in Project");
}

// Nets of a board brought in line with the schematic: both designs have R1 and R2 linked by
// unique id; the schematic's net N2 is called GND on the board.
class NetSynchronizer : public ::testing::Test {
protected:
    NetSynchronizer() {
        // The change order's execution reports to the message list.
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        Env.Client->DocumentKinds = {{"SCHDOC", "SCH"}, {"PCBDOC", "PCB"}};
        for (const char* kind : {"SCH", "PCB"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {}));
        Schematic = &Design.Sheet(QStringLiteral("Top.SchDoc"));
        Board = &Design.Pcb(QStringLiteral("Board.PcbDoc"));
        // Designators and unique ids are the same on both sides, so the components match and nets
        // are left as the difference between the designs.
        for (TSourceDocument* document : {Schematic, Board})
            for (const char* designator : {"R1", "R2"})
                Design.FullComponent(*document, QLatin1String(designator),
                                     QLatin1String(designator) + QStringLiteral("ID"),
                                     QStringLiteral("0603"));
        Design.NamedNet(*Schematic, QStringLiteral("N1"), QStringLiteral("R1-1 R2-1"));
        Design.NamedNet(*Schematic, QStringLiteral("N2"), QStringLiteral("R1-2 R2-2"));
        Design.NamedNet(*Board, QStringLiteral("N1"), QStringLiteral("R1-1 R2-1"));
        // Opens the board in the recording editor, whose Lines later show whether a change order
        // reached it. N2's counterpart is still missing on the board at this point; a test adds it
        // with BoardNet before it runs the comparator.
        ecotest::OpenEcoDocument(*Env.Client, PcbEditor, Board->FullPath(), QStringLiteral("PCB"));
        Manager.PostToMessages = false;
        Manager.SetDesigns(Schematic, Board, &Design.Project(), &Design.Project());
    }
    // Puts a net on the pins of the schematic's N2. With the name GND the two nets differ by name
    // alone; with N2 they are equal.
    void BoardNet(const char* Name) {
        Design.NamedNet(*Board, QLatin1String(Name), QStringLiteral("R1-2 R2-2"));
    }
    // The caller's DialogAnswers must already be in force. Its whole record is appended to Shown
    // after the run, so a second call with the same object would list the earlier boxes twice. The
    // parameter hides the free function Boxes, hence the loop.
    bool Run(uint8_t Mode, testing_support::DialogAnswers& Boxes) {
        TDocumentComparator_NetSynchronizer comparator(Manager, Mode);
        const bool result = comparator.Compare();
        for (const TDialogRequest& request : Boxes.Asked)
            Shown << request.Caption + QStringLiteral(": ") + request.Msg;
        return result;
    }
    QStringList Performed() const { return PcbEditor.Lines.filter(QStringLiteral(" Perform ")); }

    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Design;
    ecotest::TEcoEditor PcbEditor{QStringLiteral("PCB")};
    TSourceDocument* Schematic = nullptr;
    TSourceDocument* Board = nullptr;
    TDifferenceManager Manager;
    QStringList Shown;
};

TEST_F(NetSynchronizer, ModeZeroAsksNothingAndAnswersWhetherNetsDiffer) {
    BoardNet("GND");
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_TRUE(Run(0, boxes));
    EXPECT_EQ(Shown, QStringList());
    ASSERT_EQ(Manager.Count(), 1);
    EXPECT_EQ(Manager.Difference(0)->Kind(), eDifference_NetName);
    // SetDesigns received the board as document 2, so the decision to update document 2 makes the
    // schematic the side that wins.
    EXPECT_EQ(Manager.Difference(0)->Decision, eDifferenceDecision_UpdateDocument2)
        << "the board is to change";
    EXPECT_TRUE(PcbEditor.Lines.isEmpty()) << "no change order in mode 0";
    EXPECT_FALSE(SilentComparison) << "the flag is put back";
}

// A comparison is made of what the compile compiled: the compile's messages stay in the
// message list beside what the comparison finds.
TEST_F(NetSynchronizer, AComparisonLeavesTheCompilesMessages) {
    const InterfacePtr<IMessagesManager> messages = Env.Workspace->MessagesManager;
    messages->AddMessage(QStringLiteral("[Warning]"), QStringLiteral("Net N2 has no driving source"),
                         QStringLiteral("Compiler"), QStringLiteral("Top.SchDoc"), QString(), QString(), 0,
                         false);
    BoardNet("GND");
    testing_support::DialogAnswers boxes(mrOk);
    TDocumentComparator_Synchronizer comparator(Manager);
    EXPECT_TRUE(comparator.Compare());
    EXPECT_GT(Manager.Count(), 0) << "the net's name differs";
    // Exactly one message proves two things: the compiler's message was not cleared, and the
    // comparison added none of its own while PostToMessages is off.
    ASSERT_EQ(messages->MessagesCount(), 1);
    EXPECT_EQ(messages->Messages(0)->GetText().toStdString(), "Net N2 has no driving source");
}

TEST_F(NetSynchronizer, ModeOneExecutesTheChangeOrderOnTheBoardSilently) {
    BoardNet("GND");
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_TRUE(Run(1, boxes));
    EXPECT_EQ(Shown, QStringList());
    EXPECT_EQ(Performed().size(), 1) << PcbEditor.Lines.join(u'\n').toStdString();
    // value(0) gives an empty string for an empty list, so a run that performed nothing fails this
    // check without an index out of range.
    EXPECT_TRUE(Performed().value(0).contains(QLatin1String("GND"))) << Performed().join(u'\n').toStdString();
}

TEST_F(NetSynchronizer, ModeTwoWithEqualNetsSaysNoChangesAreRequired) {
    BoardNet("N2");
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_FALSE(Run(2, boxes));
    EXPECT_EQ(Shown.join(u'\n').toStdString(), "Information: No changes required.");
    EXPECT_TRUE(PcbEditor.Lines.isEmpty());
}

TEST_F(NetSynchronizer, ModeTwoAsksAboutUnmatchedComponentsAndNoStops) {
    BoardNet("GND");
    // R9 has no partner in the schematic, which raises the question. The GND net differs as well,
    // so the count of 0 below shows that the answer No stopped the run before the nets were looked
    // at.
    Design.FullComponent(*Board, QStringLiteral("R9"), QStringLiteral("R9ID"), QStringLiteral("0603"));
    testing_support::DialogAnswers boxes(mrNo);
    EXPECT_FALSE(Run(2, boxes));
    EXPECT_EQ(Shown.join(u'\n').toStdString(), "Confirm: Unmatched components exist.  Continue?");
    EXPECT_EQ(Manager.Count(), 0) << "the nets were not compared";
}

} // namespace document_comparators_test
