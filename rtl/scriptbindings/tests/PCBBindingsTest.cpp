// The PCB name tables, the general routines of rtl_imp and the live-object handles that raw
// addresses cross as: handles stable per address, unknown ones refused, the schematic
// slots with pointer, device-context and bitmap arguments reached through them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "rtl/idl/ClientServerInterfacesRecorders.h"
#include "rtl/idl/SchServerInterfacesRecorders.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptObject.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/RecordingFake.h"
#include "testing/TestSupport.h"

using namespace script_bindings;
using binding_test_support::CheckCalls;
using binding_test_support::ErrorMessage;

namespace pcb_bindings_test {

QStringList gLines;
TScriptStrings* gList = nullptr;
TScriptValue FoundLines() {
    return ObjectToVariant(gList);
}

class PCBBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("FoundLines", ScriptRoutine(&FoundLines));
            return true;
        }();
        (void)once;
    }
};

TScriptValue Call(const TScriptValue& object, const QString& name, std::vector<TScriptValue> args = {}) {
    return CallByName(*object.AsObject(), name, DISPATCH_METHOD, args);
}

QString CallError(const TScriptValue& object, const QString& name, std::vector<TScriptValue> args) {
    try {
        Call(object, name, std::move(args));
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

TEST_F(PCBBindings, HandlesAreStablePerAddressAndUnknownOnesAreRefused) {
    TScriptHandles& table = TScriptHandles::Module();
    int x = 0, y = 0;
    const auto a = reinterpret_cast<uintptr_t>(&x);
    const auto b = reinterpret_cast<uintptr_t>(&y);
    const int64_t ha = table.Handle(a);
    EXPECT_EQ(table.Handle(a), ha);
    EXPECT_NE(table.Handle(b), ha);
    EXPECT_GE(ha, TScriptHandles::cFirstHandle);
    EXPECT_EQ(table.Lookup(ha), a);
    EXPECT_EQ(table.Handle(0), 0);
    EXPECT_EQ(table.Lookup(0), 0u);
    EXPECT_EQ(table.Find(a), ha);
    // Numbers the table never gave out, small ones and the one after the last given.
    for (int64_t unknown :
         {int64_t{1}, int64_t{-1}, TScriptHandles::cFirstHandle - 1, table.Handle(b) + 1000000})
        EXPECT_THROW(table.Lookup(unknown), EScriptError) << unknown;
    // One address of two kinds is two handles, each refused as the other kind.
    const int64_t asBitmap = table.Handle(a, hkBitmap);
    EXPECT_NE(asBitmap, ha);
    EXPECT_EQ(table.Lookup(asBitmap, hkBitmap), a);
    EXPECT_THROW(table.Lookup(asBitmap, hkText), EScriptError);
    EXPECT_THROW(table.Lookup(ha, hkDC), EScriptError);
}

TEST_F(PCBBindings, SchematicSlotsWithRawAddressesTakeAndGiveHandles) {
    const testing_support::TNewRecorder server =
        testing_support::MakeRecorder<ISch_ServerInterface, ISch_ServerInterfaceRecorder>();
    const testing_support::TNewRecorder document =
        testing_support::MakeRecorder<ISch_Document, ISch_DocumentRecorder>();
    const testing_support::TNewRecorder robots =
        testing_support::MakeRecorder<ISch_RobotManager, ISch_RobotManagerRecorder>();
    const TScriptValue serverValue = InterfaceToVariant(server.Object.Get());
    const TScriptValue documentValue = InterfaceToVariant(document.Object.Get());
    const TScriptValue robotsValue = InterfaceToVariant(robots.Object.Get());

    // The editor's bitmap (the recorder answers 7) reaches the script as a handle, the same for
    // the same bitmap.
    const TScriptValue bitmap =
        Call(serverValue, u"PaintComponentThumbnail"_qs,
             {TScriptValue(int64_t{16}), TScriptValue(int64_t{16}), TScriptValue(int64_t{0}),
              TScriptValue(u"lib"_qs), TScriptValue(u"R1"_qs)});
    ASSERT_EQ(bitmap.Kind(), TScriptValue::vkInteger);
    EXPECT_EQ(bitmap.AsInteger(), TScriptHandles::Module().Find(7, hkBitmap));
    EXPECT_EQ(Call(serverValue, u"PaintComponentThumbnail"_qs,
                   {TScriptValue(int64_t{1}), TScriptValue(int64_t{1}), TScriptValue(int64_t{0}),
                    TScriptValue(u"lib"_qs), TScriptValue(u"R2"_qs)}),
              bitmap);
    // A handle of another kind, or a number that is no handle, never reaches the editor.
    EXPECT_EQ(CallError(documentValue, u"RedrawToDC"_qs,
                        {TScriptValue(int64_t{2}), TScriptValue(int64_t{1}), bitmap}),
              u"Handle %1 stands for a bitmap, not a device context"_qs.arg(bitmap.AsInteger()));
    EXPECT_TRUE(
        CallError(documentValue, u"RedrawToDC"_qs,
                  {TScriptValue(int64_t{0}), TScriptValue(int64_t{0}), TScriptValue(int64_t{123456789})})
            .startsWith(u"Unknown handle 123456789"_qs));
    EXPECT_TRUE(document.Calls->empty());
    EXPECT_TRUE(CallError(robotsValue, u"SendMessage"_qs,
                          {TScriptValue(int64_t{0}), TScriptValue(int64_t{3}), TScriptValue(int64_t{0}),
                           TScriptValue(int64_t{5})})
                    .startsWith(u"Unknown handle 5"_qs));
    EXPECT_EQ(CallError(serverValue, u"ReportSchObjectsDifferences"_qs,
                        {bitmap, TScriptValue(false), TScriptValue::Null(), TScriptValue::Null()}),
              u"Handle %1 stands for a bitmap, not a text buffer"_qs.arg(bitmap.AsInteger()));
    EXPECT_TRUE(robots.Calls->empty());
    // nil is the null address; an object's handle (Obj2Int) is its address.
    Call(documentValue, u"RedrawToDC"_qs,
         {TScriptValue(int64_t{2}), TScriptValue(int64_t{1}), TScriptValue::Null()});
    EXPECT_EQ(document.Calls->back(), u"ISch_Document::RedrawToDC(0, 1, 2)"_qs);
    std::vector<TScriptValue> robotsArg{robotsValue};
    const TScriptValue object = FindMethod(nullptr, u"Obj2Int"_qs)->Adapter()(nullptr, nullptr, robotsArg);
    Call(robotsValue, u"SendMessage"_qs,
         {TScriptValue::Null(), TScriptValue(int64_t{3}), TScriptValue::Null(), object});
    EXPECT_EQ(robots.Calls->back(), u"ISch_RobotManager::SendMessage(<address>, nil, 3, nil)"_qs);
}

TEST_F(PCBBindings, Obj2IntIsStablePerObjectAndNilIsZero) {
    const testing_support::TNewRecorder client = testing_support::MakeRecorder<IClient, IClientRecorder>();
    const TScriptValue first = InterfaceToVariant(client.Object.Get());
    const TScriptValue same = InterfaceToVariant(client.Object.Get());
    TMethodInfo* obj2Int = FindMethod(nullptr, u"Obj2Int"_qs);
    ASSERT_NE(obj2Int, nullptr);
    auto handleOf = [&](const TScriptValue& v) {
        std::vector<TScriptValue> args{v};
        return obj2Int->Adapter()(nullptr, nullptr, args);
    };
    const TScriptValue h = handleOf(first);
    EXPECT_GE(h.AsInteger(), TScriptHandles::cFirstHandle);
    EXPECT_EQ(handleOf(same), h);
    EXPECT_EQ(TScriptHandles::Module().Lookup(h.AsInteger()),
              reinterpret_cast<uintptr_t>(platform_detail::AsIInterface(client.Object.Get())));
    CheckCalls({
        {u"Write(Obj2Int(nil))", u"0", u""},
        {u"Write(Obj2Int(5))", u"", u"Obj2Int needs an object"},
    });
    // A script object keeps its number while it lives.
    TScriptStrings list([] { return QStringList(); }, [](const QStringList&) {});
    gList = &list;
    const TScriptRun run = RunScript(uR"(
var L, A, B;
begin
  L := FoundLines;
  A := Obj2Int(L); B := Obj2Int(L);
  Write(A = B, ' ', A > 65536);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    gList = nullptr;
    EXPECT_EQ(run.Output, u"True True"_qs);
}

TEST_F(PCBBindings, NameTablesAnswerTheirEntriesAndNothingOutside) {
    CheckCalls({
        {u"Write(cLayerStrings(0))", u"NoLayer", u""},
        {u"Write(cLayerStrings(31))", u"MidLayer30", u""},
        {u"Write(cLayerStrings(32))", u"BottomLayer", u""},
        {u"Write(cLayerStrings(38))", u"BottomSolder", u""},
        {u"Write(cLayerStrings(54))", u"InternalPlane16", u""},
        {u"Write(cLayerStrings(56))", u"KeepOutLayer", u""},
        {u"Write(cLayerStrings(72))", u"Mechanical16", u""},
        {u"Write(cLayerStrings(80))", u"GridColor10", u""},
        {u"Write(cLayerStrings(82))", u"ViaHoleLayer", u""},
        {u"Write('[' + cLayerStrings(83) + ']')", u"[]", u""},
        {u"Write('[' + cLayerStrings(255) + ']')", u"[]", u""},
        // A one-byte enumeration: only the low byte counts.
        {u"Write(cLayerStrings(256 + 32))", u"BottomLayer", u""},
        {u"Write(kDielectricTypeStrings(0))", u"No dielectric", u""},
        {u"Write(kDielectricTypeStrings(2))", u"Prepreg", u""},
        {u"Write(kDielectricTypeStrings(3))", u"Surface Material", u""},
        {u"Write('[' + kDielectricTypeStrings(4) + ']')", u"[]", u""},
    });
}

TEST_F(PCBBindings, CopyFileCopiesAndRefusesAnExistingTargetWhenAsked) {
    const QString dir = testing_support::MakeTempDir(u"copy"_qs);
    testing_support::WriteFile(dir + u"/a.txt"_qs, "new");
    testing_support::WriteFile(dir + u"/b.txt"_qs, "old");
    auto script = [&](const QString& call) { return RunScript(u"begin Write("_qs + call + u") end."_qs); };
    const QString a = dir + u"/a.txt"_qs, b = dir + u"/b.txt"_qs, c = dir + u"/c.txt"_qs;
    EXPECT_EQ(script(u"CopyFile('"_qs + a + u"', '"_qs + b + u"', True)"_qs).Output, u"False"_qs);
    EXPECT_EQ(testing_support::ReadFile(b), QByteArray("old"));
    EXPECT_EQ(script(u"CopyFile('"_qs + a + u"', '"_qs + c + u"', True)"_qs).Output, u"True"_qs);
    EXPECT_EQ(testing_support::ReadFile(c), QByteArray("new"));
    EXPECT_EQ(script(u"CopyFile('"_qs + a + u"', '"_qs + b + u"', False)"_qs).Output, u"True"_qs);
    EXPECT_EQ(testing_support::ReadFile(b), QByteArray("new"));
    // A missing source or a target folder that is missing answer False.
    EXPECT_EQ(script(u"CopyFile('"_qs + dir + u"/none', '"_qs + c + u"', False)"_qs).Output, u"False"_qs);
    EXPECT_EQ(script(u"CopyFile('"_qs + a + u"', '"_qs + dir + u"/no/x.txt', False)"_qs).Output, u"False"_qs);
}

TEST_F(PCBBindings, FindFilesListsTheNamesAsFoundForEachMask) {
    const QString dir = testing_support::MakeTempDir(u"find"_qs);
    QDir().mkpath(dir + u"/Sub"_qs);
    testing_support::WriteFile(dir + u"/One.txt"_qs, "1");
    testing_support::WriteFile(dir + u"/Sub/two.TXT"_qs, "2");
    testing_support::WriteFile(dir + u"/three.dat"_qs, "3");
    TScriptStrings list([] { return gLines; }, [](const QStringList& lines) { gLines = lines; });
    gList = &list;
    struct TCase {
        QString Masks;
        bool SubFolders;
        QStringList Found;
    };
    const std::vector<TCase> cases{
        {u"*.txt"_qs, false, {dir + u"/One.txt"_qs}},
        {u"*.txt"_qs, true, {dir + u"/One.txt"_qs, dir + u"/Sub/two.TXT"_qs}},
        // The same mask twice and a blank entry: each file once.
        {u"*.dat; ;*.DAT;*.txt"_qs, false, {dir + u"/One.txt"_qs, dir + u"/three.dat"_qs}},
        // No mask: every file.
        {u""_qs, false, {dir + u"/One.txt"_qs, dir + u"/three.dat"_qs}},
    };
    for (const TCase& c : cases) {
        gLines = {u"replaced"_qs};
        const TScriptRun run =
            RunScript(u"begin FindFiles('"_qs + dir + u"', '"_qs + c.Masks + u"', $27, "_qs +
                      (c.SubFolders ? u"True"_qs : u"False"_qs) + u", FoundLines); end."_qs);
        EXPECT_EQ(run.Error, QString()) << c.Masks.toStdString();
        EXPECT_EQ(gLines, c.Found) << c.Masks.toStdString();
        for (const QString& name : gLines)
            EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
    }
    gList = nullptr;
    EXPECT_EQ(ErrorMessage(RunScript(u"begin FindFiles('/', '*', $3F, False, nil); end."_qs)),
              u"FindFiles needs a string list"_qs);
}

TEST_F(PCBBindings, VFSAssignGivesAFileObjectWithoutAFileSystemAndKeepsTheVariableOnBadNames) {
    const TScriptRun assigned =
        RunScript(u"var F; begin F := 0; VFS_Assign(F, 'a.txt'); Write(F <> nil); end."_qs);
    EXPECT_EQ(assigned.Error, QString());
    EXPECT_EQ(assigned.Output, u"True"_qs);
    const TScriptRun run = RunScript(uR"(
var F;
begin
  F := 5;
  try
    VFS_Assign(F, TStringList.Create);
  except
  end;
  Write(F);
end.)"_qs);
    EXPECT_EQ(run.Output, u"5"_qs) << run.Error.toStdString();
}

TEST_F(PCBBindings, StopServerRefusesTheModuleRunningTheScript) {
    const testing_support::TNewRecorder client = testing_support::MakeRecorder<IClient, IClientRecorder>();
    const TScriptValue value = InterfaceToVariant(client.Object.Get());
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(CallError(value, u"StopServer"_qs, {TScriptValue(true), TScriptValue(own)}),
              u"StopServer: "_qs + own + u" runs this script and cannot be stopped from it"_qs);
    EXPECT_EQ(
        CallError(value, u"StopServer"_qs, {TScriptValue(false), TScriptValue(own.toUpper())}).isEmpty(),
        false);
    EXPECT_TRUE(client.Calls->empty());
    EXPECT_EQ(Call(value, u"StopServer"_qs, {TScriptValue(true), TScriptValue(u"PCB"_qs)}),
              TScriptValue(true));
    EXPECT_EQ(client.Calls->back(), u"IClient::StopServer('PCB', True)"_qs);
}

// Script statements with the variables they may use, and the output and error each must give.
void CheckScripts(std::initializer_list<binding_test_support::TCallCase> cases) {
    for (const binding_test_support::TCallCase& c : cases) {
        const TScriptRun run =
            RunScript(u"var A, B, H, L, S;\nbegin "_qs + QString::fromUtf16(c.Call) + u" end."_qs);
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
}

TEST_F(PCBBindings, LayerRecordsOverlayOneLayerIDAndEachReadIsANewObject) {
    CheckScripts({
        // Genus is bits 16 to 23: Species and Family keep their bits.
        {u"L := TV7_Layer; L.ID := $01020304; L.Genus := 5; Write(L.ID = $01050304, ' ', L.Species, ' ', "
         u"L.Family)",
         u"True 772 1", u""},
        {u"L := TV7_Layer; L.ID := $AABBCCDD; Write(L.Ord = L.ID, ' ', L.N = $CCDD, ' ', L.Flags = $AABB, "
         u"' ', L.DEBUG_V6_LAYER = $DD, ' ', L.DEBUG_V6_LAYER_VALID_IF_ZERO = $BBCC, ' ', L.Genus = $BB)",
         u"True True True True True True", u""},
        // A field keeps its width: a wider value is cut to it.
        {u"L := TV7_Layer; L.Species := $12345; Write(L.getID = $2345)", u"True", u""},
        {u"L := TV7_Layer; L.setFamily(7); Write(L.getFamily, ' ', L.ID)", u"7 117440512", u""},
        // A plot layer is a record of its own with the same views of one value.
        {u"S := TV7_PlotLayer; L := TV7_Layer; S.ID := $01020304; Write(S.Genus, ' ', S.getSpecies, ' ', L.ID, ' ', "
         u"S <> TV7_PlotLayer)",
         u"2 772 0 True", u""},
        // The first layer of an empty set is the no-layer value, a new object per read.
        {u"S := TPCB_LayerSetBase.Create(0); L := S.GetFirstLayer; Write(L.ID, ' ', L <> S.GetFirstLayer)",
         u"0 True", u""},
    });
}

// The PCB records as the editor lays them out: overlaid names share their bytes, one-byte
// fields stay within their byte, and each creator call is a new zeroed object.
TEST_F(PCBBindings, RecordsKeepTheirFieldsAtTheirPlaces) {
    CheckScripts({
        {u"L := TCoordLine; L.x1 := 5; L.ey := 7; Write(L.sx, ' ', L.y2, ' ', L.getex)", u"5 7 0", u""},
        {u"L := TCoordRect3D; L.lz := 3; L.hy := 4; Write(L.z1, ' ', L.y2, ' ', L.x1)", u"3 4 0", u""},
        {u"S := TSerialParameters; S.Baud := 300; S.HandShaking := 2; Write(S.Baud, ' ', S.StopBits, ' ', "
         u"S.HandShaking)",
         u"", u"300 is out of the range of Byte"},
        {u"S := TSerialParameters; S.Baud := 9; S.HandShaking := 2; Write(S.Baud, ' ', S.StopBits, ' ', "
         u"S.HandShaking, ' ', S.DataBits)",
         u"9 0 2 0", u""},
        {u"S := TPolySegment; Write(S.Kind, ' ', S.vx, ' ', S.Radius, ' ', S.Angle1, ' ', S.Angle2)",
         u"0 0 0 0 0", u""},
        {u"S := TPolySegment; S.Angle2 := 1.5; S.Kind := 3; Write(S.Angle2, ' ', S.Kind, ' ', S.Angle1)",
         u"1.5 3 0", u""},
        {u"A := TCoordPoint; B := TCoordPoint; A.x := 1; Write(B.x, ' ', A <> B)", u"0 True", u""},
        {u"A := TCoordPoint3D; A.z := 9; B := TPlotterPen; B.Thickness := 2; B := TStrokeRecord; "
         u"Write(A.z, ' ', B.y2)",
         u"9 0", u""},
        // The schematic unit's TCoordRect is the one scripts make.
        {u"A := TCoordRect; A.x1 := 4; Write(A.Left)", u"4", u""},
        {u"A := TMechanicalLayerPair; Write(A <> nil)", u"True", u""},
    });
}

TEST_F(PCBBindings, LayerSetsAreTheRuntimesAndNilLayersCallNothing) {
    CheckScripts({
        // The service routines answer the module's one object of each kind.
        {u"Write(Obj2Int(LayerSet) = Obj2Int(LayerSetUtils), ' ', Obj2Int(ILayer) = Obj2Int(LayerUtils))",
         u"True True", u""},
        // A layer record object reaches the runtime's set; nil changes nothing and answers nil or False.
        {u"L := TV7_Layer; L.ID := 1; S := LayerSetUtils.EmptySet; S.Include(L); "
         u"Write(S.Contains(L), ' ', S.IsEmpty, ' ', S.Include(nil) = nil, ' ', S.Contains(nil), ' ', "
         u"S.IsEmpty)",
         u"True False True False False", u""},
        {u"S := TPCB_LayerSetBase.Create(0); Write(S.Include(nil) = nil, ' ', S.Contains(nil), ' ', "
         u"S.IsEmpty)",
         u"True False True", u""},
        {u"S := LayerSetUtils.EmptySet; L := S.GetFirstLayer; Write(L.ID)", u"0", u""},
        {u"L := TV7_Layer; L.ID := 32; Write(LayerUtils.ToString(L), ' ', LayerUtils.IsMidLayer(nil))",
         u"Bottom Layer False", u""},
        // Rule 4: an array of layer records; nil elements are no layers, another object refuses the call.
        {u"A := TV7_Layer; A.ID := 1; B := TV7_Layer; B.ID := 32; S := LayerSetUtils.FactoryA([A, nil, B]); "
         u"Write(S.Contains(A), ' ', S.Contains(B), ' ', S.IsFinite)",
         u"True True True", u""},
        {u"A := TV7_Layer; S := LayerSetUtils.EmptySet; S.IncludeA([A, TLayerHash.Create(False, 0, 1)]);",
         u"", u"Interface not supported"},
        {u"S := LayerSetUtils.EmptySet; S.IncludeA(5);", u"", u"Parameter type mismatch"},
        // The runtime's own errors are the script's.
        {u"S := LayerSetUtils.AllLayers; S.LayerIterator;", u"", u"Iterating an infinite layer set"},
        {u"S := TPCB_LayerSetBase.Create(0); S.IncludeAllLayers; S.LayerIterator;", u"",
         u"Iterating an infinite layer set"},
        {u"Write(LayerPairsEqual(nil, nil, nil, nil))", u"False", u""},
        {u"A := TV7_Layer; A.ID := 1; B := TV7_Layer; B.ID := 32; Write(LayerPairsEqual(A, B, B, A), ' ', "
         u"LayerPairsEqual(A, B, nil, A))",
         u"True False", u""},
        {u"Write(TRUE_FAMILY_AWARE, ' ', IgnoreLayers)", u"True 0", u""},
    });
}

TEST_F(PCBBindings, RoutinesWithOptionalArgumentsAndUnitsByName) {
    CheckScripts({
        {u"H := TLayerHash.Create(False, 0, 8); Write(IsUniform(H), ' ', IsUniform(H, "
         u"LayerSetUtils.EmptySet), ' ', "
         u"IsUniform(nil))",
         u"True True True", u""},
        {u"Write(IsUniform)", u"", u"IsUniform takes 1 to 2 arguments, 0 given"},
        {u"Write(IsUniform(LayerSetUtils))", u"", u"IsUniform needs a layer hash"},
        // eMetric is the metric unit whatever its number: the text is in square millimetres.
        {u"Write(SqrCoordToUnitString(1550003100, eMetric))", u"0.01 sq. mm", u""},
        {u"Write(SqrCoordToUnitString(1550003100, eMetric, 0) = SqrCoordToUnitString(1550003100, eMetric))",
         u"True", u""},
        {u"Write(Pos(' sq. mil', SqrCoordToUnitString(1550003100, eImperial)) > 0)", u"True", u""},
        {u"Write(SqrCoordToUnitString(1550003100))", u"",
         u"SqrCoordToUnitString takes 2 to 3 arguments, 1 given"},
        {u"Write(UnitToString(eMetric), ' ', UnitToString(eImperial), ' ', "
         u"StringToUnit(UnitToString(eMetric)) = eMetric, ' ', StringToUnit(UnitToString(eImperial)) = "
         u"eImperial)",
         u"Metric (mm) Imperial (mil) True True", u""},
        {u"Write(SqrCoordToUnitString(1, 7))", u"", u"7 is no unit: eMetric or eImperial is expected"},
        {u"Write(cLayerStrings(32), ' ', Layer2String(32))", u"BottomLayer Bottom Layer", u""},
    });
}

// What the units register for scripts to name though no routine hands it out here: the two
// event types a script procedure may stand for, and the layer hash iterators' value properties,
// each over its own accessors.
TEST_F(PCBBindings, EventTypesAndTheLayerIteratorsValuePropertiesAreRegistered) {
    const TEventInfo* key = FindEventType(u"TPresskeyProcedure"_qs);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Params->ParamCount(), 1);
    EXPECT_TRUE(key->Params->Params()[0].ByRef);
    const TEventInfo* plot = FindEventType(u"TPlotPolygonProc"_qs);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->Params->ParamCount(), 1);
    struct TCase {
        const char* Guid;
        const char* Property;
        const char* Getter;
        const char* Setter;
    } cases[] = {
        {"{85688C02-3D25-4029-A5F5-A3F70AF20A2B}", "Value", "GetValue", "SetValue"},
        {"{0BBDFBC4-F085-4DE0-B7BB-105DC2D19E8D}", "ValueLayer", "GetValueLayer", "SetValueLayer"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Property);
        TRegisteredIntfInfo* entry = FindInterfaceEntry(QUuid(QLatin1String(c.Guid)));
        ASSERT_NE(entry, nullptr);
        const TIntfPropInfo* p = FindInterfaceProperty(entry, QLatin1String(c.Property));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->Getter && p->Setter);
        EXPECT_EQ(p->Getter->Name(), QLatin1String(c.Getter));
        EXPECT_EQ(p->Setter->Name(), QLatin1String(c.Setter));
    }
}

// The driver module's own copy registers the same routines.
TEST(PCBBindingsSim, TheDriverModulesCopyPublishesTheNameTablesAndRoutines) {
    const binding_test_support::TModuleScriptRun run = binding_test_support::BenchwareScriptRunner();
    ASSERT_NE(run, nullptr);
    TScriptRun result;
    run("begin Write(cLayerStrings(32), ' ', kDielectricTypeStrings(1), ' ', Obj2Int(nil), ' ', "
        "LayerSetUtils.EmptySet.IsEmpty); end.",
        &binding_test_support::KeepRun, &result);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(result.Output, u"BottomLayer Core 0 True"_qs);
}

} // namespace pcb_bindings_test
