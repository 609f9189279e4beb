#include "rtl/scriptbindings/ScriptHandles.h"

#include "rtl/script/DCScriptMarshal.h"

namespace script_bindings {

int64_t TScriptHandles::Handle(uintptr_t address) {
    if (address == 0) return 0;
    auto [it, added] = FHandles.try_emplace(address, 0);
    if (added) {
        it->second = cFirstHandle + static_cast<int64_t>(FAddresses.size());
        FAddresses.push_back(address);
    }
    return it->second;
}

uintptr_t TScriptHandles::Lookup(int64_t handle) const {
    if (handle == 0) return 0;
    const int64_t index = handle - cFirstHandle;
    if (index < 0 || index >= static_cast<int64_t>(FAddresses.size()))
        throw EScriptError(QStringLiteral("Unknown handle %1: only numbers this program handed to the script "
                                          "stand for objects")
                               .arg(handle));
    return FAddresses[static_cast<size_t>(index)];
}

int64_t TScriptHandles::Find(uintptr_t address) const {
    const auto it = FHandles.find(address);
    return it == FHandles.end() ? 0 : it->second;
}

TScriptHandles& TScriptHandles::Module() {
    static TScriptHandles table;
    return table;
}

uintptr_t HandleArgument(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.IsNull() || v.IsEmpty()) return 0;
    return TScriptHandles::Module().Lookup(ScriptMarshalDetail::CheckedInteger<int64_t>(v, "Pointer"));
}

TScriptValue HandleResult(uintptr_t address) {
    return TScriptValue(TScriptHandles::Module().Handle(address));
}

} // namespace script_bindings
