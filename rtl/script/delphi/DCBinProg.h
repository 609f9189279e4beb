// The executor of a compiled DelphiScript unit: it interprets the instruction records of a
// program image one by one on a flat stack of script values, calls script routines
// through frames, reaches host objects by name, unwinds try..except and try..finally
// blocks and gives the debugger its hooks. Integers and texts are worked on in place on
// the common paths, so a loop allocates nothing per instruction.
//
// References: a var parameter or a by-reference slot holds a reference value that points
// at a global or a data-stack slot. Slots keep their address while they exist (the stack
// lies in one region reserved up front), and a reference never outlives the frame of the
// call that made it.
//
// Joined records: the plain loop (no debugger) runs some runs of records as one handler.
// A joined record may leave its temporaries unwritten when a walk of its routine finds
// each written again before any read on every path (routines without try blocks, slots
// that no reference is made to); anything the walk does not understand counts as a read.
// A for loop whose body is one such record runs turn after turn out of line. Whatever a
// joined handler does not take (values of other kinds, an error, a stop request) runs as
// the records one by one would, from the first record, so values, errors and their
// positions are the same on both paths.
//
// Frames: a call of a script routine pushes one frame record (the caller's base, the slots
// the frame owns, its return address, the routine's identifier), and its return pops it;
// calls and returns the plain loop does not join keep the return address on the return
// stack, and frame records give theirs up to it before such code runs. A frame whose slots
// own nothing is emptied with one store a slot. When every call lands at an entry and no
// jump crosses between routines, each record runs only in its own routine's frame, and
// the plain loop reaches the routine's parameters, result and locals without a range
// check. Guard slots below the stack's first slot keep a routine run without the arguments
// it names (possible only in saved code) inside the stack.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QString>
#include <QStringList>

#include "rtl/script/DCScriptObject.h"
#include "rtl/script/delphi/DCProgramImage.h"

class TDelphiRunner;
class TAbstractDebugObject;
class TMethodInfo;
struct TIdentListItem;

// A run-time error of the script itself ("Stack is empty", "Invalid operation code", a
// raise statement): the general class scripts catch.
RACKMERE_DECLARE_EXCEPTION(EScriptRunError, Exception)
// The silent end of a run whose error was already handled: error dialogs ignore it.
RACKMERE_DECLARE_EXCEPTION(EScriptAbort, Exception)
// A file, directory or console operation of a script that failed.
RACKMERE_DECLARE_EXCEPTION(EInOutError, Exception)

// The message of any exception: the text of ours, what() of others.
QString ExceptionText(const std::exception& e);

// The call-stack callbacks of the debugger: the line about to run, the caller's statement
// line, the routine's name and copies of its parameter values (first first). The leave
// callback gets an empty name and no values.
using TProcHook =
    std::function<void(int32_t lineNo, int32_t statementLine, const QString& name, const TScriptArray& args)>;

// What one call by name found last, valid while the runner's named objects stay as they
// were (their generation).
struct TCallSiteCache {
    uint32_t Generation = 0;
    TScriptObjectPtr Object;
    int32_t DispId = 0;
    bool IsNamed = false;
    bool Valid = false;
    // The routine the member is, when the object is a wrapper that calls it directly.
    const TMethodInfo* Routine = nullptr;
};

// One open try block.
struct TFinalInfo {
    int32_t Start = 0;
    int32_t Handler = 0;
    int32_t ReturnCount = 0;
    int32_t DataSize = 0;
    int32_t FrameBase = 0;
    int32_t FrameCount = 0;
    bool IsFinally = false;
    // The object and with stacks, so an exception leaves them as the try block found them.
    int32_t ObjectCount = 0;
    int32_t WithCount = 0;
};

// The data stack: one flat run of slots in a region reserved when the stack is made, so
// a slot keeps its address while it exists and a frame's slots lie side by side (the run
// loop reaches them by offset from the frame base, without a page lookup). Memory is
// taken by the system as slots are first used; a stack that would outgrow the region
// ends the run with "Stack overflow".
class TDataStack {
public:
    // A stack is made with its region; a program gives it back between runs (Release ..
    // Acquire), so the programs kept between runs (the pieces of ExecuteGlobal) hold none.
    TDataStack();
    ~TDataStack();
    // The region, with one Empty slot pushed; raises "Out of memory" when none can be had.
    void Acquire();
    bool Held() const { return FSlots != nullptr; }
    // The region, emptied, is kept for the thread's next stack, so a short program does
    // not pay for mapping and first touching its slots again.
    void Release();
    TDataStack(const TDataStack&) = delete;
    TDataStack& operator=(const TDataStack&) = delete;
    int32_t Size() const { return FSize; }
    // nullptr outside 0 .. Size()-1.
    TScriptValue* At(int32_t index) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(FSize)) return nullptr;
        return FSlots + index;
    }
    // The first slot: slot k lies at Base() + k.
    TScriptValue* Base() const { return FSlots; }
    TScriptValue& Push() {
        if (__builtin_expect(FSize >= cCapacity, 0)) Overflow();
        return FSlots[FSize++];
    }
    void Push(const TScriptValue& value) { Push() = value; }
    // Pushes count Empty slots at once (the slots above the size are always Empty).
    void Grow(int32_t count) {
        if (__builtin_expect(count > cCapacity - FSize, 0)) Overflow();
        FSize += count;
    }
    // The size after Grow(count) of a count that fits (the caller checked the room).
    void GrowChecked(int32_t count) { FSize += count; }
    // Raises "Stack is empty".
    TScriptValue Pop();
    // Pops an integer on top into value, leaving its slot Empty; false, changing nothing,
    // when the top holds no integer or there is none.
    bool PopInteger(int64_t& value) {
        if (FSize <= 0) return false;
        TScriptValue& slot = FSlots[FSize - 1];
        const int64_t* i = slot.IntegerPtr();
        if (!i) return false;
        value = *i;
        // An integer owns nothing: the slot is made Empty over it.
        ::new (&slot) TScriptValue;
        --FSize;
        return true;
    }
    // Drops the top slot (there is one), which owns nothing.
    void DropPlainTop() { ::new (FSlots + --FSize) TScriptValue; }
    // Drops slots down to size, leaving them Empty; most of them own nothing, and those
    // are emptied inline with one store each (a routine's return drops its whole frame).
    __attribute__((always_inline)) void Cut(int32_t size) {
        if (size < 0) size = 0;
        // The bounds are kept in locals: a slot's stores could otherwise alias them.
        TScriptValue* const end = FSlots + size;
        for (TScriptValue* slot = FSlots + FSize; slot > end;) {
            --slot;
            // A plain value has nothing to release: the slot is made Empty over it.
            if (__builtin_expect(slot->IsPlain(), 1))
                ::new (slot) TScriptValue;
            else
                ClearOwner(*slot);
        }
        if (size < FSize) FSize = size;
    }
    // Drops the top count slots (count at most Size()) when none of them owns anything,
    // each emptied with one store, and answers true; false, changing nothing, when one
    // does. A routine's return drops its frame this way: a run of cPlainRun slots from the
    // frame's first is tested at once and emptied without a loop (the slots past the
    // size, and the spare ones past the capacity, are Empty and stay so).
    __attribute__((always_inline)) bool CutPlainTop(int32_t count) {
        TScriptValue* const low = FSlots + (FSize - count);
        if (__builtin_expect(count > cPlainRun, 0)) {
            // Two runs, the second ending before the spare slots do.
            if (count > 2 * cPlainRun) return CutPlainRun(low, count);
            if (!RunIsPlain(low) || !RunIsPlain(low + cPlainRun)) return false;
#pragma GCC unroll 16
            for (int32_t k = 0; k < 2 * cPlainRun; ++k)
                ::new (low + k) TScriptValue;
            FSize -= count;
            return true;
        }
        if (!RunIsPlain(low)) return false;
#pragma GCC unroll 8
        for (int32_t k = 0; k < cPlainRun; ++k)
            ::new (low + k) TScriptValue;
        FSize -= count;
        return true;
    }
    // Slots past the capacity that are always Empty, so CutPlainTop may test and store a
    // whole run from any frame.
    static constexpr int32_t cPlainRun = 8;
    // Where a slot keeps its kind: the byte after the value's storage.
    static constexpr size_t cKindByte = 24;
    // True when none of the cPlainRun slots from low owns anything.
    __attribute__((always_inline)) static bool RunIsPlain(const TScriptValue* low) {
#if defined(__SSE2__) && defined(__GLIBCXX__)
        // The kinds lie one slot apart in the upper halves of the slots (which sit on
        // 16-byte bounds): the largest of them is taken from all eight halves at once.
        static_assert(sizeof(TScriptValue) == 32 && cKindByte >= 16 && cPlainRun == 8);
        const auto* half = reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(low) + 16);
        __m128i most = _mm_load_si128(half);
#pragma GCC unroll 7
        for (int32_t k = 1; k < cPlainRun; ++k)
            most = _mm_max_epu8(most, _mm_load_si128(half + 2 * k));
        constexpr int cLane = static_cast<int>(cKindByte - 16);
        return static_cast<uint8_t>(_mm_extract_epi16(most, cLane / 2) >> (8 * (cLane % 2))) <=
               TScriptValue::vkReal;
#else
        // Kinds that own nothing stay below 8 with 3 added, and so does any OR of them.
        static_assert(TScriptValue::vkReal + 3 < 8 && TScriptValue::vkText + 3 >= 8 &&
                      TScriptValue::vkRef + 3 < 16);
        uint32_t kinds = 0;
#pragma GCC unroll 8
        for (int32_t k = 0; k < cPlainRun; ++k)
            kinds |= static_cast<uint32_t>(low[k].Kind()) + 3;
        return !(kinds & 8);
#endif
    }
    // Slots below the first: the run loop reaches a routine's parameters and result
    // without a range check, and a routine run without the arguments it names (saved
    // code may do so at the bottom of the stack) reaches these instead of memory outside
    // the stack.
    static constexpr int32_t cGuardSlots = 64;
    // The most slots a stack holds.
    static constexpr int32_t cCapacity = 1 << 22;

private:
    [[noreturn]] static void Overflow();
    // CutPlainTop of more than eight slots, out of line.
    __attribute__((noinline)) bool CutPlainRun(TScriptValue* low, int32_t count);
    // Clear of a slot that owns a text, an object, an array or a reference, out of line.
    __attribute__((noinline)) static void ClearOwner(TScriptValue& slot) {
        slot.Clear();
    }
    TScriptValue* FSlots = nullptr;
    int32_t FSize = 0;
};

// A stack of plain values (return addresses, frame records) that the run loop pushes on
// every call: its push stays inline where a vector's would be a call. It never takes room
// for more than MaxItems items, so while its size is below its capacity it is below that
// bound too.
template <class T, size_t MaxItems = SIZE_MAX> class TRunStack {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TRunStack() = default;
    TRunStack(TRunStack&& other) noexcept { Swap(other); }
    TRunStack& operator=(TRunStack&& other) noexcept {
        TRunStack moved(std::move(other));
        Swap(moved);
        return *this;
    }
    TRunStack(const TRunStack&) = delete;
    TRunStack& operator=(const TRunStack&) = delete;
    ~TRunStack() { std::free(FItems); }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T& back() { return FItems[FSize - 1]; }
    const T& back() const { return FItems[FSize - 1]; }
    T& operator[](size_t k) { return FItems[k]; }
    const T& operator[](size_t k) const { return FItems[k]; }
    void push_back(T value) {
        if (__builtin_expect(FSize == FCapacity, 0)) GrowTo(FSize + 1);
        FItems[FSize++] = value;
    }
    // A push into room that reserve made.
    void push_reserved(T value) { FItems[FSize++] = value; }
    size_t capacity() const { return FCapacity; }
    void reserve(size_t capacity) {
        if (capacity > FCapacity) GrowTo(capacity);
    }
    void pop_back() { --FSize; }
    void clear() { FSize = 0; }
    // New items are zero.
    void resize(size_t size) {
        if (size > FCapacity) GrowTo(size);
        for (size_t k = FSize; k < size; ++k)
            FItems[k] = T{};
        FSize = size;
    }

private:
    void Swap(TRunStack& other) noexcept {
        std::swap(FItems, other.FItems);
        std::swap(FSize, other.FSize);
        std::swap(FCapacity, other.FCapacity);
    }
    __attribute__((noinline)) void GrowTo(size_t size) {
        const size_t capacity = std::max(size, std::min(std::max<size_t>(FCapacity * 2, 16), MaxItems));
        T* items = static_cast<T*>(std::realloc(FItems, capacity * sizeof(T)));
        if (!items) throw std::bad_alloc();
        FItems = items;
        FCapacity = capacity;
    }
    T* FItems = nullptr;
    size_t FSize = 0;
    size_t FCapacity = 0;
};

// One open frame: the caller's frame base, the number of slots the frame owns (they lie
// on top of the data stack while it runs), the return address of the call that opened it
// in one step (-1 when the return address is on the return stack) and its routine's
// identifier, whose name the call stack shows (-1 for the unit's own blocks).
struct TFrameRecord {
    int32_t SavedBase = 0;
    int32_t Owned = 0;
    int32_t Return = -1;
    int32_t Ident = -1;
};

// The run-time state of one program.
struct TBinProgThreadVars {
    std::vector<TScriptObjectPtr> ObjectStack;
    // The return addresses, innermost last, less those that frames on top of the frames
    // hold (the plain loop's calls of script routines push the two as one record and
    // their returns pop it). Those frames lie above every other frame, and their return
    // addresses come after every address here, in frame order: SplitReturns moves them
    // here, so that code which works on the two stacks apart sees each whole.
    TRunStack<int32_t> ReturnStack;
    // Runaway recursion ends as a script error, long before memory runs out.
    static constexpr int32_t cMaxFrames = 100000;
    // The open frames, innermost last: a call pushes one record, its return pops it.
    TRunStack<TFrameRecord, cMaxFrames> Frames;
    // Moves the return addresses that frames hold to the return stack, in order.
    void SplitReturns() {
        size_t k = Frames.size();
        while (k > 0 && Frames[k - 1].Return >= 0)
            --k;
        for (; k < Frames.size(); ++k) {
            ReturnStack.push_back(Frames[k].Return);
            Frames[k].Return = -1;
        }
    }
    QString LastMessage;
    int32_t OperandCursor = 0;
    int32_t ErrorIndex = -1;
    std::vector<TScriptObjectPtr> WithStack;
    std::vector<int32_t> HandlerStack;
    int32_t Pc = -1;
    std::vector<TFinalInfo> TryStack;
    int32_t PendingTarget = 0;
    TDataStack Data;
    int32_t FrameBase = 0;
    int32_t PendingAction = 0;
    int32_t FrameCount() const { return static_cast<int32_t>(Frames.size()); }
};

class TBinProg {
public:
    // The identifier table is the compiler's, in its sorted order (frames name their
    // routine by index); the runner receives error reports and lookups.
    TBinProg(const TDelphiProgramImage& image, std::vector<const TIdentListItem*> idents,
             TDelphiRunner* runner);
    ~TBinProg();
    TBinProg(const TBinProg&) = delete;
    TBinProg& operator=(const TBinProg&) = delete;

    // Runs from the program counter until the run ends, the stop flag is set or the
    // debugger stops it.
    void Run();
    // Calls a routine at entry with the arguments last first; stores a function's result.
    void CallProc(int32_t entry, const std::vector<TScriptValue>& argsLastFirst, const TIdentListItem* ident,
                  TScriptValue* result);
    void RunMainBlock() { CallProc(0, {}, nullptr, nullptr); }

    // The value an address operand names, or nullptr when there is none.
    TScriptValue* OperandAddr(int32_t v) {
        if (v < cRefBase) return FVars.Data.At(FVars.FrameBase + v);
        if (v >= cGlobalBase) {
            const auto g = static_cast<uint32_t>(v - cGlobalBase);
            return g < FGlobalCount ? FGlobalData + g : nullptr;
        }
        return RefOperand(v);
    }
    // Raises the error of the current instruction through the runner.
    void ReportError(const QString& message);

    void SetStepInto();
    void SetStepOver();
    // LineNo of the record at the program counter, -1 outside 0 .. K-2.
    int32_t CurrentLine() const;
    // Like CurrentLine, over the whole range 0 .. K-1.
    int32_t CurrentLineAt() const;
    // The record of the error index (or the program counter), for error positions.
    const TInstruction* ErrorInstruction() const;

    // Set from any thread; read between instructions.
    void Stop() { FStop.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return FStop.load(std::memory_order_relaxed); }
    // An error of code that ran where no error can be raised (a destructor's script): the
    // run raises it where it checks for a stop next, as the error of the instruction that
    // let the code run, so the script's own handlers take it. On the program's thread.
    void RaiseAtNextCheck(const QString& message) {
        if (FDeferredError.isEmpty()) FDeferredError = message;
        Stop();
    }
    void Reset() { FVars.Pc = -1; }
    void SetDebugMode(bool on) { FDebugMode = on; }
    bool DebugMode() const { return FDebugMode; }
    bool InTryBlock() const { return !FVars.HandlerStack.empty(); }
    // An except block of the run takes the error raised now: the script handles it itself.
    bool InExceptBlock() const {
        return std::any_of(FVars.TryStack.begin(), FVars.TryStack.end(),
                           [](const TFinalInfo& t) { return !t.IsFinally; });
    }

    TBinProgThreadVars& Vars() { return FVars; }
    const TDelphiProgramImage& Image() const { return FImage; }
    TScriptValue& Global(int32_t index) { return FGlobalData[static_cast<size_t>(index)]; }
    int32_t GlobalCount() const { return FImage.GlobalCount; }
    // The running routine's name (the innermost named frame's), empty at the global level.
    QString CurrentRoutine() const;

    TProcHook OnEnterProc;
    TProcHook OnLeaveProc;
    // Per-thread lines of the debugger: the line about to run and the last statement line.
    static int32_t CurrentDebugLine();
    static int32_t StatementLine();

private:
    struct TState {
        int32_t Pc, PendingTarget, PendingAction;
        std::vector<TFinalInfo> TryStack;
        std::vector<int32_t> HandlerStack;
        TRunStack<int32_t> ReturnStack;
    };

    // An instruction record decoded once at load for the plain run loop: the kinds of its
    // address operands (a global is known to exist), and Sub, the arithmetic or
    // comparison it does (the operation of a constant form, Add for IncBy, Sub for DecBy).
    // A record fills one cache line: the loop finds a record by pc with one shift (each
    // dispatch does), and no record lies across two lines.
    struct alignas(64) TFastOp {
        // The values of address operands that never move (globals, constants), else nullptr.
        TScriptValue* PA = nullptr;
        const TScriptValue* PB = nullptr;
        // A loop test against an immediate skips when (a > Imm) != Invert.
        int64_t Imm = 0;
        int32_t A = 0;
        int32_t B = 0;
        uint16_t Op = 0;
        bool Invert = false;
        uint8_t Sub = 0;
        uint8_t KindA = 0;
        uint8_t KindB = 0;
        // Which handler of the plain loop runs the record (a TFastHandler).
        uint8_t Handler = 0;
        // A and B are frame slots that every run of the record finds in its routine's frame
        // (ProveLocals): reached without a range check.
        bool LocalA = false;
        // A call by name: its entry in FCallFields, -1 for none. An array element by one
        // index: the address operand of its extension record. A call of a script routine:
        // the identifier whose frame its target opens, -1 for none.
        int32_t Extra = -1;
        // A fused record whose temporaries are written again before any read (they need
        // not be written at all).
        bool DeadTemps = false;
        bool LocalB = false;
        // Where the plain loop's handler for the record starts, set on its first run.
        const void* Label = nullptr;
    };
    static_assert(sizeof(TFastOp) == 64, "a decoded record grew past its cache line");
    static constexpr int32_t cMaxFrames = TBinProgThreadVars::cMaxFrames;
    // The most arguments a direct call takes.
    static constexpr int32_t cDirectArgs = 8;
    enum TOperandKind : uint8_t { okFrame, okGlobal, okRef, okNone };
    // Pairs of records the plain loop runs as one when their values are integers (else it
    // runs the first record alone): a move into a slot and an operation on that slot; an
    // operation and a move of its result; an increment and the loop test after it. And a
    // comparison with the conditional jump on its result, for values of any kind. Two
    // triples: a move, an operation and a move of its result (d := y op z), and a move
    // before a move and an operation (the operands of y op (w op z)).
    enum TFusedOp : uint16_t {
        foMoveArith = 0xFF00,
        foArithMove,
        foIncTest,
        foCompareJump,
        foMoveArithMove,
        foMoveMoveArith
    };
    // The handlers of the plain loop; fhEnd runs the end records that follow the code.
    enum TFastHandler : uint8_t {
        fhGeneral,
        fhEnd,
        fhNop,
        fhJump,
        fhMove,
        fhArith,
        fhCompare,
        fhCompareJump,
        fhSkip,
        fhSkipImm,
        fhIncTest,
        fhMoveArith,
        fhArithMove,
        fhJumpCond,
        fhLoadConst,
        fhLoadInt,
        fhIncDec,
        fhMakeRef,
        fhPopObject,
        fhCallByName,
        fhCallMember,
        fhMoveArithMove,
        fhMoveMoveArith,
        fhIndexGet,
        fhIndexPut,
        fhPush,
        fhPop,
        fhCall,
        fhEnter,
        fhReturn,
        fhMoveAddImm,
        fhSumOfPair,
        fhIndexGetFused,
        fhIndexPutFused,
        fhPushAddImm,
        fhPushEmptyAddImm,
        fhPopArithMove,
        fhSumOfIndex,
        fhLoopSumOfPair,
        fhLoopIndexPut,
        fhLoopSumOfIndex,
        fhCallArgImm,
        fhMoveReturn,
        fhPopCallArgImm,
        fhCondCall,
        fhCondArgs,
        fhCount
    };
    static uint8_t HandlerOf(uint16_t op);
    void FuseFastOps();
    // Where each record's routine starts (its entry record), -1 outside routines and on
    // extension records; and per routine entry, whether its locals may be reasoned about
    // (no try blocks) and which of them have references made to them.
    struct TRoutineFacts {
        std::vector<int32_t> EntryOf;
        std::vector<uint8_t> Plain;
        std::vector<std::vector<int32_t>> Referenced;
    };
    TRoutineFacts RoutineFacts() const;
    // Joins records whose temporaries are never read again into handlers that leave them
    // alone (array elements, arguments, expressions over two operations).
    void FuseDeadTemps();
    // True when the local or temporary slot of the routine is written again before any
    // read on every path from the record at from (a bounded walk; false when unsure), so
    // a value left there is never seen.
    bool SlotDeadFrom(const TRoutineFacts& facts, int32_t from, int32_t slot) const;
    void DecodeFastOps();
    // Marks the frame operands that need no range check: those that name a routine's
    // parameters, result or locals, when every record runs only in its own routine's frame
    // (every call lands at an entry, no jump crosses between routines, no routine runs on
    // into the next).
    void ProveLocals();
    // Forgets what ProveLocals proved.
    void DropLocals();
    // The value a decoded operand names, or nullptr when there is none.
    __attribute__((always_inline)) TScriptValue* FastAddr(uint8_t kind, int32_t v) {
        switch (kind) {
        case okFrame:
            return FVars.Data.At(FVars.FrameBase + v);
        case okGlobal:
            return FGlobalData + (v - cGlobalBase);
        case okRef:
            return RefOperand(v);
        default:
            return nullptr;
        }
    }
    // FastAddr out of line, for the operands the plain loop does not find in its frame's
    // page: kept apart, the loop's own values stay in registers.
    __attribute__((noinline)) TScriptValue* SlowAddr(uint8_t kind, int32_t v) { return FastAddr(kind, v); }
    // The loop without a debugger: runs decoded records until the code ends (true) or
    // the stop flag is seen at a jump back or after a call (false).
    bool RunFast();
    TScriptValue* RefOperand(int32_t v);
    // The destination of an operand: a scratch value when the operand names nothing.
    TScriptValue& Target(int32_t v) {
        if (TScriptValue* x = OperandAddr(v)) return *x;
        FScratch = TScriptValue();
        return FScratch;
    }
    // Advances pc and answers true when it ran the record on the fast path.
    bool ExecuteHot(const TInstruction& ins, int32_t& pc);
    bool Execute(const TInstruction& ins);
    bool ExecuteRare(const TInstruction& ins, int32_t opcode, TScriptValue* x, TScriptValue* y);
    int32_t ReadExt();
    void EndExt();
    TScriptValue* ArgSlot(int32_t offset);
    void Enter(int32_t locals, int32_t identIndex);
    void CloseFrame();
    bool Return();
    void Goto(int32_t target);
    bool LeavesTry(int32_t target) const;
    // Unwinds to the nearest handler; false when there is none.
    bool Unwind();
    void PopTry();
    void Raise();
    void CallByName(int32_t nameIndex, int32_t opcode, int32_t dest, int32_t argCount);
    // A routine's direct form raised: reported as the general call reports its adapter's
    // failure, with the call's empty result and object in place.
    void DirectCallFailed(const TMethodInfo& routine, const std::exception& e, TScriptValue& dest);
    void CallExternal(TScriptValue* x, int32_t argCount);
    void DebugHook();
    void StepOutCheck();
    TScriptValue IndexGet(const TScriptValue& container, const std::vector<TScriptValue>& indexes);
    void IndexPut(TScriptValue& container, const std::vector<TScriptValue>& indexes,
                  const TScriptValue& value);
    void NewArray(TScriptValue& x, const std::vector<std::pair<int32_t, int32_t>>& bounds);

    TDelphiProgramImage FImage;
    const TInstruction* FCode = nullptr;
    std::vector<TFastOp> FOps;
    // The entry of the routine each record lies in (-1 before the first), while some
    // slots are proven inside their frames; empty when none is.
    std::vector<int32_t> FRoutineOf;
    // Per call by name: the record after its extension records, then its argument offsets.
    std::vector<int32_t> FCallFields;
    int32_t FCount = 0;
    // The globals, on cache-line bounds: a value split across two lines costs the loops
    // that use it more than the rest of the record (and only on some runs, as the heap's
    // layout shifts).
    class TGlobalValues {
    public:
        explicit TGlobalValues(uint32_t count);
        ~TGlobalValues();
        TGlobalValues(const TGlobalValues&) = delete;
        TGlobalValues& operator=(const TGlobalValues&) = delete;
        TScriptValue* Data() const { return FValues; }

    private:
        TScriptValue* FValues;
        uint32_t FCount;
    };
    TGlobalValues FGlobals;
    TScriptValue* FGlobalData = nullptr;
    uint32_t FGlobalCount = 0;
    std::vector<const TIdentListItem*> FIdents;
    TDelphiRunner* FRunner;
    // One entry per instruction, for the calls by name.
    std::vector<TCallSiteCache> FCallSites;
    // Argument lists of calls by name, one per nesting depth, kept so that a warm call
    // allocates nothing (a deque, so a deeper call never moves a shallower list).
    std::deque<std::vector<TScriptValue>> FArgLists;
    size_t FArgDepth = 0;
    TBinProgThreadVars FVars;
    TScriptValue FScratch;
    std::atomic<bool> FStop{false};
    QString FDeferredError;
    // The calls of CallProc running now.
    int32_t FCalls = 0;
    bool FDestroying = false;
    bool FDebugMode = false;
    bool FInitDone = false;
    // The decoded records know their handlers' addresses.
    bool FLabelsSet = false;
    int32_t FLastLine = -1;
    int32_t FLastIndex = -1;
    int32_t FLastStatementIndex = -1;
    int32_t FBreakpointLine = -1;
    int32_t FStepDepth = -1;
    // The index of the instruction being executed: errors name it.
    int32_t FCurrent = -1;
};
