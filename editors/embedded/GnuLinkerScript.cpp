/*
 * Turns the memory blocks of a project's memory file into a linker script for the GNU linker.
 * ReadMemoryRegions picks the blocks out with regular expressions and checks them, and
 * GnuLinkerScriptText chooses one region for code and one for data and fills them into a fixed
 * template. The second relies on the first having refused an empty list, and on the regions
 * keeping the file's order, because the first fitting one is chosen.
 */
#include "editors/embedded/GnuLinkerScript.h"

#include <QRegularExpression>

#include "rtl/plugin/processor/RT_AddressText.h"

namespace kitwarden {

namespace {

uint64_t Number(const QString& Text, const QString& Source, const QString& Memory, const char* What) {
    int64_t value = 0;
    if (!ParseAddressText(Text, value))
        throw EMemoryLayoutError(QStringLiteral("%1: the %2 of memory %3 is no number: \"%4\"")
                                     .arg(Source, QLatin1String(What), Memory, Text));
    return uint64_t(value);
}

// Pads to eight digits, so 0x20000 becomes 0x00020000; longer values keep all their digits.
QString Hex(uint64_t Value) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}

} // namespace

// The comparison is exact, which is why the reader lowers the type's case. Any other type, also an
// empty one, counts as writable.
bool TMemoryRegion::ReadOnly() const {
    return Type == u"rom" || Type == u"nvram" || Type == u"flash";
}

std::vector<TMemoryRegion> ReadMemoryRegions(const QString& Text, const QString& Source) {
    // A block ends at the first closing brace, so a memory's body must not hold braces of its own.
    static const QRegularExpression block(QStringLiteral(R"(\bmemory\s+(\w+)\s*\{([^}]*)\})"));
    static const QRegularExpression type(QStringLiteral(R"(\btype\s*=\s*([^;]*);)"));
    static const QRegularExpression map(QStringLiteral(R"(\bmap\s*\(([^)]*)\))"));
    static const QRegularExpression offset(QStringLiteral(R"(\bdest_offset\s*=\s*([^,\s)]+))"));
    static const QRegularExpression size(QStringLiteral(R"(\bsize\s*=\s*([^,\s)]+))"));
    // The bare dest does not match inside dest_offset, because an equals sign, after optional
    // spaces, must follow it.
    static const QRegularExpression bus(QStringLiteral(R"(\bdest\s*=\s*([^,\s)]+))"));
    std::vector<TMemoryRegion> regions;
    for (QRegularExpressionMatchIterator it = block.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        TMemoryRegion region;
        region.Name = match.captured(1);
        const QString body = match.captured(2);
        region.Type = type.match(body).captured(1).trimmed().toLower();
        // Only the first map of a memory is used; address, size and bus are searched within its
        // parentheses, so a size elsewhere in the block is not taken by mistake.
        const QRegularExpressionMatch first = map.match(body);
        const QRegularExpressionMatch address = offset.match(first.captured(1));
        const QRegularExpressionMatch length = size.match(first.captured(1));
        if (!first.hasMatch() || !address.hasMatch() || !length.hasMatch())
            throw EMemoryLayoutError(QStringLiteral("%1: memory %2 has no map with its address and size")
                                         .arg(Source, region.Name));
        region.Address = Number(address.captured(1), Source, region.Name, "address");
        region.Size = Number(length.captured(1), Source, region.Name, "size");
        // Takes the part after the last colon: bus:sw:code_bus gives code_bus. A map without dest
        // gives an empty bus, and memories with an empty bus are checked against one another.
        region.Bus = bus.match(first.captured(1)).captured(1).section(u':', -1);
        if (region.Size == 0)
            throw EMemoryLayoutError(QStringLiteral("%1: memory %2 has the size 0").arg(Source, region.Name));
        // Memories on other buses lie in other address spaces (an 8051's code and data).
        for (const TMemoryRegion& other : regions)
            if (region.Bus == other.Bus && region.Address < other.Address + other.Size &&
                other.Address < region.Address + region.Size)
                throw EMemoryLayoutError(
                    QStringLiteral("%1: memories %2 and %3 overlap").arg(Source, other.Name, region.Name));
        // Ends are exclusive in the check above: after a memory at 0 of size 0x1000, one at 0x1000
        // on the same bus is accepted and one at 0xFFF is refused.
        regions.push_back(region);
    }
    if (regions.empty())
        throw EMemoryLayoutError(
            QStringLiteral("%1 holds no memory: configure the processor's memories first").arg(Source));
    return regions;
}

// Regions must not be empty, since the first one is the fallback for code. The chosen pointers
// refer into the caller's vector and are used only during this call.
QString GnuLinkerScriptText(const std::vector<TMemoryRegion>& Regions, const QString& ProjectName) {
    const TMemoryRegion* code = nullptr;
    const TMemoryRegion* data = nullptr;
    for (const TMemoryRegion& region : Regions) {
        if (!code && region.ReadOnly()) code = &region;
        if (!data && !region.ReadOnly()) data = &region;
    }
    // With a flash and a ram, code is the flash and data the ram. With two rams, both are the
    // first ram; with one rom alone, data falls back to it below.
    if (!code) code = &Regions.front();
    // Data that shares the code's memory follows the code there.
    if (!data || data == code) data = code;
    QString text =
        QStringLiteral("/* Linker script of %1, made by the build from its memory configuration. */\n"
                       "ENTRY(_start)\n\nMEMORY\n{\n")
            .arg(ProjectName);
    for (const TMemoryRegion& region : Regions)
        text += QStringLiteral("    %1 (%2) : ORIGIN = %3, LENGTH = %4\n")
                    .arg(region.Name, region.ReadOnly() ? QStringLiteral("rx") : QStringLiteral("rwx"),
                         Hex(region.Address), Hex(region.Size));
    const QString codeName = code->Name, dataName = data->Name;
    // The .data section has its addresses in %2 but is stored in %1, so startup code has to copy
    // from __data_load to the range between __data_start and __data_end, and clear the .bss range,
    // which is not loaded. KEEP holds the start code against section garbage collection, and it
    // comes first in .text. The stack top is the end of the data memory: origin 0x20000000 with
    // length 0x10000 gives 0x20010000.
    text += QStringLiteral("}\n\nSECTIONS\n{\n"
                           "    .text :\n    {\n"
                           "        KEEP(*(.text.start))\n"
                           "        *(.text .text.* .glue_7 .glue_7t)\n"
                           "        *(.rodata .rodata.*)\n"
                           "        . = ALIGN(4);\n"
                           "    } > %1\n"
                           "    .ARM.exidx : { *(.ARM.exidx*) } > %1\n"
                           "    .data :\n    {\n"
                           "        __data_start = .;\n"
                           "        *(.data .data.*)\n"
                           "        . = ALIGN(4);\n"
                           "        __data_end = .;\n"
                           "    } > %2 AT > %1\n"
                           "    __data_load = LOADADDR(.data);\n"
                           "    .bss (NOLOAD) :\n    {\n"
                           "        __bss_start = .;\n"
                           "        *(.bss .bss.* COMMON)\n"
                           "        . = ALIGN(4);\n"
                           "        __bss_end = .;\n"
                           "    } > %2\n"
                           "    __stack_top = ORIGIN(%2) + LENGTH(%2);\n"
                           "}\n")
                .arg(codeName, dataName);
    return text;
}

} // namespace kitwarden
