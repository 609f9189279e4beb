// The PCB editor's object model as scripts reach it: slots kept where a slot is not
// published, names and accessors as declared, the direct-form methods, a font's own AddRef
// and Release, the two rules of one GUID kept apart, the records' overlaid names and their
// counted references, and the constant table of the three layer numberings.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeTrackwell.h"
#include "testing/TestSupport.h"

using namespace script_bindings;
using binding_test_support::ErrorMessage;

namespace pcb_object_model_test {

// The object the script's PcbTestObject answers.
InterfacePtr<IInterface> gObject;
TScriptValue PcbTestObject() {
    return InterfaceToVariant(gObject.Get());
}

class PCBObjectModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("PcbTestObject", ScriptRoutine(&PcbTestObject));
            return true;
        }();
        (void)once;
    }
    void TearDown() override { gObject = nullptr; }
};

struct TScriptCase {
    const char16_t* Call;
    const char16_t* Output;
    const char16_t* Error;
};

void CheckScripts(std::initializer_list<TScriptCase> cases) {
    for (const TScriptCase& c : cases) {
        const TScriptRun run = RunScript(u"var A, B, C, L, O, P, R;\nbegin O := PcbTestObject; "_qs +
                                         QString::fromUtf16(c.Call) + u" end."_qs);
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
}

template <class I> const TIntfMethodInfo* Method(const char* name) {
    TRegisteredIntfInfo* info = FindInterfaceEntry(ToUuid(ScriptTypeKey<I>()));
    return info ? info->Methods.Find(QString::fromLatin1(name)) : nullptr;
}

template <class I> int32_t Slot(const char* name) {
    return PublishedSlot(ToUuid(ScriptTypeKey<I>()), QString::fromLatin1(name));
}

// The slots each method is published at: an unpublished slot is skipped, and the methods
// after it keep their places.
TEST_F(PCBObjectModel, MethodsKeepTheirSlotsAroundUnpublishedOnes) {
    const struct {
        int32_t (*SlotOf)(const char*);
        const char* Name;
        int32_t Slot;
    } cases[] = {
        {&Slot<IPCB_Board>, "GetState_SelectecObject", 0},
        {&Slot<IPCB_Rule>, "ActualCheck", 158},
        {&Slot<IPCB_Rule>, "IsUnary", 160},
        {&Slot<IPCB_LayerSet>, "Include", 4},
        {&Slot<IPCB_LayerSet>, "IncludeA", 7},
        {&Slot<IPCB_LayerSet>, "Exclude", 9},
        {&Slot<IPCB_LayerSet>, "SerializeToString", 35},
        {&Slot<IPCB_Factory>, "CreateLayerSet", 3},
        {&Slot<IPCB_Factory>, "AllLayers", 5},
        {&Slot<IPCB_Factory>, "SignalLayers", 6},
        // A method an ancestor declares too is the derived interface's own, at its own slot.
        {&Slot<IPCB_ContourMaker>, "MakeContour", 5},
        {&Slot<IPCB_ContourMaker2>, "MakeContour", 16},
        {&Slot<IPCB_DifferentialPairsRoutingRule>, "GetState_MaxGap", 161},
        {&Slot<IPCB_DifferentialPairsRoutingRule2>, "GetState_MaxGap", 169},
        {&Slot<IPCB_DifferentialPairsRoutingRule2>, "SetState_MaxUncoupledLength", 175},
        // A font's own AddRef and Release, beside the reference count's.
        {&Slot<IPCB_TTFontData>, "AddRef", 18},
        {&Slot<IPCB_TTFontData>, "Release", 19},
        {&Slot<IPCB_Primitive>, "GetState_V7Layer", 128},
        {&Slot<IPCB_Track>, "GetState_X1", 129},
        {&Slot<IPCB_Pad2>, "GetState_CornerRadiusOnLayer", 211},
        {&Slot<IPCB_Text>, "GetState_Size", 146},
    };
    for (const auto& c : cases) {
        if (c.Slot == 0) {
            EXPECT_GT(c.SlotOf(c.Name), 3) << c.Name << " is published under its own spelling";
            continue;
        }
        EXPECT_EQ(c.SlotOf(c.Name), c.Slot) << c.Name;
    }
    // Nothing is published at the slots the editor keeps to itself.
    const auto publishedAt = [](const QUuid& key, int32_t slot) {
        TRegisteredIntfInfo* info = FindInterfaceEntry(key);
        for (const QString& name : info->Methods.Names())
            if (PublishedSlot(key, name) == slot) return name;
        return QString();
    };
    EXPECT_EQ(publishedAt(ToUuid(IPCB_Board::IID), 260), QString());
    EXPECT_EQ(publishedAt(ToUuid(IPCB_Rule::IID), 159), QString());
    EXPECT_NE(publishedAt(ToUuid(IPCB_Board::IID), 261), QString());
    for (int32_t slot : {5, 6, 8, 11, 34, 36, 37})
        EXPECT_EQ(publishedAt(ToUuid(IPCB_LayerSet::IID), slot), QString()) << slot;
    for (int32_t slot : {4, 7, 8})
        EXPECT_EQ(publishedAt(ToUuid(IPCB_Factory::IID), slot), QString()) << slot;
}

TEST_F(PCBObjectModel, CallFormsAndAccessorsAsDeclared) {
    // The direct form where the editor declares it, the status form elsewhere.
    const struct {
        const TIntfMethodInfo* Method;
        const char* Name;
        TCallConv CallConv;
    } methods[] = {
        {Method<IPCB_Net>("ConnectivelyInValidate"), "ConnectivelyInValidate", ccRegister},
        {Method<IPCB_LayerSet>("Contains"), "Contains", ccRegister},
        {Method<IPCB_LayerSetUtils>("EmptySet"), "EmptySet", ccRegister},
        {Method<IPCB_Factory>("AllLayers"), "AllLayers", ccRegister},
        {Method<IPCB_Model>("GetEmbed"), "GetEmbed", ccRegister},
        {Method<IPCB_Model>("SetEmbed"), "SetEmbed", ccRegister},
        {Method<IPCB_Factory>("CreateLayerSet"), "CreateLayerSet", ccSafecall},
        {Method<IPCB_LayerUtils>("ToString"), "ToString", ccSafecall},
        {Method<IPCB_Model>("IsEmpty"), "IsEmpty", ccSafecall},
        {Method<IPCB_Board>("GetState_FileName"), "GetState_FileName", ccSafecall},
    };
    for (const auto& m : methods) {
        ASSERT_NE(m.Method, nullptr) << m.Name;
        EXPECT_EQ(m.Method->CallConv(), m.CallConv) << m.Name;
    }
    // Properties whose accessors bear other names.
    const struct {
        QUuid Key;
        const char* Property;
        const char* Getter;
        const char* Setter;
    } properties[] = {
        {ToUuid(IPCB_AbstractOptions::IID), "OptionsObjectID", "GetState_ObjectID", "SetState_ObjectID"},
        {ToUuid(IPCB_Primitive::IID), "V7_Layer", "GetState_V7Layer", "SetState_V7Layer"},
        {ToUuid(IPCB_Model::IID), "Embed", "GetEmbed", "SetEmbed"},
        {ToUuid(IPCB_WideStrings::IID), "Strings", "Get", "Put"},
        {ToUuid(IPCB_SystemOptions::IID), "ModelOptions", "GetState_ModelOptions", nullptr},
    };
    for (const auto& p : properties) {
        TRegisteredIntfInfo* info = FindInterfaceEntry(p.Key);
        ASSERT_NE(info, nullptr);
        const TIntfPropInfo* property = info->Properties.Find(QString::fromLatin1(p.Property));
        ASSERT_NE(property, nullptr) << p.Property;
        ASSERT_NE(property->Getter, nullptr);
        EXPECT_EQ(property->Getter->Name(), QString::fromLatin1(p.Getter)) << p.Property;
        if (p.Setter) {
            ASSERT_NE(property->Setter, nullptr) << p.Property;
            EXPECT_EQ(property->Setter->Name(), QString::fromLatin1(p.Setter)) << p.Property;
        } else {
            EXPECT_EQ(property->Setter, nullptr) << p.Property << " is read-only";
        }
    }
}

// A font's AddRef and Release are the editor's own slots: calling them from a script
// reaches the font and leaves the object's reference count alone.
class TFontData : public TInterfacedObject<IPCB_TTFontDataStub> {
public:
    int32_t AddRef() override { return ++Own; }
    int32_t Release() override { return --Own; }
    bool IsEmbeddedInDocument(void* ABoard) override {
        Boards.push_back(ABoard);
        return true;
    }
    int32_t Own = 10;
    std::vector<void*> Boards;
};

TEST_F(PCBObjectModel, AFontsAddRefAndReleaseAreItsOwn) {
    InterfacePtr<TFontData> font(new TFontData);
    gObject = font.Get();
    CheckScripts({
        {u"Write(O.AddRef, ' ', O.AddRef, ' ', O.Release)", u"11 12 11", u""},
    });
    EXPECT_EQ(font->Own, 11);
    // A raw address crosses as a handle of the live-object table; a number the table never
    // gave out is refused before the call.
    CheckScripts({
        {u"Write(O.IsEmbeddedInDocument(Obj2Int(O)), ' ', O.IsEmbeddedInDocument(0))", u"True True", u""},
    });
    ASSERT_EQ(font->Boards.size(), 2u);
    EXPECT_NE(font->Boards[0], nullptr);
    EXPECT_EQ(font->Boards[1], nullptr);
    const TScriptRun refused =
        RunScript(u"var O; begin O := PcbTestObject; O.IsEmbeddedInDocument(987654321); end."_qs);
    EXPECT_NE(ErrorMessage(refused), QString());
    EXPECT_EQ(font->Boards.size(), 2u);
    gObject = nullptr;
    // Only this test holds the font now.
    EXPECT_EQ(font->RefCount(), 1);
}

// The hole-to-hole clearance rule and the mask sliver rule answer one GUID.
template <class Stub> class TRuleT : public TInterfacedObject<Stub> {
public:
    explicit TRuleT(TRuleKind AKind)
        : Kind(AKind) {}
    TRuleKind GetState_RuleKind() override { return Kind; }
    TRuleKind Kind;
    QStringList Calls;
};

class THoleRule : public TRuleT<IPCB_HoleToHoleClearanceRuleStub> {
public:
    using TRuleT::TRuleT;
    bool GetState_AllowStackedMicroVias() override { return true; }
    void SetState_AllowStackedMicroVias(bool) override { Calls << u"SetState_AllowStackedMicroVias"_qs; }
    int32_t GetState_Gap() override { return 100; }
};

class TSliverRule : public TRuleT<IPCB_MinimumSolderMaskSliverRuleStub> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_MinSolderMaskSliver() override { return 40; }
    void SetState_MinSolderMaskSliver(int32_t) override { Calls << u"SetState_MinSolderMaskSliver"_qs; }
};

TEST_F(PCBObjectModel, TwoRulesOfOneGuidKeepTheirOwnMethods) {
    InterfacePtr<THoleRule> hole(new THoleRule(eRule_HoleToHoleClearance));
    gObject = static_cast<IPCB_HoleToHoleClearanceRule*>(hole.Get());
    CheckScripts({
        {u"Write(O.AllowStackedMicroVias, ' ', O.Gap, ' ', O.GetState_Gap); O.AllowStackedMicroVias := "
         u"False;",
         u"True 100 100", u""},
    });
    EXPECT_EQ(hole->Calls, QStringList{u"SetState_AllowStackedMicroVias"_qs});
    InterfacePtr<TSliverRule> sliver(new TSliverRule(eRule_MinimumSolderMaskSliver));
    gObject = static_cast<IPCB_MinimumSolderMaskSliverRule*>(sliver.Get());
    CheckScripts({
        {u"Write(O.MinSolderMaskSliver); O.MinSolderMaskSliver := 3;", u"40", u""},
    });
    // The hole rule's slot 162 is the sliver rule's setter: the name is refused, not called.
    const TScriptRun run =
        RunScript(u"var O; begin O := PcbTestObject; O.AllowStackedMicroVias := False; end."_qs);
    EXPECT_NE(ErrorMessage(run), QString());
    EXPECT_EQ(sliver->Calls, QStringList{u"SetState_MinSolderMaskSliver"_qs});
}

// Records through the wrapped methods: a rectangle's overlaid names, a new object per read,
// and the pad cache's layer set held by the record object alone once the pad is gone.
class TPadWithCache : public TInterfacedObject<IPCB_PadStub> {
public:
    TPadCache GetState_Cache() override {
        TPadCache cache;
        cache.SolderMaskExpansion = 25;
        cache.PlanesValid = eCacheValid;
        cache.Planes = LayerSetUtils()->Factory(1);
        return cache;
    }
    void SetState_Cache(const TPadCache& Value) override {
        Written = Value.SolderMaskExpansion;
        WrittenPlanes = Value.Planes;
    }
    TPcbCoordRect BoundingRectangle() override {
        TPcbCoordRect r;
        r.left = 1;
        r.bottom = 2;
        r.right = 3;
        r.top = 4;
        return r;
    }
    int32_t Written = 0;
    InterfacePtr<IPCB_LayerSet> WrittenPlanes;
};

TEST_F(PCBObjectModel, RecordsThroughWrappedMethods) {
    InterfacePtr<TPadWithCache> pad(new TPadWithCache);
    gObject = static_cast<IPCB_Pad*>(pad.Get());
    CheckScripts({
        {u"R := O.BoundingRectangle; Write(R.bottom, R.y1, R.ly, ' ', R.lx, R.hx, R.hy, ' ', R.x2, R.top)",
         u"222 134 34", u""},
        {u"R := O.BoundingRectangle; R.ly := 9; Write(R.bottom, ' ', O.BoundingRectangle.bottom, ' ', "
         u"O.BoundingRectangle <> O.BoundingRectangle)",
         u"9 2 True", u""},
        {u"C := O.Cache; Write(C.SolderMaskExpansion, ' ', C.PlanesValid, ' ', C.Planes.IsFinite, ' ', "
         u"O.Cache <> O.Cache)",
         u"25 1 True True", u""},
        // Written back through the setter: the editor gets the value and the set.
        {u"C := O.Cache; C.SolderMaskExpansion := 30; O.Cache := C;", u"", u""},
        {u"C := TPadCache; Write(C.Planes = nil, ' ', C.PlanesValid)", u"True 0", u""},
        {u"C := TPadCache; C.Planes := LayerSetUtils.EmptySet; Write(C.Planes.IsEmpty)", u"True", u""},
    });
    EXPECT_EQ(pad->Written, 30);
    ASSERT_NE(pad->WrittenPlanes, nullptr);
    EXPECT_TRUE(pad->WrittenPlanes->EqualTo(LayerSetUtils()->Factory(1)));
    // The record object is the only holder of the set it was given: the set lives as long as
    // the record object, and goes with it.
    CheckScripts({
        {u"C := O.Cache; O := nil; L := TV7_Layer; L.ID := 1; Write(C.Planes.Contains(L)); C := nil;",
         u"True", u""},
    });
}

// The constants of the three layer numberings, the sets by their stored bytes, and the
// names the schematic unit registered first.
TEST_F(PCBObjectModel, ConstantTable) {
    CheckScripts({
        // Registered first by the schematic unit: its values stand.
        {u"Write(eMetric, ' ', eImperial, ' ', eIgnore, ' ', eLeftAlign)", u"1 0 8 1", u""},
        {u"Write(cLastRule, ' ', LastObjectId, ' ', eRule_AssyTestPointUsage, ' ', eSplitPlaneObject)",
         u"58 22 58 22", u""},
        {u"Write(kMaxCoord, ' ', k1Mil, ' ', k1Inch, ' ', InternalUnits, ' ', Tolerance)",
         u"999990000 10000 10000000 10000 100", u""},
        // Storage from element 56: bits 0 and 18.
        {u"Write(V6_MultiLayers, ' ', MultiLayers, ' ', V6_MechanicalLayers)", u"262145 262145 131070", u""},
        {u"Write(Length(cDir_NONE), ' ', Pos(Chr(1), cDir_NONE), ' ', cDir_ANY, ' ', cDir_Diagonal)",
         u"32 0 255 170", u""},
        {u"Write(Length(V6_AllLayers), ' ', Length(SignalLayers), ' ', V7_EditableLayers, ' ', "
         u"V7_NonEditableLayers, ' ', cAlwaysVisibleLayers)",
         u"10 5 65534 1279 10", u""},
        {u"Write(kDiameterSymbolANSI = Chr(248), ' ', kDegreeSymbol = Chr(176), ' ', kDiameterSymbolUnicode, "
         u"' ', "
         u"cTrackwell, ' ', cTracegate_ServerName)",
         u"True True 934 Trackwell Tracegate", u""},
        // The three numberings side by side: mid layer 1, top pad master, the V7 plots.
        {u"Write(eV6_MidLayer1, ' ', cMidLayer1, ' ', eV7_MidLayer1, ' ', eMidLayer1, ' ', "
         u"cTopPadMasterPlot, "
         u"' ', eV6_TopPadMasterPlot, ' ', eV7_DrillDrawing_SpecialPlot)",
         u"2 3 3 2 85 108 74", u""},
        {u"Write(eOutputPortCom1, ' ', eOutputPortCom3, ' ', eOutputPortCom4, ' ', eOutputPortFile, ' ', "
         u"eNetScope_AnyNet, ' ', dmHide)",
         u"0 2 3 4 2 3", u""},
    });
    // Tolerance is a Currency: 100 held as 1,000,000 ten-thousandths.
    const TRegisteredConstInfo* tolerance = FindConstant(u"Tolerance"_qs);
    ASSERT_NE(tolerance, nullptr);
    ASSERT_NE(tolerance->Value.CurrencyPtr(), nullptr);
    EXPECT_EQ(*tolerance->Value.CurrencyPtr(), 1000000);
}

// A script on the fake PCB editor: PCBServer hands it the open board, whose iterator
// yields the editor's pads and their nets.
TEST_F(PCBObjectModel, ScriptsReachTheEditorsBoardThroughPCBServer) {
    testing_support::TFakeTrackwell fake;
    ASSERT_TRUE(fake.Loaded());
    InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
    client->Serve(QStringLiteral("PCB"), fake.ServerModule());
    SetClient(client.Get());
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc");
    const QJsonObject board{
        {"nets", QJsonArray{"GND", "VCC"}},
        {"components", QJsonArray{QJsonObject{
                           {"designator", "U1"},
                           {"pads", QJsonArray{QJsonObject{{"name", "1"}, {"net", "GND"}, {"x", 100}},
                                               QJsonObject{{"name", "2"}, {"net", "VCC"}, {"x", 200}}}}}}},
    };
    ASSERT_NE(fake.OpenBoard(path, board), 0u);
    CheckScripts({
        {u"B := PCBServer.GetCurrentPCBBoard; Write(B.FileName = "
         u"PCBServer.GetPCBBoardByPath(B.FileName).FileName, "
         u"' ', PCBServer.GetPCBBoardByPath('/no/such.PcbDoc') = nil); A := B.BoardIterator_Create; "
         u"A.AddFilter_ObjectSet(4); P := A.FirstPCBObject; while P <> nil do begin Write(' ', P.ObjectId, "
         u"':', "
         u"P.Name, '@', P.x, '/', P.Net.Name); P := A.NextPCBObject; end; B.BoardIterator_Destroy(A);",
         u"True True 2:1@100/GND 2:2@200/VCC", u""},
    });
    EXPECT_EQ(fake.OpenIterators(), 0);
    SetClient(nullptr);
}

} // namespace pcb_object_model_test
