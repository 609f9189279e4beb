// Layer identifiers, their names and save integers, and the layer utilities and factory.
#include <gtest/gtest.h>

#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

// Runs Call and hands back the Message() of the E it throws. If nothing is thrown the result is
// "<no error>", so an absent exception shows up as a plain text mismatch. An exception that is not
// an E passes through to gtest and fails the whole test. The caller names E, while F is deduced.
template <class E, class F> QString LayerErrorText(F&& Call) {
    try {
        Call();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Pins the two forms an ID can take: small ordinals, and larger codes for classes and for numbers
// past the range of the ordinals. Signal and plane cases sit on both sides of the switch, so
// moving a limit by one breaks a row.
TEST(PCBLayer, ConstructorsEncodeTheirNumbers) {
    struct TCase {
        const char* What;
        TV7_Layer Layer;
        uint32_t ID;
    };
    // Internal planes 1 and 16 give 39 and 54, that is 38 plus the number; 17 becomes 0x01040011,
    // whose low half 0x11 is 17 again. Mid layer n is signal layer n + 1, hence MidLayer(31) and
    // SignalLayer(32) agree. Signal number 65535 means the bottom layer, ID 32, and not an
    // extended layer.
    const TCase cases[] = {
        {"SignalLayer(0) is the signal class", TV7_Layer::SignalLayer(0), 0x01010000u},
        {"SignalLayer(1) is the top layer", TV7_Layer::SignalLayer(1), 1},
        {"SignalLayer(31) is mid layer 30", TV7_Layer::SignalLayer(31), 31},
        {"SignalLayer(32) is extended", TV7_Layer::SignalLayer(32), 0x01010020u},
        {"MidLayer(31) equals SignalLayer(32)", TV7_Layer::MidLayer(31), 0x01010020u},
        {"SignalLayer(65535) is the bottom layer", TV7_Layer::SignalLayer(65535), 32},
        {"InternalPlaneLayer(1)", TV7_Layer::InternalPlaneLayer(1), 39},
        {"InternalPlaneLayer(16)", TV7_Layer::InternalPlaneLayer(16), 54},
        {"InternalPlaneLayer(17)", TV7_Layer::InternalPlaneLayer(17), 0x01040011u},
        {"MechanicalLayer(16)", TV7_Layer::MechanicalLayer(16), 72},
        {"MechanicalLayer(65535)", TV7_Layer::MechanicalLayer(65535), 0x0400FFFFu},
        {"FromPartition(DRC details)", TV7_Layer::FromPartition(eV7_DRCDetailLayer), 0x0001001Au},
        {"FromPartition(mid layers) is the class", TV7_Layer::FromPartition(eMidLayers), LayerClass_Mid.ID},
        {"FromPartition(keep out)", TV7_Layer::FromPartition(eV7_KeepOutLayer), 56},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Layer.ID, c.ID) << c.What;
    // Number 0 is accepted but yields the class as a whole, so code that counts through signal
    // layers has to start at 1.
    EXPECT_TRUE(TV7_Layer::SignalLayer(0).IsLayerClass());
    EXPECT_FALSE(TV7_Layer::SignalLayer(0).IsSignalLayer());
}

TEST(PCBLayer, ErrorsCarryTheirTexts) {
    struct TCase {
        QString Got;
        QString Expected;
    };
    // The calls run while the array is being built, before the first comparison. Bad layer numbers
    // and save integers raise ELayerException here; text look-up, partition and older-layer
    // conversions raise EPCBAssertion. IDs are printed in decimal: 0x02000005 is 2 * 16777216 + 5
    // = 33554437.
    const TCase cases[] = {
        {LayerErrorText<ELayerException>([] { TV7_Layer::InternalPlaneLayer(0); }),
         QStringLiteral("Creating InternalPlaneLayer(0)")},
        {LayerErrorText<ELayerException>([] { TV7_Layer::MechanicalLayer(65536); }),
         QStringLiteral("Creating MechanicalLayer(65536)")},
        {LayerErrorText<ELayerException>([] { TV7_Layer::SignalLayer(70000); }),
         QStringLiteral("Creating SignalLayer(70000)")},
        {LayerErrorText<ELayerException>([] { TV7_Layer::CreateFromInteger_ForSave(1); }),
         QStringLiteral("CreateFromInteger_ForSave(1)")},
        {LayerErrorText<EPCBAssertion>([] { String2Layer(QStringLiteral("Mechanical Layer 17")); }),
         QStringLiteral("TV7_Layer.Implicit(Mechanical Layer 17)")},
        {LayerErrorText<EPCBAssertion>([] { TV7_Layer(0x02000005u).Partition(); }),
         QStringLiteral("Could not find layer partition ID=33554437")},
        {LayerErrorText<EPCBAssertion>([] { TV7_Layer(0x02000005u).ToInteger_ForSave(); }),
         QStringLiteral("ID = 33554437")},
        {LayerErrorText<EPCBAssertion>([] { TV7_Layer::FromPartition(27); }),
         QStringLiteral("Assertion failure")},
        {LayerErrorText<EPCBAssertion>([] { TV7_Layer::FromPartition(eV7_TopPadMasterPlot).ToV6(); }),
         QStringLiteral("Assertion failure")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Got, c.Expected);
}

TEST(PCBLayer, NamesBothWaysInAnyCase) {
    struct TCase {
        QString Text;
        uint32_t ID;
    };
    // FromString reports text it can't read as ID 0 and does not throw, both for a name without
    // its number and for one with a letter in its place. "mid layer 0" is the top layer, because
    // mid n is signal n + 1; by the same rule mid 31 is signal 32, or 0x01010020.
    const TCase fromText[] = {
        {QStringLiteral("mid layer 0"), 1},
        {QStringLiteral("Mechanical Layer"), 0},
        {QStringLiteral("keep out layer"), 56},
        {QStringLiteral("MID LAYER 30"), 31},
        {QStringLiteral("Mid Layer 31"), 0x01010020u},
        {QStringLiteral("internal plane 17"), 0x01040011u},
        {QStringLiteral("Mechanical Layer x"), 0},
        {QStringLiteral("drc details"), 0x0001001Au},
        {QStringLiteral("all layers"), LayerClass_All.ID},
        {QStringLiteral("Mid Layers"), LayerClass_Mid.ID},
        {QStringLiteral("Bottom Layer"), 32},
    };
    for (const TCase& c : fromText)
        EXPECT_EQ(TV7_Layer::FromString(c.Text).ID, c.ID) << c.Text.toStdString();

    // Names are not one to one: ID 1 prints as "Top Layer", although "mid layer 0" reads as the
    // same ID. Text that is read and printed again may therefore change.
    const std::pair<TV7_Layer, QString> toText[] = {
        {TV7_Layer::MidLayer(1), QStringLiteral("Mid Layer 1")},
        {TV7_Layer::MechanicalLayer(17), QStringLiteral("Mechanical Layer 17")},
        {LayerClass_All, QStringLiteral("All Layers")},
        {TV7_Layer(1), QStringLiteral("Top Layer")},
        {TV7_Layer(32), QStringLiteral("Bottom Layer")},
        {TV7_Layer(37), QStringLiteral("Top Solder Mask")},
        {TV7_Layer::InternalPlaneLayer(3), QStringLiteral("Internal Plane 3")},
    };
    for (const auto& [layer, text] : toText)
        EXPECT_EQ(layer.ToString(), text);
    // These two free functions work with the older layer values. A layer without such a value,
    // like mechanical 17, makes String2Layer throw, where FromString would return an extended ID.
    EXPECT_EQ(String2Layer(QStringLiteral("Mid Layer 30")), 31);
    EXPECT_EQ(String2Layer(QStringLiteral("top overlay")), eV6_TopOverlay);
    EXPECT_EQ(Layer2String(eV6_DrillGuide), QStringLiteral("Drill Guide"));

    // Every name of the 102 possible layers reads back as its layer.
    const InterfacePtr<IPCB_LayerListIterator> all = LayerUtils()->LayerIterator_PossibleHalcyon09Layers();
    // Next() also makes the step to the first layer, so Layer() is read after it has returned
    // true.
    while (all->Next()) {
        const TV7_Layer layer(all->Layer());
        EXPECT_EQ(TV7_Layer::FromString(layer.ToString()).ID, layer.ID) << layer.ToString().toStdString();
    }
}

// Save integers are a separate numbering from IDs. The bottom layer is ID 32 but is saved as
// 0x0100FFFF, whose low half is 65535, the number SignalLayer takes for that layer.
TEST(PCBLayer, SaveIntegersBothWays) {
    EXPECT_EQ(TV7_Layer(32).ToInteger_ForSave(), 0x0100FFFFu);
    EXPECT_EQ(TV7_Layer::CreateFromInteger_ForSave(0x0100FFFFu).ID, 32u);
    EXPECT_EQ(TV7_Layer(1).ToInteger_ForSave(), 0x01000001u);
    EXPECT_EQ(LayerClass_Mid.ToInteger_ForSave(), 0x01800006u);
    // An unknown class code loads as no layer without an error, whereas a plain 1 makes the same
    // function throw.
    EXPECT_EQ(TV7_Layer::CreateFromInteger_ForSave(0x01800009u).ID, 0u);
    std::vector<TV7_Layer> layers = {LayerClass_All,
                                     LayerClass_Electrical,
                                     LayerClass_Signal,
                                     LayerClass_Mid,
                                     LayerClass_InternalPlane,
                                     LayerClass_Mechanical,
                                     TV7_Layer::SignalLayer(40000),
                                     TV7_Layer::InternalPlaneLayer(900),
                                     TV7_Layer::MechanicalLayer(65535)};
    // Starts at 0 so that "no layer" has to survive saving as well; the upper bound is included.
    for (int l = 0; l <= eV6_ViaHoleLayer; ++l)
        layers.push_back(TV7_Layer(static_cast<uint32_t>(l)));
    // Counting with an int relies on the partitions between these two having consecutive values,
    // each accepted by FromPartition.
    for (int p = eV7_TopPadMasterPlot; p <= eV7_DRCDetailLayer; ++p)
        layers.push_back(TV7_Layer::FromPartition(p));
    // The round trip is checked from ID to save integer and back. The other direction can't hold
    // for every integer, since 0x01800009 loads as 0.
    for (TV7_Layer layer : layers)
        EXPECT_EQ(TV7_Layer::CreateFromInteger_ForSave(layer.ToInteger_ForSave()).ID, layer.ID) << layer.ID;
}

TEST(PCBLayer, OlderStackAndPlotConversions) {
    // Each older ordinal must pass through the newer type unchanged: converted, marked as
    // representable, and returned as the same number by Implicit().
    for (int l = 0; l <= eV6_ViaHoleLayer; ++l) {
        const TV7_Layer layer = TV7_Layer::LayerOrdinalToLayerId(static_cast<TV6_Layer>(l));
        EXPECT_TRUE(layer.IsV6Representable()) << l;
        EXPECT_EQ(layer.Implicit(), l);
    }
    // ToV6 can lose information without an error: mid 40 becomes mid 30 and mechanical 20 becomes
    // mechanical 16. Callers that need an exact result have to ask IsV6Representable first.
    EXPECT_EQ(TV7_Layer::MidLayer(40).ToV6(), eV6_MidLayer30);
    EXPECT_EQ(TV7_Layer::MechanicalLayer(20).ToV6(), eV6_Mechanical16);
    EXPECT_FALSE(TV7_Layer::MechanicalLayer(20).IsV6Representable());
    EXPECT_FALSE(TV7_Layer::FromPartition(eV7_DRCDetailLayer).IsV6Representable());
    // From 55 to 72 the plot number is the layer plus 17 in these samples: 55 gives 72 and 72
    // gives 89. Layer 73 jumps to 107 and 74 has no plot type. 128 + 56 gives the same 73 as 56,
    // so the added 128 does not affect the result.
    const std::pair<int, int> toPlot[] = {{1, 1},   {54, 54},  {55, 72}, {56, 73},      {57, 74},
                                          {72, 89}, {73, 107}, {74, 0},  {128 + 56, 73}};
    for (const auto& [layer, plot] : toPlot)
        EXPECT_EQ(LayerTypeToPlot(layer), plot) << layer;
    // Not a strict inverse of the table above: plot 60 gives layer 55, though 55 plots as 72, and
    // plot 100 gives layer 73, though 73 plots as 107. From 73 to 89 the samples subtract 17
    // again.
    const std::pair<int, int> fromPlot[] = {{0, 0},   {54, 54}, {60, 55},  {73, 56},
                                            {74, 57}, {89, 72}, {100, 73}, {108, 0}};
    for (const auto& [plot, layer] : fromPlot)
        EXPECT_EQ(PlotTypeToLayer(plot), layer) << plot;
}

TEST(PCBLayer, ParentClassWalksToNoLayer) {
    std::vector<uint32_t> chain;
    // The loop has to stop at no layer: the parent of ID 0 is LayerClass_All, so going one step
    // further would circle for ever. The parent is stored before moving on, which is why the chain
    // ends in 0.
    for (TV7_Layer at = TV7_Layer::MidLayer(5); !at.IsNoLayer(); at = at.ParentClass())
        chain.push_back(at.ParentClass().ID);
    EXPECT_EQ(chain, (std::vector<uint32_t>{LayerClass_Mid.ID, LayerClass_Signal.ID, LayerClass_Electrical.ID,
                                            LayerClass_All.ID, 0}));
    // The top layer belongs directly to the signal class, while signal 100 goes through the mid
    // class first. An ID that fits no partition has no parent and raises no error, unlike
    // Partition() on such an ID.
    const std::pair<TV7_Layer, TV7_Layer> parents[] = {
        {TV7_Layer(1), LayerClass_Signal},
        {TV7_Layer::SignalLayer(100), LayerClass_Mid},
        {TV7_Layer(40), LayerClass_InternalPlane},
        {TV7_Layer::MechanicalLayer(99), LayerClass_Mechanical},
        {TV7_Layer(33), LayerClass_All},
        {TV7_Layer::FromPartition(eV7_DRCDetailLayer), LayerClass_All},
        {TV7_Layer(0), LayerClass_All},
        {TV7_Layer(0x02000001u), eNoLayer}};
    for (const auto& [layer, parent] : parents)
        EXPECT_EQ(layer.ParentClass().ID, parent.ID) << layer.ID;
}

TEST(PCBLayerUtils, FirstLayerInRangeAndPossibleLayers) {
    const InterfacePtr<IPCB_LayerUtils> utils = LayerUtils();
    // FirstLayerInRange looks for the first layer of a partition that the set does not hold yet.
    // With mechanical 1 and 2 taken the answer is 3.
    const InterfacePtr<IPCB_LayerSet> mech12 =
        LayerSetOfLayers({TV7_Layer::MechanicalLayer(1), TV7_Layer::MechanicalLayer(2)});
    EXPECT_EQ(utils->FirstLayerInRange(eMechanicalLayers, mech12), TV7_Layer::MechanicalLayer(3).ID);
    const InterfacePtr<IPCB_LayerSet> mechAll = PCBFactory()->CreateLayerSet();
    // Taking all of 1 to 32 exhausts the search, which then answers 0, even though MechanicalLayer
    // itself accepts numbers up to 65535.
    for (int k = 1; k <= 32; ++k)
        mechAll->Include(TV7_Layer::MechanicalLayer(static_cast<uint64_t>(k)).ID);
    EXPECT_EQ(utils->FirstLayerInRange(eMechanicalLayers, mechAll), 0u);
    // 0 is also the answer for a partition such as the top overlay and for a null set, so it does
    // not by itself mean that the range is full.
    EXPECT_EQ(utils->FirstLayerInRange(eV7_TopOverlay, mech12), 0u);
    EXPECT_EQ(utils->FirstLayerInRange(eMidLayers, nullptr), 0u);
    EXPECT_EQ(utils->FirstLayerInRange(eMidLayers, mech12), TV7_Layer::MidLayer(1).ID);

    const InterfacePtr<IPCB_LayerListIterator> all = utils->LayerIterator_PossibleHalcyon09Layers();
    std::vector<uint32_t> layers;
    while (all->Next())
        layers.push_back(all->Layer());
    // Has to be an ASSERT, as the next checks index the vector and read its last element.
    ASSERT_EQ(layers.size(), 102u);
    EXPECT_EQ(layers[32], 32u);
    EXPECT_NE(std::find(layers.begin(), layers.end(), TV7_Layer::MechanicalLayer(17).ID), layers.end());
    EXPECT_EQ(layers.back(), TV7_Layer::FromPartition(eV7_DRCDetailLayer).ID);

    // The status-form operations report failures as a status, the result cleared.
    QString name = QStringLiteral("stale");
    // The name starts as "stale", so a call that returned the failure but left the result
    // untouched would be caught by the isEmpty check.
    EXPECT_TRUE(Failed(utils->Raw_ToString(0x03000001u, &name)));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(utils->ToString(TV7_Layer::MidLayer(3).ID), QStringLiteral("Mid Layer 3"));
}

// Raw pointers are compared, so each pair must be one shared object; LayerSet and ILayer are
// second ways to reach the same two utilities.
TEST(PCBLayerUtils, ServiceObjectsAreSingletons) {
    EXPECT_EQ(PCBFactory().Get(), PCBFactory().Get());
    EXPECT_EQ(LayerSet().Get(), LayerSetUtils().Get());
    EXPECT_EQ(ILayer().Get(), LayerUtils().Get());
    const InterfacePtr<IPCB_LayerSetUtils> sets = LayerSetUtils();
    EXPECT_TRUE(sets->Equal(sets->AllLayers(), sets->AllLayers()));
    EXPECT_TRUE(sets->AreDisjoint(sets->SignalLayers(), sets->MechanicalLayers()));
    const InterfacePtr<IPCB_LayerSet> fixed = sets->NonEditableLayers();
    EXPECT_TRUE(fixed->IsFinite());
    int count = 0;
    // Walking the set ends only because it is finite, which is checked just before.
    for (const InterfacePtr<IPCB_LayerIterator> it = fixed->LayerIterator(); it->Next();)
        ++count;
    EXPECT_EQ(count, 8);
    InterfacePtr<IPCB_LayerSet> failed;
    // Put() lets the call write into the pointer; on a failure status it must still be null.
    EXPECT_TRUE(Failed(PCBFactory()->Raw_LayerSetOf(0x03000001u, failed.Put())));
    EXPECT_FALSE(failed);
}
