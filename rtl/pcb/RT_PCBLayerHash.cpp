/*
 * Keeps a 32-bit integer per layer in a bucket hash keyed by layer ID, and walks such hashes and
 * layer lists through filtered iterators. A key may be a layer or a class; with inheritance on, a
 * layer without an entry takes the value of its nearest class along ParentClass(). The iterators
 * share the filters of TLayerIteratorT, and their Next() passes over layers the filter rejects and
 * has to succeed before a layer or value is read. The free routines work on whole hashes, and
 * GetMirrorLayers fills one with opposite layers.
 */
#include "rtl/pcb/RT_PCBLayerHash.h"

#include <algorithm>

#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

// Going through uint32_t stops sign extension: where THashValue is wider, -1 is held as 0xFFFFFFFF
// with zero upper bits. Equal integers so have one stored form, which IsUniform needs when it
// compares raw values.
THashValue ToHashValue(int32_t V) {
    return static_cast<THashValue>(static_cast<uint32_t>(V));
}

int32_t FromHashValue(THashValue V) {
    return static_cast<int32_t>(static_cast<uint32_t>(V));
}

} // namespace

TCustomLayerHash::TCustomLayerHash(bool AInherit, int32_t ADefaultValue, int32_t ACapacity)
    : TCustomPointerBucketList(ACapacity)
    , FInherit(AInherit) {
    SetDefault(ToHashValue(ADefaultValue));
}

TCustomLayerHash::~TCustomLayerHash() = default;

void TCustomLayerHash::SetValue(TV7_Layer L, int32_t V) {
    // With 16 buckets, the 17th entry asks for 34. Asking for twice the count keeps resizing rare,
    // and cMaxBucketCount ends the growth.
    TCustomPointerBucketList::SetValue(L.ID, ToHashValue(V));
    // About one entry a bucket: a look-up then mostly finds its key first in its bucket.
    if (Count() > BucketCount() && BucketCount() < cMaxBucketCount) Resize(2 * Count());
}

// Looks only at the ancestors of L, not at L itself. With an entry for LayerClass_Signal alone, ID
// 5 fails on the mid class and then takes the signal value. The default comes after the whole
// chain, so a class entry wins over it; with neither, this raises.
int32_t TCustomLayerHash::MissingValue(TV7_Layer L) {
    THashValue value = 0;
    if (!FInherit) return FromHashValue(TCustomPointerBucketList::GetValue(L.ID));
    for (TV7_Layer at = L.ParentClass(); !at.IsNoLayer(); at = at.ParentClass())
        if (Lookup(at.ID, value)) return FromHashValue(value);
    if (UseDefault()) return DefaultInteger();
    throw EListError(QStringLiteral("Could not find value for Layer=") + L.ToString());
}

InterfacePtr<ILayerValueIterator> TCustomLayerHash::ValueIterator() {
    return InterfacePtr<ILayerValueIterator>(new TLayerValueIterator(this));
}

void TCustomLayerHash::CopyTo(TCustomLayerHash& Target, IPCB_LayerSet* Filter) {
    // The sum is an upper bound, as layers may be in both hashes or be filtered out. Making room
    // first spares repeated resizing in SetValue(). Only entries are copied, not the default or
    // the inherit flag.
    Target.Resize(Target.Count() + Count());
    for (const TBucketItem& item : *this)
        if (!Filter || Filter->Contains(static_cast<uint32_t>(item.Key)))
            Target.SetValue(TV7_Layer(static_cast<uint32_t>(item.Key)), FromHashValue(item.Value));
}

std::vector<uint32_t> TCustomLayerHash::Layers() const {
    std::vector<uint32_t> layers;
    layers.reserve(static_cast<size_t>(Count()));
    for (const TBucketItem& item : *this)
        layers.push_back(static_cast<uint32_t>(item.Key));
    return layers;
}

TV7_Layer TLayerList::Get(int32_t Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return TV7_Layer(FItems[static_cast<size_t>(Index)]);
}

// ---- iterators ----

template <class I> bool TLayerIteratorT<I>::Accept(TV7_Layer L) {
    return !FFilter || FFilter->Contains(L.ID);
}

template <class I>
InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::WidenFilter(const InterfacePtr<IPCB_LayerSet>& S) {
    // A null FFilter accepts everything, so the first call narrows the walk to S, starting from a
    // newly created set, and later calls add to it.
    const InterfacePtr<IPCB_LayerSet> present = FFilter ? FFilter : PCBFactory()->CreateLayerSet();
    FFilter = LayerSetUtils()->Union(present, S);
    return Self();
}

template <class I> InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_SignalLayers() {
    return WidenFilter(LayerSetUtils()->SignalLayers());
}

template <class I> InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_ElectricalLayers() {
    return WidenFilter(LayerSetUtils()->FactoryFromPartitions(
        {eV7_TopLayer, eMidLayers, eV7_BottomLayer, eInternalPlaneLayers}));
}

template <class I> InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_InternalPlaneLayers() {
    return WidenFilter(LayerSetUtils()->InternalPlaneLayers());
}

template <class I> InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_MechanicalLayers() {
    return WidenFilter(LayerSetUtils()->MechanicalLayers());
}

template <class I> InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_MiscLayers() {
    // Takes in "no layer" and partitions from the top overlay on, which leaves out the top, mid,
    // bottom, plane and mechanical partitions.
    TLayerPartitionSet misc{eV7_NoLayer};
    for (int p = eV7_TopOverlay; p < cLayerPartitionCount; ++p)
        misc.Include(static_cast<TLayerPartition>(p));
    return WidenFilter(LayerSetUtils()->FactoryFromPartitions(misc));
}

template <class I>
InterfacePtr<IPCB_LayerIterator>
TLayerIteratorT<I>::AddFilter_LayerSet(const InterfacePtr<IPCB_LayerSet>& S) {
    // Replaces the filter where most other AddFilter methods widen it, so order matters: called
    // after AddFilter_SignalLayers() it drops the signal layers, called before it keeps both. Null
    // lifts the filter.
    FFilter = S;
    return Self();
}

template <class I>
InterfacePtr<IPCB_LayerIterator> TLayerIteratorT<I>::AddFilter_Partitions(TLayerPartitionSet P) {
    FFilter = LayerSetUtils()->FactoryFromPartitions(P);
    return Self();
}

// The method bodies are in this source file, so an iterator over a further interface needs its own
// instantiation here to link.
template class TLayerIteratorT<ILayerValueIterator>;
template class TLayerIteratorT<IPCB_LayerIterator>;
template class TLayerIteratorT<IPCB_LayerListIterator>;

TLayerValueIterator::TLayerValueIterator(TCustomLayerHash* AHash)
    : FIterator(std::make_unique<TBucketListIterator>(AHash)) {}

bool TLayerValueIterator::Next() {
    do {
        if (FBeforeFirst) {
            FBeforeFirst = false;
            FIterator->Reset();
        }
        // FOnEntry follows each step. Once the end is reached, Layer() and GetValue() give 0 and
        // SetValue() raises.
        FOnEntry = FIterator->Next();
        if (!FOnEntry) return false;
    } while (!Accept(TV7_Layer(static_cast<uint32_t>(FIterator->Key()))));
    return true;
}

uint32_t TLayerValueIterator::Layer() {
    return FOnEntry ? static_cast<uint32_t>(FIterator->Key()) : 0;
}

int32_t TLayerValueIterator::GetValue() {
    return FOnEntry ? FromHashValue(FIterator->Value()) : 0;
}

void TLayerValueIterator::SetValue(int32_t Value) {
    if (!FOnEntry) throw EEOFException(QStringLiteral("The layer iterator stands on no entry"));
    FIterator->SetValue(ToHashValue(Value));
}

// Copies the keys, so later changes to the hashes do not show in the walk. Null hashes are
// skipped, and a layer held by two hashes is visited twice.
TLayerSetIterator::TLayerSetIterator(const TLayerHashArray& AHashes) {
    for (const TCustomLayerHash* hash : AHashes)
        if (hash)
            for (const TBucketItem& item : *hash)
                FLayers.push_back(static_cast<uint32_t>(item.Key));
}

bool TLayerSetIterator::Next() {
    do {
        if (FBeforeFirst) {
            FBeforeFirst = false;
            FIndex = -1;
        }
        // The index stops at the list's size, so calling Next() again at the end stays false.
        if (FIndex < static_cast<int32_t>(FLayers.size())) ++FIndex;
        if (FIndex >= static_cast<int32_t>(FLayers.size())) return false;
    } while (!Accept(TV7_Layer(FLayers[static_cast<size_t>(FIndex)])));
    return true;
}

uint32_t TLayerSetIterator::Layer() {
    return FIndex >= 0 && FIndex < static_cast<int32_t>(FLayers.size()) ? FLayers[static_cast<size_t>(FIndex)]
                                                                        : 0;
}

TLayerListIterator::TLayerListIterator(const TLayerList& AList)
    : FList(AList) {}

bool TLayerListIterator::Next() {
    do {
        if (FBeforeFirst) {
            FBeforeFirst = false;
            FIndex = StartIndex();
        } else if (FForward) {
            if (FIndex <= FList.Count()) ++FIndex;
        } else if (FIndex >= 0) {
            --FIndex;
        }
        if (FIndex < 0 || FIndex >= FList.Count()) return false;
    } while (!Accept(FList.Get(FIndex)));
    return true;
}

uint32_t TLayerListIterator::Layer() {
    // Outside the list Get() raises EListError, whereas the two iterators above give 0.
    return FList.Get(FIndex).ID;
}

int32_t TLayerListIterator::GetIndex() {
    // Before the first Next() this is the start position, whether or not the filter accepts it.
    // FBeforeFirst stays set, so Next() still begins there.
    if (FBeforeFirst) FIndex = StartIndex();
    return FIndex;
}

// ---- routines ----

bool IsUniform(TCustomLayerHash* LayerHash, IPCB_LayerSet* ALayerSet) {
    // A hash with no entry in the set counts as uniform. Only stored entries are compared, not
    // defaults or inherited values.
    bool seen = false;
    THashValue first = 0;
    for (const TBucketItem& item : *LayerHash) {
        if (ALayerSet && !ALayerSet->Contains(static_cast<uint32_t>(item.Key))) continue;
        if (!seen) {
            seen = true;
            first = item.Value;
        } else if (item.Value != first) {
            return false;
        }
    }
    return true;
}

// AInfo points to an int32_t that the caller must set high beforehand: from INT32_MAX, the values
// 0, 7 and 3 leave 3. If all values are zero, the starting value remains.
void MinNonZeroInteger(void* AInfo, THashKey, THashValue& AData, bool& AContinue) {
    AContinue = true;
    const int32_t value = FromHashValue(AData);
    int32_t& accumulator = *static_cast<int32_t*>(AInfo);
    if (value != 0) accumulator = std::min(accumulator, value);
}

void MaxNonZeroInteger(void* AInfo, THashKey, THashValue& AData, bool& AContinue) {
    AContinue = true;
    const int32_t value = FromHashValue(AData);
    int32_t& accumulator = *static_cast<int32_t*>(AInfo);
    // The starting value takes part: from 0, a hash with only negative values leaves 0.
    if (value != 0) accumulator = std::max(accumulator, value);
}

bool LayerPairsEqual(TV7_Layer L1A, TV7_Layer L1B, TV7_Layer L2A, TV7_Layer L2B) {
    return (L1A == L2A && L1B == L2B) || (L1A == L2B && L1B == L2A);
}

void GetMirrorLayers(IPCB_Board* Board, TLayerToLayer* MirrorArray) {
    if (!MirrorArray) PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
    MirrorArray->Clear();
    const auto both = [MirrorArray](TV6_Layer A, TV6_Layer B) {
        MirrorArray->SetValue(TV7_Layer(A), static_cast<int32_t>(B));
        MirrorArray->SetValue(TV7_Layer(B), static_cast<int32_t>(A));
    };
    // These fixed pairs hold without a board; the board's own stack, written later, can replace
    // the top and bottom entries.
    both(eV6_TopLayer, eV6_BottomLayer);
    both(eV6_TopOverlay, eV6_BottomOverlay);
    both(eV6_TopPaste, eV6_BottomPaste);
    both(eV6_TopSolder, eV6_BottomSolder);
    for (TV6_Layer same : {eV6_MultiLayer, eV6_KeepOutLayer, eV6_DrillDrawing, eV6_DrillGuide})
        MirrorArray->SetValue(TV7_Layer(same), static_cast<int32_t>(same));
    if (!Board) return;

    TLayerList stack;
    const InterfacePtr<IPCB_LayerObjectIterator> electrical = Board->ElectricalLayerIterator();
    while (electrical && electrical->Next())
        stack.Add(electrical->LayerObject()->V7_LayerID());
    // Pairs the stack from both ends inwards: four layers give 0 with 3 and 1 with 2, and the
    // middle one of three mirrors to itself. The count test is needed because (0 - 1) / 2 is 0 in
    // C++, which would let an empty stack reach Get(0).
    for (int32_t i = 0; stack.Count() > 0 && i <= (stack.Count() - 1) / 2; ++i) {
        const TV7_Layer top = stack.Get(i);
        const TV7_Layer bottom = stack.Get(stack.Count() - 1 - i);
        if (top.IsElectricalLayer() && bottom.IsElectricalLayer()) {
            MirrorArray->SetValue(top, static_cast<int32_t>(bottom.ID));
            MirrorArray->SetValue(bottom, static_cast<int32_t>(top.ID));
        }
    }
    const InterfacePtr<IPCB_LayerObjectIterator> mechanical = Board->MechanicalLayerIterator();
    while (mechanical && mechanical->Next()) {
        const TV7_Layer layer = mechanical->Layer();
        InterfacePtr<IPCB_MechanicalLayer> object;
        const bool paired = Supports(mechanical->LayerObject(), object) && object->GetState_HasPair();
        // Writes one direction only; the partner gets its entry when the iterator reaches it. An
        // unpaired layer mirrors to itself.
        MirrorArray->SetValue(layer, static_cast<int32_t>(paired ? object->GetState_PairLayer() : layer.ID));
    }
}
