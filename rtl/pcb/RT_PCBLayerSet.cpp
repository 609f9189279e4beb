/*
 * Does set algebra on PCB layers over four partitions, each a flag plus a list of exceptions to
 * it. Single-layer changes go through IncludeIn and ExcludeFrom, which choose the list by the
 * partition's flag, so the flag has to be right before layers are added. Changes to a whole kind
 * reset the partition and drop its lists. Union, Intersection and Complement work partition by
 * partition into a fresh set, and IncludeSet and EqualTo rest on them. The include and exclude
 * methods change the set in place and return it for chaining. Saving nests the lists as delimited
 * text, and reading rebuilds a new set from it.
 */
#include "rtl/pcb/RT_PCBLayerSet.h"

#include <algorithm>
#include <climits>

#include "platform/StringList.h"

namespace {

constexpr int32_t cSetHashCapacity = 8;

// Membership is the presence of a key, so the hash does not inherit and its default is 0: storing
// 0 drops an entry, and a look-up never climbs to a layer class.
std::unique_ptr<TLayerHash> NewSetHash() {
    return std::make_unique<TLayerHash>(false, 0, cSetHashCapacity);
}

std::unique_ptr<TLayerHash> CopyHash(const std::unique_ptr<TLayerHash>& Hash) {
    // An absent hash stays absent in the copy; otherwise the null filter makes CopyTo take every
    // entry.
    if (!Hash) return nullptr;
    std::unique_ptr<TLayerHash> copy = NewSetHash();
    Hash->CopyTo(*copy, nullptr);
    return copy;
}

// Keeps the partition's invariant: a layer enters the list that the flag makes count.
void IncludeIn(TSetPartition& P, TV7_Layer L) {
    // With All set, L is already in by the flag, so it is enough to strike it from the exceptions.
    // All except {5} becomes full again when 5 is included: Excluded stays allocated with a count
    // of 0, which is why IsFull tests the count and not just the pointer.
    if (!P.All) TSetPartition::Put(P.Included, L);
    if (P.Excluded) P.Excluded->Remove(L);
}

// Mirror of IncludeIn: a co-finite partition records L as an exception, a finite one just forgets
// it. Excluding a layer that a finite partition does not list changes nothing.
void ExcludeFrom(TSetPartition& P, TV7_Layer L) {
    if (P.All) TSetPartition::Put(P.Excluded, L);
    if (P.Included) P.Included->Remove(L);
}

int32_t CountOf(const std::unique_ptr<TLayerHash>& Hash) {
    return Hash ? Hash->Count() : 0;
}

template <class F> void ForEachLayer(const std::unique_ptr<TLayerHash>& Hash, F&& Visit) {
    if (!Hash) return;
    // Layers() returns a vector of its own, so Visit may change the hash it is walking without
    // upsetting the loop.
    for (uint32_t layer : Hash->Layers())
        Visit(TV7_Layer(layer));
}

TPCB_LayerSetBase& RequireObject(IPCB_LayerSet* ASet) {
    TPCB_LayerSetBase* object = TPCB_LayerSetBase::ObjectOf(ASet);
    // A null set ends here too, since ObjectOf gives nullptr for it. The assertion must not
    // return, as the next line dereferences the pointer.
    if (!object) PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
    return *object;
}

// "-1"/"0" or any integer, or True/False in any case.
bool ReadSavedBoolean(const QString& S, bool& Value) {
    // The result tells whether the text was readable; the boolean itself goes to Value, which
    // stays untouched on failure. Any non-zero number counts as true, so "-1" and "2" both do.
    bool ok = false;
    const int number = S.toInt(&ok);
    if (ok) {
        Value = number != 0;
        return true;
    }
    // The comma expression assigns Value and then returns true for "readable", so the "False" line
    // below also returns true.
    if (S.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return Value = true, true;
    if (S.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return Value = false, true;
    return false;
}

// Has to agree with PartitionOf: a layer accepted into a partition where PartitionOf would not
// look could never be found or removed again. Classes are refused first, because they stand for a
// whole partition and are never list entries.
bool BelongsTo(int Index, TV7_Layer L) {
    if (L.IsLayerClass()) return false;
    switch (Index) {
    case TPCB_LayerSetBase::piSignal:
        return L.IsSignalLayer();
    case TPCB_LayerSetBase::piMechanical:
        return L.IsMechanicalLayer();
    case TPCB_LayerSetBase::piInternalPlane:
        return L.IsInternalPlaneLayer();
    default:
        // Family 0 alone is not enough for the standard partition; the layer must also be none of
        // the three other kinds, which PartitionOf ensures by testing them first.
        return L.Family() == 0 && !L.IsSignalLayer() && !L.IsMechanicalLayer() && !L.IsInternalPlaneLayer();
    }
}

// Fills a hash from its saved text. A layer that does not belong in the partition would
// break the set's bookkeeping, so it is refused like any other bad layer.
void ReadLayerHash(const QString& Text, int Index, std::unique_ptr<TLayerHash>& Hash) {
    TStringList items;
    items.SetDelimiter(u',');
    items.SetNameValueSeparator(u'=');
    items.SetDelimitedText(Text);
    // Replaces whatever the partition had, so a text without usable entries leaves a present but
    // empty list, which counts the same as an absent one.
    Hash = NewSetHash();
    // A non-empty "Text" item switches the whole list to layer names; otherwise each name is read
    // as a saved layer integer.
    const bool byName = !items.Values(QStringLiteral("Text")).isEmpty();
    for (int i = 0; i < items.Count(); ++i) {
        bool valueOk = false;
        const int32_t value = items.ValueFromIndex(i).toInt(&valueOk);
        // Drops items whose value is no integer, such as "ClassName=TLayerHash".
        // "SerializeLayerHash.Version=2" passes this test and, in a list keyed by integers, falls
        // out below because its name is not a number.
        if (!valueOk) continue;
        const QString name = items.Names(i);
        TV7_Layer layer;
        if (byName) {
            layer = TV7_Layer::FromString(name);
            if (layer.IsNoLayer()) continue;
        } else {
            bool nameOk = false;
            const uint32_t saved = name.toUInt(&nameOk);
            if (!nameOk) continue;
            layer = TV7_Layer::CreateFromInteger_ForSave(saved);
        }
        if (!BelongsTo(Index, layer))
            throw ELayerException(
                QStringLiteral("Layer \"%1\" does not belong to the %2 layers of a saved layer set")
                    .arg(name, LayerSetPartitionKey(Index)));
        // A saved value of 0 equals the hash's default and so removes the layer. For duplicates
        // the last item wins: a layer saved with 1 and later with 0 ends up out of the list.
        Hash->SetValue(layer, value);
    }
}

QString WriteLayerHash(const TLayerHash& Hash) {
    TStringList items;
    items.SetDelimiter(u',');
    items.Add(QStringLiteral("SerializeLayerHash.Version=2"));
    items.Add(QStringLiteral("ClassName=") + Hash.ClassName());
    // Entries come in bucket order, not sorted by layer, so the order in the text carries no
    // meaning.
    for (const TBucketItem& item : Hash)
        items.Add(QStringLiteral("%1=%2")
                      .arg(TV7_Layer(static_cast<uint32_t>(item.Key)).ToInteger_ForSave())
                      .arg(static_cast<int32_t>(static_cast<uint32_t>(item.Value))));
    return items.DelimitedText();
}

} // namespace

QString LayerSetPartitionLabel(int Index) {
    // The order has to match TPartitionIndex, and Index must lie in 0 to piCount - 1.
    static const char* const labels[] = {"Signal Layers", "Mechanical Layers", "Internal Plane Layers",
                                         "Standard Layers"};
    return QString::fromLatin1(labels[Index]);
}

QString LayerSetPartitionKey(int Index) {
    // These words are part of the saved format, for writing and for reading: with a changed key,
    // texts saved before would no longer find their partition, which would then load as empty.
    static const char* const keys[] = {"Signal", "Mechanical", "Internal", "Standard"};
    return QString::fromLatin1(keys[Index]);
}

// ---- TSetPartition ----

void TSetPartition::MakeFull() {
    // Both lists must go: a leftover exception would keep IsFull false, and a leftover Included
    // list would break the invariant.
    All = true;
    Included.reset();
    Excluded.reset();
}

void TSetPartition::MakeEmpty() {
    All = false;
    Included.reset();
    Excluded.reset();
}

void TSetPartition::Put(std::unique_ptr<TLayerHash>& Hash, TV7_Layer L) {
    if (!Hash) Hash = NewSetHash();
    // The stored 1 only has to differ from the default 0, or SetValue would drop the entry at
    // once. Adding a layer twice leaves one entry.
    Hash->SetValue(L, 1);
}

void TSetPartition::Reserve(std::unique_ptr<TLayerHash>& Hash, int32_t Count) {
    // Nothing to reserve creates no hash, so an empty result keeps its list absent.
    if (Count <= 0) return;
    if (!Hash) Hash = NewSetHash();
    Hash->Resize(Hash->Count() + Count);
}

bool TSetPartition::Holds(const std::unique_ptr<TLayerHash>& Hash, TV7_Layer L) {
    return Hash && Hash->Exists(L);
}

// The copy owns hashes of its own; later changes to either partition do not show in the other.
TSetPartition TSetPartition::Replicate() const {
    TSetPartition copy;
    copy.All = All;
    copy.Included = CopyHash(Included);
    copy.Excluded = CopyHash(Excluded);
    return copy;
}

// ---- TPCB_LayerSetBase ----

TPCB_LayerSetBase* TPCB_LayerSetBase::ObjectOf(IPCB_LayerSet* ASet) {
    InterfacePtr<ILayerSetObject> object;
    // Asks through the interface instead of casting ASet, which could be another implementation.
    // The reference taken in object is released on return, so the result is a bare pointer, valid
    // only as long as the caller keeps the set alive.
    if (!ASet || !Supports(ASet, ILayerSetObject::IID, reinterpret_cast<void**>(object.Put())))
        return nullptr;
    // GetObject hands out a void* made from a TPCB_LayerSetBase*, so it must be cast back to
    // exactly that type; with several interface bases, another type could point to the wrong
    // address.
    return static_cast<TPCB_LayerSetBase*>(object->GetObject());
}

TSetPartition& TPCB_LayerSetBase::PartitionOf(TV7_Layer L) {
    if (L.IsMechanicalLayer()) return FPartitions[piMechanical];
    if (L.IsSignalLayer()) return FPartitions[piSignal];
    if (L.IsInternalPlaneLayer()) return FPartitions[piInternalPlane];
    // Tested last, since family 0 does not rule out the kinds above. Any other family asserts, and
    // as no return follows, the assertion must not come back.
    if (L.Family() == 0) return FPartitions[piStandard];
    PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
}

bool TPCB_LayerSetBase::Contains(uint32_t AL) {
    const TV7_Layer L(AL);
    // A class is contained only if all of its layers are, which the flags answer without counting:
    // one exception among the signal layers makes both the signal and the electrical class false.
    switch (L.ID) {
    case LayerClass_Electrical.ID:
        return FPartitions[piSignal].IsFull() && FPartitions[piInternalPlane].IsFull();
    case LayerClass_Signal.ID:
        return FPartitions[piSignal].IsFull();
    case LayerClass_InternalPlane.ID:
        return FPartitions[piInternalPlane].IsFull();
    case LayerClass_Mechanical.ID:
        return FPartitions[piMechanical].IsFull();
    case LayerClass_All.ID:
        return IsAllLayers();
    case LayerClass_Mid.ID: {
        const TSetPartition& signal = FPartitions[piSignal];
        // A finite list never contains the mid class, however many layers it names. A co-finite
        // one does as long as its exceptions are the top or bottom layer: excluding {1, 32} gives
        // true, excluding {5} gives false.
        if (!signal.All) return false;
        bool onlyOuter = true;
        ForEachLayer(signal.Excluded, [&](TV7_Layer E) { onlyOuter &= E.IsTopLayer() || E.IsBottomLayer(); });
        return onlyOuter;
    }
    default:
        break;
    }
    if (L.IsLayerClass()) return false;
    const TSetPartition& p = PartitionOf(L);
    // By the invariant at most one list has entries; a layer named in neither follows the flag.
    if (TSetPartition::Holds(p.Included, L)) return true;
    if (TSetPartition::Holds(p.Excluded, L)) return false;
    return p.All;
}

void TPCB_LayerSetBase::SetMidLayers(bool Included) {
    // Both answers must be taken before the signal partition is reset, which drops its lists. From
    // {1, 5}, including the mid layers gives all signal layers except 32; excluding them gives
    // {1}.
    const bool top = Contains(1);
    const bool bottom = Contains(32);
    if (Included) {
        IncludeSignalLayers();
        if (!top) ExcludeLayer(1);
        if (!bottom) ExcludeLayer(32);
    } else {
        ExcludeSignalLayers();
        if (top) IncludeLayer(1);
        if (bottom) IncludeLayer(32);
    }
}

void TPCB_LayerSetBase::IncludeLayer(TV7_Layer L) {
    switch (L.ID) {
    case LayerClass_All.ID:
        IncludeAllLayers();
        return;
    case LayerClass_Electrical.ID:
        IncludeSignalLayers();
        IncludeInternalPlaneLayers();
        return;
    case LayerClass_Signal.ID:
        IncludeSignalLayers();
        return;
    case LayerClass_InternalPlane.ID:
        IncludeInternalPlaneLayers();
        return;
    case LayerClass_Mechanical.ID:
        IncludeMechanicalLayers();
        return;
    case LayerClass_Mid.ID:
        SetMidLayers(true);
        return;
    default:
        // Whatever is not one of the classes above is treated as a single layer, and PartitionOf
        // asserts if it has no partition for it.
        IncludeIn(PartitionOf(L), L);
    }
}

void TPCB_LayerSetBase::ExcludeLayer(TV7_Layer L) {
    switch (L.ID) {
    case LayerClass_All.ID:
        for (TSetPartition& p : FPartitions)
            p.MakeEmpty();
        return;
    case LayerClass_Electrical.ID:
        ExcludeSignalLayers();
        ExcludeInternalPlaneLayers();
        return;
    case LayerClass_Signal.ID:
        ExcludeSignalLayers();
        return;
    case LayerClass_InternalPlane.ID:
        ExcludeInternalPlaneLayers();
        return;
    case LayerClass_Mechanical.ID:
        ExcludeMechanicalLayers();
        return;
    case LayerClass_Mid.ID:
        SetMidLayers(false);
        return;
    default:
        ExcludeFrom(PartitionOf(L), L);
    }
}

InterfacePtr<IPCB_LayerSet>
TPCB_LayerSetBase::IncludeIterator(const InterfacePtr<IPCB_LayerIterator>& Iterator) {
    // Goes on from where the iterator stands, without calling First, and leaves it used up. A null
    // iterator adds nothing.
    while (Iterator && Iterator->Next())
        IncludeLayer(Iterator->Layer());
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Include(uint32_t L) {
    IncludeLayer(L);
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludePartitions(TLayerPartitionSet Partitions) {
    for (int p = 0; p < 32; ++p)
        if (Partitions.Contains(static_cast<TLayerPartition>(p))) IncludeLayer(TV7_Layer::FromPartition(p));
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeA(void* Layers, int32_t Count) {
    // Layers must point at Count 32-bit layer IDs; a null pointer or a Count of zero or less
    // changes nothing.
    const uint32_t* layers = static_cast<const uint32_t*>(Layers);
    for (int32_t i = 0; layers && i < Count; ++i)
        IncludeLayer(layers[i]);
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeSet(const InterfacePtr<IPCB_LayerSet>& ASet) {
    // A null ASet stands for all layers, so this set becomes full. The union is complete before
    // the first partition is overwritten, so an assertion on a foreign set leaves this one
    // unchanged, and including a set in itself works.
    const InterfacePtr<IPCB_LayerSet> united = Union(this, ASet.Get());
    TPCB_LayerSetBase& source = RequireObject(united.Get());
    for (int i = 0; i < piCount; ++i)
        FPartitions[i] = source.FPartitions[i].Replicate();
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Exclude(uint32_t L) {
    ExcludeLayer(L);
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludeA(void* Layers, int32_t Count) {
    const uint32_t* layers = static_cast<const uint32_t*>(Layers);
    for (int32_t i = 0; layers && i < Count; ++i)
        ExcludeLayer(layers[i]);
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludePartitions(TLayerPartitionSet Partitions) {
    for (int p = 0; p < 32; ++p)
        if (Partitions.Contains(static_cast<TLayerPartition>(p))) ExcludeLayer(TV7_Layer::FromPartition(p));
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludeAllLayers() {
    TLayerPartitionSet topThroughConnect;
    for (int p = eV7_TopLayer; p <= eV7_ConnectLayer; ++p)
        topThroughConnect.Include(static_cast<TLayerPartition>(p));
    return ExcludePartitions(topThroughConnect);
}

bool TPCB_LayerSetBase::IsFinite() {
    // The flag alone decides: a partition with All set counts as infinite however many exceptions
    // it lists.
    for (const TSetPartition& p : FPartitions)
        if (p.All) return false;
    return true;
}

InterfacePtr<IPCB_LayerIterator> TPCB_LayerSetBase::LayerIterator() {
    // A co-finite partition knows only its exceptions, so there is no list of members to walk.
    if (!IsFinite()) throw EPCB_LayerSetException(QStringLiteral("Iterating an infinite layer set"));
    TLayerHashArray hashes;
    for (const TSetPartition& p : FPartitions)
        hashes.push_back(p.Included.get());
    return InterfacePtr<IPCB_LayerIterator>(new TLayerSetIterator(hashes));
}

uint32_t TPCB_LayerSetBase::GetFirstLayer() {
    if (IsEmpty()) return 0;
    if (IsFinite()) {
        const InterfacePtr<IPCB_LayerIterator> iterator = LayerIterator();
        // First in iteration order, which follows the buckets and need not be the lowest layer.
        return iterator->Next() ? iterator->Layer() : 0;
    }
    // An infinite set cannot be iterated, so fixed candidates are tried in this order.
    for (TV6_Layer candidate : {eV6_InternalPlane1, eV6_Mechanical1, eV6_TopOverlay})
        if (Contains(candidate)) return candidate;
    return eV6_TopLayer;
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::SetPartitionWhole(int Index, bool Full) {
    // Earlier single-layer changes are lost: after excluding 5, IncludeSignalLayers brings 5 back.
    Full ? FPartitions[Index].MakeFull() : FPartitions[Index].MakeEmpty();
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludeSignalLayers() {
    return SetPartitionWhole(piSignal, false);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludeMechanicalLayers() {
    return SetPartitionWhole(piMechanical, false);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::ExcludeInternalPlaneLayers() {
    return SetPartitionWhole(piInternalPlane, false);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeSignalLayers() {
    return SetPartitionWhole(piSignal, true);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeMiscLayers() {
    return IncludeStandardLayers();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeMechanicalLayers() {
    return SetPartitionWhole(piMechanical, true);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeInternalPlaneLayers() {
    return SetPartitionWhole(piInternalPlane, true);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeStandardLayers() {
    return SetPartitionWhole(piStandard, true);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeAllLayers() {
    for (TSetPartition& p : FPartitions)
        p.MakeFull();
    return Self();
}

bool TPCB_LayerSetBase::ContainsInternalPlaneLayers() {
    const TSetPartition& p = FPartitions[piInternalPlane];
    // With All set the answer is true without a look at the exceptions.
    return p.All || (p.Included && p.Included->Count() > 0);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Complement(IPCB_LayerSet* SetA) {
    InterfacePtr<IPCB_LayerSet> result = Create();
    const TPCB_LayerSetBase* a = ObjectOf(SetA);
    // An absent set stands for all layers, so its complement is the empty set just created.
    if (!a) return result;
    TPCB_LayerSetBase& r = *ObjectOf(result.Get());
    for (int i = 0; i < piCount; ++i) {
        const TSetPartition& from = a->FPartitions[i];
        TSetPartition& to = r.FPartitions[i];
        // The flag must be flipped before the layers are moved, as ExcludeFrom records an
        // exception only when All is set. Finite {5} becomes all except {5}, and all except {5}
        // becomes finite {5}.
        to.All = !from.All;
        if (from.All)
            ForEachLayer(from.Excluded, [&](TV7_Layer L) { IncludeIn(to, L); });
        else
            ForEachLayer(from.Included, [&](TV7_Layer L) { ExcludeFrom(to, L); });
    }
    return result;
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Intersection(IPCB_LayerSet* SetA, IPCB_LayerSet* SetB) {
    // A null operand is neutral here, so the result is a copy of the other one, never the operand
    // itself.
    if (!SetA && !SetB) return Create()->IncludeAllLayers();
    if (!SetA) return SetB->Replicate();
    if (!SetB) return SetA->Replicate();
    const TPCB_LayerSetBase& a = RequireObject(SetA);
    const TPCB_LayerSetBase& b = RequireObject(SetB);
    InterfacePtr<IPCB_LayerSet> result = Create();
    TPCB_LayerSetBase& r = *ObjectOf(result.Get());
    for (int i = 0; i < piCount; ++i) {
        const TSetPartition& pa = a.FPartitions[i];
        const TSetPartition& pb = b.FPartitions[i];
        TSetPartition& to = r.FPartitions[i];
        to.All = pa.All && pb.All;
        if (!to.All) {
            // The result cannot outgrow the shorter finite list. INT32_MAX stands for a co-finite
            // operand and never wins, since at least one operand is finite here: co-finite with
            // three listed layers reserves room for 3.
            TSetPartition::Reserve(to.Included, std::min(pa.All ? INT32_MAX : CountOf(pa.Included),
                                                         pb.All ? INT32_MAX : CountOf(pb.Included)));
            if (pa.All)
                ForEachLayer(pb.Included, [&](TV7_Layer L) { IncludeIn(to, L); });
            else if (pb.All)
                ForEachLayer(pa.Included, [&](TV7_Layer L) { IncludeIn(to, L); });
            else
                ForEachLayer(pa.Included, [&](TV7_Layer L) {
                    if (TSetPartition::Holds(pb.Included, L)) IncludeIn(to, L);
                });
        }
        // Has to follow the includes above, because it takes exceptions back out of a finite
        // result: all except {3} with {3, 4} first gives {3, 4}, then {4}. If both operands are
        // co-finite, the exceptions of both add up.
        ForEachLayer(pa.Excluded, [&](TV7_Layer L) { ExcludeFrom(to, L); });
        ForEachLayer(pb.Excluded, [&](TV7_Layer L) { ExcludeFrom(to, L); });
    }
    return result;
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Union(IPCB_LayerSet* SetA, IPCB_LayerSet* SetB) {
    // All layers united with anything is all layers, so one null operand settles the result.
    if (!SetA || !SetB) return Create()->IncludeAllLayers();
    const TPCB_LayerSetBase& a = RequireObject(SetA);
    const TPCB_LayerSetBase& b = RequireObject(SetB);
    InterfacePtr<IPCB_LayerSet> result = Create();
    TPCB_LayerSetBase& r = *ObjectOf(result.Get());
    for (int i = 0; i < piCount; ++i) {
        const TSetPartition& pa = a.FPartitions[i];
        const TSetPartition& pb = b.FPartitions[i];
        TSetPartition& to = r.FPartitions[i];
        to.All = pa.All || pb.All;
        if (!pa.All && !pb.All) {
            // An upper bound: a layer in both lists is counted twice but stored once.
            TSetPartition::Reserve(to.Included, CountOf(pa.Included) + CountOf(pb.Included));
            ForEachLayer(pa.Included, [&](TV7_Layer L) { IncludeIn(to, L); });
            ForEachLayer(pb.Included, [&](TV7_Layer L) { IncludeIn(to, L); });
        } else if (pa.All && pb.All) {
            // A layer stays out only if both operands leave it out: all except {3, 4} with all
            // except {4, 5} gives all except {4}.
            ForEachLayer(pa.Excluded, [&](TV7_Layer L) {
                if (TSetPartition::Holds(pb.Excluded, L)) ExcludeFrom(to, L);
            });
        } else {
            // One co-finite operand: its exceptions stay out unless the other lists them.
            const TSetPartition& full = pa.All ? pa : pb;
            const TSetPartition& listed = pa.All ? pb : pa;
            ForEachLayer(full.Excluded, [&](TV7_Layer L) {
                if (!TSetPartition::Holds(listed.Included, L)) ExcludeFrom(to, L);
            });
        }
    }
    return result;
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Complement() {
    return Complement(this);
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Intersection(const InterfacePtr<IPCB_LayerSet>& ASet) {
    return Intersection(this, ASet.Get());
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Union(const InterfacePtr<IPCB_LayerSet>& ASet) {
    return Union(this, ASet.Get());
}

bool TPCB_LayerSetBase::IsAllLayers() {
    for (const TSetPartition& p : FPartitions)
        if (!p.IsFull()) return false;
    return true;
}

bool TPCB_LayerSetBase::IsEmpty() {
    for (const TSetPartition& p : FPartitions)
        if (!p.IsEmpty()) return false;
    return true;
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::Replicate() {
    InterfacePtr<IPCB_LayerSet> result = Create();
    TPCB_LayerSetBase& r = *ObjectOf(result.Get());
    for (int i = 0; i < piCount; ++i)
        r.FPartitions[i] = FPartitions[i].Replicate();
    return result;
}

QString TPCB_LayerSetBase::ToString() {
    const QString eol = QStringLiteral("\r\n");
    QString text;
    for (int i = 0; i < piCount; ++i) {
        const TSetPartition& p = FPartitions[i];
        text += LayerSetPartitionLabel(i) +
                (p.All ? QStringLiteral(" Include All : Exceptions")
                       : QStringLiteral(" Exclude All : Exceptions")) +
                eol;
        // At most one of the two lists prints: "+" lines follow an "Exclude All" heading and "-"
        // lines an "Include All" heading.
        ForEachLayer(p.Included, [&](TV7_Layer L) { text += QStringLiteral(" + ") + L.ToString() + eol; });
        ForEachLayer(p.Excluded, [&](TV7_Layer L) { text += QStringLiteral(" - ") + L.ToString() + eol; });
    }
    return text;
}

bool TPCB_LayerSetBase::EqualTo(const InterfacePtr<IPCB_LayerSet>& ASet) {
    if (!ASet) return IsAllLayers();
    // Equal means that neither set has a layer outside the other: {1, 2} against {1} leaves {2},
    // so false. A finite list never equals a full partition, even if it names every layer in use,
    // because the flag keeps the difference from being empty.
    if (!Intersection(ASet->Complement())->IsEmpty()) return false;
    return ASet->Intersection(Complement())->IsEmpty();
}

bool TPCB_LayerSetBase::EqualToPartitions(TLayerPartitionSet Partitions) {
    return EqualTo(Create()->IncludePartitions(Partitions));
}

QString TPCB_LayerSetBase::SerializeToString() {
    TStringList items;
    // The outer list uses "_" and "~" because the nested layer lists already use "," and "=".
    items.SetDelimiter(u'_');
    items.SetNameValueSeparator(u'~');
    for (int i = 0; i < piCount; ++i) {
        const TSetPartition& p = FPartitions[i];
        const QString key = LayerSetPartitionKey(i);
        items.Add(key + QStringLiteral(".All~") + (p.All ? QStringLiteral("-1") : QStringLiteral("0")));
        // Tests for presence, not for entries, so a list emptied by later changes is still
        // written. Equal sets can therefore save to different texts; compare them with EqualTo.
        if (p.Included) items.Add(key + QStringLiteral(".Include~") + WriteLayerHash(*p.Included));
        if (p.Excluded) items.Add(key + QStringLiteral(".Exclude~") + WriteLayerHash(*p.Excluded));
    }
    return items.DelimitedText();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::SerializeFromString(const QString& Str) {
    InterfacePtr<IPCB_LayerSet> result = Create();
    TPCB_LayerSetBase& r = *ObjectOf(result.Get());
    TStringList items;
    items.SetDelimiter(u'_');
    items.SetNameValueSeparator(u'~');
    items.SetDelimitedText(Str);
    try {
        for (int i = 0; i < piCount; ++i) {
            const QString key = LayerSetPartitionKey(i);
            bool all = false;
            // A partition whose flag is missing or unreadable stays empty, without an error, and
            // its lists are not read.
            if (!ReadSavedBoolean(items.Values(key + QStringLiteral(".All")), all)) continue;
            TSetPartition& p = r.FPartitions[i];
            p.All = all;
            // Only the list that the flag makes count is read; the other says nothing.
            const QString list =
                items.Values(key + (all ? QStringLiteral(".Exclude") : QStringLiteral(".Include")));
            if (!list.isEmpty()) ReadLayerHash(list, i, all ? p.Excluded : p.Included);
        }
    } catch (const EPCBAssertion& e) {
        // Assertions raised while reading leave as ELayerException with their message kept; the
        // partly filled result is dropped with the exception.
        throw ELayerException(QStringLiteral("Bad saved layer set: ") + e.Message());
    }
    return result;
}

TPCB_LayerSetBase::TPCB_LayerSetBase(TV6_LayerSet ASet) {
    IncludeV6Layers(ASet);
}

void TPCB_LayerSetBase::IncludeV6Layers(TV6_LayerSet ASet) {
    // Bits of ASet are V6 ordinals up to and including eV6_ViaHoleLayer, and each is turned into a
    // layer ID before IncludeLayer, which works on IDs.
    for (int l = 0; l <= eV6_ViaHoleLayer; ++l)
        if (ASet.Contains(static_cast<TV6_Layer>(l)))
            IncludeLayer(TV7_Layer::LayerOrdinalToLayerId(static_cast<TV6_Layer>(l)));
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeV6Set(TV6_LayerSet ASet) {
    IncludeV6Layers(ASet);
    return Self();
}

InterfacePtr<IPCB_LayerSet> TPCB_LayerSetBase::IncludeV6Layer(TV6_Layer L) {
    IncludeLayer(TV7_Layer::LayerOrdinalToLayerId(L));
    return Self();
}
