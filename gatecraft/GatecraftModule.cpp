#include "gatecraft/GatecraftModule.h"

#include "gatecraft/StartupScan.h"
#include "rtl/binding/Rt_Process.h"

namespace gatecraft {

TGatecraftServerModule::TGatecraftServerModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Gatecraft")) {
    // On simulated boards the boards found are shown in the host's log until the devices
    // view shows them itself.
    if (!qEnvironmentVariableIsEmpty("RACKMERE_SIM_BOARDS"))
        LogJTagScan([](const QString& line) { AddStartupMessage(line); });
}

TGatecraftServerModule::~TGatecraftServerModule() {
    ReleaseJTagHardware();
}

} // namespace gatecraft

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    return ServerFactoryInvoke<gatecraft::TGatecraftServerModule>(AClient, AServerModule);
}
