/*
 * Collects the library components and device sheets that a project's schematics use, one entry per
 * distinct key, and answers whether a component or sheet symbol takes part in an update. Rebuild
 * walks the documents and counts references on the entries; the IsSelected queries later build the
 * same key to find the entry and its choice. Reset belongs before a repeated Rebuild: it empties
 * what the walk filled but, outside the free-documents project, keeps the entries so that choices
 * survive. The ini methods store those choices under numbered keys, and the library update adds
 * choices for parameters and models.
 */
#include "atlasdesk/projects/ProjectUpdateOptions.h"

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"

namespace atlasdesk {

namespace {

// One lookup function for the whole process. As a local static it is built on first use, so it can
// be set during static initialisation elsewhere.
TLibraryLookupFunction& Lookup() {
    static TLibraryLookupFunction lookup;
    return lookup;
}

// Without a lookup function set, the result is a default-built TLibraryLookup, so callers need no
// check of their own.
TLibraryLookup LookUp(int32_t Kind, const QString& Identifier, const QString& DesignItemId) {
    return Lookup() ? Lookup()(Kind, Identifier, DesignItemId) : TLibraryLookup{};
}

// Numbered ini key: "ComponentLib" and 3 give "ComponentLib3".
QString Key(const char* Family, int32_t N) {
    return QLatin1String(Family) + QString::number(N);
}

// Takes either kind of slash: "Libs\Parts.DbLib" gives "Parts.DbLib". The copy is needed because
// replace changes the string in place.
QString FileNameOf(const QString& Path) {
    return QString(Path).replace(u'\\', u'/').section(u'/', -1);
}

bool IsSchematicKind(const TSourceDocument& Document) {
    return Document.ObjectId == eIdDocumentSCH || Document.ObjectId == eIdDocumentSCHLIB;
}

// The component's key values after the lookup: a component of the schematic library it
// lies in is keyed by that library's full path.
void KeyOfComponent(const TPart& Component, int32_t& Kind, QString& Identifier) {
    Kind = Component.LibIdentifierKind;
    Identifier = Component.LibraryIdentifier;
    const TLibraryLookup found = LookUp(Kind, Identifier, Component.DesignItemID);
    // The owner's path steps in only when the lookup names no library; otherwise the component's
    // own kind and identifier stand. Rebuild and IsComponentSelected both get their key here, and
    // they must agree or the entry is not found.
    if (found.Library.isEmpty() && Component.OwnerDocument &&
        Component.OwnerDocument->ObjectId == eIdDocumentSCHLIB) {
        Kind = eLibIdentifierKind_FullPath;
        Identifier = Component.OwnerDocument->FullPath();
    }
}

// False as well when the schematic server or its preferences cannot be had; Rebuild then leaves
// implicit documents out.
bool EditorAllowsDeviceSheetEditing() {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return false;
    const InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    return preferences && preferences->Get_AllowDeviceSheetEditing();
}

} // namespace

// The library sheet's path is preferred and the plain sheet file name is the fallback. For
// "Sheets\Power.SchDoc" with an empty DesignItemId, the identifier is "Sheets/Power.SchDoc" and
// both the design item and the symbol reference are "Power". A DesignItemId that is set replaces
// only the design item. The base name ends at the last dot, so "Power.v2.SchDoc" gives "Power.v2".
TDeviceSheetKey DeviceSheetKey(const TSheetSymbol& SheetSymbol) {
    const QString path = QString(SheetSymbol.LibrarySheetFileName).replace(u'\\', u'/');
    const QString sheet = QFileInfo(path.isEmpty() ? SheetSymbol.SheetFileName : path).completeBaseName();
    return {eLibIdentifierKind_FullPath, path.isEmpty() ? SheetSymbol.SheetFileName : path,
            SheetSymbol.DesignItemId.isEmpty() ? sheet : SheetSymbol.DesignItemId, sheet};
}

// These texts are written to the ini file and are part of the entries' keys. Changing one would
// make kinds saved earlier read back as 0. A kind outside 0 to 3 is named "Any".
QString LibIdentifierKindName(int32_t Kind) {
    static const char* const names[] = {"Any", "Library Name Only", "Library Name And Type",
                                        "Library Full Path"};
    return Kind >= 0 && Kind < 4 ? QLatin1String(names[Kind]) : QLatin1String(names[0]);
}

// Case is ignored, and an unknown name counts as kind 0, "Any".
int32_t LibIdentifierKindOfName(const QString& Name) {
    for (int32_t kind = 0; kind < 4; ++kind)
        if (SameText(Name, LibIdentifierKindName(kind))) return kind;
    return 0;
}

// Hands back the function that was set before, so a caller can put it back afterwards.
TLibraryLookupFunction SetLibraryLookup(TLibraryLookupFunction Lookup_) {
    return std::exchange(Lookup(), std::move(Lookup_));
}

// ---- one library component

void TUpdateComponentOptions::AddReference(TSourceDocument* Document, bool Selected) {
    // One record per document. Three components on the same sheet, one of them selected, end as
    // Count 3 and SelectedCount 1.
    for (TComponentSheetRef& reference : References)
        if (reference.Document == Document) {
            ++reference.Count;
            if (Selected) ++reference.SelectedCount;
            return;
        }
    References.push_back({Document, 1, Selected ? 1 : 0});
}

bool TUpdateComponentOptions::HasSelectedReferences() const {
    // PartTypes 1 admits only entries with a database table and 2 only those without; other values
    // do not filter. Owner is used unchecked here, so an entry built without one, like the probe
    // in FindComponentOptions, may only be asked for its Key.
    if ((Owner->PartTypes == 1 && !HasDatabaseTable) || (Owner->PartTypes == 2 && HasDatabaseTable))
        return false;
    for (const TComponentSheetRef& reference : References)
        if (reference.Document && Owner->GetObjectFlag(*reference.Document) &&
            (!Owner->SelectedOnly || reference.SelectedCount >= 1))
            return true;
    return false;
}

// Counts over the documents whose flag is on. With Count 3 and SelectedCount 1 on one such sheet
// and 2 and 0 on another, the result is 5, or 1 under SelectedOnly.
int32_t TUpdateComponentOptions::CountReferences() const {
    int32_t count = 0;
    for (const TComponentSheetRef& reference : References)
        if (reference.Document && Owner->GetObjectFlag(*reference.Document))
            count += Owner->SelectedOnly ? reference.SelectedCount : reference.Count;
    return count;
}

QString TUpdateComponentOptions::Key() const {
    // Kind 0 leaves the library part blank even when LibraryIdentifier is set, so components that
    // differ only in their library share one entry.
    if (IdentifierKind == 0) return QStringLiteral("Any::") + DesignItemId + u':' + SymbolReference;
    return LibIdentifierKindName(IdentifierKind) + u':' + LibraryIdentifier + u':' + DesignItemId + u':' +
           SymbolReference;
}

// ---- the project's options

TUpdateProjectOptions::TUpdateProjectOptions(TProject* AProject)
    : Project(AProject) {}

TUpdateProjectOptions::~TUpdateProjectOptions() = default;

TUpdateComponentOptions* TUpdateProjectOptions::ComponentOptions(int32_t Index) const {
    if (Index < 0 || Index >= ComponentOptionsCount()) return nullptr;
    // The index is a position in the map's iteration order, so it can shift when entries are added
    // or erased. The map owns the entry; the pointer ends with it in Rebuild or Reset.
    return std::next(FComponentOptions.begin(), Index)->second.get();
}

TUpdateComponentOptions* TUpdateProjectOptions::FindComponentOptions(int32_t Kind,
                                                                     const QString& LibraryIdentifier,
                                                                     const QString& DesignItemId,
                                                                     const QString& SymbolReference) const {
    // A throwaway entry lets Key build the text, so lookup and insertion cannot drift apart. Lower
    // case makes the match ignore case.
    TUpdateComponentOptions probe(nullptr);
    probe.IdentifierKind = Kind;
    probe.LibraryIdentifier = LibraryIdentifier;
    probe.DesignItemId = DesignItemId;
    probe.SymbolReference = SymbolReference;
    const auto found = FComponentOptions.find(probe.Key().toLower());
    return found == FComponentOptions.end() ? nullptr : found->second.get();
}

TUpdateComponentOptions*
TUpdateProjectOptions::GetOrAddComponentOptions(int32_t Kind, const QString& LibraryIdentifier,
                                                bool IsDeviceSheet, bool HasDatabaseTable,
                                                const QString& SymbolReference, const QString& DesignItemId) {
    // A known entry is returned as it is: its IsDeviceSheet, HasDatabaseTable and Update stay,
    // whatever this call passes.
    if (TUpdateComponentOptions* found =
            FindComponentOptions(Kind, LibraryIdentifier, DesignItemId, SymbolReference))
        return found;
    auto entry = std::make_unique<TUpdateComponentOptions>(this);
    entry->IdentifierKind = Kind;
    entry->LibraryIdentifier = LibraryIdentifier;
    entry->DesignItemId = DesignItemId;
    entry->SymbolReference = SymbolReference;
    entry->IsDeviceSheet = IsDeviceSheet;
    entry->HasDatabaseTable = HasDatabaseTable;
    // Key reads the fields set above, so it is taken after them and before the entry is moved into
    // the map.
    const QString key = entry->Key().toLower();
    return FComponentOptions.emplace(key, std::move(entry))->second.get();
}

// Adds to the lists and counts and does not clear them, so a second call without Reset would count
// each reference twice. Document matters only for the free-documents project, where it is the one
// document walked; null then walks nothing. Other projects walk all their logical documents.
void TUpdateProjectOptions::Rebuild(TSourceDocument* Document) {
    std::vector<TSourceDocument*> walked;
    if (Project && Project->IsFreeDocumentsProject()) {
        if (Document) walked.push_back(Document);
    } else if (Project) {
        walked = Project->LogicalDocuments();
    }
    const bool deviceSheetsEditable = EditorAllowsDeviceSheetEditing();
    for (TSourceDocument* document : walked) {
        if (!IsSchematicKind(*document)) continue;
        // Implicit documents are passed over unless the schematic editor allows device sheets to
        // be edited.
        if (!deviceSheetsEditable && Project && Project->LogicalDocumentList().IsImplicitDocument(document))
            continue;
        Documents.push_back(document);
        for (int32_t i = 0; i < document->Components.GetCount(); ++i) {
            auto* component = dynamic_cast<TPart*>(document->Components.GetItem(i));
            if (!component) continue;
            Components.push_back(component);
            // The serial id is kept beside the pointer because the object may be deleted later;
            // LiveComponents goes by the ids and not by the pointers.
            FComponentIds.push_back(component->SerialId());
            int32_t kind = 0;
            QString identifier;
            KeyOfComponent(*component, kind, identifier);
            // This second lookup uses the component's own kind and identifier, not the key's, and
            // serves to learn whether a database table stands behind it.
            const TLibraryLookup found =
                LookUp(component->LibIdentifierKind, component->LibraryIdentifier, component->DesignItemID);
            GetOrAddComponentOptions(kind, identifier, false, !found.TableName.isEmpty(),
                                     component->SymbolReference, component->DesignItemID)
                ->AddReference(document, component->Selected);
        }
        for (int32_t i = 0; i < document->SheetSymbols.GetCount(); ++i) {
            auto* symbol = dynamic_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(i));
            if (!symbol || !symbol->IsDeviceSheet) continue;
            DeviceSheetSymbols.push_back(symbol);
            FSheetSymbolIds.push_back(symbol->SerialId());
            const TDeviceSheetKey key = DeviceSheetKey(*symbol);
            // The flags say device sheet and no database table, so PartTypes 1 rules such an entry
            // out.
            GetOrAddComponentOptions(key.Kind, key.Identifier, true, false, key.SymbolReference,
                                     key.DesignItemId)
                ->AddReference(document, symbol->Selected);
        }
    }
    // Entries kept by Reset or read from the ini file that no walked object refers to are dropped,
    // along with their choice. One that was found again has references and keeps its Update value.
    // Going on from the iterator that erase returns keeps the loop valid.
    for (auto it = FComponentOptions.begin(); it != FComponentOptions.end();)
        it = it->second->References.empty() ? FComponentOptions.erase(it) : std::next(it);
}

namespace {

// Turns ids back into objects in the same order. An object that no longer exists, or is of another
// type, is left out, so the result can be shorter than Ids.
template <class T> std::vector<T*> LiveObjects(const std::vector<int64_t>& Ids) {
    std::vector<T*> live;
    for (const int64_t id : Ids)
        if (auto* object = dynamic_cast<T*>(TAbstractObject::FindLiveObject(id))) live.push_back(object);
    return live;
}

} // namespace

std::vector<TPart*> TUpdateProjectOptions::LiveComponents() const {
    return LiveObjects<TPart>(FComponentIds);
}

std::vector<TSheetSymbol*> TUpdateProjectOptions::LiveDeviceSheetSymbols() const {
    return LiveObjects<TSheetSymbol>(FSheetSymbolIds);
}

void TUpdateProjectOptions::Reset() {
    // Has to run before the id lists are cleared below, since LiveComponents reads them.
    for (TPart* component : LiveComponents())
        component->GetParameterChanges()->Clear();
    // For free documents the entries go with their choices. In other projects only the references
    // are emptied, so the next Rebuild finds the entry under the same key with its choice intact.
    if (Project && Project->IsFreeDocumentsProject())
        FComponentOptions.clear();
    else
        for (auto& [key, entry] : FComponentOptions)
            entry->ClearReferences();
    Components.clear();
    DeviceSheetSymbols.clear();
    Documents.clear();
    FComponentIds.clear();
    FSheetSymbolIds.clear();
}

// Every test must pass: the selection, the part type, the owner document's flag, and an entry that
// is to be updated. An object without an owner document, or with no entry because Rebuild did not
// see its key, is not selected.
bool TUpdateProjectOptions::IsObjectSelected(bool Selected, const QString& TableName,
                                             const TSourceDocument* Owner, int32_t Kind,
                                             const QString& Identifier, const QString& DesignItemId,
                                             const QString& SymbolReference) const {
    if (SelectedOnly && !Selected) return false;
    if ((PartTypes == 1 && TableName.isEmpty()) || (PartTypes == 2 && !TableName.isEmpty())) return false;
    if (!Owner || !GetObjectFlag(*Owner)) return false;
    const TUpdateComponentOptions* entry =
        FindComponentOptions(Kind, Identifier, DesignItemId, SymbolReference);
    return entry && entry->ShouldUpdate();
}

bool TUpdateProjectOptions::IsComponentSelected(const TPart& Component) {
    // The table name comes from the component's own identifier, while the entry is found by the
    // key from KeyOfComponent, just as Rebuild does it.
    const TLibraryLookup found =
        LookUp(Component.LibIdentifierKind, Component.LibraryIdentifier, Component.DesignItemID);
    int32_t kind = 0;
    QString identifier;
    KeyOfComponent(Component, kind, identifier);
    return IsObjectSelected(Component.Selected, found.TableName, Component.OwnerDocument, kind, identifier,
                            Component.DesignItemID, Component.SymbolReference);
}

bool TUpdateProjectOptions::IsSheetSymbolSelected(const TSheetSymbol& SheetSymbol) {
    const TDeviceSheetKey key = DeviceSheetKey(SheetSymbol);
    // A device sheet has no database table.
    return IsObjectSelected(SheetSymbol.Selected, QString(), SheetSymbol.OwnerDocument, key.Kind,
                            key.Identifier, key.DesignItemId, key.SymbolReference);
}

// An absent section changes nothing. Otherwise the values are laid over the present ones, and
// entries the section does not mention stay.
void TUpdateProjectOptions::LoadFromIni(const TCustomIniFile& Ini, const QString& Section) {
    if (!Ini.SectionExists(Section)) return;
    SelectedOnly = Ini.ReadBool(Section, QStringLiteral("SelectedOnly"), SelectedOnly);
    PartTypes = Ini.ReadInteger(Section, QStringLiteral("PartTypes"), PartTypes);
    for (int32_t n = 0;; ++n) {
        // The inner read is the fallback: ComponentLibRef serves when ComponentSymbolReference is
        // missing. The design item falls back in the same way on ComponentDatabaseKeys, and then
        // on the symbol.
        const QString symbol = Ini.ReadString(Section, Key("ComponentSymbolReference", n),
                                              Ini.ReadString(Section, Key("ComponentLibRef", n), QString()));
        const QString library = Ini.ReadString(Section, Key("ComponentLib", n), QString());
        QString identifier = Ini.ReadString(Section, Key("ComponentLibraryIdentifier", n), library);
        QString designItem =
            Ini.ReadString(Section, Key("ComponentDesignItemID", n),
                           Ini.ReadString(Section, Key("ComponentDatabaseKeys", n), QString()));
        if (designItem.isEmpty()) designItem = symbol;
        const QString table = Ini.ReadString(Section, Key("ComponentTableName", n), QString());
        const QString kindText = Ini.ReadString(Section, Key("ComponentLibIdentifierKind", n), QString());
        int32_t kind = 0;
        if (!kindText.isEmpty()) {
            kind = LibIdentifierKindOfName(kindText);
        } else {
            // Older files name the library by path: kind 2 takes its file name, and a
            // database library's table after it.
            kind = eLibIdentifierKind_NameWithType;
            // The library "Libs\Parts.DbLib" with the table "Resistors" becomes
            // "Parts.DbLib/Resistors".
            identifier = FileNameOf(library);
            if (!table.isEmpty()) identifier += u'/' + table;
        }
        // This ends the loop: past the last number all reads are empty, so the design item is too.
        // Kind 0 needs no identifier, as its key leaves the library out.
        if (designItem.isEmpty() || (kind != 0 && identifier.isEmpty())) break;
        // Whether there is a database table is asked of the lookup again and not taken from the
        // file.
        const TLibraryLookup found = LookUp(kind, identifier, designItem);
        TUpdateComponentOptions* entry = GetOrAddComponentOptions(
            kind, identifier, Ini.ReadBool(Section, Key("ComponentIsDeviceSheet", n), false),
            found.Found && !found.TableName.isEmpty(), symbol, designItem);
        // Also set on an entry that existed before the load. A missing key counts as true.
        entry->Update = Ini.ReadBool(Section, Key("ComponentUpdate", n), true);
    }
}

void TUpdateProjectOptions::SaveToIni(TCustomIniFile& Ini, const QString& Section) const {
    // Erasing first keeps no leftovers: if three entries were saved before and two now, number 2
    // would otherwise be read back. Numbering starts at 0 without gaps, because LoadFromIni stops
    // at the first number that holds no entry.
    Ini.EraseSection(Section);
    Ini.WriteBool(Section, QStringLiteral("SelectedOnly"), SelectedOnly);
    Ini.WriteInteger(Section, QStringLiteral("PartTypes"), PartTypes);
    int32_t n = 0;
    for (const auto& [key, entry] : FComponentOptions) {
        Ini.WriteString(Section, Key("ComponentLibIdentifierKind", n),
                        LibIdentifierKindName(entry->IdentifierKind));
        Ini.WriteString(Section, Key("ComponentLibraryIdentifier", n), entry->LibraryIdentifier);
        Ini.WriteString(Section, Key("ComponentDesignItemID", n), entry->DesignItemId);
        Ini.WriteString(Section, Key("ComponentSymbolReference", n), entry->SymbolReference);
        Ini.WriteBool(Section, Key("ComponentUpdate", n), entry->Update);
        Ini.WriteBool(Section, Key("ComponentIsDeviceSheet", n), entry->IsDeviceSheet);
        ++n;
    }
}

// ---- library update

namespace {

// Ties an ini key to a member, so loading and saving walk the same table. A new switch needs just
// a row here to be both read and written.
struct TLibraryBool {
    const char* Key;
    bool TLibraryUpdateProjectOptions::*Field;
};
constexpr TLibraryBool cLibraryBools[] = {
    {"FullReplace", &TLibraryUpdateProjectOptions::FullReplace},
    {"UpdateDesignatorLock", &TLibraryUpdateProjectOptions::UpdateDesignatorLock},
    {"UpdatePartIDLock", &TLibraryUpdateProjectOptions::UpdatePartIDLock},
    {"DoGraphics", &TLibraryUpdateProjectOptions::DoGraphics},
    {"DoParameters", &TLibraryUpdateProjectOptions::DoParameters},
    {"DoModels", &TLibraryUpdateProjectOptions::DoModels},
};
constexpr TLibraryBool cLibraryModelBools[] = {
    {"AddModels", &TLibraryUpdateProjectOptions::AddModels},
    {"RemoveModels", &TLibraryUpdateProjectOptions::RemoveModels},
    {"UpdateCurrentModels", &TLibraryUpdateProjectOptions::UpdateCurrentModels},
};

} // namespace

// Each kind of update has its own flag on the document, and the base class reaches it through
// these overrides. A sheet can so take part in the library update and not in the database update.
void TLibraryUpdateProjectOptions::SetObjectFlag(TSourceDocument& Document, bool Value) {
    Document.DoLibraryUpdate = Value;
}

bool TLibraryUpdateProjectOptions::GetObjectFlag(const TSourceDocument& Document) const {
    return Document.DoLibraryUpdate;
}

void TDatabaseUpdateProjectOptions::SetObjectFlag(TSourceDocument& Document, bool Value) {
    Document.DoDatabaseUpdate = Value;
}

bool TDatabaseUpdateProjectOptions::GetObjectFlag(const TSourceDocument& Document) const {
    return Document.DoDatabaseUpdate;
}

void TLibraryUpdateProjectOptions::Rebuild(TSourceDocument* Document) {
    // The base walk comes first, as it fills the ids that LiveComponents reads.
    TUpdateProjectOptions::Rebuild(Document);
    for (TPart* component : LiveComponents()) {
        for (int32_t i = 0; i < component->Implementations.GetCount(); ++i)
            if (const auto* model =
                    dynamic_cast<TComponentImplementation*>(component->Implementations.GetItem(i)))
                if (TLibraryUpdateModelOptions* options =
                        GetOrAddModelOptions(model->ModelType, model->ModelName))
                    options->InUse = true;
        // Parameters that do not allow library synchronisation get no entry, and
        // IsParameterSelected then answers true for their names unless another component brings
        // the same name in.
        for (int32_t i = 0; i < component->ParameterCount(); ++i)
            if (const TParameter* parameter = component->Parameter(i);
                parameter && parameter->AllowLibrarySynchronize)
                GetOrAddParameterOptions(parameter->Name).InUse = true;
    }
    // Entries not marked in this pass are dropped. This relies on Reset having set InUse to false;
    // without it, entries of the previous pass would stay although nothing uses them.
    std::erase_if(ParameterOptions, [](const auto& entry) { return !entry.second.InUse; });
    // Models go before their types, since a type is dropped only once its list is empty. The
    // type's own Update choice goes with it.
    for (auto& [key, type] : ModelTypeOptions)
        std::erase_if(type.Models, [](const auto& entry) { return !entry.second.InUse; });
    std::erase_if(ModelTypeOptions, [](const auto& entry) { return entry.second.Models.empty(); });
}

void TLibraryUpdateProjectOptions::Reset() {
    // Runs before the base Reset, which clears the ids that LiveComponents needs.
    for (TPart* component : LiveComponents()) {
        component->ModelChanges.Clear();
        component->LibraryUpdateOptions.ParameterChangesCollected = false;
        component->LibraryUpdateOptions.ModelChangesCollected = false;
    }
    TUpdateProjectOptions::Reset();
    if (Project && Project->IsFreeDocumentsProject()) {
        ParameterOptions.clear();
        ModelTypeOptions.clear();
        return;
    }
    // The choices stay and only the marks are taken back, so that the next Rebuild can tell which
    // entries are still used.
    for (auto& [key, parameter] : ParameterOptions)
        parameter.InUse = false;
    for (auto& [key, type] : ModelTypeOptions)
        for (auto& [modelKey, model] : type.Models)
            model.InUse = false;
}

// The component's own Update can only narrow the answer: when it is off, the project's options are
// not asked.
bool TLibraryUpdateProjectOptions::IsComponentSelected(const TPart& Component) {
    return Component.LibraryUpdateOptions.Update && TUpdateProjectOptions::IsComponentSelected(Component);
}

bool TLibraryUpdateProjectOptions::IsSheetSymbolSelected(const TSheetSymbol& SheetSymbol) {
    return SheetSymbol.LibraryUpdateOptions.Update &&
           TUpdateProjectOptions::IsSheetSymbolSelected(SheetSymbol);
}

namespace {

// AddParameters, RemoveParameters and the three model switches are not copied; they stay with the
// project's options.
void CopyUpdateChoices(const TLibraryUpdateProjectOptions& From, TLibraryUpdatePartOptions& To) {
    To.ReplaceComponent = From.FullReplace;
    To.UpdateDesignatorLock = From.UpdateDesignatorLock;
    To.UpdatePartIdLock = From.UpdatePartIDLock;
    To.UpdateSymbol = From.DoGraphics;
    To.UpdateParameters = From.DoParameters;
    To.UpdateModels = From.DoModels;
}

} // namespace

// Starts the objects afresh: the project's choices are copied, each object is switched on for the
// update, and the components' parameter and model changes are thrown away.
void TLibraryUpdateProjectOptions::ApplyToComponents() {
    for (TPart* component : LiveComponents()) {
        CopyUpdateChoices(*this, component->LibraryUpdateOptions);
        component->LibraryUpdateOptions.Update = true;
        component->GetParameterChanges()->Clear();
        component->ModelChanges.Clear();
    }
    for (TSheetSymbol* symbol : LiveDeviceSheetSymbols()) {
        CopyUpdateChoices(*this, symbol->LibraryUpdateOptions);
        symbol->LibraryUpdateOptions.Update = true;
    }
}

// Unlike ApplyToComponents, this leaves each object's own Update and the changes already gathered
// as they are.
void TLibraryUpdateProjectOptions::CopyChoicesToComponents() {
    for (TPart* component : LiveComponents())
        CopyUpdateChoices(*this, component->LibraryUpdateOptions);
    for (TSheetSymbol* symbol : LiveDeviceSheetSymbols())
        CopyUpdateChoices(*this, symbol->LibraryUpdateOptions);
}

TLibraryUpdateParameterOptions& TLibraryUpdateProjectOptions::GetOrAddParameterOptions(const QString& Name) {
    // The lower-case key makes names differing in case share one entry, while Name keeps the
    // spelling seen first: "Value" followed by "VALUE" stays "Value".
    auto [it, added] = ParameterOptions.try_emplace(Name.toLower());
    if (added) it->second.Name = Name;
    return it->second;
}

TLibraryUpdateModelTypeOptions&
TLibraryUpdateProjectOptions::GetOrAddModelTypeOptions(const QString& ModelType) {
    auto [it, added] = ModelTypeOptions.try_emplace(ModelType.toLower());
    // The display name starts out equal to the type, and later calls leave both alone.
    if (added) it->second.ModelType = it->second.DisplayName = ModelType;
    return it->second;
}

TLibraryUpdateModelOptions* TLibraryUpdateProjectOptions::GetOrAddModelOptions(const QString& ModelType,
                                                                               const QString& ModelName) {
    // Null for the type "SCH", whatever its case. The test comes before the insertion, so no type
    // group arises for it; callers have to check the result.
    if (SameText(ModelType, QStringLiteral("SCH"))) return nullptr;
    auto [it, added] = GetOrAddModelTypeOptions(ModelType).Models.try_emplace(ModelName.toLower());
    if (added) it->second.Name = ModelName;
    return &it->second;
}

// A name without an entry counts as selected; only an entry that is switched off excludes it.
bool TLibraryUpdateProjectOptions::IsParameterSelected(const QString& Name) const {
    const auto found = ParameterOptions.find(Name.toLower());
    return found == ParameterOptions.end() || found->second.Update;
}

// The type decides first: with its Update off, a model is refused even if its own Update is on. An
// unknown type, or an unknown model of a type that is on, counts as selected.
bool TLibraryUpdateProjectOptions::IsModelSelected(const QString& ModelType, const QString& ModelName) const {
    const auto type = ModelTypeOptions.find(ModelType.toLower());
    if (type == ModelTypeOptions.end()) return true;
    if (!type->second.Update) return false;
    const auto model = type->second.Models.find(ModelName.toLower());
    return model == type->second.Models.end() || model->second.Update;
}

void TLibraryUpdateProjectOptions::LoadFromIni(const TCustomIniFile& Ini, const QString& Section) {
    if (!Ini.SectionExists(Section)) return;
    TUpdateProjectOptions::LoadFromIni(Ini, Section);
    // The present value is the default, so a key missing from the file leaves the switch as it
    // was.
    for (const TLibraryBool& b : cLibraryBools)
        this->*b.Field = Ini.ReadBool(Section, QLatin1String(b.Key), this->*b.Field);
    AddParameters = Ini.ReadInteger(Section, QStringLiteral("AddParameters"), AddParameters);
    RemoveParameters = Ini.ReadInteger(Section, QStringLiteral("RemoveParameters"), RemoveParameters);
    for (const TLibraryBool& b : cLibraryModelBools)
        this->*b.Field = Ini.ReadBool(Section, QLatin1String(b.Key), this->*b.Field);
    // Stops at the first number without a name, so entries behind a gap would not be read.
    for (int32_t n = 0;; ++n) {
        const QString name = Ini.ReadString(Section, Key("ParameterName", n), QString());
        if (name.isEmpty()) break;
        GetOrAddParameterOptions(name).Update = Ini.ReadBool(Section, Key("ParameterUpdate", n), true);
    }
    for (int32_t n = 0;; ++n) {
        const QString type = Ini.ReadString(Section, Key("ModelTypeGroup", n), QString());
        if (type.isEmpty()) break;
        GetOrAddModelTypeOptions(type).Update = Ini.ReadBool(Section, Key("ModelTypeUpdate", n), true);
    }
    // Models have a numbering of their own, and each repeats its type's name, which is how it
    // finds its group again. A model of type "SCH" gets no entry and the loop goes on.
    for (int32_t k = 0;; ++k) {
        const QString type = Ini.ReadString(Section, Key("ModelType", k), QString());
        const QString name = Ini.ReadString(Section, Key("ModelName", k), QString());
        if (type.isEmpty() || name.isEmpty()) break;
        if (TLibraryUpdateModelOptions* model = GetOrAddModelOptions(type, name))
            model->Update = Ini.ReadBool(Section, Key("ModelUpdate", k), true);
    }
}

void TLibraryUpdateProjectOptions::SaveToIni(TCustomIniFile& Ini, const QString& Section) const {
    // Must come first: the base erases the whole section, and anything written before it would be
    // lost.
    TUpdateProjectOptions::SaveToIni(Ini, Section);
    for (const TLibraryBool& b : cLibraryBools)
        Ini.WriteBool(Section, QLatin1String(b.Key), this->*b.Field);
    Ini.WriteInteger(Section, QStringLiteral("AddParameters"), AddParameters);
    Ini.WriteInteger(Section, QStringLiteral("RemoveParameters"), RemoveParameters);
    for (const TLibraryBool& b : cLibraryModelBools)
        Ini.WriteBool(Section, QLatin1String(b.Key), this->*b.Field);
    int32_t n = 0;
    for (const auto& [key, parameter] : ParameterOptions) {
        Ini.WriteString(Section, Key("ParameterName", n), parameter.Name);
        // The number is raised in the second write, so that both keys of a pair carry the same
        // one.
        Ini.WriteBool(Section, Key("ParameterUpdate", n++), parameter.Update);
    }
    n = 0;
    // Unlike n, k counts on across the types: with two models in the first type and one in the
    // second, the groups are 0 and 1 and the models 0, 1 and 2. Starting again at 0 for each type
    // would overwrite the models of the one before.
    int32_t k = 0;
    for (const auto& [key, type] : ModelTypeOptions) {
        Ini.WriteString(Section, Key("ModelTypeGroup", n), type.ModelType);
        Ini.WriteBool(Section, Key("ModelTypeUpdate", n++), type.Update);
        for (const auto& [modelKey, model] : type.Models) {
            Ini.WriteString(Section, Key("ModelType", k), type.ModelType);
            Ini.WriteString(Section, Key("ModelName", k), model.Name);
            Ini.WriteBool(Section, Key("ModelUpdate", k++), model.Update);
        }
    }
}

} // namespace atlasdesk
