// The compile of one document: components from parts, differential pairs, rules from
// "Rule" parameters, range parameters, net numbering, the checks by flatten mode, and the
// scrap compile with its user abort.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "testing/DesignBuilder.h"
#include "testing/FakePhysicalInstanceEditor.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Gives how many violations of one kind the manager holds at the moment. The manager keeps one of
// several equal reports, so the result is the number of different findings, not how often a check
// reported them. Violations stay counted until ClearViolations is called.
int32_t CountKind(TProject& Project, int32_t Kind) {
    int32_t count = 0;
    for (int32_t i = 0; i < Project.ViolationManager()->GetCount(); ++i)
        if (Project.ViolationManager()->GetViolation(i)->ErrorKind == Kind) ++count;
    return count;
}

// Builds a sheet: two R? resistors of one design item, a two-part U1, the nets CLK_N,
// CLK_P and a second CLK_P that each declare a pair, a DATA_P without its partner, a ranged label and two
// ports of one name on one net with two names.
struct TCompiledSheet {
    // Declared before the design and so destroyed after it: the environment outlives the project
    // and the sheet built in it.
    testing_support::TModelTestEnvironment Env;
    TDesignBuilder Design;
    // A reference to the sheet obtained from Design. Its initializer calls Design, so it has to
    // stay below that member.
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Main.SchDoc"));

    // Only builds the sheet. Nothing is compiled or checked here, so each test decides which steps
    // run and in what order.
    explicit TCompiledSheet(TFlattenMode Mode) {
        // Set before any compile, because the mode decides whether the connectivity checks run in
        // CompileModel.
        Design.Project().FlattenMode = Mode;
        // Both parts share the designator R? and the design item RES but have different unique
        // ids. That gives two components, one entry among the unique components and no duplicate
        // id report.
        for (const char* id : {"R1", "R2"}) {
            TPart& part = Design.SubPart(Sheet, QStringLiteral("R?"), 1, 1);
            part.UniqueIdName = QLatin1String(id);
            part.DesignItemID = QStringLiteral("RES");
        }
        // Parts 1 and 2 of 2 under one designator. They have to end up as two sub parts of one U1,
        // each with a unique id of its own.
        for (int32_t id : {1, 2}) {
            TPart& part = Design.SubPart(Sheet, QStringLiteral("U1"), id, 2);
            part.DesignItemID = QStringLiteral("LOGIC");
            part.UniqueIdName = QStringLiteral("U1P%1").arg(id);
        }
        // The negative net is made first, so the pair can't get its polarities right by taking the
        // first net as the positive one.
        for (const char* name : {"CLK_N", "CLK_P"}) {
            Design.Item(Sheet, eIdNetLabel, QLatin1String(name));
            Design.Wire(Sheet, QLatin1String(name))
                .AddParameter(QStringLiteral("DifferentialPair"), QStringLiteral("True"));
        }
        // Made under the name CLK_P2 so that the Wire call below can tell it from the first CLK_P.
        // The changed Id then gives the sheet two nets named CLK_P.
        TNetItem& second = Design.Item(Sheet, eIdNetLabel, QStringLiteral("CLK_P2"));
        second.Id = QStringLiteral("CLK_P");
        Design.Wire(Sheet, QStringLiteral("CLK_P2"))
            .AddParameter(QStringLiteral("DifferentialPair"), QStringLiteral("True"));
        Design.Item(Sheet, eIdNetLabel, QStringLiteral("DATA_P"));
        Design.Wire(Sheet, QStringLiteral("DATA_P"))
            .AddParameter(QStringLiteral("DifferentialPair"), QStringLiteral("True"));
        // A range with letters as its bounds; the compile makes the sheet parameter Range1 from
        // it, with the first bound A as its value.
        Design.Item(Sheet, eIdNetLabel, QStringLiteral("D[A..B]"));
        // The two ports differ only in case and are wired to different nets below, so the
        // duplicate port report concerns the sheet as a whole and not one net.
        Design.Item(Sheet, eIdPort, QStringLiteral("IO"));
        Design.Item(Sheet, eIdPort, QStringLiteral("io"));
        Design.Item(Sheet, eIdNetLabel, QStringLiteral("OTHER"));
        Design.Item(Sheet, eIdNetLabel, QStringLiteral("ANOTHER"));
        Design.Wire(Sheet, QStringLiteral("D[A..B]"));
        // The blanks separate three items: the port IO and the labels OTHER and ANOTHER meet on
        // one net, which causes the report of multiple names.
        Design.Wire(Sheet, QStringLiteral("IO OTHER ANOTHER"));
        Design.Wire(Sheet, QStringLiteral("io"));
        // The nets were appended in the order of the Wire calls, so the list is sorted again
        // before a compile works on it.
        Sheet.Nets.Resort();
    }
};

// Follows the sheet through the compile and the separate steps after it, then compares both the
// model and the reports. NumberNets and the four checks are called by hand after CompileModel, as
// they work on its finished nets and components.
TEST(DocumentCompile, ComponentsPairsRangesAndNumbersOfABuiltSheet) {
    // The project's order for one document.
    TCompiledSheet s(eFlatten_Hierarchical);
    s.Sheet.CompileModel();
    // Starts above zero to show that numbering continues from the value passed in. NumberNets
    // raises the counter before using it: the first net gets 11, and the counter ends on the last
    // number given out.
    int32_t counter = 10;
    s.Sheet.NumberNets(counter);
    s.Sheet.CheckSinglePinNets();
    s.Sheet.CheckDrivingSources();
    s.Sheet.CheckDuplicateUniqueIds();
    s.Sheet.CheckDuplicateNets();

    // R? parts stay apart; the two parts of U1 make one component.
    ASSERT_EQ(s.Sheet.Components.GetCount(), 3);
    // The two R? components come first, so U1 is at index 2. The count asserted above keeps this
    // access within the list.
    auto* u1 = static_cast<TFullComponent*>(s.Sheet.Components.GetItem(2));
    EXPECT_EQ(u1->GetPhysicalDesignator(), QStringLiteral("U1"));
    EXPECT_EQ(u1->SubParts.GetCount(), 2);
    // One component per design item: the first R? is kept.
    ASSERT_EQ(s.Sheet.UniqueComponents.GetCount(), 2);
    // The R? kept here is at index 1, behind the LOGIC component, while in Components it is at
    // index 0. The two lists have different orders, so an index from one can't be used in the
    // other.
    auto* firstR = static_cast<TFullComponent*>(s.Sheet.UniqueComponents.GetItem(1));
    EXPECT_EQ(firstR, s.Sheet.Components.GetItem(0));

    // Four nets declare a pair but only two pairs result: CLK_N and both CLK_P nets share the base
    // name CLK, and DATA_P gives DATA.
    ASSERT_EQ(s.Sheet.DifferentialPairs.GetCount(), 2);
    auto* pair = static_cast<TDifferentialPair*>(s.Sheet.DifferentialPairs.GetItem(0));
    EXPECT_EQ(pair->Name, QStringLiteral("CLK"));
    // Two and not three, although three nets carry the name CLK: the second CLK_P doesn't raise
    // the count.
    EXPECT_EQ(pair->NetCount, 2);
    ASSERT_NE(pair->GetPositiveNet(), nullptr);
    EXPECT_EQ(pair->GetPositiveNet()->GetFullNetName(), QStringLiteral("CLK_P"));
    EXPECT_EQ(pair->GetNegativeNet()->GetFullNetName(), QStringLiteral("CLK_N"));

    // The parameter is looked up on the sheet, not on the net whose label D[A..B] holds the range.
    TParameter* range = s.Sheet.FindParameter(QStringLiteral("Range1"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Value, QStringLiteral("A"));
    EXPECT_EQ(range->Kind, 2);

    // Numbers follow the order of the list without gaps, so with a start of 10 the net at index 3
    // has to be 14.
    for (int32_t i = 0; i < s.Sheet.Nets.GetCount(); ++i)
        EXPECT_EQ(static_cast<TNet*>(s.Sheet.Nets.GetItem(i))->NetIndex_Flat, 11 + i);
    EXPECT_EQ(counter, 10 + s.Sheet.Nets.GetCount());

    // The two R? reports are equal: the manager keeps one.
    EXPECT_EQ(CountKind(s.Design.Project(), eError_UnDesignatedPart), 1);
    EXPECT_EQ(CountKind(s.Design.Project(), eError_DuplicatePortsInDocument), 1);
    EXPECT_EQ(CountKind(s.Design.Project(), eError_MultipleNamesForNet), 1);
    // DATA_P is the only net of its pair. CLK adds nothing here, because CLK_N fills its negative
    // side.
    EXPECT_EQ(CountKind(s.Design.Project(), eError_DifferentialPairMissingNegativeNet), 1) << "DATA";
    EXPECT_EQ(CountKind(s.Design.Project(), eError_DuplicateNets), 1) << "the two CLK_P nets";
    // The ids R1, R2, U1P1 and U1P2 all differ, so the check that ran above has nothing to report.
    EXPECT_EQ(CountKind(s.Design.Project(), eError_DuplicateUniqueIDs), 0);
    // The violations and the message lines are checked separately: a report merged in the manager
    // must not show up twice in the messages either.
    const QStringList lines = s.Env.Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Sheet contains duplicate ports")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("has multiple names")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Duplicate Net Names CLK_P")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Un-Designated Part R?")).size(), 1)
        << lines.join(u'\n').toStdString();
}

// Shows the compiled sheet in two tree lists, one for the project and one for the properties, and
// checks the nodes and rows before the picture is taken. The counts among the rows come from the
// compiled model, so the compile has to run first.
TEST(DocumentCompile, ACompiledSheetInTheProjectTree) {
    TCompiledSheet s(eFlatten_Hierarchical);
    s.Sheet.CompileModel();
    int32_t counter = 0;
    s.Sheet.NumberNets(counter);

    // The window is the parent of both tree lists and is declared before them. Local objects are
    // destroyed in reverse order, so the lists leave their parent before it goes; the other way
    // round, the window would delete objects that live on the stack.
    QWidget window;
    window.resize(760, 420);
    TXPTreeList tree(&window);
    tree.CreateColumn(QStringLiteral("Project"), QStringLiteral("Project"));
    TdxTreeListNode* project =
        AddTreeTopNode(&tree, s.Design.Project().GetImageIndex(), QStringLiteral("Board.PrjPcb"));
    TdxTreeListNode* node = s.Sheet.AddToTree(&tree, project);
    ASSERT_NE(node, nullptr);
    // The node AddToTree returned has to be found again by the document's address and by its
    // caption. The address in the node is only usable while the document lives.
    EXPECT_EQ(FindTreeNodeByData(&tree, &s.Sheet, nullptr, true), node);
    EXPECT_EQ(FindTreeNodeByCaption(&tree, QStringLiteral("Main.SchDoc"), nullptr, true), node);

    TXPTreeList properties(&window);
    properties.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    properties.CreateColumn(QStringLiteral("Value"), QStringLiteral("Value"));
    s.Sheet.AddPropertiesToTree(&properties);
    // Name and value are joined as "Name|Value", so one lookup checks that both are in the same
    // row.
    QStringList rows;
    for (int i = 0; i < properties.TopCount(); ++i)
        rows << properties.Values(properties.TopNodes(i), 0) + u'|' +
                    properties.Values(properties.TopNodes(i), 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("Net Count|%1").arg(s.Sheet.Nets.GetCount())))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Port Count|2")));
    // Counts parts and not components: two R? and the two parts of U1 make 4, where Components
    // holds 3.
    EXPECT_TRUE(rows.contains(QStringLiteral("Part Count|4")));
    EXPECT_TRUE(rows.contains(QStringLiteral("FileName|Main.SchDoc")));

    // The lists fill the window side by side: 280 and 480 add up to its width of 760, and both
    // have its height of 420.
    tree.setGeometry(0, 0, 280, 420);
    properties.setGeometry(280, 0, 480, 420);
    properties.Columns(0)->SetWidth(220);
    tree.expandAll();
    window.show();
    SaveScreenshot(window, QStringLiteral("model-document-tree"));
}

// Same sheet as in the hierarchical test, where duplicate ports, multiple names and a missing
// negative net are each reported once. Here these kinds have to stay at zero, so the flatten mode
// alone makes the difference.
TEST(DocumentCompile, AGlobalFlattenRunsNoConnectivityCheckOnTheDocument) {
    TCompiledSheet s(eFlatten_Global);
    s.Sheet.CompileModel();
    EXPECT_EQ(CountKind(s.Design.Project(), eError_UnDesignatedPart), 1) << "the part checks still run";
    for (int32_t kind :
         {eError_DuplicatePortsInDocument, eError_MultipleNamesForNet, eError_DifferentConnectionCodesOnNet,
          eError_MultipleHarnessTypesOnHarnessNet, eError_DifferentialPairMissingPositiveNet,
          eError_DifferentialPairMissingNegativeNet})
        EXPECT_EQ(CountKind(s.Design.Project(), kind), 0) << kind;
}

// Builds the pairs by hand instead of through parameters, so CheckDifferentialPairs is tested
// without the compile. The same pairs are then checked a second time with their error kinds
// switched off.
TEST(DocumentCompile, PairsMissingANetAndNetsOfMoreThanOnePair) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("TX_P"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("tx_p"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("RX_N"));
    TNet& tx = design.Wire(sheet, QStringLiteral("TX_P"));
    TNet& txLower = design.Wire(sheet, QStringLiteral("tx_p"));
    TNet& rx = design.Wire(sheet, QStringLiteral("RX_N"));
    // Makes a pair with a single net of the given polarity. Resolve comes after AddNet, since it
    // has to work on the net just added, and the pair enters the sheet's list only when it is
    // complete.
    const auto pair = [&](const char* Name, TNet& Net, uint8_t Polarity) {
        auto* made = new TDifferentialPair(&sheet);
        made->Name = QLatin1String(Name);
        made->AddNet(&Net, nullptr, Polarity);
        made->Resolve();
        sheet.DifferentialPairs.Add(made);
    };
    // TX_P and tx_p are two net objects whose names differ only in case. The check takes them as
    // one net, so A and B count as sharing it.
    pair("A", tx, eDiffPairPositive);
    pair("B", txLower, eDiffPairPositive);
    pair("C", rx, eDiffPairNegative);
    sheet.CheckDifferentialPairs();
    // A and B have only a positive net, which gives two reports; C has only a negative one, which
    // gives one.
    EXPECT_EQ(CountKind(design.Project(), eError_DifferentialPairMissingNegativeNet), 2);
    EXPECT_EQ(CountKind(design.Project(), eError_DifferentialPairMissingPositiveNet), 1);
    ASSERT_EQ(CountKind(design.Project(), eError_DifferentialPairSameNetInMultiplePairs), 1);
    // Two pairs sharing a net give one line that names both, with the net spelled as in the first
    // pair.
    EXPECT_EQ(
        env.Lines()
            .filter(QStringLiteral("Net [TX_P] is used in more than one differential pair objects : [A] [B]"))
            .size(),
        1)
        << env.Lines().join(u'\n').toStdString();

    // The four violations of the first check are still held, so without clearing them the final
    // count couldn't be zero.
    design.Project().ViolationManager()->ClearViolations();
    for (int32_t kind : {eError_DifferentialPairMissingPositiveNet, eError_DifferentialPairMissingNegativeNet,
                         eError_DifferentialPairSameNetInMultiplePairs})
        design.Project().ErrorLevels[kind] = eErrorLevelNoReport;
    sheet.CheckDifferentialPairs();
    EXPECT_EQ(design.Project().ViolationManager()->GetCount(), 0);
}

// Five parameters go in and two rules come out. Text with an unknown kind or without RuleKind is
// passed over without stopping the ones after it.
TEST(DocumentCompile, RulesFromRuleParametersByTheirKindNames) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("VCC"));
    TNet& net = design.Wire(sheet, QStringLiteral("VCC"));
    // The whole text is read, however long.
    const QString longComment(20000, u'x');
    net.AddParameterWithRawText(QStringLiteral("Rule"), QString(),
                                QStringLiteral("RuleKind=clearance|Name=Wide|Priority=2|Gap=10mil|Note=") +
                                    longComment);
    // No rule kind has this name, so the text yields no rule, although it is otherwise formed like
    // the first one.
    net.AddParameterWithRawText(QStringLiteral("rule"), QString(),
                                QStringLiteral("RuleKind=NoSuchKind|Gap=1"));
    net.AddParameterWithRawText(QStringLiteral("Rule"), QString(), QStringLiteral("Gap=1"));
    // The two spellings of one kind name differ by a blank and in case. Together they give a
    // single rule, the second in the list.
    sheet.AddParameterWithRawText(QStringLiteral("Rule"), QString(),
                                  QStringLiteral("RuleKind=ulko rule|X=1"));
    sheet.AddParameterWithRawText(QStringLiteral("Rule"), QString(), QStringLiteral("RuleKind=ULKORule|X=1"));
    sheet.CreateRulesFromParameters();

    ASSERT_EQ(sheet.Rules.GetCount(), 2);
    // The net's rule comes before the sheet's, so index 0 is the clearance rule.
    auto* clearance = static_cast<TLogicalRule*>(sheet.Rules.GetItem(0));
    EXPECT_EQ(clearance->RuleKind, 0);
    EXPECT_EQ(clearance->RuleName, QStringLiteral("Wide"));
    // Attributes holds what is left of the text once the known fields are taken out: Gap and the
    // long Note stay, while Name has moved to RuleName and Priority is gone.
    EXPECT_TRUE(clearance->Attributes.contains(QStringLiteral("Gap=10mil")));
    EXPECT_TRUE(clearance->Attributes.contains(longComment));
    EXPECT_FALSE(clearance->Attributes.contains(QStringLiteral("Priority")));
    EXPECT_FALSE(clearance->Attributes.contains(QStringLiteral("Name=")));
    // The parameter names no second scope, so this value is filled in by the rule's creation.
    EXPECT_EQ(clearance->Scope2Expression, QStringLiteral("All"));
    EXPECT_TRUE(clearance->DefinedByLogicalDocument);
    EXPECT_EQ(static_cast<TLogicalRule*>(sheet.Rules.GetItem(1))->RuleKind, 59);
}

// A document kind whose reader builds a small model: an undesignated part and two nets.
class TBuiltDocument : public TSourceDocument {
public:
    using TSourceDocument::TSourceDocument;
    // Counts the calls of ReadModel, which lets a test tell a real compile from one that was
    // skipped.
    int32_t Reads = 0;
    // Only adds to the lists and clears nothing. A caller that reads twice has to empty the model
    // in between, or two nets become four.
    void ReadModel() override {
        ++Reads;
        Parts.Add(new TPart(this, QStringLiteral("R?")));
        for (const char* name : {"A", "B"}) {
            auto label = std::make_unique<TNetItem>(this, eIdNetLabel, QLatin1String(name));
            auto* net = new TNet(this);
            // The net keeps a plain pointer to the label. Moving the unique_ptr into OwnedNetItems
            // below leaves the label at its address, so the pointer stays valid as long as the
            // document owns the label.
            net->AddNetItem(label.get());
            net->Analyse();
            OwnedNetItems.push_back(std::move(label));
            Nets.Add(net);
        }
    }
};

// Stands for the window the user types in. It only counts the key presses delivered to it, which
// shows whether a press was held back, lost or passed on.
class TKeyCounter : public QWidget {
public:
    int32_t Keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++Keys; }
};

// Common setup of the scrap compile tests. The order of the members matters: the document takes
// the project's address, so the project is built before it and destroyed after it.
struct TScrapCompile {
    testing_support::TModelTestEnvironment Env;
    TProject Project;
    TBuiltDocument Document{&Project, QStringLiteral("/design/Scrap.SchDoc")};
    TKeyCounter Receiver;
    TScrapCompile() {
        // A scrap compile does nothing for a document that isn't open in the client, so it is
        // opened here first.
        Env.Client->OpenDocument(QStringLiteral("SCH"), Document.FullPath());
        Document.LastAbortPollTick = 0;
    }
    // Queues the key press without delivering it: postEvent returns at once, and the event waits
    // until events are processed. Qt takes over the event and deletes it, so it has to be on the
    // heap.
    void PostKeyPress() {
        QCoreApplication::postEvent(&Receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    }
};

TEST(ScrapCompile, UnchangedDocumentsAreNotCompiledAgainAndNothingIsKeptMeanwhile) {
    TScrapCompile s;
    EXPECT_TRUE(s.Document.ScrapCompile(false));
    EXPECT_EQ(s.Document.Reads, 1);
    EXPECT_EQ(s.Document.Nets.GetCount(), 2);
    // The part R? would normally be a violation, so an empty manager shows that reporting was off
    // during the compile.
    EXPECT_EQ(s.Project.ViolationManager()->GetCount(), 0) << "the undesignated part is only marked";
    EXPECT_EQ(s.Env.Client->DocumentNotificationCodes, std::vector<int32_t>({16, 17}));
    // Both flags are back to their resting state, or the next compile would take itself for a
    // nested one and later reports would be lost.
    EXPECT_FALSE(s.Document.ScrapCompiling);
    EXPECT_TRUE(s.Project.ViolationManager()->ReportToMessages);

    // True also when there was nothing to do: the result tells whether the compile was broken off,
    // not whether it ran.
    EXPECT_TRUE(s.Document.ScrapCompile(false));
    EXPECT_EQ(s.Document.Reads, 1) << "unchanged: nothing to do";
    s.Document.UpdateDateModified();
    s.Document.DateModified += 1; // later than the last scrap compile, whatever the clock
    EXPECT_TRUE(s.Document.ScrapCompile(false));
    EXPECT_EQ(s.Document.Reads, 2);
}

// The key press is already waiting when the forced compile starts. The compile has to notice it,
// give up, and leave it in the queue for its receiver.
TEST(ScrapCompile, AForcedCompileStopsAtAKeyPressWhichArrivesAfterwards) {
    TScrapCompile s;
    s.PostKeyPress();
    EXPECT_FALSE(s.Document.ScrapCompile(true));
    EXPECT_TRUE(s.Document.AbortRequested);
    EXPECT_EQ(s.Receiver.Keys, 0) << "held back while the compile ran";
    // An aborted compile leaves no half-built model: the parts and nets already read are removed
    // again.
    for (TConnectiveList* list : {&s.Document.Parts, &s.Document.Nets, &s.Document.Components,
                                  &s.Document.UniqueComponents, &s.Document.Ports, &s.Document.Buses})
        EXPECT_EQ(list->GetCount(), 0);
    // The closing notification 17 is sent after an abort too, so a listener that saw 16 isn't left
    // waiting.
    EXPECT_EQ(s.Env.Client->DocumentNotificationCodes, std::vector<int32_t>({16, 17}));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.Receiver.Keys, 1);
}

// The counterpart of the forced case: with the same key press waiting, the compile runs to its
// end, and the press is still delivered afterwards.
TEST(ScrapCompile, ANonForcedCompileIsNeverInterrupted) {
    TScrapCompile s;
    s.PostKeyPress();
    EXPECT_TRUE(s.Document.ScrapCompile(false));
    EXPECT_EQ(s.Document.Nets.GetCount(), 2);
    EXPECT_EQ(s.Document.Components.GetCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.Receiver.Keys, 1);
}

class TEditorUpdated : public TBuiltDocument {
public:
    using TBuiltDocument::TBuiltDocument;
    int32_t Updates = 0;
    // This flag and the next start at the opposite of what the test expects, so they can only pass
    // if UpdateModelFromEditor has really set them.
    bool SawUpdating = false;
    bool SawReporting = true;
    // Records the flags as they are during the update and then fails, so the test can see whether
    // the caller restores them on the way out of an exception.
    void UpdateModelFromEditor() override {
        ++Updates;
        SawUpdating = UpdatingFromEditor;
        SawReporting = Project()->ViolationManager()->ReportToMessages;
        throw EFileError(QStringLiteral("editor gone"));
    }
};

TEST(ScrapCompile, UpdateFromEditorOpensTheDocumentAndRestoresReportingWhenTheUpdateFails) {
    testing_support::TModelTestEnvironment env;
    // Maps the file extension to the document kind; it is where the "SCH" in the Opened entry
    // below comes from.
    env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
    TProject project;
    TEditorUpdated document(&project, QStringLiteral("/design/Edit.SchDoc"));
    EXPECT_FALSE(document.IsOpenInEditor());
    EXPECT_EQ(document.GetEditorModuleName(), QString());
    EXPECT_THROW(document.UpdateFromEditor(), EFileError);
    EXPECT_EQ(env.Client->Opened, QStringList({"SCH /design/Edit.SchDoc"}));
    EXPECT_EQ(document.Updates, 1);
    EXPECT_TRUE(document.SawUpdating);
    EXPECT_FALSE(document.SawReporting);
    // The exception has passed through UpdateFromEditor by now, so both states must have been
    // restored while it unwound.
    EXPECT_FALSE(document.UpdatingFromEditor);
    EXPECT_TRUE(project.ViolationManager()->ReportToMessages);
    // The failed update leaves the document open, but it was opened in the background and isn't
    // shown.
    EXPECT_TRUE(document.IsOpenInEditor());
    EXPECT_FALSE(document.IsShown());

    // The reload works on the document left open above and fills the model through ReadModel,
    // which doesn't throw.
    EXPECT_TRUE(document.ReloadFromEditor());
    EXPECT_EQ(document.Reads, 1);
    EXPECT_EQ(document.Nets.GetCount(), 2);
}

// Asks for a scrap compile from inside its own reading. The inner call is forced, so it can't be
// skipped merely because the document is unchanged; only the running compile can hold it back.
class TReentering : public TBuiltDocument {
public:
    using TBuiltDocument::TBuiltDocument;
    bool Inner = true;
    void ReadModel() override {
        TBuiltDocument::ReadModel();
        // Without that guard this call would read the model again and so call itself without end.
        Inner = ScrapCompile(true);
    }
};

TEST(ScrapCompile, AScrapCompileAskedForWhileOneRunsDoesNothing) {
    testing_support::TModelTestEnvironment env;
    TProject project;
    TReentering document(&project, QStringLiteral("/design/Again.SchDoc"));
    env.Client->OpenDocument(QStringLiteral("SCH"), document.FullPath());
    EXPECT_TRUE(document.ScrapCompile(false));
    EXPECT_TRUE(document.Inner);
    EXPECT_EQ(document.Reads, 1);
    EXPECT_EQ(document.Nets.GetCount(), 2);
    // One pair of notifications: the inner call sends none of its own.
    EXPECT_EQ(env.Client->DocumentNotificationCodes, std::vector<int32_t>({16, 17}));
}

class TOptionsSeen : public TBuiltDocument {
public:
    using TBuiltDocument::TBuiltDocument;
    // One entry for each read, holding the flag as it was while the model was being read.
    QList<bool> Seen;
    void ReadModel() override {
        TBuiltDocument::ReadModel();
        Seen << ForceAddParameters;
    }
};

TEST(ScrapCompile, ForceAddParametersHoldsOnlyForTheCompileItIsGivenTo) {
    testing_support::TModelTestEnvironment env;
    // There is no project, so the options also have to work for a document that stands alone.
    TOptionsSeen document(nullptr, QStringLiteral("/design/Options.SchDoc"));
    env.Client->OpenDocument(QStringLiteral("SCH"), document.FullPath());
    // The option sets the flag for this compile only, and afterwards the flag has its earlier
    // value, false.
    EXPECT_TRUE(document.ScrapCompileWithOptions(true, QStringLiteral("ForceAddParameters=True")));
    EXPECT_FALSE(document.ForceAddParameters);
    // Now the flag is set by the caller and the options don't mention it, so it has to stay true
    // during and after the compile.
    document.ForceAddParameters = true;
    EXPECT_TRUE(document.ScrapCompileWithOptions(true, QStringLiteral("Other=1")));
    EXPECT_TRUE(document.ForceAddParameters);
    // Both compiles were forced, so both read: the first true came from the option, the second
    // from the document's own flag.
    EXPECT_EQ(document.Seen, QList<bool>({true, true}));
}

TEST(ScrapCompile, ADocumentThatIsNotOpenIsNotCompiled) {
    testing_support::TModelTestEnvironment env;
    TBuiltDocument document(nullptr, QStringLiteral("/design/Closed.SchDoc"));
    // Even a forced compile returns true here, as nothing was interrupted; Reads and the missing
    // notifications show that it didn't run.
    EXPECT_TRUE(document.ScrapCompile(true));
    EXPECT_EQ(document.Reads, 0);
    EXPECT_TRUE(env.Client->DocumentNotificationCodes.empty());
}

// Unlike a scrap compile, this works on a document that was not opened in the client, and it reads
// again although nothing has changed.
TEST(ScrapCompile, RecompileReadsTheModelAfresh) {
    testing_support::TModelTestEnvironment env;
    TProject project;
    TBuiltDocument document(&project, QStringLiteral("/design/Again.SchDoc"));
    document.RecompileAndRefreshTree();
    document.RecompileAndRefreshTree();
    EXPECT_EQ(document.Reads, 2);
    EXPECT_EQ(document.Nets.GetCount(), 2) << "the first model is gone";
    // The reader adds only a part and nets, so a component can only come from the compile after
    // it.
    EXPECT_EQ(document.Components.GetCount(), 1) << "compiled";
}

TEST(DocumentEditor, ShowInEditorShowsOrOpensAndNamesTheInstancesRoom) {
    testing_support::TModelTestEnvironment env;
    TProject project;
    TSourceDocument physical(&project, QStringLiteral("/design/Channel.SchDoc"));
    physical.IsPhysical = true;
    // The name has a letter outside ASCII, which must reach the editor unchanged.
    physical.PhysicalRoomName = QStringLiteral("Ch\u00e41");

    // Not open: opened and shown.
    EXPECT_TRUE(physical.ShowInEditor());
    EXPECT_EQ(env.Client->Opened.size(), 1);
    EXPECT_EQ(env.Client->Shown, QStringList{physical.FullPath()});
    // Emptied so that the next check sees the second call alone. Opened is kept, so its size of 1
    // later proves that nothing was opened again.
    env.Client->Shown.clear();

    // Open in an editor of physical instances: shown, then told the room.
    env.Client->Documents.clear();
    // The plain pointer is kept to read Rooms and set Fails later. The InterfacePtr in the
    // client's list holds the object, so the pointer is usable while that entry remains.
    auto* editor =
        new testing_support::TFakePhysicalInstanceEditor(physical.FullPath(), QStringLiteral("SCH"));
    env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(editor));
    EXPECT_TRUE(physical.ShowInEditor());
    EXPECT_EQ(env.Client->Shown, QStringList{physical.FullPath()});
    EXPECT_EQ(editor->Rooms, QStringList{QStringLiteral("Ch\u00e41")});
    EXPECT_EQ(env.Client->Opened.size(), 1) << "not opened again";

    // The editor's failure is no success.
    editor->Fails = true;
    // The failure leaves ShowInEditor as an exception instead of a false result, so callers have
    // to expect both.
    EXPECT_THROW(physical.ShowInEditor(), ESafecallException);
}

} // namespace
