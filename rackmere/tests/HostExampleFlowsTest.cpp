// Every shipped example's FPGA flow in the running program on a simulated board, as a new user
// runs it: the example's workspace opened, the board gone live, the devices view linking the
// board's FPGA to the example's FPGA project, and Compile & Download running every stage
// (compile, the installed synthesizer, the simulated vendor tools, the download) until the
// FPGA reads as programmed, with no error in the Messages panel and no box to judge. One child
// case per example.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

namespace host_example_flows {

QStringList Messages(const InterfacePtr<IWorkspace>& Workspace) {
    QStringList lines;
    const InterfacePtr<IMessagesManager> messages = Workspace ? Workspace->DM_MessagesManager() : nullptr;
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i) {
        const InterfacePtr<IMessageItem> item = messages->Messages(i);
        lines << item->GetMsgClass() + u' ' + item->GetText();
    }
    return lines;
}

// The example's workspace (a copy), its FPGA project, and the project's folder below the copy.
// ABoardFpga: the board's own FPGA, whose configuration the simulator also reads back.
void RunsItsWholeFlow(const QString& Workspace, const QString& Project, bool ABoardFpga = true) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString projectPath = copy + u'/' + Project;
    host_driver::TWorkspaceHost host({copy + u'/' + Workspace});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    ASSERT_TRUE(form);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(workspace->DM_GetProjectFromPath(projectPath)); }, 20000))
        << projectPath.toStdString();

    host_driver::GoLive(form, dialogs.Shown);
    if (::testing::Test::HasFatalFailure()) return;
    InterfacePtr<IDeviceLink> linked;
    int32_t index = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const host_driver::TDeviceLinks links = host_driver::AllHardDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetProject() && links[i]->GetProject()->DM_ProjectFullPath() == projectPath) {
                    linked = links[i];
                    index = int32_t(i);
                }
            return linked != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the board's FPGA is not linked to " << Project.toStdString();
    const InterfacePtr<IKorvoDevice> device = linked->GetKorvoDevice();
    ASSERT_TRUE(device);
    dialogs.Shown.clear();
    // The flow's results summary is pictured and closed at its end, as the user closes it.
    host_driver::TSummaryReader summary(QStringLiteral("flow-summary-") +
                                        QFileInfo(Project).completeBaseName());
    summary.PrintFirst = true;
    host.Send("Gatecraft:FlowAction",
              QStringLiteral("Action=CompileHardDeviceFileAndDownload|Index=%1").arg(index + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetDeviceState() == eDeviceState_Programmed; },
                                host_driver::cBoardStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString() << "\n"
        << Messages(workspace).join(u'\n').toStdString();
    if (ABoardFpga) {
        EXPECT_TRUE(host_driver::ReadFpgaConfiguration().Done);
    }
    // The vendor's report summarised: the Xilinx map's slices, the Quartus fitter's logic elements.
    EXPECT_TRUE(summary.Rows.join(u'\n').contains(ABoardFpga ? u"Slices"_qs : u"Total logic elements"_qs))
        << summary.Rows.join(u'\n').toStdString();
    // Its Print lays the summary out with the layout the installation ships.
    EXPECT_EQ(summary.ReportTitle, QStringLiteral("Results Summary"));
    EXPECT_TRUE(summary.ReportStatus.endsWith(QStringLiteral(" rows"))) << summary.ReportStatus.toStdString();
    // Its Report menu opens the vendor's reports.
    EXPECT_FALSE(summary.OpenedReports.isEmpty());
    const QStringList messages = Messages(workspace);
    EXPECT_TRUE(messages.filter(QStringLiteral("[Error]")).isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("Missing sub-Project")).isEmpty())
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // The devices view's strip under the FPGA: each stage's Properties button opens the
    // stage's options, which are cancelled; its report button opens the stage's reports.
    form->ActionDevices->trigger();
    // Each category of the strip opened, as the user opens it, to show its stages.
    const auto buttonsTipped = [](const QString& ATip) {
        std::vector<QPushButton*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QPushButton* button : window->findChildren<QPushButton*>())
                if (button->isVisible() && button->isEnabled() && button->toolTip().endsWith(ATip))
                    found.push_back(button);
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !buttonsTipped(QStringLiteral("Expand/Collapse")).empty(); },
                                host_driver::cBoardStepTimeout));
    for (size_t i = 0, count = buttonsTipped(QStringLiteral("Expand/Collapse")).size(); i < count; ++i) {
        const std::vector<QPushButton*> expanders = buttonsTipped(QStringLiteral("Expand/Collapse"));
        if (i < expanders.size()) expanders[i]->click();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    std::vector<QPushButton*> properties;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !(properties = buttonsTipped(QStringLiteral(" Properties"))).empty(); },
                        host_driver::cBoardStepTimeout))
        << "the strip offers the stages' properties";
    {
        const host_driver::TCancelledDialogs cancelled;
        // The strip is laid out again as the stages change: each button is found afresh.
        const size_t count = properties.size();
        for (size_t i = 0; i < count; ++i) {
            properties = buttonsTipped(QStringLiteral(" Properties"));
            if (i >= properties.size()) break;
            QPushButton* button = properties[i];
            dialogs.Shown.clear();
            button->click();
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialogs.Shown.isEmpty())
                << button->toolTip().toStdString() << ": " << dialogs.Shown.join(u'\n').toStdString();
        }
        EXPECT_FALSE(cancelled.Opened.isEmpty()) << "a stage's options dialog opened";
    }
    host_driver::GoOffline(form);
}

} // namespace host_example_flows

TEST(HostExampleFlowsChild, DISABLED_Blinky) {
    host_example_flows::RunsItsWholeFlow(QStringLiteral("Demo.DsnWrk"),
                                         QStringLiteral("Blinky/Blinky.PrjFpg"));
}

TEST(HostExampleFlowsChild, DISABLED_Counter51) {
    host_example_flows::RunsItsWholeFlow(QStringLiteral("Counter51.DsnWrk"),
                                         QStringLiteral("Counter51Fpga/Counter51Fpga.PrjFpg"));
}

TEST(HostExampleFlowsChild, DISABLED_Instruments) {
    host_example_flows::RunsItsWholeFlow(QStringLiteral("Instruments.DsnWrk"),
                                         QStringLiteral("Instruments/Instruments.PrjFpg"));
}

// The blinker built for an Altera Cyclone II put in place of the board's FPGA: the Quartus
// flow on the simulated Quartus tools, and the raw bitstream it makes clocked into the part.
TEST(HostExampleFlowsChild, DISABLED_CycloneBlinky) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("EP2C35"));
    host_example_flows::RunsItsWholeFlow(QStringLiteral("CycloneBlinky.DsnWrk"),
                                         QStringLiteral("CycloneBlinky/CycloneBlinky.PrjFpg"), false);
}

TEST(HostExampleFlowsRun, EveryShippedExampleRunsItsWholeFlowOnTheSimulatedBoard) {
    // The vendor-tool folder on the simulated vendor tools, as `scripts/run` sets it.
    const testing_support::EnvironmentScope tools("XILINX", testing_support::BinDir() +
                                                                QStringLiteral("/SimVendorTools/Xilinx"));
    for (const char* example : {"Blinky", "Counter51", "Instruments"}) {
        SCOPED_TRACE(example);
        host_driver::RunChildScenario(
            QStringLiteral("HostExampleFlowsChild.DISABLED_") + QLatin1String(example), QString());
    }
    const testing_support::EnvironmentScope quartus(
        "QUARTUS_ROOTDIR", testing_support::BinDir() + QStringLiteral("/SimVendorTools/Altera/quartus"));
    host_driver::RunChildScenario(QStringLiteral("HostExampleFlowsChild.DISABLED_CycloneBlinky"),
                                  QStringLiteral("EP2C35"));
}
