/*
 * Translates a project's memory regions into sdcc linker arguments for the 8051 or the Z80, and
 * raises EMemoryLayoutError where they do not fit the processor. For the Z80 the layout also
 * carries the stack top, meant for SdccZ80StartupText, and the data memory that CheckSdccData
 * holds against the linker's map once the program is linked. The start-up text and that check
 * belong together: the check takes the end of the _HEAP area for the end of the data, which rests
 * on the order of areas the start-up text sets.
 */
#include "editors/embedded/SdccLayout.h"

#include <cstring>

#include <QRegularExpression>

#include "editors/embedded/ToolchainFamilies.h"

namespace kitwarden {

namespace {

// At least four digits, more where needed: 0x80 gives "0x0080" and 0x10000 gives "0x10000".
QString Hex(uint64_t Value) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(4, u'0');
}

// The order of the regions decides which one is used. The result points into Regions, or is null
// when the bus has no memory.
const TMemoryRegion* FirstOn(const std::vector<TMemoryRegion>& Regions, const char* Bus) {
    for (const TMemoryRegion& region : Regions)
        if (region.Bus.compare(QLatin1String(Bus), Qt::CaseInsensitive) == 0) return &region;
    return nullptr;
}

std::vector<TMemoryRegion> AllOn(const std::vector<TMemoryRegion>& Regions, const char* Bus) {
    std::vector<TMemoryRegion> on;
    for (const TMemoryRegion& region : Regions)
        if (region.Bus.compare(QLatin1String(Bus), Qt::CaseInsensitive) == 0) on.push_back(region);
    return on;
}

// A code memory is required; external and internal data memory are optional. DataMemory and
// StackTop are not set here.
TSdccLayout Layout8051(const std::vector<TMemoryRegion>& Regions, const QString& Source) {
    TSdccLayout layout;
    const TMemoryRegion* code = FirstOn(Regions, "code_bus");
    if (!code)
        throw EMemoryLayoutError(QStringLiteral("%1 has no memory on the 8051's code bus (c51:code_bus) to "
                                                "hold the program")
                                     .arg(Source));
    // The code space, like the external data space, has 16-bit addresses.
    const auto within16 = [&](const TMemoryRegion& Region) {
        // The sum is the first address behind the memory, so 0x8000 bytes at 0x8000 reach exactly
        // 0x10000 and are accepted.
        if (Region.Address + Region.Size > 0x10000)
            throw EMemoryLayoutError(
                QStringLiteral("%1: memory %2 reaches past the 64 KiB the 8051 addresses")
                    .arg(Source, Region.Name));
    };
    within16(*code);
    layout.LinkArguments << QStringLiteral("--code-loc") << Hex(code->Address)
                         << QStringLiteral("--code-size") << Hex(code->Size);
    if (const TMemoryRegion* xdata = FirstOn(Regions, "xdata_bus")) {
        within16(*xdata);
        layout.LinkArguments << QStringLiteral("--xram-loc") << Hex(xdata->Address)
                             << QStringLiteral("--xram-size") << Hex(xdata->Size);
    } else {
        // No external memory: a variable placed there does not link.
        layout.LinkArguments << QStringLiteral("--xram-size") << QStringLiteral("0");
    }
    if (const TMemoryRegion* idata = FirstOn(Regions, "idata_bus")) {
        // The linker argument below passes a size and no start address, so a memory that begins
        // elsewhere could not be expressed.
        if (idata->Address != 0 || idata->Size > 256)
            throw EMemoryLayoutError(
                QStringLiteral(
                    "%1: memory %2 on the internal data bus must start at 0 and hold at most 256 bytes")
                    .arg(Source, idata->Name));
        layout.LinkArguments << QStringLiteral("--iram-size") << QString::number(idata->Size);
    }
    // The linker is told of the first code memory alone, while the image may take in each memory
    // on the code bus.
    layout.ImageMemories = AllOn(Regions, "code_bus");
    return layout;
}

// Code and data share one address space, so they need two separate memories. ROM at 0 and RAM at
// 0x8000, 0x8000 bytes each, give --code-loc 0x0000, --data-loc 0x8000 and a stack top of 0.
TSdccLayout LayoutZ80(const std::vector<TMemoryRegion>& Regions, const QString& Source) {
    const std::vector<TMemoryRegion> memories = AllOn(Regions, "mem_bus");
    if (memories.empty())
        throw EMemoryLayoutError(
            QStringLiteral("%1 has no memory on the Z80's memory bus (cz80:mem_bus) to hold the program")
                .arg(Source));
    for (const TMemoryRegion& region : memories)
        if (region.Address + region.Size > 0x10000)
            throw EMemoryLayoutError(QStringLiteral("%1: memory %2 reaches past the 64 KiB the Z80 addresses")
                                         .arg(Source, region.Name));
    const TMemoryRegion* code = nullptr;
    for (const TMemoryRegion& region : memories)
        if (!code && region.ReadOnly()) code = &region;
    // Without read-only memory the program goes into the first one, and a second writable one must
    // hold the data.
    if (!code) code = &memories.front();
    const TMemoryRegion* data = nullptr;
    // Compared by address, not by content: code and data point into memories, which therefore must
    // not change until the layout is filled.
    for (const TMemoryRegion& region : memories)
        if (!data && &region != code && !region.ReadOnly()) data = &region;
    if (!data)
        throw EMemoryLayoutError(QStringLiteral("%1 has no writable memory on the Z80's memory bus beside %2 "
                                                "for the program's data and stack")
                                     .arg(Source, code->Name));
    TSdccLayout layout;
    layout.LinkArguments << QStringLiteral("--code-loc") << Hex(code->Address) << QStringLiteral("--data-loc")
                         << Hex(data->Address);
    layout.ImageMemories = memories;
    // The stack pointer is decremented before each push: the top of a memory that ends at
    // 64 KiB is 0.
    layout.StackTop = uint32_t((data->Address + data->Size) & 0xFFFF);
    layout.DataMemory = *data;
    return layout;
}

} // namespace

// The assembler's name selects the processor, so a family with another assembler is refused even
// if sdcc supports it.
TSdccLayout SdccMemoryLayout(const TToolchainFamily& Family, const std::vector<TMemoryRegion>& Regions,
                             const QString& Source) {
    if (std::strcmp(Family.Assembler, "sdas8051") == 0) return Layout8051(Regions, Source);
    if (std::strcmp(Family.Assembler, "sdasz80") == 0) return LayoutZ80(Regions, Source);
    throw EMemoryLayoutError(
        QStringLiteral("sdcc has no memory layout for the %1 here").arg(QLatin1String(Family.Family)));
}

// Expects the map of a finished link. With s__HEAP at 8120 and l__HEAP 0 the data ends at 0x8120;
// an end equal to the first address behind the memory still fits. The stack, which grows down from
// the top of the same memory, is not counted.
void CheckSdccData(const TSdccLayout& Layout, const QString& MapText, const QString& MapFile) {
    // A layout without a data memory has nothing to compare.
    if (Layout.DataMemory.Size == 0) return;
    // The word boundary keeps out longer symbols such as s__HEAP_E, because an underscore counts
    // as part of a word.
    static const QRegularExpression start(QStringLiteral(R"(^\s*([0-9A-Fa-f]+)\s+s__HEAP\b)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression length(QStringLiteral(R"(^\s*([0-9A-Fa-f]+)\s+l__HEAP\b)"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch s = start.match(MapText), l = length.match(MapText);
    bool ok1 = false, ok2 = false;
    // Without a match the captured text is empty and converts to 0 with ok false, so the sum is
    // not used before the check below has passed.
    const uint64_t end = s.captured(1).toULongLong(&ok1, 16) + l.captured(1).toULongLong(&ok2, 16);
    if (!s.hasMatch() || !l.hasMatch() || !ok1 || !ok2)
        throw EMemoryLayoutError(
            QStringLiteral("%1 does not say where the program's data ends").arg(MapFile));
    const TMemoryRegion& data = Layout.DataMemory;
    if (end > data.Address + data.Size)
        throw EMemoryLayoutError(
            QStringLiteral("The program's data ends at %1, past memory %2 (%3 to %4)")
                .arg(Hex(end), data.Name, Hex(data.Address), Hex(data.Address + data.Size - 1)));
}

QString SdccZ80StartupText(const QString& ProjectName, uint32_t StackTop) {
    // A module name is a symbol of the assembler.
    QString module = ProjectName;
    // Letters beyond ASCII are replaced too: "Pump-2 b" gives the module "Pump_2_b_cstart".
    for (QChar& c : module)
        if (!c.isLetterOrNumber() || c.unicode() > 127) c = u'_';
    // The stack pointer comes first because the calls need it, and __init_data runs before
    // __gsinit so that clearing _DATA cannot undo what the initialisers store. ldir with a count
    // of 0 would copy 64 KiB, hence the tests of bc; a length of 1 returns after the first byte is
    // cleared. Longer areas are cleared by copying each byte to the next. __gsinit has no return
    // of its own: it runs through the pieces the modules add to _GSINIT into the ret in _GSFINAL,
    // so these two areas must stay adjacent.
    return QStringLiteral(
               "; Start-up code of %1, written by each build: the stack, the initialised data and\n"
               "; the zeroed data are set up before main runs. The areas are named here in the\n"
               "; order the linker places them: code, then data.\n"
               "\t.module %3_cstart\n"
               "\t.globl _main\n"
               "\t.area _CODE\n"
               "__start::\n"
               "\tld sp, #%2\n"
               "\tcall __init_data\n"
               "\tcall __gsinit\n"
               "\tcall _main\n"
               "__stop:\n"
               "\tjr __stop\n"
               "\t.area _HOME\n"
               "\t.area _INITIALIZER\n"
               "\t.area _GSINIT\n"
               "\t.area _GSFINAL\n"
               "\t.area _DATA\n"
               "\t.area _INITIALIZED\n"
               "\t.area _BSEG\n"
               "\t.area _BSS\n"
               "\t.area _HEAP\n"
               "\t.area _CODE\n"
               "__init_data:\n"
               "\tld bc, #l__INITIALIZER\n"
               "\tld a, b\n"
               "\tor a, c\n"
               "\tjr Z, 1$\n"
               "\tld de, #s__INITIALIZED\n"
               "\tld hl, #s__INITIALIZER\n"
               "\tldir\n"
               "1$:\n"
               "\tld bc, #l__DATA\n"
               "\tld a, b\n"
               "\tor a, c\n"
               "\tret Z\n"
               "\tld hl, #s__DATA\n"
               "\tld (hl), #0\n"
               "\tdec bc\n"
               "\tld a, b\n"
               "\tor a, c\n"
               "\tret Z\n"
               "\tld de, #s__DATA + 1\n"
               "\tldir\n"
               "\tret\n"
               "\t.area _GSINIT\n"
               "__gsinit:\n"
               "\t.area _GSFINAL\n"
               "\tret\n")
        .arg(ProjectName, Hex(StackTop), module);
}

} // namespace kitwarden
