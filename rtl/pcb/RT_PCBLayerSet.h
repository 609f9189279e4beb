// A set of PCB layers. TV7_Layer allows 65,535 layers of each numbered kind, so a set is
// not a bit array: it keeps four partitions (signal, mechanical, internal plane, standard),
// each finite (the layers listed) or co-finite (every layer of its kind but the exceptions
// listed). A full partition is a flag, so "all mechanical layers" costs nothing per layer.
//
// Saved text: a list delimited by "_" of name~value items, per partition N in the order
// Signal, Mechanical, Internal, Standard: N.All (-1 or 0), then N.Include or N.Exclude with
// a layer-hash text: "," delimited name=value items, "SerializeLayerHash.Version=2",
// "ClassName=TLayerHash", then <save integer of the layer>=<value> per entry.
#pragma once

#include <memory>

#include "platform/Exception.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBLayerHash.h"

RACKMERE_DECLARE_EXCEPTION(EPCB_LayerSetException, Exception)

// Invariant: Excluded is empty or absent unless All; Included is empty or absent if All.
struct TSetPartition {
    bool All = false;
    std::unique_ptr<TLayerHash> Included;
    std::unique_ptr<TLayerHash> Excluded;

    bool IsFull() const { return All && (!Excluded || Excluded->Count() == 0); }
    bool IsEmpty() const { return !All && (!Included || Included->Count() == 0); }
    void MakeFull();
    void MakeEmpty();
    // Sets L in the hash, creating it first.
    static void Put(std::unique_ptr<TLayerHash>& Hash, TV7_Layer L);
    static bool Holds(const std::unique_ptr<TLayerHash>& Hash, TV7_Layer L);
    // Room for Count more layers in the hash (created when absent), so that filling a new
    // set does not rehash its way up.
    static void Reserve(std::unique_ptr<TLayerHash>& Hash, int32_t Count);
    TSetPartition Replicate() const;
};

class TPCB_LayerSetBase : public TInterfacedObject<IPCB_LayerSet, ILayerSetObject> {
public:
    enum TPartitionIndex { piSignal, piMechanical, piInternalPlane, piStandard, piCount };

    TPCB_LayerSetBase() = default;
    // Not through IncludeV6Set: the set must not hand out a reference to itself before its
    // owner holds one.
    explicit TPCB_LayerSetBase(TV6_LayerSet ASet);

    static InterfacePtr<IPCB_LayerSet> Create() { return InterfacePtr<IPCB_LayerSet>(new TPCB_LayerSetBase); }
    // The object behind a set of this runtime, or nullptr.
    static TPCB_LayerSetBase* ObjectOf(IPCB_LayerSet* ASet);

    // The partition that holds a layer that is not a class (assertion for other families).
    TSetPartition& PartitionOf(TV7_Layer L);
    TSetPartition& Partition(int Index) { return FPartitions[Index]; }
    const TSetPartition& Partition(int Index) const { return FPartitions[Index]; }

    // Class-level operations: new sets; an absent operand stands for all layers in Union
    // and Intersection, and a set of another runtime gives an assertion failure.
    static InterfacePtr<IPCB_LayerSet> Complement(IPCB_LayerSet* SetA);
    static InterfacePtr<IPCB_LayerSet> Union(IPCB_LayerSet* SetA, IPCB_LayerSet* SetB);
    static InterfacePtr<IPCB_LayerSet> Intersection(IPCB_LayerSet* SetA, IPCB_LayerSet* SetB);
    // ELayerException on bad input, never a half-read set.
    static InterfacePtr<IPCB_LayerSet> SerializeFromString(const QString& Str);

    // IPCB_LayerSet
    bool Contains(uint32_t L) override;
    InterfacePtr<IPCB_LayerSet> IncludeIterator(const InterfacePtr<IPCB_LayerIterator>& Iterator) override;
    InterfacePtr<IPCB_LayerSet> Include(uint32_t L) override;
    InterfacePtr<IPCB_LayerSet> IncludePartitions(TLayerPartitionSet Partitions) override;
    InterfacePtr<IPCB_LayerSet> IncludeA(void* Layers, int32_t Count) override;
    InterfacePtr<IPCB_LayerSet> IncludeSet(const InterfacePtr<IPCB_LayerSet>& ASet) override;
    InterfacePtr<IPCB_LayerSet> Exclude(uint32_t L) override;
    InterfacePtr<IPCB_LayerSet> ExcludeA(void* Layers, int32_t Count) override;
    InterfacePtr<IPCB_LayerSet> ExcludePartitions(TLayerPartitionSet Partitions) override;
    InterfacePtr<IPCB_LayerSet> ExcludeAllLayers() override;
    bool IsFinite() override;
    InterfacePtr<IPCB_LayerIterator> LayerIterator() override;
    uint32_t GetFirstLayer() override;
    InterfacePtr<IPCB_LayerSet> ExcludeSignalLayers() override;
    InterfacePtr<IPCB_LayerSet> ExcludeMechanicalLayers() override;
    InterfacePtr<IPCB_LayerSet> ExcludeInternalPlaneLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeSignalLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeMiscLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeMechanicalLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeInternalPlaneLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeStandardLayers() override;
    InterfacePtr<IPCB_LayerSet> IncludeAllLayers() override;
    bool ContainsInternalPlaneLayers() override;
    InterfacePtr<IPCB_LayerSet> Complement() override;
    InterfacePtr<IPCB_LayerSet> Intersection(const InterfacePtr<IPCB_LayerSet>& ASet) override;
    InterfacePtr<IPCB_LayerSet> Union(const InterfacePtr<IPCB_LayerSet>& ASet) override;
    bool IsAllLayers() override;
    bool IsEmpty() override;
    InterfacePtr<IPCB_LayerSet> Replicate() override;
    QString ToString() override;
    bool EqualTo(const InterfacePtr<IPCB_LayerSet>& ASet) override;
    bool EqualToPartitions(TLayerPartitionSet Partitions) override;
    QString SerializeToString() override;
    InterfacePtr<IPCB_LayerSet> IncludeV6Set(TV6_LayerSet ASet) override;
    InterfacePtr<IPCB_LayerSet> IncludeV6Layer(TV6_Layer L) override;

    // ILayerSetObject
    void* GetObject() override { return this; }

private:
    InterfacePtr<IPCB_LayerSet> Self() { return InterfacePtr<IPCB_LayerSet>(this); }
    // The partition made full or empty; both of its lists go.
    InterfacePtr<IPCB_LayerSet> SetPartitionWhole(int Index, bool Full);
    void IncludeLayer(TV7_Layer L);
    void IncludeV6Layers(TV6_LayerSet ASet);
    void ExcludeLayer(TV7_Layer L);
    // Include or exclude of the mid layers, keeping the top and bottom layers as they were.
    void SetMidLayers(bool Included);

    TSetPartition FPartitions[piCount];
};

// The texts of a partition: its display label and its name in saved texts.
QString LayerSetPartitionLabel(int Index);
QString LayerSetPartitionKey(int Index);
