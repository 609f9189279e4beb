// What a bus drawing's compile does besides wiring its links: the generic library it
// needs, the harness definitions of pin groups, the interrupt lines and the arbiter loops.
#include <gtest/gtest.h>

#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/tests/SchematicSheetFixture.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "testing/FakeShelvaneModule.h"

namespace reader_sch_test {

// One small drawing and the number of loop violations its compile must report. Objects holds one
// description per component or link.
struct TLoopCase {
    const char* Name;
    QStringList Objects;
    int32_t Loops;
};

// GoogleTest finds this function through the namespace of TLoopCase, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes, and the cases are otherwise told
// apart only by their index.
inline void PrintTo(const TLoopCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// SchematicReader is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ArbiterLoopCases : public SchematicReader, public testing::WithParamInterface<TLoopCase> {};

// In the first case CPU.m0 reaches ARB.s0 and CPU.m1 reaches ARB.s1, so one processor arrives
// twice: a loop. In the second case each slave is reached by a different processor. In the third,
// one path runs from CPU.m0 through BUS.s0 and BUS.m1 to ARB.s0 and the other goes straight to
// ARB.s1. In the last, the processor arrives once and the walk stops at MEM.
const TLoopCase cArbiterLoopCases[] = {
    {"one processor on two slaves of an arbiter",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio; m1 1 1 8 0 sio"),
      BusComponent("ARB", 1, "s0 2 0 8 0 -; s1 2 1 8 0 -; m2 1 2 8 0 -"),
      BusComponent("MEM", 4, "s0 2 0 8 0 sio"), BusLink("ARB.s0", "CPU.m0"), BusLink("ARB.s1", "CPU.m1"),
      BusLink("MEM.s0", "ARB.m2")},
     1},
    {"two processors share the arbiter",
     {BusComponent("CPU1", 0, "m0 1 0 8 0 sio"), BusComponent("CPU2", 0, "m0 1 0 8 0 sio"),
      BusComponent("ARB", 1, "s0 2 0 8 0 -; s1 2 1 8 0 -; m2 1 2 8 0 -"),
      BusComponent("MEM", 4, "s0 2 0 8 0 sio"), BusLink("ARB.s0", "CPU1.m0"), BusLink("ARB.s1", "CPU2.m0"),
      BusLink("MEM.s0", "ARB.m2")},
     0},
    {"the processor comes back through an interconnect",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio; m1 1 1 8 0 sio"),
      BusComponent("BUS", 2, "s0 2 0 8 0 -; m1 1 1 8 0 -"),
      BusComponent("ARB", 1, "s0 2 0 8 0 -; s1 2 1 8 0 -"), BusLink("BUS.s0", "CPU.m0"),
      BusLink("ARB.s0", "BUS.m1"), BusLink("ARB.s1", "CPU.m1")},
     1},
    {"a memory ends the walk",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("ARB", 1, "s0 2 0 8 0 -; m1 1 1 8 0 -"),
      BusComponent("MEM", 4, "s0 2 0 8 0 sio"), BusLink("ARB.s0", "CPU.m0"), BusLink("MEM.s0", "ARB.m1")},
     0},
};

// Every case with a loop must call its arbiter ARB, because the expected text below is the same
// for all of them.
TEST_P(ArbiterLoopCases, OneProcessorReachingAnArbiterTwiceIsALoop) {
    const TLoopCase& c = GetParam();
    ReadBusDrawing(c.Objects);
    EXPECT_EQ(Count(eError_CorvaneArbiterLoop), c.Loops);
    if (c.Loops > 0) {
        TViolation* violation = nullptr;
        // Other kinds of violation may stand before or after the one wanted, so it is looked up by
        // kind and not taken from index 0.
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            if (Project->ViolationManager()->GetViolation(i)->ErrorKind == eError_CorvaneArbiterLoop)
                violation = Project->ViolationManager()->GetViolation(i);
        // Stops the test here instead of letting the next line follow a null pointer.
        ASSERT_NE(violation, nullptr);
        EXPECT_EQ(violation->GetDetailString(), QStringLiteral("Arbiter ARB is in the loop"));
    }
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, ArbiterLoopCases, testing::ValuesIn(cArbiterLoopCases));

// ---- harness definitions of pin groups

// A processor with a harness interface and the pin group "MEM": a pin with a harness
// entry of its own, a plain one, and the nested group "D" of the type "DATA".
QString HarnessProcessor(int InterfaceType) {
    QString component = BusComponent("CPU", 0, "m0 1 0 8 0 sio");
    // Takes off the closing brace of the component's description so that more fields can follow;
    // the text added below ends with a brace of its own.
    component.chop(1);
    return component + QStringLiteral(R"(, "interfaceType": %1, "pinGroups": [{"designator": "MEM",
        "pins": [{"designator": "A0", "parameters": {"CORVANE~HarnessEntry": "ADR0"}}, {"designator": "A1"}],
        "groups": [{"designator": "D", "harnessType": "DATA", "pins": [{"designator": "D0"}]}]}]})")
                           .arg(InterfaceType);
}

TEST_F(SchematicReader, PinGroupsOfAHarnessInterfaceDefineHarnessesWhenTheSheetCompilesAlone) {
    // Must be set before the sheets are made: it ties the extension of the .BusDoc paths below to
    // the CORVANE kind.
    Env.Client->DocumentKinds.insert(QStringLiteral("BUSDOC"), QStringLiteral("CORVANE"));
    TDocumentSCH& alone = Sheet(Objects({HarnessProcessor(1)}), QStringLiteral("Bus.BusDoc"));
    // The flag has to be set before ReadModel, which makes the definitions. The third sheet below
    // leaves it alone and gets none.
    alone.ScrapCompiling = true;
    alone.ReadModel();
    THarnessDefinition* group = alone.HarnessDefinitions().FindDefinition(QStringLiteral("CPU"));
    ASSERT_NE(group, nullptr) << "a group without a type of its own is named after its component";
    // A0 goes by its harness entry ADR0, A1 has none and goes by its designator, and the nested
    // group becomes an entry made of its designator and type.
    EXPECT_EQ(group->Entries.join(u' '), QStringLiteral("ADR0 A1 {D:DATA}"));
    THarnessDefinition* nested = alone.HarnessDefinitions().FindDefinition(QStringLiteral("DATA"));
    ASSERT_NE(nested, nullptr) << "nested groups define their own types";
    EXPECT_EQ(nested->Entries.join(u' '), QStringLiteral("D0"));

    // The same component and the same flag, with only the interface type changed from 1 to 0, so a
    // missing definition can be due to nothing else.
    TDocumentSCH& pins = Sheet(Objects({HarnessProcessor(0)}), QStringLiteral("Pins.BusDoc"));
    pins.ScrapCompiling = true;
    pins.ReadModel();
    EXPECT_EQ(pins.HarnessDefinitions().FindDefinition(QStringLiteral("CPU")), nullptr) << "a pin interface";

    TDocumentSCH& project = Sheet(Objects({HarnessProcessor(1)}), QStringLiteral("Whole.BusDoc"));
    project.ReadModel();
    EXPECT_EQ(project.HarnessDefinitions().FindDefinition(QStringLiteral("CPU")), nullptr)
        << "the project's compile has the definitions of its own";
}

TEST_F(SchematicReader, PinGroupsDefiningATypeOtherwiseThanTheProjectAreReportedOncePerType) {
    // The part before "=" is the type and the rest are its entries: the second line gives the type
    // CPU with the entries ADR0, A1 and {D:DATA}, exactly what HarnessProcessor(1) describes.
    for (const char* line : {"MEM=A0,A1", "CPU=ADR0,A1,{D:DATA}"}) {
        const QString text = QLatin1String(line);
        auto definition = std::make_unique<THarnessDefinition>(nullptr, text.section(u'=', 0, 0));
        for (const QString& entry : text.section(u'=', 1).split(u','))
            definition->Entries << entry;
        Project->HarnessDefinitions().AddDefinition(std::move(definition));
    }
    // Two processors whose groups "MEM" hold other pins than the project's definition.
    const auto processor = [](const char* Designator) {
        QString component = BusComponent(Designator, 0, "m0 1 0 8 0 sio");
        component.chop(1);
        return component + QStringLiteral(R"(, "interfaceType": 1, "pinGroups": [{"designator": "M",
            "harnessType": "mem", "pins": [{"designator": "B0"}]}]})");
    };
    // The two processors use the type "mem" with the single pin B0 against the project's MEM with
    // A0 and A1. Type names are therefore matched without regard to case, while the message keeps
    // the sheet's spelling.
    TDocumentSCH& document = ReadBusDrawing({processor("CPU1"), processor("CPU2"), HarnessProcessor(1)});
    // The comparison is a step of its own after the reading, so the project's definitions must be
    // in place before this call.
    document.CheckHarnessInstances();
    // The nested type DATA has no definition in the project and is not reported either: only a
    // type defined on both sides can conflict.
    ASSERT_EQ(Count(eError_HarnessDefinitionConflict), 1) << "the CPU type matches the project's";
    TViolation* violation = Project->ViolationManager()->GetViolation(0);
    EXPECT_EQ(violation->GetDetailString(), QStringLiteral("Conflicting Harness Definition for mem"));
    QStringList kept;
    // More slots are asked for than there should be parts, so a third part or a repeated one would
    // show up in the list. A slot that holds no part fails the cast and is skipped.
    for (int32_t i = 0; i < 8; ++i)
        if (auto* part = dynamic_cast<TPart*>(violation->KeptObject(i))) kept << part->LogicalDesignator;
    EXPECT_EQ(kept, QStringList({QStringLiteral("CPU1"), QStringLiteral("CPU2")}))
        << "each part using it, once";
}

// ---- the generic library

class GenericLibrary : public SchematicReader {
protected:
    // The list is empty both when nothing is installed and when there is no manager at all, so the
    // tests first assert that the module is loaded.
    QStringList Installed() {
        QStringList paths;
        InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
        for (int32_t i = 0; manager && i < manager->InstalledLibraryCount(); ++i)
            paths << manager->InstalledLibraryPath(i);
        return paths;
    }
    // The smallest drawing with a link to wire: one processor and one memory. Neither test looks
    // at its nets, only at the libraries left behind.
    const QStringList Drawing{BusComponent("CPU", 0, "m0 1 0 8 0 sio"),
                              BusComponent("MEM", 4, "s0 2 0 8 0 sio"), BusLink("MEM.s0", "CPU.m0")};
    testing_support::TLoadedShelvane Shelvane;
};

TEST_F(GenericLibrary, IsInstalledWhenTheLibraryManagerLacksIt) {
    ASSERT_TRUE(Shelvane.Loaded());
    // The library data must be set before the drawing is read, as the compile is what looks for
    // the joiner and installs the library.
    Shelvane.SetLibraryData("");
    ReadBusDrawing(Drawing);
    const QStringList installed = Installed();
    ASSERT_EQ(installed.size(), 1) << qPrintable(installed.join(u'\n'));
    // Only the end of the path is compared, because the folder before it depends on where the
    // program runs.
    EXPECT_TRUE(installed.front().endsWith(QLatin1String("Library/FPGA/FPGA Generic.IntLib")))
        << qPrintable(installed.front());
    // The same drawing once more: the compile must notice the library it installed the first time
    // and not add it again.
    ReadBusDrawing(Drawing);
    EXPECT_EQ(Installed().size(), 1) << "installed once";
}

TEST_F(GenericLibrary, IsLeftAloneWhenTheManagerKnowsItsJoiner) {
    // Without a manager the list below would be empty too, and the test would pass without having
    // tested anything.
    ASSERT_TRUE(Shelvane.Loaded());
    // The row lists the joiner J16S_16B under the library FPGA Generic, which is enough for the
    // compile to install nothing.
    Shelvane.SetLibraryData("component|FPGA Generic|J16S_16B|/libraries/FPGA Generic.IntLib||");
    ReadBusDrawing(Drawing);
    EXPECT_TRUE(Installed().isEmpty());
}

// ---- interrupts

// The component's description with more fields.
QString With(QString Component, const QString& Fields) {
    // The description must end with its closing brace and already hold a field: the brace is cut
    // off, a comma and the new fields follow, and a new brace closes the object.
    Component.chop(1);
    return Component + QStringLiteral(", ") + Fields + u'}';
}

// A processor "CPU" with its interrupt input bus and the parameters given.
QString InterruptProcessor(const QString& Parameters = {}) {
    // The pin is one bus of 32 lines. With no parameters given, the text holds an empty object,
    // which is still well formed.
    return With(BusComponent("CPU", 0, "m0 1 0 8 0 sio"),
                QStringLiteral(R"("interruptPins": [{"designator": "INT_I[31..0]", "name": "INT_I[31..0]",
                                  "at": [0, -3000000]}],
                                  "parameters": {%1})")
                    .arg(Parameters));
}

// A peripheral with one interrupt pin of the name, its parameters naming the lines it drives.
QString InterruptPeripheral(const char* Designator, const char* PinName, const QString& Parameters, int Y) {
    // Each arg call fills the lowest-numbered marker still left, so the calls must stay in the
    // order name, place, parameters. The designator is always IRQ; in the nets the pin appears as
    // PER-IRQ, while the label PER_INT_O is made from its name.
    return With(BusComponent(Designator, 3, "s0 2 0 8 0 sio"),
                QStringLiteral(R"("interruptPins": [{"designator": "IRQ", "name": "%1", "at": [0, %2],
                                  "parameters": {%3}}])")
                    .arg(QLatin1String(PinName))
                    .arg(Y)
                    .arg(Parameters));
}

// Stands in for the library: the reader asks for a joiner and gets a fake that notes where it was
// placed. The fixture keeps the fakes, so a test can still look at them after the reader has given
// them back.
class Interrupts : public SchematicReader {
protected:
    Interrupts() {
        Env.Sch->MakeComponent = [this](TLibIdentifierKind, const QString& Library,
                                        const QString& Item) -> InterfacePtr<ISch_Component> {
            // Any other library or component gives null, as does the joiner itself once a test
            // sets WithLibrary to false.
            if (!WithLibrary || Library != QLatin1String("FPGA Generic") || Item != QLatin1String("J16S_16B"))
                return nullptr;
            // The fake keeps the address of Placed, so that list has to live as long as the
            // joiners do.
            Joiners.emplace_back(new fake_editors::TFakeSchJoiner(&Placed));
            return InterfacePtr<ISch_Component>(Joiners.back().Get());
        };
    }
    // The function refers to this fixture, while Env belongs to the base class and outlives it;
    // clearing it leaves no call into a destroyed object.
    ~Interrupts() override { Env.Sch->MakeComponent = nullptr; }
    // The nets holding all the items, as NetsText writes them.
    QStringList NetsWith(TSourceDocument& Document, const QStringList& Items) {
        // Nets are separated by "|" and items by blanks. Whole items are compared, so CPU_LO-I1
        // does not match CPU_LO-I10. The full text of a net is returned, which lets a test also
        // show that nothing else is on it.
        QStringList found;
        for (const QString& net : NetsText(Document).split(u'|')) {
            const QStringList items = net.split(u' ');
            if (std::all_of(Items.begin(), Items.end(),
                            [&](const QString& Item) { return items.contains(Item); }))
                found << net;
        }
        return found;
    }

    bool WithLibrary = true;
    QStringList Placed;
    std::vector<InterfacePtr<fake_editors::TFakeSchJoiner>> Joiners;
};

TEST_F(Interrupts, APeripheralsLineReachesItsProcessorThroughAJoinerAndTheRestGoToGround) {
    TDocumentSCH& document = ReadBusDrawing(
        {InterruptProcessor(), InterruptPeripheral("PER", "INT_O", R"("Proc::CPU": "INT_I20")", -3100000)});
    EXPECT_EQ(Placed, QStringList({QStringLiteral("joiner at 5000000 -1000000"),
                                   QStringLiteral("joiner at 5000000 -2000170")}))
        << "below the sheet, one under the other";
    // Both joiners are handed back after the wiring, yet the nets checked below still show their
    // pins.
    EXPECT_EQ(Env.Sch->Destroyed.size(), 2u) << "the joiners go back once wired";
    ASSERT_EQ(Joiners.size(), 2u);
    // Each joiner gets an id of its own; with equal or empty ids the two could not be told apart.
    EXPECT_FALSE(Joiners[0]->UniqueId.isEmpty());
    EXPECT_NE(Joiners[0]->UniqueId, Joiners[1]->UniqueId);
    EXPECT_EQ(NetsWith(document, {QStringLiteral("PER-IRQ")}),
              QStringList{QStringLiteral("CPU_HI-I4 PER-IRQ PER_INT_O PER_INT_O")})
        << "line 20 is the high joiner's input 4";
    const QStringList ground = NetsWith(document, {QStringLiteral("$GND"), QStringLiteral("CPU_LO-I0")});
    ASSERT_EQ(ground.size(), 1);
    // 32 lines less the one in use leave 31, each with a ground symbol of its own on the one net.
    EXPECT_EQ(ground.front().count(QStringLiteral("$GND")), 31) << "every line but the one in use";
    EXPECT_FALSE(ground.front().contains(QStringLiteral("CPU_HI-I4")));
    EXPECT_EQ(NetsWith(document, {QStringLiteral("INTERRUPT_CPU_INT_I[15..0]")}).size(), 1)
        << "the low joiner's output meets the processor's interrupt bus";
    EXPECT_EQ(
        NetsWith(document, {QStringLiteral("CPU-INT_I20")}),
        QStringList{QStringLiteral("CPU-INT_I20 CPU_HI-O4 INTERRUPT_CPU_INT_I20 INTERRUPT_CPU_INT_I20")})
        << "line 20 of the processor's bus is the high joiner's output 4";
}

TEST_F(Interrupts, ExportedLinesBecomePortsAndUnusedOnesTakeTheDefaultNet) {
    // The builder writes the encoded text that the processor carries as a parameter, so the test
    // does not depend on how the text looks.
    sch::TCorvaneExportedInterruptsBuilder plan{QString()};
    plan.SetInterruptExportType(3, sch::TCorvaneInterruptExportType(2));
    plan.SetInterruptExportType(17, sch::TCorvaneInterruptExportType(3));
    // Five peripherals that must not reach a line: one says so itself, one gives no number, one
    // names a processor that is not on the sheet, and two name lines just past either end of 0 to
    // 31.
    TDocumentSCH& document = ReadBusDrawing(
        {InterruptProcessor(QStringLiteral(R"("ExportedInterrupts": "%1", "DefaultInterruptNet": "VCC")")
                                .arg(plan.GetEncodedString())),
         InterruptPeripheral("OFF", "INT_O", R"("Proc::CPU": "not connected")", -3100000),
         InterruptPeripheral("BAD", "INT_O", R"("Proc::CPU": "INT_Ix")", -3200000),
         InterruptPeripheral("FAR", "INT_O", R"("Proc::DSP": "INT_I1")", -3300000),
         InterruptPeripheral("BIG", "INT_O", R"("Proc::CPU": "INT_I32")", -3400000),
         InterruptPeripheral("NEG", "INT_O", R"("Proc::CPU": "INT_I-1")", -3500000)});
    const QStringList out = NetsWith(document, {QStringLiteral(">CPU_INT_I3")});
    EXPECT_EQ(out, QStringList{QStringLiteral(">CPU_INT_I3 CPU_LO-I3")});
    EXPECT_EQ(NetsWith(document, {QStringLiteral(">CPU_INT_I17")}),
              QStringList{QStringLiteral(">CPU_INT_I17 CPU_HI-I1")});
    TNetItem* port = FindItem(document, eIdPort, QStringLiteral("CPU_INT_I3"));
    ASSERT_NE(port, nullptr);
    // Export type 2 gives an output port and type 3 an input port.
    EXPECT_EQ(port->Electrical, eElectricOutput);
    EXPECT_EQ(FindItem(document, eIdPort, QStringLiteral("CPU_INT_I17"))->Electrical, eElectricInput);
    const QStringList power = NetsWith(document, {QStringLiteral("$VCC")});
    ASSERT_EQ(power.size(), 1);
    // 32 lines less the two exported ones. The five peripherals take none away, so a refused line
    // falls back to the default net like any unused one.
    EXPECT_EQ(power.front().count(QStringLiteral("$VCC")), 30);
    // The net named by the processor replaces ground altogether; it is not added to it.
    EXPECT_TRUE(NetsWith(document, {QStringLiteral("$GND")}).isEmpty());
    // A single blank means two items, the pin and its label.
    for (const char* peripheral : {"OFF-IRQ", "BAD-IRQ", "FAR-IRQ", "BIG-IRQ", "NEG-IRQ"})
        EXPECT_EQ(NetsWith(document, {QLatin1String(peripheral)}).front().count(u' '), 1)
            << peripheral << ": its own label only";
    // Only BAD, BIG and NEG are warned about. A pin marked as not connected and one meant for
    // another processor are left without a word. The filter keeps messages on other matters out of
    // the comparison.
    EXPECT_EQ(Env.Workspace->Messages().Messages.filter(QStringLiteral("Interrupt")),
              QStringList({QStringLiteral("Class=[Warning]|Text=Interrupt INT_Ix of pin INT_O of BAD names no "
                                          "interrupt line / "),
                           QStringLiteral("Class=[Warning]|Text=Interrupt INT_I32 of pin INT_O of BIG names a line "
                                          "outside 0 to 31 / "),
                           QStringLiteral("Class=[Warning]|Text=Interrupt INT_I-1 of pin INT_O of NEG names a line "
                                          "outside 0 to 31 / ")}));
}

TEST_F(Interrupts, ABusPinDrivesOneLinePerParameter) {
    TDocumentSCH& document = ReadBusDrawing(
        {InterruptProcessor(),
         InterruptPeripheral("PER", "IRQ[1..0]", R"("Proc::CPU~0": "INT_I2", "Proc::CPU~1": "INT_I3")",
                             -3100000)});
    EXPECT_EQ(NetsWith(document, {QStringLiteral("CPU_LO-I2"), QStringLiteral("PER_IRQ0")}).size(), 1)
        << qPrintable(NetsText(document));
    EXPECT_EQ(NetsWith(document, {QStringLiteral("CPU_LO-I3"), QStringLiteral("PER_IRQ1")}).size(), 1);
    // A line in use must not be grounded as well, or the peripheral's output would be tied to
    // ground.
    EXPECT_EQ(NetsWith(document, {QStringLiteral("CPU_LO-I2"), QStringLiteral("$GND")}).size(), 0);
}

TEST_F(Interrupts, WithoutTheLibraryTheLinesStayUnwiredAndNothingIsReported) {
    // Set before the drawing is read, because the fixture's function looks at the flag each time
    // the reader asks for a component.
    WithLibrary = false;
    TDocumentSCH& document = ReadBusDrawing({InterruptProcessor()});
    // The joiner was asked for once. After the null result the reader does not try again for the
    // second half of the bus.
    EXPECT_EQ(Env.Sch->LoadedComponents, QStringList{QStringLiteral("FPGA Generic/J16S_16B")});
    // The pin remains one bus pin: it is not split into 32 lines when there is no joiner to take
    // them.
    EXPECT_EQ(PinsText(document), QStringLiteral("CPU: INT_I[31..0]"));
    EXPECT_EQ(
        NetsWith(document, {QStringLiteral("CPU-INT_I[31..0]"), QStringLiteral("INTERRUPT_CPU_INT_I[31..0]")})
            .size(),
        1)
        << qPrintable(NetsText(document));
    // Adds a failure for each violation instead of comparing a count, so that the output shows the
    // text of whatever was reported.
    for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
        ADD_FAILURE() << qPrintable(Project->ViolationManager()->GetViolation(i)->GetDetailString());
}

} // namespace reader_sch_test
