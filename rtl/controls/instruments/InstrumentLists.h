// A list box dressed as an instrument display: no border, the face of an instrument panel
// as its background, LED glyphs as check boxes, the plate's button colour as selection
// colour, instrument scroll bars and smooth text. It follows the style of its plate. It
// sorts, searches, lays out columns and selects ranges as the themed list box does, with
// that list's order and incremental search.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentScrolls.h"
#include "rtl/controls/widgets/XPLists.h"

class TCustomInstrumentListBox : public QWidget, public TNonRefCountedObject<IDependsOnPanelStyle> {
public:
    explicit TCustomInstrumentListBox(QWidget* Parent = nullptr);

    int Count() const { return static_cast<int>(FItems.size()); }
    QStringList Items() const;
    // On a sorted list the items take the list's order; the current item keeps its text.
    void SetItems(const QStringList& Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int TopIndex() const { return FTopIndex; }
    // In column mode rounded down to the first row of a column.
    void SetTopIndex(int Value);
    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int Index) const { return FItems.at(static_cast<size_t>(Index)).State; }
    void SetState(int Index, TCheckBoxState Value);
    // With AllowGrayed a click on a check box steps unchecked, checked, grayed.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    // With MultiSelect each row is selected on its own; without, the row at ItemIndex is the
    // selection. Turning it off drops the rows' own selections.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // With MultiSelect: on, a click selects its row alone, Shift a range from the anchor and
    // Ctrl toggles a row; off, a click toggles its row.
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value) { FExtendedSelect = Value; }
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    bool UseCheckBoxes() const { return FUseCheckBoxes; }
    void SetUseCheckBoxes(bool Value);
    TInstrumentCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TInstrumentCheckStyle Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool AlphaNumericSorting() const { return FAlphaNumericSorting; }
    void SetAlphaNumericSorting(bool Value);
    // 0: one column that scrolls sideways; otherwise that many columns filled top to bottom.
    unsigned Columns() const { return FColumns; }
    void SetColumns(unsigned Value);
    TXPScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TXPScrollStyle Value);
    // Typing selects the first item that begins with the keys typed within the delay.
    bool AutoComplete = true;
    uint32_t AutoCompleteDelay() const { return FSearch.Delay; }
    void SetAutoCompleteDelay(uint32_t Value) { FSearch.Delay = Value; }
    // The clock of the search delay.
    void SetTickSource(TTickSource Source) { FSearch.TickCount = std::move(Source); }
    QMargins Padding{5, 5, 3, 3};
    TColor FontColor = clBlack;
    TInstrumentPanelStyle PanelStyle() const { return FPanelStyle; }
    TDisplayStyle DisplayStyle() const { return FDisplayStyle; }
    // Row height: ItemHeight, at least the glyph with check boxes.
    int RowHeight() const;
    // Width of the check area at the start of each row.
    int CheckAreaWidth() const;
    // The padded area the rows are drawn in, beside the shown scroll bars.
    QRect ItemsClientRect() const;
    // Whole rows that fit (times Columns in column mode), and rows per column (0 outside
    // column mode).
    int VisibleCount() const;
    int RowsPerColumn() const;
    // A row's text rectangle, right of its check area: in its column in column mode.
    QRect ItemRect(int Index) const;
    // The item under a point of the items area, or -1.
    int ItemAt(QPoint P) const;
    int GetItemTextWidth(int Index) const;
    int GetItemTextHeight() const;
    TCustomInstrumentScrollBar* ScrollBar() const { return FScrollBar; }
    TCustomInstrumentScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
    bool ScrollBarShown() const { return FVertShown; }
    bool HorzScrollBarShown() const { return FHorzShown; }

    std::function<void()> OnClick;
    std::function<void(int Index)> OnClickCheck;
    std::function<void()> OnDblClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    void UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    struct TItem {
        QString Text;
        TCheckBoxState State = cbUnchecked;
        bool Selected = false;
    };
    void StepState(int Index);
    void UpdateScrollBars();
    void PlaceScrollBars();
    void SortItems();
    void SetHorzOffset(int Value);
    // Scrolls the least that shows the item.
    void MakeVisible(int Index);
    // Top-left corner of a row (at its column in column mode).
    QPoint ItemPos(int Index) const;
    int ColumnWidth() const;
    int ColumnsNeeded() const;
    // The widest row outside column mode (text, margins and check area), else the column.
    int ItemsAreaWidth() const;
    void UpdateItemsAreaWidth();
    bool IsPointOnCheck(QPoint P) const;
    // Only the current item selected, with MultiSelect.
    void ResetSelection();
    void SelectRange(int From, int To, bool Value);
    // A drag with the button held on a row reaching another.
    void ExtendSelectionTo(int Index);
    void DragScrollTick();
    void IncrementalSearch(QChar Character);
    void Click();

    std::vector<TItem> FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
    int FHorzOffset = 0;
    int FItemsAreaWidth = 0;
    // Fixed and moving end of a range selection.
    int FAnchorIndex = -1;
    int FCaretIndex = -1;
    // What a drag gives the rows it passes, and whether one runs.
    bool FSelectState = true;
    bool FDragSelecting = false;
    QPoint FDragPos;
    QTimer FDragScrollTimer;
    bool FUseCheckBoxes = false;
    bool FAllowGrayed = false;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSorted = false;
    bool FAlphaNumericSorting = true;
    unsigned FColumns = 0;
    TXPScrollStyle FScrollBars = pssAuto;
    TIncrementalSearch FSearch;
    TInstrumentCheckStyle FCheckStyle = icsRed;
    int FItemHeight = 16;
    TInstrumentPanelStyle FPanelStyle = ipsDarkGray;
    TDisplayStyle FDisplayStyle = dsGray;
    TCustomInstrumentScrollBar* FScrollBar = nullptr;
    TCustomInstrumentScrollBar* FHorzScrollBar = nullptr;
    // Whether each bar takes its strip of the control, whether or not the control is shown.
    bool FVertShown = false;
    bool FHorzShown = false;
    // The face keeps its grain between repaints.
    QImage FFace;
    QString FFaceKey;
};

class TInstrumentListBox : public TCustomInstrumentListBox {
public:
    using TCustomInstrumentListBox::TCustomInstrumentListBox;
};
