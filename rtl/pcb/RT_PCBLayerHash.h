// Containers keyed by layer: hashes from a layer to an integer (a lookup may walk up the
// layer-class chain, so a value stored for all mechanical layers answers for each one that
// has none of its own), a plain list of layers, and the layer iterators of sets, hashes,
// lists and scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/util/RT_HashTable.h"

// Keys are layer IDs, values 32-bit integers. Iteration follows the buckets, as the base.
class TCustomLayerHash : public TCustomPointerBucketList {
public:
    TCustomLayerHash(bool AInherit, int32_t ADefaultValue, int32_t ACapacity);
    ~TCustomLayerHash() override;

    bool Inherit() const { return FInherit; }
    int32_t DefaultInteger() const { return static_cast<int32_t>(static_cast<uint32_t>(Default())); }
    bool Exists(TV7_Layer L) const {
        THashValue unused = 0;
        return Lookup(L.ID, unused);
    }
    // A hash that does not inherit drops an entry set to the default value; an inheriting
    // one keeps it, so that it hides an ancestor's value.
    void SetValue(TV7_Layer L, int32_t V);
    void Remove(TV7_Layer L) { TCustomPointerBucketList::Remove(L.ID); }
    // With Inherit, a missing layer asks its parent class, up to No Layer (never looked
    // up); without a value anywhere and no default: EListError "Could not find value for
    // Layer=<name>".
    int32_t GetValue(TV7_Layer L) {
        THashValue value = 0;
        if (Lookup(L.ID, value)) return static_cast<int32_t>(static_cast<uint32_t>(value));
        return MissingValue(L);
    }
    InterfacePtr<ILayerValueIterator> ValueIterator();
    // Sets every entry whose layer Filter contains (all without a filter) into Target.
    virtual void CopyTo(TCustomLayerHash& Target, IPCB_LayerSet* Filter);
    virtual QString ClassName() const = 0;
    // The layers in iteration order.
    std::vector<uint32_t> Layers() const;

    bool DefaultRemoves() override { return !FInherit; }
    // Layer IDs differ mostly in their low bits: mixed over the whole key, not its upper part.
    int32_t BucketFor(THashKey Key) override { return MixedBucket(Key); }

private:
    // GetValue of a layer without an entry of its own.
    int32_t MissingValue(TV7_Layer L);
    int32_t MixedBucket(THashKey Key) const {
        const uint64_t mixed = (static_cast<uint64_t>(Key) * 0x9E3779B97F4A7C15ull) >> 32;
        return static_cast<int32_t>(mixed & static_cast<uint64_t>(BucketCount() - 1));
    }
    // Reads go straight to the buckets: the base's look-up makes three virtual calls a key.
    bool Lookup(THashKey Key, THashValue& Value) const {
        const TBucket& bucket = Buckets()[static_cast<size_t>(MixedBucket(Key))];
        const TBucketItem* items = bucket.Items.data();
        for (int32_t i = 0; i < bucket.Count; ++i)
            if (items[i].Key == Key) {
                Value = items[i].Value;
                return true;
            }
        return false;
    }

    bool FInherit;
};

class TLayerHash : public TCustomLayerHash {
public:
    using TCustomLayerHash::TCustomLayerHash;
    QString ClassName() const override { return QStringLiteral("TLayerHash"); }
};

// The value is itself a layer ID: a mirror map.
class TLayerToLayer : public TCustomLayerHash {
public:
    using TCustomLayerHash::TCustomLayerHash;
    QString ClassName() const override { return QStringLiteral("TLayerToLayer"); }
};

using TLayerHashArray = std::vector<const TCustomLayerHash*>;

// Layer IDs in the order added.
class TLayerList {
public:
    void Add(TV7_Layer L) { FItems.push_back(L.ID); }
    // EListError outside 0..Count - 1.
    TV7_Layer Get(int32_t Index) const;
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const std::vector<uint32_t>& Items() const { return FItems; }

private:
    std::vector<uint32_t> FItems;
};

// The iterators share a filter (absent at start) and the before-first state.
template <class I> class TLayerIteratorT : public TInterfacedObject<I> {
public:
    bool First() override {
        SetBeforeFirst();
        return this->Next();
    }
    void SetBeforeFirst() override { FBeforeFirst = true; }
    InterfacePtr<IPCB_LayerIterator> AddFilter_SignalLayers() override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_ElectricalLayers() override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_InternalPlaneLayers() override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_MechanicalLayers() override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_MiscLayers() override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_LayerSet(const InterfacePtr<IPCB_LayerSet>& S) override;
    InterfacePtr<IPCB_LayerIterator> AddFilter_Partitions(TLayerPartitionSet P) override;

protected:
    virtual bool Accept(TV7_Layer L);
    // The filter becomes its union with S.
    InterfacePtr<IPCB_LayerIterator> WidenFilter(const InterfacePtr<IPCB_LayerSet>& S);
    InterfacePtr<IPCB_LayerIterator> Self() { return InterfacePtr<IPCB_LayerIterator>(this); }

    InterfacePtr<IPCB_LayerSet> FFilter;
    bool FBeforeFirst = true;
};

// Over the entries of one hash, with their values.
class TLayerValueIterator : public TLayerIteratorT<ILayerValueIterator> {
public:
    explicit TLayerValueIterator(TCustomLayerHash* AHash);
    bool Next() override;
    uint32_t Layer() override;
    int32_t GetValue() override;
    // EEOFException when the iterator stands on no entry.
    void SetValue(int32_t Value) override;

private:
    std::unique_ptr<TBucketListIterator> FIterator;
    bool FOnEntry = false;
};

// Over the hashes of a set, one after the other, in each the hash's order. The layers are
// taken when the iterator is made, so changing the set afterwards cannot upset it.
class TLayerSetIterator : public TLayerIteratorT<IPCB_LayerIterator> {
public:
    explicit TLayerSetIterator(const TLayerHashArray& AHashes);
    bool Next() override;
    uint32_t Layer() override;

private:
    std::vector<uint32_t> FLayers;
    int32_t FIndex = -1;
};

// Over its own copy of a list, backward unless set forward.
class TLayerListIterator : public TLayerIteratorT<IPCB_LayerListIterator> {
public:
    explicit TLayerListIterator(const TLayerList& AList);
    bool Next() override;
    // EListError outside the list.
    uint32_t Layer() override;
    bool GetForward() override { return FForward; }
    void SetForward(bool Value) override { FForward = Value; }
    int32_t GetIndex() override;

private:
    int32_t StartIndex() const { return FForward ? 0 : FList.Count() - 1; }
    TLayerList FList;
    int32_t FIndex = 0;
    bool FForward = false;
};

// Every entry whose layer is in ALayerSet (all without a set) has the same value; true for none.
bool IsUniform(TCustomLayerHash* LayerHash, IPCB_LayerSet* ALayerSet);
// For-each visitors: AInfo points at the int32_t accumulator, replaced by the smaller (or
// larger) of it and a visited non-zero value.
void MinNonZeroInteger(void* AInfo, THashKey AKey, THashValue& AData, bool& AContinue);
void MaxNonZeroInteger(void* AInfo, THashKey AKey, THashValue& AData, bool& AContinue);
bool LayerPairsEqual(TV7_Layer L1A, TV7_Layer L1B, TV7_Layer L2A, TV7_Layer L2B);
// The layer each layer of the board faces when the board is flipped.
void GetMirrorLayers(IPCB_Board* Board, TLayerToLayer* MirrorArray);
