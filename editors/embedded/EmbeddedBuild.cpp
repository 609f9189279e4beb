/*
 * Turns a build request into compiler, assembler and linker runs, then cuts the linked program
 * into one Intel HEX image per memory. RunBuild makes one TBuild and calls its Run, which is the
 * single place where exceptions become error messages. Build resolves paths and tools, clears the
 * last outputs, reads the memories and hands over to the GNU or the sdcc branch; both compile all
 * sources, link, and end in WriteImages. Messages, command lines and file names gather in one
 * shared result, so a failed build still returns what its tools said. An exception with an empty
 * text means that the errors are already in that result.
 */
#include "editors/embedded/EmbeddedBuild.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "editors/embedded/GnuLinkerScript.h"
#include "editors/embedded/IntelHexWriter.h"
#include "editors/embedded/SdccLayout.h"
#include "editors/embedded/ToolchainFamilies.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace kitwarden {

namespace {

// Derived from Exception so that Run's handler catches it as well and its text ends up as an error
// message of the failed build.
RACKMERE_DECLARE_EXCEPTION(EBuildStopped, Exception)

// A compile or link never takes this long; a tool that does is stopped.
constexpr int cToolTimeoutMs = 10 * 60 * 1000;

// eSource_None marks files of other kinds; Build drops them before either branch sees the list.
enum TSourceLanguage { eSource_None, eSource_C, eSource_Cpp, eSource_Assembler };

// Chooses the language by the last suffix alone. "c" and "asm" match in any case, the other
// suffixes just in the spellings listed, so "boot.S" is assembler while an unlisted spelling gives
// eSource_None.
TSourceLanguage LanguageOf(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    // Has to come before the C++ test: ignoring case here is what makes "MAIN.C" a C source.
    if (suffix.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) return eSource_C;
    if (suffix == u"cpp" || suffix == u"cc" || suffix == u"cxx" || suffix == u"CPP") return eSource_Cpp;
    if (suffix == u"s" || suffix == u"S" || suffix.compare(QLatin1String("asm"), Qt::CaseInsensitive) == 0)
        return eSource_Assembler;
    return eSource_None;
}

// The language option for a source; a ".C" file is C here, as the project kinds name it.
QStringList LanguageArguments(TSourceLanguage Language) {
    // The language is stated because the GNU driver would otherwise go by the suffix: it takes
    // ".C" for C++ and does not know ".asm" as a source. "assembler-with-cpp" also sends ".s"
    // files through the preprocessor.
    switch (Language) {
    case eSource_C:
        return {QStringLiteral("-x"), QStringLiteral("c")};
    case eSource_Cpp:
        return {QStringLiteral("-x"), QStringLiteral("c++")};
    case eSource_Assembler:
        return {QStringLiteral("-x"), QStringLiteral("assembler-with-cpp")};
    case eSource_None:
        break;
    }
    return {};
}

// Makes the C start-up file for the GNU branch. _start is naked because the compiler must add no
// prologue that uses the stack before StartupEntry has run. _cstart then copies and clears in
// steps of one unsigned int, so the section symbols of the linker script have to be aligned to
// that size.
QString StartupText(const TToolchainFamily& Family, const QString& ProjectName) {
    // Both values go into one arg call, so a "%2" inside the project name is not taken for a
    // placeholder. Line breaks in StartupEntry become the two characters \n, since a raw break
    // would end the string literal in the generated C.
    return QStringLiteral(
               "/* Start-up code of %1, written by each build: the stack, the initialised data and\n"
               "   the zeroed data are set up before main runs. */\n"
               "extern unsigned int __data_load[], __data_start[], __data_end[], __bss_start[], "
               "__bss_end[];\n"
               "extern int main(void);\n"
               "void _cstart(void);\n\n"
               "__attribute__((naked, section(\".text.start\"))) void _start(void)\n"
               "{\n"
               "    __asm__ volatile(\"%2\");\n"
               "}\n\n"
               "/* The loops stay loops: there is no library to call for them. */\n"
               "__attribute__((optimize(\"no-tree-loop-distribute-patterns\"))) void _cstart(void)\n"
               "{\n"
               "    unsigned int* from = __data_load;\n"
               "    for (unsigned int* to = __data_start; to < __data_end;)\n"
               "        *to++ = *from++;\n"
               "    for (unsigned int* to = __bss_start; to < __bss_end;)\n"
               "        *to++ = 0;\n"
               "    main();\n"
               "    for (;;)\n"
               "        ;\n"
               "}\n")
        .arg(ProjectName, QString::fromLatin1(Family.StartupEntry).replace(u'\n', QLatin1String("\\n")));
}

// Holds the state of one build. Build rewrites the request and Run moves the result out, so an
// object serves for a single Run.
class TBuild {
public:
    TBuild(const TBuildRequest& ARequest, const std::function<bool()>& AAborted)
        : FRequest(ARequest)
        , FAborted(AAborted) {}

    TBuildResult Run() {
        try {
            Build();
            FResult.Succeeded = true;
        } catch (const Exception& e) {
            // An empty text is thrown after tools have reported their own errors; adding it would
            // put a blank line into the messages. Succeeded simply keeps its false.
            if (!e.Message().isEmpty()) Error(e.Message());
        }
        // Reached after a failure too, so the caller still gets the messages and command lines
        // gathered up to that point.
        return std::move(FResult);
    }

private:
    void Error(const QString& Text, const QString& File = QString()) {
        FResult.Messages.push_back({eMessage_Error, File, 0, 0, Text});
    }

    // The order matters: paths are made absolute before names are checked and compared, names are
    // checked before anything is removed or written, and the last outputs go before the first tool
    // runs.
    void Build() {
        const TToolchainFamily* family = FindToolchainFamily(FRequest.ToolchainName);
        if (!family)
            throw Exception(QStringLiteral("The tool chain \"%1\" is not one this tool chain service builds "
                                           "with; choose one of: %2")
                                .arg(FRequest.ToolchainName, ToolchainNames().join(QLatin1String(", "))));
        const QString compiler = FindTool(*family, family->CompilerTool());
        const bool sdcc = family->Compiler == eCompiler_Sdcc;
        // Every file goes to the tools by its full path, which no tool reads as an option.
        const QDir project(FRequest.ProjectFolder);
        // A relative path is taken from the project's folder and an absolute one stays: with the
        // project in "/p", "out" becomes "/p/out". Output, ObjectFileName and the check for ";"
        // all build on this form.
        FRequest.OutputFolder = QFileInfo(project, FRequest.OutputFolder).absoluteFilePath();
        for (QString& source : FRequest.Sources)
            source = QFileInfo(project, source).absoluteFilePath();
        if (sdcc) RefuseNamesSdccCuts();
        const QString assembler = sdcc ? FindTool(*family, family->Assembler) : QString();
        // The folder may not exist yet; then there is nothing to list or remove, so this can run
        // before mkpath. A compile-only run skips it and leaves the linked program and the images
        // alone.
        if (!FRequest.CompileOnly) RemoveLastOutputs();
        if (!QDir().mkpath(FRequest.OutputFolder))
            throw Exception(QStringLiteral("The output folder %1 cannot be made").arg(FRequest.OutputFolder));
        std::vector<TMemoryRegion> regions;
        if (!FRequest.CompileOnly) regions = ReadRegions();

        QStringList sources;
        // A source listed twice is kept once; a second object with the same symbols would make the
        // link fail.
        for (const QString& source : FRequest.Sources)
            if (LanguageOf(source) != eSource_None && !sources.contains(source)) sources << source;
        if (sdcc)
            BuildWithSdcc(*family, compiler, assembler, regions, sources);
        else
            BuildWithGnu(*family, compiler, regions, sources);
    }

    // sdcc's linker reads its file names from a script of its own, where ";" begins a comment:
    // a name holding one would be cut there, and the link fail on a file that is not there.
    void RefuseNamesSdccCuts() const {
        // The project name is checked together with the output folder, because the linked program,
        // the map and the generated start-up file take their names from it.
        QStringList names{FRequest.ProjectFolder, FRequest.OutputFolder + u'/' + FRequest.ProjectName};
        names += FRequest.Sources;
        if (!FRequest.MemoryLinkerFile.isEmpty()) names << FRequest.MemoryLinkerFile;
        for (const QString& name : names)
            if (name.contains(u';'))
                throw Exception(QStringLiteral("sdcc cannot build with \"%1\": its linker cuts file names "
                                               "at \";\". Rename the folder or the file, or move the "
                                               "project to a folder whose path holds no \";\".")
                                    .arg(name));
    }

    // The start-up file, written by each build and compiled first; what stood in the
    // project's list under its name is that file too.
    void AddStartup(QStringList& Sources, const QString& Suffix, const QString& Text) {
        // For the project "Soft" this is "Soft_cstart.c" or "Soft_cstart.asm" in the project's
        // folder, not in the output folder. The file is overwritten by each build that generates
        // start-up code, so edits made to it are lost.
        const QString file =
            FRequest.ProjectFolder + u'/' + FRequest.ProjectName + QStringLiteral("_cstart") + Suffix;
        SaveFileAtomically(file, Text.toUtf8());
        // The file may also be listed as a source of the project. Without this it would be
        // compiled twice and its symbols defined twice.
        Sources.removeIf([&](const QString& s) { return s.compare(file, Qt::CaseInsensitive) == 0; });
        Sources.prepend(file);
    }

    // Must be called after AddStartup: the generated file then counts as one entry, so a list of
    // size 1 with start-up code still means that the project itself has nothing to build.
    void NeedSources(const QStringList& Sources, bool WithStartup) {
        if (Sources.size() == (WithStartup ? 1 : 0))
            throw Exception(QStringLiteral("The project %1 has no C, C++ or assembler source to build")
                                .arg(FRequest.ProjectName));
    }

    void BuildWithGnu(const TToolchainFamily& Family, const QString& Compiler,
                      const std::vector<TMemoryRegion>& Regions, QStringList Sources) {
        const QString script = Output(QStringLiteral(".ld"));
        if (!FRequest.CompileOnly)
            SaveFileAtomically(script, GnuLinkerScriptText(Regions, FRequest.ProjectName).toUtf8());
        // The start-up file is of use to a link alone, so a compile-only run neither writes nor
        // compiles it.
        const bool startup = FRequest.GenerateStartup && !FRequest.CompileOnly;
        if (startup) AddStartup(Sources, QStringLiteral(".c"), StartupText(Family, FRequest.ProjectName));
        NeedSources(Sources, startup);

        const QStringList core = QString::fromLatin1(Family.CoreOptions).split(u' ', Qt::SkipEmptyParts);
        const QStringList options = CompilerOptionArguments(FRequest.Options, FRequest.ProjectFolder);
        QStringList objects;
        bool compiled = true;
        for (const QString& source : Sources) {
            const QString object = ObjectFileName(source, objects, QStringLiteral(".o"));
            objects << object;
            // RunTool stands left of the && on purpose: with "compiled && RunTool(...)" the first
            // failure would skip the remaining sources.
            compiled = RunTool(Compiler,
                               core + options + LanguageArguments(LanguageOf(source)) +
                                   QStringList{QStringLiteral("-c"), source, QStringLiteral("-o"), object}) &&
                       compiled;
        }
        // Every source is compiled, so one build shows all its errors.
        if (!compiled) throw Exception(QString());
        if (FRequest.CompileOnly) return;

        FResult.ProgramFile = Output(QStringLiteral(".elf"));
        // -nostdlib keeps the standard start-up files and libraries out, as the generated script
        // and start-up file take their place. The core options are repeated here because the
        // driver also chooses the matching libgcc by them.
        QStringList link = core + QStringList{QStringLiteral("-nostdlib"), QStringLiteral("-T"), script};
        link += objects;
        // -lgcc follows the objects since the linker searches an archive for symbols that are
        // still open when it gets there. The library holds helpers the compiler calls by itself,
        // such as division on a core without a divide instruction.
        link += {QStringLiteral("-lgcc"), QStringLiteral("-o"), FResult.ProgramFile,
                 QStringLiteral("-Wl,-Map=") + Output(QStringLiteral(".map"))};
        link += QProcess::splitCommand(FRequest.Options.LinkerArguments);
        if (!RunTool(Compiler, link) || !QFileInfo(FResult.ProgramFile).isFile()) throw Exception(QString());
        WriteImages(Regions, TProgramImageFormat::Elf);
    }

    void BuildWithSdcc(const TToolchainFamily& Family, const QString& Compiler, const QString& Assembler,
                       const std::vector<TMemoryRegion>& Regions, QStringList Sources) {
        TSdccLayout layout;
        // Comes before the start-up file is written, because its text needs the layout's StackTop.
        // In a compile-only run the layout stays default and is not used.
        if (!FRequest.CompileOnly) layout = SdccMemoryLayout(Family, Regions, FRequest.MemoryLinkerFile);
        // sdcc's library starts an 8051 program; the Z80's start-up needs the memories.
        const bool startup = FRequest.GenerateStartup && !FRequest.CompileOnly &&
                             QLatin1String(Family.Assembler) == QLatin1String("sdasz80");
        if (startup)
            AddStartup(Sources, QStringLiteral(".asm"),
                       SdccZ80StartupText(FRequest.ProjectName, layout.StackTop));
        NeedSources(Sources, startup);

        const QStringList core = QString::fromLatin1(Family.CoreOptions).split(u' ', Qt::SkipEmptyParts);
        const QStringList options = CompilerOptionArguments(FRequest.Options, FRequest.ProjectFolder, true);
        QStringList objects;
        bool compiled = true;
        for (const QString& source : Sources) {
            const TSourceLanguage language = LanguageOf(source);
            if (language == eSource_Cpp) {
                // No tool is run for a C++ source. The message names the file, and the loop goes
                // on so that errors in the other sources show in the same build.
                FResult.Messages.push_back({eMessage_Error, source, 0, 0,
                                            QStringLiteral("sdcc compiles C and assembler only, not C++")});
                compiled = false;
                continue;
            }
            const QString object = ObjectFileName(source, objects, QStringLiteral(".rel"));
            objects << object;
            // The assembler takes the object's name first, then the source.
            const QStringList arguments =
                language == eSource_Assembler
                    ? QStringList{QStringLiteral("-plosgff"), object, source}
                    : core + options +
                          QStringList{QStringLiteral("-c"), source, QStringLiteral("-o"), object};
            // Assembler sources go straight to the assembler and get neither the core options nor
            // the project's compiler options; defines and include folders therefore reach C
            // sources only.
            compiled = RunTool(language == eSource_Assembler ? Assembler : Compiler, arguments) && compiled;
        }
        if (!compiled) throw Exception(QString());
        if (FRequest.CompileOnly) return;

        FResult.ProgramFile = Output(QStringLiteral(".ihx"));
        QStringList link = core + layout.LinkArguments;
        // Keeps sdcc's own crt0 out of the link, which would otherwise compete with the generated
        // start-up code. Where no start-up file is made, sdcc's stays in.
        if (startup) link << QStringLiteral("--no-std-crt0");
        // The linker writes the debug file ("<project>.cdb") the debugger reads the lines from.
        if (FRequest.Options.DebugInformation) link << QStringLiteral("--debug");
        link += objects;
        link += {QStringLiteral("-o"), FResult.ProgramFile};
        link += QProcess::splitCommand(FRequest.Options.LinkerArguments);
        if (!RunTool(Compiler, link) || !QFileInfo(FResult.ProgramFile).isFile()) throw Exception(QString());
        // A layout without a data memory has nothing to compare with the map, so the map is read
        // just when the size is set.
        if (layout.DataMemory.Size != 0) {
            const QString map = Output(QStringLiteral(".map"));
            QByteArray text;
            QString error;
            if (!ReadWholeFile(map, text, error))
                throw Exception(QStringLiteral("The link's map %1 cannot be read: %2").arg(map, error));
            CheckSdccData(layout, QString::fromUtf8(text), map);
        }
        // Takes the memories the layout names for images, not the regions as read from the memory
        // linker file.
        WriteImages(layout.ImageMemories, TProgramImageFormat::IntelHex);
    }

    QString Output(const QString& Suffix) const {
        return FRequest.OutputFolder + u'/' + FRequest.ProjectName + Suffix;
    }

    // Looks the images up by pattern rather than by the present memories, so "Soft_system_old.hex"
    // goes too when the memory "old" has since been renamed. The pattern must stay in step with
    // ImageFileName. Objects and the linker script are not removed; they are overwritten when made
    // again.
    void RemoveLastOutputs() {
        QDir folder(FRequest.OutputFolder);
        QStringList names =
            folder.entryList({FRequest.ProjectName + QStringLiteral("_system_*.hex")}, QDir::Files);
        for (const char* suffix : {".elf", ".ihx", ".map", ".cdb"})
            names << FRequest.ProjectName + QLatin1String(suffix);
        // Files the last build did not make are passed over. One that exists but cannot be removed
        // stops the build, as a stale image could be mistaken for a new one.
        for (const QString& name : names)
            if (folder.exists(name) && !folder.remove(name))
                throw Exception(
                    QStringLiteral("The last build's %1 cannot be removed").arg(folder.filePath(name)));
    }

    std::vector<TMemoryRegion> ReadRegions() {
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(FRequest.MemoryLinkerFile, bytes, error))
            throw Exception(QStringLiteral("The memory linker file %1 cannot be read: %2")
                                .arg(FRequest.MemoryLinkerFile, error));
        return ReadMemoryRegions(QString::fromUtf8(bytes), FRequest.MemoryLinkerFile);
    }

    // Sources of the same name in different folders would overwrite each other's object.
    // "a/main.c" gives "main.o" and "b/main.c" then "main_2.o"; a later "main_2.c" finds that
    // taken and becomes "main_2_2.o". Taken has to hold the objects named so far in this build.
    QString ObjectFileName(const QString& Source, const QStringList& Taken, const QString& Suffix) const {
        const QString base = FRequest.OutputFolder + u'/' + QFileInfo(Source).completeBaseName();
        QString object = base + Suffix;
        for (int n = 2; Taken.contains(object); ++n)
            object = base + QStringLiteral("_%1").arg(n) + Suffix;
        return object;
    }

    // Returns false when the tool ran and failed, and throws when it could not start, ran too long
    // or the build was stopped. After a false the result holds at least one error message, which
    // is why callers may throw an Exception without text.
    bool RunTool(const QString& Program, const QStringList& Arguments) {
        // An empty function must not be called, hence the first test. The question is asked before
        // each tool, so a tool already running is finished first.
        if (FAborted && FAborted()) throw EBuildStopped(QStringLiteral("The build was stopped"));
        // The joined line is for display. The tool gets its arguments as a list without a shell,
        // so a path with spaces needs no quoting.
        FResult.CommandLines << (QStringList{Program} + Arguments).join(u' ');
        QProcess process;
        process.setWorkingDirectory(FRequest.ProjectFolder);
        // Puts standard output and standard error into one stream, so a single read gets the
        // messages from both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Program, Arguments);
        if (!process.waitForStarted())
            throw Exception(QStringLiteral("%1 cannot be started: %2").arg(Program, process.errorString()));
        if (!process.waitForFinished(cToolTimeoutMs)) {
            process.kill();
            // Waits for the killed process to be gone before the QProcess object is destroyed.
            process.waitForFinished();
            throw Exception(QStringLiteral("%1 did not finish within %2 minutes and was stopped")
                                .arg(QFileInfo(Program).fileName())
                                .arg(cToolTimeoutMs / 60000));
        }
        // A tool's output is its messages: what lies past any tool's page of them is not read.
        constexpr qint64 cMaxToolOutputBytes = qint64(16) << 20;
        const std::vector<TCompilerMessage> messages = ReadCompilerMessages(
            QString::fromLocal8Bit(process.read(cMaxToolOutputBytes)), FRequest.ProjectFolder);
        FResult.Messages.insert(FResult.Messages.end(), messages.begin(), messages.end());
        const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // A tool can fail without a line that is read as an error, for example when it crashes;
        // this adds one that names the tool and its exit code.
        if (!ok && std::none_of(messages.begin(), messages.end(),
                                [](const TCompilerMessage& M) { return M.Kind == eMessage_Error; }))
            Error(QStringLiteral("%1 failed with exit code %2")
                      .arg(QFileInfo(Program).fileName())
                      .arg(process.exitCode()));
        return ok;
    }

    // Cuts the program's segments at the memory borders. With memories at 0x0000 and 0x1000, each
    // 0x1000 long, a segment of 32 bytes at 0x0FF0 gives 16 bytes at offset 0x0FF0 of the first
    // image and 16 bytes at offset 0 of the second.
    void WriteImages(const std::vector<TMemoryRegion>& Regions, TProgramImageFormat Format) {
        QByteArray program;
        QString error;
        if (!ReadWholeFile(FResult.ProgramFile, program, error))
            throw Exception(
                QStringLiteral("The program %1 cannot be read: %2").arg(FResult.ProgramFile, error));
        const TProgramImage image = LoadProgramImage(program, Format, FResult.ProgramFile);
        if (image.IsEmpty())
            throw Exception(QStringLiteral("The program %1 holds no bytes to load").arg(FResult.ProgramFile));
        uint64_t placed = 0, total = 0;
        for (const TImageSegment& segment : image.Segments())
            total += uint64_t(segment.Data.size());
        // The images are written only once the whole program has its place: a program that
        // does not fit leaves none behind for a download to send.
        std::vector<std::pair<QString, QByteArray>> images;
        for (const TMemoryRegion& region : Regions) {
            std::vector<TImageSegment> inside;
            for (const TImageSegment& segment : image.Segments()) {
                // Both ends are exclusive, so a segment that ends exactly where the region begins
                // has from equal to to and is skipped.
                const uint64_t from = std::max(segment.Address, region.Address);
                const uint64_t to = std::min(segment.End(), region.Address + region.Size);
                if (from >= to) continue;
                inside.push_back({from - region.Address,
                                  segment.Data.mid(qsizetype(from - segment.Address), qsizetype(to - from))});
                placed += to - from;
            }
            // A memory without program bytes, such as plain RAM, gets no image file.
            if (inside.empty()) continue;
            images.emplace_back(ImageFileName(FRequest.OutputFolder, FRequest.ProjectName, region.Name),
                                IntelHexText(inside));
        }
        // Bytes that fell into no region are missing from placed: 100 bytes in total with 96
        // placed stops the build and reports 4.
        if (placed != total)
            throw Exception(QStringLiteral("%1 bytes of the program %2 lie outside the configured memories")
                                .arg(total - placed)
                                .arg(FResult.ProgramFile));
        for (const auto& [file, text] : images) {
            SaveFileAtomically(file, text);
            FResult.ImageFiles << file;
        }
    }

    // A copy, because Build replaces the paths in it with absolute ones and the caller's request
    // must stay as it was.
    TBuildRequest FRequest;
    // Only a reference: the caller's function has to live until Run returns, which holds in
    // RunBuild.
    const std::function<bool()>& FAborted;
    TBuildResult FResult;
};

} // namespace

TCompilerOptions ReadCompilerOptions(IOptionsStorage& Storage) {
    const QString section = QLatin1String(cCompilerOptionsSection);
    const auto value = [&](const char* Name, const QString& Default) {
        return Storage.GetExternalParameterValue(section, QLatin1String(Name), Default).trimmed();
    };
    // Case does not matter, but other texts, among them "1", "yes" and an empty value, raise an
    // exception instead of counting as false.
    const auto flag = [&](const char* Name, bool Default) {
        const QString text = value(Name, Default ? QStringLiteral("True") : QStringLiteral("False"));
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        throw Exception(QStringLiteral("The compiler option %1 is \"%2\"; it must be True or False")
                            .arg(QLatin1String(Name), text));
    };
    // Splits at ";" and drops blank items: "A; ;B=1" gives "A" and "B=1". An item therefore cannot
    // contain a ";" itself.
    const auto list = [&](const char* Name) {
        QStringList items;
        for (const QString& item : value(Name, QString()).split(u';', Qt::SkipEmptyParts))
            if (!item.trimmed().isEmpty()) items << item.trimmed();
        return items;
    };
    TCompilerOptions options;
    // The default passed in is the struct's own "2", read before the assignment replaces it.
    options.Optimization = value("Optimization", options.Optimization);
    static const QStringList levels = {"0", "1", "2", "3", "s", "g"};
    // The comparison is exact, so "S" is refused. CompilerOptionArguments relies on this check, as
    // it appends the level to -O unchecked.
    if (!levels.contains(options.Optimization))
        throw Exception(QStringLiteral("The compiler option Optimization is \"%1\"; it must be one of %2")
                            .arg(options.Optimization, levels.join(QLatin1String(", "))));
    options.DebugInformation = flag("DebugInformation", true);
    options.AllWarnings = flag("AllWarnings", true);
    options.Defines = list("Defines");
    options.IncludePaths = list("IncludePaths");
    options.CompilerArguments = value("CompilerArguments", QString());
    options.LinkerArguments = value("LinkerArguments", QString());
    return options;
}

QStringList CompilerOptionArguments(const TCompilerOptions& Options, const QString& ProjectFolder,
                                    bool Sdcc) {
    QStringList arguments;
    if (!Sdcc) {
        arguments << QStringLiteral("-O") + Options.Optimization;
        if (Options.DebugInformation) arguments << QStringLiteral("-g");
        if (Options.AllWarnings) arguments << QStringLiteral("-Wall");
    } else {
        // The other levels add no option for sdcc, and AllWarnings is not looked at in this
        // branch.
        if (Options.Optimization == u"s") arguments << QStringLiteral("--opt-code-size");
        if (Options.Optimization == u"3") arguments << QStringLiteral("--opt-code-speed");
        if (Options.DebugInformation) arguments << QStringLiteral("--debug");
    }
    for (const QString& define : Options.Defines)
        arguments << QStringLiteral("-D") + define;
    // Relative folders are joined to the project's folder: "inc" in "/p" gives "-I/p/inc".
    for (const QString& folder : Options.IncludePaths)
        arguments << QStringLiteral("-I") +
                         (QDir::isAbsolutePath(folder) ? folder : ProjectFolder + u'/' + folder);
    // The free-form options come last, so with GCC a -O given there wins over the level chosen
    // above. splitCommand keeps a double-quoted part together as one argument and removes the
    // quotes.
    return arguments + QProcess::splitCommand(Options.CompilerArguments);
}

// Gives "out/Soft_system_flash.hex" for the folder "out", the project "Soft" and the memory
// "flash". The pattern in RemoveLastOutputs has to change with it.
QString ImageFileName(const QString& OutputFolder, const QString& ProjectName, const QString& Memory) {
    return OutputFolder + u'/' + ProjectName + QStringLiteral("_system_") + Memory + QStringLiteral(".hex");
}

// Blocks until the build has ended. A new TBuild for each call means that no messages or paths
// carry over from an earlier build.
TBuildResult RunBuild(const TBuildRequest& Request, const std::function<bool()>& Aborted) {
    return TBuild(Request, Aborted).Run();
}

} // namespace kitwarden
