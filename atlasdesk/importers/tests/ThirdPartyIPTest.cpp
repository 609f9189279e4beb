// The third-party core importer: the wizard's pages for an EDIF netlist with VHDL wrappers
// and for an NGC core with its instantiation file, the core zipped into the project folder
// (read back by unzip -l), VHDL files used in place with their lower-case vendor clauses
// commented out after a local-history version is kept, a copy that would replace a
// different file asking first, and the placement processes sent for the document the
// user started from.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/importers/ThirdPartyIP.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

class ThirdPartyIP : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("ip"));
        QDir().mkpath(FFolder + QStringLiteral("/project"));
        FProject = &FWorkspace->AddProject(FFolder + QStringLiteral("/project/Chip.PrjFpg"));
        FWorkspace->Focused = FWorkspace->Projects.back();
        SetClient(FClient.Get());
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
    }
    void TearDown() override {
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        SetClient(nullptr);
    }
    QString Core(const char* Name, const QByteArray& Bytes = "core") {
        return testing_support::WriteFile(FFolder + QStringLiteral("/core/") + QLatin1String(Name), Bytes);
    }
    static QStringList Names(const QStringList& Paths) {
        QStringList names;
        for (const QString& p : Paths)
            names << QFileInfo(p).fileName();
        return names;
    }

    QString FFolder;
    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new testing_support::TFakeWorkspace};
    InterfacePtr<fake_editors::TFakeEditorClient> FClient{new fake_editors::TFakeEditorClient};
    testing_support::TFakeProject* FProject = nullptr;
};

} // namespace

// An EDIF netlist with VHDL wrappers: the wrappers are suggested for removal on page 2,
// the netlist is the only top level (no page 3) and no instantiation page follows.
TEST_F(ThirdPartyIP, AnEdifCoreWithVhdlWrappers) {
    TCoreImporterForm form;
    form.GoNext();
    ASSERT_EQ(form.Page(), TCoreImporterForm::ePage_Files);
    EXPECT_FALSE(form.Button_Next->isEnabled());
    {
        testing_support::DialogAnswers ok(mrOk);
        form.AddFiles({Core("fifo.edf"), Core("fifo_wrap.vhd"), Core("pins.ucf"), Core("other/FIFO.EDF")});
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Msg, "A file called FIFO.EDF already exists.");
    }
    EXPECT_TRUE(form.Mixture());
    EXPECT_TRUE(form.Check_AddToProject->isEnabled() == false) << "zipping and adding exclude each other";
    form.GoNext();
    ASSERT_EQ(form.Page(), TCoreImporterForm::ePage_Confirm);
    EXPECT_EQ(form.SuggestedForRemoval(), QStringList({"fifo_wrap.vhd"}));
    EXPECT_EQ(form.Grid_Confirm->topLevelItem(1)->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(form.Combo_TopLevel->count(), 1);
    SaveScreenshot(form, QStringLiteral("ip-core-import"));
    form.GoNext();
    EXPECT_EQ(form.Page(), TCoreImporterForm::ePage_Finish);
    EXPECT_EQ(Names(form.KeptFiles()), QStringList({"fifo.edf", "pins.ucf"}));
    EXPECT_TRUE(form.Label_FinishFiles->text().endsWith("fifo.edf\npins.ucf"));
    form.GoBack();
    EXPECT_EQ(form.Page(), TCoreImporterForm::ePage_Confirm) << "back passes over the pages not shown";

    // Keeping the wrapper makes two top-level candidates.
    form.Grid_Confirm->topLevelItem(1)->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(form.Combo_TopLevel->count(), 2);
    form.GoNext();
    EXPECT_EQ(form.Page(), TCoreImporterForm::ePage_TopLevel);
}

// An NGC top level: the instantiation page proposes the removed HDL file, which the
// symbol comes from; the NGC file stays one of the core's files.
TEST_F(ThirdPartyIP, AnNgcCoreWithItsInstantiationFile) {
    TCoreImporterForm form;
    form.GoNext();
    form.AddFiles({Core("ram.ngc"), Core("ram_inst.vhd"), Core("ram.mif")});
    form.GoNext();
    ASSERT_EQ(form.Page(), TCoreImporterForm::ePage_Confirm);
    form.GoNext();
    ASSERT_EQ(form.Page(), TCoreImporterForm::ePage_Instantiation);
    EXPECT_EQ(form.Edit_Instantiation->text(), FFolder + "/core/ram_inst.vhd");
    form.GoNext();
    ASSERT_EQ(form.Page(), TCoreImporterForm::ePage_Finish);
    TThirdPartyIPWizard wizard;
    wizard.TakeChoices(form);
    EXPECT_EQ(Names(wizard.Files), QStringList({"ram.ngc", "ram.mif"}));
    EXPECT_EQ(wizard.CoreName, "ram");
    EXPECT_EQ(wizard.InstantiationFile, FFolder + "/core/ram_inst.vhd");
    EXPECT_TRUE(wizard.ZipFiles && wizard.CopyFiles && !wizard.AddToProject);
}

// A netlist core is zipped into the project folder, its files stored without their folders.
TEST_F(ThirdPartyIP, ANetlistCoreIsZippedIntoTheProjectFolder) {
    TThirdPartyIPWizard wizard;
    wizard.Files = {Core("fifo.edf"), Core("sub/pins.ucf")};
    wizard.TopLevelDocument = wizard.Files[0];
    wizard.CoreName = QStringLiteral("fifo");
    ASSERT_TRUE(wizard.ProcessFiles());
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-l"), FFolder + QStringLiteral("/project/fifo.zip")});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QLatin1String(" fifo.edf\n")) &&
                listing.contains(QLatin1String(" pins.ucf\n")))
        << listing.toStdString();
    EXPECT_TRUE(FProject->DocumentPaths().isEmpty()) << "a zipped core adds nothing to the project";
}

// VHDL files used where they lie: every vendor clause, in any case, is commented out after
// a version of the file is kept; the HDL files are added to the project.
TEST_F(ThirdPartyIP, VhdlFilesInPlaceHaveTheirVendorClausesCommentedOut) {
    const QString top = Core("top.vhd", "library ieee;\nlibrary altera;\nuse Altera.Components.all;\n"
                                        "Library LPM;\nuse lpm.all;\nentity top is\nend;\n");
    TThirdPartyIPWizard wizard;
    wizard.Files = {top, Core("top.ucf")};
    wizard.TopLevelDocument = top;
    wizard.CoreName = QStringLiteral("top");
    wizard.CopyFiles = false;
    ASSERT_TRUE(wizard.ProcessFiles());
    EXPECT_EQ(testing_support::ReadFile(top),
              "library ieee;\n-- library altera;\n-- use Altera.Components.all;\n"
              "-- Library LPM;\n-- use lpm.all;\nentity top is\nend;\n");
    EXPECT_EQ(FProject->DocumentPaths(), QStringList({top}));
    const InterfacePtr<IDocumentBackups> versions = WorkspaceLocalHistory()->GetDocumentHistory(top);
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions->GetBackupCount(), 1) << "a local-history version is kept before the edit";
}

// Copies into the project folder: a different file of the same name is replaced only when
// the user says so; the copies' vendor clauses of the copy case are commented out.
TEST_F(ThirdPartyIP, ACopyReplacingADifferentFileAsksFirst) {
    const QString top = Core("top.vhd", "LIBRARY proasic;\nentity top is end;\n");
    const QString other =
        testing_support::WriteFile(FFolder + QStringLiteral("/project/top.vhd"), "the user's own");
    TThirdPartyIPWizard wizard;
    wizard.Files = {top};
    wizard.TopLevelDocument = top;
    wizard.CoreName = QStringLiteral("top");
    {
        testing_support::DialogAnswers no(mrNo);
        ASSERT_TRUE(wizard.ProcessFiles());
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_TRUE(no.Asked[0].Msg.contains("different file named top.vhd"))
            << no.Asked[0].Msg.toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(other), "the user's own");
    EXPECT_TRUE(FProject->DocumentPaths().isEmpty());
    testing_support::DialogAnswers yes(mrYes);
    ASSERT_TRUE(wizard.ProcessFiles());
    EXPECT_EQ(testing_support::ReadFile(other), "-- LIBRARY proasic;\nentity top is end;\n");
    EXPECT_EQ(FProject->DocumentPaths(), QStringList({other}));
}

// The core placed in the document the user started from: a sheet symbol on a schematic, a
// declaration in an HDL document, after the core's document is opened and shown.
TEST_F(ThirdPartyIP, TheCoreIsPlacedInTheDocumentStartedFrom) {
    {
        testing_support::DialogAnswers told(mrOk);
        EXPECT_FALSE(RunThirdPartyCoreImport()) << "without a current view nothing is imported";
        ASSERT_EQ(told.Asked.size(), 1u) << "and it says so";
        EXPECT_TRUE(told.Asked[0].Msg.contains(QStringLiteral("Show the schematic or HDL document")))
            << told.Asked[0].Msg.toStdString();
    }
    const QString top = Core("top.vhd", "entity top is end;\n");
    const struct {
        const char* Kind;
        QString Process;
    } cases[] = {
        {"SCH", "SCH:CreateSheetSymbolFromSheet DocumentPath=" + top},
        {"VHDL", "Pennant:CreateDeclarationFromSheet DocumentPath=" + top},
        {"PCB", QString()},
    };
    for (const auto& c : cases) {
        FClient->Processes.clear();
        TThirdPartyIPWizard wizard;
        wizard.CurrentDocument = InterfacePtr<IServerDocument>(
            new fake_editors::TFakeServerDocument(FFolder + "/Sheet", QLatin1String(c.Kind)));
        wizard.Files = {top};
        wizard.TopLevelDocument = top;
        wizard.CoreName = QStringLiteral("top");
        QString library;
        EXPECT_FALSE(wizard.MakeComponent(library)) << "an HDL core is its own source";
        wizard.PlaceCore(library);
        EXPECT_EQ(FClient->Processes, c.Process.isEmpty() ? QStringList() : QStringList({c.Process}))
            << c.Kind;
        EXPECT_TRUE(FClient->Opened.contains(QStringLiteral(" ") + top) || !FClient->Opened.isEmpty());
    }
}
