// Output job runs on the recording generator and the test's print server: PDF media published
// into a release's folder under the job's and the medium's names, one file per output with the
// overwrite question, the stored path kept when a run names another, generated files with the
// hand-off of drill files to the CAM editor, a board with stack-up issues skipped, and the
// release's note for a medium without outputs. The PDFs are read back with pdfinfo.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/OutputAdapters.h"
#include "atlasdesk/outputs/Form_PrintPreview.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/PublishWebSettingsForm.h"
#include "atlasdesk/outputs/tests/OutputJobTestSupport.h"
#include "atlasdesk/outputs/tests/PrintingTestSupport.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"

#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include <QPainter>
#include <QPicture>

namespace job_runs_test {

using namespace atlasdesk;

// Sets up an empty output job on disk, in a project with a schematic and a board, and lets each
// test add outputs, enable them on media and run the job through its command strings. The media
// come with the job: its file holds only a header, yet tests find the PDF, web and generated-files
// media by name. Dialogs raised by a run go to a hook that records the message in Asked and
// returns Answer. What the runs leave in process-wide places (hooks, release state, current
// workspace) is undone in TearDown, so tests do not see each other's settings.
class OutputJobRuns : public printing_testing::PrintedPages {
protected:
    void SetUp() override {
        PrintedPages::SetUp();
        // Leaves Job null when the base fixture has skipped the test; TearDown takes a null Job to
        // mean that nothing below was installed and only the base needs undoing.
        if (IsSkipped()) return;
        const QString generators = testing_support::MakeTempDir(QStringLiteral("fabrication"));
        QFile::copy(testing_support::FakeModule(QStringLiteral("OutputGen")), generators + "/OutputGen.so");
        testing_support::WriteFile(generators + QStringLiteral("/Fabrication.OUT"),
                                   "[OutputGenerator]\nName=Gerber\nModule=OutputGen.so\nDocumentKind=PCB\n"
                                   "DefaultFolderName=Gerber\nCanGenerateOutputFiles=True\n"
                                   "[Output1]\nName=Gerber\nCategory=Fabrication\n"
                                   "[Output2]\nName=ULKO NC Drill\nCategory=Fabrication\n");
        // Must come before a test looks up "Gerber" or "ULKO NC Drill": the result of
        // FindPredefinedOutput is dereferenced directly, so the definitions have to be loaded by
        // then.
        Scope.Manager.LoadOutputDefinitions(generators);
        Project->AddSourceDocument(File(QStringLiteral("Top.SchDoc")));
        Project->AddSourceDocument(File(QStringLiteral("Board.PcbDoc")));
        SetCurrentWorkspace(&Workspace);
        Workspace.AddProject(Project.get());
        Workspace.SetFocusedProjectTo(Project.get());
        InterfacePtr<IServerDocument> document = TServerDocument::Make<TJobManagerDocument>(
            nullptr, File(QStringLiteral("Job.OutJob"), "[OutputJobFile]\nVersion=1.0\n"),
            QLatin1String(cOutputJobKind));
        // Held is the reference that keeps the document alive. Job is a plain pointer into the
        // same document and is valid only while Held holds it.
        Held = document;
        document->DoFileLoad();
        Job = TJobManagerDocument::FromDocument(document.Get());
        Job->Group().TargetPrinter = Server.Printer;
        // The hook reads Answer when a dialog is raised, not when the hook is installed, so a test
        // can change its answer between two runs. It captures the fixture, which is why it has to
        // be replaced before the fixture goes away.
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Asked << Request.Msg;
            return Answer;
        });
    }
    void TearDown() override {
        if (Job) {
            SetDialogHook(FPrevious);
            // Both accessors return a reference to shared state, and the lambdas a test stores
            // there capture that test's local lists by reference. Left in place, they would write
            // to dead objects when a later job runs.
            TJobManagerDocument::StackupCheck() = nullptr;
            TJobManagerDocument::CamEditorHandOff() = nullptr;
            TReleaseManager& release = ReleaseManager();
            release.ReleaseRunning = false;
            release.ReleaseName.clear();
            release.Project = nullptr;
            // The document is released while its project is still in the workspace. The current
            // workspace is cleared last, because it points to a member of this fixture.
            Held = nullptr;
            Workspace.RemoveProject(Project.get());
            SetCurrentWorkspace(nullptr);
        }
        PrintedPages::TearDown();
    }
    // A schematic print of the job with Pages pages, enabled on the media named.
    TOutputConfiguration* Print(const char* Name, int32_t Pages, std::initializer_list<const char*> Media) {
        // The name is the job's own name for the output, while the definition is the same each
        // time, so one test can add several prints, such as "A", "B" and "C", that differ only in
        // pages and media.
        TOutputConfiguration* output = Job->Group().AddOutputConfiguration(
            QLatin1String(Name), *Scope.Manager.FindPredefinedOutput("Schematic Print"));
        output->AddParameter("Pages", QStringLiteral("Pages=%1").arg(Pages));
        output->DocumentPath = QStringLiteral("Top.SchDoc");
        for (const char* medium : Media)
            output->EnableIn(QLatin1String(medium));
        return output;
    }
    // Looks the medium up by name on each call and dereferences the result, so it can be used only
    // while the job has a PDF medium called "Publish To PDF".
    TOutputMedium_PublishToPDF& Pdf() {
        return *dynamic_cast<TOutputMedium_PublishToPDF*>(
            Job->Group().FindMedium(QStringLiteral("Publish To PDF")));
    }
    // Takes the text after the first "Pages:" up to the end of that line, so "Pages:   2" gives 2.
    // Text without that label gives 0, which makes an unreadable PDF fail the comparison with an
    // expected count.
    static int Pages(const QString& Pdf) {
        const QString info = printing_testing::RunTool(QStringLiteral("pdfinfo"), {Pdf});
        return info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
    }

    TWorkspace Workspace{nullptr};
    InterfacePtr<IServerDocument> Held;
    TJobManagerDocument* Job = nullptr;
    // Messages of the dialogs raised so far, oldest first. Nothing empties the list between two
    // runs of the same test.
    QStringList Asked;
    // Dialog result given to each question; yes unless a test changes it.
    int32_t Answer = mrYes;

private:
    // The hook found at SetUp, put back by TearDown.
    TDialogHook FPrevious;
};

// One output is enabled on two PDF media, so a single release run has to write the same two pages
// twice, each time in the medium's own folder.
TEST_F(OutputJobRuns, AReleasePublishesEachPdfMediumUnderTheJobsAndTheMediumsNames) {
    auto board = std::make_unique<TOutputMedium_PublishToPDF>(QStringLiteral("Board.rev"));
    board->Settings.OpenOutput = false;
    // The job takes ownership here and board is null afterwards, so its settings have to be
    // changed before this line.
    Job->Group().AddMedium(std::move(board));
    Pdf().Settings.OpenOutput = false;
    Print("Sheets", 2, {"Publish To PDF", "Board.rev"});
    Job->SetState_IncludedInRelease(true);
    TReleaseManager& release = ReleaseManager();
    release.ReleaseRunning = true;
    release.ReleaseName = QStringLiteral("R1");
    release.Project = Project.get();
    release.ProduceOutputs = true;
    release.DistributeOutputs = false;
    release.CustomFolder = Folder + QStringLiteral("/release/");
    // Needs both the job's release flag and the running release prepared above. Stopping here
    // keeps a wrong setup from showing up later as a missing file.
    ASSERT_TRUE(Job->GetState_IsReleaseManaged());
    Job->RunForRelease(QString());
    // The path is the release folder, the job's name, the medium's name, then the file.
    // "Board.rev" shows that the folder keeps the whole name while the file drops what follows the
    // dot, giving Board.rev/Board.PDF.
    for (const char* file :
         {"/release/Job/Publish To PDF/Publish To PDF.PDF", "/release/Job/Board.rev/Board.PDF"}) {
        ASSERT_TRUE(QFileInfo::exists(Folder + QLatin1String(file))) << file;
        EXPECT_EQ(Pages(Folder + QLatin1String(file)), 2) << file;
    }
    // The web medium had nothing to publish and said so; the release went on.
    bool noted = false;
    for (const auto& entry : release.MediumEntries())
        noted = noted || (entry->FName == "Publish To Web" &&
                          entry->FDescription.contains(QLatin1String("No output to publish")));
    EXPECT_TRUE(noted);
    EXPECT_TRUE(Pdf().Settings.OutputFilePath.isEmpty()) << "the stored path stays";
}

TEST_F(OutputJobRuns, OneFilePerOutputAsksAboutTheFileThatExistsAndKeepsTheStoredPath) {
    Pdf().Settings.OpenOutput = false;
    Pdf().Settings.PublishMethod = ePublishMethod_FilePerOutput;
    Pdf().Settings.OutputFilePath = Folder + QStringLiteral("/stored/");
    Print("A", 1, {"Publish To PDF"});
    Print("B", 3, {"Publish To PDF"});
    const QString out = Folder + QStringLiteral("/chosen");
    QDir().mkpath(out);
    // Only B's file exists beforehand, so the run has one question to ask, although A comes first
    // in the job.
    testing_support::WriteFile(out + QStringLiteral("/B.PDF"), "old");
    Job->Selection().SelectMedium(&Pdf());
    // The folder is passed without a trailing slash; the question checked below shows that the run
    // adds the separator itself. It also differs from the stored folder, so the last check can
    // tell the two apart.
    const QString parameters = QStringLiteral("ObjectKind=OutputBatch|Action=PublishToPDF|DisableDialog=True|"
                                              "PromptOverwrite=True|OutputFilePath=") +
                               out;
    Answer = mrNo;
    Job->Print(parameters);
    ASSERT_EQ(Asked.size(), 1) << Asked.join(u'\n').toStdString();
    EXPECT_EQ(Asked.front(), out + QStringLiteral("/B.PDF\nalready exists.  Do you wish to overwrite?"));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/A.PDF"))) << "No publishes nothing";
    Answer = mrYes;
    Job->Print(parameters);
    EXPECT_EQ(Pages(out + QStringLiteral("/A.PDF")), 1);
    // Three pages prove that the file was replaced: the old content is not a PDF and would count
    // as 0.
    EXPECT_EQ(Pages(out + QStringLiteral("/B.PDF")), 3);
    EXPECT_EQ(Pdf().Settings.OutputFilePath, Folder + QStringLiteral("/stored/"));
}

TEST_F(OutputJobRuns, DrillFilesGoToTheCamEditorOnceAndABoardWithStackupIssuesIsSkipped) {
    QStringList handedOff;
    TJobManagerDocument::CamEditorHandOff() = [&handedOff](const QString& Parameters) {
        handedOff << Parameters;
    };
    QStringList asked;
    // Returning true reports issues for whichever board is asked about. The drill output uses the
    // same board and is still generated, so the skip applies to the output that was checked, not
    // to the board as a whole.
    TJobManagerDocument::StackupCheck() = [&asked](const QString& Path) {
        asked << QFileInfo(Path).fileName();
        return true;
    };
    const QString files = QStringLiteral("Generate Files");
    for (const char* name : {"Gerber", "ULKO NC Drill"}) {
        TOutputConfiguration* output = Job->Group().AddOutputConfiguration(
            QLatin1String(name), *Scope.Manager.FindPredefinedOutput(name));
        output->DocumentPath = QStringLiteral("Board.PcbDoc");
        output->EnableIn(files);
    }
    // The index is the kind named in the hand-off: flag 3 leads to parameters starting with
    // "Kind=3".
    Job->AutoOpenFlags[3] = true;
    Job->ResetAutoOpenAfterGeneration = true;
    auto* medium = dynamic_cast<TOutputMedium_GeneratedFiles*>(Job->Group().FindMedium(files));
    medium->Settings.SetAbsoluteOutputPath(Folder + QStringLiteral("/Out/"));
    Job->Selection().SelectMedium(medium);
    Log.Clear();
    Job->GenerateReport(QStringLiteral("ObjectKind=OutputBatch"));
    EXPECT_EQ(asked, QStringList{"Board.PcbDoc"}) << "only the Gerber output is asked about";
    const QString calls = Log.Calls().join(u'\n');
    EXPECT_FALSE(calls.contains(QLatin1String("Generate Gerber"))) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QLatin1String("Generate ULKO NC Drill"))) << calls.toStdString();
    ASSERT_EQ(handedOff.size(), 1);
    EXPECT_TRUE(handedOff.front().startsWith(QLatin1String("Kind=3|Folder=")))
        << handedOff.front().toStdString();
    EXPECT_FALSE(Job->AutoOpenFlags[3]) << "reset after the hand-off";
    // The total stays at 1 because the first run cleared flag 3; the drill file itself is
    // generated again without being handed off.
    Job->GenerateReport(QStringLiteral("ObjectKind=OutputBatch"));
    EXPECT_EQ(handedOff.size(), 1) << "the next run hands nothing off";
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/Out/ULKO NC Drill.txt")));
}

TEST_F(OutputJobRuns, APreviewOfOneOutputShowsItAloneAndOfThreeOneCombinedDocument) {
    QStringList previewed;
    // Sees each modal form the run opens and answers cancel, so none waits for a user. The cast to
    // the batch type tells a combined preview from that of a single output, which is recorded by
    // its name.
    const TModalFormHook previous = SetModalFormHook([&previewed](TFormWithHelp& Form) {
        if (auto* preview = dynamic_cast<TPrintPreviewForm*>(&Form)) {
            auto* batch = dynamic_cast<TOutputConfig_BatchPrintPreview*>(&preview->Configuration);
            previewed << (batch ? QStringLiteral("batch of %1 with %2 pages")
                                      .arg(batch->Outputs.size())
                                      .arg(batch->PageCount())
                                : preview->Configuration.Name);
        }
        return int32_t(mrCancel);
    });
    // Puts the hook back on leaving the test by any path. It is declared after the list the hook
    // writes to, so it is destroyed first and the hook never outlives that list.
    struct TPutBack {
        TModalFormHook Hook;
        ~TPutBack() { SetModalFormHook(Hook); }
    } putBack{previous};
    Print("A", 1, {"Publish To PDF"});
    Job->Selection().SelectMedium(&Pdf());
    Job->Print(QStringLiteral("ObjectKind=OutputBatch|Action=Preview"));
    Print("B", 2, {"Publish To PDF"});
    Print("C", 1, {"Publish To PDF"});
    Job->Print(QStringLiteral("ObjectKind=OutputBatch|Action=Preview"));
    // The second preview joins A, B and C: 1 + 2 + 1 = 4 pages.
    EXPECT_EQ(previewed.join(u',').toStdString(), "A,batch of 3 with 4 pages");
}

TEST_F(OutputJobRuns, ScriptsGenerateAJobsOutputThroughItsInterface) {
    TOutputConfiguration* drill = Job->Group().AddOutputConfiguration(
        QStringLiteral("Drill"), *Scope.Manager.FindPredefinedOutput("ULKO NC Drill"));
    drill->DocumentPath = QStringLiteral("Board.PcbDoc");
    // Index 0 is the drill output because the job was empty before it was added. It is enabled on
    // no medium: the interface generates files without one.
    const InterfacePtr<IOutputer> output = Job->GetState_Outputer(0);
    ASSERT_TRUE(output);
    char first[cGeneratedFileNameCapacity] = {};
    ASSERT_TRUE(output->DM_Generate_OutputFiles(first));
    // The buffer receives the full path as UTF-8. The file is named after the predefined output,
    // not after "Drill", the output's name in this job.
    EXPECT_TRUE(QString::fromUtf8(first).endsWith(QLatin1String("/ULKO NC Drill.txt"))) << first;
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(first)));
    const QString elsewhere = Folder + QStringLiteral("/Elsewhere");
    // The caller may pass null when it does not want the file name, and the folder need not exist
    // beforehand.
    ASSERT_TRUE(output->DM_Generate_OutputFilesTo(elsewhere, nullptr));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/ULKO NC Drill.txt")));
}

TEST_F(OutputJobRuns, TheWebMediumsSettingsAreEditedStoredAndUsedByItsRun) {
    auto& web =
        *dynamic_cast<TOutputMedium_PublishToWeb*>(Job->Group().FindMedium(QStringLiteral("Publish To Web")));
    Print("Sheets", 2, {"Publish To Web"});
    Job->Selection().SelectMedium(&web);
    std::vector<std::unique_ptr<TPublishWebSettings>> uploads;
    // Stands in for the upload itself: the settings of each run are moved into the list, so the
    // test can inspect them after the run and nothing is sent.
    TWebUploadSeam previousSeam =
        SetWebUploadSeam([&uploads](TWebUpload Upload) { uploads.push_back(std::move(Upload.Settings)); });
    bool accept = false;
    // The fields are filled in even when the form is then cancelled, so the cancel case proves
    // that edits are dropped. The cast is unchecked: this hook fits only commands whose modal form
    // is the web settings form.
    const TModalFormHook previousForm = SetModalFormHook([&accept](TFormWithHelp& Form) {
        auto& form = static_cast<TPublishWebSettingsForm&>(Form);
        form.TargetType->setCurrentText(QStringLiteral("FTP"));
        form.FTPServerName->setText(QStringLiteral("ftp.example.org"));
        form.FTPOutputDirectory->setText(QStringLiteral("/site"));
        form.Check_OpenOutput->setChecked(false);
        return int32_t(accept ? mrOk : mrCancel);
    });
    const QString setup = QStringLiteral("Action=PublishToWebSetup|ObjectKind=OutputMedium");

    // Cancel: the medium keeps its own settings object; nothing to save.
    Held->SetModified(0);
    const TPublishWebSettings* before = &web.Settings();
    Job->Print(setup);
    EXPECT_EQ(&web.Settings(), before);
    EXPECT_EQ(web.Settings().Kind(), eWeb_FS);
    EXPECT_FALSE(Held->GetModified());
    // A run that asks first publishes nothing when the question is cancelled.
    Job->Print(QStringLiteral("ObjectKind=OutputBatch|Action=PublishToWeb"));
    EXPECT_TRUE(uploads.empty());

    accept = true;
    Job->Print(setup);
    // An assert rather than an expectation, because the cast on the next line is valid only for
    // FTP settings.
    ASSERT_EQ(web.Settings().Kind(), eWeb_FTP);
    EXPECT_EQ(static_cast<TPublishWebSettingsForFTP&>(web.Settings()).ServerName, "ftp.example.org");
    EXPECT_TRUE(Held->GetModified());

    // F9's run goes to the stored destination without a dialog.
    accept = false;
    // With accept false, a dialog opened by mistake would cancel the run and leave the list empty,
    // which the size check below would catch.
    Job->Print(QStringLiteral("ObjectKind=OutputBatch|Action=PublishToWeb|DisableDialog=True"));
    SetModalFormHook(previousForm);
    SetWebUploadSeam(std::move(previousSeam));
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads.front()->Kind(), eWeb_FTP);
    const auto& sent = static_cast<const TPublishWebSettingsForFTP&>(*uploads.front());
    EXPECT_EQ(sent.ServerName, "ftp.example.org");
    EXPECT_EQ(sent.OutputDirectory, "/site");

    // Saved with the job and read back.
    ASSERT_TRUE(Held->DoSafeFileSave(Held->GetKind()));
    // A second document loaded from the same file, so the values compared come from disk and not
    // from the medium edited above. It has to stay in scope while its medium is being read.
    InterfacePtr<IServerDocument> reread = TServerDocument::Make<TJobManagerDocument>(
        nullptr, Held->GetFileName(), QLatin1String(cOutputJobKind));
    reread->DoFileLoad();
    const auto* again =
        dynamic_cast<TOutputMedium_PublishToWeb*>(TJobManagerDocument::FromDocument(reread.Get())
                                                      ->Group()
                                                      .FindMedium(QStringLiteral("Publish To Web")));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Settings().Kind(), eWeb_FTP);
    EXPECT_EQ(static_cast<const TPublishWebSettingsForFTP&>(again->Settings()).ServerName, "ftp.example.org");
}

TEST(PicturesToPdf, APictureIsOnePageAndASpreadsheetThatCannotBeReadIsRefused) {
    const QString folder = testing_support::MakeTempDir();
    QPicture picture;
    {
        // The inner block ends the painter before the picture is published; a picture's recording
        // is complete only once its painter has finished.
        QPainter painter(&picture);
        painter.drawRect(0, 0, 400, 300);
        painter.drawText(20, 40, QStringLiteral("Parts"));
    }
    TPublishPDFSettings settings;
    settings.OutputFilePath = folder + QStringLiteral("/Parts.pdf");
    ASSERT_TRUE(PublishMetafileToPDF(settings, picture));
    const QString info = printing_testing::RunTool(QStringLiteral("pdfinfo"), {settings.OutputFilePath});
    EXPECT_EQ(info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed(), "1");
    testing_support::DialogAnswers answers(mrOk);
    // A missing source returns false silently, while a file that exists but is no workbook, tried
    // next, also returns false but raises one message. The count of 1 there relies on this call
    // adding none.
    EXPECT_FALSE(
        PublishSpreadsheetToPDF(folder + QStringLiteral("/missing.xls"), folder + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(answers.Asked.empty()) << "a missing file is no error box";
    const QString text = testing_support::WriteFile(folder + QStringLiteral("/notes.xls"), "not a workbook");
    EXPECT_FALSE(PublishSpreadsheetToPDF(text, folder + QStringLiteral("/b.pdf")));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked.front().Msg.contains(QLatin1String("no spreadsheet")))
        << answers.Asked.front().Msg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/b.pdf")));
}

} // namespace job_runs_test
