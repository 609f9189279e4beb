// The self-test that processor drivers run for RunDiagnostic: register passes that write
// and read back every register and check that the others did not change, and a memory
// test of twelve small blocks written, read back and restored. The driver supplies the
// moves; lines go to the workspace's Output panel and are kept for the caller.
#pragma once

#include <cstdint>
#include <functional>

#include <QStringList>

#include "platform/Exception.h"

namespace benchware {

// Raised by the memory test with its formatted message.
class ETestFailed : public Exception {
public:
    using Exception::Exception;
};

// The lines of a run: each to the workspace's Output panel when there is a workspace (an
// empty line as "---"), and kept.
class TSelfTestLog {
public:
    void Line(const QString& Text);
    const QStringList& Lines() const { return FLines; }
    void Clear() { FLines.clear(); }

private:
    QStringList FLines;
};

// What one register pass needs of a driver. Read answers the register with the test mask
// applied; Mask applies the mask to a value.
struct TRegisterTestMoves {
    int32_t Count = 0;
    std::function<uint32_t(int32_t Index)> Read;
    // The register as it is, put back after its test; empty: Read.
    std::function<uint32_t(int32_t Index)> ReadRaw;
    std::function<void(int32_t Index, uint32_t Value)> Write;
    std::function<uint32_t(int32_t Index, uint32_t Value)> Mask;
    std::function<QString(int32_t Index)> ShortName;
    // Registers left out of the write checks, and out of the check for changes.
    std::function<bool(int32_t Index)> SkipWrite = [](int32_t) { return false; };
    std::function<bool(int32_t Index)> SkipChange = [](int32_t) { return false; };
    // The value written in pass Round, before the mask, given a random one; empty: Random.
    std::function<uint32_t(int Round, uint32_t Random)> TestValue;
};

// Pass Round ("Register Test:<Round>"): true when every register read back its random test
// value and none changed unasked.
bool RegisterTestPass(int Round, const TRegisterTestMoves& Moves, TSelfTestLog& Log);

// Moves Count memory units between Buffer (one element per unit) and Address.
using TMemoryTransfer = std::function<void(bool Write, uint32_t* Buffer, int64_t Count, uint64_t Address)>;

// The twelve blocks in order, at LowBase and at HighBase (each block's name tells its
// address); the first that does not read back ends the test with one
// "Fail [...] read/write at address <offset>" line, its block written back first.
bool MemoryTest(const TMemoryTransfer& Transfer, TSelfTestLog& Log, uint64_t LowBase = 0,
                uint64_t HighBase = 0x1000);

} // namespace benchware
