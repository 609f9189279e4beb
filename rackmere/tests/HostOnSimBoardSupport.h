// The host on a simulated board as its cases drive it: the host's start and end in the
// test's process, its going live and off line, another host beside it, and what its rack's
// panels and the screen show.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <typeinfo>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

namespace host_on_board {

// Generous bounds: the machine may be busy with other builds.
inline constexpr int cStartTimeout = 60000;
inline constexpr int cStepTimeout = 30000;

// The instrument widgets are made in the driver module from the shared runtime's classes:
// the same class in this executable reads them, once the type's name says it is one.
template <class T> T* Widget(QWidget* AParent, const char* AName) {
    auto* widget = AParent ? AParent->findChild<QWidget*>(QString::fromLatin1(AName)) : nullptr;
    if (!widget || std::strcmp(typeid(*widget).name(), typeid(T).name()) != 0) return nullptr;
    return static_cast<T*>(widget);
}

inline QString LabelText(QWidget* AParent, const char* AName) {
    const auto* label = Widget<TInstrumentLabel>(AParent, AName);
    return label ? label->text().trimmed() : QStringLiteral("<no label %1>").arg(QLatin1String(AName));
}

// Clicks a panel's button as the mouse does.
inline void Click(QWidget* AParent, const char* AName) {
    auto* button = AParent ? AParent->findChild<QWidget*>(QString::fromLatin1(AName)) : nullptr;
    ASSERT_TRUE(button) << AName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The rack tile whose panel holds a control of that name.
inline QWidget* TileWith(rackmere::TInstrumentHolderForm& ARack, const char* AControl) {
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles)
        if (tile->findChild<QWidget*>(QString::fromLatin1(AControl))) return tile;
    return nullptr;
}

// The instrument's name in a tray or rack menu entry "<label>: <designator> (<reference>)"
// or "<label>: <reference>": the library reference.
inline QString EntryName(const QString& AEntry) {
    const QString name = AEntry.section(u": "_qs, 1);
    return name.endsWith(u')') ? name.section(u'(', -1).chopped(1) : name;
}

inline QStringList SubmenuTexts(QMenu* AMenu, const QString& ATitle) {
    for (QAction* action : AMenu->actions())
        if (action->menu() && action->text() == ATitle) {
            QStringList texts;
            for (QAction* item : action->menu()->actions())
                texts << item->text();
            return texts;
        }
    return {};
}

// One label per instrument: "<port>/<JTAG index>" as its panel in the rack shows it, as
// the tray menu and the rack's Show/Hide list name it, sorted.
inline void ExpectOneLabelPerInstrument(rackmere::TMainForm& AForm, rackmere::TInstrumentHolderForm& ARack) {
    QStringList panels;
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles) {
        const auto* plate = Widget<TInstrumentBackgroundPanel>(tile, "Panel_Main");
        ASSERT_TRUE(plate);
        panels << JtagAddressText(plate->JtagID(), plate->PortID());
    }
    ASSERT_TRUE(AForm.PopupMenuPopup());
    QStringList tray;
    for (QAction* item : AForm.PopupMenu->actions())
        if (item->isCheckable() && item->isChecked() && item->text() != u"Live"_qs)
            tray << item->text().section(u':', 0, 0);
    const std::unique_ptr<QMenu> rackMenu(ARack.BuildPopupMenu());
    QStringList rack;
    for (const QString& entry : SubmenuTexts(rackMenu.get(), u"Show/Hide Instruments..."_qs))
        rack << entry.section(u':', 0, 0);
    for (QStringList* labels : {&panels, &tray, &rack})
        labels->sort();
    EXPECT_EQ(tray.join(u' ').toStdString(), panels.join(u' ').toStdString()) << "tray menu and panels";
    EXPECT_EQ(rack.join(u' ').toStdString(), panels.join(u' ').toStdString()) << "rack menu and panels";
    for (const QString& label : panels)
        EXPECT_TRUE(label.contains(u'/')) << "each names its port: " << label.toStdString();
}

// The text of the rack's terminal, one line after the other.
inline QString TerminalText(QWidget* ATerminal) {
    const auto* window = Widget<TInstrumentTerminal>(ATerminal, "TerminalWindow");
    return window ? window->GetLines().join(u'|') : QStringLiteral("<no terminal>");
}

// On a display, what the screen shows of the widget is what the widget draws: no part of it
// is left black or holds what was there before. Saves both pictures under AName.
inline void ExpectScreenShowsWhatIsDrawn(QWidget* AWidget, const QString& AName) {
    if (QGuiApplication::platformName() != u"xcb"_qs || !AWidget->isVisible()) return;
    QWidget* window = AWidget->window();
    const QPoint at = AWidget->mapTo(window, QPoint(0, 0));
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), AWidget->width(), AWidget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = AWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.save(testing_support::ScreenshotsDir() + u'/' + AName + u".png"_qs);
    drawn.save(testing_support::ScreenshotsDir() + u'/' + AName + u"_Drawn.png"_qs);
    ASSERT_EQ(shown.size(), drawn.size());
    // The screen's colour depth rounds shades a little, and a live panel may change a
    // reading between the two pictures: only pixels far off count, and only a few may be.
    int64_t differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                std::abs(qBlue(a) - qBlue(b)) > 48)
                ++differing;
        }
    EXPECT_LT(differing, int64_t(shown.width()) * shown.height() / 50)
        << AName.toStdString() << ": the screen shows pixels the widget does not draw";
}

// On a display, saves what the screen shows of the widget under AName (offscreen, what it
// draws), so that the picture is the one a user sees.
inline void SaveShownShot(QWidget* AWidget, const QString& AName) {
    if (QGuiApplication::platformName() != u"xcb"_qs || !AWidget->isVisible()) {
        AWidget->grab().save(testing_support::ScreenshotsDir() + u'/' + AName + u".png"_qs);
        return;
    }
    QWidget* window = AWidget->window();
    const QPoint at = AWidget->mapTo(window, QPoint(0, 0));
    window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), AWidget->width(), AWidget->height())
        .save(testing_support::ScreenshotsDir() + u'/' + AName + u".png"_qs);
}

// Every shown window lies inside the screen's available area, its frame included.
inline void ExpectWindowsOnScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isWindow() || qobject_cast<QMenu*>(window) ||
            window->frameGeometry().isEmpty())
            continue;
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->windowTitle().toStdString() << " " << window->frameGeometry().x() << ","
            << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height();
    }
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

// The boxes a case saw also go to its log.
class TDialogLog : public host_driver::TShownDialogs {
public:
    TDialogLog()
        : TShownDialogs(true) {}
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
        if (qEnvironmentVariableIsEmpty("RACKMERE_SIM_CABLES")) {
            EXPECT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);
        }
        FClient = std::make_unique<rackmere::TCommandLineClient>(testing_support::BinDir());
        SetClient(FClient->ClientInterface().Get());
        rackmere::CreateMainForm();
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
    // Whether a server module's command is enabled for that view, as a menu asks before it
    // shows the item.
    bool CommandEnabled(const char* AModule, const char* ACommand, const QString& AParameters,
                        const InterfacePtr<IServerDocumentView>& AView) {
        const InterfacePtr<IServerModule> module =
            FClient->ClientInterface()->GetServerModuleByName(QString::fromLatin1(AModule));
        const InterfacePtr<ICommandLauncher> launcher = module ? module->GetCommandLauncher() : nullptr;
        if (!launcher) return false;
        QByteArray command(ACommand), parameters = AParameters.toUtf8();
        LongBool enabled = 0, checked = 0, visible = 0;
        char caption[256] = {}, image[256] = {};
        launcher->GetCommandState(command.data(), parameters.data(), AView, enabled, checked, visible,
                                  caption, image);
        return enabled != 0 && visible != 0;
    }
    InterfacePtr<IClient> Client() const { return FClient->ClientInterface(); }
    ~THostOnBoard() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            rackmere::FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
        // The modules stay loaded, as in the host: the process ends with them.
    }

private:
    std::unique_ptr<rackmere::TCommandLineClient> FClient;
};

// The host started on the simulated board and live from the Live switch.
inline void GoLive(rackmere::TMainForm*& AForm, const TDialogLog& ADialogs) {
    AForm = rackmere::MainForm();
    ASSERT_TRUE(AForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AForm->isVisible(); }, cStartTimeout));
    ASSERT_TRUE(rackmere::KorvoWorkbench()) << "the devices view is loaded";
    if (!AForm->Manager->Live()) {
        ASSERT_TRUE(AForm->PopupMenuPopup());
        gui_fakes::MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(AForm->Manager->Live()) << ADialogs.Shown.join(u'\n').toStdString();
}

// The host on the board with the tray, its dialogs answered; GoLive takes it live.
struct TLiveHost {
    gui_fakes::TTrayScope Tray{true};
    TDialogLog Dialogs;
    THostOnBoard Host;
    rackmere::TMainForm* Form = nullptr;
};

// Off line from the switch; the click returns to the event loop, which frees the panels
// that the devices view let go of.
inline void GoOffLine(rackmere::TMainForm* AForm) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    gui_fakes::MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_FALSE(AForm->Manager->Live());
    // A released form may release the views it holds in turn, each on an event of its own.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace host_on_board
