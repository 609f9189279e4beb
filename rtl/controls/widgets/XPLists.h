// The themed list box: a QListWidget whose rows are painted in the library's looks, with
// single, multiple and extended selection, check boxes with three states, a fixed number of
// columns, an incremental keyboard search with a typing delay and a natural sort order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QListWidget>
#include <QTimer>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPControls.h"

class QKeyEvent;
class QPainter;
class QStyledItemDelegate;

// Case-insensitive order in which digit runs compare by value ("x2" < "x10"); strings
// whose runs all tie fall back to the plain comparison ("007" < "7", "a b" < "ab").
int CompareStringsWithNumbers(const QString& S1, const QString& S2);

// The order of a sorted list's items: the alpha-numeric one, or the string list's own.
bool ListItemLess(const QString& S1, const QString& S2, bool AlphaNumeric);

// Milliseconds of a steady clock; tests replace it.
using TTickSource = std::function<uint32_t()>;
uint32_t SteadyTickCount();

// The incremental search of lists: characters typed within the delay extend the prefix,
// Backspace shortens it, a longer pause starts afresh.
class TIncrementalSearch {
public:
    uint32_t Delay = 500;
    TTickSource TickCount = SteadyTickCount;

    // Applies a typed character (u'\b' for Backspace) and answers the prefix to look for.
    const QString& Type(QChar Character);
    // Applies a typed character and answers the item a list makes current: 0 when the
    // prefix is emptied, else the match for the prefix from Current on (see FindItemByPrefix),
    // -1 when nothing matches.
    int Find(QChar Character, const QStringList& Items, int Current);
    const QString& Text() const { return FText; }
    void Reset() { FText.clear(); }

private:
    QString FText;
    uint32_t FLastKeyTime = 0;
    bool FStarted = false;
};

// The first item after Start (wrapping round to Start itself) whose text begins with
// Prefix, ignoring case; with Shorten a prefix that matches nothing loses its last
// character and the search repeats. -1 for an empty prefix or no match.
int FindItemByPrefix(const QStringList& Items, QString Prefix, bool Shorten, int Start);

// The character a key hands the incremental search (u'\b' for Backspace), or none for a
// key it leaves alone (one with Ctrl or Alt, or one that types nothing printable).
std::optional<QChar> SearchCharacter(const QKeyEvent& Event);

enum TXPListBoxStyle : int { lbStandard, lbOwnerDrawFixed };
enum TXPScrollStyle : int {
    pssNone,
    pssHorizontal,
    pssVertical,
    pssBoth,
    pssAuto,
    pssAutoHorizontal,
    pssAutoVertical
};
enum TOwnerDrawStateFlag : int {
    odSelected = 1,
    odDisabled = 2,
    odChecked = 4,
    odFocused = 8,
    odHotLight = 16
};

constexpr int CMargin = 2;
constexpr uint32_t CDefaultAutoCompleteDelay = 500;
constexpr TColor CListFrameColor = 0x00B99D7F;

class TXPListBox : public TXPCustomControlT<QListWidget> {
public:
    explicit TXPListBox(QWidget* Parent = nullptr);
    ~TXPListBox() override;

    // Items. Adding to a list without a current item makes the new one current (without a
    // Click); on a sorted list the same text stays current after an insert.
    int Count() const { return count(); }
    int AddItem(const QString& Text, void* Object = nullptr);
    void InsertItem(int Index, const QString& Text, void* Object = nullptr);
    void DeleteItem(int Index);
    void ClearItems();
    void SetItems(const QStringList& Texts);
    QStringList Items() const;
    QString ItemText(int Index) const;
    void SetItemText(int Index, const QString& Text);
    // The first item whose text equals Text ignoring case, or -1.
    int IndexOf(const QString& Text) const;
    void* ItemObject(int Index) const;
    void SetItemObject(int Index, void* Object);
    // Between the two, changes fire no OnSelectionChanged; EndUpdate makes the first item
    // current in a filled list without one.
    void BeginUpdate();
    void EndUpdate();

    int ItemIndex() const { return currentRow(); }
    // Clamped to -1..Count-1 (-1 becomes 0 while the left button is held on the list);
    // a change fires OnClick unless a change batch or a mouse selection is running.
    void SetItemIndex(int Value);
    int TopIndex() const;
    void SetTopIndex(int Value);
    // The current item's text, and choosing an item by text.
    QString Text() const;
    void SetText(const QString& Value);

    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    // -1 without MultiSelect.
    int SelCount() const;
    void ClearSelection();
    void SelectAll();

    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int Index) const;
    // With check boxes a change fires OnClickCheck.
    void SetState(int Index, TCheckBoxState Value);

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool UseCheckBoxes() const { return FUseCheckBoxes; }
    void SetUseCheckBoxes(bool Value);
    bool AllowGrayed = false;
    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool Value);
    bool AlphaNumericSorting() const { return FAlphaNumericSorting; }
    void SetAlphaNumericSorting(bool Value);
    // 0: one column that scrolls sideways; otherwise that many columns filled top to bottom.
    unsigned Columns() const { return FColumns; }
    void SetColumns(unsigned Value);
    TXPListBoxStyle Style() const { return FStyle; }
    void SetStyle(TXPListBoxStyle Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    TXPScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TXPScrollStyle Value);
    bool BorderSingle() const { return FBorderSingle; }
    void SetBorderSingle(bool Value);

    bool AutoComplete = true;
    uint32_t AutoCompleteDelay() const { return FSearch.Delay; }
    void SetAutoCompleteDelay(uint32_t Value) { FSearch.Delay = Value; }
    // The clock of the search delay.
    void SetTickSource(TTickSource Source) { FSearch.TickCount = std::move(Source); }

    // Geometry: the row height in use, whole rows that fit (times Columns in column
    // mode), rows per column (0 outside column mode), and the width of a row's check area.
    int RowHeight() const { return FRowHeight; }
    int VisibleCount() const;
    int RowsPerColumn() const;
    int GetTextShift() const;
    QRect ItemRect(int Index) const;
    // Index of the item at a point of the viewport: with Existing, -1 below the last row.
    int ItemAtPos(const QPoint& Pos, bool Existing) const;
    // The drag-selection repeat for a mouse this far outside the list.
    static int DragScrollInterval(int Distance);

    std::function<void()> OnClick;
    std::function<void()> OnClickCheck;
    std::function<void()> OnSelectionChanged;
    std::function<void(QPainter& Canvas, int Index, const QRect& Rect, int State)> OnDrawItem;

    void AppearanceChanged() override;
    // The selection-change notice (none inside a change batch) and the frame, for callers
    // that run the list's own steps.
    void CallSelectionChanged() { SelectionChanged(); }
    void CallDrawFrame(QPainter& Canvas) { DrawFrame(Canvas); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyboardSearch(const QString& Search) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    friend class TXPListBoxDelegate;
    class TItem;
    TItem* ItemAt(int Index) const;
    TItem* MakeItem(const QString& Text, void* Object);
    void UpdateItemHeight();
    void UpdateSelectionMode();
    void UpdateScrollPolicy();
    void UpdateColumnGrid();
    void UpdateCheckFlags();
    bool IsPointOnCheck(const QPoint& Pos) const;
    void IncrementalSearch(QChar Character);
    void Click();
    void SelectionChanged();
    void DrawFrame(QPainter& Canvas);
    void DragScrollTick();

    TXPListBoxStyle FStyle = lbStandard;
    TXPScrollStyle FScrollBars = pssAuto;
    int FItemHeight = 16;
    int FRowHeight = 16;
    unsigned FColumns = 0;
    bool FUseCheckBoxes = false;
    bool FAlphaNumericSorting = true;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FBorderSingle = true;
    int FHotIndex = -1;
    int FPressedCheckIndex = -1;
    int FChangeCount = 0;
    int FUpdateCount = 0;
    bool FMouseSelecting = false;
    bool FMouseDown = false;
    QPoint FLastMousePos;
    TIncrementalSearch FSearch;
    QTimer FDragScrollTimer;
    QStyledItemDelegate* FDelegate;
};
