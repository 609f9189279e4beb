/*
 * Models an FPGA that takes its configuration from data scans. The base class keeps the last data
 * scan, and nothing is parsed until another instruction loads, so InstructionLoaded drives the
 * whole flow: it passes a finished CFG_IN scan to Configure, then acts on JSTART or JSHUTDOWN.
 * Configure records the packets and leaves two facts behind, that a start was commanded and that
 * the access core is loaded. The first lets JSTART raise DONE; the second together with DONE lets
 * the SPI bridge run.
 */
#include "sim/SimConfigurableFpga.h"

#include "sim/SimSpiBridge.h"

namespace sim {

namespace {

constexpr uint32_t cRegisterCmd = 4, cRegisterFdri = 2;
constexpr uint32_t cCommandStart = 5;

} // namespace

TSimConfigurableFpga::TSimConfigurableFpga(std::string name, uint32_t idcode, uint32_t userCode)
    : TSimConfigurableFpga(std::move(name), 6, idcode, userCode, TOpcodes()) {}

TSimConfigurableFpga::TSimConfigurableFpga(std::string name, int irLength, uint32_t idcode, uint32_t userCode,
                                           const TOpcodes& opcodes)
    : TSimDevice(std::move(name), irLength, idcode, 0x11, opcodes.Idcode)
    , FOpcodes(opcodes) {
    AddRegister(opcodes.CfgIn, std::make_unique<TSimValueRegister>(32));
    AddRegister(opcodes.CfgOut, std::make_unique<TSimValueRegister>(32));
    AddRegister(opcodes.UserCode, std::make_unique<TSimValueRegister>(32, BitsFromWord(userCode, 32)));
}

TSimConfigurableFpga::TSimConfigurableFpga(std::string name, uint32_t idcode, uint32_t userCode,
                                           const TSimTime& time)
    : TSimConfigurableFpga(std::move(name), idcode, userCode) {
    FFlash = std::make_unique<TSimInSystemFlash>(time, 0x24);
    // AddRegister takes ownership and returns a reference to the same object, so FBridge is a
    // plain pointer that owns nothing. The lambda is asked for the state at the time of use, so
    // the bridge follows DONE and the loaded core without being bound again.
    FBridge = static_cast<TSimSpiBridgeRegister*>(&AddRegister(
        User1, std::make_unique<TSimSpiBridgeRegister>(*FFlash, [this] { return SpiAccessCoreRunning(); })));
    // Both user instructions select one register object, so they share its state.
    BindInstruction(User2, *FBridge);
}

int TSimConfigurableFpga::SpiFrameCount() const {
    return FBridge ? FBridge->FrameCount() : 0;
}

std::vector<uint32_t> TSimConfigurableFpga::Frames() const {
    // FPackets is never cleared, so this joins the frame words of every configuration so far,
    // while FStream holds only the latest one.
    std::vector<uint32_t> frames;
    for (const TPacket& packet : FPackets)
        if (packet.Register == cRegisterFdri)
            frames.insert(frames.end(), packet.Words.begin(), packet.Words.end());
    return frames;
}

void TSimConfigurableFpga::Configure(const TBits& bits) {
    // Words go in most significant bit first; the sync word may stand at any bit.
    size_t start = bits.size();
    uint32_t window = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
        window = (window << 1) | (bits[i] ? 1u : 0u);
        // A match needs 32 bits actually read. A sync word that begins at bit 3 ends at i = 34,
        // and the words then start at bit 35.
        if (i >= 31 && window == SyncWord) {
            start = i + 1;
            break;
        }
    }
    // Without a sync word, or with nothing after it, the scan changes nothing: the earlier stream,
    // packets and core flag stay.
    if (start == bits.size()) return;
    FStream = {SyncWord};
    std::vector<uint32_t> words;
    // Words are cut relative to the sync word, and a tail shorter than 32 bits is dropped.
    for (size_t i = start; i + 32 <= bits.size(); i += 32) {
        uint32_t word = 0;
        for (size_t b = 0; b < 32; ++b)
            word = (word << 1) | (bits[i + b] ? 1u : 0u);
        words.push_back(word);
        FStream.push_back(word);
    }
    bool firstFrame = true;
    FCoreLoaded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t header = words[i];
        // Type-1 write: 001, opcode 10, register in bits 17..13, word count in bits 10..0.
        if ((header >> 29) != 1 || ((header >> 27) & 3) != 2) continue;
        TPacket packet{(header >> 13) & 0x1F, {}};
        // For example 0x30008001 is a write of one word to register 4; if the next word is 5, it
        // commands the start.
        const size_t count = header & 0x7FF;
        // Advancing i here consumes the payload, so data is not read as headers. A count that runs
        // past the end gives a shortened packet.
        for (size_t w = 0; w < count && i + 1 < words.size(); ++w)
            packet.Words.push_back(words[++i]);
        if (packet.Register == cRegisterCmd && !packet.Words.empty() && packet.Words.back() == cCommandStart)
            FStartCommanded = true;
        // The first FDRI packet with data in this scan decides alone whether the core is loaded;
        // later frame data cannot change that.
        if (packet.Register == cRegisterFdri && !packet.Words.empty() && firstFrame) {
            FCoreLoaded = packet.Words.front() == SpiAccessCoreTag;
            firstFrame = false;
        }
        FPackets.push_back(std::move(packet));
    }
}

void TSimConfigurableFpga::ShowDone(bool done) {
    FDone = done;
    // DONE in bit 5 beside the standard 01.
    SetIrCapture(done ? 0x31 : 0x11);
}

void TSimConfigurableFpga::InstructionLoaded() {
    // A configuration scan is taken once the instruction after CFG_IN loads.
    if (FLastInstruction == FOpcodes.CfgIn && LastDrScan().Count != FConfiguredScan) {
        FConfiguredScan = LastDrScan().Count;
        Configure(LastDrScan().Received);
    }
    // Updated only after the test above, which needs the instruction that was active during the
    // scan.
    FLastInstruction = Instruction();
    if (Instruction() == FOpcodes.JStart) {
        // The start command is used up by one JSTART. A JSTART without it leaves DONE as it was.
        if (FStartCommanded) ShowDone(true);
        FStartCommanded = false;
    } else if (Instruction() == FOpcodes.JShutdown) {
        ShowDone(false);
    }
}

std::unique_ptr<TSimDevice> CreateConfigurableFpga(const std::string& name, const TSimTime* time) {
    if (name == "FPGAISF" && time)
        return std::make_unique<TSimConfigurableFpga>("FPGA", 0x0141C093u, 0xFFFFFFFFu, *time);
    // "FPGAISF" without a time also ends here and gives null.
    if (name != "FPGACFG") return nullptr;
    return std::make_unique<TSimConfigurableFpga>("FPGA", 0x0141C093u, 0xFFFFFFFFu);
}

} // namespace sim
