/*
 * Turns the cable's byte stream into words and runs each against a scan chain of the board. Write
 * pairs the bytes and hands them to Execute, Route picks the chain, and answers gather in a queue
 * that ReadAnswers empties. TMS, the output enable and the mode persist between words, so the
 * order of words matters.
 */
#include "sim/SimUsbCable.h"

namespace sim {

TSimUsbCable::TSimUsbCable(TTessaplexBoard& board)
    : FBoard(board) {}

void TSimUsbCable::Write(const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // A negative value means that no argument byte is waiting; a word split over two transfers
        // is completed here.
        if (FPendingByte < 0) {
            FPendingByte = data[i];
            continue;
        }
        Execute(data[i], uint8_t(FPendingByte));
        FPendingByte = -1;
    }
}

size_t TSimUsbCable::ReadAnswers(uint8_t* data, size_t capacity) {
    size_t n = 0;
    while (n < capacity && FAnswerHead < FAnswers.size())
        data[n++] = FAnswers[FAnswerHead++];
    // The storage is reset only once everything has been read, so a partial read just moves the
    // head on.
    if (FAnswerHead == FAnswers.size()) {
        FAnswers.clear();
        FAnswerHead = 0;
    }
    return n;
}

void TSimUsbCable::Answer(uint8_t first, uint8_t second) {
    FAnswers.push_back(first);
    FAnswers.push_back(second);
}

TSimChain* TSimUsbCable::Route(bool routing) {
    if (FDirect) return routing ? &FBoard.SoftChain() : &FBoard.HardChain();
    // May be null when the controller's channel selects no chain; callers have to check.
    return routing ? FBoard.SelectedChain() : &FBoard.BoardChain();
}

void TSimUsbCable::Execute(uint8_t opcode, uint8_t argument) {
    ++FWords;
    const bool captured = opcode & 0x80;
    const bool routing = opcode & 0x08;
    const uint8_t base = opcode & 0x77;
    // Word 0x51 carries no routing of its own and goes where the last of these words went.
    if ((base >= 0x61 && base <= 0x64) || base == 0x71) FRouted = routing;
    if (base >= 0x61 && base <= 0x64) {
        // Clocked bits: TDO of each clock enters the answer byte from the top.
        const int count = base - 0x60;
        TSimChain* chain = Route(routing);
        uint8_t tdo = 0;
        for (int k = 0; k < count; ++k) {
            // Each clock takes two argument bits, TDI below TMS. For opcode 0x63, argument 0x24
            // gives TDI 0, 1, 0 and TMS 0, 0, 1.
            const bool tdi = (argument >> (2 * k)) & 1;
            FTms = (argument >> (2 * k + 1)) & 1;
            // With no chain or with the outputs off TDO reads as 1, while FTms still follows the
            // word.
            const bool bit = chain && FOutputsOn ? chain->Clock(FTms, tdi) : true;
            // After three clocks the first bit sits in bit 5 and the last in bit 7.
            tdo = uint8_t((tdo >> 1) | (bit ? 0x80 : 0));
        }
        if (captured) Answer(0, tdo);
        return;
    }
    if (base == 0x71) {
        TSimChain* chain = Route(routing);
        bool bit = true;
        if (chain && FOutputsOn) {
            chain->SetLines(false, FTms, argument & 1);
            bit = chain->Tdo();
        }
        if (captured) Answer(0, bit ? 0x80 : 0);
        return;
    }
    // The whole opcode is compared here, so one of these words with the capture or routing bit set
    // counts as unknown.
    switch (opcode) {
    case 0x00:
        Answer('1', '1');
        break;
    case 0x10:
        break;
    case 0x20:
        FDelays += argument;
        break;
    case 0x41:
    case 0x42:
    case 0x44:
        FTiming[opcode == 0x41 ? 0 : opcode == 0x42 ? 1 : 2] = argument;
        break;
    case 0x50:
        FOutputsOn = argument != 0;
        break;
    case 0x51: {
        // The TMS line changes at once, without a clock: on the SPI bus it is the select line,
        // whose edges frame the exchanges.
        FTms = argument & 1;
        if (TSimChain* chain = FOutputsOn ? Route(FRouted) : nullptr) chain->SetLines(false, FTms, false);
        break;
    }
    case 0x55:
        FDirect = argument == 1;
        break;
    default:
        break; // an unknown word is ignored, as the firmware does
    }
}

} // namespace sim
