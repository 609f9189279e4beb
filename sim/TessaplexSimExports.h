// The exports of the board simulator module TessaplexSim.so, which the cable layers load
// by name when simulated boards are configured. Both sides compile against these types.
#pragma once

#include <cstdint>

extern "C" {
// Makes the boards afresh from the configuration of the moment (the environment variables
// below), as a process that loads the module for the first time finds them: chains,
// memories and registers as at power-up, every parallel-port cable attached as configured,
// time on the steady clock again. Ports and cables of boards no longer configured answer
// as absent from then on. 0 on success.
using TTessaplexSim_ResetBoards = int32_t (*)() noexcept;
// Number of simulated boards, each behind its own simulated parallel port.
using TTessaplexSim_PortCount = int32_t (*)() noexcept;
// Base I/O address of the port of board Index (0 outside the list).
using TTessaplexSim_PortAddress = uint16_t (*)(int32_t Index) noexcept;
// One register of a simulated port, as port input and output instructions would reach it.
using TTessaplexSim_ReadByte = uint8_t (*)(uint32_t Port) noexcept;
using TTessaplexSim_WriteByte = void (*)(uint32_t Port, uint32_t Value) noexcept;
// The simulated USB cables, one per board: a bulk OUT transfer of command words and a bulk
// IN transfer of their answers (Length: in the capacity, out the bytes moved). 0 on
// success, non-zero for a cable that is not there.
using TTessaplexSim_UsbCount = int32_t (*)() noexcept;
using TTessaplexSim_UsbWrite = int32_t (*)(int32_t Index, const uint8_t* Data, int32_t Length) noexcept;
using TTessaplexSim_UsbRead = int32_t (*)(int32_t Index, uint8_t* Data, int32_t* Length) noexcept;
// The boards' instruments run on the steady clock until the first call of this; from then
// on only these calls move their time, so that a test sees the same answers on every run.
// 0 on success, non-zero for a negative step.
using TTessaplexSim_AdvanceTime = int32_t (*)(int64_t Nanoseconds) noexcept;
// The pins of an instrument on board Board's soft-device chain, Device counted from the
// TDI end: a channel's input pins set, its output pins read (Value), loop-back of outputs
// to inputs switched. 0 on success, non-zero for a board, device or channel that is not
// there, or a device without pins.
using TTessaplexSim_SetInputPins = int32_t (*)(int32_t Board, int32_t Device, int32_t Channel,
                                               uint32_t Value) noexcept;
using TTessaplexSim_GetOutputPins = int32_t (*)(int32_t Board, int32_t Device, int32_t Channel,
                                                uint32_t* Value) noexcept;
using TTessaplexSim_SetLoopBack = int32_t (*)(int32_t Board, int32_t Device, int32_t On) noexcept;
// Unplugs (Attached 0) or plugs back the parallel-port cable of board Board. 0 on success,
// non-zero for a board that is not there.
using TTessaplexSim_SetCableAttached = int32_t (*)(int32_t Board, int32_t Attached) noexcept;
// Changes board Board's soft-device chain between scans, as a new FPGA image does: appends
// the soft devices named in a comma-separated list (as RACKMERE_SIM_SOFT_DEVICES names
// them), or removes the last Count devices. 0 on success, non-zero for a board that is
// not there, an unknown name (the devices named before it stay) or a Count out of range.
using TTessaplexSim_AddSoftDevices = int32_t (*)(int32_t Board, const char* Names) noexcept;
using TTessaplexSim_RemoveSoftDevices = int32_t (*)(int32_t Board, int32_t Count) noexcept;
// Length bytes of the memory of the soft processor core at Device of board Board's
// soft-device chain (counted from the TDI end), from Address on, as the core's bus sees
// them (a memory instrument's bytes, lane by lane of each word). 0 on success, non-zero for
// a board or device that is not there or a device without memory of its own.
using TTessaplexSim_ReadCoreMemory = int32_t (*)(int32_t Board, int32_t Device, uint32_t Address,
                                                 uint8_t* Data, int32_t Length) noexcept;
// Makes data bit Bit of the RAM byte at Address of that core read Value (0 or 1) from now
// on, as a faulty memory would; a Bit outside 0..7 mends it. 0 on success, non-zero for a
// board or device that is not there or a device that is not a core with RAM.
using TTessaplexSim_SetCoreStuckBit = int32_t (*)(int32_t Board, int32_t Device, uint32_t Address,
                                                  int32_t Bit, int32_t Value) noexcept;
// Makes bit Bit of register Register of the 8-bit soft core at Device read Value from now on
// (registers numbered as the core's model says); a Bit outside 0..31 frees it. 0 on
// success, non-zero for a board or device that is not there or not such a core.
using TTessaplexSim_SetCoreStuckRegisterBit = int32_t (*)(int32_t Board, int32_t Device, int32_t Register,
                                                          int32_t Bit, int32_t Value) noexcept;
// The commands that core's emulated flash target program has run, oldest first, five words
// each (the command and four arguments): up to Capacity words in Words, and the number of
// commands in Count. 0 on success, non-zero as for TessaplexSim_SetCoreStuckBit.
using TTessaplexSim_GetAgentCommands = int32_t (*)(int32_t Board, int32_t Device, uint32_t* Words,
                                                   int32_t Capacity, int32_t* Count) noexcept;
// The TCK cycles board Board's soft-device chain has seen. 0 on success, non-zero for a
// board that is not there.
using TTessaplexSim_SoftChainClocks = int32_t (*)(int32_t Board, uint64_t* Clocks) noexcept;
// The same for the hard-device chain.
using TTessaplexSim_HardChainClocks = int32_t (*)(int32_t Board, uint64_t* Clocks) noexcept;
// The FPGA configuration of the PowerPC 405 at Device of board Board's hard-device chain:
// whether it is configured, how many clears it took and the run of one-bits of the last.
// 0 on success, non-zero for a board or device that is not there or not that device.
using TTessaplexSim_GetFpgaClears = int32_t (*)(int32_t Board, int32_t Device, int32_t* Configured,
                                                int32_t* Clears, int32_t* LastClearLength) noexcept;
// Clears the debug RAM of the Nios II debug module at Device of board Board's soft-device
// chain, as reconfiguring the FPGA does (the monitor must be loaded again). 0 on success,
// non-zero for a board or device that is not there or not a Nios II.
using TTessaplexSim_ReconfigureDebugModule = int32_t (*)(int32_t Board, int32_t Device) noexcept;
// Makes the flash at SPI address Device of board Board's SPI bus a worn chip: programming
// leaves its byte at Address (linear, from 0) as it was; Address -1 mends it. 0 on
// success, non-zero for a board that is not there or an address without a flash.
using TTessaplexSim_SetFlashWeakByte = int32_t (*)(int32_t Board, int32_t Device, int64_t Address) noexcept;
// Length bytes of the flash at SPI address Device of board Board (a serial flash or the
// FPGA's in-system flash), from Address on. 0 on success, non-zero for a board or flash that
// is not there or a range beyond the flash.
using TTessaplexSim_ReadBoardFlash = int32_t (*)(int32_t Board, int32_t Device, int64_t Address,
                                                 uint8_t* Data, int32_t Length) noexcept;
// The 16-bit result self test Test (0-31) of board Board's controller firmware answers from
// now on (1 passes); Result -1 leaves the test unanswered. 0 on success, non-zero for a
// board that is not there, a Test out of range or a Result outside -1..0xFFFF.
using TTessaplexSim_SetSelfTestResult = int32_t (*)(int32_t Board, int32_t Test, int32_t Result) noexcept;
// Hangs (Hung 1) or frees the self tests of board Board's controller firmware: hung, it
// answers neither the start pulse nor a test request. 0 on success, non-zero for a board
// that is not there.
using TTessaplexSim_SetSelfTestsHung = int32_t (*)(int32_t Board, int32_t Hung) noexcept;
// The configuration of the configurable FPGA at Device of board Board's hard-device chain:
// whether DONE is set, and the configuration stream from the sync word on as shifted in
// (whole words), up to Capacity words into Words; Count gets the stream's whole length.
// 0 on success, non-zero for a board or device that is not there or not that device.
using TTessaplexSim_GetFpgaConfiguration = int32_t (*)(int32_t Board, int32_t Device, int32_t* Done,
                                                       uint32_t* Words, int32_t Capacity,
                                                       int32_t* Count) noexcept;
}

namespace sim {
// The module's file name below the program's System folder.
constexpr const char* TessaplexSimModuleName = "TessaplexSim.so";
// The environment variable that asks for N simulated boards.
constexpr const char* SimBoardsVariable = "RACKMERE_SIM_BOARDS";
// The environment variable that gives every board's controller IDCODE, and so its kind
// ("0x0001E473", a Tessaplex-3000XN-Manufacture), in place of TTessaplexBoard's default.
constexpr const char* SimBoardIdcodeVariable = "RACKMERE_SIM_BOARD_IDCODE";
// The environment variable that names soft devices to append to every board's soft-device
// chain ("IOB_1x8,RAM_16x32,WB_PROBE"; see AddSoftDevicesByName).
constexpr const char* SimSoftDevicesVariable = "RACKMERE_SIM_SOFT_DEVICES";
// The environment variable that names the hard devices of every board's hard-device chain,
// in place of the default FPGA ("ARM7TDMI,ARM7TDMI_BE"; see AddHardDevicesByName).
constexpr const char* SimHardDevicesVariable = "RACKMERE_SIM_HARD_DEVICES";
// The environment variable that says which cables reach each board: "usb", "parallel", or
// (unset, empty or anything else) both, so that tests can reach a board either way.
constexpr const char* SimCablesVariable = "RACKMERE_SIM_CABLES";
// Base addresses of the simulated ports, in board order.
constexpr uint16_t SimPortAddresses[] = {0x378, 0x278, 0x3BC, 0x268, 0x27C, 0x26C, 0x2BC, 0x2AC};
} // namespace sim
