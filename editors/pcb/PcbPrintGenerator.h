// The PCB prints of the editor: the output generator the workspace's printing and publishing
// ask for pages of a board ("PCB Print", PcbPrints.OUT). Each printout of the print is one
// page: the board, or the print's area of it, drawn by the view's painter from the page's
// top left corner onto the printer's printable area, with the printout's layers only, the
// components of the sides it includes, mirrored when it says so, in the page options'
// colour mode. Printouts and the print area are the generator's parameters, one parameter
// string each, so an output keeps them.
//
// The page of printout n is named n (decimal, from 0); its extent is the printed area in
// mils, its drawing area the rectangle the area fills (Y up from the page's top), and its
// document origin the area's lower left corner (X in the low, Y in the high 32 bits), as
// the publishers' locators read them.
#pragma once

#include <memory>
#include <vector>

#include <QPicture>
#include <QPointer>
#include <QStringList>

#include "editors/pcb/PcbServer.h"
#include "rtl/idl/PcbPrintInterfacesDefaults.h"
#include "rtl/output/Rt_GeneratedPages.h"

namespace pcb_editor {

// What one printout prints.
struct TPcbPrintoutSettings {
    QString Name = QStringLiteral("Composite");
    bool Mirror = false;
    bool ShowHoles = true;
    // Layer ids; empty prints every layer of the board.
    std::vector<uint32_t> Layers;
    bool IncludeTop = true;
    bool IncludeBottom = true;
    bool IncludeDoubleSided = true;

    // "Record=Printout|Name=...|Mirror=True|Layers=F.Cu,B.Cu|..."; layers by their board names.
    QString ToParameter() const;
    // False (Out unchanged) for a text that is no printout's.
    static bool FromParameter(const QString& AText, TPcbPrintoutSettings& Out);
    bool operator==(const TPcbPrintoutSettings&) const = default;
};

// The components a printout leaves out: those of the sides it does not include. A component
// on the top layer with a pad on the bottom layer is double-sided.
bool PrintsComponent(const TPcbPrintoutSettings& APrintout, const TPcbObject& AComponent);

class TPcbPrintout : public TInterfacedObject<IPcbPrint_PrintoutDefault> {
public:
    explicit TPcbPrintout(TPcbPrintoutSettings ASettings = {})
        : Settings(std::move(ASettings)) {}
    QString GetState_Name() override { return Settings.Name; }
    bool GetState_Mirror() override { return Settings.Mirror; }
    int32_t GetState_LayerCount() override { return int32_t(Settings.Layers.size()); }
    uint32_t GetState_Layer(int32_t Index) override;
    bool GetState_ShowHoles() override { return Settings.ShowHoles; }
    void SetState_Name(const QString& Value) override { Settings.Name = Value; }
    void SetState_Mirror(bool Value) override { Settings.Mirror = Value; }
    void SetState_ShowHoles(bool Value) override { Settings.ShowHoles = Value; }
    // An unknown name is refused with the name, and the layers stay as they were.
    void SetState_LayerNames(const QString& Value) override;
    bool GetState_IncludeTopComponents() override { return Settings.IncludeTop; }
    bool GetState_IncludeBottomComponents() override { return Settings.IncludeBottom; }
    bool GetState_IncludeDoubleSidedComponents() override { return Settings.IncludeDoubleSided; }
    void SetState_IncludeTopComponents(bool Value) override { Settings.IncludeTop = Value; }
    void SetState_IncludeBottomComponents(bool Value) override { Settings.IncludeBottom = Value; }
    void SetState_IncludeDoubleSidedComponents(bool Value) override { Settings.IncludeDoubleSided = Value; }

    TPcbPrintoutSettings Settings;
};

// A printout's page as the locators read it.
class TPcbPageDescription : public TGeneratedPageDescription {
public:
    using TGeneratedPageDescription::TGeneratedPageDescription;
    void GetExtentX(int32_t& Value) override { Value = ExtentMilsX; }
    void GetExtentY(int32_t& Value) override { Value = ExtentMilsY; }
    void GetTileRect(TRect& Value) override { Value = Area; }
    void GetPageValue(int64_t& Value) override { Value = Origin; }
    int32_t ExtentMilsX = 0, ExtentMilsY = 0;
    TRect Area{};
    int64_t Origin = 0;
};

// The board an output is made of: its document (a path, or a board's file name in the
// project), else, for none or a bracketed scope, the project's first board; empty when the
// project has no such board.
QString OutputBoardPath(const InterfacePtr<IProject>& Project, const QString& DocumentPath);

class TPcbPrintGenerator
    : public TPrintPagesGenerator<IPcbPrint_OutputGeneratorDefault, IPcbPrint_SettingsPage> {
public:
    explicit TPcbPrintGenerator(const InterfacePtr<TPcbServer>& AServer);
    ~TPcbPrintGenerator() override;

    QString GetName() override { return QStringLiteral("PCB Print"); }
    // Parameters: one per printout, then the print area's.
    void ParameterTransferBegin() override;
    void ParameterTransferEnd() override;
    int32_t GetParameterCount() override;

    int32_t GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord& PageSetup,
                          TDocumentSelectionRecord& Selection, TPageLayoutRecord& Layout) override;

    // The print's own operations: the printouts, and the area printed (mode 1) or the
    // whole board (mode 0), corners in the editor's units.
    int32_t GetState_EditorSlot1() override { return 0; }
    int32_t GetState_EditorSlot2() override { return 0; }
    int32_t GetState_EditorSlot3() override { return 0; }
    int32_t GetState_EditorSlot4() override { return 0; }
    int32_t GetState_EditorSlot5() override { return 0; }
    int32_t GetState_EditorSlot6() override { return 0; }
    int32_t GetState_EditorSlot7() override { return 0; }
    int32_t GetState_EditorSlot8() override { return 0; }
    InterfacePtr<IInterface> GetState_Printout(int32_t Index) override;
    int32_t GetState_PrintoutCount() override { return int32_t(FPrintouts.size()); }
    uint8_t GetState_PrintAreaMode() override { return FAreaMode; }
    TPoint GetState_PrintAreaLowerLeft() override { return FLowerLeft; }
    TPoint GetState_PrintAreaUpperRight() override { return FUpperRight; }
    void SetState_PrintAreaMode(uint8_t Mode) override { FAreaMode = Mode == 1 ? 1 : 0; }
    void SetState_PrintAreaLowerLeft(const TPoint& Point) override { FLowerLeft = Point; }
    void SetState_PrintAreaUpperRight(const TPoint& Point) override { FUpperRight = Point; }
    InterfacePtr<IInterface> GetState_PrintItem(int32_t) override { return nullptr; }
    void SetState_PrintValue(int32_t) override {}
    int32_t GetState_EditorSlot19() override { return 0; }

    // The settings page: the printouts, each with its name, layers, sides, holes and mirror.
    bool HasSettingsPage() override { return true; }
    QWidget* CreateSettingsPage(QWidget* Parent) override;
    bool SettingsPageModified() override;
    void ApplySettingsPage() override;

    // The board file the pages are made of (the output's document, else the project's
    // first board).
    QString BoardPath() const;
    std::vector<TPcbPrintoutSettings> Printouts() const;
    void SetPrintouts(const std::vector<TPcbPrintoutSettings>& APrintouts);

private:
    QStringList Serialized() const;
    void Parse(const QStringList& AParameters);

    InterfacePtr<TPcbServer> FServer;
    bool FTransferring = false;
    std::vector<InterfacePtr<TPcbPrintout>> FPrintouts;
    uint8_t FAreaMode = 0;
    TPoint FLowerLeft{}, FUpperRight{};
    // The page made last (its parent owns it).
    QPointer<QWidget> FPage;
};

} // namespace pcb_editor
