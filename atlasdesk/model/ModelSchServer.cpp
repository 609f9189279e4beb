#include "atlasdesk/model/ModelSchServer.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace atlasdesk {

InterfacePtr<ISch_ServerInterface> SchServer() {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(QStringLiteral("SCH"));
    InterfacePtr<ISch_ServerInterface> server;
    if (module) Supports(module, server);
    return server;
}

} // namespace atlasdesk
