// The front plate of an instrument window and the containers on it: the background panel
// renders its whole look once into a cached picture and lets the widgets on it paint their
// own backgrounds into that picture; instrument panels are raised faces in a display
// style; silk screens are flat printed areas.
#pragma once

#include <functional>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "platform/Color.h"
#include "platform/Interfaces.h"
#include "platform/WinTypes.h"
#include "rtl/controls/instruments/InstrumentTypes.h"
#include "rtl/controls/base/XPBitmapUtils.h"
#include "rtl/idl/InstrumentPanelInterfaces.h"

class TCustomInstrumentBackgroundPanel;
class TCustomInstrumentPanel;
class TInstrumentCheckBox;
class TInstrumentLabel;

// A font sized in points, at 96 pixels per inch.
QFont InstrumentFont(const QString& Family, double Points, bool Bold = false, bool Italic = false);

TCustomInstrumentPanel* GetParentInstrumentPanel(const QWidget* AControl);
// Without ALookThrough the walk stops at an instrument panel or silk screen.
TCustomInstrumentBackgroundPanel* GetParentInstrumentBackgroundPanel(const QWidget* AControl,
                                                                     bool ALookThrough);
TDisplayStyle GetPanelDisplayStyle(TInstrumentPanelStyle AStyle);
TColor GetPanelBackgroundColor(TInstrumentPanelStyle AStyle);
TColor GetButtonBaseColor(TInstrumentPanelStyle AStyle);
TColor GetLabelOnPanelFontColor(TDisplayStyle AStyle);
// Re-renders the plate under AControl (not looking through containers).
void UpdateParentBackgroundPanel(const QWidget* AControl);
// The plate style of the plate holding AControl (looking through), else Default.
TInstrumentPanelStyle PanelStyleOf(const QWidget* AControl, TInstrumentPanelStyle Default = ipsDarkGray);
// "5", or "2/5" with a port.
QString JtagAddressText(int JtagID, int PortID);

class TCustomInstrumentBackgroundPanel : public QWidget {
public:
    explicit TCustomInstrumentBackgroundPanel(QWidget* Parent = nullptr);
    ~TCustomInstrumentBackgroundPanel() override;

    // Set, it paints over the plate after the plate is drawn, on the plate's painter.
    std::function<void(QPainter& Canvas)> OnPaint;

    TInstrumentPanelStyle Style() const { return FStyle; }
    // Always updates the children, also for the same style.
    void SetStyle(TInstrumentPanelStyle Value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    QString CoreName() const { return FCoreName; }
    void SetCoreName(const QString& Value);
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    int JtagID() const { return FJtagID; }
    void SetJtagID(int Value);
    int PortID() const { return FPortID; }
    void SetPortID(int Value);
    bool Primary() const { return FPrimary; }
    void SetPrimary(bool Value);
    bool ShowJTAG() const { return FShowJTAG; }
    void SetShowJTAG(bool Value);
    bool ShowCoreName() const { return FShowCoreName; }
    void SetShowCoreName(bool Value);
    bool ShowTitle() const { return FShowTitle; }
    void SetShowTitle(bool Value);
    bool ShowGrooves() const { return FShowGrooves; }
    void SetShowGrooves(bool Value);
    bool ShowMountingHoles() const { return FShowMountingHoles; }
    void SetShowMountingHoles(bool Value);

    TInstrumentLabel* Label_Title() const { return FTitleLabel; }
    QLabel* JtagValueLabel() const { return FJtagValueLabel; }
    QLabel* CoreNameLabel() const { return FCoreNameLabel; }
    TInstrumentCheckBox* PrimaryIndicator() const { return FPrimaryIndicator; }
    TCustomInstrumentPanel* CorePanel() const { return FCorePanel; }
    TCustomInstrumentPanel* JtagPanel() const { return FJtagPanel; }
    TInstrumentLabel* CoreCaption() const { return FCoreCaption; }
    TInstrumentLabel* JtagCaption() const { return FJtagCaption; }

    void UpdateBackgroundImage();
    void UpdateChildControls();
    bool ImageValid() const { return FImageValid; }
    // The rendered plate at the widget's device scale; rebuilt when invalid.
    QImage& Bitmap();
    // Softens a rectangle (logical pixels) of the plate picture.
    void SmoothRect(const TRect& R, int MaxChange);
    // Where a widget below the plate sits in its coordinates.
    QPoint PositionOf(const QWidget* Control) const;
    // Widgets that printed themselves into the last rendering (for tests).
    int RenderCount() const { return FRenderCount; }
    // The numbers for the textures printed into the plate: the same ones on every
    // rendering, so a re-rendered plate keeps its grain and streaks.
    const TRandomInt& PlateRandom() const { return FRandom; }

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void RebuildImage();
    void UpdateJtagText();
    void PaintMountingHole(QImage& Image, int CenterX, int CenterY);

    TInstrumentPanelStyle FStyle = ipsMidGray;
    TColor FBackgroundColor = 0;
    QString FCoreName = QStringLiteral("CoreName");
    int FJtagID = -1;
    int FPortID = -1;
    QString FTitle;
    bool FPrimary = false;
    bool FShowJTAG = true;
    bool FShowCoreName = true;
    bool FShowTitle = true;
    bool FShowGrooves = true;
    bool FShowMountingHoles = true;
    QLabel* FJtagValueLabel = nullptr;
    TCustomInstrumentPanel* FJtagPanel = nullptr;
    TInstrumentLabel* FJtagCaption = nullptr;
    QLabel* FCoreNameLabel = nullptr;
    TCustomInstrumentPanel* FCorePanel = nullptr;
    TInstrumentLabel* FCoreCaption = nullptr;
    TInstrumentCheckBox* FPrimaryIndicator = nullptr;
    TInstrumentLabel* FTitleLabel = nullptr;
    bool FImageValid = false;
    QImage FImage;
    int FRenderCount = 0;
    uint32_t FSeed = 0;
    TRandomInt FRandom;
};

class TInstrumentBackgroundPanel : public TCustomInstrumentBackgroundPanel {
public:
    using TCustomInstrumentBackgroundPanel::TCustomInstrumentBackgroundPanel;
};

class TCustomInstrumentPanel : public QWidget,
                               public TNonRefCountedObject<IStandardPaint, IDependsOnPanelStyle> {
public:
    explicit TCustomInstrumentPanel(QWidget* Parent = nullptr);

    TDisplayStyle DisplayStyle() const { return FDisplayStyle; }
    // By hand (not Loading) clears ParentDisplayStyle.
    void SetDisplayStyle(TDisplayStyle Value);
    bool ParentDisplayStyle() const { return FParentDisplayStyle; }
    void SetParentDisplayStyle(bool Value);
    bool Loading = false;

    void UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) override;
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    // Takes the style of the plate it sits on.
    void AdoptPlateStyle();

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    // The face, standalone, at the widget's device scale.
    QImage RenderFace();
    void NotifyChildren();
    bool IsBright() const;

private:
    TDisplayStyle FDisplayStyle = dsCream;
    bool FParentDisplayStyle = true;
    // The face keeps its grain between repaints; rebuilt when size, style, brightness or
    // scale change.
    QImage FFace;
    QString FFaceKey;
};

class TInstrumentPanel : public TCustomInstrumentPanel {
public:
    using TCustomInstrumentPanel::TCustomInstrumentPanel;
};

class TCustomInstrumentSilkScreen : public QWidget, public TNonRefCountedObject<IStandardPaint> {
public:
    explicit TCustomInstrumentSilkScreen(QWidget* Parent = nullptr);
    TColor Color = 0x808080;
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void DrawSurface(QImage& Image, const TRect& R, TColor Surface, const TRandomInt& Random);
};

class TInstrumentSilkScreen : public TCustomInstrumentSilkScreen {
public:
    using TCustomInstrumentSilkScreen::TCustomInstrumentSilkScreen;
};
