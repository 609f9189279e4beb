// One memory space of a processor device as the rows of a hex data set, so that a memory
// view can browse and edit target memory; and the routines the memory views share: the
// Intel HEX writer and the reader of address and size texts.
//
// Element addresses at or above 0xFF000000 form the peripheral region: with a block size
// set, runs there are moved in blocks of that many elements, as peripherals may not accept
// longer bursts. Every fetch and store is checked against the size of the space first: an
// element outside the space is an error, never shown as data.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "rtl/deviceforms/XPHexEditorDataSet.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/plugin/processor/RT_AddressText.h"

// A fetch or store outside the memory space.
RACKMERE_DECLARE_EXCEPTION(EMemoryRangeError, Exception)

inline constexpr int64_t cPeripheralRegionStart = 0xFF000000;

class TKorvoMemDataSet : public THexEditorDataSet {
    Q_OBJECT
public:
    // Sized from the space: its length and width, the device's byte order, cells per
    // element, and a row of about 16 cells that holds whole elements.
    TKorvoMemDataSet(QObject* AOwner, const InterfacePtr<IMemorySpace>& AMemorySpace,
                     const InterfacePtr<IKorvoDevice>& ADevice);

    virtual InterfacePtr<IMemorySpace> GetMemorySpace() { return FMemorySpace; }
    // Replaces the space; nothing is fetched again until the cache is invalidated.
    virtual void SetMemorySpace(const InterfacePtr<IMemorySpace>& Value) { FMemorySpace = Value; }
    // Elements per transfer inside the peripheral region; 0: no block transfers.
    uint32_t GetTransferBlockSize() const { return FTransferBlockSize; }
    void SetTransferBlockSize(uint32_t Value) { FTransferBlockSize = Value; }
    InterfacePtr<IKorvoDevice> GetDevice() const { return FDevice; }
    // Given the elements just read from the space, and those about to be written to it: a
    // processor's views show and edit its program where the debugger has changed memory.
    using TElementsHook = std::function<void(uint32_t* Values, int64_t First, uint32_t Count)>;
    TElementsHook AfterRead;
    TElementsHook BeforeWrite;

protected:
    bool DoOpen() override;
    void ReadElements(uint32_t* Values, int64_t First, int32_t Count) override;
    void WriteElements(uint32_t* Values, int64_t First, int32_t Count) override;

private:
    void CheckRange(int64_t First, uint32_t Count, const char* What);
    void Transfer(uint32_t* Values, int64_t First, uint32_t Count, bool Write);

    InterfacePtr<IKorvoDevice> FDevice;
    InterfacePtr<IMemorySpace> FMemorySpace;
    uint32_t FTransferBlockSize = 0;
};

// Writes Bytes elements of the space from FirstElement as Intel HEX, the first byte at
// FileAddress, BytesPerLine data bytes a record at most; one element gives its low byte.
// A record never crosses a 64 KiB boundary: each segment gets its extended linear address
// record. False without a space; a failed read raises and writes no file.
bool SaveMemoryAsIntelHex(const InterfacePtr<IMemorySpace>& MemorySpace, const QString& FileName,
                          int32_t BytesPerLine, int64_t FirstElement, int64_t Bytes, int64_t FileAddress);

// An address or size text as ParseAddressText reads it (1k = 1024, 0x1000 = 4096,
// 1_000 = 1000, $FF = 255); 0 for a text it refuses.
int64_t AddressTextToValue(const QString& Text);
// "0x" and 8 upper-case hexadecimal digits (more when the value needs them).
QString AddressToText(int64_t Value);
// The workspace's embedded tools, which the memory views may ask of the workspace: Service
// becomes nil when no workspace runs or it does not offer them. True when it was found.
bool GetWorkspaceMemoryService(InterfacePtr<IWorkspaceEmbeddedTools>& Service);
