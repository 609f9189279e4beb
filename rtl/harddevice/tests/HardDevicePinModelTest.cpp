// The hard device pin model on the editor-server stand-ins and a design of fake nets: pin
// numbers with and without the "P" prefix, port links of single and bus ports with their
// constraints, which nets are worth linking, live values written into the schematic and
// PCB documents only for pins that changed (bus wires showing bit patterns), highlights
// cleared from items, lines and buses, dropped links, and the PCB component candidates.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/harddevice/Rt_HardDevicePinModel.h"
#include "rtl/harddevice/tests/HardDeviceTestSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace testing_support;
using namespace fake_editors;

// An upper-case "P" goes when the rest starts with no letter: "P12" gives "12", "P" alone gives an
// empty text, and "P-1" gives "-1", so a digit need not follow. "PA3" keeps its "P", and a small
// "p" is not a prefix at all.
TEST(HardDevicePins, StripPinPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"P12", "12"}, {"P", ""}, {"PA3", "PA3"}, {"12", "12"}, {"p5", "p5"}, {"P-1", "-1"}, {"", ""}};
    for (const auto& [number, stripped] : cases)
        EXPECT_EQ(StripPinPrefix(QString::fromLatin1(number)), QString::fromLatin1(stripped)) << number;
}

// Each test fills the device's entity with pins, calls Build and then works on the model. The
// helpers hand out raw pointers; the vectors below hold the references that keep those objects
// alive until the fixture goes.
class PinModelFixture : public ::testing::Test {
protected:
    void SetUp() override { harddevice_test::ServeDesignEditors(*FClient, *FSch, *FPcb, *FWorkspace); }
    // The model is freed while the editors are still being served, so its destructor runs against
    // the same servers as the test did. Swapping the two steps would change what it meets.
    void TearDown() override {
        FModel.reset();
        harddevice_test::StopServingDesignEditors();
    }
    // A schematic object the server knows, showing a live value.
    TFakeSchGraphical* SchObject() {
        FObjects.emplace_back(new TFakeSchGraphical(eFakeSchWire, QString()));
        FSch->Register(static_cast<ISch_GraphicalObject*>(FObjects.back().Get()));
        return FObjects.back().Get();
    }
    // A void pointer carries no type, so the address has to be fixed before the type is lost. The
    // object is cast through ISch_GraphicalObject, the interface it was registered under; a cast
    // straight from the fake class could yield the address of another base.
    void* Handle(TFakeSchGraphical* AObject) {
        return static_cast<IInterface*>(static_cast<ISch_GraphicalObject*>(AObject));
    }
    // A PCB net the server knows under a small handle.
    TFakeNet* PcbNet(TFakeDesignNet* ANet) {
        // The net is kept in FPcbNets, and the number the server files it under goes into the
        // design net's PCBHandle. That handle is the tie between the two: tests change pins on the
        // design side and read the result from the returned net's Modes.
        FPcbNets.emplace_back(new TFakeNet(QStringLiteral("N")));
        ANet->PCBHandle = FPcb->Number(static_cast<IPCB_Net*>(FPcbNets.back().Get()));
        return FPcbNets.back().Get();
    }
    // The entity's pins by number.
    TFakeScanPin* Pin(const char* ANumber) {
        for (const auto& pin : FDevice->Entity->Pins)
            if (pin->Number == QLatin1String(ANumber)) return pin.Get();
        return nullptr;
    }
    // May be null: tests compare the result with nullptr where no link is expected and dereference
    // it directly where the pin is known to exist.
    TScanPinLink* Link(const char* ANumber) {
        return FModel->FindLinkByPinNumber(QString::fromLatin1(ANumber));
    }
    // Call it after the pins have been added to the entity. A test that adds a pin later builds
    // again and fetches its links anew instead of keeping pointers from the earlier build.
    void Build() { FModel->BuildScanPinLinks(FDevice.Get(), FDevice->Entity.Get()); }

    InterfacePtr<TFakeEditorClient> FClient{new TFakeEditorClient};
    InterfacePtr<TFakeSchServer> FSch{new TFakeSchServer};
    InterfacePtr<TFakePCBServer> FPcb{new TFakePCBServer};
    InterfacePtr<TFakeWorkspace> FWorkspace{new TFakeWorkspace};
    InterfacePtr<TFakeJTagDevice> FDevice{new TFakeJTagDevice};
    // Owners of the objects behind the raw pointers from SchObject.
    std::vector<InterfacePtr<TFakeSchGraphical>> FObjects;
    std::vector<InterfacePtr<TFakeNet>> FPcbNets;
    TDesign FDesign;
    // Declared last, so it is made after everything the model works on and, even without the reset
    // in TearDown, would be destroyed before it.
    std::unique_ptr<THardDevicePinModel> FModel = std::make_unique<THardDevicePinModel>();
};

TEST_F(PinModelFixture, PinNumbersFoundWithAndWithoutThePrefix) {
    for (const char* number : {"P1", "P2", "P3"})
        FDevice->Entity->Add(QString::fromLatin1(number));
    // The package names its pin "2" and the entity "P2", so the two can meet by the stripped
    // number alone. P1 has no package counterpart and its DevicePin stays null.
    FDevice->Information->Pins.emplace_back(new TFakeDevicePin(QStringLiteral("2")));
    Build();
    ASSERT_EQ(FModel->PinLinks.size(), 3u);
    EXPECT_EQ(Link("P1"), FModel->PinLinks[0].get());
    EXPECT_EQ(Link("1"), FModel->PinLinks[0].get()) << "filed under its stripped number too";
    EXPECT_EQ(Link("p2"), FModel->PinLinks[1].get()) << "letter case ignored";
    EXPECT_EQ(FModel->PinLinks[1]->DevicePin, FDevice->Information->Pins[0].Get());
    EXPECT_EQ(FModel->PinLinks[0]->DevicePin, nullptr);
    // -1 stands for "no value yet". It equals neither 0 nor 1, so the first sample of a pin counts
    // as a change and gets written.
    EXPECT_EQ(FModel->PinLinks[0]->LastValue, -1);
    EXPECT_TRUE(FModel->PinLinks[0]->LiveUpdate());

    // One number without the prefix keeps every normalised number as it stands, while the
    // package pin is still found by the stripped number.
    FDevice->Entity->Add(QStringLiteral("A7"));
    Build();
    EXPECT_TRUE(FModel->PinLinks[0]->KeepPrefix);
    EXPECT_EQ(Link("1"), nullptr);
    EXPECT_EQ(Link("P1"), FModel->PinLinks[0].get());
    EXPECT_EQ(FModel->PinLinks[1]->DevicePin, FDevice->Information->Pins[0].Get());

    // Without an entity the old links must go as well, and a lookup then finds nothing instead of
    // a link from the build before.
    FModel->BuildScanPinLinks(FDevice.Get(), nullptr);
    EXPECT_TRUE(FModel->PinLinks.empty());
    EXPECT_EQ(Link("P1"), nullptr);
}

// Covers how a port's pin list is matched to the scan pins: a bus list is split when it has one
// entry per bus element, a single port takes its list as one pin number, and the pin's kind can
// rule a link out whatever the port says.
TEST_F(PinModelFixture, PortLinksOfSingleAndBusPorts) {
    for (int i = 1; i <= 10; ++i)
        FDevice->Entity->Add(QString::number(i));
    // Ports VCCIO and GND below name these two pins, so it is the pin kind, not a missing port,
    // that keeps them unlinked.
    FDevice->Entity->Add(QStringLiteral("20"), eScanPinKind_Power);
    FDevice->Entity->Add(QStringLiteral("21"), eScanPinKind_Ground);
    Build();

    auto* design = FDesign.Document(QStringLiteral("/p/fpga/Top.SchDoc"), QStringLiteral("SCH"));
    InterfacePtr<TFakeDesignProject> fpga(new TFakeDesignProject(QStringLiteral("/p/fpga/fpga.PrjFpg")));
    fpga->Flattened = design;
    // Project, design and configuration have to be set before BuildPortLinks. The configuration
    // name is what the project is asked to load its physical parameters for, as the check on
    // PhysicalParameters shows.
    FModel->FPGAProject = fpga.Get();
    FModel->FPGADesign = design;
    FModel->Configuration = QStringLiteral("Board1");

    // D[7..0] on a bus of eight element nets, pins 1..8 in order.
    TFakeDesignNet* bus = FDesign.Net(design);
    // The element nets stand in pin-list order, not in bit order: SubWires[0] belongs to pin 1
    // and, as the bus starts at 7, to D(7).
    for (int k = 0; k < 8; ++k)
        bus->SubWires.emplace_back(FDesign.Net(design));
    TFakeNetItem* d = FDesign.Port(design, bus, QStringLiteral("D"), QStringLiteral("1,2,3,4,5,6,7,8"));
    d->BusWidth = 8;
    d->BusFirst = 7;
    // One entry per element, so the list is dealt out by position: pin 1, D(7), gets "A" and pin
    // 8, D(0), gets "H".
    d->Parameter(QStringLiteral("FPGA_IOSTANDARD"), QStringLiteral("A,B,C,D,E,F,G,H"));
    // A seven-entry list for a width of eight is one pin number that finds nothing.
    TFakeNetItem* e =
        FDesign.Port(design, FDesign.Net(design), QStringLiteral("E"), QStringLiteral("1,2,3,4,5,6,7"));
    // The list repeats pins that D uses. Were it split in spite of the wrong length, pins 1 to 7
    // would be claimed twice, which would also upset the D names and the single net link checked
    // for each of them.
    e->BusWidth = 8;
    // A single port with its constraints; power and ground never linked.
    TFakeNetItem* clk = FDesign.Port(design, FDesign.Net(design), QStringLiteral("CLK"), QStringLiteral("9"));
    // No FPGA_IOSTANDARD is given here, so the link has to fall back on the default standard,
    // while slew rate and drive strength come from the port.
    clk->Parameter(QStringLiteral("FPGA_SLEW"), QStringLiteral("FAST"));
    clk->Parameter(QStringLiteral("FPGA_DRIVE"), QStringLiteral("12"));
    // A port the design left without a net names its pin all the same.
    TFakeNetItem* loose =
        FDesign.Port(design, FDesign.Net(design), QStringLiteral("LOOSE"), QStringLiteral("10"));
    // With no physical net there is nothing to link, so pin 10 ends up with a port name and
    // constraints but an empty NetLinks. A port name therefore does not imply a net link.
    loose->Physical = nullptr;
    loose->Parameter(QStringLiteral("FPGA_IOSTANDARD"), QStringLiteral("LVCMOS18"));
    FDesign.Port(design, FDesign.Net(design), QStringLiteral("VCCIO"), QStringLiteral("20"));
    FDesign.Port(design, FDesign.Net(design), QStringLiteral("GND"), QStringLiteral("21"));

    FModel->BuildPortLinks();
    EXPECT_EQ(fpga->PhysicalParameters, QStringList{QStringLiteral("Board1")});
    // Position k runs up while the bit number runs down: k = 0 is pin 1, D(7), index 7, and k = 7
    // is pin 8, D(0), index 0. Index holds the bit number, not the position in the pin list.
    for (int k = 0; k < 8; ++k) {
        TScanPinLink* link = FModel->PinLinks[size_t(k)].get();
        const QString element = QStringLiteral("D(%1)").arg(7 - k);
        EXPECT_EQ(link->PortName, element);
        EXPECT_EQ(FModel->FindLinkByPortName(element), link);
        ASSERT_EQ(link->NetLinks.size(), 1u) << element.toStdString();
        // The link goes to the element's own net, not to the net of the whole bus.
        EXPECT_EQ(link->NetLinks[0]->Net.Get(), static_cast<INet*>(bus->SubWires[size_t(k)].Get()));
        EXPECT_EQ(link->NetLinks[0]->Index, 7 - k);
        EXPECT_TRUE(link->NetLinks[0]->Bus);
        EXPECT_EQ(link->IOStandard, QString(QChar(u'A' + k))) << "each element its own entry";
    }
    EXPECT_EQ(FModel->FindLinkByPortName(QStringLiteral("E(7)")), nullptr);
    TScanPinLink* clock = Link("9");
    EXPECT_EQ(clock->PortName, QStringLiteral("CLK"));
    EXPECT_EQ(clock->PortDirection, QStringLiteral("IO"));
    EXPECT_EQ(clock->IOStandard, QStringLiteral("LVTTL 3.3V")) << "the default when the port names none";
    EXPECT_EQ(clock->SlewRate, QStringLiteral("FAST"));
    EXPECT_EQ(clock->DriveStrength, QStringLiteral("12"));
    EXPECT_EQ(clock->NetLinks.size(), 1u);
    EXPECT_EQ(Link("10")->PortName, QStringLiteral("LOOSE"));
    EXPECT_EQ(Link("10")->IOStandard, QStringLiteral("LVCMOS18"));
    EXPECT_TRUE(Link("10")->NetLinks.empty());
    for (const char* power : {"20", "21"}) {
        EXPECT_TRUE(Link(power)->PortName.isEmpty()) << power;
        EXPECT_TRUE(Link(power)->NetLinks.empty()) << power;
    }
    // Eight element nets and the clock net make nine net links, all in one document, and they
    // share one document link.
    EXPECT_EQ(FModel->DocumentLinks.size(), 1u);
    EXPECT_TRUE(FModel->FindDocumentLink(design));
}

// The test for a net depends on its document. A schematic net needs a label that is neither
// inferred nor a power name; a PCB net is judged by its number of pins. A power pin is refused
// before either matters.
TEST_F(PinModelFixture, NetsWorthLinking) {
    FDevice->Entity->Add(QStringLiteral("1"));
    FDevice->Entity->Add(QStringLiteral("2"), eScanPinKind_Power);
    Build();
    auto* sheet = FDesign.Document(QStringLiteral("/p/pcb/Board.SchDoc"), QStringLiteral("SCH"));
    auto* board = FDesign.Document(QStringLiteral("/p/pcb/Board.PcbDoc"), QStringLiteral("PCB"));
    TScanPinLink* io = Link("1");

    TFakeDesignNet* unlabelled = FDesign.Net(sheet);
    TFakeDesignNet* vcc = FDesign.Net(sheet);
    // Lower case, so the comparison with the power names has to ignore letter case.
    FDesign.Label(vcc, QStringLiteral("vcc"));
    TFakeDesignNet* inferred = FDesign.Net(sheet);
    FDesign.Label(inferred, QStringLiteral("DATA"), true);
    TFakeDesignNet* named = FDesign.Net(sheet);
    // One power label does not spoil a net: the second label, "DATA", is enough to make it worth
    // linking.
    FDesign.Label(named, QStringLiteral("GND"));
    FDesign.Label(named, QStringLiteral("DATA"));
    TFakeDesignNet* single = FDesign.Net(board);
    single->PinCount = 1;
    TFakeDesignNet* shared = FDesign.Net(board);
    shared->PinCount = 2;

    EXPECT_FALSE(FModel->IsNetWorthLinking(io, unlabelled));
    EXPECT_FALSE(FModel->IsNetWorthLinking(io, vcc)) << "only a power label";
    EXPECT_FALSE(FModel->IsNetWorthLinking(io, inferred));
    EXPECT_TRUE(FModel->IsNetWorthLinking(io, named));
    EXPECT_FALSE(FModel->IsNetWorthLinking(io, single)) << "a PCB net with one pin";
    EXPECT_TRUE(FModel->IsNetWorthLinking(io, shared));
    EXPECT_FALSE(FModel->IsNetWorthLinking(Link("2"), named)) << "a power pin never";
    EXPECT_FALSE(FModel->IsNetWorthLinking(Link("2"), shared));

    // A component pin on its physical net only when it also has a logical one.
    InterfacePtr<TFakeDesignComponent> part(
        new TFakeDesignComponent(QStringLiteral("U1"), QStringLiteral("FPGA")));
    // The item is called "1", the number of the scan pin it should meet, and lies on the board net
    // that was accepted above. What is left to decide is the missing logical net.
    TFakeNetItem* pin = FDesign.Item(shared, QStringLiteral("1"));
    pin->Logical = nullptr;
    part->Pins.emplace_back(pin);
    FModel->LinkComponentPins(part.Get());
    EXPECT_TRUE(io->NetLinks.empty()) << "no owner net";
    // The logical net merely opens the way: the link that results holds the physical net,
    // "shared", and not "named".
    pin->Logical = named;
    FModel->LinkComponentPins(part.Get());
    ASSERT_EQ(io->NetLinks.size(), 1u);
    EXPECT_EQ(io->NetLinks[0]->Net.Get(), static_cast<INet*>(shared));
    // A missing component has to be accepted quietly; getting past this call is the whole check.
    FModel->LinkComponentPins(nullptr);
}

// A sheet where pins 1 and 3 drive two elements (bits 0 and 2) of one bus and pin 2 a
// plain wire, and a board where pin 2's net is routed.
class LiveValuesFixture : public PinModelFixture {
protected:
    // The order matters: the servers come up first, the scan pins are built before Link can find
    // them, and the nets are complete with parent, bit and items before AddNetLink is given them.
    void SetUp() override {
        PinModelFixture::SetUp();
        for (const char* number : {"1", "2", "3"})
            FDevice->Entity->Add(QString::fromLatin1(number));
        Build();
        FSheet = FDesign.Document(QStringLiteral("/p/pcb/Board.SchDoc"), QStringLiteral("SCH"));
        FBoard = FDesign.Document(QStringLiteral("/p/pcb/Board.PcbDoc"), QStringLiteral("PCB"));
        FBus = FDesign.Net(FSheet);
        FBusWire = SchObject();
        // The bus's item is made on a net of its own and then also listed under the bus, so a
        // value for the whole bus has both an item and a line to appear on.
        FBus->Items.emplace_back(FDesign.Item(FDesign.Net(FSheet), QStringLiteral("D"), Handle(FBusWire)));
        FBusLine = SchObject();
        FBus->Lines.emplace_back(new TFakeDesignLine(Handle(FBusLine)));
        // The vectors are filled in this order, so index and bit differ: FElements[1] and
        // FElementItems[1] belong to bit 2.
        for (int bit : {0, 2}) {
            TFakeDesignNet* element = FDesign.Net(FSheet);
            element->Parent = FBus;
            element->BusIndex = bit;
            FDesign.Label(element, QStringLiteral("D%1").arg(bit));
            FElementItems.push_back(SchObject());
            FDesign.Item(element, QStringLiteral("N%1").arg(bit), Handle(FElementItems.back()));
            FElements.push_back(element);
        }
        FWire = FDesign.Net(FSheet);
        FDesign.Label(FWire, QStringLiteral("CLK"));
        FWireItem = SchObject();
        FDesign.Item(FWire, QStringLiteral("W"), Handle(FWireItem));
        FWireLine = SchObject();
        FWire->Lines.emplace_back(new TFakeDesignLine(Handle(FWireLine)));
        FRouted = FDesign.Net(FBoard);
        FRouted->PinCount = 2;
        FDesign.Item(FRouted, QStringLiteral("U1-2"));
        FPcbNet = PcbNet(FRouted);
        // This is the board whose view is refreshed on each push in the tests below.
        FModel->PCBDocument = FBoard;

        // The bus is never linked by hand: the model reaches it through the element's Parent. No
        // index is given either (-1), yet pin 3's bus link carries index 2, which comes from
        // BusIndex.
        FModel->AddNetLink(Link("1"), FElements[0], false, -1);
        FModel->AddNetLink(Link("3"), FElements[1], false, -1);
        FModel->AddNetLink(Link("2"), FWire, false, -1);
        FModel->AddNetLink(Link("2"), FRouted, false, -1);
    }
    TFakeDesignDocument* FSheet = nullptr;
    TFakeDesignDocument* FBoard = nullptr;
    TFakeDesignNet* FBus = nullptr;
    TFakeDesignNet* FWire = nullptr;
    TFakeDesignNet* FRouted = nullptr;
    // Bit 0 first, then bit 2; pin 1 drives the first and pin 3 the second.
    std::vector<TFakeDesignNet*> FElements;
    TFakeSchGraphical* FBusWire = nullptr;
    TFakeSchGraphical* FBusLine = nullptr;
    std::vector<TFakeSchGraphical*> FElementItems;
    TFakeSchGraphical* FWireItem = nullptr;
    TFakeSchGraphical* FWireLine = nullptr;
    TFakeNet* FPcbNet = nullptr;
};

TEST_F(LiveValuesFixture, ValuesReachTheDocumentsOnlyForPinsThatChanged) {
    ASSERT_EQ(Link("1")->NetLinks.size(), 2u) << "the element and its bus";
    EXPECT_EQ(Link("1")->NetLinks[1]->Net.Get(), static_cast<INet*>(FBus));
    EXPECT_EQ(Link("3")->NetLinks[1]->Index, 2);
    // One document link for the sheet and one for the board, although the pins have six net links
    // between them.
    EXPECT_EQ(FModel->DocumentLinks.size(), 2u);

    Pin("1")->Value = 1;
    Pin("3")->Value = 1;
    Pin("2")->Value = 1;
    FModel->PushPinStates();
    // Bit 0 gives 1 and bit 2 gives 4, together 5, shown with four digits. Two pins write to the
    // same line, so each has to add its bit to what is there instead of replacing the text.
    EXPECT_EQ(FBusLine->LiveValue, QStringLiteral("0005")) << "bits 0 and 2 of the bus";
    EXPECT_EQ(FBusWire->LiveValue, QStringLiteral("0005"));
    EXPECT_EQ(FElementItems[0]->LiveValue, QStringLiteral("1"));
    EXPECT_EQ(FWireItem->LiveValue, QStringLiteral("1"));
    EXPECT_EQ(FWireLine->LiveValue, QStringLiteral("1"));
    EXPECT_EQ(FPcbNet->Modes, (std::vector<TLiveHighlightMode>{eLiveHighlightMode_High}));
    EXPECT_EQ(FPcb->Calls, QStringList{QStringLiteral("refresh /p/pcb/Board.PcbDoc")});

    // Unchanged values are not written again; the board's view is redrawn on every step.
    FWireItem->LiveValue = QStringLiteral("untouched");
    FModel->PushPinStates();
    EXPECT_EQ(FWireItem->LiveValue, QStringLiteral("untouched"));
    EXPECT_EQ(FPcbNet->Modes.size(), 1u);
    EXPECT_EQ(FPcb->Calls.size(), 2);

    // Only pin 1 changes, so its bit is taken from 5 and leaves 4. Pin 3 is not written in this
    // step, and its bit has to survive.
    Pin("1")->Value = 0;
    FModel->PushPinStates();
    EXPECT_EQ(FBusLine->LiveValue, QStringLiteral("0004"));
    EXPECT_EQ(FElementItems[0]->LiveValue, QStringLiteral("0"));

    // A pin switched off takes its values away (lines and the bus's bit included), stays
    // silent while off, and is written again once back on with its last value forgotten.
    FModel->SetLiveUpdate(Link("2"), false);
    // The texts are gone without another push: SetLiveUpdate itself clears them.
    EXPECT_EQ(FWireItem->LiveValue, QString());
    EXPECT_EQ(FWireLine->LiveValue, QString());
    EXPECT_EQ(FPcbNet->Modes.back(), eLiveHighlightMode_None);
    Pin("2")->Value = 0;
    FModel->PushPinStates();
    EXPECT_EQ(FWireItem->LiveValue, QString());
    FModel->SetLiveUpdate(Link("2"), true);
    // -1 matches no sample, so the next push treats the pin as changed and writes "0" even if that
    // value was recorded while the pin was off.
    Link("2")->LastValue = -1;
    FModel->PushPinStates();
    EXPECT_EQ(FWireItem->LiveValue, QStringLiteral("0"));
    EXPECT_EQ(FPcbNet->Modes.back(), eLiveHighlightMode_Low);

    FModel->SetLiveUpdate(Link("3"), false);
    // Pin 1 is still live but at 0, and a zero bit does not hold the text: with bit 2 gone the
    // line becomes empty, not "0000".
    EXPECT_EQ(FBusLine->LiveValue, QString()) << "no bit left on the bus";
    EXPECT_EQ(FElementItems[1]->LiveValue, QString());
}

TEST_F(LiveValuesFixture, ABusKeepsTheBitsOfEveryElementWhateverTheirOrder) {
    // Bits 1 and 2: a decimal write on the bus's lines would leave 0005 here.
    FElements[0]->BusIndex = 1;
    // The bit number is stored in the net link when it is made, so after the change of BusIndex
    // the fixture's links are dropped and made again. Pin 2 gets none back and takes no part here.
    for (auto& link : FModel->PinLinks)
        link->NetLinks.clear();
    FModel->AddNetLink(Link("1"), FElements[0], false, -1);
    FModel->AddNetLink(Link("3"), FElements[1], false, -1);
    Pin("1")->Value = 1;
    Pin("3")->Value = 1;
    FModel->PushPinStates();
    // Bit 1 gives 2 and bit 2 gives 4, together 6.
    EXPECT_EQ(FBusLine->LiveValue, QStringLiteral("0006"));
    FModel->SetLiveUpdate(Link("1"), false);
    EXPECT_EQ(FBusLine->LiveValue, QStringLiteral("0004")) << "only its own bit goes";
}

TEST_F(LiveValuesFixture, WithoutServersNothingIsWrittenAndDroppedLinksAreStale) {
    // The model must cope with a client that goes away after its links were made: pushing and
    // clearing become steps without effect on the documents.
    SetClient(nullptr);
    Pin("2")->Value = 1;
    FModel->PushPinStates();
    EXPECT_EQ(FWireItem->LiveValue, QString());
    EXPECT_TRUE(FPcbNet->Modes.empty());
    // The sample is recorded although nobody could show it. Once the servers are back the same
    // value would count as unchanged, which is why ResetLastValues exists beside the push.
    EXPECT_EQ(Link("2")->LastValue, 1);
    FModel->ClearAllHighlights();

    // The client is needed again here, as dropping the links has to stop the highlighting on the
    // board and then refresh its view, in that order.
    SetClient(FClient.Get());
    FModel->DropLinks(true);
    EXPECT_TRUE(FModel->Stale);
    EXPECT_TRUE(FModel->DocumentLinks.empty());
    EXPECT_TRUE(Link("2")->NetLinks.empty());
    EXPECT_FALSE(FModel->PCBDocument);
    EXPECT_EQ(FPcb->Calls, (QStringList{QStringLiteral("stop /p/pcb/Board.PcbDoc"),
                                        QStringLiteral("refresh /p/pcb/Board.PcbDoc")}));
    FModel->ResetLastValues();
    EXPECT_EQ(Link("2")->LastValue, -1);
    EXPECT_EQ(FModel->PinLinks.size(), 3u) << "the pin links stay";
}

TEST_F(PinModelFixture, PCBComponentCandidatesAndTheChosenOne) {
    // The workspace's list owns the project; the pointer returned is for setting it up and
    // checking it afterwards.
    const auto pcbProject = [&](const QString& APath, bool ACompiled) {
        auto* project = new TFakeDesignProject(APath);
        project->Compiled = ACompiled;
        FWorkspace->Projects.push_back(InterfacePtr<IProject>(project));
        return project;
    };
    const auto component = [&](TFakeDesignDocument* ADocument, const char* ADesignator,
                               const char* AReference, const QString& ASubProject = QString()) {
        auto* part =
            new TFakeDesignComponent(QString::fromLatin1(ADesignator), QString::fromLatin1(AReference));
        part->SubProject = ASubProject;
        ADocument->Components.emplace_back(part);
        return part;
    };
    // Not yet compiled, so its flattened design may be used only after a compile, which the
    // counter checked below records.
    TFakeDesignProject* first = pcbProject(QStringLiteral("/p/a/A.PrjPcb"), false);
    auto* flatA = FDesign.Document(QStringLiteral("/p/a/A_flat.SchDoc"), QStringLiteral("SCH"));
    first->Flattened = flatA;
    component(flatA, "U1", "XC3S400");
    component(flatA, "U1", "XC3S400"); // the same project and designator once
    component(flatA, "U2", "OTHER");
    TFakeDesignProject* second = pcbProject(QStringLiteral("/p/b/B.PrjPcb"), true);
    auto* flatB = FDesign.Document(QStringLiteral("/p/b/B_flat.SchDoc"), QStringLiteral("SCH"));
    second->Flattened = flatB;
    // Two loose matches at once: the reference differs from the device name in letter case, and
    // the sub-project is a path relative to the project's folder, so "../fpga/fpga.PrjFpg" seen
    // from /p/b is /p/fpga/fpga.PrjFpg.
    component(flatB, "U1", "xc3s400", QStringLiteral("../fpga/fpga.PrjFpg"));
    FWorkspace->Projects.push_back(
        InterfacePtr<IProject>(new TFakeDesignProject(QStringLiteral("/p/fpga/fpga.PrjFpg"))));

    TPCBComponentInfoManager& candidates = FModel->Candidates;
    candidates.Rebuild();
    EXPECT_EQ(candidates.Count(), 0) << "no device name";
    // Both are inputs of Rebuild and have to be set before it: the name selects the components,
    // the project path decides which of them comes first.
    candidates.DeviceName = QStringLiteral("XC3S400");
    candidates.FPGAProjectPath = QStringLiteral("/p/fpga/fpga.PrjFpg");
    candidates.Rebuild();
    QStringList texts;
    candidates.FillStrings(&texts);
    // A null list is accepted and ignored.
    candidates.FillStrings(nullptr);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("B.PrjPcb / U1"), QStringLiteral("A.PrjPcb / U1")}))
        << "the one whose sub-project is the FPGA project first";
    // Rebuild ran twice, yet one compile is counted.
    EXPECT_EQ(first->Compiles, 1) << "compiled for its flattened design";
    EXPECT_TRUE(candidates.Find(QStringLiteral("a.prjpcb / u1")));
    EXPECT_FALSE(candidates.Find(QStringLiteral("A.PrjPcb / U2")));

    // The chosen component in the flattened design and on the last board of the project,
    // whose components are loaded through the mappings first.
    second->DM_AddSourceDocument(QStringLiteral("/p/b/B.SchDoc"));
    // Both boards belong to the project, the older one listed first. The last one is taken, and it
    // alone has its components mapped.
    auto* boardA = FDesign.Document(QStringLiteral("/p/b/Old.PcbDoc"), QStringLiteral("PCB"));
    auto* boardB = FDesign.Document(QStringLiteral("/p/b/B.PcbDoc"), QStringLiteral("PCB"));
    second->Documents.emplace_back(boardA);
    second->Documents.emplace_back(boardB);
    // The text a candidate shows in the list is also the key by which it is chosen.
    FModel->LinkPCBComponent(QStringLiteral("B.PrjPcb / U1"));
    EXPECT_EQ(FModel->PCBProject.Get(), static_cast<IProject*>(second));
    EXPECT_EQ(FModel->PCBDocument.Get(), static_cast<IDocument*>(boardB));
    EXPECT_EQ(FModel->PCBDesign.Get(), static_cast<IDocument*>(flatB));
    EXPECT_EQ(FModel->ComponentInDesign.Get(), static_cast<IPart*>(flatB->Components[0].Get()));
    EXPECT_EQ(second->Mapped, QStringList{QStringLiteral("/p/b/B.PcbDoc")});
    EXPECT_FALSE(FModel->ComponentOnBoard) << "the board has no such component";

    // An unknown text does not keep the previous choice: project and board are cleared.
    FModel->LinkPCBComponent(QStringLiteral("nothing"));
    EXPECT_FALSE(FModel->PCBProject);
    EXPECT_FALSE(FModel->PCBDocument);
    candidates.Clear();
    EXPECT_EQ(candidates.Count(), 0);
}
