/*
 * Holds the look shared by the controls: the current style, the XP-look switch, the palette, the
 * resource folders and the recoloured images. Setting the switch picks the style and then refills
 * the palette from it. Once installed, the watcher answers a palette change of the application by
 * refilling the palette, reloading the images and asking the widgets to repaint. The remaining
 * functions work out glyph and caption positions and find images by name.
 */
#include "rtl/controls/base/XPControlUtils.h"

#include <deque>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/SmoothText.h"

// The default values are those of the own XP look and match the initial gVisualStyle, so the two
// agree before any set-up call.
TXPPalette XPColors;

namespace {
TXPVisualStyle gVisualStyle = vsXP;
}

TXPVisualStyle GetCurrentVisualStyle() {
    return gVisualStyle;
}

// Changes the style alone; XPColors keeps its old values until UpdateXPColors runs.
void SetCurrentVisualStyle(TXPVisualStyle Style) {
    gVisualStyle = Style;
}

TXPVisualStyle VisualStyleFor(bool ThemesEnabled, bool XPLookSwitch, bool XPOrLater) {
    if (ThemesEnabled) return vsThemed;
    return !XPLookSwitch || XPOrLater ? vsClassic : vsXP;
}

bool IsWindowsXPOrLater() {
    return false;
}

bool ThemeServicesEnabled() {
    return false;
}

namespace {
bool gXPLookSwitch = true;
}

bool XPLookSwitch() {
    return gXPLookSwitch;
}

void SetXPLookSwitch(bool On) {
    gXPLookSwitch = On;
    // The style must be set first, because UpdateXPColors chooses the palette by it.
    SetCurrentVisualStyle(VisualStyleFor(ThemeServicesEnabled(), On, IsWindowsXPOrLater()));
    UpdateXPColors();
}

void UpdateXPColors() {
    if (GetCurrentVisualStyle() == vsXP) {
        XPColors = TXPPalette{};
        return;
    }
    TXPPalette p;
    // Asking for a style needs a QApplication; without one, or with a plain QCoreApplication, the
    // size is 17. The colours below are constants, so this size is the one value that can differ
    // between two calls outside the XP look.
    p.ScrollBarSize = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                          ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                          : 17;
    p.WindowColor = clWindow;
    p.BtnFaceColor = clBtnFace;
    p.HighlightColor = clHighlight;
    p.HighlightTextColor = clHighlightText;
    p.BtnShadowColor = clBtnShadow;
    p.BtnHighlightColor = clBtnHighlight;
    p.GrayTextColor = clGrayText;
    XPColors = p;
}

namespace {

int32_t gSystemColorChanges = 0;

const QString cControlResources = QStringLiteral(":/controls/");

QStringList& RegisteredResourceModules() {
    static QStringList folders;
    return folders;
}

// The system-coloured images by name; a deque, so references to its images stay valid.
std::deque<std::pair<QString, QImage>>& SystemColoredImages() {
    static std::deque<std::pair<QString, QImage>> images;
    return images;
}

void ReloadSystemColoredImages() {
    for (auto& [name, image] : SystemColoredImages()) {
        try {
            // The image is replaced inside its entry, so references handed out by
            // CreateSystemColoredImage show the new colours. A load that throws does so before the
            // assignment.
            image = LoadSystemColoredImage(name);
        } catch (const std::exception&) {
            // A module's folder that went away keeps the image as it was.
        }
    }
}

// The colour watcher: the desktop's colour change reaches the application as a change of its
// palette.
class TSysColorWatcher : public QObject {
public:
    using QObject::QObject;
    // A filter on the application object sees the events of other objects too, so the test on
    // Watched keeps one desktop change from being counted again for them. Returning false lets the
    // event travel on.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == QCoreApplication::instance() && Event->type() == QEvent::ApplicationPaletteChange) {
            ++gSystemColorChanges;
            UpdateXPColors();
            ReloadSystemColoredImages();
            for (QWidget* widget : QApplication::allWidgets())
                widget->update();
        }
        return false;
    }
};

} // namespace

void WatchSystemColors() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The watcher is a child of the application and is deleted with it; the QPointer then becomes
    // null, so a call under a new application installs another. A call before there is an
    // application does nothing and can be repeated later.
    static QPointer<TSysColorWatcher> watcher;
    if (!app || watcher) return;
    watcher = new TSysColorWatcher(app);
    app->installEventFilter(watcher);
    UpdateXPColors();
}

int32_t SystemColorChanges() {
    return gSystemColorChanges;
}

TColor WidgetColor(const QWidget* Control) {
    return QColorToColor(Control->palette().color(Control->backgroundRole()));
}

TColor GetParentBackgroundColor(const QWidget* Control) {
    return WidgetColor(Control->parentWidget() != nullptr ? Control->parentWidget() : Control);
}

QStyle* ClassicLookStyle() {
    static QStyle* style = [] {
        QStyle* s = QStyleFactory::create(QStringLiteral("Windows"));
        if (s != nullptr) s->setParent(qApp);
        return s;
    }();
    // Without a Windows style, the application's style is asked for at each call, so a later
    // change of it is followed.
    return style != nullptr ? style : QApplication::style();
}

TGlyphCaptionLayout CalcGlyphAndCaptionLayout(const QRect& Client, QSize GlyphSize, QSize TextSize,
                                              TButtonLayout Layout, int Margin, int Spacing) {
    // No glyph or no caption: a size of nothing.
    GlyphSize = GlyphSize.expandedTo(QSize(0, 0));
    TextSize = TextSize.expandedTo(QSize(0, 0));
    const bool alongX = Layout == blGlyphLeft || Layout == blGlyphRight;
    auto along = [&](const QSize& s) { return alongX ? s.width() : s.height(); };
    auto across = [&](const QSize& s) { return alongX ? s.height() : s.width(); };
    const QSize client = Client.size();
    // An odd spare pixel goes before the glyph but after the caption: with 15 to spare, the glyph
    // starts at 8 and the caption at 7.
    const int glyphAcross = (across(client) - across(GlyphSize) + 1) / 2;
    const int textAcross = (across(client) - across(TextSize)) / 2;
    // This must come before the tests for -1: a lone caption 40 wide in a client of 100, with both
    // values -1, is then centred at 30 instead of being placed by thirds at 20.
    if (TextSize.width() == 0 || GlyphSize.width() == 0) Spacing = 0;
    int totalAlong = along(GlyphSize) + Spacing + along(TextSize);
    int totalAcross = std::max(across(GlyphSize), across(TextSize));
    // Take a client 100 wide, a glyph of 16 on the left and a caption of 40. Both values -1 give
    // 44 / 3 = 14 for each, so the caption starts at 44. Margin -1 with Spacing 4 gives Margin 20
    // and the caption at 40. Margin 4 with Spacing -1 gives Spacing 20, as much as is left after
    // the caption.
    if (Margin == -1 && Spacing == -1) {
        totalAlong = along(GlyphSize) + along(TextSize);
        Margin = (along(client) - totalAlong) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        Margin = (along(client) - totalAlong) / 2;
    } else if (Spacing == -1) {
        totalAlong = along(client) - (Margin + along(GlyphSize));
        Spacing = (totalAlong - along(TextSize)) / 2;
    }
    int glyphAlong = 0, textAlong = 0;
    if (Layout == blGlyphLeft || Layout == blGlyphTop) {
        glyphAlong = Margin;
        textAlong = glyphAlong + Spacing + along(GlyphSize);
    } else {
        // The glyph is placed from the far edge and the caption before it, so Margin counts from
        // the right or bottom here.
        glyphAlong = along(client) - Margin - along(GlyphSize);
        textAlong = glyphAlong - Spacing - along(TextSize);
    }
    TGlyphCaptionLayout result;
    result.TotalSize = alongX ? QSize(totalAlong, totalAcross) : QSize(totalAcross, totalAlong);
    result.GlyphPos =
        Client.topLeft() + (alongX ? QPoint(glyphAlong, glyphAcross) : QPoint(glyphAcross, glyphAlong));
    result.TextBounds =
        QRect(Client.topLeft() + (alongX ? QPoint(textAlong, textAcross) : QPoint(textAcross, textAlong)),
              TextSize);
    return result;
}

TGlyphCaptionLayout LayoutGlyphAndCaption(const QRect& Client, const QFont& Font, const QString& Caption,
                                          QSize GlyphSize, TButtonLayout Layout, int Margin, int Spacing,
                                          int TextFlags) {
    QSize textSize(0, 0);
    if (!Caption.isEmpty()) {
        // The caption's room: the client less the glyph and the spacing, at the far edge.
        QRect room = Client;
        const int spacing = Spacing > 0 ? Spacing : 0;
        if (!GlyphSize.isEmpty()) {
            if (Layout == blGlyphLeft || Layout == blGlyphRight)
                room.setWidth(room.width() - GlyphSize.width() - spacing);
            else
                room.setHeight(room.height() - GlyphSize.height() - spacing);
        }
        // QRect's right() and bottom() are the last pixels inside, while this rectangle ends one
        // past them: a room 84 wide from 0 has right() 83 and is passed as 84.
        textSize = MeasureSmoothText(Rect(room.left(), room.top(), room.right() + 1, room.bottom() + 1),
                                     Caption, Font, TextFlags, epNone);
    }
    return CalcGlyphAndCaptionLayout(Client, GlyphSize, textSize, Layout, Margin, Spacing);
}

// The result keeps the system colours of the moment it was loaded, which is why the watcher loads
// such images again.
QImage LoadSystemColoredImage(const QString& Name) {
    TAlphaImage image(Name);
    QImage colored = image.Image();
    ReplaceAlphaImageColor(colored, clWhite, clBtnHighlight);
    ReplaceAlphaImageColor(colored, 0xC0C0C0, clBtnFace);
    ReplaceAlphaImageColor(colored, 0x808080, clBtnShadow);
    ReplaceAlphaImageColor(colored, clBlack, clBtnText);
    return colored;
}

QStringList GetResourceModules() {
    return QStringList{cControlResources} + RegisteredResourceModules();
}

void RegisterResourceModule(const QString& Folder) {
    if (Folder.isEmpty() || Folder == cControlResources) return;
    // The slash is added so that both spellings of a folder make one entry, and so that
    // FindResourceModule can append a name directly.
    const QString folder = Folder.endsWith(u'/') ? Folder : Folder + u'/';
    if (!RegisteredResourceModules().contains(folder)) RegisteredResourceModules() << folder;
}

void UnregisterResourceModule(const QString& Folder) {
    RegisteredResourceModules().removeAll(Folder.endsWith(u'/') ? Folder : Folder + u'/');
}

QString FindResourceModule(const QString& Name) {
    // A name is an image's name, never a path into another folder.
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.startsWith(u'.'))
        return QString();
    EnsureControlResources();
    // The first folder with the file wins, so an image of the library's own hides one of the same
    // name in a registered folder.
    for (const QString& folder : GetResourceModules())
        if (QFileInfo(folder + Name).isFile()) return folder;
    return QString();
}

const QImage& CreateSystemColoredImage(const QString& Name) {
    auto& images = SystemColoredImages();
    for (const auto& [name, image] : images)
        if (name == Name) return image;
    // The image is loaded before the entry is made, so a load that throws leaves no entry and the
    // next call tries again.
    images.emplace_back(Name, LoadSystemColoredImage(Name));
    return images.back().second;
}

// The search starts at the control itself and climbs to the top widget; a null Control gives
// false.
bool IsDesigning(const QWidget* Control) {
    for (const QWidget* w = Control; w; w = w->parentWidget())
        if (w->property(cDesigningProperty).toBool()) return true;
    return false;
}
