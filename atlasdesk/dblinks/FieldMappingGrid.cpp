/*
 * Shows a table link's field links as rows and writes edits straight back into them. Fill gives
 * each row the index of its link, and the other methods go through that index to reach the link,
 * so the table must outlive its display and be filled again when its links are added, removed or
 * reordered. An edit passes from GridEdited to ReadFieldLinkRow for each affected row, then to
 * CheckSystemParameters when the parameter changed. Whether a cell can be edited, and how it is
 * drawn, comes from IsCellEnabled and IsCellGreyed, which both depend on the table having a usable
 * key.
 */
#include "atlasdesk/dblinks/FieldMappingGrid.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItem>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace atlasdesk {

namespace {

constexpr int cMappedImageRole = Qt::UserRole + 2;
constexpr int cMappedImage = 3;
constexpr int cUnmappedImage = 4;
const QString cNone = QStringLiteral("[None]");

// The parameter a link feeds; "[None]" as read from older files feeds none.
QString MappedParameter(const TFieldLink& Link) {
    return Link.ParameterName == cNone ? QString() : Link.ParameterName;
}

QString TrueFalse(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// A text outside its list reads back as 1, the "Do not ..." choice.
uint8_t ModeOf(const QStringList& Names, const QString& Text) {
    const qsizetype index = Names.indexOf(Text);
    return static_cast<uint8_t>(index < 0 ? 1 : index);
}

} // namespace

// A name's position is the mode value stored in the link: "Update" is 2. ShowFieldLinkRow turns
// the value into text and ModeOf turns it back, so reordering any of these three lists changes
// what stored modes mean.
const QStringList& UpdateModeNames() {
    static const QStringList names{QStringLiteral("Default"), QStringLiteral("Do not update"),
                                   QStringLiteral("Update")};
    return names;
}

const QStringList& AddModeNames() {
    static const QStringList names{QStringLiteral("Default"), QStringLiteral("Do not add"),
                                   QStringLiteral("Add"),
                                   QStringLiteral("Add only if not blank in database")};
    return names;
}

const QStringList& RemoveModeNames() {
    static const QStringList names{QStringLiteral("Default"), QStringLiteral("Do not remove"),
                                   QStringLiteral("Remove only if blank in database")};
    return names;
}

// Any name that opens with a bracket counts, except "[None]", which stands for no mapping at all.
bool IsSystemParameter(const QString& Parameter) {
    return !Parameter.isEmpty() && Parameter != cNone && Parameter.startsWith(QLatin1Char('['));
}

// Gives the number in a model parameter's name, or -1 when the name does not belong to the model
// type. With a prefix P, "P]" gives 1 and "P 3]" gives 3, while "P3]" and "P x]" give -1. RefForm
// is set to false first and becomes true only for a recognised name of the reference form.
int ModelParameterNumber(const QString& Parameter, const QString& ModelType, bool* RefForm) {
    if (RefForm) *RefForm = false;
    if (ModelType == QLatin1String("SIM")) {
        if (Parameter == QLatin1String("[Sim Model Name]")) {
            if (RefForm) *RefForm = true;
            return 1;
        }
        return Parameter == QLatin1String("[Sim File]") ? 1 : -1;
    }
    QString ref, path;
    if (!TDatabaseLibDocument::ModelParameterPrefixes(ModelType, ref, path)) return -1;
    for (const auto& [prefix, isRef] : {std::pair{ref, true}, std::pair{path, false}}) {
        // The first prefix that matches decides: if what follows it is malformed, the answer is -1
        // and the other prefix is not tried.
        if (!Parameter.startsWith(prefix)) continue;
        const QString rest = Parameter.mid(prefix.size());
        if (rest == QLatin1String("]")) {
            if (RefForm) *RefForm = isRef;
            return 1;
        }
        if (!rest.startsWith(QLatin1Char(' ')) || !rest.endsWith(QLatin1Char(']'))) return -1;
        bool ok = false;
        const int number = rest.mid(1, rest.size() - 2).toInt(&ok);
        if (!ok) return -1;
        if (RefForm) *RefForm = isRef;
        return number;
    }
    return -1;
}

// The reverse of ModelParameterNumber for types that have prefixes: 1 or less gives the plain
// "P]", 3 gives "P 3]", and a type without prefixes gives an empty text.
QString NumberedModelParameter(const QString& ModelType, bool RefForm, int Number) {
    QString ref, path;
    if (!TDatabaseLibDocument::ModelParameterPrefixes(ModelType, ref, path)) return QString();
    const QString& prefix = RefForm ? ref : path;
    return Number <= 1 ? prefix + QLatin1Char(']')
                       : prefix + QLatin1Char(' ') + QString::number(Number) + QLatin1Char(']');
}

// ---------------------------------------------------------------------------------------

TFieldMappingGrid::TFieldMappingGrid(TDatabaseLinkDocument& Document, QWidget* Parent)
    : TXPTreeList(Parent)
    , FDocument(Document) {
    setObjectName(QStringLiteral("FieldGrid"));
    // The order must match the eMapping_ column numbers, since the lines below and every cell
    // access find a column by them.
    const struct {
        const char* Caption;
        int Width;
    } columns[] = {{"Database Field Name", 100}, {"Design Parameter", 100}, {"Update Values", 100},
                   {"Add To Design", 100},       {"Visible On Add", 70},    {"Remove From Design", 100}};
    for (const auto& column : columns) {
        TXPTreeListColumn* c = CreateColumn(QString(), QString::fromLatin1(column.Caption));
        c->SetWidth(column.Width);
    }
    // These two take no text editor: the field name comes from the database, and the visible flag
    // is flipped by a click or the space bar instead.
    Columns(eMapping_FieldName)->ReadOnly = true;
    Columns(eMapping_VisibleOnAdd)->ReadOnly = true;
    Columns(eMapping_UpdateValues)->PickList = UpdateModeNames();
    Columns(eMapping_AddToDesign)->PickList = AddModeNames();
    Columns(eMapping_RemoveFromDesign)->PickList = RemoveModeNames();
    TdxTreeListOptions options = Options();
    options.Include(aoEditing);
    options.Include(aoMultiSelect);
    options.Include(aoColumnSizing);
    // With sorting on, a row's position says nothing about its place in FieldLinks, which is why
    // rows carry the index as node data.
    options.Include(aoAutoSort);
    SetOptions(options);
    SetColumnSorted(Columns(eMapping_FieldName), csUp, false);
    SetLookAndFeel(lfFlat);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    // A cell opens for editing only if it is both enabled and not greyed; the two read-only
    // columns are refused here as well.
    OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column,
                                     bool& Allow) {
        const TFieldLink* link = FieldLinkOf(Node);
        const int c = Column ? Column->Index() : -1;
        Allow = link && c != eMapping_FieldName && c != eMapping_VisibleOnAdd && IsCellEnabled(*link, c) &&
                !IsCellGreyed(*link, c);
    };
    OnEdited = [this](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column) {
        if (Column) GridEdited(Node, Column->Index());
    };
    OnCustomDrawCell = [this](const TXPTreeList*, const TdxTreeListNode* Node,
                              const TXPTreeListColumn* Column, TCellColors& Colors) {
        const TFieldLink* link = FieldLinkOf(Node);
        if (!link || !Column) return;
        const int c = Column->Index();
        if (c == eMapping_FieldName && !IsSelected(Node))
            Colors.Background = XPQColor(clBtnFace).lighter(110);
        if (!IsCellEnabled(*link, c)) {
            Colors.Empty = true;
            return;
        }
        if (IsCellGreyed(*link, c)) Colors.Font = XPQColor(clGrayText);
    };
    OnKeyDown = [this](TXPTreeList*, QKeyEvent* Event) { KeyDown(Event); };
    OnMouseDown = [this](TXPTreeList*, QMouseEvent* Event) { MouseDown(Event); };
}

// A null table empties the grid but still rebuilds the parameter pick list. The table is kept as a
// plain pointer and is not owned.
void TFieldMappingGrid::Fill(TTableLink* Table) {
    FTable = Table;
    BeginUpdate();
    ClearNodes();
    if (Table)
        for (size_t i = 0; i < Table->FieldLinks.size(); ++i) {
            TdxTreeListNode* node = AddNode(nullptr, QStringList());
            SetNodeData(node, static_cast<int64_t>(i));
            ShowFieldLinkRow(node, *Table->FieldLinks[i]);
        }
    EndUpdate();
    UpdateModelParameterOptions();
    if (TopCount() > 0 && !FocusedNode()) SetFocusedNode(TopNodes(0));
}

// An index outside the current links gives null, as do a missing table and a missing row, so
// callers need just one check.
TFieldLink* TFieldMappingGrid::FieldLinkOf(const TdxTreeListNode* Node) const {
    if (!FTable || !Node) return nullptr;
    const int64_t index = NodeData(Node);
    return index >= 0 && index < static_cast<int64_t>(FTable->FieldLinks.size())
               ? FTable->FieldLinks[static_cast<size_t>(index)].get()
               : nullptr;
}

// Compares link pointers row by row instead of using the link's index as a row position, because
// sorting may have moved the rows.
TdxTreeListNode* TFieldMappingGrid::RowOf(const TFieldLink* Link) const {
    if (!Link) return nullptr;
    for (int i = 0; i < TopCount(); ++i)
        if (FieldLinkOf(TopNodes(i)) == Link) return TopNodes(i);
    return nullptr;
}

TdxTreeListNode* TFieldMappingGrid::RowOf(const QString& Column) const {
    return FTable ? RowOf(FTable->FindFieldLink(Column)) : nullptr;
}

int TFieldMappingGrid::RowImage(const TdxTreeListNode* Node) {
    return Node ? Node->data(cMappedImageRole).toInt() : -1;
}

// Writes the link into the row's cells without changing the link. An unmapped link reads "[None]",
// except the lookup key of a table with its own where clause, whose cell stays blank. A mode
// beyond its name list shows as an empty text, which ModeOf would read back as 1.
void TFieldMappingGrid::ShowFieldLinkRow(TdxTreeListNode* Node, const TFieldLink& Link) {
    QString parameter = MappedParameter(Link);
    if (Link.FieldType == eFieldLink_LookupKey && Link.OwnerTable && Link.OwnerTable->UserWhere)
        parameter.clear();
    else if (parameter.isEmpty())
        parameter = cNone;
    SetValues(Node, eMapping_FieldName, Link.FieldName);
    SetValues(Node, eMapping_Parameter, parameter);
    SetValues(Node, eMapping_UpdateValues, UpdateModeNames().value(Link.UpdateMode));
    SetValues(Node, eMapping_AddToDesign, AddModeNames().value(Link.AddMode));
    SetValues(Node, eMapping_VisibleOnAdd, TrueFalse(Link.VisibleOnAdd));
    SetValues(Node, eMapping_RemoveFromDesign, RemoveModeNames().value(Link.RemoveMode));
    Node->setData(MappedParameter(Link).isEmpty() ? cUnmappedImage : cMappedImage, cMappedImageRole);
}

// Takes the whole row, not just the edited cell, so every cell must already show the link's
// current state. The link becomes a normal field link, and the result says whether the parameter,
// the visible flag or a mode differs from before.
bool TFieldMappingGrid::ReadFieldLinkRow(TdxTreeListNode* Node, TFieldLink& Link) {
    QString parameter = Values(Node, eMapping_Parameter);
    if (parameter == cNone) parameter.clear();
    const bool visible = Values(Node, eMapping_VisibleOnAdd) == QLatin1String("True");
    const uint8_t update = ModeOf(UpdateModeNames(), Values(Node, eMapping_UpdateValues));
    const uint8_t add = ModeOf(AddModeNames(), Values(Node, eMapping_AddToDesign));
    const uint8_t remove = ModeOf(RemoveModeNames(), Values(Node, eMapping_RemoveFromDesign));
    // Must be worked out before the assignments below, which overwrite the values it compares
    // with.
    const bool changed = parameter != MappedParameter(Link) || visible != Link.VisibleOnAdd ||
                         update != Link.UpdateMode || add != Link.AddMode || remove != Link.RemoveMode;
    Link.ParameterName = parameter;
    Link.VisibleOnAdd = visible;
    Link.UpdateMode = update;
    Link.AddMode = add;
    Link.RemoveMode = remove;
    Link.FieldType = eFieldLink_Normal;
    Link.ParameterAssigned = !parameter.isEmpty();
    // An emptied cell is shown as "[None]" again, the same text ShowFieldLinkRow uses for an
    // unmapped link.
    if (parameter.isEmpty()) SetValues(Node, eMapping_Parameter, cNone);
    Node->setData(Link.ParameterAssigned ? cMappedImage : cUnmappedImage, cMappedImageRole);
    return changed;
}

// A table with its own where clause needs no key field; otherwise its key link must exist and be
// mapped to a parameter.
bool TFieldMappingGrid::KeyDefined() const {
    if (!FTable) return false;
    if (FTable->UserWhere) return true;
    const TFieldLink* key = FTable->GetKeyFieldLink();
    return key && !MappedParameter(*key).isEmpty();
}

// Without a usable key only the field name is enabled. With one, the parameter cell is enabled
// too, and the remaining columns need a normal link mapped to an ordinary parameter: a link mapped
// to "Value" has them all, while one mapped to a bracketed system name has just the first two.
bool TFieldMappingGrid::IsCellEnabled(const TFieldLink& Link, int Column) const {
    if (Column == eMapping_FieldName) return true;
    if (!KeyDefined()) return false;
    if (Column == eMapping_Parameter) return true;
    return Link.FieldType == eFieldLink_Normal && !MappedParameter(Link).isEmpty() &&
           !IsSystemParameter(Link.ParameterName);
}

// The lookup key's parameter is greyed, and so closed to editing, unless the table uses its own
// where clause. For the columns after the parameter this is false, and IsCellEnabled alone
// decides.
bool TFieldMappingGrid::IsCellGreyed(const TFieldLink& Link, int Column) const {
    if (Column == eMapping_FieldName) return !KeyDefined();
    if (Column == eMapping_Parameter)
        return !KeyDefined() || (Link.FieldType == eFieldLink_LookupKey && FTable && !FTable->UserWhere);
    return false;
}

// Follows up a parameter change in a library, after the link has taken its new name; a database
// link document needs none of this. A system parameter is taken away from the other link that had
// it, and that link's row is redrawn.
void TFieldMappingGrid::CheckSystemParameters(TdxTreeListNode* Node, TFieldLink& Link,
                                              const QString& FormerParameter) {
    (void)Node;
    if (!FDocument.IsLibrary() || !FTable) return;
    if (IsSystemParameter(Link.ParameterName))
        if (TFieldLink* other = FTable->FindFieldLinkByParameter(Link.ParameterName, &Link)) {
            other->ParameterName.clear();
            other->ParameterAssigned = false;
            if (TdxTreeListNode* row = RowOf(other)) ShowFieldLinkRow(row, *other);
        }
    // The former name counts as well as the new one: giving up the highest number in use must
    // shorten the pick list, just as taking a higher one extends it. One rebuild covers both model
    // types, hence the break.
    for (const char* type : {"PCBLIB", "PCB3DLib"})
        if (ModelParameterNumber(Link.ParameterName, QLatin1String(type)) > 0 ||
            ModelParameterNumber(FormerParameter, QLatin1String(type)) > 0) {
            UpdateModelParameterOptions();
            break;
        }
}

// Extends the list so that one number beyond the highest in use can be chosen; the caller makes
// sure that FTable is set. With 2 as the highest, the loop runs for 1 and 2 and adds the names
// numbered 2 and 3. With none in use, nothing is added.
void TFieldMappingGrid::UpdateModelParameterOptionsForType(const QString& ModelType,
                                                           QStringList& Names) const {
    int used = 0;
    for (const auto& link : FTable->FieldLinks)
        used = std::max(used, ModelParameterNumber(link->ParameterName, ModelType));
    int limit = 1;
    while (limit <= used) {
        const qsizetype at = Names.indexOf(NumberedModelParameter(ModelType, true, limit));
        // New names are placed after the reference name of the current number, so a list that
        // lacks the first one gets no numbered names.
        if (at < 0) break;
        Names.insert(at + 1, NumberedModelParameter(ModelType, true, limit + 1));
        // Inserting at the same place pushes the reference name down, so the path name comes
        // directly before it; the next round finds that reference name and continues from there.
        Names.insert(at + 1, NumberedModelParameter(ModelType, false, limit + 1));
        ++limit;
    }
}

// Starts from the document's names each time, so numbers added for an earlier state of the links
// do not linger.
void TFieldMappingGrid::UpdateModelParameterOptions() {
    QStringList names;
    for (int i = 0; i < FDocument.ParameterNamesWithNone.Count(); ++i)
        names << FDocument.ParameterNamesWithNone[i];
    if (!names.contains(cNone)) names.prepend(cNone);
    if (FTable && FDocument.IsLibrary())
        for (const char* type : {"PCBLIB", "PCB3DLib"})
            UpdateModelParameterOptionsForType(QLatin1String(type), names);
    Columns(eMapping_Parameter)->PickList = names;
}

void TFieldMappingGrid::ToggleVisibleOnAdd(TFieldLink& Link) {
    Link.VisibleOnAdd = !Link.VisibleOnAdd;
    // The cell must follow the link, because ReadFieldLinkRow takes the flag from the cell: an old
    // text here would undo the toggle at the next edit of the row.
    if (TdxTreeListNode* row = RowOf(&Link))
        SetValues(row, eMapping_VisibleOnAdd, TrueFalse(Link.VisibleOnAdd));
    FDocument.SetModified(-1);
}

// Applies the text just entered to all selected rows, and to the edited row even if it is not
// selected. When several library rows are given the same system parameter, each takes it from the
// one before, so the last row handled keeps it.
void TFieldMappingGrid::GridEdited(TdxTreeListNode* Node, int Column) {
    if (Column < eMapping_Parameter || !Node) return;
    const QString text = Values(Node, Column);
    std::vector<TdxTreeListNode*> rows = SelectedNodes();
    if (std::find(rows.begin(), rows.end(), Node) == rows.end()) rows.push_back(Node);
    bool modified = false;
    for (TdxTreeListNode* row : rows) {
        TFieldLink* link = FieldLinkOf(row);
        // The edited row passed this test before its editor opened; the other rows are tested
        // here, with the links as they stand after the rows already handled.
        if (!link || (row != Node && (!IsCellEnabled(*link, Column) || IsCellGreyed(*link, Column))))
            continue;
        SetValues(row, Column, text);
        // Copied before ReadFieldLinkRow overwrites it, since CheckSystemParameters needs the old
        // name.
        const QString former = link->ParameterName;
        if (ReadFieldLinkRow(row, *link)) modified = true;
        if (Column == eMapping_Parameter) CheckSystemParameters(row, *link, former);
    }
    if (modified) FDocument.SetModified(-1);
    // Mapping or unmapping the key changes which cells are enabled in all rows, so the whole view
    // is repainted, not just the edited ones.
    viewport()->update();
    if (OnRowsChanged) OnRowsChanged();
}

void TFieldMappingGrid::KeyDown(QKeyEvent* Event) {
    // While a cell editor is open, its keys are left alone, so a space or Ctrl+A there does not
    // act on the rows.
    if (state() == QAbstractItemView::EditingState) return;
    const bool control = Event->modifiers() & Qt::ControlModifier;
    // The tree list takes an event this handler leaves unaccepted as handled.
    if (Event->key() == Qt::Key_Space && FocusedColumn() &&
        FocusedColumn()->Index() == eMapping_VisibleOnAdd) {
        // Each selected row flips its own flag, so a selection of one True and one False ends as
        // one False and one True. Rows whose cell is not enabled are passed over.
        for (TdxTreeListNode* row : SelectedNodes())
            if (TFieldLink* link = FieldLinkOf(row); link && IsCellEnabled(*link, eMapping_VisibleOnAdd))
                ToggleVisibleOnAdd(*link);
        Event->ignore();
    } else if (control && Event->key() == Qt::Key_A) {
        for (int i = 0; i < TopCount(); ++i)
            SetSelected(TopNodes(i), true);
        Event->ignore();
    } else if (control && Event->key() == Qt::Key_D) {
        FDocument.AssignDefaultParameters(QStringLiteral("ObjectKind=OutputDuplicate"));
        Event->ignore();
    }
}

// A left click flips the flag only if its row is the focused one when this runs; a click on
// another row's cell leaves that row's flag as it is. A click outside the rows finds no link and
// does nothing.
void TFieldMappingGrid::MouseDown(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(Event->position().toPoint());
    TdxTreeListNode* node = NodeOf(index);
    TFieldLink* link = FieldLinkOf(node);
    if (link && index.column() == eMapping_VisibleOnAdd && node == FocusedNode() &&
        IsCellEnabled(*link, eMapping_VisibleOnAdd))
        ToggleVisibleOnAdd(*link);
}

} // namespace atlasdesk
