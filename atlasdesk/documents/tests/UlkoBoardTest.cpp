// Ulko boards and libraries through the board editor's server "ULKOPCB" (the fake module in
// tests/System, which opens JSON files as its designs): nets, components with pins,
// attributes and footprints, rooms, net classes and rules of a board, a part per component
// of a library; a server that is missing or opens nothing is a warning with the file, and
// a failing server operation an error that leaves the document empty.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentULKO.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/UlkoBoardInterfaces.h"
#include "testing/InterfaceSlots.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/NetListText.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace ulko_board_testing {

// A pin's "net" counts from 1, so U1-1 with 3 is on "Sig" and R1-1 with 4 on "SIG". Both must end
// on "Sig", the first net of that name, which leaves "SIG" without pins. The values 0 and 9 lie
// outside the four nets. A {"foreign": true} entry marks where the walk over a list must stop, so
// C9 and the class member "Sig" stay unread. The raw string needs its json delimiter because
// "InNet('GND')" ends with a parenthesis and a quote, which would close a plain one.
const char* const cBoard = R"json({"board": {
  "nets": ["GND", "VCC", "Sig", "SIG"],
  "components": [
    {"refdes": "U1", "type": "LM358", "value": "LM358D", "pattern": "SO8", "at": [1000, 2000],
     "rotation": 905, "uniqueIdPath": "\\SHEET1\\ABCDEFGH",
     "pins": [{"number": 1, "designator": "1", "net": 3}, {"number": 4, "designator": "4", "net": 1},
              {"number": 8, "designator": "8", "net": 2}, {"number": 5, "designator": "5", "net": 0},
              {"number": 6, "designator": "6", "net": 9}],
     "attributes": [["RefDes", "U1"], ["TYPE", "LM358"], ["value", "LM358D"], ["sheet", "Main"],
                    ["REFDES", "X"], ["comment", "Dual op-amp"], ["Tolerance", "5%"], ["Sheet", "2"]]},
    {"refdes": "R1", "type": "RES", "pattern": "0603", "at": [0, 0], "rotation": 0,
     "uniqueIdPath": "QWERTY",
     "pins": [{"number": 1, "designator": "1", "net": 4}, {"number": 2, "designator": "2", "net": 1}],
     "attributes": []},
    {"foreign": true},
    {"refdes": "C9", "type": "CAP", "pattern": "0402", "pins": [], "attributes": []}],
  "rooms": [{"name": "Power", "outline": [[100, 200], [900, 200], [900, 700], [100, 700]]}],
  "classes": [{"name": "POWER", "members": ["gnd", "VCC", "NOSUCH", {"foreign": true}, "Sig"]}],
  "rules": [
    {"uniqueId": "ID1", "enabled": 1, "scope1": "InNet('GND')", "scope2": "All",
     "parameters": "RuleKind=Width|Description=Wide power|Width=20mil|Priority=1"},
    {"uniqueId": "ID2", "enabled": 0, "scope1": "All", "scope2": "All",
     "parameters": "Clearance=8mil|RuleKind=Clearance"}]
}})json";

// The pins have numbers but no designators, so their ids must come from the numbers. FIDUCIAL has
// no place, rotation, unique id path or pins and must still become a part.
const char* const cLibrary = R"({"library": {"components": [
  {"pattern": "SO8", "at": [5, 6], "rotation": 1800, "uniqueIdPath": "\\LIB\\P1",
   "pins": [{"number": 1}, {"number": 2}, {"number": 10}]},
  {"pattern": "FIDUCIAL", "pins": []}
]}})";

class UlkoBoard : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the model is emptied while the server and
    // the environment still exist. Document is null when a test stopped before its first Read.
    ~UlkoBoard() override {
        if (Document) Document->ClearModel();
    }
    // Registers the server with the client but leaves its start to the document's read, which asks
    // for "ULKOPCB" by name. A test that skips this call runs without a server. A failed assertion
    // leaves just this helper, not the test that called it.
    void StartableServer() {
        Server = project_testing::StartSystemModule(QStringLiteral("ULKOPCB.so"), Env.Client.Get());
        ASSERT_NE(Server, nullptr);
        Env.Client->ServeWhenStarted(QStringLiteral("ULKOPCB"), Server.Get());
    }
    // Writes the content to a file, makes a document of the given kind for it and reads its model.
    // The former document is cleared and then replaced, so a returned reference holds until the
    // next call. The caller picks Kind, whatever the file's extension.
    TSourceDocument& Read(int32_t Kind, const QString& File, const QByteArray& Content) {
        if (Document) Document->ClearModel();
        Document =
            CreateDocumentOfKind(Kind, nullptr, testing_support::WriteFile(Folder + u'/' + File, Content));
        Document->ReadModel();
        return *Document;
    }
    TPart* PartNamed(const QString& Designator) const { return testing_support::PartNamed(*Document, Designator); }
    QStringList Warnings() const { return Env.Lines().filter(QStringLiteral("Class=[Warning]")); }

    // Members are destroyed in reverse order of declaration: Document goes first, then Server, and
    // Env with its client last. Keep Document below the two it was read with.
    testing_support::TModelTestEnvironment Env;
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    InterfacePtr<IServerModule> Server;
    std::unique_ptr<TSourceDocument> Document;
};

// The marker tells a parameter that does not exist from one that exists with an empty value: R1
// has an empty "Value", while U1 has no "Sheet" at all.
QString ValueOf(TConnective& Object, const char* Name) {
    TParameter* parameter = Object.FindParameter(QLatin1String(Name));
    return parameter ? parameter->Value : QStringLiteral("<none>");
}

TEST_F(UlkoBoard, TheBoardsNetsComponentsRoomsClassesAndRulesAreRead) {
    StartableServer();
    TSourceDocument& document = Read(eIdDocumentUlkoPcb, QStringLiteral("Board.pcb"), cBoard);
    ASSERT_NE(dynamic_cast<TDocumentULKO*>(&document), nullptr) << "the kind's row in the creation table";
    EXPECT_TRUE(Env.Client->Started.contains(QStringLiteral("ULKOPCB")));
    EXPECT_TRUE(Answers.Asked.empty());
    EXPECT_TRUE(Warnings().empty()) << Env.Lines().join(u'\n').toStdString();

    // The file lists U1, R1, the foreign element and C9. The walk stops at the third, so two parts
    // remain and C9 is not one of them.
    ASSERT_EQ(document.Parts.GetCount(), 2) << "a foreign element ends the walk";
    TPart* u1 = PartNamed("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->GetPhysicalDesignator(), QStringLiteral("U1"));
    EXPECT_EQ(u1->DesignItemID, QStringLiteral("LM358"));
    EXPECT_EQ(u1->LibraryIdentifier, QStringLiteral("LM358"));
    // The server gives rotations in tenths of a degree, here 905.
    EXPECT_DOUBLE_EQ(u1->Rotation, 90.5);
    EXPECT_EQ(u1->ReferenceLocationX, 1000);
    EXPECT_EQ(u1->ReferenceLocationY, 2000);
    // The unique id path is split at its last backslash: \SHEET1\ABCDEFGH gives the name ABCDEFGH
    // and the path \SHEET1. R1's QWERTY has no backslash, so it is all name and its path is empty.
    EXPECT_EQ(u1->SourceUniqueId, QStringLiteral("\\SHEET1\\ABCDEFGH"));
    EXPECT_EQ(u1->UniqueIdName, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(u1->UniqueIdPath, QStringLiteral("\\SHEET1"));
    EXPECT_EQ(PartNamed("R1")->UniqueIdName, QStringLiteral("QWERTY"));
    EXPECT_EQ(PartNamed("R1")->UniqueIdPath, QString());
    ASSERT_EQ(u1->Implementations.GetCount(), 1);
    EXPECT_EQ(u1->Implementation(0)->ModelName, QStringLiteral("SO8"));
    EXPECT_EQ(u1->Implementation(0)->ModelType, QStringLiteral("ULKOLIB"));
    EXPECT_TRUE(u1->Implementation(0)->IsCurrent);
    EXPECT_EQ(u1->GetFootprint(), QStringLiteral("SO8"));

    // value, sheet, REFDES and comment attributes
    EXPECT_EQ(u1->Comment, QStringLiteral("Dual op-amp")) << "comment, in any case, is the part type";
    struct TParameterCase {
        const char* Part;
        const char* Name;
        const char* Value;
    };
    // Attributes that repeat the designator, type, sheet or comment must not come back as
    // parameters, though U1 lists some of them twice in different case. Tolerance is an ordinary
    // attribute and passes through.
    const TParameterCase parameters[] = {
        {"U1", "Value", "LM358D"},
        {"U1", "Tolerance", "5%"},
        {"U1", "Sheet", "<none>"},
        {"U1", "RefDes", "<none>"},
        {"U1", "Type", "<none>"},
        {"U1", "Comment", "<none>"},
        // a component without a value attribute has an empty value
        {"R1", "Value", ""},
    };
    for (const TParameterCase& c : parameters)
        EXPECT_EQ(ValueOf(*PartNamed(c.Part), c.Name), QLatin1String(c.Value)) << c.Part << " " << c.Name;
    for (int32_t i = 0; i < u1->Pins.GetCount(); ++i) {
        auto* pin = static_cast<TNetItem*>(u1->Pins.GetItem(i));
        EXPECT_EQ(pin->PartID, 1);
        EXPECT_EQ(pin->Part, u1);
        EXPECT_TRUE(pin->PinName.isEmpty());
        EXPECT_EQ(pin->PinNumber, pin->Id);
    }
    // pins join the first net of their net's name, any case; index 0 and one past the
    // nets join none
    EXPECT_EQ(testing_support::NetListText(document),
              QStringLiteral("GND R1-2 U1-4|R1-1 Sig U1-1|SIG|U1-8 VCC"));
    // U1-5 with net index 0 and U1-6 with 9 are on no net, yet they remain pins of the part.
    EXPECT_EQ(u1->Pins.GetCount(), 5);
    // "SIG" stays in the document although its one pin went to "Sig".
    EXPECT_EQ(document.Nets.GetCount(), 4);

    ASSERT_EQ(document.Rooms.GetCount(), 1);
    auto* room = static_cast<TRoom*>(document.Rooms.GetItem(0));
    EXPECT_EQ(room->RoomName, QStringLiteral("Power"));
    // The room keeps the rectangle around its outline: the corners reach from 100 to 900 in x and
    // from 200 to 700 in y.
    EXPECT_EQ((std::array{room->LX, room->LY, room->HX, room->HY}), (std::array{100, 200, 900, 700}));

    // unknown class members are passed over; the walk ends at a foreign member
    ASSERT_EQ(document.NetClasses.GetCount(), 1);
    auto* power = static_cast<TNetClass*>(document.NetClasses.GetItem(0));
    EXPECT_EQ(power->Name, QStringLiteral("POWER"));
    // Names stay as the class spells them, so "gnd" does not become the net's "GND". NOSUCH
    // matches no net, and "Sig" stands behind the foreign member.
    EXPECT_EQ(power->MemberNames, (QStringList{"gnd", "VCC"}));

    // rule descriptions: taken out of the attributes with the rule kind
    struct TRuleCase {
        const char* UniqueId;
        bool Enabled;
        const char* Scope1;
        const char* Description;
        const char* Attributes;
    };
    // The expected attributes are the parameter text without its RuleKind and Description entries,
    // the rest in its old order. ID1 loses entries at the front and ID2 one at the end, so the
    // bars must come out right on both sides: "Clearance=8mil|RuleKind=Clearance" becomes
    // "Clearance=8mil" with no bar left over.
    const TRuleCase rules[] = {
        {"ID1", true, "InNet('GND')", "Wide power", "Width=20mil|Priority=1"},
        {"ID2", false, "All", "", "Clearance=8mil"},
    };
    ASSERT_EQ(document.Rules.GetCount(), 2);
    for (const TRuleCase& c : rules) {
        // Looking a rule up by its unique id keeps the test independent of the order of the rules
        // in the document.
        TLogicalRule* found = nullptr;
        for (int32_t i = 0; i < document.Rules.GetCount(); ++i)
            if (auto* rule = static_cast<TLogicalRule*>(document.Rules.GetItem(i));
                rule->UniqueId == c.UniqueId)
                found = rule;
        ASSERT_NE(found, nullptr) << c.UniqueId;
        EXPECT_EQ(found->RuleKind, 59);
        EXPECT_EQ(found->Enabled, c.Enabled) << c.UniqueId;
        EXPECT_EQ(found->Clone(&document)->Enabled, c.Enabled) << "a copy keeps the mark";
        EXPECT_EQ(found->Scope1Expression, QLatin1String(c.Scope1));
        EXPECT_EQ(found->Scope2Expression, QStringLiteral("All"));
        EXPECT_EQ(found->Description, QLatin1String(c.Description)) << c.UniqueId;
        EXPECT_EQ(found->Attributes, QLatin1String(c.Attributes)) << c.UniqueId;
    }
}

TEST_F(UlkoBoard, ALibraryIsAPartPerComponentWithItsNumberedPins) {
    StartableServer();
    TSourceDocument& document = Read(eIdDocumentUlkoLib, QStringLiteral("Parts.lib"), cLibrary);
    ASSERT_NE(dynamic_cast<TDocumentULKOLib*>(&document), nullptr) << "the kind's row in the creation table";
    ASSERT_EQ(document.Parts.GetCount(), 2);
    // The library's components carry no designator, so the pattern name serves as designator, item
    // id and library identifier alike.
    TPart* so8 = PartNamed("SO8");
    ASSERT_NE(so8, nullptr);
    EXPECT_EQ(so8->DesignItemID, QStringLiteral("SO8"));
    EXPECT_EQ(so8->LibraryIdentifier, QStringLiteral("SO8"));
    EXPECT_DOUBLE_EQ(so8->Rotation, 180.0);
    EXPECT_EQ(so8->ReferenceLocationX, 5);
    EXPECT_EQ(so8->UniqueIdName, QStringLiteral("P1"));
    EXPECT_EQ(so8->UniqueIdPath, QStringLiteral("\\LIB"));
    EXPECT_EQ(so8->GetFootprint(), QStringLiteral("SO8"));
    QStringList pins;
    for (int32_t i = 0; i < so8->Pins.GetCount(); ++i)
        pins << static_cast<TNetItem*>(so8->Pins.GetItem(i))->Id;
    // Sorting makes the check independent of the order of the pins in the part. The strings sort
    // as text, which puts "10" before "2".
    pins.sort();
    EXPECT_EQ(pins, (QStringList{"1", "10", "2"}));
    EXPECT_EQ(PartNamed("FIDUCIAL")->Pins.GetCount(), 0);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Answers.Asked.empty());
}

TEST_F(UlkoBoard, AServerThatIsMissingOrOpensNothingIsAWarningAndAnEmptyDocument) {
    struct TCase {
        const char* Name;
        bool WithServer;
        int32_t Kind;
        QByteArray Content;
        const char* Warning;
    };
    // The case without a server has to come first: the loop registers the server once, and it
    // stays registered for the cases after that. The last two cases hand a readable file to the
    // wrong kind, so the server is there and the content is JSON, but there is no design of the
    // kind asked for.
    const TCase cases[] = {
        {"no server", false, eIdDocumentUlkoPcb, cBoard, "\"ULKOPCB\" is not available"},
        {"not a design", true, eIdDocumentUlkoPcb, "not JSON", "opened no design"},
        {"a library read as a board", true, eIdDocumentUlkoPcb, cLibrary, "opened no design"},
        {"a board read as a library", true, eIdDocumentUlkoLib, cBoard, "opened no design"},
    };
    for (const TCase& c : cases) {
        if (c.WithServer && !Server) StartableServer();
        // Drops the lines of the case before, so that the single warning counted below is this
        // case's own.
        Env.ClearLines();
        Read(c.Kind, QStringLiteral("Design.pcb"), c.Content);
        EXPECT_EQ(Document->Parts.GetCount(), 0) << c.Name;
        EXPECT_EQ(Document->Nets.GetCount(), 0) << c.Name;
        const QStringList warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1) << c.Name << Env.Lines().join(u'\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(QLatin1String(c.Warning))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("Design.pcb"))) << warnings[0].toStdString();
        // These cases are told by a message alone; a dialog is kept for an operation that fails.
        EXPECT_TRUE(Answers.Asked.empty()) << c.Name;
    }
}

TEST_F(UlkoBoard, AFailingServerOperationEndsTheReadWithAnErrorAndNothingRead) {
    StartableServer();
    QByteArray board = cBoard;
    // Each name picks the operation that the fake module makes fail. Whichever it is, the five
    // lists must all be empty afterwards, so nothing read before the failure may stay in the
    // document.
    for (const char* fail : {"Nets", "Components", "Pins", "NetByIndex", "Rooms", "Classes", "Rules"}) {
        // The fixture lives through the whole loop, so without this the count of dialogs would add
        // up over the rounds.
        Answers.Asked.clear();
        // Cuts off the last closing brace and adds "fail" beside "board" at the outer level, so
        // the end of the text }} becomes }, "fail": "Nets"}.
        const QByteArray content = board.left(board.size() - 1) + ", \"fail\": \"" + fail + "\"}";
        Read(eIdDocumentUlkoPcb, QStringLiteral("Board.pcb"), content);
        EXPECT_EQ(Document->Parts.GetCount(), 0) << fail;
        EXPECT_EQ(Document->Nets.GetCount(), 0) << fail;
        EXPECT_EQ(Document->Rooms.GetCount(), 0) << fail;
        EXPECT_EQ(Document->NetClasses.GetCount(), 0) << fail;
        EXPECT_EQ(Document->Rules.GetCount(), 0) << fail;
        ASSERT_EQ(Answers.Asked.size(), 1u) << fail;
        EXPECT_TRUE(
            Answers.Asked[0].Msg.startsWith(QStringLiteral("Ulko document Board.pcb could not be read:")))
            << Answers.Asked[0].Msg.toStdString();
    }
}

// The server is an outside module: its operations keep their slots, counted from 1 after
// the three of IInterface.
TEST(UlkoBoardInterfaces, OperationsSitAtTheirPositions) {
    // Position n is entry n + 3 of the interface's table, so GetNetByIndex at 38 is entry 41. A
    // call goes by position and not by name: an operation added, removed or moved ahead of it
    // would send the call to a different operation of the module. Positions that are skipped here,
    // such as 36 and 37 of IUlkoPcbBoard, must stay taken in the interface for the later ones to
    // hold.
    testing_support::ExpectOperationsAtTheirSlots({
        testing_support::SlotOf<IUlkoPcbServer>(2, "OpenDesign"),
        testing_support::SlotOf<IUlkoPcbPinSwap>(1, "GetSwapText"),
        testing_support::SlotOf<IUlkoPcbPinSwaps>(1, "FindComponentByDesignator"),
        testing_support::SlotOf<IUlkoPcbPinSwaps>(2, "ClearComponentPinSwaps"),
        testing_support::SlotOf<IUlkoPcbCollection>(1, "First"),
        testing_support::SlotOf<IUlkoPcbCollection>(2, "Next"),
        testing_support::SlotOf<IUlkoPcbBoard>(35, "GetComponents"),
        testing_support::SlotOf<IUlkoPcbBoard>(38, "GetNetByIndex"),
        testing_support::SlotOf<IUlkoPcbBoard>(40, "GetNets"),
        testing_support::SlotOf<IUlkoPcbBoard>(46, "GetRooms"),
        testing_support::SlotOf<IUlkoPcbBoard>(47, "GetNetClasses"),
        testing_support::SlotOf<IUlkoPcbBoard>(49, "GetRulesContainer"),
        testing_support::SlotOf<IUlkoPcbRules>(36, "GetRules"),
        testing_support::SlotOf<IUlkoPcbLibrary>(52, "GetLibraryComponents"),
        testing_support::SlotOf<IUlkoPcbNet>(3, "GetName"),
        testing_support::SlotOf<IUlkoPcbComponent>(2, "GetPins"),
        testing_support::SlotOf<IUlkoPcbComponent>(5, "GetRefDesAttribute"),
        testing_support::SlotOf<IUlkoPcbComponent>(7, "GetTypeAttribute"),
        testing_support::SlotOf<IUlkoPcbComponent>(8, "GetValueAttribute"),
        testing_support::SlotOf<IUlkoPcbComponent>(9, "GetPatternName"),
        testing_support::SlotOf<IUlkoPcbComponent>(10, "GetReferencePoint"),
        testing_support::SlotOf<IUlkoPcbComponent>(11, "GetRotation"),
        testing_support::SlotOf<IUlkoPcbComponent>(16, "GetAttributes"),
        testing_support::SlotOf<IUlkoPcbComponent>(24, "GetUniqueIdPath"),
        testing_support::SlotOf<IUlkoPcbAttributeText>(5, "GetValueText"),
        testing_support::SlotOf<IUlkoPcbAttribute>(15, "GetName"),
        testing_support::SlotOf<IUlkoPcbAttribute>(16, "GetValue"),
        testing_support::SlotOf<IUlkoPcbPin>(11, "GetPinNumber"),
        testing_support::SlotOf<IUlkoPcbPin>(13, "GetPinDesignator"),
        testing_support::SlotOf<IUlkoPcbPinNet>(3, "GetNetIndex"),
        testing_support::SlotOf<IUlkoPcbRoom>(2, "GetOutlineVertex"),
        testing_support::SlotOf<IUlkoPcbRoom>(8, "GetName"),
        testing_support::SlotOf<IUlkoPcbNetClass>(1, "GetName"),
        testing_support::SlotOf<IUlkoPcbNetClass>(2, "GetMemberNets"),
        testing_support::SlotOf<IUlkoPcbRule>(9, "GetScope1Expression"),
        testing_support::SlotOf<IUlkoPcbRule>(10, "GetScope2Expression"),
        testing_support::SlotOf<IUlkoPcbRule>(11, "GetParameterText"),
        testing_support::SlotOf<IUlkoPcbRule>(12, "GetUniqueId"),
        testing_support::SlotOf<IUlkoPcbRule>(14, "GetEnabled"),
    });
    // The identities the server's objects are asked for.
    EXPECT_TRUE(IUlkoPcbServer::IID == TGUID::Parse("{AE73F2F8-4E95-11D2-A2E1-00C04F8EE2AF}"));
}

} // namespace ulko_board_testing
