// What the workspace takes of the portal cache module: its colours and table-cache folder at
// start, and the exchange rates of its FIN cache. The cache answers its rates as a result
// (IResult_GetFIN_ExchangeRates) whose records are IFIN_ExchangeRate.
#pragma once

#include <array>
#include <vector>

#include "platform/Color.h"
#include "rtl/idl/PortalObjectsInterfaces.h"

// The three colours of the cache's states, fixed at start.
const std::array<TColor, 3>& PortalCacheColors();

// Fixes the colours and makes the folder "PortalTableCache" of the maker's local application
// data (with its parents); answers the folder, empty when it cannot be made.
QString StartPortalCacheBinding();

// This module's copies of the FIN cache's rates, in the cache's order: they hold their values
// whatever the cache does afterwards. Empty when the module, its export or its rates are
// missing.
std::vector<InterfacePtr<IFIN_ExchangeRate>> GetPortalExchangeRates();
