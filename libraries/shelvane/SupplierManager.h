// The supplier manager of this module: the user's import-parameter preferences (how each
// attribute of a supplier item becomes a component parameter), the local supplier catalogue
// named in the preferences, one supplier per name the catalogue gives (its searches look
// the catalogue up, in the background on the supplier's worker or at once), and the editor
// of a database record's supplier links.
//
// The preferences live in the user's settings (the host's options of "Shelvane"): section
// "Supplier Catalogue", key "File"; section "Supplier Import Parameters", keys "Count" and
// "Item<n>" = "parameter name|import name|visible|exclude|suffix" (flags "1" or "0").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "libraries/shelvane/SupplierCatalogue.h"
#include "rtl/supplier/Rt_Supplier.h"

namespace shelvane {

struct TImportParameterPreference {
    QString ParameterName;
    QString ImportName;
    bool Visible = false;
    bool Exclude = false;
    bool Suffix = true;
    bool operator==(const TImportParameterPreference&) const = default;
};

struct TSupplierPreferences {
    QString CatalogueFile;
    std::vector<TImportParameterPreference> ImportParameters;
    // The attributes of a supplier item, each under its own name with the link number; the
    // supplier and its part number are shown on the sheet.
    static TSupplierPreferences Defaults();
    // From and to the user's settings; without an options manager (no host) Load gives the
    // defaults and Save keeps nothing.
    static TSupplierPreferences Load();
    void Save() const;
};

// The supplier and its part number make a link: their preferences cannot exclude them or drop
// the link number, so every link keeps its numbered names.
bool IsCompulsoryImportParameter(const QString& ParameterName);

// What the user is told where a live supplier service would answer.
QString NoLiveSupplierServiceText();

class TSupplierManager : public TInterfacedObject<ISupplierManagerImpl> {
public:
    static TSupplierManager* Instance();
    TSupplierManager();
    ~TSupplierManager() override;

    // The preferences the manager answers with, and their change (the preferences page).
    TSupplierPreferences Preferences();
    void SetPreferences(const TSupplierPreferences& Value, bool Store = true);
    // The catalogue of the preferences, read again when the file changed; never null.
    std::shared_ptr<const TSupplierCatalogue> Catalogue();

    InterfacePtr<ISupplier> GetSupplierByName(const QString& Name) override;
    // The items of a parameter string's links ("Supplier n", "Supplier Part Number n") that
    // the catalogue holds.
    InterfacePtr<ISupplierSourceRelationshipList> BrowseSupplierLinks(const QString& Value) override;
    // Schematic components' links are edited on the sheet's own parameters; this editor is
    // for database records.
    bool EditSupplierLinks(const InterfacePtr<ISch_Component>& Component) override;
    // The supplier links dialog over the catalogue; true with the edited string on OK.
    bool EditSupplierLinksDB(const QString& Links, QString& EditedLinks) override;
    QString GetSuggestedKeywordParameter(int32_t Index) override;
    int32_t GetSupplierCount() override;
    InterfacePtr<ISupplier> GetSupplier(int32_t Index) override;
    InterfacePtr<ISupplierItemPainter> CreateSupplierItemPainter() override { return nullptr; }
    int32_t GetImportParameterPreferencesCount() override;
    InterfacePtr<ISupplierImportParameterPref> GetImportParameterPreferences(int32_t Index) override;
    InterfacePtr<ISupplierImportParameterPref>
    FindImportParameterPreferences(const QString& ParameterName) override;

private:
    void EnsureLoaded();
    std::mutex FLock;
    bool FLoaded = false;
    TSupplierPreferences FPreferences;
    std::shared_ptr<const TSupplierCatalogue> FCatalogue;
    int64_t FCatalogueStamp = -1;
    // Suppliers by name (lower case), kept while the module lives so that their enabled
    // state and worker stay.
    std::map<QString, InterfacePtr<ISupplier>> FSuppliers;
};

// One link of the edited record, in the order the user left them: a link the record had (by
// its number) or an item picked from the catalogue.
struct TLinkChoice {
    int32_t OldLink = -1;
    InterfacePtr<TCatalogueItem> Item;
};

// The links a record's parameter string gives ("Name=<key>|Supplier 1=...|..."): for each
// link number in order, its columns with their values.
std::map<int32_t, std::vector<std::pair<QString, QString>>> SupplierLinksOfRecord(const QString& Links);

// The record's parameter string after the user's choice: "Name" first, then each chosen
// link under its new number (a kept link's columns renumbered, a picked item's made from the
// catalogue under the import preferences, with all its data).
QString EditedSupplierLinks(const QString& Links, const std::vector<TLinkChoice>& Choices);

} // namespace shelvane
