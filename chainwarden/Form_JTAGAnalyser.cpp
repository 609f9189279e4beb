#include "chainwarden/Form_JTAGAnalyser.h"

#include <QDir>
#include <QSaveFile>

#include "platform/Exception.h"

namespace chainwarden {

namespace {

bool EndsShift(TTapState State) {
    return State == EXIT1_DR || State == EXIT1_IR;
}

QString LinePrefix(int32_t Number, int32_t Mode, int32_t TMS, int32_t TDI) {
    return QStringLiteral("%1: Mode:%2 TMS:%3 TDI:%4").arg(Number).arg(Mode).arg(TMS).arg(TDI);
}

QChar TraceDigit(int32_t Mode, int32_t TMS, int32_t TDI, bool Rising) {
    const int value = (Mode * 4 + TMS * 2 + TDI + (Rising ? 8 : 0)) & 0xF;
    return QChar(u"0123456789ABCDEF"[value]);
}

void WriteLog(const QString& Path, const QStringList& Lines) {
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw EFileError(
            QStringLiteral("Cannot write the JTAG log \"%1\": %2").arg(Path, file.errorString()));
    for (const QString& line : Lines)
        file.write((line + u'\n').toUtf8());
    if (!file.commit())
        throw EFileError(
            QStringLiteral("Cannot write the JTAG log \"%1\": %2").arg(Path, file.errorString()));
}

} // namespace

void TJTagAnalyserLog::CountBegin() {
    ++FNesting;
    ++FEvents;
}

void TJTagAnalyserLog::CountEnd() {
    if (FNesting > 1) ++FEvents;
    if (FNesting > 0) --FNesting;
}

void TJTagAnalyserLog::LineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI) {
    QString line = LinePrefix(FLineCounter, Mode, TMS, TDI) + QStringLiteral(" TCK:%1").arg(TCK);
    const bool rising = FLastTCK == 0 && TCK == 1;
    if (rising) {
        const TTapState state = FTap.NextState(TMS);
        line += QStringLiteral(" ->") + TapStateName(state);
        if (EndsShift(state)) {
            line += QStringLiteral(" (") + FGathered + u')';
            FGathered.clear();
        }
    }
    FTrace += TraceDigit(Mode, TMS, TDI, rising);
    FLastTCK = TCK;
    FLineLog << line;
    ++FLineCounter;
}

void TJTagAnalyserLog::CloseShiftOnLastLine() {
    if (!EndsShift(FTap.GetState()) || FLineLog.isEmpty()) return;
    FLineLog.last() += QStringLiteral(" (") + FGathered + u')';
    FGathered.clear();
}

void TJTagAnalyserLog::Clock(int32_t Mode, int32_t TMS, int32_t TDI) {
    CloseShiftOnLastLine();
    const TTapState state = FTap.NextState(TMS);
    FLineLog << LinePrefix(FLineCounter, Mode, TMS, TDI) + QStringLiteral(" TCK:Tick ->") +
                    TapStateName(state);
    FTrace += TraceDigit(Mode, TMS, TDI, true);
    ++FLineCounter;
}

void TJTagAnalyserLog::AddTdoLine(const QString& Bit) {
    while (FTdoCounter < FLineCounter - 1)
        FTdoLog << QStringLiteral("%1: -").arg(FTdoCounter++);
    FTdoLog << QStringLiteral("%1: Read TDO:%2").arg(FTdoCounter).arg(Bit);
    if (FTdoCounter < FLineCounter) ++FTdoCounter;
}

void TJTagAnalyserLog::ReadTDO(int32_t Bit) {
    const QString bit = QString::number(Bit);
    AddTdoLine(bit);
    const TTapState state = FTap.GetState();
    if (state == SHIFT_DR || state == SHIFT_IR) FGathered.prepend(bit);
}

void TJTagAnalyserLog::CapturedBits(const QString& Bits) {
    for (qsizetype i = Bits.size() - 1; i >= 0; --i)
        AddTdoLine(Bits.mid(i, 1));
    FGathered.prepend(Bits);
}

void TJTagAnalyserLog::SaveAndClear() {
    const QDir folder(LogFolder.isEmpty() ? QDir::currentPath() : LogFolder);
    WriteLog(folder.filePath(BaseName + QStringLiteral("_JTAG.txt")), FLineLog + QStringList{FTrace});
    WriteLog(folder.filePath(BaseName + QStringLiteral("_JTAGOut.txt")), FTdoLog);
    FLineLog.clear();
    FTdoLog.clear();
    FLineCounter = FTdoCounter = 0;
    FGathered.clear();
    FTrace.clear();
}

void TJTagAnalyserAdaptor::BeginShift() {
    if (auto* log = View()) log->CountBegin();
}
void TJTagAnalyserAdaptor::EndShift() {
    if (auto* log = View()) log->CountEnd();
}
void TJTagAnalyserAdaptor::BeginScan() {
    if (auto* log = View()) log->CountBegin();
}
void TJTagAnalyserAdaptor::EndScan() {
    if (auto* log = View()) log->CountEnd();
}
void TJTagAnalyserAdaptor::AddBitsIn(int32_t Count) {
    if (auto* log = View()) log->AddBitsIn(Count);
}
void TJTagAnalyserAdaptor::AddBitsOut(int32_t Count) {
    if (auto* log = View()) log->AddBitsOut(Count);
}
void TJTagAnalyserAdaptor::LogLineWrite(int32_t Mode, int32_t TMS, int32_t TCK, int32_t TDI) {
    if (auto* log = View()) log->LineWrite(Mode, TMS, TCK, TDI);
}
void TJTagAnalyserAdaptor::LogClock(int32_t Mode, int32_t TMS, int32_t TDI) {
    if (auto* log = View()) log->Clock(Mode, TMS, TDI);
}
void TJTagAnalyserAdaptor::LogReadTDO(int32_t Bit) {
    if (auto* log = View()) log->ReadTDO(Bit);
}
void TJTagAnalyserAdaptor::LogCapturedBits(const QString& Bits) {
    if (auto* log = View()) log->CapturedBits(Bits);
}
void TJTagAnalyserAdaptor::SaveAndClear() {
    if (auto* log = View()) log->SaveAndClear();
}

} // namespace chainwarden
