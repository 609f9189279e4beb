// The one-step PDF export: its settings round trip in the project's options, a bad stored
// value that keeps its default, the outputs its answers make, a PDF that cannot be written,
// and the wizard's page flow and name checks.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/Form_Wizard_PDF.h"
#include "atlasdesk/outputs/SmartPdf.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "testing/QuietClient.h"

namespace smart_pdf_test {

using namespace atlasdesk;

class SmartPdf : public project_testing::ProjectTest {
protected:
    SmartPdf() {
        // Registers one predefined output for each thing the tests select: sheets, a board and the
        // bill of materials. The exporter's outputs below carry names that start from these.
        Scope.Add(QStringLiteral("Schematic Prints"), QStringLiteral("Schematic Print"),
                  eOutputCategory_Documentation, {eOutputCanGenerateMetaPages});
        Scope.Add(QStringLiteral("PCB Prints"), QStringLiteral("PCB Print"), eOutputCategory_Assembly,
                  {eOutputCanGenerateMetaPages}, QStringLiteral("PCB"));
        Scope.Add(QStringLiteral("BOM"), QStringLiteral("BOM_PartType"), eOutputCategory_Report,
                  {eOutputCanGenerateMetaPages});
        Project = MakeProject(Folder + QStringLiteral("/board.PrjPcb"));
        for (const char* name : {"a.SchDoc", "b.SchDoc", "board.PcbDoc"})
            Project->AddSourceDocument(File(QLatin1String(name)));
    }
    // The fallback text lets a test tell an option that was never stored from one stored as empty.
    QString Stored(const char* Section, const char* Key) {
        return Project->OptionStorage().GetExternalParameterValue(QLatin1String(Section), QLatin1String(Key),
                                                                  QStringLiteral("<none>"));
    }
    // Builds the job first, since the PDF outputs are read from it. Each output is shown as
    // Name[DocumentPath], so empty brackets mean that the output is not tied to one document.
    QStringList Outputs(TExporter& Exporter) {
        Exporter.BuildOutputJob();
        QStringList names;
        for (TOutputConfiguration* output : Exporter.PdfOutputs())
            names << output->Name + u'[' + output->DocumentPath + u']';
        return names;
    }

    // Declared before Project, so that the project is destroyed first, while the output manager's
    // scope still exists.
    outputs_testing::TOutputManagerScope Scope;
    std::unique_ptr<TProject> Project;
};

TEST_F(SmartPdf, TheSettingsRoundTripInTheProjectOptions) {
    {
        // Nothing has been stored for this new project, so these are the defaults.
        TExporterSettings fresh(Project.get());
        EXPECT_TRUE(fresh.ProjectMode && fresh.AutoOpenFile && fresh.AutoOpenOutJob &&
                    fresh.SaveSettingsToOutJob);
        EXPECT_EQ(fresh.ZoomPrecision, 50);
        EXPECT_TRUE(fresh.LoadProblems.isEmpty());
        // The first three values differ from the defaults checked above; a setting that was not
        // saved or not read back would show up as its default.
        fresh.ProjectMode = false;
        fresh.AutoOpenFile = false;
        fresh.ZoomPrecision = 70;
        fresh.SCH_PrintColor = 2;
        fresh.SCH_VariantName = QStringLiteral("Lite");
        // Output names are kept per project or document file name, so the same name has to be used
        // as the key when reading.
        fresh.SetOutputFileNameFor(QStringLiteral("board.PrjPcb"), QStringLiteral("/out/board.pdf"));
        fresh.Save();
    }
    // Booleans are stored as 0 and -1, not as 0 and 1. The two open-afterwards options live in the
    // section "SmartPDF", the other settings checked here in "SmartPDFSettings".
    EXPECT_EQ(Stored("SmartPDF", "AutoOpenFile"), "0");
    EXPECT_EQ(Stored("SmartPDF", "AutoOpenOutJob"), "-1");
    EXPECT_EQ(Stored("SmartPDFSettings", "ProjectMode"), "0");
    EXPECT_EQ(Stored("SmartPDFSettings", "ZoomPrecision"), "70");
    EXPECT_EQ(Stored("SmartPDFSettings", "SaveSettingsToOutJob"), "-1");
    // A second object loads from the project's options in its constructor, so no value can come
    // from the memory of the first one.
    TExporterSettings read(Project.get());
    EXPECT_FALSE(read.ProjectMode);
    EXPECT_FALSE(read.AutoOpenFile);
    EXPECT_EQ(read.ZoomPrecision, 70);
    EXPECT_EQ(read.SCH_PrintColor, 2);
    EXPECT_EQ(read.SCH_VariantName, "Lite");
    EXPECT_EQ(read.OutputFileNameFor(QStringLiteral("board.PrjPcb")), "/out/board.pdf");

    // Words and numbers read as the class library reads them; a value that does not
    // convert keeps its default and is reported, and the rest still load.
    TProject_OptionStorage& storage = Project->OptionStorage();
    // True is also the default of ProjectMode, so the value alone proves little. That the word was
    // converted shows in LoadProblems, which does not name this option.
    storage.ModifyExternalParameter(QStringLiteral("SmartPDFSettings"), QStringLiteral("ProjectMode"),
                                    QStringLiteral("True"));
    storage.ModifyExternalParameter(QStringLiteral("SmartPDFSettings"), QStringLiteral("AddNetPins"),
                                    QStringLiteral("maybe"));
    storage.ModifyExternalParameter(QStringLiteral("SmartPDFSettings"), QStringLiteral("ZoomPrecision"),
                                    QStringLiteral("far"));
    TExporterSettings odd(Project.get());
    EXPECT_TRUE(odd.ProjectMode);
    EXPECT_TRUE(odd.AddNetPins);
    EXPECT_EQ(odd.ZoomPrecision, 50);
    // Still the 2 saved by the first block: the two bad values did not stop the rest from loading.
    EXPECT_EQ(odd.SCH_PrintColor, 2);
    // The order is part of the check: ZoomPrecision comes before AddNetPins although it was stored
    // after it.
    EXPECT_EQ(odd.LoadProblems.join(u',').toStdString(),
              "SmartPDFSettings.ZoomPrecision=far,SmartPDFSettings.AddNetPins=maybe");
}

TEST_F(SmartPdf, TheOutputsFollowWhatWasChosen) {
    const QString a = Folder + QStringLiteral("/a.SchDoc"), b = Folder + QStringLiteral("/b.SchDoc"),
                  board = Folder + QStringLiteral("/board.PcbDoc");
    struct TCase {
        const char* Name;
        QStringList Selected;
        bool ProjectMode;
        bool Bom;
        const char* Outputs;
    };
    // With all the project's sheets selected, one print covers the whole project and has no
    // document path. With b.SchDoc alone, the print is tied to that sheet and named after it. A
    // board gets its own print beside either of them. The last case selects no file and leaves
    // project mode, so the bill of materials stands alone.
    const TCase cases[] = {
        {"every sheet", {a, b}, true, false, "Schematic Prints[]"},
        {"one sheet of two", {b}, true, false, "Schematic Prints of b.SchDoc[b.SchDoc]"},
        {"the board only", {board}, true, false, "PCB Print of board.PcbDoc[board.PcbDoc]"},
        {"sheets and board",
         {a, b, board},
         true,
         false,
         "Schematic Prints[],PCB Print of board.PcbDoc[board.PcbDoc]"},
        {"a document that prints nothing, with the BOM", {}, false, true, "Bill of Materials[]"},
    };
    for (const TCase& c : cases) {
        // A new exporter for each case, so no output of the previous job is left over. The
        // settings changed here are not saved to the project.
        TExporter exporter(Project.get());
        exporter.Settings->SelectedFiles = c.Selected;
        exporter.Settings->ProjectMode = c.ProjectMode;
        exporter.Settings->ExportBOM = c.Bom;
        EXPECT_EQ(Outputs(exporter).join(u',').toStdString(), c.Outputs) << c.Name;
    }
    // The physical structure: the whole project's print names the physical documents.
    TExporter physical(Project.get());
    // The same selection as in the first case above; only the added flag changes the document path
    // from empty to the physical documents' name.
    physical.Settings->SelectedFiles = {a, b};
    physical.Settings->SCH_ExpandLogicalToPhysical = true;
    EXPECT_EQ(Outputs(physical).join(u',').toStdString(), "Schematic Prints[[Project Physical Documents]]");
}

// The PCB editor as the export finds it: a server started by name, and a board whose
// designator display mode proposes the physical structure.
class TBoardOfMode : public TInterfacedObject<IPCB_BoardStub> {
public:
    explicit TBoardOfMode(TDesignatorDisplayMode AMode)
        : Mode(AMode) {}
    TDesignatorDisplayMode GetState_DesignatorDisplayMode() override { return Mode; }
    TDesignatorDisplayMode Mode;
};

// One object carries both interfaces: the client hands it out as a server module, and the board is
// asked for through the PCB interface of that same object.
class TPcbEditor : public TInterfacedObject<IServerModuleStub, IPCB_ServerInterfaceStub> {
public:
    InterfacePtr<IPCB_Board> GetPCBBoardByPath(const QString& APath) override {
        // The path is recorded whether or not there is a board to return, so a test can check the
        // question even when the answer is null.
        Paths << APath;
        return Board;
    }
    InterfacePtr<IPCB_Board> Board;
    QStringList Paths;
};

class TPcbClient : public testing_support::TQuietClient {
public:
    // Gives the editor out only while it is running, so code that wants it has to call StartServer
    // first.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AName) override {
        return Running && AName == QLatin1String("PCB") ? InterfacePtr<IServerModule>(Editor.Get()) : nullptr;
    }
    // A failed start is recorded too; Startable decides whether the editor is running afterwards.
    bool StartServer(const QString& AName) override {
        Started << AName;
        Running = Startable;
        return Running;
    }
    QString GetDocumentKindFromDocumentPath(const QString& APath) override {
        return APath.endsWith(QLatin1String(".PcbDoc")) ? QStringLiteral("PCB") : QStringLiteral("SCH");
    }
    InterfacePtr<TPcbEditor> Editor{new TPcbEditor};
    bool Running = false, Startable = true;
    QStringList Started;
};

TEST_F(SmartPdf, TheProjectsBoardProposesThePhysicalStructureUntilItIsChosen) {
    TWorkspace workspace{nullptr};
    SetCurrentWorkspace(&workspace);
    const InterfacePtr<TPcbClient> client(new TPcbClient);
    SetClient(client.Get());
    // Takes the client and the workspace out of the global state on each way out of the test. It
    // is declared after both, so it is destroyed before them and the globals never point to dead
    // objects.
    struct TEnd {
        ~TEnd() {
            SetClient(nullptr);
            SetCurrentWorkspace(nullptr);
        }
    } end;
    struct TCase {
        const char* Name;
        bool Startable;
        int Mode; // -1: the editor has no board of the path
        bool Chosen;
        bool Physical;
    };
    // The physical structure is proposed only when all conditions hold: the editor starts, it has
    // a board for the path, the board shows physical designators, and no choice was made before.
    // Each of the other cases breaks one of them and stays at false.
    const TCase cases[] = {
        {"physical designators", true, eDesignatorDisplayMode_Physical, false, true},
        {"logical designators", true, eDesignatorDisplayMode_Logical, false, false},
        {"no board of the path", true, -1, false, false},
        {"the editor cannot start", false, eDesignatorDisplayMode_Physical, false, false},
        {"the choice made once", true, eDesignatorDisplayMode_Physical, true, false},
    };
    for (const TCase& c : cases) {
        client->Running = false;
        client->Startable = c.Startable;
        client->Started.clear();
        client->Editor->Paths.clear();
        client->Editor->Board =
            c.Mode < 0 ? nullptr : InterfacePtr<IPCB_Board>(new TBoardOfMode(TDesignatorDisplayMode(c.Mode)));
        TExporterSettings settings(Project.get());
        // Starts at false, so a true result can only come from ReadPhysicalDefault.
        settings.SCH_ExpandLogicalToPhysical = false;
        settings.SCH_HasExpandLogicalToPhysicalSheets = c.Chosen;
        // Reset a second time because the constructor above ran in between; the checks then see
        // only what ReadPhysicalDefault does.
        client->Started.clear();
        client->Editor->Paths.clear();
        client->Running = false;
        settings.ReadPhysicalDefault();
        EXPECT_EQ(settings.SCH_ExpandLogicalToPhysical, c.Physical) << c.Name;
        // The editor is left alone exactly when the choice was already made. The case that cannot
        // start counts as started here, since the attempt itself is recorded.
        EXPECT_EQ(client->Started.isEmpty(), c.Chosen) << c.Name << ": the editor started by name";
        // The path check is left out when the editor did not start, as there is then no editor to
        // ask.
        if (c.Startable && !c.Chosen)
            EXPECT_EQ(client->Editor->Paths, QStringList{Folder + QStringLiteral("/board.PcbDoc")})
                << c.Name << ": only the project's board is asked for";
    }
}

TEST_F(SmartPdf, APdfThatCannotBeWrittenIsNamedAndNothingIsPublished) {
    const QString pdf = File(QStringLiteral("held.pdf"), "%PDF-1.4 old");
    // An existing PDF that nobody holds gives no message; the file alone is not an obstacle.
    EXPECT_TRUE(TExporter::PdfInUseMessage(pdf).isEmpty());
    QFile viewer(pdf);
    ASSERT_TRUE(viewer.open(QIODevice::ReadOnly));
    // An flock lock belongs to the open file, not to the process, so a second open of the PDF in
    // this same process meets it as another program would. LOCK_NB makes a lock that cannot be had
    // fail at once instead of hanging the test. The lock lasts as long as viewer stays open.
    ASSERT_EQ(::flock(viewer.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(
        TExporter::PdfInUseMessage(pdf),
        pdf + QStringLiteral(" is in use by another program. Please close the PDF in the other program."));
    TExporter exporter(Project.get());
    exporter.Settings->OutputPath = pdf;
    exporter.Settings->SelectedFiles = {Folder + QStringLiteral("/a.SchDoc")};
    EXPECT_FALSE(exporter.Export());
    EXPECT_EQ(Boxes().size(), 1u);
    // The old content is still there, so the refusal comes before anything is written to the file.
    EXPECT_EQ(testing_support::ReadFile(pdf), "%PDF-1.4 old");
}

TEST_F(SmartPdf, SavingTheJobWritesTheOutJobAndAddsItToTheProject) {
    TExporter exporter(Project.get());
    exporter.Settings->SelectedFiles = {Folder + QStringLiteral("/a.SchDoc"),
                                        Folder + QStringLiteral("/b.SchDoc")};
    exporter.Settings->OutJobFileName = Folder + QStringLiteral("/board.OutJob");
    // Saving writes the job that this call builds, so it has to come first.
    exporter.BuildOutputJob();
    exporter.SaveOutputJob();
    const QString job = QString::fromUtf8(testing_support::ReadFile(exporter.Settings->OutJobFileName));
    EXPECT_TRUE(job.contains(QLatin1String("[OutputJobFile]"))) << job.toStdString();
    EXPECT_TRUE(job.contains(QLatin1String("Version=1.0")));
    EXPECT_TRUE(job.contains(QLatin1String("[OutputGroup1]")));
    EXPECT_TRUE(job.contains(QLatin1String("Schematic Prints")));
    // Saving has a second effect beyond the file: the job becomes a document of the project.
    EXPECT_TRUE(Project->ContainsDocumentPath(exporter.Settings->OutJobFileName));
}

// The wizard's moves as a table: from which page, which way, in which mode, with what chosen.
// The template browse button: a template beside the project is kept by its name, another
// one relative to the project when asked, else by its path.
TEST_F(SmartPdf, TheTemplateBrowseKeepsTheNameAsTheProjectStoresIt) {
    TWizardPDFForm form;
    TExporterSettings settings(Project.get());
    form.FillWizard(settings);
    // The base for the relative names and also the text shown in the dialog's title.
    form.ProjectPath = Folder + QStringLiteral("/board.PrjPcb");
    const QString beside = File(QStringLiteral("parts.xlt"), "template");
    // A folder next to the project's folder, so a relative name has to climb one level:
    // "../shared/lines.xls".
    QDir().mkpath(Folder + QStringLiteral("/../shared"));
    const QString elsewhere = QFileInfo(Folder + QStringLiteral("/../shared/lines.xls")).absoluteFilePath();
    testing_support::WriteFile(elsewhere, "template");
    struct TCase {
        const char* Name;
        QString Chosen;
        bool Relative;
        QString Shown;
    };
    // A template beside the project loses its folder even with the relative option off. The last
    // case depends on the one before it: the form is shared by the loop, and a cancelled dialog
    // must leave the name set there.
    const TCase cases[] = {
        {"beside the project", beside, false, QStringLiteral("parts.xlt")},
        {"elsewhere, relative", elsewhere, true, QStringLiteral("../shared/lines.xls")},
        {"elsewhere, as it stands", elsewhere, false, elsewhere},
        {"cancelled keeps the name", QString(), false, elsewhere},
    };
    for (const TCase& c : cases) {
        QString title, filter;
        // Title and filter are taken before Msg is replaced by the chosen file. The hook refers to
        // locals of this pass, so it is removed again within the same pass.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            title = Request.Caption;
            filter = Request.Msg;
            Request.Msg = c.Chosen;
            return c.Chosen.isEmpty() ? int32_t(mrCancel) : int32_t(mrOk);
        });
        form.CheckBox_StoreRelative->setChecked(c.Relative);
        form.BrowseTemplate();
        SetDialogHook(previous);
        EXPECT_EQ(form.Edit_TemplateFilename->currentText(), c.Shown) << c.Name;
        EXPECT_EQ(title, QStringLiteral("Choose Template Filename For [") + form.ProjectPath + u']')
            << c.Name;
        EXPECT_TRUE(filter.startsWith(QLatin1String("Microsoft Excel Worksheets (*.xls;*.xlt)"))) << c.Name;
    }
}

TEST_F(SmartPdf, TheWizardSkipsPagesAsTheChoicesSay) {
    TWizardPDFForm form;
    TExporterSettings settings(Project.get());
    form.FillWizard(settings);
    // A usable name with the validated flag cleared, so that moving on from the target page passes
    // the name check and the table tests the skipping alone.
    form.Text_OutputFileName->setText(Folder + QStringLiteral("/out.pdf"));
    form.OutputNameValidated = false;
    // Sets the selection exactly: rows not in the list are deselected, so nothing stays from the
    // case before. Rows are matched by their first column, which holds the full path.
    const auto select = [&](const QStringList& Paths) {
        for (int i = 0; i < form.List_SelectFiles->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = form.List_SelectFiles->topLevelItem(i);
            item->setSelected(Paths.contains(item->text(0)));
        }
    };
    using P = TWizardPDFForm;
    struct TCase {
        const char* Name;
        bool Project;
        QStringList Selected;
        // To is the page the wizard would go to next, Landing the page it ends on after skipping.
        int From, To, Landing;
    };
    const QString a = Folder + QStringLiteral("/a.SchDoc"), b = Folder + QStringLiteral("/b.SchDoc"),
                  board = Folder + QStringLiteral("/board.PcbDoc");
    // A skipped page is passed in the direction of the move. Without a board, asking for the
    // layers page from the BOM page lands on the zoom page, while asking for it from the zoom page
    // lands on the BOM page. The structure page needs all the project's sheets selected: a.SchDoc
    // without b.SchDoc goes on to the finish page.
    const TCase cases[] = {
        {"document mode skips the files forward",
         false,
         {},
         P::ePage_Target,
         P::ePage_SelectFiles,
         P::ePage_BOM},
        {"and back", false, {}, P::ePage_BOM, P::ePage_SelectFiles, P::ePage_Target},
        {"project mode shows the files",
         true,
         {a, b},
         P::ePage_Target,
         P::ePage_SelectFiles,
         P::ePage_SelectFiles},
        {"no PCB skips its printout page", true, {a, b}, P::ePage_BOM, P::ePage_Layers, P::ePage_Zoom},
        {"also going back", true, {a, b}, P::ePage_Zoom, P::ePage_Layers, P::ePage_BOM},
        {"a PCB shows it", true, {a, board}, P::ePage_BOM, P::ePage_Layers, P::ePage_Layers},
        {"a sheet left out skips the structure",
         true,
         {a, board},
         P::ePage_Zoom,
         P::ePage_Structure,
         P::ePage_Finish},
        {"and back", true, {a}, P::ePage_Finish, P::ePage_Structure, P::ePage_Zoom},
        {"every sheet shows it", true, {a, b}, P::ePage_Zoom, P::ePage_Structure, P::ePage_Structure},
    };
    for (const TCase& c : cases) {
        form.Radio_ExportProject->setChecked(c.Project);
        form.Radio_ExportDocument->setChecked(!c.Project);
        select(c.Selected);
        EXPECT_EQ(form.AdjustPageChange(c.From, c.To), c.Landing) << c.Name;
    }
    // The PCB group goes with the PCB, the schematics' with a sheet.
    select({board});
    // Called for its side effect on the two groups; the page it returns does not matter here.
    // Project mode is still on from the last case of the table.
    form.AdjustPageChange(P::ePage_BOM, P::ePage_Layers);
    EXPECT_TRUE(form.GroupPCB->isEnabled());
    EXPECT_FALSE(form.GroupSchematics->isEnabled());
}

TEST_F(SmartPdf, TheWizardRefusesABadOutputNameAndMakesFullNames) {
    TWizardPDFForm form;
    TExporterSettings settings(Project.get());
    form.FillWizard(settings);
    form.ProjectPath = Folder + QStringLiteral("/board.PrjPcb");
    form.Radio_ExportProject->setChecked(true);
    // A bare name gets the project's folder and the given extension.
    EXPECT_EQ(form.FullName(QStringLiteral("design1"), QStringLiteral(".pdf")),
              Folder + QStringLiteral("/design1.pdf"));
    // Three names without a file part: nothing at all, a folder with a closing backslash, and
    // blanks only.
    for (const char* bad : {"", "out\\", "  "}) {
        form.Text_OutputFileName->setText(QLatin1String(bad));
        // Cleared with each new text, so that a name accepted earlier cannot carry this one past
        // the check.
        form.OutputNameValidated = false;
        // Returning the page it came from is how the wizard refuses to move.
        EXPECT_EQ(form.AdjustPageChange(TWizardPDFForm::ePage_Target, TWizardPDFForm::ePage_SelectFiles),
                  TWizardPDFForm::ePage_Target)
            << bad;
        EXPECT_EQ(form.AdjustPageChange(TWizardPDFForm::ePage_Target, TWizardPDFForm::ePage_Start),
                  TWizardPDFForm::ePage_Target)
            << "also for Back";
    }
    // Must be an ASSERT: back() on an empty list is undefined, so the test has to stop here when
    // no message was shown.
    ASSERT_FALSE(Answers.Asked.empty());
    EXPECT_EQ(Answers.Asked.back().Msg, "Please enter a valid output file name.");
    // A folder that is missing is made; the name then validates.
    form.Text_OutputFileName->setText(Folder + QStringLiteral("/new/folder/x"));
    form.OutputNameValidated = false;
    // Validating has a side effect: it creates both missing levels, "new" and "folder".
    EXPECT_TRUE(form.ValidateOutputName());
    EXPECT_TRUE(QFileInfo(Folder + QStringLiteral("/new/folder")).isDir());
    // Without saving the job its name is not checked.
    form.Check_SaveSettings->setChecked(false);
    form.Text_OutJobFileName->setText(QString());
    EXPECT_FALSE(form.Text_OutJobFileName->isEnabled());
    EXPECT_TRUE(form.ValidateOutJobName());
    // What the wizard hands back.
    form.ReadWizard(settings);
    EXPECT_EQ(settings.OutputPath, Folder + QStringLiteral("/new/folder/x.pdf"));
    EXPECT_EQ(settings.OutputFileNameFor(QStringLiteral("board.PrjPcb")), settings.OutputPath);
    EXPECT_FALSE(settings.SaveSettingsToOutJob);
}

} // namespace smart_pdf_test
