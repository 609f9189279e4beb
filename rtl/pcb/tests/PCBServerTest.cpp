// The PCB wrappers through the stand-in editor servers that a test client serves: server
// look-up, mirror layers of a board's stack, corners of text and fill objects, embedded
// boards, and the text routines; the schematic stand-ins the other wrappers will use.
#include <QDir>

#include <gtest/gtest.h>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/TestSupport.h"

using namespace fake_editors;

// Holds a client and a PCB server for each test without installing them, so a test can first look
// at what happens when no module is present. gtest builds a new fixture for each test, so recorded
// calls and boards do not carry over.
class PCBServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FClient = InterfacePtr<TFakeEditorClient>(new TFakeEditorClient);
        FPCB = InterfacePtr<TFakePCBServer>(new TFakePCBServer);
    }
    // The client is global state. It is taken out here, before the fixture's destructor releases
    // the fakes, so the next test starts without one.
    void TearDown() override { SetClient(nullptr); }
    // The server is registered before the client is installed; from then on PCBServer() finds it
    // under the name "PCB".
    void ServePCB() {
        FClient->Serve(QStringLiteral("PCB"), FPCB.Get());
        SetClient(FClient.Get());
    }
    InterfacePtr<TFakeEditorClient> FClient;
    InterfacePtr<TFakePCBServer> FPCB;
};

namespace {

uint32_t Mech(uint64_t K) {
    return TV7_Layer::MechanicalLayer(K).ID;
}

} // namespace

TEST_F(PCBServerFixture, ServersAreFoundByNameAndTheRouterStarted) {
    // Three states are walked through in order: no client, a client without modules, and a client
    // with both servers. The later Started counts depend on this order.
    SetClient(nullptr);
    EXPECT_FALSE(PCBServer());
    EXPECT_FALSE(TracegateServer());
    SetClient(FClient.Get());
    EXPECT_FALSE(PCBServer()) << "no PCB module";
    EXPECT_FALSE(TracegateServer());
    // Asking for the router makes the client try to start it, and the attempt is recorded even
    // though it fails. The look-up without a client left no entry, so there is exactly one.
    EXPECT_EQ(FClient->Started, QStringList{QStringLiteral("Tracegate")});
    // Without a module nothing is asked of a server: the routines answer their defaults.
    EXPECT_FALSE(Board_IsEmbeddedArray(nullptr));
    EXPECT_EQ(GetLocalizedFontName(QStringLiteral("Nowhere Sans")), QStringLiteral("Nowhere Sans"));
    EXPECT_EQ(GetFillBLX(nullptr, 0), 0);

    ServePCB();
    EXPECT_EQ(PCBServer().Get(), static_cast<IPCB_ServerInterface*>(FPCB.Get()));
    InterfacePtr<TFakeTracegate> router(new TFakeTracegate);
    // The router becomes available when the client is asked to start it, so the next look-up adds
    // the second entry to Started. The one after that finds it running and adds none.
    FClient->ServeWhenStarted(QStringLiteral("Tracegate"), router.Get());
    EXPECT_EQ(TracegateServer().Get(), static_cast<IPCB_SpecctraDSNFile*>(router.Get()));
    EXPECT_EQ(FClient->Started.size(), 2);
    EXPECT_TRUE(TracegateServer());
    EXPECT_EQ(FClient->Started.size(), 2) << "a running router is not started again";

    // What the viewers ask of the PCB editor is recorded: live highlights and refreshes.
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    server->DocumentLiveHighlight_Start(QStringLiteral("/projects/a.pcbdoc"));
    server->RefreshDocumentView(QStringLiteral("/projects/a.pcbdoc"));
    server->DocumentLiveHighlight_Stop(QStringLiteral("/projects/a.pcbdoc"));
    EXPECT_EQ(FPCB->Calls, (QStringList{QStringLiteral("start /projects/a.pcbdoc"),
                                        QStringLiteral("refresh /projects/a.pcbdoc"),
                                        QStringLiteral("stop /projects/a.pcbdoc")}));
    // Objects are handed to the server as plain addresses. One it has not been told about is
    // refused, so the same kind of request fails before Register and succeeds after it.
    InterfacePtr<TFakeNet> net(new TFakeNet(QStringLiteral("CLK")));
    InterfacePtr<IInterface> handle;
    EXPECT_FALSE(server->GetObjectInterface(reinterpret_cast<uintptr_t>(net.Get()), IPCB_Net::IID, handle));
    FPCB->Register(static_cast<IPCB_Net*>(net.Get()));
    // The address must come from the same cast to IPCB_Net that was registered. With several base
    // classes an object's own address and that of one of its interfaces can differ, and the
    // look-up would then miss.
    ASSERT_TRUE(server->GetObjectInterface(reinterpret_cast<uintptr_t>(static_cast<IPCB_Net*>(net.Get())),
                                           IPCB_Net::IID, handle));
    InterfacePtr<IPCB_Net> found;
    ASSERT_TRUE(Supports(handle, found));
    // Set through the interface that was found and read from the fake itself, which shows that
    // both refer to the same net.
    found->SetState_LiveHighlightMode(eLiveHighlightMode_High);
    EXPECT_EQ(net->Modes, std::vector<TLiveHighlightMode>{eLiveHighlightMode_High});
}

TEST_F(PCBServerFixture, MirrorLayersOfTheStack) {
    ServePCB();
    struct TCase {
        std::vector<uint32_t> Stack;
        std::vector<std::pair<uint32_t, uint32_t>> Expected;
    };
    // Copper layers mirror by their position in the stack. For 1, 39, 40, 32 the first swaps with
    // the last and 39 with 40; in a stack of five the middle layer, 39, maps to itself. An empty
    // stack still swaps 1 with 32, and a layer without a counterpart, like 74, stays as it is.
    const TCase cases[] = {
        {{1, 39, 40, 32}, {{1, 32}, {32, 1}, {39, 40}, {40, 39}}},
        {{1, 2, 39, 3, 32}, {{1, 32}, {2, 3}, {3, 2}, {39, 39}}},
        {{}, {{1, 32}, {33, 34}, {74, 74}}},
    };
    // Each case gets a new board and a new map, so no entry is left over from the previous stack.
    // The mechanical pairs are the same throughout: 1 and 2 swap, and 20, paired with 0, maps to
    // itself.
    for (const TCase& c : cases) {
        TFakeBoard& board =
            FPCB->AddBoard(new TFakeBoard(QStringLiteral("/projects/a.pcbdoc"), c.Stack,
                                          {{Mech(1), Mech(2)}, {Mech(2), Mech(1)}, {Mech(20), 0}}));
        TLayerToLayer mirror(false, 0, 8);
        GetMirrorLayers(&board, &mirror);
        for (const auto& [from, to] : c.Expected)
            EXPECT_EQ(static_cast<uint32_t>(mirror.GetValue(TV7_Layer(from))), to) << from;
        EXPECT_EQ(static_cast<uint32_t>(mirror.GetValue(TV7_Layer(Mech(1)))), Mech(2));
        EXPECT_EQ(static_cast<uint32_t>(mirror.GetValue(TV7_Layer(Mech(20)))), Mech(20));
        EXPECT_EQ(static_cast<uint32_t>(mirror.GetValue(TV7_Layer(eV6_TopSolder))),
                  uint32_t(eV6_BottomSolder));
    }
    // A null board is an assertion error here, unlike the routines that answer a default.
    EXPECT_THROW(GetMirrorLayers(nullptr, nullptr), EPCBAssertion);
}

TEST_F(PCBServerFixture, CornersOfTextAndFillObjects) {
    ServePCB();
    TFakeBoard& board = FPCB->AddBoard(new TFakeBoard(QStringLiteral("/projects/b.pcbdoc"), {1, 32}, {}));
    // The same 100 by 50 rectangle is used for all three objects, so differences in the results
    // come from kind and rotation. The track is there to be refused.
    auto* fill = board.Add(new TFakeRectPrimitive(eFillObject, 1, 0, 0, 100, 50, 0), 1);
    auto* text = board.Add(new TFakeRectPrimitive(eTextObject, 33, 0, 0, 100, 50, 90), 33);
    auto* track = board.Add(new TFakeRectPrimitive(eTrackObject, 1, 0, 0, 100, 50, 0), 1);
    // Register returns the address that the corner routines take. It is made from the
    // IPCB_RectangularPrimitive pointer, not from the object's own type.
    void* fillAt = FPCB->Register(static_cast<IPCB_RectangularPrimitive*>(fill));
    void* textAt = FPCB->Register(static_cast<IPCB_RectangularPrimitive*>(text));
    void* trackAt = FPCB->Register(static_cast<IPCB_RectangularPrimitive*>(track));
    struct TCase {
        const char* What;
        int32_t Got;
        int32_t Expected;
    };
    // The second argument widens the box on all sides: with 10 the fill's corner (0, 0) becomes
    // (-10, -10) and (100, 50) becomes (110, 60). For the turned text, (100, 50) lies (50, 25)
    // from the centre, turns to (-25, 50) and lands on (25, 75). Other kinds and unknown addresses
    // give 0, which can't be told from a real coordinate of 0.
    const TCase cases[] = {
        {"fill BL x", GetFillBLX(fillAt, 10), -10},
        {"fill BL y", GetFillBLY(fillAt, 10), -10},
        {"fill TR x", GetFillTRX(fillAt, 10), 110},
        {"fill TR y", GetFillTRY(fillAt, 10), 60},
        {"fill TL x", GetFillTLX(fillAt, 0), 0},
        {"fill BR y", GetFillBRY(fillAt, 0), 0},
        // Turned by 90 about its centre (50, 25): (0, 0) goes to (75, -25).
        {"text BL x", GetFillBLX(textAt, 0), 75},
        {"text BL y", GetFillBLY(textAt, 0), -25},
        {"text TR x", GetFillTRX(textAt, 0), 25},
        {"text TR y", GetFillTRY(textAt, 0), 75},
        {"a track", GetFillTRX(trackAt, 0), 0},
        {"an unknown address", GetFillTRX(&board, 0), 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.What;
}

TEST_F(PCBServerFixture, EmbeddedBoardArrays) {
    ServePCB();
    TFakeBoard& plain = FPCB->AddBoard(new TFakeBoard(QStringLiteral("/projects/plain.pcbdoc"), {1, 32}, {}));
    plain.Add(new TFakeEmbeddedBoard, 76); // on a layer the filter leaves out
    TFakeBoard& panel = FPCB->AddBoard(new TFakeBoard(QStringLiteral("/projects/panel.pcbdoc"), {1, 32}, {}));
    // A fill is added ahead of the embedded board, so the answer must not depend on the board's
    // first object alone.
    panel.Add(new TFakeRectPrimitive(eFillObject, 1, 0, 0, 1, 1, 0), 1);
    panel.Add(new TFakeEmbeddedBoard, 1);
    EXPECT_FALSE(Board_IsEmbeddedArray(static_cast<IPCB_Board*>(&plain)));
    EXPECT_TRUE(Board_IsEmbeddedArray(static_cast<IPCB_Board*>(&panel)));
    // The address of a member inside the board is no object the server knows, and the answer is
    // false, not an error.
    EXPECT_FALSE(Board_IsEmbeddedArray(&plain.Primitives)) << "not an object of the server";
    // Iterators must be given back to the board that made them. The panel covers the case where an
    // embedded board is found, the plain board the one where the search comes up empty.
    EXPECT_EQ(plain.IteratorsCreated, plain.IteratorsDestroyed);
    EXPECT_EQ(panel.IteratorsCreated, 1);
    EXPECT_EQ(panel.IteratorsDestroyed, 1);
}

TEST_F(PCBServerFixture, ObjectKindTexts) {
    // Kinds run up to 26 here; the next number gives an empty text and no error.
    EXPECT_EQ(GetStateString_PcbObjectId(0), QStringLiteral("No"));
    EXPECT_EQ(GetStateString_PcbObjectId(26), QStringLiteral("BoardOutline"));
    EXPECT_EQ(GetStateString_PcbObjectId(27), QString());
    struct TCase {
        TObjectSet Kinds;
        bool Plural;
        QString Text;
    };
    // The texts follow the order of the kinds and not the order in which the set was written: via
    // and arc come out as "Arc, Via". Plurals are not always a plain s, as "Classes" shows.
    const TCase cases[] = {
        {{eViaObject, eArcObject}, false, QStringLiteral("Arc, Via")},
        {{eViaObject, eArcObject}, true, QStringLiteral("Arcs, Vias")},
        {{ePolyObject, eBoardObject}, true, QStringLiteral("Boards, Polygons")},
        {{eFromToObject}, true, QStringLiteral("FromTos")},
        {{eClassObject, eBoardOutlineObject}, true, QStringLiteral("BoardOutlines, Classes")},
        {{eDifferentialPairObject}, true, QStringLiteral("DifferentialPairs")},
        {{}, true, QString()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ObjectKindsToString(c.Kinds, c.Plural), c.Text);
    // The set starts with eNoObject in it, so the exact comparison proves that parsing replaces
    // the contents and does not add to them. Case and the space after the comma don't matter.
    TObjectSet kinds{eNoObject};
    StringToObjectKinds(QStringLiteral("pad, TRACK"), kinds);
    EXPECT_EQ(kinds.Bits(), (TObjectSet{ePadObject, eTrackObject}).Bits());
    // Plural names are not read back, so a text made with Plural set can't be turned into kinds
    // again; the result is an empty set.
    StringToObjectKinds(QStringLiteral("Arcs"), kinds);
    EXPECT_TRUE(kinds.IsEmpty());
}

TEST_F(PCBServerFixture, EncodedTextsAndStringLists) {
    // Each UTF-16 code unit is written as a decimal number: A is 65 and B is 66.
    EXPECT_EQ(ConvertWideString2EncodedText(QStringLiteral("AB")), QStringLiteral("65,66"));
    EXPECT_EQ(ConvertWideString2EncodedText(QString()), QString());
    EXPECT_EQ(ConvertEncodedText2WideString(QStringLiteral("65,66")), QStringLiteral("AB"));
    EXPECT_EQ(ConvertEncodedText2WideString(QStringLiteral("65, 66")), QStringLiteral("AB"));
    EXPECT_EQ(ConvertEncodedText2WideString(QString()), QString());
    // The comma and quotes are encoded as numbers too, so they can't be mistaken for separators.
    // The last character lies outside the 16-bit range and takes two units, which must come back
    // together.
    const QString awkward = QStringLiteral("\u00e9\u4e2d,\"x\" \U0001F600");
    EXPECT_EQ(ConvertEncodedText2WideString(ConvertWideString2EncodedText(awkward)), awkward);
    // A letter, an empty item, a value above 65535 and a negative one are each refused. An
    // entirely empty text is valid, though an empty item is not.
    for (const char* bad : {"65,x", "65,,66", "65,65536", "-1"})
        EXPECT_THROW(ConvertEncodedText2WideString(QString::fromLatin1(bad)), EConvertError) << bad;

    ServePCB();
    TStringList target;
    target.Add(QStringLiteral("kept"));
    InterfacePtr<IPCB_WideStrings> empty = PCBServer()->CreatePCBWideStringList();
    // Copying an empty list reports success but leaves the target alone, so "kept" stays. Callers
    // can't use it to clear a list.
    EXPECT_TRUE(StringListCopy(empty.Get(), &target));
    EXPECT_EQ(target.Count(), 1);
    empty->Add(QStringLiteral("one"));
    empty->Add(QStringLiteral("two"));
    // With entries in the source, the target is replaced and not extended: "kept" is gone
    // afterwards.
    EXPECT_TRUE(StringListCopy(empty.Get(), &target));
    EXPECT_EQ(target.ToStringList(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    InterfacePtr<TFakeWideStrings> fonts(new TFakeWideStrings);
    // The installed fonts differ between machines, so the returned number is compared with the
    // list and not with a constant.
    const int32_t loaded = LoadFontNamesW(fonts.Get());
    EXPECT_EQ(loaded, fonts->GetCount());
    EXPECT_EQ(fonts->Updates, 0);
    EXPECT_EQ(LoadFontNamesW(nullptr), 0);
    EXPECT_EQ(LoadFontNamesA(nullptr), 0);
    // A machine may have no fonts at all, and then there is no first family to look up. The
    // upper-case name must come back in its listed spelling; an unknown name is returned as given.
    if (fonts->GetCount() > 0) {
        const QString family = fonts->Get(0);
        EXPECT_EQ(GetLocalizedFontName(family.toUpper()), family);
    }
    EXPECT_EQ(GetLocalizedFontName(QStringLiteral("Nowhere Sans")), QStringLiteral("Nowhere Sans"));
}

TEST_F(PCBServerFixture, LanguageOfTheSystem) {
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // The checks are EXPECTs, which let the test go on to that last step after a failure; an
    // ASSERT would skip it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    EXPECT_TRUE(IsLocaleLanguageAsian());
    EXPECT_FALSE(IsLocaleLanguageJapanese());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(IsLocaleLanguageEnglish());
    EXPECT_FALSE(IsLocaleLanguageAsian());
    EXPECT_EQ(GetLocaleData(cLocaleSystemDefault, cLocaleEnglishLanguageName), QStringLiteral("English"));
    QLocale::setDefault(before);
}

TEST(FakeSchematicServer, DocumentsLiveValuesAndThePainterView) {
    InterfacePtr<TFakeSchDocument> sheet(new TFakeSchDocument(QStringLiteral("/projects/board.schdoc")));
    auto* fpga = sheet->Add(new TFakeSchComponent(QStringLiteral("FPGA_BGA256"), 4));
    fpga->Add(new TFakeSchPin(QStringLiteral("A1")));
    auto* b2 = fpga->Add(new TFakeSchPin(QStringLiteral("B2")));
    fpga->Add(new TFakeSchParameter(QStringLiteral("Comment"), QStringLiteral("XC3S400")));
    sheet->Add(new TFakeSchGraphical(eFakeSchNetLabel, QStringLiteral("CLK")));
    sheet->Add(new TFakeSchGraphical(eFakeSchWire, QString()));

    InterfacePtr<ISch_Iterator> pins = sheet->SchIterator_Create();
    // The filter has one bit for each object kind; the 1 is widened to 64 bits first so that the
    // shift is not done in int. The pins sit inside the component, so the iterator has to go down
    // into it from the sheet.
    pins->AddFilter_ObjectSet(sch::TSchObjectSet::FromBits(uint64_t(1) << eFakeSchPin));
    QStringList designators;
    for (auto object = pins->FirstSchObject(); object; object = pins->NextSchObject()) {
        InterfacePtr<ISch_Pin> pin;
        ASSERT_TRUE(Supports(object, pin));
        designators << pin->GetState_Designator();
        EXPECT_EQ(pin->GetState_OwnerSchDocument()->GetState_DocumentName(),
                  QStringLiteral("/projects/board.schdoc"));
    }
    EXPECT_EQ(designators, (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    InterfacePtr<ISch_GraphicalObject> live(static_cast<ISch_Pin*>(b2));
    live->SetState_LiveHighlightValue(QStringLiteral("1"));
    EXPECT_EQ(b2->LiveValue, QStringLiteral("1"));

    InterfacePtr<TFakeCorvaneComponent> core(new TFakeCorvaneComponent(3, QStringLiteral("U_CORE")));
    InterfacePtr<TFakeCorvaneComponent> memory(new TFakeCorvaneComponent(4, QStringLiteral("U_RAM")));
    InterfacePtr<TFakeCorvanePort> out(new TFakeCorvanePort(fpga, 1));
    InterfacePtr<TFakeCorvanePort> in(new TFakeCorvanePort(fpga, 2));
    core->Ports->Ports.push_back(out.Get());
    memory->Ports->Ports.push_back(in.Get());
    // Nothing attaches the link to the ports explicitly: constructing it does so. The variable has
    // to stay, although it is not used again.
    InterfacePtr<TFakeCorvaneLink> link(new TFakeCorvaneLink(in.Get(), out.Get()));
    // Follows the connection from one core to the other: the first port of core is out, its link
    // leads to in, and in is the port given to memory.
    EXPECT_EQ(core->GetState_SchPorts()->GetPortsSch(0)->GetState_SchLink()->GetState_PortIn().Get(),
              static_cast<ICorvane_Port*>(in.Get()));

    InterfacePtr<TFakeSchServer> sch(new TFakeSchServer);
    InterfacePtr<IComponentPainterView> view = sch->CreateComponentPainter();
    view->SetComponent(QStringLiteral("FPGA_BGA256"), QStringLiteral("/lib/fpga.schlib"), 1, true);
    view->ShowSpecifiedPinsOnly(QStringLiteral(",A1,B2,C3"));
    // The low byte of the colour is red: 0x0000FF paints B2 in the red that is checked below. The
    // pin lists start with a comma, as in the call before.
    view->HighLightComponentPins(QStringLiteral(",B2"), 0x0000FF, 0x808080);
    const TFakeComponentPainterView& painter = *sch->Painters.front();
    EXPECT_EQ(painter.Calls.size(), 3);
    // The sampled points depend on this size; A1 is read at height 10 and B2 at height 30.
    const QImage picture = painter.Paint(QSize(160, 80));
    EXPECT_EQ(picture.pixelColor(10, 30), QColor(Qt::red)) << "B2 is highlighted";
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::gray));
    // Saving does not create folders, so the folder is made first; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(
        picture.save(testing_support::ScreenshotsDir() + QStringLiteral("/FakeComponentPainterView.png")));
}
