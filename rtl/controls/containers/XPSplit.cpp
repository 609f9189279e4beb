/*
 * Stacks sections from top to bottom with a draggable splitter between neighbours, and turns
 * weights into pixel heights. The weight in SizeCoef is the lasting state: UpdateLayout passes the
 * weights through ComputeSizes and places sections and splitters from the result. A drag runs from
 * the splitter's mouse handlers through OnCanResize, which limits the position, to OnMoved, where
 * the section has the panel recompute weights and then lay out. An update count and a layout flag
 * hold back nested layouts. Weights and visibility can be kept in the registry by section index.
 */
#include "rtl/controls/containers/XPSplit.h"

#include <cmath>
#include <numeric>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Registry.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

// While no function is set, GetRegistryPath returns RegistryKey alone; once set, its result goes
// in front of the key.
std::function<QString()> SectionsRegistryPathHook;

namespace {

// Nearest integer, halves to even.
int RoundEven(double Value) {
    return static_cast<int>(std::nearbyint(Value));
}

// Clears a flag on every path out of a layout step.
class TFlagGuard {
public:
    // The destructor writes false and does not restore an earlier value, so a guard must not be
    // placed on a flag that is already true. UpdateLayout tests the flag first for this reason.
    explicit TFlagGuard(bool& Flag)
        : FFlag(Flag) {
        FFlag = true;
    }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

} // namespace

// Scales the weights to a sum of 1 and keeps their ratios: 100 and 300 become 0.25 and 0.75. A
// zero sum is left alone, since it can't be divided by.
void NormalizeCoefficients(TCoefList& Weights) {
    const double sum = std::accumulate(Weights.begin(), Weights.end(), 0.0);
    if (sum == 1.0 || sum == 0.0) return;
    for (double& w : Weights)
        w /= sum;
}

TSizeList ComputeSectionSizes(std::vector<TSectionMetrics>& Sections, int Available, int ResizingIndex,
                              int ResizingSize) {
    const int n = static_cast<int>(Sections.size());
    TSizeList sizes(static_cast<size_t>(n), -1);
    if (n == 0) return sizes;
    std::vector<bool> atMinimum(static_cast<size_t>(n), false);
    double sum = 0;
    for (const TSectionMetrics& s : Sections)
        sum += s.Weight;
    // During a drag the sections above keep their heights and the dragged one takes the size asked
    // for, so only those below adapt. An index of -1 means no drag. A negative ResizingSize still
    // counts as undecided, and the section is then sized like the others.
    if (ResizingIndex >= 0 && ResizingIndex < n) {
        for (int i = 0; i < ResizingIndex; ++i)
            sizes[static_cast<size_t>(i)] = Sections[static_cast<size_t>(i)].Height;
        sizes[static_cast<size_t>(ResizingIndex)] = ResizingSize;
    }
    double flex = 0;
    for (int i = 0; i < n; ++i) {
        const TSectionMetrics& s = Sections[static_cast<size_t>(i)];
        int& size = sizes[static_cast<size_t>(i)];
        if (size >= 0) continue;
        // Fixed sections keep their height, and so does every undecided section when the weights
        // add up to nearly nothing and can't be divided by.
        if (!s.Resizeable || std::fabs(sum) <= 1e-6) {
            size = s.Height;
            continue;
        }
        // The test uses the share of the whole height, not of what the decided sections leave. A
        // share equal to the minimum is also held there.
        if (RoundEven(Available * s.Weight / sum) > s.MinSize) {
            flex += s.Weight;
        } else {
            size = s.MinSize;
            atMinimum[static_cast<size_t>(i)] = true;
        }
    }
    // Adds up the heights decided so far, leaving out the section Except; -1 leaves out none.
    auto given = [&](int Except) {
        int total = 0;
        for (int i = 0; i < n; ++i)
            if (i != Except && sizes[static_cast<size_t>(i)] >= 0) total += sizes[static_cast<size_t>(i)];
        return total;
    };
    const int remaining = Available - given(-1);
    // The last flexible section takes the exact remainder instead of a rounded share, so rounding
    // can't leave a gap. Three equal weights in 100 pixels give 33, 33 and 34.
    int lastFlexible = -1;
    for (int i = 0; i < n; ++i)
        if (sizes[static_cast<size_t>(i)] < 0) lastFlexible = i;
    if (flex > 1e-6)
        for (int i = 0; i < n; ++i) {
            if (sizes[static_cast<size_t>(i)] >= 0) continue;
            sizes[static_cast<size_t>(i)] =
                i == lastFlexible ? 0 : RoundEven(remaining * Sections[static_cast<size_t>(i)].Weight / flex);
        }
    if (lastFlexible >= 0 && flex > 1e-6)
        sizes[static_cast<size_t>(lastFlexible)] = Available - given(lastFlexible);
    // A height can still be negative when the flexible weights are nearly zero or the decided
    // sections need more than is available. The current height then stands in.
    for (int i = 0; i < n; ++i)
        if (sizes[static_cast<size_t>(i)] < 0)
            sizes[static_cast<size_t>(i)] = Sections[static_cast<size_t>(i)].Height;

    // Sections held at their minimum share what is left over in proportion to their weights.
    const int total = given(-1);
    // This happens when no flexible section was there to take the remainder. Say 300 is available,
    // the first section is dragged to 200 and the second, with weight 0.1, is held at 40. The 60
    // left over plus its 40 give it 100.
    if (total < Available) {
        double minWeights = 0;
        int shared = Available - total;
        for (int i = 0; i < n; ++i)
            if (atMinimum[static_cast<size_t>(i)]) {
                minWeights += Sections[static_cast<size_t>(i)].Weight;
                shared += sizes[static_cast<size_t>(i)];
            }
        if (minWeights > 1e-6 && Available > 0)
            for (int i = 0; i < n; ++i) {
                if (!atMinimum[static_cast<size_t>(i)]) continue;
                TSectionMetrics& s = Sections[static_cast<size_t>(i)];
                sizes[static_cast<size_t>(i)] = RoundEven(shared * s.Weight / minWeights);
                // The weight is rewritten as a share of Available, 100 / 300 in that case, so that
                // the next layout starts from the new height.
                s.Weight = s.Weight / minWeights * (static_cast<double>(shared) / Available);
            }
    }
    return sizes;
}

// --- splitter ---------------------------------------------------------------------------

TXPSectionSplitter::TXPSectionSplitter(QWidget* Parent)
    : QWidget(Parent) {
    setCursor(Qt::SplitVCursor);
    // The height is provisional: joining a panel sets it to the panel's SplitterWidth.
    resize(width(), 5);
}

// The preview bars are children of the panel, so they do not go away with the splitter. A bar the
// panel has already deleted reads as null, and deleting null does nothing.
TXPSectionSplitter::~TXPSectionSplitter() {
    for (QPointer<QWidget>& line : FLines)
        delete line.data();
}

void TXPSectionSplitter::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    update();
}

TXPCustomSectionsPanel* TXPSectionSplitter::Panel() const {
    return dynamic_cast<TXPCustomSectionsPanel*>(parentWidget());
}

// The handler can both move the position, through the reference, and refuse it. Without a handler
// every position is accepted.
bool TXPSectionSplitter::CanResize(int& NewPosition) {
    bool accept = true;
    if (OnCanResize) OnCanResize(this, NewPosition, accept);
    return accept;
}

// Removes the old bars and builds new ones on each call, so a drag repeats the call to move them.
// The styles other than line and pattern get no bars.
void TXPSectionSplitter::ShowLines(bool Show) {
    for (QPointer<QWidget>& line : FLines)
        delete line.data();
    FLines.clear();
    TXPCustomSectionsPanel* panel = Panel();
    if (!Show || !panel || (ResizeStyle != rsLine && ResizeStyle != rsPattern)) return;
    std::vector<TXPSectionSplitter*> splitters;
    // With ExtendedResize a bar is shown for each visible splitter, because the other splitters
    // will move too.
    if (panel->ExtendedResize) {
        for (TXPCustomSection* section : panel->GetShownSections())
            if (section->Splitter() && section->Splitter()->isVisibleTo(panel))
                splitters.push_back(section->Splitter());
    } else {
        splitters.push_back(this);
    }
    for (TXPSectionSplitter* splitter : splitters) {
        // The bar is made directly as a child of the panel, which goes round the type check in
        // InsertControl.
        auto* line = new QWidget(panel);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setBrush(QPalette::Window,
                     ResizeStyle == rsPattern ? QBrush(Qt::black, Qt::Dense4Pattern) : QBrush(Qt::darkGray));
        line->setPalette(pal);
        // The bar stands at the pending position while the real splitter stays where it is until
        // the drag is applied.
        line->setGeometry(splitter->x(), splitter->SizingPosition(), splitter->width(), splitter->height());
        line->show();
        line->raise();
        FLines.emplace_back(line);
    }
}

void TXPSectionSplitter::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    FSizing = true;
    FPressY = static_cast<int>(Event->position().y());
    // The press keeps the splitter's top and each shown section's height as a fixed base. The
    // adjacent mode computes from these, so errors don't build up over many moves.
    FTopAtPress = y();
    FSizingPos = y();
    if (TXPCustomSectionsPanel* panel = Panel())
        for (TXPCustomSection* section : panel->GetShownSections())
            section->DragStartHeight = section->height();
    // Key events go to the focused widget; without the focus, Escape would not reach keyPressEvent
    // during the drag.
    setFocus(Qt::MouseFocusReason);
    if (ResizeStyle == rsLine || ResizeStyle == rsPattern) {
        // PreviewResize sets the sizing positions of the other splitters, which ShowLines then
        // reads, so it has to come first.
        if (TXPCustomSectionsPanel* panel = Panel()) panel->PreviewResize(this);
        ShowLines(true);
    }
}

void TXPSectionSplitter::mouseMoveEvent(QMouseEvent* Event) {
    if (!FSizing || !(Event->buttons() & Qt::LeftButton)) return;
    // Mapping to the parent gives coordinates that stay valid while the splitter itself moves.
    // Grabbed 2 pixels below its top with the mouse at 152 in the panel, the splitter's new top is
    // 150.
    int position = mapToParent(Event->position().toPoint()).y() - FPressY;
    if (!CanResize(position)) return;
    FSizingPos = position;
    if (ResizeStyle == rsUpdate) {
        ApplyPosition();
    } else if (ResizeStyle == rsLine || ResizeStyle == rsPattern) {
        if (TXPCustomSectionsPanel* panel = Panel()) panel->PreviewResize(this);
        ShowLines(true);
    }
}

void TXPSectionSplitter::mouseReleaseEvent(QMouseEvent* /*Event*/) {
    if (!FSizing) return;
    ShowLines(false);
    // StopSizing gets false because ApplyPosition has already reported the position.
    ApplyPosition();
    StopSizing(false);
}

void TXPSectionSplitter::keyPressEvent(QKeyEvent* Event) {
    if (FSizing && Event->key() == Qt::Key_Escape) {
        StopSizing(true);
        return;
    }
    QWidget::keyPressEvent(Event);
}

// Reports a position once: in the rsUpdate style the last move has already applied it, so the
// release that follows has nothing to do.
void TXPSectionSplitter::ApplyPosition() {
    if (FSizingPos == FLastApplied) return;
    update();
    if (OnMoved) OnMoved(this);
    FLastApplied = FSizingPos;
}

void TXPSectionSplitter::StopSizing(bool Notify) {
    if (!FSizing) return;
    ShowLines(false);
    // The flag is cleared before the handler runs, so the drag already counts as over when OnMoved
    // is called.
    FSizing = false;
    if (Notify && OnMoved) OnMoved(this);
}

void TXPSectionSplitter::paintEvent(QPaintEvent* /*Event*/) {
    if (OnPaint) {
        OnPaint(this);
        return;
    }
    if (FTransparent) return;
    QPainter canvas(this);
    canvas.fillRect(rect(), XPQColor(XPColors.BtnFaceColor));
}

// --- section ----------------------------------------------------------------------------

TXPCustomSection::TXPCustomSection(QWidget* Parent)
    : TXPCustomTransparentControl(Parent)
    , FSplitter(new TXPSectionSplitter(nullptr)) {
    // The splitter starts hidden and without a parent. ParentChanged puts it beside the section in
    // the panel, and the layout decides whether it shows.
    FSplitter->hide();
    FSplitter->OnCanResize = [this](TXPSectionSplitter* Sender, int& NewSize, bool& Accept) {
        SplitterCanResize(Sender, NewSize, Accept);
    };
    FSplitter->OnMoved = [this](TXPSectionSplitter* Sender) { SplitterMoved(Sender); };
    resize(185, height());
    // The base constructor sets the parent before this class's event override can be reached, so
    // joining the panel is done by hand here.
    ParentChanged();
}

// The splitter belongs to the section but is a child of the panel, so the section deletes it
// itself.
TXPCustomSection::~TXPCustomSection() {
    if (FPanel) std::erase(FPanel->FSections, this);
    delete FSplitter.data();
}

TXPCustomSectionsPanel* TXPCustomSection::Panel() const {
    return FPanel.data();
}

void TXPCustomSection::SetShowBorder(bool Value) {
    if (Value == FShowBorder) return;
    FShowBorder = Value;
    // The one-pixel margin keeps children off the border line.
    setContentsMargins(Value ? QMargins(1, 1, 1, 1) : QMargins());
    update();
}

void TXPCustomSection::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    if (FShowBorder) update();
}

void TXPCustomSection::SetParent(QWidget* Parent) {
    // The check comes before setParent, so a refused parent leaves the section where it was. Null
    // is allowed and detaches the section.
    if (Parent && !dynamic_cast<TXPCustomSectionsPanel*>(Parent))
        throw ESectionsPanelError(ClassName() +
                                  QStringLiteral(" can be inserted only in TXPCustomSectionsPanel."));
    setParent(Parent);
}

// Moves the section's registration from one panel to another. The constructor and the ParentChange
// event both come here, and an unchanged panel returns at once, so a section isn't entered twice.
void TXPCustomSection::ParentChanged() {
    auto* panel = dynamic_cast<TXPCustomSectionsPanel*>(parentWidget());
    if (panel == FPanel) return;
    TXPCustomSectionsPanel* old = FPanel.data();
    FPanel = panel;
    if (old) {
        std::erase(old->FSections, this);
        old->RefreshCoefficients();
    }
    if (!FSplitter) return;
    // The splitter follows into the same parent, or to none, so that both share one coordinate
    // system.
    FSplitter->setParent(parentWidget());
    if (panel) {
        // The place in this list sets the order from top to bottom and the index used in registry
        // names. The section is added before the refresh so that its weight takes part.
        panel->FSections.push_back(this);
        FSplitter->ResizeStyle = panel->ResizeStyle();
        FSplitter->resize(FSplitter->width(), panel->SplitterWidth());
        panel->RefreshCoefficients();
    }
}

// Turns a height set in code into a weight and scales the other resizable sections so that the
// shown weights add up to 1. With 400 pixels of room, a height of 100 gives 0.25. If fixed
// sections hold 0.15 and the other resizable ones 0.5, those are multiplied by 0.6 / 0.5 = 1.2.
// Outside a panel only the geometry is set.
void TXPCustomSection::SetBounds(const QRect& Bounds) {
    setGeometry(Bounds);
    TXPCustomSectionsPanel* panel = Panel();
    if (!panel) return;
    const std::vector<TXPCustomSection*> shown = panel->GetShownSections();
    const int n = static_cast<int>(shown.size());
    const int room =
        panel->height() - panel->GetTopMargin() - panel->GetBottomMargin() - (n - 1) * FSplitter->height();
    SizeCoef = room > 0 ? static_cast<double>(height()) / room : 0;
    double fixed = SizeCoef;
    double own = 0;
    for (TXPCustomSection* s : shown) {
        if (s == this) continue;
        if (s->Resizeable)
            own += s->SizeCoef;
        else
            fixed += s->SizeCoef;
    }
    const double scale = own > 0 ? (1 - fixed) / own : 0;
    for (TXPCustomSection* s : shown)
        if (s != this && s->Resizeable) s->SizeCoef *= scale;
    panel->UpdateLayout();
}

void TXPCustomSection::VisibleChanged() {
    // isHidden tells whether the section itself was hidden, so a section in a window that isn't on
    // screen yet still counts as shown.
    if (FSplitter && FPanel) FSplitter->setVisible(!isHidden());
    if (FPanel) FPanel->UpdateLayout();
}

bool TXPCustomSection::event(QEvent* Event) {
    const bool result = TXPCustomTransparentControl::event(Event);
    switch (Event->type()) {
    case QEvent::ParentChange:
        ParentChanged();
        break;
    // These two events arrive even while the panel is not visible, unlike Show and Hide, so a
    // change made before the window opens is noticed.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        VisibleChanged();
        break;
    default:
        break;
    }
    return result;
}

void TXPCustomSection::paintEvent(QPaintEvent* /*Event*/) {
    QPainter canvas(this);
    PaintBackground(canvas);
    if (FShowBorder) {
        canvas.setPen(XPQColor(FBorderColor));
        canvas.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// NewSize is the splitter's proposed top in panel coordinates, not a height. Moving up stops at
// the section's minimum, or at its full height when it is fixed. Moving down stops where the
// sections below would no longer fit.
void TXPCustomSection::SplitterCanResize(TXPSectionSplitter* Sender, int& NewSize, bool& Accept) {
    TXPCustomSectionsPanel* panel = Panel();
    if (!panel) return;
    Accept = true;
    if (NewSize < Sender->y()) {
        const int lowest = y() + (Resizeable ? MinSize : height());
        NewSize = std::max(NewSize, lowest);
        return;
    }
    const std::vector<TXPCustomSection*> shown = panel->GetShownSections();
    const int lastResizable = TXPCustomSectionsPanel::LastResizableIndex(shown);
    int below = 0;
    int count = 0;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const TXPCustomSection* s = shown[static_cast<size_t>(i)];
        if (s->y() <= Sender->y()) continue;
        // In the standard mode only the last resizable section gives way, so all others count with
        // their full height.
        const bool mayShrink = s->Resizeable && (panel->ResizeMode() != xrmStandard || i == lastResizable);
        below += mayShrink ? s->MinSize : s->height();
        ++count;
    }
    below += std::max(0, count - 1) * panel->SplitterWidth();
    // With a panel 400 high, no bottom margin, splitters of 5 and two shrinkable sections below
    // with minimum 50, below is 50 + 50 + 5 = 105. The splitter's top can then go down to 400 - 5
    // - 105 = 290.
    const int highest = panel->height() - panel->GetBottomMargin() - panel->SplitterWidth() - below;
    NewSize = std::min(NewSize, highest);
}

void TXPCustomSection::SplitterMoved(TXPSectionSplitter* Sender) {
    TXPCustomSectionsPanel* panel = Panel();
    if (!panel) return;
    // The order matters: ComputeSizes recognises the dragged section by this pointer,
    // ResizeFromSplitter needs the geometry from before the layout, and UpdateLayout clears the
    // pointer at its end.
    panel->ResizingSection = this;
    panel->ResizeFromSplitter(Sender);
    panel->UpdateLayout();
}

// --- panel ------------------------------------------------------------------------------

TXPCustomSectionsPanel::TXPCustomSectionsPanel(QWidget* Parent)
    : TXPCustomTransparentControl(Parent) {
    resize(185, 185);
}

TXPCustomSectionsPanel::~TXPCustomSectionsPanel() {
    // Saving needs the section list intact, so it comes first. The sections then lose their
    // pointer to the panel, because they are destroyed as its children after FSections is gone and
    // would otherwise erase themselves from a dead list.
    SaveOnDestruction();
    for (TXPCustomSection* section : FSections)
        section->FPanel = nullptr;
}

void TXPCustomSectionsPanel::SaveOnDestruction() {
    // The flag lets the save run once, however often this is called.
    if (!SaveInRegistry || FSavedOnDestruction) return;
    FSavedOnDestruction = true;
    try {
        SaveToRegistry();
    } catch (const Exception& e) {
        qWarning("Sections layout not saved: %s", qPrintable(e.Message()));
    }
}

void TXPCustomSectionsPanel::SetMargin(int Value) {
    if (Value == FMargin) return;
    // A negative margin is stored as 0.
    FMargin = std::max(0, Value);
    UpdateLayout();
}

void TXPCustomSectionsPanel::SetSplitterWidth(int Value) {
    if (Value == FSplitterWidth) return;
    FSplitterWidth = Value;
    UpdateLayout();
}

void TXPCustomSectionsPanel::SetResizeMode(TXPResizeMode Value) {
    if (Value == FResizeMode) return;
    FResizeMode = Value;
    // The other modes leave weights in pixels, while this one wants shares of 1, so the weights
    // are taken afresh from the current heights. Those heights already fit, so no layout follows.
    if (Value == xrmProportional) InitCoefficients();
}

void TXPCustomSectionsPanel::SetResizeStyle(TResizeStyle Value) {
    if (Value == FResizeStyle) return;
    FResizeStyle = Value;
    for (TXPCustomSection* section : FSections)
        if (section->Splitter()) section->Splitter()->ResizeStyle = Value;
}

TXPCustomSection* TXPCustomSectionsPanel::SectionByIndex(int Index) const {
    return Index >= 0 && Index < SectionCount() ? FSections[static_cast<size_t>(Index)] : nullptr;
}

bool TXPCustomSectionsPanel::IsSectionShown(const TXPCustomSection* Section) const {
    // While Designing is set, hidden sections also take part in the layout.
    return !Section->isHidden() || Designing;
}

std::vector<TXPCustomSection*> TXPCustomSectionsPanel::GetShownSections() const {
    std::vector<TXPCustomSection*> shown;
    for (TXPCustomSection* section : FSections)
        if (IsSectionShown(section)) shown.push_back(section);
    return shown;
}

int TXPCustomSectionsPanel::LastResizableIndex(const std::vector<TXPCustomSection*>& Sections) {
    for (int i = static_cast<int>(Sections.size()) - 1; i >= 0; --i)
        if (Sections[static_cast<size_t>(i)]->Resizeable) return i;
    return -1;
}

void TXPCustomSectionsPanel::ValidateInsert(const QWidget* Control) const {
    if (dynamic_cast<const TXPCustomSection*>(Control) || dynamic_cast<const TXPSectionSplitter*>(Control))
        return;
    throw ESectionsPanelError(QString::fromLatin1(Control->metaObject()->className()) +
                              QStringLiteral(" can't be inserted into ") + ClassName() + u'.');
}

void TXPCustomSectionsPanel::InsertControl(QWidget* Control) {
    ValidateInsert(Control);
    Control->setParent(this);
}

void TXPCustomSectionsPanel::EndUpdate() {
    // An EndUpdate without a BeginUpdate does nothing. Only the outermost one evens out the
    // weights and lays out.
    if (FUpdateCount > 0 && --FUpdateCount == 0) RefreshCoefficients();
}

// Only the proportional mode keeps weights as shares of 1. During an update batch or a running
// layout they are left as they are.
void TXPCustomSectionsPanel::NormalizeWeights(TCoefList& Weights) const {
    if (FUpdateCount == 0 && !FLayoutInProgress && FResizeMode == xrmProportional)
        NormalizeCoefficients(Weights);
}

// Takes the weights from the heights of all sections, hidden ones included. Heights of 100 and 300
// become 0.25 and 0.75 in the proportional mode and stay 100 and 300 in the others.
void TXPCustomSectionsPanel::InitCoefficients() {
    TCoefList weights;
    for (TXPCustomSection* section : FSections)
        weights.push_back(section->height());
    NormalizeWeights(weights);
    for (size_t i = 0; i < FSections.size(); ++i)
        FSections[i]->SizeCoef = weights[i];
}

// Keeps the present weights and evens them out before the layout. Inside an update batch both
// steps wait for the outermost EndUpdate.
void TXPCustomSectionsPanel::RefreshCoefficients() {
    TCoefList weights;
    for (TXPCustomSection* section : FSections)
        weights.push_back(section->SizeCoef);
    NormalizeWeights(weights);
    for (size_t i = 0; i < FSections.size(); ++i)
        FSections[i]->SizeCoef = weights[i];
    UpdateLayout();
}

int TXPCustomSectionsPanel::AvailableHeight(int ShownCount) const {
    // There is one splitter fewer than there are shown sections: 400 pixels without margins, with
    // three sections and splitters of 5, leave 390. The max keeps an empty panel from gaining
    // height.
    return height() - GetTopMargin() - GetBottomMargin() - std::max(0, ShownCount - 1) * FSplitterWidth;
}

TSizeList TXPCustomSectionsPanel::ComputeSizes(const std::vector<TXPCustomSection*>& Shown) {
    std::vector<TSectionMetrics> metrics;
    int resizing = -1;
    for (TXPCustomSection* s : Shown) {
        if (s == ResizingSection) resizing = static_cast<int>(metrics.size());
        metrics.push_back({s->SizeCoef, s->height(), s->MinSize, s->Resizeable});
    }
    // The dragged section reaches from its own top to the pending position of its splitter.
    const int resizingSize = resizing >= 0 && ResizingSection->Splitter()
                                 ? ResizingSection->Splitter()->SizingPosition() - ResizingSection->y()
                                 : 0;
    TSizeList sizes =
        ComputeSectionSizes(metrics, AvailableHeight(static_cast<int>(Shown.size())), resizing, resizingSize);
    // ComputeSectionSizes may have rewritten the weights of sections held at their minimum.
    // PreviewResize has to save and restore the weights because of this line.
    for (size_t i = 0; i < Shown.size(); ++i)
        Shown[i]->SizeCoef = metrics[i].Weight;
    return sizes;
}

void TXPCustomSectionsPanel::UpdateLayout() {
    if (FUpdateCount > 0 || FLayoutInProgress) return;
    // Moving and showing children sends events that can call back into UpdateLayout; the flag
    // makes such nested calls return.
    TFlagGuard inProgress(FLayoutInProgress);
    const std::vector<TXPCustomSection*> shown = GetShownSections();
    if (!shown.empty()) {
        const TSizeList sizes = ComputeSizes(shown);
        const int width = this->width() - GetLeftMargin() - GetRightMargin();
        int y = GetTopMargin();
        for (size_t i = 0; i < shown.size(); ++i) {
            TXPCustomSection* section = shown[i];
            // The minimum wins over the computed height, so in a panel that is too small the stack
            // may run past the bottom edge.
            const int size = std::max(sizes[i], section->MinSize);
            section->setGeometry(GetLeftMargin(), y, width, size);
            if (TXPSectionSplitter* splitter = section->Splitter()) {
                splitter->setGeometry(GetLeftMargin(), y + size, width, FSplitterWidth);
                // The last shown section has nothing below it to trade height with, so its
                // splitter is hidden.
                splitter->setVisible(i + 1 < shown.size());
            }
            y += size + FSplitterWidth;
            section->update();
        }
    }
    // The drag affects this one layout only; later ones go by the weights.
    ResizingSection = nullptr;
}

// Turns the splitter's pending position into new weights under the current mode and moves nothing
// itself. Callers run the layout afterwards, as it reads these weights.
void TXPCustomSectionsPanel::ResizeFromSplitter(TXPSectionSplitter* Splitter) {
    const std::vector<TXPCustomSection*> shown = GetShownSections();
    const int n = static_cast<int>(shown.size());
    int r = -1;
    for (int i = 0; i < n; ++i)
        if (shown[static_cast<size_t>(i)]->Splitter() == Splitter) r = i;
    if (r < 0) return;
    const int available = AvailableHeight(n);
    const int position = Splitter->SizingPosition();
    TCoefList weights(static_cast<size_t>(n));
    auto at = [&](int i) -> TXPCustomSection& { return *shown[static_cast<size_t>(i)]; };
    auto w = [&](int i) -> double& { return weights[static_cast<size_t>(i)]; };
    switch (FResizeMode) {
    // The last resizable section pays for the whole move. With 390 available and three sections of
    // 130, dragging the first splitter down by 20 gives 150, 130 and 110.
    case xrmStandard: {
        const int last = LastResizableIndex(shown);
        // Without a resizable section nothing can give way, and the old weights stay.
        if (last < 0) return;
        for (int i = 0; i < n; ++i)
            w(i) = at(i).height();
        w(r) = at(r).height() + (position - Splitter->y());
        double others = 0;
        for (int i = 0; i < n; ++i)
            if (i != last) others += w(i);
        w(last) = available - others;
        break;
    }
    // The nearest section below pays first, and each one pushed to its minimum passes the rest on.
    // From 100, 60 and 100 with minimum 20, a move of 70 gives 170, then 20 with 30 left over,
    // then 70. Since the heights at the press are the base, dragging back gives the pushed
    // sections their height again.
    case xrmAdjacent: {
        for (int i = 0; i < n; ++i)
            w(i) = at(i).DragStartHeight;
        const int delta = position - Splitter->TopAtPress();
        w(r) = at(r).DragStartHeight + delta;
        int rest = delta;
        for (int j = r + 1; j < n && rest != 0; ++j) {
            const int wanted = at(j).DragStartHeight - rest;
            if (wanted >= at(j).MinSize) {
                w(j) = wanted;
                rest = 0;
            } else {
                w(j) = at(j).MinSize;
                rest -= at(j).DragStartHeight - at(j).MinSize;
            }
        }
        break;
    }
    case xrmProportional: {
        for (int i = 0; i < n; ++i)
            w(i) = at(i).SizeCoef;
        if (r + 1 < n && available > 0) {
            // Compares the room below the new position with the room there now. In a panel 400
            // high without margins, with three equal sections and splitters of 5, the second
            // section starts at 135. Dragging the first splitter from 130 to 195 gives 195 / 260 =
            // 0.75, so the other weights fall from 1/3 to 0.25, and the dragged one becomes 195 /
            // 390 = 0.5.
            const double below = height() - GetBottomMargin() - position - (n - 1) * FSplitterWidth;
            const double before = height() - GetBottomMargin() - at(r + 1).y() - (n - 2) * FSplitterWidth;
            const double scale = before != 0 ? below / before : 0;
            for (int i = 0; i < n; ++i)
                if (i != r) w(i) *= scale;
        }
        if (available > 0) w(r) = static_cast<double>(position - at(r).y()) / available;
        break;
    }
    }
    NormalizeWeights(weights);
    for (int i = 0; i < n; ++i)
        at(i).SizeCoef = w(i);
}

// Works out where the other splitters would end up by running the calculation of a real drag on
// the live weights and then putting the saved ones back.
void TXPCustomSectionsPanel::PreviewResize(TXPSectionSplitter* Splitter) {
    if (!ExtendedResize) return;
    const std::vector<TXPCustomSection*> shown = GetShownSections();
    std::vector<double> saved;
    for (TXPCustomSection* s : shown)
        saved.push_back(s->SizeCoef);
    for (TXPCustomSection* s : shown)
        if (s->Splitter() == Splitter) ResizingSection = s;
    // The proportional mode can skip this step, as ComputeSizes shares the height below the
    // dragged section by the present weights.
    if (FResizeMode != xrmProportional) ResizeFromSplitter(Splitter);
    const TSizeList sizes = ComputeSizes(shown);
    // Only the bars move while dragging; the weights change when the drag is applied.
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SizeCoef = saved[i];
    // Left set, the pointer would make the next ordinary layout treat this section as dragged.
    ResizingSection = nullptr;
    int y = GetTopMargin();
    for (size_t i = 0; i < shown.size(); ++i) {
        y += std::max(sizes[i], shown[i]->MinSize);
        // The dragged splitter is passed over because its position comes from the mouse.
        if (TXPSectionSplitter* s = shown[i]->Splitter(); s && s != Splitter) s->SetSizingPosition(y);
        y += FSplitterWidth;
    }
}

void TXPCustomSectionsPanel::Loaded() {
    // The heights have to become weights before the registry is read, since LoadSection falls back
    // on the current weight when no value is stored. A successful load lays out through its
    // EndUpdate, so UpdateLayout is called only without one.
    InitCoefficients();
    if (!(SaveInRegistry && LoadFromRegistry())) UpdateLayout();
}

QString TXPCustomSectionsPanel::GetRegistryPath() const {
    QString key = RegistryKey;
    if (!SectionsRegistryPathHook) return key;
    if (key.isEmpty()) {
        // An empty key is replaced by the window's object name, or by its class name if it has
        // none. A panel that is itself the window uses its own object name. A hook that returns
        // Base and a window named MainForm give Base\MainForm.
        const QWidget* owner = window() != this ? window() : nullptr;
        key = owner ? (owner->objectName().isEmpty() ? QString::fromLatin1(owner->metaObject()->className())
                                                     : owner->objectName())
                    : objectName();
    }
    return SectionsRegistryPathHook() + u'\\' + key;
}

bool TXPCustomSectionsPanel::LoadFromRegistry() {
    const QString path = GetRegistryPath();
    if (Designing || path.isEmpty()) return false;
    // Each setVisible below would otherwise trigger a layout with weights only partly loaded.
    BeginUpdate();
    try {
        TRegistryIniFile ini(path);
        for (int i = 0; i < SectionCount(); ++i)
            LoadSection(FSections[static_cast<size_t>(i)], ini, i);
    } catch (...) {
        // The update count must come back down before the exception goes on, or the panel would
        // never lay out again.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return true;
}

void TXPCustomSectionsPanel::SaveToRegistry() {
    const QString path = GetRegistryPath();
    if (Designing || path.isEmpty()) return;
    TRegistryIniFile ini(path);
    for (int i = 0; i < SectionCount(); ++i)
        SaveSection(FSections[static_cast<size_t>(i)], ini, i);
    ini.UpdateFile();
}

// The stored names are built from the panel's object name and the index among all sections, hidden
// ones included: for a panel named Stack, index 2 gives Stack_SizeCoef2. Changing the order of the
// sections therefore makes stored values land on other sections.
void TXPCustomSectionsPanel::LoadSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) {
    const QString suffix = QString::number(Index);
    Section->SizeCoef = Ini.ReadFloat(QString(), objectName() + u"_SizeCoef"_qs + suffix, Section->SizeCoef);
    Section->setVisible(
        Ini.ReadBool(QString(), objectName() + u"_Visibility"_qs + suffix, !Section->isHidden()));
}

void TXPCustomSectionsPanel::SaveSection(TXPCustomSection* Section, TCustomIniFile& Ini, int Index) {
    const QString suffix = QString::number(Index);
    Ini.WriteFloat(QString(), objectName() + u"_SizeCoef"_qs + suffix, Section->SizeCoef);
    Ini.WriteBool(QString(), objectName() + u"_Visibility"_qs + suffix, !Section->isHidden());
}

void TXPCustomSectionsPanel::resizeEvent(QResizeEvent* Event) {
    TXPCustomTransparentControl::resizeEvent(Event);
    // The weights stay and are spread over the new height.
    UpdateLayout();
}

void TXPCustomSectionsPanel::paintEvent(QPaintEvent* /*Event*/) {
    QPainter canvas(this);
    PaintBackground(canvas);
}

bool TXPCustomSectionsPanel::event(QEvent* Event) {
    if (Event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(Event)->child();
        // The child may already be half destroyed, down to its QObject part. It is therefore
        // compared only by address, with the list entries cast up, and never cast down to a
        // section.
        std::erase_if(FSections, [child](TXPCustomSection* s) { return static_cast<QObject*>(s) == child; });
    }
    return TXPCustomTransparentControl::event(Event);
}
