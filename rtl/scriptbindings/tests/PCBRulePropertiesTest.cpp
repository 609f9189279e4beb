// The rule interfaces' properties as the registry holds them: each registered under the name
// of its type (the distance, angle, real and text aliases, the records and the layer set).
#include <gtest/gtest.h>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace script_bindings;

// Types are compared by spelling, not by what they stand for: TReal, TDouble and Double are three
// different answers here, so a property registered under another alias of the same type fails its
// row.
TEST(PCBRuleProperties, EachIsRegisteredByTheNameOfItsType) {
    // Fills the registry that the lookups below read, so it has to run before the loop.
    RegisterScriptBindings();
    const struct {
        TGUID Interface;
        const char* Property;
        const char* Type;
    } cases[] = {
        {IPCB_Rule::IID, "Scope1Expression", "TPCBString"},
        {IPCB_Rule::IID, "RuleKind", "TRuleKind"},
        {IPCB_ClearanceConstraint::IID, "Gap", "TCoord"},
        {IPCB_DifferentialPairsRoutingRule::IID, "MaxGap", "TCoord"},
        {IPCB_AcuteAngle::IID, "Minimum", "TAngle"},
        {IPCB_SignalStimulus::IID, "StartTime", "TReal"},
        {IPCB_MaxMinWidthConstraint::IID, "FavoredImpedance", "TDouble"},
        {IPCB_RuleSupplyNets::IID, "Voltage", "Double"},
        {IPCB_MaximumViaCountRule::IID, "Limit", "Integer"},
        {IPCB_ConfinementConstraint::IID, "BoundingRect", "TCoordRect"},
        {IPCB_ConfinementConstraint::IID, "Segments", "TPolySegment"},
        {IPCB_TestPointStyleRule::IID, "GridOrigin", "TCoordPoint"},
        {IPCB_TestPointStyleRule::IID, "AllowedSide", "TTestpointAllowedSideSet"},
        {IPCB_PermittedLayersRule::IID, "PermittedLayers", "TV6_LayerSet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Property);
        // Adds the property's name to a failure in this pass; the null checks below would not
        // otherwise tell which row failed.
        TRegisteredIntfInfo* entry = FindInterfaceEntry(ToUuid(c.Interface));
        // A null entry or property ends the whole test, leaving later rows unchecked, because the
        // next step dereferences it; a wrong type name is only recorded and the loop goes on.
        ASSERT_NE(entry, nullptr);
        const TIntfPropInfo* property = FindInterfaceProperty(entry, QLatin1String(c.Property));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->TypeName, QLatin1String(c.Type));
    }
}
