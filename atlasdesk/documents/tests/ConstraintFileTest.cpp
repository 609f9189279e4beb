// Constraint files as the reader turns them into groups: the record syntax, the header,
// the older target-settings layout, bus ports expanded per element, kind names, line
// numbers, conflicts, ranges too wide to expand, unreadable files and re-reading.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentConstraints.h"
#include "testing/ConstraintFiles.h"

using namespace atlasdesk;
using constraint_testing::TConstraintProject;

namespace {

const QByteArray cHeader = "Record=FileHeader|Id=JKW Constraints v1.0\n";

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Groups is the expected text of each group, in the order in which
// TConstraintProject::Groups lists them.
struct TFileCase {
    const char* Name;
    QByteArray Text;
    QStringList Groups;
};

class ConstraintFile : public ::testing::TestWithParam<TFileCase> {};

TEST_P(ConstraintFile, ReadsItsGroups) {
    TConstraintProject files;
    TDocumentConstraints& document = files.Read(QStringLiteral("Case.Constraint"), GetParam().Text);
    EXPECT_EQ(TConstraintProject::Groups(document), GetParam().Groups);
    // Holds for every case, so a file with a wrong header, no header or no text gives no groups
    // and also no message. A case that should report something needs a test of its own.
    EXPECT_EQ(files.Messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintFile,
    ::testing::Values(
        TFileCase{"Compact",
                  cHeader + "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_PINNUM=P12\n",
                  {"Port CLK line 2: FPGA_PINNUM=P12"}},
        // Blanks around every "|" and "=", the kind in lower case: as the compact form.
        TFileCase{"BlanksAndLowerCase",
                  cHeader + "Record = Constraint | TargetKind = port | TargetId = CLK | FPGA_PINNUM = P12 \n",
                  {"Port CLK line 2: FPGA_PINNUM=P12"}},
        TFileCase{"BusPortWithOnePinPerElement",
                  cHeader + "Record=Constraint|TargetKind=Port|TargetId=D[3..0]|FPGA_PINNUM=A1,A2,A3,A4\n",
                  {"Port D[3..0] line 2: FPGA_PINNUM=A1,A2,A3,A4", "Port D0 inferred line 2: FPGA_PINNUM=A4",
                   "Port D1 inferred line 2: FPGA_PINNUM=A3", "Port D2 inferred line 2: FPGA_PINNUM=A2",
                   "Port D3 inferred line 2: FPGA_PINNUM=A1"}},
        // A shorter list repeats its last entry.
        TFileCase{"ShortPinList",
                  cHeader + "Record=Constraint|TargetKind=Port|TargetId=D[3..0]|FPGA_PINNUM=P1,P2\n",
                  {"Port D[3..0] line 2: FPGA_PINNUM=P1,P2", "Port D0 inferred line 2: FPGA_PINNUM=P2",
                   "Port D1 inferred line 2: FPGA_PINNUM=P2", "Port D2 inferred line 2: FPGA_PINNUM=P2",
                   "Port D3 inferred line 2: FPGA_PINNUM=P1"}},
        // "Device" is a part, "Board" a PCB, "Net" a net label; the other kinds come first.
        TFileCase{"KindNames",
                  cHeader + "Record=Constraint|TargetKind=Net|TargetId=N1|X=1\n"
                            "Record=Constraint|TargetKind=Device|TargetId=XC3S400\n"
                            "Record=Constraint|TargetKind=Board|TargetId=B1\n",
                  {"Part XC3S400 line 3:", "PCB B1 line 4:", "Net Label N1 line 2: X=1"}},
        // Comments and empty lines are dropped, the record keeps its own line.
        TFileCase{"LineNumbersAfterComments",
                  "; made by hand\n\n" + cHeader.trimmed() +
                      " ; the header\n;\n\n"
                      "Record=Constraint|TargetKind=Port|TargetId=A|X=1 ; pin\n",
                  {"Port A line 6: X=1"}},
        TFileCase{"HeaderWithMoreEntries",
                  "Record=FileHeader|Id=jkw constraints V1.0|Version=2|By=hand\n"
                  "Record=Constraint|TargetKind=PCBInstance|TargetId=FPGA|PCB=B1\n",
                  {"PCBInstance FPGA line 2: PCB=B1"}},
        TFileCase{
            "WrongHeaderId",
            "Record=FileHeader|Id=JKW Constraints v2.0\nRecord=Constraint|TargetKind=Port|TargetId=A|X=1\n",
            {}},
        TFileCase{"NoHeader", "Record=Constraint|TargetKind=Port|TargetId=A|X=1\n", {}},
        TFileCase{"Empty", "", {}},
        // Two entries of one name both count; a value may hold "=".
        TFileCase{"RepeatedNamesAndEquals",
                  cHeader + "Record=Constraint|TargetKind=Part|TargetId=U1|Note=a=b|Note=c\n",
                  {"Part U1 line 2: Note=a=b Note=c"}},
        // The older layout: angle brackets go, "Device 0" names the device, a missing
        // fourth token takes the next keyword ("End") and reading goes on after it.
        TFileCase{"TargetSettings",
                  "FPGA Target Settings v1.0\nTarget\n  Device 0 XC3S400\n"
                  "  PortParameter CLK FPGA_PINNUM <P12> unused\n"
                  "  PortParameter LED 'FPGA_IOSTANDARD' 'LVCMOS 33'\nEnd\n  Board(B1)\nEnd\n"
                  "  Board B2\n",
                  {"Part XC3S400 line 0:", "PCB B1 line 0:", "Port CLK line 0: FPGA_PINNUM=P12",
                   "Port LED line 0: FPGA_IOSTANDARD=LVCMOS 33"}},
        TFileCase{"TargetSettingsWithoutTarget", "fpga target settings V1.0\nDevice XC3S400\nEnd\n", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The two FPGA_IOSTANDARD values differ in case alone and must give no message, while the three
// pins in the same record show that the check did run.
TEST(ConstraintFileConflicts, ValuesDifferingOnlyInCaseDoNotConflict) {
    TConstraintProject files;
    TDocumentConstraints& document =
        files.Read(QStringLiteral("Pins.Constraint"),
                   cHeader + "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_IOSTANDARD=lvcmos33|"
                             "FPGA_IOSTANDARD=LVCMOS33|FPGA_PINNUM=P1|FPGA_PINNUM=P2|FPGA_PINNUM=P3\n");
    // All five entries belong to one target and land in one group; the assertion also guards the
    // index 0 used next.
    ASSERT_EQ(document.GetConstraintGroupCount(), 1);
    // The name passed in is only the text that ends each message. Three different values give two
    // messages, because P1 and P3 are not neighbours and are not compared.
    document.GetConstraintGroup(0)->CheckConflictingConstraints(QStringLiteral("Board1"));
    // P1 against P2 and P2 against P3: once per neighbour pair.
    EXPECT_EQ(files.Messages(eError_ConflictingConstraints),
              QStringList({"Port CLK FPGA_PINNUM Constraints P1 And P2 Conflict In Board1",
                           "Port CLK FPGA_PINNUM Constraints P2 And P3 Conflict In Board1"}));
}

// The second record shows that a refused range does not stop the reading: E[1..0] on the next line
// is still expanded.
TEST(ConstraintFileRanges, ARangeTooWideIsOneGroupAndOneMessage) {
    TConstraintProject files;
    TDocumentConstraints& document =
        files.Read(QStringLiteral("Wide.Constraint"),
                   cHeader + "Record=Constraint|TargetKind=Port|TargetId=D[0..2000000000]|FPGA_PINNUM=A1,A2\n"
                             "Record=Constraint|TargetKind=Port|TargetId=E[1..0]|FPGA_PINNUM=B1\n");
    const QStringList groups = TConstraintProject::Groups(document);
    // One group for the wide D record, one for the E record, and two for the elements E1 and E0.
    ASSERT_EQ(groups.size(), 1 + 1 + 2);
    EXPECT_TRUE(groups.contains(QStringLiteral("Port E[1..0] line 3: FPGA_PINNUM=B1")));
    // E0 is at position 1 of a list with a single entry, so it repeats B1.
    EXPECT_TRUE(groups.contains(QStringLiteral("Port E0 inferred line 3: FPGA_PINNUM=B1")));
    // The refused bus keeps its own group with the pin list whole, as no elements exist to share
    // it out to.
    EXPECT_TRUE(groups.contains(QStringLiteral("Port D[0..2000000000] line 2: FPGA_PINNUM=A1,A2")));
    const QStringList messages = files.Messages();
    ASSERT_EQ(messages.size(), 1);
    // The message quotes the entry as it stands in the file, so a user can search for it there.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("TargetId=D[0..2000000000]")))
        << messages[0].toStdString();
}

// A few short records of the widest buses cannot ask for gigabytes: past the document's
// budget a bus is not expanded, and one message names the file.
TEST(ConstraintFileRanges, WideBusesPastTheDocumentsBudgetAreOneMessage) {
    TConstraintProject files;
    QByteArray text = cHeader;
    // Each record asks for 65536 elements with a line of some 60 characters. None names a pin, so
    // the groups hold no constraints and only their number matters.
    for (const char* name : {"A", "B", "C", "D", "E"})
        text += QByteArray("Record=Constraint|TargetKind=Port|TargetId=") + name + "[65535..0]\n";
    // A and B together take 131072 elements and fit; C would bring the total to 196608 and is
    // refused, as are D and E.
    TDocumentConstraints& document = files.Read(QStringLiteral("Wide.Constraint"), text);
    // A group for each record, and one for each element of the two buses that fit.
    EXPECT_EQ(document.GetConstraintGroupCount(), 5 + 2 * 65536);
    const QStringList messages = files.Messages(eError_IllegalBusRangeValue);
    // One message stands for all three refused buses, so the number of messages does not grow with
    // the number of records.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Wide.Constraint"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("3 of them, the first C[65535..0]")))
        << messages[0].toStdString();
}

TEST(ConstraintFileReading, AnUnreadableFileIsEmptyAndReported) {
    TConstraintProject files;
    // The document is built directly on a path for which no text was given, instead of through
    // files.Read, so there is nothing to open.
    TDocumentConstraints document(&files.Project, files.Folder + QStringLiteral("/Missing.Constraint"));
    // Refresh returns true even though the file cannot be opened: the failure shows in the
    // message, not in the result, and a caller that looks at the result alone would miss it.
    EXPECT_TRUE(document.Refresh());
    EXPECT_EQ(document.GetConstraintGroupCount(), 0);
    const QStringList messages = files.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Missing.Constraint")));
    // The document is declared after files and so is destroyed first; the messages are cleared
    // while it still exists.
    files.ClearMessages();
}

TEST(ConstraintFileReading, AChangedFileIsReadAgainWhenTheProjectAsks) {
    TConstraintProject files;
    TDocumentConstraints& document = files.Read(
        QStringLiteral("Pins.Constraint"), cHeader + "Record=Constraint|TargetKind=Port|TargetId=A|X=1\n");
    TConfiguration* all = files.Project.AddConfiguration(cDefaultAllConstraints);
    // The file has not changed since it was read, yet the first call returns true because the
    // configuration was never compiled. The second call below returns false, which shows that the
    // first one brought everything up to date.
    EXPECT_TRUE(files.Project.RefreshChangedConstraints()) << "never compiled";
    EXPECT_FALSE(document.NeedsRefresh());
    EXPECT_FALSE(files.Project.RefreshChangedConstraints());
    // The new text is as long as the old one, so the file's size does not give the change away.
    testing_support::WriteFile(document.FullPath(),
                               cHeader + "Record=Constraint|TargetKind=Port|TargetId=A|X=2\n");
    QFile file(document.FullPath());
    // Setting a file's time needs an open file. ReadWrite keeps the text just written, whereas
    // WriteOnly alone would empty it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Both writes may fall within one tick of the file system's clock; five seconds ahead makes
    // the times differ for certain.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // Asked before the project refreshes, as the refresh reads the file and so ends the need for
    // it.
    EXPECT_TRUE(document.NeedsRefresh());
    EXPECT_TRUE(files.Project.RefreshChangedConstraints());
    // The reference taken before the change shows the new value, so the document was read again in
    // place and not replaced by another object.
    EXPECT_EQ(TConstraintProject::Groups(document), QStringList{"Port A line 2: X=2"});
    // The configuration's groups are rebuilt by the same call. They carry no line number, unlike
    // those of the document.
    EXPECT_EQ(TConstraintProject::Groups(*all), QStringList{"Port A: X=2"});
}

} // namespace

namespace {

TEST(ConstraintDocumentClasses, ConstraintAndHarnessFilesGetTheirOwnClasses) {
    // Declared before the documents that get its address, so it outlives them.
    TProject project;
    // The paths need not exist: only the class and the kind are looked at, and nothing here asks
    // for the contents.
    const auto constraints =
        CreateDocumentOfKind(eIdDocumentConstraints, &project, QStringLiteral("/d/Pins.Constraint"));
    const auto harness =
        CreateDocumentOfKind(eIdDocumentHarnessDefinitions, &project, QStringLiteral("/d/Top.Harness"));
    EXPECT_TRUE(constraints->InheritsFrom(TDocumentConstraints::StaticClass()));
    EXPECT_TRUE(harness->InheritsFrom(TDocumentHarnessDefinitions::StaticClass()));
    EXPECT_EQ(harness->ObjectId, eIdDocumentHarnessDefinitions);
    // The new document must carry the kind over as well, not just be of the right class.
    EXPECT_EQ(harness->CreateSameKind()->ObjectId, eIdDocumentHarnessDefinitions);
}

} // namespace
