// KiCad boards in the running program: Rackmere opens a copy of the demo folder's KiCad workspace
// (KicadDemo.DsnWrk) with its board project's sheet and board, which the installed PCB editor module
// ("PCB") reads and shows; a net clicked in the Navigator and probed from the sheet is highlighted on the
// board and zoomed to; with a part renamed on the sheet, a net renamed and a footprint removed on the
// board before the program starts, "Compare" from the board (which takes the sheet's side) makes a change
// order that, executed, writes the new designator, the net's name and the footprint again (from its
// library, or the board's like one) into the board's file and changes no other line; compared again, no
// difference is left; compared as drawn with a copy whose track moved, the
// Differences panel names that track's net alone. The unchanged demo compares equal with its board, and
// a value changed on the board is its one difference. Skips when the demo's sheets and board are not in the
// workspace (scripts/setup copies them from kicad-demos). Run in child processes, so that the host's modules
// are loaded by each run alone.
#include <gtest/gtest.h>

#include <iostream>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostCrossProbe.h"
#include "rackmere/tests/HostKicadCompare.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_SExpression.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_kicad_board_test {

QWidget* BoardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView")) return widget;
    return nullptr;
}

// Pixels near the colour, every second one counted.
int Pixels(const QImage& Image, const QColor& Colour) {
    int n = 0;
    for (int y = 0; y < Image.height(); y += 2)
        for (int x = 0; x < Image.width(); x += 2) {
            const QColor c = Image.pixelColor(x, y);
            n += std::abs(c.red() - Colour.red()) + std::abs(c.green() - Colour.green()) +
                     std::abs(c.blue() - Colour.blue()) <
                 40;
        }
    return n;
}

InterfacePtr<IProject> DemoProject() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (workspace->DM_Projects(i)->DM_ProjectFileName() == QLatin1String("PicProgrammer.PrjPcb"))
            return workspace->DM_Projects(i);
    return nullptr;
}

} // namespace host_kicad_board_test

using namespace host_kicad_board_test;
using namespace host_kicad_compare;

TEST(HostKicadBoardChild, DISABLED_TheDemoBoardIsShownHighlightedAndUpdatedFromItsSheet) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(board) || !QFileInfo::exists(sheet))
        GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    // R1 becomes R101 on the sheet before the program starts, as KiCad writes it: in the
    // symbol's property and in the root's record of its placement.
    QByteArray sheetBytes = testing_support::ReadFile(sheet);
    const QByteArray r1 = "(property \"Reference\" \"R1\"";
    ASSERT_EQ(sheetBytes.count(r1), 1);
    sheetBytes.replace(r1, "(property \"Reference\" \"R101\"");
    ASSERT_EQ(sheetBytes.count("(reference \"R1\")"), 1);
    sheetBytes.replace("(reference \"R1\")", "(reference \"R101\")");
    testing_support::WriteFile(sheet, sheetBytes);
    // On the board: the net /VPP_ON named /VPP_ENABLE, and R4's footprint gone.
    QByteArray boardBytes = testing_support::ReadFile(board);
    ASSERT_GT(boardBytes.count("\"/VPP_ON\""), 2);
    boardBytes.replace("\"/VPP_ON\"", "\"/VPP_ENABLE\"");
    {
        const TSExprDocument tree(boardBytes);
        for (uint32_t item : tree.Children(tree.Root()))
            if (tree.Head(item) == "footprint" && tree.Raw(item).contains("(fp_text reference \"R4\"")) {
                const TSExprNode& node = tree.Node(item);
                boardBytes.remove(qsizetype(node.Begin), qsizetype(node.End - node.Begin));
                break;
            }
    }
    ASSERT_EQ(boardBytes.count("(fp_text reference \"R4\""), 0);
    testing_support::WriteFile(board, boardBytes);
    const QByteArray before = testing_support::ReadFile(board);

    // The parallel-port driver's install question the devices view may ask meanwhile: No.
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet, board});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(board);
    ASSERT_TRUE(document) << "the board is open";
    ASSERT_TRUE(document->GetServerModule());
    EXPECT_EQ(document->GetServerModule()->GetModuleName().toStdString(), "PCB");

    // The board shown by the editor's view: the top copper red, the bottom copper blue.
    QWidget* view = BoardView();
    ASSERT_NE(view, nullptr);
    view->resize(1100, 780);
    QApplication::processEvents();
    const QImage picture = SaveScreenshot(*view, QStringLiteral("kicad-board"));
    EXPECT_GT(Pixels(picture, QColor(0x4D, 0x7F, 0xC4)), 300) << "the bottom layer's tracks are drawn";
    EXPECT_GT(Pixels(picture, QColor(0xC2, 0xC2, 0x00)), 100) << "the through-hole pads are drawn";

    // The project compiled; the net of the sheet's R101 clicked in the Navigator (which lists
    // the sheets), then probed from the sheet (as the sheet's editor broadcasts it): the board
    // highlights the net and zooms to it.
    const InterfacePtr<IProject> project = DemoProject();
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->DM_Compile());
    InterfacePtr<INet> vpp;
    for (int i = 0; i < project->DM_LogicalDocumentCount() && !vpp; ++i) {
        const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
        for (int n = 0; n < document->DM_NetCount() && !vpp; ++n)
            if (document->DM_Nets(n)->DM_NetName() == QLatin1String("VPP")) vpp = document->DM_Nets(n);
    }
    ASSERT_TRUE(vpp);
    rackmere::TServerViewPanelForm* navigator = host_panels::ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    navigator->resize(360, 640);
    QTreeView* documents = host_panels::List(navigator, "Tree_Documents");
    QTreeView* nets = host_panels::List(navigator, "Tree_Nets");
    ASSERT_TRUE(documents && nets);
    EXPECT_EQ(Pixels(view->grab().toImage(), Qt::white), 0);
    ASSERT_TRUE(host_panels::ClickRow(documents, QStringLiteral("pic_programmer.kicad_sch")))
        << host_panels::Rows(documents).join(u'|').toStdString();
    ASSERT_TRUE(host_panels::ClickRow(nets, QStringLiteral("VPP")))
        << host_panels::Rows(nets).join(u'|').toStdString();
    QApplication::processEvents();
    client->BroadcastNotification(InterfacePtr<INotification>(static_cast<IViewNotificationStub*>(
        new host_driver::TCrossProbe(sheet, InterfacePtr<IInterface>(vpp.Get())))));
    QApplication::processEvents();
    view = BoardView();
    ASSERT_NE(view, nullptr);
    const QImage highlighted = SaveScreenshot(*view, QStringLiteral("kicad-board-navigator"));
    EXPECT_GT(Pixels(highlighted, Qt::white), 30) << "the net VPP is drawn highlighted on the board";
    EXPECT_GT(view->property("Zoom").toDouble(), 1.0) << "the board is zoomed to the net";

    // Compared from the board, which takes the sheet's side: the change order renames R1
    // on the board.
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        EXPECT_FALSE(user.Executed.isNull()) << user.Shown.join(u'\n').toStdString();
        // R1's new designator, the net's name and R4 with its pins, and nothing else: the
        // sheets' nets are named as the board names them.
        for (const char* row : {"Modify R1 -> R101", "Modify /VPP_ENABLE -> /VPP_ON", "Add R4"})
            EXPECT_TRUE(user.Rows.contains(QLatin1String(row))) << row << '\n'
                                                                << user.Rows.join(u'\n').toStdString();
        for (const QString& row : user.Rows)
            EXPECT_TRUE(!row.startsWith(QLatin1String("Modify")) ||
                        row == QLatin1String("Modify R1 -> R101") ||
                        row == QLatin1String("Modify /VPP_ENABLE -> /VPP_ON"))
                << row.toStdString();
    }
    // R4 back with its pads on their nets, beside the board.
    const QByteArray after = testing_support::ReadFile(board);
    const QByteArray r4 = FootprintOf(after, "R4");
    ASSERT_FALSE(r4.isEmpty()) << "R4 was added";
    EXPECT_EQ(r4.count("(net "), 2) << r4.toStdString();
    EXPECT_TRUE(r4.contains("\"/PC-DATA-OUT\"") && r4.contains("\"GND\"")) << r4.toStdString();
    // Probed from the sheet, the added part is lit and zoomed to beside the board's edge.
    InterfacePtr<IComponent> added;
    for (int i = 0; i < project->DM_LogicalDocumentCount() && !added; ++i) {
        const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
        for (int c = 0; c < document->DM_ComponentCount() && !added; ++c)
            if (document->DM_Components(c)->DM_PhysicalDesignator() == QLatin1String("R4"))
                added = document->DM_Components(c);
    }
    ASSERT_TRUE(added);
    client->BroadcastNotification(InterfacePtr<INotification>(static_cast<IViewNotificationStub*>(
        new host_driver::TCrossProbe(sheet, InterfacePtr<IInterface>(added.Get())))));
    QApplication::processEvents();
    view = BoardView();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(Pixels(SaveScreenshot(*view, QStringLiteral("kicad-board-added")), Qt::white), 10)
        << "R4 is drawn highlighted";
    // As diff tells it: R1's reference changed, and the lines naming the renamed net.
    QProcess diff;
    diff.start(QStringLiteral("diff"),
               {testing_support::WriteFile(
                    testing_support::MakeTempDir() + QStringLiteral("/before.kicad_pcb"), before),
                board});
    ASSERT_TRUE(diff.waitForFinished(30000));
    QStringList changed;
    for (const QString& line : QString::fromUtf8(diff.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u'<') || line.startsWith(u'>')) changed << line.simplified();
    ASSERT_FALSE(changed.isEmpty()) << "the board was written";
    EXPECT_TRUE(
        changed.contains(QStringLiteral("< (fp_text reference \"R1\" (at 0 -2.54 90) (layer \"F.SilkS\")")) ||
        changed.filter(QStringLiteral("(fp_text reference \"R101\"")).size() == 1)
        << changed.join(u'\n').toStdString();
    for (const QString& line : changed)
        EXPECT_TRUE(line.contains(QLatin1String("reference \"R1")) ||
                    line.contains(QLatin1String("VPP_ENABLE")) || line.contains(QLatin1String("VPP_ON")) ||
                    (line.startsWith(u'>') && r4.contains(line.mid(2).toUtf8())))
            << line.toStdString();

    // Compared again: no difference is left, since the board now holds what the sheets hold
    // and what it cannot hold is not compared.
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_FALSE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Rows.join(u'\n').toStdString();
        ASSERT_FALSE(user.Shown.isEmpty());
        EXPECT_TRUE(user.Shown.front().contains(QLatin1String("No Differences Detected")))
            << user.Shown.join(u'\n').toStdString();
    }

    // Compared as drawn with a copy whose first track moved by a millimetre: the Differences
    // panel names the moved track's net, changed, and nothing else.
    QByteArray moved = testing_support::ReadFile(board);
    const qsizetype segment = moved.indexOf("(segment (start ");
    ASSERT_GT(segment, 0);
    const qsizetype x = segment + qsizetype(strlen("(segment (start "));
    const qsizetype space = moved.indexOf(' ', x);
    moved.replace(x, space - x, QByteArray::number(moved.mid(x, space - x).toDouble() + 1, 'f', 3));
    const QString copyPath = copy + QStringLiteral("/PicProgrammer/moved.kicad_pcb");
    testing_support::WriteFile(copyPath, moved);
    host.Send("Atlasdesk:Difference", QStringLiteral("Document1=%1|Document2=%2").arg(board, copyPath));
    QApplication::processEvents();
    rackmere::TServerViewPanelForm* panel = host_panels::ViewWindow(QStringLiteral("Differences"));
    ASSERT_TRUE(panel && panel->isVisible());
    QTreeView* tree = nullptr;
    for (QTreeView* t : panel->findChildren<QTreeView*>())
        if (t->isVisibleTo(panel) && t->model() && t->model()->rowCount() > 0) tree = t;
    ASSERT_TRUE(tree);
    tree->expandAll();
    QStringList shown;
    for (QModelIndex row = tree->model()->index(0, 0); row.isValid(); row = tree->indexBelow(row))
        shown << row.data().toString().trimmed();
    EXPECT_EQ(shown.join(u'\n').toStdString(),
              "Differences Detected(1)\nChanged PCB Objects(1)\n"
              "Net /PC-CLOCK-OUT in pic_programmer.kicad_pcb <=> Net /PC-CLOCK-OUT in moved.kicad_pcb\n"
              "Net /PC-CLOCK-OUT\nNet /PC-CLOCK-OUT");
    panel->resize(640, 300);
    SaveScreenshot(*panel, QStringLiteral("kicad-board-physical"));
}

// The differences of the demo project's sheets and board as "Compare" writes them into a
// report file (one line each), with nothing asked; empty when there are none.
QStringList ReportedDifferences(host_driver::TWorkspaceHost& Host, const QString& Folder) {
    const QString report = Folder + QStringLiteral("/differences.txt");
    QFile::remove(report);
    TUser user;
    Host.Send("Atlasdesk:Compare", QStringLiteral("ReportFileName=") + report);
    EXPECT_TRUE(user.Shown.isEmpty()) << user.Shown.join(u'\n').toStdString();
    if (!QFileInfo::exists(report)) return {};
    // The first line names the fields.
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(report))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(!lines.isEmpty() && lines.front().startsWith(QLatin1String("Field=Project")))
        << lines.join(u'\n').toStdString();
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

// The texts of the Messages panel's messages.
QStringList MessageTexts() {
    QStringList texts;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
        texts << messages->Messages(i)->GetText();
    return texts;
}

// What the compile of the demo's project put in the Messages panel, and what stands there after
// the comparison.
struct TDemoMessages {
    QStringList Compiled, Compared;
};

// The differences "Compare" reports between the demo's sheets and its board, in a copy of the
// demo whose C2 has the value 470uF on the board when ChangeValue is set; with RenameNets, two
// nets are renamed on both, as KiCad writes the names: Pc/Data-Out (its "/" escaped) and Vpp_On.
// With Messages, the project is compiled first and the Messages panel read before and after.
QStringList DemoDifferences(bool ChangeValue, bool RenameNets = false, TDemoMessages* Messages = nullptr) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    EXPECT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (ChangeValue) {
        QByteArray bytes = testing_support::ReadFile(board);
        const QByteArray c2 = FootprintOf(bytes, "C2");
        EXPECT_TRUE(c2.contains("(fp_text value \"220uF\"")) << c2.toStdString();
        QByteArray c2Changed = c2;
        c2Changed.replace("(fp_text value \"220uF\"", "(fp_text value \"470uF\"");
        bytes.replace(c2, c2Changed);
        testing_support::WriteFile(board, bytes);
    }
    if (RenameNets) {
        QByteArray sheetBytes = testing_support::ReadFile(sheet),
                   boardBytes = testing_support::ReadFile(board);
        for (const auto& [from, to] :
             {std::pair{"PC-DATA-OUT", "Pc{slash}Data-Out"}, std::pair{"VPP_ON", "Vpp_On"}}) {
            EXPECT_TRUE(sheetBytes.contains(QByteArray("(label \"") + from + '"')) << from;
            EXPECT_TRUE(boardBytes.contains(QByteArray("\"/") + from + '"')) << from;
            sheetBytes.replace(QByteArray("(label \"") + from + '"', QByteArray("(label \"") + to + '"');
            boardBytes.replace(QByteArray("\"/") + from + '"', QByteArray("\"/") + to + '"');
        }
        testing_support::WriteFile(sheet, sheetBytes);
        testing_support::WriteFile(board, boardBytes);
    }
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet, board});
    const InterfacePtr<IProject> project = DemoProject();
    EXPECT_TRUE(project);
    if (!Messages || !project) return ReportedDifferences(host, copy);
    EXPECT_TRUE(project->DM_Compile());
    Messages->Compiled = MessageTexts();
    const QStringList differences = ReportedDifferences(host, copy);
    Messages->Compared = MessageTexts();
    return differences;
}

bool DemoInWorkspace() {
    const QString folder = QStringLiteral(RACKMERE_EXAMPLES_DIR "/Workspace/PicProgrammer/");
    return QFileInfo::exists(folder + QStringLiteral("pic_programmer.kicad_pcb")) &&
           QFileInfo::exists(folder + QStringLiteral("pic_programmer.kicad_sch"));
}

// The demo as KiCad left it compares equal with its board: the symbol fields a KiCad board
// does not hold are not compared, and each net of the sheets has the name the board gives it.
TEST(HostKicadBoardChild, DISABLED_TheUnchangedDemoComparesEqualWithItsBoard) {
    if (!DemoInWorkspace()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    const QStringList differences = DemoDifferences(false);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join(u'\n').toStdString();
}

// Nets named with a "/" (escaped in the files) and in mixed case, alike on the sheet and the
// board, are no difference: each side reads the names as KiCad shows them. The compile of the
// design, drawn on KiCad's grid, warns of nothing off the grid, and the comparison leaves the
// compile's messages in the Messages panel.
TEST(HostKicadBoardChild, DISABLED_NetsNamedWithEscapesAndMixedCaseCompareEqual) {
    if (!DemoInWorkspace()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    TDemoMessages messages;
    const QStringList differences = DemoDifferences(false, true, &messages);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join(u'\n').toStdString();
    // The demo's compile warns of other things (undriven nets, nets of two names).
    EXPECT_FALSE(messages.Compiled.isEmpty()) << "the compile's messages are in the panel";
    EXPECT_EQ(messages.Compiled.filter(QStringLiteral("Off grid")).join(u'\n').toStdString(), "");
    QStringList once = messages.Compiled;
    once.removeDuplicates();
    EXPECT_EQ(once.size(), messages.Compiled.size()) << "each warning once";
    for (const QString& message : messages.Compiled)
        EXPECT_TRUE(messages.Compared.contains(message))
            << "left by the comparison: " << message.toStdString();
}

// With one footprint's value changed on the board, that difference alone is reported.
TEST(HostKicadBoardChild, DISABLED_AValueChangedOnTheBoardIsTheOneDifference) {
    if (!DemoInWorkspace()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    const QStringList differences = DemoDifferences(true);
    ASSERT_EQ(differences.size(), 1) << differences.join(u'\n').toStdString();
    const QStringList fields = differences.front().split(u'|');
    ASSERT_GE(fields.size(), 8) << differences.front().toStdString();
    EXPECT_EQ(fields[5].toStdString(), "Different Comments");
    EXPECT_EQ(fields[6].toStdString(), "220uF [C2]");
    EXPECT_EQ(fields[7].toStdString(), "470uF [C2]");
}

// A footprint chosen on the sheet reaches the board through the comparison's change order:
// the board's R1 is replaced with the project library's footprint, standing where R1 stood
// with its pads on the nets they were on, and KiCad's own pcbnew module reads the saved board.
TEST(HostKicadBoardChild, DISABLED_AFootprintChosenOnTheSheetReplacesTheBoardsFootprint) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString board = demo.Folder + QStringLiteral("/pic_programmer.kicad_pcb");
    ASSERT_TRUE(QFileInfo::exists(board));
    // A resistor footprint of the project's library, written in the older library format.
    testing_support::WriteFile(
        demo.Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/R_NEW.kicad_mod"),
        "(module R_NEW (layer F.Cu) (tedit 5F95B8F7)\n"
        "  (fp_text reference REF** (at 0 -2) (layer F.SilkS) (effects (font (size 1 1) (thickness 0.15))))\n"
        "  (fp_text value R_NEW (at 0 2) (layer F.Fab) (effects (font (size 1 1) (thickness 0.15))))\n"
        "  (fp_arc (start 0 0) (end 3 0) (angle 180) (layer F.SilkS) (width 0.12))\n"
        "  (pad 1 thru_hole circle (at 0 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu *.Mask))\n"
        "  (pad 2 thru_hole circle (at 10.16 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu *.Mask))\n"
        ")\n");
    // R1's footprint chosen on the sheet.
    QByteArray sheetBytes = testing_support::ReadFile(demo.Sheet);
    const qsizetype r1 = sheetBytes.indexOf("(property \"Reference\" \"R1\"");
    ASSERT_GT(r1, 0);
    const qsizetype footprint = sheetBytes.indexOf("(property \"Footprint\" \"", r1);
    ASSERT_GT(footprint, r1);
    const qsizetype value = footprint + qsizetype(strlen("(property \"Footprint\" "));
    sheetBytes.replace(value, sheetBytes.indexOf('"', value + 1) + 1 - value, "\"footprints:R_NEW\"");
    // And in the root's record of R1's placement, which KiCad 6 reads the footprint from.
    const qsizetype record = sheetBytes.indexOf("(reference \"R1\") (unit 1)");
    ASSERT_GT(record, 0);
    const qsizetype recorded = sheetBytes.indexOf("(footprint \"", record) + qsizetype(strlen("(footprint "));
    sheetBytes.replace(recorded, sheetBytes.indexOf('"', recorded + 1) + 1 - recorded,
                       "\"footprints:R_NEW\"");
    testing_support::WriteFile(demo.Sheet, sheetBytes);
    {
        host_driver::TModalWindowUser installer("InstallConfirmForm",
                                                [](QWidget&) { return QStringLiteral("Button_No"); });
        host_driver::TWorkspaceHost host(
            {demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet, board});
        ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board));
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
    }
    const QByteArray replaced = FootprintOf(testing_support::ReadFile(board), "R1");
    ASSERT_TRUE(replaced.startsWith("(footprint \"footprints:R_NEW\"")) << replaced.left(300).toStdString();
    EXPECT_FALSE(replaced.contains("(angle ")) << "written in KiCad 6 syntax";
    // KiCad's own reader: R1 is the new footprint, its pads on R1's nets.
    QString read, errors;
    const int status =
        host_driver::RunPcbnewScript("pcbnew_footprint.py", {board, QStringLiteral("R1")}, read, errors);
    if (status == 3) {
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << errors.toStdString()
                  << "): install Debian's kicad package to check the saved board with it\n";
        return;
    }
    ASSERT_EQ(status, 0) << errors.toStdString();
    EXPECT_EQ(read.toStdString(), "footprints:R_NEW\n1\t/VPP_ON\n2\tNet-(D2-Pad2)");
}

TEST(HostKicadBoardRun, AFootprintChosenOnTheSheetReplacesTheBoardsFootprintInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadBoardChild.DISABLED_AFootprintChosenOnTheSheetReplacesTheBoardsFootprint"),
        QString());
}

TEST(HostKicadBoardRun, TheUnchangedDemoComparesEqualWithItsBoardInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadBoardChild.DISABLED_TheUnchangedDemoComparesEqualWithItsBoard"), QString());
}

TEST(HostKicadBoardRun, NetsNamedWithEscapesAndMixedCaseCompareEqualInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadBoardChild.DISABLED_NetsNamedWithEscapesAndMixedCaseCompareEqual"),
        QString());
}

TEST(HostKicadBoardRun, AValueChangedOnTheBoardIsTheOneDifferenceInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadBoardChild.DISABLED_AValueChangedOnTheBoardIsTheOneDifference"), QString());
}

TEST(HostKicadBoardRun, TheDemoBoardIsShownHighlightedAndUpdatedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadBoardChild.DISABLED_TheDemoBoardIsShownHighlightedAndUpdatedFromItsSheet"),
        QString());
}
