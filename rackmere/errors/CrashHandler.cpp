/*
 * Turns crashes and uncaught exceptions into a small text report and feeds errors to the dialog.
 * Installation fixes the file path and prepares the signal handlers; a fatal signal or
 * std::terminate then writes the file and lets the process die by a signal. A later run can take
 * that file, which deletes it and loads its message, address and log into the shared error
 * information. Errors caught while the program runs skip the file and go straight to the dialog.
 */
#include "rackmere/errors/CrashHandler.h"

#include "platform/WholeFile.h"

#include "platform/Application.h"

#include <array>
#include <csignal>
#include <cstring>
#include <exception>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include <QFile>

#include "platform/Exception.h"
#include "platform/SettingsRoot.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/errors/ClientException.h"
#include "rackmere/errors/ExceptionApi.h"

namespace rackmere {

namespace {
constexpr std::array cFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int cMaxFrames = 64;
// The file starts with these two lines, and the rest is the log. OnFatalSignal writes the same
// prefixes as plain literals, so a change here must be made there too, or
// CrashHandler_TakePendingReport won't recognise them.
const QString cMessagePrefix = QStringLiteral("Message: ");
const QString cAddressPrefix = QStringLiteral("Address: ");

// Fixed at installation: the signal handler may not allocate.
char gReportFile[4096] = {};

void WriteText(int AFd, const char* AText) {
    size_t left = std::strlen(AText);
    while (left > 0) {
        // write may accept only part of the text, so the loop continues from where it stopped. On
        // an error the rest is dropped, as a crashing process has nowhere to report it.
        const ssize_t written = ::write(AFd, AText, left);
        if (written <= 0) return;
        AText += written;
        left -= size_t(written);
    }
}

void WriteHex(int AFd, uintptr_t AValue) {
    char text[2 + sizeof(uintptr_t) * 2 + 1] = {'0', 'x'};
    // Goes from the highest digit down: with 8-byte addresses the first shift is 4 * 15 = 60 bits
    // and the last is 0. The fixed width needs no allocation, and the buffer is 2 + 16 + 1 = 19
    // bytes.
    for (int i = 0; i < int(sizeof(uintptr_t) * 2); ++i)
        text[2 + i] = "0123456789ABCDEF"[(AValue >> (4 * (sizeof(uintptr_t) * 2 - 1 - i))) & 0xF];
    text[sizeof(text) - 1] = '\0';
    WriteText(AFd, text);
}

const char* SignalText(int ASignal) {
    switch (ASignal) {
    case SIGSEGV:
        return "Access violation (SIGSEGV)";
    case SIGBUS:
        return "Bus error (SIGBUS)";
    case SIGILL:
        return "Illegal instruction (SIGILL)";
    case SIGFPE:
        return "Arithmetic error (SIGFPE)";
    case SIGABRT:
        return "Abnormal termination (SIGABRT)";
    default:
        return "Fatal signal";
    }
}

uintptr_t FaultingCode(siginfo_t* AInfo, void* AContext) {
#if defined(__x86_64__)
    // The instruction pointer names the code that failed. si_addr, used elsewhere, is for an
    // access violation the memory address that was touched.
    if (AContext) return uintptr_t(static_cast<ucontext_t*>(AContext)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)AContext;
#endif
    return AInfo ? uintptr_t(AInfo->si_addr) : 0;
}

// Only async-signal-safe calls: the heap or a lock may be what broke.
void OnFatalSignal(int ASignal, siginfo_t* AInfo, void* AContext) {
    const int fd = ::open(gReportFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteText(fd, "Message: ");
        WriteText(fd, SignalText(ASignal));
        WriteText(fd, "\nAddress: ");
        WriteHex(fd, FaultingCode(AInfo, AContext));
        WriteText(fd, "\n");
        // Repeats the message because the log proper begins here, in the same form that
        // CrashHandler_BuildLog gives it.
        WriteText(fd, SignalText(ASignal));
        WriteText(fd, "\nCall stack:\n");
        void* frames[cMaxFrames];
        // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result.
        backtrace_symbols_fd(frames, backtrace(frames, cMaxFrames), fd);
        ::close(fd);
    }
    // The signal's own action ends the process, so that its parent sees the crash.
    std::signal(ASignal, SIG_DFL);
    ::raise(ASignal);
}

// May use Qt and the heap because it runs from the terminate handler and not from a signal. The
// address 0x0 reads back as null, so the dialog adds no address line.
void WriteReport(const QString& AMessage, const QString& ALog) {
    QFile file(QString::fromLocal8Bit(gReportFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(
            (cMessagePrefix + AMessage + u'\n' + cAddressPrefix + QStringLiteral("0x0\n") + ALog).toUtf8());
}

[[noreturn]] void OnTerminate() {
    const std::exception_ptr current = std::current_exception();
    const QString message = current ? QStringLiteral("Uncaught exception: ") + ExceptionMessage(current)
                                    : QStringLiteral("Terminated without an exception");
    const QString log = CrashHandler_BuildLog(message);
    ExceptionApi_SetErrorInfo(message, log, nullptr);
    WriteReport(message, log);
    std::signal(SIGABRT, SIG_DFL); // the report is written; abort must not overwrite it
    std::abort();
}
} // namespace

QString CrashHandler_DefaultReportFile() {
    return SettingsRoot() + QStringLiteral("/CrashReport.txt");
}

void CrashHandler_Install(const QString& AReportFile) {
    const QByteArray path = AReportFile.toLocal8Bit();
    // The buffer starts zeroed and its last byte isn't written, so the path stays terminated even
    // when cut at 4095 bytes.
    std::strncpy(gReportFile, path.constData(), sizeof(gReportFile) - 1);
    // The first call loads the unwinder, which a signal handler must not do.
    void* frames[1];
    backtrace(frames, 1);
    // A stack overflow leaves no stack for the handler: give it its own.
    static std::array<char, 64 * 1024> alternateStack;
    // The memory is static because the system keeps using it after this function returns. An
    // alternate stack applies only to the thread that sets it, here the caller's.
    stack_t stack = {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the data FaultingCode reads, SA_ONSTACK selects the stack set above, and
    // SA_RESETHAND restores the default action as the handler is entered.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (const int signal : cFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(&OnTerminate);
}

QString CrashHandler_BuildLog(const QString& AMessage) {
    void* frames[cMaxFrames];
    const int count = backtrace(frames, cMaxFrames);
    QString log = AMessage + QStringLiteral("\nCall stack:\n");
    // The names come in one allocated block, so only the array is freed. If it can't be allocated,
    // the log still holds the message and the heading.
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            log += QString::fromLocal8Bit(symbols[i]) + u'\n';
        std::free(symbols);
    }
    return log;
}

bool CrashHandler_HasSymbols() {
    Dl_info info = {};
    // dladdr can find the module yet no symbol name; only a name counts here.
    return dladdr(reinterpret_cast<void*>(&CrashHandler_HasSymbols), &info) != 0 && info.dli_sname;
}

bool CrashHandler_TakePendingReport(const QString& AReportFile) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(AReportFile, bytes, error)) return false;
    // Removed before it is parsed, so the same crash is reported once.
    QFile::remove(AReportFile);
    const QString text = QString::fromUtf8(bytes);
    QString message = QStringLiteral("Fatal error");
    void* address = nullptr;
    QStringList lines = text.split(u'\n');
    // Each prefixed line is optional. "Message: Bus error (SIGBUS)" followed by "Address:
    // 0x0000000000401000" gives that message and address 0x401000, and the remaining lines become
    // the log. Without the prefixes the defaults stay and the whole text is the log.
    if (!lines.isEmpty() && lines.first().startsWith(cMessagePrefix))
        message = lines.takeFirst().mid(cMessagePrefix.size());
    if (!lines.isEmpty() && lines.first().startsWith(cAddressPrefix)) {
        bool ok = false;
        const quintptr value = lines.takeFirst().mid(cAddressPrefix.size()).toULongLong(&ok, 16);
        if (ok) address = reinterpret_cast<void*>(value);
    }
    ExceptionApi_SetErrorInfo(message, lines.join(u'\n'), address);
    return true;
}

void CrashHandler_ReportException(const QString& AMessage) {
    // Must come before the dialog, whose constructor reads this information.
    ExceptionApi_SetErrorInfo(AMessage, CrashHandler_BuildLog(AMessage), nullptr);
    TExceptionHandler().HandleException(AMessage);
}

TApplicationExceptionHandler CrashHandler_HandleApplicationErrors() {
    return SetApplicationExceptionHandler([](const QString& message) {
        // Logged first because in test mode the next call ends the process. The handler that was
        // replaced is returned, so the caller can put it back.
        HostLog_Write(QStringLiteral("Error: ") + message);
        CrashHandler_ReportException(message);
    });
}

} // namespace rackmere
