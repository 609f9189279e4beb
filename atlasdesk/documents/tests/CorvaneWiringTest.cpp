// What a bus drawing's compile does besides wiring its links: the generic library it
// needs, the harness definitions of pin groups, the interrupt lines and the arbiter loops.
#include <gtest/gtest.h>

#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/tests/SchematicSheetFixture.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "testing/FakeShelvaneModule.h"

namespace reader_sch_test {

struct TLoopCase {
    const char* Name;
    QStringList Objects;
    int32_t Loops;
};

inline void PrintTo(const TLoopCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class ArbiterLoopCases : public SchematicReader, public testing::WithParamInterface<TLoopCase> {};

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

TEST_P(ArbiterLoopCases, OneProcessorReachingAnArbiterTwiceIsALoop) {
    const TLoopCase& c = GetParam();
    ReadBusDrawing(c.Objects);
    EXPECT_EQ(Count(eError_CorvaneArbiterLoop), c.Loops);
    if (c.Loops > 0) {
        TViolation* violation = nullptr;
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            if (Project->ViolationManager()->GetViolation(i)->ErrorKind == eError_CorvaneArbiterLoop)
                violation = Project->ViolationManager()->GetViolation(i);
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
    component.chop(1);
    return component + QStringLiteral(R"(, "interfaceType": %1, "pinGroups": [{"designator": "MEM",
        "pins": [{"designator": "A0", "parameters": {"CORVANE~HarnessEntry": "ADR0"}}, {"designator": "A1"}],
        "groups": [{"designator": "D", "harnessType": "DATA", "pins": [{"designator": "D0"}]}]}]})")
                           .arg(InterfaceType);
}

TEST_F(SchematicReader, PinGroupsOfAHarnessInterfaceDefineHarnessesWhenTheSheetCompilesAlone) {
    Env.Client->DocumentKinds.insert(QStringLiteral("BUSDOC"), QStringLiteral("CORVANE"));
    TDocumentSCH& alone = Sheet(Objects({HarnessProcessor(1)}), QStringLiteral("Bus.BusDoc"));
    alone.ScrapCompiling = true;
    alone.ReadModel();
    THarnessDefinition* group = alone.HarnessDefinitions().FindDefinition(QStringLiteral("CPU"));
    ASSERT_NE(group, nullptr) << "a group without a type of its own is named after its component";
    EXPECT_EQ(group->Entries.join(u' '), QStringLiteral("ADR0 A1 {D:DATA}"));
    THarnessDefinition* nested = alone.HarnessDefinitions().FindDefinition(QStringLiteral("DATA"));
    ASSERT_NE(nested, nullptr) << "nested groups define their own types";
    EXPECT_EQ(nested->Entries.join(u' '), QStringLiteral("D0"));

    TDocumentSCH& pins = Sheet(Objects({HarnessProcessor(0)}), QStringLiteral("Pins.BusDoc"));
    pins.ScrapCompiling = true;
    pins.ReadModel();
    EXPECT_EQ(pins.HarnessDefinitions().FindDefinition(QStringLiteral("CPU")), nullptr) << "a pin interface";

    TDocumentSCH& project = Sheet(Objects({HarnessProcessor(1)}), QStringLiteral("Whole.BusDoc"));
    project.ReadModel();
    EXPECT_EQ(project.HarnessDefinitions().FindDefinition(QStringLiteral("CPU")), nullptr)
        << "the project's compile has the definitions of its own";
}

// ---- the generic library

class GenericLibrary : public SchematicReader {
protected:
    QStringList Installed() {
        QStringList paths;
        InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
        for (int32_t i = 0; manager && i < manager->InstalledLibraryCount(); ++i)
            paths << manager->InstalledLibraryPath(i);
        return paths;
    }
    const QStringList Drawing{BusComponent("CPU", 0, "m0 1 0 8 0 sio"),
                              BusComponent("MEM", 4, "s0 2 0 8 0 sio"), BusLink("MEM.s0", "CPU.m0")};
    testing_support::TLoadedShelvane Shelvane;
};

TEST_F(GenericLibrary, IsInstalledWhenTheLibraryManagerLacksIt) {
    ASSERT_TRUE(Shelvane.Loaded());
    Shelvane.SetLibraryData("");
    ReadBusDrawing(Drawing);
    const QStringList installed = Installed();
    ASSERT_EQ(installed.size(), 1) << qPrintable(installed.join(u'\n'));
    EXPECT_TRUE(installed.front().endsWith(QLatin1String("Library/FPGA/FPGA Generic.IntLib")))
        << qPrintable(installed.front());
    ReadBusDrawing(Drawing);
    EXPECT_EQ(Installed().size(), 1) << "installed once";
}

TEST_F(GenericLibrary, IsLeftAloneWhenTheManagerKnowsItsJoiner) {
    ASSERT_TRUE(Shelvane.Loaded());
    Shelvane.SetLibraryData("component|FPGA Generic|J16S_16B|/libraries/FPGA Generic.IntLib||");
    ReadBusDrawing(Drawing);
    EXPECT_TRUE(Installed().isEmpty());
}

} // namespace reader_sch_test
