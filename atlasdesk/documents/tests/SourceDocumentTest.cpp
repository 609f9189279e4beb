// The source document's model: kind caching, component and net indexes, the list orders,
// the project-tree indent, ClearModel by document case, and the whole-document checks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Stands in for the lookup of a file's kind and notes each path it is asked about, so a test can
// tell a remembered kind from one asked for again.
class TCountingDocument : public TSourceDocument {
public:
    using TSourceDocument::TSourceDocument;
    QStringList Asked;

protected:
    QString AskDocumentKindOfFile(const QString& Path) override {
        Asked << Path;
        // The answer is the same for all paths, so a kind of "VHDL" in a test can only have come
        // from SetKnownDocumentKind.
        return QStringLiteral("SCH");
    }
};

// One entry for each violation kept, repeats included, so count() on the result gives the number
// of violations of a kind.
QList<int32_t> KeptKinds(TProject& Project) {
    QList<int32_t> kinds;
    for (int32_t i = 0; i < Project.ViolationManager()->GetCount(); ++i)
        kinds << Project.ViolationManager()->GetViolation(i)->ErrorKind;
    return kinds;
}

TEST(SourceDocument, TheKindIsAskedOncePerPathValue) {
    TCountingDocument empty(nullptr, QString());
    // An empty path gives an empty kind without asking at all.
    EXPECT_EQ(empty.GetDocumentKind(), QString());
    EXPECT_TRUE(empty.Asked.isEmpty());

    TCountingDocument document(nullptr, QStringLiteral("/d/Main.SchDoc"));
    EXPECT_EQ(document.GetDocumentKind(), QStringLiteral("SCH"));
    EXPECT_EQ(document.GetDocumentKind(), QStringLiteral("SCH"));
    EXPECT_EQ(document.Asked.size(), 1);
    // The new path differs from the old one in case only, and that is enough to drop the
    // remembered kind: paths are compared exactly here, unlike designators and net names.
    document.SetFullPath(QStringLiteral("/d/MAIN.SchDoc"));
    document.GetDocumentKind();
    EXPECT_EQ(document.Asked, QStringList({"/d/Main.SchDoc", "/d/MAIN.SchDoc"}));
}

TEST(SourceDocument, AKindKnownForItsPathIsNotAskedUntilThePathChanges) {
    TCountingDocument other(nullptr, QStringLiteral("/d/top.vhd"));
    // The kind is offered for "/d/other.vhd" while the document is "/d/top.vhd". It is ignored,
    // and the next request asks as usual.
    other.SetKnownDocumentKind(QStringLiteral("/d/other.vhd"), QStringLiteral("VHDL"));
    EXPECT_EQ(other.GetDocumentKind(), QStringLiteral("SCH")) << "a kind for another path is not taken";

    TCountingDocument document(nullptr, QStringLiteral("/d/top.vhd"));
    document.SetKnownDocumentKind(QStringLiteral("/d/top.vhd"), QStringLiteral("VHDL"));
    EXPECT_EQ(document.GetDocumentKind(), QStringLiteral("VHDL"));
    EXPECT_TRUE(document.Asked.isEmpty());
    // The known kind belongs to the old path, so after the change the document asks once, for the
    // new path only.
    document.SetFullPath(QStringLiteral("/d/renamed.vhd"));
    EXPECT_EQ(document.GetDocumentKind(), QStringLiteral("SCH"));
    EXPECT_EQ(document.Asked, QStringList({"/d/renamed.vhd"}));
}

TEST(SourceDocument, FindComponentPrefersTheUniqueIdIndex) {
    testing_support::TModelTestEnvironment env;
    TSourceDocument document(nullptr, QStringLiteral("/d/Main.SchDoc"));
    auto* byId = new TFullComponent(&document);
    byId->LogicalDesignator = QStringLiteral("U1");
    byId->UniqueIdPath = QString();
    byId->UniqueIdName = QStringLiteral("ABC");
    auto* byDesignator = new TFullComponent(&document);
    // The designator \abc reads just like the unique id path of the other component, an empty path
    // followed by ABC. One search text therefore fits both components, and the test can see which
    // index is tried first.
    byDesignator->LogicalDesignator = QStringLiteral("\\abc");
    document.Components.Add(byId);
    document.Components.Add(byDesignator);

    // There is no slower search through the list to fall back on: before the indexes are built,
    // and again once they are freed, a designator that exists is not found.
    EXPECT_EQ(document.FindComponent(QStringLiteral("U1")), nullptr) << "no indexes yet";
    document.BuildComponentIndexes();
    // Both indexes could answer this, \ABC as a unique id and \abc as a designator; the unique id
    // wins. The next lookup, u1, is no unique id and falls through to the designators, again blind
    // to case.
    EXPECT_EQ(document.FindComponent(QStringLiteral("\\ABC")), byId);
    EXPECT_EQ(document.FindComponent(QStringLiteral("u1")), byId);
    EXPECT_EQ(document.FindComponent(QString()), nullptr);
    EXPECT_EQ(document.FindComponent(QStringLiteral("U9")), nullptr);
    document.FreeComponentIndexes();
    EXPECT_EQ(document.FindComponent(QStringLiteral("U1")), nullptr);
}

TEST(SourceDocument, CompareDocumentsOrdersInstancesByRoomBeforeInstanceName) {
    TSourceDocument a(nullptr, QStringLiteral("/x/Sheet.SchDoc")),
        b(nullptr, QStringLiteral("/y/Sheet.SchDoc"));
    // The two keys pull in opposite directions: by room A stands after B, by instance name before
    // it. A result above zero can therefore only come from the room being compared first.
    a.PhysicalRoomName = QStringLiteral("RoomB");
    a.PhysicalInstanceName = QStringLiteral("A");
    b.PhysicalRoomName = QStringLiteral("RoomA");
    b.PhysicalInstanceName = QStringLiteral("Z");
    EXPECT_GT(CompareDocuments(&a, &b), 0);
    // With equal rooms the instance names decide, A before Z. Once these are equal too, both files
    // are still called Sheet.SchDoc, so the folders /x and /y settle it.
    b.PhysicalRoomName = a.PhysicalRoomName;
    EXPECT_LT(CompareDocuments(&a, &b), 0);
    b.PhysicalInstanceName = a.PhysicalInstanceName;
    EXPECT_LT(CompareDocuments(&a, &b), 0) << "then by full path";
    // A missing document compares as equal and is not dereferenced.
    EXPECT_EQ(CompareDocuments(&a, nullptr), 0);
}

TEST(SourceDocument, IndentLevelsStopAtADocumentAlreadyOnThePath) {
    TSourceDocument top(nullptr, QStringLiteral("/d/Top.SchDoc")), a(nullptr, QStringLiteral("/d/A.SchDoc")),
        b(nullptr, QStringLiteral("/d/B.SchDoc"));
    // The child lists get plain pointers to documents on the stack, so one document can appear in
    // several lists, even in its own.
    top.ChildDocuments.Add(&a);
    top.ChildDocuments.Add(&top);
    a.ChildDocuments.Add(&b);
    b.ChildDocuments.Add(&a); // A places B, B places A
    // The walk gives the top sheet 0, A 1 and B 2. B then leads back to A, which is already on the
    // path, so A keeps 1 instead of becoming 3. The top sheet's entry for itself is passed over in
    // the same way and leaves it at 0.
    TSourceDocument::SetIndentLevel(&top, 0);
    EXPECT_EQ(top.IndentLevel, 0);
    EXPECT_EQ(a.IndentLevel, 1);
    EXPECT_EQ(b.IndentLevel, 2);
}

TEST(SourceDocument, ClearModelOfAPhysicalDocumentKeepsItsLogicalDocumentsTextFrames) {
    testing_support::TModelTestEnvironment env;
    TProject project;
    TSourceDocument logical(&project, QStringLiteral("/d/Sheet.SchDoc"));
    TSourceDocument physical(&project, QStringLiteral("/d/Sheet.SchDoc"));
    physical.IsPhysical = true;
    physical.LogicalDocument = &logical;
    physical.PhysicalInstanceName = QStringLiteral("U1");
    // One frame object stands in both lists, but it belongs to the logical document. If clearing
    // the physical document freed it, the logical list would be left pointing at a dead object.
    auto* frame = new TConnective(&logical);
    logical.TextFrames.Add(frame);
    physical.TextFrames.Add(frame);
    // The part and the net belong to the physical document alone, so clearing has to empty these
    // lists too.
    physical.Parts.Add(new TPart(&physical, QStringLiteral("R1")));
    physical.Nets.Add(new TNet(&physical, QStringLiteral("N1")));

    physical.ClearModel();
    EXPECT_EQ(physical.TextFrames.GetCount(), 0);
    EXPECT_EQ(physical.Parts.GetCount(), 0);
    EXPECT_EQ(physical.Nets.GetCount(), 0);
    ASSERT_EQ(logical.TextFrames.GetCount(), 1);
    // The lookup by serial id shows that the frame itself is still alive, and not just that the
    // logical list still has an entry for it.
    EXPECT_EQ(TAbstractObject::FindLiveObject(frame->SerialId()), frame);

    // The physical document puts its instance name in front of the file name, and the name is
    // still there after the clearing.
    EXPECT_EQ(physical.GetLongDescriptor(), QStringLiteral("U1 (Sheet.SchDoc)"));
    EXPECT_EQ(logical.GetLongDescriptor(), QStringLiteral("Sheet.SchDoc"));
    // Messages are cleared by full path, which the logical and the physical document share here.
    EXPECT_TRUE(env.Workspace->Messages().ClearedDocuments.contains(QStringLiteral("/d/Sheet.SchDoc")));
}

TEST(SourceDocument, DuplicatePortsOnlyInAHierarchicalProjectOrWithoutOne) {
    for (const TFlattenMode mode : {eFlatten_Flat, eFlatten_Global, eFlatten_Hierarchical}) {
        SCOPED_TRACE(int(mode));
        // The environment and the design are made anew for each mode, so violations of one mode
        // cannot be counted in the next.
        testing_support::TModelTestEnvironment env;
        TDesignBuilder design;
        design.Project().FlattenMode = mode;
        auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
        design.Item(sheet, eIdPort, QStringLiteral("A"));
        design.Item(sheet, eIdPort, QStringLiteral("a"));
        design.Wire(sheet, QStringLiteral("A"));
        design.Wire(sheet, QStringLiteral("a"));
        // The check works on the Ports list, which this call fills from the sheet's items; the
        // count of 2 makes sure that it has a pair to find in each mode, also where none is to be
        // reported.
        sheet.CollectPortsAndCrossSheets();
        EXPECT_EQ(sheet.Ports.GetCount(), 2);
        sheet.CheckDuplicatePorts();
        EXPECT_EQ(KeptKinds(design.Project()).count(eError_DuplicatePortsInDocument),
                  mode == eFlatten_Hierarchical ? 1 : 0);
    }
}

TEST(SourceDocument, WhichItemsNameANetWithAndWithoutProject) {
    // A document without a project takes fixed answers: sheet entries and labels name a net, ports
    // and pins do not.
    TSourceDocument alone(nullptr, QStringLiteral("/d/Main.SchDoc"));
    EXPECT_TRUE(alone.ItemKindNamesNet(eIdSheetEntry));
    EXPECT_FALSE(alone.ItemKindNamesNet(eIdPort));
    EXPECT_TRUE(alone.ItemKindNamesNet(eIdNetLabel));
    EXPECT_FALSE(alone.ItemKindNamesNet(eIdPin));
    TProject project;
    TSourceDocument member(&project, QStringLiteral("/d/Main.SchDoc"));
    EXPECT_TRUE(member.ItemKindNamesNet(eIdSheetEntry)) << "a new project names nets by sheet entries";
    // The document was made before the setting is changed and still follows it, so the project's
    // options are read at each call and not copied when the document is built.
    project.AllowSheetEntryNetNames = false;
    EXPECT_FALSE(member.ItemKindNamesNet(eIdSheetEntry));
    project.AllowPortNetNames = true;
    EXPECT_TRUE(member.ItemKindNamesNet(eIdPort));
}

TEST(SourceDocument, MultipleNetNamesAreReportedUnlessEveryNamingItemIsInferred) {
    // An entry counts only where sheet entries may name nets: "label entry" is one name, CLK,
    // without that and two, CLK and SYSCLK, with it. Two labels CLK are one name and give nothing.
    // I1 and I2 differ but are both inferred, so they are let through, while I1 beside a real CLK
    // is reported.
    const struct {
        bool AllowSheetEntries;
        const char* Items;
        int Expected;
    } cases[] = {
        {false, "label entry", 0},         {true, "label entry", 1},      {false, "label label2", 1},
        {false, "inferred1 inferred2", 0}, {false, "inferred1 label", 1}, {false, "label label", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items);
        testing_support::TModelTestEnvironment env;
        TProject project;
        project.AllowSheetEntryNetNames = c.AllowSheetEntries;
        TSourceDocument sheet(&project, QStringLiteral("/d/Main.SchDoc"));
        auto* net = new TNet(&sheet);
        sheet.Nets.Add(net);
        const auto add = [&](int32_t Kind, const char* Id, bool Inferred) {
            auto item = std::make_unique<TNetItem>(&sheet, Kind, QLatin1String(Id));
            item->Inferred = Inferred;
            // The net takes the plain pointer before the item moves into the sheet's list of owned
            // items. The move hands over the ownership and leaves the object where it is, so the
            // net's pointer stays right.
            net->AddNetItem(item.get());
            sheet.OwnedNetItems.push_back(std::move(item));
        };
        for (const QString& item : QString::fromLatin1(c.Items).split(u' ')) {
            if (item == u"label") add(eIdNetLabel, "CLK", false);
            if (item == u"label2") add(eIdNetLabel, "CLOCK", false);
            if (item == u"entry") add(eIdSheetEntry, "SYSCLK", false);
            if (item == u"inferred1") add(eIdNetLabel, "I1", true);
            if (item == u"inferred2") add(eIdNetLabel, "I2", true);
        }
        sheet.CheckMultipleNetNames();
        EXPECT_EQ(KeptKinds(project).count(eError_MultipleNamesForNet), c.Expected);
        // The sheet is declared after the project and is destroyed first. Clearing here drops the
        // violations while the net they relate to still exists.
        project.ViolationManager()->ClearViolations();
    }
}

TEST(SourceDocument, DuplicateNetsFireForTwoNetsOfOneName) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("DATA"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("data"));
    design.Item(sheet, eIdNetLabel, QStringLiteral("OTHER"));
    design.Wire(sheet, QStringLiteral("DATA"));
    design.Wire(sheet, QStringLiteral("data"));
    design.Wire(sheet, QStringLiteral("OTHER"));
    sheet.CheckDuplicateNets();
    // DATA and data make one violation for the pair, not one for each net, and OTHER has no
    // partner.
    EXPECT_EQ(KeptKinds(design.Project()).count(eError_DuplicateNets), 1);
    EXPECT_EQ(sheet.NetNameIndex(), nullptr) << "the index goes after the check";
}

// Every net whose lower-cased name another net before it has is reported with the one just
// before it of that name, names beyond ASCII lowered as text is (the kelvin sign as k), and
// no net of a name of its own.
TEST(SourceDocument, DuplicateNetsPairEachNetWithTheOneBeforeItOfItsName) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // By lower-cased name there are three nets "data", two "straße", two "k1" (one spelt with the
    // kelvin sign) and two "b", while K2 stands alone. Each net after the first of its name makes
    // a pair: 2 + 1 + 1 + 1 = 5.
    const QStringList names = {u"DATA"_qs,    u"Stra\u00dfe"_qs, u"k1"_qs,   u"data"_qs, u"B"_qs,
                               u"\u212a1"_qs, u"STRA\u00dfE"_qs, u"Data"_qs, u"K2"_qs,   u"b"_qs};
    for (const QString& name : names) {
        design.Item(sheet, eIdNetLabel, name);
        // The override fixes the net's name to this very spelling, so the test decides the case of
        // the letters and their order in the list.
        design.Wire(sheet, name).OverrideName = name;
    }
    // Each net of a name with the one before it in list order.
    std::set<std::pair<TNet*, TNet*>> expected;
    std::map<QString, TNet*> last;
    for (int32_t i = 0; i < sheet.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(sheet.Nets.GetItem(i));
        // A reference into the map, null the first time a name is met. Setting it to the current
        // net afterwards makes the third "data" pair with the second and not with the first.
        TNet*& before = last[net->GetFullNetName().toLower()];
        if (before) expected.emplace(net, before);
        before = net;
    }
    // Checks the test's own expectation first, so that two empty sets cannot pass as equal.
    ASSERT_EQ(expected.size(), 5u) << "data twice, straße, k1, b";
    sheet.CheckDuplicateNets();
    std::set<std::pair<TNet*, TNet*>> reported;
    TViolationManager& manager = *design.Project().ViolationManager();
    for (int32_t i = 0; i < manager.GetCount(); ++i) {
        TViolation* violation = manager.GetViolation(i);
        // These two have to stop the test: the casts below are right only for violations about two
        // nets, and the second related object is read without a further check.
        ASSERT_EQ(violation->ErrorKind, eError_DuplicateNets);
        ASSERT_EQ(violation->RelatedObjectCount(), 2);
        reported.emplace(static_cast<TNet*>(violation->RelatedObject(0)),
                         static_cast<TNet*>(violation->RelatedObject(1)));
    }
    EXPECT_EQ(reported, expected);
    // The set compares pairs in whatever order they were reported, but it would also swallow a
    // pair reported twice; the plain count catches that.
    EXPECT_EQ(manager.GetCount(), 5);
    EXPECT_EQ(sheet.NetNameIndex(), nullptr);
}

// The name index orders by the lower-cased names, equal ones in list order, also where
// names share long beginnings, one is the beginning of another, or holds a NUL.
TEST(SourceDocument, NetNameIndexOrdersByNameKeepingEqualNamesInListOrder) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // Lower-cased, the order is a, a, a with NUL and x, b, netu1234567, netu12345678, three times
    // netu1234567_10, then netu1234567_9. The digit 8 sorts before the underscore, and _10 before
    // _9, because characters are compared and not numbers. The literals carry their length, so the
    // text after the NUL is kept.
    const QStringList names = {u"NetU1234567_10"_qs,
                               u"NetU1234567_9"_qs,
                               u"NETU1234567_10"_qs,
                               u"NetU12345678"_qs,
                               u"NetU1234567"_qs,
                               u"B"_qs,
                               u"a"_qs,
                               u"A\0x"_qs,
                               u"A"_qs,
                               u"netu1234567_10"_qs};
    for (const QString& name : names) {
        design.Item(sheet, eIdNetLabel, name);
        design.Wire(sheet, name).OverrideName = name;
    }
    sheet.BuildNetNameIndex(false);
    ASSERT_NE(sheet.NetNameIndex(), nullptr);
    std::vector<std::pair<QString, TNet*>> expected;
    for (int32_t i = 0; i < sheet.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(sheet.Nets.GetItem(i));
        expected.emplace_back(net->GetFullNetName().toLower(), net);
    }
    // The sort must be stable: equal names have to stay in list order, and a plain sort could swap
    // them and make the expectation wrong by chance.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    // Names and net pointers are both compared, so two nets of one name in the wrong order fail
    // even though their texts agree.
    EXPECT_EQ(*sheet.NetNameIndex(), expected);
    // The name searched for is the beginning of several longer ones, and only the net of exactly
    // that name may be returned.
    EXPECT_EQ(sheet.FindNetByName(u"NETU1234567"_qs)->GetFullNetName(), u"NetU1234567"_qs);
    sheet.FreeNetNameIndex();
}

TEST(SourceDocument, SinglePinNetsAndDuplicateUniqueIds) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    auto& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.Pin(sheet, QStringLiteral("U1-1"), eElectricInput);
    design.Pin(sheet, QStringLiteral("U2-1"), eElectricInput);
    design.Item(sheet, eIdNetLabel, QStringLiteral("LONELY"));
    design.Wire(sheet, QStringLiteral("U1-1 LONELY"));
    design.Wire(sheet, QStringLiteral("U2-1"));
    // The unique ids AAAA and aaaa differ in case only and count as the same one.
    design.Part(sheet, QStringLiteral("U1")).UniqueIdName = QStringLiteral("AAAA");
    design.Part(sheet, QStringLiteral("U2")).UniqueIdName = QStringLiteral("aaaa");
    design.Project().ErrorLevels[eError_SinglePinNet] = eErrorLevelWarning; // off by default
    sheet.CheckSinglePinNets();
    sheet.CheckDuplicateUniqueIds();
    // Both nets hold a single pin, one of them with a label besides, and only one violation is
    // expected for the two.
    EXPECT_EQ(KeptKinds(design.Project()).count(eError_SinglePinNet), 1);
    EXPECT_EQ(KeptKinds(design.Project()).count(eError_DuplicateUniqueIDs), 1);
}

} // namespace
