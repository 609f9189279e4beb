// The one-step PDF export in the running program: Rackmere opens a copy of the demo folder's
// KiCad workspace with its board project's sheet, which the installed schematic editor ("SCH")
// reads and prints, and its board, which the installed PCB editor ("PCB") reads and prints;
// "Atlasdesk:ExportToPDF" shows the export wizard (with the PCB print's own page of
// printouts), which is finished as it proposes; the PDF's outline (read with qpdf --json)
// lists the project's sheets and their components, and the board's printout with its
// components, pads and nets, whose words lie on the board's page; the output job is saved
// beside the project and added to it. Skips when the
// demo's sheets are not in the workspace. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_pdf_export_test {

// Every title of the outline, depth first, indented by depth.
void Titles(const QJsonArray& Items, int Depth, QStringList& Out) {
    for (const QJsonValue& item : Items) {
        Out << QString(Depth * 2, u' ') + item.toObject().value(QStringLiteral("title")).toString();
        Titles(item.toObject().value(QStringLiteral("kids")).toArray(), Depth + 1, Out);
    }
}

// A copy of the demo workspace with its KiCad board project, and the print server its pages
// are laid out for; Problem says why the case cannot run here.
struct TDemoBoardProject {
    TDemoBoardProject() {
        testing_support::SetUpCupsClientRoot();
        Server = std::make_unique<testing_support::TPrivateCupsServer>();
        Problem = Server->Problem;
        if (!Problem.isEmpty()) return;
        Copy = host_driver::CopyOfDemoWorkspace();
        Folder = Copy + QStringLiteral("/PicProgrammer");
        Sheet = Folder + QStringLiteral("/pic_programmer.kicad_sch");
        if (Copy.isEmpty())
            Problem = QStringLiteral("the demo workspace could not be copied");
        else if (!QFileInfo::exists(Sheet))
            Problem = QStringLiteral("the demo's KiCad sheets are not in the workspace");
    }
    std::unique_ptr<testing_support::TPrivateCupsServer> Server;
    QString Problem, Copy, Folder, Sheet;
};

} // namespace host_pdf_export_test

using namespace host_pdf_export_test;

TEST(HostPdfExportChild, DISABLED_TheWizardExportsTheBoardProjectToOnePdfWithItsOutline) {
    TDemoBoardProject demo;
    if (!demo.Problem.isEmpty()) GTEST_SKIP() << demo.Problem.toStdString();
    const QString copy = demo.Copy, folder = demo.Folder, sheet = demo.Sheet;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    QString proposed;
    QImage shot, printouts;
    bool printoutPage = false;
    host_driver::TModalWindowUser wizard("TWizardPDFForm", [&](QWidget& Form) {
        auto* next = Form.findChild<QPushButton*>(QStringLiteral("Next"));
        // The target page shows the PDF the export proposes.
        if (next) next->click();
        QApplication::processEvents();
        if (auto* name = Form.findChild<QLineEdit*>(QStringLiteral("Text_OutputFileName")))
            proposed = name->text();
        shot = SaveScreenshot(Form, QStringLiteral("pdf-export-wizard"));
        // The files, the bill of materials, then the board's printouts: the PCB print's own page.
        for (int i = 0; next && i < 3; ++i) {
            next->click();
            QApplication::processEvents();
        }
        const QWidget* page = Form.findChild<QWidget*>(QStringLiteral("PcbPrintSettingsPage"));
        printoutPage = page && page->isVisible();
        printouts = SaveScreenshot(Form, QStringLiteral("pdf-export-wizard-pcb"));
        // No viewer is started by the test.
        if (auto* open = Form.findChild<QCheckBox*>(QStringLiteral("Check_AutoOpenFile")))
            open->setChecked(false);
        return QStringLiteral("Finish");
    });
    bool shown = false;
    host.Caption("Atlasdesk:ExportToPDF", QString(), shown);
    EXPECT_TRUE(shown) << "the command is offered";
    host.Send("Atlasdesk:ExportToPDF", QString());
    ASSERT_EQ(wizard.Shown, 1);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(proposed, folder + QStringLiteral("/PicProgrammer.pdf"));
    EXPECT_TRUE(printoutPage) << "the PCB print's settings page among the wizard's";

    const QString pdf = folder + QStringLiteral("/PicProgrammer.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "the export wrote the PDF";
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    const QJsonObject json = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    QStringList titles;
    Titles(json.value(QStringLiteral("outlines")).toArray(), 0, titles);
    const QString outline = titles.join(u'\n');
    EXPECT_TRUE(titles.value(0).startsWith(QLatin1String("Schematic Prints(All Documents")))
        << outline.toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("  pic_programmer.kicad_sch"))) << outline.toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("    pic_sockets.kicad_sch")))
        << "the sub-sheet below its sheet";
    EXPECT_TRUE(titles.contains(QStringLiteral("    Components"))) << outline.toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("      R1"))) << outline.toStdString();
    // The board's page: its printout with the components, their pads, and the nets.
    const int board = int(titles.indexOf(QRegularExpression(QStringLiteral("^PCB Prints"))));
    ASSERT_GE(board, 0) << outline.toStdString();
    const QStringList boardTitles = titles.mid(board);
    EXPECT_EQ(boardTitles.value(1), "  pic_programmer.kicad_pcb") << outline.toStdString();
    EXPECT_EQ(boardTitles.value(2), "    Composite") << "the print's printout";
    EXPECT_TRUE(boardTitles.contains(QStringLiteral("      Components")));
    EXPECT_TRUE(boardTitles.contains(QStringLiteral("        R1")));
    EXPECT_TRUE(boardTitles.contains(QStringLiteral("          1"))) << "a component's pads";
    EXPECT_TRUE(boardTitles.contains(QStringLiteral("      Nets")));
    EXPECT_TRUE(boardTitles.contains(QStringLiteral("          R1-1"))) << "a net's pads by their pins";
    // The components' search words lie invisible on the page.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QLatin1String("COR1")));
    // The search word lies where the sheet shows the part's designator.
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(boxes.waitForFinished(60000));
    const QString words = QString::fromUtf8(boxes.readAllStandardOutput());
    const auto box = [&](const QString& Word) {
        const QRegularExpression line(
            QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">") +
            QRegularExpression::escape(Word) + QStringLiteral("</word>"));
        const QRegularExpressionMatch m = line.match(words);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    for (const char* part : {"R1", "C1"}) {
        const QRectF shown = box(QLatin1String(part)), word = box(QStringLiteral("CO") + QLatin1String(part));
        EXPECT_TRUE(!shown.isEmpty() && shown.intersects(word))
            << part << " shown at " << shown.x() << ',' << shown.y() << ", its word at " << word.x() << ','
            << word.y();
    }
    // The board's page, after the sheets: where the print's bookmark goes. Its words lie
    // where the board shows what they name.
    QString boardPage;
    for (const QJsonValue& item : json.value(QStringLiteral("outlines")).toArray())
        if (item.toObject().value(QStringLiteral("title")).toString().startsWith(QLatin1String("PCB Prints")))
            boardPage = QString::number(item.toObject().value(QStringLiteral("destpageposfrom1")).toInt());
    EXPECT_EQ(boardPage, "3") << "the two sheets, then the board";
    QProcess boardText;
    boardText.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), boardPage,
                                                  QStringLiteral("-l"), boardPage, pdf, QStringLiteral("-")});
    ASSERT_TRUE(boardText.waitForFinished(60000));
    const QString boardWords = QString::fromUtf8(boardText.readAllStandardOutput());
    for (const char* word : {"COR1", "PA1", "PAR101"})
        EXPECT_TRUE(
            boardWords.contains(QStringLiteral(">") + QLatin1String(word) + QStringLiteral("</word>")))
            << word << " on the board's page";
    // A net's pad lies in its component's box, which spans the component's pads.
    const auto boxesOn = [&](const QString& Words, const QString& Word) {
        const QRegularExpression line(
            QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">") +
            QRegularExpression::escape(Word) + QStringLiteral("</word>"));
        QList<QRectF> boxes;
        for (QRegularExpressionMatchIterator it = line.globalMatch(Words); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            boxes << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        }
        return boxes;
    };
    const QList<QRectF> netPads = boxesOn(boardWords, QStringLiteral("PAR101"));
    const QList<QRectF> otherPads = boxesOn(boardWords, QStringLiteral("PAR102"));
    const QList<QRectF> parts = boxesOn(boardWords, QStringLiteral("COR1"));
    ASSERT_EQ(netPads.size(), 1) << "placed once";
    ASSERT_EQ(otherPads.size(), 1) << "placed once";
    ASSERT_FALSE(parts.isEmpty());
    // The component's word stands where its designator is printed: on the part, between
    // and beside its pads.
    const QRectF pads = netPads.first().united(otherPads.first()).adjusted(-10, -10, 10, 10);
    EXPECT_TRUE(
        std::any_of(parts.begin(), parts.end(), [&](const QRectF& R) { return pads.contains(R.center()); }))
        << "R1's designator by its pads: " << parts.first().x() << ',' << parts.first().y() << " beside "
        << pads.x() << ',' << pads.y() << ' ' << pads.width() << 'x' << pads.height();
    QProcess boardImage;
    boardImage.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                      QStringLiteral("-f"), boardPage, QStringLiteral("-l"), boardPage,
                      QStringLiteral("-singlefile"), pdf,
                      testing_support::ScreenshotsDir() + QStringLiteral("/pdf-export-board-page")});
    boardImage.waitForFinished(60000);
    QProcess page;
    page.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                pdf, testing_support::ScreenshotsDir() + QStringLiteral("/pdf-export-page")});
    page.waitForFinished(60000);
    // The job kept as an output job document of the project.
    const QString job = folder + QStringLiteral("/PicProgrammer.OutJob");
    ASSERT_TRUE(QFileInfo::exists(job));
    EXPECT_TRUE(testing_support::ReadFile(job).contains("[OutputJobFile]"));
}

TEST(HostPdfExportRun, TheOneStepPdfExportRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPdfExportChild.DISABLED_TheWizardExportsTheBoardProjectToOnePdfWithItsOutline"),
        QString());
}

// The bill of materials chosen on the wizard's page comes into the same PDF as BOM Print's
// pages: the PDF's words hold the rows of the project's bill of materials.
TEST(HostPdfExportChild, DISABLED_TheExportWithABillOfMaterialsHasItsRowsInThePdf) {
    TDemoBoardProject demo;
    if (!demo.Problem.isEmpty()) GTEST_SKIP() << demo.Problem.toStdString();
    const QString folder = demo.Folder;
    host_driver::TWorkspaceHost host({demo.Copy + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet});
    host_driver::TShownDialogs dialogs;
    bool ticked = false;
    host_driver::TModalWindowUser wizard("TWizardPDFForm", [&](QWidget& Form) {
        if (auto* bom = Form.findChild<QCheckBox*>(QStringLiteral("Check_BOM"))) {
            bom->setChecked(true);
            ticked = bom->isChecked();
        }
        if (auto* open = Form.findChild<QCheckBox*>(QStringLiteral("Check_AutoOpenFile")))
            open->setChecked(false);
        return QStringLiteral("Finish");
    });
    host.Send("Atlasdesk:ExportToPDF", QString());
    ASSERT_EQ(wizard.Shown, 1);
    EXPECT_TRUE(ticked) << "the wizard offers the bill of materials";
    const QString pdf = folder + QStringLiteral("/PicProgrammer.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << dialogs.Shown.join(u'\n').toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // The sheet's words and the bill of materials' heading and rows.
    // The job the export ran says which outputs went into the PDF.
    const QByteArray job = testing_support::ReadFile(folder + QStringLiteral("/PicProgrammer.OutJob"));
    for (const char* cell : {"Comment", "Designator", "PIC_18_PINS", "MOUNTING_HOLE", "R21"})
        EXPECT_TRUE(words.contains(QLatin1String(cell))) << cell << " in the PDF of the job\n"
                                                         << job.toStdString();
    const QStringList lines = words.split(u'\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& Line) {
        return Line.contains(QLatin1String("Designator")) && Line.contains(QLatin1String("Comment"));
    })) << "the heading row of the bill of materials";
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    // The bill of materials' page, the last, to look at.
    QProcess page;
    page.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-l"),
                QStringLiteral("99"), pdf,
                testing_support::ScreenshotsDir() + QStringLiteral("/pdf-export-bom")});
    page.waitForFinished(60000);
}

TEST(HostPdfExportRun, TheExportWithABillOfMaterialsRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPdfExportChild.DISABLED_TheExportWithABillOfMaterialsHasItsRowsInThePdf"),
        QString());
}
