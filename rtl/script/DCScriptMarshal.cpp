/*
 * Exposes the set operations, Chr and CreateObject to scripts as global routines. Thin functions
 * with plain signatures let ScriptRoutine derive the argument conversion, while the two routines
 * that take any number of arguments read the raw list themselves.
 */
#include "rtl/script/DCScriptMarshal.h"

#include "rtl/script/DCWrappers.h"

namespace {

bool InSetRoutine(int64_t elem, TScriptValue set) {
    return InSet(elem, set);
}

TScriptValue MkSetRangeRoutine(int64_t lo, int64_t hi) {
    return MkSetRange(lo, hi);
}

// The uint8_t parameter sets the range: 65 gives "A", and 256 raises EScriptError during
// conversion, before this runs.
TScriptValue ChrRoutine(uint8_t x) {
    return TScriptValue(QString(QChar(x)));
}

// Op is a template argument, so each operation yields its own ordinary function whose address
// ScriptRoutine can take.
template <TScriptValue (*Op)(const TScriptValue&, const TScriptValue&)>
TScriptValue SetOp(TScriptValue a, TScriptValue b) {
    return Op(a, b);
}

bool SubSetRoutine(TScriptValue a, TScriptValue b) {
    return SubSet(a, b);
}

} // namespace

void RegisterSetRoutines() {
    RegisterMethodAs(nullptr, QStringLiteral("InSet"), ScriptRoutine(&InSetRoutine));
    RegisterMethodAs(nullptr, QStringLiteral("MkSet"),
                     ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                         std::vector<int64_t> elems;
                         // Arguments arrive last first, so MkSet(1, 2, 3) comes in as 3, 2, 1;
                         // walking backwards restores the written order.
                         for (auto it = args.rbegin(); it != args.rend(); ++it)
                             elems.push_back(it->AsInteger());
                         return MkSet(elems);
                     }));
    RegisterMethodAs(nullptr, QStringLiteral("MkSetRange"), ScriptRoutine(&MkSetRangeRoutine));
    RegisterMethodAs(nullptr, QStringLiteral("SetUnion"), ScriptRoutine(&SetOp<SetUnion>));
    RegisterMethodAs(nullptr, QStringLiteral("SetIntersection"), ScriptRoutine(&SetOp<SetIntersection>));
    RegisterMethodAs(nullptr, QStringLiteral("SetDifference"), ScriptRoutine(&SetOp<SetDifference>));
    RegisterMethodAs(nullptr, QStringLiteral("SubSet"), ScriptRoutine(&SubSetRoutine));
    RegisterMethodAs(nullptr, QStringLiteral("Chr"), ScriptRoutine(&ChrRoutine));
    // The list is passed on unreversed, so CreateObject receives its arguments last first.
    RegisterMethodAs(
        nullptr, QStringLiteral("CreateObject"),
        ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) { return CreateObject(args); }));
}
