// The Report Manager in the running program: Rackmere opens a copy of the demo folder's
// KiCad workspace with its board project's sheet; the project menu's "Reports > Bill of
// Materials..." compiles the project and shows the Report Manager with the board's
// components; a column dragged into "Grouped Columns" folds them into lines; with the CSV format
// chosen, OK generates the bill of materials into the project's outputs, which python3's
// csv reads back; a part KiCad marks "(in_bom no)" is not listed, and a part whose value KiCad
// keeps in the root sheet's record of its placement is listed with that value. Skips when the demo's sheets
// are not in the workspace (scripts/setup copies them from kicad-demos). Run in a child process, so that the
// host's modules are loaded by this run alone. With features in development on, the bill of materials lists
// the manufacturer items the integrated-library module's design library finds in the project's KiCad symbol
// library (its symbols' "Manufacturer" and "MPN" fields).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/options/OptionsManager.h"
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

// The project's pop-up menu as the workspace builds it, its commands sent to the host.
std::unique_ptr<QMenu> ProjectMenu(host_driver::TWorkspaceHost& Host) {
    std::vector<TNamedMenuEntry> entries;
    QString error;
    if (!ReadNamedMenu(QStringLiteral("MNAtlasdeskMenu_PopupProject"), entries, error,
                       testing_support::SystemDir() + QStringLiteral("/Menus/"))) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    TNamedMenuHost menuHost;
    menuHost.IsRegistered = [](const QString& Server) {
        return Server.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) == 0;
    };
    menuHost.Run = [&Host](const QString& Process, const QString& Parameters) {
        Host.Send(Process.toUtf8().constData(), Parameters);
    };
    return BuildNamedMenu(entries, menuHost);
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
    // As KiCad writes them: the connector J1 marked to be left out of the bill of materials,
    // and C2's value kept only in the root's record of its placement (its property empty).
    QByteArray bytes = testing_support::ReadFile(sheet);
    const qsizetype j1 = bytes.indexOf("(property \"Reference\" \"J1\"");
    const qsizetype j1Flags = bytes.lastIndexOf("(in_bom yes)", j1);
    ASSERT_GT(j1Flags, 0);
    bytes.replace(j1Flags, qsizetype(strlen("(in_bom yes)")), "(in_bom no)");
    const qsizetype c2 = bytes.indexOf("(property \"Reference\" \"C2\"");
    const qsizetype c2Value = bytes.indexOf("(property \"Value\" \"220uF\"", c2);
    ASSERT_GT(c2Value, c2);
    bytes.replace(c2Value, qsizetype(strlen("(property \"Value\" \"220uF\"")), "(property \"Value\" \"\"");
    ASSERT_TRUE(bytes.contains("(reference \"C2\") (unit 1) (value \"220uF\")"));
    testing_support::WriteFile(sheet, bytes);
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);

    QString caption, reportTitle, reportPdf;
    QStringList columns, lines, groups, reportRows, reportBoxes, listed;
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
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            listed << grid->model()->index(r, 2).data().toString() + u' ' +
                          grid->model()->index(r, 0).data().toString();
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
    // The project's board is the new bill of materials' PCB document.
    EXPECT_EQ(
        caption.toStdString(),
        "Bill of Materials For Project [PicProgrammer.PrjPcb] (PCB Document : pic_programmer.kicad_pcb)");
    EXPECT_EQ(columns.join(u',').toStdString(), "Comment,Description,Designator,Footprint,LibRef,Quantity");
    EXPECT_GT(lines.size(), 20) << lines.join(u' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("C2 220uF"))) << listed.join(u'|').toStdString();
    EXPECT_TRUE(listed.filter(QRegularExpression(QStringLiteral("^J1 "))).isEmpty())
        << listed.join(u'|').toStdString();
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

// Each format of "&Export..." in the running program, through its save dialog, read back by a
// peer: Python's csv for the tab text, its HTML parser for the web page, ElementTree for the XML
// spreadsheet and its style sheet, openpyxl for the Excel worksheet, pdftotext for the PDF. Each
// holds the grid's header and one row per line of the grid. Last, the Excel worksheet through the
// installed "BOM Default Template.xltx": openpyxl finds every field and column of the template
// filled (the project's name, the total quantity).
TEST(HostReportManagerChild, DISABLED_EveryExportFormatWritesAFileItsReaderTakes) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);

    const QString out = testing_support::MakeTempDir(QStringLiteral("bomexport"));
    // Format index and the file it is saved as.
    const QList<QPair<int, QString>> formats = {
        {1, QStringLiteral("/Bom.txt")}, {3, QStringLiteral("/Bom.htm")},
        {4, QStringLiteral("/Bom.xml")}, {5, QStringLiteral("/Bom.xls")},
        {6, QStringLiteral("/Bom.pdf")}, {5, QStringLiteral("/BomTemplate.xls")}};
    int next = 0, lines = 0;
    QStringList dialogTitles;
    QPointer<QWidget> form;
    // The export of one format ends with its file in place; the next one starts then.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        bool asking = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            asking = true;
            if (dialog->property("answered").toBool()) continue;
            dialog->setProperty("answered", true);
            dialogTitles << dialog->windowTitle();
            dialog->setDirectory(out);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(formats[next].second.mid(1));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            ++next;
            return;
        }
        if (!form) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("ReportComponentsSetup_Form") &&
                    window->isVisible())
                    form = window;
            if (!form) return;
            form->findChild<QCheckBox*>(QStringLiteral("CheckBox_OpenExported"))->setChecked(false);
            auto* grid = form->findChild<QTreeView*>(QStringLiteral("MainGrid"));
            lines = grid ? grid->model()->rowCount() : 0;
        }
        if (asking || !form->isEnabled()) return;
        if (next > 0 && !QFileInfo::exists(out + formats[next - 1].second)) return;
        auto* format = form->findChild<QComboBox*>(QStringLiteral("ComboBox_FileFormat"));
        if (next == formats.size() || !format) {
            host_driver::PressLater(*form, "Button_Cancel");
            driver.stop();
            return;
        }
        format->setCurrentIndex(format->findData(formats[next].first));
        // The last one through the installed template, by its bare name.
        if (formats[next].second.contains(QLatin1String("Template")))
            form->findChild<QComboBox*>(QStringLiteral("Edit_Template"))
                ->setEditText(QStringLiteral("BOM Default Template.xltx"));
        host_driver::PressLater(*form, "Button_Export");
    });
    driver.start(50);
    bom->trigger();
    ASSERT_EQ(next, formats.size()) << dialogTitles.join(u'|').toStdString();
    EXPECT_TRUE(dialogTitles.first().startsWith(QLatin1String("Export For [")))
        << dialogTitles.first().toStdString();
    ASSERT_GT(lines, 20);

    QProcess python;
    python.start(
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import csv, io, sys, subprocess, html.parser, xml.etree.ElementTree as et, openpyxl\n"
             "d = sys.argv[1]\n"
             "t = list(csv.reader(open(d + '/Bom.txt', newline=''), delimiter='\\t'))\n"
             "print('txt', '|'.join(t[0]), len(t) - 1)\n"
             "class P(html.parser.HTMLParser):\n"
             "    rows, head = 0, []\n"
             "    def handle_starttag(self, tag, a):\n"
             "        self.cell = tag in ('td', 'th')\n"
             "        if tag == 'tr': self.rows += 1\n"
             "    def handle_data(self, data):\n"
             "        if getattr(self, 'cell', False) and self.rows == 1 and data.strip(): "
             "self.head.append(data.strip())\n"
             "def table(text):\n"
             "    p = P(); p.head = []; p.feed(text); return '|'.join(p.head) + ' ' + str(p.rows - 1)\n"
             "print('htm', table(open(d + '/Bom.htm', encoding='utf-8').read()))\n"
             "x = et.parse(d + '/Bom.xml').getroot()\n"
             "shown = subprocess.run(['xsltproc', d + '/Bom.xsl', d + '/Bom.xml'], capture_output=True, "
             "text=True, check=True).stdout\n"
             "print('xml', table(shown), len(x.find('ROWS')))\n"
             "w = openpyxl.load_workbook(io.BytesIO(open(d + '/Bom.xls', 'rb').read())).active\n"
             "v = [[c.value for c in r] for r in w.iter_rows()]\n"
             "print('xls', '|'.join(str(c) for c in v[0] if c), len([r for r in v[1:] if any(r)]))\n"
             "pdf = subprocess.run(['pdftotext', '-layout', d + '/Bom.pdf', '-'], capture_output=True, "
             "text=True, check=True).stdout\n"
             "print('pdf', 'Designator' in pdf and 'Footprint' in pdf, len([l for l in pdf.splitlines() if "
             "l.strip()]))\n"
             "w = openpyxl.load_workbook(io.BytesIO(open(d + '/BomTemplate.xls', 'rb').read())).active\n"
             "v = [[c.value for c in r] for r in w.iter_rows()]\n"
             "left = [c for r in v for c in r if isinstance(c, str) and c.startswith(('Field=', "
             "'Column='))]\n"
             "total = [r[1] for r in v if r[0] == 'Total components:']\n"
             "print('template', v[1][1], len(left), [str(x) for x in total] == [str(sum(int(r[-1]) for r in "
             "t[1:]))])\n"),
         out});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString read = QString::fromUtf8(python.readAllStandardOutput());
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString() << read.toStdString();
    const QString header = QStringLiteral("Comment|Description|Designator|Footprint|LibRef|Quantity");
    const QStringList rows = read.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 6) << read.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i].section(u' ', 1, 2).toStdString(),
                  (header + u' ' + QString::number(lines)).toStdString())
            << rows[i].toStdString();
    EXPECT_EQ(rows[2].section(u' ', 3).toInt(), lines) << "the style sheet shows every row";
    EXPECT_EQ(rows[4].section(u' ', 1, 1).toStdString(), "True") << rows[4].toStdString();
    EXPECT_GT(rows[4].section(u' ', 2).toInt(), lines) << "a line of the PDF per line of the grid";
    // The template's fields and columns all replaced: the project's name, the total quantity.
    EXPECT_EQ(rows[5].toStdString(), "template PicProgrammer.PrjPcb 0 True");
}

TEST(HostReportManagerRun, EveryExportFormatWritesAFileItsReaderTakes) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportManagerChild.DISABLED_EveryExportFormatWritesAFileItsReaderTakes"),
        QString());
}

TEST(HostReportManagerChild, DISABLED_TheBillOfMaterialsListsTheManufacturerItemsOfTheProjectsLibrary) {
    TOptionsManager()
        .GetOptionsWriter(rackmere::cClientOptions)
        ->WriteBoolean(rackmere::cClientGeneralSection, rackmere::cFeaturesInDevelopmentKey, true);
    // The KiCad demo's project with its library tables and symbol library, whose regulator
    // names the part it is bought as, as a user adds the fields in KiCad's symbol editor.
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString &copy = demo.Workspace, &sheet = demo.Sheet;
    QByteArray library = testing_support::ReadFile(demo.Library);
    const QByteArray regulator = "(symbol \"7805\" (pin_names (offset 0.762)) (in_bom yes) (on_board yes)\n";
    ASSERT_TRUE(library.contains(regulator));
    library.replace(regulator, regulator +
                                   "    (property \"Manufacturer\" \"Texas Instruments\" (id 4) (at 0 0 0)\n"
                                   "      (effects (font (size 1.27 1.27)) hide))\n"
                                   "    (property \"MPN\" \"LM7805CT/NOPB\" (id 5) (at 0 0 0)\n"
                                   "      (effects (font (size 1.27 1.27)) hide))\n");
    testing_support::WriteFile(demo.Library, library);
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);

    QStringList available, shown;
    QString supplierNote;
    host_driver::TModalWindowUser user("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        Dialog.resize(1180, 660);
        auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("MainGrid"));
        auto* all = Dialog.findChild<QTreeWidget*>(QStringLiteral("TLAvail"));
        if (!grid || !all) return QStringLiteral("Button_Cancel");
        // The manufacturer item's columns shown beside the comment.
        for (int i = 0; i < all->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = all->topLevelItem(i);
            available << node->text(1);
            if (node->text(1).startsWith(QLatin1String("Manufacturer"))) node->setCheckState(2, Qt::Checked);
        }
        const QAbstractItemModel& model = *grid->model();
        int comment = -1, maker = -1, number = -1;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString header = model.headerData(c, Qt::Horizontal).toString();
            comment = header == QLatin1String("Comment") ? c : comment;
            maker = header == QLatin1String("Manufacturer 1") ? c : maker;
            number = header == QLatin1String("Manufacturer Number 1") ? c : number;
        }
        if (comment >= 0 && maker >= 0 && number >= 0)
            for (int r = 0; r < model.rowCount(); ++r)
                if (!model.index(r, number).data().toString().isEmpty()) {
                    shown << model.index(r, comment).data().toString() + u'|' +
                                 model.index(r, maker).data().toString() + u'|' +
                                 model.index(r, number).data().toString();
                    // The picture shows the regulator's line with its part.
                    grid->header()->resizeSections(QHeaderView::ResizeToContents);
                    grid->setCurrentIndex(model.index(r, number));
                    grid->scrollTo(model.index(r, number), QAbstractItemView::PositionAtCenter);
                }
        if (const QList<QTreeWidgetItem*> found =
                all->findItems(QStringLiteral("Manufacturer 1"), Qt::MatchExactly, 1);
            !found.isEmpty())
            all->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
        if (auto* note = Dialog.findChild<QLabel*>(QStringLiteral("Label_NoSupplierCatalogue")))
            supplierNote = note->text();
        SaveScreenshot(Dialog, QStringLiteral("report-manager-manufacturer-items"));
        return QStringLiteral("Button_Cancel");
    });
    bom->trigger();
    EXPECT_EQ(user.Shown, 1);
    for (const char* name : {"Manufactured Item Id 1", "Manufacturer 1", "Manufacturer Number 1"})
        EXPECT_TRUE(available.contains(QLatin1String(name)))
            << name << " in " << available.join(u',').toStdString();
    EXPECT_EQ(shown.join(u'\n').toStdString(), "7805|Texas Instruments|LM7805CT/NOPB")
        << "only the regulator's symbol names a part";
    // No supplier catalogue is set, and the Report Manager says so.
    EXPECT_TRUE(supplierNote.startsWith(QLatin1String("No supplier catalogue is set")))
        << supplierNote.toStdString();
}

TEST(HostReportManagerRun, TheBillOfMaterialsListsTheManufacturerItemsOfTheProjectsLibrary) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportManagerChild.DISABLED_"
                       "TheBillOfMaterialsListsTheManufacturerItemsOfTheProjectsLibrary"),
        QString());
}

// The supplier columns of the bill of materials priced from the local supplier catalogue the
// user set on the preferences page "Suppliers": C2 of the demo board names its supplier part
// ("Supplier 1", "Supplier Part Number 1" fields on the sheet); the catalogue's supplier
// answers in the background, the line is priced for the production quantity from the price
// breaks and, in the user's preferred currency, converted by the program's exchange rates; the
// workbook written on OK, read by openpyxl, holds the prices and the currency.
TEST(HostReportManagerChild, DISABLED_TheSupplierColumnsArePricedFromTheLocalCatalogue) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    QByteArray bytes = testing_support::ReadFile(sheet);
    const qsizetype c2 = bytes.indexOf("(property \"Reference\" \"C2\"");
    ASSERT_GT(c2, 0);
    bytes.insert(
        c2, "(property \"Supplier 1\" \"Acme\" (id 20) (at 0 0 0) (effects (font (size 1.27 1.27)) hide))\n"
            "    (property \"Supplier Part Number 1\" \"AC-220U\" (id 21) (at 0 0 0)\n"
            "      (effects (font (size 1.27 1.27)) hide))\n    ");
    testing_support::WriteFile(sheet, bytes);
    const QString catalogue = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/catalogue.csv"),
        "Supplier,Supplier Part Number,Manufacturer,Manufacturer Part Number,Stock,Pricing,Currency\n"
        "Acme,AC-220U,Nichicon,UVR1C221MED,800,\"1=0.50;10=0.42;100=0.30\",EUR\n");
    // As the page "Suppliers" stores it in the user's settings.
    TOptionsManager()
        .GetOptionsWriter(QStringLiteral("Shelvane"))
        ->WriteString(QStringLiteral("Supplier Catalogue"), QStringLiteral("File"), catalogue);
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);

    QString note, answered;
    QStringList shown, inDollars;
    host_driver::TModalWindowUser user("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        Dialog.resize(1400, 700);
        auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("MainGrid"));
        auto* all = Dialog.findChild<QTreeWidget*>(QStringLiteral("TLAvail"));
        auto* format = Dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_FileFormat"));
        auto* quantity = Dialog.findChild<QSpinBox*>(QStringLiteral("SpinEdit_ProductionQuantity"));
        if (!grid || !all || !format || !quantity) return QStringLiteral("Button_Cancel");
        if (auto* label = Dialog.findChild<QLabel*>(QStringLiteral("Label_NoSupplierCatalogue")))
            note = label->text();
        for (int i = 0; i < all->topLevelItemCount(); ++i)
            if (all->topLevelItem(i)->text(1).endsWith(QLatin1String(" 1")))
                all->topLevelItem(i)->setCheckState(2, Qt::Checked);
        const QAbstractItemModel& model = *grid->model();
        const auto cell = [&](const QString& Designator, const QString& Column) {
            int designator = -1, column = -1;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QString header = model.headerData(c, Qt::Horizontal).toString();
                designator = header == QLatin1String("Designator") ? c : designator;
                column = header == Column ? c : column;
            }
            for (int r = 0; designator >= 0 && column >= 0 && r < model.rowCount(); ++r)
                if (model.index(r, designator).data().toString() == Designator)
                    return model.index(r, column).data().toString();
            return QString();
        };
        // The supplier's answer comes in the background; the grid is filled anew with it.
        QElapsedTimer waited;
        waited.start();
        while (cell(QStringLiteral("C2"), QStringLiteral("Supplier Stock 1")).isEmpty() &&
               waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answered = cell(QStringLiteral("C2"), QStringLiteral("Supplier Stock 1"));
        quantity->setValue(12);
        const auto prices = [&] {
            QStringList values;
            for (const char* column : {"Supplier 1", "Manufacturer 1", "Supplier Unit Price 1",
                                       "Supplier Subtotal 1", "Supplier Order Qty 1", "Supplier Currency 1"})
                values << cell(QStringLiteral("C2"), QLatin1String(column));
            return values;
        };
        shown = prices();
        // In the preferred currency, through the exchange rates.
        auto* currency = Dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_Currency"));
        if (currency && currency->findText(QStringLiteral("USD")) > 0)
            currency->setCurrentIndex(currency->findText(QStringLiteral("USD")));
        inDollars = prices();
        grid->header()->resizeSections(QHeaderView::ResizeToContents);
        // The picture shows C2's line at its supplier columns.
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString() == QLatin1String("Supplier Unit Price 1"))
                for (int r = 0; r < model.rowCount(); ++r)
                    if (model.index(r, 2).data().toString() == QLatin1String("C2")) {
                        grid->setCurrentIndex(model.index(r, c));
                        grid->scrollTo(model.index(r, c));
                    }
        SaveScreenshot(Dialog, QStringLiteral("report-manager-supplier-pricing"));
        format->setCurrentIndex(format->findData(5));
        return QStringLiteral("Button_OK");
    });
    bom->trigger();
    EXPECT_EQ(user.Shown, 1);
    EXPECT_TRUE(note.startsWith(QLatin1String("Prices and stock come from the local supplier catalogue")))
        << note.toStdString();
    EXPECT_EQ(answered, QStringLiteral("800"));
    EXPECT_EQ(shown.join(u'|').toStdString(), "Acme|Nichicon|0.42|5.04|12|EUR");
    // Converted by the exchange rates the program has: the order stays, the prices change.
    ASSERT_EQ(inDollars.size(), 6);
    EXPECT_EQ(QStringList({inDollars[0], inDollars[1], inDollars[4], inDollars[5]}).join(u'|').toStdString(),
              "Acme|Nichicon|12|USD");
    const double dollars = inDollars[2].toDouble();
    EXPECT_GT(dollars, 0);
    EXPECT_NE(inDollars[2], QStringLiteral("0.42"));
    EXPECT_EQ(inDollars[3].toDouble(), QString::number(12 * dollars, 'f', 2).toDouble());

    QString generated;
    for (QDirIterator it(copy, {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        generated = it.next();
    ASSERT_FALSE(generated.isEmpty()) << "no workbook was written";
    QProcess python;
    python.start(
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import openpyxl, sys\n"
             "rows = [[c.value for c in r] for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows()]\n"
             "h = next(r for r in rows if 'Designator' in r)\n"
             "c2 = next(r for r in rows if r[h.index('Designator')] == 'C2')\n"
             "print('|'.join(str(c2[h.index(n)]) for n in ('Supplier Part Number 1', "
             "'Supplier Stock 1', 'Supplier Unit Price 1', 'Supplier Subtotal 1', "
             "'Supplier Order Qty 1', 'Supplier Currency 1')))\n"),
         generated});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(
        QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
        QStringList({QStringLiteral("AC-220U|800"), inDollars[2], inDollars[3], QStringLiteral("12|USD")})
            .join(u'|'))
        << python.readAllStandardError().toStdString();
}

TEST(HostReportManagerRun, TheSupplierColumnsArePricedFromTheLocalCatalogueInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportManagerChild.DISABLED_TheSupplierColumnsArePricedFromTheLocalCatalogue"),
        QString());
}

// "Change PCB Document" of the Report Manager's menu, on a project with a second board: the
// "BOM Report Options" list offers both boards, the new bill of materials on the first; the
// second chosen with OK becomes the Report Manager's PCB document, as its title says.
TEST(HostReportManagerChild, DISABLED_ChangePcbDocumentOffersTheProjectsBoards) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    const QString sheet = folder + QStringLiteral("/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/pic_programmer.kicad_pcb"),
                            folder + QStringLiteral("/second.kicad_pcb")));
    const QString project = folder + QStringLiteral("/PicProgrammer.PrjPcb");
    testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                            "\r\n[Document5]\r\nDocumentPath=second.kicad_pcb\r\n");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);
    QStringList offered;
    host_driver::TModalWindowUser options("BOMOptionForm", [&](QWidget& Dialog) {
        auto* files = Dialog.findChild<QTreeView*>(QStringLiteral("TreeList_Files"));
        if (!files) return QStringLiteral("Button_Cancel");
        const QAbstractItemModel& model = *files->model();
        for (int r = 0; r < model.rowCount(); ++r)
            offered << QFileInfo(model.index(r, 0).data(Qt::ToolTipRole).toString().isEmpty()
                                     ? model.index(r, 0).data().toString()
                                     : model.index(r, 0).data(Qt::ToolTipRole).toString())
                               .fileName() +
                           (files->selectionModel()->isRowSelected(r, QModelIndex()) ? QStringLiteral("*")
                                                                                     : QString());
        files->selectionModel()->select(model.index(model.rowCount() - 1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return QStringLiteral("Button_Ok");
    });
    QString before, after;
    host_driver::TModalWindowUser user("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        before = Dialog.windowTitle();
        if (auto* popup = Dialog.findChild<QMenu*>(QStringLiteral("PopupMenu")))
            for (QAction* action : popup->actions())
                if (action->text() == QLatin1String("Change PCB Document")) action->trigger();
        after = Dialog.windowTitle();
        return QStringLiteral("Button_Cancel");
    });
    bom->trigger();
    EXPECT_EQ(options.Shown, 1);
    EXPECT_EQ(offered.join(u'|').toStdString(), "pic_programmer.kicad_pcb*|second.kicad_pcb");
    EXPECT_TRUE(before.endsWith(QLatin1String("(PCB Document : pic_programmer.kicad_pcb)")))
        << before.toStdString();
    EXPECT_TRUE(after.endsWith(QLatin1String("(PCB Document : second.kicad_pcb)"))) << after.toStdString();
}

TEST(HostReportManagerRun, ChangePcbDocumentOffersTheProjectsBoardsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportManagerChild.DISABLED_ChangePcbDocumentOffersTheProjectsBoards"),
        QString());
}

// "Change Variant" of the Report Manager's menu: the demo's variant "Without Indicator LEDs"
// (whose variations the project file names by designator alone) leaves its not fitted LED
// out of the lines; "Include Not Fitted Components" lists it again as not fitted.
TEST(HostReportManagerChild, DISABLED_ChangeVariantListsTheVariantsComponents) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    const std::unique_ptr<QMenu> menu = ProjectMenu(host);
    ASSERT_TRUE(menu);
    QAction* bom = FindAction(*menu, QStringLiteral("Reports/Bill of Materials..."));
    ASSERT_TRUE(bom);
    // The comment (and fitted state, once shown) of the lines of D11 and R1 ("-": no line).
    QStringList seen;
    host_driver::TModalWindowUser user("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("MainGrid"));
        auto* popup = Dialog.findChild<QMenu*>(QStringLiteral("PopupMenu"));
        if (!grid || !popup) return QStringLiteral("Button_Cancel");
        const auto look = [&] {
            const QAbstractItemModel& model = *grid->model();
            int designators = -1, comments = -1, fitted = -1;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QString header = model.headerData(c, Qt::Horizontal).toString();
                if (header == QLatin1String("Designator")) designators = c;
                if (header == QLatin1String("Comment")) comments = c;
                if (header == QLatin1String("Fitted")) fitted = c;
            }
            QString row;
            for (const char* designator : {"D11", "R1"}) {
                QString line = QStringLiteral("-");
                for (int r = 0; designators >= 0 && r < model.rowCount(); ++r)
                    if (model.index(r, designators)
                            .data()
                            .toString()
                            .remove(u' ')
                            .split(u',')
                            .contains(QLatin1String(designator)))
                        line = model.index(r, comments).data().toString() +
                               (fitted >= 0 ? u'/' + model.index(r, fitted).data().toString() : QString());
                row += QLatin1String(designator) + u'=' + line + u' ';
            }
            seen << row.trimmed();
        };
        look();
        for (QAction* action : popup->actions())
            if (action->menu() && action->text() == QLatin1String("Change Variant"))
                for (QAction* variant : action->menu()->actions())
                    if (variant->text() == QLatin1String("Without Indicator LEDs")) variant->trigger();
        look();
        Dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_NotFitted"))->click();
        look();
        return QStringLiteral("Button_Cancel");
    });
    bom->trigger();
    EXPECT_EQ(user.Shown, 1);
    // The variant's LED left out, then listed as not fitted beside the fitted resistor.
    EXPECT_EQ(seen.join(u'|').toStdString(),
              "D11=BAT43 R1=10K|D11=- R1=10K|D11=BAT43/Not Fitted R1=10K/Fitted");
}

TEST(HostReportManagerRun, ChangeVariantListsTheVariantsComponentsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportManagerChild.DISABLED_ChangeVariantListsTheVariantsComponents"), QString());
}
