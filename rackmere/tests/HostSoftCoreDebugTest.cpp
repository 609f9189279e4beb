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
#include <set>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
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

// The page of the debugger panel's memory views with that tab, made current, and its grid.
QAbstractItemView* ShowMemoryPage(QWidget& ADebugger, const QString& ATab) {
    auto* pages = ADebugger.findChild<QTabWidget*>(QStringLiteral("Pages_MemorySpaces"));
    for (int i = 0; pages && i < pages->count(); ++i)
        if (pages->tabText(i) == ATab) {
            pages->setCurrentIndex(i);
            return pages->widget(i)->findChild<QTableView*>();
        }
    return nullptr;
}

// The bytes a memory grid shows from an address on: rows of 16 cells from address 0, each row
// its address's column first.
std::vector<uint32_t> ShownBytes(QAbstractItemView& AGrid, uint64_t AAddress, int ACount) {
    std::vector<uint32_t> bytes;
    QAbstractItemModel* model = AGrid.model();
    for (int i = 0; i < ACount; ++i) {
        const uint64_t at = AAddress + uint64_t(i);
        const QModelIndex row = model->index(int(at / 16), 0);
        EXPECT_EQ(row.data().toString().remove(u' ').toULongLong(nullptr, 16), at / 16 * 16);
        bytes.push_back(model->index(int(at / 16), int(at % 16) + 1).data().toString().toUInt(nullptr, 16));
    }
    return bytes;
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
    // The memory views show the core as it stands at this stop: the internal RAM's page, chosen
    // now, holds what the core's own reads give (the start-up code has set count meanwhile).
    const auto coreBytes = [&](int32_t ASpace, uint64_t AAddress, int ACount) {
        std::vector<uint32_t> bytes(size_t(ACount), 0);
        core->GetMemorySpace(ASpace)->ReadMemory(bytes.data(), int64_t(AAddress), ACount);
        return bytes;
    };
    for (const auto& [tab, space] : {std::pair{"Data", 1}, std::pair{"Lower 128 / Upper 128", 2}}) {
        const QString name = QLatin1String(tab);
        const int32_t index = space;
        QAbstractItemView* grid = hscd::ShowMemoryPage(*debugger, name);
        ASSERT_TRUE(grid) << tab;
        QApplication::processEvents();
        EXPECT_EQ(hscd::ShownBytes(*grid, 0, 0x80), coreBytes(index, 0, 0x80)) << tab;
    }
    hscd::ShowMemoryPage(*debugger, QStringLiteral("Program"));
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
    std::vector<uint64_t> pageStarts;
    QTest::keyClick(pane, Qt::Key_Home);
    for (int page = 0; page < 100; ++page) {
        const std::map<uint64_t, QString> lines = shownLines();
        if (lines.empty()) break;
        pageStarts.push_back(lines.begin()->first);
        pageByPage.insert(lines.begin(), lines.end());
        if (lines.rbegin()->first >= uint64_t(imageSize)) break;
        QTest::keyClick(pane, Qt::Key_PageDown);
        const std::map<uint64_t, QString> next = shownLines();
        if (next.empty() || next.begin()->first <= lines.begin()->first) break;
    }
    int compared = 0;
    QStringList mismatches;
    const std::vector<disassembly_listing::TPeerLine> peerLines = disassembly_listing::D52Lines(
        testing_support::ReadFile(peerFolder + QStringLiteral("/counter.d52")).toStdString());
    // Where the program's instructions start as d52 reads them, up to its first data bytes.
    std::set<uint64_t> instructionStarts;
    uint64_t codeEnd = uint64_t(imageSize);
    for (const disassembly_listing::TPeerLine& peer : peerLines)
        if (peer.Text.rfind("db", 0) == 0)
            codeEnd = std::min<uint64_t>(codeEnd, peer.Address);
        else
            instructionStarts.insert(peer.Address);
    // Each page begins at an instruction: a page down moves by whole instructions.
    for (uint64_t start : pageStarts)
        if (start < codeEnd)
            EXPECT_TRUE(instructionStarts.count(start))
                << "a page begins inside an instruction at " << std::hex << start;
    for (const disassembly_listing::TPeerLine& peer : peerLines) {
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
    // The pane stands with the core's instruction first; Up puts the instruction before it
    // above it, and a page up too begins at an instruction.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::map<uint64_t, QString> lines = shownLines();
            return !lines.empty() && lines.begin()->first == pc();
        },
        host_driver::cBoardStepTimeout));
    QTest::keyClick(pane, Qt::Key_Up);
    {
        const std::map<uint64_t, QString> lines = shownLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_TRUE(instructionStarts.count(lines.begin()->first)) << std::hex << lines.begin()->first;
        EXPECT_EQ(std::next(lines.begin())->first, pc()) << "the instruction before the core's";
    }
    QTest::keyClick(pane, Qt::Key_PageUp);
    {
        const std::map<uint64_t, QString> lines = shownLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_LT(lines.begin()->first, pc());
        EXPECT_TRUE(instructionStarts.count(lines.begin()->first)) << std::hex << lines.begin()->first;
    }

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
    // Where the core stands on its breakpoint the program memory's page shows the program's
    // own bytes, as makebin wrote them, not the breakpoint the debugger put there.
    {
        QAbstractItemView* grid = hscd::ShowMemoryPage(*debugger, QStringLiteral("Program"));
        ASSERT_TRUE(grid);
        const QByteArray image = testing_support::ReadFile(peerFolder + QStringLiteral("/counter.bin"));
        ASSERT_GT(image.size(), qsizetype(pc() + 3));
        std::vector<uint32_t> program;
        for (uint64_t at = pc(); at < pc() + 3; ++at)
            program.push_back(uchar(image[qsizetype(at)]));
        EXPECT_EQ(hscd::ShownBytes(*grid, pc(), 3), program);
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
    // The debugger panel follows the core that runs on: Pause offered, Continue greyed, and the
    // last stop's register values no longer shown.
    auto* pause = debugger->findChild<QPushButton*>(QStringLiteral("Button_MCU_Pause"));
    auto* resume = debugger->findChild<QPushButton*>(QStringLiteral("Button_MCU_Continue"));
    auto* registers = debugger->findChild<QTreeWidget*>(QStringLiteral("Grid_ProcessorRegisters"));
    ASSERT_TRUE(pause && resume && registers);
    const auto shownPC = [&] {
        const QList<QTreeWidgetItem*> rows = registers->findItems(QStringLiteral("PC"), Qt::MatchExactly);
        return rows.isEmpty() ? QStringLiteral("no row") : rows[0]->text(2);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pause->isEnabled() && !resume->isEnabled(); },
                                host_driver::cBoardStepTimeout))
        << "Pause " << pause->isEnabled() << ", Continue " << resume->isEnabled();
    EXPECT_EQ(shownPC(), QString());
    // Its Pause stops the core and shows where.
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(core->ProcessorIsPaused());
    EXPECT_EQ(shownPC(), QString::number(pc(), 16).toUpper());
    EXPECT_TRUE(resume->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    QTest::mouseClick(resume, Qt::LeftButton);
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

// The debugger panel's program memory takes a relative file name as the core's project names
// its files: "Reload Last File..." finds a file the project's build wrote in its output folder
// and loads it without asking; a name the project holds nowhere is asked for.
TEST(HostSoftCoreDebugChild, DISABLED_AFileOfTheProjectsOutputLoadsByItsName) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW52"));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Counter51.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    host_driver::GoLive(form, dialogs.Shown);
    int32_t index = -1;
    InterfacePtr<IDeviceLink> link;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName().startsWith(QLatin1String("MRW52")) &&
                    links[i]->GetKorvoCore() && links[i]->GetKorvoCore()->GetEmbeddedProject()) {
                    index = int32_t(i);
                    link = links[i];
                }
            return link != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the soft core is linked to the embedded project";
    const InterfacePtr<IKorvoDevice> core = link->GetKorvoDevice();
    ASSERT_TRUE(core);
    const InterfacePtr<IProject> project =
        GetWorkspace()->DM_GetProjectFromPath(copy + QStringLiteral("/Counter51/Counter51.PrjEmb"));
    ASSERT_TRUE(project);
    const QString output = project->DM_InitializeOutputPath(QString());
    ASSERT_FALSE(output.isEmpty());
    const QString name = QStringLiteral("pattern.bin");
    ASSERT_FALSE(QFile::exists(copy + QStringLiteral("/Counter51/") + name));
    testing_support::WriteFile(QDir(output).filePath(name), QByteArray("\x12\x34\x56\x78", 4));
    // The workspace names the Intel HEX file of the project's non-volatile memory; once the
    // build wrote it, it is the program file the editor offers first.
    // The project's memory configuration, as its memory dialog stores it, holds one.
    project->DM_OptionsStorage()->AddExternalParameter(
        QStringLiteral("EDE"), QStringLiteral("Memory_Configuration"),
        QStringLiteral("Record[KORVO_CORE]{}ComponentDesignator[BOOT]{}Memory_Depth[4096]{}"
                       "Memory_UsageType[nvram]{}ProgramDownloadAddress[0]{}Memory_BusType[Program]{n}"));
    InterfacePtr<IWorkspaceEmbeddedTools> tools;
    ASSERT_TRUE(Supports(GetWorkspace(), tools));
    const InterfacePtr<IEmbeddedMemories> memories = tools->CreateEmbeddedMemories(3);
    memories->LoadFromProject(project, true);
    const InterfacePtr<IEmbeddedMemory> nvram = memories->GetNonVolatileMemory();
    ASSERT_TRUE(nvram) << "the stored memory configuration has a non-volatile memory";
    const QString programFile = nvram->GetHexFileName(project);
    testing_support::WriteFile(programFile, QByteArray(":00000001FF\n"));

    // The core's rack panel, and its "Korvo Debugger".
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=SoftDevice|Action=ShowViewer|Index=%1").arg(index + 1));
    QWidget* open = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("Button_KorvoDebugger")) open = widget;
            return open != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the core's panel is in the rack";
    open->window()->show();
    QTest::mouseClick(open, Qt::LeftButton);
    QWidget* debugger = nullptr;
    QComboBox* fileBox = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            debugger = host_driver::ShownWindowWith(QString(), "KorvoProcessorForm");
            if (debugger && hscd::ShowMemoryPage(*debugger, QStringLiteral("Program")))
                fileBox = debugger->findChild<QTabWidget*>(QStringLiteral("Pages_MemorySpaces"))
                              ->currentWidget()
                              ->findChild<QComboBox*>(QStringLiteral("Edit_ObjectCodeFilename"));
            return fileBox != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the debugger panel opens with its program memory";
    // The file box starts with the program file the project's build wrote for the core.
    EXPECT_EQ(fileBox->currentText(), programFile);
    QAction* reload = fileBox->parentWidget()->findChild<QAction*>(QStringLiteral("MenuItem_ReloadFile"));
    ASSERT_TRUE(reload);
    core->PauseProcessor();
    ASSERT_TRUE(core->ProcessorIsPaused());

    // The file dialog a load asks with, answered Cancel, each time it shows.
    QStringList asked;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window);
                dialog && dialog->isVisible() &&
                dialog->windowTitle() == QLatin1String("Choose Filename to Load")) {
                asked << dialog->findChild<QComboBox*>(QStringLiteral("Edit_FileName"))->currentText();
                dialog->reject();
            }
    });
    watch.start(50);
    const qsizetype shownBefore = dialogs.Shown.size();
    fileBox->setEditText(name);
    reload->trigger();
    EXPECT_EQ(asked, QStringList()) << "the output folder's file is loaded without asking";
    std::vector<uint32_t> bytes(4, 0);
    core->GetMemorySpace_Program()->ReadMemory(bytes.data(), 0, 4);
    EXPECT_EQ(bytes, (std::vector<uint32_t>{0x12, 0x34, 0x56, 0x78}));

    // A name neither beside the project nor in its output folder: the load asks for the file.
    fileBox->setEditText(QStringLiteral("nowhere.bin"));
    reload->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("nowhere.bin")});
    watch.stop();
    EXPECT_EQ(dialogs.Shown.mid(shownBefore), QStringList());
    debugger->close();
    host_driver::GoOffline(form);
}

TEST(HostSoftCoreDebugRun, AFileOfTheProjectsOutputLoadsByItsName) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSoftCoreDebugChild.DISABLED_AFileOfTheProjectsOutputLoadsByItsName"), QString(),
        QStringLiteral("1"), QString(), QStringLiteral("MRW52"));
}
