/*
 * Compiles script expressions in one pass by recursive descent, appending instruction records to
 * FCode as the tokens are read. Expression, Comparison, Additive, Term and Factor go from the
 * loosest binding to the tightest, and each hands back a TOperand that is either a constant with
 * no code yet or a slot holding the value. Two constants are folded at once; otherwise an operator
 * leaves its result in the left operand's slot, so IdentFactor first copies a variable into a
 * temporary. FCode and FTables.SlotCounter belong together: code that takes back a record must
 * also give back its slot. Names the script does not declare end in ByName, which emits a lookup
 * for run time.
 */
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCCompilerWords.h"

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

// Guards the AsReal tests in Binary, so that a text constant such as '1' is not taken for the
// number one and turned into an increment.
bool IsNumberValue(const TScriptValue& v) {
    return v.Kind() == TScriptValue::vkInteger || v.Kind() == TScriptValue::vkReal;
}

} // namespace

// ---------------------------------------------------------------- expressions

THalCompiler::TOperand THalCompiler::Constant(const TScriptValue& value) {
    // A constant operand has emitted nothing and has no slot to use. It must go through ToSlot
    // before a record can name it.
    TOperand op;
    op.IsConst = true;
    op.Value = value;
    return op;
}

// The caller must already have emitted the code that fills this slot.
THalCompiler::TOperand THalCompiler::InSlot(int32_t slot) {
    TOperand op;
    op.Slot = slot;
    return op;
}

// The signs & and | bind loosest and may be doubled, unlike the words And and Or, which Term and
// Additive handle. So a = 1 & b = 2 joins two comparisons, while a = 1 and b = 2 reads as a = (1
// and b) and leaves the second = unread.
THalCompiler::TOperand THalCompiler::Expression() {
    TOperand left = Comparison();
    for (;;) {
        if (IsSym('&')) {
            Next();
            if (IsSym('&')) Next();
            left = ShortCircuit(left, true, &THalCompiler::Comparison);
        } else if (IsSym('|')) {
            Next();
            if (IsSym('|')) Next();
            left = ShortCircuit(left, false, &THalCompiler::Comparison);
        } else {
            return left;
        }
    }
}

// Takes one comparison at most, as there is no loop: in a < b = c the "= c" is left to the caller.
// The two-character signs arrive as two symbols, so the second is looked at only after the first
// is consumed.
THalCompiler::TOperand THalCompiler::Comparison() {
    const TOperand left = Additive();
    int32_t code = 0;
    if (IsSym('=')) {
        code = bcEqual;
        Next();
    } else if (IsSym('<')) {
        Next();
        code = bcLess;
        if (IsSym('=')) {
            code = bcLessEq;
            Next();
        } else if (IsSym('>')) {
            code = bcNotEqual;
            Next();
        }
    } else if (IsSym('>')) {
        Next();
        code = bcGreater;
        if (IsSym('=')) {
            code = bcGreaterEq;
            Next();
        }
    }
    // Zero stands for "no operator seen", which relies on none of the comparison opcodes being
    // zero.
    return code ? Binary(left, code, &THalCompiler::Additive) : left;
}

// Or and Xor share the level of + and -, and the loop groups from the left: 10 - 3 - 2 is (10 - 3)
// - 2 = 5. The right side is a whole Term, so 2 + 3 * 4 multiplies first and gives 14.
THalCompiler::TOperand THalCompiler::Additive() {
    TOperand left = Term();
    for (;;) {
        if (IsSym('+') || IsSym('-')) {
            const int32_t code = IsSym('+') ? bcAdd : bcSub;
            Next();
            left = Binary(left, code, &THalCompiler::Term);
        } else if (IsWord(wOr)) {
            Next();
            left = ShortCircuit(left, false, &THalCompiler::Term);
        } else if (IsWord(wXor)) {
            // Xor goes to Binary instead of ShortCircuit because its left side alone cannot settle
            // the result.
            Next();
            left = Binary(left, bcXor, &THalCompiler::Term);
        } else {
            return left;
        }
    }
}

// And binds as tightly as *, and operators of this level group from the left: 12 / 2 * 3 is 18.
// Each right operand is a single Factor, which keeps the next operator for this loop.
THalCompiler::TOperand THalCompiler::Term() {
    TOperand left = Factor();
    for (;;) {
        int32_t code = 0;
        if (IsSym('*'))
            code = bcMul;
        else if (IsSym('/'))
            code = bcDivide;
        else if (IsWord(wDiv))
            code = bcIntDiv;
        else if (IsWord(wMod))
            code = bcMod;
        else if (IsWord(wShl))
            code = bcShl;
        else if (IsWord(wShr))
            code = bcShr;
        else if (IsWord(wLike))
            code = bcLike;
        if (code) {
            Next();
            left = Binary(left, code, &THalCompiler::Factor);
        } else if (IsWord(wAnd)) {
            Next();
            left = ShortCircuit(left, true, &THalCompiler::Factor);
        } else if (IsWord(wBetween)) {
            Next();
            left = Between(left);
        } else {
            return left;
        }
    }
}

// Computes an operator on two constants with the same VariantBinary for all callers, turning its
// exceptions into compile errors at the current position. CaseStatement also uses it to compare
// the bounds of a range.
THalCompiler::TOperand THalCompiler::Fold(int32_t code, const TScriptValue& a, const TScriptValue& b) {
    try {
        return Constant(VariantBinary(code, a, b));
    } catch (const EDivisionByZero&) {
        Fail(u"Division by zero"_qs);
    } catch (const EScriptError&) {
        Fail(u"Operator not applicable to this operand type"_qs);
    }
}

// Compiles the right operand by calling level, the next tighter parsing method, then combines it
// with left. The operator token must already be consumed. Apart from a folded result, the answer
// is in left's slot, or in the slot a constant left is given here.
THalCompiler::TOperand THalCompiler::Binary(TOperand left, int32_t code, TLevel level) {
    const int32_t before = CodeSize();
    const int32_t slotBefore = FTables.SlotCounter;
    const TOperand right = (this->*level)();
    if (right.IsConst && left.IsConst) return Fold(code, left.Value, right.Value);
    // Both being constant was handled above, so left has a slot from here on. The constant goes
    // into the record through its table index and needs no slot of its own: x * 3 becomes one
    // constant-form record on the copy of x.
    if (right.IsConst) {
        const TScriptValue& c = right.Value;
        // A division stays one: x * (1 / c) is off by a unit in the last place for most c
        // (7 / 10 is not 7 * 0.1), and a value of VBScript's Currency times a real stays Currency.
        if (code == bcDivide && IsNumberValue(c) && c.AsReal() == 0) {
            Fail(u"Division by zero"_qs);
        } else if (code == bcAdd && IsNumberValue(c) && c.AsReal() == 1) {
            Emit(bcInc, left.Slot);
        } else {
            Emit(bcConstForm + code, left.Slot, FTables.AddConst(c));
        }
        return left;
    }
    // The tests below prove that the right side was one copy into the one slot taken since
    // slotBefore. Then the copy can be dropped and its source named directly: a - b gives "move t,
    // a; sub t, b" instead of two moves and a subtraction. A longer right side, such as b.c or b +
    // 1, fails the record count and keeps its slot.
    int32_t b = right.Slot;
    // A variable read only to be an operand is read in place.
    if (CodeSize() == before + 1 && FCode.back().Opcode == bcMove && FCode.back().OperandA == right.Slot &&
        right.Slot == slotBefore && FTables.SlotCounter == slotBefore + 1) {
        b = FCode.back().OperandB;
        FCode.pop_back();
        FTables.SlotCounter = slotBefore;
    }
    // A constant left gets its slot only now, after the right side. Loading it earlier would put
    // its record among those counted from before, and the check above would fail. For 5 - x, the
    // load of 5 follows the removal of the copy of x.
    const int32_t a = ToSlot(left);
    Emit(code, a, b);
    return InSlot(a);
}

// Compiles And and Or so that the right side is skipped when the left one settles the result. A
// constant left is decided while compiling, a computed one by a jump at run time.
THalCompiler::TOperand THalCompiler::ShortCircuit(TOperand left, bool isAnd, TLevel level) {
    const int32_t code = isAnd ? bcAnd : bcOr;
    if (left.IsConst) {
        // False and ..., True or ...: the right side is read but never runs.
        if (left.Value.Kind() == TScriptValue::vkBoolean && left.Value.AsBoolean() != isAnd) {
            const int32_t before = CodeSize();
            const int32_t slotMark = FTables.SlotCounter;
            const TOperand right = (this->*level)();
            // With two constants the operator is still folded, so a right operand of an unsuitable
            // type is reported even though left would settle the result.
            if (right.IsConst) return Fold(code, left.Value, right.Value);
            // Takes back what the right side left behind. Label fields and receiver texts are
            // keyed by record index, so stale entries would attach to whatever records are later
            // emitted at those indexes.
            FCode.resize(before);
            std::erase_if(FLabelFields, [before](const auto& f) { return f.first >= before; });
            std::erase_if(FReceivers, [before](const auto& r) { return r.first >= before; });
            FTables.SlotCounter = slotMark;
            return left;
        }
        // Reached for True and x, False or x, and constants that are not Boolean, such as 6 and x:
        // here the right side is needed, so no jump is made.
        return Binary(left, code, level);
    }
    // The jump lands behind the operator and finds the answer in left's slot. That works because
    // left is not constant here, so Binary leaves its result in the same slot and both paths
    // agree.
    const int32_t skip = FTables.Labels.NewLabel();
    UseLabelIn(Emit(isAnd ? bcJumpIfFalse : bcJumpIfTrue, left.Slot), true, skip);
    const TOperand result = Binary(left, code, level);
    PlaceLabel(skip);
    return result;
}

// Reads "low And high" after the word Between. The bounds are Factors, because a Term would
// swallow the And as an operator. It follows that x between 1 and n + 1 tests against n and then
// adds 1 to the result.
THalCompiler::TOperand THalCompiler::Between(TOperand left) {
    const int32_t low = ToSlot(Factor());
    ExpectWord(wAnd, u"And"_qs);
    const int32_t high = ToSlot(Factor());
    const int32_t a = ToSlot(left);
    Emit(bcBetween, a, low);
    // A record has two operands, so the upper bound follows in an extension record and must be
    // packed straight after its instruction.
    PackAll({high});
    return InSlot(a);
}

THalCompiler::TOperand THalCompiler::Factor() {
    const TNesting nesting(*this);
    switch (FTok.Code) {
    case tcInteger:
    case tcReal:
    case tcString: {
        const TScriptValue v = FTok.Value;
        Next();
        return Constant(v);
    }
    case tcIdent:
        return IdentFactor();
    case tcWord:
        if (IsWord(wNil)) {
            Next();
            // Nil is the integer constant 0, so it folds and compares like a number.
            return Constant(TScriptValue(int32_t{0}));
        }
        if (IsWord(wNot)) {
            Next();
            // Not takes one Factor and so binds tighter than any operator: not a = b means (not a)
            // = b. A computed operand is changed in its own slot, which is a temporary and not the
            // script's variable.
            const TOperand op = Factor();
            if (!op.IsConst) {
                Emit(bcNot, op.Slot);
                return op;
            }
            try {
                return Constant(VariantNot(op.Value));
            } catch (const EScriptError&) {
                Fail(u"Operator not applicable to this operand type"_qs);
            }
        }
        break;
    case tcSymbol:
        if (IsSym('(')) {
            Next();
            const TOperand op = Expression();
            ExpectSym(')', u")"_qs);
            // Brackets put even a constant into a slot, so folding ends at them: (1 + 2) * 3 folds
            // the sum to 3, loads it, and multiplies at run time.
            return InSlot(ToSlot(op));
        }
        if (IsSym('-')) {
            Next();
            const TOperand op = Factor();
            if (!op.IsConst) {
                Emit(bcNeg, op.Slot);
                return op;
            }
            try {
                return Constant(VariantNeg(op.Value));
            } catch (const EScriptError&) {
                Fail(u"Operator not applicable to this operand type"_qs);
            }
        }
        if (IsSym('+')) {
            Next();
            return Factor();
        }
        if (IsSym('[')) return ArrayConstructor();
        if (IsSym('#')) {
            Next();
            if (FTok.Code != tcInteger) Fail(u"String constant declaration error"_qs);
            // The code is cut to its low eight bits, so #65 and #321 both give "A" (321 - 256 =
            // 65).
            const auto code = static_cast<char16_t>(FTok.Value.AsInteger() & 0xFF);
            Next();
            return Constant(TScriptValue(QString(QChar(code))));
        }
        if (IsSym('$')) {
            // "$ 1F": the digits after the blank are hexadecimal.
            Next();
            bool ok = false;
            // Reads the token's text again in base 16, so "$ 10" gives 16 and not 10. A token that
            // is not an integer leaves ok false, and values above INT64_MAX are refused because
            // the result is stored signed.
            const qulonglong v = FTok.Code == tcInteger ? TokText().toULongLong(&ok, 16) : 0;
            if (!ok || v > static_cast<qulonglong>(INT64_MAX)) Fail(u"Hex constant declaration error"_qs);
            Next();
            return Constant(TScriptValue(static_cast<int64_t>(v)));
        }
        break;
    default:
        break;
    }
    FailExpectedFound(u"Expression"_qs);
}

// Compiles [a, b, ...] into a list with at least one element. The elements are evaluated into
// slots first and the list is built afterwards, so a nested constructor is complete before the
// outer list is created.
THalCompiler::TOperand THalCompiler::ArrayConstructor() {
    Next(); // '['
    const int32_t list = NewTemp();
    if (IsSym(']')) FailExpectedFound(u"Expression"_qs);
    std::vector<int32_t> elements;
    for (;;) {
        elements.push_back(ToSlot(Expression()));
        if (IsSym(']')) break;
        if (!IsSym(',')) FailExpected(u"Comma"_qs);
        Next();
    }
    Next();
    Emit(bcNewList, list, static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) {
        // The index and the element fill the two operands, so the list's slot travels in the
        // extension record that follows.
        Emit(bcListPut, static_cast<int32_t>(i), elements[i]);
        PackAll({0, list});
    }
    return InSlot(list);
}

// Compiles a call of a one-argument mathematical routine. A constant argument is computed here
// through fold, giving a real; a computed argument is replaced by the result in its own slot.
THalCompiler::TOperand THalCompiler::Intrinsic(int32_t opcode, double (*fold)(double)) {
    ExpectSym('(', u"("_qs);
    const TOperand arg = Expression();
    ExpectSym(')', u")"_qs);
    if (!arg.IsConst) {
        Emit(opcode, arg.Slot);
        return arg;
    }
    double folded = 0;
    try {
        folded = fold(arg.Value.AsReal());
    } catch (const EScriptError&) {
        Fail(u"Operator not applicable to this operand type"_qs);
    }
    // Ln(0) folds to minus infinity and Sqrt(-1) to a value that is not a number, so both go on to
    // the emitted instruction below.
    if (std::isfinite(folded)) return Constant(TScriptValue(folded));
    // Outside the routine's domain: the run raises the error a computed argument would.
    const int32_t slot = ToSlot(arg);
    Emit(opcode, slot);
    return InSlot(slot);
}

// Resolves a name in a fixed order: True and False, the script's own routines and variables, its
// constants, registered and host constants, built-in routines, class names, and last a lookup at
// run time. The order decides what hides what: a script variable named Sin hides the routine, but
// nothing can hide True.
THalCompiler::TOperand THalCompiler::IdentFactor() {
    const QString name = TokText();
    // Taken before Next replaces the token. It marks where the expression starts in the source, so
    // MemberChain can quote the text in front of a dot.
    const char* start = FTok.Raw.data();
    if (IsIdent("True") || IsIdent("False")) {
        Next();
        return Constant(TScriptValue(name.compare(u"True"_qs, Qt::CaseInsensitive) == 0));
    }
    if (TIdentListItem* item = LookupHere(name)) {
        Next();
        if (item->Kind == ikProcedure) Fail(u"Invalid procedure usage"_qs);
        if (item->Kind == ikFunction) return Postfix(CallRoutine(item).Slot, start);
        if (IsSym('(')) return Postfix(CallProcVar(item->Slot).Slot, start);
        // The copy protects the variable, because operators write to their left slot: without it x
        // + 1 would increment x itself. Binary and Assignment remove copies that turn out to be
        // needless.
        const int32_t t = NewTemp();
        Emit(bcMove, t, item->Slot);
        // Tells Arguments that the expression began with a variable. Arguments also checks the
        // record count, since a postfix or an operator may still follow.
        FLastWasVariable = true;
        return Postfix(t, start);
    }
    TScriptValue value;
    if (FTables.DeclConsts.LookupScoped(FTables.Scope, name, value)) {
        Next();
        // Indexing works on a slot, so a constant followed by a bracket is loaded instead of being
        // returned as a constant operand.
        if (IsSym('[')) return Postfix(LoadConst(value), start);
        return Constant(value);
    }
    if (IsIdent("Unassigned")) {
        Next();
        return Constant(TScriptValue());
    }
    if (const TRegisteredConstInfo* c = FindConstant(name)) {
        Next();
        return Constant(c->Value);
    }
    if (FHost.ResolveConstant && FHost.ResolveConstant(name, value)) {
        Next();
        return Constant(value);
    }
    struct TIntrinsic {
        const char* Name;
        int32_t Opcode;
        double (*Fold)(double);
    };
    static const TIntrinsic intrinsics[] = {
        {"COS", bcCos, [](double x) { return std::cos(x); }},
        {"SIN", bcSin, [](double x) { return std::sin(x); }},
        {"EXP", bcExp, [](double x) { return std::exp(x); }},
        {"LN", bcLn, [](double x) { return std::log(x); }},
        {"ARCTAN", bcArcTan, [](double x) { return std::atan(x); }},
        {"SQR", bcSqr, [](double x) { return x * x; }},
        {"SQRT", bcSqrt, [](double x) { return std::sqrt(x); }},
    };
    for (const TIntrinsic& f : intrinsics)
        if (IsIdent(f.Name)) {
            Next();
            return Intrinsic(f.Opcode, f.Fold);
        }
    // Takes one Factor, so Evaluate(s) + 1 adds to the result. The statement form in
    // IdentStatement takes a whole expression. The result replaces the text in the same slot.
    if (IsIdent("Evaluate")) {
        Next();
        const int32_t slot = ToSlot(Factor());
        Emit(bcEvaluate, slot);
        return InSlot(slot);
    }
    Next();
    // A class name before a bracket is a cast and emits nothing itself: the result is the
    // operand's own slot, ready for a member access. The operand is a single Factor, so an
    // operator inside the brackets ends in the ")" error.
    if (IsSym('(') && FindClassByName(name)) {
        Next();
        const int32_t slot = ToSlot(Factor());
        ExpectSym(')', u")"_qs);
        return Postfix(slot, start);
    }
    CheckUnknown(name);
    // Reading the optional is valid because ByName returns no value only for an assignment, which
    // needs statement to be true.
    return Postfix(RunTimeName(name, false)->Slot, start);
}

// Returns the source text from one token up to another, end excluded, with runs of blanks reduced
// to one. Both pointers must lie in FText; null, foreign or reversed ones give an empty string,
// which ByName treats as no receiver.
QString THalCompiler::SourceBetween(const char* from, const char* to) const {
    const char* begin = FText.constData();
    const char* end = begin + FText.size();
    if (!from || !to || from < begin || to > end || from >= to) return {};
    return QString::fromUtf8(from, to - from).simplified();
}

// Stops compilation on a name that nobody knows, but only when the host asks for it. Otherwise
// such a name is accepted here and left to the lookup at run time.
void THalCompiler::CheckUnknown(const QString& name) {
    if (!FHost.CheckUnknownNames) return;
    if (FHost.IsUserVariable && FHost.IsUserVariable(name)) return;
    if (IsRoutineName(name) || IsVariableName(name) || IsConstantName(name) || IsClassName(name) ||
        IsPropertyName(name) || IsNamedItem(name))
        return;
    Fail(QStringLiteral("Unknown identifier: %1").arg(name));
}

// Applies member accesses and indexes from left to right, each to the slot of the value before it.
// MemberChain takes a whole run of dots at once, so the loop goes round again only where indexes
// and members alternate.
THalCompiler::TOperand THalCompiler::Postfix(int32_t slot, const char* start) {
    for (;;) {
        if (IsSym('.')) {
            const char* dot = FTok.Raw.data();
            Next();
            Emit(bcPushObject, slot);
            slot = MemberChain(false, start, dot)->Slot;
        } else if (IsSym('[')) {
            Next();
            const std::vector<int32_t> indexes = IndexList(']');
            Emit(bcIndexN, static_cast<int32_t>(indexes.size()), slot);
            PackAll(indexes);
            // The element arrives in the slot of the first index. That slot is a temporary even
            // when the index was a variable.
            slot = indexes.front();
        } else {
            return InSlot(slot);
        }
    }
}

// Reads one or more expressions and consumes the closer; the opener must be consumed already. An
// empty list is an error, so CallProcVar tests for it before calling.
std::vector<int32_t> THalCompiler::IndexList(char closer) {
    std::vector<int32_t> found;
    for (;;) {
        found.push_back(ToSlot(Expression()));
        if (IsSym(closer)) break;
        if (!IsSym(',')) FailExpected(QString(QLatin1Char(closer)));
        Next();
    }
    Next();
    return found;
}

// Reads an optional argument list in round or square brackets, so Items[0] and Items(0) give the
// same arguments. No bracket and an empty pair both give an empty list.
std::vector<int32_t> THalCompiler::Arguments() {
    std::vector<int32_t> args;
    if (!IsSym('(') && !IsSym('[')) return args;
    const char closer = IsSym('(') ? ')' : ']';
    Next();
    if (IsSym(closer)) {
        Next();
        return args;
    }
    for (;;) {
        const int32_t before = CodeSize();
        // Cleared first, so that the test below sees only this argument. f(x) emits one move,
        // which becomes a reference; f(x + 1) emits a move and an increment, and so passes a
        // value.
        FLastWasVariable = false;
        args.push_back(ToSlot(Expression()));
        // A plain variable goes by reference, so the callee can change it.
        if (CodeSize() == before + 1 && FLastWasVariable && FCode.back().Opcode == bcMove)
            FCode.back().Opcode = bcMakeRef;
        FLastWasVariable = false;
        if (IsSym(',')) {
            Next();
            continue;
        }
        if (IsSym(')') || IsSym(']')) {
            if (!IsSym(closer)) FailExpected(QString(QLatin1Char(closer)));
            Next();
            return args;
        }
        Fail(u") or  ] expected"_qs);
    }
}

// Emits the read, call or assignment of one name, after its arguments. In a statement an
// assignment sign turns it into a store and the return is empty, which tells the caller that the
// statement is complete.
std::optional<THalCompiler::TOperand> THalCompiler::ByName(int32_t nameIndex, bool member, bool statement,
                                                           const QString& receiver) {
    std::vector<int32_t> args = Arguments();
    // Must run between Emit and PackAll: it files the receiver text under the last record, and
    // that has to be the instruction and not one of its extension records.
    const auto keepReceiver = [&] {
        if (member && !receiver.isEmpty()) FReceivers[CodeSize() - 1] = receiver;
    };
    if (statement && AtAssignment()) {
        // The assigned value becomes the last argument, after any indexes: Items[2] := 5 passes 2
        // and then 5 with a count of 2.
        args.push_back(ToSlot(Expression()));
        Emit(bcPutMember, nameIndex, static_cast<int32_t>(args.size()));
        keepReceiver();
        PackAll(args);
        return std::nullopt;
    }
    const int32_t result = NewTemp();
    if (args.empty()) {
        Emit(member ? bcGetMember : bcGetByName, result, nameIndex);
        keepReceiver();
    } else {
        // With arguments the second operand is needed for their count, so the name index moves to
        // the front of the extension data. The count does not include it.
        Emit(member ? bcCallMember : bcCallByName, result, static_cast<int32_t>(args.size()));
        keepReceiver();
        args.insert(args.begin(), nameIndex);
        PackAll(args);
    }
    return InSlot(result);
}

std::optional<THalCompiler::TOperand> THalCompiler::RunTimeName(const QString& name, bool statement) {
    const std::optional<TOperand> value = ByName(FTables.NameIndex(name), false, statement);
    Emit(bcPopObject);
    return value;
}

// Compiles the names after a dot. The caller has consumed the dot and emitted bcPushObject, and
// the single bcPopObject at the end balances that push for the whole chain. An assignment ends the
// chain with an empty result.
std::optional<THalCompiler::TOperand> THalCompiler::MemberChain(bool statement, const char* start,
                                                                const char* dot) {
    for (;;) {
        // Reserved words are accepted too, because after a dot they can only be member names.
        if (!IsIdent() && FTok.Code != tcWord) FailExpected(u"Identifier"_qs);
        const int32_t nameIndex = FTables.NameIndex(TokText());
        Next();
        const std::optional<TOperand> value = ByName(nameIndex, true, statement, SourceBetween(start, dot));
        // Each further member works on the previous one's result.
        if (value && IsSym('.')) {
            // Moving dot while start stays put makes the receiver text grow: in A.B.C it is "A"
            // for B and "A.B" for C.
            dot = FTok.Raw.data();
            Next();
            continue;
        }
        Emit(bcPopObject);
        return value;
    }
}

// Compiles a call of a routine the script declares. Arguments are pushed in order, and a
// function's result is popped into a new slot.
THalCompiler::TOperand THalCompiler::CallRoutine(TIdentListItem* routine) {
    const bool isFunction = routine->Kind == ikFunction;
    // Makes room for the result beneath the arguments, to be taken by the bcPop after the call.
    // The two must stay paired.
    if (isFunction) Emit(bcPushEmpty);
    const auto count = static_cast<int32_t>(routine->Params.size());
    const auto defaults = static_cast<int32_t>(routine->Defaults.size());
    // Defaults belong to the last parameters. With three parameters and two defaults, parameter 1
    // takes Defaults[0] and parameter 2 takes Defaults[1].
    auto pushDefault = [&](int32_t i) { Emit(bcPushConst, routine->Defaults[i - (count - defaults)]); };
    if (count > 0 && IsSym('(')) {
        Next();
        int32_t i = 0;
        for (; i < count; ++i) {
            if (i > 0) {
                // A closing bracket may come early only when the remaining parameters have
                // defaults; the loop after this one pushes them.
                if (IsSym(')') && i >= count - defaults) break;
                if (!IsSym(',')) FailExpected(u"Comma"_qs);
                Next();
            }
            // A var parameter needs the variable's own slot, so a declared variable is required
            // here and an expression is refused.
            if (routine->Params[i].Mode == pmVar) {
                if (!IsIdent()) FailExpected(u"Variable name"_qs);
                const TIdentListItem* v = LookupHere(TokText());
                if (!v || v->Kind != ikVariable)
                    Fail(QStringLiteral("Variable <%1> not defined").arg(TokText()));
                Next();
                Emit(bcPushRef, v->Slot);
            } else {
                Emit(bcPush, ToSlot(Expression()));
            }
        }
        for (; i < count; ++i)
            pushDefault(i);
        ExpectSym(')', u")"_qs);
    } else if (count > 0) {
        if (defaults < count) Fail(u"Bad parameters count"_qs);
        for (int32_t i = 0; i < count; ++i)
            pushDefault(i);
    } else if (IsSym('(')) {
        Next();
        ExpectSym(')', u")"_qs);
    }
    // For a routine, Slot holds a label number and not a data slot. The call can therefore be
    // emitted before the routine's address is known.
    UseLabelIn(Emit(bcCall), false, routine->Slot);
    // A procedure has no result. IdentFactor rejects procedures beforehand, and IdentStatement
    // ignores this operand.
    if (!isFunction) return InSlot(-1);
    const int32_t result = NewTemp();
    Emit(bcPop, result);
    return InSlot(result);
}

// Calls the routine held in a variable, with the current token at the opening bracket. Nothing is
// known here about its parameters, so neither count nor kind is checked, and the arguments go by
// slot as IndexList left them.
THalCompiler::TOperand THalCompiler::CallProcVar(int32_t slot) {
    Next(); // '('
    Emit(bcPushEmpty);
    std::vector<int32_t> args;
    if (!IsSym(')'))
        args = IndexList(')');
    else
        Next();
    Emit(bcCallExternal, slot, static_cast<int32_t>(args.size()));
    PackAll(args);
    // The result is popped even when a statement ignores it, to match the bcPushEmpty above.
    const int32_t result = NewTemp();
    Emit(bcPop, result);
    return InSlot(result);
}
