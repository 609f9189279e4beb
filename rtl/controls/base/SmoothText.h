// Caption text shared by the themed controls: hot-key ampersands, path tails, the
// alpha-numeric sort order, and drawing and measuring captions with the library's options.
#pragma once

#include <cstdint>

#include <QFont>
#include <QSize>
#include <QString>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/util/RT_Colors.h"

class QPainter;

// Text option bits of DrawSmoothText and MeasureSmoothText.
enum : int {
    stFocusRect = 1,
    stSunken = 2,
    stWordWrap = 4,
    stNoPrefix = 8,
    stSmooth = 16,
    stVertical = 32,
    stTopToBottom = 64,
};

enum TTextLayout : int { tlTop, tlCenter, tlBottom };
enum TEllipsisPosition : int { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };

// Removes the hot-key ampersands in place ("&&" keeps one "&" and marks nothing) and
// returns the 1-based position of the character to underline, or 0; the last single
// ampersand wins, and one at the very end gives the position one past the end.
int RemoveHotkeyAmpersands(QString& S);
QString StripHotkeyAmpersands(const QString& S);
// Without its last character when that is one backslash.
QString RemoveTrailingBackslash(const QString& S);

// -1, 0 or 1: numbers compare by value, also when embedded in text ("item2" < "item10").
int CompareTextAlphaNumeric(const QString& S1, const QString& S2);
int CompareFloats(double A, double B);
void RemoveSpaces(QString& S);
// Cuts the next run of number characters (".", digits) or of other characters off S; with
// First, a leading sign goes with the token.
void NextSortToken(QString& S, QString& Token, bool First);
bool HasNumberChar(const QString& S);
// An empty text is 0; text must start with a number or sign character and be a number
// as a whole. Value is not written on failure.
bool TryTextToFloat(const QString& S, double& Value);

// Shortens Text with "..." until Fits says it fits: EndEllipsis cuts its end; PathEllipsis
// keeps the part from the last backslash on. Text that fits is returned as it stands.
template <typename FitsFn>
QString ElideSmoothText(const QString& Text, TEllipsisPosition Ellipsis, FitsFn Fits);

// Draws Text in Rect in Color (clDefault: the font's colour) with the option bits above.
void DrawSmoothText(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font, TColor Color,
                    TAlignment Alignment, TTextLayout Layout, int Flags, TEllipsisPosition Ellipsis);
// The size Text takes when drawn with these options (vertical text: width and height
// exchanged). An empty text measures as one line of "X".
QSize MeasureSmoothText(const TRect& Rect, const QString& Text, const QFont& Font, int Flags,
                        TEllipsisPosition Ellipsis);

// The anti-aliased renderer (option stSmooth) composes text from the glyph cache's masks.
// Lines end at a line break (CR LF or LF); with stWordWrap also where the next token no
// longer fits Rect's width (its height with stVertical).

// Letters and digits make words.
bool IsWordChar(QChar C);
// The token at the 1-based Position, which moves past it: a line break, a run of word
// characters and "_", or one other character; empty at the end.
QString NextWrapToken(const QString& Text, int& Position);
// Cuts the next line off Text; a Rect of no width splits only at line breaks.
void WrapSmoothLine(const QFont& Font, const TRect& Rect, QString& Text, QString& Line,
                    bool& EndedByLineBreak);
// The widest line: the glyphs' advances, the last character counting its width.
int MeasureSmoothTextWidth(const QFont& Font, const QString& Text, const TRect& Rect, int Flags);
// The glyphs' mean height times the lines; an empty text measures as "X".
int MeasureSmoothTextHeight(const QFont& Font, const QString& Text, const TRect& Rect, int Flags);
// Both measures with lines split only at line breaks.
int SmoothTextWidth(const QFont& Font, const QString& Text);
int SmoothTextHeight(const QFont& Font, const QString& Text);
// The anti-aliased path of DrawSmoothText.
void DrawSmoothSymbols(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font,
                       TColor Color, TAlignment Alignment, TTextLayout Layout, int Flags,
                       TEllipsisPosition Ellipsis);

template <typename FitsFn>
QString ElideSmoothText(const QString& Text, TEllipsisPosition Ellipsis, FitsFn Fits) {
    if (Ellipsis == epNone || Fits(Text)) return Text;
    const QString dots = QStringLiteral("...");
    QString candidate = Text;
    const int slash = Text.lastIndexOf(QLatin1Char('\\'));
    if (Ellipsis == epPathEllipsis && slash >= 0) {
        for (int c = slash - 1; c >= 0; --c) {
            candidate = Text.left(c) + dots + Text.mid(slash);
            if (Fits(candidate)) break;
        }
        return candidate;
    }
    for (int c = static_cast<int>(Text.size()); c >= 1; --c) {
        candidate = Text.left(c) + dots;
        if (Fits(candidate)) break;
    }
    return candidate;
}
