/*
 * Pairs each implementation of a part with an edited copy, so that edits gather in records while
 * the model keeps its own objects. A record's state is not stored but read off its two sides:
 * which of Existing and Edited is there, and whether both stand on the same design object. New
 * content enters as a free replica, read while it briefly sits in the part's component, through
 * ReplaceFrom or CreateFromDesign. The part's bulk operations match records by type and name and
 * end in one of those two.
 */
#include "atlasdesk/libupdate/Manage_SchImplementation_Data.h"

#include <algorithm>

#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

IInterface* ObjectOf(const TComponentImplementation* Implementation) {
    return Implementation ? Implementation->SCHObjectHandle.Get() : nullptr;
}

// Reads a free implementation as the part's own: the editor resolves its links only while
// the object sits in a component.
std::unique_ptr<TComponentImplementation> ReadThroughComponent(TPartData& Part, ISch_Implementation* Object) {
    InterfacePtr<ISch_BasicContainer> container(static_cast<ISch_BasicContainer*>(Object));
    Part.Component->AddSchObject(container);
    auto read = std::make_unique<TComponentImplementation>(Part.Part->OwnerDocument, Object, Part.Part);
    Part.Component->RemoveSchObject(container);
    return read;
}

TImplementationData* FindIn(const std::vector<std::pair<QString, TImplementationData*>>& List,
                            const QString& ModelType) {
    for (const auto& [type, record] : List)
        if (SameText(type, ModelType)) return record;
    return nullptr;
}

// Overwrites the entry whose type matches in any letter case and appends one only when none does,
// so a list holds at most one record per type and FindIn can stop at its first hit.
void SetIn(std::vector<std::pair<QString, TImplementationData*>>& List, const QString& ModelType,
           TImplementationData* Record) {
    for (auto& [type, record] : List)
        if (SameText(type, ModelType)) {
            record = Record;
            return;
        }
    List.emplace_back(ModelType, Record);
}

} // namespace

bool ImplementationsEqual(TComponentImplementation& A, TComponentImplementation& B) {
    if (A.UseComponentLibrary != B.UseComponentLibrary || !SameText(A.ModelName, B.ModelName) ||
        !SameText(A.ModelType, B.ModelType) || !SameText(A.PortMap, B.PortMap))
        return false;
    if (A.DatafileLinks.size() != B.DatafileLinks.size() || A.ParameterCount() != B.ParameterCount())
        return false;
    // For library models the links' contents are not looked at; the owner parts decide. A missing
    // part counts as kind Any, and two parts of kind Any are equal whatever their identifiers.
    if (A.UseComponentLibrary) {
        const TLibIdentifierKind kindA = A.Part ? A.Part->LibIdentifierKind : eLibIdentifierKind_Any;
        const TLibIdentifierKind kindB = B.Part ? B.Part->LibIdentifierKind : eLibIdentifierKind_Any;
        if (kindA != kindB) return false;
        return kindA == eLibIdentifierKind_Any || SameText(A.Part ? A.Part->LibraryIdentifier : QString(),
                                                           B.Part ? B.Part->LibraryIdentifier : QString());
    }
    // Sizes were found equal above, so one index serves both lists. Links are compared by
    // position: the same two links in swapped order make the implementations differ.
    for (size_t i = 0; i < A.DatafileLinks.size(); ++i) {
        const TModelDatafileLink &a = A.DatafileLinks[i], &b = B.DatafileLinks[i];
        if (!SameText(a.EntityName, b.EntityName) || !SameText(a.Location, b.Location) ||
            !SameText(a.FileKind, b.FileKind))
            return false;
    }
    return true;
}

InterfacePtr<ISch_Implementation> ReplicateImplementation(ISch_Implementation* Source) {
    InterfacePtr<ISch_Implementation> replica;
    if (!Source) return replica;
    if (InterfacePtr<ISch_BasicContainer> copy = Source->Replicate()) Supports(copy, replica);
    return replica;
}

// Must be given a free object, never one that belongs to the model. The caller's pointer is
// emptied afterwards, so a second call does nothing.
void DestroyFreeImplementation(InterfacePtr<ISch_Implementation>& Object) {
    if (!Object) return;
    if (InterfacePtr<ISch_ServerInterface> server = SchServer()) {
        InterfacePtr<ISch_BasicContainer> container(static_cast<ISch_BasicContainer*>(Object.Get()));
        server->DestroySchObject(container);
    }
    Object = nullptr;
}

// ---------------------------------------------------------------- TImplementationData

TImplementationData::TImplementationData(TPartData* AOwner, TComponentImplementation* AExisting)
    : Owner(AOwner)
    , Existing(AExisting) {}

TImplementationData::~TImplementationData() {
    ClearEdited();
}

// Only Edited present gives Added, only Existing gives Removed, neither gives Void. With both, a
// shared design object means Unchanged; content is not compared, so a replica with the very same
// content still reads as Modified.
TImplementationChange TImplementationData::State() const {
    if (!Existing) return Edited ? TImplementationChange::Added : TImplementationChange::Void;
    if (!Edited) return TImplementationChange::Removed;
    return ObjectOf(Edited.get()) == ObjectOf(Existing) ? TImplementationChange::Unchanged
                                                        : TImplementationChange::Modified;
}

// The pointer is borrowed from Edited, and ClearEdited may destroy the object behind it, so code
// that goes on to change the record should work from a replica.
ISch_Implementation* TImplementationData::EditedObject() const {
    InterfacePtr<ISch_Implementation> object;
    if (Edited && Edited->SCHObjectHandle) Supports(Edited->SCHObjectHandle, object);
    return object.Get();
}

void TImplementationData::ClearEdited() {
    if (!Edited) return;
    if (ObjectOf(Edited.get()) != ObjectOf(Existing)) {
        InterfacePtr<ISch_Implementation> replica(EditedObject());
        DestroyFreeImplementation(replica);
    }
    Edited.reset();
    ValidationText = cNotValidated;
}

void TImplementationData::ReplaceFrom(ISch_Implementation* Source) {
    // Copied before ClearEdited runs, so Source may be this record's own edited object, and a
    // failed copy leaves the record as it was.
    InterfacePtr<ISch_Implementation> replica = ReplicateImplementation(Source);
    if (!replica || !Owner->Component) return;
    // Read before ClearEdited drops the edited copy. A removed record falls back on the model's
    // flag, so one that was current in the model returns as current.
    replica->SetState_IsCurrent(Edited ? Edited->IsCurrent : Existing && Existing->IsCurrent);
    ClearEdited();
    Edited = ReadThroughComponent(*Owner, replica.Get());
    ValidationText = cNotValidated;
}

// A removed record still answers with the type and name of Existing, which lets ReplaceMatching
// find it; a void record gives an empty text.
QString TImplementationData::ModelType() const {
    return Edited ? Edited->ModelType : Existing ? Existing->ModelType : QString();
}

QString TImplementationData::ModelName() const {
    return Edited ? Edited->ModelName : Existing ? Existing->ModelName : QString();
}

// ---------------------------------------------------------------- TPartData

TPartData::TPartData(TPart* APart, InterfacePtr<ISch_Component> AComponent)
    : Part(APart)
    , Component(std::move(AComponent)) {
    for (int32_t i = 0, n = Part->Implementations.GetCount(); i < n; ++i) {
        TComponentImplementation* existing = Part->Implementation(i);
        auto record = std::make_unique<TImplementationData>(this, existing);
        record->Edited = existing->Clone(existing->OwnerDocument);
        // Both lists start from the same records, and CreateECO later looks for where they part.
        // Should two implementations of one type be flagged current, the later one wins, because
        // SetIn overwrites.
        if (existing->IsCurrent) {
            SetIn(FCurrentExisting, existing->ModelType, record.get());
            SetIn(FCurrentEdited, record->Edited->ModelType, record.get());
        }
        Implementations.push_back(std::move(record));
    }
}

TPartData::~TPartData() = default;

TImplementationData* TPartData::CurrentExisting(const QString& ModelType) const {
    return FindIn(FCurrentExisting, ModelType);
}

TImplementationData* TPartData::CurrentEdited(const QString& ModelType) const {
    return FindIn(FCurrentEdited, ModelType);
}

void TPartData::SetCurrentEdited(const QString& ModelType, TImplementationData* Record) {
    SetIn(FCurrentEdited, ModelType, Record);
}

void TPartData::DropVoidRecords() {
    auto isVoid = [](const std::unique_ptr<TImplementationData>& r) {
        return r->State() == TImplementationChange::Void;
    };
    // These lists hold bare pointers into Implementations, so their entries must go before the
    // records are destroyed below; the test itself still calls State on the record.
    for (auto* list : {&FCurrentExisting, &FCurrentEdited})
        std::erase_if(
            *list, [&](const auto& entry) { return entry.second->State() == TImplementationChange::Void; });
    std::erase_if(Implementations, isVoid);
}

TImplementationData* TPartData::CreateFromDesign(ISch_Implementation* Source) {
    if (ReadOnly()) return nullptr;
    InterfacePtr<ISch_Implementation> replica = ReplicateImplementation(Source);
    if (!replica) return nullptr;
    auto record = std::make_unique<TImplementationData>(this, nullptr);
    record->Edited = ReadThroughComponent(*this, replica.Get());
    Implementations.push_back(std::move(record));
    return Implementations.back().get();
}

void TPartData::AddOrReinstate(ISch_Implementation* Source) {
    if (ReadOnly() || !Source) return;
    const QString type = Source->GetState_ModelType(), name = Source->GetState_ModelName();
    std::vector<TImplementationData*> removed;
    for (const auto& record : Implementations) {
        // A live match ends the call even if removed matches were already collected, so a part
        // that has DIP14 both removed and live is left alone.
        if (record->Edited && SameText(record->Edited->ModelType, type) &&
            SameText(record->Edited->ModelName, name))
            return;
        if (record->State() == TImplementationChange::Removed &&
            SameText(record->Existing->ModelType, type) && SameText(record->Existing->ModelName, name))
            removed.push_back(record.get());
    }
    if (!removed.empty()) {
        for (TImplementationData* record : removed)
            record->ReplaceFrom(Source);
        return;
    }
    const bool current = Source->GetState_IsCurrent();
    // The flag is switched off on Source just while it is replicated, so an added implementation
    // does not arrive as current, and is put back because Source belongs to the caller.
    Source->SetState_IsCurrent(false);
    CreateFromDesign(Source);
    Source->SetState_IsCurrent(current);
}

bool TPartData::ReplaceMatching(ISch_Implementation* Source) {
    if (ReadOnly() || !Source) return false;
    const QString type = Source->GetState_ModelType(), name = Source->GetState_ModelName();
    bool any = false;
    // Removed records match too, as their type and name come from Existing, and ReplaceFrom brings
    // them back; void ones are skipped.
    for (const auto& record : Implementations)
        if (record->State() != TImplementationChange::Void && SameText(record->ModelType(), type) &&
            SameText(record->ModelName(), name)) {
            record->ReplaceFrom(Source);
            any = true;
        }
    return any;
}

bool TPartData::EditWithModelEditor(IModelEditor& Editor, ISch_Implementation* Implementation,
                                    bool NewModel) {
    if (ReadOnly() || !Implementation) return false;
    InterfacePtr<ISch_BasicContainer> container(static_cast<ISch_BasicContainer*>(Implementation));
    Component->AddSchObject(container);
    // The implementation leaves the component again whatever the editor does.
    struct TTakeOut {
        ISch_Component& Component;
        InterfacePtr<ISch_BasicContainer>& Object;
        ~TTakeOut() { Component.RemoveSchObject(Object); }
    } takeOut{*Component, container};
    bool accepted = false;
    Editor.EditModel(InterfacePtr<ISch_Implementation>(Implementation), Component, NewModel, accepted);
    return accepted;
}

// ---------------------------------------------------------------- components and rows

TComponentData::TComponentData(TFullComponent* AComponent)
    : Component(AComponent) {}

TImplementationDataContainer::TImplementationDataContainer(const QString& AModelType,
                                                           const QString& AModelName)
    : ModelType(AModelType)
    , ModelName(AModelName) {
    Items.reserve(50);
}

// Keeps Items sorted by address and free of duplicates, which the binary search in GetCurrentState
// depends on. The front item, used as the row's head, is therefore the record with the lowest
// address and not the first one added. Adding the last record again fails the first test, is found
// by the search and changes nothing.
void TImplementationDataContainer::Add(TImplementationData* Record) {
    // Records are made one after another, so most arrive in order.
    if (Items.empty() || Items.back() < Record) {
        Items.push_back(Record);
        return;
    }
    const auto at = std::lower_bound(Items.begin(), Items.end(), Record);
    if (at == Items.end() || *at != Record) Items.insert(at, Record);
}

QString TImplementationDataContainer::DisplayName() const {
    return Versioned ? QStringLiteral("%1 (Version %2)").arg(ModelName).arg(VersionIndex + 1) : ModelName;
}

} // namespace atlasdesk
