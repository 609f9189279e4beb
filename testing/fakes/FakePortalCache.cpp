// Stands in for the portal cache module (built as System/VarnoxPortalCache.so). Its FIN cache
// is a rates result read from an XML file: the one named by RACKMERE_PORTAL_FIN_FILE, else
// PortalCache_FIN.xml beside the module. GetPortal answers the portal connection, one per
// process: signed out at first, its sign-in signs in the test account "Portal Test User"
// ("test.user") at once, whatever name and password it is given (it keeps neither, and its
// Password is always empty).
//   FakePortalCache_Load(path)        reads another file now (empty: the default again)
//   FakePortalCache_Drop()            lets go of the cache, as a cache that refreshes would
//   FakePortalCache_RefuseSignIn(n)   the next n sign-ins fail (the account stays signed out)
//   FakePortalCache_SignInCount()     sign-ins asked for so far
#include <dlfcn.h>

#include <QFileInfo>

#include "platform/Modules.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/portal/PortalClasses.h"

namespace {

InterfacePtr<IPortalObject> gCache;

class TFakePortal : public TInterfacedObject<IJKWVarnoxPortalImpl> {
public:
    bool Login(const QString&, const QString&, int32_t) override {
        ++SignIns;
        if (Refusals > 0) {
            --Refusals;
            FSignedIn = false;
            return false;
        }
        FSignedIn = true;
        return true;
    }
    void ResetPassWord() override {}
    bool Logout() override {
        const bool was = FSignedIn;
        FSignedIn = false;
        return was;
    }
    bool LoggedIn() override { return FSignedIn; }
    bool LoggingIn() override { return false; }
    QString FullName() override { return FSignedIn ? QStringLiteral("Portal Test User") : QString(); }
    QString UserName() override { return FSignedIn ? QStringLiteral("test.user") : QString(); }
    QString Password() override { return QString(); }
    QString PortalSessionHandle() override { return FSignedIn ? QStringLiteral("test-session") : QString(); }
    bool IsBusy() override { return false; }
    void AddVarnoxPortalEvent(const QString&) override {}

    int Refusals = 0;
    int SignIns = 0;

private:
    bool FSignedIn = false;
};

TFakePortal& Portal() {
    // Kept for the life of the process: the host holds its connection until it ends.
    static TFakePortal* portal = new TFakePortal;
    static const InterfacePtr<IJKWVarnoxPortal> held(portal);
    return *portal;
}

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
    *Result = InterfacePtr<IJKWVarnoxPortal>(&Portal()).Detach();
    return S_OK;
}

RACKMERE_EXPORT void FakePortalCache_RefuseSignIn(int Count) {
    Portal().Refusals = Count;
}

RACKMERE_EXPORT int FakePortalCache_SignInCount() {
    return Portal().SignIns;
}

RACKMERE_EXPORT void FakePortalCache_Load(const char* Path) {
    const QString path = QString::fromUtf8(Path);
    Load(path.isEmpty() ? DefaultFile() : path);
}

RACKMERE_EXPORT void FakePortalCache_Drop() {
    gCache = nullptr;
}
