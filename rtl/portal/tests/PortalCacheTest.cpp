/*
 * Checks that the exchange rates of an installed cache module reach the caller as copies of its
 * own, and that starting the binding yields the fixed colours and an existing folder. The first
 * test fetches the rates before it looks for the module, since the fetch is what loads it. It then
 * calls an export of that module to drop the records and checks that the copies hold their values.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/portal/PortalCache.h"
#include "rtl/portal/PortalObjects.h"
#include "testing/TestSupport.h"

namespace {
// This looks up a module already in the process and loads nothing, so it can answer null before
// the first request for rates.
HMODULE CacheModule() {
    return GetModuleHandle(testing_support::TestsDir() + QStringLiteral("/System/VarnoxPortalCache.so"));
}
} // namespace

TEST(PortalCache, TheStandInsRatesCrossAsThisModulesOwnCopies) {
    const std::vector<InterfacePtr<IFIN_ExchangeRate>> rates = GetPortalExchangeRates();
    ASSERT_EQ(rates.size(), 3u);
    ASSERT_TRUE(CacheModule()) << "the binder loaded the installed module";
    struct {
        const char* Code;
        double Rate;
    } const expected[] = {{"EUR", 1}, {"USD", 1.5468}, {"JPY", 161.02}};
    // The value is the day number plus the fraction of the day: 22:00 adds 22/24, about 0.9167.
    const TDateTime date(TDateTime::EncodeDate(2008, 5, 16).Value + TDateTime::EncodeTime(22, 0, 0, 0).Value);
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(rates[i]->Get_CurrencyCode(), QString::fromLatin1(expected[i].Code));
        EXPECT_EQ(rates[i]->Get_Rate(), expected[i].Rate);
        EXPECT_DOUBLE_EQ(rates[i]->Get_LastModifiedDate().Value, date.Value);
        EXPECT_TRUE(PortalObjectOf(rates[i].Get())) << "a copy of this module's, not the cache's object";
    }
    EXPECT_EQ(rates[2]->Get_AutoName(), QStringLiteral("日本円"));

    // The cache lets go of its records; the copies and their clones keep their values.
    using TDrop = void (*)();
    const auto drop = reinterpret_cast<TDrop>(GetProcAddress(CacheModule(), "FakePortalCache_Drop"));
    ASSERT_TRUE(drop);
    // Cloned before the drop, so the reads below test both a copy and a clone of a copy.
    const InterfacePtr<IPortalObject> clone = QueryInterfacePtr<IPortalObject>(rates[1].Get())->Clone();
    drop();
    EXPECT_EQ(rates[1]->Get_CurrencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(QueryInterfacePtr<IFIN_ExchangeRate>(clone.Get())->Get_Rate(), 1.5468);
    EXPECT_EQ(GetPortalExchangeRates().size(), 3u) << "a new cache is read on the next request";
}

TEST(PortalCache, StartFixesTheColoursAndMakesTheTableCacheFolder) {
    const QString folder = StartPortalCacheBinding();
    EXPECT_EQ(folder, SpecialFolder_VarnoxLocalApplicationData() + QStringLiteral("PortalTableCache"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(PortalCacheColors()[0], RGB(20, 170, 20));
    EXPECT_EQ(PortalCacheColors()[2], RGB(255, 64, 64));
}
