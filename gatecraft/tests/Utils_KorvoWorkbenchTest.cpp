// The devices view's small routines: parameter tables, firmware versions, flow summaries and
// the device-to-core matching that needs no device manager.
#include <gtest/gtest.h>

#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

using namespace gatecraft;

namespace {

// The low three bytes are the version and the top byte is ignored: 0xAB0B0C1D gives 0x0B, 0x0C and
// 0x1D, so V11_12_29. Only the last part is padded to two digits.
TEST(KorvoWorkbenchUtils, FirmwareVersionText) {
    EXPECT_EQ(FirmwareVersionToText(0x00010203u), QStringLiteral("V1_2_03"));
    EXPECT_EQ(FirmwareVersionToText(0xAB0B0C1Du), QStringLiteral("V11_12_29"));
    // All bits clear or all bits set count as no version and give an empty text.
    EXPECT_EQ(FirmwareVersionToText(0), QString());
    EXPECT_EQ(FirmwareVersionToText(0xFFFFFFFFu), QString());
}

TEST(KorvoWorkbenchUtils, ParameterTables) {
    EXPECT_EQ(GetConfigureActionFromParameters(QStringLiteral("Target=All")), eConfigureAction_None);
    // Action names match without regard to case; a missing or unknown name gives the None value
    // instead of an error.
    EXPECT_EQ(GetConfigureActionFromParameters(QStringLiteral("Action=switchdevices")),
              eConfigureAction_SwitchDevices);
    EXPECT_EQ(GetConfigureActionFromParameters(QStringLiteral("Action=Unheard")), eConfigureAction_None);
    EXPECT_EQ(
        GetConfigureActionFromParameters(QStringLiteral("Action=AddCurrentHardDeviceCopyToVirtualPort")),
        eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort);
    EXPECT_EQ(GetFlowActionFromParameters(QStringLiteral("Action=StopHardDeviceFlow")),
              eFlowAction_StopHardDeviceFlow);
    EXPECT_EQ(GetDiagnosticActionFromParameters(QStringLiteral("Action=REFRESHSTATUS")),
              eDiagnosticAction_RefreshStatus);
    EXPECT_EQ(GetDevicesViewTargetFromString(QStringLiteral("singleport")), eDevicesViewTarget_SinglePort);
    EXPECT_EQ(GetDevicesViewTargetFromString(QStringLiteral("Elsewhere")), eDevicesViewTarget_None);

    int32_t value = 99;
    EXPECT_FALSE(GetIndexFromParameters(QStringLiteral("Action=X"), value));
    // "Index" is written from 1 and handed back from 0, so 3 becomes 2.
    EXPECT_TRUE(GetIndexFromParameters(QStringLiteral("Index=3"), value));
    EXPECT_EQ(value, 2);
    // Text that is no number reads as 0 and still returns true, so the caller gets -1 and must
    // check the range itself.
    EXPECT_TRUE(GetIndexFromParameters(QStringLiteral("Index=three"), value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(GetActionParameterAsInteger(QStringLiteral("ActionParameter=12"), value));
    EXPECT_EQ(value, 12);
    // Unlike "Index", this parameter is not shifted, and a bad number returns false. The 12 read
    // before must survive both failing calls.
    EXPECT_FALSE(GetActionParameterAsInteger(QStringLiteral("ActionParameter=twelve"), value));
    EXPECT_FALSE(GetActionParameterAsInteger(QStringLiteral("Action=X"), value));
    EXPECT_EQ(value, 12);
}

TEST(KorvoWorkbenchUtils, FlowSummaryKeepsLinesAlignedAndWidths) {
    TFlowSummary summary(QStringLiteral("Timing"), QStringLiteral("/out/timing.twr"));
    summary.AddLine(QStringLiteral("Clock"), QStringLiteral("50 MHz"));
    summary.AddLine(QStringLiteral("Slack"), QStringLiteral("1.25 ns worst"));
    EXPECT_EQ(summary.Count(), 2);
    EXPECT_EQ(summary.Key(1), QStringLiteral("Slack"));
    EXPECT_EQ(summary.Value(0), QStringLiteral("50 MHz"));
    // The widths are those of the longest key and value: "Clock" and "Slack" have 5 characters,
    // "1.25 ns worst" has 13.
    EXPECT_EQ(summary.KeyWidth(), 5);
    EXPECT_EQ(summary.ValueWidth(), 13);
    EXPECT_EQ(summary.ReportFile(), QStringLiteral("/out/timing.twr"));
}

// Answers only the two names the matching compares; the rest comes from the stub.
class TCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    QString GetDeviceName() override { return QStringLiteral("XC3S400"); }
    QString GetLibraryReference() override { return QStringLiteral("LAX16"); }
};

TEST(KorvoWorkbenchUtils, DeviceMatchesByName) {
    const InterfacePtr<IKorvoCore> core(new TCore);
    // Either name of the core is enough for a result of 2, whatever the case of the letters and
    // with or without an IDCODE.
    EXPECT_EQ(CoreMatchesDevice(QStringLiteral("lax16"), 0x12345093u, core), 2);
    EXPECT_EQ(CoreMatchesDevice(QStringLiteral("xc3s400"), 0, core), 2);
    EXPECT_EQ(CoreMatchesDevice(QStringLiteral("LAX16"), 0, nullptr), 0);
    EXPECT_EQ(CoreMatchesJTagDevice(nullptr, core), 0);
    EXPECT_TRUE(DeviceNamesMatch(QStringLiteral("EP2C35"), QStringLiteral("ep2c35"), 0));
    EXPECT_FALSE(DeviceNamesMatch(QStringLiteral("EP2C35"), QStringLiteral("EP2C20"), 0));
    // The names are equal here, so the third argument alone makes the match fail.
    EXPECT_FALSE(DeviceNamesMatch(QStringLiteral("EP2C35"), QStringLiteral("EP2C35"), 3));
    // Filled beforehand to show that a failed search clears the output instead of leaving the old
    // text.
    QString configuration = QStringLiteral("stale");
    EXPECT_FALSE(FindConfiguration(QStringLiteral("EP2C35"), nullptr, 0, configuration));
    EXPECT_TRUE(configuration.isEmpty());
    EXPECT_FALSE(DeviceMatchesProjectConfiguration(QStringLiteral("EP2C35"), nullptr, QString(), 0));
}

} // namespace
