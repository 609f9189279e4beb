// Netlists of KiCad sheets as a board's sheets give them (parts of several units, unconnected
// inputs, power, passive and tri-state pins, buses, names no HDL allows, sub-sheets), read
// through the installation's schematic module and compiled as a board project, written in
// both languages and read by the HDL tools themselves: ghdl analyses each VHDL netlist in
// VHDL-2008 and VHDL-93, iverilog and yosys read each Verilog netlist.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/netlist/VerilogNetlistWriter.h"
#include "atlasdesk/netlist/VHDLNetlistWriter.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Exception.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/HdlNetlistChecks.h"

using namespace atlasdesk;
using namespace netlist_testing;

namespace {

// Small sheets, one per thing a board's sheet has that an FPGA sheet rarely has. Pins end
// where their symbol coordinates say (Y up in the symbol, down on the sheet); each net is a
// short wire from a pin's end to a label.
const char* const cLibrary = R"((lib_symbols
  (symbol "t:GATE" (symbol "GATE_0_0"
      (pin power_in line (at 0 -5.08 90) (length 2.54) (name "GND") (number "7"))
      (pin power_in line (at 0 5.08 270) (length 2.54) (name "VCC") (number "14")))
    (symbol "GATE_1_0"
      (pin input line (at -5.08 0 0) (length 2.54) (name "A") (number "1"))
      (pin tri_state line (at 5.08 0 180) (length 2.54) (name "Y") (number "2")))
    (symbol "GATE_2_0"
      (pin input line (at -5.08 0 0) (length 2.54) (name "A") (number "3"))
      (pin tri_state line (at 5.08 0 180) (length 2.54) (name "Y") (number "4"))))
  (symbol "t:R" (symbol "R_1_1"
      (pin passive line (at 0 2.54 270) (length 1.27) (name "~") (number "1"))
      (pin passive line (at 0 -2.54 90) (length 1.27) (name "~") (number "2"))))
  (symbol "t:KINDS" (symbol "KINDS_1_1"
      (pin bidirectional line (at -5.08 0 0) (length 2.54) (name "IO") (number "1"))
      (pin passive line (at -5.08 -2.54 0) (length 2.54) (name "P") (number "2"))
      (pin tri_state line (at -5.08 -5.08 0) (length 2.54) (name "T") (number "3"))
      (pin no_connect line (at -5.08 -7.62 0) (length 2.54) (name "NC") (number "4"))
      (pin open_collector line (at -5.08 -10.16 0) (length 2.54) (name "OC") (number "5"))
      (pin open_emitter line (at -5.08 -12.7 0) (length 2.54) (name "OE") (number "6"))
      (pin unspecified line (at -5.08 -15.24 0) (length 2.54) (name "U") (number "7"))
      (pin power_out line (at -5.08 -17.78 0) (length 2.54) (name "PO") (number "8"))
      (pin free line (at -5.08 -20.32 0) (length 2.54) (name "F") (number "9"))
      (pin output line (at -5.08 -22.86 0) (length 2.54) (name "O") (number "10"))
      (pin input line (at -5.08 -25.4 0) (length 2.54) (name "I") (number "11"))))
  (symbol "t:SAME" (symbol "SAME_1_1"
      (pin input line (at -5.08 0 0) (length 2.54) (name "A") (number "1"))
      (pin output line (at 5.08 0 180) (length 2.54) (name "A") (number "1"))))
  (symbol "power:GND" (power) (symbol "GND_0_1"
      (pin power_in line (at 0 0 270) (length 0) hide (name "GND") (number "1"))))
  (symbol "power:+5V" (power) (symbol "+5V_0_1"
      (pin power_in line (at 0 0 90) (length 0) hide (name "+5V") (number "1"))))))";

// Wraps the items into a complete sheet. The symbol library goes into every sheet, because a KiCad
// sheet carries the definitions that its lib_id entries refer to.
QByteArray KicadSheet(const QByteArray& Items) {
    return "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n" + QByteArray(cLibrary) +
           "\n" + Items + ")\n";
}

// An unrotated symbol, so pin ends are found by adding the symbol's X and subtracting its Y. The
// reference is filled in last: each arg call searches the text anew, and a percent sign in an
// earlier value could be taken for a marker.
QByteArray Placed(const char* Symbol, const QString& Reference, double X, double Y, int Unit = 1) {
    return QStringLiteral(
               "(symbol (lib_id \"%1\") (at %2 %3 0) (unit %4) (property \"Reference\" \"%5\" (id 0) "
               "(at 0 0 0)))\n")
        .arg(QLatin1String(Symbol))
        .arg(X)
        .arg(Y)
        .arg(Unit)
        .arg(Reference)
        .toUtf8();
}

// A wire from the point leftwards (DX < 0) or rightwards, and a label of the kind at its end
// ("label", or "hierarchical_label" with its shape).
QByteArray Net(double X, double Y, const QString& Name, double DX = -2.54, const char* Kind = "label",
               const char* Shape = nullptr) {
    // Ordinary labels have no shape; for them the marker is filled with nothing.
    const QString shape = Shape ? QStringLiteral(" (shape %1)").arg(QLatin1String(Shape)) : QString();
    // For example, Net(14.92, 20, "A") draws a wire from (14.92, 20) to (12.38, 20) and puts the
    // label at its far end. Name and shape are filled in by one arg call, so a percent sign in the
    // name is not searched for markers.
    return QStringLiteral("(wire (pts (xy %1 %2) (xy %3 %2)))\n(%4 \"%5\"%6 (at %3 %2 0))\n")
        .arg(X)
        .arg(Y)
        .arg(X + DX)
        .arg(QLatin1String(Kind))
        .arg(Name, shape)
        .toUtf8();
}

// A resistor at (X, Y) between two named nets (pin 1 above, pin 2 below).
QByteArray Resistor(const QString& Reference, double X, double Y, const QString& Top, const QString& Bottom) {
    // Pin 1 is at +2.54 in the symbol, where Y points up, and so at Y - 2.54 on the sheet. An
    // empty name leaves that pin open.
    QByteArray items = Placed("t:R", Reference, X, Y);
    if (!Top.isEmpty()) items += Net(X, Y - 2.54, Top);
    if (!Bottom.isEmpty()) items += Net(X, Y + 2.54, Bottom);
    return items;
}

// A unit of the gate at (X, Y), its input and output on the named nets (none when empty).
QByteArray Gate(const QString& Reference, int Unit, double X, double Y, const QString& In,
                const QString& Out) {
    // Input A ends 5.08 left of the centre and output Y 5.08 right of it, so the output's wire
    // runs rightwards, away from the body. The power pins 7 and 14 belong to unit 0, which KiCad
    // shares among all units; they get no net here.
    QByteArray items = Placed("t:GATE", Reference, X, Y, Unit);
    if (!In.isEmpty()) items += Net(X - 5.08, Y, In);
    if (!Out.isEmpty()) items += Net(X + 5.08, Y, Out, 2.54);
    return items;
}

// The pin of a power symbol has length 0 and sits at its origin, so (X, Y) is the very point a
// wire must reach.
QByteArray Power(const char* Symbol, const QString& Reference, double X, double Y) {
    return Placed(Symbol, Reference, X, Y);
}

// One project made of one or more sheets, each a file name and its text. The first sheet is the
// one whose VHDL is searched for Holds; with Holds empty, only the tools judge the case.
struct TSheetCase {
    const char* What;
    std::vector<std::pair<QString, QByteArray>> Sheets;
    // Texts the VHDL netlist of the first sheet holds.
    QStringList Holds;
};

// Builds the item texts of the larger sheets first and lists the cases at the end. Coordinates
// matter: a wire joins a pin only where their ends meet exactly, and nets are otherwise joined by
// equal label names.
std::vector<TSheetCase> SheetCases() {
    QByteArray names;
    // Mixes characters no plain identifier takes, leading digits, reserved words of either
    // language, names differing only in case (clk, CLK), names that become equal once a dot turns
    // into an underscore (A.B, A_B), and names also used by a part or symbol here (R1, R).
    const QStringList hostile{"/A",   "~RESET", "+5V_RAIL", "-12V",  "3V3",     "signal", "in",
                              "A.B",  "A_B",    "clk",      "CLK",   "DEFAULT", "force",  "R1",
                              "U1_2", "R",      "A__B_",    "Vout+", "ĉu",      "wire"};
    // As net labels and as the sheet's ports, of each direction.
    const char* const shapes[] = {"input", "output", "bidirectional", "tri_state", "passive"};
    // Each name is used in two rows. For i = 0, R1 at (20, 30) has the label "/A" on pin 1 and
    // nothing on pin 2, while R101 at (20, 60) has "/A" as an input port above and the label
    // "~RESET" below. The last name, i = 19, is a passive port, and its lower label wraps round to
    // "/A".
    for (int i = 0; i < hostile.size(); ++i) {
        names += Resistor(QStringLiteral("R%1").arg(i + 1), 20 + 10 * i, 30, hostile[i], QString());
        names += Placed("t:R", QStringLiteral("R%1").arg(i + 101), 20 + 10 * i, 60) +
                 Net(20 + 10 * i, 60 - 2.54, hostile[i], -2.54, "hierarchical_label", shapes[i % 5]) +
                 Net(20 + 10 * i, 60 + 2.54, hostile[(i + 1) % hostile.size()]);
    }
    QByteArray kinds = Placed("t:KINDS", QStringLiteral("U1"), 50, 20);
    for (int pin = 0; pin < 11; ++pin)
        if (pin % 3 != 2) kinds += Net(50 - 5.08, 20 + 2.54 * pin, QStringLiteral("K%1").arg(pin % 4));
    kinds += Gate(QStringLiteral("U2"), 1, 90, 20, QStringLiteral("K1"), QStringLiteral("K2"));
    QByteArray bus;
    // Four resistors give the member nets D0 to D3 above and Q0 to Q3 below. No bus entry is
    // drawn, so the members belong to the buses by their names alone.
    for (int bit = 0; bit < 4; ++bit)
        bus += Resistor(QStringLiteral("R%1").arg(bit + 1), 20 + 10 * bit, 30, QStringLiteral("D%1").arg(bit),
                        QStringLiteral("Q%1").arg(bit));
    bus +=
        "(bus (pts (xy 20 60) (xy 60 60)))\n(hierarchical_label \"D[0..3]\" (shape bidirectional) (at 20 60 "
        "180))\n(bus (pts (xy 20 70) (xy 60 70)))\n(label \"Q[0..3]\" (at 30 70 0))\n";
    // A bus running downwards as an input and as an output, a bus group, and the gates on
    // their members.
    for (int bit = 0; bit < 2; ++bit)
        bus += Gate(QStringLiteral("U%1").arg(bit + 1), 1, 100, 20 + 20 * bit,
                    QStringLiteral("A%1").arg(bit + 6), QStringLiteral("Y%1").arg(bit + 6)) +
               Gate(QStringLiteral("U%1").arg(bit + 1), 2, 140, 20 + 20 * bit,
                    QStringLiteral("SIG%1").arg(bit), QStringLiteral("MEM.D%1").arg(bit));
    // The vectors A and Y count downwards, 7 to 6, matching the gates' nets A6, A7, Y6 and Y7. The
    // group without a prefix takes its members' names as they are, SIG0 and SIG1, whereas MEM{D0
    // D1} has the members MEM.D0 and MEM.D1.
    bus += "(bus (pts (xy 100 80) (xy 140 80)))\n(hierarchical_label \"A[7..6]\" (shape input) (at 100 80 "
           "180))\n"
           "(bus (pts (xy 100 90) (xy 140 90)))\n(hierarchical_label \"Y[7..6]\" (shape output) (at 100 90 "
           "180))\n"
           "(bus (pts (xy 100 100) (xy 140 100)))\n(label \"{SIG0 SIG1}\" (at 110 100 0))\n"
           "(bus (pts (xy 100 110) (xy 140 110)))\n(hierarchical_label \"MEM{D0 D1}\" (shape bidirectional) "
           "(at 100 110 180))\n";
    // Unit 2 takes its input from the label OUT, so the sheet reads its own output port, which
    // VHDL-93 forbids for a port of mode out. R1 joins IN and OUT through passive pins, and R2
    // lies between the bidirectional and the tri-state port.
    const QByteArray child =
        Gate(QStringLiteral("U1"), 1, 40, 20, QString(), QString()) +
        Net(40 - 5.08, 20, QStringLiteral("IN"), -2.54, "hierarchical_label", "input") +
        Net(40 + 5.08, 20, QStringLiteral("OUT"), 2.54, "hierarchical_label", "output") +
        Gate(QStringLiteral("U1"), 2, 40, 40, QStringLiteral("OUT"), QString()) +
        Resistor(QStringLiteral("R1"), 70, 30, QStringLiteral("IN"), QStringLiteral("OUT")) +
        Placed("t:R", QStringLiteral("R2"), 90, 30) +
        Net(90, 30 - 2.54, QStringLiteral("IO"), -2.54, "hierarchical_label", "bidirectional") +
        Net(90, 30 + 2.54, QStringLiteral("T"), -2.54, "hierarchical_label", "tri_state");
    // The sheet symbol spans X 50 to 70, so pins on its left edge get wires leftwards and those on
    // its right edge rightwards. Its pin names must equal the child's port names, and its file
    // property the name under which the child is written.
    const QByteArray parent =
        "(sheet (at 50 50) (size 20 20) (uuid s-1) (property \"Sheet name\" \"child\" (id 0) (at 50 49 0))"
        " (property \"Sheet file\" \"child.kicad_sch\" (id 1) (at 50 71 0))\n"
        "  (pin \"IN\" input (at 50 55 180)) (pin \"OUT\" output (at 70 55 0))\n"
        "  (pin \"IO\" bidirectional (at 50 60 180)) (pin \"T\" tri_state (at 70 60 0)))\n" +
        Net(50, 55, QStringLiteral("A")) + Net(70, 55, QStringLiteral("B"), 2.54) +
        Net(50, 60, QStringLiteral("C")) + Net(70, 60, QStringLiteral("D"), 2.54) +
        Resistor(QStringLiteral("R1"), 20, 20, QStringLiteral("A"), QStringLiteral("B")) +
        Resistor(QStringLiteral("R2"), 30, 20, QStringLiteral("C"), QStringLiteral("D"));
    // Blanks in the expected texts count: "X_1 " is not found in "X_14 ", so each pin is checked
    // by itself. Two pins numbered 1 are expected as X_1 and X_1_2. In the string case an inner
    // quote is doubled, a line break becomes a blank and a character outside the literal's set
    // becomes a question mark, so the typographic apostrophe in "10 k's" is expected as "10 k?s".
    return {
        {"the units of a part and their shared power pins",
         {{"units.kicad_sch",
           KicadSheet(Gate(QStringLiteral("U1"), 1, 20, 20, QStringLiteral("A"), QStringLiteral("B")) +
                      Gate(QStringLiteral("U1"), 2, 60, 20, QStringLiteral("B"), QStringLiteral("C")))}},
         {"X_1 ", "X_3 ", "X_7 ", "X_14 ", "U1_2 : GATE"}},
        {"inputs with nothing joined to them",
         {{"open.kicad_sch",
           KicadSheet(Gate(QStringLiteral("U1"), 1, 20, 20, QString(), QStringLiteral("Y")) +
                      Gate(QStringLiteral("U2"), 2, 60, 20, QStringLiteral("Y"), QString()))}},
         {"X_1  : in    STD_LOGIC := 'Z';"}},
        {"names no HDL allows as they stand",
         {{"names.kicad_sch", KicadSheet(names)}},
         {"-- ObjectKind=Port|PrimaryId=A.B"}},
        {"power symbols, power pins and a power output",
         {{"power.kicad_sch",
           KicadSheet(Power("power:GND", QStringLiteral("#PWR1"), 20, 40) +
                      Power("power:+5V", QStringLiteral("#PWR2"), 20, 10) +
                      Resistor(QStringLiteral("R1"), 20, 20, QString(), QString()) +
                      "(wire (pts (xy 20 10) (xy 20 17.46)))\n(wire (pts (xy 20 22.54) (xy 20 40)))\n" +
                      Gate(QStringLiteral("U1"), 1, 50, 20, QStringLiteral("+5V"), QStringLiteral("GND")))}},
         {}},
        {"pins of every electrical type, some left open", {{"kinds.kicad_sch", KicadSheet(kinds)}}, {}},
        {"a bus as a port and as a net",
         {{"bus.kicad_sch", KicadSheet(bus)}},
         {"InOut STD_LOGIC_VECTOR(0 TO 3);", "In    STD_LOGIC_VECTOR(7 DOWNTO 6);",
          "STD_LOGIC_VECTOR(0 to 3); -- ObjectKind=Net|PrimaryId=Q[0..3]"}},
        {"two pins of one number in one part",
         {{"same.kicad_sch", KicadSheet(Placed("t:SAME", QStringLiteral("U1"), 30, 20) +
                                        Net(30 - 5.08, 20, QStringLiteral("A")) +
                                        Net(30 + 5.08, 20, QStringLiteral("B"), 2.54))}},
         {"X_1   => ", "X_1_2 => "}},
        {"texts no string literal holds as they stand",
         {{"texts.kicad_sch",
           KicadSheet(
               "(symbol (lib_id \"t:R\") (at 20 20 0) (unit 1) (property \"Reference\" \"R1\" (id 0) "
               "(at 0 0 0)) (property \"Description\" \"10 k\u2019s \\\"x\\\" \u2013 1 %\\nnext\" (id 4) "
               "(at 0 0 0)) (property \"GENERIC_NOTE\" \"a \\\"b\\\" \u00b5\" (id 5) (at 0 0 0)))\n" +
               Net(20, 20 - 2.54, QStringLiteral("A")) + Net(20, 20 + 2.54, QStringLiteral("B")))}},
         {"Label is \"10 k?s \"\"x\"\" ? 1 % next\";", "NOTE => \"a \"\"b\"\" ?\""}},
        {"an empty sheet", {{"empty.kicad_sch", KicadSheet("(text \"nothing here\" (at 10 10 0))\n")}}, {}},
        {"a sub-sheet whose ports are read and written inside",
         {{"parent.kicad_sch", KicadSheet(parent)}, {"child.kicad_sch", KicadSheet(child)}},
         {"Component child"}},
    };
}

// The Verilog paths, in order of sheet name. They go to SubSheetStubs together with the file being
// checked, as a parent's netlist names modules that only a child's file defines.
QStringList VerilogFiles(const std::map<QString, std::pair<QString, QString>>& Written) {
    QStringList files;
    for (const auto& entry : Written)
        files << entry.second.second;
    return files;
}

// Loads the schematic module once per test and holds at most one project at a time. WriteNetlists
// replaces the project, so a test can run many designs in turn on one fixture.
class KicadSheetNetlists : public project_testing::ProjectTest {
protected:
    KicadSheetNetlists() {
        // Messages of failing safecalls go to stderr, where they show beside the test's output.
        // The hook set before is kept for the destructor to put back.
        FHook = SetSafecallExceptionHook(
            [](const QString& Message) { std::fprintf(stderr, "%s\n", qPrintable(Message)); });
        Module = project_testing::StartSystemModule(QStringLiteral("SCH.so"), Env.Client.Get(),
                                                    testing_support::SystemDir());
        // Sends documents of KiCad's kind to the server registered as SCH. That server is
        // registered only when the module loaded; the tests assert on Module before they use it.
        Env.Client->DocumentKinds[QStringLiteral("KICAD_SCH")] = QStringLiteral("SCH");
        if (Module) Env.Client->Serve(QStringLiteral("SCH"), Module.Get());
    }
    // Drops the project by hand, while the workspace and the module are still there and the hook
    // still reports failures.
    ~KicadSheetNetlists() override {
        Drop();
        SetSafecallExceptionHook(FHook);
    }
    // Does nothing without a project. The order matters: the workspace holds plain pointers to the
    // project, so its focus and its list are emptied before the project is destroyed, and the
    // violations are cleared while their manager still exists.
    void Drop() {
        if (!Project) return;
        Workspace.SetFocusedProject(nullptr);
        Workspace.Opened.clear();
        Project->ViolationManager()->ClearViolations();
        Project.reset();
    }

    // Compiles a board project of the sheets in the folder and writes both netlists of each
    // sheet beside them; the netlists by sheet file name (VHDL, Verilog).
    std::map<QString, std::pair<QString, QString>> WriteNetlists(const QString& ProjectFolder,
                                                                 const QStringList& Sheets) {
        // The project of an earlier call must be gone before the next is loaded, as the workspace
        // should list just one.
        Drop();
        QByteArray project = "[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n";
        int n = 0;
        // Sections are numbered from 1, and the paths are bare names, since the sheets lie in the
        // same folder as the project file.
        for (const QString& sheet : Sheets)
            project += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(sheet).toUtf8();
        Project = Load(testing_support::WriteFile(ProjectFolder + QStringLiteral("/Design.PrjPcb"), project));
        Workspace.Opened = {Project.get()};
        bool cancelled = false;
        std::map<QString, std::pair<QString, QString>> written;
        // A failed or cancelled compile returns an empty map, which the tests notice by its size.
        if (!Project->Compile(2, nullptr, cancelled) || cancelled) return written;
        for (TSourceDocument* document : Project->LogicalDocuments()) {
            const QFileInfo sheet(document->FullPath());
            // Documents that are not KiCad sheets are passed over.
            if (sheet.suffix() != QLatin1String("kicad_sch")) continue;
            const InterfacePtr<IDocument> model = ModelObjectInterface<IDocument>(document);
            const QString base = ProjectFolder + QStringLiteral("/out/") + sheet.completeBaseName();
            // The writers make a temporary file beside the target, so the folder has to exist
            // before the first call.
            QDir().mkpath(ProjectFolder + QStringLiteral("/out"));
            EXPECT_TRUE(WriteVHDLNetlist(model, base + QStringLiteral(".vhd")));
            EXPECT_TRUE(WriteVerilogNetlist(model, base + QStringLiteral(".v")));
            // Recorded even when a writer returned false: EXPECT_TRUE notes the failure and goes
            // on.
            written[sheet.fileName()] = {base + QStringLiteral(".vhd"), base + QStringLiteral(".v")};
        }
        return written;
    }

    // The hook that was in place before the fixture's own.
    TSafecallExceptionHook FHook = nullptr;
    // Declared before Workspace and Project, hence destroyed after them.
    InterfacePtr<IServerModule> Module;
    testing_support::TFakeProjectWorkspace Workspace;
    // The sole owner; Workspace.Opened only borrows the pointer.
    std::unique_ptr<TProject> Project;
};

// Writes, compiles and checks every case in a folder of its own, so that no file of one case is
// picked up by another. A missing module fails the test, while missing tools skip it.
TEST_F(KicadSheetNetlists, EachSmallSheetsNetlistsPassTheTools) {
    ASSERT_TRUE(Module) << "the schematic module is built beside the tests";
    if (!HaveTool("ghdl") || !HaveTool("iverilog"))
        GTEST_SKIP() << "ghdl or iverilog is not installed (scripts/setup installs both)";
    int n = 0;
    for (const TSheetCase& c : SheetCases()) {
        SCOPED_TRACE(c.What);
        const QString folder = Folder + QStringLiteral("/case") + QString::number(++n);
        QDir().mkpath(folder);
        QStringList sheets;
        for (const auto& [name, text] : c.Sheets) {
            testing_support::WriteFile(folder + u'/' + name, text);
            sheets << name;
        }
        const auto written = WriteNetlists(folder, sheets);
        // Stops the whole test on a mismatch, because the lookup of the first sheet below would
        // throw if its netlist were absent.
        ASSERT_EQ(written.size(), c.Sheets.size());
        for (const auto& [sheet, files] : written) {
            const QStringList refusals = HdlToolRefusals(files.first, files.second,
                                                         SubSheetStubs(VerilogFiles(written), files.second));
            EXPECT_TRUE(refusals.isEmpty())
                << sheet.toStdString() << "\n"
                << refusals.join(u'\n').toStdString() << testing_support::ReadFile(files.first).toStdString();
        }
        // The map is keyed by file name, the same text the case lists its sheet under.
        const QString vhdl =
            QString::fromUtf8(testing_support::ReadFile(written.at(c.Sheets.front().first).first));
        for (const QString& held : c.Holds)
            EXPECT_TRUE(vhdl.contains(held)) << held.toStdString() << "\n" << vhdl.toStdString();
    }
}

// The KiCad demos' sheets (Debian's kicad-demos), each design as a board project of its own.
TEST_F(KicadSheetNetlists, TheDemoDesignsSheetsPassTheTools) {
    ASSERT_TRUE(Module) << "the schematic module is built beside the tests";
    if (!HaveTool("ghdl") || !HaveTool("iverilog"))
        GTEST_SKIP() << "ghdl or iverilog is not installed (scripts/setup installs both)";
    const QString demos = QStringLiteral(RACKMERE_KICAD_DEMOS);
    if (!QFileInfo::exists(demos)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    // One project file marks one design, at any depth below the demos' folder.
    QDirIterator it(demos, {QStringLiteral("*.kicad_pro")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList projects;
    while (it.hasNext())
        projects << it.next();
    // The iterator promises no order; sorting makes every run go through the designs alike.
    projects.sort();
    for (const QString& pro : projects) {
        // The variable narrows the run to paths containing its text. When it is not set the text
        // is empty, which every path contains, so all designs run.
        if (!pro.contains(qEnvironmentVariable("RACKMERE_KICAD_DEMO"))) continue;
        SCOPED_TRACE(pro.toStdString());
        const QFileInfo info(pro);
        const QString folder = Folder + u'/' + info.completeBaseName();
        QDir().mkpath(folder);
        QStringList sheets;
        // Takes the sheets lying directly beside the project file, without those in subfolders.
        for (const QString& sheet :
             QDir(info.path()).entryList({QStringLiteral("*.kicad_sch")}, QDir::Files)) {
            // Works on copies, so the project file and the netlists written beside the sheets
            // leave the installed demos unchanged.
            QFile::copy(info.path() + u'/' + sheet, folder + u'/' + sheet);
            sheets << sheet;
        }
        if (sheets.isEmpty()) continue; // a board without its sheets
        const auto written = WriteNetlists(folder, sheets);
        // Expects rather than asserts, so a design that does not compile is reported and the next
        // ones still run.
        EXPECT_FALSE(written.empty());
        for (const auto& [sheet, files] : written) {
            const QStringList refusals = HdlToolRefusals(files.first, files.second,
                                                         SubSheetStubs(VerilogFiles(written), files.second));
            EXPECT_TRUE(refusals.isEmpty()) << sheet.toStdString() << "\n"
                                            << refusals.join(u'\n').toStdString();
        }
    }
}

} // namespace
