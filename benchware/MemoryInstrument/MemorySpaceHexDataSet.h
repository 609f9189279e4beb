// The hex data set over a device's memory space: one element per memory unit, 16 byte
// cells to a row. Reads and writes that reach outside the memory space raise
// EMemoryRangeError instead of showing zeros as data.
#pragma once

#include "platform/Interfaces.h"
#include "rtl/deviceforms/XPHexEditorDataSet.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

class TMemorySpaceHexDataSet : public THexEditorDataSet {
public:
    explicit TMemorySpaceHexDataSet(const InterfacePtr<IMemorySpace>& Space);

    const InterfacePtr<IMemorySpace>& MemorySpace() const { return FSpace; }
    // Element transfers so far, for the editor's status and for tests.
    int32_t ReadCount() const { return FReads; }
    int32_t WriteCount() const { return FWrites; }

protected:
    void ReadElements(uint32_t* Buffer, int64_t First, int32_t Count) override;
    void WriteElements(uint32_t* Buffer, int64_t First, int32_t Count) override;

private:
    int64_t CheckedAddress(int64_t First, int32_t Count, bool Write) const;

    InterfacePtr<IMemorySpace> FSpace;
    int64_t FUnits = 0;
    int32_t FReads = 0;
    int32_t FWrites = 0;
};

} // namespace benchware
