// The PCB editor's flat functions through the fake editor module, the unit conversions,
// and the object and board wrappers over the fake's boards.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "rtl/pcb/RT_PCB.h"
#include "rtl/pcb/RT_PCBBoard.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBObjects.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "testing/ChildProcess.h"
#include "testing/FakeTrackwell.h"

using testing_support::TFakeTrackwell;

namespace {

// The editor tests' shared board, as JSON for the fake editor. The prev and next ordinals chain
// the stack 1, 2, 32 with 0 at either end, while layer 57 has 0 on both sides and so stands
// outside it. Several tests assert exact object counts, so a second net, component, pad, class or
// dimension (kind 13) added here makes their size checks fail.
QJsonObject SmallBoard() {
    return QJsonObject{
        {"origin", QJsonArray{1000, 2000}},
        {"nets", QJsonArray{"GND"}},
        {"layers",
         QJsonArray{QJsonObject{{"ordinal", 1}, {"name", "Top Layer"}, {"prev", 0}, {"next", 2}},
                    QJsonObject{{"ordinal", 2}, {"name", "Inner"}, {"prev", 1}, {"next", 32}},
                    QJsonObject{{"ordinal", 32}, {"name", "Bottom Layer"}, {"prev", 2}, {"next", 0}},
                    QJsonObject{{"ordinal", 57}, {"name", "Mechanical 1"}, {"prev", 0}, {"next", 0}}}},
        // Reported bottom first, then a mechanical layer after the top one.
        {"layerPairs", QJsonArray{QJsonArray{32, 1}, QJsonArray{1, 57}}},
        {"components",
         QJsonArray{QJsonObject{
             {"designator", "U1"},
             {"pads", QJsonArray{QJsonObject{
                          {"name", "1"}, {"net", "GND"}, {"shape", 9}, {"size", QJsonArray{60, 20}}}}}}}},
        {"classes",
         QJsonArray{QJsonObject{{"name", "POWER"}, {"kind", 1}, {"members", QJsonArray{"U1", "U2"}}}}},
        {"objects",
         QJsonArray{QJsonObject{{"kind", 23}}, QJsonObject{{"kind", 24}}, QJsonObject{{"kind", 13}}}},
    };
}

// The handles of one kind on a board, in the editor's order.
std::vector<TPcbHandle> HandlesOf(TPcbHandle Board, uint8_t Kind) {
    // Walks the editor's iterator until it answers handle 0, which marks the end and is never
    // stored. An empty vector means the board has no object of that kind, so callers check the
    // size before they index.
    std::vector<TPcbHandle> handles;
    const TPcbHandle it = PcbApi_CreateIterator(Board, Kind, 0, 0u);
    for (TPcbHandle h = PcbApi_GetFirstObject(it); h != 0; h = PcbApi_GetNextObject(it))
        handles.push_back(h);
    // The iterator belongs to this function and is given back once the handles are copied out. The
    // handles are used after it is gone.
    PcbApi_DestroyIterator(it);
    return handles;
}

// Gives each test its own fake editor and its own open copy of the small board. GoogleTest builds
// a new fixture object per test, so edits made through one test's wrappers do not reach the next.
class PcbEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the module has to be loaded before the functions are bound, and bound
        // before a board is opened. A failed ASSERT here ends SetUp, and GoogleTest then skips the
        // test body, so no test runs on a zero Board.
        ASSERT_TRUE(Fake.Loaded());
        BindPcbEditorApi();
        ASSERT_NE(PcbEditorModule(), nullptr);
        Board =
            Fake.OpenBoard(testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc"), SmallBoard());
        ASSERT_NE(Board, 0u);
    }
    TFakeTrackwell Fake;
    TPcbHandle Board = 0;
};

} // namespace

// Covers both states of the binding in one process: first the defaults without an editor module,
// then the binding that happens by itself once the fake is loaded. The two halves cannot be
// swapped, because the first needs a process in which the module is not there yet.
TEST(PcbEditorApi, WithoutTheModuleEveryWrapperAnswersItsDefaultAndALaterModuleIsBoundAtTheNextCall) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::TrackwellModulePath());
    BindPcbEditorApi();
    EXPECT_EQ(PcbEditorModule(), nullptr);
    EXPECT_EQ(PcbApi_GetBoardHandleFromFullFileName(QStringLiteral("/p/Board.PcbDoc")), 0u);
    // Values such as 7 here and 0x5A below are sentinels. They differ from what a cleared or
    // zeroed output would hold, so an unbound call that wrote to its reference would show.
    int32_t count = 7;
    EXPECT_EQ(PcbApi_QueryBoardLayerPairsCount(1u, &count, uint8_t(1)), 1);
    EXPECT_EQ(count, 7) << "an unbound function leaves the references alone";
    uint8_t name[256] = {};
    EXPECT_EQ(PcbApi_GetMemberFromClassAt(1u, 0, name), 1);
    // The unbound CreateIterator result goes straight into GetFirstObject, which must also answer
    // 0. A loop like the one in HandlesOf therefore ends at once without an editor.
    EXPECT_EQ(PcbApi_GetFirstObject(PcbApi_CreateIterator(1u, uint8_t(eNetObject), uint8_t(0), 0u)), 0u);
    char parameters[16] = {};
    EXPECT_FALSE(PcbApi_QueryObjectParameters(uint8_t(1), 1u, parameters));
    uint8_t bits = 0x5A;
    PcbApi_GetObjectBitField2(1, 1, &bits);
    EXPECT_EQ(bits, 0x5A);
    // The display string differs from the references above: it is emptied rather than left alone,
    // so the old text must not survive the call.
    QString shown = QStringLiteral("old");
    PcbApi_GetDesignatorDisplayString(1, shown);
    EXPECT_TRUE(shown.isEmpty());

    // A fresh text keeps its defaults; the board its empty pair list.
    TPcbText text(5);
    EXPECT_EQ(text.Query(1), 0);
    EXPECT_EQ(text.FontName(), QStringLiteral("Arial"));
    TPcbBoard board(1);
    board.Query(1);
    EXPECT_TRUE(board.LayerPairs().empty());
    EXPECT_EQ(board.SplitPlaneMode, 1);

    // The editor loads now; nothing rebinds explicitly.
    TFakeTrackwell fake;
    ASSERT_TRUE(fake.Loaded());
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/Late.PcbDoc");
    const uint32_t handle = fake.OpenBoard(path, SmallBoard());
    // The explicit BindPcbEditorApi at the top ran while no module was loaded, so a correct handle
    // here shows that the missing binding was not remembered as final.
    EXPECT_EQ(PcbApi_GetBoardHandleFromFullFileName(path), handle);
    EXPECT_NE(PcbEditorModule(), nullptr);
}

// Coordinates count 1/10,000 mil. 12345678 is 1234.5678 mils and rounds to 1234.568 at three
// imperial digits. 10000 is 1 mil or 0.0254 mm, which needs at least four metric digits; at three
// it would come out as 0.025.
TEST(PcbEditorApi, UnitConversions) {
    EXPECT_DOUBLE_EQ(CoordToMils(12345678), 1234.568);
    EXPECT_DOUBLE_EQ(CoordToMils(10000), 1.0);
    EXPECT_DOUBLE_EQ(CoordToMMs(10000), 0.0254);
    EXPECT_EQ(MilsToCoord(20), 200000);
    // 0.00005 mil is exactly half a unit. The integer conversion rounds that tie to the even 0,
    // while the real-valued one on the next line keeps 0.5.
    EXPECT_EQ(MilsToCoord(0.00005), 0) << "ties to even";
    EXPECT_DOUBLE_EQ(MilsToCoordF(0.00005), 0.5);
    EXPECT_NEAR(double(DegreesToRadians(180)), 3.14159265358979, 1e-12);
}

// Long layer numbers have to fit the old one-byte ordinals, so numbers past the end of a range are
// held at its last ordinal. Mechanical layers start at 57 and stop at 72, so 16 and 17 both give
// 72. Planes run from 39 to 54, so plane 17 gives 54, and mid layers stop at 31. Identifiers that
// are already old ordinals come back unchanged.
TEST(PcbEditorApi, LayerIdsToLegacyOrdinals) {
    const struct {
        uint32_t Layer;
        uint8_t Ordinal;
    } cases[] = {
        {TV7_Layer::MechanicalLayer(16).ID, 72},
        {TV7_Layer::MechanicalLayer(17).ID, 72},
        {TV7_Layer::InternalPlaneLayer(1).ID, 39},
        {TV7_Layer::MidLayer(30).ID, 31},
        {TV7_Layer::MidLayer(31).ID, 31},
        {TV7_Layer::InternalPlaneLayer(17).ID, 54},
        {0, 0},
        {1, 1},
        {32, 32},
        {33, 33},
        {38, 38},
        {55, 55},
        {56, 56},
        {74, 74},
        {82, 82},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerIdToLayerOrdinal(c.Layer), c.Ordinal) << std::hex << c.Layer;
    // A partition without an old ordinal raises the assertion error instead of being mapped to
    // some nearby layer.
    EXPECT_THROW(LayerIdToLayerOrdinal(TV7_Layer::FromPartition(eV7_TopPadMasterPlot).ID), EPCBAssertion);
}

// Corners come in the order bottom left, bottom right, top left, top right, named before the
// rotation. The expansion moves each side outwards, so 0,0 to 100,50 grown by 10 becomes -10,-10
// to 110,60. The rotation is counter-clockwise about the centre: at 90 degrees corner 1 goes from
// -50,-50 to 50,-50.
TEST(PcbObjects, CornersOfARotatedRectangle) {
    const struct {
        int32_t X1, Y1, X2, Y2;
        double Rotation;
        int32_t Expansion;
        std::array<int32_t, 8> Corners; // x1, y1 ... x4, y4
    } cases[] = {
        {0, 0, 100, 50, 0, 0, {0, 0, 100, 0, 0, 50, 100, 50}},
        {0, 0, 100, 50, 0, 10, {-10, -10, 110, -10, -10, 60, 110, 60}},
        {0, 0, 100, 0, 0, 0, {0, 0, 100, 0, 0, 0, 100, 0}}, // no height
        {-50, -50, 50, 50, 90, 0, {50, -50, 50, 50, -50, -50, -50, 50}},
    };
    for (const auto& c : cases) {
        TPcbFill fill;
        fill.SetX(c.X1);
        fill.SetY(c.Y1);
        fill.SetX2(c.X2);
        fill.SetY2(c.Y2);
        fill.SetRotation(c.Rotation);
        const std::array<int32_t, 8> got = {fill.GetCorner1X(c.Expansion), fill.GetCorner1Y(c.Expansion),
                                            fill.GetCorner2X(c.Expansion), fill.GetCorner2Y(c.Expansion),
                                            fill.GetCorner3X(c.Expansion), fill.GetCorner3Y(c.Expansion),
                                            fill.GetCorner4X(c.Expansion), fill.GetCorner4Y(c.Expansion)};
        EXPECT_EQ(got, c.Corners) << c.X2 << " x " << c.Y2 << " at " << c.Rotation;
    }
}

TEST(PcbObjects, FreshWrappersKeepTheirDefaults) {
    TPCBObject plain;
    EXPECT_TRUE(plain.GetStateBit8Clear());
    // The getter reports that bit 8 is clear, so setting that one bit turns its answer from true
    // to false.
    plain.SetStateWord(1u << 8);
    EXPECT_FALSE(plain.GetStateBit8Clear());
    TPcbRuleEx rule;
    EXPECT_EQ(rule.GetLayer(), eV6_MultiLayer);
    EXPECT_EQ(rule.Int1, -1);
    EXPECT_EQ(rule.Scope1Expression(), QStringLiteral("All"));
    EXPECT_EQ(rule.Scope2Expression(), QStringLiteral("All"));
    EXPECT_EQ(TPcbBoardOutline().GetObjectId(), eBoardOutlineObject);
    TPcbComponent component;
    // The name starts as a non-empty text so that the check proves GetName emptied it, and did not
    // merely leave it untouched.
    QString name = QStringLiteral("x");
    component.GetName(name);
    EXPECT_TRUE(name.isEmpty()) << "no designator text";
    TPcbEmbeddedBoard embedded;
    EXPECT_EQ(embedded.GetLayer(), eV6_TopLayer);
    // A via on another layer answers 0 only through the editor's per-layer answer.
    TPcbVia via;
    EXPECT_EQ(via.GetSizeOnLayer(eV6_BottomLayer), 0);
}

// An elongated pad is treated as a segment along its longer side, reaching half the difference of
// the sides from the centre. 60 by 20 gives (60 - 20) / 2 = 20, so the ends are -20,0 and 20,0.
// Turned by 90 degrees they become 0,-20 and 0,20. Equal sides give no length, and both ends fall
// on the centre.
TEST(PcbObjects, PadEndPointsAndWidthsOnALayer) {
    const struct {
        int32_t SX, SY;
        double Rotation;
        std::array<int32_t, 4> Ends;
    } cases[] = {
        {60, 60, 0, {0, 0, 0, 0}},
        {60, 20, 0, {-20, 0, 20, 0}},
        {20, 60, 0, {0, 20, 0, -20}},
        {60, 20, 90, {0, -20, 0, 20}},
    };
    for (const auto& c : cases) {
        TPcbPad pad;
        pad.XSizeOnLayer[1] = c.SX;
        pad.YSizeOnLayer[1] = c.SY;
        pad.SetRotation(c.Rotation);
        const std::array<int32_t, 4> got = {pad.GetXOnLayer(1), pad.GetYOnLayer(1), pad.GetX2OnLayer(1),
                                            pad.GetY2OnLayer(1)};
        EXPECT_EQ(got, c.Ends) << c.SX << " x " << c.SY << " at " << c.Rotation;
    }
    TPcbPad pad;
    pad.XSizeOnLayer[1] = 30;
    pad.YSizeOnLayer[1] = 50;
    EXPECT_EQ(pad.GetWidthOnLayer(1), 30);
}

// The factory answers null for kinds 23, 24 and 25, so callers have to test the result before
// using it. For other kinds the caller owns the wrapper, and a dynamic_cast confirms its concrete
// type.
TEST_F(PcbEditor, TheFactoryMakesTheWrapperOfEachKindAndNoneForTracesSpareViasAndBoards) {
    for (uint8_t kind : {uint8_t(23), uint8_t(24)})
        for (TPcbHandle h : HandlesOf(Board, kind))
            EXPECT_EQ(CreatePcbObjectWrapper(h), nullptr) << int(kind);
    EXPECT_EQ(CreatePcbObjectWrapper(Board), nullptr) << "a board (25)";
    const auto nets = HandlesOf(Board, eNetObject);
    ASSERT_EQ(nets.size(), 1u);
    const auto net = CreatePcbObjectWrapper(nets[0]);
    ASSERT_NE(dynamic_cast<TPcbNet*>(net.get()), nullptr);
    EXPECT_EQ(static_cast<TPcbNet*>(net.get())->Name(), QStringLiteral("GND"));

    // A dimension keeps every reference the editor reports (the fake reports 250).
    const auto dims = HandlesOf(Board, eDimensionObject);
    ASSERT_EQ(dims.size(), 1u);
    const auto dimension = CreatePcbObjectWrapper(dims[0]);
    auto* d = dynamic_cast<TPcbDimension*>(dimension.get());
    ASSERT_NE(d, nullptr);
    // The count is asserted before the last element is read, because index 249 exists only when
    // all 250 references were kept.
    ASSERT_EQ(d->References.size(), 250u);
    EXPECT_EQ(d->References[249], (std::array<int32_t, 4>{249, 250, 251, 252}));
}

TEST_F(PcbEditor, APadWrittenWithASimpleStackSendsItsCornerPercentagesPerRoundedRectangleLayer) {
    const auto pads = HandlesOf(Board, ePadObject);
    ASSERT_EQ(pads.size(), 1u);
    TPcbPad pad(pads[0]);
    // Query(1) reads the pad from the editor into the wrapper, and Query(0) further down writes it
    // back. The read must come first, or the write would send the wrapper's defaults instead of
    // the pad's 10, 20 and 30 percent.
    ASSERT_EQ(pad.Query(1), 0);
    QString name;
    pad.GetName(name);
    EXPECT_EQ(name, QStringLiteral("1"));
    EXPECT_EQ(pad.TopCRPercent, 10);
    EXPECT_EQ(pad.MidCRPercent, 20);
    EXPECT_EQ(pad.BottomCRPercent, 30);
    // Clearing the journal after the read leaves just the calls made by the write for the count
    // below.
    Fake.ClearJournal();
    pad.Query(0);
    const QStringList sent = Fake.Journal(QStringLiteral("SetCRPctOnLayer"));
    // Every one of the 83 layers has the rounded-rectangle shape in the fake.
    ASSERT_EQ(sent.size(), 83 * 3);
    // The three calls go out in the order top, bottom, middle, not in layer order: ordinals 1, 32
    // and 2 carry 10, 30 and 20 percent. Each of the 83 layers causes three such calls, 249 in
    // all.
    EXPECT_EQ(sent.mid(0, 3),
              (QStringList{"SetCRPctOnLayer 1 1 10", "SetCRPctOnLayer 1 32 30", "SetCRPctOnLayer 1 2 20"}));
}

TEST_F(PcbEditor, TextsKeepArialWhenTheEditorGivesNoFontAndDisplayStringsAreCut) {
    const auto components = HandlesOf(Board, eComponentObject);
    ASSERT_EQ(components.size(), 1u);
    TPCBComponentEx component(components[0]);
    component.Query(1);
    QString name;
    component.GetName(name);
    EXPECT_EQ(name, QStringLiteral("U1"));
    // NameHandle is filled by the component's Query(1), so the text wrapper can be made only after
    // that read.
    TPcbText text(component.NameHandle);
    text.Query(1);
    EXPECT_EQ(text.FontName(), QStringLiteral("Arial"));
    // 200000 units are 20 mils.
    EXPECT_EQ(text.InvertedBorder, 200000);
    // A longer display form than a text buffer holds: at most 254 characters come back.
    text.SetText(QString(300, u'*'));
    QString t;
    text.GetText(t);
    EXPECT_EQ(t.size(), 254);
}

TEST_F(PcbEditor, ADesignatorsDisplayStringIsCutTo254Characters) {
    const TPcbHandle board =
        Fake.OpenBoard(testing_support::MakeTempDir() + QStringLiteral("/Long.PcbDoc"),
                       QJsonObject{{"components", QJsonArray{QJsonObject{{"designator", "*"}}}}});
    const auto components = HandlesOf(board, eComponentObject);
    ASSERT_EQ(components.size(), 1u);
    TPcbComponent component(components[0]);
    component.Query(1);
    TPcbText designator(component.NameHandle);
    // The fake displays "*" as 300 of them; the buffer holds 255, the wrapper keeps 254.
    EXPECT_EQ(designator.DisplayString(), QString(254, u'*'));
}

// For a class, Query(1) reads and Query(2) writes. Members are added to the list as they are read,
// so a caller that wants a fresh list has to clear it first: two members read twice give four.
TEST_F(PcbEditor, ClassesReadTheirMembersAndAnEmptyListWrittenRemovesThemAll) {
    const auto classes = HandlesOf(Board, eClassObject);
    ASSERT_EQ(classes.size(), 1u);
    TPCBObjectClass cls(classes[0]);
    EXPECT_EQ(cls.Query(1), 1) << "a complete read ends on the editor's 1";
    EXPECT_EQ(cls.Members, (QStringList{"U1", "U2"}));
    cls.Query(1);
    EXPECT_EQ(cls.Members.size(), 4) << "reading again appends";
    cls.Members.clear();
    Fake.ClearJournal();
    cls.Query(2);
    // The whole journal is compared, so the write of an empty list must consist of this single
    // call, with no member added afterwards.
    EXPECT_EQ(Fake.Journal(), QStringList{"RemoveAllMembersFromClass POWER"});
}

// Pair names follow the stack, not the order in which the editor reports the two layers. The pair
// 32, 1 is named from the top layer down, and the pair 1, 57 puts the mechanical layer before the
// top one.
TEST_F(PcbEditor, TheBoardNamesLayerPairsTopOfTheStackFirst) {
    TPcbBoard board(Board);
    board.Query(1);
    EXPECT_EQ(board.FileName().section(u'/', -1), QStringLiteral("Board.PcbDoc"));
    EXPECT_EQ(board.XOrigin, 1000);
    EXPECT_EQ(board.YOrigin, 2000);
    ASSERT_EQ(board.LayerPairs().size(), 2u);
    EXPECT_EQ(board.LayerPairs()[0]->Name(), QStringLiteral("Top Layer - Bottom Layer"));
    EXPECT_EQ(board.LayerPairs()[1]->Name(), QStringLiteral("Mechanical 1 - Top Layer"));
    TV6_LayerSet electrical{eV6_TopLayer, eV6_MidLayer1, eV6_BottomLayer};
    // Positions count from 1 within the given set: top 1, first mid layer 2, bottom 3. Mechanical
    // 1 is not in the set and gives 0, so 0 means no position.
    EXPECT_EQ(board.StackPosition(electrical, board.Layer(eV6_BottomLayer)), 3);
    EXPECT_EQ(board.StackPosition(electrical, board.Layer(eV6_Mechanical1)), 0);

    // A layer the editor does not answer keeps its default name; a plane its net.
    auto* plane = dynamic_cast<TInternalPlane*>(board.Layer(eV6_InternalPlane1));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->Name(), QStringLiteral("InternalPlane1"));
    EXPECT_EQ(plane->NetName(), QStringLiteral("(No Net)"));
    EXPECT_EQ(board.Layer(eV6_KeepOutLayer)->Name(), QStringLiteral("KeepOutLayer"));
    EXPECT_EQ(GetPcbText(board.TopDielectric.Material), QStringLiteral("FR-4"));
}
