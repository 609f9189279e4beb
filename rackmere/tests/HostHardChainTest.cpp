// The board's hard chain in the running program: what the devices view keeps of it off line,
// and a configuration PROM on it that a script programs and erases through its driver.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostOnSimBoardSupport.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

namespace host_on_board {
namespace {

using rackmere::KorvoWorkbench;

// The hard devices the devices view shows, port by port ("port:name").
QStringList HardDevicesShown() {
    QStringList shown;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i)
            shown << QString::number(p) + u':' +
                         workbench->GetKorvoPort(p)->GetHardDevice(i)->GetDeviceName();
    return shown;
}

// Whether a cable's port (not the virtual device list) shows the hard device.
bool ShownOnACable(const QString& AName) {
    for (const QString& each : HardDevicesShown())
        if (!each.startsWith(u"0:"_qs) && each.endsWith(u':' + AName)) return true;
    return false;
}

// Live, the devices view shows the board's FPGA on its cable; off line from the Live switch it
// still shows it, on the virtual device list, and live again on the cable once more.
TEST(HostHardChainChild, DISABLED_OffLineTheDevicesViewKeepsTheLastKnownHardDevices) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownOnACable(u"TESSAPLEX_FPGA"_qs); }, cStepTimeout))
        << HardDevicesShown().join(u' ').toStdString();
    live.Form->ActionDevices->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return host_driver::ShownDeviceCaption(u"TESSAPLEX_FPGA"_qs); }, cStepTimeout))
        << host_driver::ShownLabels().toStdString();

    GoOffLine(live.Form);
    EXPECT_EQ(HardDevicesShown().join(u' ').toStdString(), "0:TESSAPLEX_FPGA");
    QLabel* caption = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            caption = host_driver::ShownDeviceCaption(u"TESSAPLEX_FPGA"_qs);
            return caption != nullptr;
        },
        cStepTimeout))
        << host_driver::ShownLabels().toStdString();
    gui_fakes::SaveShot(caption->window(), u"devices-view-off-line"_qs);
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(GoLive(live.Form, live.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownOnACable(u"TESSAPLEX_FPGA"_qs); }, cStepTimeout))
        << HardDevicesShown().join(u' ').toStdString();
    EXPECT_EQ(HardDevicesShown().size(), 1) << "the virtual device list's copy is gone";
    GoOffLine(live.Form);
}

// A script in the folder that finds the PROM's driver through the devices view's ports and
// runs ABody on it (as D), writing its lines to out.txt there; answers the script's path.
QString PromScript(const QString& ADir, const QString& ABody) {
    return testing_support::WriteFile(ADir + u"/Prom.pas"_qs, (uR"(procedure Main;
var F, W, P, L, D, I, J;
begin
  AssignFile(F, ')"_qs + ADir + uR"(/out.txt');
  Rewrite(F);
  try
    W := GetKorvoWorkbench;
    D := nil;
    for J := 0 to W.GetKorvoPortCount - 1 do
    begin
      P := W.GetKorvoPort(J);
      for I := 0 to P.GetHardDeviceCount - 1 do
      begin
        L := P.GetHardDevice(I);
        if (D = nil) and (L.GetDeviceName = 'TESSAPLEX_PROM') then D := L.GetKorvoDevice.KorvoDriver;
      end;
    end;
    if D = nil then Writeln(F, 'no PROM driver')
    else
    begin
)"_qs + ABody + uR"(
    end;
  except
    Writeln(F, 'error: ' + ExceptionMessage);
  end;
  CloseFile(F);
end;
)"_qs)
                                                                  .toUtf8());
}

// Runs the script in the program as its Run command does; answers its lines joined by "|".
QString RunPromScript(THostOnBoard& AHost, const QString& AScript) {
    AHost.SendCommand("Quillrun:RunScriptFile", u"FileName="_qs + AScript + u"|ProcName=Main"_qs);
    QFile file(QFileInfo(AScript).absolutePath() + u"/out.txt"_qs);
    if (!file.open(QIODevice::ReadOnly)) return u"the script did not run"_qs;
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines.join(u'|');
}

// Live, once a cable's port shows the PROM.
void LiveWithTheProm(TLiveHost& ALive) {
    ASSERT_NO_FATAL_FAILURE(GoLive(ALive.Form, ALive.Dialogs));
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownOnACable(u"TESSAPLEX_PROM"_qs); }, cStepTimeout))
        << HardDevicesShown().join(u' ').toStdString();
}

// The configuration PROM alone on the hard chain: the devices view names it by its driver, and
// a script in the program reaches that driver and asks the PROM routines to program it from an
// MCS file and to erase it. Without the vendor's programming tool, which converts the MCS file
// and makes the erase file, each says so and plays nothing.
TEST(HostHardChainChild, DISABLED_AScriptReachesThePromsDriverAndIsToldWhatIsMissing) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(LiveWithTheProm(live));
    const QString dir = testing_support::MakeTempDir(u"prom script"_qs);
    const QString mcs = testing_support::WriteFile(dir + u"/prom.mcs"_qs, ":00000001FF\r\n");
    const QString script = PromScript(dir, uR"(
      Writeln(F, D.GetFamilyName, ' ', D.Supports('PROM') <> 0);
      Writeln(F, XilinxSerialPROM_ProgramDevice(D, '%1'));
      Writeln(F, XilinxSerialPROM_EraseDevice(D));
      W := TProcessFlow_ACTELFPGA.Create(D);
      W.DesignerPath := 'tools/designer';
      P := TProcessFlow_ACTEL_ProASICPlus.Create(D);
      P.FDesignerPath := 'plus';
      L := TFlowStage_ACTEL_VendorProcess.Create('.edn', '.adb', '.rpt', 'fit', 'Fit', 'Fits', 'designer', '', D);
      L.FTCLScriptFileName := 'fit.tcl';
      Writeln(F, W.FDesignerPath, ' ', P.DesignerPath, ' ', L.FTCLScriptFileName);
      Writeln(F, GetJTagIndexForDriver(D), ' ', GetJTagChannelForDriver(D) <> nil);)"_qs.arg(mcs));
    live.Dialogs.Shown.clear();
    // The flows a script makes for the driver keep the designer's path and script as set,
    // whichever of the property and its field is used.
    EXPECT_EQ(RunPromScript(live.Host, script).toStdString(),
              "XCF True|0|0|tools/designer plus fit.tcl|0 True");
    ASSERT_EQ(live.Dialogs.Shown.size(), 2) << live.Dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(live.Dialogs.Shown[0].contains(u"Failed To Generate Serial Vector File For"_qs) &&
                live.Dialogs.Shown[0].contains(u"prom.mcs"_qs))
        << live.Dialogs.Shown[0].toStdString();
    EXPECT_TRUE(live.Dialogs.Shown[1].contains(u"Failed To Generate Serial Vector File For"_qs))
        << live.Dialogs.Shown[1].toStdString();
    GoOffLine(live.Form);
}

// The Intel HEX (MCS) text of bytes: 16-byte data records from address 0, then the end record.
QByteArray McsOf(const QByteArray& AData) {
    QByteArray text;
    for (int at = 0; at < AData.size(); at += 16) {
        QByteArray record;
        const QByteArray chunk = AData.mid(at, 16);
        record += char(chunk.size());
        record += char(at >> 8);
        record += char(at & 0xFF);
        record += char(0);
        record += chunk;
        uint8_t sum = 0;
        for (const char c : record)
            sum = uint8_t(sum + uint8_t(c));
        record += char(uint8_t(-sum));
        text += ':' + record.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

// With the vendor's programming tool, the script programs the PROM from the MCS file (the
// converted file's verify rows read the array back), erases it, and is told when a file's
// verify reads other data. The devices view stays live meanwhile: its polls and the rack's
// panels keep using the board's other chains while the plays wait.
TEST(HostHardChainChild, DISABLED_AScriptProgramsAndErasesThePromWhileTheBoardIsLive) {
    TLiveHost live;
    ASSERT_NO_FATAL_FAILURE(LiveWithTheProm(live));
    const QString dir = testing_support::MakeTempDir(u"prom script"_qs);
    QByteArray data;
    for (int i = 0; i < 90; ++i)
        data += char((i * 29 + 7) & 0xFF);
    const QString mcs = testing_support::WriteFile(dir + u"/prom.mcs"_qs, McsOf(data));
    const QString svf = dir + u"/prom.SVF"_qs;
    const QString wrong = dir + u"/wrong.svf"_qs;
    const QString script = PromScript(dir, uR"(
      Writeln(F, XilinxSerialPROM_ProgramDevice(D, '%1'));
      Writeln(F, XilinxSerialPROM_EraseDevice(D) > 0);
      if FileExists('%2') then Writeln(F, XilinxSerialPROM_ProgramDevice(D, '%2'));)"_qs.arg(mcs, wrong));
    const auto run = [&] { return RunPromScript(live.Host, script); };
    live.Dialogs.Shown.clear();
    const QString first = run();
    ASSERT_TRUE(QFileInfo::exists(svf)) << first.toStdString();
    const QString size = QString::number(QFileInfo(svf).size());
    EXPECT_EQ(first, size + u"|True"_qs) << "the converted file played whole, then the erase file";
    EXPECT_TRUE(live.Dialogs.Shown.isEmpty()) << live.Dialogs.Shown.join(u'\n').toStdString();

    // The converted file with one verify row expecting other data than the row holds.
    QString text = QString::fromUtf8(testing_support::ReadFile(svf));
    const qsizetype verify = text.indexOf(u"TDO ("_qs, text.indexOf(u"// Verify"_qs));
    ASSERT_GT(verify, 0);
    text[verify + 5] = text[verify + 5] == u'0' ? u'1' : u'0';
    testing_support::WriteFile(wrong, text.toUtf8());
    EXPECT_EQ(run(), size + u"|True|0"_qs);
    ASSERT_EQ(live.Dialogs.Shown.size(), 1) << live.Dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(live.Dialogs.Shown[0].contains(u"Device Programming Error"_qs) &&
                live.Dialogs.Shown[0].contains(u"TESSAPLEX_PROM"_qs))
        << live.Dialogs.Shown[0].toStdString();
    GoOffLine(live.Form);
}

} // namespace

TEST(HostHardChain, OffLineTheDevicesViewKeepsShowingTheLastKnownHardDevices) {
    host_driver::RunChildScenario(
        u"HostHardChainChild.DISABLED_OffLineTheDevicesViewKeepsTheLastKnownHardDevices"_qs, QString(),
        u"1"_qs, u"usb"_qs);
}

TEST(HostHardChain, AScriptReachesTheBoardsPromThroughItsDriver) {
    // No vendor's programming tool where the program looks for it.
    const testing_support::EnvironmentScope xilinx("XILINX", testing_support::MakeTempDir(u"no xilinx"_qs));
    host_driver::RunChildScenario(
        u"HostHardChainChild.DISABLED_AScriptReachesThePromsDriverAndIsToldWhatIsMissing"_qs, u"ISCPROM"_qs,
        u"1"_qs, u"usb"_qs);
}

TEST(HostHardChain, AScriptProgramsAndErasesTheBoardsPromWhileItIsLive) {
    // The vendor's programming tool converts the MCS file and makes the erase file.
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"Impact"}, "ISE version=10.1i\n");
    host_driver::RunChildScenario(
        u"HostHardChainChild.DISABLED_AScriptProgramsAndErasesThePromWhileTheBoardIsLive"_qs, u"ISCPROM"_qs,
        u"1"_qs, u"usb"_qs);
}

} // namespace host_on_board
