// The list pairs of primitives over the in-process editors: the hash-sequence perfect pass
// and the PCB score on boards, the moved-block search on sheets, and the sheet left as it
// was however a search round ends.
#include <gtest/gtest.h>

#include <random>

#include <QStringList>

#include "atlasdesk/comparator/PhysicalListPairs.h"
#include "atlasdesk/comparator/tests/ListPairTestSupport.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "platform/Exception.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"

using namespace atlasdesk;
using namespace physical_editors;

namespace physical_list_pairs_testing {

// Unlike a full comparator run, these tests build one list pair at a time over a test comparator,
// so they can call its passes one by one and look at pairs and scores in between.
class PhysicalListPairs : public ::testing::Test {
protected:
    PhysicalListPairs() {
        Env.Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Env.Client->Serve(QStringLiteral("PCB"), Pcb.Get());
    }
    // Wraps two paths as documents without a project and builds the wanted pair class over them.
    // The boards or sheets are drawn before this call, and the documents stay in the vector for
    // the rest of the test.
    template <class Pair> std::unique_ptr<Pair> Make(const QString& Reference, const QString& Target) {
        Documents.push_back(std::make_unique<TSourceDocument>(nullptr, Reference));
        Documents.push_back(std::make_unique<TSourceDocument>(nullptr, Target));
        Comparator = std::make_unique<list_pair_testing::TTestComparator>(*Documents[Documents.size() - 2],
                                                                         *Documents.back());
        return std::make_unique<Pair>(Comparator.get(), Store);
    }
    // A flat list: children of a hierarchical difference are not shown, and an object found on the
    // target alone gets no mark.
    QStringList Differences() const {
        QStringList lines;
        for (int32_t i = 0; i < Comparator->Manager.Count(); ++i) {
            TDifference* d = Comparator->Manager.Difference(i);
            lines << KindTitleOf(d->Kind()) + u':' + (d->Object1 ? d->Object1Text() : d->Object2Text());
        }
        return lines;
    }
    // A snapshot of the sheet, one export per child in the order of the children. Comparing two
    // snapshots therefore shows a changed order as well as a changed value.
    static QStringList Exports(TSchSheet& Sheet) {
        QStringList lines;
        for (const auto& child : Sheet.Children)
            lines << child->ExportToParameters();
        return lines;
    }
    // Scores in the order the pairs were made. Tests that do not care about that order sort the
    // result first.
    static std::vector<double> Percentages(TListPair& Pair) {
        std::vector<double> result;
        for (const auto& p : Pair.Pairs())
            result.push_back(p->Percentage);
        return result;
    }

    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};
    std::vector<std::unique_ptr<TSourceDocument>> Documents;
    TPhysicalObjectStore Store;
    std::unique_ptr<list_pair_testing::TTestComparator> Comparator;
};

// ---------------------------------------------------------------- boards

void DrawTracks(TPcbBoard& Board, int32_t Count) {
    // Track i starts at i * 100, so track 2 is {200, 0, 250, 10}. Two boards drawn with the same
    // count are equal, and with 5 against 4 the odd one is {400, 0, 450, 10}.
    for (int32_t i = 0; i < Count; ++i)
        Board.AddTrack(TV6_Layer(1), {i * 100, 0, i * 100 + 50, 10});
}

TEST_F(PhysicalListPairs, ABoardPairsItsUnchangedPrimitivesByHashAndScoresTheRest) {
    TPcbBoard& a = Pcb->AddBoard(QStringLiteral("/d/A.PcbDoc"));
    TPcbBoard& b = Pcb->AddBoard(QStringLiteral("/d/B.PcbDoc"));
    DrawTracks(a, 30);
    DrawTracks(b, 30);
    // The same fill on the same layer under another name: a changed object.
    a.AddPrimitive(eFillObject, TV6_Layer(1), {0, 500, 100, 600})->Identifier = QStringLiteral("F1");
    b.AddPrimitive(eFillObject, TV6_Layer(1), {0, 500, 100, 600})->Identifier = QStringLiteral("F2");
    // A kind on one side only: an extra object.
    a.AddPrimitive(eTextObject, TV6_Layer(33), {0, 900, 10, 910});
    // A track moved: paired by layer and identifier.
    b.AddTrack(TV6_Layer(1), {5000, 0, 5100, 10});
    // Same kind and layer as the track just added to B, but another place, so the perfect pass
    // cannot pair the two.
    a.AddTrack(TV6_Layer(1), {7000, 0, 7100, 10});

    auto pair = Make<TListPair_PCBObjects>(QStringLiteral("/d/A.PcbDoc"), QStringLiteral("/d/B.PcbDoc"));
    // 30 tracks, a fill, a text and the moved track make 33. B lacks the text and has 32.
    ASSERT_EQ(pair->ReferenceObjects()->GetCount(), 33);
    ASSERT_EQ(pair->TargetObjects()->GetCount(), 32);
    // The list has to be in ascending hash order, equal hashes allowed, since the perfect pass
    // works on the sequence of hashes. The loop starts at 1 to compare each object with the one
    // before it.
    for (int32_t i = 1; i < pair->ReferenceObjects()->GetCount(); ++i)
        EXPECT_LE(PhysicalHashOf(static_cast<TConnective*>(pair->ReferenceObjects()->GetItem(i - 1))),
                  PhysicalHashOf(static_cast<TConnective*>(pair->ReferenceObjects()->GetItem(i))));
    ASSERT_TRUE(pair->Run());

    std::vector<double> percentages = Percentages(*pair);
    // After sorting, the thirty values of 100 come first and the two partial scores sit at 30 and
    // 31. A perfect pair is marked 100 while partial scores may be higher, so the two are not on
    // one scale.
    std::sort(percentages.begin(), percentages.end());
    // 30 unchanged tracks, the renamed fill and the moved track. The text has no partner and makes
    // no pair.
    ASSERT_EQ(percentages.size(), 32u);
    EXPECT_EQ(std::count(percentages.begin(), percentages.end(), 100.0), 30) << "the unchanged ones";
    EXPECT_EQ(percentages[30], 150) << "the moved track: layer and identifier";
    // The expected scores of this test and the next fit a sum of 50 for the layer, 100 for the
    // identifier and 200 for the rectangle: 50 + 100 = 150 for the moved track, 50 + 200 = 250 for
    // the fill, and 350 when the three agree.
    EXPECT_EQ(percentages[31], 250) << "the renamed fill: layer and rectangle";
    const QStringList differences = Differences();
    EXPECT_EQ(differences.count(QStringLiteral("Changed PCB Objects:Fill F1")), 1) << differences.join('\n').toStdString();
    EXPECT_EQ(differences.filter(QStringLiteral("Changed PCB Objects:")).size(), 2) << differences.join('\n').toStdString();
    EXPECT_TRUE(differences.contains(QStringLiteral("Extra PCB Objects:Text"))) << differences.join('\n').toStdString();
    // Two changed objects and one extra; the thirty perfect pairs add no difference.
    EXPECT_EQ(differences.size(), 3);
}

TEST_F(PhysicalListPairs, AFailedDifferenceRunLeavesEveryPrimitiveToThePartialPass) {
    DrawTracks(Pcb->AddBoard(QStringLiteral("/d/A.PcbDoc")), 5);
    TPcbBoard& b = Pcb->AddBoard(QStringLiteral("/d/B.PcbDoc"));
    DrawTracks(b, 4);
    b.AddTrack(TV6_Layer(1), {9000, 0, 9050, 10});
    auto pair = Make<TListPair_PCBObjects>(QStringLiteral("/d/A.PcbDoc"), QStringLiteral("/d/B.PcbDoc"));
    // The passes are called by hand here instead of through Run, because the engine must exist
    // before its callback can be set.
    pair->BeginCompare();
    ASSERT_NE(pair->DiffEngine(), nullptr);
    // The engine is cancelled from inside its own callback, which stands in for a run broken off
    // half way.
    pair->DiffEngine()->ProcessMessages = [&] { pair->DiffEngine()->Cancelled = true; };
    pair->FindPerfectMatches();
    // Nothing found before the cancel is kept, so no object counts as matched when the partial
    // pass starts.
    EXPECT_TRUE(pair->Pairs().empty());
    pair->FindPartialMatches();
    std::vector<double> percentages = Percentages(*pair);
    std::sort(percentages.begin(), percentages.end());
    // The four equal tracks now pair at 350 instead of 100, and the fifth, at 400 on one board and
    // 9000 on the other, gets 150 for layer and identifier.
    EXPECT_EQ(percentages, (std::vector<double>{150, 350, 350, 350, 350})) << "no pair is perfect";
    pair->EndCompare();
    EXPECT_EQ(pair->DiffEngine(), nullptr);
}

// The generic partial pass of every list pair, for comparison.
class TGenericPCBObjects : public TListPair_PCBObjects {
public:
    using TListPair_PCBObjects::TListPair_PCBObjects;
    // Names the base class to bypass the version in TListPair_PCBObjects. Reading, perfect pass
    // and score are inherited unchanged, so a different result can come from the partial pass
    // alone.
    void FindPartialMatches() override { TListPair::FindPartialMatches(); }
};

// The pairs by the objects' places in the pair's lists (which two pairs over the same
// documents read alike), with their scores, in the order made.
std::vector<std::array<int32_t, 3>> PlacedPairs(TListPair& Pair) {
    // Positions are used because each list pair reads its own objects, whose addresses cannot be
    // compared. A triple {4, 2, 150} means reference 4 paired with target 2 at a score of 150.
    std::vector<std::array<int32_t, 3>> made;
    for (const auto& p : Pair.Pairs())
        made.push_back({Pair.ReferenceObjects()->IndexOf(p->ReferenceObject),
                        Pair.TargetObjects()->IndexOf(p->TargetObject), int32_t(p->Percentage)});
    return made;
}

TEST_F(PhysicalListPairs, ThePartialPassByKindMakesTheGenericPassPairsInItsOrder) {
    // Moved tracks that all score alike, named fills of which some share names, vias.
    TPcbBoard& a = Pcb->AddBoard(QStringLiteral("/d/A.PcbDoc"));
    TPcbBoard& b = Pcb->AddBoard(QStringLiteral("/d/B.PcbDoc"));
    for (int32_t i = 0; i < 12; ++i) {
        a.AddTrack(TV6_Layer(1 + i % 2), {i * 100, 0, i * 100 + 50, 10});
        // B spreads its tracks over three layers and A over two, so four of B's tracks have no
        // track of A on their layer. The shift of 70 keeps every track rectangle different from
        // A's.
        b.AddTrack(TV6_Layer(1 + i % 3), {i * 100, 70, i * 100 + 50, 80});
        a.AddPrimitive(eFillObject, TV6_Layer(1), {i, 500, i + 9, 600})->Identifier = QString::number(i % 4);
        // Names run from 0 to 3 on A and 0 to 2 on B, and B's rectangles repeat after five. Names,
        // layers and places thus agree in changing combinations, sometimes completely, as at i =
        // 0.
        b.AddPrimitive(eFillObject, TV6_Layer(1 + i % 2), {i % 5, 500, i % 5 + 9, 600})->Identifier =
            QString::number(i % 3);
        // B gets vias at odd i, six of them, and A where i is no multiple of 3, eight of them.
        // Those at 1, 5, 7 and 11 are on both boards and equal.
        if (i % 2) b.AddPrimitive(eViaObject, TV6_Layer(1), {i, 0, i + 5, 5});
        if (i % 3) a.AddPrimitive(eViaObject, TV6_Layer(1), {i, 0, i + 5, 5});
    }
    const auto pairs = PlacedPairs;
    auto fast = Make<TListPair_PCBObjects>(QStringLiteral("/d/A.PcbDoc"), QStringLiteral("/d/B.PcbDoc"));
    auto generic = Make<TGenericPCBObjects>(QStringLiteral("/d/A.PcbDoc"), QStringLiteral("/d/B.PcbDoc"));
    for (TListPair* pair : {static_cast<TListPair*>(fast.get()), static_cast<TListPair*>(generic.get())}) {
        pair->BeginCompare();
        pair->FindPerfectMatches();
        pair->FindPartialMatches();
    }
    const std::vector<std::array<int32_t, 3>> expected = pairs(*generic);
    // Guards the next check, which two empty lists would also pass.
    EXPECT_GT(expected.size(), 20u);
    // Vector equality covers the order too, so the faster pass must make the same pairs in the
    // same sequence.
    EXPECT_EQ(pairs(*fast), expected);
    fast->EndCompare();
    generic->EndCompare();
}

TEST_F(PhysicalListPairs, ThePartialPassByAgreeingFieldsMakesTheGenericPassPairsOnRandomBoards) {
    // Few kinds, layers, identifiers, names (equal ignoring case too) and rectangles, so
    // that many pairs score alike, names break ties, and a target's best partner is often
    // taken by another first. Half the runs leave the perfect pass out, so every object
    // takes part.
    const TObjectId kinds[] = {eTrackObject, eFillObject, eViaObject};
    const QString identifiers[] = {QString(), QStringLiteral("A"), QStringLiteral("a")};
    const QString descriptors[] = {QString(), QStringLiteral("N1"), QStringLiteral("n1"),
                                   QStringLiteral("N2")};
    int32_t ties = 0, takenFirst = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // The seed is the round's number, so a failing seed named in the message can be run again
        // by itself.
        std::mt19937 random(seed);
        // Gives 0 to Count - 1. The remainder is taken unsigned, so it cannot be negative, and
        // Count must not be zero.
        const auto pick = [&](int32_t Count) { return int32_t(random() % uint32_t(Count)); };
        // The server keeps the boards of earlier rounds, so each seed needs paths of its own.
        const QString reference = QStringLiteral("/r/A%1.PcbDoc").arg(seed);
        const QString target = QStringLiteral("/r/B%1.PcbDoc").arg(seed);
        for (const QString& path : {reference, target}) {
            TPcbBoard& board = Pcb->AddBoard(path);
            // Between 20 and 59 objects, drawn once in the loop's start. Three kinds, two layers
            // and three rectangles give 18 combinations, so every board holds at least two objects
            // that agree in all three.
            for (int32_t i = 0, count = 20 + pick(40); i < count; ++i) {
                const int32_t at = pick(3) * 100;
                TPcbPrimitive* p =
                    board.AddPrimitive(kinds[pick(3)], TV6_Layer(1 + pick(2)), {at, 0, at + 50, 10});
                p->Identifier = identifiers[pick(3)];
                p->Descriptor = descriptors[pick(4)];
            }
        }
        auto fast = Make<TListPair_PCBObjects>(reference, target);
        auto generic = Make<TGenericPCBObjects>(reference, target);
        // Even seeds run the perfect pass first and odd seeds skip it, twelve of each.
        const bool perfectPass = seed % 2 == 0;
        for (TListPair* pair :
             {static_cast<TListPair*>(fast.get()), static_cast<TListPair*>(generic.get())}) {
            pair->BeginCompare();
            if (perfectPass) pair->FindPerfectMatches();
        }
        // What the run is to show: targets with several best partners, and targets whose
        // first best partner goes to another target.
        std::vector<std::vector<int32_t>> bestOf(size_t(generic->TargetObjects()->GetCount()));
        // Works out each free target's best partners before the partial pass pairs anything, using
        // the same score but without regard to what other targets want.
        for (int32_t t = 0; t < generic->TargetObjects()->GetCount(); ++t) {
            auto* target = static_cast<TConnective*>(generic->TargetObjects()->GetItem(t));
            if (target->Matched) continue;
            double best = 0;
            for (int32_t r = 0; r < generic->ReferenceObjects()->GetCount(); ++r) {
                auto* reference = static_cast<TConnective*>(generic->ReferenceObjects()->GetItem(r));
                if (reference->Matched) continue;
                const double score = generic->MatchScore(target, reference);
                // A better score throws the earlier candidates away and an equal one joins them;
                // zero never counts. Scores 150, 350, 350 for references 0, 1, 2 leave {1, 2}.
                if (score > best) bestOf[size_t(t)].clear();
                if (score >= best && score > 0) {
                    best = score;
                    bestOf[size_t(t)].push_back(r);
                }
            }
            // Adds 1 when several references share the best score, where the score alone cannot
            // decide.
            ties += bestOf[size_t(t)].size() > 1;
        }
        fast->FindPartialMatches();
        generic->FindPartialMatches();
        const std::vector<std::array<int32_t, 3>> expected = PlacedPairs(*generic);
        // Stays at -1 for a target that got no partner, which can never equal a reference's
        // position.
        std::vector<int32_t> partnerOf(size_t(generic->TargetObjects()->GetCount()), -1);
        for (const auto& [r, t, score] : expected)
            partnerOf[size_t(t)] = r;
        for (const auto& [r, t, score] : expected) {
            const std::vector<int32_t>& wanted = bestOf[size_t(t)];
            // Counts a target whose single best reference went to another target. The size test
            // has to come first: a pair from the perfect pass has an empty list here, and front()
            // on an empty vector is undefined.
            takenFirst += wanted.size() == 1 && wanted.front() != r &&
                          std::find(partnerOf.begin(), partnerOf.end(), wanted.front()) != partnerOf.end();
        }
        EXPECT_EQ(PlacedPairs(*fast), expected) << "seed " << seed;
        fast->EndCompare();
        generic->EndCompare();
    }
    // Sums over the 24 seeds. They prove that the boards really held ties and taken partners;
    // without them the equality above could hold on easy boards alone.
    EXPECT_GT(ties, 50);
    EXPECT_GT(takenFirst, 10);
}

// ---------------------------------------------------------------- sheets

// Components, wires and labels: Count objects of each, from X.
void DrawBlock(TSchSheet& Sheet, int32_t Count, int32_t X) {
    // The step of 300 is wider than the 200 of a component, so neighbours do not overlap. With X =
    // 1000, i = 1 gives U2 at 1300, a wire from 1300 to 1500 and the label N2.
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t x = X + i * 300;
        Sheet.AddComponent(QStringLiteral("U%1").arg(i + 1), {x, 100}, {x, 100, x + 200, 300});
        Sheet.AddWire({{x, 400}, {x + 200, 400}});
        Sheet.AddObject(sch::eNetLabel, QStringLiteral("N%1").arg(i + 1), {x, 500, x + 50, 510});
    }
}

TEST_F(PhysicalListPairs, ASheetShiftedAsAWholeIsOneMovedBlockAndTheSheetStaysAsItWas) {
    DrawBlock(Sch->AddSheet(QStringLiteral("/d/A.SchDoc")), 20, 0);
    TSchSheet& b = Sch->AddSheet(QStringLiteral("/d/B.SchDoc"));
    // A shift of 1000 is no multiple of the step of 300, so no wire of B falls on a wire of A and
    // the perfect pass finds nothing to pair.
    DrawBlock(b, 20, 1000);
    TSchSheet& a = *Sch->Sheets[0];
    const QStringList before = Exports(a);

    auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    const std::vector<TDeltaXYCount> deltas = pair->Displacements();
    ASSERT_EQ(deltas.size(), 1u);
    // The count of 20 equals the number of components, not the 60 objects that moved.
    EXPECT_EQ((std::array<int32_t, 3>{deltas[0].DX, deltas[0].DY, deltas[0].Count}),
              (std::array<int32_t, 3>{1000, 0, 20}));
    ASSERT_TRUE(pair->Run());

    // The sixty moves are reported as one difference for the block instead of one for each object.
    EXPECT_EQ(Differences(), QStringList{QStringLiteral("Changed Schematic Objects:60 Moved Objects")});
    EXPECT_EQ(Exports(a), before);
    // The search moves the user's real sheet to compare it in the new place, so every object has
    // to be moved back. Equal exports alone would not tell this from a sheet that was never
    // touched.
    for (const auto& child : a.Children)
        EXPECT_EQ(dynamic_cast<TSchState*>(child.Get())->Moves, 2) << "once there, once back";
}

TEST_F(PhysicalListPairs, WithFewUnmatchedNoSearchRunsAndTheMovedObjectsArePairedPartially) {
    DrawBlock(Sch->AddSheet(QStringLiteral("/d/A.SchDoc")), 13, 0); // 39 objects
    DrawBlock(Sch->AddSheet(QStringLiteral("/d/B.SchDoc")), 13, 1000);
    auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    ASSERT_TRUE(pair->Run());
    // With 39 objects against the 60 of the test before, the search does not start, so no object
    // was moved even for a trial.
    for (const auto& child : Sch->Sheets[0]->Children)
        EXPECT_EQ(dynamic_cast<TSchState*>(child.Get())->Moves, 0);
    EXPECT_EQ(pair->Pairs().size(), 39u);
    for (const double p : Percentages(*pair))
        EXPECT_LT(p, 300) << "partial: the location differs";
    // Without a block, each moved object gets a changed line of its own.
    EXPECT_EQ(Differences().filter(QStringLiteral("Changed Schematic Objects:")).size(), 39);
}

TEST_F(PhysicalListPairs, OfTwoDisplacementsWithEqualCountsOnlyTheSmallerDXThenDYIsTried) {
    TSchSheet& a = Sch->AddSheet(QStringLiteral("/d/A.SchDoc"));
    TSchSheet& b = Sch->AddSheet(QStringLiteral("/d/B.SchDoc"));
    const struct {
        int32_t DX, DY;
    } shifts[] = {{500, 0}, {500, 0}, {200, 30}, {200, 30}, {200, 10}, {200, 10}, {-50, 0}};
    int n = 0;
    // Names are unique and rows lie 1000 apart, so each component can be matched with its namesake
    // alone and yields exactly one displacement.
    for (const auto& s : shifts) {
        const QString name = QStringLiteral("U%1").arg(++n);
        a.AddComponent(name, {0, n * 1000}, {0, n * 1000, 10, n * 1000 + 10});
        b.AddComponent(name, {s.DX, n * 1000 + s.DY}, {s.DX, n * 1000 + s.DY, s.DX + 10, n * 1000 + s.DY + 10});
    }
    auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    std::vector<std::array<int32_t, 3>> deltas;
    for (const TDeltaXYCount& d : pair->Displacements())
        deltas.push_back({d.DX, d.DY, d.Count});
    // Three displacements have a count of 2. DX 200 beats 500, then DY 10 beats 30, and the losers
    // are dropped rather than tried later. The count of 1 has no rival and follows, so higher
    // counts come first.
    EXPECT_EQ(deltas, (std::vector<std::array<int32_t, 3>>{{200, 10, 2}, {-50, 0, 1}}));
}

TEST_F(PhysicalListPairs, OfTwoIdenticalWiresAgainstOneOnlyOneIsPairedPerfectly) {
    TSchSheet& a = Sch->AddSheet(QStringLiteral("/d/A.SchDoc"));
    a.AddWire({{0, 0}, {100, 0}});
    a.AddWire({{0, 0}, {100, 0}});
    Sch->AddSheet(QStringLiteral("/d/B.SchDoc")).AddWire({{0, 0}, {100, 0}});
    auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    pair->BeginCompare();
    pair->FindPerfectMatches();
    EXPECT_EQ(Percentages(*pair), std::vector<double>{100.0});
    // One wire of A and the wire of B are taken, which leaves one of the three. An object already
    // paired must not serve a second equal partner.
    EXPECT_EQ(pair->UnmatchedCount(), 1);
    pair->EndCompare();
    // Run starts afresh after EndCompare, and the wire left over comes out as an extra object.
    ASSERT_TRUE(pair->Run());
    EXPECT_EQ(Differences(), QStringList{QStringLiteral("Extra Schematic Objects:[Wire]")});
}

TEST_F(PhysicalListPairs, ManyDifferencesAskAndNoEndsTheComparison) {
    TSchSheet& a = Sch->AddSheet(QStringLiteral("/d/A.SchDoc"));
    TSchSheet& b = Sch->AddSheet(QStringLiteral("/d/B.SchDoc"));
    for (int32_t i = 0; i < 45; ++i) {
        a.AddObject(sch::eNetLabel, QStringLiteral("A%1").arg(i), {i, 0, i + 5, 5});
        b.AddObject(sch::eNetLabel, QStringLiteral("B%1").arg(i), {i, 100, i + 5, 105});
    }
    // Makes the sides uneven, 45 against 46. The message then says 46, the larger side, since the
    // smaller side's objects may all find partners.
    b.AddObject(sch::eNetLabel, QStringLiteral("Z"), {0, 900, 5, 905});
    for (const int32_t answer : {int32_t(mrNo), int32_t(mrYes)}) {
        testing_support::DialogAnswers answers(answer);
        // The differences live in the comparator's manager, so dropping it keeps the last answer's
        // results out of this round.
        Comparator.reset();
        auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
        EXPECT_EQ(pair->Run(), answer == mrYes);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg,
                  QStringLiteral("There are up to 46 differences.\rWould you like to continue with the comparison?"));
        EXPECT_EQ(Differences().isEmpty(), answer == mrNo);
        // No leaves neither pairs nor differences behind, so a caller finds no half-finished
        // result.
        EXPECT_EQ(pair->Pairs().empty(), answer == mrNo);
    }
}

// A label whose move marks its document modified, as the editor does.
class TMarkingLabel : public TSchObject {
public:
    TMarkingLabel(fake_editors::TFakeEditorClient& AClient, const QString& APath)
        : TSchObject(sch::eNetLabel)
        , FClient(AClient)
        , FPath(APath) {}
    // Moves first and then sets the flag, on the way back as well as on the way there. Undoing the
    // moves alone would therefore leave the document marked as modified. If no document is found
    // under the path, the label just moves.
    void MoveByXY(int32_t DX, int32_t DY) override {
        TSchObject::MoveByXY(DX, DY);
        if (InterfacePtr<IServerDocument> document = FClient.GetDocumentByPath(FPath)) document->SetModified(true);
    }

private:
    // Held by reference, so the client must outlive the label.
    fake_editors::TFakeEditorClient& FClient;
    QString FPath;
};

TEST_F(PhysicalListPairs, ASearchRoundThatFailsPartWayLeavesTheSheetAndItsModifiedFlagAsTheyWere) {
    TSchSheet& a = Sch->AddSheet(QStringLiteral("/d/A.SchDoc"));
    DrawBlock(a, 20, 0);
    DrawBlock(Sch->AddSheet(QStringLiteral("/d/B.SchDoc")), 20, 1000);
    // The label is on A alone and lies below the block, so it has no partner, yet it is moved with
    // the rest of the sheet when a displacement is tried.
    TMarkingLabel* failing = a.Add(new TMarkingLabel(*Env.Client, QStringLiteral("/d/A.SchDoc")));
    failing->Identifier = QStringLiteral("X");
    failing->Bounds = {0, 2000, 10, 2010};
    auto pair = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    const QStringList before = Exports(a);
    InterfacePtr<IServerDocument> document = Env.Client->GetDocumentByPath(QStringLiteral("/d/A.SchDoc"));
    ASSERT_TRUE(document);
    // The later check for false would mean nothing if the flag were set from the start.
    ASSERT_FALSE(document->GetModified());

    // Set after the pair was made, so the failure falls into the comparison and not into building
    // the pair.
    failing->RaiseOnRead = true;
    EXPECT_THROW(pair->Run(), Exception);
    // The label still raises on reads here, so this also relies on the export not being one of the
    // reads that raise.
    EXPECT_EQ(Exports(a), before);
    // Moved there and back although the exception came in between, so the way back does not depend
    // on the round succeeding.
    EXPECT_EQ(failing->Moves, 2);
    // Both moves set the flag, so it is false here because the search put the earlier value back.
    EXPECT_FALSE(document->GetModified()) << "the search changed nothing of the user's";

    failing->RaiseOnRead = false;
    // The opposite case: the flag must return to what it was before the search, not simply be
    // cleared.
    document->SetModified(true);
    auto again = Make<TListPair_SchematicObjects>(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    ASSERT_TRUE(again->Run());
    EXPECT_EQ(Exports(a), before);
    EXPECT_TRUE(document->GetModified()) << "a flag that was set stays set";
}

} // namespace physical_list_pairs_testing
