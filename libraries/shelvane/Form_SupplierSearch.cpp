#include "libraries/shelvane/Form_SupplierSearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/supplier/Rt_SupplierManager.h"

namespace shelvane {

namespace {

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

TSupplierItemsGrid::TSupplierItemsGrid(QWidget* Parent)
    : QTableWidget(0, 7, Parent) {
    setHorizontalHeaderLabels({QStringLiteral("Supplier"), QStringLiteral("Supplier Part Number"),
                               QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer Part Number"),
                               QStringLiteral("Description"), QStringLiteral("Stock"),
                               QStringLiteral("Pricing")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

QStringList TSupplierItemsGrid::mimeTypes() const {
    return {cSupplierItemsMimeType};
}

QMimeData* TSupplierItemsGrid::mimeData(const QList<QTableWidgetItem*>& Items) const {
    QList<int> rows;
    for (const QTableWidgetItem* item : Items)
        if (!rows.contains(item->row())) rows << item->row();
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<QString, QString>> parts;
    for (int row : rows)
        if (item(row, cSupplier) && item(row, cPartNumber))
            parts.emplace_back(item(row, cSupplier)->text(), item(row, cPartNumber)->text());
    auto* data = new QMimeData;
    data->setData(cSupplierItemsMimeType, EncodeDraggedSupplierItems(parts));
    return data;
}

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
    Grid_Results = new TSupplierItemsGrid(this);
    Grid_Results->setObjectName(QStringLiteral("Grid_Results"));
    layout->addWidget(Grid_Results, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Drag items onto a row of a database library's table browser to "
                                  "link them to it."),
                   this));
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(Edit_Search, &QLineEdit::returnPressed, this, [this] { Search(); });
}

void TSupplierSearchForm::Search() {
    const std::shared_ptr<const TSupplierCatalogue> catalogue = TSupplierManager::Instance()->Catalogue();
    Label_Catalogue->setText(catalogue->Summary());
    const auto found = catalogue->Search(Edit_Search->text());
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
}

namespace {

std::unique_ptr<TSupplierSearchForm>& SearchForm() {
    static std::unique_ptr<TSupplierSearchForm> form;
    return form;
}

} // namespace

TSupplierSearchForm* ShowSupplierSearch() {
    std::unique_ptr<TSupplierSearchForm>& form = SearchForm();
    if (!form) form = std::make_unique<TSupplierSearchForm>();
    form->Search();
    form->show();
    form->raise();
    return form.get();
}

void CloseSupplierSearch() {
    SearchForm().reset();
}

} // namespace shelvane
