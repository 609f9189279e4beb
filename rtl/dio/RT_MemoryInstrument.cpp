/*
 * Picks out the soft devices whose driver answers IMemoryInstrument, finds them by position,
 * designator or JTAG index, and keeps the table behind the script byte buffers. The list holds
 * drivers, so every lookup queries the memory interface from the kept driver again.
 * MemoryInstrumentManager makes the manager on demand and then has it fill its list. Buffers need
 * no manager: a handle goes through LiveBuffer, and element access through CheckIndex as well.
 * Neither the table nor the global reference is locked, so their callers must not overlap.
 */
#include "rtl/dio/RT_MemoryInstrument.h"

#include <map>

#include <QCoreApplication>

#include "platform/PostRoutine.h"
#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace {

InterfacePtr<IMemoryInstrumentManager> FMemoryManager;

// Handles count up and are never reused, so a stale handle never names a newer buffer.
std::map<uint64_t, QByteArray> FBuffers;
// Raised before use, so the first handle is 1.
uint64_t FLastHandle = 0;

// The reference points into a map node, so allocating or freeing other buffers leaves it valid;
// freeing this one ends it.
QByteArray& LiveBuffer(uint64_t ABuffer) {
    const auto it = FBuffers.find(ABuffer);
    if (it == FBuffers.end())
        throw EByteArrayError(QStringLiteral("%1 is not a byte array of AllocateByteArray").arg(ABuffer));
    return it->second;
}

// A buffer of 4 bytes takes indexes 0..3, and one of length 0 takes none.
void CheckIndex(const QByteArray& ABytes, uint64_t ABuffer, uint32_t AIndex) {
    if (AIndex >= static_cast<uint32_t>(ABytes.size()))
        throw EByteArrayError(QStringLiteral("Index %1 is outside byte array %2 of %3 bytes")
                                  .arg(AIndex)
                                  .arg(ABuffer)
                                  .arg(ABytes.size()));
}

} // namespace

bool TMemoryInstrumentManager::AcceptInstrument(const InterfacePtr<IDeviceLink>& DeviceLink,
                                                InterfacePtr<IInterface>& Instrument) {
    // Cleared first, so a link without a device or without a memory driver leaves nil behind.
    Instrument = nullptr;
    const InterfacePtr<IKorvoDevice> device = DeviceLink->GetKorvoDevice();
    const InterfacePtr<IKorvoDriver> driver = device ? device->KorvoDriver() : nullptr;
    InterfacePtr<IMemoryInstrument> memory;
    if (!driver || !Supports(driver, memory)) return false;
    // The driver is kept: the instrument's own face is not reference counted.
    Instrument = InterfacePtr<IInterface>(driver.Get());
    return true;
}

int32_t TMemoryInstrumentManager::GetMemoryInstrumentCount() {
    return static_cast<int32_t>(FInstruments.size());
}

InterfacePtr<IMemoryInstrument> TMemoryInstrumentManager::GetMemoryInstrument(int32_t Index) {
    if (Index < 0 || Index >= GetMemoryInstrumentCount())
        throw EListError(QStringLiteral("Memory instrument index out of bounds (%1)").arg(Index));
    return QueryInterfacePtr<IMemoryInstrument>(FInstruments[static_cast<size_t>(Index)].Get());
}

InterfacePtr<IMemoryInstrument>
TMemoryInstrumentManager::GetMemoryInstrumentByDesignator(const QString& ADesignator) {
    // With equal designators the first in list order wins.
    for (int32_t i = 0; i < GetMemoryInstrumentCount(); ++i) {
        const InterfacePtr<IMemoryInstrument> instrument = GetMemoryInstrument(i);
        QString designator;
        if (instrument) instrument->GetDesignator(designator);
        if (instrument && designator.compare(ADesignator, Qt::CaseInsensitive) == 0) return instrument;
    }
    return nullptr;
}

InterfacePtr<IMemoryInstrument> TMemoryInstrumentManager::GetMemoryInstrumentByJtagIndex(int32_t AJtagIndex) {
    for (const InterfacePtr<IInterface>& entry : FInstruments) {
        // The index belongs to the device, so the way leads from the kept driver back to its
        // device; entries lacking either are passed over.
        const InterfacePtr<IKorvoDriver> driver = QueryInterfacePtr<IKorvoDriver>(entry.Get());
        const InterfacePtr<IKorvoDevice> device = driver ? driver->GetKorvoDevice() : nullptr;
        if (device && device->JTagIndex() == AJtagIndex)
            return QueryInterfacePtr<IMemoryInstrument>(entry.Get());
    }
    return nullptr;
}

InterfacePtr<IMemoryInstrumentManager> MemoryInstrumentManager() {
    if (FMemoryManager) return FMemoryManager;
    // The manager is registered with the client; it goes before the application.
    static TApplicationPostRoutine resetAtApplicationEnd([] { FMemoryManager.Reset(); });
    resetAtApplicationEnd.Ensure();
    auto* manager = new TMemoryInstrumentManager();
    // The reference is held before Initialize, which hands out references to the manager: dropping
    // the last of those would otherwise free it.
    FMemoryManager = InterfacePtr<IMemoryInstrumentManager>(manager);
    manager->Initialize();
    return FMemoryManager;
}

uint64_t AllocateByteArray(uint32_t ALength) {
    // Checked before a handle is drawn, so a refused length uses none up; a length of 0 is
    // allowed.
    if (ALength > cMaxByteArrayLength)
        throw EByteArrayError(QStringLiteral("A byte array of %1 bytes is longer than the %2 bytes allowed")
                                  .arg(ALength)
                                  .arg(cMaxByteArrayLength));
    const uint64_t handle = ++FLastHandle;
    FBuffers.emplace(handle, QByteArray(static_cast<qsizetype>(ALength), '\0'));
    return handle;
}

void FreeByteArray(uint64_t ABuffer) {
    // Called for its exception: erase alone would accept an unknown or already freed handle in
    // silence.
    LiveBuffer(ABuffer);
    FBuffers.erase(ABuffer);
}

uint8_t GetByteArrayElement(uint64_t ABuffer, uint32_t AIndex) {
    const QByteArray& bytes = LiveBuffer(ABuffer);
    CheckIndex(bytes, ABuffer, AIndex);
    return static_cast<uint8_t>(bytes[AIndex]);
}

void SetByteArrayElement(uint64_t ABuffer, uint32_t AIndex, uint8_t AValue) {
    QByteArray& bytes = LiveBuffer(ABuffer);
    CheckIndex(bytes, ABuffer, AIndex);
    // Where char is signed, 200 is stored as -56, and the cast in GetByteArrayElement gives 200
    // back.
    bytes[AIndex] = static_cast<char>(AValue);
}

QByteArray& ByteArrayOf(uint64_t ABuffer) {
    return LiveBuffer(ABuffer);
}

int32_t LiveByteArrayCount() {
    return static_cast<int32_t>(FBuffers.size());
}
