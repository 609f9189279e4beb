// The editor window's field-mapping grid and table browser on the parts library: which
// cells can be edited, an edit reaching every selected row that accepts it, a system
// parameter mapped once per table, the numbered footprint parameters offered, and browser
// cell edits asked, posted and read back by sqlite3, with the load-all limit.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/dblinks/DatabaseLinkForm.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

class MappingGrid : public PartsLibraryTest {
protected:
    void SetUp() override {
        OpenPartsLibrary();
        if (HasFatalFailure()) return;
        FForm = dynamic_cast<TDatabaseLinkForm*>(Lib().EditorForm());
        ASSERT_TRUE(FForm);
        FForm->Rebuild();
        FForm->resize(900, 400);
        FForm->show();
        ASSERT_EQ(Grid().Table(), Lib().FindTableLink(QStringLiteral("Parts")));
    }
    TFieldMappingGrid& Grid() { return *FForm->FieldGrid; }
    TdxTreeListNode* Row(const char* Column) { return Grid().RowOf(QString::fromUtf8(Column)); }
    QString Cell(const char* Column, int Index) { return Grid().Values(Row(Column), Index); }
    // Edits the cell in place through its drop-down box, as the user does.
    void EditCell(const char* Column, int Index, const QString& Text) {
        Grid().SetFocusedCell(Row(Column), Grid().Columns(Index));
        Grid().EditFocusedCell();
        auto* box = Grid().findChild<QComboBox*>();
        ASSERT_TRUE(box) << Column;
        box->setCurrentText(Text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The closed editor goes, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TFieldLink& Link(const char* Column) {
        return *Lib().FindTableLink(QStringLiteral("Parts"))->FindFieldLink(QString::fromUtf8(Column));
    }

    TDatabaseLinkForm* FForm = nullptr;
};

} // namespace

TEST_F(MappingGrid, RowsShowTheLinksAndTheKeyDecidesWhichCellsAccept) {
    ASSERT_EQ(Grid().TopCount(), 7);
    EXPECT_EQ(Grid().Columns(3)->Caption, QStringLiteral("Add To Design"));
    EXPECT_EQ(Cell("Value", 1), QStringLiteral("Value"));
    EXPECT_EQ(Cell("Value", 3), QStringLiteral("Add"));
    EXPECT_EQ(Cell("Value", 4), QStringLiteral("True"));
    EXPECT_EQ(Cell("Tolerance", 1), QStringLiteral("[None]"));
    EXPECT_EQ(TFieldMappingGrid::RowImage(Row("Value")), 3);
    EXPECT_EQ(TFieldMappingGrid::RowImage(Row("Tolerance")), 4);
    // The key's parameter is grey while the generated where-clause uses it; system
    // parameters and unmapped rows take no mode.
    EXPECT_TRUE(Grid().IsCellGreyed(Link("Part Number"), 1));
    EXPECT_FALSE(Grid().IsCellEnabled(Link("Part Number"), 3));
    EXPECT_FALSE(Grid().IsCellEnabled(Link("Footprint"), 2));
    EXPECT_FALSE(Grid().IsCellEnabled(Link("Tolerance"), 5));
    EXPECT_TRUE(Grid().IsCellEnabled(Link("Value"), 5));
    EXPECT_TRUE(Grid().CanChangeCell(Grid().Columns(1), Row("Tolerance")));
    EXPECT_FALSE(Grid().CanChangeCell(Grid().Columns(0), Row("Tolerance")));
    EXPECT_FALSE(Grid().CanChangeCell(Grid().Columns(4), Row("Value")));
    // The user's where-clause defines the key by itself and blanks the key's parameter.
    TTableLink* parts = Grid().Table();
    parts->SetUserWhere(true);
    Grid().Fill(parts);
    EXPECT_EQ(Cell("Part Number", 1), QString());
    EXPECT_FALSE(Grid().IsCellGreyed(Link("Part Number"), 1));
    // Without a key parameter nothing but the grey column names can be used.
    parts->SetUserWhere(false);
    Link("Part Number").ParameterName.clear();
    Grid().Fill(parts);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Grid().IsCellEnabled(Link("Value"), c), c == 0) << c;
    EXPECT_TRUE(Grid().IsCellGreyed(Link("Value"), 0));
    EXPECT_FALSE(Grid().CanChangeCell(Grid().Columns(1), Row("Value")));
}

TEST_F(MappingGrid, AnEditReachesEverySelectedRowThatAcceptsIt) {
    EditCell("Tolerance", 1, QStringLiteral("Tolerance"));
    EditCell("Description", 1, QStringLiteral("Description"));
    EXPECT_EQ(Link("Tolerance").ParameterName, QStringLiteral("Tolerance"));
    EXPECT_EQ(TFieldMappingGrid::RowImage(Row("Tolerance")), 3);
    Lib().SetModified(0);
    Grid().SetFocusedCell(Row("Value"), Grid().Columns(3));
    for (int i = 0; i < Grid().TopCount(); ++i)
        Grid().SetSelected(Grid().TopNodes(i), true);
    EditCell("Value", 3, QStringLiteral("Add only if not blank in database"));
    for (const char* changed : {"Value", "Tolerance", "Description"}) {
        EXPECT_EQ(Link(changed).AddMode, 3) << changed;
        EXPECT_EQ(Cell(changed, 3), QStringLiteral("Add only if not blank in database")) << changed;
    }
    for (const char* kept : {"Part Number", "Footprint", "Library Ref", "Library Path"})
        EXPECT_EQ(Link(kept).AddMode, 0) << kept;
    EXPECT_EQ(Link("Part Number").FieldType, eFieldLink_LookupKey);
    EXPECT_TRUE(Lib().GetModified());
    // A text outside a mode's list reads back as its "Do not" choice.
    Grid().ClearSelection();
    EditCell("Value", 5, QStringLiteral("whatever"));
    EXPECT_EQ(Link("Value").RemoveMode, 1);
    EXPECT_EQ(Cell("Value", 5), QStringLiteral("whatever"));
    // "[None]" unmaps the row.
    EditCell("Tolerance", 1, QStringLiteral("[None]"));
    EXPECT_TRUE(Link("Tolerance").ParameterName.isEmpty());
    EXPECT_FALSE(Link("Tolerance").ParameterAssigned);
    EXPECT_EQ(TFieldMappingGrid::RowImage(Row("Tolerance")), 4);
    // Space on "Visible On Add" flips every selected row whose cell is enabled.
    Grid().SetFocusedCell(Row("Value"), Grid().Columns(4));
    for (const char* column : {"Value", "Description", "Footprint"})
        Grid().SetSelected(Row(column), true);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Space);
    EXPECT_FALSE(Link("Value").VisibleOnAdd);
    EXPECT_TRUE(Link("Description").VisibleOnAdd);
    EXPECT_EQ(Cell("Description", 4), QStringLiteral("True"));
    EXPECT_FALSE(Link("Footprint").VisibleOnAdd);
}

TEST_F(MappingGrid, ASystemParameterIsMappedOncePerTableAndFootprintNumbersGrow) {
    EditCell("Tolerance", 1, QStringLiteral("[Library Ref]"));
    EXPECT_EQ(Link("Tolerance").ParameterName, QStringLiteral("[Library Ref]"));
    EXPECT_TRUE(Link("Library Ref").ParameterName.isEmpty());
    EXPECT_EQ(Cell("Library Ref", 1), QStringLiteral("[None]"));
    // The table uses [Footprint Ref]: number 2 is offered; using it offers 3.
    auto offered = [this] {
        QStringList numbered;
        for (const QString& name : Grid().Columns(1)->PickList)
            if (name.startsWith(QLatin1String("[Footprint"))) numbered << name;
        return numbered;
    };
    EXPECT_EQ(offered().join(u',').toStdString(),
              "[Footprint Path],[Footprint Ref],[Footprint Path 2],[Footprint Ref 2]");
    EditCell("Description", 1, QStringLiteral("[Footprint Ref 2]"));
    EXPECT_TRUE(offered().contains(QStringLiteral("[Footprint Ref 3]")));
    EXPECT_TRUE(offered().contains(QStringLiteral("[Footprint Path 3]")));
    EditCell("Description", 1, QStringLiteral("[None]"));
    EXPECT_FALSE(offered().contains(QStringLiteral("[Footprint Ref 3]")));
    EXPECT_TRUE(offered().contains(QStringLiteral("[Footprint Ref 2]")));
    FForm->FieldGrid->setFocus();
    SaveScreenshot(*FForm, QStringLiteral("database-mapping-grid"));
}

TEST(ModelParameterNumbers, ReadTheNumberAndTheForm) {
    struct {
        const char* Parameter;
        const char* Type;
        int Number;
        bool Ref;
    } const cases[] = {
        {"[Footprint Ref]", "PCBLIB", 1, true},
        {"[Footprint Path 12]", "PCBLIB", 12, false},
        {"[Footprint Ref x]", "PCBLIB", -1, false},
        {"[PCB3D Ref 2]", "PCB3DLib", 2, true},
        {"[PCB3D Ref 2]", "PCBLIB", -1, false},
        {"[Sim Model Name]", "SIM", 1, true},
        {"[Sim File]", "SIM", 1, false},
        {"[Sim Kind]", "SIM", -1, false},
        {"[Footprint Ref]", "SCHLIB", -1, false},
    };
    for (const auto& c : cases) {
        bool ref = false;
        EXPECT_EQ(ModelParameterNumber(QString::fromLatin1(c.Parameter), QString::fromLatin1(c.Type), &ref),
                  c.Number)
            << c.Parameter << " " << c.Type;
        EXPECT_EQ(ref, c.Ref) << c.Parameter;
    }
    EXPECT_EQ(NumberedModelParameter(QStringLiteral("PCB3DLib"), false, 3), QStringLiteral("[PCB3D Path 3]"));
    EXPECT_TRUE(IsSystemParameter(QStringLiteral("[Description]")));
    EXPECT_FALSE(IsSystemParameter(QStringLiteral("[None]")));
    EXPECT_FALSE(IsSystemParameter(QStringLiteral("Value")));
}

// A browser cell edit is asked before it is posted; No writes the old text back, and a
// change of letter case alone is posted without the question.
TEST_F(MappingGrid, BrowserCellEditsAreAskedPostedAndReadBack) {
    FForm->MainTabs->setCurrentIndex(1);
    QTableView& grid = *FForm->BrowserGrid;
    ASSERT_TRUE(grid.model());
    const auto* browser = dynamic_cast<TTableBrowserSeam*>(&Lib().Editor());
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->AllRowsLoaded());
    auto edit = [&](const char* Key, const char* Text) {
        const int row = browser->FindRow(QString::fromUtf8(Key));
        ASSERT_GE(row, 0);
        int column = -1;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Value")) column = c;
        grid.setColumnHidden(column, false);
        grid.setCurrentIndex(grid.model()->index(row, column));
        grid.edit(grid.currentIndex());
        auto* line = grid.findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        line->setText(QString::fromUtf8(Text));
        QTest::keyClick(line, Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const QString read = QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = 'R1K'");
    {
        // A change of letter case alone is taken without the question.
        testing_support::DialogAnswers no(mrNo);
        edit("R1K", "1K");
        EXPECT_TRUE(no.Asked.empty());
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, read), QStringLiteral("1K"));
    {
        testing_support::DialogAnswers yes(mrYes);
        edit("R1K", "2k2");
        ASSERT_EQ(yes.Asked.size(), 1u);
        EXPECT_EQ(yes.Asked[0].Msg, QStringLiteral("Do you want to commit this change?"));
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, read), QStringLiteral("2k2"));
    {
        testing_support::DialogAnswers no(mrNo);
        edit("R1K", "1K");
        EXPECT_EQ(no.Asked.size(), 1u);
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, read), QStringLiteral("2k2")) << "No writes the old value back";
    {
        testing_support::DialogAnswers yes(mrYes);
        edit("R1K", "2k2");
        EXPECT_TRUE(yes.Asked.empty()) << "the same text is no change";
    }
    FForm->resize(900, 400);
    SaveScreenshot(*FForm, QStringLiteral("database-browser-grid"));
}

// A click on a header sorts the rows by that column, a second the other way; the order is
// the table's sorting layout, applied again when its rows are read anew and written to the
// file.
TEST_F(MappingGrid, TheBrowsersSortingIsKeptAndApplied) {
    FForm->MainTabs->setCurrentIndex(1);
    QTableView& grid = *FForm->BrowserGrid;
    ASSERT_TRUE(grid.model());
    const auto firstKey = [&] { return grid.model()->index(0, 0).data().toString(); };
    QHeaderView& header = *grid.horizontalHeader();
    header.setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_EQ(firstKey(), QStringLiteral("10K"));
    header.setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(firstKey(), QStringLiteral("a]b\"c`d"));
    EXPECT_EQ(Lib().FindTableLink(QStringLiteral("Parts"))->BrowserSorting,
              QStringLiteral("Part Number0=Down"));
    // Another table and back: the rows are read again in the kept order.
    FForm->SelectTable(QStringLiteral("Resistors"), true);
    FForm->SelectTable(QStringLiteral("Parts"), true);
    ASSERT_TRUE(grid.model());
    EXPECT_EQ(firstKey(), QStringLiteral("a]b\"c`d"));
    EXPECT_EQ(header.sortIndicatorSection(), 0);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_TRUE(FLibrary.Interface->DoFileSave(QString()));
    EXPECT_TRUE(testing_support::ReadFile(FPath).contains("BrowserOrder_Sorting=Part Number0=Down"));
}

// A table of 10000 rows is read whole; one more row and it is read as the grid scrolls.
TEST(TableBrowserRows, TheLoadAllLimitIsTenThousandRows) {
    for (const int rows : {10000, 10001}) {
        const QString folder = testing_support::MakeTempDir(QStringLiteral("rows"));
        const QString database = folder + QStringLiteral("/Rows.db");
        MakeSqliteDatabase(
            database,
            {QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT)"),
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                            "%1) INSERT INTO Parts SELECT 'P' || i, i FROM n")
                 .arg(rows)});
        const QString path = testing_support::WriteFile(
            folder + QStringLiteral("/Rows.DBLib"),
            QStringLiteral(
                "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=Provider=Microsoft."
                "Jet.OLEDB.4.0;Data Source=%1\nLibraryDatabaseType=SQLite\nDatabasePathRelative=0\n"
                "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\n"
                "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n")
                .arg(database)
                .toUtf8());
        auto library = OpenLibrary(path);
        ASSERT_TRUE(library.Document && library.Document->Connected());
        auto browser = std::make_unique<TTableBrowserSeam>(*library.Document);
        TTableBrowserSeam& seam = *browser;
        library.Document->SetEditor(std::move(browser));
        seam.FocusTable(QStringLiteral("Parts"));
        seam.ShowDataBrowser(true);
        ASSERT_TRUE(seam.Model()) << seam.LastError().toStdString();
        EXPECT_EQ(seam.AllRowsLoaded(), rows == 10000) << rows;
        EXPECT_EQ(seam.Model()->rowCount() >= 10000, true) << rows;
    }
}
