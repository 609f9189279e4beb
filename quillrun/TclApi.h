// TclApi: the Tcl library, loaded by name the first time a Tcl project is made and never
// linked, with the entry points the Tcl projects call; and the standard-output channel that
// every interpreter of the process shares, which hands what scripts print to the output
// handler of the latest run.
#pragma once

#include <functional>

#include <QByteArray>
#include <QStringList>

struct Tcl_Interp;
struct Tcl_Channel_;

namespace quillrun {

// The entry points, in the C calling convention of the library.
struct TTclApi {
    using TCmdProc = int (*)(void* ClientData, Tcl_Interp* Interp, int ArgCount, const char* Args[]);
    void (*FindExecutable)(const char* Argv0) = nullptr;
    Tcl_Interp* (*CreateInterp)() = nullptr;
    void (*DeleteInterp)(Tcl_Interp* Interp) = nullptr;
    void* (*CreateCommand)(Tcl_Interp* Interp, const char* Name, TCmdProc Proc, void* ClientData,
                           void (*DeleteProc)(void*)) = nullptr;
    int (*Eval)(Tcl_Interp* Interp, const char* Script) = nullptr;
    const char* (*GetStringResult)(Tcl_Interp* Interp) = nullptr;
    int (*GetErrorLine)(Tcl_Interp* Interp) = nullptr;
    Tcl_Channel_* (*CreateChannel)(const void* Type, const char* Name, void* InstanceData,
                                   int Mask) = nullptr;
    int (*SetChannelOption)(Tcl_Interp* Interp, Tcl_Channel_* Channel, const char* Option,
                            const char* Value) = nullptr;
    void (*SetStdChannel)(Tcl_Channel_* Channel, int Type) = nullptr;
    void (*RegisterChannel)(Tcl_Interp* Interp, Tcl_Channel_* Channel) = nullptr;
    int (*Flush)(Tcl_Channel_* Channel) = nullptr;
    // The interpreter's time limit: its handlers run when the limit passes; one that sets a
    // later limit lets the evaluation go on, else it ends with an error no script catches.
    struct TTime {
        long Sec;
        long Usec;
    };
    using TLimitHandler = void (*)(void* ClientData, Tcl_Interp* Interp);
    void (*GetTime)(TTime* Time) = nullptr;
    void (*LimitTypeSet)(Tcl_Interp* Interp, int Type) = nullptr;
    void (*LimitTypeReset)(Tcl_Interp* Interp, int Type) = nullptr;
    void (*LimitSetTime)(Tcl_Interp* Interp, TTime* Time) = nullptr;
    void (*LimitSetGranularity)(Tcl_Interp* Interp, int Type, int Granularity) = nullptr;
    void (*LimitAddHandler)(Tcl_Interp* Interp, int Type, TLimitHandler Handler, void* ClientData,
                            void (*DeleteProc)(void*)) = nullptr;
};
constexpr int cTclLimitTime = 2;

// The library's entry points, loading it first: "libtcl8.6.so", then the other versions
// of Tcl 8 that may be installed, newest first. Raises "Unable to load Tcl Library" when
// none loads or one lacks an entry point.
const TTclApi& LoadTclLibrary();

// Makes the channel the standard output of every interpreter, once per process.
void InstallStdoutChannel();
// Writes what the channel holds to the output handler now, a last line without its end too.
void FlushStdoutChannel();

// Receives what scripts print, one line (with its line end) a call.
using TTclOutputHandler = std::function<void(const QByteArray& Bytes)>;
void SetTclOutputHandler(TTclOutputHandler Handler);

namespace tcl_testing {
// The file names tried in order when the library is loaded (empty: the usual ones); the
// library is looked for only until it has loaded once.
void SetTclLibraryNames(const QStringList& Names);
} // namespace tcl_testing

} // namespace quillrun
