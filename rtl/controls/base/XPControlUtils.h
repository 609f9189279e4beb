// The look the themed controls paint in, and the palette of the library's own XP look.
#pragma once

#include <cstdint>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "platform/Color.h"

class QFont;
class QString;
class QStyle;
class QWidget;

enum TButtonLayout : int { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Where a glyph and a caption go in a button.
struct TGlyphCaptionLayout {
    QSize TotalSize;
    QPoint GlyphPos;
    QRect TextBounds;
};
// Places a glyph and a caption of known sizes in Client: across the layout's axis both are
// centred; along it Margin -1 centres the pair, and Margin and Spacing both -1 share the
// room in three. Spacing is 0 when either has no width.
TGlyphCaptionLayout CalcGlyphAndCaptionLayout(const QRect& Client, QSize GlyphSize, QSize TextSize,
                                              TButtonLayout Layout, int Margin, int Spacing);
// The same with the caption measured in Font with the text option bits TextFlags, in the
// room the glyph leaves.
TGlyphCaptionLayout LayoutGlyphAndCaption(const QRect& Client, const QFont& Font, const QString& Caption,
                                          QSize GlyphSize, TButtonLayout Layout, int Margin, int Spacing,
                                          int TextFlags);

// 0 classic system drawing, 1 the library's own XP look, 2 the system's visual theme.
enum TXPVisualStyle : int { vsClassic = 0, vsXP = 1, vsThemed = 2 };

// Asked at every paint; nothing caches it.
TXPVisualStyle GetCurrentVisualStyle();
void SetCurrentVisualStyle(TXPVisualStyle Style);

// The look for a system: its visual theme when it has one in force; else the classic look
// when the XP-look switch is off or the system draws an XP look of its own; else the
// library's own XP look.
TXPVisualStyle VisualStyleFor(bool ThemesEnabled, bool XPLookSwitch, bool XPOrLater);
// The desktops here offer no theme service the controls could draw with, and none draws an
// XP look of its own: the switch alone decides between the own XP look and the classic one.
bool IsWindowsXPOrLater();
bool ThemeServicesEnabled();
// The XP-look switch (initially on): whether the library may use its own XP look. Setting
// it sets the look and the palette for it. The plug-in framework's start-up sets it from the
// host's preference.
bool XPLookSwitch();
void SetXPLookSwitch(bool On);

// System colours ($FF0000xx) of the class library's colour indexes.
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor cl3DDkShadow = 0xFF000015;
constexpr TColor clWindowFrame = 0xFF000006;

// The palette: module variables read at every paint, filled by UpdateXPColors.
struct TXPPalette {
    int32_t ScrollBarSize = 17;
    TColor WindowColor = clWhite;
    TColor BtnFaceColor = 0xDEEBEF;
    TColor HighlightColor = 0xC56A31;
    TColor HighlightTextColor = clWhite;
    TColor BtnShadowColor = 0xBFC3C4;
    TColor BtnHighlightColor = 0xEDF1F1;
    TColor GrayTextColor = 0x92A1A1;
};
extern TXPPalette XPColors;

// Fixed colours for the own XP look, the system colour constants otherwise (which follow
// the system's colours at each use without a refresh).
void UpdateXPColors();

// Follows the desktop's colours: when the application's palette changes, the palette above
// is set again for the current look and every widget repainted. Installed once per module
// (each has its own palette) by the plug-in framework's start-up; later calls do nothing.
void WatchSystemColors();
// How many desktop colour changes the watcher has followed.
int32_t SystemColorChanges();

// The style that draws the classic look (Qt's Windows style, else the application's).
QStyle* ClassicLookStyle();

// The program's resource modules: the folders of images by name, the library's own
// (":/controls/") first, then those registered, in their order. A module adds its own
// folder (a resource prefix or a folder on disk, ending in "/") once.
QStringList GetResourceModules();
void RegisterResourceModule(const QString& Folder);
void UnregisterResourceModule(const QString& Folder);
// The first resource module, in that order, that holds an image of Name; empty when none.
QString FindResourceModule(const QString& Name);

// The library's image Name in the system's colours: white, $C0C0C0, $808080 and black
// become the button highlight, face, shadow and text colours, in that order.
class QImage;
QImage LoadSystemColoredImage(const QString& Name);
// The same image, kept for the program's life in the list of system-coloured images, which
// the colour watcher loads again by name when the desktop's colours change; one entry per
// name, and the reference stays valid.
const QImage& CreateSystemColoredImage(const QString& Name);

// The colour of the widget's parent, or the widget's own when it has none.
TColor GetParentBackgroundColor(const QWidget* Control);

// A form shown in a form designer carries this property (true) on its top widget; its
// controls draw as they are designed, not as the running program shows them.
inline constexpr char cDesigningProperty[] = "designing";
bool IsDesigning(const QWidget* Control);
TColor WidgetColor(const QWidget* Control);
