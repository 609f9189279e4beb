/*
 * Turns C++ exceptions and processor faults raised inside a module call into a description and
 * crash report held by the host. InvokeModuleCall brackets the call with process-wide signal
 * handlers and a guard frame kept per thread; OnFault jumps back to that frame, where the fault is
 * thrown again as an ESystemFault. Both kinds of error then take one path, through
 * ReportBoundaryException to the host. Handlers are counted across threads, while the guard, the
 * fault details and the report count belong to the thread that runs the call.
 */
#include "rtl/plugin/forms/RT_ExceptionReport.h"

#include <csetjmp>
#include <csignal>
#include <cxxabi.h>
#include <execinfo.h>
#include <mutex>
#include <new>
#include <system_error>
#include <ucontext.h>

#include <QFileInfo>
#include <QThread>

#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

struct TCodeName {
    uint32_t Code;
    const char* Name;
};
constexpr TCodeName cCodeNames[] = {
    {0xC0000005, "Access Violation"},       {0xC0000006, "In Page Error"},
    {0xC0000008, "Invalid Handle"},         {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"}, {0xC000008E, "Float Divide By Zero"},
    {0xC000008F, "Float Inexact Result"},   {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},         {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},        {0xC0000094, "Integer Divide By Zero"},
    {0xC0000095, "Integer Overflow"},       {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
};

// Kinds that stand for a broken process rather than a failed request, by name, so that
// the same kinds of other modules count too.
const char* const cSeriousKindNames[] = {
    "EOleError", "EPTStgException", "EExternal",  "EAccessViolation", "EOutOfMemory",      "EHeapException",
    "EOSError",  "EResNotFound",    "EListError", "EStringListError", "EInvalidOperation", "EThread"};

// The position in this list is also the index into gPrevious, so the install, remove and chaining
// loops must walk the same list.
constexpr int cFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// The guarded call running on this thread and what a fault left for it.
struct TGuardFrame {
    // Filled by sigsetjmp in InvokeModuleCall. It is valid only while that function is still
    // running, which is why tGuard is put back to Outer before it returns.
    sigjmp_buf Jump;
    TGuardFrame* Outer = nullptr;
};
// Innermost guard of this thread, null outside guarded calls. A fault on a thread without a guard
// is passed on to the earlier handler, even while another thread has one.
thread_local TGuardFrame* tGuard = nullptr;
// The handler leaves the fault's details in these thread variables because siglongjmp carries just
// an int across.
thread_local int tFaultSignal = 0;
thread_local int tFaultCode = 0;
thread_local void* tFaultAddress = nullptr;
// Reports made on this thread: a call that ends well after one was made clears them.
thread_local int tReportCount = 0;

struct sigaction gPrevious[std::size(cFaultSignals)];
bool gInstalled = false;
std::mutex gInstallLock;

// On x86-64 this is the instruction that faulted, taken from the saved registers, not the memory
// address it tried to reach. Elsewhere, or without a context, si_addr is used.
void* FaultAddress(siginfo_t* Info, void* Context) {
#if defined(__x86_64__)
    if (Context)
        return reinterpret_cast<void*>(static_cast<ucontext_t*>(Context)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)Context;
#endif
    return Info ? Info->si_addr : nullptr;
}

// Only a jump back into the guarded call happens here; the report is built there.
void OnFault(int Signal, siginfo_t* Info, void* Context) {
    // The details must be stored before the jump, since nothing after siglongjmp runs.
    if (TGuardFrame* frame = tGuard) {
        tFaultSignal = Signal;
        tFaultCode = Info ? Info->si_code : 0;
        tFaultAddress = FaultAddress(Info, Context);
        siglongjmp(frame->Jump, 1);
    }
    // Not ours: the handler that was there before (the host's crash handler) decides.
    for (size_t i = 0; i < std::size(cFaultSignals); ++i) {
        if (cFaultSignals[i] != Signal) continue;
        const struct sigaction& previous = gPrevious[i];
        // sa_flags tells which member of the handler union is in use: the three-argument form with
        // SA_SIGINFO, the one-argument form without it.
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(Signal, Info, Context);
            return;
        }
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(Signal);
            return;
        }
    }
    // An earlier setting of default or ignore ends here. The signal is blocked while its handler
    // runs, so the raised one stays pending and takes the default action once this handler
    // returns.
    std::signal(Signal, SIG_DFL);
    ::raise(Signal);
}

// Installed while a guarded call runs on any thread (calls nest in the order they are
// made), so that a handler of this module is never left behind another module's.
int gGuardDepth = 0;

void InstallFaultHandlers() {
    std::lock_guard<std::mutex> lock(gInstallLock);
    // Just the first of several overlapping calls installs. A second installation would store
    // OnFault itself in gPrevious, and chaining would then call it without end.
    if (gGuardDepth++ > 0) return;
    struct sigaction action = {};
    action.sa_sigaction = &OnFault;
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the code and context that OnFault reads. SA_ONSTACK runs it on the
    // thread's alternate signal stack, if it has one, which matters when the normal stack is
    // exhausted.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (size_t i = 0; i < std::size(cFaultSignals); ++i)
        sigaction(cFaultSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
}

void RemoveFaultHandlers() {
    std::lock_guard<std::mutex> lock(gInstallLock);
    // The installed flag is tested first, so a call with nothing installed leaves the count alone.
    // With two calls running, the first to end lowers the count from 2 to 1 and keeps the
    // handlers.
    if (!gInstalled || --gGuardDepth > 0) return;
    for (size_t i = 0; i < std::size(cFaultSignals); ++i) {
        struct sigaction current = {};
        // A null new action makes sigaction a pure query, so the handler can be compared before
        // anything is replaced.
        sigaction(cFaultSignals[i], nullptr, &current);
        // A handler installed after ours stays; it chains to what it found.
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == &OnFault)
            sigaction(cFaultSignals[i], &gPrevious[i], nullptr);
    }
    gInstalled = false;
    gGuardDepth = 0;
}

// The handlers point into this module: they must go before its code does.
struct TUnloadGuard {
    ~TUnloadGuard() {
        RemoveApplicationExceptionHandler();
        if (gInstalled) {
            // Forces the count to 1 so that the following call reaches zero and really removes the
            // handlers, however many calls were still counted.
            gGuardDepth = 1;
            RemoveFaultHandlers();
        }
    }
} gUnloadGuard;

// The hook's text is ignored; the description is taken from the current exception, so the hook has
// to be called from within a catch block.
void BoundaryHook(const QString&) {
    ReportBoundaryException();
}

// Rethrowing is how the type behind an exception_ptr is found. Kinds other than ESystemFault carry
// no address and give null, as does an empty pointer.
void* ErrorAddress(const std::exception_ptr& Error) {
    try {
        if (Error) std::rethrow_exception(Error);
    } catch (const ESystemFault& e) {
        return e.Address();
    } catch (...) {}
    return nullptr;
}

} // namespace

ESystemFault::ESystemFault(uint32_t ACode, void* AAddress)
    : Exception(GetExceptionCodeName(ACode))
    , FCode(ACode)
    , FAddress(AAddress) {}

QString GetExceptionCodeName(uint32_t Code) {
    for (const TCodeName& entry : cCodeNames)
        if (entry.Code == Code) return QString::fromLatin1(entry.Name);
    // Eight hexadecimal digits padded with zeros: 0x1F gives "Error (0000001F)". Just the digits
    // are put in upper case, not the word before them.
    return QStringLiteral("Error (") + QStringLiteral("%1").arg(Code, 8, 16, QChar(u'0')).toUpper() + u')';
}

uint32_t SignalFaultCode(int Signal, int SignalCode) {
    switch (Signal) {
    case SIGSEGV:
        return cFault_AccessViolation;
    case SIGBUS:
        return cFault_InPageError;
    case SIGILL:
        // Privileged opcodes and privileged registers count as privileged instructions; other
        // SIGILL codes are plain illegal instructions.
        return SignalCode == ILL_PRVOPC || SignalCode == ILL_PRVREG ? cFault_PrivilegedInstruction
                                                                    : cFault_IllegalInstruction;
    case SIGFPE:
        switch (SignalCode) {
        case FPE_INTDIV:
            return cFault_IntegerDivideByZero;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTSUB:
            return 0xC000008C;
        // Invalid floating-point operations and SIGFPE codes not listed above share this number.
        default:
            return 0xC0000090;
        }
    default:
        return 0;
    }
}

bool ClassNameInAncestry(const std::type_info& Type, const QString& Name) {
    if (DemangledClassName(Type).compare(Name, Qt::CaseInsensitive) == 0) return true;
    // The C++ ABI describes a class with one plain base and a class with several or virtual bases
    // by different type_info classes. A class without bases matches neither cast, which ends the
    // recursion.
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&Type))
        return ClassNameInAncestry(*single->__base_type, Name);
    if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&Type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (ClassNameInAncestry(*multiple->__base_info[i].__base_type, Name)) return true;
    }
    return false;
}

// The specific standard kinds stand before std::exception, which would otherwise catch them and
// judge them by name alone. Something thrown that matches no clause, such as an int, is not
// serious, nor is an empty pointer.
bool IsSeriousException(const std::exception_ptr& Error) {
    if (!Error) return false;
    try {
        std::rethrow_exception(Error);
    } catch (const ESystemFault&) {
        return true;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::system_error&) {
        return true;
    } catch (const std::out_of_range&) {
        return true;
    } catch (const std::exception& e) {
        // typeid on the caught reference gives the thrown object's real type, so descendants of a
        // listed kind are found through their bases.
        for (const char* name : cSeriousKindNames)
            if (ClassNameInAncestry(typeid(e), QString::fromLatin1(name))) return true;
    } catch (...) {}
    return false;
}

QString ExceptionDescription(const std::exception_ptr& Error) {
    try {
        // An empty pointer throws nothing and falls through to the general text at the end.
        if (Error) std::rethrow_exception(Error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {}
    return QStringLiteral("Unknown exception");
}

QString ReportingModuleName() {
    // The function's own address lies in this module's code, so looking it up finds this module
    // and not the host program.
    return QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&ReportingModuleName))).fileName();
}

QString BuildCrashReport(const QString& Description) {
    QString report = QStringLiteral("Module: ") + ReportingModuleName() + u'\n' + Description +
                     QStringLiteral("\nThread: ") +
                     QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16) +
                     QStringLiteral("\nCall stack:\n");
    void* frames[64];
    // The stack is the one at the time of reporting. After a fault it starts from
    // InvokeModuleCall, because the jump has already left the faulting frames; the fault's address
    // is handed over separately.
    const int count = backtrace(frames, 64);
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            report += QString::fromLocal8Bit(symbols[i]) + u'\n';
        // backtrace_symbols returns one allocated block holding the array and its strings, so one
        // free releases everything. If it returns null the report ends after the heading.
        std::free(symbols);
    }
    return report;
}

void ReportBoundaryException() {
    try {
        const std::exception_ptr error = std::current_exception();
        const QString description = ExceptionDescription(error);
        // Counted before the report is built, so an enclosing call that ends well clears the
        // host's information even if building it failed halfway.
        ++tReportCount;
        ClientAPI_SetErrorInfo(description, BuildCrashReport(description), ErrorAddress(error));
    } catch (...) {
        // Reporting must never add an error of its own to the one being reported.
    }
}

void ReportApplicationException(const std::exception_ptr& Error) {
    // An empty pointer shows nothing, rather than a box with the general text.
    if (!Error) return;
    const QString description = ExceptionDescription(Error);
    if (IsSeriousException(Error)) {
        ClientAPI_SetErrorInfo(description, BuildCrashReport(description), ErrorAddress(Error));
        ClientAPI_HandleException(QString());
        return;
    }
    ShowError(description, QStringLiteral("Error"));
}

void InstallApplicationExceptionHandler() {
    SetSafecallExceptionHook(&BoundaryHook);
}

void RemoveApplicationExceptionHandler() {
    // The hook can be read only by replacing it, so it is taken out first and put back if it
    // belongs to someone else.
    const TSafecallExceptionHook previous = SetSafecallExceptionHook(nullptr);
    if (previous != &BoundaryHook) SetSafecallExceptionHook(previous); // not ours: it stays
}

HRESULT InvokeModuleCall(const std::function<void()>& Body, HRESULT Failure) {
    // Has to come before the guard is set, and each way out below undoes it exactly once to keep
    // the count right.
    InstallFaultHandlers();
    TGuardFrame frame;
    // Set before sigsetjmp and not changed afterwards, so its value is still reliable after the
    // jump.
    frame.Outer = tGuard;
    const int reportsBefore = tReportCount;
    // Returns 0 when first passed and 1 when OnFault jumps here. The second argument saves the
    // signal mask; without restoring it the fault's signal would stay blocked on this thread after
    // the jump.
    if (sigsetjmp(frame.Jump, 1) != 0) {
        // The guard is taken down before reporting, so a fault during the report goes to the
        // enclosing guard or the earlier handler and does not loop back here.
        tGuard = frame.Outer;
        RemoveFaultHandlers();
        const ESystemFault fault(SignalFaultCode(tFaultSignal, tFaultCode), tFaultAddress);
        try {
            // Thrown just to make it the current exception, which is where ReportBoundaryException
            // looks for the error.
            throw fault;
        } catch (...) {
            ReportBoundaryException();
        }
        return Failure;
    }
    tGuard = &frame;
    HRESULT result = S_OK;
    try {
        Body();
    } catch (...) {
        result = Failure;
        ReportBoundaryException();
    }
    tGuard = frame.Outer;
    RemoveFaultHandlers();
    // A changed count means something inside, perhaps a nested guarded call, reported an error
    // that the body then dealt with. When no report was made, information left earlier by others
    // is kept.
    if (result == S_OK && tReportCount != reportsBefore) ClientAPI_ClearErrorInfo();
    return result;
}
