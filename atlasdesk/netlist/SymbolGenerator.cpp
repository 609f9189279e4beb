/*
 * Builds a schematic library symbol from the ports of a source document, either a schematic sheet
 * or an HDL file. GenerateSymbolFromDocument and GenerateComponentFromUser fill in the options,
 * then GenerateComponent opens or creates the library and runs the stages in a fixed order:
 * CollectPins, Layout, MeasurePinTexts, BuildComponent. Each stage leaves its result in the
 * generator's members for the next one, so text extents are known before the body is sized and
 * pins are laid out before they are measured. Geometry is computed in the generator's own units;
 * FromEditor and ToEditor convert where values enter from or leave for the editor.
 */
#include "atlasdesk/netlist/SymbolGenerator.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "atlasdesk/dialogs/Form_ChooseDocuments.h"
#include "atlasdesk/dialogs/Form_SymbolGenerator.h"
#include "atlasdesk/dialogs/Rt_ChooseVHDLEntity.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Announce sends this one message id both when a component is added and when one is removed.
constexpr uint16_t cSCHM_PrimitiveRegistration = 1;

bool IsHdlKind(const QString& Kind) {
    return StringsEqual(Kind, QStringLiteral("VHDL")) || StringsEqual(Kind, QStringLiteral("VERILOG"));
}

// A parameter of the port named Name whose value is "True".
bool HasTrueParameter(INetItem* Port, const QString& Name) {
    // A parameter of the right name with another value does not end the search, so a later
    // duplicate set to "True" still counts.
    for (int32_t i = 0, n = Port->DM_ParameterCount(); i < n; ++i) {
        const InterfacePtr<IParameter> parameter = Port->DM_Parameters(i);
        if (parameter && StringsEqual(parameter->DM_Name(), Name) &&
            StringsEqual(parameter->DM_Value(), QStringLiteral("True")))
            return true;
    }
    return false;
}

// The schematic object behind a model object: the model keeps a counted reference to it.
template <class T> InterfacePtr<T> SchObjectOf(void* Handle) {
    // The handle's own reference is left alone; the pointer returned holds one of its own. A null
    // handle, or an object without the interface T, gives an empty pointer, which callers test.
    InterfacePtr<T> object;
    if (Handle) Supports(static_cast<IInterface*>(Handle), object);
    return object;
}

// Creates an object with the editor's defaults and returns it as T. The result is empty when the
// factory makes nothing or the object does not support T, so callers test it before use.
template <class T> InterfacePtr<T> MakeSchObject(ISch_ServerInterface* Server, sch::TSchObjectId Kind) {
    InterfacePtr<T> object;
    if (const InterfacePtr<ISch_BasicContainer> made = Server->SchObjectFactory(Kind, sch::eCreate_Default))
        Supports(made, object);
    return object;
}

// The first component of the library whose library reference is Name.
InterfacePtr<ISch_Component> FindLibraryComponent(ISch_Lib* Library, const QString& Name) {
    // The library's iterator must be handed back to it, which is why the loop leaves by break and
    // not by return: every path after a successful creation reaches the destroy call.
    InterfacePtr<ISch_Iterator> iterator = Library->SchLibIterator_Create();
    if (!iterator) return nullptr;
    iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    InterfacePtr<ISch_Component> found;
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(object, component)) break;
        if (StringsEqual(component->GetState_LibReference(), Name)) {
            found = component;
            break;
        }
    }
    Library->SchIterator_Destroy(iterator);
    return found;
}

// The message carries the bare addresses of the library and the component, so both must still be
// alive when it is sent. Without a robot manager nothing is sent.
void Announce(ISch_ServerInterface* Server, ISch_Lib* Library, ISch_Component* Component) {
    if (const InterfacePtr<ISch_RobotManager> robot = Server->GetState_RobotManager())
        robot->SendMessage(reinterpret_cast<void*>(Library->I_ObjectAddress()), nullptr,
                           cSCHM_PrimitiveRegistration,
                           reinterpret_cast<void*>(Component->I_ObjectAddress()));
}

// The order matters: the component leaves the library first, listeners are told while its address
// is still valid, and the object is destroyed last.
void DropComponent(ISch_ServerInterface* Server, ISch_Lib* Library,
                   const InterfacePtr<ISch_Component>& Component) {
    Library->RemoveSchComponent(Component);
    Announce(Server, Library, Component.Get());
    InterfacePtr<ISch_BasicContainer> object(static_cast<ISch_BasicContainer*>(Component.Get()));
    Server->DestroySchObject(object);
}

// Each list sorted by its key; equal keys keep the order in which the pins came.
template <class Less> void SortSide(std::vector<TSymbolPin*>& Side, Less&& Before) {
    // A stable sort keeps the result repeatable when keys tie, for example two ports at the same
    // height on the sheet.
    std::stable_sort(Side.begin(), Side.end(), Before);
}

// The smallest and the largest X of a top or bottom list (the layouts keep them at the ends).
std::pair<int32_t, int32_t> XRange(const std::vector<TSymbolPin*>& Side) {
    // The list must not be empty, since both iterators are dereferenced; callers test for that
    // first.
    const auto [low, high] = std::minmax_element(Side.begin(), Side.end(),
                                                 [](TSymbolPin* A, TSymbolPin* B) { return A->X < B->X; });
    return {(*low)->X, (*high)->X};
}

} // namespace

// Cuts at the first point, not the last: "board.v2.SchDoc" gives "board", and a name that begins
// with a point gives an empty string.
QString FileNameUpToFirstPoint(const QString& Path) {
    return QFileInfo(Path).fileName().section(u'.', 0, 0);
}

// -1 at either end means no range. A pin D with 7 and 0 reads "D[7..0]"; with one end at -1 it
// reads "D". Sorting, text measuring and the pin's designator all use this form.
QString TSymbolPin::DisplayName() const {
    if (RangeFrom != -1 && RangeTo != -1)
        return QStringLiteral("%1[%2..%3]").arg(Name).arg(RangeFrom).arg(RangeTo);
    return Name;
}

// The two rows are not one table scaled: the first entry goes from 1000000 to 984252, but the
// third goes from 2000000 to 2952756. Change a spacing in both rows. Any unit system other than
// eMetric gets the imperial row, and the reference returned stays valid because the tables are
// static.
const TSymbolMetrics& TSymbolMetrics::Of(sch::TUnitSystem UnitSystem) {
    static const TSymbolMetrics imperial{1000000, 1000000, 2000000, 1000000, 500000,  500000,
                                         1500000, 300000,  1000000, 1000000, 2000000, 1000000};
    static const TSymbolMetrics metric{984252,  984252, 2952756, 984252, 590551,  590551,
                                       1574803, 295275, 984252,  984252, 1968504, 984252};
    return UnitSystem == sch::eMetric ? metric : imperial;
}

// The options are borrowed, not copied: they must outlive the generator, and changes made to them
// after construction are seen by the next generation.
TSymbolGenerator::TSymbolGenerator(TSymbolOptions* AOptions)
    : Options(AOptions) {}

// The factor between the generator's units and those of the library's editor, chosen by the
// document name's extension without regard to case. With 10000, a length of 1000000 here is 100 in
// the editor; with 1 the values pass unchanged.
int32_t EditorScaleOf(ISch_Lib* Library) {
    return Library->GetState_DocumentName().endsWith(QLatin1String(".kicad_sym"), Qt::CaseInsensitive) ? 10000
                                                                                                       : 1;
}

// Rounds to the nearest editor unit, so a length that is not a multiple of the scale does not
// survive a round trip: at 10000, 984252 becomes 98 and comes back as 980000.
int32_t TSymbolGenerator::ToEditor(int32_t Value) const {
    return EditorScale <= 1 ? Value : int32_t(std::lround(double(Value) / EditorScale));
}

// The product is formed in 64 bits and then clamped, because a large editor coordinate times 10000
// can exceed 32 bits.
int32_t TSymbolGenerator::FromEditor(int32_t Value) const {
    return EditorScale <= 1 ? Value
                            : int32_t(std::clamp<int64_t>(int64_t(Value) * EditorScale, INT_MIN, INT_MAX));
}

// The type name "String" is what PlaceParameters later compares to choose the parameter type.
void TSymbolGenerator::AddParameter(const QString& Name, const QString& Value) {
    Options->AddParameter(Name, Value, QStringLiteral("String"));
}

void TSymbolGenerator::ClearParameters() {
    Options->ClearParameters();
}

// Chooses the symbol side for a port from where its wire or bus is attached on the sheet. A port
// without a schematic object, or whose document has no sheet, goes to the left.
uint8_t PortSide(INetItem* Port) {
    void* handle = Port->DM_SCHObjectHandle();
    if (!handle) return eSymbolSideLeft;
    const InterfacePtr<IDocument> owner = Port->DM_OwnerDocument();
    const InterfacePtr<ISch_Document> sheet =
        owner ? SchObjectOf<ISch_Document>(owner->DM_SCHObjectHandle()) : nullptr;
    if (!sheet) return eSymbolSideLeft;
    const InterfacePtr<ISch_Port> port = SchObjectOf<ISch_Port>(handle);
    // The handle belongs to something other than a sheet port, so there is no shape to probe and
    // the electrical type decides: inputs left, the rest right.
    if (!port) return Port->DM_Electrical() == eElectricInput ? eSymbolSideLeft : eSymbolSideRight;
    const sch::TLocation at = port->GetState_Location();
    const int32_t width = port->GetState_Width();
    const bool vertical = port->GetState_Style() >= sch::ePortNoneVertical;
    // The port's location is one end; the other lies its width away, upwards for the vertical
    // styles and to the right for the others.
    const sch::TLocation far =
        vertical ? sch::TLocation{at.X, at.Y + width} : sch::TLocation{at.X + width, at.Y};
    // Looks for a wire or bus within one unit of the point. The first hit is enough, and the
    // iterator is given back before returning.
    const auto probe = [&](const sch::TLocation& P) {
        InterfacePtr<ISch_Iterator> iterator = sheet->SchIterator_Create();
        if (!iterator) return false;
        iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eWire, sch::eBus});
        iterator->AddFilter_Area(P.X - 1, P.Y + 1, P.X + 1, P.Y - 1);
        const bool hit = static_cast<bool>(iterator->FirstSchObject());
        sheet->SchIterator_Destroy(iterator);
        return hit;
    };
    // The pin goes to the side opposite the connected end. A horizontal port wired at its left end
    // has its circuit to the left, so it stands at the right of the sheet and becomes a right pin;
    // a vertical one wired at its lower end becomes a top pin. When both ends are wired this first
    // test wins, and with neither wired the port falls to the left.
    if (probe(at)) return vertical ? eSymbolSideTop : eSymbolSideRight;
    if (probe(far)) return vertical ? eSymbolSideBottom : eSymbolSideLeft;
    return eSymbolSideLeft;
}

// Appends one pin for each usable port and does not clear the list itself, so the caller empties
// Pins beforehand. EditorScale must already be set, since the locations are converted here.
void TSymbolGenerator::CollectPins(IDocument* Document) {
    for (int32_t i = 0, n = Document->DM_PortCount(); i < n; ++i) {
        const InterfacePtr<INetItem> port = Document->DM_Ports(i);
        if (!port || port->DM_IsInferredObject()) continue;
        // Only a port that belongs to an entity is filtered by the chosen one; ports without an
        // entity, as on a sheet, pass through.
        if (const InterfacePtr<IVHDLEntity> entity = port->DM_VHDLEntity())
            if (!StringsEqual(entity->DM_Name(), Options->Entity)) continue;
        if (HasTrueParameter(port.Get(), QStringLiteral("SymbolGenerator_Hidden"))) continue;
        auto pin = std::make_unique<TSymbolPin>();
        const TPinElectrical electrical = port->DM_Electrical();
        // Reduced to three codes: 0 for an input, 2 for an output, 1 for everything else. Layout
        // sends 0 to the left in its input/output arrangement, and PlacePins casts the code back
        // to TPinElectrical.
        pin->Electrical = electrical == eElectricInput ? 0 : electrical == eElectricOutput ? 2 : 1;
        const InterfacePtr<ISch_Port> schPort = SchObjectOf<ISch_Port>(port->DM_SCHObjectHandle());
        pin->Name = schPort ? schPort->GetState_Name() : port->DM_Id();
        pin->X = FromEditor(port->DM_LocationX());
        pin->Y = FromEditor(port->DM_LocationY());
        pin->Side = PortSide(port.Get());
        pin->Clock = HasTrueParameter(port.Get(), QStringLiteral("SymbolGenerator_Clock"));
        pin->ActiveLow = HasTrueParameter(port.Get(), QStringLiteral("SymbolGenerator_ActiveLow"));
        Pins.push_back(std::move(pin));
    }
}

// Distributes the pins over the four sides and replaces their sheet coordinates by symbol
// coordinates. Y falls from 0 downwards and X grows from 0, which ComputeHeight, ComputeWidth and
// PlacePins build on. The coordinates are overwritten in place, so a second layout needs freshly
// collected pins.
void TSymbolGenerator::Layout(const QString& SortKind) {
    // The side lists hold plain pointers into Pins. They are emptied before anything else because
    // the pins they pointed to may have been freed since the last generation.
    LeftPins.clear();
    RightPins.clear();
    TopPins.clear();
    BottomPins.clear();
    const int32_t pitch = Metrics().Pitch;
    const bool relative = StringsEqual(SortKind, QStringLiteral("RelativePosition"));
    const bool absolute = StringsEqual(SortKind, QStringLiteral("AbsoluteRelativePosition"));
    // Any sort kind other than the two positional ones, an empty one included, gives the
    // input/output arrangement: inputs left, everything else right, and no pins at the top or
    // bottom.
    if (!relative && !absolute) {
        for (const auto& pin : Pins)
            (pin->Electrical == 0 ? LeftPins : RightPins).push_back(pin.get());
        const auto byName = [](TSymbolPin* A, TSymbolPin* B) {
            return CompareStrings(A->DisplayName(), B->DisplayName()) < 0;
        };
        for (auto* side : {&LeftPins, &RightPins}) {
            SortSide(*side, byName);
            // Successive pins step down by one pitch: the first at 0, the second at -pitch, the
            // third at -2 * pitch.
            for (size_t i = 0; i < side->size(); ++i)
                (*side)[i]->Y = -int32_t(i) * pitch;
        }
        return;
    }
    // Indexed by the pin's Side, so this order must match the values of the eSymbolSide constants.
    // A larger value is capped to the last list instead of reading past the array.
    std::vector<TSymbolPin*>* sides[] = {&LeftPins, &RightPins, &TopPins, &BottomPins};
    for (const auto& pin : Pins)
        sides[std::min<uint8_t>(pin->Side, eSymbolSideBottom)]->push_back(pin.get());
    // Descending, so the topmost pin comes first. The front and back of the left and right lists
    // are later read as their top and bottom.
    const auto byY = [](TSymbolPin* A, TSymbolPin* B) { return A->Y > B->Y; };
    const auto byX = [](TSymbolPin* A, TSymbolPin* B) { return A->X > B->X; };
    SortSide(LeftPins, byY);
    SortSide(RightPins, byY);
    SortSide(TopPins, byX);
    SortSide(BottomPins, byX);
    if (relative) {
        for (auto* side : {&LeftPins, &RightPins})
            for (size_t i = 0; i < side->size(); ++i)
                (*side)[i]->Y = -int32_t(i) * pitch;
        for (auto* side : {&TopPins, &BottomPins})
            for (size_t i = 0; i < side->size(); ++i)
                (*side)[i]->X = int32_t(i) * pitch;
        return;
    }
    // The sheet's spacing kept: the topmost left or right pin at 0, the leftmost top or
    // bottom pin at 0.
    int32_t top = 0;
    // An empty side contributes INT_MIN and so cannot win the maximum. With left pins at 500 and
    // 300 and a right pin at 700, top is 700 and they move to -200, -400 and 0, so pins level with
    // each other on the sheet stay level.
    if (!LeftPins.empty() || !RightPins.empty())
        top = std::max(LeftPins.empty() ? INT_MIN : LeftPins.front()->Y,
                       RightPins.empty() ? INT_MIN : RightPins.front()->Y);
    for (auto* side : {&LeftPins, &RightPins})
        for (TSymbolPin* pin : *side)
            pin->Y -= top;
    int32_t left = 0;
    // The lists run from large X to small, so the leftmost pin is at the back. Top and bottom
    // share one offset, which keeps pins that were above one another aligned.
    if (!TopPins.empty() || !BottomPins.empty())
        left = std::min(TopPins.empty() ? INT_MAX : TopPins.back()->X,
                        BottomPins.empty() ? INT_MAX : BottomPins.back()->X);
    for (auto* side : {&TopPins, &BottomPins})
        for (TSymbolPin* pin : *side)
            pin->X -= left;
}

// Finds how much room the pin names need on each side by setting each name on a temporary label
// and reading its bounding box. Layout must have run, since it fills the side lists.
void TSymbolGenerator::MeasurePinTexts(ISch_Lib* Library) {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    if (!server) return;
    InterfacePtr<ISch_BasicContainer> made = server->SchObjectFactory(sch::eLabel, sch::eCreate_Default);
    InterfacePtr<ISch_Label> label;
    if (!made || !Supports(made, label)) {
        if (made) server->DestroySchObject(made);
        return;
    }
    // The label belongs to the library only while it measures; it is unregistered and destroyed at
    // the end so that it does not remain in the document.
    Library->RegisterSchObjectInContainer(made);
    const TSymbolMetrics& metrics = Metrics();
    const auto measure = [&](const std::vector<TSymbolPin*>& Side) {
        int32_t extent = 0;
        for (TSymbolPin* pin : Side) {
            label->SetState_Text(pin->DisplayName());
            const sch::TCoordRect r = label->BoundingRectangle();
            // The box comes in editor units and is converted before it meets the metrics. The
            // difference is taken in 64 bits, so widely separated edges cannot overflow.
            extent = std::max(extent, FromEditor(int32_t(std::llabs(int64_t(r.Left) - r.Right))));
        }
        // The integer division rounds down to a whole number of grid steps: a margin of 5, an
        // extent of 18 and a grid of 10 give 20. A side without text stays at 0 and takes no
        // margin, which ComputeWidth tests for.
        return extent > 0 ? (metrics.TextMargin + extent) / metrics.TextGrid * metrics.TextGrid : 0;
    };
    LeftTextWidth = measure(LeftPins);
    RightTextWidth = measure(RightPins);
    // The horizontal length of the text becomes a height here, because top and bottom pins are
    // turned by 90 degrees.
    TopTextHeight = measure(TopPins);
    BottomTextHeight = measure(BottomPins);
    // The label's second reference is released before the object is destroyed through the first.
    label = nullptr;
    Library->UnRegisterSchObjectFromContainer(made);
    server->DestroySchObject(made);
}

// A fixed height from the options wins. Otherwise it is the distance from the highest to the
// lowest left or right pin, plus the top and bottom text and a margin. In a pitched layout, four
// left pins and two right ones span three pitches, because the longer side decides.
int32_t TSymbolGenerator::ComputeHeight() const {
    if (!Options->AutoHeight) return Options->SymbolHeight;
    int32_t a = LeftPins.empty() ? 0 : std::abs(LeftPins.front()->Y);
    if (!RightPins.empty()) a = std::min(a, std::abs(RightPins.front()->Y));
    int32_t b = LeftPins.empty() ? 0 : std::abs(LeftPins.back()->Y);
    if (!RightPins.empty()) b = std::max(b, std::abs(RightPins.back()->Y));
    return std::abs(b - a) + TopTextHeight + BottomTextHeight + Metrics().HeightMargin;
}

// A fixed width from the options wins. After Layout the leftmost top or bottom pin is at 0, so a
// is 0 and the width is the largest X plus the text of both sides, with one margin more for each
// of top and bottom that has text.
int32_t TSymbolGenerator::ComputeWidth() const {
    if (!Options->AutoWidth) return Options->SymbolWidth;
    int32_t a = BottomPins.empty() ? 0 : std::abs(XRange(BottomPins).first);
    if (!TopPins.empty()) a = std::min(a, std::abs(XRange(TopPins).first));
    int32_t b = TopPins.empty() ? 0 : std::abs(XRange(TopPins).second);
    if (!BottomPins.empty()) b = std::max(b, std::abs(XRange(BottomPins).second));
    int32_t width = std::abs(b - a) + LeftTextWidth + RightTextWidth - a;
    if (TopTextHeight > 0) width += Metrics().WidthMargin;
    if (BottomTextHeight > 0) width += Metrics().WidthMargin;
    return width;
}

// Binds the object to the component's current part and display mode before adding it, so that it
// belongs to the same view of the symbol as the rest.
void TSymbolGenerator::AddToComponent(ISch_Component* Component, ISch_GraphicalObject* Object) {
    Object->SetState_OwnerPartId(Component->GetState_CurrentPartID());
    Object->SetState_OwnerPartDisplayMode(Component->GetState_DisplayMode());
    Component->AddSchObject(InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(Object)));
}

// Draws the new component completely before adding it to the library, and removes one of the same
// name afterwards. If the new component cannot be created, the existing one is left untouched.
void TSymbolGenerator::BuildComponent(ISch_Lib* Library, bool LibraryIsNew) {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    if (!server) return;
    // Looked up before the new component is added, since both carry the same reference and a later
    // search could return the new one.
    const InterfacePtr<ISch_Component> old = FindLibraryComponent(Library, Options->ComponentName);
    const InterfacePtr<ISch_Component> component =
        MakeSchObject<ISch_Component>(server.Get(), sch::eSchComponent);
    if (!component) return;
    component->SetState_LibReference(Options->ComponentName);
    component->SetState_ComponentDescription(Options->Description);
    if (const InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator())
        designator->SetState_Text(QStringLiteral("U?"));

    const TSymbolMetrics& m = Metrics();
    const int32_t p = Options->PinLength;
    const int32_t w = ComputeWidth();
    const int32_t h = ComputeHeight();
    const int32_t t = TopTextHeight;
    // Corners are given in the generator's units and converted here. Without UseColor the
    // rectangle keeps the colour it was created with.
    const auto rectangle = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color) {
        const InterfacePtr<ISch_Rectangle> r = MakeSchObject<ISch_Rectangle>(server.Get(), sch::eRectangle);
        if (!r) return;
        r->SetState_Location(ToEditor(sch::TLocation{X1, Y1}));
        r->SetState_Corner(ToEditor(sch::TLocation{X2, Y2}));
        if (Options->UseColor) r->SetState_AreaColor(Color);
        AddToComponent(component.Get(), r.Get());
    };
    // The edges of the outer (or only) rectangle, on which the top and bottom pins stand.
    const int32_t bodyTop = t + (Options->CoreGraphics ? m.OuterTopOffset : m.PlainTopOffset);
    // TopTextHeight appears in both edges and cancels out: the core-graphics body is h +
    // OuterTopOffset high, the plain one h + PlainTopOffset - PlainBottomOffset. PlacePins
    // receives these same edges, so top and bottom pins touch the outline even when the offsets
    // change.
    const int32_t bodyBottom = Options->CoreGraphics ? t - h : t + m.PlainBottomOffset - h;
    if (Options->CoreGraphics) {
        rectangle(p, bodyTop, p + w, bodyBottom, Options->OuterRectColor);
        rectangle(p + m.InnerInset, t + m.InnerTopOffset, p + w - m.InnerInset, t + m.InnerBottomOffset - h,
                  Options->InnerRectColor);
        if (!Options->Label.isEmpty())
            if (const InterfacePtr<ISch_Label> label = MakeSchObject<ISch_Label>(server.Get(), sch::eLabel)) {
                label->SetState_Text(Options->Label);
                label->SetState_Location(
                    ToEditor(sch::TLocation{p + Options->LabelOffset, t + m.LabelOffset - h}));
                if (Options->UseColor) label->SetState_Color(Options->LabelColor);
                AddToComponent(component.Get(), label.Get());
            }
    } else {
        rectangle(p, bodyTop, p + w, bodyBottom, Options->OuterRectColor);
    }
    PlacePins(component.Get(), bodyTop, bodyBottom);
    PlaceParameters(component.Get());

    Library->AddSchComponent(component);
    Library->SetState_Current_SchComponent(component);
    Announce(server.Get(), Library, component.Get());
    // Done after the new component is in place and current, so the library does not lose its
    // current component in between.
    if (old) DropComponent(server.Get(), Library, old);
    // A library just created may hold an empty "COMPONENT_1", which is removed. If the symbol
    // itself has that name, the placeholder was already dropped as the old component and the
    // search finds the new one; comparing the pointers keeps it from being deleted.
    if (LibraryIsNew)
        if (const InterfacePtr<ISch_Component> placeholder =
                FindLibraryComponent(Library, QStringLiteral("COMPONENT_1"));
            placeholder && placeholder.Get() != component.Get())
            DropComponent(server.Get(), Library, placeholder);
}

// Moves the laid-out pins to their final places on the body. The body starts at X = PinLength,
// which leaves the space from 0 to PinLength for the left pins.
void TSymbolGenerator::PlacePins(ISch_Component* Component, int32_t BodyTop, int32_t BodyBottom) {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    int32_t maxY = -1;
    if (!LeftPins.empty()) maxY = LeftPins.front()->Y;
    // The test for an empty left list is needed because Y values are 0 or negative: the starting
    // -1 would otherwise beat a right pin at -pitch.
    if (!RightPins.empty() && (LeftPins.empty() || RightPins.front()->Y > maxY)) maxY = RightPins.front()->Y;
    // The starting value does not reach a coordinate: if both lists are empty, neither of the
    // loops that use minX runs.
    int32_t minX = INT_MAX;
    if (!TopPins.empty()) minX = XRange(TopPins).first;
    if (!BottomPins.empty()) minX = std::min(minX, XRange(BottomPins).first);
    const int32_t p = Options->PinLength;
    const int32_t w = ComputeWidth();
    const auto place = [&](TSymbolPin* Pin, sch::TLocation At, sch::TRotationBy90 Orientation) {
        const InterfacePtr<ISch_Pin> pin = MakeSchObject<ISch_Pin>(server.Get(), sch::ePin);
        if (!pin) return;
        const QString display = Pin->DisplayName();
        QString name = display;
        // An active-low name gets a backslash after each character, so "RST" becomes "R\S\T\". The
        // designator keeps the plain form.
        if (Pin->ActiveLow) {
            name.clear();
            for (const QChar c : display)
                name += c, name += u'\\';
        }
        pin->SetState_Name(name);
        pin->SetState_Designator(display);
        pin->SetState_Location(ToEditor(At));
        pin->SetState_Orientation(Orientation);
        pin->SetState_Electrical(TPinElectrical(Pin->Electrical));
        pin->SetState_ShowName(true);
        pin->SetState_ShowDesignator(false);
        pin->SetState_PinLength(ToEditor(p));
        if (Pin->Clock) pin->SetState_Symbol_InnerEdge(sch::eClock);
        AddToComponent(Component, pin.Get());
    };
    // The highest pin of either side lands at Y = 0 and the others below it. All four loops place
    // the pin on the outline and turn it to face away from the body.
    for (TSymbolPin* pin : LeftPins)
        place(pin, {p, pin->Y - maxY}, sch::eRotate180);
    for (TSymbolPin* pin : RightPins)
        place(pin, {p + w, pin->Y - maxY}, sch::eRotate0);
    // The leftmost pin starts LeftTextWidth inside the body, so that the vertical pins clear the
    // names of the left pins.
    for (TSymbolPin* pin : TopPins)
        place(pin, {p + LeftTextWidth + pin->X - minX, BodyTop}, sch::eRotate90);
    for (TSymbolPin* pin : BottomPins)
        place(pin, {p + LeftTextWidth + pin->X - minX, BodyBottom}, sch::eRotate270);
}

// Copies the option parameters into the component as hidden ones, so they carry data without
// showing on the symbol.
void TSymbolGenerator::PlaceParameters(ISch_Component* Component) {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    for (const TSymbolParameter& parameter : Options->Parameters) {
        const InterfacePtr<ISch_Parameter> p = MakeSchObject<ISch_Parameter>(server.Get(), sch::eParameter);
        if (!p) continue;
        p->SetState_Name(parameter.Name);
        p->SetState_Text(parameter.Value);
        p->SetState_ShowName(false);
        p->SetState_IsHidden(true);
        const QString& type = parameter.TypeName;
        // A type name that matches none of the three is stored as a float.
        p->SetState_ParamType(StringsEqual(type, QStringLiteral("String"))    ? sch::eParameterType_String
                              : StringsEqual(type, QStringLiteral("Boolean")) ? sch::eParameterType_Boolean
                              : StringsEqual(type, QStringLiteral("Integer")) ? sch::eParameterType_Integer
                                                                              : sch::eParameterType_Float);
        AddToComponent(Component, p.Get());
    }
}

// Returns the library's path, or an empty string when the workspace, the client, the source
// document or the library is unavailable. A path therefore says that a library was opened, not
// that a symbol was built: the later exits return it too.
QString TSymbolGenerator::GenerateComponent() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IClient> client = Client();
    if (!workspace || !client) return QString();
    const InterfacePtr<IDocument> source = workspace->DM_GetDocumentFromPath(Options->DocumentPath);
    if (!source) return QString();
    InterfacePtr<IServerDocument> libraryDocument;
    bool created = false;
    // A library path that is empty or names no existing file leads to a new library; the flag then
    // lets BuildComponent clear its placeholder.
    if (!Options->LibraryPath.isEmpty() && QFileInfo(Options->LibraryPath).isFile()) {
        libraryDocument = client->OpenDocument(client->GetDocumentKindFromDocumentPath(Options->LibraryPath),
                                               Options->LibraryPath);
    } else {
        libraryDocument = CreateNewDocumentFromDocumentKind(client, workspace, QStringLiteral("SCHLIB"));
        created = true;
    }
    if (!libraryDocument) return QString();
    const QString result = libraryDocument->GetFileName();
    client->ShowDocument(libraryDocument);

    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    if (!server) return result;
    // The library just shown, by its path: which document is current depends on the window
    // that has the focus, and the generator may run from a panel's menu.
    InterfacePtr<ISch_Lib> library;
    if (!Supports(server->GetSchDocumentByPath(result), library) &&
        !Supports(server->GetCurrentSchDocument(), library))
        return result;
    UnitSystem = library->GetState_UnitSystem() == sch::eMetric ? sch::eMetric : sch::eImperial;
    // Both unit settings must be in place before the stages below: CollectPins converts with the
    // scale, and Layout takes its pitch from the unit system's metrics.
    EditorScale = EditorScaleOf(library.Get());

    // Each generation starts from the ports alone.
    Pins.clear();
    CollectPins(source.Get());
    // The positional sort kinds need places on a sheet, so any source other than a schematic is
    // laid out by inputs and outputs whatever the options say.
    Layout(StringsEqual(source->DM_DocumentKind(), QStringLiteral("SCH")) ? Options->SortKind
                                                                          : QStringLiteral("InputOutput"));
    MeasurePinTexts(library.Get());
    BuildComponent(library.Get(), created);
    return result;
}

// The interactive path: asks for the target library, then the entity of an HDL source, then the
// options. Leaving any step ends without generating, but choices already made stay in the options.
void TSymbolGenerator::GenerateComponentFromUser() {
    if (Options->ComponentName.isEmpty()) return;
    if (ConfirmNoYes(QStringLiteral("Create a new schematic library?"))) {
        // An empty path is what makes GenerateComponent create a library.
        Options->LibraryPath.clear();
    } else {
        const QString path = ChooseDocument(QStringLiteral("SCHLIB"), QString(), false,
                                            QStringLiteral("Choose an open target schematic library"),
                                            eChooseFromOpenDocuments);
        if (path.isEmpty() || !QFileInfo(path).isFile()) return;
        Options->LibraryPath = path;
    }
    const InterfacePtr<IClient> client = Client();
    if (client && IsHdlKind(client->GetDocumentKindFromDocumentPath(Options->DocumentPath))) {
        const QString entity = ChooseEntity(Options->DocumentPath);
        if (entity.isEmpty()) {
            ShowError(QStringLiteral("A top level HDL entity must be selected."));
            return;
        }
        // For HDL the entity replaces the component name the options came with; the options dialog
        // that follows starts from it.
        Options->Entity = entity;
        Options->ComponentName = entity;
    }
    if (ShowSymbolOptions(*Options)) GenerateComponent();
}

// Runs from a parameter string, with dialogs or without them when Silent is "True", and writes the
// library's path back into the same string. A cancelled dialog leaves the string unchanged.
void GenerateSymbolFromDocument(IDocument* Document, QString& Parameters) {
    if (!Document) return;
    Document->DM_Compile();
    TSymbolOptions options;
    // The generator keeps a pointer to the options, so everything filled in below reaches it when
    // it runs.
    TSymbolGenerator generator(&options);
    QString value;
    if (GetState_ParameterFromString(Parameters, QStringLiteral("Silent"), value) &&
        StringsEqual(value, QStringLiteral("True"))) {
        options.LoadFromParameters(Parameters);
    } else {
        if (IsHdlKind(Document->DM_DocumentKind())) {
            const QString entity = ChooseEntity(Document->DM_FullPath());
            if (entity.isEmpty()) return;
            options.Entity = entity;
        }
        if (!ShowSymbolOptions(options)) return;
        // A name in the parameter string overrides the one from the dialog and is cut to 255
        // characters.
        if (GetState_ParameterFromString(Parameters, QStringLiteral("ComponentName"), value))
            options.ComponentName = value.left(255);
    }
    // Without a ComponentName parameter the symbol is named after the entity or, when there is
    // none, after the file up to its first point.
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("ComponentName"), value))
        options.ComponentName =
            options.Entity.isEmpty() ? FileNameUpToFirstPoint(Document->DM_FullPath()) : options.Entity;
    // Set after the options are loaded, so the document passed in is the source whatever path they
    // held.
    options.DocumentPath = Document->DM_FullPath();
    // The entry is written even when generation returned an empty path, which tells the caller
    // that no library was opened.
    SetState_ParameterInString(Parameters, QStringLiteral("LibraryPath"), generator.GenerateComponent());
}

} // namespace atlasdesk
