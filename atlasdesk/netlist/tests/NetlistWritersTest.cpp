// Netlists of sheets compiled through the signal manager, written in both languages,
// compared with golden files and checked by the HDL tools themselves.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/netlist/NetlistModel.h"
#include "atlasdesk/netlist/VerilogNetlistWriter.h"
#include "atlasdesk/netlist/VHDLNetlistWriter.h"
#include "atlasdesk/readers/TextFrame.h"
#include "platform/Exception.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/tests/LockTestSupport.h"
#include "testing/DesignBuilder.h"
#include "testing/HdlNetlistChecks.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using namespace netlist_testing;

namespace {

// The path comes from __FILE__, so the golden files sit beside the test's source and not in the
// build folder. The source tree has to be there when the test runs, and a relative __FILE__ is
// resolved against the working directory.
QString GoldenFolder() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/golden");
}

// The text without its time of writing (the header's third line).
QByteArray Masked(QByteArray Text) {
    QList<QByteArray> lines = Text.split('\n');
    // Keeping three characters leaves the comment sign and its space, "-- " in VHDL and "// " in
    // Verilog, so one rule serves both languages. Text of two lines or fewer passes through
    // unchanged.
    if (lines.size() > 2) lines[2] = lines[2].left(3) + "<date>";
    return lines.join('\n');
}

// ghdl analyses the netlist after a stub package of each simulation library.
void ExpectGhdlAccepts(const QString& File, const QStringList& SimulationLibraries = {}) {
    // A failed ASSERT leaves only this helper and not the test that called it, so the caller's
    // later checks still run. ASSERT also needs a function returning void, which is why the helper
    // gives no result.
    ASSERT_TRUE(HaveTool("ghdl")) << "ghdl is part of the set-up";
    const QString folder = QFileInfo(File).absolutePath();
    for (const QString& library : SimulationLibraries) {
        // For "simlib.gates" the part before the dot is the library and the part after it the
        // package. The stub simlib.gates_stub.vhd then holds "package gates is end package;" and
        // is analysed with --work=simlib. It runs in the netlist's folder, where ghdl keeps its
        // library index, so the analysis of the netlist finds it.
        const QString stub = folder + u'/' + library + QStringLiteral("_stub.vhd");
        testing_support::WriteFile(
            stub, QStringLiteral("package %1 is end package;\n").arg(library.section(u'.', 1, 1)).toUtf8());
        const TToolRun run = RunTool(QStringLiteral("ghdl"),
                                     {QStringLiteral("-a"), QStringLiteral("--std=93c"),
                                      QStringLiteral("--work=") + library.section(u'.', 0, 0), stub},
                                     folder);
        ASSERT_EQ(run.Exit, 0) << run.Output.toStdString();
    }
    // The netlist is only analysed, not elaborated, so the components it declares need no entity
    // behind them. The stubs must already be in their libraries, because a use clause is resolved
    // during analysis.
    const TToolRun run =
        RunTool(QStringLiteral("ghdl"), {QStringLiteral("-a"), QStringLiteral("--std=93c"), File}, folder);
    EXPECT_EQ(run.Exit, 0) << run.Output.toStdString() << testing_support::ReadFile(File).toStdString();
}

// Compiles File as Verilog-2005 with Top as the root module. Unlike the ghdl check this elaborates
// the design, so each module instantiated must be defined, either in the netlist itself or in a
// file given in Others.
void ExpectIverilogAccepts(const QString& File, const QString& Top, const QStringList& Others = {}) {
    ASSERT_TRUE(HaveTool("iverilog")) << "iverilog is part of the set-up";
    const QString folder = QFileInfo(File).absolutePath();
    const TToolRun run = RunTool(QStringLiteral("iverilog"),
                                 QStringList{QStringLiteral("-g2005"), QStringLiteral("-s"), Top,
                                             QStringLiteral("-o"), folder + QStringLiteral("/a.out"), File} +
                                     Others,
                                 folder);
    EXPECT_EQ(run.Exit, 0) << run.Output.toStdString() << testing_support::ReadFile(File).toStdString();
}

// Compares with the golden file of that name; RACKMERE_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const QString& File, const QString& GoldenName) {
    const QString golden = GoldenFolder() + u'/' + GoldenName;
    const QByteArray written = Masked(testing_support::ReadFile(File));
    // An update run stores the masked text and returns before comparing, so it passes whatever was
    // written. Read the new golden files through and run again without the variable to get a real
    // comparison.
    if (qEnvironmentVariableIntValue("RACKMERE_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(GoldenFolder());
        testing_support::WriteFile(golden, written);
        return;
    }
    // Only the fresh text is masked above, since the stored golden text already has its date
    // replaced.
    EXPECT_EQ(written.toStdString(), testing_support::ReadFile(golden).toStdString())
        << "golden " << GoldenName.toStdString();
}

// A sheet with most of what a netlist carries: gates with generics and attributes, a
// bidirectional pin on a part and on a sub-sheet, merged ports, power, constants, a bus
// running opposite to its port, text-frame directives and hostile names.
class NetlistWriters : public ::testing::Test {
protected:
    // Design is built before Sheet, which is a reference to a document that Design makes. The
    // ignore file is only named here; BuildRichSheet is what fills it.
    NetlistWriters()
        : Design(eIdProjectFPGA)
        , Sheet(Design.Sheet(QStringLiteral("Top.SchDoc"))) {
        // A file of this process's own: test processes run side by side on one build.
        TAttributeFilter::SetIgnoreFile(testing_support::MakeTempDir() +
                                        QStringLiteral("/FPGAAttributesToIgnore.txt"));
    }

    // The sheet holds plain pointers to the text frames. They are taken out here because Frames is
    // destroyed before Design, which would otherwise be left with a sheet pointing at freed
    // frames. The ignore file is a static setting and would outlive the fixture, so it is reset
    // for the next test in the process.
    ~NetlistWriters() override {
        Sheet.TextFrames.Clear();
        TAttributeFilter::SetIgnoreFile(QString());
    }

    static QString IgnoreFile() { return TAttributeFilter::IgnoreFile(); }

    // The designator names the instance, while DesignItemID carries the type that the netlist
    // instantiates.
    TPart& Gate(const QString& Designator, const QString& Type) {
        TPart& part = Design.Part(Sheet, Designator);
        part.DesignItemID = Type;
        return part;
    }

    // Frames owns the frame and the sheet gets only its address. The address stays good when the
    // vector grows, because growing moves the owning pointers and not the frames themselves.
    void TextFrame(const QString& Text) {
        Frames.push_back(std::make_unique<TTextFrame>(&Sheet));
        Frames.back()->Text = Text;
        Sheet.TextFrames.Add(Frames.back().get());
    }

    // Places parts and pins first, then ports, labels and power objects, then the wires that join
    // them by name. The model is compiled last, so a test that adds something to the sheet
    // afterwards has to compile again and take Document again.
    void BuildRichSheet() {
        // U1: an AND gate with generics of each kind and attributes.
        TPart& and2 = Gate(QStringLiteral("U1"), QStringLiteral("AND2"));
        and2.AddParameterOfKind(QStringLiteral("GENERIC_WIDTH"), QStringLiteral("4"), eParameterKind_Integer);
        and2.AddParameterOfKind(QStringLiteral("GENERIC_DELAY"), QStringLiteral("1.5"), eParameterKind_Float);
        // The quotes inside the value make each writer escape them in its own language's way.
        and2.AddParameterOfKind(QStringLiteral("GENERIC_LABEL"), QStringLiteral("say \"hi\""),
                                eParameterKind_String);
        and2.AddParameterOfKind(QStringLiteral("GENERIC_FAST"), QStringLiteral("true"),
                                eParameterKind_Boolean);
        and2.AddParameterOfKind(QStringLiteral("KEEP"), QStringLiteral("yes"), eParameterKind_String);
        // The ignore file written below spells this name in capitals, so leaving it out depends on
        // a match that ignores case.
        and2.AddParameterOfKind(QStringLiteral("IgnoredAttr"), QStringLiteral("x"), eParameterKind_String);
        // The rich-sheet test passes the same "simlib.gates" to the ghdl check, which makes a stub
        // package from it. A new value here has to be changed there too.
        and2.AddParameterOfKind(QStringLiteral("VHDLIB_SIM"), QStringLiteral("simlib.gates"),
                                eParameterKind_String);
        // A pin's name joins designator and pin with a dash, and the wires below use the same text
        // to say which pin they end on.
        Design.PlacedPin(Sheet, "U1-A", eElectricInput);
        Design.PlacedPin(Sheet, "U1-B", eElectricInput);
        Design.PlacedPin(Sheet, "U1-Y", eElectricOutput);
        // U2: an inverter whose designator is its type.
        Gate(QStringLiteral("INV"), QStringLiteral("INV"));
        Design.PlacedPin(Sheet, "INV-A", eElectricInput);
        Design.PlacedPin(Sheet, "INV-Y", eElectricOutput);
        // U3: a bidirectional buffer onto a pad.
        Gate(QStringLiteral("U3"), QStringLiteral("IOBUF"));
        Design.PlacedPin(Sheet, "U3-IO", eElectricIO);
        Design.PlacedPin(Sheet, "U3-I", eElectricInput);
        // U4: a reserved word and a pair of colliding names as pins.
        Gate(QStringLiteral("U4"), QStringLiteral("signal"));
        // "in" is reserved in VHDL and "wire" in Verilog, so each language has to rename a
        // different pin. The part's type, "signal", is reserved in VHDL alone.
        Design.PlacedPin(Sheet, "U4-in", eElectricInput);
        Design.PlacedPin(Sheet, "U4-wire", eElectricInput);

        Design.Item(Sheet, eIdPort, "IN1", 0, 0, eElectricInput);
        Design.Item(Sheet, eIdPort, "IN2", 0, 0, eElectricInput);
        Design.Item(Sheet, eIdPort, "OUT1", 0, 0, eElectricOutput);
        Design.Item(Sheet, eIdPort, "PAD", 0, 0, eElectricIO);
        Design.Item(Sheet, eIdNetLabel, "MID");
        // A dot is not allowed in a plain name, so A.B turns into A_B and meets the next label.
        // One of the two nets must get a suffix, as A_B_1, or they would become one net.
        Design.Item(Sheet, eIdNetLabel, "A.B");
        Design.Item(Sheet, eIdNetLabel, "A_B");
        Design.Item(Sheet, eIdPowerObject, "GND");
        Design.Item(Sheet, eIdPowerObject, "VCC");
        Design.Wire(Sheet, "IN1 U1-A");
        Design.Wire(Sheet, "IN2 U1-B");
        Design.Wire(Sheet, "U1-Y INV-A MID");
        Design.Wire(Sheet, "INV-Y OUT1");
        Design.Wire(Sheet, "U3-IO PAD");
        // The power object makes this input a constant low, where the other inputs get a port or
        // another gate's output.
        Design.Wire(Sheet, "GND U3-I");
        // This net has both a power object and a label, so it is a named net that also carries a
        // constant.
        Design.Wire(Sheet, "VCC U4-in A.B");
        Design.Wire(Sheet, "U4-wire A_B");
        // The directive stands on the second line under ordinary text here, and on the first line
        // in the next frame. What follows it is a comment in the language concerned, so the tools
        // accept the result.
        TextFrame(QStringLiteral("notes\n.VHDL_ARCH_DECLARATION\n  -- declared by hand"));
        TextFrame(QStringLiteral(".VERILOG_MODULE_ITEM\n// an item by hand"));
        // One name a line. The file is in place before the compile and before either writer runs,
        // so the filter finds it whichever of them asks first.
        testing_support::WriteFile(IgnoreFile(), "IGNOREDATTR\nVHDLIB_SIM\n");
        Sheet.CompileModel();
        Document = ModelObjectInterface<IDocument>(&Sheet);
    }

    // The order of these members matters: Sheet refers into Design, and Document is declared last
    // so that it is released first, while the sheet still exists.
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sheet;
    std::vector<std::unique_ptr<TTextFrame>> Frames;
    InterfacePtr<IDocument> Document;
};

} // namespace

// Golden files catch a change in the text, and the tools catch text that is stable but not legal.
// The module is called Top after the sheet's file, Top.SchDoc, and that is the root name given to
// iverilog.
TEST_F(NetlistWriters, ARichSheetMatchesItsGoldenFilesAndPassesTheTools) {
    BuildRichSheet();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist"));
    const QString vhdl = folder + QStringLiteral("/Top.VHD"), verilog = folder + QStringLiteral("/Top.V");
    ASSERT_TRUE(WriteVHDLNetlist(Document, vhdl));
    ASSERT_TRUE(WriteVerilogNetlist(Document, verilog));
    ExpectGolden(vhdl, QStringLiteral("Rich.vhd"));
    ExpectGolden(verilog, QStringLiteral("Rich.v"));
    ExpectGhdlAccepts(vhdl, {QStringLiteral("simlib.gates")});
    ExpectIverilogAccepts(verilog, QStringLiteral("Top"));
    // By now the folder also holds the stub, a.out and ghdl's library files, so only names
    // containing ".Top" are looked at. Top.VHD and Top.V do not contain it. Without QDir::Hidden a
    // name beginning with a dot would not be listed on Unix.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".Top")),
              QStringList())
        << "no temporary file is left";

    // One design gives the same netlist every time.
    for (auto [write, first] :
         {std::pair{&WriteVHDLNetlist, vhdl}, std::pair{&WriteVerilogNetlist, verilog}}) {
        // Both passes write this one file, so the Verilog pass also replaces an existing target.
        // The comparison masks both texts because the time of writing may differ between the runs.
        const QString again = folder + QStringLiteral("/Again.txt");
        ASSERT_TRUE(write(Document, again));
        EXPECT_EQ(Masked(testing_support::ReadFile(again)), Masked(testing_support::ReadFile(first)));
    }
}

// Covers the two ways a write can fail: a lock held by someone else makes the writers return
// false, and a value they cannot write makes them throw. In both cases the old content must
// survive.
TEST_F(NetlistWriters, ALockedTargetOrAFailedWriteLeavesTheTargetAsItWas) {
    BuildRichSheet();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist"));
    const QString target = folder + QStringLiteral("/Top.VHD");
    testing_support::WriteFile(target, "old");
    {
        // The lock lives only as long as this block. If it were still held further down, the
        // writers would return false at the lock and never reach the broken value.
        const locktest::TForeignLock other(target, "1");
        EXPECT_FALSE(WriteVHDLNetlist(Document, target));
        EXPECT_FALSE(WriteVerilogNetlist(Document, target));
    }
    EXPECT_EQ(testing_support::ReadFile(target), "old");

    // A value the netlist cannot carry fails the write after the header is made.
    Design.Part(Sheet, QStringLiteral("U1"))
        .AddParameterOfKind(QStringLiteral("GENERIC_BROKEN"), QStringLiteral("two\nlines"),
                            eParameterKind_String);
    // Compiled again over the same parts without ClearModel: the first compile's components
    // are freed by the second (the leak checker sees any left behind).
    Sheet.CompileModel();
    // Taken again because the earlier interface was asked for before the second compile, which
    // frees the first compile's components.
    Document = ModelObjectInterface<IDocument>(&Sheet);
    for (auto* write : {&WriteVHDLNetlist, &WriteVerilogNetlist}) {
        try {
            write(Document, target);
            // Reached only when the write returns instead of throwing, whatever it returns. An
            // exception of another type is not caught here and fails the test through the
            // framework.
            ADD_FAILURE() << "a line break in a generic is refused";
        } catch (const Exception& error) {
            // The message has to name the parameter, so that a user can find the bad value in the
            // sheet.
            EXPECT_TRUE(error.Message().contains(QStringLiteral("GENERIC_BROKEN")))
                << error.Message().toStdString();
        }
    }
    EXPECT_EQ(testing_support::ReadFile(target), "old");
    // The target and its lock file may both be there, and removeAll does nothing when a name is
    // absent. The list must then be empty, so a temporary file under an unexpected name is caught
    // as well.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("Top.VHD"));
    left.removeAll(QStringLiteral("~$Top.VHD_loc"));
    EXPECT_EQ(left, QStringList()) << "no temporary file";
}

namespace {

// A two-bit ripple-carry adder: a full adder sheet of gates, placed twice on a top sheet.
class RippleCarryAdder : public ::testing::Test {
protected:
    // Builds and compiles both sheets, so a test has only to write them out. Each gate has pins A,
    // B and Y, which are also the port names of the hand-written gate models below; the two must
    // agree for the simulation to bind.
    RippleCarryAdder()
        : Design(eIdProjectFPGA)
        , Cell(Design.Sheet(QStringLiteral("FullAdder.SchDoc")))
        , Top(Design.Sheet(QStringLiteral("Adder2.SchDoc"))) {
        for (auto [designator, type] :
             {std::pair{"X1", "XOR2"}, std::pair{"X2", "XOR2"}, std::pair{"G1", "AND2"},
              std::pair{"G2", "AND2"}, std::pair{"O1", "OR2"}}) {
            Design.Part(Cell, QString::fromLatin1(designator)).DesignItemID = QString::fromLatin1(type);
            for (const char* pin : {"-A", "-B"})
                Design.PlacedPin(Cell, QString::fromLatin1(designator) + QLatin1String(pin), eElectricInput);
            Design.PlacedPin(Cell, QString::fromLatin1(designator) + QLatin1String("-Y"), eElectricOutput);
        }
        for (const char* port : {"A", "B", "CI"})
            Design.Item(Cell, eIdPort, QString::fromLatin1(port), 0, 0, eElectricInput);
        for (const char* port : {"S", "CO"})
            Design.Item(Cell, eIdPort, QString::fromLatin1(port), 0, 0, eElectricOutput);
        // The labels name the inner nets: P is A xor B, G is A and B, T is P and CI.
        for (const char* label : {"P", "G", "T"})
            Design.Item(Cell, eIdNetLabel, QString::fromLatin1(label));
        // X1 and X2 give S = P xor CI, and O1 gives CO = G or T. With A = 1, B = 1 and CI = 0, P
        // is 0 and G is 1, so S is 0 and CO is 1.
        for (const char* wire : {"A X1-A G1-A", "B X1-B G1-B", "X1-Y X2-A G2-A P", "CI X2-B G2-B", "X2-Y S",
                                 "G1-Y O1-A G", "G2-Y O1-B T", "O1-Y CO"})
            Design.Wire(Cell, QString::fromLatin1(wire));

        for (const char* symbol : {"FA0", "FA1"}) {
            // Both symbols name the same sheet file, so the top netlist has two instances of one
            // FullAdder.
            TSheetSymbol& placed = Design.SheetSymbol(Top, QString::fromLatin1(symbol), Cell.FileName(),
                                                      QStringLiteral("A B CI S CO"));
            // The directions go by position in the entry list "A B CI S CO": indexes 0 to 2 are
            // inputs, 3 and 4 outputs. Reordering the list means changing this test too.
            for (int32_t i = 0; i < placed.GetSheetEntryCount(); ++i)
                placed.Entry(i)->Electrical = i < 3 ? eElectricInput : eElectricOutput;
        }
        for (const char* port : {"A0", "A1", "B0", "B1"})
            Design.Item(Top, eIdPort, QString::fromLatin1(port), 0, 0, eElectricInput);
        for (const char* port : {"S0", "S1", "COUT"})
            Design.Item(Top, eIdPort, QString::fromLatin1(port), 0, 0, eElectricOutput);
        Design.Item(Top, eIdPowerObject, "GND");
        Design.Item(Top, eIdNetLabel, "C1");
        // The carry runs from FA0 over C1 into FA1, and GND makes the first carry-in 0. For 3 + 1,
        // FA0 adds 1 + 1 to give S0 = 0 and C1 = 1; FA1 adds 1 + 0 + 1 to give S1 = 0 and COUT =
        // 1, which is 4.
        for (const char* wire : {"A0 FA0-A", "B0 FA0-B", "GND FA0-CI", "FA0-S S0", "FA0-CO FA1-CI C1",
                                 "A1 FA1-A", "B1 FA1-B", "FA1-S S1", "FA1-CO COUT"})
            Design.Wire(Top, QString::fromLatin1(wire));
        Cell.CompileModel();
        Top.CompileModel();
    }

    // Both netlists of both sheets in Folder.
    void WriteAll(const QString& Folder) {
        for (TSourceDocument* sheet : {&Cell, &Top}) {
            // The files take the sheet's base name, such as FullAdder.VHD and FullAdder.V, and the
            // tests rely on those names.
            const QString name = Folder + u'/' + QFileInfo(sheet->FileName()).completeBaseName();
            InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(sheet);
            // A failure here ends WriteAll but not the test, which goes on and then fails at the
            // missing files.
            ASSERT_TRUE(WriteVHDLNetlist(document, name + QStringLiteral(".VHD")));
            ASSERT_TRUE(WriteVerilogNetlist(document, name + QStringLiteral(".V")));
        }
    }

    testing_support::TDesignBuilder Design;
    TSourceDocument& Cell;
    TSourceDocument& Top;
};

// Working gates for the components that the cell's VHDL netlist only declares; ghdl binds them by
// entity and port name. The library and use clauses are repeated because in VHDL they apply only
// to the design unit that follows.
const char* const cGatesVHDL = R"(library IEEE; use IEEE.std_logic_1164.all;
entity XOR2 is port (A, B : in STD_LOGIC; Y : out STD_LOGIC); end XOR2;
architecture behaviour of XOR2 is begin Y <= A xor B; end behaviour;
library IEEE; use IEEE.std_logic_1164.all;
entity AND2 is port (A, B : in STD_LOGIC; Y : out STD_LOGIC); end AND2;
architecture behaviour of AND2 is begin Y <= A and B; end behaviour;
library IEEE; use IEEE.std_logic_1164.all;
entity OR2 is port (A, B : in STD_LOGIC; Y : out STD_LOGIC); end OR2;
architecture behaviour of OR2 is begin Y <= A or B; end behaviour;
)";

// Tries the 16 pairs of two-bit numbers. The operands are three bits wide so that the sum keeps
// its carry: 3 + 3 is 110, so COUT and S1 are 1 and S0 is 0. The wait lets the new inputs take
// effect before the outputs are read. A wrong sum stops the run with severity failure, and PASS is
// reported only after the last pair.
const char* const cBenchVHDL = R"(library IEEE; use IEEE.std_logic_1164.all; use IEEE.numeric_std.all;
entity Bench is end Bench;
architecture test of Bench is
  component Adder2 port (A0, A1, B0, B1 : in STD_LOGIC; S0, S1, COUT : out STD_LOGIC); end component;
  signal A0, A1, B0, B1, S0, S1, COUT : STD_LOGIC;
begin
  dut : Adder2 port map (A0 => A0, A1 => A1, B0 => B0, B1 => B1, S0 => S0, S1 => S1, COUT => COUT);
  process
    variable a, b, s : unsigned(2 downto 0);
  begin
    for i in 0 to 3 loop
      for j in 0 to 3 loop
        a := to_unsigned(i, 3); b := to_unsigned(j, 3);
        A0 <= a(0); A1 <= a(1); B0 <= b(0); B1 <= b(1);
        wait for 10 ns;
        s := a + b;
        assert S0 = s(0) and S1 = s(1) and COUT = s(2) report "wrong sum" severity failure;
      end loop;
    end loop;
    report "PASS";
    wait;
  end process;
end test;
)";

// Gates and bench in one file. The comparison is three bits wide because of the concatenation, so
// a + b keeps its carry and 3 + 3 gives 6, not 2. The !== operator also counts an undriven or
// unknown output as an error, where != would give x and skip the count. A wrong sum only prints
// FAIL and does not change the exit code.
const char* const cGatesVerilog = R"(module XOR2(input A, input B, output Y); assign Y = A ^ B; endmodule
module AND2(input A, input B, output Y); assign Y = A & B; endmodule
module OR2(input A, input B, output Y); assign Y = A | B; endmodule
module Bench;
  reg [1:0] a, b; wire S0, S1, COUT; integer i, j, errors = 0;
  Adder2 dut(.A0(a[0]), .A1(a[1]), .B0(b[0]), .B1(b[1]), .S0(S0), .S1(S1), .COUT(COUT));
  initial begin
    for (i = 0; i < 4; i = i + 1)
      for (j = 0; j < 4; j = j + 1) begin
        a = i; b = j; #10;
        if ({COUT, S1, S0} !== a + b) errors = errors + 1;
      end
    if (errors == 0) $display("PASS"); else $display("FAIL %0d", errors);
  end
endmodule
)";

// The sheet's own module without the empty part modules the netlist ends with.
QByteArray SheetModuleOnly(const QByteArray& Netlist) {
    // Cuts after the first "endmodule", which is nine characters long, so the sheet's module must
    // come first in the netlist. The empty XOR2, AND2 and OR2 modules behind it would clash with
    // the working ones in gates.v. Text without the word is returned whole.
    const qsizetype end = Netlist.indexOf("endmodule");
    return end < 0 ? Netlist : Netlist.left(end + 9) + '\n';
}

} // namespace

// Golden files fix the text of the four netlists, then each language's netlists are simulated with
// the hand-written gates. This shows that the connections are right, which a syntax check cannot.
TEST_F(RippleCarryAdder, BothNetlistsAddEveryPairOfInputsInSimulation) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("adder"));
    WriteAll(folder);
    ExpectGolden(folder + QStringLiteral("/FullAdder.VHD"), QStringLiteral("FullAdder.vhd"));
    ExpectGolden(folder + QStringLiteral("/Adder2.VHD"), QStringLiteral("Adder2.vhd"));
    ExpectGolden(folder + QStringLiteral("/FullAdder.V"), QStringLiteral("FullAdder.v"));
    ExpectGolden(folder + QStringLiteral("/Adder2.V"), QStringLiteral("Adder2.v"));
    // The cell's netlist compiles by itself here because it ends with empty modules for its gates.
    // For the simulation these are cut off.
    ExpectIverilogAccepts(folder + QStringLiteral("/FullAdder.V"), QStringLiteral("FullAdder"));
    ASSERT_TRUE(HaveTool("ghdl") && HaveTool("iverilog") && HaveTool("vvp"));

    testing_support::WriteFile(folder + QStringLiteral("/gates.vhd"), cGatesVHDL);
    testing_support::WriteFile(folder + QStringLiteral("/bench.vhd"), cBenchVHDL);
    // The analysis and the run share these options, because ghdl keeps a separate library index
    // for each language standard and would not find units analysed under another one.
    const QStringList std93{QStringLiteral("--std=93c"), QStringLiteral("--ieee=standard")};
    // Goes from the gates up to the bench, into one work library in the folder. The first file
    // refused stops the test, since the later steps would only repeat the error.
    for (const char* file : {"gates.vhd", "FullAdder.VHD", "Adder2.VHD", "bench.vhd"}) {
        const TToolRun run = RunTool(
            QStringLiteral("ghdl"),
            QStringList{QStringLiteral("-a")} + std93 + QStringList{QString::fromLatin1(file)}, folder);
        ASSERT_EQ(run.Exit, 0) << file << ": " << run.Output.toStdString();
    }
    TToolRun run = RunTool(
        QStringLiteral("ghdl"),
        QStringList{QStringLiteral("--elab-run")} + std93 + QStringList{QStringLiteral("Bench")}, folder);
    EXPECT_EQ(run.Exit, 0) << run.Output.toStdString();
    // The exit code alone does not show that the bench got to its end, so the report after the
    // last pair is looked for too.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("PASS"))) << run.Output.toStdString();

    // Only the cell needs trimming. Adder2 holds sub-sheets and no parts, so its netlist is used
    // whole and takes FullAdder from cell.v.
    testing_support::WriteFile(
        folder + QStringLiteral("/cell.v"),
        SheetModuleOnly(testing_support::ReadFile(folder + QStringLiteral("/FullAdder.V"))));
    testing_support::WriteFile(folder + QStringLiteral("/gates.v"), cGatesVerilog);
    run = RunTool(QStringLiteral("iverilog"),
                  {QStringLiteral("-g2005"), QStringLiteral("-s"), QStringLiteral("Bench"),
                   QStringLiteral("-o"), QStringLiteral("bench.vvp"), QStringLiteral("cell.v"),
                   QStringLiteral("Adder2.V"), QStringLiteral("gates.v")},
                  folder);
    ASSERT_EQ(run.Exit, 0) << run.Output.toStdString();
    run = RunTool(QStringLiteral("vvp"), {QStringLiteral("bench.vvp")}, folder);
    // The bench tells success and failure apart only in its printed text, so the output is checked
    // and not the exit code.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("PASS"))) << run.Output.toStdString();
}

TEST_F(NetlistWriters, ConstantsPowerBusesDirectivesAndLongNamesPassTheTools) {
    TPart& sink = Gate(QStringLiteral("U1"), QStringLiteral("SINK4"));
    // This package comes with ghdl, so the check further down is called without a stub library.
    sink.AddParameterOfKind(QStringLiteral("VHDLIB_SYN"), QStringLiteral("ieee.numeric_std"),
                            eParameterKind_String);
    // These pins have a range in their names and go through AnalyseBus before the sheet is
    // compiled; the single-bit pins of U2 do not.
    for (const char* pin : {"U1-K[3..0]", "U1-V[3..0]", "U1-G[3..0]"})
        Design.PlacedPin(Sheet, QString::fromLatin1(pin), eElectricInput).AnalyseBus();
    Gate(QStringLiteral("U2"), QStringLiteral("SINK1"));
    for (const char* pin : {"U2-A", "U2-B", "U2-C", "U2-D"})
        Design.PlacedPin(Sheet, QString::fromLatin1(pin), eElectricInput);
    Gate(QStringLiteral("U4"), QStringLiteral("IOCELL"));
    Design.PlacedPin(Sheet, "U4-P", eElectricIO);
    // No sheet Pad.SchDoc is built in this test. The symbol is enough for the netlist to
    // instantiate Pad, and the module itself is supplied by hand to iverilog.
    TSheetSymbol& pad =
        Design.SheetSymbol(Sheet, QStringLiteral("S1"), QStringLiteral("Pad.SchDoc"), QStringLiteral("IO"));
    pad.Entry(0)->Electrical = eElectricIO;

    // 300 characters: one L and 299 times x.
    const QString longName = QStringLiteral("L") + QString(299, u'x');
    // A label can carry a value after "<=". Here it sets a whole four-bit bus, and the labels L1
    // to L3 set single bits with the value written in three notations.
    Design.Item(Sheet, eIdNetLabel, "K[3..0]<=VCC");
    Design.Item(Sheet, eIdPowerObject, "VCC_BUS");
    Design.Item(Sheet, eIdPowerObject, "GND_BUS");
    Design.Item(Sheet, eIdNetLabel, "L1<=0x1");
    Design.Item(Sheet, eIdNetLabel, "L2<=$0");
    Design.Item(Sheet, eIdNetLabel, "L3<=B1");
    Design.Item(Sheet, eIdPort, longName, 0, 0, eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "BIDI");
    Design.Wire(Sheet, "U1-K[3..0] K[3..0]<=VCC");
    Design.Wire(Sheet, "U1-V[3..0] VCC_BUS");
    Design.Wire(Sheet, "U1-G[3..0] GND_BUS");
    Design.Wire(Sheet, "U2-A L1<=0x1");
    Design.Wire(Sheet, "U2-B L2<=$0");
    Design.Wire(Sheet, "U2-C L3<=B1");
    Design.Wire(Sheet, QStringLiteral("U2-D ") + longName);
    // Two bidirectional ends meet on one net, a sub-sheet's entry and a part's pin, so neither
    // side can be treated as the driver.
    Design.Wire(Sheet, "S1-IO U4-P BIDI");
    // Each frame reads like "skipped", ".VHDL_ENTITY_HEADER", "-- vhdl_entity_header" on three
    // lines. The last line is a comment in the directive's own language and legal wherever it
    // lands, and its text shows in the golden file which directive put it there. The word
    // "skipped" would be a syntax error if it were written out.
    for (const char* directive :
         {"VHDL_ENTITY_HEADER", "VHDL_ENTITY_GENERIC", "VHDL_ENTITY_DECLARATION", "VHDL_ARCH_HEADER",
          "VHDL_ARCH_STATEMENT", "VERILOG_MODULE_HEADER", "VERILOG_MODULE_PARAMETER"})
        TextFrame(QStringLiteral("skipped\n.") + QLatin1String(directive) + QStringLiteral("\n") +
                  (QLatin1String(directive).startsWith(QLatin1String("VHDL")) ? QStringLiteral("-- ")
                                                                              : QStringLiteral("// ")) +
                  QLatin1String(directive).toString().toLower());
    // The directive is in small letters here, and in the next frame it stands in the middle of a
    // line. Both frames add real declarations, which the tools accept only in the right place.
    TextFrame(QStringLiteral(".vhdl_arch_declaration\nsignal By_Hand : STD_LOGIC;"));
    TextFrame(QStringLiteral("note .VERILOG_MODULE_ITEM here\nwire By_Hand;"));
    TextFrame(QStringLiteral("no directive at all"));
    Sheet.CompileModel();
    Document = ModelObjectInterface<IDocument>(&Sheet);

    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist"));
    const QString vhdl = folder + QStringLiteral("/Top.VHD"), verilog = folder + QStringLiteral("/Top.V");
    ASSERT_TRUE(WriteVHDLNetlist(Document, vhdl));
    ASSERT_TRUE(WriteVerilogNetlist(Document, verilog));
    ExpectGolden(vhdl, QStringLiteral("Constants.vhd"));
    ExpectGolden(verilog, QStringLiteral("Constants.v"));
    ExpectGhdlAccepts(vhdl);
    // The sub-sheet's module comes from its own netlist.
    const QString padModule =
        testing_support::WriteFile(folder + QStringLiteral("/pad.v"), "module Pad(inout IO); endmodule\n");
    ExpectIverilogAccepts(verilog, QStringLiteral("Top"), {padModule});
    for (const QString& file : {vhdl, verilog}) {
        const QByteArray text = testing_support::ReadFile(file);
        // The name must appear whole at least three times in each file, so a cut in one of its
        // uses is noticed even if the golden files were updated with it.
        EXPECT_GE(text.count(longName.toUtf8()), 3) << "a long name is not cut";
        // Looks for one line holding both the full name and the object kind, which shows that the
        // comment after a very long name is neither cut nor moved to another line.
        bool commented = false;
        for (const QByteArray& line : text.split('\n'))
            commented = commented || (line.contains(longName.toUtf8()) && line.contains("ObjectKind=Port"));
        EXPECT_TRUE(commented) << "nor the comment after it";
    }
}

TEST_F(NetlistWriters, PortsOfOneNameMergeTheirValuesAndOppositeBusesMapBitByBit) {
    Gate(QStringLiteral("U1"), QStringLiteral("SINK8"));
    Design.PlacedPin(Sheet, "U1-L[3..0]", eElectricInput).AnalyseBus();
    Design.PlacedPin(Sheet, "U1-H[7..4]", eElectricInput).AnalyseBus();
    Gate(QStringLiteral("U2"), QStringLiteral("SOURCE4"));
    // The source's bus counts up, while the sink U1-R and the label Q count down. The golden files
    // hold the resulting pairing of bits.
    Design.PlacedPin(Sheet, "U2-Q[0..3]", eElectricOutput).AnalyseBus();
    Design.PlacedPin(Sheet, "U1-R[3..0]", eElectricInput).AnalyseBus();
    // Each list gives one value per bit from the left, so A belongs to bit 3 and D to bit 0; in
    // the next port E belongs to bit 7 and H to bit 4. The low half is placed first, yet the
    // merged list must start with the high half, so the values have to be ordered by bit and not
    // by placing.
    Design.Item(Sheet, eIdPort, "D[3..0]", 0, 0, eElectricInput)
        .AddParameterOfKind(QStringLiteral("PINNUM"), QStringLiteral("A,B,C,D"), eParameterKind_String);
    Design.Item(Sheet, eIdPort, "D[7..4]", 0, 0, eElectricInput)
        .AddParameterOfKind(QStringLiteral("PINNUM"), QStringLiteral("E,F,G,H"), eParameterKind_String);
    Design.Item(Sheet, eIdNetLabel, "Q[3..0]");
    Design.Wire(Sheet, "D[3..0] U1-L[3..0]");
    Design.Wire(Sheet, "D[7..4] U1-H[7..4]");
    Design.Wire(Sheet, "U2-Q[0..3] U1-R[3..0] Q[3..0]");
    Sheet.CompileModel();
    Document = ModelObjectInterface<IDocument>(&Sheet);

    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist"));
    const QString vhdl = folder + QStringLiteral("/Top.VHD"), verilog = folder + QStringLiteral("/Top.V");
    ASSERT_TRUE(WriteVHDLNetlist(Document, vhdl));
    ASSERT_TRUE(WriteVerilogNetlist(Document, verilog));
    ExpectGolden(vhdl, QStringLiteral("Merged.vhd"));
    ExpectGolden(verilog, QStringLiteral("Merged.v"));
    ExpectGhdlAccepts(vhdl);
    ExpectIverilogAccepts(verilog, QStringLiteral("Top"));
    const QByteArray vhdlText = testing_support::ReadFile(vhdl),
                     verilogText = testing_support::ReadFile(verilog);
    EXPECT_TRUE(vhdlText.contains("STD_LOGIC_VECTOR(7 DOWNTO 0)")) << "one port over both ranges";
    EXPECT_TRUE(vhdlText.contains("\"E,F,G,H,A,B,C,D\"")) << "the values from bit 7 down";
    EXPECT_TRUE(verilogText.contains("PINNUM = \"E,F,G,H,A,B,C,D\""));
}

namespace {

// The naming rules of one netlist, without a document.
class TNames : public TNetlistGenerator {
public:
    // The generator gets an empty document interface, which is enough because the tests only call
    // Legal on it. The using lines make that method and the kinds of name reachable from outside
    // the class.
    explicit TNames(bool Verilog)
        : TNetlistGenerator(Verilog, InterfacePtr<IDocument>()) {}
    using TNetlistGenerator::eNameAttribute;
    using TNetlistGenerator::eNameEntity;
    using TNetlistGenerator::eNameFormal;
    using TNetlistGenerator::eNameLabel;
    using TNetlistGenerator::eNameNet;
    using TNetlistGenerator::eNameType;
    using TNetlistGenerator::Legal;

protected:
    void WriteBody() override {}
};

} // namespace

TEST(NetlistNames, ReservedWordsAndCollisionsGetTheirOwnLegalNames) {
    // The names in Raw are asked for in order from one generator, and Legal holds the expected
    // answers in the same order. Order matters because the first to ask keeps the plain name.
    struct TCase {
        bool Verilog;
        QStringList Raw;
        QStringList Legal;
    };
    // Asking for a raw name again gives the same answer, so the second A.B is still A_B. A suffix
    // skips names already taken: after A..B took A_B and A_B_1 was used as it stands, A.B becomes
    // A_B_2. VHDL ignores case, so clk, CLK and Clk need three names, while Verilog keeps clk and
    // CLK apart.
    const TCase cases[] = {
        {false, {"signal", "in", "module", "wire"}, {"signal_1", "in_1", "module", "wire"}},
        {true, {"signal", "in", "module", "wire"}, {"signal", "in", "module_1", "wire_1"}},
        {false, {"A.B", "A_B", "A.B"}, {"A_B", "A_B_1", "A_B"}},
        {true, {"A.B", "A_B"}, {"A_B", "A_B_1"}},
        {false, {"clk", "CLK", "Clk"}, {"clk", "CLK_1", "Clk_2"}},
        {true, {"clk", "CLK"}, {"clk", "CLK"}},
        {false,
         {"", "3V3", "#1", "A+B", "A..B", "A_B_1", "A.B"},
         {"UNDEFINED", "X_3V3", "X_1", "APLUSB", "A_B", "A_B_1", "A_B_2"}},
        {false, {"default", "force", "context", "view"}, {"default_1", "force_1", "context_1", "view_1"}},
        // By space ("label:", "type:", "attribute:", "entity:", "formal <component>:"): a port and
        // a label share the scope in both languages, a component its architecture's in VHDL only,
        // the sheet's entity that of the components in Verilog only, and each component's ports
        // are its own.
        {false, {"EC44", "label:EC44"}, {"EC44", "EC44_1"}},
        {true, {"EC44", "label:EC44"}, {"EC44", "EC44_1"}},
        {false, {"type:R", "R", "attribute:R"}, {"R", "R_1", "R_2"}},
        {true, {"type:R", "R", "attribute:R"}, {"R", "R", "R"}},
        {false, {"entity:Top", "Top", "type:Top"}, {"Top", "Top", "Top_1"}},
        {true, {"entity:Top", "Top", "type:Top"}, {"Top", "Top", "Top_1"}},
        {false,
         {"formal GATE:A.B", "formal INV:A.B", "formal GATE:A_B", "A.B"},
         {"A_B", "A_B", "A_B_1", "A_B"}},
    };
    // Splits an entry into its kind and owner. "formal GATE:A.B" gives the text before the colon,
    // "formal GATE", and the owner GATE after the space. An entry without a prefix counts as a net
    // and has no owner.
    const auto space = [](const QString& Entry, QString& Owner) {
        Owner = Entry.section(u':', 0, 0).section(u' ', 1);
        if (Entry.startsWith(QLatin1String("label:"))) return TNames::eNameLabel;
        if (Entry.startsWith(QLatin1String("type:"))) return TNames::eNameType;
        if (Entry.startsWith(QLatin1String("attribute:"))) return TNames::eNameAttribute;
        if (Entry.startsWith(QLatin1String("entity:"))) return TNames::eNameEntity;
        if (Entry.startsWith(QLatin1String("formal "))) return TNames::eNameFormal;
        return TNames::eNameNet;
    };
    for (const TCase& c : cases) {
        // A new generator for each case, so names taken in one do not push suffixes into the next.
        TNames names(c.Verilog);
        QStringList legal;
        for (const QString& entry : c.Raw) {
            QString owner;
            const auto kind = space(entry, owner);
            // A net's entry is passed whole, because it has no colon and the section after one
            // would be empty. The others lose their prefix first.
            legal << names.Legal(kind == TNames::eNameNet ? entry : entry.section(u':', 1), kind, owner);
        }
        EXPECT_EQ(legal, c.Legal) << c.Raw.join(u' ').toStdString()
                                  << (c.Verilog ? " in Verilog" : " in VHDL");
    }
}

TEST(NetlistNames, RangeDirectionAndListsByLanguage) {
    // Two numbers are compared, and equal ones count as downto. With a named bound the order
    // cannot be known: a name down to 0 gives downto, and the other two mixtures here give to.
    for (auto [left, right, direction] :
         {std::tuple{"7", "0", "downto"}, std::tuple{"0", "7", "to"}, std::tuple{"3", "3", "downto"},
          std::tuple{"N", "0", "downto"}, std::tuple{"N", "M", "to"}, std::tuple{"0", "N", "to"}})
        EXPECT_EQ(RangeDirection(QString::fromLatin1(left), QString::fromLatin1(right)),
                  QLatin1String(direction))
            << left << " " << right;

    // The first language is left at its default, which is taken to be VHDL.
    TNetlistLanguage vhdl, verilog;
    verilog.Verilog = true;
    TVariableList vhdlList(vhdl), verilogList(verilog);
    for (TVariableList* list : {&vhdlList, &verilogList})
        for (const char* name : {"b", "CLK", "a", "clk"})
            list->Add({}, QString::fromLatin1(name), QString(), QString(), QString());
    QStringList vhdlNames, verilogNames;
    for (const TVariable* record : vhdlList.Items())
        vhdlNames << record->Name;
    for (const TVariable* record : verilogList.Items())
        verilogNames << record->Name;
    EXPECT_EQ(vhdlNames, QStringList({"b", "CLK", "a"}))
        << "VHDL: order added, one record per name in any case";
    // Plain character order would put CLK before a. The expected order ignores case and keeps both
    // spellings of clk side by side.
    EXPECT_EQ(verilogNames, QStringList({"a", "b", "CLK", "clk"})) << "Verilog: sorted, names exact";

    TVariable text;
    text.TypeText = QStringLiteral("String");
    text.Value = QStringLiteral("say \"hi\"");
    // VHDL doubles a quote inside a string and Verilog puts a backslash before it. Without the C++
    // escapes the two results are "say ""hi""" and "say \"hi\"".
    EXPECT_EQ(text.ValueText(vhdl), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(text.ValueText(verilog), QStringLiteral("\"say \\\"hi\\\"\""));
}

// A one-way assignment between net and pin would carry a signal in one direction only, so each of
// the three bits of a bidirectional pin has to be joined to its net directly. U5 and U6 share a
// type, so one component is used by two instances.
TEST_F(NetlistWriters, ABusSectionPinInABidirectionalConnectionMapsEachBit) {
    Gate(QStringLiteral("U5"), QStringLiteral("BIDIBUS"));
    Design.PlacedPin(Sheet, "U5-D[2..0]", eElectricIO).AnalyseBus();
    Gate(QStringLiteral("U6"), QStringLiteral("BIDIBUS"));
    Design.PlacedPin(Sheet, "U6-D[2..0]", eElectricIO).AnalyseBus();
    Design.Item(Sheet, eIdNetLabel, "DB[2..0]");
    Design.Wire(Sheet, "U5-D[2..0] U6-D[2..0] DB[2..0]");
    Sheet.CompileModel();
    Document = ModelObjectInterface<IDocument>(&Sheet);

    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist"));
    const QString vhdl = folder + QStringLiteral("/Top.VHD"), verilog = folder + QStringLiteral("/Top.V");
    ASSERT_TRUE(WriteVHDLNetlist(Document, vhdl));
    ASSERT_TRUE(WriteVerilogNetlist(Document, verilog));
    ExpectGolden(vhdl, QStringLiteral("BusSection.vhd"));
    ExpectGolden(verilog, QStringLiteral("BusSection.v"));
    ExpectGhdlAccepts(vhdl);
    ExpectIverilogAccepts(verilog, QStringLiteral("Top"));
}
