/*
 * Binds the Basic engine library once for the whole process and wraps each engine context in a
 * TEnable object. Opening a context creates it, registers the two callbacks, runs the subclass
 * hooks and then appends option lines and auto-included files; source text added later passes
 * through the include expansion first. The engine's plain C callbacks carry just a context number,
 * so a shared list leads from that number back to its object. FStatus ties the steps together:
 * once it is not 0, later engine steps are skipped until the context is freed or opened again.
 */
#include "quillrun/Enable.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "platform/Modules.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace quillrun {

namespace {

constexpr const char* cEngineFile = "Enable32.so";
constexpr int32_t cUnbound = 1;
// Set when the failure is on this side, such as a bad include, and not answered by the engine.
// TEnableBasicProject::Compile checks for -1 and stays silent, because the message has been shown
// by then.
constexpr int32_t cOwnFailure = -1;
// Both sizes count bytes of UTF-8 with the closing zero, so a value holds up to 1023 bytes and a
// name up to 255.
constexpr int32_t cValueBufferSize = 1024;
constexpr int cNameBufferSize = 256;
// The most a script with its include files expanded may hold.
constexpr qsizetype cMaxExpandedCharacters = qsizetype(1) << 24;

// The process-wide table of entry points. A pointer stays null when its name was not found, and
// Call then answers cUnbound in its place. Looked records that the search was made, whether or not
// it succeeded.
struct TEngine {
    bool Looked = false;
    HMODULE Library = nullptr;
    TEnaCreateContext CreateContext = nullptr;
    TEnaRegisterOutputCallback RegisterOutputCallback = nullptr;
    TEnaRegisterGetProcAddrCallback RegisterGetProcAddrCallback = nullptr;
    TEnaAppendText AppendText = nullptr;
    TEnaCompile Compile = nullptr;
    TEnaExecute Execute = nullptr;
    TEnaDebugStep DebugStep = nullptr;
    TEnaDebugStepInto DebugStepInto = nullptr;
    TEnaGetVarValueString GetVarValueString = nullptr;
    TEnaFreeContext FreeContext = nullptr;
    QString PathOverride;
};

// Inside TEnable's methods the member template of the same name hides this function, so they reach
// the table through BoundEngine.
TEngine& Engine() {
    static TEngine engine;
    return engine;
}

// The folder of this plug-in's own file.
QString OwnFolder() {
    // dladdr names the binary that holds the given address, here that of this very function. An
    // empty result makes BoundEngine leave this place out of its search.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

HMODULE TakeOrLoad(const QString& Path) {
    if (HMODULE loaded = GetModuleHandle(Path)) return loaded;
    return LoadLibrary(Path);
}

// Tries the plain name, then the name with an "A" behind it: "enaCompile", then "enaCompileA".
// Entry is null when neither exists.
template <class F> void BindEntry(HMODULE Library, F& Entry, const char* Name) {
    Entry = reinterpret_cast<F>(GetProcAddress(Library, Name));
    if (!Entry) Entry = reinterpret_cast<F>(GetProcAddress(Library, (QByteArray(Name) + 'A').constData()));
}

const TEngine& BoundEngine() {
    TEngine& engine = Engine();
    if (engine.Looked) return engine;
    // Set before the search, so a failed search is not repeated at each engine call. A library put
    // in place later is noticed after SetEngineLibraryPath has reset the table.
    engine.Looked = true;
    QStringList places;
    if (!engine.PathOverride.isEmpty()) {
        // An override stands alone: when it cannot be loaded, the usual places are not tried.
        places << engine.PathOverride;
    } else {
        const QString file = QString::fromLatin1(cEngineFile);
        const QString own = OwnFolder();
        if (!own.isEmpty()) places << own + u'/' + file;
        places << QCoreApplication::applicationDirPath() + u'/' + file << file;
    }
    // Stops at the first place that yields a library; Library is null when none does.
    for (const QString& place : places)
        if ((engine.Library = TakeOrLoad(place))) break;
    if (!engine.Library) return engine;
    BindEntry(engine.Library, engine.CreateContext, "enaCreateContext");
    BindEntry(engine.Library, engine.RegisterOutputCallback, "enaRegisterOutputCallback");
    BindEntry(engine.Library, engine.RegisterGetProcAddrCallback, "enaRegisterGetProcAddrCallback");
    BindEntry(engine.Library, engine.AppendText, "enaAppendText");
    BindEntry(engine.Library, engine.Compile, "enaCompile");
    BindEntry(engine.Library, engine.Execute, "enaExecute");
    BindEntry(engine.Library, engine.DebugStep, "enaDebugStep");
    BindEntry(engine.Library, engine.DebugStepInto, "enaDebugStepInto");
    BindEntry(engine.Library, engine.GetVarValueString, "enaGetVarValueString");
    BindEntry(engine.Library, engine.FreeContext, "enaFreeContext");
    return engine;
}

// An unbound entry point answers 1 and does nothing.
template <class F, class... A> int32_t Call(F Entry, A... Args) {
    return Entry ? Entry(Args...) : cUnbound;
}

// The pointers are not owned. CreateContext enters an object and FreeContext, which the destructor
// calls too, takes it out, so the callbacks do not find a destroyed object.
std::map<int32_t, TEnable*>& ContextList() {
    static std::map<int32_t, TEnable*> list;
    return list;
}

// Kind 0 is printed text, and other kinds are treated as errors. An event that is set replaces the
// message box. Output for a context that is not in the list is dropped.
int32_t OutputCallback(const TEnOutputInfo* Info) {
    TEnable* enable = Info ? TEnable::FindEnableByContext(Info->Context) : nullptr;
    if (!enable) return 0;
    if (Info->Kind == 0) {
        const char* text = Info->Text ? Info->Text : "";
        if (enable->OnPrint)
            enable->OnPrint(*enable, text);
        else
            enable->ShowPrintBuffer(text);
    } else if (enable->OnError) {
        enable->OnError(*enable, *Info);
    } else {
        enable->ShowErrorText(QString::fromUtf8(Info->Message ? Info->Message : ""));
    }
    return 0;
}

void* GetProcAddrCallback(int32_t Context, const char* FunctionName) {
    TEnable* enable = TEnable::FindEnableByContext(Context);
    if (!enable || !FunctionName) return nullptr;
    const QString name = QString::fromUtf8(FunctionName).toUpper();
    // OnFunctionCall, when set, decides alone: a name it leaves at null is not looked up in
    // Functions() afterwards.
    if (enable->OnFunctionCall) {
        void* pointer = nullptr;
        enable->OnFunctionCall(*enable, name, pointer);
        return pointer;
    }
    const auto found = enable->Functions().find(name);
    return found == enable->Functions().end() ? nullptr : found->second;
}

void ShowPlain(const QString& Text) {
    TMsgDlgButtons ok;
    ok.Include(mbOK);
    ShowDialogWithCaption(QString(), Text, mtCustom, ok);
}

// ---- include expansion

QString ResolveInclude(const QString& Written) {
    // The path as written is tried first, a relative one against the current directory. After that
    // just its file name counts: "lib/util.inc" is looked for as "include/util.inc" beside the
    // host program. The path returned is also the key under which Expand caches text and detects a
    // file that includes itself.
    if (QFileInfo(Written).isFile()) return QFileInfo(Written).absoluteFilePath();
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/include/") + QFileInfo(Written).fileName();
    if (QFileInfo(beside).isFile()) return beside;
    throw EEnableError(QStringLiteral("Include file \"%1\" Not found").arg(Written));
}

QStringList LinesOf(const QString& Text) {
    QStringList lines = Text.split(u'\n');
    // A closing line break yields one empty last piece, which is not a line: "a\r\nb\r\n" gives
    // "a" and "b", while "a\n\n" keeps its blank second line. Empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// The file's text for the engine, or EEnableError naming it as Written: a device, a pipe or
// a file too large for a script is refused, not read without end.
QString ReadScriptFile(const QString& Path, const QString& Written, const char* Unreadable) {
    QByteArray bytes;
    QString error;
    // Unreadable is a pattern with %1 for the name and %2 for the reason. Both are filled in one
    // call, so a "%2" within a file name is not replaced.
    if (!ReadWholeFile(Path, bytes, error))
        throw EEnableError(QString::fromLatin1(Unreadable).arg(Written, error));
    return QString::fromUtf8(bytes);
}

// Appends Lines to Out, each directive followed by its file's lines; Including holds the
// files being expanded, outermost first; Read the lines of each file read so far, so a file
// included many times is read from disk once. Files that include others many times over grow
// the text by their product, so the whole text is bounded.
void Expand(const QStringList& Lines, QStringList& Including, QHash<QString, QStringList>& Read,
            QHash<QString, QString>& Resolved, QString& Out) {
    static const QRegularExpression separators(QStringLiteral("[ \\t\"']+"));
    for (const QString& line : Lines) {
        // The 2 is for the "\r\n" added below. Checking before appending keeps Out within 16777216
        // characters.
        if (Out.size() + line.size() + 2 > cMaxExpandedCharacters)
            throw EEnableError(
                QStringLiteral("The script with its include files is longer than %1 characters")
                    .arg(cMaxExpandedCharacters));
        Out += line;
        Out += u"\r\n";
        qsizetype start = 0;
        while (start < line.size() && line[start] == u' ')
            ++start;
        if (!QStringView(line).mid(start).startsWith(u"'$")) continue;
        // Skips the "'$" and splits at blanks, tabs and quotes: '$include "util.inc" gives
        // "include" and "util.inc". A bare "'$" gives no words, and value(0) then reads as an
        // empty string where an index would be out of range.
        const QStringList words = line.mid(start + 2).split(separators, Qt::SkipEmptyParts);
        const QString first = words.value(0).toUpper();
        if (words.size() < 2 || (first != u"INCLUDE"_qs && first != u"I"_qs))
            throw EEnableError(QStringLiteral("Malformed directive \"%1\"").arg(words.value(0)));
        // Resolved once per written name: a file included many times over is not looked for
        // on disk each time.
        auto resolved = Resolved.find(words[1]);
        if (resolved == Resolved.end()) resolved = Resolved.insert(words[1], ResolveInclude(words[1]));
        const QString file = *resolved;
        // Including holds the chain of open files, not those already finished: a file may be
        // included twice in a row, but a file reached again from within itself is refused, which
        // also ends the recursion.
        if (Including.contains(file))
            throw EEnableError(QStringLiteral("Include file \"%1\" includes itself").arg(file));
        auto read = Read.find(file);
        if (read == Read.end())
            read = Read.insert(
                file, LinesOf(ReadScriptFile(file, words[1], "Include file \"%1\" cannot be read (%2)")));
        // Copied out of the hash, as the file name was above: the nested call may insert into both
        // hashes, which can move their entries while these lines are still being walked.
        const QStringList lines = *read;
        Including << file;
        Expand(lines, Including, Read, Resolved, Out);
        Including.removeLast();
    }
}

} // namespace

// Stricter than Call: one missing entry point makes the engine count as unavailable. The first use
// loads the library.
bool EnableEngineAvailable() {
    const TEngine& engine = BoundEngine();
    return engine.Library && engine.CreateContext && engine.RegisterOutputCallback &&
           engine.RegisterGetProcAddrCallback && engine.AppendText && engine.Compile && engine.Execute &&
           engine.DebugStep && engine.DebugStepInto && engine.GetVarValueString && engine.FreeContext;
}

// The caches live for one call, so an include file edited in between is read afresh the next time.
QString ExpandEnableIncludes(const QString& Text) {
    QString out;
    QStringList including;
    QHash<QString, QStringList> read;
    QHash<QString, QString> resolved;
    Expand(LinesOf(Text), including, read, resolved, out);
    return out;
}

// ---- TEnable

TEnable::TEnable(const QString& Name, uintptr_t Window) {
    // During construction the virtual calls below this reach TEnable's own versions. A subclass's
    // BeforeFunctions and RegisterFunctions, and options set after construction, first count when
    // the context is opened again.
    OpenContext(Name, Window);
}

TEnable::~TEnable() {
    FreeContext();
}

void TEnable::SetAutoIncludeDir(const QString& Dir) {
    // Takes effect the next time a context is opened; an empty folder turns the automatic include
    // off.
    FAutoIncludeDir = Dir;
    FAutoInclude = !Dir.isEmpty();
}

void TEnable::OpenContext(const QString& Name, uintptr_t Window) {
    FStatus = 0;
    FLine = 1;
    // Name and window are kept so that ResetContext can open the new context with the same ones.
    FName = Name.left(27);
    FWindow = Window;
    OpenSteps();
}

void TEnable::ResetContext() {
    // Drops the source appended so far and puts the status back to 0, so an earlier failure does
    // not block the new context.
    FreeContext();
    OpenSteps();
}

void TEnable::OpenSteps() {
    CreateContext();
    RegisterCallbacks();
    BeforeFunctions();
    // Cleared after BeforeFunctions, so entries for this table belong in RegisterFunctions.
    FFunctions.clear();
    RegisterFunctions();
    // The option lines go in before the included files and the caller's own text.
    if (ExplicitVars) AppendText(QStringLiteral("option explicit\n"));
    if (ArrayBase1) AppendText(QStringLiteral("option base 1\n"));
    if (FAutoInclude) {
        try {
            // IncludeFile raises for a missing or unreadable file. Caught here, the failure does
            // not leave the constructor or ResetContext; the status of -1 keeps later text and
            // compilation from the engine.
            IncludeDirectory();
        } catch (const Exception& e) {
            FStatus = cOwnFailure;
            ShowErrorText(e.Message());
        }
    }
}

void TEnable::CreateContext() {
    FreeContext();
    if (FStatus != 0) return;
    int32_t context = 0;
    FStatus = Call(BoundEngine().CreateContext, FName.toUtf8().constData(), static_cast<void*>(nullptr),
                   FWindow, &context);
    if (FStatus == 0) {
        FContext = context;
        // Entered before the callbacks are registered, so that the first callback already finds
        // its object.
        ContextList()[context] = this;
    }
}

void TEnable::RegisterCallbacks() {
    if (FStatus == 0) FStatus = Call(BoundEngine().RegisterOutputCallback, FContext, &OutputCallback);
    if (FStatus == 0)
        FStatus = Call(BoundEngine().RegisterGetProcAddrCallback, FContext, &GetProcAddrCallback);
}

void TEnable::FreeContext() {
    if (FContext != 0) {
        const auto found = ContextList().find(FContext);
        // The entry goes before the engine frees the context, so a callback made while it is being
        // freed finds no object. An entry that belongs to another object under the same number is
        // left alone.
        if (found != ContextList().end() && found->second == this) ContextList().erase(found);
        Call(BoundEngine().FreeContext, FContext);
    }
    FFunctions.clear();
    FContext = 0;
    FStatus = 0;
    FLine = 1;
}

void TEnable::ShowErrorText(const QString& Text) {
    ShowPlain(QStringLiteral("Error: \r\n") + Text);
}

void TEnable::ShowPrintText(const QString& Text) {
    ShowPlain(QStringLiteral("Print: \r\n") + Text);
}

void TEnable::ShowPrintBuffer(const char* Text) {
    ShowPlain(QStringLiteral("PrintEx \r\n") + QString::fromUtf8(Text));
}

// A failure raised in Step is shown and leaves FStatus as it was, unlike one in AppendText, which
// puts the context out of use.
template <class F> void TEnable::Engine(F&& Step) {
    if (FStatus != 0) return;
    try {
        Step();
    } catch (const Exception& e) {
        ShowErrorText(e.Message());
    }
}

void TEnable::Compile() {
    // A status other than 0 stays, so Execute and the debug steps then do nothing until the
    // context is opened again.
    Engine([&] { FStatus = Call(BoundEngine().Compile, FContext); });
}

void TEnable::Execute() {
    Engine([&] { FStatus = Call(BoundEngine().Execute, FContext); });
}

void TEnable::DebugStep() {
    // The engine writes the position and the line it has reached. TEnableBasicProject reads the
    // line after each step and takes 1 off it.
    Engine([&] { FStatus = Call(BoundEngine().DebugStep, FContext, &FPosition, &FLine); });
}

void TEnable::DebugStepInto() {
    Engine([&] { FStatus = Call(BoundEngine().DebugStepInto, FContext, &FPosition, &FLine); });
}

void TEnable::GetVariableValue(const QString& Name, QString& Value) {
    Engine([&] {
        std::vector<char> name(cNameBufferSize, '\0');
        const QByteArray bytes = Name.toUtf8().left(cNameBufferSize - 1);
        std::memcpy(name.data(), bytes.constData(), size_t(bytes.size()));
        std::vector<char> value(cValueBufferSize, '\0');
        // The answer is not stored in FStatus, so asking for a name the engine does not know
        // cannot stop the program being debugged. Value is then whatever the zero-filled buffer
        // holds.
        Call(BoundEngine().GetVarValueString, FContext, static_cast<const char*>(name.data()), value.data(),
             cValueBufferSize);
        // Whatever the engine wrote, the text ends within the buffer.
        value.back() = '\0';
        Value = QString::fromUtf8(value.data());
    });
}

void TEnable::AppendText(const QString& Text) {
    if (FStatus != 0) return;
    try {
        // The whole text is expanded before the engine sees any of it, so a bad directive near the
        // end leaves nothing half appended.
        const QByteArray expanded = ExpandEnableIncludes(Text).toUtf8();
        FStatus = Call(BoundEngine().AppendText, FContext, expanded.constData());
    } catch (const Exception& e) {
        FStatus = cOwnFailure;
        ShowErrorText(e.Message());
    }
}

void TEnable::IncludeFile(const QString& FileName) {
    if (FStatus != 0) return;
    if (!QFileInfo::exists(FileName)) {
        // The status is set before raising, so a caller that catches the exception still has a
        // context that takes no more text.
        FStatus = cOwnFailure;
        throw EEnableError(QStringLiteral("File Not found: \"%1\"").arg(FileName));
    }
    QString text;
    try {
        text = ReadScriptFile(FileName, FileName, "File \"%1\" cannot be read (%2)");
    } catch (const EEnableError&) {
        FStatus = cOwnFailure;
        throw;
    }
    AppendText(text);
}

void TEnable::IncludeDirectory() {
    QString folder = FAutoIncludeDir;
    if (folder.endsWith(u'/') || folder.endsWith(u'\\')) folder.chop(1);
    // QDir lists by name unless told otherwise, and the files are appended in that order, so one
    // that needs another's declarations must sort after it. Once one fails inside AppendText, the
    // rest are skipped by the status check.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.bau")}, QDir::Files);
    for (const QString& file : files) {
        const QString path = folder + u'/' + file;
        if (QFileInfo::exists(path)) IncludeFile(path);
    }
}

TEnable* TEnable::FindEnableByContext(int32_t Context) {
    const auto found = ContextList().find(Context);
    return found == ContextList().end() ? nullptr : found->second;
}

namespace enable_testing {
void SetEngineLibraryPath(const QString& Path) {
    TEngine& engine = Engine();
    // Copied first because Path may refer to the PathOverride that the next line replaces.
    const QString path = Path;
    engine = TEngine();
    engine.PathOverride = path;
}
} // namespace enable_testing

} // namespace quillrun
