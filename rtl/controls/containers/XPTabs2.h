// The tab set: a themed strip of trapezoid tabs that selects one of several pages without
// owning them. Tabs overlap their neighbours, a small arrow control scrolls the strip when
// the tabs do not fit, and the strip may lie on any side of what it selects. The strip's
// geometry (measuring, layout, scrolling, hit test) is a set of plain functions of the tab
// sizes, which the control calls and tests call without painting.
#pragma once

#include <functional>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/Color.h"
#include "platform/Set.h"
#include "platform/WinTypes.h"
#include "rtl/controls/base/XPControls.h"

class QObject;
class TXPUpDown;
class TXPTabSet;

enum TTabPosition : int { tpTabTop, tpTabBottom, tpTabLeft, tpTabRight };

enum TXPTabSetOption : int {
    tsoHotTrack,
    tsoEmphasizeActiveFont,
    tsoDrawBaseLine,
    tsoOpenActiveTab,
    tsoDrawPartlyTabs,
    tsoSwitchTabsByArrows,
    tsoUseGradient,
};
using TXPTabSetOptions = TSet<TXPTabSetOption>;

inline constexpr TXPTabSetOptions cDefaultTabSetOptions{tsoEmphasizeActiveFont, tsoDrawBaseLine,
                                                        tsoDrawPartlyTabs};

namespace xptabset {

// One tab's measured size: height = text height + 2, slant k = (height - 1) div 2, width =
// text width + 2k + 8.
QSize MeasureTab(int TextWidth, int TextHeight);
// How far neighbouring tabs overlap, from the height of tab 0.
int TabOverlap(int FirstTabHeight);
// The slant of a tab of that extent across the strip.
inline int TabSlant(int Extent) {
    return (Extent - 1) / 2;
}

// What the strip's geometry depends on.
struct TStrip {
    std::vector<QSize> Tabs; // measured sizes, in tab order
    TTabPosition Position = tpTabBottom;
    QSize Control;  // the control's width and height
    TRect Scroller; // where the scroller sits (also while hidden)
    bool ScrollerVisible = false;
    bool DrawPartly = true; // tsoDrawPartlyTabs
    int First = 0;          // the first visible tab

    int Count() const { return int(Tabs.size()); }
    // The strip's length: the control's width for top and bottom, its height for left
    // and right.
    int Length() const;
};

// Where the scroller goes, from the height of tab 0 (none: -1, which takes the control's
// height for top and bottom and its width for left and right).
TRect ScrollerPlacement(TTabPosition Position, QSize Control, int FirstTabHeight);
// Tab Index's rectangle, laid out from Strip.First; empty before the first or past the last.
TRect TabRect(const TStrip& Strip, int Index);
// The end of a tab's rectangle along the strip (its right for top and bottom, its bottom
// for left and right).
int FarEdge(const TStrip& Strip, const TRect& Rect);
// Neither drawn nor hit: cut by the end of the strip without tsoDrawPartlyTabs, unless it
// is the first visible tab.
bool TabHidden(const TStrip& Strip, int Index);
// The first tab (by index) that contains the point and is not hidden; -1 for none. With the
// scroller rule (a press): a tab hit beside the scroller gives First - 1.
int HitTest(const TStrip& Strip, QPoint Point, bool ScrollerRule);
// Whether the tabs, laid out from tab 0 without the scroller, run past the strip's end.
bool NeedsScroller(const TStrip& Strip);
// The first visible tab after scrolling towards Target; with KeepVisible the selected tab
// (-1: none) stays in view.
int ScrollTarget(const TStrip& Strip, int Target, int Selected, bool KeepVisible);
// The scroller's buttons: towards the start when tabs lie before the first, towards the end
// when the last tab runs past the strip's end.
bool StartButtonEnabled(const TStrip& Strip);
bool EndButtonEnabled(const TStrip& Strip);

} // namespace xptabset

class TXPTabSetColors {
public:
    explicit TXPTabSetColors(TXPTabSet* Owner = nullptr)
        : FOwner(Owner) {}
    TXPTabSetColors(const TXPTabSetColors&) = delete;
    TXPTabSetColors& operator=(const TXPTabSetColors&) = delete;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor InactiveColor() const { return FInactiveColor; }
    void SetInactiveColor(TColor Value) { Set(FInactiveColor, Value); }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value) { Set(FFrameColor, Value); }
    TColor TabColor() const { return FTabColor; }
    void SetTabColor(TColor Value) { Set(FTabColor, Value); }
    TColor DelimiterColor() const { return FDelimiterColor; }
    void SetDelimiterColor(TColor Value) { Set(FDelimiterColor, Value); }
    TColor ActiveTextColor() const { return FActiveTextColor; }
    void SetActiveTextColor(TColor Value) { Set(FActiveTextColor, Value); }
    TColor InactiveTextColor() const { return FInactiveTextColor; }
    void SetInactiveTextColor(TColor Value) { Set(FInactiveTextColor, Value); }
    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor Value) { Set(FBeginColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { Set(FEndColor, Value); }
    // Copies all nine colours.
    void Assign(const TXPTabSetColors& Source);

private:
    void Set(TColor& Field, TColor Value);

    TXPTabSet* FOwner;
    TColor FColor = 0xFF00000F;          // clBtnFace
    TColor FInactiveColor = 0xFF00000F;  // clBtnFace
    TColor FFrameColor = 0xFF000006;     // clWindowFrame
    TColor FTabColor = 0xFF000005;       // clWindow
    TColor FDelimiterColor = 0xFF000010; // clBtnShadow
    // The window text: the caption text colour is white on most systems, which the
    // selected tab's white fill would hide.
    TColor FActiveTextColor = 0xFF000008;   // clWindowText
    TColor FInactiveTextColor = 0xFF000008; // clWindowText
    TColor FBeginColor = 0xFF00000F;        // clBtnFace
    TColor FEndColor = 0xFF000010;          // clBtnShadow
};

// The tabs' texts, each with its data: the user's object (never owned here), an image
// index and the measured size. Every change re-measures once its outermost change ends.
class TXPTabStrings {
public:
    explicit TXPTabStrings(TXPTabSet* Owner)
        : FOwner(Owner) {}

    int Count() const { return int(FItems.size()); }
    QString Strings(int Index) const;
    void Put(int Index, const QString& Text);
    QObject* Objects(int Index) const;
    void PutObject(int Index, QObject* Object);
    int ImageIndex(int Index) const;
    QSize TabSize(int Index) const;
    int Add(const QString& Text, QObject* Object = nullptr);
    void Insert(int Index, const QString& Text, QObject* Object = nullptr);
    // Deleting a tab re-applies the selected index, which clamps it.
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void Clear();
    void Assign(const QStringList& Texts);
    QStringList Texts() const;
    int IndexOf(const QString& Text) const;

private:
    friend class TXPTabSet;
    struct TItem {
        QString Text;
        QObject* StdObject = nullptr;
        int ImageIndex = -1;
        QSize Size;
    };
    void CheckIndex(int Index, bool AllowEnd = false) const;
    // Brackets a change with the owner's update counter.
    template <class Fn> void Change(Fn&& Body);

    TXPTabSet* FOwner;
    std::vector<TItem> FItems;
};

class TXPTabSet : public TXPCustomTransparentControl {
public:
    explicit TXPTabSet(QWidget* Parent = nullptr);
    ~TXPTabSet() override;

    TXPTabStrings& Tabs() { return FTabs; }
    // Copies the given texts.
    void SetTabs(const QStringList& Texts) { FTabs.Assign(Texts); }
    int TabIndex() const { return FTabIndex; }
    // Clamped to -1 .. the last tab; a change scrolls the selected tab into view and raises
    // OnChange, whether it came from the user or from code.
    void SetTabIndex(int Value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    TXPTabSetOptions Options() const { return FOptions; }
    void SetOptions(TXPTabSetOptions Value);
    TXPTabSetColors& Colors() { return FColors; }
    void SetColors(const TXPTabSetColors& Value) { FColors.Assign(Value); }
    bool UseGradient() const { return FOptions.Contains(tsoUseGradient); }
    void SetUseGradient(bool Value);

    std::function<void()> OnChange;

    // The strip as laid out now, the first visible tab, the tab under the mouse.
    xptabset::TStrip Strip() const;
    int FirstVisibleTab() const { return FFirst; }
    int HotTab() const { return FHotTab; }
    TXPUpDown* Scroller() const { return FScroller; }
    QRect TabRect(int Index) const;
    // Scrolls the strip so that Target is the first visible tab, as far as the rule allows.
    void ScrollTo(int Target);
    // The scroller's arrows, as a click on them does.
    void ScrollerStartClick();
    void ScrollerEndClick();

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Measures every tab in the font's widest style; lays the strip out when no update is
    // open.
    void MeasureTabs();

protected:
    virtual void Change() {
        if (OnChange) OnChange();
    }
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    friend class TXPTabStrings;
    friend class TXPTabSetColors;
    void Layout();
    void PlaceScroller();
    void AdjustSize();
    void KeepSelectedVisible();
    void UpdateScrollerButtons();
    void SetHotTab(int Value);
    void DrawTab(class QPainter& Canvas, int Index, const TRect& Rect, bool Selected);
    QFont TabFont(int Index) const;
    TColor TabTextColor(int Index) const;

    TXPTabStrings FTabs;
    TXPTabSetColors FColors;
    TXPUpDown* FScroller;
    TXPTabSetOptions FOptions = cDefaultTabSetOptions;
    TTabPosition FTabPosition = tpTabBottom;
    int FTabIndex = -1;
    int FUpdateCount = 0;
    int FFirst = 0;
    int FHotTab = -1;
    bool FKeepVisible = false;
    bool FAdjusting = false;
};
