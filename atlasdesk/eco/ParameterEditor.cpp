/*
 * Gathers the objects whose parameters a user edits in a table, keeps the edits as changes beside
 * the model, and turns them into an engineering change order. CollectParameterObjects filters the
 * objects and fills each one's TParameterChanges log with its present parameters. TParameterTable
 * derives its columns from those logs, and its commands edit the logs, not the parameters, so the
 * log is the state that all parts share. CreateParameterChangeOrder then walks the same logs and
 * gives a TChangeManager one modification per addition, removal, rename or value change.
 * Collecting must come before building the table, and FillRows before any use of rows.
 */
#include "atlasdesk/eco/ParameterEditor.h"

#include <algorithm>
#include <set>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/eco/Form_ParameterEditorOptions.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

bool IsProjectId(int32_t Id) {
    return Id >= eIdProjectBoardLevel && Id <= eIdProjectFreeDocuments;
}
bool IsDocumentId(int32_t Id) {
    return Id >= eIdDocumentGeneric && Id <= eIdDocumentLogicAnalyser;
}

// The option that decides an object by its kind; nil when no option takes that kind.
const bool* OwnerOption(const TParameterEditorOptions& O, int32_t Id) {
    // Single kinds are matched first, then the project and document id ranges. The result points
    // into O, so it is valid only as long as the options are.
    switch (Id) {
    case eIdNet:
        return &O.OwnedByNets;
    case eIdPart:
        return &O.OwnedByParts;
    case eIdImplementation:
        return &O.OwnedByImplementations;
    case eIdSheetSymbol:
    case eIdHighLevelCodeSymbol:
        return &O.OwnedBySheetSymbols;
    case eIdPin:
        return &O.OwnedByPins;
    case eIdPort:
        return &O.OwnedByPorts;
    default:
        break;
    }
    if (IsProjectId(Id)) return &O.OwnedByProject;
    if (IsDocumentId(Id)) return &O.OwnedByDocuments;
    return nullptr;
}

// "SuppressERC" and "Rule" belong to the checks and the rules, never to the table.
bool IsHiddenParameterName(const QString& Name) {
    return Name.compare(QLatin1String("SuppressERC"), Qt::CaseInsensitive) == 0 ||
           Name.compare(QLatin1String("Rule"), Qt::CaseInsensitive) == 0;
}

// Shared by the criterion and by the log, so a system parameter that the options exclude neither
// qualifies an object nor appears in the table.
bool ParameterCounts(const TParameter& P, const TParameterEditorOptions& O) {
    return !(O.ExcludeSystemParameters && P.IsSystemParameter());
}

// Criterion 0 takes every object, 1 wants at least one counted parameter, and any other value
// wants one whose value is more than blanks. An object whose single parameter has the value "  "
// passes 1 but not 2.
bool MeetsCriterion(TConnective& Object, const TParameterEditorOptions& O) {
    if (O.CriteriaForInclude == 0) return true;
    for (int32_t i = 0; i < Object.ParameterCount(); ++i) {
        const TParameter* p = Object.Parameter(i);
        if (!p || !ParameterCounts(*p, O)) continue;
        if (O.CriteriaForInclude == 1 || !p->Value.trimmed().isEmpty()) return true;
    }
    return false;
}

bool IsRepeatedSheetSymbolCopy(TConnective& Object) {
    if (Object.ObjectId != eIdSheetSymbol && Object.ObjectId != eIdHighLevelCodeSymbol) return false;
    auto* symbol = dynamic_cast<TSheetSymbol*>(&Object);
    return symbol && symbol->ReaderValue == 1;
}

// Applies the options to one object at a time and appends those that pass. It keeps references to
// the options and the result list, so both must outlive it.
class TCollector {
public:
    TCollector(const TParameterEditorOptions& Options, std::vector<TConnective*>& Objects)
        : FOptions(Options)
        , FObjects(Objects) {}

    void Consider(TConnective& Object) {
        const bool* option = OwnerOption(FOptions, Object.ObjectId);
        if (option && *option && MeetsCriterion(Object, FOptions) && !Object.Inferred &&
            !IsRepeatedSheetSymbolCopy(Object) && !(FOptions.IncludeSelectedOnly && !Object.Selected))
            Take(Object);
        // The part's own outcome does not matter here: with OwnedByParts off and OwnedByPins on,
        // the pins are still visited. Each child goes through Consider again and must pass the
        // selection and criterion tests by itself.
        if (Object.ObjectId != eIdPart) return;
        auto* part = dynamic_cast<TPart*>(&Object);
        if (!part) return;
        if (FOptions.OwnedByPins) ConsiderAll(part->Pins);
        if (FOptions.OwnedByImplementations) ConsiderAll(part->Implementations);
    }
    void ConsiderAll(const TConnectiveList& List) {
        for (int32_t i = 0; i < List.GetCount(); ++i)
            if (auto* object = dynamic_cast<TConnective*>(List.GetItem(i))) Consider(*object);
    }

private:
    // Starts the object's log afresh with one entry per listed parameter, old and new name alike.
    // Clearing first drops whatever an earlier session left in the log, so collecting again
    // discards edits not yet turned into a change order.
    void Take(TConnective& Object) {
        TParameterChanges* log = Object.GetParameterChanges();
        log->Clear();
        for (int32_t i = 0; i < Object.ParameterCount(); ++i) {
            const TParameter* p = Object.Parameter(i);
            if (!p || !ParameterCounts(*p, FOptions) || IsHiddenParameterName(p->Name)) continue;
            log->AddChange(p->Name, p->Name, p->Value, true, true, p->Visible);
        }
        FObjects.push_back(&Object);
    }

    const TParameterEditorOptions& FOptions;
    std::vector<TConnective*>& FObjects;
};

// The document whose editor will be asked to make the change: a document is its own target, a
// project has none, and anything else uses its owner. Callers make no modification when this is
// nil.
TSourceDocument* TargetDocumentOf(TConnective& Object) {
    if (IsDocumentId(Object.ObjectId)) return dynamic_cast<TSourceDocument*>(&Object);
    if (IsProjectId(Object.ObjectId)) return nullptr;
    return Object.OwnerDocument;
}

// Without a schematic server or its preferences the sheets count as not locked, so the collection
// then skips nothing on this account.
bool DeviceSheetsLocked() {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return false;
    const InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    return preferences && !preferences->Get_AllowDeviceSheetEditing();
}

// The free documents project counts as no project, so captions and messages name the document
// instead.
bool ProjectShown(const TProject* Project) {
    return Project && !Project->IsFreeDocumentsProject();
}

} // namespace

void CollectParameterObjects(TProject* Project, TSourceDocument* Document, std::vector<TConnective*>& Objects,
                             const TParameterEditorOptions& Options) {
    // A given document wins over the project and is taken whatever its kind; from a project only
    // schematic documents pass the test below. With neither, nothing is collected. Objects is
    // appended to, not cleared.
    std::vector<TSourceDocument*> documents;
    if (Document)
        documents.push_back(Document);
    else if (Project)
        documents = Project->LogicalDocuments();
    const bool locked = DeviceSheetsLocked();
    TCollector collector(Options, Objects);
    for (TSourceDocument* d : documents) {
        if (!d || (!Document && d->ObjectId != eIdDocumentSCH)) continue;
        // Applies to a single given document too: an implicit document of its project yields no
        // objects while device sheets are locked.
        if (locked && d->Project() && d->Project()->LogicalDocumentList().IsImplicitDocument(d)) continue;
        collector.Consider(*d);
        collector.ConsiderAll(d->Parts);
        collector.ConsiderAll(d->SheetSymbols);
        collector.ConsiderAll(d->Nets);
        collector.ConsiderAll(d->Ports);
    }
}

void AddParameterChangeModifications(TParameterChange& Change, TConnective& Object, TChangeManager& Manager,
                                     int32_t& Count,
                                     std::vector<std::unique_ptr<TParameter>>& CreatedParameters) {
    // The four answers are taken before anything is written to the parameter, and a change for
    // which none holds leaves Count and the manager untouched.
    const bool add = Change.IsAddition();
    const bool remove = Change.IsRemoval();
    const bool value = Change.IsValueChange();
    const bool rename = Change.IsRename();
    if (!add && !remove && !value && !rename) return;
    TSourceDocument* target = TargetDocumentOf(Object);
    if (!target) return;
    if (add) {
        // An added parameter does not exist in the model yet, so one is made here to stand as the
        // member. Modifications do not own what they name, so CreatedParameters keeps it alive and
        // must outlive the manager. The raw pointer is taken before the move, which empties the
        // unique_ptr.
        auto parameter = std::make_unique<TParameter>(target);
        parameter->Name = Change.NewName;
        parameter->Value = Change.NewValue;
        parameter->Kind = eParameterKind_String;
        TParameter* member = parameter.get();
        CreatedParameters.push_back(std::move(parameter));
        // The object is both source and target container, as the parameter comes from no other
        // model. Name and value travel with the new member, so an addition needs no rename or
        // value modification and returns at once.
        Manager.AddMemberModification(target, member, &Object, &Object);
        ++Count;
        return;
    }
    // Removal, rename and value change all act on an existing parameter; without one there is
    // nothing to name in a modification.
    if (!Change.Parameter) return;
    if (remove) {
        Manager.RemoveMemberModification(target, Change.Parameter, &Object);
        ++Count;
        return;
    }
    // A change modification names the parameter itself, with its owner as reference, so the wanted
    // name and value have to be stored on the parameter before the modification is made.
    Change.Parameter->NewName = Change.NewName;
    Change.Parameter->NewValue = Change.NewValue;
    if (rename) {
        Manager.ChangeObjectModification(target, eModification_ChangeParameterName, Change.Parameter,
                                         &Object);
        ++Count;
    }
    // Not an else: a parameter renamed from "Volt" to "Supply" and changed from 5V to 3V3 yields
    // two modifications and raises Count by 2.
    if (value) {
        Manager.ChangeObjectModification(target, eModification_ChangeParameterValue, Change.Parameter,
                                         &Object);
        ++Count;
    }
}

void AddLibraryReferenceModification(TParameterChange& Change, TConnective& Object, TChangeManager& Manager,
                                     int32_t& Count) {
    TSourceDocument* target = TargetDocumentOf(Object);
    // Only a value change is turned into a modification; additions, removals and pure renames of a
    // library reference are ignored and not counted.
    if (!Change.IsValueChange() || !target || !Change.Parameter) return;
    Change.Parameter->NewName = Change.NewName;
    Change.Parameter->NewValue = Change.NewValue;
    Manager.ChangeObjectModification(target, eModification_ChangeLibraryReference, Change.Parameter, &Object);
    ++Count;
}

// ---------------------------------------------------------------- TParameterTable

TParameterTable::TParameterTable(TProject* Project, TSourceDocument* Document,
                                 std::vector<TConnective*> Objects, bool SelectMode)
    : FProject(Project)
    , FDocument(Document)
    , FObjects(std::move(Objects))
    , FSelectMode(SelectMode) {
    // The columns are the union of the names in all logs, in the order first met. Key keeps the
    // original name for lookups, while Caption starts as the new name. The loop reads FObjects
    // because the argument has been moved from. Rows are left to FillRows.
    for (TConnective* object : FObjects) {
        const TParameterChanges* log = object->GetParameterChanges();
        for (int32_t i = 0; i < log->GetCount(); ++i) {
            const TParameterChange* change = log->GetChange(i);
            if (FindColumn(change->Name) < 0)
                InsertColumn({change->Name, change->NewName, change->OldIsSystem, false});
        }
    }
}

// Returns an index into FColumns, not a table column: the latter is higher by
// cFirstParameterColumn. Case is ignored, so "Value" and "VALUE" share one column under the
// spelling met first.
int TParameterTable::FindColumn(const QString& Key) const {
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Key.compare(Key, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TParameterTable::InsertColumn(TParameterColumn Column) {
    if (!Column.System) {
        FColumns.push_back(std::move(Column));
        return;
    }
    // Keeps all system columns in front of the others. With S1, S2, A the count is 2, so a new S3
    // goes in at index 2 and gives S1, S2, S3, A. The count equals the insertion point only while
    // that order holds.
    FColumns.insert(FColumns.begin() + SystemColumnCount(), std::move(Column));
}

int TParameterTable::SystemColumnCount() const {
    return static_cast<int>(
        std::count_if(FColumns.begin(), FColumns.end(), [](const auto& c) { return c.System; }));
}

QString TParameterTable::ColumnCaption(int Column) const {
    static const QString fixed[cFirstParameterColumn] = {
        QStringLiteral("Object Type"), QStringLiteral("Document"), QStringLiteral("Identifier")};
    // The argument hides the method of the same name, hence this->Column. A column that is not a
    // parameter column must be 0, 1 or 2, as it indexes the fixed captions directly.
    return IsParameterColumn(Column) ? this->Column(Column).Caption : fixed[Column];
}

// Rebuilds the rows, so row numbers held from before, as in a selection, may now mean other
// objects. Without ShowAll only objects with at least one counted change stay.
void TParameterTable::FillRows(bool ShowAll) {
    FShowAll = ShowAll;
    FRows.clear();
    for (TConnective* object : FObjects)
        if (ShowAll || CountParameterChanges(*object->GetParameterChanges()) > 0) FRows.push_back(object);
}

// Gives nil for a fixed column, a row out of range or an object without an entry for the column's
// key. Lookup goes by Key, so it still works after the column has been renamed.
TParameterChange* TParameterTable::CellChange(int Row, int Column) const {
    if (!IsParameterColumn(Column) || Row < 0 || Row >= RowCount()) return nullptr;
    return FRows[Row]->GetParameterChanges()->FindChange(this->Column(Column).Key);
}

bool TParameterTable::CellExists(int Row, int Column) const {
    const TParameterChange* change = CellChange(Row, Column);
    return change && change->EffectiveExists();
}

// Needs a valid row. A parameter that is absent gives cMissingText, whereas one that exists with
// no value gives an empty text; PickList, ClearCells and SetCellText rely on telling these apart.
QString TParameterTable::CellText(int Row, int Column) const {
    TConnective* object = FRows[Row];
    switch (Column) {
    case 0:
        return object->GetObjectKindString();
    case 1:
        return object->GetOwnerDocumentName();
    case 2:
        return object->GetShortDescriptor();
    default:
        break;
    }
    const TParameterChange* change = CellChange(Row, Column);
    return change && change->EffectiveExists() ? change->EffectiveValue() : cMissingText;
}

TParameterCellImage TParameterTable::CellImage(int Row, int Column) const {
    const TParameterChange* c = CellChange(Row, Column);
    // The first test that holds decides the image; rejected changes are asked for last. A rename
    // is not among the tests.
    if (!c) return eCellImage_None;
    if (c->IsRemoval()) return eCellImage_Remove;
    if (c->IsAddition()) return eCellImage_Add;
    if (c->IsValueChange()) return eCellImage_ValueChange;
    if (c->IsDisabledRemoval()) return eCellImage_RejectedRemove;
    if (c->IsDisabledAddition()) return eCellImage_RejectedAdd;
    if (c->IsDisabledValueChange()) return eCellImage_RejectedValueChange;
    return eCellImage_None;
}

QString TParameterTable::SourceBandCaption(int SelectedRows) const {
    return QString::number(RowCount()) + QStringLiteral(" Objects - ") +
           (SelectedRows > 0 ? QString::number(SelectedRows) + QStringLiteral(" Selected")
                             : QStringLiteral("None Selected"));
}

// ---- selection predicates

template <class F>
void TParameterTable::ForEachSelectedChange(const TCellSelection& Selection, F&& Action) const {
    for (int row : Selection.Rows)
        for (int column : Selection.Columns)
            if (TParameterChange* change = CellChange(row, column)) Action(*change);
}

template <class F>
bool TParameterTable::AnySelectedCell(const TCellSelection& Selection, F&& Predicate) const {
    // Unlike ForEachSelectedChange, this hands the predicate nil for a parameter cell without a
    // change, so each predicate must accept nil. CanAdd depends on it to find empty cells.
    for (int row : Selection.Rows)
        for (int column : Selection.Columns)
            if (IsParameterColumn(column) && Predicate(CellChange(row, column))) return true;
    return false;
}

// Looks at the rows now listed, not at all objects, and is false while there are no rows.
template <class F> bool TParameterTable::AnyChange(F&& Predicate) const {
    for (TConnective* object : FRows) {
        const TParameterChanges* log = object->GetParameterChanges();
        for (int32_t i = 0; i < log->GetCount(); ++i)
            if (Predicate(*log->GetChange(i))) return true;
    }
    return false;
}

bool TParameterTable::WithinParameterColumns(const TCellSelection& Selection) const {
    // The test for emptiness is needed because all_of is true for an empty range, which would
    // enable commands with nothing selected.
    return !Selection.Columns.empty() &&
           std::all_of(Selection.Columns.begin(), Selection.Columns.end(), &IsParameterColumn);
}

bool TParameterTable::HoldsSystemColumn(const TCellSelection& Selection) const {
    return std::any_of(Selection.Columns.begin(), Selection.Columns.end(),
                       [this](int c) { return IsParameterColumn(c) && Column(c).System; });
}

bool TParameterTable::CanRemoveColumns(const TCellSelection& Selection) const {
    return WithinParameterColumns(Selection) && !HoldsSystemColumn(Selection);
}

bool TParameterTable::CanRenameColumn(const TCellSelection& Selection) const {
    // The focused column is the one to be renamed, so it is checked itself, including its upper
    // bound, rather than the single selected one.
    return Selection.Columns.size() == 1 && IsParameterColumn(Selection.FocusedColumn) &&
           Selection.FocusedColumn < ColumnCount() && !Column(Selection.FocusedColumn).System;
}

bool TParameterTable::CanUndoRename(const TCellSelection& Selection) const {
    // CanRemoveColumns comes first so that Column is only called for parameter columns. Added
    // columns are left out since they have no earlier name in the documents to return to.
    return CanRemoveColumns(Selection) &&
           std::any_of(Selection.Columns.begin(), Selection.Columns.end(),
                       [this](int c) { return Column(c).Renamed() && !Column(c).Added; });
}

bool TParameterTable::CanRevert(const TCellSelection& Selection) const {
    return WithinParameterColumns(Selection) && AnySelectedCell(Selection, [](const TParameterChange* c) {
               return c && (c->IsValueChange() || c->IsAddition() || c->IsRemoval());
           });
}

bool TParameterTable::CanAdd(const TCellSelection& Selection) const {
    // One cell that lacks the parameter is enough: with three rows of which two have it, the
    // command is offered and AddCells leaves those two as they are.
    return CanRemoveColumns(Selection) &&
           AnySelectedCell(Selection, [](const TParameterChange* c) { return !c || !c->NewExists; });
}

bool TParameterTable::CanRemove(const TCellSelection& Selection) const {
    return CanRemoveColumns(Selection) &&
           AnySelectedCell(Selection, [](const TParameterChange* c) { return c && c->NewExists; });
}

bool TParameterTable::CanEdit(const TCellSelection& Selection) const {
    return !FSelectMode && WithinParameterColumns(Selection) &&
           AnySelectedCell(Selection, [](const TParameterChange* c) { return c && c->NewExists; });
}

bool TParameterTable::CanAccept(const TCellSelection& Selection, bool Accepted) const {
    return WithinParameterColumns(Selection) &&
           AnySelectedCell(Selection, [Accepted](const TParameterChange* c) {
               // Offers accepting only where a real change is still rejected, and rejecting only
               // where one is still accepted.
               return c && c->Enabled != Accepted && !c->IsUnchanged();
           });
}

bool TParameterTable::CanAcceptAll(bool Accepted) const {
    return FSelectMode && AnyChange([Accepted](const TParameterChange& c) {
               return c.Enabled != Accepted && !c.IsUnchanged();
           });
}

bool TParameterTable::CanCreateEco() const {
    // When editing, any earlier command that set FModified is enough; in select mode at least one
    // listed change must be both enabled and real.
    if (!FSelectMode) return FModified;
    return AnyChange([](const TParameterChange& c) { return c.Enabled && !c.IsUnchanged(); });
}

// ---- commands

void TParameterTable::AddColumn(const QString& Name, const QString& Value, bool AddToAll) {
    const QString value = AddToAll ? Value : QString();
    FColumns.push_back({Name, Name, false, true});
    // Goes over all objects, not just the listed rows, so objects hidden by the filter get an
    // entry as well.
    for (TConnective* object : FObjects) {
        TParameterChanges* log = object->GetParameterChanges();
        // RemoveColumns leaves its entries in the logs, so adding a removed name again finds the
        // old entry here and revives it instead of adding a second one.
        if (TParameterChange* change = log->FindChange(Name))
            change->NewExists = true;
        else
            log->AddChange(Name, Name, value, AddToAll, true, false);
    }
    FModified = true;
}

QString TParameterTable::RemoveColumnsCaption(const TCellSelection& Selection) const {
    return Selection.Columns.size() == 1 ? QStringLiteral("Confirm Remove Parameter")
                                         : QStringLiteral("Confirm Remove Parameters");
}

QString TParameterTable::RemoveColumnsQuestion(const TCellSelection& Selection) const {
    if (Selection.Columns.size() != 1)
        return QStringLiteral("Do you wish to remove all instances of the selected parameters?");
    const TParameterColumn& c = Column(Selection.Columns.front());
    // A column that came from the documents also shows its original name: one renamed from Volt to
    // Supply reads "Supply (Volt)". An added column shows its caption alone.
    const QString name = c.Added ? c.Caption : c.Caption + QStringLiteral(" (") + c.Key + u')';
    return QStringLiteral("Do you wish to remove all instances of the parameter ") + name + u'?';
}

void TParameterTable::RemoveColumns(const TCellSelection& Selection) {
    if (!CanRemoveColumns(Selection)) return;
    std::vector<int> columns = Selection.Columns;
    // Sorting through reverse iterators gives descending order. Erasing column 6 before column 4
    // leaves 4 valid, while the other order would shift 6 to 5. Duplicates must go, or the second
    // erase would hit a neighbouring column.
    std::sort(columns.rbegin(), columns.rend());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (int c : columns) {
        const QString key = Column(c).Key;
        // The entry stays in the log, marked as no longer existing, because the change order is
        // built from the logs and needs it to produce the removal.
        for (TConnective* object : FObjects)
            if (TParameterChange* change = object->GetParameterChanges()->FindChange(key))
                change->NewExists = false;
        FColumns.erase(FColumns.begin() + (c - cFirstParameterColumn));
    }
    FModified = true;
}

void TParameterTable::RenameColumn(int ColumnIndex, const QString& NewName) {
    TParameterColumn& c = FColumns[ColumnIndex - cFirstParameterColumn];
    // Thrown before anything is altered, so a refused rename leaves column and logs as they were.
    if (c.System)
        throw Exception(QStringLiteral("System Parameter: ") + c.Caption +
                        QStringLiteral(" cannot be renamed"));
    // Only Caption changes; Key must stay, since the lookup below and every later CellChange find
    // the entries by it.
    c.Caption = NewName;
    for (TConnective* object : FObjects)
        if (TParameterChange* change = object->GetParameterChanges()->FindChange(c.Key))
            change->NewName = NewName;
    FModified = true;
}

void TParameterTable::UndoRename(const TCellSelection& Selection) {
    if (!CanUndoRename(Selection)) return;
    for (int index : Selection.Columns) {
        TParameterColumn& c = FColumns[index - cFirstParameterColumn];
        // The selection may mix columns, as CanUndoRename asks for just one that qualifies; the
        // rest are passed over.
        if (!c.Renamed() || c.Added) continue;
        c.Caption = c.Key;
        for (TConnective* object : FObjects)
            if (TParameterChange* change = object->GetParameterChanges()->FindChange(c.Key))
                change->NewName = change->Name;
    }
    FModified = true;
}

void TParameterTable::Revert(const TCellSelection& Selection) {
    // FModified stays as it was, so CanCreateEco can still be true after everything is reverted;
    // CreateParameterChangeOrder then finds no changes and says so.
    ForEachSelectedChange(Selection, [](TParameterChange& c) { c.Revert(); });
}

void TParameterTable::AddCells(const TCellSelection& Selection) {
    if (!CanAdd(Selection)) return;
    for (int row : Selection.Rows)
        for (int column : Selection.Columns) {
            if (TParameterChange* change = CellChange(row, column)) {
                change->NewExists = true;
                continue;
            }
            // The key serves as the name and the caption as the new name, so a cell added in a
            // renamed column follows the name the user sees while still being found by Key.
            FRows[row]->GetParameterChanges()->AddChange(Column(column).Key, Column(column).Caption,
                                                         QString(), true, true, false);
        }
    FModified = true;
}

void TParameterTable::RemoveCells(const TCellSelection& Selection) {
    if (!CanRemove(Selection)) return;
    ForEachSelectedChange(Selection, [](TParameterChange& c) { c.NewExists = false; });
    FModified = true;
}

void TParameterTable::AcceptCells(const TCellSelection& Selection, bool Accepted) {
    // Leaves FModified alone: in select mode CanCreateEco reads the Enabled flags directly.
    ForEachSelectedChange(Selection, [Accepted](TParameterChange& c) { c.Enabled = Accepted; });
}

void TParameterTable::AcceptAll(bool Accepted) {
    for (TConnective* object : FRows) {
        const TParameterChanges* log = object->GetParameterChanges();
        for (int32_t i = 0; i < log->GetCount(); ++i)
            log->GetChange(i)->Enabled = Accepted;
    }
}

void TParameterTable::CommitEdit(const TCellSelection& Selection, int ColumnIndex, const QString& Text) {
    if (!IsParameterColumn(ColumnIndex)) return;
    // Set even if no selected row has an entry or the text is the same. Rows without an entry are
    // skipped, so editing never adds a parameter, unlike SetCellText.
    FModified = true;
    for (int row : Selection.Rows)
        if (TParameterChange* change = CellChange(row, ColumnIndex)) change->NewValue = Text;
}

QStringList TParameterTable::PickList(int ColumnIndex) const {
    QStringList texts;
    std::set<QString> seen;
    for (int row = 0; row < RowCount(); ++row) {
        const QString text = CellText(row, ColumnIndex);
        // Duplicates are compared with case and sorting is done without it, so "5V" and "5v" are
        // both offered, next to each other.
        if (text.isEmpty() || text == cMissingText || !seen.insert(text).second) continue;
        texts << text;
    }
    texts.sort(Qt::CaseInsensitive);
    return texts;
}

void TParameterTable::SetCellText(int Row, int ColumnIndex, const QString& Text) {
    // The placeholder for a missing parameter is display text; ignoring it keeps a copied block
    // from storing it as a value when pasted back. FModified is left to the callers.
    if (!IsParameterColumn(ColumnIndex) || Text == cMissingText) return;
    if (TParameterChange* change = CellChange(Row, ColumnIndex)) {
        change->NewValue = Text;
        return;
    }
    FRows[Row]->GetParameterChanges()->AddChange(Column(ColumnIndex).Key, Column(ColumnIndex).Caption, Text,
                                                 true, true, false);
}

QString TParameterTable::CopyText(const TCellSelection& Selection) const {
    // Copies are sorted so that the text follows table order whatever order the cells were
    // selected in. Two rows by two columns give "a\tb\r\nc\td\r\n", the form Paste reads.
    std::vector<int> rows = Selection.Rows, columns = Selection.Columns;
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int column : columns)
            cells << CellText(row, column);
        lines << cells.join(u'\t');
    }
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool TParameterTable::ClearCells(const TCellSelection& Selection) {
    // One fixed column in the selection refuses the whole command, so nothing is cleared in part.
    if (!WithinParameterColumns(Selection)) return false;
    bool changed = false;
    for (int row : Selection.Rows)
        for (int column : Selection.Columns) {
            // A cell without a parameter has nothing to clear: clearing never adds one.
            const QString text = CellText(row, column);
            if (text == cMissingText || text.isEmpty()) continue;
            SetCellText(row, column, QString());
            changed = true;
        }
    if (changed) FModified = true;
    return changed;
}

bool TParameterTable::Paste(TCellSelection& Selection, const QString& Text) {
    if (!WithinParameterColumns(Selection) || Selection.FocusedRow < 0 || Selection.FocusedColumn < 0)
        return false;
    QStringList lines = Text.split(u'\n');
    // Text that ends in a line break splits into an empty last piece, which would otherwise count
    // as one more row. "1\t2\r\n3\t4\r\n" gives three pieces, of which two remain, and the loop
    // below cuts the "\r" from each.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    TCellSelection pasted;
    pasted.FocusedRow = Selection.FocusedRow;
    pasted.FocusedColumn = Selection.FocusedColumn;
    bool changed = false;
    // The block starts at the focused cell and takes its size from the text, not from the
    // selection. Two lines of two fields at row 5, column 3 fill rows 5 and 6, columns 3 and 4;
    // whatever passes the table's edge is dropped.
    for (int i = 0; i < lines.size() && Selection.FocusedRow + i < RowCount(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringList fields = line.split(u'\t');
        const int row = Selection.FocusedRow + i;
        pasted.Rows.push_back(row);
        for (int j = 0; j < fields.size() && Selection.FocusedColumn + j < ColumnCount(); ++j) {
            const int column = Selection.FocusedColumn + j;
            if (i == 0) pasted.Columns.push_back(column);
            // The focused column was not covered by the check on the selected columns, so fixed
            // columns are passed over here. Equal text is skipped so that pasting the same values
            // does not count as a change.
            if (!IsParameterColumn(column) || CellText(row, column) == fields[j]) continue;
            SetCellText(row, column, fields[j]);
            changed = true;
        }
    }
    // The selection moves to the pasted block even if no value changed; its columns come from the
    // first line alone.
    Selection = pasted;
    if (changed) FModified = true;
    return changed;
}

// ---------------------------------------------------------------- captions and the change order

QString ParameterEditorCaption(TProject* Project, TSourceDocument* Document) {
    if (ProjectShown(Project))
        return QStringLiteral("Parameter Table Editor For Project [") + Project->GetProjectFileName() + u']';
    return QStringLiteral("Parameter Table Editor For Document [") +
           (Document ? Document->FileName() : QString()) + u']';
}

QString NoChangesMessage(TProject* Project, TSourceDocument* Document) {
    if (ProjectShown(Project))
        return QStringLiteral("No changes were made to Project : ") + Project->GetProjectFileName();
    if (Document) return QStringLiteral("No changes were made to Document : ") + Document->FileName();
    return QString();
}

bool CreateParameterChangeOrder(TParameterTable& Table, int32_t& Count) {
    Count = 0;
    InstallChangeManagementDialog();
    // The modifications name the created parameters: the manager goes first.
    std::vector<std::unique_ptr<TParameter>> created;
    // Locals are destroyed in reverse order of declaration, so created has to stay above the
    // manager.
    TChangeManager manager(Table.Project(), Table.Project());
    // Takes all objects, not only the rows listed, so the filter does not limit the change order.
    for (TConnective* object : Table.Objects()) {
        const TParameterChanges* log = object->GetParameterChanges();
        for (int32_t i = 0; i < log->GetCount(); ++i)
            AddParameterChangeModifications(*log->GetChange(i), *object, manager, Count, created);
    }
    // Reached when the edits cancel out or no object has a target document. The dialog is not
    // opened, and the message is left out when there is neither a project nor a document to name.
    if (Count == 0) {
        const QString message = NoChangesMessage(Table.Project(), Table.Document());
        if (!message.isEmpty()) ShowInfo(message, QStringLiteral("Information"));
        return false;
    }
    return manager.ShowChangesDialog();
}

} // namespace atlasdesk
