// Raw disassemblers: the layer that loads a processor family's disassembler module, lets it
// read instruction words from a memory image and hands back its text. The decoding itself
// is the module's (RT_DisassemblerExports.h); this layer only knows how many memory units
// make one instruction word of a family and in which order.
//
// Memory units are 32-bit elements holding one unit each; in multi-unit words every unit
// gives its low 8 bits.
#pragma once

#include <cstdint>
#include <span>

#include <QString>

#include "benchware/Disassemblers/RT_DisassemblerExports.h"
#include "platform/Interfaces.h"
#include "platform/Modules.h"
#include "platform/WinTypes.h"
#include "rtl/idl/BenchwareDisassemblers.h"

namespace benchware {

// Reads from the caller's units, the first of which lies at BaseAddress. Units outside the
// buffer read as 0: the buffer is never read beyond its ends.
// It raises nothing, so it answers its slot itself (E_POINTER for a missing array).
class TMemoryReader : public TInterfacedObject<IMemoryReader> {
public:
    TMemoryReader(std::span<const uint32_t> ABuffer, uint64_t ABaseAddress)
        : FBuffer(ABuffer)
        , FBaseAddress(ABaseAddress) {}
    HRESULT Raw_ReadUnits(uint32_t* Units, uint64_t Address, uint32_t Count) noexcept override;

private:
    std::span<const uint32_t> FBuffer; // not owned
    uint64_t FBaseAddress;
};

class TRawDisassembler : public TInterfacedObject<IRawDisassemblerImpl> {
public:
    // An empty ModuleFolder means the folder of the library this code is linked into.
    TRawDisassembler(const InterfacePtr<IMemoryReader>& AReader, const QString& AModuleFolder);
    ~TRawDisassembler() override;

    void LoadModule() override { DoLoadModule(); }
    void Disassemble(uint32_t Options, uint64_t& Address, QString& Text) override;
    void SetReducedInstructionSet(LongBool Value) override { DoSetReducedInstructionSet(Value != 0); }
    void SetLittleEndian(LongBool Value) override { DoSetLittleEndian(Value != 0); }
    void UnloadModule() override;

    // A module that cannot be loaded leaves the disassembler without one; no error is
    // raised, but every instruction then reads as data with the reason (LoadError).
    virtual void DoLoadModule();
    // The instruction word at the address given as two 32-bit halves.
    virtual uint32_t ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) = 0;
    // The module folder with a trailing "/" and the family's module file.
    virtual QString GetModulePath();
    virtual void DoSetReducedInstructionSet(bool) {}
    virtual void DoSetLittleEndian(bool Value) { FLittleEndian = Value; }

    bool ModuleLoaded() const { return FModuleHandle != nullptr; }
    // Why the last load failed: the module file and the loader's reason; empty after a
    // load that worked or before any.
    const QString& LoadError() const { return FLoadError; }
    bool LittleEndian() const { return FLittleEndian; }

protected:
    virtual QString ModuleFileName() const = 0;
    // Address units one word of data takes where nothing decodes: the instruction word's.
    virtual uint32_t DataUnits() const { return 4; }
    HMODULE ModuleHandle() const { return FModuleHandle; }
    // Count units (at most 4) from the reader, combined into one word: the first unit most
    // significant unless FirstLeast.
    uint32_t ReadUnitsAsWord(uint64_t Address, uint32_t Count, bool FirstLeast);
    // One unit, whole.
    uint32_t ReadUnit(uint64_t Address);

    bool FLittleEndian = false;

private:
    static uint32_t ReadCallback(uint32_t AddressLow, uint32_t AddressHigh, uint32_t Unused, void* Context);

    QString FModuleFolder;
    QString FLoadError;
    HMODULE FModuleHandle = nullptr;
    TDisassembleInstructionProc FDisassembleEntry = nullptr;
    TInitDisassemblerProc FInitEntry = nullptr;
    InterfacePtr<IMemoryReader> FReader;
};

#define RACKMERE_RAW_DISASSEMBLER(Name, Units)                                                               \
    class Name : public TRawDisassembler {                                                                   \
    public:                                                                                                  \
        using TRawDisassembler::TRawDisassembler;                                                            \
        uint32_t ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) override;                    \
                                                                                                             \
    protected:                                                                                               \
        QString ModuleFileName() const override;                                                             \
        uint32_t DataUnits() const override { return Units; }                                                \
    };
RACKMERE_RAW_DISASSEMBLER(TRawDisassembler51, 1)
RACKMERE_RAW_DISASSEMBLER(TRawDisassembler165x, 1)
RACKMERE_RAW_DISASSEMBLER(TRawDisassemblerZ80, 1)
RACKMERE_RAW_DISASSEMBLER(TRawDisassemblerKvo, 4)
RACKMERE_RAW_DISASSEMBLER(TRawDisassemblerPPC, 4)
RACKMERE_RAW_DISASSEMBLER(TRawDisassemblerMB, 4)
RACKMERE_RAW_DISASSEMBLER(TRawDisassemblerNIOS2, 4)
#undef RACKMERE_RAW_DISASSEMBLER

// 16-bit words in the reduced (Thumb) instruction set, 32-bit words otherwise; the module
// is told of the switch when it exports "SetReducedInstructionSet".
class TRawDisassemblerARM : public TRawDisassembler {
public:
    using TRawDisassembler::TRawDisassembler;
    // The ARM module starts little-endian in the full instruction set.
    void DoLoadModule() override;
    void DoSetReducedInstructionSet(bool Value) override;
    uint32_t ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) override;
    bool ReducedInstructionSet() const { return FReducedInstructionSet; }

protected:
    QString ModuleFileName() const override;
    uint32_t DataUnits() const override { return FReducedInstructionSet ? 2 : 4; }

private:
    TSetReducedInstructionSetProc FReducedEntry = nullptr;
    bool FReducedInstructionSet = false;
};

// The disassembler of a processor name (exact letter case), or none for an unknown name.
InterfacePtr<IRawDisassembler> CreateRawDisassembler(const QString& ProcessorName,
                                                     const InterfacePtr<IMemoryReader>& Reader,
                                                     const QString& ModuleFolder);

} // namespace benchware
