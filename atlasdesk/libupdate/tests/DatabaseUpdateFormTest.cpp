// "Update Parameters From Database" over a project's database link on an SQLite database:
// what it says after the look-ups, the parameter changes it hands on, and its log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRegularExpression>

#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/libupdate/Form_DatabaseUpdate.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModalFormHook.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace database_update_form_test {

// Gives one sheet component as JSON text. Each arg call fills the lowest-numbered marker left, at
// all its places, so a call with "R2" and 100 yields the uniqueId "IDR2" and bounds that are the
// single point 100, 0. Parameters goes between the braces unescaped, so it has to be a ready list
// of JSON members.
QString Resistor(const char* Designator, int X, const char* Parameters) {
    return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "ID%1",
        "at": [%2, 0], "bounds": [%2, 0, %2, 0], "parameters": {%3}})j")
        .arg(QLatin1String(Designator))
        .arg(X)
        .arg(QLatin1String(Parameters));
}

class DatabaseUpdateForm : public project_testing::ProjectTest {
protected:
    // The link's extension is mapped to its kind because MakeDocument answers for DATABASELINK
    // alone and gives nullptr for any other kind. The link's text is built from the database's
    // full path, so both have to use the same string.
    DatabaseUpdateForm() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->DocumentKinds.insert(QStringLiteral("DBLINK"), QStringLiteral("DATABASELINK"));
        Env.Client->MakeDocument = [](const QString& Kind,
                                      const QString& Path) -> InterfacePtr<IServerDocument> {
            if (Kind != QLatin1String("DATABASELINK")) return nullptr;
            return dblinks_testing::OpenDocument<TDatabaseLinkDocument>(Path, "DATABASELINK").Interface;
        };
        const QString database = Folder + QStringLiteral("/Parts.db");
        dblinks_testing::MakeSqliteDatabase(database, dblinks_testing::PartsStatements());
        File(QStringLiteral("db/Parts.DBLink"), dblinks_testing::PartsLibraryText(database).toUtf8());
    }
    ~DatabaseUpdateForm() override {
        // The violations are reached through the project, so they are cleared while it still
        // exists, and it goes before the client's documents and factory do. Project is null when a
        // test never got as far as loading one.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Client->ModuleDocuments.clear();
        Env.Client->MakeDocument = nullptr;
    }
    // NOPE and GONE match no row, so R1Value alone decides whether a difference turns up: "1k"
    // equals the database's value for R1K, "4k7" does not. ASSERT_TRUE returns from this function,
    // which therefore has to stay void.
    void Load(const char* R1Value) {
        // The constData pointer belongs to the temporary made by toUtf8, which lasts until this
        // whole statement ends; stored in a variable first, it would dangle.
        compile_design::WriteText(
            Folder + QStringLiteral("/db/Top.SchDoc"),
            compile_design::Sheet({
                Resistor(
                    "R1", 0,
                    (QStringLiteral(R"j("Part Number": "R1K", "Value": "%1")j").arg(QLatin1String(R1Value)))
                        .toUtf8()
                        .constData()),
                Resistor("R2", 100, R"j("Part Number": "NOPE")j"),
                Resistor("R3", 200, R"j("Part Number": "GONE")j"),
            }));
        const QString path = Folder + QStringLiteral("/db/Db.PrjPcb");
        // The document paths are bare names, so the sheet and the link have to lie beside the
        // project file in db.
        compile_design::WriteText(
            path, QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath="
                                 "Top.SchDoc\r\n[Document2]\r\nDocumentPath=Parts.DBLink\r\n"));
        Project = project_testing::ProjectTest::Load(path);
        ASSERT_TRUE(Project->CompileAndReport());
    }
    // Takes the first live component with that designator, nullptr when there is none. It goes
    // through Project, so Load has to come first.
    TPart* Part(const char* Designator) {
        for (TPart* part : Project->DatabaseUpdateOptions().LiveComponents())
            if (part->GetPhysicalDesignator() == QLatin1String(Designator)) return part;
        return nullptr;
    }
    std::unique_ptr<TProject> Project;
};

} // namespace database_update_form_test

using namespace database_update_form_test;

TEST_F(DatabaseUpdateForm, PartsNotFoundThenNoDifferencesAndTheLog) {
    Load("1k");
    // The runner is a global that takes the place of showing the form; it is kept here and put
    // back after the run so that later tests find it unchanged.
    const auto previous = DatabaseUpdateRunner;
    DatabaseUpdateRunner = [](TDatabaseUpdateForm& Form) {
        // Ticked before OKClick, because the run happens inside that call and the log file read
        // below depends on the box.
        Form.Check_CreateLog->setChecked(true);
        Form.OKClick();
        return int(Form.result());
    };
    EXPECT_FALSE(RunDatabaseUpdate(Project.get(), nullptr));
    DatabaseUpdateRunner = previous;
    EXPECT_EQ(Boxes().join(u'\n').toStdString(),
              "Information:Failed to find 2 parts in the database\n"
              "Information:There are no differences between the selected components and the database.");
    QString log =
        QString::fromUtf8(testing_support::ReadFile(Folder + QStringLiteral("/db/Database Messages.txt")));
    // The report's date and time vary.
    log.replace(QRegularExpression(QStringLiteral("\\d+ \\w+ \\d{4}")), QStringLiteral("#"));
    log.replace(QRegularExpression(QStringLiteral("\\d+:\\d+(:\\d+)?")), QStringLiteral("#"));
    log.replace(Folder, QStringLiteral("<folder>"));
    // Each part is looked up in BigParts and then in Parts. R1 has 0 rows and then 1, which makes
    // it a match; R2 and R3 have 0 in both and are listed as failed. The space after "Tolerance:"
    // belongs to the expected text, so an editor that strips trailing blanks would break the
    // comparison.
    EXPECT_EQ(log.toStdString(), R"(************************************************************
       Database Update Report # # UTC
************************************************************

Summary
=======

Failed to Match
---------------
R2, R3

Found Matches
-------------
R1

Queries for Sheet: Top.SchDoc
=============================
Part: R1
--------
<folder>/db/Parts.DBLink
Select * From [BigParts] Where [Part Number] = 'R1K'
Rows Returned: 0
<folder>/db/Parts.DBLink
Select * From [Parts] Where [Part Number] = 'R1K'
Rows Returned: 1
Part Number: R1K, Value: 1k, Footprint: RES0603, Description: Resistor 1k, Library Ref: RES, Library Path: Resistors.SchLib, Tolerance: 

Part: R2
--------
<folder>/db/Parts.DBLink
Select * From [BigParts] Where [Part Number] = 'NOPE'
Rows Returned: 0
<folder>/db/Parts.DBLink
Select * From [Parts] Where [Part Number] = 'NOPE'
Rows Returned: 0
Part: R3
--------
<folder>/db/Parts.DBLink
Select * From [BigParts] Where [Part Number] = 'GONE'
Rows Returned: 0
<folder>/db/Parts.DBLink
Select * From [Parts] Where [Part Number] = 'GONE'
Rows Returned: 0
)");
}

TEST_F(DatabaseUpdateForm, ADifferenceOpensTheParameterEditorOnTheFoundParts) {
    // The sheet says 4k7 where the database says 1k, so this run has a change to offer.
    Load("4k7");
    QStringList changes;
    const auto previous = DatabaseUpdateRunner;
    DatabaseUpdateRunner = [&](TDatabaseUpdateForm& Form) {
        Form.OKClick();
        // The logs go with the run: read before it ends.
        for (const char* designator : {"R1", "R2"}) {
            TPart* part = Part(designator);
            TParameterChanges& log = *part->GetParameterChanges();
            // Written as name, + or - for enabled, then the new value: "R1 Value:+1k". R2 was not
            // found and adds nothing to the list.
            for (int32_t i = 0; i < log.GetCount(); ++i)
                changes << QStringLiteral("%1 %2:%3%4")
                               .arg(QLatin1String(designator), log.GetChange(i)->Name,
                                    QLatin1String(log.GetChange(i)->Enabled ? "+" : "-"),
                                    log.GetChange(i)->NewValue);
        }
        return int(Form.result());
    };
    // The parameter editor is answered with OK: its change order was accepted.
    QStringList shown;
    // The hook has to exist before the run, as the parameter editor opens inside RunDatabaseUpdate
    // and would otherwise wait for a user.
    testing_support::TModalHook editor([&](TFormWithHelp& Form) {
        shown << Form.objectName() + u' ' + Form.windowTitle();
        return int32_t(mrOk);
    });
    EXPECT_TRUE(RunDatabaseUpdate(Project.get(), nullptr));
    EXPECT_EQ(shown.join(u'|').toStdString(), "ParameterEditorForm Select Parameter Changes");
    DatabaseUpdateRunner = previous;
    // The found part's value and its key; "[None]" and the other bracketed names are skipped.
    EXPECT_EQ(changes.join(u'|').toStdString(), "R1 Part Number:+R1K|R1 Value:+1k");
    EXPECT_EQ(Boxes().join(u'\n').toStdString(), "Information:Failed to find 2 parts in the database");
}
