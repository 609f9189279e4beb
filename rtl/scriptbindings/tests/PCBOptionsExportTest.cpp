// The options' Export_ methods as scripts call them: the text comes back in the script's
// string variable; a text longer than the editor's parameter capacity is an error that
// leaves the variable alone, and the method never writes outside the buffer it was given.
#include <gtest/gtest.h>

#include <cstring>

#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/pcb/RT_PCBApiProcs.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"

using namespace script_bindings;
using binding_test_support::ErrorMessage;

namespace pcb_options_export_test {

// Writes its text whole, as an editor that trusts its buffer does.
class TOutputOptions : public TInterfacedObject<IPCB_OutputOptionsStub> {
public:
    void Export_ToParameters(char* Parameters) override { Write(Parameters, "Export_ToParameters"); }
    void Export_ToParameters_LayerOptions(char* Parameters) override {
        Write(Parameters, "Export_ToParameters_LayerOptions");
    }
    void Export_ToParameters_Version3(char*) override { throw Exception(u"The options are locked"_qs); }
    QByteArray Text;
    QStringList Calls;

private:
    void Write(char* Parameters, const char* Method) {
        Calls << QString::fromLatin1(Method);
        std::memcpy(Parameters, Text.constData(), size_t(Text.size()) + 1);
    }
};

InterfacePtr<IInterface> gOptions;
TScriptValue PcbOptionsObject() {
    return InterfaceToVariant(gOptions.Get());
}

class PCBOptionsExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("PcbOptionsObject", ScriptRoutine(&PcbOptionsObject));
            return true;
        }();
        (void)once;
    }
    void SetUp() override { gOptions = static_cast<IPCB_OutputOptions*>(FOptions.Get()); }
    void TearDown() override { gOptions = nullptr; }

    // The variable after the call, its length and the error.
    static std::pair<QString, QString> Export(const QString& Method) {
        const TScriptRun run = RunScript(u"var O, P; begin P := 'kept'; O := PcbOptionsObject; try O."_qs +
                                         Method + u"(P); finally Write(P); end; end."_qs);
        return {run.Output, ErrorMessage(run)};
    }

    InterfacePtr<TOutputOptions> FOptions{new TOutputOptions};
};

TEST_F(PCBOptionsExport, TheTextComesBackInTheScriptsVariable) {
    FOptions->Text = "Record=Output|Mirror=True|Layer=Top";
    EXPECT_EQ(Export(u"Export_ToParameters"_qs),
              std::make_pair(u"Record=Output|Mirror=True|Layer=Top"_qs, QString()));
    // The interface's own method at its own slot, inherited ones at the ancestor's.
    EXPECT_EQ(Export(u"Export_ToParameters_LayerOptions"_qs).first,
              u"Record=Output|Mirror=True|Layer=Top"_qs);
    EXPECT_EQ(FOptions->Calls,
              (QStringList{u"Export_ToParameters"_qs, u"Export_ToParameters_LayerOptions"_qs}));
    EXPECT_EQ(PublishedSlot(ToUuid(IPCB_AbstractOptions::IID), u"Export_ToParameters"_qs), 6);
    EXPECT_EQ(PublishedSlot(ToUuid(IPCB_OutputOptions::IID), u"Export_ToParameters_LayerOptions"_qs), 36);
    EXPECT_EQ(
        PublishedSlot(ToUuid(IPCB_PrinterOptions::IID), u"Export_ToParameters_LayerOptions_Version3"_qs), 81);
    EXPECT_EQ(
        PublishedSlot(ToUuid(IPCB_DesignRuleCheckerOptions::IID), u"Export_ToParameters_RulesToCheck"_qs),
        35);
    // A failing editor is the script's error.
    EXPECT_EQ(Export(u"Export_ToParameters_Version3"_qs).first, u"kept"_qs);
    EXPECT_NE(Export(u"Export_ToParameters_Version3"_qs).second, QString());
}

TEST_F(PCBOptionsExport, ATextLongerThanTheCapacityIsAnErrorAndNoOverrun) {
    const qsizetype limit = cPcbParameterBufferSize - 1;
    const struct {
        qsizetype Length;
        bool Fits;
    } cases[] = {{0, true}, {limit, true}, {limit + 1, false}, {limit + 3000, false}, {2 * limit, false}};
    for (const auto& c : cases) {
        FOptions->Text = QByteArray(c.Length, 'p');
        const auto [output, error] = Export(u"Export_ToParameters"_qs);
        if (c.Fits) {
            EXPECT_EQ(output.size(), c.Length);
            EXPECT_EQ(error, QString()) << c.Length;
        } else {
            EXPECT_EQ(output, u"kept"_qs) << c.Length;
            EXPECT_EQ(error,
                      u"Export_ToParameters: the text is longer than its buffer of %1 bytes"_qs.arg(limit))
                << c.Length;
        }
    }
}

} // namespace pcb_options_export_test
