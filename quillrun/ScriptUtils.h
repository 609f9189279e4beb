// Small pieces the scripting system shares: the internal error, a string list that owns its
// objects, where a script's text and form text come from (an open editor document, else the
// disk), file kinds by extension, the project's stored start procedure ("Quillrun" /
// "StartProcName": the module relative to the project, ">", the routine), numbered run
// parameters, the routines a script defines, and the text the debugger shows for a value.
//
// Paths: kept as they were given or stored (never upper-cased); stored texts written with
// "\" or a drive letter are turned into "/" paths where they are read (LocalPath).
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptValue.h"

namespace quillrun {

// Errors the user cannot mend.
RACKMERE_DECLARE_EXCEPTION(EInternalError, Exception)

// The text an error box shows for an exception.
inline QString ErrorText(const std::exception& E) {
    if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
    return QString::fromUtf8(E.what());
}

// Sets a flag for its life and clears it however the scope ends.
class TFlagScope {
public:
    explicit TFlagScope(bool& AFlag)
        : FFlag(AFlag) {
        FFlag = true;
    }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// "Internal error.\r\nNo such interface(s) supported:\r\n<Names>"
[[noreturn]] void RaiseNoInterface(const QString& Names);
// "Internal error in procedure <ProcName>\r\nPlease restart application and contact Varnox Limited."
[[noreturn]] void RaiseInternalError(const QString& ProcName);

// A string list that owns the objects of its items: clearing it, destroying it or putting
// another object in an item's place frees them. Objects are string lists themselves, which
// is all the lists of the scripting system hold (project → modules → procedures).
class TObjectStringList : public TStringList {
public:
    TObjectStringList() = default;
    ~TObjectStringList() override;
    TObjectStringList(const TObjectStringList&) = delete;
    TObjectStringList& operator=(const TObjectStringList&) = delete;

    int AddOwned(const QString& S, std::unique_ptr<TStringList> Object);
    void PutOwned(int Index, std::unique_ptr<TStringList> Object);
    TStringList* Owned(int Index) const { return static_cast<TStringList*>(Objects(Index)); }
    void Delete(int Index);
    void Clear();
    void FreeObjects();
};

using TOleVariantArray = std::vector<QVariant>;

// File kinds by extension (with its dot), ignoring case.
bool IsPasExt(const QString& Ext);
bool IsBasExt(const QString& Ext);
bool IsJsExt(const QString& Ext);
bool IsTclExt(const QString& Ext);
bool IsVbsExt(const QString& Ext);
// The extension with its dot; empty when the name has none.
QString FileExtOf(const QString& FileName);
// .pas, .bas, .tcl, .vbs or .js.
bool IsScriptFile(const QString& FileName);
// .pas, .vbs or .js: the kinds whose units may have a form.
bool IsFormScriptFile(const QString& FileName);
bool IsAbsolutePath(const QString& FileName);
// The script's form file: the extension replaced by ".dfm".
QString GetFormFileName(const QString& FileName);

// A stored path as this system uses it: "\" becomes "/", and a drive letter ("C:") goes,
// so "C:\P\Main.pas" reads "/P/Main.pas". Letter case is kept.
QString LocalPath(const QString& Stored);

// Completes each name from the other (extension, then folder) before comparing them
// ignoring case: "Unit1" and "/S/Unit1.pas" are the same script.
bool SameScriptFileName(const QString& A, const QString& B);

// The open editor's text (unsaved edits included) when the client has the document open
// in a text editor, else the file read from disk; a missing file raises.
QString GetScriptText(const QString& FileName);
// The open form editor's text, else the form file beside a form script, else empty.
QString GetFormText(const QString& FileName);

// Module and procedure joined by ">"; split at the first ">" (no ">": all module).
QString FormatStartProcName(const QString& Module, const QString& ProcName);
void SplitStartProcName(const QString& Text, QString& Module, QString& ProcName);
InterfacePtr<IOptionsStorage> GetProjectOptionsStorage(const QString& ProjectFile);
// The stored start procedure of an open project, its module made a full path (the
// project's document of that name when it has one); false when the project, its storage
// or the entry is missing, or the module is neither a document of it nor a file on disk.
bool GetProjectStartProcedure(const QString& ProjectFile, QString& ModuleFile, QString& ProcName);
void SetProjectStartProcedure(const QString& ProjectFile, const QString& ModuleFile, const QString& ProcName);

// Full paths of the project's script documents in project order (open, else loaded hidden).
QStringList GetProjectScriptFiles(const QString& ProjectFile);
QStringList ListScriptDocuments(const InterfacePtr<IProject>& Project);
// The project's full path; empty for the free-documents project.
QString GetProjectPathOrEmpty(const InterfacePtr<IProject>& Project);

// "Param<N>=value" entries (N from 1, name case-sensitive) into elements N-1; gaps stay
// empty, other names are ignored, an index below 1 shows an error and is skipped.
void ParseScriptParameters(const QString& Text, TOleVariantArray& Params);

// The routines of a DelphiScript text whose signature fits: parameterless procedures,
// procedures of one string "Parameters", functions of one string "Parameters" returning a
// string, or all. Names keep a "Class." prefix. Sorted, without duplicates.
enum class TProcKind { Object, Generate, Configure, All };
void ListScriptProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into,
                          TProcKind Kind);
inline void ListObjectProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into) {
    ListScriptProcedures(FileName, ScriptText, Into, TProcKind::Object);
}
inline void ListGenerateProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into) {
    ListScriptProcedures(FileName, ScriptText, Into, TProcKind::Generate);
}
inline void ListConfigureProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into) {
    ListScriptProcedures(FileName, ScriptText, Into, TProcKind::Configure);
}
inline void ListAllProcedures(const QString& FileName, const QString& ScriptText, TStringList& Into) {
    ListScriptProcedures(FileName, ScriptText, Into, TProcKind::All);
}

// The code designer of DelphiScript units, registered for "pas" (for units and for other
// sources) when the scripting module loads: ListScriptProcedures asks the designer the
// registry holds for a file's extension, and lists nothing for one without a designer.
extern const TMetaClass TScriptCodeDesigner_Class;
class TScriptCodeDesigner {
public:
    explicit TScriptCodeDesigner(const QString& Source)
        : FSource(Source) {}
    // The routines whose signature fits Kind; a name written A.B stays A.B.
    void GetMethods(TProcKind Kind, TStringList& Into) const;

private:
    QString FSource;
};

// What the debugger shows for an evaluated value: texts quoted with Quote (inner quotes
// doubled), arrays as "[a, b]" per dimension, objects (Detailed) as their class name with
// their properties, "(Object)" otherwise. Objects met again inside themselves show as
// "(...)" and nesting stops after a few levels, so cycles and deep graphs end.
QString VariantToDisplayText(const TScriptValue& Value, QChar Quote, bool Detailed);
QString ObjectToDisplayText(TScriptable* Object, QChar Quote);

} // namespace quillrun
