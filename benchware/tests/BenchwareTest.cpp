#include <gtest/gtest.h>

#include <QStringList>

#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "benchware/DIOApplication/DIOApplication_ExternalStorage.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/UnitStartup.h"
#include "platform/Modules.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/pcb/RT_PCB.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

// Start-up and clean-up lines logged while a test runs.
QStringList gLog;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "benchware.startup") gLog << message;
}

class StartupLog : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("benchware.startup.debug=true"));
        FPrevious = qInstallMessageHandler(Capture);
    }
    void TearDown() override {
        qInstallMessageHandler(FPrevious);
        QLoggingCategory::setFilterRules(QString());
    }

    static QStringList Expected(const char* Verb, bool Reverse) {
        QStringList lines;
        for (const TUnitStartup& unit : UnitStartups())
            lines << QString("%1 %2").arg(Verb, unit.UnitName);
        if (Reverse) std::reverse(lines.begin(), lines.end());
        return lines;
    }

    QtMessageHandler FPrevious = nullptr;
};

} // namespace

TEST_F(StartupLog, UnitsStartOnceInOrderAndCleanUpInReverse) {
    StartUnits();
    StartUnits();
    EXPECT_EQ(gLog, Expected("start-up", false));
    const QStringList names = Expected("start-up", false);
    EXPECT_LT(names.indexOf("start-up VFSAPI"), names.indexOf("start-up RT_ClientServerInterface"));
    EXPECT_LT(names.indexOf("start-up ClientProcs"), names.indexOf("start-up RT_ClientServerInterface"));
    EXPECT_EQ(&FindSerializableClass(QStringLiteral("schema"), TSerializable::StaticClass()),
              &TXMLVariantSchema::StaticClass());
    gLog.clear();
    FinishUnits();
    EXPECT_TRUE(gLog.isEmpty()); // still started once more
    FinishUnits();
    EXPECT_EQ(gLog, Expected("clean-up", true));
}

TEST_F(StartupLog, EachUnitsStartUpDoesItsOwnWorkAndItsCleanUpUndoesIt) {
    // What each start-up sets, unset first.
    UnregisterAmazonS3Provider();
    FreeImageListForm();
    const auto hasS3 = [] { return TDIOAppExternalStorageManager(QStringLiteral("AmazonS3")).HasProvider(); };
    const auto constant = [](const char* Name) {
        MakeDeferredScriptRegistrations();
        const TRegisteredConstInfo* info = FindConstant(QString::fromLatin1(Name));
        return info ? int(info->Value.AsInteger()) : -1;
    };
    ASSERT_FALSE(hasS3());
    SetUnitPrecision(eMetric, 3); // as a read before the start-up would have left it
    StartUnits();
    const struct {
        const char* Unit;
        std::function<bool()> Done;
    } rows[] = {
        {"Rt_AbstractOutput", [] { return ExistingImageListForm() != nullptr; }},
        {"RT_CustomInstrument",
         [&] {
             return IsRoutineName(QStringLiteral("GetFontNames")) && constant("EM_EXLINEFROMCHAR") == 1078 &&
                    constant("EM_UNDO") == 199 && constant("HELP_PARTIALKEY") == 261;
         }},
        {"Frame_CustomInstrument",
         [] { return FindComponentClassByName(QStringLiteral("TDesignedAreaPanel")) != nullptr; }},
        {"RT_Digital_IO",
         [] {
             return FindComponentClassByName(QStringLiteral("TIOSignalLink")) &&
                    FindComponentClassByName(QStringLiteral("TInputIOSignalLink")) &&
                    FindComponentClassByName(QStringLiteral("TOutputIOSignalLink"));
         }},
        {"DIOAppStorageProviders", hasS3},
        // The PCB precision is read from the options at its next use, not while the module
        // loads; without a client that gives the default 5.
        {"RT_PCBProcs", [] { return UnitPrecision(eMetric) == 5 && UnitPrecision(eImperial) == 3; }},
        // The forms' key is not read while the module loads, but is the program's when asked.
        {"Rt_forms",
         [] {
             return GetFormsRegistryKey() == SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Forms");
         }},
        // The editor's exports are looked up, never loaded: none here.
        {"Pcbclass", [] { return PcbEditorModule() == nullptr; }},
        {"Rt_FlashWriterScripting_imp",
         [] {
             MakeDeferredScriptRegistrations();
             return IsRoutineName(QStringLiteral("GetProjectFlashImageFileName")) &&
                    IsRoutineName(QStringLiteral("DownloadProjectToFlash")) &&
                    FindInterfaceByName(QStringLiteral("IFlashWriter")) != nullptr;
         }},
        {"Rt_SupplierManager_imp",
         [&] {
             return IsRoutineName(QStringLiteral("EncodeSupplierNameParameterName")) &&
                    IsRoutineName(QStringLiteral("SupplierManager")) &&
                    constant("eParameterType_Float") == 3 && constant("eSourceRelationship_Stock") == 8;
         }},
        {"InstrumentGauges_imp",
         [&] {
             return FindClassByName(QStringLiteral("TInstrumentGauge")) && constant("gnkTrapezoid") == 2 &&
                    constant("gnoCenterInView") == 1;
         }},
        {"InstrumentComms_imp",
         [] { return FindEventType(QStringLiteral("TTransmitCharEvent")) != nullptr; }},
        {"InstrumentDigitPanels_imp",
         [&] {
             return FindEventType(QStringLiteral("TDigitMouseClickEvent")) && constant("rdxHexadecimal") == 3;
         }},
        {"InstrumentGraphs_imp",
         [] {
             return FindEventType(QStringLiteral("TGetValueEvent")) &&
                    FindEventType(QStringLiteral("TGetMultiValueEvent"));
         }},
        {"InstrumentBaseControls_imp",
         [] { return FindClassByName(QStringLiteral("TCustomGraphicInstrumentWithNoise")) != nullptr; }},
    };

    for (const auto& row : rows) {
        EXPECT_TRUE(std::any_of(UnitStartups().begin(), UnitStartups().end(), [&](const TUnitStartup& u) {
            return QByteArray(u.UnitName) == row.Unit;
        })) << row.Unit;
        EXPECT_TRUE(row.Done()) << row.Unit << "'s start-up did not do its work";
    }
    FinishUnits();
    EXPECT_FALSE(hasS3()) << "the provider goes with its unit";
    EXPECT_EQ(ExistingImageListForm(), nullptr) << "the image lists go with their unit";
}

// A unit either does its work at start-up or says why it has none here; every binding unit
// registers.
TEST_F(StartupLog, EveryUnitWorksOrSaysWhyNot) {
    for (const TUnitStartup& unit : UnitStartups()) {
        const bool binding = QByteArray(unit.UnitName).endsWith("_imp");
        if (binding) {
            EXPECT_NE(unit.Startup, nullptr) << unit.UnitName << " registers nothing";
            EXPECT_EQ(unit.NoWorkReason, nullptr) << unit.UnitName;
        } else {
            EXPECT_EQ(unit.Startup == nullptr, unit.NoWorkReason != nullptr)
                << unit.UnitName << ": a unit without start-up work gives its reason, and only then";
        }
    }
}

// Every instrument binding unit of the table publishes what it lists, each name findable
// by a script.
TEST_F(StartupLog, InstrumentBindingUnitsPublishTheirClassesEventsAndConstants) {
    StartUnits();
    MakeDeferredScriptRegistrations();
    const script_bindings::TBindingUnitLists& lists = script_bindings::ModuleBindingLists();
    for (const char* unit : script_bindings::InstrumentBindingUnitNames()) {
        const QString name = QString::fromLatin1(unit) + QStringLiteral("_imp");
        EXPECT_TRUE(std::any_of(UnitStartups().begin(), UnitStartups().end(), [&](const TUnitStartup& u) {
            return QString::fromLatin1(u.UnitName) == name;
        })) << unit;
        const auto* classes = lists.Find(name + QStringLiteral(".Classes"));
        const auto* events = lists.Find(name + QStringLiteral(".Events"));
        const auto* constants = lists.Find(name + QStringLiteral(".Constants"));
        ASSERT_TRUE(classes && events && constants) << unit << " did not register";
        EXPECT_FALSE(classes->empty() && events->empty() && constants->empty())
            << unit << " registers nothing";
        for (const void* cls : *classes)
            EXPECT_TRUE(IsRegisteredClass(static_cast<TClass>(cls))) << unit;
        for (const void* event : *events)
            EXPECT_NE(event, nullptr) << unit << ": an event type of another unit's name";
    }
    FinishUnits();
}

// A binding unit's clean-up takes its names back out of the module's registry, and the next
// start-up registers each of them once again (a name still there would come back as a nil
// entry of its unit's list).
TEST_F(StartupLog, BindingUnitsTakeTheirNamesBackAtCleanUpAndRegisterThemOnceAgain) {
    const auto published = [] {
        MakeDeferredScriptRegistrations();
        return QStringList{
            IsRoutineName(QStringLiteral("IsDBLibrary")) ? QStringLiteral("routine") : QString(),
            FindConstant(QStringLiteral("eLibIdentifierKind_FullPath")) ? QStringLiteral("constant")
                                                                        : QString(),
            FindInterfaceByName(QStringLiteral("IFlashWriter")) ? QStringLiteral("interface") : QString(),
            FindClassByName(QStringLiteral("TGaugeNeedle")) ? QStringLiteral("class") : QString(),
            FindEventType(QStringLiteral("TTransmitCharEvent")) ? QStringLiteral("event") : QString(),
            IsRoutineName(QStringLiteral("GetFontNames")) ? QStringLiteral("instrument routine") : QString(),
            FindConstant(QStringLiteral("EM_UNDO")) ? QStringLiteral("instrument constant") : QString(),
        }
            .join(u',');
    };
    const QString all =
        QStringLiteral("routine,constant,interface,class,event,instrument routine,instrument constant");
    const auto constantsList = [] {
        MakeDeferredScriptRegistrations();
        return script_bindings::ModuleBindingLists().Find(QStringLiteral("RT_Library_imp.Constants"));
    };
    StartUnits();
    EXPECT_EQ(published(), all);
    ASSERT_NE(constantsList(), nullptr);
    const script_bindings::TBindingList first = *constantsList();
    ASSERT_EQ(first.size(), 4u);
    const int32_t uses = RoutineNameUses(QStringLiteral("IsDBLibrary"));

    FinishUnits();
    EXPECT_EQ(published(), QStringLiteral(",,,,,,")) << "the names went with their units";
    EXPECT_EQ(constantsList(), nullptr) << "the unit's lists went with it";

    StartUnits();
    EXPECT_EQ(published(), all);
    ASSERT_NE(constantsList(), nullptr);
    const script_bindings::TBindingList again = *constantsList();
    ASSERT_EQ(again.size(), first.size());
    // A constant another unit registers first is a nil entry both times; any other comes back.
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i] != nullptr, first[i] != nullptr) << "constant " << i << " came back otherwise";
    EXPECT_EQ(RoutineNameUses(QStringLiteral("IsDBLibrary")), uses) << "registered once, not twice";
    EXPECT_EQ(FindConstant(QStringLiteral("EM_UNDO"))->Value.AsInteger(), 199);
    FinishUnits();
}

TEST_F(StartupLog, ModuleLoadsWithoutHostAndAnswersItsDriverTable) {
    const QString path = testing_support::SystemDir() + QStringLiteral("/Benchware.kvo");
    // The module starts its units once, when it is loaded.
    RUN_IN_CHILD_PROCESS_IF_LOADED(path);
    HMODULE module = LoadLibrary(path);
    ASSERT_NE(module, nullptr) << "cannot load "
                               << "Benchware.kvo";
    EXPECT_EQ(gLog, Expected("start-up", false));

    using TCount = HRESULT (*)(int32_t*);
    using TDriver = HRESULT (*)(int32_t, IKorvoDriver**);
    auto count = reinterpret_cast<TCount>(GetProcAddress(module, "GetKorvoDriverCount"));
    auto driver = reinterpret_cast<TDriver>(GetProcAddress(module, "GetKorvoDriver"));
    ASSERT_TRUE(count && driver);
    int32_t n = -1;
    EXPECT_EQ(count(&n), 0);
    EXPECT_EQ(n, benchware::KorvoDriverCount());
    // Outside the table: success and no driver.
    for (int32_t index : {-1, n}) {
        auto* d = reinterpret_cast<IKorvoDriver*>(uintptr_t(1));
        EXPECT_EQ(driver(index, &d), 0);
        EXPECT_EQ(d, nullptr);
    }
    // Each call makes a new driver, which the caller destroys; the module's own destructor runs.
    IKorvoDriver* first = nullptr;
    IKorvoDriver* second = nullptr;
    ASSERT_EQ(driver(0, &first), 0);
    ASSERT_EQ(driver(0, &second), 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetObject(), second->GetObject());
    EXPECT_EQ(first->GetDeviceName(), "GenericDevice");
    DestroyKorvoDriver(first);
    DestroyKorvoDriver(second);
    EXPECT_EQ(driver(0, nullptr), E_POINTER);

    // A second load of the same file shares the first: nothing starts again.
    gLog.clear();
    HMODULE again = LoadLibrary((testing_support::SystemDir() + QStringLiteral("/Benchware.kvo")));
    EXPECT_EQ(again, module);
    EXPECT_TRUE(gLog.isEmpty());
    FreeLibrary(again);
    FreeLibrary(module);
}
