// TessaplexSim.so: the simulated boards of this process. Every module that loads it gets
// the same boards, so a board keeps its state whichever module talks to it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "sim/SimConfigurableFpga.h"
#include "sim/SimKorvo8Core.h"
#include "sim/SimMemoryInstrument.h"
#include "sim/SimMRW3000.h"
#include "sim/SimNios2.h"
#include "sim/SimParallelPort.h"
#include "sim/SimPins.h"
#include "sim/SimPPC405.h"
#include "sim/SimSpiFlash.h"
#include "sim/SimTime.h"
#include "sim/SimUsbCable.h"
#include "sim/TessaplexSimExports.h"

namespace {

struct TSimBench {
    sim::TSimTime Time;
    std::vector<std::unique_ptr<sim::TTessaplexBoard>> Boards;
    std::vector<std::unique_ptr<sim::TSimParallelPort>> Ports;
    std::vector<std::unique_ptr<sim::TSimUsbCable>> UsbCables;

    TSimBench() {
        // A count that is not a number, or out of range, gives no boards.
        const char* text = std::getenv(sim::SimBoardsVariable);
        char* end = nullptr;
        const long count = text ? std::strtol(text, &end, 10) : 0;
        const long limit = long(std::size(sim::SimPortAddresses));
        if (!text || *end != '\0' || count < 0 || count > limit) return;
        const char* cablesText = std::getenv(sim::SimCablesVariable);
        const std::string cables = cablesText ? cablesText : "";
        // A port without a cable still exists, as the PC's port does; its board is then
        // reached over USB alone.
        const bool parallel = cables != "usb";
        const bool usb = cables != "parallel";
        const uint32_t idcode = BoardIdcode();
        for (long i = 0; i < count; ++i) {
            // Each board a serial number of its own, so that boards side by side have ids of
            // their own.
            Boards.push_back(std::make_unique<sim::TTessaplexBoard>(
                idcode, sim::TTessaplexBoard::DefaultSerialNumber + (uint64_t(i) << 8)));
            sim::AddDefaultDevices(*Boards.back(), Time, std::getenv(sim::SimHardDevicesVariable) == nullptr);
            AddNamedDevices(*Boards.back());
            Ports.push_back(
                std::make_unique<sim::TSimParallelPort>(sim::SimPortAddresses[i], *Boards.back()));
            Ports.back()->SetCableAttached(parallel);
            if (usb) UsbCables.push_back(std::make_unique<sim::TSimUsbCable>(*Boards.back()));
        }
    }

    // A text that is not a whole number keeps the default kind.
    static uint32_t BoardIdcode() {
        const char* text = std::getenv(sim::SimBoardIdcodeVariable);
        char* end = nullptr;
        const unsigned long idcode = text ? std::strtoul(text, &end, 0) : 0;
        if (!text || *text == '\0' || *end != '\0' || idcode == 0 || idcode > 0xFFFFFFFFul)
            return sim::TTessaplexBoard::DefaultControllerIdcode;
        return uint32_t(idcode);
    }

    void AddNamedDevices(sim::TTessaplexBoard& board) {
        AddNamed(board, sim::SimSoftDevicesVariable, &sim::AddSoftDevicesByName);
        AddNamed(board, sim::SimHardDevicesVariable, &sim::AddHardDevicesByName);
    }
    void AddNamed(sim::TTessaplexBoard& board, const char* variable,
                  void (*add)(sim::TTessaplexBoard&, const std::string&, const sim::TSimTime*)) {
        const char* names = std::getenv(variable);
        if (!names) return;
        try {
            add(board, names, &Time);
        } catch (const std::exception& e) {
            // The boards still come up, without the devices from the bad name on.
            std::fprintf(stderr, "%s: %s\n", variable, e.what());
        }
    }

    sim::TSimPins* PinsAt(int32_t board, int32_t device) {
        if (board < 0 || size_t(board) >= Boards.size()) return nullptr;
        sim::TSimChain& soft = Boards[size_t(board)]->SoftChain();
        if (device < 0 || device >= soft.DeviceCount()) return nullptr;
        return dynamic_cast<sim::TSimPins*>(&soft.Device(device));
    }

    sim::TSimParallelPort* PortAt(uint32_t address) {
        for (auto& port : Ports)
            if (port->Owns(address)) return port.get();
        return nullptr;
    }
};

std::unique_ptr<TSimBench>& BenchHolder() {
    static std::unique_ptr<TSimBench> bench;
    return bench;
}

// Made at the first call, from the configuration of that moment.
TSimBench& Bench() {
    std::unique_ptr<TSimBench>& bench = BenchHolder();
    if (!bench) bench = std::make_unique<TSimBench>();
    return *bench;
}

} // namespace

RACKMERE_EXPORT int32_t TessaplexSim_ResetBoards() noexcept {
    return ExportInvoke(int32_t(1), [] {
        // The old boards go first: nothing of them is reachable from the new ones.
        BenchHolder().reset();
        Bench();
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_ResetBoards), TTessaplexSim_ResetBoards>);

RACKMERE_EXPORT int32_t TessaplexSim_PortCount() noexcept {
    return ExportInvoke(int32_t(0), [&] { return static_cast<int32_t>(Bench().Ports.size()); });
}

RACKMERE_EXPORT uint16_t TessaplexSim_PortAddress(int32_t Index) noexcept {
    return ExportInvoke(uint16_t(0), [&] {
        auto& ports = Bench().Ports;
        return Index >= 0 && size_t(Index) < ports.size() ? ports[size_t(Index)]->Base() : 0;
    });
}

RACKMERE_EXPORT uint8_t TessaplexSim_ReadByte(uint32_t Port) noexcept {
    return ExportInvoke(uint8_t(0xFF), [&] {
        sim::TSimParallelPort* port = Bench().PortAt(Port & 0xFFFF);
        return port ? port->ReadByte(Port & 0xFFFF) : 0xFF;
    });
}

RACKMERE_EXPORT void TessaplexSim_WriteByte(uint32_t Port, uint32_t Value) noexcept {
    ExportInvoke([&] {
        if (sim::TSimParallelPort* port = Bench().PortAt(Port & 0xFFFF))
            port->WriteByte(Port & 0xFFFF, static_cast<uint8_t>(Value));
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_UsbCount() noexcept {
    return ExportInvoke(int32_t(0), [&] { return static_cast<int32_t>(Bench().UsbCables.size()); });
}

RACKMERE_EXPORT int32_t TessaplexSim_UsbWrite(int32_t Index, const uint8_t* Data, int32_t Length) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        auto& cables = Bench().UsbCables;
        if (Index < 0 || size_t(Index) >= cables.size() || Length < 0) return -1;
        cables[size_t(Index)]->Write(Data, size_t(Length));
        return 0;
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_UsbRead(int32_t Index, uint8_t* Data, int32_t* Length) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        auto& cables = Bench().UsbCables;
        if (!Length || Index < 0 || size_t(Index) >= cables.size() || *Length < 0) return -1;
        *Length = static_cast<int32_t>(cables[size_t(Index)]->ReadAnswers(Data, size_t(*Length)));
        return 0;
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_AdvanceTime(int64_t Nanoseconds) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        if (Nanoseconds < 0) return -1;
        Bench().Time.Advance(Nanoseconds);
        return 0;
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_SetInputPins(int32_t Board, int32_t Device, int32_t Channel,
                                                  uint32_t Value) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        sim::TSimPins* pins = Bench().PinsAt(Board, Device);
        if (!pins || Channel < 0 || Channel >= pins->PinChannelCount()) return -1;
        try {
            pins->SetInputPins(Channel, Value);
            return 0;
        } catch (const std::exception&) {
            return -1; // a switch output is not an input
        }
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_GetOutputPins(int32_t Board, int32_t Device, int32_t Channel,
                                                   uint32_t* Value) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        if (Value) *Value = 0;
        sim::TSimPins* pins = Bench().PinsAt(Board, Device);
        if (!pins || !Value || Channel < 0 || Channel >= pins->PinChannelCount()) return -1;
        try {
            *Value = pins->OutputPins(Channel);
            return 0;
        } catch (const std::exception&) {
            return -1;
        }
    });
}

RACKMERE_EXPORT int32_t TessaplexSim_SetLoopBack(int32_t Board, int32_t Device, int32_t On) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        sim::TSimPins* pins = Bench().PinsAt(Board, Device);
        if (!pins) return -1;
        pins->SetLoopBack(On != 0);
        return 0;
    });
}

static_assert(std::is_same_v<decltype(&TessaplexSim_SetInputPins), TTessaplexSim_SetInputPins>);
static_assert(std::is_same_v<decltype(&TessaplexSim_GetOutputPins), TTessaplexSim_GetOutputPins>);
static_assert(std::is_same_v<decltype(&TessaplexSim_SetLoopBack), TTessaplexSim_SetLoopBack>);
static_assert(std::is_same_v<decltype(&TessaplexSim_AdvanceTime), TTessaplexSim_AdvanceTime>);
static_assert(std::is_same_v<decltype(&TessaplexSim_UsbCount), TTessaplexSim_UsbCount>);
static_assert(std::is_same_v<decltype(&TessaplexSim_UsbWrite), TTessaplexSim_UsbWrite>);
static_assert(std::is_same_v<decltype(&TessaplexSim_UsbRead), TTessaplexSim_UsbRead>);
static_assert(std::is_same_v<decltype(&TessaplexSim_PortCount), TTessaplexSim_PortCount>);
static_assert(std::is_same_v<decltype(&TessaplexSim_PortAddress), TTessaplexSim_PortAddress>);
static_assert(std::is_same_v<decltype(&TessaplexSim_ReadByte), TTessaplexSim_ReadByte>);
static_assert(std::is_same_v<decltype(&TessaplexSim_WriteByte), TTessaplexSim_WriteByte>);

RACKMERE_EXPORT int32_t TessaplexSim_SetCableAttached(int32_t Board, int32_t Attached) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        auto& ports = Bench().Ports;
        if (Board < 0 || Board >= static_cast<int32_t>(ports.size())) return 1;
        ports[size_t(Board)]->SetCableAttached(Attached != 0);
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SetCableAttached), TTessaplexSim_SetCableAttached>);

static sim::TTessaplexBoard* BoardAt(int32_t Board) {
    auto& boards = Bench().Boards;
    if (Board < 0 || Board >= static_cast<int32_t>(boards.size())) return nullptr;
    return boards[size_t(Board)].get();
}

RACKMERE_EXPORT int32_t TessaplexSim_AddSoftDevices(int32_t Board, const char* Names) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Names) return 1;
        try {
            sim::AddSoftDevicesByName(*board, Names, &Bench().Time);
        } catch (const std::invalid_argument&) {
            return 2;
        }
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_AddSoftDevices), TTessaplexSim_AddSoftDevices>);

RACKMERE_EXPORT int32_t TessaplexSim_RemoveSoftDevices(int32_t Board, int32_t Count) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Count < 0 || Count > board->SoftChain().DeviceCount()) return 1;
        board->SoftChain().RemoveLastDevices(Count);
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_RemoveSoftDevices), TTessaplexSim_RemoveSoftDevices>);

RACKMERE_EXPORT int32_t TessaplexSim_ReadCoreMemory(int32_t Board, int32_t Device, uint32_t Address,
                                                    uint8_t* Data, int32_t Length) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Data || Length < 0 || Device < 0 || Device >= board->SoftChain().DeviceCount())
            return 1;
        if (const auto* core = dynamic_cast<const sim::TSimMRW3000*>(&board->SoftChain().Device(Device))) {
            for (int32_t i = 0; i < Length; ++i)
                Data[i] = core->MemoryByte(Address + uint32_t(i));
            return 0;
        }
        // A memory instrument's bytes: byte lane n of a word is its bits 8n..8n+7.
        const auto* memory =
            dynamic_cast<const sim::TSimMemoryInstrument*>(&board->SoftChain().Device(Device));
        if (!memory) return 1;
        const uint32_t lanes = uint32_t(memory->BytesPerWord());
        for (int32_t i = 0; i < Length; ++i) {
            const uint32_t byte = Address + uint32_t(i);
            Data[i] = uint8_t(memory->Word(byte / lanes) >> (8 * (byte % lanes)));
        }
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_ReadCoreMemory), TTessaplexSim_ReadCoreMemory>);

RACKMERE_EXPORT int32_t TessaplexSim_SetCoreStuckBit(int32_t Board, int32_t Device, uint32_t Address,
                                                     int32_t Bit, int32_t Value) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Device < 0 || Device >= board->SoftChain().DeviceCount()) return 1;
        if (auto* small = dynamic_cast<sim::TSimKorvo8Core*>(&board->SoftChain().Device(Device))) {
            small->SetStuckBit(Address, Bit, Value != 0);
            return 0;
        }
        auto* core = dynamic_cast<sim::TSimMRW3000*>(&board->SoftChain().Device(Device));
        if (!core) return 1;
        core->SetStuckBit(Address, Bit, Value != 0);
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SetCoreStuckBit), TTessaplexSim_SetCoreStuckBit>);

RACKMERE_EXPORT int32_t TessaplexSim_SetCoreStuckRegisterBit(int32_t Board, int32_t Device, int32_t Register,
                                                             int32_t Bit, int32_t Value) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Device < 0 || Device >= board->SoftChain().DeviceCount()) return 1;
        auto* core = dynamic_cast<sim::TSimKorvo8Core*>(&board->SoftChain().Device(Device));
        if (!core) return 1;
        core->SetStuckRegisterBit(Register, Bit, Value != 0);
        return 0;
    });
}
static_assert(
    std::is_same_v<decltype(&TessaplexSim_SetCoreStuckRegisterBit), TTessaplexSim_SetCoreStuckRegisterBit>);

RACKMERE_EXPORT int32_t TessaplexSim_GetAgentCommands(int32_t Board, int32_t Device, uint32_t* Words,
                                                      int32_t Capacity, int32_t* Count) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Count || Capacity < 0 || (Capacity > 0 && !Words) || Device < 0 ||
            Device >= board->SoftChain().DeviceCount())
            return 1;
        const auto* core = dynamic_cast<const sim::TSimMRW3000*>(&board->SoftChain().Device(Device));
        if (!core) return 1;
        const auto& log = core->AgentCommands();
        *Count = int32_t(log.size());
        int32_t at = 0;
        for (const auto& command : log)
            for (uint32_t word : command)
                if (at < Capacity) Words[at++] = word;
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_GetAgentCommands), TTessaplexSim_GetAgentCommands>);

RACKMERE_EXPORT int32_t TessaplexSim_SoftChainClocks(int32_t Board, uint64_t* Clocks) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Clocks) return 1;
        *Clocks = board->SoftChain().ClockCount();
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SoftChainClocks), TTessaplexSim_SoftChainClocks>);

RACKMERE_EXPORT int32_t TessaplexSim_HardChainClocks(int32_t Board, uint64_t* Clocks) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Clocks) return 1;
        *Clocks = board->HardChain().ClockCount();
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_HardChainClocks), TTessaplexSim_HardChainClocks>);

RACKMERE_EXPORT int32_t TessaplexSim_GetFpgaClears(int32_t Board, int32_t Device, int32_t* Configured,
                                                   int32_t* Clears, int32_t* LastClearLength) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Configured || !Clears || !LastClearLength || Device < 0 ||
            Device >= board->HardChain().DeviceCount())
            return 1;
        const auto* core = dynamic_cast<const sim::TSimPPC405*>(&board->HardChain().Device(Device));
        if (!core) return 1;
        *Configured = core->Configured() ? 1 : 0;
        *Clears = core->Clears();
        *LastClearLength = core->LastClearLength();
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_GetFpgaClears), TTessaplexSim_GetFpgaClears>);

RACKMERE_EXPORT int32_t TessaplexSim_GetFpgaConfiguration(int32_t Board, int32_t Device, int32_t* Done,
                                                          uint32_t* Words, int32_t Capacity,
                                                          int32_t* Count) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Done || !Count || Capacity < 0 || (Capacity > 0 && !Words) || Device < 0 ||
            Device >= board->HardChain().DeviceCount())
            return 1;
        const auto* fpga = dynamic_cast<const sim::TSimConfigurableFpga*>(&board->HardChain().Device(Device));
        if (!fpga) return 1;
        *Done = fpga->Done() ? 1 : 0;
        const std::vector<uint32_t>& stream = fpga->Stream();
        *Count = int32_t(stream.size());
        std::copy_n(stream.begin(), std::min<size_t>(stream.size(), size_t(Capacity)), Words);
        return 0;
    });
}
static_assert(
    std::is_same_v<decltype(&TessaplexSim_GetFpgaConfiguration), TTessaplexSim_GetFpgaConfiguration>);

RACKMERE_EXPORT int32_t TessaplexSim_ReconfigureDebugModule(int32_t Board, int32_t Device) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Device < 0 || Device >= board->SoftChain().DeviceCount()) return 1;
        auto* core = dynamic_cast<sim::TSimNios2*>(&board->SoftChain().Device(Device));
        if (!core) return 1;
        core->ClearDebugRam();
        return 0;
    });
}
static_assert(
    std::is_same_v<decltype(&TessaplexSim_ReconfigureDebugModule), TTessaplexSim_ReconfigureDebugModule>);

RACKMERE_EXPORT int32_t TessaplexSim_SetFlashWeakByte(int32_t Board, int32_t Device,
                                                      int64_t Address) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Device < 0 || Device > 255) return 1;
        sim::TSimSpiSlave* slave = board->SpiBus().Slave(Device);
        if (auto* flash = dynamic_cast<sim::TSimSpiFlash*>(slave))
            flash->SetWeakByte(Address);
        else if (auto* inSystem = dynamic_cast<sim::TSimInSystemFlash*>(slave))
            inSystem->SetWeakByte(Address);
        else
            return 1;
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SetFlashWeakByte), TTessaplexSim_SetFlashWeakByte>);

RACKMERE_EXPORT int32_t TessaplexSim_ReadBoardFlash(int32_t Board, int32_t Device, int64_t Address,
                                                    uint8_t* Data, int32_t Length) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || !Data || Length < 0 || Address < 0 || Device < 0 || Device > 255) return 1;
        sim::TSimSpiSlave* slave = board->SpiBus().Slave(Device);
        const std::vector<uint8_t>* memory = nullptr;
        if (auto* flash = dynamic_cast<sim::TSimSpiFlash*>(slave))
            memory = &flash->Memory();
        else if (auto* inSystem = dynamic_cast<sim::TSimInSystemFlash*>(slave))
            memory = &inSystem->Memory();
        if (!memory || uint64_t(Address) + uint64_t(Length) > memory->size()) return 1;
        std::copy_n(memory->begin() + Address, Length, Data);
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_ReadBoardFlash), TTessaplexSim_ReadBoardFlash>);

RACKMERE_EXPORT int32_t TessaplexSim_SetSelfTestResult(int32_t Board, int32_t Test, int32_t Result) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board || Test < 0 || Test > 31 || Result < -1 || Result > 0xFFFF) return 1;
        if (Result < 0)
            board->Firmware().SetTestUnanswered(Test);
        else
            board->Firmware().SetTestResult(Test, uint16_t(Result));
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SetSelfTestResult), TTessaplexSim_SetSelfTestResult>);

RACKMERE_EXPORT int32_t TessaplexSim_SetSelfTestsHung(int32_t Board, int32_t Hung) noexcept {
    return ExportInvoke(int32_t(1), [&] {
        sim::TTessaplexBoard* board = BoardAt(Board);
        if (!board) return 1;
        board->Firmware().SetTestsHung(Hung != 0);
        return 0;
    });
}
static_assert(std::is_same_v<decltype(&TessaplexSim_SetSelfTestsHung), TTessaplexSim_SetSelfTestsHung>);
