/*
 * Searches the supplier catalogue from a separate window and lets results, parameters and data
 * sheets be dragged out of it. Search stores the found items in FFound and lists them, and a
 * change of the current row leads to ShowItem, which fills the two lower lists from the same
 * index. The drag widgets override mimeTypes and mimeData, so Qt asks them for the data when a
 * drag starts. ShowSupplierSearch creates one shared window and repeats the search on each call;
 * CloseSupplierSearch destroys it.
 */
#include "libraries/shelvane/Form_SupplierSearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "rtl/supplier/Rt_SupplierManager.h"

namespace shelvane {

namespace {

// The order must match both the captions of the results grid and the texts Search builds for a
// row. The first two columns are also the pair a dragged row carries.
enum TResultColumn : int {
    cSupplier,
    cPartNumber,
    cManufacturer,
    cManufacturerPartNumber,
    cDescription,
    cStock,
    cPricing
};

} // namespace

// First and Second are column indexes, and Encode is a plain function that turns the collected
// pairs into the bytes of the one format. This lets the same class serve both the results and the
// parameters.
TPairsDragGrid::TPairsDragGrid(QWidget* Parent, const QStringList& Captions, QString MimeType, int First,
                               int Second, TEncoder Encode)
    : QTableWidget(0, int(Captions.size()), Parent)
    , FMimeType(std::move(MimeType))
    , FFirst(First)
    , FSecond(Second)
    , FEncode(Encode) {
    setHorizontalHeaderLabels(Captions);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    // Rows can be dragged out, but nothing can be dropped into the grid.
    setDragDropMode(QAbstractItemView::DragOnly);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

QStringList TPairsDragGrid::mimeTypes() const {
    return {FMimeType};
}

// Makes one pair for each selected row. The caller takes ownership of the returned object, as Qt
// expects of this method.
QMimeData* TPairsDragGrid::mimeData(const QList<QTableWidgetItem*>& Items) const {
    QList<int> rows;
    // Qt passes an item for every selected cell, so each row number is kept once: two full rows of
    // seven columns arrive as 14 items and give two pairs.
    for (const QTableWidgetItem* item : Items)
        if (!rows.contains(item->row())) rows << item->row();
    // Puts the pairs in the order of the grid instead of the order of selection.
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<QString, QString>> pairs;
    // A row is left out if either of its two cells has no item, since it could not form a pair.
    for (int row : rows)
        if (item(row, FFirst) && item(row, FSecond))
            pairs.emplace_back(item(row, FFirst)->text(), item(row, FSecond)->text());
    auto* data = new QMimeData;
    data->setData(FMimeType, FEncode(pairs));
    return data;
}

// Allows several sheets to be selected and dragged together, but accepts no drops.
TDataSheetsList::TDataSheetsList(QWidget* Parent)
    : QListWidget(Parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QStringList TDataSheetsList::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// Each entry's visible text is itself the URL, so the entries must not be given a friendlier
// caption without storing the address elsewhere. setUrls writes the list in the format named by
// mimeTypes.
QMimeData* TDataSheetsList::mimeData(const QList<QListWidgetItem*>& Items) const {
    QList<QUrl> urls;
    for (const QListWidgetItem* item : Items)
        urls << QUrl(item->text());
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// The tool flag makes this a window of its own even when a parent is given. The results stay empty
// until Search is called.
TSupplierSearchForm::TSupplierSearchForm(QWidget* Parent)
    : QWidget(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("SupplierSearchForm"));
    setWindowTitle(QStringLiteral("Supplier Search"));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    Label_NoLiveService = new QLabel(NoLiveSupplierServiceText(), this);
    Label_NoLiveService->setObjectName(QStringLiteral("Label_NoLiveService"));
    Label_NoLiveService->setWordWrap(true);
    layout->addWidget(Label_NoLiveService);
    Label_Catalogue = new QLabel(this);
    Label_Catalogue->setObjectName(QStringLiteral("Label_Catalogue"));
    Label_Catalogue->setWordWrap(true);
    layout->addWidget(Label_Catalogue);
    auto* row = new QHBoxLayout;
    Edit_Search = new QLineEdit(this);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    Edit_Search->setPlaceholderText(QStringLiteral("Words to look for (empty: every item)"));
    row->addWidget(Edit_Search);
    auto* search = new QPushButton(QStringLiteral("&Search"), this);
    search->setObjectName(QStringLiteral("Button_Search"));
    row->addWidget(search);
    layout->addLayout(row);
    // A widget created with a splitter as its parent becomes the next pane, so the order of
    // creation is the layout: results on top, then parameters and data sheets side by side below.
    auto* split = new QSplitter(Qt::Vertical, this);
    Grid_Results = new TPairsDragGrid(
        split,
        {QStringLiteral("Supplier"), QStringLiteral("Supplier Part Number"), QStringLiteral("Manufacturer"),
         QStringLiteral("Manufacturer Part Number"), QStringLiteral("Description"), QStringLiteral("Stock"),
         QStringLiteral("Pricing")},
        cSupplierItemsMimeType, cSupplier, cPartNumber, &EncodeDraggedSupplierItems);
    Grid_Results->setObjectName(QStringLiteral("Grid_Results"));
    auto* details = new QSplitter(Qt::Horizontal, split);
    Grid_Parameters = new TPairsDragGrid(details, {QStringLiteral("Parameter"), QStringLiteral("Value")},
                                         cSupplierParametersMimeType, 0, 1, &EncodeDraggedParameters);
    Grid_Parameters->setObjectName(QStringLiteral("Grid_Parameters"));
    List_DataSheets = new TDataSheetsList(details);
    List_DataSheets->setObjectName(QStringLiteral("List_DataSheets"));
    layout->addWidget(split, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Drag items, parameters or data sheets onto a row of a database "
                                  "library's table browser to put them into it."),
                   this));
    // The signal also passes the new column and the old cell; the handler takes just the new row,
    // which is -1 when no cell is current.
    connect(Grid_Results, &QTableWidget::currentCellChanged, this, [this](int Row) { ShowItem(Row); });
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(Edit_Search, &QLineEdit::returnPressed, this, [this] { Search(); });
}

// Asks the manager for its catalogue each time instead of keeping one, so the summary and the
// results come from the same catalogue.
void TSupplierSearchForm::Search() {
    const std::shared_ptr<const TSupplierCatalogue> catalogue = TSupplierManager::Instance()->Catalogue();
    Label_Catalogue->setText(catalogue->Summary());
    // FFound has to be replaced before the grid is resized. Going from ten rows to three can move
    // the current cell and call ShowItem at once, which must then look into the new list.
    FFound = catalogue->Search(Edit_Search->text());
    const auto& found = FFound;
    Grid_Results->setRowCount(int(found.size()));
    for (size_t i = 0; i < found.size(); ++i) {
        const TCatalogueItem::TData& d = found[i]->Data();
        const QStringList texts{d.Supplier,
                                d.SupplierPartNumber,
                                d.Manufacturer,
                                d.ManufacturerPartNumber,
                                d.Description,
                                d.Stock < 0 ? QString() : QString::number(d.Stock),
                                GetPricingParameterValueForSourceRelationship(found[i].Get())};
        for (int c = 0; c < texts.size(); ++c)
            Grid_Results->setItem(int(i), c, new QTableWidgetItem(texts[c]));
    }
    Grid_Results->resizeColumnsToContents();
    // If the current row number stays the same, no signal is sent although another item may now be
    // behind it, so the details are refreshed here in any case.
    ShowItem(Grid_Results->currentRow());
}

// Empties both lists before checking the row, so that -1 or a row past the end leaves them blank
// rather than showing the previous item.
void TSupplierSearchForm::ShowItem(int Row) {
    Grid_Parameters->setRowCount(0);
    List_DataSheets->clear();
    if (Row < 0 || size_t(Row) >= FFound.size()) return;
    const TCatalogueItem::TData& d = FFound[size_t(Row)]->Data();
    Grid_Parameters->setRowCount(int(d.Parameters.size()));
    for (size_t i = 0; i < d.Parameters.size(); ++i) {
        Grid_Parameters->setItem(int(i), 0, new QTableWidgetItem(d.Parameters[i].first));
        Grid_Parameters->setItem(int(i), 1, new QTableWidgetItem(d.Parameters[i].second));
    }
    for (const QString& url : d.Datasheets)
        List_DataSheets->addItem(url);
}

namespace {

// Returns a reference to the one owning pointer, so that showing can fill it and closing can empty
// it.
std::unique_ptr<TSupplierSearchForm>& SearchForm() {
    static std::unique_ptr<TSupplierSearchForm> form;
    return form;
}

} // namespace

// The returned pointer still belongs to the module and is no longer valid after
// CloseSupplierSearch. Searching again with the text already in the box refreshes a window that
// was open before.
TSupplierSearchForm* ShowSupplierSearch() {
    std::unique_ptr<TSupplierSearchForm>& form = SearchForm();
    if (!form) form = std::make_unique<TSupplierSearchForm>();
    form->Search();
    form->show();
    form->raise();
    return form.get();
}

// Destroys the window rather than hiding it, and does nothing if there is none. A later call to
// ShowSupplierSearch makes a new one.
void CloseSupplierSearch() {
    SearchForm().reset();
}

} // namespace shelvane
