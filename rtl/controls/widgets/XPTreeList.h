// The themed tree list: a tree of rows with string cells, turned into a small spreadsheet
// with a block of selected cells, tab-separated copy and paste that tiles a block over a
// larger selection, clearing, one edit into every selected cell, and saving to text. The
// same unit keeps a grid's layout in the plug-in's preferences and identifies rows by key
// across a reload.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>
#include <QTreeView>

#include "platform/Color.h"
#include "platform/Set.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/xpdxEdit.h"

class QComboBox;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class IOptionsManager;

// A row of the tree list: the item of its first column.
using TdxTreeListNode = QStandardItem;

enum TdxTreeListColumnSort : int { csNone, csUp, csDown };
enum TSelectionDrawStyle : int { sdsDefault, sdsCellsOnly, sdsRowColumn, sdsSpreadsheet };
enum TdxTreeListLookAndFeel : int { lfStandard, lfFlat, lfUltraFlat };
enum TdxTreeListOption : int {
    aoColumnSizing,
    aoEditing,
    aoMultiSelect,
    aoImmediateEditor,
    aoAutoWidth,
    aoAutoSort,
    aoAutoSortRefresh
};
using TdxTreeListOptions = TSet<TdxTreeListOption>;

class TXPTreeList;

// A column: its place in the collection is its absolute index; where and whether it shows,
// and its width, are the header's.
class TXPTreeListColumn {
public:
    QString Name;
    QString Caption;
    int BandIndex = 0;
    bool ReadOnly = false;
    QChar PasswordChar;
    TEditCharCase CharCase = ecNormal;
    int MaxLength = 0;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The choices of the cell editor: when not empty the cell is edited in a drop-down box
    // that also takes typed text. With PickListOnly the box takes only the list's entries and
    // the cell's own value, also when the list is empty.
    QStringList PickList;
    bool PickListOnly = false;

    TXPTreeList* TreeList() const { return FTreeList; }
    int Index() const;
    bool Visible() const;
    void SetVisible(bool Value);
    int Width() const;
    void SetWidth(int Value);
    TdxTreeListColumnSort Sorted() const { return FSorted; }

private:
    friend class TXPTreeList;
    explicit TXPTreeListColumn(TXPTreeList* Owner)
        : FTreeList(Owner) {}
    TXPTreeList* FTreeList;
    TdxTreeListColumnSort FSorted = csNone;
};

using TXPTreeListCanChangeCellContents =
    std::function<void(TXPTreeList* Sender, TdxTreeListNode* ANode, TXPTreeListColumn* AColumn, bool& Allow)>;
using TXPTreeListReadCellData = std::function<void(TXPTreeList* Sender, TdxTreeListNode* ANode,
                                                   TXPTreeListColumn* AColumn, QString& CellData)>;
using TXPTreeListWriteCellData = std::function<void(TXPTreeList* Sender, TdxTreeListNode* ANode,
                                                    TXPTreeListColumn* AColumn, const QString& CellData)>;
using TXPTreeListCanDeleteSelection = std::function<void(TXPTreeList* Sender, bool& Allow)>;
using TXPTreeListCanOverwriteSelection = std::function<void(TXPTreeList* Sender, bool& Allow)>;
using TXPTreeListEditedAndChanged = std::function<void(TXPTreeList* Sender, TdxTreeListNode* Node)>;
using TXPUpdateNodeFromColumnStrings =
    std::function<void(TXPTreeList* Sender, TdxTreeListNode* Node, const QStringList& ColumnItems,
                       int TargetColumnVisibleIndex)>;

// The fields of a clipboard line: every TAB ends a field, kept even when empty; the text
// after the last TAB is a field only when not empty.
QStringList SplitTabbedLine(const QString& Line);
// The clipboard text as lines, split at CR LF, CR or LF.
QStringList SplitClipboardLines(const QString& Text);
// The auto-scroll interval for a cursor D pixels outside the control.
int AutoScrollInterval(int Distance);

class TXPTreeList : public QTreeView {
public:
    explicit TXPTreeList(QWidget* Parent = nullptr);
    ~TXPTreeList() override;

    // --- the columns and rows of the grid
    TXPTreeListColumn* CreateColumn(const QString& Name, const QString& Caption, int BandIndex = 0);
    void RemoveColumn(TXPTreeListColumn* Column);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TXPTreeListColumn* Columns(int Index) const;
    int VisibleColumnCount() const;
    // The column at a position among the visible columns in display order; null outside.
    TXPTreeListColumn* VisibleColumns(int Position) const;
    // -1 when hidden or null.
    int VisibleColumnPosition(const TXPTreeListColumn* Column) const;
    // Puts a column at a place of the display order (counted over all columns).
    void MoveColumn(TXPTreeListColumn* Column, int DisplayIndex);

    TdxTreeListNode* AddNode(TdxTreeListNode* Parent, const QStringList& Values);
    void DeleteNode(TdxTreeListNode* Node);
    void ClearNodes();
    int TopCount() const;
    TdxTreeListNode* TopNodes(int Index) const;
    TdxTreeListNode* NodeParent(const TdxTreeListNode* Node) const;
    int ChildCount(const TdxTreeListNode* Node) const;
    TdxTreeListNode* Child(const TdxTreeListNode* Node, int Index) const;
    // A row's index among its siblings.
    static int RowIndex(const TdxTreeListNode* Node);
    QString Values(const TdxTreeListNode* Node, int ColumnIndex) const;
    void SetValues(TdxTreeListNode* Node, int ColumnIndex, const QString& Value);
    int64_t NodeData(const TdxTreeListNode* Node) const;
    void SetNodeData(TdxTreeListNode* Node, int64_t Value);
    bool Expanded(const TdxTreeListNode* Node) const;
    void SetExpanded(TdxTreeListNode* Node, bool Value);

    TdxTreeListNode* FocusedNode() const;
    void SetFocusedNode(TdxTreeListNode* Node);
    TXPTreeListColumn* FocusedColumn() const;
    void SetFocusedCell(TdxTreeListNode* Node, TXPTreeListColumn* Column);
    bool IsSelected(const TdxTreeListNode* Node) const;
    void SetSelected(TdxTreeListNode* Node, bool Value);
    int SelectedCount() const;
    // Selected rows in the order they were selected.
    std::vector<TdxTreeListNode*> SelectedNodes() const;
    void ClearSelection();
    TdxTreeListNode* TopNode() const;
    void SetTopNode(TdxTreeListNode* Node);

    TdxTreeListOptions Options() const { return FOptions; }
    void SetOptions(TdxTreeListOptions Value);
    bool ReadOnly = false;
    // A counted bracket; the last end re-sorts when aoAutoSortRefresh is set.
    void BeginUpdate();
    void EndUpdate();
    // Sorts by the column, after the columns already sorted (Add), or alone.
    void SetColumnSorted(TXPTreeListColumn* Column, TdxTreeListColumnSort Value, bool Add = true);
    void ClearSorting();
    // The sorted columns in their precedence.
    const std::vector<TXPTreeListColumn*>& SortedColumns() const { return FSortedColumns; }

    // --- grouping: the top rows gathered under one group row per distinct text of a column
    // (null: ungrouped). Setting it again after rows were added groups them anew.
    TXPTreeListColumn* GroupColumn() const { return FGroupColumn; }
    void SetGroupColumn(TXPTreeListColumn* Column);
    bool IsGroupNode(const TdxTreeListNode* Node) const;
    // The group row of a text of the group column; null when none.
    TdxTreeListNode* GroupNode(const QString& Value) const;
    // The rows that are no group rows, in display order.
    std::vector<TdxTreeListNode*> DataNodes() const;
    // Moves a row to the group of its text in the group column (after that text changed).
    void PlaceInGroup(TdxTreeListNode* Node);

    // --- the spreadsheet
    int SelectedColumnCount() const;
    TXPTreeListColumn* SelectedColumns(int Index) const;
    QString GetSelectedCellText(int ColIndex, int RowIndex);
    void SetSelectedCellText(int ColIndex, int RowIndex, const QString& Text);
    QString GetCellText(int ColumnIndex, int RowIndex) const;
    void SetCellText(int ColumnIndex, int RowIndex, const QString& Text);
    // Selected rows in tree order (an ancestor before its descendants).
    const std::vector<TdxTreeListNode*>& GetSortedSelection();
    bool InTextSelection(const TdxTreeListNode* Node, int ColPos) const;
    bool ColumnInSelection(const TXPTreeListColumn* Column) const;
    bool CanChangeCell(TXPTreeListColumn* Column, TdxTreeListNode* Node);
    bool CanChangeCell(int ColumnIndex, int RowIndex);
    bool CopyToClipboard();
    bool CutToClipboard(bool Ask);
    bool ClearSelectedCells(bool Ask);
    bool PasteFromClipboard(bool Ask);
    bool ConfirmReplace();
    int CountNonEmptySelectedCells();
    int CountNonEmptyDestinationCells();
    bool GetClipboardSize(int& Rows, int& Cols) const;
    bool HasCellSelection() const;
    bool CanPaste() const;
    void WriteFieldsToNode(TdxTreeListNode* Node, const QStringList& Fields, int StartPos);
    void EditSelectedCells();
    void EditFocusedCell();
    void ResetColumnSelection();
    void SelectAll() { selectAll(); }
    void selectAll() override;
    // Selected rows only, or all rows, as tab-separated text lines; false when it cannot be
    // written.
    bool SaveToTextFile(const QString& FileName, bool SelectionOnly) const;
    void SaveToFile(bool SelectionOnly);
    void SaveSelectionToFile() { SaveToFile(true); }
    void SaveAllToFile() { SaveToFile(false); }
    void BeginSortUpdate();
    void EndSortUpdate();
    // The platform's copy: the cell block with SelectedOnly, else every row.
    void CopySelectedToClipboard(bool SelectedOnly);

    // Remembers the selected, focused and top rows by key for RestoreNodeState.
    void SaveNodeState();
    void RestoreNodeState();

    // Cell selection: visible column positions and row indexes among siblings, -1 = none.
    int ColFirst = -1;
    int ColLast = -1;
    int RowFirst = -1;
    int RowLast = -1;
    int AnchorRow = -1;
    int AnchorCol = -1;
    bool DisableCellDragSelection = false;
    bool Dragging() const { return FDragging; }
    bool EditAll() const { return FEditAll; }

    TSelectionDrawStyle SelectionDrawStyle = sdsRowColumn;
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TdxTreeListLookAndFeel LookAndFeel() const { return FLookAndFeel; }
    void SetLookAndFeel(TdxTreeListLookAndFeel Value);
    bool RectangularSelection() const { return FRectangularSelection; }
    void SetRectangularSelection(bool Value);
    TColor OddRowColor = 0xFAFAFA;
    bool ShowOddRowColor = false;
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool Value);
    // The expanders of the top-level rows (off: a flat list), and the dotted lines that join
    // each row to its parent and siblings, in TreeLineColor.
    bool ShowRoot() const { return rootIsDecorated(); }
    void SetShowRoot(bool Value) { setRootIsDecorated(Value); }
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool Value);
    TColor TreeLineColor = clGrayText;
    bool DrawTransparent = false;

    TXPTreeListCanChangeCellContents OnCanChangeCellContents;
    TXPTreeListCanDeleteSelection OnCanDeleteSelection;
    TXPTreeListCanOverwriteSelection OnCanOverwriteSelection;
    TXPTreeListReadCellData OnReadCellData;
    TXPTreeListWriteCellData OnWriteCellData;
    TXPTreeListEditedAndChanged OnEditedAndChanged;
    TXPUpdateNodeFromColumnStrings OnUpdateNodeFromColumnStrings;
    // The platform's events the control passes on.
    std::function<void(TXPTreeList* Sender, TdxTreeListNode* Node, bool& Allow)> OnEditing;
    std::function<void(TXPTreeList* Sender, QKeyEvent* Event)> OnKeyDown;
    std::function<void(TXPTreeList* Sender, QMouseEvent* Event)> OnMouseUp;
    std::function<void(TXPTreeList* Sender, QMouseEvent* Event)> OnMouseDown;
    // After every in-place edit of a cell, changed or not, once the text is in the cell.
    std::function<void(TXPTreeList* Sender, TdxTreeListNode* Node, TXPTreeListColumn* Column)> OnEdited;

    // The cell colours the grid paints: font and background of a cell.
    struct TCellColors {
        QColor Font;
        QColor Background;
        bool PlatformColors = false;
        // Set by OnCustomDrawCell when the font colour is its own, also over platform colours.
        bool OwnFont = false;
        // The cell is painted in its background only.
        bool Empty = false;
    };
    // Adjusts the colours the grid chose for a cell (invalid values, defaults, empty cells).
    std::function<void(const TXPTreeList* Sender, const TdxTreeListNode* Node,
                       const TXPTreeListColumn* Column, TCellColors& Colors)>
        OnCustomDrawCell;
    TCellColors CellColors(const TdxTreeListNode* Node, const TXPTreeListColumn* Column,
                           int VisibleRow) const;
    // The cell rectangle of the spreadsheet frame; empty when no frame shows.
    QRect SpreadsheetFrameRect() const;

    // One auto-scroll step for a cursor at GlobalPos while a drag runs.
    void AutoScrollStepAt(const QPoint& GlobalPos);
    int AutoScrollTimerInterval() const;
    bool AutoScrollActive() const;

    // Used by the cell editor.
    void EditStarted(TdxTreeListNode* Node);
    void EditEnded(TdxTreeListNode* Node, TXPTreeListColumn* Column, const QString& Text, bool Changed);
    QStandardItemModel* Model() const { return FModel; }
    QModelIndex IndexOf(const TdxTreeListNode* Node, int ColumnIndex) const;
    TdxTreeListNode* NodeOf(const QModelIndex& Index) const;

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) const override;
    void drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const override;

private:
    friend class TXPTreeListColumn;
    void ExtendCellSelection(const QPoint& Pos);
    void AutoScrollStep();
    void StopAutoScroll();
    void FocusedColumnChanged(TdxTreeListNode* Node, int Position);
    void FocusedNodeChanged(TdxTreeListNode* Node);
    void ReSort();
    TdxTreeListNode* MakeGroupNode(const QString& Value);
    bool HitCell(const QPoint& Pos, TdxTreeListNode*& Node, int& Position) const;
    QString CellValue(TdxTreeListNode* Node, TXPTreeListColumn* Column);
    void WriteCell(TdxTreeListNode* Node, TXPTreeListColumn* Column, const QString& Text);
    void OpenEditor(bool EditAll);
    QImage RenderSelection(const std::vector<TdxTreeListNode*>& Rows) const;
    bool InEdit() const { return state() == QAbstractItemView::EditingState; }
    std::vector<TdxTreeListNode*> SortedSelection() const;
    TdxTreeListNode* ItemAt(const TdxTreeListNode* Node, int ColumnIndex) const;

    TCellColors DefaultCellColors(const TdxTreeListNode* Node, const TXPTreeListColumn* Column,
                                  int VisibleRow) const;

    QStandardItemModel* FModel; // owned through the Qt parent
    std::vector<std::unique_ptr<TXPTreeListColumn>> FColumns;
    std::vector<TXPTreeListColumn*> FSortedColumns;
    TXPTreeListColumn* FGroupColumn = nullptr;
    std::vector<TdxTreeListNode*> FRowList;
    TdxTreeListOptions FOptions;
    int FUpdateDepth = 0;
    bool FSortPending = false;
    int FSortUpdateDepth = 0;
    bool FSortRefreshWasOn = false;
    QTimer* FAutoScrollTimer; // owned through the Qt parent
    QString FEditTextBefore;
    TColor FBorderColor = 0xFF000006;
    TdxTreeListLookAndFeel FLookAndFeel = lfFlat;
    bool FRectangularSelection = true;
    bool FShowGrid = true;
    bool FShowLines = false;
    bool FExtending = false;
    bool FDragging = false;
    bool FMultiCell = false;
    bool FEditAll = false;
    int FDragStartCol = -1;
    TdxTreeListNode* FDragStartNode = nullptr;
    bool FRenderingPicture = false;
    mutable int FPaintRow = 0;
    friend class TXPTreeListDelegate;
};

// The group panel above a grid: the column the rows are grouped by, chosen from the
// grid's columns or "(None)".
class TXPTreeListGroupPanel : public QWidget {
public:
    TXPTreeListGroupPanel(TXPTreeList* List, QWidget* Parent);
    // Shows the grid's group column again (after it was set from elsewhere).
    void Sync();
    QComboBox* Box() const { return FBox; }

private:
    TXPTreeList* FList;
    QComboBox* FBox;
};

// --- layout persistence

// "#" before each column's value in column order; a one-column row whose value is empty
// is keyed by its data value instead.
QString GetTreeListNodeKey(const TXPTreeList* List, const TdxTreeListNode* Node);
// "|" + key of each ancestor from the top, then of the node.
QString GetTreeListNodePath(const TXPTreeList* List, const TdxTreeListNode* Node);
TdxTreeListNode* FindTreeListNodeByPath(const TXPTreeList* List, const QString& Path);
TXPTreeListColumn* FindTreeListColumnByName(const TXPTreeList* List, const QString& Key);
TXPTreeListColumn* FindTreeListColumnByCaption(const TXPTreeList* List, const QString& Key);
TdxTreeListColumnSort StrToColumnSort(const QString& Text);

QString GetTreeListSortOrder(const TXPTreeList* List);
QString GetTreeListColumnOrder(const TXPTreeList* List);
QString GetTreeListGroupOrder(const TXPTreeList* List);
QString GetTreeListSortOrderByCaption(const TXPTreeList* List);
QString GetTreeListColumnOrderByCaption(const TXPTreeList* List);
QString GetTreeListGroupOrderByCaption(const TXPTreeList* List);
void SetTreeListSortOrder(TXPTreeList* List, const QString& Text);
void SetTreeListColumnOrder(TXPTreeList* List, const QString& Text);
void SetTreeListGroupOrder(TXPTreeList* List, const QString& Text);
void SetTreeListSortOrderByCaption(TXPTreeList* List, const QString& Text);
void SetTreeListColumnOrderByCaption(TXPTreeList* List, const QString& Text);
void SetTreeListGroupOrderByCaption(TXPTreeList* List, const QString& Text);

QStringList SaveTreeListExpandedNodes(const TXPTreeList* List);
void RestoreTreeListExpandedNodes(TXPTreeList* List, const QStringList& Paths);

// The older registry location of grid layouts.
QString GetGridSettingsFolder();
// Whether the older caption-keyed layouts are read (an English system); tests may switch it.
extern bool gTreeListLayoutEnglishSystem;

// Writes to the plug-in's own preferences; Section empty means "Grid_" + the grid's name.
// Manager null means the options manager of the program's client.
void SaveTreeListLayout(TXPTreeList* List, const QString& Folder = QString(),
                        const QString& Section = QString(), IOptionsManager* Manager = nullptr);
struct TTreeListLayoutParts {
    bool AutoWidth = false;
    bool Expanded = true;
    bool TopVisible = true;
    bool Focused = true;
    bool Groups = true;
    bool Columns = true;
    bool Sort = true;
};
// True when the section exists.
bool LoadTreeListLayout(TXPTreeList* List, const QString& Folder, const QString& Section,
                        const TTreeListLayoutParts& Parts, IOptionsManager* Manager = nullptr);
// Parts: letters S, C, G, F, T, E, W (case matters); empty: all but the auto width.
TTreeListLayoutParts TreeListLayoutPartsFromLetters(const QString& Parts);
bool LoadTreeListLayoutParts(TXPTreeList* List, const QString& Folder, const QString& Section,
                             const QString& Parts, IOptionsManager* Manager = nullptr);

// The grid's layout as texts a document stores: parameter strings whose entries are named
// by a column's caption and band index ("Part Number0"), joined by "|". Sorting: "=Up" or
// "=Down" for every sorted column, in sort order; grouping: "=True" for every grouping
// column (a tree list groups none, so its text is empty); visible columns: "=" and the
// width for every visible column, in display order. Each apply routine takes such a text
// back, names compared upper-cased and trimmed; an empty text is not applied.
QString GetGridSortingText(const TXPTreeList& Grid);
QString GetGridGroupingText(const TXPTreeList& Grid);
QString GetGridVisibleColumnsText(const TXPTreeList& Grid);
void ApplyGridSorting(TXPTreeList& Grid, const QString& Text);
void ApplyGridGrouping(TXPTreeList& Grid, const QString& Text);
// Shows exactly the named columns, in the text's order and with its widths.
void ApplyGridVisibleColumns(TXPTreeList& Grid, const QString& Text);

// The desktop's folder browser (answered by a test's dialog hook), starting at Folder, or
// at Root while Folder is empty; true with the chosen folder in Folder, false with Folder
// unchanged when cancelled. The dialog is the desktop's own, so Owner and Flags choose
// nothing of it.
bool BrowseForFolder(const QString& Caption, const QString& Root, QString& Folder, QWidget* Owner = nullptr,
                     int Flags = 0);
