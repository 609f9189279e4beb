#include "rtl/controls/SmoothText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include "rtl/workspace/Rt_StrUtils.h"

namespace {

bool IsNumberChar(QChar c) {
    return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool IsSignChar(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareText(const QString& a, const QString& b) {
    return Sign(QString::compare(a, b, Qt::CaseInsensitive));
}

int QtAlignment(TAlignment a) {
    return a == taRightJustify ? Qt::AlignRight : (a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

int QtLayout(TTextLayout l) {
    return l == tlBottom ? Qt::AlignBottom : (l == tlCenter ? Qt::AlignVCenter : Qt::AlignTop);
}

struct TLaidText {
    QString Text; // as drawn, ampersands removed unless stNoPrefix
    QRect Layout; // in the text's own orientation
    int TextFlags = 0;
};

// Lines of the text and the font metrics decide the size; both paths use Qt's text
// layout, which already anti-aliases.
QSize TextSize(const QFontMetrics& fm, const QString& text, int width, int flags) {
    const int qtFlags = (flags & stWordWrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QString measured = text.isEmpty() ? QStringLiteral("X") : text;
    const QRect r = fm.boundingRect(QRect(0, 0, (flags & stWordWrap) && width > 0 ? width : 100000, 100000),
                                    qtFlags, measured);
    return QSize(text.isEmpty() ? 0 : r.width(), r.height());
}

TLaidText Prepare(const TRect& rect, const QString& text, const QFont& font, int flags,
                  TEllipsisPosition ellipsis, int& hotkey) {
    TLaidText laid;
    laid.Text = text;
    hotkey = (flags & stNoPrefix) ? 0 : RemoveHotkeyAmpersands(laid.Text);
    laid.Layout = (flags & stVertical) ? QRect(0, 0, rect.Height(), rect.Width())
                                       : QRect(0, 0, rect.Width(), rect.Height());
    const QFontMetrics fm(font);
    if (!(flags & stWordWrap)) {
        const QString before = laid.Text;
        laid.Text = ElideSmoothText(laid.Text, ellipsis, [&](const QString& s) {
            return fm.horizontalAdvance(s) <= laid.Layout.width();
        });
        if (laid.Text != before) hotkey = 0;
    }
    laid.TextFlags = (flags & stWordWrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    return laid;
}

} // namespace

int RemoveHotkeyAmpersands(QString& S) {
    int result = 0;
    qsizetype i = 0;
    while (i < S.size()) {
        if (S[i] == QLatin1Char('&')) {
            S.remove(i, 1);
            if (i < S.size() && S[i] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            result = static_cast<int>(i) + 1;
            continue;
        }
        ++i;
    }
    return result;
}

QString StripHotkeyAmpersands(const QString& S) {
    QString copy = S;
    RemoveHotkeyAmpersands(copy);
    return copy;
}

QString RemoveTrailingBackslash(const QString& S) {
    return ExcludeTrailingBackslash(S);
}

int CompareFloats(double A, double B) {
    return A > B ? 1 : (A < B ? -1 : 0);
}

void RemoveSpaces(QString& S) {
    S.remove(QLatin1Char(' '));
}

bool HasNumberChar(const QString& S) {
    return std::any_of(S.begin(), S.end(), IsNumberChar);
}

bool TryTextToFloat(const QString& S, double& Value) {
    if (S.isEmpty()) {
        Value = 0;
        return true;
    }
    if (!IsNumberChar(S[0]) && !IsSignChar(S[0])) return false;
    // Only the characters of a plain decimal number: no blanks, exponents or names.
    for (QChar c : S)
        if (!IsNumberChar(c) && !IsSignChar(c) && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
    bool ok = false;
    const double v = S.toDouble(&ok);
    if (!ok) return false;
    Value = v;
    return true;
}

void NextSortToken(QString& S, QString& Token, bool First) {
    Token.clear();
    if (S.isEmpty()) return;
    if (First && IsSignChar(S[0])) {
        Token = S.left(1);
        S.remove(0, 1);
        if (S.isEmpty()) return;
    }
    const bool number = IsNumberChar(S[0]);
    qsizetype n = 0;
    while (n < S.size() && IsNumberChar(S[n]) == number)
        ++n;
    Token += S.left(n);
    S.remove(0, n);
}

int CompareTextAlphaNumeric(const QString& S1, const QString& S2) {
    if (S1 == S2) return 0;
    double a = 0, b = 0;
    if (TryTextToFloat(S1, a) && TryTextToFloat(S2, b)) return CompareFloats(a, b);
    if (HasNumberChar(S1) && HasNumberChar(S2)) {
        QString r1 = S1, r2 = S2, t1, t2;
        RemoveSpaces(r1);
        RemoveSpaces(r2);
        bool first = true;
        do {
            NextSortToken(r1, t1, first);
            NextSortToken(r2, t2, first);
            first = false;
        } while (t1 == t2 && !(t1.isEmpty() && t2.isEmpty()));
        if (TryTextToFloat(t1, a) && TryTextToFloat(t2, b)) return CompareFloats(a, b);
        return CompareText(t1, t2);
    }
    return CompareText(S1, S2);
}

QSize MeasureSmoothText(const TRect& Rect, const QString& Text, const QFont& Font, int Flags,
                        TEllipsisPosition Ellipsis) {
    int hotkey = 0;
    const TLaidText laid = Prepare(Rect, Text, Font, Flags, Ellipsis, hotkey);
    const QSize s = TextSize(QFontMetrics(Font), laid.Text, laid.Layout.width(), Flags);
    return (Flags & stVertical) ? s.transposed() : s;
}

void DrawSmoothText(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font, TColor Color,
                    TAlignment Alignment, TTextLayout Layout, int Flags, TEllipsisPosition Ellipsis) {
    const TColor color = Color == Colors::clDefault ? QColorToColor(Canvas.pen().color()) : Color;
    int hotkey = 0;
    const TLaidText laid = Prepare(Rect, Text, Font, Flags, Ellipsis, hotkey);
    const QFontMetrics fm(Font);
    const QSize size = TextSize(fm, laid.Text, laid.Layout.width(), Flags);
    // The text block placed in the layout rectangle by alignment and layout.
    int x = 0, y = 0;
    if (Alignment == taRightJustify) x = laid.Layout.width() - size.width();
    if (Alignment == taCenter) x = (laid.Layout.width() - size.width()) / 2;
    if (Layout == tlCenter) y = (laid.Layout.height() - size.height()) / 2;
    if (Layout == tlBottom) y = laid.Layout.height() - size.height();
    const QRect block(x, y, size.width(), size.height());

    Canvas.save();
    Canvas.setClipRect(QRect(Rect.Left - 1, Rect.Top - 1, Rect.Width() + 2, Rect.Height() + 2),
                       Qt::IntersectClip);
    Canvas.setRenderHint(QPainter::TextAntialiasing, (Flags & stSmooth) != 0);
    Canvas.translate(Rect.Left, Rect.Top);
    if (Flags & stVertical) {
        // Reads bottom to top, or top to bottom with stTopToBottom.
        if (Flags & stTopToBottom) {
            Canvas.translate(Rect.Width(), 0);
            Canvas.rotate(90);
        } else {
            Canvas.translate(0, Rect.Height());
            Canvas.rotate(-90);
        }
    }
    Canvas.setFont(Font);
    auto paint = [&](TColor c, int dx, int dy) {
        Canvas.setPen(ColorToQColor(ColorToRGB(c)));
        const QRect r = laid.Layout.translated(dx, dy);
        Canvas.drawText(r, laid.TextFlags | QtAlignment(Alignment) | QtLayout(Layout), laid.Text);
        if (hotkey > 0 && hotkey <= laid.Text.size() && !(Flags & stWordWrap)) {
            // Underline of the hot-key character, under its advance.
            const int left = r.left() + x + fm.horizontalAdvance(laid.Text.left(hotkey - 1));
            const int width = fm.horizontalAdvance(laid.Text.at(hotkey - 1));
            const int base = r.top() + y + fm.ascent() + std::max(2, fm.underlinePos());
            Canvas.fillRect(QRect(left, base, width, std::max(1, fm.lineWidth())), Canvas.pen().color());
        }
    };
    if (Flags & stSunken) {
        paint(0xFF000014u /* button highlight */, 1, 1);
        paint(0xFF000010u /* button shadow */, 0, 0);
    } else {
        paint(color, 0, 0);
    }
    if ((Flags & stFocusRect) && !laid.Text.isEmpty()) {
        const QRect focus = block.intersected(laid.Layout).adjusted(-1, -1, 1, 1);
        QPen pen(Qt::black, 1, Qt::DotLine);
        Canvas.setPen(pen);
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(focus.adjusted(0, 0, -1, -1));
    }
    Canvas.restore();
}
