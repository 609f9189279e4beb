// The host's crash handler: a fatal signal or an exception that nobody catches, in the host
// or in any module it loaded, leaves a report file and ends the process; the next start
// hands that report to the error information and the bug-report form. Errors that the
// application's handler catches reach the error dialog at once.
#pragma once

#include <exception>

#include <QString>

#include "platform/Application.h"

namespace rackmere {

// Where a crash leaves its report: beside the settings.
QString CrashHandler_DefaultReportFile();
// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT and for
// std::terminate. A crash writes AReportFile and ends with the signal's own action.
void CrashHandler_Install(const QString& AReportFile);
// The crash log of the calling point: the message and the call stack.
QString CrashHandler_BuildLog(const QString& AMessage);
// True when the host's own code has symbol names for the call stack.
bool CrashHandler_HasSymbols();
// Takes the report a crashed session left into the error information and removes the
// file; false when there was none.
bool CrashHandler_TakePendingReport(const QString& AReportFile);
// An error the application's handler caught: keeps its message and log as the error
// information and runs the error dialog.
void CrashHandler_ReportException(const QString& AMessage);
// Makes the error dialog the application's handler: every error a module or the host hands
// on is logged and shown. Returns the handler it replaced.
TApplicationExceptionHandler CrashHandler_HandleApplicationErrors();

} // namespace rackmere
