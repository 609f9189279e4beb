/*
 * Builds the strip of process-flow categories on a hard device's panel, with a drop-down list of
 * stages under each, and runs flows from it. THardLinkFlowsControl makes a category for each child
 * stage of the link's process flow and one for its download flow, and decides which is open and
 * which is expanded. A category's stage list is parented to the port panel, so the category must
 * place, show and hide it by hand. Run clicks are posted as messages and reach RunCommand later,
 * because a successful run rebuilds the strip. Animations block the caller until the controls are
 * at their targets.
 */
#include "gatecraft/forms/FlowControls.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "platform/Color.h"
#include "platform/Messages.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/util/RT_Colors.h"

namespace gatecraft {

namespace {

constexpr TColor cBtnShadow = 0xFF000010;
constexpr int cGapBetweenCategories = 2;
// In a narrow strip the open category gets the strip width, capped at this limit, less
// cNarrowStepBack for each other category.
constexpr int cNarrowOpenLimit = 326;
constexpr int cNarrowStepBack = 42;
constexpr int cSmallButtonWidth = 16;

// The pause between animation frames, shared by all animators. SetSleep can swap it, and an empty
// function makes Animate run its frames without a pause.
TControlAnimator::TSleep& SleepFunction() {
    static TControlAnimator::TSleep sleep = [](int AMilliseconds) { QThread::msleep(AMilliseconds); };
    return sleep;
}

// Rounded per-frame step, so the frames need not add up to the target: from 0 to 100 in 8 steps
// gives 12.5, rounded to 13, and frame 7 stands at 91. The last jump to the exact target is made
// at the end of Animate. ASteps is at least 1, as the animator's constructor sees to.
int RoundedDelta(int ATarget, int AStart, int ASteps) {
    return static_cast<int>(std::lround(double(ATarget - AStart) / ASteps));
}

// Two null flows do not count as the same. Callers rely on this: a null flow passed to
// ExpandCategory matches no category and so collapses all of them.
bool SameFlow(const InterfacePtr<IProcessFlow>& A, const InterfacePtr<IProcessFlow>& B) {
    return A && B && A.Get() == B.Get();
}

} // namespace

// ---- Animation ----

TControlAnimation::TControlAnimation(TControlAnimator& AAnimator, QWidget* AControl, const QRect& ATarget)
    : Animator(&AAnimator)
    , Control(AControl)
    , Start(AControl->geometry())
    , Target(ATarget)
    , DeltaLeft(RoundedDelta(ATarget.left(), Start.left(), AAnimator.Steps()))
    , DeltaTop(RoundedDelta(ATarget.top(), Start.top(), AAnimator.Steps()))
    , DeltaWidth(RoundedDelta(ATarget.width(), Start.width(), AAnimator.Steps()))
    , DeltaHeight(RoundedDelta(ATarget.height(), Start.height(), AAnimator.Steps())) {}

// Returns the previous function so that a caller can put it back afterwards.
TControlAnimator::TSleep TControlAnimator::SetSleep(TSleep ASleep) {
    TSleep previous = std::move(SleepFunction());
    SleepFunction() = std::move(ASleep);
    return previous;
}

TControlAnimator::TControlAnimator(int ASteps, int AInterval)
    : FSteps(std::max(ASteps, 1))
    , FInterval(AInterval) {}

// The control's geometry at this moment becomes the start of its movement, so it has to be placed
// before it is added. A null control is ignored.
void TControlAnimator::AddAnimation(QWidget* AControl, const QRect& ATarget) {
    if (AControl) FAnimations.emplace_back(*this, AControl, ATarget);
}

// Runs everything in one blocking call: before-actions, frames, exact target geometry,
// after-actions. The event loop is not entered between frames by this code.
void TControlAnimator::Animate() {
    // The start positions were taken in AddAnimation, so a before-action that moves a control does
    // not change the path it follows. These actions are for making controls visible, as
    // SetExpanded does with the stage list.
    for (const auto& action : FBefore)
        action();
    // Controls that do not implement IAnimatedControl, such as a plain widget, are still moved by
    // the frames; they just get no begin and end calls. A null control fails the cast and is
    // skipped.
    const auto animated = [this](auto AOperation) {
        for (const TControlAnimation& animation : FAnimations)
            if (auto* control = dynamic_cast<IAnimatedControl*>(animation.Control.data()))
                AOperation(*control);
    };
    animated([](IAnimatedControl& AControl) { AControl.BeginAnimation(); });
    // Ends the animation and puts every control at its target however the frames end.
    struct TFinish {
        TControlAnimator& Animator;
        decltype(animated)& Animated;
        ~TFinish() {
            // EndAnimation comes before the final geometry, so that the controls treat this last
            // move as an ordinary one and place what depends on them again.
            Animated([](IAnimatedControl& AControl) { AControl.EndAnimation(); });
            for (const TControlAnimation& animation : Animator.FAnimations)
                if (animation.Control) animation.Control->setGeometry(animation.Target);
        }
    };
    {
        TFinish finish{*this, animated};
        // Draws one frame less than FSteps, because TFinish supplies the last position: 5 steps
        // give 4 drawn frames and then the target, and 1 step goes straight to the target.
        for (int k = 1; k < FSteps; ++k) {
            for (const TControlAnimation& a : FAnimations) {
                if (!a.Control) continue;
                // Rounded steps can overshoot when a control shrinks: a height of 6 going to 0 in
                // 10 steps has a delta of -1, which would make frame 9 -3 high. Widths and heights
                // are therefore held at 0 or more.
                a.Control->setGeometry(a.Start.left() + k * a.DeltaLeft, a.Start.top() + k * a.DeltaTop,
                                       std::max(0, a.Start.width() + k * a.DeltaWidth),
                                       std::max(0, a.Start.height() + k * a.DeltaHeight));
                // Painting must happen at once, since an update() would wait for the event loop,
                // which does not run during the frames. The parent is repainted too, to redraw the
                // area the control has just left.
                a.Control->repaint();
                if (QWidget* parent = a.Control->parentWidget()) parent->repaint();
            }
            if (SleepFunction()) SleepFunction()(FInterval);
        }
    }
    // Runs with the controls at their targets, so an action that hides a list or closes a category
    // cannot be seen before the movement is over.
    for (const auto& action : FAfter)
        action();
}

// ---- Layout ----

std::vector<TFlowStripPlace> FlowStripLayout(int ALeft, int AWidth, int ACount, int ACurrent) {
    // In a wide strip all categories are open at the same width and ACurrent plays no part. In a
    // narrow one only ACurrent is open: with AWidth 300 and three categories it gets 300 - 2 * 42
    // = 216, or the closed width if that is larger. An ACurrent that is out of range leaves them
    // all closed.
    std::vector<TFlowStripPlace> places;
    if (ACount <= 0) return places;
    const bool narrow = AWidth < cFlowStripWideWidth;
    // Many categories in a small strip would leave the open one with no room at all: it
    // keeps at least a closed category's width.
    const int openWidth = narrow ? std::max(cFlowCategoryClosedWidth, std::min(AWidth, cNarrowOpenLimit) -
                                                                          cNarrowStepBack * (ACount - 1))
                                 : cFlowCategoryWideWidth;
    // The first pass fixes the widths and adds them up with the gaps between them; Left stays 0
    // until the sum is known.
    int total = 0;
    for (int i = 0; i < ACount; ++i) {
        const bool open = !narrow || i == ACurrent;
        places.push_back({0, open ? openWidth : cFlowCategoryClosedWidth, open});
        total += places.back().Width + (i > 0 ? cGapBetweenCategories : 0);
    }
    // Centres the strip. If the categories need more room than AWidth, the difference is negative
    // and the strip sticks out on both sides of the area: a total of 320 in a width of 300 starts
    // 10 left of ALeft.
    int left = ALeft + (AWidth - total) / 2;
    for (TFlowStripPlace& place : places) {
        place.Left = left;
        left += place.Width + cGapBetweenCategories;
    }
    return places;
}

// The list under a category narrower than the wide width is 42 wider than the category, so 200
// becomes 242 if 200 is below that width. A wide category and its list have the same width.
int FlowGroupWidth(int ACategoryWidth) {
    return ACategoryWidth >= cFlowCategoryWideWidth ? ACategoryWidth : ACategoryWidth + 42;
}

// The order of the tests is the priority. A flow that cannot run shows as disabled whatever its
// state, a running one shows as running whatever its last result, and a cancelled or failed last
// run hides the file state: a failed flow reads "Failed" even when FlowState says up to date.
TFlowStatus FlowStatus(const InterfacePtr<IProcessFlow>& AFlow, bool ACanRun) {
    if (!ACanRun || !AFlow) return {QStringLiteral("Image_Disabled"), QString()};
    if (AFlow->IsRunning()) return {QStringLiteral("Image_Running"), QStringLiteral("Running")};
    switch (AFlow->LastRunResult()) {
    case eFlowRun_Cancelled:
        return {QStringLiteral("Image_Cancelled"), QStringLiteral("Cancelled")};
    case eFlowRun_Failure:
        return {QStringLiteral("Image_Failed"), QStringLiteral("Failed")};
    default:
        break;
    }
    switch (AFlow->FlowState()) {
    case eFlowState_UpToDate:
        return {QStringLiteral("Image_UpToDate"), QStringLiteral("Up to Date")};
    case eFlowState_OutOfDate:
        return {QStringLiteral("Image_OutOfDate"), QStringLiteral("Out of Date")};
    case eFlowState_Missing:
        return {QStringLiteral("Image_Missing"), QStringLiteral("Missing")};
    default:
        return {QStringLiteral("Image_Disabled"), QString()};
    }
}

// Compares without hotkey marks and without case, so "&compile" still finds the Compile picture.
// Download stages match by their beginning only, which lets the name go on after that word. An
// unknown name gives an empty string.
QString CategoryGlyphName(const QString& AStageName) {
    const QString name = StripHotkeyAmpersands(AStageName);
    const auto is = [&](const char* AText) {
        return name.compare(QLatin1String(AText), Qt::CaseInsensitive) == 0;
    };
    if (is("Compile")) return QStringLiteral("Image_Compile");
    if (is("Synthesize")) return QStringLiteral("Image_Synthesize");
    if (is("Build")) return QStringLiteral("Image_Build");
    if (name.startsWith(QLatin1String("Download"), Qt::CaseInsensitive))
        return QStringLiteral("Image_DownloadCollapsed");
    return QString();
}

// ---- TFlowBaseControl ----

TFlowBaseControl::TFlowBaseControl(THardLinkFlowsControl* AFlowsControl,
                                   const InterfacePtr<IProcessFlow>& AFlow, QWidget* AParent)
    : TXPExtPanel(AParent)
    , FFlowsControl(AFlowsControl)
    , FFlow(AFlow) {
    SetKind(epkSimple);
    Transparent = false;
    setAttribute(Qt::WA_Hover);
}

TFlowBaseControl::~TFlowBaseControl() = default;

// Called from the constructors of the derived controls and not from the base constructor, where
// CreateButtons would still resolve to the base version and the extra buttons would never be made.
void TFlowBaseControl::Setup() {
    CreateButtons();
    SetParentControls();
    UpdateColors();
}

// Buttons start hidden; UpdateButtons decides which of them show. The button is a child of this
// control, so Qt deletes it along with the control.
TXPButton* TFlowBaseControl::MakeButton(const QString& AHint, const QString& APicture) {
    auto* button = new TXPButton(this);
    button->hide();
    button->setToolTip(AHint);
    button->setFont(QFont(QStringLiteral("Arial"), 8));
    button->setFocusPolicy(Qt::NoFocus);
    if (!APicture.isEmpty()) button->Bitmap = FFlowsControl->Window()->Picture(APicture);
    // Entering a button counts as hovering the whole control. Leaving it reports false even if the
    // pointer is still over the control, which TFlowCategoryControl::SetHover allows for.
    button->OnMouseHover = [this](TMouseState AState) { SetHover(AState == msEntered); };
    return button;
}

void TFlowBaseControl::CreateButtons() {
    FStatusButton = MakeButton(QString(), QString());
    // The status button is an indicator: no click is connected to it, and it does not move when
    // pressed.
    FStatusButton->ShiftOnPress = false;
    FRunButton = MakeButton(QString(), QString());
    QObject::connect(FRunButton, &QPushButton::clicked, this, [this] { PostCommand(eFlowCommand_Run); });
}

// Posted instead of called, so that the button's click handler has returned before the command
// runs. The message comes back through event() to RunCommand.
void TFlowBaseControl::PostCommand(int ACode) {
    PostMessage(this, cFlowRunCommandMessage, static_cast<uintptr_t>(ACode), 0);
}

bool TFlowBaseControl::HasWorkbench() {
    return FFlowsControl->Window()->Workbench() != nullptr;
}

bool TFlowBaseControl::AnyFlowsRunning() {
    return FFlowsControl->AnyHardDeviceFlowsRunning();
}

// The download flow depends on the port and the device behind it, not on its own CanRun; every
// other flow answers for itself. Without a link or a flow nothing can run.
bool TFlowBaseControl::CanRun() {
    const InterfacePtr<IDeviceLink_Hard> link = FFlowsControl->GetDeviceLink();
    if (!link || !FFlow) return false;
    if (SameFlow(FFlow, link->DownloadFlow())) return FFlowsControl->PortIsJTagWithDevice();
    return FFlow->CanRun();
}

bool TFlowBaseControl::CanRunNow() {
    return HasWorkbench() && !AnyFlowsRunning() && CanRun();
}

// Derived controls call this first and then correct the visibility for their own state, so the
// order of the two matters: the category hides the run button again when it is closed.
void TFlowBaseControl::UpdateButtons() {
    const bool canRun = CanRun();
    const TFlowStatus status = FlowStatus(FFlow, canRun);
    FStatusButton->setVisible(true);
    // Follows canRun alone, so the status stays enabled while a flow runs. The run button also
    // needs a workbench and no running flow.
    FStatusButton->setEnabled(canRun);
    FStatusButton->Bitmap = FFlowsControl->Window()->Picture(status.Picture);
    FStatusButton->setToolTip(status.Text);
    FStatusButton->update();
    FRunButton->setVisible(true);
    FRunButton->setEnabled(canRun && HasWorkbench() && !AnyFlowsRunning());
    FRunButton->setText(FFlow ? FFlow->StageCaption() : QString());
    FRunButton->setToolTip(FFlow ? FFlow->StageDescription() : QString());
}

void TFlowBaseControl::UpdateColors() {
    // The control whose flow is running keeps the lighter face even without the pointer over it.
    const bool hot = FHover || (FFlow && FFlow->IsRunning());
    const TColor face = ApplyLight(ColorToRGB(clBtnFace), hot ? 30 : 15);
    // Direct children only, so the colour is limited to the buttons this control made for itself.
    for (TXPButton* button : findChildren<TXPButton*>(Qt::FindDirectChildrenOnly)) {
        button->Color = face;
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(palette);
        button->update();
    }
}

// Resize comes after UpdateButtons, because the places of the buttons depend on which of them are
// visible.
void TFlowBaseControl::Refresh() {
    UpdateButtons();
    UpdateColors();
    Resize();
}

void TFlowBaseControl::SetHover(bool AOn) {
    // Hover changes are ignored while a flow runs, which leaves the highlight to the running flow.
    // A repeated state returns early and saves the recolouring.
    if (!HasWorkbench() || AnyFlowsRunning() || FHover == AOn) return;
    FHover = AOn;
    UpdateColors();
}

void TFlowBaseControl::RunCommand(int ACode) {
    if (ACode != eFlowCommand_Run && ACode != eFlowCommand_RunAll) return;
    const InterfacePtr<IDeviceLink_Hard> link = FFlowsControl->GetDeviceLink();
    // The device is selected before the checks, so the click moves the selection to this device
    // even if there is then nothing to run.
    FFlowsControl->Window()->SelectDeviceLink(link);
    if (!link || !FFlow) return;
    // Held: the rebuild below frees this control.
    const InterfacePtr<IProcessFlow> flow = FFlow;
    // Taken into a local along with the flow, so that nothing after the run is reached through
    // this control's members.
    THardLinkFlowsControl* flows = FFlowsControl;
    // The download flow runs as the device's flow; other flows run as a single stage, or with
    // ACode RunAll as a stage with those before it.
    if (SameFlow(flow, link->DownloadFlow()))
        flows->Window()->RunHardDeviceFlow(link, ACode == eFlowCommand_RunAll, false);
    else
        flows->Window()->RunHardDeviceFlowStage(link, flow, ACode == eFlowCommand_RunAll);
    // Only a successful run rebuilds the strip. After a failure or a cancellation the present
    // controls stay.
    if (flow->LastRunResult() == eFlowRun_Success) flows->Rebuild();
}

// Takes the message sent by PostCommand. Messages with another code go on to the panel's own
// handling.
bool TFlowBaseControl::event(QEvent* AEvent) {
    if (AEvent->type() == TMessageEvent::EventType()) {
        const auto* message = static_cast<TMessageEvent*>(AEvent);
        if (message->Msg == cFlowRunCommandMessage) {
            RunCommand(static_cast<int>(message->WParam));
            return true;
        }
    }
    return TXPExtPanel::event(AEvent);
}

void TFlowBaseControl::enterEvent(QEnterEvent* AEvent) {
    TXPExtPanel::enterEvent(AEvent);
    SetHover(true);
}

void TFlowBaseControl::leaveEvent(QEvent* AEvent) {
    TXPExtPanel::leaveEvent(AEvent);
    SetHover(false);
}

void TFlowBaseControl::resizeEvent(QResizeEvent* AEvent) {
    TXPExtPanel::resizeEvent(AEvent);
    Resize();
}

// ---- TFlowGroupControl ----

TFlowGroupControl::TFlowGroupControl(TFlowCategoryControl* ACategory, QWidget* AParent)
    : TXPExtPanel(AParent)
    , FCategory(ACategory) {
    // The one-pixel border set here is why PlaceGroup insets the stage controls by 1 and makes
    // them 2 narrower than the list.
    SetKind(epkSimple);
    Transparent = false;
    ShowBorder = true;
    BorderColor = cBtnShadow;
    SetBorderWidth(1);
}

// ---- TFlowCategoryControl ----

TFlowCategoryControl::TFlowCategoryControl(THardLinkFlowsControl* AFlowsControl,
                                           const InterfacePtr<IProcessFlow>& AFlow, QWidget* AParent)
    : TFlowBaseControl(AFlowsControl, AFlow, AParent)
    , FGroup(std::make_unique<TFlowGroupControl>(this, AFlowsControl->PortPanel())) {
    // Creates the buttons, which SetOpen and SetExpanded below need. The stage list already exists
    // by now, as it is made in the initialiser list.
    Setup();
    ShowBorder = true;
    BorderColor = cBtnShadow;
    SetBorderWidth(1);
    resize(width(), cFlowCategoryHeight);
    FHoverTimer = new QTimer(this);
    FHoverTimer->setSingleShot(false);
    QObject::connect(FHoverTimer, &QTimer::timeout, this, [this] { HoverTimerTimer(); });
    SetOpen(false);
    // The control is still hidden here, so this records the collapsed state, sets the button's
    // picture and hides the list.
    SetExpanded(false, nullptr);
    // The stage controls are children of the list and are deleted with it, while the list itself
    // belongs to this category through FGroup.
    if (FFlow)
        for (int32_t i = 0; i < FFlow->GetChildStageCount(); ++i)
            FGroup->AddStage(new TFlowStageControl(AFlowsControl, FFlow->GetChildStage(i), FGroup.get()));
    FGroup->resize(FGroup->width(), FGroup->FullHeight());
    FGroup->hide();
    setMouseTracking(true);
}

TFlowCategoryControl::~TFlowCategoryControl() = default;

bool TFlowCategoryControl::HasStages() {
    return FFlow && FFlow->GetChildStageCount() > 0;
}

// Opening and expanding keep the existing controls and are called directly from the click. Running
// all stages and downloading are posted with PostCommand, like the run button.
void TFlowCategoryControl::CreateButtons() {
    TFlowBaseControl::CreateButtons();
    FCategoryButton = MakeButton(QString(), QString());
    QObject::connect(FCategoryButton, &QPushButton::clicked, this, [this] {
        FFlowsControl->Window()->SelectDeviceLink(FFlowsControl->GetDeviceLink());
        FFlowsControl->OpenCategory(FFlow, true);
    });
    FRunAllButton = MakeButton(QString(), QStringLiteral("Image_RunAll"));
    QObject::connect(FRunAllButton, &QPushButton::clicked, this,
                     [this] { PostCommand(eFlowCommand_RunAll); });
    FExpandButton = MakeButton(QStringLiteral("Expand/Collapse"), QStringLiteral("Image_Expand"));
    QObject::connect(FExpandButton, &QPushButton::clicked, this, [this] {
        FFlowsControl->Window()->SelectDeviceLink(FFlowsControl->GetDeviceLink());
        if (FExpanded)
            FFlowsControl->CollapseCategory(FFlow, true);
        else
            FFlowsControl->ExpandCategory(FFlow, true);
    });
    FDownloadExistingButton =
        MakeButton(QStringLiteral("Download Existing Bit File"), QStringLiteral("Image_Download"));
    QObject::connect(FDownloadExistingButton, &QPushButton::clicked, this,
                     [this] { PostCommand(eFlowCommand_DownloadExisting); });
}

void TFlowCategoryControl::SetParentControls() {
    // The buttons are children of this control already; the stage list hangs in the port
    // panel so that it lies over the panels below.
}

// UpdateButtons has to come first: it sets the visibility that Resize reads to share out the
// width.
void TFlowCategoryControl::SetOpen(bool AOpen) {
    FOpen = AOpen;
    UpdateButtons();
    Resize();
}

// A closed category shows its status and the category button. An open one swaps the latter for the
// run and run-all buttons, adds the expand button if it has stages, and adds the download button
// only if its flow is the link's download flow.
void TFlowCategoryControl::UpdateButtons() {
    TFlowBaseControl::UpdateButtons();
    const bool canRunNow = CanRunNow();
    const InterfacePtr<IDeviceLink_Hard> link = FFlowsControl->GetDeviceLink();
    FRunButton->setVisible(FOpen);
    FCategoryButton->setVisible(!FOpen);
    // A category whose flow cannot run now cannot be opened by a click either; SetHover tests this
    // same enabled state before it opens one by hovering.
    FCategoryButton->setEnabled(canRunNow);
    FCategoryButton->Bitmap =
        FFlowsControl->Window()->Picture(CategoryGlyphName(FFlow ? FFlow->StageName() : QString()));
    FCategoryButton->setToolTip(QStringLiteral("Expand ") +
                                (FFlow ? FFlow->StageName() : QStringLiteral("Flow")) +
                                QStringLiteral(" Category"));
    FCategoryButton->update();
    FRunAllButton->setVisible(FOpen);
    FRunAllButton->setEnabled(canRunNow);
    FRunAllButton->setToolTip(QStringLiteral("Run Stages upto and including ") +
                              (FFlow ? FFlow->StageName() : QString()));
    const bool hasStages = HasStages();
    FExpandButton->setVisible(FOpen && hasStages);
    FExpandButton->setEnabled(!AnyFlowsRunning() && hasStages);
    FDownloadExistingButton->setVisible(FOpen && link && SameFlow(FFlow, link->DownloadFlow()));
    FDownloadExistingButton->setEnabled(DownloadExistingAllowed());
}

// An existing file is enough, so one that is out of date is accepted as well. Any other state,
// such as missing, refuses the download, as do a running flow, a missing workbench and a port
// without a JTAG device.
bool TFlowCategoryControl::DownloadExistingAllowed() {
    if (!HasWorkbench() || AnyFlowsRunning() || !FFlowsControl->PortIsJTagWithDevice()) return false;
    const InterfacePtr<IProcessFlow> bitFile = FFlowsControl->BitFileFlow();
    if (!bitFile) return false;
    const TProcessFlowState state = bitFile->FlowState();
    return state == eFlowState_UpToDate || state == eFlowState_OutOfDate;
}

void TFlowCategoryControl::Resize() {
    // A resize can arrive before Setup has made the buttons.
    if (!FStatusButton) return;
    const int h = height() - 2;
    int left = 1;
    // isVisibleTo asks whether the button would show if this control did, so the layout is also
    // right while the control itself is still hidden.
    if (FStatusButton->isVisibleTo(this)) {
        FStatusButton->setGeometry(1, 1, cSmallButtonWidth, h);
        left += cSmallButtonWidth;
    }
    if (FRunAllButton->isVisibleTo(this)) {
        FRunAllButton->setGeometry(left, 1, cSmallButtonWidth, h);
        left += cSmallButtonWidth;
    }
    // Buttons are placed from both edges and the filler takes what is left. At width 200 with all
    // of them shown, status and run-all take 1 to 33, download starts at 183 and expand at 167, so
    // the run button is 167 - 33 = 134 wide.
    int right = width() - 1;
    if (FDownloadExistingButton->isVisibleTo(this)) {
        right = width() - 17;
        FDownloadExistingButton->setGeometry(right, 1, cSmallButtonWidth, h);
    }
    if (FExpandButton->isVisibleTo(this)) {
        right -= cSmallButtonWidth;
        FExpandButton->setGeometry(right, 1, cSmallButtonWidth, h);
    }
    TXPButton* filler = FOpen ? FRunButton : FCategoryButton;
    filler->setGeometry(left, 1, std::max(0, right - left), h);
    // During an animation the list has its own path, which placing it here would disturb.
    if (!FAnimating) PlaceGroup();
}

// The list is a child of the port panel, while this control's geometry is relative to its parent,
// so the corner is mapped first. A category at top 5 and 20 high, in a panel 300 down the port
// panel, gets its list at 300 + 5 + 20 + 2 = 327.
QRect TFlowCategoryControl::GroupBounds(int AHeight) const {
    QPoint topLeft = geometry().topLeft();
    if (QWidget* port = FFlowsControl->PortPanel(); port && parentWidget() && parentWidget() != port)
        topLeft = parentWidget()->mapTo(port, topLeft);
    return QRect(topLeft.x(), topLeft.y() + height() + 2, FlowGroupWidth(width()), AHeight);
}

void TFlowCategoryControl::PlaceGroup() {
    if (!FGroup) return;
    // Keeps the list's present height, so moving a category neither opens nor closes its list.
    FGroup->setGeometry(GroupBounds(FGroup->height()));
    const auto& stages = FGroup->Stages();
    for (size_t i = 0; i < stages.size(); ++i)
        stages[i]->setGeometry(1, 1 + cFlowStageHeight * int(i), FGroup->width() - 2, cFlowStageHeight);
}

// The list is not a child of this control and does not move with it by itself.
void TFlowCategoryControl::moveEvent(QMoveEvent* AEvent) {
    TFlowBaseControl::moveEvent(AEvent);
    if (!FAnimating) PlaceGroup();
}

// Without an animator the new state is applied at once. With one the movement is only queued, and
// the caller must run Animate for the list to reach that state; FExpanded and the button's picture
// change immediately in both cases.
void TFlowCategoryControl::SetExpanded(bool AExpanded, TControlAnimator* AAnimator) {
    FExpanded = AExpanded;
    if (FExpandButton) {
        FExpandButton->Bitmap = FFlowsControl->Window()->Picture(AExpanded ? QStringLiteral("Image_Collapse")
                                                                           : QStringLiteral("Image_Expand"));
        FExpandButton->update();
    }
    if (!FGroup) return;
    // While the category is hidden its list stays hidden too. FExpanded keeps the wish, and
    // showEvent applies it.
    if (isHidden()) {
        FGroup->hide();
        return;
    }
    TFlowGroupControl* group = FGroup.get();
    if (AAnimator) {
        // Opening shows the list just before the first frame and grows it to full height. Closing
        // shrinks it to height 0 and hides it only after the last frame.
        if (AExpanded) {
            AAnimator->AddBeforeAction([group] {
                group->raise();
                group->show();
            });
            AAnimator->AddAnimation(group, GroupBounds(group->FullHeight()));
        } else {
            AAnimator->AddAnimation(group, GroupBounds(0));
            AAnimator->AddAfterAction([group] { group->hide(); });
        }
        return;
    }
    group->setGeometry(GroupBounds(AExpanded ? group->FullHeight() : 0));
    group->setVisible(AExpanded);
    if (AExpanded) group->raise();
}

// Brings back the list according to FExpanded, which may have been set while the control was
// hidden.
void TFlowCategoryControl::showEvent(QShowEvent* AEvent) {
    TFlowBaseControl::showEvent(AEvent);
    if (!FAnimating) SetExpanded(FExpanded, nullptr);
}

// As a child of the port panel the list would stay visible without its category. FExpanded is left
// alone so that showing the category again restores the list.
void TFlowCategoryControl::hideEvent(QHideEvent* AEvent) {
    TFlowBaseControl::hideEvent(AEvent);
    if (!FAnimating && FGroup) FGroup->hide();
}

void TFlowCategoryControl::SetHover(bool AOn) {
    TFlowBaseControl::SetHover(AOn);
    IKorvoWorkbenchServices* workbench = FFlowsControl->Window()->Workbench();
    // Opening by hovering needs a workbench, no running flow, no animation in progress and an
    // enabled category button, and then the user's preference for it.
    if (!workbench || AnyFlowsRunning() || FAnimating || !FCategoryButton->isEnabled()) return;
    IKorvoWorkbenchPreferences_Internal* preferences = workbench->GetPreferences_Internal();
    if (!preferences || !preferences->GetExpandFlowsOnMouseHover()) return;
    // Leaving a button for the control's own area keeps the pointer inside.
    MouseInsideChanged(AOn || (isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))));
}

// The delay starts when the pointer enters and is not restarted by further reports from inside, so
// moving between buttons does not postpone the opening. Leaving stops it, as does a category that
// is already open and expanded. One that is open but collapsed still starts it, and then gets
// expanded.
void TFlowCategoryControl::MouseInsideChanged(bool AInside) {
    const bool changed = AInside != FMouseInside;
    FMouseInside = AInside;
    if (!AInside || (FOpen && FExpanded)) {
        FHoverTimer->stop();
        return;
    }
    if (!changed) return;
    IKorvoWorkbenchServices* workbench = FFlowsControl->Window()->Workbench();
    IKorvoWorkbenchPreferences_Internal* preferences =
        workbench ? workbench->GetPreferences_Internal() : nullptr;
    // The delay is in milliseconds, and 250 is used when there are no preferences to ask.
    FHoverTimer->start(preferences ? preferences->GetMouseHoverDelay() : 250);
}

void TFlowCategoryControl::HoverTimerTimer() {
    // The timer is a repeating one, so it must be stopped here or it would open the category again
    // after each delay.
    FHoverTimer->stop();
    FFlowsControl->OpenCategory(FFlow, true);
}

// Handles the one command the base class ignores and passes on the rest.
void TFlowCategoryControl::RunCommand(int ACode) {
    if (ACode != eFlowCommand_DownloadExisting) {
        TFlowBaseControl::RunCommand(ACode);
        return;
    }
    const InterfacePtr<IDeviceLink_Hard> link = FFlowsControl->GetDeviceLink();
    FFlowsControl->Window()->SelectDeviceLink(link);
    // Checked again because the command was posted: the port, the file or the running flows may
    // have changed since the click. This is the call that sets the last argument of
    // RunHardDeviceFlow; the base class passes false there.
    if (link && DownloadExistingAllowed()) FFlowsControl->Window()->RunHardDeviceFlow(link, false, true);
}

// ---- TFlowStageControl ----

TFlowStageControl::TFlowStageControl(THardLinkFlowsControl* AFlowsControl,
                                     const InterfacePtr<IProcessFlow>& AFlow, TFlowGroupControl* AGroup)
    : TFlowBaseControl(AFlowsControl, AFlow, AGroup)
    , FGroupControl(AGroup) {
    Setup();
    resize(width(), cFlowStageHeight);
    // Setup leaves the buttons hidden, so their first state is set here. A category gets the same
    // through SetOpen.
    UpdateButtons();
}

void TFlowStageControl::CreateButtons() {
    TFlowBaseControl::CreateButtons();
    FReportButton = MakeButton(QStringLiteral("Open Report File"), QStringLiteral("Image_Report"));
    QObject::connect(FReportButton, &QPushButton::clicked, this, [this] { OpenReports(); });
    FPropertiesButton = MakeButton(QString(), QStringLiteral("Image_Edit"));
    QObject::connect(FPropertiesButton, &QPushButton::clicked, this, [this] { EditProperties(); });
}

void TFlowStageControl::SetParentControls() {}

// The report button shows if the flow names any report, but is enabled only if at least one of
// them exists on disk and the stage can run now. Editing properties does not need a stage that can
// run, only that no flow is running.
void TFlowStageControl::UpdateButtons() {
    TFlowBaseControl::UpdateButtons();
    const int32_t reports = FFlow ? FFlow->ReportCount() : 0;
    bool anyReport = false;
    // Stops at the first report found, since one is enough to enable the button.
    for (int32_t i = 0; i < reports && !anyReport; ++i)
        anyReport = QFileInfo::exists(FFlow->ReportPath(i));
    FReportButton->setVisible(reports > 0);
    FReportButton->setEnabled(CanRunNow() && anyReport);
    FPropertiesButton->setVisible(true);
    FPropertiesButton->setEnabled(FFlow && FFlow->CanEditProperties() && !AnyFlowsRunning());
    FPropertiesButton->setToolTip(QStringLiteral("Edit ") + (FFlow ? FFlow->StageName() : QString()) +
                                  QStringLiteral(" Properties"));
}

// No border is left free here, because the surrounding list draws it. At width 200 with a report
// button, properties sits at 184, report at 168, and the run button fills 16 to 168, which is 152.
void TFlowStageControl::Resize() {
    if (!FStatusButton) return;
    const int h = height();
    FStatusButton->setGeometry(0, 0, cSmallButtonWidth, h);
    int right = width() - cSmallButtonWidth;
    FPropertiesButton->setGeometry(right, 0, cSmallButtonWidth, h);
    if (FReportButton->isVisibleTo(this)) {
        right -= cSmallButtonWidth;
        FReportButton->setGeometry(right, 0, cSmallButtonWidth, h);
    }
    FRunButton->setGeometry(cSmallButtonWidth, 0, std::max(0, right - cSmallButtonWidth), h);
}

void TFlowStageControl::OpenReports() {
    const InterfacePtr<IDeviceLink_Hard> link = FFlowsControl->GetDeviceLink();
    FFlowsControl->Window()->SelectDeviceLink(link);
    // The download flow opens no reports; for it the click only selects the device.
    if (!FFlow || (link && SameFlow(FFlow, link->DownloadFlow()))) return;
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    // Opens each report that exists on disk and passes over the others. A document that could not
    // be opened is skipped without stopping the loop.
    for (int32_t i = 0; i < FFlow->ReportCount(); ++i) {
        const QString path = FFlow->ReportPath(i);
        if (!QFileInfo::exists(path)) continue;
        const InterfacePtr<IServerDocument> document =
            client->OpenDocument(client->GetDocumentKindFromDocumentPath(path), path);
        if (document) client->ShowDocument(document);
    }
}

void TFlowStageControl::EditProperties() {
    FFlowsControl->Window()->SelectDeviceLink(FFlowsControl->GetDeviceLink());
    if (!FFlow) return;
    // The refresh below follows without looking at whether the user changed anything.
    FFlow->EditProperties();
    if (IKorvoWorkbenchServices* workbench = FFlowsControl->Window()->Workbench())
        workbench->RefreshAllHardDevices(true);
}

// ---- THardLinkFlowsControl ----

THardLinkFlowsControl::THardLinkFlowsControl(IFlowControlsHost* AWindow,
                                             const InterfacePtr<IDeviceLink_Hard>& ALink, QWidget* AHardPanel)
    : FWindow(AWindow)
    , FHardPanel(AHardPanel)
    , FLink(ALink) {
    // Both message labels are children of the hard panel and start hidden; Rebuild shows at most
    // one of them. The object name is chosen by the text, so changing the "No Process Flow" text
    // in one place only would give that label the other name.
    const auto makeLabel = [this](const QString& AText, const QColor& AColor) {
        auto* label = new QLabel(AText, FHardPanel);
        label->setObjectName(AText == QLatin1String("No Process Flow") ? QStringLiteral("Label_NoProcessFlow")
                                                                       : QStringLiteral("Label_Tools"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setAttribute(Qt::WA_TranslucentBackground);
        QFont font(QStringLiteral("Arial"), 14, QFont::Bold, true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AColor);
        label->setPalette(palette);
        label->hide();
        return label;
    };
    FSpacer = new QWidget(FHardPanel);
    FSpacer->setFixedHeight(8);
    FSpacer->hide();
    FNoFlowLabel =
        makeLabel(QStringLiteral("No Process Flow"), ColorToQColor(ScaleColor(ColorToRGB(clBtnFace), 0.6)));
    // This text is a filler: Rebuild sets the actual message before it shows the label.
    FToolsLabel = makeLabel(QStringLiteral("Unsupported version of XXX"), QColor(255, 64, 64));
}

THardLinkFlowsControl::~THardLinkFlowsControl() {
    // The categories hold a pointer to this control, so they are destroyed while its other members
    // still exist.
    FCategories.clear();
}

// The panel around the hard panel, on which the stage lists hang. A hard panel without a parent
// stands in for it, and the result is null if there is no hard panel.
QWidget* THardLinkFlowsControl::PortPanel() const {
    return FHardPanel && FHardPanel->parentWidget() ? FHardPanel->parentWidget() : FHardPanel;
}

// Without a workbench or its preferences there is no animation, and changes are applied at once.
bool THardLinkFlowsControl::UseAnimationEffects() {
    IKorvoWorkbenchServices* workbench = FWindow->Workbench();
    IKorvoWorkbenchPreferences_Internal* preferences =
        workbench ? workbench->GetPreferences_Internal() : nullptr;
    return preferences && preferences->GetUseAnimationEffects();
}

bool THardLinkFlowsControl::AnyHardDeviceFlowsRunning() {
    IKorvoWorkbenchServices* workbench = FWindow->Workbench();
    return workbench && workbench->AnyHardDeviceFlowsRunning();
}

bool THardLinkFlowsControl::PortIsJTagWithDevice() {
    if (!FLink) return false;
    IKorvoPort_Internal* port = FLink->GetKorvoPort();
    return port && port->GetPortKind() == eKorvoPortKind_JTag && FLink->GetJTAGDevice();
}

// Searches from the end, so the last category flow that can run is taken. It asks the flow's own
// CanRun and not that of the control, which would bring the port into it for the download flow.
InterfacePtr<IProcessFlow> THardLinkFlowsControl::BitFileFlow() const {
    for (auto it = FCategories.rbegin(); it != FCategories.rend(); ++it) {
        const InterfacePtr<IProcessFlow> flow = (*it)->Flow();
        if (flow && flow->IsCategory() && flow->CanRun()) return flow;
    }
    return nullptr;
}

TFlowCategoryControl* THardLinkFlowsControl::CategoryOf(const InterfacePtr<IProcessFlow>& AFlow) const {
    for (const auto& category : FCategories)
        if (SameFlow(category->Flow(), AFlow)) return category.get();
    return nullptr;
}

InterfacePtr<IProcessFlow> THardLinkFlowsControl::GetExpandedFlow() const {
    for (const auto& category : FCategories)
        if (category->Expanded()) return category->Flow();
    return nullptr;
}

// Calls may nest: only the outermost pair switches painting of the port panel off and on. After
// two BeginUpdate calls the first EndUpdate leaves it off.
void THardLinkFlowsControl::BeginUpdate() {
    if (FUpdateCount++ == 0)
        if (QWidget* port = PortPanel()) port->setUpdatesEnabled(false);
}

void THardLinkFlowsControl::EndUpdate() {
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    if (QWidget* port = PortPanel()) {
        port->setUpdatesEnabled(true);
        port->update();
    }
    // Delivers the waiting layout requests now, so that the layout is settled when the outermost
    // EndUpdate returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void THardLinkFlowsControl::AddCategory(const InterfacePtr<IProcessFlow>& AFlow) {
    FCategories.push_back(std::make_unique<TFlowCategoryControl>(this, AFlow, FHardPanel));
    // Showing the control triggers its showEvent, which applies the still collapsed state to its
    // list.
    FCategories.back()->show();
}

void THardLinkFlowsControl::Rebuild() {
    BeginUpdate();
    // Ends the update on every way out, including the early return when there is no flow to show.
    struct TEnd {
        THardLinkFlowsControl& Control;
        ~TEnd() { Control.EndUpdate(); }
    } end{*this};
    // Remembered by stage name, because the category controls are replaced and the new ones are
    // matched to the old by that name.
    const InterfacePtr<IProcessFlow> expanded = GetExpandedFlow();
    const QString remembered = expanded ? expanded->StageName() : QString();
    // A run button's message may be what asked for this rebuild: its control goes once
    // that message has been handled.
    for (auto& category : FCategories) {
        // Deletion is deferred, so the old category and its list are hidden now; otherwise they
        // would still show beside the new ones. After release() the vector holds only null
        // pointers, which clear() then drops.
        category->hide();
        category->Group()->hide();
        category.release()->deleteLater();
    }
    FCategories.clear();
    const InterfacePtr<IProcessFlow> top = FLink ? FLink->ProcessFlow() : nullptr;
    // A strip needs a link, a project, a process flow and usable vendor tools. Lacking any of
    // these, a message takes its place.
    const bool ready = FLink && FLink->GetProject() && top && FLink->GetCanBuild();
    if (!ready) {
        FSpacer->setVisible(true);
        // A problem with the vendor tools takes priority over a missing project or flow. The text
        // tells tools that are present but unsupported from tools that were not found.
        if (FLink && !FLink->GetCanBuild()) {
            FToolsLabel->setText(
                FLink->GetVendorToolsPresent()
                    ? QStringLiteral("Unsupported version of ") + FLink->GetVendorToolsDescriptor()
                    : FLink->GetVendorToolsDescriptor() + QStringLiteral(" could not be found"));
            FToolsLabel->show();
            FNoFlowLabel->hide();
        } else {
            FNoFlowLabel->show();
            FToolsLabel->hide();
        }
        PlaceLabels();
        return;
    }
    FSpacer->hide();
    FNoFlowLabel->hide();
    FToolsLabel->hide();
    InterfacePtr<IProcessFlow> toExpand;
    // Looks for the stage that was expanded before, ignoring case. If none has its name, toExpand
    // stays null and all lists stay closed.
    for (int32_t i = 0; i < top->GetChildStageCount(); ++i) {
        const InterfacePtr<IProcessFlow> stage = top->GetChildStage(i);
        if (stage && !remembered.isEmpty() &&
            stage->StageName().compare(remembered, Qt::CaseInsensitive) == 0)
            toExpand = stage;
    }
    for (int32_t i = 0; i < top->GetChildStageCount(); ++i) {
        const InterfacePtr<IProcessFlow> stage = top->GetChildStage(i);
        if (!stage) continue;
        // A running stage takes the place of the remembered one, and a running download flow,
        // added last, takes the place of both.
        if (stage->IsRunning()) toExpand = stage;
        AddCategory(stage);
    }
    if (const InterfacePtr<IProcessFlow> download = FLink->DownloadFlow()) {
        if (download->IsRunning()) toExpand = download;
        AddCategory(download);
    }
    // Done before the strip is laid out: the new categories are all closed, and CurrentIndex then
    // falls back to the expanded one.
    ExpandCategory(toExpand, false);
    Relayout();
}

// The first open category wins, then the first expanded one, then the last in the strip; with no
// categories the result is -1. When a wide strip with all categories open becomes narrow, the
// first one therefore stays open.
int THardLinkFlowsControl::CurrentIndex() const {
    for (size_t i = 0; i < FCategories.size(); ++i)
        if (FCategories[i]->IsOpen()) return int(i);
    for (size_t i = 0; i < FCategories.size(); ++i)
        if (FCategories[i]->Expanded()) return int(i);
    return int(FCategories.size()) - 1;
}

void THardLinkFlowsControl::PlaceLabels() {
    const int width = FHardPanel ? FHardPanel->width() : FWidth;
    // The labels start 8 below the top, the height of the spacer, and their height follows from
    // wrapping the text at this width.
    for (QLabel* label : {FNoFlowLabel, FToolsLabel})
        label->setGeometry(0, 8, width, label->heightForWidth(width));
}

void THardLinkFlowsControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The bounds are kept because OpenCategory lays the strip out again from them.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FCategories.empty()) {
        // The hard panel may have been narrower when the strip was rebuilt.
        PlaceLabels();
        return;
    }
    // Worked out before the loop, since CurrentIndex reads the open states that the loop changes.
    const std::vector<TFlowStripPlace> places =
        FlowStripLayout(FLeft, FWidth, int(FCategories.size()), CurrentIndex());
    for (size_t i = 0; i < FCategories.size(); ++i) {
        TFlowCategoryControl& category = *FCategories[i];
        if (category.IsOpen() != places[i].Open) category.SetOpen(places[i].Open);
        category.setGeometry(places[i].Left, FTop, places[i].Width, cFlowCategoryHeight);
        // Needed even if the size is unchanged, as it also brings the status, the enabled buttons
        // and the colours up to date.
        category.Refresh();
    }
}

// A null result tells the callers to apply the change at once.
std::unique_ptr<TControlAnimator> THardLinkFlowsControl::MakeAnimator(bool AAnimate, int ASteps,
                                                                      int AInterval) {
    if (!AAnimate || !UseAnimationEffects()) return nullptr;
    return std::make_unique<TControlAnimator>(ASteps, AInterval);
}

// Opens the category that holds AFlow and expands its list if it has stages; the lists of the
// others are closed. In a narrow strip the others shrink to their closed width as well.
void THardLinkFlowsControl::OpenCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate) {
    const std::unique_ptr<TControlAnimator> animator = MakeAnimator(AAnimate, 5, 1);
    const bool wide = FWidth >= cFlowStripWideWidth;
    int newCurrent = -1;
    for (size_t i = 0; i < FCategories.size(); ++i)
        if (SameFlow(FCategories[i]->Flow(), AFlow)) newCurrent = int(i);
    if (!animator) {
        for (const auto& category : FCategories) {
            const bool holds = SameFlow(category->Flow(), AFlow);
            category->SetOpen(holds || wide);
            category->SetExpanded(holds && category->HasStages(), nullptr);
        }
        Relayout();
        return;
    }
    // Starts the animation when the function ends, after the loop has queued all movements. It
    // must be declared after the animator, so that it is destroyed, and so runs Animate, while the
    // animator still exists.
    struct TRun {
        TControlAnimator& Animator;
        ~TRun() { Animator.Animate(); }
    } run{*animator};
    // If no category holds AFlow, the strip keeps its current one open.
    const std::vector<TFlowStripPlace> places =
        FlowStripLayout(FLeft, FWidth, int(FCategories.size()), newCurrent < 0 ? CurrentIndex() : newCurrent);
    for (size_t i = 0; i < FCategories.size(); ++i) {
        TFlowCategoryControl* category = FCategories[i].get();
        const bool holds = int(i) == newCurrent;
        const QRect target(places[i].Left, FTop, places[i].Width, cFlowCategoryHeight);
        // Opening at once lets the category show its tools while it grows; closing waits
        // until it has shrunk.
        if (places[i].Open)
            category->SetOpen(true);
        else if (category->IsOpen())
            animator->AddAfterAction([category] { category->SetOpen(false); });
        animator->AddAnimation(category, target);
        const bool expand = holds && category->HasStages();
        if (expand != category->Expanded()) {
            // The list follows its category to the target.
            TFlowGroupControl* group = category->Group();
            // Sets the state and the button's picture but also jumps the list to its final look.
            // The lines below therefore put it back to its starting height, 0 when opening and
            // full when closing, before the movement is added, as AddAnimation records the start
            // from there.
            category->SetExpanded(expand, nullptr);
            const QRect under(target.left(), target.top() + target.height() + 2,
                              FlowGroupWidth(target.width()), 0);
            if (expand) {
                group->setGeometry(category->GroupBounds(0));
                group->show();
                group->raise();
                animator->AddAnimation(group, under.adjusted(0, 0, 0, group->FullHeight()));
            } else {
                group->show();
                group->setGeometry(category->GroupBounds(group->FullHeight()));
                animator->AddAnimation(group, under);
                animator->AddAfterAction([group] { group->hide(); });
            }
        }
    }
}

// At most the category holding AFlow ends up expanded; the rest are collapsed. The open state is
// not touched, which is the job of OpenCategory.
void THardLinkFlowsControl::ExpandCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate) {
    const std::unique_ptr<TControlAnimator> animator = MakeAnimator(AAnimate, 10, 2);
    for (const auto& category : FCategories) {
        const bool expand = SameFlow(category->Flow(), AFlow) && category->HasStages();
        // With animation, categories already in the wanted state are left out. Without it they are
        // set again, which also puts their lists in place.
        if (animator && expand == category->Expanded()) continue;
        category->SetExpanded(expand, animator.get());
    }
    if (animator) animator->Animate();
}

// Closes one list and leaves the other categories alone. A flow that is not in the strip does
// nothing.
void THardLinkFlowsControl::CollapseCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate) {
    TFlowCategoryControl* category = CategoryOf(AFlow);
    if (!category) return;
    const std::unique_ptr<TControlAnimator> animator = MakeAnimator(AAnimate, 10, 2);
    category->SetExpanded(false, animator.get());
    if (animator) animator->Animate();
}

} // namespace gatecraft
