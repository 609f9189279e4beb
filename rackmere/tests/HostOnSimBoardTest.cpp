// The host as a user meets it on a simulated board, with the real devices view, JTAG
// library, driver module and board simulator: a second host is refused the cables while
// another one is live; once that one ends, the Live switch takes the board, the rack fills
// with the board's instruments, and their panels drive the simulated board. The scenario
// runs in a child process of its own: the JTAG library reads the board configuration once
// per process, and no fake of a module may have been loaded before.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <typeinfo>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

// Generous bounds: the machine may be busy with other builds.
constexpr int cStartTimeout = 60000;
constexpr int cStepTimeout = 30000;

// The instrument widgets are made in the driver module from the shared runtime's classes:
// the same class in this executable reads them, once the type's name says it is one.
template <class T> T* Widget(QWidget* AParent, const char* AName) {
    auto* widget = AParent ? AParent->findChild<QWidget*>(QString::fromLatin1(AName)) : nullptr;
    if (!widget || std::strcmp(typeid(*widget).name(), typeid(T).name()) != 0) return nullptr;
    return static_cast<T*>(widget);
}

QString LabelText(QWidget* AParent, const char* AName) {
    const auto* label = Widget<TInstrumentLabel>(AParent, AName);
    return label ? label->text().trimmed() : QStringLiteral("<no label %1>").arg(QLatin1String(AName));
}

// Clicks a panel's button as the mouse does.
void Click(QWidget* AParent, const char* AName) {
    auto* button = AParent ? AParent->findChild<QWidget*>(QString::fromLatin1(AName)) : nullptr;
    ASSERT_TRUE(button) << AName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The rack tile whose panel holds a control of that name.
QWidget* TileWith(TInstrumentHolderForm& ARack, const char* AControl) {
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles)
        if (tile->findChild<QWidget*>(QString::fromLatin1(AControl))) return tile;
    return nullptr;
}

QStringList SubmenuTexts(QMenu* AMenu, const QString& ATitle) {
    for (QAction* action : AMenu->actions())
        if (action->menu() && action->text() == ATitle) {
            QStringList texts;
            for (QAction* item : action->menu()->actions())
                texts << item->text();
            return texts;
        }
    return {};
}

// Another Rackmere on the same settings, live on its own simulated board from its start.
class TOtherHost {
public:
    TOtherHost() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(testing_support::HostExecutable(), {});
    }
    ~TOtherHost() { Stop(); }
    bool Started() {
        if (!FProcess.waitForStarted(cStartTimeout)) return false;
        for (int i = 0; i < cStartTimeout / 100 && !FErrors.contains("Start-up complete"); ++i) {
            if (FProcess.state() != QProcess::Running) return false;
            FProcess.waitForReadyRead(100);
            FErrors += FProcess.readAllStandardError();
        }
        return FErrors.contains("Start-up complete");
    }
    // Ends it as the session's end would; true when it ended cleanly.
    bool Stop() {
        if (FProcess.state() == QProcess::NotRunning) return FProcess.exitCode() == 0;
        ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
        if (!FProcess.waitForFinished(cStartTimeout)) {
            FProcess.kill();
            FProcess.waitForFinished();
            return false;
        }
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
    }
    QString Log() const { return QString::fromLocal8Bit(FErrors); }

private:
    QProcess FProcess;
    QByteArray FErrors;
};

// Records the message boxes that the host shows and answers OK.
class TDialogLog {
public:
    TDialogLog()
        : FPrevious(SetDialogHook([this](TDialogRequest& ARequest) {
            Shown << ARequest.Caption + QStringLiteral(": ") + ARequest.Msg;
            return int32_t(mrOk);
        })) {}
    ~TDialogLog() { SetDialogHook(FPrevious); }
    QStringList Shown;

private:
    TDialogHook FPrevious;
};

// The host's start and end as its program body runs them, with the program folder of the
// build's run-time tree.
class THostOnBoard {
public:
    THostOnBoard() {
        // The modules that the devices view binds from the program's System folder: taken
        // from the build's, where the host would find them beside itself.
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"}) {
            const HMODULE module = LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name));
            EXPECT_TRUE(module) << name << ": " << LastModuleError().toStdString();
        }
        // One cable to the board, as a user connects it: the simulated board also answers
        // on a parallel-port cable, whose panels would poll the same instruments.
        const HMODULE simulator =
            LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        const auto setCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(simulator, "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);
        FClient = std::make_unique<TCommandLineClient>(testing_support::BinDir());
        SetClient(FClient->ClientInterface().Get());
        CreateMainForm();
    }
    // A command of a server module, as a menu item sends it.
    QByteArray SendCommand(const char* AProcess, const QString& AParameters) {
        QByteArray process(AProcess);
        QByteArray buffer(1024, '\0');
        qstrncpy(buffer.data(), AParameters.toUtf8().constData(), size_t(buffer.size()));
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
        return QByteArray(buffer.constData());
    }
    ~THostOnBoard() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
        // The modules stay loaded, as in the host: the process ends with them.
    }

private:
    std::unique_ptr<TCommandLineClient> FClient;
};

} // namespace

TEST(HostOnSimBoardChild, DISABLED_LiveRackAndPanels) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_BOARDS"), QByteArray("1"));
    const TTrayScope tray(true);
    TDialogLog dialogs;

    // The other host goes live at its start and keeps the cables.
    auto other = std::make_unique<TOtherHost>();
    ASSERT_TRUE(other->Started()) << other->Log().toStdString();

    THostOnBoard host;
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cStartTimeout));
    TDeviceViewManager& manager = *form->Manager;
    TInstrumentHolderForm& rack = *manager.Rack();
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";

    // This host's start could not go live; neither can the Live switch while the other runs.
    EXPECT_FALSE(manager.Live());
    ASSERT_TRUE(form->PopupMenuPopup());
    EXPECT_EQ(MenuTexts(form->PopupMenu).substr(0, 27), "Live|-|<No Devices Found>|-");
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_EQ(dialogs.Shown, QStringList{u"Warning: Unable to go live. Another instance is running"_qs});
    EXPECT_FALSE(manager.Live());
    EXPECT_TRUE(rack.Tiles.empty());

    // Once the other host has ended, the switch takes the board.
    EXPECT_TRUE(other->Stop()) << other->Log().toStdString();
    other.reset();
    dialogs.Shown.clear();
    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(manager.Live());
    EXPECT_TRUE(KorvoWorkbench()->GetIsConnected());

    // The rack shows the board's instruments that have panels: the counter, the generator,
    // the terminal and the digital I/O bank (the soft core and the crosspoint switch are not
    // rack instruments).
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 4; }, cStepTimeout))
        << rack.Tiles.size() << " tiles";
    QWidget* counter = TileWith(rack, "ButtonA_Secs_1");
    QWidget* generator = TileWith(rack, "Button_KHZ_1");
    QWidget* terminal = TileWith(rack, "TerminalWindow");
    ASSERT_TRUE(counter && generator && terminal);
    EXPECT_TRUE(form->isVisible());

    // Both menus list them by name, and the tray menu ticks what the rack shows.
    ASSERT_TRUE(form->PopupMenuPopup());
    EXPECT_TRUE(MenuItem(form->PopupMenu, u"Live"_qs)->isChecked());
    QStringList ticked;
    for (QAction* item : form->PopupMenu->actions())
        if (item->isCheckable() && item->isChecked() && item->text() != u"Live"_qs)
            ticked << item->text().section(u' ', 1);
    EXPECT_EQ(ticked.join(u'|').toStdString(), "DIGITAL_IO|TERMINAL|CLKGEN|FRQCNT2");
    const std::unique_ptr<QMenu> rackMenu(rack.BuildPopupMenu());
    QStringList rackEntries = SubmenuTexts(rackMenu.get(), u"Show/Hide Instruments..."_qs);
    // "<label>: <designator> (<library reference>)": the instrument's name is the reference.
    for (QString& entry : rackEntries)
        entry = entry.section(u'(', -1).chopped(1);
    EXPECT_EQ(rackEntries.join(u'|').toStdString(), "FRQCNT2|CLKGEN|TERMINAL|DIGITAL_IO");

    // Counter: a gate of one second.
    Click(counter, "ButtonA_Secs_1");
    EXPECT_EQ(LabelText(counter, "Label_ActualGateFrequency_A").toStdString(), "Gating  1 Secs");

    // Generator: 1 kHz out, which the counter measures on its channel A.
    Click(generator, "Button_KHZ_1");
    EXPECT_EQ(LabelText(generator, "Label_ActualFrequency").toStdString(), "1");
    EXPECT_EQ(LabelText(generator, "Label_ActualFrequencyUnits").toStdString(), "KHz");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LabelText(counter, "Label_MeasuredFrequencyUnitsA") == u"KHz"_qs &&
                   LabelText(counter, "Label_MeasuredFrequencyA") == u"1"_qs;
        },
        cStepTimeout))
        << LabelText(counter, "Label_MeasuredFrequencyA").toStdString() << " "
        << LabelText(counter, "Label_MeasuredFrequencyUnitsA").toStdString();

    // Terminal: typed text goes out to the board's terminal, which sends it back.
    auto* window = Widget<TInstrumentTerminal>(terminal, "TerminalWindow");
    ASSERT_TRUE(window);
    QTest::keyClicks(window, u"Hello board"_qs);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->GetLines().join(QString()).contains(u"Hello board"_qs); }, cStepTimeout))
        << window->GetLines().join(u'|').toStdString();

    SaveShot(form, u"HostRack_FirstInstruments"_qs);

    // Off again: the rack empties.
    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_FALSE(manager.Live());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.empty(); }, cStepTimeout));
}

// The host started on the simulated board and live from the Live switch.
void GoLive(TMainForm*& AForm, const TDialogLog& ADialogs) {
    AForm = MainForm();
    ASSERT_TRUE(AForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AForm->isVisible(); }, cStartTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    if (!AForm->Manager->Live()) {
        ASSERT_TRUE(AForm->PopupMenuPopup());
        MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(AForm->Manager->Live()) << ADialogs.Shown.join(u'\n').toStdString();
}

// The devices view's "Instrument" entry of a device (the command counts the devices of the
// target from 1) puts the processor panel in the rack; answers the panel's window.
void ShowProcessorPanel(THostOnBoard& AHost, const QString& ATarget, int32_t AIndex, QWidget*& APanel) {
    AHost.SendCommand("Gatecraft:DeviceAction", u"Target="_qs + ATarget + u"|Action=ShowViewer|Index="_qs +
                                                    QString::number(AIndex + 1));
    APanel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == u"Label_Edit_PC"_qs) APanel = widget->window();
            return APanel != nullptr;
        },
        cStepTimeout))
        << "the processor panel is in the rack";
    // The rack's window, as the devices view opens it.
    APanel->show();
    QCoreApplication::processEvents();
}

// Pause from the panel: answers the program counter it then shows, as a number.
void PauseFromThePanel(QWidget* APanel, IKorvoDevice& ACore, uint32_t& APc) {
    Click(APanel, "Button_Pause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ACore.ProcessorIsPaused(); }, cStepTimeout));
    QString pc;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pc = LabelText(APanel, "Label_Edit_PC");
            return !pc.isEmpty() && !pc.startsWith(u'<');
        },
        cStepTimeout))
        << pc.toStdString();
    bool ok = false;
    APc = pc.mid(2).toUInt(&ok, 16); // "0x..."
    ASSERT_TRUE(ok) << pc.toStdString();
}

// Step from the panel: the program counter and the instruction shown both move on.
void StepFromThePanel(QWidget* APanel, uint32_t& APc) {
    const QString pc = LabelText(APanel, "Label_Edit_PC");
    const QString instruction = LabelText(APanel, "Label_Edit_Instruction");
    Click(APanel, "Button_Step");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LabelText(APanel, "Label_Edit_PC") != pc &&
                   LabelText(APanel, "Label_Edit_Instruction") != instruction;
        },
        cStepTimeout))
        << LabelText(APanel, "Label_Edit_PC").toStdString() << " "
        << LabelText(APanel, "Label_Edit_Instruction").toStdString();
    bool ok = false;
    APc = LabelText(APanel, "Label_Edit_PC").mid(2).toUInt(&ok, 16);
    EXPECT_TRUE(ok);
}

// Off line from the switch; the click returns to the event loop, which frees the panels
// that the devices view let go of.
void GoOffLine(TMainForm* AForm) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_FALSE(AForm->Manager->Live());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HostOnSimBoardChild, DISABLED_SoftProcessorPanel) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW3000A"));
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(GoLive(form, dialogs));

    // The soft core is among the board's soft devices.
    int32_t index = -1;
    InterfacePtr<IKorvoDevice> core;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = SoftDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName() == u"MRW3000A"_qs) {
                    index = int32_t(i);
                    core = links[i]->GetKorvoDevice();
                }
            return core != nullptr;
        },
        cStepTimeout));
    QWidget* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowProcessorPanel(host, u"SoftDevice"_qs, index, panel));

    uint32_t at = 0;
    ASSERT_NO_FATAL_FAILURE(PauseFromThePanel(panel, *core, at));
    // A different instruction waits at the next address.
    std::array<uint32_t, 4> word{0x24, 0x42, 0x00, 0x01}; // addiu $2,$2,1
    const InterfacePtr<IMemorySpace> program = core->GetMemorySpace_Program();
    ASSERT_TRUE(program);
    program->WriteMemory(word.data(), at + 4, 4);
    uint32_t next = 0;
    StepFromThePanel(panel, next);
    EXPECT_EQ(next, at + 4);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    SaveShot(panel, u"HostRack_MRW3000Panel"_qs);

    // The panel leaves the rack as the devices view's entry takes it away.
    host.SendCommand("Gatecraft:DeviceAction",
                     u"Target=SoftDevice|Action=HideViewer|Index="_qs + QString::number(index + 1));
    panel->hide();
    QCoreApplication::processEvents();
    GoOffLine(form);
}

// The 8-bit cores' panels, both in the rack at once: each shows its own core, pauses it
// and steps it from the panel's own buttons (their programs are NOPs: the PC moves on by
// one).
TEST(HostOnSimBoardChild, DISABLED_EightBitProcessorPanels) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW80,MRW51"));
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(GoLive(form, dialogs));

    struct TCore {
        QString Device;
        QString Form;
        int32_t Index = -1;
        InterfacePtr<IKorvoDevice> Link;
    };
    std::array<TCore, 2> cores{TCore{u"MRW80A_D"_qs, u"Mrw80Form"_qs},
                               TCore{u"MRW51A_D"_qs, u"Mrw51Form"_qs}};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = SoftDeviceLinks();
            for (TCore& core : cores)
                for (size_t i = 0; i < links.size(); ++i)
                    if (links[i]->GetDeviceName() == core.Device) {
                        core.Index = int32_t(i);
                        core.Link = links[i]->GetKorvoDevice();
                    }
            return cores[0].Link && cores[1].Link;
        },
        cStepTimeout));
    for (TCore& core : cores) {
        SCOPED_TRACE(core.Device.toStdString());
        host.SendCommand("Gatecraft:DeviceAction",
                         u"Target=SoftDevice|Action=ShowViewer|Index="_qs + QString::number(core.Index + 1));
        QWidget* panel = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* widget : QApplication::allWidgets())
                    if (widget->objectName() == core.Form) panel = widget;
                return panel != nullptr;
            },
            cStepTimeout))
            << "the panel is in the rack";
        panel->window()->show();
        QCoreApplication::processEvents();
        uint32_t at = 0;
        ASSERT_NO_FATAL_FAILURE(PauseFromThePanel(panel, *core.Link, at));
        Click(panel, "Button_Step");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return LabelText(panel, "Label_Edit_PC").mid(2).toUInt(nullptr, 16) == at + 1; },
            cStepTimeout))
            << LabelText(panel, "Label_Edit_PC").toStdString() << " after " << at;
        EXPECT_FALSE(LabelText(panel, "Label_Edit_A").isEmpty());
        SaveShot(panel, u"HostRack_"_qs + core.Form);
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    for (const TCore& core : cores)
        host.SendCommand("Gatecraft:DeviceAction",
                         u"Target=SoftDevice|Action=HideViewer|Index="_qs + QString::number(core.Index + 1));
    QCoreApplication::processEvents();
    GoOffLine(form);
}

// The devices view's "Instrument" entry of the soft device whose name begins with ADevice
// (the first of the drivers for its JTAG ID names it) puts its panel,
// the form named AForm, in the rack; answers the panel and the device.
// The hard devices of every port, in port order.
TDeviceLinks HardDeviceLinks() {
    TDeviceLinks links;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t i = 0; workbench && i < workbench->GetKorvoPortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        for (int32_t j = 0; j < port->GetHardDeviceCount(); ++j)
            links.push_back(port->GetHardDevice(j));
    }
    return links;
}

void ShowCorePanel(THostOnBoard& AHost, const QString& ATarget, const QString& ADevice, const char* AForm,
                   QWidget*& APanel, InterfacePtr<IKorvoDevice>& ACore, int32_t& AIndex) {
    auto targetLinks = [&] { return ATarget == u"HardDevice"_qs ? HardDeviceLinks() : SoftDeviceLinks(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = targetLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName().startsWith(ADevice)) {
                    AIndex = int32_t(i);
                    ACore = links[i]->GetKorvoDevice();
                }
            return ACore != nullptr;
        },
        cStepTimeout))
        << ADevice.toStdString() << " among " << [&] {
               QStringList names;
               for (const auto& link : targetLinks())
                   names << link->GetDeviceName();
               return names.join(u',').toStdString();
           }();
    AHost.SendCommand("Gatecraft:DeviceAction", u"Target="_qs + ATarget + u"|Action=ShowViewer|Index="_qs +
                                                    QString::number(AIndex + 1));
    APanel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String(AForm)) APanel = widget;
            return APanel != nullptr;
        },
        cStepTimeout))
        << AForm << " is in the rack";
    APanel->window()->show();
    QCoreApplication::processEvents();
}

// A host on the simulated board with the tray, whose dialogs are recorded, for the cases
// that go live.
struct TLiveHost {
    const TTrayScope Tray{true};
    TDialogLog Dialogs;
    THostOnBoard Host;
    TMainForm* Form = nullptr;
};

// The devices view's picture button of the device whose panel shows AName in its label
// ALabel (a soft device's link name is its "Label_Kind", a hard device's name its
// "Label_Caption"); opens the devices view first. ASeen: the labels looked at.
QWidget* DevicePicture(TMainForm* AForm, const QString& AName, const char* ALabel, QStringList& ASeen) {
    AForm->ActionDevices->trigger();
    QWidget* picture = nullptr;
    QTest::qWaitFor(
        [&] {
            ASeen.clear();
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* label = qobject_cast<QLabel*>(widget);
                if (!label || widget->objectName() != QLatin1String(ALabel) || !widget->parentWidget())
                    continue;
                ASeen << label->text();
                if (label->text().startsWith(AName))
                    picture = widget->parentWidget()->findChild<QWidget*>(u"Button_Picture"_qs);
            }
            return picture != nullptr;
        },
        cStepTimeout);
    return picture;
}

// Clicks the device in the devices view, as DevicePicture finds it, and runs the devices
// view's configure command ACommand on it.
void SwitchInDevicesView(TLiveHost& ALive, const QString& AName, const char* ALabel,
                         const QString& ACommand) {
    QStringList seen;
    QWidget* picture = DevicePicture(ALive.Form, AName, ALabel, seen);
    ASSERT_TRUE(picture) << seen.join(u',').toStdString();
    QTest::mouseClick(picture, Qt::LeftButton);
    ALive.Host.SendCommand("Gatecraft:Configure", ACommand);
    QCoreApplication::processEvents();
}

TEST(HostOnSimBoardChild, DISABLED_SoftCorePanels) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("NIOS2F,MICROBLAZE"));
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));

    struct TCorePanel {
        const char* Device;
        const char* Form;
        QWidget* Panel = nullptr;
        InterfacePtr<IKorvoDevice> Core;
        int32_t Index = -1;
    };
    // The MicroBlaze shares its JTAG ID, but for the version field, with the board's
    // controller, whose name the devices view gives it first: the user clicks it in the
    // devices view and switches it to the MicroBlaze.
    ASSERT_NO_FATAL_FAILURE(SwitchInDevicesView(live, u"Tessaplex-3000XN"_qs, "Label_Kind",
                                                u"Action=SwitchSoftDevices|IDIndex=1"_qs));
    TCorePanel cores[] = {{"NiosII", "Nios2_ControllerForm"}, {"MICROBLAZE", "MicroBlaze_ControllerForm"}};
    for (TCorePanel& core : cores)
        ASSERT_NO_FATAL_FAILURE(ShowCorePanel(live.Host, u"SoftDevice"_qs, QLatin1String(core.Device),
                                              core.Form, core.Panel, core.Core, core.Index));
    for (TCorePanel& core : cores) {
        SCOPED_TRACE(core.Device);
        uint32_t at = 0;
        ASSERT_NO_FATAL_FAILURE(PauseFromThePanel(core.Panel, *core.Core, at));
        // Both cores stop in their counting loops at 0x100.
        EXPECT_TRUE(at == 0x100 || at == 0x104) << at;
        uint32_t next = 0;
        StepFromThePanel(core.Panel, next);
        EXPECT_EQ(next, at == 0x100 ? 0x104u : 0x100u);
        SaveShot(core.Panel, u"HostRack_"_qs + QLatin1String(core.Form));
    }
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();

    for (TCorePanel& core : cores)
        live.Host.SendCommand("Gatecraft:DeviceAction", u"Target=SoftDevice|Action=HideViewer|Index="_qs +
                                                            QString::number(core.Index + 1));
    QCoreApplication::processEvents();
    GoOffLine(live.Form);
}

TEST(HostOnSimBoardChild, DISABLED_HardCorePanel) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("ARM920T"));
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    // Both generic ARM drivers answer the core's JTAG ID: in the devices view the user
    // clicks the core and switches it to the second of them, the ARM920T.
    ASSERT_NO_FATAL_FAILURE(SwitchInDevicesView(live, u"Generic Device"_qs, "Label_Caption",
                                                u"Action=SwitchDevices|IDIndex=2"_qs));

    QWidget* panel = nullptr;
    InterfacePtr<IKorvoDevice> core;
    int32_t index = -1;
    ASSERT_NO_FATAL_FAILURE(ShowCorePanel(live.Host, u"HardDevice"_qs, u"GenericARM920TDevice"_qs,
                                          "ARM_ControllerForm", panel, core, index));
    uint32_t at = 0;
    ASSERT_NO_FATAL_FAILURE(PauseFromThePanel(panel, *core, at));
    uint32_t next = 0;
    StepFromThePanel(panel, next);
    EXPECT_NE(next, at);
    SaveShot(panel, u"HostRack_ARM920TPanel"_qs);
    Click(panel, "Button_Continue");
    EXPECT_TRUE(QTest::qWaitFor([&] { return core->ProcessorIsRunning() != 0; }, cStepTimeout));
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();

    live.Host.SendCommand("Gatecraft:DeviceAction",
                          u"Target=HardDevice|Action=HideViewer|Index="_qs + QString::number(index + 1));
    QCoreApplication::processEvents();
    GoOffLine(live.Form);
}

// Runs one of the child cases in a process of its own, on one simulated board with the soft
// devices named (none: the default ones).
void RunHostChild(const QString& ACase, const QString& ASoftDevices,
                  const QString& AHardDevices = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"RACKMERE_SIM_BOARDS"_qs, u"1"_qs);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
    if (ASoftDevices.isEmpty())
        env.remove(u"RACKMERE_SIM_SOFT_DEVICES"_qs);
    else
        env.insert(u"RACKMERE_SIM_SOFT_DEVICES"_qs, ASoftDevices);
    if (AHardDevices.isEmpty())
        env.remove(u"RACKMERE_SIM_HARD_DEVICES"_qs);
    else
        env.insert(u"RACKMERE_SIM_HARD_DEVICES"_qs, AHardDevices);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs, u"--gtest_filter=HostOnSimBoardChild."_qs + ACase});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}

TEST(HostOnSimBoard, GoesLiveFromTheSwitchAndDrivesTheBoardsInstrumentsFromTheRack) {
    RunHostChild(u"DISABLED_LiveRackAndPanels"_qs, QString());
}

TEST(HostOnSimBoard, SoftProcessorPanelPausesAndStepsTheCore) {
    RunHostChild(u"DISABLED_SoftProcessorPanel"_qs, u"MRW3000A"_qs);
}

TEST(HostOnSimBoard, EightBitProcessorPanelsPauseAndStepTheirCores) {
    RunHostChild(u"DISABLED_EightBitProcessorPanels"_qs, u"MRW80,MRW51"_qs);
}

TEST(HostOnSimBoard, NiosIIAndMicroBlazePanelsPauseAndStepTheirCores) {
    RunHostChild(u"DISABLED_SoftCorePanels"_qs, u"NIOS2F,MICROBLAZE"_qs);
}

TEST(HostOnSimBoard, ARM920TPanelPausesStepsAndContinuesTheCore) {
    RunHostChild(u"DISABLED_HardCorePanel"_qs, QString(), u"ARM920T"_qs);
}
