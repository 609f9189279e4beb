// The on-chip debug chain built by the whole-project compile on sheets of the fake
// schematic editor: the core records it writes into the project structure (chain order,
// instance names, numbering, memory sizes), the error box for a connector without
// devices, the pins, ports and entries it adds through the hierarchy, the connector
// taken off the top sheet, probes carried up with the warning when they find no label,
// and instruments told their chain position.
#include <gtest/gtest.h>

#include <QFile>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace korvo_builder_test {

// A part at X with the parameters ("name=value" each) and pins ("name" each, at X).
QString Part(const QString& Designator, const QStringList& Parameters, int X = 0,
             const QStringList& Pins = {}, const QString& Library = QStringLiteral("CORE"),
             const QString& Configurator = {}) {
    // Builds one component as JSON text by plain substitution. Nothing is escaped, so a quote or
    // backslash in an argument would break the object.
    QStringList parameters, pins;
    // Splits at the first "=" alone: "Memory_Depth=DefinedBy=ADDR" becomes the name Memory_Depth
    // with the value "DefinedBy=ADDR".
    for (const QString& p : Parameters)
        parameters << QStringLiteral("\"%1\": \"%2\"").arg(p.section(u'=', 0, 0), p.section(u'=', 1));
    // The pins stack upwards from y 10 in steps of 10, at X + 10. Wires in the tests are drawn to
    // these points, so moving them would leave the wires unconnected.
    int y = 0;
    for (const QString& pin : Pins)
        pins << QStringLiteral(
                    R"({"designator": "%1", "name": "%1", "at": [%2, %3], "length": 10, "orientation": 0})")
                    .arg(pin)
                    .arg(X + 10)
                    .arg(y += 10);
    // The first two calls fill %1 and %2 wherever they occur. The last fills %3 to %6 in one pass,
    // so the parameter and pin text put in is not searched for markers again.
    return QStringLiteral(R"({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "ID%1",
        "library": "%5", "configurator": "%6", "at": [%2, 0], "bounds": [%2, 0, %2, 0],
        "parameters": {%3}, "pins": [%4]})")
        .arg(Designator)
        .arg(X)
        .arg(parameters.join(u','), pins.join(u','), Library, Configurator);
}

// A null Order leaves the order parameter out altogether, while an empty but non-null one would
// still write it with no value. The tests pass {} for the missing case and "x" for the unreadable
// one.
QString Device(const QString& Designator, const QString& Order = {}, int X = 0) {
    QStringList parameters{QStringLiteral("KORVO_CORE=Instrument"), QStringLiteral("KORVO_JTAG_DEVICE=True")};
    if (!Order.isNull()) parameters << QStringLiteral("KORVO_JTAG_ORDER=") + Order;
    return Part(Designator, parameters, X);
}

// The symbol starts without sheet entries, so an entry found after a compile was added by that
// compile.
QString Symbol(const QString& Designator, const QString& File, int X = 500) {
    return QStringLiteral(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "S%1",
        "at": [%3, 100], "bounds": [%3, 0, %3, 100], "entries": []})")
        .arg(Designator, File)
        .arg(X);
}

// At X 2000 the pins land at x 2010, with y 10 for TMS, 20 for TCK, 30 for TRST, 40 for TDI and 50
// for TDO. The test that wires the header repeats these positions and this order.
QString Connector() {
    return Part(QStringLiteral("J1"), {QStringLiteral("KORVO_JTAG_CONNECTOR=True")}, 2000,
                {QStringLiteral("TMS"), QStringLiteral("TCK"), QStringLiteral("TRST"), QStringLiteral("TDI"),
                 QStringLiteral("TDO")},
                QStringLiteral("HEADER"));
}

using TSheets = std::vector<std::pair<QString, QStringList>>;

// Compiles small projects written to the test's folder and reads the result back as sorted name
// lists or single objects. The helpers below reach through Project, so they need a project loaded
// first.
class KorvoBuilder : public project_testing::ProjectTest {
protected:
    KorvoBuilder() { fake_editors::InstallSheetFiles(*Env.Sch); }
    // The violations are cleared while the project still exists, since their manager is reached
    // through it. Project is null when a test ended before loading one.
    ~KorvoBuilder() override {
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
    }
    // The sheets (first the top) of a board project, compiled.
    TProject& Compile(const TSheets& Sheets) {
        // A test may compile several times. The earlier project goes first, and the fake editor's
        // sheets are emptied, because the cases reuse the same sheet names with other contents.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Sch->Sheets.clear();
        // The project file is put together along with the sheets: the first one becomes
        // [Document1], the next [Document2], in the order given.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=0\r\n");
        int n = 0;
        for (const auto& [name, objects] : Sheets) {
            File(name, compile_design::Sheet(objects).toUtf8());
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        Project = Load(File(QStringLiteral("Chain.PrjPcb"), text.toUtf8()));
        bool cancelled = false;
        // The result is not looked at here, as the tests judge a compile by the records, nets and
        // messages it leaves. The reference returned is good until the next call, which destroys
        // this project.
        Project->Compile(2, nullptr, cancelled);
        return *Project;
    }
    // Each core record as its designator, ":" and its index.
    QStringList Records() const {
        // The list keeps the order of the structure and is not sorted, so comparing it checks the
        // sequence of the records as well as their indexes.
        QStringList records;
        TProjectStructure& structure = Project->ProjectStructure();
        for (int32_t i = 0; i < structure.GetCount(); ++i)
            if (const TProjectStructureItem* item = structure.GetItem(i);
                SameText(item->GetKind(), "KORVO_CORE"))
                records << item->GetParameter(QStringLiteral("ComponentDesignator")) + u':' +
                               item->GetParameter(QStringLiteral("KORVO_JTAG_INDEX"));
        return records;
    }
    // Gives the first core record with this designator, or null. The project's structure owns it,
    // so it must not be kept past the next Compile.
    const TProjectStructureItem* Record(const QString& Designator) const {
        TProjectStructure& structure = Project->ProjectStructure();
        for (int32_t i = 0; i < structure.GetCount(); ++i)
            if (const TProjectStructureItem* item = structure.GetItem(i);
                SameText(item->GetKind(), "KORVO_CORE") &&
                item->GetParameter(QStringLiteral("ComponentDesignator")) == Designator)
                return item;
        return nullptr;
    }
    // Compares the bare file name, case included, and gives null when no logical document has it.
    TSourceDocument* Document(const QString& Name) const {
        for (TSourceDocument* doc : Project->LogicalDocuments())
            if (doc->FileName() == Name) return doc;
        return nullptr;
    }
    // Null means the sheet has no such part, which the connector tests use to tell whether J1 was
    // taken out. Doc itself must not be null.
    static TPart* PartOf(TSourceDocument* Doc, const QString& Designator) {
        for (int32_t i = 0; i < Doc->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(Doc->Parts.GetItem(i));
                part->LogicalDesignator == Designator)
                return part;
        return nullptr;
    }
    // Sorted, so the order in which pins were added does not matter, but repeats are kept: a pin
    // added twice would show up twice.
    static QStringList PinNames(const TPart* Part) {
        QStringList names;
        for (int32_t i = 0; i < Part->Pins.GetCount(); ++i)
            names << static_cast<TNetItem*>(Part->Pins.GetItem(i))->PinName;
        names.sort();
        return names;
    }
    // The names of the document's items of a kind over all its nets, sorted.
    static QStringList ItemNames(const TSourceDocument* Doc, int32_t Kind) {
        // Walks the nets rather than the sheet's objects, so an item that belongs to no net is not
        // listed. Repeats are kept here too, which lets the tests catch a port placed twice.
        QStringList names;
        for (int32_t n = 0; n < Doc->Nets.GetCount(); ++n)
            for (const TNetItem* item : static_cast<TNet*>(Doc->Nets.GetItem(n))->AllNetItems)
                if (item->ObjectId == Kind) names << item->Id;
        names.sort();
        return names;
    }
    // Names an entry by its symbol and its own name, as in "A.PR1", so equal entries on two
    // symbols stay apart.
    static QStringList EntryNames(const TSourceDocument* Doc) {
        QStringList names;
        for (int32_t s = 0; s < Doc->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(Doc->SheetSymbols.GetItem(s));
            for (int32_t e = 0; e < symbol->GetSheetEntryCount(); ++e)
                names << symbol->LogicalDesignator + u'.' + symbol->Entry(e)->Id;
        }
        names.sort();
        return names;
    }

    std::unique_ptr<TProject> Project;
};

// The same constants name the file written to disk and the file a sheet symbol points to. The two
// must agree for the hierarchy to link up.
const QString cTop = QStringLiteral("Top.SchDoc");
const QString cSub = QStringLiteral("Sub.SchDoc");

// One row of the table below: the sheets to compile, top sheet first, and the records expected in
// their exact order.
struct TRecordCase {
    const char* Name;
    TSheets Sheets;
    QStringList Records;
};

// The chain position is worked out from several keys, and each row isolates one of them. The
// designators are compared with their numbers as numbers, since plain text order would put U10
// before U2.
TEST_F(KorvoBuilder, CoreRecordsFollowTheChainOrder) {
    const QString memory = QStringLiteral("KORVO_CORE=Memory_Data");
    // Two rows show what outranks the order parameter. U9 has order 5 but still comes before U1
    // with order 0, being a hard processor, and U1 with order 9 on the top sheet comes before U3
    // with order 0 below it, so orders are not compared across the two sheets.
    const TRecordCase cases[] = {
        {"no core: no record", {{cTop, {compile_design::Resistor("R1", 0, 0)}}}, {}},
        {"equal orders sort U2 before U10",
         {{cTop, {Device("U10", "0", 0), Device("U2", "0", 100)}}},
         {"U2:0", "U10:1"}},
        {"a missing or unreadable order sorts as -1",
         {{cTop, {Device("U1", "0", 0), Device("U5", {}, 100), Device("U7", "x", 200)}}},
         {"U5:0", "U7:1", "U1:2"}},
        {"one sheet under two symbols gives an instance per symbol",
         {{cTop, {Symbol("S1", cSub, 500), Symbol("S2", cSub, 900)}}, {cSub, {Device("U3")}}},
         {"S1_U3:0", "S2_U3:1"}},
        {"cores off the chain are numbered on their own",
         {{cTop, {Part("M1", {memory}, 0), Device("U1", "0", 100), Part("M2", {memory}, 200)}}},
         {"U1:0", "M1:0", "M2:1"}},
        {"a hard processor takes index 0",
         {{cTop,
           {Device("U1", "0", 0),
            Part("U9", {"KORVO_CORE=Processor_Hard", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=5"}, 300, {},
                 "PPC405A")}}},
         {"U9:0", "U1:1"}},
        {"devices of the top sheet come before a sub-sheet's",
         {{cTop, {Symbol("A1", cSub), Device("U1", "9")}}, {cSub, {Device("U3", "0")}}},
         {"U1:0", "U3:1"}},
    };
    for (const TRecordCase& c : cases) {
        // Each row starts from a fresh project, and a failed expectation does not stop the loop,
        // so the row's name in the message tells which one broke.
        Compile(c.Sheets);
        EXPECT_EQ(Records(), c.Records) << c.Name;
        EXPECT_TRUE(Boxes().isEmpty()) << c.Name;
    }
}

// The project is loaded by hand because Compile writes schematic sheets, and here the sole
// document is a text file.
TEST_F(KorvoBuilder, NothingHappensWithoutASchematicTopLevel) {
    File(QStringLiteral("Notes.txt"), "text");
    Project = Load(File(QStringLiteral("Loose.PrjPcb"),
                        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Notes.txt\r\n"));
    bool cancelled = false;
    Project->Compile(2, nullptr, cancelled);
    EXPECT_TRUE(Records().isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
}

// M1 is a memory core off the chain, which gets a record in a project with no connector. Finding
// none here shows that the error stops the work before any record is written, not just the chain's
// own.
TEST_F(KorvoBuilder, AConnectorWithoutDevicesShowsTheErrorAndWritesNothing) {
    Compile({{cTop, {Connector(), Part("M1", {"KORVO_CORE=Memory_Data"}, 0)}}});
    // The box holds one text of two lines parted by a carriage return, and the comparison of the
    // whole list also rules out a second box.
    EXPECT_EQ(Boxes(),
              QStringList{QStringLiteral("Error:A KORVO_JTAG_CONNECTOR part was found on the top sheet\r"
                                         "There were no Korvo JTAG Parts Found in the Project")});
    EXPECT_TRUE(Records().isEmpty());
    EXPECT_NE(PartOf(Document(cTop), "J1"), nullptr) << "the connector stays";
}

TEST_F(KorvoBuilder, OneDeviceOnTheTopSheetGetsTheFivePinsOnLabelledNets) {
    // Device gives U1 no pins of its own, so the five found afterwards all come from the compile.
    TProject& project = Compile({{cTop, {Device("U1", "0")}}});
    TSourceDocument* top = Document(cTop);
    EXPECT_EQ(PinNames(PartOf(top, "U1")), QStringList({"TCK", "TDI", "TDO", "TMS", "TRST"}));
    // A single device has no neighbour to pass its data on to, so no label with this text may
    // appear on the sheet.
    EXPECT_EQ(ItemNames(top, eIdNetLabel).filter("JTAG_KORVO_LINK"), QStringList());
    // Four ports for five pins: TRST is missing because its net goes to the VCC power object
    // instead of leaving the sheet.
    EXPECT_EQ(ItemNames(top, eIdPort),
              QStringList({"JTAG_KORVO_TCK", "JTAG_KORVO_TDI", "JTAG_KORVO_TDO", "JTAG_KORVO_TMS"}))
        << "without a connector the chain leaves through top-level ports";
    EXPECT_EQ(ItemNames(top, eIdPowerObject), QStringList{"VCC"}) << "TRST is tied high";
    const TProjectStructureItem* record = Record("U1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetParameter("BaseComponentDesignator"), "U1");
    EXPECT_EQ(record->GetParameter("DocumentName"), cTop);
    EXPECT_EQ(record->GetParameter("LibraryReference"), "CORE");
    EXPECT_EQ(record->GetParameter("KORVO_CORE"), "Instrument");
    // The structure file the compile leaves holds the record.
    QFile file(project.ProjectStructure().GetFileName());
    // Reads the file back from disk, as the checks above see just the structure in memory. The
    // closing "|" in the text keeps a designator such as U10 from matching U1.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Record=KORVO_CORE|ComponentDesignator=U1|"));
}

// Data runs in series and the clock in parallel: JTAG_KORVO_TDI enters U9, U9's TDO feeds U1's
// TDI, and U1's TDO leaves as JTAG_KORVO_TDO, while both parts share one TCK net.
TEST_F(KorvoBuilder, AHardProcessorLeadsTheChainIntoTheSoftDevices) {
    Compile({{cTop,
              {Device("U1", "0", 0),
               Part("U9", {"KORVO_CORE=Processor_Hard", "KORVO_JTAG_DEVICE=True"}, 300, {}, "PPC405A")}}});
    TSourceDocument* top = Document(cTop);
    // Finds the net by the part and pin on it and gives null if there is none. Items such as
    // labels may carry no part, hence the test of item->Part before it is used.
    const auto netOfPin = [&](const char* Part, const char* Pin) -> TNet* {
        for (int32_t n = 0; n < top->Nets.GetCount(); ++n) {
            auto* net = static_cast<TNet*>(top->Nets.GetItem(n));
            for (const TNetItem* item : net->AllNetItems)
                if (item->Part && item->Part->LogicalDesignator == Part && item->PinName == Pin) return net;
        }
        return nullptr;
    };
    // Uses Net without a check, so the nets are asserted to exist before most calls.
    const auto labels = [](const TNet* Net) {
        QStringList names;
        for (const TNetItem* item : Net->AllNetItems)
            if (item->ObjectId == eIdNetLabel) names << item->Id;
        return names;
    };
    TNet* input = netOfPin("U9", "TDI");
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(labels(input).contains("JTAG_KORVO_TDI")) << "the chain's input";
    TNet* link = netOfPin("U9", "TDO");
    ASSERT_NE(link, nullptr);
    // Equal pointers mean the very same net, which is stronger than two nets with the same name.
    EXPECT_EQ(link, netOfPin("U1", "TDI")) << "the hard processor feeds the soft chain";
    // Were the link also labelled JTAG_KORVO_TDI, it would be one net with the chain's input, and
    // U1 would be fed past U9.
    EXPECT_FALSE(labels(link).contains("JTAG_KORVO_TDI")) << "the link does not join the input by name";
    EXPECT_EQ(netOfPin("U9", "TCK"), netOfPin("U1", "TCK"));
    EXPECT_TRUE(labels(netOfPin("U1", "TDO")).contains("JTAG_KORVO_TDO"));
}

TEST_F(KorvoBuilder, TheChainJoinsTheConnectorWhichLeavesTheTopSheet) {
    // The connector's pins sit on nets of their own, labelled for the check.
    QStringList top{Connector(), Device("U1", "0"), Device("U2", "1", 300)};
    // Repeats the pin positions of the connector: each wire starts at x 2010 on its pin and runs
    // to 2100, with the label at 2050 on it. The names must stay in the order Connector uses, or a
    // label would land on another pin's net.
    int y = 0;
    for (const char* pin : {"TMS", "TCK", "TRST", "TDI", "TDO"}) {
        y += 10;
        top << QStringLiteral(R"({"kind": "wire", "vertices": [[2010, %1], [2100, %1]]})").arg(y)
            << QStringLiteral(R"({"kind": "label", "text": "HDR_%1", "at": [2050, %2]})")
                   .arg(QLatin1String(pin))
                   .arg(y);
    }
    Compile({{cTop, top}});
    TSourceDocument* doc = Document(cTop);
    EXPECT_EQ(PartOf(doc, "J1"), nullptr) << "taken out of the sheet";
    // The part list alone would not show a pin left behind on a net, so the items of all nets are
    // searched as well.
    for (int32_t n = 0; n < doc->Nets.GetCount(); ++n)
        for (const TNetItem* item : static_cast<TNet*>(doc->Nets.GetItem(n))->AllNetItems)
            EXPECT_TRUE(!item->Part || item->Part->LogicalDesignator != "J1")
                << "no pin of the connector is left";
    EXPECT_EQ(ItemNames(doc, eIdPort), QStringList()) << "no top-level ports with a connector";
    EXPECT_EQ(Records(), QStringList({"U1:0", "U2:1"}));
    EXPECT_EQ(PinNames(PartOf(doc, "U1")), QStringList({"TCK", "TDI", "TDO", "TMS", "TRST"}));
    // Each header net now carries its chain label.
    for (const char* pin : {"TMS", "TCK", "TRST", "TDI", "TDO"}) {
        // Stays false when no net has the HDR_ label, so a header net that got lost fails the
        // check just like one that was not joined. TRST is expected here too: with a connector it
        // gets a chain label, where without one it is tied to VCC.
        bool joined = false;
        for (int32_t n = 0; n < doc->Nets.GetCount(); ++n) {
            QStringList labels;
            for (const TNetItem* item : static_cast<TNet*>(doc->Nets.GetItem(n))->AllNetItems)
                if (item->ObjectId == eIdNetLabel) labels << item->Id;
            if (labels.contains(QStringLiteral("HDR_") + pin))
                joined = labels.contains(QStringLiteral("JTAG_KORVO_") + pin);
        }
        EXPECT_TRUE(joined) << pin;
    }
}

// A depth is two to the power of the number of address lines, a width is the number of data lines.
// ADDR[11..0] has 12 lines and gives 4096, DATA[31..0] gives 32, and WIDE[31..0] gives 4294967296,
// one more than 32 unsigned bits can hold. HUGE[63..0] would need two to the power of 64, which
// does not fit 64 bits.
TEST_F(KorvoBuilder, MemorySizesComeFromTheBusPinsTheyNameIn64Bits) {
    const QStringList pins{"ADDR[11..0]", "DATA[31..0]", "WIDE[31..0]", "HUGE[63..0]", "PLAIN"};
    Compile({{cTop,
              {Part("M1",
                    {"KORVO_CORE=Memory_Program", "Memory_Depth=DefinedBy=ADDR",
                     "Memory_Width=DefinedBy=DATA", "Memory_DepthA=DefinedBy=WIDE",
                     "Memory_DepthB=DefinedBy=HUGE", "Memory_WidthA=DefinedBy=PLAIN", "Memory_WidthB=7"},
                    0, pins)}}});
    const TProjectStructureItem* record = Record("M1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetParameter("Memory_Depth"), "4096");
    EXPECT_EQ(record->GetParameter("Memory_Width"), "32");
    EXPECT_EQ(record->GetParameter("Memory_DepthA"), "4294967296") << "a 32-bit address bus";
    EXPECT_EQ(record->GetParameter("Memory_DepthB"), "DefinedBy=HUGE") << "too wide: unchanged";
    EXPECT_EQ(record->GetParameter("Memory_WidthA"), "DefinedBy=PLAIN") << "a pin without a range";
    EXPECT_EQ(record->GetParameter("Memory_WidthB"), "7");
    // One error for the whole part: the bus that is too wide is reported, while the pin without a
    // range and the plain number 7 pass without a message.
    EXPECT_EQ(Env.Workspace->Messages().OfClass("[Error]").size(), 1);
    // value(0) gives an empty string for an empty list, so a missing message fails the check
    // instead of ending the run.
    EXPECT_TRUE(Env.Workspace->Messages().OfClass("[Error]").value(0).contains("Memory_DepthB of M1"));
}

// Five levels: Top places L1, L1 places L2 ... L4 holds a hard processor and a probe.
TSheets FiveLevels(const QStringList& TopExtra) {
    // Every symbol is called A and each sheet is placed once, so the names met on the way up
    // differ only by the level they are on. TopExtra adds objects to the top sheet, the one place
    // the two probe tests differ.
    TSheets sheets{{cTop, QStringList{Symbol("A", "L1.SchDoc")} + TopExtra}};
    for (int level = 1; level <= 3; ++level)
        sheets.push_back({QStringLiteral("L%1.SchDoc").arg(level),
                          {Symbol("A", QStringLiteral("L%1.SchDoc").arg(level + 1))}});
    // The probe at (50, 500) lies on the wire from (0, 500) to (100, 500), which gives it a net to
    // carry upwards.
    sheets.push_back({QStringLiteral("L4.SchDoc"),
                      {Part("U9", {"KORVO_CORE=Processor_Hard", "KORVO_JTAG_DEVICE=True"}, 0, {}, "PPC405A"),
                       R"j({"kind": "wire", "vertices": [[0, 500], [100, 500]]})j",
                       R"j({"kind": "probe", "at": [50, 500], "parameters": {"InstrumentProbe": "PR1"}})j"}});
    return sheets;
}

// Six names climb from L4 to the top: the five pins of U9, prefixed with its designator, and the
// probe PR1. The lists are compared whole, so a second port or entry of the same name on a level
// would fail.
TEST_F(KorvoBuilder, HardProcessorNetsAndProbesClimbOncePerLevel) {
    Compile(FiveLevels({}));
    EXPECT_EQ(Records(), QStringList{"U9:0"});
    for (int level = 1; level <= 4; ++level) {
        TSourceDocument* doc = Document(QStringLiteral("L%1.SchDoc").arg(level));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ItemNames(doc, eIdPort),
                  QStringList({"PR1", "U9_JTAG_KORVO_TCK", "U9_JTAG_KORVO_TDI", "U9_JTAG_KORVO_TDO",
                               "U9_JTAG_KORVO_TMS", "U9_JTAG_KORVO_TRST"}))
            << "level " << level;
        // L4 is the lowest sheet and has no symbol, so there are no entries to count on it.
        if (level < 4) {
            EXPECT_EQ(EntryNames(doc).size(), 6) << "one entry per name on level " << level;
        }
    }
    EXPECT_EQ(EntryNames(Document(cTop)),
              QStringList({"A.PR1", "A.U9_JTAG_KORVO_TCK", "A.U9_JTAG_KORVO_TDI", "A.U9_JTAG_KORVO_TDO",
                           "A.U9_JTAG_KORVO_TMS", "A.U9_JTAG_KORVO_TRST"}));
    EXPECT_EQ(PinNames(PartOf(Document("L4.SchDoc"), "U9")),
              QStringList({"TCK", "TDI", "TDO", "TMS", "TRST"}));
    // The probe found no label on the top sheet.
    const QStringList warnings = Env.Workspace->Messages().OfClass("[Warning]").filter("Instrument Probe");
    // Asserted, not just expected, because the next lines index the list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("Text=Failed to Connect Instrument Probe PR1 / "));
    // The warning points to L4, where the probe sits, although the label was missed on the top
    // sheet four levels up.
    EXPECT_TRUE(warnings[0].endsWith(
        QStringLiteral("FullDocumentPath=") + Folder +
        "/L4.SchDoc|Kind=NetlistObject|ObjectKind=Probe|TargetFileName=L4.SchDoc|PrimaryId=PR1"))
        << warnings[0].toStdString();
}

TEST_F(KorvoBuilder, AProbeWithItsLabelOnTheTopSheetIsJoinedSilently) {
    // The label PR1 sits on a wire of its own on the top sheet. It matches the probe by name
    // alone, as nothing is drawn between the wire and the symbol.
    Compile(FiveLevels({R"j({"kind": "wire", "vertices": [[0, 900], [100, 900]]})j",
                        R"j({"kind": "label", "text": "PR1", "at": [50, 900]})j"}));
    EXPECT_TRUE(Env.Workspace->Messages().OfClass("[Warning]").filter("Instrument Probe").isEmpty());
}

// Sub places Loop and Loop places Sub again, so a walk down the symbols that did not notice a
// sheet already on its path would never end. Each device is still recorded once, the one on the
// upper sheet first.
TEST_F(KorvoBuilder, ASheetThatPlacesItselfEndsTheWalks) {
    Compile({{cTop, {Symbol("A", cSub)}},
             {cSub, {Symbol("B", "Loop.SchDoc"), Device("U1", "0")}},
             {"Loop.SchDoc", {Symbol("C", cSub), Device("U2", "0")}}});
    EXPECT_EQ(Records(), QStringList({"U1:0", "U2:1"}));
}

TEST_F(KorvoBuilder, InstrumentsAreToldTheirChainPosition) {
    const QString log = Folder + QStringLiteral("/fake.log");
    // The log's path and the module are settings of the whole process, so both are made before the
    // compile and taken back right after it, ahead of any assertion that could leave the test
    // early.
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(QStringLiteral("Tunewright")));
    Compile({{cTop,
              {Part("U1", {"KORVO_CORE=Instrument", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=0"}, 0, {},
                    "DIO", "DIGITAL_IO"),
               Part("U2", {"KORVO_CORE=Instrument", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=1"}, 100, {},
                    "OTHER", "OTHER"),
               Part("U3", {"KORVO_CORE=Instrument", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=2"}, 200, {},
                    "MEM", "MEMORY_INSTRUMENT")}}});
    rt_plugin_testing::SetTunewrightModule(QString());
    qunsetenv("RACKMERE_FAKE_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // U2 has another configurator and is not told anything, yet it keeps its place in the chain:
    // U3 gets 2, its chain position, and not 1, its place among the instruments configured.
    EXPECT_EQ(
        QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
        QStringList({"Tunewright: configure U1 InternalID=0", "Tunewright: configure U3 InternalID=2"}));
}

// Without the configurator module the compile says, once, what the instruments go without.
TEST_F(KorvoBuilder, WithoutTheConfiguratorTheInstrumentsIdsAreSaidMissing) {
    // Relies on no module being set, which is why the test before puts the setting back. Two
    // instruments would need it, but one warning is expected, and it names the first in the chain.
    Compile({{cTop,
              {Part("U1", {"KORVO_CORE=Instrument", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=0"}, 0, {},
                    "DIO", "DIGITAL_IO"),
               Part("U3", {"KORVO_CORE=Instrument", "KORVO_JTAG_DEVICE=True", "KORVO_JTAG_ORDER=1"}, 200, {},
                    "MEM", "MEMORY_INSTRUMENT")}}});
    const QStringList warnings = Env.Workspace->Messages().OfClass("[Warning]").filter("Tunewright");
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains("The internal id of the instrument U1 needs the module Tunewright"))
        << warnings[0].toStdString();
}

} // namespace korvo_builder_test
