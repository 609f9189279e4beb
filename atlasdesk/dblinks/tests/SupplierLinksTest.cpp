// Supplier data written into the current row of a library's table browser, read back by
// sqlite3: supplier items as numbered links (the same part refreshed, a focused link
// replaced after the question), data sheets as component links, new components named
// after their manufacturer part numbers, the states' captions, and the row's links edited
// through the library module's supplier manager.
#include <QMenu>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <QTabBar>
#include <QTableView>

#include "atlasdesk/dblinks/DatabaseLinkForm.h"
#include "atlasdesk/dblinks/TableBrowser.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/SupplierInterfacesStubs.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeHttpSupplier.h"
#include "testing/FakeShelvaneModule.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// A supplier item with everything an import reads.
class TFullItem final : public TInterfacedObject<ISupplierSourceRelationshipStub> {
public:
    TFullItem(QString Supplier, QString Part, QString Manufacturer, QStringList Documents = {})
        : FSupplier(std::move(Supplier))
        , FPart(std::move(Part))
        , FManufacturer(std::move(Manufacturer))
        , FDocuments(std::move(Documents)) {}
    QString GetState_Name() override { return FPart; }
    QString GetState_SupplierName() override { return FSupplier; }
    QString GetState_SupplierPartNumber() override { return FPart; }
    QString GetState_ManufacturerName() override { return QStringLiteral("Maker"); }
    QString GetState_ManufacturerPartNumber() override { return FManufacturer; }
    QString GetState_RoHS() override { return QString(); }
    int32_t GetState_SupportingDocumentsIdsCount() override { return int32_t(FDocuments.size()); }
    QString GetState_SupportingDocumentIdAt(int32_t Index) override { return FDocuments.value(Index); }
    QString GetState_Description() override { return QString(); }
    QString GetState_Category() override { return QString(); }
    int32_t GetState_UnitPriceCount() override { return 0; }
    QString GetState_UnitPrice(int32_t) override { return QString(); }
    int32_t GetState_BreakQuantity(int32_t) override { return 0; }
    QString GetState_UnitPriceForQuantity(int32_t) override { return QString(); }
    int32_t GetState_QuantityInStock() override { return -1; }
    int32_t GetState_ParametersCount() override { return 0; }
    InterfacePtr<IItemParameter> GetState_ParameterAt(int32_t) override { return nullptr; }
    InterfacePtr<IItemParameter> GetState_ParameterByName(const QString&) override { return nullptr; }
    QString GetState_ProductPhotoURL() override { return QString(); }
    QString GetState_PreviewHTML() override { return QString(); }
    QString GetState_Currency() override { return QString(); }

private:
    QString FSupplier, FPart, FManufacturer;
    QStringList FDocuments;
};

class TDraggedItems final : public TInterfacedObject<IDragDropSupplierSourceRelationshipsStub> {
public:
    explicit TDraggedItems(std::vector<InterfacePtr<ISupplierSourceRelationship>> Items)
        : FItems(std::move(Items)) {}
    InterfacePtr<ISupplierSourceRelationship> GetSupplierSourceRelationship(int32_t Index) override {
        return FItems.at(size_t(Index));
    }
    int32_t SupplierSourceRelationshipCount() override { return int32_t(FItems.size()); }

private:
    std::vector<InterfacePtr<ISupplierSourceRelationship>> FItems;
};

class TDraggedSheets final : public TInterfacedObject<IDragDropDataSheetsStub> {
public:
    explicit TDraggedSheets(QStringList URLs)
        : FURLs(std::move(URLs)) {}
    QString GetDataSheetURL(int32_t Index) override { return FURLs.value(Index); }
    int32_t DataSheetCount() override { return int32_t(FURLs.size()); }

private:
    QStringList FURLs;
};

// An item as the distributor's catalogue answers it: supplier name and part number.
InterfacePtr<ISupplierSourceRelationship> CatalogueItem(const char* Supplier, const char* Part) {
    return InterfacePtr<ISupplierSourceRelationship>(new testing_support::THttpFoundPart(
        QString::fromLatin1(Supplier), {QString::fromLatin1(Part), "Resistor", "Passives", "100", "0.10"}));
}

InterfacePtr<IDragDropSupplierSourceRelationships>
Dragged(std::vector<InterfacePtr<ISupplierSourceRelationship>> Items) {
    return InterfacePtr<IDragDropSupplierSourceRelationships>(new TDraggedItems(std::move(Items)));
}

class SupplierLinks : public PartsLibraryTest {
protected:
    void SetUp() override {
        OpenPartsLibrary(QStringLiteral("SQLite"));
        if (HasFatalFailure()) return;
        FBrowser = UseTableBrowser();
        FBrowser->FocusTable(QStringLiteral("Parts"));
        FBrowser->ShowDataBrowser(true);
        ASSERT_TRUE(FBrowser->Model());
        FBrowser->SelectRowByKey(QStringLiteral("R1K"));
    }
    // The row's columns as sqlite3 reads them, "|" between.
    std::string Row(const char* Key, const char* Columns) {
        return Sqlite3Read(FDatabase, QStringLiteral("SELECT %1 FROM Parts WHERE [Part Number] = '%2'")
                                          .arg(QLatin1String(Columns), QLatin1String(Key)))
            .toStdString();
    }
    std::string Columns() {
        return Sqlite3Read(FDatabase,
                           QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('Parts') "
                                          "WHERE cid > 6"))
            .toStdString();
    }

    TTableBrowserSeam* FBrowser = nullptr;
};

// The library with its editor window.
class SupplierLinksWindow : public PartsLibraryTest {
protected:
    void SetUp() override { OpenPartsLibrary(QStringLiteral("SQLite")); }
};

} // namespace

// One item on a blank row fills link 1; the same item again refreshes it; another item
// takes the next link; one item on a supplier cell that holds a value asks, and replaces
// that link's columns.
TEST_F(SupplierLinks, ItemsFillNumberedLinksAndReplaceTheFocusedOneAfterAsking) {
    Lib().AddSupplierLinks(Dragged({CatalogueItem("Acme", "A-100")}));
    EXPECT_EQ(Columns(), std::string("Supplier 1,Supplier Part Number 1"));
    EXPECT_EQ(Row("R1K", "[Supplier 1], [Supplier Part Number 1]"), std::string("Acme|A-100"));
    Lib().AddSupplierLinks(Dragged({CatalogueItem("acme", "a-100")}));
    EXPECT_EQ(Columns(), std::string("Supplier 1,Supplier Part Number 1")) << "the same part is refreshed";
    EXPECT_EQ(Row("R1K", "[Supplier 1]"), std::string("acme"));
    Lib().AddSupplierLinks(Dragged({CatalogueItem("Bolt", "B-7")}));
    EXPECT_EQ(Row("R1K", "[Supplier 2], [Supplier Part Number 2]"), std::string("Bolt|B-7"));
    EXPECT_EQ(Row("10K", "[Supplier 1] IS NULL"), std::string("1")) << "other rows keep their values";

    FBrowser->SetFocusedColumn(QStringLiteral("Supplier 2"));
    {
        testing_support::DialogAnswers no(mrNo);
        Lib().AddSupplierLinks(Dragged({CatalogueItem("Core", "C-1")}));
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg,
                  QStringLiteral("Overwrite Supplier 2, Supplier Part Number 2 with Core, C-1 ?"));
    }
    EXPECT_EQ(Row("R1K", "[Supplier 2], [Supplier Part Number 2]"), std::string("Bolt|B-7"));
    testing_support::DialogAnswers yes(mrYes);
    Lib().AddSupplierLinks(Dragged({CatalogueItem("Core", "C-1")}));
    EXPECT_EQ(Row("R1K", "[Supplier 1], [Supplier 2], [Supplier Part Number 2]"),
              std::string("acme|Core|C-1"));
    EXPECT_FALSE(Lib().GetModified() == 0) << "columns added to the table change the document";
}

// A data sheet becomes component link 1, and the same URL again changes nothing; a second
// URL takes link 2; one URL on a component-link cell that holds a value asks first.
TEST_F(SupplierLinks, DataSheetsBecomeComponentLinks) {
    const auto sheets = [](QStringList URLs) {
        return InterfacePtr<IDragDropDataSheets>(new TDraggedSheets(std::move(URLs)));
    };
    Lib().AddSupplierDataSheetLinks(sheets({"http://d/a.pdf"}));
    Lib().AddSupplierDataSheetLinks(sheets({"HTTP://d/A.pdf"}));
    EXPECT_EQ(Columns(), std::string("ComponentLink1URL,ComponentLink1Description"));
    EXPECT_EQ(Row("R1K", "ComponentLink1URL, ComponentLink1Description"),
              std::string("http://d/a.pdf|http://d/a.pdf"));
    Lib().AddSupplierDataSheetLinks(sheets({"http://d/b.pdf"}));
    EXPECT_EQ(Row("R1K", "ComponentLink2URL"), std::string("http://d/b.pdf"));
    FBrowser->SetFocusedColumn(QStringLiteral("ComponentLink1Description"));
    testing_support::DialogAnswers yes(mrYes);
    Lib().AddSupplierDataSheetLinks(sheets({"http://d/c.pdf"}));
    ASSERT_EQ(yes.Asked.size(), 1u);
    EXPECT_EQ(yes.Asked[0].Msg, QStringLiteral("Overwrite this component link with http://d/c.pdf?"));
    EXPECT_EQ(Row("R1K", "ComponentLink1URL, ComponentLink2URL"),
              std::string("http://d/c.pdf|http://d/b.pdf"));
}

// Items imported as new rows are named by their manufacturer part number, numbered past
// the names the table has; the states name the row or what the import makes.
TEST_F(SupplierLinks, ImportedItemsAreNamedAndStatesSayWhat) {
    MakeSqliteDatabase(FDatabase, {"INSERT INTO Parts ([Part Number]) VALUES ('X')"});
    const auto items = Dragged(
        {InterfacePtr<ISupplierSourceRelationship>(new TFullItem("Acme", "A-1", "X")),
         InterfacePtr<ISupplierSourceRelationship>(new TFullItem("Acme", "A-2", "X", {"http://d/x.pdf"}))});
    LongBool enabled = 0, checked = 1, visible = 0;
    QString caption;
    Lib().GetState_ImportSupplierSourceRelationships(items, enabled, checked, visible, caption);
    EXPECT_TRUE(enabled && visible);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(caption, QStringLiteral("Import Into Parts.DBLib As 2 Components"));
    Lib().GetState_AddSupplierLinks(items, enabled, checked, visible, caption);
    EXPECT_EQ(caption.toStdString(), "Add Supplier Links To R1K");
    Lib().GetState_AddSupplierDataSheetLinks(
        InterfacePtr<IDragDropDataSheets>(new TDraggedSheets({"http://d/a.pdf"})), enabled, checked, visible,
        caption);
    EXPECT_EQ(caption.toStdString(), "Add Document Link To R1K");

    Lib().ImportSupplierSourceRelationships(items);
    EXPECT_EQ(
        Sqlite3Read(FDatabase, QStringLiteral("SELECT [Part Number], [Supplier 1], [Supplier Part Number 1], "
                                              "[Manufacturer Part Number 1] FROM Parts WHERE [Part Number] "
                                              "LIKE 'X (%' ORDER BY 1")),
        QStringLiteral("X (2)|Acme|A-1|X\nX (3)|Acme|A-2|X"));
    EXPECT_EQ(Row("X (3)", "ComponentLink1URL"), std::string("http://d/x.pdf"));
    Lib().GetState_ImportSupplierSourceRelationships(Dragged({items->GetSupplierSourceRelationship(0)}),
                                                     enabled, checked, visible, caption);
    EXPECT_EQ(caption, QStringLiteral("Import Into Parts.DBLib As X (4)"));
    EXPECT_EQ(Lib().ImportSupplierItemsUnavailableReason(), QString());
    // An Access database is only read here: the import is off and says why.
    Lib().LibraryDatabaseType = QStringLiteral("Microsoft Access");
    Lib().GetState_ImportSupplierSourceRelationships(items, enabled, checked, visible, caption);
    EXPECT_FALSE(enabled || visible);
    EXPECT_EQ(Lib().ImportSupplierItemsUnavailableReason(),
              QStringLiteral("Import Into Parts.DBLib: Microsoft Access databases are only read here (no "
                             "Access engine)"));
    Lib().LibraryDatabaseType = QStringLiteral("SQLite");

    // Without a key column nothing is imported.
    Table("Parts").GetKeyFieldLink()->FieldType = eFieldLink_Normal;
    testing_support::DialogAnswers ok(mrOk);
    Lib().ImportSupplierSourceRelationships(items);
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, QStringLiteral("Please select a key field."));
}

// An ODBC source takes imported items as an SQLite file does: the import is offered, and
// the new row and its columns reach the database.
TEST_F(SupplierLinksWindow, ItemsAreImportedIntoAnOdbcSource) {
    const QString missing = UseTestSqliteOdbcDriver(FDatabase);
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    Lib().Disconnect(true);
    Lib().LibraryDatabaseType.clear();
    Lib().ConnectionString = QStringLiteral("Driver={Test SQLite};Database=%1;").arg(FDatabase);
    ASSERT_TRUE(Lib().Connect()) << Lib().Connection().LastError().toStdString();
    TTableBrowserSeam* browser = UseTableBrowser();
    browser->FocusTable(QStringLiteral("Parts"));
    browser->ShowDataBrowser(true);
    ASSERT_TRUE(browser->Model());
    const auto items = Dragged({InterfacePtr<ISupplierSourceRelationship>(
        new TFullItem("Acme", "A-9", "ODBC-1", {"http://d/o.pdf"}))});
    LongBool enabled = 0, checked = 0, visible = 0;
    QString caption;
    Lib().GetState_ImportSupplierSourceRelationships(items, enabled, checked, visible, caption);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(caption, QStringLiteral("Import Into Parts.DBLib As ODBC-1"));
    Lib().ImportSupplierSourceRelationships(items);
    Lib().Disconnect(true);
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT [Supplier 1], [Supplier Part Number 1], "
                                                    "ComponentLink1URL FROM Parts WHERE [Part Number] = "
                                                    "'ODBC-1'")),
              QStringLiteral("Acme|A-9|http://d/o.pdf"));
}

// The row's supplier links go to the supplier manager: a link whose supplier is empty but
// whose part number is set is given, and the next link is looked at too; what the edit no
// longer names is emptied.
TEST_F(SupplierLinks, TheRowsLinksAreEditedThroughTheSupplierManager) {
    Lib().AddSupplierLinks(Dragged({CatalogueItem("Acme", "A-100")}));
    Lib().AddSupplierLinks(Dragged({CatalogueItem("Bolt", "B-7")}));
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    FBrowser->SelectRowByKey(QStringLiteral("R1K"));
    FBrowser->PostCurrentRow({{QStringLiteral("Supplier 1"), QVariant()}});
    shelvane.AnswerSupplierLinks("Name=R1K|Supplier 1=Core|Supplier Part Number 1=C-9");
    TProcessState state;
    Lib().Processes().State(QStringLiteral("ChangeObject"), QStringLiteral("Object=SupplierLinks"), state);
    EXPECT_TRUE(state.Enabled && state.Visible);
    TProcessCall call(QStringLiteral("ChangeObject"), QStringLiteral("Object=SupplierLinks"), 0);
    Lib().Processes().Run(QStringLiteral("ChangeObject"), call);
    EXPECT_EQ(shelvane.SupplierLinksAsked().toStdString(),
              "Name=R1K|Supplier Part Number 1=A-100|Supplier 2=Bolt|Supplier Part Number 2=B-7");
    EXPECT_EQ(
        Row("R1K",
            "[Supplier 1], [Supplier Part Number 1], [Supplier 2] IS NULL, [Supplier Part Number 2] IS NULL"),
        std::string("Core|C-9|1|1"));
    // Cancelled, nothing changes.
    shelvane.AnswerSupplierLinks(nullptr);
    Lib().Processes().Run(QStringLiteral("ChangeObject"), call);
    EXPECT_EQ(Row("R1K", "[Supplier 1]"), std::string("Core"));
}

// Dragged over the editor window's browser: the cell under the mouse becomes the focused
// one and the cursor says what a drop does; a drop of an item fills the row's next link.
TEST_F(SupplierLinksWindow, ADropOnTheBrowserFillsTheRowUnderTheMouse) {
    auto* form = dynamic_cast<TDatabaseLinkForm*>(Lib().EditorForm());
    ASSERT_TRUE(form);
    form->resize(900, 400);
    form->show();
    form->SelectTable(QStringLiteral("Parts"), true);
    QTableView& grid = *form->BrowserGrid;
    ASSERT_TRUE(grid.model());
    const auto cellOf = [&](const char* Key, const char* Column) {
        const auto* browser = dynamic_cast<TTableBrowserSeam*>(&Lib().Editor());
        const int row = browser->FindRow(QString::fromLatin1(Key));
        int column = -1;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(Column)) column = c;
        grid.scrollTo(grid.model()->index(row, column));
        return grid.visualRect(grid.model()->index(row, column)).center();
    };
    const InterfacePtr<IDragDropSupplierSourceRelationships> one = Dragged({CatalogueItem("Acme", "A-100")});
    const InterfacePtr<IDragDropObject> dragged(one.Get());
    EXPECT_EQ(form->DragOver(dragged, QPoint(-5, -5)), eBrowserDrop_None);
    EXPECT_EQ(form->DragOver(dragged, cellOf("O'Brien", "Value")), eBrowserDrop_Copy);
    EXPECT_EQ(Lib().Editor().FocusedColumn(), QStringLiteral("Value"));
    ASSERT_TRUE(form->DragDrop(dragged, cellOf("O'Brien", "Value")));
    // The drop shows the item's commands; linking it is the first.
    auto* menu = form->findChild<QMenu*>(QStringLiteral("SupplierDropMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Add Supplier Link To O'Brien"));
    menu->close();
    menu->actions().front()->trigger();
    EXPECT_EQ(Sqlite3Read(FDatabase,
                          QStringLiteral(
                              "SELECT [Part Number], [Supplier 1] FROM Parts WHERE [Supplier 1] NOT NULL")),
              QStringLiteral("O'Brien|Acme"));
    ASSERT_TRUE(grid.model());
    EXPECT_EQ(form->DragOver(dragged, cellOf("O'Brien", "Supplier 1")), eBrowserDrop_Replace);
    EXPECT_EQ(form->DragOver(dragged, cellOf("R1K", "Supplier 1")), eBrowserDrop_Copy);
    const InterfacePtr<IDragDropSupplierSourceRelationships> two =
        Dragged({CatalogueItem("Acme", "A-1"), CatalogueItem("Acme", "A-2")});
    EXPECT_EQ(form->DragOver(InterfacePtr<IDragDropObject>(two.Get()), cellOf("R1K", "Value")),
              eBrowserDrop_MultipleCopy);
    form->MainTabs->setCurrentIndex(0);
    EXPECT_EQ(form->DragOver(dragged, cellOf("R1K", "Value")), eBrowserDrop_None);
}
