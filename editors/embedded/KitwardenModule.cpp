// The tool chain service module (System/Kitwarden.so): one tool chain object per embedded
// project, building with the GNU cross compilers of ToolchainFamilies.h.
#include <type_traits>

#include "editors/embedded/KitwardenToolchain.h"
#include "platform/Modules.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_KitwardenExports.h"

RACKMERE_EXPORT int32_t GetKitwardenObj(IProject* Project, const char16_t*, const char16_t*, const char16_t*,
                                        IInterface** Manager) {
    if (!Manager) return int32_t(0x80004003);
    *Manager = nullptr;
    if (!Project) return int32_t(0x80070057);
    try {
        auto* toolchain = new kitwarden::TKitwardenToolchain(Project);
        *Manager = static_cast<IKitwarden*>(toolchain);
        toolchain->_AddRef();
        return 0;
    } catch (...) {
        return int32_t(0x8000FFFF);
    }
}
static_assert(std::is_same_v<decltype(&GetKitwardenObj), TGetKitwardenObj>);
