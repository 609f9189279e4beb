/*
 * Puts a database link or library document on the screen and passes the document's editor calls on
 * to that window. The form's controls write straight into the document and its table links and
 * then mark it modified. Current row, focused column and sort order live in the browser, which the
 * form gets from the document's editor when needed; RowsChanged copies them back into the views
 * once the rows have changed. Two flags, FFilling and FUpdatingLookup, mark changes the code makes
 * to its own controls, so the handlers do not take them for the user's.
 */
#include "atlasdesk/dblinks/DatabaseLinkForm.h"

#include <cmath>
#include <map>

#include <algorithm>
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/Form_ColumnVisibility.h"
#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"
#include "atlasdesk/dblinks/SupplierColumns.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Qt's drags over the table browser's cells: supplier items, their parameters and data
// sheets dragged from the supplier module's search window become the dragged objects the
// library's supplier commands take.
class TBrowserDropTarget : public QObject {
public:
    // The form is the Qt parent, so it deletes this object and the reference stays valid for the
    // filter's whole life.
    explicit TBrowserDropTarget(TDatabaseLinkForm& AForm)
        : QObject(&AForm)
        , FForm(AForm) {}

protected:
    // Drag and drop events return true, which keeps them from the table view's own drag handling;
    // other events pass through untouched.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives the enter event from the move event, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(Event);
            const InterfacePtr<IDragDropObject> items = Items(drag->mimeData());
            const TBrowserDropCursor cursor =
                items ? FForm.DragOver(items, drag->position().toPoint()) : eBrowserDrop_None;
            if (cursor == eBrowserDrop_None) {
                drag->ignore();
            } else {
                // A replace is shown by the move cursor. Nothing is taken away from the source;
                // the action only tells the user that the cell's value will go.
                drag->setDropAction(cursor == eBrowserDrop_Replace ? Qt::MoveAction : Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::DragLeave:
            // The decoded objects are let go when the drag leaves, so its return or another drag
            // is decoded afresh.
            FItems = nullptr;
            FData.clear();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            const InterfacePtr<IDragDropObject> items = Items(drop->mimeData());
            // The drop is accepted only when the form took it, which means a library document and
            // a cell that can receive it.
            if (items && FForm.DragDrop(items, drop->position().toPoint())) drop->acceptProposedAction();
            FItems = nullptr;
            FData.clear();
            return true;
        }
        default:
            return QObject::eventFilter(Watched, Event);
        }
    }

private:
    // Made once per drag, not on every move: supplier items (looked up by supplier and part
    // number), an item's parameters, or data sheets (URLs).
    InterfacePtr<IDragDropObject> Items(const QMimeData* Data) {
        if (!Data) return nullptr;
        // The key is the kind and the raw bytes, so equal bytes of two kinds stay apart. Kinds are
        // tried in the order items, parameters, URLs, and the decoding below must follow the same
        // order, or the key would describe another object.
        QByteArray key;
        if (Data->hasFormat(cSupplierItemsMimeType))
            key = "items\n" + Data->data(cSupplierItemsMimeType);
        else if (Data->hasFormat(cSupplierParametersMimeType))
            key = "parameters\n" + Data->data(cSupplierParametersMimeType);
        else if (Data->hasUrls())
            for (const QUrl& url : Data->urls())
                key += "\n" + url.toString().toUtf8();
        if (key.isEmpty()) return nullptr;
        // Decoding may look items up, while moves come many times a second. A decode that gave
        // null is not taken from here and is tried again at the next move.
        if (key == FData && FItems) return FItems;
        FData = key;
        if (Data->hasFormat(cSupplierItemsMimeType)) {
            FItems =
                InterfacePtr<IDragDropObject>(DecodeDraggedSupplierItems(Data->data(cSupplierItemsMimeType)));
        } else if (Data->hasFormat(cSupplierParametersMimeType)) {
            FItems = InterfacePtr<IDragDropObject>(
                DecodeDraggedParameters(Data->data(cSupplierParametersMimeType)));
        } else {
            QStringList urls;
            for (const QUrl& url : Data->urls())
                urls << url.toString();
            FItems = InterfacePtr<IDragDropObject>(DraggedDataSheets(urls));
        }
        return FItems;
    }
    TDatabaseLinkForm& FForm;
    QByteArray FData;
    InterfacePtr<IDragDropObject> FItems;
};

} // namespace

namespace {

// The end of a cell's edit handed to the browser once the editor has closed (posting reads
// the rows anew, which must not happen under the closing editor); its error is shown.
void CommitCellEditLater(QObject* Context, std::function<TTableBrowserSeam*()> Browser, int Row,
                         const QString& Column, const QString& OldText, const QString& NewText) {
    // A delay of zero runs the call on the next turn of the event loop. It is dropped if Context
    // has been destroyed by then, and the browser is fetched at that moment, not kept from the
    // time of the edit.
    QTimer::singleShot(0, Context, [Browser = std::move(Browser), Row, Column, OldText, NewText] {
        TTableBrowserSeam* seam = Browser();
        if (!seam) return;
        try {
            seam->CommitCellEdit(Row, Column, OldText, NewText);
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
        // Also done after an error, so the views go back to the stored value in place of the text
        // that was typed.
        if (seam->OnRowsChanged) seam->OnRowsChanged();
    });
}

// Edits a browser cell through the browser: the model is never changed by the editor, the
// edit's end asks and posts.
class TBrowserCellDelegate : public QStyledItemDelegate {
public:
    // Takes a function for the browser, since the document's editor is asked for it at the moment
    // an edit ends.
    TBrowserCellDelegate(QTableView* Grid, std::function<TTableBrowserSeam*()> Browser)
        : QStyledItemDelegate(Grid)
        , FBrowser(std::move(Browser)) {}

    // Reads the editor's value through its Qt user property, which for a line edit is its text, so
    // the code does not depend on the widget class.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        const QByteArray property = Editor->metaObject()->userProperty().name();
        const QString newText = Editor->property(property.constData()).toString();
        const QString oldText = Index.data(Qt::EditRole).toString();
        const QString column = Model->headerData(Index.column(), Qt::Horizontal).toString();
        // The parent of the cell editor is the context because the editor itself is destroyed once
        // it closes, and that would cancel the pending commit.
        CommitCellEditLater(Editor->parent(), FBrowser, Index.row(), column, oldText, newText);
    }

    // Rows alternate by their index: the first (and every second) in the button face lightened
    // by a tenth, the others white, each cell with a line of the button face on its left; a
    // selected row is in the highlight and its focused cell in the hot-light blue. The text
    // stands 2 pixels in from the cell's corner.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QPalette& palette = Option.palette;
        const bool selected = Option.state & QStyle::State_Selected;
        const auto* view = qobject_cast<const QAbstractItemView*>(Option.widget);
        QColor back = Qt::white;
        QColor text = palette.color(QPalette::Text);
        if (selected) {
            // The whole row is selected, so the view's current index is what tells the focused
            // cell from its neighbours.
            back = view && view->currentIndex() == Index ? cHotLight : palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        } else if (Index.row() % 2 == 0) {
            const QColor face = palette.color(QPalette::Button);
            // A channel of 200 becomes 220, while 240 would give 264 and is capped at 255, the
            // most a colour channel can hold.
            const auto lighter = [](int Value) { return std::min(255, int(std::lround(Value * 1.1))); };
            back = QColor(lighter(face.red()), lighter(face.green()), lighter(face.blue()));
        }
        Painter->save();
        Painter->fillRect(Option.rect, back);
        // The dividing line is left out in a selected row, so the highlight runs through without
        // breaks.
        if (!selected) {
            Painter->setPen(palette.color(QPalette::Button));
            Painter->drawLine(Option.rect.topLeft(), Option.rect.bottomLeft());
        }
        Painter->setPen(text);
        Painter->drawText(Option.rect.adjusted(2, 2, -2, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          Index.data(Qt::DisplayRole).toString());
        Painter->restore();
    }

    static inline const QColor cHotLight{0, 102, 204};

private:
    std::function<TTableBrowserSeam*()> FBrowser;
};

} // namespace

// Builds the controls, connects them and loads the settings. The table list stays empty until
// Rebuild is called.
TDatabaseLinkForm::TDatabaseLinkForm(TDatabaseLinkDocument& Document)
    : FDocument(Document) {
    setObjectName(QStringLiteral("DatabaseLinkForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    layout->addWidget(MainPanel);
    auto* splitter = new QSplitter(Qt::Horizontal, MainPanel);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    auto* mainLayout = new QHBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(splitter);

    // Column 0 holds the qualified table name, by which the handlers find the table link again.
    // Column 1 shows the enabled state twice, as a check box and as True or False.
    TableGrid = new QTreeWidget(splitter);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Enable")});
    TableGrid->setRootIsDecorated(false);
    TableGrid->setMinimumWidth(140);
    TableGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("CollapseSectionsPanel"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Panel_Top = new QWidget(right);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    auto* topLayout = new QVBoxLayout(Panel_Top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    Button_SetupSection = new QToolButton(Panel_Top);
    Button_SetupSection->setObjectName(QStringLiteral("Button_SetupSection"));
    Button_SetupSection->setText(QStringLiteral("Setup Panel"));
    Button_SetupSection->setCheckable(true);
    Button_SetupSection->setChecked(true);
    Button_SetupSection->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Button_SetupSection->setArrowType(Qt::DownArrow);
    Button_SetupSection->setAutoRaise(true);
    topLayout->addWidget(Button_SetupSection);
    // The frame reports changes of its settings through this callback.
    Frame = new TFrameDatabaseLinkSetup(Panel_Top, [this](TFrameDatabaseLinkSetup&) { SettingsChanged(); });
    topLayout->addWidget(Frame);
    Frame->AddDatabaseType(QStringLiteral("Microsoft Access"),
                           QStringLiteral("Microsoft Access Files (*.MDB)|*.MDB|All Files (*.*)|*.*"));
    Frame->AddDatabaseType(QStringLiteral("Microsoft Excel"),
                           QStringLiteral("Microsoft Excel Files (*.XLS)|*.XLS|All Files (*.*)|*.*"));
    Frame->AddDatabaseType(QStringLiteral("SQLite"),
                           QStringLiteral("SQLite Files (*.db *.sqlite *.sqlite3)|*.db;*.sqlite;*.sqlite3|"
                                          "All Files (*.*)|*.*"));
    if (!FDocument.IsLibrary())
        Frame->Memo_Text->setPlainText(QStringLiteral("Use the Database Links document to connect the fields "
                                                      "in your database to the parameter names in "
                                                      "your design project. Either select one key / "
                                                      "parameter pair to use for matching, or enter your own "
                                                      "where clause."));
    rightLayout->addWidget(Panel_Top);
    Panel_Bottom = new QWidget(right);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    rightLayout->addWidget(Panel_Bottom, 1);
    auto* dataLayout = new QVBoxLayout(Panel_Bottom);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    DataPages = new QStackedWidget(Panel_Bottom);
    DataPages->setObjectName(QStringLiteral("DataPages"));
    FieldGrid = new TFieldMappingGrid(FDocument, DataPages);
    // The browser's page: a filter over the rows, offered while the table's rows are read
    // whole (at most the load-all limit), above the grid.
    auto* browserPage = new QWidget(DataPages);
    browserPage->setObjectName(QStringLiteral("Page_Browser"));
    auto* browserLayout = new QVBoxLayout(browserPage);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->setSpacing(2);
    Panel_Filter = new QWidget(browserPage);
    Panel_Filter->setObjectName(QStringLiteral("Panel_Filter"));
    Panel_Filter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* filterLayout = new QHBoxLayout(Panel_Filter);
    filterLayout->setContentsMargins(2, 2, 2, 0);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), Panel_Filter);
    Edit_Filter = new QLineEdit(Panel_Filter);
    Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
    Edit_Filter->setClearButtonEnabled(true);
    Edit_Filter->setPlaceholderText(QStringLiteral("Rows holding this text in any column"));
    filterLabel->setBuddy(Edit_Filter);
    filterLayout->addWidget(filterLabel);
    filterLayout->addWidget(Edit_Filter, 1);
    auto* groupLabel = new QLabel(QStringLiteral("&Group By:"), Panel_Filter);
    ComboBox_GroupBy = new QComboBox(Panel_Filter);
    ComboBox_GroupBy->setObjectName(QStringLiteral("ComboBox_GroupBy"));
    groupLabel->setBuddy(ComboBox_GroupBy);
    filterLayout->addWidget(groupLabel);
    filterLayout->addWidget(ComboBox_GroupBy);
    browserLayout->addWidget(Panel_Filter);
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this] { ApplyBrowserFilter(); });
    // The activated signal comes from the user's choice alone, so the choice set by
    // LoadGroupByChoices does not end up in GroupByChosen.
    connect(ComboBox_GroupBy, &QComboBox::activated, this, [this] { GroupByChosen(); });
    BrowserGrid = new QTableView(browserPage);
    browserLayout->addWidget(BrowserGrid, 1);
    // The rows grouped by a column's values: a group row per value (grey, with the count), its
    // rows below, whose cells are edited as the grid's are.
    BrowserGroups = new QTreeWidget(browserPage);
    BrowserGroups->setObjectName(QStringLiteral("BrowserGroups"));
    BrowserGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    BrowserGroups->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    BrowserGroups->setVisible(false);
    // A row's cell edited under its group goes to the database as a grid cell's edit does.
    connect(BrowserGroups, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        const QAbstractItemModel* model = BrowserGrid->model();
        // Group rows have no parent and hold no data of a table row, so changes to them are
        // ignored.
        if (!Item || !Item->parent() || !model) return;
        // The row number was stored by ShowBrowserGroups and counts rows of the model, not of the
        // tree.
        const int row = Item->data(0, Qt::UserRole).toInt();
        const QString caption = BrowserGroups->headerItem()->text(Column);
        // The tree shows only visible columns in their screen order, so its column number cannot
        // be used in the model; the caption leads back to the model's column.
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == caption) column = c;
        if (column < 0) return;
        // The model has not been touched by the tree's edit, so it still gives the old text that
        // the browser needs beside the new one.
        CommitCellEditLater(
            this, [this] { return Browser(); }, row, caption,
            model->index(row, column).data(Qt::EditRole).toString(), Item->text(Column));
    });
    browserLayout->addWidget(BrowserGroups, 1);
    connect(BrowserGroups, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        TTableBrowserSeam* browser = Browser();
        if (!Item || !Item->parent() || !browser || !BrowserGrid->model()) return;
        // The hidden grid is moved to the same row as well, so the current row is the same in both
        // views.
        const int row = Item->data(0, Qt::UserRole).toInt();
        browser->SetCurrentRow(row);
        BrowserGrid->selectRow(row);
    });
    BrowserGrid->setObjectName(QStringLiteral("BrowserGrid"));
    BrowserGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    BrowserGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BrowserGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    BrowserGrid->setItemDelegate(new TBrowserCellDelegate(BrowserGrid, [this] { return Browser(); }));
    // A click on a column's header sorts the rows by it; the order is the table's layout.
    BrowserGrid->horizontalHeader()->setSectionsClickable(true);
    BrowserGrid->horizontalHeader()->setSortIndicatorShown(true);
    connect(BrowserGrid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int Section, Qt::SortOrder Order) {
                TTableBrowserSeam* browser = Browser();
                QAbstractItemModel* model = BrowserGrid->model();
                // RowsChanged sets the sort arrow itself under FFilling; without this test that
                // would sort again and mark the document modified. A negative section means no
                // column is marked.
                if (FFilling || !browser || !model || Section < 0) return;
                browser->SortRows(model->headerData(Section, Qt::Horizontal).toString(),
                                  Order == Qt::DescendingOrder);
                FDocument.SetModified(-1);
            });
    // In an item view drops arrive at the viewport, not at the view, so both the permission and
    // the filter belong there.
    BrowserGrid->viewport()->setAcceptDrops(true);
    BrowserGrid->viewport()->installEventFilter(new TBrowserDropTarget(*this));
    // Page 0 and tab 0 are the field mappings, page 1 and tab 1 the browser. TabChanged, Rebuild
    // and IsBrowserTabShown use these numbers, so pages and tabs must be added in the same order.
    DataPages->addWidget(FieldGrid);
    DataPages->addWidget(browserPage);
    dataLayout->addWidget(DataPages, 1);
    MainTabs = new QTabBar(Panel_Bottom);
    MainTabs->setObjectName(QStringLiteral("MainTabs"));
    MainTabs->setShape(QTabBar::RoundedSouth);
    MainTabs->addTab(QStringLiteral(" Field Mappings"));
    MainTabs->addTab(QStringLiteral(" Table Browser "));
    dataLayout->addWidget(MainTabs);
    // Extra width goes to the right-hand side when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});

    connect(TableGrid, &QTreeWidget::currentItemChanged, this, [this] { TableChosen(); });
    connect(TableGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        // Names are not editable state, so only the check box column counts, and not while the
        // code fills the list.
        if (FFilling || Column != 1) return;
        if (TTableLink* table = FDocument.FindTableLink(Item->text(0))) {
            table->Enabled = Item->checkState(1) == Qt::Checked;
            // Changing the text raises itemChanged again. The second pass finds the same state and
            // text, so it sets nothing new and the chain ends there.
            Item->setText(1, table->Enabled ? QStringLiteral("True") : QStringLiteral("False"));
            FDocument.SetModified(-1);
        }
    });
    connect(MainTabs, &QTabBar::currentChanged, this, [this](int Index) { TabChanged(Index); });
    connect(Button_SetupSection, &QToolButton::toggled, this, [this](bool Expanded) {
        SetSetupCollapsed(!Expanded);
        // The document is marked modified only when the state really differs from the stored one.
        if (FDocument.TopPanelCollapsed != !Expanded) {
            FDocument.TopPanelCollapsed = !Expanded;
            FDocument.SetModified(-1);
        }
    });
    // The frame's file-system controls work against the document's folder.
    connect(Frame->Check_Relative, &QCheckBox::clicked, this,
            [this] { Frame->ChangeRelativePath(FDocument.DocumentFolder()); });
    for (QPushButton* button : {Frame->Button_Type, Frame->Button_Connection, Frame->Button_DataLink})
        connect(button, &QPushButton::clicked, this, [this] { Frame->Browse(FDocument.DocumentFolder()); });
    connect(Frame->Edit_Path, &QLineEdit::editingFinished, this,
            [this] { Frame->PathExit(FDocument.DocumentFolder()); });
    connect(Frame->Button_Connect, &QPushButton::clicked, this, [this] { Button_ConnectClick(); });
    connect(Frame->Button_Advanced, &QPushButton::clicked, this, [this] { Button_ConnectionClick(); });
    connect(Frame->Button_Options, &QPushButton::clicked, this, [this] {
        if (ShowDatabaseLinkOptions(FDocument)) FDocument.SetModified(-1);
    });
    for (QRadioButton* radio : {Frame->Radio_BasicLookup, Frame->Radio_Where})
        connect(radio, &QRadioButton::clicked, this, [this] { LookupRadioChanged(); });
    connect(Frame->Edit_Where, &QLineEdit::textEdited, this, [this] { Edit_WhereChange(); });
    connect(Frame->Edit_LookupColumn, &QComboBox::activated, this, [this] { Edit_LookupColumnChange(); });
    // This signal also comes when code sets the text, so the handler depends on FUpdatingLookup to
    // tell the two apart.
    connect(Frame->Edit_LookupParameter, &QComboBox::editTextChanged, this,
            [this] { Edit_LookupParameterChange(); });
    connect(Frame->Edit_LookupParameter->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Edit_LookupParameterExit(); });
    TableGridPopupMenu = new QMenu(TableGrid);
    TableGridPopupMenu->setObjectName(QStringLiteral("TableGridPopupMenu"));
    // Each entry is a caption, whether it is limited to the selected rows, and the state to set.
    for (const auto& [caption, selected, enabled] :
         {std::tuple{"Enable All Tables", false, true}, std::tuple{"Disable All Tables", false, false},
          std::tuple{"Enable Selected Tables", true, true},
          std::tuple{"Disable Selected Tables", true, false}}) {
        // Plain copies are made because a lambda cannot capture structured bindings before C++20.
        const bool onSelected = selected, value = enabled;
        TableGridPopupMenu->addAction(QString::fromLatin1(caption), this,
                                      [this, onSelected, value] { SetTablesEnabled(onSelected, value); });
    }
    // The data pages' pop-up menu is the host's.
    for (QWidget* page : std::initializer_list<QWidget*>{FieldGrid, BrowserGrid, BrowserGroups}) {
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QWidget::customContextMenuRequested, this, [this] { ShowHostMenu(); });
    }
    TableGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TableGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { TableGridPopupMenu->popup(TableGrid->viewport()->mapToGlobal(At)); });
    connect(FieldGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Filling the grid changes its selection too, and that must not reach the browser.
        if (FFilling) return;
        QStringList columns;
        // The focused row is put first in the list when it is selected; the loop then adds the
        // other selected rows and skips a column already there.
        if (TdxTreeListNode* focused = FieldGrid->FocusedNode(); focused && FieldGrid->IsSelected(focused))
            columns << FieldGrid->Values(focused, eMapping_FieldName);
        for (const TdxTreeListNode* node : FieldGrid->SelectedNodes())
            if (const QString column = FieldGrid->Values(node, eMapping_FieldName); !columns.contains(column))
                columns << column;
        if (TTableBrowserSeam* browser = Browser()) browser->SelectFieldRows(columns);
    });
    LoadSettings();
    SetSetupCollapsed(FDocument.TopPanelCollapsed);
}

// Null when the editor is no table browser or when its focused table has no link in the document;
// callers test for both through this one result.
TTableLink* TDatabaseLinkForm::FocusedTableLink() const {
    TTableBrowserSeam* browser = Browser();
    return browser ? FDocument.FindTableLink(browser->FocusedTable()) : nullptr;
}

// The document's editor may be of another class, and then the result is null. It is asked anew at
// each call, so no pointer to it is kept in the form.
TTableBrowserSeam* TDatabaseLinkForm::Browser() const {
    return dynamic_cast<TTableBrowserSeam*>(&FDocument.Editor());
}

// Fills the table list from the document and puts the focus back on the browser's table. FFilling
// covers the whole fill, so TableChosen runs once at the end and not for each change of the
// current row.
void TDatabaseLinkForm::Rebuild() {
    // The Design Parameter choices of the mapping grid.
    FDocument.CollectParameterNames();
    FFilling = true;
    TableGrid->clear();
    QTreeWidgetItem* focused = nullptr;
    // Still the former table, because FFilling kept clear() from moving the browser's focus
    // through TableChosen.
    const QString focusedName = Browser() ? Browser()->FocusedTable() : QString();
    // Rows by name whatever the letter case, as the database lists its tables.
    std::vector<const TTableLink*> tables;
    for (const auto& table : FDocument.TableLinks)
        tables.push_back(table.get());
    // The sort is stable, so names that differ only in letter case keep the document's order.
    std::stable_sort(tables.begin(), tables.end(), [this](const TTableLink* A, const TTableLink* B) {
        return FDocument.QualifiedTableName(*A).compare(FDocument.QualifiedTableName(*B),
                                                        Qt::CaseInsensitive) < 0;
    });
    for (const TTableLink* table : tables) {
        auto* item = new QTreeWidgetItem(TableGrid);
        const QString name = FDocument.QualifiedTableName(*table);
        item->setText(0, name);
        item->setText(1, table->Enabled ? QStringLiteral("True") : QStringLiteral("False"));
        item->setCheckState(1, table->Enabled ? Qt::Checked : Qt::Unchecked);
        if (SameDbName(name, focusedName)) focused = item;
    }
    // When the focused table is no longer in the list, the first row is taken.
    if (!focused && TableGrid->topLevelItemCount() > 0) focused = TableGrid->topLevelItem(0);
    if (focused) TableGrid->setCurrentItem(focused);
    if (TTableBrowserSeam* browser = Browser()) {
        // Tab and page are both set here, since TabChanged returns at once while the form is
        // filling.
        MainTabs->setCurrentIndex(browser->ShowsDataBrowser() ? 1 : 0);
        DataPages->setCurrentIndex(browser->ShowsDataBrowser() ? 1 : 0);
    }
    // Must be cleared before the next call, which does nothing while the flag is set.
    FFilling = false;
    TableChosen();
}

void TDatabaseLinkForm::ShowSetupText(const QString& Text) {
    Frame->SetMessage(Text);
}

// The browser is given the table first, because the steps after it, from the row views to the
// lookup section, ask the browser which table is focused.
void TDatabaseLinkForm::TableChosen() {
    if (FFilling) return;
    TTableBrowserSeam* browser = Browser();
    QTreeWidgetItem* item = TableGrid->currentItem();
    if (browser && item) browser->FocusTable(item->text(0));
    {
        // The table's columns are read under the busy cursor, its name in the status bar.
        THourGlass busy;
        if (item)
            ShowPanelStatusText(QStringLiteral("Loading Table Structure: ") + item->text(0) +
                                QStringLiteral("..."));
        FillFieldGrid();
        if (item) EndPanelStatusText();
    }
    RowsChanged();
    RefreshLookup();
    // A listed table whose rows cannot be read (wrong quotes, no rights) is said once after
    // each read of the columns, when the user first comes to it.
    TTableLink* table = item ? FDocument.FindTableLink(item->text(0)) : nullptr;
    if (table && FDocument.Connected() && table->ExistsInDatabase && !table->SelectWorks &&
        !table->StructureReported) {
        // Set before the message is shown, so choosing the table again while it is open does not
        // bring up a second one.
        table->StructureReported = true;
        ShowError(QStringLiteral("Could not get column list for table '%1'.\rPlease check your quote and "
                                 "connection settings and try again.")
                      .arg(FDocument.QualifiedTableName(*table)));
    }
}

void TDatabaseLinkForm::FillFieldGrid() {
    // The earlier state is put back instead of false, so the method can also run inside another
    // fill without ending it early.
    const bool filling = FFilling;
    FFilling = true;
    QTreeWidgetItem* item = TableGrid->currentItem();
    FieldGrid->Fill(item ? FDocument.FindTableLink(item->text(0)) : nullptr);
    FFilling = filling;
}

// The browser is switched first, as only then does HasDataSet tell whether the rows could be
// opened. On failure the browser, the tab and Index all go back to the field mappings, so the page
// shown below agrees with them.
void TDatabaseLinkForm::TabChanged(int Index) {
    if (FFilling) return;
    TTableBrowserSeam* browser = Browser();
    if (browser) browser->ShowDataBrowser(Index == 1);
    // A table whose rows cannot be read keeps its field mappings shown, the reason in the
    // setup panel.
    if (Index == 1 && browser && FDocument.Connected() && !browser->FocusedTable().isEmpty() &&
        !browser->HasDataSet()) {
        browser->ShowDataBrowser(false);
        // Without the flag, setting the tab would enter this method a second time.
        FFilling = true;
        MainTabs->setCurrentIndex(0);
        FFilling = false;
        Frame->SetMessage(QStringLiteral("The rows of %1 cannot be read: %2")
                              .arg(browser->FocusedTable(), browser->LastError()));
        Index = 0;
    }
    DataPages->setCurrentIndex(Index == 1 ? 1 : 0);
    RowsChanged();
}

// The table is chosen before the tab, so the browser opens the rows of the right table. An unknown
// name leaves the chosen table as it is.
void TDatabaseLinkForm::SelectTable(const QString& Table, bool Browser) {
    for (int i = 0; i < TableGrid->topLevelItemCount(); ++i)
        if (SameDbName(TableGrid->topLevelItem(i)->text(0), Table))
            TableGrid->setCurrentItem(TableGrid->topLevelItem(i));
    MainTabs->setCurrentIndex(Browser ? 1 : 0);
}

// With Selected the change is limited to the selected rows. The flag keeps the itemChanged handler
// out, so the document is marked modified once at most, however many tables change.
void TDatabaseLinkForm::SetTablesEnabled(bool Selected, bool Enabled) {
    bool changed = false;
    FFilling = true;
    for (int i = 0; i < TableGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = TableGrid->topLevelItem(i);
        TTableLink* table = FDocument.FindTableLink(item->text(0));
        if (!table || (Selected && !item->isSelected()) || table->Enabled == Enabled) continue;
        table->Enabled = Enabled;
        item->setCheckState(1, Enabled ? Qt::Checked : Qt::Unchecked);
        item->setText(1, Enabled ? QStringLiteral("True") : QStringLiteral("False"));
        changed = true;
    }
    FFilling = false;
    if (changed) FDocument.SetModified(-1);
}

void TDatabaseLinkForm::ApplyBrowserFilter() {
    QAbstractItemModel* model = BrowserGrid->model();
    // A hidden filter panel means the text does not apply. isHidden() is asked because isVisible()
    // is also false while the window itself has not been shown yet.
    const QString text = Panel_Filter->isHidden() ? QString() : Edit_Filter->text().trimmed();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        bool shown = text.isEmpty();
        // Stops at the first column that matches. Hidden columns do not count, as the user could
        // not see why such a row stays. "10k" keeps a row showing "10K 1%".
        for (int c = 0; c < model->columnCount() && !shown; ++c)
            shown = !BrowserGrid->isColumnHidden(c) &&
                    model->index(r, c).data().toString().contains(text, Qt::CaseInsensitive);
        // Set for rows on both sides, so rows hidden by an earlier text come back.
        BrowserGrid->setRowHidden(r, !shown);
    }
    // The groups are built from the rows left visible, so they have to follow the filter.
    ShowBrowserGroups();
}

// Gives the caption of the column to group by, or an empty string for no grouping. The table must
// have been read whole, which the visible filter panel stands for.
QString TDatabaseLinkForm::GroupingColumn() const {
    const TTableLink* table = FocusedTableLink();
    const QAbstractItemModel* model = BrowserGrid->model();
    if (!table || !model || Panel_Filter->isHidden()) return QString();
    // The first grouping entry ("<caption>0=True") that names a column of the rows.
    TParameterList grouping;
    grouping.SetState_FromString(table->BrowserGrouping);
    for (int i = 0; i < grouping.Count(); ++i) {
        const TParameter& entry = grouping.GetState_ParameterByIndex(i);
        if (entry.Value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) != 0) continue;
        // Captions are compared with the trailing 0, trimmed and in capitals: the entry
        // "value0=true" finds the column "Value". An entry whose column is gone is passed over and
        // the next one is tried.
        for (int c = 0; c < model->columnCount(); ++c)
            if ((model->headerData(c, Qt::Horizontal).toString() + QLatin1Char('0')).trimmed().toUpper() ==
                entry.Name.trimmed().toUpper())
                return model->headerData(c, Qt::Horizontal).toString();
    }
    return QString();
}

void TDatabaseLinkForm::LoadGroupByChoices() {
    const bool filling = FFilling;
    FFilling = true;
    ComboBox_GroupBy->clear();
    ComboBox_GroupBy->addItem(QStringLiteral("<None>"));
    if (const QAbstractItemModel* model = BrowserGrid->model())
        for (int c = 0; c < model->columnCount(); ++c)
            if (!BrowserGrid->isColumnHidden(c))
                ComboBox_GroupBy->addItem(model->headerData(c, Qt::Horizontal).toString());
    // findText gives -1 when there is no grouping or its column is hidden, and the lower bound of
    // 0 then picks "<None>".
    ComboBox_GroupBy->setCurrentIndex(std::max(0, ComboBox_GroupBy->findText(GroupingColumn())));
    FFilling = filling;
}

void TDatabaseLinkForm::GroupByChosen() {
    TTableLink* table = FocusedTableLink();
    if (FFilling || !table) return;
    // Entry 0 is "<None>", so its text must not be taken for a column.
    const QString column = ComboBox_GroupBy->currentIndex() > 0 ? ComboBox_GroupBy->currentText() : QString();
    TParameterList grouping;
    // The caption with a 0 and the value True is the form GroupingColumn reads back.
    if (!column.isEmpty()) grouping.SetState_AddParameter(column + QLatin1Char('0'), QStringLiteral("True"));
    // The stored text is held to 255 characters, as the visible column text is.
    const QString text = grouping.GetState_ToString().left(255);
    // Choosing the present grouping again leaves the document unmodified.
    if (text == table->BrowserGrouping) return;
    table->BrowserGrouping = text;
    FDocument.SetModified(-1);
    ShowBrowserGroups();
}

// Shows either the grid or the grouped tree, never both, and builds the tree anew from the grid's
// visible rows and columns. It must run again after a change of rows, filter or grouping, because
// the tree holds copies of the texts.
void TDatabaseLinkForm::ShowBrowserGroups() {
    const QAbstractItemModel* model = BrowserGrid->model();
    const QString column = GroupingColumn();
    int grouped = -1;
    for (int c = 0; model && c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == column) grouped = c;
    // The rows put in are no edits.
    const QSignalBlocker filling(BrowserGroups);
    BrowserGroups->clear();
    BrowserGroups->setVisible(grouped >= 0);
    BrowserGrid->setVisible(grouped < 0);
    if (grouped < 0) return;
    QStringList captions;
    std::vector<int> columns;
    const QHeaderView* header = BrowserGrid->horizontalHeader();
    // Walks the header in screen order, so columns the user has moved stand in the tree as in the
    // grid. The entry columns[k] is the model column behind tree column k.
    for (int visual = 0; visual < model->columnCount(); ++visual)
        if (const int c = header->logicalIndex(visual); c >= 0 && !BrowserGrid->isColumnHidden(c)) {
            captions << model->headerData(c, Qt::Horizontal).toString();
            columns.push_back(c);
        }
    BrowserGroups->setHeaderLabels(captions);
    // The groups in the order of their values, the rows of each in the grid's order.
    std::map<QString, std::vector<int>> groups;
    // Groups are keyed by the lower-case value, and emplace keeps the first spelling met: rows
    // with "SMD" and "smd" form one group captioned "SMD" with a count of 2.
    std::map<QString, QString> shownValue;
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows the filter hides are left out of the counts too, and a group with no visible row
        // does not appear.
        if (BrowserGrid->isRowHidden(r)) continue;
        const QString value = model->index(r, grouped).data().toString();
        groups[value.toLower()].push_back(r);
        shownValue.emplace(value.toLower(), value);
    }
    const QBrush grey(QColor(128, 128, 128)), white(Qt::white);
    for (const auto& [key, rows] : groups) {
        auto* group = new QTreeWidgetItem(BrowserGroups);
        // For the column "Value" and three rows of "10K" this reads "Value: 10K (3)".
        group->setText(0, QStringLiteral("%1: %2 (%3)").arg(column, shownValue[key]).arg(rows.size()));
        group->setFirstColumnSpanned(true);
        for (int c = 0; c < BrowserGroups->columnCount(); ++c) {
            group->setBackground(c, grey);
            group->setForeground(c, white);
        }
        for (const int r : rows) {
            auto* item = new QTreeWidgetItem(group);
            for (size_t c = 0; c < columns.size(); ++c)
                item->setText(int(c), model->index(r, columns[c]).data().toString());
            // The handlers for edits and for the current item find the model's row through this
            // number. It holds until the rows change, when the tree is built again.
            item->setData(0, Qt::UserRole, r);
            // Tree items cannot be edited by default; the flag is given to the data rows and not
            // to the group rows.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    BrowserGroups->expandAll();
}

bool TDatabaseLinkForm::IsBrowserTabShown() const {
    return MainTabs->currentIndex() == 1;
}

// Brings the grid in line with the browser after its rows, table or sort order changed. The
// current row is set last, once the model, the columns and the filter are in place.
void TDatabaseLinkForm::RowsChanged() {
    TTableBrowserSeam* browser = Browser();
    QSqlTableModel* model = browser ? browser->Model() : nullptr;
    // The connections below belong to the selection model, which is replaced together with the
    // model, so they are made again here and not when the model stays the same.
    if (BrowserGrid->model() != model) {
        // The view makes a selection model per model and leaves the old one to its caller.
        QItemSelectionModel* old = BrowserGrid->selectionModel();
        // The old selection model is deleted after this line, when the view no longer uses it.
        BrowserGrid->setModel(model);
        delete old;
        if (model)
            connect(BrowserGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this](const QModelIndex& Current) {
                        if (TTableBrowserSeam* b = Browser()) b->SetCurrentRow(Current.row());
                    });
        if (model)
            connect(BrowserGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this](const QModelIndex& Current) {
                        // The column is passed on by name, because it then survives a reread or a
                        // change in the order of columns.
                        TTableBrowserSeam* b = Browser();
                        if (b && BrowserGrid->model())
                            b->SetFocusedColumn(Current.isValid()
                                                    ? BrowserGrid->model()
                                                          ->headerData(Current.column(), Qt::Horizontal)
                                                          .toString()
                                                    : QString());
                    });
    }
    if (model && FocusedTableLink())
        ApplyBrowserVisibleColumns(*BrowserGrid, FocusedTableLink()->BrowserVisible);
    if (model && browser->SortColumn() >= 0) {
        const bool filling = FFilling;
        // Setting the arrow reports a new sort order, which would sort the rows again and mark the
        // document modified.
        FFilling = true;
        BrowserGrid->horizontalHeader()->setSortIndicator(
            browser->SortColumn(), browser->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        FFilling = filling;
    }
    // A table read in part would filter and group only the rows read so far: neither then.
    Panel_Filter->setVisible(model && browser->AllRowsLoaded());
    // Follows the showing or hiding of the filter panel, because grouping and filtering both look
    // at that state.
    LoadGroupByChoices();
    ApplyBrowserFilter();
    // An unknown or empty focused column has the field index -1, and the lower bound of 0 then
    // selects the first column.
    if (model && browser->CurrentRow() >= 0)
        // The focused cell stays in its column.
        BrowserGrid->selectionModel()->setCurrentIndex(
            model->index(browser->CurrentRow(), std::max(0, model->fieldIndex(browser->FocusedColumn()))),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------------------
// The setup frame and the lookup section

namespace {
const QString cChooseField = QStringLiteral("<Choose Field>");
// Compared as text with what stands in the combo box, where it means that no parameter is chosen.
const QString cChooseParameter = QStringLiteral("<Choose Parameter>");

// The table's keys become Normal fields, each mapped to its own column.
void GiveUpKeys(TTableLink& Table) {
    // Goes through the whole list and does not stop at the first key, so none is left. A field
    // without a name ends up unassigned.
    for (const auto& link : Table.FieldLinks)
        if (link->FieldType == eFieldLink_LookupKey) {
            link->FieldType = eFieldLink_Normal;
            link->ParameterName = link->FieldName;
            link->ParameterAssigned = !link->ParameterName.isEmpty();
        }
}
} // namespace

void TDatabaseLinkForm::LoadSettings() {
    Frame->LoadSettings(FDocument.DatabasePathRelative, FDocument.DocumentFolder(),
                        FDocument.ConnectionString, FDocument.LibraryDatabasePath,
                        FDocument.LibraryDatabaseType);
    RefreshConnectState();
}

// Tells what a drop at this point would do and moves the current cell there. Nothing is written,
// but the library commands work on the current row and focused column, so DragDrop depends on this
// move.
TBrowserDropCursor TDatabaseLinkForm::DragOver(const InterfacePtr<IDragDropObject>& Object,
                                               const QPoint& At) {
    QAbstractItemModel* model = BrowserGrid->model();
    if (!Object || !model || !IsBrowserTabShown() || !BrowserGrid->viewport()->rect().contains(At))
        return eBrowserDrop_None;
    const QModelIndex cell = BrowserGrid->indexAt(At);
    if (!cell.isValid()) return eBrowserDrop_None;
    InterfacePtr<IDragDropSupplierSourceRelationships> items;
    InterfacePtr<IDragDropParameters> parameters;
    InterfacePtr<IDragDropDataSheets> sheets;
    const InterfacePtr<IInterface> dragged(Object.Get());
    // The flags exclude each other: an object that supports several kinds counts as the first of
    // items, parameters and sheets. DragDrop asks in the same order, so the cursor fits what is
    // then done.
    const bool isItems = Supports(dragged, items), isParameters = !isItems && Supports(dragged, parameters),
               isSheets = !isItems && !isParameters && Supports(dragged, sheets);
    if (!isItems && !isParameters && !isSheets) return eBrowserDrop_None;
    BrowserGrid->setCurrentIndex(cell);
    const int count = isItems        ? items->SupplierSourceRelationshipCount()
                      : isParameters ? parameters->ParameterCount()
                                     : sheets->DataSheetCount();
    // Several objects never replace the cell under the pointer; they are added.
    if (count > 1) return eBrowserDrop_MultipleCopy;
    const QString column = model->headerData(cell.column(), Qt::Horizontal).toString();
    const bool filled = !cell.data().isNull() && !cell.data().toString().trimmed().isEmpty();
    // A filled supplier or part number cell gives replace; the same cell empty gives copy. This
    // agrees with AddSupplierItems, which asks its question only over a filled cell.
    if (isItems && filled && (SupplierColumnIndex(column) >= 0 || SupplierPartNumberColumnIndex(column) >= 0))
        return eBrowserDrop_Replace;
    if (isSheets && column.startsWith(QLatin1String("ComponentLink"), Qt::CaseInsensitive))
        return eBrowserDrop_Replace;
    return eBrowserDrop_Copy;
}

// Only a library document takes drops. DragOver is called again to test the point and to place the
// current cell where the commands will write.
bool TDatabaseLinkForm::DragDrop(const InterfacePtr<IDragDropObject>& Object, const QPoint& At) {
    auto* library = dynamic_cast<TDatabaseLibDocument*>(&FDocument);
    if (!library || DragOver(Object, At) == eBrowserDrop_None) return false;
    const InterfacePtr<IInterface> dragged(Object.Get());
    InterfacePtr<IDragDropSupplierSourceRelationships> items;
    InterfacePtr<IDragDropParameters> parameters;
    InterfacePtr<IDragDropDataSheets> sheets;
    // Items have several possible uses and open a menu; parameters and data sheets are written at
    // once. True means the drop was taken, even if the user then chooses nothing from the menu.
    if (Supports(dragged, items))
        ShowSupplierItemsMenu(*library, items, BrowserGrid->viewport()->mapToGlobal(At));
    else if (Supports(dragged, parameters))
        library->AddSupplierParameters(parameters);
    else if (Supports(dragged, sheets))
        library->AddSupplierDataSheetLinks(sheets);
    return true;
}

void TDatabaseLinkForm::ShowSupplierItemsMenu(TDatabaseLibDocument& Library,
                                              const InterfacePtr<IDragDropSupplierSourceRelationships>& Items,
                                              const QPoint& At) {
    // Shown without waiting, so the drop ends at once; the menu keeps the items until a
    // choice or its closing.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("SupplierDropMenu"));
    // The menu has no other owner waiting for it, so it deletes itself on closing and releases the
    // items its actions hold.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    using TState = void (TDatabaseLibDocument::*)(const TDatabaseLibDocument::TRelationships&, LongBool&,
                                                  LongBool&, LongBool&, QString&);
    using TCommand = void (TDatabaseLibDocument::*)(const TDatabaseLibDocument::TRelationships&);
    // Asks the library for a command's state and adds an entry for it. A disabled command without
    // a reason is left out; with a reason it appears greyed and shows the reason in place of its
    // caption.
    const auto add = [&](TState State, TCommand Command, const QString& Disabled) {
        LongBool enabled = 0, checked = 0, visible = 0;
        QString caption;
        (Library.*State)(Items, enabled, checked, visible, caption);
        if (!enabled && Disabled.isEmpty()) return;
        QAction* action = menu->addAction(enabled ? caption : Disabled);
        action->setEnabled(enabled != 0);
        if (!enabled) action->setToolTip(Disabled);
        // Items is copied into the lambda, which keeps the dragged objects alive after the drop
        // has ended. The form is the context, so the connection goes with it.
        QObject::connect(action, &QAction::triggered, this,
                         [library = &Library, Items, Command] { (library->*Command)(Items); });
    };
    add(&TDatabaseLibDocument::GetState_AddSupplierLinks, &TDatabaseLibDocument::AddSupplierLinks, QString());
    add(&TDatabaseLibDocument::GetState_AddSupplierLinksAndParameters,
        &TDatabaseLibDocument::AddSupplierLinksAndParameters, QString());
    const QString reason = Library.ImportSupplierItemsUnavailableReason();
    // When the reason is not empty the command's state is off as well, so the entry shows the
    // reason. When it is empty but no table is focused, the entry is left out.
    add(&TDatabaseLibDocument::GetState_ImportSupplierSourceRelationships,
        &TDatabaseLibDocument::ImportSupplierSourceRelationships, reason);
    if (menu->actions().isEmpty()) {
        // A menu that was never shown is never closed either, so it has to be deleted here.
        delete menu;
        return;
    }
    menu->popup(At);
}

QString TDatabaseLinkForm::HostMenuName() const {
    return SameDbName(FDocument.GetKind(), QStringLiteral("SVNDATABASELIB"))
               ? QStringLiteral("PUSVNDatabaseLinkMenu")
               : QStringLiteral("PUDatabaseLinkMenu");
}

void TDatabaseLinkForm::ShowHostMenu() {
    ShowHostPopupMenu(HostMenuName());
}

void TDatabaseLinkForm::SetSetupCollapsed(bool Collapsed) {
    Frame->setVisible(!Collapsed);
    Button_SetupSection->setArrowType(Collapsed ? Qt::RightArrow : Qt::DownArrow);
    // Without the block the button would report a toggle, and showing the stored state could mark
    // the document modified.
    const bool blocked = Button_SetupSection->blockSignals(true);
    Button_SetupSection->setChecked(!Collapsed);
    Button_SetupSection->blockSignals(blocked);
}

void TDatabaseLinkForm::RefreshConnectState() {
    Frame->SetConnectState(FDocument.Connected());
}

void TDatabaseLinkForm::SettingsChanged() {
    RefreshConnectState();
    // With a database type chosen, the document makes the connection string from type and path,
    // and the frame shows the result. Otherwise the type fields are cleared and the string from
    // the frame is kept as it is.
    if (Frame->Radio_DatabaseType->isChecked()) {
        FDocument.SetLibraryDatabase(Frame->Check_Relative->isChecked(), Frame->Combo_Type->currentText(),
                                     Frame->Edit_Path->text());
        Frame->Edit_Connection->setText(FDocument.ConnectionString);
    } else {
        FDocument.ClearDatabaseTypeFields();
        QString message, connection;
        // A message about the settings is not shown here while they are still being changed;
        // Button_ConnectClick shows it.
        Frame->GetConnectionSettings(message, connection);
        FDocument.ConnectionString = connection;
    }
    FDocument.SetModified(-1);
}

void TDatabaseLinkForm::Button_ConnectClick() {
    Frame->SetMessage(QString());
    // The old connection is closed before the settings are checked, so a message about them leaves
    // the document disconnected.
    FDocument.Disconnect(true);
    QString message, connection;
    Frame->GetConnectionSettings(message, connection);
    if (!message.isEmpty()) {
        ShowError(message);
        RefreshConnectState();
        return;
    }
    FDocument.ConnectionString = connection;
    for (const auto& table : FDocument.TableLinks)
        table->ExistsInDatabase = false;
    // The tables were marked as absent above, so after connecting only those found again count as
    // present, and after a failure none do.
    if (FDocument.Connect()) {
        // The list is built twice: first to show the tables just found, then again after
        // ValidateLinks so that what the check changed is shown too.
        Rebuild();
        MainTabs->setCurrentIndex(0);
        FDocument.ValidateLinks(true);
        Rebuild();
        FDocument.SetModified(-1);
    } else {
        // The driver's own text is preferred; the general one stands in when it gives none.
        const QString error = FDocument.Connection().LastError();
        Frame->SetMessage(
            error.isEmpty() ? QStringLiteral("Connection Failed. Check your connection settings.") : error);
    }
    RefreshConnectState();
}

void TDatabaseLinkForm::Button_ConnectionClick() {
    if (FDocument.EditConnection(false)) FDocument.SetModified(-1);
    RefreshConnectState();
}

// Loads the lookup section from the focused table. The controls are emptied first, so without a
// table present in the database they keep only the two placeholders and an empty clause.
void TDatabaseLinkForm::RefreshLookup() {
    FUpdatingLookup = true;
    QComboBox* column = Frame->Edit_LookupColumn;
    column->clear();
    column->addItem(cChooseField);
    column->setCurrentIndex(0);
    Frame->Edit_LookupParameter->clear();
    Frame->Edit_LookupParameter->addItems(FDocument.ParameterNamesWithChoose.ToStringList());
    // Has to follow addItems, because an empty combo box takes its first new item as current and
    // would show that text instead.
    Frame->Edit_LookupParameter->setEditText(cChooseParameter);
    Frame->Edit_Where->clear();
    TTableLink* table = FocusedTableLink();
    if (table && table->ExistsInDatabase) {
        Frame->Radio_BasicLookup->setChecked(!table->UserWhere);
        Frame->Radio_Where->setChecked(table->UserWhere);
        // The columns the database has, as the last load of the table found them.
        for (const auto& link : table->FieldLinks)
            if (link->ColumnExists) column->addItem(link->FieldName);
        if (const TFieldLink* key = table->GetKeyFieldLink()) {
            // The match ignores letter case. A key column the database no longer has is not found,
            // and -1 becomes 0, the "<Choose Field>" entry.
            column->setCurrentIndex(std::max(0, column->findText(key->FieldName, Qt::MatchFixedString)));
            if (!key->ParameterName.isEmpty()) Frame->Edit_LookupParameter->setEditText(key->ParameterName);
        }
        Frame->Edit_Where->setText(table->GetWhereTemplate());
    }
    FUpdatingLookup = false;
    UpdateLookupControls();
}

// The key pair and the user's clause exclude each other: one side is enabled, the other is not.
// Without a table present in the database both are off, and so are the radio buttons.
void TDatabaseLinkForm::UpdateLookupControls() {
    const TTableLink* table = FocusedTableLink();
    const bool usable = table && table->ExistsInDatabase;
    const bool userWhere = usable && table->UserWhere;
    Frame->Radio_BasicLookup->setEnabled(usable);
    Frame->Radio_Where->setEnabled(usable);
    Frame->Edit_Where->setEnabled(userWhere);
    Frame->Edit_LookupColumn->setEnabled(usable && !userWhere);
    Frame->Edit_LookupParameter->setEnabled(usable && !userWhere);
}

// Called after keys or parameters have changed, because both the mapping grid and the generated
// where clause are derived from them.
void TDatabaseLinkForm::LinksChanged() {
    FillFieldGrid();
    if (TTableLink* table = FocusedTableLink()) {
        const bool updating = FUpdatingLookup;
        FUpdatingLookup = true;
        Frame->Edit_Where->setText(table->GetWhereTemplate());
        FUpdatingLookup = updating;
    }
}

void TDatabaseLinkForm::Edit_LookupColumnChange() {
    TTableLink* table = FocusedTableLink();
    const int chosen = Frame->Edit_LookupColumn->currentIndex();
    if (FUpdatingLookup || !table || chosen < 0) return;
    // All keys are given up before the new one is set, so the table has one lookup key at most
    // after this choice.
    GiveUpKeys(*table);
    const QString columnName = Frame->Edit_LookupColumn->currentText();
    // Entry 0 is the placeholder and stands for no key; the table then remains without one.
    TFieldLink* key = chosen > 0 ? table->FindFieldLink(columnName) : nullptr;
    if (key) key->FieldType = eFieldLink_LookupKey;
    LinksChanged();
    FUpdatingLookup = true;
    // Set under the flag so that the handler does not run for this text. It is called once below,
    // and with "Part" chosen it stores "Part" as the parameter too.
    Frame->Edit_LookupParameter->setEditText(key ? columnName : cChooseParameter);
    FUpdatingLookup = false;
    // The new key's parameter is its column's own name until the user picks another.
    Edit_LookupParameterChange();
    FDocument.SetModified(-1);
}

void TDatabaseLinkForm::Edit_LookupParameterChange() {
    TTableLink* table = FocusedTableLink();
    TFieldLink* key = table ? table->GetKeyFieldLink() : nullptr;
    // Without a key there is no field to carry the parameter, so the text has no effect.
    if (FUpdatingLookup || !key) return;
    const QString text = Frame->Edit_LookupParameter->currentText().trimmed();
    // An empty text, "[None]" and the placeholder all mean no parameter. The handler runs at each
    // typed letter, so typing "Val" stores "V", "Va" and "Val" in turn.
    const bool none = text.isEmpty() || text == QLatin1String("[None]") || text == cChooseParameter;
    key->ParameterName = none ? QString() : text;
    key->ParameterAssigned = !none;
    LinksChanged();
    FDocument.SetModified(-1);
}

// Puts the placeholder back once the user leaves the box without a parameter. The key was already
// emptied while typing, so the flag keeps this text from being handled again.
void TDatabaseLinkForm::Edit_LookupParameterExit() {
    const QString text = Frame->Edit_LookupParameter->currentText().trimmed();
    if (!text.isEmpty() && text != QLatin1String("[None]")) return;
    FUpdatingLookup = true;
    Frame->Edit_LookupParameter->setEditText(cChooseParameter);
    FUpdatingLookup = false;
}

void TDatabaseLinkForm::LookupRadioChanged() {
    TTableLink* table = FocusedTableLink();
    if (FUpdatingLookup || !table) return;
    if (Frame->Radio_Where->isChecked()) {
        // The user's clause starts as the generated one, so the key is given up afterwards.
        table->SetUserWhere(true);
        GiveUpKeys(*table);
    } else {
        // Read before the next line overwrites it; it tells below whether the mode really changed.
        const bool wasUserWhere = table->UserWhere;
        table->SetUserWhere(false);
        const QString parameter = Frame->Edit_LookupParameter->currentText().trimmed();
        TFieldLink* key = Frame->Edit_LookupColumn->currentIndex() > 0
                              ? table->FindFieldLink(Frame->Edit_LookupColumn->currentText())
                              : nullptr;
        // With no complete pair of column and parameter no key is set. The grid is refilled and
        // the document marked modified only if a user clause was in force before.
        if (!key || parameter == cChooseParameter) {
            UpdateLookupControls();
            if (wasUserWhere) {
                FillFieldGrid();
                FDocument.SetModified(-1);
            }
            return;
        }
        // Switching to the clause gave up the key, so it is made again from what the two boxes
        // still show.
        key->FieldType = eFieldLink_LookupKey;
        key->ParameterName = parameter;
        key->ParameterAssigned = !parameter.isEmpty();
    }
    LinksChanged();
    UpdateLookupControls();
    FDocument.SetModified(-1);
}

// The clause is stored as typed, without a check. The signal behind it comes from typing alone,
// and the flag covers the remaining cases.
void TDatabaseLinkForm::Edit_WhereChange() {
    TTableLink* table = FocusedTableLink();
    if (FUpdatingLookup || !table) return;
    table->UserWhereText = Frame->Edit_Where->text();
    FDocument.SetModified(-1);
}

// ---------------------------------------------------------------------------------------

TDatabaseLinkEditor::TDatabaseLinkEditor(TDatabaseLinkDocument& Document, TDatabaseLinkForm* Form)
    : TTableBrowserSeam(Document)
    , FForm(Form) {
    // The form is tested when the callback runs, as the editor also works without one.
    OnRowsChanged = [this] {
        if (FForm) FForm->RowsChanged();
    };
}

// The base class gets the text first, so it is handled there even when no form is open.
void TDatabaseLinkEditor::ShowSetupText(const QString& Text) {
    TTableBrowserSeam::ShowSetupText(Text);
    if (FForm) FForm->ShowSetupText(Text);
}

void TDatabaseLinkEditor::ShowSettings() {
    if (FForm) FForm->LoadSettings();
}

void TDatabaseLinkEditor::SetTopPanelCollapsed(bool Value) {
    TTableBrowserSeam::SetTopPanelCollapsed(Value);
    if (FForm) FForm->SetSetupCollapsed(Value);
}

// The base class goes first because the form then reads the focused table and the view from it.
void TDatabaseLinkEditor::Rebuild() {
    TTableBrowserSeam::Rebuild();
    if (FForm) FForm->Rebuild();
}

// The form has no focus of its own to restore; a rebuild picks up the table and view mode the base
// class has just set.
void TDatabaseLinkEditor::RestoreFocus(const QString& Table, int ViewMode) {
    TTableBrowserSeam::RestoreFocus(Table, ViewMode);
    if (FForm) FForm->Rebuild();
}

void TDatabaseLinkEditor::RefreshFieldRows() {
    if (FForm) FForm->FillFieldGrid();
}

// False means no form, no rows or a column dialog that reported no change. On true the columns are
// stored with the table, but marking the document modified is left to the caller.
bool TDatabaseLinkEditor::EditBrowserColumns() {
    if (!FForm || !FForm->BrowserGrid->model() || !EditColumnVisibility(*FForm->BrowserGrid)) return false;
    if (TTableLink* table = FForm->FocusedTableLink())
        table->BrowserVisible = BrowserVisibleColumnsText(*FForm->BrowserGrid).left(255);
    return true;
}

// Writes the visible columns in screen order, the caption with a 0 as name and the width in pixels
// as value, for example "Part0=120" and then "Value0=80". Hidden columns are recorded by their
// absence.
QString BrowserVisibleColumnsText(const QTableView& Grid) {
    const QAbstractItemModel* model = Grid.model();
    if (!model) return QString();
    TParameterList list;
    const QHeaderView* header = Grid.horizontalHeader();
    for (int visual = 0; visual < model->columnCount(); ++visual)
        if (const int c = header->logicalIndex(visual); c >= 0 && !Grid.isColumnHidden(c))
            list.SetState_AddParameter(model->headerData(c, Qt::Horizontal).toString() + QLatin1Char('0'),
                                       QString::number(Grid.columnWidth(c)));
    return list.GetState_ToString();
}

// The counterpart of BrowserVisibleColumnsText. The order of the entries gives the order on the
// screen; an empty text leaves the grid as it is.
void ApplyBrowserVisibleColumns(QTableView& Grid, const QString& Text) {
    const QAbstractItemModel* model = Grid.model();
    if (!model || Text.trimmed().isEmpty()) return;
    TParameterList list;
    list.SetState_FromString(Text);
    std::vector<std::pair<int, int>> shown;
    for (int i = 0; i < list.Count(); ++i) {
        const TParameter& entry = list.GetState_ParameterByIndex(i);
        for (int c = 0; c < model->columnCount(); ++c)
            if ((model->headerData(c, Qt::Horizontal).toString() + QLatin1Char('0')).trimmed().toUpper() ==
                entry.Name.trimmed().toUpper())
                shown.emplace_back(c, entry.Value.toInt());
    }
    // If no entry names a column of these rows, as with another table's text, going on would hide
    // them all.
    if (shown.empty()) return;
    QHeaderView* header = Grid.horizontalHeader();
    // All columns are hidden first, so those the text does not name stay hidden.
    for (int c = 0; c < model->columnCount(); ++c)
        Grid.setColumnHidden(c, true);
    for (size_t position = 0; position < shown.size(); ++position) {
        const auto [column, width] = shown[position];
        Grid.setColumnHidden(column, false);
        // Positions are filled from the left, so a later move takes its column from further right
        // and leaves the placed ones alone. For C, A over columns A, B, C the order becomes C, A,
        // B.
        header->moveSection(header->visualIndex(column), int(position));
        // A width that is missing or no number reads as 0, and the column then keeps the width it
        // has.
        if (width > 0) Grid.setColumnWidth(column, width);
    }
}

// Takes the same way as the browser's own notice of changed rows, so both leave the views in the
// same state.
void TDatabaseLinkEditor::UpdateControls() {
    if (FForm) FForm->RowsChanged();
}

} // namespace atlasdesk
