// Prices of bill of materials lines: the order quantity the price breaks give, the texts
// written for prices, and conversion into a preferred currency over the portal cache's rates.
#include <gtest/gtest.h>

#include <thread>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/bom/BomPricing.h"
#include "atlasdesk/bom/BomSupplierAnswers.h"
#include "platform/Messages.h"
#include "rtl/idl/SupplierInterfacesStubs.h"
#include "rtl/portal/PortalClasses.h"
#include "rtl/supplier/Rt_Supplier.h"

namespace bom_pricing_test {

using namespace atlasdesk;

// Keeps the breaks in the order given and the prices as text, so a test can compare a price digit
// for digit. Nothing is sorted here; the lists below are written with rising quantities.
std::vector<TBomPriceBreak> Breaks(std::initializer_list<std::pair<int32_t, const char*>> List) {
    std::vector<TBomPriceBreak> breaks;
    for (const auto& [quantity, price] : List)
        breaks.push_back({quantity, QString::fromLatin1(price)});
    return breaks;
}

// Each row runs one list of breaks with a needed quantity N, with and without rounding up.
// Rounding up buys more only where the next break's total is lower: 30 x 0.05 = 1.50 stays below
// 100 x 0.02 = 2.00, so 30 is kept, while 60 x 0.05 = 3.00 is above it, so 100 is ordered. Below
// the first break there is no price, only "NAN", unless rounding up lifts the order to that break.
// Above the last break, 1000 stays 1000.
TEST(BomPricing, TheBreaksGiveTheOrderQuantityAndUnitPrice) {
    const auto three = Breaks({{1, "0.10"}, {10, "0.05"}, {100, "0.02"}});
    const auto two = Breaks({{10, "0.30"}, {100, "0.20"}});
    struct {
        const std::vector<TBomPriceBreak>* Breaks;
        int64_t N;
        bool RoundUp;
        int64_t Order;
        const char* Price;
    } const cases[] = {
        {&three, 10, false, 10, "0.05"},    {&three, 10, true, 10, "0.05"},  // Q(e) < N is strict
        {&three, 30, false, 30, "0.05"},    {&three, 30, true, 30, "0.05"},  // 100 x 0.02 costs more
        {&three, 60, false, 60, "0.05"},    {&three, 60, true, 100, "0.02"}, // 100 x 0.02 costs less
        {&two, 3, true, 10, "0.30"},        {&two, 3, false, 3, "NAN"},      // raised to the first break
        {&three, 0, false, 0, "NAN"},       {&two, 0, true, 10, "0.30"},     // production quantity 0
        {&three, 1000, true, 1000, "0.02"},
    };
    for (const auto& c : cases) {
        // No row expects -1, so an order quantity that the call leaves unwritten fails the
        // comparison.
        int64_t order = -1;
        QString price;
        ChooseBomOrderQuantity(*c.Breaks, c.N, c.RoundUp, order, price);
        EXPECT_EQ(order, c.Order) << c.N << (c.RoundUp ? " rounded up" : "");
        EXPECT_EQ(price, c.Price) << c.N << (c.RoundUp ? " rounded up" : "");
    }
}

TEST(BomPricing, PricesAreWrittenAndReadWithAPointWhateverTheLocale) {
    const QLocale saved;
    // German writes decimals with a comma, so reading or writing that followed the default locale
    // would show up in the checks below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    double value = -1;
    EXPECT_TRUE(ReadBomPrice(QStringLiteral("0.0123"), value));
    EXPECT_DOUBLE_EQ(value, 0.0123);
    // Empty text counts as a price of 0 and succeeds, unlike "NAN", which is refused. The value
    // still holds 0.0123 from the read above, so the 0 must really have been written.
    EXPECT_TRUE(ReadBomPrice(QString(), value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(ReadBomPrice(QStringLiteral("0,05"), value)) << "a comma is no decimal separator";
    EXPECT_FALSE(ReadBomPrice(QStringLiteral("NAN"), value));
    // A unit price keeps the supplier's digits (at least two decimals); a subtotal has two.
    EXPECT_EQ(BomUnitPriceText(0.0123), "0.0123");
    EXPECT_EQ(BomUnitPriceText(0.5), "0.50");
    EXPECT_EQ(BomUnitPriceText(12), "12.00");
    EXPECT_EQ(BomSubtotalText(100 * 0.0123), "1.23");
    EXPECT_EQ(BomSubtotalText(1234.5), "1234.50");
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // after this one. The checks above are EXPECTs, which do not leave the test early and so
    // cannot skip this line.
    QLocale::setDefault(saved);
}

// Makes the record through the portal's class name and sets only the code and the rate; the date
// is not set here.
InterfacePtr<IFIN_ExchangeRate> Rate(const char* Code, double Value) {
    auto rate = QueryInterfacePtr<IFIN_ExchangeRate>(CreatePortalObject(u"TFIN_ExchangeRate"_qs).Get());
    rate->Set_CurrencyCode(QString::fromLatin1(Code));
    rate->Set_Rate(Value);
    return rate;
}

TEST(BomPricing, ConversionGoesThroughThePortalCachesRates) {
    TExchangeRateTable& table = TExchangeRateTable::Instance();
    table.ClearRecordsForTesting();
    // The stand-in cache: EUR 1, USD 1.5468, JPY 161.02.
    EXPECT_DOUBLE_EQ(table.ConvertCurrency(QStringLiteral("EUR"), QStringLiteral("USD"), 2), 2 * 1.5468);
    // Codes match in either case. The amount is divided by the source rate and multiplied by the
    // target rate: 1.5468 / 1.5468 x 1 = 1.
    EXPECT_DOUBLE_EQ(table.ConvertCurrency(QStringLiteral("usd"), QStringLiteral("eur"), 1.5468), 1);
    EXPECT_TRUE(std::isnan(table.ConvertCurrency(QStringLiteral("EUR"), QStringLiteral("GBP"), 1)));

    // A rate that is not above 0 is missing, never a division by zero.
    const std::vector<InterfacePtr<IFIN_ExchangeRate>> odd = {Rate("EUR", 1), Rate("XXX", 0),
                                                              Rate("YYY", -2)};
    // Each bad code is tried on both sides, since they would go wrong differently: as the source,
    // a rate of 0 would be a divisor; as the target, it would turn the amount into a believable
    // price of 0. Both must give NaN.
    for (const char* code : {"XXX", "YYY"}) {
        EXPECT_TRUE(std::isnan(
            TExchangeRateTable::ConvertCurrency(odd, QString::fromLatin1(code), QStringLiteral("EUR"), 1)));
        EXPECT_TRUE(std::isnan(
            TExchangeRateTable::ConvertCurrency(odd, QStringLiteral("EUR"), QString::fromLatin1(code), 1)));
    }
}

TEST(BomPricing, TheCurrencyListTakesThePortalsCodesWithFlagsOnce) {
    struct {
        const char* Currency;
        int32_t Image;
    } const flags[] = {{"USD", 187}, {"eur", 192},   {"GBP", 193}, {"UKP", 193},
                       {"JPY", 195}, {"<none>", -1}, {"X", -1}};
    // Codes are matched without regard to case, GBP and UKP share one image, and text that is no
    // known code gives -1.
    for (const auto& f : flags)
        EXPECT_EQ(CurrencyFlagImage(QString::fromLatin1(f.Currency)), f.Image) << f.Currency;

    QComboBox box;
    box.addItem(QStringLiteral("<none>"));
    FillCurrencyList(&box, {});
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.toolTip(), "Preferred Currency - Sign in to retrieve exchange rates");
    TExchangeRateTable::Instance().ClearRecordsForTesting();
    const auto records = TExchangeRateTable::Instance().Records();
    ASSERT_EQ(records.size(), 3u) << "the stand-in portal cache's rates";
    FillCurrencyList(&box, records);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items.join(u' '), "<none> EUR USD JPY");
    EXPECT_TRUE(
        box.toolTip().startsWith(QStringLiteral("Preferred Currency - Exchange rates last updated ")));
    FillCurrencyList(&box, records);
    EXPECT_EQ(box.count(), 4) << "a filled list is left as it is";
}

// A supplier part with its breaks, as the supplier module answers it.
class TFoundPart final : public TInterfacedObject<ISupplierSourceRelationshipStub> {
public:
    TFoundPart(const char* ASupplier, const char* APart, const char* ACurrency,
               std::vector<TBomPriceBreak> ABreaks)
        : Supplier(ASupplier)
        , Part(APart)
        , Currency(ACurrency)
        , PriceBreaks(std::move(ABreaks)) {}
    QString GetState_SupplierName() override { return Supplier; }
    QString GetState_SupplierPartNumber() override { return Part; }
    QString GetState_ManufacturerName() override { return QStringLiteral("Maker"); }
    QString GetState_ManufacturerPartNumber() override { return QStringLiteral("MK-1"); }
    int32_t GetState_QuantityInStock() override { return 500; }
    int32_t GetState_UnitPriceCount() override { return int32_t(PriceBreaks.size()); }
    // A negative index becomes a huge size_t, so at() throws for it just as for an index past the
    // end.
    QString GetState_UnitPrice(int32_t Index) override { return PriceBreaks.at(size_t(Index)).UnitPrice; }
    int32_t GetState_BreakQuantity(int32_t Index) override { return PriceBreaks.at(size_t(Index)).Quantity; }
    QString GetState_Currency() override { return Currency; }
    // Reports the release of the last reference, which is how the queue test below sees whether an
    // answer leaked or went too early.
    ~TFoundPart() override {
        if (Freed) *Freed = true;
    }
    QString Supplier, Part, Currency;
    std::vector<TBomPriceBreak> PriceBreaks;
    // Optional. When set, the bool it points to must outlive this object, because the destructor
    // writes to it.
    bool* Freed = nullptr;
};

// Cached text holds quantity=price pairs split by commas, then the currency in brackets. Without a
// complete bracket pair nothing is read, not even valid pairs. "(GBP)" sets the currency but
// returns false, because the result says whether there are any breaks.
TEST(BomPricing, PriceListsComeFromTheAnswerElseFromTheCachedText) {
    TBomSupplierInfo info(QStringLiteral("Acme"), nullptr, QStringLiteral("P1"));
    struct {
        const char* Text;
        size_t Count;
        const char* Currency;
    } const cached[] = {
        {"1=0.10,10=0.05(EUR)", 2, "EUR"},
        {"1=0.10,x=0.05(USD) trailing", 2, "USD"},
        {"1=0.10", 0, ""},
        {"1=0.10(EUR", 0, ""},
        {"(GBP)", 0, "GBP"},
    };
    for (const auto& c : cached) {
        // The same info serves all rows, so the currency is emptied here; otherwise a row that
        // expects none would see the one before it.
        info.Currency.clear();
        EXPECT_EQ(info.BuildPriceList(QString::fromLatin1(c.Text)), c.Count > 0) << c.Text;
        EXPECT_EQ(info.PriceList.size(), c.Count) << c.Text;
        EXPECT_EQ(info.Currency, c.Currency) << c.Text;
    }
    info.BuildPriceList(QStringLiteral("1=0.10,x=0.05(USD)"));
    EXPECT_EQ(info.PriceList.at(1).Quantity, -1) << "a quantity that is not a number";

    info.SourceRelationship =
        InterfacePtr<ISupplierSourceRelationship>(new TFoundPart("Acme", "P1", "JPY", Breaks({{5, "3"}})));
    // The text offers a EUR price while the answer holds one JPY break, so the currency shows
    // which source was used.
    ASSERT_TRUE(info.BuildPriceList(QStringLiteral("1=0.10(EUR)")));
    EXPECT_EQ(info.PriceList.size(), 1u) << "the answer's breaks win over the cached text";
    EXPECT_EQ(info.Currency, "JPY");
}

TEST(BomPricing, BackgroundAnswersArriveQueuedAndAClosedReceiverReleasesThem) {
    TBomModel model;
    // The model owns the info; this plain pointer is for looking at it afterwards and is good only
    // while the model keeps it.
    TBomSupplierInfo* waiting = model.AddSupplierInfo(
        std::make_unique<TBomSupplierInfo>(QStringLiteral("Acme"), nullptr, QStringLiteral("P1")));
    int changed = 0;
    auto answers = std::make_unique<TBomSupplierAnswers>(model, [&] { ++changed; });
    ASSERT_NE(answers->Handle(), 0u);

    bool freed = false;
    // The lower-case names must still find the waiting "Acme" and "P1", so matching ignores case.
    auto* part = new TFoundPart("acme", "p1", "EUR", Breaks({{1, "0.5"}}));
    part->Freed = &freed;
    {
        // The block limits how long the test holds its own reference. After it, only the model
        // keeps the part alive, which the check on freed relies on.
        TSupplierAnswer answer(part);
        // The supplier's worker answers by message and by post; nothing arrives before the loop runs.
        std::thread worker([&, answer] {
            // The message carries a bare pointer, so a copy of the answer is detached to send one
            // reference along with it. The receiver has to take that reference over, or the part
            // would never be freed.
            SendSupplierMessage(answers->Handle(), CM_SUPPLIER_SEARCHRESULT,
                                reinterpret_cast<uintptr_t>(TSupplierAnswer(answer).Detach()), 0);
            answers->Post(answer);
            // No info waits for this part, so it must not raise the count.
            answers->Post(TSupplierAnswer(new TFoundPart("Other", "Q9", "EUR", {})));
        });
        QElapsedTimer timer;
        timer.start();
        // Answers are delivered only while this thread runs its event loop. The limit of five
        // seconds turns a lost answer into a failed count instead of a hang.
        while (changed < 2 && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The worker uses answers by reference, so it must end before answers can be destroyed.
        worker.join();
        // The loop above stops at the second change, perhaps before the unknown part was handled.
        // This extra pass handles it, so that a count of 2 proves it was dropped.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(changed, 2) << "both answers for the waiting part; the unknown one is dropped";
    EXPECT_EQ(waiting->SourceRelationship.Get(), part);
    EXPECT_FALSE(freed);

    // An answer still queued when its receiver closes is released, never delivered.
    waiting->SourceRelationship.Reset();
    bool lateFreed = false;
    // This part matches the waiting info, so a delivery by mistake would show in both the count
    // and the relationship.
    auto* late = new TFoundPart("Acme", "P1", "EUR", {});
    late->Freed = &lateFreed;
    answers->Post(TSupplierAnswer(late));
    // The receiver goes before the event loop runs again, so the answer is still queued at this
    // point; the pass after it shows that nothing is delivered late.
    answers.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lateFreed);
    EXPECT_FALSE(waiting->SourceRelationship);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(freed) << "the model let go of the first answer";
}

} // namespace bom_pricing_test
