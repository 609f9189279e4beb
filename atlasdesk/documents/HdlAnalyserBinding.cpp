/*
 * Reaches the HDL analyser through a module that is loaded on first use, and turns its messages
 * into output lines and message entries of the workspace. The module handle, its entry points and
 * the shared compiler live in one static TLoader, which the Get functions fill on demand. An
 * analysis gets the compiler, checks that the file exists, runs, and passes through Finish, which
 * reports and then clears the messages. Without the module the Get functions return null and the
 * analysis calls return false. The testing functions at the end swap what the loader holds.
 */
#include "atlasdesk/documents/HdlAnalyserBinding.h"

#include <optional>

#include <QCoreApplication>
#include <QFileInfo>

#include "atlasdesk/projects/Project.h"
#include "platform/Modules.h"
#include "rtl/binding/RT_HdlAnalyserExports.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The state behind all calls here. Tried records that loading was attempted, not that it worked,
// so a missing module is looked for once and not on every call until UnloadHdlAnalyser clears the
// flag.
struct TLoader {
    HMODULE Module = nullptr;
    bool Tried = false;
    THdlCreateLibset CreateLibset = nullptr;
    THdlCreateCompiler CreateCompiler = nullptr;
    THdlCreateBrowser CreateBrowser = nullptr;
    InterfacePtr<IHdlCompiler> Compiler;
    InterfacePtr<IInterface> Browser;
    InterfacePtr<IHdlLibrarySet> LibrarySet; // a test's, in place of the module's
    // Set by the tests: the file to load in place of the installed module; empty: none.
    std::optional<QString> Override;
};

TLoader& Loader() {
    static TLoader loader;
    return loader;
}

// Loads the module once; the entries stay nil when it or they are missing.
void Load() {
    TLoader& l = Loader();
    if (l.Tried) return;
    l.Tried = true;
    // Only the installation's own module is loaded, never one from the current folder.
    const QString path =
        l.Override ? *l.Override : InstalledModulePath(QString::fromLatin1(cHdlAnalyserModuleName));
    // An empty path leaves the entry points null, which callers see as a missing analyser. Each
    // entry point is looked up separately, so one can be missing while the others work.
    if (path.isEmpty()) return;
    l.Module = LoadLibrary(path);
    if (!l.Module) return;
    l.CreateLibset = reinterpret_cast<THdlCreateLibset>(GetProcAddress(l.Module, cHdlCreateLibsetEntry));
    l.CreateCompiler =
        reinterpret_cast<THdlCreateCompiler>(GetProcAddress(l.Module, cHdlCreateCompilerEntry));
    l.CreateBrowser = reinterpret_cast<THdlCreateBrowser>(GetProcAddress(l.Module, cHdlCreateBrowserEntry));
}

// Works on its own copy of the path. Qt expects forward slashes, and outside Windows it takes a
// backslash for part of the file name: "C:\a\b.vhd" would then have no folder to split off.
QString WithSlashes(QString Path) {
    return Path.replace(u'\\', u'/');
}

QString FilePart(const QString& Path) {
    return QFileInfo(WithSlashes(Path)).fileName();
}

bool FileExists(const QString& Path) {
    return QFileInfo(WithSlashes(Path)).isFile();
}

// The UTF-8 buffer lives only until this function returns.
void AddOutputLine(IWorkspace* Workspace, const QString& Text) {
    QByteArray line = Text.toUtf8();
    Workspace->DM_AddOutputLine(line.data(), false);
}

// After an analysis: the report (unless quiet) and the cleared message list.
void Finish(IHdlCompiler* Compiler, bool Quiet, const QString& DocumentFilter, const QString& ProjectPath) {
    // Reporting comes before clearing, which empties the list it reads. The clearing is done in
    // quiet mode too; otherwise the shared compiler would carry these messages into the next
    // report.
    if (!Quiet) ReportHdlMessages(Compiler, DocumentFilter, ProjectPath);
    Compiler->ClearMessages();
}

} // namespace

InterfacePtr<IHdlLibrarySet> GetHdlLibrarySet() {
    Load();
    TLoader& l = Loader();
    // A set put in by a test wins. Otherwise each call creates a new set and hands it to the
    // caller, unlike the compiler and the browser, which are kept.
    if (l.LibrarySet) return l.LibrarySet;
    if (!l.CreateLibset) return nullptr;
    IHdlLibrarySet* set = nullptr;
    if (Failed(l.CreateLibset(&set))) return nullptr;
    return InterfacePtr<IHdlLibrarySet>::Adopt(set);
}

InterfacePtr<IHdlCompiler> GetHdlCompiler() {
    Load();
    TLoader& l = Loader();
    // Created on the first call and then shared, so include paths, library settings and messages
    // carry over from call to call. If creation fails nothing is stored, and the next call tries
    // again.
    if (!l.Compiler && l.CreateCompiler) {
        IHdlCompiler* compiler = nullptr;
        if (Succeeded(l.CreateCompiler(&compiler))) l.Compiler = InterfacePtr<IHdlCompiler>::Adopt(compiler);
    }
    return l.Compiler;
}

InterfacePtr<IInterface> GetHdlBrowser() {
    Load();
    TLoader& l = Loader();
    if (!l.Browser && l.CreateBrowser) {
        IInterface* browser = nullptr;
        if (Succeeded(l.CreateBrowser(&browser))) l.Browser = InterfacePtr<IInterface>::Adopt(browser);
    }
    return l.Browser;
}

void UnloadHdlAnalyser() {
    TLoader& l = Loader();
    // The kept objects are let go before the entry points are forgotten. With Tried false again
    // the next Get call loads anew, still following Override, which is left as it is.
    l.Compiler.Reset();
    l.Browser.Reset();
    l.LibrarySet.Reset();
    // The module stays mapped: objects of it that a caller still holds keep working.
    l.CreateLibset = nullptr;
    l.CreateCompiler = nullptr;
    l.CreateBrowser = nullptr;
    l.Module = nullptr;
    l.Tried = false;
}

bool AnalyzeVhdlFile(const QString& FileName, const QString& LibraryName, bool Mode, bool Quiet) {
    // Quiet and Mode change places between the two functions. Both are bool, so a mix-up would
    // compile without a word.
    return AnalyzeVhdlFileForProject(FileName, LibraryName, QString(), Quiet, Mode);
}

bool AnalyzeVhdlFileForProject(const QString& FileName, const QString& LibraryName,
                               const QString& ProjectPath, bool Quiet, bool Mode) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    // Returning here means nothing ran, so there are no messages to explain the false. After a run
    // the messages are reported whether it succeeded or not.
    if (!compiler || !FileExists(FileName)) return false;
    const bool ok = compiler->AnalyzeVhdl(WithSlashes(FileName), LibraryName, Mode ? 1 : 0) != 0;
    Finish(compiler.Get(), Quiet, QString(), ProjectPath);
    return ok;
}

bool AnalyzeVerilogFile(const QString& FileName, const QString& LibraryName, bool Mode, bool Quiet) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler || !FileExists(FileName)) return false;
    // The file's own folder serves as include path for this call, so that files next to it are
    // found. It is removed straight after, because the compiler is shared and would search it for
    // the next file too.
    const QString folder = QFileInfo(WithSlashes(FileName)).absolutePath();
    compiler->AddIncludePath(folder);
    // Mode true is passed as 0 and false as 1, the reverse of the VHDL calls.
    const bool ok = compiler->AnalyzeVerilog(WithSlashes(FileName), LibraryName, Mode ? 0 : 1) != 0;
    compiler->RemoveIncludePath(folder);
    Finish(compiler.Get(), Quiet, QString(), QString());
    return ok;
}

bool AnalyzeVerilogFileForProject(const QString& FileName, const QString& LibraryName,
                                  const QString& IncludePath, bool Quiet, bool Mode) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler || !FileExists(FileName)) return false;
    compiler->AddIncludePath(IncludePath);
    const bool ok = compiler->AnalyzeVerilog(WithSlashes(FileName), LibraryName, Mode ? 0 : 1) != 0;
    compiler->RemoveIncludePath(IncludePath);
    Finish(compiler.Get(), Quiet, QString(), IncludePath);
    return ok;
}

// Only the result counts: the messages are dropped without reaching the output or the message
// list, with no Quiet to choose.
bool TryAnalyzeVhdlFile(const QString& FileName, const QString& LibraryName, bool Mode) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler || !FileExists(FileName)) return false;
    const bool ok = compiler->TryAnalyzeVhdl(FileName, LibraryName, Mode ? 1 : 0) != 0;
    compiler->ClearMessages();
    return ok;
}

bool ElaborateWorkForDocument(const QString& DocumentPath, bool Quiet) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler) return false;
    const bool ok = compiler->Elaborate(QStringLiteral("work")) != 0;
    // The whole library is elaborated, but only messages located in a file of this name enter the
    // message list. The filter is the bare file name, which is what ReportHdlMessage compares.
    Finish(compiler.Get(), Quiet, FilePart(DocumentPath), QString());
    return ok;
}

bool ElaborateWorkForProject(TProject* Project, bool Quiet) {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler || !Project) return false;
    const bool ok = compiler->Elaborate(QStringLiteral("work")) != 0;
    Finish(compiler.Get(), Quiet, QString(), Project->GetFullPath());
    return ok;
}

QString VhdlLibraryFolder() {
    // Paths are never upper-cased here: the folder is the installation's as spelt on disk.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Library/VHDL/VHDL93/");
}

void ResetHdlAnalyser() {
    InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler();
    if (!compiler) return;
    // The library path is set after the reset, so it holds for what follows. Messages are cleared
    // last, so anything these steps leave does not turn up in the next report.
    compiler->Reset();
    compiler->SetLibraryPath(WithSlashes(VhdlLibraryFolder()));
    if (InterfacePtr<IHdlLibrarySet> set = GetHdlLibrarySet()) set->ClearAll();
    compiler->ClearMessages();
}

void ClearHdlMessages() {
    if (InterfacePtr<IHdlCompiler> compiler = GetHdlCompiler()) compiler->ClearMessages();
}

void ReportHdlMessages(IHdlCompiler* Compiler, const QString& DocumentFilter, const QString& ProjectPath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages) messages->BeginUpdate();
    // Closes the update on every way out, an exception included, so the message list is not left
    // waiting. It is declared after messages and destroyed before it, so the plain pointer is
    // still valid at that moment.
    struct TEnd {
        IMessagesManager* M;
        ~TEnd() {
            if (M) M->EndUpdate();
        }
    } end{messages.Get()};
    const int32_t count = Compiler->GetMessageCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IHdlMessage> m = Compiler->GetMessage(i))
            ReportHdlMessage(m.Get(), DocumentFilter, ProjectPath);
}

void ReportHdlMessage(IHdlMessage* Message, const QString& DocumentFilter, const QString& ProjectPath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const QString text = Message->Text();
    // Written before kind and filter are looked at, so the output shows every message, including
    // those that do not enter the message list.
    AddOutputLine(workspace.Get(), text);
    const QString kind = Message->Kind();
    QString messageClass;
    int32_t image = 0;
    if (kind.compare(QLatin1String("Error"), Qt::CaseInsensitive) == 0) {
        messageClass = QStringLiteral("[Error]");
        image = 73;
    } else if (kind.compare(QLatin1String("Warning"), Qt::CaseInsensitive) == 0) {
        messageClass = QStringLiteral("[Warning]");
        image = 72;
    } else {
        return; // notes reach the output lines only
    }
    QString parameters;
    QString document;
    if (InterfacePtr<IHdlLineFile> where = Message->LineFile()) {
        QString path = where->FileName();
        // The parameters carry the path with backslashes; FilePart turns them back before it takes
        // the file name.
        path.replace(u'/', u'\\');
        TParameterList list;
        list.SetState_AddParameter(QStringLiteral("FullDocumentPath"), path);
        list.SetState_AddParameterAsInteger(QStringLiteral("LineStart"), where->LineStart());
        list.SetState_AddParameterAsInteger(QStringLiteral("LineEnd"), where->LineEnd());
        list.SetState_AddParameterAsInteger(QStringLiteral("ColumnStart"), where->ColumnStart());
        list.SetState_AddParameterAsInteger(QStringLiteral("ColumnEnd"), where->ColumnEnd());
        list.SetState_AddParameter(QStringLiteral("CrossProbeSch"), QStringLiteral("True"));
        list.SetState_AddParameter(QStringLiteral("ProjectPath"), ProjectPath);
        parameters = list.GetState_ToString();
        document = FilePart(path);
    }
    // A message without a location has an empty document, so any filter drops it. With the filter
    // "top.vhd", a message in "C:\prj\TOP.VHD" passes, since case does not matter.
    if (!DocumentFilter.isEmpty() && document.compare(DocumentFilter, Qt::CaseInsensitive) != 0) return;
    if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
        messages->AddMessage(messageClass, text, QStringLiteral("Compiler"), document,
                             QStringLiteral("Pennant:CrossProbe"), parameters, image, false);
}

namespace hdl_binding_testing {

void UseAnalyserModule(const QString& FileName) {
    // Unloading first makes the next Get call load again and so notice the new file name.
    UnloadHdlAnalyser();
    Loader().Override = FileName;
}

void UseInstalledAnalyserModule() {
    UnloadHdlAnalyser();
    Loader().Override.reset();
}

void UseCompiler(InterfacePtr<IHdlCompiler> Compiler, InterfacePtr<IHdlLibrarySet> LibrarySet) {
    // This must come first: it empties the loader and resets Tried. Setting Tried afterwards keeps
    // Load from acting, so the given objects are the only ones there. A null Compiler therefore
    // behaves like a missing module.
    UseAnalyserModule(QString());
    Loader().Tried = true;
    Loader().Compiler = std::move(Compiler);
    Loader().LibrarySet = std::move(LibrarySet);
}

} // namespace hdl_binding_testing

} // namespace atlasdesk
