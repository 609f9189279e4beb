// RT_FileUtil_imp: file-name checks and conversions relative to the program, searches along
// the program's search places, macro descriptions and the recursive file-mask search for
// scripts, with the handler type TFileFunction.
#include <utility>

#include "platform/StringList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

// Texts that the routines keep to 255 characters cross as such.
QString Short(const QString& s) {
    return s.left(255);
}

QString ConvertPartialPathToExeFileName_W(const QString& s) {
    return Short(::ConvertPartialPathToExeFileName(Short(s)));
}

QString CurrentModuleName_W() {
    return Short(::CurrentModuleName());
}

QString ConvertFileNameToExeSystemFileName_W(const QString& s) {
    return Short(::ConvertFileNameToExeSystemFileName(Short(s)));
}

bool ValidDosFileName_W(const QString& name) {
    return ::ValidDosFileName(Short(name));
}

QString GetMacroDescription_W(const QString& fileName) {
    return Short(::GetMacroDescription(Short(fileName)));
}

bool IsPathRelative_W(const QString& path) {
    return ::IsPathRelative(Short(path));
}

// The list is a script's string list (a TStrings object); the paths found are added to it.
void GetAllFilePathsMatchingMask_W(TScriptStrings* list, const QString& startDir, const QString& mask,
                                   bool scanSubFolders) {
    if (!list) throw EScriptError(QStringLiteral("GetAllFilePathsMatchingMask needs a string list"));
    TStringList found;
    ::GetAllFilePathsMatchingMask(found, startDir, mask, scanSubFolders);
    QStringList lines = list->Get();
    for (int32_t i = 0; i < found.Count(); ++i)
        lines << found[i];
    list->Set(lines);
}

} // namespace

void Register_RT_FileUtil_imp() {
    const TBindingUnitStart unit("RT_FileUtil_imp");
    if (!unit) return;
    ModuleBindingLists().Add(QStringLiteral("RT_FileUtil_imp.Records"));
    BindRoutine("ConvertPartialPathToExeFileName", ScriptRoutine(&ConvertPartialPathToExeFileName_W));
    BindRoutine("CurrentModuleName", ScriptRoutine(&CurrentModuleName_W));
    BindRoutine("ConvertFileNameToExeSystemFileName", ScriptRoutine(&ConvertFileNameToExeSystemFileName_W));
    BindRoutine("ExistAnyWhere", ScriptRoutine(&::ExistAnyWhere));
    BindRoutine("ExistAnyWhereAsTemplate", ScriptRoutine(&::ExistAnyWhereAsTemplate));
    BindRoutine("FindFileAnyWhere", ScriptRoutine(&::FindFileAnyWhere));
    BindDefaultRoutine("ValidFileName", ScriptRoutine(&::ValidFileName),
                       {TScriptValue(true), TScriptValue(true)});
    BindRoutine("ValidDosFileName", ScriptRoutine(&ValidDosFileName_W));
    BindRoutine("GetMacroDescription", ScriptRoutine(&GetMacroDescription_W));
    BindRoutine("IsPathRelative", ScriptRoutine(&IsPathRelative_W));
    BindRoutine("GetAllFilePathsMatchingMask", ScriptRoutine(&GetAllFilePathsMatchingMask_W));

    RegisterEventType(
        QStringLiteral("TFileFunction"),
        TScriptSignature{
            {TParamDesc{QStringLiteral("string"), 4, false, true}}, QStringLiteral("Boolean"), mkMethod, {}});
}

} // namespace script_bindings
