// The scripting system's server module: what the host starts under the name "Quillrun".
#pragma once

#include "rtl/plugin/RT_ServerImplementation.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace quillrun {

class TQuillrunServerModule : public TServerModule {
public:
    // Scripts see the runtime through the binding units, registered into this module's
    // registry when the module starts.
    explicit TQuillrunServerModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Quillrun")) {
        script_bindings::RegisterScriptBindings();
    }
};

} // namespace quillrun
