// Binding a table of procedure slots to the host's exports by name: shared by the client
// API and the virtual-file-system API bindings.
#pragma once

#include <cstddef>
#include <vector>

#include <QStringList>

#include "platform/Modules.h"

// A slot of a table of procedure pointers: the export's name and the slot's offset.
struct TApiSlotName {
    const char* Name;
    size_t Offset;
};
using TApiSlotNames = std::vector<TApiSlotName>;

// Looks every name up on Host; a null Host clears every slot.
void BindApiSlots(void* Slots, const TApiSlotNames& Names, HMODULE Host);
bool ApiSlotBound(const void* Slots, const TApiSlotNames& Names, const char* ExportName);
QStringList ApiSlotNameList(const TApiSlotNames& Names);

// The slot type and the name table of a contract list P(name, result, parameters).
#define RT_API_SLOT_FIELD(Name, Result, Params) Result(*Name) Params = nullptr;
#define RT_API_SLOT_NAME(Type, Name) {#Name, offsetof(Type, Name)},
