#pragma once

// The value helpers that the interpreter's dispatch loop and its operations share; each
// unit keeps its own copy, so the loop still inlines them, and may leave some unused.
#include "rtl/script/delphi/DCBinProg.h"

#include <array>
#include <cmath>

#include <sys/mman.h>

#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCExternalProcs.h"
#include "rtl/script/delphi/DCSymbols.h"
#include "rtl/script/delphi/DCVariantOps.h"

namespace {

const TScriptValue cEmpty;

// The value behind a reference; most values are none.
inline const TScriptValue& Value(const TScriptValue& v) {
    return v.IsRef() ? v.Deref() : v;
}

[[noreturn]] void StackEmpty() {
    throw EScriptRunError(QStringLiteral("Stack is empty"));
}

template <class TStack> auto PopBack(TStack& stack) {
    if (stack.empty()) StackEmpty();
    auto top = std::move(stack.back());
    stack.pop_back();
    return top;
}

// A reference that does not own its target: the target is a global or a data-stack slot,
// which outlives the call the reference is made for.
[[maybe_unused]] TScriptValue RefTo(TScriptValue& target) {
    TScriptValue& v = target.Deref();
    return TScriptValue::Ref(std::shared_ptr<TScriptValue>(std::shared_ptr<TScriptValue>(), &v));
}

bool IsScalarForEquality(const TScriptValue& v) {
    const auto k = v.Kind();
    return k == TScriptValue::vkEmpty || k == TScriptValue::vkNull || k == TScriptValue::vkInteger ||
           k == TScriptValue::vkObject;
}

// Equality as scripts see it: objects by identity, Null as 0, Empty only equal to Empty.
[[maybe_unused]] bool ScriptEqual(const TScriptValue& a, const TScriptValue& b) {
    const int64_t* x = a.IntegerPtr();
    const int64_t* y = b.IntegerPtr();
    if (x && y) return *x == *y;
    if (const QString* t = a.TextPtr())
        if (const QString* u = b.TextPtr()) return *t == *u;
    if (a.Kind() == TScriptValue::vkObject && b.Kind() == TScriptValue::vkObject)
        return a.AsObject().get() == b.AsObject().get();
    if (!IsScalarForEquality(a) || !IsScalarForEquality(b)) return VariantBinary(bcEqual, a, b).AsBoolean();
    if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
    auto asNumber = [](const TScriptValue& v) -> int64_t {
        if (v.IsNull()) return 0;
        if (v.Kind() == TScriptValue::vkObject) return reinterpret_cast<intptr_t>(v.AsObject().get());
        return v.AsInteger();
    };
    return asNumber(a) == asNumber(b);
}

// The ordering comparisons: integers directly, everything else as the value operations say.
[[maybe_unused]] bool Compare(int32_t op, const TScriptValue& a, const TScriptValue& b) {
    const int64_t* x = a.IntegerPtr();
    const int64_t* y = b.IntegerPtr();
    if (x && y) {
        switch (op) {
        case bcGreaterEq:
            return *x >= *y;
        case bcLessEq:
            return *x <= *y;
        case bcGreater:
            return *x > *y;
        default:
            return *x < *y;
        }
    }
    return VariantBinary(op, a, b).AsBoolean();
}

// +, -, *, div and mod on two integers in place; false when the operands are no integers
// or the result leaves 64 bits, then the value operation decides.
__attribute__((always_inline)) inline bool IntegerArith(int32_t op, int64_t a, int64_t b, int64_t& r) {
    switch (op) {
    case bcAdd:
        return !__builtin_add_overflow(a, b, &r);
    case bcSub:
        return !__builtin_sub_overflow(a, b, &r);
    case bcMul:
        return !__builtin_mul_overflow(a, b, &r);
    case bcIntDiv:
        if (b == 0 || (b == -1 && a == INT64_MIN)) return false;
        r = a / b;
        return true;
    case bcMod:
        if (b == 0) return false;
        r = b == -1 ? 0 : a % b;
        return true;
    default:
        return false;
    }
}

__attribute__((always_inline)) inline bool FastArith(int32_t op, TScriptValue& x, const TScriptValue& y) {
    int64_t* a = x.IntegerPtr();
    const int64_t* b = y.IntegerPtr();
    int64_t r;
    if (!a || !b || !IntegerArith(op, *a, *b, r)) return false;
    *a = r;
    return true;
}

} // namespace
