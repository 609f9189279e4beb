/*
 * Runs the editing session over the records: Load builds the component data, a part selection
 * turns its records into rows, and commands that change what the rows show edit the records and
 * then group the rows anew. FComponents owns the components, their parts and through them the
 * records, while FSelectedParts and the rows hold bare pointers into that tree, so a rebuild ends
 * the life of any row a caller still holds. Content reaches the records as replicas of free
 * objects. CreateECO finally reports where the records differ from the model.
 */
#include "atlasdesk/libupdate/Manage_SchImplementation_Manager.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

// Rows are kept in this order, type first and then name, with letter case ignored. A result of 0
// means the same type and name, which several versions can share.
int CompareRows(const QString& TypeA, const QString& NameA, const QString& TypeB, const QString& NameB) {
    const int byType = TypeA.compare(TypeB, Qt::CaseInsensitive);
    return byType != 0 ? byType : NameA.compare(NameB, Qt::CaseInsensitive);
}

QString ReplaceQuestion(const QString& ModelName) {
    return QStringLiteral("Footprints with name ") + ModelName + QStringLiteral(" already exist.\r\n") +
           QStringLiteral("Do you wish to replace these footprints?");
}

// A free implementation of an operation's own (a replica of a row's first record, or one
// the editor's server made), destroyed when the scope ends.
struct TTemporaryReplica {
    explicit TTemporaryReplica(ISch_Implementation* Source)
        : Object(ReplicateImplementation(Source)) {}
    explicit TTemporaryReplica(InterfacePtr<ISch_Implementation> Made)
        : Object(std::move(Made)) {}
    ~TTemporaryReplica() { DestroyFreeImplementation(Object); }
    TTemporaryReplica(const TTemporaryReplica&) = delete;
    TTemporaryReplica& operator=(const TTemporaryReplica&) = delete;
    InterfacePtr<ISch_Implementation> Object;
};

// The schematic editor's object kind of an implementation.
constexpr int32_t cSchImplementationKind = 44;

} // namespace

TImplementationManager::TImplementationManager() = default;

TImplementationManager::~TImplementationManager() {
    // Rows point into records that FComponents owns, so they go first; the clipboard's replicas
    // belong to no record and have to be destroyed explicitly.
    FContainers.clear();
    ClearClipboard();
}

void TImplementationManager::ClearClipboard() {
    for (InterfacePtr<ISch_Implementation>& object : FClipboard)
        DestroyFreeImplementation(object);
    FClipboard.clear();
}

void TImplementationManager::Load(const std::vector<TFullComponent*>& AllComponents,
                                  const std::vector<TFullComponent*>& Selection) {
    // Rows and selected parts point into FComponents and must be emptied before it. They stay
    // empty after loading until SetPartSelection names the parts, while the type filter is kept.
    FContainers.clear();
    FSelectedParts.clear();
    FComponents.clear();
    // Components are found again through their sub-parts' design objects themselves.
    std::unordered_map<IInterface*, TComponentData*> byObject;
    std::unordered_map<const TFullComponent*, TComponentData*> byComponent;
    std::map<QString, TFullComponent*> byDesignator;
    byObject.reserve(AllComponents.size());
    byComponent.reserve(AllComponents.size());
    FComponents.reserve(AllComponents.size());
    // Any sub-part's design object is enough for a hit, so two component objects that share one
    // design object lead to the same data.
    auto dataOf = [&](const TFullComponent* Component) -> TComponentData* {
        for (int32_t i = 0, n = Component->SubParts.GetCount(); i < n; ++i)
            if (IInterface* object = Component->SubPart(i)->SCHObjectHandle.Get()) {
                const auto found = byObject.find(object);
                if (found != byObject.end()) return found->second;
            }
        const auto found = byComponent.find(Component);
        return found == byComponent.end() ? nullptr : found->second;
    };
    for (TFullComponent* component : AllComponents) {
        // Designators only find the components of a selection.
        if (!Selection.empty()) byDesignator.emplace(component->GetFullPhysicalDesignator(), component);
        // A component whose design object is already known gets no second data. Its designator was
        // entered just above, so a selection that names it still reaches the shared data.
        if (dataOf(component)) continue;
        auto data = std::make_unique<TComponentData>(component);
        for (int32_t i = 0, n = component->SubParts.GetCount(); i < n; ++i) {
            TPart* part = component->SubPart(i);
            InterfacePtr<ISch_Component> schComponent;
            if (part->SCHObjectHandle) Supports(part->SCHObjectHandle, schComponent);
            data->Parts.push_back(std::make_unique<TPartData>(part, schComponent));
            if (IInterface* object = part->SCHObjectHandle.Get()) byObject.emplace(object, data.get());
        }
        byComponent.emplace(component, data.get());
        FComponents.push_back(std::move(data));
    }
    if (Selection.empty()) {
        for (const auto& data : FComponents)
            data->Selected = data->Component->HasSelectedSubPart();
    } else {
        // Matched by designator and then through the design objects, so a selected component need
        // not be the very object that was loaded; one without a counterpart is passed over.
        for (TFullComponent* selected : Selection) {
            if (!selected->HasSelectedSubPart()) continue;
            const auto found = byDesignator.find(selected->GetFullPhysicalDesignator());
            if (found == byDesignator.end()) continue;
            if (TComponentData* data = dataOf(found->second)) data->Selected = true;
        }
    }
    RebuildContainers();
}

void TImplementationManager::SetPartSelection(const QString& ModelTypeFilter,
                                              const std::vector<TPartData*>& Parts) {
    FModelTypeFilter = ModelTypeFilter;
    FSelectedParts = Parts;
    RebuildContainers();
}

// Destroys every row and groups the selected parts' records again, so pointers and references to
// rows are dead afterwards; the records themselves stay.
void TImplementationManager::RebuildContainers() {
    FContainers.clear();
    for (TPartData* part : FSelectedParts)
        for (const auto& record : part->Implementations)
            AddToContainers(*record);
}

void TImplementationManager::AddToContainers(TImplementationData& Record) {
    if (!Record.Edited) return;
    const QString& type = Record.Edited->ModelType;
    const QString& name = Record.Edited->ModelName;
    if (!FModelTypeFilter.isEmpty() && !SameText(type, FModelTypeFilter)) return;
    // FContainers stays sorted by type and name, so the versions of one name form a run from first
    // up to end. The 0 is a dummy, as the lambda takes its key from type and name.
    auto first = std::lower_bound(FContainers.begin(), FContainers.end(), 0, [&](const auto& c, int) {
        return CompareRows(c->ModelType, c->ModelName, type, name) < 0;
    });
    auto end = first;
    while (end != FContainers.end() && CompareRows((*end)->ModelType, (*end)->ModelName, type, name) == 0)
        ++end;
    // Counts the rows of this name that differ from the record. Say DIP14 has one row and a
    // differing record comes: that row becomes versioned with index 0, version rises to 1, and the
    // new row gets index 1, shown as Version 2. A third variant passes both rows and gets index 2.
    int32_t version = 0;
    bool placed = false;
    for (auto at = first; at != end; ++at) {
        TImplementationDataContainer& container = **at;
        TImplementationData* head = container.Items.empty() ? nullptr : container.Items.front();
        if (head && head->Edited && ImplementationsEqual(*head->Edited, *Record.Edited)) {
            container.Add(&Record);
            placed = true;
        } else {
            if (!container.Versioned) {
                container.Versioned = true;
                container.VersionIndex = version;
            }
            ++version;
        }
    }
    if (placed) return;
    auto container = std::make_unique<TImplementationDataContainer>(type, name);
    if (version > 0) {
        container->Versioned = true;
        container->VersionIndex = version;
    }
    container->Add(&Record);
    FContainers.insert(end, std::move(container));
}

TImplementationDataContainer* TImplementationManager::FindContainer(const QString& ModelType,
                                                                    const QString& ModelName) const {
    // Searched from the back, so among several versions the last one is returned. Rows left out by
    // the type filter or the part selection are not found.
    for (auto at = FContainers.rbegin(); at != FContainers.rend(); ++at)
        if (CompareRows((*at)->ModelType, (*at)->ModelName, ModelType, ModelName) == 0) return at->get();
    return nullptr;
}

int32_t TImplementationManager::CountVersions(const QString& ModelType, const QString& ModelName) const {
    return int32_t(std::count_if(FContainers.begin(), FContainers.end(), [&](const auto& c) {
        return CompareRows(c->ModelType, c->ModelName, ModelType, ModelName) == 0;
    }));
}

TImplementationCurrentState
TImplementationManager::GetCurrentState(const TImplementationDataContainer& Container) const {
    TImplementationCurrentState state;
    for (TPartData* part : FSelectedParts) {
        const bool inPart =
            std::any_of(part->Implementations.begin(), part->Implementations.end(), [&](const auto& r) {
                return std::binary_search(Container.Items.begin(), Container.Items.end(), r.get());
            });
        if (!inPart) {
            state.InAllParts = false;
            continue;
        }
        TImplementationData* current = part->CurrentEdited(Container.ModelType);
        // Compared by name and not by record, so another version of the same name being current in
        // the part counts as well.
        if (current && current->Edited && SameText(current->Edited->ModelName, Container.ModelName))
            state.CurrentInSomePart = true;
        else
            state.CurrentInAllParts = false;
    }
    // A part that lacks the row skips the test for current above, so its absence has to be worked
    // in here.
    state.CurrentInAllParts = state.CurrentInAllParts && state.InAllParts;
    return state;
}

QString TImplementationManager::ReadOnlyPartNames() const {
    QStringList names;
    for (TPartData* part : FSelectedParts)
        if (part->ReadOnly()) names << part->Part->GetFullPhysicalDesignator();
    return names.join(QStringLiteral(", "));
}

InterfacePtr<IModelEditor> TImplementationManager::EditorOf(const QString& ModelType) {
    InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    InterfacePtr<IModelType> type =
        types && !ModelType.isEmpty() ? types->ModelTypeFromName(ModelType) : nullptr;
    return type ? type->Editor() : nullptr;
}

TPartData* TImplementationManager::FirstEditablePart() const {
    for (TPartData* part : FSelectedParts)
        if (!part->ReadOnly()) return part;
    return nullptr;
}

bool TImplementationManager::AddNew(const QString& ModelType) {
    TPartData* part = FirstEditablePart();
    InterfacePtr<IModelEditor> editor = EditorOf(ModelType);
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!part || !editor || !server) return false;
    InterfacePtr<ISch_Implementation> made;
    if (InterfacePtr<ISch_BasicContainer> object = server->SchObjectFactory(cSchImplementationKind, 0))
        Supports(object, made);
    // From here on the guard owns the object, and every way out of the method destroys it; the
    // parts receive replicas.
    TTemporaryReplica guard(std::move(made));
    if (!guard.Object) return false;
    guard.Object->SetState_ModelName(QString());
    guard.Object->SetState_ModelType(ModelType);
    for (;;) {
        if (!part->EditWithModelEditor(*editor, guard.Object.Get(), true)) return false;
        const QString name = guard.Object->GetState_ModelName();
        // Type and name are read back from the object, since the editor may have changed both. On
        // No the editor opens again with what was entered, Yes goes on to replace, and another
        // answer gives up with nothing added.
        if (FindContainer(guard.Object->GetState_ModelType(), name)) {
            const int32_t answer = ConfirmNoYesCancel(ReplaceQuestion(name));
            if (answer == mrNo) continue;
            if (answer != mrYes) return false;
        }
        AddToSelectedParts(guard.Object.Get());
        RebuildContainers();
        return true;
    }
}

bool TImplementationManager::Edit(const TImplementationDataContainer& Container) {
    if (Container.Items.empty()) return false;
    TImplementationData* head = Container.Items.front();
    TPartData* part = head->Owner;
    // A read-only part cannot host the editor, so the first record of an editable part takes over.
    // The row's records are equal, which makes one as good a source as another.
    if (part->ReadOnly())
        for (TImplementationData* record : Container.Items)
            if (!record->Owner->ReadOnly()) {
                part = record->Owner;
                head = record;
                break;
            }
    InterfacePtr<IModelEditor> editor = EditorOf(Container.ModelType);
    if (!editor || part->ReadOnly()) return false;
    // The editor works on a replica, so a refused edit leaves the records untouched.
    TTemporaryReplica replica(head->EditedObject());
    if (!replica.Object || !part->EditWithModelEditor(*editor, replica.Object.Get(), false)) return false;
    // The row goes with the rebuild: its records are taken first.
    const std::vector<TImplementationData*> records = Container.Items;
    for (TImplementationData* record : records)
        record->ReplaceFrom(replica.Object.Get());
    PropagateValidation(*records.front());
    RebuildContainers();
    return true;
}

InterfacePtr<IExternalForm>
TImplementationManager::GetPreview(const TImplementationDataContainer& Container) {
    if (Container.Items.empty() || !Container.Items.front()->Edited) return nullptr;
    InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(Container.ModelType) : nullptr;
    if (!type || !type->Previewable()) return nullptr;
    InterfacePtr<IModelEditor> editor = type->Editor();
    const QString typeName = type->Name();
    InterfacePtr<IExternalForm> form;
    // FPreviewTypeNames and FPreviewForms run in parallel, so they must grow together. An editor
    // that returns no form is remembered with a null and is not asked again for that type.
    const auto known = std::find_if(FPreviewTypeNames.begin(), FPreviewTypeNames.end(),
                                    [&](const QString& Name) { return SameText(Name, typeName); });
    if (known != FPreviewTypeNames.end()) {
        form = FPreviewForms[size_t(known - FPreviewTypeNames.begin())];
    } else {
        if (editor) form = editor->GetExternalForm();
        FPreviewTypeNames << typeName;
        FPreviewForms.push_back(form);
    }
    if (!form || !editor) return nullptr;
    const TComponentImplementation& model = *Container.Items.front()->Edited;
    QString foundIn, libraryPath;
    model.GetDatafileFullPath(0, model.ModelName, model.ModelType, foundIn, libraryPath);
    if (libraryPath.isEmpty()) return nullptr;
    editor->DrawModel(form, model.ModelName, libraryPath);
    return form;
}

// The pointer belongs to the head record and can die with its next edit, which is why
// CopyToClipboard and AddToAllParts replicate it at once.
ISch_Implementation* TImplementationManager::FirstObject(const TImplementationDataContainer& Container) {
    return Container.Items.empty() ? nullptr : Container.Items.front()->EditedObject();
}

void TImplementationManager::Remove(const std::vector<TImplementationDataContainer*>& Containers) {
    // Clearing turns a record that has a model side into Removed, which stays for CreateECO, and
    // an added one into Void.
    for (TImplementationDataContainer* container : Containers)
        for (TImplementationData* record : container->Items)
            if (!record->Owner->ReadOnly()) record->ClearEdited();
    // Void records are destroyed here while the rows still point at them, so the rebuild must
    // follow before any row is used.
    for (TPartData* part : FSelectedParts)
        part->DropVoidRecords();
    RebuildContainers();
}

// Marks the first record of this name in each editable part, whatever version the row shows. Only
// the part's list of current records changes; the IsCurrent flags and the rows stay as they are,
// and CreateECO picks up the difference.
void TImplementationManager::SetCurrent(const TImplementationDataContainer& Container) {
    const QString type = Container.ModelType, name = Container.ModelName;
    for (TPartData* part : FSelectedParts) {
        if (part->ReadOnly()) continue;
        for (const auto& record : part->Implementations)
            if (record->Edited && SameText(record->Edited->ModelType, type) &&
                SameText(record->Edited->ModelName, name)) {
                part->SetCurrentEdited(type, record.get());
                break;
            }
    }
}

void TImplementationManager::CopyToClipboard(const std::vector<TImplementationDataContainer*>& Containers) {
    ClearClipboard();
    std::vector<TImplementationDataContainer*> ordered = Containers;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
        return CompareRows(a->ModelType, a->ModelName, b->ModelType, b->ModelName) < 0;
    });
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    for (TImplementationDataContainer* container : ordered)
        if (InterfacePtr<ISch_Implementation> replica = ReplicateImplementation(FirstObject(*container)))
            FClipboard.push_back(std::move(replica));
}

void TImplementationManager::Paste() {
    // The clipboard keeps its objects, since the parts take replicas, so the same content can be
    // pasted again. Refusing one question skips that object alone.
    for (const InterfacePtr<ISch_Implementation>& object : FClipboard) {
        if (!object) continue;
        const QString type = object->GetState_ModelType(), name = object->GetState_ModelName();
        if (FindContainer(type, name) && !ConfirmOKCancel(ReplaceQuestion(name))) continue;
        AddToSelectedParts(object.Get());
    }
    RebuildContainers();
}

void TImplementationManager::AddToAllParts(const std::vector<TImplementationDataContainer*>& Containers) {
    // The rows go with the first rebuild: take their replicas first.
    std::vector<std::unique_ptr<TTemporaryReplica>> replicas;
    for (TImplementationDataContainer* container : Containers) {
        if (container->Items.empty()) continue;
        if (CountVersions(container->ModelType, container->ModelName) > 1 &&
            !ConfirmOKCancel(QStringLiteral("There exist different versions of this footprint ") +
                             container->ModelName + QStringLiteral(".\r\nDo you wish to replace them?")))
            continue;
        // Adding may replace the head record itself and destroy the object behind it, so the parts
        // must not read from the row's own object.
        replicas.push_back(std::make_unique<TTemporaryReplica>(FirstObject(*container)));
    }
    for (const auto& replica : replicas)
        AddToSelectedParts(replica->Object.Get());
    replicas.clear();
    RebuildContainers();
}

void TImplementationManager::ChangeLocation(const QString& Location, bool UseComponentLibrary,
                                            const std::vector<TImplementationDataContainer*>& Containers) {
    std::vector<TImplementationData*> heads;
    for (TImplementationDataContainer* container : Containers) {
        for (TImplementationData* record : container->Items) {
            if (record->Owner->ReadOnly()) continue;
            // Each record starts from its own object, and the changes go to a replica, so the
            // model's object is not written to here.
            TTemporaryReplica replica(record->EditedObject());
            if (!replica.Object) continue;
            if (replica.Object->GetState_DatafileLinkCount() > 0)
                if (InterfacePtr<ISch_ModelDatafileLink> link = replica.Object->GetState_SchDatafileLink(0))
                    link->SetState_Location(Location);
            replica.Object->SetState_UseComponentLibrary(UseComponentLibrary);
            record->ReplaceFrom(replica.Object.Get());
        }
        if (!container->Items.empty()) heads.push_back(container->Items.front());
    }
    // Runs after all rows are changed, so equality is judged on the final contents. Replaced heads
    // read Not Validated, and equal records elsewhere take that over.
    for (TImplementationData* head : heads)
        PropagateValidation(*head);
    RebuildContainers();
}

void TImplementationManager::Validate(const std::vector<TImplementationDataContainer*>& Containers) {
    for (TImplementationDataContainer* container : Containers) {
        if (container->Items.empty()) continue;
        // Only the head is looked up; PropagateValidation hands its result to the equal records,
        // which include the rest of the row.
        TImplementationData& head = *container->Items.front();
        if (!head.Edited) continue;
        QString foundIn, fullPath;
        // With no link and no component library there is nowhere to look, so foundIn stays empty
        // and the result is Footprint Not Found.
        if (!head.Edited->DatafileLinks.empty() || head.Edited->UseComponentLibrary)
            head.Edited->GetDatafileFullPath(0, head.Edited->ModelName, head.Edited->ModelType, foundIn,
                                             fullPath);
        head.ValidationText = foundIn.isEmpty() ? cFootprintNotFound : foundIn;
        PropagateValidation(head);
    }
}

// Goes through all loaded components and not just the selected parts, so equal implementations
// show the same text wherever they are. ValidationText plays no part in equality, which is why the
// text alone calls for no rebuild.
void TImplementationManager::PropagateValidation(TImplementationData& From) {
    if (!From.Edited) return;
    for (const auto& component : FComponents)
        for (const auto& part : component->Parts)
            for (const auto& record : part->Implementations)
                if (record.get() != &From && record->Edited &&
                    ImplementationsEqual(*record->Edited, *From.Edited))
                    record->ValidationText = From.ValidationText;
}

// Source must be an object that no selected part owns, because replacing destroys edited objects
// while later parts still read from Source. AddOrReinstate gets its turn only where nothing
// matched; rebuilding the rows is left to the caller.
void TImplementationManager::AddToSelectedParts(ISch_Implementation* Source) {
    if (!Source) return;
    for (TPartData* part : FSelectedParts)
        if (!part->ReplaceMatching(Source)) part->AddOrReinstate(Source);
    const QString type = Source->GetState_ModelType(), name = Source->GetState_ModelName();
    for (TPartData* part : FSelectedParts)
        for (const auto& record : part->Implementations)
            if (record->Edited && SameText(record->Edited->ModelType, type) &&
                SameText(record->Edited->ModelName, name)) {
                PropagateValidation(*record);
                return;
            }
}

// With a null Manager nothing is recorded and the same walk just counts, so the number tells in
// advance how many changes a call with a manager would report.
int32_t TImplementationManager::CreateECO(TChangeManager* Manager) {
    int32_t count = 0;
    InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    for (const auto& component : FComponents)
        for (const auto& part : component->Parts) {
            TSourceDocument* document = part->Part->OwnerDocument;
            for (const auto& record : part->Implementations) {
                switch (record->State()) {
                case TImplementationChange::Added:
                    if (Manager)
                        Manager->AddMemberModification(document, record->Edited.get(), part->Part,
                                                       part->Part);
                    ++count;
                    break;
                case TImplementationChange::Modified:
                    if (Manager)
                        Manager->ChangeObjectModification(document, eModification_UpdateImplementationValues,
                                                          record->Edited.get(), record->Existing);
                    ++count;
                    break;
                case TImplementationChange::Removed:
                    if (Manager) Manager->RemoveMemberModification(document, record->Existing, part->Part);
                    ++count;
                    break;
                default:
                    break;
                }
            }
            if (!types) continue;
            // Works out a change of the current model per type. Say DIP14 is current, SO14 is the
            // other footprint, and DIP14 is removed: that gives one removal, the current record
            // has no Edited, SO14 steps in as the first live record, and as it is not
            // CurrentExisting a second change is counted.
            for (int32_t i = 0, n = types->ModelTypeCount(); i < n; ++i) {
                InterfacePtr<IModelType> type = types->ModelTypeAt(i);
                if (!type) continue;
                const QString name = type->Name();
                TImplementationData* record = part->CurrentEdited(name);
                if (record && !record->Edited) record = nullptr;
                if (!record)
                    for (const auto& candidate : part->Implementations)
                        if (candidate->Edited && SameText(candidate->Edited->ModelType, name)) {
                            record = candidate.get();
                            break;
                        }
                // Compared by record and not by content, so editing the current implementation
                // yields its Modified change alone. A type with no live record left yields nothing
                // here.
                if (!record || record == part->CurrentExisting(name)) continue;
                if (Manager)
                    Manager->ChangeObjectModification(document, eModification_UpdateCurrentImplementation,
                                                      record->Edited.get(), part->Part);
                ++count;
            }
        }
    return count;
}

} // namespace atlasdesk
