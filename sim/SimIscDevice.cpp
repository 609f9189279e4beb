/*
 * Simulates a device whose enable, erase, program and read operations need time to take effect.
 * Updating a data register calls Begin, which leaves one operation pending; the next capture,
 * Begin or instruction load calls Settle, which applies it through Complete or counts it as lost.
 * The registers refer back to the device and share its pending operation and selected row. A
 * client therefore has to wait long enough before its next scan or instruction.
 */
#include "sim/SimIscDevice.h"

namespace sim {

namespace {

// The bits of a register value from element Offset on (element 0 shifts in first, so it is
// the least significant bit).
uint64_t Field(const TBits& Bits, int Offset, int Count) {
    uint64_t value = 0;
    // Stops at the end of the data, so missing bits read as 0. Elements 1,0,1,0,1,0,0,0 give 0x15.
    for (int i = 0; i < Count && Offset + i < int(Bits.size()); ++i)
        if (Bits[size_t(Offset + i)]) value |= uint64_t(1) << i;
    return value;
}

// An operation register: an update starts the operation with the shifted bits.
class TIscOperationRegister : public TSimDataRegister {
public:
    TIscOperationRegister(TSimIscDevice& Device, uint32_t Operation, int Length, int64_t Nanoseconds)
        : FDevice(Device)
        , FOperation(Operation)
        , FLength(Length)
        , FNanoseconds(Nanoseconds) {}
    int Length() const override { return FLength; }
    TBits Capture() override {
        FDevice.Settle();
        return TBits(size_t(FLength), false);
    }
    void Update(const TBits& bits) override { FDevice.Begin(FOperation, FNanoseconds, bits); }

private:
    TSimIscDevice& FDevice;
    uint32_t FOperation;
    int FLength;
    int64_t FNanoseconds;
};

// ISC_READ: 8 bits for the row address, then the 128 bits of the row once the read is done.
class TIscReadRegister : public TSimDataRegister {
public:
    explicit TIscReadRegister(TSimIscDevice& Device)
        : FDevice(Device) {}
    int Length() const override {
        // The length depends on the selected row, so a finished read must be settled before the
        // length is known.
        FDevice.Settle();
        return FDevice.SelectedRow() ? TSimIscDevice::RowBytes * 8 : 8;
    }
    TBits Capture() override {
        FDevice.Settle();
        if (const std::optional<int> row = FDevice.SelectedRow()) {
            FReading = true;
            return FDevice.RowBits(*row);
        }
        FReading = false;
        return TBits(8, true);
    }
    void Update(const TBits& bits) override {
        // A scan that took a row out ends here: its incoming bits are ignored and the row is
        // released, so the next scan carries an address again.
        if (FReading) {
            FReading = false;
            FDevice.ClearSelectedRow();
            return;
        }
        FDevice.Begin(TSimIscDevice::IscRead, TSimIscDevice::ReadNanoseconds, bits);
    }

private:
    TSimIscDevice& FDevice;
    bool FReading = false;
};

} // namespace

TSimIscDevice::TSimIscDevice(std::string name, uint32_t idcode, const TSimTime& time)
    : TSimDevice(std::move(name), 8, idcode)
    , FTime(time)
    , FRows(RowCount) {
    for (auto& row : FRows)
        row.fill(0xFF);
    AddRegister(IscEnable, std::make_unique<TIscOperationRegister>(*this, IscEnable, 8, EnableNanoseconds));
    AddRegister(IscErase, std::make_unique<TIscOperationRegister>(*this, IscErase, 8, EraseNanoseconds));
    AddRegister(IscProgram, std::make_unique<TIscOperationRegister>(*this, IscProgram, 8 + RowBytes * 8,
                                                                    ProgramNanoseconds));
    AddRegister(IscRead, std::make_unique<TIscReadRegister>(*this));
}

std::vector<uint8_t> TSimIscDevice::Image() const {
    std::vector<uint8_t> image;
    for (const auto& row : FRows)
        image.insert(image.end(), row.begin(), row.end());
    return image;
}

std::vector<uint8_t> TSimIscDevice::ProgrammedImage() const {
    std::vector<uint8_t> image = Image();
    size_t rows = FRows.size();
    // Only erased rows at the end are cut; those between programmed rows stay, and a blank device
    // gives an empty image.
    while (rows > 0) {
        const auto& row = FRows[rows - 1];
        if (std::any_of(row.begin(), row.end(), [](uint8_t b) { return b != 0xFF; })) break;
        --rows;
    }
    image.resize(rows * RowBytes);
    return image;
}

TBits TSimIscDevice::RowBits(int Row) const {
    // The first byte goes out last, in the register's most significant bits.
    TBits bits;
    const auto& row = FRows.at(size_t(Row));
    // Complete takes program data in this same order, so the two have to change together.
    for (int i = RowBytes - 1; i >= 0; --i)
        for (int bit = 0; bit < 8; ++bit)
            bits.push_back((row[size_t(i)] >> bit) & 1);
    return bits;
}

void TSimIscDevice::Begin(uint32_t Operation, int64_t Nanoseconds, TBits Data) {
    // The earlier operation is judged first, because the lines below overwrite both it and its
    // idle clocks.
    Settle();
    FPending = TPending{Operation, FTime.Now(), Nanoseconds, std::move(Data)};
    FIdleClocks = 0;
}

void TSimIscDevice::Settle() {
    if (!FPending) return;
    const TPending pending = std::move(*FPending);
    FPending.reset();
    constexpr int64_t nanosecondsPerClock = 1000; // at 1 MHz
    // Either measure is enough: simulated time since the start, or idle clocks at 1000 ns each, so
    // 5 ms is also reached by 5000 clocks.
    if (FTime.Now() - pending.Start < pending.Nanoseconds &&
        FIdleClocks * nanosecondsPerClock < pending.Nanoseconds) {
        ++FLost;
        return;
    }
    Complete(pending);
}

void TSimIscDevice::Complete(const TPending& Pending) {
    switch (Pending.Operation) {
    case IscEnable:
        if (Field(Pending.Data, 0, 8) == 0x15) FEnabled = true;
        break;
    case IscErase:
        if (FEnabled && Field(Pending.Data, 0, 8) == 0x03) {
            for (auto& row : FRows)
                row.fill(0xFF);
            ++FErases;
        }
        break;
    case IscProgram: {
        if (!FEnabled) break;
        auto& row = FRows.at(size_t(Field(Pending.Data, RowBytes * 8, 8)));
        // Programming can only clear bits: 0xF0 in the row and 0x3C in the data leave 0x30.
        // Setting bits again takes an erase.
        for (int i = 0; i < RowBytes; ++i)
            row[size_t(i)] &= uint8_t(Field(Pending.Data, (RowBytes - 1 - i) * 8, 8));
        ++FProgrammed;
        break;
    }
    case IscRead:
        if (FEnabled) FReadRow = int(Field(Pending.Data, 0, 8));
        break;
    default:
        break;
    }
}

void TSimIscDevice::InstructionLoaded() {
    // Settling comes first so that an operation begun under the previous instruction is completed
    // before IscDisable can end the enabled state. A row it selects is then dropped, so the
    // address scan and the data scan must share one loaded IscRead.
    Settle();
    FReadRow.reset();
    if (Instruction() == IscDisable) FEnabled = false;
}

std::unique_ptr<TSimDevice> CreateIscDevice(const std::string& name, const TSimTime& time) {
    // Names must match exactly, letter case included; any other name gives null, which the caller
    // has to check.
    if (name == "ISCCPLD")
        return std::make_unique<TSimIscDevice>("ISC CPLD", TSimIscDevice::CpldIdcode, time);
    if (name == "ISCPROM")
        return std::make_unique<TSimIscDevice>("ISC PROM", TSimIscDevice::PromIdcode, time);
    return nullptr;
}

} // namespace sim
