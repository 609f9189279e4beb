// The driver of the memory instrument (RAM or ROM inside the FPGA design) and of the
// Wishbone bus probe, in two flavours of one class. It offers the instrument as one byte-
// addressed memory space, as its JTAG registers and through IMemoryInstrument and
// IMemoryInstrument_Internal.
//
// Registers (select code = register index, +0x80 to write; instructions 0x0B and 0x0A):
//   0 "Info" (32; probe: 8, control written, status read), 1 "AddressWidth" (address),
//   2 "DataWidth" (data word), 3.. "ByteAccess<n>" (8 each, one per byte lane),
//   BytesPerWord + 3 "ExtConfiguration" (32, application number in bits 8-15).
// Geometry word (register 0 of the memory instrument): address width in bits 0-7, data
// width in bits 8-23, bit 31 set for ROM.
//
// Memory-space buffers hold one 32-bit element per byte (low 8 bits used). Words are
// big-endian: the byte at the lowest address is the word's most significant byte. A
// transfer that does not lie wholly inside the memory raises EMemoryRangeError and moves
// nothing (a read buffer comes back zero-filled).
#pragma once

#include <QString>

#include "benchware/framework/Rt_RackInstrument.h"
#include "benchware/MemoryInstrument/MemoryInstrumentConfig.h"

namespace benchware {

class TKorvo_MemoryInstrument : public TRackInstrument {
public:
    explicit TKorvo_MemoryInstrument(TMemoryInstrumentKind AKind = eMemoryInstrumentKind_RAM);
    ~TKorvo_MemoryInstrument() override;

    bool IsProbe() const { return FKind == eMemoryInstrumentKind_Probe; }

    // ---- IDeviceInformation ----
    uint32_t GetIdCode() override { return IsProbe() ? 0x100C0473 : 0x100B0473; }
    QString GetDeviceName() override;
    QString GetFamilyName() override { return GetDeviceName(); }
    QString GetFamilyDescription() override;

    // ---- IKorvoDriver ----
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
    uint8_t GetRegisterSelectCode(int32_t RegisterIndex) override { return uint8_t(RegisterIndex); }
    LongBool Supports(char* Action) override;
    int32_t GetProcessorRegisterCount() override { return FBytesPerWord + 4; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    int32_t GetMemorySpaceCount() override { return 1; }
    int64_t GetMemorySpaceSize(int32_t) override;
    uint32_t GetMemorySpaceWidth(int32_t) override;
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Data; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t) override { return 1; }
    QString GetMemorySpaceName(int32_t) override;
    QString GetMemorySpaceShortName(int32_t) override;
    LongBool LittleEndian() override { return FBigEndian ? 0 : -1; }
    LongBool ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) override;
    void ReleaseResources() override;
    bool InvalidateResources() override;
    void CustomAction_Execute(int32_t Index) override;
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;

    // ---- IMemoryInstrument_Internal ----
    int32_t GetAddressWidth() const { return FAddressWidth; }
    int32_t GetDataWidth() const { return FDataWidth; }
    TMemoryInstrumentKind GetKind() const { return FKind; }
    // One word cycle of the probe, with the channel opened around it; ETimeoutError when
    // the bus does not answer within a second.
    uint32_t SingleRead(uint32_t Address);
    void SingleWrite(uint32_t Address, uint32_t Data);

    // ---- IMemoryInstrument ----
    QString GetDesignator();
    // Bytes at a byte address, with the geometry read first.
    void Read(uint8_t* Buffer, uint32_t Address, uint32_t Count);
    void Write(const uint8_t* Buffer, uint32_t Address, uint32_t Count);
    void LoadFromFile(const QString& FileName, uint32_t Address, uint32_t MaxCount);
    void SaveToFile(const QString& FileName, uint32_t Address, uint32_t Count);

    // Reads the geometry once per resource cycle (only with a JTAG channel).
    void ReadGeometry();
    int32_t BytesPerWord() const { return FBytesPerWord; }
    uint8_t ApplicationNumber() const { return FApplicationNumber; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;

private:
    class TMemoryInstrumentObject;
    class TInternalObject;

    void ResolveDesignator();
    bool CustomActionAvailable();
    void ClearResolved();
    // The bus transfer of the instrument's kind; false when there is nothing to move.
    bool Transfer(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write);
    void TransferMemory(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write);
    void TransferProbe(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write);
    void SetWordAddress(uint64_t WordIndex);
    void ByteLane(int32_t Lane, uint32_t& Element, bool Write);
    void ProbeCycle(bool Write, bool Word, uint32_t Address);
    void ProbeByteCycles(uint32_t* Elements, int32_t Count, int32_t Lane, bool Write);
    QString MemorySpaceSuffix();

    int32_t FAddressWidth;
    int32_t FDataWidth;
    TMemoryInstrumentKind FKind;
    int32_t FBytesPerWord = 4;
    bool FBigEndian = true;
    uint8_t FApplicationNumber = 255;
    TMemoryInstrumentApplication* FApplication = nullptr;
    QString FDesignator;
    bool FDesignatorResolved = false;
    bool FGeometryRead = false;
    std::unique_ptr<TMemoryInstrumentObject> FMemoryInstrument;
    std::unique_ptr<TInternalObject> FInternal;
};

// The group of the driver table: a memory instrument for local index 0, a Wishbone probe
// for any other.
HRESULT MemoryInstrumentDriverCount(int32_t* Count) noexcept;
HRESULT CreateMemoryInstrumentDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
