// The error information of the process: what the last serious error said, the crash log
// that goes with it and where it happened, kept for the error dialog. Only the first error
// after a clear is kept, so that the error that started a cascade is the one reported.
#pragma once

#include <QString>

namespace rackmere {

struct TErrorInfo {
    bool Held = false;
    QString ErrorMsg;
    QString ErrorReport;
    void* ErrorAddr = nullptr;
};

// Stores the three values and sets Held, unless an error is already held.
void ExceptionApi_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr);
// Clears Held only; the texts stay until the next error overwrites them.
void ExceptionApi_ClearErrorInfo();
// The held error, or empty texts and no address when none is held.
void ExceptionApi_GetErrorInfo(QString& ErrorMsg, QString& ErrorReport, void*& ErrorAddr);
const TErrorInfo& ExceptionApi_ErrorInfo();

} // namespace rackmere
