/*
 * Collapses and expands the sections of a panel with small arrow buttons. A click goes through
 * UserSetCollapsed and SetCollapsed, which checks whether the change is allowed, to
 * ChangeCollapsed, which flips the state, may animate, shows or hides the widget and asks the
 * panel for a new layout. The layout ends in UpdateSectionButtons, where neighbouring collapsed
 * sections are gathered under one expand button. A section keeps its visibility flag apart from
 * its collapsed flag, and the two together decide whether its widget is shown.
 */
#include "rtl/controls/containers/XPCollapseSections.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/IniFiles.h"

namespace {

// One arrow cell: 9 pixels wide, pointing up (collapse) or down (expand), doubled for
// several sections.
QImage ArrowCells(int Height, bool Up, bool Double) {
    QImage strip(18, Height, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    const QColor colours[] = {QColor(0x5A, 0x6B, 0x8C), QColor(0x1C, 0x4F, 0xC5)};
    for (int cell = 0; cell < 2; ++cell) {
        p.setPen(colours[cell]);
        const int x = 9 * cell;
        // Three rows of 7, 5 and 3 pixels, the widest at the bottom for up and at the top for
        // down. A single arrow of height 6 starts at (6 - 3) / 2 = 1; a double one of height 7
        // fills rows 0 to 2 and 4 to 6.
        const auto chevron = [&](int top) {
            for (int row = 0; row < 3; ++row) {
                const int y = Up ? top + 2 - row : top + row;
                p.drawLine(x + 1 + row, y, x + 7 - row, y);
            }
        };
        chevron(Double ? 0 : (Height - 3) / 2);
        if (Double) chevron(4);
    }
    return strip;
}

} // namespace

QImage XPSectionGlyph(const QString& Name) {
    if (Name == QLatin1String("XPCOLLAPSESECTION")) return ArrowCells(6, true, false);
    if (Name == QLatin1String("XPEXPANDSECTIONS")) return ArrowCells(7, false, true);
    return ArrowCells(5, false, false);
}

QString ArrowButtonHint(const TXPSectionList& Sections, bool ExpandButton) {
    if (Sections.empty()) return {};
    if (!ExpandButton) return QStringLiteral("Hide ") + Sections.front()->Caption();
    if (Sections.size() == 1) return QStringLiteral("Show ") + Sections.front()->Caption();
    return QStringLiteral("Show hidden sections");
}

// Buttons --------------------------------------------------------------------------------

TXPArrowButton::TXPArrowButton(TXPCustomCollapseSection* Owner, const QString& GlyphName)
    : TXPTransButton(nullptr, XPSectionGlyph(GlyphName), false)
    , FOwner(Owner) {
    // An explicit hide keeps Qt from showing the button along with its parent;
    // UpdateSectionButtons decides when it appears.
    hide();
}

QString TXPArrowButton::HintText() const {
    TXPSectionList sections;
    GetSections(sections);
    QString hint = ArrowButtonHint(sections, IsExpandButton());
    // The handler gets the ready default text and may change it; leaving it empty means no
    // tooltip. Its third argument is true for an expand button.
    if (TXPCustomCollapseSectionsPanel* panel = FOwner->CollapsePanel(); panel && panel->OnGetButtonHint)
        panel->OnGetButtonHint(panel, sections, IsExpandButton(), hint);
    return hint;
}

bool TXPArrowButton::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        const QString hint = HintText();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), hint, this);
        return true;
    }
    return TXPTransButton::event(Event);
}

TXPCollapseButton::TXPCollapseButton(TXPCustomCollapseSection* Owner)
    : TXPArrowButton(Owner, QStringLiteral("XPCOLLAPSESECTION")) {}

void TXPCollapseButton::GetSections(TXPSectionList& List) const {
    List = {OwnerSection()};
}

TXPExpandButton::TXPExpandButton(TXPCustomCollapseSection* Owner)
    : TXPArrowButton(Owner, QStringLiteral("XPEXPANDSECTION")) {}

void TXPExpandButton::SetSeveralSections(bool Value) {
    if (Value == FSeveral) return;
    FSeveral = Value;
    UpdateGlyph(
        XPSectionGlyph(Value ? QStringLiteral("XPEXPANDSECTIONS") : QStringLiteral("XPEXPANDSECTION")));
}

// Sections -------------------------------------------------------------------------------

TXPCustomCollapseSection::TXPCustomCollapseSection(QWidget* Parent)
    : TXPCustomSection(nullptr)
    , FCollapseButton(new TXPCollapseButton(this))
    , FExpandButton(new TXPExpandButton(this)) {
    FCollapseButton->OnClick = [this] { UserSetCollapsed(true); };
    FExpandButton->OnClick = [this] { ExpandClick(); };
    if (Parent) SetParent(Parent);
}

TXPCustomCollapseSection::~TXPCustomCollapseSection() {
    // The buttons are children of the section's parent, which may have deleted them already; the
    // QPointer is then null and delete does nothing.
    delete FCollapseButton.data();
    delete FExpandButton.data();
}

TXPCustomCollapseSectionsPanel* TXPCustomCollapseSection::CollapsePanel() const {
    return dynamic_cast<TXPCustomCollapseSectionsPanel*>(Panel());
}

void TXPCustomCollapseSection::SetCollapsed(bool Value) {
    if (!FCollapsible) return;
    // Collapsing the last shown section is silently ignored unless CanCloseAll is set. Outside
    // such a panel there is no limit.
    if (Value && CollapsePanel() && !CollapsePanel()->CanCollapseMore()) return;
    ChangeCollapsed(Value);
}

void TXPCustomCollapseSection::UserSetCollapsed(bool Value) {
    // ChangeCollapsed animates only under this flag. It is cleared on an exception too, or later
    // changes made by the program would animate as well.
    FClickChange = true;
    try {
        SetCollapsed(Value);
    } catch (...) {
        FClickChange = false;
        throw;
    }
    FClickChange = false;
}

void TXPCustomCollapseSection::SetCollapsible(bool Value) {
    FCollapsible = Value;
    // Not through SetCollapsed, which would refuse now that FCollapsible is off. The layout below
    // is needed even if nothing expanded, because margins and buttons depend on collapsible
    // sections.
    if (!Value) ChangeCollapsed(false);
    if (Panel()) Panel()->UpdateLayout();
}

void TXPCustomCollapseSection::setVisible(bool Visible) {
    // Only the step from hidden to visible expands; showing a section that is visible but
    // collapsed leaves it collapsed.
    if (Visible && !FSectionVisible && FCollapsible) ChangeCollapsed(false);
    FSectionVisible = Visible;
    TXPCustomSection::setVisible(Visible && !FCollapsed);
    if (TXPCustomCollapseSectionsPanel* panel = CollapsePanel()) panel->UpdateSectionButtons();
}

void TXPCustomCollapseSection::ChangeCollapsed(bool Value) {
    if (Value == FCollapsed) return;
    FCollapsed = Value;
    if (Value)
        DoCollapsing();
    else
        DoExpanding();
    TXPCustomCollapseSectionsPanel* panel = CollapsePanel();
    if (panel && FClickChange && panel->FCollapseProperties.AnimationKind != xakNone) {
        const QRect section(mapToGlobal(QPoint(0, 0)), size());
        QWidget* button = FCollapseButton;
        if (!Value)
            // The expand button that stands for this section: the last one shown up to it.
            for (int i = 0; i < panel->SectionCount(); ++i) {
                auto* s = dynamic_cast<TXPCustomCollapseSection*>(panel->SectionByIndex(i));
                // With neighbours B and C both collapsed, only B's button is shown, so expanding C
                // starts from B's. The buttons still stand as the last layout left them, since the
                // new one runs further down.
                if (s && s->FExpandButton && s->FExpandButton->isVisibleTo(panel)) button = s->FExpandButton;
                if (s == this) break;
            }
        if (button) {
            const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
            if (Value)
                panel->AnimateSection(this, true, section, at);
            else
                panel->AnimateSection(this, false, at, section);
        }
    }
    // Calls the base directly: this class's setVisible would overwrite FSectionVisible, and a
    // collapsed section would then count as not belonging on the panel.
    TXPCustomSection::setVisible(FSectionVisible && !FCollapsed);
    if (panel) panel->UpdateLayout();
    if (Value)
        DoCollapse();
    else
        DoExpand();
}

void TXPCustomCollapseSection::ExpandClick() {
    TXPCustomCollapseSectionsPanel* panel = CollapsePanel();
    if (!panel || !FExpandButton) return;
    // A copy, because expanding lays the panel out anew and UpdateSectionButtons can rewrite
    // FSections meanwhile.
    const TXPSectionList sections = FExpandButton->FSections;
    if (sections.size() == 1) {
        sections.front()->UserSetCollapsed(false);
        return;
    }
    QMenu& menu = panel->FExpandMenu;
    menu.clear();
    for (TXPCustomCollapseSection* section : sections) {
        // The popup call returns at once, so an action can run long after this method; the pointer
        // turns null if the section is deleted before that.
        QPointer<TXPCustomCollapseSection> target = section;
        menu.addAction(section->Caption(), section, [target] {
            if (target) target->UserSetCollapsed(false);
        });
    }
    menu.popup(QCursor::pos());
}

void TXPCustomCollapseSection::PlaceCollapseButton() {
    if (FPlacingButtons || !FCollapseButton) return;
    FPlacingButtons = true;
    FCollapseButton->move(x() + width() + 2, y() + 2);
    FPlacingButtons = false;
}

bool TXPCustomCollapseSection::event(QEvent* Event) {
    const bool result = TXPCustomSection::event(Event);
    switch (Event->type()) {
    case QEvent::ParentChange:
        // The buttons live beside the section rather than in it, so an expand button can stay on
        // screen while its section is hidden. Qt hides a widget when its parent changes, so
        // UpdateSectionButtons has to show it again.
        for (QWidget* button : {static_cast<QWidget*>(FCollapseButton), static_cast<QWidget*>(FExpandButton)})
            if (button) button->setParent(parentWidget());
        PlaceCollapseButton();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        PlaceCollapseButton();
        break;
    default:
        break;
    }
    return result;
}

// The panel ------------------------------------------------------------------------------

TXPCustomCollapseSectionsPanel::~TXPCustomCollapseSectionsPanel() {
    // Has to run in this destructor: once it has ended, virtual calls no longer reach this class's
    // SaveSection, which writes the _Collapsed keys.
    SaveOnDestruction();
}

TXPCustomCollapseSectionsPanel::TXPCustomCollapseSectionsPanel(QWidget* Parent)
    : TXPCustomSectionsPanel(Parent)
    , FExpandMenu(this) {}

void TXPCustomCollapseSectionsPanel::SetCanCloseAll(bool Value) {
    if (Value == FCanCloseAll) return;
    FCanCloseAll = Value;
    UpdateSectionButtons();
}

bool TXPCustomCollapseSectionsPanel::CanCollapseMore() const {
    return FCanCloseAll || GetShownSections().size() > 1;
}

bool TXPCustomCollapseSectionsPanel::IsSectionShown(const TXPCustomSection* Section) const {
    const auto* s = dynamic_cast<const TXPCustomCollapseSection*>(Section);
    if (!s) return TXPCustomSectionsPanel::IsSectionShown(Section);
    // Uses the section's flags and not the widget's visibility, so the answer holds while the
    // panel itself is hidden. When designing, every collapse section counts as shown.
    return (s->SectionVisible() && !s->Collapsed()) || Designing;
}

bool TXPCustomCollapseSectionsPanel::AnySectionCollapsible() const {
    for (int i = 0; i < SectionCount(); ++i)
        if (auto* s = dynamic_cast<TXPCustomCollapseSection*>(SectionByIndex(i)); s && s->Collapsible())
            return true;
    return false;
}

// A margin of 8 gives 13, which holds the 2 pixel gap and the 9 pixel arrow; a margin of 20 stays
// 20.
int TXPCustomCollapseSectionsPanel::GetRightMargin() const {
    // Room for the buttons beside the sections.
    return AnySectionCollapsible() && Margin() < 14 ? 13 : Margin();
}

// The floor of 7 equals the height of the taller expand picture, the double arrow: a margin of 5
// gives 7, one of 10 stays 10.
int TXPCustomCollapseSectionsPanel::GetTopMargin() const {
    // Room above the first shown section for the expand button of a hidden first one.
    if (SectionCount() > 0 && AnySectionCollapsible() && !IsSectionShown(SectionByIndex(0)))
        return Margin() >= 8 ? Margin() : 7;
    return TXPCustomSectionsPanel::GetTopMargin();
}

int TXPCustomCollapseSectionsPanel::GetBottomMargin() const {
    if (SectionCount() > 0 && !IsSectionShown(SectionByIndex(SectionCount() - 1)))
        return std::max(SplitterWidth() + 2, Margin());
    return TXPCustomSectionsPanel::GetBottomMargin();
}

void TXPCustomCollapseSectionsPanel::UpdateLayout() {
    TXPCustomSectionsPanel::UpdateLayout();
    UpdateSectionButtons();
}

void TXPCustomCollapseSectionsPanel::UpdateSectionButtons() {
    if (FUpdatingButtons) return;
    FUpdatingButtons = true;
    const bool can = CanCollapseMore();
    // The expand button of the current run of collapsed neighbours, null between runs. For A and B
    // collapsed, C shown and D collapsed, A's button stands for A and B, and D's for D alone.
    TXPExpandButton* group = nullptr;
    for (int i = 0; i < SectionCount(); ++i) {
        auto* section = dynamic_cast<TXPCustomCollapseSection*>(SectionByIndex(i));
        if (!section || !section->FCollapseButton || !section->FExpandButton) {
            group = nullptr;
            continue;
        }
        const bool shown = IsSectionShown(section);
        section->FCollapseButton->setVisible(can && shown && section->Collapsible());
        section->PlaceCollapseButton();
        TXPExpandButton* expand = section->FExpandButton;
        // A section hidden by setVisible(false) gets no button and ends the run, as a shown one
        // does.
        const bool expandVisible = section->SectionVisible() && !shown && section->Collapsible();
        if (!expandVisible) {
            expand->hide();
            group = nullptr;
            continue;
        }
        if (group) {
            group->SetSeveralSections(true);
            group->FSections.push_back(section);
            // Moved again for each section that joins, because the place depends on what follows
            // the run's last one.
            MoveExpandButton(group, i);
            expand->hide();
        } else {
            group = expand;
            group->SetSeveralSections(false);
            group->FSections = {section};
            group->move(width() - GetRightMargin() + 2, group->y());
            MoveExpandButton(group, i);
            group->raise();
            group->show();
        }
    }
    FUpdatingButtons = false;
}

void TXPCustomCollapseSectionsPanel::MoveExpandButton(TXPExpandButton* Button, int Index) {
    const std::vector<TXPCustomSection*> shown = GetShownSections();
    // Here -1 stands for not found. The button goes just above the next shown section: at y 120
    // with splitter 6 and a button 5 high it lands at 114.
    int y = -1;
    for (int i = Index + 1; i < SectionCount() && y < 0; ++i)
        if (IsSectionShown(SectionByIndex(i))) y = SectionByIndex(i)->y();
    // Nothing shown follows, so the button goes under the last shown section: with its bottom row
    // at 99, splitter 6 and a button 5 high, y is 106 and the button lands at 100.
    if (y < 0) y = shown.empty() ? GetTopMargin() : shown.back()->geometry().bottom() + 1 + SplitterWidth();
    Button->move(Button->x(), y - std::max(SplitterWidth(), Button->height()));
}

void TXPCustomCollapseSectionsPanel::LoadSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) {
    auto* section = dynamic_cast<TXPCustomCollapseSection*>(Section);
    if (!section) {
        TXPCustomSectionsPanel::LoadSection(Section, Ini, Index);
        return;
    }
    // The visibility is read against the section's own, not its window's (hidden while
    // collapsed).
    const QString suffix = QString::number(Index);
    section->SizeCoef =
        Ini.ReadFloat(QString(), objectName() + QStringLiteral("_SizeCoef") + suffix, section->SizeCoef);
    // Visibility comes before the collapsed state, because making a hidden section visible expands
    // it and would undo a collapse loaded earlier. Keys end in the section's index, so stored
    // values follow position, not caption.
    section->setVisible(Ini.ReadBool(QString(), objectName() + QStringLiteral("_Visibility") + suffix,
                                     section->SectionVisible()));
    section->SetCollapsed(
        Ini.ReadBool(QString(), objectName() + QStringLiteral("_Collapsed") + suffix, section->Collapsed()));
}

void TXPCustomCollapseSectionsPanel::SaveSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) {
    TXPCustomSectionsPanel::SaveSection(Section, Ini, Index);
    auto* section = dynamic_cast<TXPCustomCollapseSection*>(Section);
    if (!section) return;
    const QString suffix = QString::number(Index);
    // Written after the base's values, so SectionVisible() is what stays under this key: a
    // collapsed section is stored as visible although its widget is hidden.
    Ini.WriteBool(QString(), objectName() + QStringLiteral("_Visibility") + suffix,
                  section->SectionVisible());
    Ini.WriteBool(QString(), objectName() + QStringLiteral("_Collapsed") + suffix, section->Collapsed());
}

void TXPCustomCollapseSectionsPanel::AnimateSection(QWidget* Section, bool Collapsing, const QRect& From,
                                                    const QRect& To) {
    const int steps = std::max(1, FCollapseProperties.Steps);
    const int interval = std::max(0, FCollapseProperties.Interval);
    std::unique_ptr<TRepeatClock> clock = AnimationClock ? AnimationClock() : nullptr;
    switch (FCollapseProperties.AnimationKind) {
    case xakFading:
        if (Section) {
            FAnimation = TScreenAnimation::AnimateFade(Section, Collapsing, From, To, steps, interval,
                                                       std::move(clock));
            break;
        }
        // Without a section there is no image to fade, so the outline is used; clock has not been
        // moved from on this path.
        [[fallthrough]];
    case xakFocusRects:
        FAnimation = TScreenAnimation::AnimateFocusRect(From, To, steps, interval, std::move(clock));
        break;
    case xakSliding:
        // The section slides over its own place, whichever way it goes.
        if (Section)
            FAnimation = TScreenAnimation::AnimateSlide(Section, Collapsing, Collapsing ? From : To, interval,
                                                        std::move(clock));
        break;
    default:
        break;
    }
}
