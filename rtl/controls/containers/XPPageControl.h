// The themed tab strip above (or below) a framed pane: a page control whose tabs are its
// sheets, and a plain tab control whose tabs are strings. Qt's tab bar does the geometry,
// scrolling and hot tracking; every change of the selection passes SetSelectedTab, where
// OnChanging may veto it.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QTabBar>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/util/RT_ImageList.h"

RACKMERE_DECLARE_EXCEPTION(ETabSheetError, Exception)

enum TWinXPTabPosition : int { tpTop, tpBottom };

class TWinXPCustomTabControl;

// The strip: Qt's tab bar painted in the library's looks, asking its control before a
// click or a key changes the tab.
class TXPTabBar : public QTabBar {
public:
    explicit TXPTabBar(TWinXPCustomTabControl* Control);
    // One tab of the library's own look in Rect (the strip's coordinates), as the selected
    // tab when Active.
    void DrawTab(class QPainter& Canvas, int Index, QRect Rect, bool Active);

protected:
    // A tab is its caption (and picture) plus 12 pixels, never narrower than 42; the strip is
    // the taller of the font and the pictures plus 8.
    QSize tabSizeHint(int Index) const override;
    bool event(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TWinXPCustomTabControl* FControl;
};

class TWinXPCustomTabControl : public TXPCustomControl {
public:
    explicit TWinXPCustomTabControl(QWidget* Parent = nullptr);

    TXPTabBar* Bar() const { return FBar; }
    TWinXPTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TWinXPTabPosition Value);
    bool PassFocusOnChange = false;
    // Pictures of the tabs; a freed list is forgotten.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);

    // The ordinal of the selected tab among the shown tabs, -1 for none.
    int TabIndex() const;
    void SetTabIndex(int Value);
    // The list index of the selected tab.
    int SelectedTab() const { return FSelectedTab; }
    // Every change of the selection: clamped; a change OnChanging allows raises OnChange.
    void SetSelectedTab(int Index);
    void SelectNextPage(bool GoForward);
    int FindNextTab(int Start, bool GoForward, bool ShownOnly) const;
    // Rebuilds the strip from the tabs; selects the first shown tab when none is.
    void TabsChanged();
    // Shows the page of the selected tab again (after pages were changed behind the
    // selection's back) and the strip with it.
    virtual void UpdateActivePage();
    // True when the tab has no picture: a plain tab control's tabs never have one; a sheet's
    // has one while its ImageIndex lies within Images. False outside the tabs.
    virtual bool IsTabUseImage(int Index) const { return Index >= 0 && Index < TabCount(); }
    // Scrolls a strip wider than the control by Delta tabs (negative: to the start); the
    // selection stays.
    void ScrollTabs(int Delta);
    // The first tab the strip shows whole at its start.
    int FirstTabDrawn() const;
    // Public adapters of protected steps that scripts may call; each runs the class's own.
    bool CallCanShowTab(int Index) const { return CanShowTab(Index); }
    bool CallIsTabVisible(int Index) const { return IsTabVisible(Index); }
    void CallSetActiveTabIndex(int Index) { SetActiveTabIndex(Index); }
    void CallSetFocusAfterTabChange() { SetFocusAfterTabChange(); }
    bool CallCanChange() { return CanChange(); }
    int CallTabImageIndex(int Index) const { return TabImageIndex(Index); }
    void CallChange() { Change(); }
    // The area the pages fill: the pane less 4 pixels all round.
    QRect PageRect() const;
    QRect PaneRect() const;

    std::function<void()> OnChange;
    std::function<void(bool& AllowChange)> OnChanging;

    void AppearanceChanged() override;

protected:
    virtual int TabCount() const = 0;
    virtual QString TabCaption(int Index) const = 0;
    virtual bool IsTabVisible(int Index) const { return Index >= 0 && Index < TabCount(); }
    virtual bool CanShowTab(int Index) const {
        (void)Index;
        return true;
    }
    virtual void SetActiveTabIndex(int Index) { (void)Index; }
    // The image of a tab, -1 for none.
    virtual int TabImageIndex(int Index) const {
        (void)Index;
        return -1;
    }
    virtual void SetFocusAfterTabChange() { setFocus(); }
    bool CanChange();
    void Change();

    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    virtual void LayoutPages() {}

private:
    friend class TXPTabBar;
    int StripHeight() const;
    void LayoutBar();
    void SyncBarSelection();

    TXPTabBar* FBar;
    QPointer<TImageList> FImages;
    TWinXPTabPosition FTabPosition = tpTop;
    int FSelectedTab = -1;
    bool FChanging = false;
    bool FRebuilding = false;
};

class TWinXPPageControl;

class TWinXPTabSheet : public TXPCustomControl {
public:
    explicit TWinXPTabSheet(QWidget* Parent = nullptr);
    ~TWinXPTabSheet() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TWinXPPageControl* PageControl() const { return FPageControl; }
    // Moves the sheet to another page control; anything but a page control raises
    // ETabSheetError.
    void SetPageControl(TWinXPPageControl* Value);
    void SetContainer(QWidget* Container);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // -1 while the tab is not shown, else the number of shown tabs before it.
    int TabIndex() const;
    int PageIndex() const;
    void SetPageIndex(int Value);

    std::function<void()> OnShow;
    std::function<void()> OnHide;
    // Fire OnShow and OnHide; the sheet's showing and hiding call them.
    virtual void DoShow() {
        if (OnShow) OnShow();
    }
    virtual void DoHide() {
        if (OnHide) OnHide();
    }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TWinXPPageControl;
    QString FCaption;
    TWinXPPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
};

class TWinXPPageControl : public TWinXPCustomTabControl {
public:
    explicit TWinXPPageControl(QWidget* Parent = nullptr);
    ~TWinXPPageControl() override;

    TWinXPTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TWinXPTabSheet* Sheet);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value) { SetSelectedTab(Value); }
    TWinXPTabSheet* Pages(int Index) const;
    int PageCount() const { return int(FPages.size()); }
    // A new sheet with this caption at the end.
    TWinXPTabSheet* AddPage(const QString& Caption);
    void InsertPage(TWinXPTabSheet* Sheet) { InsertPageAt(PageCount(), Sheet); }
    void InsertPageAt(int Index, TWinXPTabSheet* Sheet);
    // The next shown sheet becomes active when the removed one was.
    void RemovePage(TWinXPTabSheet* Sheet);
    TWinXPTabSheet* FindNextPage(TWinXPTabSheet* Sheet, bool GoForward, bool ShownOnly) const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

protected:
    int TabCount() const override { return PageCount(); }
    QString TabCaption(int Index) const override;
    bool IsTabVisible(int Index) const override;
    bool CanShowTab(int Index) const override;
    void SetActiveTabIndex(int Index) override;
    int TabImageIndex(int Index) const override;
    bool IsTabUseImage(int Index) const override;
    void SetFocusAfterTabChange() override;
    void LayoutPages() override;

private:
    friend class TWinXPTabSheet;
    void TabShownChanged(TWinXPTabSheet* Sheet, bool Shown);
    void ChangeActivePage(TWinXPTabSheet* Sheet);

    std::vector<TWinXPTabSheet*> FPages; // children of the control
    TWinXPTabSheet* FActivePage = nullptr;
    int FUpdateCount = 0;
};

class TWinXPTabControl : public TWinXPCustomTabControl {
public:
    explicit TWinXPTabControl(QWidget* Parent = nullptr);
    // Every change of the strings rebuilds the strip.
    TStringList& Tabs() { return FTabs; }
    void SetTabs(const QStringList& Value) { FTabs.Assign(Value); }

protected:
    int TabCount() const override { return FTabs.Count(); }
    QString TabCaption(int Index) const override { return FTabs[Index]; }

private:
    TStringList FTabs;
};
