// Output of a project's documents as the default document source serves them: kinds,
// physical and generated documents, loading, the board of a PCB document through the PCB
// editor's functions, where outputer errors go, and the pages printed and written to PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/output/Pcbclass.h"
#include "rtl/output/Rt_AbstractOutput.h"
#include "testing/ChildProcess.h"
#include "testing/FakeTrackwell.h"
#include "testing/TestSupport.h"

namespace {

// A document whose state the test sets directly. It counts as physical exactly when it has an
// instance path, and LoadCalls shows whether the output code asked for a load.
class TDocument : public TInterfacedObject<IDocumentStub> {
public:
    TDocument(const QString& APath, const QString& AKind, bool ALoaded = true,
              const QString& AInstance = QString())
        : Path(APath)
        , Kind(AKind)
        , Loaded(ALoaded)
        , Instance(AInstance) {}
    QString DM_FullPath() override { return Path; }
    QString DM_FileName() override { return QFileInfo(Path).fileName(); }
    QString DM_DocumentKind() override { return Kind; }
    bool DM_DocumentIsLoaded() override { return Loaded; }
    bool DM_LoadDocument() override {
        // Failed attempts are counted too. Loaded follows CanLoad, so a document that can't be
        // loaded stays unloaded.
        ++LoadCalls;
        Loaded = CanLoad;
        return CanLoad;
    }
    bool DM_IsPhysicalDocument() override { return !Instance.isEmpty(); }
    QString DM_PhysicalInstancePath() override { return Instance; }

    QString Path, Kind;
    bool Loaded;
    QString Instance;
    bool CanLoad = true;
    int LoadCalls = 0;
};

// Serves three separate lists, so a test can tell from the printed paths which of them were read.
// The at calls throw on a bad index instead of reading past the end.
class TProject : public TInterfacedObject<IProjectStub> {
public:
    std::vector<InterfacePtr<IDocument>> Logical, Physical, Generated;
    int32_t DM_LogicalDocumentCount() override { return int32_t(Logical.size()); }
    int32_t DM_PhysicalDocumentCount() override { return int32_t(Physical.size()); }
    int32_t DM_GeneratedDocumentCount() override { return int32_t(Generated.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t i) override { return Logical.at(size_t(i)); }
    InterfacePtr<IDocument> DM_PhysicalDocuments(int32_t i) override { return Physical.at(size_t(i)); }
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t i) override { return Generated.at(size_t(i)); }
};

// Every document of the fixture is made here, which is why the tests may cast an IDocument back to
// TDocument.
InterfacePtr<IDocument> Document(const QString& path, const QString& kind, bool loaded = true,
                                 const QString& instance = QString()) {
    return InterfacePtr<IDocument>(new TDocument(path, kind, loaded, instance));
}

// Which documents a renderer was given, and one page per document: a dark frame with a
// red block in its top-left quarter.
struct TJob {
    bool Physical = false;
    bool Generated = false;
    QStringList Printed;
};
// Global because the renderer is created inside the generator, where a test can't reach it. The
// flags must be set before Generate; Printed is read after it and grows over several runs unless
// reset.
TJob gJob;

class TSheetRenderer : public TPageRenderer {
public:
    TSheetRenderer(TOutputSettings* Settings, const QString& DocumentPath, TPageOptionsRecord& PageOptions,
                   std::vector<std::unique_ptr<TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
                   const TDocumentSelectionRecord& Selection, const TPrinterSetupRecord& PrinterSetup)
        : TPageRenderer(Settings, Pages, Layout, Selection, PrinterSetup, PageOptions, DocumentPath) {
        // Read once, at construction. A test can change the flags between two runs of one
        // generator because a new renderer is made for the later run.
        IncludePhysicalDocuments = gJob.Physical;
        IncludeGeneratedDocuments = gJob.Generated;
    }
    QString ReturnDocumentKind() override { return QStringLiteral("SCH"); }
    QString ReturnDocumentSortKey(const TOutputDocument& Document) override {
        return GetSchUniqueKey(Document);
    }
    // The base goes first, since the loop needs the document count as it stands after that call.
    // One printout of one tile each, as in LayOutOnePrintoutPerPage, makes the page count equal
    // the document count.
    bool PreProcessJob() override {
        const bool result = TPageRenderer::PreProcessJob();
        for (int i = 0; i < Layout.DocumentCount; ++i) {
            Layout.Entries[i].SetInt32(24, 1);
            Layout.Entries[i].SetInt32(28, 1);
        }
        return result;
    }
    void RenderPage(TGeneratedPage& Page, int32_t, int32_t, int32_t Document, int32_t, int32_t,
                    int32_t) override {
        // Recorded while drawing, so Printed holds the order of the pages and not the order of the
        // project's lists.
        gJob.Printed << GetDocumentByIndex(Document);
        QPainter& canvas = *Page.Canvas();
        canvas.fillRect(QRect(0, 0, 800, 600), Qt::white);
        canvas.setPen(QPen(Qt::black, 4));
        // The pen is 4 wide and centred on the line, so the right edge at x = 798 reaches the
        // page's last column, 799, which a test reads.
        canvas.drawRect(QRect(2, 2, 796, 596));
        // Drawn after the frame, so it covers the frame's top-left part: x from 0 to 399 and y
        // from 0 to 299 are red.
        canvas.fillRect(QRect(0, 0, 400, 300), QColor(200, 0, 0));
    }
};

std::unique_ptr<TPageRenderer>
MakeSheetRenderer(TOutputSettings* Settings, const QString& DocumentPath, TPageOptionsRecord& PageOptions,
                  std::vector<std::unique_ptr<TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
                  const TDocumentSelectionRecord& Selection, const TPrinterSetupRecord& PrinterSetup) {
    return std::make_unique<TSheetRenderer>(Settings, DocumentPath, PageOptions, Pages, Layout, Selection,
                                            PrinterSetup);
}

// Answers 0, which is success for an HRESULT, so a notification can't stop a run.
HRESULT IgnoreNotify(int32_t, TOutputNotificationKind, const char*) {
    return 0;
}

class OutputDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        // The job outlives each test, so without this reset the paths of an earlier test would
        // still be in Printed.
        gJob = TJob{};
        project = new TProject;
        // Holds the project for the whole test; the plain pointer beside it is there to reach the
        // lists.
        projectRef = InterfacePtr<IProject>(project);
        // B comes first and is not loaded, A has its kind in lower case, and the board is of
        // another kind. Sorting, loading, comparing kinds without regard to case and filtering are
        // thus all exercised by one list.
        project->Logical = {Document("/p/B.SchDoc", "SCH", false), Document("/p/A.SchDoc", "sch"),
                            Document("/p/Board.PcbDoc", "PCB")};
        // Has the same path as the logical A and differs only by its instance, so it checks that
        // the two are not merged.
        project->Physical = {Document("/p/A.SchDoc", "SCH", true, "U1")};
        project->Generated = {Document("/p/Out/Gen.SchDoc", "SCH")};
    }

    InterfacePtr<IOutputGenerator>
    MakeGenerator(const QString& documentPath = QStringLiteral("/p/A.SchDoc")) {
        InterfacePtr<IOutputGenerator> generator(static_cast<IOutputGenerator*>(
            new TOutputGenerator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, MakeSheetRenderer,
                                 QStringLiteral("Schematic Prints"))));
        generator->Initialize(IgnoreNotify, 0, InterfacePtr<IProject>(project), QString(), documentPath);
        return generator;
    }
    // Passes the fixture's own records, so a test that wants other options changes them before
    // calling this.
    int32_t Generate(IOutputGenerator& generator) {
        return generator.GeneratePages(options, printer, selection, *layout);
    }

    TProject* project;
    InterfacePtr<IProject> projectRef{nullptr};
    TPageOptionsRecord options;
    TPrinterSetupRecord printer;
    TDocumentSelectionRecord selection;
    std::unique_ptr<TPageLayoutRecord> layout = std::make_unique<TPageLayoutRecord>();
};

// Counts page objects in the raw file: "/Type /Page" matches, while "/Type /Pages", the page
// tree's node, is ruled out by the lookahead. It works only while those objects are not inside
// compressed streams. An unreadable file gives -1, which no expected count equals.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps each byte to one character, so the binary streams in the file can't upset the
    // search.
    const QString pdf = QString::fromLatin1(file.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

} // namespace

TEST_F(OutputDocuments, TheDefaultSourceServesDocumentsOfTheKindLoadingThoseNotLoaded) {
    InterfacePtr<IOutputGenerator> generator = MakeGenerator();
    // The two schematics and not the board. They come out as A, B although the project lists B
    // first.
    EXPECT_EQ(Generate(*generator), 2);
    EXPECT_EQ(gJob.Printed, (QStringList{"/p/A.SchDoc", "/p/B.SchDoc"}));
    EXPECT_EQ(static_cast<TDocument*>(project->Logical[0].Get())->LoadCalls, 1) << "B was not loaded yet";
    // A was loaded from the start, so it must not be loaded again.
    EXPECT_EQ(static_cast<TDocument*>(project->Logical[1].Get())->LoadCalls, 0);

    // Physical and generated documents when the renderer asks for them; the physical
    // instance is its own document, after the logical one of the same path.
    gJob = TJob{true, true, {}};
    // Two logical, one physical and one generated document make 4. The same generator runs again,
    // so this also shows that a second run does not add to the pages of the first.
    EXPECT_EQ(Generate(*generator), 4);
    EXPECT_EQ(gJob.Printed, (QStringList{"/p/A.SchDoc", "/p/A.SchDoc", "/p/B.SchDoc", "/p/Out/Gen.SchDoc"}));
}

TEST_F(OutputDocuments, ADocumentThatCannotBeLoadedFailsTheJob) {
    // B is the one that fails; A could still be printed, yet the job as a whole must give no
    // pages.
    static_cast<TDocument*>(project->Logical[0].Get())->CanLoad = false;
    InterfacePtr<IOutputGenerator> generator = MakeGenerator();
    // Starts at 99 so that the 0 expected below proves the call wrote the count.
    int32_t count = 99;
    // The raw form returns the HRESULT itself, so the failure can be compared as a value.
    EXPECT_EQ(generator->Raw_GeneratePages(&options, &printer, &selection, layout.get(), &count),
              HRESULT(0x8000FFFF));
    EXPECT_EQ(count, 0);
}

TEST_F(OutputDocuments, PagesArePrintedAndWrittenToPdfOnePerDocument) {
    // Pages of 800 x 600, as the caller sets them.
    options.SetInt32(8, 800);
    // Offsets 8 and 12 are where TGeneratedPageDescription also keeps a page's width and height.
    options.SetInt32(12, 600);
    options.Bytes[53] = 1;
    InterfacePtr<IOutputGenerator> generator = MakeGenerator();
    ASSERT_EQ(Generate(*generator), 2);

    const QString pdfPath = QDir::temp().filePath(QStringLiteral("sheets.pdf"));
    {
        // The writer lives in its own block so that the file is complete and closed before its
        // pages are counted.
        QPdfWriter pdf(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        EXPECT_EQ(PrintGeneratedPages(*generator, pdf), 2);
    }
    EXPECT_EQ(PdfPageCount(pdfPath), 2);

    const QString printedPath = QDir::temp().filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedPath);
        // The same pages are printed a second time, so printing must not use them up.
        EXPECT_EQ(PrintGeneratedPages(*generator, printer), 2);
    }
    EXPECT_EQ(PdfPageCount(printedPath), 2);

    // The first page, played into an image of a page's shape, for the eye and the test.
    QImage page(800, 600, QImage::Format_RGB32);
    // Grey occurs nowhere in the drawing, so a recording that paints nothing fails all three
    // colour checks below.
    page.fill(Qt::gray);
    {
        // The painter must be gone before the image is saved and read.
        QPainter painter(&page);
        QPicture recording = GeneratedPageFromHandle(generator->GetPageHandle(0))->Metafile();
        recording.play(&painter);
    }
    QDir().mkpath(testing_support::ScreenshotsDir());
    page.save(QDir(testing_support::ScreenshotsDir()).filePath(QStringLiteral("OutputSheet1.png")));
    // The image has the page's size, so these are page coordinates: (100, 100) lies in the red
    // quarter, (600, 450) in the opposite one, and (799, 300) on the frame's right edge.
    EXPECT_EQ(page.pixelColor(100, 100), QColor(200, 0, 0));
    EXPECT_EQ(page.pixelColor(600, 450), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(799, 300), QColor(Qt::black));

    // The PDF's first page as a reader shows it, where a rasteriser is installed.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    // Without Ghostscript the test ends here and passes on the checks already made.
    if (gs.isEmpty()) return;
    const QString raster = QDir::temp().filePath(QStringLiteral("sheet1-pdf.png"));
    QProcess process;
    // Only the first page is drawn, at 40 dots per inch, which makes a landscape A4 sheet about
    // 468 by 331 pixels.
    process.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r40", "-dFirstPage=1",
                       "-dLastPage=1", "-sOutputFile=" + raster, pdfPath});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QImage shown(raster);
    // Also catches a failed run of the tool, whose exit code is not looked at.
    ASSERT_FALSE(shown.isNull());
    // Scaled to fit and centred: the red quarter fills the top left of the drawing, the
    // rest of it is white.
    const QPoint centre = shown.rect().center();
    // The offsets are fractions of the sheet: at 468 by 331 they are 93 and 41 pixels, well away
    // from both the centre and the frame. Only the red part is compared, which already tells the
    // block's 200 from white's 255 and the frame's 0.
    EXPECT_EQ(shown.pixelColor(centre - QPoint(shown.width() / 5, shown.height() / 8)).red(), 200);
    EXPECT_EQ(shown.pixelColor(centre + QPoint(shown.width() / 5, shown.height() / 8)), QColor(Qt::white));
}

TEST_F(OutputDocuments, OutputerErrorsGoToTheDialogsOrToARunningReleasesJournal) {
    std::vector<TDialogRequest> asked;
    // Answers every dialog with OK and keeps the request, so nothing waits for a user. The hook
    // refers to the local list asked, so it must be taken out before the test ends.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& r) {
        asked.push_back(r);
        return int32_t(mrOk);
    });
    Log_OutputerError(QStringLiteral("No printer"));
    Log_OutputerWarning(QStringLiteral("Page cut"));
    // Stops the test before the indexing below if a dialog is missing.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(asked[0].Msg, QStringLiteral("No printer"));
    EXPECT_EQ(asked[1].Kind, mtWarning);

    // Starts as running, since -1 is true for a LongBool, and collects the messages that would
    // otherwise become dialogs.
    struct TReleases : TInterfacedObject<IReleaseManagerStub> {
        LongBool Running = -1;
        QStringList Journal;
        LongBool IsReleaseRunning() override { return Running; }
        void Log_OutputerMessage(const QString& m) override { Journal << m; }
    };
    // Offers both interfaces on one object: the client hands it out as a server module, and the
    // release manager is reached through the other one.
    struct TWorkspaceModule : TInterfacedObject<IServerModuleStub, IDQV_ServerInterfaceStub> {
        InterfacePtr<IReleaseManager> Releases;
        InterfacePtr<IReleaseManager> GetReleaseManager() override { return Releases; }
    };
    struct TClient : TInterfacedObject<IClientStub> {
        InterfacePtr<IServerModule> Workspace;
        InterfacePtr<IServerModule> GetServerModuleByName(const QString& name) override {
            // Any other module name gets none, so the release manager can be found only through
            // this module.
            return name.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) == 0 ? Workspace : nullptr;
        }
        InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    };
    auto* releases = new TReleases;
    auto* module = new TWorkspaceModule;
    module->Releases = InterfacePtr<IReleaseManager>(releases);
    auto* client = new TClient;
    client->Workspace = InterfacePtr<IServerModule>(module);
    // Keeps the client alive for as long as it is set by its plain pointer.
    InterfacePtr<IClient> clientRef(client);
    SetClient(client);
    Log_OutputerError(QStringLiteral("Missing part"));
    Log_OutputerWarning(QStringLiteral("Unplaced"));
    // The manager is still there but no release is running, so the next error must go to the
    // dialogs again.
    releases->Running = 0;
    Log_OutputerError(QStringLiteral("After the release"));
    // The client and the hook are put back before the last checks, so a failure there leaves
    // neither behind for other tests.
    SetClient(nullptr);
    SetDialogHook(previous);
    // The journal has just the two messages sent during the release, and the dialogs rose from two
    // to three with the one sent after it.
    EXPECT_EQ(releases->Journal, (QStringList{"Missing part", "Unplaced"}));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].Msg, QStringLiteral("After the release"));
}

namespace {

// Generate does nothing because only the making of file names is tested; the inherited
// constructors let it be built from the generator's settings.
class TGerberMaker : public TOutputFileMaker {
public:
    using TOutputFileMaker::TOutputFileMaker;
    void Generate() override {}
};

} // namespace

TEST_F(OutputDocuments, TheBoardOfAPcbDocumentComesFromThePcbEditor) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::TrackwellModulePath());
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
    {
        // This generator is gone before the fake editor is created, so its answers can't come from
        // a board.
        InterfacePtr<IOutputGenerator> generator = MakeGenerator(path);
        EXPECT_EQ(generator->GetBoardHandle(), 0) << "no PCB editor: no board";
        EXPECT_EQ(generator->GetBoard(), nullptr);
    }
    // Declared outside the block below, so the editor outlives the generator and the board
    // obtained from it.
    testing_support::TFakeTrackwell editor;
    ASSERT_TRUE(editor.Loaded());
    const QJsonObject description{
        {"fileName", "/p/Board.PcbDoc"},
        {"layers", QJsonArray{QJsonObject{{"ordinal", 1}, {"name", "Top Layer"}},
                              QJsonObject{{"ordinal", 32}, {"name", "Bottom Layer"}}}}};
    // The board is opened under the temporary path but describes itself as "/p/Board.PcbDoc". The
    // file name checked below therefore shows that the data comes from the editor and not from the
    // generator's path.
    const uint32_t handle = editor.OpenBoard(path, description);
    {
        InterfacePtr<IOutputGenerator> generator = MakeGenerator(path);
        EXPECT_EQ(uint32_t(generator->GetBoardHandle()), handle);
        auto* board = static_cast<TPcbBoard*>(generator->GetBoard());
        // The checks after this one use the pointer, so a missing board has to end the test.
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->FileName(), QStringLiteral("/p/Board.PcbDoc"));
        EXPECT_EQ(board->Layer(1)->Name(), QStringLiteral("Top Layer"));
        // Asked for by ordinal, not by position: the bottom layer is second in the list but
        // answers to 32.
        EXPECT_EQ(board->Layer(32)->Name(), QStringLiteral("Bottom Layer"));

        auto* own = static_cast<TOutputGenerator*>(generator.Get());
        own->SetOutputPath(QDir::tempPath());
        TGerberMaker maker(own->Settings());
        // The prefix, the document's base name and the extension make "Fab_Board.gbr". Only the
        // file name is compared, so the folder does not matter here.
        EXPECT_EQ(QFileInfo(maker.MakeAddressForOutputFile(QStringLiteral("Fab_"), QStringLiteral("gbr"),
                                                           QString()))
                      .fileName(),
                  QStringLiteral("Fab_Board.gbr"));

        generator->SetDocumentPath(QStringLiteral("/p/A.SchDoc"));
        // Called explicitly after the path has changed, with the editor still loaded, so the empty
        // answers below come from the document and not from a missing editor.
        generator->CreateAndLoadPCB(); // not a board: the old one goes, none comes
        EXPECT_EQ(generator->GetBoardHandle(), 0);
        EXPECT_EQ(generator->GetBoard(), nullptr);
    }
}
