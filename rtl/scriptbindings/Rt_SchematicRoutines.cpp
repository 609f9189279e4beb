// The schematic routines scripts call: display texts and their reverse conversions, text
// justification, searches over a schematic object's children, coordinates and units,
// sheet file names, grid alignment and the on-FPGA bus.
#include "rtl/device/Rt_InterfaceRefList.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/schematic/Rt_SchematicSheets.h"
#include "rtl/schematic/Rt_SchematicTexts.h"
#include "rtl/script/delphi/DCStdUnits.h"
#include "rtl/scriptbindings/Rt_SchematicBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

using namespace sch;

template <class I> using TIn = const InterfacePtr<I>&;

InterfacePtr<IInterfaceList> ToList(const TObjectList& AObjects) {
    // A list of counted references: it lives as long as the script's value and keeps each
    // object alive with it.
    InterfacePtr<IInterfaceList> list(new TInterfaceRefList);
    for (const InterfacePtr<ISch_BasicContainer>& object : AObjects)
        list->Add(InterfacePtr<IInterface>(object));
    return list;
}

template <class I>
InterfacePtr<IInterfaceList> Children(ISch_BasicContainer* AContainer, TObjectId AKind,
                                      bool AFromLibrary = false, bool ACurrentModeOnly = false) {
    return ToList(
        ChildObjects(AContainer, AKind, eIterateFirstLevel, I::IID, AFromLibrary, ACurrentModeOnly));
}

// Adds to the script's list; nothing is added when the search fails.
// Adds the objects to the script's list: a TList of its own (TList.Create), or an interface
// list a routine gave it.
void AddObjects(ISch_BasicContainer* AObject, TObjectId AKind, TIterationDepth ADepth,
                const TScriptValue& AResult) {
    std::vector<TScriptValue>* values = ScriptListValues(AResult);
    InterfacePtr<IInterfaceList> list;
    if (!values) list = TScriptType<InterfacePtr<IInterfaceList>>::FromValue(AResult);
    if (!values && !list)
        throw EScriptError(QStringLiteral("No list to add the objects to (a TList is needed)"));
    for (const InterfacePtr<ISch_BasicContainer>& object :
         ChildObjects(AObject, AKind, ADepth, IInterface::IID)) {
        if (values)
            values->push_back(InterfaceToVariant(object.Get()));
        else
            list->Add(InterfacePtr<IInterface>(object));
    }
}

// A routine of a TLocation record object: nil answers an empty text without a call.
template <class F> TScriptSignature LocationRoutine(F AText) {
    return {{TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
            QStringLiteral("string"),
            mkRoutine,
            [AText](TScriptable*, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                const TLocation* location = VariantToRecord<TLocation>(args[0]);
                return TScriptValue(location ? AText(*location) : QString());
            }};
}

template <class F> TScriptSignature LocationUnitRoutine(F AText) {
    return {
        {TParamDesc{QStringLiteral("IDispatch"), 4, false, true}, TParamDesc{QStringLiteral("Integer"), 4}},
        QStringLiteral("string"),
        mkRoutine,
        [AText](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            const sch::TUnit unit = TScriptType<sch::TUnit>::FromValue(args[0]);
            const TLocation* location = VariantToRecord<TLocation>(args[1]);
            return TScriptValue(location ? AText(*location, unit) : QString());
        }};
}

// The options of a terminal search: an integer's low eight bits, bit 0 for
// cvfpStopAtArbiter and bit 1 for cvfpIgnorePeripherals.
TCorvaneFindPortOptions FindOptions(int32_t AOptions) {
    TCorvaneFindPortOptions options;
    if (AOptions & 1) options.Include(cvfpStopAtArbiter);
    if (AOptions & 2) options.Include(cvfpIgnorePeripherals);
    return options;
}

void BindTexts() {
    BindRoutine("GetStateString_ObjectId", ScriptRoutine(&GetStateString_ObjectId));
    BindRoutine("GetStateString_ObjectIdPlural", ScriptRoutine(&GetStateString_ObjectIdPlural));
    BindRoutine("GetStateString_HorizontalAlign", ScriptRoutine(&GetStateString_HorizontalAlign));
    BindRoutine("GetStateString_IeeeSymbol", ScriptRoutine(&GetStateString_IeeeSymbol));
    BindRoutine("GetStateString_LeftRightSide", ScriptRoutine(&GetStateString_LeftRightSide));
    BindRoutine("GetStateString_LineStyle", ScriptRoutine(&GetStateString_LineStyle));
    BindRoutine("GetStateString_LineShape", ScriptRoutine(&GetStateString_LineShape));
    BindRoutine("GetStateString_PinElectrical", ScriptRoutine(&GetStateString_PinElectrical));
    BindRoutine("GetStateString_PortArrowStyle", ScriptRoutine(&GetStateString_PortArrowStyle));
    BindRoutine("GetStateString_PortIO", ScriptRoutine(&GetStateString_PortIO));
    BindRoutine("GetStateString_PowerObjectStyle", ScriptRoutine(&GetStateString_PowerObjectStyle));
    BindRoutine("GetStateString_CrossSheetConnectorStyle",
                ScriptRoutine(&GetStateString_CrossSheetConnectorStyle));
    BindRoutine("GetStateString_RotationBy90", ScriptRoutine(&GetStateString_RotationBy90));
    BindRoutine("GetStateString_Justification", ScriptRoutine(&GetStateString_Justification));
    BindRoutine("GetStateString_HorizontalJustification",
                ScriptRoutine(&GetStateString_HorizontalJustification));
    BindRoutine("GetStateString_VerticalJustification", ScriptRoutine(&GetStateString_VerticalJustification));
    BindRoutine("GetStateString_SheetStyle", ScriptRoutine(&GetStateString_SheetStyle));
    BindRoutine("GetStateString_SheetReferenceZoneStyle",
                ScriptRoutine(&GetStateString_SheetReferenceZoneStyle));
    BindRoutine("GetStateString_Size", ScriptRoutine(&GetStateString_Size));
    BindRoutine("GetStateString_Location",
                LocationRoutine([](const TLocation& N) { return GetStateString_Location(N); }));
    BindRoutine("GetStateString_LocationUnit", LocationUnitRoutine([](const TLocation& N, sch::TUnit U) {
                    return GetStateString_LocationUnit(N, U);
                }));
    BindRoutine("GetStateString_DisplayMode", ScriptRoutine(&GetStateString_DisplayMode));

    BindRoutine("StringToSize", ScriptRoutine(&StringToSize));
    BindRoutine("StringToLineStyle", ScriptRoutine(&StringToLineStyle));
    BindRoutine("StringToLineShape", ScriptRoutine(&StringToLineShape));
    BindRoutine("GetArrowKindFromString", ScriptRoutine(&GetArrowKindFromString));
    BindRoutine("GetBusTextStyleFromString", ScriptRoutine(&GetBusTextStyleFromString));
    BindRoutine("GetSheetSymbolTypeFromString", ScriptRoutine(&GetSheetSymbolTypeFromString));
    BindRoutine("HitTestResultToCursor", ScriptRoutine(&HitTestResultToCursor));

    BindRoutine("IsJustified_Left", ScriptRoutine(&IsJustified_Left));
    BindRoutine("IsJustified_HCenter", ScriptRoutine(&IsJustified_HCenter));
    BindRoutine("IsJustified_Right", ScriptRoutine(&IsJustified_Right));
    BindRoutine("IsJustified_Bottom", ScriptRoutine(&IsJustified_Bottom));
    BindRoutine("IsJustified_VCenter", ScriptRoutine(&IsJustified_VCenter));
    BindRoutine("IsJustified_Top", ScriptRoutine(&IsJustified_Top));
    BindRoutine("GetOrdinalValueFromHorizontalJustification",
                ScriptRoutine(&GetOrdinalValueFromHorizontalJustification));
    BindRoutine("GetOrdinalValueFromVerticalJustification",
                ScriptRoutine(&GetOrdinalValueFromVerticalJustification));
    BindRoutine("GetHorizontalJustificationFromOrdinalValue",
                ScriptRoutine(&GetHorizontalJustificationFromOrdinalValue));
    BindRoutine("GetVerticalJustificationFromOrdinalValue",
                ScriptRoutine(&GetVerticalJustificationFromOrdinalValue));
}

void BindObjects() {
    BindRoutine("SchServer", ScriptRoutine(&SchServer));
    BindRoutine("GetState_AllImplementations", ScriptRoutine(+[](TIn<ISch_Component> c) {
                    return Children<ISch_Implementation>(c.Get(), eImplementation);
                }));
    BindRoutine("GetState_PinsForCurrentMode", ScriptRoutine(+[](TIn<ISch_Component> c) {
                    return Children<ISch_Pin>(c.Get(), ePin, false, true);
                }));
    BindRoutine("GetState_AllPins",
                ScriptRoutine(+[](TIn<ISch_Component> c) { return Children<ISch_Pin>(c.Get(), ePin); }));
    BindRoutine("GetState_AllComponents", ScriptRoutine(+[](TIn<ISch_Lib> l) {
                    return Children<ISch_Component>(l.Get(), eSchComponent, true);
                }));
    BindRoutine("GetState_AllParameters", ScriptRoutine(+[](TIn<ISch_BasicContainer> o) {
                    return Children<ISch_Parameter>(o.Get(), eParameter);
                }));
    BindRoutine("FindAllObjectsByID",
                ScriptRoutine(+[](TIn<ISch_BasicContainer> o, TObjectId kind, TScriptValue result) {
                    AddObjects(o.Get(), kind, eIterateFirstLevel, result);
                }));
    BindRoutine("FindAllObjectsByIDAndDepth",
                ScriptRoutine(+[](TIn<ISch_BasicContainer> o, TObjectId kind, TIterationDepth depth,
                                  TScriptValue result) { AddObjects(o.Get(), kind, depth, result); }));
    // The lists the routines give read as a TList does: Count and Items[I].
    BindIntfMethod<IInterfaceList, InterfacePtr<IInterface>, int32_t>("Get", 7, &IInterfaceList::Get);
    BindIntfMethod<IInterfaceList, int32_t>("GetCount", 8, &IInterfaceList::GetCount);
    BindIntfProperty<IInterfaceList>("Count", "GetCount", "", "Integer");
    BindIntfProperty<IInterfaceList>("Items", "Get", "", "IInterface");
    BindRoutine("FindPinByDesignator", ScriptRoutine(+[](TIn<ISch_Component> c, const QString& designator) {
                    return FindPinByDesignator(c.Get(), designator);
                }));
    BindRoutine("FindParameterByName", ScriptRoutine(+[](TIn<ISch_BasicContainer> o, const QString& name) {
                    return FindParameterByName(o.Get(), name);
                }));
    BindRoutine("GetDefaultSchSheetStyle", ScriptRoutine(&GetDefaultSchSheetStyle));
}

void BindCoordinates() {
    BindRoutine("GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1",
                ScriptRoutine(&GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1));
    BindRoutine("GetCoord_JKW2004SP1_To_JKW2004SP2", ScriptRoutine(&GetCoord_JKW2004SP1_To_JKW2004SP2));
    BindRoutine("CoordToMils", ScriptRoutine(&CoordToMils));
    BindRoutine("CoordToJkws", ScriptRoutine(&CoordToJkws));
    BindRoutine("CoordToInches", ScriptRoutine(&CoordToInches));
    BindRoutine("MilsToCoord", ScriptRoutine(&MilsToCoord));
    BindRoutine("JkwsToCoord", ScriptRoutine(&JkwsToCoord));
    BindRoutine("InchesToCoord", ScriptRoutine(&InchesToCoord));
    BindRoutine("CoordToMMs", ScriptRoutine(&CoordToMMs));
    BindRoutine("CoordToCMs", ScriptRoutine(&CoordToCMs));
    BindRoutine("CoordToMs", ScriptRoutine(&CoordToMs));
    BindRoutine("MMsToCoord", ScriptRoutine(&MMsToCoord));
    BindRoutine("CMsToCoord", ScriptRoutine(&CMsToCoord));
    BindRoutine("MsToCoord", ScriptRoutine(&MsToCoord));
    BindRoutine("MetricString", ScriptRoutine(&MetricString));
    BindRoutine("ImperialString", ScriptRoutine(&ImperialString));
    BindRoutine("ExtractValueAndUnitFromString", ScriptRoutine(&ExtractValueAndUnitFromString));
    BindRoutine("StringToCoordUnit", ScriptRoutine(&StringToCoordUnit));
    BindRoutine("CoordUnitToString", ScriptRoutine(&CoordUnitToString));
    BindRoutine("CoordUnitToStringFixedDecimals", ScriptRoutine(&CoordUnitToStringFixedDecimals));
    BindRoutine("CoordUnitToStringNoUnit", ScriptRoutine(&CoordUnitToStringNoUnit));
    BindRoutine("CoordUnitToStringWithAccuracy", ScriptRoutine(&CoordUnitToStringWithAccuracy));
    BindRoutine("GetDisplayStringFromLocation", LocationUnitRoutine([](const TLocation& L, sch::TUnit U) {
                    return GetDisplayStringFromLocation(L, U);
                }));
    BindRoutine("GetCurrentDocumentUnit", ScriptRoutine(&GetCurrentDocumentUnit));
    BindRoutine("GetCurrentDocumentUnitSystem", ScriptRoutine(&GetCurrentDocumentUnitSystem));
    BindRoutine("GetSchObjectOwnerDocumentUnit", ScriptRoutine(+[](TIn<ISch_BasicContainer> o) {
                    return GetSchObjectOwnerDocumentUnit(o.Get());
                }));
    BindRoutine("StringToObjectKinds", ScriptRoutine(&StringToObjectKinds));
    BindRoutine("ObjectKindsToString", ScriptRoutine(&ObjectKindsToString));
}

void BindFilesAndGrids() {
    BindRoutine("ConvertFileName_OldbaseToJKW2004", ScriptRoutine(&ConvertFileName_OldbaseToJKW2004));
    BindRoutine("GetResolvedSheetFileName", ScriptRoutine(+[](const QString& name, TIn<IProject> project) {
                    return GetResolvedSheetFileName(name, project.Get());
                }));
    BindRoutine("ConvertSheetFileNameToFullPath_DeviceSheet",
                ScriptRoutine(&ConvertSheetFileNameToFullPath_DeviceSheet));
    BindRoutine("GetDeviceSheetFullPath_DesignItem", ScriptRoutine(&GetDeviceSheetFullPath_DesignItem));
    BindRoutine("Sch_GetOwnerProject",
                ScriptRoutine(+[](TIn<ISch_BasicContainer> o) { return Sch_GetOwnerProject(o.Get()); }));
    BindRoutine("AlignToGridIncrease", ScriptRoutine(&AlignToGridIncrease));
    BindRoutine("AlignToGridClosest", ScriptRoutine(&AlignToGridClosest));
    BindRoutine("AlignToGridDecrease", ScriptRoutine(&AlignToGridDecrease));
    BindRoutine("DestroySchComponent", ScriptRoutine(&DestroySchComponent));
    BindRoutine("DestroySchImplementation", ScriptRoutine(&DestroySchImplementation));
    BindRoutine("DestroySchParameter", ScriptRoutine(&DestroySchParameter));
}

void BindCorvane() {
    BindRoutine("CorvanePortTypeToString", ScriptRoutine(&CorvanePortTypeToString));
    BindRoutine("StringToCorvanePortType", ScriptRoutine(&StringToCorvanePortType));
    BindRoutine("CorvaneComponentKindToString", ScriptRoutine(&CorvaneComponentKindToString));
    BindRoutine("StringToCorvaneComponentKind", ScriptRoutine(&StringToCorvaneComponentKind));
    BindRoutine("GetCorvanePortKind",
                ScriptRoutine(+[](TIn<ICorvane_Port> p) { return GetCorvanePortKind(p.Get()); }));
    BindRoutine("CorvaneComponentInterfaceTypeToString",
                ScriptRoutine(&CorvaneComponentInterfaceTypeToString));
    BindRoutine("StringToCorvaneComponentInterfaceType",
                ScriptRoutine(&StringToCorvaneComponentInterfaceType));
    BindRoutine("GetLinkedCorvanePort",
                ScriptRoutine(+[](TIn<ICorvane_Port> p) { return GetLinkedCorvanePort(p.Get()); }));
    // The options may be left out: the search then stops nowhere and skips nothing. Each
    // search is published under both of its names.
    for (const char* name : {"GetFinalLinkedCorvanePort", "FindTerminalCorvanePort"})
        BindDefaultRoutine(name, ScriptRoutine(+[](TIn<ICorvane_Port> p, int32_t options) {
                               return GetFinalLinkedCorvanePort(p.Get(), FindOptions(options));
                           }),
                           {TScriptValue(int64_t{0})});
    for (const char* name : {"GetFinalLinkedCorvaneComponent", "FindTerminalCorvaneComponent"})
        BindDefaultRoutine(name, ScriptRoutine(+[](TIn<ICorvane_Port> p, int32_t options) {
                               return GetFinalLinkedCorvaneComponent(p.Get(), FindOptions(options));
                           }),
                           {TScriptValue(int64_t{0})});
    BindRoutine("GetState_CorvanePin_HarnessEntry",
                ScriptRoutine(+[](TIn<ISch_Pin> p) { return GetState_CorvanePin_HarnessEntry(p.Get()); }));
    BindRoutine("SetState_CorvanePin_HarnessEntry", ScriptRoutine(+[](TIn<ISch_Pin> p, const QString& name) {
                    SetState_CorvanePin_HarnessEntry(p.Get(), name);
                }));
    BindRoutine("GetCorvanePinGroup_PortName", ScriptRoutine(+[](TIn<ICorvane_PinGroup> g) {
                    return GetCorvanePinGroup_PortName(g.Get());
                }));
    BindRoutine("GetCorvanePinGroup_HarnessType", ScriptRoutine(+[](TIn<ICorvane_PinGroup> g) {
                    return GetCorvanePinGroup_HarnessType(g.Get());
                }));
}

} // namespace

void BindSchematicRoutines() {
    BindTexts();
    BindObjects();
    BindCoordinates();
    BindFilesAndGrids();
    BindCorvane();
}

} // namespace script_bindings
