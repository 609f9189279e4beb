#include "rtl/scriptbindings/ScriptHandles.h"

#include "rtl/script/DCScriptMarshal.h"

namespace script_bindings {

namespace {

const char* KindName(THandleKind kind) {
    switch (kind) {
    case hkDC:
        return "device context";
    case hkBitmap:
        return "bitmap";
    case hkText:
        return "text buffer";
    case hkFile:
        return "file variable";
    default:
        return "pointer";
    }
}

} // namespace

int64_t TScriptHandles::Handle(uintptr_t address, THandleKind kind) {
    if (address == 0) return 0;
    auto [it, added] = FHandles.try_emplace({address, kind}, 0);
    if (added) {
        it->second = cFirstHandle + static_cast<int64_t>(FEntries.size());
        FEntries.push_back({address, kind});
    }
    return it->second;
}

uintptr_t TScriptHandles::Lookup(int64_t handle, THandleKind kind) const {
    if (handle == 0) return 0;
    const int64_t index = handle - cFirstHandle;
    if (index < 0 || index >= static_cast<int64_t>(FEntries.size()))
        throw EScriptError(QStringLiteral("Unknown handle %1: only numbers this program handed to the script "
                                          "stand for objects")
                               .arg(handle));
    const TEntry& entry = FEntries[static_cast<size_t>(index)];
    if (entry.Kind != kind)
        throw EScriptError(QStringLiteral("Handle %1 stands for a %2, not a %3")
                               .arg(handle)
                               .arg(QLatin1String(KindName(entry.Kind)), QLatin1String(KindName(kind))));
    return entry.Address;
}

int64_t TScriptHandles::Find(uintptr_t address, THandleKind kind) const {
    const auto it = FHandles.find({address, kind});
    return it == FHandles.end() ? 0 : it->second;
}

TScriptHandles& TScriptHandles::Module() {
    static TScriptHandles table;
    return table;
}

uintptr_t HandleArgument(const TScriptValue& value, THandleKind kind) {
    const TScriptValue& v = value.Deref();
    if (v.IsNull() || v.IsEmpty()) return 0;
    return TScriptHandles::Module().Lookup(ScriptMarshalDetail::CheckedInteger<int64_t>(v, "Pointer"), kind);
}

TScriptValue HandleResult(uintptr_t address, THandleKind kind) {
    return TScriptValue(TScriptHandles::Module().Handle(address, kind));
}

} // namespace script_bindings
