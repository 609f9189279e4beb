// The wizard pages' inspector rows kept in an ini file: each row that is not a category under
// its component name, read back with the row's own text where the file has none.
#include <gtest/gtest.h>

#include "atlasdesk/dialogs/EmbeddedWizard.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

void AddRows(TWizardInspector& Inspector) {
    QTreeWidgetItem* general = Inspector.AddCategory(QStringLiteral("General"));
    Inspector.AddRow(general, QStringLiteral("RowName"), QStringLiteral("Name"), QStringLiteral("Blinky"));
    Inspector.AddRow(general, QStringLiteral("RowFolder"), QStringLiteral("Folder"),
                     QStringLiteral("/tmp/p"));
    QTreeWidgetItem* options = Inspector.AddCategory(QStringLiteral("Options"));
    Inspector.AddRow(options, QStringLiteral("RowSize"), QStringLiteral("Size"), QStringLiteral("1024"));
    // Texts an ini line must keep as they are.
    Inspector.AddRow(options, QStringLiteral("RowSpaced"), QStringLiteral("Spaced"),
                     QStringLiteral(" a = b ; c "));
}

} // namespace

TEST(WizardInspectorRows, SavedRowsComeBackThroughTheFileAndMissingValuesKeepTheRowsText) {
    const QString file =
        testing_support::MakeTempDir(QStringLiteral("inspector")) + QStringLiteral("/Wizard.ini");
    {
        TWizardInspector inspector;
        AddRows(inspector);
        inspector.SetText(QStringLiteral("RowName"), QStringLiteral("Edited"));
        TMemIniFile ini(file);
        SaveInspectorRows(ini, QStringLiteral("Page4"), inspector);
        ini.UpdateFile();
        TStringList names;
        ini.ReadSection(QStringLiteral("Page4"), names);
        EXPECT_EQ(names.Count(), 4) << "the rows and no category: " << names.Text().toStdString();
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Page4"), QStringLiteral("General")));
    }

    TWizardInspector inspector;
    AddRows(inspector);
    inspector.SetText(QStringLiteral("RowSize"), QStringLiteral("changed since"));
    TMemIniFile ini(file);
    LoadInspectorRows(ini, QStringLiteral("Page4"), inspector);
    EXPECT_EQ(inspector.Text(QStringLiteral("RowName")), QStringLiteral("Edited"));
    EXPECT_EQ(inspector.Text(QStringLiteral("RowFolder")), QStringLiteral("/tmp/p"));
    EXPECT_EQ(inspector.Text(QStringLiteral("RowSize")), QStringLiteral("1024"));
    EXPECT_EQ(inspector.Text(QStringLiteral("RowSpaced")).trimmed(), QStringLiteral("a = b ; c"));

    // A section without values, and one that lacks a row, keep the rows' texts.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("RowName"), QStringLiteral("Other name"));
    inspector.SetText(QStringLiteral("RowFolder"), QStringLiteral("/kept"));
    LoadInspectorRows(ini, QStringLiteral("Other"), inspector);
    EXPECT_EQ(inspector.Text(QStringLiteral("RowName")), QStringLiteral("Other name"));
    EXPECT_EQ(inspector.Text(QStringLiteral("RowFolder")), QStringLiteral("/kept"));
    LoadInspectorRows(ini, QStringLiteral("Nothing"), inspector);
    EXPECT_EQ(inspector.Text(QStringLiteral("RowSize")), QStringLiteral("1024"));

    // Loading is no edit of the user's.
    int edited = 0;
    inspector.OnEdited = [&](QTreeWidgetItem*) { ++edited; };
    LoadInspectorRows(ini, QStringLiteral("Page4"), inspector);
    EXPECT_EQ(edited, 0);
}
