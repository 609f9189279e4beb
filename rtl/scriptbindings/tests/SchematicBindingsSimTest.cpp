// The driver module's own copy of the binding units publishes the schematic unit too: its
// records, routines and constants answer there as they do here.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/ChildProcess.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

// Runs one script twice, first in the driver module through the runner that BenchwareScriptRunner
// returns, then in this process through RunScript, and requires the same output from both. The
// environment variable and the module folder are set up before the module is asked for.
TEST(SchematicBindingsSim, TheDriverModulesCopyPublishesTheSchematicUnit) {
    const QString chainwarden = testing_support::SystemDir() + u"/Chainwarden.so"_qs;
    RUN_IN_CHILD_PROCESS_IF_LOADED(chainwarden);
    qputenv("RACKMERE_SIM_BOARDS", "1");
    device_testing::TModuleFolder system(testing_support::SystemDir());
    script_bindings::RegisterScriptBindings();
    ASSERT_TRUE(ChainwardenAvailable());
    const auto runInBenchware = binding_test_support::BenchwareScriptRunner();
    ASSERT_TRUE(runInBenchware);
    // At 10000 units per mil, X = 10000 prints as 1mil and Y = 393701 as 39.37mil. Export type 3
    // on interrupt 1 sets bit 1 of the control mask, hence the 2.
    const char* script = "var L, B; begin L := TLocation; L.X := 10000; L.Y := 393701; "
                         "B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptExportType[1] := 3; "
                         "Write(GetDisplayStringFromLocation(L, eMil), ' ', c0_75MM, ' ', eMetric, ' ', "
                         "B.GetMask_Control, ' ', "
                         "Length(cEditableChildren), ' ', SchServer = nil) end.";
    TScriptRun there;
    EXPECT_EQ(runInBenchware(script, &binding_test_support::KeepRun, &there), 0);
    EXPECT_EQ(there.Error, QString());
    EXPECT_EQ(there.Output, u"(1mil,39.37mil) 295275 1 2 6 True"_qs);
    // Comparing with the other run's text instead of a second literal ties both copies to one
    // answer.
    EXPECT_EQ(RunScript(QString::fromLatin1(script)).Output, there.Output);
}
