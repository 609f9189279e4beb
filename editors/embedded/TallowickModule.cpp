// The embedded software editor's module of the installation, server "Tallowick"
// (System/Tallowick.so, mapped in ModuleMappings.Ini): its C parser (IEmbeddedParser), built
// on libclang, which the workspace's navigation and C-to-hardware lists use. A parse gives the routines
// defined in the file (with their parameters and whether they are static) and its global variables; the
// hardware qualifiers "__input" and "__output" parse as qualifiers and stay in the words
// that each parameter's and variable's declaration reports. A file that cannot be read
// gives no result.
//
// The devices view's "Debug" and "End Debug" on a processor linked to an embedded project
// come here as "StartDebug" and "EndDebug": they start and end a session of the module's
// source-level debugger (EmbeddedDebugger.h), which it offers as its IDebuggable.
#include <dlfcn.h>

#include <type_traits>
#include <vector>

#include <QFileInfo>
#include <QStringList>

#include <clang-c/Index.h>

#include "editors/embedded/EmbeddedDebugger.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/DebuggerInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

// libclang is opened when the first file is parsed, not when the program loads the module: it
// maps most of a compiler, which a session that never parses C need not carry.
struct TLibclang {
    // Each field takes its type from the header's declaration through decltype, which never
    // evaluates the name. The signatures are therefore checked against clang-c/Index.h, yet the
    // module has no link-time need of libclang. The pointers stay null until Clang() fills them.
    decltype(&::clang_Cursor_getArgument) Cursor_getArgument = nullptr;
    decltype(&::clang_Cursor_getNumArguments) Cursor_getNumArguments = nullptr;
    decltype(&::clang_Cursor_getStorageClass) Cursor_getStorageClass = nullptr;
    decltype(&::clang_Cursor_isAnonymous) Cursor_isAnonymous = nullptr;
    decltype(&::clang_File_isEqual) File_isEqual = nullptr;
    decltype(&::clang_createIndex) createIndex = nullptr;
    decltype(&::clang_disposeIndex) disposeIndex = nullptr;
    decltype(&::clang_disposeString) disposeString = nullptr;
    decltype(&::clang_disposeTokens) disposeTokens = nullptr;
    decltype(&::clang_disposeTranslationUnit) disposeTranslationUnit = nullptr;
    decltype(&::clang_getCString) getCString = nullptr;
    decltype(&::clang_getCursorExtent) getCursorExtent = nullptr;
    decltype(&::clang_getCursorKind) getCursorKind = nullptr;
    decltype(&::clang_getCursorLocation) getCursorLocation = nullptr;
    decltype(&::clang_getCursorSpelling) getCursorSpelling = nullptr;
    decltype(&::clang_getFile) getFile = nullptr;
    decltype(&::clang_getSpellingLocation) getSpellingLocation = nullptr;
    decltype(&::clang_getTokenLocation) getTokenLocation = nullptr;
    decltype(&::clang_getTokenSpelling) getTokenSpelling = nullptr;
    decltype(&::clang_getTranslationUnitCursor) getTranslationUnitCursor = nullptr;
    decltype(&::clang_isCursorDefinition) isCursorDefinition = nullptr;
    decltype(&::clang_parseTranslationUnit2) parseTranslationUnit2 = nullptr;
    decltype(&::clang_toggleCrashRecovery) toggleCrashRecovery = nullptr;
    decltype(&::clang_tokenize) tokenize = nullptr;
    decltype(&::clang_visitChildren) visitChildren = nullptr;
    // Why the parser cannot be used, or empty when every routine was found.
    QString Problem;
};

// The function-local static runs the lambda once, at the first call, and keeps its outcome for the
// life of the process: a failed load is not tried again. GetModuleInfo tests Problem before
// anything else here calls through the table, and new callers have to do the same, since a failed
// load leaves the pointers null.
const TLibclang& Clang() {
    static const TLibclang clang = [] {
        TLibclang table;
        // RTLD_NOW makes a library with unresolved symbols fail here, where the failure can be
        // reported, and not at some later call. RTLD_LOCAL keeps its symbols out of the lookup of
        // libraries loaded afterwards. The handle is not closed, because the table's pointers
        // refer into the library.
        void* library = dlopen(TALLOWICK_LIBCLANG_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            table.Problem =
                QStringLiteral("The C parser's library %1 cannot be loaded: %2")
                    .arg(QLatin1String(TALLOWICK_LIBCLANG_FILE), QString::fromLocal8Bit(dlerror()));
            // Going on with a null handle would be wrong: glibc takes null as RTLD_DEFAULT, so
            // dlsym would search the whole program instead of this library.
            return table;
        }
        // Routine binds to the field itself, so the cast gets that field's exact function type.
        // Only the first missing name is kept in Problem, but the remaining lookups still run.
        const auto find = [&](auto& Routine, const char* Name) {
            Routine = reinterpret_cast<std::remove_reference_t<decltype(Routine)>>(dlsym(library, Name));
            if (!Routine && table.Problem.isEmpty())
                table.Problem = QStringLiteral("The C parser's library %1 has no routine %2")
                                    .arg(QLatin1String(TALLOWICK_LIBCLANG_FILE), QLatin1String(Name));
        };
        // Field and string must name the same routine: dlsym returns an untyped address, so a
        // mismatched pair would compile and then call the wrong function. A field added to the
        // table needs its own line here, or it stays null while Problem stays empty.
        find(table.Cursor_getArgument, "clang_Cursor_getArgument");
        find(table.Cursor_getNumArguments, "clang_Cursor_getNumArguments");
        find(table.Cursor_getStorageClass, "clang_Cursor_getStorageClass");
        find(table.Cursor_isAnonymous, "clang_Cursor_isAnonymous");
        find(table.File_isEqual, "clang_File_isEqual");
        find(table.createIndex, "clang_createIndex");
        find(table.disposeIndex, "clang_disposeIndex");
        find(table.disposeString, "clang_disposeString");
        find(table.disposeTokens, "clang_disposeTokens");
        find(table.disposeTranslationUnit, "clang_disposeTranslationUnit");
        find(table.getCString, "clang_getCString");
        find(table.getCursorExtent, "clang_getCursorExtent");
        find(table.getCursorKind, "clang_getCursorKind");
        find(table.getCursorLocation, "clang_getCursorLocation");
        find(table.getCursorSpelling, "clang_getCursorSpelling");
        find(table.getFile, "clang_getFile");
        find(table.getSpellingLocation, "clang_getSpellingLocation");
        find(table.getTokenLocation, "clang_getTokenLocation");
        find(table.getTokenSpelling, "clang_getTokenSpelling");
        find(table.getTranslationUnitCursor, "clang_getTranslationUnitCursor");
        find(table.isCursorDefinition, "clang_isCursorDefinition");
        find(table.parseTranslationUnit2, "clang_parseTranslationUnit2");
        find(table.toggleCrashRecovery, "clang_toggleCrashRecovery");
        find(table.tokenize, "clang_tokenize");
        find(table.visitChildren, "clang_visitChildren");
        return table;
    }();
    return clang;
}

// Takes over the CXString: the characters are copied into the QString first, because getCString's
// pointer is valid only until the disposal. A caller must not use or dispose Value afterwards. A
// null C string gives an empty text.
QString Text(CXString Value) {
    const QString text = QString::fromUtf8(Clang().getCString(Value));
    Clang().disposeString(Value);
    return text;
}

// Holds plain copies of the name and the declaration's words and no libclang handle, so it stays
// usable after the translation unit it came from is disposed of.
class TSymbolInfo : public TInterfacedObject<ICSymbolInfoImpl> {
public:
    TSymbolInfo(QString AName, QString ADeclaration)
        : FName(std::move(AName))
        , FDeclaration(std::move(ADeclaration)) {}
    QString GetName() override { return FName; }
    QString GetDeclaration() override { return FDeclaration; }

private:
    QString FName, FDeclaration;
};

// VisitTop fills the public fields directly and then hands the object out as ICRoutineInfo, whose
// users only read.
class TRoutineInfo : public TInterfacedObject<ICRoutineInfoImpl> {
public:
    QString Name;
    bool IsStatic = false;
    std::vector<InterfacePtr<ICSymbolInfo>> Parameters;

    QString GetName() override { return Name; }
    int32_t GetParameterCount() override { return int32_t(Parameters.size()); }
    // Valid indexes run from 0 to the count less one; others give nil. With two parameters, 0 and
    // 1 answer, while -1 and 2 do not. The sign is tested before the cast to size_t, which would
    // turn -1 into a huge index.
    InterfacePtr<ICSymbolInfo> GetParameter(int32_t Index) override {
        return Index >= 0 && Index < GetParameterCount() ? Parameters[size_t(Index)] : nullptr;
    }
    bool GetIsStatic() override { return IsStatic; }
};

// The result of one parse: three separate lists, each in the order in which the declarations stand
// in the file. Like TRoutineInfo's, the indexed getters answer nil outside their list.
class TModuleInfo : public TInterfacedObject<IModuleInfoImpl> {
public:
    std::vector<InterfacePtr<ICRoutineInfo>> Routines;
    std::vector<InterfacePtr<ICSymbolInfo>> Variables;
    std::vector<InterfacePtr<ICSymbolInfo>> Types;

    int32_t GetRoutineCount() override { return int32_t(Routines.size()); }
    InterfacePtr<ICRoutineInfo> GetRoutine(int32_t Index) override {
        return Index >= 0 && Index < GetRoutineCount() ? Routines[size_t(Index)] : nullptr;
    }
    int32_t GetVariableCount() override { return int32_t(Variables.size()); }
    InterfacePtr<ICSymbolInfo> GetVariable(int32_t Index) override {
        return Index >= 0 && Index < GetVariableCount() ? Variables[size_t(Index)] : nullptr;
    }
    int32_t GetTypeCount() override { return int32_t(Types.size()); }
    InterfacePtr<ICSymbolInfo> GetType(int32_t Index) override {
        return Index >= 0 && Index < GetTypeCount() ? Types[size_t(Index)] : nullptr;
    }
};

// The file's tokens in order, with their offsets: a declaration's words are the tokens
// between the last separator before its name and the name.
struct TTokens {
    // Offsets and Spellings run in parallel: entry i of both describes the same token, so they
    // must grow together. Offsets has to stay ascending for the binary search in
    // DeclarationBefore; the tokens arrive in file order, which gives that.
    std::vector<unsigned> Offsets;
    QStringList Spellings;

    // The words before the name at Offset, back to the separator that opens the
    // declaration (";", "{", "}", "(" or ","), outermost brackets of the name skipped.
    QString DeclarationBefore(unsigned Offset) const {
        // Finds the token that starts at the name. For "static __input int Flag;" at the start of
        // a file the offsets are 0, 7, 15 and 19; Offset 19 finds "Flag", and the walk back
        // collects "static __input int".
        auto end = std::lower_bound(Offsets.begin(), Offsets.end(), Offset);
        QStringList words;
        // The step back comes before the read, so the name itself is left out and an end iterator
        // is never dereferenced. Reaching the first token also ends the walk, which covers a
        // file's first declaration, with no separator before it.
        for (auto at = end; at != Offsets.begin();) {
            --at;
            const QString& token = Spellings[int(at - Offsets.begin())];
            if (token == u";" || token == u"{" || token == u"}" || token == u"(" || token == u",") break;
            // The walk runs from right to left, so each word goes to the front to restore the
            // order of the source.
            words.prepend(token);
        }
        return words.join(u' ');
    }
};

// Reads one parsed file in two steps: the constructor collects the file's tokens, then Run visits
// the declarations and looks up their words among those tokens. It borrows the translation unit
// and the file handle, so it must not outlive the unit, which GetModuleInfo disposes of.
class TParse {
public:
    TParse(CXTranslationUnit AUnit, CXFile AFile)
        : FUnit(AUnit)
        , FFile(AFile) {
        const CXSourceRange whole = Clang().getCursorExtent(Clang().getTranslationUnitCursor(AUnit));
        CXToken* tokens = nullptr;
        unsigned count = 0;
        // Tokens are the words as written in the source, before macros are expanded. That is why
        // "__input" is still found here although the parse defines it as empty. The array belongs
        // to libclang and goes back through disposeTokens with the same count, after the last
        // spelling is read.
        Clang().tokenize(AUnit, whole, &tokens, &count);
        // Preprocessor lines are no part of any declaration: their tokens are left out.
        unsigned lastLine = 0, directiveLine = 0;
        for (unsigned i = 0; i < count; ++i) {
            unsigned offset = 0, line = 0;
            CXFile file = nullptr;
            Clang().getSpellingLocation(Clang().getTokenLocation(AUnit, tokens[i]), &file, &line, nullptr,
                                        &offset);
            if (!Clang().File_isEqual(file, AFile)) continue;
            const QString spelling = Text(Clang().getTokenSpelling(AUnit, tokens[i]));
            // Lines count from 1 and lastLine starts at 0, so the file's first token also counts
            // as the first of its line.
            const bool firstOfLine = line != lastLine;
            lastLine = line;
            if (firstOfLine && spelling == u"#") directiveLine = line;
            if (line == directiveLine) continue;
            FTokens.Offsets.push_back(offset);
            FTokens.Spellings << spelling;
        }
        Clang().disposeTokens(AUnit, tokens, count);
    }

    // The module object must exist before the visit starts, since VisitTop appends to it. The
    // visitor is a plain C callback, so this object travels as the client data.
    InterfacePtr<IModuleInfo> Run() {
        FModule = InterfacePtr<TModuleInfo>(new TModuleInfo);
        Clang().visitChildren(Clang().getTranslationUnitCursor(FUnit), &TParse::VisitTop, this);
        return InterfacePtr<IModuleInfo>(FModule.Get());
    }

private:
    // Tells the file's own declarations from those of the headers it includes. A cursor with no
    // file, such as a compiler builtin, gives a null handle and counts as outside.
    bool InFile(CXCursor Cursor) const {
        CXFile file = nullptr;
        Clang().getSpellingLocation(Clang().getCursorLocation(Cursor), &file, nullptr, nullptr, nullptr);
        return file && Clang().File_isEqual(file, FFile);
    }
    // A cursor's location is that of the declared name, not the start of the declaration, and this
    // is the offset DeclarationBefore expects.
    InterfacePtr<ICSymbolInfo> Symbol(CXCursor Cursor) const {
        unsigned offset = 0;
        Clang().getSpellingLocation(Clang().getCursorLocation(Cursor), nullptr, nullptr, nullptr, &offset);
        return InterfacePtr<ICSymbolInfo>(
            new TSymbolInfo(Text(Clang().getCursorSpelling(Cursor)), FTokens.DeclarationBefore(offset)));
    }

    // Returns Continue on every path, so the visit stays among the children of the translation
    // unit: local variables and structure fields are not reached.
    static CXChildVisitResult VisitTop(CXCursor Cursor, CXCursor, CXClientData Data) {
        auto& self = *static_cast<TParse*>(Data);
        if (!self.InFile(Cursor)) return CXChildVisit_Continue;
        const CXCursorKind kind = Clang().getCursorKind(Cursor);
        // A prototype is passed over, so a routine declared and later defined in the same file is
        // listed once, from its definition.
        if (kind == CXCursor_FunctionDecl && Clang().isCursorDefinition(Cursor)) {
            auto routine = InterfacePtr<TRoutineInfo>(new TRoutineInfo);
            routine->Name = Text(Clang().getCursorSpelling(Cursor));
            routine->IsStatic = Clang().Cursor_getStorageClass(Cursor) == CX_SC_Static;
            // For "int Add(__input int a, int b)" the words of a stop at the bracket and give
            // "__input int", and those of b stop at the comma and give "int".
            for (int i = 0, n = Clang().Cursor_getNumArguments(Cursor); i < n; ++i)
                routine->Parameters.push_back(self.Symbol(Clang().Cursor_getArgument(Cursor, unsigned(i))));
            self.FModule->Routines.push_back(InterfacePtr<ICRoutineInfo>(routine.Get()));
        } else if (kind == CXCursor_VarDecl) {
            // No definition is asked for here, unlike for routines: "extern int Count;" is listed
            // too, with the words "extern int".
            self.FModule->Variables.push_back(self.Symbol(Cursor));
        } else if (kind == CXCursor_TypedefDecl ||
                   ((kind == CXCursor_StructDecl || kind == CXCursor_UnionDecl ||
                     kind == CXCursor_EnumDecl) &&
                    Clang().isCursorDefinition(Cursor) && !Clang().Cursor_isAnonymous(Cursor))) {
            // "typedef unsigned char byte;" gives the name "byte" with the words "typedef unsigned
            // char". A mere forward declaration such as "struct Node;" is no definition and adds
            // nothing.
            self.FModule->Types.push_back(self.Symbol(Cursor));
        }
        return CXChildVisit_Continue;
    }

    CXTranslationUnit FUnit;
    CXFile FFile;
    TTokens FTokens;
    InterfacePtr<TModuleInfo> FModule;
};

// The commands and GetDebugger all work on the one FDebugger, so a session started by a command is
// the one that users of the IDebuggable interface see.
class TTallowickModule : public TInterfacedExtends<TServerModule, IEmbeddedParserImpl, IDebuggableImpl> {
public:
    explicit TTallowickModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("Tallowick")) {}

    void RegisterCommands() override {
        // The handlers registered here capture this module by its bare pointer, so they may only
        // run while the module lives.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("StartDebug"),
            [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                // Both texts start empty and go to StartSession as the call's parameters leave
                // them; nothing is checked here.
                QString project, device;
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Project"), project);
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("DeviceLink"), device);
                FDebugger->StartSession(project, device);
            });
        CommandLauncher()->RegisterCommand(
            QStringLiteral("EndDebug"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                // The message does not end the command: EndSession follows in either case, so it
                // has to accept a call when no session runs.
                if (!FDebugger->SessionRuns())
                    ShowError(QStringLiteral("No debug session of an embedded project runs: there is none "
                                             "to end."),
                              QStringLiteral("End Debugging"));
                FDebugger->EndSession();
            });
        // The session's run control, for menus and scripts.
        const std::pair<const char*, void (kitwarden::TEmbeddedDebugger::*)()> control[] = {
            {"Run", &kitwarden::TEmbeddedDebugger::Execution_Run},
            {"StepInto", &kitwarden::TEmbeddedDebugger::Execution_StepInto},
            {"StepOver", &kitwarden::TEmbeddedDebugger::Execution_StepOver},
            {"Pause", &kitwarden::TEmbeddedDebugger::Execution_Break},
            {"Reset", &kitwarden::TEmbeddedDebugger::Execution_Reset},
        };
        // The handler copies the member pointer into its own capture, because the table is local
        // and gone when a command runs. A new row needs a method of TEmbeddedDebugger with no
        // parameters and no result.
        for (const auto& [name, action] : control)
            CommandLauncher()->RegisterCommand(
                QLatin1String(name),
                [this, action = action](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                    (FDebugger.Get()->*action)();
                });
    }

    InterfacePtr<IDebugger> GetDebugger() override {
        return InterfacePtr<IDebugger>(static_cast<IDebugger*>(FDebugger.Get()));
    }

    // Gives nil when the file is missing, the library is unusable or the parse yields no unit.
    // Otherwise the index and the unit live only within this call, and the result keeps copied
    // texts alone.
    InterfacePtr<IModuleInfo> GetModuleInfo(const QString& FileName) override {
        // Tested before Clang() is first touched, so asking for a file that does not exist does
        // not load the library.
        if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return nullptr;
        if (!Clang().Problem.isEmpty()) {
            // Said once; every parse then gives no result, as for a file that cannot be read.
            static const bool said = (qWarning("%s", qPrintable(Clang().Problem)), true);
            (void)said;
            return nullptr;
        }
        // createIndex comes before the crash recovery switch, because libclang turns its recovery
        // on while creating an index; the other order would undo the switch.
        CXIndex index = Clang().createIndex(0, 0);
        // The host has its own crash handling: the parser's signal handlers stay out of it.
        Clang().toggleCrashRecovery(0);
        // The hardware qualifiers mean nothing to a C compiler: they are taken as empty
        // qualifiers, and each declaration's words still show them.
        const char* arguments[] = {"-x", "c", "-std=gnu99", "-D__input=", "-D__output=", "-w"};
        // Kept in a variable because the parse and getFile both need the bytes, and the pointer
        // must stay valid for both. getFile finds the file by this name, so it has to be the same
        // path that was parsed.
        const QByteArray path = QFile::encodeName(FileName);
        CXTranslationUnit unit = nullptr;
        InterfacePtr<IModuleInfo> result;
        // Errors in the C source do not fail this call: libclang still returns a unit holding what
        // it could parse, so a half-typed file keeps giving its routines and variables.
        if (Clang().parseTranslationUnit2(index, path.constData(), arguments, int(std::size(arguments)),
                                          nullptr, 0, CXTranslationUnit_None, &unit) == CXError_Success &&
            unit) {
            // The TParse is a temporary that ends with this statement, before the unit it borrows
            // is disposed of. The unit in turn goes before its index.
            if (CXFile file = Clang().getFile(unit, path.constData())) result = TParse(unit, file).Run();
            Clang().disposeTranslationUnit(unit);
        }
        Clang().disposeIndex(index);
        return result;
    }

private:
    InterfacePtr<kitwarden::TEmbeddedDebugger> FDebugger{new kitwarden::TEmbeddedDebugger};
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    // The result pointer is checked first and then cleared, so a caller does not read a stale
    // module when the creation fails.
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TTallowickModule>(AClient, AServerModule);
}
