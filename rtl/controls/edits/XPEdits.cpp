/*
 * Provides a line edit that paints its own background and frame, a pair of step buttons, and
 * integer spin edits that join the two. Text entered by key, paste or InsertString is filtered for
 * the number type, cut to the maximum length and put in the chosen case before the line edit takes
 * it; a validator built from the same radix and type checks the whole. Each resulting change
 * arrives in TextChanged, which keeps the single undo level and calls OnChange. In the spin edits,
 * buttons, arrow keys and wheel share one path: PressHalf, then OnClick, then Step, which rewrites
 * the text.
 */
#include "rtl/controls/edits/XPEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/util/RT_Colors.h"

namespace {

// A digit's index is its value, for parsing and formatting alike. The letters are upper case, so
// DigitValue raises its input before comparing.
constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// Searches just the first base entries, so the radix decides what counts as a digit: 'f' gives 15
// in base 16 and -1 in base 10, and '8' gives -1 in base 8.
int DigitValue(QChar c, int base) {
    const QChar upper = c.toUpper();
    for (int i = 0; i < base; ++i)
        if (upper == QChar(kDigits[i])) return i;
    return -1;
}

// Parses as 64 bits first and narrows after a range check. For a 32-bit type "3000000000" parses
// but exceeds 2147483647, so the result is empty rather than a wrapped number. Empty text fails
// too.
template <typename TInt> std::optional<TInt> ParseInt(const QString& text) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<TInt>::min() || v > std::numeric_limits<TInt>::max())
        return std::nullopt;
    return static_cast<TInt>(v);
}

template <typename TInt> TInt SaturatingAdd(TInt a, TInt b) {
    TInt out;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed: 2147483647 + 1 stays at 2147483647 in 32 bits.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<TInt>::max() : std::numeric_limits<TInt>::min();
    return out;
}

} // namespace

// Anything but the three named radices counts as decimal, so the result is never 0 and
// FormatUnsigned can divide by it.
int RadixBase(TRadix Radix) {
    switch (Radix) {
    case rdxBinary:
        return 2;
    case rdxOctal:
        return 8;
    case rdxHexadecimal:
        return 16;
    default:
        return 10;
    }
}

// Judges a character without its position: "1-2" passes here character by character for a signed
// number, and it is the validator that judges the whole text.
bool IsNumberInputChar(QChar C, TRadix Radix, TNumberTypeEx Type) {
    if (C.unicode() > 255) return false;
    if (DigitValue(C, RadixBase(Radix)) >= 0) return true;
    if (C == QLatin1Char('-')) return Type == ntSignedInt || Type == ntFloat;
    if (C == QLatin1Char('.')) return Type == ntFloat;
    return false;
}

// Control characters turn into spaces before the type is looked at, so line breaks and tabs in
// pasted text become spaces even with ntNone. With ntNone all other characters stay.
QString FilterNumberInput(const QString& S, TRadix Radix, TNumberTypeEx Type) {
    QString out;
    for (QChar c : S) {
        if (c.unicode() < 32)
            out += QLatin1Char(' ');
        else if (Type == ntNone || IsNumberInputChar(c, Radix, Type))
            out += c;
    }
    return out;
}

// Takes bare digits: a sign or a space gives no value, and neither does a number beyond 64 bits.
// Empty text gives 0. "FF" in base 16 runs 0 * 16 + 15 = 15, then 15 * 16 + 15 = 255.
std::optional<uint64_t> ParseUnsigned(const QString& Text, TRadix Radix) {
    const int base = RadixBase(Radix);
    uint64_t value = 0;
    for (QChar c : Text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        if (__builtin_mul_overflow(value, uint64_t(base), &value) ||
            __builtin_add_overflow(value, uint64_t(digit), &value))
            return std::nullopt;
    }
    return value;
}

QString FormatUnsigned(uint64_t Value, TRadix Radix) {
    // The loop below produces no digit for 0, which would leave the text empty.
    if (Value == 0) return QStringLiteral("0");
    const uint64_t base = uint64_t(RadixBase(Radix));
    QString out;
    // The remainders come lowest digit first, hence the prepend: 255 in base 16 yields 'F' and
    // leaves 15, which yields the second 'F'.
    for (; Value != 0; Value /= base)
        out.prepend(QChar(kDigits[Value % base]));
    return out;
}

TXPNumberValidator::TXPNumberValidator(TRadix Radix, TNumberTypeEx Type, QObject* Parent)
    : QValidator(Parent)
    , FRadix(Radix)
    , FType(Type) {}

// Both ends are inclusive. Until this is called the validator checks no range at all.
void TXPNumberValidator::SetLimits(int64_t Min, int64_t Max) {
    FLimits = std::make_pair(Min, Max);
}

// Invalid makes the line edit refuse a change, while Intermediate lets the text stand unfinished.
// A number outside the limits is therefore Intermediate: with limits 10 to 20 the "1" on the way
// to "15" has to be typeable.
QValidator::State TXPNumberValidator::validate(QString& Input, int&) const {
    if (FType == ntNone) return Acceptable;
    for (QChar c : Input)
        if (!IsNumberInputChar(c, FRadix, FType)) return Invalid;
    if (Input.isEmpty() || Input == QLatin1String("-")) return Intermediate;
    std::optional<int64_t> signedValue;
    switch (FType) {
    case ntUnsignedInt: {
        const auto v = ParseUnsigned(Input, FRadix);
        if (!v) return Invalid;
        // An unsigned number above the signed 64-bit maximum cannot be compared with the limits.
        // It leaves signedValue empty, which the next line treats as above the upper limit.
        if (*v <= uint64_t(std::numeric_limits<int64_t>::max())) signedValue = int64_t(*v);
        if (FLimits && (!signedValue || *signedValue > FLimits->second)) return Intermediate;
        break;
    }
    case ntSignedInt: {
        bool ok = false;
        // Signed text is read as decimal whatever the radix; the edit keeps to this by setting the
        // radix to decimal for signed numbers.
        signedValue = Input.toLongLong(&ok, 10);
        if (!ok) {
            // Digits after a sign that is not leading, or beyond 64 bits.
            const QString digits = Input.startsWith(QLatin1Char('-')) ? Input.mid(1) : Input;
            // "1-2" still holds a '-' past the first place and is Intermediate;
            // "99999999999999999999" holds none, so its failure means overflow and it is Invalid.
            return digits.contains(QLatin1Char('-')) ? Intermediate : Invalid;
        }
        break;
    }
    case ntFloat: {
        bool ok = false;
        Input.toDouble(&ok);
        // Unfinished forms such as "-." stay Intermediate. The limits are not applied to floating
        // numbers, since this returns before the check at the end.
        return ok ? Acceptable : Intermediate;
    }
    default:
        break;
    }
    if (FLimits && signedValue && (*signedValue < FLimits->first || *signedValue > FLimits->second))
        return Intermediate;
    return Acceptable;
}

// --- edit ----------------------------------------------------------------------------------

QString ApplyAsciiCharCase(const QString& S, TEditCharCase CharCase) {
    if (CharCase == ecNormal) return S;
    QString out = S;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Upper and lower case lie 32 apart in ASCII. Letters outside A to Z pass unchanged and
        // the length stays the same.
        if (CharCase == ecUpperCase && u >= u'a' && u <= u'z') c = QChar(char16_t(u - 32));
        if (CharCase == ecLowerCase && u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
    }
    return out;
}

namespace {
// The application style with the edit's own password character and, while the edit has
// no caret, a text cursor of no width. Made without a base style of its own, it follows the
// application's and does not own it.
class TEditStyle : public QProxyStyle {
public:
    TEditStyle(QChar Char, bool Caret)
        : FChar(Char)
        , FCaret(Caret) {}
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        // A null character means the edit has no password character of its own, and both hints
        // then come from the base style.
        if (!FChar.isNull() && Hint == SH_LineEdit_PasswordCharacter) return FChar.unicode();
        // Without a delay a typed character is masked at once, even where the base style would
        // show it for a moment.
        if (!FChar.isNull() && Hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
        if (!FCaret && Metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }

private:
    QChar FChar;
    bool FCaret;
};
} // namespace

TXPEdit::TXPEdit(QWidget* Parent)
    : TXPCustomControlT<QLineEdit>(Parent) {
    resize(121, 21);
    // Edits come before their text change (insert, delete, typing); setText has none.
    connect(this, &QLineEdit::textEdited, this, [this] { FEditPending = true; });
    // This signal comes for typed and for set text alike. TextChanged tells them apart by
    // FEditPending, which the handler above has set by then if the change was typed.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& Text) { TextChanged(Text); });
    // The edit draws its own frame and background; the line edit draws only the text.
    setFrame(false);
    UpdateMargins();
}

// The classic look counts 0 here because its sunken edge is added separately as kClassicEdge, and
// only where the edit is not transparent.
int TXPEdit::BorderWidth() const {
    return GetCurrentVisualStyle() == vsClassic ? 0 : 1;
}

int TXPEdit::InnerMargin() const {
    return GetCurrentVisualStyle() == vsClassic ? 1 : 2;
}

namespace {
// The sunken window border of the classic look: two pixels on each side.
constexpr int kClassicEdge = 2;
} // namespace

void TXPEdit::UpdateMargins() {
    // The line edit keeps a margin of its own of two pixels left and right.
    const int classic = GetCurrentVisualStyle() == vsClassic && !FTransparent ? kClassicEdge : 0;
    // Takes off the line edit's own two pixels. Themed: 1 + 2 + 0 - 2 = 1. Classic: 0 + 1 + 2 - 2
    // = 1. Classic and transparent: 0 + 1 + 0 - 2 = -1, which is raised to 0.
    const int side = std::max(0, BorderWidth() + InnerMargin() + classic - 2);
    setTextMargins(side, 0, side + FButtonRoom, 0);
}

// Reserves space at the right end, so that the text does not run beneath a child such as the spin
// buttons.
void TXPEdit::SetButtonRoom(int Width) {
    FButtonRoom = Width;
    UpdateMargins();
}

// Themed and opaque classic edits both come to the font height plus 8: 2 * 3 + 2 and 2 * 1 + 2 +
// 4. A transparent classic edit has no edge and adds just 4.
int TXPEdit::AutoHeight() const {
    int h = 2 * (BorderWidth() + InnerMargin()) + fontMetrics().height() + 2;
    if (GetCurrentVisualStyle() == vsClassic && !FTransparent) h += 2 * kClassicEdge;
    return h;
}

void TXPEdit::ApplyAutoSize() {
    const int h = AutoHeight();
    // Without auto-size the height still grows when the font needs more, but it never shrinks.
    if (FAutoSize || height() < h) resize(width(), h);
    update();
}

void TXPEdit::SetAutoSize(bool Value) {
    FAutoSize = Value;
    if (Value) ApplyAutoSize();
}

// At 121 by 21 a themed edit is inset by 3 and loses 2 more rows at the bottom, leaving 115 by 13
// at (3, 3); the classic look is inset by 1 and leaves 119 by 19.
QRect TXPEdit::GetEditorBounds() const {
    const int inset = BorderWidth() + InnerMargin();
    QRect r = rect().adjusted(inset, inset, -inset, -inset);
    if (GetCurrentVisualStyle() != vsClassic) r.setBottom(r.bottom() - 2);
    return r;
}

// The order of the tests is the precedence: disabled beats read-only, which beats focus, which
// beats hover.
int TXPEdit::GetEditState() const {
    if (!isEnabled()) return 5;
    if (isReadOnly()) return 7;
    if (hasFocus()) return 6;
    if (FHot) return 3;
    return 2;
}

void TXPEdit::SetHideSelection(bool Value) {
    FHideSelection = Value;
    update();
}

void TXPEdit::SetHotTrack(bool Value) {
    FHotTrack = Value;
    // Takes off an underline that is showing. After tracking is switched on, the underline appears
    // the next time the pointer enters.
    ChangeHotFont(false);
}

void TXPEdit::SetUseColor(bool Value) {
    FUseColor = Value;
    update();
}

void TXPEdit::SetColor(TColor Value) {
    FColor = Value;
    update();
}

void TXPEdit::SetFontColor(TColor Value) {
    FFontColor = Value;
    update();
}

void TXPEdit::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    // Nothing of the edit's own is filled: the parent shows through under the text.
    setAttribute(Qt::WA_TranslucentBackground, Value);
    setAutoFillBackground(false);
    if (!Value) ChangeHotFont(false);
    UpdateMargins();
    update();
}

void TXPEdit::ChangeHotFont(bool Hot) {
    // The underline belongs to a transparent edit with hot tracking; in other edits hovering
    // leaves the font alone.
    const bool underline = Hot && FTransparent && FHotTrack;
    if (underline == FHotUnderlined) return;
    FHotUnderlined = underline;
    QFont f = font();
    f.setUnderline(underline);
    // setFont sends its FontChange event before it returns. The flag makes changeEvent ignore it,
    // or hovering would run the auto-size and could change the height.
    FChangingHotFont = true;
    setFont(f);
    FChangingHotFont = false;
}

TXPEdit::TEditColors TXPEdit::EditColors() const {
    const TXPVisualStyle look = GetCurrentVisualStyle();
    const bool readOnlyLook = isReadOnly() && look != vsClassic;
    // A hidden selection is still selected: it is given the colours of ordinary text and
    // background, so it cannot be told from the rest.
    const bool showSelection = hasFocus() || !FHideSelection;
    TEditColors c{};
    if (isEnabled()) {
        c.Background = readOnlyLook ? XPColors.BtnHighlightColor : XPColors.WindowColor;
        c.Frame = 0x00B99D7F;
        c.Text = FFontColor;
        // The application's theme: the edit's own palette carries the colours it paints with.
        GetThemedEditColors(nullptr, true, readOnlyLook, c.Background, c.Text);
        // Comes after the theme call so that the edit's own colour wins. The disabled branch uses
        // neither FColor nor FFontColor.
        if (FUseColor) c.Background = FColor;
        c.SelectionText = showSelection ? XPColors.HighlightTextColor : c.Text;
        c.SelectionBackground = showSelection ? XPColors.HighlightColor : c.Background;
    } else {
        c.Text = XPColors.BtnShadowColor;
        c.Background = look == vsClassic ? XPColors.WindowColor : XPColors.BtnHighlightColor;
        GetThemedEditColors(nullptr, false, readOnlyLook, c.Background, c.Text);
        c.Frame = c.Text;
        // A selection that shows is drawn inverted.
        c.SelectionText = showSelection ? c.Background : c.Text;
        c.SelectionBackground = showSelection ? c.Text : c.Background;
    }
    return c;
}

// All three colour groups get the same colours, because EditColors has already chosen them for the
// enabled and focus state.
void TXPEdit::ApplyTextPalette(const TEditColors& Colors) {
    QPalette pal = palette();
    const auto set = [&](QPalette::ColorRole Role, const QColor& Color) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, Role, Color);
    };
    // The background is the edit's own painting; the line edit fills nothing.
    set(QPalette::Base, Qt::transparent);
    set(QPalette::Text, ColorToQColor(ColorToRGB(Colors.Text)));
    set(QPalette::Highlight, ColorToQColor(ColorToRGB(Colors.SelectionBackground)));
    set(QPalette::HighlightedText, ColorToQColor(ColorToRGB(Colors.SelectionText)));
    // Runs during painting, and setting a palette asks for another repaint. Without the comparison
    // each paint would cause the next.
    if (pal != palette()) setPalette(pal);
}

void TXPEdit::PaintFrame(QPainter& Canvas, const TEditColors& Colors) {
    const TXPVisualStyle look = GetCurrentVisualStyle();
    const QColor background = ColorToQColor(ColorToRGB(Colors.Background));
    QRegion area(rect());
    const QRect exclude = GetExcludeRect();
    // The excluded rectangle is clipped away and keeps whatever is there; neither background nor
    // frame is drawn in it.
    if (!exclude.isEmpty()) area -= exclude;
    Canvas.setClipRegion(area);
    if (look == vsClassic && !FBordered) {
        Canvas.fillRect(rect(), background);
    } else if (look == vsClassic) {
        Canvas.fillRect(rect(), background);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = kClassicEdge;
        frame.state |= QStyle::State_Sunken;
        ClassicLookStyle()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &Canvas, this);
    } else if (look == vsXP || FUseColor) {
        // An edit with its own colour takes this plain path in the themed look as well, so its
        // fill does not depend on how the style draws a panel.
        Canvas.fillRect(rect(), background);
        // Without a border the outline is drawn in the background colour and so disappears.
        Canvas.setPen(FBordered ? ColorToQColor(ColorToRGB(Colors.Frame)) : background);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's right and bottom,
        // hence the -1 on both when drawing.
        QRect r = rect();
        for (int i = 0; i < BorderWidth(); ++i, r.adjust(1, 1, -1, -1))
            Canvas.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (!FBordered) {
        Canvas.fillRect(rect(), background);
    } else {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = 1;
        // initFrom copies the edit's palette, whose Base ApplyTextPalette has made transparent.
        // The panel needs the real background put back to fill with.
        frame.palette.setColor(QPalette::Base, background);
        if (FHot) frame.state |= QStyle::State_MouseOver;
        if (isReadOnly()) frame.state |= QStyle::State_ReadOnly;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &Canvas, this);
    }
    Canvas.setClipping(false);
}

void TXPEdit::paintEvent(QPaintEvent* Event) {
    const TEditColors colors = EditColors();
    // Must come before the line edit paints, as it draws text and selection from this palette.
    ApplyTextPalette(colors);
    if (!FTransparent) {
        // The painter lives in its own block so that it has ended before QLineEdit::paintEvent
        // opens another on the same widget.
        QPainter canvas(this);
        PaintFrame(canvas, colors);
    }
    QLineEdit::paintEvent(Event);
}

void TXPEdit::changeEvent(QEvent* Event) {
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange && !FChangingHotFont) ApplyAutoSize();
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::ReadOnlyChange) update();
}

void TXPEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    // Focus by mouse leaves the selection to the click. For other reasons the selection is set
    // explicitly, because the line edit may have selected everything itself, as it does on Tab.
    const bool byMouse = Event->reason() == Qt::MouseFocusReason;
    if (FAutoSelect && !byMouse)
        selectAll();
    else if (!FAutoSelect && !byMouse)
        deselect();
    update();
}

void TXPEdit::SetBordered(bool Value) {
    if (FBordered == Value) return;
    FBordered = Value;
    update();
}

void TXPEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    update();
}

void TXPEdit::enterEvent(QEnterEvent* Event) {
    QLineEdit::enterEvent(Event);
    FHot = true;
    ChangeHotFont(true);
    update();
}

void TXPEdit::leaveEvent(QEvent* Event) {
    QLineEdit::leaveEvent(Event);
    FHot = false;
    ChangeHotFont(false);
    update();
}

// Receives each text change and sorts it into edits, which can be undone, and text set by the
// program, which clears the undo. Changes made through SetTextInternal count as edits but skip the
// OEM conversion and OnChange.
void TXPEdit::TextChanged(const QString& Text) {
    if (FOEMConvert && !FOwnChange) {
        const QString converted = OemRoundTrip(Text);
        if (converted != Text) {
            // Typed or set, the text the OEM code page cannot hold is converted in place;
            // the change stays one change for the undo and OnChange.
            const int caret = cursorPosition();
            // With signals blocked, setText cannot lead back here, so the converted text is passed
            // on by hand. FEditPending has not been cleared yet, so a typed change still counts as
            // typed in the nested call.
            const QSignalBlocker guard(this);
            setText(converted);
            // setText moves the caret to the end, so typing in the middle of the text needs it put
            // back.
            setCursorPosition(caret);
            TextChanged(converted);
            return;
        }
    }
    const bool edited = FEditPending || FOwnChange;
    FEditPending = false;
    if (edited) {
        // Only the first change after arming saves the old text. With "ab" set and "c" and "d"
        // typed, FUndoText becomes "ab" at the "c" and stays so at the "d"; one undo takes back
        // both.
        if (FUndoArmed) {
            FUndoText = FLastText;
            FUndoArmed = false;
        }
        FUndoAvailable = true;
    }
    // Must follow the save above, which needs the text as it was before this change.
    FLastText = Text;
    if (!edited) ClearUndo();
    if (!FOwnChange && OnChange) OnChange();
}

// Changes the text on the edit's own behalf: undoable, but without OnChange. A caller that wants
// it reported calls OnChange itself, as Undo does.
void TXPEdit::SetTextInternal(const QString& Text) {
    if (Text == text()) return;
    FOwnChange = true;
    setText(Text);
    FOwnChange = false;
}

void TXPEdit::ClearUndo() {
    FUndoText.clear();
    FUndoAvailable = false;
    // Arming makes the next edit save its starting text, which begins a new undo step.
    FUndoArmed = true;
}

void TXPEdit::Undo() {
    if (!CanUndo()) return;
    // Arming first makes TextChanged save the present text, so a second undo brings it back:
    // "abcd" goes to "ab", and the next undo returns to "abcd".
    FUndoArmed = true;
    // A copy is needed because TextChanged overwrites FUndoText while the text is being set.
    const QString previous = FUndoText;
    SetTextInternal(previous);
    // Arms again, so that typing after the undo starts a step of its own.
    FUndoArmed = true;
    if (OnChange) OnChange();
    selectAll();
}

void TXPEdit::SetCharCase(TEditCharCase Value) {
    if (Value == FCharCase) return;
    FCharCase = Value;
    // Text already in the edit is converted too, as an undoable change that does not call
    // OnChange.
    SetTextInternal(ApplyAsciiCharCase(text(), Value));
}

void TXPEdit::SetPasswordChar(QChar Value) {
    if (Value == FPasswordChar) return;
    FPasswordChar = Value;
    setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    ApplyEditStyle();
}

void TXPEdit::CreateCaret() {
    FCaretShown = true;
    ApplyEditStyle();
}

void TXPEdit::DestroyCaret() {
    FCaretShown = false;
    ApplyEditStyle();
}

// Gives the edit a style of its own only while a password character or a hidden caret needs one;
// otherwise a null style returns it to the application's.
void TXPEdit::ApplyEditStyle() {
    QStyle* previous = style();
    if (FPasswordChar.isNull() && FCaretShown) {
        setStyle(nullptr);
    } else {
        auto* edit = new TEditStyle(FPasswordChar, FCaretShown);
        // setStyle takes no ownership, so the edit becomes the parent. The same parent link later
        // tells an own style from the application's, which must not be deleted.
        edit->setParent(this);
        setStyle(edit);
    }
    // A style of the edit's own that it no longer uses goes with the change.
    if (previous && previous->parent() == this && previous != style()) previous->deleteLater();
    update();
}

int TXPEdit::AutoWidth() const {
    return fontMetrics().horizontalAdvance(text()) + 2 * (BorderWidth() + InnerMargin()) + FButtonRoom;
}

void TXPEdit::CopyToClipboard() {
    // selectedText() returns the real characters even when they are shown masked, so an edit with
    // a password character copies nothing.
    if (!FPasswordChar.isNull() || !hasSelectedText()) return;
    QApplication::clipboard()->setText(selectedText());
}

void TXPEdit::CutToClipboard() {
    CopyToClipboard();
    // On a read-only edit a cut leaves the text as it is and amounts to a copy.
    if (!isReadOnly() && hasSelectedText()) del();
}

void TXPEdit::InsertTyped(const QString& Text) {
    if (isReadOnly()) return;
    QString inserted = Text;
    // What the limit leaves room for beside the text the insertion keeps (none: the
    // selection is still replaced).
    if (FMaxLength > 0)
        inserted.truncate(std::max<qsizetype>(FMaxLength - (text().size() - selectedText().size()), 0));
    // With a limit of 10, 8 characters in the edit and 3 of them selected, 10 - (8 - 3) = 5
    // characters fit. insert() replaces the selection and reports a user edit, so the change can
    // be undone.
    insert(ApplyAsciiCharCase(inserted, FCharCase));
}

void TXPEdit::InsertString(const QString& Text) {
    if (isReadOnly() || Text.isEmpty()) return;
    const QString kept = FilterNumberInput(Text, FNumberRadix, FNumberType);
    // If the filter leaves nothing, the selection is still deleted, just as if something had
    // replaced it. Empty text passed in was turned away earlier and changes nothing.
    if (kept.isEmpty()) {
        if (hasSelectedText()) del();
        return;
    }
    InsertTyped(kept);
}

void TXPEdit::NumberFormatChanged() {
    // The validator fixes its radix and type when made, so each change of format needs a new one.
    // It starts without limits. The edit is its parent, because setValidator does not take
    // ownership.
    setValidator(FNumberType == ntNone ? nullptr : new TXPNumberValidator(FNumberRadix, FNumberType, this));
}

// Text that does not parse in the current type counts as 0, as does any text with ntNone.
double TXPEdit::NumberValue() const {
    switch (FNumberType) {
    case ntUnsignedInt:
        return double(ParseUnsigned(text(), FNumberRadix).value_or(0));
    case ntSignedInt:
        return double(ParseInt<int64_t>(text()).value_or(0));
    case ntFloat: {
        bool ok = false;
        const double v = text().toDouble(&ok); // "." whatever the locale
        return ok ? v : 0;
    }
    default:
        return 0;
    }
}

// Writes through setText, so the undo is cleared and OnChange tells of a changed text. Integers
// round halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. An unsigned edit turns negative
// values into 0. With ntNone the text is left alone.
void TXPEdit::SetNumberValue(double Value) {
    switch (FNumberType) {
    case ntUnsignedInt:
        setText(FormatUnsigned(Value <= 0 ? 0 : static_cast<uint64_t>(std::llround(Value)), FNumberRadix));
        break;
    case ntSignedInt:
        setText(QString::number(static_cast<qlonglong>(std::llround(Value))));
        break;
    case ntFloat:
        setText(QString::number(Value, 'f', FNumberPrecision));
        break;
    default:
        break;
    }
}

void TXPEdit::SetNumberType(TNumberTypeEx Value) {
    if (Value == FNumberType) return;
    // The number must be read while the old type still applies and is written back under the new
    // one: "2.50" as a float becomes "3" as an unsigned integer. While loading, the text is not
    // touched.
    const double v = Loading ? 0 : NumberValue();
    FNumberType = Value;
    // Signed and floating numbers exist only in decimal. SetNumberRadix keeps the same rule from
    // its side by changing the type.
    if (Value == ntSignedInt || Value == ntFloat) FNumberRadix = rdxDecimal;
    NumberFormatChanged();
    if (!Loading) SetNumberValue(v);
}

void TXPEdit::SetNumberRadix(TRadix Value) {
    if (Value == FNumberRadix) return;
    const double v = Loading ? 0 : NumberValue();
    FNumberRadix = Value;
    // Leaving decimal makes a number edit unsigned: "255" turns into "FF" in hexadecimal, while
    // "-5" turns into "0". With ntNone the radix is merely stored.
    if (Value != rdxDecimal && FNumberType != ntNone) FNumberType = ntUnsignedInt;
    NumberFormatChanged();
    if (!Loading) SetNumberValue(v);
}

void TXPEdit::SetNumberPrecision(TPrecision Value) {
    Value = std::min<TPrecision>(Value, 15);
    if (Value == FNumberPrecision) return;
    const double v = Loading ? 0 : NumberValue();
    FNumberPrecision = Value;
    // Rewriting rounds the shown number for good: 1.256 at precision 2 becomes "1.26", and at
    // precision 4 afterwards "1.2600".
    if (!Loading) SetNumberValue(v);
}

void TXPEdit::PasteFiltered() {
    if (isReadOnly()) return;
    InsertTyped(FilterNumberInput(QApplication::clipboard()->text(), FNumberRadix, FNumberType));
}

void TXPEdit::keyPressEvent(QKeyEvent* Event) {
    // Keys of the numeric pad carry an extra modifier; removing it lets its Insert and Delete work
    // in the shortcuts below.
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    const bool paste =
        Event->matches(QKeySequence::Paste) || (Event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
    const bool copy =
        Event->matches(QKeySequence::Copy) || (Event->key() == Qt::Key_Insert && mods == Qt::ControlModifier);
    const bool cut =
        Event->matches(QKeySequence::Cut) || (Event->key() == Qt::Key_Delete && mods == Qt::ShiftModifier);
    const bool undo =
        Event->matches(QKeySequence::Undo) || (Event->key() == Qt::Key_Backspace && mods == Qt::AltModifier);
    // These commands are handled here because the line edit's own versions would pass by the
    // filter, the length limit and the single undo level.
    if (paste || copy || cut || undo) {
        if (paste) PasteFiltered();
        if (copy) CopyToClipboard();
        if (cut) CutToClipboard();
        if (undo) Undo();
        Event->accept();
        return;
    }
    // The one level of undo is the edit's own; the line edit's history would disagree.
    if (Event->matches(QKeySequence::Redo)) {
        Event->accept();
        return;
    }
    // Delete with nothing after the caret changes nothing, yet it is an edit: OnChange tells it.
    if (Event->key() == Qt::Key_Delete && mods == Qt::NoModifier && !hasSelectedText() && !isReadOnly() &&
        cursorPosition() == text().size()) {
        if (OnChange) OnChange();
        Event->accept();
        return;
    }
    const QString typed = Event->text();
    // Typed text goes through InsertTyped only if a case or a length limit has to be applied.
    // Control characters such as Backspace (8) and Enter (13) lie below 32 and go on to the line
    // edit.
    if ((FCharCase != ecNormal || FMaxLength > 0) && !typed.isEmpty() && typed.at(0).unicode() >= 32 &&
        !(mods & Qt::ControlModifier)) {
        InsertTyped(typed);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TXPEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // Takes the place of the line edit's own menu, so that its commands run through the same
    // filter and undo as the keys.
    QMenu menu(this);
    const bool selection = hasSelectedText();
    const bool writable = !isReadOnly();
    menu.addAction(QStringLiteral("&Undo"), this, [this] { Undo(); })->setEnabled(CanUndo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cu&t"), this, [this] { CutToClipboard(); })
        ->setEnabled(selection && writable);
    menu.addAction(QStringLiteral("&Copy"), this, [this] { CopyToClipboard(); })->setEnabled(selection);
    menu.addAction(QStringLiteral("&Paste"), this, [this] { PasteFiltered(); })
        ->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    menu.addAction(QStringLiteral("&Delete"), this,
                   [this] {
                       if (!isReadOnly()) del();
                   })
        ->setEnabled(selection && writable);
    menu.addSeparator();
    // Comparing lengths also disables the entry for an empty text, where both are 0.
    menu.addAction(QStringLiteral("Select &All"), this, [this] { selectAll(); })
        ->setEnabled(selectedText().size() != text().size());
    menu.exec(Event->globalPos());
}

// --- up-down -------------------------------------------------------------------------------

TXPUpDown::TXPUpDown(QWidget* Parent)
    : TXPCustomControl(Parent) {
    ResetSize();
    // A click on the buttons must not take the focus from the edit they belong to.
    setFocusPolicy(Qt::NoFocus);
    // Hover needs moves without a pressed button, which Qt reports only with mouse tracking on.
    setMouseTracking(true);
    FRepeat.setInterval(500);
    connect(&FRepeat, &QTimer::timeout, this, [this] { RepeatTick(); });
}

void TXPUpDown::ResetSize() {
    // Changing the kind or the flat look brings back the default size, so a size of the caller's
    // own has to be set afterwards.
    resize(FKind == udkHorizontal ? QSize(32, 16) : QSize(16, 32));
    update();
}

void TXPUpDown::SetKind(TUpDownKind Value) {
    FKind = Value;
    ResetSize();
}

void TXPUpDown::SetFlat(bool Value) {
    FFlat = Value;
    ResetSize();
}

void TXPUpDown::SetUpEnabled(bool Value) {
    FUpEnabled = Value;
    // Disabling or enabling a half drops a press on it: RepeatTick then finds nothing to step, and
    // the release does nothing. An empty FPressedUp equals neither true nor false.
    if (FPressedUp == true) FPressedUp.reset();
    update();
}

void TXPUpDown::SetDownEnabled(bool Value) {
    FDownEnabled = Value;
    if (FPressedUp == false) FPressedUp.reset();
    update();
}

QRect TXPUpDown::UpRect() const {
    return FKind == udkHorizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
}

// Measured from the far edge, so with an odd size the middle pixel belongs to neither half: at a
// height of 33 the up half covers 0 to 15 and the down half starts at 17.
QRect TXPUpDown::DownRect() const {
    return FKind == udkHorizontal ? QRect(width() - width() / 2, 0, width() / 2, height())
                                  : QRect(0, height() - height() / 2, width(), height() / 2);
}

// Returns 0 for normal, 1 for hot, 2 for pressed and 3 for disabled; the XP look uses the number
// to pick the cell of its image strips. Disabled outranks a state forced by CallReDrawButton. A
// held button looks pressed only while the pointer is over it.
int TXPUpDown::ButtonState(bool Up) const {
    if (!isEnabled() || !(Up ? FUpEnabled : FDownEnabled)) return 3;
    if (FShownState) return *FShownState;
    const bool hot = Up ? FUpHot : FDownHot;
    if (hot && FPressedUp == Up) return 2;
    return hot ? 1 : 0;
}

void TXPUpDown::RepeatTick() {
    // The first tick comes after 500 ms, the following ones every 100 ms until the next press sets
    // the interval back.
    FRepeat.setInterval(100);
    if (FPressedUp) PressHalf(*FPressedUp);
}

// The one place where a step starts, for the timer and the release as well as the spin edit's
// arrow keys and wheel. OnClick is told before UpClick or DownClick runs.
void TXPUpDown::PressHalf(bool Up) {
    if (!(Up ? FUpEnabled : FDownEnabled)) return;
    // A read-only edit around the buttons takes no steps and tells nobody.
    if (auto* edit = qobject_cast<QLineEdit*>(parentWidget()); edit != nullptr && edit->isReadOnly()) return;
    if (OnClick) OnClick(Up);
    if (Up)
        UpClick();
    else
        DownClick();
}

void TXPUpDown::UpdateHot(const QPoint& Point) {
    // Moves reach the control while the pointer is over it, or while a press holds it.
    const bool up = UpRect().contains(Point);
    const bool down = DownRect().contains(Point);
    if (up == FUpHot && down == FDownHot) return;
    FUpHot = up;
    FDownHot = down;
    update();
}

void TXPUpDown::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !isEnabled()) return;
    const QPoint p = Event->position().toPoint();
    // Nothing steps on the press: the first step comes after 500 ms, or at the release.
    FPressedUp = UpRect().contains(p);
    UpdateHot(p);
    // UpdateHot repaints only when the hover changes, and a press usually happens over a half that
    // is already hot.
    update();
    FRepeat.setInterval(500);
    FRepeat.start();
}

void TXPUpDown::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    UpdateHot(p);
    if (!FPressedUp) return;
    // Dragging off the pressed half pauses the repeat and coming back resumes it, at the interval
    // last in force.
    const bool inside = (*FPressedUp ? UpRect() : DownRect()).contains(p);
    if (inside && !FRepeat.isActive())
        FRepeat.start();
    else if (!inside)
        FRepeat.stop();
}

void TXPUpDown::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FPressedUp) return;
    const QPoint p = Event->position().toPoint();
    FRepeat.stop();
    // The press is cleared before the step, so handlers called from PressHalf no longer find a
    // button held. A release after 750 ms adds its own step to those at 500, 600 and 700 ms, four
    // in all.
    FPressedUp.reset();
    UpdateHot(p);
    update();
    // The release steps the button it happens over.
    if (rect().contains(p)) PressHalf(UpRect().contains(p));
}

void TXPUpDown::leaveEvent(QEvent* Event) {
    TXPCustomControl::leaveEvent(Event);
    FUpHot = FDownHot = false;
    update();
}

void TXPUpDown::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) update();
}

void TXPUpDown::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    // The parent's background shows in the pixel that an odd size leaves between the halves.
    canvas.fillRect(rect(), ColorToQColor(ColorToRGB(GetParentBackgroundColor(this))));
    ReDrawButton(canvas, UpRect(), true);
    ReDrawButton(canvas, DownRect(), false);
}

// Draws one half in a state given by the caller instead of the pointer's. ReDrawButton reads it
// through ButtonState, and the guard clears it on every way out, so later paints use the real
// state again.
void TXPUpDown::CallReDrawButton(QPainter& Canvas, const QRect& Rect, bool Pressed, bool Hot, bool Up) {
    struct TRestore {
        std::optional<int>& State;
        ~TRestore() { State.reset(); }
    } restore{FShownState};
    FShownState = Pressed ? 2 : Hot ? 1 : 0;
    ReDrawButton(Canvas, Rect, Up);
}

void TXPUpDown::ReDrawButton(QPainter& Canvas, const QRect& Rect, bool Up) {
    const int state = ButtonState(Up);
    const bool vertical = FKind == udkVertical;
    const TXPVisualStyle look = GetCurrentVisualStyle();
    if (look == vsXP && !FFlat) {
        // Cells of the button and arrow strips, one per state.
        static const char* const buttons[] = {"XPSPINBTNUP", "XPSPINBTNDOWN", "XPSPINBTNLEFT",
                                              "XPSPINBTNRIGHT"};
        static const char* const glyphs[] = {"XPSPINGLYPHUP", "XPSPINGLYPHDOWN", "XPSPINGLYPHLEFT",
                                             "XPSPINGLYPHRIGHT"};
        // The index takes vertical up and down as 0 and 1, horizontal up and down as 2 and 3, so
        // up means left in the horizontal kind.
        const int which = (vertical ? 0 : 2) + (Up ? 0 : 1);
        // The cells lie below one another, 16 rows each: state 2 starts at row 32.
        StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(4, 4, 11, 12),
                            ::Rect(0, 16 * state, 15, 16 * state + 16),
                            SharedAlphaImage(QString::fromLatin1(buttons[which])).Image(), true);
        const QImage& glyph = SharedAlphaImage(QString::fromLatin1(glyphs[which])).Image();
        const QSize cell = vertical ? QSize(7, 6) : QSize(6, 7);
        Canvas.drawImage(Rect.left() + (Rect.width() - cell.width()) / 2,
                         Rect.top() + (Rect.height() - cell.height()) / 2, glyph, 0, cell.height() * state,
                         cell.width(), cell.height());
        return;
    }
    QColor arrow;
    if (FFlat) {
        // Concerns this half alone, while isEnabled() below asks about the whole control. A half
        // disabled by itself keeps the face colour and shows only its arrow in the disabled
        // colour.
        const bool enabled = state != 3;
        QColor fill = ColorToQColor(ColorToRGB(clBtnFace));
        if (!isEnabled())
            fill = ColorToQColor(ColorToRGB(XPColors.BtnHighlightColor));
        else if (enabled && state == 2)
            fill = ColorToQColor(0xB59285);
        else if (enabled && state == 1)
            fill = ColorToQColor(0xD2BDB6);
        Canvas.fillRect(Rect, fill);
        if (enabled && state != 0) {
            Canvas.setPen(ColorToQColor(0x6A240A));
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
        }
        arrow = ColorToQColor(
            ColorToRGB(!enabled ? XPColors.BtnShadowColor : (state == 2 ? clWindow : clWindowText)));
    } else {
        QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = Rect;
        button.state |= state == 2 ? QStyle::State_Sunken : QStyle::State_Raised;
        // initFrom takes the enabled flag from the whole control, so a half disabled by itself has
        // to clear it here.
        if (state == 3) button.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &Canvas, this);
        arrow = ColorToQColor(ColorToRGB(state == 3 ? clGrayText : clBtnText));
    }
    // A base row of 7 pixels without its middle one, then rows of 5, 3 and 1 towards the
    // tip; turned a quarter for the horizontal kind.
    const int shift = state == 2 && !FFlat ? 1 : 0;
    auto dot = [&](int along, int across) {
        Canvas.fillRect(vertical ? QRect(along, across, 1, 1) : QRect(across, along, 1, 1), arrow);
    };
    // Centres the 7 pixels of the base: in a 19 pixel wide half starting at 0, (0 + 18 + 1 - 7) /
    // 2 = 6, so the row covers 6 to 12.
    const int a0 = vertical ? (Rect.left() + Rect.right() + 1 - 7) / 2 + shift
                            : (Rect.top() + Rect.bottom() + 1 - 7) / 2 + shift;
    // The base row. The arrow is 4 rows deep: in a half 10 high, (0 + 9 + 1 - 4) / 2 = 3. Down
    // starts there and grows to 6; up starts at 6 and grows back to 3.
    const int c0 =
        (vertical ? (Rect.top() + Rect.bottom() + 1 - 4) / 2 : (Rect.left() + Rect.right() + 1 - 4) / 2) +
        (Up ? 3 : 0) + shift;
    for (int k = 0; k <= 3; ++k)
        for (int i = a0 + k; i <= a0 + 6 - k; ++i)
            if (k > 0 || i != a0 + 3) dot(i, Up ? c0 - k : c0 + k);
}

// --- spin edits ----------------------------------------------------------------------------

template <typename TInt>
TXPSpinEditT<TInt>::TXPSpinEditT(QWidget* Parent)
    : TXPEdit(Parent)
    , FButton(new TXPUpDown(this)) {
    FButton->SetKind(udkVertical);
    // Must follow SetKind, which sets the default size again.
    FButton->resize(19, FButton->height());
    FButton->OnClick = [this](bool up) { Step(up); };
    // The buttons' own hover counts as the edit's for their visibility.
    FButton->installEventFilter(this);
    SetButtonRoom(FButton->width());
    setText(QStringLiteral("0"));
}

template <typename TInt> void TXPSpinEditT<TInt>::SetTransparent(bool Value) {
    TXPEdit::SetTransparent(Value);
    UpdateButtonVisibility();
}

template <typename TInt> void TXPSpinEditT<TInt>::UpdateButtonVisibility() {
    const bool show = !Transparent() || hasFocus() || Hot() || FButton->underMouse();
    // Asks isHidden() rather than isVisible(), which is also false for a button whose edit is not
    // on screen yet.
    if (show == !FButton->isHidden()) return;
    FButton->setVisible(show);
    // Hidden buttons give their space back to the text.
    SetButtonRoom(show ? FButton->width() : 0);
    update();
}

template <typename TInt> void TXPSpinEditT<TInt>::focusInEvent(QFocusEvent* Event) {
    TXPEdit::focusInEvent(Event);
    UpdateButtonVisibility();
}

template <typename TInt> void TXPSpinEditT<TInt>::enterEvent(QEnterEvent* Event) {
    TXPEdit::enterEvent(Event);
    UpdateButtonVisibility();
}

template <typename TInt> void TXPSpinEditT<TInt>::leaveEvent(QEvent* Event) {
    TXPEdit::leaveEvent(Event);
    UpdateButtonVisibility();
}

template <typename TInt> bool TXPSpinEditT<TInt>::eventFilter(QObject* Watched, QEvent* Event) {
    // Leaving the buttons for the text area is not leaving the edit; leaving both hides them.
    if (Watched == FButton && Event->type() == QEvent::Leave)
        QMetaObject::invokeMethod(
            this, [this] { UpdateButtonVisibility(); }, Qt::QueuedConnection);
    // The event is only watched, not consumed; the buttons still get it. The check above is queued
    // so that it runs after the pointer's move has been dealt with.
    return TXPEdit::eventFilter(Watched, Event);
}

template <typename TInt> TInt TXPSpinEditT<TInt>::ClampValue(TInt Value) const {
    // Both limits at 0 mean no limits: 500 stays 500. With 0 and 100 it becomes 100.
    if (FMaxValue == FMinValue && FMinValue == 0) return Value;
    if (Value < FMinValue) return FMinValue;
    if (Value > FMaxValue) return FMaxValue;
    return Value;
}

// Empty or unreadable text counts as the minimum. The result is not clamped: "250" typed under a
// maximum of 100 reads as 250.
template <typename TInt> TInt TXPSpinEditT<TInt>::Value() const {
    const QString trimmed = text().trimmed();
    if (trimmed.isEmpty()) return FMinValue;
    return ParseInt<TInt>(trimmed).value_or(FMinValue);
}

template <typename TInt> void TXPSpinEditT<TInt>::SetValue(TInt Value) {
    // Comparing the value alone is not enough: "007" already reads as 7 but still has to be
    // rewritten as "7".
    if (Value == this->Value() && text().trimmed() == QString::number(Value)) return;
    setText(QString::number(ClampValue(Value)));
}

template <typename TInt> void TXPSpinEditT<TInt>::SetText(const QString& Text) {
    setText(Text);
    InternalCheckAndSetValue();
}

template <typename TInt> void TXPSpinEditT<TInt>::InternalIncrementValue() {
    // The sum stops at the end of the type instead of wrapping, and SetValue then applies the
    // limits.
    SetValue(SaturatingAdd<TInt>(Value(), FIncrement));
}

template <typename TInt> void TXPSpinEditT<TInt>::InternalDecrementValue() {
    // The smallest value of a type has no positive counterpart, so negating it would overflow; the
    // largest value stands in for it.
    SetValue(SaturatingAdd<TInt>(Value(), FIncrement == std::numeric_limits<TInt>::min()
                                              ? std::numeric_limits<TInt>::max()
                                              : TInt(-FIncrement)));
}

template <typename TInt> void TXPSpinEditT<TInt>::Step(bool Up) {
    if (isReadOnly()) return;
    if (Up)
        InternalIncrementValue();
    else
        InternalDecrementValue();
}

// Control characters pass, except Enter (13), so that shortcuts reach the base class. With the
// editor disabled, printable characters and Backspace (8) are refused as well, and the value
// changes by steps.
template <typename TInt> bool TXPSpinEditT<TInt>::IsValidChar(QChar Key) const {
    const bool printable = Key.unicode() >= 32;
    const bool valid = (printable && (Key.isDigit() || Key == QLatin1Char('+') || Key == QLatin1Char('-') ||
                                      QLocale().decimalPoint() == QString(Key))) ||
                       (!printable && Key.unicode() != 13);
    if (!FEditorEnabled && valid && (printable || Key.unicode() == 8)) return false;
    return valid;
}

template <typename TInt> void TXPSpinEditT<TInt>::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
        // Going through the buttons makes the keys obey their enabled state and the read-only
        // check.
        FButton->PressHalf(Event->key() == Qt::Key_Up);
        Event->accept();
        return;
    }
    const bool paste = Event->matches(QKeySequence::Paste) ||
                       (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::ShiftModifier);
    const bool cut = Event->matches(QKeySequence::Cut);
    if ((paste || cut) && !FEditorEnabled) {
        Event->accept();
        return;
    }
    // Stays null for keys without text, such as Home; these skip the character test and go to the
    // base class.
    QChar key;
    if (Event->key() == Qt::Key_Backspace)
        key = QChar(8);
    else if (!Event->text().isEmpty())
        key = Event->text().at(0);
    if (!paste && !cut && !key.isNull() && !IsValidChar(key)) {
        Event->accept();
        return;
    }
    TXPEdit::keyPressEvent(Event);
}

template <typename TInt> void TXPSpinEditT<TInt>::wheelEvent(QWheelEvent* Event) {
    const int delta = Event->angleDelta().y();
    // One step for each wheel event, however large the turn; a purely sideways turn has a delta of
    // 0 and steps nothing.
    if (delta != 0) FButton->PressHalf(delta > 0);
    // Accepted even without a step, so the wheel does not go on to scroll the parent.
    Event->accept();
}

template <typename TInt> void TXPSpinEditT<TInt>::focusOutEvent(QFocusEvent* Event) {
    TXPEdit::focusOutEvent(Event);
    InternalCheckAndSetValue();
    UpdateButtonVisibility();
}

template <typename TInt> void TXPSpinEditT<TInt>::resizeEvent(QResizeEvent* Event) {
    TXPEdit::resizeEvent(Event);
    // Keeps the buttons one pixel inside the edit: at 121 by 21 a 19 pixel wide pair starts at x =
    // 101, ends at 119 and is 19 high.
    FButton->setGeometry(width() - FButton->width() - 1, 1, FButton->width(), height() - 2);
}

// The member templates are defined in this source file, so only the types instantiated here can be
// linked from elsewhere.
template class TXPSpinEditT<int32_t>;
template class TXPSpinEditT<int64_t>;
