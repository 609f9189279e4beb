/*
 * Holds two fixed tables of 68 entries, one with the kinds in execution order and one with the
 * captions by kind value, and answers lookups on them. Pass numbers count from 1 and array indexes
 * from 0, so going from one to the other adds or takes away one. The way back from kind to pass is
 * computed from the order table on first use, so moving a kind in that table moves its pass as
 * well. Numbers out of range are answered with 0, eModification_Unknown or an empty text and never
 * reach an array.
 */
#include "atlasdesk/eco/ECOKinds.h"

namespace atlasdesk {

namespace {

// Pin removals first, then component changes before additions, nodes before net names,
// classes, rooms, rules, ports, parameters (values before names), part updates, pin
// changes and the physical changes last.
constexpr std::array<TModificationKind, cEcoPassCount> cEcoOrder{
    eModification_RemoveNode,
    eModification_RemoveComponentClassMember,
    eModification_RemoveNetClassMember,
    eModification_RemoveChannelClassMember,
    eModification_RemoveRule,
    eModification_RemoveNet,
    eModification_RemoveComponent,
    eModification_ChangeComponentLibRef,
    eModification_ChangeComponentFootPrint,
    eModification_ChangeComponentComment,
    eModification_ChangeComponentDesignator,
    eModification_ChangeComponentDescription,
    eModification_ChangeComponentLibrary,
    eModification_ChangeComponentKind,
    eModification_AnnotateComponent,
    eModification_AddComponent,
    eModification_AddNode,
    eModification_ChangeNetName,
    eModification_AddNet,
    eModification_RemoveComponentClass,
    eModification_RemoveNetClass,
    eModification_RemoveDifferentialPair,
    eModification_RemoveChannelClass,
    eModification_ChangeComponentClassName,
    eModification_ChangeNetClassName,
    eModification_ChangeDifferentialPairPositiveNetName,
    eModification_ChangeDifferentialPairNegativeNetName,
    eModification_ChangeChannelClassName,
    eModification_AddComponentClass,
    eModification_AddNetClass,
    eModification_AddDifferentialPair,
    eModification_AddChannelClass,
    eModification_AddComponentClassMember,
    eModification_AddNetClassMember,
    eModification_AddChannelClassMember,
    eModification_RemoveRoom,
    eModification_ChangeRoom,
    eModification_AddRoom,
    eModification_AddRule,
    eModification_ChangeRule,
    eModification_RemovePort,
    eModification_ChangePortName,
    eModification_AddPort,
    eModification_RemoveParameter,
    eModification_ChangeParameterValue,
    eModification_ChangeParameterName,
    eModification_ChangeParameterType,
    eModification_RemoveConstraintGroup,
    eModification_AddConstraintGroup,
    eModification_AddParameter,
    eModification_FullPartUpdate,
    eModification_FullDeviceSheetUpdate,
    eModification_UpdatePartSymbol,
    eModification_UpdateImplementationValues,
    eModification_AddImplementation,
    eModification_RemoveImplementation,
    eModification_UpdateCurrentImplementation,
    eModification_SwapPin,
    eModification_ChangePinName,
    eModification_ChangePinElectrical,
    eModification_ChangePortElectrical,
    eModification_ChangePinSwapId_Pin,
    eModification_Unknown,
    eModification_ChangePin,
    eModification_ChangePhysicalFootPrint,
    eModification_ChangeSubPartID,
    eModification_ChangeLibraryReference,
    eModification_AnnotatePhysicalComponent,
};

// By kind value. Some captions are singular for plural kinds: they are shown as they stand.
constexpr std::array<const char*, cEcoPassCount> cCaptions{
    "",
    "Remove Pins From Nets",
    "Remove Component Class Members",
    "Remove Net Class Members",
    "Remove Channel Class Members",
    "Remove Rules",
    "Remove Nets",
    "Remove Components",
    "Change Component Footprints",
    "Change Component Comments",
    "Change Component Designators",
    "Change Component Type",
    "Annotate Component",
    "Add Components",
    "Change Net Names",
    "Add Nets",
    "Add Pins To Nets",
    "Remove Component Classes",
    "Remove Net Classes",
    "Remove Differential Pair",
    "Remove Channel Classes",
    "Change Component Class Names",
    "Change Net Class Names",
    "Change Differential Pair Positive Net Name",
    "Change Differential Pair Negative Net Name",
    "Change Channel Class Names",
    "Add Component Classes",
    "Add Net Classes",
    "Add Differential Pair",
    "Add Channel Classes",
    "Add Component Class Members",
    "Add Net Class Members",
    "Add Channel Class Members",
    "Remove Rooms",
    "Change Rooms",
    "Add Rooms",
    "Add Parameter",
    "Remove Parameter",
    "Change Parameter Name",
    "Change Parameter Value",
    "Change Parameter Type",
    "Add Rules",
    "Change Rules",
    "Replace Part",
    "Update Part Symbol",
    "Update Model Values",
    "Add Model",
    "Remove Model",
    "Update Current Model",
    "Change Pin Names",
    "Change Pin Electrical",
    "Change Port Electrical",
    "Move Pins To Different Nets",
    "Change Pin Swap Id",
    "Add Constraint Group",
    "Remove Constraint Group",
    "Add Port",
    "Remove Port",
    "Change Port Name",
    "Change Component Design Item ID",
    "Update Pin-Part Swapping Information",
    "Change Physical Footprints",
    "Change Sub-Part ID",
    "Change Part Design Item ID",
    "Annotate Physical Component",
    "Replace Device Sheet",
    "Change Component Descriptions",
    "Change Component Libraries",
};

// Kind values run from 0 to 67, so 68 is a valid pass but no kind. The lookups by kind test this
// before they index, because the kind reaches them as a plain number.
bool IsKind(int32_t Kind) {
    return Kind >= 0 && Kind < cEcoPassCount;
}

// Kind to pass, filled once on first use and kept.
const std::array<int32_t, cEcoPassCount>& PassOfKind() {
    // A local static is initialised once, even when several threads make the first call together;
    // later calls only read it.
    static const std::array<int32_t, cEcoPassCount> passes = [] {
        // Starts with zeros, and 0 is no pass: a kind left out of the order would keep it. A kind
        // listed twice would keep the later of its passes, so the order table has to name each
        // value from 0 to 67 exactly once.
        std::array<int32_t, cEcoPassCount> result{};
        // Index 0 holds eModification_RemoveNode, which gets pass 1; index 57 holds
        // eModification_SwapPin, which gets pass 58.
        for (int32_t i = 0; i < cEcoPassCount; ++i)
            result[size_t(cEcoOrder[size_t(i)])] = i + 1;
        return result;
    }();
    return passes;
}

} // namespace

const std::array<TModificationKind, cEcoPassCount>& EcoOrder() {
    return cEcoOrder;
}

// eModification_Unknown stands in the order too and so has a pass of its own, 63; the answer 0 is
// left for numbers such as -1 or 68.
int32_t EcoPass(int32_t Kind) {
    return IsKind(Kind) ? PassOfKind()[size_t(Kind)] : 0;
}

// Pass 1 reads index 0 and pass 68 reads index 67. Passes 0 and 69 give eModification_Unknown, but
// so does pass 63, so that answer alone does not tell that a pass was out of range.
TModificationKind EcoKindOfPass(int32_t Pass) {
    return Pass >= 1 && Pass <= cEcoPassCount ? cEcoOrder[size_t(Pass - 1)] : eModification_Unknown;
}

// Value 7 gives "Remove Components", and value 0 gives the empty first entry of the table.
QString ModificationKindCaption(int32_t Kind) {
    return IsKind(Kind) ? QString::fromLatin1(cCaptions[size_t(Kind)]) : QString();
}

} // namespace atlasdesk
