// Collapsible panels with a header (glyph, caption, expand and close buttons, optional
// stripes) above a container for child controls, and the holder that lays such panels out
// in as many equal columns as fit, each panel going to the column that ends highest.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QLayout>

#include "platform/Exception.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/containers/XPPanels.h"

RACKMERE_DECLARE_EXCEPTION(EStripedPanelError, Exception)

enum TXPStripedPanelOption : int { spoUseFramedButtons = 1 };

// The header button strips: "XPCOLLAPSEEXPAND", "XPBUTTONPLUSMINUS" (normal, hot, and both
// again expanded), "XPCOLLAPSECLOSE", "XPBUTTONCLOSE" (normal, hot).
QImage StripedPanelButtonImage(const QString& Name);

// The client part of a striped panel.
class TXPContainerPanel : public TXPExtPanel {
public:
    explicit TXPContainerPanel(QWidget* Parent = nullptr);
};

// The container's look as one value: taken from another panel or applied to one. The
// border width is the container's own and never copied.
struct TContainerProperties {
    TAlignment Alignment = taLeftJustify;
    TColor BeginColor = 0xFF000015; // cl3DDkShadow
    TColor BorderColor = 0xFF000015;
    TColor EndColor = 0xFF00000F; // clBtnFace
    QImage Bitmap;
    TGradientPanelStyle GradientStyle = gsTopShadow;
    TXPExtPanelKind Kind = epkSimple;
    int Layout = 0; // tlTop
    bool ShowBorder = false;
    bool ShowBottom = true, ShowLeft = true, ShowRight = true, ShowTop = true;
    bool Stretch = false;
    bool Transparent = true;
    bool UseDefaultColor = false;

    static TContainerProperties From(const TXPExtPanel& Panel);
    void ApplyTo(TXPExtPanel& Panel) const;
};

class TXPStripedPanelsHolder;

class TXPCustomStripedPanel : public TXPCustomTransparentControl, public TNonRefCountedObject<IXPPanelCollapse> {
public:
    explicit TXPCustomStripedPanel(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TXPContainerPanel* Container() const { return FContainer; }
    TContainerProperties ContainerProperties() const { return TContainerProperties::From(*FContainer); }
    void SetContainerProperties(const TContainerProperties& Value);
    TXPTransButton* ExpandButton() const { return FExpandButton; }
    TXPTransButton* CloseButton() const { return FCloseButton; }

    // The height of "Wj" plus 5; 0 without a header.
    int HeaderHeight() const;
    bool GetExpanded() override { return IsExpanded(); }
    bool IsExpanded() const;
    void SetExpanded(bool Value) override;
    // Collapses to the header or returns to the kept height; the holder arranges once.
    void SwitchHeight(bool Value) override;
    int ExpandedHeight() const { return FExpandedHeight; }

    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    bool DrawStriped() const { return FDrawStriped; }
    void SetDrawStriped(bool Value);
    bool AutoCaptionColor() const { return FAutoCaptionColor; }
    void SetAutoCaptionColor(bool Value);
    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);
    bool ShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool Value);
    bool RoundCorners() const { return FRoundCorners; }
    void SetRoundCorners(bool Value);
    int Options() const { return FOptions; }
    void SetOptions(int Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    // The caption's colour: from EndColor's hue with AutoCaptionColor, else the font's.
    TColor CaptionColor() const;
    // The widest a column must be to show this panel's whole caption.
    int RequiredPanelWidth() const;
    // The header's band right of the caption that the buttons take.
    int ButtonBandWidth() const;

    std::function<void(TXPCustomStripedPanel*)> OnExpandClick;
    std::function<void(TXPCustomStripedPanel*)> OnCloseClick;

protected:
    virtual void DoExpandClick();
    virtual void DoCloseClick();
    virtual QString ExpandButtonBitmap() const;
    virtual QString CloseButtonBitmap() const;
    TXPStripedPanelsHolder* Holder() const;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ArrangeHeaderButtons();
    void PaintStripes(class QPainter& Canvas, int HeaderHeight);

    QString FCaption;
    TXPContainerPanel* FContainer;
    TXPTransButton* FExpandButton;
    TXPTransButton* FCloseButton;
    TColor FBeginColor = clWindow;
    TColor FEndColor = clBtnFace;
    bool FDrawStriped = false;
    bool FAutoCaptionColor = true;
    bool FShowHeader = true;
    bool FShowCloseButton = true;
    bool FRoundCorners = false;
    int FOptions = 0;
    QImage FGlyph;
    int FExpandedHeight = 81;
    bool FExpanding = false;
};

class TXPStripedPanel : public TXPCustomStripedPanel {
public:
    using TXPCustomStripedPanel::TXPCustomStripedPanel;
};

// The striped panel of a holder: closing hides it, and any change of its size or
// visibility makes the holder arrange again.
class TXPContainedStripedPanel : public TXPCustomStripedPanel {
public:
    explicit TXPContainedStripedPanel(QWidget* Parent = nullptr);

    // Puts the panel into a holder; anything else raises EStripedPanelError.
    void SetContainer(QWidget* Container);

protected:
    void DoCloseClick() override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
};

// One panel of an arrangement: its height and whether it shows.
struct TStripedPanelSlot {
    int Height = 0;
    bool Visible = true;
};
struct TStripedArrangement {
    int Columns = 1;
    int ColumnWidth = 0;
    std::vector<QRect> Bounds; // per slot; empty for hidden ones
    std::vector<int> TabOrder; // per slot; -1 for hidden ones
};

// The holder's layout: margins, gaps and the narrowest column are its settings.
class TXPStripedPanelsLayout : public QLayout {
public:
    explicit TXPStripedPanelsLayout(QWidget* Parent = nullptr);
    ~TXPStripedPanelsLayout() override;

    int LeftMargin = 8, TopMargin = 8, RightMargin = 8, BottomMargin = 8;
    int HorzGap = 8, VertGap = 8;
    int MinPanelWidth = 200;

    // Columns = min(available / (MinimumWidth + HorzGap), PanelCount), at least 1; each
    // visible panel, in order, goes to the column whose bottom is highest (leftmost of equals).
    TStripedArrangement Arrange(int Width, int MinimumWidth, int PanelCount,
                                const std::vector<TStripedPanelSlot>& Slots) const;

    void addItem(QLayoutItem* Item) override;
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    int count() const override { return int(FItems.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& Rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    // The bottom of the lowest visible panel after the last arrangement.
    int ContentBottom() const { return FContentBottom; }

private:
    friend class TXPStripedPanelsHolder;
    std::vector<QLayoutItem*> FItems; // owned, as QLayout items are
    int FContentBottom = 0;
    bool FArranging = false;
};

class TXPStripedPanelsHolder : public TXPCustomTransparentControl {
public:
    explicit TXPStripedPanelsHolder(QWidget* Parent = nullptr);

    TXPStripedPanelsLayout* Layout() const { return FLayout; }
    // A new contained panel in this holder.
    virtual TXPContainedStripedPanel* AddPanel();
    // Only contained striped panels go into a holder: anything else raises EStripedPanelError.
    void ValidateInsert(QWidget* Control) const;
    void InsertControl(QWidget* Control);
    TXPContainedStripedPanel* Panels(int Index) const;
    int PanelCount() const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void ArrangePanels();
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    int ArrangeCount() const { return FArrangeCount; }

    void AppearanceChanged() override;

protected:
    void childEvent(QChildEvent* Event) override;

private:
    friend class TXPStripedPanelsLayout;
    void AdjustHeight();

    TXPStripedPanelsLayout* FLayout;
    int FUpdateCount = 0;
    int FArrangeCount = 0;
    bool FAutoSize = false;
};
