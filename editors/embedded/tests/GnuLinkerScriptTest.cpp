// The project's memory linker file read as memories, and the GNU script made from them.
#include <gtest/gtest.h>

#include "editors/embedded/GnuLinkerScript.h"

using namespace kitwarden;

namespace {

// Makes one memory block as text. The size goes in twice, as a property and in the map. All values
// are filled in by a single arg call, so a percent sign in a value would not be taken for a
// placeholder.
QString Memory(const char* Name, const char* Type, const char* Address, const char* Size) {
    return QStringLiteral(
               "    memory %1\r\n    {\r\n        mau = 8;\r\n        type = %2;\r\n        size = %4;\r\n"
               "        map(dest=bus:sw:addr_bus, src_offset=0x0, dest_offset=%3, size=%4);\r\n    }\r\n")
        .arg(QLatin1String(Name), QLatin1String(Type), QLatin1String(Address), QLatin1String(Size));
}

} // namespace

// Surrounds two memories with an include, a derivative and a section layout, which the reader has
// to pass over; the run_addr in the group must not be taken for a memory's address. It also covers
// the number forms: 32k is 32 * 1024 = 0x8000, and the underscore in 0x1000_0000 only groups
// digits.
TEST(GnuLinkerScript, MemoriesOfTheLinkerFileWithTheirNumbers) {
    const QString text =
        QStringLiteral("#include \"soft.lsl\"\r\nderivative system\r\n{\r\n") +
        Memory("ROM1", "rom", "0x0", "32k") + Memory("RAM1", "ram", "0x1000_0000", "0x10000") +
        QStringLiteral("    section_layout ::linear\r\n    {\r\n        group (run_addr = 0x100) "
                       "select \".text*\";\r\n    }\r\n}\r\n");
    const std::vector<TMemoryRegion> regions = ReadMemoryRegions(text, QStringLiteral("soft_mem.lsl"));
    // The checks below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].Name, "ROM1");
    EXPECT_EQ(regions[0].Type, "rom");
    EXPECT_EQ(regions[0].Address, 0u);
    EXPECT_EQ(regions[0].Size, 0x8000u);
    EXPECT_TRUE(regions[0].ReadOnly());
    EXPECT_EQ(regions[1].Address, 0x10000000u);
    EXPECT_EQ(regions[1].Size, 0x10000u);
    EXPECT_FALSE(regions[1].ReadOnly());
}

// Each text has one fault, and the message must begin with the file name passed in and name the
// fault. In the overlap case ROM1 runs from 0x0 to 0x7FFF while RAM1 already starts at 0x4000. A
// memory without a map is refused even if it states a size, since the map is what holds the
// address.
TEST(GnuLinkerScript, BadMemoriesAreNamedWithTheirFault) {
    const struct {
        QString Text;
        const char* Says;
    } cases[] = {
        {Memory("ROM1", "rom", "zz", "32k"), "the address of memory ROM1 is no number: \"zz\""},
        {Memory("ROM1", "rom", "0x0", "lots"), "the size of memory ROM1 is no number: \"lots\""},
        {Memory("ROM1", "rom", "0x0", "0"), "memory ROM1 has the size 0"},
        {QStringLiteral("memory ROM1 { type = rom; size = 1k; }"), "memory ROM1 has no map"},
        {Memory("ROM1", "rom", "0x0", "32k") + Memory("RAM1", "ram", "0x4000", "32k"),
         "memories ROM1 and RAM1 overlap"},
        {QStringLiteral("derivative system { }"), "holds no memory"},
    };
    for (const auto& c : cases) {
        try {
            ReadMemoryRegions(c.Text, QStringLiteral("soft_mem.lsl"));
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.Says;
        } catch (const EMemoryLayoutError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("soft_mem.lsl"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.Message().toStdString();
        }
    }
}

// Checks the choice of memories by looking for pieces of the script that contain their names.
// Where there is only one memory, it takes both roles, whatever its type.
TEST(GnuLinkerScript, CodeGoesToTheReadOnlyMemoryAndDataRunsInTheWritableOne) {
    const struct {
        std::vector<TMemoryRegion> Regions;
        const char* Code;
        const char* Data;
    } cases[] = {
        // The writable memory first: code still goes to the read-only one.
        {{{"RAM1", "ram", 0x10000000, 0x10000}, {"ROM1", "rom", 0, 0x8000}}, "ROM1", "RAM1"},
        // Only RAM: code and data share it.
        {{{"RAM", "ram", 0, 0x10000}}, "RAM", "RAM"},
        // Only flash: code and data share it.
        {{{"FLASH", "flash", 0, 0x10000}}, "FLASH", "FLASH"},
    };
    for (const auto& c : cases) {
        const QString script = GnuLinkerScriptText(c.Regions, QStringLiteral("Soft"));
        const QString code = QLatin1String(c.Code), data = QLatin1String(c.Data);
        // The name of the next section is part of the pattern, which ties the match to the end of
        // the code section and not to some other section placed in the same memory.
        EXPECT_TRUE(script.contains(QStringLiteral("    } > %1\n    .ARM.exidx").arg(code)))
            << script.toStdString();
        // The first name is where the data lives at run time, the one after AT where its initial
        // values are loaded. For the first case this reads > RAM1 AT > ROM1.
        EXPECT_TRUE(script.contains(QStringLiteral("    } > %1 AT > %2\n").arg(data, code)))
            << script.toStdString();
        // The stack starts at the end of the data memory, in the first case at 0x10000000 +
        // 0x10000 = 0x10010000.
        EXPECT_TRUE(script.contains(QStringLiteral("__stack_top = ORIGIN(%1) + LENGTH(%1);").arg(data)));
    }
}

// Addresses and lengths are written as eight hex digits, and the type decides the access: ram
// gives rwx, rom gives rx.
TEST(GnuLinkerScript, RegionsKeepTheirAddressesSizesAndAccess) {
    const QString script = GnuLinkerScriptText(
        {{"RAM1", "ram", 0x10000000, 0x10000}, {"ROM1", "rom", 0, 0x8000}}, QStringLiteral("Soft"));
    EXPECT_TRUE(script.contains(QLatin1String("    RAM1 (rwx) : ORIGIN = 0x10000000, LENGTH = 0x00010000\n")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QLatin1String("    ROM1 (rx) : ORIGIN = 0x00000000, LENGTH = 0x00008000\n")));
    EXPECT_TRUE(script.contains(QLatin1String("ENTRY(_start)")));
    // KEEP holds the start section even when the linker drops sections that nothing refers to.
    EXPECT_TRUE(script.contains(QLatin1String("KEEP(*(.text.start))")));
}
