// The binding units of the instrument widget units other than the sliders and the shared
// types: each publishes its unit's classes (the leaf controls forms hold, the abstract
// bases and helper classes scripts meet as property values), its event types and the
// members of its enumerations and option sets. The units are alike, so they are one table.
#include <set>
#include <utility>
#include <vector>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// Classes no form file names: no factory, known to scripts by name only.
const TMetaClass TCustomGraphicInstrumentWithBackground_Class("TCustomGraphicInstrumentWithBackground",
                                                              &TControl_Class);
const TMetaClass TCustomGraphicInstrumentWithNoise_Class("TCustomGraphicInstrumentWithNoise",
                                                         &TCustomGraphicInstrumentWithBackground_Class);
const TMetaClass TCustomGraphicInstrumentWithInterior_Class("TCustomGraphicInstrumentWithInterior",
                                                            &TCustomGraphicInstrumentWithBackground_Class);
const TMetaClass TInstrumentTicks_Class("TInstrumentTicks", &TPersistent_Class);
const TMetaClass TInstrumentTicksInt_Class("TInstrumentTicksInt", &TInstrumentTicks_Class);
const TMetaClass TInstrumentTicksFloat_Class("TInstrumentTicksFloat", &TInstrumentTicks_Class);
const TMetaClass TInstrumentNumbers_Class("TInstrumentNumbers", &TPersistent_Class);
const TMetaClass TInstrumentNumbersInt_Class("TInstrumentNumbersInt", &TInstrumentNumbers_Class);
const TMetaClass TInstrumentNumbersFloat_Class("TInstrumentNumbersFloat", &TInstrumentNumbers_Class);
const TMetaClass TXPGradient_Class("TXPGradient", &TPersistent_Class);
const TMetaClass TGaugeNeedle_Class("TGaugeNeedle", &TPersistent_Class);
const TMetaClass TGraphGrid_Class("TGraphGrid", &TPersistent_Class);
const TMetaClass TGraphPolling_Class("TGraphPolling", &TPersistent_Class);
const TMetaClass TGraphThreshold_Class("TGraphThreshold", &TPersistent_Class);
const TMetaClass TInstrumentListBox_Class("TInstrumentListBox", &TWinControl_Class);

struct TEventParam {
    const char* Type;
    bool ByRef;
};

struct TEventType {
    const char* Name;
    std::vector<TEventParam> Params; // after the sender
};

struct TInstrumentUnit {
    const char* Unit;
    std::vector<TClass> OwnClasses;          // declared here
    std::vector<const char*> ControlClasses; // the form controls, by name
    std::vector<TEventType> Events;
    // One enumeration or option set per row, its members numbered from 0.
    std::vector<std::vector<const char*>> Enumerations;
};

const std::vector<TInstrumentUnit>& Units() {
    static const std::vector<TInstrumentUnit> units = {
        {"InstrumentBaseControls",
         {&TCustomGraphicInstrumentWithBackground_Class, &TCustomGraphicInstrumentWithNoise_Class,
          &TCustomGraphicInstrumentWithInterior_Class},
         {},
         {},
         {}},
        {"InstrumentButtons",
         {},
         {"TInstrumentButton", "TInstrumentGlyphButton"},
         {},
         {{"ilsCustom", "ilsWhite", "ilsRed", "ilsGreen", "ilsBlue", "ilsYellow", "ilsAmber", "ilsPurple"}}},
        {"InstrumentChecks",
         {},
         {"TInstrumentCheckBox", "TInstrumentRadioButton", "TInstrumentRadioGroup"},
         {},
         {{"lcaNone", "lcaToggle", "lcaRadioButton"}}},
        {"InstrumentClasses",
         {&TInstrumentTicks_Class, &TInstrumentTicksInt_Class, &TInstrumentTicksFloat_Class,
          &TInstrumentNumbers_Class, &TInstrumentNumbersInt_Class, &TInstrumentNumbersFloat_Class,
          &TXPGradient_Class},
         {},
         {},
         {}},
        {"InstrumentComms",
         {},
         {"TInstrumentTerminal"},
         {{"TTransmitCharEvent", {{"Char", false}}}},
         {{"csDOS", "csWindows", "csBlock"}, {"toEchoTransmit"}}},
        {"InstrumentDigitPanels",
         {},
         {"TInstrumentLEDsPanel", "TInstrumentNumericPanel", "TInstrumentLEDDigits"},
         {{"TDigitMouseClickEvent", {{"Integer", false}, {"TMouseButton", false}}}},
         {{"dpoDrawSeparator", "dpoGroupDigits", "dpoLeadingZeros"},
          {"ntNone", "ntUnsignedInt", "ntSignedInt", "ntFloat"},
          {"rdxBinary", "rdxOctal", "rdxDecimal", "rdxHexadecimal"}}},
        {"InstrumentExtControls",
         {},
         {"TInstrumentShape", "TInstrumentBackground", "TInstrumentEdit"},
         {},
         {{"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}}},
        {"InstrumentGauges",
         {&TGaugeNeedle_Class},
         {"TInstrumentGauge"},
         {},
         {{"goClockwise", "goInnerScale"},
          {"gdmPartial", "gdmHighlighted", "gdmFull"},
          {"gnkPin", "gnkTearDrop", "gnkTrapezoid"},
          {"gnoMarkCenter", "gnoCenterInView"}}},
        {"InstrumentGraphs",
         {&TGraphGrid_Class, &TGraphPolling_Class, &TGraphThreshold_Class},
         {"TInstrumentGraph", "TInstrumentMultiGraph"},
         {{"TGetValueEvent", {{"Double", true}}},
          {"TGetMultiValueEvent", {{"Double", true}, {"Integer", false}}}},
         {{"gzLow", "gzNormal", "gzHigh"}}},
        {"InstrumentLabels", {}, {"TInstrumentLabel", "TInstrumentCaption"}, {}, {}},
        {"InstrumentLists", {&TInstrumentListBox_Class}, {}, {}, {}},
        {"InstrumentPanels",
         {},
         {"TInstrumentBackgroundPanel", "TInstrumentPanel", "TInstrumentSilkScreen"},
         {},
         {}},
        {"InstrumentProgress",
         {},
         {"TInstrumentProgressBar"},
         {},
         {{"pboDrawInactiveArea", "pboGradient", "pboSmooth", "pboDarkenedInactive", "pboBlur"}}},
        {"InstrumentScrolls", {}, {"TInstrumentScrollBar"}, {}, {}},
    };
    return units;
}

// Each unit registers once per module, until its clean-up.
void RegisterUnit(const char* Name) {
    const QString unitName = QString::fromLatin1(Name);
    const QByteArray bindingUnit = QByteArray(Name) + "_imp";
    const TBindingUnitStart start(bindingUnit.constData());
    if (!start) return;
    const TInstrumentUnit* unit = nullptr;
    for (const TInstrumentUnit& u : Units())
        if (unitName == QLatin1String(u.Unit)) unit = &u;
    if (!unit) throw EScriptError(QStringLiteral("No binding unit %1_imp").arg(unitName));

    TBindingUnitLists& lists = ModuleBindingLists();
    TBindingList& classes = lists.Add(unitName + QStringLiteral("_imp.Classes"));
    for (TClass cls : unit->OwnClasses) {
        RegisterScriptClass(cls);
        classes.push_back(cls);
    }
    for (const char* controlName : unit->ControlClasses) {
        // The controls are made by the form registration; a missing one is a slip of this table.
        const TClass cls = InstrumentControlClass(QString::fromLatin1(controlName));
        if (!cls)
            throw EScriptError(QStringLiteral("No instrument control %1").arg(QLatin1String(controlName)));
        RegisterScriptClass(cls);
        classes.push_back(cls);
    }
    TBindingList& events = lists.Add(unitName + QStringLiteral("_imp.Events"));
    for (const TEventType& event : unit->Events) {
        std::vector<TParamDesc> params{TParamDesc{QStringLiteral("TObject"), 4, false, false}};
        for (const TEventParam& p : event.Params)
            params.push_back(TParamDesc{QString::fromLatin1(p.Type), 4, p.ByRef, false});
        events.push_back(RegisterEventType(QString::fromLatin1(event.Name),
                                           TScriptSignature{std::move(params), {}, mkMethod, {}}));
    }
    TBindingList& constants = lists.Add(unitName + QStringLiteral("_imp.Constants"));
    for (const std::vector<const char*>& members : unit->Enumerations) {
        int32_t ordinal = 0;
        for (const char* member : members)
            BindConstant(constants, member, ordinal++);
    }
}

} // namespace

std::vector<const char*> InstrumentBindingUnitNames() {
    std::vector<const char*> names;
    for (const TInstrumentUnit& unit : Units())
        names.push_back(unit.Unit);
    return names;
}

void Register_InstrumentBaseControls_imp() {
    RegisterUnit("InstrumentBaseControls");
}
void Register_InstrumentButtons_imp() {
    RegisterUnit("InstrumentButtons");
}
void Register_InstrumentChecks_imp() {
    RegisterUnit("InstrumentChecks");
}
void Register_InstrumentClasses_imp() {
    RegisterUnit("InstrumentClasses");
}
void Register_InstrumentComms_imp() {
    RegisterUnit("InstrumentComms");
}
void Register_InstrumentDigitPanels_imp() {
    RegisterUnit("InstrumentDigitPanels");
}
void Register_InstrumentExtControls_imp() {
    RegisterUnit("InstrumentExtControls");
}
void Register_InstrumentGauges_imp() {
    RegisterUnit("InstrumentGauges");
}
void Register_InstrumentGraphs_imp() {
    RegisterUnit("InstrumentGraphs");
}
void Register_InstrumentLabels_imp() {
    RegisterUnit("InstrumentLabels");
}
void Register_InstrumentLists_imp() {
    RegisterUnit("InstrumentLists");
}
void Register_InstrumentPanels_imp() {
    RegisterUnit("InstrumentPanels");
}
void Register_InstrumentProgress_imp() {
    RegisterUnit("InstrumentProgress");
}
void Register_InstrumentScrolls_imp() {
    RegisterUnit("InstrumentScrolls");
}

} // namespace script_bindings
