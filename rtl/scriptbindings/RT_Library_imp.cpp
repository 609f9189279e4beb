// RT_Library_imp: library kinds and the library identifier routines for scripts, with the
// members of TLibIdentifierKind as constants.
#include <utility>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_Library.h"

namespace script_bindings {

// Binds the library tests and identifier routines directly to the runtime's global functions,
// without wrappers, and then adds the identifier kinds as integer constants.
void Register_RT_Library_imp() {
    const TBindingUnitStart unit("RT_Library_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    // The records list is added although this unit binds no record types into it.
    lists.Add(QStringLiteral("RT_Library_imp.Records"));
    // The leading colons select the global function even if script_bindings should hold one of the
    // same name.
    BindRoutine("IsIntLibrary", ScriptRoutine(&::IsIntLibrary));
    BindRoutine("IsDBLibrary", ScriptRoutine(&::IsDBLibrary));
    BindRoutine("IsDesignLibraryFile", ScriptRoutine(&::IsDesignLibraryFile));
    BindRoutine("IsCompositeLibrary", ScriptRoutine(&::IsCompositeLibrary));
    BindRoutine("CompareLibraryIdentifiers", ScriptRoutine(&::CompareLibraryIdentifiers));
    BindRoutine("ConvertLibraryIdentifier", ScriptRoutine(&::ConvertLibraryIdentifier));
    BindRoutine("CalculateLibraryIdentifier", ScriptRoutine(&::CalculateLibraryIdentifier));
    BindRoutine("GetLibIdentifierKindFromString", ScriptRoutine(&::GetLibIdentifierKindFromString));
    BindRoutine("GetLibIdentifierKindFromIdentifier", ScriptRoutine(&::GetLibIdentifierKindFromIdentifier));

    TBindingList& constants = lists.Add(QStringLiteral("RT_Library_imp.Constants"));
    // The number is taken from the enumerator itself, so the script constant follows the enum if
    // its members are renumbered. The cast passes it as a plain integer, which is the form scripts
    // compare and store.
    BindConstant(constants, "eLibIdentifierKind_Any", int32_t(eLibIdentifierKind_Any));
    BindConstant(constants, "eLibIdentifierKind_NameNoType", int32_t(eLibIdentifierKind_NameNoType));
    BindConstant(constants, "eLibIdentifierKind_NameWithType", int32_t(eLibIdentifierKind_NameWithType));
    BindConstant(constants, "eLibIdentifierKind_FullPath", int32_t(eLibIdentifierKind_FullPath));
}

} // namespace script_bindings
