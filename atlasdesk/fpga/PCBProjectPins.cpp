// The pin work of the board project generator: which placed pin carries which net
// (constrained pins, differential pairs, automatic assignment, the unused-pin choices) and
// the pins it assigned written back into the FPGA project's constraint file.
#include <algorithm>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/PCBProjectGenerator.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace D = GeneratorDimensions;

namespace {

// Compares addresses, so a pin counts as taken only if it is the same element of PlacedPins. Two
// placed pins with equal numbers are told apart.
bool Holds(const std::vector<TSheetPin*>& Used, const TSheetPin* Pin) {
    return std::find(Used.begin(), Used.end(), Pin) != Used.end();
}

// Keeps each pin in the list once, so a pin named by several constraints is not entered again.
void Use(std::vector<TSheetPin*>& Used, TSheetPin* Pin) {
    if (!Holds(Used, Pin)) Used.push_back(Pin);
}

// Positive side of any pair type the device reports, clock pairs included. FindDifferentialPartner
// tests the matching negative flags, so a pair type added here needs its counterpart there.
bool IsPositive(IDevicePin* Pin) {
    return Pin->GetIsDiffP_Pin() || Pin->GetIsHDiffP_Pin() || Pin->GetIsDCIP_Pin() ||
           Pin->GetIsClkDiffP_Pin();
}

// A null group and an absent constraint both give an empty string. Callers can therefore pass the
// result of a failed group lookup and test only for emptiness.
QString ConstraintValue(const TConstraintGroup* Group, const QString& Name) {
    QString value;
    return Group && Group->GetConstraintValue(Name, value) ? value : QString();
}

// The point Offset beyond the pin's outer end.
void PinEnd(const TSheetPin& Pin, int32_t Offset, int32_t& X, int32_t& Y) {
    // The pin's stored place is its inner end, so its length is added to reach the outer end. With
    // length 20 and offset 5, orientation 1 gives Y + 25 and leaves X alone, while orientation 2
    // gives X - 25.
    const int32_t reach = Pin.Length + Offset;
    static const int32_t dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    X = Pin.X + dx[Pin.Orientation & 3] * reach;
    Y = Pin.Y + dy[Pin.Orientation & 3] * reach;
}

} // namespace

// Answers null when the device list has no pin of that number, which callers must expect: the
// free-pin searches pass over such a pin and TieUnusedPins treats it as not being an I/O pin.
IDevicePin* TPCBProjectGenerator::DevicePinOf(const TSheetPin& Pin) const {
    // The device numbers its pins as the vendor does ("P12" of a quad flat package), the
    // symbol as the sheet shows them ("12"): the sheet pins are keyed the vendor's way too.
    int index = 0;
    return DevicePins.Find(GetFPGAPinNumber(Pin.Designator, Device.Get()), index)
               ? static_cast<IDevicePin*>(DevicePins.Objects(index))
               : nullptr;
}

TSheetPin* TPCBProjectGenerator::SheetPinOf(const QString& FPGAPinNumber) const {
    int index = 0;
    return SheetPins.Find(FPGAPinNumber, index) ? static_cast<TSheetPin*>(SheetPins.Objects(index)) : nullptr;
}

// Builds the SheetPins index as well as drawing the wires, so it has to run before AssignPins. The
// index holds addresses of the elements of PlacedPins; adding to, reordering or clearing that
// vector afterwards would leave them dangling, in PinMappings too.
void TPCBProjectGenerator::DrawPinStubs() {
    SheetPins.Clear();
    // Find searches a sorted list, and the duplicate setting takes effect only on a sorted one.
    // Accepting duplicates keeps every placed pin in the index when two share a number, so that
    // TieUnusedPins reaches both.
    SheetPins.SetSorted(true);
    SheetPins.SetCaseSensitive(false);
    SheetPins.SetDuplicates(dupAccept);
    for (TSheetPin& pin : PlacedPins) {
        // Indexed before the hidden test: a hidden pin gets no wire but still takes part in
        // assignment and in the unused-pin pass.
        SheetPins.AddObject(GetFPGAPinNumber(pin.Designator, Device.Get()), &pin);
        if (pin.Hidden) continue;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        PinEnd(pin, 0, x1, y1);
        PinEnd(pin, Dimension(D::StubLength), x2, y2);
        Drawn.AddLine(false, x1, y1, x2, y2);
    }
}

// The order decides who gets a pin. Constrained ports claim theirs first, so the automatic
// assignment cannot hand them to another port, and only what both passes leave out of the shared
// list is tied as unused.
void TPCBProjectGenerator::AssignPins() {
    std::vector<TSheetPin*> used;
    ApplyPinConstraints(used);
    AssignUnconstrainedPorts(used);
    TieUnusedPins(used);
}

TNetItem* TPCBProjectGenerator::FindDesignPort(const QString& Name) const {
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    for (int32_t i = 0; top && i < top->Ports.GetCount(); ++i)
        if (auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i)); port && StringsEqual(port->Id, Name))
            return port;
    return nullptr;
}

// Finds the bus port a member belongs to by their common prefix: for a member with prefix D and
// index 3, the port D[7..0]. Null for a port that is not a bus member, which AddNegativeSide uses
// to tell the two cases apart.
TNetItem* TPCBProjectGenerator::FindParentBusPort(TNetItem* Member) const {
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    if (!Member || !Member->GetIsBusElement()) return nullptr;
    for (int32_t i = 0; top && i < top->Ports.GetCount(); ++i)
        if (auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
            port && port->GetIsBusSection() && StringsEqual(port->BusPrefix, Member->BusPrefix))
            return port;
    return nullptr;
}

bool TPCBProjectGenerator::IsDifferentialPort(TNetItem* Port) const {
    for (int32_t i = 0; Configuration && i < Configuration->GetConstraintGroupCount(); ++i) {
        TConstraintGroup* group = Configuration->GetConstraintGroup(i);
        // A group with a bus prefix but a negative index stands for the whole bus and not for one
        // port, so it is passed over.
        if (!group || group->TargetKind != eIdPort || (!group->BusPrefix.isEmpty() && group->BusIndex < 0))
            continue;
        if (FindDesignPort(group->TargetId) == Port &&
            IsDifferentialIOStandard(ConstraintValue(group, cFPGA_IOSTANDARD)))
            return true;
    }
    return false;
}

// True only when every index of the range has its own constraint group with a differential
// standard; one member without it makes the whole bus count as not differential. The range must be
// known as numbers, since the members are looked up by prefix and index.
bool TPCBProjectGenerator::IsDifferentialBus(TNetItem* BusPort) const {
    if (!BusPort || !BusPort->GetIsBusSection() || !Configuration || !BusPort->GetRangeDefinedByValue())
        return false;
    // A range may be declared in either direction. Both D[7..0] and D[0..7] are checked from 0 to
    // 7.
    const int32_t low = std::min(BusPort->BusRangeValue1, BusPort->BusRangeValue2);
    const int32_t high = std::max(BusPort->BusRangeValue1, BusPort->BusRangeValue2);
    for (int32_t i = low; i <= high; ++i) {
        const TConstraintGroup* group = Configuration->FindConstraintGroup(
            QStringLiteral("Port"), BusPort->BusPrefix + QString::number(i));
        if (!group || !IsDifferentialIOStandard(ConstraintValue(group, cFPGA_IOSTANDARD))) return false;
    }
    return true;
}

// A differential bus D[7..0] becomes D_P[7..0], with the bounds in their declared order; a single
// port CLK becomes CLK_P.
QString TPCBProjectGenerator::DifferentialPortName(TNetItem* Port) const {
    if (IsDifferentialBus(Port))
        return Port->BusPrefix.Text() + QStringLiteral("_P[") + Port->BusRange1.Text() +
               QStringLiteral("..") + Port->BusRange2.Text() + u']';
    return Port->Id + QStringLiteral("_P");
}

// Returns the first negative pin that shares both bank and pair id with the given pin. Clock pairs
// are matched by their own id, separate from the one the other pair types use. Null input gives
// null, so the result of DevicePinOf can be passed straight in.
IDevicePin* TPCBProjectGenerator::FindDifferentialPartner(IDevicePin* Pin) const {
    if (!Pin) return nullptr;
    for (int i = 0; i < DevicePins.Count(); ++i) {
        auto* candidate = static_cast<IDevicePin*>(DevicePins.Objects(i));
        const bool sameBank = StringsEqual(candidate->GetIOBank(), Pin->GetIOBank());
        if ((candidate->GetIsDiffN_Pin() || candidate->GetIsHDiffN_Pin() || candidate->GetIsDCIN_Pin()) &&
            sameBank && StringsEqual(candidate->GetDifferentialId(), Pin->GetDifferentialId()))
            return candidate;
        if (candidate->GetIsClkDiffN_Pin() && sameBank &&
            StringsEqual(candidate->GetClkDifferentialId(), Pin->GetClkDifferentialId()))
            return candidate;
    }
    return nullptr;
}

TSheetPin* TPCBProjectGenerator::FindFreeIOPin(const std::vector<TSheetPin*>& Used) const {
    // The first pass leaves special-function pins alone; the second accepts them, so they are
    // given away only when no ordinary I/O pin is free. Within a pass the text order of the
    // numbers decides, which puts A10 before A2.
    for (const bool avoidSpecial : {true, false})
        for (int i = 0; i < SheetPins.Count(); ++i) {
            auto* pin = static_cast<TSheetPin*>(SheetPins.Objects(i));
            IDevicePin* device = DevicePinOf(*pin);
            if (Holds(Used, pin) || !device || !device->GetIsIOPin() ||
                (avoidSpecial && device->GetIsSpecialPin()))
                continue;
            return pin;
        }
    return nullptr;
}

bool TPCBProjectGenerator::FindFreeDifferentialPair(const std::vector<TSheetPin*>& Used, TSheetPin*& P,
                                                    TSheetPin*& N) const {
    P = N = nullptr;
    for (const bool avoidSpecial : {true, false}) {
        for (int i = 0; i < SheetPins.Count(); ++i) {
            auto* pin = static_cast<TSheetPin*>(SheetPins.Objects(i));
            IDevicePin* device = DevicePinOf(*pin);
            if (Holds(Used, pin) || !device || !device->GetIsIOPin() ||
                (avoidSpecial && device->GetIsSpecialPin()) || !IsPositive(device))
                continue;
            IDevicePin* partner = FindDifferentialPartner(device);
            // The partner is a device pin and has to be turned back into a placed one. When it is
            // not on the sheet or already taken, the pair does not count.
            TSheetPin* negative =
                partner ? SheetPinOf(GetFPGAPinNumber(partner->GetPinNumber(), Device.Get())) : nullptr;
            // Every pair that counts replaces the one before: the last is taken.
            if (negative && !Holds(Used, negative)) P = pin, N = negative;
        }
        // Special-function pins are considered in a second pass only if the first found no pair at
        // all.
        if (P) return true;
    }
    return false;
}

// The label is put on the pin's own axis beyond its outer end, along the line DrawPinStubs draws.
// Odd orientations are vertical and use the other offset.
void TPCBProjectGenerator::PlaceNetLabelAtPin(const QString& Name, const TSheetPin& Pin) {
    const bool vertical = Pin.Orientation % 2 == 1;
    int32_t x = 0, y = 0;
    PinEnd(Pin, Dimension(vertical ? D::LabelOffsetY : D::LabelOffsetX), x, y);
    // Turned with the pin: at 180 and 270 degrees the text runs away from the pin too.
    Drawn.AddNetLabel(Name, x, y, Pin.Orientation & 3);
}

void TPCBProjectGenerator::PlaceNoERCAtPin(const TSheetPin& Pin) {
    int32_t x = 0, y = 0;
    PinEnd(Pin, Dimension(Pin.Orientation % 2 == 1 ? D::NoERCOffsetY : D::NoERCOffsetX), x, y);
    Drawn.AddNoERC(x, y);
}

void TPCBProjectGenerator::AddUnusedPinPort(TSheetPin& Pin, const QString& Name, int32_t Kind,
                                            bool Individual, uint8_t Group) {
    // An individual name is made unique against the ports so far: two unused pins both named IO
    // get the nets IO and IO0. A shared name is used again as it is, and AddPort then keeps the
    // one port already there, with the kind and group of its first pin.
    const QString net =
        MakePortName(Name, Individual, [this](const QString& N) { return FindPort(N) != nullptr; });
    PlaceNetLabelAtPin(net, Pin);
    Pin.Parameters.push_back({QStringLiteral("GENERATED_NET_NAME"), net});
    AddPort(net, false, Group, Kind);
}

void TPCBProjectGenerator::AddNegativeSide(TNetItem& Port, const QString& TargetId, TSheetPin& Negative) {
    Negative.Electrical = PinElectricalFromName(Port.GetElectricalString());
    TNetItem* bus = FindParentBusPort(&Port);
    // Member 3 of bus D gives D_N3; a port CLK outside any bus gives CLK_N.
    const QString name = bus ? bus->BusPrefix.Text() + QStringLiteral("_N") + QString::number(Port.BusIndex)
                             : TargetId + QStringLiteral("_N");
    PlaceNetLabelAtPin(name, Negative);
    // A differential bus has one negative bus port; a single pair its own negative port.
    if (bus && IsDifferentialBus(bus))
        AddPort(bus->BusPrefix.Text() + QStringLiteral("_N[") + bus->BusRange1.Text() + QStringLiteral("..") +
                    bus->BusRange2.Text() + u']',
                true, 0, bus->Electrical);
    else
        AddPort(name, false, 0, Port.Electrical);
}

// Gives each constrained port the pin its constraint names. A group whose port is not in the
// design or whose pin is not on the sheet is passed over and claims nothing.
void TPCBProjectGenerator::ApplyPinConstraints(std::vector<TSheetPin*>& Used) {
    for (int32_t i = 0; Configuration && i < Configuration->GetConstraintGroupCount(); ++i) {
        TConstraintGroup* group = Configuration->GetConstraintGroup(i);
        if (!group || group->TargetKind != eIdPort || (!group->BusPrefix.isEmpty() && group->BusIndex < 0))
            continue;
        const QString number = ConstraintValue(group, cFPGA_PINNUM);
        if (number.isEmpty()) continue;
        TNetItem* port = FindDesignPort(group->TargetId);
        TSheetPin* pin = SheetPinOf(number);
        if (!port || !pin) continue;
        Use(Used, pin);
        pin->Electrical = PinElectricalFromName(port->GetElectricalString());
        if (!IsDifferentialIOStandard(ConstraintValue(group, cFPGA_IOSTANDARD))) {
            PlaceNetLabelAtPin(group->TargetId, *pin);
            continue;
        }
        const bool member = !group->BusPrefix.isEmpty() && group->BusIndex >= 0;
        PlaceNetLabelAtPin(member ? group->BusPrefix + QStringLiteral("_P") + QString::number(group->BusIndex)
                                  : group->TargetId + QStringLiteral("_P"),
                           *pin);
        DifferentialMarks << pin->Designator;
        IDevicePin* partner = FindDifferentialPartner(DevicePinOf(*pin));
        TSheetPin* negative =
            partner ? SheetPinOf(GetFPGAPinNumber(partner->GetPinNumber(), Device.Get())) : nullptr;
        // Without a negative pin on the sheet the positive side keeps its label and its mark, and
        // no negative port is added.
        if (!negative) continue;
        Use(Used, negative);
        AddNegativeSide(*port, group->TargetId, *negative);
        DifferentialMarks << negative->Designator;
    }
}

void TPCBProjectGenerator::AssignUnconstrainedPorts(std::vector<TSheetPin*>& Used) {
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    // Without a placed part there is no pin to give: nothing is assigned, nothing is said.
    if (!AssignPorts || !top || SheetPins.Count() == 0) return;
    for (int32_t i = 0; i < top->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
        // A bus port takes no pin itself; its members are ports of the same list and are assigned
        // one by one.
        if (!port || port->GetIsBusSection()) continue;
        const TConstraintGroup* group =
            Configuration ? Configuration->FindConstraintGroup(QStringLiteral("Port"), port->Id) : nullptr;
        if (!ConstraintValue(group, cFPGA_PINNUM).isEmpty()) continue;
        // A port without a constraint group is never differential, which is what allows group to
        // be used without a null test in the differential branch below.
        const bool differential = group && IsDifferentialIOStandard(ConstraintValue(group, cFPGA_IOSTANDARD));
        TSheetPin* pin = nullptr;
        if (differential) {
            TSheetPin* negative = nullptr;
            if (!FindFreeDifferentialPair(Used, pin, negative)) {
                AssignmentWarning = QStringLiteral(
                    "Not enough differential I/O pins on device to assign all unconstrained ports.");
                ShowWarning(AssignmentWarning, QStringLiteral("Warning"));
                // Ends the assignment for all remaining ports, even those of the other kind that
                // might still find a pin. Ports handled earlier keep their pins, and AssignPins
                // still goes on to tie the unused ones.
                return;
            }
            Use(Used, negative);
            AddNegativeSide(*port, group->TargetId, *negative);
        } else {
            pin = FindFreeIOPin(Used);
            if (!pin) {
                AssignmentWarning =
                    QStringLiteral("Not enough I/O pins on device to assign all unconstrained ports.");
                ShowWarning(AssignmentWarning, QStringLiteral("Warning"));
                return;
            }
        }
        Use(Used, pin);
        pin->Electrical = PinElectricalFromName(port->GetElectricalString());
        PlaceNetLabelAtPin(differential ? DifferentialPortName(port) : port->Id, *pin);
        // Records automatic assignments only. WriteAssignedPins reads this map, so pins that came
        // from constraints are not written back again.
        PinMappings[port->Id] = {port, pin};
    }
}

void TPCBProjectGenerator::TieUnusedPins(const std::vector<TSheetPin*>& Used) {
    for (int i = 0; i < SheetPins.Count(); ++i) {
        auto* pin = static_cast<TSheetPin*>(SheetPins.Objects(i));
        if (Holds(Used, pin)) continue;
        IDevicePin* device = DevicePinOf(*pin);
        if (device && device->GetIsIOPin()) {
            // Choice 0 joins all pins of the category on one shared net, 1 gives each pin a net
            // named after itself, and 3 puts a no-ERC marker on the pin. Any other value adds
            // nothing.
            const auto tie = [&](uint8_t Choice, const QString& Shared, const QString& Own, int32_t Kind,
                                 uint8_t Group) {
                if (Choice == 0) AddUnusedPinPort(*pin, Shared, Kind, false, Group);
                if (Choice == 1) AddUnusedPinPort(*pin, Own, Kind, true, Group);
                if (Choice == 3) PlaceNoERCAtPin(*pin);
            };
            // The order of the tests sets the category: a VREF pin that is also special follows
            // the VREF choice, and a special pin that is an input follows the special one.
            if (device->GetIsVREFPin()) {
                // One power net for each I/O bank: all unused VREF pins of bank 3 share VREF_3.
                if (UnusedVREF == 2)
                    AddUnusedPinPort(*pin, QStringLiteral("VREF_") + device->GetIOBank(), eElectricPower,
                                     false, 2);
                else
                    tie(UnusedVREF, QStringLiteral("VREF"), pin->Name, eElectricIO, 2);
            } else if (device->GetIsSpecialPin()) {
                tie(UnusedSpecial, QStringLiteral("UNUSED_SPECIAL"), SpecialPinPortName(pin->Name),
                    eElectricIO, 3);
            } else if (pin->Electrical != eElectricInput) {
                tie(UnusedIO, QStringLiteral("UNUSED_IO"), pin->Name, eElectricIO, 5);
            } else {
                tie(UnusedInput, QStringLiteral("UNUSED_INPUT"), pin->Name, eElectricInput, 4);
            }
            continue;
        }
        if (pin->Name.toUpper() == QLatin1String("NC")) {
            PlaceNoERCAtPin(*pin);
            continue;
        }
        // Pins outside the I/O group are joined by name, so three pins named GND get three labels
        // and one port. Electrical types other than input, output and power are drawn as
        // input-output.
        const int32_t kind = pin->Electrical == eElectricInput    ? eElectricInput
                             : pin->Electrical == eElectricPower  ? eElectricPower
                             : pin->Electrical == eElectricOutput ? eElectricOutput
                                                                  : eElectricIO;
        AddUnusedPinPort(*pin, pin->Name, kind, false, 1);
    }
}

// Works from PinMappings and so must follow AssignPins. It does nothing when automatic assignment
// was switched off or there is no constraint document.
void TPCBProjectGenerator::WriteAssignedPins() {
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    if (!AssignPorts || !top || !ConstraintDocument) return;
    const auto pinNumber = [this](const QString& PortName) {
        const auto found = PinMappings.find(PortName);
        return found == PinMappings.end() ? QString()
                                          : GetFPGAPinNumber(found->second.second->Designator, Device.Get());
    };
    const auto record = [this](const QString& Name, const QString& Value) {
        // A port that received no automatic pin has an empty value and gets no record, which
        // leaves its present constraints untouched.
        if (Value.isEmpty()) return;
        TConstraintGroup* group =
            Configuration ? Configuration->FindConstraintGroup(QStringLiteral("Port"), Name) : nullptr;
        // An existing group keeps its own target name, so the new record addresses the same port.
        // Otherwise the name is used without its positive suffix.
        AddConstraintRecord(eIdPort, group ? group->TargetId : RemovePositiveSuffix(Name),
                            {{cFPGA_PINNUM, Value}});
    };
    for (int32_t i = 0; i < top->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
        // Bus members are written through their bus port, as one list of pin numbers.
        if (!port || port->GetIsBusElement()) continue;
        if (port->GetIsBusSection() && port->GetRangeDefinedByValue()) {
            TStringList numbers;
            const int32_t step = port->BusRangeValue1 <= port->BusRangeValue2 ? 1 : -1;
            // Walks the range in its declared direction so that the list follows it: D[7..0]
            // starts with the pin of D7 and ends with that of D0. The end is tested after the
            // body, so the last index is included and a range of one member runs once.
            for (int32_t index = port->BusRangeValue1;; index += step) {
                const QString number = pinNumber(port->BusPrefix.Text() + QString::number(index));
                if (!number.isEmpty()) numbers.Add(number);
                if (index == port->BusRangeValue2) break;
            }
            record(port->Id, numbers.Count() ? numbers.CommaText() : QString());
        } else {
            record(port->Id, pinNumber(port->Id));
        }
    }
    ExecuteConstraintChanges();
}

} // namespace atlasdesk
