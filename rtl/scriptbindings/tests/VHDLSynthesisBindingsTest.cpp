// The synthesis unit through DelphiScript: the processor core lists, the guarded variable
// ProcessorCores_All, the synthesizer modules' loading and the unit's names.
#include <gtest/gtest.h>

#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace script_bindings;

namespace {

class VHDLSynthesisBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
    void TearDown() override { RunScript(u"begin ProcessorCores_All := nil; end."_qs); }
    static TScriptRun Run(const QString& body, const QString& vars = {}) {
        return RunScript((vars.isEmpty() ? QString() : u"var "_qs + vars + u";\n"_qs) + u"begin "_qs + body +
                         u" end."_qs);
    }
};

TEST_F(VHDLSynthesisBindings, EachCoreListIsOneReadOnlyObject) {
    const TScriptRun run = Run(uR"(
Write(ProcessorCores_ARM = ProcessorCores_ARM, ' ', ProcessorCores_ARM = ProcessorCores_Nios, ' ');
W := ProcessorCores_Wishbone32;
Write(W = ProcessorCores_Wishbone32, ' ', W.Strings[0], ' ', W.Count = 1 + ProcessorCores_PPC405.Count
  + ProcessorCores_Microblaze.Count + ProcessorCores_Nios.Count + ProcessorCores_CoreMP7.Count
  + ProcessorCores_ARM.Count, ' ');
Write(W.Strings[1] = ProcessorCores_PPC405.Strings[0], ' ', ProcessorCores_MRW3000.Count);
W.Add('mine');)"_qs,
                               u"W"_qs);
    EXPECT_EQ(run.Output, u"True False True MRW3000A True True 1"_qs);
    EXPECT_TRUE(run.Error.contains(u"read-only"_qs)) << run.Error.toStdString();
}

// The variable holds a guarded reference: it gives back the object a script stored while
// that object lives, and Null once it is gone; Null and anything but an object store nil.
TEST_F(VHDLSynthesisBindings, ProcessorCoresAllReadsNullOnceItsObjectIsGone) {
    const struct {
        const char* Body;
        const char* Output;
    } cases[] = {
        {"Write((ProcessorCores_All = nil));", "True"},
        {"ProcessorCores_All := ProcessorCores_Nios; Write(ProcessorCores_All = ProcessorCores_Nios);",
         "True"},
        {"Write(ProcessorCores_All = ProcessorCores_Nios);", "True"},
        {"ProcessorCores_All := nil; Write((ProcessorCores_All = nil), ProcessorCores_Nios.Count > 0);",
         "TrueTrue"},
        {"ProcessorCores_All := 12; Write((ProcessorCores_All = nil));", "True"},
        // An object the script made lives while the script holds it, and goes with the run.
        {"O := TKorvoPortChainsData.Create(nil, 0); ProcessorCores_All := O; Write(ProcessorCores_All = O);",
         "True"},
        {"Write((ProcessorCores_All = nil));", "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        const TScriptRun run = Run(QString::fromLatin1(c.Body), u"O"_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, QString::fromLatin1(c.Output));
    }
}

TEST_F(VHDLSynthesisBindings, ModulesLoadOnceAndUnloadWithoutHavingLoaded) {
    const TScriptRun run = Run(uR"(
UnLoadVHDLSynthesis; UnLoadHDLSynthesis;
Write(LoadVHDLSynthesis, LoadHDLSynthesis, ' ', GetSmeltry = nil, GetVHDLPreferences = nil);
UnLoadVHDLSynthesis; UnLoadVHDLSynthesis;)"_qs);
    EXPECT_EQ(run.Error, QString());
    // No synthesizer module is installed here, and no host starts the HDL editor.
    EXPECT_EQ(run.Output, u"FalseFalse TrueTrue"_qs);
}

TEST_F(VHDLSynthesisBindings, NamesOfTheUnit) {
    const struct {
        const char* Expression;
        const char* Output;
    } cases[] = {
        {"cParameter_Clock", "FPGA_CLOCK"},
        {"cParameter_CoreComponent", "CORE_COMPONENT"},
        {"cSmeltry_Quartus", "Altera Quartus II"},
        {"cCachedUserEDIFFolder", "CachedUserEDIF\\"},
        {"eSynthesisOption_ReportOptimized", "24"},
        {"eSynthesisOption_Frequency", "10"},
        {"cVHDLPrefName_SearchHDLModels", "Search HDL Models"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expression);
        const TScriptRun run = Run(u"Write("_qs + QString::fromLatin1(c.Expression) + u");"_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, QString::fromLatin1(c.Output));
    }
    const TBindingList* constants = ModuleBindingLists().Find(u"Rt_VHDLSynthesis_imp.Constants"_qs);
    ASSERT_TRUE(constants);
    EXPECT_EQ(constants->size(), 87u);
}

} // namespace
