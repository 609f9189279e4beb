// The hard device viewer as a user reaches it in the running program on a simulated board:
// the devices view's "Instrument" on the board's FPGA (known from the BSDL file the
// installation carries for it) opens the viewer's rack panel, its "JTAG Viewer Panel"
// button opens the pins panel, and with "Live Update" on the LEDs the board's counter
// drives change their values. On two boards, the viewer of one board's FPGA acts on that
// FPGA while the other board's is focused in the devices view. Each scenario runs in a
// child process of its own, as the JTAG library reads the board configuration once per
// process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/controls/containers/XPCollapseSections.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

constexpr int cStartTimeout = 60000;
constexpr int cStepTimeout = 30000;
constexpr uint32_t cBoardFpgaIdCode = 0x0141C093u;
// Columns of the pins panel's grid: the pin's name and its sampled value.
constexpr int cPinNameColumn = 0;
constexpr int cValueColumn = 9;
constexpr int cIOPinColumn = 4;

using host_driver::TShownDialogs;

void SwitchLive(TMainForm* AForm) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
}

// The shown widget of that name; none while there is none.
QWidget* ShownWidget(const char* AName) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(AName) && widget->isVisible()) return widget;
    return nullptr;
}

// The sampled value of each pin the grid lists, by pin name.
std::map<QString, QString> PinValues(QTreeWidget* AGrid) {
    std::map<QString, QString> values;
    for (int i = 0; i < AGrid->topLevelItemCount(); ++i)
        values[AGrid->topLevelItem(i)->text(cPinNameColumn)] = AGrid->topLevelItem(i)->text(cValueColumn);
    return values;
}

// The board's FPGA on each port, with its number in the devices view's list of hard
// devices (counted from 1, port after port).
struct TBoardFpga {
    InterfacePtr<IKorvoPort> Port;
    int32_t Board = -1;  // the simulated board: the order of the ports
    int32_t InPort = -1; // its place in the port's list
    int32_t Number = -1; // its number in the devices view
};

std::vector<TBoardFpga> BoardFpgas() {
    std::vector<TBoardFpga> fpgas;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0, n = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        for (int32_t i = 0; port && i < port->GetHardDeviceCount(); ++i) {
            ++n;
            const InterfacePtr<IJTagDevice> jtag = port->GetHardDevice(i)->GetJTAGDevice();
            if (jtag && jtag->GetIdCodeFromDevice() == cBoardFpgaIdCode)
                fpgas.push_back({port, int32_t(fpgas.size()), i, n});
        }
    }
    return fpgas;
}

// The devices view's picture of that FPGA, in the panel of its port.
QWidget* DevicesViewPicture(const TBoardFpga& AFpga) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() != QLatin1String("KorvoPortPanel") || !widget->isVisible()) continue;
        auto* description = widget->findChild<QLabel*>(u"Label_Description"_qs);
        if (!description || description->text() != AFpga.Port->GetShortDescription()) continue;
        if (QWidget* panel = widget->findChild<QWidget*>(u"DevicePanel_1_%1"_qs.arg(AFpga.InPort)))
            return panel->findChild<QWidget*>(u"Button_Picture"_qs);
    }
    return nullptr;
}

// The TCK cycles each simulated board's hard-device chain has seen.
std::vector<uint64_t> HardChainClocks(int32_t ABoards) {
    const HMODULE simulator =
        LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
    const auto clocks = reinterpret_cast<TTessaplexSim_HardChainClocks>(
        GetProcAddress(simulator, "TessaplexSim_HardChainClocks"));
    std::vector<uint64_t> result(size_t(ABoards), 0);
    for (int32_t b = 0; clocks && b < ABoards; ++b)
        EXPECT_EQ(clocks(b, &result[size_t(b)]), 0);
    FreeLibrary(simulator);
    return result;
}

// The host gone live on the simulated boards, the message boxes it shows answered; at
// the end the viewers opened are hidden again and the host goes off line.
class TLiveViewerHost {
public:
    TLiveViewerHost() {
        Form = MainForm();
        EXPECT_TRUE(Form);
        if (!Form) return;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form->isVisible(); }, cStartTimeout));
        EXPECT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
        if (!Form->Manager->Live()) SwitchLive(Form);
        EXPECT_TRUE(Form->Manager->Live()) << Dialogs.Shown.join(u'\n').toStdString();
    }
    ~TLiveViewerHost() {
        for (int32_t number : FOpened)
            Host.SendCommand("Gatecraft:DeviceAction",
                             u"Target=HardDevice|Action=HideViewer|Index="_qs + QString::number(number));
        QCoreApplication::processEvents();
        if (Form && Form->Manager->Live()) SwitchLive(Form);
        EXPECT_FALSE(Form && Form->Manager->Live());
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    bool Live() const { return Form && Form->Manager->Live(); }
    // "Instrument" on hard device ANumber of the devices view: its viewer's window, once
    // its "JTAG Viewer Panel" button shows; nil when none came.
    QWidget* OpenViewer(int32_t ANumber) {
        FOpened.push_back(ANumber);
        Host.SendCommand("Gatecraft:DeviceAction",
                         u"Target=HardDevice|Action=ShowViewer|Index="_qs + QString::number(ANumber));
        QWidget* viewer = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                if (QWidget* button = ShownWidget("Button_ShowPinsState")) viewer = button->window();
                return viewer != nullptr;
            },
            cStepTimeout);
        return viewer;
    }

    const TTrayScope Tray{true};
    TShownDialogs Dialogs;
    host_driver::TDriverHost Host{testing_support::SystemDir()};
    TMainForm* Form = nullptr;

private:
    std::vector<int32_t> FOpened;
};

} // namespace

// The pins grid's pop-up menu as the right button opens it over ARow, once it shows.
QMenu* PinListMenuOver(QWidget& APanel, QTreeWidget& AGrid, QTreeWidgetItem* ARow) {
    const QPoint at = AGrid.visualItemRect(ARow).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, AGrid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(AGrid.viewport(), &event);
    auto* menu = APanel.findChild<QMenu*>(u"PopupMenu_PinList"_qs);
    return menu && QTest::qWaitFor([&] { return menu->isVisible(); }, cStepTimeout) ? menu : nullptr;
}

QAction* MenuEntry(QMenu& AMenu, const QString& AText) {
    for (QAction* action : AMenu.actions())
        if (action->text() == AText) return action;
    return nullptr;
}

// The pins grid's pop-up menu while live update runs, with LED0 (a pin the board's counter
// drives): a disabled row is drawn grey and keeps its value while the pins go on changing,
// "Enable All" brings it back; a cell row alone cannot be enabled or disabled; the columns of
// a project's IO standards are not offered without a project; "Hide Unassigned I/O Pins"
// hides every pin no port of a design is assigned to (all of them here) and shows them again.
void UseThePinListsMenu(QWidget& APanel, QTreeWidget& AGrid, QTreeWidgetItem* ALed0) {
    ASSERT_TRUE(ALed0);
    // The panel's caption names the device and its place on the chain.
    EXPECT_TRUE(QRegularExpression(u"^TESSAPLEX_FPGA Pin States on JTAG \\d+$"_qs)
                    .match(APanel.windowTitle())
                    .hasMatch())
        << APanel.windowTitle().toStdString();
    const auto value = [&](const char* AName) { return PinValues(&AGrid)[QString::fromLatin1(AName)]; };
    // Waits until LED1, which the counter drives too, has changed AChanges times.
    const auto counterMoves = [&](int AChanges) {
        QString last = value("LED1");
        int changes = 0;
        return QTest::qWaitFor(
            [&] {
                if (value("LED1") != last) {
                    last = value("LED1");
                    ++changes;
                }
                return changes >= AChanges;
            },
            cStepTimeout);
    };
    AGrid.clearSelection();
    ALed0->setSelected(true);
    QMenu* menu = PinListMenuOver(APanel, AGrid, ALed0);
    ASSERT_TRUE(menu);
    QAction* enableSelected = MenuEntry(*menu, u"&Enable Selected"_qs);
    QAction* disableSelected = MenuEntry(*menu, u"&Disable Selected"_qs);
    QAction* enableAll = MenuEntry(*menu, u"Enable &All"_qs);
    ASSERT_TRUE(enableSelected && disableSelected && enableAll);
    EXPECT_TRUE(enableSelected->isEnabled() && disableSelected->isEnabled());
    // The columns' sub-menu: no IO standard, slew rate or drive strength without a project.
    QAction* columns = MenuEntry(*menu, u"Hide/Show Column..."_qs);
    ASSERT_TRUE(columns && columns->menu());
    for (const char* entry : {"IO Standard", "Slew Rate", "Drive Strength"})
        if (QAction* item = MenuEntry(*columns->menu(), QString::fromLatin1(entry)))
            EXPECT_FALSE(item->isVisible()) << entry;
    disableSelected->trigger();
    menu->hide();
    EXPECT_EQ(ALed0->checkState(8), Qt::Unchecked);
    EXPECT_EQ(ALed0->foreground(0).color(), APanel.palette().color(QPalette::Disabled, QPalette::Text));
    const QString frozen = value("LED0");
    ASSERT_TRUE(counterMoves(3)) << "the counter's LEDs go on changing";
    EXPECT_EQ(value("LED0"), frozen) << "a disabled row keeps its value";
    gui_fakes::SaveShot(&APanel, u"hard-device-viewer-row-disabled"_qs);

    // A cell row of LED0 alone: nothing to enable or disable.
    ALed0->setExpanded(true);
    ASSERT_GT(ALed0->childCount(), 0);
    AGrid.clearSelection();
    ALed0->child(0)->setSelected(true);
    menu = PinListMenuOver(APanel, AGrid, ALed0->child(0));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(enableSelected->isEnabled() || disableSelected->isEnabled());
    enableAll->trigger();
    menu->hide();
    EXPECT_EQ(ALed0->checkState(8), Qt::Checked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return value("LED0") != frozen; }, cStepTimeout))
        << "an enabled row follows its pin again";

    auto* hide = APanel.findChild<QCheckBox*>(u"CheckBox_HideUnassignedPins"_qs);
    ASSERT_TRUE(hide);
    const int rows = AGrid.topLevelItemCount();
    hide->setChecked(true);
    EXPECT_EQ(AGrid.topLevelItemCount(), 0) << "no pin has a port of a design";
    hide->setChecked(false);
    EXPECT_EQ(AGrid.topLevelItemCount(), rows);
    EXPECT_EQ(PinValues(&AGrid).count(u"LED0"_qs), 1u);
}

TEST(HostHardDeviceViewerChild, DISABLED_ViewerOfTheBoardsFpgaShowsLivePins) {
    TLiveViewerHost session;
    ASSERT_TRUE(session.Live());
    TShownDialogs& dialogs = session.Dialogs;

    // The FPGA on the board's hard chain, and its number in the devices view's list.
    std::vector<TBoardFpga> fpgas;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(fpgas = BoardFpgas()).empty(); }, cStepTimeout));

    // "Instrument" on it opens the hard device viewer, not "Failed To find Boundary Scan data".
    QWidget* viewer = session.OpenViewer(fpgas[0].Number);
    ASSERT_TRUE(viewer) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    // "JTAG Viewer Panel" shows the pins panel with the FPGA's pins from its BSDL file.
    QTest::mouseClick(viewer->findChild<QWidget*>(u"Button_ShowPinsState"_qs), Qt::LeftButton);
    QTreeWidget* grid = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (grid = qobject_cast<QTreeWidget*>(ShownWidget("PinList"))); },
                                cStepTimeout));
    QWidget* panel = grid->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PinValues(grid).count(u"LED0"_qs) > 0; }, cStepTimeout));
    // The symbol and footprint sections beside the pins collapse by their own button and
    // come back by the expand button that then shows for them; each button's hint names
    // its section. The last section shown keeps no collapse button.
    auto* section = panel->findChild<TXPCollapseSection*>(u"CollapseSection_SchematicSymbol"_qs);
    auto* other = panel->findChild<TXPCollapseSection*>(u"CollapseSection_PCBFootprint"_qs);
    ASSERT_TRUE(section && other);
    ASSERT_FALSE(section->Collapsed());
    const auto hintShown = [](QWidget* AButton) {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), AButton->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(AButton, &help);
        return QToolTip::text();
    };
    EXPECT_EQ(hintShown(section->CollapseButton()).toStdString(), "Hide Schematic Symbol");
    QTest::mouseClick(section->CollapseButton(), Qt::LeftButton);
    TXPExpandButton* expand = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto* button : section->parentWidget()->findChildren<TXPExpandButton*>())
                if (button->isVisible()) expand = button;
            return section->Collapsed() && expand;
        },
        cStepTimeout));
    EXPECT_EQ(hintShown(expand).toStdString(), "Show Schematic Symbol");
    EXPECT_FALSE(other->CollapseButton()->isVisible()) << "the one section left cannot be hidden";
    other->SetCollapsed(true);
    EXPECT_FALSE(other->Collapsed());
    QTest::mouseClick(expand, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section->Collapsed(); }, cStepTimeout));
    EXPECT_TRUE(other->CollapseButton()->isVisible());
    for (const char* pin : {"SW0", "RESET_N", "D7", "LED7"})
        EXPECT_TRUE(PinValues(grid).count(QString::fromLatin1(pin))) << pin;
    // The driver's device pins (of the same BSDL file) tell the I/O pins from the TAP's.
    QStringList ioColumn;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        if (const QString name = grid->topLevelItem(i)->text(cPinNameColumn);
            name == QLatin1String("TDI") || name == QLatin1String("LED0") || name == QLatin1String("D7"))
            ioColumn << name + u'=' + grid->topLevelItem(i)->text(cIOPinColumn);
    ioColumn.sort();
    EXPECT_EQ(ioColumn.join(u' ').toStdString(), "D7=True LED0=True TDI=False");

    // Live Update on: the values the board's pins hold, and the counter's LEDs changing.
    auto* live = panel->findChild<QCheckBox*>(u"CheckBox_ScanPins"_qs);
    ASSERT_TRUE(live);
    QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(8, live->height() / 2));
    ASSERT_TRUE(live->isChecked());
    QStringList seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::map<QString, QString> values = PinValues(grid);
            const QString led = values.at(u"LED0"_qs);
            if (!led.isEmpty() && (seen.isEmpty() || seen.last() != led)) seen << led;
            return seen.size() >= 3;
        },
        cStepTimeout))
        << "LED0 showed " << seen.join(u',').toStdString();
    const std::map<QString, QString> values = PinValues(grid);
    EXPECT_EQ(values.at(u"SW0"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"SW1"_qs), u"0"_qs);
    EXPECT_EQ(values.at(u"RESET_N"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"D0"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"D1"_qs), u"0"_qs);
    // The schematic symbol beside the grid marks the pins the last sample read at 1 (SW0 and
    // SW2 are held high, SW1 and SW3 low); its one part has the tab "Part A".
    auto* tabs = panel->findChild<QTabWidget*>(u"PageControl_Symbol"_qs);
    ASSERT_TRUE(tabs && tabs->count() == 1);
    EXPECT_EQ(tabs->tabText(0), u"Part A"_qs);
    QWidget* symbol = tabs->findChild<QWidget*>(u"SchComponentPainter"_qs);
    ASSERT_TRUE(symbol);
    EXPECT_FALSE(panel->findChild<QWidget*>(u"Panel_SchematicSymbolNotFound"_qs)->isVisible());
    const auto pinsOf = [](QWidget* APicture, const char* AProperty) {
        return APicture->property(AProperty).toString().split(u',', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList high = pinsOf(symbol, "HighlightedPins");
            return high.contains(u"7"_qs) && high.contains(u"9"_qs) && !high.contains(u"8"_qs) &&
                   !high.contains(u"10"_qs);
        },
        cStepTimeout))
        << symbol->property("HighlightedPins").toString().toStdString();
    gui_fakes::SaveShot(panel, u"hard-device-viewer"_qs);
    gui_fakes::SaveShot(viewer, u"hard-device-viewer-rack-live"_qs);
    // A row selected in the grid is shown selected on the symbol; a pin picked on the symbol
    // selects its row.
    const auto rowOf = [&](const QString& AName) -> QTreeWidgetItem* {
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            if (grid->topLevelItem(i)->text(cPinNameColumn) == AName) return grid->topLevelItem(i);
        return nullptr;
    };
    ASSERT_TRUE(rowOf(u"SW1"_qs) && rowOf(u"SW2"_qs));
    grid->setCurrentItem(rowOf(u"SW1"_qs));
    EXPECT_EQ(pinsOf(symbol, "SelectedPins"), QStringList{u"8"_qs});
    // Clicks the pin of that number on a picture once it is drawn; the names of the rows then
    // selected in the grid.
    const auto pick = [&](QWidget* APicture, const QString& ANumber) {
        QStringList rows;
        if (!QTest::qWaitFor([&] { return !APicture->property("PinPoints").toString().isEmpty(); },
                             cStepTimeout))
            return rows;
        QPoint at;
        for (const QString& point : APicture->property("PinPoints").toString().split(u';'))
            if (point.section(u'=', 0, 0) == ANumber) {
                const QStringList xy = point.section(u'=', 1).split(u',');
                at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
            }
        if (at.isNull()) return rows;
        QTest::mouseClick(APicture, Qt::LeftButton, {}, at);
        for (QTreeWidgetItem* row : grid->selectedItems())
            rows << row->text(cPinNameColumn);
        return rows;
    };
    EXPECT_EQ(pick(symbol, u"9"_qs), QStringList{u"SW2"_qs})
        << symbol->property("PinPoints").toString().toStdString();
    EXPECT_EQ(pinsOf(symbol, "SelectedPins"), QStringList{u"9"_qs});
    // The footprint, drawn by the PCB module's model editor from the library of the symbol's
    // name, marks the same pins on its pads, and a pad picked there selects its row and shows
    // on the symbol.
    EXPECT_TRUE(panel->findChild<QWidget*>(u"Panel_PCBFootprintNotFound"_qs)->isHidden());
    QWidget* footprint = panel->findChild<QWidget*>(u"PcbComponentPainter"_qs);
    ASSERT_TRUE(footprint);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList high = pinsOf(footprint, "HighlightedPins");
            return high.contains(u"7"_qs) && high.contains(u"9"_qs) && !high.contains(u"8"_qs);
        },
        cStepTimeout))
        << footprint->property("HighlightedPins").toString().toStdString();
    EXPECT_EQ(pinsOf(footprint, "SelectedPins"), QStringList{u"9"_qs}) << "the symbol's pick, shown here";
    footprint->window()->resize(std::max(footprint->window()->width(), 1200), 900);
    EXPECT_EQ(pick(footprint, u"10"_qs), QStringList{u"SW3"_qs})
        << footprint->property("PinPoints").toString().toStdString();
    EXPECT_EQ(pinsOf(symbol, "SelectedPins"), QStringList{u"10"_qs});
    gui_fakes::SaveShot(panel, u"hard-device-viewer-symbol-pick"_qs);
    ASSERT_NO_FATAL_FAILURE(UseThePinListsMenu(*panel, *grid, rowOf(u"LED0"_qs)));
    QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(8, live->height() / 2));
    EXPECT_FALSE(live->isChecked());

    // "BSDL Information" drops the device's BSDL facts down under its arrow.
    auto* bsdl = dynamic_cast<TXPSplitButton*>(panel->findChild<QWidget*>(u"Button_BSDL"_qs));
    ASSERT_TRUE(bsdl);
    ASSERT_TRUE(bsdl->isEnabled()) << "the FPGA's BSDL file is installed";
    QTest::mouseClick(bsdl, Qt::LeftButton, {}, bsdl->ArrowRect().center());
    QWidget* details = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (details = ShownWidget("Panel_Details")); }, cStepTimeout));
    auto* idcode = details->findChild<QLineEdit*>(u"Edit_IDCODE"_qs);
    ASSERT_TRUE(idcode);
    EXPECT_FALSE(idcode->text().isEmpty());
    auto* file = details->findChild<QLineEdit*>(u"Edit_BSDLFilename"_qs);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text(), u"TessaplexFPGA.bsd"_qs) << "the file's name, without its folder";
    for (const char* fact : {"Edit_Compliance", "Edit_Conformance"})
        EXPECT_TRUE(details->findChild<QLineEdit*>(QString::fromLatin1(fact))) << fact;
    gui_fakes::SaveShot(details->window(), u"hard-device-viewer-bsdl-details"_qs);
    QTest::mouseClick(bsdl, Qt::LeftButton, {}, bsdl->ArrowRect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isVisible(); }, cStepTimeout));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostHardDeviceViewerChild, DISABLED_TwoBoardsTheViewerActsOnItsOwnFpga) {
    TLiveViewerHost session;
    ASSERT_TRUE(session.Live());
    TShownDialogs& dialogs = session.Dialogs;
    std::vector<TBoardFpga> fpgas;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (fpgas = BoardFpgas()).size() == 2; }, cStepTimeout))
        << fpgas.size() << " FPGAs";
    ASSERT_NE(fpgas[0].Port->GetShortDescription(), fpgas[1].Port->GetShortDescription());
    const TBoardFpga& other = fpgas[0];
    const TBoardFpga& own = fpgas[1];

    // The first board's FPGA focused in the devices view, as the user clicks it.
    session.Form->ActionDevices->trigger();
    QWidget* picture = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (picture = DevicesViewPicture(other)) != nullptr; }, cStepTimeout));
    QTest::mouseClick(picture, Qt::LeftButton);
    QCoreApplication::processEvents();

    // The second board's viewer.
    QWidget* viewer = session.OpenViewer(own.Number);
    ASSERT_TRUE(viewer) << dialogs.Shown.join(u'\n').toStdString();
    // The board's FPGA has its driver, named as its BSDL file names the part: the viewer
    // resets and programs it.
    const InterfacePtr<IKorvoDevice> device = own.Port->GetHardDevice(own.InPort)->GetKorvoDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDeviceName(), u"TESSAPLEX_FPGA"_qs);
    for (const auto& [name, enabled] : {std::pair{"Button_ResetHardDevice", true},
                                        {"Button_Download", true},
                                        {"Button_CompileAndDownload", true},
                                        {"Button_ChooseAndDownload", true},
                                        {"Button_DeviceInformation", true},
                                        {"Button_ShowPinsState", true}}) {
        QWidget* button = viewer->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->isEnabled(), enabled) << name;
    }

    // Its LEDs show its own device's state.
    const TDeviceState state = device->GetDeviceState();
    for (const auto& [name, lit] : {std::pair{"CheckBox_LEDReset", state == eDeviceState_Reset},
                                    {"CheckBox_LEDProgrammed", state == eDeviceState_Programmed}}) {
        auto* led =
            dynamic_cast<TCustomInstrumentCheckBox*>(viewer->findChild<QWidget*>(QString::fromLatin1(name)));
        ASSERT_TRUE(led) << name;
        EXPECT_EQ(led->Checked(), lit) << name;
    }

    // No FPGA project is linked to it: its status says so.
    auto* status = dynamic_cast<TCustomInstrumentLabel*>(viewer->findChild<QWidget*>(u"Label_Status"_qs));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), u"No Compatible Project Configurations Found"_qs);
    // Device Information shows the part in the device chooser; Reset resets its own FPGA and
    // the LEDs follow its state.
    {
        host_driver::TCancelledDialogs chooser;
        QTest::mouseClick(viewer->findChild<QWidget*>(u"Button_DeviceInformation"_qs), Qt::LeftButton);
        EXPECT_EQ(chooser.Opened.size(), 1) << chooser.Opened.join(u'|').toStdString();
    }
    QTest::mouseClick(viewer->findChild<QWidget*>(u"Button_ResetHardDevice"_qs), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceState now = device->GetDeviceState();
            auto* reset = dynamic_cast<TCustomInstrumentCheckBox*>(
                viewer->findChild<QWidget*>(u"CheckBox_LEDReset"_qs));
            auto* programmed = dynamic_cast<TCustomInstrumentCheckBox*>(
                viewer->findChild<QWidget*>(u"CheckBox_LEDProgrammed"_qs));
            return reset && programmed && reset->Checked() == (now == eDeviceState_Reset) &&
                   programmed->Checked() == (now == eDeviceState_Programmed) &&
                   now != eDeviceState_Programmed;
        },
        cStepTimeout))
        << "state after reset " << int(device->GetDeviceState());
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // Its pins panel samples its own board: live, only that board's hard chain is clocked.
    QTest::mouseClick(viewer->findChild<QWidget*>(u"Button_ShowPinsState"_qs), Qt::LeftButton);
    QTreeWidget* grid = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (grid = qobject_cast<QTreeWidget*>(ShownWidget("PinList"))); },
                                cStepTimeout));
    auto* liveUpdate = grid->window()->findChild<QCheckBox*>(u"CheckBox_ScanPins"_qs);
    ASSERT_TRUE(liveUpdate);
    const std::vector<uint64_t> before = HardChainClocks(2);
    QTest::mouseClick(liveUpdate, Qt::LeftButton, {}, QPoint(8, liveUpdate->height() / 2));
    ASSERT_TRUE(liveUpdate->isChecked());
    QStringList seen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString led = PinValues(grid)[u"LED0"_qs];
            if (!led.isEmpty() && (seen.isEmpty() || seen.last() != led)) seen << led;
            return seen.size() >= 2;
        },
        cStepTimeout))
        << "LED0 showed " << seen.join(u',').toStdString();
    QTest::mouseClick(liveUpdate, Qt::LeftButton, {}, QPoint(8, liveUpdate->height() / 2));
    const std::vector<uint64_t> after = HardChainClocks(2);
    EXPECT_GT(after[size_t(own.Board)], before[size_t(own.Board)]) << "its own board sampled";
    EXPECT_EQ(after[size_t(other.Board)], before[size_t(other.Board)]) << "the focused board left alone";
    gui_fakes::SaveShot(viewer, u"hard-device-viewer-two-boards"_qs);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostHardDeviceViewer, InstrumentOnTheBoardsFpgaOpensTheViewerWithLivePins) {
    host_driver::RunChildScenario(u"HostHardDeviceViewerChild.DISABLED_ViewerOfTheBoardsFpgaShowsLivePins"_qs,
                                  QString());
}

TEST(HostHardDeviceViewer, OnTwoBoardsTheViewersButtonsActOnItsOwnFpga) {
    host_driver::RunChildScenario(u"HostHardDeviceViewerChild.DISABLED_TwoBoardsTheViewerActsOnItsOwnFpga"_qs,
                                  QString(), u"2"_qs, u"usb"_qs);
}
