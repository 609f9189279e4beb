// The integrated-library unit through DelphiScript: the model classes scripts make, their
// 8-bit names as strings, a manager's indexed model types, and the unit's names.
#include <gtest/gtest.h>

#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace script_bindings;

namespace {

class TScriptModelType final : public TInterfacedObject<IModelTypeImpl> {
public:
    explicit TScriptModelType(QString name)
        : FName(std::move(name)) {}
    QString Name() override { return FName; }
    QString ServerName() override { return FName + u"Server"_qs; }
    InterfacePtr<IModelEditor> Editor() override { return nullptr; }
    QString Description() override { return {}; }
    bool Previewable() override { return false; }

private:
    QString FName;
};

class TScriptModelTypes final : public TInterfacedObject<IModelTypeManagerImpl> {
public:
    InterfacePtr<IModelType> ModelTypeFromName(const QString& name) override {
        for (const auto& type : FTypes)
            if (type->Name() == name) return type;
        return nullptr;
    }
    int32_t ModelTypeCount() override { return int32_t(FTypes.size()); }
    InterfacePtr<IModelType> ModelTypeAt(int32_t index) override { return FTypes.at(size_t(index)); }

private:
    std::vector<InterfacePtr<IModelType>> FTypes{InterfacePtr<IModelType>(new TScriptModelType(u"PCBLIB"_qs)),
                                                 InterfacePtr<IModelType>(new TScriptModelType(u"SIM"_qs))};
};

InterfacePtr<IModelTypeManager> ScriptModelTypes() {
    static const InterfacePtr<IModelTypeManager> types(new TScriptModelTypes);
    return types;
}

class ShelvaneBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("ScriptModelTypes", ScriptRoutine(&ScriptModelTypes));
            return true;
        }();
        (void)once;
    }
    static TScriptRun Run(const QString& body) {
        return RunScript(u"var M, T;\nbegin "_qs + body + u" end."_qs);
    }
};

TEST_F(ShelvaneBindings, ModelsScriptsMake) {
    const TScriptRun run = Run(uR"(
M := TServerModel.Create('Opamp', True, False);
M.AddPort('IN+'); M.AddPort('OUT');
Write(M.Name, ' ', M.PortCount, ' ', M.PortName(0), ' ', M.PortNames[1], ' ', M.CheckSchPins, M.CheckModelPins, '|');
M := TModelDatafile.Create('/lib/opamp.ckt');
M.AddEntity('OPA1');
Write(M.FullPath, ' ', M.EntityCount, ' ', M.EntityNames[0]);)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"Opamp 2 IN+ OUT TrueFalse|/lib/opamp.ckt 1 OPA1"_qs);
    // A port index the model does not hold is its error, not a text read from nowhere.
    EXPECT_FALSE(
        Run(u"M := TServerModel.Create('X', False, False); Write(M.PortName(3));"_qs).Error.isEmpty());
}

TEST_F(ShelvaneBindings, IndexedModelTypesAreTheManagersOwn) {
    const TScriptRun run = Run(uR"(
T := ScriptModelTypes;
Write(T.ModelTypes[0] = T.ModelTypeAt(0), ' ', T.ModelTypes[1].Name, ' ', T.ModelTypeFromName('SIM').ServerName,
      ' ', ModelTypeManager = nil, ShelvaneManager = nil, DeviceSheetManager = nil);)"_qs);
    EXPECT_EQ(run.Error, QString());
    // Without the library module loaded its managers are nil.
    EXPECT_EQ(run.Output, u"True SIM SIMServer TrueTrueTrue"_qs);
}

TEST_F(ShelvaneBindings, NamesOfTheUnit) {
    const TScriptRun run =
        Run(u"Write(eLibDesignItems, ' ', eModelEditContext_VarnoxLibrary, ' ', cModelCaption_PCB3D, "
            u"' ', cModelType_ULKO);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"7 2 3D PCB Model ULKOLib"_qs);
}

} // namespace
