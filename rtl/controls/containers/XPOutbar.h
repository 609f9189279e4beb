// An explorer-style task bar: a vertical stack of groups, each a coloured header with a
// caption and a round expand button over a panel of clickable items (an image and a
// caption drawn like a link). Groups slide open and shut, optionally fading in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>

#include "platform/Color.h"
#include "rtl/controls/base/XPControls.h"

class QObject;
class TImageList;
class TXPOutbar;
class TXPOutbarGroup;

// The colours of one group; a change repaints the bar.
class TXPOutGroupColors {
public:
    explicit TXPOutGroupColors(TXPOutbar* Bar)
        : FBar(Bar) {}
    virtual ~TXPOutGroupColors() = default;
#define XP_OUT_COLOR(Name)                                                                                   \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(TColor Value) {                                                                           \
        Store(F##Name, Value);                                                                               \
    }
    XP_OUT_COLOR(Color)
    XP_OUT_COLOR(FontColor)
    XP_OUT_COLOR(BeginColor)
    XP_OUT_COLOR(EndColor)
    XP_OUT_COLOR(HotColor)
    XP_OUT_COLOR(ArrowColor)
    XP_OUT_COLOR(ArrowHotColor)
    XP_OUT_COLOR(ButtonColor)
    XP_OUT_COLOR(ButtonFrameColor)
#undef XP_OUT_COLOR
    void Assign(const TXPOutGroupColors& Source);

protected:
    TColor FColor = 0;
    TColor FFontColor = 0;
    TColor FBeginColor = 0;
    TColor FEndColor = 0;
    TColor FHotColor = 0;
    TColor FArrowColor = 0;
    TColor FArrowHotColor = 0;
    TColor FButtonColor = 0;
    TColor FButtonFrameColor = 0;

private:
    void Store(TColor& Field, TColor Value);
    TXPOutbar* FBar;
};

// The default colours.
class TXPOutGroupHighColors : public TXPOutGroupColors {
public:
    explicit TXPOutGroupHighColors(TXPOutbar* Bar);
};

// The bar's background gradient, top to bottom.
class TXPOutbarColors {
public:
    explicit TXPOutbarColors(TXPOutbar* Bar)
        : FBar(Bar) {}
    virtual ~TXPOutbarColors() = default;
    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    void Assign(const TXPOutbarColors& Source);

protected:
    TColor FBeginColor = 0;
    TColor FEndColor = 0;

private:
    TXPOutbar* FBar;
};

class TXPOutbarHighColors : public TXPOutbarColors {
public:
    explicit TXPOutbarHighColors(TXPOutbar* Bar);
};

class TXPOutbarItem {
public:
    explicit TXPOutbarItem(TXPOutbarGroup* Group);
    ~TXPOutbarItem();
    TXPOutbarItem(const TXPOutbarItem&) = delete;
    TXPOutbarItem& operator=(const TXPOutbarItem&) = delete;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // The object attached to the item; with OwnsData the item frees it when replaced or
    // when the item goes.
    QObject* Data() const { return FData; }
    void SetData(QObject* Value);
    bool OwnsData = false;
    std::function<void(TXPOutbarItem* Item)> OnClick;
    // Caption, image index, parent-font flag and, without it, the font.
    void Assign(const TXPOutbarItem& Source);

    TXPOutbarGroup* Group() const { return FGroup; }
    QRect CaptionRect() const { return FCaptionRect; }
    QRect ImageRect() const { return FImageRect; }
    QRect RowRect() const { return FRowRect; }

protected:
    virtual void DoClick() {
        if (OnClick) OnClick(this);
    }

private:
    friend class TXPOutbar;
    friend class TXPOutbarGroup;
    void Layout(int Left, int Top, int Width);

    TXPOutbarGroup* FGroup;
    QString FCaption;
    QFont FFont;
    bool FParentFont = false;
    int FImageIndex = -1;
    QObject* FData = nullptr;
    QRect FCaptionRect;
    QRect FImageRect;
    QRect FRowRect;
};

class TXPOutbarGroup {
public:
    explicit TXPOutbarGroup(TXPOutbar* Bar);
    ~TXPOutbarGroup();
    TXPOutbarGroup(const TXPOutbarGroup&) = delete;
    TXPOutbarGroup& operator=(const TXPOutbarGroup&) = delete;

    TXPOutGroupColors& HighColors() { return *FHighColors; }
    void SetHighColors(const TXPOutGroupColors& Value) { FHighColors->Assign(Value); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Expanded() const { return FExpanded; }
    // Asks the group's and the bar's handlers, slides, stores, then tells them.
    void SetExpanded(bool Value);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TXPOutbarItem* AddItem(const QString& Caption);
    void DeleteItem(int Index);
    int ItemCount() const { return int(FItems.size()); }
    TXPOutbarItem* Items(int Index) const;
    // Caption, expanded state, parent-font flag and, without it, the font.
    void Assign(const TXPOutbarGroup& Source);

    std::function<void(TXPOutbarGroup* Sender)> OnCollapse;
    std::function<void(TXPOutbarGroup* Sender, bool& Allow)> OnCollapsing;
    std::function<void(TXPOutbarGroup* Sender)> OnExpand;
    std::function<void(TXPOutbarGroup* Sender, bool& Allow)> OnExpanding;
    std::function<void(TXPOutbarGroup* Sender, TXPOutbarItem* Item)> OnItemClick;

    TXPOutbar* Bar() const { return FBar; }
    QRect HeaderRect() const { return FHeaderRect; }
    QRect CaptionRect() const { return FCaptionRect; }
    QRect ButtonRect() const { return FButtonRect; }
    QRect PanelRect() const { return FPanelRect; }
    bool Animating() const { return FAnimating; }
    // The height of all items, open or not.
    int ItemsHeight() const;

protected:
    virtual void DoCollapse() {
        if (OnCollapse) OnCollapse(this);
    }
    virtual bool DoCollapsing() {
        bool allow = true;
        if (OnCollapsing) OnCollapsing(this, allow);
        return allow;
    }
    virtual void DoExpand() {
        if (OnExpand) OnExpand(this);
    }
    virtual bool DoExpanding() {
        bool allow = true;
        if (OnExpanding) OnExpanding(this, allow);
        return allow;
    }
    virtual void DoItemClick(TXPOutbarItem* Item) {
        if (OnItemClick) OnItemClick(this, Item);
    }

private:
    friend class TXPOutbar;
    friend class TXPOutbarItem;
    friend class TXPOutGroupColors;
    void Layout(int Left, int Top, int Width);
    void FontChanged();

    TXPOutbar* FBar;
    std::unique_ptr<TXPOutGroupColors> FHighColors;
    QString FCaption;
    bool FExpanded = false;
    QFont FFont;
    bool FParentFont = false;
    std::vector<std::unique_ptr<TXPOutbarItem>> FItems;
    QRect FButtonRect;
    QImage FButtonFace; // the rendered round button, 18 x 18
    bool FButtonFaceValid = false;
    QRect FCaptionRect;
    QRect FHeaderRect;
    QRect FPanelRect;
    bool FAnimating = false;
};

// What lies under a point of the bar.
enum : uint16_t {
    ohTopEdge = 0x1,
    ohBottomEdge = 0x2,
    ohLeftEdge = 0x4,
    ohRightEdge = 0x8,
    ohGroup = 0x10,
    ohItemRow = 0x20,
    ohCaption = 0x40,
    ohButton = 0x80,
    ohImage = 0x100,
};
struct TXPOutbarHit {
    TXPOutbarGroup* Group = nullptr;
    TXPOutbarGroup* HotHeader = nullptr;
    TXPOutbarItem* Item = nullptr;
    TXPOutbarItem* HotItem = nullptr;
    uint16_t Flags = 0;
    bool operator==(const TXPOutbarHit&) const = default;
};

// The header of a group whose caption font is TextHeight high, and an item row with
// images ImageHeight high.
int XPOutbarHeaderHeight(int TextHeight);
int XPOutbarRowHeight(int TextHeight, int ImageHeight);

class TXPOutbar : public TXPCustomControl {
public:
    explicit TXPOutbar(QWidget* Parent = nullptr);
    ~TXPOutbar() override;

    TXPOutbarColors& HighColors() { return *FHighColors; }
    void SetHighColors(const TXPOutbarColors& Value) { FHighColors->Assign(Value); }
    TXPOutbarGroup* AddGroup(const QString& Caption);
    void DeleteGroup(int Index);
    int GroupCount() const { return int(FGroups.size()); }
    TXPOutbarGroup* Groups(int Index) const;
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    int ScrollCount() const { return FScrollCount; }
    void SetScrollCount(int Value) { FScrollCount = std::max(0, Value); }
    // 0 turns the animation off.
    int ScrollTime() const { return FScrollTime; }
    void SetScrollTime(int Value) { FScrollTime = std::max(0, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool UseFading = false;
    // Only when the system's theme painting can be bound, which it cannot here.
    bool UseThemeAPI() const { return FUseThemeAPI; }
    void SetUseThemeAPI(bool Value);
    bool Designing = false;

    TXPOutbarHit HitTest(const QPoint& Point) const;
    const TXPOutbarHit& Hover() const { return FHover; }
    // Lays the groups out one under the other.
    void Realign();
    // Changes of groups and items between these lay the bar out once, at the last EndUpdate,
    // instead of once per change (a layout measures every caption).
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void AppearanceChanged() override;

    std::function<void(TXPOutbarGroup* Group)> OnGroupCollapse;
    std::function<void(TXPOutbarGroup* Group)> OnGroupExpand;
    std::function<void(TXPOutbarGroup* Group, bool& Allow)> OnGroupCollapsing;
    std::function<void(TXPOutbarGroup* Group, bool& Allow)> OnGroupExpanding;
    std::function<void(TXPOutbarItem* Item)> OnItemClick;
    std::function<void()> OnDblClick;

protected:
    virtual void DoGroupCollapse(TXPOutbarGroup* Group) {
        if (OnGroupCollapse) OnGroupCollapse(Group);
    }
    virtual bool DoGroupCollapsing(TXPOutbarGroup* Group);
    virtual void DoGroupExpand(TXPOutbarGroup* Group) {
        if (OnGroupExpand) OnGroupExpand(Group);
    }
    virtual bool DoGroupExpanding(TXPOutbarGroup* Group);
    virtual void DoItemClick(TXPOutbarItem* Item) {
        if (OnItemClick) OnItemClick(Item);
    }
    // One frame of a sliding group: the groups move and the bar repaints at once.
    virtual void AnimationFrame(TXPOutbarGroup* Group);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    friend class TXPOutbarGroup;
    friend class TXPOutbarItem;
    void Animate(TXPOutbarGroup* Group, bool Expanding);
    void RefreshHover(const QPoint& Point);
    void CancelPress();
    void UpdateCursor();
    void PaintGroup(QPainter& Canvas, TXPOutbarGroup& Group);
    void PaintButton(QPainter& Canvas, TXPOutbarGroup& Group, bool Hot);
    void PaintPanel(QPainter& Canvas, TXPOutbarGroup& Group);
    void RenderButtonFace(TXPOutbarGroup& Group);
    QPoint CursorPos() const;
    // A caption changed: inside an update only its row is laid out again at the end, when
    // nothing else moved the rows.
    void CaptionChanged(TXPOutbarItem* Item);
    void RelayoutCaptions();
    // The height of a font and the width of a caption in it: the bar is laid out again
    // whenever its items change, and measuring is the dearest part of laying out a row.
    int TextHeight(const QFont& Font);
    int CaptionWidth(const QFont& Font, const QString& Caption);
    struct TMeasuredFont {
        QFont Font;
        int Height = 0;
        QHash<QString, int> Widths;
    };
    TMeasuredFont& Measured(const QFont& Font);

    std::unique_ptr<TXPOutbarColors> FHighColors;
    std::vector<std::unique_ptr<TXPOutbarGroup>> FGroups;
    QPointer<TImageList> FImages;
    int FScrollCount = 30;
    int FScrollTime = 10;
    bool FTransparent = false;
    bool FUseThemeAPI = false;
    bool FDestroying = false;
    int FUpdateCount = 0;
    bool FRealignPending = false;
    // The items whose captions changed in the update, and what the last whole layout was
    // made for: the bar's width and the images' size.
    std::vector<TXPOutbarItem*> FCaptionsPending;
    int FLaidOutWidth = -1;
    QSize FLaidOutImages;
    // The few fonts the rows are drawn in; a row in the bar's own font shares its data and
    // is matched without comparing the fonts' descriptions.
    std::vector<TMeasuredFont> FMeasuredFonts;
    TXPOutbarHit FHover;
    bool FPressed = false;
    TXPOutbarHit FPressedHit;
};
