// The themed combo box: a QComboBox with the list styles of the library, type-ahead with a
// typing delay in the list styles, completion of the typed prefix in the free-text style,
// an automatic list width, owner-drawn items and a read-only mode.
#pragma once

#include <functional>

#include <QComboBox>
#include <QStyledItemDelegate>

#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/edits/XPEditTypes.h"
#include "rtl/controls/widgets/XPLists.h"

class QPainter;
class TXPPopupListBox;

enum TXPComboBoxStyle : int { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed };

// Width of the drop-down list: with AutoDropWidth the widest item plus the scroll-bar
// allowance (only when not every item fits) and the borders, at most 400, and never
// narrower than the combo box.
int ComboPopupWidth(const std::vector<int>& ItemWidths, int ComboWidth, bool AutoDropWidth, int DropDownCount,
                    int ScrollBarSize, bool Themed);
// Rows of the drop-down list: min(DropDownCount, items), at least 1.
int ComboPopupRows(int ItemCount, int DropDownCount);

// The drop-down list is the library's own (TXPPopupListBox), not the platform combo box's.
class TXPComboBox : public TXPCustomControlT<QComboBox> {
public:
    explicit TXPComboBox(QWidget* Parent = nullptr);
    ~TXPComboBox() override;

    TXPComboBoxStyle Style() const { return FStyle; }
    // csSimple is kept as csDropDown. In a list style the text must be an item: ItemIndex
    // follows it, and a text that is no item is emptied.
    void SetStyle(TXPComboBoxStyle Value);
    bool IsListStyle() const { return FStyle == csDropDownList || FStyle == csOwnerDrawFixed; }

    QStringList Items() const;
    // With Sorted the items are kept in order, the text staying where it was.
    void SetItems(const QStringList& Value);
    // Sorted items stand in the alpha-numeric order ("item2" before "item10") with
    // AlphaNumericSorting, else in case-insensitive text order; equal ones keep their order.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool AlphaNumericSorting() const { return FAlphaNumericSorting; }
    void SetAlphaNumericSorting(bool Value);
    // A new combo box reads True but finds its text among the items ignoring case; a change
    // of the property makes the search follow it.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    // Lines in the order the combo box keeps them.
    QStringList InItemOrder(QStringList Lines) const;
    int ItemIndex() const { return currentIndex(); }
    // Clamped to the items (-1 clears); the text follows.
    void SetItemIndex(int Value);
    QString Text() const { return currentText(); }
    // In csDropDownList the index of the text among the items (-1 empties the text).
    void SetText(const QString& Value);
    // The first item equal to Text, ignoring case unless the items are case-sensitive.
    int IndexOf(const QString& Text) const;

    // Height of the drop-down list's rows; 16 at first, below 1 becomes 1.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // A transparent combo box leaves its field unfilled: the parent shows through.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    int DropDownCount() const { return maxVisibleItems(); }
    // 0 or less becomes 1.
    void SetDropDownCount(int Value);
    bool AutoDropWidth = true;
    bool AutoComplete = true;
    bool AutoDropDown = false;
    uint32_t AutoCompleteDelay() const { return FSearch.Delay; }
    void SetAutoCompleteDelay(uint32_t Value) { FSearch.Delay = Value; }
    void SetTickSource(TTickSource Source) { FSearch.TickCount = std::move(Source); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    // The edit's settings of the free-text style: kept across a change of style, which
    // makes the edit anew.
    // The whole text is selected when the keyboard brings the focus.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // The height follows the font.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // bsSingle (True) draws the frame.
    bool Bordered() const { return hasFrame(); }
    void SetBordered(bool Value);
    // Typed and set texts take the case (ASCII letters only).
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    // The selection shows only while the edit has the focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // A transparent combo box underlines its text while the mouse is over it.
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    // Kept for the form file: texts here are never converted to an OEM code page.
    bool OEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool Value) { FOEMConvert = Value; }
    // Without it the drop-down button is neither drawn nor pressed; Alt+Down, F4 and typing
    // still open the list.
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value);
    // The drop-down list, owned by the combo box.
    TXPPopupListBox* ListBox() const { return FListBox; }

    // The width of item Index's text in the combo box's font; 0 for no such item or an
    // empty one.
    virtual int GetPopupItemWidth(int Index) const;
    // The list's width and rows as the next drop-down will show them.
    virtual int PopupWidth() const;
    int PopupRows() const { return ComboPopupRows(count(), DropDownCount()); }

    // Empties the text and the items.
    void Clear();
    // The clipboard's text into the edit (free-text style), no item chosen.
    void PasteFromClipboard();

    // A second button beside the drop-down button; Ctrl+Enter clicks it too.
    bool ShowButton2() const { return FShowButton2; }
    void SetShowButton2(bool Value);
    class QToolButton* Button2() const {
        return FButton2;
    }
    std::function<void()> OnButton2Click;
    // A press on the drop-down button asks this first; true: it took the click and the
    // list stays closed.
    std::function<bool()> OnButtonClick;
    // The combo box's own answer to the second button, as a script calls it.
    void CallButton2Click() { Button2Click(); }

    std::function<void()> OnChange;
    std::function<void()> OnSelect;
    std::function<void()> OnDropDown;
    std::function<void()> OnCloseUp;
    std::function<void(QPainter& Canvas, int Index, const QRect& Rect, int State)> OnDrawItem;
    // An owner-drawn row as the combo box draws it without an owner: its text, highlighted
    // when selected.
    void DrawItemAsText(QPainter& Canvas, int Index, const QRect& Rect, int State);

    void showPopup() override;
    void hidePopup() override;
    void AppearanceChanged() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    // A combo box disabled or hidden closes its list.
    void changeEvent(QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    // What the second button does without an OnButton2Click.
    virtual void Button2Click() {}
    // Readies the list, before it shows, to draw the items as this combo box does.
    virtual void PreparePopup(TXPPopupListBox& List);

private:
    friend class TXPPopupListBox;
    // The list tells its showing and closing; a close with Accept takes its item Index.
    void ListOpened();
    void ListClosed(bool Accept, int Index);
    void PlaceButton2();
    // Looks for the typed text and takes the item; false when none begins with it.
    bool AutoCompleteText(const QString& SearchText);
    void Change();
    void ApplyLook();
    void SortItems();
    void ApplyTransparency();
    void ApplyEditSettings();
    void ApplyHotFont(bool Hot);

    TXPPopupListBox* FListBox;   // a child of the combo box
    class QToolButton* FButton2; // a child of the combo box
    // The items in order again, the chosen one staying chosen.
    void Resort();
    bool FShowButton2 = false;
    bool FSorted = false;
    bool FAlphaNumericSorting = true;
    bool FCaseSensitive = true;
    bool FItemsCaseSensitive = false;
    bool FTransparent = false;
    int FItemHeight = 16;
    TXPComboBoxStyle FStyle = csDropDown;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    bool FHotTrack = false;
    bool FOEMConvert = false;
    bool FShowButton = true;
    bool FDroppedDown = false;
    int FChangeLock = 0;
    // The delay and the clock of type-ahead; the typed prefix of the list styles.
    TIncrementalSearch FSearch;
    QString FPrefix;
    uint32_t FLastKey = 0;
    bool FTyped = false;
};

// The same combo box as a cell editor of tree lists and grids: no frame, and it commits on
// a choice.
class TXPDXCombobox : public TXPComboBox {
public:
    explicit TXPDXCombobox(QWidget* Parent = nullptr);
    // Borders of 2 x 1 + 4 in every look.
    int PopupWidth() const override;

protected:
    // Always the classic button, in every look; the second button too.
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The cell editor of a tree list or table column: a drop-down (free text) or pick list
// (items only) over the column's items, committing the cell's text.
class TXPDXComboDelegate : public QStyledItemDelegate {
public:
    explicit TXPDXComboDelegate(QObject* Parent = nullptr);
    QStringList Items;
    TXPComboBoxStyle EditorStyle = csDropDown;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
};
