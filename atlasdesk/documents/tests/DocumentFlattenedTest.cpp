// The flattened design over built documents: what joins in each hierarchy mode, the
// classes made from parameters and document options, and rules merged into class rules.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/NetListText.h"

using namespace atlasdesk;
using testing_support::NetItemsText;
using testing_support::NetListText;

namespace document_flattened_test {

// The constructor wires the three sheets, and each Flatten call builds a new flat document over
// those same sheets. What a test changes on a sheet (a parameter, a class option, a rule) must
// therefore come before its Flatten call.
class FlattenedDesign : public testing::Test {
protected:
    // Two sheets A and B, each with a port P, a label L and a power object VCC on pins of
    // its part; a top sheet T whose symbol S has an entry P on U0-1, linked to A's port.
    FlattenedDesign() {
        for (const char* name : {"A", "B"}) {
            TSourceDocument& sheet = Design.Sheet(QLatin1String(name) + QStringLiteral(".SchDoc"));
            const QString part = name == QLatin1String("A") ? QStringLiteral("U1") : QStringLiteral("U2");
            Design.Pin(sheet, part + "-1", eElectricPassive);
            Design.Pin(sheet, part + "-2", eElectricPassive);
            Design.Pin(sheet, part + "-3", eElectricPassive);
            Design.Item(sheet, eIdPort, QStringLiteral("P"));
            Design.Item(sheet, eIdNetLabel, QStringLiteral("L"));
            Design.Item(sheet, eIdPowerObject, QStringLiteral("VCC"));
            Design.Wire(sheet, QStringLiteral("P ") + part + "-1");
            Design.Wire(sheet, QStringLiteral("L ") + part + "-2");
            Design.Wire(sheet, QStringLiteral("VCC ") + part + "-3");
        }
        TSourceDocument& top = Design.Sheet(QStringLiteral("T.SchDoc"));
        Design.SheetSymbol(top, QStringLiteral("S"), QStringLiteral("A.SchDoc"), QStringLiteral("P"));
        Design.Pin(top, QStringLiteral("U0-1"), eElectricPassive);
        Design.Wire(top, QStringLiteral("S-P U0-1"));
        TNetItem* entry = static_cast<TSheetSymbol*>(top.SheetSymbols.GetItem(0))->Entry(0);
        TNetItem* port = PortOf(Design.Sheet(QStringLiteral("A.SchDoc")));
        // The link is set by hand and in both directions. It is what lets the hierarchical case
        // put U0-1 and U1-1 on one net; B's port gets no link and so stays alone there.
        entry->LinkObject = port;
        port->LinkObject = entry;
    }
    // Finds the port through the items of the sheet's nets, so the port must already be wired. The
    // first port met is returned, or null when no net holds one; the callers here use the result
    // unchecked.
    static TNetItem* PortOf(TSourceDocument& Sheet) {
        for (int32_t i = 0; i < Sheet.Nets.GetCount(); ++i)
            for (TNetItem* item : static_cast<TNet*>(Sheet.Nets.GetItem(i))->AllNetItems)
                if (item->ObjectId == eIdPort) return item;
        return nullptr;
    }
    TDocumentFlattened& Flatten(TFlattenMode Mode, const std::vector<QString>& Sheets = {"A.SchDoc", "B.SchDoc",
                                                                                          "T.SchDoc"}) {
        // The assignment destroys the flat document of the previous call, so a reference that an
        // earlier Flatten returned must not be used after this line.
        Flattened = std::make_unique<TDocumentFlattened>(&Design.Project(), QStringLiteral("/design/T.SchDoc"));
        for (const QString& name : Sheets)
            Flattened->AddDocument(Design.Sheet(name));
        // The steps depend on each other and keep this order: the sheets are all added first, the
        // cross-sheet and scope joins come next, and nets without items are dropped only after the
        // joins and before connectivity is built.
        Flattened->PrepareNets();
        Flattened->CollectPortsAndCrossSheets();
        Flattened->ConnectCrossSheetConnectors(Mode);
        Flattened->ConnectByScope(Mode);
        Flattened->DropEmptyNets();
        Flattened->BuildConnectivity(Mode);
        return *Flattened;
    }
    // Returns the first flat net of that name, or null. It reads Flattened, which is null until
    // Flatten has run once.
    TNet* FlatNetNamed(const QString& Name) {
        for (int32_t i = 0; i < Flattened->Nets.GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(Flattened->Nets.GetItem(i)); net->GetNetName() == Name) return net;
        return nullptr;
    }
    // Sorts the members of each class and then the classes, so the expected text does not depend
    // on the order in which they were made: classes A with U1 and T with U0 give "A:U1 T:U0".
    static QString ClassText(const TConnectiveList& Classes) {
        QStringList texts;
        for (int32_t i = 0; i < Classes.GetCount(); ++i) {
            auto* logical = static_cast<TLogicalClass*>(Classes.GetItem(i));
            QStringList members = logical->MemberNames;
            members.sort();
            texts << logical->Name + u':' + members.join(u',');
        }
        texts.sort();
        return texts.join(u' ');
    }

    // The order of these members matters: Flattened is destroyed first, then the design whose
    // sheets it was built from, and the environment last.
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Design;
    std::unique_ptr<TDocumentFlattened> Flattened;
};

// Nets is the whole flat design as one text: nets are divided by '|', '$' marks a power object and
// '>' a port. "L U1-2|L U2-2" is thus two separate nets that both carry a label L.
struct TJoinCase {
    TFlattenMode Mode;
    const char* Nets;
};

TEST_F(FlattenedDesign, EachHierarchyModeJoinsItsOwnKindsOfItems) {
    const TJoinCase cases[] = {
        // Ports join across sheets, labels stay on theirs, power objects join everywhere.
        {eFlatten_Flat, "$VCC $VCC U1-3 U2-3|>P >P U1-1 U2-1|L U1-2|L U2-2|S.P U0-1"},
        // Labels join too.
        {eFlatten_Global, "$VCC $VCC U1-3 U2-3|>P >P U1-1 U2-1|L L U1-2 U2-2|S.P U0-1"},
        // A's port joins its entry's net and both leave it; B's port stays alone.
        {eFlatten_Hierarchical, "$VCC $VCC U1-3 U2-3|>P U2-1|L U1-2|L U2-2|U0-1 U1-1"},
    };
    // All modes run over the same sheets one after another, so a mode must not be disturbed by the
    // joins of the one before. The hierarchical case has to stay last, because the checks after
    // the loop read the flat document it leaves.
    for (const TJoinCase& c : cases) {
        TDocumentFlattened& flattened = Flatten(c.Mode);
        EXPECT_EQ(NetListText(flattened), QLatin1String(c.Nets)) << c.Mode;
        // Every item keeps its sheet net and names its flat net.
        for (int32_t i = 0; i < flattened.Nets.GetCount(); ++i)
            for (TNetItem* item : static_cast<TNet*>(flattened.Nets.GetItem(i))->AllNetItems) {
                EXPECT_EQ(item->OwnerNetPhysical, flattened.Nets.GetItem(i));
                EXPECT_NE(item->OwnerNetLogical, nullptr);
                EXPECT_NE(item->OwnerNetLogical->OwnerDocument, &flattened);
            }
    }
    // The joined net may go by the entry's name or by another one, so when the name finds nothing
    // the net is looked up by its two pins.
    TNet* joined = FlatNetNamed(QStringLiteral("S.P"));
    if (!joined)
        for (int32_t i = 0; i < Flattened->Nets.GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(Flattened->Nets.GetItem(i)); NetItemsText(net->AllNetItems) == "U0-1 U1-1")
                joined = net;
    ASSERT_NE(joined, nullptr);
    // The port and the entry are gone from the net's items but are kept in RemovedNetItems, so the
    // net still tells what joined it.
    EXPECT_EQ(NetItemsText(joined->RemovedNetItems), QStringLiteral(">P S.P"));
}

TEST_F(FlattenedDesign, ClassNamesAreSplitTrimmedAndTakenOnce) {
    TNet& net = Design.Wire(Design.Sheet(QStringLiteral("B.SchDoc")), QString());
    // The text splits into "A", " B", "" and "A"; trimming gives B, the empty piece is dropped and
    // the second A is ignored.
    net.AddParameter(QStringLiteral("ClassName"), QStringLiteral("A, B,,A"));
    EXPECT_EQ(TDocumentFlattened::ClassNamesFromParameters(net), QStringList({"A", "B"}));
}

TEST_F(FlattenedDesign, NetAndComponentClassesComeFromParametersAndDocumentOptions) {
    TSourceDocument& a = Design.Sheet(QStringLiteral("A.SchDoc"));
    // The parameter sits on A's sheet net, but in flat mode that net joins B's port net, so
    // classes A and B both get the joined net NetU2_1, and each gets it once.
    PortOf(a)->OwnerNetLogical->AddParameter(QStringLiteral("ClassName"), QStringLiteral("A, B,,A"));
    // A's nets all go to the class of its room, which is empty: "_Nets".
    a.ClassGenNCAutoScope = 2;
    // With this switched off B gives no component class, which leaves A:U1 and T:U0 below and a
    // room for each of the two.
    Design.Sheet(QStringLiteral("B.SchDoc")).ClassGenCCAutoEnabled = false;
    TDocumentFlattened& flattened = Flatten(eFlatten_Flat);
    // The joined port net takes its name from a pin.
    EXPECT_EQ(ClassText(flattened.NetClasses), QStringLiteral("A:NetU2_1 B:NetU2_1 _Nets:L,NetU2_1,VCC"));
    // A component class per document that asks for one, named after its file, with a room.
    EXPECT_EQ(ClassText(flattened.ComponentClasses), QStringLiteral("A:U1 T:U0"));
    ASSERT_EQ(flattened.Rooms.GetCount(), 2);
    auto* room = static_cast<TRoom*>(flattened.Rooms.GetItem(0));
    // The expected scope is built from the room's own name, so the check holds whichever of the
    // two rooms comes first.
    EXPECT_EQ(room->Scope1Expression, QStringLiteral("InComponentClass('") + room->RoomName + "')");
}

TEST_F(FlattenedDesign, RulesOnTheNetsOfAClassBecomeOneRuleOfTheClass) {
    TSourceDocument& sheet = Design.Sheet(QStringLiteral("N.SchDoc"));
    for (const char* name : {"N1", "N2", "N3"}) {
        Design.Item(sheet, eIdNetLabel, QLatin1String(name));
        TNet& net = Design.Wire(sheet, QLatin1String(name));
        // N1 and N2 are in both classes, N3 only in Wide. As only N1 and N2 get a rule below, the
        // rules cover the whole of Pair but leave a gap in Wide.
        net.AddParameter(QStringLiteral("ClassName"), name == QLatin1String("N3") ? "Wide" : "Pair, Wide");
    }
    for (const char* name : {"N1", "N2"}) {
        // The two rules agree in kind, name and description and differ only in scope and id. The
        // scope is the bare net name, which ties each rule to its net.
        auto rule = std::make_unique<TLogicalRule>(&sheet, 1);
        rule->RuleName = QStringLiteral("Width");
        rule->Description = QStringLiteral("Width constraint");
        rule->Scope1Expression = QLatin1String(name);
        rule->UniqueId = QLatin1String(name);
        sheet.Rules.Add(rule.release());
    }
    // Only this sheet is flattened, so the nets and classes of the sheets from the constructor
    // stay out of the counts.
    TDocumentFlattened& flattened = Flatten(eFlatten_Flat, {QStringLiteral("N.SchDoc")});
    EXPECT_EQ(ClassText(flattened.NetClasses), QStringLiteral("Pair:N1,N2 Wide:N1,N2,N3"));
    ASSERT_EQ(flattened.Rules.GetCount(), 1) << "Wide is not fully covered; Pair is";
    auto* merged = static_cast<TLogicalRule*>(flattened.Rules.GetItem(0));
    EXPECT_EQ(merged->Scope1Expression, QStringLiteral("Pair"));
    EXPECT_EQ(merged->Scope2Expression, QStringLiteral("All"));
    EXPECT_EQ(merged->RuleName, QStringLiteral("Width"));
    // The merged rule takes over the id of the first rule, N1, while its scope changes from the
    // net to the class.
    EXPECT_EQ(merged->UniqueId, QStringLiteral("N1"));
    EXPECT_TRUE(merged->Inferred);
    EXPECT_EQ(sheet.Rules.GetCount(), 2) << "the sheet keeps its own rules";
}

} // namespace document_flattened_test
