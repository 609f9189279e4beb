// The scripting system's server module: what the host starts under the name "Quillrun".
#pragma once

#include "rtl/plugin/RT_ServerImplementation.h"

namespace quillrun {

class TQuillrunServerModule : public TServerModule {
public:
    explicit TQuillrunServerModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Quillrun")) {}
};

} // namespace quillrun
