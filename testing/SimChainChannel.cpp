/*
 * Runs cable transfers and USB pipe traffic against simulated hardware. A transfer clocks the
 * whole TMS and TDI streams through the chain, then packs the TDO bits picked by the mask into the
 * answer. Pauses are only added up, not waited for.
 */
#include "testing/SimChainChannel.h"

#include <algorithm>

namespace chainwarden_test {

using chainwarden::TBitVector;

void TSimChainCable::Open() {
    // Thrown before the count, so HardwareOpens leaves out refused opens.
    if (FailOpen) throw chainwarden::EJTagError(QStringLiteral("the simulated cable refuses to open"));
    ++HardwareOpens;
    FChain.SetLines(false, false, false);
}

void TSimChainCable::Close() {
    ++HardwareCloses;
}

TBitVector TSimChainCable::Transfer(const TBitVector& Tms, const TBitVector& Tdi,
                                    const TBitVector& CaptureMask,
                                    std::span<const chainwarden::TClockDelay> Delays) {
    ++Transfers;
    for (const chainwarden::TClockDelay& delay : Delays)
        DelayTicks += delay.Ticks;
    const sim::TBitStream tms(Tms.Words(), Tms.Size());
    const sim::TBitStream tdi(Tdi.Words(), Tdi.Size());
    FTdo.Clear();
    FChain.Clocks(tms, tdi, FTdo);
    // Only the clocks the mask asks for, in runs of at most a word.
    TBitVector answer;
    // With mask bits 3 to 72 set, start is 3 and end 73, appended as 64 and then 6 bits.
    for (int64_t start = CaptureMask.FindSet(0); start < CaptureMask.Size();) {
        const int64_t end = CaptureMask.FindClear(start);
        for (int64_t at = start; at < end; at += 64) {
            const int count = int(std::min<int64_t>(64, end - at));
            answer.AppendWord(FTdo.Word(at, count), count);
        }
        start = CaptureMask.FindSet(end);
    }
    // Cut after the clocks have run, so the chain has moved on in full even when the answer is
    // short.
    if (LoseCaptureAfter >= 0 && answer.Size() > LoseCaptureAfter) answer = answer.Mid(0, LoseCaptureAfter);
    return answer;
}

bool TSimChainCable::Lines(bool Tms, bool Tdi, bool Sample) {
    FChain.SetLines(false, Tms, Tdi);
    return Sample && FChain.Tdo();
}

TSimChainChannel::TSimChainChannel(sim::TSimChain& Chain, TSimChainChannel* BoardChannel, QString Name,
                                   chainwarden::TJtagPort* Port)
    : TJTagChannel(std::move(Name), Port, &FSimCable, BoardChannel)
    , FSimCable(Chain) {}

int32_t TSimUsbTransport::WritePipe(const uint8_t* Data, int32_t& Length) {
    FCable.Write(Data, size_t(Length));
    return 0;
}

int32_t TSimUsbTransport::ReadPipe(uint8_t* Data, int32_t& Length) {
    // Length comes in as the buffer's room and goes out as the count read.
    Length = int32_t(FCable.ReadAnswers(Data, size_t(Length)));
    return 0;
}

} // namespace chainwarden_test
