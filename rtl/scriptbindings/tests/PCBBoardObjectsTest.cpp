// Scripts on the fake PCB editor's board beyond its components: its tracks through the
// board iterator with kind and layer filters, its rules of concrete kinds, and its layer
// stack, with the layer sets, layer records and name tables of the real runtime.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeTrackwell.h"
#include "testing/TestSupport.h"

using namespace script_bindings;
using binding_test_support::ErrorMessage;

namespace pcb_board_objects_test {

// Two nets, three tracks on two layers, a component with a pad, three rules of three
// kinds, and a stack of top layer, plane and bottom layer.
QJsonObject Board() {
    const auto track = [](int layer, int x1, int x2, int width, const char* net) {
        return QJsonObject{{"layer", layer}, {"x1", x1},       {"y1", 0},   {"x2", x2},
                           {"y2", 0},        {"width", width}, {"net", net}};
    };
    return QJsonObject{
        {"nets", QJsonArray{"GND", "VCC"}},
        {"tracks", QJsonArray{track(1, 0, 1000, 100, "GND"), track(32, 0, 2000, 200, "VCC"),
                              track(1, 500, 3000, 300, "VCC")}},
        {"components",
         QJsonArray{QJsonObject{{"designator", "U1"},
                                {"pads", QJsonArray{QJsonObject{{"name", "1"}, {"net", "GND"}}}}}}},
        {"rules", QJsonArray{QJsonObject{{"kind", 0},
                                         {"name", "Clearance"},
                                         {"scope1", "InNet('GND')"},
                                         {"comment", "keep apart"},
                                         {"gap", 100000}},
                             QJsonObject{{"kind", 2},
                                         {"name", "Width"},
                                         {"enabled", false},
                                         {"minWidth", 10},
                                         {"maxWidth", 50},
                                         {"favoredWidth", 20}},
                             QJsonObject{{"kind", 22}, {"name", "Room"}, {"scope2", "InComponent('U1')"}}}},
        {"layers",
         QJsonArray{
             QJsonObject{{"ordinal", 1},
                         {"name", "Top"},
                         {"prev", 0},
                         {"next", 39},
                         {"copper", 14},
                         {"dielectric", QJsonObject{{"material", "FR-4"}, {"type", 1}, {"constant", 4.8}}}},
             QJsonObject{{"ordinal", 39}, {"name", "Ground"}, {"prev", 1}, {"next", 32}, {"net", "GND"}},
             QJsonObject{{"ordinal", 32}, {"name", "Bottom"}, {"prev", 39}, {"next", 0}},
             // Not chained into the stack.
             QJsonObject{{"ordinal", 57}, {"name", "Mechanical"}}}},
    };
}

class PCBBoardObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
    void SetUp() override {
        ASSERT_TRUE(FFake.Loaded());
        FClient->Serve(QStringLiteral("PCB"), FFake.ServerModule());
        SetClient(FClient.Get());
        ASSERT_NE(FFake.OpenBoard(testing_support::MakeTempDir() + QStringLiteral("/Board.PcbDoc"), Board()),
                  0u);
    }
    void TearDown() override { SetClient(nullptr); }

    // Runs the statements with B the current board; the output and the error.
    static std::pair<QString, QString> Run(const QString& Statements) {
        const TScriptRun run =
            RunScript(u"var A, B, D, L, P, R, S;\nbegin B := PCBServer.GetCurrentPCBBoard; "_qs + Statements +
                      u" end."_qs);
        return {run.Output, ErrorMessage(run)};
    }

    testing_support::TFakeTrackwell FFake;
    InterfacePtr<fake_editors::TFakeEditorClient> FClient{new fake_editors::TFakeEditorClient};
};

// What the script writes of each track the iterator yields.
const QString cTrackLoop =
    u"P := A.FirstPCBObject; while P <> nil do begin Write(' ', P.x1, '-', P.x2, '/', "
    u"P.Width, '/', P.Net.Name, '/', LayerUtils.ToString(P.V7_Layer)); P := A.NextPCBObject; "
    u"end; B.BoardIterator_Destroy(A);"_qs;

TEST_F(PCBBoardObjects, ScriptsIterateTheTracksByKindAndLayer) {
    const struct {
        const char16_t* Filter;
        const char16_t* Output;
    } cases[] = {
        // Tracks only: the pad and the rules on the same layers stay out.
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject));",
         u" 0-1000/100/GND/Top Layer 0-2000/200/VCC/Bottom Layer 500-3000/300/VCC/Top Layer"},
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); A.AddFilter_LayerSet(MkSet(eTopLayer));",
         u" 0-1000/100/GND/Top Layer 500-3000/300/VCC/Top Layer"},
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); A.AddFilter_LayerSet(MkSet(eBottomLayer, "
         u"eMultiLayer));",
         u" 0-2000/200/VCC/Bottom Layer"},
        // All layers again after a layer filter.
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); A.AddFilter_LayerSet(MkSet(eMidLayer1)); "
         u"A.AddFilter_AllLayers;",
         u" 0-1000/100/GND/Top Layer 0-2000/200/VCC/Bottom Layer 500-3000/300/VCC/Top Layer"},
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); A.AddFilter_LayerSet(MkSet(eMidLayer1));", u""},
        // An array of layer records, nil elements no layers.
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); L := TV7_Layer; L.ID := 32; "
         u"A.AddFilter_LayerSetA([nil, L]);",
         u" 0-2000/200/VCC/Bottom Layer"},
        {u"A.AddFilter_ObjectSet(MkSet(eTrackObject)); A.AddFilter_LayerSetA([nil]);", u""},
    };
    for (const auto& c : cases) {
        const auto [output, error] =
            Run(u"A := B.BoardIterator_Create; "_qs + QString::fromUtf16(c.Filter) + u' ' + cTrackLoop);
        EXPECT_EQ(output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Filter).toStdString();
        EXPECT_EQ(error, QString()) << QString::fromUtf16(c.Filter).toStdString();
    }
    EXPECT_EQ(FFake.OpenIterators(), 0);
    // A width written by the script reaches the editor.
    EXPECT_EQ(Run(u"A := B.BoardIterator_Create; A.AddFilter_ObjectSet(MkSet(eTrackObject)); P := "
                  u"A.FirstPCBObject; P.Width := 150; Write(P.Width); B.BoardIterator_Destroy(A);"_qs),
              std::make_pair(u"150"_qs, QString()));
}

// The filter of a layer set of the layer model is the runtime's own set: its Contains
// decides, and objects on no layer pass it.
TEST_F(PCBBoardObjects, TheLayerModelsSetFiltersTheIterator) {
    InterfacePtr<IPCB_ServerInterface> server;
    ASSERT_TRUE(Supports(FFake.ServerModule(), server));
    const InterfacePtr<IPCB_Board> board = server->GetCurrentPCBBoard();
    ASSERT_TRUE(board);
    const auto widths = [&](const InterfacePtr<IPCB_LayerSet>& layers) {
        InterfacePtr<IPCB_BoardIterator> iterator = board->BoardIterator_Create();
        iterator->AddFilter_ObjectSet(TObjectSet{eTrackObject, eNetObject});
        iterator->AddFilter_IPCB_LayerSet(layers);
        QStringList found;
        for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject()) {
            InterfacePtr<IPCB_Track> track;
            InterfacePtr<IPCB_Net> net;
            if (Supports(p, track))
                found << QString::number(track->GetState_Width());
            else if (Supports(p, net))
                found << net->GetState_Name();
        }
        board->BoardIterator_Destroy(iterator);
        return found.join(u' ');
    };
    EXPECT_EQ(widths(LayerSetOfLayers({TV7_Layer(32)})), u"200 GND VCC"_qs);
    EXPECT_EQ(widths(LayerSetUtils()->SignalLayers()), u"100 200 300 GND VCC"_qs);
    EXPECT_EQ(widths(LayerSetUtils()->EmptySet()), u"GND VCC"_qs);
}

TEST_F(PCBBoardObjects, ScriptsReadTheRulesOfEachKind) {
    const auto [output, error] = Run(
        u"A := B.BoardIterator_Create; A.AddFilter_ObjectSet(MkSet(eRuleObject)); L := TV7_Layer; L.ID := "
        u"32; "
        u"R := A.FirstPCBObject; while R <> nil do begin Write(R.Name, ':', R.RuleKind, ':', "
        u"R.Scope1Expression, ':', R.Scope2Expression, ':', R.Comment, ':', R.DRCEnabled, ':', R.IsUnary); "
        u"if R.RuleKind = eRule_Clearance then Write(' gap ', R.Gap); "
        u"if R.RuleKind = eRule_MaxMinWidth then Write(' widths ', R.GetState_MinWidth(L), '<', "
        u"R.GetState_FavoredWidth(L), '<', R.GetState_MaxWidth(L)); "
        u"Write('|'); R := A.NextPCBObject; end; B.BoardIterator_Destroy(A);"_qs);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(output, u"Clearance:0:InNet('GND'):All:keep apart:True:True gap 100000|"
                      u"Width:2:All:All::False:True widths 10<20<50|"
                      u"Room:22:All:InComponent('U1')::True:False|"_qs);
    // The layer record reached the editor as its layer.
    EXPECT_EQ(FFake.Journal(u"minWidth"_qs), QStringList{u"minWidth Width layer 32"_qs});
    // A member of another rule kind is refused, not called.
    EXPECT_NE(
        Run(u"A := B.BoardIterator_Create; A.AddFilter_ObjectSet(MkSet(eRuleObject)); R := A.FirstPCBObject; "
            u"B.BoardIterator_Destroy(A); Write(R.GetState_MinWidth(TV7_Layer));"_qs)
            .second,
        QString());
}

TEST_F(PCBBoardObjects, ScriptsWalkTheLayerStack) {
    const auto [output, error] =
        Run(u"S := B.LayerStack; L := S.FirstLayer; while L <> nil do begin Write(L.Name, '=', "
            u"LayerUtils.ToString(L.V7_LayerID), ' '); L := S.NextLayer(L); end; "
            u"Write(S.SignalLayerCount, ' ', S.LayersInStackCount, ' ', S.LastLayer.Name, ' ', "
            u"S.PreviousLayer(S.FirstLayer) = nil, ' ', S.PreviousLayer(S.LastLayer).Name, ' ', "
            u"S.NextLayer(nil) = nil); "
            u"D := S.FirstLayer.Dielectric; Write(' ', D.GetState_DielectricMaterial, ' ', "
            u"kDielectricTypeStrings(D.GetState_DielectricType), ' ', D.GetState_DielectricConstant, ' ', "
            u"S.FirstLayer.CopperThickness, ' ', S.LastLayer.Dielectric = nil); "
            u"Write(' ', S.GetState_LayerObject(39).NetName, ' ', S.GetState_LayerObject(57).IsInLayerStack, "
            u"' ', "
            u"S.GetState_LayerObject(2) = nil, ' ', S.Board.FileName = B.FileName); "
            u"L := TV7_Layer; L.ID := 32; Write(' ', S.GetState_LayerObject_V7(L).Name, ' ', "
            u"S.GetState_LayerObject_V7(nil) = nil);"_qs);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(output,
              u"Top=Top Layer Ground=Internal Plane 1 Bottom=Bottom Layer 2 3 Bottom True Ground True "
              u"FR-4 Core 4.8 14 True GND False True True Bottom True"_qs);
}

} // namespace pcb_board_objects_test
