#include "benchware/Disassemblers/RT_OneLineDisassembler.h"

#include "platform/Exception.h"

namespace benchware {

namespace {

struct TOneLineCache {
    QString ProcessorName;
    uint64_t Address = 0;
    QString Text;
    bool Valid = false;
};

TOneLineCache& Cache() {
    static TOneLineCache cache;
    return cache;
}

// Blanks and control characters go, as a module may pad its columns with either.
QString TrimBlanks(const QString& S) {
    qsizetype first = 0, last = S.size();
    while (first < last && S[first] <= u' ')
        ++first;
    while (last > first && S[last - 1] <= u' ')
        --last;
    return S.mid(first, last - first);
}

// Frees the module on every path out of a decode.
class TModuleBracket {
public:
    explicit TModuleBracket(IRawDisassembler* ADisassembler)
        : FDisassembler(ADisassembler) {}
    // Nothing may leave a destructor: a failure to unload is left unreported.
    ~TModuleBracket() { FDisassembler->Raw_UnloadModule(); }
    TModuleBracket(const TModuleBracket&) = delete;
    TModuleBracket& operator=(const TModuleBracket&) = delete;

private:
    IRawDisassembler* FDisassembler;
};

} // namespace

QString StripFirstColumn(const QString& Text) {
    qsizetype cut = Text.indexOf(u' ');
    if (cut < 0) cut = Text.indexOf(u'\t');
    return TrimBlanks(cut < 0 ? Text : Text.mid(cut));
}

void TOneLineDisassembler::DisassembleOneInstruction(const QString& ProcessorName,
                                                     std::span<const uint32_t> Buffer, QString& Text,
                                                     bool LittleEndian, bool ReducedInstructionSet,
                                                     uint64_t Address, const QString& ModuleFolder) {
    TOneLineCache& cache = Cache();
    if (cache.Valid && cache.ProcessorName == ProcessorName && cache.Address == Address) {
        Text = cache.Text;
        return;
    }
    // The key is taken before decoding, so a failed decode is not retried at the same
    // place until the cache moves on; its text is empty.
    cache.ProcessorName = ProcessorName;
    cache.Address = Address;
    cache.Text.clear();
    cache.Valid = true;
    Text.clear();

    const InterfacePtr<IRawDisassembler> disassembler = CreateRawDisassembler(
        ProcessorName, InterfacePtr<IMemoryReader>(new TMemoryReader(Buffer, Address)), ModuleFolder);
    QString raw;
    if (disassembler) {
        TModuleBracket bracket(disassembler.Get());
        disassembler->LoadModule();
        disassembler->SetReducedInstructionSet(ReducedInstructionSet ? -1 : 0);
        disassembler->SetLittleEndian(LittleEndian ? -1 : 0);
        uint64_t address = Address;
        disassembler->Disassemble(0, address, raw);
    }
    Text = StripFirstColumn(raw);
    cache.Text = Text;
}

void TOneLineDisassembler::ClearCache() {
    Cache() = TOneLineCache{};
}

} // namespace benchware
