// The host on a simulated board with the test driver module for the board's FPGA: the
// build's System folder with the driver beside its modules, the host started as its program
// body starts it with the devices view's modules from that folder, and the hard devices
// the devices view found.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"
#include "testing/WindowAnswers.h"

namespace host_driver {

using namespace rackmere;

// Records the message boxes that the host shows and answers OK. The modules' own runtime
// shows theirs itself: those are read and closed from the event loop they wait in. With
// WarnAtEnd, the boxes shown also go to the log when the recorder goes.
class TShownDialogs {
public:
    explicit TShownDialogs(bool AWarnAtEnd = false)
        : FWarnAtEnd(AWarnAtEnd)
        , FPrevious(SetDialogHook([this](TDialogRequest& ARequest) {
            Shown << ARequest.Caption + QStringLiteral(": ") + ARequest.Msg;
            return int32_t(mrOk);
        })) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window.data()); box && box->isVisible()) {
                    Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                    box->done(QMessageBox::Ok);
                }
        });
        FWatch.start(100);
    }
    ~TShownDialogs() {
        SetDialogHook(FPrevious);
        if (FWarnAtEnd && !Shown.isEmpty()) qWarning("Dialogs shown: %s", qPrintable(Shown.join(u'\n')));
    }
    TShownDialogs(const TShownDialogs&) = delete;
    TShownDialogs& operator=(const TShownDialogs&) = delete;
    // Off while a test answers a module's box itself, which the watch would answer OK.
    void SetWatching(bool AOn) {
        if (AOn)
            FWatch.start(100);
        else
            FWatch.stop();
    }
    QStringList Shown;

private:
    bool FWarnAtEnd;
    TDialogHook FPrevious;
    QTimer FWatch;
};

// The build's System folder with the test driver module beside its modules, as links.
inline QString SystemFolderWithTestDriver() {
    const QString folder = testing_support::MakeTempDir(u"System"_qs);
    for (const QFileInfo& entry :
         QDir(testing_support::SystemDir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::link(entry.absoluteFilePath(), folder + u'/' + entry.fileName());
    QFile::link(testing_support::FakesDir() + u"/XilinxIsf.kvo"_qs, folder + u"/XilinxIsf.kvo"_qs);
    return folder;
}

// The host's start as its program body runs it, with the modules of the devices view taken
// from the System folder given, where the JTAG library looks for its driver modules.
// A view of a document, as the host hands the context of a menu command (and as the
// client's current view, the focused document).
class TDocumentView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TDocumentView(const InterfacePtr<IServerDocument>& ADocument)
        : FDocument(ADocument) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument; }
    void UpdateStatusBar() override {}

private:
    InterfacePtr<IServerDocument> FDocument;
};

class TDriverHost {
public:
    explicit TDriverHost(const QString& ASystem) {
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"}) {
            const HMODULE module = LoadLibrary(ASystem + u'/' + QLatin1String(name));
            EXPECT_TRUE(module) << name << ": " << LastModuleError().toStdString();
        }
        // One cable to the board: the USB one.
        const HMODULE simulator = LoadLibrary(ASystem + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        const auto setCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(simulator, "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);
        FClient = std::make_unique<TCommandLineClient>(testing_support::BinDir());
        SetClient(FClient->ClientInterface().Get());
        CreateMainForm();
    }
    ~TDriverHost() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
    }
    // Answers the parameter text as the process left it.
    QByteArray SendCommand(const char* AProcess, const QString& AParameters) {
        QByteArray process(AProcess);
        QByteArray buffer(1024, '\0');
        qstrncpy(buffer.data(), AParameters.toUtf8().constData(), size_t(buffer.size()));
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
        return QByteArray(buffer.constData());
    }
    TCommandLineClient& Client() { return *FClient; }

private:
    std::unique_ptr<TCommandLineClient> FClient;
};

inline QString DeviceNames(const TDeviceLinks& ALinks) {
    QStringList names;
    for (const auto& link : ALinks)
        names << link->GetDeviceName();
    return names.join(u',');
}

inline TDeviceLinks AllHardDeviceLinks() {
    TDeviceLinks links;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t i = 0; workbench && i < workbench->GetKorvoPortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        for (int32_t j = 0; j < port->GetHardDeviceCount(); ++j)
            links.push_back(port->GetHardDevice(j));
    }
    return links;
}

// A user's answer to a save dialog: the file selected in its list first (the dialog takes the
// list's selection over a typed name unless the name field has the focus, and leaves the field
// as it is while it has the focus), then the name typed, then the dialog's own accept. A dialog
// that stays is a failure of its own: it is refused, and said so in Asked.
inline void AnswerSaveDialog(QFileDialog& ADialog, const QString& APath, QStringList& AAsked) {
    AAsked << ADialog.windowTitle();
    ADialog.selectFile(APath);
    if (auto* name = ADialog.findChild<QLineEdit*>(u"fileNameEdit"_qs)) name->setText(APath);
    static_cast<QDialog&>(ADialog).accept();
    if (ADialog.isVisible()) {
        AAsked << u"still shown, choosing "_qs + ADialog.selectedFiles().join(u',');
        ADialog.reject();
    }
}

// Answers what the host and its modules ask: the open-file dialog with the image, every
// message box with OK, remembering their texts. Each module shows its own dialogs, so they
// are found and answered from the event loop they wait in.
class TUserAnswers {
public:
    explicit TUserAnswers(QString AImage)
        : FImage(std::move(AImage))
        , FPrevious(SetDialogHook([this](TDialogRequest& ARequest) {
            Shown << ARequest.Caption + u": "_qs + ARequest.Msg;
            return int32_t(mrOk);
        })) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets()) {
                if (!window || !window->isVisible()) continue;
                if (auto* dialog = qobject_cast<QFileDialog*>(window.data())) {
                    // The file's name typed in, then the dialog's own accept, as Open does.
                    Asked << dialog->windowTitle();
                    Filters << dialog->nameFilters();
                    if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_qs)) name->setText(FImage);
                    static_cast<QDialog*>(dialog)->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(window.data())) {
                    Shown << box->windowTitle() + u": "_qs + box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        FWatch.start(100);
    }
    ~TUserAnswers() { SetDialogHook(FPrevious); }
    QStringList Asked;   // the file dialogs' titles
    QStringList Filters; // their name filters, one after the other
    QStringList Shown;   // the message boxes

private:
    QString FImage;
    TDialogHook FPrevious;
    QTimer FWatch;
};

// The devices view's caption of the device whose family and driver name hold the text;
// nil while none is shown.
inline QLabel* ShownDeviceCaption(const QString& AText) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label &&
                                                         label->objectName() == u"Label_Caption"_qs &&
                                                         label->isVisible() && label->text().contains(AText))
            return label;
    return nullptr;
}

// The state the devices view shows beside that caption; empty without one.
inline QString ShownDeviceState(QLabel* ACaption) {
    QLabel* state = ACaption && ACaption->parentWidget()
                        ? ACaption->parentWidget()->findChild<QLabel*>(u"Label_State"_qs)
                        : nullptr;
    return state ? state->text() : QString();
}

// Every label the program shows, for a failure's message: name=text and + when visible.
inline QString ShownLabels() {
    QStringList seen;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->objectName().startsWith(u"Label"_qs))
            seen << label->objectName() + u'=' + label->text() + (label->isVisible() ? u"+"_qs : u"-"_qs);
    return seen.join(u',');
}

// The shown top-level window whose title begins so, holding that control; nil while none.
inline QWidget* ShownWindowWith(const QString& ATitleStart, const char* AControl) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle().startsWith(ATitleStart) &&
            window->findChild<QWidget*>(QString::fromLatin1(AControl)))
            return window;
    return nullptr;
}

// Clicks the window's control of that name as the user does.
inline void ClickButton(QWidget* AWindow, const char* AName) {
    auto* button = AWindow->findChild<QWidget*>(QString::fromLatin1(AName));
    ASSERT_TRUE(button) << AName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// How long the host may take to show its window, and then each step on the board.
inline constexpr int cHostStartTimeout = 60000;
inline constexpr int cBoardStepTimeout = 120000;

// The main form shown and live: live at the start, as the host goes by default, or from
// the Live switch. Failures are fatal and name the boxes shown.
inline void GoLive(TMainForm* AForm, const QStringList& AShown) {
    ASSERT_TRUE(AForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AForm->isVisible(); }, cHostStartTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    if (!AForm->Manager->Live()) {
        ASSERT_TRUE(AForm->PopupMenuPopup());
        gui_fakes::MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(AForm->Manager->Live()) << AShown.join(u'\n').toStdString();
}

// The main form live (GoLive), and then the first hard device whose name starts with the
// text, once the devices view has found it; its index among all ports' hard devices goes to
// AIndex. Failures are fatal and explain themselves with the boxes shown and the devices found.
inline InterfacePtr<IDeviceLink> LiveWithHardDevice(TMainForm* AForm, const QStringList& AShown,
                                                    const QString& APrefix, int32_t& AIndex) {
    GoLive(AForm, AShown);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    InterfacePtr<IDeviceLink> found;
    (void)QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = AllHardDeviceLinks();
            for (size_t i = 0; i < links.size() && !found; ++i)
                if (links[i]->GetDeviceName().startsWith(APrefix)) {
                    AIndex = int32_t(i);
                    found = links[i];
                }
            return found != nullptr;
        },
        cBoardStepTimeout);
    [&] { ASSERT_TRUE(found) << DeviceNames(AllHardDeviceLinks()).toStdString(); }();
    return found;
}

// The tray menu's entry of the soft device at that JTAG index ("<port>/<index>: <name>"),
// chosen as the user does: a bank or memory instrument with a panel goes into the rack,
// a scripted one runs its start-up procedure.
inline void ChooseFromTray(TMainForm* AForm, int32_t AJtagIndex) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    const QString tag = u'/' + QString::number(AJtagIndex) + u": "_qs;
    QStringList texts;
    for (QAction* item : AForm->PopupMenu->actions()) {
        texts << item->text();
        if (item->text().contains(tag)) {
            item->trigger();
            return;
        }
    }
    FAIL() << "no tray entry " << tag.toStdString() << " in " << texts.join(u'|').toStdString();
}

// Off line again from the Live switch, the views it closes let go.
inline void GoOffline(TMainForm* AForm) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    gui_fakes::MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Expects the devices view to show the device (by text of its caption) as programmed, and
// takes the picture of its window then.
inline void ExpectShownProgrammed(const QString& ADevice, const QString& AShot) {
    QLabel* caption = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            caption = ShownDeviceCaption(ADevice);
            return ShownDeviceState(caption) == u"Programmed"_qs;
        },
        cBoardStepTimeout))
        << ShownLabels().toStdString();
    if (caption) gui_fakes::SaveShot(caption->window(), AShot);
}

// The results summary a flow shows at its end, as the user sees it: its picture is taken
// (AShot) and its rows kept (key|value), then it is closed with its Close button.
class TSummaryReader {
public:
    explicit TSummaryReader(QString AShot)
        : FShot(std::move(AShot)) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets()) {
                if (!window || !window->isVisible() || window->objectName() != u"FlowSummaryForm"_qs) continue;
                ++Shown;
                if (auto* grid = window->findChild<QTreeView*>(u"Grid_Summary"_qs); grid && grid->model())
                    ReadRows(*grid->model(), QModelIndex());
                gui_fakes::SaveShot(window, FShot);
                if (PrintFirst) Print(*window);
                if (auto* close = window->findChild<QPushButton*>(u"Button_Close"_qs)) close->click();
            }
        });
        FWatch.start(100);
    }
    int Shown = 0;
    QStringList Rows;
    // Whether the summary is printed before it is closed; the report window it opens is read
    // (its title and status line) and closed.
    bool PrintFirst = false;
    QString ReportTitle, ReportStatus;
    // The Report menu's entries whose vendor report then is an open document.
    QStringList OpenedReports;

private:
    void Print(QWidget& ASummary) {
        if (auto* print = ASummary.findChild<QPushButton*>(u"Button_Print"_qs)) print->click();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == u"ReportWindow"_qs) {
                if (auto* title = window->findChild<QLabel*>(u"Label_Title"_qs)) ReportTitle = title->text();
                if (auto* status = window->findChild<QLabel*>(u"Label_Status"_qs))
                    ReportStatus = status->text();
                gui_fakes::SaveShot(window, FShot + u"-printed"_qs);
                window->close();
            }
        // Each section's Report entry opens its vendor report as a document.
        auto* report = ASummary.findChild<QPushButton*>(u"Button_Report"_qs);
        auto* menu = ASummary.findChild<QMenu*>(u"Popup_Report"_qs);
        if (!report || !menu || !report->isEnabled()) return;
        report->click();
        menu->hide();
        const InterfacePtr<IClient> client = Client();
        for (QAction* entry : menu->actions()) {
            entry->trigger();
            if (client && client->GetDocumentByPath(entry->toolTip())) OpenedReports << entry->text();
        }
    }

    // Sections and their rows, in order.
    void ReadRows(const QAbstractItemModel& AModel, const QModelIndex& AParent) {
        for (int row = 0; row < AModel.rowCount(AParent); ++row) {
            const QModelIndex key = AModel.index(row, 0, AParent);
            Rows << key.data().toString() + u'|' + AModel.index(row, 1, AParent).data().toString();
            ReadRows(AModel, key);
        }
    }

    QString FShot;
    QTimer FWatch;
};

// Every dialog that opens while it lives, other than message boxes, cancelled as the user
// cancels it, or with Accept its default button pressed as the user presses Enter (a dialog
// that stays open then is cancelled); Opened holds their titles in order.
struct TCancelledDialogs {
    TCancelledDialogs() {
        QObject::connect(&Watch, &QTimer::timeout, [this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window.data());
                    dialog && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog)) {
                    Opened << dialog->windowTitle();
                    if (Accept)
                        for (QPushButton* button : dialog->findChildren<QPushButton*>())
                            if (button->isDefault() && button->isEnabled()) {
                                button->click();
                                break;
                            }
                    if (dialog->isVisible()) dialog->reject();
                }
        });
        Watch.start(50);
    }
    bool Accept = false;
    QStringList Opened;
    QTimer Watch;
};

// The configuration the board's configurable FPGA holds, wherever it stands on the hard chain.
struct TFpgaConfiguration {
    bool Read = false, Done = false;
    std::vector<uint32_t> Stream;
};

inline TFpgaConfiguration ReadFpgaConfiguration() {
    TFpgaConfiguration result;
    const HMODULE simulator = GetModuleHandle(QLatin1String(sim::TessaplexSimModuleName));
    const auto read = reinterpret_cast<TTessaplexSim_GetFpgaConfiguration>(
        GetProcAddress(simulator, "TessaplexSim_GetFpgaConfiguration"));
    for (int32_t device = 0; read && device < 16 && !result.Read; ++device) {
        int32_t done = 0, count = 0;
        if (read(0, device, &done, nullptr, 0, &count) != 0) continue;
        result.Stream.resize(size_t(count));
        result.Read = read(0, device, &done, result.Stream.data(), count, &count) == 0;
        result.Done = done != 0;
    }
    return result;
}

// Runs one disabled case of this executable in a child process on that many simulated boards
// with the hard devices named (RACKMERE_SIM_HARD_DEVICES; none: the board's own) and extra soft
// devices (RACKMERE_SIM_SOFT_DEVICES; none: only the board's own), reached by
// the cables named (none: the default), offscreen and with a settings folder of its own, and
// expects it to pass: the JTAG library reads the board configuration and finds its driver
// modules once per process. With AOnXServer the child draws on a virtual X server of its own
// (testing_support::TVirtualDisplay),
// as on a desktop: what the window shows there is what reached the screen, which offscreen
// windows cannot tell.
inline void RunChildScenarioOf(const QString& AExecutable, const QString& ACase, const QString& AHardDevices,
                               const QString& ABoards = u"1"_qs, const QString& ACables = QString(),
                               const QString& ASoftDevices = QString(), bool AOnXServer = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"RACKMERE_SIM_BOARDS"_qs, ABoards);
    if (ACables.isEmpty())
        env.remove(u"RACKMERE_SIM_CABLES"_qs);
    else
        env.insert(u"RACKMERE_SIM_CABLES"_qs, ACables);
    if (ASoftDevices.isEmpty())
        env.remove(u"RACKMERE_SIM_SOFT_DEVICES"_qs);
    else
        env.insert(u"RACKMERE_SIM_SOFT_DEVICES"_qs, ASoftDevices);
    if (AHardDevices.isEmpty())
        env.remove(u"RACKMERE_SIM_HARD_DEVICES"_qs);
    else
        env.insert(u"RACKMERE_SIM_HARD_DEVICES"_qs, AHardDevices);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
    QStringList arguments{u"--gtest_also_run_disabled_tests"_qs, u"--gtest_filter="_qs + ACase};
    std::unique_ptr<testing_support::TVirtualDisplay> display;
    if (AOnXServer) {
        if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        display = std::make_unique<testing_support::TVirtualDisplay>(u"1600x1000x24"_qs);
        ASSERT_FALSE(display->Name.isEmpty()) << display->Describe().toStdString();
        env.insert(u"DISPLAY"_qs, QString::fromLatin1(display->Name));
        // The test main asks for offscreen windows; the command line's platform comes first.
        arguments = QStringList{u"-platform"_qs, u"xcb"_qs} + arguments;
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(AExecutable, arguments);
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}

// The same, run from this executable itself.
inline void RunChildScenario(const QString& ACase, const QString& AHardDevices,
                             const QString& ABoards = u"1"_qs, const QString& ACables = QString(),
                             const QString& ASoftDevices = QString(), bool AOnXServer = false) {
    RunChildScenarioOf(QCoreApplication::applicationFilePath(), ACase, AHardDevices, ABoards, ACables,
                       ASoftDevices, AOnXServer);
}

// The case in a child that runs from a copy of this executable whose System folder is the
// installation's alone: what the program finds by file name beside itself (the portal's
// cache, the tool chains) is what an installation has, never the stand-ins kept beside the
// test executables. The copy's build folders are the build's own.
inline void RunChildScenarioAsInstalled(const QString& ACase) {
    const QString root = testing_support::MakeTempDir(u"installed"_qs);
    const QString tests = root + u"/tests"_qs;
    ASSERT_TRUE(QDir().mkpath(tests));
    ASSERT_TRUE(QFile::link(testing_support::BinDir(), root + u"/bin"_qs));
    ASSERT_TRUE(QFile::link(testing_support::SystemDir(), tests + u"/System"_qs));
    QDir().mkpath(testing_support::ScreenshotsDir());
    ASSERT_TRUE(QFile::link(testing_support::ScreenshotsDir(), root + u"/screenshots"_qs));
    const QString copy = tests + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    RunChildScenarioOf(copy, ACase, QString());
}

} // namespace host_driver
