// The page control that draws everything itself: a strip of trapezoid tabs at the top or
// bottom edge, one per sheet that shows a tab, scrolled by a small arrow control when the
// tabs do not fit, and the selected sheet in the framed area beside the strip.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>

#include "platform/Color.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/controls/containers/XPPageControl.h"

class TImageList;
class TXPUpDown;
class TXPCustomPageControl;

enum TXPTabPosition : int { xtpTop, xtpBottom };

// The colours of a page control; Color follows the control's own colour both ways.
class TXPPageCtrlColors {
public:
    explicit TXPPageCtrlColors(TXPCustomPageControl* Owner)
        : FOwner(Owner) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    TColor TabFrameColor() const { return FTabFrameColor; }
    void SetTabFrameColor(TColor Value);
    TColor ActiveTabColor() const { return FActiveTabColor; }
    void SetActiveTabColor(TColor Value);
    TColor InactiveTabColor() const { return FInactiveTabColor; }
    void SetInactiveTabColor(TColor Value);
    TColor ActiveTextColor() const { return FActiveTextColor; }
    void SetActiveTextColor(TColor Value);
    TColor InactiveTextColor() const { return FInactiveTextColor; }
    void SetInactiveTextColor(TColor Value);
    void Assign(const TXPPageCtrlColors& Source);

private:
    friend class TXPCustomPageControl;
    void SetTabColour(TColor& Field, TColor Value);

    TXPCustomPageControl* FOwner;
    TColor FColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FTabFrameColor = clWindowFrame;
    TColor FActiveTabColor = clWindow;
    TColor FInactiveTabColor = clBtnFace;
    TColor FActiveTextColor = clWindowText;
    TColor FInactiveTextColor = clWindowText;
};

// A page of the control: hidden until it is the active page.
class TXPTabSheet : public TXPCustomTransparentControl {
public:
    explicit TXPTabSheet(QWidget* Parent = nullptr);
    ~TXPTabSheet() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TXPCustomPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TXPCustomPageControl* Value);
    // Places the sheet in Container, which must be a page control (ETabSheetError).
    void SetContainer(QWidget* Container);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    // Whether the sheet has a tab in the strip now.
    bool TabShowing() const { return FTabShowing; }
    // -1 without a tab, else the number of sheets with tabs before it.
    int TabIndex() const;
    int PageIndex() const;
    void SetPageIndex(int Value);

    std::function<void()> OnShow;
    std::function<void()> OnHide;

protected:
    virtual void DoShow() {
        if (OnShow) OnShow();
    }
    virtual void DoHide() {
        if (OnHide) OnHide();
    }
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TXPCustomPageControl;
    void UpdateTabShowing();
    void SetTabShowing(bool Showing);
    // The page control's showing-changed notification.
    void ShowingChanged();

    QString FCaption;
    TXPCustomPageControl* FPageControl = nullptr;
    int FImageIndex = -1;
    bool FTabVisible = true;
    bool FTabShowing = false;
    QSize FTabSize; // measured by the control
};

class TXPCustomPageControl : public TXPCustomTransparentControl {
public:
    explicit TXPCustomPageControl(QWidget* Parent = nullptr);
    ~TXPCustomPageControl() override;

    TXPTabSheet* ActivePage() const { return FActivePage; }
    // A sheet of another control is ignored.
    void SetActivePage(TXPTabSheet* Value);
    int PageCount() const { return int(FPages.size()); }
    TXPTabSheet* Pages(int Index) const;
    // A new sheet with this caption at the end.
    TXPTabSheet* AddPage(const QString& Caption);
    void InsertPage(TXPTabSheet* Sheet);
    void RemovePage(TXPTabSheet* Sheet);
    // Only sheets and the strip's own scroll control belong in a page control.
    void ValidateInsert(const QWidget* Child) const;

    // The selected tab, -1 for none; the setter clamps.
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int Value);
    int TabCount() const { return int(FTabs.size()); }
    QString TabCaption(int Index) const;
    void SelectNextPage(bool GoForward);

    TXPPageCtrlColors& Colors() { return FColors; }
    void SetColors(const TXPPageCtrlColors& Value) { FColors.Assign(Value); }
    TColor Color() const { return TXPCustomTransparentControl::Color(); }
    void SetColor(TColor Value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TXPTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TXPTabPosition Value);
    bool TabsVisible() const { return FTabsVisible; }
    void SetTabsVisible(bool Value);
    // bsSingle frames the page area.
    bool BorderSingle() const { return FBorderSingle; }
    void SetBorderSingle(bool Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);

    // Strip geometry: the tab at a point (-1 for none), a tab's rectangle (empty before
    // the first visible tab), the page area, and the overlap of neighbouring tabs.
    int TabAt(const QPoint& Point) const;
    QRect TabRect(int Index) const;
    QRect PageRect() const { return FPageRect; }
    QSize StripSize() const { return FStripSize; }
    int TabOverlap() const;
    int FirstVisibleTab() const { return FFirstVisibleTab; }
    void ScrollTabs(int First);
    int HotTab() const { return FHotTab; }
    TXPUpDown* ScrollControl() const { return FScroll; }
    // Measures the tabs and lays out the sheets.
    void MeasureTabs();
    // Room for the largest sheet's own layout below (or above) the strip and inside the frame.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The tab with the mnemonic Key, when its page is enabled: asked, selected, changed.
    bool DialogChar(QChar Key);

    std::function<void()> OnChange;
    std::function<void(bool& AllowChange)> OnChanging;

protected:
    virtual bool CanShowTab(int Index) const;
    virtual void UpdateActivePage();
    virtual void DrawTab(QPainter& Canvas, int Index, TXPTabSheet* Sheet, const QRect& Rect);
    virtual void DrawTabContent(QPainter& Canvas, int Index, TXPTabSheet* Sheet, const QRect& Rect);
    virtual void Change();
    virtual bool CanChange();

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    friend class TXPTabSheet;
    friend class TXPPageCtrlColors;
    struct TTab {
        QString Caption;
        TXPTabSheet* Sheet;
    };
    void BeginTabUpdate() { ++FTabUpdateCount; }
    void EndTabUpdate();
    void RefreshTabs();
    void InsertTab(int Index, TXPTabSheet* Sheet);
    void DeleteTab(int Index);
    void ChangeActivePage(TXPTabSheet* Page);
    void EnsureSelectedVisible();
    TXPTabSheet* FindNextPage(TXPTabSheet* Start, bool GoForward, bool TabsOnly) const;
    void SetHotTab(int Value);
    void RebuildShortcuts();
    QSize SheetsHint(QSize (QWidget::*Hint)() const) const;

    std::vector<TXPTabSheet*> FPages; // children of the control
    TXPTabSheet* FActivePage = nullptr;
    QPointer<TImageList> FImages;
    int FTabIndex = -1;
    std::vector<TTab> FTabs;
    QRect FPageRect;
    QSize FStripSize;
    TXPTabPosition FTabPosition = xtpTop;
    bool FTabsVisible = true;
    bool FBorderSingle = true;
    bool FTabStop = false;
    TXPUpDown* FScroll;
    int FTabUpdateCount = 0;
    int FFirstVisibleTab = 0;
    bool FEnsureSelected = false;
    int FHotTab = -1;
    TXPPageCtrlColors FColors;
    std::vector<QObject*> FShortcuts;
};

class TXPPageControl : public TXPCustomPageControl {
public:
    using TXPCustomPageControl::TXPCustomPageControl;
};

// A tab whose caption measures CaptionSize, with an image of ImageSize when HasImage.
QSize XPTabSize(QSize CaptionSize, QSize ImageSize, bool HasImage);
