/*
 * Turns supplier price breaks into an order quantity and a unit price, and converts amounts
 * between currencies. Breaks keep their prices as text from BuildPriceList through
 * ChooseBomOrderQuantity, and ReadBomPrice makes numbers of them where two order costs are
 * compared. Exchange rates are gathered anew on each call of Rates: records set by hand or the
 * portal's come first, then the rates file, with a note for the user. ConvertCurrency and the
 * currency box work on those records and skip null entries. An amount that cannot be converted
 * comes back as NaN, so callers have to test for it.
 */
#include "atlasdesk/bom/BomPricing.h"

#include <limits>

#include <QComboBox>
#include <QLocale>

#include "atlasdesk/bom/ExchangeRatesFile.h"
#include "platform/DateTime.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/PortalCache.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Fixed-point text with the decimals given; "." as separator, never the locale's.
QString FixedPoint(double Value, int Decimals) {
    return QString::number(Value, 'f', Decimals);
}

} // namespace

QString FoldAscii(const QString& Text) {
    QString folded = Text;
    // Taking 32 from the code turns "a" (97) into "A" (65). Letters outside a to z, such as "é",
    // stay as they are, so the text keeps its length.
    for (QChar& c : folded)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return folded;
}

bool SameAscii(const QString& A, const QString& B) {
    // Folding never changes the length, so texts of different sizes are told apart without making
    // two folded copies.
    return A.size() == B.size() && FoldAscii(A) == FoldAscii(B);
}

TBomSupplierInfo::TBomSupplierInfo(const QString& ASupplierName, ISupplierSourceRelationship* ARelationship,
                                   const QString& APartNumber)
    : TConnective(nullptr)
    , SupplierName(ASupplierName)
    , SupplierPartNumber(APartNumber)
    , SourceRelationship(ARelationship) {}

// Starts from an empty list, so a second call does not add the breaks twice. The relationship has
// priority; the cached text is read when there is no relationship or it gave no breaks.
bool TBomSupplierInfo::BuildPriceList(const QString& CachedPricing) {
    PriceList.clear();
    if (ISupplierSourceRelationship* source = SourceRelationship.Get()) {
        Currency = source->GetState_Currency();
        const int32_t count = source->GetState_UnitPriceCount();
        for (int32_t i = 0; i < count; ++i)
            PriceList.push_back({source->GetState_BreakQuantity(i), source->GetState_UnitPrice(i)});
    }
    if (PriceList.empty() && !CachedPricing.isEmpty()) {
        // For "1=0.10,10=0.05(EUR)" open is 14 and close is 18: the three letters between them are
        // the currency, and the text left of 14 splits into the breaks 1 at "0.10" and 10 at
        // "0.05".
        const qsizetype open = CachedPricing.indexOf(u'(');
        const qsizetype close = open < 0 ? -1 : CachedPricing.indexOf(u')', open + 1);
        // Without a complete pair of brackets close is -1 and nothing is taken from the text, not
        // even its prices.
        if (close > open) {
            Currency = CachedPricing.mid(open + 1, close - open - 1);
            for (const QString& entry : CachedPricing.left(open).split(u',', Qt::SkipEmptyParts)) {
                const qsizetype equals = entry.indexOf(u'=');
                const QString quantity = (equals < 0 ? entry : entry.left(equals)).trimmed();
                bool ok = false;
                const int32_t q = quantity.toInt(&ok);
                // An entry that has no "=" is taken as a quantity with an empty price.
                PriceList.push_back({ok ? q : -1, equals < 0 ? QString() : entry.mid(equals + 1).trimmed()});
            }
        }
    }
    return !PriceList.empty();
}

// Value is written even when the result is false, so a caller must look at the result before using
// it.
bool ReadBomPrice(const QString& Text, double& Value) {
    const QString trimmed = Text.trimmed();
    if (trimmed.isEmpty()) {
        Value = 0;
        return true;
    }
    bool ok = false;
    // QString::toDouble reads the C locale: "." only.
    Value = trimmed.toDouble(&ok);
    return ok && std::isfinite(Value);
}

QString BomUnitPriceText(double Value) {
    // The shortest fixed-point text that reads back as the same number keeps the supplier's digits.
    const QString text = QString::number(Value, 'f', QLocale::FloatingPointShortest);
    // Counts the digits after the point: 0.0125 has four and stays "0.0125", while 0.5 has one and
    // 3 has none, so they become "0.50" and "3.00".
    const qsizetype point = text.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    return decimals >= 2 ? text : FixedPoint(Value, 2);
}

QString BomSubtotalText(double Value) {
    return FixedPoint(Value, 2);
}

// Expects the breaks in ascending quantity, since both searches stop at the first one too large.
// With RoundUp, a larger order is chosen when its total is lower than that of the N parts.
void ChooseBomOrderQuantity(const std::vector<TBomPriceBreak>& Breaks, int64_t N, bool RoundUp,
                            int64_t& Order, QString& UnitPrice) {
    // Stays in place when the list is empty, or when RoundUp is off and the first break already
    // asks for more than N.
    UnitPrice = QStringLiteral("NAN");
    const size_t m = Breaks.size();
    // Without rounding the order is exactly N at the price of the last break reached: with breaks
    // at 1 and 10, nine parts take the price for 1.
    if (!RoundUp) {
        Order = N;
        for (const TBomPriceBreak& b : Breaks) {
            if (b.Quantity > Order) break;
            UnitPrice = b.UnitPrice;
        }
        return;
    }
    Order = 0;
    for (size_t e = 0; e < m; ++e) {
        const int64_t q = Breaks[e].Quantity;
        // Once an order is set, breaks above N no longer count. Leaving here also keeps a quantity
        // raised to the next break, which another pass would put back to N.
        if (q > N && Order > 0) break;
        // A first break above N acts as the minimum order: 3 parts with a first break at 10 give
        // an order of 10.
        if (Order == 0)
            Order = q > N ? q : N;
        else
            Order = N;
        UnitPrice = Breaks[e].UnitPrice;
        // N lies between two breaks, so ordering up to the next one may cost less. With 1 at 0.10
        // and 10 at 0.05, eight parts cost 0.80 but ten cost 0.50, so the order becomes 10; four
        // parts cost 0.40 and stay 4. A price that cannot be read leaves the order at N.
        if (e + 1 < m && q < N && N < Breaks[e + 1].Quantity) {
            double p = 0, next = 0;
            if (ReadBomPrice(Breaks[e].UnitPrice, p) && ReadBomPrice(Breaks[e + 1].UnitPrice, next) &&
                double(Breaks[e + 1].Quantity) * next < double(Order) * p) {
                Order = Breaks[e + 1].Quantity;
                UnitPrice = Breaks[e + 1].UnitPrice;
            }
        }
    }
}

TExchangeRateTable& TExchangeRateTable::Instance() {
    static TExchangeRateTable table;
    return table;
}

std::vector<InterfacePtr<IFIN_ExchangeRate>> TExchangeRateTable::Records() {
    return Rates().Records;
}

TExchangeRates TExchangeRateTable::Rates() {
    TExchangeRates rates;
    // Records set by hand replace the portal's even when they are an empty list; the rates file is
    // still tried after that.
    rates.Records = FHasOwnRecords ? FOwnRecords : GetPortalExchangeRates();
    if (!rates.Records.empty()) return rates;
    const QString own = QStringLiteral("Prices are in their own currencies: ");
    const QString file = GetExchangeRatesFile();
    if (file.isEmpty()) {
        // Without the portal's cache module, signing in brings no rates: the note says why.
        const QString portal = InstalledModulePath(QStringLiteral("VarnoxPortalCache.so")).isEmpty()
                                   ? AbsentModuleMessage(QStringLiteral("VarnoxPortalCache"),
                                                         QStringLiteral("Reading them from the portal")) +
                                         QStringLiteral(" Set a rates file in ")
                                   : QStringLiteral("Sign in to get them, or set a rates file in ");
        rates.Note = own + QStringLiteral("there are no exchange rates. ") + portal +
                     QStringLiteral("Preferences > Account Management > Exchange Rates.");
        return rates;
    }
    try {
        // When reading throws, Records stays empty and the note carries the error's message, so
        // callers see missing rates rather than an exception.
        rates.Records = ReadExchangeRatesFile(file);
        rates.Note = QStringLiteral("Exchange rates from ") + file;
    } catch (const Exception& error) {
        rates.Note = own + error.Message();
    }
    return rates;
}

void TExchangeRateTable::SetRecordsForTesting(std::vector<InterfacePtr<IFIN_ExchangeRate>> Records) {
    FOwnRecords = std::move(Records);
    // A flag apart from the list lets an empty list stand for a portal without rates.
    FHasOwnRecords = true;
}

void TExchangeRateTable::ClearRecordsForTesting() {
    FOwnRecords.clear();
    FHasOwnRecords = false;
}

double TExchangeRateTable::ConvertCurrency(const QString& FromCurrency, const QString& ToCurrency,
                                           double Amount) {
    return ConvertCurrency(Records(), FromCurrency, ToCurrency, Amount);
}

double TExchangeRateTable::ConvertCurrency(const std::vector<InterfacePtr<IFIN_ExchangeRate>>& Records,
                                           const QString& FromCurrency, const QString& ToCurrency,
                                           double Amount) {
    const double missing = std::numeric_limits<double>::quiet_NaN();
    double from = missing, to = missing;
    for (const auto& record : Records) {
        if (!record) continue;
        const QString code = record->Get_CurrencyCode();
        // A rate that is not above 0 would divide by zero or flip signs: it counts as missing.
        const double rate = record->Get_Rate();
        const double usable = std::isfinite(rate) && rate > 0 ? rate : missing;
        // Both tests run for each record, so converting a currency to itself finds both rates in
        // one record. Until both are known, a later record of the same code replaces the earlier
        // one.
        if (SameAscii(code, FromCurrency)) from = usable;
        if (SameAscii(code, ToCurrency)) to = usable;
        // Both rates count from the same base: 50 at a from rate of 0.8 and a to rate of 1.2 gives
        // 50 * 1.2 / 0.8 = 75.
        if (!std::isnan(from) && !std::isnan(to)) return Amount * to / from;
    }
    return missing;
}

int32_t CurrencyFlagImage(const QString& Currency) {
    static const std::pair<const char*, int32_t> flags[] = {
        {"AU", 188}, {"CH", 189}, {"CN", 190}, {"DK", 191}, {"EU", 192}, {"GB", 193}, {"HK", 194},
        {"JP", 195}, {"KR", 196}, {"SE", 197}, {"TW", 198}, {"UK", 193}, {"US", 187},
    };
    // "EUR" is looked up as "EU" and gives 192. GB and UK share one picture.
    const QString prefix = Currency.left(2);
    for (const auto& [letters, image] : flags)
        if (prefix.compare(QLatin1String(letters), Qt::CaseInsensitive) == 0) return image;
    return -1;
}

void FillCurrencyList(QComboBox* Box, const std::vector<InterfacePtr<IFIN_ExchangeRate>>& Records) {
    // More than one entry means the box was filled before, so calling again neither doubles the
    // codes nor renews the hint.
    if (!Box || Box->count() > 1) return;
    for (const auto& record : Records)
        if (record) Box->addItem(record->Get_CurrencyCode());
    TImageList* images = MainImageList();
    // Runs over the whole box, including an entry that was there before the records; one without a
    // flag gets an empty icon.
    for (int i = 0; i < Box->count(); ++i) {
        const int32_t image = CurrencyFlagImage(Box->itemText(i));
        Box->setItemIcon(i, image >= 0 && images ? images->Icon(image) : QIcon());
    }
    QString hint = QStringLiteral("Preferred Currency - ");
    if (Records.empty() || !Records.front()) {
        hint += QStringLiteral("Sign in to retrieve exchange rates");
    } else {
        // The update time is kept in UTC.
        QDateTime updated = Records.front()->Get_LastModifiedDate().ToQDateTime();
        // Changes the label and not the clock reading, so that toLocalTime then shifts it. 23:30
        // in UTC shows as the next day's date two hours further east.
        updated.setTimeSpec(Qt::UTC);
        hint += QStringLiteral("Exchange rates last updated ") +
                QLocale().toString(updated.toLocalTime().date(), QLocale::ShortFormat);
    }
    Box->setToolTip(hint);
}

void FillCurrencyListFromRates(QComboBox* Box, const TExchangeRates& Rates) {
    // Tested here as well, because the inner call returns silently for a filled box and the hint
    // below would still be replaced.
    if (!Box || Box->count() > 1) return;
    FillCurrencyList(Box, Rates.Records);
    if (!Rates.Note.isEmpty()) Box->setToolTip(QStringLiteral("Preferred Currency - ") + Rates.Note);
}

} // namespace atlasdesk
