// The devices view's server module: what the host starts under the name "Gatecraft".
#pragma once

#include "rtl/plugin/RT_ServerImplementation.h"

namespace gatecraft {

class TGatecraftServerModule : public TServerModule {
public:
    explicit TGatecraftServerModule(const InterfacePtr<IClient>& AClient);
    ~TGatecraftServerModule() override;
};

} // namespace gatecraft
