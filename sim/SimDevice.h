// One simulated JTAG device: its TAP controller, instruction register and data
// registers, driven edge by edge by the chain it sits on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimBits.h"
#include "sim/SimTap.h"

namespace sim {

// A data register behind one or more instructions. Device-specific registers derive
// from it; BYPASS and IDCODE are the two that every device model knows.
class TSimDataRegister {
public:
    virtual ~TSimDataRegister() = default;
    virtual int Length() const = 0;
    // The parallel load in Capture-DR.
    virtual TBits Capture() = 0;
    // The parallel load from the shift stage in Update-DR.
    virtual void Update(const TBits& bits) { (void)bits; }
    // The same in packed form, which long registers answer without unpacking.
    virtual TBitStream CaptureStream() { return TBitStream(Capture()); }
    virtual void UpdateStream(const TBitStream& bits) { Update(bits.ToBits()); }
    // A register that answers while its scan goes on (a bridge to another bus): each TDO
    // bit may depend on the TDI bits before it, so its scans are clocked bit by bit and the
    // captured value is not what leaves. StreamOut is the bit on TDO now, StreamIn the bit
    // that entered on the rising edge.
    virtual bool Streams() const { return false; }
    virtual bool StreamOut() { return false; }
    virtual void StreamIn(bool tdi) { (void)tdi; }
};

class TSimBypassRegister : public TSimDataRegister {
public:
    int Length() const override { return 1; }
    TBits Capture() override { return TBits{false}; }
    TBitStream CaptureStream() override {
        TBitStream bits;
        bits.Push(false);
        return bits;
    }
    void UpdateStream(const TBitStream&) override {}
};

class TSimIdcodeRegister : public TSimDataRegister {
public:
    explicit TSimIdcodeRegister(uint32_t idcode)
        : FIdcode(idcode) {}
    int Length() const override { return 32; }
    TBits Capture() override { return BitsFromWord(FIdcode, 32); }
    TBitStream CaptureStream() override {
        TBitStream bits;
        bits.PushWord(FIdcode, 32);
        return bits;
    }
    void UpdateStream(const TBitStream&) override {}

private:
    uint32_t FIdcode;
};

// A plain register of any length: captures a value that can be set, keeps what an
// update gives it. Serves devices whose registers hold data and nothing more.
class TSimValueRegister : public TSimDataRegister {
public:
    TSimValueRegister(int length, TBits captureValue = {});
    int Length() const override { return FLength; }
    TBits Capture() override { return FCaptureValue.ToBits(); }
    void Update(const TBits& bits) override { FValue = TBitStream(bits); }
    TBitStream CaptureStream() override { return FCaptureValue; }
    void UpdateStream(const TBitStream& bits) override { FValue = bits; }

    void SetCaptureValue(const TBits& bits);
    TBits Value() const { return FValue.ToBits(); }

private:
    int FLength;
    TBitStream FCaptureValue;
    TBitStream FValue;
};

// What one device saw of the last scan of each register kind: the bits that entered it
// from TDI and the bits it sent out of TDO, in shift order (element 0 first).
struct TSimScanRecord {
    TBits Received;
    TBits Sent;
    int Count = 0; // number of scans completed (Update states reached)
};

class TSimDevice {
public:
    // irLength: two bits or more, without an upper bound. irCapture: what Capture-IR
    // loads into the low 64 bits (higher bits capture 0); the standard requires "01" in
    // its two low bits. Without an IDCODE, BYPASS is selected after reset.
    TSimDevice(std::string name, int irLength, std::optional<uint32_t> idcode, uint64_t irCapture = 0x1,
               uint32_t idcodeOpcode = 0x1);
    virtual ~TSimDevice() = default;
    TSimDevice(const TSimDevice&) = delete;
    TSimDevice& operator=(const TSimDevice&) = delete;

    const std::string& Name() const { return FName; }
    int IrLength() const { return FIrLength; }
    std::optional<uint32_t> Idcode() const { return FIdcode; }

    // Binds an instruction to a register the device owns; unbound opcodes act as BYPASS,
    // as do all ones. A word opcode must fit the instruction register.
    TSimDataRegister& AddRegister(uint32_t opcode, std::unique_ptr<TSimDataRegister> reg);
    TSimDataRegister& AddRegister(const TBits& opcode, std::unique_ptr<TSimDataRegister> reg);
    // Binds a further opcode to a register added before.
    void BindInstruction(uint32_t opcode, TSimDataRegister& reg);
    void BindInstruction(const TBits& opcode, TSimDataRegister& reg);

    // Line-level behaviour, called by the chain.
    void RisingEdge(bool tms, bool tdi);
    void FallingEdge();
    // TDO is driven only in the shift states; otherwise the line floats.
    bool TdoDriven() const { return FTdoDriven; }
    bool Tdo() const { return FTdo; }

    // Observation for tests and for device models built on this one.
    TapState State() const { return FTap.State(); }
    // The low 32 bits of the current instruction, and the whole of it.
    uint32_t Instruction() const { return static_cast<uint32_t>(FInstructionWord); }
    const TBits& InstructionBits() const { return FInstruction; }
    TSimScanRecord LastIrScan() const { return FLastIr.Record(); }
    TSimScanRecord LastDrScan() const { return FLastDr.Record(); }

    // Whether the device sits in Shift-DR or Shift-IR with its TDO driven, so that its
    // shift stage is one stretch of the chain's shift register.
    bool Shifting() const {
        return FTdoDriven && !FStreaming &&
               (FTap.State() == TapState::ShiftDR || FTap.State() == TapState::ShiftIR);
    }
    // `count` clocks with TMS 0 while Shifting(): the bits [from, from + count) of `in`
    // enter from TDI, and the bits that leave through TDO are appended to `out`.
    void ShiftRun(const TBitStream& in, int64_t from, int64_t count, TBitStream& out);

protected:
    TSimDataRegister& SelectedRegister() { return *FSelected; }
    // For devices whose status shows in the instruction capture.
    void SetIrCapture(uint64_t irCapture) { FIrCapture = irCapture; }
    // Told after Update-IR has loaded a new instruction, for devices that act on one.
    virtual void InstructionLoaded() {}
    // Told of every TCK that keeps the TAP in Run-Test/Idle, for devices clocked by it.
    virtual void IdleClock() {}

private:
    void Capture(TBitStream bits);
    bool ShiftOne(bool tdi);
    TBitStream ShiftStage() const;

    // A scan as it is recorded, kept packed so that long shifts stay cheap.
    struct TRecording {
        TBitStream Received;
        TBitStream Sent;
        int Count = 0;
        TSimScanRecord Record() const { return {Received.ToBits(), Sent.ToBits(), Count}; }
        // Makes this the last scan and starts empty, keeping the room of both.
        void KeepAs(TRecording& Last) {
            std::swap(Received, Last.Received);
            std::swap(Sent, Last.Sent);
            Last.Count = Count;
            Received.Clear();
            Sent.Clear();
            Count = 0;
        }
    };
    void ResetInstruction();
    // Looks up the register of the current instruction, which every scan then uses.
    void SelectRegister();

    std::string FName;
    int FIrLength;
    std::optional<uint32_t> FIdcode;
    uint64_t FIrCapture;
    uint32_t FIdcodeOpcode;
    TSimTap FTap;
    TBits FInstruction;
    uint64_t FInstructionWord = 0; // its low 64 bits
    std::vector<std::unique_ptr<TSimDataRegister>> FRegisters;
    std::map<TBits, TSimDataRegister*> FInstructions;
    // The same by opcode word, looked up at every instruction update while the register
    // has no more than 64 bits.
    std::vector<std::pair<uint64_t, TSimDataRegister*>> FWordInstructions;
    TSimBypassRegister FBypass;
    TSimDataRegister* FIdcodeRegister = nullptr;
    TSimDataRegister* FSelected = &FBypass;
    // The register of the DR scan in progress when it streams, else null.
    TSimDataRegister* FStreaming = nullptr;
    // The shift stage as a ring: bit FHead is the next bit out of TDO.
    TBitStream FShift;
    int64_t FHead = 0;
    TRecording FCurrent;
    TRecording FLastIr;
    TRecording FLastDr;
    bool FTdoDriven = false;
    bool FTdo = false;
};

} // namespace sim
