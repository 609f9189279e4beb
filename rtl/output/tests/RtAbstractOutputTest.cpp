#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "rtl/output/Rt_AbstractOutput.h"
#include "testing/TestSupport.h"

namespace {

// The member order matters, because RenderPage fills this with a plain brace list.
struct TRenderCall {
    int Document, PageSet, X, Y, PageNumber, TotalPages;
    QString DocumentPath;
};
// These lists are global because the generator creates the renderer itself through a factory,
// which leaves the test no object of its own to ask.
std::vector<TRenderCall> gRendered;
std::vector<std::pair<TOutputNotificationKind, QString>> gNotified;
int gLoads = 0;

class TTestRenderer : public TPageRenderer {
public:
    using TPageRenderer::TPageRenderer;
    QString ReturnDocumentKind() override { return QStringLiteral("SCH"); }
    bool PreProcessJob() override {
        // The base runs first, so the loop sees the document count it leaves, and nothing it does
        // to the entries can replace the tile counts set afterwards.
        const bool result = TPageRenderer::PreProcessJob();
        // Every document of this job is laid out as 2 x 2 tiles.
        for (int i = 0; i < Layout.DocumentCount; ++i) {
            Layout.Entries[i].SetInt32(24, 2);
            Layout.Entries[i].SetInt32(28, 2);
        }
        return result;
    }
    void RenderPage(TGeneratedPage& Page, int32_t X, int32_t Y, int32_t Document, int32_t PageSet,
                    int32_t PageNumber, int32_t TotalPages) override {
        // The rectangle grows with the tile position, 10 by 10 for tile (0, 0) and 20 by 20 for
        // (1, 1), so there is something to record on each page.
        Page.Canvas()->drawRect(0, 0, 10 * (X + 1), 10 * (Y + 1));
        gRendered.push_back({Document, PageSet, X, Y, PageNumber, TotalPages, DocumentPath()});
    }
};

std::unique_ptr<TPageRenderer>
MakeRenderer(TOutputSettings* Settings, const QString& DocumentPath, TPageOptionsRecord& PageOptions,
             std::vector<std::unique_ptr<TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
             const TDocumentSelectionRecord& Selection, const TPrinterSetupRecord& PrinterSetup) {
    // The renderer's constructor takes its arguments in another order than the factory: Pages and
    // Layout come right after Settings, and the document path goes last.
    return std::make_unique<TTestRenderer>(Settings, Pages, Layout, Selection, PrinterSetup, PageOptions,
                                           DocumentPath);
}

HRESULT RecordNotify(int32_t, TOutputNotificationKind Kind, const char* Data) {
    // The text is copied into a QString, so the list does not depend on how long the caller keeps
    // Data.
    gNotified.emplace_back(Kind, QString::fromUtf8(Data));
    return 0;
}

TOutputDocument Doc(const QString& Path, const QString& Kind, bool Loaded = true) {
    TOutputDocument d;
    d.FullPath = Path;
    d.FileName = QFileInfo(Path).fileName();
    d.Kind = Kind;
    // Loaded is captured by value, since the function is called long after this one has returned.
    // Load just counts and does not change the answer of IsLoaded.
    d.IsLoaded = [Loaded] { return Loaded; };
    d.Load = [] { ++gLoads; };
    return d;
}

class OutputGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRendered.clear();
        gNotified.clear();
        gLoads = 0;
        // The source reads FDocuments when it is asked, so a test may fill the list at any time
        // before GeneratePages. Queries for other than logical documents get an empty list.
        FPrevious = SetProjectDocumentsSource([this](IProject*, bool Logical, bool, bool) {
            return Logical ? FDocuments : std::vector<TOutputDocument>{};
        });
    }
    // The installed function captures the fixture, so leaving it in place would let a later call
    // reach a destroyed object.
    void TearDown() override { SetProjectDocumentsSource(FPrevious); }

    InterfacePtr<IOutputGenerator> MakeGenerator(TRendererFactory Renderer = MakeRenderer) {
        auto* generator = new TOutputGenerator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Renderer,
                                               QStringLiteral("Test"));
        // This is a borrowed pointer for members that the interface does not offer. The returned
        // interface pointer owns the generator, so FGenerator may be used only while the test
        // holds that result.
        FGenerator = generator;
        InterfacePtr<IOutputGenerator> result(static_cast<IOutputGenerator*>(generator));
        result->Initialize(RecordNotify, 7, nullptr, QString(), QStringLiteral("/p/Main.SchDoc"));
        return result;
    }

    std::vector<TOutputDocument> FDocuments;
    TProjectDocumentsSource FPrevious;
    TOutputGenerator* FGenerator = nullptr;
    TPageOptionsRecord FOptions;
    TPrinterSetupRecord FPrinter;
    TDocumentSelectionRecord FSelection;
    std::unique_ptr<TPageLayoutRecord> FLayout = std::make_unique<TPageLayoutRecord>();
};

} // namespace

TEST_F(OutputGeneratorTest, RendersTwoDocumentsTileByTileInOrder) {
    // B is listed before A to show the sorting, the kind "sch" must match regardless of case, and
    // the PCB document must be left out. Two documents of 2 x 2 tiles make 8 pages.
    FDocuments = {Doc("/p/B.SchDoc", "SCH", false), Doc("/p/A.SchDoc", "sch"), Doc("/p/x.PcbDoc", "PCB")};
    auto generator = MakeGenerator();
    EXPECT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 8);
    EXPECT_EQ(FLayout->DocumentCount, 2);
    EXPECT_EQ(FLayout->PageSetCount, 1);
    EXPECT_EQ(gLoads, 1); // B was not loaded yet

    // The row with the higher Y is rendered first, and X rises within a row.
    const std::pair<int, int> tiles[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    ASSERT_EQ(gRendered.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TRenderCall& c = gRendered[size_t(i)];
        // Each document takes four consecutive calls, so i / 4 is its index and i % 4 its tile.
        // For i = 5 that is document 1, tile (1, 1), page number 6.
        EXPECT_EQ(c.Document, i / 4);
        EXPECT_EQ(c.X, tiles[i % 4].first);
        EXPECT_EQ(c.Y, tiles[i % 4].second);
        EXPECT_EQ(c.PageNumber, i + 1);
        EXPECT_EQ(c.TotalPages, 8);
        // Documents come in key order (file names): A before B.
        EXPECT_EQ(c.DocumentPath, i < 4 ? "/p/A.SchDoc" : "/p/B.SchDoc");
    }
    const std::vector<std::pair<TOutputNotificationKind, QString>> notified = {
        {eNotifyStartedPrintingDocument, "/p/A.SchDoc"},
        {eNotifyFinishedPrintingDocument, "/p/A.SchDoc"},
        {eNotifyStartedPrintingDocument, "/p/B.SchDoc"},
        {eNotifyFinishedPrintingDocument, "/p/B.SchDoc"}};
    EXPECT_EQ(gNotified, notified);

    // Every page is a finished recording with the layout entry and options copied in.
    for (int i = 0; i < 8; ++i) {
        const uint32_t handle = generator->GetPageHandle(i);
        TGeneratedPage* page = GeneratedPageFromHandle(handle);
        ASSERT_NE(page, nullptr);
        // A finished page has given up its canvas and keeps the metafile.
        EXPECT_EQ(page->Canvas(), nullptr);
        EXPECT_FALSE(page->Metafile().isNull());
        InterfacePtr<IGeneratedPage> itf = generator->GetPageInterface(i);
        ASSERT_TRUE(itf);
        TPageLayoutEntry entry;
        itf->GetPageLayout(entry);
        EXPECT_EQ(entry.TilesX(), 2);
    }
    // An index outside 0 to 7 gives handle 0 or an empty interface.
    EXPECT_EQ(generator->GetPageHandle(-1), 0u);
    EXPECT_EQ(generator->GetPageHandle(8), 0u);
    EXPECT_FALSE(generator->GetPageInterface(8));
}

TEST_F(OutputGeneratorTest, NewRunFreesThePagesOfTheLastOne) {
    FDocuments = {Doc("/p/A.SchDoc", "SCH")};
    auto generator = MakeGenerator();
    ASSERT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 4);
    const uint32_t first = generator->GetPageHandle(0);
    ASSERT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 4);
    // The handle of the first run must no longer resolve, and it must not have been given to a
    // page of the second run either.
    EXPECT_EQ(GeneratedPageFromHandle(first), nullptr);
    EXPECT_EQ(FGenerator->Pages().size(), 4u);
}

TEST_F(OutputGeneratorTest, CurrentDocumentOnlyAndEqualKeys) {
    // Two documents share a file name, which is also the sort key. Neither may displace the other,
    // so three documents give 12 pages.
    FDocuments = {Doc("/q/Same.SchDoc", "SCH"), Doc("/p/Same.SchDoc", "SCH"), Doc("/p/Main.SchDoc", "SCH")};
    auto generator = MakeGenerator();
    EXPECT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 12);
    // Both documents named alike are kept, after Main in key order.
    EXPECT_EQ(gRendered[0].DocumentPath, "/p/Main.SchDoc");
    // Entries 4 and 8 are the first tiles of the second and third documents. The order of equal
    // keys is left open, so the test asks only that both paths occur.
    const QStringList same = {gRendered[4].DocumentPath, gRendered[8].DocumentPath};
    EXPECT_TRUE(same.contains("/q/Same.SchDoc") && same.contains("/p/Same.SchDoc"));

    gRendered.clear();
    // The path differs in case from the listed one and must still find it. With byte 32 of the
    // selection set, that document alone is rendered, hence 4 pages.
    generator->SetDocumentPath("/p/main.schdoc");
    FSelection.Bytes[32] = 1;
    EXPECT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 4);
    EXPECT_EQ(gRendered[0].DocumentPath, "/p/Main.SchDoc");
}

TEST_F(OutputGeneratorTest, LayoutBeyondTheFixedRecordIsBounded) {
    // The numbers are padded with zeros to five digits, so that sorting by name equals sorting by
    // number.
    for (int i = 0; i < cMaxLayoutDocuments + 5; ++i)
        FDocuments.push_back(Doc(QStringLiteral("/p/%1.SchDoc").arg(i, 5, 10, QChar('0')), "SCH"));
    auto generator = MakeGenerator();
    // The five surplus documents are dropped and take no part in the page count.
    EXPECT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 4 * cMaxLayoutDocuments);
    EXPECT_EQ(FLayout->DocumentCount, cMaxLayoutDocuments);
}

TEST_F(OutputGeneratorTest, NoRendererAndNeutralAnswers) {
    auto generator = MakeGenerator(nullptr);
    // Without a renderer factory there is nothing to draw with, and the answer is 0 pages. The
    // calls below show the same for a missing file maker and wizard.
    EXPECT_EQ(generator->GeneratePages(FOptions, FPrinter, FSelection, *FLayout), 0);
    EXPECT_EQ(generator->RunGenerator(), 0);
    EXPECT_EQ(generator->RunWizard(1, 2), eDialogResultCancel);
    EXPECT_EQ(generator->GetOpenOutputs(), 0);
    for (WordBool value : {WordBool(1), WordBool(-1)}) {
        // Resetting to 0 keeps the second round from passing on the -1 left by the first. Both 1
        // and -1 read back as -1.
        generator->SetOpenOutputs(0);
        generator->SetOpenOutputs(value);
        EXPECT_EQ(generator->GetOpenOutputs(), -1);
    }
    EXPECT_EQ(generator->GetAddToProject(), -1);
    EXPECT_EQ(generator->GetName(), "Test");

    const QString missing = testing_support::MakeTempDir() + "/does-not-exist";
    generator->SetOutputPath(missing);
    // The output folder does not exist, so the target falls back to the folder of the document
    // given to Initialize.
    EXPECT_EQ(FGenerator->TargetFolder(), "/p/");
}

namespace {
QString gImported;
class TRecordSettings : public TOutputSettings {
public:
    using TOutputSettings::TOutputSettings;
    QString Export_ToParameters() override { return QStringLiteral("Record=Mine|Size=3"); }
    // The semicolon marks the end of each import, so two calls could be told from one.
    void Import_FromParameters(const QString& Parameters) override { gImported += Parameters + u';'; }
};
std::unique_ptr<TOutputSettings> MakeSettings(TOutputGenerator* Generator) {
    return std::make_unique<TRecordSettings>(Generator);
}
} // namespace

TEST_F(OutputGeneratorTest, ParameterTransferImportsRecordLinesOnly) {
    gImported.clear();
    InterfacePtr<IOutputGenerator> generator(static_cast<IOutputGenerator*>(
        new TOutputGenerator(MakeSettings, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "P")));
    generator->Initialize(nullptr, 0, nullptr, QString(), "/p/x.SchDoc");
    // Begin fills the list with the settings' exported text, which is why there is one parameter
    // before the test adds its own.
    generator->ParameterTransferBegin();
    ASSERT_EQ(generator->GetParameterCount(), 1);
    EXPECT_EQ(generator->GetParameterValue(0), "Record=Mine|Size=3");
    QString value;
    EXPECT_NE(generator->Raw_GetParameterValue(1, &value), 0); // out of range: a failure status
    // Clearing drops the exported line, so what End imports can come only from the two lines added
    // here. "Other=1" is passed over because it is not a record line.
    generator->ClearParameters();
    generator->AddParameter("Other=1");
    generator->AddParameter("Record=Two|A=1");
    generator->ParameterTransferEnd();
    EXPECT_EQ(gImported, "Record=Two|A=1;");
    EXPECT_EQ(generator->GetParameterCount(), 0); // the list is gone after the transfer
}

namespace {
int gWizardAnswer = 0;
bool gWizardRead = false;
QString gWizardCaption;
class TTestWizard : public TOutputWizard {
public:
    using TOutputWizard::TOutputWizard;
    void GetState_Controls() override { gWizardRead = true; }
};
std::unique_ptr<TOutputWizard> MakeWizard(TOutputSettings* Settings, int32_t X, int32_t Y) {
    return std::make_unique<TTestWizard>(Settings, X, Y);
}
} // namespace

TEST_F(OutputGeneratorTest, WizardAnswers) {
    InterfacePtr<IOutputGenerator> generator(static_cast<IOutputGenerator*>(
        new TOutputGenerator(nullptr, nullptr, nullptr, nullptr, nullptr, MakeWizard, nullptr, "W")));
    generator->Initialize(nullptr, 0, nullptr, QString(), "/p/x.SchDoc");
    // The columns are the modal result, the expected dialog result and whether the controls are
    // read back. A rejected wizard must not read them.
    const std::tuple<int, TDialogResult, bool> table[] = {{QDialog::Accepted, eDialogResultOK, true},
                                                          {7, eDialogResultBack, true},
                                                          {QDialog::Rejected, eDialogResultCancel, false}};
    // The wizard is a server dialog of the host, run through the modal-form hook.
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
        auto* dialog = dynamic_cast<TServerDialog*>(&Form);
        EXPECT_TRUE(dialog && !dialog->DialogAllowsOutput());
        gWizardCaption = Form.windowTitle();
        return gWizardAnswer;
    });
    for (auto [answer, expected, read] : table) {
        gWizardAnswer = answer;
        gWizardRead = false;
        EXPECT_EQ(generator->RunWizard(3, 4), expected);
        EXPECT_EQ(gWizardRead, read);
    }
    // Restored before the last check, as the hook would otherwise answer dialogs in later tests.
    SetModalFormHook(previous);
    // The caption joins the generator's name with the file name of the document path, without its
    // folder.
    EXPECT_EQ(gWizardCaption, "W Output [x.SchDoc]");
}

namespace {
class TTestMaker : public TOutputFileMaker {
public:
    using TOutputFileMaker::TOutputFileMaker;
    void Generate() override {}
};
} // namespace

TEST_F(OutputGeneratorTest, OutputFileNames) {
    const QString target = testing_support::MakeTempDir("out");
    auto* generator =
        new TOutputGenerator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "F");
    InterfacePtr<IOutputGenerator> holder(static_cast<IOutputGenerator*>(generator));
    const QString longName = QString(70, u'b') + ".PcbDoc";
    generator->Initialize(nullptr, 0, nullptr, QString(), "/p/" + longName);
    generator->SetOutputPath(target);
    // The maker works on the generator's settings. It is declared after holder and therefore
    // destroyed before the generator is released.
    TTestMaker maker(generator->Settings());
    // An empty source name stands for the generator's own document, and the 70 letters are kept in
    // full here. An extension may come with or without its dot, as the next call shows.
    EXPECT_EQ(maker.MakeOutputFilename(QString(), "pdf"), target + "/" + QString(70, u'b') + ".pdf");
    EXPECT_EQ(maker.MakeOutputFilename("/x/Board.PcbDoc", ".txt"), target + "/Board.txt");
    EXPECT_EQ(maker.MakeOutputFilename("/x/Board.PcbDoc", ""), target + "/Board");
    EXPECT_EQ(maker.MakeOutputFilenameFromName("/elsewhere/file.csv"), target + "/file.csv");
    for (const QString& ext : {QStringLiteral("GTL"), QStringLiteral("drl"), QStringLiteral("x")}) {
        // This name is cut to 50 characters, but prefix and extension survive. For "GTL" the
        // prefix and ".GTL" take 8, which leaves at most 42 for the rest.
        const QString address = maker.MakeAddressForOutputFile("Pre-", ext, "PCB");
        const QString name = QFileInfo(address).fileName();
        EXPECT_LE(name.size(), 50);
        EXPECT_TRUE(name.startsWith("Pre-bbb"));
        EXPECT_TRUE(name.endsWith("." + ext));
        EXPECT_EQ(QFileInfo(address).path(), target);
    }
    QString prepared = "unchanged";
    EXPECT_TRUE(maker.PrepareOutputFolder("Gerber", prepared));
    EXPECT_EQ(prepared, target + "/Gerber");
    EXPECT_TRUE(QFileInfo(prepared).isDir());
    // A plain file now stands where a folder would be needed, so the nested folder cannot be
    // created. The call returns false and leaves its output argument as it was.
    testing_support::WriteFile(target + "/blocked", "file");
    QString untouched = "unchanged";
    EXPECT_FALSE(maker.PrepareOutputFolder("blocked/sub", untouched));
    EXPECT_EQ(untouched, "unchanged");

    TOutputDocument physical = Doc("/p/S.SchDoc", "SCH");
    EXPECT_EQ(GetSchUniqueKey(physical), "/p/S.SchDoc");
    // Sheets that share a file are told apart by the instance path, added after a question mark;
    // without one the key is the plain path.
    physical.PhysicalInstancePath = "U1";
    EXPECT_EQ(GetSchUniqueKey(physical), "/p/S.SchDoc?U1");
}
