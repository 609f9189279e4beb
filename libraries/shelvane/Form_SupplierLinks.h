// The supplier links of a database record: the links it has, and the local catalogue's
// items to pick from (searched by words), added as links after them; a link is removed by
// the user's choice. OK hands the edited links back as the record's parameter string.
#pragma once

#include <vector>

#include <QDialog>

#include "libraries/shelvane/SupplierManager.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shelvane {

class TSupplierLinksForm : public QDialog {
public:
    TSupplierLinksForm(const QString& Links, std::shared_ptr<const TSupplierCatalogue> Catalogue,
                       QWidget* Parent = nullptr);
    // The record's string after the user's choice.
    QString EditedLinks() const;

    void Search();
    // The selected results become links after the others; one already linked stays once.
    void AddSelected();
    void RemoveSelected();

    QLabel* Label_NoLiveService;
    QLabel* Label_Catalogue;
    QTableWidget* Grid_Links;
    QLineEdit* Edit_Search;
    QPushButton* Button_Search;
    QTableWidget* Grid_Results;
    QPushButton* Button_Add;
    QPushButton* Button_Remove;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    struct TShownLink {
        TLinkChoice Choice;
        QString Supplier, PartNumber;
    };
    void ShowLinks();
    QString FLinks;
    std::shared_ptr<const TSupplierCatalogue> FCatalogue;
    std::vector<TShownLink> FShown;
    std::vector<InterfacePtr<TCatalogueItem>> FResults;
};

// Runs the form modally; true with the edited string when the user answers OK.
bool RunSupplierLinksDialog(const QString& Links, QString& EditedLinks);

} // namespace shelvane
