// Colour arithmetic and small cell decorations for forms, grids and instrument panels.
//
// Colours are $00BBGGRR values. Where a routine "converts", a system colour (high bit set,
// the index in the low byte) is first turned into its RGB value from the application's
// palette; the other routines use the bytes as they are. Every rounding goes to the nearest
// integer with ties to even.
//
// Bitmaps are QImages. The "32-bit" routines work on QImage::Format_RGB32 and the ARGB32
// formats (bytes blue, green, red and a fourth byte that is neither read nor written) and
// raise EConvertError for any other format instead of guessing. The "24-bit" routines turn
// their bitmaps into QImage::Format_BGR888 first, as they always did.
//
// Canvas routines draw with a QPainter; a TRect's Right and Bottom are exclusive, so the
// rectangle covers Right - Left by Bottom - Top pixels.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Color.h"
#include "platform/WinTypes.h"

class QImage;
class QPainter;
class TImageList;

enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };

// A system colour ($FF0000xx) becomes the RGB value of its palette role; others pass as they are.
TColor ColorToRGB(TColor Color);

// Per channel: min(c1, c2) + round(|c1 - c2| x Fraction), low 8 bits kept (so a Fraction
// above 1 wraps); converted.
TColor ColorSplit(TColor Color1, TColor Color2, double Fraction);
// Per channel: round(c x Factor) limited to 0..255; converted.
TColor ScaleColor(TColor Color, double Factor);
// One channel: round((Base x 76 + (Value and 255) x 179) / 255).
uint8_t GetLightValue(int32_t Value, uint8_t Base);
// 76/255 of Color1 and 179/255 of Color2, per channel; converted.
TColor MixColors(TColor Color1, TColor Color2);
// Per channel: c + Amount, or 255 when that would reach 255; converted.
TColor ApplyLight(TColor Color, uint8_t Amount);
// Per channel: c - Amount, or 0 when that would reach 0; converted.
TColor ApplyDark(TColor Color, uint8_t Amount);
// Per channel: from + Percent x (to - from) div 100 (truncating), low 8 bits; not converted.
TColor ModifyColor(int32_t Percent, TColor FromColor, TColor ToColor);
// round(r x 0.3) + round(g x 0.59) + round(b x 0.11), low 8 bits, in all three channels.
TColor GetState_GrayLevel(TColor Color);
TColor GetWarningRed();
TColor GetGolden();
// A dark grey, whatever the name says.
TColor GetDarkGold();
// Bits per pixel of the primary screen; 0 when there is none.
int32_t ColorResolution();

// Box blur over a (2 x Radius + 1) square window clipped to Source; with Colorize the
// average is greyed, lightened and tinted. 32-bit. A negative Radius leaves Target alone.
// Target must be at least as large as Source (EConvertError otherwise).
void BlurBitmap(const QImage& Source, QImage& Target, int32_t Radius, bool Colorize, uint8_t TintRed,
                uint8_t TintGreen, uint8_t TintBlue);
// Every channel b becomes round((1 - Amount) x b + Amount x w), w the matching byte of
// Color (not converted), stored as a byte. 32-bit.
void ApplyColorWash(QImage& Bitmap, int32_t Color, double Amount);
// Copies Source's pixel (col, row) to Target's (X + col, Y + row); pixels that fall outside
// Target are skipped. With SkipCorners Source's four corner pixels are not copied. 24-bit
// (both bitmaps); nothing happens when either is empty.
void CopyImageIntoImage(QImage& Source, QImage& Target, int32_t X, int32_t Y, bool SkipCorners);
void CopyImageIntoImage_Centred(QImage& Source, QImage& Target, bool SkipCorners);
// Recolours a watermark drawn in one colour: each channel is scaled by Color's channel over
// the first pixel's channel (factor 1 where that is 0), limited to 0..255. 24-bit.
void UpdateWatermark(TColor Color, QImage& Bitmap);

// 256 bands from Color1 to Color2 (channel bytes as they are), top to bottom or left to
// right. The painter's brush is not touched.
void DrawVerticalGradient(QPainter& DC, const TRect& Rect, TColor Color1, TColor Color2);
void DrawHorizontalGradient(QPainter& DC, const TRect& Rect, TColor Color1, TColor Color2);
// Sets the brush colour and fills the rectangle.
void DrawClearCell(QPainter& Canvas, const TRect& Rect, TColor Color);
// Hatches the rectangle with 45-degree lines in the pen colour Color; the brush is restored
// afterwards, the pen colour stays changed.
void DrawDisableCell(QPainter& Canvas, const TRect& Rect, TColor Color);
// Draws image Index of the list, enabled, right-aligned at the rectangle's top; an index
// outside the list draws nothing.
void DrawUpdatedImage(const TImageList& ImageList, QPainter& Canvas, const TRect& Rect, int32_t Index);
// Text on one line, vertically centred within the rectangle narrowed by 2 pixels on the
// left and right; the text colour (the painter's pen colour) stays Color.
void DrawString(QPainter& Canvas, const TRect& Rect, TColor Color, const QString& Text, TAlignment Alignment);
// Fills a square swatch of side Bottom - Top centred horizontally on the rectangle, with the
// brush colour Color.
void DrawColor(QPainter& Canvas, const TRect& Rect, TColor Color);
