// The library's own XP window frame for dialogs: a blue caption bar with rounded top
// corners, its own caption buttons, the window icon, a shadowed caption text and frame
// edges. The frame is drawn by a child of the form that covers the ring around the client
// area; the form itself loses the system's frame.
#pragma once

#include <array>
#include <memory>

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "platform/Color.h"
#include "platform/WinTypes.h"

class QPainter;

enum TThemeFormButton : int { tfbNone, tfbHelp, tfbMinimize, tfbMaximize, tfbClose };
// 0 normal, 1 hot, 2 pressed, 3 disabled.
enum TThemeButtonState : int { tbsNormal, tbsHot, tbsPressed, tbsDisabled };
enum TFormBorderStyle : int { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TFormThemeData {
public:
    virtual ~TFormThemeData() = default;
    virtual void PaintFrameBottom(QPainter& Canvas, const QRect& Rect, bool Active) = 0;
    virtual void PaintCaptionBar(QPainter& Canvas, const QRect& Rect, bool Active) = 0;
    virtual void PaintCaptionText(QPainter& Canvas, const QRect& Rect, const QString& Text, bool Active) = 0;
    virtual void PaintCloseButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                  TThemeButtonState State) = 0;
    virtual void PaintHelpButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                 TThemeButtonState State) = 0;
    virtual void PaintFrameLeft(QPainter& Canvas, const QRect& Rect, bool Active) = 0;
    virtual void PaintMaximizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                     TThemeButtonState State) = 0;
    virtual void PaintMinimizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                     TThemeButtonState State) = 0;
    virtual void PaintRestoreButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                    TThemeButtonState State) = 0;
    virtual void PaintFrameRight(QPainter& Canvas, const QRect& Rect, bool Active) = 0;
    virtual void PaintCaptionIcon(QPainter& Canvas, const QRect& Rect, const QIcon& Icon, bool Active) = 0;
    virtual QRegion CreateFrameRegion(int Width, int Height) = 0;
    virtual TColor GetFormColor() = 0;
    virtual int GetSystemCaptionHeight() = 0;
    // Sizes by index, 0..255; see the look's table.
    virtual int GetMetric(int Index) = 0;
};

class TFormThemeData_WinXP : public TFormThemeData {
public:
    // The process-wide instance, made on first use.
    static TFormThemeData_WinXP& ThemeDataInstance();
    TFormThemeData_WinXP();

    void PaintFrameBottom(QPainter& Canvas, const QRect& Rect, bool Active) override;
    void PaintCaptionBar(QPainter& Canvas, const QRect& Rect, bool Active) override;
    void PaintCaptionText(QPainter& Canvas, const QRect& Rect, const QString& Text, bool Active) override;
    void PaintCloseButton(QPainter& Canvas, const QRect& Rect, bool Active, TThemeButtonState State) override;
    void PaintHelpButton(QPainter& Canvas, const QRect& Rect, bool Active, TThemeButtonState State) override;
    void PaintFrameLeft(QPainter& Canvas, const QRect& Rect, bool Active) override;
    void PaintMaximizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                             TThemeButtonState State) override;
    void PaintMinimizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                             TThemeButtonState State) override;
    void PaintRestoreButton(QPainter& Canvas, const QRect& Rect, bool Active,
                            TThemeButtonState State) override;
    void PaintFrameRight(QPainter& Canvas, const QRect& Rect, bool Active) override;
    void PaintCaptionIcon(QPainter& Canvas, const QRect& Rect, const QIcon& Icon, bool Active) override;
    QRegion CreateFrameRegion(int Width, int Height) override;
    TColor GetFormColor() override { return 0xD8E9EC; }
    int GetSystemCaptionHeight() override { return FSystemCaptionHeight; }
    int GetMetric(int Index) override;
    const QFont& CaptionFont() const { return FCaptionFont; }

private:
    enum TImage : int {
        iFrameBottom,
        iCaptionButton,
        iCaptionFrame,
        iCloseButton,
        iCloseGlyph,
        iHelpGlyph,
        iFrameLeft,
        iMaxGlyph,
        iMinGlyph,
        iRestoreGlyph,
        iFrameRight,
        iImageCount
    };
    void PaintEdge(QPainter& Canvas, TImage Image, const QRect& Rect, bool Active, const TRect& Inner);
    void PaintButton(QPainter& Canvas, TImage Face, TImage Glyph, const QRect& Rect, bool Active,
                     TThemeButtonState State);

    int FBorderWidth = 4;
    std::array<QImage, iImageCount> FImages;
    QFont FCaptionFont;
    int FCaptionTextHeight = 0;
    int FCaptionHeight = 0;
    int FSystemCaptionHeight = 0;
};

// What the frame shows, from the form's border icons and style.
struct TThemeFormState {
    int Width = 0;
    int Height = 0;
    bool SystemMenu = true;
    bool MinimizeIcon = false;
    bool MaximizeIcon = false;
    bool HelpIcon = false;
    bool Maximized = false;
    TFormBorderStyle BorderStyle = bsSizeable;
};
struct TThemeFormLayout {
    QRect Close, Maximize, Minimize, Help, Icon, Text;
    bool ShowRestore = false; // the maximize slot holds the restore button
    bool MaximizeDisabled = false;
    bool MinimizeDisabled = false;
};
// Where the caption's parts go in window coordinates; empty rectangles are not shown.
TThemeFormLayout ThemeFormLayout(const TThemeFormState& State, TFormThemeData& Data);
// The caption button under Point (icon and caption count as none).
TThemeFormButton ThemeFormButtonAt(const TThemeFormLayout& Layout, const QPoint& Point);

// The border style a form has when nothing names it: a dialog with a size grip or a
// maximize button is sizeable, a fixed-size dialog and any other dialog have the dialog
// border, other windows are sizeable.
TFormBorderStyle FormBorderStyleOf(const QWidget* Form);

class TThemeForm : public QWidget {
public:
    TThemeForm(QWidget* Form, TFormThemeData& Data);
    TThemeForm(QWidget* Form, TFormThemeData& Data, TFormBorderStyle Style);
    // The edges a press at Point (form coordinates) resizes: only a sizeable border has them.
    Qt::Edges ResizeEdgesAt(const QPoint& Point) const;

    TFormBorderStyle BorderStyle;
    TThemeFormState State() const;
    TThemeFormLayout Layout() const { return ThemeFormLayout(State(), FData); }
    TThemeFormButton HotButton() const { return FHot; }
    TThemeFormButton PressedButton() const { return FPressed; }
    // Runs a caption button's command as its click does.
    void RunCommand(TThemeFormButton Button);
    // The non-client part as the form shows it.
    void PaintNonClient(QPainter& Canvas, bool Active);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void FollowForm();
    void SetHot(TThemeFormButton Value);
    void SetPressed(TThemeFormButton Value);

    QWidget* FForm;
    TFormThemeData& FData;
    Qt::WindowFlags FIcons;
    TThemeFormButton FHot = tfbNone;
    TThemeFormButton FPressed = tfbNone;
    TThemeFormButton FCapture = tfbNone;
};

// The frame attached to Form, or nullptr.
TThemeForm* FindThemeForm(const QWidget* Form);
// Attaches the frame to a dialog when the library's own XP look is on, once.
void ApplyThemeForm(QWidget* Dialog);
void ApplyThemeForm(QWidget* Dialog, TFormBorderStyle Style);
