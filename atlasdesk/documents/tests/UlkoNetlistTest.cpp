// The Ulko netlist through the board loader "LoadULKOPCB" (the fake module in
// tests/System, which opens JSON files as the loader's netlists): parts, pins, nets and net
// classes as the loader gives them; a loader that is missing or reads nothing is a warning
// with the file, and a failing loader operation an error that leaves the document empty.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ReaderUlkoNetlist.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Modules.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "testing/InterfaceSlots.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/NetListText.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The "line" numbers count from 0, so an object is located at its number plus 1. Names match in
// any case: component "u1" repeats U1, node "r1" means R1, and pins "a" and "A" of U1 are one pin.
// X9 names no component and MISSING names no net.
const char* const cNetlist = R"({
  "components": [
    {"line": 2, "designator": "U1", "libraryReference": "SN7400", "partType": "7400",
     "attributes": {"Description": "Quad NAND"}},
    {"line": 5, "designator": "R1", "libraryReference": "RES", "partType": "10k"},
    {"line": 7, "designator": "u1", "libraryReference": "OTHER", "partType": "7402"}
  ],
  "nets": [
    {"line": 10, "name": "GND", "nodes": [{"line": 11, "designator": "U1", "pin": "7"},
                                          {"line": 12, "designator": "r1", "pin": "2"},
                                          {"line": 13, "designator": "X9", "pin": "1"}]},
    {"line": 15, "name": "VCC", "nodes": [{"line": 16, "designator": "U1", "pin": "14"}]},
    {"line": 18, "name": "NC", "nodes": []},
    {"line": 19, "name": "SIG", "nodes": [{"line": 20, "designator": "U1", "pin": "a"},
                                          {"line": 21, "designator": "R1", "pin": "1"},
                                          {"line": 22, "designator": "U1", "pin": "A"}]}
  ],
  "classes": [{"line": 30, "name": "POWER", "members": ["gnd", "VCC", "MISSING"]}]
})";

// Reads two counters from the fake loader through a function it exports: netlists opened and
// netlists released, as text with a space between. The static handle loads the module once and
// keeps it for the whole run, so the counters go on from test to test and callers must compare
// differences. The result is empty if the module or the function is not found.
QString LoaderCounts() {
    static HMODULE module =
        LoadLibrary(testing_support::TestsDir() + QStringLiteral("/System/LoadULKOPCB.so"));
    using TCounts = const char* (*)();
    const auto counts =
        module ? reinterpret_cast<TCounts>(GetProcAddress(module, "FakeLoadULKOPCB_Counts")) : nullptr;
    return counts ? QString::fromUtf8(counts()) : QString();
}

class UlkoNetlist : public ::testing::Test {
protected:
    ~UlkoNetlist() override {
        if (Document) Document->ClearModel();
    }
    // Registers the loader with the client under its name without starting it; the read does that.
    // Tests that skip this call see a missing loader.
    void StartableLoader() {
        Loader = project_testing::StartSystemModule(QStringLiteral("LoadULKOPCB.so"), Env.Client.Get());
        ASSERT_NE(Loader, nullptr);
        Env.Client->ServeWhenStarted(QStringLiteral("LoadULKOPCB"), Loader.Get());
    }
    // Writes the content over the same Board.NET and reads it into a new document, after clearing
    // the old one's model. Pointers to parts or nets from an earlier Read are dead after this.
    TSourceDocument& Read(const QByteArray& Content) {
        if (Document) Document->ClearModel();
        const QString path = testing_support::WriteFile(Folder + QStringLiteral("/Board.NET"), Content);
        Document = CreateDocumentOfKind(eIdDocumentULKONetlist, nullptr, path);
        Document->ReadModel();
        return *Document;
    }
    TPart* PartNamed(const QString& Designator) const { return testing_support::PartNamed(*Document, Designator); }
    TNet* NetNamed(const QString& Name) const { return testing_support::NetNamed(*Document, Name); }
    QStringList Warnings() const { return Env.Lines().filter(QStringLiteral("Class=[Warning]")); }

    testing_support::TModelTestEnvironment Env;
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    InterfacePtr<IServerModule> Loader;
    // Declared last so that it is destroyed first, before the loader and the client it was read
    // through.
    std::unique_ptr<TSourceDocument> Document;
};

} // namespace

TEST_F(UlkoNetlist, TheLoadersDesignBecomesPartsNetsAndClasses) {
    StartableLoader();
    // Taken before the read, since the counters also hold the reads of earlier tests.
    const QString before = LoaderCounts();
    Read(cNetlist);
    EXPECT_TRUE(Env.Client->Started.contains(QStringLiteral("LoadULKOPCB")))
        << "the binder starts the loader";
    EXPECT_NE(dynamic_cast<TDocumentULKONetlist*>(Document.get()), nullptr);
    EXPECT_EQ(Document->FindParameter(QStringLiteral("FileName"))->Value, QStringLiteral("Board.NET"));

    // The third component, "u1", matches U1 and is dropped, so the first entry wins and U1 keeps
    // SN7400 rather than OTHER.
    ASSERT_EQ(Document->Parts.GetCount(), 2) << "a designator already read is passed over";
    TPart* u1 = PartNamed("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->DesignItemID, QStringLiteral("SN7400"));
    EXPECT_EQ(u1->LibraryIdentifier, QStringLiteral("SN7400"));
    EXPECT_EQ(u1->Comment, QStringLiteral("7400"));
    EXPECT_EQ(u1->Description, QStringLiteral("Quad NAND"));
    EXPECT_EQ(u1->LocationX, 1);
    EXPECT_EQ(u1->LocationY, 3);
    EXPECT_EQ(PartNamed("R1")->Description, QString());
    EXPECT_EQ(u1->Pins.GetCount(), 3) << "7, 14 and a (A is the same pin)";

    // The text has one entry for a net with pins, and its pins are sorted. SIG lists U1-a, R1-1
    // and U1-A, which become two pins; GND lists U1-7 and r1-2 and loses X9-1; VCC has U1-14. NC
    // has no pin and no entry, so the count of nets is checked on its own.
    EXPECT_EQ(testing_support::NetListText(*Document), QStringLiteral("R1-1 U1-a|R1-2 U1-7|U1-14"));
    EXPECT_EQ(Document->Nets.GetCount(), 4) << "the empty net stays";
    ASSERT_NE(NetNamed("NC"), nullptr);
    EXPECT_EQ(NetNamed("GND")->LocationY, 11);
    EXPECT_EQ(NetNamed("GND")->AllNetItems.front()->LocationY, 12);

    ASSERT_EQ(Document->NetClasses.GetCount(), 1);
    auto* power = static_cast<TNetClass*>(Document->NetClasses.GetItem(0));
    EXPECT_EQ(power->Name, QStringLiteral("POWER"));
    // Members take the spelling of the net they match, so "gnd" becomes "GND". MISSING is left out
    // without a message, as the single warning below is about X9.
    EXPECT_EQ(power->MemberNames, (QStringList{"GND", "VCC"}));
    EXPECT_EQ(power->LocationY, 31);

    const QStringList warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1) << Env.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("\"X9-1\" of net \"GND\" names no component")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("(Board.NET line 14)"))) << warnings[0].toStdString();
    const QStringList counts = LoaderCounts().split(u' '), was = before.split(u' ');
    ASSERT_EQ(counts.size(), 2);
    // One read must open one netlist and give one back; a difference of 0 in the second number
    // would mean that the loader still holds it.
    EXPECT_EQ(counts[0].toInt() - was[0].toInt(), 1);
    EXPECT_EQ(counts[1].toInt() - was[1].toInt(), 1) << "the netlist goes back to the loader";
    EXPECT_TRUE(Answers.Asked.empty());
}

TEST_F(UlkoNetlist, LineNumbersAtTheEndsOfTheRangeLocateOnTheFirstOrLastLine) {
    // The loader's lines come from the file it read: the largest number stays the last
    // line (one more would overflow), and one below 0 is the first.
    StartableLoader();
    Read(R"({"components": [{"line": 2147483647, "designator": "U1"}, {"line": -7, "designator": "U2"}],
             "nets": [{"line": -1, "name": "N", "nodes": [{"line": 2147483647, "designator": "U1", "pin": "1"},
                                                            {"line": 2147483647, "designator": "X", "pin": "1"}]}],
             "classes": [{"line": -2147483648, "name": "C", "members": ["N"]}]})");
    ASSERT_NE(PartNamed("U1"), nullptr);
    EXPECT_EQ(PartNamed("U1")->LocationY, 2147483647);
    // -7 plus 1 is -6, which is no line, so it is raised to 1. For the net, -1 plus 1 is 0 and
    // also becomes 1. At the other end 2147483647 is the largest 32-bit number and is kept as it
    // is.
    EXPECT_EQ(PartNamed("U2")->LocationY, 1);
    ASSERT_NE(NetNamed("N"), nullptr);
    EXPECT_EQ(NetNamed("N")->LocationY, 1);
    EXPECT_EQ(NetNamed("N")->AllNetItems.front()->LocationY, 2147483647);
    ASSERT_EQ(Document->NetClasses.GetCount(), 1);
    EXPECT_EQ(static_cast<TNetClass*>(Document->NetClasses.GetItem(0))->LocationY, 1);
    const QStringList warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1);
    // The warning for the unknown "X" must keep to the same limits as the stored locations.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("(Board.NET line 2147483647)"))) << warnings[0].toStdString();
}

TEST_F(UlkoNetlist, ALoaderThatIsMissingOrGivesNothingIsAWarningWithTheFile) {
    struct TCase {
        const char* Name;
        bool WithLoader;
        QByteArray Content;
        const char* Warning;
    };
    // The case without a loader must run first, because the loop registers the loader once and it
    // stays for the later cases. Those two fail at different steps: the loader returns no netlist,
    // or a netlist without a design.
    const TCase cases[] = {
        {"no loader", false, cNetlist, "loader \"LoadULKOPCB\" is not available"},
        {"no netlist", true, "not a netlist", "read no netlist"},
        {"no design", true, R"({"noDesign": true})", "gave no design"},
    };
    for (const TCase& c : cases) {
        Env.ClearLines();
        if (c.WithLoader && !Loader) StartableLoader();
        Read(c.Content);
        EXPECT_EQ(Document->Parts.GetCount(), 0) << c.Name;
        EXPECT_EQ(Document->Nets.GetCount(), 0) << c.Name;
        const QStringList warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1) << c.Name;
        EXPECT_TRUE(warnings[0].contains(QLatin1String(c.Warning))) << warnings[0].toStdString();
        // The file stands without a line number, since the trouble lies with the file as a whole.
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("(Board.NET)"))) << warnings[0].toStdString();
        EXPECT_TRUE(
            Env.Workspace->Messages().Messages.last().contains(QStringLiteral("FullDocumentPath=") + Folder))
            << "the warning cross-probes to the file";
    }
    EXPECT_TRUE(Answers.Asked.empty());
}

TEST_F(UlkoNetlist, AFailingLoaderOperationEndsTheReadWithAnErrorAndNothingRead) {
    StartableLoader();
    for (const char* fail : {"Design", "Components", "Nets", "Classes"}) {
        Answers.Asked.clear();
        // Taken anew in each round, because the counters also move with the rounds before.
        const QString before = LoaderCounts();
        QByteArray content = cNetlist;
        // Puts "fail" in front of the "components" key, which occurs once in the text, so the
        // start becomes "fail": "Nets", "components": [ and the rest of the netlist is unchanged.
        content.replace("\"components\"", QByteArray("\"fail\": \"") + fail + "\", \"components\"");
        Read(content);
        EXPECT_EQ(Document->Parts.GetCount(), 0) << fail;
        EXPECT_EQ(Document->Nets.GetCount(), 0) << fail;
        EXPECT_EQ(Document->NetClasses.GetCount(), 0) << fail;
        ASSERT_EQ(Answers.Asked.size(), 1u) << fail;
        EXPECT_TRUE(
            Answers.Asked[0].Msg.startsWith(QStringLiteral("Ulko netlist Board.NET could not be read")))
            << Answers.Asked[0].Msg.toStdString();
        // The second counter must rise by one although the read broke off, so the release has to
        // be reached on the failing path as well.
        EXPECT_EQ(LoaderCounts().section(u' ', 1).toInt() - before.section(u' ', 1).toInt(), 1)
            << fail << ": the netlist goes back all the same";
    }
}

// The loader is an outside module: its operations keep their slots, counted from 1 after
// the three of IInterface.
TEST(UlkoLoaderInterfaces, OperationsSitAtTheirPositions) {
    // Calls reach the loader by position, so these numbers must not change when an interface is
    // edited. GetAttributeByName at 8 is entry 11 of the table; positions 6 and 7 before it are
    // not checked here but must stay taken, or the call would reach a different operation.
    testing_support::ExpectOperationsAtTheirSlots({
        testing_support::SlotOf<IUlkoPcbLoader>(5, "OpenNetlist"),
        testing_support::SlotOf<IUlkoPcbLoader>(10, "ReleaseNetlist"),
        testing_support::SlotOf<IUlkoNetlist>(2, "GetDesign"),
        testing_support::SlotOf<IUlkoDesign>(3, "GetComponentCount"),
        testing_support::SlotOf<IUlkoDesign>(4, "GetComponent"),
        testing_support::SlotOf<IUlkoDesign>(5, "GetNetCount"),
        testing_support::SlotOf<IUlkoDesign>(6, "GetNet"),
        testing_support::SlotOf<IUlkoDesign>(7, "GetNetClassCount"),
        testing_support::SlotOf<IUlkoDesign>(8, "GetNetClass"),
        testing_support::SlotOf<IUlkoComponent>(2, "GetLineNumber"),
        testing_support::SlotOf<IUlkoComponent>(3, "GetDesignator"),
        testing_support::SlotOf<IUlkoComponent>(4, "GetLibraryReference"),
        testing_support::SlotOf<IUlkoComponent>(5, "GetPartType"),
        testing_support::SlotOf<IUlkoComponent>(8, "GetAttributeByName"),
        testing_support::SlotOf<IUlkoAttribute>(4, "GetValue"),
        testing_support::SlotOf<IUlkoNet>(2, "GetLineNumber"),
        testing_support::SlotOf<IUlkoNet>(3, "GetName"),
        testing_support::SlotOf<IUlkoNet>(4, "GetNodeCount"),
        testing_support::SlotOf<IUlkoNet>(5, "GetNode"),
        testing_support::SlotOf<IUlkoNode>(2, "GetLineNumber"),
        testing_support::SlotOf<IUlkoNode>(3, "GetDesignator"),
        testing_support::SlotOf<IUlkoNode>(4, "GetPinText"),
        testing_support::SlotOf<IUlkoNetClass>(2, "GetLineNumber"),
        testing_support::SlotOf<IUlkoNetClass>(3, "GetName"),
        testing_support::SlotOf<IUlkoNetClass>(4, "GetMemberCount"),
        testing_support::SlotOf<IUlkoNetClass>(5, "GetMemberName"),
    });
}
