/*
 * Turns an FPGA project into a schematic sheet for a board project, and puts a symbol for that
 * sheet on another one. Execute runs the steps in a fixed order: the wizard's answers, the device,
 * the ports and parts, the sheet's size, the drawing, the file and then the opened document.
 * Ports, PlacedParts, PartBoundsList and PlacedPins carry results from step to step, while Drawn
 * holds what is written as the file. The device's parts are not in Drawn: they are added through
 * the schematic editor once the written sheet is open. Layout lengths count 10,000 to the mil, the
 * editor's count mils.
 */
#include "atlasdesk/fpga/PCBProjectGenerator.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/Form_FPGAToPCBWizard.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace D = GeneratorDimensions;

namespace {

// The generator's units to the mil; the schematic editor counts mils.
constexpr int32_t cUnitsPerMil = 10000;

// Port columns never grow taller than 15,000 mil.
constexpr int32_t cMaxPortColumnHeight = 150000000;
constexpr int cGroupCount = 6;

// Rounds a quotient up for counts: 45 ports at 20 to a column give (45 + 19) / 20 = 3 columns. A
// divisor of zero or less gives 0 rather than a division by zero.
int32_t CeilDiv(int32_t A, int32_t B) {
    return B <= 0 ? 0 : (A + B - 1) / B;
}

int32_t GridCoordinateUp(int32_t Value, int32_t Grid) {
    return TProjectGenerator::CeilToGrid(Value, Grid);
}

} // namespace

QString UnusedPinOptionWord(uint8_t Option) {
    switch (Option) {
    case 0:
        return QStringLiteral("RouteSingle");
    case 1:
        return QStringLiteral("RouteSeparate");
    case 3:
        return QStringLiteral("NoERC");
    default:
        return QStringLiteral("Ignore");
    }
}

QString MakePortName(const QString& Name, bool Unique, const std::function<bool(const QString&)>& Taken) {
    QString result = Name;
    for (QChar& c : result) {
        const ushort code = c.unicode();
        if ((code >= 33 && code <= 39) || code == 42 || code == 44 || code == 46 || code == 58 ||
            code == 64 || code == 94 || code == 96 || code == 126)
            c = u'_';
    }
    // The name is tested after the replacement, since two different names can become the same one.
    // If CLK_A is taken, CLK.A becomes CLK_A0, or CLK_A1 when that is taken too. Taken must at
    // some point answer false, as the loop has no other end.
    if (!Unique || !Taken(result)) return result;
    for (int n = 0;; ++n) {
        const QString candidate = result + QString::number(n);
        if (!Taken(candidate)) return candidate;
    }
}

QString SpecialPinPortName(const QString& Name) {
    // Parentheses win over a slash: IO(CLK) gives FPGA_CLK, and IO/DATA0 gives FPGA_DATA0. A name
    // with neither comes back unchanged, without the prefix.
    const qsizetype open = Name.indexOf(u'('), close = Name.indexOf(u')');
    if (open >= 0 && close >= 0) return QStringLiteral("FPGA_") + Name.mid(open + 1, close - open - 1);
    const qsizetype slash = Name.indexOf(u'/');
    if (slash >= 0) return QStringLiteral("FPGA_") + Name.mid(slash + 1);
    return Name;
}

TPCBProjectGenerator::TPCBProjectGenerator(TProject* AFPGAProject)
    : TProjectGenerator(AFPGAProject) {
    // Names that differ only in case are one port, as FindPort searches this list. The list's
    // order is also the order in which the ports of a group are drawn and entered on a new symbol.
    Ports.SetSorted(true);
    Ports.SetCaseSensitive(false);
    UseStandardSheetSize = true;
    UseMetric = true;
}

TPCBProjectGenerator::TPCBProjectGenerator(TProject* AFPGAProject, TFullComponent* AComponent,
                                           TConfiguration* AConfiguration)
    : TPCBProjectGenerator(AFPGAProject) {
    Component = AComponent;
    Configuration = AConfiguration;
}

TPCBProjectGenerator::~TPCBProjectGenerator() = default;

TCreatePort* TPCBProjectGenerator::FindPort(const QString& Name) const {
    int index = 0;
    return Ports.Find(Name, index) ? static_cast<TCreatePort*>(Ports.Objects(index)) : nullptr;
}

TCreatePort* TPCBProjectGenerator::AddPort(const QString& Name, bool IsBus, uint8_t Group, int32_t Kind) {
    if (TCreatePort* found = FindPort(Name)) return found;
    // PortObjects owns the port and the list holds a plain pointer to it. The pointer stays good
    // as the vector grows, because each port has its own allocation.
    PortObjects.push_back(std::make_unique<TCreatePort>(Name, IsBus, Group, Kind));
    Ports.AddObject(Name, PortObjects.back().get());
    return PortObjects.back().get();
}

// Decides two things at once: such a port is drawn as a power port after all the others, and it
// gets no entry on the sheet symbol. The drawing and the symbol must both ask here, or the two
// would disagree.
bool TPCBProjectGenerator::IsPowerPortEntry(const TCreatePort& Port) const {
    return Port.Kind == eElectricPower &&
           ((Port.Group == 1 && UsePowerPorts) || (Port.Group == 2 && UseVREFPowerPorts));
}

void TPCBProjectGenerator::Execute() {
    if (!FPGAProject || FPGAProject->ObjectId != eIdProjectFPGA) return;
    FPGAProject->CompileAndReport();
    FPGAProject->RefreshChangedConstraints();
    if (!RunWizard()) return;
    // The device is checked before anything is made, so that a wrong one leaves no files.
    if (!LoadDeviceInformation()) return;
    if (!OpenOrCreatePCBProject()) return;
    Drawn.DeleteAll();
    WriteSheetParameters();
    if (Configuration) {
        // Constraint file paths are taken relative to the FPGA project's folder; an empty list
        // yields an empty text and so no document.
        const QString first = Configuration->ConstraintFiles.value(0);
        ConstraintDocument =
            first.isEmpty() ? nullptr
                            : FPGAProject->FindDocumentByPath(
                                  QDir(QFileInfo(FPGAProject->GetFullPath()).path()).absoluteFilePath(first));
        WriteConfigurationHeader(false);
    } else {
        OpenOrCreateConstraintFile();
        // A configuration of the name is reused, never added a second time.
        Configuration = FPGAProject->FindConfigurationByName(ConfigurationName);
        if (Configuration) {
            if (!Configuration->ConstraintFiles.contains(ConstraintFileName))
                Configuration->ConstraintFiles << ConstraintFileName;
        }
        EnsureConfiguration();
        if (Configuration && !DeviceName.isEmpty() && Configuration->GetTargetDeviceName().isEmpty())
            Configuration->Devices = QStringList{DeviceName};
        WriteConfigurationHeader(true);
    }
    // A constraint file added to the project clears the compile's results: the design is
    // compiled again for its ports and the configuration's constraints.
    if (!FPGAProject->TopLevelLogicalDocument) {
        FPGAProject->CompileAndReport();
        FPGAProject->RefreshChangedConstraints();
    }
    // The layout needs the number of ports and the bounds of the parts, and the parts can be
    // placed once the layout has said how many port columns stand to their left. The ports are
    // drawn after the pin work, and the shift to whole mils comes last because it moves everything
    // drawn before it.
    CollectDesignPorts();
    PlaceDeviceParts();
    ComputeSheetLayout();
    PlaceParts();
    DrawPinStubs();
    AssignPins();
    WriteAssignedPins();
    PlacePorts();
    AddHeaderLabel();
    AlignToFileMils();
    if (!WriteSheet()) return;
    if (!PCBProject->FindDocumentByPath(SheetFileName)) PCBProject->AddSourceDocument(SheetFileName);
    const InterfacePtr<IClient> client = Client();
    if (client) {
        // An open sheet is read again from the file just written.
        if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(SheetFileName))
            client->CloseDocument(open);
        SheetServerDocument = client->OpenDocument(QStringLiteral("SCH"), SheetFileName);
        if (SheetServerDocument) client->ShowDocument(SheetServerDocument);
    }
    AddPartsToSheet(SheetServerDocument);
    ZoomSheet();
    // Done before the project is saved, because it may add the symbol's sheet to the project.
    UpdateSheetSymbol();
    // The project through the workspace's save process when the client holds it as a
    // document, else written directly.
    const InterfacePtr<IServerDocument> project =
        client ? client->GetDocumentByPath(PCBProject->GetFullPath()) : nullptr;
    if (project)
        SaveGeneratedProject(project);
    else
        PCBProject->SaveToFile(PCBProject->GetFullPath());
    if (client && SheetServerDocument) client->ShowDocument(SheetServerDocument);
}

QString TPCBProjectGenerator::DeviceLibraryPath() const {
    if (!Device) return QString();
    // A library name that is a path stands for itself.
    return QDir(SpecialFolder_VarnoxLibrary() + Device->GetVendorName()).filePath(Device->GetLibraryName());
}

void TPCBProjectGenerator::PlaceDeviceParts() {
    // Cleared first, so that each early return below leaves no parts, which the later steps
    // accept: the sheet is then laid out for its ports alone. The two lists run in parallel, the
    // bounds at an index belonging to the part at that index.
    PlacedParts.clear();
    PartBoundsList.clear();
    // The parts come from the schematic editor, started for them when no sheet made it run.
    InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    if (const InterfacePtr<IClient> client = Client(); !server && client && Device) {
        client->StartServer(QStringLiteral("SCH"));
        server = sch::SchServer();
    }
    if (!Device) return;
    if (!server) {
        ShowWarning(
            QStringLiteral("The schematic editor (SCH) is not installed: the generated sheet holds the "
                           "design's ports without the parts of %1.")
                .arg(DeviceName),
            QStringLiteral("Warning"));
        return;
    }
    // A device whose vendor library is unnamed, or does not hold it, has no component to place:
    // the sheet gets the design's ports alone, and the user is told.
    if (Device->GetLibraryName().isEmpty()) {
        ShowWarning(QStringLiteral("The device %1 names no schematic library: the generated sheet holds the "
                                   "design's ports without the device's parts.")
                        .arg(DeviceName),
                    QStringLiteral("Warning"));
        return;
    }
    const QString library = DeviceLibraryPath();
    if (const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager())
        libraries->InstallLibrary(library);
    // Called again for each further part, as each one goes onto the sheet as an object with its
    // own part number and unique id. The first load serves part 1.
    const auto load = [&] { return server->LoadComponent(eLibIdentifierKind_FullPath, library, DeviceName); };
    const InterfacePtr<ISch_Component> first = load();
    if (!first) {
        ShowWarning(
            QStringLiteral("The device %1 is not in its schematic library %2: the generated sheet holds "
                           "the design's ports without the device's parts.")
                .arg(DeviceName, QDir::toNativeSeparators(library)),
            QStringLiteral("Warning"));
        return;
    }
    const int32_t count = std::max(1, first->GetState_PartCountNoPart0());
    const QString project =
        QDir(QFileInfo(SheetFileName).path()).relativeFilePath(FPGAProject->GetFullPath());
    const QString configuration = Configuration ? Configuration->Name : ConfigurationName;
    for (int32_t i = 1; i <= count; ++i) {
        const InterfacePtr<ISch_Component> part = i == 1 ? first : load();
        if (!part) break;
        // The link to the FPGA project and its configuration.
        part->SetState_SheetPartFileName(project);
        part->SetState_TargetFileName(configuration);
        if (const InterfacePtr<ISch_Designator> designator = part->GetState_SchDesignator())
            designator->SetState_Text(Designator);
        part->SetState_DesignatorLocked(true);
        part->SetState_PartIdLocked(true);
        // The last part keeps the id the board's component is known by from run to run.
        part->SetState_UniqueId(i == count && !UniqueId.isEmpty() ? UniqueId : GenerateUniqueId());
        // Has to come before the pins are iterated, since the filter below picks the primitives of
        // the current part.
        part->SetState_CurrentPartID(i);
        // The place stays 0, 0 until PlaceParts. Pins and bounds are kept relative to the part's
        // anchor, so that moving a part is a matter of changing its X and Y.
        TPlacedPart placed{part, 0, 0, {}};
        const sch::TLocation anchor = part->GetState_Location();
        const InterfacePtr<ISch_Iterator> iterator = part->SchIterator_Create();
        iterator->AddFilter_CurrentPartPrimitives();
        for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
             object = iterator->NextSchObject()) {
            InterfacePtr<ISch_Pin> pin;
            if (!Supports(object, pin)) continue;
            const sch::TLocation at = pin->GetState_Location();
            TSheetPin sheetPin;
            sheetPin.Designator = pin->GetState_Designator();
            sheetPin.Name = pin->GetState_Name();
            sheetPin.Electrical = pin->GetState_Electrical();
            sheetPin.X = (at.X - anchor.X) * cUnitsPerMil;
            sheetPin.Y = (at.Y - anchor.Y) * cUnitsPerMil;
            sheetPin.Length = pin->GetState_PinLength() * cUnitsPerMil;
            sheetPin.Orientation = int32_t(pin->GetState_Orientation());
            sheetPin.Hidden = pin->GetState_IsHidden();
            placed.Pins.push_back(sheetPin);
        }
        const sch::TCoordRect box = part->BoundingRectangle();
        PartBoundsList.push_back(
            TPartBounds{(box.Left - anchor.X) * cUnitsPerMil, (box.Bottom - anchor.Y) * cUnitsPerMil,
                        (box.Right - anchor.X) * cUnitsPerMil, (box.Top - anchor.Y) * cUnitsPerMil});
        PlacedParts.push_back(std::move(placed));
    }
}

// Raises each part by half of what it lacks to the row's tallest. For a tallest of 30,000,000 and
// a part of 20,010,000 that is 4,995,000, cut to 4,990,000. Tallest must be the greatest height in
// the row, and a row is to be centred once, as the shift adds to Y.
void TPCBProjectGenerator::CenterPartRow(const std::vector<size_t>& Row, int32_t Tallest) {
    for (size_t i : Row)
        // Whole mils, so that the pins stay on the file's grid of mils.
        PlacedParts[i].Y += (Tallest - PartBoundsList[i].Height()) / 2 / cUnitsPerMil * cUnitsPerMil;
}

void TPCBProjectGenerator::PlaceParts() {
    if (PlacedParts.empty()) return;
    SheetWidth = Drawn.Width(), SheetHeight = Drawn.Height();
    const int32_t left = Drawn.Margin + Dimension(D::BorderX), bottom = Drawn.Margin + Dimension(D::BorderY);
    const int32_t startX = Dimension(D::PortColumnWidth) * PortColumns + left;
    int32_t x = startX, y = bottom, tallest = 0;
    std::vector<size_t> row;
    for (size_t i = 0; i < PlacedParts.size(); ++i) {
        const TPartBounds& bounds = PartBoundsList[i];
        // The border is asked for on the right as well. A part too wide for an empty row is placed
        // in it all the same, since closing an empty row would gain nothing.
        if (SheetWidth < x + bounds.Width() + left && !row.empty()) {
            CenterPartRow(row, tallest);
            row.clear();
            x = startX;
            y += tallest + Dimension(D::PartGapY);
            tallest = 0;
        }
        int32_t px = x, py = y;
        SnapToGrid(px, py);
        // The lower left corner of the bounds is what goes on the grid; taking off Left turns it
        // into the anchor's place. A corner at 5,000,000 with Left at -1,000,000 puts the anchor
        // at 6,000,000.
        PlacedParts[i].X = (px - bounds.Left) / cUnitsPerMil * cUnitsPerMil;
        PlacedParts[i].Y = (py - bounds.Bottom) / cUnitsPerMil * cUnitsPerMil;
        tallest = std::max(tallest, bounds.Height());
        x += bounds.Width() + Dimension(D::PartGapX);
        row.push_back(i);
    }
    CenterPartRow(row, tallest);
    // The pin work reads the pins where the parts now stand.
    PlacedPins.clear();
    for (const TPlacedPart& part : PlacedParts)
        for (TSheetPin pin : part.Pins) {
            // The loop variable is a copy: the pins kept in the part remain relative to its
            // anchor, while PlacedPins gets sheet coordinates.
            pin.X += part.X, pin.Y += part.Y;
            PlacedPins.push_back(pin);
        }
}

// The file counts from the top, so a Y of whole mils lands off the mil grid when the height is not
// whole mils. At a height of 82,677,165 the rest is 7,165: an object at 10,000,000 moves to
// 10,007,165, which is 72,670,000 below the top, exactly 7,267 mil.
void TPCBProjectGenerator::AlignToFileMils() {
    const int32_t by = ((Drawn.Height() % cUnitsPerMil) + cUnitsPerMil) % cUnitsPerMil;
    if (by == 0) return;
    for (TGeneratedSheet::TObject& object : Drawn.Objects) {
        object.Y += by;
        if (object.Kind == TGeneratedSheet::eWire || object.Kind == TGeneratedSheet::eBus) object.Y2 += by;
    }
    for (TPlacedPart& part : PlacedParts)
        part.Y += by;
    for (TSheetPin& pin : PlacedPins)
        pin.Y += by;
}

bool TPCBProjectGenerator::AddPartsToSheet(const InterfacePtr<IServerDocument>& SheetDocument) {
    if (PlacedParts.empty() || !SheetDocument) return false;
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    Sheet = server ? server->GetSchDocumentByPath(SheetFileName) : nullptr;
    if (!Sheet) return false;
    // The editor counts mils up from the bottom of its sheet, whose height it rounded to
    // mils: the parts keep their distance from the top, which the file counts.
    const int32_t height = Sheet->GetState_CustomY();
    for (TPlacedPart& part : PlacedParts) {
        const sch::TLocation now = part.Part->GetState_Location();
        const int32_t x = part.X / cUnitsPerMil;
        // For an editor height of 8,268 mil and a part 72,670,000 units below the top, y is 8,268
        // - 7,267 = 1,001 mil.
        const int32_t y = height - (Drawn.Height() - part.Y) / cUnitsPerMil;
        part.Part->MoveByXY(x - now.X, y - now.Y);
        Sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(part.Part.Get()));
    }
    SaveGeneratedDocument(SheetDocument);
    // The layout's lengths stay those of the generator's own units.
    Sheet = nullptr;
    return true;
}

// A cancelled wizard returns before any member is changed, and Execute then stops. ShowWizard,
// when set, takes the place of the modal dialog. The configuration given to the constructor is
// replaced by the wizard's answer.
bool TPCBProjectGenerator::RunWizard() {
    auto wizard = std::make_unique<TFPGAToPCBWizardForm>(nullptr, FPGAProject);
    wizard->LoadSettings();
    if (Component)
        if (TSourceDocument* owner = GetComponentOwnerDocument(Component))
            wizard->OfferPreviousSettings(owner->FileName());
    const bool ok = ShowWizard ? ShowWizard(*wizard) : wizard->ShowModal() == mrOk;
    if (!ok) return false;
    wizard->ReadAnswers();
    PCBProjectFileName = wizard->PCBProjectFileName;
    SheetFileName = wizard->SheetFileName;
    SymbolFileName = wizard->SymbolFileName;
    Designator = wizard->Designator;
    UnusedInput = wizard->UnusedInput;
    UnusedVREF = wizard->UnusedVREF;
    UnusedSpecial = wizard->UnusedSpecial;
    UnusedIO = wizard->UnusedIO;
    UseStandardSheetSize = wizard->UseStandardSheetSize;
    UseMetric = wizard->UseMetric;
    Configuration = wizard->Configuration;
    ConfigurationName = wizard->ConfigurationName;
    ConstraintFileName = wizard->ConstraintFileName;
    DeviceName = wizard->DeviceName;
    AssignPorts = wizard->AssignPorts;
    UsePowerPorts = wizard->UsePowerPorts;
    UseVREFPowerPorts = wizard->UseVREFPowerPorts;
    UniqueId = wizard->UniqueId;
    return true;
}

bool TPCBProjectGenerator::OpenOrCreatePCBProject() {
    PCBProject =
        OpenOrCreateProjectOfKind(PCBProjectFileName, eIdProjectBoardLevel, QStringLiteral("a PCB project"));
    return PCBProject != nullptr;
}

void TPCBProjectGenerator::WriteSheetParameters() {
    Drawn.Parameters = {{cGeneratedFromFPGAProject, QFileInfo(FPGAProject->GetFullPath()).fileName()},
                        {QStringLiteral("UNUSED_SPECIAL"), UnusedPinOptionWord(UnusedSpecial)},
                        {QStringLiteral("UNUSED_IO"), UnusedPinOptionWord(UnusedIO)},
                        {QStringLiteral("VREF"), UnusedPinOptionWord(UnusedVREF)},
                        {QStringLiteral("UNUSED_INPUT"), UnusedPinOptionWord(UnusedInput)}};
}

void TPCBProjectGenerator::WriteConfigurationHeader(bool NewConfiguration) {
    if (!ConstraintDocument) return;
    OpenConstraintDocument(ConstraintDocument);
    if (NewConfiguration) AddConstraintRecord(ConstraintTargetKindOf(QStringLiteral("Part")), DeviceName, {});
    AddConstraintRecord(ConstraintTargetKindOf(QStringLiteral("PCB")),
                        QFileInfo(PCBProjectFileName).fileName(), {});
    ExecuteConstraintChanges();
}

bool TPCBProjectGenerator::LoadDeviceInformation() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // Without a device manager the run goes on with Device null: ports are drawn, but no parts. A
    // manager that does not know the name ends the run.
    if (!manager) return true;
    Device = manager->GetDeviceInformation(DeviceName);
    if (!Device) {
        ShowError(QStringLiteral("Invalid device selected."), QStringLiteral("Error"));
        return false;
    }
    DevicePins.Clear();
    DevicePins.SetSorted(true);
    DevicePins.SetCaseSensitive(false);
    FDevicePinRefs.clear();
    for (int32_t i = 0, n = Device->GetDevicePinCount(); i < n; ++i)
        if (InterfacePtr<IDevicePin> pin = Device->GetDevicePin(i)) {
            // DevicePins holds plain pointers, so the references kept here are what keeps the pins
            // alive while that list is in use.
            FDevicePinRefs.push_back(pin);
            DevicePins.AddObject(pin->GetPinNumber(), pin.Get());
        }
    if (DevicePins.Count() == 0)
        ShowWarning(
            QStringLiteral("The device %1 reports no pins: its driver finds no boundary-scan file for it, "
                           "or cannot read it. The design's ports get no pins of the device.")
                .arg(DeviceName),
            QStringLiteral("Warning"));
    return true;
}

void TPCBProjectGenerator::CollectDesignPorts() {
    TSourceDocument* top = FPGAProject->TopLevelLogicalDocument;
    for (int32_t i = 0; top && i < top->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
        // Elements of a bus are skipped, so that a bus gives one port for its section instead of
        // one per line. Design ports go into group 0, the first to be drawn.
        if (!port || port->GetIsBusElement()) continue;
        AddPort(port->Id, port->GetIsBusSection(), 0, port->Electrical);
    }
}

// Label space lies between columns, so one is taken off at the end: with a column of 10 and an
// offset of 2, three columns need 3 * 12 - 2 = 34.
int32_t TPCBProjectGenerator::PortAreaWidth(int32_t Columns) const {
    return Columns <= 0 ? 0
                        : Columns * (Dimension(D::PortColumnWidth) + Dimension(D::LabelOffset)) -
                              Dimension(D::LabelOffset);
}

// Works out how the parts wrap into rows without placing them. A gap is counted with every part
// and every row, so the result is one gapY more than the drawing needs, and the callers take that
// off. With gapX 10 and Limit 100, three parts of width 40 reach 50, then 100, then 150, so the
// third opens a second row. Fits is judged as rows close; the last row is covered by the caller's
// own comparison. A negative UsableHeight turns the test off.
int32_t TPCBProjectGenerator::RowsHeight(int32_t Limit, bool& Fits, int32_t UsableHeight) const {
    const int32_t gapX = Dimension(D::PartGapX), gapY = Dimension(D::PartGapY);
    int32_t rows = 0, rowWidth = 0, tallest = 0;
    Fits = true;
    for (const TPartBounds& part : PartBoundsList) {
        if (rowWidth + part.Width() + gapX > Limit) {
            // A part that does not fit closes the row, even an empty one.
            if (UsableHeight >= 0 && UsableHeight < tallest + rows) Fits = false;
            rows += gapY + tallest;
            rowWidth = tallest = 0;
        }
        rowWidth += gapX + part.Width();
        tallest = std::max(tallest, part.Height());
    }
    if (rowWidth > 0) rows += gapY + tallest;
    return rows;
}

bool TPCBProjectGenerator::FitsSheetSize(int32_t Width, int32_t Height, int32_t& Rows,
                                         int32_t& Columns) const {
    const int32_t margin = Drawn.Margin;
    const int32_t usable = Height - 2 * (Dimension(D::BorderY) + margin);
    // Five gaps between the six port groups are reserved before the rows are counted, whether or
    // not all groups have ports. A height of 60 with gaps of 2 and a pitch of 5 gives (60 - 10) /
    // 5 = 10 rows, and 25 ports then need 3 columns.
    const int32_t portHeight = std::min(usable, cMaxPortColumnHeight);
    // At least one row per column, however small the sheet.
    Rows = std::max(1, (portHeight - 5 * Dimension(D::PortGroupGap)) / Dimension(D::PortPitch));
    Columns = CeilDiv(Ports.Count(), Rows);
    const int32_t usableWidth = Width - 2 * (Dimension(D::BorderX) + margin) - PortAreaWidth(Columns);
    // Port columns wider than the sheet would be drawn beyond its edge.
    if (usableWidth < 0) return false;
    bool fits = true;
    const int32_t rows = RowsHeight(usableWidth, fits, usable);
    return fits && usable >= rows - Dimension(D::PartGapY);
}

// Takes the width of the first N parts as the row limit and wraps all parts within it, so rows can
// hold more or fewer than N when widths differ. The sheet's size follows from the rows, not the
// other way round as in FitsSheetSize.
void TPCBProjectGenerator::ComputeCustomLayout(int32_t N, int32_t& Width, int32_t& Height, int32_t& Rows,
                                               int32_t& Columns) const {
    const int32_t gapX = Dimension(D::PartGapX), gapY = Dimension(D::PartGapY);
    int32_t limit = 0;
    for (int32_t i = 0; i < N && i < int32_t(PartBoundsList.size()); ++i)
        limit += gapX + PartBoundsList[size_t(i)].Width();
    bool fits = true;
    int32_t rows = RowsHeight(limit, fits, -1);
    if (limit > 0) limit -= gapX;
    if (rows > 0) rows -= gapY;
    Rows = std::max(1, (std::min(rows, cMaxPortColumnHeight) - 5 * Dimension(D::PortGroupGap)) /
                           Dimension(D::PortPitch));
    Columns = CeilDiv(Ports.Count(), Rows);
    const int32_t margin = Drawn.Margin;
    Width = 2 * (Dimension(D::BorderX) + margin) + PortAreaWidth(Columns) + limit;
    Height = 2 * (Dimension(D::BorderY) + margin) + rows;
}

void TPCBProjectGenerator::ComputeSheetLayout() {
    bool taken = false;
    // The styles come in ascending order, so the first that fits is the smallest.
    if (UseStandardSheetSize)
        for (const TSheetStyleSize& style : StandardSheetStyles(UseMetric)) {
            int32_t rows = 0, columns = 0;
            if (!FitsSheetSize(style.Width, style.Height, rows, columns)) continue;
            SheetWidth = style.Width, SheetHeight = style.Height;
            PortRowsPerColumn = rows, PortColumns = columns;
            taken = true;
            break;
        }
    if (!taken) {
        double ratio = 0;
        // Starts with all parts in one row and shortens the rows while the sheet gets less wide
        // for its height but stays wider than high. Ratios of 3.0, 2.0, 1.2 and 0.5 for four parts
        // down to one end at the third: 0.5 breaks the loop and the layout of 1.2 is kept. The
        // first layout is taken whatever its ratio.
        for (int32_t n = std::max<int32_t>(1, int32_t(PartBoundsList.size())); n >= 1; --n) {
            int32_t w = 0, h = 0, rows = 0, columns = 0;
            ComputeCustomLayout(n, w, h, rows, columns);
            const double candidate = h > 0 ? double(w) / h : 0;
            if (taken && !(candidate > 1 && candidate < ratio)) break;
            SheetWidth = w, SheetHeight = h, PortRowsPerColumn = rows, PortColumns = columns;
            ratio = candidate;
            taken = true;
        }
    }
    EnsureSheetSize();
}

void TPCBProjectGenerator::EnsureSheetSize() {
    if (Drawn.Width() >= SheetWidth && Drawn.Height() >= SheetHeight) return;
    if (UseStandardSheetSize)
        for (const TSheetStyleSize& style : StandardSheetStyles(UseMetric))
            if (style.Height >= SheetHeight && style.Width >= SheetWidth) {
                Drawn.UseCustomSheet = false;
                Drawn.SheetStyle = style.Style;
                return;
            }
    const int32_t grid = 1000000;
    Drawn.UseCustomSheet = true;
    Drawn.CustomX = CeilToGrid(SheetWidth, grid);
    Drawn.CustomY = CeilToGrid(SheetHeight, grid);
}

void TPCBProjectGenerator::GrowSheet(int32_t Right, int32_t Top) {
    const int32_t grid = 1000000;
    const int32_t width = GridCoordinateUp(Right + 2 * Drawn.Margin, grid);
    const int32_t height = GridCoordinateUp(Top + 2 * Drawn.Margin, grid);
    if (Drawn.UseCustomSheet) {
        Drawn.CustomX = std::max(Drawn.CustomX, width);
        Drawn.CustomY = std::max(Drawn.CustomY, height);
        return;
    }
    SheetWidth = std::max(Drawn.Width(), width);
    SheetHeight = std::max(Drawn.Height(), height);
    EnsureSheetSize();
}

void TPCBProjectGenerator::MakeRoomForPorts() {
    // The columns stand left of the parts, so missing ones are made by moving everything already
    // drawn to the right. With 45 ports, 20 rows and 2 columns laid out, 3 are needed and all
    // moves by one column with its label space. Parts, pins and drawn objects have to move
    // together, or the drawing would part from the pins.
    const int32_t needed = CeilDiv(Ports.Count(), PortRowsPerColumn);
    const int32_t shift =
        (Dimension(D::PortColumnWidth) + Dimension(D::LabelOffset)) * (needed - PortColumns);
    int32_t right = 0, top = 0;
    for (TGeneratedSheet::TObject& object : Drawn.Objects) {
        object.X += shift;
        // A port's X2 is its width, so adding the shift there would stretch it.
        if (object.Kind == TGeneratedSheet::eWire || object.Kind == TGeneratedSheet::eBus) object.X2 += shift;
        right = std::max({right, object.X, object.X2});
        top = std::max({top, object.Y, object.Y2});
    }
    for (size_t i = 0; i < PlacedParts.size(); ++i) {
        PlacedParts[i].X += shift;
        right = std::max(right, PlacedParts[i].X + PartBoundsList[i].Right);
        top = std::max(top, PlacedParts[i].Y + PartBoundsList[i].Top);
    }
    for (TSheetPin& pin : PlacedPins)
        pin.X += shift;
    GrowSheet(right, top);
}

void TPCBProjectGenerator::PlacePortWithLabel(const TCreatePort& Port, bool AsPower, int32_t Y,
                                              int32_t XOffset) {
    int32_t x = Drawn.Margin + Dimension(D::LabelOffset) + XOffset;
    SnapToGrid(x, Y);
    const int32_t portWidth = Dimension(D::PortWidth);
    if (AsPower) {
        // A power port is placed at the right end of the space a port would fill, so that the wire
        // and the label start at the same X in either form.
        Drawn.AddPowerPort(Port.Name, x + portWidth, Y, 2);
    } else {
        sch::TPortIO io = sch::ePortBidirectional;
        if (Port.Kind == eElectricInput || Port.Kind == eElectricPower) io = sch::ePortInput;
        if (Port.Kind == eElectricOutput) io = sch::ePortOutput;
        Drawn.AddPort(Port.Name, io, x, Y, portWidth);
    }
    Drawn.AddLine(Port.IsBus, x + portWidth, Y, x + portWidth + Dimension(D::StubLength), Y);
    const int32_t labelX = x + portWidth + Dimension(D::LabelOffset);
    Drawn.AddNetLabel(Port.Name, labelX, Y);
    // A No ERC mark keeps the electrical rule check from reporting at its point; it is set where a
    // port of the power kind is drawn as an ordinary port.
    if (Port.Kind == eElectricPower && !AsPower) Drawn.AddNoERC(labelX, Y);
}

void TPCBProjectGenerator::PlacePorts() {
    if (Ports.Count() == 0) return;
    PortRowsPerColumn = std::max(1, PortRowsPerColumn);
    if (CeilDiv(Ports.Count(), PortRowsPerColumn) > PortColumns) MakeRoomForPorts();
    const int32_t pitch = Dimension(D::PortPitch), gap = Dimension(D::PortGroupGap);
    const int32_t rows = std::min(Ports.Count(), PortRowsPerColumn);
    // Centres the column, gaps included, on the sheet's height: 80 high with 20 rows of 2 and gaps
    // of 1 gives (80 + 40 + 5) / 2 = 62, and the column runs down from there. The height is read
    // after MakeRoomForPorts, which can enlarge the sheet.
    const int32_t firstY = (Drawn.Height() + pitch * rows + 5 * gap) / 2;
    int32_t y = firstY, xOffset = 0, row = 0;
    const auto place = [&](const TCreatePort& port, bool asPower) {
        PlacePortWithLabel(port, asPower, y, xOffset);
        y -= pitch;
        // A full column starts the next one at the top again. The position and the row count are
        // shared by both loops below, so power ports carry on where the others ended.
        if (++row >= PortRowsPerColumn) {
            xOffset += Dimension(D::PortColumnWidth);
            y = firstY;
            row = 0;
        }
    };
    for (uint8_t group = 0; group < cGroupCount; ++group) {
        bool placed = false;
        for (int i = 0; i < Ports.Count(); ++i) {
            const auto* port = static_cast<const TCreatePort*>(Ports.Objects(i));
            if (port->Group != group || IsPowerPortEntry(*port)) continue;
            place(*port, false);
            placed = true;
        }
        if (placed && row != 0) y -= gap;
    }
    for (int i = 0; i < Ports.Count(); ++i) {
        const auto* port = static_cast<const TCreatePort*>(Ports.Objects(i));
        if (IsPowerPortEntry(*port)) place(*port, true);
    }
}

void TPCBProjectGenerator::AddHeaderLabel() {
    Drawn.AddText(QStringLiteral("WARNING : THIS IS AN AUTOGENERATED FILE"), Drawn.Width() / 4,
                  Drawn.Margin + 40, 40, 255);
}

bool TPCBProjectGenerator::WriteSheet() {
    if (SheetFileName.isEmpty()) return false;
    if (QFileInfo::exists(SheetFileName)) {
        QByteArray content;
        QString error;
        ReadWholeFile(SheetFileName, content, error);
        // A sheet drawn by hand is replaced only when the user says so.
        if (!IsGeneratedSheetFile(content) &&
            !ConfirmNoYesWithCaption(
                QStringLiteral("Confirm"),
                QStringLiteral("The sheet %1 was not generated from an FPGA project. Replace "
                               "it with the generated sheet?")
                    .arg(QDir::toNativeSeparators(SheetFileName))))
            return false;
    }
    QDir().mkpath(QFileInfo(SheetFileName).path());
    SaveFileAtomically(SheetFileName, Drawn.ToKicad());
    return true;
}

namespace {

int32_t EntryCode(int32_t Kind) {
    if (Kind == eElectricInput || Kind == eElectricPower) return 2;
    return Kind == eElectricOutput ? 1 : 3;
}

// The symbol sheet's grid: the editor's default of 100 mil.
constexpr int32_t cSymbolSheetGrid = 1000000;

} // namespace

void TPCBProjectGenerator::CreateSheetSymbol(TGeneratedSheetSymbol& Symbol, TKicadPaper& Paper) const {
    const int32_t grid = cSymbolSheetGrid, margin = Drawn.Margin;
    const int32_t pitch = CeilToGrid(Dimension(D::EntryPitch), grid);
    Symbol.Entries.clear();
    // Even groups go left and odd ones right, each side counting its own rows from 1. A first left
    // group of 3 ports takes rows 1 to 3 and leaves the counter at 5, so one row stays free before
    // the next group on that side.
    int32_t counters[2] = {1, 1};
    for (uint8_t group = 0; group < 6; ++group) {
        const int32_t side = group % 2;
        bool placed = false;
        for (int i = 0; i < Ports.Count(); ++i) {
            const auto* port = static_cast<const TCreatePort*>(Ports.Objects(i));
            if (port->Group != group || IsPowerPortEntry(*port)) continue;
            Symbol.Entries.push_back(
                TSymbolEntry{port->Name, EntryCode(port->Kind), side, counters[side]++ * pitch});
            placed = true;
        }
        if (placed) ++counters[side];
    }
    Symbol.XSize = CeilToGrid(Dimension(D::SymbolWidth), grid);
    Symbol.YSize = CeilToGrid((std::max(counters[0], counters[1]) + 1) * pitch, grid);
    // The paper is changed only if it is too low for the symbol and the space around it. The
    // caller compares the height to see whether the file's paper node has to be rewritten.
    const int32_t required = 4 * (margin + pitch) + Symbol.YSize;
    if (Paper.Height < required) {
        bool styled = false;
        if (UseStandardSheetSize)
            for (const TSheetStyleSize& style : StandardSheetStyles(UseMetric))
                if (style.Height >= required) {
                    Paper.Width = style.Width, Paper.Height = style.Height, Paper.Custom = false;
                    styled = true;
                    break;
                }
        // The width stays; only the height grows.
        if (!styled) Paper.Height = CeilToGrid(required, grid), Paper.Custom = true;
    }
    Symbol.X = Dimension(D::SymbolX) / grid * grid;
    // Works out to the middle of the paper plus half the symbol: for a paper of 80,000,000, a
    // margin of 200,000 and a symbol of 20,000,000, the distance from the top is 30,000,000 and y
    // becomes 50,000,000. The next line rounds it down to the grid.
    const int32_t y = Paper.Height - (margin + ((Paper.Height - 2 * margin) / 2 - Symbol.YSize / 2));
    Symbol.Y = y / grid * grid;
}

void TPCBProjectGenerator::RefreshSheetSymbol(TGeneratedSheetSymbol& Symbol) const {
    for (auto& object : PortObjects)
        object->Placed = false;
    int32_t deepest = 0;
    std::vector<TSymbolEntry> kept;
    for (TSymbolEntry entry : Symbol.Entries) {
        TCreatePort* port = FindPort(entry.Name);
        // Entries whose port is gone, or is now drawn as a power port, are dropped. The others
        // keep their side and distance, so that wires drawn to them still meet them.
        if (!port || IsPowerPortEntry(*port)) continue;
        port->Placed = true;
        entry.Code = EntryCode(port->Kind);
        deepest = std::max(deepest, entry.Distance);
        kept.push_back(entry);
    }
    // With the deepest kept entry at 5,000,000, new ones go to 7,000,000 left, 7,000,000 right,
    // 8,000,000 left and so on.
    int32_t added = 0, row = deepest + 1000000;
    for (int i = 0; i < Ports.Count(); ++i) {
        const auto* port = static_cast<const TCreatePort*>(Ports.Objects(i));
        if (port->Placed || IsPowerPortEntry(*port)) continue;
        // Left at a new row, then right on the same row.
        if (added % 2 == 0) row = added == 0 ? deepest + 2000000 : row + 1000000;
        kept.push_back(TSymbolEntry{port->Name, EntryCode(port->Kind), added % 2, row});
        ++added;
    }
    Symbol.Entries = kept;
    if (added > 0 || Symbol.YSize < row) Symbol.YSize = row + (added + 1) * 500000;
    // One entry pitch more per new row, so that the last new entries lie inside the symbol.
    Symbol.YSize += Dimension(D::EntryPitch) * (added / 2 + 1);
}

void TPCBProjectGenerator::UpdateSheetSymbol() {
    if (SymbolFileName.isEmpty()) return;
    QByteArray file;
    if (QFileInfo::exists(SymbolFileName)) {
        QString error;
        if (!ReadWholeFile(SymbolFileName, file, error)) {
            ShowError(QStringLiteral("Cannot read the sheet %1: %2")
                          .arg(QDir::toNativeSeparators(SymbolFileName), error),
                      QStringLiteral("Error"));
            return;
        }
    } else {
        // A sheet that does not exist yet starts as an empty one of the default size, A4, and then
        // takes the same path as a file that was read.
        file = TGeneratedSheet().ToKicad();
    }
    TKicadPaper paper = FindKicadPaper(file);
    const QString sheetFile = QFileInfo(SheetFileName).fileName();
    TGeneratedSheetSymbol symbol;
    qsizetype begin = -1, end = -1;
    const int32_t height = paper.Height;
    if (FindKicadSheetSymbol(file, sheetFile, height, symbol, begin, end)) {
        RefreshSheetSymbol(symbol);
        // ToKicad puts indentation before the node and a line break after it. The file keeps its
        // own spacing around the old node, so both are trimmed.
        file.replace(begin, end - begin, symbol.ToKicad(height).trimmed());
    } else {
        symbol.FileName = sheetFile;
        symbol.SheetName = QStringLiteral("U_") + QFileInfo(SheetFileName).completeBaseName();
        CreateSheetSymbol(symbol, paper);
        if (paper.Height != height) {
            // The sheet grew: everything else keeps its distance from the top, as the file counts.
            const TSheetStyleSize style = [&] {
                // Looks the size up again among the styles, as CreateSheetSymbol passes on the
                // size and not the style's name. No match gives an empty name, and the paper is
                // then written as User with its measures.
                for (int32_t s = 0; s <= 17; ++s)
                    if (SheetStyleSize(s).Width == paper.Width && SheetStyleSize(s).Height == paper.Height)
                        return SheetStyleSize(s);
                return TSheetStyleSize{-1, "", 0, 0};
            }();
            const QByteArray node = !paper.Custom && *style.PaperName
                                        ? QByteArray("(paper \"") + style.PaperName + "\")"
                                        : "(paper \"User\" " + KicadMillimetres(paper.Width) + ' ' +
                                              KicadMillimetres(paper.Height) + ")";
            if (paper.Begin >= 0) file.replace(paper.Begin, paper.End - paper.Begin, node);
        }
        // Found after the paper node was replaced, since that can change the file's length and
        // move the closing parenthesis.
        const qsizetype at = KicadRootEnd(file);
        if (at < 0) return;
        file.insert(at, symbol.ToKicad(paper.Height));
    }
    QDir().mkpath(QFileInfo(SymbolFileName).path());
    SaveFileAtomically(SymbolFileName, file);
    if (PCBProject && !PCBProject->FindDocumentByPath(SymbolFileName))
        PCBProject->AddSourceDocument(SymbolFileName);
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(SymbolFileName)) {
            // A sheet the client holds open was loaded before this change, so it is closed and
            // opened again from the new file. One that is not open is left closed.
            client->CloseDocument(open);
            if (InterfacePtr<IServerDocument> again =
                    client->OpenDocument(QStringLiteral("SCH"), SymbolFileName))
                client->ShowDocument(again);
        }
}

void GeneratePCBProject(TProject* FPGAProject) {
    TPCBProjectGenerator generator(FPGAProject);
    generator.Execute();
}

void RegenerateComponentSheet(TProject* FPGAProject, TConfiguration* Configuration,
                              TFullComponent* Component) {
    // The component leads the wizard to the earlier settings of its document; the wizard still
    // runs, and its answers decide.
    TPCBProjectGenerator generator(FPGAProject, Component, Configuration);
    generator.Execute();
}

} // namespace atlasdesk
