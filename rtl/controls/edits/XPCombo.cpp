/*
 * Extends QComboBox with its own popup list, typing completion, sorting, a second button and a
 * look that follows the current visual style, and builds a cell editor and its item delegate on
 * top. Choices from keys, the wheel or the list end in setCurrentIndex followed by OnChange and
 * then OnSelect. FChangeLock is raised around the code's own edits, so that editTextChanged does
 * not report them a second time. showPopup and hidePopup only ask the list box to open or close;
 * FDroppedDown changes in ListOpened and ListClosed.
 */
#include "rtl/controls/edits/XPCombo.h"

#include <algorithm>

#include <QAbstractItemView>
#include <qdrawutil.h>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/workspace/Rt_StrUtils.h"

// The widest item sets the width, plus a scroll bar when there are more items than rows, plus
// margins of 8 pixels themed or 6 classic. Ten items of at most 120 pixels with 8 rows and a 17
// pixel scroll bar give 120 + 17 + 8 = 145. The limit of 400 holds for the content only: a combo
// box 500 wide still gets a list of 500.
int ComboPopupWidth(const std::vector<int>& ItemWidths, int ComboWidth, bool AutoDropWidth, int DropDownCount,
                    int ScrollBarSize, bool Themed) {
    if (!AutoDropWidth) return ComboWidth;
    int w = 0;
    for (int width : ItemWidths)
        w = qMax(w, width);
    if (int(ItemWidths.size()) > DropDownCount) w += ScrollBarSize;
    w += 2 * (1 + 2 + (Themed ? 1 : 0));
    return qMax(qMin(w, 400), ComboWidth);
}

// An empty list still gets one row; 20 items with a DropDownCount of 8 get 8.
int ComboPopupRows(int ItemCount, int DropDownCount) {
    return qMax(1, qMin(DropDownCount, ItemCount));
}

TXPComboBox::TXPComboBox(QWidget* Parent)
    : TXPCustomControlT<QComboBox>(Parent)
    , FListBox(new TXPPopupListBox(this))
    , FButton2(new QToolButton(this)) {
    FButton2->setText(QStringLiteral("\u2026"));
    FButton2->setAutoRaise(true);
    FButton2->setFocusPolicy(Qt::NoFocus);
    FButton2->hide();
    // A handler replaces the button's built-in action; Button2Click runs only when none is set.
    connect(FButton2, &QToolButton::clicked, this, [this] {
        if (OnButton2Click)
            OnButton2Click();
        else
            Button2Click();
    });
    setMaxVisibleItems(8);
    setInsertPolicy(NoInsert);
    SetStyle(csDropDown);
    // ListClosed emits activated itself, so a choice from the popup list also arrives here, with
    // OnChange ahead of OnSelect.
    connect(this, &QComboBox::activated, this, [this] {
        Change();
        if (OnSelect) OnSelect();
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (FChangeLock == 0) Change();
    });
    ApplyLook();
    ApplyHotFont(false);
}

TXPComboBox::~TXPComboBox() {
    // The list closes while the combo box is whole, telling nobody: its owner may be going too.
    OnCloseUp = nullptr;
    FListBox->Close(false);
}

void TXPComboBox::SetStyle(TXPComboBoxStyle Value) {
    if (Value == csSimple) Value = csDropDown;
    // A new QComboBox is not editable, even when FStyle already says csDropDown. Without this test
    // the equal style would return early and the line edit would never be created.
    const bool first = !isEditable() && Value == csDropDown && FStyle == csDropDown;
    if (Value == FStyle && !first) return;
    const QString text = currentText();
    FStyle = Value;
    ++FChangeLock;
    setEditable(FStyle == csDropDown);
    if (isEditable()) {
        // Completion is the combo box's own, with its typing rules.
        setCompleter(nullptr);
        // setEditable(true) creates a new line edit, which knows nothing of the settings made on
        // an earlier one, so they are applied again here.
        lineEdit()->setReadOnly(FReadOnly);
        ApplyTransparency();
        ApplyEditSettings();
        setEditText(ApplyAsciiCharCase(text, FCharCase));
    } else {
        setCurrentIndex(IndexOf(text));
    }
    --FChangeLock;
    update();
}

QStringList TXPComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

// The sort is stable: items that compare equal, such as "abc" and "ABC" in the plain order, keep
// the order they came in.
QStringList TXPComboBox::InItemOrder(QStringList Lines) const {
    if (!FSorted) return Lines;
    if (FAlphaNumericSorting)
        std::stable_sort(Lines.begin(), Lines.end(), [](const QString& A, const QString& B) {
            return CompareTextAlphaNumeric(A, B) < 0;
        });
    else
        std::stable_sort(Lines.begin(), Lines.end(), [](const QString& A, const QString& B) {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        });
    return Lines;
}

void TXPComboBox::Resort() {
    if (!FSorted) return;
    const QString text = currentText();
    // SetItems leaves a list-style combo box without a choice, so the chosen item is looked up
    // again by its text, as its index may have moved. Among duplicates the first one becomes
    // current.
    const bool chosen = currentIndex() >= 0;
    SetItems(Items());
    if (chosen) setCurrentIndex(IndexOf(text));
}

void TXPComboBox::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    Resort();
}

void TXPComboBox::SetAlphaNumericSorting(bool Value) {
    if (Value == FAlphaNumericSorting) return;
    FAlphaNumericSorting = Value;
    Resort();
}

void TXPComboBox::SetItems(const QStringList& Value) {
    const QString text = currentText();
    ++FChangeLock;
    clear();
    addItems(InItemOrder(Value));
    if (isEditable()) {
        // Choosing an index writes that item's text, or nothing for -1, into the edit. The user's
        // text is therefore put back afterwards, and typed text survives a change of the items.
        setCurrentIndex(IndexOf(text));
        setEditText(text);
    } else {
        // QComboBox makes the first item current when items are added to an empty list; here
        // nothing is to be chosen until someone asks for it.
        setCurrentIndex(-1);
    }
    --FChangeLock;
}

// Gives the first match of the whole text, or -1. A duplicate further down is not found this way.
int TXPComboBox::IndexOf(const QString& Text) const {
    const Qt::CaseSensitivity sensitivity = FItemsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(Text, sensitivity) == 0) return i;
    return -1;
}

void TXPComboBox::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    FItemsCaseSensitive = Value;
}

void TXPComboBox::SetItemHeight(int Value) {
    FItemHeight = qMax(1, Value);
}

void TXPComboBox::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    ApplyTransparency();
    // The hot underline depends on transparency, so it is worked out again for a mouse that is
    // already over the control.
    ApplyHotFont(underMouse());
    update();
}

void TXPComboBox::ApplyTransparency() {
    if (!lineEdit()) return;
    QPalette p = lineEdit()->palette();
    p.setColor(QPalette::Base, FTransparent ? QColor(Qt::transparent) : palette().color(QPalette::Base));
    lineEdit()->setPalette(p);
    lineEdit()->setAutoFillBackground(false);
}

// Values out of range are clamped: with 5 items 9 becomes 4, and with no items every value becomes
// -1. In an editable combo box -1 also empties the text. A list-style one changes its item without
// calling OnChange.
void TXPComboBox::SetItemIndex(int Value) {
    Value = qBound(-1, Value, count() - 1);
    setCurrentIndex(Value);
    if (isEditable() && Value < 0) setEditText(QString());
}

void TXPComboBox::SetText(const QString& Value) {
    if (FStyle == csDropDownList) {
        SetItemIndex(IndexOf(Value));
        return;
    }
    if (!isEditable()) {
        setCurrentIndex(IndexOf(Value));
        return;
    }
    // The list follows the text: the item that equals it is chosen, and the text stays as
    // set (an item differing in case does not replace it).
    const QString before = currentText();
    // The case conversion comes before the lookup, so that the item is sought by the text the edit
    // will really show.
    const QString text = ApplyAsciiCharCase(Value, FCharCase);
    ++FChangeLock;
    setCurrentIndex(IndexOf(text));
    setEditText(text);
    --FChangeLock;
    // Both steps above ran under the lock, so the change is reported here, once, and not at all
    // when the text ends up as it was.
    if (currentText() != before) Change();
}

// OnChange runs even when there was nothing to clear.
void TXPComboBox::Clear() {
    ++FChangeLock;
    clear();
    if (lineEdit()) lineEdit()->clear();
    --FChangeLock;
    Change();
}

void TXPComboBox::PasteFromClipboard() {
    if (!lineEdit() || FReadOnly) return;
    ++FChangeLock;
    setCurrentIndex(-1);
    --FChangeLock;
    // The paste runs outside the lock, so the new text is reported through editTextChanged.
    lineEdit()->paste();
}

void TXPComboBox::ApplyEditSettings() {
    QLineEdit* edit = lineEdit();
    if (!edit) return;
    // Qt paints a selection whatever the focus; an unfocused edit hides it by drawing it in
    // the field's own colours.
    QPalette colours = palette();
    if (FHideSelection) {
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
    }
    edit->setPalette(colours);
    // This method runs again at each palette change and each change of HideSelection. The property
    // marks a line edit that is already connected, so its typing is converted by one handler; a
    // newly created line edit has no mark and gets its own.
    if (edit->property("xpCharCaseHooked").toBool()) return;
    edit->setProperty("xpCharCaseHooked", true);
    // textEdited comes from the user's edits and not from setText, so the setText below does not
    // call this handler again. The caret is saved first because setText moves it to the end.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& Text) {
        const QString cased = ApplyAsciiCharCase(Text, FCharCase);
        if (cased == Text) return;
        const int caret = edit->cursorPosition();
        edit->setText(cased);
        edit->setCursorPosition(caret);
    });
}

void TXPComboBox::SetAutoSize(bool Value) {
    FAutoSize = Value;
    if (Value) resize(width(), sizeHint().height());
}

void TXPComboBox::SetBordered(bool Value) {
    setFrame(Value);
    update();
}

void TXPComboBox::SetCharCase(TEditCharCase Value) {
    if (Value == FCharCase) return;
    FCharCase = Value;
    // SetText converts the text already present and calls OnChange if that altered it.
    if (isEditable()) SetText(currentText());
}

void TXPComboBox::SetHideSelection(bool Value) {
    FHideSelection = Value;
    ApplyEditSettings();
}

void TXPComboBox::SetHotTrack(bool Value) {
    FHotTrack = Value;
    ApplyHotFont(underMouse());
}

void TXPComboBox::ApplyHotFont(bool Hot) {
    QFont f = font();
    f.setUnderline(Hot && FTransparent && FHotTrack);
    // Setting a font sends a FontChange, on which changeEvent may resize the control, so an equal
    // font is not set again.
    if (f != font()) setFont(f);
}

void TXPComboBox::SetShowButton(bool Value) {
    FShowButton = Value;
    update();
}

void TXPComboBox::focusInEvent(QFocusEvent* Event) {
    TXPCustomControlT<QComboBox>::focusInEvent(Event);
    // The edit selects its text on a keyboard's focus by itself; AutoSelect decides.
    if (!lineEdit() || Event->reason() == Qt::MouseFocusReason) return;
    if (FAutoSelect)
        lineEdit()->selectAll();
    else
        lineEdit()->deselect();
}

void TXPComboBox::enterEvent(QEnterEvent* Event) {
    TXPCustomControlT<QComboBox>::enterEvent(Event);
    ApplyHotFont(true);
}

void TXPComboBox::leaveEvent(QEvent* Event) {
    TXPCustomControlT<QComboBox>::leaveEvent(Event);
    ApplyHotFont(false);
}

void TXPComboBox::SetShowButton2(bool Value) {
    if (Value == FShowButton2) return;
    FShowButton2 = Value;
    FButton2->setVisible(Value);
    PlaceButton2();
    update();
}

void TXPComboBox::PlaceButton2() {
    if (!FShowButton2) return;
    const int size = XPColors.ScrollBarSize;
    // The second button sits left of the drop-down button. With a width of 200, a height of 24 and
    // a size of 17 it starts at 200 - 34 - 1 = 165 and is 22 high, and the text ends at 163 at the
    // latest.
    FButton2->setGeometry(width() - 2 * size - 1, 1, size, height() - 2);
    // The text stops short of both buttons.
    if (lineEdit()) {
        QRect edit = lineEdit()->geometry();
        edit.setRight(std::min(edit.right(), FButton2->x() - 2));
        lineEdit()->setGeometry(edit);
    }
}

void TXPComboBox::resizeEvent(QResizeEvent* Event) {
    // The base class lays out the line edit anew on a resize, so PlaceButton2 has to shorten it
    // afterwards.
    TXPCustomControlT<QComboBox>::resizeEvent(Event);
    PlaceButton2();
}

void TXPComboBox::changeEvent(QEvent* Event) {
    TXPCustomControlT<QComboBox>::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange && !isEnabled()) FListBox->Close(false);
    if (Event->type() == QEvent::FontChange && FAutoSize) resize(width(), sizeHint().height());
    // The line edit's palette holds colours copied from the combo box, among them those that hide
    // an unfocused selection, so they are built again from the new palette.
    if (Event->type() == QEvent::PaletteChange) ApplyEditSettings();
}

void TXPComboBox::hideEvent(QHideEvent* Event) {
    TXPCustomControlT<QComboBox>::hideEvent(Event);
    FListBox->Close(false);
}

void TXPComboBox::SetDropDownCount(int Value) {
    setMaxVisibleItems(qMax(1, Value));
}

void TXPComboBox::SetReadOnly(bool Value) {
    FReadOnly = Value;
    if (lineEdit()) lineEdit()->setReadOnly(Value);
    if (Value) SetDroppedDown(false);
}

void TXPComboBox::SetDroppedDown(bool Value) {
    if (Value == FDroppedDown) return;
    if (Value)
        showPopup();
    else
        hidePopup();
}

int TXPComboBox::GetPopupItemWidth(int Index) const {
    // Empty items count as 0 wide, as does an index out of range.
    if (Index < 0 || Index >= count() || itemText(Index).isEmpty()) return 0;
    return QFontMetrics(font()).horizontalAdvance(itemText(Index));
}

int TXPComboBox::PopupWidth() const {
    std::vector<int> widths;
    for (int i = 0; i < count(); ++i)
        widths.push_back(GetPopupItemWidth(i));
    return ComboPopupWidth(widths, width(), AutoDropWidth, DropDownCount(), XPColors.ScrollBarSize,
                           GetCurrentVisualStyle() != vsClassic);
}

void TXPComboBox::showPopup() {
    if (FReadOnly) return;
    // A press on the combo box, or F4, while its list shows closes the list.
    if (FDroppedDown) return FListBox->Close(false);
    // The handler runs before the list is asked to open, so items it fills in are there by then.
    if (OnDropDown) OnDropDown();
    if (focusPolicy() != Qt::NoFocus) setFocus();
    const QPoint at = mapToGlobal(QPoint(0, height()));
    // The list is asked to open at the lower left corner of the combo box, in screen coordinates.
    FListBox->Popup(at.x(), at.y());
}

void TXPComboBox::hidePopup() {
    FListBox->Close(false);
}

void TXPComboBox::PreparePopup(TXPPopupListBox& List) {
    // The owner-drawn style has rows of ItemHeight; without an OnDrawItem its items are
    // drawn as plain texts.
    const bool ownerDrawn = FStyle == csOwnerDrawFixed;
    List.SetStyle(ownerDrawn ? lbOwnerDrawFixed : lbStandard);
    List.SetItemHeight(FItemHeight);
    if (!ownerDrawn) {
        // The list box is reused between openings, so a handler left from an owner-drawn style
        // must go.
        List.OnDrawItem = nullptr;
    } else if (OnDrawItem) {
        List.OnDrawItem = OnDrawItem;
    } else {
        List.OnDrawItem = [this](QPainter& Canvas, int Index, const QRect& Rect, int State) {
            DrawItemAsText(Canvas, Index, Rect, State);
        };
    }
}

void TXPComboBox::DrawItemAsText(QPainter& Canvas, int Index, const QRect& Rect, int State) {
    const bool selected = State & odSelected;
    Canvas.fillRect(Rect, XPQColor(selected ? XPColors.HighlightColor : XPColors.WindowColor));
    DrawSmoothText(Canvas, XPTRect(Rect.adjusted(2, 0, 0, 0)), itemText(Index), font(),
                   selected ? XPColors.HighlightTextColor : QColorToColor(palette().color(QPalette::Text)),
                   taLeftJustify, tlCenter, stNoPrefix | (SmoothDraw() ? stSmooth : 0), epNone);
}

void TXPComboBox::ListOpened() {
    FDroppedDown = true;
    update();
}

void TXPComboBox::ListClosed(bool Accept, int Index) {
    // The flag falls before any handler runs, so handlers see the list as closed.
    FDroppedDown = false;
    if (Accept && Index >= 0 && Index < count()) {
        // The index changes silently because activated, emitted below, leads to OnChange and
        // OnSelect. Without the lock an editable combo box would report the new text twice.
        // Choosing the item that is already current is reported too.
        ++FChangeLock;
        setCurrentIndex(Index);
        --FChangeLock;
        if (isEditable()) lineEdit()->selectAll();
        emit activated(Index);
        emit textActivated(itemText(Index));
    }
    update();
    // Runs last, after the choice has been reported, and also when the list closes without one.
    if (OnCloseUp) OnCloseUp();
}

void TXPComboBox::Change() {
    if (OnChange) OnChange();
}

bool TXPComboBox::AutoCompleteText(const QString& SearchText) {
    if (SearchText.isEmpty()) {
        SetItemIndex(-1);
        Change();
        return false;
    }
    const int previous = currentIndex();
    // A growing prefix keeps the current item while it still matches.
    int start = SearchText.size() > 1 ? previous - 1 : previous;
    // With item 0 current but other text in the edit, the start is -1.
    if (previous == 0 && count() > 0 && currentText() != itemText(0)) start = -1;
    const int found = FindItemByPrefix(Items(), SearchText, false, start);
    // Nothing has been altered at this point, so the caller can still treat the key as ordinary
    // typing.
    if (found < 0) return false;
    ++FChangeLock;
    setCurrentIndex(found);
    if (isEditable()) {
        const QString item = itemText(found);
        // The typed letters keep their case and the rest of the item is added as a selection: "ap"
        // with the item "Apple" shows "apple" with "ple" selected, so the next key replaces the
        // added part.
        lineEdit()->setText(SearchText + item.mid(SearchText.size()));
        lineEdit()->setSelection(int(SearchText.size()), int(item.size() - SearchText.size()));
    }
    --FChangeLock;
    if (found != previous) {
        Change();
        if (OnSelect) OnSelect();
    }
    return true;
}

// Special keys are taken first, then steps through the list, then typing. List styles collect
// typed characters in FPrefix, while an editable combo box uses the text of its line edit as the
// prefix.
void TXPComboBox::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (FReadOnly) {
        // A read-only combo box passes only these keys to its line edit. The others are accepted
        // and dropped, so they neither change the item nor open the list.
        const bool allowed =
            isEditable() && (key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left ||
                             key == Qt::Key_Right || key == Qt::Key_Insert);
        if (allowed) lineEdit()->event(Event);
        Event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & Qt::ControlModifier)) {
        if (FShowButton2) FButton2->click();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (mods & Qt::AltModifier)) {
        SetDroppedDown(!FDroppedDown);
        return;
    }
    // Moves to an item and reports it once. The target is clamped, so from no choice (-1) both Up
    // and Down reach item 0, and a step past either end reports nothing.
    const auto step = [&](int target) {
        target = qBound(0, target, count() - 1);
        if (target == currentIndex()) return;
        ++FChangeLock;
        setCurrentIndex(target);
        --FChangeLock;
        if (isEditable()) lineEdit()->selectAll();
        Change();
        if (OnSelect) OnSelect();
    };
    if (IsListStyle()) {
        switch (key) {
        case Qt::Key_End:
            return step(count() - 1);
        case Qt::Key_Home:
            return step(0);
        case Qt::Key_Left:
        case Qt::Key_Up:
            return step(currentIndex() - 1);
        case Qt::Key_Right:
        case Qt::Key_Down:
            return step(currentIndex() + 1);
        default:
            break;
        }
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Only Up and Down step here; Left, Right, Home and End remain the caret's keys in the
        // line edit.
        return step(currentIndex() + (key == Qt::Key_Up ? -1 : 1));
    }
    const QString text = Event->text();
    // Backspace is named separately because its text is not a printable character.
    const bool typed = key == Qt::Key_Backspace || (!text.isEmpty() && text[0].isPrint());
    if (!AutoComplete || !typed || (mods & (Qt::ControlModifier | Qt::AltModifier))) {
        TXPCustomControlT<QComboBox>::keyPressEvent(Event);
        return;
    }
    Event->accept();
    if (IsListStyle()) {
        const uint32_t now = FSearch.TickCount();
        // The difference is unsigned, so it stays right when the tick count wraps: from 0xFFFFFFF0
        // to 0x10 is 32. With a delay of 500 a key after 499 continues the prefix and one after
        // 500 starts a new one. FTyped covers the first key, when FLastKey holds no real time yet.
        if (now - FLastKey >= FSearch.Delay || !FTyped) FPrefix.clear();
        FTyped = true;
        FLastKey = now;
        if (key == Qt::Key_Backspace) {
            // Backspace shortens the prefix for the next key and leaves the current item as it is.
            FPrefix.chop(1);
            return;
        }
        if (AutoDropDown && !FDroppedDown) showPopup();
        const QString search = FPrefix + text[0];
        // A character that matches nothing is not kept: after "ab", a failing "x" leaves "ab", and
        // a following "c" searches for "abc".
        if (AutoCompleteText(search)) FPrefix = search;
        return;
    }
    QLineEdit* edit = lineEdit();
    if (key == Qt::Key_Backspace) {
        if (edit->hasSelectedText()) {
            const int start = edit->selectionStart();
            const QString rest = edit->text().remove(start, edit->selectedText().size());
            ++FChangeLock;
            // The text no longer stands for an item, so the index goes. This comes before setText
            // because choosing -1 empties the edit. With "ple" selected in "apple", "ap" remains
            // and OnChange runs once.
            setCurrentIndex(-1);
            edit->setText(rest);
            edit->setCursorPosition(start);
            --FChangeLock;
            Change();
            return;
        }
        edit->event(Event);
        return;
    }
    // Completion works only at the end of the text, counting a selection that reaches it. A
    // character typed further left is inserted by the line edit as usual.
    const bool selectionToEnd = !edit->hasSelectedText() ? edit->cursorPosition() == edit->text().size()
                                                         : edit->selectionEnd() == edit->text().size();
    if (!selectionToEnd) {
        edit->event(Event);
        return;
    }
    if (AutoDropDown && !FDroppedDown) showPopup();
    // The selected tail is left out of the search: "apple" with "ple" selected and a typed "p"
    // searches for "app". Without a match the line edit takes the key and replaces the selection.
    const QString search =
        (edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text()) + text[0];
    if (!AutoCompleteText(search)) edit->event(Event);
}

void TXPComboBox::wheelEvent(QWheelEvent* Event) {
    if (FReadOnly || FDroppedDown) return TXPCustomControlT<QComboBox>::wheelEvent(Event);
    const int delta = Event->angleDelta().y();
    if (delta == 0) return;
    // One event moves one item, however large its delta: from item 2, -120 leads to 3 and 120 to
    // 1.
    const int target = qBound(0, currentIndex() + (delta < 0 ? 1 : -1), count() - 1);
    if (target != currentIndex()) {
        setCurrentIndex(target);
        if (isEditable()) lineEdit()->selectAll();
        Change();
        if (OnSelect) OnSelect();
    }
    Event->accept();
}

void TXPComboBox::mousePressEvent(QMouseEvent* Event) {
    if (FReadOnly) return;
    // Without its button, a free-text combo box takes a press where the button would be as
    // one on the edit.
    if (!FShowButton && isEditable() && Event->position().x() >= width() - XPColors.ScrollBarSize) {
        Event->accept();
        return;
    }
    // OnButtonClick decides whether the press is used up: true stops here, false lets the base
    // class handle it as a normal press. With a width of 200 and a size of 17 the button begins at
    // x = 183.
    if (FShowButton && OnButtonClick && Event->button() == Qt::LeftButton &&
        Event->position().x() >= width() - XPColors.ScrollBarSize && OnButtonClick()) {
        Event->accept();
        return;
    }
    TXPCustomControlT<QComboBox>::mousePressEvent(Event);
}

void TXPComboBox::AppearanceChanged() {
    ApplyLook();
    update();
}

void TXPComboBox::ApplyLook() {
    // A null style returns the widget to the application's style.
    setStyle(GetCurrentVisualStyle() == vsClassic ? ClassicLookStyle() : nullptr);
}

void TXPComboBox::paintEvent(QPaintEvent* Event) {
    if (GetCurrentVisualStyle() != vsXP) {
        // The look may have changed since the style was last applied, so the two are compared
        // again before painting.
        if ((GetCurrentVisualStyle() == vsClassic) != (style() == ClassicLookStyle())) ApplyLook();
        if (FShowButton) {
            TXPCustomControlT<QComboBox>::paintEvent(Event);
            return;
        }
        // The platform's look, without its arrow.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // The library's own look: a flat field in the list frame colour and a gradient button.
    QPainter canvas(this);
    const QRect r = rect();
    const bool enabled = isEnabled();
    if (!FTransparent)
        canvas.fillRect(r, XPQColor(enabled ? XPColors.WindowColor : XPColors.BtnHighlightColor));
    if (hasFrame()) {
        canvas.setPen(XPQColor(enabled ? CListFrameColor : XPColors.BtnShadowColor));
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const int size = FShowButton ? XPColors.ScrollBarSize : 0;
    // The button keeps clear of the frame: in a field of 200 by 24 with a size of 17 it covers x
    // from 182 to 198 and y from 1 to 22.
    const QRect button(r.right() - size, r.top() + 1, size, r.height() - 2);
    const bool hot = underMouse() && enabled;
    if (FShowButton) {
        GradientFillRect(canvas, XPTRect(button.adjusted(1, 1, -1, -1)), hot ? 0x00FFF0E0 : 0x00FFF4EC,
                         hot ? 0x00F0C8A8 : 0x00EFD3C1, false);
        canvas.setPen(XPQColor(enabled ? 0x00E0C8B4 : XPColors.BtnShadowColor));
        canvas.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QPen(XPQColor(enabled ? 0x00844D4D : XPColors.BtnShadowColor), 1.6));
        const QPointF c = QRectF(button).center();
        canvas.drawPolyline(QPolygonF({c + QPointF(-3.5, -1.5), c + QPointF(0, 2), c + QPointF(3.5, -1.5)}));
        canvas.setRenderHint(QPainter::Antialiasing, false);
    }
    if (isEditable()) return; // the line edit draws the text
    QRect textRect = r.adjusted(2, 2, -size - 2 - (FShowButton2 ? XPColors.ScrollBarSize : 0), -2);
    TColor color = enabled ? QColorToColor(palette().color(QPalette::Text)) : XPColors.GrayTextColor;
    // The focus highlight is left out while the list is open.
    if (hasFocus() && !FDroppedDown) {
        canvas.fillRect(textRect, XPQColor(XPColors.HighlightColor));
        color = XPColors.HighlightTextColor;
    }
    DrawSmoothText(canvas, XPTRect(textRect.adjusted(2, 0, 0, 0)), currentText(), font(), color,
                   taLeftJustify, tlCenter, stNoPrefix | (SmoothDraw() ? stSmooth : 0), epEndEllipsis);
}

namespace {

// A cell editor's drop-down button: a classic raised (or pressed) button with a black
// down-pointing triangle and no glyph.
void PaintClassicDropButton(QPainter& Canvas, const QRect& Button, bool Pressed, bool Enabled) {
    qDrawWinButton(&Canvas, Button, ClassicLookStyle()->standardPalette(), Pressed,
                   &ClassicLookStyle()->standardPalette().button());
    // A pressed button moves its arrow one pixel down and right.
    const QPoint c = Button.center() + (Pressed ? QPoint(1, 1) : QPoint());
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(Enabled ? Qt::black : Qt::gray);
    Canvas.drawPolygon(QPolygon({c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)}));
}

} // namespace

TXPDXCombobox::TXPDXCombobox(QWidget* Parent)
    : TXPComboBox(Parent) {
    setFrame(false);
    setAutoFillBackground(true);
    SetAutoCompleteDelay(500); // a pause of more than 499 ms starts a new search
    // The second button looks like the first.
    Button2()->installEventFilter(this);
}

bool TXPDXCombobox::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Button2() && Event->type() == QEvent::Paint) {
        QPainter canvas(Button2());
        PaintClassicDropButton(canvas, Button2()->rect(), Button2()->isDown(), Button2()->isEnabled());
        // Returning true ends the paint event here, so the tool button does not draw its own face
        // over this one.
        return true;
    }
    return TXPComboBox::eventFilter(Watched, Event);
}

// Measures the items in the font of the combo box's view, with a fixed margin of 6: a widest item
// of 120 without a scroll bar gives 126. The limit of 400 again yields to a wider combo box.
int TXPDXCombobox::PopupWidth() const {
    if (!AutoDropWidth) return width();
    int w = 0;
    const QFontMetrics metrics(view()->font());
    for (int i = 0; i < count(); ++i)
        if (!itemText(i).isEmpty()) w = qMax(w, metrics.horizontalAdvance(itemText(i)));
    if (count() > DropDownCount()) w += XPColors.ScrollBarSize;
    w += 2 * 1 + 4;
    return qMax(qMin(w, 400), width());
}

void TXPDXCombobox::paintEvent(QPaintEvent* Event) {
    // Calls the QComboBox level directly, passing over TXPComboBox's painting, and then draws the
    // classic button on top in every visual style.
    TXPCustomControlT<QComboBox>::paintEvent(Event);
    // The drop-down button: a classic raised (or pressed) button with a black arrow.
    QPainter canvas(this);
    const int size = XPColors.ScrollBarSize;
    PaintClassicDropButton(canvas, QRect(width() - size, 0, size, height()), DroppedDown(), isEnabled());
}

TXPDXComboDelegate::TXPDXComboDelegate(QObject* Parent)
    : QStyledItemDelegate(Parent) {}

QWidget* TXPDXComboDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* editor = new TXPDXCombobox(Parent); // the view owns its editors
    editor->SetStyle(EditorStyle);
    // The items go in before the view calls setEditorData, whose SetText looks the cell's text up
    // among them.
    editor->SetItems(Items);
    return editor;
}

void TXPDXComboDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
    // The cast relies on createEditor having made the editor. In a list style, a cell text that is
    // not among the items leaves no choice, and setModelData then keeps the cell's value.
    static_cast<TXPDXCombobox*>(Editor)->SetText(Index.data(Qt::EditRole).toString());
}

void TXPDXComboDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                      const QModelIndex& Index) const {
    auto* combo = static_cast<TXPDXCombobox*>(Editor);
    // A pick list commits only one of its items.
    if (combo->IsListStyle() && combo->ItemIndex() < 0) return;
    Model->setData(Index, combo->Text(), Qt::EditRole);
}
