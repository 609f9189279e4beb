/*
 * Gives the reserved words compile-time numbers and adds a 32-bit range test and a scope guard. W
 * looks each word up in cDelphiWords while the code is being built, so the enumerators follow that
 * table's order and change with it. Everything sits in an unnamed namespace, which gives each
 * including source file its own copy.
 */
#pragma once

// The reserved words' IDs and the small helpers that every part of the compiler uses.
#include "rtl/script/delphi/DCCompiler.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "rtl/script/DCModuleParser.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWords.h"
#include "rtl/script/delphi/DCVariantOps.h"

namespace {

// The ID of a reserved word: its position in the word table (a missing word fails the build).
constexpr int32_t W(std::string_view word) {
    int32_t id = 0;
    for (const char* w : cDelphiWords) {
        // The text is compared exactly, case included, and the first match wins.
        if (std::string_view(w) == word) return id;
        ++id;
    }
    // A throw cannot be part of a constant expression, so an enumerator that gets here does not
    // compile.
    throw "not a reserved word";
}

// The enum is unscoped, so its values convert to int32_t without a cast and can serve as case
// labels.
enum : int32_t {
    wAbstract = W("abstract"),
    wAnd = W("and"),
    wArray = W("array"),
    wBegin = W("begin"),
    wBetween = W("between"),
    wBreak = W("break"),
    wCase = W("case"),
    wCdecl = W("cdecl"),
    wClass = W("class"),
    wConst = W("const"),
    wConstructor = W("constructor"),
    wContinue = W("continue"),
    wDefault = W("default"),
    wDestructor = W("destructor"),
    wDispid = W("dispid"),
    wDiv = W("div"),
    wDo = W("do"),
    wDownto = W("downto"),
    wDynamic = W("dynamic"),
    wElse = W("else"),
    wEnd = W("end"),
    wExcept = W("except"),
    wExit = W("exit"),
    wFinally = W("finally"),
    wFor = W("for"),
    wForward = W("forward"),
    wFunction = W("function"),
    wGoto = W("goto"),
    wIf = W("if"),
    wImplementation = W("implementation"),
    wIndex = W("index"),
    wInterface = W("interface"),
    wLabel = W("label"),
    wLike = W("like"),
    wMessage = W("message"),
    wMod = W("mod"),
    wNil = W("nil"),
    wNot = W("not"),
    wOf = W("of"),
    wOr = W("or"),
    wOut = W("out"),
    wOverload = W("overload"),
    wOverride = W("override"),
    wPascal = W("pascal"),
    wPrivate = W("private"),
    wProcedure = W("procedure"),
    wProgram = W("program"),
    wProperty = W("property"),
    wProtected = W("protected"),
    wPublic = W("public"),
    wPublished = W("published"),
    wRaise = W("raise"),
    wRead = W("read"),
    wRecord = W("record"),
    wRegister = W("register"),
    wReintroduce = W("reintroduce"),
    wRepeat = W("repeat"),
    wResourcestring = W("resourcestring"),
    wSafecall = W("safecall"),
    wShl = W("shl"),
    wShr = W("shr"),
    wStdcall = W("stdcall"),
    wThen = W("then"),
    wThreadvar = W("threadvar"),
    wTo = W("to"),
    wTry = W("try"),
    wType = W("type"),
    wUnit = W("unit"),
    wUntil = W("until"),
    wUses = W("uses"),
    wVar = W("var"),
    wVirtual = W("virtual"),
    wWhile = W("while"),
    wWith = W("with"),
    wWrite = W("write"),
    wXor = W("xor"),
};

constexpr int32_t cMaxArrayDimensions = 64;

// Both ends count: 2147483647 fits, 2147483648 does not.
[[maybe_unused]] bool Fits32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Restores a value when the scope ends, also when an error leaves it.
template <class T> class TRestore {
public:
    // The value is copied here, so create the guard before changing the variable.
    explicit TRestore(T& ref)
        : FRef(ref)
        , FSaved(ref) {}
    ~TRestore() { FRef = FSaved; }
    // A copied guard would write the saved value back a second time.
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    // Held by reference: the variable must outlive the guard.
    T& FRef;
    T FSaved;
};

} // namespace
