// The integrated-library unit through DelphiScript: the model classes scripts make, their
// 8-bit names as strings, a manager's indexed model types, the unit's names, the slots and
// conventions the methods are published with, and the conformance script of the library
// and configurator units with their modules' stand-ins and without them.
#include <gtest/gtest.h>

#include <QProcess>

#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/ShelvaneInterfacesDefaults.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/PublishedUnitNames.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

class TScriptModelType final : public TInterfacedObject<IModelTypeDefault> {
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

class TScriptModelTypes final : public TInterfacedObject<IModelTypeManagerDefault> {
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

// The pins a script selected last.
class TScriptListener final : public TInterfacedObject<IModelEditorSelectionListenerImpl> {
public:
    void ModelPinSelectionChanged(const QString& pins) override { Pins = pins; }
    QString Pins;
};

TScriptListener& Listener() {
    static TScriptListener* listener = [] {
        auto* made = new TScriptListener;
        made->_AddRef();
        return made;
    }();
    return *listener;
}

InterfacePtr<IModelEditorSelectionListener> ScriptListener() {
    return InterfacePtr<IModelEditorSelectionListener>(&Listener());
}

class ShelvaneBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("ScriptModelTypes", ScriptRoutine(&ScriptModelTypes));
            BindRoutine("ScriptListener", ScriptRoutine(&ScriptListener));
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

// The listener's operation is published under the name scripts know it by.
TEST_F(ShelvaneBindings, PinSelectionReachesTheListener) {
    const TScriptRun run = Run(u"ScriptListener.PinSelectionChanged('1,4');"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(Listener().Pins, u"1,4"_qs);
}

TEST_F(ShelvaneBindings, NamesOfTheUnit) {
    const TScriptRun run =
        Run(u"Write(eLibDesignItems, ' ', eModelEditContext_VarnoxLibrary, ' ', cModelCaption_PCB3D, "
            u"' ', cModelType_ULKO);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"7 2 3D PCB Model ULKOLib"_qs);
}

// Unpublished slots keep their places: the published neighbours answer the slots they were
// declared in, and the preview switch of the report settings alone is a register call.
TEST_F(ShelvaneBindings, PublishedSlotsAndConventions) {
    const struct {
        QUuid Iid;
        const char* Name;
        int32_t Slot;
    } published[] = {
        {ToUuid(IShelvaneManager::IID), "CreateShelvane", 3},
        {ToUuid(IShelvaneManager::IID), "GetDatabaseModelFullLibPath", 71},
        {ToUuid(IModelEditor::IID), "DrawModelToMetaFile", 14},
        {ToUuid(IModelEditor::IID), "DrawModel_FromModel", 16},
        {ToUuid(IHighlightedModelEditor::IID), "HighlightComponentPins", 18},
        {ToUuid(IHighlightedModelEditor::IID), "RegisterListener", 22},
        {ToUuid(IModel::IID), "DeleteModelParameterByName", 23},
        {ToUuid(IModelDatafile::IID), "AddEntity", 6},
        {ToUuid(IModelTypeManager::IID), "ModelDatafileTypeFromKind", 9},
        {ToUuid(IServerModel::IID), "CheckModelPins", 8},
        {ToUuid(ILibraryReportExternalSettings::IID), "GetDrawPreviews", 14},
        {ToUuid(ILibraryReportExternalSettings::IID), "SetStateControls", 18},
        {ToUuid(ILibObjectReportInfo::IID), "GetTableCount", 6},
        {ToUuid(IDeviceSheetManager::IID), "ConvertDeviceSheetPathToName", 12},
    };
    for (const auto& s : published) {
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(PublishedSlot(s.Iid, QString::fromLatin1(s.Name)), s.Slot);
    }
    TRegisteredIntfInfo* settings = FindInterfaceByName(u"ILibraryReportExternalSettings"_qs);
    ASSERT_TRUE(settings);
    for (const char* name : {"GetDrawPreviews", "SetDrawPreviews", "GetLibraryType", "GetStateControls"}) {
        const TIntfMethodInfo* method = FindInterfaceMethod(settings, QString::fromLatin1(name));
        ASSERT_TRUE(method) << name;
        EXPECT_EQ(method->CallConv(), QByteArray(name).contains("DrawPreviews") ? ccRegister : ccSafecall) << name;
    }
}

QString ConformanceScript() {
    return QStringLiteral(SCRIPT_CONFORMANCE_DIR "/LibraryUnitsConformance.pas");
}

// The library data the conformance script reads; paths of the work folder start with "%1".
constexpr const char cConformanceLibrary[] = R"(component|%1/Parts.IntLib|RES|/lib/Res.SchLib|R0805|/lib/Footprints.PcbLib|
parameter|%1/Parts.IntLib|RES|Value|10k
model|%1/Parts.IntLib|RES|SIM|RESSIM
available|%1/Parts.IntLib
available|/lib/Parts.DbLib
sheet|Cpu.SchDoc|/sheets/Cpu.SchDoc
item|0|Vault|DI-1|/sheets/Cpu.SchDoc||
browse|/lib/Res.SchLib|RES
datafile|3|%1/Parts.IntLib|R0805|PCBLIB|/lib/src/Footprints.PcbLib|/lib/Footprints.PcbLib
answer|GetWorkingFileNameFromCacheFileName|/cache/a.SchLib|/work/a.SchLib
answer|GetCachedFullFilePathFromExplicitFileName|repo://x|a.SchLib|/cache/a.SchLib
answer|GetFirstLibraryFullPathForLibRef|/lib|RES|SchLib|/lib/Res.SchLib
answer|GetDatabaseModelFullLibPath|/lib/Parts.DbLib|Res.SchLib|RES|SCHLIB|/lib/Res.SchLib
)";

QString ListedName(const published_unit_names::TPublishedName& entry) {
    return entry.Owner ? QLatin1String(entry.Owner) + u'.' + QLatin1String(entry.Name) : QString::fromLatin1(entry.Name);
}

// With the stand-ins of both modules every name the list marks is called and gives its
// answer, or fails naming what the module does not answer.
TEST_F(ShelvaneBindings, ConformanceScriptWithTheModules) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(u"Tunewright"_qs));
    const QString dir = testing_support::MakeTempDir(u"library-conformance"_qs);
    shelvane.SetLibraryData(QString::fromLatin1(cConformanceLibrary).arg(dir).toUtf8().constData());
    QString source = QString::fromUtf8(testing_support::ReadFile(ConformanceScript()));
    ASSERT_TRUE(source.contains(u"  WorkDir = '';"_qs));
    source.replace(u"  WorkDir = '';"_qs, QStringLiteral("  WorkDir = '%1';").arg(dir));
    const TScriptRun run = RunScript(source);
    rt_plugin_testing::SetTunewrightModule(QString());
    EXPECT_EQ(run.Error, QString());
    const QStringList lines = run.Output.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(u"FAIL"_qs), QStringList());
    for (const published_unit_names::TPublishedName& entry : published_unit_names::cLibraryUnitNames)
        if (entry.CalledIn == published_unit_names::ciEveryRunner) {
            EXPECT_TRUE(lines.contains(u"ok "_qs + ListedName(entry))) << ListedName(entry).toStdString();
        }
    EXPECT_EQ(lines.value(lines.size() - 1), u"done"_qs);
    // What the calls did in the modules.
    EXPECT_EQ(shelvane.InstallCalls(),
              (QStringList{u"Install "_qs + dir + u"/Parts.IntLib"_qs, u"Install "_qs + dir + u"/Other.IntLib"_qs,
                           u"Uninstall "_qs + dir + u"/Other.IntLib"_qs,
                           u"UpdateCachedFileIfNecessary "_qs + dir + u"/Parts.IntLib"_qs}));
    EXPECT_TRUE(testing_support::ReadFile(dir + u"/Parts/Parts.SchLib"_qs).contains("Name=RES"));
    EXPECT_EQ(testing_support::ReadFile(dir + u"/counter8.h"_qs), "#define COUNTER_WIDTH 8\n#define COUNTER_UP 1\n");
}

// The command-line runner has neither module: the managers are nil, the records scripts
// make still work, and nothing fails.
TEST_F(ShelvaneBindings, ConformanceScriptInTheCommandLineRunner) {
    QProcess runner;
    runner.start(testing_support::BinDir() + u"/RunDelphiScript"_qs, {ConformanceScript()});
    ASSERT_TRUE(runner.waitForFinished(60000));
    const QString output = QString::fromUtf8(runner.readAllStandardOutput());
    EXPECT_EQ(runner.exitCode(), 0) << QString::fromUtf8(runner.readAllStandardError()).toStdString();
    EXPECT_FALSE(output.contains(u"FAIL"_qs)) << output.toStdString();
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (const char* line : {"ok TServerModel.Create", "ok IModelDatafile.EntityName", "ok TLibraryReportInfo.Create",
                             "no configurator module", "no library module", "done"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

// Without the library and configurator modules their managers are nil: a call on one fails
// at its line saying so, not as an unknown name, and a script can test for them first.
TEST_F(ShelvaneBindings, CallsOnAbsentManagersSayTheyAreNil) {
    const TProcessRun run = RunInOwnProcess(
        "begin\n"
        "  if ShelvaneManager = nil then WriteLn('no library module');\n"
        "  try\n"
        "    ModelTypeManager.ModelTypeFromName('SIM');\n"
        "  except\n"
        "    WriteLn(ExceptionMessage);\n"
        "  end;\n"
        "  if not Assigned(GetConfiguratorManager) then WriteLn('no configurator module');\n"
        "  ShelvaneManager.GetComponentCount('Lib.IntLib');\n"
        "  WriteLn('not reached');\n"
        "end.\n");
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "no library module\nCannot call ModelTypeFromName: ModelTypeManager is nil\n"
                          "no configurator module\n");
    EXPECT_NE(run.Error.find("Cannot call GetComponentCount: ShelvaneManager is nil"), std::string::npos)
        << run.Error;
    EXPECT_NE(run.Error.find("Line: 9"), std::string::npos) << run.Error;
    EXPECT_EQ(run.Error.find("Undeclared identifier"), std::string::npos) << run.Error;
}

} // namespace
