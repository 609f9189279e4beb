// The diagnostic traffic log: an adaptor through which line activity can be written to
// the log of an analyser view. The library keeps one adaptor without a view, so by
// default every operation does nothing.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "rtl/korvo/Rt_TAP.h"
#include "platform/Interfaces.h"

namespace chainwarden {

// Used only inside the library, so declared here rather than in the shared contract.
class IJTagTrafficLog : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{AD251A61-3A05-4A9E-91DF-77CDDD23B518}");
    using Interface = IJTagTrafficLog;
    using Parent = IInterface;

    virtual HRESULT BeginShift() noexcept = 0;
    virtual HRESULT EndShift() noexcept = 0;
    virtual HRESULT BeginScan() noexcept = 0;
    virtual HRESULT EndScan() noexcept = 0;
    virtual HRESULT AddBitsIn(int32_t Count) noexcept = 0;
    virtual HRESULT AddBitsOut(int32_t Count) noexcept = 0;
    virtual HRESULT LogLineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI) noexcept = 0;
    virtual HRESULT LogClock(int32_t Mode, int32_t TMS, int32_t TDI) noexcept = 0;
    virtual HRESULT LogReadTDO(int32_t Bit) noexcept = 0;
    virtual HRESULT LogCapturedBits(const QString& Bits) noexcept = 0;
    virtual HRESULT SaveAndClear() noexcept = 0;

protected:
    ~IJTagTrafficLog() = default;
};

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

class TJTagAnalyserAdaptor : public TInterfacedObject<IJTagTrafficLog> {
public:
    // View: the analyser view's log, not owned; nil for none.
    explicit TJTagAnalyserAdaptor(TJTagAnalyserLog* View = nullptr)
        : FView(View) {}

    HRESULT BeginShift() noexcept override;
    HRESULT EndShift() noexcept override;
    HRESULT BeginScan() noexcept override;
    HRESULT EndScan() noexcept override;
    HRESULT AddBitsIn(int32_t Count) noexcept override;
    HRESULT AddBitsOut(int32_t Count) noexcept override;
    HRESULT LogLineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI) noexcept override;
    HRESULT LogClock(int32_t Mode, int32_t TMS, int32_t TDI) noexcept override;
    HRESULT LogReadTDO(int32_t Bit) noexcept override;
    HRESULT LogCapturedBits(const QString& Bits) noexcept override;
    HRESULT SaveAndClear() noexcept override;

private:
    template <class F> HRESULT WithView(F&& Action) noexcept;

    TJTagAnalyserLog* FView;
};

} // namespace chainwarden
