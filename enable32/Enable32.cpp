// The EnableBasic engine library: the ten entry points of rtl/script/EnableEngine.h over
// engine contexts (EnableContext.h). An entry point never lets an exception out: a failure
// answers a status other than 0.
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

#include "enable32/EnableContext.h"
#include "platform/Modules.h"

namespace {

using enable32::TEnableContext;

// The contexts by number, shared by all the entry points. The maps have no lock of their own, so
// calls must not overlap from several threads.
struct TContexts {
    std::map<int32_t, std::unique_ptr<TEnableContext>> Open;
    // Contexts freed while their own program ran: they go once it has stopped.
    std::map<int32_t, std::unique_ptr<TEnableContext>> Doomed;
    // The last number given out. It only grows, so the first context is 1 and a freed number does
    // not come back for a later one; a failed create answers 0.
    int32_t Last = 0;
};

TContexts& Contexts() {
    static TContexts contexts;
    return contexts;
}

TEnableContext* Find(int32_t Context) {
    const auto found = Contexts().Open.find(Context);
    return found == Contexts().Open.end() ? nullptr : found->second.get();
}

// Frees the doomed contexts that no program of theirs holds any more.
void Sweep() {
    auto& doomed = Contexts().Doomed;
    for (auto it = doomed.begin(); it != doomed.end();) {
        // A busy context still has its program's frames on the stack in use; erasing it would
        // unmap that stack under them.
        if (it->second->Busy())
            ++it;
        else
            it = doomed.erase(it);
    }
}

// Looks the context up, runs the body on it and turns a std::exception into esBadArgument. The
// sweep comes last because the body may run a program that gets this very context freed: the
// object then lives on in Doomed until the body has returned, and must not be touched after the
// sweep.
template <class F> int32_t Guarded(int32_t Context, F&& Body) {
    TEnableContext* context = Find(Context);
    if (!context) return enable32::esNoContext;
    int32_t status = 0;
    try {
        status = Body(*context);
    } catch (const std::exception&) {
        status = enable32::esBadArgument;
    }
    Sweep();
    return status;
}

} // namespace

RACKMERE_EXPORT int32_t enaCreateContext(const char* Name, void*, uintptr_t, int32_t* Context) {
    if (!Context) return enable32::esBadArgument;
    try {
        TContexts& contexts = Contexts();
        const int32_t id = ++contexts.Last;
        // The right side is evaluated first, so a constructor that throws leaves no empty entry
        // behind; its number is skipped.
        contexts.Open[id] = std::make_unique<TEnableContext>(id, QString::fromUtf8(Name ? Name : ""));
        *Context = id;
        return 0;
    } catch (const std::exception&) {
        *Context = 0;
        return enable32::esBadArgument;
    }
}

RACKMERE_EXPORT int32_t enaRegisterOutputCallback(int32_t Context, TEnaOutputCallback Callback) {
    return Guarded(Context, [&](TEnableContext& c) {
        c.Output = Callback;
        return 0;
    });
}

RACKMERE_EXPORT int32_t enaRegisterGetProcAddrCallback(int32_t Context, TEnaGetProcAddrCallback Callback) {
    return Guarded(Context, [&](TEnableContext& c) {
        c.GetProcAddr = Callback;
        return 0;
    });
}

RACKMERE_EXPORT int32_t enaAppendText(int32_t Context, const char* Text) {
    return Guarded(Context, [&](TEnableContext& c) {
        c.AppendText(QString::fromUtf8(Text ? Text : ""));
        return 0;
    });
}

RACKMERE_EXPORT int32_t enaCompile(int32_t Context) {
    return Guarded(Context, [&](TEnableContext& c) { return c.Compile(); });
}

RACKMERE_EXPORT int32_t enaExecute(int32_t Context) {
    return Guarded(Context, [&](TEnableContext& c) { return c.Execute(); });
}

// Steps over calls. Position is answered as 0, and Line stays as it was when Step refuses.
RACKMERE_EXPORT int32_t enaDebugStep(int32_t Context, int32_t* Position, int32_t* Line) {
    return Guarded(Context, [&](TEnableContext& c) {
        if (!Position || !Line) return int32_t(enable32::esBadArgument);
        *Position = 0;
        return c.Step(true, *Line);
    });
}

RACKMERE_EXPORT int32_t enaDebugStepInto(int32_t Context, int32_t* Position, int32_t* Line) {
    return Guarded(Context, [&](TEnableContext& c) {
        if (!Position || !Line) return int32_t(enable32::esBadArgument);
        *Position = 0;
        return c.Step(false, *Line);
    });
}

RACKMERE_EXPORT int32_t enaGetVarValueString(int32_t Context, const char* Name, char* Buffer,
                                             int32_t BufferSize) {
    return Guarded(Context, [&](TEnableContext& c) {
        if (!Buffer || BufferSize <= 0) return int32_t(enable32::esBadArgument);
        const QByteArray value = c.ValueOf(QString::fromUtf8(Name ? Name : "")).toUtf8();
        // One byte is kept for the closing zero. With a buffer of 5 and the value "abcé" (5 bytes
        // in UTF-8), n starts at 4, between the two bytes of the last character; the loop moves
        // back to 3 and "abc" is answered.
        qsizetype n = std::min<qsizetype>(value.size(), BufferSize - 1);
        // A character is never cut in two.
        while (n > 0 && n < value.size() && (uint8_t(value[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(Buffer, value.constData(), size_t(n));
        Buffer[n] = '\0';
        return int32_t(0);
    });
}

RACKMERE_EXPORT int32_t enaFreeContext(int32_t Context) {
    TContexts& contexts = Contexts();
    const auto found = contexts.Open.find(Context);
    if (found == contexts.Open.end()) return enable32::esNoContext;
    std::unique_ptr<TEnableContext> context = std::move(found->second);
    // The number is unknown from here on, even to calls made while the context's program unwinds.
    contexts.Open.erase(found);
    // An application function called by the program can ask for this free. The object must then
    // outlive the run, as Resume still writes to it when the program stops; the Guarded call that
    // started the run sweeps it away on its way out.
    if (context->Busy()) {
        contexts.Doomed[Context] = std::move(context);
        return 0;
    }
    try {
        context.reset();
    } catch (...) {}
    return 0;
}

// The same signatures as the binding's, so a drift fails the build.
static_assert(std::is_same_v<decltype(&enaCreateContext), TEnaCreateContext>);
static_assert(std::is_same_v<decltype(&enaRegisterOutputCallback), TEnaRegisterOutputCallback>);
static_assert(std::is_same_v<decltype(&enaRegisterGetProcAddrCallback), TEnaRegisterGetProcAddrCallback>);
static_assert(std::is_same_v<decltype(&enaAppendText), TEnaAppendText>);
static_assert(std::is_same_v<decltype(&enaCompile), TEnaCompile>);
static_assert(std::is_same_v<decltype(&enaExecute), TEnaExecute>);
static_assert(std::is_same_v<decltype(&enaDebugStep), TEnaDebugStep>);
static_assert(std::is_same_v<decltype(&enaDebugStepInto), TEnaDebugStepInto>);
static_assert(std::is_same_v<decltype(&enaGetVarValueString), TEnaGetVarValueString>);
static_assert(std::is_same_v<decltype(&enaFreeContext), TEnaFreeContext>);
