// One simulated JTAG device: its TAP controller, instruction register and data
// registers, driven edge by edge by the chain it sits on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
};

class TSimBypassRegister : public TSimDataRegister {
public:
    int Length() const override { return 1; }
    TBits Capture() override { return TBits{false}; }
};

class TSimIdcodeRegister : public TSimDataRegister {
public:
    explicit TSimIdcodeRegister(uint32_t idcode)
        : FIdcode(idcode) {}
    int Length() const override { return 32; }
    TBits Capture() override { return BitsFromWord(FIdcode, 32); }

private:
    uint32_t FIdcode;
};

// A plain register of any length: captures a value that can be set, keeps what an
// update gives it. Serves devices whose registers hold data and nothing more.
class TSimValueRegister : public TSimDataRegister {
public:
    TSimValueRegister(int length, TBits captureValue = {});
    int Length() const override { return FLength; }
    TBits Capture() override { return FCaptureValue; }
    void Update(const TBits& bits) override { FValue = bits; }

    void SetCaptureValue(TBits bits);
    const TBits& Value() const { return FValue; }

private:
    int FLength;
    TBits FCaptureValue;
    TBits FValue;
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
    // irCapture: what Capture-IR loads; the standard requires "01" in its two low bits.
    // Without an IDCODE, BYPASS is selected after reset.
    TSimDevice(std::string name, int irLength, std::optional<uint32_t> idcode, uint64_t irCapture = 0x1,
               uint32_t idcodeOpcode = 0x1);
    virtual ~TSimDevice() = default;
    TSimDevice(const TSimDevice&) = delete;
    TSimDevice& operator=(const TSimDevice&) = delete;

    const std::string& Name() const { return FName; }
    int IrLength() const { return FIrLength; }
    std::optional<uint32_t> Idcode() const { return FIdcode; }

    // Binds an instruction to a register the device owns; unbound opcodes act as BYPASS,
    // as do all ones.
    TSimDataRegister& AddRegister(uint32_t opcode, std::unique_ptr<TSimDataRegister> reg);
    // Binds a further opcode to a register added before.
    void BindInstruction(uint32_t opcode, TSimDataRegister& reg);

    // Line-level behaviour, called by the chain.
    void RisingEdge(bool tms, bool tdi);
    void FallingEdge();
    // TDO is driven only in the shift states; otherwise the line floats.
    bool TdoDriven() const { return FTdoDriven; }
    bool Tdo() const { return FTdo; }

    // Observation for tests and for device models built on this one.
    TapState State() const { return FTap.State(); }
    uint32_t Instruction() const { return FInstruction; }
    const TSimScanRecord& LastIrScan() const { return FLastIr; }
    const TSimScanRecord& LastDrScan() const { return FLastDr; }

protected:
    TSimDataRegister& SelectedRegister();

private:
    void Capture(const TBits& bits);
    bool ShiftOne(bool tdi);
    TBits ShiftStage() const;
    void ResetInstruction();

    std::string FName;
    int FIrLength;
    std::optional<uint32_t> FIdcode;
    uint64_t FIrCapture;
    uint32_t FIdcodeOpcode;
    TSimTap FTap;
    uint32_t FInstruction = 0;
    std::vector<std::unique_ptr<TSimDataRegister>> FRegisters;
    std::map<uint32_t, TSimDataRegister*> FInstructions;
    TSimBypassRegister FBypass;
    TSimDataRegister* FIdcodeRegister = nullptr;
    // The shift stage as a ring: FShift[FHead] is the next bit out of TDO.
    TBits FShift;
    size_t FHead = 0;
    TSimScanRecord FCurrent;
    TSimScanRecord FLastIr;
    TSimScanRecord FLastDr;
    bool FTdoDriven = false;
    bool FTdo = false;
};

} // namespace sim
