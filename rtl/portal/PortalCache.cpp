/*
 * Sets up the workspace's side of the portal cache and copies exchange rates out of it. The
 * colours are all zero until StartPortalCacheBinding has run, so it has to come before any use of
 * PortalCacheColors, which hands out the array itself.
 */
#include "rtl/portal/PortalCache.h"

#include <QDir>

#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/PortalClasses.h"

namespace {
std::array<TColor, 3> gColors{};
} // namespace

const std::array<TColor, 3>& PortalCacheColors() {
    return gColors;
}

QString StartPortalCacheBinding() {
    gColors = {RGB(20, 170, 20), RGB(230, 115, 0), RGB(255, 64, 64)};
    const QString folder = SpecialFolder_VarnoxLocalApplicationData() + QStringLiteral("PortalTableCache");
    // mkpath also succeeds when the folder is already there, so a later start gets the same
    // answer.
    return QDir().mkpath(folder) ? folder : QString();
}

std::vector<InterfacePtr<IFIN_ExchangeRate>> GetPortalExchangeRates() {
    std::vector<InterfacePtr<IFIN_ExchangeRate>> rates;
    InterfacePtr<IInterface> cache;
    if (Failed(GetPortalCacheFin(cache)) || !cache) return rates;
    InterfacePtr<IResult_GetFIN_ExchangeRates> result;
    if (!Supports(cache, result)) return rates;
    int32_t count = 0;
    if (Failed(result->Raw_Get_RecordsCount(&count))) return rates;
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IFIN_ExchangeRate> foreign;
        // A rate that cannot be fetched or copied is left out alone, so the result can be shorter
        // than count.
        if (Failed(result->Raw_Get_Records(i, foreign.Put())) || !foreign) continue;
        // A copy of this module's own, so that the rate never depends on the cache's code.
        InterfacePtr<IFIN_ExchangeRate> local = QueryInterfacePtr<IFIN_ExchangeRate>(
            CreatePortalObject(QStringLiteral("TFIN_ExchangeRate")).Get());
        if (!local || Failed(foreign->Raw_CopyTo(local.Get()))) continue;
        rates.push_back(local);
    }
    return rates;
}
