// Net items: set-up from a reader's texts, bus analysis, range checks, checksums, clone and
// identity order.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DesignBuilder.h"
#include "testing/FakeWorkspace.h"

using namespace atlasdesk;

namespace {

// Bare project with one sheet for tests that need no workspace. Sheet is given the address of
// Project, so Project has to stay declared first: members are built in declaration order and
// destroyed in reverse, which keeps the project alive for as long as the sheet.
struct TNetsSheet {
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Sheet{&Project, QStringLiteral("/design/Bus.SchDoc")};
    // With message output off, a test reads the reported violations from the project's manager.
    // This struct installs no workspace override; NetsFixture does, and reads message lines from
    // it.
    TNetsSheet() { Project.ViolationManager()->ReportToMessages = false; }
    // Lists the ErrorKind of each kept violation in the manager's own order. Comparing it with an
    // expected list therefore checks kinds, count and order at once, and an empty list means
    // nothing was reported.
    QList<int32_t> KeptKinds() {
        QList<int32_t> kinds;
        for (int32_t i = 0; i < Project.ViolationManager()->GetCount(); ++i)
            kinds << Project.ViolationManager()->GetViolation(i)->ErrorKind;
        return kinds;
    }
};

// Each row runs one raw text through Setup. "Clk<=X" splits at "<=" into the id "CLK" and the
// expression "X"; "A<B<=c" shows that a lone "<" does not split and that the expression keeps its
// case. A bracket without a full range, "D[3]" or "D[]", becomes the open range "D[..]", and text
// after the closing bracket is dropped.
TEST(NetItems, SetupNormalisesTheReadersTexts) {
    const struct {
        const char* Id;
        bool KeepCase;
        const char* Stored;
        const char* Expression; // nullptr: no parameter
    } cases[] = {
        {"Clk<=X", false, "CLK", "X"},
        {"Clk<=", false, "CLK", nullptr},
        {"D[3]", false, "D[..]", nullptr},
        {"D[]", false, "D[..]", nullptr},
        {"D[0..7]x", false, "D[0..7]", nullptr},
        {" data:bit ", true, "data:bit", nullptr},
        {"D[A..B]", false, "D[A..B]", nullptr},
        {"A<B<=c", false, "A<B", "c"},
        {"<=X", false, "", "X"},
        {"\tq\t", true, "q", nullptr},
        {"q ", false, "Q", nullptr},
        {"x", true, "x", nullptr},
    };
    TNetsSheet s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        // A new item per row matters because the rows without an expression demand that no
        // ConstantExpression parameter exists; one left by an earlier row would fail them.
        TNetItem item(&s.Sheet, eIdNetLabel);
        item.Setup(10, 20, QStringLiteral(" sheet1 "), QLatin1String(c.Id), QStringLiteral(" H "),
                   eElectricIO, c.KeepCase);
        EXPECT_EQ(item.Id, QLatin1String(c.Stored));
        // The parent id is trimmed and follows the same case switch as the id, so " sheet1 " turns
        // into "SHEET1" unless KeepCase is set.
        EXPECT_EQ(item.ParentId, c.KeepCase ? QStringLiteral("sheet1") : QStringLiteral("SHEET1"));
        EXPECT_EQ(item.HarnessType, QStringLiteral("H"));
        EXPECT_EQ(item.LocationX, 10);
        EXPECT_EQ(item.Electrical, eElectricIO);
        TParameter* expression = item.FindParameter(QStringLiteral("ConstantExpression"));
        // Both outcomes are checked: "Clk<=" has the separator but nothing after it and must leave
        // no parameter at all, not one with an empty value. A missing parameter is compared as an
        // empty QString, so the row fails without a null pointer being read.
        if (c.Expression)
            EXPECT_EQ(expression ? expression->Value : QString(), QLatin1String(c.Expression));
        else
            EXPECT_EQ(expression, nullptr);
    }
    // The colon divides an id into name and signal type: "DATA:BIT" gives "DATA" and "BIT". The
    // item keeps the whole text in Id, and the two getters cut it on request.
    TNetItem typed(&s.Sheet, eIdPort, QStringLiteral("DATA:BIT"));
    EXPECT_EQ(typed.GetIdWithoutSignalType(), QStringLiteral("DATA"));
    EXPECT_EQ(typed.GetSignalType(), QStringLiteral("BIT"));
    TNet net(&s.Sheet, QStringLiteral("DATA"));
    net.SignalType = QStringLiteral("BYTE");
    TNetItem plain(&s.Sheet, eIdPort, QStringLiteral("DATA"));
    // An id without a colon has no signal type of its own. Adding the item to the net creates the
    // link through which GetSignalType finds the net's "BYTE".
    net.AddNetItem(&plain);
    EXPECT_EQ(plain.GetSignalType(), QStringLiteral("BYTE")) << "from the logical net";
}

// Equal data pointers are the proof of sharing here. Comparing the strings alone would pass even
// if each item held a separate copy.
TEST(NetItems, ItemsOfAlikeShortIdsShareOneText) {
    TNetsSheet s;
    // QString's pointer-and-length constructor copies the characters into a new buffer. If the
    // lambda passed Id straight on, two items could share a buffer because the caller did, and the
    // pointer checks would say nothing about Setup.
    const auto setUp = [&s](TNetItem& Item, const QString& Id) {
        // Each text made apart, as a reader makes it.
        Item.Setup(0, 0, QStringLiteral("S1"), QString(Id.constData(), Id.size()), {}, eElectricPassive,
                   false);
    };
    TNetItem first(&s.Sheet, eIdPin), second(&s.Sheet, eIdPin), other(&s.Sheet, eIdPin),
        again(&s.Sheet, eIdPin);
    setUp(first, QStringLiteral("12"));
    setUp(second, QStringLiteral("12"));
    // A different id set up between equal ones shows that it neither takes over the shared "12"
    // nor spoils it for the item that follows.
    setUp(other, QStringLiteral("13"));
    setUp(again, QStringLiteral("12"));
    EXPECT_EQ(second.Id.constData(), first.Id.constData());
    EXPECT_EQ(again.Id, QStringLiteral("12"));
    EXPECT_EQ(other.Id, QStringLiteral("13"));
    EXPECT_EQ(again.IdChecksum, first.IdChecksum);
    // A long id keeps its own text; a changed one leaves the shared text as it was.
    TNetItem longer(&s.Sheet, eIdNetLabel), longerToo(&s.Sheet, eIdNetLabel);
    // These twelve characters lie beyond the length that Setup shares, so two equal labels must
    // end with different data pointers but equal contents.
    setUp(longer, QStringLiteral("A_LONG_LABEL"));
    setUp(longerToo, QStringLiteral("A_LONG_LABEL"));
    EXPECT_NE(longerToo.Id.constData(), longer.Id.constData());
    EXPECT_EQ(longerToo.Id, longer.Id);
    // The non-const index operator makes QString detach before the write. Sharing that went around
    // QString's reference count would let this change show up in the first item as well.
    second.Id[0] = u'9';
    EXPECT_EQ(first.Id, QStringLiteral("12"));
    EXPECT_EQ(second.Id, QStringLiteral("92"));
}

// Width is the distance between the ends plus one, so both D[0..7] and D[7..0] give 8, while the
// two values stay in the order written and the kind records the direction. D[0..2147483647] would
// need 2147483648, which int32_t can't hold; the row expects the width to stop at 2147483647 and
// the range to be reported.
TEST(NetItems, BusAnalysisAndRangeChecks) {
    const struct {
        int32_t Kind;
        const char* Id;
        int32_t BusKind, Value1, Value2, Width;
        QList<int32_t> Reported;
    } cases[] = {
        {eIdNetLabel, "D[0..7]", eBusKindLowValueFirst, 0, 7, 8, {}},
        {eIdNetLabel, "D[7..0]", eBusKindHighValueFirst, 7, 0, 8, {}},
        {eIdNetLabel, "D[A..B]", eBusKindGeneric, -1, -1, -1, {}},
        {eIdNetLabel, "D[-1..3]", eBusKindGeneric, -1, 3, -1, {eError_IllegalBusRangeValue}},
        {eIdNetLabel, "D[..]", eBusKindUndefined, -1, -1, -1, {eError_RangeSyntaxError}},
        {eIdNetLabel, "D[3]", eBusKindUndefined, -1, -1, -1, {eError_RangeSyntaxError}},
        {eIdDirective, "D[0..3]", eBusKindLowValueFirst, 0, 3, 4, {eError_IllegalBusDefinition}},
        // one wider than an Integer holds: illegal, never a negative width
        {eIdNetLabel,
         "D[0..2147483647]",
         eBusKindLowValueFirst,
         0,
         2147483647,
         2147483647,
         {eError_IllegalBusRangeValue}},
        {eIdNetLabel, "D[0..65535]", eBusKindLowValueFirst, 0, 65535, 65536, {}},
        {eIdNetLabel, "D0", eBusKindUndefined, -1, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        // The sheet and its project are made anew for each row, so the kept violations start empty
        // and KeptKinds shows what this row alone reported.
        TNetsSheet s;
        TNetItem item(&s.Sheet, c.Kind, QLatin1String(c.Id));
        item.AnalyseBus();
        EXPECT_EQ(item.BusKind, c.BusKind);
        EXPECT_EQ(item.BusRangeValue1, c.Value1);
        EXPECT_EQ(item.BusRangeValue2, c.Value2);
        EXPECT_EQ(item.BusWidth, c.Width);
        // CheckBusRangeSyntax returns true when it has found something to report, not when the
        // syntax is good. Code that calls it must read the result that way round.
        EXPECT_EQ(item.CheckBusRangeSyntax(), !c.Reported.isEmpty());
        EXPECT_EQ(s.KeptKinds(), c.Reported);
    }
}

TEST(NetItems, BusElementsNeedAKnownPrefixOrAnAutoGeneratedPin) {
    TNetsSheet s;
    TNetItem label(&s.Sheet, eIdNetLabel, QStringLiteral("A5"));
    label.AnalyseBus({QStringLiteral("B")});
    EXPECT_FALSE(label.GetIsBusElement());
    // The same item is analysed a second time with another list, so the result must follow the
    // latest prefixes and not the refusal from the first call.
    label.AnalyseBus({QStringLiteral("A")});
    EXPECT_TRUE(label.GetIsBusElement());
    EXPECT_EQ(label.BusIndex, 5);
    TNetItem pin(&s.Sheet, eIdPin, QStringLiteral("A5"));
    pin.AnalyseBus({QStringLiteral("A")});
    EXPECT_FALSE(pin.GetIsBusElement());
    pin.IsAutoGenerated = true;
    pin.AnalyseBus({QStringLiteral("A")});
    EXPECT_TRUE(pin.GetIsBusElement());

    // Numbered names of every kind against the document's prefixes; each item held an
    // element's data before, which goes unless the name is an element again.
    const struct {
        int32_t Kind;
        const char* Id;
        QStringList Prefixes;
        const char* Prefix; // nullptr: no element
        int32_t Index;
    } cases[] = {
        {eIdNetLabel, "DATA_CH1", {QStringLiteral("D0_")}, nullptr, -1},
        {eIdNetLabel, "DATA_CH1", {QStringLiteral("data_ch")}, "DATA_CH", 1},
        {eIdPort, "A12", {QStringLiteral("B"), QStringLiteral("A")}, "A", 12},
        {eIdPowerObject, "VCC5", {}, nullptr, -1},
        {eIdCrossSheet, "X_7", {QStringLiteral("X")}, nullptr, -1},
        // a sheet entry, like a pin, is an element only when generated
        {eIdSheetEntry, "E3", {QStringLiteral("E")}, nullptr, -1},
        // kinds outside the checked ones stay elements without a known prefix
        {eIdDirective, "P9", {}, "P", 9},
        // one bracket is no range: a numbered name whose prefix holds it
        {eIdNetLabel, "D[3", {}, nullptr, -1},
        {eIdNetLabel, "D[3", {QStringLiteral("D[")}, "D[", 3},
        // an index past an Integer makes no element
        {eIdNetLabel, "N99999999999", {QStringLiteral("N")}, nullptr, -1},
        {eIdPin, "A5", {}, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        const QString id = QLatin1String(c.Id);
        TNetItem item(&s.Sheet, c.Kind, id);
        // These four values are unlike anything a row expects, so a field that AnalyseBus forgets
        // to reset shows up as "OLD", 4 or 8.
        item.BusPrefix = QStringLiteral("OLD");
        item.BusIndex = 4;
        item.BusWidth = 8;
        item.BusKind = eBusKindLowValueFirst;
        item.AnalyseBus(c.Prefixes);
        EXPECT_EQ(item.BusPrefix, c.Prefix ? QString::fromLatin1(c.Prefix) : QString());
        EXPECT_EQ(item.BusIndex, c.Index);
        // Width and kind are reset in every row, including those that yield an element. An element
        // is described by its prefix and index, and the range fields belong to names with a range.
        EXPECT_EQ(item.BusWidth, -1);
        EXPECT_EQ(item.BusKind, eBusKindUndefined);
        EXPECT_EQ(item.IdChecksum, TNetItem::IdTextChecksum(item.Id));
        // Comparing buffer addresses shows that the item still uses the caller's text. A single
        // non-const access to Id inside the analysis would detach it and cost a copy for each
        // item.
        EXPECT_EQ(item.Id.constData(), id.constData()) << "the analysis keeps the id's text shared";
    }
}

// ComputeIdChecksums has to give the sum of the present ParentId, however the text was replaced or
// edited since the last call. The steps below change the contents, the buffer and the length in
// turn.
TEST(NetItems, TheParentIdSumFollowsEveryChangeOfTheText) {
    TNetItem first(nullptr, eIdPin, QStringLiteral("1"));
    TNetItem second(nullptr, eIdPin, QStringLiteral("2"));
    // One copy of the text shared by two items, as a reader gives it.
    QString sheet = QStringLiteral("Sheet.SchDoc");
    // A QStringLiteral's characters lie in static data. Detaching first gives an ordinary
    // reference-counted buffer, which the two items then really share.
    sheet.detach();
    first.ParentId = second.ParentId = sheet;
    first.ComputeIdChecksums();
    second.ComputeIdChecksums();
    const int32_t sum = TNetItem::IdTextChecksum(QStringLiteral("Sheet.SchDoc"));
    EXPECT_EQ(first.ParentIdChecksum, sum);
    EXPECT_EQ(second.ParentIdChecksum, sum);
    // Changed in place, the same length: the item's text is its own from then on.
    sheet.clear();
    // With the local string and this item both cleared, the first item is the sole owner of the
    // buffer. The write to its first letter then happens in place, at the same address and length,
    // so a sum remembered by address and length alone would be out of date.
    second.ParentId.clear();
    first.ParentId[0] = u'Z';
    first.ComputeIdChecksums();
    EXPECT_EQ(first.ParentIdChecksum, TNetItem::IdTextChecksum(QStringLiteral("Zheet.SchDoc")));
    // A text of its own with the same letters, a literal and an empty text.
    for (const QString& text : {QString(QStringLiteral("Zheet.SchDoc")).toLower().toUpper(),
                                QString(QStringLiteral("Other.SchDoc")), QString()}) {
        // One item passes through all three texts, so a sum left over from the text before would
        // fail the next round. The last is a null QString, for which the sum must equal that of an
        // empty text.
        second.ParentId = text;
        second.ComputeIdChecksums();
        EXPECT_EQ(second.ParentIdChecksum, TNetItem::IdTextChecksum(text)) << text.toStdString();
    }
}

// A TRareText has three states to keep: never set (null), set to an empty text, and set to
// characters. Each must come through copying, assignment and a round trip by way of QString.
TEST(NetItems, RareTextsKeepNullApartFromEmpty) {
    TRareText never, empty, set;
    // A QString made from an empty Latin-1 string is empty but not null, which is what separates
    // this object from the one that was never assigned.
    empty = QString(QLatin1String(""));
    set = QStringLiteral("D");
    // A const call that detaches the shared null text (as a sort key's utf16 does) must not
    // make the null texts read after it empty ones.
    (void)never.Text().utf16();
    for (const TRareText* text : {&never, &empty, &set}) {
        TRareText copy(*text), assigned;
        // Giving the target a text first means that assigning a null source has to remove it. On a
        // fresh object, an assignment that did nothing for null would go unnoticed.
        assigned = QStringLiteral("old");
        assigned = *text;
        TRareText viaText;
        viaText = text->Text();
        for (const TRareText* made : {&copy, &assigned, &viaText}) {
            EXPECT_EQ(made->isNull(), text->isNull()) << text->Text().toStdString();
            EXPECT_EQ(made->Text(), text->Text());
        }
    }
    EXPECT_TRUE(never.isNull());
    EXPECT_TRUE(never.Text().isNull()) << "read as a QString, a null text stays null";
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    // Clearing has to lead back to null and not to the empty state, which is how QString::clear
    // behaves too.
    set.clear();
    EXPECT_TRUE(set.isNull()) << "cleared as a QString is";
}

TEST(NetItems, ChecksumsCloneAndIdentityOrder) {
    TNetsSheet s;
    // Each character code is multiplied by its place, counted from one: 65 x 1 + 66 x 2 = 197. The
    // weighting makes the order of letters count, since "BA" gives 66 + 130 = 196.
    EXPECT_EQ(TNetItem::IdTextChecksum(QStringLiteral("AB")), 197);
    // Sums wrap as unsigned 32-bit arithmetic.
    const QString longText(70000, QChar(u'\xFF'));
    // Every character is 255, so the sum is 255 x (1 + 2 + ... + 70000) = 624758925000. Computed
    // in 64 bits it doesn't overflow, and cutting it to 32 bits leaves 1988667080. Both sides are
    // compared as uint32_t, so the sign of the int32_t result plays no part.
    const uint64_t exact = 255ull * 70000ull * 70001ull / 2;
    EXPECT_EQ(uint32_t(TNetItem::IdTextChecksum(longText)), uint32_t(exact));

    TNetItem pin(&s.Sheet, eIdPin, QStringLiteral("3"));
    pin.AddParameter(QStringLiteral("Swap"), QStringLiteral("A"));
    pin.BusWidth = 4;
    pin.PinSwapId = QStringLiteral("S1");
    TSourceDocument other(&s.Project, QStringLiteral("/design/Other.SchDoc"));
    // The clone is a new object that the caller owns, tied to the document passed in. Bus fields,
    // swap ids and parameters come along, and its checksum has to agree with the copied id.
    std::unique_ptr<TNetItem> copy = pin.Clone(&other);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->OwnerDocument, &other);
    EXPECT_EQ(copy->ObjectId, eIdPin);
    EXPECT_EQ(copy->BusWidth, 4);
    EXPECT_EQ(copy->IdChecksum, TNetItem::IdTextChecksum(QStringLiteral("3")));
    EXPECT_EQ(copy->PinSwapId.Text(), QStringLiteral("S1"));
    EXPECT_TRUE(copy->PartSwapId.isNull()) << "a text never set stays null in the copy";
    ASSERT_NE(copy->FindParameter(QStringLiteral("Swap")), nullptr);
    // Clone handles the net item kinds and gives a null pointer for a part's kind, so a caller
    // must test the result before using it.
    TNetItem odd(&s.Sheet, eIdPart);
    EXPECT_EQ(odd.Clone(&other), nullptr);

    // Items are ordered by when they were made. The pin precedes its clone, so swapping the
    // arguments flips the sign. A null second argument gives 0, which means that no order can be
    // given, not that the two are the same object.
    EXPECT_LT(CompareByIdentity(&pin, copy.get()), 0) << "made first, ordered first";
    EXPECT_GT(CompareByIdentity(copy.get(), &pin), 0);
    EXPECT_EQ(CompareByIdentity(&pin, nullptr), 0);
    // The descriptor puts the part's designator before the hyphen. This pin has no part, so
    // nothing stands there; pins made by NetsFixture read "Pin U1-1".
    EXPECT_EQ(pin.GetLongDescriptor(), QStringLiteral("Pin -3"));
    // For pins and ports the code depends on both the kind and the electrical type. The label and
    // directive rows have a driving or receiving type as well, yet must come out as unconnected.
    const struct {
        int32_t Kind, Electrical, Code;
    } codes[] = {
        {eIdPin, eElectricPower, eCC_PinPower},          {eIdPort, eElectricInput, eCC_PortInput},
        {eIdPort, eElectricIO, eCC_PortBidirectional},   {eIdPort, eElectricPassive, eCC_PortUnspecified},
        {eIdNetLabel, eElectricOutput, eCC_UnConnected}, {eIdDirective, eElectricInput, eCC_UnConnected},
    };
    for (const auto& c : codes) {
        TNetItem item(&s.Sheet, c.Kind);
        item.Electrical = c.Electrical;
        EXPECT_EQ(item.GetConnectionCode(), c.Code) << c.Kind << "/" << c.Electrical;
    }
}

// ---------------------------------------------------------------- nets

class NetsFixture : public ::testing::Test {
protected:
    // The fake workspace is installed before each test and taken out afterwards. If TearDown left
    // it in place, later tests would send their messages to the workspace of a finished fixture.
    void SetUp() override { rt_workspace_testing::SetWorkspaceOverride(FWorkspace); }
    void TearDown() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }
    // Makes an item, keeps ownership in FItems and returns the raw pointer that the net also
    // holds. Ids are upper-cased by Setup because KeepCase is false. Pins also get a part of their
    // own, since net names and descriptors use its designator: pin "2" as the first pin belongs to
    // U1 and names its net NetU1_2.
    TNetItem* Add(TNet& Net, int32_t Kind, const QString& Id, int32_t Electrical = eElectricPassive) {
        FItems.push_back(std::make_unique<TNetItem>(&FSheet, Kind));
        TNetItem* item = FItems.back().get();
        // The size is read after the push, so the first item lies at x = 10, the second at 20. The
        // expected text "Unconnected Pin U1-1 at 10,10" depends on this.
        item->Setup(10 * int32_t(FItems.size()), 10, QStringLiteral("S1"), Id, {}, Electrical, false);
        if (Kind == eIdPin) {
            // The designator is formed from the number of parts made so far, so only pins advance
            // it, and clearing FParts starts again at U1.
            FParts.push_back(std::make_unique<TPart>(&FSheet, QStringLiteral("U%1").arg(FParts.size() + 1)));
            item->Part = FParts.back().get();
        }
        Net.AddNetItem(item);
        return item;
    }
    QStringList Lines() const { return FWorkspace->Messages().Messages; }
    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new testing_support::TFakeWorkspace};
    TProject FProject{eIdProjectBoardLevel};
    TSourceDocument FSheet{&FProject, QStringLiteral("/design/Nets.SchDoc")};
    // Parts and items are declared after the sheet and project they refer to and are therefore
    // destroyed before them.
    std::vector<std::unique_ptr<TPart>> FParts;
    std::vector<std::unique_ptr<TNetItem>> FItems;
};

// The rows set the order in which a net finds its name: an override, then labels, power objects,
// ports if allowed, pins, sheet entries if allowed, and at last a number from NetIndex_Flat.
// PowerPortNamesTakePriority swaps labels and power objects. Index 12 is padded to five digits,
// "N00012", and 123456 is used as it is.
TEST_F(NetsFixture, NamesComeFromTheItemsInTheirOrder) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<int32_t, const char*>> Items;
        std::function<void(TProject&, TNet&)> Options;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"a net label wins over a power object",
         {{eIdPowerObject, "VCC"}, {eIdNetLabel, "CLK"}},
         nullptr,
         "CLK"},
        {"power first when the option says so",
         {{eIdNetLabel, "CLK"}, {eIdPowerObject, "VCC"}},
         [](TProject& p, TNet&) { p.PowerPortNamesTakePriority = true; },
         "VCC"},
        {"ports only with the option", {{eIdPort, "RX"}, {eIdPin, "2"}}, nullptr, "NetU1_2"},
        {"ports with the option",
         {{eIdPort, "RX"}, {eIdPin, "2"}},
         [](TProject& p, TNet&) { p.AllowPortNetNames = true; },
         "RX"},
        {"the override wins",
         {{eIdNetLabel, "CLK"}},
         [](TProject&, TNet& n) { n.OverrideName = "MAIN"; },
         "MAIN"},
        {"a number name from the net index",
         {{eIdSheetEntry, "E1"}},
         [](TProject&, TNet& n) { n.NetIndex_Flat = 12; },
         "N00012"},
        {"no number name without an index", {{eIdSheetEntry, "E1"}}, nullptr, ""},
        {"six digits need no padding",
         {{eIdSheetEntry, "E1"}},
         [](TProject&, TNet& n) { n.NetIndex_Flat = 123456; },
         "N123456"},
        {"pins only: the first pin names the net", {{eIdPin, "1"}, {eIdPin, "3"}}, nullptr, "NetU1_1"},
        {"a sheet entry with its option",
         {{eIdSheetEntry, "E1"}},
         [](TProject& p, TNet&) { p.AllowSheetEntryNetNames = true; },
         "E1"},
        {"a pin wins over a sheet entry",
         {{eIdSheetEntry, "E1"}, {eIdPin, "2"}},
         [](TProject& p, TNet&) { p.AllowSheetEntryNetNames = true; },
         "NetU1_2"},
        {"a bus section is named prefix and range", {{eIdNetLabel, "D[0..7]"}}, nullptr, "D[0..7]"},
        {"the signal type stays in the name", {{eIdNetLabel, "DATA:BIT"}}, nullptr, "DATA:BIT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows share the fixture's project, and a row's options change it. Without this reset,
        // the priority given to power objects in the second row would carry over to the rows after
        // it.
        FProject.PowerPortNamesTakePriority = FProject.AllowPortNetNames = false;
        FProject.AllowSheetEntryNetNames = false;
        // Restarts the designators, so the first pin of each row belongs to U1 as the expected
        // names assume.
        FParts.clear();
        TNet net(&FSheet);
        for (const auto& [kind, id] : c.Items)
            Add(net, kind, QLatin1String(id), eElectricInput);
        // A null function means that the row runs with the default options. The call comes after
        // the items are added and before Analyse, so the name is worked out with the row's
        // settings in place.
        if (c.Options) c.Options(FProject, net);
        net.Analyse();
        EXPECT_EQ(net.GetFullNetName(), QLatin1String(c.Expected));
    }
}

// Removed items name the net by the kinds that still may (power objects, cross-sheet
// connectors, ports, sheet entries), after the remaining items of their kind; removed
// labels and pins do not, nor does a bus joiner's pin.
TEST_F(NetsFixture, RemovedItemsAndJoinerPinsInTheNamesOrder) {
    // The values are separate bits tested with "&", so one item can be marked removed and joiner
    // at the same time.
    constexpr int cRemoved = 1, cJoiner = 2;
    struct TCase {
        const char* Name;
        std::vector<std::tuple<int32_t, const char*, int>> Items;
        bool Options;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"a removed power object", {{eIdPin, "2", 0}, {eIdPowerObject, "VCC", cRemoved}}, false, "VCC"},
        {"a removed label names nothing",
         {{eIdPin, "2", 0}, {eIdNetLabel, "LBL", cRemoved}},
         false,
         "NetU1_2"},
        {"a label before a removed power object",
         {{eIdPowerObject, "VCC", cRemoved}, {eIdNetLabel, "LBL", 0}},
         false,
         "LBL"},
        {"a remaining item before a removed one",
         {{eIdPowerObject, "VCC", cRemoved}, {eIdPowerObject, "GND", 0}},
         false,
         "GND"},
        {"a removed cross-sheet connector", {{eIdPin, "2", 0}, {eIdCrossSheet, "XS", cRemoved}}, false, "XS"},
        {"a removed port with its option", {{eIdPin, "2", 0}, {eIdPort, "RX", cRemoved}}, true, "RX"},
        {"a removed pin names nothing", {{eIdPin, "3", cRemoved}, {eIdSheetEntry, "E1", 0}}, true, "E1"},
        {"a removed sheet entry with its option", {{eIdSheetEntry, "E1", cRemoved}}, true, "E1"},
        {"a joiner's pin names nothing", {{eIdPin, "1", cJoiner}, {eIdPin, "2", 0}}, false, "NetU2_2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FProject.PowerPortNamesTakePriority = false;
        // The row's single flag turns on naming by ports and by sheet entries together.
        FProject.AllowPortNetNames = FProject.AllowSheetEntryNetNames = c.Options;
        FParts.clear();
        TNet net(&FSheet);
        for (const auto& [kind, id, flags] : c.Items) {
            TNetItem* item = Add(net, kind, QLatin1String(id), eElectricInput);
            // This design item id is what makes the part a bus joiner. It is set before Analyse,
            // which must then pass over the part's pin: in the last row pin 1 on U1 is skipped and
            // pin 2 on U2 gives "NetU2_2".
            if (flags & cJoiner) item->Part->DesignItemID = QStringLiteral("JB");
            // Items go through AddNetItem first and are then taken off, so they reach the removed
            // list in the regular way.
            if (flags & cRemoved) net.RemoveNetItem(item);
        }
        net.Analyse();
        EXPECT_EQ(net.GetFullNetName(), QLatin1String(c.Expected));
    }
}

// In an FPGA project, the port's PinPortMark decides whether it may name the net. The project's
// option for port names is not touched here.
TEST_F(NetsFixture, AnFPGAPortNamesItsNetOnlyWithItsPinPortMark) {
    TProject fpga(eIdProjectFPGA);
    TSourceDocument sheet(&fpga, QStringLiteral("/design/Top.SchDoc"));
    for (const bool marked : {false, true}) {
        TNet net(&sheet);
        TNetItem port(&sheet, eIdPort, QStringLiteral("LED0"));
        port.PinPortMark = marked;
        net.AddNetItem(&port);
        // The index gives the unmarked port's net something to fall back on. Without one it would
        // have no name, as the "no number name without an index" row shows.
        net.NetIndex_Flat = 7;
        net.Analyse();
        EXPECT_EQ(net.GetFullNetName(), marked ? QStringLiteral("LED0") : QStringLiteral("N00007"));
    }
}

// With NameNetsHierarchically set, the sheet nearest the top supplies the name, but only among
// items of one kind. A label on the deepest sheet still beats a power object on the top one,
// because the kinds are gone through first and the depths within each.
TEST(NetNaming, ByDepthAHigherSheetNamesTheNetWithinEachKind) {
    struct TCase {
        const char* Name;
        bool ByDepth;
        std::vector<std::pair<int32_t, const char*>> Items; // kind, "sheet:id"
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"the top sheet's label wins", true, {{eIdNetLabel, "Sub:LOW"}, {eIdNetLabel, "Top:HIGH"}}, "HIGH"},
        {"without the option the first label",
         false,
         {{eIdNetLabel, "Sub:LOW"}, {eIdNetLabel, "Top:HIGH"}},
         "LOW"},
        {"the deepest sheet still names", true, {{eIdNetLabel, "Leaf:DEEP"}, {eIdPin, "Top:1"}}, "DEEP"},
        {"kinds before depths", true, {{eIdPowerObject, "Top:VCC"}, {eIdNetLabel, "Leaf:DEEP"}}, "DEEP"},
        {"pins by depth too", true, {{eIdPin, "Sub:1"}, {eIdPin, "Top:2"}}, "NetU2_2"},
        {"the middle sheet over the leaf",
         true,
         {{eIdNetLabel, "Leaf:DEEP"}, {eIdNetLabel, "Sub:MID"}},
         "MID"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::TDesignBuilder design;
        design.Project().NameNetsHierarchically = c.ByDepth;
        TSourceDocument& top = design.Sheet(QStringLiteral("Top.SchDoc"));
        TSourceDocument& sub = design.Sheet(QStringLiteral("Sub.SchDoc"));
        TSourceDocument& leaf = design.Sheet(QStringLiteral("Leaf.SchDoc"));
        top.ChildDocuments.Add(&sub);
        sub.ChildDocuments.Add(&leaf);
        // Levels are handed down through ChildDocuments, so the sheets must be linked before this
        // call. Starting from 0 at the top, the leaf ends at 2, which is also the deepest level
        // the project reports. A search that stopped one short would miss the leaf's label "DEEP".
        TSourceDocument::SetIndentLevel(&top, 0);
        ASSERT_EQ(leaf.IndentLevel, 2);
        ASSERT_EQ(design.Project().MaxSheetIndent(), 2);
        // The net lives on the top sheet; its items come from the sheets they are on.
        TNet net(&top);
        int32_t part = 0;
        for (const auto& [kind, text] : c.Items) {
            // The text before the first colon is the sheet and the rest is the id: "Top:2" means
            // id 2 on Top.SchDoc.
            const QString sheetName = QString::fromLatin1(text).section(u':', 0, 0);
            const QString id = QString::fromLatin1(text).section(u':', 1);
            TSourceDocument& sheet = design.Sheet(sheetName + QStringLiteral(".SchDoc"));
            // Pins need a part, so the builder gets a description such as "U2-2", with the part
            // number counted up per pin. In the row with two pins, Sub's pin is on U1 and Top's on
            // U2, hence "NetU2_2".
            net.AddNetItem(kind == eIdPin
                               ? &design.Pin(sheet, QStringLiteral("U%1-").arg(++part) + id, eElectricInput)
                               : &design.Item(sheet, kind, id));
        }
        net.Analyse();
        EXPECT_EQ(net.GetFullNetName(), QLatin1String(c.Expected));
        // Unlinks the sheets while all of them still exist, before the builder that holds them
        // goes away at the end of the round.
        top.ChildDocuments.Clear();
        sub.ChildDocuments.Clear();
    }
}

TEST(NetNaming, TheDeepestLevelIsOfTheLiveLogicalDocuments) {
    TProject project;
    EXPECT_EQ(project.MaxSheetIndent(), 0);
    // Held by a unique_ptr so that it can be destroyed in the middle of the test while the project
    // lives on.
    auto deep = std::make_unique<TSourceDocument>(&project, QStringLiteral("/design/Deep.SchDoc"));
    TSourceDocument shallow(&project, QStringLiteral("/design/Shallow.SchDoc"));
    deep->IndentLevel = 3;
    shallow.IndentLevel = 1;
    project.AddLogicalDocument(deep.get());
    project.AddLogicalDocument(&shallow);
    // Adding a document a second time must not list it twice; the count below stays at two.
    project.AddLogicalDocument(&shallow);
    EXPECT_EQ(project.LogicalDocuments().size(), 2u);
    EXPECT_EQ(project.MaxSheetIndent(), 3);
    // Destroying the document has to take it off the project's list as well. The deepest level
    // then drops from 3 to 1, so it is worked out from the documents still present and not
    // remembered.
    deep.reset();
    EXPECT_EQ(project.LogicalDocuments(), std::vector<TSourceDocument*>{&shallow}) << "a freed one drops out";
    EXPECT_EQ(project.MaxSheetIndent(), 1);
}

TEST_F(NetsFixture, BusRangesMergeAndElementsNameTheirIndex) {
    // The sheet's prefix list decides which numbered names are elements. With "D" in it, D5 is
    // element 5 of a bus, while A5 below remains a plain net of width 1.
    FSheet.BusPrefixes << QStringLiteral("D");
    TNet section(&FSheet);
    Add(section, eIdNetLabel, QStringLiteral("D[0..3]"));
    Add(section, eIdNetLabel, QStringLiteral("D[2..7]"));
    section.Analyse();
    EXPECT_TRUE(section.IsBusSection);
    EXPECT_EQ(section.BusKind, eBusKindLowValueFirst);
    EXPECT_EQ(section.BusRangeValue1, 0);
    EXPECT_EQ(section.BusRangeValue2, 7);
    EXPECT_EQ(section.BusWidth, 8);
    EXPECT_EQ(section.GetFullNetName(), QStringLiteral("D[0..7]"));
    TNet falling(&FSheet);
    Add(falling, eIdNetLabel, QStringLiteral("D[7..0]"));
    Add(falling, eIdNetLabel, QStringLiteral("D[8..15]"));
    falling.Analyse();
    EXPECT_EQ(falling.BusKind, eBusKindHighValueFirst);
    EXPECT_EQ(falling.BusRangeValue1, 15);
    EXPECT_EQ(falling.BusRangeValue2, 0);
    EXPECT_EQ(falling.BusWidth, 16);
    EXPECT_EQ(falling.GetFullNetName(), QStringLiteral("D[15..0]"));
    TNet element(&FSheet);
    Add(element, eIdNetLabel, QStringLiteral("D5"));
    element.Analyse();
    EXPECT_TRUE(element.IsBusElement);
    EXPECT_EQ(element.GetFullNetName(), QStringLiteral("D5"));
    TNet plain(&FSheet);
    Add(plain, eIdNetLabel, QStringLiteral("A5"));
    plain.Analyse();
    EXPECT_FALSE(plain.IsBusElement) << "A is no bus of the sheet";
    EXPECT_EQ(plain.BusWidth, 1);
    TNet suppressed(&FSheet);
    // The parameter has no effect on the flag until Analyse reads it.
    suppressed.AddParameter(QStringLiteral("SuppressERC"), QStringLiteral("true"));
    suppressed.Analyse();
    EXPECT_TRUE(suppressed.SuppressERC);
}

// Each row gives the full set of lines expected, so an extra message fails as much as a missing
// one. With three different codes on a net, each of the three pairs gets its own line, and the two
// outputs add a fourth about multiple output pins.
TEST_F(NetsFixture, ElectricalChecksEndAsMessageLines) {
    FProject.ErrorLevels[eError_FloatingInputPinsOnNet] = eErrorLevelWarning;
    struct TCase {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Items; // kind, electrical type
        bool Flattened;
        QStringList Lines;
    };
    const std::vector<TCase> cases = {
        {"one input pin alone",
         {{eIdPin, eElectricInput}},
         false,
         {"Class=[Warning]|Text=Net NetU1_1 contains floating input pins (Pin U1-1)",
          "Class=[Warning]|Text=Net NetU1_1 has no driving source (Pin U1-1)",
          "Class=[Warning]|Text=Unconnected Pin U1-1 at 10,10"}},
        {"two outputs",
         {{eIdPin, eElectricOutput}, {eIdPin, eElectricOutput}},
         false,
         {"Class=[Error]|Text=Net NetU1_1 contains multiple Output Pins (Pin U1-1,Pin U2-2)"}},
        {"an output pin and an input port on a sheet",
         {{eIdPin, eElectricOutput}, {eIdPort, eElectricInput}},
         false,
         {"Class=[Error]|Text=NetU1_1 contains Output Pin and Input Port objects (Pin U1-1,Port 2)"}},
        {"the same pair flattened", {{eIdPin, eElectricOutput}, {eIdPort, eElectricInput}}, true, {}},
        {"every two of three codes",
         {{eIdPin, eElectricOutput},
          {eIdPin, eElectricOpenCollector},
          {eIdPort, eElectricInput},
          {eIdPin, eElectricOutput}},
         false,
         {"Class=[Error]|Text=Net NetU1_1 contains multiple Output Pins (Pin U1-1,Pin U3-4)",
          "Class=[Error]|Text=NetU1_1 contains Output Pin and Open Collector Pin objects (Pin U1-1,Pin "
          "U2-2,Pin U3-4)",
          "Class=[Error]|Text=NetU1_1 contains Output Pin and Input Port objects (Pin U1-1,Port 3,Pin U3-4)",
          "Class=[Error]|Text=NetU1_1 contains Open Collector Pin and Input Port objects (Pin U2-2,Port 3)"}},
        {"passive pins only", {{eIdPin, eElectricPassive}, {eIdPin, eElectricPassive}}, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FWorkspace->Messages().Messages.clear();
        FProject.ViolationManager()->ClearViolations();
        TNet net(&FSheet);
        // Ids count all items of the row and designators count pins alone, so the fourth item,
        // which is the third pin, reads "Pin U3-4".
        int32_t n = 0;
        for (const auto& [kind, electrical] : c.Items)
            Add(net, kind, QString::number(++n), electrical);
        net.Analyse();
        // For a flattened design, an output pin together with an input port is no conflict, so the
        // same pair that gives an error on a sheet must give nothing here.
        net.CheckConnectionCodes(c.Flattened);
        net.CheckDrivingSource();
        QStringList lines;
        // What follows the first " / " in a line is cut off, leaving the class and the message
        // text to compare.
        for (const QString& line : Lines())
            lines << line.section(QStringLiteral(" / "), 0, 0);
        // Both lists are sorted before the comparison, so the test does not fix the order in which
        // the checks report.
        lines.sort();
        QStringList expected = c.Lines;
        expected.sort();
        EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
        FParts.clear();
        FItems.clear();
    }
}

// An element net with nothing but an input pin counts as driven if an item on its bus section
// drives a range that holds its index. For pins, output and IO types drive and input does not; for
// ports it is the other way round, with the input port driving.
TEST_F(NetsFixture, ABusElementIsDrivenThroughItsSection) {
    FProject.ErrorLevels[eError_FloatingInputPinsOnNet] = eErrorLevelWarning;
    FSheet.BusPrefixes << QStringLiteral("D");
    const struct {
        const char* Name;
        int32_t Kind;       // of the section's ranged item
        int32_t Electrical; // of that item
        const char* Range;
        bool Driven;
    } cases[] = {
        {"an output pin of the range", eIdPin, eElectricOutput, "D[0..7]", true},
        {"a falling range holds the index too", eIdPin, eElectricIO, "D[7..0]", true},
        {"an input pin drives nothing", eIdPin, eElectricInput, "D[0..7]", false},
        {"an input port drives", eIdPort, eElectricInput, "D[0..7]", true},
        {"an output port does not", eIdPort, eElectricOutput, "D[0..7]", false},
        {"a range without the index", eIdPin, eElectricOutput, "D[0..3]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FWorkspace->Messages().Messages.clear();
        FProject.ViolationManager()->ClearViolations();
        TNet section(&FSheet);
        // The section's own range is 0..7 in every row. In the last row it holds index 5, but the
        // output pin covers only 0..3, so the range of the driving item decides and not that of
        // the section.
        Add(section, eIdNetLabel, QStringLiteral("D[0..7]"));
        Add(section, c.Kind, QLatin1String(c.Range), c.Electrical);
        section.Analyse();
        TNet element(&FSheet);
        Add(element, eIdNetLabel, QStringLiteral("D5"));
        Add(element, eIdPin, QStringLiteral("1"), eElectricInput);
        element.Analyse();
        // The two links are set by hand, one up to the section and one down to the element,
        // because these tests do not run the bus structure. They come after Analyse, which makes
        // D5 an element.
        element.BusSectionParent = &section;
        section.SubWires.Add(&element);
        ASSERT_TRUE(element.IsBusElement);
        EXPECT_EQ(element.IsDrivenThroughBusSection(), c.Driven);
        element.CheckConnectionCodes(false);
        element.CheckDrivingSource();
        QStringList kinds;
        for (int32_t i = 0; i < FProject.ViolationManager()->GetCount(); ++i)
            kinds << QString::number(FProject.ViolationManager()->GetViolation(i)->ErrorKind);
        // The kinds are sorted as text, which puts "10" ahead of "9"; the expected list has the
        // same order.
        kinds.sort();
        EXPECT_EQ(kinds, c.Driven ? QStringList() : (QStringList{"10", "9"}));
        EXPECT_TRUE(section.HasFloatingInputs(false)) << "a section's floating inputs are its elements'";
        FItems.clear();
        FParts.clear();
    }
}

// A single input pin on a section would be reported as unconnected. One element wire among its
// SubWires is enough to stop that, since the section is then in use.
TEST_F(NetsFixture, ASectionWithARealSubWireIsNoUnconnectedItem) {
    FSheet.BusPrefixes << QStringLiteral("D");
    for (const bool withWire : {false, true}) {
        SCOPED_TRACE(withWire);
        FProject.ViolationManager()->ClearViolations();
        TNet section(&FSheet);
        Add(section, eIdPin, QStringLiteral("D[0..7]"), eElectricInput);
        section.Analyse();
        TNet wire(&FSheet);
        Add(wire, eIdNetLabel, QStringLiteral("D1"));
        wire.Analyse();
        if (withWire) section.SubWires.Add(&wire);
        section.CheckConnectionCodes(false);
        // Other kinds may be reported for this net as well, so the loop looks for the one kind in
        // question and ignores the rest.
        bool unconnected = false;
        for (int32_t i = 0; i < FProject.ViolationManager()->GetCount(); ++i)
            unconnected |=
                FProject.ViolationManager()->GetViolation(i)->ErrorKind == eError_UnconnectedNetItem;
        EXPECT_EQ(unconnected, !withWire);
        // A net the bus structure made a section stays one when analysed again.
        TNet made(&FSheet);
        Add(made, eIdNetLabel, QStringLiteral("X"));
        // "X" has no range, so the analysis by itself would not make this net a section. A flag
        // set beforehand has to survive Analyse, which may add the mark but not take it away.
        made.IsBusSection = true;
        made.Analyse();
        EXPECT_TRUE(made.IsBusSection);
        FItems.clear();
        FParts.clear();
    }
}

TEST_F(NetsFixture, MatchableNetsBySheetPinsAndOption) {
    struct TCase {
        const char* Name;
        int32_t DocumentKind;
        std::vector<int32_t> Items;
        bool SinglePinNets, AutoGenerated, Inferred;
        bool Matchable;
    };
    const std::vector<TCase> cases = {
        {"two pins on a sheet", eIdDocumentSCH, {eIdPin, eIdPin}, false, false, false, true},
        {"one pin and a label", eIdDocumentSCH, {eIdPin, eIdNetLabel}, false, false, false, true},
        {"one pin alone", eIdDocumentSCH, {eIdPin}, false, false, false, false},
        {"one pin alone, single-pin nets on", eIdDocumentSCH, {eIdPin}, true, false, false, true},
        {"no pin in the flattened design",
         eIdDocumentFlattened,
         {eIdNetLabel, eIdPort},
         true,
         false,
         false,
         false},
        {"a PCB net", eIdDocumentPCBLIB, {}, false, false, false, true},
        {"an auto-generated inferred PCB net", eIdDocumentPCBLIB, {eIdPin}, false, true, true, false},
        {"auto-generated but not inferred", eIdDocumentPCBLIB, {eIdPin}, false, true, false, true},
    };
    const int32_t kind = FSheet.ObjectId;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The one sheet plays each document kind in turn by having its ObjectId changed. The
        // original value is kept above and put back after the loop.
        FSheet.ObjectId = c.DocumentKind;
        FProject.NetlistSinglePinNets = c.SinglePinNets;
        TNet net(&FSheet);
        for (const int32_t item : c.Items)
            Add(net, item, QStringLiteral("X"));
        net.IsAutoGenerated = c.AutoGenerated;
        net.Inferred = c.Inferred;
        EXPECT_EQ(net.IsMatchable(), c.Matchable);
        FItems.clear();
        FParts.clear();
    }
    FSheet.ObjectId = kind;
    FProject.NetlistSinglePinNets = false;
}

// A clone that takes an earlier clone's analysis has what its own analysis gives; one
// whose earlier clone has other items, or lies in a document of other bus prefixes, is
// analysed itself.
TEST_F(NetsFixture, ACloneTakesTheAnalysisOfAnEarlierCloneOfTheSameItems) {
    FSheet.BusPrefixes << QStringLiteral("D");
    TNet net(&FSheet);
    Add(net, eIdNetLabel, QStringLiteral("D[0..7]"));
    Add(net, eIdNetLabel, QStringLiteral("D[8..3]"));
    Add(net, eIdPort, QStringLiteral("D[0..15]"), eElectricIO);
    Add(net, eIdPin, QStringLiteral("1"), eElectricOutput);
    FItems.push_back(std::make_unique<TNetItem>(&FSheet, eIdPowerObject, QStringLiteral("VCC")));
    net.RemovedNetItems.push_back(FItems.back().get());
    net.NetIndex_Flat = 7;
    net.Analyse();
    TNet other(&FSheet);
    Add(other, eIdNetLabel, QStringLiteral("CLK"));
    other.Analyse();
    // Writes the analysed fields of the net and of each item into a list of strings. One
    // comparison then covers them all, and a failure shows which entry differs. A field that
    // Analyse starts to fill should be added here too, or the reuse is not checked for it.
    const auto analysis = [](const TNet& Net) {
        QStringList fields{Net.GetFullNetName(),
                           QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                               .arg(Net.BusRange1, Net.BusRange2)
                               .arg(Net.BusRangeValue1)
                               .arg(Net.BusRangeValue2)
                               .arg(Net.BusIndex)
                               .arg(Net.BusWidth)
                               .arg(Net.BusKind)
                               .arg(Net.Electrical)
                               .arg(Net.Scope),
                           Net.BusPrefixes.join(u','),
                           QStringLiteral("%1%2%3%4")
                               .arg(Net.Inferred)
                               .arg(Net.IsBusElement)
                               .arg(Net.IsBusSection)
                               .arg(Net.SuppressERC)};
        for (const TNetItem* item : Net.AllNetItems)
            fields << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                          .arg(item->Id, item->BusPrefix, item->BusRange1, item->BusRange2)
                          .arg(item->BusIndex)
                          .arg(item->BusWidth)
                          .arg(item->BusKind)
                          .arg(item->IdChecksum)
                          .arg(item->ParentIdChecksum);
        return fields;
    };
    // Makes an empty document, with or without FSheet's bus prefixes. The prefixes matter because
    // they decide which names are elements, so a result from one list does not hold under another.
    const auto document = [this](const char* Name, bool Prefixes) {
        auto made = std::make_unique<TSourceDocument>(&FProject, QString::fromLatin1(Name));
        if (Prefixes) made->BusPrefixes = FSheet.BusPrefixes;
        return made;
    };
    auto first = document("/design/A.SchDoc", true), second = document("/design/B.SchDoc", true),
         third = document("/design/C.SchDoc", true), bare = document("/design/D.SchDoc", false);
    std::unique_ptr<TNet> analysed = net.Clone(first.get(), false);
    // Taken now, because the next step adds a pin to this clone. The later clone must match the
    // state as it was when analysed.
    const QStringList expected = analysis(*analysed);
    // Its pins join it after the analysis, as in the copy of a sheet.
    analysed->AddNetItem(Add(other, eIdPin, QStringLiteral("2")));
    // The earlier clone now has a pin that the new one lacks, yet its analysis must still be
    // usable: pins are left out when the items are compared.
    std::unique_ptr<TNet> taken = net.Clone(second.get(), false, analysed.get());
    EXPECT_EQ(analysis(*taken), expected);
    std::unique_ptr<TNet> otherClone = other.Clone(third.get(), false);
    // TakeAnalysisOf refuses by returning false, and Clone then has to analyse the new net itself.
    // The next check therefore expects the same fields even though an unfitting clone was offered.
    EXPECT_FALSE(net.Clone(third.get(), false)->TakeAnalysisOf(*otherClone)) << "other items";
    EXPECT_EQ(analysis(*net.Clone(third.get(), false, otherClone.get())), expected);
    std::unique_ptr<TNet> withoutPrefixes = net.Clone(bare.get(), false);
    EXPECT_FALSE(withoutPrefixes->TakeAnalysisOf(*analysed)) << "other bus prefixes";
    // The reference here is the clone analysed in the document without prefixes, not the earlier
    // expected list, since the prefixes are part of the compared result.
    EXPECT_EQ(analysis(*net.Clone(bare.get(), false, analysed.get())), analysis(*withoutPrefixes));
}

// Cloning a net into another document copies its labels, ports and power objects but not its pins,
// and copies sheet entries only on request. Removed items follow the same rule for pins: the
// removed "VCC" is copied and the removed pin "9" is not.
TEST_F(NetsFixture, AClonedNetLeavesPinsAndEntriesBehind) {
    TSourceDocument flat(&FProject, QStringLiteral("/design/Flat.SchDoc"));
    for (const bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries);
        TNet net(&FSheet);
        TNetItem* label = Add(net, eIdNetLabel, QStringLiteral("CLK"));
        Add(net, eIdPin, QStringLiteral("1"), eElectricOutput);
        Add(net, eIdPort, QStringLiteral("P"), eElectricInput);
        Add(net, eIdSheetEntry, QStringLiteral("E"), eElectricInput);
        FItems.push_back(std::make_unique<TNetItem>(&FSheet, eIdPowerObject, QStringLiteral("VCC")));
        net.RemovedNetItems.push_back(FItems.back().get());
        FItems.push_back(std::make_unique<TNetItem>(&FSheet, eIdPin, QStringLiteral("9")));
        net.RemovedNetItems.push_back(FItems.back().get());
        net.AddParameter(QStringLiteral("Width"), QStringLiteral("10mil"));
        net.NetIndex_Flat = 4;
        net.Analyse();
        std::unique_ptr<TNet> clone = net.Clone(&flat, withEntries);
        ASSERT_TRUE(clone);
        // The source net remembers its clone, so code that has the original can find its
        // counterpart in the new document.
        EXPECT_EQ(net.CloneLink, clone.get());
        EXPECT_EQ(clone->OwnerDocument, &flat);
        QStringList kinds;
        for (const TNetItem* item : clone->AllNetItems) {
            kinds << QString::number(item->ObjectId);
            EXPECT_EQ(item->OwnerDocument, &flat);
            // Each copied item must point to the clone as its logical net and to the new document
            // as its owner. A link back to the source would mix the two nets.
            EXPECT_EQ(item->OwnerNetLogical, clone.get());
            EXPECT_NE(item, label);
        }
        // The kinds appear in the order the items were added: label, port and, if asked for, sheet
        // entry. The pin between label and port is missing in both lists.
        EXPECT_EQ(kinds, withEntries ? (QStringList{"52", "55", "51"}) : (QStringList{"52", "55"}));
        ASSERT_EQ(clone->RemovedNetItems.size(), 1u) << "a removed pin stays behind";
        EXPECT_EQ(clone->RemovedNetItems[0]->Id, QStringLiteral("VCC"));
        EXPECT_EQ(clone->GetFullNetName(), QStringLiteral("CLK"));
        EXPECT_EQ(clone->NetIndex_Flat, 4);
        // The power object is among the removed items here, so those still have a say in the
        // scope, but the port outranks it.
        EXPECT_EQ(clone->Scope, eScopeInterface) << "a power object and a port: the port wins";
        ASSERT_TRUE(clone->FindParameter(QStringLiteral("Width")));
        EXPECT_EQ(clone->FindParameter(QStringLiteral("Width"))->Value, QStringLiteral("10mil"));
        clone.reset();
        FItems.clear();
        FParts.clear();
    }
    // Without a document to clone into, the result is a null pointer.
    EXPECT_FALSE(TNet(&FSheet).Clone(nullptr, false));
}

// Items taken off a net are kept in RemovedNetItems, and the queries must reflect both lists. The
// test uses one net throughout, so the order of its steps matters: each check relies on what the
// earlier removals left.
TEST_F(NetsFixture, ItemsLeaveForTheRemovedListsAndTheQueriesFollow) {
    TNet net(&FSheet);
    TNetItem* label = Add(net, eIdNetLabel, QStringLiteral("A"));
    TNetItem* pin = Add(net, eIdPin, QStringLiteral("1"));
    TNetItem* marked = Add(net, eIdPort, QStringLiteral("P"));
    TNetItem* second = Add(net, eIdNetLabel, QStringLiteral("B"));
    marked->RemovalMark = true;
    EXPECT_EQ(net.GetCountOfNonPinItems(), 3);
    EXPECT_FALSE(net.HasOnlyNetLabels());
    // The result says whether anything was moved, so the repeated call has to return false.
    EXPECT_TRUE(net.RemoveMarkedItems());
    EXPECT_FALSE(net.RemoveMarkedItems()) << "nothing marked is left";
    EXPECT_TRUE(net.RemoveNetLabels());
    EXPECT_EQ(net.AllNetItems, std::vector<TNetItem*>{pin});
    EXPECT_EQ(net.RemovedNetItems, (std::vector<TNetItem*>{marked, second, label}))
        << "from the last to the first";
    // The label already left with RemoveNetLabels. Removing it again must not list it a second
    // time, so the count stays at three.
    net.RemoveNetItem(label);
    EXPECT_EQ(net.RemovedNetItems.size(), 3u) << "an item no longer on the net moves no more";
    EXPECT_FALSE(net.AllPinsInferred());
    pin->Inferred = true;
    EXPECT_TRUE(net.AllPinsInferred());
    EXPECT_TRUE(net.AllItemsInferred());
    EXPECT_TRUE(TNet(&FSheet).HasOnlyNetLabels()) << "an empty net too";
    TSourceDocument other(&FProject, QStringLiteral("/design/Other.SchDoc"));
    EXPECT_TRUE(net.IsOnDocument(&FSheet));
    EXPECT_FALSE(net.IsOnDocument(&other));
    EXPECT_FALSE(net.IsOnDocument(pin)) << "only a document";
    // The remaining pin has no name to compete with this one, and the override would win in any
    // case. It is set before Analyse, which works out the name that the expressions below quote.
    net.OverrideName = QStringLiteral("MAIN");
    net.Analyse();
    EXPECT_EQ(net.GetNetName(), QStringLiteral("MAIN"));
    EXPECT_EQ(net.GetScopeExpression(), QStringLiteral("InNet('MAIN')"));
    EXPECT_FALSE(net.IsLocal()) << "the removed port still makes it an interface net";
    EXPECT_EQ(net.GetImageIndex(), 1);
    // The flag alone switches the expression from InNet to InNetClass; the net is not analysed
    // again in between.
    net.IsBusSection = true;
    EXPECT_EQ(net.GetScopeExpression(), QStringLiteral("InNetClass('MAIN')"));

    // The comparator's members are the pins; matching marks the net and its items.
    EXPECT_EQ(net.GetMemberCount(), 1);
    EXPECT_EQ(net.GetMember(0), pin);
    EXPECT_EQ(net.GetMember(1), nullptr);
    net.MarkMatched();
    EXPECT_TRUE(net.Matched && pin->Matched);
    net.ClearMatched();
    EXPECT_FALSE(net.Matched || pin->Matched);
    TNet wire(&FSheet);
    wire.PCBObjectHandle = 7;
    net.SubWires.Add(&wire);
    // The three handles lie in three places: the label is in the removed list, the pin is still on
    // the net and the wire is a sub-wire. Starting from 5, 5 and 7, their sum reaches 0 when
    // ClearEditorHandles has visited all three.
    label->PCBObjectHandle = pin->PCBObjectHandle = 5;
    net.ClearEditorHandles();
    EXPECT_EQ(label->PCBObjectHandle + pin->PCBObjectHandle + wire.PCBObjectHandle, 0)
        << "removed items and sub-wires too";
}

TEST_F(NetsFixture, OpenRangesTakeTheNetsRange) {
    FSheet.BusPrefixes << QStringLiteral("D");
    TNet net(&FSheet);
    Add(net, eIdNetLabel, QStringLiteral("D[0..7]"));
    // Setup turns "D[3]" into the open range "D[..]", which has no ends of its own and can later
    // take those of the net.
    TNetItem* open = Add(net, eIdPort, QStringLiteral("D[3]"));
    ASSERT_EQ(open->Id, QStringLiteral("D[..]"));
    // Analyse must run before the filling, since it takes 0..7 and width 8 from the label.
    // FillOpenRanges then writes them into the open item, both in its id and in its bus fields.
    net.Analyse();
    net.FillOpenRanges();
    EXPECT_EQ(open->Id, QStringLiteral("D[0..7]"));
    EXPECT_EQ(open->BusWidth, 8);
    TNet narrow(&FSheet);
    TNetItem* alone = Add(narrow, eIdPort, QStringLiteral("Q[]"));
    // The width is set by hand and Analyse is not called, so the net has no range to offer and the
    // open id must stay as it is.
    narrow.BusWidth = 0;
    narrow.FillOpenRanges();
    EXPECT_EQ(alone->Id, QStringLiteral("Q[..]")) << "a net without a width changes nothing";
}

TEST_F(NetsFixture, BusConsistencyReportsWidthsOrderAndGenericLabels) {
    FSheet.BusPrefixes << QStringLiteral("D");
    TNet net(&FSheet);
    Add(net, eIdNetLabel, QStringLiteral("D[0..7]"));
    Add(net, eIdNetLabel, QStringLiteral("D[3..0]"));
    net.Analyse();
    // The labels are 8 and 4 wide and run in opposite directions, so the net gets one report for
    // each. Both name the joined range D[0..7], and the widths appear with the smaller first, "(4
    // and 8)".
    net.CheckBusConsistency();
    QStringList texts;
    for (int32_t i = 0; i < FProject.ViolationManager()->GetCount(); ++i)
        texts << FProject.ViolationManager()->GetViolation(i)->GetDetailString();
    EXPECT_EQ(texts,
              (QStringList{
                  QStringLiteral("Mismatched bus ordering on D[0..7] Low value first and High value first"),
                  QStringLiteral("Mismatched bus widths on bus section D[0..7]  (4 and 8)")}));
}

// ---------------------------------------------------------------- bus structure

struct TBusCase {
    testing_support::TDesignBuilder Design;
    // The nets belong to the builder and are only listed here, in the order they were made. The
    // buses are owned by this struct and, being declared after Design, are destroyed before the
    // nets they point to.
    std::vector<TNet*> Nets;
    std::vector<std::unique_ptr<TBus>> Buses;
    explicit TBusCase(int32_t ProjectKind)
        : Design(ProjectKind) {
        Design.Project().ViolationManager()->ReportToMessages = false;
    }
    TNet& Wire(TSourceDocument& Sheet, const QString& Description) {
        Nets.push_back(&Design.Wire(Sheet, Description));
        return *Nets.back();
    }
    // The creator lives for this one call. It takes the listed nets and leaves the buses it makes
    // in Buses, where the test reads them.
    void Run(TSourceDocument& Sheet) { TBusStructureCreator(&Sheet, Nets, Buses).Execute(); }
};

// The physical hierarchy orders a document's cloned nets at once: the order must be the one
// that adding them to a net list one by one gives, equal nets included.
TEST(NetListOrder, OrderingAtOnceMatchesAddingOneByOne) {
    // One row describes a net by the fields that the ordering looks at. The value -1 stands for an
    // index or range end that is not set, as it does after an analysis that finds none.
    struct TNetFields {
        QString Name;
        const char* Prefix = "";
        bool Section = false;
        bool Element = false;
        int32_t Index = -1;
        int32_t Value1 = -1, Value2 = -1;
        const char* Range1 = "";
        const char* Range2 = "";
    };
    const std::vector<TNetFields> plain = {{"N10"},
                                           {"N9"},
                                           {"n9"},
                                           {"N09"},
                                           {"X"},
                                           {"X"},
                                           {"x"},
                                           {"CLK"},
                                           {"A B"},
                                           {"AB"},
                                           {"N9"},
                                           {""},
                                           {"X"},
                                           {"CLK_P"},
                                           {"clk"},
                                           {"N100000000000000000000"},
                                           {"N99999999999999999999"},
                                           {"", "D", false, true, 3},
                                           {"", "D", false, true, 12},
                                           {"", "D", false, true, 3},
                                           {"", "D", true, false, -1, 0, 7, "0", "7"},
                                           {"", "D", true, false, -1, 7, 0, "7", "0"},
                                           {"", "d", true, false, -1, 0, 7, "0", "7"},
                                           {"", "A", true, false, -1, -1, -1, "N", "M"},
                                           {"", "A", true, false, -1, -1, -1, "N", "M"},
                                           {"E5", "E", false, true, 5},
                                           {"VERY_LONG_SHARED_NET_NAME_2"},
                                           {"VERY_LONG_SHARED_NET_NAME_10"},
                                           {"VERY_LONG_SHARED_NET_NAME_2"},
                                           {"ABCDEFGHIJKLMNOPQRSTUVWX"},
                                           {"ABCDEFGHIJKLMNOPQRSTUVW"},
                                           {"ABCDEFGHIJK"},
                                           {"A"},
                                           {"A0"},
                                           {"a"},
                                           {"", "DATABUS", false, true, 3},
                                           {"", "DATABUT", false, true, 3},
                                           {"", "DATABUS", false, true, 2},
                                           {"", "DATABUS", false, true, 3},
                                           {"", "DATABUS", true, false, -1, 0, 31, "0", "31"}};
    // Builds the reference order by adding the nets one at a time and compares both faster
    // functions with it. Keyed says whether they are expected to do the ordering. ASSERT macros
    // need a function without a return value, which this lambda is; when one fails it leaves the
    // lambda, not the whole test.
    const auto check = [](const std::vector<TNetFields>& Table, bool Keyed) {
        TNetsSheet fixture;
        TConnectiveList oneByOne(&fixture.Sheet, CompareNetOrder, 1, 10, 10);
        std::vector<std::unique_ptr<TNet>> nets;
        for (const TNetFields& fields : Table) {
            auto net = std::make_unique<TNet>(&fixture.Sheet);
            // The fields are written directly and Analyse is not called, so the order depends on
            // exactly what the row says.
            net->OverrideName = fields.Name;
            net->BusPrefix = QString::fromLatin1(fields.Prefix);
            net->IsBusSection = fields.Section;
            net->IsBusElement = fields.Element;
            net->BusIndex = fields.Index;
            net->BusRangeValue1 = fields.Value1;
            net->BusRangeValue2 = fields.Value2;
            net->BusRange1 = QString::fromLatin1(fields.Range1);
            net->BusRange2 = QString::fromLatin1(fields.Range2);
            // The net's place is found while it is added, so every field has to be set before this
            // line. The later move into the vector passes on ownership and leaves the net's
            // address unchanged.
            oneByOne.Add(net.get());
            nets.push_back(std::move(net));
        }
        std::vector<TNet*> made, ordered, sorted;
        for (const auto& net : nets)
            made.push_back(net.get());
        ordered = sorted = made;
        // The result tells whether every net could be given a sort key. If false, the vector must
        // be left as it came, so that the caller can still add the nets one by one.
        ASSERT_EQ(OrderAsNetList(ordered), Keyed);
        ASSERT_EQ(SortInNetListOrder(sorted), Keyed);
        for (size_t i = 0; i < made.size(); ++i) {
            // Unordered, the nets are as they were.
            const TNet* expected = Keyed ? static_cast<TNet*>(oneByOne.GetItem(int32_t(i))) : made[i];
            EXPECT_EQ(ordered[i], expected) << i << " " << ordered[i]->GetFullNetName().toStdString();
        }
        // Sorted stably, equal nets keep their order, which adding reverses.
        TConnectiveList fromSorted(&fixture.Sheet, CompareNetOrder, 1, 10, 10);
        // For equal nets a and b in that order, adding gives b before a. A stable sort leaves them
        // as a, b, so adding the sorted nets reverses them once, just as adding the unsorted nets
        // did, and the two lists must agree.
        for (TNet* net : sorted)
            fromSorted.Add(net);
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(fromSorted.GetItem(int32_t(i)), oneByOne.GetItem(int32_t(i))) << i;
    };
    check(plain, true);
    // A name with no natural-order key leaves the nets to the list.
    std::vector<TNetFields> unkeyed = plain;
    // A single name with a null character inside it is enough: the functions must give up on the
    // whole set, including all the names that could be keyed.
    unkeyed.push_back({QStringLiteral("N") + QChar(0) + u'X'});
    check(unkeyed, false);
}

// Two sections with the same prefix are joined into one bus, 0..7 and 8..15 giving D[0..15] with
// width 16. The element nets D5 and D20 then attach to it by their prefix.
TEST(BusStructure, SectionsMakeOneBusAndElementsAttachByName) {
    TBusCase c(eIdProjectBoardLevel);
    TSourceDocument& sheet = c.Design.Sheet(QStringLiteral("Main.SchDoc"));
    c.Design.Item(sheet, eIdNetLabel, QStringLiteral("D[0..7]"), 10, 10);
    c.Design.Item(sheet, eIdNetLabel, QStringLiteral("D[8..15]"), 10, 50);
    c.Design.Item(sheet, eIdNetLabel, QStringLiteral("D5"), 90, 10);
    c.Design.Item(sheet, eIdNetLabel, QStringLiteral("D20"), 90, 50);
    c.Design.Pin(sheet, QStringLiteral("U1-4"), eElectricOutput, 100, 10);
    TNet& low = c.Wire(sheet, QStringLiteral("D[0..7]"));
    TNet& high = c.Wire(sheet, QStringLiteral("D[8..15]"));
    TNet& d5 = c.Wire(sheet, QStringLiteral("D5 U1-4"));
    TNet& d20 = c.Wire(sheet, QStringLiteral("D20"));
    // The sections' drawn lines: an element net is drawn along them.
    for (TNet* section : {&low, &high, &low}) {
        auto* line = new TSpatialLine(&sheet);
        line->HX = int32_t(section->Lines.size()) + 1;
        sheet.SpatialObjects.Add(line);
        section->Lines.push_back(line);
    }
    c.Run(sheet);
    ASSERT_EQ(c.Buses.size(), 1u);
    TBus& bus = *c.Buses.front();
    EXPECT_EQ(bus.BusName, QStringLiteral("D"));
    EXPECT_EQ(bus.Sections, (std::vector<TNet*>{&low, &high}));
    EXPECT_EQ(bus.BusWidth, 16);
    EXPECT_EQ(bus.GetFullBusName(), QStringLiteral("D[0..15]"));
    EXPECT_EQ(bus.GetLongDescriptor(), QStringLiteral("Bus D[0..15]"));
    EXPECT_EQ(bus.GetShortDescriptor(), QStringLiteral("D[0..15]"));
    EXPECT_TRUE(bus.GetRangeDefinedByValue());
    EXPECT_TRUE(bus.IsOnDocument(&sheet));
    EXPECT_FALSE(bus.IsOnDocument(&c.Design.Sheet(QStringLiteral("Other.SchDoc"))));
    // D20 is attached although its index lies outside 0..15. The index is reported as a violation
    // further down, but does not keep the wire off the bus.
    EXPECT_EQ(bus.Wires, (std::vector<TNet*>{&d5, &d20}));
    EXPECT_EQ(d5.GetFullNetName(), QStringLiteral("D5"));
    ASSERT_EQ(d5.Lines.size(), 3u) << "a copy of each line of the bus's sections";
    EXPECT_EQ(d20.Lines.size(), 3u);
    EXPECT_NE(d5.Lines[0], low.Lines[0]) << "copies, not the sections' own";
    EXPECT_EQ(d5.Lines[0]->OwnerDocument, &sheet);
    // The second copy matches low's second line (HX = 2), so the copies follow the order of the
    // sections and, within each, of its lines.
    EXPECT_EQ(d5.Lines[1]->HX, low.Lines[1]->HX);
    TViolationManager& manager = *c.Design.Project().ViolationManager();
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetViolation(0)->GetDetailString(),
              QStringLiteral("Bus index out of range on D Index = 20"));
    // The violation carries the offending net as its related object at index 1, so a message can
    // lead to the wire and not just to the bus.
    EXPECT_EQ(manager.GetViolation(0)->RelatedObject(1), &d20);
}

// The same label on two sheets makes two buses here, both named "D". They differ in their key,
// which puts the sheet in front of the prefix: "A.SchDoc:D" and "B.SchDoc:D".
TEST(BusStructure, AnFPGAProjectKeysBusesByTheirSheets) {
    TBusCase c(eIdProjectFPGA);
    TSourceDocument& first = c.Design.Sheet(QStringLiteral("A.SchDoc"));
    TSourceDocument& second = c.Design.Sheet(QStringLiteral("B.SchDoc"));
    c.Design.Item(first, eIdNetLabel, QStringLiteral("D[0..7]"));
    c.Design.Item(second, eIdNetLabel, QStringLiteral("D[0..7]"));
    c.Wire(first, QStringLiteral("D[0..7]"));
    c.Wire(second, QStringLiteral("D[0..7]"));
    c.Run(first);
    ASSERT_EQ(c.Buses.size(), 2u);
    EXPECT_EQ(c.Buses[0]->BusName, QStringLiteral("D"));
    EXPECT_EQ(c.Buses[1]->BusName, QStringLiteral("D"));
    // This second creator is made just to ask for keys and Execute is not called on it, so the two
    // buses stay as they are.
    TBusStructureCreator keys(&first, c.Nets, c.Buses);
    TNetItem probe(&first, eIdNetLabel);
    // KeepCase is true so that the parent id stays "A.SchDoc". Upper-cased, it would no longer
    // match the sheet name expected in the key.
    probe.Setup(0, 0, QStringLiteral("A.SchDoc"), QStringLiteral("D[0..7]"), {}, eElectricPassive, true);
    // The key uses the prefix that the analysis cuts from the id, so this call has to come before
    // GetBusKey.
    probe.AnalyseBus();
    EXPECT_EQ(keys.GetBusKey(probe), QStringLiteral("A.SchDoc:D"));
    // Once the sheet is placed, its physical instance path keys its buses.
    first.PhysicalInstancePath = QStringLiteral("\\U_A");
    EXPECT_EQ(keys.GetBusKey(probe), QStringLiteral("\\U_A:D"));
}

// ---------------------------------------------------------------- differential pairs

TEST(DifferentialPairs, PositiveFirstThirdIgnoredMissingSidesReported) {
    TNetsSheet s;
    TNet positive(&s.Sheet, QStringLiteral("LVDS_P")), negative(&s.Sheet, QStringLiteral("LVDS_N")),
        third(&s.Sheet, QStringLiteral("EXTRA"));
    TDifferentialPair pair(&s.Sheet);
    pair.Name = QStringLiteral("LVDS");
    pair.AddNet(&negative, nullptr, eDiffPairNegative);
    pair.AddNet(&positive, nullptr, eDiffPairPositive);
    pair.AddNet(&third, nullptr, eDiffPairPositive);
    EXPECT_EQ(pair.NetCount, 2);
    pair.Resolve();
    EXPECT_EQ(pair.FirstNet, &positive);
    EXPECT_EQ(pair.SecondNet, &negative);
    EXPECT_EQ(pair.GetPositiveNet(), &positive);
    EXPECT_EQ(pair.GetNegativeNet(), &negative);
    EXPECT_EQ(pair.Members.size(), 2u);
    EXPECT_EQ(pair.BuildState, 2);

    // With two positive nets there is no swap to make, so they keep the order of adding.
    // GetNegativeNet goes by the polarity and not by the position, and so gives null.
    TDifferentialPair twoPositive(&s.Sheet);
    twoPositive.AddNet(&third, nullptr, eDiffPairPositive);
    twoPositive.AddNet(&positive, nullptr, eDiffPairPositive);
    twoPositive.Resolve();
    EXPECT_EQ(twoPositive.FirstNet, &third) << "order kept";
    EXPECT_EQ(twoPositive.GetNegativeNet(), nullptr);

    const TSet<int32_t> both{eError_DifferentialPairMissingPositiveNet,
                             eError_DifferentialPairMissingNegativeNet};
    TDifferentialPair onlyNegative(&s.Sheet);
    onlyNegative.Name = QStringLiteral("CLK");
    onlyNegative.AddNet(&negative, nullptr, eDiffPairNegative);
    // A lone negative net still goes to SecondNet and leaves FirstNet null. Code that uses a
    // resolved pair has to allow for either side being empty.
    onlyNegative.Resolve();
    EXPECT_EQ(onlyNegative.FirstNet, nullptr);
    EXPECT_EQ(onlyNegative.SecondNet, &negative);
    TStringList registry;
    // The order of calls matters: the kinds to check are set first, CollectViolations then looks
    // for those kinds, and ReportViolations passes on what was found.
    onlyNegative.SetCheckedKinds(both);
    // Given a registry, the collecting step also writes the name of the net concerned into it. The
    // call for the pair "DQS" below passes null and must work without one.
    onlyNegative.CollectViolations(&registry);
    EXPECT_EQ(registry.IndexOf(QStringLiteral("LVDS_N")), 0);
    onlyNegative.ReportViolations();
    TDifferentialPair onlyPositive(&s.Sheet);
    onlyPositive.Name = QStringLiteral("DQS");
    onlyPositive.AddNet(&positive, nullptr, eDiffPairPositive);
    onlyPositive.Resolve();
    onlyPositive.SetCheckedKinds(both);
    onlyPositive.CollectViolations(nullptr);
    onlyPositive.ReportViolations();
    // This pair has neither net, but no kinds were set for checking, so nothing may be found or
    // reported. It adds no line to the texts compared at the end.
    TDifferentialPair unchecked(&s.Sheet);
    unchecked.Resolve();
    unchecked.CollectViolations(nullptr);
    unchecked.ReportViolations();
    EXPECT_TRUE(unchecked.FoundKinds.IsEmpty());
    QStringList texts;
    for (int32_t i = 0; i < s.Project.ViolationManager()->GetCount(); ++i)
        texts << s.Project.ViolationManager()->GetViolation(i)->GetDetailString();
    // "CLK" is reported before "DQS", yet the manager lists the missing negative net first. Its
    // list is not in the order of reporting, so an expected list has to follow the manager's
    // order.
    EXPECT_EQ(
        texts,
        (QStringList{
            QStringLiteral("Missing Negative Net for differential pair [DQS], positive net [LVDS_P]"),
            QStringLiteral("Missing Positive Net for differential pair [CLK], negative net [LVDS_N]")}));
}

} // namespace
