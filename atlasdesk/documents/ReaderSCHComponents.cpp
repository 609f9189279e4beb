// The schematic reader's components: parts with their pins, hidden power pins as power
// objects, port components, and the designators and bus ranges of bus joiners.
#include <memory>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/model/CreateViolations.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

// Collects the pins before any is read, so the mask marks ReadComponentPin writes back never run
// under the editor's iterator. An object that does not support the pin interface is dropped, so
// callers get no null pointers. The returned list also keeps alive the pin that ReadComponent
// points to by raw pointer.
std::vector<InterfacePtr<ISch_Pin>> PinsOf(ISch_Component* Component) {
    std::vector<InterfacePtr<ISch_Pin>> pins;
    for (const InterfacePtr<ISch_BasicContainer>& object :
         sch::ChildObjects(Component, sch::ePin, sch::eIterateFirstLevel, ISch_Pin::IID)) {
        InterfacePtr<ISch_Pin> pin;
        if (Supports(object, pin)) pins.push_back(pin);
    }
    return pins;
}

// Only the parameter's presence counts, not its value; names compare without case.
bool HasParameterNamed(ISch_BasicContainer* Object, const QString& Name) {
    for (const InterfacePtr<ISch_BasicContainer>& object :
         sch::ChildObjects(Object, sch::eParameter, sch::eIterateFirstLevel, ISch_Parameter::IID)) {
        InterfacePtr<ISch_Parameter> parameter;
        if (Supports(object, parameter) && parameter->GetState_Name().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Recognised by the whole design item id, ignoring case, never by designator: AddPart replaces a
// joiner's designator, so that could not serve as the test.
bool IsBusJoiner(const TPart& Part) {
    for (const char* id : {"BUSCONNECTOR_I_O", "BUSCONNECTOR_O_I", "BUSCONNECTOR_IO", "JB"})
        if (Part.DesignItemID.compare(QLatin1String(id), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// From and To stay -1 when the text gives no range; ApplyBusJoinerRanges tests for that. The texts
// are kept beside the numbers so that a pin name can be rebuilt with the bounds as written.
struct TRange {
    QString Prefix, FromText, ToText;
    int32_t From = -1, To = -1;
};

// Index, width and kind are demanded by the parser but not used here.
TRange AnalyseRange(const QString& Text) {
    TRange r;
    int32_t index = -1, width = -1;
    TBusKind kind = eBusKindUndefined;
    AnalyseBusString(Text, r.Prefix, index, width, kind, r.FromText, r.ToText, r.From, r.To);
    return r;
}

} // namespace

// The electrical end of the pin: its location moved by the pin's length along its orientation. A
// pin at (100, 200) of length 30 connects at (130, 200) by default, at (100, 230) for eRotate90
// and at (70, 200) for eRotate180. Nets, ports and location checks work with this point.
TSpatialPoint TReaderSCH::PinHotSpot(ISch_Pin* Pin) {
    const sch::TLocation at = Pin->GetState_Location();
    const int32_t length = Pin->GetState_PinLength();
    switch (Pin->GetState_Orientation()) {
    case sch::eRotate90:
        return {at.X, at.Y + length};
    case sch::eRotate180:
        return {at.X - length, at.Y};
    case sch::eRotate270:
        return {at.X, at.Y - length};
    default:
        return {at.X + length, at.Y};
    }
}

// A graphical component is left out whole, with the ports and labels drawn inside it. For the
// others those inner objects are read as if they stood on the sheet itself, then the component is
// read.
void TReaderSCH::ReadSchComponent(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_Component> component;
    if (!Supports(static_cast<IInterface*>(Object), component) ||
        component->GetState_ComponentKind() == eComponentKind_Graphical)
        return;
    // The ports and labels drawn inside it, of its current part and display mode.
    for (const InterfacePtr<ISch_GraphicalObject>& inner :
         FirstLevel(Object, sch::TSchObjectSet{sch::eNetLabel, sch::ePort}, true)) {
        // Written for both outcomes, so a mark left from an earlier read is cleared when the mask
        // is gone.
        inner->SetState_CompilationMasked(IsMasked(inner.Get()));
        if (inner->GetState_CompilationMasked()) continue;
        if (inner->GetState_ObjectId() == sch::ePort)
            ReadPort(inner.Get());
        else
            ReadNetLabel(inner.Get());
    }
    ReadComponent(component.Get());
}

// Gives one of three results: a single power object, one port for each pin, or a part with its
// pins. Only the last reaches Parts; the first two return early and leave no part behind.
void TReaderSCH::ReadComponent(ISch_Component* Component) {
    const std::vector<InterfacePtr<ISch_Pin>> pins = PinsOf(Component);
    const bool showsHidden = Component->GetState_ShowHiddenPins();
    // A component that is nothing but one hidden power pin stands for a power object.
    ISch_Pin* hiddenPower = nullptr;
    // A hidden power pin counts as such only while the component does not show its hidden pins.
    // One hidden power pin beside one visible pin gives 1 and 1, so the component is read as a
    // part; two hidden power pins do the same.
    int32_t hiddenPowerCount = 0, ordinaryCount = 0;
    for (const InterfacePtr<ISch_Pin>& pin : pins)
        if (pin->GetState_IsHidden() && !showsHidden && pin->GetState_Electrical() == eElectricPower) {
            hiddenPower = pin.Get();
            ++hiddenPowerCount;
        } else {
            ++ordinaryCount;
        }
    if (hiddenPowerCount == 1 && ordinaryCount == 0) {
        const sch::TLocation at = hiddenPower->GetState_Location();
        TNetItem* power = NewItem(eIdPowerObject, hiddenPower);
        power->Setup(at.X, at.Y, QString(), hiddenPower->GetState_Designator(), QString(), eElectricPower,
                     NamesNetsAsKicad(Document));
        RegisterItem(power, hiddenPower);
        return;
    }
    // Here the pin's designator becomes the port's name, and the pin's name becomes the port's
    // parent id.
    if (HasParameterNamed(Component, QStringLiteral("PortComponent"))) {
        for (const InterfacePtr<ISch_Pin>& pin : pins)
            CreatePortFromPin(Component, pin.Get(), pin->GetState_Designator(), pin->GetState_Name());
        return;
    }

    // Held by the smart pointer until AddPart takes it at the end, so an exception on the way
    // frees the part and the pins it already owns.
    auto made = std::make_unique<TPart>(Document);
    TPart& part = *made;
    part.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Component));
    part.Selected = Component->GetState_Selection();
    const sch::TLocation at = Component->GetState_Location();
    part.LocationX = at.X;
    part.LocationY = at.Y;
    part.UniqueIdName = Component->GetState_UniqueId();
    part.UseLibraryName = Component->GetState_UseLibraryName();
    part.UseDBTableName = Component->GetState_UseDBTableName();
    part.LibIdentifierKind = Component->GetState_LibIdentifierKind();
    part.LibraryIdentifier = Component->GetState_LibraryIdentifier();
    part.DesignItemID = Component->GetState_DesignItemId();
    part.SymbolReference = Component->GetState_SymbolReference();
    part.DatabaseTableName = Component->GetState_DatabaseTableName();
    part.ConfiguratorName = Component->GetState_ConfiguratorName();
    part.SourceLibraryName = Component->GetState_SourceLibraryName();
    part.Description = Component->GetState_ComponentDescription();
    part.DesignatorLocked = Component->GetState_DesignatorLocked();
    part.PartIdLocked = Component->GetState_PartIdLocked();
    part.PartID = Component->GetState_CurrentPartID();
    part.DisplayMode = Component->GetState_DisplayMode();
    part.MaxPartCount = Component->GetState_PartCountNoPart0();
    part.ComponentKind = int32_t(Component->GetState_ComponentKind());
    if (InterfacePtr<ISch_Designator> designator = Component->GetState_SchDesignator()) {
        part.LogicalDesignator = designator->GetState_Text();
        const sch::TLocation where = designator->GetState_Location();
        part.DesignatorLocationX = where.X;
        part.DesignatorLocationY = where.Y;
    }
    // Checked once the designator is known, so that a message names the part, and while the
    // part still stands at the component's location.
    CheckObjectLocation(Document, &part, at.X, at.Y);
    const sch::TCoordRect box = Component->BoundingRectangle();
    // Each coordinate the sum of two edges halved toward minus infinity.
    part.LocationX = int32_t((int64_t(box.Left) + box.Right) >> 1);
    // The sums are made in 64 bits, so two large edges cannot overflow. Edges -3 and 0 give -2 by
    // the shift, where a division by 2 would give -1.
    part.LocationY = int32_t((int64_t(box.Bottom) + box.Top) >> 1);
    part.CenterLocationX = part.LocationX;
    part.CenterLocationY = part.LocationY;
    if (InterfacePtr<ISch_Parameter> comment = Component->GetState_SchComment())
        part.Comment = comment->GetState_CalculatedValueString();
    // A document compiled alone takes no implementations, and takes parameters only when the
    // document forces them.
    const bool alone = CompilingAlone();
    if (!alone)
        for (const InterfacePtr<ISch_BasicContainer>& object : sch::ChildObjects(
                 Component, sch::eImplementation, sch::eIterateFirstLevel, ISch_Implementation::IID)) {
            InterfacePtr<ISch_Implementation> implementation;
            if (Supports(object, implementation)) part.AddImplementation(implementation.Get());
        }
    if (!alone || Document->ForceAddParameters) {
        // A sheet part file name links the part to a sub-project. Empty and "*" both mean no link,
        // and without a project no link is made either.
        const QString subProject = Component->GetState_SheetPartFileName();
        if (Project && !subProject.isEmpty() && subProject != QLatin1String("*"))
            if (TComponentImplementation* model = part.AddImplementationFromValues(
                    QStringLiteral("Sub-Project"), subProject, QStringLiteral("SCH"), QString(), false))
                model->AddParameter(QStringLiteral("Configuration"), Component->GetState_TargetFileName());
        AddParametersOf(part, Component);
        part.AddSystemParameters(false);
    }
    // The pins come after the designator is set, since RegisterPin may copy the part's designator
    // into a power object it makes.
    for (const InterfacePtr<ISch_Pin>& pin : pins)
        ReadComponentPin(part, Component, pin.Get());
    part.RebuildPinsForDisplayMode();
    // Needs both the parameters and the pins of the part, so it cannot move above either step.
    ApplyBusJoinerRanges(part);
    part.CheckDisplayModePins();
    AddPart(made.release());
}

// Returns a pin even when it belongs to another part or display mode; such a pin is owned by the
// part but enters no net. The part owns the pin in both cases, so the caller must not free it.
TNetItem* TReaderSCH::ReadComponentPin(TPart& Part, ISch_Component* Component, ISch_Pin* Pin) {
    if (!Pin || Pin->GetState_ObjectId() != sch::ePin) return nullptr;
    const bool masked = IsMasked(Pin);
    Pin->SetState_CompilationMasked(masked);
    if (masked) return nullptr;
    auto made = std::make_unique<TNetItem>(Document, eIdPin);
    TNetItem& pin = *made;
    pin.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Pin));
    pin.Selected = Pin->GetState_Selection();
    const QString name = Pin->GetState_Name();
    QString designator = Pin->GetState_Designator();
    // A pin without a designator is known by its name, so Id and PinNumber are empty only if both
    // are.
    if (designator.isEmpty()) designator = name;
    pin.Id = designator;
    pin.PinNumber = designator;
    pin.PinName = name;
    pin.Electrical = int32_t(Pin->GetState_Electrical());
    pin.PartSwapId = Pin->GetState_SwapIdPart();
    pin.PinSwapId = Pin->GetState_SwapIdPin();
    const TSpatialPoint hotSpot = PinHotSpot(Pin);
    pin.LocationX = hotSpot.X;
    pin.LocationY = hotSpot.Y;
    // The component's switch to show hidden pins overrides the pin's own flag: such a pin is
    // treated as visible, is checked for its location and joins nets as an ordinary pin.
    pin.IsHidden = Pin->GetState_IsHidden() && !Component->GetState_ShowHiddenPins();
    const QString hiddenNetName = Pin->GetState_HiddenNetName();
    const int32_t ownerPart = Pin->GetState_OwnerPartId();
    const int32_t currentPart = Component->GetState_CurrentPartID();
    pin.PartID = ownerPart;
    pin.DisplayMode = Pin->GetState_OwnerPartDisplayMode();
    pin.ComputeIdChecksums();
    // Ownership passes to the part here. The reference taken above stays good, because the pin
    // object itself does not move.
    Part.AddPin(std::move(made));
    // Checked once the pin belongs to its part, so that a message names both.
    if (!pin.IsHidden && (ownerPart == currentPart || ownerPart == 0))
        CheckObjectLocation(Document, &pin, hotSpot.X, hotSpot.Y);
    if (!CompilingAlone()) AddParametersOf(pin, Pin);
    // Pins of the other parts and display modes stay listed but connect nothing.
    if ((ownerPart != 0 && ownerPart != currentPart) ||
        pin.DisplayMode != Component->GetState_DisplayMode()) {
        // With current part 2, a pin of part 1 stops here, while a pin of part 0, which is common
        // to the parts, goes on if its display mode matches.
        pin.Inferred = true;
        return &pin;
    }
    // A common pin carried part 0 until now; once it connects, it counts as a pin of the current
    // part.
    pin.PartID = currentPart;
    RegisterPin(&pin, hiddenNetName);
    return &pin;
}

// Enters the pin with the analyser of its level. A pin at harness level joins neither analyser but
// is still offered to the blankets. Hidden pins are not checked against the lines at their
// location.
void TReaderSCH::RegisterPin(TNetItem* Pin, const QString& HiddenNetName) {
    const int32_t level = LevelOf(*Pin);
    if (level != cHarnessLevel) {
        if (Pin->IsHidden && !HiddenNetName.isEmpty() && NamesNetsAsKicad(Document)) {
            // A KiCad hidden power input connects where it stands and names its net as a power
            // symbol there would: the net joins the others of that name.
            TSpatialAnalyser& analyser = AnalyserOf(level);
            // Pin and power object are entered at the same location and in the same analyser; that
            // shared point is what ties the pin to the named net.
            analyser.AddPin(Pin);
            auto power = std::make_unique<TNetItem>(Document, eIdPowerObject, HiddenNetName);
            power->LocationX = Pin->LocationX;
            power->LocationY = Pin->LocationY;
            power->ParentId = Pin->Part ? Pin->Part->LogicalDesignator : Pin->ParentId;
            power->Electrical = Pin->Electrical;
            power->IsHidden = true;
            power->ComputeIdChecksums();
            analyser.AddNetItem(power.get());
            // The analyser holds a plain pointer to the power object; the document owns it from
            // here on, which leaves its address unchanged.
            Document->OwnedNetItems.push_back(std::move(power));
        } else if (Pin->IsHidden)
            AnalyserOf(level).AddHiddenPin(Pin, HiddenNetName);
        else
            AnalyserOf(level).AddPin(Pin);
    }
    OfferToBlankets(Pin, level, nullptr);
    if (!Pin->IsHidden) CheckLinesAt(Pin, level, ItemLocation(*Pin));
}

// Turns a pin into a port at the pin's hot spot. The item is made by NewItem and so owned by the
// document; the returned pointer is for the caller's use only.
TNetItem* TReaderSCH::CreatePortFromPin(ISch_Component* Component, ISch_Pin* Pin, const QString& Name,
                                        const QString& ParentId) {
    TNetItem* port = NewItem(eIdPort, Pin);
    port->Id = Name;
    port->ParentId = ParentId;
    port->PinPortMark = true;
    int32_t electrical = int32_t(Pin->GetState_Electrical());
    // The port faces the other way from the pin.
    const bool busComponent = Component && Component->GetState_ObjectId() == sch::eCorvaneComponent;
    if (!busComponent) {
        // Only input and output are swapped: an input pin gives an output port. Other electrical
        // types pass unchanged.
        if (electrical == eElectricInput)
            electrical = eElectricOutput;
        else if (electrical == eElectricOutput)
            electrical = eElectricInput;
    }
    port->Electrical = electrical;
    const TSpatialPoint hotSpot = PinHotSpot(Pin);
    port->LocationX = hotSpot.X;
    port->LocationY = hotSpot.Y;
    port->OffsetX = hotSpot.X;
    port->OffsetY = hotSpot.Y;
    port->ComputeIdChecksums();
    if (!busComponent) {
        // A line one unit long, running from just inside the pin to its hot spot, gives the port
        // something to attach to. With the default orientation and a hot spot at (130, 200) it
        // starts at (129, 200). It is marked inferred because nobody drew it.
        TSpatialPoint stub = hotSpot;
        switch (Pin->GetState_Orientation()) {
        case sch::eRotate90:
            --stub.Y;
            break;
        case sch::eRotate180:
            ++stub.X;
            break;
        case sch::eRotate270:
            ++stub.Y;
            break;
        default:
            --stub.X;
            break;
        }
        // Depends on the port's name, so the Id must be set before this. A harness-level port puts
        // its stub in the bus analyser, as AnalyserOf has only the two.
        const int32_t level = LevelOf(*port);
        if (level == cWireLevel) WireAnalyser.AddBreakPoint(hotSpot);
        if (TSpatialLine* line = AnalyserOf(level).AddLine(stub, hotSpot)) line->Inferred = true;
    }
    if (!CompilingAlone())
        AddParametersOf(*port, Pin, busComponent ? QStringLiteral("CORVANE~HarnessEntry") : QString());
    RegisterItem(port, Pin, &hotSpot);
    return port;
}

// Gives the two pins of a bus joiner the ranges held in its IndexA and IndexB parameters. If one
// of the four is missing, both pins stay as they are.
void TReaderSCH::ApplyBusJoinerRanges(TPart& Part) {
    if (!IsBusJoiner(Part)) return;
    // The search runs to the end, so of several parameters with the same name the last one counts;
    // the pin search below works likewise.
    const auto lastParameter = [&](const char* Name) {
        TParameter* found = nullptr;
        for (int32_t i = 0; i < Part.ParameterCount(); ++i)
            if (TParameter* p = Part.Parameter(i);
                p && p->Name.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                found = p;
        return found;
    };
    const auto lastPin = [&](const char* Name) {
        TNetItem* found = nullptr;
        for (int32_t i = 0; i < Part.Pins.GetCount(); ++i)
            if (auto* pin = static_cast<TNetItem*>(Part.Pins.GetItem(i));
                pin && pin->Id.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                found = pin;
        return found;
    };
    TParameter* indexA = lastParameter("IndexA");
    TParameter* indexB = lastParameter("IndexB");
    TNetItem* pinA = lastPin("A[0..0]");
    TNetItem* pinB = lastPin("B[0..0]");
    if (!indexA || !indexB || !pinA || !pinB) return;
    for (auto [pin, parameter] : {std::pair{pinA, indexA}, std::pair{pinB, indexB}}) {
        const TRange value = AnalyseRange(parameter->Value);
        const TRange id = AnalyseRange(pin->Id);
        // Only a pin still at the range 0..0 is renamed. Bounds 7 and 0 in IndexA turn A[0..0]
        // into A[7..0]. The old name already holds "..", so the pin was registered at bus level
        // and the new name does not change that.
        if (value.From >= 0 && value.To >= 0 && id.From == 0 && id.To == 0) {
            pin->Id = id.Prefix + u'[' + value.FromText + QStringLiteral("..") + value.ToText + u']';
            pin->PinName = pin->Id;
            pin->PinNumber = pin->Id;
            pin->ComputeIdChecksums();
        }
        // The parameter is copied to the pin even when the pin kept its name.
        pin->AddParameterCopy(*parameter);
    }
}

// Takes ownership of the part for the list. Joiners are numbered in reading order, JB_C1, JB_C2
// and so on, whatever designator was drawn; the name is set before the part enters the list.
void TReaderSCH::AddPart(TPart* Part) {
    if (IsBusJoiner(*Part))
        Part->LogicalDesignator = QStringLiteral("JB_C") + QString::number(++JoinerCounter);
    Parts.Add(Part);
}

} // namespace atlasdesk
