// The workspace and the schematic editor keep their user's recent and favourite filter
// expressions in the running program: each module reads its lists as it starts (here from the
// one-file texts of an older installation), writes them to the options store as it ends, and
// reads them back from the store at the next start. Run in a child process, so that the
// modules start and end in this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/options/OptionsManager.h"
#include "testing/KicadManyPinSheet.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// The older installation's text files of a module's two lists.
void WriteLegacyLists(const QString& Module) {
    const QString folder = SpecialFolder_VarnoxLocalApplicationData() + u'/' + Module;
    testing_support::WriteFile(folder + QStringLiteral("RecentFilters.Txt"),
                               "x > 1\r\n\r\ny\r\nz\r\n\r\nnot ended by an empty line\r\n");
    testing_support::WriteFile(folder + QStringLiteral("FavoriteFilters.Txt"), "IsPart a|b\r\n\r\n");
}

void RemoveLegacyLists(const QString& Module) {
    const QString folder = SpecialFolder_VarnoxLocalApplicationData() + u'/' + Module;
    QFile::remove(folder + QStringLiteral("RecentFilters.Txt"));
    QFile::remove(folder + QStringLiteral("FavoriteFilters.Txt"));
}

// The lists as the options store holds them, key=value in the keys' order.
QString StoredLists(const QString& Module) {
    const InterfacePtr<IOptionsManager> options(new TOptionsManager);
    const InterfacePtr<IOptionsReader> reader = options->GetOptionsReader(Module, QString());
    QStringList lines;
    const auto read = [&](const QString& Kind, const QStringList& Keys) {
        const QString section = Kind + u' ' + Module + QStringLiteral(" Filter Expressions");
        for (const QString& key : Keys)
            lines << key + u'=' + reader->ReadString(section, key, QStringLiteral("<none>"));
    };
    read(QStringLiteral("Recent"),
         {QStringLiteral("NewFileFormat"), QStringLiteral("RecentExpressionCount"),
          QStringLiteral("RecentExpression1"), QStringLiteral("RecentExpression2"),
          QStringLiteral("RecentExpression3"), QStringLiteral("RecentHighlightParams3"),
          QStringLiteral("RecentExpression4")});
    read(QStringLiteral("Favorite"),
         {QStringLiteral("NewFileFormat"), QStringLiteral("FavoriteExpressionCount"),
          QStringLiteral("FavoriteExpression1"), QStringLiteral("FavoriteExpression2")});
    return lines.join(u'\n');
}

// Starts the program on a sheet, so that the schematic editor runs beside the workspace, and
// ends it.
void RunTheProgramOnASheet(const QString& Sheet) {
    host_driver::TWorkspaceHost host({Sheet});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->GetDocumentByPath(Sheet)) << "the sheet did not open";
    ASSERT_TRUE(client->GetServerModuleByName(QStringLiteral("SCH"))) << "the schematic editor did not start";
}

// The rows of a list of the preferences page, one text a row.
QStringList Rows(QTreeWidget* List) {
    QStringList rows;
    for (int i = 0; List && i < List->topLevelItemCount(); ++i)
        rows << List->topLevelItem(i)->text(0);
    return rows;
}

// Makes the row of that text the list's current one and clicks the button.
void ClickOnRow(rackmere::TOptionsForm& Dialog, QTreeWidget* List, const QString& Row, const char* Button) {
    const QList<QTreeWidgetItem*> found = List->findItems(Row, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Row.toStdString();
    List->setCurrentItem(found.first());
    auto* button = Dialog.findChild<QAbstractButton*>(QLatin1String(Button));
    ASSERT_TRUE(button && button->isEnabled()) << Button;
    button->click();
}

} // namespace

TEST(HostFilterExpressionsChild, DISABLED_TheModulesKeepTheirUsersFilterExpressions) {
    const QString sheet =
        QFileInfo(testing_support::MakeTempDir(QStringLiteral("filters")) + QStringLiteral("/Top.kicad_sch"))
            .absoluteFilePath();
    testing_support::WriteFile(sheet, testing_support::KicadManyPinSheet(4, 1));
    const QStringList modules = {QStringLiteral("Atlasdesk"), QStringLiteral("SCH")};
    for (const QString& module : modules)
        WriteLegacyLists(module);
    // The fixed "(All)" entry is never stored; text after the last empty line is no entry.
    const QString expected =
        QStringLiteral("NewFileFormat=True\nRecentExpressionCount=3\nRecentExpression1=<none>\n"
                       "RecentExpression2=x > 1\nRecentExpression3=y|z\n"
                       "RecentHighlightParams3=Select=True|Zoom=True|ClearExisting=True|"
                       "Mask=True\nRecentExpression4=<none>\n"
                       "NewFileFormat=True\nFavoriteExpressionCount=1\n"
                       "FavoriteExpression1=IsPart a||b\nFavoriteExpression2=<none>");
    RunTheProgramOnASheet(sheet);
    for (const QString& module : modules)
        EXPECT_EQ(StoredLists(module).toStdString(), expected.toStdString()) << module.toStdString();

    // The next start reads the lists from the store: the old files are gone, the lists stay.
    for (const QString& module : modules)
        RemoveLegacyLists(module);
    RunTheProgramOnASheet(sheet);
    for (const QString& module : modules)
        EXPECT_EQ(StoredLists(module).toStdString(), expected.toStdString()) << module.toStdString();
}

// A first start, with neither stored lists nor older files, begins the recent lists with the
// installation's example expressions of each module; the favourites begin empty.
TEST(HostFilterExpressionsChild, DISABLED_AFirstStartBeginsWithTheExampleExpressions) {
    const QString sheet =
        QFileInfo(testing_support::MakeTempDir(QStringLiteral("examples")) + QStringLiteral("/Top.kicad_sch"))
            .absoluteFilePath();
    testing_support::WriteFile(sheet, testing_support::KicadManyPinSheet(4, 1));
    RunTheProgramOnASheet(sheet);
    const struct {
        const char* Module;
        const char* Second;
        const char* Third;
    } cases[] = {{"Atlasdesk", "IsNet", "IsPin And InNet('GND')"}, {"SCH", "IsNetLabel", "IsWire"}};
    for (const auto& c : cases) {
        const QString expected =
            QStringLiteral("NewFileFormat=True\nRecentExpressionCount=4\nRecentExpression1=<none>\n"
                           "RecentExpression2=IsPart\nRecentExpression3=%1\n"
                           "RecentHighlightParams3=Select=True|Zoom=True|ClearExisting=True|Mask=True\n"
                           "RecentExpression4=%2\nNewFileFormat=True\nFavoriteExpressionCount=0\n"
                           "FavoriteExpression1=<none>\nFavoriteExpression2=<none>")
                .arg(QString::fromLatin1(c.Second), QString::fromLatin1(c.Third));
        EXPECT_EQ(StoredLists(QString::fromLatin1(c.Module)).toStdString(), expected.toStdString())
            << c.Module;
    }
}

// Preferences > Atlasdesk > Filter Expressions shows the workspace's two lists; a recent
// expression kept as a favourite, moved to the top of the favourites, and a recent one deleted
// are what the module stores as it ends.
TEST(HostFilterExpressionsChild, DISABLED_ThePreferencesPageKeepsARecentExpressionAsAFavorite) {
    WriteLegacyLists(QStringLiteral("Atlasdesk"));
    {
        host_driver::TWorkspaceHost host({});
        bool seen = false;
        const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
            auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
            seen = true;
            EXPECT_TRUE(dialog.SelectPage("Atlasdesk", "FilterExpressions"));
            auto* recent = dialog.findChild<QTreeWidget*>(QStringLiteral("List_Recent"));
            auto* favorites = dialog.findChild<QTreeWidget*>(QStringLiteral("List_Favorites"));
            EXPECT_TRUE(recent && favorites && recent->isVisibleTo(&dialog)) << "the page is shown";
            if (!recent || !favorites) return int32_t(mrCancel);
            const QString twoLines = QStringLiteral("y \u21B5 z");
            EXPECT_EQ(Rows(recent),
                      QStringList({QStringLiteral("(All)"), QStringLiteral("x > 1"), twoLines}));
            EXPECT_EQ(Rows(favorites), QStringList({QStringLiteral("IsPart a|b")}));
            // The fixed entry is neither kept, deleted nor moved.
            recent->setCurrentItem(recent->topLevelItem(0));
            for (const char* button : {"Button_AddToFavorites", "Button_Delete", "Button_MoveDown"})
                EXPECT_FALSE(dialog.findChild<QAbstractButton*>(QLatin1String(button))->isEnabled())
                    << button;
            ClickOnRow(dialog, recent, twoLines, "Button_AddToFavorites");
            ClickOnRow(dialog, favorites, twoLines, "Button_MoveUp");
            ClickOnRow(dialog, recent, QStringLiteral("x > 1"), "Button_Delete");
            EXPECT_EQ(Rows(recent), QStringList({QStringLiteral("(All)"), twoLines}));
            EXPECT_EQ(Rows(favorites), QStringList({twoLines, QStringLiteral("IsPart a|b")}));
            dialog.resize(760, 520);
            dialog.show();
            SaveScreenshot(dialog, QStringLiteral("prefs-filter-expressions"));
            dialog.hide();
            return int32_t(mrOk);
        });
        rackmere::MainForm()->ActionOptions->trigger();
        rackmere::SetModalFormHook(previous);
        EXPECT_TRUE(seen) << "the tray's preferences dialog was not shown";
    }
    const QString stored = StoredLists(QStringLiteral("Atlasdesk"));
    EXPECT_TRUE(stored.contains(QStringLiteral("RecentExpressionCount=2\nRecentExpression1=<none>\n"
                                               "RecentExpression2=y|z\nRecentExpression3=<none>")))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("FavoriteExpressionCount=2\nFavoriteExpression1=y|z\n"
                                               "FavoriteExpression2=IsPart a||b")))
        << stored.toStdString();
}

TEST(HostFilterExpressionsRun, ThePreferencesPageKeepsARecentExpressionAsAFavorite) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFilterExpressionsChild.DISABLED_ThePreferencesPageKeepsARecentExpressionAsAFavorite"),
        QString());
}

TEST(HostFilterExpressionsRun, AFirstStartBeginsWithTheExampleExpressions) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFilterExpressionsChild.DISABLED_AFirstStartBeginsWithTheExampleExpressions"),
        QString());
}

TEST(HostFilterExpressionsRun, TheModulesKeepTheirUsersFilterExpressions) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFilterExpressionsChild.DISABLED_TheModulesKeepTheirUsersFilterExpressions"),
        QString());
}
