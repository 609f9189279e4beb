// A plug-in that only uses the client binding: tests load it into a process and ask it
// what it bound and what its wrappers answer there.
#include <QVariantMap>

#include "rtl/binding/Rt_ClientAPI.h"
#include "platform/Modules.h"

// Fills Result with "Bound" and "Unbound" (export names), "Client" (the address of the
// module's IClient, 0 for none), "Prefs" (every preference getter's answer) and the
// answers of a few other wrappers.
RACKMERE_EXPORT void ClientUser_Probe(QVariantMap* Result) {
    SetAllClientApiProcedures();
    QStringList bound, unbound;
    for (const QString& name : ClientApiProcedureNames())
        (ClientApiProcedureBound(name.toLatin1().constData()) ? bound : unbound) << name;
    QVariantMap& r = *Result;
    r[QStringLiteral("Bound")] = bound;
    r[QStringLiteral("Unbound")] = unbound;
    r[QStringLiteral("Client")] = QVariant::fromValue(reinterpret_cast<quintptr>(Client().Get()));
    r[QStringLiteral("HoverTextHint")] = ClientAPI_GetPrefConnectivityInsightHoverTextHint();
    r[QStringLiteral("ThumbnailSize")] = ClientAPI_GetFavoritesThumbnailSize();
    r[QStringLiteral("GetFileSize")] = GetFileSize(QStringLiteral("/no/such/file"));
    r[QStringLiteral("Grouping")] = static_cast<int>(ClientAPI_GetGroupingInDocumentsBar());
    r[QStringLiteral("ExtractFileDirFromPath")] = ExtractFileDirFromPath(QStringLiteral("C:\\x\\a.txt"));
    r[QStringLiteral("UseSystemLocaleLanguage")] = ClientAPI_GetUseSystemLocaleLanguage();
    QVariantMap prefs;
#define PROBE_BOOL(P, Name, Default) prefs[QStringLiteral(#Name)] = ClientAPI_Get##Name();
#define PROBE_INT(P, Wrapper, Export, Type, Default)                                                         \
    prefs[QStringLiteral(#Wrapper)] = int(ClientAPI_Get##Wrapper());
    RT_CLIENTAPI_BOOL_PREFS(PROBE_BOOL, )
    RT_CLIENTAPI_INT_PREFS(PROBE_INT, )
#undef PROBE_BOOL
#undef PROBE_INT
    r[QStringLiteral("Prefs")] = prefs;
}
