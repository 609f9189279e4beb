// The scripting system's server module: what the host starts under the name "Quillrun". It
// owns the settings objects for its life and offers their option pages "GlobalProjects"
// and "FormDesigner".
#pragma once

#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace quillrun {

class TQuillrunServerModule : public TServerModule {
public:
    explicit TQuillrunServerModule(const InterfacePtr<IClient>& AClient);
    ~TQuillrunServerModule() override;

    void FlushOptions() override;
    void ReloadOptions() override;

protected:
    void RegisterOptionsPages() override;
    void RegisterCommands() override;
};

} // namespace quillrun
