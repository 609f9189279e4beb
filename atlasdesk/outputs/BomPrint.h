// "BOM Print": the built-in output of the output module "BOM", which prints a project's bill
// of materials as it looks in the spreadsheet the bill-of-materials report writes: the used
// range's picture tiled over printer pages, scaled or fitted, centred or offset, with an
// overlap between neighbouring pages.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/Interfaces.h"
#include "rtl/idl/OutputInterfaces.h"
#include "rtl/output/Rt_AbstractOutput.h"

namespace atlasdesk {

struct TOutputConfiguration;

// ---- the page geometry, apart from the drawing

struct TBomPageInputs {
    int32_t PrintableWidth = 0, PrintableHeight = 0; // Wp, Hp: thousandths of an inch
    int32_t DeviceWidth = 0, DeviceHeight = 0;       // Dw, Dh: device pixels
    int32_t OverlapX = 500, OverlapY = 500;          // thousandths of an inch
    int32_t SheetWidth = 0, SheetHeight = 0;         // Sw, Sh: thousandths of an inch
    int32_t PictureWidth = 0, PictureHeight = 0;     // Pw, Ph
    double PrintScale = 1.0;
    bool FitDocumentOnPage = true;
    double XCorrection = 1.0, YCorrection = 1.0;
    bool CenterHorizontal = true, CenterVertical = true;
    int32_t LeftOffset = 0, BottomOffset = 0;
};

struct TBomPageLayout {
    double Scale = 1.0;
    double HorizontalScale = 1.0, VerticalScale = 1.0;
    int32_t PageWidth = 10000, PageHeight = 8500; // sheet units
    int32_t WindowExtentX = 1, WindowExtentY = 1; // the page in picture units
    int32_t OverlapX = 0, OverlapY = 0;           // sheet units
    int32_t PagesAcross = 1, PagesDown = 1;
    int32_t OffsetX = 0, OffsetY = 0;
};

TBomPageLayout LayOutBomPages(const TBomPageInputs& In);
// The viewport shift of the page in column X and row Y (row 0 the bottom row), in device units.
TPoint BomPageShift(const TBomPageInputs& In, const TBomPageLayout& Layout, int32_t X, int32_t Y);

// ---- settings and preferences

class TBOMPrintSettings : public TOutputSettings {
public:
    using TOutputSettings::TOutputSettings;
    bool PhysicalDocuments = false;
    bool ShowNoERC = true;
    bool ShowParamSet = true;
    bool ShowProbe = true;
    bool ShowBlanket = true;
    bool ExpandDesignator = true;
    bool ExpandNetLabel = false;
    bool ExpandPort = false;
    bool ExpandSheetNum = false;
    bool ExpandDocNum = false;

    void SetState_Default() override;
    QString Export_ToParameters() override;
    void Import_FromParameters(const QString& Parameters) override;
};

class TBOMPrintPreferences : public TOutputPreferences {
public:
    using TOutputPreferences::TOutputPreferences;
    bool ErrorMarkers = true;
    int32_t IntercharacterSpacing = 8;
    double CharacterWidthScale = 200.0;
    bool NoERCMarkers = true;
    bool PCBDirectives = true;

    static QString IniFileName();
    void SetState_Default() override;
    void Export_ToIniFile() override;
    void Import_FromIniFile() override;
};

// ---- the generator

// Writes the project's bill of materials for the output into a spreadsheet file and answers
// its name; empty when it wrote none (Problem then says why). Stands for the
// bill-of-materials report, which writes the file.
using TBomSheetWriter = std::function<QString(const InterfacePtr<IProject>& Project,
                                              const QString& DocumentPath, QString& Problem)>;
TBomSheetWriter SetBomSheetWriter(TBomSheetWriter Writer);

InterfacePtr<IOutputGenerator> CreateBomPrintGenerator(TOutputConfiguration* Configuration);

} // namespace atlasdesk
