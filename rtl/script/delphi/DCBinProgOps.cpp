/*
 * Runs the compiled script. Run leaves the work to RunFast or, when debugging, offers each record
 * except plain jumps to ExecuteHot for integers in place, then to Execute, which passes the less
 * common ones to ExecuteRare. CallByName takes a member's receiver from the object stack and
 * leaves the result there for a member asked of it next. CallProc is the way in for native code:
 * it sets aside the state of a run in progress, lays out the arguments and starts a run of its
 * own. Run turns C++ exceptions into jumps to the script's handlers or passes them to its caller.
 */
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCBinProgValues.h"

#include <array>
#include <cmath>

#include <sys/mman.h>

#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCStackRoom.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCExternalProcs.h"
#include "rtl/script/delphi/DCSymbols.h"
#include "rtl/script/delphi/DCVariantOps.h"

namespace {

// What a member is asked of when the receiver holds a value that is no object (a number, a
// text): told apart from nil, so that the error names what the script did wrong.
class TNoObjectMark final : public TScriptObject {
public:
    int32_t GetIDOfName(const QString&) override { return cUnknownDispID; }
    TScriptResult Invoke(int32_t, uint16_t, std::vector<TScriptValue>&, TScriptValue*, TExcepInfo*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// There is one shared instance because CallByName recognises the mark by comparing pointers; a
// second one would be taken for a real receiver and invoked.
const TScriptObjectPtr& NoObjectMark() {
    static const TScriptObjectPtr mark = std::make_shared<TNoObjectMark>();
    return mark;
}

// The object stack's entry for a receiver: the object; none for nil (to a script nil is 0,
// as are Empty and Null); the mark for any other value.
TScriptObjectPtr ReceiverOf(const TScriptValue& value) {
    switch (value.Kind()) {
    case TScriptValue::vkObject:
        return value.AsObject();
    case TScriptValue::vkEmpty:
    case TScriptValue::vkNull:
        return nullptr;
    case TScriptValue::vkInteger:
        return value.AsInteger() == 0 ? nullptr : NoObjectMark();
    default:
        return NoObjectMark();
    }
}

} // namespace

// ---------------------------------------------------------------- run loop

void TBinProg::Run() {
    TDelphiRunner::TCurrentScope current(FRunner);
    FStop.store(false, std::memory_order_relaxed);
    TAbstractDebugObject* debug = FRunner ? FRunner->GetDebugObject() : nullptr;
    if (debug) debug->Pause(false);
    TBinProgThreadVars& v = FVars;
    // A deferred error is still raised after the run was told to stop, so the loop is entered for
    // it even when Stopped() holds; a stop request from the debug object ends the run regardless.
    while ((!Stopped() || !FDeferredError.isEmpty()) && !(debug && debug->IsStopRequested())) {
        if (v.Pc < 0) v.Pc = 0;
        try {
            // Thrown inside the try, so that the script's own handlers can take it like any other
            // error. The exchange empties FDeferredError, otherwise it would be thrown again on
            // the next round.
            if (!FDeferredError.isEmpty()) {
                FStop.store(false, std::memory_order_relaxed);
                throw EScriptRunError(std::exchange(FDeferredError, QString()));
            }
            if (!FDebugMode && !debug) {
                if (RunFast()) return;
                continue;
            }
            // The program counter lives in a register here and is stored back whenever
            // other code may read or change it.
            int32_t pc = v.Pc;
            const auto count = static_cast<uint32_t>(FCount);
            for (;;) {
                // The cast folds two tests into one: -1 becomes 4294967295 and so is past the
                // count as well.
                if (static_cast<uint32_t>(pc) >= count) {
                    // Below 0: the run was reset; past the last record: the code ended.
                    v.Pc = -1;
                    return;
                }
                if (FDebugMode) {
                    v.Pc = pc;
                    DebugHook();
                    pc = v.Pc;
                    if (Stopped()) break;
                }
                const TInstruction& ins = FCode[pc];
                if (ins.Opcode == bcJump) {
                    pc = ins.OperandA;
                } else if (!ExecuteHot(ins, pc)) {
                    // Execute finds Pc already at the next record: a skip is then a plain ++Pc,
                    // and bcCall can push Pc as its return address. FCurrent keeps the index of
                    // the record itself for error positions and the call site cache.
                    FCurrent = pc;
                    v.Pc = pc + 1;
                    const bool goOn = Execute(ins);
                    pc = v.Pc;
                    if (!goOn) {
                        v.Pc = -1;
                        return;
                    }
                }
                if (Stopped() || (debug && debug->IsStopRequested())) {
                    v.Pc = pc;
                    break;
                }
            }
            continue;
        } catch (const EScriptAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (v.ErrorIndex == -1) v.ErrorIndex = FCurrent;
            v.LastMessage = ExceptionText(e);
            v.OperandCursor = 0;
            // Under the debugger an error stops the run at its line, unless the script's own
            // except block takes it, or that of a script that called into this one, or the
            // runner raises its errors to the code that called it.
            if (!FDebugMode || InExceptBlock() ||
                (FRunner && (FRunner->UseExceptions || FRunner->CallerHandlesErrors()))) {
                // True has set Pc to a handler, and the loop resumes there. False means this run
                // has no try block open, and the exception goes to the code that called Run, for a
                // nested call by way of CallProc.
                if (!Unwind()) throw;
                continue;
            }
            try {
                ReportError(v.LastMessage);
            } catch (const EScriptAbort&) {
                Unwind();
                continue;
            }
        }
    }
}

// ---------------------------------------------------------------- execute

// The instructions of tight loops, on integers in place; false hands the record to Execute
// (which also covers these opcodes for every other kind of value).
__attribute__((always_inline)) inline bool TBinProg::ExecuteHot(const TInstruction& ins, int32_t& pc) {
    // A false return must leave both operands and pc untouched, because Execute then does the
    // whole record again from the start.
    switch (ins.Opcode) {
    case bcMove: {
        TScriptValue* x = OperandAddr(ins.OperandA);
        const TScriptValue* y = OperandAddr(ins.OperandB);
        if (!x || !y) return false;
        int64_t* a = x->IntegerPtr();
        const int64_t* b = y->IntegerPtr();
        if (!a || !b) return false;
        *a = *b;
        ++pc;
        return true;
    }
    case bcAdd:
    case bcSub:
    case bcMul:
    case bcMod:
    case bcIntDiv:
    case bcIncBy:
    case bcDecBy: {
        TScriptValue* x = OperandAddr(ins.OperandA);
        const TScriptValue* y = OperandAddr(ins.OperandB);
        if (!x || !y) return false;
        const int32_t op = ins.Opcode == bcIncBy ? bcAdd : ins.Opcode == bcDecBy ? bcSub : ins.Opcode;
        if (!FastArith(op, *x, *y)) return false;
        ++pc;
        return true;
    }
    case bcConstForm + bcAdd:
    case bcConstForm + bcSub:
    case bcConstForm + bcMul:
    case bcConstForm + bcMod:
    case bcConstForm + bcIntDiv: {
        TScriptValue* x = OperandAddr(ins.OperandA);
        // Operand B is an index into the constants here, and taking bcConstForm off the opcode
        // gives the plain operation, so both forms share FastArith.
        if (!x ||
            !FastArith(ins.Opcode - bcConstForm, *x, FImage.Constants[static_cast<size_t>(ins.OperandB)]))
            return false;
        ++pc;
        return true;
    }
    case bcInc:
    case bcDec: {
        TScriptValue* x = OperandAddr(ins.OperandA);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        int64_t r;
        // The result goes to r first, so on overflow the slot still has its old value when Execute
        // hands the record to VariantBinary.
        if (!a ||
            (ins.Opcode == bcInc ? __builtin_add_overflow(*a, 1, &r) : __builtin_sub_overflow(*a, 1, &r)))
            return false;
        *a = r;
        ++pc;
        return true;
    }
    case bcLoadInt: {
        TScriptValue* x = OperandAddr(ins.OperandA);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        if (!a) return false;
        *a = ins.OperandB;
        ++pc;
        return true;
    }
    case bcSkipIfLessEqImm:
    case bcSkipIfGreaterEqImm:
    case bcSkipIfGreaterImm:
    case bcSkipIfLessImm: {
        const TScriptValue* x = OperandAddr(ins.OperandA);
        const int64_t* a = x ? x->IntegerPtr() : nullptr;
        if (!a) return false;
        const int64_t b = ins.OperandB;
        const int32_t op = ins.Opcode;
        const bool skip = op == bcSkipIfLessEqImm      ? *a <= b
                          : op == bcSkipIfGreaterEqImm ? *a >= b
                          : op == bcSkipIfGreaterImm   ? *a > b
                                                       : *a < b;
        // At record 10 a skip goes on at 12; without one the record at 11 is next, and if that is
        // a jump to 4, pc becomes 4 straight away.
        pc += skip ? 2 : 1;
        // A loop's test is followed by its jump back: take it here, saving one dispatch
        // (the debugger sees every record, so not in debug mode).
        if (!skip && !FDebugMode && pc < FCount && FCode[pc].Opcode == bcJump) pc = FCode[pc].OperandA;
        return true;
    }
    default:
        return false;
    }
}

bool TBinProg::Execute(const TInstruction& ins) {
    int32_t op = ins.Opcode;
    TScriptValue* x = OperandAddr(ins.OperandA);
    // An operand without an address gets a scratch value, so the cases below can read and write x
    // unchecked; what they store there is lost. It is emptied first, or a value left by an earlier
    // record would be read.
    if (!x) {
        FScratch = TScriptValue();
        x = &FScratch;
    }
    const TScriptValue* y;
    // A constant-form opcode is brought down to its plain one, so one case serves both; from here
    // on the cases go by op, as ins.Opcode still has the offset.
    if (op > bcConstForm && op <= bcConstForm + 26) {
        op -= bcConstForm;
        y = &FImage.Constants[static_cast<size_t>(ins.OperandB)];
    } else if (op == bcCallRegistered || (op >= bcNeg && op <= bcSqrt) || op > 999) {
        y = &cEmpty;
    } else {
        const TScriptValue* at = OperandAddr(ins.OperandB);
        y = at ? &at->Deref() : &cEmpty;
    }
    TBinProgThreadVars& v = FVars;
    switch (op) {
    case bcNop:
        return true;
    case bcAdd:
    case bcIncBy:
        if (FastArith(bcAdd, *x, *y)) return true;
        if (QString* s = x->TextPtr())
            if (const QString* t = y->TextPtr()) {
                s->append(*t);
                return true;
            }
        *x = VariantBinary(bcAdd, *x, *y);
        return true;
    case bcSub:
    case bcDecBy:
        if (!FastArith(bcSub, *x, *y)) *x = VariantBinary(bcSub, *x, *y);
        return true;
    case bcMul:
    case bcIntDiv:
    case bcMod:
        if (!FastArith(op, *x, *y)) *x = VariantBinary(op, *x, *y);
        return true;
    case bcGreaterEq:
    case bcLessEq:
    case bcGreater:
    case bcLess:
        *x = Compare(op, x->Deref(), *y);
        return true;
    case bcEqual:
        *x = ScriptEqual(x->Deref(), *y);
        return true;
    case bcNotEqual:
        *x = !ScriptEqual(x->Deref(), *y);
        return true;
    // The two "or equal" skips ask for the opposite strict relation and negate it: 3 is not
    // greater than 3, so the record after this one is skipped. A pair for which Compare denies
    // both strict relations therefore skips here, but not in bcSkipIfGreater or bcSkipIfLess.
    case bcSkipIfLessEq:
        if (!Compare(bcGreater, x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfGreaterEq:
        if (!Compare(bcLess, x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfGreater:
        if (Compare(bcGreater, x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfLess:
        if (Compare(bcLess, x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfEqual:
        if (ScriptEqual(x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfNotEqual:
        if (!ScriptEqual(x->Deref(), *y)) ++v.Pc;
        return true;
    case bcSkipIfLessEqImm:
    case bcSkipIfGreaterEqImm:
    case bcSkipIfGreaterImm:
    case bcSkipIfLessImm: {
        const int64_t* a = x->Deref().IntegerPtr();
        if (!a) return true;
        const int64_t b = ins.OperandB;
        const bool skip = op == bcSkipIfLessEqImm      ? *a <= b
                          : op == bcSkipIfGreaterEqImm ? *a >= b
                          : op == bcSkipIfGreaterImm   ? *a > b
                                                       : *a < b;
        if (skip) ++v.Pc;
        return true;
    }
    case bcJumpIfNot: {
        const TScriptValue& a = x->Deref();
        // A boolean is tested as it is; any other kind goes through VariantNot, so a number or
        // text counts the way the script's own "not" counts it.
        const bool jump = a.Kind() == TScriptValue::vkBoolean ? !a.AsBoolean() : VariantNot(a).AsBoolean();
        if (jump) v.Pc = ins.OperandB;
        return true;
    }
    case bcJumpIfTrue: {
        const TScriptValue& a = x->Deref();
        const int64_t* i = a.IntegerPtr();
        // Only true or the integer -1 jumps here, and in the next case only false or 0. With -1
        // every bit is set, so or-ing more into it changes nothing, and 0 stays 0 under "and"; for
        // 5 neither record jumps.
        if ((a.Kind() == TScriptValue::vkBoolean && a.AsBoolean()) || (i && *i == -1)) v.Pc = ins.OperandB;
        return true;
    }
    case bcJumpIfFalse: {
        const TScriptValue& a = x->Deref();
        const int64_t* i = a.IntegerPtr();
        if ((a.Kind() == TScriptValue::vkBoolean && !a.AsBoolean()) || (i && *i == 0)) v.Pc = ins.OperandB;
        return true;
    }
    case bcLoadConst:
        *x = FImage.Constants[static_cast<size_t>(ins.OperandB)];
        return true;
    case bcMove: {
        int64_t* a = x->IntegerPtr();
        const int64_t* b = y->IntegerPtr();
        if (a && b)
            *a = *b;
        else if (x != y)
            *x = *y;
        return true;
    }
    case bcLoadInt:
        *x = TScriptValue(ins.OperandB);
        return true;
    // Only the low 16 bits count: 1 and 65535 give true, 65536 gives false.
    case bcLoadBool:
        *x = TScriptValue((ins.OperandB & 0xFFFF) != 0);
        return true;
    case bcInc:
    case bcDec: {
        int64_t* a = x->IntegerPtr();
        int64_t r;
        if (a && !(op == bcInc ? __builtin_add_overflow(*a, 1, &r) : __builtin_sub_overflow(*a, 1, &r)))
            *a = r;
        else
            *x = VariantBinary(op == bcInc ? bcAdd : bcSub, *x, TScriptValue(int32_t{1}));
        return true;
    }
    case bcNeg: {
        int64_t* a = x->IntegerPtr();
        // INT64_MIN has no positive counterpart in 64 bits, and negating it is undefined in C++,
        // so VariantNeg gets it along with the non-integers.
        if (a && *a != INT64_MIN)
            *a = -*a;
        else
            *x = VariantNeg(*x);
        return true;
    }
    case bcPush:
        v.Data.Push(*x);
        return true;
    case bcPushEmpty:
        v.Data.Push();
        return true;
    case bcPushRef:
        v.Data.Push(RefTo(*x));
        return true;
    case bcPushConst:
        v.Data.Push(FImage.Constants[static_cast<size_t>(ins.OperandA)]);
        return true;
    case bcPop: {
        // The value comes off the stack even when operand A names no slot, so the depth stays
        // right. The address is looked up again after the pop, since x was resolved before it and
        // may be the scratch value.
        TScriptValue top = v.Data.Pop();
        if (TScriptValue* target = OperandAddr(ins.OperandA)) *target = std::move(top);
        return true;
    }
    case bcCall:
        v.SplitReturns();
        // Pc already points past this record, so that is where Return resumes. The frame is not
        // opened here but by bcEnter.
        v.ReturnStack.push_back(v.Pc);
        v.Pc = ins.OperandA;
        return true;
    case bcEnter:
        Enter(ins.OperandA, ins.OperandB);
        return true;
    case bcReturn:
        return Return();
    case bcLeave:
        // Unlike bcReturn, this ends the run without a look at return addresses or open try
        // blocks.
        CloseFrame();
        return false;
    case bcGoto:
        Goto(ins.OperandA);
        return true;
    default:
        return ExecuteRare(ins, op, x, const_cast<TScriptValue*>(y));
    }
}

bool TBinProg::ExecuteRare(const TInstruction& ins, int32_t op, TScriptValue* x, TScriptValue* y) {
    TBinProgThreadVars& v = FVars;
    switch (op) {
    case bcLike:
        *x = LikeMatch(x->AsText(), y->AsText());
        return true;
    case bcBetween: {
        v.OperandCursor = 0;
        // The third operand does not fit the record, so it is read as an extension, with the
        // cursor set to 0 first. Both ends belong to the range: 5 between 5 and 9 is true.
        const TScriptValue* z = OperandAddr(ReadExt());
        EndExt();
        const TScriptValue& a = x->Deref();
        *x = Compare(bcGreaterEq, a, *y) && Compare(bcLessEq, a, z ? z->Deref() : cEmpty);
        return true;
    }
    case bcShl:
    case bcShr:
    case bcOr:
    case bcXor:
    case bcAnd:
    case bcDivide:
        *x = VariantBinary(op, *x, *y);
        return true;
    case bcNot:
        *x = VariantNot(*x);
        return true;
    case bcNewList:
        *x = TScriptValue(TScriptArray(static_cast<size_t>(std::max(0, ins.OperandB))));
        return true;
    case bcListPut: {
        // The next record is data, not an instruction: its OperandA names the list's slot, and Pc
        // steps over it before the range check can throw. Positions start at 0, so a list of three
        // takes 0 to 2.
        const TInstruction& next = FCode[v.Pc];
        ++v.Pc;
        TScriptValue* list = ArgSlot(next.OperandA);
        TScriptArray* items = list ? list->Deref().MutableArray() : nullptr;
        if (!items || ins.OperandA < 0 || ins.OperandA >= static_cast<int32_t>(items->size()))
            throw EScriptRunError(QStringLiteral("Variant or safe array index out of bounds"));
        (*items)[static_cast<size_t>(ins.OperandA)] = *y;
        return true;
    }
    case bcCallByName:
    case bcCallMember: {
        v.OperandCursor = 0;
        // The name comes first among the extension operands and the argument slots follow, which
        // CallByName reads on from the same cursor; the cursor must not be reset in between.
        const int32_t name = ReadExt();
        CallByName(name, op, ins.OperandA, ins.OperandB);
        return true;
    }
    case bcGetByName:
    case bcGetMember:
        CallByName(ins.OperandB, op, ins.OperandA, 0);
        return true;
    case bcPutMember:
        v.OperandCursor = 0;
        CallByName(ins.OperandA, op, 0, ins.OperandB);
        return true;
    case bcPushObject:
        v.ObjectStack.push_back(ReceiverOf(x->Deref()));
        return true;
    case bcPushWith:
        // A value that is no object still pushes an entry, a null one, so that the matching
        // bcPopWith takes off its own entry and not an outer one.
        v.WithStack.push_back(x->Deref().Kind() == TScriptValue::vkObject ? x->Deref().AsObject() : nullptr);
        return true;
    case bcPopObject:
        PopBack(v.ObjectStack);
        return true;
    case bcPopWith:
        PopBack(v.WithStack);
        return true;
    case bcTry: {
        // The sizes noted here are what Unwind cuts the stacks back to, so an error deep in nested
        // routines returns to this state. Start is the record after this one. OperandB 1 marks an
        // except block, anything else a finally. The entries in HandlerStack and TryStack are
        // pushed as a pair and must be popped as one.
        v.HandlerStack.push_back(ins.OperandA);
        TFinalInfo t;
        t.Start = v.Pc;
        t.Handler = ins.OperandA;
        v.SplitReturns();
        t.ReturnCount = static_cast<int32_t>(v.ReturnStack.size());
        t.DataSize = v.Data.Size();
        t.FrameBase = v.FrameBase;
        t.FrameCount = v.FrameCount();
        t.IsFinally = ins.OperandB != 1;
        t.ObjectCount = static_cast<int32_t>(v.ObjectStack.size());
        t.WithCount = static_cast<int32_t>(v.WithStack.size());
        v.TryStack.push_back(t);
        return true;
    }
    case bcPopTry:
        PopTry();
        return true;
    case bcClearPending:
        // With 0, bcEndFinally just goes on to the next record, as it must for a finally block
        // entered without a jump, return or error to complete.
        v.PendingAction = 0;
        return true;
    case bcEndFinally:
        // The action is cleared before it is carried out, as Goto, Return and Raise may set it
        // again for an outer finally block: a return through two of them runs each block and comes
        // here twice.
        switch (v.PendingAction) {
        case 1:
            v.PendingAction = 0;
            Goto(v.PendingTarget);
            return true;
        case 2:
            v.PendingAction = 0;
            return Return();
        case 3:
            v.PendingAction = 0;
            Raise();
            return true;
        default:
            return true;
        }
    case bcRaise:
        // Operand -1 raises again with the message of the last error. Raise either moves Pc to a
        // handler or throws, so after it the run simply goes on from Pc.
        if (ins.OperandA != -1) v.LastMessage = x->AsText();
        v.ErrorIndex = FCurrent;
        Raise();
        return true;
    case bcIndex:
        *x = IndexGet(*y, {x->Deref()});
        return true;
    case bcIndexN: {
        v.OperandCursor = 0;
        // The slot of the first index also receives the result, hence the list of addresses. All
        // indexes are copied before the store, so the write cannot change one that is still
        // needed.
        std::vector<TScriptValue*> addrs;
        std::vector<TScriptValue> indexes;
        for (int32_t k = 0; k < ins.OperandA; ++k) {
            TScriptValue* a = OperandAddr(ReadExt());
            addrs.push_back(a);
            indexes.push_back(a ? a->Deref() : TScriptValue());
        }
        EndExt();
        TScriptValue value = IndexGet(*y, indexes);
        if (!addrs.empty() && addrs[0]) *addrs[0] = std::move(value);
        return true;
    }
    case bcIndexPut: {
        const TInstruction& next = FCode[v.Pc];
        ++v.Pc;
        // The next record is data again and carries the value's operand in its Opcode field. The
        // container is resolved afresh because IndexPut changes it in place, while y may be a
        // constant and must not be written through.
        const TScriptValue* value = OperandAddr(next.Opcode);
        TScriptValue* container = OperandAddr(ins.OperandB);
        if (!container) return true;
        IndexPut(container->Deref(), {x->Deref()}, value ? value->Deref() : cEmpty);
        return true;
    }
    case bcIndexPutN: {
        v.OperandCursor = 0;
        std::vector<TScriptValue> indexes;
        for (int32_t k = 0; k < ins.OperandA; ++k) {
            const TScriptValue* a = OperandAddr(ReadExt());
            indexes.push_back(a ? a->Deref() : TScriptValue());
        }
        const TScriptValue* value = OperandAddr(ReadExt());
        EndExt();
        TScriptValue* container = OperandAddr(ins.OperandB);
        if (container) IndexPut(container->Deref(), indexes, value ? value->Deref() : cEmpty);
        return true;
    }
    case bcMakeRef: {
        TScriptValue* target = OperandAddr(ins.OperandB);
        *x = target ? RefTo(*target) : TScriptValue();
        return true;
    }
    case bcCallRegistered:
        throw EScriptRunError(QStringLiteral("No user function is registered for this call"));
    case bcEvaluate:
        *x = FRunner->Evaluate(x->AsText());
        return true;
    case bcUseUnit:
    case bcUnloadUnit:
        if (TDCScripter* scripter = FRunner ? FRunner->Scripter() : nullptr) {
            if (ins.Opcode == bcUseUnit)
                scripter->UseUnit(x->AsText());
            else
                scripter->ReleaseUnit(x->AsText());
            return true;
        }
        throw EScriptRunError(
            QStringLiteral("Units cannot be imported by this script host: %1").arg(x->AsText()));
    case bcWrite:
        FRunner->WriteOutput(x->AsText());
        return true;
    case bcWriteln:
        FRunner->WriteOutput(x->AsText() + u'\n');
        return true;
    case bcCos:
        *x = std::cos(x->AsReal());
        return true;
    case bcSin:
        *x = std::sin(x->AsReal());
        return true;
    case bcExp: {
        const double d = std::exp(x->AsReal());
        // exp(1000) is infinite in a double and ends as an error, while exp(-1000) just gives 0.
        if (!std::isfinite(d)) throw EScriptRunError(QStringLiteral("Floating point overflow"));
        *x = d;
        return true;
    }
    case bcLn: {
        const double d = x->AsReal();
        if (d <= 0) throw EScriptRunError(QStringLiteral("Invalid floating point operation"));
        *x = std::log(d);
        return true;
    }
    case bcArcTan:
        *x = std::atan(x->AsReal());
        return true;
    case bcSqr: {
        const double d = x->AsReal();
        *x = d * d;
        return true;
    }
    case bcSqrt: {
        const double d = x->AsReal();
        if (d < 0) throw EScriptRunError(QStringLiteral("Invalid floating point operation"));
        *x = std::sqrt(d);
        return true;
    }
    case bcNewArray: {
        v.OperandCursor = 0;
        std::vector<std::pair<int32_t, int32_t>> bounds;
        for (int32_t k = 0; k < ins.OperandB; ++k) {
            const int32_t lo = ReadExt();
            const int32_t hi = ReadExt();
            bounds.emplace_back(lo, hi);
        }
        EndExt();
        NewArray(*x, bounds);
        return true;
    }
    case bcCallExternal: {
        v.OperandCursor = 0;
        CallExternal(x, ins.OperandB);
        return true;
    }
    default:
        throw EScriptRunError(QStringLiteral("Invalid operation code"));
    }
}

// ---------------------------------------------------------------- arrays and texts

TScriptValue TBinProg::IndexGet(const TScriptValue& containerRef, const std::vector<TScriptValue>& indexes) {
    // Arrays count from 0 and go one level deeper per index; texts count from 1 and use the first
    // index alone, as does an object's default property. Anything that is neither array nor object
    // is indexed as its text. Without indexes the container itself is returned.
    const TScriptValue& container = containerRef.Deref();
    if (indexes.empty()) return container;
    if (container.Kind() == TScriptValue::vkArray) {
        const TScriptValue* at = &container;
        for (const TScriptValue& index : indexes) {
            const TScriptArray& items = at->Deref().AsArray();
            const int64_t i = index.AsInteger();
            if (i < 0 || i >= static_cast<int64_t>(items.size()))
                throw EScriptRunError(QStringLiteral("Variant or safe array index out of bounds"));
            at = &items[static_cast<size_t>(i)];
        }
        return at->Deref();
    }
    if (container.Kind() == TScriptValue::vkObject) {
        std::vector<TScriptValue> args{indexes.front()};
        TScriptValue result;
        TExcepInfo info;
        if (container.AsObject()->Invoke(0, DISPATCH_PROPERTYGET, args, &result, &info) != S_SCRIPT_OK)
            throw EScriptRunError(info.Description.isEmpty()
                                      ? QStringLiteral("Object has no default property")
                                      : info.Description);
        return result;
    }
    const QString text = container.AsText();
    const int64_t i = indexes.front().AsInteger();
    // Reading outside a text gives an empty text and no error: "abc" at 1 is "a", at 4 it is
    // empty. IndexPut treats the same position as a range error.
    if (i < 1 || i > text.size()) return TScriptValue(QString());
    return TScriptValue(QString(text[static_cast<qsizetype>(i - 1)]));
}

void TBinProg::IndexPut(TScriptValue& container, const std::vector<TScriptValue>& indexes,
                        const TScriptValue& value) {
    if (container.Kind() == TScriptValue::vkObject) {
        // The value goes first and the indexes follow from last to first: for indexes 1 and 2 the
        // list is value, 2, 1.
        std::vector<TScriptValue> args{value};
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            args.push_back(*it);
        TScriptValue result;
        TExcepInfo info;
        if (container.AsObject()->Invoke(0, DISPATCH_PROPERTYPUT, args, &result, &info) != S_SCRIPT_OK)
            throw EScriptRunError(info.Description.isEmpty()
                                      ? QStringLiteral("Object has no default property")
                                      : info.Description);
        return;
    }
    if (container.Kind() == TScriptValue::vkArray) {
        TScriptValue* at = &container;
        for (const TScriptValue& index : indexes) {
            // A null from MutableArray means there are no elements to write at this level and ends
            // in the same error as a bad index. With no indexes the loop does nothing, and the
            // store after it replaces the whole container.
            TScriptArray* items = at->Deref().MutableArray();
            const int64_t i = index.AsInteger();
            if (!items || i < 0 || i >= static_cast<int64_t>(items->size()))
                throw EScriptRunError(QStringLiteral("Variant or safe array index out of bounds"));
            at = &(*items)[static_cast<size_t>(i)];
        }
        at->Deref() = value;
        return;
    }
    QString text = container.AsText();
    const int64_t i = indexes.empty() ? 0 : indexes.front().AsInteger();
    if (i < 1 || i > text.size()) throw EScriptRunError(QStringLiteral("Range check error"));
    const QString put = value.AsText();
    // Just one character is replaced: "abc" at 2 with "xy" becomes "axc". An empty text changes
    // nothing, but the position has been checked by then. The edit is made on a copy, which is why
    // the container is assigned at the end.
    if (put.isEmpty()) return;
    text[static_cast<qsizetype>(i - 1)] = put[0];
    container = TScriptValue(std::move(text));
}

void TBinProg::NewArray(TScriptValue& x, const std::vector<std::pair<int32_t, int32_t>>& bounds) {
    // Elements are kept from index 0, so an element's index is its script index; low
    // bounds below 0 cannot be kept so and are refused.
    constexpr int64_t cMaxElements = int64_t{1} << 26;
    int64_t total = 1;
    bool ok = !bounds.empty() && bounds.size() <= 64;
    for (const auto& [lo, hi] : bounds) {
        if (lo < 0 || hi < lo - 1) ok = false;
        // Slots below the low bound count too: 2 to 5 takes six elements, 0 to 5. An empty
        // dimension such as 0 to -1 counts as 1, or it would make the product 0 and hide the size
        // of the others. The limit is checked at each step, and 2^26 times 2^31 still fits in 64
        // bits, so the product cannot overflow first.
        total *= std::max<int64_t>(1, int64_t{hi} + 1);
        if (total > cMaxElements) ok = false;
        if (!ok) break;
    }
    if (!ok) ReportError(QStringLiteral("Error creating variant or safe array"));
    // Each call builds one dimension and gives every element an array of its own for the next:
    // bounds 0 to 1 and 0 to 2 give two arrays of three empty values. x is assigned only once the
    // whole tree is built.
    std::function<TScriptValue(size_t)> make = [&](size_t dim) -> TScriptValue {
        const size_t n = static_cast<size_t>(std::max(0, bounds[dim].second + 1));
        TScriptArray items(n);
        if (dim + 1 < bounds.size())
            for (TScriptValue& e : items)
                e = make(dim + 1);
        return TScriptValue(std::move(items));
    };
    x = make(0);
}

// ---------------------------------------------------------------- calls by name

void TBinProg::CallByName(int32_t nameIndex, int32_t opcode, int32_t dest, int32_t argCount) {
    TBinProgThreadVars& v = FVars;
    const QString& name = FImage.Names[nameIndex];
    // Kept from before the call, because dest is an offset in the caller's frame and code run by
    // the call may move FrameBase.
    const int32_t frameBase = v.FrameBase;
    // There is one list per depth of nested calls: a call made while this one runs takes the next
    // list, and a cleared list keeps its memory for later calls at its depth. The reference below
    // is held while FArgLists may grow, so that container must not move its elements when one is
    // added.
    if (FArgDepth == FArgLists.size()) FArgLists.emplace_back();
    std::vector<TScriptValue>& args = FArgLists[FArgDepth];
    // The list is emptied on the way out, so its values die with the call as before.
    struct TArgScope {
        std::vector<TScriptValue>& Args;
        size_t& Depth;
        ~TArgScope() {
            Args.clear();
            --Depth;
        }
    } scope{args, ++FArgDepth};
    // The operands name the slots last argument first; with their offsets read first,
    // each value is copied once, straight into its place.
    constexpr int32_t cFewArgs = 8;
    args.clear();
    if (argCount <= cFewArgs) {
        int32_t offsets[cFewArgs];
        for (int32_t k = argCount - 1; k >= 0; --k)
            offsets[k] = ReadExt();
        EndExt();
        for (int32_t k = 0; k < argCount; ++k) {
            if (const TScriptValue* slot = ArgSlot(offsets[k]))
                args.push_back(*slot);
            else
                args.emplace_back();
        }
    } else {
        args.resize(static_cast<size_t>(argCount));
        for (int32_t k = argCount - 1; k >= 0; --k) {
            const TScriptValue* slot = ArgSlot(ReadExt());
            if (slot) args[static_cast<size_t>(k)] = *slot;
        }
        EndExt();
    }
    // A read is asked for as method and property at once, so one record serves a call without
    // arguments and a property alike; bcPutMember asks for the property store alone.
    const uint16_t flags =
        opcode == bcPutMember ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    bool found = false;
    bool failed = false;
    TScriptResult code = S_SCRIPT_OK;
    TExcepInfo info;
    TScriptValue result;
    // False means the object does not know the name, and then found and failed both stay false;
    // otherwise just one of the two is set. The choice of error text further down depends on that
    // difference.
    auto invoke = [&](IScriptObject& object) -> bool {
        const int32_t id = object.GetIDOfName(name);
        if (id == cUnknownDispID) return false;
        code = object.Invoke(id, flags, args, &result, &info);
        found = code == S_SCRIPT_OK;
        failed = !found;
        return true;
    };
    const bool member = opcode == bcCallMember || opcode == bcGetMember || opcode == bcPutMember;
    bool onNil = false;
    bool onValue = false;
    bool asked = false;
    if (member && !v.ObjectStack.empty()) {
        // The entry is taken off before the call, because the called code may use the object stack
        // itself; the local pointer keeps the receiver alive until the call is over.
        TScriptObjectPtr target = std::move(v.ObjectStack.back());
        v.ObjectStack.pop_back();
        if (target == NoObjectMark())
            onValue = true;
        else if (target)
            invoke(*target), asked = true;
        else
            onNil = true;
    } else {
        if (FCallSites.empty()) FCallSites.resize(static_cast<size_t>(FCount));
        TCallSiteCache* site =
            FCurrent >= 0 && FCurrent < FCount ? &FCallSites[static_cast<size_t>(FCurrent)] : nullptr;
        found = FRunner->LookupGlobal(name, flags, args, result, code, info, v.WithStack, &failed, site);
        // Tried last, so whatever LookupGlobal finds under this name goes first. It gives the text
        // of the last error, and only for reads and calls, never for a put.
        if (!found && !failed && (flags & DISPATCH_METHOD) &&
            name.compare(u"ExceptionMessage"_qs, Qt::CaseInsensitive) == 0) {
            result = TScriptValue(v.LastMessage);
            found = true;
        }
    }
    // The program may have begun to be destroyed during the call, and its stacks are then left
    // alone.
    if (FDestroying) return;
    // The result becomes the receiver for a member asked of it next, as in a.b.c. It is pushed on
    // failure too, so the stack depth is the same either way, and it has to be read here before it
    // is moved into dest.
    v.ObjectStack.push_back(ReceiverOf(result));
    if (opcode != bcPutMember)
        if (TScriptValue* d = v.Data.At(frameBase + dest)) *d = std::move(result);
    if ((!found && !Stopped()) || failed) {
        v.ErrorIndex = FCurrent;
        if (onNil || onValue) {
            // The name is known well enough: what it was asked of is not there, or no object.
            const auto receiver = FImage.Receivers.find(FCurrent);
            const QString what = receiver != FImage.Receivers.end() ? receiver->second : u"the object"_qs;
            // For a nil receiver named Form and the name Close this reads "Cannot call Close: Form
            // is nil". All parts go in with one arg call, so a percent sign in a name is not taken
            // for a placeholder.
            info.Description = QStringLiteral("Cannot %1 %2: %3 is %4")
                                   .arg(opcode == bcPutMember ? u"set"_qs : u"call"_qs, name, what,
                                        onNil ? u"nil"_qs : u"not an object"_qs);
            code = DISP_E_EXCEPTION;
        } else if (info.Description.isEmpty() && !TDelphiRunner::KnownCallError(code)) {
            info.Description = QStringLiteral("Undeclared identifier: %1").arg(name);
            // An object that does not know the name, told apart from a name found nowhere.
            if (asked && !failed) info.Code = DISP_E_UNKNOWNNAME;
            code = DISP_E_EXCEPTION;
        }
        FRunner->ReportCallError(name, code, info);
    }
}

// Puts in place what CallByName also leaves behind on failure: dest written, one more entry on the
// object stack and the error index set. All of it comes ahead of the report, so it holds even if
// the report throws.
void TBinProg::DirectCallFailed(const TMethodInfo& routine, const std::exception& e, TScriptValue& dest) {
    TBinProgThreadVars& v = FVars;
    TExcepInfo info;
    const TScriptResult code = ScriptExceptionResult(e, info);
    dest = TScriptValue();
    v.ObjectStack.emplace_back();
    v.ErrorIndex = FCurrent;
    FRunner->ReportCallError(routine.Name(), code, info);
}

void TBinProg::CallExternal(TScriptValue* x, int32_t argCount) {
    std::vector<TScriptValue> args(static_cast<size_t>(std::max(0, argCount)));
    for (int32_t k = argCount - 1; k >= 0; --k) {
        const TScriptValue* slot = ArgSlot(ReadExt());
        if (slot) args[static_cast<size_t>(k)] = *slot;
    }
    EndExt();
    const TScriptValue& target = x->Deref();
    if (target.Kind() != TScriptValue::vkObject) return;
    auto launcher = std::dynamic_pointer_cast<TDCExternalProcLauncher>(target.AsObject());
    if (!launcher) return;
    TScriptValue result = launcher->Call(args);
    // The caller reserved the slot on top of the stack for a function's result.
    if (TScriptValue* slot = FVars.Data.At(FVars.Data.Size() - 1)) *slot = std::move(result);
}

// ---------------------------------------------------------------- nested calls

void TBinProg::CallProc(int32_t entry, const std::vector<TScriptValue>& argsLastFirst,
                        const TIdentListItem* ident, TScriptValue* result) {
    // Native code calls in here for a member, New, Eval, Execute or a destructor's script:
    // a script recursing that way grows the thread's stack, which ends as a script error
    // while room is left.
    if (!script_stack::MayGoDeeper()) throw EScriptRunError(QStringLiteral("Stack overflow"));
    TBinProgThreadVars& v = FVars;
    // A call from outside every run starts without what an ended run left to raise; the
    // data stack is the program's while such a call runs.
    if (v.Frames.empty()) FDeferredError.clear();
    v.Data.Acquire();
    // Calls can nest, so only the outermost may give the data stack back, and only with at most
    // one value left on it. Being a destructor, this also covers the exits by exception.
    struct TReleaseAfter {
        TDataStack& Data;
        int32_t& Calls;
        ~TReleaseAfter() {
            if (--Calls == 0 && Data.Size() <= 1) Data.Release();
        }
    } releaseAfter{v.Data, ++FCalls};
    v.SplitReturns();
    // The nested run begins with empty try and return stacks: its last Return then finds no
    // address and ends the run, and its errors cannot unwind into a try block of the interrupted
    // run but come out of Run as exceptions.
    TState saved{v.Pc,
                 v.PendingTarget,
                 v.PendingAction,
                 std::move(v.TryStack),
                 std::move(v.HandlerStack),
                 std::move(v.ReturnStack)};
    v.TryStack.clear();
    v.HandlerStack.clear();
    v.ReturnStack.clear();
    const int32_t dataSize = v.Data.Size(), frameBase = v.FrameBase;
    const size_t frames = v.Frames.size(), objects = v.ObjectStack.size(), withs = v.WithStack.size();
    auto restore = [&] {
        TAbstractDebugObject* debug = FRunner ? FRunner->GetDebugObject() : nullptr;
        if (FDestroying || (debug && debug->IsStopRequested())) return;
        // Frames the run left open give up their return addresses with the run's own.
        v.SplitReturns();
        v.Pc = saved.Pc;
        v.PendingTarget = saved.PendingTarget;
        v.PendingAction = saved.PendingAction;
        v.TryStack = std::move(saved.TryStack);
        v.HandlerStack = std::move(saved.HandlerStack);
        v.ReturnStack = std::move(saved.ReturnStack);
    };
    // A run that starts inside a routine has no frame of its own: no slot is proven then.
    for (const int32_t start : {entry, FInitDone ? entry : FImage.InitEntry})
        if (start >= 0 && start < static_cast<int32_t>(FRoutineOf.size()) &&
            FRoutineOf[static_cast<size_t>(start)] >= 0 && FRoutineOf[static_cast<size_t>(start)] != start)
            DropLocals();
    // Copies of the arguments live here while the routine runs: var parameters point at them.
    std::vector<TScriptValue> args = argsLastFirst;
    try {
        v.Pc = entry;
        FStop.store(false, std::memory_order_relaxed);
        if (TAbstractDebugObject* debug = FRunner ? FRunner->GetDebugObject() : nullptr) debug->Pause(false);
        const bool isFunction = ident && ident->Kind == ikFunction;
        // The result slot goes under the arguments, so it is still there when the frame with its
        // parameters has been cut off.
        if (isFunction) v.Data.Push();
        const int32_t resultIndex = v.Data.Size() - 1;
        if (ident) {
            const int32_t n = static_cast<int32_t>(args.size());
            const int32_t params = static_cast<int32_t>(ident->Params.size());
            // Defaults belong to the last parameters: with four parameters and two defaults, index
            // 2 uses Defaults[0] and index 3 uses Defaults[1].
            const int32_t firstDefault = params - static_cast<int32_t>(ident->Defaults.size());
            for (int32_t i = 0; i < params; ++i) {
                if (i < n) {
                    // Arguments come last first: of three, parameter 0 takes args[2]. Arguments
                    // beyond the parameters are not pushed.
                    TScriptValue& arg = args[static_cast<size_t>(n - 1 - i)];
                    if (ident->Params[static_cast<size_t>(i)].Mode == pmVar)
                        v.Data.Push(RefTo(arg));
                    else
                        v.Data.Push(arg.Deref());
                } else if (i >= firstDefault) {
                    const int32_t c = ident->Defaults[static_cast<size_t>(i - firstDefault)];
                    v.Data.Push(c >= 0 && c < static_cast<int32_t>(FImage.Constants.size())
                                    ? FImage.Constants[static_cast<size_t>(c)]
                                    : TScriptValue());
                } else {
                    // A missing argument without a default still takes its slot, because Enter
                    // counts the declared parameters, not the passed ones, into what the frame
                    // owns.
                    v.Data.Push();
                }
            }
        }
        if (!FInitDone) {
            // Set before the run, so a call made by the initialisation code itself does not start
            // it over. That run moves Pc, so the entry is set again afterwards.
            FInitDone = true;
            v.Pc = FImage.InitEntry;
            Run();
            v.Pc = entry;
        }
        Run();
        // What code in a destructor left to raise after the run's last check.
        if (!FDeferredError.isEmpty()) {
            FStop.store(false, std::memory_order_relaxed);
            throw EScriptRunError(std::exchange(FDeferredError, QString()));
        }
        if (isFunction && result) {
            // The value is copied out before the cut removes its slot; a caller that wants no
            // result still has the slot removed.
            TScriptValue* slot = v.Data.At(resultIndex);
            *result = slot ? slot->Deref() : TScriptValue();
            v.Data.Cut(resultIndex);
        } else if (isFunction) {
            v.Data.Cut(resultIndex);
        }
    } catch (...) {
        // A failed call leaves the stacks as they were before it.
        if (!FDestroying) {
            v.Data.Cut(dataSize);
            v.FrameBase = frameBase;
            // The minimum lets these stacks only shrink: a plain resize would add blank entries if
            // the run had taken off more than it put on.
            v.Frames.resize(std::min(v.Frames.size(), frames));
            v.ObjectStack.resize(std::min(v.ObjectStack.size(), objects));
            v.WithStack.resize(std::min(v.WithStack.size(), withs));
        }
        restore();
        throw;
    }
    restore();
}
