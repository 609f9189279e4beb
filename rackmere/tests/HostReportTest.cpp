// Reports in the running program: messages in the Messages panel, and "Export To Report..."
// from its menu writes "MessageListReport.html" beside the focused document through the
// default stylesheet, one table row per message, and opens it. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/PrivateCupsServer.h"
#include "testing/TestSupport.h"

namespace host_report {

// The Messages panel opened from the rack's menu, once its list holds Rows messages; its
// list, nil when it does not show them.
QTreeView* ShownMessages(rackmere::TMainForm& Main, int Rows, rackmere::TServerViewPanelForm*& Panel) {
    // A menu that does not come up ends the search here, before Panel is assigned, so callers
    // start it at nil.
    if (!Main.PopupMenuPopup()) return nullptr;
    gui_fakes::MenuItem(Main.PopupMenu, QStringLiteral("Messages"))->trigger();
    // Panel is set even when the list then fails to fill, so a caller judges success by the
    // returned tree and not by Panel.
    Panel = host_panels::ViewWindow(QStringLiteral("Messages"));
    auto* tree = Panel ? Panel->findChild<QTreeView*>(QStringLiteral("MainTree")) : nullptr;
    // The test of tree comes first, so the lambda never reads a nil pointer. The count has to
    // equal Rows exactly: asked for 3, a list holding 2 or 4 keeps the wait going until its 10000
    // ms are over and the result is nil.
    if (!tree || !host_report_window::WaitFor([&] { return tree->model()->rowCount() == Rows; }, 10000))
        return nullptr;
    return tree;
}

// The search covers child widgets as well as top-level windows, so a view embedded in another
// window is found by its object name. isVisible() also needs the ancestors to be shown, which
// passes over a view sitting in a hidden window. Nil means that no such widget is on screen yet,
// so callers poll it.
QWidget* Shown(const char* Name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Name) && widget->isVisible()) return widget;
    return nullptr;
}

} // namespace host_report

// The DISABLED_ prefix makes an ordinary GoogleTest run pass over this body. A HostReportRun test
// at the end of the file names it in a string, so a rename has to be made in both places.
TEST(HostReportChild, DISABLED_TheMessagesPanelExportsItsListAsAReport) {
    // The export writes into the focused document's folder, so the scenario works on a copy and
    // leaves the demo files as they were.
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        // The inner braces set the lifetime: the interface pointers, the dialog recorder and the
        // host are destroyed at the closing brace, in reverse order of declaration, and only then
        // is FileExtensions_Free called.
        host_driver::TDriverHost host(testing_support::SystemDir());
        const QString sheet = copy + QStringLiteral("/Blinky/Blinky.vhd");
        host.Client().OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), sheet});
        host_driver::TShownDialogs dialogs;
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_FocusedDocument());
        // The expected folder comes from the document that really has the focus, not from the
        // sheet's path, because that is where the report is looked for below.
        const QString folder = QFileInfo(workspace->DM_FocusedDocument()->DM_FullPath()).absolutePath();
        const InterfacePtr<IMessagesManager> manager = workspace->DM_MessagesManager();
        ASSERT_TRUE(manager);
        // The angle brackets test the escaping, since written raw they would be read as a tag.
        // This is also the one message with a process and parameters, which the report joins with
        // a colon in a title attribute.
        manager->AddMessage(QStringLiteral("[Error]"), QStringLiteral("Signal <count> has no driver"),
                            QStringLiteral("Compiler"), QStringLiteral("Blinky.vhd"),
                            QStringLiteral("Atlasdesk:CrossProbe"), QStringLiteral("Object=count"), -1,
                            false);
        // The guillemets lie outside ASCII, so a report written or read in another encoding than
        // UTF-8 fails on this text.
        manager->AddMessage(QStringLiteral("[Warning]"), QStringLiteral("Net «LED» has one pin"),
                            QStringLiteral("Compiler"), QStringLiteral("Board.SchDoc"), QString(), QString(),
                            -1, false);
        // With no document, process or parameters, this message shows that one with empty fields
        // still gets its own table row.
        manager->AddMessage(QStringLiteral("[Info]"), QStringLiteral("Compile finished"),
                            QStringLiteral("Compiler"), QString(), QString(), QString(), -1, false);

        rackmere::TServerViewPanelForm* messages = nullptr;
        QTreeView* tree = host_report::ShownMessages(*main, 3, messages);
        ASSERT_TRUE(tree) << "the panel lists the three messages";
        // A fixed size keeps the picture saved at the end comparable from run to run.
        messages->resize(720, 200);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(messages));

        // The invalid index names no row, as the export concerns the whole list. The texts of the
        // menu's entries come back, so that a failure can print what was offered.
        const QStringList entries =
            host_panels::ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Export To Report..."));
        EXPECT_TRUE(entries.contains(QStringLiteral("Export To Report...")))
            << entries.join(u',').toStdString();
        const QString report = folder + QStringLiteral("/MessageListReport.html");
        // The wait is fatal because everything after it reads the file. If an export ends in a
        // message box instead, the box's text is printed as the reason.
        ASSERT_TRUE(host_report_window::WaitFor([&] { return QFileInfo::exists(report); }, 10000))
            << dialogs.Shown.join(u'\n').toStdString();
        const QString html = QString::fromUtf8(testing_support::ReadFile(report));
        // Leaving out the closing bracket lets the count include rows that carry attributes, while
        // "</tr>" does not match. Three messages and the header give 3 + 1 = 4.
        EXPECT_EQ(html.count(QStringLiteral("<tr")), 4) << "the header and one row per message";
        EXPECT_TRUE(html.contains(QStringLiteral("Signal &lt;count&gt; has no driver")))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("Net «LED» has one pin"))) << "UTF-8 kept";
        EXPECT_TRUE(html.contains(QStringLiteral("title=\"Atlasdesk:CrossProbe:Object=count\"")));
        // Any message box raised since the recorder was made fails the test, even when the report
        // itself was written.
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(workspace->DM_FocusedProject());

        // The report opens in the workspace's HTML view.
        QWidget* view = nullptr;
        // The lambda stores the widget in view as it tests it, so the pointer found by the last
        // poll is the one used afterwards.
        ASSERT_TRUE(host_report_window::WaitFor(
            [&] { return (view = host_report::Shown("HTMLViewForm")) != nullptr; }, 10000))
            << "an HTML view shows the report";
        auto* browser = view->findChild<QTextBrowser*>(QStringLiteral("WebBrowser"));
        ASSERT_TRUE(browser);
        // The view can show before its text is loaded, hence a second wait. The text is compared
        // as plain text, after the HTML has been parsed.
        ASSERT_TRUE(host_report_window::WaitFor(
            [&] { return browser->toPlainText().contains(QStringLiteral("Net «LED» has one pin")); }, 10000))
            << browser->toPlainText().toStdString();
        // The view may be a child of a larger window, so the window around it is resized and
        // pictured.
        view->window()->resize(760, 320);
        // The events that follow from the resize are handled here, so that the grab shows the new
        // layout.
        QCoreApplication::processEvents();
        const QImage panel = messages->grab().toImage();
        const QImage shown = view->window()->grab().toImage();
        // The two pictures are stacked: the wider one sets the width and the heights add up. At
        // one device pixel per unit, 720 x 200 above 760 x 320 gives 760 x 520.
        QImage both(std::max(panel.width(), shown.width()), panel.height() + shown.height(),
                    QImage::Format_ARGB32);
        // A new QImage has undefined contents, and the narrower picture leaves a strip beside it
        // that nothing else paints.
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, panel);
        painter.drawImage(0, panel.height(), shown);
        // The painter would otherwise stay active on the image until the end of the block, past
        // the point where it is saved.
        painter.end();
        // Saving an image does not create folders, so the path is made first.
        QDir().mkpath(testing_support::ScreenshotsDir());
        EXPECT_TRUE(
            both.save(testing_support::ScreenshotsDir() + QStringLiteral("/message-list-report.png")));
    }
    rackmere::FileExtensions_Free();
}

// The Messages panel's "Print..." and the To-Do panel's "Report..." open the report
// generator's window with their rows; each report's PDF holds every row.
TEST(HostReportChild, DISABLED_PrintAndReportFromThePanelsOpenTheReportWindow) {
    // The PDF checks depend on this tool. Skipping comes before anything is set up, so there is
    // nothing to undo.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Blinky/Blinky.vhd")});
        host_driver::TShownDialogs dialogs;
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IMessagesManager> manager = workspace->DM_MessagesManager();
        ASSERT_TRUE(manager);
        // The same list feeds the messages, the expected rows and the words looked for in the PDF,
        // so the three cannot drift apart.
        const QStringList messages{QStringLiteral("Signal <count> has no driver"),
                                   QStringLiteral("Net «LED» has one pin"),
                                   QStringLiteral("Compile finished")};
        // Kind, source and document are the same for all three, which lets one prefix serve for
        // each expected row below.
        for (const QString& text : messages)
            manager->AddMessage(QStringLiteral("[Warning]"), text, QStringLiteral("Compiler"),
                                QStringLiteral("Blinky.vhd"), QString(), QString(), -1, false);
        rackmere::TServerViewPanelForm* panel = nullptr;
        QTreeView* tree = host_report::ShownMessages(*main, 3, panel);
        ASSERT_TRUE(tree) << "the panel lists the three messages";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

        // Both searches for a report window share this set. The Message List window is still open
        // when the To-Do report is asked for, and the set lets the second search tell the new
        // window from the old one.
        QSet<QWidget*> seen;
        const QStringList entries =
            host_panels::ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Print..."));
        EXPECT_TRUE(entries.contains(QStringLiteral("Print..."))) << entries.join(u',').toStdString();
        QWidget* report = host_report_window::NextReportWindow(seen);
        ASSERT_TRUE(report) << "the report window shows; boxes: " << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_EQ(report->windowTitle(), QStringLiteral("Report - Message List"));
        const QStringList rows = host_report_window::ReportRows(*report);
        // The size check is fatal because the loop below indexes rows 0 to 2.
        ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
        // Rows must keep the order in which the messages were added. Row 0, for instance, begins
        // "[Warning]|Blinky.vhd|Compiler|Signal <count> has no driver"; columns after the text are
        // left unchecked.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(rows[i].startsWith(QStringLiteral("[Warning]|Blinky.vhd|Compiler|") + messages[i]))
                << rows[i].toStdString();
        report->resize(900, 360);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
        // The rows and, beside them, the first page of the preview.
        const QImage rowsShot = report->grab().toImage();
        auto* preview = report->findChild<QPushButton*>(QStringLiteral("Button_Preview"));
        ASSERT_TRUE(preview);
        // The preview appears in the same window, so the rows have to be pictured before this
        // click and the pages after it.
        preview->click();
        QCoreApplication::processEvents();
        const QImage pagesShot = report->grab().toImage();
        // Here the pictures stand side by side, so the widths add up and the taller one sets the
        // height: two grabs of 900 x 360 give 1800 x 360.
        QImage both(rowsShot.width() + pagesShot.width(), std::max(rowsShot.height(), pagesShot.height()),
                    QImage::Format_ARGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, rowsShot);
        painter.drawImage(rowsShot.width(), 0, pagesShot);
        painter.end();
        QDir().mkpath(testing_support::ScreenshotsDir());
        EXPECT_TRUE(both.save(testing_support::ScreenshotsDir() + QStringLiteral("/report-window.png")));
        // Both exports add to this one list, and it is checked once, after the second of them.
        QStringList exportBoxes;
        const QString pdf = host_report_window::ExportedPdf(
            *report, testing_support::MakeTempDir() + QStringLiteral("/Messages.pdf"), exportBoxes);
        EXPECT_TRUE(pdf.contains(QStringLiteral("Message List"))) << pdf.toStdString();
        for (const QString& text : messages)
            EXPECT_TRUE(pdf.contains(text)) << text.toStdString() << " in\n" << pdf.toStdString();

        // The To-Do panel's report of the focused project's items.
        const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
        ASSERT_TRUE(focused);
        const QStringList items{QStringLiteral("Check the pin-out"), QStringLiteral("Order the crystal")};
        // Each item is added as one string of fields, such as "Name=Order the crystal|Owner=kim".
        // A refused item ends the test here, before the wait for two rows.
        for (const QString& item : items)
            ASSERT_TRUE(focused->DM_ToDoManager()->AddItem(QStringLiteral("Name=") + item +
                                                           QStringLiteral("|Owner=kim")));
        ASSERT_TRUE(main->PopupMenuPopup());
        gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("To-Do"))->trigger();
        rackmere::TServerViewPanelForm* todo = host_panels::ViewWindow(QStringLiteral("To-Do"));
        ASSERT_TRUE(todo);
        QTreeView* todoTree = nullptr;
        // The panel can hold more than one tree of this name. isVisibleTo() asks whether the tree
        // would show if the panel did, so the choice does not depend on the panel being on screen
        // already. Should several qualify, the last one is taken.
        for (auto* candidate : todo->findChildren<QTreeView*>(QStringLiteral("MainTree")))
            if (candidate->isVisibleTo(todo)) todoTree = candidate;
        ASSERT_TRUE(todoTree);
        // Besides proving that both items arrived, this wait guarantees that row 0 exists for the
        // click position taken below.
        ASSERT_TRUE(host_report_window::WaitFor([&] { return todoTree->model()->rowCount() == 2; }, 10000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(todo));
        // The panel pops its menu up without waiting in it: the entry is chosen once it shows.
        const QPoint at = todoTree->visualRect(todoTree->model()->index(0, 0)).center();
        // visualRect() gives viewport coordinates, so the event goes to the viewport and not to
        // the tree. The global position is worked out from the same point, to keep the two in
        // agreement.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, todoTree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(todoTree->viewport(), &click);
        QMenu* menu = nullptr;
        // The cast gives nil for a popup that is no menu, so the wait goes on until a real one is
        // active.
        ASSERT_TRUE(host_report_window::WaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
            5000));
        // The ampersand belongs to the entry's text, where it marks the shortcut letter.
        QAction* reportEntry = gui_fakes::MenuItem(menu, QStringLiteral("&Report..."));
        ASSERT_TRUE(reportEntry) << gui_fakes::MenuTexts(menu);
        // The popup is closed before the entry is triggered, so that it no longer holds the mouse
        // and keyboard when the report window opens.
        menu->close();
        reportEntry->trigger();
        QWidget* todoReport = host_report_window::NextReportWindow(seen);
        ASSERT_TRUE(todoReport) << "boxes: " << dialogs.Shown.join(u'\n').toStdString();
        // Only the fixed beginning of the title is compared; what follows "For" is left open.
        EXPECT_TRUE(todoReport->windowTitle().startsWith(QStringLiteral("Report - To-Do List Report For ")))
            << todoReport->windowTitle().toStdString();
        // Joining the rows lets each item be found in whichever row it stands, so their order is
        // not tested here.
        const QString todoRows = host_report_window::ReportRows(*todoReport).join(u'\n');
        for (const QString& item : items)
            EXPECT_TRUE(todoRows.contains(item) && todoRows.contains(QStringLiteral("kim")))
                << todoRows.toStdString();
        const QString todoPdf = host_report_window::ExportedPdf(
            *todoReport, testing_support::MakeTempDir() + QStringLiteral("/ToDo.pdf"), exportBoxes);
        // Covers the Message List export as well as this one, since both were given the same list.
        EXPECT_TRUE(exportBoxes.isEmpty()) << exportBoxes.join(u'\n').toStdString();
        for (const QString& item : items)
            EXPECT_TRUE(todoPdf.contains(item)) << item.toStdString() << " in\n" << todoPdf.toStdString();
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    }
    rackmere::FileExtensions_Free();
}

// The name is passed as text, suite and test with a dot between them, so the compiler cannot
// notice when it no longer matches the test above.
TEST(HostReportRun, PrintAndReportFromThePanelsOpenTheReportWindowInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportChild.DISABLED_PrintAndReportFromThePanelsOpenTheReportWindow"), QString());
}

// "BOM Print" among the project's outputs: its preview shows the pages of the workbook the
// bill-of-materials report writes.
TEST(HostReportChild, DISABLED_BomPrintIsAmongTheProjectOutputsAndPreviewsItsPages) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    // A print server that could not be set up skips the test with its own explanation, before the
    // file extensions are created.
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
        if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
        host_driver::TShownDialogs dialogs;
        // The window handlers below fill these by reference, so they are declared first and
        // outlive them.
        QStringList rows;
        QImage shot;
        // The handler works on the form while it is open and returns the object name of the button
        // to press next. All three handlers have to exist before the process is sent, because the
        // windows open during that call.
        host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
            auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
            // The recursive flag brings in rows at every depth; without it only the top-level ones
            // would be listed.
            for (QTreeWidgetItem* row :
                 grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
                rows << row->text(0);
            const QList<QTreeWidgetItem*> bom = grid->findItems(QStringLiteral("Bill of Materials Print"),
                                                                Qt::MatchExactly | Qt::MatchRecursive);
            // If the name occurs more than once, the last row found becomes current. With none
            // found the selection stays as it is, and the check on rows reports it later.
            if (!bom.isEmpty()) grid->setCurrentItem(bom.last());
            Form.resize(640, 360);
            QCoreApplication::processEvents();
            shot = Form.grab().toImage();
            QDir().mkpath(testing_support::ScreenshotsDir());
            shot.save(testing_support::ScreenshotsDir() + QStringLiteral("/bom-print-outputs.png"));
            return QStringLiteral("Button_Preview");
        });
        // Both keep these starting values if the preview never opens, which makes the checks on
        // them fail instead of passing by accident.
        QString pages;
        int ink = 0;
        host_driver::TModalWindowUser previewUser("PrintPreviewForm", [&](QWidget& Preview) {
            if (auto* page = Preview.findChild<QLineEdit*>(QStringLiteral("Edit_PreviewPage")))
                pages = page->text();
            Preview.resize(900, 640);
            // The pages are drawn once the preview has laid itself out.
            QElapsedTimer settle;
            settle.start();
            // Events keep being handled for 1.5 seconds, in slices of up to 50 ms. A plain sleep
            // would block the very painting that is waited for.
            while (settle.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QDir().mkpath(testing_support::ScreenshotsDir());
            Preview.grab().save(testing_support::ScreenshotsDir() + QStringLiteral("/bom-print.png"));
            // The page (the white of the view, its shadow aside) shows the sheet's cells.
            if (QWidget* page = Preview.findChild<QWidget*>(QStringLiteral("MainView"))) {
                const QImage shown = page->grab().toImage();
                // The rectangle starts null, and uniting it with the first white pixel simply
                // takes that pixel over. Each further one stretches it, so white pixels at (10, 5)
                // and (200, 300) give a box with those corners.
                QRect white;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        if (shown.pixel(x, y) == qRgb(255, 255, 255)) white |= QRect(x, y, 1, 1);
                for (int y = white.top() + 2; y < white.bottom() - 2; ++y)
                    for (int x = white.left() + 2; x < white.right() - 2; ++x)
                        if (qGray(shown.pixel(x, y)) < 160) ++ink;
            }
            // The pages printed from the preview, to the print server's queue.
            return QStringLiteral("Button_Print");
        });
        QString printer;
        host_driver::TModalWindowUser printUser("PrinterPropertiesForm", [&](QWidget& Form) {
            // The printer is only read, not chosen, so the later comparison shows which one the
            // dialog offers by itself.
            if (auto* printers = Form.findChild<QComboBox*>(QStringLiteral("ComboBox_Printer")))
                printer = printers->currentText();
            return QStringLiteral("Button_OK");
        });
        // The queue's output lands in this file. Its size tells the timer that the job has
        // arrived, and its text is examined at the end.
        const QString printed = server.Folder + QStringLiteral("/out/print.out");
        // Declared after the window handlers whose counters it reads, so it is destroyed before
        // them and cannot fire on objects that are gone.
        QTimer closeOutputs;
        QElapsedTimer waited;
        waited.start();
        // The modal windows keep control inside SendProcess, so only a timer running in their
        // event loops can press the Close buttons. The inner window goes first: while the preview
        // is visible the function returns early, and a tick after it has gone moves on to the
        // outputs. A message box shown instead of the preview also releases the outputs, so a
        // failure ends in the checks below and not in a hang.
        QObject::connect(&closeOutputs, &QTimer::timeout, [&] {
            // The preview closed once its job reached the queue's file, or after a while.
            if (printUser.Shown > 0 && (QFileInfo(printed).size() > 0 || waited.elapsed() > 60000))
                if (QWidget* preview = host_driver::VisibleWindow("PrintPreviewForm"))
                    if (preview->isEnabled())
                        if (auto* button = preview->findChild<QPushButton*>(QStringLiteral("Button_Close")))
                            button->click();
            // The outputs closed once the preview or a message showed and went, or after a while.
            if (outputsUser.Shown == 0 || host_driver::VisibleWindow("PrintPreviewForm") ||
                (previewUser.Shown == 0 && dialogs.Shown.isEmpty() && waited.elapsed() < 60000))
                return;
            if (QWidget* form = host_driver::VisibleWindow("ProjectOutputForm"))
                if (form->isEnabled())
                    if (auto* button = form->findChild<QPushButton*>(QStringLiteral("Button_Close")))
                        button->click();
        });
        // One look every 100 ms; the 60000 ms limits are counted from before the process is sent.
        closeOutputs.start(100);
        // The checks that follow read what the handlers collected, so they rely on this call
        // returning after the outputs window has been closed.
        host_driver::SendProcess(host.Client(), "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=OutputJobManagement");
        EXPECT_EQ(outputsUser.Shown, 1);
        EXPECT_TRUE(rows.contains(QStringLiteral("Bill of Materials Print")))
            << rows.join(u',').toStdString();
        EXPECT_EQ(previewUser.Shown, 1) << dialogs.Shown.join(u'\n').toStdString();
        // The page box reads as page/count, so "1/2" passes; the number of pages is left open.
        EXPECT_TRUE(pages.startsWith(QStringLiteral("1/"))) << pages.toStdString();
        // The threshold asks for a good deal of dark pixels, so an empty page or a few stray dots
        // do not pass.
        EXPECT_GT(ink, 500) << "the page shows the bill of materials";
        EXPECT_EQ(printUser.Shown, 1);
        EXPECT_EQ(printer, server.Printer);
        // The printed page is PDF (the queue passes it on as it is): its words are the bill
        // of materials' cells.
        const QString words = host_report_window::PdfText(printed);
        for (const char* cell : {"Comment", "Designator", "LibRef", "PIC_18_PINS", "MOUNTING_HOLE", "R21"})
            EXPECT_TRUE(words.contains(QLatin1String(cell))) << cell << " in\n" << words.toStdString();
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    }
    // Runs after the block has closed, when the host and its interfaces are already gone.
    rackmere::FileExtensions_Free();
}

TEST(HostReportRun, BomPrintIsAmongTheProjectOutputsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportChild.DISABLED_BomPrintIsAmongTheProjectOutputsAndPreviewsItsPages"),
        QString());
}

TEST(HostReportRun, TheMessagesPanelExportsItsListAsAReportInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportChild.DISABLED_TheMessagesPanelExportsItsListAsAReport"), QString());
}
