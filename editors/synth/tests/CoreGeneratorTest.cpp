// The installation's core generator, loaded as the flows bind it (Forgeling.so from System/):
// a memory with its program and a clock manager become Verilog that yosys reads (an inferred
// memory holding the program's words, the vendor's clock primitives) and the EDIF netlist the
// flows asked for; whatever cannot be made says why and writes no netlist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

namespace {

// Intel HEX of two 32-bit words at the processor's address 0x1000, as a linker writes them.
QByteArray Program() {
    // The first record holds 8 bytes for address 0x1000, and 78 56 34 12 is the word 0x12345678
    // with its low byte first. Its checksum must follow any change of the data: the record's bytes
    // add up to 0x464, and 0x100 - 0x64 gives 9C. The second record ends the file.
    return ":0810000078563412EFBEADDE9C\n:00000001FF\n";
}

// Messages matter after a success too, as warnings arrive there while Made is true.
struct TRun {
    bool Made = false;
    QStringList Messages;
};

// The module folder object stays in scope until the messages have been fetched. A missing
// generator is recorded with EXPECT and a plain return, because gtest's ASSERT macros need a
// function that returns void. The empty result then stops the callers: Made is false, and the
// failure test also insists on a message.
TRun Generate(const QString& Parameters) {
    device_testing::TModuleFolder system(testing_support::SystemDir());
    const InterfacePtr<IForgeling> generator = GetForgeling();
    EXPECT_TRUE(generator) << "Forgeling.so is not in " << testing_support::SystemDir().toStdString();
    if (!generator) return {};
    TRun run;
    run.Made = generator->GenerateModule(Parameters);
    run.Messages = GetForgelingMessages();
    return run;
}

// What yosys says of the files after elaborating them with the given top.
QString YosysStat(const QStringList& Files, const QString& Top) {
    // The file names are quoted so that a path with a space in it stays one argument of
    // read_verilog.
    QString script;
    for (const QString& file : Files)
        script += QStringLiteral("read_verilog \"%1\"; ").arg(file);
    // The order matters: proc turns the always blocks into cells before memory gathers the reads
    // and writes. With -nomap the result stays a $mem cell instead of being broken into registers
    // and logic, and that cell is what the tests look for.
    script += QStringLiteral("hierarchy -top %1; proc; memory -nomap; opt_clean; stat").arg(Top);
    QProcess yosys;
    yosys.start(QStringLiteral("yosys"), {QStringLiteral("-p"), script});
    // This is also the way out when yosys cannot be started. The text has neither "$mem" nor the
    // "exit " marker, so it is the tests' positive checks that fail on it.
    if (!yosys.waitForFinished(120000)) return QStringLiteral("yosys did not end");
    // The "exit " marker is added only for a non-zero exit code, so its absence is how the tests
    // recognize that yosys accepted the files.
    return QString::fromUtf8(yosys.readAllStandardOutput() + yosys.readAllStandardError()) +
           (yosys.exitCode() == 0 ? QString() : QStringLiteral("\nexit %1").arg(yosys.exitCode()));
}

} // namespace

TEST(CoreGenerator, AMemoryWithItsProgramIsAnInferredMemoryYosysReadsAndAnEdifNetlist) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("core memory"));
    const QString hex = testing_support::WriteFile(folder + QStringLiteral("/sw/rom.hex"), Program());
    const QString netlist = folder + QStringLiteral("/out/memory_u_prog.EDN");
    const TRun run = Generate(
        QStringLiteral(
            "ComponentName=memory_u_prog|Filename=%1|BusFormat=BusFormatParen|ModuleType=ROM_SinglePortBlock"
            "|EnablePin=True|ResetPin=False|ByteWrites=False|PreloadDonePin=False|ClockEdgeIsRising=True"
            "|Depth=256|Width=32|HexFilename=%2|Vendor=Xilinx|DeviceFamily=Spartan3")
            .arg(netlist, hex));
    // A failed run ends the test here, since the checks below read the files it should have
    // written.
    ASSERT_TRUE(run.Made) << run.Messages.join(u'\n').toStdString();
    const QString verilog = folder + QStringLiteral("/out/memory_u_prog.v");
    const QByteArray text = testing_support::ReadFile(verilog);
    // The port list follows the pin options: EnablePin=True brings EN, and ResetPin=False leaves a
    // reset out.
    EXPECT_TRUE(text.contains("module memory_u_prog (CLK, ADDR, DOUT, EN);")) << text.left(400).toStdString();
    // A depth of 256 words needs 8 address bits, hence [7:0].
    EXPECT_TRUE(text.contains("input [7:0] ADDR;"));
    // The image's words, little-endian, from the start of the memory's window.
    EXPECT_TRUE(text.contains("mem[0] = 32'h12345678;")) << text.left(800).toStdString();
    // Counted in four-byte words, address 0x1000 is word 1024, far past the depth of 256. The
    // words are still expected at indexes 0 and 1, so a generator that used the file's address
    // directly as an index would fail here.
    EXPECT_TRUE(text.contains("mem[1] = 32'hDEADBEEF;"));
    EXPECT_TRUE(testing_support::ReadFile(netlist).startsWith("(edif memory_u_prog"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/out/memory_u_prog.edf")))
        << "only the netlist asked for";

    const QString stat = YosysStat({verilog}, QStringLiteral("memory_u_prog"));
    EXPECT_TRUE(stat.contains(QStringLiteral("$mem"))) << "an inferred memory: " << stat.toStdString();
    EXPECT_FALSE(stat.contains(QStringLiteral("exit "))) << stat.toStdString();

    // A dual-port RAM with byte writes, reset and a falling clock edge.
    const QString ram = folder + QStringLiteral("/out/memory_u_ram.EDN");
    const TRun dual = Generate(
        QStringLiteral(
            "ComponentName=memory_u_ram|Filename=%1|BusFormat=BusFormatParen|ModuleType=RAM_DualPortBlock"
            "|EnablePin=False|ResetPin=True|ByteWrites=True|PreloadDonePin=True|ClockEdgeIsRising=False"
            "|DepthA=1024|WidthA=16|DepthB=1024|WidthB=16|Vendor=Xilinx|DeviceFamily=Spartan3")
            .arg(ram));
    ASSERT_TRUE(dual.Made) << dual.Messages.join(u'\n').toStdString();
    const QByteArray dualText = testing_support::ReadFile(folder + QStringLiteral("/out/memory_u_ram.v"));
    // With ByteWrites=True there is one write enable for each byte of the word, so a width of 16
    // gives two.
    EXPECT_TRUE(dualText.contains("input [1:0] WEA;")) << dualText.left(600).toStdString();
    // Looking at port B shows that the falling edge asked for reaches the second port as well.
    EXPECT_TRUE(dualText.contains("always @(negedge CLKB)"));
    EXPECT_TRUE(dualText.contains("output PRELOAD_DONE;"));
    const QString dualStat =
        YosysStat({folder + QStringLiteral("/out/memory_u_ram.v")}, QStringLiteral("memory_u_ram"));
    EXPECT_TRUE(dualStat.contains(QStringLiteral("$mem"))) << dualStat.toStdString();
}

// The same request goes to both vendors, and the cases differ in the primitive and in how its
// settings are spelled.
TEST(CoreGenerator, AClockManagerIsTheVendorsClockPrimitivesYosysReads) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("core clock"));
    struct TCase {
        const char* Vendor;
        const char* Primitive;
        const char* Settings; // what the first clock's primitive is given
    };
    // ClockA's "*2" has no divisor, so the factors are 2 and 1. The Xilinx primitive also takes
    // the input period in nanoseconds: 50 MHz gives 1000 / 50 = 20.000. The settings are compared
    // as literal text, spacing and order included.
    for (const TCase& c :
         {TCase{"Xilinx", "DCM_SP", ".CLKFX_MULTIPLY(2), .CLKFX_DIVIDE(1), .CLKIN_PERIOD(20.000)"},
          TCase{"Altera", "altpll", ".clk0_multiply_by(2), .clk0_divide_by(1)"}}) {
        SCOPED_TRACE(c.Vendor);
        // Each vendor gets its own folder, because the component has the same name in both cases
        // and the second run would otherwise write over the first one's files.
        const QString netlist = folder + QStringLiteral("/%1/clock_clk1.EDN").arg(QLatin1String(c.Vendor));
        const TRun run =
            Generate(QStringLiteral("ComponentName=clock_clk1|Filename=%1|ModuleType=ClockManager"
                                    "|Clock_Count=2|Clock_InputFrequency=50|ClockA_Operation=*2"
                                    "|ClockB_Operation=/2>>90|ClockC_Operation=>>0|ClockD_Operation=>>0"
                                    "|Vendor=%2|DeviceFamily=Family")
                         .arg(netlist, QLatin1String(c.Vendor)));
        ASSERT_TRUE(run.Made) << run.Messages.join(u'\n').toStdString();
        const QString verilog = QFileInfo(netlist).path() + QStringLiteral("/clock_clk1.v");
        const QByteArray text = testing_support::ReadFile(verilog);
        // Clock_Count=2 decides the outputs: CLKA and CLKB appear, while the operations given for
        // clocks C and D bring no port.
        EXPECT_TRUE(text.contains("module clock_clk1 (CLKIN, RST, CLKA, CLKB, LOCKED);"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.Settings)) << text.toStdString();
        EXPECT_FALSE(text.contains("blackbox")) << "the vendor's tools know their primitives";
        EXPECT_TRUE(testing_support::ReadFile(netlist).contains(c.Primitive));
        // The module's own file uses the primitives without declaring them as black boxes, so
        // yosys also reads the primitives file expected beside it; hierarchy could not resolve the
        // cells otherwise.
        const QString stat =
            YosysStat({verilog, QFileInfo(netlist).path() + QStringLiteral("/clock_clk1_primitives.v")},
                      QStringLiteral("clock_clk1"));
        EXPECT_TRUE(stat.contains(QStringLiteral("%1 ").arg(QLatin1String(c.Primitive))) ||
                    stat.contains(QLatin1String(c.Primitive)))
            << stat.toStdString();
        EXPECT_FALSE(stat.contains(QStringLiteral("exit "))) << stat.toStdString();
    }
}

// The cases name their netlists in one shared folder, or name none, so a single listing after the
// loop can check them together.
TEST(CoreGenerator, WhatCannotBeMadeSaysWhyAndLeavesNoNetlist) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("core fails"));
    const QString hex = testing_support::WriteFile(folder + QStringLiteral("/big.hex"), Program());
    // The placeholders are the folder, the depth and the program file. Filling them in one arg
    // call keeps a "%" in a path from being taken for a later placeholder.
    const QString memory =
        QStringLiteral("ComponentName=memory_m|Filename=%1/m.EDN|ModuleType=ROM_SinglePortBlock"
                       "|Depth=%2|Width=32|HexFilename=%3|Vendor=Xilinx");
    const QString clock =
        QStringLiteral("ComponentName=clock_c|Filename=%1/c.EDN|ModuleType=ClockManager"
                       "|Clock_Count=%2|Clock_InputFrequency=50|ClockA_Operation=%3|Vendor=%4");
    struct TCase {
        QString Parameters;
        const char* Reason;
    };
    // Each case is meant to fail for the one reason beside it. The two-word program does not fit a
    // depth of 1. The dual-port case has 16 x 8 and 8 x 16, both 128 bits, so equal capacity is
    // not enough. "times two" breaks the form of an operation, while "*64" is well formed but asks
    // for more than the primitive can multiply.
    const TCase cases[] = {
        {memory.arg(folder, QStringLiteral("256"), folder + QStringLiteral("/none.hex")), "cannot be read"},
        {memory.arg(folder, QStringLiteral("1"), hex), "beyond the 1 words"},
        {memory.arg(folder, QStringLiteral("0"), hex), "Depth is \"0\""},
        {QStringLiteral(
             "ComponentName=memory_d|Filename=%1/d.EDN|ModuleType=RAM_DualPortBlock|DepthA=16|WidthA=8"
             "|DepthB=8|WidthB=16")
             .arg(folder),
         "one depth and width for both ports"},
        {clock.arg(folder, QStringLiteral("1"), QStringLiteral(">>0"), QString()), "(none given)"},
        {clock.arg(folder, QStringLiteral("1"), QStringLiteral(">>0"), QStringLiteral("Lattice")),
         "\"Lattice\""},
        {clock.arg(folder, QStringLiteral("1"), QStringLiteral("times two"), QStringLiteral("Xilinx")),
         "not of the form [*M][/D][>>P]"},
        {clock.arg(folder, QStringLiteral("1"), QStringLiteral("*64"), QStringLiteral("Xilinx")),
         "beyond a DCM_SP"},
        {clock.arg(folder, QStringLiteral("0"), QStringLiteral(">>0"), QStringLiteral("Xilinx")),
         "Clock_Count"},
        {QStringLiteral("ComponentName=fifo_f|Filename=%1/f.EDN|ModuleType=FIFO").arg(folder),
         "not \"FIFO\""},
        {QStringLiteral("ComponentName=memory x|Filename=%1/x.EDN|ModuleType=RAM_SinglePortBlock")
             .arg(folder),
         "cannot name a Verilog module"},
        {QStringLiteral("ComponentName=memory_n|ModuleType=RAM_SinglePortBlock|Depth=4|Width=4"),
         "no netlist file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters.toStdString());
        const TRun run = Generate(c.Parameters);
        EXPECT_FALSE(run.Made);
        // An ASSERT is needed, as first() below must not be called on an empty list.
        ASSERT_FALSE(run.Messages.isEmpty());
        EXPECT_TRUE(run.Messages.join(u'\n').contains(QLatin1String(c.Reason)))
            << run.Messages.join(u'\n').toStdString();
        // The reason may stand in any of the messages, but the first one has to be the error.
        EXPECT_TRUE(run.Messages.first().startsWith(QLatin1String("Error: ")));
    }
    // This check has to come before the run below, which succeeds and is given e.EDN in the same
    // folder.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.EDN")}, QDir::Files).isEmpty());

    // A ROM without its program is made, with a warning that its words are 0.
    const TRun empty =
        Generate(QStringLiteral("ComponentName=memory_e|Filename=%1/e.EDN|ModuleType=ROM_SinglePortBlock"
                                "|Depth=16|Width=8")
                     .arg(folder));
    // A missing HexFilename is only worth a warning, whereas a named file that cannot be read
    // fails the run, as the first case above shows.
    EXPECT_TRUE(empty.Made) << empty.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(empty.Messages.join(u'\n').contains(
        QLatin1String("Warning: memory_e is a ROM without a program file")));
}
