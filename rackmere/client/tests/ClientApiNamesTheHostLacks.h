// The ClientAPI_ names that the binding knows and this host does not export.
#pragma once

#include <QStringList>

namespace hosttest {

// The design-insight preferences and UseExternalWebBrowser: the 22 names this host does not
// export.
inline QStringList NamesTheHostLacks() {
    QStringList names;
    for (const char* pref :
         {"PrefEnableDocumentInsight", "PrefEnableProjectInsight", "PrefEnableConnectivityInsight",
          "PrefConnectivityInsightHoverTree", "PrefConnectivityInsightHoverPreview",
          "PrefConnectivityInsightHoverTextHint", "PrefConnectivityInsightClickTree",
          "PrefConnectivityInsightClickPreview", "PrefConnectivityInsightClickTextHint",
          "PrefConnectivityInsightHoverDelay", "UseExternalWebBrowser"})
        names << QStringLiteral("ClientAPI_Get") + QLatin1String(pref)
              << QStringLiteral("ClientAPI_Set") + QLatin1String(pref);
    return names;
}

} // namespace hosttest
