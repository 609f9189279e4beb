// The Report Manager in the running program: Rackmere opens a copy of the demo folder's
// KiCad workspace with its board project's sheet; the project menu's "Reports > Bill of
// Materials..." compiles the project and shows the Report Manager with the board's
// components; a column dragged into "Grouped Columns" folds them into lines; with the CSV format
// chosen, OK generates the bill of materials into the project's outputs, which python3's
// csv reads back. Skips when the demo's sheets are not in the workspace (scripts/setup
// copies them from kicad-demos). Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_report_manager_test {

QAction* FindAction(QMenu& Menu, const QString& Path) {
    const QStringList parts = Path.split(u'/');
    QMenu* menu = &Menu;
    for (int i = 0; i < parts.size(); ++i)
        for (QAction* action : menu->actions()) {
            if (action->text() != parts[i]) continue;
            if (i == parts.size() - 1) return action;
            menu = action->menu();
            break;
        }
    return nullptr;
}

QStringList TopTexts(const QAbstractItemModel& Model) {
    QStringList texts;
    for (int r = 0; r < Model.rowCount(); ++r)
        texts << Model.index(r, 0).data().toString();
    return texts;
}

} // namespace host_report_manager_test

using namespace host_report_manager_test;

TEST(HostReportManagerChild, DISABLED_TheProjectMenuShowsTheBoardsBillOfMaterialsAndGeneratesIt) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    std::vector<TNamedMenuEntry> entries;
    QString error;
    ASSERT_TRUE(ReadNamedMenu(QStringLiteral("MNAtlasdeskMenu_PopupProject"), entries, error,
                              testing_support::SystemDir() + QStringLiteral("/Menus/")))
        << error.toStdString();
    TNamedMenuHost menuHost;
    menuHost.IsRegistered = [](const QString& Server) {
        return Server.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) == 0;
    };
    menuHost.Run = [&](const QString& Process, const QString& Parameters) {
        host.Send(Process.toUtf8().constData(), Parameters);
    };
    const std::unique_ptr<QMenu> menu = BuildNamedMenu(entries, menuHost);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);

    QString caption, reportTitle, reportPdf;
    QStringList columns, lines, groups, reportRows, reportBoxes;
    host_driver::TModalWindowUser user("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        caption = Dialog.windowTitle();
        Dialog.resize(1180, 660);
        auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("MainGrid"));
        auto* grouped = Dialog.findChild<QTreeWidget*>(QStringLiteral("TLGroup"));
        auto* format = Dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_FileFormat"));
        if (!grid || !grouped || !format) return QStringLiteral("Button_Cancel");
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            columns << grid->model()->headerData(c, Qt::Horizontal).toString();
        lines = TopTexts(*grid->model());
        SaveScreenshot(Dialog, QStringLiteral("report-manager"));
        // "Report..." of the menu: the bill of materials in the report generator's window,
        // and its PDF.
        if (auto* popup = Dialog.findChild<QMenu*>(QStringLiteral("PopupMenu")))
            for (QAction* action : popup->actions())
                if (action->text() == QLatin1String("Report...")) action->trigger();
        QSet<QWidget*> seen;
        if (QWidget* window = host_report_window::NextReportWindow(seen)) {
            reportTitle = window->windowTitle();
            reportRows = host_report_window::ReportRows(*window);
            reportPdf = host_report_window::ExportedPdf(
                *window, testing_support::MakeTempDir() + QStringLiteral("/Bom.pdf"), reportBoxes);
            window->close();
        }
        // "Comment" dragged from "All Columns" into "Grouped Columns".
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-rackmere-bom-column"), "TLAvail\nComment");
        QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grouped->viewport(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grouped->viewport(), &drop);
        groups = TopTexts(*grid->model());
        SaveScreenshot(Dialog, QStringLiteral("report-manager-grouped"));
        format->setCurrentIndex(format->findData(0));
        return QStringLiteral("Button_OK");
    });
    bom->trigger();
    EXPECT_EQ(user.Shown, 1);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Bill of Materials For Project [PicProgrammer.PrjPcb]")))
        << caption.toStdString();
    EXPECT_EQ(columns.join(u',').toStdString(), "Comment,Description,Designator,Footprint,LibRef,Quantity");
    EXPECT_GT(lines.size(), 20) << lines.join(u' ').toStdString();
    EXPECT_LT(groups.size(), lines.size()) << "components of one comment share a line";
    EXPECT_GT(groups.size(), 5);
    EXPECT_TRUE(reportTitle.startsWith(
        QStringLiteral("Report - Bill of Materials For Project [PicProgrammer.PrjPcb]")))
        << reportTitle.toStdString();
    EXPECT_EQ(reportRows.size(), lines.size()) << "one row of the report per line of the grid";
    EXPECT_TRUE(reportBoxes.isEmpty()) << reportBoxes.join(u'\n').toStdString();
    for (const QString& comment : lines)
        EXPECT_TRUE(reportPdf.contains(comment)) << comment.toStdString() << " in\n"
                                                 << reportPdf.toStdString();

    QString generated;
    for (QDirIterator it(copy, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        generated = it.next();
    ASSERT_EQ(QFileInfo(generated).fileName(), "Bill of Materials-PicProgrammer.csv");
    QProcess python;
    python.start(
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv,sys; r=list(csv.reader(open(sys.argv[1],newline=''))); "
                        "print(len(r)); print('|'.join(r[0])); print(sum(int(x[-1]) for x in r[1:]))"),
         generated});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(read.size(), 3) << python.readAllStandardError().toStdString();
    EXPECT_EQ(read[1], "Comment|Description|Designator|Footprint|LibRef|Quantity");
    EXPECT_GT(read[2].toInt(), 40) << "every part of the board counted";
}

TEST(HostReportManagerRun, TheProjectMenuShowsTheBoardsBillOfMaterialsAndGeneratesIt) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostReportManagerChild.DISABLED_TheProjectMenuShowsTheBoardsBillOfMaterialsAndGeneratesIt"),
        QString());
}
