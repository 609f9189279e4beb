/*
 * Prints a spreadsheet by recording its used range as one picture and replaying a window of that
 * picture on page after page. CreateBomPrintGenerator hands the framework the factories for
 * settings, preferences, forms and renderer. The renderer's PreProcessJob asks the installed sheet
 * writer for a file, loads it, gathers sizes from the printer records and lets LayOutBomPages
 * compute scale, page counts and offsets. RenderPage draws from the picture, inputs and layout
 * stored there, so it needs a PreProcessJob that answered true. Settings travel as a parameter
 * string; preferences live in an ini file read when a generator is initialized.
 */
#include "atlasdesk/outputs/BomPrint.h"

#include <QDir>
#include <QPainter>
#include <QPicture>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "atlasdesk/outputs/BomPrintForms.h"
#include "atlasdesk/outputs/BomSheet.h"
#include "platform/IniFiles.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// ---- geometry

TBomPageLayout LayOutBomPages(const TBomPageInputs& In) {
    // A scale turns sheet units into paper size, so the printable size divided by the scale is the
    // part of the sheet one page shows: at scale 0.5, a page 10000 wide shows 20000 units.
    TBomPageLayout L;
    const double wp = std::max(1, In.PrintableWidth), hp = std::max(1, In.PrintableHeight);
    // A correction of 0 counts as 1, because the corrected scales are divisors below.
    double xc = In.XCorrection == 0 ? 1.0 : In.XCorrection;
    double yc = In.YCorrection == 0 ? 1.0 : In.YCorrection;
    // PrintScale matters only without fitting; the clamp keeps a 0 out of the divisions below.
    double s = std::clamp(In.PrintScale, 0.1, 10.0);
    if (In.FitDocumentOnPage) {
        double cx = In.SheetWidth / wp, cy = In.SheetHeight / hp;
        if (cx == 0) cx = 0.1;
        if (cy == 0) cy = 0.1;
        // The direction that needs more shrinking decides. A sheet of 20000 by 8000 on a page of
        // 10000 by 8000 gives cx = 2 and cy = 1, so f = 0.5. With corrections of 1, s is 0.4925
        // and PageWidth 20305: the 0.985 leaves the page slightly larger than the sheet, so that
        // rounding does not push the sheet onto a second page.
        const double f = cx > cy ? 1 / cx : 1 / cy;
        s = f / std::max(xc, yc) * 0.985;
    }
    L.Scale = s;
    L.HorizontalScale = s * xc;
    L.VerticalScale = s * yc;
    L.PageWidth = std::max(1, int32_t(std::lround(wp / L.HorizontalScale)));
    L.PageHeight = std::max(1, int32_t(std::lround(hp / L.VerticalScale)));
    const double sw = std::max(1, In.SheetWidth), sh = std::max(1, In.SheetHeight);
    // The picture has its own units, so the page is converted by the ratio of picture to sheet.
    // With a picture 2000 wide for a sheet of 20000, a page of 20305 becomes 2031.
    L.WindowExtentX = std::max(1, int32_t(std::lround(L.PageWidth * In.PictureWidth / sw)));
    L.WindowExtentY = std::max(1, int32_t(std::lround(L.PageHeight * In.PictureHeight / sh)));

    L.OverlapX = int32_t(std::lround(In.OverlapX / L.HorizontalScale));
    L.OverlapY = int32_t(std::lround(In.OverlapY / L.VerticalScale));
    // Counts the pages in one direction and adjusts the overlap in place, so the offsets and
    // BomPageShift use the same value. A single page has no neighbour and gets overlap 0; an empty
    // sheet still gets one page. Otherwise a page advances by its size less the overlap: a sheet
    // of 29800 on pages of 10000 needs 3 pages without overlap, but 4 with an overlap of 500
    // (29800 / 9500 = 3.14).
    const auto count = [](int32_t Sheet, int32_t Page, int32_t& Overlap) {
        int32_t pages = int32_t(std::ceil(double(Sheet) / Page));
        if (pages < 2) {
            Overlap = 0;
            return std::max(pages, 1);
        }
        // An overlap as wide as the page would never cover the sheet.
        Overlap = std::min(Overlap, Page - 1);
        return int32_t(std::ceil(double(Sheet) / (Page - Overlap)));
    };
    L.PagesAcross = count(In.SheetWidth, L.PageWidth, L.OverlapX);
    L.PagesDown = count(In.SheetHeight, L.PageHeight, L.OverlapY);
    // Centring halves what the joined pages cover beyond the sheet. Four pages of 10000
    // overlapping by 500 cover 38500, so a sheet of 29800 starts 4350 in. This needs the final
    // page count and overlap, hence its place after count.
    L.OffsetX = In.CenterHorizontal
                    ? (L.PagesAcross * L.PageWidth - (L.PagesAcross - 1) * L.OverlapX - In.SheetWidth) / 2
                    : int32_t(std::lround(In.LeftOffset / L.HorizontalScale));
    L.OffsetY = In.CenterVertical
                    ? (L.PagesDown * L.PageHeight - (L.PagesDown - 1) * L.OverlapY - In.SheetHeight) / 2
                    : int32_t(std::lround(In.BottomOffset / L.VerticalScale));
    return L;
}

TPoint BomPageShift(const TBomPageInputs& In, const TBomPageLayout& L, int32_t X, int32_t Y) {
    // The products are formed in 64 bits, as sheet units times device pixels can exceed 32. A page
    // of 20305 around a sheet of 20000 has offset 152; with 6000 pixels for 10000 printable units,
    // column 0 gives -91, and times the scale 0.4925 a shift of -45. A negative shift moves the
    // picture right.
    const int64_t wp = std::max(1, In.PrintableWidth), hp = std::max(1, In.PrintableHeight);
    const int64_t ax = (int64_t(X) * (L.PageWidth - L.OverlapX) - L.OffsetX) * In.DeviceWidth / wp;
    // Row 0 is the bottom row, so it gets the largest downward shift, while row PagesDown - 1
    // starts at the top of the sheet.
    const int64_t ay =
        (int64_t(L.PagesDown - Y - 1) * (L.PageHeight - L.OverlapY) - L.OffsetY) * In.DeviceHeight / hp;
    return TPoint{int32_t(std::lround(ax * L.HorizontalScale)), int32_t(std::lround(ay * L.VerticalScale))};
}

// ---- settings

namespace {

struct TBoolKey {
    const char* Key;
    bool TBOMPrintSettings::*Field;
};
// Drives both Export_ToParameters and Import_FromParameters, so a new row is written and read
// without further code. Renaming a key makes texts stored under the old one lose that setting.
// PhysicalDocuments has no row and does not travel in the text.
const TBoolKey cSettingKeys[] = {
    {"ShowNoERC", &TBOMPrintSettings::ShowNoERC},
    {"ShowParamSet", &TBOMPrintSettings::ShowParamSet},
    {"ShowProbe", &TBOMPrintSettings::ShowProbe},
    {"ShowBlanket", &TBOMPrintSettings::ShowBlanket},
    {"ExpandDesignator", &TBOMPrintSettings::ExpandDesignator},
    {"ExpandNetLabel", &TBOMPrintSettings::ExpandNetLabel},
    {"ExpandPort", &TBOMPrintSettings::ExpandPort},
    {"ExpandSheetNum", &TBOMPrintSettings::ExpandSheetNum},
    {"ExpandDocNum", &TBOMPrintSettings::ExpandDocNum},
};

} // namespace

void TBOMPrintSettings::SetState_Default() {
    PhysicalDocuments = false;
    ShowNoERC = ShowParamSet = ShowProbe = ShowBlanket = ExpandDesignator = true;
    ExpandNetLabel = ExpandPort = ExpandSheetNum = ExpandDocNum = false;
}

QString TBOMPrintSettings::Export_ToParameters() {
    // The result has the form "Record=BOMPrintView|ShowNoERC=True|ShowParamSet=False" and so on,
    // in table order.
    QString text = QStringLiteral("Record=BOMPrintView");
    for (const TBoolKey& k : cSettingKeys)
        text += u'|' + QLatin1String(k.Key) + u'=' +
                (this->*k.Field ? QStringLiteral("True") : QStringLiteral("False"));
    return text;
}

void TBOMPrintSettings::Import_FromParameters(const QString& Parameters) {
    TParameterList list;
    list.SetState_FromString(Parameters);
    QString record;
    // Text of another record kind, or with no Record at all, leaves the settings untouched.
    if (!list.GetState_ParameterAsString(QStringLiteral("Record"), record) ||
        record.compare(QLatin1String("BOMPrintView"), Qt::CaseInsensitive) != 0)
        return;
    for (const TBoolKey& k : cSettingKeys) {
        QString value;
        // A missing key keeps the field's present value, so call SetState_Default first where
        // defaults are wanted. A key that is present with anything but "True", in any case,
        // switches the field off.
        if (list.GetState_ParameterAsString(QLatin1String(k.Key), value))
            this->*k.Field = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }
}

// ---- preferences

QString TBOMPrintPreferences::IniFileName() {
    return QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QStringLiteral("VurazEvuziva2001.Ini"));
}

// Keep these values equal to the initializers in the class: NewPreferences does not call this
// method, so a new object starts from those.
void TBOMPrintPreferences::SetState_Default() {
    ErrorMarkers = NoERCMarkers = PCBDirectives = true;
    IntercharacterSpacing = 8;
    CharacterWidthScale = 200.0;
}

void TBOMPrintPreferences::Export_ToIniFile() {
    TMemIniFile ini(IniFileName());
    const QString section = QStringLiteral("BOMOptions");
    ini.WriteBool(section, QStringLiteral("ErrorMarkers"), ErrorMarkers);
    ini.WriteBool(section, QStringLiteral("PCBDirectives"), PCBDirectives);
    ini.WriteBool(section, QStringLiteral("NoERCMarkers"), NoERCMarkers);
    ini.WriteInteger(section, QStringLiteral("IntercharacterSpacing"), IntercharacterSpacing);
    ini.WriteFloat(section, QStringLiteral("CharacterWidthScale"), CharacterWidthScale);
    // The values above are held in memory until this call writes the file.
    ini.UpdateFile();
}

void TBOMPrintPreferences::Import_FromIniFile() {
    // The present value is passed as the default for each key, so a missing file or key changes
    // nothing.
    TMemIniFile ini(IniFileName());
    const QString section = QStringLiteral("BOMOptions");
    ErrorMarkers = ini.ReadBool(section, QStringLiteral("ErrorMarkers"), ErrorMarkers);
    IntercharacterSpacing =
        ini.ReadInteger(section, QStringLiteral("IntercharacterSpacing"), IntercharacterSpacing);
    CharacterWidthScale = ini.ReadFloat(section, QStringLiteral("CharacterWidthScale"), CharacterWidthScale);
    NoERCMarkers = ini.ReadBool(section, QStringLiteral("NoERCMarkers"), NoERCMarkers);
    PCBDirectives = ini.ReadBool(section, QStringLiteral("PCBDirectives"), PCBDirectives);
}

// ---- renderer and generator

namespace {

// The one writer shared by SetBomSheetWriter and PreProcessJob. It is created empty on first use,
// which makes it independent of the order in which static objects are set up.
TBomSheetWriter& SheetWriter() {
    static TBomSheetWriter writer;
    return writer;
}

// Copies the bytes because the doubles sit at offsets 2, 10 and 18, which are not aligned for
// direct access through a double pointer.
double GetDouble(const TPrinterSetupRecord& Record, int Offset) {
    double value = 0;
    std::memcpy(&value, Record.Bytes + Offset, sizeof value);
    return value;
}

class TBOMRenderer : public TPageRenderer {
public:
    using TPageRenderer::TPageRenderer;

    QString ReturnDocumentKind() override { return QStringLiteral("BOM"); }
    QString ReturnDocumentSortKey(const TOutputDocument& Document) override {
        return QStringLiteral("VoidSheetNumber:") + Document.FileName;
    }
    void GetPageDefaults(TPageOptionsRecord&) override {}

    bool PreProcessJob() override {
        QString problem;
        // With no writer installed both strings stay empty, and the general message below is
        // shown. A writer that fails should fill in problem to have its own text shown instead.
        const QString file = SheetWriter() ? SheetWriter()(Project(), DocumentPath(), problem) : QString();
        if (file.isEmpty()) {
            ShowError(problem.isEmpty()
                          ? QStringLiteral("BOM Print has no pages: no bill of materials was written "
                                           "(the bill-of-materials report is not installed)")
                          : problem);
            return false;
        }
        TBomSheet sheet;
        if (!sheet.Load(file)) {
            ShowError(sheet.Problem());
            return false;
        }
        // An empty sheet is still treated as one cell, which keeps the picture and the sums below
        // from covering no cells.
        const int32_t rows = std::max(1, sheet.LastRow()), columns = std::max(1, sheet.LastColumn());
        FPicture = sheet.Picture(rows, columns);
        double width = 0, height = 0;
        for (int32_t c = 1; c <= columns; ++c)
            width += PointsToMils(sheet.ColumnWidthPoints(c));
        for (int32_t r = 1; r <= rows; ++r)
            height += PointsToMils(sheet.RowHeightPoints(r));
        // Rounded up so that the last fraction of a column or row still counts: 666.7 becomes 667.
        FIn.SheetWidth = int32_t(std::ceil(width));
        FIn.SheetHeight = int32_t(std::ceil(height));
        FIn.PictureWidth = FPicture.boundingRect().width();
        FIn.PictureHeight = FPicture.boundingRect().height();
        // The printer description, then the page options as the print setup packs them.
        FIn.PrintableWidth = PageOptions.GetInt32(0);
        FIn.PrintableHeight = PageOptions.GetInt32(4);
        FIn.DeviceWidth = PageOptions.GetInt32(8);
        FIn.DeviceHeight = PageOptions.GetInt32(12);
        // This pair is stored the other way round from the sizes above: vertical at 16, horizontal
        // at 20.
        FIn.OverlapX = PageOptions.GetInt32(20);
        FIn.OverlapY = PageOptions.GetInt32(16);
        // The setup record is packed without gaps: two flag bytes, three doubles from 2 to 25,
        // then 32-bit integers.
        FIn.CenterHorizontal = PrinterSetup.Bytes[0] != 0;
        FIn.CenterVertical = PrinterSetup.Bytes[1] != 0;
        FIn.PrintScale = GetDouble(PrinterSetup, 2);
        FIn.XCorrection = GetDouble(PrinterSetup, 10);
        FIn.YCorrection = GetDouble(PrinterSetup, 18);
        FIn.FitDocumentOnPage = PrinterSetup.GetInt32(26) == 1;
        FIn.LeftOffset = PrinterSetup.GetInt32(34);
        FIn.BottomOffset = PrinterSetup.GetInt32(38);
        // LayOutBomPages would raise a printable size of 0 to 1, which without fitting could mean
        // a page for each unit of the sheet, so the job stops here.
        if (FIn.PrintableWidth <= 0 || FIn.PrintableHeight <= 0 || FIn.DeviceWidth <= 0 ||
            FIn.DeviceHeight <= 0) {
            ShowError(QStringLiteral("BOM Print has no pages: the printer has no printable area"));
            return false;
        }
        FLayout = LayOutBomPages(FIn);
        Layout.PageSetCount = 1;
        Layout.DocumentCount = 1;
        Layout.Entries[0] = TPageLayoutEntry{};
        // The tile grid reported here has to match FLayout, since BomPageShift counts rows back
        // from PagesDown.
        Layout.Entries[0].SetInt32(24, FLayout.PagesAcross);
        Layout.Entries[0].SetInt32(28, FLayout.PagesDown);
        return true;
    }
    bool PreProcessDocument(int32_t) override { return true; }
    bool PostProcessDocument(int32_t) override { return true; }
    bool PostProcessJob() override { return true; }

    void RenderPage(::TGeneratedPage& Page, int32_t TileX, int32_t TileY, int32_t, int32_t,
                    int32_t PageNumber, int32_t TotalPages) override {
        QPainter* canvas = Page.Canvas();
        if (!canvas) return;
        const TPoint shift = BomPageShift(FIn, FLayout, TileX, TileY);
        canvas->save();
        // The whole page is recorded, so that the page's picture spans it whatever the sheet
        // covers of it (a page is stretched onto its target by its picture's bounds).
        canvas->fillRect(QRect(0, 0, FIn.DeviceWidth, FIn.DeviceHeight), Qt::white);
        // The window onto the sheet's picture as a transform of the page's own: a recorded
        // viewport would be played back in the coordinates of the device that shows the page
        // (the preview's panel), and the sheet would land beside it.
        canvas->setClipRect(QRect(0, 0, FIn.DeviceWidth, FIn.DeviceHeight), Qt::IntersectClip);
        // Qt applies the later call first: points are scaled to device pixels, then moved, so the
        // shift stays in pixels. With 6000 pixels for a window of 2031 and a shift of -45, the
        // edges of a picture 2000 wide land near 45 and 5953.
        QTransform window;
        window.translate(-shift.X, -shift.Y);
        window.scale(double(FIn.DeviceWidth) / std::max(1, FLayout.WindowExtentX),
                     double(FIn.DeviceHeight) / std::max(1, FLayout.WindowExtentY));
        // Combined with the transform already on the canvas, not put in its place.
        canvas->setWorldTransform(window, true);
        canvas->drawPicture(0, 0, FPicture);
        canvas->restore();
        Page.PageText = QStringLiteral("BOM page %1 of %2").arg(PageNumber).arg(TotalPages);
        Page.ExtentX = FLayout.WindowExtentX;
        Page.ExtentY = FLayout.WindowExtentY;
        Page.TileRect = TRect{shift.X, shift.Y, FIn.DeviceWidth + shift.X, FIn.DeviceHeight + shift.Y};
    }

private:
    QPicture FPicture;
    TBomPageInputs FIn;
    TBomPageLayout FLayout;
};

std::unique_ptr<TOutputSettings> NewSettings(TOutputGenerator* Generator) {
    auto settings = std::make_unique<TBOMPrintSettings>(Generator);
    settings->SetState_Default();
    return settings;
}

std::unique_ptr<TOutputPreferences> NewPreferences(TOutputGenerator* Generator) {
    return std::make_unique<TBOMPrintPreferences>(Generator);
}

// The framework's generator whose machine-wide preferences come from their file.
class TBOMPrint_OutputGenerator : public TOutputGenerator {
public:
    using TOutputGenerator::TOutputGenerator;
    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override {
        TOutputGenerator::Initialize(ANotifyProc, AUserData, AProject, APredefinedOutput, ADocumentPath);
        // Runs after the base class, so values from the file win over whatever it set.
        if (TOutputPreferences* preferences = Preferences()) preferences->Import_FromIniFile();
    }
};

std::unique_ptr<TPageRenderer>
NewRenderer(TOutputSettings* Settings, const QString& DocumentPath, TPageOptionsRecord& PageOptions,
            std::vector<std::unique_ptr<::TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
            const TDocumentSelectionRecord& Selection, const TPrinterSetupRecord& PrinterSetup) {
    return std::make_unique<TBOMRenderer>(Settings, Pages, Layout, Selection, PrinterSetup, PageOptions,
                                          DocumentPath);
}

} // namespace

TBomSheetWriter SetBomSheetWriter(TBomSheetWriter Writer) {
    // Answers the previous writer, so a caller can put it back later; an empty function uninstalls
    // the writer.
    return std::exchange(SheetWriter(), std::move(Writer));
}

InterfacePtr<IOutputGenerator> CreateBomPrintGenerator(TOutputConfiguration*) {
    return InterfacePtr<IOutputGenerator>(new TBOMPrint_OutputGenerator(
        NewSettings, NewPreferences, nullptr, NewBomPrintPropertiesForm, NewBomPrintPreferencesForm,
        NewBomPrintWizard, NewRenderer, QStringLiteral("BOM Print")));
}

} // namespace atlasdesk
