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

// The longest text an assignment copies into room of the variable's own (MoveValue).
constexpr qsizetype cOwnTextRoom = 256;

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
    if (s && t && s->constData() != t->constData()) {
        if (s->isDetached() && s->capacity() >= t->size()) {
            s->resize(t->size());
            std::copy(t->begin(), t->end(), s->data());
            return;
        }
        // A short text gets room of its own, with some to spare, in place of a share of
        // the value's: a variable that takes one call's result after another (s = f(s))
        // then copies each into its room instead of trading references with the
        // temporaries that hold them.
        if (t->size() <= cOwnTextRoom) {
            QString own;
            own.reserve(std::max<qsizetype>(2 * t->size(), 32));
            own.append(*t);
            *s = std::move(own);
            return;
        }
    }
    if (&x != &value) x = value;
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
    Acquire();
}

void TDataStack::Acquire() {
    if (FSlots) return;
    TSpareRegions& spare = SpareRegions();
    void* region = nullptr;
    if (spare.Count > 0) {
        region = spare.Regions[--spare.Count];
    } else {
        // Reserved, not committed: pages are given as slots are first used. A zeroed
        // slot is an Empty value (the first alternative, which owns nothing).
        region = mmap(nullptr, cRegionBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // A script error, which the script may handle, not the end of the program.
        if (region == MAP_FAILED) throw EScriptRunError(QStringLiteral("Out of memory"));
    }
    FSlots = static_cast<TScriptValue*>(region) + cGuardSlots;
    Push();
}

void TDataStack::Release() {
    if (!FSlots) return;
    Cut(0);
    // Only a routine run without the arguments it names writes below the first slot.
    TScriptValue* const region = FSlots - cGuardSlots;
    for (int32_t k = 0; k < cGuardSlots; ++k)
        region[k].Clear();
    FSlots = nullptr;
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

TDataStack::~TDataStack() {
    Release();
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
    // t := f(a, b); u := g(t); if not u then goto at call: a condition of a comparison
    // routine and a truth routine, both with direct forms and named the way the sites found
    // them last. On two integers or two texts it runs in place, as the routines would (t and
    // u take the Boolean), and answers whether the test holds; anything else is two calls
    // (false, nothing changed).
    auto inPlaceCondition = [&](int32_t call, const int64_t* i, const QString* s, const int64_t* j,
                                const QString* w, bool& holds) __attribute__((always_inline)) {
        if (FCallSites.empty() || !v.WithStack.empty()) return false;
        const TCallSiteCache& first = FCallSites[static_cast<size_t>(call)];
        const TCallSiteCache& second = FCallSites[static_cast<size_t>(call) + 3];
        auto ready = [&](const TCallSiteCache& site) {
            return site.Valid && site.Routine && site.Routine->HasDirect() && !site.IsNamed &&
                   !site.Routine->HasSelf() && site.Generation == FRunner->NamesGeneration();
        };
        if (!ready(first) || !ready(second) || second.Routine->InPlace() != TMethodInfo::ipTruth)
            return false;
        const TMethodInfo::TInPlace form = first.Routine->InPlace();
        if (form == TMethodInfo::ipNone || form == TMethodInfo::ipTruth) return false;
        const bool keep = !ops[call].DeadTemps;
        TScriptValue* t = keep ? RF_SLOT(okFrame, ops[call].A) : nullptr;
        TScriptValue* u = keep ? RF_SLOT(okFrame, ops[call + 3].A) : nullptr;
        if (keep && (!t || !u)) return false;
        int32_t c;
        if (i && j) {
            c = *i < *j ? -1 : (*i > *j ? 1 : 0);
        } else if (s && w) {
            const int d = QString::compare(*s, *w, Qt::CaseSensitive);
            c = d < 0 ? -1 : (d > 0 ? 1 : 0);
        } else {
            return false;
        }
        holds = form == TMethodInfo::ipEqual      ? c == 0
                : form == TMethodInfo::ipNotEqual ? c != 0
                : form == TMethodInfo::ipLess     ? c < 0
                : form == TMethodInfo::ipGreater  ? c > 0
                : form == TMethodInfo::ipLessEq   ? c <= 0
                                                  : c >= 0;
        if (keep) {
            for (TScriptValue* d : {t, u}) {
                if (d->IsPlain())
                    ::new (d) TScriptValue(holds);
                else
                    *d = TScriptValue(holds);
            }
        }
        return true;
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
        &&condCall,       &&condArgs,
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

    condCall : {
        // t := f(a, b); u := g(t); if not u then goto, with a and b where they lie.
        const TFastOp& op = ops[pc];
        const int32_t* fields = FCallFields.data() + op.Extra;
        const TScriptValue* a = RF_SLOT(okFrame, fields[1]);
        const TScriptValue* b = RF_SLOT(okFrame, fields[2]);
        bool r;
        if (!a || !b) goto callByName;
        const TScriptValue& x = a->Deref();
        const TScriptValue& y = b->Deref();
        if (!inPlaceCondition(pc, x.IntegerPtr(), x.TextPtr(), y.IntegerPtr(), y.TextPtr(), r))
            goto callByName;
        pc += 6;
        if (r) {
            ++pc;
            RACKMERE_DISPATCH();
        }
        if (RF_JUMP_STOPS(ops[pc].B)) return false;
        RACKMERE_DISPATCH();
    }

    condArgs : {
        // The same condition after the two records that fill its arguments (a reference
        // to a variable, an integer or a constant), whose slots are not read again: the
        // values are read where the records would take them from.
        const TFastOp* r = ops + pc;
        const int64_t* n[2] = {nullptr, nullptr};
        const QString* text[2] = {nullptr, nullptr};
        int64_t immediate[2];
        for (int32_t k = 0; k < 2; ++k) {
            const TFastOp& fill = r[k];
            const TScriptValue* x = nullptr;
            if (fill.Op == bcMakeRef) {
                const TScriptValue* target =
                    fill.PB ? FGlobalData + (fill.B - cGlobalBase) : RF_SLOT(fill.KindB, fill.B);
                if (target) x = &target->Deref();
            } else if (fill.Op == bcLoadInt) {
                immediate[k] = fill.B;
                n[k] = &immediate[k];
            } else {
                x = &constants[fill.B];
            }
            if (x) n[k] = x->IntegerPtr(), text[k] = x->TextPtr();
        }
        bool taken;
        if (!inPlaceCondition(pc + 2, n[0], text[0], n[1], text[1], taken)) {
            if (r[0].Op == bcMakeRef) goto makeRef;
            if (r[0].Op == bcLoadInt) goto loadInt;
            goto loadConst;
        }
        pc += 8;
        if (taken) {
            ++pc;
            RACKMERE_DISPATCH();
        }
        if (RF_JUMP_STOPS(ops[pc].B)) return false;
        RACKMERE_DISPATCH();
    }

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
