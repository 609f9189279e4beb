// A device whose instruction register, IDCODE and boundary register come from the text
// of a BSDL file, so that the pins a board holds can be sampled through the chain. The
// text is read here with a few plain patterns, apart from the JTAG library's reader, so a
// fault in one shows against the other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

#include "sim/SimDevice.h"

namespace sim {

// One cell as the simulator needs it: the port it watches and what it does.
struct TSimBoundaryCell {
    QString Port;     // upper case; "*" for none
    QString Function; // upper case: INPUT, OUTPUT3, CONTROL ...
};

// The boundary register: SAMPLE and PRELOAD capture the pins the cells watch (control
// and internal cells capture 0) and keep what an update loads.
class TSimBoundaryRegister : public TSimDataRegister {
public:
    explicit TSimBoundaryRegister(std::vector<TSimBoundaryCell> cells);
    int Length() const override { return int(FCells.size()); }
    TBits Capture() override;
    void Update(const TBits& bits) override { FUpdated = bits; }

    // The level on a port ("D(1)", "RESET_N"), without regard to case.
    void SetPin(const QString& Port, bool Level);
    // A port whose level is asked of Source at each capture (a pin that a running design
    // drives); it takes the place of a level set before.
    void SetPinSource(const QString& Port, std::function<bool()> Source);
    bool Pin(const QString& Port) const;
    const TBits& Updated() const { return FUpdated; }
    const std::vector<TSimBoundaryCell>& Cells() const { return FCells; }

private:
    std::vector<TSimBoundaryCell> FCells;
    std::map<QString, bool> FPins;
    std::map<QString, std::function<bool()>> FSources;
    TBits FUpdated;
};

// The cells of the text's BOUNDARY_REGISTER in cell order; raises std::invalid_argument when
// their numbers do not run 0..n-1.
std::vector<TSimBoundaryCell> BoundaryCellsFromBSDL(const QString& Text);

// What the text gives of a device's instructions: their length, the IDCODE and the opcodes by
// upper-case name (first pattern, X read as 0). Raises std::invalid_argument when the text
// lacks a usable INSTRUCTION_LENGTH.
struct TSimBSDLInstructions {
    int IrLength = 0;
    std::optional<uint32_t> Idcode;
    std::map<QString, uint32_t> Opcodes;
};
TSimBSDLInstructions InstructionsFromBSDL(const QString& Text);
// Adds the text's boundary register to a device, behind its SAMPLE, PRELOAD and EXTEST
// opcodes; raises std::invalid_argument when the text has none of them or its cells do not
// run 0..n-1.
TSimBoundaryRegister& AddBoundaryRegister(TSimDevice& Device, const QString& Text,
                                          const std::map<QString, uint32_t>& Opcodes);

class TSimBoundaryScanDevice : public TSimDevice {
public:
    // Raises std::invalid_argument when the text lacks INSTRUCTION_LENGTH or a boundary
    // register whose cells run 0..n-1.
    static std::unique_ptr<TSimBoundaryScanDevice> FromBSDL(const std::string& Name, const QString& Text);

    TSimBoundaryRegister& Boundary() { return *FBoundary; }
    // The opcode of an instruction named in the text (first pattern, X read as 0).
    std::optional<uint32_t> Opcode(const QString& Instruction) const;

private:
    TSimBoundaryScanDevice(std::string Name, int IrLength, std::optional<uint32_t> IdCode,
                           uint32_t IdcodeOpcode);

    TSimBoundaryRegister* FBoundary = nullptr;
    std::map<QString, uint32_t> FOpcodes;
};

} // namespace sim
