// Turns an FPGA project into the board-level view of its device: a board project with a
// generated sheet that carries a port with wire and net label for every signal of the FPGA
// design, the unused-pin choices and its origin as sheet parameters, a warning header, a
// sheet size that holds the port columns and the device's parts, and the configuration's
// "PCB" record in the constraint file. The choices come from the FPGA To PCB Project Wizard.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "atlasdesk/fpga/GeneratedSheet.h"
#include "atlasdesk/fpga/GeneratedSheetSymbol.h"
#include "atlasdesk/fpga/ProjectGenerator.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TFPGAToPCBWizardForm;
class TFullComponent;
class TNetItem;

// One port to draw: Kind is a pin electrical type (0 input, 1 input-output, 2 output,
// 7 power); Group 0 a port of the FPGA design, 1 another pin of the device, 2 VREF,
// 3 special function, 4 input-only, 5 other I/O.
class TCreatePort {
public:
    TCreatePort(const QString& AName, bool AIsBus, uint8_t AGroup, int32_t AKind)
        : Name(AName)
        , Kind(AKind)
        , Group(AGroup)
        , IsBus(AIsBus) {}
    QString Name;
    int32_t Kind;
    uint8_t Group;
    bool IsBus;
    bool Placed = false;
};

// The bounding rectangle of a part as loaded.
struct TPartBounds {
    int32_t Left = 0, Bottom = 0, Right = 0, Top = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Top - Bottom; }
};

// A pin of a placed part as the sheet shows it: designator, name, electrical type, its
// place (the inner end), length and direction in quarter turns; the hidden parameters the
// generator adds to it.
struct TSheetPin {
    QString Designator, Name;
    int32_t Electrical = eElectricIO;
    int32_t X = 0, Y = 0, Length = 0;
    int32_t Orientation = 0;
    bool Hidden = false;
    std::vector<std::pair<QString, QString>> Parameters;
};

// A part of the device's component as the generator places it: the schematic editor's
// component, its anchor on the sheet (schematic units; the editor loads it at 0,0) and its
// pins relative to the anchor.
struct TPlacedPart {
    InterfacePtr<ISch_Component> Part;
    int32_t X = 0, Y = 0;
    std::vector<TSheetPin> Pins;
};

// The word an unused-pin choice is stored as on the sheet.
QString UnusedPinOptionWord(uint8_t Option);
// The name with the characters a net name cannot hold made underscores; when Unique, the
// first of name, name0, name1, ... that Taken does not hold.
QString MakePortName(const QString& Name, bool Unique, const std::function<bool(const QString&)>& Taken);
// "FPGA_" with the text inside the first parentheses or after the first "/", else the name.
QString SpecialPinPortName(const QString& Name);

class TPCBProjectGenerator : public TProjectGenerator {
public:
    explicit TPCBProjectGenerator(TProject* AFPGAProject);
    // For recreating the sheet of the board's existing FPGA component: the wizard offers to
    // run again with the settings of the component's sheet.
    TPCBProjectGenerator(TProject* AFPGAProject, TFullComponent* AComponent, TConfiguration* AConfiguration);
    ~TPCBProjectGenerator();

    void Execute();

    // The wizard's answers.
    QString PCBProjectFileName;
    QString SheetFileName;
    QString SymbolFileName;
    QString Designator;
    uint8_t UnusedInput = 3, UnusedVREF = 3, UnusedSpecial = 1, UnusedIO = 3;
    QString DeviceName;
    bool AssignPorts = true;
    bool UsePowerPorts = true;
    bool UseVREFPowerPorts = true;
    QString UniqueId;

    TProject* PCBProject = nullptr;
    TFullComponent* Component = nullptr;
    // The ports by name (text order, not case-sensitive), owned.
    TStringList Ports;
    std::vector<std::unique_ptr<TCreatePort>> PortObjects;
    // Every part of the device's component, in load order, and their bounds as loaded.
    std::vector<TPlacedPart> PlacedParts;
    std::vector<TPartBounds> PartBoundsList;
    // The sheet as drawn.
    TGeneratedSheet Drawn;

    // Adds a port unless one of the name is there; answers the port of that name.
    TCreatePort* AddPort(const QString& Name, bool IsBus, uint8_t Group, int32_t Kind);
    TCreatePort* FindPort(const QString& Name) const;
    bool IsPowerPortEntry(const TCreatePort& Port) const;

    // The steps of a run, in their order.
    bool RunWizard();
    bool OpenOrCreatePCBProject();
    void WriteSheetParameters();
    void WriteConfigurationHeader(bool NewConfiguration);
    bool LoadDeviceInformation();
    void CollectDesignPorts();
    void ComputeSheetLayout();
    // The device's component from its vendor library, every part of it, through the
    // schematic editor (nothing without the editor or the library's component).
    void PlaceDeviceParts();
    // The library file of the device: "<program>/Library/<vendor>/<library>".
    QString DeviceLibraryPath() const;
    // The parts in rows from the bottom border, right of the planned port columns; then the
    // pins the pin work reads.
    void PlaceParts();
    void CenterPartRow(const std::vector<size_t>& Row, int32_t Tallest);
    // Moves everything drawn by less than a mil so that every point stands a whole number of
    // mils below the sheet's top, as the file counts: the parts' pins meet their wires there.
    void AlignToFileMils();
    // Joins the placed parts to the written sheet in the schematic editor and saves it
    // through the workspace's save process; false when the editor does not hold the sheet.
    bool AddPartsToSheet(const InterfacePtr<IServerDocument>& SheetDocument);
    void PlacePorts();
    void AddHeaderLabel();
    // Writes the sheet's file: only a new file, or one carrying "Generated From FPGA
    // Project", is replaced without asking; for another the user is asked and No leaves it.
    bool WriteSheet();

    // ---- the pin work: every pin of the placed parts ends on a named net
    // The pins of the placed parts, in load order.
    std::vector<TSheetPin> PlacedPins;
    // FPGA pin number to the placed pin (text order, duplicates allowed).
    TStringList SheetPins;
    // The device's pins by pin number.
    TStringList DevicePins;
    // Ports given a free pin, by name: the design's port and the pin.
    std::map<QString, std::pair<TNetItem*, TSheetPin*>> PinMappings;
    // The pins carrying the "DP" mark of a differential pair.
    QStringList DifferentialMarks;
    // The warning of the automatic assignment, when it stopped.
    QString AssignmentWarning;

    void DrawPinStubs();
    void AssignPins();
    void WriteAssignedPins();
    void ApplyPinConstraints(std::vector<TSheetPin*>& Used);
    void AssignUnconstrainedPorts(std::vector<TSheetPin*>& Used);
    void TieUnusedPins(const std::vector<TSheetPin*>& Used);
    TSheetPin* FindFreeIOPin(const std::vector<TSheetPin*>& Used) const;
    bool FindFreeDifferentialPair(const std::vector<TSheetPin*>& Used, TSheetPin*& P, TSheetPin*& N) const;
    IDevicePin* FindDifferentialPartner(IDevicePin* Pin) const;
    IDevicePin* DevicePinOf(const TSheetPin& Pin) const;
    TSheetPin* SheetPinOf(const QString& FPGAPinNumber) const;
    void AddUnusedPinPort(TSheetPin& Pin, const QString& Name, int32_t Kind, bool Individual, uint8_t Group);
    void PlaceNetLabelAtPin(const QString& Name, const TSheetPin& Pin);
    // Names and labels the negative pin of the port's pair and adds its port.
    void AddNegativeSide(TNetItem& Port, const QString& TargetId, TSheetPin& Negative);
    void PlaceNoERCAtPin(const TSheetPin& Pin);
    TNetItem* FindDesignPort(const QString& Name) const;
    TNetItem* FindParentBusPort(TNetItem* Member) const;
    bool IsDifferentialPort(TNetItem* Port) const;
    bool IsDifferentialBus(TNetItem* BusPort) const;
    QString DifferentialPortName(TNetItem* Port) const;

    // Creates or refreshes the generated sheet's symbol on the symbol sheet, which is
    // created when missing and otherwise keeps everything else it holds. Nothing without a
    // symbol file name.
    void UpdateSheetSymbol();
    // A new symbol for Ports; the sheet's height grows when the symbol needs it.
    void CreateSheetSymbol(TGeneratedSheetSymbol& Symbol, TKicadPaper& Paper) const;
    // Entries of ports that remain keep their places, new ports are added below them,
    // entries of vanished ports and of power ports go.
    void RefreshSheetSymbol(TGeneratedSheetSymbol& Symbol) const;

    // Whether the parts and Ports fit a sheet of the size; the port rows and columns.
    bool FitsSheetSize(int32_t Width, int32_t Height, int32_t& Rows, int32_t& Columns) const;
    // N parts per row: the sheet's width and height, its port rows and columns.
    void ComputeCustomLayout(int32_t N, int32_t& Width, int32_t& Height, int32_t& Rows,
                             int32_t& Columns) const;
    void EnsureSheetSize();
    void GrowSheet(int32_t Right, int32_t Top);
    void MakeRoomForPorts();
    void PlacePortWithLabel(const TCreatePort& Port, bool AsPower, int32_t Y, int32_t XOffset);

    // Asks the wizard; replaceable so that tests answer it.
    std::function<bool(TFPGAToPCBWizardForm&)> ShowWizard;

private:
    std::vector<InterfacePtr<IDevicePin>> FDevicePinRefs;
    // The rows (of the parts, at most Limit wide) and their summed height, as the layout lays them.
    int32_t RowsHeight(int32_t Limit, bool& Fits, int32_t UsableHeight) const;
    int32_t PortAreaWidth(int32_t Columns) const;
};

// The run started from the "FPGAPins" process: generates a board project from the FPGA
// project (nothing for another project).
void GeneratePCBProject(TProject* FPGAProject);
// Recreates the generated sheet of the board's FPGA component.
void RegenerateComponentSheet(TProject* FPGAProject, TConfiguration* Configuration,
                              TFullComponent* Component);

} // namespace atlasdesk
