// The module's table of live objects that scripts hold as numbers: raw addresses (an
// object given to Obj2Int, a pointer, device context or bitmap an editor answers) reach a
// script only as a handle of this table, and a number coming back from a script is looked
// up here before anything receives it, so a script can never make up an address.
//
// A handle stands for one address for the life of the module: the same address always
// gets the same handle, and a handle the table never gave out is refused.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "rtl/script/DCScriptValue.h"

namespace script_bindings {

class TScriptHandles {
public:
    // 0 for 0; the handle already given for the address, or a new one.
    int64_t Handle(uintptr_t address);
    // 0 for 0; EScriptError "Unknown handle N" for a number the table did not give out.
    uintptr_t Lookup(int64_t handle) const;
    // The handle given for the address, or 0 when it has none.
    int64_t Find(uintptr_t address) const;

    // This module's table (each module carries its own runtime, so its own handles).
    static TScriptHandles& Module();

    // Handles start far above the small numbers a script uses as counts or flags, so that a
    // number written by mistake is refused rather than taken for an object.
    static constexpr int64_t cFirstHandle = 0x10001;

private:
    std::map<uintptr_t, int64_t> FHandles;
    std::vector<uintptr_t> FAddresses; // by handle - cFirstHandle
};

// A script's number as a handle's address (Lookup on the module's table); the value must
// be an integer.
uintptr_t HandleArgument(const TScriptValue& value);
// An address as the script's number: its handle in the module's table.
TScriptValue HandleResult(uintptr_t address);

// The address an object value of a script stands for: the object's identity for an
// interface (the same for every reference to it), else the script object itself.
// EScriptError for a value that holds no object.
uintptr_t ScriptObjectAddress(const TScriptValue& value);

} // namespace script_bindings
