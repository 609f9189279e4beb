// The VBScript library's common ground: reading the arguments of a routine (last first, as
// variadic routines get them), VBScript's coercions, and its run-time errors with their
// numbers. Private to the VBScript engine.
#pragma once

#include <cstdint>
#include <functional>

#include <QDate>
#include <QString>

#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptObject.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCScriptValue.h"

class TDelphiRunner;

namespace vbs_lib {

// The description VBScript gives a run-time error number; empty for a number it has none for.
QString ErrorDescription(int64_t number);
// Raises the run-time error: its description, with ": '<name>'" when a routine is named, is
// the error's message; the number waits for Err (TakeRaised).
[[noreturn]] void Raise(int64_t number, const QString& name = {});
// The number and description of the error last raised with this message (its last line),
// taken once; false when the message is not the last raised.
bool TakeRaised(const QString& message, int64_t& number, QString& description);
// As TakeRaised, leaving the error for a later TakeRaised.
bool PeekRaised(const QString& message, int64_t& number, QString& description);
// Records an error a host object or the executor reported, for TakeRaised.
void NoteRaised(const QString& message, int64_t number, const QString& description);

const TScriptValue& D(const TScriptValue& v);
// Argument n (from 0) of a routine's arguments given last first; error 450 when it has
// fewer.
const TScriptValue& Arg(TScriptArgs args, size_t n);
// Error 450 unless lo..hi arguments are given.
void Need(TScriptArgs args, size_t lo, size_t hi, const char* name);

int64_t RoundEven(double x);
int64_t ToLong(const TScriptValue& v);
double ToDouble(const TScriptValue& v);
QString ToText(const TScriptValue& v);
// Days since 30 December 1899 (the fraction the time); error 13 for a text no date reads.
double ToDate(const TScriptValue& v);
const QDateTime& DateBase();
// A date as VBScript shows it as text (CStr, "&"): the short US form, "M/D/YYYY h:mm:ss AM",
// the day alone at midnight, the time alone on day 0.
QString DateShown(double days);
QDate DateOf(const TScriptValue& v);
// A VBScript condition's truth: any non-zero number, Null as False; error 13 for a value
// that is no number.
bool Truth(const TScriptValue& v);

// The routine "vbs_<name>" taking lo..hi arguments (error 450 otherwise).
template <class F> TMethodInfo* Variadic(const char* name, size_t lo, size_t hi, F f) {
    return RegisterLanguageMethod(&TVbScriptRunner_Class, u"vbs_"_qs + QLatin1String(name),
                                  ScriptVariadic([f, lo, hi, name](TScriptable*, TClass, TScriptArgs args) {
                                      Need(args, lo, hi, name);
                                      return TScriptValue(f(args));
                                  }));
}

// MsgBox's answer for the dialog's result (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No); a box closed without a button answers as its Cancel (or its only button).
int32_t MsgBoxAnswer(int32_t modalResult, int32_t buttons);
// The host's message box of MsgBox's buttons argument (the buttons, the icon), answered as
// MsgBoxAnswer answers.
int32_t ShowMsgBox(const QString& prompt, int32_t buttons, const QString& title);

// A member's failure as the executor hands it to Err: the run-time error number as a
// VBScript error code.
TScriptResult MemberFailure(TExcepInfo* info, int64_t number);

// The hidden member that answers an object's TypeName, for the objects of the unit's
// classes and the RegExp objects.
inline const QString cTypeNameMember = QStringLiteral("__TypeName");

// A new RegExp object.
TScriptObjectPtr MakeRegExp();

// The variables that the pieces of Execute made in one run of a routine, which the routine's
// hidden variable "__vbdyn" holds: they last as long as that run, and its later statements
// and pieces reach them. Its names are the pieces' variables, the latest piece's first.
class TVbRoutineScope final : public TScriptObject {
public:
    // A piece's program as the host sees it, and what keeps that program.
    void Add(TScriptObjectPtr names, std::shared_ptr<void> keep) {
        FPieces.push_back({std::move(names), std::move(keep)});
    }
    // The pieces end now (their engine ends before the run that holds this).
    void Clear() {
        FEntries.clear();
        FPieces.clear();
    }
    int32_t GetIDOfName(const QString& name) override;
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override;

private:
    struct TPiece {
        TScriptObjectPtr Names;
        std::shared_ptr<void> Keep;
    };
    std::vector<TPiece> FPieces;
    // Per number: the piece and its member's number.
    std::vector<std::pair<size_t, int32_t>> FEntries;
};

// What the maker of objects asks of the engine.
struct TVbFactoryHooks {
    // Runs the text of Execute (global false) or ExecuteGlobal for the program that asked;
    // scope: the TVbRoutineScope of the routine's run that runs Execute, else nullptr. A
    // failure is the call's, its number noted for Err.
    std::function<TScriptResult(const QString& text, bool global, TScriptObjectPtr scope, TExcepInfo* info)>
        Execute;
    // A class that a text of ExecuteGlobal declared: its spec and the program of its routines.
    std::function<bool(const QString& lower, QString& spec, std::function<TDelphiRunner*()>& program)>
        FindClass;
};
// The maker of objects ("__vbnew(class, spec)"): RegExp, or an object of a class of the
// unit described by spec ("?": one that ExecuteGlobal declared), whose members call the
// routines of the program that program answers (nullptr once the program is gone); with
// Eval, GetRef, "__vbexecute(text, global[, scope])", "__vbscope(0)" (a new TVbRoutineScope)
// and "__vbname(name, explicit[, scope[, variable]])".
TScriptObjectPtr MakeObjectFactory(std::function<TDelphiRunner*()> program, TVbFactoryHooks hooks = {});

void RegisterBasics();
void RegisterFunctions();

} // namespace vbs_lib
