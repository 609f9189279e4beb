// The GNU tools' and sdcc's output read as messages with their file and line.
#include <gtest/gtest.h>

#include "editors/embedded/CompilerMessages.h"

using namespace kitwarden;

// Eleven lines of output give five messages in their order. Context lines, the quoted source with
// its markers and the closing "compilation terminated." are dropped.
TEST(CompilerMessages, EachDiagnosticWithItsFileLineAndKind) {
    const QString output =
        QStringLiteral("main.c: In function 'main':\n"
                       "main.c:7:14: error: expected ';' before '}' token\n"
                       "    7 |     counter++\n"
                       "      |              ^\n"
                       "      |              ;\n"
                       "/abs/led.h:3:5: warning: unused variable 'x' [-Wunused-variable]\r\n"
                       "In file included from main.c:1:\n"
                       "main.c:9: note: this is where\n"
                       "main.c:12:1: fatal error: missing.h: No such file or directory\n"
                       "build.c:3:5: warning: unused parameter 'n'\n"
                       "compilation terminated.\n");
    const std::vector<TCompilerMessage> expected = {
        {eMessage_Error, "/p/main.c", 7, 14, "expected ';' before '}' token"},
        {eMessage_Warning, "/abs/led.h", 3, 5, "unused variable 'x' [-Wunused-variable]"},
        {eMessage_Note, "/p/main.c", 9, 0, "this is where"},
        {eMessage_Error, "/p/main.c", 12, 1, "missing.h: No such file or directory"},
        {eMessage_Warning, "/p/build.c", 3, 5, "unused parameter 'n'"},
    };
    EXPECT_EQ(ReadCompilerMessages(output, QStringLiteral("/p")), expected);
}

// The linker mostly writes no kind, so a line without one has to be read as an error; only its
// explicit "warning:" lowers that. The "in function" line and collect2's summary add no message.
TEST(CompilerMessages, TheLinkersLinesAreErrors) {
    const QString output = QStringLiteral(
        "/usr/lib/gcc/arm-none-eabi/12.2.1/../../../arm-none-eabi/bin/ld: main.o: in function `main':\n"
        "/p/main.c:5: undefined reference to `led_on'\n"
        "/usr/bin/arm-none-eabi-ld: /p/start.c:18: undefined reference to `memset'\n"
        "/usr/bin/arm-none-eabi-ld: Soft.elf section `.text' will not fit in region `ROM1'\n"
        "main.o:(.text+0x8): undefined reference to `tick'\n"
        "/usr/bin/arm-none-eabi-ld: warning: Soft.elf has a LOAD segment with RWX permissions\n"
        "collect2: error: ld returned 1 exit status\n"
        "arm-none-eabi-gcc: fatal error: no input files\n");
    // The path of ld is stripped, whether or not a source position follows it. When only an object
    // file is known, as in "main.o:(.text+0x8): ...", the file is the object, the line is 0 and
    // the section offset moves to the front of the text. A message with no place has an empty file
    // name, which is not joined to "/p".
    const std::vector<TCompilerMessage> expected = {
        {eMessage_Error, "/p/main.c", 5, 0, "undefined reference to `led_on'"},
        {eMessage_Error, "/p/start.c", 18, 0, "undefined reference to `memset'"},
        {eMessage_Error, "", 0, 0, "Soft.elf section `.text' will not fit in region `ROM1'"},
        {eMessage_Error, "/p/main.o", 0, 0, "(.text+0x8) undefined reference to `tick'"},
        {eMessage_Warning, "", 0, 0, "Soft.elf has a LOAD segment with RWX permissions"},
        {eMessage_Error, "", 0, 0, "no input files"},
    };
    EXPECT_EQ(ReadCompilerMessages(output, QStringLiteral("/p")), expected);
}

// Empty output and output of blank lines alone both give an empty list, not a message with an
// empty text.
TEST(CompilerMessages, QuietToolsSayNothing) {
    EXPECT_TRUE(ReadCompilerMessages(QString(), QStringLiteral("/p")).empty());
    EXPECT_TRUE(ReadCompilerMessages(QStringLiteral("\n\n"), QStringLiteral("/p")).empty());
}

// Covers three writers in one output: the compiler with numbered kinds, the assembler with a
// capitalised "Error", and the linker with its "?ASlink-" prefix. Ten lines that are not blank
// give eight messages; the indented type line and the "removing" line give none.
TEST(CompilerMessages, SdccsNumberedKindsAndItsLinkersLines) {
    const QString output =
        QStringLiteral("main.c:2: error 20: Undefined identifier 'undefined_thing'\n"
                       "main.c:3: warning 112: function 'foo' implicit declaration\n"
                       "main.c:4: syntax error: token -> '}' ; column 1\n"
                       "\tfrom type 'int'\n"
                       "start.asm:3: Error: <o> .org in REL area or directive / mnemonic error\n"
                       "removing /p/Output/start.rel\n"
                       "at 1: warning 117: unknown compiler option '-Wall' ignored\n"
                       "\n?ASlink-Error-Insufficient ROM/EPROM/FLASH memory.\n"
                       "?ASlink-Warning-Undefined Global '_foo' referenced by module 'main'\n"
                       "?ASlink-Warning-Couldn't find library 'extra.lib'\n");
    const std::vector<TCompilerMessage> expected = {
        {eMessage_Error, "/p/main.c", 2, 0, "Undefined identifier 'undefined_thing'"},
        {eMessage_Warning, "/p/main.c", 3, 0, "function 'foo' implicit declaration"},
        {eMessage_Error, "/p/main.c", 4, 0, "syntax error: token -> '}' ; column 1"},
        {eMessage_Error, "/p/start.asm", 3, 0, "<o> .org in REL area or directive / mnemonic error"},
        {eMessage_Warning, "", 0, 0, "unknown compiler option '-Wall' ignored"},
        {eMessage_Error, "", 0, 0, "Insufficient ROM/EPROM/FLASH memory."},
        // An undefined reference fails the link, though the linker calls it a warning.
        {eMessage_Error, "", 0, 0, "Undefined Global '_foo' referenced by module 'main'"},
        {eMessage_Warning, "", 0, 0, "Couldn't find library 'extra.lib'"},
    };
    EXPECT_EQ(ReadCompilerMessages(output, QStringLiteral("/p")), expected);
}
