// Configurations compiled from constraint files written by the test: boards, instances,
// connectors and mates traced to FPGA pins, bus ports merged and expanded, the target
// device and board, the compile checks, and the faults a file can bring (looped wiring,
// ranges too wide to expand).
#include <gtest/gtest.h>

#include "atlasdesk/projects/ConstraintCompiler.h"
#include "testing/ConstraintFiles.h"

using namespace atlasdesk;
using constraint_testing::TConstraintProject;

namespace {

// Builds the text of a constraint file: the header line, then one "Record=Constraint|..." line for
// each entry. An empty list gives a file with a header and no constraints.
QByteArray File(std::initializer_list<const char*> Records) {
    QByteArray text = "Record=FileHeader|Id=JKW Constraints v1.0\n";
    for (const char* record : Records)
        text += QByteArray("Record=Constraint|") + record + '\n';
    return text;
}

// Pins of J1 and FPGA pins pair up by position: J1-1 has A1, and J1-3 has A3.
const QByteArray cFpgaBoard = File({"TargetKind=Board|TargetId=B1", "TargetKind=Connector|TargetId=J1",
                                    "TargetKind=Connection|TargetId=J1-[1..4]|FPGA_PINNUM=A1,A2,A3,A4"});
// LED0 has no FPGA pin of its own, just a place on connector J2. It gets a pin when J2 is mated
// with a connector that leads to one.
const QByteArray cIoBoard = File({"TargetKind=Board|TargetId=B2", "TargetKind=Connector|TargetId=J2",
                                  "TargetKind=Port|TargetId=LED0|ConnectTo=J2-3"});

class BoardConstraints : public ::testing::Test {
protected:
    // The default configuration compiled over the files.
    TConfiguration& Compile(std::initializer_list<QByteArray> Files) {
        // The files are named File1.Constraint, File2.Constraint and so on, in the order given.
        int n = 0;
        for (const QByteArray& text : Files)
            Files_.Read(QStringLiteral("File%1.Constraint").arg(++n), text);
        // No file is added to this configuration by path: under the default name it works from the
        // files the project has read.
        TConfiguration* configuration = Files_.Project.AddConfiguration(cDefaultAllConstraints);
        configuration->Compile();
        return *configuration;
    }
    QString Pin(const TConfiguration& Configuration, const char* Port) {
        TConstraint* pin =
            Configuration.FindPortConstraint(QLatin1String(Port), QStringLiteral("FPGA_PINNUM"));
        // "(none)" keeps a port without the constraint apart from one whose pin value is empty.
        return pin ? pin->Value : QStringLiteral("(none)");
    }
    // The compiled groups of ports, as text.
    QStringList Ports(const TConfiguration& Configuration) {
        QStringList ports;
        // The space after "Port" belongs to the test: it selects groups of the kind Port and
        // leaves out the other kinds.
        for (const QString& group : TConstraintProject::Groups(Configuration))
            if (group.startsWith(QStringLiteral("Port "))) ports << group;
        return ports;
    }
    // Holds the project and its messages for one test. Tests that loop over cases make a local
    // project instead, so messages of one case do not count in the next.
    TConstraintProject Files_;
};

// LED0 sits at J2-3. The mate pairs pins of equal number, so the trace goes on at J1-3, the third
// of A1,A2,A3,A4, and ends at A3. The second map swaps the two sides and writes them in lower
// case, so neither the side nor the letter case may matter.
TEST_F(BoardConstraints, APortIsTracedThroughMatedConnectorsFromEitherSideOfTheMap) {
    for (const char* map : {"TargetKind=ConnectorMap|TargetId=FPGA.J1|ConnectTo=IO.J2",
                            "TargetKind=ConnectorMap|TargetId=io.j2|ConnectTo=fpga.j1"}) {
        SCOPED_TRACE(map);
        TConstraintProject files;
        int n = 0;
        for (const QByteArray& text : {cFpgaBoard, cIoBoard,
                                       File({"TargetKind=PCBInstance|TargetId=FPGA|PCB=B1",
                                             "TargetKind=PCBInstance|TargetId=IO|PCB=B2", map})})
            files.Read(QStringLiteral("File%1.Constraint").arg(++n), text);
        TConfiguration* configuration = files.Project.AddConfiguration(cDefaultAllConstraints);
        configuration->Compile();
        // The port of a placed board is expected twice, under the instance's name and under its
        // own, with the same pin.
        EXPECT_EQ(Ports(*configuration), QStringList({"Port IO.LED0: ConnectTo=J2-3 FPGA_PINNUM=A3",
                                                      "Port LED0: ConnectTo=J2-3 FPGA_PINNUM=A3"}));
        // A clean trace leaves no message of any kind.
        EXPECT_EQ(files.Messages(), QStringList());
    }
}

TEST_F(BoardConstraints, BusPortsOfABoardMergeIntoRunsAndExpand) {
    struct TCase {
        const char* Name;
        QByteArray Board;
        QStringList Ports;
    };
    // In the first case D[7..4] and D[3..0] touch, so they become D[7..0] with the pin lists
    // joined in that order. D5 and D7 have a gap at D6 and form no range. In the last case D3
    // takes A and D2 takes B, which leaves D1 and D0 with empty pins while the range keeps its
    // list as written.
    const TCase cases[] = {
        {"adjacent ranges merge",
         File({"TargetKind=Board|TargetId=B1", "TargetKind=Port|TargetId=D[7..4]|FPGA_PINNUM=P7,P6,P5,P4",
               "TargetKind=Port|TargetId=D[3..0]|FPGA_PINNUM=P3,P2,P1,P0"}),
         {"Port D0: FPGA_PINNUM=P0", "Port D1: FPGA_PINNUM=P1", "Port D2: FPGA_PINNUM=P2",
          "Port D3: FPGA_PINNUM=P3", "Port D4: FPGA_PINNUM=P4", "Port D5: FPGA_PINNUM=P5",
          "Port D6: FPGA_PINNUM=P6", "Port D7: FPGA_PINNUM=P7",
          "Port D[7..0]: FPGA_PINNUM=P7,P6,P5,P4,P3,P2,P1,P0"}},
        {"one range alone",
         File({"TargetKind=Board|TargetId=B1", "TargetKind=Port|TargetId=D[7..4]|FPGA_PINNUM=P7,P6,P5,P4"}),
         {"Port D4: FPGA_PINNUM=P4", "Port D5: FPGA_PINNUM=P5", "Port D6: FPGA_PINNUM=P6",
          "Port D7: FPGA_PINNUM=P7", "Port D[7..4]: FPGA_PINNUM=P7,P6,P5,P4"}},
        {"single elements apart",
         File({"TargetKind=Board|TargetId=B1", "TargetKind=Port|TargetId=D5|FPGA_PINNUM=P5",
               "TargetKind=Port|TargetId=D7|FPGA_PINNUM=P7"}),
         {"Port D5: FPGA_PINNUM=P5", "Port D7: FPGA_PINNUM=P7"}},
        // Element 0 keeps the first pin written.
        {"an ascending range turns",
         File({"TargetKind=Board|TargetId=B1", "TargetKind=Port|TargetId=D[0..3]|FPGA_PINNUM=A,B,C,D"}),
         {"Port D0: FPGA_PINNUM=A", "Port D1: FPGA_PINNUM=B", "Port D2: FPGA_PINNUM=C",
          "Port D3: FPGA_PINNUM=D", "Port D[3..0]: FPGA_PINNUM=D,C,B,A"}},
        // No board: the elements past the list are empty.
        {"a short list outside boards",
         File({"TargetKind=Port|TargetId=D[3..0]|FPGA_PINNUM=A,B"}),
         {"Port D0: FPGA_PINNUM=", "Port D1: FPGA_PINNUM=", "Port D2: FPGA_PINNUM=B",
          "Port D3: FPGA_PINNUM=A", "Port D[3..0]: FPGA_PINNUM=A,B"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TConstraintProject files;
        files.Read(QStringLiteral("Board.Constraint"), c.Board);
        TConfiguration* configuration = files.Project.AddConfiguration(cDefaultAllConstraints);
        configuration->Compile();
        // The whole list is compared, order included: members by rising number, then the range.
        EXPECT_EQ(Ports(*configuration), c.Ports);
    }
}

TEST_F(BoardConstraints, AnAliasEntersThePortTwice) {
    TConfiguration& configuration =
        Compile({File({"TargetKind=Board|TargetId=B1",
                       "TargetKind=Port|TargetId=LED0|TargetIdAlias=LED_A|FPGA_PINNUM=P1"})});
    EXPECT_EQ(Pin(configuration, "LED0"), QStringLiteral("P1"));
    // The alias must get a port of its own beside LED0, with the pin copied, and not replace it.
    EXPECT_EQ(Pin(configuration, "LED_A"), QStringLiteral("P1"));
}

// IO is declared twice for the same board, and X names a board B9 that no file defines. Neither
// fault may keep the rest from compiling.
TEST_F(BoardConstraints, ARepeatedInstanceIsOneInstanceAndOneMessage) {
    TConfiguration& configuration = Compile(
        {cFpgaBoard, cIoBoard,
         File({"TargetKind=PCBInstance|TargetId=IO|PCB=B2", "TargetKind=PCBInstance|TargetId=IO|PCB=B2",
               "TargetKind=PCBInstance|TargetId=FPGA|PCB=B1", "TargetKind=PCBInstance|TargetId=X|PCB=B9",
               "TargetKind=ConnectorMap|TargetId=FPGA.J1|ConnectTo=IO.J2"})});
    // The mate still resolves as in the first test, from J2-3 to J1-3 to A3.
    EXPECT_EQ(Pin(configuration, "IO.LED0"), QStringLiteral("A3"));
    // The first declaration counts as the good one, so a single message is expected, and it quotes
    // the repeated record.
    EXPECT_EQ(Files_.Messages(eError_ConstraintDuplicateBoardInstance),
              QStringList{"Board instance with the same name found: "
                          "Record=Constraint|TargetKind=PCBInstance|TargetId=IO|PCB=B2"});
    // One message for X, since B9 is the one board that is missing.
    EXPECT_EQ(Files_.Messages(eError_ConstraintBoardNotFound).size(), 1);
}

// No file here declares an instance, so the port appears once, without an instance prefix and
// without a pin.
TEST_F(BoardConstraints, AnUnplacedBoardPassesThroughUnderItsOwnIdentifiers) {
    TConfiguration& configuration = Compile({cIoBoard});
    EXPECT_EQ(Ports(configuration), QStringList{"Port LED0: ConnectTo=J2-3"});
    // With a single board and no instances, that board is the target.
    EXPECT_EQ(configuration.GetTargetBoardName(), QStringLiteral("B2"));
}

TEST_F(BoardConstraints, LoopedWiringEndsTheSearchWithAMessage) {
    // The links of J1, J2 and J3 form a ring the search would follow for ever.
    const QByteArray ring = File({"TargetKind=Board|TargetId=B1", "TargetKind=Connector|TargetId=J1",
                                  "TargetKind=Connector|TargetId=J2", "TargetKind=Connector|TargetId=J3",
                                  "TargetKind=Connection|TargetId=J1|ConnectTo=J2",
                                  "TargetKind=Connection|TargetId=J2|ConnectTo=J3",
                                  "TargetKind=Connection|TargetId=J3|ConnectTo=J1"});
    // LED0 enters the ring from outside: J4-1 is mated with J1, which leads to J2, J3 and back to
    // J1. None of them carries an FPGA pin, so the search has nothing to find.
    const QByteArray io = File({"TargetKind=Board|TargetId=B2", "TargetKind=Connector|TargetId=J4",
                                "TargetKind=Port|TargetId=LED0|ConnectTo=J4-1"});
    TConfiguration& configuration = Compile(
        {ring, io,
         File({"TargetKind=PCBInstance|TargetId=FPGA|PCB=B1", "TargetKind=PCBInstance|TargetId=IO|PCB=B2",
               "TargetKind=ConnectorMap|TargetId=FPGA.J1|ConnectTo=IO.J4"})});
    // A port for which no pin is found is left out of the compiled groups and reported instead.
    // That Compile returns at all is half of what this test checks.
    EXPECT_EQ(Ports(configuration), QStringList());
    EXPECT_EQ(
        Files_.Messages(eError_ConstraintPortWithoutPin),
        QStringList{"Configuration Default - All Constraints has port in constraint file without any pin "
                    "mapped: LED0"});
}

// The range has 2000000001 elements. Its upper end still fits a signed 32-bit integer, so it can
// be read as a number, but writing out the members would exhaust time and memory.
TEST_F(BoardConstraints, ARangeTooWideIsReportedAndNotExpanded) {
    TConfiguration& configuration =
        Compile({File({"TargetKind=Board|TargetId=B1", "TargetKind=Connector|TargetId=J1",
                       "TargetKind=Connection|TargetId=J1-[0..2000000000]|FPGA_PINNUM=A1",
                       "TargetKind=Port|TargetId=Q[0..2000000000]|ConnectTo=J1-[0..2000000000]"}),
                 File({"TargetKind=PCBInstance|TargetId=FPGA|PCB=B1"})});
    // Two groups in all means that no member was written out. Listing the groups in the failure
    // text shows what was added if the count is off.
    EXPECT_EQ(Ports(configuration).size(), 2) << Ports(configuration).join(u'\n').toStdString();
    const QStringList messages = Files_.Messages(eError_IllegalBusRangeValue);
    // A lower bound, because the range stands in the connection as well as in the port, and the
    // exact number of reports is left open.
    EXPECT_GE(messages.size(), 2);
    for (const QString& message : messages)
        EXPECT_TRUE(message.contains(QStringLiteral("2000000000"))) << message.toStdString();
}

// Ranges each within the widest bus, but more in all than a compile expands: the first
// expands, the one past the bound is reported at its line and left as it was.
TEST_F(BoardConstraints, RangesPastWhatACompileExpandsInAllAreReportedAndNotExpanded) {
    // Each range has 40000 elements, 80000 together. The expected results put the bound for one
    // compile at no less than the first range and below the sum of both.
    TConfiguration& configuration = Compile({File({"TargetKind=Port|TargetId=Q[0..39999]|FPGA_PINNUM=A1",
                                                   "TargetKind=Port|TargetId=R[0..39999]|FPGA_PINNUM=A2"})});
    const QStringList ports = Ports(configuration);
    // 40000 members and the range itself.
    EXPECT_EQ(ports.filter(QStringLiteral("Port Q")).size(), 40001) << "the range and its members";
    EXPECT_EQ(ports.filter(QStringLiteral("Port R")).size(), 1) << "the range alone";
    const QStringList messages = Files_.Messages(eError_IllegalBusRangeValue);
    // ASSERT and not EXPECT, because the next check reads messages[0], which must not happen on an
    // empty list.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("in all")) &&
                messages[0].contains(QStringLiteral("R[0..39999]")))
        << messages[0].toStdString();
}

// ---- configurations

TEST(Configurations, TwoFilesPinningOnePortGiveOneGroupAndOneConflict) {
    // With "P1" the two files agree on the pin; with "P2" they contradict each other.
    for (const char* second : {"P1", "P2"}) {
        TConstraintProject files;
        files.Read(QStringLiteral("A.Constraint"), File({"TargetKind=Port|TargetId=CLK|FPGA_PINNUM=P1",
                                                         "TargetKind=Device|TargetId=XC3S400"}));
        // The joined text is a temporary that lives to the end of the full expression, long enough
        // for File to copy it. The port is written clk here and CLK in the other file, and both
        // must end in one group.
        files.Read(QStringLiteral("B.Constraint"),
                   File({(QByteArray("TargetKind=Port|TargetId=clk|FPGA_PINNUM=") + second).constData()}));
        TConfiguration* configuration = files.Project.AddConfiguration(QStringLiteral("Board"));
        // The second file goes in before the first, then the first again with its path in
        // capitals, then a path the project does not have. The last two must add neither a group
        // nor a message.
        configuration->AddConstraintFile(files.Documents[1]->FullPath());
        configuration->AddConstraintFile(files.Documents[0]->FullPath());
        configuration->AddConstraintFile(files.Documents[0]->FullPath().toUpper());
        configuration->AddConstraintFile(files.Folder + QStringLiteral("/NotInTheProject.Constraint"));
        files.Project.RefreshChangedConstraints();
        files.Project.CheckConfigurations();
        EXPECT_EQ(TConstraintProject::Groups(*configuration).filter(QStringLiteral("Port")).size(), 1);
        // P1 against P1 is no conflict; P1 against P2 is reported once, not once per file.
        EXPECT_EQ(files.Messages(eError_ConflictingConstraints).size(), second == QByteArray("P2") ? 1 : 0);
        // The device is there; the missing file is skipped without a word.
        EXPECT_EQ(files.Messages().size(), files.Messages(eError_ConflictingConstraints).size());
    }
}

TEST(Configurations, DevicesInTwoLetterCasesAreOneAndTwoDevicesAreReported) {
    struct TCase {
        const char* Second;
        int Reported;
    };
    // The first case repeats the device in lower case, and the second names a different device.
    for (const TCase c : {TCase{"xc3s400", 0}, TCase{"XC3S1000", 1}}) {
        TConstraintProject files;
        files.Read(QStringLiteral("A.Constraint"), File({"TargetKind=Device|TargetId=XC3S400"}));
        files.Read(QStringLiteral("B.Constraint"),
                   File({(QByteArray("TargetKind=Device|TargetId=") + c.Second).constData()}));
        TConfiguration* configuration = files.Project.AddConfiguration(cDefaultAllConstraints);
        configuration->Compile();
        configuration->CheckConstraints();
        EXPECT_EQ(files.Messages(eError_MultipleConfigurationTargets).size(), c.Reported) << c.Second;
        // Reported is 0 or 1, so this expects one device when the names differ in letter case
        // alone, and two otherwise.
        EXPECT_EQ(configuration->Devices.size(), c.Reported + 1);
        // The device of the first file is the target in both cases. Capitals are applied because
        // the test does not settle which spelling is kept.
        EXPECT_EQ(configuration->GetTargetDeviceName().toUpper(), QStringLiteral("XC3S400"));
        // Too many targets must not be reported as none.
        EXPECT_EQ(files.Messages(eError_MissingConfigurationTarget).size(), 0);
    }
}

// The group is stored as LVDS_IN and asked for as lvds_in_p. The ending is accepted for the pair's
// positive leg if the port's I/O standard is differential: LVDS33 finds the group, LVCMOS33 does
// not.
TEST(Configurations, APositiveLegFindsItsPairOnlyWithADifferentialStandard) {
    for (const char* standard : {"LVDS33", "LVCMOS33"}) {
        // A configuration made on its own, without a project or files; the lookup needs nothing
        // but its groups.
        TConfiguration configuration(QStringLiteral("Board"));
        configuration.AddConstraintGroup(eIdPort, QStringLiteral("LVDS_IN"))
            ->AddConstraint(QStringLiteral("FPGA_IOSTANDARD"), QLatin1String(standard));
        const bool differential = QByteArray(standard) == "LVDS33";
        EXPECT_EQ(configuration.FindConstraintGroup(QStringLiteral("Port"), QStringLiteral("lvds_in_p")) !=
                      nullptr,
                  differential)
            << standard;
        // The name itself is found under either standard, so a failed lookup above is due to the
        // ending.
        EXPECT_NE(configuration.FindConstraintGroup(QStringLiteral("Port"), QStringLiteral("LVDS_IN")),
                  nullptr);
    }
}

// Natural order compares the digits as numbers, so Board2 comes before Board10, which plain text
// order would turn round. The default comes first even though AAA precedes it in the alphabet.
TEST(Configurations, TheDefaultSortsFirstAndOthersInNaturalOrder) {
    TProject project;
    for (const char* name : {"Board10", "AAA", "Board2", "Default - All Constraints"})
        project.AddConfiguration(QLatin1String(name));
    QStringList names;
    // Read back by index, so the test sees the order that users of the project's list get.
    for (int32_t i = 0; i < project.GetConfigurationCount(); ++i)
        names << project.GetConfiguration(i)->Name;
    EXPECT_EQ(names, QStringList({"Default - All Constraints", "AAA", "Board2", "Board10"}));
}

TEST(Configurations, NoMissingTargetWithoutGroups) {
    TConstraintProject files;
    // Just the header line: the project has a file, but the compiled configuration has no groups.
    files.Read(QStringLiteral("Empty.Constraint"), File({}));
    TConfiguration* configuration = files.Project.AddConfiguration(cDefaultAllConstraints);
    configuration->Compile();
    configuration->CheckConstraints();
    // Without constraints there is nothing to target, so the missing device is no fault yet.
    EXPECT_EQ(files.Messages(), QStringList());
    // The file is added after the configuration was made and compiled; the next Compile must pick
    // it up.
    files.Read(QStringLiteral("Pins.Constraint"), File({"TargetKind=Port|TargetId=CLK|FPGA_PINNUM=P1"}));
    configuration->Compile();
    configuration->CheckConstraints();
    // One port is enough to make the missing device worth a message. The first check left none, so
    // this one comes from the second.
    EXPECT_EQ(files.Messages(eError_MissingConfigurationTarget),
              QStringList{"Configuration Default - All Constraints does not target any device"});
}

} // namespace
