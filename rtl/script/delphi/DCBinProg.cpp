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

thread_local int32_t tCurrentLine = -1;
thread_local int32_t tStatementLine = -1;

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
TScriptValue RefTo(TScriptValue& target) {
    TScriptValue& v = target.Deref();
    return TScriptValue::Ref(std::shared_ptr<TScriptValue>(std::shared_ptr<TScriptValue>(), &v));
}

bool IsScalarForEquality(const TScriptValue& v) {
    const auto k = v.Kind();
    return k == TScriptValue::vkEmpty || k == TScriptValue::vkNull || k == TScriptValue::vkInteger ||
           k == TScriptValue::vkObject;
}

// Equality as scripts see it: objects by identity, Null as 0, Empty only equal to Empty.
bool ScriptEqual(const TScriptValue& a, const TScriptValue& b) {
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
        return *v.IntegerPtr();
    };
    return asNumber(a) == asNumber(b);
}

// The ordering comparisons: integers directly, everything else as the value operations say.
bool Compare(int32_t op, const TScriptValue& a, const TScriptValue& b) {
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

// x := value for the plain loop's move, on values other than two integers. A text
// variable that owns room enough takes the characters, so that it stays unshared and a
// following append needs no copy of its own.
__attribute__((noinline)) void MoveValue(TScriptValue& x, const TScriptValue& value) {
    // A loop that takes an array into a temporary on every turn (to index it) finds it
    // there already: the same array needs no new reference.
    if (x.Kind() == TScriptValue::vkArray && value.Kind() == TScriptValue::vkArray &&
        &x.AsArray() == &value.AsArray())
        return;
    QString* s = x.TextPtr();
    const QString* t = value.TextPtr();
    if (s && t && s->isDetached() && s->capacity() >= t->size() && s->constData() != t->constData()) {
        s->resize(t->size());
        std::copy(t->begin(), t->end(), s->data());
    } else if (&x != &value) {
        x = value;
    }
}

// x := x + value on two texts, in place and straight into spare room when there is some;
// false when they are no texts.
__attribute__((noinline)) bool AppendText(TScriptValue& x, const TScriptValue& value) {
    QString* s = x.TextPtr();
    const QString* t = s ? value.TextPtr() : nullptr;
    if (!t) return false;
    const qsizetype n = s->size();
    if (s->isDetached() && s->capacity() - n >= t->size() && s->constData() != t->constData()) {
        s->resize(n + t->size());
        std::copy(t->begin(), t->end(), s->data() + n);
    } else {
        s->append(*t);
    }
    return true;
}

__attribute__((always_inline)) inline bool FastArith(int32_t op, TScriptValue& x, const TScriptValue& y) {
    int64_t* a = x.IntegerPtr();
    const int64_t* b = y.IntegerPtr();
    int64_t r;
    if (!a || !b || !IntegerArith(op, *a, *b, r)) return false;
    *a = r;
    return true;
}

// The run loop's for loops whose body is one joined record, run turn after turn out of
// line (the loop's values stay in registers here) with the operations fixed per copy.
// Each turn reads its operands where they lie, so a body whose operands are the counter or
// its own destination sees them as the records would.
enum TLoopEnd {
    // The test ended the loop.
    leDone,
    // A stop request at the jump back.
    leStopped,
    // The body's records must run one by one (values of other kinds, an error to report).
    leBody,
    // The increment must run as a record of its own.
    leIncrement
};

// What a loop needs besides its body: the counter, the test's immediate and sense, and
// the stop flag read at every jump back.
struct TLoopTail {
    TScriptValue* Counter;
    int64_t Imm;
    bool Invert;
    const std::atomic<bool>* Stop;
};

__attribute__((always_inline)) inline int32_t LoopTurnEnd(const TLoopTail& tail) {
    int64_t* count = tail.Counter->IntegerPtr();
    if (!count || *count == INT64_MAX) return leIncrement;
    ++*count;
    if ((*count > tail.Imm) != tail.Invert) return leDone;
    if (tail.Stop->load(std::memory_order_relaxed)) return leStopped;
    return -1;
}

// x := value in place: over an integer, over another value that owns nothing, or through
// the general assignment.
__attribute__((always_inline)) inline void PutInteger(TScriptValue& x, int64_t value) {
    if (int64_t* i = x.IntegerPtr())
        *i = value;
    else if (x.IsPlain())
        ::new (&x) TScriptValue(value);
    else
        x.SetInteger(value);
}

// d := y op (w op' z).
template <int32_t Inner, int32_t Outer>
TLoopEnd SumOfPairLoop(const TScriptValue* y, const TScriptValue* w, const TScriptValue* z, TScriptValue* d,
                       TLoopTail tail) {
    for (;;) {
        const int64_t* iy = y->IntegerPtr();
        const int64_t* iw = w->IntegerPtr();
        const int64_t* iz = z->Deref().IntegerPtr();
        int64_t inner, value;
        if (!iy || !iw || !iz || !IntegerArith(Inner, *iw, *iz, inner) ||
            !IntegerArith(Outer, *iy, inner, value))
            return leBody;
        PutInteger(*d, value);
        if (const int32_t end = LoopTurnEnd(tail); end >= 0) return static_cast<TLoopEnd>(end);
    }
}

// The element i of an array held directly or through references, nullptr when the value
// is no array or i lies outside it (the general executor then decides).
__attribute__((always_inline)) inline const TScriptValue* ArrayElement(const TScriptValue& container,
                                                                       int64_t i) {
    const TScriptArray* items = container.Kind() == TScriptValue::vkArray ? &container.AsArray() : nullptr;
    return items && i >= 0 && i < static_cast<int64_t>(items->size()) ? &(*items)[static_cast<size_t>(i)]
                                                                      : nullptr;
}

// c[x] := w op z.
template <int32_t Op>
TLoopEnd IndexPutLoop(const TScriptValue* x, const TScriptValue* w, const TScriptValue* z, TScriptValue* c,
                      TLoopTail tail) {
    for (;;) {
        const int64_t* index = x->IntegerPtr();
        const int64_t* iw = w->IntegerPtr();
        const int64_t* iz = z->Deref().IntegerPtr();
        int64_t value;
        if (!index || !iw || !iz || !ArrayElement(c->Deref(), *index) || !IntegerArith(Op, *iw, *iz, value))
            return leBody;
        PutInteger((*c->Deref().MutableArray())[static_cast<size_t>(*index)].Deref(), value);
        if (const int32_t end = LoopTurnEnd(tail); end >= 0) return static_cast<TLoopEnd>(end);
    }
}

// d := y op c[x].
template <int32_t Op>
TLoopEnd SumOfIndexLoop(const TScriptValue* y, const TScriptValue* c, const TScriptValue* x, TScriptValue* d,
                        TLoopTail tail) {
    for (;;) {
        const int64_t* iy = y->IntegerPtr();
        const int64_t* index = x->IntegerPtr();
        const TScriptValue* item = index ? ArrayElement(c->Deref(), *index) : nullptr;
        const int64_t* n = item ? item->Deref().IntegerPtr() : nullptr;
        int64_t value;
        if (!iy || !n || !IntegerArith(Op, *iy, *n, value)) return leBody;
        PutInteger(*d, value);
        if (const int32_t end = LoopTurnEnd(tail); end >= 0) return static_cast<TLoopEnd>(end);
    }
}

// One copy per operation: +, -, *, div and mod (bcAdd .. bcMod).
using TSumOfPairLoop = TLoopEnd (*)(const TScriptValue*, const TScriptValue*, const TScriptValue*,
                                    TScriptValue*, TLoopTail);
using TIndexLoop = TLoopEnd (*)(const TScriptValue*, const TScriptValue*, const TScriptValue*, TScriptValue*,
                                TLoopTail);
template <int32_t Inner> constexpr std::array<TSumOfPairLoop, 5> SumOfPairLoopsOf() {
    return {&SumOfPairLoop<Inner, bcAdd>, &SumOfPairLoop<Inner, bcSub>, &SumOfPairLoop<Inner, bcMul>,
            &SumOfPairLoop<Inner, bcIntDiv>, &SumOfPairLoop<Inner, bcMod>};
}
constexpr std::array<std::array<TSumOfPairLoop, 5>, 5> cSumOfPairLoops = {
    SumOfPairLoopsOf<bcAdd>(), SumOfPairLoopsOf<bcSub>(), SumOfPairLoopsOf<bcMul>(),
    SumOfPairLoopsOf<bcIntDiv>(), SumOfPairLoopsOf<bcMod>()};
constexpr std::array<TIndexLoop, 5> cIndexPutLoops = {&IndexPutLoop<bcAdd>, &IndexPutLoop<bcSub>,
                                                      &IndexPutLoop<bcMul>, &IndexPutLoop<bcIntDiv>,
                                                      &IndexPutLoop<bcMod>};
constexpr std::array<TIndexLoop, 5> cSumOfIndexLoops = {&SumOfIndexLoop<bcAdd>, &SumOfIndexLoop<bcSub>,
                                                        &SumOfIndexLoop<bcMul>, &SumOfIndexLoop<bcIntDiv>,
                                                        &SumOfIndexLoop<bcMod>};

} // namespace

QString ExceptionText(const std::exception& e) {
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
    return QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- data stack

namespace {

// The guard slots below the first, the slots, and the spare run past the last that
// CutPlainTop reads and writes.
constexpr size_t cRegionBytes =
    static_cast<size_t>(TDataStack::cGuardSlots + TDataStack::cCapacity + TDataStack::cPlainRun) *
    sizeof(TScriptValue);

// Regions of stacks that ended, all slots Empty, for the thread's next stacks.
struct TSpareRegions {
    static constexpr size_t cKept = 2;
    void* Regions[cKept] = {};
    size_t Count = 0;
    ~TSpareRegions() {
        for (size_t k = 0; k < Count; ++k)
            munmap(Regions[k], cRegionBytes);
    }
};

TSpareRegions& SpareRegions() {
    thread_local TSpareRegions spare;
    return spare;
}

} // namespace

TDataStack::TDataStack() {
    TSpareRegions& spare = SpareRegions();
    void* region = nullptr;
    if (spare.Count > 0) {
        region = spare.Regions[--spare.Count];
    } else {
        // Reserved, not committed: pages are given as slots are first used. A zeroed
        // slot is an Empty value (the first alternative, which owns nothing).
        region = mmap(nullptr, cRegionBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) throw std::bad_alloc();
    }
    FSlots = static_cast<TScriptValue*>(region) + cGuardSlots;
    Push();
}

TDataStack::~TDataStack() {
    Cut(0);
    // Only a routine run without the arguments it names writes below the first slot.
    TScriptValue* const region = FSlots - cGuardSlots;
    for (int32_t k = 0; k < cGuardSlots; ++k)
        region[k].Clear();
    TSpareRegions& spare = SpareRegions();
    if (spare.Count < TSpareRegions::cKept) {
        // A deep recursion's memory goes back to the system; the first slots, which every
        // program uses, stay.
        constexpr size_t cKeptBytes = 64 * 1024;
        madvise(reinterpret_cast<char*>(region) + cKeptBytes, cRegionBytes - cKeptBytes, MADV_DONTNEED);
        spare.Regions[spare.Count++] = region;
    } else {
        munmap(region, cRegionBytes);
    }
}

bool TDataStack::CutPlainRun(TScriptValue* low, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        if (!low[k].IsPlain()) return false;
    for (int32_t k = 0; k < count; ++k)
        ::new (low + k) TScriptValue;
    FSize -= count;
    return true;
}

void TDataStack::Overflow() {
    throw EScriptRunError(QStringLiteral("Stack overflow"));
}

TScriptValue TDataStack::Pop() {
    if (FSize <= 0) StackEmpty();
    --FSize;
    TScriptValue& slot = FSlots[FSize];
    TScriptValue top = std::move(slot);
    slot.Clear();
    return top;
}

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

int32_t TBinProg::CurrentDebugLine() {
    return tCurrentLine;
}

int32_t TBinProg::StatementLine() {
    return tStatementLine;
}

TScriptValue* TBinProg::RefOperand(int32_t v) {
    TScriptValue* holder = FVars.Data.At(FVars.FrameBase - (v - cRefBase));
    return holder ? &holder->Deref() : nullptr;
}

TScriptValue* TBinProg::ArgSlot(int32_t offset) {
    return FVars.Data.At(FVars.FrameBase + offset);
}

int32_t TBinProg::ReadExt() {
    const TInstruction& r = FCode[FVars.Pc];
    const int32_t field = FVars.OperandCursor;
    const int32_t value = field == 0 ? r.Opcode : field == 1 ? r.OperandA : r.OperandB;
    if (field == 2) {
        FVars.OperandCursor = 0;
        ++FVars.Pc;
    } else {
        ++FVars.OperandCursor;
    }
    return value;
}

void TBinProg::EndExt() {
    if (FVars.OperandCursor != 0) {
        FVars.OperandCursor = 0;
        ++FVars.Pc;
    }
}

int32_t TBinProg::CurrentLine() const {
    const int32_t pc = FVars.Pc;
    return pc >= 0 && pc <= FCount - 2 ? FCode[pc].LineNo : -1;
}

int32_t TBinProg::CurrentLineAt() const {
    const int32_t pc = FVars.Pc;
    return pc >= 0 && pc < FCount ? FCode[pc].LineNo : -1;
}

const TInstruction* TBinProg::ErrorInstruction() const {
    const int32_t index = FVars.ErrorIndex >= 0 ? FVars.ErrorIndex : FCurrent;
    return index >= 0 && index < FCount ? &FCode[index] : nullptr;
}

void TBinProg::ReportError(const QString& message) {
    const TInstruction* at = ErrorInstruction();
    FRunner->RaiseScriptError(message, at ? at->LineNo : 0, at ? at->CharNo : 0);
}

// ---------------------------------------------------------------- run loop

void TBinProg::Run() {
    TDelphiRunner::TCurrentScope current(FRunner);
    FStop.store(false, std::memory_order_relaxed);
    TAbstractDebugObject* debug = FRunner ? FRunner->GetDebugObject() : nullptr;
    if (debug) debug->Pause(false);
    TBinProgThreadVars& v = FVars;
    while (!Stopped() && !(debug && debug->IsStopRequested())) {
        if (v.Pc < 0) v.Pc = 0;
        try {
            if (!FDebugMode && !debug) {
                if (RunFast()) return;
                break;
            }
            // The program counter lives in a register here and is stored back whenever
            // other code may read or change it.
            int32_t pc = v.Pc;
            const auto count = static_cast<uint32_t>(FCount);
            for (;;) {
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
            break;
        } catch (const EScriptAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (v.ErrorIndex == -1) v.ErrorIndex = FCurrent;
            v.LastMessage = ExceptionText(e);
            v.OperandCursor = 0;
            // Under the debugger an error stops the run at its line, unless the script's own
            // except block takes it, or that of a script that called into this one.
            if (!FDebugMode || InExceptBlock() || (FRunner && FRunner->CallerHandlesErrors())) {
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

bool TBinProg::RunFast() {
    TBinProgThreadVars& v = FVars;
    const TFastOp* const ops = FOps.data();
    const TScriptValue* const constants = FImage.Constants.data();
    const auto count = static_cast<uint32_t>(FCount);
    // The running frame: its slots are reached by offset from the frame base.
    // Only the general executor and calls change frames or the stack, so it is taken anew
    // after them. The helpers below are macros, not lambdas: a lambda capturing these by
    // reference keeps them in memory behind pointers (a load per use, and a stack store
    // whose address may alias a value's slot), where a macro leaves them in registers.
    TScriptValue* frame = nullptr;
#define RF_ENTER_FRAME()                                                                                     \
    do {                                                                                                     \
        const int32_t rfBase_ = v.FrameBase;                                                                 \
        frame = v.Data.Base() + rfBase_;                                                                     \
    } while (0)
    // Only frame offsets are this small: reference and global operands lie far above. The
    // bounds are read from the stack itself: kept in locals, every call, return, push and
    // pop had to keep them up to date, while most operands are proven and never ask.
#define RF_SLOT(kind_, at_)                                                                                  \
    ({                                                                                                       \
        const int32_t rfAt_ = (at_);                                                                         \
        const uint32_t rfIndex_ = static_cast<uint32_t>(rfAt_) + static_cast<uint32_t>(v.FrameBase);         \
        __builtin_expect(rfIndex_ < static_cast<uint32_t>(v.Data.Size()), 1) ? frame + rfAt_                 \
                                                                             : SlowAddr((kind_), rfAt_);     \
    })
    // A slot proven inside the routine's frame needs no range check, and the handlers'
    // tests for a missing operand fall away on its path.
#define RF_PROVEN(at_)                                                                                       \
    ({                                                                                                       \
        TScriptValue* const rfProven_ = frame + (at_);                                                       \
        if (!rfProven_) __builtin_unreachable();                                                             \
        rfProven_;                                                                                           \
    })
#define RF_ADDR_A(op_)                                                                                       \
    ({                                                                                                       \
        const TFastOp& rfOp_ = (op_);                                                                        \
        rfOp_.LocalA ? RF_PROVEN(rfOp_.A) : rfOp_.PA ? rfOp_.PA : RF_SLOT(rfOp_.KindA, rfOp_.A);             \
    })
#define RF_ADDR_B(op_)                                                                                       \
    ({                                                                                                       \
        const TFastOp& rfOp_ = (op_);                                                                        \
        rfOp_.LocalB ? RF_PROVEN(rfOp_.B) : rfOp_.PB ? rfOp_.PB : RF_SLOT(rfOp_.KindB, rfOp_.B);             \
    })
    int32_t pc = v.Pc;
    // Goes to target; every loop jumps back, so a jump back answers a stop request (true:
    // the run stops there).
#define RF_JUMP_STOPS(target_)                                                                               \
    ({                                                                                                       \
        const int32_t rfTarget_ = (target_);                                                                 \
        bool rfStops_ = false;                                                                               \
        if (rfTarget_ <= pc && Stopped()) {                                                                  \
            v.Pc = rfTarget_;                                                                                \
            rfStops_ = true;                                                                                 \
        } else {                                                                                             \
            pc = rfTarget_;                                                                                  \
        }                                                                                                    \
        rfStops_;                                                                                            \
    })
    // A loop test against an immediate; a loop's test is followed by its jump back, taken
    // here, saving one dispatch. True: the run stops at the jump. The end records after
    // the code are no jumps, so a test at the end needs no bound check. The decoder turned
    // every test into "skip when a > Imm", inverted or not.
#define RF_TEST_IMM(op_, a_)                                                                                 \
    ({                                                                                                       \
        const TFastOp& rfTest_ = (op_);                                                                      \
        const bool rfSkip_ = ((a_) > rfTest_.Imm) != rfTest_.Invert;                                         \
        pc += rfSkip_ ? 2 : 1;                                                                               \
        !rfSkip_&& ops[pc].Op == bcJump&& RF_JUMP_STOPS(ops[pc].A);                                          \
    })
    // x := y; x := x op z at pc, with x, y and z integers: false when it is not that (the
    // records then run one by one); result_ is set to x's integer.
#define RF_MOVE_ARITH(result_)                                                                               \
    ({                                                                                                       \
        const TFastOp& rfFirst_ = ops[pc];                                                                   \
        const TFastOp& rfSecond_ = ops[pc + 1];                                                              \
        int64_t* rfA_ = nullptr;                                                                             \
        const int64_t* rfB_ = nullptr;                                                                       \
        const int64_t* rfC_ = nullptr;                                                                       \
        TScriptValue* const rfX_ = RF_ADDR_A(rfFirst_);                                                      \
        if (rfX_) {                                                                                          \
            rfA_ = rfX_->IntegerPtr();                                                                       \
            if (const TScriptValue* rfY_ = RF_ADDR_B(rfFirst_)) rfB_ = rfY_->IntegerPtr();                   \
            /* z may be x itself, which holds y's value by then. */                                          \
            if (const TScriptValue* rfZ_ = RF_ADDR_B(rfSecond_))                                             \
                rfC_ = &rfZ_->Deref() == rfX_ ? rfB_ : rfZ_->Deref().IntegerPtr();                           \
        }                                                                                                    \
        int64_t rfR_;                                                                                        \
        const bool rfDone_ = rfB_ && rfC_ && IntegerArith(rfSecond_.Sub, *rfB_, *rfC_, rfR_);                \
        if (rfDone_) {                                                                                       \
            /* x of another kind (a routine's fresh local) is overwritten by the move anyway. */             \
            if (rfA_)                                                                                        \
                *rfA_ = rfR_;                                                                                \
            else                                                                                             \
                rfX_->SetInteger(rfR_), rfA_ = rfX_->IntegerPtr();                                           \
            result_ = rfA_;                                                                                  \
        }                                                                                                    \
        rfDone_;                                                                                             \
    })
    // Any address operand.
#define RF_ANY_ADDR(at_)                                                                                     \
    ({                                                                                                       \
        const int32_t rfAny_ = (at_);                                                                        \
        rfAny_ < cRefBase ? RF_SLOT(okFrame, rfAny_) : OperandAddr(rfAny_);                                  \
    })
    // The address operand A of a record, which may be proven inside the frame.
#define RF_ANY_ADDR_A(op_)                                                                                   \
    ({                                                                                                       \
        const TFastOp& rfOpAny_ = (op_);                                                                     \
        rfOpAny_.LocalA ? frame + rfOpAny_.A : RF_ANY_ADDR(rfOpAny_.A);                                      \
    })
    auto compare =
        [](int32_t sub, const TScriptValue& a, const TScriptValue& b) __attribute__((always_inline)) {
        return sub == bcEqual      ? ScriptEqual(a, b)
               : sub == bcNotEqual ? !ScriptEqual(a, b)
                                   : Compare(sub, a, b);
    };
    // The handlers in the order of TFastHandler. Each handler ends in a dispatch of its
    // own, so the processor predicts each one's successor apart.
    static const void* const cHandlers[fhCount] = {
        &&general,        &&end,           &&nop,           &&jump,
        &&move,           &&arith,         &&compareOp,     &&compareJump,
        &&skip,           &&skipImm,       &&incTest,       &&moveArith,
        &&arithMove,      &&jumpCond,      &&loadConst,     &&loadInt,
        &&incDec,         &&makeRef,       &&popObject,     &&callByName,
        &&callMember,     &&moveArithMove, &&moveMoveArith, &&indexGet,
        &&indexPut,       &&push,          &&pop,           &&call,
        &&enter,          &&ret,           &&moveAddImm,    &&sumOfPair,
        &&indexGetFused,  &&indexPutFused, &&pushAddImm,    &&pushEmptyAddImm,
        &&popArithMove,   &&sumOfIndex,    &&loopSumOfPair, &&loopIndexPut,
        &&loopSumOfIndex, &&callArgImm,    &&moveReturn,    &&popCallArgImm,
    };
    // A dispatch jumps to the address kept in the record, not looked up by its handler.
    if (__builtin_expect(!FLabelsSet, 0)) {
        for (TFastOp& op : FOps)
            op.Label = cHandlers[op.Handler];
        FLabelsSet = true;
    }
#define RACKMERE_DISPATCH() goto* ops[pc].Label
    // Errors name the record that raised them: the fast records leave that to the handler
    // below, the general executor and calls set it themselves (a nested run may have named
    // a record of its own by the time its error arrives here).
    bool delegated = false;
    try {
        RF_ENTER_FRAME();
        if (static_cast<uint32_t>(pc) >= count) goto end;
        RACKMERE_DISPATCH();

    end:
        // Below 0: the run was reset; past the last record: the code ended.
        v.Pc = -1;
        return true;

    nop:
        ++pc;
        RACKMERE_DISPATCH();

    jump:
        if (RF_JUMP_STOPS(ops[pc].A)) return false;
        RACKMERE_DISPATCH();

    move : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        if (!x || !y) goto general;
        int64_t* a = x->IntegerPtr();
        const int64_t* b = y->IntegerPtr();
        if (a && b)
            *a = *b;
        else if (b && x->IsPlain())
            // A fresh result or local takes the integer over what it held.
            ::new (x) TScriptValue(*b);
        else
            MoveValue(*x, y->Deref());
        ++pc;
        RACKMERE_DISPATCH();
    }

    arith : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        if (!x || !y) goto general;
        const TScriptValue& b = y->Deref();
        if (FastArith(op.Sub, *x, b)) {
            ++pc;
            RACKMERE_DISPATCH();
        }
        if (op.Sub != bcAdd || !AppendText(*x, b)) goto general;
        ++pc;
        RACKMERE_DISPATCH();
    }

    compareOp : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        if (!x || !y) goto general;
        *x = compare(op.Sub, x->Deref(), y->Deref());
        ++pc;
        RACKMERE_DISPATCH();
    }

    compareJump : {
        // x := a op b; if not x then goto the target.
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        if (!x || !y) goto general;
        const bool r = compare(op.Sub, x->Deref(), y->Deref());
        *x = r;
        ++pc;
        if (r) {
            ++pc;
            RACKMERE_DISPATCH();
        }
        if (RF_JUMP_STOPS(ops[pc].B)) return false;
        RACKMERE_DISPATCH();
    }

    skip : {
        const TFastOp& op = ops[pc];
        const TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        if (!x || !y) goto general;
        const TScriptValue& a = x->Deref();
        const TScriptValue& b = y->Deref();
        bool skipped;
        const int64_t* ia = a.IntegerPtr();
        const int64_t* ib = b.IntegerPtr();
        if (ia && ib) {
            switch (op.Sub) {
            case bcSkipIfLessEq:
                skipped = *ia <= *ib;
                break;
            case bcSkipIfGreaterEq:
                skipped = *ia >= *ib;
                break;
            case bcSkipIfGreater:
                skipped = *ia > *ib;
                break;
            case bcSkipIfLess:
                skipped = *ia < *ib;
                break;
            case bcSkipIfEqual:
                skipped = *ia == *ib;
                break;
            default:
                skipped = *ia != *ib;
                break;
            }
        } else {
            switch (op.Sub) {
            case bcSkipIfLessEq:
                skipped = !Compare(bcGreater, a, b);
                break;
            case bcSkipIfGreaterEq:
                skipped = !Compare(bcLess, a, b);
                break;
            case bcSkipIfGreater:
                skipped = Compare(bcGreater, a, b);
                break;
            case bcSkipIfLess:
                skipped = Compare(bcLess, a, b);
                break;
            case bcSkipIfEqual:
                skipped = ScriptEqual(a, b);
                break;
            default:
                skipped = !ScriptEqual(a, b);
                break;
            }
        }
        pc += skipped ? 2 : 1;
        // An if's test is followed by its jump past the then part: take it here.
        if (!skipped && ops[pc].Op == bcJump && RF_JUMP_STOPS(ops[pc].A)) return false;
        RACKMERE_DISPATCH();
    }

    skipImm : {
        const TFastOp& op = ops[pc];
        const TScriptValue* x = RF_ADDR_A(op);
        const int64_t* a = x ? x->Deref().IntegerPtr() : nullptr;
        if (!a) goto general;
        if (RF_TEST_IMM(op, *a)) return false;
        RACKMERE_DISPATCH();
    }

    incTest : {
        // The test reads the variable through any reference, the increment does not:
        // both see the same integer only when it is held directly.
        TScriptValue* x = RF_ADDR_A(ops[pc]);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        if (!a || *a == INT64_MAX) goto general;
        ++*a;
        const TFastOp& test = ops[pc + 1];
        // A for loop's test and its jump back: the decoder took the jump's target.
        if (test.Extra >= 0) {
            if ((*a > test.Imm) != test.Invert) {
                pc += 3;
                RACKMERE_DISPATCH();
            }
            if (Stopped()) {
                v.Pc = test.Extra;
                return false;
            }
            pc = test.Extra;
            RACKMERE_DISPATCH();
        }
        ++pc;
        if (RF_TEST_IMM(ops[pc], *a)) return false;
        RACKMERE_DISPATCH();
    }

    moveArith : {
        [[maybe_unused]] int64_t* a;
        if (!RF_MOVE_ARITH(a)) goto general;
        pc += 2;
        RACKMERE_DISPATCH();
    }

    moveAddImm : {
        // x := y; x := x + Imm (x - Imm when Invert), y an integer held directly; else the pair
        // runs as the general pair does.
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        int64_t r;
        if (!x || !b ||
            (op.Invert ? __builtin_sub_overflow(*b, op.Imm, &r) : __builtin_add_overflow(*b, op.Imm, &r)))
            goto moveArith;
        PutInteger(*x, r);
        pc += 2;
        RACKMERE_DISPATCH();
    }

    moveArithMove : {
        // x := y; x := x op z; d := x. When d holds no integer the move runs alone.
        int64_t* a;
        if (!RF_MOVE_ARITH(a)) goto general;
        TScriptValue* d = RF_ADDR_A(ops[pc + 2]);
        int64_t* e = d ? d->IntegerPtr() : nullptr;
        if (!e) {
            pc += 2;
            RACKMERE_DISPATCH();
        }
        *e = *a;
        pc += 3;
        RACKMERE_DISPATCH();
    }

    sumOfPair : {
        // t := y; u := w; u := u op z; t := t op' u; d := t on integers held directly, in
        // registers; anything else runs as the records would, from the first.
        const TFastOp* r = ops + pc;
        const TScriptValue* y = RF_ADDR_B(r[0]);
        const TScriptValue* w = RF_ADDR_B(r[1]);
        const TScriptValue* z = RF_ADDR_B(r[2]);
        if (r[0].DeadTemps) {
            // t and u are written again before any read: only d takes the result.
            TScriptValue* d = RF_ADDR_A(r[4]);
            const int64_t* iy = y ? y->IntegerPtr() : nullptr;
            const int64_t* iw = w ? w->IntegerPtr() : nullptr;
            const int64_t* iz = z ? z->Deref().IntegerPtr() : nullptr;
            int64_t inner, outer;
            if (!d || !iy || !iw || !iz || !IntegerArith(r[2].Sub, *iw, *iz, inner) ||
                !IntegerArith(r[3].Sub, *iy, inner, outer))
                goto moveMoveArith;
            PutInteger(*d, outer);
            pc += 5;
            RACKMERE_DISPATCH();
        }
        TScriptValue* t = RF_ADDR_A(r[0]);
        TScriptValue* u = RF_ADDR_A(r[1]);
        TScriptValue* d = RF_ADDR_A(r[4]);
        const int64_t* iy = y ? y->IntegerPtr() : nullptr;
        const int64_t* iw = w ? w->IntegerPtr() : nullptr;
        const int64_t* iz = z ? z->Deref().IntegerPtr() : nullptr;
        int64_t inner, outer;
        if (!t || !u || !d || !iy || !iw || !iz || !IntegerArith(r[2].Sub, *iw, *iz, inner) ||
            !IntegerArith(r[3].Sub, *iy, inner, outer))
            goto moveMoveArith;
        PutInteger(*u, inner);
        PutInteger(*t, outer);
        PutInteger(*d, outer);
        pc += 5;
        RACKMERE_DISPATCH();
    }

    indexGetFused : {
        // t := c; i := x; i := t[i] with t never read again: i := c[x]; anything else runs
        // as the records would, from the first.
        const TFastOp* r = ops + pc;
        const TScriptValue* c = RF_ADDR_B(r[0]);
        const TScriptValue* x = RF_ADDR_B(r[1]);
        TScriptValue* i = RF_ADDR_A(r[1]);
        const int64_t* index = x ? x->IntegerPtr() : nullptr;
        const TScriptValue* item = c && i && index ? ArrayElement(c->Deref(), *index) : nullptr;
        if (!item) goto move;
        const TScriptValue& value = item->Deref();
        const int64_t* n = value.IntegerPtr();
        int64_t* to = i->IntegerPtr();
        if (to && n)
            *to = *n;
        else if (n)
            i->SetInteger(*n);
        else
            *i = TScriptValue(value);
        pc += 4;
        RACKMERE_DISPATCH();
    }

    indexPutFused : {
        // i := x; v := w; v := v op z; c[i] := v with i and v never read again: c[x] := w op z
        // on integers; anything else runs as the records would, from the first.
        const TFastOp* r = ops + pc;
        const TScriptValue* x = RF_ADDR_B(r[0]);
        const TScriptValue* w = RF_ADDR_B(r[1]);
        const TScriptValue* z = RF_ADDR_B(r[2]);
        TScriptValue* c =
            r[3].KindB == okGlobal ? FGlobalData + (r[3].B - cGlobalBase) : RF_SLOT(r[3].KindB, r[3].B);
        const int64_t* index = x ? x->IntegerPtr() : nullptr;
        const int64_t* iw = w ? w->IntegerPtr() : nullptr;
        const int64_t* iz = z ? z->Deref().IntegerPtr() : nullptr;
        int64_t value;
        if (!c || !index || !iw || !iz || !ArrayElement(c->Deref(), *index) ||
            !IntegerArith(r[2].Sub, *iw, *iz, value))
            goto moveMoveArith;
        TScriptValue& target = (*c->Deref().MutableArray())[static_cast<size_t>(*index)].Deref();
        PutInteger(target, value);
        pc += 5;
        RACKMERE_DISPATCH();
    }

    pushAddImm : {
        // t := y; t := t + Imm (- Imm when Invert); push t with t never read again: the
        // argument is pushed straight from y; anything else runs as the records would.
        const TFastOp& op = ops[pc];
        const TScriptValue* y = RF_ADDR_B(op);
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        int64_t value;
        if (!b || (op.Invert ? __builtin_sub_overflow(*b, op.Imm, &value)
                             : __builtin_add_overflow(*b, op.Imm, &value)))
            goto moveAddImm;
        // A full stack is the push's error.
        pc += 2;
        PutInteger(v.Data.Push(), value);
        ++pc;
        RACKMERE_DISPATCH();
    }

    pushEmptyAddImm : {
        // A function's result slot, then its argument y + Imm as pushAddImm pushes it.
        const TFastOp& op = ops[pc + 1];
        const TScriptValue* y = RF_ADDR_B(op);
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        int64_t value;
        // A stack without room for both leaves the records to report which push fails.
        if (!b || v.Data.Size() > TDataStack::cCapacity - 2 ||
            (op.Invert ? __builtin_sub_overflow(*b, op.Imm, &value)
                       : __builtin_add_overflow(*b, op.Imm, &value)))
            goto push;
        // Both slots above the size are Empty.
        pc += 3;
        v.Data.Grow(2);
        PutInteger(v.Data.Base()[v.Data.Size() - 1], value);
        ++pc;
        RACKMERE_DISPATCH();
    }

    moveReturn : {
        // A move of integers, then the return after it.
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        if (!x || !b) goto move;
        if (int64_t* a = x->IntegerPtr())
            *a = *b;
        else if (x->IsPlain())
            ::new (x) TScriptValue(*b);
        else
            goto move;
        ++pc;
        goto ret;
    }

    popCallArgImm:
        // An integer popped, then the next call (a sum of two calls' results).
        if (int64_t value; v.Data.PopInteger(value)) {
            if (TScriptValue* target = RF_ANY_ADDR_A(ops[pc])) PutInteger(*target, value);
            ++pc;
            goto callArgImm;
        }
        goto pop;

    callArgImm : {
        // pushEmptyAddImm, then the call after it opening its routine's frame, in one
        // handler: the stack's size is read and written once. Anything either would not
        // take (values of other kinds, too little room, a stop request at the call, the
        // frame limit) runs as the two would, from the first.
        const TFastOp& arg = ops[pc + 1];
        const TFastOp& callOp = ops[pc + 4];
        const TScriptValue* y = RF_ADDR_B(arg);
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        const int32_t size = v.Data.Size();
        const int32_t target = callOp.A;
        int64_t value;
        if (!b || size > TDataStack::cCapacity - 2 - static_cast<int32_t>(callOp.Imm) ||
            (arg.Invert ? __builtin_sub_overflow(*b, arg.Imm, &value)
                        : __builtin_add_overflow(*b, arg.Imm, &value)) ||
            (target <= pc + 4 && Stopped()) || v.Frames.size() >= v.Frames.capacity())
            goto pushEmptyAddImm;
        TScriptValue* const base = v.Data.Base();
        // The slots above the size are Empty: the result slot stays so, the argument is
        // built in place.
        ::new (base + size + 1) TScriptValue(value);
        const int32_t frameBase = size + 2;
        v.Data.GrowChecked(2 + static_cast<int32_t>(callOp.Imm));
        // The frame record holds the return address. Room for it is there (and the frame
        // limit is not reached): the entry record's frame makes more.
        v.Frames.push_reserved(TFrameRecord{v.FrameBase, callOp.B, pc + 5, callOp.Extra});
        v.FrameBase = frameBase;
        pc = target + 1;
        frame = base + frameBase;
        RACKMERE_DISPATCH();
    }

    // A for loop whose body is one joined record, run out of line turn after turn: the
    // body's operands and the counter stay where they are while the loop runs (nothing in
    // it calls or moves the frame), so they are found once. A turn that the body's handler
    // would not take, an increment past 64 bits, the end of the loop or a stop request
    // leave the run exactly where the records one by one would.
#define RF_LOOP_END(end_, body_, bodyLabel_)                                                                 \
    do {                                                                                                     \
        switch (end_) {                                                                                      \
        case leDone:                                                                                         \
            pc += (body_) + 3;                                                                               \
            RACKMERE_DISPATCH();                                                                             \
        case leStopped:                                                                                      \
            v.Pc = pc;                                                                                       \
            return false;                                                                                    \
        case leBody:                                                                                         \
            goto bodyLabel_;                                                                                 \
        default:                                                                                             \
            pc += (body_);                                                                                   \
            goto general;                                                                                    \
        }                                                                                                    \
    } while (0)
#define RF_LOOP_TAIL(body_)                                                                                  \
    ({                                                                                                       \
        const TFastOp& rfTest_ = ops[pc + (body_) + 1];                                                      \
        TLoopTail{RF_ADDR_A(ops[pc + (body_)]), rfTest_.Imm, rfTest_.Invert, &FStop};                        \
    })

    loopSumOfPair : {
        const TFastOp* r = ops + pc;
        const TScriptValue* y = RF_ADDR_B(r[0]);
        const TScriptValue* w = RF_ADDR_B(r[1]);
        const TScriptValue* z = RF_ADDR_B(r[2]);
        TScriptValue* d = RF_ADDR_A(r[4]);
        const TLoopTail tail = RF_LOOP_TAIL(5);
        if (!y || !w || !z || !d || !tail.Counter) goto sumOfPair;
        const TLoopEnd end = cSumOfPairLoops[r[2].Sub - bcAdd][r[3].Sub - bcAdd](y, w, z, d, tail);
        RF_LOOP_END(end, 5, moveMoveArith);
    }

    loopIndexPut : {
        const TFastOp* r = ops + pc;
        const TScriptValue* x = RF_ADDR_B(r[0]);
        const TScriptValue* w = RF_ADDR_B(r[1]);
        const TScriptValue* z = RF_ADDR_B(r[2]);
        TScriptValue* c =
            r[3].KindB == okGlobal ? FGlobalData + (r[3].B - cGlobalBase) : RF_SLOT(r[3].KindB, r[3].B);
        const TLoopTail tail = RF_LOOP_TAIL(5);
        if (!x || !w || !z || !c || !tail.Counter) goto indexPutFused;
        const TLoopEnd end = cIndexPutLoops[r[2].Sub - bcAdd](x, w, z, c, tail);
        RF_LOOP_END(end, 5, moveMoveArith);
    }

    loopSumOfIndex : {
        const TFastOp* r = ops + pc;
        const TScriptValue* y = RF_ADDR_B(r[0]);
        const TScriptValue* c = RF_ADDR_B(r[1]);
        const TScriptValue* x = RF_ADDR_B(r[2]);
        TScriptValue* d = RF_ADDR_A(r[6]);
        const TLoopTail tail = RF_LOOP_TAIL(7);
        if (!y || !c || !x || !d || !tail.Counter) goto sumOfIndex;
        const TLoopEnd end = cSumOfIndexLoops[r[5].Sub - bcAdd](y, c, x, d, tail);
        RF_LOOP_END(end, 7, move);
    }
#undef RF_LOOP_END
#undef RF_LOOP_TAIL

    sumOfIndex : {
        // t := y; [i := c[x]]; t := t op i; d := t with t and i never read again: d := y op
        // c[x] on integers; anything else runs as the records would, from the first.
        const TFastOp* r = ops + pc;
        const TScriptValue* y = RF_ADDR_B(r[0]);
        const TScriptValue* c = RF_ADDR_B(r[1]);
        const TScriptValue* x = RF_ADDR_B(r[2]);
        TScriptValue* d = RF_ADDR_A(r[6]);
        const int64_t* iy = y ? y->IntegerPtr() : nullptr;
        const int64_t* index = x ? x->IntegerPtr() : nullptr;
        const TScriptValue* item = c && index ? ArrayElement(c->Deref(), *index) : nullptr;
        const int64_t* n = item ? item->Deref().IntegerPtr() : nullptr;
        int64_t value;
        if (!d || !iy || !n || !IntegerArith(r[5].Sub, *iy, *n, value)) goto move;
        PutInteger(*d, value);
        pc += 7;
        RACKMERE_DISPATCH();
    }

    popArithMove : {
        // u := pop; t := t op u; d := t with t and u never read again: d := t op pop on
        // integers; anything else runs as the records would, from the pop.
        const TFastOp* r = ops + pc;
        const int32_t size = v.Data.Size();
        const TScriptValue* top = size > 0 ? v.Data.Base() + (size - 1) : nullptr;
        const int64_t* u = top ? top->IntegerPtr() : nullptr;
        const TScriptValue* x = RF_ADDR_A(r[1]);
        const int64_t* t = x ? x->IntegerPtr() : nullptr;
        // Neither t nor d may be the slot that the pop frees.
        TScriptValue* d = RF_ANY_ADDR_A(r[2]);
        int64_t value;
        if (!u || !t || !d || d == top || x == top || !IntegerArith(r[1].Sub, *t, *u, value)) goto pop;
        v.Data.DropPlainTop();
        PutInteger(*d, value);
        pc += 3;
        RACKMERE_DISPATCH();
    }

    moveMoveArith : {
        // x := y with x and y integers, then the pair u := w; u := u op z, which runs as
        // its records would when its values are no integers.
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        const int64_t* b = y ? y->IntegerPtr() : nullptr;
        if (!a || !b) goto move;
        *a = *b;
        ++pc;
        if (!RF_MOVE_ARITH(a)) goto general;
        pc += 2;
        RACKMERE_DISPATCH();
    }

    arithMove : {
        // x := x op y; d := x, with x and y integers.
        const TFastOp& op = ops[pc];
        const TFastOp& second = ops[pc + 1];
        TScriptValue* x = RF_ADDR_A(op);
        const TScriptValue* y = RF_ADDR_B(op);
        TScriptValue* d = RF_ADDR_A(second);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        const int64_t* b = y ? y->Deref().IntegerPtr() : nullptr;
        int64_t r;
        if (!a || !b || !d || !IntegerArith(op.Sub, *a, *b, r)) goto general;
        *a = r;
        // A destination of another kind (a function's fresh result) takes the integer.
        PutInteger(*d, r);
        pc += 2;
        RACKMERE_DISPATCH();
    }

    jumpCond : {
        const TFastOp& op = ops[pc];
        const TScriptValue* x = RF_ADDR_A(op);
        if (!x) goto general;
        const TScriptValue& a = x->Deref();
        const bool isBoolean = a.Kind() == TScriptValue::vkBoolean;
        bool jumps;
        if (op.Op == bcJumpIfNot) {
            // Other kinds are negated by the value operations.
            if (!isBoolean) goto general;
            jumps = !a.AsBoolean();
        } else {
            const int64_t* i = a.IntegerPtr();
            const bool want = op.Op == bcJumpIfTrue;
            jumps = (isBoolean && a.AsBoolean() == want) || (i && *i == (want ? -1 : 0));
        }
        if (!jumps) {
            ++pc;
            RACKMERE_DISPATCH();
        }
        if (RF_JUMP_STOPS(op.B)) return false;
        RACKMERE_DISPATCH();
    }

    loadConst : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        if (!x) goto general;
        const TScriptValue& c = constants[op.B];
        // A loop loads the same text on every turn: a slot that still shares the
        // constant's characters holds it already.
        const QString* t = x->TextPtr();
        const QString* u = t ? c.TextPtr() : nullptr;
        if (!u || t->constData() != u->constData() || t->size() != u->size()) *x = c;
        ++pc;
        RACKMERE_DISPATCH();
    }

    loadInt : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        if (!x) goto general;
        PutInteger(*x, op.B);
        ++pc;
        RACKMERE_DISPATCH();
    }

    incDec : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        int64_t* a = x ? x->IntegerPtr() : nullptr;
        int64_t r;
        if (!a || (op.Op == bcInc ? __builtin_add_overflow(*a, 1, &r) : __builtin_sub_overflow(*a, 1, &r)))
            goto general;
        *a = r;
        ++pc;
        RACKMERE_DISPATCH();
    }

    makeRef : {
        const TFastOp& op = ops[pc];
        TScriptValue* x = RF_ADDR_A(op);
        if (!x) goto general;
        TScriptValue* target = op.PB ? FGlobalData + (op.B - cGlobalBase) : RF_SLOT(op.KindB, op.B);
        // A loop makes the same reference on every turn: one that already leads
        // there stays.
        if (!target || !x->IsRef() || &x->Deref() != &target->Deref())
            *x = target ? RefTo(*target) : TScriptValue();
        ++pc;
        RACKMERE_DISPATCH();
    }

    indexGet : {
        // i := container[i], the slot of the index taking the element itself.
        const TFastOp& op = ops[pc];
        const TScriptValue* y = RF_ADDR_B(op);
        TScriptValue* a = RF_ANY_ADDR(op.Extra);
        const int64_t* i = a ? a->Deref().IntegerPtr() : nullptr;
        const TScriptValue* item = y && i ? ArrayElement(y->Deref(), *i) : nullptr;
        if (!item) goto general;
        const TScriptValue& value = item->Deref();
        int64_t* t = a->IntegerPtr();
        if (t && value.IntegerPtr())
            *t = *value.IntegerPtr();
        else
            *a = TScriptValue(value);
        pc += 2;
        RACKMERE_DISPATCH();
    }

    indexPut : {
        // container[i] := value, on an array of the script's own (shared ones are copied
        // first, as the general executor does).
        const TFastOp& op = ops[pc];
        const TScriptValue* x = RF_ADDR_A(op);
        TScriptValue* c = op.KindB == okGlobal ? FGlobalData + (op.B - cGlobalBase) : RF_SLOT(op.KindB, op.B);
        const TScriptValue* value = RF_ANY_ADDR(op.Extra);
        const int64_t* i = x ? x->Deref().IntegerPtr() : nullptr;
        if (!c || !value || !i || !ArrayElement(c->Deref(), *i)) goto general;
        TScriptValue& target = (*c->Deref().MutableArray())[static_cast<size_t>(*i)].Deref();
        const TScriptValue& from = value->Deref();
        int64_t* t = target.IntegerPtr();
        if (t && from.IntegerPtr())
            *t = *from.IntegerPtr();
        else
            target = from;
        pc += 2;
        RACKMERE_DISPATCH();
    }

    push : {
        // An argument or a function's result slot: the stack grows by one, the frame stays.
        const TFastOp& op = ops[pc];
        if (op.Op == bcPush) {
            const TScriptValue* x = RF_ADDR_A(op);
            if (!x) goto general;
            // Slots above the stack's size are Empty: an integer is built in place.
            if (const int64_t* i = x->IntegerPtr())
                PutInteger(v.Data.Push(), *i);
            else
                v.Data.Push(*x);
        } else {
            v.Data.Push();
        }
        ++pc;
        RACKMERE_DISPATCH();
    }

    pop : {
        // The slot is named after the value left the stack, as the general executor does.
        if (int64_t value; v.Data.PopInteger(value)) {
            if (TScriptValue* target = RF_ANY_ADDR_A(ops[pc])) PutInteger(*target, value);
            ++pc;
            RACKMERE_DISPATCH();
        }
        {
            // Gone before the dispatch: no jump may leave the scope of a value to destroy.
            TScriptValue top = v.Data.Pop();
            if (TScriptValue* target = RF_ANY_ADDR_A(ops[pc])) *target = std::move(top);
        }
        ++pc;
        RACKMERE_DISPATCH();
    }

    call : {
        // A call of a script routine whose entry opens its frame: the frame is opened here,
        // as the entry would, and the run goes on after it. Anything else (a stop request
        // at the jump, no room for the frame record, which the entry makes up to the frame
        // limit, the debugger's hooks) takes the entry record.
        const TFastOp& op = ops[pc];
        const int32_t target = op.A;
        if (op.Extra >= 0 && !(target <= pc && Stopped()) && v.Frames.size() < v.Frames.capacity()) {
            const int32_t returnTo = pc + 1;
            // An error opening the frame is the entry's, as when the entry runs (the
            // return address, held by the frame record, is not pushed then: a handler
            // would drop it anyway).
            pc = target;
            // The decoder took the routine's identifier, the slots the frame owns (its
            // parameters, its locals and the slot after them) and how many of them it adds.
            const int32_t base = v.Data.Size();
            v.Data.Grow(static_cast<int32_t>(op.Imm));
            v.Frames.push_reserved(TFrameRecord{v.FrameBase, op.B, returnTo, op.Extra});
            v.FrameBase = base;
            ++pc;
            RF_ENTER_FRAME();
            RACKMERE_DISPATCH();
        }
        v.SplitReturns();
        v.ReturnStack.push_back(pc + 1);
        if (RF_JUMP_STOPS(target)) return false;
        RACKMERE_DISPATCH();
    }

    enter:
        // A routine's frame; the entry of a call between script routines.
        FCurrent = pc;
        Enter(ops[pc].A, ops[pc].B);
        RF_ENTER_FRAME();
        ++pc;
        RACKMERE_DISPATCH();

    ret:
        // Leaves the frame, through any finally blocks the routine is inside. Outside
        // every try block, from a frame that holds its return address, the frame closes
        // here and the caller goes on. A return address is at most the record count (calls
        // push the record after them), and one equal to it lands on the end records, which
        // end the run as Return would.
        if (v.TryStack.empty() && !v.Frames.empty() && v.Frames.back().Return >= 0) {
            // CloseFrame inline: the frame's slots, its base and its routine's name go.
            const TFrameRecord frameRecord = v.Frames.back();
            const int32_t target = frameRecord.Return;
            v.Frames.pop_back();
            const int32_t owned = frameRecord.Owned;
            if (owned > v.Data.Size() || !v.Data.CutPlainTop(owned)) v.Data.Cut(v.Data.Size() - owned);
            v.FrameBase = frameRecord.SavedBase;
            pc = target;
            if (Stopped()) {
                v.Pc = pc;
                return false;
            }
            RF_ENTER_FRAME();
            RACKMERE_DISPATCH();
        }
        // Errors on the way out (a finally block's) name the return.
        FCurrent = pc;
        v.Pc = pc + 1;
        if (!Return()) {
            v.Pc = -1;
            return true;
        }
        pc = v.Pc;
        if (Stopped()) return false;
        RF_ENTER_FRAME();
        if (static_cast<uint32_t>(pc) >= count) goto end;
        RACKMERE_DISPATCH();

    popObject:
        PopBack(v.ObjectStack);
        ++pc;
        RACKMERE_DISPATCH();

    callByName : {
        // A call site whose routine has a direct form: the arguments are read where
        // they lie and the result goes straight to its slot.
        const TFastOp& op = ops[pc];
        if (op.Extra >= 0 && !FCallSites.empty()) {
            const TCallSiteCache& site = FCallSites[static_cast<size_t>(pc)];
            const TMethodInfo* direct = site.Routine && site.Routine->HasDirect() ? site.Routine : nullptr;
            const int32_t* fields = FCallFields.data() + op.Extra;
            const int32_t argCount = op.B;
            TScriptValue* dest = RF_SLOT(okFrame, op.A);
            if (direct && site.Valid && !site.IsNamed && !site.Routine->HasSelf() && v.WithStack.empty() &&
                site.Generation == FRunner->NamesGeneration() && dest && argCount <= cDirectArgs) {
                const TScriptValue* args[cDirectArgs];
                bool ready = true;
                for (int32_t k = 0; k < argCount && ready; ++k)
                    ready = (args[k] = RF_SLOT(okFrame, fields[k + 1])) != nullptr;
                FCurrent = pc;
                bool called = false;
                if (ready) {
                    try {
                        called = direct->CallDirect(args, argCount, *dest);
                    } catch (const EScriptAbort&) {
                        throw;
                    } catch (const std::exception& e) {
                        v.Pc = fields[0];
                        delegated = true;
                        DirectCallFailed(*direct, e, *dest);
                        goto resumed;
                    }
                }
                if (called) {
                    // The result is no object: the object the call leaves for the
                    // following PopObject is none, and the two cancel out.
                    pc = fields[0];
                    if (static_cast<uint32_t>(pc) < count && ops[pc].Op == bcPopObject)
                        ++pc;
                    else
                        v.ObjectStack.emplace_back();
                    if (Stopped()) {
                        v.Pc = pc;
                        return false;
                    }
                    RACKMERE_DISPATCH();
                }
            }
        }
    }
    // A call the direct form does not take goes on as the general call.
    callMember : {
        const TFastOp& op = ops[pc];
        FCurrent = pc;
        v.Pc = pc + 1;
        v.OperandCursor = 0;
        delegated = true;
        const int32_t name = ReadExt();
        CallByName(name, op.Op, op.A, op.B);
        goto resumed;
    }

    general:
        // Everything else, and the kinds of value the handlers above leave alone.
        FCurrent = pc;
        v.Pc = pc + 1;
        delegated = true;
        if (!Execute(FCode[pc])) {
            v.Pc = -1;
            return true;
        }
    resumed:
        // Calls and the general executor may have moved the program counter and the frame.
        delegated = false;
        pc = v.Pc;
        if (Stopped()) return false;
        RF_ENTER_FRAME();
        if (static_cast<uint32_t>(pc) >= count) goto end;
        RACKMERE_DISPATCH();
    } catch (...) {
        if (!delegated) FCurrent = pc;
        throw;
    }
#undef RACKMERE_DISPATCH
#undef RF_ENTER_FRAME
#undef RF_SLOT
#undef RF_ADDR_A
#undef RF_ADDR_B
#undef RF_PROVEN
#undef RF_JUMP_STOPS
#undef RF_TEST_IMM
#undef RF_MOVE_ARITH
#undef RF_ANY_ADDR
#undef RF_ANY_ADDR_A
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
    if (line != FBreakpointLine) FBreakpointLine = -1;
    if (line != FBreakpointLine && debug->IsBreakpoint(FRunner->Scripter(), line)) {
        pause();
    } else if (debug->IsStepping() && ins.Opcode != bcNop && !frameOp && ins.Opcode != bcGoto &&
               ins.Opcode != bcJump) {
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

// ---------------------------------------------------------------- execute

// The instructions of tight loops, on integers in place; false hands the record to Execute
// (which also covers these opcodes for every other kind of value).
__attribute__((always_inline)) inline bool TBinProg::ExecuteHot(const TInstruction& ins, int32_t& pc) {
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
    if (!x) {
        FScratch = TScriptValue();
        x = &FScratch;
    }
    const TScriptValue* y;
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
        const bool jump = a.Kind() == TScriptValue::vkBoolean ? !a.AsBoolean() : VariantNot(a).AsBoolean();
        if (jump) v.Pc = ins.OperandB;
        return true;
    }
    case bcJumpIfTrue: {
        const TScriptValue& a = x->Deref();
        const int64_t* i = a.IntegerPtr();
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
        TScriptValue top = v.Data.Pop();
        if (TScriptValue* target = OperandAddr(ins.OperandA)) *target = std::move(top);
        return true;
    }
    case bcCall:
        v.SplitReturns();
        v.ReturnStack.push_back(v.Pc);
        v.Pc = ins.OperandA;
        return true;
    case bcEnter:
        Enter(ins.OperandA, ins.OperandB);
        return true;
    case bcReturn:
        return Return();
    case bcLeave:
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
        v.ObjectStack.push_back(x->Deref().Kind() == TScriptValue::vkObject ? x->Deref().AsObject()
                                                                            : nullptr);
        return true;
    case bcPushWith:
        v.WithStack.push_back(x->Deref().Kind() == TScriptValue::vkObject ? x->Deref().AsObject() : nullptr);
        return true;
    case bcPopObject:
        PopBack(v.ObjectStack);
        return true;
    case bcPopWith:
        PopBack(v.WithStack);
        return true;
    case bcTry: {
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
        v.PendingAction = 0;
        return true;
    case bcEndFinally:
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
        if (ins.OperandA != -1) v.LastMessage = x->AsText();
        v.ErrorIndex = FCurrent;
        Raise();
        return true;
    case bcIndex:
        *x = IndexGet(*y, {x->Deref()});
        return true;
    case bcIndexN: {
        v.OperandCursor = 0;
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
    if (i < 1 || i > text.size()) return TScriptValue(QString());
    return TScriptValue(QString(text[static_cast<qsizetype>(i - 1)]));
}

void TBinProg::IndexPut(TScriptValue& container, const std::vector<TScriptValue>& indexes,
                        const TScriptValue& value) {
    if (container.Kind() == TScriptValue::vkObject) {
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
        total *= std::max<int64_t>(1, int64_t{hi} + 1);
        if (total > cMaxElements) ok = false;
        if (!ok) break;
    }
    if (!ok) ReportError(QStringLiteral("Error creating variant or safe array"));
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
    const int32_t frameBase = v.FrameBase;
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
    const uint16_t flags =
        opcode == bcPutMember ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    bool found = false;
    bool failed = false;
    TScriptResult code = S_SCRIPT_OK;
    TExcepInfo info;
    TScriptValue result;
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
    if (member && !v.ObjectStack.empty()) {
        TScriptObjectPtr target = std::move(v.ObjectStack.back());
        v.ObjectStack.pop_back();
        if (target)
            invoke(*target);
        else
            onNil = true;
    } else {
        if (FCallSites.empty()) FCallSites.resize(static_cast<size_t>(FCount));
        TCallSiteCache* site =
            FCurrent >= 0 && FCurrent < FCount ? &FCallSites[static_cast<size_t>(FCurrent)] : nullptr;
        found = FRunner->LookupGlobal(name, flags, args, result, code, info, v.WithStack, &failed, site);
        if (!found && !failed && (flags & DISPATCH_METHOD) &&
            name.compare(u"ExceptionMessage"_qs, Qt::CaseInsensitive) == 0) {
            result = TScriptValue(v.LastMessage);
            found = true;
        }
    }
    if (FDestroying) return;
    v.ObjectStack.push_back(result.Kind() == TScriptValue::vkObject ? result.AsObject() : nullptr);
    if (opcode != bcPutMember)
        if (TScriptValue* d = v.Data.At(frameBase + dest)) *d = std::move(result);
    if ((!found && !Stopped()) || failed) {
        v.ErrorIndex = FCurrent;
        if (onNil) {
            // The name is known well enough: what it was asked of is not there.
            const auto receiver = FImage.Receivers.find(FCurrent);
            const QString what = receiver != FImage.Receivers.end() ? receiver->second : u"the object"_qs;
            info.Description = QStringLiteral("Cannot %1 %2: %3 is nil")
                                   .arg(opcode == bcPutMember ? u"set"_qs : u"call"_qs, name, what);
            code = DISP_E_EXCEPTION;
        } else if (info.Description.isEmpty() && !TDelphiRunner::KnownCallError(code)) {
            info.Description = QStringLiteral("Undeclared identifier: %1").arg(name);
            code = DISP_E_EXCEPTION;
        }
        FRunner->ReportCallError(name, code, info);
    }
}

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
    TBinProgThreadVars& v = FVars;
    v.SplitReturns();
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
        if (isFunction) v.Data.Push();
        const int32_t resultIndex = v.Data.Size() - 1;
        if (ident) {
            const int32_t n = static_cast<int32_t>(args.size());
            const int32_t params = static_cast<int32_t>(ident->Params.size());
            const int32_t firstDefault = params - static_cast<int32_t>(ident->Defaults.size());
            for (int32_t i = 0; i < params; ++i) {
                if (i < n) {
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
                    v.Data.Push();
                }
            }
        }
        if (!FInitDone) {
            FInitDone = true;
            v.Pc = FImage.InitEntry;
            Run();
            v.Pc = entry;
        }
        Run();
        if (isFunction && result) {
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
            v.Frames.resize(std::min(v.Frames.size(), frames));
            v.ObjectStack.resize(std::min(v.ObjectStack.size(), objects));
            v.WithStack.resize(std::min(v.WithStack.size(), withs));
        }
        restore();
        throw;
    }
    restore();
}
