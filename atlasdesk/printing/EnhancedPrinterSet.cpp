#include "atlasdesk/printing/EnhancedPrinterSet.h"

#include <cups/cups.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include "atlasdesk/printing/PrintOptions.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The user's destinations, freed with the holder.
struct TDests {
    TDests() { Count = cupsGetDests2(CUPS_HTTP_DEFAULT, &Dests); }
    ~TDests() { cupsFreeDests(Count, Dests); }
    TDests(const TDests&) = delete;
    TDests& operator=(const TDests&) = delete;
    cups_dest_t* Find(const QString& Name) const {
        return cupsGetDest(Name.toUtf8().constData(), nullptr, Count, Dests);
    }
    int Count = 0;
    cups_dest_t* Dests = nullptr;
};

QString Option(const cups_dest_t* Dest, const char* Name) {
    return QString::fromUtf8(cupsGetOption(Name, Dest->num_options, Dest->options));
}

int32_t OrientationFromIpp(const QString& Value) {
    return Value == QLatin1String("4") || Value == QLatin1String("5") ? 2 : 1;
}

int32_t DuplexFromSides(const QString& Value) {
    if (Value == QLatin1String("two-sided-long-edge")) return 2;
    if (Value == QLatin1String("two-sided-short-edge")) return 3;
    return 1;
}

QString SidesFromDuplex(int32_t Duplex) {
    return Duplex == 2   ? QStringLiteral("two-sided-long-edge")
           : Duplex == 3 ? QStringLiteral("two-sided-short-edge")
                         : QStringLiteral("one-sided");
}

// Round half to even, as the printer's millimetres turn into mils.
int32_t MilsOfMillimetres(int32_t Millimetres) {
    return int32_t(std::nearbyint(Millimetres * 39.37));
}

std::unique_ptr<TEnhancedPrinterSet>& TheSet() {
    static std::unique_ptr<TEnhancedPrinterSet> set;
    return set;
}

} // namespace

void TPrinterCanvas::AlignFont() {
    // Qt keeps a font's point size on every device: a point is a point on the printer too.
    QFont font = this->font();
    if (font.pointSizeF() <= 0 && FPrinter.LogPixelsY > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    setFont(font);
}

// ---- printer

// What the print system says of the printer, and the device mode read with it.
struct TEnhancedPrinter::TInfo {
    QString PrinterName;
    QString Port;
    QString Comment;
    QString Location;
    int32_t Status = 0;
    TDeviceMode Mode;
};

TEnhancedPrinter::TEnhancedPrinter(const QString& AName, TEnhancedPrinterSet* AOwner)
    : Name(AName)
    , FOwner(AOwner) {}

TEnhancedPrinter::~TEnhancedPrinter() {
    if (FCanvas && FCanvas->isActive()) FCanvas->end();
    if (FJobId > 0) cupsCancelJob(Name.toUtf8().constData(), FJobId);
    if (!FJobFile.isEmpty()) QFile::remove(FJobFile);
    ReleaseDC();
}

void TEnhancedPrinter::ReleaseInfo() {
    FInfo.reset();
}

bool TEnhancedPrinter::LoadPrinterInfo() {
    ReleaseInfo();
    if (PageSetupOnly) {
        auto info = std::make_unique<TInfo>();
        info->PrinterName = Name;
        info->Comment = QStringLiteral("Qt's page setup: previews and PDF files, no printing");
        info->Mode.PaperSize = DefaultPaperId();
        const QPageSize paper(QPageSize::id(info->Mode.PaperSize));
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        info->Mode.PaperWidth = int32_t(std::lround(mm.width() * 10));
        info->Mode.PaperLength = int32_t(std::lround(mm.height() * 10));
        FInfo = std::move(info);
        return true;
    }
    TDests dests;
    const cups_dest_t* dest = dests.Find(Name);
    if (!dest) return false;
    auto info = std::make_unique<TInfo>();
    info->PrinterName = QString::fromUtf8(dest->name);
    info->Port = Option(dest, "device-uri");
    info->Comment = Option(dest, "printer-info");
    info->Location = Option(dest, "printer-location");
    // A stopped queue is a paused printer.
    info->Status = Option(dest, "printer-state") == QLatin1String("5") ? 1 : 0;
    // The driver's current settings: its default paper, then the user's options.
    TDeviceMode& mode = info->Mode;
    const QPrinterInfo printer = QPrinterInfo::printerInfo(Name);
    const QPageSize paper = printer.defaultPageSize();
    mode.PaperSize = paper.isValid() && paper.windowsId() > 0 ? paper.windowsId() : DefaultPaperId();
    if (paper.isValid()) {
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        mode.PaperWidth = int32_t(std::lround(mm.width() * 10));
        mode.PaperLength = int32_t(std::lround(mm.height() * 10));
    }
    bool ok = false;
    if (const int copies = Option(dest, "copies").toInt(&ok); ok && copies > 0) mode.Copies = copies;
    const QString collate = Option(dest, "collate");
    if (!collate.isEmpty())
        mode.Collate = collate.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    const QString orientation = Option(dest, "orientation-requested");
    if (!orientation.isEmpty()) mode.Orientation = OrientationFromIpp(orientation);
    const QString sides = Option(dest, "sides");
    if (!sides.isEmpty()) mode.Duplex = DuplexFromSides(sides);
    FInfo = std::move(info);
    const QString media = Option(dest, "media");
    if (!media.isEmpty()) {
        ReadPaperKinds();
        for (const auto& kind : PaperKinds)
            if (kind->Name.compare(media, Qt::CaseInsensitive) == 0) {
                FInfo->Mode.PaperSize = kind->PaperId;
                break;
            }
    }
    return true;
}

bool TEnhancedPrinter::IsUsable() {
    if (Invalid) return false;
    if (!LoadPrinterInfo()) return false;
    const bool made = CreateDC();
    ReleaseDC();
    return made && !Invalid;
}

void TEnhancedPrinter::ReadPaperKinds() {
    if (!PaperKinds.empty()) return;
    const QPrinterInfo printer = QPrinterInfo::printerInfo(Name);
    QList<QPageSize> sizes;
    if (PageSetupOnly)
        for (const QPageSize::PageSizeId id :
             {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::A2, QPageSize::Letter, QPageSize::Legal,
              QPageSize::Tabloid, QPageSize::Ledger})
            sizes << QPageSize(id);
    else
        sizes = printer.supportedPageSizes();
    // The query buffers of a device hold 300 papers; more are not taken.
    for (const QPageSize& size : sizes) {
        if (PaperKinds.size() >= 300) break;
        auto kind = std::make_unique<TPaperKind>();
        kind->Name = size.name();
        const QSizeF mm = size.size(QPageSize::Millimeter);
        kind->Width = int32_t(std::lround(mm.width() * 10));
        kind->Height = int32_t(std::lround(mm.height() * 10));
        kind->Printer = this;
        kind->PaperId = size.windowsId();
        PaperKinds.push_back(std::move(kind));
    }
}

void TEnhancedPrinter::SetMetrics(int32_t DpiX, int32_t DpiY, int32_t WidthMM, int32_t HeightMM,
                                  int32_t PaperW, int32_t PaperH, int32_t PageW, int32_t PageH,
                                  int32_t OffsetX, int32_t OffsetY) {
    LogPixelsX = DpiX;
    LogPixelsY = DpiY;
    HorzSizeMM = WidthMM;
    VertSizeMM = HeightMM;
    PhysicalWidth = PaperW;
    PhysicalHeight = PaperH;
    HorzRes = PageW;
    VertRes = PageH;
    PhysicalOffsetX = OffsetX;
    PhysicalOffsetY = OffsetY;
    Invalid = LogPixelsX == 0 || LogPixelsY == 0;
    if (Invalid) return;
    PrintableWidthMils = MilsOfMillimetres(HorzSizeMM);
    PrintableHeightMils = MilsOfMillimetres(VertSizeMM);
    PhysicalWidthMils = PhysicalWidth * 1000 / LogPixelsX;
    PhysicalHeightMils = PhysicalHeight * 1000 / LogPixelsY;
    LeftMarginMils = PhysicalOffsetX * 1000 / LogPixelsX;
    TopMarginMils = PhysicalOffsetY * 1000 / LogPixelsY;
    RightMarginPixels = PhysicalWidth - HorzRes - PhysicalOffsetX;
    BottomMarginPixels = PhysicalHeight - VertRes - PhysicalOffsetY;
    RightMarginMils = RightMarginPixels * 1000 / LogPixelsX;
    BottomMarginMils = BottomMarginPixels * 1000 / LogPixelsY;
}

bool TEnhancedPrinter::CreateDC() {
    if (FDC) return true;
    if (!FInfo && !LoadPrinterInfo()) return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(Name);
    if (info.isNull() && !PageSetupOnly) return false;
    const TDeviceMode& mode = FInfo->Mode;
    QPageSize paper(QPageSize::id(mode.PaperSize));
    if (!paper.isValid() || paper.id() == QPageSize::Custom)
        paper = QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter);
    const QPageLayout::Orientation orientation =
        mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The printable area as the printer's driver gives it, on the page device.
    QMarginsF margins;
    {
        // Without a printer, the PDF writer's own page layout gives the margins.
        const auto native = PageSetupOnly ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                          : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (PageSetupOnly) native->setOutputFormat(QPrinter::PdfFormat);
        native->setPageSize(paper);
        native->setPageOrientation(orientation);
        margins = native->pageLayout().margins(QPageLayout::Millimeter);
    }
    auto dc = std::make_unique<QPrinter>(QPrinter::HighResolution);
    dc->setOutputFormat(QPrinter::PdfFormat);
    dc->setResolution(600);
    dc->setPageLayout(QPageLayout(paper, orientation, margins, QPageLayout::Millimeter));
    dc->setCopyCount(1);
    FDC = std::move(dc);
    const QRect whole = FDC->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = FDC->pageRect(QPrinter::DevicePixel).toRect();
    SetMetrics(FDC->logicalDpiX(), FDC->logicalDpiY(), FDC->widthMM(), FDC->heightMM(), whole.width(),
               whole.height(), page.width(), page.height(), page.left() - whole.left(),
               page.top() - whole.top());
    IsPlotter = false;
    NumColors = PageSetupOnly || info.supportedColorModes().contains(QPrinter::Color) ? 255 : 2;
    ReadPaperKinds();
    return true;
}

void TEnhancedPrinter::ReleaseDC() {
    if (FCanvas && FCanvas->isActive()) return; // a running document keeps its device
    FDC.reset();
}

void TEnhancedPrinter::RefreshDC() {
    if (!FDC) return;
    ReleaseDC();
    CreateDC();
}

void TEnhancedPrinter::ApplyOptions(const TPrinterOptions* PrinterOptions, const TPageOptions* PageOptions) {
    ReleaseDC();
    LoadPrinterInfo();
    if (PrinterOptions) {
        SetCopies(PrinterOptions->Copies);
        SetDuplex(PrinterOptions->Duplex);
        SetTTOption(PrinterOptions->TrueTypeOptions);
        SetCollate(PrinterOptions->Collate);
    }
    if (PageOptions) {
        SetOrientation(PageOptions->Orientation);
        SetPaperLength(PageOptions->PaperLength);
        SetPaperWidth(PageOptions->PaperWidth);
        SetScale(PageOptions->Scale);
        SetDefaultSource(PageOptions->PaperSource);
        SetPrintQuality(PageOptions->PrintQuality);
        SetMediaType(PageOptions->MediaType);
        SetDitherType(PageOptions->DitherType);
        SetPaperSize(PaperIdFromName(PageOptions->PaperKind));
    }
    CreateDC();
}

void TEnhancedPrinter::ReadPrinterOptions(TPrinterOptions& Options) {
    Options.Copies = GetCopies();
    Options.Duplex = GetDuplex();
    Options.TrueTypeOptions = GetTTOption();
    Options.Collate = GetCollate();
}

void TEnhancedPrinter::ReadPageOptions(TPageOptions& Options) {
    Options.Orientation = GetOrientation();
    Options.PaperLength = GetPaperLength();
    Options.PaperWidth = GetPaperWidth();
    Options.Scale = GetScale();
    Options.PaperSource = GetDefaultSource();
    Options.PrintQuality = GetPrintQuality();
    Options.MediaType = GetMediaType();
    Options.DitherType = GetDitherType();
    Options.PaperKind = PaperNameFromId(GetPaperSize());
}

#define RACKMERE_DEVICE_FIELD(Getter, Setter, Field, Fallback)                                               \
    int32_t TEnhancedPrinter::Getter() const {                                                               \
        return FInfo ? FInfo->Mode.Field : (Fallback);                                                       \
    }                                                                                                        \
    void TEnhancedPrinter::Setter(int32_t Value) {                                                           \
        if (FInfo) FInfo->Mode.Field = Value;                                                                \
    }
RACKMERE_DEVICE_FIELD(GetOrientation, SetOrientation, Orientation, 1)
RACKMERE_DEVICE_FIELD(GetPaperSize, SetPaperSize, PaperSize, DefaultPaperId())
RACKMERE_DEVICE_FIELD(GetPaperLength, SetPaperLength, PaperLength, 1000)
RACKMERE_DEVICE_FIELD(GetPaperWidth, SetPaperWidth, PaperWidth, 1000)
RACKMERE_DEVICE_FIELD(GetScale, SetScale, Scale, 100)
RACKMERE_DEVICE_FIELD(GetCopies, SetCopies, Copies, 1)
RACKMERE_DEVICE_FIELD(GetDefaultSource, SetDefaultSource, DefaultSource, 7)
RACKMERE_DEVICE_FIELD(GetPrintQuality, SetPrintQuality, PrintQuality, -4)
RACKMERE_DEVICE_FIELD(GetDuplex, SetDuplex, Duplex, 1)
RACKMERE_DEVICE_FIELD(GetTTOption, SetTTOption, TTOption, 3)
RACKMERE_DEVICE_FIELD(GetCollate, SetCollate, Collate, 1)
RACKMERE_DEVICE_FIELD(GetMediaType, SetMediaType, MediaType, 1)
RACKMERE_DEVICE_FIELD(GetDitherType, SetDitherType, DitherType, 10)
#undef RACKMERE_DEVICE_FIELD

QString TEnhancedPrinter::PaperNameFromId(int32_t PaperId) {
    for (const auto& kind : PaperKinds)
        if (kind->PaperId == PaperId) return kind->Name;
    return DefaultPaperName();
}

int32_t TEnhancedPrinter::PaperIdFromName(const QString& PaperName) {
    for (const auto& kind : PaperKinds)
        if (kind->Name.compare(PaperName, Qt::CaseInsensitive) == 0) return kind->PaperId;
    return DefaultPaperId();
}

bool TEnhancedPrinter::GetPaperNames(QStringList& Names) {
    Names.clear();
    if (PaperKinds.empty() && FInfo) ReadPaperKinds();
    for (const auto& kind : PaperKinds)
        Names << kind->Name;
    return !Names.isEmpty();
}

bool TEnhancedPrinter::StoreAsDefaults() {
    if (!FInfo) return false;
    const TDeviceMode& mode = FInfo->Mode;
    std::map<QString, QString> options{
        {QStringLiteral("copies"), QString::number(mode.Copies)},
        {QStringLiteral("collate"), mode.Collate == 1 ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("orientation-requested"),
         mode.Orientation == 2 ? QStringLiteral("4") : QStringLiteral("3")},
        {QStringLiteral("sides"), SidesFromDuplex(mode.Duplex)},
    };
    for (const auto& kind : PaperKinds)
        if (kind->PaperId == mode.PaperSize) {
            options[QStringLiteral("media")] = kind->Name;
            break;
        }
    return TEnhancedPrinterSet::SetUserDefaults(Name, options);
}

QString TEnhancedPrinter::PropertiesText() const {
    return QStringLiteral("Orientation=%1|PaperKind=%2").arg(GetOrientation()).arg(PaperNameOfMode());
}

QString TEnhancedPrinter::PaperNameOfMode() const {
    for (const auto& kind : PaperKinds)
        if (kind->PaperId == GetPaperSize()) return kind->Name;
    return QString();
}

void TEnhancedPrinter::TakePaper(int32_t Orientation, const QPageSize& Paper) {
    SetOrientation(Orientation);
    if (Paper.windowsId() > 0) SetPaperSize(Paper.windowsId());
    const QSizeF mm = Paper.size(QPageSize::Millimeter);
    SetPaperWidth(int32_t(std::lround(mm.width() * 10)));
    SetPaperLength(int32_t(std::lround(mm.height() * 10)));
}

bool TEnhancedPrinter::ShowPropertiesDialog() {
    // The device mode as the caller set it up (ApplyOptions), read afresh only when none is held.
    if (!FInfo && !LoadPrinterInfo()) return false;
    if (!CreateDC()) return false;
    QPageSetupDialog dialog(FDC.get());
    TDialogRequest request{dialog.windowTitle(), PropertiesText(), mtCustom, TMsgDlgButtons{mbOK, mbCancel}};
    int32_t answer = mrNone;
    if (AnswerByDialogHook(request, answer)) {
        if (answer != mrOk) return false;
        QString value;
        bool ok = false;
        int32_t orientation = GetOrientation();
        if (GetState_ParameterFromString(request.Msg, QStringLiteral("Orientation"), value)) {
            const int32_t read = value.toInt(&ok);
            if (ok && (read == 1 || read == 2)) orientation = read;
        }
        QPageSize paper = FDC->pageLayout().pageSize();
        if (GetState_ParameterFromString(request.Msg, QStringLiteral("PaperKind"), value))
            for (const auto& kind : PaperKinds)
                if (kind->Name.compare(value, Qt::CaseInsensitive) == 0) {
                    paper = QPageSize(QPageSize::id(kind->PaperId));
                    if (!paper.isValid())
                        paper = QPageSize(QSizeF(kind->Width / 10.0, kind->Height / 10.0),
                                          QPageSize::Millimeter, kind->Name);
                    break;
                }
        TakePaper(orientation, paper);
    } else {
        if (dialog.exec() != QDialog::Accepted) return false;
        const QPageLayout layout = FDC->pageLayout();
        TakePaper(layout.orientation() == QPageLayout::Landscape ? 2 : 1, layout.pageSize());
    }
    RefreshDC();
    return true;
}

int32_t TEnhancedPrinter::BeginDocument() {
    if (PageSetupOnly) {
        ShowError(QStringLiteral("Nothing can be printed: no printer is installed. Previews and PDF files "
                                 "are made without one; to print, add a print queue (CUPS)."),
                  QStringLiteral("Error"));
        return 0;
    }
    if (!CreateDC()) return 0;
    FOwner->PrintingPrinter = this;
    struct TClear {
        TEnhancedPrinterSet* Set;
        ~TClear() { Set->PrintingPrinter = nullptr; }
    } clear{FOwner};
    const QByteArray title = Title.left(31).toUtf8();
    cups_option_t* options = nullptr;
    int count = 0;
    const TDeviceMode& mode = FInfo->Mode;
    count = cupsAddOption("copies", QByteArray::number(mode.Copies).constData(), count, &options);
    count = cupsAddOption("collate", mode.Collate == 1 ? "true" : "false", count, &options);
    count = cupsAddOption("sides", SidesFromDuplex(mode.Duplex).toUtf8().constData(), count, &options);
    FJobId = cupsCreateJob(CUPS_HTTP_DEFAULT, Name.toUtf8().constData(), title.constData(), count, options);
    cupsFreeOptions(count, options);
    if (FJobId < 1) {
        FJobId = 0;
        return 0;
    }
    {
        QTemporaryFile file(QDir::temp().filePath(QStringLiteral("rackmere-job-XXXXXX.pdf")));
        file.setAutoRemove(false);
        if (!file.open()) {
            cupsCancelJob(Name.toUtf8().constData(), FJobId);
            FJobId = 0;
            return 0;
        }
        FJobFile = file.fileName();
    }
    FDC->setOutputFileName(FJobFile);
    FDC->setDocName(Title.left(31));
    if (!Canvas().begin(FDC.get())) {
        cupsCancelJob(Name.toUtf8().constData(), FJobId);
        QFile::remove(FJobFile);
        FJobFile.clear();
        FJobId = 0;
        return 0;
    }
    FCanvas->AlignFont();
    Printing = true;
    PageNumber = 1;
    return FJobId;
}

bool TEnhancedPrinter::EndDocument() {
    if (!Printing) return false;
    FCanvas->end();
    Printing = false;
    PageNumber = 0;
    bool sent = false;
    QFile file(FJobFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray name = Name.toUtf8();
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), FJobId,
                              Title.left(31).toUtf8().constData(), CUPS_FORMAT_PDF,
                              1) == HTTP_STATUS_CONTINUE) {
            bool written = true;
            while (written && !file.atEnd()) {
                const QByteArray chunk = file.read(1 << 16);
                written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size())) ==
                          HTTP_STATUS_CONTINUE;
            }
            sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK && written;
        }
        if (!sent) cupsCancelJob(name.constData(), FJobId);
    }
    file.close();
    QFile::remove(FJobFile);
    FJobFile.clear();
    FJobId = 0;
    ReleaseDC();
    return sent;
}

void TEnhancedPrinter::NewPage() {
    if (!Printing) return;
    FDC->newPage();
    ++PageNumber;
    FCanvas->AlignFont();
}

TPrinterCanvas& TEnhancedPrinter::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TPrinterCanvas>(*this);
    return *FCanvas;
}

QString TEnhancedPrinter::GetPrinterName() const {
    return FInfo ? FInfo->PrinterName : QString();
}
QString TEnhancedPrinter::GetPortName() const {
    return FInfo ? FInfo->Port : QString();
}
QString TEnhancedPrinter::GetComment() const {
    return FInfo ? FInfo->Comment : QString();
}
QString TEnhancedPrinter::GetLocation() const {
    return FInfo ? FInfo->Location : QString();
}
int32_t TEnhancedPrinter::GetStatus() const {
    return FInfo ? FInfo->Status : 0;
}

QString TEnhancedPrinter::GetStatusText() const {
    switch (GetStatus()) {
    case 1:
        return QStringLiteral("Paused");
    case 4:
        return QStringLiteral("Pending Deletion");
    default:
        return QStringLiteral("Ready");
    }
}

// ---- set

TEnhancedPrinterSet::TEnhancedPrinterSet() {
    QStringList names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        auto printer = std::make_unique<TEnhancedPrinter>(name, this);
        if (!printer->IsUsable()) continue;
        names << name;
        FPrinters.push_back(std::move(printer));
    }
    const int32_t index = DefaultIndex(names, QPrinterInfo::defaultPrinterName().left(32));
    FDefaultPrinter = Printers(index);
}

TEnhancedPrinterSet::~TEnhancedPrinterSet() = default;

int32_t TEnhancedPrinterSet::DefaultIndex(const QStringList& Names, const QString& DeviceName) {
    if (Names.isEmpty()) return -1;
    int32_t index = 0;
    for (int32_t i = 0; i < Names.size(); ++i) {
        const QString name = Names[i].size() >= 32 ? Names[i].left(31) : Names[i];
        if (name == DeviceName) index = i;
    }
    return index;
}

TEnhancedPrinter* TEnhancedPrinterSet::PageSetupPrinter() {
    if (!FPageSetup) {
        auto pageSetup = std::make_unique<TEnhancedPrinter>(QLatin1String(cPageSetupPrinterName), this);
        pageSetup->PageSetupOnly = true;
        if (!pageSetup->IsUsable()) return nullptr;
        FPageSetup = std::move(pageSetup);
    }
    return FPageSetup.get();
}

TEnhancedPrinter* TEnhancedPrinterSet::Printers(int32_t Index) const {
    return Index >= 0 && Index < Count() ? FPrinters[size_t(Index)].get() : nullptr;
}

int32_t TEnhancedPrinterSet::IndexOf(const TEnhancedPrinter* Printer) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (FPrinters[size_t(i)].get() == Printer) return i;
    return -1;
}

TEnhancedPrinter* TEnhancedPrinterSet::FindByName(const QString& Name) const {
    for (const auto& printer : FPrinters)
        if (printer->Name.compare(Name, Qt::CaseInsensitive) == 0) return printer.get();
    return nullptr;
}

int32_t TEnhancedPrinterSet::FillNames(QStringList& Names, const TEnhancedPrinter* Printer) const {
    Names.clear();
    for (const auto& printer : FPrinters)
        Names << printer->Name;
    return IndexOf(Printer ? Printer : FDefaultPrinter);
}

QString TEnhancedPrinterSet::DefaultsUnavailableReason(const QString& Printer) {
    if (Printer.isEmpty()) return QStringLiteral("No printer is selected.");
    TDests dests;
    if (!dests.Find(Printer))
        return QStringLiteral("The print system has no destination \"%1\".").arg(Printer);
    return QString();
}

std::map<QString, QString> TEnhancedPrinterSet::UserDefaults(const QString& Printer) {
    std::map<QString, QString> options;
    TDests dests;
    if (const cups_dest_t* dest = dests.Find(Printer))
        for (int i = 0; i < dest->num_options; ++i)
            options[QString::fromUtf8(dest->options[i].name)] = QString::fromUtf8(dest->options[i].value);
    return options;
}

bool TEnhancedPrinterSet::SetUserDefaults(const QString& Printer, const std::map<QString, QString>& Options) {
    TDests dests;
    cups_dest_t* dest = dests.Find(Printer);
    if (!dest) return false;
    for (const auto& [name, value] : Options)
        dest->num_options = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(),
                                          dest->num_options, &dest->options);
    return cupsSetDests2(CUPS_HTTP_DEFAULT, dests.Count, dests.Dests) == 0;
}

TEnhancedPrinterSet& GetEnhancedPrinterSet() {
    std::unique_ptr<TEnhancedPrinterSet>& set = TheSet();
    if (!set) {
        const THourGlass busy;
        set = std::make_unique<TEnhancedPrinterSet>();
    }
    return *set;
}

void FreeEnhancedPrinterSet() {
    TheSet().reset();
}

TSystemPreferences& SystemPreferences() {
    static TSystemPreferences preferences;
    return preferences;
}

} // namespace atlasdesk
