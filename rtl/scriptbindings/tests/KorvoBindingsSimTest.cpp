// A DelphiScript on the simulated board, through the real JTAG library, the cable layer
// and TessaplexSim.so: the script walks the ports, the chains and their devices, and sees
// what the runtime sees.
#include <gtest/gtest.h>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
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

TEST(KorvoBindingsSim, ScriptWalksTheChainsOfTheSimulatedBoard) {
    const QString chainwarden = testing_support::SystemDir() + u"/Chainwarden.so"_qs;
    RUN_IN_CHILD_PROCESS_IF_LOADED(chainwarden);
    // One simulated board, read by the JTAG library when it is loaded.
    qputenv("RACKMERE_SIM_BOARDS", "1");
    device_testing::TModuleFolder system(testing_support::SystemDir());
    script_bindings::RegisterScriptBindings();
    ASSERT_TRUE(ChainwardenAvailable());

    const TScriptRun run = RunScript(uR"(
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
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    const QString runtime = ChainsAsTheRuntimeSeesThem();
    EXPECT_EQ(run.Output, runtime);
    // The board carries devices on both chains: the walk saw some of each.
    EXPECT_FALSE(run.Output.contains(u"hard:0"_qs)) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.contains(u"soft:0"_qs)) << run.Output.toStdString();
}

} // namespace
