// The importers in the running program: Rackmere runs "Import_OrcadCIS" and the user goes
// through the wizard's pages with a CIS configuration and an SQLite part database; the
// database library it makes is open in the program afterwards.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/DbcWriter.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_importers_test {

// The user in the OrCAD CIS wizard: past the start page, the database, the configuration
// and the library, no libraries to convert, and Finish.
class TOrcadSteps : public host_driver::TModalSteps {
public:
    QString Database, Config, Library;
    QStringList Pages;

private:
    static int Page(QWidget& W) {
        return W.findChild<QStackedWidget*>(QStringLiteral("Wizard_Importer"))->currentIndex();
    }
    void Next(QWidget& W) {
        Pages << QString::number(Page(W));
        Click(W, "Button_Next");
    }
    void Step() override {
        At(
            "OrcadCISImporterForm", 0, [](QWidget& w) { return Page(w) == 0; },
            [this](QWidget& w) { Next(w); });
        At(
            "OrcadCISImporterForm", 1, [](QWidget& w) { return Page(w) == 1; },
            [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("Edit_Database"))->setText(Database);
                Next(w);
            });
        At(
            "OrcadCISImporterForm", 2, [](QWidget& w) { return Page(w) == 2; },
            [this](QWidget& w) {
                w.findChild<QLineEdit*>(QStringLiteral("Edit_ConfigFile"))->setText(Config);
                w.findChild<QLineEdit*>(QStringLiteral("Edit_DatabaseLibrary"))->setText(Library);
                SaveScreenshot(w, QStringLiteral("orcad-cis-import"));
                Next(w);
            });
        At(
            "OrcadCISImporterForm", 3, [](QWidget& w) { return Page(w) == 3; },
            [this](QWidget& w) { Next(w); });
        At(
            "OrcadCISImporterForm", 4, [](QWidget& w) { return Page(w) == 5; },
            [this](QWidget& w) {
                Pages << QString::number(Page(w));
                SaveScreenshot(w, QStringLiteral("orcad-cis-import-done"));
                Click(w, "Button_Finish");
            });
    }
};

} // namespace host_importers_test

using namespace host_importers_test;

TEST(HostImportersChild, DISABLED_TheOrcadCISWizardMakesADatabaseLibrary) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("cis"));
    const QString database = folder + QStringLiteral("/Parts.mdb");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                {database, QStringLiteral("CREATE TABLE Resistors (PartNo TEXT, Value TEXT);"
                                                          "INSERT INTO Resistors VALUES ('R1K', '1k');")}),
              0);
    dbc_testing::TConfig config;
    config.Tables = {{QStringLiteral("Resistors"),
                      {{QStringLiteral("Part Number"), QStringLiteral("PartNo"), QString(), true, 0},
                       {QStringLiteral("Value"), QStringLiteral("Value"), QString(), false, 0}},
                      false,
                      QString(),
                      QString()}};
    TOrcadSteps user;
    user.Database = database;
    user.Config =
        testing_support::WriteFile(folder + QStringLiteral("/Setup.DBC"), dbc_testing::WriteDbc(config));
    user.Library = folder + QStringLiteral("/Parts.DBLib");
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        host_driver::TShownDialogs notices;
        host_driver::SendProcess(client, "Atlasdesk:Import_OrcadCIS", "");
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Pages.join(u' ').toStdString(), "0 1 2 3 5");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        const InterfacePtr<IServerDocument> library =
            client.ClientInterface()->GetDocumentByPath(user.Library);
        ASSERT_TRUE(library) << "the new library is open in the program";
        EXPECT_EQ(library->GetKind().toUpper(), "DATABASELIB");
        EXPECT_NE(library->GetModified(), 0) << "and not saved";
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

TEST(HostImportersRun, TheOrcadCISWizardRunsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostImportersChild.DISABLED_TheOrcadCISWizardMakesADatabaseLibrary"), QString());
}
