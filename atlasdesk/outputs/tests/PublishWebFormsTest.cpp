// The destination settings dialog with its connection test, and the release journal's
// tree kept current by its proxy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>

#include "atlasdesk/outputs/JournalGridProxy.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/PublishWebSettingsForm.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/DialogAnswers.h"
#include "testing/ImagePixels.h"
#include "testing/LocalUploadServers.h"
#include "testing/Screenshot.h"

namespace atlasdesk::publish_web_form_tests {

using testing_support::DialogAnswers;

// Keeps the event loop running for the whole time, even if the awaited event comes early, so that
// a late second message would be noticed as well. The short sleep keeps the loop from taking the
// processor from the threads it waits for.
void SpinFor(int Milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The zoom of 80 and the false for FitSCHPrintSizeToDoc differ from the defaults 50 and true. By
// these two the tests tell a copy of the stored settings from an object built anew.
TPublishWebSettingsForFTP StoredFtp() {
    TPublishWebSettingsForFTP ftp;
    ftp.ServerName = QStringLiteral("ftp.example.org");
    ftp.UserName = QStringLiteral("pub");
    ftp.Password = QStringLiteral("pw");
    ftp.OutputDirectory = QStringLiteral("/site/");
    ftp.HTTPUrl = QStringLiteral("https://example.org/site/");
    ftp.OpenOutput = true;
    ftp.PromptOverwrite = true;
    ftp.ZoomLevel = 80;
    ftp.FitSCHPrintSizeToDoc = false;
    return ftp;
}

TEST(PublishWebSettingsForm, LoadsTheKindBuildsAFreshObjectAndTheUrlFollowsOpenAfterExport) {
    TPublishWebSettingsForm form;
    form.LoadSettings(StoredFtp());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Publish To Web Settings"));
    EXPECT_EQ(form.TargetType->currentText(), QStringLiteral("FTP"));
    // Loading has to choose the page as well as the kind, since BuildSettings goes by the kind
    // shown in the list.
    EXPECT_EQ(form.ProtocolSettingsGroup->currentWidget(), form.FTPSheet);
    EXPECT_EQ(form.FTPPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.S3SecretKey->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.Check_OpenOutput->isChecked());
    // The form has not been shown yet, so isVisible would be false for every child. isVisibleTo
    // asks whether the child would be visible once the form is.
    EXPECT_TRUE(form.FTPDirectoryURL->isVisibleTo(&form));
    form.Check_OpenOutput->setChecked(false);
    EXPECT_FALSE(form.FTPDirectoryURL->isVisibleTo(&form));
    EXPECT_FALSE(form.FTPURLLabel->isVisibleTo(&form));
    form.Check_OpenOutput->setChecked(true);
    EXPECT_TRUE(form.FTPURLLabel->isVisibleTo(&form));

    // OK rebuilds: the page's values, the two options, and defaults for everything else.
    form.S3Bucket->setText(QStringLiteral("dropped"));
    auto built = form.BuildSettings();
    // The kind is asserted before the cast, because a static_cast to the wrong settings class
    // would be undefined behaviour.
    ASSERT_EQ(built->Kind(), eWeb_FTP);
    const auto& ftp = static_cast<const TPublishWebSettingsForFTP&>(*built);
    EXPECT_EQ(ftp.ServerName, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(ftp.HTTPUrl, QStringLiteral("https://example.org/site/"));
    // The stored 80 and false are not carried over: what the dialog doesn't rebuild returns to its
    // default.
    EXPECT_EQ(ftp.ZoomLevel, 50);
    EXPECT_TRUE(ftp.FitSCHPrintSizeToDoc);
    form.TargetType->setCurrentText(QStringLiteral("Amazon S3"));
    EXPECT_EQ(form.ProtocolSettingsGroup->currentWidget(), form.AmazonS3Sheet);
    auto s3 = form.BuildSettings();
    ASSERT_EQ(s3->Kind(), eWeb_S3);
    // The bucket typed while FTP was chosen is still in its field. Switching the kind keeps each
    // page's text, and only the chosen page enters the result.
    EXPECT_EQ(static_cast<const TPublishWebSettingsForS3&>(*s3).Bucket, QStringLiteral("dropped"));

    form.TargetType->setCurrentText(QStringLiteral("FTP"));
    form.show();
    // Lets the form handle its show and layout events before the picture is taken.
    QCoreApplication::processEvents();
    const QImage image = SaveScreenshot(form, QStringLiteral("publish-to-web-settings"));
    EXPECT_GT(image.width(), 300);
}

TEST(PublishWebSettingsForm, ARunningReleaseClearsBothOptions) {
    // The flag is needed only while the settings load. It is cleared before the checks, which
    // shows that the boxes were set at loading and don't look at the release again.
    ReleaseManager().ReleaseRunning = true;
    TPublishWebSettingsForm form;
    form.LoadSettings(StoredFtp());
    ReleaseManager().ReleaseRunning = false;
    EXPECT_FALSE(form.Check_OpenOutput->isChecked());
    EXPECT_FALSE(form.Check_PromptOverwrite->isChecked());
    // The address field follows the cleared box and not the stored true.
    EXPECT_FALSE(form.FTPDirectoryURL->isVisibleTo(&form));
}

TEST(PublishWebSettingsForm, OkAnswersTheBuiltSettingsAndCancelACopy) {
    // The hook stands in for the modal loop: it edits the form as a user would, and its return
    // value is taken as the button pressed. The cast holds because the web settings dialog is the
    // only form this test opens.
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
        auto& form = static_cast<TPublishWebSettingsForm&>(Form);
        form.TargetType->setCurrentText(QStringLiteral("WebDAV"));
        form.WebDAVURL->setText(QStringLiteral("https://dav.example.org/site/"));
        return int32_t(mrOk);
    });
    int modified = 0;
    // The callback counts reported changes. OK calls it once, and the answer has the kind chosen
    // in the dialog, not the one passed in.
    auto edited = EditPublishWebSettings(StoredFtp(), [&] { ++modified; });
    ASSERT_EQ(edited->Kind(), eWeb_WebDAV);
    EXPECT_EQ(static_cast<const TPublishWebSettingsForWebDAV&>(*edited).URL,
              QStringLiteral("https://dav.example.org/site/"));
    EXPECT_EQ(modified, 1);
    // The hook returned by this call is not stored, so previous still holds the one from before
    // the test, which is put back below.
    SetModalFormHook([](TFormWithHelp&) { return int32_t(mrCancel); });
    auto kept = EditPublishWebSettings(StoredFtp(), [&] { ++modified; });
    SetModalFormHook(previous);
    ASSERT_EQ(kept->Kind(), eWeb_FTP);
    // A zoom of 80 proves a copy of the stored settings: an object rebuilt from the dialog would
    // have 50.
    EXPECT_EQ(kept->ZoomLevel, 80);
    // Still 1 from the OK run: Cancel reports no change.
    EXPECT_EQ(modified, 1);
}

TEST(PublishWebSettingsForm, TheConnectionTestReportsItsOutcomeAndASilentServerTimesOut) {
    testing_support::TLocalFtpServer server;
    ASSERT_TRUE(server.Running());
    TPublishWebSettingsForm form;
    form.TargetType->setCurrentText(QStringLiteral("FTP"));
    form.FTPServerName->setText(server.ServerName());
    form.FTPUserName->setText(server.UserName);
    form.FTPPassword->setText(server.Password_);
    {
        // Answers each message box with OK and records it. Every part of the test makes its own,
        // so the count starts at zero with each click.
        DialogAnswers answers(mrOk);
        form.FTPTestConnection->click();
        // Time for the transfer to answer, and for an unwanted second message to appear before the
        // count is checked.
        SpinFor(200);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("Connection OK"));
        // The button of another page is looked at, since a finished test must leave all kinds
        // ready to be tested.
        EXPECT_TRUE(form.S3TestConnectionBtn->isEnabled());
        // The state is 2 after a test that got its answer, and 0 after one given up, as the
        // timeout case below shows.
        EXPECT_EQ(form.GetTestState(), 2);
    }
    {
        form.FTPPassword->setText(QStringLiteral("wrong"));
        DialogAnswers answers(mrOk);
        form.FTPTestConnection->click();
        SpinFor(200);
        ASSERT_EQ(answers.Asked.size(), 1u);
        // Only the start is compared, because the rest is the error's own text and may vary.
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Connection failed with the error: ")));
    }
    testing_support::TSilentPort silent;
    // The server name may carry a port after a colon, which is how the test reaches the silent
    // one.
    form.FTPServerName->setText(QStringLiteral("127.0.0.1:%1").arg(silent.Port));
    // Fewer rounds make the timeout come early. The message still speaks of 30 seconds, as its
    // text doesn't depend on the rounds.
    SetConnectionTestRounds(5);
    DialogAnswers answers(mrOk);
    form.FTPTestConnection->click();
    // The number of rounds is shared by all forms, so it goes back at once. That is early enough,
    // because the click returns only after the waiting is over, with the message already recorded.
    SetConnectionTestRounds(301);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("Connection test timed out after 30 seconds"));
    EXPECT_EQ(form.GetTestState(), 0);
    EXPECT_TRUE(form.WebDAVTestConnection->isEnabled());
    // The abandoned test ends (its transfer cancelled) and its answer is never shown.
    SpinFor(2500);
    EXPECT_EQ(answers.Asked.size(), 1u);
}

// ---- the journal's tree

struct TJournalFixture {
    // The journal owns all entries through unique_ptr, and the pointers below only point into it,
    // so they are valid as long as the fixture. The job holds three media, and the output hangs
    // below the web medium.
    TReleaseJournal Journal;
    TJournalEntry* Job = nullptr;
    TJournalEntry* WebMedium = nullptr;
    TJournalEntry* PdfMedium = nullptr;
    TJournalEntry* OddMedium = nullptr;
    TJournalEntry* Output = nullptr;
    TJournalFixture() {
        Journal.PlanRelease(QStringLiteral("Rel 1"), QStringLiteral("PCB"), QStringLiteral("/rel/"),
                            QStringLiteral("9.1.0"));
        Job = Journal.Release().AddChild(std::make_unique<TJournalEntry>());
        Job->Plan(QStringLiteral("Job.OutJob"), QStringLiteral("OutJob"), QStringLiteral("/rel/Job/"));
        WebMedium = Job->AddChild(std::make_unique<TJournalEntry>());
        // The odd capitals are deliberate: the image is found without regard to case, while the
        // cell shows the text as planned.
        WebMedium->Plan(QStringLiteral("Site"), QStringLiteral("wEB - FTP"), QString());
        PdfMedium = Job->AddChild(std::make_unique<TJournalEntry>());
        PdfMedium->Plan(QStringLiteral("Book"), QStringLiteral("pdf"), QString());
        OddMedium = Job->AddChild(std::make_unique<TJournalEntry>());
        // No medium kind has this name, so its row gets its text but no image.
        OddMedium->Plan(QStringLiteral("Other"), QStringLiteral("Carrier pigeon"), QString());
        Output = WebMedium->AddChild(std::make_unique<TJournalEntry>());
        Output->Plan(QStringLiteral("Schematic Prints"), QStringLiteral("No such output module"), QString());
        // The one entry with a level of its own. Its status cell reads 2, while the untouched
        // entries read 3.
        Output->FSuccessLevel = RSL_Error;
    }
};

TEST(JournalGridProxy, FillShowsEveryLevelWithItsImageAndTexts) {
    TJournalFixture fixture;
    QTreeWidget tree;
    tree.setColumnCount(7);
    // Each field gives the tree column for one text. Build is not assigned, so the build text has
    // no place in this tree.
    TJournalColumns columns;
    columns.Name = 0;
    columns.Type = 1;
    columns.Start = 2;
    columns.CompletedAt = 3;
    columns.Path = 4;
    columns.Status = 5;
    columns.Comments = 6;
    TJournalGridProxy proxy(&tree, columns);
    proxy.Fill(fixture.Journal, true);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Rel 1"));
    EXPECT_TRUE(top->isExpanded());
    // Data is the address under which the proxy files the node. An Image of -1 stands for no
    // image, and a null Type leaves that cell unchecked. The top row is found by the journal
    // itself, not by its release entry.
    struct TRow {
        const void* Data;
        int Image;
        const char* Type;
        const char* Status;
    } rows[] = {
        {&fixture.Journal, 11, "PCB", "3"},
        {&fixture.Journal.Snapshot(), 69, nullptr, "3"},
        {fixture.Job, 67, "Output job", "3"},
        {fixture.WebMedium, 156, "wEB - FTP", "3"},
        {fixture.PdfMedium, 154, "pdf", "3"},
        {fixture.OddMedium, -1, "Carrier pigeon", "3"},
        {fixture.Output, 53, "No such output module", "2"},
    };
    for (const TRow& row : rows) {
        QTreeWidgetItem* node = proxy.FindNode(row.Data);
        // Stops here on a missing node, since the lines below use the pointer.
        ASSERT_NE(node, nullptr);
        const QVariant image = node->data(0, cImageIndexRole);
        // A row without an image has no value under the role at all, which is turned into the
        // table's -1.
        EXPECT_EQ(image.isValid() ? image.toInt() : -1, row.Image) << row.Type;
        if (row.Type) EXPECT_EQ(node->text(1), QLatin1String(row.Type));
        EXPECT_EQ(node->text(5), QLatin1String(row.Status));
    }
    // No Build column: the build text is nowhere.
    for (int c = 0; c < tree.columnCount(); ++c)
        EXPECT_NE(top->text(c), QStringLiteral("9.1.0"));
    // The node keeps its entry's address as a plain integer. The snapshot is the first child of
    // the release row, before the job.
    EXPECT_EQ(top->child(0)->data(0, cJournalEntryRole).value<quintptr>(),
              reinterpret_cast<quintptr>(&fixture.Journal.Snapshot()));
}

TEST(JournalGridProxy, BeginAndEndOfEachStepSetAndClearItsCurrentNode) {
    TJournalFixture fixture;
    QTreeWidget tree;
    tree.setColumnCount(2);
    TJournalColumns columns;
    columns.Name = 0;
    columns.Build = 1;
    TJournalGridProxy proxy(&tree, columns);
    proxy.Fill(fixture.Journal, false);
    EXPECT_EQ(tree.topLevelItem(0)->text(1), QStringLiteral("9.1.0"));
    // Pointers to the proxy's five members, from the outermost step to the innermost, so that a
    // step can name its member by an index from 0 to 4.
    QTreeWidgetItem* TJournalGridProxy::*const currents[] = {
        &TJournalGridProxy::CurrentRelease, &TJournalGridProxy::CurrentMainEntry,
        &TJournalGridProxy::CurrentOutputJob, &TJournalGridProxy::CurrentMedium,
        &TJournalGridProxy::CurrentOutput};
    // End is empty for the release, the job and the medium. These stay open here and are closed
    // one by one after the loop.
    struct TStep {
        std::function<void()> Begin, End;
        const void* Data;
        int Slot;
    } steps[] = {
        {[&] { proxy.BeginRelease(fixture.Journal); }, {}, &fixture.Journal, 0},
        {[&] { proxy.BeginMainEntry(fixture.Journal.Snapshot()); },
         [&] { proxy.EndMainEntry(fixture.Journal.Snapshot()); }, &fixture.Journal.Snapshot(), 1},
        {[&] { proxy.BeginOutputJob(*fixture.Job); }, {}, fixture.Job, 2},
        {[&] { proxy.BeginMedium(*fixture.WebMedium); }, {}, fixture.WebMedium, 3},
        {[&] { proxy.BeginOutput(*fixture.Output); }, [&] { proxy.EndOutput(*fixture.Output); },
         fixture.Output, 4},
    };
    // The order matters: the steps run from the outside in, as in a real release, and each leaves
    // its node current for the checks after the loop.
    for (const TStep& step : steps) {
        step.Begin();
        QTreeWidgetItem* node = proxy.FindNode(step.Data);
        EXPECT_EQ(proxy.*currents[step.Slot], node) << step.Slot;
        EXPECT_TRUE(proxy.IsCurrentNode(node));
        if (step.End) {
            // Ending a step must clear both the member and the answer of IsCurrentNode. The step
            // is then begun again, so that the later checks find it running.
            step.End();
            EXPECT_EQ(proxy.*currents[step.Slot], nullptr);
            EXPECT_FALSE(proxy.IsCurrentNode(node));
            step.Begin();
        }
    }
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(proxy.FindNode(fixture.WebMedium)->isExpanded());
    proxy.EndMedium(*fixture.WebMedium);
    EXPECT_EQ(proxy.CurrentMedium, nullptr);
    // Ending the medium clears only its own member: the output below it stays current.
    EXPECT_NE(proxy.CurrentOutput, nullptr);
    proxy.EndOutputJob(*fixture.Job);
    EXPECT_EQ(proxy.CurrentOutputJob, nullptr);
    // The main entry and the output were never ended after their second begin, so this call has to
    // clear what is still open.
    proxy.EndRelease(fixture.Journal);
    for (auto slot : currents)
        EXPECT_EQ(proxy.*slot, nullptr);
}

TEST(JournalGridProxy, StatusCellsAreDrawnAsTheirImageAndBothColumnsHintTheWholeStory) {
    // The cell's text is a digit that chooses the image. A digit outside 0 to 3, such as 4, gives
    // -1 and so no image.
    const std::pair<const char*, int32_t> images[] = {{"0", cImageIndex_Error},
                                                      {"1", cImageIndex_Passed},
                                                      {"2", cImageIndex_Warning},
                                                      {"3", cImageIndex_Info},
                                                      {"4", -1}};
    for (const auto& [text, image] : images)
        EXPECT_EQ(JournalStatusImage(QLatin1String(text)), image) << text;
    TJournalFixture fixture;
    // One stored description gives two texts: in the cell the break becomes a space, and in the
    // hint it becomes a line end.
    fixture.Output->FDescription =
        QStringLiteral("Line one") + cJournalLineBreak + QStringLiteral("Line two");
    fixture.Job->FSuccessLevel = RSL_Failure;
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Comments"), QStringLiteral("Status")});
    // Fixed widths, because the pixel checks below take their places from the columns.
    tree.setColumnWidth(0, 160);
    tree.setColumnWidth(1, 120);
    // The columns are found by their captions, whatever their order. A caption the header lacks
    // gives -1, as for Build and Path.
    const TJournalColumns columns = TJournalColumns::FromCaptions(tree);
    EXPECT_EQ(columns.Name, 0);
    EXPECT_EQ(columns.Comments, 1);
    EXPECT_EQ(columns.Status, 2);
    EXPECT_EQ(columns.Build, -1);
    EXPECT_EQ(columns.Path, -1);
    TJournalGridProxy proxy(&tree, columns);
    proxy.Fill(fixture.Journal, true);
    QTreeWidgetItem* output = proxy.FindNode(fixture.Output);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->text(1), "Line one Line two");
    EXPECT_EQ(output->toolTip(1), "Line one\nLine two");
    // The level named RSL_Error shows as a warning: its text is 2, which has the warning image and
    // this hint. The red image belongs to RSL_Failure.
    EXPECT_EQ(output->toolTip(2), "Warning");
    EXPECT_EQ(proxy.FindNode(fixture.Job)->toolTip(2), "Failure");
    EXPECT_EQ(tree.topLevelItem(0)->toolTip(2), "") << "no hint for an undefined level";
    EXPECT_EQ(proxy.JournalOf(tree.topLevelItem(0)), &fixture.Journal);
    // The top row stands for two things, the journal and its release entry. The rows below have an
    // entry only, so JournalOf answers null for them.
    EXPECT_EQ(proxy.EntryOf(tree.topLevelItem(0)), &fixture.Journal.Release());
    EXPECT_EQ(proxy.EntryOf(output), fixture.Output);
    EXPECT_EQ(proxy.JournalOf(output), nullptr);

    // The release row and the rows below it on their own backgrounds, a selected row
    // darkened by 50, the running output's row in the proxy's colour, each status its image.
    proxy.Look.ActiveText = QColor(217, 95, 81);
    // Makes the output's row the running one, which is drawn in the colour set just above. Both
    // must come before the picture is taken.
    proxy.BeginOutput(*fixture.Output);
    tree.resize(420, 240);
    tree.show();
    // The snapshot's row is selected so that one picture holds a plain and a selected row of the
    // same background.
    tree.setCurrentItem(proxy.FindNode(&fixture.Journal.Snapshot()));
    // The viewport is drawn without the header, so the rectangles from visualItemRect fit the
    // picture directly.
    const QImage shot = tree.viewport()->grab().toImage();
    // Cuts one cell out of the picture: the row's rectangle crossed with a strip as wide as the
    // column and as high as the whole picture.
    const auto cell = [&](QTreeWidgetItem* Node, int Column) {
        return shot.copy(tree.visualItemRect(Node).intersected(QRect(
            tree.header()->sectionViewportPosition(Column), 0, tree.columnWidth(Column), shot.height())));
    };
    // Takes one pixel at half the row's height, 4 short of the end of column 0, so at x = 156 for
    // a width of 160. The short names leave only background there.
    const auto rightEdge = [&](QTreeWidgetItem* Node) {
        const QRect row = tree.visualItemRect(Node);
        return shot.pixelColor(tree.columnWidth(0) - 4, row.center().y());
    };
    EXPECT_EQ(rightEdge(tree.topLevelItem(0)), QColor(240, 255, 255));
    EXPECT_EQ(rightEdge(proxy.FindNode(fixture.Job)), QColor(255, 245, 240));
    // The rows' 255, 245, 240 less 50 each gives 205, 195, 190.
    EXPECT_EQ(rightEdge(proxy.FindNode(&fixture.Journal.Snapshot())), QColor(205, 195, 190)) << "selected";
    // The counts are lower bounds, since the number of pixels a letter or an image covers depends
    // on the font and the scaling.
    EXPECT_GT(testing_support::PixelsNear(cell(output, 0), QColor(217, 95, 81)), 4) << "the running output";
    EXPECT_GT(testing_support::PixelsNear(cell(output, 2), QColor(255, 205, 40), 40), 10) << "a warning";
    EXPECT_GT(testing_support::PixelsNear(cell(proxy.FindNode(fixture.Job), 2), QColor(210, 40, 40), 40), 10);
    // No pixel near black may be in the cell, as a digit drawn beside or under the image would
    // leave some.
    EXPECT_EQ(testing_support::PixelsNear(cell(output, 2), QColor(0, 0, 0), 90), 0) << "no value text drawn";
    SaveScreenshot(tree, QStringLiteral("journal-grid-rows"));
}

} // namespace atlasdesk::publish_web_form_tests
