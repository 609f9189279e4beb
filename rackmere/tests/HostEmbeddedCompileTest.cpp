// An embedded project built and downloaded in the running program: Rackmere opens a copy of the
// demo workspace and its ARM7 project beside it (Arm7/Arm7.PrjEmb), whose tool chain service is
// the installation's System/Kitwarden.so over Debian's arm-none-eabi-gcc. "Compile" from the
// project's menu says which package to install while the compiler is hidden from the service,
// puts a deliberate error into the Messages panel, whose double click shows the line in the text
// editor, and, mended, links the program into the configured memories; live on the simulated
// board, the ARM7's panel in the rack greys its Download and Debug buttons with the reason while
// no project is linked; linked in the devices view, the panel's Download and the download
// stage's button write the image into the processor. The processor's panel opens its debugger
// panel, whose memory view, set to 8-bit cells, then shows the bytes "arm-none-eabi-objcopy -O
// binary" takes from the same ELF file, as the processor's program memory holds them, and its
// disassembly pane the instructions "arm-none-eabi-objdump -d" lists for that file. The panel's
// Debug, as "Start Debugging" does, then stops the core at main (the devices view's menu greys
// End Debugging while no session runs and Start Debugging while one does, each with its reason,
// as the panel greys Debug) and a step moves the editor's mark to the
// next line; two breakpoints set in the text editor's margin stop the core on their lines in the
// next session, round the loop again and again with a step between, each place the one
// arm-none-eabi-addr2line gives for the core's program counter; two stops in a row at the same
// breakpoint show the count the core's memory holds at each in the debugger panel's registers.
// Run in a child process, so that the host's modules are loaded by this run alone; it skips
// without the cross compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "platform/SettingsRoot.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DisassemblyListing.h"
#include "testing/ImagePixels.h"
#include "testing/TestSupport.h"

namespace host_embedded_compile {

// The panel's window shown from the tray's menu and sized for its picture; nil without it.
rackmere::TServerViewPanelForm* ShowPanel(const char* Name, int Width, int Height) {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main || !main->PopupMenuPopup()) return nullptr;
    QAction* action = gui_fakes::MenuItem(main->PopupMenu, QLatin1String(Name));
    if (!action) return nullptr;
    action->trigger();
    rackmere::TServerViewPanelForm* window = host_panels::ViewWindow(QLatin1String(Name));
    if (window) window->resize(Width, Height);
    return window;
}

// The rows of the Messages panel: each row's message text.
QStringList MessageRows(QTreeView* Tree) {
    QStringList rows;
    for (int r = 0; r < Tree->model()->rowCount(); ++r)
        rows << Tree->model()->index(r, 3).data().toString();
    return rows;
}

// The picture with lines of text below it, for what a picture cannot show (a tool tip).
QImage WithLines(const QImage& APicture, const QStringList& ALines) {
    const int lineHeight = 18;
    QImage picture(APicture.width(), APicture.height() + lineHeight * int(ALines.size()) + 6,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, APicture);
    for (int i = 0; i < ALines.size(); ++i)
        painter.drawText(QRect(6, APicture.height() + 3 + i * lineHeight, APicture.width() - 12, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, ALines[i]);
    return picture;
}

// Waits until a row of the Messages panel satisfies the test; the rows then.
QStringList WaitForRow(QTreeView* Tree, const std::function<bool(const QString&)>& Test) {
    QStringList rows;
    (void)QTest::qWaitFor(
        [&] {
            rows = MessageRows(Tree);
            return std::any_of(rows.begin(), rows.end(), Test);
        },
        60000);
    return rows;
}

// The bytes a memory view's grid shows from address 0 on, Count of them: with 8-bit cells
// each cell column's caption is its offset in the row and the first column the row's
// address, all hexadecimal. Problem says what was not shown.
QByteArray GridBytes(QTableView* Grid, qsizetype Count, QString& Problem) {
    QAbstractItemModel* model = Grid->model();
    QByteArray bytes(Count, '\0');
    QList<bool> seen(Count, false);
    const auto hex = [](QString Text, bool& Ok) {
        // Addresses are shown in groups of four digits ("0000 0010").
        Text.remove(u' ');
        return Text.toUInt(&Ok, 16);
    };
    for (int r = 0; r < model->rowCount(); ++r) {
        bool ok = false;
        const uint32_t row = hex(model->index(r, 0).data().toString(), ok);
        if (!ok || row >= uint32_t(Count)) break;
        for (int c = 1; c + 1 < model->columnCount(); ++c) {
            const uint32_t at = row + hex(model->headerData(c, Qt::Horizontal).toString(), ok);
            if (!ok || at >= uint32_t(Count)) continue;
            const uint32_t value = hex(model->index(r, c).data().toString(), ok);
            if (!ok || value > 0xFF) {
                Problem = QStringLiteral("the cell at %1 shows \"%2\"")
                              .arg(at)
                              .arg(model->index(r, c).data().toString());
                return bytes;
            }
            bytes[at] = char(value);
            seen[at] = true;
        }
    }
    if (const qsizetype missing = seen.indexOf(false); missing >= 0) {
        QStringList first;
        for (int c = 0; c < model->columnCount(); ++c)
            first << model->headerData(c, Qt::Horizontal).toString() + u'=' +
                         model->index(0, c).data().toString();
        Problem = QStringLiteral("the grid shows no cell at %1 (%2 rows: %3)")
                      .arg(missing)
                      .arg(model->rowCount())
                      .arg(first.join(u' '));
    }
    return bytes;
}

// An entry of a device's menu in the devices view: whether it is on, and why not when off.
struct TEntry {
    bool Enabled = false;
    QString Reason;
};

// The entries of the menu a right click on a device's picture in the devices view shows, by
// caption, for the device whose menu has Probe; empty while no device shows one.
std::map<QString, TEntry> DeviceMenuWith(QWidget* AView, const QString& AProbe) {
    std::map<QString, TEntry> entries;
    for (QWidget* panel : AView->findChildren<QWidget*>()) {
        auto* picture = panel->objectName().startsWith(QLatin1String("DevicePanel_"))
                            ? panel->findChild<QPushButton*>(QStringLiteral("Button_Picture"))
                            : nullptr;
        if (!picture || !picture->isVisible()) continue;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), picture->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(picture, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) continue;
        std::map<QString, TEntry> found;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                found[action->text().remove(u'&')] = {action->isEnabled(), action->toolTip()};
        menu->close();
        if (found.count(AProbe)) return found;
    }
    return entries;
}

const char* const cBrokenLine = "        count += (uint32_t)banner[count % (sizeof banner - 1)]";

} // namespace host_embedded_compile

namespace hec = host_embedded_compile;

TEST(HostEmbeddedCompileChild, DISABLED_TheArm7ProjectCompilesLinksAndDownloads) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("ARM7TDMI"));
    ASSERT_TRUE(QFile::exists(testing_support::SystemDir() + QStringLiteral("/Kitwarden.so")));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString source = copy + QStringLiteral("/Arm7/main.c");
    const QString output = copy + QStringLiteral("/Arm7/Output/");
    const QString image = output + QStringLiteral("Arm7_system_CODE.hex");
    const QByteArray good = testing_support::ReadFile(source);
    host_driver::TWorkspaceHost host(
        {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Arm7/Arm7.PrjEmb")});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* projects = nullptr;
    QTreeView* tree = host_panels::ShowProjectsTree(&projects);
    ASSERT_TRUE(tree);
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("Arm7.PrjEmb"));
    ASSERT_TRUE(node.isValid()) << "the workspace lists the embedded project";
    rackmere::TServerViewPanelForm* messagesWindow = hec::ShowPanel("Messages", 900, 300);
    ASSERT_TRUE(messagesWindow);
    auto* messages = messagesWindow->findChild<QTreeView*>(QStringLiteral("MainTree"));
    ASSERT_TRUE(messages);

    // Without the compiler, Compile says what to install and reports no success.
    qputenv("RACKMERE_TOOLCHAIN_PATH", testing_support::MakeTempDir().toUtf8());
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    QStringList rows = hec::WaitForRow(
        messages, [](const QString& Row) { return Row == QLatin1String("Build of Arm7 failed"); });
    qunsetenv("RACKMERE_TOOLCHAIN_PATH");
    EXPECT_TRUE(rows.join(u'\n').contains(QLatin1String("install gcc-arm-none-eabi")))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Build of Arm7 failed"))) << rows.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(image));

    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed (Debian package gcc-arm-none-eabi)";

    // A deliberate error: the Messages panel names its line, and a double click shows it.
    QByteArray broken = good;
    broken.replace(QByteArray(hec::cBrokenLine) + ';', QByteArray(hec::cBrokenLine));
    ASSERT_NE(broken, good);
    testing_support::WriteFile(source, broken);
    const int errorLine = int(good.left(good.indexOf(hec::cBrokenLine)).count('\n')) + 1;
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    const QString where = QStringLiteral("main.c:%1: error:").arg(errorLine);
    rows = hec::WaitForRow(messages, [&](const QString& Row) { return Row.startsWith(where); });
    int errorRow = -1;
    for (int r = 0; r < rows.size() && errorRow < 0; ++r)
        if (rows[r].startsWith(where)) errorRow = r;
    ASSERT_GE(errorRow, 0) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Build of Arm7 failed")));
    EXPECT_FALSE(QFile::exists(image)) << "a failed build leaves no image";
    QApplication::processEvents();
    host_panels::Save(
        testing_support::SideBySide(projects->grab().toImage(), messagesWindow->grab().toImage()),
        QStringLiteral("embedded-compile-error"));
    messages->setCurrentIndex(messages->model()->index(errorRow, 0));
    host_panels::DoubleClick(messages, messages->model()->index(errorRow, 0));
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("main.c"))); }, 10000))
        << dialogs.Shown.join(u'\n').toStdString();
    int line = -1, column = -1;
    editor->getCursorPosition(&line, &column);
    EXPECT_EQ(line + 1, errorLine) << "the editor shows the error's line";

    // Mended, the program links into the configured memories. The source is open, so the
    // watch of open files asks about the change first.
    testing_support::WriteFile(source, good);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dialogs.Shown.join(u'\n').contains(QLatin1String("has been modified at")); }, 20000))
        << dialogs.Shown.join(u'\n').toStdString();
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    rows = hec::WaitForRow(messages, [](const QString& Row) {
        return Row.startsWith(QLatin1String("Build of Arm7 succeeded"));
    });
    EXPECT_TRUE(rows.contains(QStringLiteral("Build of Arm7 succeeded: program images Arm7_system_CODE.hex")))
        << rows.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(image));
    const QString map = QString::fromUtf8(testing_support::ReadFile(output + QStringLiteral("Arm7.map")));
    EXPECT_TRUE(map.contains(QLatin1String("CODE             0x00000000         0x00008000")))
        << map.left(2000).toStdString();
    EXPECT_TRUE(map.contains(QLatin1String("DATA             0x00008000         0x00008000")));
    rackmere::TServerViewPanelForm* outputWindow = hec::ShowPanel("Output", 700, 300);
    ASSERT_TRUE(outputWindow);
    auto* memo = outputWindow->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("Build of Arm7.PrjEmb succeeded")))
        << memo->toPlainText().toStdString();
    projects->resize(300, 420);
    tree->expandAll();
    QApplication::processEvents();
    // The files of the build that the project's options call for (the start-up file, the map,
    // the memory linker file) are its generated documents.
    for (const char* file : {"Arm7_cstart.c", "Arm7.map", "arm7_mem.lsl"}) {
        QModelIndex node = host_panels::NodeOf(tree, QLatin1String(file));
        while (node.isValid() && node.data().toString() != QLatin1String("Generated"))
            node = node.parent();
        EXPECT_TRUE(node.isValid()) << file << " is no generated document";
    }
    host_panels::Save(
        testing_support::SideBySide(projects->grab().toImage(), messagesWindow->grab().toImage()),
        QStringLiteral("embedded-compile"));

    // The bytes the image must put into the processor.
    const QString binary = testing_support::MakeTempDir() + QStringLiteral("/Arm7.bin");
    QProcess objcopy;
    objcopy.start(QStringLiteral("arm-none-eabi-objcopy"), {QStringLiteral("-O"), QStringLiteral("binary"),
                                                            output + QStringLiteral("Arm7.elf"), binary});
    ASSERT_TRUE(objcopy.waitForFinished(60000));
    ASSERT_EQ(objcopy.exitCode(), 0);
    const QByteArray expected = testing_support::ReadFile(binary);
    ASSERT_GT(expected.size(), 32);

    // Live on the board, the ARM7 is linked to the project in the devices view and its
    // download stage sends the image.
    rackmere::TMainForm* form = rackmere::MainForm();
    int32_t index = -1;
    const InterfacePtr<IDeviceLink> link =
        host_driver::LiveWithHardDevice(form, dialogs.Shown, QStringLiteral("GenericARM7Device"), index);
    ASSERT_TRUE(link);
    const InterfacePtr<IKorvoDevice> core = link->GetKorvoDevice();
    ASSERT_TRUE(core);

    // "Instrument" on the ARM7 opens its panel in the rack: with no embedded project linked,
    // its Download and Debug buttons are greyed and say why.
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=HardDevice|Action=ShowViewer|Index=%1").arg(index + 1));
    QWidget* rack = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (rack = host_driver::ShownWindowWith(QStringLiteral("Instrument Rack - Hard Devices"),
                                                        "Label_Edit_PC"));
        },
        host_driver::cBoardStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    auto* panelDownload = rack->findChild<QWidget*>(QStringLiteral("Button_Download"));
    auto* panelDebug = rack->findChild<QWidget*>(QStringLiteral("Button_Debug"));
    ASSERT_TRUE(panelDownload && panelDebug) << "the processor panel has Download and Debug";
    const auto greyedFor = [](QWidget* AButton, const char* AReason) {
        return !AButton->isEnabled() && AButton->toolTip().contains(QLatin1String(AReason));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return greyedFor(panelDownload, "No embedded project is linked") &&
                   greyedFor(panelDebug, "No embedded project is linked");
        },
        host_driver::cBoardStepTimeout))
        << panelDownload->toolTip().toStdString() << " / " << panelDebug->toolTip().toStdString();
    rack->resize(740, 200);
    QApplication::processEvents();
    host_panels::Save(
        hec::WithLines(rack->grab().toImage(), {QStringLiteral("Download: ") + panelDownload->toolTip(),
                                                QStringLiteral("Debug: ") + panelDebug->toolTip()}),
        QStringLiteral("processor-panel-no-project"));

    form->ActionDevices->trigger();
    QComboBox* choice = nullptr;
    QStringList offered;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            offered.clear();
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* combo = qobject_cast<QComboBox*>(widget);
                    combo && combo->objectName() == QLatin1String("Combo_Project")) {
                    for (int i = 0; i < combo->count(); ++i)
                        offered << combo->itemText(i);
                    if (combo->isVisible() && combo->findText(QStringLiteral("Arm7 / Borvale ARM")) >= 0)
                        choice = combo;
                }
            return choice != nullptr;
        },
        20000))
        << "the devices view offers the project for the ARM7: " << offered.join(u',').toStdString() << "\n"
        << host_driver::ShownLabels().toStdString();
    choice->setCurrentIndex(choice->findText(QStringLiteral("Arm7 / Borvale ARM")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->GetProject() && link->DownloadFlow(); },
                                host_driver::cBoardStepTimeout));
    const InterfacePtr<IProcessFlow> stage = link->DownloadFlow();
    EXPECT_EQ(stage->StageCaption(), QStringLiteral("Download Arm7"));
    // The stage's run button in the device's flow strip, as the user presses it.
    const auto download = [&] {
        QPushButton* run = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* button = qobject_cast<QPushButton*>(widget);
                button && button->isVisible() &&
                button->toolTip() == QLatin1String("Download hex file for Arm7"))
                run = button;
        if (!run) return false;
        stage->ClearLastRunResult();
        run->click();
        return QTest::qWaitFor([&] { return stage->LastRunResult() == eFlowRun_Success; },
                               host_driver::cBoardStepTimeout);
    };
    // Linked, the panel's Download sends the image as the device's Download Program does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelDownload->isEnabled() && panelDebug->isEnabled(); },
                                host_driver::cBoardStepTimeout))
        << panelDownload->toolTip().toStdString() << " / " << panelDebug->toolTip().toStdString();
    stage->ClearLastRunResult();
    QTest::mouseClick(panelDownload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->LastRunResult() == eFlowRun_Success; },
                                host_driver::cBoardStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_TRUE(download()) << dialogs.Shown.join(u'\n').toStdString();
    core->PauseProcessor();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return core->ProcessorIsPaused() != 0; }, host_driver::cBoardStepTimeout));
    std::vector<uint32_t> back(size_t(expected.size()), 0xDEAD);
    ASSERT_TRUE(core->GetMemorySpace_Program());
    core->GetMemorySpace_Program()->ReadMemory(back.data(), 0, int32_t(back.size()));
    QByteArray read;
    for (uint32_t cell : back)
        read.append(char(cell & 0xFF));
    EXPECT_EQ(read.toHex().toStdString(), expected.toHex().toStdString())
        << "the processor holds the image's bytes";

    // The user's way to see them: the processor panel's debugger button opens the processor's
    // debugger panel with its memory view.
    ASSERT_NO_FATAL_FAILURE(host_driver::ClickButton(rack, "Button_KorvoDebugger"));
    QWidget* debugger = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (debugger = host_driver::ShownWindowWith(QString(), "KorvoProcessorForm")); },
        host_driver::cBoardStepTimeout))
        << "no window holds the debugger panel";
    debugger->resize(1000, 760);
    auto* pages = debugger->findChild<QTabWidget*>(QStringLiteral("Pages_MemorySpaces"));
    ASSERT_TRUE(pages) << "the debugger panel has its memory views";
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    ASSERT_GT(pages->count(), 0);
    pages->setCurrentIndex(0);
    QWidget* page = pages->currentWidget();
    auto* grid = page ? page->findChild<QTableView*>() : nullptr;
    ASSERT_TRUE(grid) << captions.join(u',').toStdString();
    QComboBox* width = nullptr;
    for (QComboBox* box : page->findChildren<QComboBox*>())
        if (box->findText(QStringLiteral("8-bit")) >= 0) width = box;
    ASSERT_TRUE(width) << "the memory view has its width box";
    width->setCurrentIndex(width->findText(QStringLiteral("8-bit")));
    QApplication::processEvents();
    QString problem;
    const QByteArray shown = hec::GridBytes(grid, expected.size(), problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString() << " (views " << captions.join(u',').toStdString()
                                   << ")";
    EXPECT_EQ(shown.toHex().toStdString(), expected.toHex().toStdString())
        << "the memory view shows the image's bytes (" << captions.join(u',').toStdString() << ")";

    // Its disassembly pane shows, address by address, the instructions
    // "arm-none-eabi-objdump -d" gives for the same image, decoded by the installation's
    // DisARM.so.
    QProcess objdump;
    objdump.start(QStringLiteral("arm-none-eabi-objdump"),
                  {QStringLiteral("-d"), output + QStringLiteral("Arm7.elf")});
    ASSERT_TRUE(objdump.waitForFinished(60000));
    ASSERT_EQ(objdump.exitCode(), 0);
    const std::vector<disassembly_listing::TPeerLine> listing =
        disassembly_listing::ObjdumpLines(objdump.readAllStandardOutput().toStdString());
    ASSERT_FALSE(listing.empty());
    std::map<uint64_t, const disassembly_listing::TPeerLine*> byAddress;
    for (const disassembly_listing::TPeerLine& line : listing)
        byAddress[line.Address] = &line;
    // The pane is the driver module's own class: it is read through its "shownLines"
    // property and moved with the keys a user presses (Home, Page Down).
    QWidget* paneFrame = debugger->findChild<QWidget*>(QStringLiteral("DisassemblerFrame"));
    auto* pane = paneFrame ? paneFrame->findChild<QAbstractScrollArea*>() : nullptr;
    ASSERT_TRUE(pane) << "the debugger panel has its disassembly pane";
    struct TShown {
        uint64_t Address;
        QString Text;
    };
    const auto shownLines = [&] {
        std::vector<TShown> lines;
        for (const QString& line : pane->property("shownLines").toStringList()) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() >= 3)
                lines.push_back({fields[0].toULongLong(nullptr, 16), fields.mid(2).join(u'\t')});
        }
        return lines;
    };
    // The image lies at the start of program memory, as the memory view showed.
    const uint64_t base = listing.front().Address;
    const uint64_t end = listing.back().Address + listing.back().Length;
    int compared = 0;
    QStringList mismatches;
    QTest::keyClick(pane, Qt::Key_Home);
    for (int page = 0; page < 200; ++page) {
        const std::vector<TShown> lines = shownLines();
        if (lines.empty() || lines.front().Address >= end - base) break;
        for (const TShown& line : lines) {
            const auto peer = byAddress.find(line.Address + base);
            if (peer == byAddress.end() || peer->second->Reduced) continue;
            const std::string& peerText = peer->second->Text;
            if (peerText.rfind(".word", 0) == 0) continue; // a literal pool: data to objdump
            const QString ours = line.Text.mid(line.Text.indexOf(QLatin1String("  ")) + 2);
            ++compared;
            if (disassembly_listing::Normal(ours.toStdString(), false) !=
                disassembly_listing::Normal(peerText, true))
                mismatches << QStringLiteral("%1: %2 against %3")
                                  .arg(line.Address, 0, 16)
                                  .arg(ours, QString::fromStdString(peerText));
        }
        QTest::keyClick(pane, Qt::Key_PageDown);
        const std::vector<TShown> next = shownLines();
        if (next.empty() || next.front().Address <= lines.front().Address) break;
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u'\n').toStdString();
    EXPECT_GE(compared, 20) << "instructions of the image compared";
    QTest::keyClick(pane, Qt::Key_Home);
    QApplication::processEvents();
    ASSERT_FALSE(shownLines().empty());
    EXPECT_TRUE(shownLines().front().Text.startsWith(QLatin1String("00000000  ")))
        << shownLines().front().Text.toStdString();
    QWidget* view = choice->window();
    view->resize(1000, 700);
    QApplication::processEvents();
    host_panels::Save(testing_support::SideBySide(view->grab().toImage(), debugger->grab().toImage()),
                      QStringLiteral("embedded-download"));

    // "Start Debugging" on the ARM7, as its menu in the devices view sends it: the program is
    // downloaded again, the core stops at main, and the text editor marks main's line.
    const QStringList sourceLines = QString::fromUtf8(good).split(u'\n');
    const auto lineOf = [&](const char* AText) {
        for (int i = 0; i < sourceLines.size(); ++i)
            if (sourceLines[i].contains(QLatin1String(AText))) return i + 1;
        return -1;
    };
    const int mainLine = lineOf("int main(void)"), countLine = lineOf("count += "),
              roundsLine = lineOf("rounds++");
    ASSERT_GT(mainLine, 0);
    ASSERT_GT(roundsLine, countLine);
    const qsizetype shownBefore = dialogs.Shown.size();
    // Markers of the editor's debug margin: 1 a breakpoint, 2 the stopped line.
    const auto markedLine = [&](int AMarker) { return editor->markerFindNext(0, 1 << AMarker) + 1; };
    const auto waitForStop = [&](int ALine) {
        return QTest::qWaitFor([&] { return markedLine(2) == ALine; }, host_driver::cBoardStepTimeout);
    };
    // Where the core stopped, as addr2line reads the program's line table.
    const auto peerLine = [&] {
        QProcess addr2line;
        addr2line.start(QStringLiteral("arm-none-eabi-addr2line"),
                        {QStringLiteral("-e"), output + QStringLiteral("Arm7.elf"),
                         QStringLiteral("0x%1").arg(core->GetProcessorRegister_PC()->GetValue(), 0, 16)});
        if (!addr2line.waitForFinished(60000)) return QString();
        // "<folder>/main.c:12 (discriminator 1)"
        return QString::fromUtf8(addr2line.readAllStandardOutput())
            .trimmed()
            .section(u' ', 0, 0)
            .section(u'/', -1);
    };
    // No session runs: the devices view's menu of the ARM7 offers Start Debugging and greys End
    // Debugging with its reason.
    const auto debugEntries = [&](bool ASession) {
        std::map<QString, hec::TEntry> entries;
        const bool settled = QTest::qWaitFor(
            [&] {
                entries = hec::DeviceMenuWith(view, QStringLiteral("Start Debugging"));
                return entries.count(QStringLiteral("End Debugging")) &&
                       entries[QStringLiteral("Start Debugging")].Enabled == !ASession &&
                       entries[QStringLiteral("End Debugging")].Enabled == ASession;
            },
            host_driver::cBoardStepTimeout);
        EXPECT_TRUE(settled) << "Start Debugging " << entries[QStringLiteral("Start Debugging")].Enabled
                             << ", End Debugging " << entries[QStringLiteral("End Debugging")].Enabled;
        return entries;
    };
    {
        auto entries = debugEntries(false);
        EXPECT_TRUE(entries[QStringLiteral("End Debugging")].Reason.contains(
            QLatin1String("No debugging session of this processor runs")))
            << entries[QStringLiteral("End Debugging")].Reason.toStdString();
        EXPECT_TRUE(entries[QStringLiteral("Download Program")].Enabled) << "the ARM7's menu downloads too";
    }
    // The panel's Debug starts the session as the menu's Start Debugging does.
    ASSERT_TRUE(panelDebug->isEnabled()) << panelDebug->toolTip().toStdString();
    QTest::mouseClick(panelDebug, Qt::LeftButton);
    ASSERT_TRUE(waitForStop(mainLine)) << "stopped at line " << markedLine(2) << "; "
                                       << dialogs.Shown.mid(shownBefore).join(u'\n').toStdString();
    EXPECT_TRUE(core->ProcessorIsPaused());
    {
        auto entries = debugEntries(true);
        EXPECT_TRUE(entries[QStringLiteral("Start Debugging")].Reason.contains(
            QLatin1String("A debugging session of this processor runs already")))
            << entries[QStringLiteral("Start Debugging")].Reason.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return greyedFor(panelDebug, "runs already"); },
                                host_driver::cBoardStepTimeout))
        << panelDebug->toolTip().toStdString();
    QApplication::processEvents();
    host_panels::Save(
        hec::WithLines(rack->grab().toImage(), {QStringLiteral("Debug: ") + panelDebug->toolTip()}),
        QStringLiteral("processor-panel-debugging"));
    EXPECT_EQ(peerLine().toStdString(), QStringLiteral("main.c:%1").arg(mainLine).toStdString());
    // The disassembly pane follows the core to main.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<TShown> lines = shownLines();
            return std::any_of(lines.begin(), lines.end(), [&](const TShown& Line) {
                return Line.Address == core->GetProcessorRegister_PC()->GetValue();
            });
        },
        host_driver::cBoardStepTimeout));
    QApplication::processEvents();
    host_panels::Save(debugger->grab().toImage(), QStringLiteral("debug-disassembly"));

    // A step over moves the editor's mark from main's line to the count's.
    QWidget* editorWindow = editor->window();
    const auto command = [&](const char* AName) {
        QAction* action = editorWindow->findChild<QAction*>(QLatin1String(AName));
        if (action) action->trigger();
        return action != nullptr;
    };
    ASSERT_TRUE(command("Action_StepOver")) << "the editor offers the debugger's Step Over";
    ASSERT_TRUE(waitForStop(countLine)) << "stopped at line " << markedLine(2) << "; "
                                        << dialogs.Shown.mid(shownBefore).join(u'\n').toStdString();
    EXPECT_EQ(peerLine().toStdString(), QStringLiteral("main.c:%1").arg(countLine).toStdString());

    // Breakpoints set in the editor's margin on the count's and the rounds' lines are kept by
    // the debugger; debugging again, the core stops at main, and Run stops it on the first.
    QsciScintilla& text = *editor;
    const auto clickMargin = [&](int ALine) {
        const int marginX = int(text.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) + 6;
        const long position = text.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, ALine - 1);
        const int lineY = int(text.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) +
                          text.textHeight(ALine - 1) / 2;
        QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(marginX, lineY));
    };
    const auto breakpointLines = [&] {
        QList<int> lines;
        for (int at = editor->markerFindNext(0, 1 << 1); at >= 0; at = editor->markerFindNext(at + 1, 1 << 1))
            lines << at + 1;
        return lines;
    };
    clickMargin(countLine);
    clickMargin(roundsLine);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return breakpointLines() == QList<int>{countLine, roundsLine};
        },
        10000))
        << "the margin marks both breakpoints";
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=HardDevice|Action=EndDebug|Index=%1").arg(index + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLine(2) == 0; }, 10000));
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=HardDevice|Action=StartDebug|Index=%1").arg(index + 1));
    ASSERT_TRUE(waitForStop(mainLine)) << "stopped at line " << markedLine(2);
    ASSERT_TRUE(command("Action_Run")) << "the editor offers the debugger's Run";
    ASSERT_TRUE(waitForStop(countLine)) << "stopped at line " << markedLine(2) << "; "
                                        << dialogs.Shown.mid(shownBefore).join(u'\n').toStdString();
    EXPECT_EQ(peerLine().toStdString(), QStringLiteral("main.c:%1").arg(countLine).toStdString());
    EXPECT_EQ(breakpointLines(), (QList<int>{countLine, roundsLine})) << "the breakpoints stay marked";
    // The debugger panel's registers follow the core.
    auto* registers = debugger->findChild<QTreeWidget*>(QStringLiteral("Grid_ProcessorRegisters"));
    ASSERT_TRUE(registers);
    // A register's value as the panel's grid shows it in hex.
    const auto shownRegister = [&](const QString& AName) {
        for (int r = 0; r < registers->topLevelItemCount(); ++r)
            if (registers->topLevelItem(r)->text(0).compare(AName, Qt::CaseInsensitive) == 0)
                return registers->topLevelItem(r)->text(2).remove(u' ').toUInt(nullptr, 16);
        return 0xFFFFFFFFu;
    };
    const QString pcName = core->GetProcessorRegister_PC()->GetName();
    const auto shownPC = [&] { return shownRegister(pcName); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownPC() == core->GetProcessorRegister_PC()->GetValue(); },
                                host_driver::cBoardStepTimeout))
        << "the panel shows PC " << std::hex << shownPC();
    editorWindow->resize(700, 560);
    QApplication::processEvents();
    host_panels::Save(testing_support::SideBySide(editorWindow->grab().toImage(), debugger->grab().toImage()),
                      QStringLiteral("debug-breakpoint"));

    // Round the loop, resumed from each stop: Run to the rounds' breakpoint, a step to the
    // loop's head, Run back to the count's breakpoint, each stop the line addr2line gives for
    // the core's PC.
    const int loopLine = lineOf("for (;;)");
    ASSERT_GT(loopLine, mainLine);
    const std::pair<const char*, int> round[] = {
        {"Action_Run", roundsLine}, {"Action_StepOver", loopLine}, {"Action_Run", countLine}};
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& [action, line] : round) {
            SCOPED_TRACE(
                QStringLiteral("pass %1, %2 to line %3").arg(pass).arg(action).arg(line).toStdString());
            ASSERT_TRUE(command(action));
            ASSERT_TRUE(waitForStop(line)) << "stopped at line " << markedLine(2) << "; "
                                           << dialogs.Shown.mid(shownBefore).join(u'\n').toStdString();
            EXPECT_EQ(peerLine().toStdString(), QStringLiteral("main.c:%1").arg(line).toStdString());
        }
    // The program counted as its source says, once per round: count += banner[count % 12] and
    // rounds++, from 100 and 0 as the start-up code leaves them.
    uint32_t count = 100;
    const QByteArray banner("Arm7 counter");
    for (int pass = 0; pass < 3; ++pass)
        count += uint32_t(uchar(banner[int(count % uint32_t(banner.size()))]));
    std::vector<uint32_t> counters(8, 0);
    core->GetMemorySpace_Program()->ReadMemory(counters.data(), 0x8000, 8);
    const auto word = [&](int AAt) {
        return counters[size_t(AAt)] | counters[size_t(AAt) + 1] << 8 | counters[size_t(AAt) + 2] << 16 |
               counters[size_t(AAt) + 3] << 24;
    };
    EXPECT_EQ(word(0), count) << "count";
    EXPECT_EQ(word(4), 3u) << "rounds";

    // With the count's breakpoint cleared, Run stops at the rounds' breakpoint round after
    // round, at the same address each time: the count's store just before leaves the new count
    // in r3, and the panel shows it at every stop, as the core's memory holds it.
    clickMargin(countLine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return breakpointLines() == QList<int>{roundsLine}; }, 10000))
        << "the margin clears the count's breakpoint";
    std::vector<uint32_t> shownCounts;
    for (int stop = 0; stop < 2; ++stop) {
        SCOPED_TRACE(QStringLiteral("stop %1 at the rounds' breakpoint").arg(stop).toStdString());
        ASSERT_TRUE(command("Action_Run"));
        ASSERT_TRUE(waitForStop(roundsLine)) << "stopped at line " << markedLine(2);
        core->GetMemorySpace_Program()->ReadMemory(counters.data(), 0x8000, 8);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownRegister(QStringLiteral("r3")) == word(0); },
                                    host_driver::cBoardStepTimeout))
            << "the panel shows r3 " << std::hex << shownRegister(QStringLiteral("r3")) << ", the count is "
            << word(0);
        shownCounts.push_back(shownRegister(QStringLiteral("r3")));
        EXPECT_EQ(shownPC(), core->GetProcessorRegister_PC()->GetValue());
        // The memory view shows the image's bytes where the core stands on its breakpoint,
        // not the branch to itself that the debugger wrote there.
        QString unshown;
        EXPECT_EQ(hec::GridBytes(grid, expected.size(), unshown).toHex().toStdString(),
                  expected.toHex().toStdString())
            << unshown.toStdString();
    }
    ASSERT_EQ(shownCounts.size(), 2u);
    EXPECT_NE(shownCounts[0], shownCounts[1]) << "the count changed between the two stops";
    QApplication::processEvents();
    host_panels::Save(testing_support::SideBySide(editorWindow->grab().toImage(), debugger->grab().toImage()),
                      QStringLiteral("debug-breakpoint-again"));

    // End Debugging lets the program run on and clears the editor's mark.
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=HardDevice|Action=EndDebug|Index=%1").arg(index + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLine(2) == 0; }, 10000));
    EXPECT_TRUE(core->ProcessorIsRunning());
    debugEntries(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelDebug->isEnabled(); }, host_driver::cBoardStepTimeout))
        << panelDebug->toolTip().toStdString();
    EXPECT_EQ(dialogs.Shown.mid(shownBefore), QStringList());
    debugger->close();
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=HardDevice|Action=HideViewer|Index=%1").arg(index + 1));
    rack->close();

    // A source changed since the build: the download still runs, and says the image is stale.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    file.close();
    const qsizetype before = dialogs.Shown.size();
    EXPECT_TRUE(download());
    ASSERT_EQ(dialogs.Shown.size(), before + 1) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.last().contains(QLatin1String("are older than")))
        << dialogs.Shown.last().toStdString();
    host_driver::GoOffline(form);
}

TEST(HostEmbeddedCompileRun, TheArm7ProjectCompilesLinksAndDownloadsInTheRunningProgram) {
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed (Debian package gcc-arm-none-eabi)";
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedCompileChild.DISABLED_TheArm7ProjectCompilesLinksAndDownloads"),
        QStringLiteral("ARM7TDMI"));
}

// The demo's 8051 project in a folder whose path holds ";", which sdcc's linker would cut the
// names at: Compile refuses before any tool runs, and the Messages panel says why.
TEST(HostEmbeddedCompileChild, DISABLED_An8051ProjectInAFolderWithASemicolonIsRefusedWithItsReason) {
    const QString copy =
        host_driver::CopyOfDemoWorkspace(testing_support::MakeTempDir() + QStringLiteral("/demo;x"));
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Counter51.DsnWrk")});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("Counter51.PrjEmb"));
    ASSERT_TRUE(node.isValid()) << "the workspace lists the 8051 project";
    rackmere::TServerViewPanelForm* messagesWindow = hec::ShowPanel("Messages", 900, 300);
    ASSERT_TRUE(messagesWindow);
    auto* messages = messagesWindow->findChild<QTreeView*>(QStringLiteral("MainTree"));
    ASSERT_TRUE(messages);
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    const QStringList rows = hec::WaitForRow(
        messages, [](const QString& Row) { return Row == QLatin1String("Build of Counter51 failed"); });
    EXPECT_TRUE(rows.contains(QStringLiteral("Build of Counter51 failed"))) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("its linker cuts file names at \";\"")).size(), 1)
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.filter(QStringLiteral("<cannot open>")).isEmpty()) << "no tool ran";
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/Counter51/Output/Counter51.ihx")));
    host_panels::Save(messagesWindow->grab().toImage(), QStringLiteral("embedded-8051-semicolon-refused"));
}

TEST(HostEmbeddedCompileRun, An8051ProjectInAFolderWithASemicolonIsRefusedWithItsReason) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostEmbeddedCompileChild.DISABLED_An8051ProjectInAFolderWithASemicolonIsRefusedWithItsReason"),
        QString());
}
