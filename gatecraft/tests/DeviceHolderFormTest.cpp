// The devices view's racks: panels shown, confirmed or dropped at a refresh, stacked,
// reordered by sorting and by dragging with the mouse, the pop-up menu, and the host panel
// fitted or hidden through the host's GUI manager.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>

#include "gatecraft/forms/Form_DeviceHolder.h"
#include "gatecraft/forms/Form_PhysicalDeviceHolder.h"
#include "gatecraft/forms/Form_TessaplexDeviceHolder.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace gatecraft;

namespace {

// The fill of the instruments' views below.
constexpr QRgb cInstrumentFill = 0xFF203040;

// An instrument view: a coloured label that goes where the panel's holder is, recording
// what the rack tells it.
class TFakeView : public TInterfacedObject<IInstrumentViewStub> {
public:
    TFakeView(const QString& ACaption, int AHeight)
        : FHeight(AHeight) {
        // The label starts without a parent and gets one in SetParentWindow, so until then this
        // object alone is responsible for it.
        FWidget = new QLabel(ACaption);
        FWidget->setAlignment(Qt::AlignCenter);
        FWidget->setAutoFillBackground(true);
        FWidget->setStyleSheet(u"background: #203040; color: #9fe0ff; border: 1px solid #5080a0;"_qs);
    }
    // A parent widget deletes its children, so the label may already be gone when the view dies.
    // The QPointer is null in that case, and deleting null does nothing; the other methods test it
    // for the same reason.
    ~TFakeView() override { delete FWidget.data(); }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AHolder) override {
        if (FWidget) FWidget->setParent(ExternalFormParentWidget(AHolder.Get()));
    }
    void ParentWindowCreated() override {}
    void ParentWindowDestroyed() override {}
    // Reports the instrument's wanted size, not the label's present geometry, so whatever
    // SetBounds did last does not show here.
    void GetBounds(int32_t& L, int32_t& T, int32_t& W, int32_t& H) override {
        GetInstrumentBounds(L, T, W, H);
    }
    QString GetCaption() override { return FWidget ? FWidget->text() : QString(); }
    void Hide() override {
        if (FWidget) FWidget->hide();
    }
    void Show() override {
        if (FWidget) FWidget->show();
    }
    void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) override {
        if (FWidget) FWidget->setGeometry(L, T, W, H);
    }
    void SetFocus() override {}
    void UpdateDisplay() override { ++UpdateCalls; }
    void GetProjectDetails(QString& P, QString& C) override {
        P = Project;
        C = Configuration;
    }
    void SetProjectDetails(const QString& P, const QString& C) override {
        Project = P;
        Configuration = C;
    }
    // The natural size: 700 wide and the height given by the test. The rack adds its own margins,
    // which the stacking test below sees as a panel 724 wide and 2 pixels taller than the
    // instrument.
    void GetInstrumentBounds(int32_t& L, int32_t& T, int32_t& W, int32_t& H) override {
        L = T = 0;
        W = 700;
        H = FHeight;
    }
    void SetInstrumentBounds(int32_t L, int32_t T, int32_t W, int32_t H) override { SetBounds(L, T, W, H); }
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IKorvoNotification> korvo;
        // Only notifications that also offer IKorvoNotification leave a code; others pass
        // unrecorded.
        if (Supports(ANotification, korvo)) Codes << korvo->GetCode();
    }
    void Hidden() override { ++HiddenCalls; }

    // Guarded, because the widget tree can delete the label before the view is released.
    QPointer<QLabel> FWidget;
    int FHeight;
    QString Project, Configuration;
    QList<int32_t> Codes;
    int UpdateCalls = 0, HiddenCalls = 0;
};

class TFakeDevice : public TInterfacedObject<IKorvoDeviceStub> {
public:
    TFakeDevice(const QString& AName, int AHeight)
        : FName(AName)
        , FHeight(AHeight) {}
    QString GetDeviceName() override { return FName; }
    // LongBool takes -1 for true. "ShowViewer" is the single action this device supports.
    LongBool Supports(char* AAction) override { return QByteArray(AAction) == "ShowViewer" ? -1 : 0; }
    bool CreateViewer() override {
        // The view is created once and then kept, so its counters and codes run on when a panel is
        // hidden and shown again. As the device holds a reference, a test can still read the view
        // after its panel has gone.
        if (!View) View = InterfacePtr<TFakeView>(new TFakeView(FName, FHeight));
        return true;
    }
    InterfacePtr<IInstrumentView> GetViewer() override { return InterfacePtr<IInstrumentView>(View.Get()); }

    InterfacePtr<TFakeView> View;

private:
    QString FName;
    int FHeight;
};

class TFakeProject : public TInterfacedObject<IProjectStub> {
public:
    QString DM_ProjectFullPath() override { return u"/designs/Board.PrjFpg"_qs; }
};

// A link with its device made in place. The project and the configuration "Cfg1" come together:
// without a project the configuration is empty.
class TFakeLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    TFakeLink(const QString& AName, int AHeight, bool AWithProject)
        : Device(new TFakeDevice(AName, AHeight))
        , FName(AName) {
        if (AWithProject) FProject = InterfacePtr<IProject>(new TFakeProject);
    }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }
    QString GetDeviceName() override { return FName; }
    QString GetShortDescription() override { return u"LPT1"_qs; }
    // Neither a core nor a JTAG device stands behind the link, so a test that needs sort keys
    // writes them into the panels itself.
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return nullptr; }
    InterfacePtr<IJTagDevice> GetJTAGDevice() override { return nullptr; }
    InterfacePtr<IProject> GetProject() override { return FProject; }
    InterfacePtr<IProject> GetFPGAProject() override { return FProject; }
    QString GetConfiguration() override { return FProject ? u"Cfg1"_qs : QString(); }

    InterfacePtr<TFakeDevice> Device;

private:
    QString FName;
    InterfacePtr<IProject> FProject;
};

// Logs the rack's requests as text, such as "TestPanel=1" or "TestPanel 724x246", and changes no
// widget. A test that wants the rack at the requested size has to resize it itself.
class TFakeGUIManager : public TInterfacedObject<IGUIManagerStub> {
public:
    void SetPanelVisibleInCurrentForm(const QString& AName, LongBool AVisible) override {
        Visibility << QStringLiteral("%1=%2").arg(AName).arg(AVisible ? 1 : 0);
    }
    LongBool CanResizePanel(const QString&) override { return CanResize ? -1 : 0; }
    void ResizePanel(const QString& AName, int32_t AWidth, int32_t AHeight) override {
        Resized << QStringLiteral("%1 %2x%3").arg(AName).arg(AWidth).arg(AHeight);
    }
    QStringList Visibility, Resized;
    bool CanResize = true;
};

class TFakeClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IGUIManager> GetGUIManager() override { return GUI; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        // Declines to name a system font; the other output arguments stay as the caller set them.
        Use = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
    bool IsQuitting() override { return false; }
    InterfacePtr<TFakeGUIManager> GUI{new TFakeGUIManager};
};

// A rack of any kind over links the test makes; which of them sit on a real cable is the
// test's call.
template <class Base> class TOnFakeLinks : public Base {
public:
    int32_t GetDeviceCount() override { return static_cast<int32_t>(Links.size()); }
    InterfacePtr<IDeviceLink> GetDevice(int32_t AIndex) override {
        // An index outside Links throws instead of giving a null link.
        return InterfacePtr<IDeviceLink>(Links.at(static_cast<size_t>(AIndex)).Get());
    }

    std::vector<InterfacePtr<TFakeLink>> Links;
    // Positions in Links, not device names: {1} takes the cable away from Instrument1. Empty at
    // first, so every link has one.
    std::set<int> NoCable;
    bool Connected = true;

protected:
    // Looks the link up by the address of its interface, so it has to be one of this rack's own;
    // an unknown link counts as having no cable.
    bool HasRealCable(const InterfacePtr<IDeviceLink>& ALink) override {
        for (size_t i = 0; i < Links.size(); ++i)
            if (ALink.Get() == static_cast<IDeviceLink*>(Links[i].Get())) return !NoCable.count(int(i));
        return false;
    }
    bool WorkbenchConnected() override { return Connected; }
};

// Gives the base form a caption and a panel name and has no devices of its own; TOnFakeLinks
// overrides the two device calls with the test's list.
class TTestRackKind : public TDeviceHolderForm {
public:
    TTestRackKind()
        : TDeviceHolderForm(u"Instrument Rack - Test"_qs) {
        // A virtual call in a constructor reaches the version of the class being built, here the
        // one below, so a name overridden in a further derived class would not be used.
        SetPanelName(GetRackPanelName());
    }
    int32_t GetDeviceCount() override { return 0; }
    InterfacePtr<IDeviceLink> GetDevice(int32_t) override { return nullptr; }
    QString GetRackPanelName() override { return u"TestPanel"_qs; }
};
using TTestRack = TOnFakeLinks<TTestRackKind>;

// Heights grow by 20 (60, 80, 100), so a panel laid out in the wrong place shows up in the
// positions. Only the first link has a project, which covers both cases in one rack.
template <class TRack> void AddLinks(TRack& ARack, int ACount) {
    for (int i = 0; i < ACount; ++i)
        ARack.Links.emplace_back(new TFakeLink(QStringLiteral("Instrument%1").arg(i), 60 + 20 * i, i == 0));
}

// Wraps the code in the notification type whose code TFakeView can read back.
InterfacePtr<INotification> Korvo(int32_t ACode) {
    const InterfacePtr<IKorvoNotification> korvo(new TKorvoNotification(ACode));
    return InterfacePtr<INotification>(korvo.Get());
}

class DeviceHolderForm : public ::testing::Test {
protected:
    // The client is installed before the rack is built and withdrawn only after it is destroyed,
    // so the rack has a host all its life. It is shown at once because a hidden rack puts off its
    // refreshes.
    void SetUp() override {
        SetClient(FClient.Get());
        Rack = std::make_unique<TTestRack>();
        AddLinks(*Rack, 3);
        Rack->show();
    }
    void TearDown() override {
        Rack.reset();
        SetClient(nullptr);
    }
    InterfacePtr<IDeviceLink> Link(int AIndex) { return Rack->GetDevice(AIndex); }
    // Valid only after the link's viewer has been created, which in these tests means after
    // ShowPanel; before that the pointer dereferenced here is null.
    TFakeView& View(int AIndex) { return *Rack->Links[size_t(AIndex)]->Device->View; }
    TFakeGUIManager& GUI() { return *FClient->GUI; }
    void ShowAll() {
        for (int i = 0; i < 3; ++i)
            Rack->ShowPanel(Link(i));
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(Rack->Panels.size(), 3u);
    }
    // The captions are the device names, listed in the order in which the rack stacks its panels.
    QStringList Order() {
        QStringList names;
        for (TInstrumentRackPanel* panel : Rack->Panels)
            names << panel->View()->GetCaption();
        return names;
    }
    // In the coordinates of the panel's parent, which the drag test uses as the rack's own.
    QPoint Centre(TInstrumentRackPanel* APanel) { return APanel->geometry().center(); }

    InterfacePtr<TFakeClient> FClient{new TFakeClient};
    std::unique_ptr<TTestRack> Rack;
};

TEST_F(DeviceHolderForm, ShowPanelStacksThePanelsAndHidePanelPutsTheHostPanelAwayWithTheLast) {
    ShowAll();
    Rack->ShowPanel(Link(0)); // already shown: no second panel
    EXPECT_EQ(Rack->Panels.size(), 3u);
    // Showing a panel also hands the link's project and configuration to the view; Instrument1 has
    // no project, so its view keeps empty texts.
    EXPECT_EQ(View(0).Project, u"/designs/Board.PrjFpg"_qs);
    EXPECT_EQ(View(0).Configuration, u"Cfg1"_qs);
    EXPECT_TRUE(View(1).Project.isEmpty());
    // Stacked from 2 pixels above the top, each fitted to its instrument below a 2-pixel rim.
    int32_t top = -2;
    // With heights 62, 82 and 102 the panels start at -2, 60 and 142 and the last one ends at 244.
    // The content height adds back the 2 pixels hidden above the top, which gives 246.
    for (int i = 0; i < 3; ++i) {
        TInstrumentRackPanel* panel = Rack->Panels[size_t(i)];
        EXPECT_EQ(panel->y(), top) << i;
        EXPECT_EQ(panel->height(), 2 + 60 + 20 * i) << i;
        EXPECT_EQ(panel->width(), 724);
        top += panel->height();
    }
    EXPECT_EQ(Rack->ContentHeight, top + 2);
    EXPECT_EQ(GUI().Visibility.last(), u"TestPanel=1"_qs);
    EXPECT_EQ(GUI().Resized.last(), QStringLiteral("TestPanel 724x%1").arg(Rack->ContentHeight));
    // The fake manager only logged the request, so the size is applied here; otherwise the picture
    // could cut off the lower panels.
    Rack->resize(724, Rack->ContentHeight); // as the host fits the panel
    const QImage picture = SaveScreenshot(*Rack, u"DeviceHolderForm"_qs);
    // Each instrument shows in its panel's place, left of its centred caption.
    for (TInstrumentRackPanel* panel : Rack->Panels)
        EXPECT_EQ(picture.pixel(20, panel->geometry().center().y()), cInstrumentFill) << panel->y();

    Rack->HidePanel(Link(1));
    EXPECT_EQ(Order(), (QStringList{u"Instrument0"_qs, u"Instrument2"_qs}));
    // The view outlives its panel because the fake device still holds it.
    EXPECT_EQ(View(1).HiddenCalls, 1);
    EXPECT_EQ(Rack->Panels[1]->y(), Rack->Panels[0]->y() + Rack->Panels[0]->height()) << "laid out again";
    Rack->HidePanel(Link(1)); // not shown: nothing happens
    EXPECT_EQ(View(1).HiddenCalls, 1);
    // Clearing the log makes the next two checks see only what the last hides cause: nothing while
    // Instrument2 remains, then one request to put the host panel away.
    GUI().Visibility.clear();
    Rack->HidePanel(Link(0));
    EXPECT_TRUE(GUI().Visibility.isEmpty()) << "a panel remains";
    Rack->HidePanel(Link(2));
    EXPECT_TRUE(Rack->Panels.empty());
    EXPECT_EQ(GUI().Visibility, QStringList{u"TestPanel=0"_qs});
}

TEST_F(DeviceHolderForm, RefreshConfirmsPanelsOnARealCableAndDropsTheRest) {
    ShowAll();
    // Showing the panels may already have sent codes; they are dropped so that the comparison
    // below covers just the two sent here.
    for (int i = 0; i < 3; ++i)
        View(i).Codes.clear();
    // Takes effect at the next refresh only. The update codes that follow leave Instrument1 in
    // place although its cable is already gone.
    Rack->NoCable = {1};
    // Begin and end of an update pass to the views but leave the panels alone.
    for (int32_t code : {cKorvoBeginUpdate, cKorvoEndUpdate}) {
        Rack->HandleNotification(Korvo(code));
        EXPECT_EQ(Rack->Panels.size(), 3u) << code;
    }
    EXPECT_EQ(View(1).Codes, (QList<int32_t>{cKorvoBeginUpdate, cKorvoEndUpdate}));

    // A hidden rack only notes that it owes a refresh...
    Rack->hide();
    Rack->HandleNotification(Korvo(cKorvoPortChainsChanged));
    EXPECT_EQ(Rack->Panels.size(), 3u);
    EXPECT_TRUE(Rack->RefreshPending);
    // ...and pays it when it is shown again: the device without a real cable goes.
    Rack->show();
    EXPECT_FALSE(Rack->RefreshPending);
    EXPECT_EQ(Order(), (QStringList{u"Instrument0"_qs, u"Instrument2"_qs}));
    EXPECT_EQ(View(1).HiddenCalls, 1);
    // At least one, since other steps may update the display too; the exact number is not part of
    // the contract tested here.
    EXPECT_GE(View(0).UpdateCalls, 1);
    EXPECT_EQ(View(0).Project, u"/designs/Board.PrjFpg"_qs) << "confirmed panels get their project";

    // Every other code refreshes; a workbench gone off line leaves no panel.
    Rack->Connected = false;
    GUI().Visibility.clear();
    Rack->HandleNotification(Korvo(cKorvoConnectionStatusChanged));
    EXPECT_TRUE(Rack->Panels.empty());
    EXPECT_EQ(GUI().Visibility, QStringList{u"TestPanel=0"_qs});
}

TEST_F(DeviceHolderForm, IdleTicksReachTheVisiblePanelsOnly) {
    Rack->ShowPanel(Link(0));
    Rack->ShowPanel(Link(2));
    View(0).Codes.clear();
    View(2).Codes.clear();
    // Position 1 is Instrument2, because Instrument1 was never shown. Hiding the panel widget
    // leaves it in the rack's list, so the tick has to check visibility and not just membership.
    Rack->Panels[1]->hide();
    Rack->IdleTick();
    EXPECT_EQ(View(0).Codes, QList<int32_t>{cKorvoOnIdle});
    EXPECT_TRUE(View(2).Codes.isEmpty());
}

TEST_F(DeviceHolderForm, OrderByJTAGIDPutsUnknownPositionsFirst) {
    ShowAll();
    // Pairs of port key and JTAG key. The port decides first: Instrument1 (0, 5) goes before
    // Instrument0 (1, 0) despite its higher JTAG key, and the -1 of Instrument2 sorts ahead of
    // both.
    const int32_t keys[3][2] = {{1, 0}, {0, 5}, {-1, -1}};
    for (int i = 0; i < 3; ++i) {
        Rack->Panels[size_t(i)]->PortSortKey = keys[i][0];
        Rack->Panels[size_t(i)]->JtagSortKey = keys[i][1];
    }
    Rack->OrderByJTAGID();
    EXPECT_EQ(Order(), (QStringList{u"Instrument2"_qs, u"Instrument1"_qs, u"Instrument0"_qs}));
    // The new first panel stands at the top, so sorting also lays the stack out again and does not
    // merely reorder the list.
    EXPECT_EQ(Rack->Panels[0]->y(), -2);
}

TEST_F(DeviceHolderForm, DraggingAPanelOntoAnotherMovesItThere) {
    ShowAll();
    Rack->resize(724, Rack->ContentHeight);
    TInstrumentRackPanel* first = Rack->Panels[0];
    const QPoint start = Centre(first);

    // A move shorter than 10 pixels is no drag.
    QTest::mousePress(first->Holder, Qt::LeftButton, {}, first->Holder->mapFrom(Rack.get(), start));
    ASSERT_TRUE(Rack->Dragger());
    // Moving 9 pixels on both axes covers about 12.7 in a straight line and still starts nothing,
    // so the threshold applies to each axis separately.
    QTest::mouseMove(Rack.get(), start + QPoint(9, 9));
    EXPECT_FALSE(Rack->Dragger()->Started());
    QTest::mouseRelease(Rack.get(), Qt::LeftButton, {}, start + QPoint(9, 9));
    // The press alone creates the dragger; the release removes it even when no drag has started.
    EXPECT_FALSE(Rack->Dragger());
    EXPECT_EQ(Order().first(), u"Instrument0"_qs);

    // Escape cancels a drag over a target.
    QTest::mousePress(first->Holder, Qt::LeftButton, {}, first->Holder->mapFrom(Rack.get(), start));
    QTest::mouseMove(Rack.get(), Centre(Rack->Panels[2]));
    ASSERT_TRUE(Rack->Dragger());
    EXPECT_EQ(Rack->Dragger()->Target(), Rack->Panels[2]);
    EXPECT_EQ(Rack->Dragger()->FocusRect(), Rack->Panels[2]->geometry());
    // Found by object name. The pointer is used again after Escape, so the frame has to be hidden
    // rather than deleted when the drag ends.
    auto* frame = Rack->findChild<QWidget*>(u"DragFocusFrame"_qs);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    const QImage picture = SaveScreenshot(*Rack, u"DeviceHolderForm_Drag"_qs);
    // The frame's black and white rim lies on the target's edge; the target shows through it.
    const QRect focus = Rack->Dragger()->FocusRect();
    // Samples one pixel in from two opposite corners. Either black or white is accepted, since the
    // test does not depend on where the pattern begins.
    for (const QPoint at : {focus.topLeft() + QPoint(1, 1), focus.bottomRight() - QPoint(1, 1)})
        EXPECT_TRUE(QSet<QRgb>({0xFF000000, 0xFFFFFFFF}).contains(picture.pixel(at)))
            << at.x() << "," << at.y() << ": " << std::hex << picture.pixel(at);
    // A point well inside the target keeps the instrument's colour, which would fail if the frame
    // were a filled rectangle.
    EXPECT_EQ(picture.pixel(focus.left() + 20, focus.center().y()), cInstrumentFill);
    QTest::keyClick(Rack.get(), Qt::Key_Escape);
    EXPECT_FALSE(Rack->Dragger());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Order().first(), u"Instrument0"_qs);

    // Over the dragged panel itself there is no target.
    QTest::mousePress(first->Holder, Qt::LeftButton, {}, first->Holder->mapFrom(Rack.get(), start));
    // Twelve pixels down is enough to start a drag, yet still inside the first panel, which is 62
    // high with its centre near 28.
    QTest::mouseMove(Rack.get(), start + QPoint(0, 12));
    EXPECT_FALSE(Rack->Dragger()->OverTarget());
    // A drop on the last panel takes its place.
    QTest::mouseMove(Rack.get(), Centre(Rack->Panels[2]));
    QTest::mouseRelease(Rack.get(), Qt::LeftButton, {}, Centre(Rack->Panels[2]));
    EXPECT_FALSE(Rack->Dragger());
    // The panel is moved, not swapped: the two others shift up and keep their order. A swap would
    // give Instrument2, Instrument1, Instrument0.
    EXPECT_EQ(Order(), (QStringList{u"Instrument1"_qs, u"Instrument2"_qs, u"Instrument0"_qs}));
    EXPECT_EQ(Rack->Panels[0]->y(), -2) << "laid out again";
}

TEST_F(DeviceHolderForm, PopupMenuShowsAndHidesInstruments) {
    Rack->ShowPanel(Link(1));
    // Set before the menu is built, so that "Resize Panel To Fit" comes out disabled.
    GUI().CanResize = false;
    std::unique_ptr<QMenu> menu(Rack->BuildPopupMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? u"-"_qs : action->text());
    EXPECT_EQ(texts, (QStringList{u"Order By JTAG ID"_qs, u"Resize Panel To Fit"_qs, u"-"_qs,
                                  u"Show/Hide Instruments..."_qs}));
    EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "the host cannot resize the panel";
    auto* sub = menu->findChild<QMenu*>(u"ShowHideInstruments"_qs);
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->actions().size(), 3);
    // Each entry joins the link's short description and its device name; the check mark tells
    // whether its panel is shown.
    EXPECT_EQ(sub->actions()[0]->text(), u"LPT1: Instrument0"_qs);
    EXPECT_FALSE(sub->actions()[0]->isChecked());
    EXPECT_TRUE(sub->actions()[1]->isChecked());
    // An entry toggles its instrument: the first trigger shows Instrument0 and the second hides
    // Instrument1, which was shown at the start.
    sub->actions()[0]->trigger();
    sub->actions()[1]->trigger();
    EXPECT_EQ(Order(), QStringList{u"Instrument0"_qs});
}

TEST_F(DeviceHolderForm, ClosingARackOnlyHidesIt) {
    Rack->ShowPanel(Link(0));
    // close() returns false because the rack refuses the close event and hides instead. The panel
    // stays in the list, ready for the next show.
    EXPECT_FALSE(Rack->close());
    EXPECT_FALSE(Rack->isVisible());
    EXPECT_EQ(Rack->Panels.size(), 1u);
}

TEST_F(DeviceHolderForm, TheRacksOfHardDevicesAndBoardControllers) {
    // The real racks, without the fake links: they ask the workbench for devices and, as none is
    // set here, have to answer with zero and null.
    TPhysicalDeviceHolderForm hard;
    TTessaplexDeviceHolderForm boards;
    const struct {
        TDeviceHolderForm* rack;
        const char* caption;
        const char* panel;
    } cases[] = {{&hard, "Instrument Rack - Hard Devices", "PhysicalDevicePanel"},
                 {&boards, "Instrument Rack - Tessaplex Controllers", "TessaplexDevicePanel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        EXPECT_EQ(c.rack->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.rack->PanelName(), QString::fromLatin1(c.panel));
        EXPECT_EQ(c.rack->GetDeviceCount(), 0) << "no workbench, no devices";
        EXPECT_FALSE(c.rack->GetDevice(0));
    }
    // Fitting takes the largest content of all racks; with no panel anywhere the host
    // panels are put away.
    GUI().Visibility.clear();
    // Static, so one call covers every live rack, including the two local ones and the empty rack
    // of the fixture.
    TDeviceHolderForm::ResizeRacks();
    EXPECT_TRUE(GUI().Visibility.contains(u"PhysicalDevicePanel=0"_qs));
    EXPECT_TRUE(GUI().Visibility.contains(u"TessaplexDevicePanel=0"_qs));
    // The fixture's rack holds one panel 102 high, so its content height is 102. The two other
    // racks are empty, yet their host panels get the same 724x102, as the size is shared by all
    // racks.
    Rack->ShowPanel(Link(2));
    EXPECT_TRUE(
        GUI().Resized.contains(QStringLiteral("PhysicalDevicePanel 724x%1").arg(Rack->ContentHeight)));
    EXPECT_TRUE(
        GUI().Resized.contains(QStringLiteral("TessaplexDevicePanel 724x%1").arg(Rack->ContentHeight)));
}

// What a person sees of each kind of rack with two instruments in it.
template <class TRack> void ShowTwoAndSave(const QString& AName) {
    // The rack is local and goes at the end of the call, so the next kind starts with no panels
    // left over from this one.
    TRack rack;
    AddLinks(rack, 2);
    rack.show();
    for (int32_t i = 0; i < rack.GetDeviceCount(); ++i)
        rack.ShowPanel(rack.GetDevice(i));
    ASSERT_EQ(rack.Panels.size(), 2u);
    // Two instruments of 60 and 80 make panels of 62 and 82, and the content is 144 high; at this
    // size the picture holds both completely.
    rack.resize(rack.MaxContentWidth, rack.ContentHeight);
    const QImage picture = SaveScreenshot(rack, AName);
    // Both instruments, one below the other from the top, each in its own colours.
    EXPECT_EQ(rack.Panels[0]->y(), -2);
    EXPECT_EQ(rack.Panels[1]->y(), rack.Panels[0]->y() + rack.Panels[0]->height());
    for (TInstrumentRackPanel* panel : rack.Panels) {
        EXPECT_TRUE(panel->isVisible());
        // Twenty pixels from the left lies inside the instrument but clear of its centred caption,
        // so the pixel has the plain fill colour.
        EXPECT_EQ(picture.pixel(20, panel->geometry().center().y()), cInstrumentFill) << panel->y();
    }
    EXPECT_EQ(rack.Panels[0]->View()->GetCaption(), u"Instrument0"_qs);
    EXPECT_EQ(rack.Panels[1]->View()->GetCaption(), u"Instrument1"_qs);
}

// The fake links replace only the device list, cable and connection answers; layout and painting
// come from the real rack classes.
TEST_F(DeviceHolderForm, ScreenshotsOfEachRack) {
    ShowTwoAndSave<TOnFakeLinks<TPhysicalDeviceHolderForm>>(u"PhysicalDeviceHolderForm"_qs);
    ShowTwoAndSave<TOnFakeLinks<TTessaplexDeviceHolderForm>>(u"TessaplexDeviceHolderForm"_qs);
}

} // namespace
