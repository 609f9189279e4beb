// The supplier search window: the local supplier catalogue searched by words, its items
// dragged from the results onto a database library's table browser (a row's supplier link).
// The window stays open beside the library; it is one for the module.
#pragma once

#include <QTableWidget>
#include <QWidget>

#include "libraries/shelvane/SupplierManager.h"

class QLabel;
class QLineEdit;

namespace shelvane {

// Results whose selected rows drag as supplier items (by supplier and part number).
class TSupplierItemsGrid : public QTableWidget {
public:
    explicit TSupplierItemsGrid(QWidget* Parent);
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTableWidgetItem*>& Items) const override;
};

class TSupplierSearchForm : public QWidget {
public:
    explicit TSupplierSearchForm(QWidget* Parent = nullptr);
    void Search();

    QLabel* Label_NoLiveService;
    QLabel* Label_Catalogue;
    QLineEdit* Edit_Search;
    TSupplierItemsGrid* Grid_Results;
};

// Shows the module's search window, made on first use.
TSupplierSearchForm* ShowSupplierSearch();
// Closes it for good: the module's code goes with the module.
void CloseSupplierSearch();

} // namespace shelvane
