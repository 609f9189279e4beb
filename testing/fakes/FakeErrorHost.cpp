// Stands in for the host's error-information exports: loaded into the global scope
// before a plug-in, it is where the plug-in's binding finds ClientAPI_SetErrorInfo and
// its companions. Like the host it keeps the first information until it is cleared.
#include <QString>

#include "platform/Modules.h"

namespace {
struct TErrorHost {
    bool Held = false;
    QString Message;
    QString Report;
    void* Address = nullptr;
    int HandleExceptionCalls = 0;
} gHost;
} // namespace

RACKMERE_EXPORT void ClientAPI_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport,
                                            void* ErrorAddr) {
    if (gHost.Held) return;
    gHost.Held = true;
    gHost.Message = ErrorMsg;
    gHost.Report = ErrorReport;
    gHost.Address = ErrorAddr;
}

RACKMERE_EXPORT void ClientAPI_ClearErrorInfo() {
    gHost.Held = false;
}

RACKMERE_EXPORT void ClientAPI_HandleException(const QString&) {
    ++gHost.HandleExceptionCalls;
}

// Held, with the message and report; the counts of the error dialog.
RACKMERE_EXPORT bool ErrorHost_Get(QString* Message, QString* Report, int* HandleExceptionCalls) {
    *Message = gHost.Held ? gHost.Message : QString();
    *Report = gHost.Held ? gHost.Report : QString();
    *HandleExceptionCalls = gHost.HandleExceptionCalls;
    return gHost.Held;
}
