// The workspace's own layer over the print system: one process-wide set of usable
// printers (TEnhancedPrinterSet), each printer with its device mode (the job settings
// copies, paper, orientation, ... as the printer starts a document with them), its device
// metrics and its paper list (TEnhancedPrinter, TPaperKind), and the canvas its pages are
// drawn on (TPrinterCanvas).
//
// A printer's information comes from CUPS (its destination and the user's options, which
// "Set Defaults" writes) and Qt's print support (papers, printable area). Its "device
// context" is a PDF page device laid out as the printer's page; a document drawn on it goes
// to the printer as one CUPS job of PDF data, created when the document begins so that a
// queue that takes no jobs is known before anything is drawn.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QPainter>
#include <QString>
#include <QStringList>

class QPageSize;
class QPrinter;

namespace atlasdesk {

class TEnhancedPrinter;
class TEnhancedPrinterSet;
class TPageOptions;
class TPrinterOptions;

struct TPaperKind {
    QString Name;
    // Tenths of a millimetre.
    int32_t Width = 0;
    int32_t Height = 0;
    TEnhancedPrinter* Printer = nullptr; // not owned
    // The paper-size code of the device mode (1 Letter, 9 A4, ...).
    int32_t PaperId = 0;
};

// The settings a printer starts a document with.
struct TDeviceMode {
    int32_t Orientation = 1;
    int32_t PaperSize = 0;
    int32_t PaperLength = 1000;
    int32_t PaperWidth = 1000;
    int32_t Scale = 100;
    int32_t Copies = 1;
    int32_t DefaultSource = 7;
    int32_t PrintQuality = -4;
    int32_t Duplex = 1;
    int32_t TTOption = 3;
    int32_t Collate = 1;
    int32_t MediaType = 1;
    int32_t DitherType = 10;
};

// Drawing on a printer's page; active between the printer's BeginDocument and EndDocument.
class TPrinterCanvas : public QPainter {
public:
    explicit TPrinterCanvas(TEnhancedPrinter& APrinter)
        : FPrinter(APrinter) {}
    TEnhancedPrinter& Printer() const { return FPrinter; }
    // A point size stays a point size on the printer's resolution.
    void AlignFont();

private:
    TEnhancedPrinter& FPrinter;
};

class TEnhancedPrinter {
public:
    // Nothing is read from the print system yet.
    TEnhancedPrinter(const QString& AName, TEnhancedPrinterSet* AOwner);
    ~TEnhancedPrinter();
    TEnhancedPrinter(const TEnhancedPrinter&) = delete;
    TEnhancedPrinter& operator=(const TEnhancedPrinter&) = delete;

    QString Name;
    // No print queue behind it: the pages of previews and PDF files are laid out on Qt's own
    // page setup, and a print job is refused with the reason. The set has it when the print
    // system has no printer (TEnhancedPrinterSet::PageSetupPrinter).
    bool PageSetupOnly = false;
    // The job's name in the queue (its first 31 characters).
    QString Title;

    // Reads the printer's information and device mode afresh; false when the print system
    // does not know the printer.
    bool LoadPrinterInfo();
    bool IsUsable();
    void RefreshDC();
    // Copies, duplex, TrueType option and collate from the printer options; with page
    // options also orientation, paper, scale, source, quality, media and dither.
    void ApplyOptions(const TPrinterOptions* PrinterOptions, const TPageOptions* PageOptions);
    void ReadPrinterOptions(TPrinterOptions& Options);
    void ReadPageOptions(TPageOptions& Options);

    // Device-mode fields; without information the fallbacks, and the setters do nothing.
    int32_t GetOrientation() const;
    int32_t GetPaperSize() const;
    int32_t GetPaperLength() const;
    int32_t GetPaperWidth() const;
    int32_t GetScale() const;
    int32_t GetCopies() const;
    int32_t GetDefaultSource() const;
    int32_t GetPrintQuality() const;
    int32_t GetDuplex() const;
    int32_t GetTTOption() const;
    int32_t GetCollate() const;
    int32_t GetMediaType() const;
    int32_t GetDitherType() const;
    void SetOrientation(int32_t Value);
    void SetPaperSize(int32_t Value);
    void SetPaperLength(int32_t Value);
    void SetPaperWidth(int32_t Value);
    void SetScale(int32_t Value);
    void SetCopies(int32_t Value);
    void SetDefaultSource(int32_t Value);
    void SetPrintQuality(int32_t Value);
    void SetDuplex(int32_t Value);
    void SetTTOption(int32_t Value);
    void SetCollate(int32_t Value);
    void SetMediaType(int32_t Value);
    void SetDitherType(int32_t Value);

    // The first paper of that code, else "Letter" on a US locale and "A4" elsewhere.
    QString PaperNameFromId(int32_t PaperId);
    // The first paper of that name (any case), else 1 on a US locale and 9 elsewhere.
    int32_t PaperIdFromName(const QString& PaperName);
    bool GetPaperNames(QStringList& Names);

    // The device mode becomes the user's default options of the printer in CUPS.
    bool StoreAsDefaults();
    // Qt's page dialog on the device mode's paper and orientation; true when accepted and
    // the device mode took the choice. Shown through the runtime's dialog routines: a test's
    // hook gets PropertiesText() in the request's Msg and answers mrOk with the values it
    // chose there ("Orientation" 1 or 2, "PaperKind" one of the printer's papers).
    bool ShowPropertiesDialog();
    // "Orientation=<1 or 2>|PaperKind=<name>" of the device mode.
    QString PropertiesText() const;

    // The queue's job number; below 1 when the job did not start (nothing is drawn then).
    int32_t BeginDocument();
    // False when the drawn pages could not be handed to the queue.
    bool EndDocument();
    void NewPage();
    TPrinterCanvas& Canvas();

    QString GetPrinterName() const;
    QString GetPortName() const;
    QString GetComment() const;
    QString GetLocation() const;
    // Status bits: 1 paused; 0 when nothing is loaded.
    int32_t GetStatus() const;
    QString GetStatusText() const;
    // The page device while one exists, nil otherwise.
    QPrinter* DC() const { return FDC.get(); }

    bool Printing = false;
    int32_t PageNumber = 0;

    // Device metrics, read whenever the device is made.
    int32_t LogPixelsX = 0;
    int32_t LogPixelsY = 0;
    int32_t HorzSizeMM = 0;
    int32_t VertSizeMM = 0;
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    int32_t HorzRes = 0;
    int32_t VertRes = 0;
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
    int32_t PrintableWidthMils = 0;
    int32_t PrintableHeightMils = 0;
    int32_t PhysicalWidthMils = 0;
    int32_t PhysicalHeightMils = 0;
    int32_t LeftMarginMils = 0;
    int32_t TopMarginMils = 0;
    int32_t RightMarginPixels = 0;
    int32_t BottomMarginPixels = 0;
    int32_t RightMarginMils = 0;
    int32_t BottomMarginMils = 0;
    bool IsPlotter = false;
    uint8_t NumColors = 0;
    bool Invalid = false;
    // Filled once, the first time the device is made.
    std::vector<std::unique_ptr<TPaperKind>> PaperKinds;

    // The metrics as the device would report them; exposed for the arithmetic's sake.
    void SetMetrics(int32_t DpiX, int32_t DpiY, int32_t WidthMM, int32_t HeightMM, int32_t PaperW,
                    int32_t PaperH, int32_t PageW, int32_t PageH, int32_t OffsetX, int32_t OffsetY);

private:
    struct TInfo;
    QString PaperNameOfMode() const;
    void TakePaper(int32_t Orientation, const QPageSize& Paper);
    bool CreateDC();
    void ReleaseDC();
    void ReadPaperKinds();
    void ReleaseInfo();

    TEnhancedPrinterSet* FOwner;
    std::unique_ptr<TInfo> FInfo;
    std::unique_ptr<QPrinter> FDC;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    QString FJobFile;
    int32_t FJobId = 0;
};

// The name of the page setup that stands in for a printer when the print system has none.
inline constexpr const char* cPageSetupPrinterName = "PDF (no printer installed)";

class TEnhancedPrinterSet {
public:
    // Enumerates the print system's printers, keeping the usable ones.
    TEnhancedPrinterSet();
    ~TEnhancedPrinterSet();
    TEnhancedPrinterSet(const TEnhancedPrinterSet&) = delete;
    TEnhancedPrinterSet& operator=(const TEnhancedPrinterSet&) = delete;

    int32_t Count() const { return int32_t(FPrinters.size()); }
    // Nil outside the list.
    TEnhancedPrinter* Printers(int32_t Index) const;
    // The page setup that lays out previews and PDF files where the print system has no
    // printer: not one of the set's printers, and it prints nothing. Nil when Qt's PDF writer
    // cannot be set up.
    TEnhancedPrinter* PageSetupPrinter();
    int32_t IndexOf(const TEnhancedPrinter* Printer) const;
    // The first of that name, any case.
    TEnhancedPrinter* FindByName(const QString& Name) const;
    TEnhancedPrinter* DefaultPrinter() const { return FDefaultPrinter; }
    QString DefaultPrinterName() const { return FDefaultPrinter ? FDefaultPrinter->Name : QString(); }
    TEnhancedPrinter* PrintingPrinter = nullptr;
    // The names in set order; the index of Printer, or of the default printer without one.
    int32_t FillNames(QStringList& Names, const TEnhancedPrinter* Printer = nullptr) const;

    // The default printer among Names given the system's default device name (at most 32
    // characters kept): the first name, then any whose name cut to 31 characters when it
    // is 32 or longer equals the device name exactly; the last such wins. -1 for no names.
    static int32_t DefaultIndex(const QStringList& Names, const QString& DeviceName);

    // Why "Set Defaults" and "Retrieve Defaults" cannot work for the printer (no CUPS
    // destination of that name); empty when they can.
    static QString DefaultsUnavailableReason(const QString& Printer);
    // The user's options of the printer in CUPS ("copies", "collate", "media", ...).
    static std::map<QString, QString> UserDefaults(const QString& Printer);
    // Makes the options the printer's defaults; false when CUPS refused.
    static bool SetUserDefaults(const QString& Printer, const std::map<QString, QString>& Options);

private:
    std::vector<std::unique_ptr<TEnhancedPrinter>> FPrinters;
    TEnhancedPrinter* FDefaultPrinter = nullptr;
    std::unique_ptr<TEnhancedPrinter> FPageSetup;
};

// The process-wide set, made on first use under the busy cursor.
TEnhancedPrinterSet& GetEnhancedPrinterSet();
// Frees the set (the module's end); the next use enumerates the printers again.
void FreeEnhancedPrinterSet();

// The numbers the page renderers get beside the printer's description.
struct TSystemPreferences {
    int32_t PreferenceA = 500;
    int32_t PreferenceB = 500;
};
TSystemPreferences& SystemPreferences();

} // namespace atlasdesk
