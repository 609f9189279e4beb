// Rules, classes, rooms, lines and entities, and their interfaces.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"

using namespace atlasdesk;

namespace {

// Checks the design-intent objects of a document directly and through the interfaces that
// ModelObjectInterface hands out for them. The first test drives one rule through its text
// setters, clones it, and then frees it while an interface to it is still held. The second covers
// net and channel classes, rooms, layer names, spatial lines and VHDL entities. Each object is
// given the source document it belongs to when it is built.
TEST(DesignIntent, RulesTopologyPriorityAndRoutingLayers) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.PcbDoc"));
    auto rule = std::make_unique<TLogicalRule>(&sheet, 7);
    EXPECT_EQ(rule->Scope1Expression, QStringLiteral("All"));
    EXPECT_EQ(rule->Scope2Expression, QStringLiteral("All"));
    EXPECT_EQ(rule->ViaStyle, 3);
    EXPECT_FALSE(rule->HasRoutingLayers());
    // The rows run in order on one rule. "MID LAYER 3" gives layer 4, one above its number,
    // because layer 1 is the top. The second, third and fifth rows expect the same layer as the
    // row before them, so their order must not be changed.
    const struct {
        const char* Text;
        int32_t Layer; // the one layer set afterwards, 0 none
    } layers[] = {{"MID LAYER 3", 4}, {"power plane 1", 4}, {"MULTI-LAYER", 4},
                  {"Top Layer", 1},   {"MID LAYER 15", 1},  {"bottom layer", 32}};
    for (const auto& l : layers) {
        rule->SetRoutingLayerFromText(QLatin1String(l.Text));
        // All 32 layers are checked, because choosing a new layer must also clear the one chosen
        // earlier.
        for (int32_t layer = 1; layer <= 32; ++layer)
            EXPECT_EQ(rule->RoutingLayer(layer), layer == l.Layer ? 3 : 0) << l.Text << " layer " << layer;
    }
    rule->SetTopologyFromText(QStringLiteral("star point"));
    EXPECT_EQ(rule->Topology, 6);
    // An unknown topology falls back to 0, unlike an unknown priority, which leaves the value as
    // it was.
    rule->SetTopologyFromText(QStringLiteral("ring"));
    EXPECT_EQ(rule->Topology, 0);
    rule->SetPriorityFromText(QStringLiteral("Low"));
    EXPECT_EQ(rule->Priority, 4);
    rule->SetPriorityFromText(QStringLiteral("urgent"));
    EXPECT_EQ(rule->Priority, 4) << "an unknown text keeps the priority";
    rule->Description = QString(300, u'd');
    // The long descriptor is cut to 255 characters, here from a description of 300.
    EXPECT_EQ(rule->GetLongDescriptor().size(), 255);
    std::unique_ptr<TLogicalRule> copy = rule->Clone(&sheet);
    // The clone was taken while the bottom layer was set, so it reports layer 32. The change to
    // the original below comes after this check.
    EXPECT_EQ(copy->RoutingLayer(32), 3);
    EXPECT_EQ(copy->Priority, 4);

    rule->SetRoutingLayerFromText(QStringLiteral("MID LAYER 3"));
    InterfacePtr<IRule> irule = ModelObjectInterface<IRule>(rule.get());
    ASSERT_TRUE(irule);
    EXPECT_EQ(irule->DM_RoutingLayers(4), 3);
    EXPECT_EQ(irule->DM_RoutingLayers(1), 0);
    // A layer number outside 1 to 32 answers 0 and does not fail.
    EXPECT_EQ(irule->DM_RoutingLayers(40), 0);
    EXPECT_EQ(irule->DM_RuleKind(), 7);
    // The interface outlives the rule from here on. A raw call must then return an error code and
    // leave the caller's variable alone, so topology keeps its 9.
    rule.reset();
    int32_t topology = 9;
    EXPECT_EQ(static_cast<uint32_t>(irule->Raw_DM_Topology(&topology)), 0x8000FFFFu);
    EXPECT_EQ(topology, 9);
}

TEST(DesignIntent, ClassKindsRoomsLinesAndEntities) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TNetClass power(&sheet);
    power.Name = QStringLiteral("POWER");
    EXPECT_EQ(power.GetScopeExpression(), QStringLiteral("InNetClass('POWER')"));
    InterfacePtr<INetClass> netClass = ModelObjectInterface<INetClass>(&power);
    ASSERT_TRUE(netClass);
    // The same object also answers for its more general interfaces, while asking for another class
    // kind gives a null interface.
    EXPECT_EQ(ModelObjectInterface<IObjectClass>(&power)->DM_Name(), QStringLiteral("POWER"));
    EXPECT_EQ(ModelObjectInterface<IDMObject>(&power)->DM_LongDescriptorString(), QStringLiteral("POWER"));
    EXPECT_FALSE(ModelObjectInterface<IComponentClass>(&power));
    TChannelClass channels(&sheet);
    channels.Name = QStringLiteral("Banks");
    EXPECT_EQ(channels.GetLongDescriptor(), QStringLiteral("Channel Class [Banks]"));
    EXPECT_TRUE(ModelObjectInterface<IChannelClass>(&channels));

    TRoom room(&sheet);
    // Without a name or a scope the descriptor leaves both parts out and shows just the default
    // layer.
    EXPECT_EQ(room.GetLongDescriptor(), QStringLiteral("Room TopLayer"));
    room.RoomName = QStringLiteral("RoomA");
    room.Scope1Expression = QStringLiteral("InComponentClass('A')");
    room.Layer = 32;
    EXPECT_EQ(room.GetLongDescriptor(),
              QStringLiteral("Room RoomA (Scope=InComponentClass('A')) BottomLayer"));
    // HX was never set in this test, so this is the default size of a new room.
    EXPECT_EQ(ModelObjectInterface<IRoom>(&room)->DM_HX(), 20000000);
    // Mid layers lie one above their number, so 2 is MidLayer1 and 31 is MidLayer30. Mechanical
    // layers start at 57, which puts the sixteenth at 57 + 15 = 72. A number past the last named
    // layer gives an empty text.
    for (const auto& [layer, name] : std::vector<std::pair<int32_t, const char*>>{{0, "NoLayer"},
                                                                                  {2, "MidLayer1"},
                                                                                  {31, "MidLayer30"},
                                                                                  {39, "InternalPlane1"},
                                                                                  {57, "Mechanical1"},
                                                                                  {72, "Mechanical16"},
                                                                                  {82, "ViaHoleLayer"},
                                                                                  {83, ""}})
        EXPECT_EQ(PCBLayerName(layer), QLatin1String(name)) << layer;

    TSpatialLine line(&sheet);
    line.LX = 10, line.LY = 20, line.HX = 30, line.HY = 20;
    line.InferredFromHarness = true;
    EXPECT_EQ(line.GetLongDescriptor(), QStringLiteral("(10,20) To (30,20)"));
    InterfacePtr<ILine> iline = ModelObjectInterface<ILine>(&line);
    EXPECT_EQ(iline->DM_HX(), 30);
    EXPECT_TRUE(iline->DM_IsInferredFromHarness());

    TVHDLEntity entity(&sheet);
    entity.Name = QStringLiteral("counter");
    // Declared after the entity it will point to, so the net is destroyed first and does not
    // outlive its entity.
    TNet net(&sheet, QStringLiteral("CLK"));
    net.VHDLEntity = &entity;
    EXPECT_EQ(ModelObjectInterface<INet>(&net)->DM_VHDLEntity()->DM_Name(), QStringLiteral("counter"));
}

} // namespace
