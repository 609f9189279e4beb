// The PCB prints as the workspace's printing and publishing reach them: the definition beside
// the installed module names it as their generator; each printout of the print (its layers,
// sides and mirror flag, kept as the generator's parameters) is one page of the demo board,
// and a bookmark located on a page by the publishers' locator lands on what the page draws
// there, mirrored or not. The print's settings page edits the printouts until it is applied.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>

#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/TocObjects.h"
#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbView.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/PcbPrintInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/output/RT_Outputs.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace pcb_print_test {

using namespace pcb_editor;

QString DemoBoard() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_pcb");
}

// Holds one generator and the interfaces the tests reach it through, set up anew for each test, so
// parameters set in one test do not carry into the next.
class PcbPrints : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test's body from running, so the tests use
    // Generator, Print and Board without checking them again.
    void SetUp() override {
        if (!QFileInfo::exists(DemoBoard()))
            GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
        Manager.LoadDefinitionFile(testing_support::SystemDir() + QStringLiteral("/PcbPrints.OUT"));
        Generator = Manager.GetOutputGenerator(QStringLiteral("PCB Print"), nullptr);
        ASSERT_TRUE(Generator);
        // Print is another interface of the same generator, so what is set through one shows
        // through the other.
        ASSERT_TRUE(Supports<IPcbPrint_OutputGenerator>(Generator.Get(), Print));
        Generator->Initialize(nullptr, 0, nullptr, QStringLiteral("Composite"), DemoBoard());
        // The test's own reading of the file, from which the expected extents and pad positions
        // are taken.
        Board = ReadKicadBoardFile(DemoBoard());
    }
    // Hands over a whole set of parameters between Begin and End. Clearing drops the earlier
    // parameters but not the printouts themselves: a set that names no printout leaves those in
    // place, which a test below relies on.
    void SetParameters(const QStringList& Parameters) {
        Generator->ParameterTransferBegin();
        Generator->ClearParameters();
        for (const QString& p : Parameters)
            Generator->AddParameter(p);
        Generator->ParameterTransferEnd();
    }
    // Fills the option records by offset and returns the number of pages. The 1100 by 780 given
    // here is the area the pages are fitted into and must agree with the image size in Picture. A
    // ColorMode of 2 prints in monochrome.
    int32_t Generate(int32_t ColorMode = 0) {
        TPageOptionsRecord printer;
        printer.SetInt32(8, 1100);
        printer.SetInt32(12, 780);
        TPrinterSetupRecord setup;
        setup.SetInt32(30, ColorMode);
        TDocumentSelectionRecord selection;
        auto layout = std::make_unique<TPageLayoutRecord>();
        return Generator->GeneratePages(printer, setup, selection, *layout);
    }
    // The page as the workspace copies it from the generator.
    std::unique_ptr<atlasdesk::TGeneratedPage> Page(int32_t Index) {
        auto page = std::make_unique<atlasdesk::TGeneratedPage>(nullptr);
        const InterfacePtr<IGeneratedPage> d = Generator->GetPageInterface(Index);
        d->GetPageText(page->PageIdentifier);
        d->GetExtentX(page->PageWidth);
        d->GetExtentY(page->PageHeight);
        d->GetTileRect(page->DrawingArea);
        d->GetPageValue(page->DocumentOrigin);
        // Not asked of the generator but worked out from the drawing area, so it has to follow
        // GetTileRect.
        page->MirrorHeight = page->DrawingArea.Top - page->DrawingArea.Bottom;
        return page;
    }
    // Draws a page at one pixel per unit of the printer area, so positions the locator gives can
    // be used as pixel positions unchanged.
    QImage Picture(int32_t Index) {
        QPicture picture;
        // An expectation and not an assertion, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(Generator->GetPageMetafile(Index, picture));
        QImage image(1100, 780, QImage::Format_RGB32);
        // A new image holds undefined pixels. Grey keeps the parts a page leaves unpainted from
        // counting as black in the monochrome test.
        image.fill(Qt::gray);
        QPainter painter(&image);
        painter.drawPicture(0, 0, picture);
        return image;
    }
    // Looks at every second pixel of every second row, so a count is about a quarter of the real
    // area: 50 here means some 200 pixels. Only exact matches count, which leaves out blended
    // edges.
    static int Pixels(const QImage& Image, const QColor& Colour) {
        int n = 0;
        for (int y = 0; y < Image.height(); y += 2)
            for (int x = 0; x < Image.width(); x += 2)
                n += Image.pixelColor(x, y) == Colour ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last, after the generator's interfaces have been released.
    atlasdesk::TOutputManager Manager;
    InterfacePtr<IOutputGenerator> Generator;
    InterfacePtr<IPcbPrint_OutputGenerator> Print;
    std::unique_ptr<TPcbBoard> Board;
};

// Both printouts share Edge.Cuts but no copper layer, so a copper colour on the wrong page shows a
// mix-up. Only the second sets Mirror; the first relies on the default. The print area is a record
// of its own, which makes three parameters.
const QStringList cTwoPrintouts = {
    QStringLiteral("Record=Printout|Name=Top Side|Layers=F.Cu,F.SilkS,Edge.Cuts|IncludeBottom=False"),
    QStringLiteral("Record=Printout|Name=Bottom Side|Mirror=True|Layers=B.Cu,B.SilkS,Edge.Cuts|"
                   "IncludeDoubleSided=False"),
    QStringLiteral("Record=PrintArea|Mode=0")};

TEST_F(PcbPrints, EachPrintoutIsAPageOfItsLayersMirroredAsItSays) {
    SetParameters(cTwoPrintouts);
    EXPECT_EQ(Print->GetState_PrintoutCount(), 2);
    ASSERT_EQ(Generate(), 2);
    int32_t l = 0, b = 0, r = 0, t = 0;
    Board->Bounds(l, b, r, t);
    for (int32_t i = 0; i < 2; ++i) {
        const auto page = Page(i);
        EXPECT_EQ(page->PageIdentifier, QString::number(i)) << "pages are named by their printout";
        // Board coordinates count 10000 to the mil, so a board 39370000 units wide has an extent
        // of 3937.
        EXPECT_EQ(page->PageWidth, std::lround((r - l) / 10000.0)) << "the extent in mils";
        EXPECT_EQ(page->PageHeight, std::lround((t - b) / 10000.0));
        // The origin packs two coordinates in one value, left in the low 32 bits and bottom in the
        // high 32. Going through uint32_t keeps a negative left from spreading its sign into the
        // upper half: left -1 and bottom 2 give 0x00000002FFFFFFFF.
        EXPECT_EQ(page->DocumentOrigin, int64_t(uint64_t(uint32_t(l)) | (uint64_t(uint32_t(b)) << 32)));
        // Fitted from the top left corner: one side fills the page.
        EXPECT_EQ(page->DrawingArea.Left, 0);
        EXPECT_EQ(page->DrawingArea.Bottom, 0);
        EXPECT_TRUE(page->DrawingArea.Right == 1100 || page->DrawingArea.Top == 780);
    }
    // The printouts as the publishers read them.
    IInterface* item = nullptr;
    ASSERT_EQ(Print->Raw_GetState_Printout(1, &item), S_OK);
    // Takes over the reference that the raw getter handed out, so it is released once, when held
    // goes.
    const InterfacePtr<IInterface> held = InterfacePtr<IInterface>::Adopt(item);
    InterfacePtr<IPcbPrint_Printout> bottom;
    ASSERT_TRUE(Supports<IPcbPrint_Printout>(held.Get(), bottom));
    EXPECT_TRUE(bottom->GetState_Mirror());
    EXPECT_EQ(bottom->GetState_Name(), "Bottom Side");
    EXPECT_EQ(bottom->GetState_LayerCount(), 3);
    EXPECT_FALSE(bottom->GetState_IncludeDoubleSidedComponents());
    // The first name is a good one, so a setter that applied names as it read them would leave a
    // single layer behind instead of three.
    EXPECT_ANY_THROW(bottom->SetState_LayerNames(QStringLiteral("F.Cu,Nowhere")));
    EXPECT_EQ(bottom->GetState_LayerCount(), 3) << "a bad layer name changes nothing";
    // The index starts at 0, and one past the last printout gives null instead of an error.
    EXPECT_EQ(Print->GetState_Printout(2), nullptr);

    // Each page draws its own copper only.
    const QImage top = Picture(0), under = Picture(1);
    EXPECT_GT(Pixels(top, TPcbPainter::LayerColor(eV6_TopLayer)), 50);
    EXPECT_EQ(Pixels(top, TPcbPainter::LayerColor(eV6_BottomLayer)), 0);
    EXPECT_GT(Pixels(under, TPcbPainter::LayerColor(eV6_BottomLayer)), 50);
    EXPECT_EQ(Pixels(under, TPcbPainter::LayerColor(eV6_TopLayer)), 0);
    // Saving an image does not create its folder. The pictures are for looking at; nothing
    // compares them.
    QDir().mkpath(testing_support::ScreenshotsDir());
    top.save(testing_support::ScreenshotsDir() + QStringLiteral("/pcb-print-top.png"));
    under.save(testing_support::ScreenshotsDir() + QStringLiteral("/pcb-print-bottom-mirrored.png"));

    // A through-hole pad located by the publishers' locator is where each page draws it.
    const TPcbObject* pad = nullptr;
    for (const TPcbObject* p : Board->OfKind(ePadObject))
        if (p->Drill > 0 && p->SizeX > 600000 && (!pad || p->SizeX > pad->SizeX)) pad = p;
    ASSERT_NE(pad, nullptr);
    // Half of the longer side gives a square around the pad. Its middle is still the pad's centre,
    // which is all that is compared.
    const int32_t s = std::max(pad->SizeX, pad->SizeY) / 2;
    const TRect rect{pad->X - s, pad->Y - s, pad->X + s, pad->Y + s}; // Left, Bottom, Right, Top
    const TRect board{l, b, r, t};
    for (int32_t i = 0; i < 2; ++i) {
        const auto page = Page(i);
        atlasdesk::TPCBTOCObject locator;
        // The last argument says that the page is mirrored and has to agree with the printout's
        // Mirror, here true for the second one only.
        locator.Locate(rect, false, QStringLiteral("PA1"), rect, 100, {page.get()}, i, board, i == 1);
        // The mean holds whichever edge is the larger, so it also fits a reflected rectangle: Left
        // 300 and Right 280 still give 290.
        const QPoint centre((locator.TargetRect.Left + locator.TargetRect.Right) / 2,
                            (locator.TargetRect.Top + locator.TargetRect.Bottom) / 2);
        EXPECT_EQ(i == 1, locator.TargetRect.Left > locator.TargetRect.Right) << "mirrored pages reflect it";
        // A centre outside the image gives an invalid colour, which matches neither of the two
        // accepted below.
        const QColor there = (i == 0 ? top : under).pixelColor(centre);

        // The pad, or its drill hole at its centre.
        EXPECT_TRUE(there == TPcbPainter::LayerColor(eV6_MultiLayer) || there == QColor(0x20, 0x20, 0x20))
            << "printout " << i << " at " << centre.x() << ',' << centre.y() << ": "
            << there.name().toStdString();
    }
}

// The steps share one generator and build on each other, so their order matters: each goes on from
// the printouts and colour mode the one before it left.
TEST_F(PcbPrints, PrintoutsRoundTripAsParametersAndPrintInTheColourModes) {
    SetParameters(cTwoPrintouts);
    const int32_t count = Generator->GetParameterCount();
    ASSERT_EQ(count, 3);
    QStringList texts;
    for (int32_t i = 0; i < count; ++i)
        texts << Generator->GetParameterValue(i);
    // The text read back is the generator's own, so it is searched for the fields that matter and
    // not compared with what was set.
    EXPECT_TRUE(texts[1].contains(QLatin1String("Mirror=True"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QLatin1String("Layers=B.Cu,B.SilkS,Edge.Cuts"))) << texts[1].toStdString();
    // A second print given them prints the same.
    const InterfacePtr<IOutputGenerator> second =
        Manager.GetOutputGenerator(QStringLiteral("PCB Print"), nullptr);
    // This print is never initialized with a board, so its parameters have to survive without one.
    second->ParameterTransferBegin();
    second->ClearParameters();
    for (const QString& text : texts)
        second->AddParameter(text);
    second->ParameterTransferEnd();
    QStringList again;
    for (int32_t i = 0; i < second->GetParameterCount(); ++i)
        again << second->GetParameterValue(i);
    EXPECT_EQ(again, texts);
    // Parameters that name no printout keep the ones the print has.
    SetParameters({QStringLiteral("Record=Other")});
    EXPECT_EQ(Print->GetState_PrintoutCount(), 2);
    // Monochrome: black on white, nothing of the layers' colours.
    SetParameters({QStringLiteral("Record=Printout|Name=All")});
    // The printout is given no layers, so the defaults decide what is drawn, and the argument 2
    // asks for black and white.
    ASSERT_EQ(Generate(2), 1);
    const QImage mono = Picture(0);
    EXPECT_GT(Pixels(mono, Qt::black), 200);
    EXPECT_EQ(Pixels(mono, TPcbPainter::LayerColor(eV6_TopLayer)), 0);
    // A printout without the top side's components leaves out their pads (every component
    // of the demo board is placed on top): the vias stay.
    const QColor through = TPcbPainter::LayerColor(eV6_MultiLayer);
    SetParameters({QStringLiteral("Record=Printout|Name=All")});
    // Back to the default colour mode, as the counts below look for a layer's colour.
    ASSERT_EQ(Generate(), 1);
    const int all = Pixels(Picture(0), through);
    SetParameters({QStringLiteral("Record=Printout|Name=No Top|IncludeTop=False")});
    ASSERT_EQ(Generate(), 1);
    const int withoutTop = Pixels(Picture(0), through);
    EXPECT_GT(withoutTop, 0) << "the vias";
    // Less than a quarter may remain: 100 samples against 500 pass, as 400 is below 500, while 150
    // would not.
    EXPECT_LT(withoutTop * 4, all) << "the components' pads are gone";
    // A specified area prints that part of the board.
    Print->SetState_PrintAreaMode(1);
    Print->SetState_PrintAreaLowerLeft(TPoint{Board->Outline[0], Board->Outline[1]});
    Print->SetState_PrintAreaUpperRight(
        TPoint{(Board->Outline[0] + Board->Outline[2]) / 2, Board->Outline[3]});
    ASSERT_EQ(Generate(), 1);
    const auto half = Page(0);
    EXPECT_EQ(half->PageWidth, std::lround((Board->Outline[2] - Board->Outline[0]) / 2 / 10000.0));
}

// Follows one edit through its stages: the page is marked as modified, the print is still
// unchanged, and applying brings the edit into the parameters and the printout objects.
TEST_F(PcbPrints, TheSettingsPageEditsThePrintoutsUntilApplied) {
    SetParameters(cTwoPrintouts);
    InterfacePtr<IPcbPrint_SettingsPage> settings;
    ASSERT_TRUE(Supports<IPcbPrint_SettingsPage>(Generator.Get(), settings));
    ASSERT_TRUE(settings->HasSettingsPage());
    // Declared after settings, so the widgets go before that interface is released.
    QWidget parent;
    parent.resize(700, 380);
    QWidget* page = settings->CreateSettingsPage(&parent);
    ASSERT_NE(page, nullptr);
    page->resize(parent.size());
    // The controls are found by object name, so renaming one in the page gives null here and stops
    // at the assertion below.
    auto* printouts = page->findChild<QListWidget*>(QStringLiteral("List_Printouts"));
    auto* layers = page->findChild<QListWidget*>(QStringLiteral("List_Layers"));
    auto* mirror = page->findChild<QCheckBox*>(QStringLiteral("Check_Mirror"));
    ASSERT_TRUE(printouts && layers && mirror);
    EXPECT_EQ(printouts->count(), 2);
    EXPECT_EQ(printouts->item(0)->text(), "Top Side");
    EXPECT_GE(layers->count(), 5) << "the board's layers";
    // Filling the controls while the page is built must not count as an edit.
    EXPECT_FALSE(settings->SettingsPageModified());
    // The check box edits the selected printout, so the row is chosen first. Top Side starts
    // unmirrored, which makes the tick a real change.
    printouts->setCurrentRow(0);
    mirror->setChecked(true);
    EXPECT_TRUE(settings->SettingsPageModified());
    SaveScreenshot(*page, QStringLiteral("pcb-print-settings"));
    // Fetched before the page is applied and kept, so the same object can be asked on both sides
    // of that step.
    IInterface* item = nullptr;
    ASSERT_EQ(Print->Raw_GetState_Printout(0, &item), S_OK);
    const InterfacePtr<IInterface> held = InterfacePtr<IInterface>::Adopt(item);
    InterfacePtr<IPcbPrint_Printout> first;
    ASSERT_TRUE(Supports<IPcbPrint_Printout>(held.Get(), first));
    EXPECT_FALSE(first->GetState_Mirror()) << "nothing changes before the page is applied";
    settings->ApplySettingsPage();
    EXPECT_FALSE(settings->SettingsPageModified());
    // Still two printouts and the print area: applying replaces the parameters and does not add to
    // them.
    ASSERT_EQ(Generator->GetParameterCount(), 3);
    EXPECT_TRUE(Generator->GetParameterValue(0).contains(QLatin1String("Mirror=True")))
        << Generator->GetParameterValue(0).toStdString();
    EXPECT_TRUE(first->GetState_Mirror()) << "the printout handed out before follows it";
}

} // namespace pcb_print_test
