// A server module that reports what the client binding found in the process that started
// it. Copied under another file name it serves that name (Atlasdesk.so serves "Atlasdesk").
// When start-up is complete it appends to the file named by $RACKMERE_FAKE_LOG:
//   "<module>: bound <count>"           the ClientAPI_ slots that hold the host's function
//   "<module>: unbound <name> <name>…"  the slots left to the runtime's defaults
//   "<module>: bound-names <name> …"    the names of the bound slots
//   "<module>: client host"             when Client() is the host's IClient, else why not

#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/fakes/ModuleLog.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

using fake_module::OwnName;
using fake_module::Record;

class TBindingProbe : public TServerModule {
public:
    explicit TBindingProbe(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, OwnName()) {}

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IViewNotification> view;
        if (Supports(ANotification, view) && view->GetCode() == cApplicationStartupComplete) Report();
    }

private:
    void Report() {
        SetAllClientApiProcedures();
        QStringList bound, unbound;
        for (const QString& name : ClientApiProcedureNames())
            (ClientApiProcedureBound(name.toLatin1().constData()) ? bound : unbound) << name;
        Record(QStringLiteral("bound %1").arg(bound.size()));
        Record(QStringLiteral("unbound ") + unbound.join(u' '));
        Record(QStringLiteral("bound-names ") + bound.join(u' '));
        Record(QStringLiteral("client ") + DescribeClient());
    }

    // The host's client is the one its export hands out, and it alone knows this module
    // by name: by now the host has listed every server it started.
    QString DescribeClient() {
        const InterfacePtr<IClient> client = Client();
        if (!client) return QStringLiteral("none");
        if (client.Get() != ClientAPI_GetClientInterface().Get())
            return QStringLiteral("differs from the host's export");
        if (client->GetServerModuleByName(OwnName()).Get() != static_cast<IServerModuleImpl*>(this))
            return QStringLiteral("does not know this module");
        return QStringLiteral("host");
    }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TBindingProbe>(AClient, AServerModule);
}
