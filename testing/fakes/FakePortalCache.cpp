// Stands in for the portal cache module (built as System/VarnoxPortalCache.so). Its FIN cache
// is a rates result read from an XML file: the one named by RACKMERE_PORTAL_FIN_FILE, else
// PortalCache_FIN.xml beside the module. GetPortal answers an empty portal object.
//   FakePortalCache_Load(path)  reads another file now (empty: the default again)
//   FakePortalCache_Drop()      lets go of the cache, as a cache that refreshes would
#include <dlfcn.h>

#include <QFileInfo>

#include "platform/Modules.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/portal/PortalClasses.h"

namespace {

InterfacePtr<IPortalObject> gCache;

QString DefaultFile() {
    const QByteArray named = qgetenv("RACKMERE_PORTAL_FIN_FILE");
    if (!named.isEmpty()) return QString::fromLocal8Bit(named);
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&DefaultFile), &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
           QStringLiteral("/PortalCache_FIN.xml");
}

void Load(const QString& Path) {
    gCache = CreatePortalObject(QStringLiteral("TResult_GetFIN_ExchangeRates"));
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return;
    TXMLStringSerializer source;
    source.SetBytes(file.readAll());
    TXMLElement root;
    root.ReadFrom(source);
    PortalObjectOf(gCache.Get())->ReadFrom(root);
}

} // namespace

RACKMERE_EXPORT HRESULT GetCache_FIN(IInterface** Result) {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        if (!gCache) Load(DefaultFile());
        *Result = InterfacePtr<IInterface>(gCache).Detach();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

RACKMERE_EXPORT HRESULT GetPortal(IInterface** Result) {
    if (!Result) return E_POINTER;
    *Result = InterfacePtr<IInterface>(CreatePortalObject(QStringLiteral("TPRT_Result"))).Detach();
    return S_OK;
}

RACKMERE_EXPORT void FakePortalCache_Load(const char* Path) {
    const QString path = QString::fromUtf8(Path);
    Load(path.isEmpty() ? DefaultFile() : path);
}

RACKMERE_EXPORT void FakePortalCache_Drop() {
    gCache = nullptr;
}
