/*
 * Assembles the simulated board: a controller whose registers are reached through an address and a
 * data scan, the chains its channel register selects, and the devices placed on them. A register
 * write runs from the data scan through the controller's write hook to the SPI bus and then the
 * firmware model. The functions at the end fill the soft and hard chains, either with a default
 * set or from comma-separated names, where the first factory to recognise a name supplies the
 * device.
 */
#include "sim/TessaplexBoard.h"

#include <sstream>
#include <stdexcept>

#include "sim/SimARM7.h"
#include "sim/SimARM920T.h"
#include "sim/SimBoardFpga.h"
#include "sim/SimConfigurableFpga.h"
#include "sim/SimCrosspointSwitch.h"
#include "sim/SimCustomInstrument.h"
#include "sim/SimCycloneDevice.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"
#include "sim/SimFrequencyCounter.h"
#include "sim/SimFrequencyGenerator.h"
#include "sim/SimIscDevice.h"
#include "sim/SimLatticeDevice.h"
#include "sim/SimMemoryInstrument.h"
#include "sim/SimMicroBlaze.h"
#include "sim/SimMRW165.h"
#include "sim/SimMRW3000.h"
#include "sim/SimMRW51.h"
#include "sim/SimMRW80.h"
#include "sim/SimNios2.h"
#include "sim/SimPPC405.h"
#include "sim/SimRemoteAgent.h"
#include "sim/SimTerminal.h"

namespace sim {

// Holds the address for the data scans that follow. It stays until the next address scan, so
// several data scans can reach the same register. Bit 7 is kept with it and lets a data scan
// write.
class TSimBoardController::TAddressRegister : public TSimDataRegister {
public:
    explicit TAddressRegister(TSimBoardController& owner)
        : FOwner(owner) {}
    int Length() const override { return 8; }
    TBits Capture() override { return BitsFromWord(FOwner.FAddress, 8); }
    void Update(const TBits& bits) override { FOwner.FAddress = static_cast<uint8_t>(WordFromBits(bits)); }

private:
    TSimBoardController& FOwner;
};

// Reads or writes the register that the last address scan chose. With 0x04 a scan only reads
// register 4; with 0x84 it reads the old value and then stores the new one.
class TSimBoardController::TDataRegister : public TSimDataRegister {
public:
    explicit TDataRegister(TSimBoardController& owner)
        : FOwner(owner) {}
    // The scan length follows the address, so the address has to be updated before the data scan
    // starts: 0x04 and 0x84 both give 32 bits, 0x05 gives 8.
    int Length() const override { return RegisterWidth(FOwner.FAddress); }
    TBits Capture() override {
        const uint8_t address = FOwner.FAddress & 0x7F;
        // A register this controller lacks reads as zero at its usual width, so the scan length
        // does not reveal that it is missing.
        return BitsFromWord(FOwner.HasRegister(address) ? FOwner.Register(address) : 0, Length());
    }
    void Update(const TBits& bits) override {
        const uint8_t address = FOwner.FAddress & 0x7F;
        // Without bit 7, or for a register that is not there, the scanned bits are dropped: no
        // write is counted and the hook does not run.
        if ((FOwner.FAddress & 0x80) == 0 || !FOwner.HasRegister(address)) return;
        FOwner.SetRegister(address, static_cast<uint32_t>(WordFromBits(bits)));
        ++FOwner.FWriteCount;
        // The hook runs after the store and gets the value read back, so code it calls already
        // sees the controller's new state.
        if (FOwner.FWriteHook) FOwner.FWriteHook(address, FOwner.Register(address));
    }

private:
    TSimBoardController& FOwner;
};

TSimBoardController::TSimBoardController(uint32_t idcode, int registerCount)
    : TSimDevice("Tessaplex board controller", InstructionLength, idcode)
    , FRegisterCount(registerCount) {
    AddRegister(InstructionAddress, std::make_unique<TAddressRegister>(*this));
    AddRegister(InstructionData, std::make_unique<TDataRegister>(*this));
}

// Bit 7 is masked off, so a read and a write of one register have the same length.
int TSimBoardController::RegisterWidth(uint8_t address) {
    switch (address & 0x7F) {
    case 0x02:
    case 0x04:
    case 0x08:
    case 0x10:
    case 0x40:
        return 32;
    default:
        return 8;
    }
}

bool TSimBoardController::HasRegister(uint8_t address) const {
    address &= 0x7F;
    // Only the single-bit addresses can be missing. A count of 5 takes away 0x20 and 0x40, and a
    // count of 7 or more takes away nothing; an address such as 0x03 is reported as present
    // whatever the count.
    for (int i = FRegisterCount; i < 7; ++i)
        if (address == (1u << i)) return false;
    return true;
}

// Members are initialised in the order the class declares them, so FKind has to be declared before
// FController, which reads its register count, and FController before FFirmware, which
// dereferences it. The lambdas capture this, so the board must stay at one address for its whole
// life.
TTessaplexBoard::TTessaplexBoard(uint32_t controllerIdcode, uint64_t serialNumber)
    : FKind(SimBoardKindOf(controllerIdcode))
    , FSerialNumber(serialNumber)
    , FController(&FBoardChain.AddDevice(
          std::make_unique<TSimBoardController>(controllerIdcode, FKind.RegisterCount)))
    , FSpiBus([this] { return FController->SelectedSpiDevice(); })
    , FFirmware(std::make_unique<TSimBoardFirmware>(*FController)) {
    // The SPI bus learns of a channel change before the firmware model handles the same write, so
    // the firmware acts on a bus whose selection is already up to date.
    FController->SetWriteHook([this](uint8_t address, uint32_t value) {
        if (address == TSimBoardController::RegisterChannel)
            FSpiBus.SelectionChanged(FController->SelectedChannel() == 2);
        FFirmware->Written(address, value);
    });
}

// Looked up afresh on each call, so a channel write takes effect with the next word the cable
// routes. Null stands for a channel without a chain, on which the cable reads ones.
TSimChain* TTessaplexBoard::SelectedChain() {
    switch (FController->SelectedChannel()) {
    case 0:
        return &FHardChain;
    case 1:
        return &FSoftChain;
    case 2:
        return &FSpiBus;
    default:
        return nullptr;
    }
}

// The terminal keeps a reference to the time source, so that source has to outlive the board.
void AddDefaultDevices(TTessaplexBoard& board, const TSimTime& time, bool defaultHardDevices) {
    if (defaultHardDevices) board.HardChain().AddDevice(CreateBoardFpga(time));
    TSimChain& soft = board.SoftChain();
    soft.AddDevice(std::make_unique<TSimRemoteAgentCore>("Soft core", 0x0005A0B1u, time));
    auto& counter = soft.AddDevice(std::make_unique<TSimFrequencyCounter>(time));
    auto& generator = soft.AddDevice(std::make_unique<TSimFrequencyGenerator>());
    // Input 0 asks the generator whenever the counter calls this source, so a retuned generator is
    // followed. The lambda holds a reference, so the generator must live as long as the counter
    // can call it.
    counter.SetInputSource(0, [&generator] { return generator.OutputFrequency(); });
    counter.SetInputFrequency(1, 32'768.0);
    soft.AddDevice(std::make_unique<TSimTerminal>(time)).SetLoopBack(true);
    soft.AddDevice(std::make_unique<TSimDigitalIOConfigurable>(16, 16));
    soft.AddDevice(std::make_unique<TSimCrosspointSwitch>(4, 4));
    AddBoardSpiDevices(board, time);
}

namespace {
// The 8-bit soft cores by name; none for another name.
std::unique_ptr<TSimDevice> CreateKorvo8Core(const std::string& name) {
    if (name == "MRW165A") return std::make_unique<TSimMRW165>(TSimMRW165::A);
    if (name == "MRW165B") return std::make_unique<TSimMRW165>(TSimMRW165::B);
    if (name == "MRW165C") return std::make_unique<TSimMRW165>(TSimMRW165::C);
    if (name == "MRW80") return std::make_unique<TSimMRW80>();
    if (name == "MRW51") return std::make_unique<TSimMRW51>(TSimMRW51::MRW51);
    if (name == "MRW52") return std::make_unique<TSimMRW51>(TSimMRW51::MRW52);
    if (name == "MRW52W") return std::make_unique<TSimMRW51>(TSimMRW51::MRW52W);
    // Null tells the caller to go on to its next factory; it is not an error.
    return nullptr;
}
} // namespace

namespace {
// "<name>@<n>" of a memory instrument or a configurable bank: the instrument's number
// inside a digital-I/O application (its extended configuration, or the bank's index).
bool AddNumberedInstrument(TTessaplexBoard& board, const std::string& name) {
    const size_t at = name.find('@');
    // False means that the name is not of this form and others may try it. A name with a colon is
    // left to them even if it holds an @.
    if (at == std::string::npos || name.find(':') != std::string::npos) return false;
    const std::string base = name.substr(0, at), number = name.substr(at + 1);
    // At most three digits get as far as std::stoi, so it can neither overflow nor meet a sign.
    // "DIGITAL_IO@12" passes with 12; "DIGITAL_IO@" and "DIGITAL_IO@256" throw.
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(number) > 255)
        throw std::invalid_argument("the instrument number of " + name + " is not 0 to 255");
    const auto n = uint8_t(std::stoi(number));
    if (base == "DIGITAL_IO") {
        board.SoftChain().AddDevice(std::make_unique<TSimDigitalIOConfigurable>(16, 16, n));
        return true;
    }
    if (auto memory = TSimMemoryInstrument::Create(base)) {
        memory->SetApplicationNumber(n);
        board.SoftChain().AddDevice(std::move(memory));
        return true;
    }
    // A valid number on an unknown base ends here instead of being offered to the other factories.
    throw std::invalid_argument("no numbered soft device " + name);
}
} // namespace

// Names are not trimmed, so a space after a comma becomes part of the next name. If one name
// throws, the devices added before it stay on the chain.
void AddSoftDevicesByName(TTessaplexBoard& board, const std::string& names, const TSimTime* time) {
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty()) continue;
        if (AddNumberedInstrument(board, name)) continue;
        // The order decides which factory gets a name that two would accept. The digital-I/O bank
        // comes last because it is handed whatever the others turned down.
        if (auto memory = CreateMemoryDevice(name))
            board.SoftChain().AddDevice(std::move(memory));
        else if (name == "COREMP7")
            board.SoftChain().AddDevice(CreateArmDevice(name));
        else if (name == "MRW3000A")
            board.SoftChain().AddDevice(std::make_unique<TSimMRW3000>("MRW3000A", time));
        else if (auto core = CreateKorvo8Core(name))
            board.SoftChain().AddDevice(std::move(core));
        else if (name == "NIOS2E" || name == "NIOS2F" || name == "NIOS2S")
            board.SoftChain().AddDevice(std::make_unique<TSimNios2>(name));
        else if (name == "MICROBLAZE")
            board.SoftChain().AddDevice(std::make_unique<TSimMicroBlaze>(name));
        else if (auto custom = TSimCustomInstrument::Create(name))
            board.SoftChain().AddDevice(std::move(custom));
        else
            board.SoftChain().AddDevice(TSimDigitalIOBank::Create(name));
    }
}

namespace {

// A Cyclone II FPGA alone on the hard chain, configured from its raw bitstream over JTAG:
// CONF_DONE sits (483 - 296) * 3 cells into its check-status register, one more for the
// position the shift starts at.
std::unique_ptr<TSimDevice> CreateCycloneDevice(const std::string& name) {
    if (name != "EP2C35") return nullptr;
    // That makes a register of 1449 cells with CONF_DONE at position 562.
    return std::make_unique<TSimCycloneDevice>(name, 0x020B40DDu, 483 * 3, (483 - 296) * 3 + 1, 0x0000C235u);
}

} // namespace

void AddHardDevicesByName(TTessaplexBoard& board, const std::string& names, const TSimTime* time) {
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty()) continue;
        // Each factory runs only while the ones before it returned null, so the order settles a
        // name that two would accept.
        std::unique_ptr<TSimDevice> device = CreateArmDevice(name);
        if (!device) device = CreatePowerPCDevice(name);
        if (!device) device = CreateArm920Device(name);
        if (!device) device = CreateConfigurableFpga(name, time);
        if (!device) device = CreateCycloneDevice(name);
        if (!device) device = TSimLatticeDevice::Create(name);
        // An Actel ProASIC3 answers its IDCODE; nothing here programs it.
        if (!device && name == "A3P250") device = std::make_unique<TSimDevice>(name, 8, 0x0391D1CFu);
        // This factory needs a real clock; without one its names fall through to the exception
        // below.
        if (!device && time) device = CreateIscDevice(name, *time);
        if (!device) throw std::invalid_argument("no hard device named " + name);
        board.HardChain().AddDevice(std::move(device));
    }
}

} // namespace sim
