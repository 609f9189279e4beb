// Supplier parts of the bill of materials and the price of each line: the price breaks of a
// supplier part, the order quantity they give, and the conversion into a preferred currency
// through the portal cache's exchange rates.
#pragma once

#include <cmath>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelObjects.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/idl/SupplierInterfaces.h"

class QComboBox;

namespace atlasdesk {

class TBomModel;
class TBomComponentGroup;

// The text that stands for a value not known yet.
inline constexpr char cBomLoading[] = "Loading...";

// Letter case folded for ASCII letters only, as the report compares its texts.
QString FoldAscii(const QString& Text);
bool SameAscii(const QString& A, const QString& B);

struct TBomPriceBreak {
    int32_t Quantity = -1; // -1 when the source's quantity is not a number
    QString UnitPrice;     // as the supplier gives it
};

class TBomSupplierInfo : public TConnective {
    ATLASDESK_MODEL_CLASS(TBomSupplierInfo, TConnective)
public:
    TBomSupplierInfo(const QString& ASupplierName, ISupplierSourceRelationship* ARelationship,
                     const QString& APartNumber);
    QString SupplierName;
    QString SupplierPartNumber;
    InterfacePtr<ISupplierSourceRelationship> SourceRelationship;
    std::vector<TBomPriceBreak> PriceList;
    QString Currency;

    // Fills the price list from the relationship, else from a cached pricing text
    // ("1=0.10,10=0.05(EUR)"); true when there are prices.
    bool BuildPriceList(const QString& CachedPricing);
};

// A price read with "." as the decimal separator whatever the locale; an empty text is 0.
bool ReadBomPrice(const QString& Text, double& Value);
// A unit price for the sheet: the supplier's digits, at least two decimals, "." as separator.
QString BomUnitPriceText(double Value);
// A subtotal: two decimals, "." as separator.
QString BomSubtotalText(double Value);

// The order quantity and unit price text the breaks give for N parts; the unit price is
// "NAN" when no break applies.
void ChooseBomOrderQuantity(const std::vector<TBomPriceBreak>& Breaks, int64_t N, bool RoundUp,
                            int64_t& Order, QString& UnitPrice);

// The rates a conversion uses and where they come from.
struct TExchangeRates {
    std::vector<InterfacePtr<IFIN_ExchangeRate>> Records;
    // What the bill of materials tells the user about them: where they come from, or why
    // prices stay in their own currencies.
    QString Note;
};

// Reads the rates on every use and holds none itself: the portal cache's, else those of the
// rates file set in the preferences.
class TExchangeRateTable {
public:
    static TExchangeRateTable& Instance();
    TExchangeRates Rates();
    // Amount in FromCurrency as ToCurrency; NaN when either rate is missing or not above 0.
    double ConvertCurrency(const QString& FromCurrency, const QString& ToCurrency, double Amount);
    // The same over the given records.
    static double ConvertCurrency(const std::vector<InterfacePtr<IFIN_ExchangeRate>>& Records,
                                  const QString& FromCurrency, const QString& ToCurrency, double Amount);
    std::vector<InterfacePtr<IFIN_ExchangeRate>> Records();
    // Tests and the silent path may give the rates instead of the portal cache.
    void SetRecordsForTesting(std::vector<InterfacePtr<IFIN_ExchangeRate>> Records);
    void ClearRecordsForTesting();

private:
    bool FHasOwnRecords = false;
    std::vector<InterfacePtr<IFIN_ExchangeRate>> FOwnRecords;
};

// The flag picture of a currency in the shared image list by its first two letters; -1 for none.
int32_t CurrencyFlagImage(const QString& Currency);
// The currency box: while it holds no more than "<none>", the records' currency codes with
// their flags, and the hint telling when the rates were updated (or that signing in gets them).
void FillCurrencyList(QComboBox* Box, const std::vector<InterfacePtr<IFIN_ExchangeRate>>& Records);
// The same with the rates' note as the hint when they come from a file or are missing.
void FillCurrencyListFromRates(QComboBox* Box, const TExchangeRates& Rates);

struct TBomPricingOptions {
    bool UseDatabase = false;
    bool RoundUp = false;
    QString PreferredCurrency;
    int32_t ProductionQuantity = 1;
    bool UseCachedPricing = false;
};

} // namespace atlasdesk
