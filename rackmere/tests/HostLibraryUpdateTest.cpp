// The update from libraries and from a database in the running program: Rackmere opens a
// copy of the demo workspace whose board sheet holds a resistor from a library and a
// capacitor from a library that is gone, with the schematic editor's module loaded by name
// from its System folder (a module that reads the sheet, loads library components from a
// described library and records every change-order call) and the design-item module's
// stand-in installed in the system folder. "DocumentOptions" Action=LibrarySynch opens
// "Update From Library": the set-up page leaves full replace and the symbol off, the
// synchronisation page shows the rows, "&Finish" shows the change order, which is executed.
// Then Action=DatabaseUpdate compares the parts with the project's database link over an
// SQLite database, "Failed to find" the capacitor, and the parameter editor's change order
// carries the resistor's database value onto the sheet.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_library_update_test {

// R1 from "Passives.SchLib" with a footprint; C1 from a library that is no more.
QString LibraryUpdateBoardSheet() {
    return QStringLiteral(R"j({"objects": [
        {"kind": "component", "id": "R1", "designator": "R1", "uniqueId": "R1", "at": [0, 0],
         "bounds": [-10, -5, 10, 5], "designItemId": "RES", "libraryIdentifier": "Passives.SchLib",
         "parameters": {"Value": "4k7", "Part Number": "R1K"},
         "models": [{"name": "RES0805", "type": "PCBLIB", "current": true, "location": "Passives.PcbLib"}],
         "pins": [{"designator": "1", "name": "A", "at": [-10, 0], "length": 10, "orientation": 2},
                  {"designator": "2", "name": "B", "at": [10, 0], "length": 10, "orientation": 0}]},
        {"kind": "component", "id": "C1", "designator": "C1", "uniqueId": "C1", "at": [100, 0],
         "bounds": [90, -5, 110, 5], "designItemId": "CAP", "libraryIdentifier": "Gone.SchLib",
         "parameters": {"Value": "100n", "Part Number": "NOPE"},
         "pins": [{"designator": "1", "name": "A", "at": [90, 0], "length": 10, "orientation": 2},
                  {"designator": "2", "name": "B", "at": [110, 0], "length": 10, "orientation": 0}]}]})j");
}

// The library's resistor: another value, a tolerance the sheet lacks, and a second
// footprint that is its current one.
QString Library() {
    return QStringLiteral(R"j({"library": [
        {"library": "RES", "parts": 1, "comment": "Resistor",
         "parameters": {"Value": "2k2", "Part Number": "R1K", "Tolerance": "1%"},
         "models": [{"name": "RES0805", "type": "PCBLIB", "location": "Passives.PcbLib"},
                    {"name": "RES0603", "type": "PCBLIB", "current": true, "location": "Passives.PcbLib"}],
         "pins": [{"designator": "1", "name": "A", "at": [-10, 0], "length": 10, "orientation": 2},
                  {"designator": "2", "name": "B", "at": [10, 0], "length": 10, "orientation": 0}]}]})j");
}

// The parts database and a link over it: parts keyed by their part number, whose value is
// their "Value".
QString LinkFile(const QString& Database) {
    return QStringLiteral(
               "[OutputDatabaseLinkFile]\nVersion=1.1\n"
               "[DatabaseLinks]\nConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
               "Persist Security Info=False\nLeftQuote=[\nRightQuote=]\nDatabasePathRelative=0\n"
               "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
               "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
               "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|UpdateMode=2\n"
               "[FieldMap3]\nOptions=FieldName=Parts.Description|ParameterName=[None]\n")
        .arg(Database);
}

int RowOf(QTreeWidget& Grid, int Column, const QString& Text) {
    for (int r = 0; r < Grid.topLevelItemCount(); ++r)
        if (Grid.topLevelItem(r)->text(Column) == Text) return r;
    return -1;
}

// The user in the library update's wizard, its change order, the database update and the
// parameter editor it opens.
class TLibraryUpdateSteps : public host_driver::TModalSteps {
public:
    ~TLibraryUpdateSteps() override = default;
    QStringList Rows;

private:
    void Step() override {
        // The set-up page: the parts' symbols stay, their parameters and models are updated.
        At("LibraryUpdateForm", 0, nullptr, [this](QWidget& w) {
            auto* full = w.findChild<QCheckBox*>(QStringLiteral("Check_FullReplace"));
            auto* sheets = w.findChild<QTreeWidget*>(QStringLiteral("Grid_Sheets"));
            if (!full || !sheets) return Fail(w, QStringLiteral("no set-up page"));
            Rows << QStringLiteral("sheets %1").arg(sheets->topLevelItemCount());
            full->setChecked(false);
            w.findChild<QCheckBox*>(QStringLiteral("Check_Graphical"))->setChecked(false);
            SaveScreenshot(w, QStringLiteral("library-update-setup"));
            Click(w, "Button_Next");
        });
        At(
            "LibraryUpdateForm", 1,
            [](QWidget& w) { return w.findChild<QTreeWidget*>(QStringLiteral("Grid_Parts"))->isEnabled(); },
            [this](QWidget& w) {
                QTreeWidget& grid = *w.findChild<QTreeWidget*>(QStringLiteral("Grid_Parts"));
                for (const char* d : {"C1", "R1"}) {
                    const int r = RowOf(grid, 1, QLatin1String(d));
                    if (r < 0) return Fail(w, QStringLiteral("no row of ") + QLatin1String(d));
                    QTreeWidgetItem* item = grid.topLevelItem(r);
                    Rows << QStringLiteral("%1 %2 %3 %4")
                                .arg(item->text(1), item->text(0), item->text(7), item->text(6));
                }
                SaveScreenshot(w, QStringLiteral("library-update-synch"));
                // The model changes found are reviewed first, then the update is finished.
                Click(w, "Button_Models");
            });
        At("ModelEditorForm", 0, nullptr, [this](QWidget& w) {
            auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("MainGrid"));
            Rows << QStringLiteral("model changes of %1 parts").arg(grid ? grid->model()->rowCount() : -1);
            SaveScreenshot(w, QStringLiteral("library-update-model-changes"));
            Click(w, "Button_Cancel");
        });
        At(
            "LibraryUpdateForm", 2,
            [this](QWidget&) {
                return Done.contains(QStringLiteral("ModelEditorForm 0")) &&
                       !host_driver::VisibleWindow("ModelEditorForm");
            },
            [](QWidget& w) { Click(w, "Button_Finish"); });
        // Each change order comes in a window of its own.
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            if (!FOrderShown) SaveScreenshot(w, QStringLiteral("library-update-eco"));
            FOrderShown = true;
            Click(w, "Button_Close");
        });
        At("DatabaseUpdateForm", 0, nullptr, [](QWidget& w) {
            w.findChild<QCheckBox*>(QStringLiteral("Check_CreateLog"))->setChecked(true);
            SaveScreenshot(w, QStringLiteral("database-update"));
            Click(w, "Button_OK");
        });
        At("ParameterEditorForm", 0, nullptr, [](QWidget& w) {
            SaveScreenshot(w, QStringLiteral("database-update-parameters"));
            Click(w, "Button_CreateECO");
        });
    }
    bool FOrderShown = false;
};

// The database update's dialog confirmed, the first lookup error read and cancelled, and the
// dialog the cancelled update leaves open closed. Pressed as PressLater does: the module's busy
// state greys its windows' buttons.
class TLookupErrorSteps : public host_driver::TModalSteps {
public:
    QStringList Errors;

private:
    void Step() override {
        At("DatabaseUpdateForm", 0, nullptr, [](QWidget& w) { host_driver::PressLater(w, "Button_OK"); });
        At("DatabaseLookupErrorForm", 0, nullptr, [this](QWidget& w) {
            Errors << w.windowTitle();
            for (const char* name : {"Memo1", "Memo2"})
                if (auto* memo = w.findChild<QPlainTextEdit*>(QLatin1String(name)))
                    Errors << memo->toPlainText();
            SaveScreenshot(w, QStringLiteral("database-lookup-error"));
            host_driver::PressLater(w, "Button1");
        });
        At(
            "DatabaseUpdateForm", 1,
            [this](QWidget&) {
                return !Errors.isEmpty() && !host_driver::VisibleWindow("DatabaseLookupErrorForm");
            },
            [](QWidget& w) { host_driver::PressLater(w, "Button_Cancel"); });
    }
};

// What the schematic editor was asked to carry out on the board's sheet.
QStringList PerformedCalls(const QString& Log) {
    QStringList calls;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n'))
        if (line.startsWith(QLatin1String("SCH: Board.SchDoc")) && !line.contains(QLatin1String(" Check ")) &&
            !line.contains(QLatin1String(" Validate ")))
            calls << line.mid(int(qstrlen("SCH: Board.SchDoc ")));
    return calls;
}

} // namespace host_library_update_test

using namespace host_library_update_test;

TEST(HostLibraryUpdateChild, DISABLED_LibraryAndDatabaseUpdatesRunAsChangeOrders) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"),
                               LibraryUpdateBoardSheet().toUtf8());
    const QString library =
        testing_support::WriteFile(copy + QStringLiteral("/Library.json"), Library().toUtf8());
    const QString database = copy + QStringLiteral("/Board/Parts.db");
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("sqlite3"),
                  {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value "
                                            "TEXT, Description TEXT);"
                                            "INSERT INTO Parts VALUES ('R1K', '1k', 'Resistor 1k');")}),
              0);
    testing_support::WriteFile(copy + QStringLiteral("/Board/Parts.DBLink"), LinkFile(database).toUtf8());
    testing_support::WriteFile(
        copy + QStringLiteral("/Board/Board.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Board.SchDoc\r\n\r\n"
        "[Document2]\r\nDocumentPath=Parts.DBLink\r\n");
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    qputenv("RACKMERE_FAKE_ECO_LIBRARY", library.toUtf8());
    // The design-item module answers where the resistor's library and symbol are.
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    ledgerkeep.SetItems(QStringLiteral(
        "found|Passives.SchLib|RES|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor\n"
        "found|/libs/Passives.SchLib|RES|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor\n"
        "revisions|Passives.SchLib|RES|RES\n"
        "revisions|/libs/Passives.SchLib|RES|RES\n"));
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    QStringList libraryCalls;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs notices;
        TLibraryUpdateSteps user;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=LibrarySynch");
        libraryCalls = PerformedCalls(log);
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=DatabaseUpdate");

        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Done.join(u'|').toStdString(),
                  "LibraryUpdateForm 0|LibraryUpdateForm 1|ModelEditorForm 0|LibraryUpdateForm 2|"
                  "ChangeManagementForm 0|DatabaseUpdateForm 0|"
                  "ParameterEditorForm 0|ChangeManagementForm 0");
        // The capacitor's library is not found: its row is off.
        EXPECT_EQ(user.Rows.join(u'\n').toStdString(),
                  "sheets 1\nC1 False <Not Found> <Not Found>\nR1 True Passives.SchLib Resistor\n"
                  "model changes of 1 parts");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(),
                  "Information: Failed to find 1 parts in the database");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    const QString value = QString::number(int(eModification_ChangeParameterValue));
    const QString values = QString::number(int(eModification_UpdateImplementationValues));
    const QString current = QString::number(int(eModification_UpdateCurrentImplementation));
    // The library's comment, value and tolerance, its footprint's values, and its second
    // footprint added and made current, in the order of the change order's passes.
    EXPECT_EQ(
        libraryCalls.join(u'\n').toStdString(),
        QStringList({
                        "DM_Begin",
                        "DM_ChangeObject Perform kind " + value + " Comment=|R1",
                        "DM_ChangeObject Perform kind " + value + " Value=4k7|R1",
                        "DM_AddMemberToObject Perform Tolerance=1%|R1|R1",
                        "DM_ChangeObject Perform kind " + values + " R1 RES0805:PCBLIB|R1 RES0805:PCBLIB",
                        "DM_AddMemberToObject Perform R1 RES0603:PCBLIB|R1|R1",
                        "DM_ChangeObject Perform kind " + current + " R1 RES0603:PCBLIB|R1",
                        "DM_End",
                    })
            .join(u'\n')
            .toStdString());
    // Then the database's value.
    EXPECT_EQ(PerformedCalls(log).mid(libraryCalls.size()).join(u'\n').toStdString(),
              QStringList({"DM_Begin", "DM_ChangeObject Perform kind " + value + " Value=4k7|R1", "DM_End"})
                  .join(u'\n')
                  .toStdString());
    const QString messages =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/Board/Database Messages.txt")));
    EXPECT_TRUE(messages.contains(QLatin1String("Queries for Sheet: Board.SchDoc")))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains(QLatin1String("Part: R1\n-------"))) << messages.toStdString();
}

TEST(HostLibraryUpdateRun, LibraryAndDatabaseUpdatesRunInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryUpdateChild.DISABLED_LibraryAndDatabaseUpdatesRunAsChangeOrders"),
        QString());
}

// The database update over a link whose own where-clause the database refuses: the lookup's
// error comes up with the statement and the database's words, "Cancel" stops the update at the
// first part, and the user closes the dialog.
TEST(HostLibraryUpdateChild, DISABLED_ALookupThatFailsShowsItsStatementAndStops) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"),
                               LibraryUpdateBoardSheet().toUtf8());
    const QString database = copy + QStringLiteral("/Board/Parts.db");
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("sqlite3"),
                  {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value "
                                            "TEXT, Description TEXT);")}),
              0);
    QString link = LinkFile(database);
    link.replace(QStringLiteral("UserWhere=0\nUserWhereText=\n"),
                 QStringLiteral("UserWhere=1\nUserWhereText=[Part Number] = = '{Part Number}'\n"));
    testing_support::WriteFile(copy + QStringLiteral("/Board/Parts.DBLink"), link.toUtf8());
    testing_support::WriteFile(
        copy + QStringLiteral("/Board/Board.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Board.SchDoc\r\n\r\n"
        "[Document2]\r\nDocumentPath=Parts.DBLink\r\n");
    qputenv("RACKMERE_FAKE_LOG", (testing_support::MakeTempDir() + QStringLiteral("/modules.log")).toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    QStringList errors, done;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs notices;
        TLookupErrorSteps user;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=DatabaseUpdate");
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        done = user.Done;
        errors = user.Errors;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(done.join(u'|').toStdString(),
              "DatabaseUpdateForm 0|DatabaseLookupErrorForm 0|DatabaseUpdateForm 1")
        << "Cancel stops the update at its first error";
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Error while updating "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(QLatin1String("= ="))) << "the statement: " << errors[1].toStdString();
    EXPECT_TRUE(errors[2].contains(QLatin1String("syntax error")))
        << "the database's words: " << errors[2].toStdString();
}

TEST(HostLibraryUpdateRun, ALookupThatFailsShowsItsStatementAndStopsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLibraryUpdateChild.DISABLED_ALookupThatFailsShowsItsStatementAndStops"),
        QString());
}
