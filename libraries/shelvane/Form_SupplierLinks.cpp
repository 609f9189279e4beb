/*
 * Lets a user change the supplier links of one record in a modal dialog and gives the result back
 * as a string. The constructor parses the record's string into FShown, and the add and remove
 * steps work on that list and redraw the upper grid from it. A search fills FResults and the lower
 * grid together, so a row number in either grid is also an index into its list. The string passed
 * in is kept unchanged in FLinks until EditedLinks combines it with the choices in FShown.
 * RunSupplierLinksDialog asks for that only after OK, so cancelling discards the edits.
 */
#include "libraries/shelvane/Form_SupplierLinks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "rtl/supplier/Rt_SupplierManager.h"
#include "rtl/util/Rt_Param.h"

namespace shelvane {

namespace {

// Makes either grid with its columns but no rows; ShowLinks and Search set the row count later.
// Cells cannot be typed into, so the lists behind the grids remain the only source of what is
// shown.
QTableWidget* Grid(QWidget* Parent, const char* Name, const QStringList& Captions) {
    auto* grid = new QTableWidget(0, int(Captions.size()), Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->setHorizontalHeaderLabels(Captions);
    // Whole-row selection matters to AddSelected and RemoveSelected: selectedRows() reports a row
    // only when all of its cells are selected.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Texts beyond the last column are dropped, and columns without a text keep their old item. The
// grid owns each new item and deletes the one it replaces, so refilling a row does not leak.
void SetRow(QTableWidget* Grid, int Row, const QStringList& Texts) {
    for (int c = 0; c < Texts.size() && c < Grid->columnCount(); ++c)
        Grid->setItem(Row, c, new QTableWidgetItem(Texts[c]));
}

// A negative stock is shown as a blank cell, while zero is a real figure: -1 gives an empty text
// and 0 gives "0".
QString StockText(int32_t Stock) {
    return Stock < 0 ? QString() : QString::number(Stock);
}

} // namespace

// The catalogue must not be null, since its summary is read while the labels are built. The grids
// have to exist before the closing calls to ShowLinks and Search, which fill them.
TSupplierLinksForm::TSupplierLinksForm(const QString& Links,
                                       std::shared_ptr<const TSupplierCatalogue> Catalogue, QWidget* Parent)
    : QDialog(Parent)
    , FLinks(Links)
    , FCatalogue(std::move(Catalogue)) {
    setObjectName(QStringLiteral("SupplierLinksForm"));
    // This parsed copy serves only to find the record's name for the title; the links themselves
    // are read further down.
    TParameterList record;
    record.SetState_FromString(Links);
    QString key;
    record.GetState_ParameterAsString(QStringLiteral("Name"), key);
    setWindowTitle(QStringLiteral("Edit Supplier Links") +
                   (key.isEmpty() ? QString() : QStringLiteral(" - ") + key));
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    Label_NoLiveService = new QLabel(NoLiveSupplierServiceText(), this);
    Label_NoLiveService->setObjectName(QStringLiteral("Label_NoLiveService"));
    Label_NoLiveService->setWordWrap(true);
    layout->addWidget(Label_NoLiveService);
    Label_Catalogue = new QLabel(FCatalogue->Summary(), this);
    Label_Catalogue->setObjectName(QStringLiteral("Label_Catalogue"));
    Label_Catalogue->setWordWrap(true);
    layout->addWidget(Label_Catalogue);

    layout->addWidget(new QLabel(QStringLiteral("Supplier links"), this));
    Grid_Links =
        Grid(this, "Grid_Links",
             {QStringLiteral("Link"), QStringLiteral("Supplier"), QStringLiteral("Supplier Part Number"),
              QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer Part Number"),
              QStringLiteral("Stock"), QStringLiteral("Pricing")});
    layout->addWidget(Grid_Links);
    auto* linkButtons = new QHBoxLayout;
    Button_Remove = new QPushButton(QStringLiteral("&Remove Link"), this);
    Button_Remove->setObjectName(QStringLiteral("Button_Remove"));
    linkButtons->addWidget(Button_Remove);
    linkButtons->addStretch();
    layout->addLayout(linkButtons);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search the catalogue"), this));
    Edit_Search = new QLineEdit(this);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    searchRow->addWidget(Edit_Search);
    Button_Search = new QPushButton(QStringLiteral("&Search"), this);
    Button_Search->setObjectName(QStringLiteral("Button_Search"));
    searchRow->addWidget(Button_Search);
    layout->addLayout(searchRow);
    Grid_Results = Grid(this, "Grid_Results",
                        {QStringLiteral("Supplier"), QStringLiteral("Supplier Part Number"),
                         QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer Part Number"),
                         QStringLiteral("Description"), QStringLiteral("Stock"), QStringLiteral("Pricing")});
    layout->addWidget(Grid_Results);
    auto* bottom = new QHBoxLayout;
    Button_Add = new QPushButton(QStringLiteral("&Add Link"), this);
    Button_Add->setObjectName(QStringLiteral("Button_Add"));
    bottom->addWidget(Button_Add);
    bottom->addStretch();
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonCancel);
    layout->addLayout(bottom);
    connect(Button_Search, &QPushButton::clicked, this, [this] { Search(); });
    connect(Edit_Search, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(Button_Add, &QPushButton::clicked, this, [this] { AddSelected(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Each link of the record becomes one entry of FShown and keeps its number there as OldLink.
    // Its supplier and part number are found by comparing column names without regard to case; a
    // link lacking one of them is still listed, with that text empty.
    for (const auto& [link, columns] : SupplierLinksOfRecord(Links)) {
        TShownLink shown;
        shown.Choice.OldLink = link;
        for (const auto& [name, value] : columns) {
            if (name.compare(EncodeSupplierNameParameterName(link), Qt::CaseInsensitive) == 0)
                shown.Supplier = value;
            if (name.compare(EncodeSupplierPartNumberParameterName(link), Qt::CaseInsensitive) == 0)
                shown.PartNumber = value;
        }
        FShown.push_back(shown);
    }
    // Links first, then a search with the still empty search box, so both grids are filled before
    // the dialog opens.
    ShowLinks();
    Search();
}

// Redraws the whole links grid from FShown, so it has to be called after every change to that
// list. An item picked in this dialog takes precedence over a lookup by supplier and part number.
void TSupplierLinksForm::ShowLinks() {
    Grid_Links->setRowCount(int(FShown.size()));
    for (size_t i = 0; i < FShown.size(); ++i) {
        const TShownLink& shown = FShown[i];
        // A link is shown with what the catalogue knows of its part, if anything.
        InterfacePtr<TCatalogueItem> item =
            shown.Choice.Item ? shown.Choice.Item : FCatalogue->Find(shown.Supplier, shown.PartNumber);
        // The number shown is the position in the list, not OldLink. When the first of three links
        // is removed, the old second one is shown as 1 but its OldLink stays as it was.
        QStringList texts{QString::number(i + 1), shown.Supplier, shown.PartNumber};
        if (item)
            texts << item->Data().Manufacturer << item->Data().ManufacturerPartNumber
                  << StockText(item->Data().Stock)
                  << GetPricingParameterValueForSourceRelationship(item.Get());
        else
            texts << QString() << QString() << QString() << QStringLiteral("(not in the catalogue)");
        SetRow(Grid_Links, int(i), texts);
    }
}

// FResults and the grid are replaced together so that row i always shows FResults[i]; AddSelected
// depends on this when it turns a selected row into an item.
void TSupplierLinksForm::Search() {
    FResults = FCatalogue->Search(Edit_Search->text());
    Grid_Results->setRowCount(int(FResults.size()));
    for (size_t i = 0; i < FResults.size(); ++i) {
        const TCatalogueItem::TData& d = FResults[i]->Data();
        SetRow(Grid_Results, int(i),
               {d.Supplier, d.SupplierPartNumber, d.Manufacturer, d.ManufacturerPartNumber, d.Description,
                StockText(d.Stock), GetPricingParameterValueForSourceRelationship(FResults[i].Get())});
    }
    Grid_Results->resizeColumnsToContents();
}

// Turns the selected results into links. Parts are matched by supplier and part number, ignoring
// case, so adding "ABC-1" when "abc-1" of the same supplier is linked makes no second entry.
void TSupplierLinksForm::AddSelected() {
    QList<int> rows;
    for (const QModelIndex& index : Grid_Results->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, so sorting makes new links follow the order of the
    // grid: picking row 4 and then row 1 adds row 1 first.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        if (row < 0 || size_t(row) >= FResults.size()) continue;
        const InterfacePtr<TCatalogueItem>& item = FResults[size_t(row)];
        bool linked = false;
        // The loop does not stop at the first match, so if the record already holds the same part
        // twice, both links get the item. OldLink is left alone, which keeps the tie to the
        // record's own link.
        for (TShownLink& shown : FShown)
            if (shown.Supplier.compare(item->Data().Supplier, Qt::CaseInsensitive) == 0 &&
                shown.PartNumber.compare(item->Data().SupplierPartNumber, Qt::CaseInsensitive) == 0) {
                // The same part again refreshes its link from the catalogue.
                shown.Choice.Item = item;
                linked = true;
            }
        // An OldLink of -1 marks a link that did not come from the record. Since FShown grows at
        // once, a second selected row with the same part finds this entry and is not added again.
        if (!linked) FShown.push_back({{-1, item}, item->Data().Supplier, item->Data().SupplierPartNumber});
    }
    ShowLinks();
    Grid_Links->resizeColumnsToContents();
}

void TSupplierLinksForm::RemoveSelected() {
    QList<int> rows;
    for (const QModelIndex& index : Grid_Links->selectionModel()->selectedRows())
        rows << index.row();
    // Rows are erased from the bottom up so that the remaining numbers stay right. With rows 1 and
    // 3 selected, erasing 3 leaves row 1 in place; erasing 1 first would move the old row 4 to
    // index 3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        if (row >= 0 && size_t(row) < FShown.size()) FShown.erase(FShown.begin() + row);
    ShowLinks();
}

// Passes the original string along with the choices in their shown order. Calling it changes
// nothing in the form, so it can be called more than once.
QString TSupplierLinksForm::EditedLinks() const {
    std::vector<TLinkChoice> choices;
    for (const TShownLink& shown : FShown)
        choices.push_back(shown.Choice);
    return EditedSupplierLinks(FLinks, choices);
}

// EditedLinks is written only when the result is true; after a cancel the caller's string is
// untouched.
bool RunSupplierLinksDialog(const QString& Links, QString& EditedLinks) {
    // The form shares ownership of the catalogue, so it stays alive for as long as the dialog is
    // open.
    TSupplierLinksForm form(Links, TSupplierManager::Instance()->Catalogue());
    if (form.exec() != QDialog::Accepted) return false;
    EditedLinks = form.EditedLinks();
    return true;
}

} // namespace shelvane
