// What the board controller's firmware does behind its registers, per board kind: the
// kinds' register sets, the firmware-configuration handshake, the self tests and the
// version word. The controller stores what the JTAG side writes and hands each write to
// the firmware, which answers by changing registers as the real firmware would.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

class TSimBoardController;

// What the simulator needs to know of a board kind, found by its controller IDCODE.
struct TSimBoardKind {
    uint32_t Idcode = 0;
    const char* Name = "";
    int RegisterCount = 7;
    bool Tp3000 = false;      // 3000 series: the byte-command clock, no power monitor
    bool Xn = false;          // the FPGA's own in-system flash at address 22
    bool Update = false;      // a flash at address 22
    bool Manufacture = false; // flashes at addresses 21 and 22
};
// The kind of a controller IDCODE (version bits ignored); an unknown IDCODE gets a
// 3000-series board with all seven registers.
TSimBoardKind SimBoardKindOf(uint32_t idcode);

class TSimBoardFirmware {
public:
    // Address bytes of the registers, one bit each.
    static constexpr uint8_t RegisterControl = 0x01;
    static constexpr uint8_t RegisterStatus = 0x02;
    static constexpr uint8_t RegisterClock = 0x04;
    static constexpr uint8_t RegisterVersion = 0x08;
    static constexpr uint8_t RegisterDebug = 0x10;
    static constexpr uint8_t RegisterConfiguration = 0x20;
    static constexpr uint8_t RegisterTests = 0x40;
    static constexpr uint32_t DefaultVersion = 0x00020107;

    explicit TSimBoardFirmware(TSimBoardController& controller);

    // A write from the JTAG side has been stored at the address (bit 7 clear).
    void Written(uint8_t address, uint32_t value);

    // The configuration the firmware applied last (apply bit clear).
    uint8_t AppliedConfiguration() const { return FApplied; }
    // A configuration request that the firmware never acknowledges, as a hung firmware.
    void SetIgnoreConfiguration(bool ignore) { FIgnoreConfiguration = ignore; }
    bool TestsStarted() const { return FTestsStarted; }
    // The 16-bit result of self test 0-31 (1, passed, unless set).
    void SetTestResult(int test, uint16_t result) { FResults.at(size_t(test)) = result; }
    // A test the firmware never answers: its register keeps the request as written.
    void SetTestUnanswered(int test) { FResults.at(size_t(test)) = Unanswered; }
    // A hung firmware: the start pulse and the test requests go unanswered.
    void SetTestsHung(bool hung) { FTestsHung = hung; }

private:
    TSimBoardController& FController;
    uint8_t FApplied = 0;
    bool FIgnoreConfiguration = false;
    bool FDebugHigh = false;
    bool FTestsStarted = false;
    bool FTestsHung = false;
    static constexpr int32_t Unanswered = -1;
    std::array<int32_t, 32> FResults{};
};

} // namespace sim
