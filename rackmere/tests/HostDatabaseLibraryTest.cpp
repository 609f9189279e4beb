// A database library given to the running program on its command line: the workspace
// module opens it connected to its SQLite database, answers lookups through the library
// interfaces, and saves it so that another INI reader reads it back.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/SettingsRoot.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/IniReadBack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

QString RunProgram(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// A library of the Parts table of the SQLite database, keyed by its part number; Keys go
// into the link section.
QString WritePartsLibrary(const QString& Folder, const QString& Database, const QString& Keys) {
    return testing_support::WriteFile(
        Folder + QStringLiteral("/Parts.DBLib"),
        (QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                        "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n")
             .arg(Database) +
         Keys +
         QStringLiteral(
             "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
             "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
             "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|VisibleOnAdd=True|AddMode=2\n"
             "[FieldMap3]\nOptions=FieldName=Parts.Footprint|ParameterName=[Footprint Ref]\n"
             "[FieldMap4]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n"))
            .toUtf8());
}

QWidget* WidgetNamed(const char* Name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Name)) return widget;
    return nullptr;
}

// Runs a process with the view as its context, as a menu entry of the view does.
void RunOnView(host_driver::TWorkspaceHost& Host, const char* Process, const QString& Parameters,
               const InterfacePtr<IServerDocumentView>& View) {
    QByteArray process(Process), buffer(1024, '\0');
    qstrncpy(buffer.data(), Parameters.toUtf8().constData(), size_t(buffer.size()));
    Host.Client().ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()), View);
}

// The caption of the process's menu entry on the view; empty when it is not offered.
// Offered tells whether the entry is enabled and shown (an entry may keep its menu's caption).
QString StateOnView(host_driver::TWorkspaceHost& Host, const char* Process, const QString& Parameters,
                    const InterfacePtr<IServerDocumentView>& View, bool* Offered = nullptr) {
    QByteArray process(Process), parameters = Parameters.toUtf8(), caption(256, '\0'), image(256, '\0');
    LongBool enabled = -1, checked = 0, visible = -1;
    Host.Client().GetCommandState(process.data(), parameters.data(), View, enabled, checked, visible,
                                  caption.data(), image.data());
    if (Offered) *Offered = enabled && visible;
    return enabled && visible ? QString::fromUtf8(caption.constData()) : QString();
}

// The "Table Browser" of an open library's window, shown, with its view for the processes.
struct TRowsBrowser {
    InterfacePtr<IServerDocumentView> View;
    QTableView* Grid = nullptr;
    // Selects the row whose key (its first column) is Key.
    void Select(const QString& Key) const {
        for (int r = 0; r < Grid->model()->rowCount(); ++r)
            if (Grid->model()->index(r, 0).data().toString() == Key) Grid->selectRow(r);
    }
};

TRowsBrowser ShowRowsBrowser(host_driver::TWorkspaceHost& Host, const QString& Library) {
    TRowsBrowser browser;
    const InterfacePtr<IServerDocument> document = Host.Client().GetDocumentByPath(Library);
    QWidget* form = WidgetNamed("DatabaseLinkForm");
    if (!document || document->GetCount() < 1 || !form) return browser;
    form->show();
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("MainTabs"));
    auto* grid = form->findChild<QTableView*>(QStringLiteral("BrowserGrid"));
    if (!tabs || !grid) return browser;
    tabs->setCurrentIndex(1);
    if (!grid->model()) return browser;
    browser.View = document->GetView(0);
    browser.Grid = grid;
    return browser;
}

// The local supplier catalogue set on the preferences page "Suppliers" as a user sets it; the
// page's account of what it read.
QString SetSupplierCatalogue(const QString& File) {
    QString state;
    const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
        auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
        if (!dialog.SelectPage(QStringLiteral("Shelvane"), QStringLiteral("Suppliers"))) {
            ADD_FAILURE() << "the preferences have no page Shelvane/Suppliers";
            return int32_t(mrCancel);
        }
        QWidget* page = dialog.Stack_Pages->currentWidget();
        auto* edit = page ? page->findChild<QLineEdit*>(QStringLiteral("Edit_CatalogueFile")) : nullptr;
        auto* label = page ? page->findChild<QLabel*>(QStringLiteral("Label_CatalogueState")) : nullptr;
        if (!edit || !label) return int32_t(mrCancel);
        edit->setText(File);
        emit edit->editingFinished();
        state = label->text();
        dialog.show();
        SaveScreenshot(dialog, QStringLiteral("prefs-dialog-suppliers"));
        dialog.hide();
        return int32_t(mrOk);
    });
    rackmere::MainForm()->ActionOptions->trigger();
    rackmere::SetModalFormHook(previous);
    return state;
}

// One run of the row's "Edit Supplier Links": Act uses the dialog and answers the button.
int EditSupplierLinks(host_driver::TWorkspaceHost& Host, const InterfacePtr<IServerDocumentView>& View,
                      const std::function<QString(QWidget&)>& Act) {
    host_driver::TModalWindowUser user("SupplierLinksForm", Act);
    RunOnView(Host, "Atlasdesk:ChangeObject", QStringLiteral("ObjectKind=DatabaseLink|Object=SupplierLinks"),
              View);
    return user.Shown;
}

// The rows of a table widget, their cells joined by "|".
QStringList GridRows(const QTableWidget& Grid, int Columns) {
    QStringList rows;
    for (int r = 0; r < Grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < Columns; ++c)
            cells << (Grid.item(r, c) ? Grid.item(r, c)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// The user's way to a library's rows: the library opens in its editor window beside a link
// document in its own, reconnects through its setup frame, the "Table Browser" shows the
// rows, and the workspace's processes on the window's view edit a row through the
// component dialog and delete another; sqlite3 reads what they did.
TEST(HostDatabaseLibraryChild, DISABLED_TheRowsOfALibraryAreEditedThroughItsWindow) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblibrows"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database,
                          QStringLiteral(
                              "CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, Footprint "
                              "TEXT, [Library Ref] TEXT); INSERT INTO Parts VALUES ('R1K', '1k', "
                              "'RES0603', 'RES'); INSERT INTO Parts VALUES ('O''Brien', 'q', 'SOT23', 'Q'); "
                              "INSERT INTO Parts VALUES ('C10N', '10n', 'CAP0603', 'CAP');")}),
              QString());
    const QString library = WritePartsLibrary(
        folder, database,
        QStringLiteral("LibraryDatabaseType=SQLite\nLibraryDatabasePath=%1\nDatabasePathRelative=0\n")
            .arg(database));
    // A link document over the same database opens beside it in its own editor.
    const QString link = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLink"),
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=Provider=SQLite;"
            "Data Source=%1\nLeftQuote=[\nRightQuote=]\n")
            .arg(database)
            .toUtf8());
    host_driver::TWorkspaceHost host({library, link});
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
    ASSERT_TRUE(document) << "the library did not open";
    ASSERT_GE(document->GetCount(), 1) << "the library has no view";
    const InterfacePtr<IServerDocumentView> view = document->GetView(0);
    EXPECT_EQ(view->GetViewName(), QStringLiteral("DatabaseLib"));
    const InterfacePtr<IServerDocument> linkDocument = host.Client().GetDocumentByPath(link);
    ASSERT_TRUE(linkDocument) << "the link document did not open";
    ASSERT_GE(linkDocument->GetCount(), 1);
    EXPECT_EQ(linkDocument->GetView(0)->GetViewName(), QStringLiteral("FieldLink"));
    // The two editor windows, told apart by their instructions.
    QWidget* form = nullptr;
    QWidget* linkForm = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("DatabaseLinkForm")) {
            auto* memo = widget->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Text"));
            (memo && memo->toPlainText().contains(QLatin1String("Database Links document")) ? linkForm
                                                                                            : form) = widget;
        }
    ASSERT_TRUE(form && linkForm);
    auto* linkTables = linkForm->findChild<QTreeWidget*>(QStringLiteral("TableGrid"));
    ASSERT_TRUE(linkTables);
    ASSERT_EQ(linkTables->topLevelItemCount(), 1);
    EXPECT_EQ(linkTables->topLevelItem(0)->text(0), QStringLiteral("Parts"));
    form->resize(1000, 520);
    form->show();
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("MainTabs"));
    auto* grid = form->findChild<QTableView*>(QStringLiteral("BrowserGrid"));
    ASSERT_TRUE(tabs && grid);

    // The setup frame: connected to the library's SQLite file; the path entered again is a
    // change, and Reconnect connects once more.
    auto* connect = form->findChild<QPushButton*>(QStringLiteral("Button_Connect"));
    auto* path = form->findChild<QLineEdit*>(QStringLiteral("Edit_Path"));
    ASSERT_TRUE(connect && path);
    EXPECT_EQ(path->text(), database);
    EXPECT_EQ(connect->text(), QStringLiteral("&Connected"));
    path->clear();
    QTest::keyClicks(path, database);
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(connect->text(), QStringLiteral("&Reconnect"));
    connect->click();
    EXPECT_EQ(connect->text(), QStringLiteral("&Connected"));
    QCoreApplication::processEvents(); // pending layouts, before the picture
    SaveScreenshot(*form, QStringLiteral("database-link-editor"));
    SaveScreenshot(*form->findChild<QWidget*>(QStringLiteral("Panel_Bottom")),
                   QStringLiteral("database-field-mapping"));
    // The field-link clipboard follows the selection of the field mapping grid: nothing to copy
    // or paste at first; an unknown action copies the selected row, and then paste is offered.
    bool offered = true;
    const QString clipboard = QStringLiteral("ObjectKind=DatabaseLink|Action=%1");
    StateOnView(host, "Atlasdesk:ClipboardAction", clipboard.arg(u"paste"_qs), view, &offered);
    EXPECT_FALSE(offered) << "paste with an empty clipboard";
    StateOnView(host, "Atlasdesk:ClipboardAction", clipboard.arg(u"Copy"_qs), view, &offered);
    EXPECT_FALSE(offered) << "copy without a selected field row";
    auto* fields = form->findChild<QTreeView*>(QStringLiteral("FieldGrid"));
    ASSERT_TRUE(fields && fields->model() && fields->model()->rowCount() > 0);
    fields->selectionModel()->select(fields->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    StateOnView(host, "Atlasdesk:ClipboardAction", clipboard.arg(u"Copy"_qs), view, &offered);
    EXPECT_TRUE(offered) << "copy with a selected field row";
    RunOnView(host, "Atlasdesk:ClipboardAction", clipboard.arg(u"Unknown"_qs), view);
    StateOnView(host, "Atlasdesk:ClipboardAction", clipboard.arg(u"paste"_qs), view, &offered);
    EXPECT_TRUE(offered) << "paste after the copy";
    // Before the browser shows rows, no row command is offered.
    EXPECT_TRUE(StateOnView(host, "Atlasdesk:DeleteObject", QStringLiteral("ObjectKind=DatabaseLink"), view)
                    .isEmpty());
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(grid->model());
    ASSERT_EQ(grid->model()->rowCount(), 3);
    int obrien = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QStringLiteral("O'Brien")) obrien = r;
    ASSERT_GE(obrien, 0);
    grid->selectRow(obrien);
    EXPECT_EQ(StateOnView(host, "Atlasdesk:ChangeObject",
                          QStringLiteral("ObjectKind=DatabaseLink|Object=Component"), view),
              QStringLiteral("Edit Component O'Brien"));
    EXPECT_EQ(StateOnView(host, "Atlasdesk:DeleteObject", QStringLiteral("ObjectKind=DatabaseLink"), view),
              QStringLiteral("Delete Component O'Brien"));
    QCoreApplication::processEvents(); // pending layouts, before the picture
    SaveScreenshot(*form, QStringLiteral("database-library-rows"));

    // The component dialog comes up with the row's fields; the user changes the value.
    bool edited = false;
    QStringList others;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Any other dialog is closed and named in the failure.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<QDialog*>(window);
                other && other->isVisible() &&
                other->objectName() != QLatin1String("EditDatabaseComponentForm")) {
                others << other->objectName() + QStringLiteral(": ") + other->windowTitle();
                other->reject();
            }
        QWidget* dialog = WidgetNamed("EditDatabaseComponentForm");
        if (!dialog || !dialog->isVisible() || edited) return;
        edited = true;
        auto* fields = dialog->findChild<QTableWidget*>(QStringLiteral("Grid"));
        if (fields && fields->rowCount() > 1)
            fields->item(1, 1)->setText(QStringLiteral("x'); DELETE FROM Parts; --"));
        SaveScreenshot(*dialog, QStringLiteral("database-edit-component"));
        // Queued, so that this timer goes on serving the windows the click brings up.
        QTimer::singleShot(0, dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK")),
                           &QPushButton::click);
    });
    user.start(50);
    RunOnView(host, "Atlasdesk:ChangeObject", QStringLiteral("ObjectKind=DatabaseLink|Object=Component"),
              view);
    user.stop();
    EXPECT_TRUE(edited) << "the component dialog did not come up";
    EXPECT_TRUE(others.isEmpty()) << others.join(u'\n').toStdString();
    EXPECT_EQ(
        RunProgram(QStringLiteral("sqlite3"),
                   {database, QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = 'O''Brien'")}),
        QStringLiteral("x'); DELETE FROM Parts; --"));
    QCoreApplication::processEvents(); // pending layouts, before the picture
    SaveScreenshot(*form, QStringLiteral("database-table-browser"));

    // Deleting the row asks first; the user answers Yes.
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                asked << box->text();
                box->done(QMessageBox::Yes);
            }
    });
    answer.start(50);
    RunOnView(host, "Atlasdesk:DeleteObject", QStringLiteral("ObjectKind=DatabaseLink"), view);
    answer.stop();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you want to delete component O'Brien ?")});
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database, QStringLiteral("SELECT [Part Number] FROM Parts ORDER BY 1")}),
              QStringLiteral("C10N\nR1K"));
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // "Edit Supplier Links" of a row picks items of the local supplier catalogue the user set
    // on the preferences page "Suppliers" (its bad row named, the others kept); the numbered
    // supplier columns are added to the table and filled, and a second edit replaces the link.
    const QString catalogue = testing_support::WriteFile(
        folder + QStringLiteral("/catalogue.csv"),
        "Supplier,Supplier Part Number,Manufacturer,Manufacturer Part Number,Description,Stock,Pricing,"
        "Currency,Resistance,Datasheet\n"
        "Acme,AC-R1K,Yageo,RC0603FR-071KL,\"Resistor 1k, 0603\",5000,\"1=0.10;10=0.05;100=0.02\",EUR,1k,\n"
        "Acme,AC-R1K-B,Vishay,CRCW06031K00,\"Resistor 1k, "
        "0603\",20,1=0.12,EUR,1k,http://example.com/crcw.pdf\n"
        "Bolt,B-CAP,Murata,GRM188R71H103,Cap 10n,0,5=0.30,USD,,\n"
        "Bolt,B-BAD,,,,-4,,,\n");
    const QString state = SetSupplierCatalogue(catalogue);
    EXPECT_TRUE(state.startsWith(QStringLiteral("3 items of 2 suppliers in ") + catalogue))
        << state.toStdString();
    EXPECT_TRUE(state.endsWith(QLatin1String("line 5: the stock \"-4\" is not a whole number of 0 or more")))
        << state.toStdString();
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QStringLiteral("R1K")) grid->selectRow(r);
    QStringList links, notes;
    EXPECT_EQ(
        EditSupplierLinks(host, view,
                          [&](QWidget& Dialog) {
                              auto* search = Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
                              auto* results = Dialog.findChild<QTableWidget*>(QStringLiteral("Grid_Results"));
                              auto* linked = Dialog.findChild<QTableWidget*>(QStringLiteral("Grid_Links"));
                              auto* note = Dialog.findChild<QLabel*>(QStringLiteral("Label_NoLiveService"));
                              if (!search || !results || !linked || !note)
                                  return QStringLiteral("ButtonCancel");
                              notes << note->text();
                              search->setText(QStringLiteral("yageo 0603"));
                              Dialog.findChild<QPushButton*>(QStringLiteral("Button_Search"))->click();
                              if (results->rowCount() != 1) return QStringLiteral("ButtonCancel");
                              results->selectRow(0);
                              Dialog.findChild<QPushButton*>(QStringLiteral("Button_Add"))->click();
                              links = GridRows(*linked, 7);
                              SaveScreenshot(Dialog, QStringLiteral("database-supplier-links"));
                              return QStringLiteral("ButtonOK");
                          }),
        1);
    EXPECT_EQ(links, QStringList{QStringLiteral(
                         "1|Acme|AC-R1K|Yageo|RC0603FR-071KL|5000|1=0.10, 10=0.05, 100=0.02 (EUR)")});
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(QLatin1String("No live supplier service is reached")))
        << notes[0].toStdString();
    const QString query = QStringLiteral(
        "SELECT [Supplier 1], [Supplier Part Number 1], [Manufacturer 1], [Manufacturer Part Number 1], "
        "[Supplier Stock 1], [Pricing 1], Resistance, Value FROM Parts WHERE [Part Number] = 'R1K'");
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {database, query}),
              QStringLiteral("Acme|AC-R1K|Yageo|RC0603FR-071KL|5000|1=0.10, 10=0.05, 100=0.02 (EUR)|1k|1k"));
    // The link shown again from the row, replaced by another supplier's part.
    QStringList before;
    EXPECT_EQ(
        EditSupplierLinks(
            host, view,
            [&](QWidget& Dialog) {
                auto* linked = Dialog.findChild<QTableWidget*>(QStringLiteral("Grid_Links"));
                auto* results = Dialog.findChild<QTableWidget*>(QStringLiteral("Grid_Results"));
                if (!linked || !results) return QStringLiteral("ButtonCancel");
                before = GridRows(*linked, 3);
                linked->selectRow(0);
                Dialog.findChild<QPushButton*>(QStringLiteral("Button_Remove"))->click();
                Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Search"))->setText(QStringLiteral("B-CAP"));
                Dialog.findChild<QPushButton*>(QStringLiteral("Button_Search"))->click();
                results->selectRow(0);
                Dialog.findChild<QPushButton*>(QStringLiteral("Button_Add"))->click();
                return QStringLiteral("ButtonOK");
            }),
        1);
    EXPECT_EQ(before, QStringList{QStringLiteral("1|Acme|AC-R1K")});
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {database, query}),
              QStringLiteral("Bolt|B-CAP|Murata|GRM188R71H103|0|5=0.30 (USD)|1k|1k"));

    // "Supplier Search..." of the menu opens the integrated-library module's search window;
    // an item dragged from it onto another row's cell links it there (supplier and part number).
    RunOnView(host, "Shelvane:SupplierSearch", QStringLiteral("Mode=Show"), view);
    QWidget* search = WidgetNamed("SupplierSearchForm");
    ASSERT_TRUE(search && search->isVisible()) << "the supplier search window did not open";
    auto* words = search->findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
    auto* found = search->findChild<QTableWidget*>(QStringLiteral("Grid_Results"));
    ASSERT_TRUE(words && found);
    words->setText(QStringLiteral("vishay"));
    search->findChild<QPushButton*>(QStringLiteral("Button_Search"))->click();
    ASSERT_EQ(found->rowCount(), 1);
    found->selectRow(0);
    QCoreApplication::processEvents(); // pending layouts, before the picture
    SaveScreenshot(*search, QStringLiteral("supplier-search"));
    const std::unique_ptr<QMimeData> dragged(
        found->model()->mimeData(found->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(dragged);
    int c10n = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QStringLiteral("C10N")) c10n = r;
    ASSERT_GE(c10n, 0);
    // A drag over C10N's first cell, then its drop; whether the row took it.
    const auto dropOnC10N = [&](QMimeData& Data) {
        const QPoint at = grid->visualRect(grid->model()->index(c10n, 0)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    // A dropped item's commands come in a menu at the drop; the user picks one.
    const auto dropMenu = []() -> QMenu* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(window);
                menu && menu->isVisible() && menu->objectName() == QLatin1String("SupplierDropMenu"))
                return menu;
        return nullptr;
    };
    const auto choose = [&](QMenu& Menu, const QString& Caption) {
        for (QAction* action : Menu.actions())
            if (action->text() == Caption && action->isEnabled()) {
                Menu.close();
                action->trigger();
                return true;
            }
        return false;
    };
    EXPECT_TRUE(dropOnC10N(*dragged)) << "the row takes the dragged item";
    QMenu* menu = dropMenu();
    ASSERT_TRUE(menu) << "the drop showed no command menu";
    // The menu's entries, a greyed one marked.
    const auto commandsOf = [](const QMenu& Shown) {
        QStringList commands;
        for (QAction* action : Shown.actions())
            commands << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
        return commands;
    };
    EXPECT_EQ(commandsOf(*menu), (QStringList{QStringLiteral("Add Supplier Link To C10N"),
                                              QStringLiteral("Add Supplier Link And Parameters To C10N"),
                                              QStringLiteral("Import Into Parts.DBLib As CRCW06031K00")}));
    SaveScreenshot(*menu, QStringLiteral("database-supplier-drop-menu"));
    EXPECT_TRUE(choose(*menu, QStringLiteral("Add Supplier Link To C10N")));
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database, QStringLiteral("SELECT [Supplier 1], [Supplier Part Number 1] FROM Parts "
                                                   "WHERE [Part Number] = 'C10N'")}),
              QStringLiteral("Acme|AC-R1K-B"));
    // The item's parameter and its data sheet, dragged from the window's lists.
    auto* parameters = search->findChild<QTableWidget*>(QStringLiteral("Grid_Parameters"));
    auto* sheets = search->findChild<QListWidget*>(QStringLiteral("List_DataSheets"));
    ASSERT_TRUE(parameters && sheets);
    ASSERT_EQ(parameters->rowCount(), 1);
    ASSERT_EQ(sheets->count(), 1);
    parameters->selectRow(0);
    const std::unique_ptr<QMimeData> parameter(
        parameters->model()->mimeData(parameters->selectionModel()->selectedIndexes()));
    EXPECT_TRUE(dropOnC10N(*parameter));
    sheets->setCurrentRow(0);
    const std::unique_ptr<QMimeData> sheet(
        sheets->model()->mimeData(sheets->selectionModel()->selectedIndexes()));
    EXPECT_TRUE(dropOnC10N(*sheet));
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database, QStringLiteral("SELECT Resistance, ComponentLink1URL FROM Parts "
                                                   "WHERE [Part Number] = 'C10N'")}),
              QStringLiteral("1k|http://example.com/crcw.pdf"));
    // The item dropped again and a command of its menu chosen; the chosen row's supplier
    // columns as sqlite3 reads them.
    const auto dropAndChoose = [&](const QString& Caption, const QString& Row) {
        QMenu* shown = dropOnC10N(*dragged) ? dropMenu() : nullptr;
        if (!shown || !choose(*shown, Caption)) return QStringLiteral("no command ") + Caption;
        return RunProgram(QStringLiteral("sqlite3"),
                          {database, QStringLiteral("SELECT [Supplier 1], [Supplier Part Number 1], "
                                                    "[Manufacturer 1], [Manufacturer Part Number 1], "
                                                    "ComponentLink1URL FROM Parts WHERE [Part Number] = '%1'")
                                         .arg(Row)});
    };
    // With all its data the item refreshes the same link, the maker's columns filled too.
    EXPECT_EQ(
        dropAndChoose(QStringLiteral("Add Supplier Link And Parameters To C10N"), QStringLiteral("C10N")),
        QStringLiteral("Acme|AC-R1K-B|Vishay|CRCW06031K00|http://example.com/crcw.pdf"));
    // Imported, it is a new component named by its maker's part number, with all its data as
    // its first supplier link and its data sheet as a component link.
    EXPECT_EQ(dropAndChoose(QStringLiteral("Import Into Parts.DBLib As CRCW06031K00"),
                            QStringLiteral("CRCW06031K00")),
              QStringLiteral("Acme|AC-R1K-B|Vishay|CRCW06031K00|http://example.com/crcw.pdf"));
    // Set to a Microsoft Access database, the library keeps the links but its import entry is
    // greyed and says why (Access files are only read here).
    auto* type = form->findChild<QComboBox*>(QStringLiteral("Combo_Type"));
    ASSERT_TRUE(type);
    type->setCurrentIndex(type->findText(QStringLiteral("Microsoft Access")));
    if (connect->text() == QLatin1String("&Reconnect")) connect->click();
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(grid->model());
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QStringLiteral("C10N")) c10n = r;
    ASSERT_TRUE(dropOnC10N(*dragged));
    menu = dropMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(commandsOf(*menu),
              (QStringList{QStringLiteral("Add Supplier Link To C10N"),
                           QStringLiteral("Add Supplier Link And Parameters To C10N"),
                           QStringLiteral("Import Into Parts.DBLib: Microsoft Access databases are "
                                          "only read here (no Access engine) (greyed)")}));
    SaveScreenshot(*menu, QStringLiteral("database-supplier-drop-menu-access"));
    menu->close();
    search->close();
}

TEST(HostDatabaseLibraryRun, TheRowsOfALibraryAreEditedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDatabaseLibraryChild.DISABLED_TheRowsOfALibraryAreEditedThroughItsWindow"),
        QString());
}

// The library's "Options..." and "Advanced..." of its setup frame in the running program: the
// options set the multi-value delimiter and add a symbol search folder typed by the user, the
// connection's SQL options take a field type for new columns; saved, the library holds all
// three, and another INI reader reads them back.
TEST(HostDatabaseLibraryChild, DISABLED_TheOptionsAndTheConnectionsSqlOptionsAreSavedWithTheLibrary) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dbliboptions"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(
        RunProgram(QStringLiteral("sqlite3"),
                   {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value "
                                             "TEXT, Footprint TEXT, [Library Ref] TEXT);")}),
        QString());
    QDir().mkpath(folder + QStringLiteral("/Symbols"));
    const QString library = WritePartsLibrary(
        folder, database,
        QStringLiteral("LibraryDatabaseType=SQLite\nLibraryDatabasePath=%1\nDatabasePathRelative=0\n")
            .arg(database));
    host_driver::TWorkspaceHost host({library});
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
    ASSERT_TRUE(document);
    QWidget* form = WidgetNamed("DatabaseLinkForm");
    ASSERT_TRUE(form);
    form->show();

    const struct {
        const char* Dialog;
        const char* Button;
        std::function<void(QWidget&)> Edit;
    } steps[] = {
        {"DatabaseLinksOptionsForm", "Button_Options",
         [&](QWidget& Dialog) {
             Dialog.findChild<QComboBox*>(QStringLiteral("Combo_Delimiter"))
                 ->setCurrentText(QStringLiteral("|"));
             // The themed page control: a click on the second tab of its strip shows the search
             // paths; Ctrl+Tab goes round to the first page and Ctrl+Shift+Tab back.
             auto* pages = Dialog.findChild<TXPPageControl*>(QStringLiteral("PageControl"));
             QWidget* paths = Dialog.findChild<QWidget*>(QStringLiteral("Tab_SearchPaths"));
             ASSERT_TRUE(pages && paths);
             ASSERT_EQ(pages->TabCount(), 2);
             EXPECT_EQ(pages->TabCaption(1).toStdString(), "&Symbol && Model Search Paths");
             EXPECT_TRUE(pages->ScrollControl()->isHidden()) << "both tabs fit";
             QTest::mouseClick(pages, Qt::LeftButton, {}, pages->TabRect(1).center());
             EXPECT_EQ(pages->ActivePage(), paths);
             EXPECT_TRUE(paths->isVisible());
             QWidget* path = Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Path"));
             QTest::keyClick(path, Qt::Key_Tab, Qt::ControlModifier);
             EXPECT_EQ(pages->TabIndex(), 0);
             QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_EQ(pages->ActivePage(), paths);
             // The tab under the mouse is the hot one; leaving the control cools it.
             const QPointF over(pages->TabRect(0).center());
             QMouseEvent move(QEvent::MouseMove, over, pages->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
             QApplication::sendEvent(pages, &move);
             EXPECT_EQ(pages->HotTab(), 0);
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(pages, &leave);
             EXPECT_EQ(pages->HotTab(), -1);
             QTest::keyClicks(path, folder + QStringLiteral("/Symbols"));
             Dialog.findChild<QPushButton*>(QStringLiteral("Button_Add"))->click();
             SaveScreenshot(Dialog, QStringLiteral("database-link-options"));
         }},
        {"EditConnectionForm", "Button_Advanced",
         [](QWidget& Dialog) {
             Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
             Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_ColumnType"))
                 ->setText(QStringLiteral("VARCHAR(80)"));
             SaveScreenshot(Dialog, QStringLiteral("database-connection-sql-options"));
         }},
    };
    for (const auto& step : steps) {
        host_driver::TModalWindowUser user(step.Dialog, [&](QWidget& Dialog) {
            step.Edit(Dialog);
            return QStringLiteral("Button_OK");
        });
        auto* button = form->findChild<QPushButton*>(QLatin1String(step.Button));
        ASSERT_TRUE(button) << step.Button;
        button->click();
        EXPECT_EQ(user.Shown, 1) << step.Dialog;
    }
    EXPECT_TRUE(document->GetModified());
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    const QStringList read = testing_support::IniValuesByPython(
        library, {QStringLiteral("DefaultColumnType"), QStringLiteral("OrcadMultiValueDelimiter"),
                  QStringLiteral("LibrarySearchPath")});
    ASSERT_EQ(read.size(), 3) << read.join(u'\n').toStdString();
    EXPECT_EQ(read[0], QStringLiteral("DatabaseLinks.DefaultColumnType=VARCHAR(80)"));
    EXPECT_EQ(read[1], QStringLiteral("DatabaseLinks.OrcadMultiValueDelimiter=|"));
    EXPECT_TRUE(read[2].startsWith(QLatin1String("DatabaseLinks.LibrarySearchPath=")) &&
                read[2].endsWith(QLatin1String("Symbols")))
        << read[2].toStdString();
}

TEST(HostDatabaseLibraryRun, TheOptionsAndTheConnectionsSqlOptionsAreSavedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDatabaseLibraryChild.DISABLED_TheOptionsAndTheConnectionsSqlOptionsAreSavedWithTheLibrary"),
        QString());
}

// "Open Symbol" and "Open Footprint" of the library's pop-up menu on a row whose KiCad symbol
// and footprint libraries stand beside the library: each opens in its editor; a row whose
// library is not there says which file it looked for.
TEST(HostDatabaseLibraryChild, DISABLED_TheRowsSymbolAndFootprintLibrariesOpen) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblibmodels"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(RunProgram(
                  QStringLiteral("sqlite3"),
                  {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, "
                                            "[Library Ref] TEXT, [Library Path] TEXT, [Footprint Ref] TEXT, "
                                            "[Footprint Path] TEXT); "
                                            "INSERT INTO Parts VALUES ('R1K', '1k', 'R', 'Parts.kicad_sym', "
                                            "'R_0603', 'Passives.pretty'); "
                                            "INSERT INTO Parts VALUES ('C10N', '10n', 'C', 'Gone.kicad_sym', "
                                            "'C_0402', 'Gone.pretty');")}),
              QString());
    testing_support::WriteFile(folder + QStringLiteral("/Parts.kicad_sym"),
                               "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                               "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                               "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                               "    (property \"Value\" \"R\" (id 1) (at 0 0 0)))\n)\n");
    testing_support::WriteFile(
        folder + QStringLiteral("/Passives.pretty/R_0603.kicad_mod"),
        "(footprint \"R_0603\" (version 20211014) (generator pcbnew) (layer \"F.Cu\")\n"
        "  (pad \"1\" smd rect (at -0.8 0) (size 0.8 0.9) (layers \"F.Cu\"))\n)\n");
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLib"),
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
            "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n"
            "LibraryDatabaseType=SQLite\nLibraryDatabasePath=%1\nDatabasePathRelative=0\n"
            "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
            "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
            "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value\n"
            "[FieldMap3]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n"
            "[FieldMap4]\nOptions=FieldName=Parts.Library Path|ParameterName=[Library Path]\n"
            "[FieldMap5]\nOptions=FieldName=Parts.Footprint Ref|ParameterName=[Footprint Ref]\n"
            "[FieldMap6]\nOptions=FieldName=Parts.Footprint Path|ParameterName=[Footprint Path]\n")
            .arg(database)
            .toUtf8());
    host_driver::TWorkspaceHost host({library});
    const TRowsBrowser browser = ShowRowsBrowser(host, library);
    ASSERT_TRUE(browser.Grid) << "the library's table browser";
    const InterfacePtr<IServerDocumentView> view = browser.View;
    const auto selectRow = [&browser](const QString& Key) { browser.Select(Key); };
    struct TCase {
        const char* Row;
        const char* Parameters;
        const char* Caption;
        const char* Opened; // the file that opens, or none
        const char* Said;   // what the box says, or nothing
    };
    const TCase cases[] = {
        {"R1K", "ObjectKind=DatabaseLink|Object=Symbol", "Open Symbol R", "Parts.kicad_sym", ""},
        {"R1K", "ObjectKind=DatabaseLink|Object=Footprint|Index=1", "Open Footprint R_0603",
         "Passives.pretty/R_0603.kicad_mod", ""},
        {"C10N", "ObjectKind=DatabaseLink|Object=Symbol", "Open Symbol C", "", "Gone.kicad_sym"},
        {"C10N", "ObjectKind=DatabaseLink|Object=Footprint|Index=1", "Open Footprint C_0402", "",
         "Gone.pretty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + ' ' + c.Parameters);
        selectRow(QLatin1String(c.Row));
        EXPECT_EQ(
            StateOnView(host, "Atlasdesk:ChangeObject", QLatin1String(c.Parameters), view).toStdString(),
            c.Caption);
        host_driver::TShownDialogs notices;
        RunOnView(host, "Atlasdesk:ChangeObject", QLatin1String(c.Parameters), view);
        if (*c.Opened)
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return bool(host.Client().GetDocumentByPath(folder + u'/' + QLatin1String(c.Opened)));
                },
                10000))
                << notices.Shown.join(u'\n').toStdString();
        EXPECT_EQ(notices.Shown.join(u'\n').contains(QLatin1String(*c.Said ? c.Said : "\x01")), *c.Said != 0)
            << notices.Shown.join(u'\n').toStdString();
    }
}

TEST(HostDatabaseLibraryRun, TheRowsSymbolAndFootprintLibrariesOpenInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDatabaseLibraryChild.DISABLED_TheRowsSymbolAndFootprintLibrariesOpen"),
        QString());
}

TEST(HostDatabaseLibraryChild, DISABLED_ALibraryOnTheCommandLineOpensConnectedToItsDatabase) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblib"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(
        RunProgram(QStringLiteral("sqlite3"),
                   {database,
                    QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT, Value TEXT, Footprint TEXT, "
                                   "[Library Ref] TEXT); INSERT INTO Parts VALUES ('R1K', '1k', 'RES0603', "
                                   "'RES'); INSERT INTO Parts VALUES ('O''Brien', 'q', 'SOT23', 'Q');")}),
        QString());
    const QString library = WritePartsLibrary(folder, database, QString());
    {
        host_driver::TWorkspaceHost host({library});
        const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
        ASSERT_TRUE(document) << "the library did not open";
        EXPECT_EQ(document->GetKind(), QStringLiteral("DATABASELIB"));
        InterfacePtr<IDatabaseLibDocument> lib;
        InterfacePtr<IDataBaseLibCommands> commands;
        ASSERT_TRUE(Supports(InterfacePtr<IInterface>(document.Get()), lib));
        ASSERT_TRUE(Supports(InterfacePtr<IInterface>(document.Get()), commands));
        EXPECT_EQ(lib->GetTableCount(), 1);
        EXPECT_EQ(
            lib->GetParametersForComponent(0, QStringLiteral("R1K")),
            QStringLiteral("ParameterName0=Part Number|ParameterValue0=R1K|ParameterVisible0=False|"
                           "ParameterName1=Value|ParameterValue1=1k|ParameterVisible1=True|"
                           "ModelType0=PCBLIB|ModelName0=RES0603|PlacingFromDatabase=TRUE|DesignItemId=R1K"));
        EXPECT_TRUE(commands->HasComponent(0, QStringLiteral("O'Brien")));
        EXPECT_FALSE(commands->HasComponent(0, QStringLiteral("x' OR '1'='1")));
        EXPECT_EQ(commands->GetDatabaseType(), eDatabaseType_SQLite);
        EXPECT_TRUE(document->DoFileSave(QString()));
    }
    // The saved file, read by python3's configparser: the table and the column the
    // library read from the database (Value is mapped, so it is written).
    const QString read = RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
             "c.read(sys.argv[1])\nprint(c['OutputDatabaseLinkFile']['Version'])\n"
             "print(c['Table1']['TableName'], c['Table1']['Enabled'])\nprint(c['FieldMap2']['Options'])\n"),
         library});
    EXPECT_EQ(read,
              QStringLiteral("1.1\nParts True\nFieldName=Parts.Value|TableNameOnly=Parts|FieldNameOnly=Value|"
                             "FieldType=1|ParameterName=Value|VisibleOnAdd=True|AddMode=2|RemoveMode=0|"
                             "UpdateMode=0"));
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT COUNT(*) FROM Parts")}),
              QStringLiteral("2"));
}

// A library whose quotes the database does not take: its table is listed, but its rows cannot
// be read, and the editor says so once when the table is first shown, not again when the user
// comes back to it; a view whose table has gone is said too, and its Table Browser is refused.
TEST(HostDatabaseLibraryChild, DISABLED_ATableWhoseRowsCannotBeReadIsSaidOnce) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblibquotes"));
    const QString database = folder + QStringLiteral("/Parts.db");
    // Broken: a view whose table has gone, so that no reader gets its rows.
    ASSERT_EQ(
        RunProgram(QStringLiteral("sqlite3"),
                   {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT, Value TEXT);"
                                             "CREATE TABLE Gone (x TEXT); CREATE VIEW Broken AS SELECT x "
                                             "FROM Gone; DROP TABLE Gone;")}),
        QString());
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLib"),
        QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                       "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote={\nRightQuote=}\n"
                       "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\n")
            .arg(database)
            .toUtf8());
    host_driver::TShownDialogs notices;
    host_driver::TWorkspaceHost host({library});
    const QString said = QStringLiteral("Could not get column list for table 'Parts'.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.Shown.filter(said).isEmpty(); }, 10000))
        << notices.Shown.join(u'\n').toStdString();
    auto* tables = qobject_cast<QTreeWidget*>(WidgetNamed("TableGrid"));
    ASSERT_TRUE(tables && tables->topLevelItemCount() == 2);
    EXPECT_EQ(tables->topLevelItem(1)->text(0).toStdString(), "Parts") << "the table is listed all the same";
    tables->setCurrentItem(tables->topLevelItem(0));
    tables->setCurrentItem(tables->topLevelItem(1));
    QCoreApplication::processEvents();
    const QStringList shown = notices.Shown.filter(said);
    ASSERT_EQ(shown.size(), 1) << notices.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().endsWith(
        QLatin1String("Please check your quote and connection settings and try again.")))
        << shown.first().toStdString();
    EXPECT_EQ(notices.Shown.filter(QStringLiteral("Could not get column list for table 'Broken'.")).size(), 1)
        << notices.Shown.join(u'\n').toStdString();

    // The Table Browser of the view: its rows cannot be read, so the field mappings stay shown
    // and the setup panel says why.
    tables->setCurrentItem(tables->topLevelItem(0));
    auto* tabs = qobject_cast<QTabBar*>(WidgetNamed("MainTabs"));
    auto* message = qobject_cast<QLabel*>(WidgetNamed("Label_Message"));
    ASSERT_TRUE(tabs && message);
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(message->text().startsWith(QLatin1String("The rows of Broken cannot be read: ")))
        << message->text().toStdString();
}

TEST(HostDatabaseLibraryRun, ATableWhoseRowsCannotBeReadIsSaidOnceInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDatabaseLibraryChild.DISABLED_ATableWhoseRowsCannotBeReadIsSaidOnce"), QString());
}

// The table browser's filter and grouping: offered over a table read whole (10000 rows), where
// the filter keeps the rows holding its text in any column and the rows show under a group row
// per value of the grouping column (the library's stored grouping first, then the user's, which
// the library saves), their cells edited there as in the grid; neither over one of 10001 rows,
// which is read as the grid scrolls.
TEST(HostDatabaseLibraryChild, DISABLED_TheTableBrowserFiltersAndGroupsTheRowsOfATableReadWhole) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblibfilter"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(RunProgram(
                  QStringLiteral("sqlite3"),
                  {database,
                   QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT, Value TEXT, Footprint TEXT, "
                                  "[Library Ref] TEXT); INSERT INTO Parts VALUES ('R1K', '1k', 'RES0603', "
                                  "'RES'), ('R2K', '2k', 'RES0603', 'RES'), ('C1', '100n', 'CAP0402', 'CAP');"
                                  "CREATE TABLE Whole (N INTEGER); CREATE TABLE Scrolled (N INTEGER);"
                                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                  "10001) INSERT INTO Scrolled SELECT x FROM c;"
                                  "INSERT INTO Whole SELECT N FROM Scrolled WHERE N <= 10000;")}),
              QString());
    const QString library = WritePartsLibrary(folder, database, QString());
    QByteArray text = testing_support::ReadFile(library);
    text.replace("UserWhereText=\n", "UserWhereText=\nBrowserOrder_Grouping=Footprint0=True\n");
    testing_support::WriteFile(library, text);
    // The save says that the two tables of numbers name no library symbol.
    host_driver::TShownDialogs notices;
    host_driver::TWorkspaceHost host({library});
    const TRowsBrowser browser = ShowRowsBrowser(host, library);
    ASSERT_TRUE(browser.Grid);
    auto* filter = qobject_cast<QLineEdit*>(WidgetNamed("Edit_Filter"));
    auto* tables = qobject_cast<QTreeWidget*>(WidgetNamed("TableGrid"));
    auto* groupBy = qobject_cast<QComboBox*>(WidgetNamed("ComboBox_GroupBy"));
    auto* groups = qobject_cast<QTreeWidget*>(WidgetNamed("BrowserGroups"));
    ASSERT_TRUE(filter && tables && groupBy && groups);
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
    ASSERT_TRUE(document);
    // "<group row>: <its rows' first cells>" of each group.
    const auto groupRows = [&] {
        QStringList shown;
        for (int g = 0; g < groups->topLevelItemCount(); ++g) {
            QStringList rows;
            for (int r = 0; r < groups->topLevelItem(g)->childCount(); ++r)
                rows << groups->topLevelItem(g)->child(r)->text(0);
            shown << groups->topLevelItem(g)->text(0) + u'=' + rows.join(u',');
        }
        return shown.join(u'|');
    };
    const auto group = [&](const QString& Column) {
        groupBy->setCurrentIndex(groupBy->findText(Column));
        emit groupBy->activated(groupBy->currentIndex());
    };
    EXPECT_TRUE(groups->isVisible() && !browser.Grid->isVisible()) << "the stored grouping is shown";
    EXPECT_EQ(groupBy->currentText().toStdString(), "Footprint");
    EXPECT_EQ(groupRows().toStdString(), "Footprint: CAP0402 (1)=C1|Footprint: RES0603 (2)=R1K,R2K");
    filter->setText(QStringLiteral("2k"));
    EXPECT_EQ(groupRows().toStdString(), "Footprint: RES0603 (1)=R2K") << "the filter keeps its rows";
    browser.Grid->window()->resize(640, 480);
    QCoreApplication::processEvents();
    SaveScreenshot(*browser.Grid->window(), QStringLiteral("dblib-browser-groups"));
    filter->clear();
    document->SetModified(0);
    group(QStringLiteral("<None>"));
    EXPECT_TRUE(browser.Grid->isVisible() && !groups->isVisible());
    EXPECT_TRUE(document->GetModified()) << "a change of the grouping is a change of the library";
    group(QStringLiteral("Library Ref"));
    EXPECT_EQ(groupRows().toStdString(), "Library Ref: CAP (1)=C1|Library Ref: RES (2)=R1K,R2K");

    // R2K's Value edited under its group: another value is asked first (the watch answers it
    // with OK, not Yes, and the old value stays); a change of letter case alone is not asked.
    const auto r2kValue = [&]() -> QTreeWidgetItem* {
        for (int g = 0; g < groups->topLevelItemCount(); ++g)
            for (int r = 0; r < groups->topLevelItem(g)->childCount(); ++r)
                if (groups->topLevelItem(g)->child(r)->text(0) == QLatin1String("R2K"))
                    return groups->topLevelItem(g)->child(r);
        return nullptr;
    };
    int valueColumn = -1;
    for (int c = 0; c < groups->columnCount(); ++c)
        if (groups->headerItem()->text(c) == QLatin1String("Value")) valueColumn = c;
    ASSERT_GE(valueColumn, 0);
    const auto editValue = [&](const char* Text) {
        QTreeWidgetItem* item = r2kValue();
        ASSERT_TRUE(item);
        groups->setCurrentItem(item, valueColumn);
        groups->editItem(item, valueColumn);
        auto* line = groups->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        line->setText(QLatin1String(Text));
        QTest::keyClick(line, Qt::Key_Return);
    };
    const QString readValue = QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = 'R2K'");
    const qsizetype asked = notices.Shown.size();
    editValue("2k2");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTreeWidgetItem* item = r2kValue();
            return notices.Shown.size() > asked && item && item->text(valueColumn) == QLatin1String("2k");
        },
        10000))
        << notices.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(notices.Shown.last().endsWith(QLatin1String("Do you want to commit this change?")))
        << notices.Shown.last().toStdString();
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {database, readValue}).toStdString(), "2k");
    editValue("2K");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return RunProgram(QStringLiteral("sqlite3"), {database, readValue}) == QLatin1String("2K");
        },
        10000))
        << "the database holds "
        << RunProgram(QStringLiteral("sqlite3"), {database, readValue}).toStdString();
    EXPECT_EQ(notices.Shown.size(), asked + 1) << notices.Shown.join(u'\n').toStdString();
    ASSERT_TRUE(document->DoFileSave(QString()));
    EXPECT_EQ(RunProgram(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation="
                                         "None)\nc.optionxform=str\nc.read(sys.argv[1])\n"
                                         "print(c['Table1']['BrowserOrder_Grouping'])\n"),
                          library})
                  .toStdString(),
              "Library Ref0=True");
    group(QStringLiteral("<None>"));
    const auto shownRows = [&] {
        QStringList rows;
        for (int r = 0; r < browser.Grid->model()->rowCount(); ++r)
            if (!browser.Grid->isRowHidden(r)) rows << browser.Grid->model()->index(r, 0).data().toString();
        return rows;
    };
    const auto choose = [&](const QString& Table) {
        for (int i = 0; i < tables->topLevelItemCount(); ++i)
            if (tables->topLevelItem(i)->text(0) == Table) tables->setCurrentItem(tables->topLevelItem(i));
        QCoreApplication::processEvents();
        return browser.Grid->model() ? browser.Grid->model()->rowCount() : -1;
    };
    EXPECT_TRUE(filter->isVisible()) << "a table of three rows is filtered";
    filter->setText(QStringLiteral("1K"));
    EXPECT_EQ(shownRows().join(u',').toStdString(), "R1K");
    filter->setText(QStringLiteral("res0603"));
    EXPECT_EQ(shownRows().join(u',').toStdString(), "R1K,R2K");
    SaveScreenshot(*browser.Grid->window(), QStringLiteral("dblib-browser-filter"));
    {
        // The selected row in the highlight with its focused cell in the hot-light blue, the
        // next row white; sampled away from the texts.
        browser.Grid->selectionModel()->setCurrentIndex(browser.Grid->model()->index(0, 1),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        const QImage cells = browser.Grid->viewport()->grab().toImage();
        const auto at = [&](int Row, int Column) {
            const QRect cell = browser.Grid->visualRect(browser.Grid->model()->index(Row, Column));
            return cells.pixelColor(cell.bottomRight() - QPoint(3, 3));
        };
        EXPECT_EQ(at(0, 1), QColor(0, 102, 204)) << at(0, 1).name().toStdString();
        // The highlight of the window's state, active or not: neither white nor the focused blue.
        EXPECT_NE(at(0, 2), QColor(Qt::white)) << at(0, 2).name().toStdString();
        EXPECT_NE(at(0, 2), QColor(0, 102, 204)) << at(0, 2).name().toStdString();
        EXPECT_EQ(at(1, 2), QColor(Qt::white)) << at(1, 2).name().toStdString();
    }
    filter->clear();
    EXPECT_EQ(shownRows().size(), 3);

    EXPECT_EQ(choose(QStringLiteral("Whole")), 10000);
    EXPECT_TRUE(filter->isVisible()) << "10000 rows are read whole";
    EXPECT_GT(choose(QStringLiteral("Scrolled")), 10000);
    EXPECT_FALSE(filter->isVisible() || groupBy->isVisible()) << "10001 rows are read as the grid scrolls";
}

TEST(HostDatabaseLibraryRun, TheTableBrowserFiltersAndGroupsTheRowsOfATableReadWholeInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDatabaseLibraryChild.DISABLED_TheTableBrowserFiltersAndGroupsTheRowsOfATableReadWhole"),
        QString());
}

TEST(HostDatabaseLibraryRun, ADatabaseLibraryOpensConnectedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDatabaseLibraryChild.DISABLED_ALibraryOnTheCommandLineOpensConnectedToItsDatabase"),
        QString());
}

namespace {

// An integrated library as the library module compiles one: a zip of a KiCad symbol library
// (two resistors, one with a footprint of its footprint library) and that footprint library.
QString WriteResistorLibrary(const QString& Folder) {
    const QString symbols = testing_support::WriteFile(
        Folder + QStringLiteral("/src/Res.kicad_sym"),
        "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
        "  (symbol \"R_1K\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"1k\" (id 1) (at 0 0 0))\n"
        "    (property \"Footprint\" \"Res:R_0603\" (id 2) (at 0 0 0))\n"
        "    (property \"Tolerance.Class\" \"1%\" (id 4) (at 0 0 0))\n"
        "    (property \"ki_description\" \"Resistor | thick film\" (id 5) (at 0 0 0))\n"
        "    (symbol \"R_1K_0_1\" (rectangle (start -1.016 -2.54) (end 1.016 2.54))))\n"
        "  (symbol \"R_2K\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"2k\" (id 1) (at 0 0 0))))\n");
    const QString footprint = testing_support::WriteFile(
        Folder + QStringLiteral("/src/Res.pretty/R_0603.kicad_mod"),
        "(footprint \"R_0603\" (version 20211014) (generator pcbnew) (layer \"F.Cu\")\n"
        "  (pad \"1\" smd rect (at -0.8 0) (size 0.8 0.9) (layers \"F.Cu\")))\n");
    const QString library = Folder + QStringLiteral("/Res.IntLib");
    const QString made = RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
             "z.write(sys.argv[2],'Res.kicad_sym')\nz.write(sys.argv[3],'Res.pretty/R_0603.kicad_mod')\n"
             "z.close()"),
         library, symbols, footprint});
    return made.isEmpty() ? library : made;
}

} // namespace

// "Import From Integrated Library..." of a database library's menu: the translator wizard
// takes a new database, the library and an integrated library; the installed library module
// extracts the library's sources into the destination folder and writes each component as a
// record of the table named after it, which sqlite3 reads back.
TEST(HostDatabaseLibraryChild, DISABLED_AnIntegratedLibraryIsTranslatedIntoTheDatabase) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("intlibtodb"));
    const QString intLib = WriteResistorLibrary(folder);
    ASSERT_TRUE(intLib.endsWith(QLatin1String(".IntLib"))) << intLib.toStdString();
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLib"), "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n");
    const QString database = folder + QStringLiteral("/Parts.mdb");
    host_driver::TWorkspaceHost host({library});
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
    ASSERT_TRUE(document) << "the library did not open";
    ASSERT_GE(document->GetCount(), 1);
    const InterfacePtr<IServerDocumentView> view = document->GetView(0);
    host_driver::TShownDialogs shown;
    QStringList pages;
    host_driver::TModalWindowUser user("IntLibToDBLibTranslatorForm", [&](QWidget& Wizard) {
        auto* pagesStack = Wizard.findChild<QStackedWidget*>(QStringLiteral("Wizard_Importer"));
        auto* next = Wizard.findChild<QPushButton*>(QStringLiteral("Button_Next"));
        auto* grid = Wizard.findChild<QTreeWidget*>(QStringLiteral("Grid_Libraries"));
        auto* target = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_LibraryTarget"));
        if (!pagesStack || !next || !grid || !target) return QStringLiteral("Button_Cancel");
        const auto page = [&] { return pagesStack->currentWidget()->objectName(); };
        pages << page();
        Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_Database"))->setText(database);
        next->click();
        pages << page();
        Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_DatabaseLibrary"))->setText(library);
        next->click();
        pages << page();
        // As "Add..." lists the library the user chose.
        grid->addTopLevelItem(new QTreeWidgetItem(QStringList{intLib}));
        const QString folderText = target->text();
        target->clear();
        target->setText(folderText);
        SaveScreenshot(Wizard, QStringLiteral("intlib-translator-libraries"));
        next->click();
        pages << page();
        SaveScreenshot(Wizard, QStringLiteral("intlib-translator-done"));
        // A translation that failed leaves Finish off: the wizard is cancelled and the test says why.
        return page() == QLatin1String("Sheet_Finish") ? QStringLiteral("Button_Finish")
                                                       : QStringLiteral("Button_Cancel");
    });
    RunOnView(host, "Atlasdesk:DocumentOptions",
              QStringLiteral("ObjectKind=DatabaseLink|Mode=ImportFromIntLib"), view);
    EXPECT_EQ(user.Shown, 1);
    EXPECT_EQ(pages.join(u' ').toStdString(), "Sheet_Database Sheet_Config Sheet_Project Sheet_Finish");
    EXPECT_EQ(shown.Shown, QStringList());
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"),
                         {database, QStringLiteral("SELECT [Part Number], [Library Ref], [Library Path], "
                                                   "[Footprint Ref], [Footprint Path], Value, "
                                                   "Tolerance_Class, Description FROM Res ORDER BY 1")})
                  .toStdString(),
              QStringLiteral("R_1K|R_1K|Libraries/Res.kicad_sym|R_0603|Libraries/Res.pretty|1k|1%|Resistor "
                             "\u00a6 thick film\nR_2K|R_2K|Libraries/Res.kicad_sym|||2k||")
                  .toStdString());
    for (const char* extracted : {"/Libraries/Res.kicad_sym", "/Libraries/Res.pretty/R_0603.kicad_mod"})
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1String(extracted))) << extracted;
}

TEST(HostDatabaseLibraryRun, AnIntegratedLibraryIsTranslatedIntoTheDatabaseInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDatabaseLibraryChild.DISABLED_AnIntegratedLibraryIsTranslatedIntoTheDatabase"),
        QString());
}

// The same "Open Symbol" of a library whose symbols live in a Subversion repository (made by
// svnadmin, the symbol committed with svn): the row's symbol is fetched into the version
// control's working folder and opens from there, a checkout of the repository as svn reads it.
TEST(HostDatabaseLibraryChild, DISABLED_TheRowsSymbolComesFromTheSvnRepository) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("svndblib"))).absolutePath();
    ASSERT_EQ(
        RunProgram(QStringLiteral("svnadmin"), {QStringLiteral("create"), folder + QStringLiteral("/repo")}),
        QString());
    const QString repository = QStringLiteral("file://") + folder + QStringLiteral("/repo");
    testing_support::WriteFile(folder + QStringLiteral("/import/SCH/R.kicad_sym"),
                               "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                               "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                               "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                               "    (property \"Value\" \"R\" (id 1) (at 0 0 0)))\n)\n");
    ASSERT_TRUE(
        RunProgram(QStringLiteral("svn"),
                   {QStringLiteral("import"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                    QStringLiteral("symbols"), folder + QStringLiteral("/import"), repository})
            .contains(QLatin1String("Committed revision 1")));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(RunProgram(
                  QStringLiteral("sqlite3"),
                  {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, "
                                            "[Library Ref] TEXT); "
                                            "INSERT INTO Parts VALUES ('R1K', '1k', 'R'); "
                                            "INSERT INTO Parts VALUES ('C10N', '10n', 'C');")}),
              QString());
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.SVNDBLib"),
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
            "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n"
            "LibraryDatabaseType=SQLite\nLibraryDatabasePath=%1\nDatabasePathRelative=0\n"
            "SVNRepositoryURL=%2\nFileRepositoryIsRelative=False\nLibrarySearchPath=%2/SCH\n"
            "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
            "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
            "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value\n"
            "[FieldMap3]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n")
            .arg(database, repository)
            .toUtf8());
    host_driver::TWorkspaceHost host({library});
    const TRowsBrowser browser = ShowRowsBrowser(host, library);
    ASSERT_TRUE(browser.Grid) << "the library's table browser";
    const InterfacePtr<IServerDocumentView> view = browser.View;
    const auto selectRow = [&browser](const QString& Key) { browser.Select(Key); };
    const QString symbol = QStringLiteral("ObjectKind=DatabaseLink|Object=Symbol");

    selectRow(QStringLiteral("R1K"));
    EXPECT_EQ(StateOnView(host, "Atlasdesk:ChangeObject", symbol, view).toStdString(), "Open Symbol R");
    host_driver::TShownDialogs notices;
    RunOnView(host, "Atlasdesk:ChangeObject", symbol, view);
    // The version control's working folder, below the settings, named after the repository.
    const QString opened = SettingsRoot() + QStringLiteral("/VersionControl/repo/SCH/R.kicad_sym");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(host.Client().GetDocumentByPath(opened)); }, 20000))
        << notices.Shown.join(u'\n').toStdString();
    // The file is a working copy of the repository's folder.
    const QString info =
        RunProgram(QStringLiteral("svn"),
                   {QStringLiteral("info"), QStringLiteral("--show-item"), QStringLiteral("url"), opened});
    EXPECT_EQ(info.toStdString(), (repository + QStringLiteral("/SCH/R.kicad_sym")).toStdString());

    // A row whose symbol the repository does not hold says what it looked for.
    selectRow(QStringLiteral("C10N"));
    notices.Shown.clear();
    RunOnView(host, "Atlasdesk:ChangeObject", symbol, view);
    EXPECT_TRUE(notices.Shown.join(u'\n').contains(QLatin1String("The symbol C cannot be opened")))
        << notices.Shown.join(u'\n').toStdString();
}

TEST(HostDatabaseLibraryRun, TheRowsSymbolComesFromTheSvnRepositoryInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDatabaseLibraryChild.DISABLED_TheRowsSymbolComesFromTheSvnRepository"),
        QString());
}
