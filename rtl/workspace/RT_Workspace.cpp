/*
 * Reaches the workspace that another module exports, beside lookups that need no workspace:
 * violation defaults, level colours and the parsing of harness names. GetWorkspace is the centre:
 * it answers from an override when one is set, otherwise through an export bound on demand, and a
 * bound export is checked again before it is reused. IsFreeDocument and GetProjectOfDocument start
 * from it and fall back to a plain answer where a link is absent. The release manager and the
 * current view come through the client instead. Module, export and override live in function-local
 * statics that all callers share.
 */
#include "rtl/workspace/RT_Workspace.h"

#include <iterator>

#include <QDir>

#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace {

// Indexed by TErrorKind.
const struct {
    TErrorLevel DefaultLevel;
    TErrorGroup Group;
    // Turned into a QString as Latin-1 on each lookup, so a description must keep to characters of
    // that set.
    const char* Description;
} kViolationTypes[] = {
    {eErrorLevelWarning, eErrorGroupMisc, "Off-grid object"}, // eError_OffGridObject
    {eErrorLevelWarning, eErrorGroupMisc,
     "Object not completely within sheet boundaries"}, // eError_OffDocumentObject
    {eErrorLevelError, eErrorGroupDocument,
     "Missing child sheet for sheet symbol"}, // eError_MissingChildDocument
    {eErrorLevelWarning, eErrorGroupDocument,
     "Missing sub-Project sheet for component"}, // eError_MissingChildProject
    {eErrorLevelError, eErrorGroupDocument,
     "Port not linked to parent sheet symbol"}, // eError_PortNotLinkedToSheetSymbol
    {eErrorLevelError, eErrorGroupDocument,
     "Sheet Entry not linked to child sheet"},                            // eError_SheetEntryNotLinkedToPort
    {eErrorLevelWarning, eErrorGroupDocument, "Duplicate sheet numbers"}, // eError_DuplicateDocumentNumbers
    {eErrorLevelWarning, eErrorGroupNet, "Unconnected wires"},            // eError_UnconnectedWire
    {eErrorLevelWarning, eErrorGroupNet, "Unconnected objects in net"},   // eError_UnconnectedNetItem
    {eErrorLevelWarning, eErrorGroupNet, "Nets with no driving source"},  // eError_NetWithNoDrivingSource
    {eErrorLevelError, eErrorGroupNet,
     "Nets containing floating input pins"}, // eError_FloatingInputPinsOnNet
    {eErrorLevelError, eErrorGroupNet,
     "Nets with possible connection problems"}, // eError_DifferentConnectionCodesOnNet
    {eErrorLevelError, eErrorGroupNet,
     "Nets containing multiple similar objects"}, // eError_MultipleSameConnectionCodeOnNet
    {eErrorLevelWarning, eErrorGroupNet, "Nets with multiple names"}, // eError_MultipleNamesForNet
    {eErrorLevelWarning, eErrorGroupNet,
     "Adding Items from hidden net to net"}, // eError_AddingItemsFromHiddenNetToNet
    {eErrorLevelWarning, eErrorGroupNet, "Adding hidden net to sheet"}, // eError_AddingHiddenNet
    {eErrorLevelWarning, eErrorGroupNet,
     "Global Power-Object scope changes"},                                // eError_PowerObjectScopeChange
    {eErrorLevelWarning, eErrorGroupNet, "Net Parameters with no name"},  // eError_NetParameterInvalidName
    {eErrorLevelWarning, eErrorGroupNet, "Net Parameters with no value"}, // eError_NetParameterInvalidValue
    {eErrorLevelWarning, eErrorGroupBus,
     "Mismatched Bus-Section index ordering"}, // eError_MismatchedBusSectionOrdering
    {eErrorLevelWarning, eErrorGroupBus,
     "Mismatched Generics on bus (First Index) "}, // eError_MismatchedFirstGenericIndex
    {eErrorLevelWarning, eErrorGroupBus,
     "Mismatched Generics on bus (Second Index) "}, // eError_MismatchedSecondGenericIndex
    {eErrorLevelWarning, eErrorGroupBus,
     "Mismatched electrical types on bus"},                           // eError_MismatchedIOTypeOnBus
    {eErrorLevelWarning, eErrorGroupBus, "Bus indices out of range"}, // eError_BusIndexOutOfRange
    {eErrorLevelError, eErrorGroupBus, "Bus range syntax errors"},    // eError_RangeSyntaxError
    {eErrorLevelError, eErrorGroupBus, "Illegal bus definitions"},    // eError_IllegalBusDefinition
    {eErrorLevelError, eErrorGroupBus, "Illegal bus range values"},   // eError_IllegalBusRangeValue
    {eErrorLevelWarning, eErrorGroupBus, "Mismatched bus widths"},    // eError_MismatchedBusWidths
    {eErrorLevelWarning, eErrorGroupBus,
     "Mismatched bus label ordering"}, // eError_MismatchedBusLabelOrdering
    {eErrorLevelWarning, eErrorGroupBus,
     "Mixed generic and numeric bus labeling"}, // eError_MixedGenericAndNumericBusLabels
    {eErrorLevelWarning, eErrorGroupComponent,
     "Un-Designated parts requiring annotation"}, // eError_UnDesignatedPart
    {eErrorLevelError, eErrorGroupComponent,
     "Duplicate Part Designators"}, // eError_DuplicateComponentDesignator
    {eErrorLevelError, eErrorGroupDocument,
     "Duplicate Sheet Symbol Names"},                     // eError_DuplicateSheetSymbolDesignator
    {eErrorLevelError, eErrorGroupNet, "Duplicate Nets"}, // eError_DuplicateNets
    {eErrorLevelWarning, eErrorGroupComponent,
     "Components with duplicate pins"}, // eError_DuplicatePinsInComponent
    {eErrorLevelError, eErrorGroupComponent,
     "Sheet Symbol with duplicate entries"}, // eError_DuplicateSheetEntrysInSheetSymbol
    {eErrorLevelWarning, eErrorGroupNet,
     "Sheets containing duplicate ports"}, // eError_DuplicatePortsInDocument
    {eErrorLevelError, eErrorGroupComponent,
     "Components containing duplicate sub-parts"}, // eError_DuplicateSubParts
    {eErrorLevelError, eErrorGroupComponent,
     "Mismatched hidden pin connections"}, // eError_MismatchedHiddenPinConnections
    {eErrorLevelError, eErrorGroupComponent, "Mismatched pin visibility"}, // eError_MismatchedPinVisibility
    {eErrorLevelNoReport, eErrorGroupParameters,
     "Same parameter containing different values"}, // eError_SameParameterWithDifferentValues
    {eErrorLevelError, eErrorGroupParameters,
     "Same parameter containing different types"}, // eError_SameParameterWithDifferentTypes
    {eErrorLevelWarning, eErrorGroupComponent, "Missing Component Models"}, // eError_MissingModel
    {eErrorLevelWarning, eErrorGroupComponent,
     "Models Found in Different Model Locations"}, // eError_ModelInDifferentLocation
    {eErrorLevelError, eErrorGroupComponent,
     "Missing Component Models in Model Files"},                              // eError_MissingModelInFile
    {eErrorLevelWarning, eErrorGroupComponent, "Duplicate Component Models"}, // eError_DuplicateModelsFound
    {eErrorLevelError, eErrorGroupComponent,
     "Missing Component Model Parameters"}, // eError_MissingModelParameter
    {eErrorLevelError, eErrorGroupComponent,
     "Errors in Component Model Parameters"}, // eError_ErrorInModelParameter
    {eErrorLevelWarning, eErrorGroupComponent,
     "Component Implementations with duplicate pins usage"}, // eError_DuplicatePinsInPortMap
    {eErrorLevelError, eErrorGroupComponent,
     "Component Implementations with invalid pin mappings"}, // eError_MissingPinInPortMap
    {eErrorLevelWarning, eErrorGroupComponent,
     "Component Implementations with missing pins in sequence"}, // eError_MissingPinsPortMapSequence
    {eErrorLevelWarning, eErrorGroupComponent,
     "Components with duplicate Implementations"}, // eError_DuplicateImplementation
    {eErrorLevelWarning, eErrorGroupComponent,
     "Unused sub-part in component"}, // eError_UnusedPartInComponent
    {eErrorLevelWarning, eErrorGroupComponent,
     "Extra pin found in component display mode"}, // eError_ExtraPinInComponentDisplayMode
    {eErrorLevelWarning, eErrorGroupComponent,
     "Missing pin found in component display mode"}, // eError_MissingPinInComponentDisplayMode
    {eErrorLevelError, eErrorGroupBus,
     "Mismatched Bus/Wire object on Wire/Bus"},                          // eError_MismatchedBusAndWire
    {eErrorLevelWarning, eErrorGroupNet, "Floating net labels"},         // eError_FloatingNetLabel
    {eErrorLevelWarning, eErrorGroupNet, "Floating power objects"},      // eError_FloatingPowerObject
    {eErrorLevelNoReport, eErrorGroupNet, "Nets with only one pin"},     // eError_SinglePinNet
    {eErrorLevelWarning, eErrorGroupNet, "Signals with no load"},        // eError_SignalWithNoLoad
    {eErrorLevelError, eErrorGroupNet, "Signals with no driver"},        // eError_SignalWithNoDriver
    {eErrorLevelError, eErrorGroupNet, "Signals with multiple drivers"}, // eError_SignalWithMultipleDrivers
    {eErrorLevelWarning, eErrorGroupNet, "Auto-Assigned Ports To Device Pins"}, // eError_AutoAssignedPin
    {eErrorLevelNoReport, eErrorGroupMisc, "NoError"},                          // eError_NoError
    {eErrorLevelError, eErrorGroupDocument,
     "Multiple Top-Level Documents"}, // eError_MultipleTopLevelDocuments
    {eErrorLevelFatal, eErrorGroupDocument,
     "Multiple Configuration Targets"},                                 // eError_MultipleConfigurationTargets
    {eErrorLevelError, eErrorGroupDocument, "Conflicting Constraints"}, // eError_ConflictingConstraints
    {eErrorLevelError, eErrorGroupDocument,
     "Missing Configuration Target"}, // eError_MissingConfigurationTarget
    {eErrorLevelWarning, eErrorGroupDocument, "Unique Identifiers Errors"}, // eError_DuplicateUniqueIDs
    {eErrorLevelError, eErrorGroupNet,
     "Missing Positive Net in Differential Pair"}, // eError_DifferentialPairMissingPositiveNet
    {eErrorLevelError, eErrorGroupNet,
     "Missing Negative Net in Differential Pair"}, // eError_DifferentialPairMissingNegativeNet
    {eErrorLevelError, eErrorGroupNet,
     "Same Net used in Multiple Differential Pairs"}, // eError_DifferentialPairSameNetInMultiplePairs
    {eErrorLevelError, eErrorGroupNet,
     "Differential Pair Unproperly Connected to Device"}, // eError_DifferentialPairMisConnected
    {eErrorLevelWarning, eErrorGroupNet,
     "Differential Pair Net Connection Polarity Inversed"}, // eError_DifferentialPairInversedPolarity
    {eErrorLevelError, eErrorGroupNet,
     "Differential Pair Net Unconnected To Differerential Pair Pin"}, // eError_DifferentialPairUnconnectedNet
    {eErrorLevelWarning, eErrorGroupConstraint,
     "Constraint Port Without Pin in Configuration"}, // eError_ConstraintPortWithoutPin
    {eErrorLevelWarning, eErrorGroupConstraint,
     "Constraint Board Not Found in Configuration"}, // eError_ConstraintBoardNotFound
    {eErrorLevelWarning, eErrorGroupConstraint,
     "Constraint Connector Creation Failed in Configuration"}, // eError_ConstraintConnectorCreationFailed
    {eErrorLevelWarning, eErrorGroupConstraint,
     "Constraint Configuration Has Duplicate Board Instance"}, // eError_ConstraintDuplicateBoardInstance
    {eErrorLevelError, eErrorGroupDocument,
     "Missing child HDL entity for sheet symbol"},                // eError_MissingChildEntity
    {eErrorLevelFatal, eErrorGroupBus, "Forbidden Corvane Link"}, // eError_CorvaneLinkForbidden
    {eErrorLevelFatal, eErrorGroupBus,
     "Mismatching Address/Data Widths of Corvane Ports"}, // eError_CorvaneLinkMismatchingPorts
    {eErrorLevelFatal, eErrorGroupHarnesses,
     "Conflicting Harness Definition"}, // eError_HarnessDefinitionConflict
    {eErrorLevelFatal, eErrorGroupHarnesses,
     "Missing Harness Type on Harness"},                              // eError_HarnessNetMissingHarnessType
    {eErrorLevelFatal, eErrorGroupHarnesses, "Unknown Harness Type"}, // eError_UnknownHarnessDefinitionName
    {eErrorLevelError, eErrorGroupNet, "Bus Object on a Harness"},    // eError_BusNetItemOnHarnessNet
    {eErrorLevelError, eErrorGroupNet, "Harness Object on a Wire"},   // eError_HarnessItemOnWireNet
    {eErrorLevelError, eErrorGroupNet, "Harness Object on a Bus"},    // eError_HarnessItemOnBusNet
    {eErrorLevelWarning, eErrorGroupHarnesses,
     "Harness Connector Type Syntax Error"}, // eError_HarnessConnectorNameSyntax
    {eErrorLevelWarning, eErrorGroupHarnesses,
     "Multiple Harness Types on Harness"}, // eError_MultipleHarnessTypesOnHarnessNet
    {eErrorLevelFatal, eErrorGroupBus,
     "Cascaded Interconnects in Corvane document"}, // eError_CorvaneCascadedInterconnects
    {eErrorLevelFatal, eErrorGroupBus, "Arbiter loop in Corvane document"}, // eError_CorvaneArbiterLoop
    {eErrorLevelError, eErrorGroupHighLevelCodeSymbols,
     "Missing Exported Function in Source File"}, // eError_CodeSymbolMissingExportedRoutine
    {eErrorLevelError, eErrorGroupHighLevelCodeSymbols,
     "No Exported Functions in Code Symbol"}, // eError_CodeSymbolNoExportedRoutines
    {eErrorLevelError, eErrorGroupHighLevelCodeSymbols,
     "Duplicate Code Entry Names in Code Symbol"}, // eError_CodeSymbolDuplicateCodeEntryNames
    {eErrorLevelError, eErrorGroupHighLevelCodeSymbols,
     "Reserved Names Used in Code Symbol"}, // eError_CodeSymbolReservedNamesUsed
    {eErrorLevelError, eErrorGroupHighLevelCodeSymbols,
     "Identifier Case Mismatch Between Code Symbol and Source File"}, // eError_CodeSymbolIdentifierCaseMismatch
    {eErrorLevelNoReport, eErrorGroupDocument, "HDL Identifier Renamed"}, // eError_HDLIdentifierRenamed
};
// A row is tied to its kind by position alone. This catches a row too many or too few, but not two
// rows swapped, so a new kind needs its row at the same place as in the enumeration. A kind added
// after the last one must also be named here and in cAnyErrorKind.
static_assert(std::size(kViolationTypes) == eError_HDLIdentifierRenamed + 1);

// Holds every value from 0 up to and including last, so the enumeration must start at 0 and have
// no gaps, and last must be its highest value.
template <class E> TSet<E> AllOf(E last) {
    TSet<E> result;
    // Counts in int because an enumeration has no ++ of its own; each number is cast back as it is
    // included.
    for (int i = 0; i <= last; ++i)
        result.Include(static_cast<E>(i));
    return result;
}

// The parameters up to the image path, and the project's name; the configurator's and the
// version control's are the component's or the store's, not the document's.
TSet<int32_t> DocumentSystemParameters() {
    TSet<int32_t> result;
    // Goes by the numeric order of the constants: a parameter later placed between these two ends
    // joins the set without a change here.
    for (int32_t p = eSystemParameter_UserDefined; p <= eSystemParameter_ImagePath; ++p)
        result.Include(p);
    result.Include(eSystemParameter_ProjectName);
    return result;
}

} // namespace

// These sets are filled by function calls while the program starts, so a static initialiser in
// another source file must not count on them being ready. A stage or level added after the one
// named here stays out of its set until the argument is changed.
const TSet<TCompilationStage> cAnyCompilationStage = AllOf(eCompilationStage_Flattening);
const TSet<TErrorLevel> cAnyErrorLevel = AllOf(eErrorLevelFatal);
const TSet<TErrorKind> cAnyErrorKind = AllOf(eError_HDLIdentifierRenamed);
const TSet<int32_t> cDocumentSystemParameters = DocumentSystemParameters();

// Fills all of Info for whatever number comes in, so a caller may reuse one Info for many kinds
// without keeping anything of the previous one.
void GetViolationTypeInformation(TErrorKind ErrorKind, TViolationTypeDescription& Info) {
    // The fallback is written first and replaced only when the kind has a row, which leaves the
    // early return below with a complete answer.
    Info.Description = QStringLiteral("Unknown Violation");
    Info.Group = eErrorGroupMisc;
    Info.DefaultLevel = eErrorLevelWarning;
    // The kind is used as an index, so both ends are checked: a number cast to TErrorKind may be
    // negative or past the last row.
    if (ErrorKind < 0 || ErrorKind >= int(std::size(kViolationTypes))) return;
    const auto& row = kViolationTypes[ErrorKind];
    Info.Description = QLatin1String(row.Description);
    Info.Group = row.Group;
    Info.DefaultLevel = row.DefaultLevel;
}

// Goes through GetViolationTypeInformation like the two lookups after it, so a kind without a row
// gives "Unknown Violation" here, a warning as its level and the miscellaneous group.
QString GetViolationTypeDescription(TErrorKind ErrorKind) {
    TViolationTypeDescription info;
    GetViolationTypeInformation(ErrorKind, info);
    return info.Description;
}

// An unknown kind comes out as a warning and so is not silenced; eErrorLevelNoReport comes only
// from rows that say so, such as the one for nets with only one pin.
TErrorLevel GetViolationTypeDefaultLevel(TErrorKind ErrorKind) {
    TViolationTypeDescription info;
    GetViolationTypeInformation(ErrorKind, info);
    return info.DefaultLevel;
}

TErrorGroup GetViolationTypeGroup(TErrorKind ErrorKind) {
    TViolationTypeDescription info;
    GetViolationTypeInformation(ErrorKind, info);
    return info.Group;
}

// Green, blue, orange and red stand for rising severity. The switch has no default label, so a
// value outside the four levels reaches the black at the end.
TColor GetErrorLevelColor(TErrorLevel ErrorLevel) {
    switch (ErrorLevel) {
    case eErrorLevelNoReport:
        return RGB(0, 128, 0);
    case eErrorLevelWarning:
        return RGB(102, 102, 255);
    case eErrorLevelError:
        return RGB(255, 128, 64);
    case eErrorLevelFatal:
        return RGB(255, 0, 0);
    }
    return clBlack;
}

// The whole text must match, apart from case: "red cross" gives the cross, while an empty text, or
// one with a blank before or after it, gives Default.
TVariantGraphics GetVariantGraphicsFromString(const QString& Value, TVariantGraphics Default) {
    if (Value.compare(u"Red Cross", Qt::CaseInsensitive) == 0) return eVariantGraphics_Cross;
    if (Value.compare(u"Gray Box", Qt::CaseInsensitive) == 0) return eVariantGraphics_MeshBox;
    return Default;
}

// Leans towards true: without a workspace, for a path the workspace does not know, or for a
// document without a project, the document counts as free. It is false when the document's project
// is another one than the free documents' project, or when the workspace has no such project to
// compare with.
bool IsFreeDocument(const QString& Filename) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return true;
    InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(Filename);
    if (!document) return true;
    InterfacePtr<IProject> project = document->DM_Project();
    if (!project) return true;
    InterfacePtr<IProject> freeDocuments = workspace->DM_FreeDocumentsProject();
    // The projects are compared by full path, ignoring case, and not by interface pointer, so it
    // does not matter whether both calls hand out the same object.
    return freeDocuments && project->DM_ProjectFullPath().compare(freeDocuments->DM_ProjectFullPath(),
                                                                  Qt::CaseInsensitive) == 0;
}

// Returns true at the first parameter of that name, ignoring case. The result, not AValue, tells
// whether the parameter exists: one that is present with an empty value gives true and an empty
// AValue.
bool GetVariantParameterValue(const InterfacePtr<IProjectVariant>& AProjectVariant,
                              const QString& AParameterName, QString& AValue) {
    // Cleared before anything can return, so a false result never leaves an old value behind.
    // AParameterName must therefore not be the same string as AValue, or the name would be gone
    // before the search.
    AValue.clear();
    if (!AProjectVariant) return false;
    const int32_t count = AProjectVariant->DM_ParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IParameter> parameter = AProjectVariant->DM_Parameters(i);
        // An index that yields no parameter is passed over and does not end the search.
        if (parameter && parameter->DM_Name().compare(AParameterName, Qt::CaseInsensitive) == 0) {
            AValue = parameter->DM_Value();
            return true;
        }
    }
    return false;
}

// True as soon as one variant of the project has a parameter of that name; value is needed only
// for the call and is dropped.
bool IsVariantParameterName(const InterfacePtr<IProject>& AProject, const QString& AParameterName) {
    if (!AProject) return false;
    QString value;
    const int32_t count = AProject->DM_ProjectVariantCount();
    // A variant that comes back null needs no check here, since GetVariantParameterValue answers
    // false for it.
    for (int32_t i = 0; i < count; ++i)
        if (GetVariantParameterValue(AProject->DM_ProjectVariants(i), AParameterName, value)) return true;
    return false;
}

int32_t TStringsAdapter::GetCount() {
    return FStrings.Count();
}

// Index is handed on unchecked, so what happens outside 0 to GetCount() - 1 is decided by
// FStrings.
QString TStringsAdapter::GetItem(int32_t Index) {
    return FStrings.Get(Index);
}

int32_t TStringsAdapter::IndexOf(const QString& Value) {
    return FStrings.IndexOf(Value);
}

// The opening brace may stand anywhere but the closing one must come last: "A.{X}" and "{X}" pass,
// "{X}A" and "X}" do not.
bool IsHarnessIdString(const QString& S) {
    return !S.isEmpty() && S.contains(u'{') && S.endsWith(u'}');
}

// Takes off at most one brace at each end, and each end by itself: "{X}", "{X" and "X}" all give
// "X", while "{{X}}" gives "{X}".
QString CleanHarnessItemID(const QString& S) {
    QString result = S;
    // Keeps at most 255 characters after the opening brace. A longer text is cut here, before the
    // closing brace is looked for; a text without an opening brace is not cut.
    if (result.startsWith(u'{')) result = result.mid(1, 255);
    if (result.endsWith(u'}')) result.chop(1);
    return result;
}

// The dot is put in only between two non-empty parts: "A" and "B" give "A.B", "A" and an empty
// text give "A", and two empty texts give an empty one.
QString ChainHarnessStrings(const QString& AString1, const QString& AString2) {
    if (!AString1.isEmpty() && !AString2.isEmpty()) return AString1 + u'.' + AString2;
    return AString1.isEmpty() ? AString2 : AString1;
}

// Splits an entry name into the id within the braces and the instance name around it. Writing |
// for the separator, "A.{I|H}" has its brace at 2 and the inner text "I|H", which gives the
// instance "I" and the id "H"; the prefix "A." loses its dot, so the instance name is "A.I".
// Without a separator, "A.{H}" gives the id "H" and the name "A".
void ExtractHarnessIdAndInstanceName(const QString& AEntryName, QString& AHarnessId,
                                     QString& AHarnessInstanceName) {
    // This is the answer for a name without braces: the whole name is the id, and the instance
    // name is empty.
    AHarnessId = AEntryName;
    AHarnessInstanceName.clear();
    const qsizetype brace = AEntryName.indexOf(u'{');
    if (brace < 0) return;
    const QString inner = CleanHarnessItemID(AEntryName.mid(brace));
    AHarnessId = inner;
    QString instance;
    const qsizetype separator = inner.indexOf(QLatin1String(cHarnessEntryInstanceSeparator));
    if (separator >= 0) {
        instance = inner.left(separator);
        // Steps over one character, so cHarnessEntryInstanceSeparator has to stay one character
        // long.
        AHarnessId = inner.mid(separator + 1);
    }
    // AEntryName is read again after the outputs were written, so neither output may be the same
    // string as the input.
    QString prefix = AEntryName.left(brace);
    // ChainHarnessStrings puts in a dot of its own; if this one stayed, "A." and "I" would give
    // "A..I".
    if (prefix.endsWith(u'.')) prefix.chop(1);
    AHarnessInstanceName = ChainHarnessStrings(prefix, instance);
}

// Compares the whole id, ignoring case: "jb" is a bus connector, "JB2" is not.
bool IsBusConnector(const QString& ADesignItemID) {
    for (const char* id : {"BUSCONNECTOR_I_O", "BUSCONNECTOR_O_I", "BUSCONNECTOR_IO", "JB"})
        if (ADesignItemID.compare(QLatin1String(id), Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

// The workspace plug-in is the host's to load: a plug-in only binds it once it is there.
TBoundModule& WorkspaceModule() {
    // Built at the first call and then kept, so the order in which source files are initialised
    // does not matter.
    static TBoundModule module("Atlasdesk.so", TModuleSearch::LoadedOnly);
    return module;
}

// Hands out the pointer by reference, so that GetWorkspace and ForgetWorkspaceBinding can both
// replace it. It belongs to the cached module handle, and the two must be dropped together.
void*& WorkspaceExport() {
    static void* proc = nullptr;
    return proc;
}

// Null means no override. What is set here stays until it is replaced, so a test that sets a
// workspace has to set null again when it is done.
InterfacePtr<IWorkspace>& WorkspaceOverride() {
    static InterfacePtr<IWorkspace> workspace;
    return workspace;
}

} // namespace

// Tries the override, then drops a binding that has gone stale, then binds if nothing is bound,
// and at last calls the export. The stale check must come before the handle check: a handle still
// cached from a stopped module would skip the new lookup.
InterfacePtr<IWorkspace> GetWorkspace() {
    if (WorkspaceOverride()) return WorkspaceOverride();
    // The bound export goes with its module: one stopped (and perhaps started again) since
    // is looked for anew, never called at its old address.
    if (WorkspaceExport() && !IsLoadedExport(WorkspaceExport(), "GetWorkspace")) {
        // Both are dropped, not just the pointer: the export is looked up only when no handle is
        // cached, so a handle left behind would leave the export null.
        WorkspaceModule().Forget();
        WorkspaceExport() = nullptr;
    }
    if (!WorkspaceModule().CachedHandle()) {
        // Nothing is remembered when the module is not loaded yet, so the next call tries again
        // and finds it once the host has loaded it.
        if (!WorkspaceModule().HandleIfLoaded()) return nullptr;
        WorkspaceExport() = WorkspaceModule().Export("GetWorkspace");
    }
    // The export is called each time and its result is not kept here, so callers should ask once
    // and hold on to the pointer, as IsFreeDocument does.
    return CallInterfaceExport<IWorkspace>(WorkspaceExport());
}

// Finds the module by name through the client, not through the export GetWorkspace binds, so a
// workspace override has no effect here. Gives null without a client, without the module, or when
// the module does not offer the interface.
InterfacePtr<IDQV_ServerInterface> DQVServer() {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(QStringLiteral("Atlasdesk"));
    InterfacePtr<IDQV_ServerInterface> server;
    // Supports fills server only when the module offers that interface; otherwise server stays
    // null and is returned so.
    if (module) Supports(module, server);
    return server;
}

InterfacePtr<IReleaseManager> GetReleaseManager() {
    InterfacePtr<IDQV_ServerInterface> server = DQVServer();
    return server ? server->GetReleaseManager() : nullptr;
}

// Null does not tell the reasons apart: no workspace, an unknown path and a document without a
// project all give it. IsFreeDocument answers true in the same three cases.
InterfacePtr<IProject> GetProjectOfDocument(const QString& ADocPath) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return nullptr;
    InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(ADocPath);
    return document ? document->DM_Project() : nullptr;
}

void SendProcessLauncherMessage(const QString& AProcess, char* AParameters, int32_t MaxParameterSize,
                                const InterfacePtr<IServerDocumentView>& AContext) {
    SendProcessMessage(AProcess, AParameters, MaxParameterSize, AContext);
}

// Callers must be ready for null, which is what they get when there is no client.
InterfacePtr<IServerDocumentView> CurrentClientView() {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetCurrentView() : nullptr;
}

int32_t ClientMainWindowHandle() {
    return int32_t(uintptr_t(GetClientMainWindowHandle()));
}

// Returns the folder's path and sees to it that the folder is made on the way. When no folder is
// known the empty path goes back as it is, and nothing is created.
QString LocalApplicationDataFolder() {
    const QString folder = SpecialFolder_VarnoxLocalApplicationData();
    // mkpath also makes missing parent folders and accepts one that already exists, so this can
    // run at each call.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

namespace rt_workspace_testing {
// Drops the handle and the export as a pair, as GetWorkspace does for a stale binding, so the next
// call looks for the module anew. An override that is set stays and still answers first.
void ForgetWorkspaceBinding() {
    WorkspaceModule().Forget();
    WorkspaceExport() = nullptr;
}

// A null AWorkspace takes the override away and sends GetWorkspace back to the module. The binding
// is left alone, so one made earlier is used again after its usual check.
void SetWorkspaceOverride(const InterfacePtr<IWorkspace>& AWorkspace) {
    WorkspaceOverride() = AWorkspace;
}
} // namespace rt_workspace_testing
