// RT_Util_imp: the utility routines for scripts; here the routines whose trailing
// parameters a script may leave out (method kind 5). A call with a count of arguments the
// routine does not take is a script error naming it.
#include <utility>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/RT_Strings.h"

namespace script_bindings {

namespace {

// A given slash is the first character of the script's value (character 0 for an empty one).
QString FirstChar(const QString& s) {
    return s.isEmpty() ? QString(QChar(0)) : s.left(1);
}

QString AddSlash_W(const QString& s, const QString& slash) {
    return ::AddSlash(s, FirstChar(slash));
}
QString RemoveSlash_W(const QString& s, const QString& slash) {
    return ::RemoveSlash(s, FirstChar(slash));
}
QString AddStartSlash_W(const QString& s, const QString& slash) {
    return ::AddStartSlash(s, FirstChar(slash));
}
void ShowInfo_W(const QString& s, const QString& caption) {
    ::ShowInfo(s, caption);
}
void ShowError_W(const QString& s, const QString& caption) {
    ::ShowError(s, caption);
}
void ShowWarning_W(const QString& s, const QString& caption) {
    ::ShowWarning(s, caption);
}
void BeginHourGlass_W(int32_t cursor) {
    ::BeginHourGlass(cursor);
}
bool OpenPDFFile_W(const QString& name, int32_t page) {
    return ::OpenPDFFile(name, page);
}

} // namespace

void Register_RT_Util_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    ModuleBindingLists().Add(QStringLiteral("RT_Util_imp.Records"));
    const TScriptValue empty{QString()};
    const TScriptValue backslash{QStringLiteral("\\")};
    BindDefaultRoutine("ShowInfo", ScriptRoutine(&ShowInfo_W), {empty});
    BindDefaultRoutine("ShowError", ScriptRoutine(&ShowError_W), {empty});
    BindDefaultRoutine("ShowWarning", ScriptRoutine(&ShowWarning_W), {empty});
    BindDefaultRoutine("ModifyStringByControlString", ScriptRoutine(&::ModifyStringByControlString),
                       {empty, TScriptValue(true)});
    BindDefaultRoutine("ModifyStringByControlStringW", ScriptRoutine(&::ModifyStringByControlStringW),
                       {empty, TScriptValue(true)});
    BindDefaultRoutine("HexStringToBinaryString", ScriptRoutine(&::HexStringToBinaryString),
                       {TScriptValue(int32_t{0})});
    BindDefaultRoutine("BeginHourGlass", ScriptRoutine(&BeginHourGlass_W), {TScriptValue(int32_t{-11})});
    BindDefaultRoutine("AddSlash", ScriptRoutine(&AddSlash_W), {backslash});
    BindDefaultRoutine("RemoveSlash", ScriptRoutine(&RemoveSlash_W), {backslash});
    BindDefaultRoutine("AddStartSlash", ScriptRoutine(&AddStartSlash_W), {backslash});
    BindDefaultRoutine("OpenPDFFile", ScriptRoutine(&OpenPDFFile_W), {TScriptValue(int32_t{1})});
}

} // namespace script_bindings
