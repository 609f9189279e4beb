// The flow controls strip over a hard device's real flow tree: the layout of the accordion,
// the animator on a recording clock, the hover timer, the status of the flows, and a stage
// run from its control through the flow runner, whose summary fills the results dialog.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include "gatecraft/commands/FlowCommands.h"
#include "gatecraft/flows/HardDeviceFlows.h"
#include "gatecraft/flows/Manage_SynthFlows.h"
#include "gatecraft/flows/ProcessFlowRunner.h"
#include "gatecraft/forms/FlowControls.h"
#include "gatecraft/forms/Form_FlowSummary.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/LiveLock.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "gatecraft/tests/DesignFakes.h"
#include "gatecraft/tests/FlowTestSupport.h"
#include "platform/Messages.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/idl/GatecraftDeviceLinkStubs.h"
#include "rtl/idl/GatecraftFlowControls.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// A driver's build stage that reports a summary section while it runs.
class TBuildStage : public TProcessFlowStage {
public:
    // The three texts are the stage name, the caption with its accelerator and the hint. The strip
    // tests find them again as the category's name "Build", the run button's text "&Build" and its
    // tool tip "Build the bit file".
    TBuildStage()
        : TProcessFlowStage(QStringLiteral("Build"), QStringLiteral("&Build"),
                            QStringLiteral("Build the bit file")) {}
    QString InputDescription() override { return QString(); }
    QString OutputDescription() override { return QString(); }
    // There is never an output, so after UpdateFlowState the status of this stage is "Missing";
    // the status test relies on that.
    LongBool OutputExists() override { return 0; }
    TDateTime OutputDate() override { return TDateTime(); }
    // Handed to the runner with both "Build Summary" lines. It is empty until a test sets it.
    QString ReportFile;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override {
        // A stage may be run without a runner, as the status test does with Run(nullptr). The
        // guard lets such a run succeed without reporting a summary.
        if (Runner) {
            // Two sections are reported on purpose: two lines under "Build Summary" and one under
            // "Timing". The results test can then check that lines with the same section name
            // share one node and that sections keep the order in which they were added.
            Runner->AddSummaryLine(QStringLiteral("Build Summary"), QStringLiteral("Time"),
                                   QStringLiteral("12 s"), ReportFile);
            Runner->AddSummaryLine(QStringLiteral("Build Summary"), QStringLiteral("Slices"),
                                   QStringLiteral("311"), ReportFile);
            Runner->AddSummaryLine(QStringLiteral("Timing"), QStringLiteral("Clock"),
                                   QStringLiteral("50 MHz"), QString());
        }
        return eFlowRun_Success;
    }
};

class TDevice : public gatecraft_testing::TFakeFpgaDevice {
public:
    // BuildStage has its member initialiser, so it exists before this body runs. Build and
    // BuildStage then hold the same object, one as the interface the flows read and one as the
    // concrete stage.
    TDevice() { Build = InterfacePtr<IProcessFlow>(static_cast<IProcessFlow*>(BuildStage.Get())); }
    InterfacePtr<TBuildStage> BuildStage{new TBuildStage};
    // No download stage unless a test gives one.
};

class TFpgaLink : public TInterfacedObject<IProjectLinkStub> {
public:
    // Fpga must be set before the link is used: GetProjectFullPath calls through it without a
    // check. The fixture does so in SetUp, before the link reaches the flows.
    InterfacePtr<IFPGAProject> GetFPGAProject() override { return Fpga; }
    InterfacePtr<IEmbeddedProject> GetEmbeddedProject() override { return nullptr; }
    QString GetProjectFullPath() override { return Fpga->DM_ProjectFullPath(); }
    int32_t GetKorvoCoreCount_All() override { return 0; }
    int32_t GetKorvoCoreCount_Instrument() override { return 0; }
    InterfacePtr<IFPGAProject> Fpga;
};

// Not reference counted, so the fixture can keep it as a plain member and hand out interface
// pointers to it. The download test needs no more of it than a JTAG device that is not null.
class TJTagDevice : public TNonRefCountedObject<IJTagDeviceStub> {};

// A hard link over a real flow tree: what the strip reads of the link; any other call fails
// the test.
class THardLink : public TInterfacedObject<IDeviceLink_HardStub> {
public:
    // The flows are kept by reference and must outlive the link. Each call is passed on, so a flow
    // given to the device after the link was made is still seen at the next rebuild.
    explicit THardLink(THardDeviceFlows& AFlows)
        : Flows(AFlows) {}
    InterfacePtr<IProcessFlow> ProcessFlow() override { return Flows.ProcessFlow(); }
    InterfacePtr<IProcessFlow> DownloadFlow() override { return Flows.DownloadFlow(); }
    bool AnyFlowsRunning() override { return Flows.AnyFlowsRunning(); }
    InterfacePtr<IProject> GetProject() override { return Project; }
    InterfacePtr<IJTagDevice> GetJTAGDevice() override { return JTag; }
    QString GetDeviceName() override { return QStringLiteral("XC3S400AN"); }
    // A raw pointer is returned while Port keeps the ownership. A test that puts another port in
    // Port must lay the strip out again before it checks the buttons.
    IKorvoPort_Internal* GetKorvoPort() override { return Port.Get(); }
    bool GetVendorToolsPresent() override { return ToolsPresent; }
    QString GetVendorToolsDescriptor() override { return QStringLiteral("Ximble Tools 9"); }
    bool GetCanBuild() override { return CanBuild; }

    THardDeviceFlows& Flows;
    InterfacePtr<IProject> Project;
    InterfacePtr<IJTagDevice> JTag;
    InterfacePtr<IKorvoPort_Internal> Port;
    // CanBuild is the first question and ToolsPresent the second: with CanBuild false,
    // ToolsPresent decides between the "unsupported version" and the "could not be found" message.
    bool CanBuild = true;
    bool ToolsPresent = true;
};

// The devices-view window, the workbench and the commands object as the strip sees them;
// runs go through the real flow runner.
class TStripHost : public TNonRefCountedObject<IFlowControlsHost, IKorvoWorkbenchServices> {
public:
    TStripHost()
        : Runner(new TProcessFlowRunner(this)) {}

    // Draws a stand-alone 16 x 16 picture for a name, so no image files are needed. The hue is the
    // hash of the name modulo 360, which gives the same name the same colour; two names may still
    // share one. An empty name gives a null image.
    QImage Picture(const QString& AName) override {
        if (AName.isEmpty()) return QImage();
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::magenta); // the key colour: transparent when drawn
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv(int(qHash(AName) % 360), 200, 210));
        painter.setPen(Qt::darkGray);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        return image;
    }
    void SelectDeviceLink(const InterfacePtr<IDeviceLink_Hard>&) override {
        Calls << QStringLiteral("Select");
    }
    // Null when HasWorkbench is off, which is how a test gets a strip whose run buttons are
    // disabled for want of a workbench.
    IKorvoWorkbenchServices* Workbench() override { return HasWorkbench ? this : nullptr; }
    // Records the call and runs nothing. The two flags are written as 0 or 1, so
    // "RunHardDeviceFlow 0 1" reads as no rebuild, download only.
    void RunHardDeviceFlow(const InterfacePtr<IDeviceLink_Hard>&, bool ARebuild,
                           bool ADownloadOnly) override {
        Calls << QStringLiteral("RunHardDeviceFlow %1 %2").arg(ARebuild).arg(ADownloadOnly);
    }
    // Runs the stage at once, inside the call, so a test can check the results as soon as the
    // posted message is delivered. The flow runs between RunStarted and RunEnded, and
    // ReportResults comes last because it hands the collected summary to the dialog.
    void RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink_Hard>&,
                                const InterfacePtr<IProcessFlow>& AFlow, bool ARunAll) override {
        Calls << QStringLiteral("RunStage %1 %2").arg(AFlow->StageName()).arg(ARunAll);
        const InterfacePtr<IProcessFlowRunner> runner(Runner.Get());
        Runner->RunStarted();
        if (ARunAll)
            AFlow->RunAll(runner);
        else
            AFlow->Run(runner);
        Runner->RunEnded();
        Runner->ReportResults();
    }

    void StoreConfiguration(const QString&, const QString&) override {}
    QString GetDefaultViewParameters(const QString&) override { return QString(); }
    void BeforeLiveChange() override {}
    void AfterLiveChange() override {}
    void RefreshAllHardDevices(bool AForce) override { Calls << QStringLiteral("Refresh %1").arg(AForce); }
    void UpdatePollTimer() override {}
    // Answers from a flag that the tests set, not from the real flows. Changing it tells nobody,
    // so a test calls Relayout or SetHover afterwards to make the strip ask again.
    bool AnyHardDeviceFlowsRunning() override { return FlowsRunning; }
    void FirmwarePreferencesChanged() override {}
    IKorvoWorkbenchPreferences_Internal* GetPreferences_Internal() override { return Preferences.Get(); }

    InterfacePtr<TKorvoWorkspacePreferences> Preferences{new TKorvoWorkspacePreferences(nullptr)};
    InterfacePtr<TProcessFlowRunner> Runner;
    QStringList Calls;
    bool HasWorkbench = true;
    bool FlowsRunning = false;
};

// Records the frames instead of sleeping.
class TRecordingClock {
public:
    // Replaces the animator's sleep function, which is shared by all animators, and keeps the
    // earlier one. The new function captures this object, so the clock must be alive during every
    // animation it records.
    TRecordingClock() {
        FPrevious = TControlAnimator::SetSleep([this](int AMilliseconds) {
            // The time is stored before the callback runs, so a frame whose callback throws is
            // still counted. The failing animation below depends on it: one sleep of 2 is
            // recorded.
            Sleeps.push_back(AMilliseconds);
            if (OnSleep) OnSleep();
        });
    }
    // Puts the earlier sleep function back; without this, later animations would call into a
    // destroyed clock.
    ~TRecordingClock() { TControlAnimator::SetSleep(std::move(FPrevious)); }
    std::vector<int> Sleeps;
    // Called once per intermediate frame, while the controls stand at that frame's position. Tests
    // use it to copy the geometry or to throw.
    std::function<void()> OnSleep;

private:
    TControlAnimator::TSleep FPrevious;
};

// The fixture joins a real THardDeviceFlows, fed by a fake device and project, to a real strip
// through THardLink and TStripHost. Tests change Link, Host or Device and then call Build or
// Relayout to see the effect.
class FlowStrip : public FlowsTest {
protected:
    void SetUp() override {
        // The base comes first: the workspace and the synthesizer used in the next lines are not
        // members of this class and must be there already.
        FlowsTest::SetUp();
        Fpga = &Workspace->Add(new TFakeFPGADesignProject(FileAt("Top.PrjFpg", 0)));
        Synthesizer->OutputPath = Path("out");
        Synthesizer->OutputFile = Path("out/Top.edn");
        ProjectLink->Fpga = InterfacePtr<IFPGAProject>(Fpga);
        Flows.SetKorvoDevice(InterfacePtr<IKorvoDevice>(&Device));
        // "Board1" is the configuration the flows pass on; it returns in the synthesizer's
        // recorded call "Synthesize Top.PrjFpg Board1".
        Flows.SetProjectLink(InterfacePtr<IProjectLink>(ProjectLink.Get()), "Board1");
        Link->Project = InterfacePtr<IProject>(static_cast<IFPGAProject*>(Fpga));
        // The port is virtual by default, so downloads are refused until a test puts a JTAG port
        // in its place.
        Link->Port = InterfacePtr<IKorvoPort_Internal>(new TKorvoPort(
            nullptr, QStringLiteral("USB-1"), QStringLiteral("Cable"), eKorvoPortKind_Virtual));
        // Animation is off by default, so that opening or collapsing a category reaches its final
        // layout at once and does not really sleep.
        Host.Preferences->SetUseAnimationEffects(false);
        PortPanel.resize(900, 260);
        PortPanel.setAutoFillBackground(true);
        // PortPanel owns this panel, which is why it is not deleted here. The lists that drop
        // under the categories are checked for visibility against PortPanel, since they hang below
        // the strip.
        HardPanel = new QWidget(&PortPanel);
        HardPanel->setGeometry(0, 0, 822, 120);
        Strip = std::make_unique<THardLinkFlowsControl>(&Host, InterfacePtr<IDeviceLink_Hard>(Link.Get()),
                                                        HardPanel);
    }
    void TearDown() override {
        // The strip goes first, while the panel, the host and the link it was built on are still
        // alive and the base has not yet been torn down.
        Strip.reset();
        FlowsTest::TearDown();
    }
    // Builds the strip in a hard panel of that width, as the panel places it.
    void Build(int APanelWidth) {
        // The strip gets 8 pixels on either side, so its width is the panel's less 16: a panel of
        // 822 gives 806, the narrowest wide layout, and 821 gives 805, the widest narrow one.
        HardPanel->resize(APanelWidth, 120);
        Strip->Rebuild();
        Strip->SetBounds(8, 8, APanelWidth - 16, 32);
    }
    // Finds the first category with that stage name, or null if there is none. The pointer is
    // borrowed from the strip: look the category up again after a rebuild instead of keeping it.
    TFlowCategoryControl* Category(const char* AName) {
        for (const auto& category : Strip->Categories())
            if (category->Flow()->StageName() == QLatin1String(AName)) return category.get();
        return nullptr;
    }
    // Copies the bounds from left to right in category order. The copies stay valid while the
    // controls move, so this can also be called from the clock's callback.
    std::vector<QRect> CategoryBounds() {
        std::vector<QRect> bounds;
        for (const auto& category : Strip->Categories())
            bounds.push_back(category->geometry());
        return bounds;
    }

    TFakeFPGADesignProject* Fpga = nullptr;
    InterfacePtr<TFpgaLink> ProjectLink{new TFpgaLink};
    // The order of these members matters. They are destroyed from last to first, so Link and Strip
    // go before the flows and the device they refer to, and Device and JTag, which are not
    // reference counted, outlive the pointers to them.
    TDevice Device;
    TJTagDevice JTag;
    THardDeviceFlows Flows;
    InterfacePtr<THardLink> Link{new THardLink(Flows)};
    TStripHost Host;
    QWidget PortPanel;
    QWidget* HardPanel = nullptr;
    std::unique_ptr<THardLinkFlowsControl> Strip;
};

} // namespace

// The numbers follow from a closed width of 40, an open width of 200 and a gap of 2. Four open
// categories need 4 x 200 + 3 x 2 = 806. Below that, one is open and each closed one costs 42, so
// 326 = 200 + 3 x 42 is the most the narrow layout uses unless the closed ones alone need more.
TEST(FlowStripLayout, WidthsAndCentring) {
    struct Case {
        int Width, Count, Current;
        std::vector<int> Lefts, Widths;
    };
    // The lefts include the strip's own left of 8. The offset after it is half the free room,
    // rounded towards zero: (805 - 326) / 2 gives 239. It may be negative: eight categories of 40
    // with seven gaps need 334, and (200 - 334) / 2 gives -67, so the row hangs out equally on
    // both sides.
    const Case cases[] = {
        // from 806 on every category is open and 200 wide
        {806, 4, 3, {8, 8 + 202, 8 + 404, 8 + 606}, {200, 200, 200, 200}},
        // 805: narrow; open width min(805, 326) - 3 x 42
        {805, 4, 3, {8 + 239, 8 + 281, 8 + 323, 8 + 365}, {40, 40, 40, 200}},
        // narrow strip of 600: total 326, centred with c = 137
        {600, 4, 0, {8 + 137, 8 + 339, 8 + 381, 8 + 423}, {200, 40, 40, 40}},
        {600, 4, 1, {8 + 137, 8 + 179, 8 + 381, 8 + 423}, {40, 200, 40, 40}},
        // narrower than 326: the strip's own width is the limit
        {300, 3, 1, {8 + 0, 8 + 42, 8 + 260}, {40, 216, 40}},
        // a single category takes min(W, 326)
        {500, 1, 0, {8 + 87}, {326}},
        // too many categories for the room: the open one keeps a closed one's width
        {200,
         8,
         2,
         {8 - 67, 8 - 25, 8 + 17, 8 + 59, 8 + 101, 8 + 143, 8 + 185, 8 + 227},
         {40, 40, 40, 40, 40, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        const auto places = FlowStripLayout(8, c.Width, c.Count, c.Current);
        // An ASSERT, because the loop uses the size of the result to index the expected lists.
        ASSERT_EQ(places.size(), c.Lefts.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].Left, c.Lefts[i]) << i;
            EXPECT_EQ(places[i].Width, c.Widths[i]) << i;
            // At 806 and above the current index has no say in what is open; below it, the current
            // category alone is open.
            EXPECT_EQ(places[i].Open, c.Width >= 806 || int(i) == c.Current) << i;
        }
    }
    // With no categories there is no current one either, hence the -1, and the result is empty.
    EXPECT_TRUE(FlowStripLayout(8, 600, 0, -1).empty());
    EXPECT_EQ(FlowGroupWidth(200), 200);
    EXPECT_EQ(FlowGroupWidth(240), 240);
    // The list under a category is as wide as the category at 200 and 240, but under a closed one
    // of 40 it is 82, wider than its category.
    EXPECT_EQ(FlowGroupWidth(40), 82);
}

TEST(FlowStatus, PicturesTextsAndGlyphs) {
    const InterfacePtr<TBuildStage> stage(new TBuildStage);
    const InterfacePtr<IProcessFlow> flow(static_cast<IProcessFlow*>(stage.Get()));
    // With the second argument false the result is the disabled picture without a text, whatever
    // the flow; a null flow gives the same picture even with true.
    EXPECT_EQ(FlowStatus(flow, false).Picture, "Image_Disabled");
    EXPECT_EQ(FlowStatus(flow, false).Text, "");
    EXPECT_EQ(FlowStatus(nullptr, true).Picture, "Image_Disabled");
    // The state must be brought up to date before the status is asked for: this is where the flow
    // learns that its stage has no output.
    flow->UpdateFlowState();
    EXPECT_EQ(FlowStatus(flow, true).Picture, "Image_Missing") << "no output yet";
    EXPECT_EQ(FlowStatus(flow, true).Text, "Missing");
    flow->Run(nullptr);
    EXPECT_EQ(flow->LastRunResult(), eFlowRun_Success);

    // The pairs fix the matching rules. Case and a single ampersand are ignored, and the whole
    // name must match, so "Builds" and "Compile All" have no glyph. Download is the exception:
    // "download App" is accepted with text after it. A doubled ampersand is not an accelerator, so
    // "B&&uild" is not Build.
    const std::pair<const char*, const char*> glyphs[] = {
        {"Compile", "Image_Compile"},
        {"&Synthesize", "Image_Synthesize"},
        {"BUILD", "Image_Build"},
        {"Builds", ""},
        {"Compile All", ""},
        {"download App", "Image_DownloadCollapsed"},
        {"&Download", "Image_DownloadCollapsed"},
        {"Program", ""},
        {"B&&uild", ""},
    };
    for (const auto& [name, glyph] : glyphs)
        EXPECT_EQ(CategoryGlyphName(QString::fromLatin1(name)), QString::fromLatin1(glyph)) << name;
}

TEST(ControlAnimator, FramesOnATestClockEndAtTheTarget) {
    // Records the begin and end calls in order; the animator's own before and after actions write
    // to the same list, so one comparison checks the whole sequence.
    class TAnimated : public QWidget, public TNonRefCountedObject<IAnimatedControl> {
    public:
        void BeginAnimation() override { Events << QStringLiteral("begin"); }
        void EndAnimation() override { Events << QStringLiteral("end"); }
        QStringList Events;
    };
    QWidget parent;
    parent.resize(400, 100);
    // Created with new because the parent set in the next line takes ownership and deletes it.
    auto* control = new TAnimated;
    control->setParent(&parent);
    control->setGeometry(0, 0, 40, 24);
    TRecordingClock clock;
    std::vector<QRect> frames;
    clock.OnSleep = [&] { frames.push_back(control->geometry()); };
    TControlAnimator animator(5, 1);
    animator.AddBeforeAction([&] { control->Events << QStringLiteral("before"); });
    animator.AddAfterAction(
        [&] { control->Events << QStringLiteral("after ") + QString::number(control->width()); });
    // The control goes from left 0 and width 40 to left 101 and width 203 in 5 steps, so the
    // differences are 101 and 163. Neither divides by 5, which makes the rounding of the step
    // visible.
    animator.AddAnimation(control, QRect(101, 0, 203, 24));
    ASSERT_EQ(animator.Animations().size(), 1u);
    EXPECT_EQ(animator.Animations()[0].DeltaLeft, 20) << "101 / 5 rounded";
    EXPECT_EQ(animator.Animations()[0].DeltaWidth, 33) << "163 / 5 rounded";
    animator.Animate();
    // Five steps need four waits: the last step goes straight to the target and is not slept
    // after.
    EXPECT_EQ(clock.Sleeps, (std::vector<int>{1, 1, 1, 1})) << "four intermediate frames";
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], QRect(20, 0, 73, 24));
    // Four steps of 20 and 33 give left 80 and width 40 + 132 = 172. A fifth would end at 100 and
    // 205, so the last step has to set the target itself instead of adding the delta once more.
    EXPECT_EQ(frames[3], QRect(80, 0, 172, 24));
    EXPECT_EQ(control->geometry(), QRect(101, 0, 203, 24)) << "exact target at the end";
    // The before action runs ahead of BeginAnimation and the after action follows EndAnimation, by
    // which time the control already has its final width of 203.
    EXPECT_EQ(control->Events, (QStringList{"before", "begin", "end", "after 203"}));

    // A failing frame still ends the animation at the target.
    control->Events.clear();
    control->setGeometry(0, 0, 10, 0);
    TControlAnimator failing(10, 2);
    failing.AddAnimation(control, QRect(0, 30, 10, 66));
    clock.Sleeps.clear();
    clock.OnSleep = [] { throw Exception(QStringLiteral("frame failed")); };
    // The exception reaches the caller, but not before the control is put at its target and
    // EndAnimation is called. One wait is recorded, so the remaining steps are skipped.
    EXPECT_THROW(failing.Animate(), Exception);
    EXPECT_EQ(clock.Sleeps, std::vector<int>{2});
    EXPECT_EQ(control->geometry(), QRect(0, 30, 10, 66));
    EXPECT_EQ(control->Events, (QStringList{"begin", "end"}));
}

TEST_F(FlowStrip, CategoriesOverTheFlowTreeInWideAndNarrowPanels) {
    Build(822);
    // An ASSERT, since the next lines index the categories directly.
    ASSERT_EQ(Strip->Categories().size(), 3u) << "Compile, Synthesize, Build; no download flow";
    EXPECT_EQ(Strip->Categories()[0]->Flow()->StageName(), "Compile");
    EXPECT_EQ(Strip->Categories()[1]->Flow()->StageName(), "Synthesize");
    EXPECT_EQ(Strip->Categories()[2]->Flow()->StageName(), "Build");
    for (const auto& category : Strip->Categories()) {
        EXPECT_TRUE(category->IsOpen()) << "wide strip";
        EXPECT_EQ(category->width(), 200);
        EXPECT_EQ(category->height(), 24);
        // isVisibleTo asks whether the button would show if its category did. The panels are not
        // shown on screen here, so isVisible would be false for every button.
        EXPECT_TRUE(category->RunButton()->isVisibleTo(category.get()));
        EXPECT_FALSE(category->CategoryButton()->isVisibleTo(category.get()));
        EXPECT_EQ(category->ExpandButton()->isVisibleTo(category.get()), category->HasStages());
    }
    EXPECT_EQ(CategoryBounds()[0], QRect(8 + 101, 8, 200, 24)) << "806 - 604 = 202, centred";
    EXPECT_EQ(Category("Build")->ExpandButton()->isVisibleTo(Category("Build")), false)
        << "a category without stages never shows its expand button";
    EXPECT_EQ(Category("Synthesize")->RunButton()->text(), "&Synthesize");
    EXPECT_EQ(Category("Build")->RunButton()->text(), "&Build");
    EXPECT_EQ(Category("Build")->RunButton()->toolTip(), "Build the bit file");
    EXPECT_EQ(Category("Build")->RunAllButton()->toolTip(), "Run Stages upto and including Build");
    SaveScreenshot(PortPanel, QStringLiteral("FlowStrip_Wide"));

    // Narrowed: the first of the open ones stays open.
    Build(821);
    auto bounds = CategoryBounds();
    // Three open categories would need just 604 of the 805 pixels, yet the strip turns narrow: the
    // limit of 806 does not depend on the count. With two closed ones the open one is 326 - 84 =
    // 242 wide.
    EXPECT_EQ(bounds[0].width(), 326 - 2 * 42);
    EXPECT_EQ(bounds[2].width(), 40);
    EXPECT_FALSE(Category("Build")->IsOpen());
    EXPECT_TRUE(Category("Build")->CategoryButton()->isVisibleTo(Category("Build")));
    EXPECT_EQ(Category("Build")->CategoryButton()->toolTip(), "Expand Build Category");
    // QRect::right() is the last pixel inside, left + width - 1, so 1 is added to reach the edge
    // and 2 for the gap.
    EXPECT_EQ(bounds[1].left(), bounds[0].right() + 1 + 2);
    // A new strip without an open or expanded category opens its last one.
    Strip =
        std::make_unique<THardLinkFlowsControl>(&Host, InterfacePtr<IDeviceLink_Hard>(Link.Get()), HardPanel);
    Build(821);
    bounds = CategoryBounds();
    EXPECT_EQ(bounds[2].width(), 326 - 2 * 42);
    EXPECT_EQ(bounds[0].width(), 40);
    EXPECT_FALSE(Category("Compile")->IsOpen());

    // Opening a category without animation: one relayout, the list dropped under it.
    Strip->OpenCategory(Category("Synthesize")->Flow(), true);
    TFlowCategoryControl* synthesize = Category("Synthesize");
    EXPECT_TRUE(synthesize->IsOpen());
    EXPECT_FALSE(Category("Build")->IsOpen());
    EXPECT_TRUE(synthesize->Expanded());
    EXPECT_TRUE(synthesize->Group()->isVisibleTo(&PortPanel));
    // The list starts at its category's left edge, 2 pixels below it: 8 + 24 + 2 = 34. Its height
    // is 22 for each stage plus 2, here 24 for the single stage.
    EXPECT_EQ(synthesize->Group()->geometry(),
              QRect(synthesize->x(), 8 + 24 + 2, FlowGroupWidth(synthesize->width()), 22 * 1 + 2));
    EXPECT_EQ(Strip->GetExpandedFlow().Get(), synthesize->Flow().Get());
    PortPanel.resize(836, 120);
    SaveScreenshot(PortPanel, QStringLiteral("FlowStrip_CategoryOpen"));

    // The expanded category survives a rebuild by its name.
    Build(821);
    // The controls are looked up again because Build has made new ones; what carries the expanded
    // state over is the stage name, not the control.
    EXPECT_TRUE(Category("Synthesize")->Expanded());
    Strip->CollapseCategory(Category("Synthesize")->Flow(), false);
    EXPECT_FALSE(Category("Synthesize")->Group()->isVisibleTo(&PortPanel));
    EXPECT_FALSE(Strip->GetExpandedFlow());
    HardPanel->resize(600, 120);
    Strip->SetBounds(8, 8, 584, 32);
    SaveScreenshot(PortPanel, QStringLiteral("FlowStrip_Collapsed"));
}

// What the strip shows in place of its categories, and what a build asked of that device
// alone (a script, the hard device viewer) says instead of running.
TEST_F(FlowStrip, MessagesInsteadOfCategories) {
    // An empty text means that the label must be hidden. For NoFlow any other text just means
    // shown; for Tools it is also the exact text of the label.
    struct Case {
        bool Project, CanBuild, ToolsPresent;
        const char* NoFlow;
        const char* Tools;
        const char* Why;
    };
    // The first row lacks a project while the tools are fine. The other two have a project but
    // cannot build, and differ in ToolsPresent alone, which chooses the message.
    const Case cases[] = {
        {false, true, true, "shown", "",
         "No FPGA project is linked to XC3S400AN: choose an FPGA project and its configuration in the "
         "Project box "
         "under the device."},
        {true, false, true, "", "Unsupported version of Ximble Tools 9",
         "XC3S400AN cannot be built: the installed Ximble Tools 9 is of an unsupported version."},
        {true, false, false, "", "Ximble Tools 9 could not be found",
         "XC3S400AN cannot be built: Ximble Tools 9 could not be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NoFlow + std::string(c.Tools));
        Link->Project = c.Project ? InterfacePtr<IProject>(static_cast<IFPGAProject*>(Fpga)) : nullptr;
        Link->CanBuild = c.CanBuild;
        Link->ToolsPresent = c.ToolsPresent;
        Build(600);
        EXPECT_TRUE(Strip->Categories().empty());
        EXPECT_EQ(Strip->NoFlowLabel()->isVisibleTo(HardPanel), *c.NoFlow != 0);
        EXPECT_EQ(Strip->ToolsLabel()->isVisibleTo(HardPanel), *c.Tools != 0);
        if (*c.Tools) {
            EXPECT_EQ(Strip->ToolsLabel()->text(), c.Tools);
        }
        // The question goes to the link, not to the strip, so the same answer is available where
        // no strip exists.
        EXPECT_EQ(WhyNoFlowRuns(InterfacePtr<IDeviceLink>(Link.Get())), c.Why);
    }
    EXPECT_EQ(WhyNoFlowRuns(nullptr), "No hard device is chosen: click one in the devices view first.");
    SaveScreenshot(*HardPanel, QStringLiteral("FlowStrip_ToolsMissing"));
}

TEST_F(FlowStrip, AnimatedOpeningSlidesOnTheTestClock) {
    Host.Preferences->SetUseAnimationEffects(true);
    Build(600);
    // Made after Build, so that the recorded sleeps belong to the opening alone.
    TRecordingClock clock;
    std::vector<std::vector<QRect>> frames;
    clock.OnSleep = [&] { frames.push_back(CategoryBounds()); };
    // Build, the last category, is open at the start. The strip is 584 wide, so the row starts at
    // 8 + (584 - 326) / 2 = 137, with lefts 137, 179, 221 and widths 40, 40, 242. Opening Compile
    // must end at lefts 137, 381, 423 and widths 242, 40, 40.
    const auto before = CategoryBounds();
    Strip->OpenCategory(Category("Compile")->Flow(), true);
    // These four waits are all there are: the list under the category reaches its full height
    // without frames of its own.
    EXPECT_EQ(clock.Sleeps, (std::vector<int>{1, 1, 1, 1})) << "5 steps of 1 ms";
    const auto after = CategoryBounds();
    const auto expected = FlowStripLayout(8, 584, 3, 0);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], QRect(expected[i].Left, 8, expected[i].Width, 24)) << i;
    ASSERT_EQ(frames.size(), 4u);
    // Compile grows by 202 in 5 steps of 40, so the first frame shows it at 80, between 40 and
    // 242.
    EXPECT_LT(frames[0][0].width(), after[0].width()) << "the new open one grows";
    EXPECT_GT(frames[0][0].width(), before[0].width());
    EXPECT_GT(frames[0][2].width(), after[2].width()) << "the old one shrinks";
    EXPECT_GT(frames[1][1].left(), before[1].left()) << "the one between slides towards the old one";
    EXPECT_LT(frames[1][1].left(), after[1].left());
    EXPECT_FALSE(Category("Compile")->Animating());
    EXPECT_TRUE(Category("Compile")->Expanded());
    EXPECT_EQ(Category("Compile")->Group()->height(), Category("Compile")->Group()->FullHeight());

    // Collapsing: ten steps of 2 ms, nine intermediate frames, and the list hidden after.
    clock.Sleeps.clear();
    clock.OnSleep = nullptr;
    Strip->CollapseCategory(Category("Compile")->Flow(), true);
    EXPECT_EQ(clock.Sleeps, std::vector<int>(9, 2));
    EXPECT_EQ(Category("Compile")->Group()->height(), 0);
    EXPECT_TRUE(Category("Compile")->Group()->isHidden());

    // Without the preference nothing waits.
    Host.Preferences->SetUseAnimationEffects(false);
    clock.Sleeps.clear();
    // The true asks for animation, but the preference has the last word.
    Strip->OpenCategory(Category("Build")->Flow(), true);
    Strip->ExpandCategory(Category("Synthesize")->Flow(), true);
    EXPECT_TRUE(clock.Sleeps.empty());
    // Expanding Synthesize drops its list without opening the category, so Build, opened just
    // before, is still the open one.
    EXPECT_TRUE(Category("Build")->IsOpen());
}

TEST_F(FlowStrip, HoverTimerStartsWithTheDelayAndOpensTheCategory) {
    Host.Preferences->SetExpandFlowsOnMouseHover(true);
    Host.Preferences->SetMouseHoverDelay(400);
    Build(600);
    // Closed at the start, because a new strip in a narrow panel opens its last category, Build. A
    // closed category is what the hover is meant to open.
    TFlowCategoryControl* compile = Category("Compile");
    ASSERT_FALSE(compile->IsOpen());
    compile->SetHover(true);
    EXPECT_TRUE(compile->Hover());
    EXPECT_TRUE(compile->HoverTimer()->isActive());
    EXPECT_EQ(compile->HoverTimer()->interval(), 400);
    compile->SetHover(false);
    EXPECT_FALSE(compile->HoverTimer()->isActive()) << "the pointer left";

    compile->SetHover(true);
    // The handler is called directly, so the test does not wait the 400 ms and does not depend on
    // an event loop.
    compile->HoverTimerTimer(); // the timer's time has come
    EXPECT_FALSE(compile->HoverTimer()->isActive());
    EXPECT_TRUE(compile->IsOpen());
    EXPECT_TRUE(compile->Expanded());
    compile->SetHover(false);

    // No timer while a hard-device flow runs, or with the category button disabled.
    TFlowCategoryControl* synthesize = Category("Synthesize");
    Host.FlowsRunning = true;
    synthesize->SetHover(true);
    EXPECT_FALSE(synthesize->HoverTimer()->isActive());
    // While a flow runs the hover itself is refused, not just the timer.
    EXPECT_FALSE(synthesize->Hover());
    Host.FlowsRunning = false;
    synthesize->CategoryButton()->setEnabled(false);
    synthesize->SetHover(true);
    EXPECT_FALSE(synthesize->HoverTimer()->isActive());
    // The pointer leaves first, so that the next check starts from a category without hover.
    synthesize->SetHover(false);
    // Enabled again so that nothing but the preference can keep the timer from starting in the
    // last check.
    synthesize->CategoryButton()->setEnabled(true);
    Host.Preferences->SetExpandFlowsOnMouseHover(false);
    synthesize->SetHover(true);
    EXPECT_FALSE(synthesize->HoverTimer()->isActive());
}

TEST_F(FlowStrip, ButtonsFollowRunningFlowsAndThePort) {
    Build(822);
    TFlowCategoryControl* build = Category("Build");
    EXPECT_TRUE(build->RunButton()->isEnabled());
    EXPECT_TRUE(build->RunAllButton()->isEnabled());
    EXPECT_FALSE(build->DownloadExistingButton()->isVisibleTo(build)) << "not the download flow";
    Host.FlowsRunning = true;
    // The buttons take their enabled state from the host during layout, so each change of a host
    // flag in this test is followed by a Relayout.
    Strip->Relayout();
    EXPECT_FALSE(build->RunButton()->isEnabled());
    EXPECT_FALSE(build->RunAllButton()->isEnabled());
    EXPECT_FALSE(Category("Compile")->ExpandButton()->isEnabled());
    EXPECT_TRUE(build->StatusButton()->isEnabled()) << "the status still shows";
    Host.FlowsRunning = false;
    Host.HasWorkbench = false;
    Strip->Relayout();
    EXPECT_FALSE(build->RunButton()->isEnabled()) << "no workbench";
    Host.HasWorkbench = true;

    // The hover colours: lighter while hot.
    Strip->Relayout();
    // Taken after the Relayout that enabled the button again, so that hover is the one difference
    // between the two colours compared.
    const TColor cool = build->RunButton()->Color;
    // This has to come after FlowsRunning is false again, since the category refuses hover while a
    // flow runs.
    build->SetHover(true);
    EXPECT_NE(build->RunButton()->Color, cool);
    build->SetHover(false);
    EXPECT_EQ(build->RunButton()->Color, cool);
}

TEST_F(FlowStrip, AStageRunFromItsControlGoesThroughTheRunner) {
    std::vector<QStringList> shown;
    // Takes the place of the dialog the runner would show. It fills a real summary form and reads
    // the rows back from the grid, so the test covers the form as well as the runner, and nothing
    // waits for a user.
    Host.Runner->SetSummaryDialog([&](const TFlowSummaryList& ASummaries) {
        TFlowSummaryForm form;
        form.Fill(ASummaries);
        QStringList rows;
        for (int i = 0; i < form.Grid_Summary->TopCount(); ++i) {
            TdxTreeListNode* section = form.Grid_Summary->TopNodes(i);
            rows << form.Grid_Summary->Values(section, 0);
            // The lines of a section are its child nodes. They are written as "name=value" with
            // two leading spaces, which keeps them apart from the section titles in the flat list.
            for (int j = 0; j < form.Grid_Summary->ChildCount(section); ++j)
                rows << QStringLiteral("  ") +
                            form.Grid_Summary->Values(form.Grid_Summary->Child(section, j), 0) + u'=' +
                            form.Grid_Summary->Values(form.Grid_Summary->Child(section, j), 1);
        }
        shown.push_back(rows);
        // show() returns at once, so the callback can take its picture and let the form go; a
        // modal call would block the test.
        form.show();
        form.Grid_Summary->SetSelected(form.Grid_Summary->TopNodes(0), true);
        SaveScreenshot(form, QStringLiteral("FlowSummaryForm"));
    });
    Build(600);
    Strip->OpenCategory(Category("Synthesize")->Flow(), false);
    TFlowCategoryControl* synthesize = Category("Synthesize");
    ASSERT_EQ(synthesize->Group()->Stages().size(), 1u);
    TFlowStageControl* stage = synthesize->Group()->Stages()[0];
    EXPECT_EQ(stage->Flow()->StageName(), "Synthesize");
    EXPECT_EQ(stage->PropertiesButton()->toolTip(), "Edit Synthesize Properties");

    // The click posts the run; the run happens when the message arrives.
    stage->RunButton()->click();
    EXPECT_TRUE(Synthesizer->Calls.isEmpty()) << "not before the click has returned";
    // Delivers just the posted run messages of this control, so no other event can take part in
    // the result.
    QCoreApplication::sendPostedEvents(stage, TMessageEvent::EventType());
    EXPECT_EQ(Synthesizer->Calls, QStringList{"Synthesize Top.PrjFpg Board1"});
    // Only the first two calls are compared; the run may be followed by further calls to the host.
    // The link is selected before the stage runs, and the 0 says that the stages before it are not
    // run.
    EXPECT_EQ(Host.Calls.mid(0, 2), (QStringList{"Select", "RunStage Synthesize 0"}));
    EXPECT_TRUE(shown.empty()) << "no summary from synthesis";
    // Deferred deletions are not carried out by an ordinary sendPostedEvents, so they are asked
    // for by type. From here on the stage and synthesize pointers from before the rebuild must not
    // be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Strip->Categories().size(), 3u) << "rebuilt after the success";
    EXPECT_TRUE(Category("Synthesize")->Expanded()) << "kept by name";

    // Run all from the build category: its summary goes to the results dialog.
    Host.Calls.clear();
    TFlowCategoryControl* build = Category("Build");
    // Posts the run-all command straight to the category. The command travels in the first message
    // parameter, as in the other posts of this test.
    PostMessage(build, cFlowRunCommandMessage, eFlowCommand_RunAll, 0);
    QCoreApplication::sendPostedEvents(build, TMessageEvent::EventType());
    EXPECT_EQ(Host.Calls.mid(0, 2), (QStringList{"Select", "RunStage Build 1"}));
    ASSERT_EQ(shown.size(), 1u);
    // One string for each row of the grid: "Build Summary" with its two lines, then "Timing" with
    // one, in the order TBuildStage reported them.
    EXPECT_EQ(shown[0],
              (QStringList{"Build Summary", "  Time=12 s", "  Slices=311", "Timing", "  Clock=50 MHz"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Download existing is refused on the virtual port.
    Host.Calls.clear();
    PostMessage(Category("Build"), cFlowRunCommandMessage, eFlowCommand_DownloadExisting, 0);
    QCoreApplication::sendPostedEvents(nullptr, TMessageEvent::EventType());
    // The link is still selected, but no run follows: the refusal comes after the selection.
    EXPECT_EQ(Host.Calls, QStringList{"Select"});

    // Properties: edit, then every hard device refreshed.
    Host.Calls.clear();
    Category("Synthesize")->Group()->Stages()[0]->EditProperties();
    // The 1 is the force flag of RefreshAllHardDevices, so the refresh after an edit is a forced
    // one.
    EXPECT_EQ(Host.Calls, (QStringList{"Select", "Refresh 1"}));
    EXPECT_EQ(Fpga->EditedPages, QStringList{"Pennant_SynthesisOptions"});

    // Reports: the stage's existing report files open as documents of their kind.
    Synthesizer->ReportFile = FileAt("out/Top.syr", 0);
    Category("Synthesize")->Group()->Stages()[0]->OpenReports();
    EXPECT_EQ(FlowsClient->Opened, QStringList{"UNKNOWN:" + Synthesizer->ReportFile});
}

TEST_F(FlowStrip, DownloadCategoryAndDownloadingTheExistingBitFile) {
    // This stage is a TBuildStage too, so its name is also "Build". Category("Build") returns the
    // first match, the device's build category, and the download category has to be taken from the
    // end of the list.
    const InterfacePtr<TBuildStage> program(new TBuildStage);
    // Must be set before Build, because the categories are made from the flows the device has at
    // the time of the rebuild.
    Device.Download = InterfacePtr<IProcessFlow>(static_cast<IProcessFlow*>(program.Get()));
    Build(822);
    ASSERT_EQ(Strip->Categories().size(), 4u) << "the download flow comes last";
    TFlowCategoryControl* download = Strip->Categories().back().get();
    EXPECT_EQ(download->Flow().Get(), Device.Download.Get());
    EXPECT_TRUE(download->DownloadExistingButton()->isVisibleTo(download));
    EXPECT_FALSE(download->DownloadExistingButton()->isEnabled()) << "virtual port";
    EXPECT_FALSE(download->RunButton()->isEnabled()) << "downloads need a JTAG port";
    EXPECT_FALSE(Category("Build")->DownloadExistingButton()->isVisibleTo(Category("Build")));

    // On a JTAG port with a device the download runs; the existing bit file needs the
    // bit-file flow (the last runnable category) built or out of date.
    Link->Port = InterfacePtr<IKorvoPort_Internal>(
        new TKorvoPort(nullptr, QStringLiteral("USB-1"), QStringLiteral("Cable"), eKorvoPortKind_JTag));
    Link->JTag = InterfacePtr<IJTagDevice>(&JTag);
    Strip->Relayout();
    EXPECT_TRUE(download->RunButton()->isEnabled());
    const InterfacePtr<IProcessFlow> bitFile = Strip->BitFileFlow();
    ASSERT_TRUE(bitFile);
    EXPECT_EQ(bitFile->StageName(), "Synthesize");
    bitFile->UpdateFlowState();
    EXPECT_EQ(bitFile->FlowState(), eFlowState_Missing);
    EXPECT_FALSE(download->DownloadExistingButton()->isEnabled()) << "nothing built yet";
    PostMessage(download, cFlowRunCommandMessage, eFlowCommand_DownloadExisting, 0);
    QCoreApplication::sendPostedEvents(download, TMessageEvent::EventType());
    // The command was posted past the disabled button and still started nothing: the existing file
    // is checked for again when the command arrives.
    EXPECT_EQ(Host.Calls, QStringList{"Select"});

    // Run without a runner, so no summary is collected; all that counts here is the output that
    // the run leaves behind.
    bitFile->RunAll(nullptr);
    bitFile->UpdateFlowState();
    // The test asks for anything but Missing, since a bit file that is out of date may be
    // downloaded as well.
    EXPECT_NE(bitFile->FlowState(), eFlowState_Missing) << "a bit file exists now";
    Strip->Relayout();
    EXPECT_TRUE(download->DownloadExistingButton()->isEnabled());
    Host.Calls.clear();
    PostMessage(download, cFlowRunCommandMessage, eFlowCommand_DownloadExisting, 0);
    QCoreApplication::sendPostedEvents(download, TMessageEvent::EventType());
    // Rebuild is 0 and download only is 1: the existing file is sent and no stage before it runs.
    EXPECT_EQ(Host.Calls, (QStringList{"Select", "RunHardDeviceFlow 0 1"}));

    // Run and run all of the download flow go to the device flow, Rebuild on run all.
    Host.Calls.clear();
    // RunCommand is called directly, so no message has to be delivered before the check.
    download->RunCommand(eFlowCommand_RunAll);
    EXPECT_EQ(Host.Calls, (QStringList{"Select", "RunHardDeviceFlow 1 0"}));
}
