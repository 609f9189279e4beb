/*
 * Gathers the helpers of the scripting system: lists that own their objects, file kinds and path
 * comparison, script and form texts, a project's start procedure, lists of routines and the
 * display text of values. Texts come from the client's open document first and from the disk
 * otherwise, so unsaved edits count. The start procedure is stored as "module>procedure" with the
 * module relative to the project's folder, and is made absolute again when read.
 * ListScriptProcedures chooses a reader by extension: a tokenizer for the engine languages, the
 * module parser for DelphiScript. Display texts are built by a short-lived object whose methods
 * call each other for nested arrays and objects.
 */
#include "quillrun/ScriptUtils.h"

#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/Streams.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/RT_Quillrun.h"
#include "rtl/script/active/EncodedScript.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCModuleParser.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

void RaiseNoInterface(const QString& Names) {
    throw Exception(QStringLiteral("Internal error.\r\nNo such interface(s) supported:\r\n%1").arg(Names));
}

void RaiseInternalError(const QString& ProcName) {
    throw EInternalError(
        QStringLiteral(
            "Internal error in procedure %1\r\nPlease restart application and contact Varnox Limited.")
            .arg(ProcName));
}

// ---- TObjectStringList

TObjectStringList::~TObjectStringList() {
    FreeObjects();
}

int TObjectStringList::AddOwned(const QString& S, std::unique_ptr<TStringList> Object) {
    // The list holds a bare pointer, so ownership passes to it only once the item is known to
    // carry this object. Adding "a" twice to a sorted list that ignores duplicates answers the
    // first item's index the second time; the pointers differ, and the new object is freed on
    // return.
    const int index = AddObject(S, Object.get());
    // A sorted list that ignores duplicates answers the existing item: its object stays.
    if (Objects(index) == Object.get()) Object.release();
    return index;
}

void TObjectStringList::PutOwned(int Index, std::unique_ptr<TStringList> Object) {
    // The item's former object is freed before its place is taken. A null Object leaves the item
    // without one.
    delete Owned(Index);
    PutObject(Index, Object.release());
}

void TObjectStringList::Delete(int Index) {
    // Must come before the base call, after which Index denotes the following item or none.
    delete Owned(Index);
    TStringList::Delete(Index);
}

void TObjectStringList::Clear() {
    FreeObjects();
    TStringList::Clear();
}

void TObjectStringList::FreeObjects() {
    for (int i = 0; i < Count(); ++i) {
        delete Owned(i);
        // Emptied at once, so no item holds a pointer to a freed object while the base list is
        // cleared or destroyed afterwards.
        PutObject(i, nullptr);
    }
}

// ---- file kinds

namespace {

bool SameExt(const QString& Ext, const char* Kind) {
    // Ext carries its dot, as FileExtOf gives it: ".PAS" is a match for ".pas", "pas" is not.
    return Ext.compare(QLatin1String(Kind), Qt::CaseInsensitive) == 0;
}

// The folder part with its trailing "/", empty when the name has none.
QString FolderOf(const QString& FileName) {
    // Knows "/" alone as separator, so names must have passed LocalPath. "scripts/a.pas" gives
    // "scripts/", "a.pas" gives an empty text.
    const qsizetype slash = FileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : FileName.left(slash + 1);
}

} // namespace

bool IsPasExt(const QString& Ext) {
    return SameExt(Ext, ".pas");
}
bool IsBasExt(const QString& Ext) {
    return SameExt(Ext, ".bas");
}
bool IsJsExt(const QString& Ext) {
    return SameExt(Ext, ".js");
}
bool IsTclExt(const QString& Ext) {
    return SameExt(Ext, ".tcl");
}
bool IsVbsExt(const QString& Ext) {
    return SameExt(Ext, ".vbs");
}

QString FileExtOf(const QString& FileName) {
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A dot in front of a separator belongs to a folder: "lib.v2/main" has no extension, while
    // "lib.v2/main.pas" has ".pas". Both separators count, since stored names may still have
    // backslashes.
    if (dot < 0 || FileName.indexOf(u'/', dot) >= 0 || FileName.indexOf(u'\\', dot) >= 0) return QString();
    return FileName.mid(dot);
}

namespace {
// The encoded forms of VBScript and JScript are units of their languages.
bool IsEncodedExt(const QString& Ext) {
    return SameExt(Ext, ".vbe") || SameExt(Ext, ".jse");
}
} // namespace

bool IsScriptFile(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    return IsPasExt(ext) || IsBasExt(ext) || IsTclExt(ext) || IsVbsExt(ext) || IsJsExt(ext) ||
           IsEncodedExt(ext);
}

bool IsFormScriptFile(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    // EnableBasic and Tcl units are missing here on purpose of the rule, not of the list: they are
    // script files, but GetFormText never looks for a form file beside them.
    return IsPasExt(ext) || IsVbsExt(ext) || IsJsExt(ext) || IsEncodedExt(ext);
}

bool IsAbsolutePath(const QString& FileName) {
    // Asks for more than a rooted name: it must also be in clean form already. "/a/b.pas" passes,
    // "/a/../b.pas" and "/a//b.pas" do not, because cleaning changes them.
    return !FileName.isEmpty() && QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()) == FileName;
}

QString GetFormFileName(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    // "/p/main.vbs" becomes "/p/main.dfm"; a name without an extension just gets ".dfm" added.
    return FileName.left(FileName.size() - ext.size()) + QStringLiteral(".dfm");
}

QString LocalPath(const QString& Stored) {
    QString path = Stored;
    path.replace(u'\\', u'/');
    // The drive is dropped, not translated: "C:\Scripts\a.pas" becomes "/Scripts/a.pas". Names
    // that differ in the drive alone therefore become equal.
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) path.remove(0, 2);
    return path;
}

bool SameScriptFileName(const QString& A, const QString& B) {
    // A part that one name lacks is lent by the other, first the extension, then the folder.
    // "Main" against "C:\Proj\main.pas" becomes "Main.pas", then "/Proj/Main.pas", which equals
    // "/Proj/main.pas" when case is ignored. Where both names have a part, the parts must agree.
    QString a = LocalPath(A), b = LocalPath(B);
    const QString extA = FileExtOf(a), extB = FileExtOf(b);
    if (!extA.isEmpty() && extB.isEmpty())
        b += extA;
    else if (extA.isEmpty())
        a += extB;
    const QString folderA = FolderOf(a), folderB = FolderOf(b);
    if (!folderA.isEmpty() && folderB.isEmpty())
        b = folderA + b;
    else if (folderA.isEmpty())
        a = folderB + a;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- texts

namespace {

// The text interface T of the client's open document for FileName, or nil.
template <class T> InterfacePtr<T> OpenDocumentText(const QString& FileName) {
    // Nil covers no client, no open document and an open document of another kind alike; the
    // callers then turn to the disk.
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FileName);
    InterfacePtr<T> text;
    if (document && Supports(document, text)) return text;
    return nullptr;
}

QString ReadScriptFile(const QString& FileName) {
    QByteArray bytes;
    QString error;
    // Raises instead of answering an empty text, so a caller can tell an unreadable file from an
    // empty script.
    if (!ReadWholeFile(FileName, bytes, error))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    return QString::fromUtf8(bytes);
}

} // namespace

QString GetScriptText(const QString& FileName) {
    if (const InterfacePtr<IEditorDocumentText> text = OpenDocumentText<IEditorDocumentText>(FileName))
        return text->GetText();
    return ReadScriptFile(FileName);
}

QString GetFormText(const QString& FileName) {
    if (const InterfacePtr<IFormDocumentText> text = OpenDocumentText<IFormDocumentText>(FileName))
        return text->GetText();
    // Reached when no open document offers a form text. A file of a kind without forms, or a unit
    // with no form file beside it, gives an empty text and no error.
    if (!IsFormScriptFile(FileName)) return QString();
    const QString formFile = GetFormFileName(FileName);
    return QFileInfo::exists(formFile) ? ReadScriptFile(formFile) : QString();
}

// ---- start procedure

QString FormatStartProcName(const QString& Module, const QString& ProcName) {
    return Module + u'>' + ProcName;
}

void SplitStartProcName(const QString& Text, QString& Module, QString& ProcName) {
    // Splits at the first ">". "main.pas>Run" gives "main.pas" and "Run"; without a ">" the whole
    // text is the module and the procedure is empty.
    const qsizetype at = Text.indexOf(u'>');
    Module = at < 0 ? Text : Text.left(at);
    ProcName = at < 0 ? QString() : Text.mid(at + 1);
}

InterfacePtr<IOptionsStorage> GetProjectOptionsStorage(const QString& ProjectFile) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(ProjectFile) : nullptr;
    // Nil when there is no workspace or it finds no such project, so callers must test it.
    return project ? project->DM_OptionsStorage() : nullptr;
}

bool GetProjectStartProcedure(const QString& ProjectFile, QString& ModuleFile, QString& ProcName) {
    // Both results are emptied first, so an early false leaves nothing of the caller's old values.
    // A false from the last line is different: the names are filled in, but the module was not
    // found.
    ModuleFile.clear();
    ProcName.clear();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(ProjectFile) : nullptr;
    const InterfacePtr<IOptionsStorage> storage = project ? project->DM_OptionsStorage() : nullptr;
    if (!storage) return false;
    const QString text = storage->GetExternalParameterValue(QStringLiteral("Quillrun"),
                                                            QStringLiteral("StartProcName"), QString());
    if (text.isEmpty()) return false;
    SplitStartProcName(text, ModuleFile, ProcName);
    ModuleFile = LocalPath(ModuleFile);
    // A relative module counts from the project's folder, as SetProjectStartProcedure wrote it.
    // With the project in "/w/p", a stored "..\lib\a.pas" becomes "../lib/a.pas" and then
    // "/w/lib/a.pas".
    if (!ModuleFile.startsWith(u'/'))
        ModuleFile = QDir::cleanPath(QFileInfo(LocalPath(ProjectFile)).absolutePath() + u'/' + ModuleFile);
    // A document of the project is accepted without a look at the disk, and its own spelling of
    // the path replaces the stored one. A module outside the project must exist as a file.
    if (const InterfacePtr<IDocument> document = project->DM_GetDocumentFromPath(ModuleFile)) {
        ModuleFile = document->DM_FullPath();
        return true;
    }
    return QFileInfo::exists(ModuleFile);
}

void SetProjectStartProcedure(const QString& ProjectFile, const QString& ModuleFile,
                              const QString& ProcName) {
    const InterfacePtr<IOptionsStorage> storage = GetProjectOptionsStorage(ProjectFile);
    if (!storage) return;
    // Relative, so the entry still holds after the project and its scripts are moved together.
    const QString relative = QFileInfo(LocalPath(ProjectFile)).absoluteDir().relativeFilePath(ModuleFile);
    storage->AddExternalParameter(QStringLiteral("Quillrun"), QStringLiteral("StartProcName"),
                                  FormatStartProcName(relative, ProcName));
}

// ---- projects

QStringList ListScriptDocuments(const InterfacePtr<IProject>& Project) {
    QStringList files;
    if (!Project) return files;
    for (int32_t i = 0, n = Project->DM_LogicalDocumentCount(); i < n; ++i) {
        const QString path = Project->DM_LogicalDocuments(i)->DM_FullPath();
        if (IsScriptFile(path)) files << path;
    }
    return files;
}

QStringList GetProjectScriptFiles(const QString& ProjectFile) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return {};
    InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(ProjectFile);
    // A project the workspace does not have yet is loaded hidden. If that gives nothing either,
    // ListScriptDocuments answers an empty list for nil.
    if (!project) project = workspace->DM_LoadProjectHidden(ProjectFile);
    return ListScriptDocuments(project);
}

QString GetProjectPathOrEmpty(const InterfacePtr<IProject>& Project) {
    if (!Project) return QString();
    const QString path = Project->DM_ProjectFullPath();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> free = workspace ? workspace->DM_FreeDocumentsProject() : nullptr;
    // The project that holds free documents counts as no project, so its path is never given out
    // here.
    if (free && free->DM_ProjectFullPath().compare(path, Qt::CaseInsensitive) == 0) return QString();
    return path;
}

// ---- parameters and procedures

void ParseScriptParameters(const QString& Text, TOleVariantArray& Params) {
    Params.clear();
    TParameterList list;
    list.SetState_FromString(Text);
    for (int i = 0; i < list.Count(); ++i) {
        const TParameter& item = list.GetState_ParameterByIndex(i);
        // The prefix is matched with its case, and other names are passed over silently. "Param"
        // followed by anything but a positive number, such as "Param0" or "ParamX", is reported,
        // and the loop goes on with the next item.
        if (!item.Name.startsWith(QLatin1String("Param"))) continue;
        bool ok = false;
        const int n = item.Name.mid(5).toInt(&ok);
        if (!ok || n <= 0) {
            ShowError(QStringLiteral("Parameter index should be greater then zero."));
            continue;
        }
        // The number fixes the place, not the order in the text. "Param3" alone makes the array
        // three long and fills index 2, leaving the two before it as resize made them. Of two
        // items with one number the later wins.
        if (Params.size() < size_t(n)) Params.resize(size_t(n));
        Params[size_t(n) - 1] = item.Value;
    }
}

namespace {

// Reads one routine heading after "procedure" or "function": its name (with "A.B" kept)
// and whether its signature fits Kind. False when the word starts no routine (a
// procedure type, "procedure of object").
bool ReadRoutineHeading(TModuleParser& Parser, bool IsFunction, TProcKind Kind, QString& Name) {
    // A procedure type such as "procedure(X: Integer)" has no name here, and so is no routine.
    if (Parser.NextSignificantToken() != tkIdentifier) return false;
    Name = Parser.GetTokenString();
    if (Name.compare(QLatin1String("of"), Qt::CaseInsensitive) == 0) return false; // "procedure of object"
    for (;;) {
        // On leaving the loop the current token is the first one after the name, which the test
        // for "(" below relies on. "TForm1.Click" is put together in two rounds.
        Parser.NextSignificantToken();
        if (!Parser.TokenIsSymbol('.')) break;
        if (Parser.NextSignificantToken() != tkIdentifier) return false;
        Name += u'.' + Parser.GetTokenString();
    }
    // The parameter list as words: "Parameters : string" for the one-string forms.
    QStringList params;
    if (Parser.TokenIsSymbol('(')) {
        // "(Parameters: String)" gives the words "parameters", ":" and "string". The end of the
        // text also stops the loop, so an unclosed list cannot hang it.
        while (Parser.NextSignificantToken() != tkEof && !Parser.TokenIsSymbol(')'))
            params << Parser.GetTokenString().toLower();
        // Steps past the ")" so that the ":" of a result type can be seen next.
        Parser.NextSignificantToken();
    }
    QString result;
    if (Parser.TokenIsSymbol(':')) {
        Parser.NextSignificantToken();
        result = Parser.GetTokenString().toLower();
    }
    // The words must match exactly, the parameter's name included: "(S: string)" or a leading
    // "const" does not fit.
    const QStringList oneString = {QStringLiteral("parameters"), QStringLiteral(":"),
                                   QStringLiteral("string")};
    switch (Kind) {
    case TProcKind::All:
        return true;
    case TProcKind::Object:
        return !IsFunction && params.isEmpty();
    case TProcKind::Generate:
        return !IsFunction && params == oneString;
    case TProcKind::Configure:
        return IsFunction && params == oneString && result == QLatin1String("string");
    }
    return false;
}

// The routines of a VBScript ("Sub", "Function") or JScript ("function") unit, read with
// the language's tokenizer; a signature fits Kind as for DelphiScript, with untyped
// parameters.
void ListEngineScriptProcedures(bool VBScript, const QString& ScriptText, TStringList& Into, TProcKind Kind) {
    // Lines without their ends, however the file ends them: a carriage return left behind
    // a comment would hide every routine after it.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    TStringList lines(ScriptText.split(lineEnd));
    std::unique_ptr<TStringsParser> parser;
    if (VBScript)
        parser = std::make_unique<TVBScriptParser>();
    else
        parser = std::make_unique<TJavaScriptParser>();
    parser->SetStrings(&lines);
    QString previous;
    for (int32_t kind = parser->NextToken(); kind != tkEof; kind = parser->NextToken()) {
        // Comments are skipped before the word is noted, so one standing between two words does
        // not hide the earlier word from the heading test.
        if (kind == tkComment) continue;
        const QString word = QString::fromUtf8(parser->TokenBytes()).toLower();
        const bool isFunction = word == u"function";
        // "End Function" and "Exit Sub" close or leave a routine and "Declare" announces one
        // defined elsewhere, so the word after them starts no heading.
        const bool heading = (isFunction || (VBScript && word == u"sub")) && previous != u"end" &&
                             previous != u"exit" && previous != u"declare";
        previous = word;
        if (!heading) continue;
        int32_t next = parser->NextToken();
        while (next == tkComment)
            next = parser->NextToken();
        // A JScript function without a name, as in "x = function (a)", cannot be listed.
        if (next != tkIdentifier) continue;
        const QString name = QString::fromUtf8(parser->TokenBytes());
        QStringList params;
        next = parser->NextToken();
        if (next == tkSymbol && parser->TokenIsSymbol('(')) {
            for (next = parser->NextToken(); next != tkEof && !parser->TokenIsSymbol(')');
                 next = parser->NextToken()) {
                const QString p = QString::fromUtf8(parser->TokenBytes()).toLower();
                // Passing modes are not parameters: "Sub Make(ByVal Parameters)" gives the one
                // word "parameters" and so fits Generate.
                if (next == tkIdentifier && p != u"byval" && p != u"byref") params << p;
            }
        }
        previous.clear();
        const bool oneString = params == QStringList{u"parameters"_qs};
        // JScript has no word but "function" for a routine, so Object and Generate accept
        // functions here, which ReadRoutineHeading refuses for DelphiScript.
        const bool fits = Kind == TProcKind::All || (Kind == TProcKind::Object && params.isEmpty()) ||
                          (Kind == TProcKind::Generate && oneString) ||
                          (Kind == TProcKind::Configure && isFunction && oneString);
        if (fits) Into.Add(name);
    }
}

} // namespace

// Its address serves as the mark of a DelphiScript unit: ListScriptProcedures compares what
// FindCodeDesigner answers with it.
const TMetaClass TScriptCodeDesigner_Class("TScriptCodeDesigner", &TCodeDesignerClass);

namespace {

// At the module's load, before any list is asked for.
[[maybe_unused]] const bool cScriptCodeDesignerRegistered = [] {
    // This initialiser must stay below the class object it registers, since objects of one file
    // are initialised in the order of their definition.
    RegisterCodeDesigner(&TScriptCodeDesigner_Class, QStringLiteral("pas"), true);
    RegisterCodeDesigner(&TScriptCodeDesigner_Class, QStringLiteral("pas"), false);
    return true;
}();

} // namespace

void ListScriptProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into,
                          TProcKind Kind) {
    // Changes the caller's list for good: names come out sorted, and a routine met twice, as by a
    // forward declaration and its body, is listed once.
    Into.SetDuplicates(dupIgnore);
    Into.SetSorted(true);
    const QString ext = FileExtOf(FileName);
    // EnableBasic's routines are written as VBScript's ("Sub Main").
    if (IsVbsExt(ext) || IsBasExt(ext) || IsJsExt(ext))
        return ListEngineScriptProcedures(!IsJsExt(ext), ScriptText, Into, Kind);
    if (IsEncodedExt(ext)) {
        // A damaged block has no routines; running it reports the fault.
        try {
            // Decoding is done before the reader starts, so a damaged block leaves the list
            // without additions.
            ListEngineScriptProcedures(SameExt(ext, ".vbe"), DecodeEncodedScript(ScriptText), Into, Kind);
        } catch (const EEncodedScriptError&) {}
        return;
    }
    // Tcl units and unknown extensions end here with an empty result unless this designer is the
    // one registered for them.
    if (FindCodeDesigner(ext) != &TScriptCodeDesigner_Class) return;
    TScriptCodeDesigner(ScriptText).GetMethods(Kind, Into);
}

void TScriptCodeDesigner::GetMethods(TProcKind Kind, TStringList& Into) const {
    // Held in a variable so that the pointer given to the parser stays valid through the whole
    // loop.
    const QByteArray text = FSource.toUtf8();
    TModuleParser parser;
    parser.SetSource(text.constData());
    while (parser.NextSignificantToken() != tkEof) {
        // Other tokens are passed over, so the word "procedure" inside a string literal starts no
        // heading.
        if (parser.Token() != tkResWord && parser.Token() != tkIdentifier) continue;
        const QString word = parser.GetTokenString().toLower();
        const bool isFunction = word == QLatin1String("function");
        if (!isFunction && word != QLatin1String("procedure")) continue;
        QString name;
        // A heading that does not fit Kind has still been read, and the search goes on from where
        // it ended.
        if (ReadRoutineHeading(parser, isFunction, Kind, name)) Into.Add(name);
    }
}

// ---- display texts

namespace {

// Counts the objects being written at one time. Three may stand inside each other; a fourth is
// given as its class name and "(...)".
constexpr int cMaxObjectDepth = 3;

// Value, Array and Object call each other to write nested data. FPath holds the objects whose text
// is under way, from the outermost inwards, and so stops both cycles and too deep nesting.
class TDisplayText {
public:
    explicit TDisplayText(QChar AQuote)
        : FQuote(AQuote) {}

    QString Value(const TScriptValue& AValue, bool Detailed) {
        const TScriptValue& value = AValue.Deref();
        switch (value.Kind()) {
        case TScriptValue::vkArray:
            return Array(value.AsArray());
        case TScriptValue::vkText:
            return Quoted(value.AsText());
        case TScriptValue::vkNull:
            return QStringLiteral("Null");
        case TScriptValue::vkEmpty:
            // Empty and Null differ: Empty leaves no text at all, even between the commas of an
            // array.
            return QString();
        case TScriptValue::vkObject: {
            TScriptable* object = VariantToObject(value);
            if (object && Detailed) return Object(object);
            return QStringLiteral("(Object)");
        }
        default:
            return value.AsText();
        }
    }

    QString Object(TScriptable* AObject) {
        if (!AObject) return QStringLiteral("Nil");
        const QString className = AObject->ScriptClass() ? AObject->ScriptClass()->ClassName() : QString();
        // An object met again inside its own text, for instance through an array that leads back
        // to it, is cut short here instead of recursing without end.
        if (FPath.count(AObject) || int(FPath.size()) >= cMaxObjectDepth)
            return className + QStringLiteral(" (...)");
        FPath.insert(AObject);
        const QString published = Published(AObject);
        const QString script = ScriptProperties(AObject);
        // Taken off again once written, so the same object may appear in full twice side by side,
        // as in an array that holds it two times.
        FPath.erase(AObject);
        QString inner = published;
        // The comma stands only between two non-empty parts, giving for example "TButton (Name:
        // 'OK', Width = 75)".
        if (!published.isEmpty() && !script.isEmpty()) inner += QStringLiteral(", ");
        return className + QStringLiteral(" (") + inner + script + u')';
    }

private:
    QString Quoted(const QString& S) const {
        QString doubled = S;
        // Doubling keeps the end of the text recognisable: with a single quote, it's becomes
        // 'it''s'.
        doubled.replace(FQuote, QString(2, FQuote));
        return FQuote + doubled + FQuote;
    }

    QString Array(const TScriptArray& Items) {
        QStringList parts;
        // Items are written in detail even when the array is itself a property's value; this is
        // the way one object's text comes to hold another's.
        for (const TScriptValue& item : Items)
            parts << Value(item, true);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }

    // The component's name. Its other published properties are the registry's (below), under
    // the names a script uses: the widget's own Qt properties (geometry flags, style sheets)
    // are no names of the script's and are left out.
    static QString Published(TScriptable* AObject) {
        if (AObject->ScriptName().isEmpty()) return QString();
        return QStringLiteral("Name: '%1'").arg(AObject->ScriptName());
    }

    // The registry's properties of the object's class and its ancestors; a getter that
    // fails is left out.
    QString ScriptProperties(TScriptable* AObject) {
        const TClass cls = AObject->ScriptClass();
        QStringList names;
        GetPropertyNames(cls, names);
        QStringList parts;
        for (const QString& name : names) {
            // Published has written the name already, so it is not repeated here.
            if (name.compare(QLatin1String("ComObject"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                continue;
            const TPropertyInfo* info = FindProperty(cls, name);
            // An indexed property needs arguments that are not at hand, and one without a getter
            // cannot be read.
            if (!info || info->IndexCount > 0 || !info->Getter) continue;
            try {
                // Showing an object runs the getter of each property that is listed, so a getter
                // with effects has them here too.
                const TScriptValue v = info->Getter(AObject, cls, {});
                // A null value reads "nil" here, not "Null". Value is asked without detail, so a
                // property that is an object reads "(Object)" and is not opened.
                parts << name + QStringLiteral(" = ") +
                             (v.Deref().IsNull() ? QStringLiteral("nil") : Value(v, false));
            } catch (...) {}
        }
        return parts.join(QStringLiteral(", "));
    }

    QChar FQuote;
    std::set<const TScriptable*> FPath;
};

} // namespace

QString VariantToDisplayText(const TScriptValue& Value, QChar Quote, bool Detailed) {
    // A fresh object for each call, so the path of objects starts empty.
    return TDisplayText(Quote).Value(Value, Detailed);
}

QString ObjectToDisplayText(TScriptable* Object, QChar Quote) {
    return TDisplayText(Quote).Object(Object);
}

} // namespace quillrun
