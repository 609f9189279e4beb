// The compilers the tool chain service drives, one row per tool chain name an embedded
// project can choose: the processor family, the program prefix of the GNU cross tools, the
// Debian package that installs them and the options that select the core. A family without
// a compiler on Debian has an empty package, and a build for it says so.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

namespace kitwarden {

struct TToolchainFamily {
    const char* ToolchainName; // as the project stores it ("Borvale ARM")
    const char* Family;        // as messages name it ("ARM")
    const char* ToolPrefix;    // "arm-none-eabi-"; empty: no compiler on this system
    const char* Package;       // "gcc-arm-none-eabi"; empty: Debian ships none
    const char* CoreOptions;   // blank-separated options that select the core
    const char* StartupEntry;  // the start-up routine's assembler: stack set, then _cstart
};

// The row of a tool chain name (ASCII case ignored); nil for a name no row has.
const TToolchainFamily* FindToolchainFamily(const QString& ToolchainName);
// Every row, for the options page and the messages.
QStringList ToolchainNames();

RACKMERE_DECLARE_EXCEPTION(EToolchainMissing, Exception)

// The folders searched for the cross tools: those of RACKMERE_TOOLCHAIN_PATH when it is set
// (":"-separated), else those of PATH.
QStringList ToolSearchFolders();
// The full path of the family's tool ("gcc", "objcopy"); raises EToolchainMissing with the
// package to install when it is not found, or with what is missing for a family that has no
// compiler here.
QString FindTool(const TToolchainFamily& Family, const char* Tool);

} // namespace kitwarden
