// The ClientAPI_ names that the binding knows and this host does not export.
#pragma once

#include <QStringList>

namespace hosttest {

// UseExternalWebBrowser: the names this host does not export.
inline QStringList NamesTheHostLacks() {
    return {QStringLiteral("ClientAPI_GetUseExternalWebBrowser"),
            QStringLiteral("ClientAPI_SetUseExternalWebBrowser")};
}

} // namespace hosttest
