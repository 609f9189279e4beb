/*
 * Finds for each part and device sheet symbol its match in the libraries, works out what differs,
 * and turns the selected differences into orders for the change manager. SetLibraryDefaults fills
 * a row of lookup results through the life cycle manager; the loaders later use that row to fetch
 * the library object from the schematic server and keep it in the row. The Compute functions
 * compare a part with its loaded counterpart and log the changes, and AddLibraryUpdateOrders reads
 * the logs. Loaded objects and logs are cached per row, so LibraryRowChanged must run whenever the
 * lookup fields of a row change, or stale results stay in use.
 */
#include "atlasdesk/libupdate/LibraryUpdate.h"

#include <QFileInfo>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ParameterEditor.h"
#include "atlasdesk/libupdate/Manage_Models.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/Rt_Schematic.h"

namespace atlasdesk {

namespace {

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Library identifier of a found component: its path, and the item's name for a library of
// items.
QString FoundIdentifier(const QString& Path, const QString& ItemName) {
    // Path "lib/a" with item "R1" gives "lib/a/R1"; without an item the path is returned as it is,
    // with no trailing slash.
    return ItemName.isEmpty() ? Path : Path + u'/' + ItemName;
}

template <class I>
std::vector<InterfacePtr<I>> SchChildren(ISch_BasicContainer* Container, sch::TObjectId Kind) {
    std::vector<InterfacePtr<I>> children;
    for (const InterfacePtr<ISch_BasicContainer>& object :
         sch::ChildObjects(Container, Kind, sch::eIterateFirstLevel, I::IID, true)) {
        InterfacePtr<I> child;
        if (Supports(object, child)) children.push_back(child);
    }
    return children;
}

// Asks the schematic server to destroy a loaded object. An empty handle, a handle that is no
// schematic container or an absent server makes this a no-op, so callers need not check first.
void DestroyLoaded(const InterfacePtr<IInterface>& Handle) {
    InterfacePtr<ISch_BasicContainer> object;
    if (!Handle || !Supports(Handle, object)) return;
    if (InterfacePtr<ISch_ServerInterface> server = SchServer()) server->DestroySchObject(object);
}

} // namespace

// The result is null both when no manager exists and when the one found does not support this
// interface; callers test for it.
InterfacePtr<ILifeCycleManager> LibraryLifeCycleManager() {
    InterfacePtr<ILifeCycleManager> manager;
    if (InterfacePtr<IInterface> found = GetLifeCycleManager()) Supports(found, manager);
    return manager;
}

// Derives the state from the position in the list alone. With A, B, C the first, A, is "Working",
// the last, C, is "Effective" and B is "Superseded". A name that is not listed gives an empty
// string. Names match without regard to case.
QString RevisionStateIn(const QStringList& Revisions, const QString& Name) {
    const auto at = std::find_if(Revisions.begin(), Revisions.end(),
                                 [&](const QString& R) { return SameName(R.trimmed(), Name); });
    if (at == Revisions.end()) return QString();
    // Tested before the last position, so the sole entry of a one-item list is "Working" and not
    // "Effective".
    if (at == Revisions.begin()) return QStringLiteral("Working");
    if (at == Revisions.end() - 1) return QStringLiteral("Effective");
    return QStringLiteral("Superseded");
}

// Splits the manager's comma-separated answer and keeps its order, on which RevisionStateIn
// depends: "A, B" becomes "A" and "B". A failed query gives an empty list, which then reads as no
// state.
QStringList ListRevisions(ILifeCycleManager& Manager, TLibIdentifierKind Kind, const QString& Library,
                          const QString& Name) {
    QString revisions;
    if (!Manager.ListRevisions(Kind, Library, Name, revisions)) return {};
    QStringList names = revisions.split(u',', Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

QString RevisionState(ILifeCycleManager& Manager, TLibIdentifierKind Kind, const QString& Library,
                      const QString& Name) {
    return RevisionStateIn(ListRevisions(Manager, Kind, Library, Name), Name);
}

// Returns false, with the row untouched, when there is no life cycle manager. Otherwise it returns
// true even if nothing was found; the found fields are then empty.
bool SetLibraryDefaults(TPart& Part, bool SetUpdate) {
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    if (!manager) return false;
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    QString path, item;
    // Two separate lookups fill the row. This one gives the full path that LoadLibraryPart loads
    // from; the symbol lookup below gives the library, symbol name and revision, and decides
    // Update. Either can fail without the other.
    if (manager->FindComponent(Part.LibIdentifierKind, Part.LibraryIdentifier, Part.DesignItemID, path, item))
        row.LibraryIdentifierFullPath = FoundIdentifier(path, item);
    else
        row.LibraryIdentifierFullPath.clear();
    row.NewPhysicalComponent = Part.DesignItemID;
    QString symbolLibrary, symbol;
    if (manager->FindSymbol(Part.LibIdentifierKind, Part.LibraryIdentifier, Part.DesignItemID, symbolLibrary,
                            symbol)) {
        row.FoundLibraryPath = symbolLibrary;
        row.NewLogicalSymbol = symbol;
        row.Revision =
            RevisionState(*manager, Part.LibIdentifierKind, Part.LibraryIdentifier, Part.DesignItemID);
    } else {
        row.FoundLibraryPath.clear();
        row.NewLogicalSymbol.clear();
        row.Revision.clear();
    }
    // With SetUpdate false the row keeps its present Update value, so the lookup can be refreshed
    // without losing a choice.
    if (SetUpdate) row.Update = !row.FoundLibraryPath.isEmpty();
    // The row may now point to another library component, so the cached library part and the
    // changes computed from it have to go.
    LibraryRowChanged(Part);
    return true;
}

// Differs from the part version in three ways: the lookup key comes from DeviceSheetKey, the full
// path is stored without the item name, and Update is set on each successful call.
bool SetLibraryDefaults(TSheetSymbol& SheetSymbol) {
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    if (!manager) return false;
    const TDeviceSheetKey key = DeviceSheetKey(SheetSymbol);
    TLibraryUpdatePartOptions& row = SheetSymbol.LibraryUpdateOptions;
    const TLibIdentifierKind kind = TLibIdentifierKind(key.Kind);
    QString path, item;
    row.LibraryIdentifierFullPath =
        manager->FindComponent(kind, key.Identifier, key.DesignItemId, path, item) ? path : QString();
    row.NewPhysicalComponent = key.DesignItemId;
    QString sheet;
    if (manager->FindDeviceSheet(kind, key.Identifier, key.DesignItemId, sheet)) {
        row.FoundLibraryPath = sheet;
        // The row shows the bare file name, while FoundLibraryPath keeps the whole path:
        // "dir/power.sch" gives "power.sch".
        row.NewLogicalSymbol = QFileInfo(sheet).fileName();
        row.Revision = RevisionState(*manager, kind, key.Identifier, key.DesignItemId);
    } else {
        row.FoundLibraryPath.clear();
        row.NewLogicalSymbol.clear();
        row.Revision.clear();
    }
    row.Update = !row.FoundLibraryPath.isEmpty();
    LibraryRowChanged(SheetSymbol);
    return true;
}

// Returns the row to its not-yet-loaded state. The next LoadLibraryPart loads afresh and the next
// Compute call compares again. Pointers to the old library part are invalid afterwards.
void LibraryRowChanged(TPart& Part) {
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    if (row.LibraryPart) {
        // The changes name the library part's parameters and models: they go first.
        Part.GetParameterChanges()->Clear();
        Part.ModelChanges.Clear();
        // The server object goes before the part, because the part holds the only handle this row
        // has to it.
        DestroyLoaded(row.LibraryPart->SCHObjectHandle);
        delete row.LibraryPart;
        row.LibraryPart = nullptr;
    }
    // Also reached when no library part was loaded. Logs and flags are reset together: a flag left
    // true over an empty log would make the Compute functions skip the comparison.
    Part.GetParameterChanges()->Clear();
    Part.ModelChanges.Clear();
    row.ParameterChangesCollected = row.ModelChangesCollected = false;
}

void LibraryRowChanged(TSheetSymbol& SheetSymbol) {
    TLibraryUpdatePartOptions& row = SheetSymbol.LibraryUpdateOptions;
    if (!row.LibrarySheetSymbol) return;
    DestroyLoaded(row.LibrarySheetSymbol->SCHObjectHandle);
    delete row.LibrarySheetSymbol;
    row.LibrarySheetSymbol = nullptr;
}

// Drops the library objects of the live parts and symbols along with the computed changes. Orders
// are given raw pointers to these objects, so call it only when such orders are done with.
void FreeLibraryObjects(TLibraryUpdateProjectOptions& Options) {
    for (TPart* part : Options.LiveComponents())
        LibraryRowChanged(*part);
    for (TSheetSymbol* symbol : Options.LiveDeviceSheetSymbols())
        LibraryRowChanged(*symbol);
}

// Loads the library counterpart on first use and then returns the cached one. The row owns the
// result and LibraryRowChanged deletes it, so callers must not. Null means no server or no such
// component; nothing is cached then, and the next call tries again.
TPart* LoadLibraryPart(TPart& Part) {
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    if (row.LibraryPart) return row.LibraryPart;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return nullptr;
    InterfacePtr<ISch_Component> component =
        server->LoadComponent(cFullPathKind, row.LibraryIdentifierFullPath, row.NewPhysicalComponent);
    if (!component) return nullptr;
    // The sheet part's settings are written to the loaded component before the library part is
    // built, since that part reads them back from the component below. A lock that is not to be
    // updated takes the sheet's value, so the library's own value does not reach the sheet.
    component->SetState_UseLibraryName(Part.UseLibraryName);
    component->SetState_UseDBTableName(Part.UseDBTableName);
    if (!row.UpdateDesignatorLock) component->SetState_DesignatorLocked(Part.DesignatorLocked);
    if (!row.UpdatePartIdLock) component->SetState_PartIdLocked(Part.PartIdLocked);
    // The library part borrows the document and designator of the sheet part. The unique_ptr keeps
    // ownership until the part is complete; only then does the row take it over.
    auto library = std::make_unique<TPart>(Part.OwnerDocument, Part.LogicalDesignator);
    library->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(component.Get()));
    if (InterfacePtr<ISch_Parameter> comment = component->GetState_SchComment())
        library->Comment = comment->GetState_Text();
    library->UseLibraryName = component->GetState_UseLibraryName();
    library->UseDBTableName = component->GetState_UseDBTableName();
    // The part is identified by the resolved full path, not by the sheet part's own identifier
    // kind, in the same way as it was loaded.
    library->LibIdentifierKind = cFullPathKind;
    library->LibraryIdentifier = row.LibraryIdentifierFullPath;
    library->DesignItemID = row.NewPhysicalComponent;
    library->SymbolReference = row.NewLogicalSymbol;
    library->SourceLibraryName = component->GetState_SourceLibraryName();
    library->Description = component->GetState_ComponentDescription();
    library->ComponentKind = int32_t(component->GetState_ComponentKind());
    library->DatabaseTableName = component->GetState_DatabaseTableName();
    library->DesignatorLocked = component->GetState_DesignatorLocked();
    library->PartIdLocked = component->GetState_PartIdLocked();
    for (const InterfacePtr<ISch_Parameter>& parameter :
         SchChildren<ISch_Parameter>(component.Get(), sch::eParameter))
        library->AddParameterFromInterface(parameter.Get());
    for (const InterfacePtr<ISch_Implementation>& model :
         SchChildren<ISch_Implementation>(component.Get(), sch::eImplementation))
        library->AddImplementation(model.Get());
    library->AddSystemParameters(true);
    row.LibraryPart = library.release();
    return row.LibraryPart;
}

// Works like LoadLibraryPart, with the same caching, ownership and null results, but copies only
// the names needed from the row.
TSheetSymbol* LoadLibrarySheetSymbol(TSheetSymbol& SheetSymbol) {
    TLibraryUpdatePartOptions& row = SheetSymbol.LibraryUpdateOptions;
    if (row.LibrarySheetSymbol) return row.LibrarySheetSymbol;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return nullptr;
    InterfacePtr<ISch_SheetSymbol> loaded = server->LoadDesignItemDeviceSheet(
        cFullPathKind, row.LibraryIdentifierFullPath, row.NewPhysicalComponent);
    if (!loaded) return nullptr;
    auto symbol = std::make_unique<TSheetSymbol>(SheetSymbol.OwnerDocument, SheetSymbol.LogicalDesignator);
    symbol->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(loaded.Get()));
    symbol->DesignItemId = row.NewPhysicalComponent;
    symbol->SheetFileName = row.NewLogicalSymbol;
    symbol->LibrarySheetFileName = row.FoundLibraryPath;
    row.LibrarySheetSymbol = symbol.release();
    return row.LibrarySheetSymbol;
}

// Logs the differences once per row; the flag makes later calls return at once, so changed options
// take effect only after LibraryRowChanged. If the library part cannot be loaded the flag stays
// false and a later call tries again.
void ComputeParameterChanges(TPart& Part, const TLibraryUpdateProjectOptions& Options) {
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    if (row.ParameterChangesCollected) return;
    TPart* library = LoadLibraryPart(Part);
    if (!library) return;
    TParameterChanges& log = *Part.GetParameterChanges();
    for (int32_t i = 0; i < Part.ParameterCount(); ++i) {
        const TParameter* sheet = Part.Parameter(i);
        // This pass looks for removals: parameters on the sheet that the library part lacks. Those
        // barred from synchronizing are never logged.
        if (!sheet || !sheet->AllowLibrarySynchronize || library->FindParameter(sheet->Name)) continue;
        bool accept = false;
        // The numbers are positions in RemoveParameterModeNames. In mode 2 a parameter with value
        // "10k" is logged but not accepted, while a blank one is accepted if it is also selected.
        // Mode 1 and unknown values accept nothing.
        switch (Options.RemoveParameters) {
        case 0:
            accept = true;
            break;
        case 2:
            accept = sheet->Value.isEmpty();
            break;
        default:
            break;
        }
        log.AddChange(sheet->Name, sheet->Name, QString(), false,
                      accept && Options.IsParameterSelected(sheet->Name), false);
    }
    for (int32_t i = 0; i < library->ParameterCount(); ++i) {
        const TParameter* source = library->Parameter(i);
        if (!source) continue;
        const TParameter* sheet = Part.FindParameter(source->Name);
        // Absent on the sheet means an addition, governed by the source's synchronize flag and the
        // AddParameters mode: in mode 2 a blank library value is logged but not accepted. Present
        // on both sides means a value update, governed by the sheet parameter's flag and the
        // selection.
        if (!sheet) {
            if (!source->AllowLibrarySynchronize) continue;
            const bool accept =
                Options.AddParameters == 0 || (Options.AddParameters == 2 && !source->Value.isEmpty());
            log.AddChange(source->Name, source->Name, source->Value, true, accept, false);
        } else if (sheet->AllowLibrarySynchronize) {
            log.AddChange(source->Name, sheet->Name, source->Value, true,
                          Options.IsParameterSelected(source->Name), false);
        }
    }
    row.ParameterChangesCollected = true;
}

// Follows the same once-per-row scheme as ComputeParameterChanges. Models pair up by type and
// name; a sheet model without a partner is logged as a removal, a library model without one as an
// addition.
void ComputeModelChanges(TPart& Part, const TLibraryUpdateProjectOptions& Options) {
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    if (row.ModelChangesCollected) return;
    TPart* library = LoadLibraryPart(Part);
    if (!library) return;
    const QString sheetLabel = QStringLiteral("Sheet"), libraryLabel = QStringLiteral("Library");
    QStringList types;
    // Gathers each model type from both sides once, ignoring case, so the last loop logs at most
    // one current-model change per type.
    const auto met = [&](const QString& Type) {
        if (!types.contains(Type, Qt::CaseInsensitive)) types << Type;
    };
    // Schematic models, type "SCH", stay out of the comparison, as do null entries.
    const auto compared = [](const TComponentImplementation* M) {
        return M && !SameName(M->ModelType, QStringLiteral("SCH"));
    };
    for (int32_t i = 0; i < Part.Implementations.GetCount(); ++i) {
        TComponentImplementation* sheet = Part.Implementation(i);
        if (!compared(sheet)) continue;
        met(sheet->ModelType);
        TComponentImplementation* other = library->FindImplementation(sheet->ModelType, sheet->ModelName);
        if (!other)
            Part.ModelChanges.AddModelChange(sheet, nullptr, sheetLabel, libraryLabel, Options.RemoveModels);
        else
            Part.ModelChanges.AddModelChange(sheet, other, sheetLabel, libraryLabel,
                                             Options.IsModelSelected(sheet->ModelType, sheet->ModelName));
    }
    for (int32_t i = 0; i < library->Implementations.GetCount(); ++i) {
        TComponentImplementation* model = library->Implementation(i);
        if (!compared(model)) continue;
        met(model->ModelType);
        if (!Part.FindImplementation(model->ModelType, model->ModelName))
            Part.ModelChanges.AddModelChange(nullptr, model, sheetLabel, libraryLabel, Options.AddModels);
    }
    for (const QString& type : types) {
        TComponentImplementation* current = library->GetCurrentImplementation(type);
        // Without a current model in the library there is nothing to switch to. A sheet without
        // one is still logged, with an empty old name.
        if (!current) continue;
        const TComponentImplementation* sheetCurrent = Part.GetCurrentImplementation(type);
        Part.ModelChanges.AddCurrentModelChange(sheetCurrent ? sheetCurrent->ModelName : QString(),
                                                current->ModelName, type, current,
                                                Options.UpdateCurrentModels);
    }
    row.ModelChangesCollected = true;
}

// Adds the orders for one part and raises Count. Nothing is ordered when the library part cannot
// be loaded or the part has no owner document. Created belongs to the caller and is handed on to
// the parameter orders.
void AddPartOrders(TPart& Part, TLibraryUpdateProjectOptions& Options, TChangeManager& Manager,
                   int32_t& Count, std::vector<std::unique_ptr<TParameter>>& Created) {
    TLibraryUpdatePartOptions& row = Part.LibraryUpdateOptions;
    TPart* library = LoadLibraryPart(Part);
    TSourceDocument* document = Part.OwnerDocument;
    if (!library || !document) return;
    // A full replacement is a single order that stands for the rest, so the finer switches are not
    // looked at.
    if (row.ReplaceComponent) {
        Manager.ChangeObjectModification(document, eModification_FullPartUpdate, &Part, library);
        ++Count;
        return;
    }
    if (row.UpdateSymbol) {
        Manager.ChangeObjectModification(document, eModification_UpdatePartSymbol, &Part, library);
        ++Count;
    }
    if (row.UpdateParameters) {
        ComputeParameterChanges(Part, Options);
        TParameterChanges& log = *Part.GetParameterChanges();
        for (int32_t i = 0; i < log.GetCount(); ++i) {
            TParameterChange& change = *log.GetChange(i);
            const bool libraryReference = SameName(change.Name, QStringLiteral("Library Ref")) ||
                                          SameName(change.Name, QStringLiteral("Library Reference"));
            // A changed, non-empty library reference gets its own kind of order, but only while
            // the symbol is not being updated. With UpdateSymbol on, or with an empty new value,
            // it is treated like any other parameter change.
            if (libraryReference && change.IsValueChange() && !change.NewValue.isEmpty() && !row.UpdateSymbol)
                AddLibraryReferenceModification(change, Part, Manager, Count);
            else
                AddParameterChangeModifications(change, Part, Manager, Count, Created);
        }
    }
    if (row.UpdateModels) {
        ComputeModelChanges(Part, Options);
        // Added and removed models follow their own switches; only the current-model orders
        // follow the current-model switch.
        TModelChanges& log = Part.ModelChanges;
        for (int32_t t = 0; t < log.GetModelTypeCount(); ++t) {
            const QString type = log.GetModelType(t);
            for (int32_t i = 0; i < log.GetModelChangeCount(type); ++i)
                AddModelChangeOrder(*log.GetModelChange(type, i), Part, Manager, Count);
            if (TCurrentModelChange* current = log.FindCurrentModelChange(type);
                current && Options.UpdateCurrentModels)
                AddCurrentModelChangeOrder(*current, Part, Manager, Count);
        }
    }
}

// Returns the number of orders counted over parts first and device sheets second; 0 means there is
// nothing to do.
int32_t AddLibraryUpdateOrders(TLibraryUpdateProjectOptions& Options, TChangeManager& Manager,
                               std::vector<std::unique_ptr<TParameter>>& Created) {
    int32_t count = 0;
    for (TPart* part : Options.LiveComponents())
        if (Options.IsComponentSelected(*part)) AddPartOrders(*part, Options, Manager, count, Created);
    for (TSheetSymbol* symbol : Options.LiveDeviceSheetSymbols()) {
        if (!Options.IsSheetSymbolSelected(*symbol) || !symbol->OwnerDocument) continue;
        TSheetSymbol* library = LoadLibrarySheetSymbol(*symbol);
        // Device sheets have no partial update here: the whole sheet is replaced or no order is
        // made.
        if (!library || !symbol->LibraryUpdateOptions.ReplaceComponent) continue;
        Manager.ChangeObjectModification(symbol->OwnerDocument, eModification_FullDeviceSheetUpdate, symbol,
                                         library);
        ++count;
    }
    return count;
}

namespace {

// Selects parts by their row switches, not by how many changes were found, so a listed part may
// have an empty log. Fully replaced parts are left out because AddPartOrders never reads their
// logs. The logs are computed here, ready for the caller.
std::vector<TPart*> PartsWith(TLibraryUpdateProjectOptions& Options, bool Models) {
    std::vector<TPart*> parts;
    for (TPart* part : Options.LiveComponents()) {
        const TLibraryUpdatePartOptions& row = part->LibraryUpdateOptions;
        if (!Options.IsComponentSelected(*part) || row.ReplaceComponent) continue;
        if (Models ? !row.UpdateModels : !row.UpdateParameters) continue;
        if (Models)
            ComputeModelChanges(*part, Options);
        else
            ComputeParameterChanges(*part, Options);
        parts.push_back(part);
    }
    return parts;
}

} // namespace

std::vector<TPart*> PartsWithParameterChanges(TLibraryUpdateProjectOptions& Options) {
    return PartsWith(Options, false);
}

std::vector<TPart*> PartsWithModelChanges(TLibraryUpdateProjectOptions& Options) {
    return PartsWith(Options, true);
}

// The order is fixed: the position is the value of RemoveParameters that ComputeParameterChanges
// switches on, 0 for "Remove" and 2 for "Remove if blank".
const QStringList& RemoveParameterModeNames() {
    static const QStringList names{QStringLiteral("Remove"), QStringLiteral("Do not remove"),
                                   QStringLiteral("Remove if blank")};
    return names;
}

// Positions match the AddParameters values tested in ComputeParameterChanges: 0 adds, 2 adds only
// non-blank values. Reordering the names would change what a choice does.
const QStringList& AddParameterModeNames() {
    static const QStringList names{QStringLiteral("Add"), QStringLiteral("Do not add"),
                                   QStringLiteral("Add if not blank")};
    return names;
}

} // namespace atlasdesk
