#include "benchware/Disassemblers/RT_Disassemblers.h"

#include <array>
#include <map>

#include <QFileInfo>

#include "platform/Safecall.h"

namespace benchware {

namespace {

// The folder of the library this code is linked into, with a trailing "/".
QString OwnFolder() {
    const QString file = GetModuleFileName(reinterpret_cast<const void*>(&OwnFolder));
    return QFileInfo(file).absolutePath() + u'/';
}

} // namespace

// ---- TMemoryReader ----

HRESULT TMemoryReader::Raw_ReadUnits(uint32_t* Units, uint64_t Address, uint32_t Count) noexcept {
    if (!Units && Count > 0) return E_POINTER;
    // The offset is taken in 32 bits, as addresses of the instruction word are.
    const uint32_t first = uint32_t(Address) - uint32_t(FBaseAddress);
    for (uint32_t i = 0; i < Count; ++i) {
        const uint64_t index = uint64_t(first) + i;
        Units[i] = index < FBuffer.size() ? FBuffer[size_t(index)] : 0;
    }
    return S_OK;
}

// ---- TRawDisassembler ----

TRawDisassembler::TRawDisassembler(const InterfacePtr<IMemoryReader>& AReader, const QString& AModuleFolder)
    : FModuleFolder(AModuleFolder)
    , FReader(AReader) {}

TRawDisassembler::~TRawDisassembler() {
    if (FModuleHandle) FreeLibrary(FModuleHandle);
}

void TRawDisassembler::Disassemble(uint32_t Options, uint64_t& Address, QString& Text) {
    if (!FDisassembleEntry) {
        // A module that could not be loaded: the word as data, with the reason, so that a
        // pane shows the memory and says what is missing.
        if (FLoadError.isEmpty()) return;
        const uint32_t address = uint32_t(Address);
        const uint32_t units = DataUnits();
        const uint32_t word = ReadInstructionWord(address, uint32_t(Address >> 32));
        auto hex = [](uint32_t Value, int Digits) {
            return QString::number(Value, 16).toUpper().rightJustified(Digits, QLatin1Char('0'));
        };
        Text = QStringLiteral("%1  .word\t0x%2\t; %3")
                   .arg(hex(address, 8), hex(word, units == 1 ? 2 : int(units) * 2), FLoadError);
        Address += units;
        return;
    }
    // The module works on 32-bit addresses.
    uint32_t address = uint32_t(Address);
    const char* text = FDisassembleEntry(Options, &address, &ReadCallback, this);
    Text = text ? QString::fromLatin1(text) : QString();
    Address = address;
}

void TRawDisassembler::UnloadModule() {
    if (!FModuleHandle) return;
    FDisassembleEntry = nullptr;
    FInitEntry = nullptr;
    FreeLibrary(FModuleHandle);
    FModuleHandle = nullptr;
}

void TRawDisassembler::DoLoadModule() {
    if (FModuleHandle) return;
    const QString path = GetModulePath();
    FModuleHandle = ::LoadLibrary(path);
    if (!FModuleHandle) {
        // The loader's reason mostly names the file already.
        QString reason = LastModuleError();
        if (!reason.contains(path)) reason = path + QStringLiteral(": ") + reason;
        FLoadError = QStringLiteral("the disassembler module cannot be loaded: ") + reason;
        return;
    }
    FInitEntry =
        reinterpret_cast<TInitDisassemblerProc>(GetProcAddress(FModuleHandle, cInitDisassemblerExport));
    FDisassembleEntry = reinterpret_cast<TDisassembleInstructionProc>(
        GetProcAddress(FModuleHandle, cDisassembleInstructionExport));
    if (!FDisassembleEntry) {
        FLoadError = QStringLiteral("the disassembler module %1 has no entry \"%2\"")
                         .arg(path, QLatin1String(cDisassembleInstructionExport));
        FreeLibrary(FModuleHandle);
        FModuleHandle = nullptr;
        FInitEntry = nullptr;
        return;
    }
    FLoadError.clear();
    if (FInitEntry) FInitEntry();
}

QString TRawDisassembler::GetModulePath() {
    QString folder = FModuleFolder.isEmpty() ? OwnFolder() : FModuleFolder;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + ModuleFileName();
}

uint32_t TRawDisassembler::ReadUnitsAsWord(uint64_t Address, uint32_t Count, bool FirstLeast) {
    std::array<uint32_t, 4> units{};
    if (!FReader || Count > units.size() || Failed(FReader->Raw_ReadUnits(units.data(), Address, Count)))
        return 0;
    uint32_t word = 0;
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t unit = units[FirstLeast ? Count - 1 - i : i] & 0xFF;
        word = (word << 8) | unit;
    }
    return word;
}

uint32_t TRawDisassembler::ReadCallback(uint32_t AddressLow, uint32_t AddressHigh, uint32_t, void* Context) {
    // Nothing may unwind into the module.
    try {
        return static_cast<TRawDisassembler*>(Context)->ReadInstructionWord(AddressLow, AddressHigh);
    } catch (...) {
        return 0;
    }
}

uint32_t TRawDisassembler::ReadUnit(uint64_t Address) {
    uint32_t unit = 0;
    if (FReader && Failed(FReader->Raw_ReadUnits(&unit, Address, 1))) unit = 0;
    return unit;
}

// ---- per family ----

namespace {

uint64_t Join(uint32_t Low, uint32_t High) {
    return (uint64_t(High) << 32) | Low;
}

} // namespace

#define RACKMERE_MODULE_FILE(Class, File)                                                                    \
    QString Class::ModuleFileName() const {                                                                  \
        return QStringLiteral(File);                                                                         \
    }
RACKMERE_MODULE_FILE(TRawDisassembler51, "Dis51.so")
RACKMERE_MODULE_FILE(TRawDisassembler165x, "Dis165x.so")
RACKMERE_MODULE_FILE(TRawDisassemblerZ80, "DisZ80.so")
RACKMERE_MODULE_FILE(TRawDisassemblerKvo, "DisKvo.so")
RACKMERE_MODULE_FILE(TRawDisassemblerPPC, "DisPPC.so")
RACKMERE_MODULE_FILE(TRawDisassemblerMB, "DisMB.so")
RACKMERE_MODULE_FILE(TRawDisassemblerNIOS2, "DisNIOS2.so")
RACKMERE_MODULE_FILE(TRawDisassemblerARM, "DisARM.so")
#undef RACKMERE_MODULE_FILE

uint32_t TRawDisassembler51::ReadInstructionWord(uint32_t AddressLow, uint32_t) {
    // The 8051 family has 24-bit addresses: the bits above are not part of the address.
    return ReadUnit(AddressLow & 0xFFFFFF) & 0xFF;
}

uint32_t TRawDisassembler165x::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnit(Join(AddressLow, AddressHigh)) & 0xFFFF;
}

uint32_t TRawDisassemblerZ80::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnit(Join(AddressLow, AddressHigh)) & 0xFF;
}

uint32_t TRawDisassemblerKvo::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnitsAsWord(Join(AddressLow, AddressHigh), 4, false);
}

uint32_t TRawDisassemblerPPC::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnitsAsWord(Join(AddressLow, AddressHigh), 4, false);
}

uint32_t TRawDisassemblerMB::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnitsAsWord(Join(AddressLow, AddressHigh), 4, false);
}

uint32_t TRawDisassemblerNIOS2::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnitsAsWord(Join(AddressLow, AddressHigh), 4, FLittleEndian);
}

void TRawDisassemblerARM::DoLoadModule() {
    TRawDisassembler::DoLoadModule();
    if (!ModuleLoaded()) return;
    FReducedEntry = reinterpret_cast<TSetReducedInstructionSetProc>(
        GetProcAddress(ModuleHandle(), cSetReducedInstructionSetExport));
    FLittleEndian = true;
    FReducedInstructionSet = false;
}

void TRawDisassemblerARM::DoSetReducedInstructionSet(bool Value) {
    FReducedInstructionSet = Value;
    if (FReducedEntry && ModuleLoaded()) FReducedEntry(Value ? 1 : 0);
}

uint32_t TRawDisassemblerARM::ReadInstructionWord(uint32_t AddressLow, uint32_t AddressHigh) {
    return ReadUnitsAsWord(Join(AddressLow, AddressHigh), FReducedInstructionSet ? 2 : 4, FLittleEndian);
}

// ---- by processor name ----

namespace {

template <class T> IRawDisassembler* Make(const InterfacePtr<IMemoryReader>& Reader, const QString& Folder) {
    return new T(Reader, Folder);
}

} // namespace

InterfacePtr<IRawDisassembler> CreateRawDisassembler(const QString& ProcessorName,
                                                     const InterfacePtr<IMemoryReader>& Reader,
                                                     const QString& ModuleFolder) {
    using TMaker = IRawDisassembler* (*)(const InterfacePtr<IMemoryReader>&, const QString&);
    static const std::map<QString, TMaker> cMakers = [&] {
        std::map<QString, TMaker> m;
        auto add = [&](std::initializer_list<const char*> Names, TMaker Make) {
            for (const char* name : Names)
                m.emplace(QString::fromLatin1(name), Make);
        };
        add({"165x", "MRW165"}, &Make<TRawDisassembler165x>);
        add({"51", "52", "MRW51", "MRW52"}, &Make<TRawDisassembler51>);
        add({"z80", "MRW80"}, &Make<TRawDisassemblerZ80>);
        add({"kvo", "MRW3000"}, &Make<TRawDisassemblerKvo>);
        add({"ppc", "PPC405A", "PPC405"}, &Make<TRawDisassemblerPPC>);
        add({"arm", "BLUESTREAK", "COREMP7", "LPC2000", "LPC2100", "LPC2200", "LPC2300", "LPC2400", "LPC2800",
             "GenericARM7Device", "GenericARM920TDevice"},
            &Make<TRawDisassemblerARM>);
        add({"mb", "MICROBLAZE"}, &Make<TRawDisassemblerMB>);
        add({"nios2", "NIOS2"}, &Make<TRawDisassemblerNIOS2>);
        return m;
    }();
    const auto it = cMakers.find(ProcessorName);
    if (it == cMakers.end()) return nullptr;
    return InterfacePtr<IRawDisassembler>(it->second(Reader, ModuleFolder));
}

} // namespace benchware
