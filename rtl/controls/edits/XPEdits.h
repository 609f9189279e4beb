// The themed single-line edit on QLineEdit (Qt does the editing, caret, clipboard and
// input methods) with number input in four radixes, and the spin edits with their up-down
// buttons, 32- and 64-bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include <QLineEdit>
#include <QTimer>
#include <QValidator>

#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/edits/XPEditTypes.h"

enum TRadix : int { rdxBinary, rdxOctal, rdxDecimal, rdxHexadecimal };
enum TNumberTypeEx : int { ntNone, ntUnsignedInt, ntSignedInt, ntFloat };
using TPrecision = uint8_t; // 0..15

int RadixBase(TRadix Radix);
// The digits of the radix, "-" for signed and float numbers, "." for floats.
bool IsNumberInputChar(QChar C, TRadix Radix, TNumberTypeEx Type);
// Characters below 32 become blanks; with a number type, characters outside the number
// input set are removed.
QString FilterNumberInput(const QString& S, TRadix Radix, TNumberTypeEx Type);
// The digits of Text in the radix as a 64-bit value; nullopt when a character is not a
// digit of the radix or the value needs more than 64 bits.
std::optional<uint64_t> ParseUnsigned(const QString& Text, TRadix Radix);
// Upper-case digits; 0 gives "0".
QString FormatUnsigned(uint64_t Value, TRadix Radix);
// The text with its ASCII letters in the case asked; other characters stay as they are.
QString ApplyAsciiCharCase(const QString& S, TEditCharCase CharCase);

// Accepts what the number input may hold: Invalid for a character outside the set or a
// number beyond 64 bits, Intermediate for an incomplete number ("", "-") or one outside
// the limits, Acceptable otherwise.
class TXPNumberValidator : public QValidator {
public:
    TXPNumberValidator(TRadix Radix, TNumberTypeEx Type, QObject* Parent = nullptr);
    void SetLimits(int64_t Min, int64_t Max);
    State validate(QString& Input, int& Pos) const override;

private:
    TRadix FRadix;
    TNumberTypeEx FType;
    std::optional<std::pair<int64_t, int64_t>> FLimits;
};

class TXPEdit : public TXPCustomControlT<QLineEdit> {
public:
    explicit TXPEdit(QWidget* Parent = nullptr);

    TNumberTypeEx NumberType() const { return FNumberType; }
    // Signed and float numbers are decimal; the value is kept across the change.
    void SetNumberType(TNumberTypeEx Value);
    TRadix NumberRadix() const { return FNumberRadix; }
    // A radix other than decimal makes a number type unsigned; the value is kept.
    void SetNumberRadix(TRadix Value);
    TPrecision NumberPrecision() const { return FNumberPrecision; }
    void SetNumberPrecision(TPrecision Value);
    // The Text property's writer; an edit that checks what it is given overrides it.
    virtual void SetText(const QString& Value) { setText(Value); }
    // Public adapters of protected steps that scripts may call; each runs the class's own.
    void CallChangeHotFont(bool Hot) { ChangeHotFont(Hot); }
    void CallNumberFormatChanged() { NumberFormatChanged(); }
    // Where the caret is, in the edit's coordinates.
    QPoint CaretPoint() const { return cursorRect().topLeft(); }
    // The text cursor (the caret) drawn while the edit has the focus; DestroyCaret leaves
    // the edit without one until CreateCaret.
    bool CaretShown() const { return FCaretShown; }
    void CreateCaret();
    void DestroyCaret();
    // The width that shows the whole text inside the frame, margins and button room.
    int AutoWidth() const;
    // Text that is not a number reads as 0.
    double NumberValue() const;
    void SetNumberValue(double Value);
    bool Loading = false;

    bool IsValueChanged() const override { return text() != FStoredText; }
    void StoreValue() override { FStoredText = text(); }
    std::function<void()> OnChange;

    // Typed and pasted text takes this case; setting it changes the whole text, which
    // one Undo takes back.
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    // The longest text typing and pasting make (0: no limit). Unlike the line edit's own
    // limit, it cuts only what is inserted: a text set from outside is kept whole.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = std::max(Value, 0); }
    // Shown in place of every character; #0 shows the text. A masked text is never copied.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);

    // One level of undo: Undo brings back the text as it was before the first change since
    // the last ClearUndo or Undo, so a second Undo takes the first one back. Text set from
    // outside (setText) clears it.
    bool CanUndo() const { return FUndoAvailable && !isReadOnly(); }
    void Undo();
    void ClearUndo();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard() { PasteFiltered(); }
    // Replaces the selection with Text as typing would: control characters become blanks,
    // a number edit keeps its number characters, the case follows CharCase. The selection
    // goes even when nothing of Text is left; a read-only edit keeps its text.
    void InsertString(const QString& Text);

    // Typed, pasted and set text keeps only what the OEM code page can hold: the edit's
    // text survives a round trip through it.
    bool OEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool Value) { FOEMConvert = Value; }
    // The selection shows only while the edit has the focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // A transparent edit underlines its text while the mouse is over it.
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    // Paints the background in Color instead of the look's colour (enabled edits only).
    bool UseColor() const { return FUseColor; }
    void SetUseColor(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    // No frame and no background: the parent shows through; the text stays.
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    // The height follows the font; set, it takes effect at once.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Hot() const { return FHot; }
    // Entering the edit from the keyboard selects the whole text; entering it by the mouse
    // leaves the caret where the click put it.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // The border style single (true) or none: without a border the frame is drawn in the
    // background's colour, and the classic look has no sunken edge.
    bool Bordered() const { return FBordered; }
    void SetBordered(bool Value);

    // The frame drawn by the edit and the margin inside it, by look.
    int BorderWidth() const;
    int InnerMargin() const;
    // The height the font asks for in the current look.
    int AutoHeight() const;
    // The text area: the client inside the frame and margin (the XP looks keep two more
    // pixels free at the bottom).
    virtual QRect GetEditorBounds() const;
    // A child's rectangle that the frame painting leaves alone.
    virtual QRect GetExcludeRect() const { return {}; }
    // The theme state: 5 disabled, 7 read-only, 6 focused, 3 hot, else 2.
    int GetEditState() const;
    struct TEditColors {
        TColor Background, Frame, Text, SelectionText, SelectionBackground;
    };
    // The colours of the next paint, from the look, the state and the settings.
    TEditColors EditColors() const;
    // The frame painting step as the script bindings call it, on a canvas of their own.
    void CallPaintFrame(QPainter& Canvas, const TEditColors& Colors) { PaintFrame(Canvas, Colors); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    virtual void ChangeHotFont(bool Hot);
    // The frame or theme background, before the text.
    virtual void PaintFrame(QPainter& Canvas, const TEditColors& Colors);
    // Room a child at the right (a button) takes from the text.
    void SetButtonRoom(int Width);
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    // Pasting takes the number characters of the clipboard's text and drops the rest.
    void PasteFiltered();
    // After the number type or radix changed: the validator follows; descendants may add
    // to it.
    virtual void NumberFormatChanged();

private:
    TNumberTypeEx FNumberType = ntNone;
    TRadix FNumberRadix = rdxDecimal;
    TPrecision FNumberPrecision = 3;
    QString FStoredText;
    TEditCharCase FCharCase = ecNormal;
    int FMaxLength = 0;
    QChar FPasswordChar;
    bool FOEMConvert = false;
    bool FHideSelection = true;
    bool FHotTrack = false;
    bool FUseColor = false;
    TColor FColor = 0xFF000005;     // clWindow
    TColor FFontColor = 0xFF000008; // clWindowText
    bool FTransparent = false;
    bool FAutoSize = true;
    bool FAutoSelect = true;
    bool FBordered = true;
    bool FHot = false;
    bool FCaretShown = true;
    int FButtonRoom = 0;
    // The underline is the hot track's own, not the font the edit was given.
    bool FHotUnderlined = false;
    bool FChangingHotFont = false;
    void UpdateMargins();
    void ApplyAutoSize();
    // The style for the password character and the caret; the application's when neither
    // asks for one.
    void ApplyEditStyle();
    // The text colours of the line edit's own drawing; set only when they differ, so a
    // paint does not ask for another.
    void ApplyTextPalette(const TEditColors& Colors);
    // What the last change left, and the undo state: FUndoArmed makes the next change keep
    // the text before it.
    QString FLastText;
    QString FUndoText;
    bool FUndoArmed = true;
    bool FUndoAvailable = false;
    // How the next text change came about: an edit of the user, or the edit's own change.
    bool FEditPending = false;
    bool FOwnChange = false;
    void TextChanged(const QString& Text);
    // Replaces the whole text as the edit's own change (kept for undo, no OnChange).
    void SetTextInternal(const QString& Text);
    void InsertTyped(const QString& Text);
};

enum TUpDownKind : int { udkHorizontal, udkVertical };

// Up and down buttons: a held button steps after 500 ms and then every 100 ms while the
// pointer stays on it; the release steps the button it happens over. The horizontal kind
// has the up button at the left. A step does nothing for a disabled button or when the
// parent edit is read-only; otherwise OnClick (the parent's own step) runs, then
// OnUpClick or OnDownClick.
class TXPUpDown : public TXPCustomControl {
public:
    explicit TXPUpDown(QWidget* Parent = nullptr);
    std::function<void(bool Up)> OnClick;
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
    // Presses a button from the keyboard or the wheel: one step.
    void PressHalf(bool Up);
    QTimer& RepeatTimer() { return FRepeat; }
    // One beat of the repeat timer while a button is held.
    void RepeatTick();

    TUpDownKind Kind() const { return FKind; }
    // Kind and Flat set the size: 32 x 16 horizontal, 16 x 32 vertical.
    void SetKind(TUpDownKind Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool UpEnabled() const { return FUpEnabled; }
    void SetUpEnabled(bool Value);
    bool DownEnabled() const { return FDownEnabled; }
    void SetDownEnabled(bool Value);
    QRect UpRect() const;
    QRect DownRect() const;
    bool UpHot() const { return FUpHot; }
    bool DownHot() const { return FDownHot; }
    // 0 normal, 1 hot, 2 pressed, 3 disabled.
    int ButtonState(bool Up) const;
    // The painting step of one button on a canvas of the caller's, pressed or hot as the
    // caller says (a disabled button stays disabled).
    void CallReDrawButton(class QPainter& Canvas, const QRect& Rect, bool Pressed, bool Hot, bool Up);

protected:
    virtual void UpClick() {
        if (OnUpClick) OnUpClick();
    }
    virtual void DownClick() {
        if (OnDownClick) OnDownClick();
    }
    virtual void ReDrawButton(class QPainter& Canvas, const QRect& Rect, bool Up);
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ResetSize();
    void UpdateHot(const QPoint& Point);

    QTimer FRepeat;
    std::optional<bool> FPressedUp;
    TUpDownKind FKind = udkHorizontal;
    bool FFlat = false;
    bool FUpEnabled = true;
    // The state the painting step shows instead of the buttons' own, while a caller asks.
    std::optional<int> FShownState;
    bool FDownEnabled = true;
    bool FUpHot = false;
    bool FDownHot = false;
};

// Integer entry with limits: both limits 0 means none. The text may leave the range while
// it is typed and is brought back when the focus leaves or the text is set in code.
template <typename TInt> class TXPSpinEditT : public TXPEdit {
public:
    explicit TXPSpinEditT(QWidget* Parent = nullptr);

    TInt MinValue() const { return FMinValue; }
    void SetMinValue(TInt Value) { FMinValue = Value; }
    TInt MaxValue() const { return FMaxValue; }
    void SetMaxValue(TInt Value) { FMaxValue = Value; }
    TInt Increment() const { return FIncrement; }
    void SetIncrement(TInt Value) { FIncrement = Value; }
    // An empty or unreadable text reads as MinValue.
    TInt Value() const;
    void SetValue(TInt Value);
    void SetText(const QString& Text) override;
    TInt ClampValue(TInt Value) const;
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    TXPUpDown* Button() const { return FButton; }

    void InternalCheckAndSetValue() { SetValue(ClampValue(Value())); }
    void InternalIncrementValue();
    void InternalDecrementValue();
    bool IsValidChar(QChar Key) const;
    void SetTransparent(bool Value) override;
    // A transparent spin edit shows its buttons only while it has the focus or the mouse is
    // over it or its buttons; any other shows them always.
    void UpdateButtonVisibility();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Step(bool Up);

    TInt FMinValue = 0;
    TInt FMaxValue = 0;
    TInt FIncrement = 1;
    bool FEditorEnabled = true;
    TXPUpDown* FButton;
};

using TXPSpinEdit = TXPSpinEditT<int32_t>;
using TXPWideSpinEdit = TXPSpinEditT<int64_t>;
