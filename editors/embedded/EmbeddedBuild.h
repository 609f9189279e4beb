// One build of an embedded project's program with the compiler of its tool chain
// (ToolchainFamilies.h): every source compiled in the project's folder, the start-up file
// that sets the stack, copies the initialised data and calls main, a link that places the
// program in the memories of the project's memory linker file, and from the linked program
// one Intel HEX file per memory that holds program bytes ("<project>_system_<memory>.hex" in
// the output folder, addresses counted from the memory's start): the images the memory
// downloader writes.
//
// With a GNU cross compiler the link takes the GNU script made from the memories
// (GnuLinkerScript.h) and makes an ELF file; with sdcc (8051, Z80) C and assembler sources
// are compiled and assembled apart, the link takes the memories as sdcc's options
// (SdccLayout.h) and makes an Intel HEX file, and sdcc's own start-up code runs the 8051's
// program, a generated one the Z80's.
//
// A build first removes the images, the linked program and the map of the last one, so a
// build that fails leaves no image behind for a download to send.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "editors/embedded/CompilerMessages.h"

class IOptionsStorage;

namespace kitwarden {

// What the project's compiler options say, and their defaults (section "CompilerOptions").
struct TCompilerOptions {
    QString Optimization = QStringLiteral("2"); // "0" to "3", "s" or "g": -O<value>
    bool DebugInformation = true;               // -g
    bool AllWarnings = true;                    // -Wall
    QStringList Defines;                        // -D<each>, "NAME" or "NAME=VALUE"
    QStringList IncludePaths;                   // -I<each>, relative to the project's folder
    QString CompilerArguments;                  // more options, split as a shell would, never run by one
    QString LinkerArguments;
};
inline constexpr const char* cCompilerOptionsSection = "CompilerOptions";
// The options as the project stores them; a value that is not one of the choices raises
// Exception naming the option and the value.
TCompilerOptions ReadCompilerOptions(IOptionsStorage& Storage);
// The options a compile takes from those settings, in the compiler's order.
// sdcc has no -O levels and no -Wall: size ("s") and speed ("3") choose its two aims, and
// debug information is --debug.
QStringList CompilerOptionArguments(const TCompilerOptions& Options, const QString& ProjectFolder,
                                    bool Sdcc = false);

struct TBuildRequest {
    QString ProjectName; // the project file's name without its extension ("Soft")
    QString ProjectFolder;
    QString OutputFolder;
    QString ToolchainName;
    QStringList Sources; // full paths; other kinds than C, C++ and assembler are left out
    QString MemoryLinkerFile;
    bool GenerateStartup = true;
    // Only compiles the sources: no start-up file, link or images, and the last build's
    // outputs stay.
    bool CompileOnly = false;
    TCompilerOptions Options;
};

struct TBuildResult {
    bool Succeeded = false;
    std::vector<TCompilerMessage> Messages;
    QStringList CommandLines; // each tool as it was run, for the output
    QString ProgramFile;      // the linked program: an ELF file, or sdcc's Intel HEX file
    QStringList ImageFiles;
};

// The image file of a memory: what the memory downloader looks for.
QString ImageFileName(const QString& OutputFolder, const QString& ProjectName, const QString& Memory);

// Runs the build. Aborted, when given, is asked between the steps and a true stops the
// build as failed. Never raises: every failure is a message of the result.
TBuildResult RunBuild(const TBuildRequest& Request, const std::function<bool()>& Aborted = {});

} // namespace kitwarden
