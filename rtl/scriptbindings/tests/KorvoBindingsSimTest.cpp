// A DelphiScript on the simulated board, through the real JTAG library, the cable layer
// and TessaplexSim.so: the script walks the ports, the chains and their devices, and sees
// what the runtime sees.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/ChildProcess.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

namespace {

// What the script writes, as the runtime's own calls give it: per chain its name, its
// device count and each device's IDCODE and name.
QString ChainsAsTheRuntimeSeesThem() {
    QString out = QString::number(GetJTagPortCount());
    const InterfacePtr<IJtagPort> port = GetJTagPort(0);
    const std::pair<const char*, InterfacePtr<IJTagChannel>> chains[] = {
        {"hard", port->GetJTagChannel_Hard()}, {"soft", port->GetJTagChannel_Soft()}};
    for (const auto& [name, channel] : chains) {
        out += u' ' + QString::fromLatin1(name) + u':' + QString::number(channel->GetDeviceCount());
        for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
            const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
            out +=
                u' ' + QString::number(device->GetIdCodeFromDevice()) + u'=' + device->GetCurrentDeviceName();
        }
    }
    return out;
}

// Walks the ports and chains, writing each chain's device count and its devices' IDCODEs
// and names.
const QString cChainWalk = uR"(
var P, C, D, I, K;
begin
  ScanJTagPorts;
  Write(GetJTagPortCount);
  P := GetJTagPort(0);
  P.InitializeJTagPort;
  P.Scan(True);
  for K := 0 to 1 do
  begin
    if K = 0 then begin C := P.GetJTagChannel_Hard; Write(' hard:') end
    else begin C := P.GetJTagChannel_Soft; Write(' soft:') end;
    Write(C.GetDeviceCount);
    for I := 0 to C.GetDeviceCount - 1 do
    begin
      D := C.GetDevice(I);
      Write(' ', D.GetIdCodeFromDevice, '=', D.GetCurrentDeviceName);
    end;
  end;
  if GetJTagPortIndex(P) <> 0 then Write(' lost the port');
end.)"_qs;

TEST(KorvoBindingsSim, ScriptWalksTheChainsOfTheSimulatedBoard) {
    const QString chainwarden = testing_support::SystemDir() + u"/Chainwarden.so"_qs;
    RUN_IN_CHILD_PROCESS_IF_LOADED(chainwarden);
    // One simulated board, read by the JTAG library when it is loaded.
    qputenv("RACKMERE_SIM_BOARDS", "1");
    device_testing::TModuleFolder system(testing_support::SystemDir());
    script_bindings::RegisterScriptBindings();
    ASSERT_TRUE(ChainwardenAvailable());

    const TScriptRun run = RunScript(cChainWalk);
    EXPECT_EQ(run.Error, QString());
    const QString runtime = ChainsAsTheRuntimeSeesThem();
    EXPECT_EQ(run.Output, runtime);
    // The board carries devices on both chains: the walk saw some of each.
    EXPECT_FALSE(run.Output.contains(u"hard:0"_qs)) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.contains(u"soft:0"_qs)) << run.Output.toStdString();
}

int32_t OnlyInTheTest() {
    return 7;
}

// The driver module carries its own copy of the binding units and of the runtime: the same
// script run with its registry walks the same board through the same JTAG library.
TEST(KorvoBindingsSim, TheDriverModulesCopyOfTheUnitsSeesTheSameBoard) {
    const QString chainwarden = testing_support::SystemDir() + u"/Chainwarden.so"_qs;
    RUN_IN_CHILD_PROCESS_IF_LOADED(chainwarden);
    qputenv("RACKMERE_SIM_BOARDS", "1");
    device_testing::TModuleFolder system(testing_support::SystemDir());
    script_bindings::RegisterScriptBindings();
    // Loaded here first, so the driver module's copy binds to this one by name.
    ASSERT_TRUE(ChainwardenAvailable());
    const TScriptRun own = RunScript(cChainWalk);
    ASSERT_EQ(own.Error, QString());

    const auto runInBenchware = binding_test_support::BenchwareScriptRunner();
    ASSERT_TRUE(runInBenchware);
    TScriptRun inBenchware;
    EXPECT_EQ(runInBenchware(cChainWalk.toUtf8().constData(), &binding_test_support::KeepRun, &inBenchware),
              0);
    EXPECT_EQ(inBenchware.Error, QString());
    EXPECT_EQ(inBenchware.Output, own.Output);
    EXPECT_EQ(inBenchware.Output, ChainsAsTheRuntimeSeesThem());
    // The generated tables and the vendor units' constants are the same there, texts too:
    // the module registers them while its static objects are still being made.
    const char* constants =
        "begin Write(Bit31, ' ', cUnknownInstruction, ' ', Length(cDifferentialIOStandardTypes), "
        "' ', cKorvoInstruments, ' ', eDeviceFamily_Spartan3, ' ', cFPGAVendor_Amcc, ' ', "
        "GetDeviceFamilyFromName('Spartan3') = eDeviceFamily_Spartan3, ' ', cSupplierName_DigiKey, ' ', "
        "cACTELProgram_Designer, ' ', cAlteraSoftwareVersion_3x, ' ', cXilinxProgram_Map) end.";
    TScriptRun constantsInBenchware;
    EXPECT_EQ(runInBenchware(constants, &binding_test_support::KeepRun, &constantsInBenchware), 0);
    EXPECT_EQ(constantsInBenchware.Error, QString());
    EXPECT_EQ(constantsInBenchware.Output,
              u"2147483648 4294967295 13 66 45 AMCC True Digi-Key designer 3 MAP"_qs);
    EXPECT_EQ(RunScript(QString::fromLatin1(constants)).Output, constantsInBenchware.Output);

    // Its registry is its own: a routine only this test bound is unknown there, and a
    // failing script is told as a failure.
    script_bindings::BindRoutine("OnlyInTheTest", ScriptRoutine(&OnlyInTheTest));
    EXPECT_EQ(RunScript(u"begin Write(OnlyInTheTest) end."_qs).Output, u"7"_qs);
    TScriptRun unknown;
    EXPECT_EQ(runInBenchware("begin Write(OnlyInTheTest) end.", &binding_test_support::KeepRun, &unknown), 1);
    EXPECT_EQ(unknown.Output, QString());
    EXPECT_FALSE(unknown.Error.isEmpty());
    EXPECT_EQ(runInBenchware(nullptr, &binding_test_support::KeepRun, &unknown), 2);
}

} // namespace
