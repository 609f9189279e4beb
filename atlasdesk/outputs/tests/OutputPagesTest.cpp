// Printing outputs: the page and printer option strings, the printer's metrics and
// fallbacks, pages built by the recording generator and printed through the test's own
// print server (the job's PDF read back with pdfinfo and pdftotext), the SVG export with
// "sizes.ini" (read back with xmllint and python3), a batch preview of two outputs, and the
// page setup a schematic print keeps in its sheet.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/outputs/tests/PrintingTestSupport.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/PrintOptions.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace atlasdesk;
using printing_testing::gCupsClientRoot;
using printing_testing::PrintedPages;
using printing_testing::RunTool;

namespace {

// Changes the default locale for the length of a block, so that a default taken from the territory
// can be tested whatever locale the machine has. The language stays English.
class TLocaleScope {
public:
    explicit TLocaleScope(QLocale::Territory Territory) {
        QLocale::setDefault(QLocale(QLocale::English, Territory));
    }
    ~TLocaleScope() { QLocale::setDefault(FPrevious); }

private:
    // A default-constructed QLocale is a copy of the current default. Being a member, it is
    // initialised before the constructor's body sets the new one, so it holds the locale to go
    // back to.
    QLocale FPrevious;
};

// The tests compare the whole string, so the order of the keys and the number formats are fixed by
// it, not just the values. PaperKind is the one field that the United States case replaces.
const QString cDefaultPageOptions = QStringLiteral(
    "Record=PageOptions|CenterHorizontal=True|CenterVertical=True|PrintScale=1.00|XCorrection=1.00|"
    "YCorrection=1.00|PrintKind=1|BorderSize=5000000|LeftOffset=0|BottomOffset=0|Orientation=2|"
    "PaperLength=1000|PaperWidth=1000|Scale=100|PaperSource=7|PrintQuality=-4|MediaType=1|DitherType=10|"
    "PaperKind=A4|PrintScaleMode=1");

} // namespace

TEST(PageOptions, TheDefaultStringsFollowTheLocale) {
    {
        const TLocaleScope germany(QLocale::Germany);
        EXPECT_EQ(TPageOptions().SaveToParameterString(), cDefaultPageOptions);
    }
    {
        const TLocaleScope us(QLocale::UnitedStates);
        QString letter = cDefaultPageOptions;
        letter.replace(QStringLiteral("PaperKind=A4"), QStringLiteral("PaperKind=Letter"));
        EXPECT_EQ(TPageOptions().SaveToParameterString(), letter);
        // A printer without a device mode takes its paper from the locale too, so this has to run
        // while the scope is in force.
        EXPECT_EQ(TEnhancedPrinter(QStringLiteral("Stray"), nullptr).GetPaperSize(), 1);
    }
    EXPECT_EQ(TPrinterOptions().SaveToParameterString(),
              "Record=PrinterOptions|Copies=1|Duplex=1|TrueTypeOptions=3|Collate=1|PrintWhat=1");
}

TEST(PageOptions, StoredValuesAreReadFieldByField) {
    struct TCase {
        const char* Text;
        const char* Written; // the scale as written back
        bool CenterHorizontal;
    };
    const TCase cases[] = {
        {"PrintScale=0.5|CenterHorizontal=TRUE", "PrintScale=0.50", true},
        {"PrintScale=1.234|CenterHorizontal=true", "PrintScale=1.23", true},
        {"PrintScale=abc|CenterHorizontal=yes", "PrintScale=2.00", false},
    };
    for (const TCase& c : cases) {
        TPageOptions options;
        // Both values are set away from their defaults, so a kept value can be told from a reset
        // one. "abc" leaves 2.00, not the default 1.00, and 1.234 is written back with two
        // decimals as 1.23.
        options.PrintScale = 2.0;
        options.PaperKind = QStringLiteral("Tabloid");
        options.LoadFromParameterString(QString::fromLatin1(c.Text));
        EXPECT_TRUE(options.SaveToParameterString().contains(QLatin1String(c.Written))) << c.Text;
        // A flag is read differently from a number: "yes" turns centring off, although the default
        // is on, instead of keeping the value that was there.
        EXPECT_EQ(options.CenterHorizontal, c.CenterHorizontal) << c.Text;
        EXPECT_EQ(options.PaperKind, "Tabloid") << "no PaperKind key keeps the paper";
    }
    TPageOptions options;
    // The limit of 255 matches the packed record tested below: the name starts at byte 78 and the
    // next field checked is at byte 334, which leaves 256 bytes, or 255 characters and a closing
    // zero.
    options.LoadFromParameterString(QStringLiteral("PaperKind=") + QString(300, u'x') +
                                    QStringLiteral("|Orientation=1|Scale=x"));
    EXPECT_EQ(options.PaperKind.size(), 255);
    EXPECT_EQ(options.Orientation, 1);
    EXPECT_EQ(options.Scale, 100);

    TPrinterOptions printer;
    // The range is set away from what the text says, so the check at the end shows that the
    // PrintRange key was ignored. "zero" is not a number and leaves Collate at 1.
    printer.PrintRange = TPrinterOptions::ePageRange;
    printer.LoadFromParameterString(QStringLiteral("Copies=3|Collate=zero|PrintRange=0"));
    EXPECT_EQ(printer.Copies, 3);
    EXPECT_EQ(printer.Collate, 1);
    EXPECT_EQ(printer.PrintRange, TPrinterOptions::ePageRange) << "not a stored field";
}

TEST(PageOptions, SameAsBackupIgnoresWhatCannotChangeThePrint) {
    TPageOptions options;
    options.Backup();
    // While a page is centred its left offset has no effect, and while it is fitted on the page
    // its scale has none, so neither change counts as a difference. Switching off the centring
    // does count, and it brings the offset into play.
    options.LeftOffset = 300;  // centred horizontally
    options.PrintScale = 0.25; // fitted on the page
    EXPECT_TRUE(options.SameAsBackup());
    options.CenterHorizontal = false;
    EXPECT_FALSE(options.SameAsBackup());
    // Restore brings back the ignored fields as well, the offset from 300 to 0 and the scale from
    // 0.25 to 1.0.
    options.Restore();
    EXPECT_EQ(options.LeftOffset, 0);
    EXPECT_EQ(options.PrintScale, 1.0);
    // With scaled printing the scale matters. The mode is changed before the new Backup, so that
    // the difference found afterwards comes from the scale alone.
    options.PrintScaleMode = TPageOptions::eScaledPrint;
    options.Backup();
    options.PrintScale = 0.5;
    EXPECT_FALSE(options.SameAsBackup());
}

TEST(PageOptions, PackedRecordsHoldTheFieldsInTheirOrder) {
    TPageOptions page;
    page.PaperKind = QStringLiteral("A3");
    page.PublishingFlag = true;
    const TPrinterSetupRecord packed = page.Packed();
    EXPECT_EQ(packed.Bytes[0], 1);
    double scale = 0;
    // The double starts at byte 2, which is not aligned for its type, so it is copied out instead
    // of being read through a cast pointer.
    std::memcpy(&scale, packed.Bytes + 2, 8);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(packed.GetInt32(26), 1) << "PrintScaleMode";
    EXPECT_EQ(packed.GetInt32(42), 5000000) << "BorderSize";
    // QByteArray reads up to the first zero byte, so this also checks that the name is closed
    // right after "A3".
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(packed.Bytes + 78)), "A3");
    EXPECT_EQ(packed.Bytes[334], 1);
    TPrinterOptions printer;
    printer.Copies = 2;
    const TDocumentSelectionRecord options = printer.Packed();
    EXPECT_EQ(options.GetInt32(0), 2);
    EXPECT_EQ(options.GetInt32(36), 1000) << "PageCount";
    // PrintWhat was left at its default of 1, which the packed record reports as printing the
    // current document only.
    EXPECT_TRUE(options.CurrentDocumentOnly()) << "PrintWhat 1";
}

TEST(PrinterSystem, MetricsFallbacksAndTheDefaultPrinter) {
    // The null second argument leaves the printer without a device mode, so the getters below
    // answer with their fallback values and the setter has nothing to write to.
    TEnhancedPrinter stray(QStringLiteral("Stray"), nullptr);
    EXPECT_EQ(stray.GetOrientation(), 1);
    EXPECT_EQ(stray.GetCopies(), 1);
    EXPECT_EQ(stray.GetDefaultSource(), 7);
    EXPECT_EQ(stray.GetDitherType(), 10);
    EXPECT_TRUE(stray.GetPrinterName().isEmpty());
    EXPECT_EQ(stray.GetStatusText(), "Ready");
    stray.SetCopies(5);
    EXPECT_EQ(stray.GetCopies(), 1) << "a setter does nothing without a device mode";

    // A4 at 600 dpi with quarter-inch margins.
    stray.SetMetrics(600, 600, 197, 284, 4961, 7016, 4661, 6716, 150, 150);
    EXPECT_EQ(stray.PrintableWidthMils, 7756);
    EXPECT_EQ(stray.PhysicalWidthMils, 8268);
    EXPECT_EQ(stray.LeftMarginMils, 250);
    EXPECT_EQ(stray.RightMarginPixels, 150);
    EXPECT_EQ(stray.BottomMarginMils, 250);
    // A resolution of 0 cannot be converted to mils, so the printer is marked invalid.
    stray.SetMetrics(0, 600, 1, 1, 1, 1, 1, 1, 0, 0);
    EXPECT_TRUE(stray.Invalid);

    const QString longName = QStringLiteral("Plotter of the third floor, room 12"); // 35 characters
    const QString forty = longName + QStringLiteral(" west");
    ASSERT_EQ(forty.size(), 40);
    // A default name cut to 31 characters still finds the queue whose 40-character name begins
    // with it. A name that matches nothing falls back to the first printer, index 0, and an empty
    // list gives -1.
    EXPECT_EQ(TEnhancedPrinterSet::DefaultIndex({QStringLiteral("Office"), forty}, forty.left(31)), 1);
    EXPECT_EQ(TEnhancedPrinterSet::DefaultIndex({QStringLiteral("Office"), forty}, QStringLiteral("None")),
              0);
    EXPECT_EQ(TEnhancedPrinterSet::DefaultIndex({}, QStringLiteral("Office")), -1);
}

TEST(PrinterSystem, NoPrintersAtAllGiveAnEmptySetAndPagesAreLaidOutOnThePageSetupThatPrintsNothing) {
    ASSERT_TRUE(gCupsClientRoot);
    cupsSetServer("/nonexistent/rackmere/cups.sock");
    // The printer set is kept between calls, so it is dropped here to be built again from the
    // server address just set, where nothing listens.
    FreeEnhancedPrinterSet();
    EXPECT_EQ(GetEnhancedPrinterSet().Count(), 0);
    EXPECT_EQ(GetEnhancedPrinterSet().DefaultPrinter(), nullptr);
    QStringList names{QStringLiteral("old")};
    // The list is emptied even though there is nothing to put into it, and -1 says that no entry
    // is the default.
    EXPECT_EQ(GetEnhancedPrinterSet().FillNames(names), -1);
    EXPECT_TRUE(names.isEmpty());
    TOutputGroup group(nullptr);
    TOutputConfiguration output(&group, 0, nullptr, QStringLiteral("Print"));
    // Previews and PDF files need a page, not a print queue.
    TEnhancedPrinter* pageSetup = group.Printer();
    ASSERT_TRUE(pageSetup);
    EXPECT_TRUE(pageSetup->PageSetupOnly);
    EXPECT_EQ(pageSetup->Name.toStdString(), cPageSetupPrinterName);
    EXPECT_GT(pageSetup->PhysicalWidth, pageSetup->HorzRes) << "a page with its margins";
    EXPECT_GT(pageSetup->LogPixelsX, 0);
    QStringList papers;
    EXPECT_TRUE(pageSetup->GetPaperNames(papers));
    EXPECT_TRUE(papers.contains(QStringLiteral("A4"))) << papers.join(u',').toStdString();
    {
        // DialogAnswers answers the message boxes and records them. Each block has its own, so a
        // box from building pages cannot be counted as one from the print job.
        testing_support::DialogAnswers boxes(mrOk);
        output.BuildPages();
        EXPECT_TRUE(boxes.Asked.empty()) << boxes.Asked[0].Msg.toStdString();
    }
    // A print job on it is refused with the reason.
    {
        testing_support::DialogAnswers boxes(mrOk);
        EXPECT_EQ(pageSetup->BeginDocument(), 0);
        ASSERT_EQ(boxes.Asked.size(), 1u);
        EXPECT_TRUE(
            boxes.Asked[0].Msg.startsWith(QStringLiteral("Nothing can be printed: no printer is installed.")))
            << boxes.Asked[0].Msg.toStdString();
    }
    // A null name returns CUPS to its default server. The empty set is dropped as well, or the
    // tests that follow would still see no printers.
    cupsSetServer(nullptr);
    FreeEnhancedPrinterSet();
}

TEST(PrintActions, TheActionOfAPrintCommand) {
    // An empty command and an unknown action both lead to the page setup, which prints nothing by
    // itself. The action's name is matched in any letter case.
    EXPECT_EQ(StrToPrintAction(QString()), ePrint_PageSetup);
    EXPECT_EQ(StrToPrintAction(QStringLiteral("ObjectKind=Document|Action=preview")), ePrint_Preview);
    EXPECT_EQ(StrToPrintAction(QStringLiteral("Action=ToFile")), ePrint_ToFile);
    EXPECT_EQ(StrToPrintAction(QStringLiteral("Action=Staple")), ePrint_PageSetup);
}

TEST_F(PrintedPages, ThePrinterOfThePrivateServerHasItsPapersAndMetrics) {
    TEnhancedPrinter* printer = Group->Printer();
    ASSERT_TRUE(printer);
    EXPECT_EQ(GetEnhancedPrinterSet().DefaultPrinter(), printer);
    EXPECT_EQ(printer->PaperIdFromName(QStringLiteral("a4")), 9);
    EXPECT_EQ(printer->PaperNameFromId(9), "A4");
    // A paper the printer does not know gives the same id as A4, so an answer of 9 alone does not
    // prove that the name was found.
    EXPECT_EQ(printer->PaperIdFromName(QStringLiteral("Foolscap")), 9);
    TPageOptions page;
    // The default orientation is 2, so portrait has to be asked for and applied before the metrics
    // are read.
    page.Orientation = 1;
    printer->ApplyOptions(&Group->PrinterOptions(), &page);
    EXPECT_EQ(printer->LogPixelsX, 600);
    EXPECT_GT(printer->PhysicalHeight, printer->PhysicalWidth) << "portrait";
    // 595 points at 72 to the inch are about 8264 mils, and whole pixels at 600 dpi move that
    // slightly, hence the tolerance of 5. The margin of 18 points is 18 / 72 inch, or 250 mils.
    EXPECT_NEAR(printer->PhysicalWidthMils, 8265, 5) << "A4 is 595 points wide";
    EXPECT_NEAR(printer->LeftMarginMils, 250, 2) << "the queue's 18-point margin";
    TPageOptions read;
    printer->ReadPageOptions(read);
    EXPECT_EQ(read.PaperKind, "A4");
    EXPECT_EQ(read.Orientation, 1);
}

TEST_F(PrintedPages, AllPagesARangePastTheEndAndOnePageArePrintedWithoutBlankSheets) {
    // Nothing has been built yet, so PrintPages has to build the pages itself.
    Sheets->PrintPages();
    ASSERT_EQ(Sheets->PageCount(), 3) << "built first";
    auto [pages, text] = ReadJob();
    EXPECT_EQ(pages, 3);
    for (const char* number : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"})
        EXPECT_TRUE(text.contains(QLatin1String(number))) << number << ' ' << text.toStdString();

    // The range counts from 0 and includes its end. With three pages, 1 to 7 is cut to the indexes
    // 1 and 2, which print as "Page 2 of 3" and "Page 3 of 3".
    Sheets->PrintPageRange(1, 7);
    std::tie(pages, text) = ReadJob();
    EXPECT_EQ(pages, 2) << "pages 2 and 3, no sheet after the last";
    EXPECT_FALSE(text.contains(QLatin1String("Page 1 of 3")));

    Sheets->PrintPageRange(2, 2);
    std::tie(pages, text) = ReadJob();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(text.contains(QLatin1String("Page 3 of 3")));
    EXPECT_TRUE(Log.Calls().contains(QStringLiteral("BuildPages 3")));
}

TEST_F(PrintedPages, AQueueThatTakesNoJobsIsReported) {
    // The pages are built beforehand, so the one message expected below can come only from
    // starting the job.
    Sheets->BuildPages();
    QProcess reject;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // cupsreject runs as a separate program and learns from this variable which server to use.
    // Without it, the command would go to the machine's own print system.
    env.insert(QStringLiteral("CUPS_SERVER"), Server.Socket);
    reject.setProcessEnvironment(env);
    reject.start(QStringLiteral("/usr/sbin/cupsreject"), {Server.Printer});
    ASSERT_TRUE(reject.waitForFinished(20000));
    ASSERT_EQ(reject.exitCode(), 0) << reject.readAllStandardError().toStdString();
    testing_support::DialogAnswers boxes(mrOk);
    Sheets->PrintPages();
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(boxes.Asked[0].Msg, "Failed to Start Printer Job On " + Server.Printer);
}

TEST_F(PrintedPages, APageCopiedToTheClipboardIsOfferedAsSvgAndPng) {
    // Emptied first, so that data left by an earlier copy cannot satisfy the checks.
    QApplication::clipboard()->clear();
    // Page indexes count from 0, so 1 is the page whose text reads "Page 2 of 3".
    Sheets->CopyPageToClipboard(1);
    ASSERT_EQ(Sheets->PageCount(), 3) << "built first";
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("Page 2 of 3")) << "the second page's drawing";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.svg"));
    testing_support::WriteFile(file, svg);
    RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    QImage png;
    ASSERT_TRUE(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(png.size(), Sheets->GetPage(1)->Metafile.boundingRect().size());
    // The point lies one eighth in from the left at half the height. A picture with a transparent
    // background would give a different colour here.
    EXPECT_EQ(png.pixelColor(png.width() / 8, png.height() / 2), QColor(Qt::white)) << "a white sheet";
}

TEST_F(PrintedPages, TheExportWritesSvgPagesAndTheirSizes) {
    TOutputConfiguration* two = Add("Two", "Schematic Print", 2);
    // The pictures go to the Out folder beside this document, so the path decides where the files
    // below are looked for.
    two->DocumentPath = File("Sheets/Main.SchDoc");
    two->ExportPagesAsPictures();
    const QString out = Folder + QStringLiteral("/Sheets/Out");
    for (const char* name : {"Page0.svg", "Page1.svg"})
        RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out + u'/' + QLatin1String(name)});
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Page2.svg")));
    // configparser turns keys into lower case unless optionxform is replaced, and it keeps the
    // order of the file. Each section becomes one line, so the comparison below checks the
    // spelling and order of the keys as well as their values.
    const QString sizes =
        RunTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import configparser,sys\n"
                                "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
                                "for s in c.sections(): print(s, *[k+'='+v for k,v in c[s].items()])\n"),
                 out + QStringLiteral("/sizes.ini")});
    const QStringList lines = sizes.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << sizes.toStdString();
    TEnhancedPrinter* printer = Group->Printer();
    EXPECT_EQ(lines[0], QStringLiteral("Page0.svg Pixel_PrintingWidth=%1 Pixel_PrintingHeight=%2 "
                                       "Mils_PrintingHeight=%3 Mils_PrintingWidth=%4")
                            .arg(printer->HorzRes)
                            .arg(printer->VertRes)
                            .arg(printer->PrintableHeightMils)
                            .arg(printer->PrintableWidthMils));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Page1.svg ")));
}

TEST_F(PrintedPages, ABatchPreviewShowsThePcbPagesThenTheSchematicPages) {
    TOutputConfiguration* board = Add("Board", "PCB Prints", 3, "PCB");
    ASSERT_TRUE(dynamic_cast<TOutputConfig_PCBPrint*>(board));
    TOutputConfiguration* sheets = Add("Two sheets", "Schematic Print", 2, "SCH");
    TOutputConfig_BatchPrintPreview batch(Group.get(), {board, sheets});
    EXPECT_EQ(batch.Name, "Multiple Outputs");
    EXPECT_EQ(batch.DocumentPath, "board.PrjPcb");
    batch.BuildPages();
    ASSERT_EQ(batch.PageCount(), 5);
    QStringList order;
    // The loop runs one past the five pages on purpose: GetPage(5) has to give null, and the
    // joined list would show any extra page.
    for (int32_t i = 0; i < 6; ++i)
        if (const TGeneratedPage* page = batch.GetPage(i)) order << page->PageIdentifier;
    EXPECT_EQ(order.join(u','), "PCB 1 of 3,PCB 2 of 3,PCB 3 of 3,SCH 1 of 2,SCH 2 of 2");
    EXPECT_EQ(batch.PageLayout->DocumentCount, 5);
    // PrintWhat is compared with its default of 1 because the group's printer options are shared
    // with the outputs that print later.
    EXPECT_EQ(Group->PrinterOptions().PrintWhat, 1) << "put back";
}

// A schematic print keeps its page setup in its sheet: the sheet's hidden "PageSetup"
// parameter is read over the configuration's own options, written back only where it
// differs from them, and the configuration keeps its own options afterwards.
class SchematicPageSetup : public project_testing::ProjectTest {
protected:
    // The fake schematic editor is given the sheet under its path, so opening that document leads
    // to the object whose children the tests inspect.
    SchematicPageSetup() {
        Env.Sch->Sheets.emplace_back(Path, InterfacePtr<ISch_Document>(Sheet.Get()));
        Output.DocumentPath = Path;
    }
    // The sheet's own parameters named PageSetup, any case.
    std::vector<fake_editors::TFakeSchParameter*> Stored() const {
        // The pointers found are not owned; they are valid only as long as the sheet keeps those
        // children.
        std::vector<fake_editors::TFakeSchParameter*> found;
        for (const InterfacePtr<ISch_BasicContainer>& child : Sheet->Children)
            if (auto* parameter = dynamic_cast<fake_editors::TFakeSchParameter*>(child.Get()))
                if (parameter->Name.compare(QLatin1String("PageSetup"), Qt::CaseInsensitive) == 0)
                    found.push_back(parameter);
        return found;
    }
    // False also means that the document was never opened, so a test that needs the difference has
    // to look at Env.Client->Opened.
    bool DocumentModified() const {
        for (const auto& document : Env.Client->Documents)
            if (document->Path == Path) return document->Modified;
        return false;
    }
    // Declared before Sheet, which is built from it; members are initialised in the order of their
    // declaration.
    const QString Path = Folder + QStringLiteral("/Main.SchDoc");
    InterfacePtr<fake_editors::TFakeSchSheet> Sheet{new fake_editors::TFakeSchSheet(Path)};
    TOutputConfig_SCHPrint Output{nullptr, 0, nullptr, QStringLiteral("Sheets")};
};

TEST_F(SchematicPageSetup, TheSheetsParameterIsReadAndWrittenOnlyWhereItDiffers) {
    TPageOptions portrait;
    portrait.Orientation = 1;
    // Stored in other letter cases: still the same setup.
    const QString stored =
        portrait.SaveToParameterString().replace(QStringLiteral("=True"), QStringLiteral("=TRUE"));
    struct TCase {
        const char* Name;
        bool Stored;
        std::function<void(TPageOptions&)> Edit;
        int32_t Orientation; // what the sheet's setup says after the save; 0: no parameter
        bool Modified;
    };
    // The output's own options have orientation 2 and the stored setup has 1. Setting 2 again
    // makes both equal, so the parameter is removed, and that counts as a change to the document.
    // Changing the scale to 50 keeps the parameter, still with orientation 1.
    const TCase cases[] = {
        {"stored and left", true, [](TPageOptions&) {}, 1, false},
        {"stored, put back as the output's own", true, [](TPageOptions& O) { O.Orientation = 2; }, 0, true},
        {"stored, scale changed", true, [](TPageOptions& O) { O.Scale = 50; }, 1, true},
        {"none and left", false, [](TPageOptions&) {}, 0, false},
        {"none, changed", false, [](TPageOptions& O) { O.Orientation = 1; }, 1, true},
    };
    for (const TCase& c : cases) {
        // The sheet, the open documents and the output are shared by the cases, so each one starts
        // by clearing what the last left behind, including the modified mark on the document.
        Sheet->Children.clear();
        Env.Client->Documents.clear();
        Output.PageOptions = TPageOptions();
        Output.PageOptionsSet = false;
        // The name is stored in small letters, so loading has to find the parameter whatever its
        // case.
        if (c.Stored) Sheet->Add(new fake_editors::TFakeSchParameter(QStringLiteral("pagesetup"), stored));
        Output.LoadSchematicPageSetup();
        EXPECT_EQ(Env.Client->Opened.last(), "SCH " + Path) << c.Name << ": opened to be read";
        EXPECT_EQ(Output.PageOptionsSet, c.Stored) << c.Name;
        EXPECT_EQ(Output.PageOptions.Orientation, c.Stored ? 1 : 2) << c.Name;
        // The edit falls between load and save, as a page setup dialog's would. Saving compares
        // the edited options with the output's own, writes or removes the parameter, and then puts
        // the output's own options back.
        c.Edit(Output.PageOptions);
        Output.SaveSchematicPageSetup();
        EXPECT_EQ(Output.PageOptions.Orientation, 2) << c.Name << ": the output keeps its own options";
        EXPECT_EQ(Output.PageOptions.Scale, 100) << c.Name;
        EXPECT_EQ(DocumentModified(), c.Modified) << c.Name;
        const auto parameters = Stored();
        ASSERT_EQ(parameters.size(), c.Orientation ? 1u : 0u) << c.Name;
        if (!c.Orientation) continue;
        TPageOptions read;
        read.LoadFromParameterString(parameters[0]->Text);
        EXPECT_EQ(read.Orientation, c.Orientation) << c.Name;
        // Only a parameter made by the save has a fixed form: the exact name, hidden, with name
        // and value read-only. One that was already in the sheet is not checked for these.
        if (!c.Stored) {
            EXPECT_EQ(parameters[0]->Name, "PageSetup");
            EXPECT_TRUE(parameters[0]->Hidden);
            EXPECT_EQ(parameters[0]->ReadOnlyState, int32_t(sch::eReadOnly_NameAndValue));
        }
    }
}

TEST_F(SchematicPageSetup, OtherDocumentKindsKeepNoSetup) {
    Output.DocumentPath = Folder + QStringLiteral("/Board.PcbDoc");
    // The orientation is 1 at the load and 2 at the save. Had the load kept a backup, the save
    // would bring back 1, so a final 2 shows that both calls left a board's options alone.
    Output.PageOptions.Orientation = 1;
    Output.LoadSchematicPageSetup();
    Output.PageOptions.Orientation = 2;
    Output.SaveSchematicPageSetup();
    EXPECT_EQ(Output.PageOptions.Orientation, 2) << "no backup restored";
    EXPECT_TRUE(Env.Client->Opened.isEmpty());
}
