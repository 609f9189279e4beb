// The pin and gate swap analysis on small compiled projects: a schematic project (the
// first side, whose sheet is the change order's target) and a board project, with the
// node modifications a comparison of the two would make.
#include <gtest/gtest.h>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/SwapAnalysis.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DesignBuilder.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"

namespace eco_swap_analysis_test {

using namespace atlasdesk;
using testing_support::TDesignBuilder;

// The flattened design of a builder's one sheet, as a compile leaves it.
void Compile(TDesignBuilder& Design, TSourceDocument& Sheet) {
    TProject& project = Design.Project();
    project.TopLevelLogicalDocument = &Sheet;
    project.PhysicalDocuments = {&Sheet};
    project.FlattenProject(eFlatten_Flat, nullptr);
}

class SwapAnalysis : public ::testing::Test {
protected:
    testing_support::TModelTestEnvironment Env;
    TDesignBuilder Sch;
    TDesignBuilder Pcb;
    TSourceDocument& Sheet = Sch.Sheet(QStringLiteral("Main.SchDoc"));
    TSourceDocument& Board = Pcb.Sheet(QStringLiteral("Main.PcbDoc"));
    TChangeManager Manager{&Sch.Project(), &Pcb.Project()};

    void SetUp() override { Sheet.ObjectId = eIdDocumentSCH; }
    void TearDown() override {
        Manager.ClearChanges();
        Sch.Project().ClearCompileResults();
        Pcb.Project().ClearCompileResults();
    }

    TNetItem& SchPin(const QString& Name) { return Sch.PlacedPin(Sheet, Name, eElectricPassive); }
    TNetItem& PcbPin(const QString& Name) { return Pcb.PlacedPin(Board, Name, eElectricPassive); }
    // A net of the items named and a label naming it.
    TNet& Net(TDesignBuilder& Design, TSourceDocument& Document, const QString& Name, const QString& Items) {
        Design.Item(Document, eIdNetLabel, Name);
        return Design.Wire(Document, Items + u' ' + Name);
    }
    void CompileBoth() {
        Compile(Sch, Sheet);
        Compile(Pcb, Board);
    }
    // The modifications in ECO order as "<caption>: <affected object>".
    QStringList Orders() {
        QStringList orders;
        for (TModification* m : Manager.Modifications())
            orders << ModificationKindCaption(m->Kind()) + QStringLiteral(": ") + m->AffectedObjectText();
        return orders;
    }
    // U1-1 leaves net A for net B on the schematic; the board has it on B. Crowded puts
    // R1-1 beside it on A.
    void MoveU1Pin1(const QString& SchSwapId, const QString& PcbSwapId, bool Crowded = false) {
        TNetItem& schPin = SchPin(QStringLiteral("U1-1"));
        SchPin(QStringLiteral("U1-2"));
        if (Crowded) SchPin(QStringLiteral("R1-1"));
        schPin.PinSwapId = SchSwapId;
        TNet& a = Net(Sch, Sheet, QStringLiteral("A"),
                      Crowded ? QStringLiteral("U1-1 R1-1") : QStringLiteral("U1-1"));
        TNet& b = Net(Sch, Sheet, QStringLiteral("B"), QStringLiteral("U1-2"));
        TNetItem& pcbPin = PcbPin(QStringLiteral("U1-1"));
        PcbPin(QStringLiteral("U1-2"));
        pcbPin.PinSwapId = PcbSwapId;
        TNet& pcbB = Net(Pcb, Board, QStringLiteral("B"), QStringLiteral("U1-1 U1-2"));
        CompileBoth();
        Manager.RemoveMemberModification(&Sheet, &schPin, &a);
        Manager.AddMemberModification(&Sheet, &pcbPin, &pcbB, &b);
    }
};

TEST_F(SwapAnalysis, WithoutCompiledProjectsTheOrderStaysAsItWas) {
    TNetItem& pin = SchPin(QStringLiteral("U1-1"));
    pin.PinSwapId = QStringLiteral("1");
    TNet& a = Net(Sch, Sheet, QStringLiteral("A"), QStringLiteral("U1-1"));
    Manager.RemoveMemberModification(&Sheet, &pin, &a);
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    EXPECT_EQ(Orders(), QStringList{"Remove Pins From Nets: U1-1 from A"});
    AnalysePinSwaps(Manager, nullptr, &Pcb.Project());
    EXPECT_EQ(Manager.ModificationCount(), 1);
}

TEST_F(SwapAnalysis, APinMovedWithEqualSwapIdsBecomesOneMoveToADifferentNet) {
    MoveU1Pin1(QStringLiteral("1"), QStringLiteral("1"));
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    EXPECT_EQ(Orders(), QStringList{"Move Pins To Different Nets: U1-1 A -> B"});
    EXPECT_EQ(Manager.Modification(0)->TargetDocument(), &Sheet);
}

struct TSwapIdCase {
    const char* Schematic;
    const char* Board;
};

class SwapIdsThatDoNotMatch : public SwapAnalysis, public ::testing::WithParamInterface<TSwapIdCase> {};

TEST_P(SwapIdsThatDoNotMatch, LeaveTheNodeModificationsOfTheMove) {
    MoveU1Pin1(QString::fromLatin1(GetParam().Schematic), QString::fromLatin1(GetParam().Board));
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    EXPECT_EQ(Orders(), QStringList({"Remove Pins From Nets: U1-1 from A", "Add Pins To Nets: U1-1 to B"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapIdsThatDoNotMatch,
                         ::testing::Values(TSwapIdCase{"", ""}, TSwapIdCase{"1", "2"}, TSwapIdCase{"1", ""},
                                           TSwapIdCase{"a", "A"}));

struct TSwappableCase {
    bool ByPin;
    bool ByNetLabel;
    bool Crowded; // another pin on U1-1's sub-net
    bool Merged;
};

class SwappablePins : public SwapAnalysis, public ::testing::WithParamInterface<TSwappableCase> {};

// Without swapping by pin, a pin moves only when it is tied to its net by one net label at
// most and nothing else on its sub-net.
TEST_P(SwappablePins, MoveByTheProjectsPinSwapOptions) {
    const TSwappableCase& c = GetParam();
    Sch.Project().PinSwapBy_Pin = c.ByPin;
    Sch.Project().PinSwapBy_Netlabel = c.ByNetLabel;
    MoveU1Pin1(QStringLiteral("1"), QStringLiteral("1"), c.Crowded);
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    if (c.Merged)
        EXPECT_EQ(Orders(), QStringList{"Move Pins To Different Nets: U1-1 A -> B"});
    else
        EXPECT_EQ(Orders(),
                  QStringList({"Remove Pins From Nets: U1-1 from A", "Add Pins To Nets: U1-1 to B"}));
}

INSTANTIATE_TEST_SUITE_P(Options, SwappablePins,
                         ::testing::Values(TSwappableCase{true, false, true, true},
                                           TSwappableCase{false, true, false, true},
                                           TSwappableCase{false, true, true, false},
                                           TSwappableCase{false, false, false, false}));

// U2 has two gates of two pins each (part-pin swap ids 1 and 2, part swap id 1); on the
// board the gates traded all their connections.
TEST_F(SwapAnalysis, TwoGatesThatTradedPlacesBecomeTwoSubPartChanges) {
    TPart& gateA = Sch.SubPart(Sheet, QStringLiteral("U2"), 1, 2);
    TPart& gateB = Sch.SubPart(Sheet, QStringLiteral("U2"), 2, 2);
    std::vector<TNetItem*> schPins;
    for (auto [part, partId, id, partPin] :
         {std::tuple{&gateA, 1, "1", "1"}, std::tuple{&gateA, 1, "2", "2"}, std::tuple{&gateB, 2, "3", "1"},
          std::tuple{&gateB, 2, "4", "2"}}) {
        TNetItem& pin = Sch.SymbolPin(*part, QString::fromLatin1(id), partId, 0,
                                      QStringLiteral("U2-") + QString::fromLatin1(id));
        pin.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_Pin*>(
            new ecotest::TEcoSchPin(QString(), QStringLiteral("1"), QString::fromLatin1(partPin))));
        schPins.push_back(&pin);
    }
    gateA.RebuildPinsForDisplayMode();
    gateB.RebuildPinsForDisplayMode();
    Sch.Component(Sheet, {&gateA, &gateB});
    std::vector<TNet*> schNets;
    for (int i = 1; i <= 4; ++i)
        schNets.push_back(&Net(Sch, Sheet, QStringLiteral("N%1").arg(i), QStringLiteral("U2-%1").arg(i)));
    // On the board N1 and N2 are on pins 3 and 4, N3 and N4 on pins 1 and 2.
    const int boardNet[] = {3, 4, 1, 2};
    std::vector<TNetItem*> pcbPins;
    for (int i = 1; i <= 4; ++i)
        pcbPins.push_back(&PcbPin(QStringLiteral("U2-%1").arg(i)));
    std::vector<TNet*> pcbNets(4);
    for (int i = 1; i <= 4; ++i)
        pcbNets[size_t(boardNet[i - 1] - 1)] =
            &Net(Pcb, Board, QStringLiteral("N%1").arg(boardNet[i - 1]), QStringLiteral("U2-%1").arg(i));
    CompileBoth();
    for (int i = 0; i < 4; ++i) {
        Manager.RemoveMemberModification(&Sheet, schPins[size_t(i)], schNets[size_t(i)]);
        const int to = boardNet[i];
        Manager.AddMemberModification(&Sheet, pcbPins[size_t(i)], pcbNets[size_t(to - 1)],
                                      schNets[size_t(to - 1)]);
    }
    ASSERT_EQ(Manager.ModificationCount(), 8);

    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    ASSERT_EQ(Manager.ModificationCount(), 2) << Orders().join(u'\n').toStdString();
    std::vector<std::pair<TConnective*, TConnective*>> changes;
    for (TModification* m : Manager.Modifications()) {
        ASSERT_EQ(m->Kind(), eModification_ChangeSubPartID);
        auto* change = static_cast<TModification_ChangeObject*>(m);
        changes.emplace_back(change->Object, change->Reference);
    }
    std::sort(changes.begin(), changes.end(),
              [&](const auto& X, const auto& Y) { return X.first == &gateA && Y.first != &gateA; });
    using TChange = std::pair<TConnective*, TConnective*>;
    EXPECT_EQ(changes[0], TChange(&gateA, &gateB)) << "each gate refers to the other's part";
    EXPECT_EQ(changes[1], TChange(&gateB, &gateA));
    EXPECT_EQ(ModificationKindCaption(eModification_ChangeSubPartID), "Change Sub-Part ID");
}

TEST_F(SwapAnalysis, PinsOfARemovedComponentAreLeftOut) {
    MoveU1Pin1(QStringLiteral("1"), QStringLiteral("1"));
    TFullComponent& u1 = Sch.Component(Sheet, {&Sch.Part(Sheet, QStringLiteral("U1"))});
    Manager.RemoveObjectModification(&Sheet, &u1);
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    EXPECT_EQ(Orders(), QStringList({"Remove Pins From Nets: U1-1 from A", "Remove Components: U1",
                                     "Add Pins To Nets: U1-1 to B"}));
}

// A pin that only leaves a net and another that only joins one moved from and to no net:
// neither becomes a move, and they do not trade names.
TEST_F(SwapAnalysis, OneSidedMovesStayAsTheyAre) {
    TNetItem& leaving = SchPin(QStringLiteral("U1-1"));
    TNetItem& joining = SchPin(QStringLiteral("U1-2"));
    leaving.PinSwapId = joining.PinSwapId = QStringLiteral("1");
    TNet& a = Net(Sch, Sheet, QStringLiteral("A"), QStringLiteral("U1-1"));
    TNet& b = Net(Sch, Sheet, QStringLiteral("B"), QStringLiteral(""));
    TNetItem& pcbPin = PcbPin(QStringLiteral("U1-2"));
    pcbPin.PinSwapId = QStringLiteral("1");
    TNet& pcbB = Net(Pcb, Board, QStringLiteral("B"), QStringLiteral("U1-2"));
    CompileBoth();
    Manager.RemoveMemberModification(&Sheet, &leaving, &a);
    Manager.AddMemberModification(&Sheet, &pcbPin, &pcbB, &b);
    AnalysePinSwaps(Manager, &Sch.Project(), &Pcb.Project());
    EXPECT_EQ(Orders(), QStringList({"Remove Pins From Nets: U1-1 from A", "Add Pins To Nets: U1-2 to B"}));
}

} // namespace eco_swap_analysis_test
