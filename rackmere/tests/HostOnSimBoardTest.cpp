// The host as a user meets it on a simulated board, with the real devices view, JTAG
// library, driver module and board simulator: a second host is refused the cables while
// another one is live; once that one ends, the Live switch takes the board, the rack fills
// with the board's instruments, and their panels drive the simulated board. The scenario
// runs in a child process of its own: the JTAG library reads the board configuration once
// per process, and no fake of a module may have been loaded before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostOnSimBoardSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/workspace/RT_Workspace.h"
#include "sim/SimIscDevice.h"
#include "sim/TessaplexSimExports.h"
#include "testing/CustomInstrumentFile.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

using namespace rackmere;
using namespace gui_fakes;
using namespace host_on_board;

// The counter's channel A measures the generator's 1 kHz.
void ExpectOneKilohertzOnChannelA(QWidget* ACounter) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LabelText(ACounter, "Label_MeasuredFrequencyUnitsA") == u"KHz"_qs &&
                   LabelText(ACounter, "Label_MeasuredFrequencyA") == u"1"_qs;
        },
        cStepTimeout))
        << LabelText(ACounter, "Label_MeasuredFrequencyA").toStdString() << " "
        << LabelText(ACounter, "Label_MeasuredFrequencyUnitsA").toStdString();
}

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
        if (item->isCheckable() && item->isChecked() && item->text() != u"Live"_qs) ticked << item->text();
    const std::unique_ptr<QMenu> rackMenu(rack.BuildPopupMenu());
    const QStringList rackEntries = SubmenuTexts(rackMenu.get(), u"Show/Hide Instruments..."_qs);
    // The same entries in the same order, with no empty designator's brackets.
    EXPECT_EQ(ticked.join(u'|').toStdString(), rackEntries.join(u'|').toStdString());
    QStringList names;
    for (const QString& entry : rackEntries) {
        EXPECT_FALSE(entry.contains(u"()"_qs) || entry.contains(u": ("_qs) || entry.contains(u"  "_qs))
            << entry.toStdString();
        names << EntryName(entry);
    }
    EXPECT_EQ(names.join(u'|').toStdString(), "FRQCNT2|CLKGEN|TERMINAL|DIGITAL_IO");

    // Counter: a gate of one second.
    Click(counter, "ButtonA_Secs_1");
    EXPECT_EQ(LabelText(counter, "Label_ActualGateFrequency_A").toStdString(), "Gating  1 Secs");

    // Generator: 1 kHz out, which the counter measures on its channel A.
    Click(generator, "Button_KHZ_1");
    EXPECT_EQ(LabelText(generator, "Label_ActualFrequency").toStdString(), "1");
    EXPECT_EQ(LabelText(generator, "Label_ActualFrequencyUnits").toStdString(), "KHz");
    ExpectOneKilohertzOnChannelA(counter);

    // Terminal: typed text goes out to the board's terminal, which sends it back.
    auto* window = Widget<TInstrumentTerminal>(terminal, "TerminalWindow");
    ASSERT_TRUE(window);
    QTest::keyClicks(window, u"Hello board"_qs);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->GetLines().join(QString()).contains(u"Hello board"_qs); }, cStepTimeout))
        << window->GetLines().join(u'|').toStdString();
    // Only the board's echo shows, so typed and echoed characters never interleave.
    QTest::qWait(300);
    EXPECT_EQ(TerminalText(terminal), u"Hello board"_qs) << TerminalText(terminal).toStdString();
    ExpectOneLabelPerInstrument(*form, rack);

    SaveShot(form, u"HostRack_FirstInstruments"_qs);

    // Off again: the rack empties, and the window shows the bare rack with its message, not
    // what the instruments left behind.
    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_FALSE(manager.Live());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.empty(); }, cStepTimeout));
    QTest::qWait(300);
    if (form->isVisible()) {
        ExpectScreenShowsWhatIsDrawn(form, u"HostRack_AfterLiveOff_Shown"_qs);
        SaveShot(form, u"HostRack_AfterLiveOff"_qs);
    }

    // And on once more: the generator carries on at what the user chose, and the counter
    // still measures it.
    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 4; }, cStepTimeout));
    generator = TileWith(rack, "Button_KHZ_1");
    counter = TileWith(rack, "ButtonA_Secs_1");
    ASSERT_TRUE(generator && counter);
    // The terminal shows what it had received before.
    terminal = TileWith(rack, "TerminalWindow");
    EXPECT_TRUE(QTest::qWaitFor([&] { return TerminalText(terminal) == u"Hello board"_qs; }, cStepTimeout))
        << TerminalText(terminal).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LabelText(generator, "Label_ActualFrequency") == u"1"_qs &&
                   LabelText(generator, "Label_ActualFrequencyUnits") == u"KHz"_qs;
        },
        cStepTimeout))
        << LabelText(generator, "Label_ActualFrequency").toStdString() << " "
        << LabelText(generator, "Label_ActualFrequencyUnits").toStdString();
    Click(counter, "ButtonA_Secs_1");
    ExpectOneKilohertzOnChannelA(counter);
    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.empty(); }, cStepTimeout));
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

// The devices view's window once it shows; nullptr when it has not shown in time.
QWidget* ShownDevicesView() {
    QWidget* view = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->findChild<QWidget*>(u"KorvoWorkbenchForm"_qs))
                    view = window;
            return view != nullptr;
        },
        cStepTimeout);
    return shown ? view : nullptr;
}

namespace {

// "Convert Trace..." of the debugger's memory page: the trace buffer the core keeps at the
// page's offset (program counters, then the stack pointers 8 KB on) becomes a listing in the
// Output panel, and the buffer is cleared for the next run.
void ConvertTraceFromTheMemoryPage(QWidget& ADebugger, IKorvoDevice& ACore) {
    constexpr uint32_t cAt = 0x00200000u;
    const InterfacePtr<IMemorySpace> memory = ACore.GetMemorySpace(0);
    ASSERT_TRUE(memory);
    std::vector<uint32_t> buffer(16384, 0xFF);
    const auto put = [&](uint32_t AOffset, uint32_t AWord) {
        for (uint32_t k = 0; k < 4; ++k)
            buffer[AOffset + k] = AWord >> (24 - 8 * k) & 0xFF;
    };
    // The next write goes to entry 3: entries 1 and 2 hold two program counters 4 apart.
    put(0, 3);
    put(4, 0x100);
    put(8, 0x104);
    put(8192 + 4, 0x8000);
    put(8192 + 8, 0x8000);
    memory->WriteMemory(buffer.data(), cAt, int32_t(buffer.size()));

    QWidget* page = nullptr;
    for (QWidget* widget : ADebugger.findChildren<QWidget*>())
        if (widget->objectName().startsWith(u"TMemorySpaceEditor"_qs)) page = widget;
    ASSERT_TRUE(page) << "the debugger shows a memory page";
    auto* offset = page->findChild<QComboBox*>(u"Edit_Offset"_qs);
    auto* convert = page->findChild<QAction*>(u"MenuItem_ConvertTrace"_qs);
    ASSERT_TRUE(offset && convert);
    EXPECT_TRUE(convert->isVisible()) << "the soft core's page offers its trace";
    offset->setEditText(QString::number(cAt));
    convert->trigger();

    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    QStringList said;
    for (int32_t i = 0; i < workspace->DM_GetOutputLineCount(); ++i)
        said << workspace->DM_GetOutputLine(i);
    const QString listing = said.join(u'\n');
    for (const QString& expected :
         {u"_0x00000100:"_qs, u";PC:0x00000104"_qs, u"SP:0x00008000"_qs, u";Addr-0x00008000  Value-"_qs,
          u";--                 Stack Dump                 --"_qs})
        EXPECT_TRUE(listing.contains(expected)) << expected.toStdString() << "\nin the Output panel:\n"
                                                << listing.toStdString();
    std::vector<uint32_t> after(8192, 0);
    memory->ReadMemory(after.data(), cAt, int32_t(after.size()));
    EXPECT_EQ(std::count(after.begin(), after.end(), 0xFFu), 8192) << "the buffer is cleared";
}

// The board's parallel-flash dialog used as the engineer does: a file of odd length
// programmed at an address of the window, verified, then its sector erased and checked blank;
// each action says what it did. The bytes reach the flash as the core's bus reads them, the
// last odd byte with an erased one after it.
void ProgramAndEraseTheParallelFlash(QWidget& ADialog, IKorvoDevice& ACore, TDialogLog& ADialogs,
                                     const QString& AFile, const QByteArray& AData) {
    auto* file = ADialog.findChild<QLineEdit*>(u"Edit_Filename"_qs);
    auto* address = ADialog.findChild<QLineEdit*>(u"Edit_DownloadAddress"_qs);
    auto* first = ADialog.findChild<QComboBox*>(u"Edit_FirstSector"_qs);
    auto* last = ADialog.findChild<QComboBox*>(u"Edit_LastSector"_qs);
    ASSERT_TRUE(file && address && first && last);
    file->setText(AFile);
    address->setText(u"0x01020000"_qs);
    first->setCurrentIndex(1);
    last->setCurrentIndex(1);
    EXPECT_TRUE(first->currentText().startsWith(u"1. "_qs)) << first->currentText().toStdString();
    const struct {
        const char* Button;
        QString Said;
    } steps[] = {
        {"Button_SaveFileToFlash",
         u"Information: Downloaded "_qs + AFile + u"\r\rTo Flash Address 0x0102_0000"_qs},
        {"Button_Verify", u"Information: Sucessfully Verified: %1 Bytes at 0x0102_0000"_qs.arg(AData.size())},
        {"Button_SectorErase", u"Information: 1 Sectors have been Erased"_qs},
        {"Button_BlankCheck", u"Information: Blank Check passed, 1 Sectors."_qs},
    };
    for (const auto& step : steps) {
        ADialogs.Shown.clear();
        host_driver::ClickButton(&ADialog, step.Button);
        EXPECT_EQ(ADialogs.Shown.join(u'\n').toStdString(), step.Said.toStdString()) << step.Button;
        if (std::strcmp(step.Button, "Button_Verify") != 0) continue;
        // Between programming and erasing: the flash as the core's bus reads it.
        std::vector<uint32_t> bytes(size_t(AData.size() + 1), 0);
        ACore.GetMemorySpace(0)->ReadMemory(bytes.data(), 0x01020000, int32_t(bytes.size()));
        QByteArray read;
        for (uint32_t b : bytes)
            read.append(char(b));
        EXPECT_EQ(read.toHex().toStdString(), (AData + '\xFF').toHex().toStdString());
    }
    ADialogs.Shown.clear();
}

// "Flash Memory Controller..." of the soft core's memory page: the board's parallel-flash
// dialog opens on the 16 MB window that holds the page's offset, where the board maps its
// flash, and reads the chip's signature through the halted core.
void OpenTheFlashDialogFromTheMemoryPage(QWidget& ADebugger, IKorvoDevice& ACore, TDialogLog& ADialogs) {
    QWidget* page = nullptr;
    for (QWidget* widget : ADebugger.findChildren<QWidget*>())
        if (widget->objectName().startsWith(u"TMemorySpaceEditor"_qs)) page = widget;
    ASSERT_TRUE(page);
    auto* offset = page->findChild<QComboBox*>(u"Edit_Offset"_qs);
    auto* flash = page->findChild<QAction*>(u"MenuItem_FlashMemoryController"_qs);
    ASSERT_TRUE(offset && flash);
    EXPECT_TRUE(flash->isVisible()) << "the soft core's page offers its board's flash";
    offset->setEditText(QString::number(0x01000010u));
    int window = -1;
    QString title;
    QStringList signature;
    testing_support::TWhenWindowShows answer(
        [](QWidget& AWindow) { return AWindow.objectName() == u"TP2_FlashMemoryControllerForm"_qs; },
        [&](QWidget& AWindow) {
            title = AWindow.windowTitle();
            if (auto* base = AWindow.findChild<QComboBox*>(u"Edit_BaseMemoryAddress"_qs))
                window = base->currentIndex();
            if (auto* read = AWindow.findChild<QAbstractButton*>(u"Button_ReadElectronicSignature"_qs))
                read->click();
            for (const char* name : {"Edit_ManufacturerId", "Edit_DeviceId"})
                if (auto* edit = AWindow.findChild<QLineEdit*>(QLatin1String(name)))
                    signature << edit->text();
            const QByteArray data("\x12\x34\x56\x78\x9A", 5);
            const QString file = testing_support::WriteFile(
                testing_support::MakeTempDir(u"parallel flash"_qs) + u"/odd.bin"_qs, data);
            ProgramAndEraseTheParallelFlash(AWindow, ACore, ADialogs, file, data);
            gui_fakes::SaveShot(&AWindow, u"HostMRW3000_FlashMemoryController"_qs);
            if (auto* dialog = qobject_cast<QDialog*>(&AWindow)) dialog->reject();
        });
    flash->trigger();
    EXPECT_EQ(answer.Shown, 1) << "the flash dialog shows";
    EXPECT_EQ(title, u"TP2 Flash Memory Controller For AMD S29GL256N"_qs);
    EXPECT_EQ(window, 1) << "the window of 0x01000010";
    EXPECT_EQ(signature, (QStringList{u"0x0001"_qs, u"0x227E"_qs})) << "the board's AMD-compatible flash";
}

// The debugger window a processor panel's "Korvo Debugger" opens; nil when none shows.
QWidget* OpenTheDebugger(QWidget* APanel) {
    Click(APanel, "Button_KorvoDebugger");
    QWidget* debugger = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->findChild<QWidget*>(u"KorvoProcessorForm"_qs))
                    debugger = window;
            return debugger != nullptr;
        },
        cStepTimeout);
    return shown ? debugger : nullptr;
}

using host_driver::TCancelledDialogs;

// Clicks every visible, enabled, named button of APanel as the user clicks it; none may tell
// of an error. Answers the buttons' names.
QStringList ClickEveryButton(QWidget& APanel, TDialogLog& ADialogs) {
    QStringList clicked;
    // A click may lay the panel out again: a button it freed is passed over.
    std::vector<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* button : APanel.findChildren<QAbstractButton*>())
        buttons.emplace_back(button);
    for (const QPointer<QAbstractButton>& button : buttons) {
        if (!button || !button->isVisible() || !button->isEnabled() || button->objectName().isEmpty())
            continue;
        clicked << button->objectName();
        ADialogs.Shown.clear();
        const QString name = button->objectName();
        QTest::mouseClick(button.data(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ADialogs.Shown.isEmpty())
            << name.toStdString() << ": " << ADialogs.Shown.join(u'\n').toStdString();
    }
    return clicked;
}

// Every entry of the memory editor's menus, chosen as the user chooses it: each acts at once
// or opens its dialog, which is cancelled; none tells of an error. Answers the dialogs' titles.
QStringList EveryMemoryMenuEntry(QWidget& AEditorWindow, TDialogLog& ADialogs) {
    TCancelledDialogs cancelled;
    for (QAction* entry : AEditorWindow.findChildren<QAction*>()) {
        if (!entry->objectName().startsWith(u"MenuItem_"_qs) || !entry->isVisible() || !entry->isEnabled())
            continue;
        ADialogs.Shown.clear();
        entry->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(ADialogs.Shown.isEmpty())
            << entry->objectName().toStdString() << ": " << ADialogs.Shown.join(u'\n').toStdString();
    }
    return cancelled.Opened;
}

// Runs AInside on the modal dialog that AOpen opens (known by its object name or title) once
// it takes the input, as the user works in it; AOpen returns when it closes.
void OnModalDialog(const QString& AName, const std::function<void()>& AOpen,
                   const std::function<void(QDialog&)>& AInside) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || (dialog->objectName() != AName && dialog->windowTitle() != AName)) return;
        poll.stop();
        seen = true;
        AInside(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    AOpen();
    EXPECT_TRUE(seen) << AName.toStdString();
}

// The sections of the custom memory views' settings files.
QStringList CustomMemoryViewSections() {
    QStringList sections;
    const QDir folder(SpecialFolder_VarnoxApplicationData() + u"/KorvoCustomMemConf"_qs);
    for (const QString& file : folder.entryList({u"*.ini"_qs}, QDir::Files))
        for (const QString& line :
             QString::fromUtf8(testing_support::ReadFile(folder.filePath(file))).split(u'\n'))
            if (line.trimmed().startsWith(u'[')) sections << line.trimmed();
    return sections;
}

// A custom memory view added, renamed and deleted from the editor's menu as the user does it:
// its page and its section in the device's settings file follow each step.
void AddRenameAndDeleteAMemoryView(QWidget& AEditorWindow, TDialogLog& ADialogs) {
    auto* pages = AEditorWindow.findChild<QTabWidget*>(u"Pages_MemorySpaces"_qs);
    auto* add = AEditorWindow.findChild<QAction*>(u"MenuItem_AddMemoryView"_qs);
    auto* properties = AEditorWindow.findChild<QAction*>(u"MenuItem_MemoryViewProperties"_qs);
    auto* remove = AEditorWindow.findChild<QMenu*>(u"MenuItem_DeleteMemoryView"_qs);
    ASSERT_TRUE(pages && add && properties && remove);
    const int before = pages->count();
    ASSERT_GE(before, 1);
    // The boxes of this walk are the module's own, answered here.
    ADialogs.SetWatching(false);
    const auto fill = [](QDialog& ADialog, const QString& AName, const QString& AAddress) {
        auto* name = ADialog.findChild<QLineEdit*>(u"Text_MemorySpaceName"_qs);
        auto* address = ADialog.findChild<QLineEdit*>(u"Text_JumpToAddress"_qs);
        auto* ok = ADialog.findChild<QPushButton*>(u"Button_OK"_qs);
        ASSERT_TRUE(name && address && ok);
        name->setText(AName);
        if (!AAddress.isEmpty()) address->setText(AAddress);
        ok->click();
    };
    OnModalDialog(
        u"MemorySpaceOptionsForm"_qs, [&] { add->trigger(); },
        [&](QDialog& ADialog) { fill(ADialog, u"Stack"_qs, u"1k"_qs); });
    ASSERT_EQ(pages->count(), before + 1);
    EXPECT_EQ(pages->tabText(before), u"Stack"_qs);
    EXPECT_TRUE(CustomMemoryViewSections().contains(u"[Stack]"_qs))
        << CustomMemoryViewSections().join(u' ').toStdString();
    pages->setCurrentIndex(before);
    OnModalDialog(
        u"MemorySpaceOptionsForm"_qs, [&] { properties->trigger(); },
        [&](QDialog& ADialog) { fill(ADialog, u"Heap&Stack"_qs, QString()); });
    // An "&" of the name is shown, not taken as a shortcut.
    EXPECT_EQ(pages->tabText(before), u"Heap&&Stack"_qs);
    QStringList sections = CustomMemoryViewSections();
    EXPECT_TRUE(sections.contains(u"[Heap&Stack]"_qs) && !sections.contains(u"[Stack]"_qs))
        << sections.join(u' ').toStdString();
    QAction* heap = nullptr;
    for (QAction* item : remove->actions())
        if (item->text() == u"Heap&&Stack"_qs) heap = item;
    ASSERT_TRUE(heap);
    QString asked;
    OnModalDialog(
        u"Confirm"_qs, [&] { heap->trigger(); },
        [&](QDialog& ABox) {
            auto* box = qobject_cast<QMessageBox*>(&ABox);
            ASSERT_TRUE(box && box->button(QMessageBox::Yes));
            asked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
    ADialogs.SetWatching(true);
    EXPECT_EQ(asked, u"Are you sure you want to delete the memory view: Heap&Stack?"_qs);
    EXPECT_EQ(pages->count(), before);
    sections = CustomMemoryViewSections();
    EXPECT_FALSE(sections.contains(u"[Heap&Stack]"_qs)) << sections.join(u' ').toStdString();
    EXPECT_TRUE(remove->actions().isEmpty()) << "the deleted view's item goes with it";
}

// The verdict of a core that has a self-test and passes it.
const QString cDiagnosticPassed = u" - Passed"_qs;
// A core without a self-test: nothing runs, and the box says so.
const QString cNoSelfTest = u" core has no self-test, so nothing was tested."_qs;

// The debugger's "Run Diagnostic": the core's self-test, each step (ASteps among them) in
// the Output panel, and its verdict (ending in AVerdict) in a box.
void RunDiagnosticFromTheDebugger(QWidget& ADebugger, TDialogLog& ADialogs, const QStringList& ASteps,
                                  const QString& AVerdict = cDiagnosticPassed) {
    auto* run = ADebugger.findChild<QAction*>(u"Button_Diagnostic"_qs);
    ASSERT_TRUE(run);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const int32_t before = workspace->DM_GetOutputLineCount();
    ADialogs.Shown.clear();
    run->trigger();
    QStringList said;
    for (int32_t i = before; i < workspace->DM_GetOutputLineCount(); ++i)
        said << workspace->DM_GetOutputLine(i);
    for (const QString& step : ASteps)
        EXPECT_TRUE(said.contains(step)) << step.toStdString() << "\nin the Output panel:\n"
                                         << said.join(u'\n').toStdString();
    ASSERT_EQ(ADialogs.Shown.size(), 1) << ADialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(ADialogs.Shown[0].endsWith(AVerdict)) << ADialogs.Shown[0].toStdString();
    if (AVerdict.endsWith(cNoSelfTest)) {
        EXPECT_FALSE(ADialogs.Shown[0].contains(u"Passed"_qs) || ADialogs.Shown[0].contains(u"Failed"_qs));
        EXPECT_EQ(workspace->DM_GetOutputLineCount(), before) << "no test wrote a line";
    }
    ADialogs.Shown.clear();
}

} // namespace

TEST(HostOnSimBoardChild, DISABLED_SoftProcessorPanel) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW3000A"));
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TDialogLog& dialogs = live.Dialogs;
    THostOnBoard& host = live.Host;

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

    // Korvo Debugger opens the core's debugger panel in a window of its own.
    QWidget* debugger = OpenTheDebugger(panel);
    EXPECT_TRUE(debugger) << "no window holds the debugger panel";
    if (debugger) {
        SaveShot(debugger, u"HostKorvoDebugger_MRW3000"_qs);
        ConvertTraceFromTheMemoryPage(*debugger, *core);
        OpenTheFlashDialogFromTheMemoryPage(*debugger, *core, dialogs);
        RunDiagnosticFromTheDebugger(*debugger, dialogs,
                                     {u"Register Test:1"_qs, u"Register Test:5"_qs,
                                      u"Passed [Memory addr=0 length=12]"_qs,
                                      u"Passed [Memory addr=3 length=1]"_qs});
        // The memory views' own menus, on the paused core, breakpoints among them.
        const QStringList asked = EveryMemoryMenuEntry(*debugger, dialogs);
        EXPECT_TRUE(asked.contains(u"Choose Memory Area"_qs)) << asked.join(u'|').toStdString();
        debugger->close();
    }

    // The board controller's firmware, from the file the process names (as a script sends it),
    // goes into the core's memory: the image, its CRC-32 and length, then the start marker.
    const QString image = testing_support::WriteFile(testing_support::MakeTempDir() + u"/abc.bin"_qs, "abc");
    dialogs.Shown.clear();
    host.SendCommand("Gatecraft:ProgramFirmware", u"FileName="_qs + image);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    std::array<uint32_t, 15> firmware{};
    program->ReadMemory(firmware.data(), 0x20000000, int32_t(firmware.size()));
    EXPECT_EQ(firmware, (std::array<uint32_t, 15>{0xFF, 0xFF, 0xFF, 0xFF, 0x35, 0x24, 0x41, 0xC2, 0, 0, 0, 3,
                                                  'a', 'b', 'c'}));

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
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW80,MRW51,MRW165B"));
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(GoLive(form, dialogs));

    struct TCore {
        QString Device;
        QString Form;
        const char* WorkingRegister;
        QStringList Steps;
        QString Verdict;
        int32_t Index = -1;
        InterfacePtr<IKorvoDevice> Link;
    };
    std::array<TCore, 3> cores{TCore{u"MRW80A_D"_qs,
                                     u"Mrw80Form"_qs,
                                     "Label_Edit_A",
                                     {u"Register Test:1"_qs, u"Register Test:5"_qs, u"Memory Test:20"_qs},
                                     cDiagnosticPassed,
                                     -1,
                                     nullptr},
                               TCore{u"MRW51A_D"_qs,
                                     u"Mrw51Form"_qs,
                                     "Label_Edit_A",
                                     {u"Register Test:1"_qs, u"Register Test:5"_qs,
                                      u"Testing Memory idata"_qs, u"Testing Memory sfr"_qs},
                                     cDiagnosticPassed,
                                     -1,
                                     nullptr},
                               // The 12-bit core has no self-test: its diagnostic says so.
                               TCore{u"MRW165B_D"_qs,
                                     u"Mrw165Form"_qs,
                                     "Label_Edit_W",
                                     {},
                                     u" - Not run: the MRW165B"_qs + cNoSelfTest,
                                     -1,
                                     nullptr}};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = SoftDeviceLinks();
            for (TCore& core : cores)
                for (size_t i = 0; i < links.size(); ++i)
                    if (links[i]->GetDeviceName() == core.Device) {
                        core.Index = int32_t(i);
                        core.Link = links[i]->GetKorvoDevice();
                    }
            return std::all_of(cores.begin(), cores.end(),
                               [](const TCore& ACore) { return bool(ACore.Link); });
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
        EXPECT_FALSE(LabelText(panel, core.WorkingRegister).isEmpty());
        SaveShot(panel, u"HostRack_"_qs + core.Form);
        // The debugger's self-test of the core: registers, then memory.
        if (QWidget* debugger = OpenTheDebugger(panel)) {
            RunDiagnosticFromTheDebugger(*debugger, dialogs, core.Steps, core.Verdict);
            if (core.Device == u"MRW51A_D"_qs) {
                // A faulty B register (SFR 0xF0): the register passes name it and the verdict
                // is a failure.
                const HMODULE simulator = GetModuleHandle(QLatin1String(sim::TessaplexSimModuleName));
                const auto stick = reinterpret_cast<TTessaplexSim_SetCoreStuckRegisterBit>(
                    GetProcAddress(simulator, "TessaplexSim_SetCoreStuckRegisterBit"));
                ASSERT_TRUE(stick);
                // Each bit of B reads as 0x5A has it: a test value that is not 0x5A reads back wrong.
                for (int32_t bit = 0; bit < 8; ++bit)
                    ASSERT_EQ(stick(0, core.Index, 0xF0, bit, (0x5A >> bit) & 1), 0);
                const InterfacePtr<IWorkspace> workspace = GetWorkspace();
                const int32_t before = workspace->DM_GetOutputLineCount();
                RunDiagnosticFromTheDebugger(*debugger, dialogs, {u"Register Test:5"_qs}, u" - Failed"_qs);
                QStringList failed;
                for (int32_t i = before; i < workspace->DM_GetOutputLineCount(); ++i)
                    if (workspace->DM_GetOutputLine(i).startsWith(
                            u"  Failed ToWrite/Read Register: B    TestData: "_qs))
                        failed << workspace->DM_GetOutputLine(i);
                EXPECT_FALSE(failed.isEmpty()) << "the faulty register is named";
                for (int32_t bit = 0; bit < 8; ++bit)
                    ASSERT_EQ(stick(0, core.Index, 0xF0, bit + 32, 0), 0) << "B mended";
            }
            // Every button of the debugger and of the panel, on the paused core and as it runs.
            const TCancelledDialogs cancelled;
            EXPECT_GE(ClickEveryButton(*debugger, dialogs).size(), 5);
            EXPECT_GE(ClickEveryButton(*panel, dialogs).size(), 4);
            core.Link->PauseProcessor();
            debugger->close();
        } else {
            ADD_FAILURE() << "no window holds the debugger panel";
        }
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

// The devices view's picture button of the device whose panel shows AName in its label
// ALabel (a soft device's link name is its "Label_Kind", a hard device's name its
// "Label_Caption"); opens the devices view first. ASeen: the labels looked at.
QWidget* DevicePicture(TMainForm* AForm, const QString& AName, const char* ALabel, QStringList& ASeen) {
    AForm->ActionDevices->trigger();
    QWidget* picture = nullptr;
    (void)QTest::qWaitFor(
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
    TCorePanel cores[] = {{"NiosII", "Nios2_ControllerForm", nullptr, nullptr, -1},
                          {"MICROBLAZE", "MicroBlaze_ControllerForm", nullptr, nullptr, -1}};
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
        // Neither core has a self-test: the debugger's diagnostic runs nothing and says so.
        if (QWidget* debugger = OpenTheDebugger(core.Panel)) {
            RunDiagnosticFromTheDebugger(*debugger, live.Dialogs, {}, cNoSelfTest);
            // Every button of the debugger and of the panel, on the paused core and as it runs.
            const TCancelledDialogs cancelled;
            EXPECT_GE(ClickEveryButton(*debugger, live.Dialogs).size(), 5);
            EXPECT_GE(ClickEveryButton(*core.Panel, live.Dialogs).size(), 4);
            core.Core->PauseProcessor();
            debugger->close();
        } else {
            ADD_FAILURE() << "no window holds the debugger panel";
        }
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

// The visible top-level window whose title begins so; none while there is none.
QWidget* ShownWindow(const QString& ATitleStart) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle().startsWith(ATitleStart)) return window;
    return nullptr;
}

QString ShownWindowTitles() {
    QStringList titles;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) titles << window->windowTitle();
    return titles.join(u'|');
}

// The panel window that a click or a command opens: shown, in front and holding its control.
QWidget* AwaitWindow(const QString& ATitleStart, const char* AControl) {
    QWidget* window = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window = ShownWindow(ATitleStart);
            return window && window->findChild<QWidget*>(QString::fromLatin1(AControl));
        },
        cStepTimeout))
        << ATitleStart.toStdString() << " among: " << ShownWindowTitles().toStdString();
    return window;
}

// The editor's "Reload Last File..." with the file box naming a file: a regular file loads
// without a word; a device picked as the file (reading /dev/zero never ends) is refused in
// a box that says why, and the program goes on.
void ReloadFilesIntoTheMemory(QWidget& AEditorWindow, TDialogLog& ADialogs) {
    auto* fileBox = AEditorWindow.findChild<QComboBox*>(u"Edit_ObjectCodeFilename"_qs);
    auto* reload = AEditorWindow.findChild<QAction*>(u"MenuItem_ReloadFile"_qs);
    ASSERT_TRUE(fileBox && reload);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(u"four.bin"_qs);
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02\x03\x04", 4);
    }
    ADialogs.Shown.clear();
    fileBox->setEditText(program);
    reload->trigger();
    EXPECT_TRUE(ADialogs.Shown.isEmpty()) << ADialogs.Shown.join(u'\n').toStdString();

    fileBox->setEditText(u"/dev/zero"_qs);
    reload->trigger();
    ASSERT_EQ(ADialogs.Shown.size(), 1) << ADialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(ADialogs.Shown[0].contains(u"Not a regular file"_qs)) << ADialogs.Shown[0].toStdString();
    ADialogs.Shown.clear();
}

// The editor's "Save Memory Contents To File..." as the user answers it: the area of Count
// elements from element 0, the file's start address (its Zero unless a custom one is given),
// the file named in the save dialog. The Intel HEX lines it wrote.
QStringList SaveMemoryAsHex(QWidget& AEditorWindow, int ACount, const QString& AFileAddress = QString()) {
    auto* save = AEditorWindow.findChild<QAction*>(u"MenuItem_SaveMemory"_qs);
    EXPECT_TRUE(save);
    if (!save) return {};
    QTemporaryDir folder;
    const QString file = folder.filePath(u"Memory.hex"_qs);
    QStringList answered;
    QString proposed;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (dialog->windowTitle() == u"Choose Memory Area"_qs && !answered.contains(dialog->windowTitle())) {
            answered << dialog->windowTitle();
            dialog->findChild<QLineEdit*>(u"Edit_StartAddress"_qs)->setText(u"0"_qs);
            dialog->findChild<QLineEdit*>(u"Edit_Count"_qs)->setText(QString::number(ACount));
            if (!AFileAddress.isEmpty()) {
                dialog->findChild<QAbstractButton*>(u"RadioButton_CustomAddress"_qs)->click();
                dialog->findChild<QLineEdit*>(u"Edit_CustomAddress"_qs)->setText(AFileAddress);
            }
            dialog->findChild<QPushButton*>(u"Button_OK"_qs)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            answered << files->windowTitle();
            proposed = files->selectedFiles().value(0);
            // The folder first, then the name alone: a whole path is taken in two steps, the
            // name only once the folder's listing has loaded, which may come after the accept.
            files->setDirectory(folder.path());
            files->selectFile(QFileInfo(file).fileName());
            QMetaObject::invokeMethod(files, "accept");
        }
    });
    poll.start();
    save->trigger();
    poll.stop();
    EXPECT_EQ(answered, (QStringList{u"Choose Memory Area"_qs, u"Save Memory Contents To File"_qs}));
    // The editor proposes "Memory"; the file is written where the dialog says.
    EXPECT_EQ(QFileInfo(proposed).fileName(), u"Memory"_qs);
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_EQ(written, QStringList{u"Memory.hex"_qs});
    if (written.size() != 1) return {};
    QStringList lines;
    const QString text = QString::fromLatin1(testing_support::ReadFile(folder.filePath(written[0])));
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

TEST(HostOnSimBoardChild, DISABLED_PanelsOfTheirOwn) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TDialogLog& dialogs = live.Dialogs;
    TInstrumentHolderForm& rack = *form->Manager->Rack();
    EXPECT_EQ(ShownWindowTitles().toStdString(), "Rackmere Instrument Rack")
        << "nothing else opens by itself";

    // The memory instrument's and the bus probe's tiles each open their memory editor.
    std::vector<QWidget*> memoryTiles;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            memoryTiles.clear();
            for (rackmere::TInstrumentPanel* tile : rack.Tiles)
                if (tile->findChild<QWidget*>(u"Button_ShowPanel"_qs)) memoryTiles.push_back(tile);
            return memoryTiles.size() == 2;
        },
        cStepTimeout))
        << rack.Tiles.size() << " tiles";
    // Each tile's Show Panel opens its own editor's window: the hex editor of the memory and
    // the probe's editor of the bus.
    std::map<QString, std::pair<QWidget*, QWidget*>> opened; // title start to tile and window
    for (QWidget* tile : memoryTiles) {
        Click(tile, "Button_ShowPanel");
        QWidget* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const char* title : {"Memory Instrument - ", "Wishbone Probe - "})
                    if (QWidget* shown = ShownWindow(QString::fromLatin1(title));
                        shown && !opened.count(title)) {
                        window = shown;
                        opened[QString::fromLatin1(title)] = {tile, shown};
                    }
                return window != nullptr;
            },
            cStepTimeout))
            << ShownWindowTitles().toStdString();
    }
    for (const auto& [title, shot] : {std::pair{u"Memory Instrument - "_qs, u"HostRack_HexEditor"_qs},
                                      std::pair{u"Wishbone Probe - "_qs, u"HostRack_ProbePanel"_qs}}) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(opened.count(title));
        const auto [tile, window] = opened[title];
        ASSERT_TRUE(window->findChild<QWidget*>(u"Edit_Offset"_qs)) << "the editor is in the window";
        // The grid holds a window of rows from the offset on, not a row for every address
        // of the bus (the probe's 32-bit bus took gigabytes so).
        for (const QTableView* grid : window->findChildren<QTableView*>())
            EXPECT_LE(grid->model()->rowCount(), 65536) << grid->objectName().toStdString();
        EXPECT_GE(window->width(), 300);
        if (title == u"Memory Instrument - "_qs) {
            ReloadFilesIntoTheMemory(*window, dialogs);
            // Saved as Intel HEX: the four bytes just loaded, then 40 bytes in lines of 32;
            // each line's checksum makes its bytes sum to 0.
            EXPECT_EQ(SaveMemoryAsHex(*window, 4),
                      (QStringList{u":0400000001020304F2"_qs, u":00000001FF"_qs}));
            const QStringList lines = SaveMemoryAsHex(*window, 40);
            ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
            EXPECT_TRUE(lines[0].startsWith(u":2000000001020304"_qs)) << lines[0].toStdString();
            EXPECT_TRUE(lines[1].startsWith(u":08002000"_qs)) << lines[1].toStdString();
            EXPECT_EQ(lines[2], u":00000001FF"_qs);
            // Placed below a 64 KiB boundary of the file, the lines cross it with an extended
            // linear address record before each segment.
            const QStringList crossing = SaveMemoryAsHex(*window, 40, u"0x1FFE0"_qs);
            ASSERT_EQ(crossing.size(), 5) << crossing.join(u'|').toStdString();
            EXPECT_EQ(crossing[0], u":020000040001F9"_qs);
            EXPECT_TRUE(crossing[1].startsWith(u":20FFE00001020304"_qs)) << crossing[1].toStdString();
            EXPECT_EQ(crossing[2], u":020000040002F8"_qs);
            EXPECT_TRUE(crossing[3].startsWith(u":08000000"_qs)) << crossing[3].toStdString();
            EXPECT_EQ(crossing[4], u":00000001FF"_qs);
            for (const QString& line : lines + crossing) {
                const QByteArray bytes = QByteArray::fromHex(line.mid(1).toLatin1());
                ASSERT_FALSE(bytes.isEmpty()) << line.toStdString();
                EXPECT_EQ(bytes.size(), 5 + uint8_t(bytes[0])) << line.toStdString();
                uint8_t sum = 0;
                for (char byte : bytes)
                    sum = uint8_t(sum + uint8_t(byte));
                EXPECT_EQ(sum, 0) << line.toStdString();
            }
            // With no file named, a reload asks for one too.
            window->findChild<QComboBox*>(u"Edit_ObjectCodeFilename"_qs)->setEditText(QString());
            const QStringList asked = EveryMemoryMenuEntry(*window, dialogs);
            for (const QString& dialog :
                 {u"Choose Filename to Load"_qs, u"Choose Memory Area"_qs, u"Memory View Properties"_qs})
                EXPECT_TRUE(asked.contains(dialog))
                    << dialog.toStdString() << " among " << asked.join(u'|').toStdString();
            AddRenameAndDeleteAMemoryView(*window, dialogs);
        }
        QTest::qWait(300);
        SaveShot(window, shot);
        // Closed by the user and opened again from the tile: the same window comes back.
        window->close();
        EXPECT_FALSE(ShownWindow(title));
        Click(tile, "Button_ShowPanel");
        EXPECT_EQ(AwaitWindow(title, "Edit_Offset"), window);
        window->close();
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(form);
}

TEST(HostOnSimBoardChild, DISABLED_HardProcessorPanel) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("ARM7TDMI"));
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TDialogLog& dialogs = live.Dialogs;
    THostOnBoard& host = live.Host;
    // The processor on the board's hard chain, switched to the ARM7 as the devices view's
    // menu does for a device that its JTAG ID does not name alone.
    InterfacePtr<IKorvoDevice> core;
    QStringList found;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            found.clear();
            const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
            for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
                const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
                for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
                    const InterfacePtr<IDeviceLink> link = port->GetHardDevice(i);
                    found << QString::number(p) + u':' + link->GetDeviceName();
                    if (!core && link->GetJTAGDevice() && link->GetDeviceName() != u"GenericARM7Device"_qs)
                        link->SetDeviceName(u"GenericARM7Device"_qs);
                    if (!core && link->GetDeviceName() == u"GenericARM7Device"_qs)
                        core = link->GetKorvoDevice();
                }
            }
            return core != nullptr;
        },
        cStepTimeout))
        << found.join(u' ').toStdString();
    // The devices view's "Instrument" on the processor opens the hard devices' rack with its panel.
    host.SendCommand("Gatecraft:DeviceAction", u"Target=HardDevice|Action=ShowViewer|Index=1"_qs);
    QWidget* window = AwaitWindow(u"Instrument Rack - Hard Devices"_qs, "Label_Edit_PC");
    ASSERT_TRUE(window);
    for (const char* control : {"Button_Pause", "Button_Step", "Label_Edit_Instruction"})
        EXPECT_TRUE(window->findChild<QWidget*>(QString::fromLatin1(control))) << control;
    QTest::qWait(300);
    uint32_t at = 0;
    ASSERT_NO_FATAL_FAILURE(PauseFromThePanel(window, *core, at));
    uint32_t next = 0;
    StepFromThePanel(window, next);
    EXPECT_NE(next, at);
    SaveShot(window, u"HostRack_ARM7Panel"_qs);
    Click(window, "Button_Continue");
    EXPECT_TRUE(QTest::qWaitFor([&] { return core->ProcessorIsRunning() != 0; }, cStepTimeout));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    host.SendCommand("Gatecraft:DeviceAction", u"Target=HardDevice|Action=HideViewer|Index=1"_qs);
    window->close();
    GoOffLine(form);
}

// The rack shows exactly these instruments (library references, top to bottom), each
// tile holding its instrument's form, stacked without gaps, in a window that fits them;
// the rack's Show/Hide list ticks the same ones.
void ExpectWholeRack(TInstrumentHolderForm& ARack, const QStringList& AShown) {
    QStringList shown;
    int32_t bottom = -2;
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles) {
        for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
            if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
                if (device->GetViewer().Get() == tile->View().Get() && link->GetKorvoCore())
                    shown << link->GetKorvoCore()->GetLibraryReference();
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->y(), bottom) << "no gap above tile " << shown.size();
        bottom = tile->y() + tile->height();
        // The instrument's form is the holder's one child widget while the tile holds it.
        QWidget* form = tile->Holder->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_TRUE(form && form->isVisible() && tile->isAncestorOf(form))
            << "tile " << shown.size() << " is whole";
    }
    EXPECT_EQ(shown.join(u'|').toStdString(), AShown.join(u'|').toStdString());
    const std::unique_ptr<QMenu> menu(ARack.BuildPopupMenu());
    QStringList ticked;
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == u"Show/Hide Instruments..."_qs)
            for (QAction* item : action->menu()->actions())
                if (item->isChecked()) ticked << EntryName(item->text());
    QStringList expected = AShown;
    expected.sort();
    ticked.sort();
    EXPECT_EQ(ticked.join(u'|').toStdString(), expected.join(u'|').toStdString())
        << "ticked in the rack's menu";
    EXPECT_EQ(ARack.window()->height(), std::max(bottom, 64)) << "the window fits the rack";
}

// The devices view's entry for a soft device, as its menu sends it (devices count from 1).
void SoftDeviceAction(THostOnBoard& AHost, const QString& AReference, const QString& AAction) {
    const TDeviceLinks links = SoftDeviceLinks();
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i]->GetKorvoCore() && links[i]->GetKorvoCore()->GetLibraryReference() == AReference) {
            AHost.SendCommand("Gatecraft:DeviceAction", u"Target=SoftDevice|Action="_qs + AAction +
                                                            u"|Index="_qs + QString::number(i + 1));
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no soft device " << AReference.toStdString();
}

TEST(HostOnSimBoardChild, DISABLED_DevicesViewAndRackAgree) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TDialogLog& dialogs = live.Dialogs;
    THostOnBoard& host = live.Host;
    TInstrumentHolderForm& rack = *form->Manager->Rack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 4; }, cStepTimeout));
    const QStringList all{u"FRQCNT2"_qs, u"CLKGEN"_qs, u"TERMINAL"_qs, u"DIGITAL_IO"_qs};
    ExpectWholeRack(rack, all);

    // Hide Instrument on the counter: its tile goes and the others close up.
    SoftDeviceAction(host, u"FRQCNT2"_qs, u"HideViewer"_qs);
    ExpectWholeRack(rack, {u"CLKGEN"_qs, u"TERMINAL"_qs, u"DIGITAL_IO"_qs});
    // Instrument on the generator, which the rack shows already: nothing moves.
    SoftDeviceAction(host, u"CLKGEN"_qs, u"ShowViewer"_qs);
    ExpectWholeRack(rack, {u"CLKGEN"_qs, u"TERMINAL"_qs, u"DIGITAL_IO"_qs});
    // Instrument on the counter, and a double-click on it: back at the rack's end, once.
    SoftDeviceAction(host, u"FRQCNT2"_qs, u"ShowViewer"_qs);
    SoftDeviceAction(host, u"FRQCNT2"_qs, u"OnDblClick"_qs);
    ExpectWholeRack(rack, {u"CLKGEN"_qs, u"TERMINAL"_qs, u"DIGITAL_IO"_qs, u"FRQCNT2"_qs});
    // The rack's own commands still work on it.
    rack.OrderByJTAGID();
    rack.ResizeWindowToFit();
    ExpectWholeRack(rack, all);
    EXPECT_EQ(ShownWindowTitles().toStdString(), "Rackmere Instrument Rack") << "no second rack opens";
    SaveShot(form, u"HostRack_AfterDevicesView"_qs);

    // Devices... in the rack's own pop-up menu opens the devices view, with a tray or without.
    const std::unique_ptr<QMenu> rackMenu(rack.BuildPopupMenu());
    QAction* devices = MenuItem(rackMenu.get(), u"&Devices..."_qs);
    ASSERT_TRUE(devices);
    devices->trigger();
    QWidget* view = ShownDevicesView();
    EXPECT_TRUE(view) << ShownWindowTitles().toStdString();
    if (view) view->close();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(form);
}

// The library references of the rack's tiles, top to bottom.
QStringList RackOrder(TInstrumentHolderForm& ARack) {
    QStringList order;
    for (rackmere::TInstrumentPanel* tile : ARack.Tiles)
        for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
            if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
                if (device->GetViewer().Get() == tile->View().Get() && link->GetKorvoCore())
                    order << link->GetKorvoCore()->GetLibraryReference();
    return order;
}

// The menu the devices view pops up on the picture of the soft device with that library
// reference, left open, and the texts of its shown entries.
QMenu* DevicesViewSoftMenu(QWidget* AView, const QString& AReference, QStringList& ATexts) {
    const TDeviceLinks links = SoftDeviceLinks();
    int32_t number = -1;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i]->GetKorvoCore() && links[i]->GetKorvoCore()->GetLibraryReference() == AReference)
            number = int32_t(i) + 1;
    const QString name = u"MNGatecraft_Processor_"_qs + QString::number(number);
    for (QWidget* panel : AView->findChildren<QWidget*>()) {
        if (!panel->objectName().startsWith(u"DevicePanel_2_"_qs)) continue;
        auto* picture = panel->findChild<QPushButton*>(u"Button_Picture"_qs);
        if (!picture) continue;
        emit picture->customContextMenuRequested(QPoint(4, 4));
        QCoreApplication::processEvents();
        QMenu* found = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible()) {
                if (menu->objectName() == name)
                    found = menu;
                else
                    menu->close();
            }
        if (!found) continue;
        ATexts.clear();
        for (QAction* action : found->actions())
            if (action->isVisible() && !action->isSeparator()) ATexts << action->text();
        return found;
    }
    ADD_FAILURE() << "no menu " << name.toStdString() << " in the devices view";
    return nullptr;
}

// Going live again keeps what the user made of the rack: the tiles' order, the hidden
// instrument and the counter's gating; the devices view's menu offers Show or Hide as
// the instrument's state asks, and every window stays on the screen.
TEST(HostOnSimBoardChild, DISABLED_LiveAgainKeepsTheRack) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TInstrumentHolderForm& rack = *form->Manager->Rack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 4; }, cStepTimeout));
    ASSERT_EQ(RackOrder(rack).join(u'|').toStdString(), "FRQCNT2|CLKGEN|TERMINAL|DIGITAL_IO");

    // The counter dragged below the terminal, a gate of one second, the terminal hidden from
    // the devices view's menu.
    rack.MoveTile(rack.Tiles[0], rack.Tiles[2]);
    ASSERT_EQ(RackOrder(rack).join(u'|').toStdString(), "CLKGEN|TERMINAL|FRQCNT2|DIGITAL_IO");
    QWidget* counter = TileWith(rack, "ButtonA_Secs_1");
    ASSERT_TRUE(counter);
    Click(counter, "ButtonA_Secs_1");
    EXPECT_EQ(LabelText(counter, "Label_ActualGateFrequency_A").toStdString(), "Gating  1 Secs");

    auto* devices = form->findChild<QAction*>(u"ActionDevices"_qs);
    ASSERT_TRUE(devices);
    devices->trigger();
    QWidget* view = ShownDevicesView();
    ASSERT_TRUE(view);
    QStringList texts;
    QMenu* menu = DevicesViewSoftMenu(view, u"TERMINAL"_qs, texts);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(texts.contains(u"Hide Instrument"_qs)) << Joined(texts);
    EXPECT_FALSE(texts.contains(u"Show Instrument"_qs)) << Joined(texts);
    QAction* hide = MenuItem(menu, u"Hide Instrument"_qs);
    ASSERT_TRUE(hide && hide->isEnabled());
    hide->trigger();
    menu->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(RackOrder(rack).join(u'|').toStdString(), "CLKGEN|FRQCNT2|DIGITAL_IO");
    menu = DevicesViewSoftMenu(view, u"TERMINAL"_qs, texts);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(texts.contains(u"Show Instrument"_qs)) << Joined(texts);
    EXPECT_FALSE(texts.contains(u"Hide Instrument"_qs)) << Joined(texts);
    SaveShot(menu, u"devices-view-menu-hidden"_qs);
    menu->close();
    ExpectWindowsOnScreen();
    view->window()->close();

    // Off and on: the same three tiles in the same order, the counter gating as chosen.
    GoOffLine(form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.empty(); }, cStepTimeout));
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 3; }, cStepTimeout)) << rack.Tiles.size();
    QTest::qWait(500);
    EXPECT_EQ(RackOrder(rack).join(u'|').toStdString(), "CLKGEN|FRQCNT2|DIGITAL_IO");
    counter = TileWith(rack, "ButtonA_Secs_1");
    ASSERT_TRUE(counter);
    EXPECT_EQ(LabelText(counter, "Label_ActualGateFrequency_A").toStdString(), "Gating  1 Secs");

    // Shown again from the devices view, the terminal comes back, at the rack's end.
    devices->trigger();
    view = ShownDevicesView();
    ASSERT_TRUE(view);
    menu = DevicesViewSoftMenu(view, u"TERMINAL"_qs, texts);
    ASSERT_TRUE(menu);
    QAction* show = MenuItem(menu, u"Show Instrument"_qs);
    ASSERT_TRUE(show && show->isEnabled()) << Joined(texts);
    show->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(RackOrder(rack).join(u'|').toStdString(), "CLKGEN|FRQCNT2|DIGITAL_IO|TERMINAL");
    view->window()->close();
    ExpectWindowsOnScreen();
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(form);
}

// The devices view's flow and port commands as the menus ask for them: making the view is
// announced among the start-up messages, "StopHardDeviceFlow" is offered only while a flow
// runs and changes nothing otherwise, and the view that launches "VisiblePorts" offers it.
TEST(HostOnSimBoardChild, DISABLED_DevicesViewFlowAndPortCommands) {
    QStringList log;
    const THostLogListener previous = SetHostLogListener([&](const QString& line) { log << line; });
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    THostOnBoard& host = live.Host;
    EXPECT_FALSE(log.contains(u"> Creating Devices View"_qs)) << "not before the view is asked for";
    auto* devices = live.Form->findChild<QAction*>(u"ActionDevices"_qs);
    ASSERT_TRUE(devices);
    devices->trigger();
    InterfacePtr<IServerDocument> document;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            document = host.Client()->GetDocumentByPath(u"Devices.Gatecraft"_qs);
            return document && document->GetCount() > 0;
        },
        cStepTimeout));
    EXPECT_EQ(log.count(u"> Creating Devices View"_qs), 1) << log.join(u'\n').toStdString();
    const InterfacePtr<IServerDocumentView> view = document->GetView(0);
    ASSERT_TRUE(view);
    // Its window is titled by the view, not by the name of the document behind it.
    QStringList titles;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TServerViewPanelForm*>(window); form && form->Document == document)
            titles << form->windowTitle();
    EXPECT_EQ(titles.join(u',').toStdString(), "Devices");

    EXPECT_FALSE(host.CommandEnabled("Gatecraft", "FlowAction", u"Action=StopHardDeviceFlow"_qs, view))
        << "no flow runs";
    host.SendCommand("Gatecraft:FlowAction", u"Action=StopHardDeviceFlow"_qs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(live.Form->Manager->Live()) << "a stop with nothing running changes nothing";
    EXPECT_TRUE(host.CommandEnabled("Gatecraft", "VisiblePorts", QString(), view));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QWidget*>(u"KorvoWorkbenchForm"_qs))
            SaveShot(window, u"HostDevicesView_NoFlowRunning"_qs);
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    SetHostLogListener(previous);
    GoOffLine(live.Form);
}

// What the devices view found: per port, its description and its count of soft devices.
QString PortsText() {
    QStringList ports;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        ports << port->GetShortDescription() + u' ' + QString::number(port->GetSoftDeviceCount());
    }
    return ports.join(QStringLiteral("; "));
}

TEST(HostOnSimBoardChild, DISABLED_TwoBoards) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TMainForm* form = live.Form;
    TDialogLog& dialogs = live.Dialogs;
    TInstrumentHolderForm& rack = *form->Manager->Rack();
    // Both boards' instruments, each labelled with its own port.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 8; }, cStepTimeout))
        << rack.Tiles.size() << " tiles; " << PortsText().toStdString();
    QStringList ports;
    for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
        if (form->Manager->IsRackDevice(link)) ports << DeviceLabel(link).section(u'/', 0, 0);
    ports.removeDuplicates();
    EXPECT_EQ(ports.size(), 2) << ports.join(u' ').toStdString();
    ExpectOneLabelPerInstrument(*form, rack);

    // Taller than the screen: the window stays on it and the rack scrolls to the last tile.
    const QRect screen = form->screen()->availableGeometry();
    rack.ResizeWindowToFit();
    QCoreApplication::processEvents();
    EXPECT_GT(rack.ContentHeight, screen.height());
    EXPECT_LE(form->frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << "the whole window is on the screen";
    auto* scroller = form->findChild<QScrollArea*>(u"RackScroller"_qs);
    ASSERT_TRUE(scroller);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    rackmere::TInstrumentPanel* last = rack.Tiles.back();
    scroller->ensureWidgetVisible(last);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroller->viewport()->rect().contains(
        QRect(last->mapTo(scroller->viewport(), QPoint(0, 0)), last->size())))
        << "the last board's last instrument can be reached";
    // A window the user makes smaller keeps its size while the boards are polled.
    form->resize(form->width(), 500);
    QTest::qWait(1500);
    EXPECT_EQ(form->height(), 500);
    scroller->verticalScrollBar()->setValue(0);
    QTest::qWait(200);
    SaveShot(form, u"HostRack_TwoBoards_"_qs + qEnvironmentVariable("RACKMERE_SIM_CABLES"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(form);
}

// Runs a script as the scripting plug-in's "RunScriptFile" does for a user: ABody, with the
// variables AVars and F, the text file whose lines come back; an exception ends it with
// the line "error: <message>".
QStringList RunScriptFileInHost(THostOnBoard& AHost, const QString& AVars, const QString& ABody) {
    const QString dir = testing_support::MakeTempDir(u"host script"_qs);
    const QString out = dir + u"/out.txt"_qs;
    const QString script = dir + u"/Script.pas"_qs;
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {u"cannot write "_qs + script};
    file.write(
        (u"procedure Main;\nvar F, "_qs + AVars + u";\nbegin\n  AssignFile(F, '"_qs + out +
         u"');\n  Rewrite(F);\n  try\n"_qs + ABody +
         u"\n  except\n    Writeln(F, 'error: ' + ExceptionMessage);\n  end;\n  CloseFile(F);\nend;\n"_qs)
            .toUtf8());
    file.close();
    AHost.SendCommand("Quillrun:RunScriptFile", u"FileName="_qs + script + u"|ProcName=Main"_qs);
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly)) return {u"the script did not run"_qs};
    return QString::fromUtf8(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The script lines that scan the board's ports and leave in C the first hard chain that
// ACondition (a script expression on C) accepts; Found says whether one did.
QString HardChainSearchScript(const QString& ACondition) {
    return uR"(
    ScanJTagPorts;
    Found := False;
    for J := 0 to GetJTagPortCount - 1 do
      if not Found then
      begin
        P := GetJTagPort(J);
        P.InitializeJTagPort;
        P.Scan(True);
        C := P.GetJTagChannel_Hard;
        if )"_qs +
           ACondition + uR"( then Found := True;
      end;)"_qs;
}

// What the devices view's soft devices are called, port by port.
QString SoftDeviceNames() {
    QStringList names;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetSoftDeviceCount(); ++i)
            names << workbench->GetKorvoPort(p)->GetSoftDevice(i)->GetDeviceName();
    return names.join(u' ');
}

// Keeps the code of each devices-view notification that carries an object, and whether it
// had one.
class TKorvoObjectNotificationLog final : public TInterfacedObject<INotificationHandlerImpl> {
public:
    QStringList Seen;
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IKorvoNotificationWithObject> withObject;
        if (Supports(ANotification, withObject))
            Seen << QString::number(withObject->GetCode()) +
                        (withObject->GetData() ? u"+object"_qs : u"+nil"_qs);
    }
};

// A script run by the scripting plug-in in the live host walks the devices view and
// broadcasts a notification that carries one of its own objects: the devices view takes it
// as "an FPGA was programmed" (the object is no device link of its, so every port is looked
// at again) and stays live with the same devices, and the script gets its object back.
TEST(HostOnSimBoardChild, DISABLED_ScriptBroadcastsANotificationWithAnObject) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SoftDeviceNames().isEmpty(); }, cStepTimeout));
    const QString softDevices = SoftDeviceNames();

    // Listening only while the script runs: the client keeps no reference of its own.
    const InterfacePtr<TKorvoObjectNotificationLog> log(new TKorvoObjectNotificationLog);
    live.Host.Client()->RegisterNotificationHandler(InterfacePtr<INotificationHandler>(log.Get()));
    const QStringList lines = RunScriptFileInHost(live.Host, u"W, P, L, K, D, N, I, J, Names"_qs, uR"(
    W := GetKorvoWorkbench;
    Names := '';
    K := nil;
    for J := 0 to W.KorvoPortCount - 1 do
    begin
      P := W.KorvoPorts[J];
      for I := 0 to P.SoftDeviceCount - 1 do
      begin
        L := P.SoftDevices[I];
        if Names <> '' then Names := Names + ' ';
        Names := Names + L.GetDeviceName;
        if K = nil then K := L.GetKorvoDevice;
      end;
    end;
    Writeln(F, Names);
    Writeln(F, 'device ', K <> nil);
    D := TKorvoPortChainsData.Create(W.KorvoPorts[0], 2);
    N := TKorvoNotificationWithObject.Create(cKorvoFPGAProgrammed, D);
    Client.BroadcastNotification(N);
    Writeln(F, N.Code, ' ', N.Data.Channels, ' ', N.Data.KorvoPort.SoftDeviceCount = W.KorvoPorts[0].SoftDeviceCount);)"_qs);
    live.Host.Client()->UnregisterNotificationHandler(InterfacePtr<INotificationHandler>(log.Get()));

    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], softDevices) << "the script walks the devices view's own soft devices";
    EXPECT_EQ(lines[1], u"device True"_qs);
    EXPECT_EQ(lines[2], u"10 2 True"_qs);
    // The script's notification reached every receiver, and while the devices view took it
    // it looked at its ports again and told of their chains (cKorvoPortChainsChanged).
    EXPECT_EQ(log->Seen.count(u"10+object"_qs), 1) << log->Seen.join(u' ').toStdString();
    EXPECT_TRUE(log->Seen.contains(u"6+object"_qs)) << log->Seen.join(u' ').toStdString();

    // The devices view looked at its ports again and still holds the board's devices.
    QCoreApplication::processEvents();
    EXPECT_TRUE(live.Form->Manager->Live());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SoftDeviceNames() == softDevices; }, cStepTimeout))
        << SoftDeviceNames().toStdString();
    // The devices view as the user opens it afterwards: the board's devices, all there.
    auto* devices = live.Form->findChild<QAction*>(u"ActionDevices"_qs);
    ASSERT_TRUE(devices);
    devices->trigger();
    QWidget* view = ShownDevicesView();
    EXPECT_TRUE(view) << ShownWindowTitles().toStdString();
    if (view) {
        QTest::qWait(300);
        SaveShot(view, u"HostDevicesView_AfterScriptBroadcast"_qs);
        view->close();
    }
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// The devices view's ports as the host's own calls see them, in the form the scripts below
// write: per port its id, the four device counts, the first device of each list by name and
// whether it has a JTAG port.
QString PortsAsScriptsTellThem() {
    QStringList ports;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        QString text = port->GetUniqueId() + u':' +
                       QStringList{QString::number(port->GetBoardDeviceCount()),
                                   QString::number(port->GetHardDeviceCount()),
                                   QString::number(port->GetSoftDeviceCount()),
                                   QString::number(port->GetProcessorDeviceCount())}
                           .join(u'/');
        const std::pair<int32_t, InterfacePtr<IDeviceLink> (IKorvoPort::*)(int32_t)> lists[] = {
            {port->GetBoardDeviceCount(), &IKorvoPort::GetBoardDevice},
            {port->GetHardDeviceCount(), &IKorvoPort::GetHardDevice},
            {port->GetSoftDeviceCount(), &IKorvoPort::GetSoftDevice},
            {port->GetProcessorDeviceCount(), &IKorvoPort::GetProcessorDevice}};
        for (const auto& list : lists)
            if (list.first > 0) text += u' ' + (port.Get()->*list.second)(0)->GetDeviceName();
        text += port->GetJtagPort() ? u" cable"_qs : u" none"_qs;
        ports << text;
    }
    return ports.join(u';');
}

// Scripts in VBScript and JScript read the devices view's ports through the port's
// read-only properties (counts, the indexed device lists, the JTAG port), and see the same
// as the host; an index past a list is refused, one past the processors gives nil.
TEST(HostOnSimBoardChild, DISABLED_ScriptsReadThePortsProperties) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SoftDeviceNames().contains(u"MRW3000"_qs); }, cStepTimeout))
        << SoftDeviceNames().toStdString();
    const QString dir = testing_support::MakeTempDir(u"port scripts"_qs);
    const QString vbs = testing_support::WriteFile(dir + u"/Ports.vbs"_qs, QByteArray(R"(Sub Main
  Set W = GetKorvoWorkbench
  R = ""
  For J = 0 To W.KorvoPortCount - 1
    Set P = W.KorvoPorts(J)
    If J > 0 Then R = R & ";"
    R = R & P.GetUniqueId & ":" & P.BoardDeviceCount & "/" & P.HardDeviceCount & "/" & P.SoftDeviceCount & "/" & P.ProcessorDeviceCount
    If P.BoardDeviceCount > 0 Then R = R & " " & P.BoardDevices(0).GetDeviceName
    If P.HardDeviceCount > 0 Then R = R & " " & P.HardDevices(0).GetDeviceName
    If P.SoftDeviceCount > 0 Then R = R & " " & P.SoftDevices(0).GetDeviceName
    If P.ProcessorDeviceCount > 0 Then R = R & " " & P.ProcessorDevices(0).GetDeviceName
    If P.JtagPort Is Nothing Then R = R & " none" Else R = R & " cable"
  Next
  Set P = W.KorvoPorts(W.KorvoPortCount - 1)
  If P.ProcessorDevices(P.ProcessorDeviceCount) Is Nothing Then R = R & " nil past the processors"
  On Error Resume Next
  Set L = P.HardDevices(P.HardDeviceCount)
  If Err.Number <> 0 Then R = R & " past the end refused"
  ShowInfo R, "vbs"
End Sub
)"));
    const QString js = testing_support::WriteFile(dir + u"/Ports.js"_qs, QByteArray(R"(function Main() {
  var W = GetKorvoWorkbench();
  var R = "";
  for (var J = 0; J < W.KorvoPortCount; J++) {
    var P = W.KorvoPorts(J);
    if (J > 0) R += ";";
    R += P.GetUniqueId() + ":" + P.BoardDeviceCount + "/" + P.HardDeviceCount + "/" + P.SoftDeviceCount + "/" + P.ProcessorDeviceCount;
    if (P.BoardDeviceCount > 0) R += " " + P.BoardDevices(0).GetDeviceName();
    if (P.HardDeviceCount > 0) R += " " + P.HardDevices(0).GetDeviceName();
    if (P.SoftDeviceCount > 0) R += " " + P.SoftDevices(0).GetDeviceName();
    if (P.ProcessorDeviceCount > 0) R += " " + P.ProcessorDevices(0).GetDeviceName();
    R += P.JtagPort == null ? " none" : " cable";
  }
  var Last = W.KorvoPorts(W.KorvoPortCount - 1);
  if (Last.ProcessorDevices(Last.ProcessorDeviceCount) == null) R += " nil past the processors";
  try { Last.SoftDevices(Last.SoftDeviceCount); } catch (e) { R += " past the end refused"; }
  ShowInfo(R, "js");
}
)"));
    const QString expected = PortsAsScriptsTellThem() + u" nil past the processors past the end refused"_qs;
    // Port 0 is the virtual port, without a cable; the cable's port lists the board's
    // controller, its FPGA, its soft devices and the MRW3000 as its processor.
    EXPECT_TRUE(expected.startsWith(u"VIRTUALPORT:0/"_qs)) << expected.toStdString();
    EXPECT_TRUE(expected.contains(u" none;"_qs) && expected.contains(u" cable nil past"_qs))
        << expected.toStdString();
    EXPECT_TRUE(expected.contains(u" MRW3000A cable"_qs)) << "a processor device: " << expected.toStdString();
    for (const auto& [file, caption] : {std::pair{vbs, u"vbs"_qs}, std::pair{js, u"js"_qs}}) {
        live.Dialogs.Shown.clear();
        live.Host.SendCommand("Quillrun:RunScriptFile", u"FileName="_qs + file + u"|ProcName=Main"_qs);
        EXPECT_EQ(live.Dialogs.Shown.join(u'\n').toStdString(),
                  (caption + u": "_qs + expected).toStdString());
    }
    GoOffLine(live.Form);
}

// "Test Cable Connections" of the devices view's diagnostics asks each cable's port whether
// it answers and says so with the port's long description; off line it asks nothing and
// says nothing.
TEST(HostOnSimBoardChild, DISABLED_TestCableConnectionsSaysWhatEachCableAnswers) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    QString description;
    {
        const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
        for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p)
            if (const InterfacePtr<IJtagPort> port = workbench->GetKorvoPort(p)->GetJtagPort())
                description = port->GetLongDescription();
    }
    ASSERT_FALSE(description.isEmpty());
    const auto test = [&] {
        live.Dialogs.Shown.clear();
        live.Host.SendCommand("Gatecraft:RunDiagnostic", u"Action=TestCableConnections"_qs);
        return live.Dialogs.Shown.join(u'\n');
    };
    EXPECT_EQ(test().toStdString(), (u"Information: "_qs + description).toStdString());
    EXPECT_EQ(description, u"Parallel-Port Cable found at address 378H."_qs);
    GoOffLine(live.Form);
    EXPECT_EQ(test().toStdString(), "");
}

// The FPGA programmed (as the devices view's download ends): the drivers give back what
// their instruments held, and the rack's instruments come back on the chain that now holds
// them, in their order; one the user hid stays hidden.
TEST(HostOnSimBoardChild, DISABLED_RackAfterTheFPGAIsProgrammed) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TDeviceViewManager& manager = *live.Form->Manager;
    TInstrumentHolderForm& rack = *manager.Rack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() == 4; }, cStepTimeout));
    ASSERT_EQ(RackOrder(rack).join(u'|').toStdString(), "FRQCNT2|CLKGEN|TERMINAL|DIGITAL_IO");
    // The terminal hidden by the user, from the rack's menu.
    for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
        if (link->GetDeviceName() == u"TERMINAL"_qs) manager.HideInstrument(link);
    ASSERT_EQ(RackOrder(rack).join(u'|').toStdString(), "FRQCNT2|CLKGEN|DIGITAL_IO");

    const InterfacePtr<IKorvoNotification> programmed(new TKorvoNotification(cKorvoFPGAProgrammed));
    live.Host.Client()->BroadcastNotification(InterfacePtr<INotification>(programmed.Get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RackOrder(rack).join(u'|') == u"FRQCNT2|CLKGEN|DIGITAL_IO"_qs; },
                                cStepTimeout))
        << RackOrder(rack).join(u'|').toStdString();
    // They stay: no later refresh drops them again.
    QTest::qWait(500);
    EXPECT_EQ(RackOrder(rack).join(u'|').toStdString(), "FRQCNT2|CLKGEN|DIGITAL_IO");
    EXPECT_FALSE(rack.Label_NoDevicesVisible->isVisible());
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// The host's window once it shows, off line: a script then reaches the chains itself.
void ShownOffLine(TMainForm*& AForm) {
    AForm = MainForm();
    ASSERT_TRUE(AForm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AForm->isVisible(); }, cStartTimeout));
    if (AForm->Manager->Live()) GoOffLine(AForm);
    ASSERT_FALSE(AForm->Manager->Live());
}

// A script run by the scripting plug-in in the host, the board not live: it walks the JTAG
// ports, both chains and their devices through the JTAG library, and sees what the host's
// own calls see.
TEST(HostOnSimBoardChild, DISABLED_ScriptWalksTheBoardsChains) {
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownOffLine(form));

    const QStringList lines = RunScriptFileInHost(host, u"P, C, D, I, J, K"_qs, uR"(
    ScanJTagPorts;
    Write(F, GetJTagPortCount);
    for J := 0 to GetJTagPortCount - 1 do
    begin
      P := GetJTagPort(J);
      P.InitializeJTagPort;
      P.Scan(True);
      for K := 0 to 1 do
      begin
        if K = 0 then begin C := P.GetJTagChannel_Hard; Write(F, ' hard:') end
        else begin C := P.GetJTagChannel_Soft; Write(F, ' soft:') end;
        Write(F, C.GetDeviceCount);
        for I := 0 to C.GetDeviceCount - 1 do
        begin
          D := C.GetDevice(I);
          Write(F, ' ', D.GetIdCodeFromDevice, '=', D.GetCurrentDeviceName);
        end;
      end;
    end;
    Writeln(F, '');)"_qs);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
    const QString seen = lines[0].trimmed();
    // The host's own calls into the same JTAG library.
    QString runtime = QString::number(GetJTagPortCount());
    int32_t hardDevices = 0, softDevices = 0;
    for (int32_t p = 0; p < GetJTagPortCount(); ++p) {
        const InterfacePtr<IJtagPort> port = GetJTagPort(p);
        ASSERT_TRUE(port);
        const std::pair<const char*, InterfacePtr<IJTagChannel>> chains[] = {
            {"hard", port->GetJTagChannel_Hard()}, {"soft", port->GetJTagChannel_Soft()}};
        for (const auto& [name, channel] : chains) {
            runtime += u' ' + QString::fromLatin1(name) + u':' + QString::number(channel->GetDeviceCount());
            (name[0] == 'h' ? hardDevices : softDevices) += channel->GetDeviceCount();
            for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
                const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
                runtime += u' ' + QString::number(device->GetIdCodeFromDevice()) + u'=' +
                           device->GetCurrentDeviceName();
            }
        }
    }
    EXPECT_EQ(seen, runtime);
    // The board on its cable carries devices on both chains: the walk saw them.
    EXPECT_GT(hardDevices, 0) << seen.toStdString();
    EXPECT_GT(softDevices, 0) << seen.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

// A script lets go of the JTAG ports while the rack reads the board through them: the
// devices view goes off line first, so the rack stops reading, and the Live switch takes the
// board again.
TEST(HostOnSimBoardChild, DISABLED_ScriptReleasesThePortsOfTheLiveRack) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SoftDeviceNames().isEmpty(); }, cStepTimeout));
    const QString softDevices = SoftDeviceNames();

    const QStringList lines = RunScriptFileInHost(live.Host, u"W"_qs, uR"(
    W := GetKorvoWorkbench;
    Writeln(F, W.Preferences.Live);
    ReleaseJtagPorts;
    Writeln(F, W.Preferences.Live);
    ReleaseJtagPorts;)"_qs);
    EXPECT_EQ(lines, (QStringList{u"True"_qs, u"False"_qs}));
    EXPECT_FALSE(live.Form->Manager->Live());
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SoftDeviceNames() == softDevices; }, cStepTimeout))
        << SoftDeviceNames().toStdString();
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

namespace {

// Clicks AButton of APanel and looks at the modal dialog it opens, whose title begins with
// ATitle, while it shows; then closes it as Cancel does. False when no such dialog showed.
bool LookAtTheDialogOf(QWidget* APanel, const char* AButton, const QString& ATitle,
                       const std::function<void(QDialog&)>& ALook) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible() || !dialog->windowTitle().startsWith(ATitle)) continue;
            poll.stop();
            seen = true;
            ALook(*dialog);
            // A look that answered the dialog itself keeps its answer.
            if (dialog->isVisible()) dialog->reject();
            return;
        }
    });
    poll.start(20);
    Click(APanel, AButton);
    poll.stop();
    return seen;
}

} // namespace

// The board controller's panel, opened from the devices view: its Settings, clock and flash
// buttons open the firmware options (with the board's real-time clock), the ICS307 clock
// calculator and the flash memory controller of the 3000 board.
// The clock calculator as the engineer uses it: a hex word with bit 24 set, whole megahertz
// typed in (halves to even), and a preset, each sent to the board at once.
void UseTheClockCalculator(QDialog& ADialog) {
    auto* hex = ADialog.findChild<QLineEdit*>(u"Edit_HexValue"_qs);
    auto* megahertz = ADialog.findChild<QLineEdit*>(u"Edit_Frequency"_qs);
    auto* word = ADialog.findChild<QLineEdit*>(u"Edit_N"_qs);
    auto* clk1 = ADialog.findChild<QLineEdit*>(u"Edit_Frequency_CLK1"_qs);
    ASSERT_TRUE(hex && megahertz && word && clk1);
    const auto cells = [&] {
        QString bits;
        for (QLabel* label : ADialog.findChildren<QLabel*>())
            if (label->objectName().startsWith(u"Bit_"_qs)) bits += label->text();
        return bits;
    };
    hex->setText(u"0x1000000"_qs);
    host_driver::ClickButton(&ADialog, "Button_SetFromHexValue");
    EXPECT_EQ(cells(), QString(24, u'0')) << "only the low 24 bits reach the cells";
    EXPECT_EQ(word->text(), u"000000"_qs);
    for (const auto& [typed, expectedWord, expectedClk1] :
         {std::tuple{"20.5", "220201", "20 MHz"}, std::tuple{"21.5", "220703", "22 MHz"}}) {
        megahertz->setText(QString::fromLatin1(typed));
        host_driver::ClickButton(&ADialog, "Button_SetFromFrequency");
        EXPECT_EQ(hex->text(), QString::fromLatin1(expectedWord)) << typed;
        EXPECT_EQ(word->text(), QString::fromLatin1(expectedWord)) << typed;
        EXPECT_EQ(clk1->text(), QString::fromLatin1(expectedClk1)) << typed;
    }
    // Below what the synthesiser makes: nothing changes.
    megahertz->setText(u"1"_qs);
    host_driver::ClickButton(&ADialog, "Button_SetFromFrequency");
    EXPECT_EQ(word->text(), u"220703"_qs);
    // A click on a bit cell flips it; one on a caption does nothing.
    auto* r0 = ADialog.findChild<QLabel*>(u"Bit_R0"_qs);
    auto* caption = ADialog.findChild<QLabel*>(u"Caption_R0"_qs);
    ASSERT_TRUE(r0 && caption);
    QTest::mouseClick(r0, Qt::LeftButton);
    EXPECT_EQ(r0->text(), u"0"_qs);
    EXPECT_EQ(word->text(), u"220702"_qs);
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_EQ(caption->text(), u"R0"_qs);
    EXPECT_EQ(word->text(), u"220702"_qs);
    auto* preset = ADialog.findChild<QAbstractButton*>(u"Radio_Predefined_6"_qs);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->text().trimmed(), u"50 Mhz"_qs);
    preset->click();
    EXPECT_EQ(word->text(), u"230381"_qs);
    EXPECT_EQ(clk1->text(), u"50 MHz"_qs);
}

// "Choose Clock Frequency" answered with ATyped in the unit at AUnit of its list, then OK.
void ChooseTheFrequency(QDialog& ADialog, const QString& ATyped, int AUnit) {
    auto* edit = ADialog.findChild<QLineEdit*>(u"Edit_Frequency"_qs);
    auto* units = ADialog.findChild<QComboBox*>(u"Combo_Units"_qs);
    ASSERT_TRUE(edit && units);
    edit->setText(ATyped);
    units->setCurrentIndex(AUnit);
    ADialog.accept();
}

// The board controller's panel (AName) that the devices view's "ShowViewer" of the first
// board opens, shown; nullptr when it has not shown in time.
QWidget* ShownBoardPanel(THostOnBoard& AHost, const QString& AName) {
    AHost.SendCommand("Gatecraft:DeviceAction", u"Target=BoardDevice|Action=ShowViewer|Index=1"_qs);
    QWidget* panel = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == AName) panel = widget;
            return panel != nullptr;
        },
        cStepTimeout);
    if (!shown) return nullptr;
    panel->window()->show();
    QCoreApplication::processEvents();
    return panel;
}

TEST(HostOnSimBoardChild, DISABLED_BoardPanelDialogs) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    QWidget* panel = ShownBoardPanel(live.Host, u"TessaplexFormStarterkit"_qs);
    ASSERT_TRUE(panel) << "the board's panel is shown";
    SaveShot(panel, u"HostBoardPanel_3000XN"_qs);

    EXPECT_TRUE(LookAtTheDialogOf(panel, "Button_Settings", u"Firmware Options"_qs, [&](QDialog& ADialog) {
        auto* massStorage = ADialog.findChild<QWidget*>(u"CheckBox_MassStorage"_qs);
        ASSERT_TRUE(massStorage);
        EXPECT_TRUE(massStorage->isVisible()) << "a 3000 board's USB option";
        auto* time = ADialog.findChild<QLabel*>(u"Label_Time"_qs);
        ASSERT_TRUE(time);
        // A clock never set says so; set to the host's time, it reads back.
        host_driver::ClickButton(&ADialog, "Button_ReadTime");
        EXPECT_EQ(live.Dialogs.Shown.join(u'\n').toStdString(),
                  "Error: Invalid date and time read from real time clock - the clock must be set first.");
        live.Dialogs.Shown.clear();
        host_driver::ClickButton(&ADialog, "Button_SetToHostTime");
        host_driver::ClickButton(&ADialog, "Button_ReadTime");
        EXPECT_FALSE(time->text().isEmpty()) << "the board's clock was read";
        SaveShot(&ADialog, u"HostBoardPanel_FirmwareOptions"_qs);
    }));
    EXPECT_TRUE(
        LookAtTheDialogOf(panel, "Button_ClockControl", u"ICS307 Clock Calculator"_qs, [](QDialog& ADialog) {
            int cells = 0;
            for (const char* bit : {"Bit_C1", "Bit_TTL", "Bit_S0", "Bit_V8", "Bit_V0", "Bit_R6", "Bit_R0"})
                if (auto* cell = ADialog.findChild<QWidget*>(QString::fromLatin1(bit))) {
                    ++cells;
                    const QString text = cell->property("text").toString();
                    EXPECT_TRUE(text == u"0"_qs || text == u"1"_qs) << bit << ": " << text.toStdString();
                }
            EXPECT_EQ(cells, 7);
            ASSERT_NO_FATAL_FAILURE(UseTheClockCalculator(ADialog));
            SaveShot(&ADialog, u"HostBoardPanel_ClockCalculator"_qs);
        }));
    // The calculator's last word (the 50 MHz preset) reached the board: the panel reads it
    // back on the first idle notification after its timer's next tick.
    const InterfacePtr<IKorvoNotification> idle(new TKorvoNotification(cKorvoOnIdle));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            live.Host.Client()->BroadcastNotification(InterfacePtr<INotification>(idle.Get()));
            return LabelText(panel, "Label_ActualFrequency") == u"50"_qs;
        },
        cStepTimeout))
        << LabelText(panel, "Label_ActualFrequency").toStdString();
    // "Other Frequency" keeps the request within 6 to 200 MHz; the board makes it and the
    // panel reads it back.
    for (const auto& [typed, unit, shown] :
         {std::tuple{"300", 2, "200"}, std::tuple{"1", 1, "6"}, std::tuple{"27", 2, "27"}}) {
        EXPECT_TRUE(LookAtTheDialogOf(panel, "Button_OtherFrequency", u"Choose Clock Frequency"_qs,
                                      [&, typed = typed, unit = unit](QDialog& ADialog) {
                                          ChooseTheFrequency(ADialog, QString::fromLatin1(typed), unit);
                                      }));
        EXPECT_EQ(LabelText(panel, "Label_ActualFrequency"), QString::fromLatin1(shown)) << typed;
        EXPECT_EQ(LabelText(panel, "Label_ActualFrequencyUnits"), u"MHz"_qs);
    }
    EXPECT_TRUE(
        LookAtTheDialogOf(panel, "Button_Flash_U6", u"Flash RAM Controller For"_qs, [&](QDialog& ADialog) {
            EXPECT_TRUE(ADialog.windowTitle().contains(u"Tessaplex JTAG Address"_qs))
                << ADialog.windowTitle().toStdString();
            SaveShot(&ADialog, u"HostBoardPanel_FlashController"_qs);
            // A device picked as the file to program (reading /dev/zero never ends) is
            // refused with its reason; nothing is written.
            auto* file = ADialog.findChild<QLineEdit*>(u"Edit_Filename"_qs);
            ASSERT_TRUE(file);
            file->setText(u"/dev/zero"_qs);
            host_driver::ClickButton(&ADialog, "Button_SaveFileToFlash");
            ASSERT_EQ(live.Dialogs.Shown.size(), 1) << live.Dialogs.Shown.join(u'\n').toStdString();
            EXPECT_TRUE(live.Dialogs.Shown[0].startsWith(u"Error: "_qs) &&
                        live.Dialogs.Shown[0].contains(u"/dev/zero"_qs))
                << live.Dialogs.Shown[0].toStdString();
            live.Dialogs.Shown.clear();
        }));
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    // Every button of the panel: each acts at once or opens its dialog, which is cancelled.
    {
        const TCancelledDialogs cancelled;
        EXPECT_GE(ClickEveryButton(*panel, live.Dialogs).size(), 8);
    }
    GoOffLine(live.Form);
}

// What the flash dialog that AButton of APanel opens says: its caption, and the type of the
// chip it reads by its electronic signature (so which SPI address it opened).
struct TFlashDialogSeen {
    QString Caption, DeviceType;
};
TFlashDialogSeen OpenTheFlashDialogOf(QWidget* APanel, const char* AButton) {
    TFlashDialogSeen seen;
    testing_support::TWhenWindowShows answer(
        [](QWidget& AWindow) { return AWindow.objectName() == u"TessacommControllerForm"_qs; },
        [&](QWidget& AWindow) {
            seen.Caption = AWindow.windowTitle();
            host_driver::ClickButton(&AWindow, "Button_ReadElectronicSignature");
            if (auto* type = AWindow.findChild<QLabel*>(u"Label_DeviceType"_qs))
                seen.DeviceType = type->text();
            if (auto* dialog = qobject_cast<QDialog*>(&AWindow)) dialog->reject();
        });
    Click(APanel, AButton);
    return seen;
}

QString ButtonText(QWidget* APanel, const char* AName) {
    auto* button = APanel->findChild<QAbstractButton*>(QString::fromLatin1(AName));
    return button ? button->text() : QStringLiteral("<no button %1>").arg(QLatin1String(AName));
}

bool Shows(QWidget* APanel, const char* AName) {
    auto* widget = APanel->findChild<QWidget*>(QString::fromLatin1(AName));
    return widget && widget->isVisible();
}

// The board kind the simulator was started with (RACKMERE_SIM_BOARD_IDCODE).
uint32_t SimBoardIdcode() {
    return qgetenv(sim::SimBoardIdcodeVariable).toUInt(nullptr, 0);
}

// A 3000 board started in update mode: its panel offers only the flash its firmware boots
// from ("Host Boot", SPI address 22: the XN's own in-system flash, else an M25P chip).
TEST(HostOnSimBoardChild, DISABLED_UpdateModeBoardPanel) {
    const bool xn = SimBoardIdcode() == 0x0001D473u;
    TLiveHost live;
    // The firmware wizard that the update manager opens for such a board, closed as the user may.
    testing_support::TWhenWindowShows wizard(
        [](QWidget& AWindow) { return AWindow.objectName() == u"TessaplexUpdaterForm"_qs; },
        [](QWidget& AWindow) { AWindow.close(); });
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    QWidget* panel = ShownBoardPanel(live.Host, u"TessaplexFormStarterkit"_qs);
    ASSERT_TRUE(panel) << "the board's panel is shown";
    SaveShot(panel, xn ? u"HostBoardPanel_3000XN_Update"_qs : u"HostBoardPanel_3000AL_Update"_qs);
    EXPECT_EQ(LabelText(panel, "Label_Flash1"), xn ? u"Internal Flash"_qs : u"U51  M25P16  16M-Bit"_qs);
    EXPECT_EQ(ButtonText(panel, "Button_Flash_U6"), u"Host Boot"_qs);
    for (const char* hidden : {"Panel_Flash2", "Button_Flash_U7", "Button_Settings", "ListBox_TestResults"})
        EXPECT_FALSE(Shows(panel, hidden)) << hidden;
    const TFlashDialogSeen flash = OpenTheFlashDialogOf(panel, "Button_Flash_U6");
    EXPECT_TRUE(flash.Caption.startsWith(u"Flash RAM Controller For Embedded Software"_qs))
        << flash.Caption.toStdString();
    // The XN's own in-system flash, or the AL's M25P chip at that address.
    EXPECT_TRUE(flash.DeviceType.contains(xn ? u"XC3S400AN"_qs : u"M25P16"_qs))
        << flash.DeviceType.toStdString();
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// A 3000 board started for manufacture: its panel runs the board's 32 self-tests as it shows
// and lists them with their marks, and offers the gold boot flash (SPI address 21) beside the
// host boot one.
TEST(HostOnSimBoardChild, DISABLED_ManufactureModeBoardPanel) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    const HMODULE simulator = GetModuleHandle(QLatin1String(sim::TessaplexSimModuleName));
    const auto setResult = reinterpret_cast<TTessaplexSim_SetSelfTestResult>(
        GetProcAddress(simulator, "TessaplexSim_SetSelfTestResult"));
    ASSERT_TRUE(setResult);
    ASSERT_EQ(setResult(0, 3, 0), 0) << "the board's SRAM test fails";
    QWidget* panel = ShownBoardPanel(live.Host, u"TessaplexFormStarterkit"_qs);
    ASSERT_TRUE(panel) << "the board's panel is shown";
    SaveShot(panel, u"HostBoardPanel_3000LC_Manufacture"_qs);
    auto* tests = Widget<TInstrumentListBox>(panel, "ListBox_TestResults");
    ASSERT_TRUE(tests);
    EXPECT_TRUE(tests->isVisible());
    ASSERT_EQ(tests->Count(), 32);
    EXPECT_EQ(tests->Items()[0], u"01 - One Wire TP"_qs);
    EXPECT_EQ(tests->Items()[3], u"04 - SRAM"_qs);
    EXPECT_EQ(tests->Items()[31], u"32 - Audio"_qs);
    QString marks;
    for (int i = 0; i < 32; ++i)
        marks += tests->Checked(i) ? u'1' : u'0';
    EXPECT_EQ(marks, u"11101111111111111111111111111111"_qs);
    EXPECT_EQ(tests->ItemIndex(), -1) << "no line is selected";
    EXPECT_EQ(LabelText(panel, "Label_Flash1"), u"U51  M25P16  16M-Bit"_qs);
    EXPECT_EQ(LabelText(panel, "Label_Flash2"), u"U50  M25P32  32M-Bit"_qs);
    EXPECT_EQ(ButtonText(panel, "Button_Flash_U7"), u"Gold Boot"_qs);
    EXPECT_FALSE(Shows(panel, "Button_Settings"));
    const TFlashDialogSeen gold = OpenTheFlashDialogOf(panel, "Button_Flash_U7");
    EXPECT_TRUE(gold.Caption.startsWith(u"Flash RAM Controller For Embedded Software"_qs))
        << gold.Caption.toStdString();
    EXPECT_TRUE(gold.DeviceType.contains(u"M25P32"_qs)) << gold.DeviceType.toStdString();
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// A TP1 board's panel: its two flashes as designed, and the frequency it was asked for, as the
// board cannot say what its synthesiser makes; "Other Frequency" keeps the request within 6 to
// 200 MHz.
TEST(HostOnSimBoardChild, DISABLED_TP1BoardPanel) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    QWidget* panel = ShownBoardPanel(live.Host, u"TessaplexForm"_qs);
    ASSERT_TRUE(panel) << "the board's panel is shown";
    auto* plate = Widget<TInstrumentBackgroundPanel>(panel, "Panel_Main");
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->Title(), u"Tessaplex - TP1 Controller"_qs);
    EXPECT_EQ(LabelText(panel, "Label_Flash1"), u"U6  M25P80  8M-Bit"_qs);
    EXPECT_EQ(LabelText(panel, "Label_Flash2"), u"U7  M25P80  8M-Bit"_qs);
    for (const auto& [typed, unit, shown, units] :
         {std::tuple{"27.3", 2, "27.3", "MHz"}, std::tuple{"300", 2, "200", "MHz"},
          std::tuple{"1", 1, "6", "MHz"}}) {
        EXPECT_TRUE(LookAtTheDialogOf(panel, "Button_OtherFrequency", u"Choose Clock Frequency"_qs,
                                      [&, typed = typed, unit = unit](QDialog& ADialog) {
                                          ChooseTheFrequency(ADialog, QString::fromLatin1(typed), unit);
                                      }));
        EXPECT_EQ(LabelText(panel, "Label_ActualFrequency"), QString::fromLatin1(shown)) << typed;
        EXPECT_EQ(LabelText(panel, "Label_ActualFrequencyUnits"), QString::fromLatin1(units)) << typed;
    }
    Click(panel, "Button_Frequency_25");
    EXPECT_EQ(LabelText(panel, "Label_ActualFrequency"), u"25"_qs);
    SaveShot(panel, u"HostBoardPanel_TP1"_qs);
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// The devices view's column of the cable whose hard chain shows a device, once it shows.
void ShownPortWithAHardDevice(QWidget*& APort) {
    APort = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QWidget* each : window->findChildren<QWidget*>(u"KorvoPortPanel"_qs))
                    if (each->isVisible() && each->findChild<QWidget*>(u"DevicePanel_1_0"_qs)) APort = each;
            return APort != nullptr;
        },
        cStepTimeout));
}

// A LatticeXP part alone on the board's hard chain: the devices view names it by its
// driver, shows the configuration it loaded at power-up and its user code, and its Reset
// clears it over JTAG.
TEST(HostOnSimBoardChild, DISABLED_LatticeXPOnTheHardChain) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    ASSERT_TRUE(workbench);
    InterfacePtr<IDeviceLink> fpga;
    int32_t index = -1;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = workbench->GetKorvoPort(p)->GetHardDevice(i);
            if (!fpga && link->GetJTAGDevice() &&
                link->GetJTAGDevice()->GetIdCodeFromDevice() == 0x01251043u) {
                fpga = link;
                index = i;
            }
        }
    ASSERT_TRUE(fpga && fpga->GetKorvoDevice()) << "the part is on a hard chain";
    EXPECT_EQ(fpga->GetDeviceName(), u"LFXP3C"_qs);
    const InterfacePtr<IKorvoDevice> device = fpga->GetKorvoDevice();
    EXPECT_EQ(device->GetDeviceState(), eDeviceState_Programmed);
    EXPECT_EQ(device->ReadUserCode(), 0x00005803u);
    // The device's Reset in the devices view clears the part's configuration.
    live.Host.SendCommand("Gatecraft:DeviceAction",
                          u"Target=HardDevice|Action=ResetDevice|Index="_qs + QString::number(index + 1));
    EXPECT_EQ(device->GetDeviceState(), eDeviceState_Reset);
    EXPECT_NE(device->ResetDevice(), 0) << "an unconfigured part resets again";
    EXPECT_EQ(device->GetDeviceState(), eDeviceState_Reset);
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    live.Form->ActionDevices->trigger();
    QWidget* port = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownPortWithAHardDevice(port));
    SaveShot(port->window(), u"devices-view-latticexp"_qs);
    GoOffLine(live.Form);
}

// An Actel ProASIC3 alone on the board's hard chain: named by its driver, its strip offers
// the Actel flow and says that the vendor's tools are not found.
TEST(HostOnSimBoardChild, DISABLED_ProASIC3OnTheHardChain) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    live.Form->ActionDevices->trigger();
    QWidget* port = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownPortWithAHardDevice(port));
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    ASSERT_TRUE(workbench);
    QStringList shown;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = workbench->GetKorvoPort(p)->GetHardDevice(i);
            if (link->GetJTAGDevice() && link->GetJTAGDevice()->GetIdCodeFromDevice() == 0x0391D1CFu)
                shown << link->GetDeviceName() +
                             (link->ProcessFlow() ? u" with a flow"_qs : u" without a flow"_qs);
        }
    EXPECT_EQ(shown.join(u'|').toStdString(), "A3P250 with a flow");
    auto* tools = port->findChild<QLabel*>(u"Label_Tools"_qs);
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->text().toStdString(), "ACTEL LiberoIDE could not be found");
    SaveShot(port->window(), u"devices-view-proasic3"_qs);
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

// An in-system-configurable CPLD alone on the board's hard chain: a script in the host plays
// the SVF file that the vendor's programming-file converter wrote for it with the published
// MAX routine; the file's own verify rows check the array, so a good play means the part
// holds what it programmed. A file whose verify expects other data fails, and says so.
TEST(HostOnSimBoardChild, DISABLED_ScriptPlaysAnSvfFileIntoTheCpld) {
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownOffLine(form));
    const QString design = testing_support::MakeTempDir(u"cpld"_qs);
    QByteArray pof = "POF";
    pof += '\0';
    for (int i = 0; i < 24; ++i)
        pof += char((i * 29 + 3) & 0xFF);
    testing_support::WriteFile(design + u"/top.pof"_qs, pof);
    ASSERT_EQ(testing_support::RunFakeProgram(
                  testing_support::BinDir() + u"/SimVendorTools/Altera/quartus/linux64/Quartus_Cpf"_qs,
                  {u"-c"_qs, u"-n"_qs, u"p"_qs, u"-q10MHz"_qs, u"-g3.3"_qs, u"top.pof"_qs, u"top.svf"_qs},
                  design),
              0);
    const QString svf = design + u"/top.svf"_qs;
    QString text = QString::fromUtf8(testing_support::ReadFile(svf));
    const qsizetype verify = text.indexOf(u"TDO ("_qs, text.indexOf(u"// Verify"_qs));
    ASSERT_GT(verify, 0) << text.toStdString();
    text[verify + 5] = text[verify + 5] == u'0' ? u'1' : u'0';
    const QString wrong = testing_support::WriteFile(design + u"/wrong.svf"_qs, text.toUtf8());

    const QStringList lines = RunScriptFileInHost(
        host, u"P, C, J, Found"_qs,
        HardChainSearchScript(u"(C.GetDeviceCount = 1) and (C.GetDevice(0).GetIdCodeFromDevice = $"_qs +
                              QString::number(sim::TSimIscDevice::CpldIdcode & 0x0FFFFFFF, 16) + u')') +
            uR"(
    if not Found then Writeln(F, 'no CPLD on a hard chain')
    else
    begin
      Writeln(F, MAX_Program(Nil, ')"_qs +
            svf + uR"(', C, 0) > 0);
      Writeln(F, MAX_Program(Nil, ')"_qs +
            wrong + uR"(', C, 0));
    end;)"_qs);
    QStringList seen;
    for (const QString& line : lines)
        seen << line.trimmed();
    EXPECT_EQ(seen.join(u'|').toStdString(), "True|0");
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].contains(u"Device Programming Error"_qs)) << dialogs.Shown[0].toStdString();
}

// An Altera Cyclone II alone on the board's hard chain: a script in the host configures it
// from a raw bitstream with the published JTAG routines, and its CONF_DONE cell, read back
// through the simulated chain, follows: reset before, programmed after, reset again.
TEST(HostOnSimBoardChild, DISABLED_ScriptConfiguresACycloneOverJtag) {
    const TTrayScope tray(true);
    TDialogLog dialogs;
    THostOnBoard host;
    TMainForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownOffLine(form));
    const QString rbf = testing_support::MakeTempDir(u"cyclone"_qs) + u"/top.rbf"_qs;
    QByteArray stream;
    for (int i = 0; i < 64; ++i)
        stream += char((i * 37 + 11) & 0xFF);
    testing_support::WriteFile(rbf, stream);

    const QStringList lines = RunScriptFileInHost(
        host, u"P, C, J, Found"_qs,
        HardChainSearchScript(
            u"(C.GetDeviceCount = 1) and (C.GetDevice(0).GetIdCodeFromDevice = $020B40DD)"_qs) +
            uR"(
    if not Found then Writeln(F, 'no Cyclone on a hard chain')
    else
    begin
      Writeln(F, CycloneStratix_GetDeviceState('EP2C35', C, 0));
      Writeln(F, CycloneStratix_Program(Nil, ')"_qs +
            rbf + uR"(', C, 0));
      Writeln(F, CycloneStratix_GetDeviceState('EP2C35', C, 0), ' ', CycloneStratix_ReadUserCode(C, 0));
      Writeln(F, CycloneStratix_ResetDevice('EP2C35', C, 0), ' ', CycloneStratix_GetDeviceState('EP2C35', C, 0));
      Writeln(F, CycloneStratix_Program(Nil, ')"_qs +
            rbf + uR"(.missing', C, 0));
    end;)"_qs);
    const QStringList expected = {
        QString::number(eDeviceState_Reset),
        QString::number(stream.size() * 8),
        QString::number(eDeviceState_Programmed) + u" 49717"_qs,
        u"True "_qs + QString::number(eDeviceState_Reset),
        u"0"_qs, // no file, nothing clocked
    };
    QStringList seen;
    for (const QString& line : lines)
        seen << line.trimmed();
    EXPECT_EQ(seen.join(u'|').toStdString(), expected.join(u'|').toStdString());
    // Once live, the devices view names the part by its driver, with the vendor's build flow.
    ASSERT_NO_FATAL_FAILURE(GoLive(form, dialogs));
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    ASSERT_TRUE(workbench);
    QStringList shown;
    InterfacePtr<IDeviceLink> fpga;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = workbench->GetKorvoPort(p)->GetHardDevice(i);
            const InterfacePtr<IJTagDevice> device = link->GetJTAGDevice();
            if (!device || device->GetIdCodeFromDevice() != 0x020B40DDu) continue;
            fpga = link;
            shown << link->GetDeviceName() +
                         (link->ProcessFlow() ? u" with a flow"_qs : u" without a flow"_qs);
        }
    EXPECT_EQ(shown.join(u'|').toStdString(), "EP2C35 with a flow");
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    form->ActionDevices->trigger();
    QWidget* port = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShownPortWithAHardDevice(port));
    // Without the vendor's tools the device's strip says so, and a build asked of it says why
    // it does not run.
    auto* tools = port->findChild<QLabel*>(u"Label_Tools"_qs);
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->text().toStdString(), "Altera Quartus II could not be found");
    SaveShot(port->window(), u"devices-view-cyclone"_qs);
    host.SendCommand("Gatecraft:FlowAction", u"Action=CompileHardDeviceFile|Index=1"_qs);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0].toStdString(),
              "Process Flow: No FPGA project is linked to EP2C35: choose an FPGA "
              "project and its configuration in the Project box under the device.");
    dialogs.Shown.clear();
    // The script's configuration shows in the devices view's state of the device; its Reset
    // clears it.
    ASSERT_TRUE(fpga && fpga->GetKorvoDevice());
    EXPECT_EQ(fpga->GetKorvoDevice()->GetDeviceState(), eDeviceState_Reset);
    EXPECT_EQ(fpga->GetKorvoDevice()->ProgramDevice(rbf), stream.size() * 8);
    EXPECT_EQ(fpga->GetKorvoDevice()->GetDeviceState(), eDeviceState_Programmed);
    host.SendCommand("Gatecraft:DeviceAction", u"Target=HardDevice|Action=ResetDevice|Index=1"_qs);
    EXPECT_EQ(fpga->GetKorvoDevice()->GetDeviceState(), eDeviceState_Reset);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(form);
}

// A script run by the scripting plug-in reaches the schematic unit: its records, routines,
// interrupts builder and constants answer, and without a schematic editor SchServer is nil.
TEST(HostOnSimBoardChild, DISABLED_ScriptReachesTheSchematicUnit) {
    THostOnBoard host;
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cStartTimeout));
    const QStringList lines = RunScriptFileInHost(host, u"L, R, B"_qs, uR"(
    L := TLocation;
    L.X := 10000;
    L.Y := 393701;
    R := TCoordRect;
    R.x2 := 5;
    B := TCorvaneExportedInterruptsBuilder.Create('');
    B.InterruptExportType[2] := 1;
    Writeln(F, GetDisplayStringFromLocation(L, eMil), ' ', R.Right, ' ', B.GetMask_Control, ' ', c1_00MM, ' ',
            CoordUnitToString(10000, eMil), ' ', SchServer = nil);
    B.InterruptKind[40] := 1;)"_qs);
    ASSERT_GE(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0].trimmed(), u"(1mil,39.37mil) 5 4 393701 1mil True"_qs);
    // The message ends the error: a builder write outside the interrupts is refused.
    EXPECT_TRUE(lines[1].startsWith(u"error: "_qs)) << lines[1].toStdString();
    EXPECT_EQ(lines.back().trimmed(), u"Interrupt number 40 is outside 0 to 31"_qs);
}

// Runs one of the child cases in a process of its own, on the simulated boards with the
// soft and hard devices named (none: the default ones), reached through both cable kinds
// unless one is named; AOnXServer: on a virtual X server of its own.
void RunHostChild(const QString& ACase, const QString& ASoftDevices, const QString& AHardDevices = QString(),
                  const QString& ABoards = u"1"_qs, const QString& ACables = QString(),
                  bool AOnXServer = false) {
    host_driver::RunChildScenario(u"HostOnSimBoardChild."_qs + ACase, AHardDevices, ABoards, ACables,
                                  ASoftDevices, AOnXServer);
}

TEST(HostOnSimBoard, GoesLiveFromTheSwitchAndDrivesTheBoardsInstrumentsFromTheRack) {
    RunHostChild(u"DISABLED_LiveRackAndPanels"_qs, QString());
}

TEST(HostOnSimBoard, OnADisplayTheEmptiedRackShowsOnlyItsStripAndMessage) {
    RunHostChild(u"DISABLED_LiveRackAndPanels"_qs, QString(), QString(), u"1"_qs, QString(), true);
}

TEST(HostOnSimBoard, SoftProcessorPanelPausesAndStepsTheCore) {
    RunHostChild(u"DISABLED_SoftProcessorPanel"_qs, u"MRW3000A"_qs);
}

TEST(HostOnSimBoard, EightBitProcessorPanelsPauseAndStepTheirCores) {
    RunHostChild(u"DISABLED_EightBitProcessorPanels"_qs, u"MRW80,MRW51,MRW165B"_qs);
}

TEST(HostOnSimBoard, NiosIIAndMicroBlazePanelsPauseAndStepTheirCores) {
    RunHostChild(u"DISABLED_SoftCorePanels"_qs, u"NIOS2F,MICROBLAZE"_qs);
}

TEST(HostOnSimBoard, ARM920TPanelPausesStepsAndContinuesTheCore) {
    RunHostChild(u"DISABLED_HardCorePanel"_qs, QString(), u"ARM920T"_qs);
}

TEST(HostOnSimBoard, MemoryEditorsOpenInWindowsOfTheirOwn) {
    RunHostChild(u"DISABLED_PanelsOfTheirOwn"_qs, u"RAM_16x32,WB_PROBE"_qs);
}

TEST(HostOnSimBoard, TheHardProcessorsPanelOpensFromTheDevicesView) {
    RunHostChild(u"DISABLED_HardProcessorPanel"_qs, QString(), u"ARM7TDMI"_qs);
}

TEST(HostOnSimBoard, TheDevicesViewShowsAndHidesInstrumentsInTheRackAndKeepsItWhole) {
    RunHostChild(u"DISABLED_DevicesViewAndRackAgree"_qs, QString());
}

TEST(HostOnSimBoard, GoingLiveAgainKeepsTheRacksOrderHiddenInstrumentsAndTheCountersGating) {
    RunHostChild(u"DISABLED_LiveAgainKeepsTheRack"_qs, QString(), QString(), u"1"_qs, QString(), true);
}

TEST(HostOnSimBoard, TheDevicesViewsFlowAndPortCommandsAnswerAsTheMenusAsk) {
    RunHostChild(u"DISABLED_DevicesViewFlowAndPortCommands"_qs, QString());
}

TEST(HostOnSimBoard, TwoBoardsOnEitherCableKindFillARackThatScrolls) {
    for (const QString& cables : {u"usb"_qs, u"parallel"_qs}) {
        SCOPED_TRACE(cables.toStdString());
        RunHostChild(u"DISABLED_TwoBoards"_qs, QString(), QString(), u"2"_qs, cables);
    }
}

TEST(HostOnSimBoard, AScriptBroadcastsANotificationWithAnObjectToTheLiveDevicesView) {
    RunHostChild(u"DISABLED_ScriptBroadcastsANotificationWithAnObject"_qs, QString());
}

TEST(HostOnSimBoard, TheRacksInstrumentsComeBackAfterTheFPGAIsProgrammed) {
    RunHostChild(u"DISABLED_RackAfterTheFPGAIsProgrammed"_qs, QString());
}

TEST(HostOnSimBoard, AScriptInTheHostWalksTheBoardsChainsAsTheHostSeesThem) {
    RunHostChild(u"DISABLED_ScriptWalksTheBoardsChains"_qs, QString());
}

TEST(HostOnSimBoard, AScriptReleasingThePortsTakesTheLiveRackOffLineAndTheSwitchTakesThemBack) {
    RunHostChild(u"DISABLED_ScriptReleasesThePortsOfTheLiveRack"_qs, QString());
}

TEST(HostOnSimBoard, TheBoardPanelsButtonsOpenItsFirmwareClockAndFlashDialogs) {
    RunHostChild(u"DISABLED_BoardPanelDialogs"_qs, QString(), QString(), u"1"_qs, u"usb"_qs);
}

TEST(HostOnSimBoard, ScriptsInEachLanguageReadThePortsProperties) {
    RunHostChild(u"DISABLED_ScriptsReadThePortsProperties"_qs, u"MRW3000A"_qs);
}

TEST(HostOnSimBoard, TestCableConnectionsSaysWhatEachCableAnswers) {
    RunHostChild(u"DISABLED_TestCableConnectionsSaysWhatEachCableAnswers"_qs, QString(), QString(), u"1"_qs,
                 u"parallel"_qs);
}

TEST(HostOnSimBoard, EachBoardKindsPanelOpensWithItsFlashesTestsAndClock) {
    const struct {
        const char* Case;
        const char* Idcode;
    } kinds[] = {{"DISABLED_UpdateModeBoardPanel", "0x0001D473"},
                 {"DISABLED_UpdateModeBoardPanel", "0x00021473"},
                 {"DISABLED_ManufactureModeBoardPanel", "0x00025473"},
                 {"DISABLED_TP1BoardPanel", "0x00018473"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Idcode);
        const testing_support::EnvironmentScope board(sim::SimBoardIdcodeVariable,
                                                      QString::fromLatin1(kind.Idcode));
        RunHostChild(QString::fromLatin1(kind.Case), QString(), QString(), u"1"_qs, u"usb"_qs);
    }
}

TEST(HostOnSimBoard, ALatticeXPOnTheHardChainIsNamedCheckedAndCleared) {
    RunHostChild(u"DISABLED_LatticeXPOnTheHardChain"_qs, QString(), u"LFXP3"_qs, u"1"_qs, u"usb"_qs);
}

TEST(HostOnSimBoard, AnActelProASIC3OnTheHardChainOffersItsFlowAndSaysItsToolsAreMissing) {
    RunHostChild(u"DISABLED_ProASIC3OnTheHardChain"_qs, QString(), u"A3P250"_qs, u"1"_qs, u"usb"_qs);
}

TEST(HostOnSimBoard, AScriptInTheHostConfiguresACycloneOnTheHardChain) {
    // No Quartus tools where the program looks for them.
    const testing_support::EnvironmentScope quartus("QUARTUS_ROOTDIR",
                                                    testing_support::MakeTempDir(u"no quartus"_qs));
    RunHostChild(u"DISABLED_ScriptConfiguresACycloneOverJtag"_qs, QString(), u"EP2C35"_qs, u"1"_qs,
                 u"usb"_qs);
}

TEST(HostOnSimBoard, AScriptInTheHostPlaysAnSvfFileIntoACpldOnTheHardChain) {
    RunHostChild(u"DISABLED_ScriptPlaysAnSvfFileIntoTheCpld"_qs, QString(), u"ISCCPLD"_qs, u"1"_qs,
                 u"usb"_qs);
}

TEST(HostOnSimBoard, AScriptInTheHostReachesTheSchematicUnit) {
    RunHostChild(u"DISABLED_ScriptReachesTheSchematicUnit"_qs, QString());
}

// ---------------------------------------------------------------------------------------
// Custom instruments: a designed panel in the rack and one in a panel of its own

namespace {

// The simulator's pins of a soft device of board 0, as a probe on the board would set and
// read them.
struct TSimPinsAccess {
    TSimPinsAccess() {
        const HMODULE simulator =
            LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        SetInputPins = reinterpret_cast<TTessaplexSim_SetInputPins>(
            GetProcAddress(simulator, "TessaplexSim_SetInputPins"));
        GetOutputPins = reinterpret_cast<TTessaplexSim_GetOutputPins>(
            GetProcAddress(simulator, "TessaplexSim_GetOutputPins"));
    }
    uint32_t Outputs(int32_t ADevice) const {
        uint32_t value = 0xFFFFFFFFu;
        if (!GetOutputPins || GetOutputPins(0, ADevice, 0, &value) != 0) return 0xFFFFFFFFu;
        return value;
    }
    TTessaplexSim_SetInputPins SetInputPins = nullptr;
    TTessaplexSim_GetOutputPins GetOutputPins = nullptr;
};

// The board's default soft devices come first; the two custom instruments follow.
constexpr int32_t cRackInstrumentDevice = 6;

QObject* DesignControl(QWidget* AParent, const char* AName) {
    return AParent ? AParent->findChild<QObject*>(QString::fromLatin1(AName)) : nullptr;
}

// The error the tile shows (its tip), for a failure's message.
std::string ScriptErrorText(QWidget* ATile) {
    auto* label = ATile ? ATile->findChild<QWidget*>(u"Label_ScriptError"_qs) : nullptr;
    return label ? label->toolTip().toStdString() : std::string();
}

bool ScriptErrorShown(QWidget* ATile) {
    auto* label = ATile ? ATile->findChild<QWidget*>(u"Label_ScriptError"_qs) : nullptr;
    return label && label->isVisible();
}

} // namespace

TEST(HostOnSimBoardChild, DISABLED_CustomInstruments) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TInstrumentHolderForm& rack = *live.Form->Manager->Rack();
    const TSimPinsAccess pins;
    ASSERT_TRUE(pins.SetInputPins && pins.GetOutputPins);

    // The instrument that asks to be shown at start is in the rack with its designed panel.
    QWidget* tile = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (tile = TileWith(rack, "KnobLevel")) != nullptr; }, cStepTimeout))
        << rack.Tiles.size() << " tiles";
    ASSERT_FALSE(ScriptErrorShown(tile)) << ScriptErrorText(tile);
    QObject* knob = DesignControl(tile, "KnobLevel");
    auto* enable = tile->findChild<QWidget*>(u"ButtonEnable"_qs);
    auto* clear = tile->findChild<QWidget*>(u"ButtonClear"_qs);
    QObject* leds = DesignControl(tile, "LedsSwitches");
    QObject* graph = DesignControl(tile, "GraphSwitches");
    QObject* polls = DesignControl(tile, "LabelPolls");
    ASSERT_TRUE(knob && enable && clear && leds && graph && polls);
    // The script's main block counted the signals through SignalManager inside an update.
    QObject* counts = DesignControl(tile, "LabelSignals");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->property("Caption").toString(), u"12"_qs);
    // Through a signal manager of its own and the panel's class methods it saw where it stands.
    QObject* runtime = DesignControl(tile, "LabelRuntime");
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->property("Caption").toString(), u"rack 2 Enable"_qs);

    // Knob and buttons drive the simulated outputs: Level in bits 0..7, Enable in bit 8,
    // and the Clear button's script clears Level.
    knob->setProperty("Value", 90.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pins.Outputs(cRackInstrumentDevice) == 0x05Au; }, cStepTimeout))
        << std::hex << pins.Outputs(cRackInstrumentDevice);
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pins.Outputs(cRackInstrumentDevice) == 0x15Au; }, cStepTimeout))
        << std::hex << pins.Outputs(cRackInstrumentDevice);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pins.Outputs(cRackInstrumentDevice) == 0x100u; }, cStepTimeout))
        << std::hex << pins.Outputs(cRackInstrumentDevice);

    // The LEDs and the graph follow the simulated inputs, and the script's OnReadWrite runs
    // on every poll.
    ASSERT_EQ(pins.SetInputPins(0, cRackInstrumentDevice, 0, 0xA5), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return leds->property("Value").toUInt() == 0xA5u && graph->property("Value").toDouble() == 165.0;
        },
        cStepTimeout))
        << leds->property("Value").toUInt();
    // Clear's script reads the input from the core at once, inside an update.
    QTest::mouseClick(clear, Qt::LeftButton);
    QObject* forced = DesignControl(tile, "LabelForced");
    ASSERT_TRUE(forced);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return forced->property("Caption").toString() == u"165"_qs; }, cStepTimeout))
        << forced->property("Caption").toString().toStdString();
    // The script's Options button opens the panel's options; the interval set there is the
    // panel's update interval.
    auto* options = tile->findChild<QWidget*>(u"ButtonOptions"_qs);
    auto* interval = tile->findChild<QTimer*>(u"Timer_UpdateInterval"_qs);
    ASSERT_TRUE(options && interval);
    OnModalDialog(
        u"CustomInstrumentOptionsForm"_qs, [&] { QTest::mouseClick(options, Qt::LeftButton); },
        [](QDialog& ADialog) {
            ADialog.findChild<QSpinBox*>(u"SpinEdit_Interval"_qs)->setValue(400);
            ADialog.findChild<QPushButton*>(u"Button_OK"_qs)->click();
        });
    EXPECT_EQ(interval->interval(), 400);
    const int before = polls->property("Caption").toInt();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return polls->property("Caption").toInt() >= before + 3; }, cStepTimeout))
        << polls->property("Caption").toString().toStdString();
    QTest::qWait(300);
    SaveShot(tile, u"HostRack_CustomInstrument"_qs);
    // The tile with its designed controls, as the screen shows it.
    SaveShownShot(tile, u"custom-instrument-tile"_qs);

    // A script error is shown and stops the script; the polls go on reading the inputs.
    ASSERT_EQ(pins.SetInputPins(0, cRackInstrumentDevice, 0, 0xFF), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScriptErrorShown(tile); }, cStepTimeout));
    const QString stopped = polls->property("Caption").toString();
    ASSERT_EQ(pins.SetInputPins(0, cRackInstrumentDevice, 0, 0x0F), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return leds->property("Value").toUInt() == 0x0Fu; }, cStepTimeout));
    EXPECT_EQ(polls->property("Caption").toString(), stopped);
    QTest::qWait(300);
    SaveShot(tile, u"HostRack_CustomInstrument_ScriptError"_qs);

    // Restarted (off line and live again), the panel comes back without the error and its
    // script runs again.
    GoOffLine(live.Form);
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (tile = TileWith(rack, "KnobLevel")) != nullptr; }, cStepTimeout));
    polls = DesignControl(tile, "LabelPolls");
    EXPECT_FALSE(ScriptErrorShown(tile));
    EXPECT_TRUE(QTest::qWaitFor([&] { return polls->property("Caption").toInt() >= 2; }, cStepTimeout));

    // The instrument whose file asks for a panel of its own opens in its own window.
    QWidget* window = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QWidget*>(u"CustomInstrumentPanelForm"_qs)) window = w;
            return window != nullptr;
        },
        cStepTimeout))
        << ShownWindowTitles().toStdString();
    if (window) {
        QWidget* panel = window->findChild<QWidget*>(u"CustomInstrumentPanelForm"_qs);
        EXPECT_TRUE(panel->findChild<QWidget*>(u"KnobLevel"_qs));
        EXPECT_NE(window, rack.window());
        EXPECT_EQ(panel->windowTitle(), u"Free Blinker"_qs);
        EXPECT_GE(panel->width(), 600) << window->width() << "x" << window->height();
        QTest::qWait(300);
        SaveShot(window->width() > 0 && window->height() > 0 ? window : panel,
                 u"HostCustomInstrument_FreePanel"_qs);
        SaveShownShot(panel, u"custom-instrument-free-window"_qs);
    }
    // Both instruments give the devices view the pictures of their files, also the one
    // that moved to its own window, and the program still ends cleanly after that.
    std::set<uint32_t> pictures;
    for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks()) {
        const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
        const InterfacePtr<IKorvoDriver> driver = device ? device->KorvoDriver() : nullptr;
        if (driver && link->GetDeviceName() == u"CUSTOM_INSTRUMENT"_qs)
            pictures.insert(driver->GetBitmapHandle());
    }
    EXPECT_EQ(pictures.size(), 2u) << "each instrument its own picture";
    // The rack instrument's Hide button asks the host to hide instrument 7, the one in its own
    // window, which closes.
    if (window) {
        QObject* freeRuntime = DesignControl(window, "LabelRuntime");
        ASSERT_TRUE(freeRuntime);
        EXPECT_EQ(freeRuntime->property("Caption").toString(), u"free 2 Enable"_qs);
        tile = TileWith(rack, "KnobLevel");
        auto* hide = tile ? tile->findChild<QWidget*>(u"ButtonHide"_qs) : nullptr;
        ASSERT_TRUE(hide);
        const auto freeWindowShown = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QWidget*>(u"CustomInstrumentPanelForm"_qs)) return true;
            return false;
        };
        QTest::mouseClick(hide, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !freeWindowShown(); }, cStepTimeout))
            << ShownWindowTitles().toStdString();
        // Its Show button asks for it again, and its window comes back.
        auto* show = tile->findChild<QWidget*>(u"ButtonShow"_qs);
        ASSERT_TRUE(show);
        QTest::mouseClick(show, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(freeWindowShown, cStepTimeout)) << ShownWindowTitles().toStdString();
        // A signal manager given a source of its own says where the signals come from.
        auto* source = tile->findChild<QWidget*>(u"ButtonSource"_qs);
        ASSERT_TRUE(source);
        QTest::mouseClick(source, Qt::LeftButton);
        QObject* rackRuntime = DesignControl(tile, "LabelRuntime");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return rackRuntime->property("Caption").toString().contains(u"pass nil"_qs); }, cStepTimeout))
            << rackRuntime->property("Caption").toString().toStdString();
    }
    ExpectWindowsOnScreen();
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();
    GoOffLine(live.Form);
}

TEST(HostOnSimBoard, CustomInstrumentsRunTheirDesignedPanelsInTheRackAndInAPanelOfTheirOwn) {
    const QString folder = testing_support::MakeTempDir(u"instruments"_qs);
    const auto write = [&](const QString& AName, const QString& AConfig) {
        const std::vector<uint8_t> bytes =
            custom_test::InstrumentFile(AConfig, custom_test::cCode, custom_test::cDesign, true);
        QFile file(folder + u'/' + AName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return file.fileName();
    };
    const QString rackFile = write(u"rack.tpk"_qs, custom_test::cConfig);
    const QString panelFile = write(
        u"panel.tpk"_qs, QString(custom_test::cConfig).replace(u"Blinker Panel"_qs, u"Free Blinker"_qs) +
                             u"|CustomPanelViewer=True|ID=7"_qs);
    const QString devices = u"CUSTOM_INSTRUMENT:"_qs + rackFile + u",CUSTOM_INSTRUMENT:"_qs + panelFile;
    RunHostChild(u"DISABLED_CustomInstruments"_qs, devices);
    // On a display, too: what the screen shows is what the panels draw.
    RunHostChild(u"DISABLED_CustomInstruments"_qs, devices, QString(), u"1"_qs, QString(), true);
}

// Every button of every panel in the rack, clicked as the user clicks it: each either acts
// at once or opens its dialog, which is cancelled; none tells of an error, and the program
// goes on.
TEST(HostOnSimBoardChild, DISABLED_EveryButtonOfTheRack) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    TInstrumentHolderForm& rack = *live.Form->Manager->Rack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() >= 4; }, cStepTimeout));
    // The crosspoint switch's panel, which the devices view's own soft-device rack shows (its
    // Instrument entry), not the program's rack.
    const TDeviceLinks links = SoftDeviceLinks();
    std::vector<QWidget*> panels(rack.Tiles.begin(), rack.Tiles.end());
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i]->GetDeviceName() == u"CROSSPOINT_SWITCH"_qs)
            live.Host.SendCommand("Gatecraft:DeviceAction",
                                  u"Target=SoftDevice|Action=ShowViewer|Index="_qs + QString::number(i + 1));
    QWidget* crosspoint = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == u"Button_Apply"_qs) crosspoint = widget->parentWidget();
            return crosspoint != nullptr;
        },
        cStepTimeout))
        << "the crosspoint switch's panel is shown";
    panels.push_back(crosspoint);
    TCancelledDialogs cancelled;
    // The generator's divisor as the user types it before writing it.
    for (QWidget* panel : panels)
        if (auto* divisor = panel->findChild<QLineEdit*>(u"Edit_Divisor"_qs)) divisor->setText(u"2"_qs);
    QStringList clicked;
    // Each button twice: its dialog cancelled, then taken with its defaults.
    for (const bool accept : {false, true}) {
        cancelled.Accept = accept;
        for (QWidget* panel : panels)
            clicked << ClickEveryButton(*panel, live.Dialogs);
    }
    EXPECT_GE(clicked.size(), 50) << clicked.join(u' ').toStdString();
    // Without the design's configuration the switch has no signals to connect: Apply alone.
    EXPECT_TRUE(clicked.contains(u"Button_Apply"_qs)) << clicked.join(u' ').toStdString();
    // The panels' option and choice dialogs, each opened by its button.
    for (const QString& title :
         {u"Choose Gating Period"_qs, u"Counter Module - Options"_qs, u"Choose Time-base Frequency"_qs,
          u"Choose Frequency"_qs, u"Choose File To Save Terminal Log..."_qs,
          u"Digital I/O Module - Options"_qs})
        EXPECT_TRUE(cancelled.Opened.contains(title))
            << title.toStdString() << " among " << cancelled.Opened.join(u'|').toStdString();
    GoOffLine(live.Form);
}

TEST(HostOnSimBoard, EveryButtonOfTheRacksPanelsActsOrOpensItsDialog) {
    RunHostChild(u"DISABLED_EveryButtonOfTheRack"_qs, QString());
}
