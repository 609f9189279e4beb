// "BOM Print": the tiling geometry as a table, the settings' parameter string, the
// preferences file, and the generator's pages of a spreadsheet written by python3's xlwt,
// drawn into a PDF that pdftotext reads back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>

#include "atlasdesk/bom/Workbook.h"
#include "atlasdesk/outputs/BomPrint.h"
#include "atlasdesk/outputs/BomPrintForms.h"
#include "atlasdesk/outputs/BomSheet.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/printing/PrintOptions.h"
#include "testing/DialogAnswers.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace bom_print_test {

using namespace atlasdesk;

// Sheet and paper sizes are in thousandths of an inch and the device in dots, so 10000 on 1000
// makes 100 dots to the inch. The picture is the sheet at 96 to the inch: a width of 5000 gives
// 5000 * 96 / 1000 = 480. Centring is off unless a test turns it on.
TBomPageInputs Page(int32_t SheetWidth, int32_t SheetHeight, bool Fit, double Scale) {
    TBomPageInputs in;
    in.PrintableWidth = 10000;
    in.PrintableHeight = 7500;
    in.DeviceWidth = 1000;
    in.DeviceHeight = 750;
    in.SheetWidth = SheetWidth;
    in.SheetHeight = SheetHeight;
    in.PictureWidth = SheetWidth * 96 / 1000;
    in.PictureHeight = SheetHeight * 96 / 1000;
    in.FitDocumentOnPage = Fit;
    in.PrintScale = Scale;
    in.CenterHorizontal = in.CenterVertical = false;
    return in;
}

TEST(BomPrint, TheSheetIsTiledOverThePagesAsATable) {
    // Neighbouring pages share 500 units of paper, expected here in sheet units, so 50 at scale
    // 10. There the 5000 wide sheet prints 50000 wide: five pages cover 5 * 10000 - 4 * 500 =
    // 48000, too little, so six are needed. The 19500 row sits on the boundary: two pages cover 2
    // * 10000 - 500 = 19500, exactly the sheet, and a third page is still expected.
    const struct {
        const char* Name;
        TBomPageInputs In;
        double Scale;
        int32_t Across, Down, OverlapX, OverlapY;
    } cases[] = {
        {"narrower than a page: one page, no overlap", Page(5000, 3000, false, 1.0), 1.0, 1, 1, 0, 0},
        {"two pages wide, re-counted with the overlap", Page(19500, 3000, false, 1.0), 1.0, 3, 1, 500, 0},
        {"exactly two pages without the overlap", Page(15000, 7000, false, 1.0), 1.0, 2, 1, 500, 0},
        {"tall sheets tile downwards", Page(5000, 16000, false, 1.0), 1.0, 1, 3, 0, 500},
        {"a scale below 0.1 prints at 0.1", Page(5000, 3000, false, 0.05), 0.1, 1, 1, 0, 0},
        {"a scale above 10 prints at 10", Page(5000, 3000, false, 20.0), 10.0, 6, 5, 50, 50},
        {"fitted on one page", Page(20000, 5000, true, 3.0), 0.4925, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const TBomPageLayout L = LayOutBomPages(c.In);
        EXPECT_NEAR(L.Scale, c.Scale, 1e-9) << c.Name;
        EXPECT_EQ(L.PagesAcross, c.Across) << c.Name;
        EXPECT_EQ(L.PagesDown, c.Down) << c.Name;
        EXPECT_EQ(L.OverlapX, c.OverlapX) << c.Name;
        EXPECT_EQ(L.OverlapY, c.OverlapY) << c.Name;
    }
    // Fitted, the limiting dimension fills 98.5 percent of the page.
    const TBomPageInputs wide = Page(20000, 5000, true, 1.0);
    // The width is the limit: 0.985 * 10000 / 20000 = 0.4925. At that scale the height is 5000 *
    // 0.4925 = 2462.5, well under the 7387.5 allowed. The scale of 3.0 asked for in the table's
    // fitted row plays no part.
    const TBomPageLayout fitted = LayOutBomPages(wide);
    EXPECT_NEAR(wide.SheetWidth * fitted.HorizontalScale, 0.985 * wide.PrintableWidth, 1e-6);
    EXPECT_LT(wide.SheetHeight * fitted.VerticalScale, 0.985 * wide.PrintableHeight);

    // The first page is the top-left part; pages go left to right, then downwards.
    const TBomPageInputs big = Page(25000, 16000, false, 1.0);
    // Three pages across cover 30000 - 2 * 500 = 29000 and three down cover 22500 - 2 * 500 =
    // 21500. Two each way would reach only 19500 and 14500, short of 25000 and 16000.
    const TBomPageLayout L = LayOutBomPages(big);
    ASSERT_EQ(L.PagesAcross, 3);
    ASSERT_EQ(L.PagesDown, 3);
    // Rows are numbered from the bottom, so PagesDown - 1 is the top row and PagesDown - 2 the one
    // below it on the wall.
    const TPoint first = BomPageShift(big, L, 0, L.PagesDown - 1);
    const TPoint second = BomPageShift(big, L, 1, L.PagesDown - 1);
    const TPoint below = BomPageShift(big, L, 0, L.PagesDown - 2);
    EXPECT_EQ(first, (TPoint{0, 0}));
    // Shifts are in device dots: a page less the overlap is 9500 units across, or 950 dots, and
    // 7000 units down, or 700 dots.
    EXPECT_EQ(second, (TPoint{(10000 - 500) * 1000 / 10000, 0}));
    EXPECT_EQ(below, (TPoint{0, (7500 - 500) * 750 / 7500}));
    // Centred, the sheet sits in the middle of the pages' union.
    TBomPageInputs centred = big;
    centred.CenterHorizontal = true;
    // The three pages span 29000 together, so (29000 - 25000) / 2 = 2000 is left on either side.
    EXPECT_EQ(LayOutBomPages(centred).OffsetX, (3 * 10000 - 2 * 500 - 25000) / 2);
}

// The exported string is compared whole, which fixes the order of its keys as well as the default
// values. The preferences are written by one object and read by another, so the values checked
// must have passed through the file.
TEST(BomPrint, SettingsTravelAsTheirParameterStringAndPreferencesInTheirFile) {
    TBOMPrintSettings settings(nullptr);
    settings.SetState_Default();
    EXPECT_EQ(settings.Export_ToParameters(),
              "Record=BOMPrintView|ShowNoERC=True|ShowParamSet=True|ShowProbe=True|ShowBlanket=True|"
              "ExpandDesignator=True|ExpandNetLabel=False|ExpandPort=False|ExpandSheetNum=False|ExpandDocNum="
              "False");
    // Record name and value are written in another case than the export uses, and both must still
    // be understood.
    settings.Import_FromParameters(QStringLiteral("Record=bomprintview|ShowProbe=False|ExpandPort=true"));
    EXPECT_FALSE(settings.ShowProbe);
    EXPECT_TRUE(settings.ExpandPort);
    EXPECT_TRUE(settings.ShowNoERC) << "a missing key keeps its value";
    // ShowProbe=True would undo the False imported above if the record name were not looked at
    // first.
    settings.Import_FromParameters(QStringLiteral("Record=PageOptions|ShowProbe=True"));
    EXPECT_FALSE(settings.ShowProbe) << "another record is ignored";

    TBOMPrintPreferences preferences(nullptr);
    preferences.IntercharacterSpacing = 3;
    preferences.CharacterWidthScale = 150.5;
    preferences.PCBDirectives = false;
    preferences.Export_ToIniFile();
    const QString ini = QString::fromUtf8(testing_support::ReadFile(TBOMPrintPreferences::IniFileName()));
    EXPECT_TRUE(ini.contains(QStringLiteral("[BOMOptions]"))) << ini.toStdString();
    EXPECT_LT(ini.indexOf(QStringLiteral("PCBDirectives")),
              ini.indexOf(QStringLiteral("IntercharacterSpacing")));
    TBOMPrintPreferences loaded(nullptr);
    loaded.Import_FromIniFile();
    EXPECT_EQ(loaded.IntercharacterSpacing, 3);
    EXPECT_DOUBLE_EQ(loaded.CharacterWidthScale, 150.5);
    EXPECT_FALSE(loaded.PCBDirectives);
    EXPECT_TRUE(loaded.ErrorMarkers);
}

// Fills 40 rows, the heading included, and 17 columns: three for the part and then Supplier 1 to
// Supplier 14. The width is what spreads the sheet over several pages at full scale, and the
// distinct headings let a test tell from a page's text which part of the sheet it shows.
bool WriteWideWorkbook(const QString& Path) {
    // A python3 in /usr/bin is preferred; without one the bare name leaves the search to the PATH.
    QString interpreter =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (interpreter.isEmpty()) interpreter = QStringLiteral("python3");
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "book = xlwt.Workbook(encoding='utf-8')\n"
        "sheet = book.add_sheet('BOM')\n"
        "head = ['Designator', 'LibRef', 'Description'] + ['Supplier %d' % i for i in range(1, 15)]\n"
        "for c, v in enumerate(head): sheet.write(0, c, v)\n"
        "for r in range(1, 40):\n"
        "    sheet.write(r, 0, 'R%d' % r); sheet.write(r, 1, 'RES'); sheet.write(r, 2, 'Resistor %d k' % r)\n"
        "    for c in range(3, len(head)): sheet.write(r, c, 'Order number %d-%d' % (r, c))\n"
        "book.save(sys.argv[1])\n");
    QProcess python;
    // With -c the script's sys.argv[0] is the option itself, so Path arrives as sys.argv[1]. The
    // arguments go over as a list without a shell, so a path with spaces needs no quoting.
    python.start(interpreter, {QStringLiteral("-c"), script, Path});
    python.waitForFinished(30000);
    // Without xlwt the import raises and python ends with exit code 1, which is answered as false.
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// A printer of 10 by 7.5 inches at 100 dots to the inch, unless told otherwise.
struct TTestPrinter {
    int32_t Width = 10000, Height = 7500, DeviceWidth = 1000, DeviceHeight = 750;
    bool Centre = false;
};

// Packs a printer and the print options into the records GeneratePages takes and returns its page
// count. The printer's two paper sizes and two device sizes go in as 32-bit values at byte offsets
// 0, 4, 8 and 12. The layout record ends with this call, so the tests ask the generator itself for
// the pages afterwards.
int32_t Generate(IOutputGenerator& Generator, bool Fit, const TTestPrinter& Printer = {}) {
    TPageOptionsRecord printer;
    printer.SetInt32(0, Printer.Width);
    printer.SetInt32(4, Printer.Height);
    printer.SetInt32(8, Printer.DeviceWidth);
    printer.SetInt32(12, Printer.DeviceHeight);
    printer.SetInt32(16, 500);
    printer.SetInt32(20, 500);
    TPageOptions options;
    options.PrintScaleMode = Fit ? TPageOptions::eFitDocumentOnPage : TPageOptions::eScaledPrint;
    options.CenterHorizontal = options.CenterVertical = Printer.Centre;
    TPrinterSetupRecord setup = options.Packed();
    TDocumentSelectionRecord selection;
    auto layout = std::make_unique<TPageLayoutRecord>();
    return Generator.GeneratePages(printer, setup, selection, *layout);
}

// One generator serves the whole test, so a run that found no spreadsheet must not keep the later
// runs from giving pages.
TEST(BomPrint, TheGeneratorTilesTheWrittenSpreadsheetAndSaysWhyWhenThereIsNone) {
    const InterfacePtr<IOutputGenerator> generator = CreateBomPrintGenerator(nullptr);
    EXPECT_EQ(generator->GetName(), "BOM Print");
    {
        testing_support::DialogAnswers answers(mrOk);
        // Without a spreadsheet the count is 0, and exactly one message must tell the user why.
        EXPECT_EQ(Generate(*generator, true), 0);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QStringLiteral("no bill of materials was written")))
            << answers.Asked[0].Msg.toStdString();
    }

    const QString folder = testing_support::MakeTempDir();
    const QString bom = folder + QStringLiteral("/Board.xls");
    ASSERT_TRUE(WriteWideWorkbook(bom)) << "python3 xlwt";
    // Takes the place of the report that writes the spreadsheet: whatever project it is given, it
    // returns the path of the finished file. The writer set before is kept to be put back at the
    // end.
    const TBomSheetWriter previous =
        SetBomSheetWriter([&](const InterfacePtr<IProject>&, const QString&, QString&) { return bom; });
    EXPECT_EQ(Generate(*generator, true), 1) << "fitted on one page";
    // Runs after the fitted count because the pages drawn below are those of the latest run.
    const int32_t pages = Generate(*generator, false);
    EXPECT_GT(pages, 2) << "at full scale the wide sheet needs several pages";

    // The pages into a PDF, as the printer gets them; the first shows the sheet's top left.
    const QString pdf = folder + QStringLiteral("/bom.pdf");
    {
        QPdfWriter writer(pdf);
        // 100 dots to the inch on 10 by 7.5 inches give 1000 by 750 dots, the device size Generate
        // uses by default. Without margins the picture's origin is the corner of the paper.
        writer.setResolution(100);
        writer.setPageSize(QPageSize(QSizeF(10.0, 7.5), QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int32_t i = 0; i < pages; ++i) {
            // A QPdfWriter starts with its first page open; a new page before the first picture
            // would leave a blank one in front and shift the page numbers read below.
            if (i > 0) writer.newPage();
            QPicture picture;
            ASSERT_TRUE(generator->GetPageMetafile(i, picture));
            painter.drawPicture(0, 0, picture);
        }
    }
    const auto text = [&](int Page) {
        QProcess tool;
        // The same number for -f and -l limits the output to one page, and the final "-" sends it
        // to standard output. pdftotext counts from 1 and the generator from 0, so text(1) reads
        // the page of GetPageMetafile(0).
        tool.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(Page), QStringLiteral("-l"), QString::number(Page),
                    pdf, QStringLiteral("-")});
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const QString first = text(1), second = text(2);
    {
        // The first page as a person sees it.
        QPicture picture;
        generator->GetPageMetafile(0, picture);
        QImage image(1000, 750, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPicture(0, 0, picture);
        // The painter is still in scope when the image is saved, so the painting is ended by hand.
        painter.end();
        QDir().mkpath(testing_support::ScreenshotsDir());
        image.save(testing_support::ScreenshotsDir() + QStringLiteral("/bom-print-page.png"));
    }
    EXPECT_TRUE(first.contains(QStringLiteral("Designator")) &&
                first.contains(QStringLiteral("Resistor 1 k")))
        << first.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Designator")))
        << "the second page is the next part to the right";
    // Supplier stands in the heading row only, so the second page has to come from the top row of
    // pages and not from the row beneath.
    EXPECT_TRUE(second.contains(QStringLiteral("Supplier"))) << second.toStdString();
    // The writer set above refers to the local bom, which ends with this test, so it must not stay
    // in place.
    SetBomSheetWriter(previous);
}

// The workbook the installed bill-of-materials report writes (".xlsx"): its active sheet's
// cells on the page.
TEST(BomPrint, TheReportsWorkbookIsPrintedFromItsActiveSheet) {
    const QString folder = testing_support::MakeTempDir();
    const QString bom = folder + QStringLiteral("/Board.xlsx");
    {
        TWorkbook book;
        // The unwanted sheet comes first, so a reader that simply took the first sheet would fail
        // the checks below.
        book.AddSheet(QStringLiteral("Notes"))->SetText(1, 1, QStringLiteral("not this sheet"));
        TWorkbookSheet* sheet = book.AddSheet(QStringLiteral("BOM Sheet"));
        const char* const rows[][3] = {
            {"Comment", "Designator", "Quantity"}, {"10k", "R1, R2", "2"}, {"100n", "C1", "1"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                sheet->SetText(r + 1, c + 1, QString::fromLatin1(rows[r][c]));
        // Sheets are counted from 0, so this is "BOM Sheet"; rows and columns are counted from 1,
        // in SetText as in Cell.
        book.ActiveSheet = 1;
        book.Save(bom);
    }
    TBomSheet read;
    ASSERT_TRUE(read.Load(bom)) << read.Problem().toStdString();
    EXPECT_EQ(read.LastRow(), 3);
    EXPECT_EQ(read.LastColumn(), 3);
    // Row 2 is the first part below the headings. The comma belongs to the text and must not split
    // the cell.
    EXPECT_EQ(read.Cell(2, 2), "R1, R2");
    TBomSheet broken;
    // A file that is no workbook must be answered with false, and the problem text must name it.
    EXPECT_FALSE(
        broken.Load(testing_support::WriteFile(folder + QStringLiteral("/Broken.xlsx"), "not a package")));
    EXPECT_TRUE(broken.Problem().contains(QStringLiteral("Broken.xlsx"))) << broken.Problem().toStdString();

    const InterfacePtr<IOutputGenerator> generator = CreateBomPrintGenerator(nullptr);
    const TBomSheetWriter previous =
        SetBomSheetWriter([&](const InterfacePtr<IProject>&, const QString&, QString&) { return bom; });
    EXPECT_EQ(Generate(*generator, true), 1);
    SetBomSheetWriter(previous);
    QPicture picture;
    // Drawn after the earlier writer is back in place, so the page must come from the generator
    // without this test's writer being asked again.
    ASSERT_TRUE(generator->GetPageMetafile(0, picture));
    const QString pdf = folder + QStringLiteral("/bom.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(100);
        writer.setPageSize(QPageSize(QSizeF(10.0, 7.5), QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.drawPicture(0, 0, picture);
    }
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const char* word : {"Comment", "R1, R2", "100n"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("not this sheet")));

    // The page as the preview shows it, stretched onto its panel: the sheet's ink is there,
    // on a printer's page at its resolution, centred as the print set-up has it by default.
    const auto ink = [&](const QPicture& Page) {
        QImage shown(660, 500, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; they are made white so that places the page leaves
        // unpainted do not count as ink.
        shown.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&shown);
            DrawPageStretched(painter, Page, shown.rect());
        }
        // Pixels darker than middle grey count as ink. The bar of 50 among 660 * 500 = 330000
        // pixels is low, but a blank page stays under it.
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 128) ++dark;
        return dark;
    };
    EXPECT_GT(ink(picture), 50) << "the page shows the sheet";
    SetBomSheetWriter([&](const InterfacePtr<IProject>&, const QString&, QString&) { return bom; });
    // 6717 dots on 11.181 inches are about 600 to the inch. Shown 660 wide, some ten dots fall
    // into each pixel, against one and a half for the page before, and the text must stay visible
    // all the same. The last value turns centring on.
    EXPECT_EQ(Generate(*generator, true, TTestPrinter{11181, 7756, 6717, 4658, true}), 1);
    SetBomSheetWriter(previous);
    QPicture printed;
    ASSERT_TRUE(generator->GetPageMetafile(0, printed));
    EXPECT_GT(ink(printed), 50) << "the page at 600 dots to the inch shows the sheet";
}

// The hook acts as the user of both forms: it checks what a form shows, changes some values and
// accepts. The results are then read outside the forms, the properties from the generator's
// settings object and the preferences from their file.
TEST(BomPrint, ThePropertiesAndPreferencesFormsShowAndStoreTheirValues) {
    const InterfacePtr<IOutputGenerator> generator = CreateBomPrintGenerator(nullptr);
    generator->Initialize(nullptr, 0, nullptr, QStringLiteral("BOM Print"), QString());
    // The settings come under a general type, and the cast relies on this being the BOM
    // generator's. The pointer is kept to see after the form what was stored in the same object.
    auto* settings = static_cast<TBOMPrintSettings*>(generator->GetOutputSettings());
    ASSERT_TRUE(settings);
    QStringList shown;
    {
        testing_support::TModalHook hook([&](TFormWithHelp& Form) {
            shown << Form.windowTitle();
            if (auto* form = dynamic_cast<TWMBOMPrintPropertiesForm*>(&Form)) {
                // The boxes used here follow the order of the keys in the exported parameter
                // string: 0 is ShowNoERC, 2 ShowProbe, 5 ExpandNetLabel and 6 ExpandPort.
                EXPECT_TRUE(form->Boxes[0]->isChecked()) << "ShowNoERC";
                EXPECT_FALSE(form->Boxes[5]->isChecked()) << "ExpandNetLabel";
                form->Boxes[2]->setChecked(false); // Probes
                form->Boxes[6]->setChecked(true);  // Ports and Sheet Entries
                Form.resize(420, 380);
                SaveScreenshot(Form, QStringLiteral("bom-print-properties"));
            } else if (auto* preferences = dynamic_cast<TWMBOMPrintPreferencesForm*>(&Form)) {
                EXPECT_DOUBLE_EQ(preferences->SpinEdit_CharacterWidthScale->value(), 200.0);
                preferences->SpinEdit_IntercharacterSpacing->setValue(4.6);
                preferences->CheckBox_ErrorMarkers->setChecked(false);
            }
            return int32_t(QDialog::Accepted);
        });
        EXPECT_TRUE(generator->RunPropertiesForm());
        EXPECT_TRUE(generator->RunPreferencesForm());
    }
    // The titles prove that each form came up once and in this order. Without this check a form of
    // another type would pass both branches of the hook, and their expectations would be skipped
    // unnoticed.
    EXPECT_EQ(shown, QStringList({QStringLiteral("BOM Print Properties"),
                                  QStringLiteral("System Preferences for RIVaravez Print")}));
    EXPECT_FALSE(settings->ShowProbe);
    EXPECT_TRUE(settings->ExpandPort);
    TBOMPrintPreferences saved(nullptr);
    saved.Import_FromIniFile();
    // 4.6 must become 5, where cutting off the fraction would give 4. The value is read by a new
    // object, so it has to be in the file already.
    EXPECT_EQ(saved.IntercharacterSpacing, 5) << "rounded, and saved at once";
    EXPECT_FALSE(saved.ErrorMarkers);
}

TEST(BomPrint, TheWizardStepsThroughItsPagesAndBacksOutFromTheFirst) {
    const InterfacePtr<IOutputGenerator> generator = CreateBomPrintGenerator(nullptr);
    generator->Initialize(nullptr, 0, nullptr, QStringLiteral("BOM Print"), QString());
    QStringList steps;
    const auto step = [&](TWizardBOMPrint& W) {
        // A page is noted as its index with + while Next can be pressed and - when it cannot: "0+"
        // is the first page and "3-" the last.
        steps << QString::number(W.Notebook->currentIndex()) + (W.Button_Next->isEnabled() ? u'+' : u'-');
    };
    {
        testing_support::TModalHook hook([&](TFormWithHelp& Form) {
            // The cast to a reference throws std::bad_cast for any other form, so a wrong one
            // cannot pass quietly.
            auto& wizard = dynamic_cast<TWizardBOMPrint&>(Form);
            step(wizard);
            // Three steps lead from page 0 to page 3, the last of the four.
            for (int i = 0; i < 3; ++i) {
                wizard.Button_Next->click();
                step(wizard);
            }
            wizard.Button_Back->click();
            step(wizard);
            // Pressed on page 2 after going back, so Finish has to answer OK before the last page
            // too.
            wizard.Button_Finish->click();
            // Hands on the result the button itself left, so the answer checked is the wizard's
            // and not one chosen by the hook.
            return int32_t(wizard.result());
        });
        EXPECT_EQ(generator->RunWizard(0, 0), eDialogResultOK);
    }
    EXPECT_EQ(steps.join(u' '), "0+ 1+ 2+ 3- 2+");
    {
        testing_support::TModalHook hook([&](TFormWithHelp& Form) {
            auto& wizard = dynamic_cast<TWizardBOMPrint&>(Form);
            // From page 3 Back led to page 2; on page 0 there is no page before, so it ends the
            // wizard with an answer of its own.
            wizard.Button_Back->click();
            return int32_t(wizard.result());
        });
        EXPECT_EQ(generator->RunWizard(0, 0), eDialogResultBack) << "Back on the first page answers No";
    }
}

} // namespace bom_print_test
