// The supplier search window: the local supplier catalogue searched by words, its items
// dragged from the results onto a database library's table browser (a row's supplier link),
// and the chosen item's parameters and data sheets dragged likewise.
// The window stays open beside the library; it is one for the module.
#pragma once

#include <QListWidget>
#include <QTableWidget>
#include <QWidget>

#include "libraries/shelvane/SupplierManager.h"

class QLabel;
class QLineEdit;

namespace shelvane {

// A grid whose selected rows drag as pairs of two of their columns, in one format: the
// results as supplier items (supplier, part number), an item's parameters as name and value.
class TPairsDragGrid : public QTableWidget {
public:
    using TEncoder = QByteArray (*)(const std::vector<std::pair<QString, QString>>&);
    TPairsDragGrid(QWidget* Parent, const QStringList& Captions, QString MimeType, int First, int Second,
                   TEncoder Encode);
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTableWidgetItem*>& Items) const override;

private:
    QString FMimeType;
    int FFirst, FSecond;
    TEncoder FEncode;
};

// The chosen item's data sheets, dragged as their URLs.
class TDataSheetsList : public QListWidget {
public:
    explicit TDataSheetsList(QWidget* Parent);
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& Items) const override;
};

class TSupplierSearchForm : public QWidget {
public:
    explicit TSupplierSearchForm(QWidget* Parent = nullptr);
    void Search();
    // The parameters and data sheets of the result row.
    void ShowItem(int Row);

    QLabel* Label_NoLiveService;
    QLabel* Label_Catalogue;
    QLineEdit* Edit_Search;
    TPairsDragGrid* Grid_Results;
    TPairsDragGrid* Grid_Parameters;
    TDataSheetsList* List_DataSheets;

private:
    std::vector<InterfacePtr<TCatalogueItem>> FFound;
};

// Shows the module's search window, made on first use.
TSupplierSearchForm* ShowSupplierSearch();
// Closes it for good: the module's code goes with the module.
void CloseSupplierSearch();

} // namespace shelvane
