// The report window as the report generator's process opens it: rows, pages, print and
// export, with what it says when one of them cannot be done.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QTreeWidget>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "editors/report/InkhollowModule.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"
#include "testing/DialogAnswers.h"
#include "testing/PrivateCupsServer.h"
#include "testing/TestSupport.h"

namespace {

// Drives real report windows over a two-row data file in a temporary folder and checks what a user
// would meet: the grid, the preview, the exported file, the message boxes and the queued print
// job. Each test builds its report with MessagesReport, then replaces the outside part it needs,
// be it a dialog, a modal form or the print server. Hooks are put back once used, because they
// capture locals of the test. The comma expression below runs the CUPS setup during static
// initialization, ahead of the test bodies, and yields true whatever the call returns.
const bool gCupsClientRoot = (testing_support::SetUpCupsClientRoot(), true);

// A report as the Messages panel's "Print..." sends it, through the module's own reading.
inkhollow::TReport MessagesReport(const QString& Folder) {
    // The first line declares the fields as name~type pairs, and each later line is one row in
    // that order. The escapes are the UTF-8 bytes of « and », and <count> would vanish if a view
    // took the text for markup.
    const QString data = testing_support::WriteFile(
        Folder + QStringLiteral("/Msg.tmp"),
        "Field=Class~String|Field=Document~String|Field=Source~String|Field=Message~String\r\n"
        "[Error]|Blinky.vhd|Compiler|Signal <count> has no driver\r\n"
        "[Warning]|Board.SchDoc|Compiler|Net \xc2\xab"
        "LED\xc2\xbb has one pin\r\n");
    TParameterList parameters;
    // Nothing here creates Messages.Txt; its folder and base name lead to the proposed export
    // name, Messages.csv.
    parameters.SetState_AddParameterAsString(QStringLiteral("ProjectFilePath"),
                                             Folder + QStringLiteral("/Messages.Txt"));
    parameters.SetState_AddParameterAsString(
        QStringLiteral("TemplateFilePath"),
        QStringLiteral(INKHOLLOW_TEMPLATES_DIR "/MessageList_Default.rtm"));
    parameters.SetState_AddParameterAsString(QStringLiteral("DataFilePath"), data);
    return inkhollow::TInkhollowModule::ReportFromParameters(parameters);
}

QStringList GridRows(const QTreeWidget& Grid) {
    QStringList rows;
    // The iterator takes only a non-const tree, hence the cast; the walk just reads. It ends when
    // *it is null, so an empty grid gives an empty list.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&Grid)); *it; ++it) {
        QStringList cells;
        for (int c = 0; c < Grid.columnCount(); ++c)
            cells << (*it)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

TEST(ReportWindow, ShowsTheRowsUnderTheTemplatesTitleAndPreviewsThePages) {
    const QString folder = testing_support::MakeTempDir();
    inkhollow::TReportWindow window(MessagesReport(folder));
    // The window lives on the stack, so a close that deleted it would free memory that was never
    // allocated with new.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report - Message List"));
    EXPECT_EQ(GridRows(*window.Grid_Report),
              (QStringList{QStringLiteral("[Error]|Blinky.vhd|Compiler|Signal <count> has no driver"),
                           QStringLiteral("[Warning]|Board.SchDoc|Compiler|Net «LED» has one pin")}));
    window.show();
    window.Button_Preview->click();
    EXPECT_EQ(window.Tabs->currentWidget(), window.Preview);
    EXPECT_EQ(window.Preview->pageCount(), 1);
    EXPECT_EQ(window.ProposedFileName(inkhollow::eReportExport_CSV),
              folder + QStringLiteral("/Messages.csv"));
}

TEST(ReportWindow, ExportsAskForTheFileAndSayWhyOneCannotBeWritten) {
    const QString folder = testing_support::MakeTempDir();
    inkhollow::TReportWindow window(MessagesReport(folder));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString chosen = folder + QStringLiteral("/Chosen.csv");
    QStringList asked;
    // Stands in for the file dialog: it records the caption, answers with the chosen path in Msg
    // and accepts.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked << Request.Caption;
        Request.Msg = chosen;
        return int32_t(mrOk);
    });
    EXPECT_TRUE(window.ExportClick(inkhollow::eReportExport_CSV));
    SetDialogHook(previous);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Export Report To CSV")});
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(chosen))
                    .contains(QStringLiteral("Net «LED» has one pin")));
    EXPECT_TRUE(window.Label_Status->text().contains(chosen));

    testing_support::DialogAnswers boxes(mrOk);
    // ExportTo is given its path directly, so the one box expected is the failure message.
    EXPECT_FALSE(
        window.ExportTo(inkhollow::eReportExport_HTML, QStringLiteral("/nonexistent/folder/Report.html")));
    // Fatal on a mismatch, since the next check indexes the first entry.
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_TRUE(boxes.Asked[0].Msg.contains(QStringLiteral("/nonexistent/folder/Report.html")))
        << boxes.Asked[0].Msg.toStdString();
}

TEST(ReportWindow, PrintingWithoutAnyPrinterSaysSo) {
    ASSERT_TRUE(gCupsClientRoot);
    cupsSetServer("/nonexistent/rackmere/cups.sock");
    // Dropped after the server changes, so that printers found earlier cannot answer for the
    // unreachable one.
    atlasdesk::FreeEnhancedPrinterSet();
    {
        inkhollow::TReportWindow window(MessagesReport(testing_support::MakeTempDir()));
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        testing_support::DialogAnswers boxes(mrOk);
        EXPECT_FALSE(window.Button_PrintClick());
        ASSERT_EQ(boxes.Asked.size(), 1u);
        EXPECT_TRUE(boxes.Asked[0].Msg.contains(QStringLiteral("no printer")))
            << boxes.Asked[0].Msg.toStdString();
    }
    // A null name returns CUPS to its default server for later tests.
    cupsSetServer(nullptr);
    atlasdesk::FreeEnhancedPrinterSet();
}

TEST(ReportWindow, PrintsItsPagesAsOneJobOfTheChosenPrinter) {
    ASSERT_TRUE(gCupsClientRoot);
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    atlasdesk::FreeEnhancedPrinterSet();
    {
        inkhollow::TReportWindow window(MessagesReport(testing_support::MakeTempDir()));
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QString offered;
        // Plays the user in the print dialog. The current text is read before it is set, so
        // offered holds the dialog's own first choice; a form without the printer box is
        // cancelled.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            auto* printers = Form.findChild<QComboBox*>(QStringLiteral("ComboBox_Printer"));
            if (!printers) return int32_t(mrCancel);
            offered = printers->currentText();
            printers->setCurrentText(server.Printer);
            return int32_t(mrOk);
        });
        testing_support::DialogAnswers boxes(mrOk);
        EXPECT_TRUE(window.Button_PrintClick());
        SetModalFormHook(previous);
        EXPECT_TRUE(boxes.Asked.empty()) << boxes.Asked[0].Msg.toStdString();
        EXPECT_EQ(offered, server.Printer) << "the only printer, chosen at first";
        cups_job_t* jobs = nullptr;
        // Zero asks for every user's jobs, and CUPS_WHICHJOBS_ALL includes finished ones, so a job
        // that completes quickly is still counted.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, server.Printer.toUtf8().constData(), 0,
                                       CUPS_WHICHJOBS_ALL);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles << QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(count, jobs);
        EXPECT_EQ(titles, QStringList{QStringLiteral("Message List")}) << "one job, named after the report";
        EXPECT_TRUE(window.Label_Status->text().contains(server.Printer));
    }
    // Runs while server still exists, as it was declared in the outer scope.
    atlasdesk::FreeEnhancedPrinterSet();
}

} // namespace
