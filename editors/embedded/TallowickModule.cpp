// The embedded software editor's module of the installation, server "Tallowick"
// (System/Tallowick.so, mapped in ModuleMappings.Ini): its C parser (IEmbeddedParser), built
// on libclang, which the workspace's navigation and C-to-hardware lists use. A parse gives the routines
// defined in the file (with their parameters and whether they are static) and its global variables; the
// hardware qualifiers "__input" and "__output" parse as qualifiers and stay in the words
// that each parameter's and variable's declaration reports. A file that cannot be read
// gives no result.
//
// The devices view's "Debug" and "End Debug" on a processor linked to an embedded project
// come here as "StartDebug" and "EndDebug"; the module has no source-level debugger of its
// own, and says so with what the user can use instead, rather than dropping them.
#include <vector>

#include <QFileInfo>
#include <QStringList>

#include <clang-c/Index.h>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/DebuggerInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

QString Text(CXString Value) {
    const QString text = QString::fromUtf8(clang_getCString(Value));
    clang_disposeString(Value);
    return text;
}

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

class TRoutineInfo : public TInterfacedObject<ICRoutineInfoImpl> {
public:
    QString Name;
    bool IsStatic = false;
    std::vector<InterfacePtr<ICSymbolInfo>> Parameters;

    QString GetName() override { return Name; }
    int32_t GetParameterCount() override { return int32_t(Parameters.size()); }
    InterfacePtr<ICSymbolInfo> GetParameter(int32_t Index) override {
        return Index >= 0 && Index < GetParameterCount() ? Parameters[size_t(Index)] : nullptr;
    }
    bool GetIsStatic() override { return IsStatic; }
};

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
    std::vector<unsigned> Offsets;
    QStringList Spellings;

    // The words before the name at Offset, back to the separator that opens the
    // declaration (";", "{", "}", "(" or ","), outermost brackets of the name skipped.
    QString DeclarationBefore(unsigned Offset) const {
        auto end = std::lower_bound(Offsets.begin(), Offsets.end(), Offset);
        QStringList words;
        for (auto at = end; at != Offsets.begin();) {
            --at;
            const QString& token = Spellings[int(at - Offsets.begin())];
            if (token == u";" || token == u"{" || token == u"}" || token == u"(" || token == u",") break;
            words.prepend(token);
        }
        return words.join(u' ');
    }
};

class TParse {
public:
    TParse(CXTranslationUnit AUnit, CXFile AFile)
        : FUnit(AUnit)
        , FFile(AFile) {
        const CXSourceRange whole = clang_getCursorExtent(clang_getTranslationUnitCursor(AUnit));
        CXToken* tokens = nullptr;
        unsigned count = 0;
        clang_tokenize(AUnit, whole, &tokens, &count);
        // Preprocessor lines are no part of any declaration: their tokens are left out.
        unsigned lastLine = 0, directiveLine = 0;
        for (unsigned i = 0; i < count; ++i) {
            unsigned offset = 0, line = 0;
            CXFile file = nullptr;
            clang_getSpellingLocation(clang_getTokenLocation(AUnit, tokens[i]), &file, &line, nullptr,
                                      &offset);
            if (!clang_File_isEqual(file, AFile)) continue;
            const QString spelling = Text(clang_getTokenSpelling(AUnit, tokens[i]));
            const bool firstOfLine = line != lastLine;
            lastLine = line;
            if (firstOfLine && spelling == u"#") directiveLine = line;
            if (line == directiveLine) continue;
            FTokens.Offsets.push_back(offset);
            FTokens.Spellings << spelling;
        }
        clang_disposeTokens(AUnit, tokens, count);
    }

    InterfacePtr<IModuleInfo> Run() {
        FModule = InterfacePtr<TModuleInfo>(new TModuleInfo);
        clang_visitChildren(clang_getTranslationUnitCursor(FUnit), &TParse::VisitTop, this);
        return InterfacePtr<IModuleInfo>(FModule.Get());
    }

private:
    bool InFile(CXCursor Cursor) const {
        CXFile file = nullptr;
        clang_getSpellingLocation(clang_getCursorLocation(Cursor), &file, nullptr, nullptr, nullptr);
        return file && clang_File_isEqual(file, FFile);
    }
    InterfacePtr<ICSymbolInfo> Symbol(CXCursor Cursor) const {
        unsigned offset = 0;
        clang_getSpellingLocation(clang_getCursorLocation(Cursor), nullptr, nullptr, nullptr, &offset);
        return InterfacePtr<ICSymbolInfo>(
            new TSymbolInfo(Text(clang_getCursorSpelling(Cursor)), FTokens.DeclarationBefore(offset)));
    }

    static CXChildVisitResult VisitTop(CXCursor Cursor, CXCursor, CXClientData Data) {
        auto& self = *static_cast<TParse*>(Data);
        if (!self.InFile(Cursor)) return CXChildVisit_Continue;
        const CXCursorKind kind = clang_getCursorKind(Cursor);
        if (kind == CXCursor_FunctionDecl && clang_isCursorDefinition(Cursor)) {
            auto routine = InterfacePtr<TRoutineInfo>(new TRoutineInfo);
            routine->Name = Text(clang_getCursorSpelling(Cursor));
            routine->IsStatic = clang_Cursor_getStorageClass(Cursor) == CX_SC_Static;
            for (int i = 0, n = clang_Cursor_getNumArguments(Cursor); i < n; ++i)
                routine->Parameters.push_back(self.Symbol(clang_Cursor_getArgument(Cursor, unsigned(i))));
            self.FModule->Routines.push_back(InterfacePtr<ICRoutineInfo>(routine.Get()));
        } else if (kind == CXCursor_VarDecl) {
            self.FModule->Variables.push_back(self.Symbol(Cursor));
        } else if (kind == CXCursor_TypedefDecl ||
                   ((kind == CXCursor_StructDecl || kind == CXCursor_UnionDecl ||
                     kind == CXCursor_EnumDecl) &&
                    clang_isCursorDefinition(Cursor) && !clang_Cursor_isAnonymous(Cursor))) {
            self.FModule->Types.push_back(self.Symbol(Cursor));
        }
        return CXChildVisit_Continue;
    }

    CXTranslationUnit FUnit;
    CXFile FFile;
    TTokens FTokens;
    InterfacePtr<TModuleInfo> FModule;
};

class TTallowickModule : public TInterfacedExtends<TServerModule, IEmbeddedParserImpl> {
public:
    explicit TTallowickModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("Tallowick")) {}

    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("StartDebug"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString project;
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Project"), project);
                ShowError(
                    QStringLiteral("Debugging %1 at its C lines is not available: this installation has no "
                                   "source-level debugger for embedded projects. Download the program from "
                                   "the devices view and open the processor's debugger panel (its panel's "
                                   "debugger button in the Instrument Rack) to pause, step and follow the "
                                   "program in its disassembly.")
                        .arg(project.isEmpty() ? QStringLiteral("the project")
                                               : QFileInfo(project).fileName()));
            });
        CommandLauncher()->RegisterCommand(
            QStringLiteral("EndDebug"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                ShowError(QStringLiteral("No debug session of an embedded project "
                                         "runs: there is none to end."));
            });
    }

    InterfacePtr<IModuleInfo> GetModuleInfo(const QString& FileName) override {
        if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return nullptr;
        CXIndex index = clang_createIndex(0, 0);
        // The host has its own crash handling: the parser's signal handlers stay out of it.
        clang_toggleCrashRecovery(0);
        // The hardware qualifiers mean nothing to a C compiler: they are taken as empty
        // qualifiers, and each declaration's words still show them.
        const char* arguments[] = {"-x", "c", "-std=gnu99", "-D__input=", "-D__output=", "-w"};
        const QByteArray path = QFile::encodeName(FileName);
        CXTranslationUnit unit = nullptr;
        InterfacePtr<IModuleInfo> result;
        if (clang_parseTranslationUnit2(index, path.constData(), arguments, int(std::size(arguments)),
                                        nullptr, 0, CXTranslationUnit_None, &unit) == CXError_Success &&
            unit) {
            if (CXFile file = clang_getFile(unit, path.constData())) result = TParse(unit, file).Run();
            clang_disposeTranslationUnit(unit);
        }
        clang_disposeIndex(index);
        return result;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TTallowickModule>(AClient, AServerModule);
}
