// Port-to-pin maps between an FPGA project's top-level ports and the pins of its component
// on a board sheet, against the made-up devices of testing/FpgaDevices.json: matching by
// net name, differential ports, bus bits, constraint values written back as change
// orders, and the board's pins brought in line by pin swaps.
#include <gtest/gtest.h>

#include <QFile>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/ConstraintFiles.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FpgaDevices.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Stands for the schematic editor's bus port object that its bit ports share.
class TDesignObject : public TInterfacedObject<IInterface> {};

// Takes the change order's modifications, one line each, instead of showing them.
class TCapturedOrder : public TChangesDialog {
public:
    // The order keeps references to the manager and to the caller's list, so both must live until
    // the dialog object is gone. TOrderCapture meets this by handing in its own Lines and
    // restoring the former factory before that list is destroyed.
    TCapturedOrder(TChangeManager& AManager, QStringList& ALines)
        : FManager(AManager)
        , FLines(ALines) {}
    bool Fill() override { return true; }
    // Listing happens here, when the order would be shown, so a commit that never gets to the
    // dialog leaves no lines. The false result stands for closing the dialog without executing,
    // which is why the tests expect CommitChanges to fail after a shown order.
    bool ShowModal() override {
        for (TModification* modification : FManager.Modifications())
            FLines << Describe(*modification);
        return false;
    }
    void RefreshRow(TModification&) override {}
    void ChangesCleared() override {}

    // A line has the caption, the target file and then the details of the modification, parted by
    // '|', for example "Add Parameter|First.Constraint|FPGA_PINNUM=C3->C3|Port CLK". The tests cut
    // lines at these bars by position, so a new field in front of the details would shift what
    // they compare.
    static QString Describe(TModification& M) {
        QString line = ModificationKindCaption(M.Kind()) + u'|' + M.TargetFileName();
        // A cast that fails, or a null object, gives an empty text instead of a crash, and the bar
        // before it is still written. The text shows both values, such as "FPGA_PINNUM=A1->C3"; an
        // added parameter carries the same value on both sides.
        const auto parameter = [](TConnective* Object) {
            auto* p = dynamic_cast<atlasdesk::TParameter*>(Object);
            return p ? p->Name + u'=' + p->Value + QStringLiteral("->") + p->NewValue : QString();
        };
        const auto group = [](TConnective* Object) {
            auto* g = dynamic_cast<TConstraintGroup*>(Object);
            return g ? QStringLiteral("Port ") + g->TargetId : QString();
        };
        // Each class of modification is tried in turn and adds its own details. One that matches
        // no branch keeps just the caption and the file.
        if (auto* add = dynamic_cast<TModification_AddObject*>(&M)) line += u'|' + group(add->Object);
        if (auto* remove = dynamic_cast<TModification_RemoveObject*>(&M))
            line += u'|' + group(remove->Object);
        if (auto* member = dynamic_cast<TModification_AddMember*>(&M))
            line += u'|' + parameter(member->Member) + u'|' + group(member->TargetContainer);
        if (auto* member = dynamic_cast<TModification_RemoveMember*>(&M))
            line += u'|' + parameter(member->Member) + u'|' + group(member->Container);
        // Several kinds share this class, so the kind decides what is printed. A kind handled by
        // neither test below, such as the change of a port's electrical type, adds no details at
        // all.
        if (auto* change = dynamic_cast<TModification_ChangeObject*>(&M)) {
            if (M.Kind() == eModification_ChangeParameterValue)
                line += u'|' + parameter(change->Object) + u'|' + group(change->Reference);
            // For a swap the object is the pin that changes and the reference carries the number
            // and net it takes over: "C5 takes C3 A" means that pin C5 gets the net A that was on
            // C3. A reference without a net leaves the text ending in a space, which the expected
            // strings repeat.
            auto* target = dynamic_cast<TNetItem*>(change->Object);
            auto* clone = dynamic_cast<TNetItem*>(change->Reference);
            if (M.Kind() == eModification_SwapPin && target && clone)
                line += u'|' + target->PinNumber + QStringLiteral(" takes ") + clone->PinNumber + u' ' +
                        (clone->OwnerNetLogical ? clone->OwnerNetLogical->HiddenNetName.Text() : QString());
        }
        return line;
    }

private:
    TChangeManager& FManager;
    QStringList& FLines;
};

// Replaces the change order's dialog and the message dialogs for its lifetime and puts the former
// ones back at its end. It has to exist before a commit that shows a dialog. Both hooks hold this
// object's address, so it must stay where it was made.
struct TOrderCapture {
    QStringList Lines;
    // Each change order gets a new dialog object, but all write into the same Lines, so the lines
    // of several commits within one capture add up.
    TChangesDialogFactory Previous = SetChangesDialogFactory(
        [this](TChangeManager& Manager) { return std::make_unique<TCapturedOrder>(Manager, Lines); });
    // Every message is answered with OK, so nothing waits for a user, and its text is kept for the
    // test to check.
    TDialogHook PreviousHook = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return int32_t(mrOk);
    });
    QStringList Messages;
    ~TOrderCapture() {
        SetChangesDialogFactory(Previous);
        SetDialogHook(PreviousHook);
    }
};

// A board sheet with U1 (TPX200-FT64) and an FPGA project whose top sheet has ports and
// whose configuration "Board" holds port constraint groups.
struct TFpgaBoard {
    // The order of the members matters: the references and pointers below are set from the
    // builders above them, and the environment is made before the builders and destroyed after
    // them.
    testing_support::TModelTestEnvironment Env;
    TDesignBuilder Board;
    TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TPart& U1 = Board.Part(Sheet, QStringLiteral("U1"));
    TConfiguration* Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    // One handle serves the whole fixture: Bus gives it to the visible bus port and to each of its
    // bits, which ties them together as parts of one object on the sheet.
    InterfacePtr<IInterface> BusObject{new TDesignObject};

    TFpgaBoard() {
        device_testing::SetChainwardenScript(testing_support::FpgaDevicesJson().constData());
        U1.DesignItemID = QStringLiteral("TPX200-FT64");
        Sheet.Components.Add(&U1);
        Fpga.Project().TopLevelLogicalDocument = &Top;
        // Every pin the tests use exists on the component, wired or not.
        for (const char* number :
             {"A1", "B1", "A2", "B2", "A3", "B3", "C3", "C4", "C5", "D1", "D3", "D4", "E1", "E2", "E3", "F1"})
            Board.PlacedPin(Sheet, QStringLiteral("U1-") + QLatin1String(number), eElectricIO);
    }
    // The lists hold pointers to objects that came from the builders. They are emptied here
    // because the body of a destructor runs before the members, and so the builders, are
    // destroyed.
    ~TFpgaBoard() {
        Sheet.Components.Clear();
        Top.Ports.Clear();
        device_testing::SetChainwardenScript("");
    }

    // A net on the pin, with a net label unless told otherwise.
    TNet& Net(const QString& Name, const QString& PinNumber, bool Labelled = true) {
        // The description names the pin and, for a labelled net, the label too, as in "U1-C3 CLK".
        // The label is made before the wire because the wire's description refers to it.
        QString description = QStringLiteral("U1-") + PinNumber;
        if (Labelled) {
            Board.Item(Sheet, eIdNetLabel, Name);
            description += u' ' + Name;
        }
        TNet& net = Board.Wire(Sheet, description);
        // The name is set with or without a label. This gives FreeHelpers a net that has a name
        // but no label, for which GetLabelledNetName returns an empty text.
        net.OverrideName = Name;
        return net;
    }
    // Compares numbers exactly, with case, and returns null for a number the component lacks. Some
    // tests use the result unchecked, so the number must be among those placed by the constructor.
    TNetItem* Pin(const QString& Number) {
        for (int32_t i = 0; i < U1.Pins.GetCount(); ++i)
            if (auto* pin = static_cast<TNetItem*>(U1.Pins.GetItem(i)); pin->PinNumber == Number) return pin;
        return nullptr;
    }
    // The port is made on the top sheet and also entered in the sheet's port list, the list in
    // which the bus test searches for its bit.
    TNetItem& Port(const QString& Name, int32_t Electrical = eElectricIO) {
        TNetItem& port = Fpga.Item(Top, eIdPort, Name);
        port.Electrical = Electrical;
        Top.Ports.Add(&port);
        return port;
    }
    // An existing group is used again, so that two constraints of one port, such as the I/O
    // standard and the pin number of RX, end up in the same group rather than in two groups of the
    // same name.
    void Constrain(const QString& Port, const QString& Key, const QString& Value) {
        TConstraintGroup* group = Configuration->FindConstraintGroup(QStringLiteral("Port"), Port);
        if (!group) group = Configuration->AddConstraintGroup(eIdPort, Port);
        group->AddConstraint(Key, Value);
    }
    // The visible bus port Name[First..Second] of kind 1 (low value first) or 2, and its
    // inferred bits.
    TNetItem& Bus(const QString& Prefix, int32_t First, int32_t Second, int32_t Kind) {
        // The name and the two range values keep the order given, so 7 and 0 make "D[7..0]", while
        // the loop below counts from the smaller to the larger value and makes D0 to D7 either
        // way. Kind is not checked against the range: the caller must pass the kind that fits the
        // order.
        TNetItem& bus = Port(QStringLiteral("%1[%2..%3]").arg(Prefix).arg(First).arg(Second));
        bus.BusPrefix = Prefix;
        bus.BusRangeValue1 = First;
        bus.BusRangeValue2 = Second;
        bus.BusKind = Kind;
        bus.SCHObjectHandle = BusObject;
        for (int32_t n = std::min(First, Second); n <= std::max(First, Second); ++n) {
            TNetItem& bit = Port(Prefix + QString::number(n));
            bit.Inferred = true;
            bit.BusPrefix = Prefix;
            bit.BusIndex = n;
            bit.SCHObjectHandle = BusObject;
        }
        return bus;
    }
    // Ports and nets whose matching is to be checked must be laid out before this call. The bus
    // test does add CLK afterwards, but only to record a constraint for it.
    std::unique_ptr<TPortPinMappings> Map() {
        return std::make_unique<TPortPinMappings>(&Fpga.Project(), Configuration, &U1);
    }
};

// Keeps the order in which the map hands out its items, so the comparisons made with it check that
// order too. The callback must not return null, as its result is used at once.
QStringList Ids(int32_t Count, const std::function<TNetItem*(int32_t)>& At) {
    QStringList ids;
    for (int32_t i = 0; i < Count; ++i)
        ids << At(i)->Id;
    return ids;
}

// All cases stand on one board, and the lists at the end cover them together. A port or net added
// for a new case therefore also has to be entered in the expected mappings, the unmatched lists or
// the counts.
TEST(PortPinMappings, MatchesPortsToPinsByNetNameAndKeepsWhatCannotBePaired) {
    TFpgaBoard b;
    const QString lvds = QStringLiteral("LVDS");
    b.Port(QStringLiteral("CLK"));
    // The net differs from the port in case only, and the mapping of CLK to C3 is expected all the
    // same.
    b.Net(QStringLiteral("clk"), QStringLiteral("C3"));
    // A non-I/O pin of the device carries no mapping.
    b.Port(QStringLiteral("PWR"));
    // The fixture places F1 as an I/O pin like all others, so the refusal comes from the device's
    // data and not from the sheet. The port ends up unmatched, while its net is not listed among
    // the unmatched nets.
    b.Net(QStringLiteral("PWR"), QStringLiteral("F1"));
    // Differential RX finds RX_P and its partner RX_N on the device's negative pin.
    b.Port(QStringLiteral("RX"));
    b.Constrain(QStringLiteral("RX"), cFPGA_IOSTANDARD, lvds);
    TNet& rxP = b.Net(QStringLiteral("RX_P"), QStringLiteral("A1"));
    TNet& rxN = b.Net(QStringLiteral("RX_N"), QStringLiteral("B1"));
    b.Board.DifferentialPair(b.Sheet, QStringLiteral("RX"), {&rxP, &rxN});
    // RX2's negative net is the one generated for its pin: rejected. RX3 has no net at all.
    b.Port(QStringLiteral("RX2"));
    b.Constrain(QStringLiteral("RX2"), cFPGA_IOSTANDARD, lvds);
    b.Net(QStringLiteral("RX2_P"), QStringLiteral("A2"));
    b.Net(QStringLiteral("RX2_N"), QStringLiteral("B2"));
    // The parameter's value is the name of the net on that very pin, which is what marks the net
    // as generated. With its negative half refused, RX2 is not mapped as a single pin on A2 but is
    // rejected as a whole.
    b.Pin(QStringLiteral("B2"))->AddParameter(cGENERATED_NET_NAME, QStringLiteral("RX2_N"));
    b.Port(QStringLiteral("RX3"));
    b.Constrain(QStringLiteral("RX3"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
    // Bit 3 of the differential bus D sits on D_P3 and expects D_N3.
    b.Bus(QStringLiteral("D"), 7, 0, eBusKindHighValueFirst);
    b.Constrain(QStringLiteral("D3"), cFPGA_IOSTANDARD, lvds);
    TNet& dP3 = b.Net(QStringLiteral("D_P3"), QStringLiteral("A3"));
    // The fixture's Net sets only a name, so the bus fields of the positive net are filled in by
    // hand: prefix "D_P" and index 3. The negative net gets no such fields and is known by its
    // name alone.
    dP3.IsBusElement = true;
    dP3.BusPrefix = QStringLiteral("D_P");
    dP3.BusIndex = 3;
    b.Net(QStringLiteral("D_N3"), QStringLiteral("B3"));
    // Two ports of one net (names differ in case only).
    b.Port(QStringLiteral("DATA"));
    b.Port(QStringLiteral("data"));
    b.Net(QStringLiteral("DATA"), QStringLiteral("E1"));
    // A net no port uses, and a pair no port uses whose nets leave the unmatched nets.
    b.Net(QStringLiteral("SPARE"), QStringLiteral("E2"));
    TNet& pairP = b.Net(QStringLiteral("AUX_P"), QStringLiteral("D3"));
    TNet& pairN = b.Net(QStringLiteral("AUX_N"), QStringLiteral("D4"));
    b.Board.DifferentialPair(b.Sheet, QStringLiteral("AUX"), {&pairP, &pairN});

    const auto map = b.Map();
    ASSERT_NE(map->GetDeviceInformation(), nullptr);
    struct TExpected {
        const char* Port;
        const char* Positive;
        const char* Negative;
        bool Differential;
        bool Duplicate;
    };
    const TExpected expected[] = {
        {"CLK", "C3", "", false, false}, {"D3", "A3", "B3", true, false}, {"DATA", "E1", "", false, true},
        {"data", "E1", "", false, true}, {"RX", "A1", "B1", true, false},
    };
    ASSERT_EQ(map->GetMappingCount(), int32_t(std::size(expected)));
    // Both sides are turned into text in the same form, in which a missing pin and an empty
    // expected pin read alike. A failure then shows whole mappings, for example RX with A1 and B1,
    // instead of single fields.
    QStringList found, wanted;
    for (int32_t i = 0; i < map->GetMappingCount(); ++i) {
        const TPortToPinMap* m = map->GetMapping(i);
        found << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(m->Port->Id, m->PositivePin ? m->PositivePin->PinNumber : QString(),
                          m->NegativePin ? m->NegativePin->PinNumber : QString())
                     .arg(m->IsDifferential)
                     .arg(m->HasDuplicateNet);
    }
    for (const TExpected& e : expected)
        wanted << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QLatin1String(e.Port), QLatin1String(e.Positive), QLatin1String(e.Negative))
                      .arg(e.Differential)
                      .arg(e.Duplicate);
    // The order of the mappings is not part of what is tested, so both lists are sorted first.
    found.sort(Qt::CaseInsensitive);
    wanted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(found, wanted);

    // The visible bus port is never listed; its unused bits stay unmatched.
    const QStringList unmatched =
        Ids(map->GetUnmatchedPortCount(), [&](int32_t i) { return map->GetUnmatchedPort(i); });
    // D3 is missing from the bits because it was mapped to A3 and B3.
    EXPECT_EQ(unmatched, QStringList({"D0", "D1", "D2", "D4", "D5", "D6", "D7", "PWR"}));
    EXPECT_EQ(Ids(map->GetRejectedPortCount(), [&](int32_t i) { return map->GetRejectedPort(i); }),
              QStringList({"RX2", "RX3"}));
    // RX2's nets count as used by the rejected attempt; the AUX pair's nets are no
    // unmatched nets, the pair itself is.
    QStringList nets;
    for (int32_t i = 0; i < map->GetUnmatchedNetCount(); ++i)
        nets << map->GetUnmatchedNetPin(i)->OwnerNetLogical->GetFullNetName();
    EXPECT_EQ(nets, QStringList({"RX2_N", "RX2_P", "SPARE"}));
    ASSERT_EQ(map->GetUnmatchedDifferentialPairCount(), 1);
    // An unmatched pair is represented by one pin, here D3, the pin of its positive net AUX_P.
    EXPECT_EQ(map->GetDifferentialPairPin(0), b.Pin(QStringLiteral("D3")));
    // Counts nets, not ports: DATA and data give two mappings marked as duplicate but share the
    // single net on E1.
    EXPECT_EQ(map->GetDuplicateNetCount(), 1);
    EXPECT_TRUE(map->NeedsUpdate());
}

// A sheet's net is named by its sheet path and label ("/LED"): the port generated from the
// label matches it, unless the label stands on two sheets, which names neither.
TEST(PortPinMappings, APortMatchesTheNetNamedByItsSheetPathAndLabelWhenThatIsOne) {
    TFpgaBoard b;
    b.Port(QStringLiteral("LED"));
    b.Net(QStringLiteral("/LED"), QStringLiteral("E1"));
    b.Port(QStringLiteral("SIG"));
    b.Net(QStringLiteral("/a/SIG"), QStringLiteral("E2"));
    b.Net(QStringLiteral("/b/SIG"), QStringLiteral("C3"));
    const auto map = b.Map();
    // Exactly one mapping also shows that SIG did not simply take the first of the two nets that
    // end in its name.
    ASSERT_EQ(map->GetMappingCount(), 1);
    EXPECT_EQ(map->GetMapping(0)->Port->Id, QStringLiteral("LED"));
    EXPECT_EQ(map->GetMapping(0)->PositivePin, b.Pin(QStringLiteral("E1")));
    EXPECT_EQ(Ids(map->GetUnmatchedPortCount(), [&](int32_t i) { return map->GetUnmatchedPort(i); }),
              QStringList{QStringLiteral("SIG")});
    QStringList nets;
    for (int32_t i = 0; i < map->GetUnmatchedNetCount(); ++i)
        nets << map->GetUnmatchedNetPin(i)->OwnerNetLogical->GetFullNetName();
    EXPECT_EQ(nets, QStringList({"/a/SIG", "/b/SIG"}));
}

TEST(PortPinMappings, BusBitsRecordOneCommaTextAndEqualValuesAddNothing) {
    TFpgaBoard b;
    b.Bus(QStringLiteral("D"), 0, 7, eBusKindLowValueFirst);
    // Bus returns the visible bus port, not its bits, so bit 5 has to be looked up by its name in
    // the sheet's port list.
    TNetItem* bit5 = nullptr;
    for (int32_t i = 0; i < b.Top.Ports.GetCount(); ++i)
        if (auto* port = static_cast<TNetItem*>(b.Top.Ports.GetItem(i)); port->Id == QStringLiteral("D5"))
            bit5 = port;
    ASSERT_NE(bit5, nullptr);
    const auto map = b.Map();
    EXPECT_EQ(TPortPinMappings::GetBusBitIndex(bit5, TPortPinMappings::FindVisiblePort(&b.Top, bit5)), 5);

    TOrderCapture order;
    map->BeginChanges();
    // The value is given for the bit D5 but recorded under the name of the whole bus, which is why
    // the parameter is then looked up as "D[0..7]".
    map->SetPortConstraint(bit5, cFPGA_PINNUM, QStringLiteral("C3"));
    TPortParam* param = map->FindPortParam(QStringLiteral("D[0..7]"), cFPGA_PINNUM);
    ASSERT_NE(param, nullptr);
    // The place in the text is the bit's index in the bus: index 5 puts five empty places, and so
    // five commas, before C3. The empty places 6 and 7 after it add no commas.
    EXPECT_EQ(param->GetValueText(), QStringLiteral(",,,,,C3"));
    // The dialog is closed without executing: the order was shown, not run.
    EXPECT_FALSE(map->CommitChanges(false, true));
    // No constraint document anywhere: the group has no document to go to.
    ASSERT_EQ(order.Lines.size(), 2);
    // The group comes before its parameter, since the parameter is added to that group.
    EXPECT_TRUE(order.Lines[0].startsWith(QStringLiteral("Add Constraint Group")))
        << order.Lines[0].toStdString();
    EXPECT_TRUE(order.Lines[1].endsWith(QStringLiteral("FPGA_PINNUM=,,,,,C3->,,,,,C3|Port D[0..7]")))
        << order.Lines[1].toStdString();

    // Only empty values: nothing to write.
    map->BeginChanges();
    // An empty value adds nothing here because the configuration holds no such constraint. Where
    // one exists, an empty value removes it, as the slew constraint shows in the test that
    // executes its order. BeginChanges has dropped the C3 recorded before; otherwise there would
    // still be something to write.
    map->SetPortConstraint(bit5, cFPGA_PINNUM, QString());
    EXPECT_FALSE(map->CommitChanges(true, false));

    // A value equal to the configuration's, ignoring case, adds no modification.
    TNetItem& clk = b.Port(QStringLiteral("CLK"));
    b.Constrain(QStringLiteral("CLK"), cFPGA_PINNUM, QStringLiteral("c3"));
    map->BeginChanges();
    map->SetPortConstraint(&clk, cFPGA_PINNUM, QStringLiteral("C3"));
    // The earlier commits may have left messages, and the check below is for the exact list, so it
    // has to start empty.
    order.Messages.clear();
    EXPECT_FALSE(map->CommitChanges(false, true));
    EXPECT_EQ(order.Messages, QStringList{QStringLiteral("No changes required.")});
}

TEST(PortPinMappings, ANewGroupGoesToTheConfigurationsFileElseTheProjectsFirstConstraintDocument) {
    for (const bool listedInConfiguration : {true, false}) {
        SCOPED_TRACE(listedInConfiguration ? "file of the configuration" : "first constraint document");
        TFpgaBoard b;
        TNetItem& clk = b.Port(QStringLiteral("CLK"));
        const QString folder = testing_support::MakeTempDir();
        // The project is given a plain pointer while the caller keeps ownership, so the returned
        // documents must be held in variables for as long as the map works with the project.
        const auto add = [&](const QString& Name) {
            auto document = std::make_unique<TDocumentConstraints>(
                &b.Fpga.Project(), testing_support::WriteFile(folder + u'/' + Name, QByteArray()));
            b.Fpga.Project().AddLogicalDocument(document.get());
            return document;
        };
        auto first = add(QStringLiteral("First.Constraint"));
        auto second = add(QStringLiteral("Second.Constraint"));
        // The configuration names the second document on purpose: had it named the first, the
        // result would be the same as for the fallback and the two rules could not be told apart.
        if (listedInConfiguration) b.Configuration->ConstraintFiles << second->FullPath();
        const auto map = b.Map();
        TOrderCapture order;
        map->BeginChanges();
        map->SetPortConstraint(&clk, cFPGA_PINNUM, QStringLiteral("C3"));
        map->CommitChanges(false, true);
        const QString file =
            listedInConfiguration ? QStringLiteral("Second.Constraint") : QStringLiteral("First.Constraint");
        EXPECT_EQ(order.Lines,
                  QStringList({QStringLiteral("Add Constraint Group|%1|Port CLK").arg(file),
                               QStringLiteral("Add Parameter|%1|FPGA_PINNUM=C3->C3|Port CLK").arg(file)}));
    }
}

// The text editor as the client starts it for a new constraint document: its window kind
// names its server, which makes the document.
class TNewConstraintDocument : public fake_editors::TFakeServerDocument {
public:
    using TFakeServerDocument::TFakeServerDocument;
    // Reports a successful load without reading anything, as there is no file behind the new
    // document. Any value other than zero counts as true for a LongBool, and -1 is its usual true.
    LongBool DoFileLoad() override { return -1; }
};
class TTextEditorRecord : public TInterfacedObject<IServerRecordStub> {
public:
    // This name leads from the window kind to the server: it has to equal the name of the module
    // below and the one under which the test has the client serve it.
    QString GetName() override { return QStringLiteral("TextEdit"); }
};
class TConstraintWindowKind : public fake_editors::TFakeWindowKind {
public:
    TConstraintWindowKind()
        : TFakeWindowKind(QStringLiteral("Constraint"), QStringLiteral("Constraint File"), {}) {}
    InterfacePtr<IServerRecord> GetServerRecord() override {
        return InterfacePtr<IServerRecord>(new TTextEditorRecord);
    }
    // The caption and the extension make up the name of the new document. With the number 1
    // between them the test expects "Constraints1.Constraint".
    QString GetNewWindowCaption() override { return QStringLiteral("Constraints"); }
    QString GetNewWindowExtension() override { return QStringLiteral("Constraint"); }
};
class TTextEditorModule : public fake_editors::TFakeModuleT<> {
public:
    TTextEditorModule()
        : TFakeModuleT(QStringLiteral("TextEdit")) {}
    // The kind comes first here but second in the document's constructor. The module keeps each
    // document it makes, so the test can ask afterwards how many were made and under what name.
    InterfacePtr<IServerDocument> CreateDocument(const QString& Kind, const QString& Name) override {
        Made.push_back(InterfacePtr<TNewConstraintDocument>(new TNewConstraintDocument(Name, Kind)));
        return Made.back().Get();
    }
    int32_t GetDocumentCount() override { return int32_t(Made.size()); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
        return Made.at(size_t(Index)).Get();
    }
    std::vector<InterfacePtr<TNewConstraintDocument>> Made;
};
// The client with the text editor among its running modules, whose documents name the new
// one's number.
class TClientWithTextEditor : public fake_editors::TFakeEditorClient {
public:
    // Reports no running module until Editor is set, and one after that. GetServerModule can
    // therefore ignore its index.
    int32_t GetCount() override { return Editor ? 1 : 0; }
    InterfacePtr<IServerModule> GetServerModule(int32_t) override { return Editor.Get(); }
    InterfacePtr<IServerModule> Editor;
};

TEST(PortPinMappings, WithoutAConstraintDocumentTheGroupGoesToANewOneAddedToTheProject) {
    TFpgaBoard b;
    TNetItem& clk = b.Port(QStringLiteral("CLK"));
    InterfacePtr<TClientWithTextEditor> client{new TClientWithTextEditor};
    client->WindowKinds[QStringLiteral("CONSTRAINT")] =
        InterfacePtr<fake_editors::TFakeWindowKind>(new TConstraintWindowKind);
    InterfacePtr<TTextEditorModule> editor{new TTextEditorModule};
    client->ServeWhenStarted(QStringLiteral("TextEdit"), editor.Get());
    client->Editor = editor.Get();
    // The client is global, so the fixture's own one must come back even when an ASSERT leaves the
    // test early. The guard below does that in its destructor; being declared after the client and
    // the editor, it runs before they are released.
    SetClient(client.Get());
    struct TRestore {
        IClient* Previous;
        ~TRestore() { SetClient(Previous); }
    } restore{b.Env.Client.Get()};
    const auto map = b.Map();
    TOrderCapture order;
    map->BeginChanges();
    map->SetPortConstraint(&clk, cFPGA_PINNUM, QStringLiteral("C3"));
    map->CommitChanges(false, true);
    // The group and its parameter go to the same new document: one order must not make two.
    ASSERT_EQ(editor->Made.size(), 1u);
    const QString name = editor->Made.front()->GetFileName();
    EXPECT_EQ(name.toStdString(), "Constraints1.Constraint");
    EXPECT_NE(b.Fpga.Project().FindDocumentByPath(name), nullptr) << "the new document is the project's";
    EXPECT_EQ(order.Lines,
              QStringList({QStringLiteral("Add Constraint Group|%1|Port CLK").arg(name),
                           QStringLiteral("Add Parameter|%1|FPGA_PINNUM=C3->C3|Port CLK").arg(name)}));
}

// The constraints say where a port should be and the board is brought in line. A lies on C3 and B
// on C5. In the first case each wants the other's pin, so two swaps close the cycle. In the second
// only A moves, to the free pin E3; C3 takes over what E3 had, which is no net, and B stays on C5
// without a line.
TEST(PortPinMappings, UpdatePCBPinsClosesACycleAndMovesAPushedAsidePinToTheVacatedNumber) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Constraints;
        QStringList Swaps;
    } cases[] = {
        {"cycle of two",
         {{"A", "C5"}, {"B", "C3"}},
         {QStringLiteral("C5 takes C3 A"), QStringLiteral("C3 takes C5 B")}},
        {"vacated pin", {{"A", "E3"}}, {QStringLiteral("E3 takes C3 A"), QStringLiteral("C3 takes E3 ")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFpgaBoard b;
        b.Port(QStringLiteral("A"));
        b.Port(QStringLiteral("B"));
        b.Net(QStringLiteral("A"), QStringLiteral("C3"));
        b.Net(QStringLiteral("B"), QStringLiteral("C5"));
        for (const auto& [port, pin] : c.Constraints)
            b.Constrain(QLatin1String(port), cFPGA_PINNUM, QLatin1String(pin));
        const auto map = b.Map();
        TOrderCapture order;
        bool swapped = false;
        map->UpdatePCBPins(false, true, swapped);
        EXPECT_TRUE(swapped);
        QStringList swaps;
        // Leaves out the caption and the file name, so that only the text of the swap is compared.
        for (const QString& line : order.Lines)
            swaps << line.section(u'|', 2);
        QStringList expected = c.Swaps;
        swaps.sort();
        expected.sort();
        EXPECT_EQ(swaps, expected) << order.Lines.join(u'\n').toStdString();
    }
}

// RX lies on the pair A1 and B1 and its constraint asks for C3, a pin for which the device knows
// no negative partner.
TEST(PortPinMappings, ADifferentialPinMovedToAPinWithoutPartnerLeavesItsNegativePinAndSaysSo) {
    TFpgaBoard b;
    b.Port(QStringLiteral("RX"));
    b.Constrain(QStringLiteral("RX"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
    b.Constrain(QStringLiteral("RX"), cFPGA_PINNUM, QStringLiteral("C3"));
    b.Net(QStringLiteral("RX_P"), QStringLiteral("A1"));
    b.Net(QStringLiteral("RX_N"), QStringLiteral("B1"));
    const auto map = b.Map();
    ASSERT_EQ(map->GetMappingCount(), 1);
    TOrderCapture order;
    bool swapped = false;
    EXPECT_FALSE(map->UpdatePCBPins(false, true, swapped));
    // The flag tells that the order contained swaps, not that they were carried out: the captured
    // dialog was closed without executing, and it is set all the same.
    EXPECT_TRUE(swapped);
    // An entry names the port and, in brackets, the pin its positive half was to move to.
    EXPECT_EQ(map->UnpairedNegativePins, QStringList{QStringLiteral("RX (C3)")});
    ASSERT_FALSE(order.Messages.isEmpty());
    EXPECT_TRUE(order.Messages.first().contains(QStringLiteral("RX (C3)")));
    // The positive pin still moved; the negative one stayed.
    QStringList swaps;
    for (const QString& line : order.Lines)
        swaps << line.section(u'|', 2);
    // B1 appears in neither line, so the negative net is left where it was. These lines are not
    // sorted, so their order is checked as well.
    EXPECT_EQ(swaps, QStringList({QStringLiteral("A1 takes C3 "), QStringLiteral("C3 takes A1 RX_P")}));
}

TEST(PortPinMappings, AnExecutedOrderWritesTheConstraintFileWhichReadsBack) {
    TFpgaBoard b;
    // Executing an order reports to the message list, so this test, unlike those that only show
    // the order, needs a real one.
    b.Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    TNetItem& clk = b.Port(QStringLiteral("CLK"));
    TNetItem& led = b.Port(QStringLiteral("LED"));
    const QString folder = testing_support::MakeTempDir();
    const QString path =
        testing_support::WriteFile(folder + QStringLiteral("/Pins.Constraint"),
                                   "; the board's pins\r\n"
                                   "Record=FileHeader|Id=JKW Constraints v1.0\r\n"
                                   "Record=Constraint|TargetKind=Part|TargetId=TPX200-FT64\r\n"
                                   "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_PINNUM=A1|"
                                   "FPGA_SLEW=FAST\r\n");
    TDocumentConstraints document(&b.Fpga.Project(), path);
    b.Fpga.Project().AddLogicalDocument(&document);
    // The document has to be read before the configuration is compiled, because the compile takes
    // its constraints from the document's groups. The check that CLK is on A1 proves the starting
    // point.
    document.Refresh();
    b.Configuration->ConstraintFiles << path;
    b.Configuration->Compile();
    ASSERT_EQ(b.Configuration->FindPortConstraint(QStringLiteral("CLK"), cFPGA_PINNUM)->Value,
              QStringLiteral("A1"));
    const auto map = b.Map();
    map->BeginChanges();
    map->SetPortConstraint(&clk, cFPGA_PINNUM, QStringLiteral("C3"));
    // The file holds a slew value for CLK, so the empty text removes that parameter while the
    // group and its pin number stay.
    map->SetPortConstraint(&clk, cFPGA_SLEW, QString());
    map->SetPortConstraint(&led, cFPGA_PINNUM, QStringLiteral("C4"));
    EXPECT_TRUE(map->CommitChanges(true, true));
    // The document reads its file again when next asked, as a compile asks it.
    EXPECT_TRUE(document.Refresh());
    EXPECT_EQ(constraint_testing::TConstraintProject::Groups(document),
              QStringList({QStringLiteral("Part TPX200-FT64 line 3:"),
                           QStringLiteral("Port CLK line 4: FPGA_PINNUM=C3"),
                           QStringLiteral("Port LED line 5: FPGA_PINNUM=C4")}));
    // The comment and the header stay as they were.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        file.readAll().startsWith("; the board's pins\r\nRecord=FileHeader|Id=JKW Constraints v1.0\r\n"));
}

TEST(PortPinMappings, FreeHelpers) {
    EXPECT_EQ(RemovePositiveSuffix(QStringLiteral("RX_P")), QStringLiteral("RX"));
    // Only the upper-case suffix is removed; a name ending in "_p" comes back unchanged.
    EXPECT_EQ(RemovePositiveSuffix(QStringLiteral("RX_p")), QStringLiteral("RX_p"));
    // Spaces around the name and its case are ignored, so " i/o " gives 1. An unknown name gives
    // 0, the same value as "Input", so the result alone does not tell the two apart.
    const std::pair<const char*, int32_t> electrical[] = {{"Input", 0}, {" i/o ", 1}, {"Open Collector", 3},
                                                          {"power", 7}, {"HiZ", 5},   {"nonsense", 0}};
    for (const auto& [name, value] : electrical)
        EXPECT_EQ(PinElectricalFromName(QLatin1String(name)), value) << name;
    TFpgaBoard b;
    TNet& labelled = b.Net(QStringLiteral("L"), QStringLiteral("C3"));
    TNet& plain = b.Net(QStringLiteral("N"), QStringLiteral("C4"), false);
    EXPECT_EQ(GetLabelledNetName(&labelled), QStringLiteral("L"));
    EXPECT_EQ(GetLabelledNetName(&plain), QString());
    EXPECT_TRUE(IsPinOnUserNet(b.Pin(QStringLiteral("C3"))));
    // The net on C4 has a name but no label, and that is not enough to make it a user's net.
    EXPECT_FALSE(IsPinOnUserNet(b.Pin(QStringLiteral("C4"))));
    // The value differs from the net's name "L" in case only and still marks it as generated,
    // which outweighs the label.
    b.Pin(QStringLiteral("C3"))->AddParameter(cGENERATED_NET_NAME, QStringLiteral("l"));
    EXPECT_FALSE(IsPinOnUserNet(b.Pin(QStringLiteral("C3"))));
}

// The opposite direction to UpdatePCBPins: here the board decides and the project's constraints
// follow. CLK is an input constrained to A1 but lies on C3, an I/O pin, so it needs both a new pin
// number and a new electrical type.
TEST(PortPinMappings, TheFPGAProjectTakesTheMappedPinsAndThePinsElectricalTypes) {
    TFpgaBoard b;
    b.Port(QStringLiteral("CLK"), eElectricInput);
    b.Net(QStringLiteral("CLK"), QStringLiteral("C3"));
    b.Constrain(QStringLiteral("CLK"), cFPGA_PINNUM, QStringLiteral("A1"));
    // Already on its pin with the pin's type: nothing to change.
    b.Port(QStringLiteral("LED"));
    b.Net(QStringLiteral("LED"), QStringLiteral("C4"));
    b.Constrain(QStringLiteral("LED"), cFPGA_PINNUM, QStringLiteral("C4"));
    // Not on the board: its pin stays.
    b.Port(QStringLiteral("SPARE"));
    b.Constrain(QStringLiteral("SPARE"), cFPGA_PINNUM, QStringLiteral("E1"));
    TOrderCapture order;
    const auto map = b.Map();
    // The order is shown and closed without executing.
    EXPECT_FALSE(map->UpdateFPGAProject(false, true));
    QStringList kinds;
    for (const QString& line : order.Lines)
        kinds << line.section(u'|', 0, 0) + u'|' + line.section(u'|', 2);
    EXPECT_EQ(kinds.join(u'\n').toStdString(),
              "Change Parameter Value|FPGA_PINNUM=A1->C3|Port CLK\nChange Port Electrical|");
}

} // namespace
