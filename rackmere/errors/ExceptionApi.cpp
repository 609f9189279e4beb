/*
 * Keeps one error record for the process in a function-local static. A set fills it only while
 * nothing is held, a clear reopens it, and the copying read blanks its outputs first.
 */
#include "rackmere/errors/ExceptionApi.h"

namespace rackmere {

namespace {
// One record for the process; everything that touches it runs on the main thread.
TErrorInfo& Info() {
    static TErrorInfo info;
    return info;
}
} // namespace

void ExceptionApi_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr) {
    TErrorInfo& info = Info();
    if (info.Held) return;
    info.Held = true;
    info.ErrorMsg = ErrorMsg;
    info.ErrorReport = ErrorReport;
    info.ErrorAddr = ErrorAddr;
}

void ExceptionApi_ClearErrorInfo() {
    // A reference from ExceptionApi_ErrorInfo still shows the old texts after this, so its readers
    // must test Held.
    Info().Held = false;
}

void ExceptionApi_GetErrorInfo(QString& ErrorMsg, QString& ErrorReport, void*& ErrorAddr) {
    ErrorMsg.clear();
    ErrorReport.clear();
    ErrorAddr = nullptr;
    const TErrorInfo& info = Info();
    if (!info.Held) return;
    ErrorMsg = info.ErrorMsg;
    ErrorReport = info.ErrorReport;
    ErrorAddr = info.ErrorAddr;
}

const TErrorInfo& ExceptionApi_ErrorInfo() {
    return Info();
}

} // namespace rackmere
