// The integrated-library module ("Shelvane") seen from the runtime: its manager exports are
// reached only while the module is already in the process; nothing here ever loads it.
#pragma once

#include <QString>

#include "platform/Interfaces.h"
#include "platform/Modules.h"

inline const QString cShelvaneModuleName = QStringLiteral("Shelvane.so");

// Calls the module's export of the shape HRESULT (I** Result) and answers its interface;
// nil when the module is not loaded, lacks the export, or the export reports a failure
// (whatever it left in the result is released).
template <class I> InterfacePtr<I> ShelvaneInterface(const char* AExport) {
    HMODULE module = GetModuleHandle(cShelvaneModuleName);
    if (!module) return nullptr;
    auto get = reinterpret_cast<HRESULT (*)(I**)>(GetProcAddress(module, AExport));
    if (!get) return nullptr;
    I* raw = nullptr;
    const HRESULT status = get(&raw);
    InterfacePtr<I> result = InterfacePtr<I>::Adopt(raw);
    if (Failed(status)) return nullptr;
    return result;
}
