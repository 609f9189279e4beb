// Job handlers: the kind chosen per output, the bookmark tree of sheets, parts, pins and nets
// with its qualifiers, sheet keys and bookmark names, the locators against pages as tables,
// and a whole medium published through the recording generator's pages with the project's
// variant, output folder and print-what choice put back afterwards.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/outputs/JobHandler.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/tests/PrintingTestSupport.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "platform/Exception.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/idl/PcbPrintInterfacesStubs.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace job_handler_test {

using namespace atlasdesk;

// Runs each row through CreateJobHandler and names the class that comes back. Both the output's
// name and its kind count: of the SCH rows one gives the plain SCH handler, while the bill of
// materials and the rules check give narrower ones. A kind or name without a handler gives a null
// pointer, read here as "none".
TEST(JobHandlers, EachOutputGetsTheHandlerOfItsKind) {
    outputs_testing::TOutputManagerScope scope;
    struct TCase {
        const char* Output;
        const char* Kind;
        const char* Handler;
    };
    // The two spellings of bom_parttype show that the output's name is compared without regard to
    // case. The row with kind "sch" shows that the kind is compared exactly: the same output with
    // "SCH" gets a handler, with "sch" none.
    const TCase cases[] = {
        {"Schematic Print", "SCH", "SCH"},    {"bom_parttype", "SCH", "BOM"},
        {"BOM_PARTTYPE", "SCH", "BOM"},       {"electrical rules check", "SCH", "ERC"},
        {"Bus Print", "CORVANE", "Corvane"},  {"PCB Prints", "PCB", "PCB"},
        {"Design Rules Check", "PCB", "DRC"}, {"Waves", "SIMDATA", "SDF"},
        {"Schematic Print", "sch", "none"},   {"Netlist", "TEXT", "none"},
    };
    TOutputGroup group(nullptr);
    TPublishPDFSettings settings;
    for (const TCase& c : cases) {
        // Output and kind are joined into the module's name, so no two rows share one, although
        // "Schematic Print" occurs twice.
        TPredefinedOutput& output =
            scope.Add(QStringLiteral("Module ") + c.Output + c.Kind, QLatin1String(c.Output),
                      eOutputCategory_Documentation, {eOutputCanGenerateMetaPages}, QLatin1String(c.Kind));
        TOutputConfiguration* configuration = group.AddOutputConfiguration(QLatin1String(c.Output), output);
        const std::unique_ptr<TJobHandler> handler =
            CreateJobHandler(nullptr, QString(), configuration, &settings);
        TJobHandler* h = handler.get();
        // The order of these casts matters. A dynamic_cast also succeeds for a base class, so the
        // narrower handlers are tried before SCH and PCB; the other way round, a handler derived
        // from one of those would be reported as its base and the row would compare the wrong
        // name. "base" is left for a handler of a class not listed here.
        const char* got = !h                                     ? "none"
                          : dynamic_cast<TBOMJobHandler*>(h)     ? "BOM"
                          : dynamic_cast<TERCJobHandler*>(h)     ? "ERC"
                          : dynamic_cast<TCorvaneJobHandler*>(h) ? "Corvane"
                          : dynamic_cast<TSCHJobHandler*>(h)     ? "SCH"
                          : dynamic_cast<TDRCJobHandler*>(h)     ? "DRC"
                          : dynamic_cast<TPCBJobHandler*>(h)     ? "PCB"
                          : dynamic_cast<TSDFJobHandler*>(h)     ? "SDF"
                                                                 : "base";
        EXPECT_STREQ(got, c.Handler) << c.Output << " of " << c.Kind;
    }
}

// Bookmark names take a 0 for each punctuation mark, so "U1.A" becomes "U10A". Sheet keys turn
// sheet numbers into text of fixed width, so that sorting them as strings gives the numeric order.
TEST(JobHandlers, BookmarkNamesAndSheetKeys) {
    EXPECT_EQ(QStringLiteral("CO") + MakeBookmarkName(QStringLiteral("U1.A")), "COU10A");
    EXPECT_EQ(MakeBookmarkName(QStringLiteral("a_b+c-d*e/f[g]h.i,j")), "a0b0c0d0e0f0g0h0i0j");
    // Sheets numbered 10, 2 and 2.5 in the order 2, 2.5, 10; unnumbered after them.
    QStringList keys = {SheetKeyOf("10", "a.SchDoc"), SheetKeyOf("", "b.SchDoc"), SheetKeyOf("2", "c.SchDoc"),
                        SheetKeyOf("2.5", "d.SchDoc")};
    // A key has ten digits, five for the number before the point and five for the one after it.
    // "10" gives 00010 and 00000, "2.5" gives 00002 and 00005.
    EXPECT_EQ(keys[0], "0001000000");
    EXPECT_EQ(keys[3], "0000200005");
    // As plain text "10" would sort before "2"; the leading zeros prevent that. A sheet without a
    // number gets a key that starts with a letter followed by its document's name, and letters
    // sort after digits, which puts it last.
    keys.sort(Qt::CaseInsensitive);
    EXPECT_EQ(keys.join(u' ').toStdString(), "0000200000 0000200005 0001000000 VoidSheetNumber:b.SchDoc");
    EXPECT_EQ(SheetKeyOf("2.3", "x"), "0000200003");
    EXPECT_EQ(SheetKeyOf("A-1", "x"), "A-1");
}

// A PCB print limited to an area keeps what has a corner in it.
TEST(JobHandlers, APrintLimitedToAnAreaKeepsWhatHasACornerInIt) {
    // The area spans 1000 to 5000 across and 1000 to 4000 up. The second row's object has its
    // lower left corner (4500, 3500) inside and its upper right (6000, 6000) outside, and one
    // corner is enough to keep it.
    const TPoint lowerLeft{1000, 1000}, upperRight{5000, 4000};
    struct TCase {
        const char* Name;
        TRect Object; // Left, Bottom, Right, Top
        uint8_t Mode;
        bool Inside;
    };
    // Overlap alone does not count: the object from (0, 0) to (9000, 9000) covers the whole area
    // and is still left out, because its corners lie outside. The last row repeats the rectangle
    // of "wholly outside" with mode 0, where the area is not looked at and the object is kept.
    const TCase cases[] = {
        {"wholly inside", {2000, 2000, 3000, 3000}, 1, true},
        {"lower left corner inside", {4500, 3500, 6000, 6000}, 1, true},
        {"upper right corner inside", {0, 0, 1500, 1500}, 1, true},
        {"wholly outside", {6000, 6000, 7000, 7000}, 1, false},
        {"covering the area with no corner in it", {0, 0, 9000, 9000}, 1, false},
        {"the whole board printed", {6000, 6000, 7000, 7000}, 0, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InsidePrintArea(c.Object, c.Mode, lowerLeft, upperRight), c.Inside) << c.Name;
}

// A printout prints an object by the side of its component.
TEST(JobHandlers, APrintoutPrintsWhatLiesOnTheSidesItIncludes) {
    struct TCase {
        const char* Name;
        int32_t Layer;
        bool BottomPad, Top, Bottom, DoubleSided;
        bool Printed;
    };
    // An object on the top layer answers to the Top flag, unless it has a bottom pad: then
    // DoubleSided alone decides, and Top and Bottom together do not print it. On the bottom layer
    // the bottom pad makes no difference, as the row with BottomPad and DoubleSided both set is
    // still left out when Bottom is off. Other layers listed here print with all three flags off.
    const TCase cases[] = {
        {"top, top side included", eV6_TopLayer, false, true, false, false, true},
        {"top, top side left out", eV6_TopLayer, false, false, true, true, false},
        {"top with a bottom pad asks for double-sided", eV6_TopLayer, true, true, true, false, false},
        {"double-sided included", eV6_TopLayer, true, false, false, true, true},
        {"bottom, bottom side included", eV6_BottomLayer, false, false, true, false, true},
        {"bottom, bottom side left out", eV6_BottomLayer, true, true, false, true, false},
        {"through-hole pads always", eV6_MultiLayer, false, false, false, false, true},
        {"mechanical layers always", eV6_Mechanical1, false, false, false, false, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OnPrintedSide(c.Layer, c.BottomPad, c.Top, c.Bottom, c.DoubleSided), c.Printed) << c.Name;
}

// A PCB print's printouts as its generator hands them out: the second mirrored.
class TMirrorPrintout : public TInterfacedObject<IPcbPrint_PrintoutStub> {
public:
    explicit TMirrorPrintout(bool AMirror)
        : Mirror(AMirror) {}
    bool GetState_Mirror() override { return Mirror; }
    bool Mirror;
};

class TTwoPrintouts : public TInterfacedObject<IPcbPrint_OutputGeneratorStub, IOutputGeneratorStub> {
public:
    // Fixes the valid indexes at 0 and 1, which is what makes 2 and -1 in the test below fall
    // outside.
    int32_t GetState_PrintoutCount() override { return 2; }
    InterfacePtr<IInterface> GetState_Printout(int32_t Index) override {
        // Each call makes a new printout, and index 1 is the mirrored one. The cast names the
        // interface through which the object is handed out as an IInterface.
        return InterfacePtr<IInterface>(static_cast<IPcbPrint_Printout*>(new TMirrorPrintout(Index == 1)));
    }
};

// PcbPrintoutMirrored reads the flag from the generator that the configuration holds at that
// moment. It answers false, without failing, when there is no generator or the index is out of
// range.
TEST(JobHandlers, APrintoutsMirrorFlagComesFromThePrintsGenerator) {
    TOutputModule module;
    module.Name = QStringLiteral("PCB Print");
    TPredefinedOutput& output = module.AddOutput();
    output.Name = QStringLiteral("Composite");
    TOutputGroup group(nullptr);
    // The configuration comes from the factory, not from a constructor, so the assertion after it
    // also checks that "PCB Prints" leads to the PCB print class.
    TOutputConfiguration* print = group.AddOutputConfiguration(
        CreateOutputConfiguration(&group, QStringLiteral("PCB Prints"), &output));
    ASSERT_NE(dynamic_cast<TOutputConfig_PCBPrint*>(print), nullptr);
    EXPECT_FALSE(PcbPrintoutMirrored(*print, 1)) << "no generator outside a generation";
    // The generator implements two interfaces and could be converted to IInterface by two paths;
    // the cast picks the one the field holds. The function still has to reach the printouts
    // through the other interface.
    print->Generator = InterfacePtr<IOutputGenerator>(static_cast<IOutputGenerator*>(new TTwoPrintouts));
    EXPECT_FALSE(PcbPrintoutMirrored(*print, 0));
    EXPECT_TRUE(PcbPrintoutMirrored(*print, 1));
    EXPECT_FALSE(PcbPrintoutMirrored(*print, 2)) << "past the printouts";
    EXPECT_FALSE(PcbPrintoutMirrored(*print, -1));
    // Lets the generator go while the configuration still exists, so that the group and the module
    // are destroyed without one.
    print->Generator = nullptr;
}

// Pages of 1000 x 800 picture units showing a sheet of 10000 x 8000 mils whole.
std::vector<std::unique_ptr<TGeneratedPage>> SheetPages(const QStringList& Identifiers) {
    std::vector<std::unique_ptr<TGeneratedPage>> pages;
    for (const QString& id : Identifiers) {
        auto page = std::make_unique<TGeneratedPage>(nullptr);
        page->PageIdentifier = id;
        page->PageWidth = 10000;
        page->PageHeight = 8000;
        // Ten mils make one picture unit, 10000 to 1000 across and 8000 to 800 up. The area's
        // vertical values run from 800 to 0, and with MirrorHeight a height of 7000 mils lands at
        // 800 - 700 = 100 down the page.
        page->DrawingArea = TRect{0, 800, 1000, 0};
        page->MirrorHeight = 800;
        pages.push_back(std::move(page));
    }
    return pages;
}

// The list borrows the pages, so the vector that owns them has to outlive every locator call that
// is given the list.
TPageList List(const std::vector<std::unique_ptr<TGeneratedPage>>& Pages) {
    TPageList list;
    for (const auto& page : Pages)
        list.push_back(page.get());
    return list;
}

TEST(Locators, SchematicObjectsAreFoundOnTheirSheetsPage) {
    // Two pages carry the wanted sheet, at 1 and 2, behind one of another sheet. A hit must
    // therefore give 1: the first page that matches, and not simply the first page.
    const auto pages = SheetPages({"/p/other.SchDoc", "/p/a.SchDoc", "/p/a.SchDoc"});
    struct TCase {
        const char* Name;
        TRect Object; // Left, Bottom, Right, Top in mils, Y up
        int32_t Zoom;
        int32_t Page;
        TRect Target;
    };
    // Zoom sets how much of the margin around the object is added. The box 100..200 has 800 units
    // to its right and 600 below it as its larger margins. At zoom 50 half of each is added on
    // both sides: 200 + 400 = 600 across and 200 + 300 = 500 down, while 100 - 400 and 100 - 300
    // are cut off at 0. Zoom 100 adds nothing, and zoom 0 adds the margins in full, which fills
    // the area.
    const TCase cases[] = {
        // A part at (1000..2000, 6000..7000) mils: 100..200 across, 100..200 down the page.
        {"zoom 100 keeps the part's box", {1000, 6000, 2000, 7000}, 100, 1, {100, 100, 200, 200}},
        {"zoom 0 shows the whole area", {1000, 6000, 2000, 7000}, 0, 1, {0, 0, 1000, 800}},
        {"zoom 50 grows by half the larger margin", {1000, 6000, 2000, 7000}, 50, 1, {0, 0, 600, 500}},
        {"a centre outside every page", {20000, 6000, 22000, 7000}, 50, 0, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TSchTOCObject locator;
        locator.Locate(c.Object, false, QStringLiteral("COU1"), c.Object, c.Zoom, List(pages),
                       QStringLiteral("/p/a.SchDoc"), 10000, 8000);
        EXPECT_EQ(locator.PageIndex, c.Page) << c.Name;
        EXPECT_EQ(locator.TargetRect, c.Target) << c.Name;
        // A locator that finds nothing keeps page index 0, which is also a valid page. The empty
        // search word is what tells the two apart. In this table page 0 can stand for a miss
        // because the sheet's own pages start at 1.
        EXPECT_EQ(locator.SearchWord.isEmpty(), c.Page == 0) << c.Name;
    }
    // A sheet's own entry needs no object: it takes the first page with the document's path, keeps
    // the hidden flag as given and leaves the target rectangle empty.
    TSchTOCObject sheet;
    sheet.CreateForDocument(QStringLiteral("/p/a.SchDoc"), true, List(pages));
    EXPECT_EQ(sheet.PageIndex, 1);
    EXPECT_TRUE(sheet.Hidden);
    EXPECT_EQ(sheet.TargetRect, TRect{});
}

TEST(Locators, PrintoutsAndMirroredPrintoutsAndBillsOfMaterials) {
    // Printouts are matched by the page's identifier and not by its position. Printout 2 begins at
    // index 1, because printout 1 has no page here.
    auto pages = SheetPages({"0", "2", "2"});
    TPCBTOCObject printout;
    printout.CreateForPrintout(2, false, List(pages));
    EXPECT_EQ(printout.PageIndex, 1) << "the first page of printout 2";
    // The PCB editor counts ten-thousandths of a mil: a board of 10000 x 8000 mils.
    const int32_t mil = 10000;
    // The largest value is 10000 * 10000 = 100,000,000, which still fits into 32 bits.
    const TRect board{0, 0, 10000 * mil, 8000 * mil}; // Left, Bottom, Right, Top
    const TRect object{1000 * mil, 6000 * mil, 2000 * mil, 7000 * mil};
    struct TCase {
        bool Mirrored;
        TRect Target;
    };
    // Mirroring turns the horizontal values around in the page's width of 1000: 100 becomes 900
    // and 200 becomes 800. The rectangle is not put in order afterwards, so its left value is the
    // larger one; the vertical values stay as they are.
    for (const TCase& c : {TCase{false, {100, 100, 200, 200}}, TCase{true, {900, 100, 800, 200}}}) {
        TPCBTOCObject part;
        part.Locate(object, false, QStringLiteral("COC1"), object, 100, List(pages), 2, board, c.Mirrored);
        EXPECT_EQ(part.PageIndex, 1);
        EXPECT_EQ(part.TargetRect, c.Target) << (c.Mirrored ? "mirrored" : "plain");
    }
    // A bill of materials: Y down, every page searched.
    auto sheets = SheetPages({"", ""});
    // Page and drawing area are now the same size, so one unit stays one unit. MirrorHeight is
    // still 800 from SheetPages, yet the row is expected at its own height, so this locator must
    // not flip it.
    sheets[0]->DrawingArea = TRect{0, 0, 1000, 800};
    sheets[0]->PageWidth = 1000;
    sheets[0]->PageHeight = 800;
    TBomTOCObject row;
    // The two rectangles differ in width, and the target below follows the first, 100 to 300. Both
    // pages would hold the row; the earlier one is taken.
    row.Create({100, 100, 300, 120}, false, QStringLiteral("BCR1"), {100, 100, 140, 120}, 100, List(sheets));
    EXPECT_EQ(row.PageIndex, 0);
    EXPECT_EQ(row.TargetRect, (TRect{100, 100, 300, 120}));
    EXPECT_EQ(row.Kind(), eTOC_Bom);
}

// A handler's tree over documents made in place (no compile runs).
class HandlerTrees : public project_testing::ProjectTest {
protected:
    // Everything is put on Top.SchDoc, so Sub.SchDoc shows what a sheet without content looks like
    // in the tree. The output is registered first because FindPredefinedOutput has to find it for
    // the configuration.
    HandlerTrees() {
        Scope.Add(QStringLiteral("Schematic Prints"), QStringLiteral("Schematic Print"),
                  eOutputCategory_Documentation, {eOutputCanGenerateMetaPages});
        Project = MakeProject(Folder + QStringLiteral("/board.PrjPcb"));
        for (const char* name : {"Top.SchDoc", "Sub.SchDoc"})
            Sheets.push_back(Project->AddSourceDocument(File(QLatin1String(name))));
        Group = std::make_unique<TOutputGroup>(Project.get());
        Print = Group->AddOutputConfiguration(
            QStringLiteral("Schematic Prints"),
            *Scope.Manager.FindPredefinedOutput(QStringLiteral("Schematic Print")));
        TSourceDocument& top = *Sheets[0];
        // A two-part component and a single one with a hidden pin.
        for (int32_t id : {1, 2}) {
            // The sheet's list gets the plain pointer and FOwned owns the part. Parts 1 and 2 of 2
            // share the designator U1 and appear in the tree as U1A and U1B.
            auto* part = new TPart(&top, QStringLiteral("U1"));
            part->PartID = id;
            part->MaxPartCount = 2;
            top.Parts.Add(part);
            FOwned.emplace_back(part);
        }
        auto* r1 = new TPart(&top, QStringLiteral("R1"));
        top.Parts.Add(r1);
        FOwned.emplace_back(r1);
        for (const char* pin : {"1", "2"}) {
            auto item = std::make_unique<TNetItem>(&top, eIdPin, QLatin1String(pin));
            item->PinNumber = QLatin1String(pin);
            // Pin 2 is the hidden one; the trees below must show pin 1 alone.
            item->IsHidden = QLatin1String(pin) == QLatin1String("2");
            item->Part = r1;
            r1->Pins.Add(item.get());
            FPins.push_back(std::move(item));
        }
        auto* net = new TNet(&top, QStringLiteral("VCC"));
        net->CalculatedName = QStringLiteral("VCC");
        // The net refers to pin 1, which makes it the one entry under the net's "Pins" node.
        net->AllNetItems.push_back(FPins[0].get());
        top.Nets.Add(net);
        FOwnedNets.emplace_back(net);
    }
    // Parts, pins and nets are members declared after Project, so they are destroyed before it,
    // while its sheets still list them. Emptying the lists first keeps the sheets from holding
    // pointers to destroyed objects. Both pins belong to R1, so the second pass over its list
    // finds it empty.
    ~HandlerTrees() override {
        for (TSourceDocument* sheet : Sheets) {
            sheet->Parts.Clear();
            sheet->Nets.Clear();
        }
        for (auto& pin : FPins) {
            if (pin->Part) pin->Part->Pins.Clear();
        }
    }
    // The tree as indented captions.
    static QString Tree(const TNode& Node, int Depth = 0) {
        QString out;
        for (int i = 0; i < Node.Children().Count(); ++i) {
            const TNode& child = *Node.Children().Items(i);
            // The node passed in is not written itself, so the root leaves no line and its
            // children start without an indent.
            out += QString(Depth * 2, u' ') + child.Caption() + u'\n' + Tree(child, Depth + 1);
        }
        return out;
    }
    // Sets the choices it needs anew on each call, so one test can build several trees in a row.
    // The handler lives only inside this method, which is why the tree is returned as text and not
    // as nodes.
    QString Build(int32_t PrintWhat, bool Nets, bool Pins) {
        Settings.GenerateNetsInfo = Nets;
        Settings.MarkPins = Pins;
        // With net labels and ports off, pins are the one kind of mark that can appear below a
        // net.
        Settings.MarkNetLabels = Settings.MarkPortsId = false;
        Group->PrinterOptions().PrintWhat = PrintWhat;
        auto handler = CreateJobHandler(Project.get(), QStringLiteral("Job.OutJob"), Print, &Settings);
        // Matters when PrintWhat is 1, the selected document; with 0 the tree covers both sheets
        // whatever is set here.
        handler->Document = Sheets[0];
        handler->BuildTableOfContents();
        return Tree(*handler->Root);
    }

    // Declared first and so destroyed last among these members: the predefined outputs it
    // registers outlast the group whose configuration was made from one.
    outputs_testing::TOutputManagerScope Scope;
    std::unique_ptr<TProject> Project;
    std::vector<TSourceDocument*> Sheets;
    std::unique_ptr<TOutputGroup> Group;
    TOutputConfiguration* Print = nullptr;
    TPublishPDFSettings Settings;

private:
    std::vector<std::unique_ptr<TPart>> FOwned;
    std::vector<std::unique_ptr<TNetItem>> FPins;
    std::vector<std::unique_ptr<TNet>> FOwnedNets;
};

// Marking pins adds nothing while nets are off, as the first tree has no "Nets" node. R1 stands
// before U1A although U1 was added first, and a pin is listed below its component whether or not
// pins are marked.
TEST_F(HandlerTrees, SheetsPartsPinsAndNetsAsTheSettingsAsk) {
    // Every sheet, without nets: parts of one designator split, hidden pins left out.
    EXPECT_EQ(Build(0, false, true).toStdString(),
              "Schematic Prints(All Documents,Logical)\n  Top.SchDoc\n    Components\n      R1\n        1\n"
              "      U1A\n      U1B\n  Sub.SchDoc\n");
    // Nets without marks keep their node; with pins marked the pin is below it.
    EXPECT_EQ(Build(1, true, false).toStdString(),
              "Schematic Prints(Selected Document)\n  Top.SchDoc\n    Components\n      R1\n        1\n"
              "      U1A\n      U1B\n    Nets\n      VCC\n");
    // Below a net the pin is named with its component, R1-1, since the net's place in the tree
    // does not tell which part it belongs to.
    EXPECT_EQ(Build(1, true, true).toStdString(),
              "Schematic Prints(Selected Document)\n  Top.SchDoc\n    Components\n      R1\n        1\n"
              "      U1A\n      U1B\n    Nets\n      VCC\n        Pins\n          R1-1\n");
}

// A whole medium: the recording generator's pages published, the project put back.
class PublishedMedium : public printing_testing::PrintedPages {};

TEST_F(PublishedMedium, TheOutputsArePublishedAndTheProjectIsPutBack) {
    Project->SetOutputPath(Folder + QStringLiteral("/Out/"));
    // The path is read back from the project, so the check at the end compares two answers of the
    // same method and not the text that was set.
    const QString outputPath = Project->GetOutputPath();
    TProjectVariant* variant = Project->AddVariant(QStringLiteral("Lite"));
    // Starting without a current variant lets the null check at the end show that the one named by
    // the output did not stay. That name differs from the variant's in case.
    Project->SetCurrentVariant(nullptr);
    Sheets->VariantName = QStringLiteral("lite");
    // The outline's title below reads "All Documents,Logical", the caption that PrintWhat 0 gives
    // in the tree test. The 2 set here must be back after publishing.
    Group->PrinterOptions().PrintWhat = 2;
    // An output without pages, published together with one that has some. It must not stop the
    // medium: it leaves no bookmark, and a message names it.
    TOutputConfiguration* empty = Add("Nothing", "Schematic Print", 0);
    TOutputMedium_PublishToPDF medium(QStringLiteral("Publish To PDF"));
    medium.Settings.OutputFilePath = Folder + QStringLiteral("/Job.pdf");
    medium.Settings.OpenOutput = false;
    PublishMedium(&medium, medium.Settings, Project.get(), {Sheets, empty},
                  Folder + QStringLiteral("/Job.OutJob"));
    ASSERT_TRUE(QFileInfo::exists(medium.Settings.OutputFilePath));
    // The count comes from a separate PDF reader, so it checks the file itself. The 3 pages are
    // those of Sheets, as the empty output adds none.
    EXPECT_EQ(
        printing_testing::RunTool(QStringLiteral("qpdf"), {"--show-npages", medium.Settings.OutputFilePath})
            .trimmed(),
        "3");
    const QString outline = printing_testing::RunTool(
        QStringLiteral("qpdf"), {"--json", "--json-key=outlines", medium.Settings.OutputFilePath});
    EXPECT_TRUE(outline.contains(QLatin1String("\"title\": \"Sheets(All Documents,Logical)\"")))
        << outline.toStdString();
    EXPECT_FALSE(outline.contains(QLatin1String("Nothing")));
    // Put back: the variant, the output folder and the print-what choice.
    EXPECT_EQ(Project->CurrentVariant(), nullptr);
    EXPECT_NE(variant, nullptr);
    EXPECT_EQ(Project->GetOutputPath(), outputPath);
    EXPECT_EQ(Group->PrinterOptions().PrintWhat, 2);
    EXPECT_TRUE(Sheets->DocumentPath.isEmpty());
    EXPECT_FALSE(Sheets->PageOptions.PublishingFlag);
    QStringList messages;
    for (const QString& line : Env.Workspace->Messages().Messages)
        messages << line;
    EXPECT_TRUE(messages.join(u'\n').contains(QLatin1String("No page to publish for Nothing")))
        << messages.join(u'\n').toStdString();
}

} // namespace job_handler_test
