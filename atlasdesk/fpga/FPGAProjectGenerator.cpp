/*
 * Builds the top sheet, constraint records and configuration of an FPGA project from one component
 * of a board project. Execute runs the steps in a fixed order: the wizard fills the component and
 * file names, LoadDevice fills the device's pin list, and the later steps rely on both. A port's
 * name comes from the net label on a pin's net, and only pins the device reports as I/O get a port
 * or a record. PlaceTopSheetPorts and PortRecords walk the same buses and pins separately, so a
 * change to the selection or naming in one has to be matched in the other.
 */
#include "atlasdesk/fpga/FPGAProjectGenerator.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/Form_PCBToFPGAProjectWizard.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace D = GeneratorDimensions;

namespace {

// A null pin and a pin without the parameter both give an empty string, so callers cannot tell an
// absent parameter from an empty one.
QString PinValue(TNetItem* Pin, const char* Name) {
    const TParameter* parameter = Pin ? Pin->FindParameter(QLatin1String(Name)) : nullptr;
    return parameter ? parameter->Value : QString();
}

// The comma text of the pins' values, empty when every value is empty.
QString JoinPinParameter(const std::vector<TNetItem*>& Pins, const char* Name) {
    TStringList values;
    bool any = false;
    for (TNetItem* pin : Pins) {
        const QString value = PinValue(pin, Name);
        any = any || !value.isEmpty();
        // Empty values are added too, so that entry n of the list belongs to pin n. With three
        // pins where only the second has a value, the list still has three entries.
        values.Add(value);
    }
    // Without the flag, a list of nothing but empty values would come out as bare separators
    // instead of an empty text.
    return any ? values.CommaText() : QString();
}

} // namespace

// The board project is compiled here, before the wizard and the pin walks read its parts and nets.
// DevicePins must be sorted for the lookups by Find, and ignoring case lets a pin written a12
// match A12.
TFPGAProjectGenerator::TFPGAProjectGenerator(TProject* APCBProject)
    : TProjectGenerator(nullptr)
    , PCBProject(APCBProject) {
    DevicePins.SetSorted(true);
    DevicePins.SetCaseSensitive(false);
    UseStandardSheetSize = true;
    UseMetric = true;
    if (PCBProject) PCBProject->CompileAndReport();
}

TFPGAProjectGenerator::~TFPGAProjectGenerator() = default;

// Takes the first net label that lies on the pin's own document. A net without such a label yields
// an empty name even if labels on other sheets name it, and callers treat an empty name as "no
// port".
QString TFPGAProjectGenerator::PinNetName(TNetItem* Pin) {
    TNet* net = Pin ? Pin->OwnerNetLogical : nullptr;
    if (!net) return QString();
    for (TNetItem* item : net->AllNetItems)
        if (item && item->ObjectId == eIdNetLabel && item->OwnerDocument == Pin->OwnerDocument)
            return item->Id;
    return QString();
}

// The schematic pin number is first translated to the device's numbering, the form in which
// DevicePins is keyed. A null pin, no loaded device or a number the device does not know all count
// as not I/O.
bool TFPGAProjectGenerator::IsIOPin(TNetItem* Pin) const {
    int index = 0;
    if (!Pin || !Device || !DevicePins.Find(GetFPGAPinNumber(Pin->PinNumber, Device.Get()), index))
        return false;
    return static_cast<IDevicePin*>(DevicePins.Objects(index))->GetIsIOPin();
}

// Returns -1 for the negative net of a differential pair, 1 for the positive one and 0 for a net
// in no pair or of another polarity. The documents of the component's sub-parts are searched, and
// the first pair that holds the net decides. Callers skip -1, so a pair is represented by its
// positive pin.
int TFPGAProjectGenerator::DifferentialSide(TNetItem* Pin) const {
    TNet* net = Pin ? Pin->OwnerNetLogical : nullptr;
    if (!net || !Component) return 0;
    std::vector<TSourceDocument*> documents;
    for (int32_t i = 0; i < Component->SubParts.GetCount(); ++i)
        if (TPart* part = Component->SubPart(i)) documents.push_back(part->OwnerDocument);
    for (TSourceDocument* document : documents)
        for (int32_t i = 0; document && i < document->DifferentialPairs.GetCount(); ++i) {
            auto* pair = static_cast<TDifferentialPair*>(document->DifferentialPairs.GetItem(i));
            if (!pair) continue;
            if (pair->FirstNet == net)
                return pair->FirstPolarity == eDiffPairNegative   ? -1
                       : pair->FirstPolarity == eDiffPairPositive ? 1
                                                                  : 0;
            if (pair->SecondNet == net)
                return pair->SecondPolarity == eDiffPairNegative   ? -1
                       : pair->SecondPolarity == eDiffPairPositive ? 1
                                                                   : 0;
        }
    return 0;
}

std::vector<TNetItem*> TFPGAProjectGenerator::ComponentPins() const {
    std::vector<TNetItem*> pins;
    for (int32_t i = 0; Component && i < Component->Pins.GetCount(); ++i)
        if (auto* pin = static_cast<TNetItem*>(Component->Pins.GetItem(i))) pins.push_back(pin);
    return pins;
}

// Collects the bus sections on the documents that hold the component's sub-parts. Several
// sub-parts may share a sheet, so a document is listed once; otherwise its buses would be returned
// repeatedly. Sections with a negative range value are left out, since the callers count through
// the range to build member names.
std::vector<TFPGAProjectGenerator::TBus> TFPGAProjectGenerator::Buses() const {
    std::vector<TBus> buses;
    std::vector<TSourceDocument*> documents;
    for (int32_t i = 0; Component && i < Component->SubParts.GetCount(); ++i) {
        TPart* part = Component->SubPart(i);
        if (part && std::find(documents.begin(), documents.end(), part->OwnerDocument) == documents.end())
            documents.push_back(part->OwnerDocument);
    }
    for (TSourceDocument* document : documents)
        for (int32_t i = 0; document && i < document->Nets.GetCount(); ++i) {
            auto* net = static_cast<TNet*>(document->Nets.GetItem(i));
            if (!net || !net->IsBusSection || net->BusRangeValue1 < 0 || net->BusRangeValue2 < 0) continue;
            buses.push_back(
                TBus{net->GetFullNetName(), net->BusPrefix.Text(), net->BusRangeValue1, net->BusRangeValue2});
        }
    return buses;
}

// Cancelling the wizard, an unknown device or a project that cannot be obtained ends the run
// early. The ports are drawn in memory first, so refusing to replace an existing sheet returns
// before the sheet, the constraints, the configuration or the component link is touched.
void TFPGAProjectGenerator::Execute() {
    if (!RunWizard() || !Component) return;
    if (!LoadDevice()) return;
    if (!OpenOrCreateFPGAProject()) return;
    Drawn.DeleteAll();
    PlaceTopSheetPorts();
    if (QFileInfo::exists(TopSheetFileName) &&
        !ConfirmNoYesWithCaption(
            QStringLiteral("Confirm"),
            QStringLiteral("The top sheet %1 exists. Replace it with the generated sheet?")
                .arg(QDir::toNativeSeparators(TopSheetFileName))))
        return;
    QDir().mkpath(QFileInfo(TopSheetFileName).path());
    SaveFileAtomically(TopSheetFileName, Drawn.ToKicad());
    if (!FPGAProject->FindDocumentByPath(TopSheetFileName)) FPGAProject->AddSourceDocument(TopSheetFileName);
    OpenOrCreateConstraintFile();
    WriteComponentConstraints();
    // A configuration of the name is reused, never added a second time.
    Configuration = FPGAProject->FindConfigurationByName(ConfigurationName);
    if (Configuration && !Configuration->ConstraintFiles.contains(ConstraintFileName))
        Configuration->ConstraintFiles << ConstraintFileName;
    EnsureConfiguration();
    // Linking comes after the configuration step because it writes the configuration's name into
    // the schematic components.
    LinkComponentToProject();
    FPGAProject->SaveToFile(FPGAProject->GetFullPath());
    if (const InterfacePtr<IClient> client = Client()) {
        // A document already open under this path is closed first, so that the sheet is opened
        // again from the file just written.
        if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(TopSheetFileName))
            client->CloseDocument(open);
        if (InterfacePtr<IServerDocument> sheet =
                client->OpenDocument(QStringLiteral("SCH"), TopSheetFileName))
            client->ShowDocument(sheet);
    }
    FPGAProject->CompileAndReport();
    PCBProject->CompileAndReport();
}

// A ShowWizard callback, when set, takes the place of the modal dialog; Prepare has run by then in
// either case. CollectResults must come before the fields are read, and on cancel the generator's
// own fields keep their values.
bool TFPGAProjectGenerator::RunWizard() {
    auto wizard = std::make_unique<TPCBToFPGAWizardForm>(nullptr, PCBProject);
    wizard->Prepare();
    const bool ok = ShowWizard ? ShowWizard(*wizard) : wizard->ShowModal() == mrOk;
    if (!ok) return false;
    wizard->CollectResults();
    Component = wizard->SelectedComponent;
    FPGAProjectFileName = wizard->FPGAFileName;
    TopSheetFileName = wizard->SheetFileName;
    ConfigurationName = wizard->ConfigurationName;
    ConstraintFileName = wizard->ConstraintFileName;
    LinkComponent = wizard->LinkComponent;
    return true;
}

// Returns false only when there is no device manager, component or device information. A device
// without pins, or with pins that do not match, gives a warning and still returns true, so
// generation goes on with fewer ports or none.
bool TFPGAProjectGenerator::LoadDevice() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager || !Component) return false;
    Device = manager->GetDeviceInformation(Component->GetKorvoDeviceId());
    if (!Device) return false;
    // The list holds plain pointers to the pins, so it is emptied before the references that keep
    // those pins alive are released.
    DevicePins.Clear();
    FDevicePinRefs.clear();
    for (int32_t i = 0, n = Device->GetDevicePinCount(); i < n; ++i)
        if (InterfacePtr<IDevicePin> pin = Device->GetDevicePin(i)) {
            // This reference keeps the pin alive for as long as DevicePins holds its raw pointer,
            // which IsIOPin casts back later.
            FDevicePinRefs.push_back(pin);
            DevicePins.AddObject(pin->GetPinNumber(), pin.Get());
        }
    // Ports and pin records come from the pins the device reports: where it reports none, or
    // not the component's, the user is told why the sheet lacks them.
    const QString device = Component->GetKorvoDeviceId();
    if (DevicePins.Count() == 0) {
        ShowWarning(
            QStringLiteral("The device %1 reports no pins: its driver finds no boundary-scan file for it, "
                           "or cannot read it. The top sheet gets no ports and the constraint file no "
                           "pin records.")
                .arg(device),
            QStringLiteral("Warning"));
        return true;
    }
    QStringList unknown;
    // Find needs somewhere to put the position; here only its yes or no matters. Pins without a
    // net name are not reported, as they would get no port anyway.
    int index = 0;
    for (TNetItem* pin : ComponentPins())
        if (!PinNetName(pin).isEmpty() &&
            !DevicePins.Find(GetFPGAPinNumber(pin->PinNumber, Device.Get()), index))
            unknown << pin->PinNumber;
    if (!unknown.isEmpty())
        ShowWarning(QStringLiteral("The pins %1 of %2 are no pins of the device %3: their nets get no port.")
                        .arg(unknown.join(QStringLiteral(", ")), Component->LogicalDesignator, device),
                    QStringLiteral("Warning"));
    return true;
}

bool TFPGAProjectGenerator::OpenOrCreateFPGAProject() {
    FPGAProject =
        OpenOrCreateProjectOfKind(FPGAProjectFileName, eIdProjectFPGA, QStringLiteral("an FPGA project"));
    return FPGAProject != nullptr;
}

// Draws a port, a wire or bus stub from its right edge and a label on the stub, then moves the
// cursor FX, FY to the next slot. Y grows upwards, so going down the sheet means subtracting. An
// electrical kind other than input, output or I/O leaves the port unspecified.
void TFPGAProjectGenerator::PlaceTopSheetPort(const QString& Name, bool IsBus, int32_t Kind,
                                              bool PositiveSide) {
    const QString shown = PositiveSide ? RemovePositiveSuffix(Name) : Name;
    sch::TPortIO io = sch::ePortUnspecified;
    if (Kind == eElectricInput) io = sch::ePortInput;
    if (Kind == eElectricOutput) io = sch::ePortOutput;
    if (Kind == eElectricIO) io = sch::ePortBidirectional;
    const int32_t width = Dimension(D::PortWidth);
    Drawn.AddPort(shown, io, FX, FY, width);
    Drawn.AddLine(IsBus, FX + width, FY, FX + width + Dimension(D::StubLength), FY);
    Drawn.AddNetLabel(shown, FX + width + Dimension(D::LabelOffset), FY);
    FY -= Dimension(D::TopSheetPitch);
    // The next column starts to the right, even beyond the sheet's edge.
    if (FY < Drawn.Margin + Dimension(D::TopSheetPitch)) {
        FY = FFirstY;
        FX += Dimension(D::TopSheetColumnWidth);
    }
    // The name is remembered as passed in, with any positive suffix, because PlaceTopSheetPorts
    // checks for duplicates with the unshortened net name.
    FPlaced << Name;
}

// Buses go first, and the pins they take are kept in busPins so that the second loop does not give
// them single ports as well.
void TFPGAProjectGenerator::PlaceTopSheetPorts() {
    FX = Drawn.Margin + Dimension(D::LabelOffset);
    FY = FFirstY = Drawn.Height() - Drawn.Margin - Dimension(D::TopSheetTopGap);
    FPlaced.clear();
    std::vector<TNetItem*> busPins;
    const std::vector<TNetItem*> pins = ComponentPins();
    for (const TBus& bus : Buses()) {
        bool used = false;
        int32_t kind = eElectricIO;
        for (TNetItem* pin : pins) {
            const QString name = PinNetName(pin);
            if (name.isEmpty() || !IsIOPin(pin)) continue;
            // A range may run either way, so the bounds are ordered first: prefix D with 7 to 0
            // tests D0 up to D7.
            for (int32_t i = std::min(bus.First, bus.Last); i <= std::max(bus.First, bus.Last); ++i)
                if (StringsEqual(bus.Prefix + QString::number(i), name)) {
                    busPins.push_back(pin);
                    used = true;
                    // Later matches overwrite earlier ones, so the bus port gets its direction
                    // from the last matching pin in pin order.
                    kind = pin->Electrical;
                }
        }
        // A bus none of whose members reaches an I/O pin gets no port, and sections with the same
        // full name share one.
        if (used && !FPlaced.contains(bus.FullName)) PlaceTopSheetPort(bus.FullName, true, kind, false);
    }
    for (TNetItem* pin : pins) {
        if (std::find(busPins.begin(), busPins.end(), pin) != busPins.end()) continue;
        const QString name = PinNetName(pin);
        if (name.isEmpty() || !IsIOPin(pin) || FPlaced.contains(name)) continue;
        const int side = DifferentialSide(pin);
        if (side < 0) continue;
        PlaceTopSheetPort(name, false, pin->Electrical, side > 0);
    }
}

// Yields one record per bus with comma lists of pin numbers and settings, then records for the
// remaining I/O pins. Pins skipped because their port is already recorded are reported through
// Warnings.
std::vector<TFPGAProjectGenerator::TPortRecord>
TFPGAProjectGenerator::PortRecords(QStringList& Warnings) const {
    std::vector<TPortRecord> records;
    std::vector<TNetItem*> handled;
    const std::vector<TNetItem*> pins = ComponentPins();
    const auto findPin = [&](const QString& NetName) -> TNetItem* {
        for (TNetItem* pin : pins)
            if (StringsEqual(PinNetName(pin), NetName)) return pin;
        return nullptr;
    };
    for (const TBus& bus : Buses()) {
        std::vector<TNetItem*> taken;
        // The range is walked in its declared direction, since that sets the order of the pin
        // numbers: 7 to 0 lists the pin of D7 first and that of D0 last. The end test sits inside
        // the loop so that the last member is included and a range such as 3 to 3 runs once.
        const int32_t step = bus.First <= bus.Last ? 1 : -1;
        for (int32_t i = bus.First;; i += step) {
            TNetItem* pin = findPin(bus.Prefix + QString::number(i));
            if (pin && IsIOPin(pin)) taken.push_back(pin);
            if (i == bus.Last) break;
        }
        if (taken.empty()) continue;
        TStringList numbers;
        for (TNetItem* pin : taken)
            numbers.Add(GetFPGAPinNumber(pin->PinNumber, Device.Get()));
        // The four lists are built from the same taken pins in the same order, so their entries
        // correspond. A member without an I/O pin is left out of them alike.
        records.push_back({RemovePositiveSuffix(bus.FullName),
                           {{cFPGA_PINNUM, numbers.CommaText()},
                            {cFPGA_IOSTANDARD, JoinPinParameter(taken, "FPGA_IOSTANDARD")},
                            {cFPGA_SLEW, JoinPinParameter(taken, "FPGA_SLEW")},
                            {cFPGA_DRIVE, JoinPinParameter(taken, "FPGA_DRIVE")}}});
        handled.insert(handled.end(), taken.begin(), taken.end());
    }
    QStringList recorded;
    for (TNetItem* pin : pins) {
        if (std::find(handled.begin(), handled.end(), pin) != handled.end()) continue;
        const QString name = PinNetName(pin);
        if (name.isEmpty() || !IsIOPin(pin)) continue;
        const int side = DifferentialSide(pin);
        if (side < 0) continue;
        const QString port = side > 0 ? RemovePositiveSuffix(name) : name;
        // One record per port: a second pin on the net would give a second record of the id.
        if (recorded.contains(port, Qt::CaseInsensitive)) {
            // The lookup by name cannot come back null here, because the current pin itself
            // carries that name.
            Warnings << QStringLiteral(
                            "Pin %1 is on the net %2 of pin %3 already recorded; it gets no record.")
                            .arg(pin->PinNumber, name, findPin(name)->PinNumber);
            continue;
        }
        recorded << port;
        QString standard = PinValue(pin, "FPGA_IOSTANDARD");
        // The positive pin of a pair falls back to LVDS when the schematic gives no standard; an
        // explicit value is kept, and a pin outside a pair stays empty.
        if (standard.isEmpty() && side > 0) standard = QStringLiteral("LVDS");
        records.push_back({port,
                           {{cFPGA_PINNUM, GetFPGAPinNumber(pin->PinNumber, Device.Get())},
                            {cFPGA_IOSTANDARD, standard},
                            {cFPGA_SLEW, PinValue(pin, "FPGA_SLEW")},
                            {cFPGA_DRIVE, PinValue(pin, "FPGA_DRIVE")}}});
    }
    return records;
}

// Records are added between opening the constraint document and executing the changes. The part
// record is written even if no port qualifies, and the warnings are gathered into one message
// shown after the changes are executed.
void TFPGAProjectGenerator::WriteComponentConstraints() {
    if (!ConstraintDocument) return;
    OpenConstraintDocument(ConstraintDocument);
    AddConstraintRecord(ConstraintTargetKindOf(QStringLiteral("Part")), Component->GetKorvoDeviceId(), {});
    QStringList warnings;
    for (const TPortRecord& record : PortRecords(warnings))
        AddConstraintRecord(ConstraintTargetKindOf(QStringLiteral("Port")), record.Port, record.Values);
    ExecuteConstraintChanges();
    if (!warnings.isEmpty()) ShowWarning(warnings.join(u'\n'), QStringLiteral("Warning"));
}

void TFPGAProjectGenerator::LinkComponentToProject() {
    if (!LinkComponent || !Component || !FPGAProject) return;
    for (int32_t i = 0; i < Component->SubParts.GetCount(); ++i) {
        TPart* part = Component->SubPart(i);
        if (!part) continue;
        MarkPartDocumentModified(part);
        // The path stored in a sub-part is relative to the folder of its own sheet, or to the
        // board project's folder if it has no document. A sheet in board/sch and a project in
        // board/fpga give a path starting with ../fpga, so sub-parts on sheets in different
        // folders can store different texts.
        const QString folder = part->OwnerDocument ? QFileInfo(part->OwnerDocument->FullPath()).path()
                                                   : QFileInfo(PCBProject->GetFullPath()).path();
        InterfacePtr<ISch_Component> sch;
        if (part->SCHObjectHandle && Supports(part->SCHObjectHandle.Get(), sch)) {
            sch->SetState_SheetPartFileName(QDir(folder).relativeFilePath(FPGAProject->GetFullPath()));
            if (Configuration) sch->SetState_TargetFileName(Configuration->Name);
        }
    }
}

// Does nothing unless the project is a board-level one. The document argument is ignored, as the
// component is chosen in the wizard.
void GenerateFPGAProject(TProject* PCBProject, TSourceDocument*) {
    if (!PCBProject || PCBProject->ObjectId != eIdProjectBoardLevel) return;
    TFPGAProjectGenerator generator(PCBProject);
    generator.Execute();
}

} // namespace atlasdesk
