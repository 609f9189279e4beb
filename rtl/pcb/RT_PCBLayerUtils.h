// The layer model's service objects, one of each per module, made on first use and kept
// until the module unloads: layer questions (IPCB_LayerUtils), building and combining
// sets (IPCB_LayerSetUtils) and the PCB interfaces' set factory (IPCB_Factory).
#pragma once

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"

class TLayerUtils : public TInterfacedObject<IPCB_LayerUtilsImpl> {
public:
    QString ToString(uint32_t L) override;
    bool IsMidLayer(uint32_t L) override { return TV7_Layer(L).IsMidLayer(); }
    bool IsMechanicalLayer(uint32_t L) override { return TV7_Layer(L).IsMechanicalLayer(); }
    bool IsInternalPlaneLayer(uint32_t L) override { return TV7_Layer(L).IsInternalPlaneLayer(); }
    // The first numbered layer of the kind that the set does not hold; an absent set
    // holds every layer.
    uint32_t FirstLayerInRange(TLayerPartition LayerType,
                               const InterfacePtr<IPCB_LayerSet>& UnAvaiableLayers) override;
    // The 102 layers of the classic stack, partition by partition, forward.
    InterfacePtr<IPCB_LayerListIterator> LayerIterator_PossibleHalcyon09Layers() override;
};

class TLayerSetUtils : public TInterfacedObject<IPCB_LayerSetUtils> {
public:
    InterfacePtr<IPCB_LayerSet> Factory(uint32_t L) override;
    InterfacePtr<IPCB_LayerSet> FactoryFromPartitions(TLayerPartitionSet Partitions) override;
    InterfacePtr<IPCB_LayerSet> FactoryA(void* Layers, int32_t Count) override;
    InterfacePtr<IPCB_LayerSet> FactoryFromV6Set(TV6_LayerSet ASet) override;
    InterfacePtr<IPCB_LayerSet>
    FactoryFromIterator(const InterfacePtr<IPCB_LayerIterator>& Iterator) override;
    InterfacePtr<IPCB_LayerSet> Complement(const InterfacePtr<IPCB_LayerSet>& SetA) override;
    InterfacePtr<IPCB_LayerSet> Union(const InterfacePtr<IPCB_LayerSet>& SetA,
                                      const InterfacePtr<IPCB_LayerSet>& SetB) override;
    InterfacePtr<IPCB_LayerSet> Intersection(const InterfacePtr<IPCB_LayerSet>& SetA,
                                             const InterfacePtr<IPCB_LayerSet>& SetB) override;
    bool AreDisjoint(const InterfacePtr<IPCB_LayerSet>& SetA,
                     const InterfacePtr<IPCB_LayerSet>& SetB) override;
    bool Equal(const InterfacePtr<IPCB_LayerSet>& SetA, const InterfacePtr<IPCB_LayerSet>& SetB) override;
    InterfacePtr<IPCB_LayerSet> EmptySet() override;
    // The connect, background, DRC error, highlight, two grid and two hole layers.
    InterfacePtr<IPCB_LayerSet> NonEditableLayers() override;
    InterfacePtr<IPCB_LayerSet> CreateLayerSet() override { return EmptySet(); }
    InterfacePtr<IPCB_LayerSet> InternalPlaneLayers() override;
    InterfacePtr<IPCB_LayerSet> AllLayers() override;
    InterfacePtr<IPCB_LayerSet> SignalLayers() override;
    InterfacePtr<IPCB_LayerSet> StandardLayers() override;
    InterfacePtr<IPCB_LayerSet> MechanicalLayers() override;
    InterfacePtr<IPCB_LayerSet> SerializeFromString(const QString& Str) override;
    QString SerializeToString(const InterfacePtr<IPCB_LayerSet>& ALayerSet) override;
};

class TPCBFactory : public TInterfacedObject<IPCB_FactoryImpl> {
public:
    InterfacePtr<IPCB_LayerSet> CreateLayerSet() override;
    InterfacePtr<IPCB_LayerSet> LayerSetOf(uint32_t L) override;
    InterfacePtr<IPCB_LayerSet> AllLayers() override;
    InterfacePtr<IPCB_LayerSet> SignalLayers() override;
    InterfacePtr<IPCB_LayerSet> LayerSetOfPartitions(TLayerPartitionSet Partitions) override;
    InterfacePtr<IPCB_LayerSet> LayerSetOfV6Set(TV6_LayerSet ASet) override;
};

InterfacePtr<IPCB_Factory> PCBFactory();
InterfacePtr<IPCB_LayerSetUtils> LayerSetUtils();
InterfacePtr<IPCB_LayerSetUtils> LayerSet();
InterfacePtr<IPCB_LayerUtils> LayerUtils();
InterfacePtr<IPCB_LayerUtils> ILayer();

// A set of the given layers, for C++ callers of the array forms.
InterfacePtr<IPCB_LayerSet> LayerSetOfLayers(std::initializer_list<TV7_Layer> Layers);
