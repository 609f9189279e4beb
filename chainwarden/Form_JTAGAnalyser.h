// The diagnostic traffic log: an adaptor through which line activity can be written to
// the log of an analyser view. The library keeps one adaptor without a view, so by
// default every operation does nothing.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/ChainwardenTrafficLog.h"
#include "rtl/korvo/Rt_TAP.h"

namespace chainwarden {

// What an analyser view keeps: the line log and the TDO log with their line counters,
// a TAP model that follows the logged clocks, and a hexadecimal trace of every line write.
class TJTagAnalyserLog {
public:
    bool Enabled = true;
    QString BaseName = QStringLiteral("Analyser");
    QString LogFolder; // where SaveAndClear writes; the working folder when empty

    void CountBegin();
    void CountEnd();
    void AddBitsIn(int32_t Count) { FBitsIn += Count; }
    void AddBitsOut(int32_t Count) { FBitsOut += Count; }
    void LineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI);
    void Clock(int32_t Mode, int32_t TMS, int32_t TDI);
    void ReadTDO(int32_t Bit);
    void CapturedBits(const QString& Bits);
    // Writes "<base>_JTAG.txt" (with the trace as its last line) and "<base>_JTAGOut.txt";
    // raises EFileError when a file cannot be written, and clears only after both were.
    void SaveAndClear();

    const QStringList& LineLog() const { return FLineLog; }
    const QStringList& TdoLog() const { return FTdoLog; }
    const QString& Trace() const { return FTrace; }
    const QString& GatheredBits() const { return FGathered; }
    int32_t EventCount() const { return FEvents; }
    int64_t BitsIn() const { return FBitsIn; }
    int64_t BitsOut() const { return FBitsOut; }

private:
    void CloseShiftOnLastLine();
    void AddTdoLine(const QString& Bit);

    TTapSimulator FTap;
    QStringList FLineLog;
    QStringList FTdoLog;
    int32_t FLineCounter = 0;
    int32_t FTdoCounter = 0;
    QString FGathered;
    QString FTrace;
    int32_t FLastTCK = 0;
    int32_t FNesting = 0;
    int32_t FEvents = 0;
    int64_t FBitsIn = 0;
    int64_t FBitsOut = 0;
};

// A failing view's error (a log file that cannot be written) comes back as the failure
// status of the operation.
class TJTagAnalyserAdaptor : public TInterfacedObject<IJTagTrafficLogImpl> {
public:
    // View: the analyser view's log, not owned; nil for none.
    explicit TJTagAnalyserAdaptor(TJTagAnalyserLog* View = nullptr)
        : FView(View) {}

    void BeginShift() override;
    void EndShift() override;
    void BeginScan() override;
    void EndScan() override;
    void AddBitsIn(int32_t Count) override;
    void AddBitsOut(int32_t Count) override;
    void LogLineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI) override;
    void LogClock(int32_t Mode, int32_t TMS, int32_t TDI) override;
    void LogReadTDO(int32_t Bit) override;
    void LogCapturedBits(const QString& Bits) override;
    void SaveAndClear() override;

private:
    // The view's log while it is there and enabled; nil otherwise, when nothing is logged.
    TJTagAnalyserLog* View() const { return FView && FView->Enabled ? FView : nullptr; }

    TJTagAnalyserLog* FView;
};

} // namespace chainwarden
