// Panels and buttons of the library's button unit: the caption-tab panel, which labels a
// region with its caption on a folder tab along one edge, optionally followed by lines, and
// the scroll box that scrolls while the mouse rests on its arrow buttons.
#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QPointer>
#include <QPolygon>
#include <QPushButton>

#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

enum TCaptionPos : int { cpTop, cpLeft, cpRight, cpBottom };

class TXPPanel : public TXPCustomControl {
public:
    explicit TXPPanel(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TCaptionPos CaptionPos() const { return FCaptionPos; }
    // Every set repaints, also with the current value.
    void SetCaptionPos(TCaptionPos Value);
    bool DrawLines() const { return FDrawLines; }
    void SetDrawLines(bool Value);
    bool ShowTab() const { return FShowTab; }
    void SetShowTab(bool Value);
    TColor Color = clBtnFace;

    bool IsPointOnCaptionText(int X, int Y) const;
    // The outline of the caption's tab (or its plain rectangle).
    QPolygon CaptionShape() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int CaptionWidth() const;

    QString FCaption;
    TCaptionPos FCaptionPos = cpTop;
    bool FDrawLines = false;
    bool FShowTab = true;
};

// The small arrow buttons of the scroll box: hovering them is what scrolls.
class TXPScrollArrowButton : public QWidget {
public:
    TXPScrollArrowButton(QWidget* Parent, bool Up);
    bool Up() const { return FUp; }
    bool Hot() const { return FHot; }
    std::function<void(bool Entered)> OnMouseHover;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool FUp;
    bool FHot = false;
};

class TRepeatClock;

// A container without scroll bars whose contents scroll while the mouse rests on the arrow
// button at its top or bottom edge; the buttons show only when there is more to see.
class TXPScrollBox : public TXPCustomControl {
public:
    explicit TXPScrollBox(QWidget* Parent = nullptr, std::unique_ptr<TRepeatClock> Clock = nullptr);
    ~TXPScrollBox() override;

    // Where the children go.
    QWidget* Contents() const { return FContents; }
    int Position() const { return FPosition; }
    void SetPosition(int Value) { ScrollContents(Value - FPosition); }
    unsigned ScrollDelta = 1;
    unsigned ScrollDelay() const;
    void SetScrollDelay(unsigned Value);
    bool EnableScrollButtons() const { return FEnableScrollButtons; }
    void SetEnableScrollButtons(bool Value);
    // Back to the top; the children stay where they are.
    void Reset();
    void UpdateScrollButtons();
    void ScrollContents(int Delta);
    // A sunken single border, and a white face unless Transparent.
    bool BorderSingle = true;
    bool Transparent = false;
    TColor Color = clWhite;
    TXPScrollArrowButton* UpButton() const { return FUpButton; }
    TXPScrollArrowButton* DownButton() const { return FDownButton; }

    std::function<void()> OnScroll;
    // Fires OnScroll; every scroll of the contents calls it.
    virtual void DoScroll() {
        if (OnScroll) OnScroll();
    }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void PlaceScrollButtons();

    QWidget* FContents;
    TXPScrollArrowButton* FUpButton;
    TXPScrollArrowButton* FDownButton;
    std::unique_ptr<TRepeatClock> FClock;
    unsigned FDelay = 20;
    int FPosition = 0;
    bool FDown = false;
    bool FEnableScrollButtons = true;
};

enum TMouseState : int { msEntered, msLeaved };
enum TXPFlatButtonState : int { xbsNormal, xbsHot, xbsPressed, xbsMenuDropped };

// The disabled look of a glyph: every pixel but the key colour (the top-left one) grey,
// lightened towards 200 when darker.
QImage MakeDisabledGlyph(const QImage& Glyph);
// A glyph centred in Rect (never left of or above it), its top-left colour transparent.
void DrawGlyphCentered(class QPainter& Canvas, const QImage& Glyph, const QRect& Rect, bool Enabled);

// The library's flat push button: a frame and face in the colours of its mouse state, a
// state-dependent bitmap and the caption; a toggle mode and a modal result.
class TXPButton : public TXPCustomControlT<QPushButton> {
public:
    explicit TXPButton(QWidget* Parent = nullptr);
    // Face and frame colours from the system's button face: the face 10 lighter, the hot
    // face 10 lighter again, the frame 30 darker and the hot frame 15 darker than that,
    // pressed and down the face itself, the caption in the dark shadow colour.
    void ApplySystemColors();

    TXPFlatButtonState State() const { return FState; }
    void SetState(TXPFlatButtonState Value);
    bool MenuDropped() const { return FState == xbsMenuDropped; }
    void SetMenuDropped(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool CanBeDown = false;
    bool Cancel() const { return FCancel; }
    // A Cancel button answers Escape anywhere in its window.
    void SetCancel(bool Value);
    // A Default button answers Enter that no control of its window took, also in a window
    // that is no dialog; while another flat button has the focus, that one answers it.
    void SetDefault(bool Value);
    int ModalResult = 0;
    bool OnlyDrawBitmap = false;
    bool ShiftOnPress = true;
    bool MultilineCaption = false;
    TAlignment Alignment = taCenter;
    TColor Color = 0xFF00000F;      // clBtnFace
    TColor DownColor = 0xFF00000F;  // clBtnFace
    TColor FrameColor = 0xFF000006; // clWindowFrame
    TColor HotColor = 13811126;
    TColor HotFrameColor = 6956042;
    TColor PressedColor = 11899525;
    QImage Bitmap, DownBitmap, HotBitmap, PressedBitmap, DarkBitmap, LightBitmap;
    // The bitmap the current state shows.
    const QImage& ChosenBitmap() const;

    std::function<void(TMouseState State)> OnMouseHover;
    // Fires OnMouseHover; the mouse entering and leaving the button calls it.
    virtual void DoMouseHover(TMouseState State) {
        if (OnMouseHover) OnMouseHover(State);
    }
    // The painting step inside the frame as the script bindings call it, on a canvas of their own.
    void CallInternalPaint(class QPainter& Canvas, QRect Rect) { InternalPaint(Canvas, Rect); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // The contents inside the frame.
    virtual void InternalPaint(class QPainter& Canvas, QRect Rect);
    void DrawCaption(class QPainter& Canvas, QRect Rect);

private:
    void UpdateStateFromCursor();

    TXPFlatButtonState FState = xbsNormal;
    bool FDown = false;
    bool FCancel = false;
    class QShortcut* FEscape = nullptr;
    // The window whose unanswered Enter a Default button takes.
    QPointer<QWidget> FEnterWindow;
    bool FAnswersEnter = false;
    void WatchWindowForEnter();
    bool FPressed = false;
};

// Gives the button the flat frame colour scheme of the system's button face (as
// ApplySystemColors does).
void SetFrameButtonColors(TXPButton& Button);

// The flat button with its pictures taken from an image list by index.
class TXPButtonEx : public TXPButton {
public:
    explicit TXPButtonEx(QWidget* Parent = nullptr);

    TImageList* Images() const { return FImages; }
    // A freed list is forgotten.
    void SetImages(TImageList* Value);
    int BitmapIndex = -1, DownBitmapIndex = -1, HotBitmapIndex = -1, PressedBitmapIndex = -1;
    int DarkBitmapIndex = -1, LightBitmapIndex = -1;

    bool IsValidImageIndex(int Index) const;
    // The state's index, else the dark or light face's, else BitmapIndex.
    int GetImageIndex() const;

protected:
    void InternalPaint(class QPainter& Canvas, QRect Rect) override;

private:
    void DrawImage(class QPainter& Canvas, int Index, const QRect& Rect, bool Enabled) const;
    QPointer<TImageList> FImages;
};

// A button without a window of its own that shows its caption, else its glyph, on its
// Color; it moves them one pixel while held when ShiftOnPress is set.
class TXPGraphicButton : public QWidget {
public:
    explicit TXPGraphicButton(QWidget* Parent = nullptr);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    bool ShiftOnPress() const { return FShiftOnPress; }
    void SetShiftOnPress(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FontColor = 0xFF000012; // clBtnText
    bool Pressed() const { return FPressed; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FGlyph;
    bool FShiftOnPress = true;
    QString FCaption;
    TColor FColor = 0xFF00000F; // clBtnFace
    bool FPressed = false;
};
