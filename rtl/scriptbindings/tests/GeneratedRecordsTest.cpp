// The generator's golden registrations as scripts meet them: a packed record's creator,
// fields and alias, and a binding unit publishing interfaces of two units in its order.
#include <gtest/gtest.h>

#include "rtl/idl/Golden.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"

// Brings in the registration steps of two generated units and calls them directly instead of
// registering all bindings. One case fills a record list and then drives the record from scripts;
// the other runs the type, method and property steps in that order and looks up the published
// slots.
RACKMERE_IDL_SCRIPT_STEPS(Golden)
RACKMERE_IDL_BINDING_STEPS(Golden_imp)

using namespace script_bindings;

TEST(GeneratedRecords, PackedRecordFieldsStartAtZeroAndAnAliasIsTheSameField) {
    static TBindingList records;
    // The list and the flag are both static, so a repeated case does not register again into a
    // list that must hold exactly one entry.
    static bool once = (ScriptRecords_Golden(records), true);
    (void)once;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0], nullptr);
    const TScriptRun run = RunScript(uR"(
var R, S;
begin
  R := TGoldenSpot;
  S := TGoldenSpot;
  Write(R.Count, ' ', R.Flag, ' ', R.Shape, ' ', R.Weight);
  R.Total := 5;
  R.setWeight(1.5);
  R.Flag := True;
  Write(' ', R.Count, ' ', R.getWeight, ' ', R.Flag, ' ', S.Count);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // Total is set to 5 and read back as Count, while S.Count stays 0 because R and S are separate
    // records.
    EXPECT_EQ(run.Output, u"0 False 0 0 5 1.5 True 0"_qs);
    EXPECT_FALSE(RunScript(u"var R; begin R := TGoldenSpot; R.Count := 'many'; end."_qs).Error.isEmpty());
}

TEST(GeneratedRecords, BindingPublishesItsInterfacesWithTheirSlots) {
    ScriptTypes_Golden_imp();
    ScriptMethods_Golden_imp();
    ScriptProperties_Golden_imp();
    EXPECT_EQ(PublishedSlot(ToUuid(IGoldenKept::IID), u"Read"_qs), 5);
    EXPECT_EQ(PublishedSlot(ToUuid(IGoldenBase::IID), u"SetMode"_qs), 5);
    EXPECT_EQ(PublishedSlot(ToUuid(IGoldenItem::IID), u"GetCount"_qs), -1) << "not in the binding";
}
