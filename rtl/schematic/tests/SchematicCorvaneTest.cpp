// The on-FPGA bus routines on the server stand-in: texts, port kinds, links and terminal
// ports through arbiters and connectors (loops end), harness entries of pins, pin-group
// names, and the exported-interrupt builder's text and masks.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace sch;
using namespace fake_editors;

namespace {

// Components and the links a test wires between their ports; all held until the end.
struct TBus {
    std::vector<InterfacePtr<TFakeCorvaneComponent>> Components;
    std::vector<InterfacePtr<TFakeCorvaneLink>> Links;
    TFakeCorvaneComponent* Add(TCorvaneComponentKind AKind, const char* ADesignator) {
        Components.emplace_back(new TFakeCorvaneComponent(AKind, QString::fromLatin1(ADesignator)));
        return Components.back().Get();
    }
    void Link(TFakeCorvanePort* AOut, TFakeCorvanePort* AIn) {
        Links.emplace_back(new TFakeCorvaneLink(AIn, AOut));
    }
    ~TBus() {
        // Links and ports refer to each other; let go of the links' ends first.
        for (auto& link : Links) {
            link->In->Link = nullptr;
            link->Out->Link = nullptr;
        }
    }
};

} // namespace

TEST(SchematicCorvane, EnumerationTexts) {
    EXPECT_EQ(CorvanePortTypeToString(cvptSlave), QStringLiteral("Slave"));
    EXPECT_EQ(CorvaneComponentKindToString(cvckTerminator), QStringLiteral("Terminator"));
    EXPECT_EQ(CorvaneComponentInterfaceTypeToString(cvcitHarness), QStringLiteral("Signal Harnesses"));
    EXPECT_EQ(StringToCorvaneComponentKind(QStringLiteral("arbiter")), cvckArbiter);
    EXPECT_EQ(StringToCorvaneComponentKind(QStringLiteral("bridge")), cvckProcessor);
    EXPECT_EQ(StringToCorvaneComponentInterfaceType(QStringLiteral("signal harnesses")), cvcitHarness);
    EXPECT_EQ(StringToCorvanePortType(QStringLiteral("MASTER")), cvptMaster);
    EXPECT_EQ(StringToCorvanePortType(QString()), cvptUnspecified);
    EXPECT_EQ(CorvaneInterruptKindToString(eCorvaneInterrupt_Edge), QStringLiteral("Edge"));
    EXPECT_EQ(CorvaneInterruptPolarityToString(eCorvaneInterrupt_Negative), QStringLiteral("Negative"));
}

TEST(SchematicCorvane, PortKindsAndLinks) {
    TBus bus;
    struct Case {
        TCorvaneComponentKind Kind;
        TCorvanePortKind Master, Other;
    };
    const Case cases[] = {{cvckArbiter, cvpkArbiterMaster, cvpkArbiterSlave},
                          {cvckInterconnect, cvpkInterconMaster, cvpkInterconSlave},
                          {cvckConnector, cvpkConnectorMaster, cvpkConnectorSlave},
                          {cvckTerminator, cvpkConnectorMaster, cvpkConnectorSlave},
                          {cvckProcessor, cvpkPeripheralMaster, cvpkPeripheralSlave},
                          {cvckMemory, cvpkPeripheralMaster, cvpkPeripheralSlave}};
    for (const Case& c : cases) {
        TFakeCorvaneComponent* component = bus.Add(c.Kind, "U");
        EXPECT_EQ(GetCorvanePortKind(component->AddPort(cvptMaster)), c.Master) << c.Kind;
        EXPECT_EQ(GetCorvanePortKind(component->AddPort(cvptSlave)), c.Other) << c.Kind;
        EXPECT_EQ(GetCorvanePortKind(component->AddPort(cvptUnspecified)), c.Other) << c.Kind;
    }
    InterfacePtr<TFakeCorvanePort> orphan(new TFakeCorvanePort(nullptr, cvptMaster));
    EXPECT_THROW(GetCorvanePortKind(orphan.Get()), EIntfCastError);
    EXPECT_FALSE(GetLinkedCorvanePort(orphan.Get()));
    EXPECT_FALSE(GetLinkedCorvanePort(nullptr));

    TFakeCorvanePort* out = bus.Add(cvckProcessor, "CPU")->AddPort(cvptMaster);
    TFakeCorvanePort* in = bus.Add(cvckMemory, "RAM")->AddPort(cvptSlave);
    bus.Link(out, in);
    EXPECT_EQ(GetLinkedCorvanePort(out).Get(), static_cast<ICorvane_Port*>(in));
    EXPECT_EQ(GetLinkedCorvanePort(in).Get(), static_cast<ICorvane_Port*>(out));
}

TEST(SchematicCorvane, TerminalPortsThroughArbitersAndConnectors) {
    TBus bus;
    TFakeCorvanePort* cpu = bus.Add(cvckProcessor, "CPU")->AddPort(cvptMaster);
    TFakeCorvaneComponent* arbiter = bus.Add(cvckArbiter, "ARB");
    TFakeCorvanePort* arbiterIn = arbiter->AddPort(cvptSlave);
    arbiter->AddPort(cvptSlave); // a second slave port, unlinked: skipped as the same type
    TFakeCorvanePort* arbiterOut = arbiter->AddPort(cvptMaster);
    TFakeCorvaneComponent* connector = bus.Add(cvckConnector, "J1");
    TFakeCorvanePort* connectorIn = connector->AddPort(cvptSlave);
    TFakeCorvanePort* connectorOut = connector->AddPort(cvptMaster);
    TFakeCorvanePort* memory = bus.Add(cvckMemory, "RAM")->AddPort(cvptSlave);
    bus.Link(cpu, arbiterIn);
    bus.Link(arbiterOut, connectorIn);
    bus.Link(connectorOut, memory);

    TFakeCorvanePort* alone = bus.Add(cvckMemory, "ROM")->AddPort(cvptSlave);
    EXPECT_EQ(GetFinalLinkedCorvanePort(alone, {}).Get(), static_cast<ICorvane_Port*>(alone))
        << "a port without a link is its own terminal";
    EXPECT_FALSE(GetFinalLinkedCorvanePort(nullptr, {}));
    EXPECT_FALSE(GetFinalLinkedCorvaneComponent(nullptr, {}));

    EXPECT_EQ(GetFinalLinkedCorvanePort(cpu, {}).Get(), static_cast<ICorvane_Port*>(memory));
    EXPECT_EQ(GetFinalLinkedCorvanePort(cpu, {cvfpStopAtArbiter}).Get(),
              static_cast<ICorvane_Port*>(arbiterIn));
    EXPECT_EQ(GetFinalLinkedCorvaneComponent(cpu, {})->GetState_Designator(), QStringLiteral("RAM"));
    EXPECT_EQ(GetFinalLinkedCorvaneComponent(cpu, {cvfpStopAtArbiter})->GetState_Designator(),
              QStringLiteral("ARB"));

    // An interconnect stops the walk; a peripheral there is refused when asked.
    TFakeCorvanePort* master = bus.Add(cvckProcessor, "CPU2")->AddPort(cvptMaster);
    TFakeCorvanePort* interconnect = bus.Add(cvckInterconnect, "IC")->AddPort(cvptSlave);
    bus.Link(master, interconnect);
    EXPECT_EQ(GetFinalLinkedCorvanePort(master, {}).Get(), static_cast<ICorvane_Port*>(interconnect));
    TFakeCorvanePort* host = bus.Add(cvckProcessor, "CPU3")->AddPort(cvptMaster);
    TFakeCorvanePort* uart = bus.Add(cvckPeripheral, "UART")->AddPort(cvptSlave);
    bus.Link(host, uart);
    EXPECT_EQ(GetFinalLinkedCorvanePort(host, {}).Get(), static_cast<ICorvane_Port*>(uart));
    EXPECT_FALSE(GetFinalLinkedCorvanePort(host, {cvfpIgnorePeripherals}));
    EXPECT_FALSE(GetFinalLinkedCorvaneComponent(host, {cvfpIgnorePeripherals}));

    // A connector whose only other port is unlinked ends the walk at that port.
    TFakeCorvanePort* source = bus.Add(cvckProcessor, "CPU4")->AddPort(cvptMaster);
    TFakeCorvaneComponent* open = bus.Add(cvckConnector, "J2");
    TFakeCorvanePort* openIn = open->AddPort(cvptSlave);
    TFakeCorvanePort* openOut = open->AddPort(cvptMaster);
    bus.Link(source, openIn);
    EXPECT_EQ(GetFinalLinkedCorvanePort(source, {}).Get(), static_cast<ICorvane_Port*>(openOut));
}

TEST(SchematicCorvane, ALoopInTheWiringEndsWithNil) {
    TBus bus;
    TFakeCorvanePort* cpu = bus.Add(cvckProcessor, "CPU")->AddPort(cvptMaster);
    TFakeCorvaneComponent* a = bus.Add(cvckConnector, "JA");
    TFakeCorvaneComponent* b = bus.Add(cvckConnector, "JB");
    TFakeCorvanePort* aIn = a->AddPort(cvptSlave);
    TFakeCorvanePort* aOut = a->AddPort(cvptMaster);
    TFakeCorvanePort* aBack = a->AddPort(cvptSlave);
    TFakeCorvanePort* bIn = b->AddPort(cvptSlave);
    TFakeCorvanePort* bOut = b->AddPort(cvptMaster);
    bus.Link(cpu, aIn);
    bus.Link(aOut, bIn);
    bus.Link(bOut, aBack); // back into the first connector
    EXPECT_FALSE(GetFinalLinkedCorvanePort(cpu, {}));
    EXPECT_FALSE(GetFinalLinkedCorvaneComponent(cpu, {}));
}

TEST(SchematicCorvane, HarnessEntriesOfPins) {
    InterfacePtr<TFakeEditorClient> client(new TFakeEditorClient);
    InterfacePtr<TFakeSchServer> server(new TFakeSchServer);
    client->Serve(QStringLiteral("SCH"), server.Get());
    SetClient(client.Get());

    InterfacePtr<TFakeSchPin> pin(new TFakeSchPin(QStringLiteral("A3")));
    EXPECT_EQ(GetState_CorvanePin_HarnessEntry(pin.Get()), QStringLiteral("A3"));
    SetState_CorvanePin_HarnessEntry(pin.Get(), QStringLiteral("DATA0"));
    EXPECT_EQ(GetState_CorvanePin_HarnessEntry(pin.Get()), QStringLiteral("DATA0"));
    SetState_CorvanePin_HarnessEntry(pin.Get(), QStringLiteral("DATA1"));
    ASSERT_EQ(pin->Children.size(), 1u) << "exactly one parameter";
    auto* parameter = static_cast<TFakeSchParameter*>(static_cast<ISch_Parameter*>(
        InterfacePtr<ISch_Parameter>(FindParameterByName(pin.Get(), cCorvaneHarnessEntryParameter)).Get()));
    EXPECT_EQ(parameter->Name, QStringLiteral("CORVANE~HarnessEntry"));
    EXPECT_TRUE(parameter->Hidden);
    EXPECT_EQ(parameter->ReadOnlyState, 1);
    EXPECT_EQ(parameter->ParamType, 0);
    EXPECT_EQ(server->Created, QStringList{QStringLiteral("25 0")});
    SetState_CorvanePin_HarnessEntry(pin.Get(), QString());
    EXPECT_EQ(GetState_CorvanePin_HarnessEntry(pin.Get()), QStringLiteral("A3"));

    EXPECT_EQ(GetState_CorvanePin_HarnessEntry(nullptr), QString());
    SetState_CorvanePin_HarnessEntry(nullptr, QStringLiteral("X"));
    SetClient(nullptr);
    InterfacePtr<TFakeSchPin> other(new TFakeSchPin(QStringLiteral("B1")));
    SetState_CorvanePin_HarnessEntry(other.Get(), QStringLiteral("X"));
    EXPECT_TRUE(other->Children.empty()) << "no server to make the parameter";
}

TEST(SchematicCorvane, PinGroupNames) {
    InterfacePtr<TFakeCorvaneComponent> core(new TFakeCorvaneComponent(cvckProcessor, QStringLiteral("U1")));
    InterfacePtr<TFakeCorvanePinGroup> group(
        new TFakeCorvanePinGroup(core->AsContainer(), QStringLiteral("MEM")));
    InterfacePtr<TFakeCorvanePinGroup> plain(new TFakeCorvanePinGroup(core->AsContainer(), QString()));
    InterfacePtr<TFakeCorvanePinGroup> inner(
        new TFakeCorvanePinGroup(group->AsContainer(), QStringLiteral("D")));
    InterfacePtr<TFakeCorvanePinGroup> typed(
        new TFakeCorvanePinGroup(group->AsContainer(), QStringLiteral("A"), QStringLiteral("Wishbone")));
    InterfacePtr<TFakeSchPin> pin(new TFakeSchPin(QStringLiteral("P")));
    InterfacePtr<TFakeCorvanePinGroup> stray(new TFakeCorvanePinGroup(pin.Get(), QStringLiteral("S")));

    EXPECT_EQ(GetCorvanePinGroup_PortName(group.Get()), QStringLiteral("U1_MEM"));
    EXPECT_EQ(GetCorvanePinGroup_PortName(plain.Get()), QStringLiteral("U1"));
    EXPECT_EQ(GetCorvanePinGroup_PortName(inner.Get()), QString()) << "its container is a group";
    EXPECT_EQ(GetCorvanePinGroup_PortName(nullptr), QString());
    EXPECT_EQ(GetCorvanePinGroup_HarnessType(typed.Get()), QStringLiteral("Wishbone"));
    EXPECT_EQ(GetCorvanePinGroup_HarnessType(inner.Get()), QStringLiteral("U1")) << "climbs to the component";
    EXPECT_EQ(GetCorvanePinGroup_HarnessType(stray.Get()), QString());
    EXPECT_EQ(GetCorvanePinGroup_HarnessType(nullptr), QString());
    group->Container = inner->AsContainer(); // a loop of groups ends the climb
    EXPECT_EQ(GetCorvanePinGroup_HarnessType(inner.Get()), QString());
}

TEST(SchematicCorvane, ExportedInterruptsBuilder) {
    const TCorvaneExportedInterruptsBuilder empty{QString()};
    EXPECT_EQ(empty.GetEncodedString(), QStringLiteral("0000000000000000,00000000,00000000"));
    EXPECT_EQ(empty.GetMask_Control() | empty.GetMask_Kinds() | empty.GetMask_EdgeKinds() |
                  empty.GetMask_LevelKinds(),
              0u);

    TCorvaneExportedInterruptsBuilder builder{QString()};
    builder.SetInterruptExportType(0, eCorvaneInterruptExport_Type1);
    builder.SetInterruptKind(0, eCorvaneInterrupt_Edge);
    builder.SetInterruptPolarity(0, eCorvaneInterrupt_Positive);
    EXPECT_EQ(builder.GetEncodedString(), QStringLiteral("0000000000000001,00000001,00000001"));

    // Every export type, kind and polarity on interrupts 31, 30, 29, 28; 27 not exported.
    builder.SetInterruptExportType(31, eCorvaneInterruptExport_Type3);
    builder.SetInterruptKind(31, eCorvaneInterrupt_Edge);
    builder.SetInterruptPolarity(31, eCorvaneInterrupt_Negative);
    builder.SetInterruptExportType(30, eCorvaneInterruptExport_Type2);
    builder.SetInterruptKind(30, eCorvaneInterrupt_Level);
    builder.SetInterruptPolarity(30, eCorvaneInterrupt_Positive);
    builder.SetInterruptExportType(29, eCorvaneInterruptExport_Type1);
    builder.SetInterruptKind(29, eCorvaneInterrupt_Level);
    builder.SetInterruptPolarity(29, eCorvaneInterrupt_Negative);
    builder.SetInterruptKind(27, eCorvaneInterrupt_Edge);
    builder.SetInterruptPolarity(27, eCorvaneInterrupt_Positive);
    EXPECT_EQ(builder.GetMask_Control(), 0xE0000001u);
    EXPECT_EQ(builder.GetMask_Kinds(), 0x80000001u);
    EXPECT_EQ(builder.GetMask_EdgeKinds(), 0x00000001u);
    EXPECT_EQ(builder.GetMask_LevelKinds(), 0x40000000u);
    EXPECT_EQ(builder.InterruptExportType(31), eCorvaneInterruptExport_Type3);
    EXPECT_EQ(builder.InterruptKind(27), eCorvaneInterrupt_Edge);
    builder.SetInterruptExportType(31, eCorvaneInterruptExport_None);
    EXPECT_EQ(builder.GetMask_Control(), 0x60000001u);

    const QString text = builder.GetEncodedString();
    EXPECT_EQ(text, QStringLiteral("2400000000000001,88000001,48000001"));
    EXPECT_EQ(TCorvaneExportedInterruptsBuilder(text).GetEncodedString(), text);
    EXPECT_EQ(TCorvaneExportedInterruptsBuilder(QStringLiteral("0x3 \"5\" ff extra")).GetEncodedString(),
              QStringLiteral("0000000000000003,00000005,000000FF"));
    EXPECT_EQ(TCorvaneExportedInterruptsBuilder(QStringLiteral("1,2")).GetEncodedString(),
              QStringLiteral("0000000000000000,00000000,00000000"));
    EXPECT_EQ(TCorvaneExportedInterruptsBuilder(QStringLiteral("zz,1,1")).GetEncodedString(),
              QStringLiteral("0000000000000000,00000001,00000001"));

    EXPECT_THROW(builder.SetInterruptKind(32, eCorvaneInterrupt_Edge), EListError);
    EXPECT_THROW(builder.InterruptExportType(-1), EListError);
    EXPECT_EQ(builder.GetEncodedString(), text) << "a refused number changes nothing";
}
