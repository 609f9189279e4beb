/*
 * Checks a processor's registers and memory through functions the caller supplies, and logs the
 * outcome line by line. Both tests save what they are about to overwrite, write test values,
 * compare what comes back and put the saved contents back. They differ on failure: the register
 * pass logs a mismatch and goes on to the end, while the memory test stops at the first bad block.
 * Inside the memory test failures travel as exceptions, which become a log line and a false result
 * before it returns.
 */
#include "benchware/framework/Rt_ProcessorSelfTest.h"

#include <algorithm>
#include <vector>

#include <QRandomGenerator>

#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// Pads with zeros to eight digits, so 0x1A shows as "0000001A" and the columns of the log line up.
QString Hex8(uint32_t Value) {
    return QStringLiteral("%1").arg(Value, 8, 16, QLatin1Char('0')).toUpper();
}

// Two buffers of this many elements hold a block and its saved contents.
constexpr size_t cBufferUnits = 0x10000;

// Count must not exceed cBufferUnits, because Transfer gets bare pointers and no buffer size.
// One-byte patterns also need Count to be at most 256, or the index would no longer fit the low
// byte.
void PatternTest(const TMemoryTransfer& Transfer, TSelfTestLog& Log, const QString& Name, int64_t Count,
                 uint64_t Address, bool OneByte) {
    std::vector<uint32_t> work(cBufferUnits, 0), saved(cBufferUnits, 0);
    // Saving comes before the try block: if this first read raises, nothing has been written yet
    // and there is nothing to restore.
    Transfer(false, saved.data(), Count, Address);
    // Negative numbers with the index in their low byte: only that byte may reach memory.
    for (int64_t i = 0; i < Count; ++i)
        work[size_t(i)] = OneByte ? uint32_t(i) - 256u : uint32_t(i);
    try {
        Transfer(true, work.data(), Count, Address);
        // The same buffer is read into next, so the written pattern is wiped first. Otherwise an
        // element the read left alone could still hold its written value and match.
        std::fill(work.begin(), work.end(), 0);
        Transfer(false, work.data(), Count, Address);
        for (int64_t i = 0; i < Count; ++i)
            if (work[size_t(i)] != uint32_t(i))
                throw ETestFailed(QStringLiteral("[") + Name +
                                  QStringLiteral("] read/write at address %1").arg(QString::number(i, 16)));
    } catch (...) {
        // The block is restored before the exception goes on. The bare throw keeps its type, by
        // which MemoryTest tells a mismatch from any other error.
        Transfer(true, saved.data(), Count, Address);
        throw;
    }
    Transfer(true, saved.data(), Count, Address);
    Log.Line(QStringLiteral("Passed [") + Name + QStringLiteral("]"));
}

} // namespace

void TSelfTestLog::Line(const QString& Text) {
    const QString line = Text.isEmpty() ? QStringLiteral("---") : Text;
    // The line is kept before the workspace is looked up, so the caller's copy is complete even
    // when there is no workspace.
    FLines << line;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QByteArray bytes = line.toUtf8();
    workspace->DM_AddOutputLine(bytes.data(), false);
}

// Read, Write and Mask must be set if there are registers to test, since calling an empty
// std::function throws.
bool RegisterTestPass(int Round, const TRegisterTestMoves& Moves, TSelfTestLog& Log) {
    Log.Line(QStringLiteral("Register Test:") + QString::number(Round));
    // The snapshot covers the registers that are skipped for writing too, because the final loop
    // may still check them for changes.
    std::vector<uint32_t> snapshot(size_t(Moves.Count), 0);
    for (int32_t i = 0; i < Moves.Count; ++i)
        snapshot[size_t(i)] = Moves.Read(i);
    bool passed = true;
    for (int32_t i = 0; i < Moves.Count; ++i) {
        if (Moves.SkipWrite(i)) continue;
        const uint32_t random = QRandomGenerator::global()->generate();
        // The mask is applied before writing, so the value can be compared directly with Read,
        // which answers masked values as well.
        const uint32_t test = Moves.Mask(i, Moves.TestValue ? Moves.TestValue(Round, random) : random);
        const uint32_t before = Moves.ReadRaw ? Moves.ReadRaw(i) : Moves.Read(i);
        Moves.Write(i, test);
        const uint32_t readback = Moves.Read(i);
        // Put back as found: a masked value would set the bits the mask forces.
        Moves.Write(i, before);
        if (readback != test) {
            passed = false;
            Log.Line(QStringLiteral("  Failed ToWrite/Read Register: ") +
                     Moves.ShortName(i).leftJustified(5) + QStringLiteral("TestData: ") + Hex8(test) +
                     QStringLiteral("  ") + QStringLiteral("Readback: ") + Hex8(readback));
        }
    }
    // Runs only after all writes and restores, so a difference means that a register was not
    // restored or that testing another one disturbed it.
    for (int32_t i = 0; i < Moves.Count; ++i) {
        if (Moves.SkipChange(i)) continue;
        const uint32_t now = Moves.Read(i);
        if (now != snapshot[size_t(i)]) {
            passed = false;
            Log.Line(QStringLiteral("Unexpected Register Change: ") + Moves.ShortName(i).leftJustified(5) +
                     QStringLiteral("  ") + QStringLiteral("From: ") + Hex8(snapshot[size_t(i)]) +
                     QStringLiteral("  ") + QStringLiteral("To: ") + Hex8(now));
        }
    }
    return passed;
}

namespace {

// A block's address as its name shows it: small ones in decimal, others in hexadecimal.
QString BlockAddressText(uint64_t Address) {
    // Address 3 shows as "3" and 0x1000 as "$1000".
    if (Address < 10) return QString::number(Address);
    return u'$' + QString::number(Address, 16).toUpper();
}

} // namespace

bool MemoryTest(const TMemoryTransfer& Transfer, TSelfTestLog& Log, uint64_t LowBase, uint64_t HighBase) {
    Log.Line(QString());
    struct TPattern {
        const char* Prefix;
        int64_t Count;
        bool High;
        uint64_t Offset;
        bool OneByte;
    };
    static constexpr TPattern cPatterns[] = {
        {"Memory", 12, false, 0, false},         {"Memory", 128, false, 0, false},
        {"Memory", 12, true, 0, false},          {"Memory", 128, true, 0, false},
        {"One byte Memory", 12, false, 0, true}, {"One byte Memory", 128, false, 0, true},
        {"One byte Memory", 12, true, 0, true},  {"One byte Memory", 128, true, 0, true},
        {"Memory", 1, false, 0, false},          {"Memory", 1, false, 1, false},
        {"Memory", 1, false, 2, false},          {"Memory", 1, false, 3, false},
    };
    try {
        for (const TPattern& pattern : cPatterns) {
            // With the default bases, the third pattern starts at 0x1000 and the last, with offset
            // 3, at address 3.
            const uint64_t address = (pattern.High ? HighBase : LowBase) + pattern.Offset;
            const QString name = QLatin1String(pattern.Prefix) + QStringLiteral(" addr=") +
                                 BlockAddressText(address) + QStringLiteral(" length=") +
                                 QString::number(pattern.Count);
            PatternTest(Transfer, Log, name, pattern.Count, address, pattern.OneByte);
        }
    } catch (const ETestFailed& e) {
        // The number in the message is the hexadecimal offset within the block, so a mismatch at
        // element 10 reads "address a".
        Log.Line(QStringLiteral("Fail ") + e.Message());
        return false;
    } catch (...) {
        Log.Line(QStringLiteral("!!!!Unexpected exception!!!!"));
        return false;
    }
    return true;
}

} // namespace benchware
