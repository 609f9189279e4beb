// The update from libraries on the KiCad demo project in the running program: the installed
// schematic editor reads the pic_programmer sheets and loads the resistor from the project's
// own symbol library (the life-cycle store, loaded by name, says where it is).
// "DocumentOptions" Action=LibrarySynch opens "Update From Library": the set-up page keeps
// the symbols and updates the parameters, the synchronisation page lists the resistors with
// their library and every other part "<Not Found>", "&Finish" shows the change order, whose
// execution writes the library's values into the sheet's value tokens and nothing else.
// Then Action=DatabaseUpdate compares the parts with the project's database link over an
// SQLite table keyed by the value: the parameter editor's change order gives the resistors
// the table's footprint and adds its tolerance as a field of each.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_kicad_library_update_test {

// The synchronisation page's rows by designator: whether it is updated, its library and
// the library's description.
class TKicadLibraryUpdateSteps : public host_driver::TModalSteps {
public:
    ~TKicadLibraryUpdateSteps() override = default;
    std::map<QString, QString> Rows;

private:
    void Step() override {
        At("LibraryUpdateForm", 0, nullptr, [this](QWidget& w) {
            auto* full = w.findChild<QCheckBox*>(QStringLiteral("Check_FullReplace"));
            if (!full) return Fail(w, QStringLiteral("no set-up page"));
            full->setChecked(false);
            w.findChild<QCheckBox*>(QStringLiteral("Check_Graphical"))->setChecked(false);
            SaveScreenshot(w, QStringLiteral("kicad-library-update-setup"));
            Click(w, "Button_Next");
        });
        At(
            "LibraryUpdateForm", 1,
            [](QWidget& w) { return w.findChild<QTreeWidget*>(QStringLiteral("Grid_Parts"))->isEnabled(); },
            [this](QWidget& w) {
                QTreeWidget& grid = *w.findChild<QTreeWidget*>(QStringLiteral("Grid_Parts"));
                for (int r = 0; r < grid.topLevelItemCount(); ++r) {
                    const QTreeWidgetItem* item = grid.topLevelItem(r);
                    Rows[item->text(1)] = item->text(0) + u' ' + item->text(7) + u' ' + item->text(6);
                }
                w.resize(1100, 640);
                SaveScreenshot(w, QStringLiteral("kicad-library-update-synch"));
                Click(w, "Button_Finish");
            });
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            SaveScreenshot(w, FOrders++ ? QStringLiteral("kicad-database-update-eco")
                                        : QStringLiteral("kicad-library-update-eco"));
            Click(w, "Button_Close");
        });
        At("DatabaseUpdateForm", 0, nullptr, [](QWidget& w) {
            SaveScreenshot(w, QStringLiteral("kicad-database-update"));
            Click(w, "Button_OK");
        });
        At("ParameterEditorForm", 0, nullptr, [](QWidget& w) {
            w.resize(1000, 600);
            SaveScreenshot(w, QStringLiteral("kicad-database-update-parameters"));
            Click(w, "Button_CreateECO");
        });
    }
    int FOrders = 0;
};

// The lines of After that Before does not have, in order.
QStringList ChangedLines(const QByteArray& Before, const QByteArray& After) {
    const QList<QByteArray> before = Before.split('\n'), after = After.split('\n');
    QStringList changed;
    if (before.size() != after.size())
        return {QStringLiteral("line count %1 -> %2").arg(before.size()).arg(after.size())};
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << QString::fromUtf8(before[i].trimmed() + " -> " + after[i].trimmed());
    return changed;
}

} // namespace host_kicad_library_update_test

using namespace host_kicad_library_update_test;

TEST(HostKicadLibraryUpdateChild, DISABLED_TheResistorsTakeTheirLibrarysValues) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString copy = demo.Workspace, folder = demo.Folder, sheet = demo.Sheet, library = demo.Library;
    ASSERT_TRUE(QFileInfo::exists(sheet));
    ASSERT_TRUE(QFileInfo::exists(library));
    const QByteArray before = testing_support::ReadFile(sheet);
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    host_driver::ListDemoResistor(ledgerkeep, library);
    // The parts database: the resistors' row by the value the library's update gives them.
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("sqlite3"),
                  {database, QStringLiteral("CREATE TABLE Parts (Value TEXT PRIMARY KEY, Footprint TEXT, "
                                            "Tolerance TEXT);"
                                            "INSERT INTO Parts VALUES ('R', 'Resistor_SMD:R_0805', '5%');")}),
              0);
    testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLink"),
        QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n"
                       "[DatabaseLinks]\nConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                       "Persist Security Info=False\nLeftQuote=[\nRightQuote=]\nDatabasePathRelative=0\n"
                       "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
                       "[FieldMap1]\nOptions=FieldName=Parts.Value|FieldType=0|ParameterName=Value\n"
                       "[FieldMap2]\nOptions=FieldName=Parts.Footprint|ParameterName=Footprint|UpdateMode=2\n"
                       "[FieldMap3]\nOptions=FieldName=Parts.Tolerance|ParameterName=Tolerance|UpdateMode=2|"
                       "AddMode=0\n")
            .arg(database)
            .toUtf8());
    // The link goes after the project's own documents.
    const QString project = folder + QStringLiteral("/PicProgrammer.PrjPcb");
    const QByteArray listed = testing_support::ReadFile(project);
    testing_support::WriteFile(project,
                               listed + QStringLiteral("\r\n[Document%1]\r\nDocumentPath=Parts.DBLink\r\n")
                                            .arg(listed.count("[Document") + 1)
                                            .toUtf8());
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    TKicadLibraryUpdateSteps user;
    QByteArray afterLibrary;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
        host_driver::TShownDialogs notices;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=LibrarySynch");
        afterLibrary = testing_support::ReadFile(sheet);
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=DatabaseUpdate");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        // Every part but the 21 resistors lacks a row.
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(),
                  "Information: Failed to find 42 parts in the database");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
    EXPECT_EQ(user.Done.join(u'|').toStdString(),
              "LibraryUpdateForm 0|LibraryUpdateForm 1|ChangeManagementForm 0|"
              "DatabaseUpdateForm 0|ParameterEditorForm 0|ChangeManagementForm 0");
    QStringList rows;
    for (const char* designator : {"R1", "R2", "C1", "U1"})
        rows << QLatin1String(designator) + u' ' + user.Rows[QLatin1String(designator)];
    EXPECT_EQ(
        rows.join(u'\n').toStdString(),
        "R1 True pic_programmer_schlib.kicad_sym Resistor\nR2 True pic_programmer_schlib.kicad_sym Resistor\n"
        "C1 False <Not Found> <Not Found>\nU1 False <Not Found> <Not Found>");
    // Each of the sheet's 21 resistors takes the library's value "R" and its empty
    // footprint, in its properties and in the root's record of its placement (which KiCad 6
    // reads them from); only those tokens of the file change.
    const QStringList changed = ChangedLines(before, afterLibrary);
    EXPECT_EQ(changed.size(), 63) << changed.join(u'\n').toStdString();
    for (const QString& line : changed) {
        const QString was = line.section(QStringLiteral(" -> "), 0, 0),
                      now = line.section(QStringLiteral(" -> "), 1);
        const bool value = was.startsWith(QLatin1String("(property \"Value\" ")) &&
                           now.startsWith(QLatin1String("(property \"Value\" \"R\" "));
        const bool footprint = was.startsWith(QLatin1String("(property \"Footprint\" \"Resistor_THT:")) &&
                               now.startsWith(QLatin1String("(property \"Footprint\" \"\" "));
        const bool record = was.startsWith(QLatin1String("(reference \"R")) &&
                            now == was.section(QStringLiteral(" (value "), 0, 0) +
                                       QStringLiteral(" (value \"R\") (footprint \"\")");
        EXPECT_TRUE(value || footprint || record) << line.toStdString();
        // Past the value token, every byte of a property's line is as it was.
        if (!record) {
            EXPECT_EQ(was.section(u'"', 4), now.section(u'"', 4)) << line.toStdString();
        }
    }
    // Then the database's footprint on each resistor, and its tolerance as a new field.
    const QByteArray final = testing_support::ReadFile(sheet);
    EXPECT_EQ(final.count("(property \"Footprint\" \"Resistor_SMD:R_0805\""), 21) << final.toStdString();
    EXPECT_EQ(final.count("(property \"Tolerance\" \"5%\""), 21);
}

TEST(HostKicadLibraryUpdateRun, TheResistorsTakeTheirLibrarysValuesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadLibraryUpdateChild.DISABLED_TheResistorsTakeTheirLibrarysValues"),
        QString());
}
