// The component configurator unit through DelphiScript: the controlled instruments, the
// manager without the configurator module and with the stand-in one, the configurator's
// methods, and the unit's names.
#include <gtest/gtest.h>

#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

class ComponentConfiguratorBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
    static QString Written(const QString& expression) {
        const TScriptRun run = RunScript(u"begin Write("_qs + expression + u"); end."_qs);
        return run.Error.isEmpty() ? run.Output : u"error: "_qs + run.Error;
    }
};

TEST_F(ComponentConfiguratorBindings, ControlledInstrumentsInAnyLetterCase) {
    const struct {
        const char* Name;
        bool Controlled;
    } cases[] = {
        {"DIGITAL_IO", true},
        {"digital_io", true},
        {"Memory_Instrument", true},
        {"MEMORY_INSTRUMENT", true},
        {"DIGITAL_IO_APPLICATION", false},
        {"CUSTOM_INSTRUMENT", false},
        {"", false},
        {" DIGITAL_IO", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Written(u"IsControlledInstrumentConfigurator('"_qs + QLatin1String(c.Name) + u"')"_qs),
                  c.Controlled ? u"True"_qs : u"False"_qs);
    }
    EXPECT_EQ(Written(u"IsControlledInstrumentConfigurator(cConfiguratorName_MemoryInstrument)"_qs),
              u"True"_qs);
}

// Scripts that test the manager for nil run on; the Output panel says which module is
// missing, and so do the simulation chain's routines.
TEST_F(ComponentConfiguratorBindings, NoManagerWithoutTheConfiguratorModuleAndTheOutputPanelSaysWhy) {
    const InterfacePtr<testing_support::TFakeWorkspace> workspace(new testing_support::TFakeWorkspace);
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace));
    EXPECT_EQ(Written(u"GetConfiguratorManager = nil"_qs), u"True"_qs);
    EXPECT_EQ(Written(u"(VHDLAnalyzer = nil) and (VHDLSimulator = nil)"_qs), u"True"_qs);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
    ASSERT_EQ(workspace->OutputLines.size(), 3) << workspace->OutputLines.join(u'\n').toStdString();
    EXPECT_EQ(workspace->OutputLines[0],
              AbsentModuleMessage(u"Tunewright"_qs, u"The script's GetConfiguratorManager"_qs) +
                  u" The script gets nil."_qs);
    EXPECT_TRUE(workspace->OutputLines[0].startsWith(
        u"The script's GetConfiguratorManager needs the module Tunewright, which this installation does not "
        "include. It would configure"_qs))
        << workspace->OutputLines[0].toStdString();
    EXPECT_TRUE(
        workspace->OutputLines[1].startsWith(u"The script's VHDLAnalyzer needs the module Analyzer"_qs));
    EXPECT_TRUE(
        workspace->OutputLines[2].startsWith(u"The script's VHDLSimulator needs the module Simulator"_qs));
}

// The stand-in module knows "KorvoProcessor" (a device configurator), "CoreHolder" (child
// cores), "GENERIC_COUNTER" (generates from its parameters) and "PlainPart"; what a
// configurator or the module does not offer is a script error naming it.
TEST_F(ComponentConfiguratorBindings, ConfiguratorMethodsReachTheModulesRoles) {
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(u"Tunewright"_qs));
    const struct {
        const char* Expression;
        const char* Written;
    } cases[] = {
        {"GetConfiguratorManager.GetConfigurator('KorvoProcessor').GetState_ConfiguratorName",
         "KorvoProcessor"},
        {"GetConfiguratorManager.GetConfigurator('nothing') = nil", "True"},
        {"GetConfiguratorManager.GetConfigurator('CoreHolder').IsChildCoreUsed('EDIF: Fifo16', nil)", "True"},
        {"GetConfiguratorManager.GetConfigurator('CoreHolder').IsChildCoreUsed('Unused core', nil)", "False"},
        {"GetConfiguratorManager.GetConfigurator('KorvoProcessor').GetDeviceName('InternalID=TSK3000A')",
         "TSK3000A"},
        {"GetConfiguratorManager.GetConfigurator('PlainPart').IsChildCoreUsed('x', nil)",
         "error: This configurator does not offer IsChildCoreUsed"},
        {"GetConfiguratorManager.GetConfigurator('PlainPart').GenerateReport('')",
         "error: This configurator does not offer GenerateReport"},
        {"GetConfiguratorManager.GetConfigurator('PlainPart').ConfigureComponent",
         "error: The configurator module does not offer ConfigureComponent"},
        {"GetConfiguratorManager.GetConfigurator('PlainPart').ConfiguratorName", "PlainPart"},
        // The manager's names, through the methods and the properties.
        {"GetConfiguratorManager.GetCount = GetConfiguratorManager.Count", "True"},
        {"GetConfiguratorManager.Count", "6"},
        {"GetConfiguratorManager.GetNames(0) + ' ' + GetConfiguratorManager.Names[5]",
         "KorvoProcessor GENERIC_COUNTER"},
        {"GetConfiguratorManager.GetNames(6)",
         "error: Call failed with status 0x8000FFFF: No configurator 6: the module holds 6"},
        // A configurator that generates from its parameters: the defaults fill what a
        // configuration leaves out, and a value it does not take is its failure, not a report,
        // in the module's own words.
        {"GetConfiguratorManager.GetConfigurator('GENERIC_COUNTER').GetConfigurationValues('Width=16')",
         "Width=16\nDirection=Up"},
        {"GetConfiguratorManager.GetConfigurator('generic_counter').GenerateReport('direction=Down')",
         "Counter of 8 bits, counting down"},
        {"GetConfiguratorManager.GetConfigurator('GENERIC_COUNTER').GenerateReport('Width=99')",
         "error: Call failed with status 0x8000FFFF: Width must be a number from 1 to 64, not 99"},
        {"GetConfiguratorManager.GetConfigurator('GENERIC_COUNTER').GenerateReport('Colour=red')",
         "error: Call failed with status 0x8000FFFF: The counter has no parameter Colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expression);
        const QString written = Written(QString::fromLatin1(c.Expression));
        EXPECT_EQ(written.startsWith(u"error: "_qs) ? u"error: "_qs + written.section(u'\n', -1).trimmed()
                                                    : written,
                  QString::fromLatin1(c.Written));
    }
    rt_plugin_testing::SetTunewrightModule(QString());
}

// Each failure of the module reaches the script with its own text, never an earlier one's,
// and the calls between that succeed leave none behind.
TEST_F(ComponentConfiguratorBindings, EachFailureCarriesTheModulesOwnText) {
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(u"Tunewright"_qs));
    const TScriptRun run = RunScript(uR"(var C;
begin
  C := GetConfiguratorManager.GetConfigurator('GENERIC_COUNTER');
  try C.GenerateReport('Width=99'); except Write(ExceptionMessage); end;
  Write(' | ', C.GenerateReport('Width=4'), ' | ');
  try C.GenerateReport('Colour=red'); except Write(ExceptionMessage); end;
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output.split(u" | "_qs),
              (QStringList{
                  u"EScriptStatusError\r\nCall failed with status 0x8000FFFF: Width must be a number from 1 "
                  "to 64, not 99"_qs,
                  u"Counter of 4 bits, counting up"_qs,
                  u"EScriptStatusError\r\nCall failed with status 0x8000FFFF: The counter has no parameter "
                  "Colour"_qs}));
    rt_plugin_testing::SetTunewrightModule(QString());
}

// What the counter generates lands in the files and folder the script names; its defaults
// come back through the var parameter.
TEST_F(ComponentConfiguratorBindings, GeneratedNetlistAndSoftwareCode) {
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(u"Tunewright"_qs));
    const QString dir = testing_support::MakeTempDir(u"configurator"_qs);
    const TScriptRun run = RunScript(QStringLiteral(R"(var C, P;
begin
  C := GetConfiguratorManager.GetConfigurator('GENERIC_COUNTER');
  P := 'Width=3';
  C.SetConfigurationParametersToDefault(P);
  Write(P = C.GetParameters, ' ', C.GenerateNetlist('Width=12', '%1/counter.vhd'), ' ',
        C.GenerateSoftwareCode('Width=12' + #10 + 'Direction=Down', '%1'));
end.)")
                                         .arg(dir));
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, QStringLiteral("True True %1/counter12.h").arg(dir));
    EXPECT_TRUE(testing_support::ReadFile(dir + u"/counter.vhd"_qs).contains("downto 0"));
    EXPECT_EQ(testing_support::ReadFile(dir + u"/counter12.h"_qs),
              "#define COUNTER_WIDTH 12\n#define COUNTER_UP 0\n");
    rt_plugin_testing::SetTunewrightModule(QString());
}

TEST_F(ComponentConfiguratorBindings, NamesOfTheUnit) {
    EXPECT_EQ(Written(u"cConfiguratorName_SineWaveTable"_qs), u"SINE000W_000H"_qs);
    EXPECT_EQ(Written(u"cConfiguratorName_DigitalIO"_qs), u"DIGITAL_IO"_qs);
    EXPECT_EQ(Written(u"cSysParamName_VHDLConfiguration"_qs), u"Configuration"_qs);
    EXPECT_EQ(Written(u"cConfiguratorName_WB_LED_CTRL"_qs), u"WB_LED_CTRL"_qs);
    const TBindingList* constants = ModuleBindingLists().Find(u"RT_ComponentConfigurator_imp.Constants"_qs);
    ASSERT_TRUE(constants);
    EXPECT_EQ(constants->size(), 53u);
}

} // namespace
