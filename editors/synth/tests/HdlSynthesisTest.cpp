// The synthesizer on the installed ghdl and yosys: the demo design's VHDL and a Verilog top
// over it become EDIF netlists, every failure (a rejected source, a missing tool, nothing to
// synthesize) says what and where and leaves no new netlist, and an older one as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "editors/synth/HdlSynthesis.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

using namespace pennant;

namespace {

// The demo workspace's design: a counter whose top bit blinks the board's LED.
QByteArray Counter() {
    // The path is put together at compile time from the RACKMERE_EXAMPLES_DIR literal, so the
    // example is only read where it stands; the tests write its text into their own temporary
    // folders.
    return testing_support::ReadFile(QStringLiteral(RACKMERE_EXAMPLES_DIR "/Workspace/Blinky/Blinky.vhd"));
}

// Keeps just the messages whose Kind is exactly "Error", one per line. A run that reported none
// gives an empty string, so a contains() check on the result also fails when nothing was said.
QString Errors(const TSynthesisResult& Result) {
    QStringList lines;
    for (const TSynthesisMessage& message : Result.Messages)
        if (message.Kind == QLatin1String("Error")) lines << message.Text;
    return lines.join(u'\n');
}

} // namespace

TEST(HdlSynthesis, VhdlAndVerilogBecomeAnEdifNetlistWithAReport) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("synth ok"));
    const QString vhdl = testing_support::WriteFile(folder + QStringLiteral("/src/Blinky.vhd"), Counter());
    // The output path holds spaces, so it reaches the tools intact only if it is passed on as one
    // argument.
    const QString out = folder + QStringLiteral("/Synthesis/Default - All Constraints");
    THdlSynthesis synthesis;
    // Blinky.constraint is listed but this test never writes it: the run has to succeed on the
    // VHDL source alone, whatever else the list names.
    const TSynthesisResult result = synthesis.Run({vhdl, folder + QStringLiteral("/src/Blinky.Constraint")},
                                                  out, QStringLiteral("Blinky"));
    // An ASSERT, since the checks below read files that exist only after a successful run.
    ASSERT_TRUE(result.Succeeded) << Errors(result).toStdString();
    const QByteArray netlist =
        testing_support::ReadFile(THdlSynthesis::NetlistPath(out, QStringLiteral("Blinky")));
    // The prefix checks two things at once: that the text is EDIF, and that the design in it
    // carries the requested name.
    EXPECT_TRUE(netlist.startsWith("(edif Blinky")) << netlist.left(200).toStdString();
    EXPECT_TRUE(netlist.contains("(port CLK")) << "the top's ports";
    const QByteArray report =
        testing_support::ReadFile(THdlSynthesis::ReportPath(out, QStringLiteral("Blinky")));
    // The report repeats each command after a "$ ", so these two lines show that both tools took
    // part in the run.
    EXPECT_TRUE(report.contains("$ ghdl --synth")) << report.toStdString();
    EXPECT_TRUE(report.contains("$ yosys -s")) << report.toStdString();
    EXPECT_TRUE(report.contains("was written.")) << report.toStdString();
    // Nothing but the outputs is left in the folder (no save's temporary file).
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << QDir(out).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    // A Verilog top over the VHDL entity: the top is the unit no other instantiates.
    const QString top = testing_support::WriteFile(folder + QStringLiteral("/src/Board.v"),
                                                   "module Board(input clk, output [1:0] leds);\n"
                                                   "  Blinky b0(.CLK(clk), .LED(leds[0]));\n"
                                                   "  assign leds[1] = ~leds[0];\nendmodule\n");
    // The Verilog source comes first although it instantiates the VHDL entity, so the caller need
    // not sort the list by dependency. The output folder is the one used above, with Board's files
    // beside Blinky's.
    const TSynthesisResult mixed = synthesis.Run({top, vhdl}, out, QStringLiteral("Board"));
    ASSERT_TRUE(mixed.Succeeded) << Errors(mixed).toStdString();
    EXPECT_TRUE(testing_support::ReadFile(THdlSynthesis::NetlistPath(out, QStringLiteral("Board")))
                    .startsWith("(edif Board"));
}

TEST(HdlSynthesis, AFailureSaysWhereAndWritesNoNetlist) {
    // One rejected input for each row. The text becomes the only source of a design named Bad, and
    // Words need only occur somewhere in the joined errors.
    struct TCase {
        const char* Name;
        const char* File;
        QByteArray Text;
        int Line;          // 0: the error names no place
        const char* Words; // in the error's text
    };
    const TCase cases[] = {
        {"undeclared signal", "Bad.vhd",
         "entity Bad is\n port (a : in bit);\nend Bad;\narchitecture r of Bad is begin\n x <= a;\nend r;\n",
         5, "Bad.vhd:5:2: no declaration for \"x\""},
        {"Verilog syntax", "Bad.v", "module Bad(input a, output y);\n  assign y = ~a\nendmodule\n", 3,
         "Bad.v:3:"},
        {"nothing to synthesize", "Bad.Constraint", "", 0, "no VHDL or Verilog source"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each row keeps one case's report and netlist out of the next one's
        // checks.
        const QString folder = testing_support::MakeTempDir(QStringLiteral("synth bad"));
        const QString source = testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
        const QString out = folder + QStringLiteral("/out");
        // An older netlist of the design is left as it was.
        const QString netlist =
            testing_support::WriteFile(THdlSynthesis::NetlistPath(out, QStringLiteral("Bad")), "old");
        const TSynthesisResult result = THdlSynthesis().Run({source}, out, QStringLiteral("Bad"));
        EXPECT_FALSE(result.Succeeded);
        EXPECT_TRUE(Errors(result).contains(QLatin1String(c.Words))) << Errors(result).toStdString();
        // Finds the first message that carries a place; the row without a source has no use for
        // it.
        const auto located = std::find_if(result.Messages.begin(), result.Messages.end(),
                                          [](const TSynthesisMessage& m) { return m.Line > 0; });
        if (c.Line > 0) {
            // Stops here when no message has a line, because the checks below would otherwise
            // dereference the end iterator.
            ASSERT_NE(located, result.Messages.end());
            // The message's File is the full path as it was passed in, although the error's text
            // shows the bare file name.
            EXPECT_EQ(located->File, source);
            EXPECT_EQ(located->Line, c.Line);
            EXPECT_TRUE(testing_support::ReadFile(THdlSynthesis::ReportPath(out, QStringLiteral("Bad")))
                            .contains("The synthesis failed"));
        }
        EXPECT_EQ(testing_support::ReadFile(netlist), "old");
        // QDir::Hidden is needed because the pattern starts with a dot, and entryList leaves such
        // names out otherwise.
        EXPECT_EQ(QDir(out).entryList({QStringLiteral(".*saving*")}, QDir::Files | QDir::Hidden).size(), 0);
    }
}

TEST(HdlSynthesis, AMissingToolIsNamedWithWhereItWasLookedFor) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("synth no tools"));
    const QString vhdl = testing_support::WriteFile(folder + QStringLiteral("/Blinky.vhd"), Counter());
    const QString verilog = testing_support::WriteFile(
        folder + QStringLiteral("/T.v"), "module T(input a, output y); assign y = a; endmodule\n");
    const QString empty = testing_support::MakeTempDir(QStringLiteral("no tools here"));
    {
        // PATH is this one empty folder until the block closes, so neither tool can be found
        // through it on a machine that has both installed.
        const testing_support::EnvironmentScope path("PATH", empty);
        const TSynthesisResult vhdlRun =
            THdlSynthesis().Run({vhdl}, folder + QStringLiteral("/out"), QStringLiteral("B"));
        EXPECT_FALSE(vhdlRun.Succeeded);
        EXPECT_TRUE(Errors(vhdlRun).contains(QStringLiteral("VHDL synthesizer ghdl is not installed")))
            << Errors(vhdlRun).toStdString();
        EXPECT_TRUE(Errors(vhdlRun).contains(empty)) << "where it was looked for";
        // Verilog alone does not need ghdl.
        const TSynthesisResult verilogRun =
            THdlSynthesis().Run({verilog}, folder + QStringLiteral("/out"), QStringLiteral("T"));
        EXPECT_FALSE(Errors(verilogRun).contains(QStringLiteral("ghdl")));
        EXPECT_TRUE(Errors(verilogRun).contains(QStringLiteral("yosys is not installed")));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/out"))) << "nothing ran, nothing was written";
}
