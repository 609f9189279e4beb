#include "quillrun/TclApi.h"

#include <utility>

#include <QCoreApplication>

#include "platform/Exception.h"
#include "platform/Modules.h"

// Only the library's types and constants: every entry point is looked up at run time.
#include <tcl.h>

namespace quillrun {

namespace {

struct TTclState {
    HMODULE Library = nullptr;
    TTclApi Api;
    Tcl_Channel Channel = nullptr;
    bool ChannelInstalled = false;
    TTclOutputHandler Output;
    // What was written since the last line end.
    QByteArray Pending;
    QStringList Names;
};

TTclState& State() {
    static TTclState state;
    return state;
}

QStringList LibraryNames() {
    if (!State().Names.isEmpty()) return State().Names;
    QStringList names{QStringLiteral("libtcl8.6.so")};
    for (int minor = 9; minor >= 0; --minor)
        if (minor != 6) names << QStringLiteral("libtcl8.%1.so").arg(minor);
    return names;
}

template <class F> bool Bind(HMODULE Library, F& Entry, const char* Name) {
    Entry = reinterpret_cast<F>(GetProcAddress(Library, Name));
    return Entry != nullptr;
}

int CloseChannel(ClientData, Tcl_Interp*) {
    return 0;
}

// The library hands over its buffer in pieces of its own choosing (a line longer than the
// buffer comes in several): the handler gets whole lines, with their line ends.
int WriteChannel(ClientData, const char* Bytes, int Count, int*) {
    TTclState& state = State();
    if (Count <= 0) return 0;
    state.Pending.append(Bytes, Count);
    qsizetype end;
    while ((end = state.Pending.indexOf('\n')) >= 0) {
        const QByteArray line = state.Pending.left(end + 1);
        state.Pending.remove(0, end + 1);
        if (state.Output) state.Output(line);
    }
    return Count;
}

// Nothing waits on the channel and it has no blocking mode of its own.
void WatchChannel(ClientData, int) {}

int SetChannelBlockMode(ClientData, int) {
    return 0;
}

const Tcl_ChannelType cStdoutChannelType = {
    "TslcChannel", TCL_CHANNEL_VERSION_5,
    CloseChannel,  nullptr,
    WriteChannel,  nullptr,
    nullptr,       nullptr,
    WatchChannel,  nullptr,
    nullptr,       SetChannelBlockMode,
    nullptr,       nullptr,
    nullptr,       nullptr,
    nullptr,
};

} // namespace

const TTclApi& LoadTclLibrary() {
    TTclState& state = State();
    if (state.Library) return state.Api;
    HMODULE library = nullptr;
    for (const QString& name : LibraryNames())
        if ((library = LoadLibrary(name))) break;
    const auto unable = [] { return Exception(QStringLiteral("Unable to load Tcl Library")); };
    if (!library) throw unable();
    TTclApi api;
    const bool bound =
        Bind(library, api.FindExecutable, "Tcl_FindExecutable") &&
        Bind(library, api.CreateInterp, "Tcl_CreateInterp") &&
        Bind(library, api.DeleteInterp, "Tcl_DeleteInterp") &&
        Bind(library, api.CreateCommand, "Tcl_CreateCommand") && Bind(library, api.Eval, "Tcl_Eval") &&
        Bind(library, api.GetStringResult, "Tcl_GetStringResult") &&
        Bind(library, api.GetErrorLine, "Tcl_GetErrorLine") &&
        Bind(library, api.CreateChannel, "Tcl_CreateChannel") &&
        Bind(library, api.SetChannelOption, "Tcl_SetChannelOption") &&
        Bind(library, api.SetStdChannel, "Tcl_SetStdChannel") &&
        Bind(library, api.RegisterChannel, "Tcl_RegisterChannel") && Bind(library, api.Flush, "Tcl_Flush") &&
        Bind(library, api.GetTime, "Tcl_GetTime") && Bind(library, api.LimitTypeSet, "Tcl_LimitTypeSet") &&
        Bind(library, api.LimitTypeReset, "Tcl_LimitTypeReset") &&
        Bind(library, api.LimitSetTime, "Tcl_LimitSetTime") &&
        Bind(library, api.LimitSetGranularity, "Tcl_LimitSetGranularity") &&
        Bind(library, api.LimitAddHandler, "Tcl_LimitAddHandler");
    if (!bound) {
        FreeLibrary(library);
        throw unable();
    }
    state.Library = library;
    state.Api = api;
    state.Api.FindExecutable(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    return state.Api;
}

void InstallStdoutChannel() {
    TTclState& state = State();
    if (state.ChannelInstalled) return;
    const TTclApi& api = LoadTclLibrary();
    Tcl_Channel channel = api.CreateChannel(&cStdoutChannelType, "stdout", nullptr, TCL_WRITABLE);
    if (!channel) throw Exception(QStringLiteral("The Tcl library made no standard output channel."));
    api.SetChannelOption(nullptr, channel, "-blocking", "0");
    api.SetChannelOption(nullptr, channel, "-buffering", "line");
    // The buffer keeps the library's default size: it takes 0 as one byte, a write a byte.
    api.SetChannelOption(nullptr, channel, "-translation", "auto crlf");
    api.SetStdChannel(channel, TCL_STDOUT);
    // The process holds the channel, so that deleting an interpreter never closes it.
    api.RegisterChannel(nullptr, channel);
    state.Channel = channel;
    state.ChannelInstalled = true;
}

void FlushStdoutChannel() {
    TTclState& state = State();
    if (!state.ChannelInstalled) return;
    state.Api.Flush(state.Channel);
    if (state.Pending.isEmpty()) return;
    const QByteArray rest = std::exchange(state.Pending, QByteArray());
    if (state.Output) state.Output(rest);
}

void SetTclOutputHandler(TTclOutputHandler Handler) {
    State().Output = std::move(Handler);
}

namespace tcl_testing {
void SetTclLibraryNames(const QStringList& Names) {
    State().Names = Names;
}
} // namespace tcl_testing

} // namespace quillrun
