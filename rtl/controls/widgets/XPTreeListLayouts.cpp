/*
 * Turns a tree grid's sorting, column arrangement, expanded nodes, focused row and top row into
 * text, and applies such text back. Columns are matched by name or caption with the band index
 * appended, and nodes by the cell texts along their path from the root. SaveTreeListLayout writes
 * these texts into one section of an options store. LoadTreeListLayout reads the section back and
 * applies the parts the caller chose, expanding nodes before it looks for the focused and top
 * rows. SaveNodeState and RestoreNodeState bypass the store and carry row keys across a reload in
 * one process-wide slot.
 */
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/controls/widgets/XPTreeListDetail.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace {

// The grid's row state remembered around a reload; one per process.
struct TRememberedRows {
    QStringList Selected;
    QString Focused;
    QString Top;
};
// Empty means nothing is remembered. SaveNodeState fills it and RestoreNodeState empties it. Grids
// share this one slot, so a save has to be followed by its own restore before another grid saves.
std::optional<TRememberedRows> gRememberedRows;

} // namespace

// --- row keys and layouts ---------------------------------------------------------------

QString GetTreeListNodeKey(const TXPTreeList* List, const TdxTreeListNode* Node) {
    if (!Node) return QString();
    // Cells are joined with a leading '#', so the values A and B give "#A#B". The key is built
    // from text alone, so two rows with equal texts have equal keys.
    QString key;
    for (int i = 0; i < List->ColumnCount(); ++i)
        key += u'#' + List->Values(Node, i);
    // A bare "#" means a one-column grid with an empty cell. That text would identify nothing, so
    // the number from NodeData stands in for it.
    if (key == QStringLiteral("#")) return QString::number(List->NodeData(Node));
    return key;
}

// Walks up to the root and prepends each key, so the root comes first: a child "#B" under "#A"
// gives "|#A|#B". A null node gives an empty path, which the loader treats as no row.
QString GetTreeListNodePath(const TXPTreeList* List, const TdxTreeListNode* Node) {
    QString path;
    for (const TdxTreeListNode* n = Node; n; n = n->parent())
        path.prepend(u'|' + GetTreeListNodeKey(List, n));
    return path;
}

// Rebuilds the path of each visited node, so the cost grows with both row count and depth. Among
// nodes with equal paths the first one visited is kept. Returns null when none matches.
TdxTreeListNode* FindTreeListNodeByPath(const TXPTreeList* List, const QString& Path) {
    TdxTreeListNode* found = nullptr;
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (GetTreeListNodePath(List, Node).compare(Path, Qt::CaseInsensitive) == 0) found = Node;
        return !found;
    });
    return found;
}

namespace {

// The band index keeps equally named columns in different bands apart: "Price" in band 0 becomes
// "Price0", in band 1 "Price1".
QString ColumnKeyByName(const TXPTreeListColumn* Column) {
    return Column->Name + QString::number(Column->BandIndex);
}

QString ColumnKeyByCaption(const TXPTreeListColumn* Column) {
    return Column->Caption + QString::number(Column->BandIndex);
}

using TColumnKey = QString (*)(const TXPTreeListColumn*);

// KeyOf decides whether names or captions are compared, which lets one search serve both kinds of
// stored text. Case is ignored and the first match wins. Null means the key fits no column here,
// for instance because the column has since been removed.
TXPTreeListColumn* FindColumn(const TXPTreeList* List, const QString& Key, TColumnKey KeyOf) {
    for (int i = 0; i < List->ColumnCount(); ++i)
        if (KeyOf(List->Columns(i)).compare(Key, Qt::CaseInsensitive) == 0) return List->Columns(i);
    return nullptr;
}

// Entries follow the order of SortedColumns, and ApplySortOrder sorts the columns again in that
// same sequence.
QString SortOrderText(const TXPTreeList* List, TColumnKey KeyOf) {
    TParameterList params;
    for (const TXPTreeListColumn* column : List->SortedColumns())
        params.SetState_AddParameter(KeyOf(column), column->Sorted() == csDown ? u"Down"_qs : u"Up"_qs);
    return params.GetState_ToString();
}

// Entries follow the visible positions from left to right, with the width as value. Hidden columns
// are left out, and their absence is what makes ApplyColumnOrder hide them again.
QString ColumnOrderText(const TXPTreeList* List, TColumnKey KeyOf) {
    TParameterList params;
    for (int p = 0; p < List->VisibleColumnCount(); ++p) {
        const TXPTreeListColumn* column = List->VisibleColumns(p);
        params.SetState_AddParameter(KeyOf(column), QString::number(column->Width()));
    }
    return params.GetState_ToString();
}

void ApplySortOrder(TXPTreeList* List, const QString& Text, TColumnKey KeyOf) {
    TParameterList params;
    params.SetState_FromString(Text);
    TUpdateBracket update(List);
    // Clearing comes first so that columns missing from the text lose their sorting. An empty text
    // therefore leaves the grid unsorted, unlike ApplyGridSorting, which ignores blank text.
    List->ClearSorting();
    for (int i = 0; i < params.Count(); ++i) {
        const TParameter& pair = params.GetState_ParameterByIndex(i);
        // Entries for unknown columns are skipped. A value other than Up or Down becomes csNone
        // through StrToColumnSort.
        if (TXPTreeListColumn* column = FindColumn(List, pair.Name.trimmed(), KeyOf))
            List->SetColumnSorted(column, StrToColumnSort(pair.Value));
    }
}

void ApplyColumnOrder(TXPTreeList* List, const QString& Text, TColumnKey KeyOf) {
    TParameterList params;
    params.SetState_FromString(Text);
    TUpdateBracket update(List);
    // The wanted columns are gathered before any is hidden, so a text that matches no column
    // leaves the grid's columns as they were instead of blanking it.
    std::vector<TXPTreeListColumn*> shown;
    for (int i = 0; i < params.Count(); ++i) {
        const TParameter& pair = params.GetState_ParameterByIndex(i);
        TXPTreeListColumn* column = FindColumn(List, pair.Name, KeyOf);
        if (!column) continue;
        int32_t width = 0;
        // A width that does not parse keeps the column's present width, but the column still takes
        // its place in the order.
        if (Str2Int(pair.Value, width)) column->SetWidth(width);
        shown.push_back(column);
    }
    if (shown.empty()) return;
    // Everything is hidden first, then the listed columns are shown and moved one by one. The
    // index k is both the place in the text and the target position: entries for B and then A put
    // B at 0 and A at 1.
    for (int i = List->ColumnCount() - 1; i >= 0; --i)
        List->Columns(i)->SetVisible(false);
    for (int k = 0; k < static_cast<int>(shown.size()); ++k) {
        shown[static_cast<size_t>(k)]->SetVisible(true);
        List->MoveColumn(shown[static_cast<size_t>(k)], k);
    }
}

// Tries the caller's manager, then the client's, then the global one. It throws when none is
// found, so callers may use the result without a null check.
InterfacePtr<IOptionsManager> ResolveOptionsManager(IOptionsManager* Manager) {
    if (Manager) return InterfacePtr<IOptionsManager>(Manager);
    if (InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    if (InterfacePtr<IOptionsManager> manager = GetOptionsManager()) return manager;
    throw Exception(QStringLiteral("The program offers no preferences store for grid layouts"));
}

// Without an explicit section the grid's object name picks it: a grid named "Orders" uses
// "Grid_Orders". Grids that share an object name also share that section.
QString LayoutSection(const TXPTreeList* List, const QString& Section) {
    return Section.isEmpty() ? u"Grid_"_qs + List->objectName() : Section;
}

} // namespace

// The key must carry the band index as ColumnKeyByName writes it; a bare column name does not
// match.
TXPTreeListColumn* FindTreeListColumnByName(const TXPTreeList* List, const QString& Key) {
    return FindColumn(List, Key, ColumnKeyByName);
}

TXPTreeListColumn* FindTreeListColumnByCaption(const TXPTreeList* List, const QString& Key) {
    return FindColumn(List, Key, ColumnKeyByCaption);
}

// Case is ignored, and any text other than the two known words means unsorted.
TdxTreeListColumnSort StrToColumnSort(const QString& Text) {
    if (Text.compare(u"Up"_qs, Qt::CaseInsensitive) == 0) return csUp;
    if (Text.compare(u"Down"_qs, Qt::CaseInsensitive) == 0) return csDown;
    return csNone;
}

QString GetTreeListSortOrder(const TXPTreeList* List) {
    return SortOrderText(List, ColumnKeyByName);
}
QString GetTreeListColumnOrder(const TXPTreeList* List) {
    return ColumnOrderText(List, ColumnKeyByName);
}
// Only a data-bound grid groups its rows.
QString GetTreeListGroupOrder(const TXPTreeList* /*List*/) {
    return QString();
}
QString GetTreeListSortOrderByCaption(const TXPTreeList* List) {
    return SortOrderText(List, ColumnKeyByCaption);
}
QString GetTreeListColumnOrderByCaption(const TXPTreeList* List) {
    return ColumnOrderText(List, ColumnKeyByCaption);
}
QString GetTreeListGroupOrderByCaption(const TXPTreeList* /*List*/) {
    return QString();
}
void SetTreeListSortOrder(TXPTreeList* List, const QString& Text) {
    ApplySortOrder(List, Text, ColumnKeyByName);
}
void SetTreeListColumnOrder(TXPTreeList* List, const QString& Text) {
    ApplyColumnOrder(List, Text, ColumnKeyByName);
}
// Does nothing, but gives LoadTreeListLayout's table a function to call, so the group entry needs
// no special case there.
void SetTreeListGroupOrder(TXPTreeList* /*List*/, const QString& /*Text*/) {}
void SetTreeListSortOrderByCaption(TXPTreeList* List, const QString& Text) {
    ApplySortOrder(List, Text, ColumnKeyByCaption);
}
void SetTreeListColumnOrderByCaption(TXPTreeList* List, const QString& Text) {
    ApplyColumnOrder(List, Text, ColumnKeyByCaption);
}
void SetTreeListGroupOrderByCaption(TXPTreeList* /*List*/, const QString& /*Text*/) {}

// Leaves are skipped because they have nothing to expand. The result follows the order in which
// the nodes are visited.
QStringList SaveTreeListExpandedNodes(const TXPTreeList* List) {
    QStringList paths;
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (List->ChildCount(Node) > 0 && List->Expanded(Node)) paths << GetTreeListNodePath(List, Node);
        return true;
    });
    return paths;
}

// Only expands: a node that is already open but missing from Paths stays open. Paths that fit no
// node are ignored.
void RestoreTreeListExpandedNodes(TXPTreeList* List, const QStringList& Paths) {
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (List->ChildCount(Node) > 0 &&
            Paths.contains(GetTreeListNodePath(List, Node), Qt::CaseInsensitive))
            List->SetExpanded(Node, true);
        return true;
    });
}

QString GetGridSettingsFolder() {
    return SpecialKey_SoftwareVarnoxApp() + QStringLiteral("\\GridSettings\\");
}

// Set once at program start from the system locale. It decides whether LoadTreeListLayout may fall
// back to texts keyed by caption.
bool gTreeListLayoutEnglishSystem = QLocale::system().language() == QLocale::English;

void SaveTreeListLayout(TXPTreeList* List, const QString& /*Folder*/, const QString& Section,
                        IOptionsManager* Manager) {
    const QString section = LayoutSection(List, Section);
    InterfacePtr<IOptionsWriter> writer = ResolveOptionsManager(Manager)->GetOptionsWriter(GetServerName());
    // Expanded nodes are stored under numbered keys, so the section must be emptied first. If five
    // had been stored and three are written now, ExpandedNode4 and ExpandedNode5 would otherwise
    // survive and be loaded again.
    writer->EraseSection(section);
    writer->WriteString(section, u"SortOrderNew"_qs, GetTreeListSortOrder(List));
    writer->WriteString(section, u"ColumnOrderNew"_qs, GetTreeListColumnOrder(List));
    writer->WriteString(section, u"GroupOrderNew"_qs, GetTreeListGroupOrder(List));
    writer->WriteString(section, u"FocusedNode"_qs, GetTreeListNodePath(List, List->FocusedNode()));
    writer->WriteString(section, u"TopVisible"_qs, GetTreeListNodePath(List, List->TopNode()));
    // True is stored as -1; the loader accepts any non-zero value as true.
    writer->WriteBoolean(section, u"AutoWidth"_qs, List->Options().Contains(aoAutoWidth) ? -1 : 0);
    const QStringList expanded = SaveTreeListExpandedNodes(List);
    // Numbers start at 1 and have no gaps, because the loader stops at the first number it does
    // not find.
    for (int i = 0; i < expanded.size(); ++i)
        writer->WriteString(section, u"ExpandedNode"_qs + QString::number(i + 1), expanded[i]);
}

// Returns false, with the grid's layout unchanged, when the section does not exist. Parts selects
// what is applied; a stored part that was not chosen is passed over. Throws through
// ResolveOptionsManager when there is no store.
bool LoadTreeListLayout(TXPTreeList* List, const QString& Folder, const QString& Section,
                        const TTreeListLayoutParts& Parts, IOptionsManager* Manager) {
    const QString section = LayoutSection(List, Section);
    const QString folder = Folder.isEmpty() ? GetGridSettingsFolder() : Folder;
    TUpdateBracket update(List);
    InterfacePtr<IOptionsReader> reader =
        ResolveOptionsManager(Manager)->GetOptionsReader(GetServerName(), u'#' + folder);
    if (!reader->SectionExists(section)) return false;

    // Ties one kind of order to its two storage keys and two appliers. NewKey holds text keyed by
    // column name and goes to ByName; OldKey holds text keyed by caption and goes to ByCaption.
    struct TOrder {
        const char16_t* NewKey;
        const char16_t* OldKey;
        bool Chosen;
        void (*ByName)(TXPTreeList*, const QString&);
        void (*ByCaption)(TXPTreeList*, const QString&);
    };
    const TOrder orders[] = {
        {u"SortOrderNew", u"SortOrder", Parts.Sort, SetTreeListSortOrder, SetTreeListSortOrderByCaption},
        {u"ColumnOrderNew", u"ColumnOrder", Parts.Columns, SetTreeListColumnOrder,
         SetTreeListColumnOrderByCaption},
        {u"GroupOrderNew", u"GroupOrder", Parts.Groups, SetTreeListGroupOrder,
         SetTreeListGroupOrderByCaption},
    };
    for (const TOrder& order : orders) {
        const QString text = reader->ReadString(section, QString::fromUtf16(order.NewKey), QString());
        // A non-empty new text settles the matter even when its part was not chosen; the old key
        // is then not consulted.
        if (!text.isEmpty()) {
            if (order.Chosen) order.ByName(List, text);
        } else if (gTreeListLayoutEnglishSystem) {
            // Captions differ between languages; only an English system reads the older keys.
            const QString old = reader->ReadString(section, QString::fromUtf16(order.OldKey), QString());
            if (order.Chosen && !old.isEmpty()) order.ByCaption(List, old);
        }
    }
    const QString focused = reader->ReadString(section, u"FocusedNode"_qs, QString());
    const QString top = reader->ReadString(section, u"TopVisible"_qs, QString());
    const bool autoWidth = reader->ReadBoolean(section, u"AutoWidth"_qs, 0) != 0;
    if (Parts.Expanded) {
        QStringList paths;
        // The first missing number ends the list. An entry that exists but is empty is skipped
        // without ending it.
        for (int i = 1;; ++i) {
            const QString key = u"ExpandedNode"_qs + QString::number(i);
            if (!reader->ValueExists(section, key)) break;
            if (const QString path = reader->ReadString(section, key, QString()); !path.isEmpty())
                paths << path;
        }
        // Expansion precedes the focused and top rows, so both are set on a tree that already has
        // its restored shape.
        RestoreTreeListExpandedNodes(List, paths);
    }
    if (Parts.Focused && !focused.isEmpty())
        if (TdxTreeListNode* node = FindTreeListNodeByPath(List, focused)) {
            // Focus and selection are separate states, so the row gets both. Rows selected earlier
            // are not deselected here.
            List->SetFocusedNode(node);
            List->SetSelected(node, true);
        }
    if (Parts.TopVisible && !top.isEmpty())
        if (TdxTreeListNode* node = FindTreeListNodeByPath(List, top)) List->SetTopNode(node);
    if (Parts.AutoWidth) {
        TdxTreeListOptions options = List->Options();
        if (autoWidth)
            options.Include(aoAutoWidth);
        else
            options.Exclude(aoAutoWidth);
        List->SetOptions(options);
    }
    return true;
}

// An empty text yields the default TTreeListLayoutParts rather than a value with every flag off.
// Letters are case-sensitive and their order in the text does not matter.
TTreeListLayoutParts TreeListLayoutPartsFromLetters(const QString& Parts) {
    if (Parts.isEmpty()) return TTreeListLayoutParts{};
    auto has = [&](char16_t Letter) { return Parts.contains(QChar(Letter), Qt::CaseSensitive); };
    // The flags are filled by position, so this order has to match the field order of
    // TTreeListLayoutParts. "SC" makes the last two true and the first five false.
    return {has(u'W'), has(u'E'), has(u'T'), has(u'F'), has(u'G'), has(u'C'), has(u'S')};
}

bool LoadTreeListLayoutParts(TXPTreeList* List, const QString& Folder, const QString& Section,
                             const QString& Parts, IOptionsManager* Manager) {
    return LoadTreeListLayout(List, Folder, Section, TreeListLayoutPartsFromLetters(Parts), Manager);
}

// --- row state around a reload ----------------------------------------------------------

void TXPTreeList::SaveNodeState() {
    // A second save before the restore keeps the first state, so nested reloads return to the rows
    // from before the outermost one.
    if (gRememberedRows) return;
    TRememberedRows rows;
    // Keys are kept instead of node pointers, since a reload may replace the nodes. A key holds
    // only the row's own texts, not its parents', so a row is recognised even under another
    // parent.
    for (TdxTreeListNode* node : SelectedNodes())
        rows.Selected << GetTreeListNodeKey(this, node);
    rows.Focused = GetTreeListNodeKey(this, FocusedNode());
    rows.Top = GetTreeListNodeKey(this, TopNode());
    gRememberedRows = std::move(rows);
}

void TXPTreeList::RestoreNodeState() {
    if (!gRememberedRows) return;
    // The state is taken out and the slot emptied before the grid is touched, so a save or restore
    // triggered by the changes below does not meet the old state.
    const TRememberedRows rows = std::move(*gRememberedRows);
    gRememberedRows.reset();
    ClearSelection();
    // The walk runs to the end because several rows may have been selected. Where keys repeat,
    // each matching row is selected, while focus and top go to the last match. Unlike the path
    // search, this comparison respects case.
    ForEachNode(this, nullptr, [&](TdxTreeListNode* Node) {
        const QString key = GetTreeListNodeKey(this, Node);
        if (rows.Selected.contains(key)) SetSelected(Node, true);
        if (!rows.Focused.isEmpty() && key == rows.Focused) SetFocusedNode(Node);
        if (!rows.Top.isEmpty() && key == rows.Top) SetTopNode(Node);
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Layout texts

namespace {

// Gives the same text as ColumnKeyByCaption: "Total" in band 1 becomes "Total1".
QString LayoutName(const TXPTreeListColumn& Column) {
    return Column.Caption + QString::number(Column.BandIndex);
}

// Both sides are trimmed and upper-cased, so " total1 " finds the column "Total1". The first match
// wins, and null means no such column.
TXPTreeListColumn* ColumnOfLayoutName(const TXPTreeList& Grid, const QString& Name) {
    const QString wanted = Name.trimmed().toUpper();
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        if (LayoutName(*Grid.Columns(i)).trimmed().toUpper() == wanted) return Grid.Columns(i);
    return nullptr;
}

// The entries of a layout text as name and value.
std::vector<std::pair<QString, QString>> LayoutEntries(const QString& Text) {
    TParameterList list;
    list.SetState_FromString(Text);
    // Names and values are copied out, so the result outlives the local parameter list.
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list.GetState_ParameterByIndex(i).Name, list.GetState_ParameterByIndex(i).Value);
    return entries;
}

} // namespace

// Columns that report csNone are left out here, whereas SortOrderText would write them as "Up".
QString GetGridSortingText(const TXPTreeList& Grid) {
    TParameterList list;
    for (const TXPTreeListColumn* column : Grid.SortedColumns())
        if (column->Sorted() != csNone)
            list.SetState_AddParameter(LayoutName(*column), column->Sorted() == csUp
                                                                ? QStringLiteral("Up")
                                                                : QStringLiteral("Down"));
    return list.GetState_ToString();
}

QString GetGridGroupingText(const TXPTreeList&) {
    return QString();
}

QString GetGridVisibleColumnsText(const TXPTreeList& Grid) {
    TParameterList list;
    for (int position = 0; position < Grid.VisibleColumnCount(); ++position)
        if (const TXPTreeListColumn* column = Grid.VisibleColumns(position))
            list.SetState_AddParameter(LayoutName(*column), QString::number(column->Width()));
    return list.GetState_ToString();
}

// Blank text keeps the present sorting. Any value other than "Down" sorts upwards, where
// ApplySortOrder would leave an unknown value unsorted.
void ApplyGridSorting(TXPTreeList& Grid, const QString& Text) {
    if (Text.trimmed().isEmpty()) return;
    Grid.ClearSorting();
    for (const auto& [name, value] : LayoutEntries(Text))
        if (TXPTreeListColumn* column = ColumnOfLayoutName(Grid, name))
            Grid.SetColumnSorted(
                column, value.compare(QLatin1String("Down"), Qt::CaseInsensitive) == 0 ? csDown : csUp);
}

void ApplyGridGrouping(TXPTreeList&, const QString&) {}

// Blank text, or text that names no known column, changes nothing. Otherwise exactly the named
// columns end up visible, in the order of the text.
void ApplyGridVisibleColumns(TXPTreeList& Grid, const QString& Text) {
    if (Text.trimmed().isEmpty()) return;
    std::vector<std::pair<TXPTreeListColumn*, int>> shown;
    for (const auto& [name, value] : LayoutEntries(Text))
        if (TXPTreeListColumn* column = ColumnOfLayoutName(Grid, name)) {
            bool ok = false;
            const int width = value.toInt(&ok);
            // Only a positive whole number counts as a width. "0", "-5" or "wide" keeps the width
            // the column has now, read before any column is hidden.
            shown.emplace_back(column, ok && width > 0 ? width : column->Width());
        }
    if (shown.empty()) return;
    // Hidden together first, so that columns missing from the text stay hidden after the loop
    // below shows the rest.
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        Grid.Columns(i)->SetVisible(false);
    for (size_t position = 0; position < shown.size(); ++position) {
        auto [column, width] = shown[position];
        column->SetVisible(true);
        Grid.MoveColumn(column, int(position));
        column->SetWidth(width);
    }
}

// Folder is both input and output: the dialog starts there, or at Root when it is empty. An empty
// answer returns false and leaves Folder untouched. The last two arguments are not used.
bool BrowseForFolder(const QString& Caption, const QString& Root, QString& Folder, QWidget*, int) {
    const QString chosen = RunBrowseForFolderDialog(Caption, Folder.isEmpty() ? Root : Folder);
    if (chosen.isEmpty()) return false;
    Folder = chosen;
    return true;
}
