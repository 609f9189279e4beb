/*
 * Keeps the call frames of a running program, its open try blocks and the debugger's stepping
 * state. Enter opens a frame on the data stack and CloseFrame takes it down again. Return and Goto
 * first check whether the move leaves a try block and, for a finally, park the move in
 * PendingAction until bcEndFinally takes it up. Unwind handles errors by cutting the stacks back
 * to the sizes noted when the try began. DebugHook runs ahead of a record in debug mode and
 * decides whether to pause there.
 */
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCBinProgValues.h"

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

// Both are kept per thread and read -1 until DebugHook first runs there. The second is not moved
// by bcEnter and bcLeave, so it stays at the last statement.
thread_local int32_t tCurrentLine = -1;
thread_local int32_t tStatementLine = -1;

} // namespace

int32_t TBinProg::CurrentDebugLine() {
    return tCurrentLine;
}

int32_t TBinProg::StatementLine() {
    return tStatementLine;
}

void TBinProg::DebugHook() {
    TAbstractDebugObject* debug = FRunner->GetDebugObject();
    if (!debug) return;
    debug->SetCurrentScripter(FRunner->Scripter());
    const TInstruction& ins = FCode[FVars.Pc];
    const int32_t line = ins.LineNo;
    tCurrentLine = line;
    const bool frameOp = ins.Opcode == bcLeave || ins.Opcode == bcEnter;
    if (!frameOp) {
        tStatementLine = line;
        FLastStatementIndex = FVars.Pc;
    }
    // FStop is set only around the Pause call; afterwards it takes the debug object's stop
    // request, so the run goes on unless a stop was asked for. Stepping is switched off first, so
    // a new step command has to switch it on again.
    auto pause = [&] {
        Stop();
        debug->SetStepping(false);
        FStepDepth = -1;
        FBreakpointLine = -1;
        FLastLine = -1;
        debug->Pause(true);
        FStop.store(debug->IsStopRequested(), std::memory_order_relaxed);
        FBreakpointLine = line;
    };
    // FBreakpointLine is the line already stopped at, so further records of that line do not stop
    // again; moving to another line clears it, and a later return to the line stops afresh.
    if (line != FBreakpointLine) FBreakpointLine = -1;
    if (line != FBreakpointLine && debug->IsBreakpoint(FRunner->Scripter(), line)) {
        pause();
    } else if (debug->IsStepping() && ins.Opcode != bcNop && !frameOp && ins.Opcode != bcGoto &&
               ins.Opcode != bcJump) {
        // A jump back on one line counts as a new arrival: after record 12, record 8 of the same
        // line pauses again, record 13 does not. With FStepDepth 2, records run at frame count 3
        // are passed over.
        const bool sameLine = line == FLastLine && FVars.Pc >= FLastIndex;
        const bool insideCall = FStepDepth >= 0 && FVars.FrameCount() > FStepDepth;
        if (!sameLine && !insideCall) pause();
    }
    FLastLine = line;
    FLastIndex = FVars.Pc;
}

void TBinProg::SetStepInto() {
    if (TAbstractDebugObject* debug = FRunner->GetDebugObject()) debug->SetStepping(true);
    FStepDepth = -1;
}

void TBinProg::SetStepOver() {
    if (FVars.Pc == -1) return SetStepInto();
    if (TAbstractDebugObject* debug = FRunner->GetDebugObject()) debug->SetStepping(true);
    FStepDepth = FVars.FrameCount();
}

void TBinProg::StepOutCheck() {
    TAbstractDebugObject* debug = FRunner->GetDebugObject();
    // Return calls this after closing the frame: a step over begun at frame count 2 is complete
    // when the count is back to 2 or lower.
    if (!debug || !debug->IsStepping() || FStepDepth < 0 || FVars.FrameCount() > FStepDepth) return;
    debug->SetStepping(true);
    FStepDepth = -1;
    debug->StepOutReached();
}

// ---------------------------------------------------------------- frames and handlers

QString TBinProg::CurrentRoutine() const {
    for (size_t k = FVars.Frames.size(); k > 0; --k)
        if (const int32_t ident = FVars.Frames[k - 1].Ident; ident >= 0)
            return FIdents[static_cast<size_t>(ident)]->FullName;
    return QString();
}

void TBinProg::Enter(int32_t locals, int32_t identIndex) {
    TBinProgThreadVars& v = FVars;
    if (v.FrameCount() >= cMaxFrames) throw EScriptRunError(QStringLiteral("Stack overflow"));
    v.SplitReturns();
    TFrameRecord frameRecord{v.FrameBase, 0, -1, -1};
    // The arguments were pushed before this, so they lie just below the new base and the locals
    // from it upward: with two parameters the first is at FrameBase - 2.
    v.FrameBase = v.Data.Size();
    const TIdentListItem* ident =
        identIndex >= 0 && identIndex < static_cast<int32_t>(FIdents.size()) ? FIdents[identIndex] : nullptr;
    const int32_t params = ident ? static_cast<int32_t>(ident->Params.size()) : 0;
    if (ident) {
        // The unnamed entry is the unit's own block, not a routine of the call stack.
        if (FDebugMode && OnEnterProc && !ident->FullName.isEmpty()) {
            TScriptArray args;
            for (int32_t k = params; k >= 1; --k) {
                const TScriptValue* slot = v.Data.At(v.FrameBase - k);
                args.push_back(slot ? slot->Deref() : TScriptValue());
            }
            OnEnterProc(tCurrentLine, tStatementLine, ident->FullName, args);
        }
        frameRecord.Ident = identIndex;
    }
    int32_t owned = params + locals;
    // Two parameters and three locals give Owned 6, since a frame with locals takes one slot more.
    // CloseFrame cuts that many off the top, so anything pushed since must be gone by then.
    if (locals > 0) {
        v.Data.Grow(locals + 1);
        ++owned;
    }
    frameRecord.Owned = owned;
    v.Frames.push_back(frameRecord);
}

void TBinProg::CloseFrame() {
    TBinProgThreadVars& v = FVars;
    v.SplitReturns();
    const TFrameRecord frameRecord = PopBack(v.Frames);
    v.Data.Cut(v.Data.Size() - frameRecord.Owned);
    v.FrameBase = frameRecord.SavedBase;
    if (FDebugMode && OnLeaveProc) OnLeaveProc(CurrentLineAt(), tStatementLine, QString(), {});
}

bool TBinProg::LeavesTry(int32_t target) const {
    if (FVars.TryStack.empty()) return false;
    const TFinalInfo& t = FVars.TryStack.back();
    // Pc has already moved to the record after the current one. For a try from 10 to 20 and Pc 15,
    // a target of 18 stays inside and 30 leaves.
    const bool inside = FVars.Pc >= t.Start && FVars.Pc <= t.Handler;
    const bool targetInside = target >= t.Start && target <= t.Handler;
    return inside && !targetInside;
}

void TBinProg::PopTry() {
    PopBack(FVars.HandlerStack);
    PopBack(FVars.TryStack);
}

bool TBinProg::Return() {
    TBinProgThreadVars& v = FVars;
    v.SplitReturns();
    // Without a return address the target lies past the code, so each open try around Pc counts as
    // left, and the final false ends the run.
    const int32_t target = v.ReturnStack.empty() ? FCount + 1 : v.ReturnStack.back();
    while (LeavesTry(target)) {
        if (v.TryStack.back().IsFinally) {
            v.PendingAction = 2;
            v.Pc = v.TryStack.back().Handler;
            return true;
        }
        PopTry();
    }
    CloseFrame();
    bool goOn = false;
    if (target <= FCount && !v.ReturnStack.empty()) {
        v.ReturnStack.pop_back();
        v.Pc = target;
        goOn = true;
        // The rest of the calling statement is no new arrival at its line: a breakpoint
        // there stopped before the call already.
        if (FDebugMode && target > 0 && target <= FCount) FBreakpointLine = FCode[target - 1].LineNo;
    }
    if (FDebugMode) StepOutCheck();
    return goOn;
}

void TBinProg::Goto(int32_t target) {
    TBinProgThreadVars& v = FVars;
    while (LeavesTry(target)) {
        if (v.TryStack.back().IsFinally) {
            v.PendingAction = 1;
            v.PendingTarget = target;
            v.Pc = v.TryStack.back().Handler;
            return;
        }
        PopTry();
    }
    v.Pc = target;
}

bool TBinProg::Unwind() {
    TBinProgThreadVars& v = FVars;
    if (v.HandlerStack.empty() || v.TryStack.empty()) return false;
    v.SplitReturns();
    const int32_t handler = v.HandlerStack.back();
    v.HandlerStack.pop_back();
    const TFinalInfo t = v.TryStack.back();
    v.TryStack.pop_back();
    v.ReturnStack.resize(std::min(v.ReturnStack.size(), static_cast<size_t>(t.ReturnCount)));
    v.Data.Cut(t.DataSize);
    v.FrameBase = t.FrameBase;
    // Routines left by the exception leave their frames, names and all.
    v.Frames.resize(std::min(v.Frames.size(), static_cast<size_t>(t.FrameCount)));
    v.ObjectStack.resize(std::min(v.ObjectStack.size(), static_cast<size_t>(t.ObjectCount)));
    v.WithStack.resize(std::min(v.WithStack.size(), static_cast<size_t>(t.WithCount)));
    v.OperandCursor = 0;
    // Both stacks are popped already, so a finally is entered one record past the handler, while
    // Return and Goto enter at the handler itself with the try still on the stack. Action 3 raises
    // the error again at its end. For an except block, -1 lets the next error record its own
    // place.
    if (t.IsFinally) {
        v.Pc = handler + 1;
        v.PendingAction = 3;
    } else {
        v.Pc = handler;
        v.ErrorIndex = -1;
    }
    return true;
}

void TBinProg::Raise() {
    if (!Unwind()) throw EScriptRunError(FVars.LastMessage);
}
