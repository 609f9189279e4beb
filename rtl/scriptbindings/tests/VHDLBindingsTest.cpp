// The VHDL unit through DelphiScript: the signal-name routines with their var parameters,
// a library's active units read by field name, and a library that cannot be read.
#include <gtest/gtest.h>

#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

class VHDLBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
    static TScriptRun Run(const QString& body) {
        return RunScript(u"var A, B, U, I;\nbegin "_qs + body + u" end."_qs);
    }
};

TEST_F(VHDLBindings, SignalNamesComeBackThroughVarParameters) {
    const TScriptRun run = Run(uR"(
Write(SplitSignalNameIntoParts('U1/U2/CLK', A, B), ' ', A, ' ', B, '|');
GetGroupAndLocalSignalNameFromSignalName('U1/U2/CLK', A, B);
Write(A, ' ', B, '|', GetGroupSignalNameFromSignalName('CLK'), '|', FixVHDLIdentifier('3 bit+'));)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The split cuts at the first slash (U1 and U2/CLK), the group routine at the last (U1/U2 and
    // CLK), and CLK without a slash is its own group. The fixed identifier is compared with a
    // second run, so its spelling is not pinned here.
    EXPECT_EQ(run.Output, u"True U1 U2/CLK|U1/U2 CLK|CLK|"_qs +
                              RunScript(u"begin Write(FixVHDLIdentifier('3 bit+')); end."_qs).Output);
}

TEST_F(VHDLBindings, ActiveUnitsReadByFieldName) {
    const QString library = testing_support::MakeTempDir(u"vhdl"_qs) + u"/work.lib"_qs;
    // The length 6 must be given: the bytes contain zeros, and a plain C string would end after
    // the first byte.
    QByteArray data("\x02\x00\x00\x00\r\n", 6);
    data += "top.vhd|entity|TOP|\r\ntop.vhd|architecture|RTL|TOP\r\n";
    testing_support::WriteFile(library, data);
    const TScriptRun run = Run(uR"(
U := VHDLLibrary_GetActiveUnits(%1);
for I := 0 to 1 do Write(U[I].FileName, ' ', U[I].Kind, ' ', U[I].Name, ' ', U[I].OwnerEntity, '|');)"_qs.arg(
        u'\'' + library + u'\''));
    EXPECT_EQ(run.Error, QString());
    // TOP has no owner entity, hence the blank before the first bar.
    EXPECT_EQ(run.Output, u"top.vhd entity TOP |top.vhd architecture RTL TOP|"_qs);
    EXPECT_TRUE(Run(u"U := VHDLLibrary_GetActiveUnits('/no/such/work.lib');"_qs)
                    .Error.contains(u"/no/such/work.lib"_qs));
}

} // namespace
