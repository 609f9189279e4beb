// Layer hashes with inheritance and defaults, the iterators and their filters, and the
// routines over hashes.
#include <gtest/gtest.h>

#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

// Collects from the iterator's present position to its end and leaves it there. An iterator used a
// second time therefore needs SetBeforeFirst, or the result would be empty.
std::vector<uint32_t> LayersOfIterator(IPCB_LayerIterator& It) {
    std::vector<uint32_t> layers;
    while (It.Next())
        layers.push_back(It.Layer());
    return layers;
}

} // namespace

// Looks values up at three levels: the layer's own entry, then the entry of a class containing it
// when the hash inherits, then the default. Without inheritance, storing the default is the same
// as removing the entry.
TEST(PCBLayerHash, DefaultsAndInheritance) {
    TLayerHash plain(false, 0, 8);
    plain.SetValue(TV7_Layer(1), 5);
    EXPECT_TRUE(plain.Exists(TV7_Layer(1)));
    plain.SetValue(TV7_Layer(1), 0);
    EXPECT_FALSE(plain.Exists(TV7_Layer(1))) << "the default value removes the entry";
    EXPECT_EQ(plain.GetValue(TV7_Layer(1)), 0);

    TLayerHash inherit(true, 0, 8);
    // With the default switched off, a layer found neither directly nor through a class raises an
    // error that names the layer. That is why layer 1 throws here, until the class of all layers
    // gets the value 3 below.
    inherit.SetUseDefault(false);
    inherit.SetValue(LayerClass_Mechanical, 7);
    EXPECT_EQ(inherit.GetValue(TV7_Layer::MechanicalLayer(40)), 7);
    EXPECT_EQ(inherit.GetValue(TV7_Layer::MechanicalLayer(2)), 7);
    try {
        inherit.GetValue(TV7_Layer(1));
        ADD_FAILURE() << "no value for the top layer";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not find value for Layer=Top Layer"));
    }
    // An inheriting hash keeps a default value: it hides the class's.
    inherit.SetValue(TV7_Layer::MechanicalLayer(2), 0);
    EXPECT_EQ(inherit.GetValue(TV7_Layer::MechanicalLayer(2)), 0);
    inherit.SetValue(LayerClass_All, 3);
    EXPECT_EQ(inherit.GetValue(TV7_Layer(1)), 3);

    TLayerHash withDefault(true, -1, 8);
    EXPECT_EQ(withDefault.GetValue(TV7_Layer(33)), -1);

    TLayerHash copy(false, 0, 8);
    // Layer 1 lost its entry above when the default was stored, so it is set again before the
    // copy. The layer set passed to CopyTo limits what is copied: signal layer 1 goes over,
    // mechanical layer 57 does not.
    plain.SetValue(TV7_Layer(1), 1);
    plain.SetValue(TV7_Layer(57), 2);
    plain.CopyTo(copy, PCBFactory()->SignalLayers().Get());
    EXPECT_TRUE(copy.Exists(TV7_Layer(1)));
    EXPECT_FALSE(copy.Exists(TV7_Layer(57)));
}

TEST(PCBLayerHash, IteratorsAndFilters) {
    TLayerList list;
    for (uint32_t l : {1u, 2u, 3u})
        list.Add(l);
    // A list iterator starts at the last index and runs backwards unless told otherwise.
    // SetForward(true) on a new iterator also moves the start to index 0.
    const InterfacePtr<IPCB_LayerListIterator> backward(new TLayerListIterator(list));
    EXPECT_EQ(backward->GetIndex(), 2);
    EXPECT_EQ(LayersOfIterator(*backward), (std::vector<uint32_t>{3, 2, 1}));
    const InterfacePtr<IPCB_LayerListIterator> forward(new TLayerListIterator(list));
    forward->SetForward(true);
    EXPECT_EQ(forward->GetIndex(), 0);
    EXPECT_EQ(LayersOfIterator(*forward), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(forward->First());
    EXPECT_EQ(forward->Layer(), 1u);

    TLayerHash hash(false, 0, 8);
    hash.SetValue(TV7_Layer(1), 1);
    hash.SetValue(TV7_Layer::MechanicalLayer(2), 1);
    const InterfacePtr<ILayerValueIterator> values = hash.ValueIterator();
    values->AddFilter_MechanicalLayers();
    EXPECT_EQ(LayersOfIterator(*values), (std::vector<uint32_t>{TV7_Layer::MechanicalLayer(2).ID}));
    // A second kind filter widens the choice instead of narrowing it, so mechanical and signal
    // layers now both pass. The earlier walk ended at the end, hence the SetBeforeFirst. The
    // result is sorted because the order of a hash is not part of what is checked.
    values->AddFilter_SignalLayers();
    values->SetBeforeFirst();
    std::vector<uint32_t> both = LayersOfIterator(*values);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<uint32_t>{1, TV7_Layer::MechanicalLayer(2).ID}));
    values->AddFilter_Partitions({eV7_NoLayer});
    values->SetBeforeFirst();
    EXPECT_TRUE(LayersOfIterator(*values).empty());
    // A null layer set lifts the filtering that had just left nothing to iterate, so First finds a
    // layer again. SetValue then writes through to the hash itself.
    values->AddFilter_LayerSet(nullptr);
    ASSERT_TRUE(values->First());
    values->SetValue(9);
    EXPECT_EQ(hash.GetValue(TV7_Layer(values->Layer())), 9);
    // Runs past the last entry on purpose: with no current layer, SetValue must throw rather than
    // change some entry.
    while (values->Next()) {}
    EXPECT_THROW(values->SetValue(1), EEOFException);

    const InterfacePtr<IPCB_LayerIterator> misc = PCBFactory()->LayerSetOf(33)->LayerIterator();
    misc->AddFilter_MiscLayers();
    EXPECT_EQ(LayersOfIterator(*misc), (std::vector<uint32_t>{33}));
    const InterfacePtr<IPCB_LayerIterator> electrical =
        LayerSetOfLayers({TV7_Layer(1), TV7_Layer(40), TV7_Layer(57)})->LayerIterator();
    electrical->AddFilter_ElectricalLayers();
    // Layer 40 is an internal plane and counts as electrical along with the top layer; mechanical
    // layer 57 is filtered out.
    EXPECT_EQ(LayersOfIterator(*electrical), (std::vector<uint32_t>{1, 40}));
    const InterfacePtr<IPCB_LayerSet> fromIterator = LayerSetUtils()->FactoryFromIterator(
        LayerSetOfLayers({TV7_Layer(1), TV7_Layer(57)})->LayerIterator());
    EXPECT_TRUE(fromIterator->EqualTo(LayerSetOfLayers({TV7_Layer(57), TV7_Layer(1)})));
}

TEST(PCBLayerHash, UniformityAndVisitors) {
    TLayerHash hash(false, 0, 8);
    EXPECT_TRUE(IsUniform(&hash, nullptr));
    hash.SetValue(TV7_Layer(1), 1);
    hash.SetValue(TV7_Layer(32), 2);
    EXPECT_FALSE(IsUniform(&hash, nullptr));
    // Restricting the check to layer 1 hides the differing value on layer 32, so the same hash
    // counts as uniform.
    EXPECT_TRUE(IsUniform(&hash, PCBFactory()->LayerSetOf(1).Get()));
    hash.SetValue(TV7_Layer(57), 7);
    // The start values lie outside the stored values 1, 2 and 7 on the far side, so the first
    // visited entry replaces them.
    int32_t smallest = 1000, largest = -1000;
    hash.ForEach(&MinNonZeroInteger, &smallest);
    hash.ForEach(&MaxNonZeroInteger, &largest);
    EXPECT_EQ(smallest, 1);
    EXPECT_EQ(largest, 7);
    EXPECT_TRUE(LayerPairsEqual(1, 32, 32, 1));
    EXPECT_TRUE(LayerPairsEqual(1, 32, 1, 32));
    EXPECT_FALSE(LayerPairsEqual(1, 32, 1, 2));
}
