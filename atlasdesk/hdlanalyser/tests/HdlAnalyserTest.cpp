// The analyser through its interfaces, on sources the tests write: netlists with bus ports
// and bits, instances and their port references, unrolled generates, made-up views of
// primitives, messages with their kinds and places, the unit lookup, trial analysis, the
// independent browser, and text that must end in located errors rather than a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "atlasdesk/hdlanalyser/HdlAnalyser.h"
#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"
#include "testing/TestSupport.h"

using namespace hdlanalyser;

namespace {

// Fixture that gives each test its own folder, analyser state and compiler, so units and messages
// of one test can't reach another. A test writes sources with Write, analyses and elaborates them
// through FCompiler, then reads the result back through Netlist, Walk and Messages. Netlist opens
// a library set of its own, but over the same FState, which is how it sees what the compiler
// stored.
class HdlAnalyser : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = testing_support::MakeTempDir();
        FState = std::make_shared<TAnalyserState>();
        FCompiler = NewCompiler(FState);
    }

    // Returns the full path to pass to the analyser. The file is closed, and so flushed, when f
    // goes out of scope on return, before a caller can use the path. The check on open is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    QString Write(const QString& Name, const QByteArray& Text) {
        const QString path = QDir(FFolder).filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return path;
    }

    // Gives null when the library or the unit isn't found, so callers assert on the result before
    // they use it. The empty second argument asks for the entity or module by its own name, with
    // no instance or architecture.
    InterfacePtr<IHdlNetlist> Netlist(const QString& Entity) {
        InterfacePtr<IHdlLibrary> work = NewLibrarySet(FState)->GetLibrary(QStringLiteral("work"));
        InterfacePtr<IHdlUnit> unit = work ? work->FindUnit(Entity, QString()) : nullptr;
        return unit ? unit->Netlist() : nullptr;
    }

    // Drains an iterator into a vector, from First through Next until a null item, and asks each
    // item for interface T. An item without T fails the test but still takes its place, so sizes
    // and indexes keep matching the iterator.
    template <class T> static std::vector<InterfacePtr<T>> Walk(InterfacePtr<IHdlIterator> It) {
        std::vector<InterfacePtr<T>> items;
        for (InterfacePtr<IInterface> i = It->First(); i; i = It->Next()) {
            InterfacePtr<T> t;
            EXPECT_TRUE(Supports(i, t));
            items.push_back(t);
        }
        return items;
    }

    // Lists messages as "Kind text" in the compiler's order, for example "Error library 'mine' is
    // not found". An empty Kind takes them all; otherwise the kind must match exactly, letter case
    // included.
    QStringList Messages(const QString& Kind = QString()) {
        QStringList out;
        for (int32_t i = 0; i < FCompiler->GetMessageCount(); ++i) {
            InterfacePtr<IHdlMessage> m = FCompiler->GetMessage(i);
            if (Kind.isEmpty() || m->Kind() == Kind) out << m->Kind() + u' ' + m->Text();
        }
        return out;
    }

    QString FFolder;
    // Shared by the compiler and by every library set the tests open; a set made over another
    // state would not see the analysed units.
    TAnalyserStatePtr FState;
    InterfacePtr<IHdlCompiler> FCompiler;
};

const char* const cVerilogTop = R"(
`define W 8
module sub(input [`W-1:0] d, output q);
endmodule
module top(d, q, s);
  parameter N = 4;
  input [`W-1:0] d;
  output q;
  output [N-1:0] s;
  wire [3:0] t;
  sub u1(.d(d), .q(q));
  sub u2(.d({t, s}), .q());
  and g1(q, d[1], d[2]);
  \esc+name u3(d[0]);
endmodule
)";

} // namespace

TEST_F(HdlAnalyser, VerilogNetlistHasBusBitsInstancesAndPortReferences) {
    ASSERT_TRUE(
        FCompiler->AnalyzeVerilog(Write(QStringLiteral("top.v"), cVerilogTop), QStringLiteral("work"), 1))
        << Messages().join(u'\n').toStdString();
    EXPECT_TRUE(FCompiler->Elaborate(QStringLiteral("work")));
    InterfacePtr<IHdlNetlist> top = Netlist(QStringLiteral("top"));
    ASSERT_TRUE(top);
    // The two Flag methods run in opposite senses in these tests. A netlist gives 0 once
    // elaborated and 1 when it is not or is made up, while an instance gives 1 when it is bound
    // and 0 when its elaboration failed.
    EXPECT_EQ(top->Flag(), 0);
    EXPECT_EQ(top->Name(), QStringLiteral("top"));

    const auto ports = Walk<IHdlPort>(top->Ports());
    // Buses are listed bit by bit from the left index: d[7] to d[0] at 0 to 7, the scalar q at 8,
    // then the four bits of s with N = 4. Index 3 is therefore d[7-3], that is d[4].
    ASSERT_EQ(ports.size(), size_t(8 + 1 + 4));
    EXPECT_EQ(ports[0]->Name(), QStringLiteral("d[7]"));
    EXPECT_EQ(ports[7]->Name(), QStringLiteral("d[0]"));
    ASSERT_TRUE(ports[3]->Bus());
    EXPECT_EQ(ports[3]->Bus()->Name(), QStringLiteral("d"));
    EXPECT_EQ(ports[3]->Bus()->LeftIndex(), 7);
    EXPECT_EQ(ports[3]->Bus()->RightIndex(), 0);
    EXPECT_EQ(ports[3]->Direction(), cHdlDirectionIn);
    EXPECT_FALSE(ports[8]->Bus());
    EXPECT_EQ(ports[8]->Direction(), cHdlDirectionOut);
    EXPECT_EQ(ports[3]->Net()->Name(), QStringLiteral("d[4]"));
    ASSERT_TRUE(ports[3]->LineFile());
    EXPECT_EQ(ports[3]->LineFile()->LineStart(), 7);

    QStringList nets;
    // Bits of a bus are written as "bit/bus" and scalars as the bare name, so one list checks both
    // the net and whether it belongs to a bus.
    for (const auto& n : Walk<IHdlNet>(top->Nets()))
        nets << n->Name() + (n->Bus() ? QStringLiteral("/") + n->Bus()->Name() : QString());
    EXPECT_TRUE(nets.contains(QStringLiteral("t[3]/t")));
    EXPECT_TRUE(nets.contains(QStringLiteral("q")));

    const auto instances = Walk<IHdlInstance>(top->Instances());
    ASSERT_EQ(instances.size(), size_t(4));
    EXPECT_EQ(instances[0]->Name(), QStringLiteral("u1"));
    EXPECT_EQ(instances[0]->Flag(), 1);
    EXPECT_EQ(instances[0]->View()->Name(), QStringLiteral("sub"));
    ASSERT_TRUE(instances[0]->View()->LineFile());
    // u1's port d[3] meets top's net d[3]
    QString bit3;
    for (const auto& r : Walk<IHdlPortRef>(instances[0]->PortRefs()))
        if (r->Port()->Name() == QLatin1String("d[3]")) bit3 = r->Net()->Name();
    EXPECT_EQ(bit3, QStringLiteral("d[3]"));
    // {t, s}: t takes the upper four bits of u2's d
    QStringList u2;
    for (const auto& r : Walk<IHdlPortRef>(instances[1]->PortRefs()))
        u2 << r->Port()->Name() + u'=' + r->Net()->Name();
    EXPECT_EQ(u2.first(), QStringLiteral("d[7]=t[3]"));
    // s fills d[3] to d[0], so the last pair is d[0]=s[0]. Port q follows d in sub but is left
    // open by .q(), and the list ending at d[0] shows that an open port gives no reference.
    EXPECT_EQ(u2.last(), QStringLiteral("d[0]=s[0]"));
    // the gate and the undeclared module have views made up, without a place
    EXPECT_FALSE(instances[2]->View()->LineFile());
    EXPECT_EQ(instances[2]->View()->Flag(), 1);
    // In Verilog the backslash opens an escaped identifier and white space ends it; neither is
    // part of the name.
    EXPECT_EQ(instances[3]->View()->Name(), QStringLiteral("esc+name"));
    // One warning for the whole file, although two instances have made-up views.
    EXPECT_EQ(Messages(QStringLiteral("Warning")).size(), 1);
}

TEST_F(HdlAnalyser, VhdlGenerateLoopsUnrollOverStaticRanges) {
    const QString file = Write(QStringLiteral("gen.vhd"), R"(
library ieee; use ieee.std_logic_1164.all;
entity cell is port (x : in std_logic; y : out std_logic); end cell;
architecture rtl of cell is begin y <= x; end rtl;
entity top is
  generic (N : integer := 3);
  port (d : in std_logic_vector(N-1 downto 0); q : out std_logic_vector(0 to N-1));
end entity top;
architecture rtl of top is
  component cell port (x : in std_logic; y : out std_logic); end component;
  constant LAST : integer := N - 1;
begin
  g : for i in 0 to LAST generate
    u : cell port map (x => d(i), y => q(i));
  end generate g;
  off : if N > 8 generate
    never : cell port map (d(0), q(0));
  end generate;
  direct : entity work.cell(rtl) port map (d(0), open);
end architecture rtl;
)");
    ASSERT_TRUE(FCompiler->AnalyzeVhdl(file, QStringLiteral("work"), 0))
        << Messages().join(u'\n').toStdString();
    ASSERT_TRUE(FCompiler->Elaborate(QStringLiteral("work")));
    InterfacePtr<IHdlNetlist> top = Netlist(QStringLiteral("top"));
    ASSERT_TRUE(top);
    // A VHDL netlist is named entity(architecture), unlike the Verilog one above, which has the
    // bare module name.
    EXPECT_EQ(top->Name(), QStringLiteral("top(rtl)"));
    QStringList names;
    for (const auto& i : Walk<IHdlInstance>(top->Instances())) {
        QString refs;
        for (const auto& r : Walk<IHdlPortRef>(i->PortRefs()))
            refs += u' ' + r->Port()->Name() + u'=' + r->Net()->Name();
        names << i->Name() + refs;
    }
    // With N = 3, LAST is 2 and the loop gives g(0) to g(2), each label joined to the inner one by
    // a dot. N > 8 is false, so nothing of "off" appears, and "direct" has no y because that port
    // is open.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("g(0).u x=d[0] y=q[0]"), QStringLiteral("g(1).u x=d[1] y=q[1]"),
                           QStringLiteral("g(2).u x=d[2] y=q[2]"), QStringLiteral("direct x=d[0]")}));
    const auto ports = Walk<IHdlPort>(top->Ports());
    ASSERT_EQ(ports.size(), size_t(6));
    // d takes indexes 0 to 2 in the port list, so q starts at 3. Its range ascends (0 to 2), so
    // the first bit listed is q[0] and the left index is the smaller one.
    EXPECT_EQ(ports[3]->Name(), QStringLiteral("q[0]"));
    EXPECT_EQ(ports[3]->Bus()->LeftIndex(), 0);
    EXPECT_EQ(ports[3]->Bus()->RightIndex(), 2);
}

TEST_F(HdlAnalyser, MessagesHaveKindsAndPlaces) {
    const QString bad = Write(QStringLiteral("bad.vhd"), "entity e is\n  port (a : in bit)\nend e;\n");
    EXPECT_FALSE(FCompiler->AnalyzeVhdl(bad, QStringLiteral("work"), 0));
    ASSERT_GE(FCompiler->GetMessageCount(), 1);
    InterfacePtr<IHdlMessage> m = FCompiler->GetMessage(0);
    EXPECT_EQ(m->Kind(), QStringLiteral("Error"));
    ASSERT_TRUE(m->LineFile());
    EXPECT_EQ(m->LineFile()->FileName(), bad);
    EXPECT_EQ(m->LineFile()->LineStart(), 3);
    EXPECT_EQ(m->LineFile()->ColumnStart(), 1);
    // Without this the syntax error would stay in the list, and the lookup of message 0 further
    // down would find it instead of the note.
    FCompiler->ClearMessages();
    EXPECT_EQ(FCompiler->GetMessageCount(), 0);

    const QString two =
        Write(QStringLiteral("two.vhd"),
              "entity e is end;\narchitecture a of e is begin end;\narchitecture b of e is begin end;\n");
    ASSERT_TRUE(FCompiler->AnalyzeVhdl(two, QStringLiteral("work"), 0));
    ASSERT_TRUE(FCompiler->Elaborate(QStringLiteral("work")));
    EXPECT_EQ(Messages(QStringLiteral("Note")),
              QStringList{QStringLiteral("Note entity 'e' is elaborated with its latest architecture 'b'")});
    EXPECT_EQ(FCompiler->GetMessage(0)->LineFile()->LineStart(), 3);
    // An index past the end gives null rather than failing.
    EXPECT_FALSE(FCompiler->GetMessage(99));
    EXPECT_FALSE(FCompiler->AnalyzeVhdl(QDir(FFolder).filePath(QStringLiteral("missing.vhd")),
                                        QStringLiteral("work"), 0));
}

TEST_F(HdlAnalyser, UnitsAreFoundByEntityInstanceOrArchitecture) {
    const QString file = Write(QStringLiteral("h.vhd"), R"(
entity leaf is port (a : in bit); end;
architecture x of leaf is begin end;
entity top is port (a : in bit); end;
architecture rtl of top is
  component leaf port (a : in bit); end component;
  component prim port (a : in bit); end component;
begin
  U_CPU : leaf port map (a);
  U_P : prim port map (a);
end;
)");
    ASSERT_TRUE(FCompiler->AnalyzeVhdl(file, QStringLiteral("work"), 0));
    ASSERT_TRUE(FCompiler->Elaborate(QStringLiteral("work")));
    InterfacePtr<IHdlLibrary> work = NewLibrarySet(FState)->GetLibrary(QStringLiteral("work"));
    QStringList units;
    for (const auto& u : Walk<IHdlUnit>(work->GetUnits()))
        units << u->Name();
    // The component prim has no entity, so it isn't listed as a unit, even though its instance can
    // be looked up below.
    EXPECT_EQ(units, QStringList({QStringLiteral("leaf(x)"), QStringLiteral("top(rtl)")}));
    // The second name may be empty, an instance label inside the entity or an architecture name,
    // and the first may already carry its architecture. For "top(rtl)" with "U_CPU" the answer is
    // the unit bound to that instance, leaf(x), and the upper and lower case row must give the
    // same.
    struct TCase {
        const char* Entity;
        const char* Second;
        const char* Unit; // nil: none
    } cases[] = {{"top", "", "top(rtl)"},    {"top(rtl)", "U_CPU", "leaf(x)"}, {"TOP", "u_cpu", "leaf(x)"},
                 {"top", "rtl", "top(rtl)"}, {"top", "U_NONE", nullptr},       {"nothing", "", nullptr}};
    for (const TCase& c : cases) {
        InterfacePtr<IHdlUnit> u =
            work->FindUnit(QString::fromLatin1(c.Entity), QString::fromLatin1(c.Second));
        if (!c.Unit) {
            EXPECT_FALSE(u) << c.Entity << "/" << c.Second;
            continue;
        }
        // An ASSERT, since the next line calls through u; a null here ends the test and skips the
        // remaining rows.
        ASSERT_TRUE(u) << c.Entity << "/" << c.Second;
        EXPECT_EQ(u->Name(), QString::fromLatin1(c.Unit));
    }
    // the primitive component has a made-up view: no place, flag 1
    InterfacePtr<IHdlUnit> prim = work->FindUnit(QStringLiteral("top"), QStringLiteral("U_P"));
    ASSERT_TRUE(prim);
    EXPECT_FALSE(prim->LineFile());
    EXPECT_EQ(prim->Netlist()->Flag(), 1);
    // a reset empties the database; objects already handed out stay usable
    FCompiler->Reset();
    // work was obtained before the reset and still reads the live database, so it now finds
    // nothing.
    EXPECT_FALSE(work->FindUnit(QStringLiteral("top"), QString()));
    EXPECT_EQ(prim->Name(), QStringLiteral("prim"));
}

TEST_F(HdlAnalyser, TrialAnalysisDropsItsMessagesAndKeepsWhatItAnalysed) {
    const QString pkg =
        Write(QStringLiteral("pkg.vhd"), "package p is constant c : integer := 1; end package;\n");
    const QString user = Write(QStringLiteral("user.vhd"), "use work.p.all;\nentity u is end;\n");
    // Fails because package p isn't analysed yet. The same file succeeds once pkg.vhd has been
    // tried, which proves that a successful trial keeps its units. A caller can therefore order a
    // set of files by trying them repeatedly.
    EXPECT_FALSE(FCompiler->TryAnalyzeVhdl(user, QStringLiteral("work"), 0));
    EXPECT_EQ(FCompiler->GetMessageCount(), 0);
    EXPECT_TRUE(FCompiler->TryAnalyzeVhdl(pkg, QStringLiteral("work"), 0));
    EXPECT_TRUE(FCompiler->TryAnalyzeVhdl(user, QStringLiteral("work"), 0));
    EXPECT_FALSE(FCompiler->AnalyzeVhdl(
        Write(QStringLiteral("lib.vhd"), "library mine; use mine.p.all;\nentity v is end;\n"),
        QStringLiteral("work"), 0));
    // Comparing the whole list also checks that the trials left no messages, and that the use
    // clause naming the same unknown library adds no second error.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Error library 'mine' is not found")});
}

TEST_F(HdlAnalyser, TheBrowserListsAFilesEntitiesWithADatabaseOfItsOwn) {
    const QString file =
        Write(QStringLiteral("three.vhd"), "package p is end;\nentity b is end;\narchitecture a of b is "
                                           "begin end;\nentity a is end;\nentity c is end;\n");
    InterfacePtr<IHdlBrowser> browser = NewBrowser();
    InterfacePtr<IHdlUnitList> units = browser->AnalyzeVhdlUnits(file, QStringLiteral("work"), 0);
    QStringList entities;
    for (int32_t i = 0; i < units->GetCount(); ++i) {
        // Units that aren't entities, here the package and the architecture, don't support this
        // interface and drop out.
        InterfacePtr<IHdlBrowsedEntity> e;
        if (Supports(units->GetItem(i)->GetPrimary(), e)) entities << e->GetName();
    }
    // The names come in file order, not sorted, and b appears once despite its architecture.
    EXPECT_EQ(entities, QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    // The browser was made without FState, so the fixture's own library must not know b.
    EXPECT_FALSE(
        NewLibrarySet(FState)->GetLibrary(QStringLiteral("work"))->FindUnit(QStringLiteral("b"), QString()));
    InterfacePtr<IHdlModuleList> modules = browser->AnalyzeVerilogModules(
        Write(QStringLiteral("m.v"), "module one; endmodule\nmodule two(); endmodule\n"),
        QStringLiteral("work"), 0);
    ASSERT_EQ(modules->GetCount(), 2);
    EXPECT_EQ(modules->GetItem(1)->GetName(), QStringLiteral("two"));
}

TEST_F(HdlAnalyser, HostileTextEndsInLocatedErrors) {
    // 7919 is odd, so its multiples run through all 256 byte values before repeating: 0, 239, 222
    // and so on, starting with a null byte. The largest product is about 554 million, which fits
    // in an int.
    QByteArray junk;
    for (int i = 0; i < 70000; ++i)
        junk += char((i * 7919) & 0xFF);
    const QByteArray longLine = "module m(input a); wire w = " + QByteArray(1000000, 'a') + ";\nendmodule\n";
    const QByteArray deep = "module m(input a); wire w = " + QByteArray(100000, '(') + "a;\nendmodule\n";
    // 5000 generates opened and not closed one by one. Like the 100000 open parentheses above, the
    // nesting must end in an error and not in an exhausted stack.
    const QByteArray deepVhdl = "entity e is end; architecture a of e is begin " +
                                QByteArray("g: if true generate ").repeated(5000) + "end;\n";
    const QByteArray selfInstance = "module m(input a);\n  m again(.a(a));\nendmodule\n";
    // Includes itself only because its row below writes it under the name loop.v; the two names
    // must stay the same.
    const QByteArray includeLoop = "`include \"loop.v\"\nmodule m; endmodule\n";
    const QByteArray macroLoop = "`define A `A\nmodule m; `A endmodule\n";
    // Elaborates is compared only when the analysis succeeded, so it has no effect in a row whose
    // text is refused. Errors covers analysis and elaboration together: self.v is accepted by the
    // analysis and gets its error from Elaborate.
    struct TCase {
        const char* Name;
        QByteArray Text;
        bool Elaborates;
        bool Errors;
    } cases[] = {{"junk.v", junk, true, true},        {"junk.vhd", junk, true, true},
                 {"long.v", longLine, true, false},   {"deep.v", deep, true, true},
                 {"deep.vhd", deepVhdl, true, true},  {"self.v", selfInstance, false, true},
                 {"loop.v", includeLoop, true, true}, {"macro.v", macroLoop, true, true}};
    for (const TCase& c : cases) {
        // Several rows define a module m, and long.v expects no errors right after two junk rows,
        // so both units and messages must be gone before each row.
        FCompiler->Reset();
        const QString name = QString::fromLatin1(c.Name);
        const QString path = Write(name, c.Text);
        const bool ok = name.endsWith(QLatin1String(".v"))
                            ? FCompiler->AnalyzeVerilog(path, QStringLiteral("work"), 1)
                            : FCompiler->AnalyzeVhdl(path, QStringLiteral("work"), 0);
        // Runs even after a refused file, because elaborating what is left must also return
        // normally.
        const bool elaborated = FCompiler->Elaborate(QStringLiteral("work"));
        if (ok) {
            EXPECT_EQ(elaborated, c.Elaborates) << c.Name;
        }
        EXPECT_EQ(!Messages(QStringLiteral("Error")).isEmpty(), c.Errors) << c.Name;
        for (int32_t i = 0; i < FCompiler->GetMessageCount(); ++i) {
            InterfacePtr<IHdlMessage> m = FCompiler->GetMessage(i);
            if (m->Kind() != QLatin1String("Error")) continue;
            // Each error needs a place, including those raised by Elaborate; warnings and notes
            // are passed over.
            ASSERT_TRUE(m->LineFile()) << c.Name << ": " << m->Text().toStdString();
            EXPECT_GE(m->LineFile()->LineStart(), 1) << c.Name;
        }
    }
}

// Macros that double their text: a body that uses its argument twice, nested 20 deep, and a
// chain of 30 macros each using the one before twice. The expansion stops at its budget
// (64 times the source, at least a megabyte) with one error at the macro that crossed it;
// the same macros nested a few levels expand in full.
TEST(HdlVerilogPreprocessor, MacrosThatDoubleTheirTextStopAtTheExpansionBudget) {
    using namespace hdlanalyser;
    // Each level turns n bytes into 2n + 1, so 20 levels around one "a" would give 2097151 bytes.
    // The source is far below 16 KB, so 64 times its size is less than a megabyte and the minimum
    // of 1048576 applies.
    const QByteArray doubled = "`define D(x) x x\nmodule m; wire w = " + QByteArray("`D(").repeated(20) +
                               "a" + QByteArray(")").repeated(20) + ";\nendmodule\n";
    QByteArray chain = "`define A0 a\n";
    for (int i = 1; i <= 30; ++i)
        chain += "`define A" + QByteArray::number(i) + " `A" + QByteArray::number(i - 1) + " `A" +
                 QByteArray::number(i - 1) + "\n";
    chain += "module m; wire w = `A30;\nendmodule\n";
    const QByteArray fewLevels =
        "`define D(x) (x+x)\nmodule m(input a); wire w = " + QByteArray("`D(").repeated(6) + "a" +
        QByteArray(")").repeated(6) + ";\nendmodule\n";
    // Error is the start of the first error's text, or null for a source that must pass. For the
    // chain it stops at "macro `A", which leaves open which macro of the chain crosses the budget.
    struct TCase {
        const char* Name;
        QByteArray Text;
        const char* Error;
        int32_t Line;
    } cases[] = {
        {"doubled.v", doubled, "macro `D expands the text past 1048576 bytes (64 times the source)", 2},
        {"chain.v", chain, "macro `A", 32},
        {"few.v", fewLevels, nullptr, 0}};
    for (const TCase& c : cases) {
        // A new database per row keeps messages and modules apart. The text is passed in directly,
        // so no file is written and Name only labels the places.
        TDesignDatabase db;
        QElapsedTimer timer;
        timer.start();
        const bool ok =
            AnalyzeVerilogText(db, QString::fromLatin1(c.Name), c.Text, QStringLiteral("work"), false);
        // In milliseconds. The error text alone would not show an expansion that does all its work
        // before it reports.
        EXPECT_LT(timer.elapsed(), 5000) << c.Name;
        QStringList errors;
        for (const TMessage& m : db.Messages())
            if (m.Kind == eMessageError) {
                errors += m.Text;
                if (c.Error) {
                    EXPECT_EQ(m.Where.Line, c.Line) << c.Name;
                }
            }
        if (!c.Error) {
            EXPECT_TRUE(ok) << c.Name << ": " << errors.join(u'|').toStdString();
            continue;
        }
        EXPECT_FALSE(ok) << c.Name;
        ASSERT_FALSE(errors.isEmpty()) << c.Name;
        EXPECT_TRUE(errors.first().startsWith(QLatin1String(c.Error))) << errors.first().toStdString();
        // Other errors may follow from the cut text, but the budget error itself must not repeat
        // for each enclosing macro.
        EXPECT_EQ(errors.filter(QStringLiteral("expands the text past")).size(), 1) << c.Name;
    }
}

TEST_F(HdlAnalyser, AModuleThatInstantiatesItselfIsNotReadAsElaborated) {
    ASSERT_TRUE(FCompiler->AnalyzeVerilog(
        Write(QStringLiteral("self.v"), "module m(input a);\n  m again(.a(a));\nendmodule\n"),
        QStringLiteral("work"), 1));
    // The analysis accepts the module, and the cycle is found only here, when the instance is
    // bound to the module that contains it.
    EXPECT_FALSE(FCompiler->Elaborate(QStringLiteral("work")));
    const QStringList errors = Messages(QStringLiteral("Error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), QStringLiteral("Error 'm' instantiates itself through instance 'again'"));
    EXPECT_EQ(FCompiler->GetMessage(0)->LineFile()->LineStart(), 2);
    // The netlist can still be read after the failed elaboration; only the flags tell that it
    // isn't complete.
    InterfacePtr<IHdlNetlist> m = Netlist(QStringLiteral("m"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Flag(), 1);
    EXPECT_EQ(Walk<IHdlInstance>(m->Instances()).front()->Flag(), 0);
}

TEST_F(HdlAnalyser, ExtremeBoundsNeitherOverflowNorExpandWithoutLimit) {
    // Port a has 2^64 - 1 bits, a count that doesn't fit a signed 64-bit integer, and {a, a}
    // doubles it. The part select starts at the largest signed value, and b runs down to a
    // negative index.
    const QByteArray verilog =
        "module m(input [64'h7FFFFFFFFFFFFFFF:-64'h7FFFFFFFFFFFFFFF] a, output [0:-1] b);\n"
        "  wire [63:0] w [0:1];\n"
        "  leaf u(.x(a[64'h7FFFFFFFFFFFFFFF -: 2]), .y({a, a}));\n"
        "endmodule\n";
    ASSERT_TRUE(
        FCompiler->AnalyzeVerilog(Write(QStringLiteral("wide.v"), verilog), QStringLiteral("work"), 1));
    // The result isn't checked; what matters is that the call returns and that the netlist can be
    // read afterwards.
    FCompiler->Elaborate(QStringLiteral("work"));
    InterfacePtr<IHdlNetlist> m = Netlist(QStringLiteral("m"));
    ASSERT_TRUE(m);
    // a bus wider than any drawing gets its first 65536 bits
    EXPECT_EQ(Walk<IHdlPort>(m->Ports()).size(), size_t(65536 + 2));
    const QByteArray vhdl =
        "entity e is end;\narchitecture a of e is\n  component c end component;\nbegin\n"
        "  g : for i in -9223372036854775807 to 9223372036854775807 generate u : c; end generate;\nend;\n";
    FCompiler->Reset();
    // The loop would run 2^64 - 1 times. Loops are unrolled during analysis, so the refusal comes
    // from this call and not from Elaborate.
    EXPECT_FALSE(FCompiler->AnalyzeVhdl(Write(QStringLiteral("wide.vhd"), vhdl), QStringLiteral("work"), 0));
    EXPECT_TRUE(Messages(QStringLiteral("Error")).first().contains(QStringLiteral("unrolls to more than")));
}
