// Debugging a C program on a soft processor in the running program: Rackmere opens a copy of
// the demo's workspace Counter51.DsnWrk: the 8051 project (Counter51/Counter51.PrjEmb, built
// with sdcc through the installation's System/Kitwarden.so) and the FPGA project
// Counter51Fpga, which places an MRW52 core with the embedded project as its sub-project. It
// goes live on a simulated board whose soft chain holds that core. "Start Debugging" from the
// soft core's menu builds the program, downloads it, stops the core at main and marks the line
// in the text editor; the debugger panel's
// disassembly pane shows the program as d52 reads the same bytes; Step Over moves the mark
// over a call, and a breakpoint set in the editor's margin inside the called function is hit,
// twice. Every stop's line is the one sdcc's own listing (".rst") gives for the core's
// program counter. Run in a child process; it skips without sdcc, makebin or d52.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DisassemblyListing.h"
#include "testing/ImagePixels.h"
#include "testing/TestSupport.h"

namespace host_soft_core_debug {

// The C line sdcc's listings place each instruction on: ";\t<path>/main.c:<line>: ..."
// before the instructions of the line, each instruction's line beginning with its address.
std::map<uint64_t, int> ListingLines(const QString& AFolder) {
    static const QRegularExpression comment(QStringLiteral("^\\s+\\d+ ;\\s*\\S*main\\.c:(\\d+):"));
    static const QRegularExpression instruction(QStringLiteral("^\\s+([0-9A-F]{6}) [0-9A-F]{2} "));
    std::map<uint64_t, int> lines;
    for (const QString& name : QDir(AFolder).entryList({QStringLiteral("*.rst")}, QDir::Files)) {
        int line = 0;
        for (const QString& text :
             QString::fromLatin1(testing_support::ReadFile(AFolder + u'/' + name)).split(u'\n')) {
            if (const auto c = comment.match(text); c.hasMatch())
                line = c.captured(1).toInt();
            else if (const auto i = instruction.match(text); i.hasMatch() && line > 0)
                lines.emplace(i.captured(1).toULongLong(nullptr, 16), line);
        }
    }
    return lines;
}

bool RunTool(const QString& AProgram, const QStringList& AArguments, const QString& AFolder) {
    QProcess process;
    process.setWorkingDirectory(AFolder);
    process.start(AProgram, AArguments);
    const bool done = process.waitForFinished(60000) && process.exitCode() == 0;
    EXPECT_TRUE(done) << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString();
    return done;
}

} // namespace host_soft_core_debug

namespace hscd = host_soft_core_debug;

TEST(HostSoftCoreDebugChild, DISABLED_TheMrw52ProjectIsDebuggedInTheRunningProgram) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW52"));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString source = copy + QStringLiteral("/Counter51/main.c");
    const QString output = copy + QStringLiteral("/Counter51/Output");
    // The demo's workspace of the core: its FPGA project places the MRW52 after the board's
    // soft devices, with the embedded project as the core's sub-project.
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Counter51.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(host_panels::NodeOf(tree, QStringLiteral("Counter51.PrjEmb")).isValid());
    ASSERT_TRUE(host_panels::NodeOf(tree, QStringLiteral("Counter51Fpga.PrjFpg")).isValid());

    // Live on the board: the MRW52's place on the soft chain.
    host_driver::GoLive(form, dialogs.Shown);
    int32_t index = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName().startsWith(QLatin1String("MRW52"))) index = int32_t(i);
            return index >= 0;
        },
        host_driver::cBoardStepTimeout));

    InterfacePtr<IDeviceLink> link;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            link = index < int32_t(links.size()) ? links[size_t(index)] : nullptr;
            const InterfacePtr<IKorvoCore> core = link ? link->GetKorvoCore() : nullptr;
            return core && core->GetEmbeddedProject();
        },
        host_driver::cBoardStepTimeout))
        << "the soft core is linked to the embedded project";
    // The structure shipped is the one the FPGA project's compile writes from its sheet.
    const QString fpga = copy + QStringLiteral("/Counter51Fpga/Counter51Fpga.PrjFpg");
    const InterfacePtr<IProject> fpgaProject = GetWorkspace()->DM_GetProjectFromPath(fpga);
    ASSERT_TRUE(fpgaProject);
    const QByteArray shippedStructure = testing_support::ReadFile(fpga + QStringLiteral("Structure"));
    ASSERT_TRUE(fpgaProject->DM_Compile());
    EXPECT_EQ(testing_support::ReadFile(fpga + QStringLiteral("Structure")).toStdString(),
              shippedStructure.toStdString());
    const InterfacePtr<IKorvoDevice> core = link->GetKorvoDevice();
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->GetProcessorRegister_PC());
    const qsizetype shownBefore = dialogs.Shown.size();
    const auto shown = [&] { return dialogs.Shown.mid(shownBefore).join(u'\n').toStdString(); };

    // "Start Debugging" from the soft core's menu: no program yet, so it is built first.
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/Counter51.cdb")));
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=SoftDevice|Action=StartDebug|Index=%1").arg(index + 1));
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("main.c"))); },
                        host_driver::cBoardStepTimeout))
        << "the editor shows the stopped line; " << shown();
    ASSERT_TRUE(QFile::exists(output + QStringLiteral("/Counter51_system_ROM.hex"))) << shown();

    const QStringList sourceLines = QString::fromUtf8(testing_support::ReadFile(source)).split(u'\n');
    const auto lineOf = [&](const char* AText) {
        for (int i = 0; i < sourceLines.size(); ++i)
            if (sourceLines[i].contains(QLatin1String(AText))) return i + 1;
        return -1;
    };
    const int countLine = lineOf("count += "), roundsLine = lineOf("rounds++"),
              stepLine = lineOf("return steps[");
    ASSERT_GT(roundsLine, countLine);
    ASSERT_GT(countLine, stepLine);
    // Markers of the editor's debug margin: 1 a breakpoint, 2 the stopped line.
    const auto markedLine = [&](int AMarker) { return editor->markerFindNext(0, 1 << AMarker) + 1; };
    const auto waitForStop = [&](int ALine) {
        return QTest::qWaitFor([&] { return markedLine(2) == ALine && core->ProcessorIsPaused(); },
                               host_driver::cBoardStepTimeout);
    };
    // Where the core stands, as sdcc's listing places the instruction there.
    const std::map<uint64_t, int> listing = hscd::ListingLines(output);
    ASSERT_FALSE(listing.empty()) << "sdcc's listings in " << output.toStdString();
    const auto pc = [&] { return uint64_t(core->GetProcessorRegister_PC()->GetValue()); };
    const auto peerLine = [&] {
        const auto at = listing.find(pc());
        return at == listing.end() ? -1 : at->second;
    };

    // Stopped at main, whose first statement is the count's line.
    ASSERT_TRUE(waitForStop(countLine)) << "stopped at line " << markedLine(2) << "; " << shown();
    const QRegularExpressionMatch mainAddress =
        QRegularExpression(QStringLiteral("C:\\s+0*([0-9A-F]+)\\s+_main\\b"))
            .match(QString::fromLatin1(testing_support::ReadFile(output + QStringLiteral("/Counter51.map"))));
    ASSERT_TRUE(mainAddress.hasMatch()) << "sdcc's map names main";
    EXPECT_EQ(pc(), mainAddress.captured(1).toULongLong(nullptr, 16));
    EXPECT_EQ(peerLine(), countLine);

    // The debugger panel's disassembly pane, decoded by the installation's Dis51.so, against
    // d52 on the bytes sdcc's makebin takes from the same program.
    // The panel makes its pane when it is first shown.
    QWidget* debugger = nullptr;
    QAbstractScrollArea* pane = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            debugger = host_driver::ShownWindowWith(QString(), "KorvoProcessorForm");
            QWidget* frame =
                debugger ? debugger->findChild<QWidget*>(QStringLiteral("DisassemblerFrame")) : nullptr;
            pane = frame ? frame->findChild<QAbstractScrollArea*>() : nullptr;
            return pane != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "Start Debugging opens the debugger panel with its disassembly pane";
    debugger->resize(1000, 760);
    const auto shownLines = [&] {
        std::map<uint64_t, QString> lines;
        for (const QString& line : pane->property("shownLines").toStringList()) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() >= 3) {
                const QString text = fields.mid(2).join(u'\t');
                lines[fields[0].toULongLong(nullptr, 16)] = text.mid(text.indexOf(QLatin1String("  ")) + 2);
            }
        }
        return lines;
    };
    // The pane follows the core to main.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownLines().count(pc()) == 1; }, host_driver::cBoardStepTimeout));
    QWidget* editorWindow = editor->window();
    editorWindow->resize(700, 560);
    QApplication::processEvents();
    host_panels::Save(testing_support::SideBySide(editorWindow->grab().toImage(), debugger->grab().toImage()),
                      QStringLiteral("mrw52-debug-disassembly"));
    const QString peerFolder = testing_support::MakeTempDir();
    ASSERT_TRUE(hscd::RunTool(QStringLiteral("makebin"),
                              {output + QStringLiteral("/Counter51.ihx"), QStringLiteral("counter.bin")},
                              peerFolder));
    // makebin fills the code memory past the program with 0xFF: the program ends where the
    // last data record of the Intel HEX file ends.
    qsizetype imageSize = 0;
    for (const QByteArray& record :
         testing_support::ReadFile(output + QStringLiteral("/Counter51.ihx")).split('\n'))
        if (record.startsWith(':') && record.size() >= 9 && record.mid(7, 2) == "00")
            imageSize = std::max(imageSize, qsizetype(record.mid(3, 4).toUInt(nullptr, 16) +
                                                      record.mid(1, 2).toUInt(nullptr, 16)));
    ASSERT_GT(imageSize, 16);
    ASSERT_TRUE(hscd::RunTool(
        QStringLiteral("d52"),
        {QStringLiteral("-b"), QStringLiteral("-d"), QStringLiteral("-n"), QStringLiteral("counter")},
        peerFolder));
    std::map<uint64_t, QString> pageByPage;
    QTest::keyClick(pane, Qt::Key_Home);
    for (int page = 0; page < 100; ++page) {
        const std::map<uint64_t, QString> lines = shownLines();
        if (lines.empty()) break;
        pageByPage.insert(lines.begin(), lines.end());
        if (lines.rbegin()->first >= uint64_t(imageSize)) break;
        QTest::keyClick(pane, Qt::Key_PageDown);
        const std::map<uint64_t, QString> next = shownLines();
        if (next.empty() || next.begin()->first <= lines.begin()->first) break;
    }
    int compared = 0;
    QStringList mismatches;
    for (const disassembly_listing::TPeerLine& peer : disassembly_listing::D52Lines(
             testing_support::ReadFile(peerFolder + QStringLiteral("/counter.d52")).toStdString())) {
        const auto ours = pageByPage.find(peer.Address);
        if (peer.Address >= uint64_t(imageSize) || peer.Text.rfind("db", 0) == 0) continue;
        // d52 follows the jumps where the pane reads on from line to line: where one reads
        // data bytes as code their lines part, and meet again.
        if (ours == pageByPage.end()) continue;
        ++compared;
        if (disassembly_listing::CompareD52Style(ours->second.toStdString(), peer.Text) ==
            disassembly_listing::TD52Match::Different)
            mismatches << QStringLiteral("%1: %2 against %3")
                              .arg(peer.Address, 0, 16)
                              .arg(ours->second, QString::fromStdString(peer.Text));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u'\n').toStdString();
    EXPECT_GE(compared, 40) << "instructions of the program compared";
    // Home goes back to the program's start.
    QTest::keyClick(pane, Qt::Key_Home);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::map<uint64_t, QString> lines = shownLines();
            return !lines.empty() && lines.begin()->first == 0;
        },
        10000));

    // Step Over goes over the call to the rounds' line.
    const auto command = [&](const char* AName) {
        QAction* action = editorWindow->findChild<QAction*>(QLatin1String(AName));
        if (action) action->trigger();
        return action != nullptr;
    };
    ASSERT_TRUE(command("Action_StepOver")) << "the editor offers the debugger's Step Over";
    ASSERT_TRUE(waitForStop(roundsLine)) << "stopped at line " << markedLine(2) << "; " << shown();
    EXPECT_EQ(peerLine(), roundsLine);

    // A breakpoint set in the margin inside the called function: Run stops there, and once
    // more after the next round.
    QsciScintilla& text = *editor;
    const int marginX = int(text.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) + 6;
    const long position = text.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, stepLine - 1);
    const int lineY = int(text.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) +
                      text.textHeight(stepLine - 1) / 2;
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(marginX, lineY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return markedLine(1) == stepLine; }, 10000))
        << "the margin marks the breakpoint: " << markedLine(1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(command("Action_Run")) << "the editor offers the debugger's Run";
        ASSERT_TRUE(waitForStop(stepLine))
            << "round " << round << ": stopped at line " << markedLine(2) << "; " << shown();
        EXPECT_EQ(peerLine(), stepLine) << "round " << round;
        EXPECT_EQ(markedLine(1), stepLine) << "the breakpoint stays marked";
    }
    // The pane marks the core's place too.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownLines().count(pc()) == 1; }, host_driver::cBoardStepTimeout));
    QApplication::processEvents();
    host_panels::Save(testing_support::SideBySide(editorWindow->grab().toImage(), debugger->grab().toImage()),
                      QStringLiteral("mrw52-debug-breakpoint"));

    // End Debugging lets the program run on and clears the editor's mark.
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=SoftDevice|Action=EndDebug|Index=%1").arg(index + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLine(2) == 0; }, 10000));
    EXPECT_TRUE(core->ProcessorIsRunning());
    // Linking the core offers once to take the project's memories; nothing else is said.
    EXPECT_EQ(dialogs.Shown.mid(shownBefore), QStringList());
    debugger->close();
    host_driver::GoOffline(form);
}

TEST(HostSoftCoreDebugRun, TheMrw52ProjectIsDebuggedInTheRunningProgram) {
    for (const char* tool : {"sdcc", "makebin", "d52"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs sdcc and d52)";
    host_driver::RunChildScenario(
        QStringLiteral("HostSoftCoreDebugChild.DISABLED_TheMrw52ProjectIsDebuggedInTheRunningProgram"),
        QString(), QStringLiteral("1"), QString(), QStringLiteral("MRW52"));
}
