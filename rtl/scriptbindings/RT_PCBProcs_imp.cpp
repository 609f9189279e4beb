// RT_PCBProcs_imp: the PCB runtime's layer and unit routines for scripts: the layer model's
// service objects, coordinate and unit conversions and texts, layer names, fonts, locale,
// fill corners, and the layer set class TPCB_LayerSetBase with its members.
//
// A unit argument (TUnit) is read by the name scripts know it by: the registered constant
// eMetric is 1 and eImperial 0 (the schematic numbering, registered first), so 1 means
// metric here as well, and a unit result is given back in that numbering.
#include <utility>

#include "platform/StringList.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBLayerSet.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/PCBRecords.h"
#include "rtl/scriptbindings/ScriptBindings.h"

// Connects scripts to the PCB runtime through wrappers that translate what scripts pass: unit
// numbers, layer records that may be nil, string lists, handles and rectangles. Each wrapper
// converts its arguments, calls the global routine of nearly the same name and converts the
// results back. Layer sets, layer hashes and set partitions live inside script objects that hold
// the runtime's value, and the bound methods find it again from self. The registration function at
// the end binds routines, then the layer set's methods, then registers the classes and adds the
// constants.
RACKMERE_IDL_BINDING_STEPS(RT_PCBProcs_imp)

namespace script_bindings {

namespace {

// These are script numbers and not values of the C++ TUnit, so a unit must pass through UnitOf or
// ScriptUnitOf whenever it crosses.
constexpr int64_t cScriptMetric = 1;
constexpr int64_t cScriptImperial = 0;

// Maps 1 to eMetric and 0 to eImperial; another number, such as 2, raises a script error instead
// of being cast to a unit the runtime may not know.
TUnit UnitOf(int32_t scriptUnit) {
    if (scriptUnit == cScriptMetric) return eMetric;
    if (scriptUnit == cScriptImperial) return eImperial;
    throw EScriptError(QStringLiteral("%1 is no unit: eMetric or eImperial is expected").arg(scriptUnit));
}
int32_t ScriptUnitOf(TUnit unit) {
    // The reverse of UnitOf for its two units: eMetric gives 1, and whatever else comes in gives 0
    // without an error.
    return unit == eMetric ? int32_t{cScriptMetric} : int32_t{cScriptImperial};
}

// ---- routines

InterfacePtr<IPCB_Factory> PCBFactory_W() {
    // The wrapper fixes the result as an InterfacePtr, and this is the type ScriptRoutine sees;
    // the four service wrappers below do the same.
    return ::PCBFactory();
}
InterfacePtr<IPCB_LayerSetUtils> LayerSetUtils_W() {
    return ::LayerSetUtils();
}
InterfacePtr<IPCB_LayerSetUtils> LayerSet_W() {
    return ::LayerSet();
}
InterfacePtr<IPCB_LayerUtils> ILayer_W() {
    return ::ILayer();
}
InterfacePtr<IPCB_LayerUtils> LayerUtils_W() {
    return ::LayerUtils();
}

// Any nil layer answers False without a comparison.
bool LayerPairsEqual_W(const TScriptValue& l1a, const TScriptValue& l1b, const TScriptValue& l2a,
                       const TScriptValue& l2b) {
    // All four values are resolved before the first test, so an argument that LayerRecordOf
    // refuses raises its error even when an earlier one is nil.
    const uint32_t* layers[] = {LayerRecordOf(l1a), LayerRecordOf(l1b), LayerRecordOf(l2a),
                                LayerRecordOf(l2b)};
    for (const uint32_t* layer : layers)
        if (!layer) return false;
    return ::LayerPairsEqual(*layers[0], *layers[1], *layers[2], *layers[3]);
}

const TMetaClass TCustomLayerHash_Class("TCustomLayerHash", nullptr);
// The parent pointer makes TCustomLayerHash the ancestor of this class. Of the two, the
// registration function lists this one alone.
const TMetaClass TLayerHash_Class("TLayerHash", &TCustomLayerHash_Class);

// A script's layer hash.
class TLayerHashObject final : public TScriptable {
public:
    // The parameter order must match the type list given to ScriptConstructor for Create: the
    // Boolean first, then the default value, then the capacity.
    TLayerHashObject(bool AInherit, int32_t ADefaultValue, int32_t ACapacity)
        : Hash(AInherit, ADefaultValue, ACapacity) {}
    TClass ScriptClass() const override { return &TLayerHash_Class; }
    // Held by value, so it lives exactly as long as the script object; IsUniform_W lends its
    // address to the runtime for the length of one call.
    TLayerHash Hash;
};

// nil stands for a hash with no entries, which is uniform; another object is refused.
bool IsUniform_W(const TScriptValue& layerHash, const InterfacePtr<IPCB_LayerSet>& aLayerSet) {
    // A script variable passed by reference is resolved first, so that the nil tests and the cast
    // look at the value and not at the reference.
    const TScriptValue& v = layerHash.Deref();
    // Nil can arrive as a null value, an empty one or the integer 0, and all three answer True
    // before the layer set is looked at.
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0)) return true;
    // The cast gives null for an object of another class, which the next line turns into a script
    // error.
    auto* hash = dynamic_cast<TLayerHashObject*>(VariantToObject(v));
    if (!hash) throw EScriptError(QStringLiteral("IsUniform needs a layer hash"));
    return ::IsUniform(&hash->Hash, aLayerSet.Get());
}

double CoordToMMs_FullPrecision_W(int32_t c) {
    return ::CoordToMMs_FullPrecision(c);
}
QString SqrCoordToUnitString_W(double area, int32_t u, int64_t decDigits) {
    // decDigits is 64 bits wide like the default value bound for it in BindRoutines, and is
    // narrowed here to what the runtime takes.
    return ::SqrCoordToUnitString(area, UnitOf(u), static_cast<int32_t>(decDigits));
}
double UnitStrToSqrCoords_W(const QString& s, int32_t u) {
    return static_cast<double>(::UnitStrToSqrCoords(s, UnitOf(u)));
}
bool MetricString_W(QString& s, int32_t defaultUnits) {
    // The text is passed by reference, so a change the runtime makes to s goes back to the
    // script's variable next to the Boolean result.
    return ::MetricString(s, UnitOf(defaultUnits));
}
bool ImperialString_W(QString& s, int32_t defaultUnits) {
    return ::ImperialString(s, UnitOf(defaultUnits));
}
void StringToCoordUnit_W(const QString& s, int32_t& c, int32_t& u) {
    // The script's old unit is not read. The local starts as eMetric, so if the runtime leaves it
    // alone the script gets 1.
    TUnit unit = eMetric;
    ::StringToCoordUnit(s, c, unit);
    // The runtime's unit is an enum value and must be renumbered before it goes into the script's
    // variable; c needs no such step and is filled directly.
    u = ScriptUnitOf(unit);
}
void StringToRealUnit_W(const QString& s, double& r, int32_t& u) {
    TUnit unit = eMetric;
    ::StringToRealUnit(s, r, unit);
    // Same renumbering as for the coordinate version: eMetric comes out as 1 and eImperial as 0.
    u = ScriptUnitOf(unit);
}
QString CoordUnitToString_W(int32_t c, int32_t u) {
    return ::CoordUnitToString(c, UnitOf(u));
}
QString RealUnitToString_W(double r, int32_t u) {
    return ::RealUnitToString(r, UnitOf(u));
}
QString RealUnitToStringExtraDigits_W(double r, int32_t u, int32_t extraDigits) {
    return ::RealUnitToStringExtraDigits(r, UnitOf(u), extraDigits);
}
QString DistanceToFormattedString_W(double value, const QString& format, TDimensionUnit dimensionUnit,
                                    int32_t precision, const QString& prefix, const QString& suffix,
                                    int32_t displayUnit, int32_t dimensionKind, bool useTTFonts) {
    // Two kinds of unit meet in this call: dimensionUnit goes through as its own enum, while
    // displayUnit is a script number that UnitOf checks and may refuse.
    return ::DistanceToFormattedString(value, format, dimensionUnit, precision, prefix, suffix,
                                       UnitOf(displayUnit), dimensionKind, useTTFonts);
}
QString AngleToFormattedString_W(double value, const QString& format, TDimensionUnit dimensionUnit,
                                 int32_t precision, const QString& prefix, const QString& suffix,
                                 bool useTTFonts) {
    return ::AngleToFormattedString(value, format, dimensionUnit, precision, prefix, suffix, useTTFonts);
}
QString Layer2String_W(TV6_Layer l) {
    return ::Layer2String(l);
}
TV6_Layer String2Layer_W(const QString& s) {
    return ::String2Layer(s);
}

// The device context names no drawing surface here: it is checked as a handle and the
// fonts are those the system's font database knows.
void EnumFontsW_W(const TScriptValue& dc, const QString& fontName,
                  const InterfacePtr<IPCB_WideStrings>& items) {
    (void)HandleArgument(dc, hkDC);
    ::EnumFontsW(fontName, items.Get());
}
void EnumFontsA_W(const TScriptValue& dc, const QString& fontName, TScriptStrings* items) {
    (void)HandleArgument(dc, hkDC);
    if (!items) throw EScriptError(QStringLiteral("EnumFontsA needs a string list"));
    // The runtime works on a copy of the script's lines, which is written back whole afterwards.
    // If the call throws, Set is not reached and the script's list stays as it was.
    TStringList names(items->Get());
    ::EnumFontsA(fontName, names);
    items->Set(names.ToStringList());
}
int32_t LoadFontNamesW_W(const InterfacePtr<IPCB_WideStrings>& items) {
    return ::LoadFontNamesW(items.Get());
}
int32_t LoadFontNamesA_W(TScriptStrings* items) {
    if (!items) throw EScriptError(QStringLiteral("LoadFontNamesA needs a string list"));
    TStringList names(items->Get());
    // The count is kept in a local because the names still have to be written back before the
    // function can return.
    const int32_t count = ::LoadFontNamesA(&names);
    items->Set(names.ToStringList());
    return count;
}
QString GetLocaleData_W(uint32_t aID, uint32_t aFlag) {
    return ::GetLocaleData(aID, aFlag);
}
void NormalizeAngle_W(double& angle) {
    ::NormalizeAngle(angle);
}

// A fill or text object of the editor, given by the handle the script got for it.
template <int32_t (*Corner)(void*, int32_t)> int32_t FillCorner(const TScriptValue& p, int32_t expandBy) {
    // The corner routine is a template argument, so each instantiation is a separate function with
    // its own address. That gives ScriptRoutine a plain function to bind while the handle
    // conversion is written once.
    return Corner(reinterpret_cast<void*>(HandleArgument(p)), expandBy);
}
// A script's rectangle: the TCoordRect record of the schematic unit (the one scripts make)
// or of the PCB unit. Nil or another object is refused.
class TScriptCoordRect {
public:
    explicit TScriptCoordRect(const TScriptValue& value) {
        // The value is dereferenced first, so a record held in a script variable and one passed
        // directly are treated alike.
        const TScriptValue& v = value.Deref();
        if (v.Kind() == TScriptValue::vkObject) {
            // The pointer aims into the script's record object and does not own it, so this
            // wrapper must not outlive the argument it was made from.
            if (auto* sch = dynamic_cast<TRecordObject<sch::TCoordRect>*>(VariantToObject(v)))
                FSch = &sch->Value;
            if (auto* pcb = dynamic_cast<TRecordObject<TPcbCoordRect>*>(VariantToObject(v)))
                FPcb = &pcb->Value;
        }
        // Past this check at least one pointer is set, which Get and Set rely on when they use
        // FPcb without testing it.
        if (!FSch && !FPcb) throw EScriptError(QStringLiteral("FindZoomRect needs three TCoordRect records"));
    }
    // Returns a copy in the runtime's type. The braces fill by position in the order left, bottom,
    // right, top: a record with Left 0, Bottom 10, Right 30 and Top 20 becomes {0, 10, 30, 20}.
    TCoordRect Get() const {
        return FSch ? TCoordRect{FSch->Left, FSch->Bottom, FSch->Right, FSch->Top}
                    : TCoordRect{FPcb->left, FPcb->bottom, FPcb->right, FPcb->top};
    }
    // Writes through to the script's record, in the same order of sides as Get, so that Get
    // followed by Set leaves the record unchanged.
    void Set(const TCoordRect& r) {
        if (FSch)
            *FSch = {r.left, r.bottom, r.right, r.top};
        else
            *FPcb = {r.left, r.bottom, r.right, r.top};
    }

private:
    sch::TCoordRect* FSch = nullptr;
    TPcbCoordRect* FPcb = nullptr;
};
// The zoom rectangle is changed in the script's own record.
void FindZoomRect_W(const TScriptValue& farRect, const TScriptValue& closeRect,
                    const TScriptValue& zoomRect) {
    // The zoom record is resolved first and kept in a named object, because it is needed again
    // after the call; the other two are temporaries that are just read.
    TScriptCoordRect zoomRecord(zoomRect);
    // The runtime changes this copy. Should farRect or closeRect be refused, the error leaves
    // before Set and the script's zoom record keeps its old sides. A record passed in two places
    // is also read before it is written.
    TCoordRect zoom = zoomRecord.Get();
    ::FindZoomRect(TScriptCoordRect(farRect).Get(), TScriptCoordRect(closeRect).Get(), zoom);
    zoomRecord.Set(zoom);
}
bool Board_IsEmbeddedArray_W(const TScriptValue& aBoard) {
    // The handle is checked and turned into a number by HandleArgument, and that number is passed
    // on as the board's pointer.
    return ::Board_IsEmbeddedArray(reinterpret_cast<void*>(HandleArgument(aBoard)));
}

bool StringListCopy_W(const InterfacePtr<IPCB_WideStrings>& wide, TScriptStrings* list) {
    if (!list) throw EScriptError(QStringLiteral("StringListCopy needs a string list"));
    // The copy starts with the lines the list already holds, so the runtime sees them and decides
    // what becomes of them.
    TStringList names(list->Get());
    const bool copied = ::StringListCopy(wide.Get(), &names);
    // Written back whatever the result, so a False answer does not mean that the list was left
    // alone.
    list->Set(names.ToStringList());
    return copied;
}
TV6_PlotLayer LayerTypeToPlot_W(TV6_Layer l) {
    return ::LayerTypeToPlot(l);
}
TV6_Layer PlotTypeToLayer_W(TV6_PlotLayer l) {
    return ::PlotTypeToLayer(l);
}
QString ShapeToString_W(TShape s) {
    return ::ShapeToString(s);
}
QString UnitToString_W(int32_t u) {
    return ::UnitToString(UnitOf(u));
}
int32_t StringToUnit_W(const QString& s) {
    // The unit read from the text returns in script numbering, so a script can compare it with its
    // own eMetric and eImperial or pass it to UnitToString.
    return ScriptUnitOf(::StringToUnit(s));
}
QString DisplayModeToName_W(TModelDisplayMode displayMode) {
    return ::DisplayModeToName(displayMode);
}

// The unit's own script class: the routines whose plain names the schematic and general
// units hold are reached through it (RT_PCBProcs.StringToCoordUnit sets the unit it read).
const TMetaClass RT_PCBProcs_Class("RT_PCBProcs", nullptr);

// Routines whose types cross unchanged are bound directly with a leading double colon. Those that
// need a unit, nil, list or handle conversion are bound through their _W wrapper, and binding the
// global one instead would lose that conversion.
void BindRoutines() {
    const TScriptValue none = TScriptValue::Null();
    BindRoutine("PCBFactory", ScriptRoutine(&PCBFactory_W));
    BindRoutine("LayerSetUtils", ScriptRoutine(&LayerSetUtils_W));
    BindRoutine("LayerSet", ScriptRoutine(&LayerSet_W));
    BindRoutine("ILayer", ScriptRoutine(&ILayer_W));
    BindRoutine("LayerUtils", ScriptRoutine(&LayerUtils_W));
    BindRoutine("LayerPairsEqual", ScriptRoutine(&LayerPairsEqual_W));
    // One default for two parameters: the layer set may be left out and is then nil, while the
    // layer hash has to be given.
    BindDefaultRoutine("IsUniform", ScriptRoutine(&IsUniform_W), {none});
    BindRoutine("RealToMils", ScriptRoutine(&::RealToMils));
    BindRoutine("RealToMMs", ScriptRoutine(&::RealToMMs));
    // BindUnitRoutine attaches the routine to the unit's class, so a script can name this unit's
    // version explicitly.
    BindUnitRoutine(&RT_PCBProcs_Class, "CoordToMils", ScriptRoutine(&::CoordToMils));
    BindUnitRoutine(&RT_PCBProcs_Class, "CoordToMMs", ScriptRoutine(&::CoordToMMs));
    BindRoutine("CoordToMMs_FullPrecision", ScriptRoutine(&CoordToMMs_FullPrecision_W));
    BindUnitRoutine(&RT_PCBProcs_Class, "MilsToCoord", ScriptRoutine(&::MilsToCoord));
    BindUnitRoutine(&RT_PCBProcs_Class, "MMsToCoord", ScriptRoutine(&::MMsToCoord));
    BindRoutine("MilsToRealCoord", ScriptRoutine(&::MilsToRealCoord));
    BindRoutine("MMsToRealCoord", ScriptRoutine(&::MMsToRealCoord));
    // The default stands for decDigits, so a call without it asks for 0 digits; it is an int64_t
    // to match the wrapper's last parameter.
    BindDefaultRoutine("SqrCoordToUnitString", ScriptRoutine(&SqrCoordToUnitString_W),
                       {TScriptValue(int64_t{0})});
    BindRoutine("UnitStrToSqrCoords", ScriptRoutine(&UnitStrToSqrCoords_W));
    BindUnitRoutine(&RT_PCBProcs_Class, "MetricString", ScriptRoutine(&MetricString_W));
    BindUnitRoutine(&RT_PCBProcs_Class, "ImperialString", ScriptRoutine(&ImperialString_W));
    BindUnitRoutine(&RT_PCBProcs_Class, "StringToCoordUnit", ScriptRoutine(&StringToCoordUnit_W));
    BindRoutine("StringToRealUnit", ScriptRoutine(&StringToRealUnit_W));
    BindUnitRoutine(&RT_PCBProcs_Class, "CoordUnitToString", ScriptRoutine(&CoordUnitToString_W));
    BindRoutine("RealUnitToString", ScriptRoutine(&RealUnitToString_W));
    BindRoutine("RealUnitToStringExtraDigits", ScriptRoutine(&RealUnitToStringExtraDigits_W));
    BindRoutine("Degrees2Radians", ScriptRoutine(&::Degrees2Radians));
    BindRoutine("AngleToFormattedString", ScriptRoutine(&AngleToFormattedString_W));
    BindRoutine("DistanceToFormattedString", ScriptRoutine(&DistanceToFormattedString_W));
    BindRoutine("Layer2String", ScriptRoutine(&Layer2String_W));
    BindRoutine("String2Layer", ScriptRoutine(&String2Layer_W));
    BindRoutine("EnumFontsW", ScriptRoutine(&EnumFontsW_W));
    BindRoutine("EnumFontsA", ScriptRoutine(&EnumFontsA_W));
    BindRoutine("LoadFontNamesW", ScriptRoutine(&LoadFontNamesW_W));
    BindRoutine("LoadFontNamesA", ScriptRoutine(&LoadFontNamesA_W));
    BindRoutine("GetLocalizedFontName", ScriptRoutine(&::GetLocalizedFontName));
    BindRoutine("StringToWideString", ScriptRoutine(&::StringToWideString));
    BindUnitRoutine(&RT_PCBProcs_Class, "GetLocaleData", ScriptRoutine(&GetLocaleData_W));
    BindRoutine("IsLocaleLanguageJapanese", ScriptRoutine(&::IsLocaleLanguageJapanese));
    BindRoutine("IsLocaleLanguageEnglish", ScriptRoutine(&::IsLocaleLanguageEnglish));
    BindRoutine("IsLocaleLanguageAsian", ScriptRoutine(&::IsLocaleLanguageAsian));
    BindRoutine("NormalizeAngle", ScriptRoutine(&NormalizeAngle_W));
    BindRoutine("RotateCoordsAroundXY", ScriptRoutine(&::RotateCoordsAroundXY));
    // The eight corner bindings differ in the template argument alone, so the name and the
    // function must be kept in step by hand.
    BindRoutine("GetFillBLX", ScriptRoutine(&FillCorner<&::GetFillBLX>));
    BindRoutine("GetFillBLY", ScriptRoutine(&FillCorner<&::GetFillBLY>));
    BindRoutine("GetFillTLX", ScriptRoutine(&FillCorner<&::GetFillTLX>));
    BindRoutine("GetFillTLY", ScriptRoutine(&FillCorner<&::GetFillTLY>));
    BindRoutine("GetFillTRX", ScriptRoutine(&FillCorner<&::GetFillTRX>));
    BindRoutine("GetFillTRY", ScriptRoutine(&FillCorner<&::GetFillTRY>));
    BindRoutine("GetFillBRX", ScriptRoutine(&FillCorner<&::GetFillBRX>));
    BindRoutine("GetFillBRY", ScriptRoutine(&FillCorner<&::GetFillBRY>));
    BindRoutine("ConvertEncodedText2WideString", ScriptRoutine(&::ConvertEncodedText2WideString));
    BindRoutine("ConvertWideString2EncodedText", ScriptRoutine(&::ConvertWideString2EncodedText));
    BindRoutine("StringListCopy", ScriptRoutine(&StringListCopy_W));
    BindRoutine("CoordsEqual", ScriptRoutine(&::CoordsEqual));
    BindRoutine("FindZoomRect", ScriptRoutine(&FindZoomRect_W));
    BindRoutine("GetIniFileName", ScriptRoutine(&::GetIniFileName));
    BindRoutine("LayerTypeToPlot", ScriptRoutine(&LayerTypeToPlot_W));
    BindRoutine("PlotTypeToLayer", ScriptRoutine(&PlotTypeToLayer_W));
    BindRoutine("Board_IsEmbeddedArray", ScriptRoutine(&Board_IsEmbeddedArray_W));
    BindRoutine("GetStringFromRealEx", ScriptRoutine(&::GetStringFromRealEx));
    BindRoutine("ShapeToString", ScriptRoutine(&ShapeToString_W));
    BindRoutine("StringToShape", ScriptRoutine(&::StringToShape));
    BindRoutine("UnitToString", ScriptRoutine(&UnitToString_W));
    BindRoutine("StringToUnit", ScriptRoutine(&StringToUnit_W));
    BindRoutine("DisplayModeToName", ScriptRoutine(&DisplayModeToName_W));
}

// ---- the layer set class: a script's object holds one set of the runtime.

const TMetaClass EPCB_LayerSetException_Class("EPCB_LayerSetException", nullptr);
const TMetaClass TPCB_LayerSetBase_Class("TPCB_LayerSetBase", nullptr);
const TMetaClass TSetPartition_Class("TSetPartition", nullptr);

class TLayerSetObject final : public TScriptable {
public:
    // The set starts with the layers given to Create. The new object goes straight into the
    // InterfacePtr, which holds it for as long as the script object lives.
    explicit TLayerSetObject(TV6_LayerSet layers)
        : Set(new TPCB_LayerSetBase(layers)) {}
    TClass ScriptClass() const override { return &TPCB_LayerSetBase_Class; }
    InterfacePtr<IPCB_LayerSet> Set;
};

class TSetPartitionObject final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TSetPartition_Class; }
    // Held by value, so copying a partition object means making a new script object and filling
    // this member, as Replicate does below.
    TSetPartition Partition;
};

// The pointer is borrowed from the script object and is meant for use within one call, not for
// keeping.
IPCB_LayerSet* SetOf(TScriptable* self) {
    return ScriptMarshalDetail::SelfAs<TLayerSetObject>(self)->Set.Get();
}

using TSetAnswer = InterfacePtr<IPCB_LayerSet>;

// Takes the member pointer as data, so one lambda body serves all the methods without parameters.
// R is deduced from the member and settles both the result name shown to scripts and the
// conversion of the result.
template <class R> void BindSetMethod(const char* name, R (IPCB_LayerSet::*member)()) {
    RegisterMethodAs(&TPCB_LayerSetBase_Class, QString::fromLatin1(name),
                     {{},
                      ScriptMarshalDetail::ResultName<R>(),
                      mkMethod,
                      [member](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 0);
                          return TScriptType<R>::ToValue((SetOf(self)->*member)());
                      }});
}

// A member that takes a layer record: nil calls nothing and answers Empty (False or nil).
template <class R> void BindSetLayerMethod(const char* name, R (IPCB_LayerSet::*member)(uint32_t)) {
    RegisterMethodAs(&TPCB_LayerSetBase_Class, QString::fromLatin1(name),
                     {{TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
                      ScriptMarshalDetail::ResultName<R>(),
                      mkMethod,
                      [member](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          // The pointer is null for nil, so it must be tested before the member is
                          // called with the layer it points to.
                          const uint32_t* layer = LayerRecordOf(args[0]);
                          if (!layer) return EmptyResult<R>();
                          return TScriptType<R>::ToValue((SetOf(self)->*member)(*layer));
                      }});
}

void BindSetArrayMethod(const char* name, TSetAnswer (IPCB_LayerSet::*member)(void*, int32_t)) {
    RegisterMethodAs(&TPCB_LayerSetBase_Class, QString::fromLatin1(name),
                     {{TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
                      QStringLiteral("IPCB_LayerSet"),
                      mkMethod,
                      [member](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          // The vector keeps the layers alive while the runtime reads them through
                          // the bare pointer, so it has to be a local that outlasts the call.
                          std::vector<uint32_t> layers = LayerRecordArray(args[0]);
                          // The pointer and count go together: three layers give the address of
                          // the first and 3, and an empty array gives nullptr and 0.
                          return TScriptType<TSetAnswer>::ToValue((SetOf(self)->*member)(
                              layers.empty() ? nullptr : layers.data(), static_cast<int32_t>(layers.size())));
                      }});
}

// The unnamed TClass is the class the script called the method on. No script object is involved,
// so the three set operations work on their arguments alone and return the result as an interface.
TSetAnswer Complement_W(TClass, const TSetAnswer& setA) {
    return TPCB_LayerSetBase::Complement(setA.Get());
}
TSetAnswer Union_W(TClass, const TSetAnswer& setA, const TSetAnswer& setB) {
    return TPCB_LayerSetBase::Union(setA.Get(), setB.Get());
}
TSetAnswer Intersection_W(TClass, const TSetAnswer& setA, const TSetAnswer& setB) {
    return TPCB_LayerSetBase::Intersection(setA.Get(), setB.Get());
}

void BindLayerSetClass() {
    const TClass cls = &TPCB_LayerSetBase_Class;
    BindSetMethod("IsAllLayers", &IPCB_LayerSet::IsAllLayers);
    BindSetMethod("IsEmpty", &IPCB_LayerSet::IsEmpty);
    BindSetMethod("IsFinite", &IPCB_LayerSet::IsFinite);
    // Written out because the Bind helpers cover no argument, a layer record or a layer array, and
    // this one takes another layer set.
    RegisterMethodAs(cls, QStringLiteral("EqualTo"),
                     {{TParamDesc{QStringLiteral("IPCB_LayerSet"), 4}},
                      QStringLiteral("Boolean"),
                      mkMethod,
                      [](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          return TScriptValue(
                              SetOf(self)->EqualTo(TScriptType<TSetAnswer>::FromValue(args[0])));
                      }});
    BindSetLayerMethod("Include", &IPCB_LayerSet::Include);
    BindSetArrayMethod("IncludeA", &IPCB_LayerSet::IncludeA);
    // Unlike Include, which takes one layer record, Exclude takes a set of partitions and calls
    // ExcludePartitions. Layers given as an array are removed through ExcludeA.
    RegisterMethodAs(cls, QStringLiteral("Exclude"),
                     {{TParamDesc{QStringLiteral("Set"), 4}},
                      QStringLiteral("IPCB_LayerSet"),
                      mkMethod,
                      [](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          return TScriptType<TSetAnswer>::ToValue(SetOf(self)->ExcludePartitions(
                              TScriptType<TLayerPartitionSet>::FromValue(args[0])));
                      }});
    BindSetArrayMethod("ExcludeA", &IPCB_LayerSet::ExcludeA);
    BindSetMethod("LayerIterator", &IPCB_LayerSet::LayerIterator);
    BindSetMethod("ExcludeAllLayers", &IPCB_LayerSet::ExcludeAllLayers);
    BindSetMethod("ExcludeSignalLayers", &IPCB_LayerSet::ExcludeSignalLayers);
    BindSetMethod("ExcludeMechanicalLayers", &IPCB_LayerSet::ExcludeMechanicalLayers);
    BindSetMethod("ExcludeInternalPlaneLayers", &IPCB_LayerSet::ExcludeInternalPlaneLayers);
    BindSetMethod("IncludeSignalLayers", &IPCB_LayerSet::IncludeSignalLayers);
    BindSetMethod("IncludeMechanicalLayers", &IPCB_LayerSet::IncludeMechanicalLayers);
    BindSetMethod("IncludeInternalPlaneLayers", &IPCB_LayerSet::IncludeInternalPlaneLayers);
    BindSetMethod("IncludeAllLayers", &IPCB_LayerSet::IncludeAllLayers);
    BindSetMethod("IncludeStandardLayers", &IPCB_LayerSet::IncludeStandardLayers);
    BindSetMethod("IncludeMiscLayers", &IPCB_LayerSet::IncludeMiscLayers);
    // Registered as class methods, so scripts call them on TPCB_LayerSetBase itself without
    // creating a set first.
    RegisterMethodEx(cls, QStringLiteral("Complement"), mkClassMethod, ScriptClassMethod(&Complement_W));
    RegisterMethodEx(cls, QStringLiteral("Union"), mkClassMethod, ScriptClassMethod(&Union_W));
    RegisterMethodEx(cls, QStringLiteral("Intersection"), mkClassMethod, ScriptClassMethod(&Intersection_W));
    BindSetMethod("Replicate", &IPCB_LayerSet::Replicate);
    BindSetMethod("ContainsInternalPlaneLayers", &IPCB_LayerSet::ContainsInternalPlaneLayers);
    BindSetMethod("SerializeToString", &IPCB_LayerSet::SerializeToString);
    BindSetLayerMethod("Contains", &IPCB_LayerSet::Contains);
    // The script's argument is converted to a TV6_LayerSet and passed to the constructor of
    // TLayerSetObject.
    RegisterMethodEx(cls, QStringLiteral("Create"), mkConstructor,
                     ScriptConstructor<TLayerSetObject, TV6_LayerSet>());
    // Each read of the first layer is a new record object.
    RegisterMethodAs(
        cls, QStringLiteral("GetFirstLayer"),
        {{}, QStringLiteral("IDispatch"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             // The layer must be wrapped in a record for the script, which is why BindSetMethod is
             // not used here.
             return LayerRecordToVariant(SetOf(self)->GetFirstLayer());
         }});
    BindSetMethod("ToString", &IPCB_LayerSet::ToString);
    RegisterMethodAs(
        &TSetPartition_Class, QStringLiteral("Replicate"),
        {{}, QStringLiteral("TSetPartition"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             auto copy = std::make_unique<TSetPartitionObject>();
             // The copy is held by a unique_ptr until it is complete, so an exception from
             // Replicate frees it; the move below then hands ownership to the script value.
             copy->Partition = ScriptMarshalDetail::SelfAs<TSetPartitionObject>(self)->Partition.Replicate();
             return OwnedObjectToVariant(std::move(copy));
         }});
}

} // namespace

void Register_RT_PCBProcs_imp() {
    const TBindingUnitStart unit("RT_PCBProcs_imp");
    // Leaves before the lists are touched when the unit object tests false; otherwise that object
    // stays alive until all the steps below are done.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_RT_PCBProcs_imp();
    BindRoutines();
    ScriptMethods_RT_PCBProcs_imp();
    BindLayerSetClass();
    // The types are those of the TLayerHashObject constructor in the same order; the last two are
    // both int32_t, so swapping them there would still compile.
    RegisterMethodEx(&TLayerHash_Class, QStringLiteral("Create"), mkConstructor,
                     ScriptConstructor<TLayerHashObject, bool, int32_t, int32_t>());
    RegisterScriptClasses(
        {&EPCB_LayerSetException_Class, &TLayerHash_Class, &TPCB_LayerSetBase_Class, &TSetPartition_Class});
    // The class that carries the unit routines is registered after BindRoutines has attached them
    // to it.
    RegisterScriptClasses({&RT_PCBProcs_Class});
    TBindingList& constants = lists.Add(QStringLiteral("RT_PCBProcs_imp.Constants"));
    // Typed as int32_t so that scripts see an integer, while the next constant is bound as a
    // Boolean value.
    BindConstant(constants, "IgnoreLayers", int32_t{0});
    BindConstant(constants, "TRUE_FAMILY_AWARE", TScriptValue(true));
    ScriptProperties_RT_PCBProcs_imp();
}

} // namespace script_bindings
