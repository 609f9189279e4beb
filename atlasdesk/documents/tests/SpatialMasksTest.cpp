// Compile masks, virtual locations and a blanket's border item copied onto what the
// blanket covers.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/documents/SpatialMasks.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Key 7 gets -100000 on both calls, each 0 takes a new offset (-200000, then -300000), and 9 goes
// on at -400000. The second round expects the same numbers, so Clear must forget the keys and also
// restart the count.
TEST(PinLocationOffset, KeysShareAnOffsetAndZeroNeverDoes) {
    TPinLocationOffset offsets;
    for (int round = 0; round < 2; ++round) {
        std::vector<int32_t> got;
        for (int32_t key : {7, 7, 0, 0, 9})
            got.push_back(offsets.OffsetFor(key));
        EXPECT_EQ(got, (std::vector<int32_t>{-100000, -100000, -200000, -300000, -400000}));
        offsets.Clear();
    }
}

TEST(SpatialCompileMask, InsideIsStrictAndCornersMayComeInAnyOrder) {
    TSpatialCompileMask mask(nullptr);
    // The far corner is given first, so these values hold only if SetRectangle sorts each axis: X1
    // becomes 0 and Y2 becomes 50.
    mask.SetRectangle(100, 50, 0, 0);
    EXPECT_EQ(mask.X1, 0);
    EXPECT_EQ(mask.Y2, 50);
    EXPECT_TRUE(mask.IsInside(1, 1));
    EXPECT_FALSE(mask.IsInside(0, 10));
    EXPECT_FALSE(mask.IsInside(101, 10));
    EXPECT_TRUE(mask.IsSegmentInside(1, 1, 99, 49));
    EXPECT_FALSE(mask.IsSegmentInside(1, 1, 100, 25)) << "one end on the edge is not masked";
    InterfacePtr<fake_editors::TFakeSchGraphical> object(
        new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchNetLabel, QStringLiteral("A")));
    object->Bounds[0] = 10, object->Bounds[1] = 10, object->Bounds[2] = 90, object->Bounds[3] = 40;
    EXPECT_TRUE(mask.IsObjectInside(object.Get()));
    // Moving one bound from 40 to 50 puts it on the mask's edge, and that alone takes the whole
    // object out.
    object->Bounds[3] = 50;
    EXPECT_FALSE(mask.IsObjectInside(object.Get()));
    EXPECT_FALSE(mask.IsObjectInside(nullptr));
    TSpatialCompileMask point(nullptr);
    // With both corners equal no coordinate lies strictly between them, so even the point itself
    // is outside.
    point.SetRectangle(5, 5, 5, 5);
    EXPECT_FALSE(point.IsInside(5, 5));
}

TEST(SpatialBlanket, TheBorderItemJoinsEveryCoveredNet) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TSpatialAnalyser bus(QStringLiteral("Bus")), wire(QStringLiteral("Wire"));
    bus.SetDocument(&sheet);
    wire.SetDocument(&sheet);
    TSpatialBlanket blanket(&sheet);
    blanket.SetRectangle(0, 0, 1000, 1000);
    // Two wire nets under the blanket: a wire from a pin, and a lone pin.
    TSpatialLine* line = wire.AddLine({100, 100}, {300, 100});
    TNetItem& first = design.Pin(sheet, QStringLiteral("U1-1"), eElectricPassive, 300, 100);
    TNetItem& lone = design.Pin(sheet, QStringLiteral("U2-1"), eElectricPassive, 500, 500);
    wire.AddPin(&first);
    wire.AddPin(&lone);
    blanket.AddWireLine(line);
    blanket.AddWireItem(&lone);
    // At (0, 500) the directive sits on the left edge of the 0 to 1000 square, halfway up.
    TNetItem& directive = design.Item(sheet, eIdDirective, QStringLiteral("PCB Rule"), 0, 500);
    ASSERT_TRUE(blanket.IsOnBorder(directive.LocationX, directive.LocationY));
    blanket.ApplyBorderItem(directive, bus, wire);
    // The border item is applied before the nets are built, so that its copies are there to be
    // grouped with the wire and the lone pin.
    wire.CollectLineEnds();
    wire.BuildNets();
    ASSERT_EQ(wire.GraphicalNets.size(), 2u);
    for (TNet* net : wire.GraphicalNets) {
        ASSERT_EQ(net->ItemsOfKind(eIdDirective).size(), 1u);
        // Each net must hold an item of its own, not the directive that was passed in.
        EXPECT_NE(net->ItemsOfKind(eIdDirective)[0], &directive);
    }
    // The blanket was given only wire objects, so nothing may appear on the bus side.
    EXPECT_TRUE(bus.GraphicalNets.empty());
    wire.HandNetsToDocument();
}

} // namespace
