/*
 * Makes the findings of a compile, decides which are worth keeping, and holds them in order for
 * their project. A violation takes its level and stage when constructed, refers to other objects
 * by serial id, and writes its detail text when first asked. Submit drops suppressed findings,
 * marks the schematic objects concerned and passes the violation to the project's manager, which
 * refuses one equal to a kept one through a hash index of text and kind. A kept violation waits in
 * a pending list until something reads by position; Settle then sorts it in. The order, the
 * pending list, the lists by document and the text index must agree, so freeing takes a violation
 * out of them before deleting it.
 */
#include "atlasdesk/model/Violations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <utility>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/FetchLine.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

// Read by the TViolation constructor and stored in the violation, so it must be set before the
// findings of a stage are made; changing it later does not move violations that exist already.
TCompilationStage CurrentCompilationStage = eCompilationStage_Compiling;

namespace {

constexpr int32_t cStageTreeImage = 4;
// Base of a run of images, one per error level: the level is added to it, so level 2 shows image 8
// in the tree and, from the next constant, image 73 in the messages.
constexpr int32_t cFirstLevelTreeImage = 6;
constexpr int32_t cFirstLevelMessageImage = 71;
const QString cShowErrorKey = QStringLiteral("ShowError=");

// The count follows the caption with no space between, as in Warnings(3).
QString Counted(const QString& Caption, int32_t Count) {
    return Caption + u'(' + QString::number(Count) + u')';
}

// Four units of a text from At (its size at least At + 4), as one word.
uint64_t FourUnits(const QChar* Text, qsizetype At) {
    uint64_t word = 0;
    // Copied rather than read through a cast pointer, since the text need not be aligned for a
    // 64-bit read. Which unit lands in which lane depends on the byte order, so the word serves
    // for equality and hashing, not for ordering.
    std::memcpy(&word, Text + At, sizeof word);
    return word;
}

// The four units of the word with the ASCII capitals folded to small letters, all at once: a
// unit's low 15 bits at least 'A' and not beyond 'Z' (and its top bit clear) gain 32.
uint64_t FoldFourUnits(uint64_t Word) {
    constexpr uint64_t cLanes = 0x0001000100010001ull;
    constexpr uint64_t cTops = 0x8000800080008000ull;
    // With the top bit of each lane cleared, the additions below stay within their lane: the
    // largest sum is 0x7FFF + 0x7FBF = 0xFFBE, so no carry reaches the next unit.
    const uint64_t low = Word & ~cTops;
    // The top bit of a lane becomes set from 'A' on: 0x41 + 0x7FBF = 0x8000, while 0x40 gives
    // 0x7FFF. The next line does the same from the unit after 'Z': 0x5B + 0x7FA5 = 0x8000.
    const uint64_t fromA = low + (0x8000 - uint64_t(u'A')) * cLanes;
    const uint64_t pastZ = low + (0x8000 - uint64_t(u'Z') - 1) * cLanes;
    const uint64_t capitals = fromA & ~pastZ & ~Word & cTops;
    // The mark 0x8000 moved down by 10 bits is 0x20, the 32 between a capital and its small
    // letter; lanes without a mark gain nothing.
    return Word + (capitals >> 10);
}

// Whether one of the word's four units is NUL.
bool HasNulUnit(uint64_t Word) {
    constexpr uint64_t cLanes = 0x0001000100010001ull;
    // Subtracting 1 sets the top bit of a lane that was 0. A borrow out of such a lane can mark
    // the one above it wrongly, but only when a NUL is there already, so the answer for the whole
    // word holds.
    return ((Word - cLanes) & ~Word & (cLanes << 15)) != 0;
}

// Of the detail text folded as the order compares it (ASCII case) and of the kind: equal
// violations hash alike whatever their levels and related objects. Never 0 or 1, which mark
// the index's empty and freed slots. Four units at a time: every finding submitted is
// hashed, most of them to be told held already.
uint64_t TextAndKindHash(int32_t Kind, const QString& Detail) {
    constexpr uint64_t cMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = 14695981039346656037ull ^ uint64_t(uint32_t(Kind));
    const QChar* text = Detail.constData();
    const qsizetype size = Detail.size();
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        hash = (hash ^ FoldFourUnits(FourUnits(text, i))) * cMultiplier;
        // Multiplication carries differences upward only; folding the high half back down lets
        // them reach the low bits, from which the slot is taken.
        hash ^= hash >> 32;
    }
    // The zero to three units left over go in the low 48 bits and their count in the top 16, so a
    // tail ending in NUL units differs from a shorter one. For Net12 the loop takes net1 and the
    // last word is 0x0001000000000032.
    uint64_t last = uint64_t(size - i) << 48;
    for (int shift = 0; i < size; ++i, shift += 16)
        last |= FoldFourUnits(text[i].unicode()) << shift;
    hash = (hash ^ last) * cMultiplier;
    hash ^= hash >> 29;
    // A hash of 0 becomes 2 and 1 becomes 3. These reserved values also let a hash of 0 in a
    // violation mean that none was given.
    return hash < 2 ? hash + 2 : hash;
}
uint64_t TextAndKindHash(TViolation& V) {
    return TextAndKindHash(V.ErrorKind, V.DetailText());
}

// Mask is the slot count less one, and the count must be a power of two. The higher bits are mixed
// in because the mask keeps the low ones alone.
size_t FirstSlot(uint64_t Hash, size_t Mask) {
    return size_t(Hash ^ (Hash >> 29)) & Mask;
}

int CompareDetailTexts(TViolation& A, TViolation& B) {
    const std::u16string* a = A.OrderKey();
    const std::u16string* b = B.OrderKey();
    // Keys can be compared only when both texts have one; if either lacks it, the texts themselves
    // are compared. The result is brought to -1, 0 or 1.
    if (a && b) {
        const int c = a->compare(*b);
        return (c > 0) - (c < 0);
    }
    return CompareStrings(A.DetailText(), B.DetailText());
}

// The manager's keys: detail text, kind, level, related-object count.
int CompareViolationKeys(TViolation& A, TViolation& B) {
    int result = CompareDetailTexts(A, B);
    if (result == 0) result = CompareIntegers(A.ErrorKind, B.ErrorKind);
    if (result == 0) result = CompareIntegers(A.ErrorLevel, B.ErrorLevel);
    if (result == 0) result = CompareIntegers(A.RelatedObjectCount(), B.RelatedObjectCount());
    return result;
}

// Whether the texts are equal but for ASCII case, and have natural-order keys: the keys
// end in the text so folded, so they are then equal too, and the texts are equal in the
// order. A text with a NUL, or long enough for a digit run of 0xFFFF digits, has none.
bool FoldedEqualKeyed(const QString& A, const QString& B) {
    // A false result here means not settled, not different: the callers then go on to the full
    // comparison.
    if (A.size() != B.size() || A.size() >= 0xFFFF) return false;
    const QChar* a = A.constData();
    const QChar* b = B.constData();
    qsizetype i = 0;
    // Four units at a time; equal units need no folding.
    for (; i + 4 <= A.size(); i += 4) {
        const uint64_t x = FourUnits(a, i), y = FourUnits(b, i);
        // Checking the first text is enough: where it has no NUL and the second does, the folded
        // units differ and the next line answers false.
        if (HasNulUnit(x)) return false;
        if (x != y && FoldFourUnits(x) != FoldFourUnits(y)) return false;
    }
    for (; i < A.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == 0) return false;
        if (x == y) continue;
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

// CompareViolations(A, B) == 0, told by the numbers and the texts where they settle it: a
// compile submits many violations equal to kept ones (the same finding on each copy of a
// sheet), whose order keys are then never made.
// Whether A has the kind, level and related-object count, and may equal a finding of them
// (two duplicate-net findings are never the same finding).
bool SameNumbers(TViolation& A, int32_t Kind, int32_t Level, int32_t RelatedCount) {
    // The integers are compared before any text is read, which rejects many candidates at little
    // cost. Testing one kind for duplicate nets suffices, as both kinds are equal by then.
    return A.ErrorKind == Kind && A.ErrorLevel == Level && A.RelatedObjectCount() == RelatedCount &&
           Kind != eError_DuplicateNets;
}

bool EqualViolations(TViolation& A, TViolation& B) {
    if (!SameNumbers(A, B.ErrorKind, B.ErrorLevel, B.RelatedObjectCount())) return false;
    if (FoldedEqualKeyed(A.DetailText(), B.DetailText())) return true;
    return CompareDetailTexts(A, B) == 0;
}

// The same for a violation not made, of the kind, level, count and text given.
bool EqualToViolation(TViolation& A, int32_t Kind, int32_t Level, int32_t RelatedCount,
                      const QString& Detail) {
    if (!SameNumbers(A, Kind, Level, RelatedCount)) return false;
    if (FoldedEqualKeyed(A.DetailText(), Detail)) return true;
    // Reached when the quick comparison did not settle it. The key of the text given is made for
    // this one comparison, while the kept violation caches its own.
    std::u16string key;
    const std::u16string* kept = A.OrderKey();
    // If either side has no natural-order key, the texts are compared directly, the same fallback
    // as in CompareDetailTexts, so that asking before a violation is made and asking after agree.
    if (kept && NaturalSortKey(Detail, false, key)) return *kept == key;
    return CompareStrings(A.DetailText(), Detail) == 0;
}

} // namespace

// ---------------------------------------------------------------- TViolation

TViolation::TViolation(TSourceDocument* ADocument, int32_t AErrorKind)
    : TConnective(ADocument)
    , ErrorKind(AErrorKind)
    , CompilationStage(CurrentCompilationStage) {
    ObjectId = eIdViolation;
    // Without a document or a project the kind's default level is used. The level is fixed here,
    // so a later change of the project's settings does not reach a violation already made.
    const TProject* project = GetViolationProject(ADocument);
    ErrorLevel =
        project ? project->ErrorLevel(AErrorKind) : GetViolationTypeDefaultLevel(TErrorKind(AErrorKind));
}

// Does not take the violation out of its manager. The manager owns the kept ones and removes them
// from its containers before it deletes them.
TViolation::~TViolation() {
    DetachAdapter();
}

void TViolation::KeepObject(TAbstractObject* Object) {
    // The serial id is kept instead of the pointer, so an object freed later is looked up and not
    // found rather than read after its end. A null object is stored as 0 to hold its place: the
    // detail routines address kept objects by position.
    FKeptIds.push_back(Object ? Object->SerialId() : 0);
}

// Null for an index out of range as well as for an object no longer alive, so callers must check
// the result.
TAbstractObject* TViolation::KeptObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FKeptIds.size()) return nullptr;
    return FindLiveObject(FKeptIds[size_t(Index)]);
}

// Null objects are skipped, unlike in KeepObject, so the count covers objects that were really
// given. The text index and the lists by document need no update, since neither depends on the
// count.
void TViolation::AddRelatedObject(TAbstractObject* Object) {
    if (!Object) return;
    // The count is a sort key: out of the order while it changes, then placed anew.
    if (FManager) FManager->Forget(this);
    FRelatedIds.push_back(Object->SerialId());
    if (FManager) FManager->FPending.push_back(this);
}

const std::u16string* TViolation::OrderKey() {
    // The state is 0 before the key is made, 1 when there is one and -1 when the text has none;
    // the last is remembered too, so that the attempt is not repeated.
    if (FOrderKeyState == 0) {
        // Made in room sized for the longest key of the text, then kept at its own size: a
        // compile keeps a key per violation.
        thread_local std::u16string scratch;
        FOrderKeyState = NaturalSortKey(DetailText(), false, scratch) ? 1 : -1;
        // Copying from the scratch string leaves its capacity for the next key made on this
        // thread.
        if (FOrderKeyState > 0) FOrderKey.assign(scratch);
    }
    return FOrderKeyState > 0 ? &FOrderKey : nullptr;
}

TAbstractObject* TViolation::RelatedObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FRelatedIds.size()) return nullptr;
    return FindLiveObject(FRelatedIds[size_t(Index)]);
}

// An object that is null or not a connective has no location to give, and the violation's own is
// left as it was.
void TViolation::TakeLocationOf(TAbstractObject* Object) {
    if (!Object || !Object->InheritsFrom(TConnective::StaticClass())) return;
    const auto* connective = static_cast<TConnective*>(Object);
    LocationX = connective->LocationX;
    LocationY = connective->LocationY;
}

// Takes ownership in any case: a false result means the violation has been freed, so the caller
// must not use a pointer to it afterwards.
bool TViolation::Submit(std::unique_ptr<TViolation> Violation) {
    if (!Violation || Violation->ErrorLevel == eErrorLevelNoReport) return false;
    // Each related object found by its id once, for both walks of the submission.
    std::vector<TAbstractObject*> related(size_t(Violation->RelatedObjectCount()));
    for (size_t i = 0; i < related.size(); ++i)
        related[i] = Violation->RelatedObject(int32_t(i));
    return Submit(std::move(Violation), related);
}

// Related must hold the violation's related objects, already looked up. Entries may be null where
// an object is gone; both loops pass over them.
bool TViolation::Submit(std::unique_ptr<TViolation> Violation, std::span<TAbstractObject* const> Related) {
    if (!Violation || Violation->ErrorLevel == eErrorLevelNoReport) return false;
    // One related object with checking suppressed is enough to drop the whole finding, and this is
    // settled before any schematic object is marked.
    for (TAbstractObject* object : Related)
        if (IsErcSuppressed(object)) return false;
    TSourceDocument* document = Violation->OwnerDocument;
    TProject* project = document ? document->Project() : nullptr;
    // The project's level for the kind is tested besides the violation's own, because the two can
    // differ once a kind takes its level from the connection matrix.
    if (project && IsErrorKindApplicable(Violation->ErrorKind, project->ObjectId) &&
        project->ErrorLevel(Violation->ErrorKind) != eErrorLevelNoReport) {
        // Marking comes before the tests below and before the search for an equal violation, so
        // schematic objects are marked even when the violation itself is not kept.
        for (TAbstractObject* object : Related) {
            if (!object || !object->InheritsFrom(TConnective::StaticClass())) continue;
            const InterfacePtr<IInterface>& handle = static_cast<TConnective*>(object)->SCHObjectHandle;
            InterfacePtr<ISch_GraphicalObject> graphical;
            if (handle && Supports(handle, graphical))
                MarkSchematicErrorObject(project, graphical.Get(), *Violation);
        }
    }
    if (document && (document->ScrapCompiling || document->UpdatingFromEditor)) return false;
    if (!project || !project->ViolationManager()) return false;
    // AddViolation takes the violation out of the pointer only when it keeps it; otherwise the
    // pointer still owns it and frees it on return.
    return project->ViolationManager()->AddViolation(Violation);
}

// Hash must be what DetailHash gives for this violation's kind and the text, or equal findings
// will not meet in the index. KnownNew makes AddViolation skip its search, so the caller must have
// found that no equal violation is held.
void TViolation::TakeDetail(QString Detail, uint64_t Hash, bool KnownNew) {
    FDetail = std::move(Detail);
    FDetailBuilt = true;
    FTextHash = Hash;
    FKnownNew = KnownNew;
}

QString TViolation::GetDetailString() {
    if (!FDetailBuilt) {
        // Written once and cached, so later changes to the kept values do not show in the text.
        // Without a row, or with a row that has no routine, the first kept text is used, or an
        // empty string if there is none.
        FDetail = KindRow && KindRow->Detail ? KindRow->Detail(*this) : KeptTexts.value(0);
        FDetailBuilt = true;
    }
    return FDetail;
}

QString TViolation::GetLongDescriptor() {
    return GetViolationTypeDescription(TErrorKind(ErrorKind));
}

int32_t TViolation::GetImageIndex() {
    return cFirstLevelTreeImage + ErrorLevel;
}

// Related objects become children of the violation's node, one level deep; those no longer alive
// are left out, so there may be fewer children than the count says.
TdxTreeListNode* TViolation::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetDetailString(), this, GetImageIndex());
    TreeNode = node;
    for (int32_t i = 0; i < RelatedObjectCount(); ++i)
        if (TAbstractObject* object = RelatedObject(i))
            AddTreeObjectNode(Tree, node, object->GetLongDescriptor(), object, object->GetImageIndex());
    return node;
}

void TViolation::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Error Kind"), GetLongDescriptor());
    AddTreeNameValue(Tree, QStringLiteral("Error Details"), GetDetailString());
    AddTreeNameValue(Tree, QStringLiteral("Document"), OwnerDocument ? OwnerDocument->FileName() : QString());
    for (int32_t i = 0; i < RelatedObjectCount(); ++i)
        if (TAbstractObject* object = RelatedObject(i))
            AddTreeNameValue(Tree, GetObjectKindName(object->ObjectId), object->GetLongDescriptor());
}

// ---------------------------------------------------------------- TViolationManager

TViolationManager::TViolationManager(TProject* AProject)
    : TConnective(nullptr)
    , FProject(AProject)
    , FViolations(nullptr, CompareViolations, 1, 10, 50) {
    // The manager has no owner document and reaches its project through FProject instead.
    ObjectId = eIdViolationManager;
}

TViolationManager::~TViolationManager() {
    ClearViolations();
    DetachAdapter();
}

// Pending violations are sorted in first, so an index is valid only until the next violation is
// added, changed or freed.
TViolation* TViolationManager::GetViolation(int32_t Index) const {
    Settle();
    return static_cast<TViolation*>(FViolations.GetItem(Index));
}

template <class Pred> TViolation* TViolationManager::FindInTextIndex(uint64_t Hash, Pred Equal) const {
    if (FByText.empty()) return nullptr;
    const size_t mask = FByText.size() - 1;
    for (size_t i = FirstSlot(Hash, mask);; i = (i + 1) & mask) {
        const TTextSlot& slot = FByText[i];
        // Null with hash 0 is a slot not used since the last rebuild and ends the search. A freed
        // slot, null with hash 1, is stepped over, because the violation sought may lie beyond it.
        if (!slot.Violation && slot.Hash == 0) return nullptr;
        // The stored hash is compared first, so the violation and its text are read only on a
        // match; different texts with the same hash are told apart by Equal.
        if (slot.Violation && slot.Hash == Hash && Equal(*slot.Violation)) return slot.Violation;
    }
}

TViolation* TViolationManager::FindEqual(TViolation* Violation, uint64_t Hash) const {
    return FindInTextIndex(Hash, [Violation](TViolation& Kept) { return EqualViolations(Kept, *Violation); });
}

uint64_t TViolationManager::DetailHash(int32_t Kind, const QString& Detail) {
    return TextAndKindHash(Kind, Detail);
}

// Affects speed alone. If the index is resized before the lookup, the fetched line is merely not
// the one needed.
void TViolationManager::FetchTextSlot(uint64_t Hash) const {
    if (!FByText.empty()) FetchLine(&FByText[FirstSlot(Hash, FByText.size() - 1)]);
}

// Answers before a violation is constructed. Hash must come from DetailHash for the same kind and
// text, otherwise an equal violation would be missed.
bool TViolationManager::HoldsEqual(int32_t Kind, int32_t Level, int32_t RelatedCount, const QString& Detail,
                                   uint64_t Hash) const {
    return FindInTextIndex(Hash, [&](TViolation& Kept) {
               return EqualToViolation(Kept, Kind, Level, RelatedCount, Detail);
           }) != nullptr;
}

// Capacity must be a power of two greater than the number of violations held. Freed slots are not
// carried over, which is how they are got rid of.
void TViolationManager::ResizeTextIndex(size_t Capacity) {
    std::vector<TTextSlot> old;
    old.swap(FByText);
    FByText.assign(Capacity, TTextSlot());
    // Reset before placing, since PlaceText counts each entry again.
    FByTextTaken = FByTextFreed = 0;
    for (const TTextSlot& slot : old)
        if (slot.Violation) PlaceText(slot);
}

void TViolationManager::PlaceText(const TTextSlot& Slot) {
    const size_t mask = FByText.size() - 1;
    size_t i = FirstSlot(Slot.Hash, mask);
    // Takes the first slot without a violation, empty or freed, and does not look for an equal
    // entry. There must be such a slot or the loop would not end; IndexText sees to that.
    while (FByText[i].Violation)
        i = (i + 1) & mask;
    // A reused freed slot moves from one count to the other, so their sum stays the number of
    // slots that are not empty.
    if (FByText[i].Hash == 1) --FByTextFreed;
    FByText[i] = Slot;
    ++FByTextTaken;
}

void TViolationManager::IndexText(TViolation* Violation, uint64_t Hash) {
    // At most half the slots taken or freed, so that a search soon meets an empty one.
    if ((FByTextTaken + FByTextFreed + 1) * 2 > FByText.size())
        ResizeTextIndex(std::max<size_t>(64, std::bit_ceil((FByTextTaken + 1) * 4)));
    // Kept in the violation so that Unindex can find the slot without hashing the text again.
    Violation->FTextHash = Hash;
    PlaceText({Violation->FTextHash, Violation});
}

void TViolationManager::Unindex(TViolation* Violation) {
    if (FByText.empty()) return;
    const size_t mask = FByText.size() - 1;
    for (size_t i = FirstSlot(Violation->FTextHash, mask);; i = (i + 1) & mask) {
        TTextSlot& slot = FByText[i];
        if (!slot.Violation && slot.Hash == 0) return;
        if (slot.Violation == Violation) {
            // Marked freed, not empty. If two violations both start at slot 5 and the second went
            // to slot 6, emptying slot 5 would end a search for the second too early.
            slot = {1, nullptr};
            --FByTextTaken;
            ++FByTextFreed;
            return;
        }
    }
}

// Const because readers call it: the set of violations stays the same and only their place
// changes, from pending to ordered.
void TViolationManager::Settle() const {
    if (FPending.empty()) return;
    std::vector<TViolation*> batch;
    batch.swap(FPending);
    const size_t ordered = size_t(FViolations.GetCount());
    // A few additions are cheaper one by one than rebuilding the list. With 1000 ordered, a batch
    // of 124 is added singly (992 < 1000) and one of 125 is sorted and merged.
    if (batch.size() <= 8 || batch.size() * 8 < ordered) {
        for (TViolation* violation : batch)
            FViolations.Add(violation);
        return;
    }
    // Sorted on a copy of the head of each key, so that most comparisons read no violation.
    struct TEntry {
        std::array<uint64_t, 3> Head{};
        bool Keyed = false;
        TViolation* Violation = nullptr;
    };
    std::vector<TEntry> entries(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        TEntry& entry = entries[i];
        entry.Violation = batch[i];
        const std::u16string* key = batch[i]->OrderKey();
        entry.Keyed = key != nullptr;
        // Packs the first 12 units of the key, the earliest in the highest bits, so that comparing
        // words as numbers compares units in order: ab becomes 0x0061006200000000. A shorter key
        // is padded with zeros and so comes first or ties.
        for (size_t u = 0; key && u < std::min<size_t>(key->size(), 4 * entry.Head.size()); ++u)
            entry.Head[u / 4] |= uint64_t((*key)[u]) << (16 * (3 - u % 4));
    }
    std::sort(entries.begin(), entries.end(), [](const TEntry& A, const TEntry& B) {
        // Differing heads settle the order just as the full keys would. Equal heads settle
        // nothing, as the keys may differ after 12 units, and entries without a key have no head
        // to use.
        if (A.Keyed && B.Keyed && A.Head != B.Head) return A.Head < B.Head;
        // Uses the keys and not CompareViolations, which answers 1 for two duplicate-net findings
        // in either order and would keep the serial ids below from deciding.
        if (const int c = CompareViolationKeys(*A.Violation, *B.Violation)) return c < 0;
        // Equal ones newest first, where Add puts them.
        return A.Violation->SerialId() > B.Violation->SerialId();
    });
    for (size_t i = 0; i < entries.size(); ++i)
        batch[i] = entries[i].Violation;
    std::vector<TAbstractObject*> merged;
    merged.reserve(ordered + batch.size());
    if (ordered == 0) {
        merged.assign(batch.begin(), batch.end());
    } else {
        std::vector<TAbstractObject*> existing;
        FViolations.CopyToList(existing);
        // On equal keys the newer (the batch) goes first.
        std::merge(batch.begin(), batch.end(), existing.begin(), existing.end(), std::back_inserter(merged),
                   [](TAbstractObject* A, TAbstractObject* B) {
                       return CompareViolationKeys(*static_cast<TViolation*>(A),
                                                   *static_cast<TViolation*>(B)) < 0;
                   });
    }
    // Clearing the list does not free the violations; merged still holds them, and they are put
    // back below.
    FViolations.Clear();
    // In order already: appended, not searched for.
    FViolations.Add(merged.front());
    for (size_t i = 1; i < merged.size(); ++i)
        FViolations.Insert(int32_t(i), merged[i]);
}

// On true the manager owns the violation and the caller's pointer is empty; on false the pointer
// is left holding it.
bool TViolationManager::AddViolation(std::unique_ptr<TViolation>& Violation) {
    if (!Violation) return false;
    // Hashed once for the search and the index: the text is as long as the violation's. A
    // violation not kept has a hash only when its maker gave it with its text.
    const uint64_t hash = Violation->FTextHash ? Violation->FTextHash : TextAndKindHash(*Violation);
    // The flag holds for this one submission, so it is cleared as it is read.
    const bool knownNew = std::exchange(Violation->FKnownNew, false);
    if (!knownNew && FindEqual(Violation.get(), hash)) return false;
    if (!IsErrorKindApplicable(Violation->ErrorKind, FProject ? FProject->ObjectId : eIdAbstractObject))
        return false;
    TViolation* kept = Violation.release();
    // Not sorted in here: a compile adds many violations in a row, and Settle can then order them
    // in one go.
    FPending.push_back(kept);
    FByDocument[kept->OwnerDocument].push_back(kept);
    IndexText(kept, hash);
    // A set manager is what marks a violation as kept: FindKeptViolation tests it, and
    // AddRelatedObject uses it to re-sort the violation.
    kept->FManager = this;
    if (!ReportToMessages) return true;
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    // Without a workspace or messages manager the message is left out, but the violation is kept
    // and the result is still true.
    if (messages)
        messages->AddMessage(u'[' + ErrorLevelName(kept->ErrorLevel) + u']', kept->GetDetailString(),
                             QStringLiteral("Compiler"), kept->GetOwnerDocumentName(),
                             QStringLiteral("Atlasdesk:View"), ViolationCallBackParameters(*kept),
                             cFirstLevelMessageImage + kept->ErrorLevel, false);
    return true;
}

// Takes the violation out of the order alone. It stays owned, indexed and listed under its
// document, so the caller must put it back in the pending list.
void TViolationManager::Forget(TViolation* Violation) {
    const auto pending = std::find(FPending.begin(), FPending.end(), Violation);
    if (pending != FPending.end()) {
        FPending.erase(pending);
        return;
    }
    const int32_t index = FViolations.IndexOf(Violation);
    if (index >= 0) FViolations.Delete(index);
}

template <class Pred> void TViolationManager::FreeIf(Pred Predicate) {
    // Each violation is read in the order of memory, not of the list: a compile frees many
    // at once.
    std::vector<TAbstractObject*> all;
    FViolations.CopyToList(all);
    // Pending violations are included directly, with no need to sort them in before they are
    // freed.
    all.insert(all.end(), FPending.begin(), FPending.end());
    // FreeListed also depends on this order, as it looks pointers up by binary search.
    std::sort(all.begin(), all.end(), std::less<>());
    std::vector<TAbstractObject*> freed;
    for (TAbstractObject* object : all)
        if (object && Predicate(*static_cast<TViolation*>(object))) freed.push_back(object);
    FreeListed(freed);
}

// Freed must be sorted by address, without nulls. The pointers are taken out of every container
// first and deleted last, since the steps before still read the hash and the document of each
// violation.
void TViolationManager::FreeListed(const std::vector<TAbstractObject*>& Freed) {
    if (Freed.empty()) return;
    // The order of those that stay is kept; pending ones stay pending.
    const auto isFreed = [&](TAbstractObject* Object) {
        return std::binary_search(Freed.begin(), Freed.end(), Object, std::less<>());
    };
    std::vector<const TSourceDocument*> documents;
    for (TAbstractObject* object : Freed) {
        Unindex(static_cast<TViolation*>(object));
        // Skips a repeat of the document just added, which keeps the list short when neighbours
        // share one; the sort and unique below remove the rest.
        if (documents.empty() || documents.back() != object->OwnerDocument)
            documents.push_back(object->OwnerDocument);
    }
    std::sort(documents.begin(), documents.end());
    documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
    for (const TSourceDocument* document : documents)
        if (const auto listed = FByDocument.find(document); listed != FByDocument.end()) {
            std::erase_if(listed->second, isFreed);
            if (listed->second.empty()) FByDocument.erase(listed);
        }
    std::erase_if(FPending, isFreed);
    // Clearing items leaves the positions unchanged during the walk, and Pack then closes the gaps
    // together instead of shifting the list for each removal.
    for (int32_t i = 0; i < FViolations.GetCount(); ++i)
        if (isFreed(FViolations.GetItem(i))) FViolations.ClearItem(i);
    FViolations.Pack();
    for (TAbstractObject* object : Freed)
        delete object;
}

void TViolationManager::ClearViolations() {
    std::vector<TAbstractObject*> all;
    FViolations.CopyToList(all);
    all.insert(all.end(), FPending.begin(), FPending.end());
    // The containers are emptied before the violations are deleted, so none is left holding a
    // pointer to freed memory.
    FPending.clear();
    FViolations.Clear();
    FByDocument.clear();
    FByText.clear();
    FByTextTaken = FByTextFreed = 0;
    // Freed in the order of their memory, not of the list: many violations go at once.
    std::sort(all.begin(), all.end(), std::less<>());
    for (TAbstractObject* object : all)
        delete object;
}

void TViolationManager::ClearViolationsOfStage(int32_t Stage) {
    FreeIf([Stage](const TViolation& v) { return v.CompilationStage == Stage; });
}

void TViolationManager::ClearViolationsOfDocument(const TSourceDocument* Document) {
    const auto listed = FByDocument.find(Document);
    if (listed == FByDocument.end()) return;
    // Copied before the entry is erased, as erasing destroys the list. FreeListed then finds no
    // entry for this document and has nothing to filter there.
    std::vector<TAbstractObject*> freed(listed->second.begin(), listed->second.end());
    FByDocument.erase(listed);
    std::sort(freed.begin(), freed.end(), std::less<>());
    FreeListed(freed);
}

// Walks the whole list on each call. The tree building below calls it for every level, document
// and kind it tries, so its cost grows with the number of violations.
template <class Pred> int32_t TViolationManager::CountIf(Pred Predicate) const {
    Settle();
    int32_t count = 0;
    for (int32_t i = 0; i < FViolations.GetCount(); ++i)
        if (const TViolation* v = GetViolation(i); v && Predicate(*v)) ++count;
    return count;
}

int32_t TViolationManager::CountByStage(int32_t Stage) const {
    return CountIf([=](const TViolation& v) { return v.CompilationStage == Stage; });
}

int32_t TViolationManager::CountByStageAndLevel(int32_t Stage, int32_t Level) const {
    return CountIf([=](const TViolation& v) { return v.CompilationStage == Stage && v.ErrorLevel == Level; });
}

int32_t TViolationManager::CountByStageLevelAndDocument(int32_t Stage, int32_t Level,
                                                        const TSourceDocument* Document) const {
    return CountIf([=](const TViolation& v) {
        return v.CompilationStage == Stage && v.ErrorLevel == Level && v.OwnerDocument == Document;
    });
}

int32_t TViolationManager::CountByStageLevelDocumentAndKind(int32_t Stage, int32_t Level, int32_t Kind,
                                                            const TSourceDocument* Document) const {
    return CountIf([=](const TViolation& v) {
        return v.CompilationStage == Stage && v.ErrorLevel == Level && v.ErrorKind == Kind &&
               v.OwnerDocument == Document;
    });
}

// Nests stage, level, document, kind and violation. A group is counted before its node is made, so
// empty groups get no node and a caption can show its total.
TdxTreeListNode* TViolationManager::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // The first violation of a document name decides the document.
    TSortedUniqueStringList documents;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TViolation* v = GetViolation(i);
        const QString key = v->GetOwnerDocumentName();
        if (documents.IndexOf(key) < 0) documents.AddObject(key, v->OwnerDocument);
    }
    for (int32_t stage = 0; stage <= 1; ++stage) {
        const int32_t inStage = CountByStage(stage);
        if (inStage <= 0) continue;
        const QString stageName = CompilationStageName(stage);
        TdxTreeListNode* stageNode =
            AddTreeObjectNode(Tree, ParentNode, Counted(stageName, inStage), this, cStageTreeImage);
        for (int32_t level = 0; level <= 3; ++level) {
            const int32_t inLevel = CountByStageAndLevel(stage, level);
            if (inLevel <= 0) continue;
            TdxTreeListNode* levelNode = AddTreeObjectNode(
                Tree, stageNode,
                Counted(ErrorLevelName(level) + QStringLiteral("s during ") + stageName, inLevel), this,
                cFirstLevelTreeImage + level);
            for (int32_t d = 0; d < documents.Count(); ++d) {
                auto* document = static_cast<TSourceDocument*>(documents.Objects(d));
                const int32_t inDocument = CountByStageLevelAndDocument(stage, level, document);
                if (inDocument <= 0) continue;
                // Violations without a document are grouped under a null one, with an empty
                // caption and image 0.
                const QString caption = document ? document->GetLongDescriptor() : QString();
                TdxTreeListNode* documentNode =
                    AddTreeObjectNode(Tree, levelNode, Counted(caption, inDocument), document,
                                      document ? document->GetImageIndex() : 0);
                for (int32_t kind = 0; kind < cErrorKindCount; ++kind) {
                    const int32_t inKind = CountByStageLevelDocumentAndKind(stage, level, kind, document);
                    if (inKind <= 0) continue;
                    TdxTreeListNode* kindNode = AddTreeObjectNode(
                        Tree, documentNode, Counted(GetViolationTypeDescription(TErrorKind(kind)), inKind),
                        const_cast<TConnectiveList*>(&FViolations), cFirstLevelTreeImage + level);
                    for (int32_t i = 0; i < GetCount(); ++i) {
                        TViolation* v = GetViolation(i);
                        if (v->CompilationStage == stage && v->ErrorLevel == level && v->ErrorKind == kind &&
                            v->OwnerDocument == document)
                            v->AddToTree(Tree, kindNode);
                    }
                }
            }
            Tree->SetExpanded(levelNode, false);
        }
        Tree->SetExpanded(stageNode, false);
    }
    return ParentNode;
}

void TViolationManager::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    for (int32_t i = 0; i < GetCount(); ++i) {
        TViolation* v = GetViolation(i);
        AddTreeNameValue(Tree, v->GetLongDescriptor(), GetViolationTypeDescription(TErrorKind(v->ErrorKind)));
    }
}

// ---------------------------------------------------------------- free routines

QString ViolationCallBackParameters(const TViolation& Violation) {
    // Gives text such as ShowError=42. The message carries the serial number and not a pointer, so
    // it may outlive the violation: FindKeptViolation then finds nothing.
    return cShowErrorKey + QString::number(Violation.SerialId());
}

TViolation* FindKeptViolation(int64_t Number) {
    TAbstractObject* object = TAbstractObject::FindLiveObject(Number);
    if (!object || !object->InheritsFrom(TViolation::StaticClass())) return nullptr;
    auto* violation = static_cast<TViolation*>(object);
    // A violation that is alive but not taken by a manager, such as one still being submitted,
    // does not count as kept.
    return violation->Manager() ? violation : nullptr;
}

TViolation* FindKeptViolationOfParameters(const QString& Parameters) {
    for (const QString& part : Parameters.split(u'|')) {
        // The key may stand in any part and in any case: from View=1|showerror= 42 the number read
        // is 42. The first part with the key decides; if its number cannot be read the result is
        // null and later parts are not tried.
        if (!part.startsWith(cShowErrorKey, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int64_t number = part.mid(cShowErrorKey.size()).trimmed().toLongLong(&ok);
        return ok ? FindKeptViolation(number) : nullptr;
    }
    return nullptr;
}

// Both objects must be violations, as they are cast unchecked. A null on either side compares
// equal to anything.
int CompareViolations(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TViolation*>(A);
    auto* b = static_cast<TViolation*>(B);
    int result = CompareViolationKeys(*a, *b);
    // Two duplicate-net findings are never the same finding.
    if (result == 0 && a->ErrorKind == eError_DuplicateNets && b->ErrorKind == eError_DuplicateNets)
        result = 1;
    return result;
}

TProject* GetViolationProject(const TAbstractObject* Object) {
    if (!Object) return nullptr;
    // A document stands for itself; any other object is taken to its owner document.
    const TSourceDocument* document = Object->InheritsFrom(TSourceDocument::StaticClass())
                                          ? static_cast<const TSourceDocument*>(Object)
                                          : Object->OwnerDocument;
    return document ? document->Project() : nullptr;
}

// Goes by the owner document alone, without the special case for documents in GetViolationProject.
// The result is null if any step on the way is missing.
TViolationManager* GetViolationManagerOf(const TAbstractObject* Object) {
    const TSourceDocument* document = Object ? Object->OwnerDocument : nullptr;
    const TProject* project = document ? document->Project() : nullptr;
    return project ? project->ViolationManager() : nullptr;
}

bool IsErcSuppressed(const TAbstractObject* Object) {
    if (!Object) return false;
    if (Object->ObjectId == eIdNet && Object->InheritsFrom(TNet::StaticClass()))
        return static_cast<const TNet*>(Object)->SuppressERC;
    // The range test relies on the order of the object ids, both ends included, and the class test
    // makes the cast valid. An item takes the setting from its net; one without a net is not
    // suppressed.
    if (Object->ObjectId >= eIdPin && Object->ObjectId <= eIdPort &&
        Object->InheritsFrom(TNetItem::StaticClass())) {
        const TNet* net = static_cast<const TNetItem*>(Object)->OwnerNetLogical;
        return net && net->SuppressERC;
    }
    return false;
}

void MarkSchematicErrorObject(const TProject* Project, IInterface* SchObject, const TViolation& Violation) {
    InterfacePtr<ISch_GraphicalObject> object;
    if (!Project || !SchObject || !Supports(SchObject, object)) return;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
    if (!preferences || Violation.ErrorKind == eError_NoError) return;
    // The level is the project's for the kind, not the violation's own, so that it compares fairly
    // with the level of the kind already marked on the object.
    const TErrorLevel level = Project->ErrorLevel(Violation.ErrorKind);
    const int32_t existing = object->GetState_ErrorKind();
    // The object keeps the marker of a more severe kind.
    const bool keepMarker = existing != eError_NoError && Project->ErrorLevel(existing) > level;
    if (!keepMarker && preferences->Get_ViolationDisplayByLevel(level)) {
        object->SetState_ErrorKind(Violation.ErrorKind);
        object->SetState_ErrorColor(preferences->Get_ViolationColorByLevel(level));
        object->SetState_DisplayError(preferences->Get_ViolationDisplayByLevel(level));
    }
    // One text per level and kind, shared by every object it marks: a sheet of a million
    // pins off its grid holds that text once, not a million times.
    thread_local std::map<std::pair<int32_t, int32_t>, QString> marks;
    QString& text = marks[{int32_t(level), int32_t(Violation.ErrorKind)}];
    // An empty text means the entry was just created by the lookup above; it is filled once per
    // thread. Handing it on shares its data, as QString copies do.
    if (text.isEmpty())
        text = ErrorLevelName(level) + QStringLiteral(": ") +
               GetViolationTypeDescription(TErrorKind(Violation.ErrorKind));
    // Errors and above are added with true and warnings with false; at other levels the object
    // gets no text, though its marker may have been set.
    if (level >= eErrorLevelError)
        object->AddErrorString(text, true);
    else if (level == eErrorLevelWarning)
        object->AddErrorString(text, false);
}

} // namespace atlasdesk
