/*
 * Writes and reads a table of procedure pointers through byte offsets, so the same routines serve
 * tables of different types. The table's real type is unknown here, so addresses are copied with
 * memcpy.
 */
#include "rtl/binding/Rt_ApiBinding.h"

#include <cstring>

namespace {
void* SlotAt(const void* Slots, size_t Offset) {
    void* address = nullptr;
    std::memcpy(&address, static_cast<const char*>(Slots) + Offset, sizeof address);
    return address;
}
} // namespace

void BindApiSlots(void* Slots, const TApiSlotNames& Names, HMODULE Host) {
    for (const TApiSlotName& slot : Names) {
        // A name the host lacks stores null over any earlier address, and ApiSlotBound then
        // answers false.
        void* address = Host ? GetProcAddress(Host, slot.Name) : nullptr;
        std::memcpy(static_cast<char*>(Slots) + slot.Offset, &address, sizeof address);
    }
}

bool ApiSlotBound(const void* Slots, const TApiSlotNames& Names, const char* ExportName) {
    for (const TApiSlotName& slot : Names)
        if (std::strcmp(slot.Name, ExportName) == 0) return SlotAt(Slots, slot.Offset) != nullptr;
    return false;
}

QStringList ApiSlotNameList(const TApiSlotNames& Names) {
    QStringList names;
    for (const TApiSlotName& slot : Names)
        names << QLatin1String(slot.Name);
    return names;
}
