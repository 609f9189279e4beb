// Texts from outside that the bill of materials prices and lists: a cached pricing text
// gives price breaks and a currency that order quantities and prices are chosen from, and a
// life-cycle item-parameter string gives numbered manufacturer and vendor values.
#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/bom/BomPricing.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = QString::fromUtf8(fuzz::Bytes(Data, Size));

    TBomSupplierInfo info(QStringLiteral("Acme"), nullptr, QStringLiteral("P1"));
    const bool priced = info.BuildPriceList(text);
    fuzz::Check(priced == !info.PriceList.empty());
    fuzz::Check(!info.Currency.contains(u')'));
    for (const int64_t n : {int64_t(0), int64_t(1), int64_t(37), int64_t(1000000)})
        for (const bool roundUp : {false, true}) {
            int64_t order = -1;
            QString unit;
            ChooseBomOrderQuantity(info.PriceList, n, roundUp, order, unit);
            fuzz::Check(roundUp ? order >= 0 : order == n);
            double price = 0;
            if (ReadBomPrice(unit, price)) {
                // What is written reads back as the same price.
                double back = -1;
                fuzz::Check(ReadBomPrice(BomUnitPriceText(price), back) && back == price);
            }
        }

    const auto values = BomLifeCycleValues(text);
    fuzz::Check(values.size() % 2 == 0);
    for (const auto& [name, value] : values)
        fuzz::Check(name.startsWith(QLatin1String("Manufacturer")) ||
                    name.startsWith(QLatin1String("Vendor")));
    return 0;
}
