// A sub-project linked in the running program: Rackmere opens the demo workspace, whose board
// project holds a KiCad sheet with the board's FPGA; the Projects panel's Structure Editor
// compiles both projects and lists the FPGA component under its sheet; the FPGA project's
// configuration dragged onto it is written into the component on its sheet (the sub-project
// and its configuration, saved into the KiCad file) and into the board project's structure
// file, and the editor shows the FPGA project under its component. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"
#include "testing/TreeCaptions.h"

namespace host_sub_project {

// One placed part of the board's FPGA, with its pin, as KiCad 6 writes a sheet.
const QByteArray cFpgaSheet = R"((kicad_sch (version 20211123) (generator eeschema)
  (uuid 6a1c7d0e-0b8e-4c43-9d2f-3a2b1c0d0001)
  (paper "A4")
  (lib_symbols
    (symbol "Tessaplex:TESSAPLEX_FPGA" (in_bom yes) (on_board yes)
      (property "Reference" "U" (id 0) (at 0 7.62 0))
      (property "Value" "TESSAPLEX_FPGA" (id 1) (at 0 -7.62 0))
      (symbol "TESSAPLEX_FPGA_0_1"
        (rectangle (start -5.08 5.08) (end 5.08 -5.08) (stroke (width 0)) (fill (type background))))
      (symbol "TESSAPLEX_FPGA_1_1"
        (pin input line (at -10.16 0 0) (length 5.08) (name "CLK" (effects (font (size 1.27 1.27))))
          (number "1" (effects (font (size 1.27 1.27))))))))
  (symbol (lib_id "Tessaplex:TESSAPLEX_FPGA") (at 100 80 0) (unit 1) (in_bom yes) (on_board yes)
    (uuid 6a1c7d0e-0b8e-4c43-9d2f-3a2b1c0d0002)
    (property "Reference" "U1" (id 0) (at 100 72 0))
    (property "Value" "TESSAPLEX_FPGA" (id 1) (at 100 88 0))
    (pin "1" (uuid 6a1c7d0e-0b8e-4c43-9d2f-3a2b1c0d0003)))
  (sheet_instances (path "/" (page "1")))
  (symbol_instances
    (path "/6a1c7d0e-0b8e-4c43-9d2f-3a2b1c0d0002" (reference "U1") (unit 1) (value "TESSAPLEX_FPGA")
      (footprint ""))))
)";

QTreeWidgetItem* Node(QTreeWidget* Tree, const QString& Caption) {
    return Tree->findItems(Caption, Qt::MatchFixedString | Qt::MatchRecursive).value(0);
}

QString Text(const QString& Path) {
    return QString::fromUtf8(testing_support::ReadFile(Path))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace host_sub_project

using namespace host_sub_project;

TEST(HostSubProjectLinkChild, DISABLED_AConfigurationDroppedOnTheBoardsFpgaIsLinkedOnItsSheetAndShown) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Fpga.kicad_sch"), cFpgaSheet);
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    testing_support::WriteFile(board,
                               "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Fpga.kicad_sch\r\n");
    const QString fpga = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* window = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    window->resize(380, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* radioStructure = window->findChild<QRadioButton*>(QStringLiteral("Radio_Structure"));
    ASSERT_TRUE(radioStructure);
    radioStructure->click();
    auto* structure = window->findChild<QTreeWidget*>(QStringLiteral("StructureGrid"));
    auto* subProjects = window->findChild<QTreeWidget*>(QStringLiteral("SubProjectsGrid"));
    auto* update = window->findChild<QAbstractButton*>(QStringLiteral("btnUpdate"));
    ASSERT_TRUE(structure && subProjects && update);
    // The compile reads the sheet's components and the FPGA project's target device.
    const QStringList modals = host_panels::ClickRejectingModals(update);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(u'|').toStdString();
    const auto captions = [](QTreeWidget* Tree) { return testing_support::TreeCaptions(Tree).join(u'|'); };
    QTreeWidgetItem* component = Node(structure, QStringLiteral("U1 [TESSAPLEX_FPGA]"));
    ASSERT_TRUE(component) << captions(structure).toStdString();
    QTreeWidgetItem* configuration =
        Node(subProjects, QStringLiteral("Default - All Constraints [TESSAPLEX_FPGA]"));
    ASSERT_TRUE(configuration) << captions(subProjects).toStdString();

    // Pressed on the configuration, let go over the component.
    const QPoint from = subProjects->visualItemRect(configuration).center();
    QTest::mousePress(subProjects->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(subProjects->viewport(), Qt::LeftButton, {}, from);
    QMimeData data;
    const QPoint onto = structure->visualItemRect(component).center();
    QDragEnterEvent enter(onto, Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &enter);
    QDragMoveEvent move(onto, Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &move);
    EXPECT_TRUE(move.isAccepted()) << "the component takes the configuration of its device";
    QDropEvent drop(QPointF(onto), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &drop);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // Shown: the FPGA project with its configuration under its component, no root of its own.
    EXPECT_TRUE(Node(structure, QStringLiteral("Blinky.PrjFpg / Default - All Constraints")))
        << captions(structure).toStdString();
    host_panels::Save(window->grab().toImage(), QStringLiteral("structure-editor-sub-project-linked"));
    // Recorded: in the board project's structure file, beside what the compile wrote there.
    const QStringList items = Text(board + QStringLiteral("Structure")).trimmed().split(u'\n');
    EXPECT_EQ(items.value(2).toStdString(),
              ("Record=SubProject|Designator=U1|Path=" + fpga + "|Configuration=Default - All Constraints")
                  .toStdString());
    EXPECT_TRUE(
        items.value(1).startsWith(QStringLiteral("Record=FPGA_COMPONENT|BaseComponentDesignator=U1|")))
        << items.join(u'\n').toStdString();
    // ... and on the sheet, whose component names the sub-project and its configuration once saved.
    window->findChild<QRadioButton*>(QStringLiteral("Radio_File"))->click();
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    host_panels::ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Save All"));
    const QString saved = Text(sheet);
    EXPECT_TRUE(saved.contains(QStringLiteral("(property \"SubProject\" \"../Blinky/Blinky.PrjFpg\"")))
        << saved.toStdString();
    EXPECT_TRUE(
        saved.contains(QStringLiteral("(property \"SubProjectConfiguration\" \"Default - All Constraints\"")))
        << saved.toStdString();
    // Compiled again, the link is read from the sheet.
    radioStructure->click();
    EXPECT_TRUE(host_panels::ClickRejectingModals(update).isEmpty());
    EXPECT_EQ(captions(structure).toStdString(), "Board.PrjPcb|  Fpga.kicad_sch|    U1 [TESSAPLEX_FPGA]|     "
                                                 " Blinky.PrjFpg / Default - All Constraints");
}

TEST(HostSubProjectLinkRun,
     AConfigurationDroppedOnTheBoardsFpgaIsLinkedOnItsSheetAndShownInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSubProjectLinkChild.DISABLED_"
                       "AConfigurationDroppedOnTheBoardsFpgaIsLinkedOnItsSheetAndShown"),
        QString());
}
