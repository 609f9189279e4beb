// The debugger's line tables against their peers: a program Debian's ARM cross compiler builds
// with debug information, every address of its code mapped to a line as
// arm-none-eabi-addr2line maps it and each function found where the symbol table puts it; an
// 8051 program sdcc builds, its lines where sdcc's listing puts them; files that are no
// program or carry no debug information refused with their reason.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "editors/embedded/LineTable.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"

using kitwarden::TLineTable;

namespace line_table_test {

// The tests refer to these lines by number: 3 is the opening brace of twice, 12 the increment of
// rounds and 13 the brace that closes the loop. noinline keeps twice a function of its own under
// optimization, and _start is the entry point, as no startup code is linked.
const char* const cProgram = "volatile unsigned total, rounds;\n"
                             "static __attribute__((noinline)) unsigned twice(unsigned v)\n"
                             "{\n"
                             "    return v * 2 + rounds;\n"
                             "}\n"
                             "int main(void)\n"
                             "{\n"
                             "    for (;;) {\n"
                             "        total += twice(total);\n"
                             "        if (total > 1000)\n"
                             "            total = 1;\n"
                             "        rounds++;\n"
                             "    }\n"
                             "}\n"
                             "void _start(void) { main(); }\n";

// Runs a tool to its end and returns what it printed. A failure is recorded with the tool's error
// text, but the caller goes on with whatever output there is, since the fatal assertions cannot be
// used in a function that returns a value.
QString RunPeer(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << Program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program linked at 0x1000 with the options of the ARM tool chain; empty without the compiler.
QString BuildProgram(const QString& Folder, const QStringList& Debug) {
    // The callers take the empty path as the sign to skip.
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty()) return QString();
    const QString source = testing_support::WriteFile(Folder + QStringLiteral("/count.c"), cProgram);
    const QString program = Folder + QStringLiteral("/count.elf");
    // The debug options come last and may be an empty list, which gives a program without line
    // information.
    RunPeer(QStringLiteral("arm-none-eabi-gcc"),
            QStringList{QStringLiteral("-mcpu=arm7tdmi"), QStringLiteral("-marm"), QStringLiteral("-O1"),
                        QStringLiteral("-nostdlib"), QStringLiteral("-Wl,-Ttext=0x1000"), source,
                        QStringLiteral("-o"), program} +
                Debug);
    return program;
}

} // namespace line_table_test

using namespace line_table_test;

// Reads one program with the table and with the binutils, then compares functions, the line of
// every code word, and the statements of single lines.
TEST(LineTable, EveryAddressOfTheCodeHasTheLineAddr2lineGives) {
    const QString folder = testing_support::MakeTempDir();
    const QString program = BuildProgram(folder, {QStringLiteral("-g")});
    if (program.isEmpty()) GTEST_SKIP() << "arm-none-eabi-gcc is not installed (gcc-arm-none-eabi)";
    const TLineTable table = TLineTable::FromElfFile(program);

    // The table hands out pointers to its own entries. The checks below compare these pointers, so
    // FunctionAt has to return the same entry that FindFunction found.
    const TLineTable::TFunction* main = table.FindFunction(QStringLiteral("main"));
    const TLineTable::TFunction* twice = table.FindFunction(QStringLiteral("twice"));
    ASSERT_TRUE(main);
    ASSERT_TRUE(twice);
    const QString symbols = RunPeer(QStringLiteral("arm-none-eabi-nm"), {program});
    // nm prints eight hex digits, then T for a global function in the code. A Low of 0x1010 would
    // be looked for as "00001010 T main".
    EXPECT_TRUE(symbols.contains(QStringLiteral("%1 T main").arg(main->Low, 8, 16, QChar(u'0'))))
        << symbols.toStdString();
    // The second instruction of main, to show that an address inside a function is enough to find
    // it.
    EXPECT_EQ(table.FunctionAt(main->Low + 4), main);
    EXPECT_EQ(table.FunctionAt(twice->Low), twice);
    // The code is linked at 0x1000, so no function covers 0x800.
    EXPECT_EQ(table.FunctionAt(0x800), nullptr);

    // Every word of the code, asked of addr2line at once.
    QStringList addresses;
    // The starting values are the wrong way round on purpose: the first row replaces both, and a
    // table without rows fails the check that low is below high.
    uint64_t low = UINT64_MAX, high = 0;
    for (const TLineTable::TRow& row : table.Rows()) {
        low = std::min(low, row.Address);
        high = std::max(high, row.Address);
    }
    ASSERT_LT(low, high);
    // The program is built with -marm, so each instruction takes four bytes. The highest row
    // address is left out of the questions.
    for (uint64_t at = low; at < high; at += 4)
        addresses << QStringLiteral("0x%1").arg(at, 0, 16);
    const QStringList peer = RunPeer(QStringLiteral("arm-none-eabi-addr2line"),
                                     QStringList{QStringLiteral("-e"), program} + addresses)
                                 .split(u'\n', Qt::SkipEmptyParts);
    // The answers carry no address and are matched to the questions by position, so the counts
    // must agree before the two lists are paired.
    ASSERT_EQ(peer.size(), addresses.size());
    QStringList mismatches;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        QString file;
        int32_t line = 0;
        const QString ours = table.LineOf(addresses[i].toULongLong(nullptr, 16), file, line)
                                 ? QStringLiteral("%1:%2").arg(file).arg(line)
                                 : QStringLiteral("??:0");
        // addr2line adds a discriminator to some lines.
        if (ours != peer[i].section(u' ', 0, 0)) mismatches << addresses[i] + u' ' + ours + u' ' + peer[i];
    }
    // The differences are gathered first, so one failure shows them all with address, own answer
    // and peer's answer.
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u'\n').toStdString();

    // A line's statements begin where the line table says; a comment line has none.
    const QString source = folder + QStringLiteral("/count.c");
    const std::vector<uint64_t> rounds = table.StatementsOf(source, 12);
    ASSERT_FALSE(rounds.empty());
    for (uint64_t at : rounds) {
        QString file;
        int32_t line = 0;
        ASSERT_TRUE(table.LineOf(at, file, line));
        EXPECT_EQ(line, 12);
        EXPECT_TRUE(table.IsStatementStart(at));
    }
    // The compiler may book the opening brace as the start of the function or give it no code.
    // Both are accepted, but no other address is.
    EXPECT_TRUE(table.StatementsOf(source, 3).empty() || table.StatementsOf(source, 3).front() == twice->Low);
    // The brace that closes the loop has no statement of its own.
    EXPECT_TRUE(table.StatementsOf(source, 13).empty());
    EXPECT_TRUE(table.StatementsOf(source.toUpper(), 12) == rounds) << "paths compare ignoring case";
}

// sdcc's debug file: every C line its listing (".rst") places at an address is a statement of
// that line there, main runs from where the listing puts "_main", and a record cut short is
// refused with its line.
TEST(LineTable, SdccsDebugFileGivesTheLinesItsListingShows) {
    if (QStandardPaths::findExecutable(QStringLiteral("sdcc")).isEmpty())
        GTEST_SKIP() << "sdcc is not installed";
    const QString folder = testing_support::MakeTempDir();
    // The static function gives the debug file a second function, and the lines inside the loop
    // give the listing several places to compare.
    testing_support::WriteFile(folder + QStringLiteral("/count.c"),
                               "volatile unsigned char count, step = 3;\n"
                               "static unsigned char twice(unsigned char v) {\n"
                               "    return v + v;\n"
                               "}\n"
                               "void main(void) {\n"
                               "    for (;;) {\n"
                               "        count += twice(step);\n"
                               "        if (count > 200) count = 0;\n"
                               "    }\n"
                               "}\n");
    QProcess sdcc;
    // The source is named without a folder and sdcc writes its files to the working directory, so
    // this is what puts count.cdb and count.rst where they are read below.
    sdcc.setWorkingDirectory(folder);
    sdcc.start(QStringLiteral("sdcc"),
               {QStringLiteral("-mmcs51"), QStringLiteral("--debug"), QStringLiteral("count.c")});
    ASSERT_TRUE(sdcc.waitForFinished(60000));
    ASSERT_EQ(sdcc.exitCode(), 0) << sdcc.readAllStandardError().toStdString();
    // The folder is passed along to complete the source names, and the checks below expect full
    // paths.
    const TLineTable table = TLineTable::FromSdccDebugFile(folder + QStringLiteral("/count.cdb"), folder);
    const QString source = folder + QStringLiteral("/count.c");

    // The listing: ";\tcount.c:<line>: ..." before the instructions of the line, each
    // instruction's line beginning with its address.
    const QStringList listing =
        QString::fromLatin1(testing_support::ReadFile(folder + QStringLiteral("/count.rst"))).split(u'\n');
    // Captures the C line number from a comment of the listing. The digits in front of the
    // semicolon are the listing's own line count.
    const QRegularExpression comment(QStringLiteral("^\\s+\\d+ ;\\s*count\\.c:(\\d+):"));
    // Six hex digits of address followed by at least one code byte, so labels and directives that
    // produce no code do not match.
    const QRegularExpression instruction(QStringLiteral("^\\s+([0-9A-F]{6}) [0-9A-F]{2} "));
    // sdcc puts an underscore before C names, so main appears as _main here but as main in the
    // table.
    const QRegularExpression mainLabel(QStringLiteral("^\\s+([0-9A-F]{6})\\s+\\d+ _main:"));
    int checked = 0;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        if (const auto label = mainLabel.match(listing[i]); label.hasMatch()) {
            ASSERT_TRUE(table.FindFunction(QStringLiteral("main")));
            EXPECT_EQ(table.FindFunction(QStringLiteral("main"))->Low,
                      label.captured(1).toULongLong(nullptr, 16));
        }
        const auto line = comment.match(listing[i]);
        if (!line.hasMatch()) continue;
        // Looks from the comment to the first line with code and stops at the next comment. A C
        // line without instructions of its own is thus passed over and not charged with the code
        // of the line after it.
        for (qsizetype k = i + 1; k < listing.size() && !comment.match(listing[k]).hasMatch(); ++k)
            if (const auto code = instruction.match(listing[k]); code.hasMatch()) {
                const uint64_t at = code.captured(1).toULongLong(nullptr, 16);
                // A line may have several statement addresses, so the listing's address only has
                // to be among them.
                const std::vector<uint64_t> statements = table.StatementsOf(source, line.captured(1).toInt());
                EXPECT_TRUE(std::find(statements.begin(), statements.end(), at) != statements.end())
                    << "line " << line.captured(1).toStdString() << " at " << std::hex << at;
                ++checked;
                break;
            }
    }
    // If the patterns matched nothing, the loop would pass without a comparison; this makes sure
    // it did some work.
    EXPECT_GE(checked, 4) << "lines of the listing compared";
    const TLineTable::TFunction* main = table.FindFunction(QStringLiteral("main"));
    ASSERT_TRUE(main);
    // The static function is one too, apart from main.
    const TLineTable::TFunction* twice = table.FindFunction(QStringLiteral("twice"));
    ASSERT_TRUE(twice);
    // High is the first address past a function, so ranges that merely touch do not overlap.
    EXPECT_TRUE(twice->High <= main->Low || twice->Low >= main->High);
    EXPECT_EQ(table.FunctionAt(twice->Low), twice);
    QString file;
    int32_t line = 0;
    // The last byte of main must still have a line, although no statement needs to start there.
    ASSERT_TRUE(table.LineOf(main->High - 1, file, line));
    EXPECT_EQ(file, source);
    EXPECT_FALSE(table.LineOf(main->High + 0x1000, file, line)) << "past the code";

    const QString cut =
        testing_support::WriteFile(folder + QStringLiteral("/cut.cdb"), "M:count\nL:C$count.c$4\n");
    try {
        TLineTable::FromSdccDebugFile(cut, folder);
        ADD_FAILURE() << "a cut record was read";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(", line 2:"))) << e.Message().toStdString();
    }
}

// Each file has to be refused with an exception that holds both the reason and the path. The text
// file is named .elf, so its content must decide and not its name.
TEST(LineTable, WhatIsNoProgramWithLinesIsRefusedWithItsReason) {
    const QString folder = testing_support::MakeTempDir();
    const QString text = testing_support::WriteFile(folder + QStringLiteral("/notes.elf"), "no program");
    const struct {
        QString Path;
        const char* Reason;
    } cases[] = {
        {folder + QStringLiteral("/missing.elf"), "cannot be read"},
        {text, "is no ELF file"},
        {BuildProgram(folder, {}), "has no"},
    };
    for (const auto& c : cases) {
        // Only the case that needs a built program drops out without the compiler; the other two
        // still run.
        if (c.Path.isEmpty()) continue; // no compiler
        try {
            TLineTable::FromElfFile(c.Path);
            ADD_FAILURE() << c.Path.toStdString() << " was read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Reason))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.Path)) << e.Message().toStdString();
        }
    }
}
