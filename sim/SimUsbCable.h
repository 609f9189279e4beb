// The simulated USB JTAG cable: the command interpreter behind the cable's bulk pipes.
// Batches of 16-bit command words (argument byte first, then opcode) go in; the answers
// of the words that ask for one come out, two bytes each, in word order.
//
// Routing: in board mode (0x55 with 0) routing bit 0 reaches the board-controller chain
// and 1 the chain the controller selects; in direct mode (0x55 with 1) 0 reaches the
// hard-device chain and 1 the soft-device chain.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/TessaplexBoard.h"

namespace sim {

class TSimUsbCable {
public:
    explicit TSimUsbCable(TTessaplexBoard& board);

    // One bulk OUT transfer: interprets every complete word; a trailing odd byte is kept
    // for the next transfer. The answers wait for ReadAnswers.
    void Write(const uint8_t* data, size_t length);
    // One bulk IN transfer: up to `capacity` bytes of pending answers.
    size_t ReadAnswers(uint8_t* data, size_t capacity);
    size_t PendingAnswers() const { return FAnswers.size() - FAnswerHead; }

    bool OutputsOn() const { return FOutputsOn; }
    uint8_t Timing(int which) const { return FTiming[which]; }
    int Delays() const { return FDelays; }
    int Words() const { return FWords; }

private:
    void Execute(uint8_t opcode, uint8_t argument);
    TSimChain* Route(bool routing);
    void Answer(uint8_t first, uint8_t second);

    TTessaplexBoard& FBoard;
    std::vector<uint8_t> FAnswers;
    size_t FAnswerHead = 0;
    int FPendingByte = -1;
    bool FOutputsOn = false;
    bool FDirect = false;
    bool FTms = false;
    bool FRouted = false; // the routing of the last clocked or sampled word: where the lines go
    uint8_t FTiming[3] = {};
    int FDelays = 0;
    int FWords = 0;
};

} // namespace sim
