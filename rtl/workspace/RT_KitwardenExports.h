// The export of the toolchain service module (System/Kitwarden.so) that the workspace
// binds: both the binder and the modules that stand in for it compile against this one
// signature. The texts are zero-terminated UTF-16; Manager receives one reference (nil
// when the module has no service for the project); 0 is success.
#pragma once

#include <cstdint>

class IInterface;
class IProject;

inline constexpr const char* cKitwardenModuleName = "Kitwarden.so";
inline constexpr const char* cGetKitwardenObjName = "GetKitwardenObj";

extern "C" {
using TGetKitwardenObj = int32_t (*)(IProject* Project, const char16_t* Text1, const char16_t* Text2,
                                     const char16_t* Text3, IInterface** Manager);
}
