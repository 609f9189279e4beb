// The demo's Instruments project in the running program on a simulated board: its sheet puts
// on the FPGA's soft chain the very instruments the board's soft chain holds, so once the
// board's FPGA is linked to it the devices view says nothing of a mismatch; a sheet that
// puts two of them the other way round, compiled, brings "Soft chain does not match
// selected project" under the chain with what differs as its hint, and compiling the sheet
// set right again takes it away. Saved under a new name, the project keeps the board's FPGA.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_soft_chain {

// The devices view's panel of the board's port once its soft chain is listed; nil before.
QWidget* BoardPortPanel() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("KorvoPortPanel") && widget->isVisible()) {
            const auto* none = widget->findChild<QWidget*>(QStringLiteral("Label_NoSoftDevices"));
            if (none && !none->isVisible()) return widget;
        }
    return nullptr;
}

// The soft devices the devices view found, by name, from the chain's TDI end.
QString SoftDeviceNames() {
    QStringList names;
    for (const InterfacePtr<IDeviceLink>& link : rackmere::SoftDeviceLinks())
        names << link->GetDeviceName();
    return names.join(u'|');
}

// The FPGA the board's hard chain holds, once it is linked to a project.
InterfacePtr<IDeviceLink> LinkedFpga() {
    for (const InterfacePtr<IDeviceLink>& link : host_driver::AllHardDeviceLinks())
        if (link->GetProject()) return link;
    return nullptr;
}

// The sheet with two of its instruments' chain positions exchanged.
QByteArray WithPositionsExchanged(QByteArray Sheet, const char* First, const char* Second) {
    const QByteArray first = QByteArray("\"KORVO_JTAG_ORDER\" \"") + First + '"';
    const QByteArray second = QByteArray("\"KORVO_JTAG_ORDER\" \"") + Second + '"';
    Sheet.replace(first, "\"KORVO_JTAG_ORDER\" \"@\"");
    Sheet.replace(second, first);
    Sheet.replace("\"KORVO_JTAG_ORDER\" \"@\"", second);
    return Sheet;
}

} // namespace host_soft_chain

namespace hsc = host_soft_chain;

TEST(HostSoftChainChild, DISABLED_TheMessageGoesWhenTheProjectPutsTheBoardsInstrumentsOnTheChain) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + QStringLiteral("/Instruments/Instruments.PrjFpg");
    const QString sheet = copy + QStringLiteral("/Instruments/Instruments.kicad_sch");
    const QByteArray asShipped = testing_support::ReadFile(sheet);
    ASSERT_FALSE(asShipped.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Instruments.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    host_driver::GoLive(form, dialogs.Shown);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_TRUE(QTest::qWaitFor([] { return rackmere::SoftDeviceLinks().size() == 6 && hsc::LinkedFpga(); },
                                host_driver::cBoardStepTimeout))
        << hsc::SoftDeviceNames().toStdString();
    EXPECT_EQ(hsc::LinkedFpga()->GetProject().Get(), project.Get()) << "the FPGA takes the project";
    form->ActionDevices->trigger();
    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = hsc::BoardPortPanel()) != nullptr; }, 10000));
    const auto shot = [&](const QString& Name) {
        panel->window()->resize(1560, 760);
        QApplication::processEvents();
        SaveScreenshot(*panel->window(), Name);
    };

    // As shipped: the project's cores, each standing for the soft device at its place.
    const auto fromTheProject = [] {
        for (const InterfacePtr<IDeviceLink>& link : rackmere::SoftDeviceLinks()) {
            const InterfacePtr<IKorvoCore> core = link->GetKorvoCore();
            if (!core || core->GetComponentDesignator().isEmpty() ||
                core->GetLibraryReference() != link->GetDeviceName())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(fromTheProject, 10000));
    EXPECT_EQ(hsc::SoftDeviceNames().toStdString(),
              "GenericDevice|FRQCNT2|CLKGEN|TERMINAL|DIGITAL_IO|CROSSPOINT_SWITCH");
    EXPECT_EQ(panel->toolTip().toStdString(), "");
    shot(QStringLiteral("day-soft-chain-match"));
    // The structure shipped is the one its compile writes.
    const QString structure = path + QStringLiteral("Structure");
    const QByteArray shippedStructure = testing_support::ReadFile(structure);
    ASSERT_TRUE(project->DM_Compile());
    EXPECT_EQ(testing_support::ReadFile(structure).toStdString(), shippedStructure.toStdString());
    EXPECT_TRUE(fromTheProject());
    EXPECT_EQ(panel->toolTip().toStdString(), "");

    // The terminal and the I/O bank the other way round on the sheet: both named in the hint.
    testing_support::WriteFile(sheet, hsc::WithPositionsExchanged(asShipped, "3", "4"));
    ASSERT_TRUE(project->DM_Compile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->toolTip().isEmpty(); }, 10000));
    EXPECT_EQ(panel->toolTip().toStdString(),
              "Soft chain does not match selected project\n"
              "Soft device 3 is TERMINAL; the project has DIGITAL_IO (U5) there.\n"
              "Soft device 4 is DIGITAL_IO; the project has TERMINAL (U4) there.");
    shot(QStringLiteral("day-soft-chain-mismatch"));

    // Set right again: the message goes with the next compile.
    testing_support::WriteFile(sheet, asShipped);
    ASSERT_TRUE(project->DM_Compile());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->toolTip().isEmpty(); }, 10000))
        << panel->toolTip().toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    host_driver::GoOffline(form);
}

// Save As of the FPGA project while live on the board: the board's FPGA stays linked to the
// project under its new name, and the devices view shows it so.
TEST(HostSoftChainChild, DISABLED_TheBoardsFpgaStaysLinkedToTheProjectSavedUnderANewName) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + QStringLiteral("/Instruments/Instruments.PrjFpg");
    const QString renamed = copy + QStringLiteral("/Instruments/Bench.PrjFpg");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Instruments.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    host_driver::GoLive(form, dialogs.Shown);
    const InterfacePtr<IProject> project = host_driver::WorkspaceProject(path);
    ASSERT_TRUE(project);
    ASSERT_TRUE(QTest::qWaitFor([] { return hsc::LinkedFpga() != nullptr; }, host_driver::cBoardStepTimeout));
    ASSERT_EQ(hsc::LinkedFpga()->GetProject().Get(), project.Get());

    // The user gives the new name in the save dialog once it shows; it shows once.
    QStringList asked;
    const testing_support::TWhenWindowShows answer(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            host_driver::AnswerSaveDialog(static_cast<QFileDialog&>(Window), renamed, asked);
        });
    host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=DocumentList|Document1=") + path +
                                          QStringLiteral("|SaveMode=SaveAs"));
    EXPECT_EQ(asked.join(u'\n').toStdString(), "Save [Instruments.PrjFpg] As...");
    ASSERT_TRUE(QFileInfo::exists(renamed)) << "saved under the new name";
    EXPECT_EQ(project->DM_ProjectFullPath(), renamed);

    const auto linkedUnderTheNewName = [&] {
        const InterfacePtr<IDeviceLink> fpga = hsc::LinkedFpga();
        return fpga && fpga->GetProject().Get() == project.Get();
    };
    // The link finds its project by path: the old name no longer names an open project.
    EXPECT_TRUE(QTest::qWaitFor(linkedUnderTheNewName, 10000)) << "the FPGA keeps the renamed project";
    form->ActionDevices->trigger();
    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = hsc::BoardPortPanel()) != nullptr; }, 10000));
    // The cores come from the compile's structure file, which belongs to the project's file
    // name: compiled under the new name, the project's cores stand for the soft chain again.
    ASSERT_TRUE(project->DM_Compile());
    EXPECT_TRUE(QFileInfo::exists(renamed + QStringLiteral("Structure")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->toolTip().isEmpty(); }, 10000))
        << panel->toolTip().toStdString();
    EXPECT_TRUE(linkedUnderTheNewName());
    panel->window()->resize(1560, 760);
    QApplication::processEvents();
    SaveScreenshot(*panel->window(), QStringLiteral("devices-project-renamed"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    host_driver::GoOffline(form);
}

TEST(HostSoftChainRun, TheBoardsFpgaStaysLinkedToTheProjectSavedUnderANewName) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSoftChainChild.DISABLED_TheBoardsFpgaStaysLinkedToTheProjectSavedUnderANewName"),
        QString());
}

TEST(HostSoftChainRun, TheMessageGoesWhenTheProjectPutsTheBoardsInstrumentsOnTheChain) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostSoftChainChild.DISABLED_TheMessageGoesWhenTheProjectPutsTheBoardsInstrumentsOnTheChain"),
        QString());
}
