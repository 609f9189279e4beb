/*
 * Implements a single-line editor on top of QLineEdit and a variant with a button at its right
 * end. Typed keys, pasted text and input-method commits are turned into a complete new text, which
 * StoreEdit hands to SetInternalText; that method records the single undo step and passes the text
 * to QLineEdit. Length limit, letter case and control characters therefore follow the rules here
 * and not Qt's. Caret and selection are kept by QLineEdit alone and read back through GetSelStart
 * and GetSelLength. The button variant reserves room with a text margin, paints button and
 * separator itself and claims Ctrl+Enter.
 */
#include "rtl/controls/edits/xpdxEdit.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

#include "platform/CodePage.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

// Used as the separator's width, in the right text margin and, twice, in GetAutoWidth, so a new
// value changes all three.
constexpr int cInnerMargin = 1;
// The editors draw no frame of their own.
constexpr int cBorderWidth = 0;
constexpr int cButtonWidth = 19;

// Shows the password character the editor asks for instead of the style's own.
class TPasswordCharStyle : public QProxyStyle {
public:
    // A null character leaves the choice to the underlying style.
    QChar Char;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_LineEdit_PasswordCharacter && !Char.isNull()) return Char.unicode();
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

// Only U+0020 separates words; a tab or a no-break space counts as part of one. Index must lie
// inside the text, so the callers test their bounds first.
bool IsSpace(const QString& Text, int Index) {
    return Text[Index] == u' ';
}

// The upper half of the OEM code page (437), in code order.
constexpr char16_t cOemUpperHalf[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

QString ClipboardText() {
    return QApplication::clipboard()->text();
}

} // namespace

// The result can be longer than the input, as Qt turns "ß" into "SS", so lengths must be taken
// from the result.
QString ApplyCharCase(const QString& Text, TEditCharCase CharCase) {
    switch (CharCase) {
    case ecUpperCase:
        return Text.toUpper();
    case ecLowerCase:
        return Text.toLower();
    default:
        return Text;
    }
}

// Replaces one character by one space, so the length stays: a line break of "\r\n" becomes two
// spaces.
QString SanitizeInsertedText(const QString& Text) {
    QString result = Text;
    for (QChar& c : result)
        if (c.unicode() < 32) c = u' ';
    return result;
}

// Skips the spaces left of the caret and then the word before them. In "one two" a caret at 4 goes
// over the space to 3 and on to 0. A caret outside the text is clamped first.
int WordLeftIndex(const QString& Text, int Caret) {
    int i = std::clamp(Caret, 0, static_cast<int>(Text.size()));
    while (i > 0 && IsSpace(Text, i - 1))
        --i;
    while (i > 0 && !IsSpace(Text, i - 1))
        --i;
    return i;
}

// Leaves the current word and then the spaces behind it, so the result is the start of the next
// word or the end of the text. In "one two" a caret at 1 passes 3 and stops at 4.
int WordRightIndex(const QString& Text, int Caret) {
    const int n = static_cast<int>(Text.size());
    int i = std::clamp(Caret, 0, n);
    while (i < n && !IsSpace(Text, i))
        ++i;
    while (i < n && IsSpace(Text, i))
        ++i;
    return i;
}

// Returns start and exclusive end of the word that a double click at Index selects. In "ab  cd"
// index 3 is a space and gives the word before it, {0, 2}; index 6 is behind the text and gives
// {4, 6}. An empty text gives {0, 0}, and one of spaces alone an empty range.
std::pair<int, int> WordRangeAt(const QString& Text, int Index) {
    const int n = static_cast<int>(Text.size());
    auto wordEndingAt = [&](int end) {
        int start = end;
        while (start > 0 && !IsSpace(Text, start - 1))
            --start;
        return std::pair{start, end};
    };
    auto wordStartingAt = [&](int start) {
        int end = start;
        while (end < n && !IsSpace(Text, end))
            ++end;
        return std::pair{start, end};
    };
    Index = std::max(Index, 0);
    // Trailing spaces are stepped over first, so in "ab " a click behind the end still finds {0,
    // 2}.
    if (Index >= n) {
        int end = n;
        while (end > 0 && IsSpace(Text, end - 1))
            --end;
        return wordEndingAt(end);
    }
    // Inside a word both helpers start from Index, one running left and the other right.
    if (!IsSpace(Text, Index)) return {wordEndingAt(Index).first, wordStartingAt(Index).second};
    int left = Index;
    while (left > 0 && IsSpace(Text, left - 1))
        --left;
    // Here left is where the run of spaces begins. It is 0 only when the spaces open the text, and
    // then the first word after them is taken.
    if (left > 0) return wordEndingAt(left);
    int start = Index;
    while (start < n && IsSpace(Text, start))
        ++start;
    return wordStartingAt(start);
}

// Sends the text through the ANSI code page and back, then replaces what code page 437 lacks by a
// question mark. A character must exist in both pages to survive. Characters below 0x80 are not
// looked up, so the table holds the upper half only.
QString OemRoundTrip(const QString& Text) {
    static const QString oem = QString::fromUtf16(cOemUpperHalf);
    QString result = AnsiToString(StringToAnsi(Text));
    for (QChar& c : result)
        if (c.unicode() >= 0x80 && !oem.contains(c)) c = u'?';
    return result;
}

// Gives one password character for each UTF-16 unit, so positions in the shown text match those in
// the real one.
QString CellDisplayText(const QString& Value, QChar PasswordChar) {
    return PasswordChar.isNull() ? Value : QString(Value.size(), PasswordChar);
}

// Paints a value the way the editor would show it, without needing an editor. The text is masked
// before it is shortened, so the cut is measured on what is really drawn.
void DrawXPDXCellText(QPainter& Canvas, const QRect& Cell, const QString& Value, QChar PasswordChar,
                      Qt::Alignment Alignment, const QColor& TextColor, bool FrameCell) {
    // The inset applies to all four sides: a cell of 100 by 20 leaves 96 by 16 with a frame and 98
    // by 18 without.
    const int inset = FrameCell ? 2 : 1;
    const QRect r = Cell.adjusted(inset, inset, -inset, -inset);
    Canvas.save();
    Canvas.setPen(TextColor);
    const QString text = CellDisplayText(Value, PasswordChar);
    Canvas.drawText(r, static_cast<int>(Alignment | Qt::TextSingleLine),
                    Canvas.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
    Canvas.restore();
}

// ---------------------------------------------------------------------------------------

TCustomXPDXEdit::TCustomXPDXEdit(QWidget* Parent)
    : TXPCustomControlT<QLineEdit>(Parent) {
    setFrame(false);
    setDragEnabled(false);
    // A drop handled by QLineEdit would change the text without passing InsertText and its rules.
    setAcceptDrops(false);
    // This is QLineEdit's own limit, which also cuts text set from code. FMaxLength is separate
    // and is applied by InsertText.
    setMaxLength(32767);
    resize(121, 21);
    setFocusPolicy(Qt::StrongFocus);
    ApplyColors();
    ResetUndo();
}

TCustomXPDXEdit::~TCustomXPDXEdit() = default;

QString TCustomXPDXEdit::DisplayText() const {
    return CellDisplayText(GetText(), FPasswordChar);
}

// Converts on every read, so a text stored before OEMConvert was switched on is also returned in
// converted form.
QString TCustomXPDXEdit::GetText() const {
    return OEMConvert ? OemRoundTrip(QLineEdit::text()) : QLineEdit::text();
}

// Stores a new text and keeps the undo state, but does not call Change; that is left to the
// callers. Value is a copy, which Undo depends on.
void TCustomXPDXEdit::SetInternalText(QString Value) {
    if (OEMConvert) Value = OemRoundTrip(Value);
    // Compared after the conversion: a text that ends up the same must not use up the armed undo
    // step.
    if (Value == GetText()) return;
    // Only the first change after arming saves the old text. Typing "d" and "e" behind "abc" saves
    // "abc" once, so a single undo removes both letters.
    if (FUndoArmed) {
        FUndoText = GetText();
        FUndoArmed = false;
    }
    FCanUndo = true;
    QLineEdit::setText(Value);
}

// Sets the text from code. The old and new texts are compared after storing, because conversion
// can make a different Value come out the same; then the caret stays and Change is not called.
void TCustomXPDXEdit::SetText(const QString& Value) {
    const QString old = GetText();
    SetInternalText(Value);
    if (GetText() == old) return;
    end(false);
    Change();
    update();
}

QByteArray TCustomXPDXEdit::GetAnsiText() const {
    return StringToAnsi(GetText());
}

// Loads a value as a new starting point: the undo state is cleared, so Undo cannot go back to the
// text before it.
void TCustomXPDXEdit::SetAnsiText(const QByteArray& Value) {
    SetText(AnsiToString(Value));
    ResetUndo();
}

// QLineEdit reports -1 as the start when nothing is selected, so the caret position stands in for
// it.
int TCustomXPDXEdit::GetSelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TCustomXPDXEdit::GetSelLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

// Cut from GetText and not taken from QLineEdit, so the OEM conversion applies to the selected
// part too.
QString TCustomXPDXEdit::GetSelText() const {
    return GetText().mid(GetSelStart(), GetSelLength());
}

// Moving the start drops the selection, but asking for the start it already has returns early and
// keeps it.
void TCustomXPDXEdit::SetSelStart(int Index) {
    Index = std::clamp(Index, 0, static_cast<int>(GetText().size()));
    if (Index == GetSelStart()) return;
    setCursorPosition(Index);
}

void TCustomXPDXEdit::SetSelLength(int Length) {
    const int start = GetSelStart();
    // The length is limited to what lies right of the start: in "abcde" with start 3 a request for
    // 10 selects 2.
    Length = std::clamp(Length, 0, static_cast<int>(GetText().size()) - start);
    if (Length == GetSelLength()) return;
    setSelection(start, Length);
}

void TCustomXPDXEdit::SelectAll() {
    setSelection(0, static_cast<int>(GetText().size()));
}

// Moves the caret and, with Extend, stretches the selection from its fixed end.
void TCustomXPDXEdit::SetCaretPos(int Index, bool Extend) {
    Index = std::clamp(Index, 0, static_cast<int>(GetText().size()));
    if (!Extend) {
        setCursorPosition(Index);
        return;
    }
    int anchor = cursorPosition();
    // The fixed end is the one opposite the caret. With 2 to 5 selected and the caret at 5 it is
    // 2; going to 1 then passes a length of -1, which QLineEdit takes as selecting 1 to 2 with the
    // caret at 1.
    if (hasSelectedText()) anchor = cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
    setSelection(anchor, Index - anchor);
}

void TCustomXPDXEdit::SelectWordAt(int Index) {
    const auto [first, last] = WordRangeAt(GetText(), Index);
    setSelection(first, last - first);
}

// With a password character set nothing is copied, and without a selection the clipboard keeps its
// content.
void TCustomXPDXEdit::CopyToClipboard() {
    if (!FPasswordChar.isNull() || GetSelLength() == 0) return;
    QApplication::clipboard()->setText(GetSelText());
}

// The two steps check their own conditions: a password editor deletes without copying, a read-only
// one copies without deleting.
void TCustomXPDXEdit::CutToClipboard() {
    CopyToClipboard();
    DeleteSelection();
}

void TCustomXPDXEdit::PasteFromClipboard() {
    InsertText(ClipboardText());
}

// The old text can be brought back by Undo, but Change is not called, unlike in SetText with an
// empty string.
void TCustomXPDXEdit::Clear() {
    SetInternalText(QString());
}

// Makes the present text the one to return to: nothing can be undone now, and the next change
// saves it.
void TCustomXPDXEdit::ResetUndo() {
    FUndoText.clear();
    FCanUndo = false;
    FUndoArmed = true;
}

// Swaps the present text with the saved one, so a second call takes the first back: from "abcde"
// to "abc" and again to "abcde".
void TCustomXPDXEdit::Undo() {
    if (!CanUndo()) return;
    FUndoArmed = true;
    // Being armed, this call overwrites FUndoText with the present text while it restores the old
    // one, which works because the argument is passed by value.
    SetInternalText(FUndoText);
    // The call above cleared the flag; setting it again makes the next edit start a step of its
    // own.
    FUndoArmed = true;
    Change();
    SelectAll();
}

// The common end of the edits. Change comes last, so that its handler sees the new text with the
// caret already in place.
void TCustomXPDXEdit::StoreEdit(const QString& Value, int Caret) {
    const QString old = GetText();
    SetInternalText(Value);
    // QLineEdit::setText leaves the caret at the end, so it has to be placed afterwards.
    setCursorPosition(Caret);
    if (GetText() != old) Change();
}

// Puts text in place of the selection. The order matters: the selection goes first to free its
// room, then control characters are replaced, the rest is cut to the limit and its case changed.
// With a limit of 4, "xyz" typed behind "abc" adds only "x".
void TCustomXPDXEdit::InsertText(const QString& Value) {
    if (isReadOnly() || Value.isEmpty()) return;
    QString copy = GetText();
    const int start = GetSelStart();
    copy.remove(start, GetSelLength());
    QString inserted = SanitizeInsertedText(Value);
    // A limit of 0 means none. The text may already be longer than the limit, and the lower bound
    // of 0 is needed then, since left() with a negative count returns the whole string.
    if (FMaxLength > 0 && copy.size() + inserted.size() > FMaxLength)
        inserted = inserted.left(std::max<qsizetype>(0, FMaxLength - copy.size()));
    inserted = ApplyCharCase(inserted, FCharCase);
    copy.insert(start, inserted);
    StoreEdit(copy, start + static_cast<int>(inserted.size()));
}

// Without a selection the text stays equal, so StoreEdit reports no change.
void TCustomXPDXEdit::DeleteSelection() {
    if (isReadOnly()) return;
    const int start = GetSelStart();
    StoreEdit(GetText().remove(start, GetSelLength()), start);
}

// Removes at most what lies right of the caret; at the end of the text nothing happens.
void TCustomXPDXEdit::DeleteForward(int Count) {
    if (isReadOnly() || Count <= 0) return;
    const int caret = cursorPosition();
    StoreEdit(GetText().remove(caret, Count), caret);
}

// With the caret at 2 and a Count of 5 only the two characters before it go.
void TCustomXPDXEdit::DeleteBackward(int Count) {
    const int caret = cursorPosition();
    if (isReadOnly() || caret == 0 || Count <= 0) return;
    // Never past the start: the characters right of the caret stay.
    const int start = std::max(0, caret - Count);
    StoreEdit(GetText().remove(start, caret - start), start);
}

void TCustomXPDXEdit::SetPasswordChar(QChar Value) {
    if (Value == FPasswordChar) return;
    FPasswordChar = Value;
    if (!FPasswordStyle) {
        auto* style = new TPasswordCharStyle;
        // QWidget::setStyle does not take ownership, so the editor becomes the parent and frees
        // the style.
        style->setParent(this);
        FPasswordStyle = style;
    }
    // Set before the style is installed and the echo mode changed, as both can ask for the
    // character.
    static_cast<TPasswordCharStyle*>(FPasswordStyle)->Char = Value;
    // A null style returns the editor to the application's style; the proxy is kept for the next
    // password character.
    setStyle(Value.isNull() ? nullptr : FPasswordStyle);
    setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    update();
}

// Converts the text already there, as a step Undo can take back. Going to ecNormal leaves it as it
// is, since the former case is not remembered.
void TCustomXPDXEdit::ChangeCharCase(TEditCharCase Value) {
    if (Value == FCharCase) return;
    FCharCase = Value;
    SetInternalText(ApplyCharCase(GetText(), Value));
}

void TCustomXPDXEdit::SetHideSelection(bool Value) {
    FHideSelection = Value;
    ApplyColors();
}

// Measures what is shown, so a password editor is sized by its masking characters. A text 50
// pixels wide needs 50 + 2 + 4 = 56, plus the margins.
int TCustomXPDXEdit::GetAutoWidth() const {
    const QMargins m = textMargins();
    // Qt's own text inset is 2 pixels on each side.
    return fontMetrics().horizontalAdvance(DisplayText()) + 2 * cInnerMargin + 4 + m.left() + m.right();
}

void TCustomXPDXEdit::Change() {
    // While the lock is held neither the modified flag nor the handler is touched, and the change
    // is not reported later.
    if (ChangeLock > 0) return;
    FModified = true;
    if (OnChange) OnChange();
}

// Builds a new menu at each call, with the entries enabled by the state at that moment. With a
// null Parent the caller must free it.
QMenu* TCustomXPDXEdit::CreateEditMenu(QWidget* Parent) {
    auto* menu = new QMenu(Parent);
    auto add = [&](const QString& Caption, bool Enabled, void (TCustomXPDXEdit::*Op)()) {
        QAction* action = menu->addAction(Caption, this, [this, Op] { (this->*Op)(); });
        action->setEnabled(Enabled);
    };
    const bool selected = GetSelLength() > 0;
    add(QStringLiteral("&Undo"), CanUndo(), &TCustomXPDXEdit::Undo);
    menu->addSeparator();
    add(QStringLiteral("Cu&t"), selected, &TCustomXPDXEdit::CutToClipboard);
    add(QStringLiteral("&Copy"), selected, &TCustomXPDXEdit::CopyToClipboard);
    add(QStringLiteral("&Paste"), !ClipboardText().isEmpty(), &TCustomXPDXEdit::PasteFromClipboard);
    add(QStringLiteral("&Delete"), selected, &TCustomXPDXEdit::DeleteSelection);
    menu->addSeparator();
    // Off when everything is selected, and also for an empty text, where both lengths are 0.
    add(QStringLiteral("Select &All"), GetSelLength() != GetText().size(), &TCustomXPDXEdit::SelectAll);
    return menu;
}

void TCustomXPDXEdit::AppearanceChanged() {
    ApplyColors();
    update();
}

// Starts from the present palette, so under the themed style the base colours stay as they are and
// only the inactive selection colours are set.
void TCustomXPDXEdit::ApplyColors() {
    QPalette pal = palette();
    if (GetCurrentVisualStyle() != vsThemed) {
        pal.setColor(QPalette::Base, XPQColor(XPColors.WindowColor));
        pal.setColor(QPalette::Highlight, XPQColor(XPColors.HighlightColor));
        pal.setColor(QPalette::HighlightedText, XPQColor(XPColors.HighlightTextColor));
        pal.setColor(QPalette::Disabled, QPalette::Text, XPQColor(XPColors.GrayTextColor));
    }
    // An editor without focus shows no selection unless HideSelection is off.
    const QColor inactiveHighlight = FHideSelection ? pal.color(QPalette::Active, QPalette::Base)
                                                    : pal.color(QPalette::Active, QPalette::Highlight);
    const QColor inactiveText = FHideSelection ? pal.color(QPalette::Active, QPalette::Text)
                                               : pal.color(QPalette::Active, QPalette::HighlightedText);
    // The selection itself is kept; painted in the plain base and text colours it merely cannot be
    // seen.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, inactiveHighlight);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, inactiveText);
    setPalette(pal);
}

// Handles the editing keys itself, so that they pass the undo, length and case rules, and leaves
// only plain caret moves to QLineEdit. Events it does not use are ignored and so travel on to the
// parent.
void TCustomXPDXEdit::keyPressEvent(QKeyEvent* Event) {
    if (KeyLock > 0) {
        Event->ignore();
        return;
    }
    // The keypad flag is masked out, or the exact comparisons below would fail for keys on the
    // number pad.
    const Qt::KeyboardModifiers mods =
        Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shift = mods & Qt::ShiftModifier;
    const int key = Event->key();
    auto handled = [&] { Event->accept(); };
    if (key == Qt::Key_Backspace && mods == Qt::AltModifier) return Undo(), handled();
    // Tested as a bit and not for equality, so Shift may be held as well to extend the selection.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && (mods & Qt::ControlModifier)) {
        const int target = key == Qt::Key_Left ? WordLeftIndex(GetText(), cursorPosition())
                                               : WordRightIndex(GetText(), cursorPosition());
        return SetCaretPos(target, shift), handled();
    }
    if (key == Qt::Key_Insert && mods == Qt::ShiftModifier) return PasteFromClipboard(), handled();
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier) return CopyToClipboard(), handled();
    if (key == Qt::Key_Delete && mods == Qt::ShiftModifier) return CutToClipboard(), handled();
    if (key == Qt::Key_Delete && mods == Qt::NoModifier)
        return (GetSelLength() > 0 ? DeleteSelection() : DeleteForward(1)), handled();
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier)
        return (GetSelLength() > 0 ? DeleteSelection() : DeleteBackward(1)), handled();
    // Ctrl must be the only modifier, so Ctrl+Shift or Ctrl+Alt with these letters does not
    // trigger the commands.
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
            return CopyToClipboard(), handled();
        case Qt::Key_V:
            return PasteFromClipboard(), handled();
        case Qt::Key_X:
            return CutToClipboard(), handled();
        case Qt::Key_Z:
            return Undo(), handled();
        case Qt::Key_A:
            return SelectAll(), handled();
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        QLineEdit::keyPressEvent(Event);
        return;
    default:
        break;
    }
    // Some keys carry control characters as their text: Enter gives code 13, fails the test for 32
    // and is ignored below. Code 127 lies above 32 and needs a test of its own.
    const QString typed = Event->text();
    if (!typed.isEmpty() && typed[0].unicode() >= 32 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        typed[0] != QChar(127))
        return InsertText(typed), handled();
    // Enter, Escape, Tab and the vertical keys belong to the grid around the editor.
    Event->ignore();
}

// QLineEdit's handler is not called, so the word is chosen by WordRangeAt, and a double click on
// the spaces after a word selects that word.
void TCustomXPDXEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    SelectWordAt(cursorPositionAt(Event->position().toPoint()));
}

void TCustomXPDXEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // exec returns only when the menu is closed, so the pointer can free it at the end of this
    // method.
    std::unique_ptr<QMenu> menu(CreateEditMenu(nullptr));
    menu->exec(Event->globalPos());
}

void TCustomXPDXEdit::focusInEvent(QFocusEvent* Event) {
    // Saved first, because QLineEdit may select the whole text when focus comes by Tab. Without
    // AutoSelect the caret is put back, which drops that selection. Focus by mouse is left to the
    // click.
    const int caret = cursorPosition();
    QLineEdit::focusInEvent(Event);
    if (AutoSelect && Event->reason() != Qt::MouseFocusReason)
        SelectAll();
    else if (!AutoSelect && Event->reason() != Qt::MouseFocusReason)
        setCursorPosition(caret);
}

void TCustomXPDXEdit::inputMethodEvent(QInputMethodEvent* Event) {
    // The composition shows through the line edit; the committed string goes in once, by
    // the editor's own rules.
    const QString commit = Event->commitString();
    // A copy of the event without the commit string: passing the original on would let QLineEdit
    // insert it a second time.
    QInputMethodEvent preedit(Event->preeditString(), Event->attributes());
    QLineEdit::inputMethodEvent(&preedit);
    if (!commit.isEmpty()) InsertText(commit);
    Event->accept();
}

void TCustomXPDXEdit::changeEvent(QEvent* Event) {
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) update();
}

// ---------------------------------------------------------------------------------------

const QImage& XPEllipsisGlyph() {
    // Built once, as two halves of 10 by 4 with three dots each, black for enabled and grey for
    // disabled. The dots cover columns 1-2, 4-5 and 7-8 in rows 1 and 2, so the lower left pixel
    // keeps the background colour that PaintGlyph reads as transparent.
    static const QImage glyph = [] {
        QImage image(20, 4, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 255));
        for (int half = 0; half < 2; ++half)
            for (int dot = 0; dot < 3; ++dot)
                for (int x = 0; x < 2; ++x)
                    for (int y = 1; y < 3; ++y)
                        image.setPixel(half * 10 + 1 + dot * 3 + x, y,
                                       half == 0 ? qRgb(0, 0, 0) : qRgb(0x80, 0x80, 0x80));
        return image;
    }();
    return glyph;
}

TXPDXEditButton::TXPDXEditButton(TXPDXCustomButtonEdit* Editor)
    : QAbstractButton(Editor)
    , FEditor(Editor) {
    resize(cButtonWidth, Editor->height());
    // Without this the button would show the text cursor of the editor around it.
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The painting is left to the editor, which owns both the glyph and the look of the button.
void TXPDXEditButton::paintEvent(QPaintEvent* /*Event*/) {
    QPainter canvas(this);
    FEditor->PaintButton(canvas, *this);
}

void TXPDXEditButton::enterEvent(QEnterEvent* Event) {
    FHot = true;
    QAbstractButton::enterEvent(Event);
    update();
}

void TXPDXEditButton::leaveEvent(QEvent* Event) {
    FHot = false;
    QAbstractButton::leaveEvent(Event);
    update();
}

void TXPDXEditButton::mousePressEvent(QMouseEvent* Event) {
    QAbstractButton::mousePressEvent(Event);
    // The button takes no focus itself, so a press hands it to the editor. The mouse reason keeps
    // focusInEvent from selecting the text.
    FEditor->setFocus(Qt::MouseFocusReason);
    update();
}

TXPDXCustomButtonEdit::TXPDXCustomButtonEdit(QWidget* Parent)
    : TCustomXPDXEdit(Parent)
    , FButton(new TXPDXEditButton(this)) {
    resize(145, height());
    // A handler in OnButtonClick replaces ButtonClick; the two do not both run.
    QObject::connect(FButton, &QAbstractButton::clicked, this, [this] {
        if (OnButtonClick)
            OnButtonClick();
        else
            ButtonClick();
    });
    UpdateButtonVisibility();
}

void TXPDXCustomButtonEdit::SetShowButton(bool Value) {
    if (Value == FShowButton) return;
    FShowButton = Value;
    UpdateButtonVisibility();
}

void TXPDXCustomButtonEdit::UpdateButtonVisibility() {
    FButton->setVisible(FShowButton);
    // Keeps the text clear of the button: 19 + 1 - 1 = 19 pixels on the right, or none when the
    // button is hidden.
    setTextMargins(0, 0, FShowButton ? FButton->width() + 1 - cInnerMargin : 0, 0);
    update();
}

// Goes through the button's own click, so the key runs the same code as the mouse, and a disabled
// button ignores it.
void TXPDXCustomButtonEdit::CtrlEnterClick() {
    FButton->click();
}

int TXPDXCustomButtonEdit::GetAutoWidth() const {
    // The text margin already holds the button's room.
    return TCustomXPDXEdit::GetAutoWidth();
}

void TXPDXCustomButtonEdit::PaintButton(QPainter& Canvas, TXPDXEditButton& Button) {
    const QRect r = Button.rect();
    QStyleOptionButton option;
    option.initFrom(&Button);
    option.rect = r;
    // Replaces the state filled in by initFrom, so only the flags set here decide the look. A
    // pressed button swaps raised for sunken.
    option.state = QStyle::State_Raised;
    if (Button.isEnabled()) option.state |= QStyle::State_Enabled;
    if (Button.Hot()) option.state |= QStyle::State_MouseOver;
    if (Button.isDown()) option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    ClassicLookStyle()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &Canvas, &Button);
    PaintGlyph(Canvas, Button, r.adjusted(2, 2, -2, -2));
}

// Draws one half of the glyph image, the left when the editor is enabled and the right when not,
// centred on Face. A glyph must therefore hold two halves of equal width.
void TXPDXCustomButtonEdit::PaintGlyph(QPainter& Canvas, const TXPDXEditButton& Button, const QRect& Face) {
    const QImage& glyph = GetGlyph();
    const int w = glyph.width() / 2;
    const int h = glyph.height();
    // The copy needs an alpha channel, or the background pixels could not be made transparent
    // below.
    QImage part = glyph.copy(isEnabled() ? 0 : w, 0, w, h).convertToFormat(QImage::Format_ARGB32);
    // The lower left pixel of the whole image names the transparent colour for both halves. Alpha
    // is left out of the comparison.
    const QRgb key = glyph.pixel(0, h - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((part.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) part.setPixel(x, y, 0);
    // A pressed button moves its glyph one pixel right and down.
    const int shift = Button.isDown() ? 1 : 0;
    Canvas.drawImage(Face.left() + (Face.width() - w) / 2 + shift,
                     Face.top() + (Face.height() - h) / 2 + shift, part);
}

namespace {

// Accepts both Enter keys, with Ctrl as the only modifier; the keypad flag is masked out, as it
// would spoil the comparison for the number pad.
bool IsCtrlEnter(const QKeyEvent& AEvent) {
    const Qt::KeyboardModifiers mods =
        AEvent.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (AEvent.key() == Qt::Key_Return || AEvent.key() == Qt::Key_Enter) && mods == Qt::ControlModifier;
}

} // namespace

bool TXPDXCustomButtonEdit::event(QEvent* Event) {
    // Ctrl+Enter clicks the button: the window's own shortcut for it must not take it first.
    if (Event->type() == QEvent::ShortcutOverride && IsCtrlEnter(*static_cast<QKeyEvent*>(Event))) {
        // Accepting the override makes Qt send the key as an ordinary key press, which
        // keyPressEvent then turns into the click.
        Event->accept();
        return true;
    }
    return TCustomXPDXEdit::event(Event);
}

// The separator is painted after the line edit, which would otherwise cover it. Without a visible
// button there is none.
void TXPDXCustomButtonEdit::paintEvent(QPaintEvent* Event) {
    TCustomXPDXEdit::paintEvent(Event);
    if (!FButton->isVisible()) return;
    // The separator lines between the text and the button, the editor's own.
    QPainter canvas(this);
    const QColor colour = XPQColor(isEnabled() ? XPColors.WindowColor : XPColors.BtnHighlightColor);
    for (int i = 0; i < cInnerMargin; ++i) {
        const int x = FButton->x() - 1 - i;
        canvas.fillRect(QRect(x, cBorderWidth, 1, height() - 2 * cBorderWidth), colour);
    }
}

// Checked before the base class, which would pass Enter on to the parent; the click therefore also
// works while KeyLock is held.
void TXPDXCustomButtonEdit::keyPressEvent(QKeyEvent* Event) {
    if (IsCtrlEnter(*Event)) {
        CtrlEnterClick();
        Event->accept();
        return;
    }
    TCustomXPDXEdit::keyPressEvent(Event);
}

// Keeps the button at the right edge and as high as the editor.
void TXPDXCustomButtonEdit::resizeEvent(QResizeEvent* Event) {
    TCustomXPDXEdit::resizeEvent(Event);
    FButton->setGeometry(width() - cButtonWidth, 0, cButtonWidth, height());
}

void TXPDXCustomButtonEdit::changeEvent(QEvent* Event) {
    TCustomXPDXEdit::changeEvent(Event);
    // The button's own state follows the editor's, so one set on the button alone is overwritten
    // at the next change.
    if (Event->type() == QEvent::EnabledChange) FButton->setEnabled(isEnabled());
}
