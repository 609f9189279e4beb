// The memory instruments of the design on the board, as scripts reach them: the
// process-wide memory instrument manager, which finds every soft device on the live JTAG
// ports whose driver is a memory instrument (memories and Wishbone probes), and the byte
// buffers that scripts read and write instrument memory through.
//
// A byte buffer is known to scripts only by its handle: a number handed out by
// AllocateByteArray and looked up in the table of live buffers on every use, so a script
// can neither reach memory through a made-up number nor use a buffer after freeing it.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/idl/MemoryInstrumentInterfaces.h"

// A byte buffer handle that is not live, or an index outside its buffer.
RACKMERE_DECLARE_EXCEPTION(EByteArrayError, Exception)

inline constexpr const char* cMemoryInstrumentDeviceName = "MEMORY_INSTRUMENT";
inline constexpr const char* cMemoryInstrumentFamilyName = "MEMORY_INSTRUMENT";
inline constexpr const char* cMemoryInstrumentFamilyDescription = "Memory Instrument Modules";
inline constexpr const char* cWishboneProbeInstrumentDeviceName = "WB_PROBE";
inline constexpr const char* cWishboneProbeInstrumentFamilyName = "WB_PROBE";
inline constexpr const char* cWishboneProbeInstrumentFamilyDescription = "Wishbone Probe Instrument Modules";
// A length of 0 in LoadFromFile: as much as the file holds.
inline constexpr uint32_t cLengthInfinite = 0;

class TMemoryInstrumentManager
    : public TInterfacedExtends<TAbstractInstrumentManager, IMemoryInstrumentManagerImpl> {
public:
    int32_t GetMemoryInstrumentCount() override;
    // Raises EListError outside 0..count-1.
    InterfacePtr<IMemoryInstrument> GetMemoryInstrument(int32_t Index) override;
    // Letter case ignored; nil when none.
    InterfacePtr<IMemoryInstrument> GetMemoryInstrumentByDesignator(const QString& ADesignator) override;
    InterfacePtr<IMemoryInstrument> GetMemoryInstrumentByJtagIndex(int32_t AJtagIndex) override;

protected:
    bool AcceptInstrument(const InterfacePtr<IDeviceLink>& DeviceLink,
                          InterfacePtr<IInterface>& Instrument) override;
};

// The module's manager, made (and its list built) by the first call; the same one after.
// Dropped when the application object goes.
InterfacePtr<IMemoryInstrumentManager> MemoryInstrumentManager();

// The longest buffer: far beyond any instrument's memory, and short of what the process
// could not allocate.
inline constexpr uint32_t cMaxByteArrayLength = 256u << 20;

// A new buffer of ALength bytes, all 0; its handle is never 0. Raises EByteArrayError for a
// length above cMaxByteArrayLength.
uint64_t AllocateByteArray(uint32_t ALength);
// Raises EByteArrayError for a handle that is not a live buffer (freed already included).
void FreeByteArray(uint64_t ABuffer);
uint8_t GetByteArrayElement(uint64_t ABuffer, uint32_t AIndex);
void SetByteArrayElement(uint64_t ABuffer, uint32_t AIndex, uint8_t AValue);
// The bytes of a live buffer, for the memory calls that fill or read it; raises
// EByteArrayError otherwise. Valid until the buffer is freed.
QByteArray& ByteArrayOf(uint64_t ABuffer);
// How many buffers are live (for tests of leaks).
int32_t LiveByteArrayCount();
