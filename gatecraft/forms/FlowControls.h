// The strip of flow controls on a hard device panel: one category per top-level stage of
// the device's process flow and one for its download flow, each with a drop-down list of
// its stages. In a narrow panel the strip is an accordion (one category open, the others
// 40-pixel glyph buttons); the animator moves and resizes the controls in a few steps.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>

#include "gatecraft/model/DeviceLink.h"
#include "platform/Interfaces.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/idl/GatecraftFlowControls.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class QLabel;
class QTimer;
class QWidget;
class TXPButton;

class IKorvoWorkbenchServices;

namespace gatecraft {

class THardLinkFlowsControl;
class TFlowCategoryControl;

// ---- Animation ----

class TControlAnimator;

// One control on its way from its bounds when added to the target bounds.
struct TControlAnimation {
    TControlAnimation(TControlAnimator& AAnimator, QWidget* AControl, const QRect& ATarget);

    TControlAnimator* Animator;
    QPointer<QWidget> Control;
    QRect Start;
    QRect Target;
    // Per-step change of left, top, width and height, rounded to the nearest integer.
    int DeltaLeft, DeltaTop, DeltaWidth, DeltaHeight;
};

// A parameterless operation run before or after the frames.
using TControlAnimaction = std::function<void()>;

class TControlAnimator {
public:
    // How the animator waits between frames; tests install a clock that only records.
    using TSleep = std::function<void(int AMilliseconds)>;
    static TSleep SetSleep(TSleep ASleep);

    TControlAnimator(int ASteps, int AInterval);

    void AddBeforeAction(TControlAnimaction AAction) { FBefore.push_back(std::move(AAction)); }
    void AddAfterAction(TControlAnimaction AAction) { FAfter.push_back(std::move(AAction)); }
    void AddAnimation(QWidget* AControl, const QRect& ATarget);
    // Runs the frames; every control ends at its exact target, also when a step fails.
    void Animate();

    int Steps() const { return FSteps; }
    int Interval() const { return FInterval; }
    const std::vector<TControlAnimation>& Animations() const { return FAnimations; }

private:
    int FSteps;
    int FInterval;
    std::vector<TControlAnimaction> FBefore;
    std::vector<TControlAnimation> FAnimations;
    std::vector<TControlAnimaction> FAfter;
};

// ---- Layout ----

// Strips from this width on show every category open.
constexpr int cFlowStripWideWidth = 806;
constexpr int cFlowCategoryClosedWidth = 40;
constexpr int cFlowCategoryWideWidth = 200;
constexpr int cFlowCategoryHeight = 24;
constexpr int cFlowStageHeight = 22;

struct TFlowStripPlace {
    int Left;
    int Width;
    bool Open;
};
// Where the categories of a strip at ALeft, AWidth wide, go; ACurrent is the open one in a
// narrow strip.
std::vector<TFlowStripPlace> FlowStripLayout(int ALeft, int AWidth, int ACount, int ACurrent);
// The width of a category's stage list for a category AWidth wide.
int FlowGroupWidth(int ACategoryWidth);

// Status picture and text of a flow.
struct TFlowStatus {
    QString Picture;
    QString Text;
};
TFlowStatus FlowStatus(const InterfacePtr<IProcessFlow>& AFlow, bool ACanRun);
// The category glyph for a stage name ("&" marks removed, a doubled one kept once).
QString CategoryGlyphName(const QString& AStageName);

// The message a button posts so that its click ends before a long run starts.
constexpr uint32_t cFlowRunCommandMessage = 0x400 + 2;
enum TFlowRunCommand : int {
    eFlowCommand_Run = 1,
    eFlowCommand_RunAll = 2,
    eFlowCommand_DownloadExisting = 3
};

// ---- Controls ----

class TFlowBaseControl : public TXPExtPanel {
public:
    TFlowBaseControl(THardLinkFlowsControl* AFlowsControl, const InterfacePtr<IProcessFlow>& AFlow,
                     QWidget* AParent);
    ~TFlowBaseControl() override;

    InterfacePtr<IProcessFlow> Flow() const { return FFlow; }
    bool Hover() const { return FHover; }
    TXPButton* StatusButton() const { return FStatusButton; }
    TXPButton* RunButton() const { return FRunButton; }

    virtual void Refresh();
    virtual void UpdateButtons();
    virtual void SetHover(bool AOn);
    virtual void RunCommand(int ACode);
    void UpdateColors();

    bool CanRun();
    bool CanRunNow();

protected:
    // Makes the buttons and colours them; called by the most derived constructor.
    void Setup();
    virtual void CreateButtons();
    virtual void SetParentControls() = 0;
    virtual void Resize() = 0;
    TXPButton* MakeButton(const QString& AHint, const QString& APicture);
    bool AnyFlowsRunning();
    bool HasWorkbench();
    void PostCommand(int ACode);

    bool event(QEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

    THardLinkFlowsControl* FFlowsControl;
    InterfacePtr<IProcessFlow> FFlow;
    TXPButton* FStatusButton = nullptr;
    TXPButton* FRunButton = nullptr;
    bool FHover = false;
};

class TFlowStageControl;

// The drop-down list of a category's stages.
class TFlowGroupControl : public TXPExtPanel {
public:
    TFlowGroupControl(TFlowCategoryControl* ACategory, QWidget* AParent);

    TFlowCategoryControl* Category() const { return FCategory; }
    const std::vector<TFlowStageControl*>& Stages() const { return FStages; }
    void AddStage(TFlowStageControl* AStage) { FStages.push_back(AStage); }
    int FullHeight() const { return cFlowStageHeight * static_cast<int>(FStages.size()) + 2; }

private:
    TFlowCategoryControl* FCategory;
    std::vector<TFlowStageControl*> FStages; // children of this panel
};

class TFlowCategoryControl : public TFlowBaseControl, public TNonRefCountedObject<IAnimatedControl> {
public:
    TFlowCategoryControl(THardLinkFlowsControl* AFlowsControl, const InterfacePtr<IProcessFlow>& AFlow,
                         QWidget* AParent);
    ~TFlowCategoryControl() override;

    TFlowGroupControl* Group() const { return FGroup.get(); }
    bool Expanded() const { return FExpanded; }
    bool IsOpen() const { return FOpen; }
    bool Animating() const { return FAnimating; }
    bool HasStages();
    TXPButton* CategoryButton() const { return FCategoryButton; }
    TXPButton* RunAllButton() const { return FRunAllButton; }
    TXPButton* ExpandButton() const { return FExpandButton; }
    TXPButton* DownloadExistingButton() const { return FDownloadExistingButton; }
    QTimer* HoverTimer() const { return FHoverTimer; }

    void SetOpen(bool AOpen);
    void SetExpanded(bool AExpanded, TControlAnimator* AAnimator);
    // Where the stage list goes under this category, in the port panel's coordinates.
    QRect GroupBounds(int AHeight) const;

    void UpdateButtons() override;
    void SetHover(bool AOn) override;
    void RunCommand(int ACode) override;
    void BeginAnimation() override { FAnimating = true; }
    void EndAnimation() override { FAnimating = false; }
    // The hover timer's handler.
    void HoverTimerTimer();
    // Follows the mouse pointer; true when it lies in the client area.
    void MouseInsideChanged(bool AInside);

protected:
    void CreateButtons() override;
    void SetParentControls() override;
    void Resize() override;
    void moveEvent(QMoveEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    bool DownloadExistingAllowed();
    void PlaceGroup();

    std::unique_ptr<TFlowGroupControl> FGroup;
    TXPButton* FCategoryButton = nullptr;
    TXPButton* FRunAllButton = nullptr;
    TXPButton* FExpandButton = nullptr;
    TXPButton* FDownloadExistingButton = nullptr;
    bool FExpanded = false;
    bool FOpen = false;
    bool FMouseInside = false;
    bool FAnimating = false;
    QTimer* FHoverTimer = nullptr;
};

class TFlowStageControl : public TFlowBaseControl {
public:
    TFlowStageControl(THardLinkFlowsControl* AFlowsControl, const InterfacePtr<IProcessFlow>& AFlow,
                      TFlowGroupControl* AGroup);

    TXPButton* ReportButton() const { return FReportButton; }
    TXPButton* PropertiesButton() const { return FPropertiesButton; }
    void UpdateButtons() override;
    void OpenReports();
    void EditProperties();

protected:
    void CreateButtons() override;
    void SetParentControls() override;
    void Resize() override;

private:
    TFlowGroupControl* FGroupControl;
    TXPButton* FReportButton = nullptr;
    TXPButton* FPropertiesButton = nullptr;
};

// The strip itself: a plain object owned by the hard device panel.
class THardLinkFlowsControl {
public:
    THardLinkFlowsControl(IFlowControlsHost* AWindow, const InterfacePtr<IDeviceLink_Hard>& ALink,
                          QWidget* AHardPanel);
    ~THardLinkFlowsControl();
    THardLinkFlowsControl(const THardLinkFlowsControl&) = delete;
    THardLinkFlowsControl& operator=(const THardLinkFlowsControl&) = delete;

    void SetDeviceLink(const InterfacePtr<IDeviceLink_Hard>& ALink) { FLink = ALink; }
    InterfacePtr<IDeviceLink_Hard> GetDeviceLink() const { return FLink; }
    IFlowControlsHost* Window() const { return FWindow; }
    QWidget* HardPanel() const { return FHardPanel; }
    // The hard panel's parent (the port panel), where the stage lists hang.
    QWidget* PortPanel() const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void Relayout() { SetBounds(FLeft, FTop, FWidth, FHeight); }
    // The "no flow" and tools texts across the hard panel's whole width.
    void PlaceLabels();
    void Rebuild();
    void OpenCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate);
    void ExpandCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate);
    void CollapseCategory(const InterfacePtr<IProcessFlow>& AFlow, bool AAnimate);
    InterfacePtr<IProcessFlow> GetExpandedFlow() const;
    void BeginUpdate();
    void EndUpdate();

    const std::vector<std::unique_ptr<TFlowCategoryControl>>& Categories() const { return FCategories; }
    TFlowCategoryControl* CategoryOf(const InterfacePtr<IProcessFlow>& AFlow) const;
    QLabel* NoFlowLabel() const { return FNoFlowLabel; }
    QLabel* ToolsLabel() const { return FToolsLabel; }

    // Shared by the controls.
    bool UseAnimationEffects();
    bool AnyHardDeviceFlowsRunning();
    // The last category whose flow is a category and can run: the one that makes the bit file.
    InterfacePtr<IProcessFlow> BitFileFlow() const;
    bool PortIsJTagWithDevice();

private:
    int CurrentIndex() const;
    std::unique_ptr<TControlAnimator> MakeAnimator(bool AAnimate, int ASteps, int AInterval);
    void AddCategory(const InterfacePtr<IProcessFlow>& AFlow);

    IFlowControlsHost* FWindow;
    QWidget* FHardPanel;
    InterfacePtr<IDeviceLink_Hard> FLink;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::vector<std::unique_ptr<TFlowCategoryControl>> FCategories;
    int FUpdateCount = 0;
    QWidget* FSpacer = nullptr;
    QLabel* FNoFlowLabel = nullptr;
    QLabel* FToolsLabel = nullptr;
};

} // namespace gatecraft
