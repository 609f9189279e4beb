// The Serial Vector Format player: a file is loaded into a list of statement texts, which is
// then played on one device of a JTAG chain through its channel. The channel addresses every
// shift to that device and bypasses the others, so the file's header and trailer padding
// (HIR, HDR, TIR, TDR) is dropped, as are PIO and PIOMAP. TRST is kept and does nothing.
//
// Statements: "!" and "//" begin comments to the end of the line; ";" ends a statement; a
// line break or tab counts as one blank, and blanks inside a parenthesised value are dropped,
// so data continued on the next line joins the digits before it. An empty statement (";;")
// is skipped. A file that ends inside a statement (no ";" after it), or a statement whose
// "(" is never closed, fails to load with the line of that statement named: a cut-off file
// programs nothing.
//
// Played statements:
//   SIR n TDI (hex) [TDO (hex) [MASK (hex)]] [SMASK (hex)]: an instruction shift; n must be
//     the device's instruction length.
//   SDR n TDI (hex) [TDO (hex) [MASK (hex)]] [SMASK (hex)]: a data shift; with TDO it is
//     checked (all bits unless a MASK of n bits says otherwise) and retried up to 33 times.
//     TDI, MASK and SMASK carry over to the next shift of the same kind and length. A value
//     has at least n bits of hex digits, and n is at most 64 Mbit.
//   RUNTEST [state] count TCK|SCK [min SEC] [MAXIMUM max SEC] [ENDSTATE state], or
//   RUNTEST [state] min SEC [MAXIMUM max SEC] [ENDSTATE state]: moves to the run state,
//     clocks a TCK count there and waits at least the time the count takes at the file's
//     FREQUENCY (1 MHz until one is given; a tenth of it in RunTestMode 1) and at least the
//     time in seconds; then moves to the end state (the run state named, when no ENDSTATE is).
//   FREQUENCY [hz HZ]: the TCK rate the counts are timed at.
//   ENDIR state, ENDDR state: the stable state after shifts; STATE path: walks the states.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

class TStringList;
class THighResTimer;

enum TSVFCommand : int {
    eSVF_UndefinedCommand,
    eSVF_ENDDR,
    eSVF_ENDIR,
    eSVF_FREQUENCY,
    eSVF_HDR,
    eSVF_HIR,
    eSVF_PIO,
    eSVF_PIOMAP,
    eSVF_RUNTEST,
    eSVF_SDR,
    eSVF_SIR,
    eSVF_STATE,
    eSVF_TDR,
    eSVF_TIR,
    eSVF_TRST,
};
inline constexpr int cSVFCommandCount = eSVF_TRST + 1;
// "UndefinedCommand", "ENDDR", ... "TRST".
QString SVFCommandName(TSVFCommand Command);
// The command a statement begins with (its first word, ASCII case ignored); undefined for
// any other word.
TSVFCommand ClassifySVFStatement(const QString& Statement);

// Loads FileName into Statements and writes them, one a line, to the file's ".SVFOUT" copy.
// False, after an error box, for a missing file, statements of no known command, or a broken
// statement (the file ends inside it, or its parentheses do not close; the box names its
// line); false without a box when no statement is kept. StopOnError is kept for callers and changes
// nothing here.
bool LoadSerialVectorFile(const QString& FileName, TStringList& Statements, bool StopOnError);
// The same, leaving out the statements that follow a "CHECKING SILICON ID" comment up to the
// next "!" comment.
bool LoadSerialVectorFileSkipSiliconId(const QString& FileName, TStringList& Statements, bool StopOnError);
// Plays Statements on the device at DeviceIndex: the number of bits shifted, or 0 when a
// statement failed and StopOnError is set. The channel's own errors pass to the caller after
// it has been closed.
int32_t PlaySerialVectorFile(const TStringList& Statements, IJTagChannel* Channel, int32_t DeviceIndex,
                             uint8_t RunTestMode, bool StopOnError);

class TSerialVectorProcessor {
public:
    TSerialVectorProcessor(bool AStopOnError, bool ASkipSiliconId);
    virtual ~TSerialVectorProcessor();
    TSerialVectorProcessor(const TSerialVectorProcessor&) = delete;
    TSerialVectorProcessor& operator=(const TSerialVectorProcessor&) = delete;

    // The next statement of Data from Position on (moved past it), without its ";" and
    // comments, line breaks and tabs made blanks; AtEnd when the data ran out.
    virtual QString ReadStatement(const QByteArray& Data, qsizetype& Position, bool& AtEnd);
    bool LoadFromFile(const QString& FileName, TStringList& Statements);
    int32_t Play(const TStringList& Statements);
    bool ExecuteStatement(int32_t Index, const QString& Text, const QString& NextText);
    // False, after an error box, for a name that is no stable state.
    bool SetEndDRState(const QString& Name);
    bool SetEndIRState(const QString& Name);
    // False, after an error box, at a state that cannot follow the one before it.
    bool ProcessStatePath(const QString& Path);
    bool GotoStableState(TTapState Target);
    // Whether Text is a RUNTEST with a wait above 0; sets the run and end states and wait.
    bool ParseRunTest(const QString& Text);
    // False, after an error box, for a rate that is no positive number of HZ.
    bool SetFrequency(const QString& Text);
    void RunTestDelay();
    bool ShiftDataRegister(int32_t Index, int32_t Length, bool HasTDO);
    bool ShiftInstructionRegister(int32_t Length, bool HasTDO);
    // Ends the play at the next wait slice or statement (from any thread); the play then
    // fails with an error box that names the statement. Escape during a wait does the same.
    void RequestStop() { FStop.store(true, std::memory_order_relaxed); }
    bool Stopped() const;

    QString SDR_TDI, SDR_TDO, SDR_MASK, SDR_SMASK;
    QString SIR_TDI, SIR_TDO, SIR_MASK, SIR_SMASK;
    int32_t TotalBits = 0;
    TTapState EndDRState = RUN_TEST_IDLE, EndIRState = RUN_TEST_IDLE, RunState = RUN_TEST_IDLE;
    // The run-test count of TCK clocks; it grows between the retries of a check.
    int32_t RunCount = 0;
    // Whether RunCount clocks TCK (an SCK count is only waited).
    bool RunCountsTCK = true;
    // The state a RUNTEST leaves the TAP in.
    TTapState RunEndState = RUN_TEST_IDLE;
    // The TCK rate of the file's FREQUENCY, at which a count is timed.
    double FrequencyHz = 1e6;
    // The run-test time given in seconds, in microseconds.
    int64_t RunMinimumMicroseconds = 0;
    IJTagChannel* Channel = nullptr;
    int32_t DeviceIndex = -1;
    uint8_t RunTestMode = 0;
    bool SkipSiliconId;
    bool StopOnError;
    int32_t ErrorCount = 0;

protected:
    // Where every run-test wait goes.
    virtual void WaitMicroseconds(uint32_t Microseconds);
    // Clocks RunCount TCK in the stable state the TAP rests in, in batches.
    virtual void ClockRunCount();

private:
    bool IsError(const QString& Message);
    // The shift's value of Length bits from Hex; false (after an error box) when it does not
    // fit, or is longer than its digits or than any shift may be.
    bool Bits(int32_t Index, TSVFCommand Kind, const QString& Field, const QString& Hex, int32_t Length,
              QString& Result);

    std::unique_ptr<THighResTimer> FTimer;
    int32_t FSDRLength = -1, FSIRLength = -1;
    std::atomic<bool> FStop{false};
    // Where the statement ReadStatement last returned began (its first byte kept).
    qsizetype FStatementStart = -1;
};
