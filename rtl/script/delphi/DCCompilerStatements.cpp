/*
 * Compiles statements into the same FCode as the expressions, in one pass, with jumps that name
 * labels which may be placed later. Statement chooses by the first token and stops before the
 * separator or closing word, which StatementList or the enclosing construct then consumes. Loops
 * publish their break and continue labels in FTables.Labels and put the outer ones back when they
 * end. Assignment, IfStatement and ForStatement rewrite records that an expression has just
 * emitted, so a change in what the expression methods emit can silently switch these shortcuts off
 * or break them.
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

// ---------------------------------------------------------------- statements

bool THalCompiler::AtAnyWord(std::initializer_list<int32_t> words) const {
    return FTok.Code == tcWord && std::find(words.begin(), words.end(), FTok.Word) != words.end();
}

// Compiles statements up to one of the closers and leaves that word for the caller to consume.
// Empty statements are allowed, so repeated semicolons pass.
void THalCompiler::StatementList(std::initializer_list<int32_t> closers) {
    while (!AtEnd() && !AtAnyWord(closers)) {
        // A closing word of another construct: the caller says what was expected.
        if (AtAnyWord({wEnd, wElse, wUntil, wExcept, wFinally})) return;
        // True means that a label was placed, and a statement may follow it directly without a
        // semicolon.
        if (Statement()) continue;
        if (IsSym(';')) {
            Next();
            continue;
        }
        if (IsWord(wEnd) || IsWord(wUntil) || IsSym(':') || AtAnyWord(closers)) continue;
        FailExpected(u";"_qs);
    }
}

// Compiles one statement. The result is true only when IdentStatement placed a label; otherwise
// the caller has to find a separator or a closing word next.
bool THalCompiler::Statement() {
    const TNesting nesting(*this);
    switch (FTok.Code) {
    case tcIdent:
        return IdentStatement();
    case tcSymbol:
        if (IsSym(';')) return false;
        break;
    case tcWord:
        switch (FTok.Word) {
        case wBegin:
            Next();
            StatementList({wEnd});
            ExpectWord(wEnd, u"End"_qs);
            return false;
        case wIf:
            IfStatement();
            return false;
        case wWhile:
            WhileStatement();
            return false;
        case wRepeat:
            RepeatStatement();
            return false;
        case wFor:
            ForStatement();
            return false;
        case wCase:
            CaseStatement();
            return false;
        case wWith:
            WithStatement();
            return false;
        case wTry:
            TryStatement();
            return false;
        case wRaise:
            Next();
            // A bare raise carries -1 instead of a slot. A value is read only when it stands in
            // brackets.
            Emit(bcRaise, IsSym('(') ? ToSlot(Factor()) : -1);
            return false;
        case wExit:
            Next();
            Emit(bcReturn);
            return false;
        case wBreak:
        case wContinue:
            LoopJump(IsWord(wBreak));
            return false;
        case wGoto:
            GotoStatement();
            return false;
        case wOut:
            // Its raw text has no meaning when the program runs.
            Fail(u"The out statement is not supported"_qs);
        // The statement before these words is empty.
        case wEnd:
        case wElse:
        case wUntil:
        case wExcept:
        case wFinally:
            return false;
        default:
            break;
        }
        break;
    default:
        break;
    }
    Fail(QStringLiteral("Unknown identifier: %1").arg(AtEnd() ? u"end of file"_qs : TokText()));
}

// Returns the variable's own slot and not a copy, because Inc, Dec and the for loop write to it.
// Only variables the script declares are accepted.
int32_t THalCompiler::VariableSlot() {
    if (!IsIdent()) FailExpected(u"Variable name"_qs);
    const TIdentListItem* v = LookupHere(TokText());
    if (!v || v->Kind != ikVariable) Fail(QStringLiteral("Variable <%1> not defined").arg(TokText()));
    Next();
    return v->Slot;
}

// Compiles a statement that begins with a name: a built-in statement, a label, an assignment or a
// call. Which one it is depends on whether the script declares the name and on the token after it.
bool THalCompiler::IdentStatement() {
    const QString name = TokText();
    TIdentListItem* item = LookupHere(name);
    struct TUnary {
        const char* Name;
        int32_t Opcode;
    };
    static const TUnary unary[] = {
        {"Evaluate", bcEvaluate}, {"UseUnit", bcUseUnit}, {"UnloadUnit", bcUnloadUnit}};
    // A name the script declares itself (a routine Inc, a variable Evaluate) is the script's
    // in its own statements; the statements of these names are the language's otherwise.
    for (const TUnary& u : unary)
        if (!item && IsIdent(u.Name)) {
            Next();
            Emit(u.Opcode, ToSlot(Expression()));
            return false;
        }
    if (!item && (IsIdent("Inc") || IsIdent("Dec"))) {
        const bool inc = IsIdent("Inc");
        Next();
        ExpectSym('(', u"("_qs);
        const int32_t slot = VariableSlot();
        if (IsSym(',')) {
            Next();
            Emit(inc ? bcIncBy : bcDecBy, slot, ToSlot(Expression()));
        } else {
            Emit(inc ? bcInc : bcDec, slot);
        }
        ExpectSym(')', u")"_qs);
        return false;
    }
    const char* start = FTok.Raw.data();
    Next();
    // The sign := arrives as two symbols, so a colon alone can mean a label or an assignment; the
    // label table is asked first. A plain = also assigns when the host allows it.
    if (IsSym(':') || (FHost.EqualsAssignment && IsSym('='))) {
        if (IsSym(':')) {
            if (const TIdentListItem* label = FTables.UserLabels.Find(name)) {
                Next();
                // For a user label, Slot holds its label number, the same one GotoStatement jumps
                // to.
                PlaceLabel(label->Slot);
                return true;
            }
        }
        // Only a declared variable has a slot to store into. For other names ByName sees the
        // assignment sign and emits a store by name.
        if (!item || item->Kind != ikVariable) {
            if (!item) CheckUnknown(name);
            RunTimeName(name, true);
            return false;
        }
        // Called for its effect: it consumes the assignment sign, which Assignment expects to be
        // gone.
        AtAssignment();
        Assignment(item->Slot);
        return false;
    }
    int32_t slot;
    if (item) {
        if (item->Kind == ikProcedure) {
            CallRoutine(item);
            return false;
        }
        // A variable's own slot is passed on without a copy, so that an indexed store in
        // StatementPostfix reaches the variable itself.
        slot = item->Kind == ikFunction ? CallRoutine(item).Slot : item->Slot;
    } else if (IsSym('(') && FindClassByName(name)) {
        Next();
        slot = ToSlot(Factor());
        ExpectSym(')', u")"_qs);
    } else {
        CheckUnknown(name);
        const std::optional<TOperand> value = RunTimeName(name, true);
        // An empty result means that an assignment such as Name[1] := x has been compiled
        // completely.
        if (!value) return false;
        slot = value->Slot;
    }
    if (IsSym('('))
        CallProcVar(slot);
    else
        StatementPostfix(slot, start);
    return false;
}

// Stores the expression that follows into slot, if possible by redirecting the records just
// emitted instead of adding a move. The assignment sign must be consumed already. ForStatement
// uses it for the start value.
void THalCompiler::Assignment(int32_t slot) {
    const int32_t before = CodeSize();
    const int32_t value = ToSlot(Expression());
    const int32_t emitted = CodeSize() - before;
    const bool lastTemp = value == FTables.SlotCounter - 1;
    // A single load or copy is given the variable as its target: V := 5 becomes one load into V.
    // The temporary is released only if it was the last one taken, since the counter can only step
    // back from the top.
    if (emitted == 1) {
        TInstruction& r = FCode.back();
        if ((r.Opcode == bcLoadConst || r.Opcode == bcMove || r.Opcode == bcLoadInt) && r.OperandA == value) {
            r.OperandA = slot;
            if (lastTemp) --FTables.SlotCounter;
            return;
        }
    }
    if (emitted == 2) {
        TInstruction& first = FCode[before];
        const TInstruction& second = FCode[before + 1];
        // Holds for V := V + W, where "move t, V; add t, W" becomes "add V, W". V := W + V fails
        // because the first record reads W, and an instruction with extension records is left
        // alone because they would have to move with it.
        if (first.Opcode == bcMove && first.OperandB == slot && first.OperandA == value && lastTemp &&
            second.OperandA == value && ExtensionRecords(FCode, before + 1) == 0) {
            // V := V op W works on V itself.
            first = {slot, second.OperandB, second.Opcode, second.LineNo, second.CharNo};
            FCode.pop_back();
            --FTables.SlotCounter;
            return;
        }
    }
    Emit(bcMove, slot, value);
}

// Continues a statement after its first value, through members and indexes, until an assignment or
// the end. It differs from Postfix in that a store may end the chain and slot may be a variable
// itself.
void THalCompiler::StatementPostfix(int32_t slot, const char* start) {
    for (;;) {
        if (IsSym('.')) {
            const char* dot = FTok.Raw.data();
            Next();
            Emit(bcPushObject, slot);
            const std::optional<TOperand> member = MemberChain(true, start, dot);
            if (!member) return;
            slot = member->Slot;
        } else if (IsSym('[')) {
            Next();
            std::vector<int32_t> indexes = IndexList(']');
            const auto n = static_cast<int32_t>(indexes.size());
            // The store names slot directly so that the element goes into the variable. One index
            // fits into the operands and leaves the value for the extension; with several, indexes
            // and value are packed together, the value last.
            if (AtAssignment()) {
                const int32_t value = ToSlot(Expression());
                if (n == 1) {
                    Emit(bcIndexPut, indexes[0], slot);
                    PackAll({value});
                } else {
                    Emit(bcIndexPutN, n, slot);
                    indexes.push_back(value);
                    PackAll(indexes);
                }
                return;
            }
            // Slot may be the script's variable, so a read works on a copy in a temporary.
            const int32_t copy = NewTemp();
            Emit(bcMove, copy, slot);
            if (n == 1) {
                Emit(bcIndex, indexes[0], copy);
            } else {
                Emit(bcIndexN, n, copy);
                PackAll(indexes);
            }
            slot = indexes[0];
        } else {
            return;
        }
    }
}

// Compiles the condition, a jump to the else part, and the branches. An inner if consumes a
// following Else first, so Else belongs to the nearest if.
void THalCompiler::IfStatement() {
    Next();
    const int32_t elseLabel = FTables.Labels.NewLabel();
    const int32_t before = CodeSize();
    const int32_t slotMark = FTables.SlotCounter;
    const TOperand c = Expression();
    bool fused = false;
    // Looks for exactly a copy and a comparison, as in "move t, a; greater t, b" for a > b. They
    // are overwritten by "skip if a > b; jump else": a true comparison steps over the jump into
    // the then branch. The number of records stays two, so no later index shifts.
    if (!c.IsConst && CodeSize() == before + 2) {
        TInstruction& read = FCode[before];
        TInstruction& test = FCode[before + 1];
        const bool constForm = test.Opcode > bcConstForm;
        const int32_t op = constForm ? test.Opcode - bcConstForm : test.Opcode;
        if (read.Opcode == bcMove && op >= bcGreaterEq && op <= bcLess && test.OperandA == read.OperandA &&
            read.OperandA == c.Slot) {
            // Indexed by the distance from bcGreaterEq, so the entries must follow the order of
            // the comparison opcodes up to bcLess. The constant form is taken off for the lookup
            // and added again afterwards.
            static const int32_t skips[] = {bcSkipIfGreaterEq, bcSkipIfEqual,   bcSkipIfLessEq,
                                            bcSkipIfNotEqual,  bcSkipIfGreater, bcSkipIfLess};
            read = {read.OperandB, test.OperandB, skips[op - bcGreaterEq] + (constForm ? bcConstForm : 0),
                    read.LineNo, read.CharNo};
            test = {0, 0, bcJump, test.LineNo, test.CharNo};
            // The jump overwrites a record instead of being emitted, so its label use and its
            // entry in FJumps are made by hand. The temporary is then released because no record
            // names it any more.
            UseLabelIn(before + 1, false, elseLabel);
            FJumps.push_back(before + 1);
            FTables.SlotCounter = slotMark;
            fused = true;
        }
    }
    // A constant condition is loaded and tested at run time too; both branches are still compiled.
    if (!fused) UseLabelIn(Emit(bcJumpIfNot, ToSlot(c)), true, elseLabel);
    ExpectWord(wThen, u"Then"_qs);
    Statement();
    if (IsWord(wElse)) {
        Next();
        const int32_t endLabel = FTables.Labels.NewLabel();
        BranchTo(endLabel);
        PlaceLabel(elseLabel);
        Statement();
        PlaceLabel(endLabel);
    } else {
        PlaceLabel(elseLabel);
    }
}

// The test stands at the top and Continue goes back to it, so the condition is computed anew
// before each pass.
void THalCompiler::WhileStatement() {
    Next();
    // Saves the labels of the enclosing loop before they are overwritten and restores them on
    // leaving, so a Break after an inner loop again refers to the outer one.
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t cont = FTables.Labels.NewLabel(), exit = FTables.Labels.NewLabel();
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    PlaceLabel(cont);
    UseLabelIn(Emit(bcJumpIfNot, ToSlot(Expression())), true, exit);
    ExpectWord(wDo, u"Do"_qs);
    Statement();
    JumpTo(cont);
    PlaceLabel(exit);
}

void THalCompiler::RepeatStatement() {
    Next();
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t top = FTables.Labels.NewLabel(), cont = FTables.Labels.NewLabel(),
                  exit = FTables.Labels.NewLabel();
    PlaceLabel(top);
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    StatementList({wUntil});
    ExpectWord(wUntil, u"Until"_qs);
    // Continue lands before the condition and not at the top, so it can still end the loop. The
    // jump back is taken while the condition is false.
    PlaceLabel(cont);
    UseLabelIn(Emit(bcJumpIfNot, ToSlot(Expression())), true, top);
    PlaceLabel(exit);
}

// Lays the loop out as a jump to the test, the body, the step and the test. For 1 to 3 the body
// sees 1, 2 and 3, and the counter leaves at 4. For 3 to 1 the first test already fails and the
// body does not run.
void THalCompiler::ForStatement() {
    Next();
    const int32_t counter = VariableSlot();
    ExpectSym(':', u":"_qs);
    ExpectSym('=', u"="_qs);
    Assignment(counter);
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t body = FTables.Labels.NewLabel(), cont = FTables.Labels.NewLabel(),
                  exit = FTables.Labels.NewLabel(), test = FTables.Labels.NewLabel();
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    if (!IsWord(wTo) && !IsWord(wDownto)) Fail(u"TO or  DOWNTO expected"_qs);
    const bool down = IsWord(wDownto);
    Next();
    const int32_t before = CodeSize();
    const int32_t slotMark = FTables.SlotCounter;
    // The limit is computed once, before the loop. A variable is copied into a temporary, so
    // changing it in the body does not move the limit.
    int32_t limit = ToSlot(Expression());
    bool immediate = false;
    // A limit loaded as a plain integer is written into the test itself, so its load and its slot
    // are taken back.
    if (CodeSize() == before + 1 && FCode.back().Opcode == bcLoadInt) {
        limit = FCode.back().OperandB;
        FCode.pop_back();
        FTables.SlotCounter = slotMark;
        immediate = true;
    }
    // The loop's own records (the jump to the test, the step, the test) stand at its
    // heading: a breakpoint or a step on the body's line stops once per pass, before the
    // body, and an error of the test names the heading.
    const int32_t headLine = Line(), headChar = Char();
    const auto atHead = [&](int32_t AFrom) {
        for (int32_t k = AFrom; k < CodeSize(); ++k) {
            FCode[size_t(k)].LineNo = headLine;
            FCode[size_t(k)].CharNo = headChar;
        }
    };
    ExpectWord(wDo, u"Do"_qs);
    const int32_t jump = CodeSize();
    JumpTo(test);
    atHead(jump);
    PlaceLabel(body);
    Statement();
    // Continue must land on the step; at the test it would repeat the pass with the same counter.
    PlaceLabel(cont);
    const int32_t step = CodeSize();
    Emit(down ? bcDec : bcInc, counter);
    PlaceLabel(test);
    // The skip passes over the branch back to the body once the counter is beyond the limit, which
    // is below it when counting down.
    if (down)
        Emit(immediate ? bcSkipIfLessImm : bcSkipIfLess, counter, limit);
    else
        Emit(immediate ? bcSkipIfGreaterImm : bcSkipIfGreater, counter, limit);
    BranchTo(body);
    atHead(step);
    PlaceLabel(exit);
}

TScriptValue THalCompiler::CaseLabelConstant() {
    // The flag is put back on leaving, also when the constant fails to compile.
    TRestore<bool> flag(FInCaseLabel);
    FInCaseLabel = true;
    return ConstantExpression();
}

// Computes the selector once, then tests the labels in source order, so the first match wins. A
// body ends with a branch to the end and does not run into the next one; with no match and no
// Else, nothing runs.
void THalCompiler::CaseStatement() {
    Next();
    const int32_t endLabel = FTables.Labels.NewLabel();
    const int32_t value = ToSlot(Expression());
    ExpectWord(wOf, u"OF"_qs);
    while (!AtEnd() && !IsWord(wEnd)) {
        if (IsWord(wElse)) {
            Next();
            StatementList({wEnd});
            break;
        }
        const int32_t body = FTables.Labels.NewLabel(), next = FTables.Labels.NewLabel();
        for (;;) {
            const TScriptValue low = CaseLabelConstant();
            const int32_t lowIndex = FTables.AddConst(low);
            int32_t skip = -1;
            if (IsSym('.')) {
                Next();
                ExpectSym('.', u"."_qs);
                const TScriptValue high = CaseLabelConstant();
                // Checked while compiling: 5..3 is refused because 3 < 5, while 5..5 is allowed.
                // Bounds that cannot be compared fail in Fold.
                if (Fold(bcLess, high, low).Value.AsBoolean()) Fail(u"Low bound exceeds high bound"_qs);
                skip = FTables.Labels.NewLabel();
                // For 3..5, the value 2 fails this test and branches to skip. The value 4 passes
                // it, is not above 5, and branches to the body. The value 7 steps over both
                // branches, fails the equality test with 3 below, and goes on to the next label.
                Emit(bcConstForm + bcSkipIfGreaterEq, value, lowIndex);
                BranchTo(skip);
                Emit(bcConstForm + bcSkipIfGreater, value, FTables.AddConst(high));
                BranchTo(body);
            }
            if (!IsSym(',') && !IsSym(':')) Fail(u", or  : expected"_qs);
            Emit(bcConstForm + bcSkipIfNotEqual, value, lowIndex);
            BranchTo(body);
            if (skip >= 0) PlaceLabel(skip);
            const bool more = IsSym(',');
            Next();
            if (!more) break;
        }
        // Reached when no label in the list matched; it leads past the body to the next group.
        BranchTo(next);
        PlaceLabel(body);
        Statement();
        BranchTo(endLabel);
        if (IsSym(';')) Next();
        PlaceLabel(next);
    }
    ExpectWord(wEnd, u"END"_qs);
    PlaceLabel(endLabel);
}

// Pushes the objects from left to right and pops the same number at the end. The code for a later
// object runs with the earlier ones already pushed.
void THalCompiler::WithStatement() {
    Next();
    int32_t pushed = 0;
    for (;;) {
        Emit(bcPushWith, ToSlot(Expression()));
        ++pushed;
        if (!IsSym(',')) break;
        Next();
    }
    ExpectWord(wDo, u"Do"_qs);
    const int32_t finallyLabel = FTables.Labels.NewLabel(), endLabel = FTables.Labels.NewLabel();
    // The zero marks a finally block, as in TryStatement, so the objects are popped when the body
    // raises an error as well.
    UseLabelIn(Emit(bcTry, 0, 0), false, finallyLabel);
    Statement();
    // The normal path clears the pending state before it enters the shared block, so bcEndFinally
    // has nothing left over to act on. The error path starts at the label, behind this record.
    Emit(bcClearPending);
    PlaceLabel(finallyLabel);
    Emit(bcPopTry);
    for (int32_t i = 0; i < pushed; ++i)
        Emit(bcPopWith);
    Emit(bcEndFinally);
    PlaceLabel(endLabel);
}

// Compiles both forms of try. Which one it is becomes known only after the body, so bcTry is
// emitted as the except form and its index is kept for correction.
void THalCompiler::TryStatement() {
    Next();
    const int32_t handler = FTables.Labels.NewLabel(), endLabel = FTables.Labels.NewLabel();
    const int32_t tryRecord = Emit(bcTry, 0, 1);
    UseLabelIn(tryRecord, false, handler);
    StatementList({wExcept, wFinally, wEnd});
    if (IsWord(wExcept)) {
        Next();
        Emit(bcPopTry);
        // The body ended without an error, so the handler is jumped over. The bcPopTry above runs
        // on this path only.
        JumpTo(endLabel);
        PlaceLabel(handler);
        StatementList({wEnd});
        PlaceLabel(endLabel);
    } else if (IsWord(wFinally)) {
        Next();
        // Turns the record into the finally form. It is reached by index because FCode has grown
        // since and a reference could be stale.
        FCode[tryRecord].OperandB = 0;
        Emit(bcClearPending);
        // Stands before bcPopTry but after bcClearPending: both paths drop the try frame, while
        // only the normal one clears the pending state.
        PlaceLabel(handler);
        Emit(bcPopTry);
        StatementList({wEnd});
        Emit(bcEndFinally);
        PlaceLabel(endLabel);
    } else {
        FailExpected(u"EXCEPT or FINALLY"_qs);
    }
    ExpectWord(wEnd, u"End"_qs);
}

// Jumps to the innermost loop's label; a negative label means that no loop is open. The check
// precedes Next so that the error points at the word itself.
void THalCompiler::LoopJump(bool isBreak) {
    const int32_t label = isBreak ? FTables.Labels.BreakLabel : FTables.Labels.ContinueLabel;
    if (label < 0) Fail(isBreak ? u"Break outside of loop"_qs : u"Continue outside of loop"_qs);
    Next();
    JumpTo(label);
}

// The label must be declared but need not be placed yet, so a jump forward is possible. Its use is
// recorded in the label table before the jump is emitted.
void THalCompiler::GotoStatement() {
    Next();
    if (!IsIdent()) FailExpected(u"Label name"_qs);
    const TIdentListItem* label = FTables.UserLabels.Find(TokText());
    if (!label) Fail(QStringLiteral("Label <%1> not defined").arg(TokText()));
    Next();
    FTables.Labels.ReferenceLabel(label->Slot);
    JumpTo(label->Slot);
}
