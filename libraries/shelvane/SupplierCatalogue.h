// The local supplier catalogue: the supplier items a user keeps in a file of their own,
// which the supplier searches of this module look parts up in (no supplier's web service is
// reached from this installation).
//
// The file is CSV (UTF-8, fields separated by commas, a field in double quotes may hold
// commas, line breaks and doubled quotes). Its first line names the columns, in any order and
// any case; "Supplier" and "Supplier Part Number" are required, and these have a meaning:
//   "Manufacturer", "Manufacturer Part Number", "Description", "Category", "RoHS";
//   "Stock": a whole number of 0 or more, empty when not known;
//   "Pricing": price breaks "quantity=unit price" separated by ";" or ",", for instance
//   "1=0.10;10=0.05;100=0.02" (prices with "." as the decimal separator);
//   "Currency": the code of the prices (required when there are prices);
//   "Datasheet": the item's document links, separated by blanks.
// Every other column is a parameter of the item under the column's name. Blank lines are
// skipped. A row that breaks a rule (or repeats the supplier and part number of an earlier
// row) is left out and named, with its line, in the catalogue's errors; the other rows are
// kept, and the file is never written.
#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "rtl/idl/SupplierInterfaces.h"

namespace shelvane {

// One priced, stocked part of a supplier, as the supplier searches answer it.
class TCatalogueItem : public TInterfacedObject<ISupplierSourceRelationshipImpl> {
public:
    struct TBreak {
        int32_t Quantity;
        QString UnitPrice;
    };
    struct TData {
        QString Supplier, SupplierPartNumber, Manufacturer, ManufacturerPartNumber;
        QString Description, Category, RoHS, Currency;
        int32_t Stock = -1;
        std::vector<TBreak> Breaks;
        QStringList Datasheets;
        std::vector<std::pair<QString, QString>> Parameters;
    };
    explicit TCatalogueItem(TData AData)
        : FData(std::move(AData)) {}
    const TData& Data() const { return FData; }

    QString GetState_Name() override { return FData.SupplierPartNumber; }
    QString GetState_SupplierName() override { return FData.Supplier; }
    QString GetState_SupplierPartNumber() override { return FData.SupplierPartNumber; }
    QString GetState_ManufacturerName() override { return FData.Manufacturer; }
    QString GetState_ManufacturerPartNumber() override { return FData.ManufacturerPartNumber; }
    QString GetState_RoHS() override { return FData.RoHS; }
    int32_t GetState_SupportingDocumentsIdsCount() override { return int32_t(FData.Datasheets.size()); }
    QString GetState_SupportingDocumentIdAt(int32_t Index) override { return FData.Datasheets.value(Index); }
    QString GetState_Description() override { return FData.Description; }
    QString GetState_Category() override { return FData.Category; }
    int32_t GetState_UnitPriceCount() override { return int32_t(FData.Breaks.size()); }
    QString GetState_UnitPrice(int32_t Index) override { return FData.Breaks.at(size_t(Index)).UnitPrice; }
    int32_t GetState_BreakQuantity(int32_t Index) override { return FData.Breaks.at(size_t(Index)).Quantity; }
    // The price of the last break whose quantity the order reaches; empty below the first.
    QString GetState_UnitPriceForQuantity(int32_t Quantity) override;
    int32_t GetState_QuantityInStock() override { return FData.Stock; }
    int32_t GetState_ParametersCount() override { return int32_t(FData.Parameters.size()); }
    InterfacePtr<IItemParameter> GetState_ParameterAt(int32_t Index) override;
    InterfacePtr<IItemParameter> GetState_ParameterByName(const QString& Name) override;
    QString GetState_ProductPhotoURL() override { return QString(); }
    QString GetState_PreviewHTML() override { return QString(); }
    QString GetState_Currency() override { return FData.Currency; }

private:
    TData FData;
};

struct TSupplierCatalogue {
    QString FileName;
    // Why the file could not be read at all; its items are then none.
    QString FileError;
    // "line <n>: <reason>" for every row left out.
    QStringList RowErrors;
    std::vector<InterfacePtr<TCatalogueItem>> Items;
    // The suppliers the items name, each once, in the order they first appear.
    QStringList Suppliers() const;
    // The item of the supplier and part number (both compared ignoring case); nil when none.
    InterfacePtr<TCatalogueItem> Find(const QString& Supplier, const QString& PartNumber) const;
    // Items whose texts (supplier, part numbers, manufacturer, description, category,
    // parameter values) hold every word of Keywords, ignoring case; all items for no words.
    // An empty Supplier takes every supplier's items.
    std::vector<InterfacePtr<TCatalogueItem>> Search(const QString& Keywords,
                                                     const QString& Supplier = QString()) const;
    // What the user is told of the file: how many items, and the rows or the file that failed.
    QString Summary() const;
};

std::shared_ptr<const TSupplierCatalogue> ParseSupplierCatalogue(const QByteArray& Bytes,
                                                                 const QString& FileName);
// Read through the platform's whole-file reader; a file that cannot be read gives a catalogue
// with its FileError set.
std::shared_ptr<const TSupplierCatalogue> ReadSupplierCatalogue(const QString& FileName);

} // namespace shelvane
