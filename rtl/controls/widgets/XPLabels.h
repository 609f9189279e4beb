// The themed label: smooth text, an optional glyph beside it, vertical text, hot tracking
// of font colour, style and cursor, and links that go to the program's navigation hooks.
#pragma once

#include <functional>

#include <QImage>
#include <QPointer>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControls.h"

enum TXPGlyphLayout : int { xglLeft, xglRight };
enum TXPLinkStyle : int { xlsCustom, xlsNavigate, xlsNavigateInNewWindow, xlsOpenExternally };
enum TXPTextOrientation : int { xtoDefault, xtoVertical, xtoVerticalClockwise };

// Set by the program at start-up; a label only passes its address.
extern std::function<void(const QString& Address)> LinkNavigateHook;
extern std::function<void(const QString& Address)> LinkNavigateNewWindowHook;

struct TXPHotTrack {
    bool TrackFontColor = false;
    TColor HotFontColor = 0x00CC6600; // the system's hot-light blue
    bool TrackFontStyle = false;
    // The font styles while hot, as bits: 1 bold, 2 italic, 4 underline, 8 strike out.
    uint8_t HotFontStyle = 4;
    bool TrackCursor = false;
    Qt::CursorShape HotCursor = Qt::PointingHandCursor;
};

// The disabled look of a glyph: grey, or faded to a light grey.
QImage DisabledGlyph(const QImage& Glyph, bool Sunken);

class TXPLabel : public TXPCustomControl {
public:
    explicit TXPLabel(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    TXPGlyphLayout GlyphLayout() const { return FGlyphLayout; }
    void SetGlyphLayout(TXPGlyphLayout Value);
    TXPTextOrientation Orientation() const { return FOrientation; }
    // Between horizontal and vertical the width and height swap.
    void SetOrientation(TXPTextOrientation Value);
    bool SunkenDisabled() const { return FSunkenDisabled; }
    void SetSunkenDisabled(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap = false;
    // The caption's "&" marks its accelerator (shown underlined); off, "&" is plain text.
    bool ShowAccelChar = true;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    TEllipsisPosition EllipsisPosition = epNone;
    TXPHotTrack HotTrack;
    QString LinkAddress;
    TXPLinkStyle LinkStyle = xlsCustom;
    bool Hot() const { return FHot; }
    // The control the caption's mnemonic (with ShowAccelChar) gives the focus to.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value);

    // The size the text and glyph take.
    QSize MeasureSize() const;
    void FollowLink();

    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    void AppearanceChanged() override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    int TextFlags() const;
    void AdjustSize();
    void UpdateMnemonic();

    QString FCaption;
    QImage FGlyph;
    QImage FDisabledGlyph;
    TXPGlyphLayout FGlyphLayout = xglLeft;
    TXPTextOrientation FOrientation = xtoDefault;
    bool FSunkenDisabled = true;
    bool FAutoSize = true;
    bool FHot = false;
    bool FTracking = false;
    QPalette FNormalPalette;
    QFont FNormalFont;
    QCursor FNormalCursor;
    QPointer<QWidget> FFocusControl;
    class QShortcut* FMnemonic = nullptr; // a child of the label
};
