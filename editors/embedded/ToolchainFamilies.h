// The compilers the tool chain service drives, one row per tool chain name an embedded
// project can choose: the processor family, which compiler builds it (a GNU cross compiler,
// or sdcc for the 8-bit cores), the tools' names, the Debian package that installs them and
// the options that select the core. A family without a compiler on Debian has no compiler
// kind, and a build for it says so.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

namespace kitwarden {

enum TCompilerKind : int {
    eCompiler_None, // Debian ships no compiler for the family
    eCompiler_Gnu,  // a GNU cross compiler: gcc drives compile and link, ELF out
    eCompiler_Sdcc, // sdcc: its own assembler and linker, Intel HEX out
};

struct TToolchainFamily {
    const char* ToolchainName; // as the project stores it ("Borvale ARM")
    const char* Family;        // as messages name it ("ARM")
    TCompilerKind Compiler;
    const char* ToolPrefix;   // before each tool's name: "arm-none-eabi-"; sdcc's tools have none
    const char* Package;      // "gcc-arm-none-eabi"; empty: Debian ships none
    const char* CoreOptions;  // blank-separated options that select the core
    const char* StartupEntry; // GNU: the start-up routine's assembler: stack set, then _cstart
    const char* Assembler;    // sdcc: the assembler of the core ("sdas8051")

    // The compiler's program name without the prefix: "gcc" or "sdcc".
    const char* CompilerTool() const { return Compiler == eCompiler_Sdcc ? "sdcc" : "gcc"; }
};

// The row of a tool chain name (ASCII case ignored); nil for a name no row has.
const TToolchainFamily* FindToolchainFamily(const QString& ToolchainName);
// Every row, for the options page and the messages.
QStringList ToolchainNames();

RACKMERE_DECLARE_EXCEPTION(EToolchainMissing, Exception)

// The folders searched for the cross tools: those of RACKMERE_TOOLCHAIN_PATH when it is set
// (":"-separated), else those of PATH.
QStringList ToolSearchFolders();
// The full path of the family's tool ("gcc", "objcopy", "sdas8051"); raises EToolchainMissing with the
// package to install when it is not found, or with what is missing for a family that has no
// compiler here.
QString FindTool(const TToolchainFamily& Family, const char* Tool);

} // namespace kitwarden
