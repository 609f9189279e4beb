// InstrumentTypes_imp: the text events of the instrument widgets and the display, panel,
// size, side, check, button drawing, background and LED scheme constants.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

void Register_InstrumentTypes_imp() {
    const TBindingUnitStart unit("InstrumentTypes_imp");
    // A false start ends a repeated registration before any event type or list is added twice.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    // Builds one parameter description; byRef marks a parameter whose new value goes back to the
    // caller, as the text of both events does.
    auto param = [](const char* type, bool byRef = false) {
        return TParamDesc{QString::fromLatin1(type), 4, byRef, false};
    };
    // The signature only describes the handler's shape: its adapter stays empty, as there is
    // nothing here to call.
    RegisterEventType(
        QStringLiteral("TGetTextFloatEvent"),
        TScriptSignature{{param("TObject"), param("string", true), param("Double")}, {}, mkMethod, {}});
    RegisterEventType(
        QStringLiteral("TGetTextFloatExEvent"),
        TScriptSignature{{param("TObject"), param("string", true), param("Double"), param("TInstrumentSide")},
                         {},
                         mkMethod,
                         {}});
    TBindingList& constants = lists.Add(QStringLiteral("InstrumentTypes_imp.Constants"));
    // Each call numbers from 0 again, so every enumeration needs a call of its own: dsWhite is 0
    // and dsRedLed is 10.
    BindEnumConstants(constants, {"dsWhite", "dsGray", "dsCream", "dsRed", "dsOrange", "dsLilac", "dsBlue",
                                  "dsGreen", "dsPaleGreen", "dsBronze", "dsRedLed"});
    // The names follow the C++ order because scripts pass these numbers to routines that check
    // them against ipsMidGray and ipsGrayBlue, here 0 and 12.
    BindEnumConstants(constants, {"ipsMidGray", "ipsLightGray", "ipsDarkGray", "ipsDarkRed", "ipsOliveGreen",
                                  "ipsBlueGreen", "ipsBronze", "ipsBlueGray", "ipsGreen", "ipsBlue",
                                  "ipsGrayLilac", "ipsGrayOrange", "ipsGrayBlue"});
    BindEnumConstants(constants, {"isSmall", "isMedium", "isLarge"});
    BindEnumConstants(constants, {"isdLeftOrTop", "isdRightOrBottom"});
    BindEnumConstants(constants,
                      {"icsMixed", "icsRed", "icsGreen", "icsButton", "icsRectAmber", "icsRectBlue",
                       "icsRectGreen", "icsRectPurple", "icsRectRed", "icsRectYellow", "icsAmber", "icsBlue",
                       "icsPurple", "icsYellow", "icsWhite"});
    // These are positions and not masks: dibfDisabled is 2, its place in the list, and not 4.
    BindEnumConstants(constants,
                      {"dibfPressed", "dibfBacklighted", "dibfDisabled", "dibfAddNoise", "dibfHorzGradient"});
    BindEnumConstants(constants, {"dibcNone", "dibcNormal", "dibcLightedOff", "dibcLightedOn"});
    BindEnumConstants(constants, {"iboDrawBackground", "iboDrawBorder", "iboNoise"});
    BindEnumConstants(constants, {"lcsCustom", "lcsRed", "lcsGreen", "lcsOrange", "lcsBlack", "lcsBlue",
                                  "lcsPurple", "lcsYellow", "lcsWhite"});
}

} // namespace script_bindings
