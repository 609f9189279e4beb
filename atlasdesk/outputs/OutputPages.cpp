/*
 * Turns an output into recorded page pictures, then prints, copies or exports them. BuildPages
 * describes the printer in a packed record, lets the generator lay out its pages and copies each
 * drawing with its description into Pages; the later steps reach them through GetPage and
 * PageCount and draw with DrawPageStretched. The batch preview overrides those two and BuildPages,
 * so the inherited printing and picture code also works across several outputs. The schematic
 * methods keep page options in a parameter of the document itself, and loading must come before
 * saving, because saving compares with the backup that loading takes.
 */
#include "atlasdesk/outputs/OutputPages.h"

#include <cstring>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/outputs/Form_PrintPreview.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

constexpr int32_t cGeneratedPageKind = 85;
// The status-bar panel the printing progress shows in.
constexpr int32_t cPrintStatusPanel = 3;

// Turns a failing status into an exception, so the generator calls in BuildPages need no error
// branches of their own. Operation is only a label for the message and need not match the call:
// Raw_GeneratePages reports as "BuildPages". With E_FAIL the text ends in "(0x80004005)".
void CheckGenerator(HRESULT Result, const char* Operation) {
    if (Failed(Result))
        throw Exception(QStringLiteral("The output generator failed in %1 (0x%2)")
                            .arg(QLatin1String(Operation))
                            .arg(uint32_t(Result), 8, 16, QLatin1Char('0')));
}

// Null when there is no client. StatusText then gives an empty string and SetStatusText does
// nothing, so printing does not depend on a status bar being there.
InterfacePtr<IGUIManager> GuiManager() {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetGUIManager() : nullptr;
}

QString StatusText(int32_t Panel) {
    const InterfacePtr<IGUIManager> gui = GuiManager();
    return gui ? gui->StatusBar_GetState(Panel) : QString();
}

void SetStatusText(int32_t Panel, const QString& Text) {
    if (const InterfacePtr<IGUIManager> gui = GuiManager()) gui->StatusBar_SetState(Panel, Text);
}

// A layout of one printout shown once, of one tile at scale 1.
void ResetLayout(TPageLayoutRecord& Layout) {
    // A fresh record drops whatever an earlier build left. All entries are then filled, not just
    // the one counted: three doubles of 1.0 at bytes 0, 8 and 16, and two integers of 1 at bytes
    // 24 and 28. An entry the generator leaves alone therefore still reads as scale 1.
    Layout = TPageLayoutRecord();
    Layout.PageSetCount = 1;
    Layout.DocumentCount = 1;
    for (TPageLayoutEntry& entry : Layout.Entries) {
        const double one = 1.0;
        for (int d = 0; d < 3; ++d)
            std::memcpy(entry.Bytes + d * 8, &one, 8);
        entry.SetInt32(24, 1);
        entry.SetInt32(28, 1);
    }
}

double EntryScale(const TPageLayoutEntry& Entry) {
    double scale = 1.0;
    // Byte 16 is where ResetLayout puts the third double, so an entry nobody has written gives
    // 1.0. Copying the bytes avoids reading a double through an address that may not be aligned
    // for one.
    std::memcpy(&scale, Entry.Bytes + 16, 8);
    return scale;
}

bool IsPcbPrint(const TOutputConfiguration& Output) {
    return dynamic_cast<const TOutputConfig_PCBPrint*>(&Output) != nullptr;
}

// ---- schematic page setup

const QLatin1String cPageSetupParameter("PageSetup");

bool IsSchematicKind(const QString& Kind) {
    return Kind.compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0 ||
           Kind.compare(QLatin1String("SCHLIB"), Qt::CaseInsensitive) == 0;
}

bool IsSchematicPath(const QString& Path) {
    // Without a client the kind cannot be asked for and the path counts as not schematic, which
    // makes both page setup methods return at once.
    const InterfacePtr<IClient> client = Client();
    return client && IsSchematicKind(client->GetDocumentKindFromDocumentPath(Path));
}

// The client's document of the path, opened when it is a schematic not open yet, and the
// schematic editor's document of it; both nil when there is none.
struct TSchematicDocument {
    InterfacePtr<IServerDocument> Server;
    InterfacePtr<ISch_Document> Sheet;
};

TSchematicDocument FindSchematicDocument(const QString& Path) {
    TSchematicDocument found;
    const InterfacePtr<IClient> client = Client();
    if (!client || Path.isEmpty()) return found;
    // A document that is already open is taken whatever its kind. The kind is tested only before
    // opening one, so a lookup never opens a file of another kind as a side effect.
    found.Server = client->GetDocumentByPath(Path);
    if (!found.Server) {
        const QString kind = client->GetDocumentKindFromDocumentPath(Path);
        if (IsSchematicKind(kind)) found.Server = client->OpenDocument(kind, Path);
    }
    if (!found.Server) return found;
    // Server can be set while Sheet stays nil. Callers therefore test Sheet before they look for
    // parameters, and Server before they mark the document modified.
    if (const InterfacePtr<ISch_ServerInterface> server = SchServer())
        found.Sheet = server->GetSchDocumentByPath(Path);
    return found;
}

// The document's own first parameter named "PageSetup" (any case); nil when none.
InterfacePtr<ISch_Parameter> FindPageSetupParameter(const InterfacePtr<ISch_Document>& Sheet) {
    InterfacePtr<ISch_Parameter> parameter;
    // The test writes the candidate it looks at into parameter, so after a search without a match
    // the variable may still hold a parameter of another name. That is why the result of the
    // search, not the variable, decides what is returned.
    const auto named = [&](const InterfacePtr<ISch_BasicContainer>& Object) {
        return Supports(Object, parameter) &&
               parameter->GetState_Name().compare(cPageSetupParameter, Qt::CaseInsensitive) == 0;
    };
    return FindFirstLevelSchObject(Sheet, sch::eParameter, named) ? parameter : nullptr;
}

} // namespace

TGeneratedPage::TGeneratedPage(TOutputConfiguration* AConfiguration)
    : TConnective(nullptr)
    , Configuration(AConfiguration) {
    ObjectId = cGeneratedPageKind;
}

TPageOptionsRecord DescribePrinter(const TEnhancedPrinter& Printer, bool VirtualPrinter) {
    TPageOptionsRecord record;
    const TSystemPreferences& preferences = SystemPreferences();
    // The offsets are packed without padding and must stay as they are. The single byte at 24 puts
    // the next integer at 25, the one at 53 puts the next at 54, and the record's last integer
    // starts at 58. The first four values have the same places that TGeneratedPage reads back from
    // its SizeBlock.
    record.SetInt32(0, Printer.PrintableWidthMils);
    record.SetInt32(4, Printer.PrintableHeightMils);
    record.SetInt32(8, Printer.HorzRes);
    record.SetInt32(12, Printer.VertRes);
    record.SetInt32(16, preferences.PreferenceB);
    record.SetInt32(20, preferences.PreferenceA);
    record.Bytes[24] = 0;
    record.SetInt32(25, Printer.LeftMarginMils);
    record.SetInt32(29, Printer.BottomMarginMils);
    // No device context crosses modules here: a renderer records each page on its own.
    record.SetInt32(33, 0);
    record.SetInt32(37, Printer.PhysicalWidth);
    record.SetInt32(41, Printer.PhysicalHeight);
    record.SetInt32(45, Printer.PhysicalOffsetX);
    record.SetInt32(49, Printer.BottomMarginPixels);
    record.Bytes[53] = VirtualPrinter ? 1 : 0;
    record.SetInt32(54, Printer.PhysicalWidthMils);
    record.SetInt32(58, Printer.PhysicalHeightMils);
    return record;
}

void DrawPageStretched(QPainter& Painter, const QPicture& Picture, const QRect& Target) {
    const QRect source = Picture.boundingRect();
    // An empty recording would make the scale below divide by zero, and an empty target has no
    // room to draw in, so both draw nothing.
    if (source.isEmpty() || Target.isEmpty()) return;
    Painter.save();
    // Intersecting keeps a clip the caller has already set, and restore at the end gives back the
    // caller's clip and transformation.
    Painter.setClipRect(Target, Qt::IntersectClip);
    // Painter transformations apply to a point in reverse order of these calls: move the picture's
    // corner to the origin, stretch, then move to the target. A 200 by 100 picture with its corner
    // at (10, 10), drawn into 400 by 300 at (50, 0), gets factors 2 and 3, so its point (110, 60)
    // becomes (100, 50), then (200, 150), then (250, 150).
    Painter.translate(Target.topLeft());
    Painter.scale(double(Target.width()) / source.width(), double(Target.height()) / source.height());
    Painter.translate(-source.topLeft());
    // Playing scales a recording by the device's resolution over its own; the stretch is
    // set already.
    if (const QPaintDevice* device = Painter.device())
        Painter.scale(double(Picture.logicalDpiX()) / device->logicalDpiX(),
                      double(Picture.logicalDpiY()) / device->logicalDpiY());
    // A picture recorded at 96 dpi and played on a 600 dpi device is enlarged 6.25 times by this
    // call. The factor 96 / 600 = 0.16 set just before cancels that, and only the stretch to the
    // target remains.
    Painter.drawPicture(0, 0, Picture);
    Painter.restore();
}

// ---- building

TGeneratedPage* TOutputConfiguration::GetPage(int32_t Index) const {
    // The test for a negative index must stay ahead of the cast, since -1 as size_t would be a
    // huge position. Callers that take an index from outside rely on null for a page that does not
    // exist.
    return Index >= 0 && Index < int32_t(Pages.size()) ? Pages[size_t(Index)].get() : nullptr;
}

void TOutputConfiguration::ClearPages() {
    Pages.clear();
}

// Replaces Pages with a new set, or leaves the old set in place when there is no printer to lay
// out for. A generator failure on the way throws; pages already copied stay in Pages, and TEnd
// still closes the generation scope and clears BuildingPages.
void TOutputConfiguration::BuildPages() {
    TEnhancedPrinter* printer = Group ? Group->Printer() : nullptr;
    if (!printer) {
        ShowError(QStringLiteral("No Printer Installed"), QStringLiteral("Error"));
        return;
    }
    const THourGlass busy;
    ClearPages();
    BuildingPages = true;
    // The generation scope ends with the concrete document cleared; the pages keep the one
    // they were built for.
    struct TEnd {
        TOutputConfiguration& O;
        QString DocumentPath;
        bool Opened = false;
        ~TEnd() {
            O.EndGeneration(Opened);
            O.DocumentPath = DocumentPath;
            O.BuildingPages = false;
        }
    } end{*this, DocumentPath};
    // Runs after end exists, so even when this call throws, EndGeneration runs, with Opened still
    // false.
    end.Opened = BeginGeneration();
    if (!PageLayout) PageLayout = std::make_unique<TPageLayoutRecord>();
    ResetLayout(*PageLayout);
    // Without a generator the result is no pages and a default layout of one entry, so PageLayout
    // can be read after a build either way.
    if (!Generator) return;
    // The options go to the printer before it is described, because DescribePrinter reads the
    // printer's own fields and the generator lays out pages from that description.
    printer->ApplyOptions(&Group->PrinterOptions(), &PageOptions);
    PrinterDescription = DescribePrinter(*printer, VirtualPrinter);
    CheckGenerator(Generator->Raw_SetOutputPath(QString()), "SetOutputPath");
    // The generator gets pointers to packed copies, so what it does to these two records does not
    // reach PageOptions or the group's options.
    TPrinterSetupRecord pageOptions = PageOptions.Packed();
    TDocumentSelectionRecord printerOptions = Group->PrinterOptions().Packed();
    int32_t count = 0;
    CheckGenerator(Generator->Raw_GeneratePages(&PrinterDescription, &pageOptions, &printerOptions,
                                                PageLayout.get(), &count),
                   "BuildPages");
    // In this mode the scale is a result of the layout, not a setting, so it is read back from the
    // first entry. It is 1.0 when the generator did not write one.
    if (PageOptions.PrintScaleMode == TPageOptions::eFitDocumentOnPage)
        PageOptions.PrintScale = EntryScale(PageLayout->Entries[0]);
    for (int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TGeneratedPage>(this);
        WordBool got = 0;
        // The drawing is required and its failure ends the build, while the description that
        // follows is optional.
        CheckGenerator(Generator->Raw_GetPageMetafile(i, &page->Metafile, &got), "GetPageMetafile");
        IGeneratedPage* description = nullptr;
        // A generator without page descriptions leaves them empty.
        if (Succeeded(Generator->Raw_GetPageInterface(i, &description)) && description) {
            description->Raw_GetPageLayout(&page->LayoutBlock);
            description->Raw_GetPageText(&page->PageIdentifier);
            description->Raw_GetPageRect(&page->PageRect);
            description->Raw_GetPageOptions(&page->SizeBlock);
            description->Raw_GetExtentX(&page->PageWidth);
            description->Raw_GetExtentY(&page->PageHeight);
            description->Raw_GetTileRect(&page->DrawingArea);
            description->Raw_GetPageValue(&page->DocumentOrigin);
            // The pointer is a raw one, so the reference that came with it has to be given back by
            // hand, once for each page that had a description.
            description->_Release();
        }
        if (IsPcbPrint(*this)) {
            // The PCB print's areas are its page index until the PCB print interface fills them.
            page->PcbAreaA.SetInt32(0, i);
            page->PcbAreaB.SetInt32(0, i);
        }
        Pages.push_back(std::move(page));
    }
}

// ---- printing

void TOutputConfiguration::PrintIndexes(const std::vector<int32_t>& Indexes) {
    // Prints the listed pages as one job, in the order given. The indexes must name existing
    // pages, because GetPage's result is used without a test below; PrintPage and PrintPageRange
    // drop the others first. An empty list returns before a job is started, so no empty document
    // reaches the printer.
    if (BuildingPages || Indexes.empty()) return;
    TEnhancedPrinter* printer = Group ? Group->Printer() : nullptr;
    if (!printer) return;
    printer->Title = Name;
    // A result below 1 means that no job was started, so there is nothing to end on this way out.
    if (printer->BeginDocument() < 1) {
        ShowError(QStringLiteral("Failed to Start Printer Job On ") + printer->Name, QStringLiteral("Error"));
        return;
    }
    // The panel's text is read before the first progress message and put back by the destructor,
    // so it returns after an exception as well.
    const QString saved = StatusText(cPrintStatusPanel);
    struct TRestore {
        QString Text;
        ~TRestore() { SetStatusText(cPrintStatusPanel, Text); }
    } restore{saved};
    bool sent = false;
    try {
        const QRect target(0, 0, printer->HorzRes, printer->VertRes);
        for (size_t i = 0; i < Indexes.size(); ++i) {
            // A new sheet is asked for between pages only: three pages take two calls, and no
            // blank sheet comes out first or last.
            if (i > 0) printer->NewPage();
            // The number shown is the page's place in the whole output, not in this job: indexes 2
            // and 3 of five pages show "Printing page 3 of 5" and then "Printing page 4 of 5".
            SetStatusText(cPrintStatusPanel,
                          QStringLiteral("Printing page %1 of %2").arg(Indexes[i] + 1).arg(PageCount()));
            DrawPageStretched(printer->Canvas(), GetPage(Indexes[i])->Metafile, target);
        }
    } catch (...) {
        // The job was begun, so it must be ended before the error goes on to the caller.
        printer->EndDocument();
        throw;
    }
    sent = printer->EndDocument();
    if (!sent)
        ShowError(QStringLiteral("The pages could not be sent to the printer ") + printer->Name,
                  QStringLiteral("Error"));
}

void TOutputConfiguration::PrintPage(int32_t Index) {
    if (Index >= 0 && Index < PageCount()) PrintIndexes({Index});
}

void TOutputConfiguration::PrintPageRange(int32_t From, int32_t To) {
    // Only the pages that exist, so that no sheet stays blank after the last of them.
    std::vector<int32_t> indexes;
    // Both ends are limited: a range of -2 to 9 over four pages prints indexes 0 to 3. A range
    // whose end lies below its start gives an empty list and prints nothing.
    for (int32_t i = std::max(From, 0); i <= To && i < PageCount(); ++i)
        indexes.push_back(i);
    PrintIndexes(indexes);
}

void TOutputConfiguration::PrintPages() {
    if (BuildingPages) return;
    // Pages are built only when there are none yet. If the build gives none either, the range
    // becomes 0 to -1 and no job is started.
    if (PageCount() == 0) BuildPages();
    PrintPageRange(0, PageCount() - 1);
}

void TOutputConfiguration::ShowPrintPreview() {
    // Always builds anew, unlike PrintPages, so the preview follows the current options. Without a
    // printer the form is not shown.
    BuildPages();
    if (!Group || !Group->Printer()) return;
    TPrintPreviewForm form(*this);
    form.ShowModal();
}

// ---- pictures

QByteArray TOutputConfiguration::PageAsSvg(int32_t Index) const {
    const TGeneratedPage* page = GetPage(Index);
    if (!page) return QByteArray();
    QRect bounds = page->Metafile.boundingRect();
    // An empty drawing still gives a valid picture of one unit by one, while an index without a
    // page gives no bytes at all.
    if (bounds.isEmpty()) bounds = QRect(0, 0, 1, 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(bounds.size());
    svg.setViewBox(QRect(QPoint(0, 0), bounds.size()));
    svg.setTitle(Name);
    {
        // The painter has to be gone before the buffer is read, because the SVG generator writes
        // its document to the device when painting ends.
        QPainter painter(&svg);
        DrawPageStretched(painter, page->Metafile, QRect(QPoint(0, 0), bounds.size()));
    }
    return buffer.data();
}

void TOutputConfiguration::CopyPageToClipboard(int32_t Index) {
    if (BuildingPages) return;
    if (PageCount() == 0) BuildPages();
    const TGeneratedPage* page = GetPage(Index);
    if (!page) return;
    QRect bounds = page->Metafile.boundingRect();
    if (bounds.isEmpty()) return;
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the recording may leave parts of the page undrawn,
    // so the paper colour is laid down first.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and handed on.
        QPainter painter(&image);
        DrawPageStretched(painter, page->Metafile, image.rect());
    }
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/svg+xml"), PageAsSvg(Index));
    // Named as well, so that a reader asking for PNG gets these bytes whatever the platform offers.
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    // The clipboard takes ownership of the data object, hence the release.
    QApplication::clipboard()->setMimeData(data.release());
}

QStringList TOutputConfiguration::SavePagesAsPictures(const QString& Folder, const QString& Base) {
    QStringList files;
    // Works on the pages as they stand and does not build them; with no pages the list comes back
    // empty. A single page is saved as "Base.svg", while three pages become "Base0.svg",
    // "Base1.svg" and "Base2.svg".
    const int32_t count = PageCount();
    for (int32_t i = 0; i < count; ++i) {
        const QString name = Base + (count > 1 ? QString::number(i) : QString()) + QStringLiteral(".svg");
        const QString path = QDir(Folder).filePath(name);
        SaveFileAtomically(path, PageAsSvg(i));
        files << path;
    }
    return files;
}

void TOutputConfiguration::ExportPagesAsPictures() {
    const QString document = GetDocumentPath();
    const bool wasVirtual = VirtualPrinter;
    // The flag has to be set before BuildPages, which copies it into the printer description the
    // generator lays out from. The destructor puts the old value back, also when the build or a
    // file write throws.
    VirtualPrinter = true;
    struct TReset {
        TOutputConfiguration& O;
        bool Was;
        ~TReset() { O.VirtualPrinter = Was; }
    } reset{*this, wasVirtual};
    BuildPages();
    // The folder lies beside the document: "/jobs/a/main.SchDoc" exports to "/jobs/a/Out".
    const QString folder = QFileInfo(document).absoluteDir().filePath(QStringLiteral("Out"));
    if (!QDir().mkpath(folder)) throw EFileError(QStringLiteral("The folder %1 cannot be made").arg(folder));
    TMemIniFile sizes(QDir(folder).filePath(QStringLiteral("sizes.ini")));
    for (int32_t i = 0; i < PageCount(); ++i) {
        // The number starts at 0 and is there even for a single page. The same name serves as the
        // section in the sizes file, which ties each picture to its four sizes.
        const QString name = QStringLiteral("Page%1.svg").arg(i);
        SaveFileAtomically(QDir(folder).filePath(name), PageAsSvg(i));
        const TGeneratedPage* page = GetPage(i);
        sizes.WriteInteger(name, QStringLiteral("Pixel_PrintingWidth"), page->PrintingWidthPixels());
        sizes.WriteInteger(name, QStringLiteral("Pixel_PrintingHeight"), page->PrintingHeightPixels());
        sizes.WriteInteger(name, QStringLiteral("Mils_PrintingHeight"), page->PrintingHeightMils());
        sizes.WriteInteger(name, QStringLiteral("Mils_PrintingWidth"), page->PrintingWidthMils());
    }
    sizes.UpdateFile();
}

// ---- schematic page setup

void TOutputConfig_SCHPrint::LoadSchematicPageSetup() {
    if (!IsSchematicPath(DocumentPath)) return;
    // The backup holds the configuration's own options, taken before the document's are loaded
    // over them. SaveSchematicPageSetup needs it twice: to see whether anything differs and to put
    // the configuration back.
    PageOptions.Backup();
    const TSchematicDocument document = FindSchematicDocument(DocumentPath);
    if (!document.Sheet) return;
    if (const InterfacePtr<ISch_Parameter> parameter = FindPageSetupParameter(document.Sheet)) {
        PageOptions.LoadFromParameterString(parameter->GetState_Text());
        // Set only when the document really has the parameter; otherwise the configuration goes on
        // with its own options.
        PageOptionsSet = true;
    }
}

void TOutputConfig_SCHPrint::SaveSchematicPageSetup() {
    // The same test as in loading, and ahead of the restore: for another kind of document no
    // backup was taken here, so none must be put back.
    if (!IsSchematicPath(DocumentPath)) return;
    // The configuration keeps its own options; the document's are only in the document.
    struct TRestore {
        TPageOptions& Options;
        ~TRestore() { Options.Restore(); }
    } restore{PageOptions};
    const TSchematicDocument document = FindSchematicDocument(DocumentPath);
    if (!document.Sheet) return;
    const InterfacePtr<ISch_Parameter> parameter = FindPageSetupParameter(document.Sheet);
    bool changed = false;
    // Options equal to the configuration's own need no record in the document, so an existing
    // parameter is removed. Otherwise the parameter is updated, or made when the document has
    // none.
    if (PageOptions.SameAsBackup()) {
        if (parameter) {
            document.Sheet->RemoveSchObject(InterfacePtr<ISch_BasicContainer>(parameter.Get()));
            changed = true;
        }
    } else {
        const QString text = PageOptions.SaveToParameterString();
        if (parameter) {
            // Compared before the text is overwritten. A difference in case alone does not count,
            // so the document is not marked modified for it.
            changed = parameter->GetState_Text().compare(text, Qt::CaseInsensitive) != 0;
            parameter->SetState_Text(text);
        } else if (const InterfacePtr<ISch_ServerInterface> server = SchServer()) {
            const InterfacePtr<ISch_BasicContainer> object =
                server->SchObjectFactory(sch::eParameter, sch::eCreate_Default);
            InterfacePtr<ISch_Parameter> made;
            if (object && Supports(object, made)) {
                made->SetState_Name(cPageSetupParameter);
                made->SetState_Text(text);
                made->SetState_IsHidden(true);
                document.Sheet->AddSchObject(object);
                made->SetState_ReadOnlyState(sch::eReadOnly_NameAndValue);
                changed = true;
            }
        }
    }
    // Marking only a real change keeps a document from asking to be saved after a page setup that
    // altered nothing.
    if (changed && document.Server) document.Server->SetModified(true);
}

// ---- batch preview

TOutputConfig_BatchPrintPreview::TOutputConfig_BatchPrintPreview(TOutputGroup* AGroup,
                                                                 std::vector<TOutputConfiguration*> AOutputs)
    : TOutputConfiguration(AGroup, 0, nullptr, QStringLiteral("Multiple Outputs"))
    , Outputs(std::move(AOutputs)) {
    // With a project, its file name stands in as the document, since the batch has no single
    // document of its own.
    if (TProject* project = GetProject()) DocumentPath = QFileInfo(project->GetFullPath()).fileName();
}

int32_t TOutputConfig_BatchPrintPreview::PageCount() const {
    int32_t count = 0;
    for (const TOutputConfiguration* output : Outputs)
        count += output->PageCount();
    return count;
}

TGeneratedPage* TOutputConfig_BatchPrintPreview::GetPage(int32_t Index) const {
    for (const TOutputConfiguration* output : Outputs) {
        // Walks the outputs and takes each one's page count off the index. With outputs of 3 and 2
        // pages, index 4 becomes 4 - 3 = 1, the second output's page 1; index 5 runs past both and
        // gives null.
        if (Index < output->PageCount()) return output->GetPage(Index);
        Index -= output->PageCount();
    }
    return nullptr;
}

// Builds the outputs one by one, each under its own variant, document and print choice, and joins
// their layout entries in list order. The pages stay with their outputs, where GetPage looks them
// up.
void TOutputConfig_BatchPrintPreview::BuildPages() {
    if (!PageLayout) PageLayout = std::make_unique<TPageLayoutRecord>();
    ResetLayout(*PageLayout);
    int32_t entries = 0;
    for (TOutputConfiguration* output : Outputs) {
        TProject* project = output->GetProject();
        TOutputGroup* group = output->Group;
        const int32_t printWhat = group ? group->PrinterOptions().PrintWhat : 0;
        TProjectVariant* variant = project ? project->CurrentVariant() : nullptr;
        const QString documentPath = output->DocumentPath;
        // The build below changes state that outlives it: the output's document path, the
        // project's current variant and the group's PrintWhat. The destructor puts all three back
        // at the end of each round, so one output's settings do not reach the next, even when a
        // build throws.
        struct TPutBack {
            TOutputConfiguration* O;
            TProject* Project;
            TOutputGroup* Group;
            int32_t PrintWhat;
            TProjectVariant* Variant;
            QString DocumentPath;
            ~TPutBack() {
                O->DocumentPath = DocumentPath;
                if (Project) Project->SetCurrentVariant(Variant);
                if (Group) Group->PrinterOptions().PrintWhat = PrintWhat;
            }
        } putBack{output, project, group, printWhat, variant, documentPath};
        // The variant is chosen before the compile and the build, so that both work with it.
        if (project) project->SetCurrentVariant(project->FindVariantByDescription(output->VariantName));
        const bool physical =
            documentPath.compare(QLatin1String("[Project Physical Documents]"), Qt::CaseInsensitive) == 0 &&
            project && !project->IsFreeDocumentsProject();
        const bool schematic =
            output->GetDocumentKind().compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0;
        // The whole condition decides between 0 and 1. A schematic output with an empty path or
        // the physical documents entry gets 0; one with a named sheet gets 1, and so does any
        // output of another kind, even with an empty path.
        if (group)
            group->PrinterOptions().PrintWhat = (documentPath.isEmpty() || physical) && schematic ? 0 : 1;
        if (project && output->PredefinedOutput && output->PredefinedOutput->RequiresCompile)
            project->StartCompile(3, nullptr);
        // Gives the build the full path when the project knows the document; otherwise the path
        // stays as it was.
        if (project)
            if (TSourceDocument* document = project->FindDocumentByPath(documentPath))
                output->DocumentPath = document->FullPath();
        output->BuildPages();
        // The printouts of every page of every output, one after another.
        const int32_t printouts = output->PageLayout ? output->PageLayout->DocumentCount : 0;
        // Entries stop at cMaxLayoutDocuments, the room in the record. Further printouts are left
        // out of the joined layout, though their pages still count in PageCount.
        for (int32_t i = 0; i < printouts && entries < cMaxLayoutDocuments; ++i)
            PageLayout->Entries[entries++] = output->PageLayout->Entries[i];
    }
    PageLayout->PageSetCount = 1;
    // Replaces the count of 1 set by ResetLayout, so a batch without printouts ends with 0.
    PageLayout->DocumentCount = entries;
}

} // namespace atlasdesk
