/*
 * Implements the layer services: naming layers, finding a free numbered layer, building and
 * combining layer sets, and the factory behind the PCB interfaces. The set builders start from a
 * fresh set made by NewSet or hand the work to TPCB_LayerSetBase, so the rules of membership live
 * there. TPCBFactory goes through LayerSetUtils() for its sets. The accessor functions at the end
 * keep their objects in function-local statics, and LayerSet and ILayer are second names for
 * LayerSetUtils and LayerUtils.
 */
#include "rtl/pcb/RT_PCBLayerUtils.h"

#include <vector>

#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBLayerSet.h"

namespace {

InterfacePtr<IPCB_LayerSet> NewSet() {
    return TPCB_LayerSetBase::Create();
}

} // namespace

// ---- TLayerUtils ----

QString TLayerUtils::ToString(uint32_t L) {
    return TV7_Layer(L).ToString();
}

uint32_t TLayerUtils::FirstLayerInRange(TLayerPartition LayerType,
                                        const InterfacePtr<IPCB_LayerSet>& UnAvaiableLayers) {
    if (!UnAvaiableLayers) return 0;
    // These three partitions hold numbered layers. For another kind there is no number to search,
    // so the answer is 0, the same value that stands for a fully used range.
    if (LayerType != eMidLayers && LayerType != eInternalPlaneLayers && LayerType != eMechanicalLayers)
        return 0;
    // Numbers start at 1 and the lowest gap wins: if the set holds numbers 1, 2 and 4 of the kind,
    // the result is the ID of number 3.
    for (int k = 1; k <= TV7_Layer::PossibleLayerCount(LayerType); ++k) {
        const TV7_Layer candidate = TV7_Layer::FromPartitionAndNumber(LayerType, static_cast<uint64_t>(k));
        if (!UnAvaiableLayers->Contains(candidate.ID)) return candidate.ID;
    }
    return 0;
}

InterfacePtr<IPCB_LayerListIterator> TLayerUtils::LayerIterator_PossibleHalcyon09Layers() {
    TLayerList layers;
    // Partition order fixes the order of the list. A numbered partition adds its layers from 1 up
    // to PossibleLayerCount, and another partition adds one layer.
    for (int p = 0; p < cLayerPartitionCount; ++p) {
        if (p == eMidLayers || p == eInternalPlaneLayers || p == eMechanicalLayers) {
            for (int k = 1; k <= TV7_Layer::PossibleLayerCount(p); ++k)
                layers.Add(TV7_Layer::FromPartitionAndNumber(p, static_cast<uint64_t>(k)));
        } else {
            layers.Add(TV7_Layer::FromPartition(p));
        }
    }
    InterfacePtr<IPCB_LayerListIterator> iterator(new TLayerListIterator(layers));
    iterator->SetForward(true);
    return iterator;
}

// ---- TLayerSetUtils ----

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::Factory(uint32_t L) {
    return NewSet()->Include(L);
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::FactoryFromPartitions(TLayerPartitionSet Partitions) {
    return NewSet()->IncludePartitions(Partitions);
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::FactoryA(void* Layers, int32_t Count) {
    // The pointer is untyped, so the caller must pass Count elements of the right type;
    // LayerSetOfLayers passes uint32_t layer IDs.
    return NewSet()->IncludeA(Layers, Count);
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::FactoryFromV6Set(TV6_LayerSet ASet) {
    return NewSet()->IncludeV6Set(ASet);
}

InterfacePtr<IPCB_LayerSet>
TLayerSetUtils::FactoryFromIterator(const InterfacePtr<IPCB_LayerIterator>& Iterator) {
    return NewSet()->IncludeIterator(Iterator);
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::Complement(const InterfacePtr<IPCB_LayerSet>& SetA) {
    return TPCB_LayerSetBase::Complement(SetA.Get());
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::Union(const InterfacePtr<IPCB_LayerSet>& SetA,
                                                  const InterfacePtr<IPCB_LayerSet>& SetB) {
    // Get() lends the raw pointers for the call, and the caller's references keep both sets alive
    // meanwhile.
    return TPCB_LayerSetBase::Union(SetA.Get(), SetB.Get());
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::Intersection(const InterfacePtr<IPCB_LayerSet>& SetA,
                                                         const InterfacePtr<IPCB_LayerSet>& SetB) {
    return TPCB_LayerSetBase::Intersection(SetA.Get(), SetB.Get());
}

bool TLayerSetUtils::AreDisjoint(const InterfacePtr<IPCB_LayerSet>& SetA,
                                 const InterfacePtr<IPCB_LayerSet>& SetB) {
    return Intersection(SetA, SetB)->IsEmpty();
}

bool TLayerSetUtils::Equal(const InterfacePtr<IPCB_LayerSet>& SetA, const InterfacePtr<IPCB_LayerSet>& SetB) {
    // The sets are equal when nothing in SetB lies outside SetA and nothing in SetA lies outside
    // SetB. With A = {1, 2} and B = {1, 2, 3}, the complement of A shares 3 with B, so the first
    // test already gives false.
    return AreDisjoint(Complement(SetA), SetB) && AreDisjoint(SetA, Complement(SetB));
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::EmptySet() {
    return NewSet();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::NonEditableLayers() {
    InterfacePtr<IPCB_LayerSet> result = NewSet();
    // Both ends are included. The result of Include is dropped, so this relies on Include changing
    // the set in place.
    for (int l = eV6_ConnectLayer; l <= eV6_ViaHoleLayer; ++l)
        result->Include(static_cast<uint32_t>(l));
    return result;
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::InternalPlaneLayers() {
    return NewSet()->IncludeInternalPlaneLayers();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::AllLayers() {
    return NewSet()->IncludeAllLayers();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::SignalLayers() {
    return NewSet()->IncludeSignalLayers();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::StandardLayers() {
    return NewSet()->IncludeStandardLayers();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::MechanicalLayers() {
    return NewSet()->IncludeMechanicalLayers();
}

InterfacePtr<IPCB_LayerSet> TLayerSetUtils::SerializeFromString(const QString& Str) {
    return TPCB_LayerSetBase::SerializeFromString(Str);
}

QString TLayerSetUtils::SerializeToString(const InterfacePtr<IPCB_LayerSet>& ALayerSet) {
    // An absent set gives a null string, so no call goes through an empty pointer.
    return ALayerSet ? ALayerSet->SerializeToString() : QString();
}

// ---- TPCBFactory ----

InterfacePtr<IPCB_LayerSet> TPCBFactory::CreateLayerSet() {
    return LayerSetUtils()->EmptySet();
}

InterfacePtr<IPCB_LayerSet> TPCBFactory::LayerSetOf(uint32_t L) {
    return CreateLayerSet()->Include(L);
}

InterfacePtr<IPCB_LayerSet> TPCBFactory::AllLayers() {
    return LayerSetUtils()->AllLayers();
}

InterfacePtr<IPCB_LayerSet> TPCBFactory::SignalLayers() {
    return LayerSetUtils()->SignalLayers();
}

InterfacePtr<IPCB_LayerSet> TPCBFactory::LayerSetOfPartitions(TLayerPartitionSet Partitions) {
    return LayerSetUtils()->FactoryFromPartitions(Partitions);
}

InterfacePtr<IPCB_LayerSet> TPCBFactory::LayerSetOfV6Set(TV6_LayerSet ASet) {
    return LayerSetUtils()->FactoryFromV6Set(ASet);
}

// ---- the unit's singletons ----

InterfacePtr<IPCB_Factory> PCBFactory() {
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static const InterfacePtr<IPCB_Factory> factory(new TPCBFactory);
    return factory;
}

InterfacePtr<IPCB_LayerSetUtils> LayerSetUtils() {
    static const InterfacePtr<IPCB_LayerSetUtils> utils(new TLayerSetUtils);
    return utils;
}

InterfacePtr<IPCB_LayerSetUtils> LayerSet() {
    return LayerSetUtils();
}

InterfacePtr<IPCB_LayerUtils> LayerUtils() {
    static const InterfacePtr<IPCB_LayerUtils> utils(new TLayerUtils);
    return utils;
}

InterfacePtr<IPCB_LayerUtils> ILayer() {
    return LayerUtils();
}

InterfacePtr<IPCB_LayerSet> LayerSetOfLayers(std::initializer_list<TV7_Layer> Layers) {
    // IncludeA needs plain IDs in one contiguous block, so they are copied out of the layer
    // objects. For an empty list the count is 0 and data() may be null.
    std::vector<uint32_t> ids;
    for (TV7_Layer L : Layers)
        ids.push_back(L.ID);
    return NewSet()->IncludeA(ids.data(), static_cast<int32_t>(ids.size()));
}
