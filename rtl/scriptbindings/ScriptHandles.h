// The module's table of live objects that scripts hold as numbers: raw addresses (an
// object given to Obj2Int, a pointer, device context or bitmap an editor answers) reach a
// script only as a handle of this table, and a number coming back from a script is looked
// up here before anything receives it, so a script can never make up an address.
//
// A handle stands for one address of one kind for the life of the module: the same address
// always gets the same handle, a handle the table never gave out is refused, and so is a
// handle of another kind (a bitmap where a text buffer is read or written, say).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "rtl/script/DCScriptValue.h"

namespace script_bindings {

// What a handle stands for: an object's or editor's address, a device context, a bitmap,
// an 8-bit text buffer, or the file record of a script's file variable.
enum THandleKind : int { hkPointer, hkDC, hkBitmap, hkText, hkFile };

class TScriptHandles {
public:
    // 0 for 0; the handle already given for the address, or a new one.
    int64_t Handle(uintptr_t address, THandleKind kind = hkPointer);
    // 0 for 0; EScriptError "Unknown handle N" for a number the table did not give out, and
    // for a handle of another kind.
    uintptr_t Lookup(int64_t handle, THandleKind kind = hkPointer) const;
    // The handle given for the address, or 0 when it has none.
    int64_t Find(uintptr_t address, THandleKind kind = hkPointer) const;

    // This module's table (each module carries its own runtime, so its own handles).
    static TScriptHandles& Module();

    // Handles start far above the small numbers a script uses as counts or flags, so that a
    // number written by mistake is refused rather than taken for an object.
    static constexpr int64_t cFirstHandle = 0x10001;

private:
    struct TEntry {
        uintptr_t Address;
        THandleKind Kind;
    };
    std::map<std::pair<uintptr_t, THandleKind>, int64_t> FHandles;
    std::vector<TEntry> FEntries; // by handle - cFirstHandle
};

// A script's number as a handle's address (Lookup on the module's table); the value must
// be an integer.
uintptr_t HandleArgument(const TScriptValue& value, THandleKind kind = hkPointer);
// An address as the script's number: its handle in the module's table.
TScriptValue HandleResult(uintptr_t address, THandleKind kind = hkPointer);

// The address an object value of a script stands for: the object's identity for an
// interface (the same for every reference to it), else the script object itself.
// EScriptError for a value that holds no object.
uintptr_t ScriptObjectAddress(const TScriptValue& value);
// Back from such an address: the script's value of the interface object or script object
// while a script still holds it, else Null.
TScriptValue LiveObjectAt(uintptr_t address);

} // namespace script_bindings
