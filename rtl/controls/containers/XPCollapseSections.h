// The collapsible sections panel: each section carries a small arrow button beside its top
// edge that hides it, the others taking its room; hidden neighbours share one expand button
// in the gap where they stood, which brings one back or offers a menu of several. The
// collapsed state is kept with the other section settings.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMenu>
#include <QPointer>

#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/widgets/XPExtCtrlsDraw.h"
#include "rtl/controls/containers/XPSplit.h"

class TXPCustomCollapseSection;
class TXPCustomCollapseSectionsPanel;

enum TXPAnimationKind : int { xakNone, xakFocusRects, xakFading, xakSliding };

using TXPSectionList = std::vector<TXPCustomCollapseSection*>;

// The arrow pictures, two cells (normal, hot) side by side: "XPCOLLAPSESECTION",
// "XPEXPANDSECTION" and "XPEXPANDSECTIONS".
QImage XPSectionGlyph(const QString& Name);
// "Hide <caption>" for a collapse button, "Show <caption>" for an expand button of one
// section, "Show hidden sections" for more; empty without sections.
QString ArrowButtonHint(const TXPSectionList& Sections, bool ExpandButton);

class TXPArrowButton : public TXPTransButton {
public:
    TXPArrowButton(TXPCustomCollapseSection* Owner, const QString& GlyphName);
    // The sections the button stands for.
    virtual void GetSections(TXPSectionList& List) const = 0;
    virtual bool IsExpandButton() const = 0;
    TXPCustomCollapseSection* OwnerSection() const { return FOwner; }
    // The hint as the panel's OnGetButtonHint leaves it.
    QString HintText() const;

protected:
    bool event(QEvent* Event) override;

private:
    TXPCustomCollapseSection* FOwner;
};

class TXPCollapseButton : public TXPArrowButton {
public:
    explicit TXPCollapseButton(TXPCustomCollapseSection* Owner);
    void GetSections(TXPSectionList& List) const override;
    bool IsExpandButton() const override { return false; }
};

class TXPExpandButton : public TXPArrowButton {
public:
    explicit TXPExpandButton(TXPCustomCollapseSection* Owner);
    void GetSections(TXPSectionList& List) const override { List = FSections; }
    bool IsExpandButton() const override { return true; }
    bool SeveralSections() const { return FSeveral; }
    // Switches the glyph between one section and several.
    void SetSeveralSections(bool Value);

private:
    friend class TXPCustomCollapseSectionsPanel;
    friend class TXPCustomCollapseSection;
    TXPSectionList FSections;
    bool FSeveral = false;
};

struct TXPCollapseProperties {
    TXPAnimationKind AnimationKind = xakNone;
    int Steps = 16;
    int Interval = 4; // milliseconds
    void Assign(const TXPCollapseProperties& Source) { *this = Source; }
};

class TXPCustomCollapseSection : public TXPCustomSection {
public:
    explicit TXPCustomCollapseSection(QWidget* Parent = nullptr);
    ~TXPCustomCollapseSection() override;
    QString ClassName() const override { return QStringLiteral("TXPCustomCollapseSection"); }

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    bool Collapsed() const { return FCollapsed; }
    // Only for a collapsible section, and collapsing only while the panel may lose one more.
    void SetCollapsed(bool Value);
    // SetCollapsed for a click on a button or the menu, which may animate.
    void UserSetCollapsed(bool Value);
    bool Collapsible() const { return FCollapsible; }
    // Off expands the section.
    void SetCollapsible(bool Value);
    // Whether the section belongs on the panel; a collapsed one is not on screen.
    bool SectionVisible() const { return FSectionVisible; }
    // Making a collapsed section visible again expands it.
    void setVisible(bool Visible) override;
    virtual void PlaceCollapseButton();

    TXPCollapseButton* CollapseButton() const { return FCollapseButton; }
    TXPExpandButton* ExpandButton() const { return FExpandButton; }
    TXPCustomCollapseSectionsPanel* CollapsePanel() const;

    std::function<void()> OnCollapse;
    std::function<void()> OnExpand;
    std::function<void()> OnCollapsing;
    std::function<void()> OnExpanding;

protected:
    virtual void DoCollapse() {
        if (OnCollapse) OnCollapse();
    }
    virtual void DoExpand() {
        if (OnExpand) OnExpand();
    }
    virtual void DoCollapsing() {
        if (OnCollapsing) OnCollapsing();
    }
    virtual void DoExpanding() {
        if (OnExpanding) OnExpanding();
    }
    bool event(QEvent* Event) override;

private:
    friend class TXPCustomCollapseSectionsPanel;
    void ChangeCollapsed(bool Value);
    void ExpandClick();

    QPointer<TXPCollapseButton> FCollapseButton; // children of the panel, owned here
    QPointer<TXPExpandButton> FExpandButton;
    bool FPlacingButtons = false;
    bool FCollapsible = true;
    bool FCollapsed = false;
    bool FClickChange = false;
    bool FSectionVisible = true;
    QString FCaption;
};

class TXPCollapseSection : public TXPCustomCollapseSection {
public:
    using TXPCustomCollapseSection::TXPCustomCollapseSection;
    QString ClassName() const override { return QStringLiteral("TXPCollapseSection"); }
};

class TXPCustomCollapseSectionsPanel : public TXPCustomSectionsPanel {
public:
    explicit TXPCustomCollapseSectionsPanel(QWidget* Parent = nullptr);
    // Saves with this panel's writer, so a section freed collapsed comes back collapsed.
    ~TXPCustomCollapseSectionsPanel() override;
    QString ClassName() const override { return QStringLiteral("TXPCustomCollapseSectionsPanel"); }

    bool CanCloseAll() const { return FCanCloseAll; }
    void SetCanCloseAll(bool Value);
    TXPCollapseProperties& CollapseProperties() { return FCollapseProperties; }
    void SetCollapseProperties(const TXPCollapseProperties& Value) { FCollapseProperties.Assign(Value); }
    QMenu* ExpandMenu() { return &FExpandMenu; }
    std::function<void(TXPCustomCollapseSectionsPanel* Sender, const TXPSectionList& Sections, bool Collapsed,
                       QString& HintStr)>
        OnGetButtonHint;

    // True with CanCloseAll or while more than one section is shown.
    bool CanCollapseMore() const;
    // Shows and places the collapse and expand buttons.
    void UpdateSectionButtons();
    bool IsSectionShown(const TXPCustomSection* Section) const override;
    int GetTopMargin() const override;
    int GetRightMargin() const override;
    int GetBottomMargin() const override;
    void UpdateLayout() override;

protected:
    void LoadSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) override;
    void SaveSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) override;
    // The section's animation of the panel's kind, from From to To (screen coordinates):
    // an outline, its image fading, or sliding over its place; it plays on while the
    // program runs.
    virtual void AnimateSection(QWidget* Section, bool Collapsing, const QRect& From, const QRect& To);

public:
    // The clock the next animation plays on; none gives the message loop's timer.
    std::function<std::unique_ptr<TRepeatClock>()> AnimationClock;
    TScreenAnimation* Animation() const { return FAnimation.get(); }

protected:
private:
    friend class TXPCustomCollapseSection;
    void MoveExpandButton(TXPExpandButton* Button, int Index);
    bool AnySectionCollapsible() const;

    bool FCanCloseAll = false;
    TXPCollapseProperties FCollapseProperties;
    std::unique_ptr<TScreenAnimation> FAnimation;
    QMenu FExpandMenu;
    bool FUpdatingButtons = false;
};

class TXPCollapseSectionsPanel : public TXPCustomCollapseSectionsPanel {
public:
    using TXPCustomCollapseSectionsPanel::TXPCustomCollapseSectionsPanel;
    QString ClassName() const override { return QStringLiteral("TXPCollapseSectionsPanel"); }
};
