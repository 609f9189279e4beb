// The host's log of module events: each line stamped "hh:nn:ss.zzz", written to standard
// error and appended to Logs/Rackmere.log under the settings root, so that a person can
// follow start-up and shut-down after the fact. The file is kept to a few megabytes: a
// full one becomes Rackmere.log.1.
#pragma once

#include <functional>

#include <QString>

namespace rackmere {

// Writes one stamped line.
void HostLog_Write(const QString& line);

// The client's start-up and shut-down lines ("> " and "< " before the text), as the
// host's exports ClientAPI_AddStartupMessage and ClientAPI_AddShutdownMessage write them.
void HostLog_StartupMessage(const QString& S);
void HostLog_ShutdownMessage(const QString& S);

// Tests watch the lines as they are written; returns the previous listener.
using THostLogListener = std::function<void(const QString& line)>;
THostLogListener SetHostLogListener(THostLogListener listener);

// The log file's path.
QString HostLogFileName();

} // namespace rackmere
