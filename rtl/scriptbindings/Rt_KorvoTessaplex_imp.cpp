// Rt_KorvoTessaplex_imp: the board unit for scripts: the board controller, the board kinds
// and their families, and the kind of a controller IDCODE.
#include <utility>

#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(KorvoTessaplexInterfaces)

namespace script_bindings {

namespace {

// Sets of board kinds reach scripts as 16-bit values, bit n for the kind of ordinal n.
int64_t Kinds(TTessaplexKind first, TTessaplexKind last) {
    int64_t bits = 0;
    for (int k = first; k <= last; ++k)
        bits |= int64_t(1) << k;
    return bits;
}

int64_t Kinds(std::initializer_list<TTessaplexKind> kinds) {
    int64_t bits = 0;
    for (TTessaplexKind k : kinds)
        bits |= int64_t(1) << k;
    return bits;
}

} // namespace

void Register_Rt_KorvoTessaplex_imp() {
    const TBindingUnitStart unit("Rt_KorvoTessaplex_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_KorvoTessaplexInterfaces();
    lists.Add(QStringLiteral("Rt_KorvoTessaplex_imp.Records"));

    BindRoutine("GetTessaplexKindFromIdCode", ScriptRoutine(&::GetTessaplexKindFromIdCode));
    ScriptMethods_KorvoTessaplexInterfaces();

    TBindingList& constants = lists.Add(QStringLiteral("Rt_KorvoTessaplex_imp.Constants"));
    // The kinds of real boards; eTessaplexUnknown is this system's own answer for a
    // controller of no kind and is not a board kind scripts name.
    for (int k = eTessaplexA; k <= eTessaplexCustom1; ++k) {
        static const char* const names[] = {"eTessaplexA",
                                            "eTessaplexB",
                                            "eTessaplex2A",
                                            "eTessaplex3000XN",
                                            "eTessaplex3000XN_Update",
                                            "eTessaplex3000XN_Manufacture",
                                            "eTessaplex3000AL",
                                            "eTessaplex3000AL_Update",
                                            "eTessaplex3000AL_Manufacture",
                                            "eTessaplex3000LC",
                                            "eTessaplex3000LC_Update",
                                            "eTessaplex3000LC_Manufacture",
                                            "eTessaplexCustom1"};
        BindConstant(constants, names[k], TScriptValue(static_cast<int64_t>(k)));
    }
    BindConstant(constants, "eNormalMode", TScriptValue(int64_t(0)));
    BindConstant(constants, "eUpdateMode", TScriptValue(int64_t(1)));
    BindConstant(constants, "eManufactureMode", TScriptValue(int64_t(2)));
    BindConstant(constants, "cTessaplex2And3000Kinds",
                 TScriptValue(Kinds(eTessaplex2A, eTessaplex3000LC_Manufacture)));
    BindConstant(constants, "cTessaplex3000Kinds",
                 TScriptValue(Kinds(eTessaplex3000XN, eTessaplex3000LC_Manufacture)));
    BindConstant(constants, "cTessaplex3000Kinds_Normal",
                 TScriptValue(Kinds({eTessaplex3000XN, eTessaplex3000AL, eTessaplex3000LC})));
    BindConstant(
        constants, "cTessaplex3000Kinds_Update",
        TScriptValue(Kinds({eTessaplex3000XN_Update, eTessaplex3000AL_Update, eTessaplex3000LC_Update})));
    BindConstant(constants, "cTessaplex3000Kinds_Manufacture",
                 TScriptValue(Kinds({eTessaplex3000XN_Manufacture, eTessaplex3000AL_Manufacture,
                                     eTessaplex3000LC_Manufacture})));
    BindConstant(constants, "cTessaplex3000XNKinds",
                 TScriptValue(Kinds(eTessaplex3000XN, eTessaplex3000XN_Manufacture)));
    BindConstant(constants, "cTessaplex3000ALKinds",
                 TScriptValue(Kinds(eTessaplex3000AL, eTessaplex3000AL_Manufacture)));
    BindConstant(constants, "cTessaplex3000LCKinds",
                 TScriptValue(Kinds(eTessaplex3000LC, eTessaplex3000LC_Manufacture)));
    BindConstant(constants, "cTessaplexCustomKinds", TScriptValue(Kinds({eTessaplexCustom1})));

    ScriptProperties_KorvoTessaplexInterfaces();
}

} // namespace script_bindings
