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

// ---------------------------------------------------------------- program

TBinProg::TGlobalValues::TGlobalValues(uint32_t count)
    : FValues(static_cast<TScriptValue*>(
          ::operator new (std::max<size_t>(count, 1) * sizeof(TScriptValue), std::align_val_t{64})))
    , FCount(count) {
    std::uninitialized_default_construct_n(FValues, count);
}

TBinProg::TGlobalValues::~TGlobalValues() {
    std::destroy_n(FValues, FCount);
    ::operator delete (FValues, std::align_val_t{64});
}

TBinProg::TBinProg(const TDelphiProgramImage& image, std::vector<const TIdentListItem*> idents,
                   TDelphiRunner* runner)
    // Validated before anything is sized from it.
    : FImage((image.Validate(), image))
    , FGlobals(static_cast<uint32_t>(std::max(0, image.GlobalCount)))
    , FIdents(std::move(idents))
    , FRunner(runner) {
    FCode = FImage.Code.data();
    FCount = static_cast<int32_t>(FImage.Code.size());
    FGlobalData = FGlobals.Data();
    FGlobalCount = static_cast<uint32_t>(std::max(0, FImage.GlobalCount));
    FDebugMode = runner && runner->GetDebugObject();
    DecodeFastOps();
    FuseFastOps();
    ProveLocals();
}

void TBinProg::DecodeFastOps() {
    auto kind = [&](int32_t v) -> uint8_t {
        if (v < cRefBase) return okFrame;
        if (v >= cGlobalBase)
            return static_cast<uint32_t>(v - cGlobalBase) < FGlobalCount ? okGlobal : okNone;
        return okRef;
    };
    FOps.resize(static_cast<size_t>(FCount));
    for (int32_t k = 0; k < FCount; ++k) {
        const TInstruction& ins = FCode[k];
        TFastOp& op = FOps[static_cast<size_t>(k)];
        // Opcodes beyond 16 bits are invalid; they keep a value no case takes, so the
        // general executor reports them.
        op.Op = ins.Opcode >= 0 && ins.Opcode < 0xFFFF ? static_cast<uint16_t>(ins.Opcode) : 0xFFFF;
        const bool constForm = ins.Opcode > bcConstForm && ins.Opcode <= bcConstForm + 26;
        int32_t sub = ins.Opcode > 0 && ins.Opcode <= 26 ? ins.Opcode : 0;
        if (constForm) sub = ins.Opcode - bcConstForm;
        if (ins.Opcode == bcIncBy) sub = bcAdd;
        if (ins.Opcode == bcDecBy) sub = bcSub;
        op.Sub = static_cast<uint8_t>(sub);
        // Operands stay as recorded (some are jump targets or immediates); the kinds say
        // how an address operand is reached.
        op.A = ins.OperandA;
        op.B = ins.OperandB;
        op.KindA = kind(ins.OperandA);
        op.KindB = constForm ? uint8_t{okNone} : kind(ins.OperandB);
        if (op.KindA == okGlobal) op.PA = FGlobalData + (op.A - cGlobalBase);
        if (op.KindB == okGlobal) op.PB = FGlobalData + (op.B - cGlobalBase);
        // An extension record's opcode field is an operand of the record before, which may
        // look like a constant form with any index: only a pool index is a constant.
        if (constForm && op.B >= 0 && static_cast<size_t>(op.B) < FImage.Constants.size())
            op.PB = FImage.Constants.data() + op.B;
        // The four tests against an immediate as one: skip when (a > Imm) != Invert.
        const int64_t b = ins.OperandB;
        if (ins.Opcode == bcSkipIfLessEqImm || ins.Opcode == bcSkipIfLessImm) op.Invert = true;
        if (ins.Opcode == bcSkipIfLessEqImm || ins.Opcode == bcSkipIfGreaterImm) op.Imm = b;
        if (ins.Opcode == bcSkipIfGreaterEqImm || ins.Opcode == bcSkipIfLessImm) op.Imm = b - 1;
        // A call of a script routine: the identifier of the routine whose frame its
        // target opens (the call then opens it), -1 for none.
        if (ins.Opcode == bcCall && ins.OperandA >= 0 && ins.OperandA < FCount) {
            const TInstruction& entry = FCode[ins.OperandA];
            if (entry.Opcode == bcEnter && entry.OperandA >= 0 && entry.OperandB >= 0 &&
                entry.OperandB < static_cast<int32_t>(FIdents.size()) && FIdents[entry.OperandB]) {
                const int32_t locals = entry.OperandA;
                const auto params = static_cast<int64_t>(FIdents[entry.OperandB]->Params.size());
                const int64_t added = locals > 0 ? int64_t{locals} + 1 : 0;
                // Frames larger than the stack could hold take the entry record.
                if (added <= TDataStack::cCapacity && params <= TDataStack::cCapacity) {
                    op.Extra = entry.OperandB;
                    op.Imm = added;
                    op.B = static_cast<int32_t>(params + added);
                }
            }
        }
        // A call by name: where its extension records end and the offsets of its
        // arguments, first first (the records hold the name, then the arguments).
        const int32_t argCount = ins.OperandB;
        const int32_t records = argCount >= 0 && argCount <= cDirectArgs ? (argCount + 3) / 3 : FCount;
        if (ins.Opcode == bcCallByName && records < FCount - k) {
            op.Extra = static_cast<int32_t>(FCallFields.size());
            FCallFields.push_back(k + 1 + records);
            for (int32_t f = 1; f <= argCount; ++f) {
                const TInstruction& r = FCode[k + 1 + f / 3];
                FCallFields.push_back(f % 3 == 0 ? r.Opcode : f % 3 == 1 ? r.OperandA : r.OperandB);
            }
        }
    }
}

void TBinProg::ProveLocals() {
    // The routine each record lies in (extension records too): the last entry at or
    // before it, -1 before the first.
    FRoutineOf.assign(static_cast<size_t>(FCount), -1);
    std::vector<uint8_t> starts(static_cast<size_t>(FCount), 0);
    int32_t previous = -1;
    for (int32_t k = 0, entry = -1; k < FCount;) {
        const int32_t opcode = FCode[k].Opcode;
        if (opcode == bcEnter) {
            // Running on into an entry would open its frame over the routine before it,
            // whose caller its return would then reach in the wrong frame.
            if (previous >= 0 && FRoutineOf[static_cast<size_t>(previous)] >= 0) {
                const int32_t last = FCode[previous].Opcode;
                if (last != bcReturn && last != bcLeave && last != bcJump && last != bcGoto)
                    return FRoutineOf.clear();
            }
            entry = k;
        }
        starts[static_cast<size_t>(k)] = 1;
        const int32_t next = std::min(FCount, k + 1 + ExtensionRecords(FImage.Code, k));
        for (int32_t q = k; q < next; ++q)
            FRoutineOf[static_cast<size_t>(q)] = entry;
        previous = k;
        k = next;
    }
    // Every frame is its routine's only when calls land at entries and nothing else
    // crosses between routines (a jump to an entry, its own included, opens a frame that
    // a return would close in the place of the caller's). Anything else: no slot is
    // proven.
    auto stays = [&](int32_t from, int32_t target) {
        if (target < 0 || target >= FCount) return true;
        const int32_t routine = FRoutineOf[static_cast<size_t>(from)];
        const int32_t there = FRoutineOf[static_cast<size_t>(target)];
        if (routine < 0) return there < 0 || there == target;
        return there == routine && target != routine;
    };
    auto skips = [](int32_t op) {
        const int32_t base = op > bcConstForm ? op - bcConstForm : op;
        return (base >= bcSkipIfLessEq && base <= bcSkipIfLess) || op == bcSkipIfLessEqImm ||
               op == bcSkipIfGreaterEqImm || op == bcSkipIfGreaterImm || op == bcSkipIfLessImm;
    };
    for (int32_t k = 0; k < FCount; ++k) {
        if (!starts[static_cast<size_t>(k)]) continue;
        const TInstruction& ins = FCode[k];
        if (ins.Opcode == bcCall) {
            if (ins.OperandA < 0 || ins.OperandA >= FCount || FCode[ins.OperandA].Opcode != bcEnter)
                return FRoutineOf.clear();
            continue;
        }
        const TFieldRoles roles = FieldRoles(ins.Opcode);
        // An exception enters a finally block one record after its handler.
        if ((roles.TargetA && !stays(k, ins.OperandA)) || (roles.TargetB && !stays(k, ins.OperandB)) ||
            (ins.Opcode == bcTry && !stays(k, ins.OperandA + 1)) || (skips(ins.Opcode) && !stays(k, k + 2)))
            return FRoutineOf.clear();
    }
    for (int32_t k = 0; k < FCount; ++k) {
        const int32_t entry = FRoutineOf[static_cast<size_t>(k)];
        if (!starts[static_cast<size_t>(k)] || entry < 0 || entry == k) continue;
        // The frame the entry opens, as Enter opens it: the parameters (and a function's
        // result) below its base, the locals and the slot after them from it.
        const TInstruction& enter = FCode[entry];
        const int32_t identIndex = enter.OperandB;
        const TIdentListItem* ident = identIndex >= 0 && identIndex < static_cast<int32_t>(FIdents.size())
                                          ? FIdents[identIndex]
                                          : nullptr;
        const int64_t below = ident ? static_cast<int64_t>(ident->Params.size()) + 1 : 0;
        const int64_t above = enter.OperandA > 0 ? int64_t{enter.OperandA} : -1;
        // Below the first slot lie only the guard slots.
        if (below > TDataStack::cGuardSlots) continue;
        auto inFrame = [&](int32_t v) { return v >= -below && v <= above; };
        const TFieldRoles roles = FieldRoles(FCode[k].Opcode);
        TFastOp& op = FOps[static_cast<size_t>(k)];
        op.LocalA = roles.AddrA && op.KindA == okFrame && !op.PA && inFrame(op.A);
        op.LocalB = roles.AddrB && op.KindB == okFrame && !op.PB && inFrame(op.B);
    }
}

void TBinProg::DropLocals() {
    for (TFastOp& op : FOps)
        op.LocalA = op.LocalB = false;
    FRoutineOf.clear();
}

void TBinProg::FuseFastOps() {
    // The records of the arithmetic case: their decoded operation is +, -, *, div or mod.
    auto isArith = [](const TFastOp& op) {
        return op.Sub == bcAdd || op.Sub == bcSub || op.Sub == bcMul || op.Sub == bcIntDiv || op.Sub == bcMod;
    };
    // The integer constant at a pool index; nil for another value, or for an index read from
    // an extension record (its operands are no pool indexes, and are not checked as such).
    auto integerConstant = [&](int32_t index) -> const int64_t* {
        if (index < 0 || static_cast<size_t>(index) >= FImage.Constants.size()) return nullptr;
        return FImage.Constants[static_cast<size_t>(index)].IntegerPtr();
    };
    auto isImmTest = [](int32_t opcode) {
        return opcode == bcSkipIfLessEqImm || opcode == bcSkipIfGreaterEqImm ||
               opcode == bcSkipIfGreaterImm || opcode == bcSkipIfLessImm;
    };
    // The second record is read from the original code: a record may be the first of one
    // pair and the second of another.
    for (int32_t k = 0; k + 1 < FCount; ++k) {
        const TInstruction& first = FCode[k];
        const TInstruction& second = FCode[k + 1];
        TFastOp& op = FOps[static_cast<size_t>(k)];
        const TFastOp& next = FOps[static_cast<size_t>(k + 1)];
        const bool sameA = op.KindA == next.KindA && first.OperandA == second.OperandA;
        if (op.KindA == okNone) continue;
        // Three records: x := y op z; d := x, and x := y; u := w; u := u op z.
        const TInstruction* third = k + 2 < FCount ? &FCode[k + 2] : nullptr;
        const TFastOp* last = third ? &FOps[static_cast<size_t>(k + 2)] : nullptr;
        if (third && first.Opcode == bcMove && isArith(next) && sameA && third->Opcode == bcMove &&
            last->KindB == op.KindA && third->OperandB == first.OperandA)
            op.Op = foMoveArithMove;
        else if (third && first.Opcode == bcMove && second.Opcode == bcMove && next.KindA != okNone &&
                 isArith(*last) && last->KindA == next.KindA && third->OperandA == second.OperandA)
            op.Op = foMoveMoveArith;
        else if (first.Opcode == bcMove && isArith(next) && sameA)
            op.Op = foMoveArith;
        else if (isArith(op) && second.Opcode == bcMove && next.KindB == op.KindA &&
                 second.OperandB == first.OperandA)
            op.Op = foArithMove;
        else if (first.Opcode == bcInc && isImmTest(second.Opcode) && sameA) {
            op.Op = foIncTest;
            // A jump back after the test: the loop's; the test record keeps its target.
            if (third && third->Opcode == bcJump && third->OperandA <= k + 2 && third->OperandA >= 0)
                FOps[static_cast<size_t>(k + 1)].Extra = third->OperandA;
        } else if (op.Sub >= bcGreaterEq && op.Sub <= bcLess && second.Opcode == bcJumpIfNot && sameA)
            op.Op = foCompareJump;
    }
    for (int32_t k = 0; k < FCount; ++k) {
        TFastOp& op = FOps[static_cast<size_t>(k)];
        op.Handler = HandlerOf(op.Op);
        // A test against an integer constant is a test against an immediate: the same
        // "skip when (a > Imm) != Invert", with the constant's record left to the general
        // executor for values of other kinds.
        if (op.Op >= bcConstForm + bcSkipIfLessEq && op.Op <= bcConstForm + bcSkipIfLess) {
            const int64_t* c = integerConstant(op.B);
            const int32_t test = op.Op - bcConstForm;
            const bool byOne = test == bcSkipIfGreaterEq || test == bcSkipIfLess;
            if (c && test != bcSkipIfEqual && test != bcSkipIfNotEqual && !(byOne && *c == INT64_MIN)) {
                op.Handler = fhSkipImm;
                op.Imm = byOne ? *c - 1 : *c;
                op.Invert = test == bcSkipIfLessEq || test == bcSkipIfLess;
            }
        }
        // d := y op (w op z) through two temporaries: t := y; u := w; u := u op z;
        // t := t op u; d := t, with y, w and z none of the temporaries.
        if (op.Op == foMoveMoveArith && k + 4 < FCount) {
            const TInstruction* r = FCode + k;
            const TFastOp* o = FOps.data() + k;
            auto isSlot = [](uint8_t kind) { return kind == okFrame || kind == okGlobal; };
            auto same = [&](uint8_t kindA, int32_t a, uint8_t kindB, int32_t b) {
                return kindA == kindB && a == b;
            };
            auto isTemp = [&](uint8_t kind, int32_t v) {
                return same(kind, v, o[0].KindA, r[0].OperandA) || same(kind, v, o[1].KindA, r[1].OperandA);
            };
            const bool constZ = r[2].Opcode > bcConstForm;
            const bool slotsOk = isSlot(o[0].KindA) && isSlot(o[0].KindB) && isSlot(o[1].KindA) &&
                                 isSlot(o[1].KindB) && (constZ || isSlot(o[2].KindB)) && isSlot(o[4].KindA);
            const bool combine = ((r[3].Opcode >= bcAdd && r[3].Opcode <= bcMod) || r[3].Opcode == bcIncBy ||
                                  r[3].Opcode == bcDecBy) &&
                                 o[3].Sub >= bcAdd && o[3].Sub <= bcMod &&
                                 same(o[3].KindA, r[3].OperandA, o[0].KindA, r[0].OperandA) &&
                                 same(o[3].KindB, r[3].OperandB, o[1].KindA, r[1].OperandA);
            const bool store =
                r[4].Opcode == bcMove && same(o[4].KindB, r[4].OperandB, o[0].KindA, r[0].OperandA);
            if (slotsOk && combine && store && !same(o[0].KindA, r[0].OperandA, o[1].KindA, r[1].OperandA) &&
                !isTemp(o[0].KindB, r[0].OperandB) && !isTemp(o[1].KindB, r[1].OperandB) &&
                (constZ || !isTemp(o[2].KindB, r[2].OperandB)))
                op.Handler = fhSumOfPair;
        }
        // x := y; x := x + c (or - c) with an integer constant c: the commonest pair of
        // all (arguments, indexes), run from the decoded constant.
        if (op.Op == foMoveArith && k + 1 < FCount) {
            const int32_t second = FCode[k + 1].Opcode;
            const int64_t* c = second == bcConstForm + bcAdd || second == bcConstForm + bcSub
                                   ? integerConstant(FCode[k + 1].OperandB)
                                   : nullptr;
            if (c) {
                op.Handler = fhMoveAddImm;
                op.Imm = *c;
                op.Invert = second == bcConstForm + bcSub;
            }
        }
        // An array element by one index: the extension record names the value to store
        // or the slot of the index, which takes the element.
        if ((op.Op == bcIndexPut || (op.Op == bcIndexN && op.A == 1)) && k + 1 < FCount) {
            op.Handler = op.Op == bcIndexPut ? fhIndexPut : fhIndexGet;
            op.Extra = FCode[k + 1].Opcode;
        }
    }
    FuseDeadTemps();
    // Two end records after the code: a skip from the last record lands on the second.
    FOps.resize(static_cast<size_t>(FCount) + 2);
    for (size_t k = static_cast<size_t>(FCount); k < FOps.size(); ++k) {
        FOps[k].Op = 0xFFFF;
        FOps[k].Handler = fhEnd;
    }
}

TBinProg::TRoutineFacts TBinProg::RoutineFacts() const {
    TRoutineFacts facts;
    facts.EntryOf.assign(static_cast<size_t>(FCount), -1);
    facts.Plain.assign(static_cast<size_t>(FCount), 0);
    facts.Referenced.resize(static_cast<size_t>(FCount));
    int32_t entry = -1;
    for (int32_t k = 0; k < FCount;) {
        const TInstruction& ins = FCode[k];
        if (ins.Opcode == bcEnter) {
            entry = k;
            facts.Plain[static_cast<size_t>(k)] = 1;
        }
        facts.EntryOf[static_cast<size_t>(k)] = entry;
        if (entry >= 0) {
            if (ins.Opcode == bcTry) facts.Plain[static_cast<size_t>(entry)] = 0;
            if (ins.Opcode == bcMakeRef || ins.Opcode == bcPushRef)
                facts.Referenced[static_cast<size_t>(entry)].push_back(
                    ins.Opcode == bcMakeRef ? ins.OperandB : ins.OperandA);
        }
        // Extension records hold operands, not instructions.
        k += 1 + ExtensionRecords(FImage.Code, k);
    }
    return facts;
}

bool TBinProg::SlotDeadFrom(const TRoutineFacts& facts, int32_t from, int32_t slot) const {
    if (slot < 0 || slot >= cRefBase || from < 0 || from >= FCount) return false;
    const int32_t entry = facts.EntryOf[static_cast<size_t>(from)];
    if (entry < 0 || !facts.Plain[static_cast<size_t>(entry)]) return false;
    const std::vector<int32_t>& referenced = facts.Referenced[static_cast<size_t>(entry)];
    if (std::find(referenced.begin(), referenced.end(), slot) != referenced.end()) return false;
    // Paths are followed a few dozen records at most; anything not understood is a read.
    constexpr int32_t cMaxSteps = 64;
    int32_t work[cMaxSteps + 2];
    int32_t visited[cMaxSteps];
    int32_t pending = 0, seen = 0;
    work[pending++] = from;
    while (pending > 0) {
        const int32_t q = work[--pending];
        if (q < 0 || q >= FCount || facts.EntryOf[static_cast<size_t>(q)] != entry) return false;
        if (std::find(visited, visited + seen, q) != visited + seen) continue;
        if (seen == cMaxSteps) return false;
        visited[seen++] = q;
        const TInstruction& ins = FCode[q];
        const int32_t a = ins.OperandA;
        const int32_t b = ins.OperandB;
        const int32_t op = ins.Opcode;
        int32_t next = q + 1, other = -1;
        if (op == bcMove || op == bcMakeRef) {
            if (b == slot) return false;
            if (a == slot) continue;
        } else if (op == bcLoadInt || op == bcLoadConst || op == bcLoadBool || op == bcPop) {
            if (a == slot) continue;
        } else if ((op >= bcAdd && op <= bcMod) || op == bcIncBy || op == bcDecBy ||
                   (op >= bcGreaterEq && op <= bcLess)) {
            if (a == slot || b == slot) return false;
        } else if ((op > bcConstForm && op <= bcConstForm + bcMod) ||
                   (op >= bcConstForm + bcGreaterEq && op <= bcConstForm + bcLess) || op == bcInc ||
                   op == bcDec || op == bcPush) {
            if (a == slot) return false;
        } else if (op >= bcSkipIfLessEq && op <= bcSkipIfLess) {
            if (a == slot || b == slot) return false;
            other = q + 2;
        } else if ((op >= bcConstForm + bcSkipIfLessEq && op <= bcConstForm + bcSkipIfLess) ||
                   op == bcSkipIfLessEqImm || op == bcSkipIfGreaterEqImm || op == bcSkipIfGreaterImm ||
                   op == bcSkipIfLessImm) {
            if (a == slot) return false;
            other = q + 2;
        } else if (op == bcJump || op == bcGoto) {
            // Outside try blocks a goto is a jump.
            next = a;
        } else if (op == bcJumpIfNot || op == bcJumpIfTrue || op == bcJumpIfFalse) {
            if (a == slot) return false;
            other = b;
        } else if (op == bcReturn || op == bcLeave) {
            // The frame closes with its locals (no try block runs code on the way out).
            continue;
        } else if (op == bcIndexN || op == bcIndexPut || op == bcCallByName) {
            // Every address operand counts as read, the call's destination and the index
            // slot too (they are written last, and not always); an element count, an
            // argument count and a member name are no addresses.
            if ((op != bcIndexN && a == slot) || (op == bcIndexPut && b == slot) ||
                (op == bcIndexN && b == slot))
                return false;
            // The operands in the extension records: the indexes, the value to store, or the
            // name and then the arguments.
            const int32_t records = ExtensionRecords(FImage.Code, q);
            const int32_t first = op == bcCallByName ? 1 : 0;
            const int32_t last = op == bcIndexN ? a : op == bcIndexPut ? 1 : b + 1;
            for (int32_t f = first; f < last && f < 3 * records; ++f)
                if (ExtensionOperand(FImage.Code, q, f) == slot) return false;
            next = q + 1 + records;
        } else if (op == bcCall) {
            // A routine's entry opens a frame of its own, and the call comes back to the next
            // record; a call of any other record runs in this frame.
            if (a < 0 || a >= FCount || FCode[a].Opcode != bcEnter) return false;
        } else if (op != bcPushEmpty && op != bcNop && op != bcPopObject) {
            return false;
        }
        if (pending + 2 > cMaxSteps + 2) return false;
        work[pending++] = next;
        if (other >= 0) work[pending++] = other;
    }
    return true;
}

void TBinProg::FuseDeadTemps() {
    const TRoutineFacts facts = RoutineFacts();
    // A temporary of the routine's frame (an offset at or above its base).
    auto local = [](int32_t v) { return v >= 0 && v < cRefBase; };
    for (int32_t k = 0; k < FCount; ++k) {
        TFastOp& op = FOps[static_cast<size_t>(k)];
        const TInstruction* r = FCode + k;
        const int32_t left = FCount - k;
        // d := y op (w op z): only d needs its value when t and u are not read again.
        if (op.Handler == fhSumOfPair) {
            const int32_t t = r[0].OperandA, u = r[1].OperandA, d = r[4].OperandA;
            op.DeadTemps = local(t) && local(u) && d != t && d != u && SlotDeadFrom(facts, k + 5, t) &&
                           SlotDeadFrom(facts, k + 5, u);
            continue;
        }
        // t := c; i := x; i := t[i] with t not read again: i := c[x].
        if (left >= 4 && r[0].Opcode == bcMove && r[1].Opcode == bcMove && r[2].Opcode == bcIndexN &&
            r[2].OperandA == 1) {
            const int32_t t = r[0].OperandA, i = r[1].OperandA;
            if (local(t) && local(i) && t != i && r[2].OperandB == t && r[3].Opcode == i &&
                r[1].OperandB != t && op.KindB != okNone &&
                FOps[static_cast<size_t>(k + 1)].KindB != okNone && SlotDeadFrom(facts, k + 4, t)) {
                op.Handler = fhIndexGetFused;
                op.DeadTemps = true;
            }
            continue;
        }
        // i := x; v := w; v := v op z; c[i] := v with i and v not read again: c[x] := w op z.
        if (left >= 5 && op.Op == foMoveMoveArith && r[3].Opcode == bcIndexPut) {
            const TFastOp& arith = FOps[static_cast<size_t>(k + 2)];
            const bool constZ = r[2].Opcode > bcConstForm;
            const int32_t i = r[0].OperandA, v = r[1].OperandA, c = r[3].OperandB;
            const bool operands = op.KindB != okNone && FOps[static_cast<size_t>(k + 1)].KindB != okNone &&
                                  (constZ || arith.KindB != okNone) &&
                                  FOps[static_cast<size_t>(k + 3)].KindB != okNone;
            const bool sub = arith.Sub >= bcAdd && arith.Sub <= bcMod && r[2].OperandA == v;
            if (operands && sub && local(i) && local(v) && i != v && r[3].OperandA == i && r[4].Opcode == v &&
                r[0].OperandB != v && r[1].OperandB != i &&
                (constZ || (r[2].OperandB != i && r[2].OperandB != v)) && c != i && c != v &&
                SlotDeadFrom(facts, k + 5, i) && SlotDeadFrom(facts, k + 5, v)) {
                op.Handler = fhIndexPutFused;
                op.DeadTemps = true;
            }
            continue;
        }
        // u := pop; t := t op u; d := t with t and u not read again: d := t op pop (the sum
        // of two calls' results).
        if (left >= 3 && r[0].Opcode == bcPop && op.Handler == fhPop &&
            FOps[static_cast<size_t>(k + 1)].Op == foArithMove) {
            const TFastOp& arith = FOps[static_cast<size_t>(k + 1)];
            const int32_t u = r[0].OperandA, t = r[1].OperandA, d = r[2].OperandA;
            if (local(u) && local(t) && u != t && r[1].OperandB == u && arith.KindB == okFrame &&
                arith.KindA == okFrame && arith.Sub >= bcAdd && arith.Sub <= bcMod && d != u && d != t &&
                d < cRefBase && SlotDeadFrom(facts, k + 3, u) && SlotDeadFrom(facts, k + 3, t)) {
                op.Handler = fhPopArithMove;
                op.DeadTemps = true;
            }
            continue;
        }
        // t := y; t := t + c; push t with t not read again: push y + c (an argument).
        if (left >= 3 && op.Handler == fhMoveAddImm && r[2].Opcode == bcPush &&
            r[2].OperandA == r[0].OperandA && local(r[0].OperandA) &&
            SlotDeadFrom(facts, k + 3, r[0].OperandA)) {
            op.Handler = fhPushAddImm;
            op.DeadTemps = true;
            // A function's result slot pushed just before.
            if (k > 0 && FCode[k - 1].Opcode == bcPushEmpty &&
                FOps[static_cast<size_t>(k - 1)].Handler == fhPush)
                FOps[static_cast<size_t>(k - 1)].Handler = fhPushEmptyAddImm;
        }
    }
    // A function's result slot and its argument y + c, then the call of a script routine
    // whose frame the call opens: one record a call.
    for (int32_t k = 0; k + 4 < FCount; ++k) {
        const TFastOp& call = FOps[static_cast<size_t>(k + 4)];
        if (FOps[static_cast<size_t>(k)].Handler == fhPushEmptyAddImm && call.Handler == fhCall &&
            call.Extra >= 0)
            FOps[static_cast<size_t>(k)].Handler = fhCallArgImm;
    }
    // Records whose successor's handler is known go on to it without a dispatch: a
    // function's result moved before its return, a result popped before the next call.
    for (int32_t k = 0; k + 1 < FCount; ++k) {
        TFastOp& op = FOps[static_cast<size_t>(k)];
        const uint8_t next = FOps[static_cast<size_t>(k + 1)].Handler;
        if (FCode[k].Opcode == bcMove && op.Handler == fhMove && next == fhReturn) op.Handler = fhMoveReturn;
        if (FCode[k].Opcode == bcPop && op.Handler == fhPop && next == fhCallArgImm)
            op.Handler = fhPopCallArgImm;
    }
    // t := f(a, b); u := g(t); if not u then goto: the condition of a front end whose
    // comparisons and truth are routines (which routines the sites decide when they run).
    for (int32_t k = 0; k + 7 <= FCount; ++k) {
        const TInstruction* r = FCode + k;
        const TFastOp& op = FOps[static_cast<size_t>(k)];
        const TFastOp& truth = FOps[static_cast<size_t>(k + 3)];
        if (r[0].Opcode != bcCallByName || r[0].OperandB != 2 || op.Extra < 0 || op.Handler != fhCallByName ||
            r[2].Opcode != bcPopObject || r[3].Opcode != bcCallByName || r[3].OperandB != 1 ||
            truth.Extra < 0 || truth.Handler != fhCallByName || r[5].Opcode != bcPopObject ||
            r[6].Opcode != bcJumpIfNot)
            continue;
        const int32_t* first = FCallFields.data() + op.Extra;
        const int32_t* second = FCallFields.data() + truth.Extra;
        if (first[0] == k + 2 && second[0] == k + 5 && second[1] == r[0].OperandA &&
            r[6].OperandA == r[3].OperandA && local(r[0].OperandA) && local(r[3].OperandA)) {
            TFastOp& call = FOps[static_cast<size_t>(k)];
            call.Handler = fhCondCall;
            // Results read by nothing after the jump need not be kept.
            call.DeadTemps =
                SlotDeadFrom(facts, k + 7, r[0].OperandA) && SlotDeadFrom(facts, k + 7, r[3].OperandA);
        }
    }
    // The two records before such a condition that fill its arguments, with slots of the
    // frame that are not read again: one record for all.
    for (int32_t k = 2; k + 7 <= FCount; ++k) {
        if (FOps[static_cast<size_t>(k)].Handler != fhCondCall) continue;
        const int32_t* fields = FCallFields.data() + FOps[static_cast<size_t>(k)].Extra;
        const int32_t t = FCode[k].OperandA, u = FCode[k + 3].OperandA;
        auto fills = [&](int32_t at, int32_t slot) {
            const TInstruction& r = FCode[at];
            const TFastOp& op = FOps[static_cast<size_t>(at)];
            const bool known = (r.Opcode == bcMakeRef && op.Handler == fhMakeRef && op.KindB != okNone) ||
                               (r.Opcode == bcLoadInt && op.Handler == fhLoadInt) ||
                               (r.Opcode == bcLoadConst && op.Handler == fhLoadConst && r.OperandB >= 0 &&
                                static_cast<size_t>(r.OperandB) < FImage.Constants.size());
            return known && op.Op == r.Opcode && r.OperandA == slot && op.KindA == okFrame && local(slot) &&
                   slot != t && slot != u && SlotDeadFrom(facts, k + 7, slot);
        };
        if (fields[1] != fields[2] && fills(k - 2, fields[1]) && fills(k - 1, fields[2]))
            FOps[static_cast<size_t>(k - 2)].Handler = fhCondArgs;
    }
    // t := y; [i := c[x]]; t := t op i; d := t with t and i not read again: d := y op c[x].
    for (int32_t k = 0; k + 7 <= FCount; ++k) {
        const TInstruction* r = FCode + k;
        TFastOp& op = FOps[static_cast<size_t>(k)];
        if (r[0].Opcode != bcMove || FOps[static_cast<size_t>(k + 1)].Handler != fhIndexGetFused) continue;
        const TFastOp& arith = FOps[static_cast<size_t>(k + 5)];
        const int32_t t = r[0].OperandA, c = r[1].OperandA, i = r[2].OperandA, d = r[6].OperandA;
        const bool shape = op.KindB != okNone && ((r[5].Opcode >= bcAdd && r[5].Opcode <= bcMod) ||
                                                  r[5].Opcode == bcIncBy || r[5].Opcode == bcDecBy);
        if (shape && arith.Sub >= bcAdd && arith.Sub <= bcMod && r[5].OperandA == t && r[5].OperandB == i &&
            r[6].Opcode == bcMove && r[6].OperandB == t && local(t) && t != c && t != i &&
            r[0].OperandB != c && r[0].OperandB != i && d != t && d != c && d != i &&
            FOps[static_cast<size_t>(k + 6)].KindA != okNone && SlotDeadFrom(facts, k + 7, t) &&
            SlotDeadFrom(facts, k + 7, i) && SlotDeadFrom(facts, k + 7, c)) {
            op.Handler = fhSumOfIndex;
            op.DeadTemps = true;
        }
    }
    // A for loop whose body is one of these records: the increment and test right after
    // it, whose jump goes back to it.
    for (int32_t k = 0; k < FCount; ++k) {
        TFastOp& op = FOps[static_cast<size_t>(k)];
        const int32_t body = op.Handler == fhSumOfPair && op.DeadTemps ? 5
                             : op.Handler == fhIndexPutFused           ? 5
                             : op.Handler == fhSumOfIndex              ? 7
                                                                       : 0;
        if (body == 0 || k + body + 2 >= FCount) continue;
        const TFastOp& inc = FOps[static_cast<size_t>(k + body)];
        const TFastOp& test = FOps[static_cast<size_t>(k + body + 1)];
        if (inc.Op != foIncTest || test.Extra != k) continue;
        op.Handler = op.Handler == fhSumOfPair       ? fhLoopSumOfPair
                     : op.Handler == fhIndexPutFused ? fhLoopIndexPut
                                                     : fhLoopSumOfIndex;
    }
}

uint8_t TBinProg::HandlerOf(uint16_t op) {
    switch (op) {
    case bcNop:
        return fhNop;
    case bcJump:
        return fhJump;
    case bcMove:
        return fhMove;
    case bcAdd:
    case bcSub:
    case bcMul:
    case bcIntDiv:
    case bcMod:
    case bcIncBy:
    case bcDecBy:
    case bcConstForm + bcAdd:
    case bcConstForm + bcSub:
    case bcConstForm + bcMul:
    case bcConstForm + bcIntDiv:
    case bcConstForm + bcMod:
        return fhArith;
    case bcGreaterEq:
    case bcEqual:
    case bcLessEq:
    case bcNotEqual:
    case bcGreater:
    case bcLess:
    case bcConstForm + bcGreaterEq:
    case bcConstForm + bcEqual:
    case bcConstForm + bcLessEq:
    case bcConstForm + bcNotEqual:
    case bcConstForm + bcGreater:
    case bcConstForm + bcLess:
        return fhCompare;
    case foCompareJump:
        return fhCompareJump;
    case bcSkipIfLessEq:
    case bcSkipIfGreaterEq:
    case bcSkipIfEqual:
    case bcSkipIfNotEqual:
    case bcSkipIfGreater:
    case bcSkipIfLess:
    case bcConstForm + bcSkipIfLessEq:
    case bcConstForm + bcSkipIfGreaterEq:
    case bcConstForm + bcSkipIfEqual:
    case bcConstForm + bcSkipIfNotEqual:
    case bcConstForm + bcSkipIfGreater:
    case bcConstForm + bcSkipIfLess:
        return fhSkip;
    case bcSkipIfLessEqImm:
    case bcSkipIfGreaterEqImm:
    case bcSkipIfGreaterImm:
    case bcSkipIfLessImm:
        return fhSkipImm;
    case foIncTest:
        return fhIncTest;
    case foMoveArith:
        return fhMoveArith;
    case foArithMove:
        return fhArithMove;
    case foMoveArithMove:
        return fhMoveArithMove;
    case foMoveMoveArith:
        return fhMoveMoveArith;
    case bcJumpIfNot:
    case bcJumpIfTrue:
    case bcJumpIfFalse:
        return fhJumpCond;
    case bcLoadConst:
        return fhLoadConst;
    case bcLoadInt:
        return fhLoadInt;
    case bcInc:
    case bcDec:
        return fhIncDec;
    case bcMakeRef:
        return fhMakeRef;
    case bcPopObject:
        return fhPopObject;
    case bcCallByName:
        return fhCallByName;
    case bcCallMember:
        return fhCallMember;
    case bcPush:
    case bcPushEmpty:
        return fhPush;
    case bcPop:
        return fhPop;
    case bcCall:
        return fhCall;
    case bcEnter:
        return fhEnter;
    case bcReturn:
        return fhReturn;
    default:
        return fhGeneral;
    }
}

TBinProg::~TBinProg() {
    FDestroying = true;
    Stop();
}
