// The library list pairs over the in-process editors: parts matched as trees, their
// children by nested list pairs, and the differences reported as a tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QFile>
#include <QStringList>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/comparator/LibraryListPairs.h"
#include "atlasdesk/comparator/tests/ListPairTestSupport.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"

using namespace atlasdesk;
using namespace physical_editors;

namespace library_list_pairs_testing {

// Serves the fake editors and runs library list pairs between two documents of one project. Make
// builds a pair that reads its own documents, while Nested reads both sides first and hands the
// lists to a pair for the children. The tests then judge the pairs themselves or the lines Tree
// prints from the manager.
class LibraryListPairs : public ::testing::Test {
protected:
    LibraryListPairs() {
        Env.Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Env.Client->Serve(QStringLiteral("PCB"), Pcb.Get());
        // Sets a level other than 0 for all difference kinds, so they are reported unless a test
        // lowers one. Level 0 drops a kind.
        Project.DifferenceLevels.fill(2);
    }
    // Adds two documents and makes a comparator over the last two. Earlier documents are kept, and
    // since the vector holds pointers their addresses stay the same while it grows, so the
    // previous comparator still has its documents when it is replaced.
    void Open(const QString& Reference, const QString& Target) {
        Documents.push_back(std::make_unique<TSourceDocument>(&Project, Reference));
        Documents.push_back(std::make_unique<TSourceDocument>(&Project, Target));
        Comparator = std::make_unique<list_pair_testing::TTestComparator>(*Documents[Documents.size() - 2],
                                                                         *Documents.back());
    }
    template <class Pair> std::unique_ptr<Pair> Make(const QString& Reference, const QString& Target) {
        Open(Reference, Target);
        // The pair receives the comparator as a plain pointer and the store as the place for what
        // it reads. It must be gone before the next Open replaces that comparator.
        return std::make_unique<Pair>(Comparator.get(), Store);
    }
    // Both documents read with the reader; then the nested kind of pair over what was read.
    template <class Reader, class Pair> std::unique_ptr<Pair> Nested(const QString& Reference, const QString& Target) {
        Open(Reference, Target);
        // New lists replace those of the previous call, so a pair made earlier by Nested must not
        // be used after this point.
        References = std::make_unique<TConnectiveList>(nullptr);
        Targets = std::make_unique<TConnectiveList>(nullptr);
        Reader(Documents[Documents.size() - 2].get()).Read(*References, Store);
        Reader(Documents.back().get()).Read(*Targets, Store);
        return std::make_unique<Pair>(Comparator.get(), *References, *Targets);
    }
    // The first child of the first part read on a side.
    template <class T> T* FirstChild(TConnectiveList& List) {
        // Unchecked on purpose of brevity in tests: the list needs at least one part, that part at
        // least one child, and T must be the class the reader made for it.
        return static_cast<T*>(static_cast<THashedObject*>(List.GetItem(0))->Child(0));
    }
    TDifferenceManager& Manager() { return Comparator->Manager; }

    // A difference and its children, one line each, indented by depth: kind title, then
    // the identifier (else the descriptor) of the reference side's object, or of the
    // target side's for an extra target.
    static void Describe(TDifference& Difference, int Depth, QStringList& Lines) {
        // An extra target has no reference object, so the name falls back to Object2 and the line
        // gets the target mark. With neither object the name is empty.
        auto* object = static_cast<THashedObject*>(Difference.Object1 ? Difference.Object1 : Difference.Object2);
        const QString name = !object ? QString() : object->Identifier.isEmpty() ? object->Descriptor : object->Identifier;
        Lines << QString(Depth * 2, u' ') + KindTitleOf(Difference.Kind()) + u':' + name +
                     (Difference.Object1 ? "" : " (target)");
        // The cast lets flat differences through as leaves. Children follow their parent directly,
        // two spaces deeper, so the printed order is the order of the tree.
        if (auto* tree = dynamic_cast<TDifference_HierarchicalObject*>(&Difference))
            for (int32_t i = 0; i < tree->ChildCount(); ++i)
                Describe(*tree->Child(i), Depth + 1, Lines);
    }
    QStringList Tree() {
        QStringList lines;
        for (int32_t i = 0; i < Manager().Count(); ++i)
            Describe(*Manager().Difference(i), 0, lines);
        return lines;
    }

    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};
    TProject Project{eIdProjectBoardLevel};
    std::vector<std::unique_ptr<TSourceDocument>> Documents;
    TPhysicalObjectStore Store;
    // Declared after the documents and the store and so destroyed before them, since the
    // comparator refers to the documents.
    std::unique_ptr<list_pair_testing::TTestComparator> Comparator;
    std::unique_ptr<TConnectiveList> References, Targets;
};

std::string Text(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- PCB libraries

struct TFootprints {
    TPcbLibrary* Library;
    TPcbFootprint* Soic;
    TPcbFootprint* Dip;
};

// SOIC8 with two pads, DIP8 with one, DIP8 open in the editor.
TFootprints DrawLibrary(TPhysicalPcbServer& Server, const QString& Path) {
    TPcbLibrary& library = Server.AddLibrary(Path);
    TPcbFootprint* soic = library.AddFootprint(QStringLiteral("SOIC8"));
    library.AddPad(soic, QStringLiteral("1"), {0, 0, 10, 20});
    library.AddPad(soic, QStringLiteral("2"), {50, 0, 60, 20});
    TPcbFootprint* dip = library.AddFootprint(QStringLiteral("DIP8"));
    library.AddPad(dip, QStringLiteral("1"), {0, 0, 60, 60});
    // The open footprint is the one whose contents may live in the editor's board instead of the
    // stored footprint, a case the tests below depend on.
    library.Open(dip);
    return {&library, soic, dip};
}

// Index counts from 0 in drawing order, so index 1 of SOIC8 is pad 2. An index beyond the members
// throws through at.
TPcbPrimitive* PadOf(TPcbFootprint& Footprint, size_t Index) {
    return static_cast<TPcbPrimitive*>(Footprint.Members.at(Index).Get());
}

TEST_F(LibraryListPairs, AMovedPadGivesOneFootprintDifferenceWithOneChild) {
    DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TFootprints b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    // Pad 2 of library B goes from left 50 to 55. DIP8 stays the same in both libraries and serves
    // as the unchanged part.
    PadOf(*b.Soic, 1)->MoveByXY(5, 0);

    auto pair = Make<TListPair_PCBLibObjects>(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    ASSERT_TRUE(pair->Run());
    ASSERT_EQ(pair->Pairs().size(), 2u);
    // The expected order is DIP8 first and SOIC8 second, not the order of drawing, so the pairs
    // are looked up by sorted position.
    auto* soic = static_cast<THierarchicalMatchedPair*>(pair->Pairs()[1].get());
    EXPECT_EQ(static_cast<THashedObject*>(soic->ReferenceObject)->Identifier, QStringLiteral("SOIC8"));
    // Same kind, identifier, layer and parameters; the right edge and one child of two differ.
    EXPECT_LT(soic->Percentage, 1.0);
    EXPECT_GT(soic->Percentage, 0.2);
    ASSERT_TRUE(soic->ChildListPair) << "the pads matched by a nested list pair";
    EXPECT_EQ(soic->ChildListPair->Pairs().size(), 2u);
    EXPECT_FALSE(static_cast<THierarchicalMatchedPair*>(pair->Pairs()[0].get())->ChildListPair)
        << "the unchanged footprint is not opened";

    // Both lines say changed: the footprint because one of its pads differs, the pad beneath it by
    // its identifier 2. Pad 1 matches perfectly and gets no line.
    EXPECT_EQ(Text(Tree()), Text({"Changed PCB Objects:SOIC8", "  Changed PCB Objects:2"}));
    auto* top = dynamic_cast<TDifference_HierarchicalPCBObject*>(Manager().Difference(0));
    ASSERT_TRUE(top);
    ASSERT_EQ(top->ChildCount(), 1);
    EXPECT_EQ(top->Child(0)->Object2, soic->ChildListPair->Pairs()[1]->TargetObject) << "the moved pad's pair";
    // Matched is a working mark of a run. Left set, it would hide the object from a later run over
    // the same list.
    EXPECT_FALSE(static_cast<TConnective*>(pair->ReferenceObjects()->GetItem(0))->Matched) << "the marks are cleared after the run";
}

TEST_F(LibraryListPairs, AFootprintOfOneLibraryOnlyIsAnExtraObjectWithoutChildren) {
    DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TFootprints b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    TPcbFootprint* qfn = b.Library->AddFootprint(QStringLiteral("QFN16"));
    // The pads are there to show that they are not listed: a footprint without a partner is one
    // difference, and its children are not reported separately.
    b.Library->AddPad(qfn, QStringLiteral("1"), {0, 0, 5, 5});
    b.Library->AddPad(qfn, QStringLiteral("2"), {10, 0, 15, 5});

    auto pair = Make<TListPair_PCBLibObjects>(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    ASSERT_TRUE(pair->Run());
    EXPECT_EQ(Text(Tree()), Text({"Extra PCB Objects:QFN16 (target)"}));
    EXPECT_EQ(pair->UnmatchedTargetObjects().GetCount(), 1);
}

TEST_F(LibraryListPairs, TheFootprintOpenInTheEditorIsComparedWithWhatTheEditorShows) {
    DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TFootprints b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    // Drawn in B's editor since DIP8 was stored: only the board has it.
    b.Library->Board->Put(Pcb->Register(new TPcbPrimitive(ePadObject, TV6_Layer(0), {100, 0, 160, 60})));

    auto pair = Make<TListPair_PCBLibObjects>(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    ASSERT_TRUE(pair->Run());
    // The added pad has neither identifier nor descriptor, which is why nothing stands between the
    // colon and the target mark.
    EXPECT_EQ(Text(Tree()), Text({"Changed PCB Objects:DIP8", "  Extra PCB Objects: (target)"}));
    // The open footprint's contents are taken from the editor once and given back once. An unequal
    // count would leave the editor without what it was showing.
    EXPECT_EQ(b.Dip->TakenBack, 1);
    EXPECT_EQ(b.Dip->HandedBack, 1);
}

TEST_F(LibraryListPairs, ADroppedFootprintDifferenceTakesItsChildrenWithIt) {
    DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TFootprints b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    PadOf(*b.Soic, 1)->MoveByXY(5, 0);
    TPcbFootprint* qfn = b.Library->AddFootprint(QStringLiteral("QFN16"));
    b.Library->AddPad(qfn, QStringLiteral("1"), {0, 0, 5, 5});
    // Set before Run, because the level decides what is reported during it. The changed SOIC8 is
    // dropped, and its pad 2 must not surface at the top level in its place; QFN16 is an extra
    // object and still appears.
    Project.DifferenceLevels[eDifference_PcbObject] = 0;

    auto pair = Make<TListPair_PCBLibObjects>(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    ASSERT_TRUE(pair->Run());
    EXPECT_EQ(Text(Tree()), Text({"Extra PCB Objects:QFN16 (target)"})) << "no pad difference on its own";
}

TEST_F(LibraryListPairs, TheFootprintScoreAddsAFifthForEachPartThatAgrees) {
    TPcbLibrary& a = Pcb->AddLibrary(QStringLiteral("/d/A.PcbLib"));
    TPcbLibrary& b = Pcb->AddLibrary(QStringLiteral("/d/B.PcbLib"));
    TPcbFootprint* left = a.AddFootprint(QStringLiteral("F"));
    TPcbPrimitive* reference = a.AddPad(left, QStringLiteral("1"), {0, 0, 10, 10});
    // Adds the two entries, SHAPE and HOLE, that bring the pad's count to ten.
    reference->Extra = QStringLiteral("SHAPE=ROUND|HOLE=30");
    TPcbFootprint* right = b.AddFootprint(QStringLiteral("F"));
    TPcbPrimitive* target = b.AddPad(right, QStringLiteral("1"), {0, 0, 10, 10});

    struct TCase {
        const char* Name;
        std::function<void(TPcbPrimitive&)> Change;
        double Score;
    };
    // Ten parameter entries once selection and union index are left out (kind, layer, four
    // sides, identifier, descriptor, shape, hole): each that differs costs a tenth of its part.
    const std::vector<TCase> cases = {
        {"only letter case differs", [](TPcbPrimitive& P) { P.Extra = "shape=round|HOLE=30"; }, 1.0},
        {"another identifier", [](TPcbPrimitive& P) { P.Identifier = "2"; }, 0.2 * (3 + 0.9)},
        {"left and right moved", [](TPcbPrimitive& P) { P.Move(3, 0); }, 0.2 * (3 + 0.5 + 0.8)},
        {"another layer", [](TPcbPrimitive& P) { P.Layer = TV6_Layer(32); }, 0.2 * (3 + 0.9)},
        {"an entry fewer", [](TPcbPrimitive& P) { P.Extra = "SHAPE=ROUND"; }, 0.2 * (4 + 18.0 / 19)},
        {"another kind", [](TPcbPrimitive& P) { P.Kind = eViaObject; }, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Copies the state and not the object, so the pad keeps its identity in the editor while
        // each row starts again from the reference's values.
        static_cast<TPcbState&>(*target) = static_cast<const TPcbState&>(*reference);
        c.Change(*target);
        // Drops the objects read for the previous row. That row's pair has already ended with its
        // loop pass, and Nested makes new lists before anything is read.
        Store.clear();
        auto pair = Nested<TReaderPhysicalPCBLIB, TListPair_HierarchicalPCBObjects>(QStringLiteral("/d/A.PcbLib"),
                                                                                   QStringLiteral("/d/B.PcbLib"));
        ASSERT_EQ(References->GetCount(), 1);
        auto* r = FirstChild<THashedPCBObject>(*References);
        auto* t = FirstChild<THashedPCBObject>(*Targets);
        // The entries are empty until they are filled, and the parameter part of the score is
        // taken from them, so both sides are filled before MatchScore.
        r->FillParameters();
        t->FillParameters();
        EXPECT_EQ(r->ParameterEntryCount(), 10);
        EXPECT_DOUBLE_EQ(pair->MatchScore(r, r), 1.0) << "an object against itself";
        // The target is passed first and the reference second. The tolerance is for quotients such
        // as 18/19 that have no exact double.
        EXPECT_NEAR(pair->MatchScore(t, r), c.Score, 1e-9);
    }
}

TEST_F(LibraryListPairs, AnEditorThatRaisesMidRunLeavesNoObjectMarked) {
    DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TFootprints b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    // Without this move SOIC8 would match perfectly, its pads would not be opened, and the failure
    // set up below would never be reached.
    PadOf(*b.Soic, 1)->MoveByXY(5, 0);
    auto pair = Make<TListPair_PCBLibObjects>(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    // Read fine; the pad's editor object fails when the nested pair scores it.
    PadOf(*b.Soic, 1)->RaiseOnRead = true;
    EXPECT_THROW(pair->Run(), Exception);
    // The marks are checked on both sides and one level down, because the exception leaves from
    // the nested pair while the outer pair is still at work.
    for (TConnectiveList* list : {pair->ReferenceObjects(), pair->TargetObjects()})
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            auto* part = static_cast<THashedObject*>(list->GetItem(i));
            EXPECT_FALSE(part->Matched) << part->Identifier.toStdString();
            for (int32_t k = 0; k < part->ChildCount(); ++k)
                EXPECT_FALSE(part->Child(k)->Matched) << part->Identifier.toStdString() << " child " << k;
        }
    // A run that broke off must not leave some of its differences behind as if they were a result.
    EXPECT_EQ(Manager().Count(), 0);
}

// ---------------------------------------------------------------- children score

TEST_F(LibraryListPairs, TheChildrenScoreCountsPerfectlyMatchedChildrenAndKeepsTheMarks) {
    TSourceDocument document(nullptr, QStringLiteral("/d/A.PcbLib"));
    // Children differ in their identifier alone, so two of them match perfectly exactly when their
    // names are equal.
    const auto part = [&](std::initializer_list<const char*> Children) {
        auto object = std::make_unique<THashedObject>(&document);
        for (const char* child : Children) {
            auto c = std::make_unique<THashedObject>(&document);
            c->Identifier = QString::fromLatin1(child);
            object->AddChild(std::move(c));
        }
        return object;
    };
    struct TCase {
        std::initializer_list<const char*> A, B;
        double Score;
    };
    // The score is twice the matched children over the children of both sides. One match among 2 +
    // 2 gives 0.5; in the fourth row the single child can be used once, giving 2 / 3. Order does
    // not matter, and two empty sides count as equal.
    const TCase cases[] = {
        {{}, {}, 1.0},
        {{"1"}, {}, 0.0},
        {{"1", "2"}, {"1", "3"}, 0.5},
        {{"1", "1"}, {"1"}, 2.0 / 3},
        {{"1", "2", "3"}, {"3", "2", "1"}, 1.0},
    };
    for (const TCase& c : cases) {
        auto a = part(c.A);
        auto b = part(c.B);
        // A mark left from an outer run must not keep the child out of the count: the last row
        // still reaches 1.0 with its first child marked. Afterwards the mark has to be back as it
        // was.
        if (a->ChildCount() > 0) a->Child(0)->Matched = true;
        EXPECT_DOUBLE_EQ(ChildrenMatchScore(*a, *b), c.Score) << c.A.size() << " against " << c.B.size();
        if (a->ChildCount() > 0) {
            EXPECT_TRUE(a->Child(0)->Matched) << "the mark it had";
        }
        for (int32_t i = 0; i < b->ChildCount(); ++i)
            EXPECT_FALSE(b->Child(i)->Matched);
    }
}

// ---------------------------------------------------------------- schematic libraries

TSchComponent* DrawResistor(TSchLibrary& Library, const QString& PinName) {
    // Draws a part whose pin holds a parameter of its own, giving three levels. PinName is the one
    // thing that varies between calls, so the change sits at the deepest level.
    TSchComponent* r = Library.AddComponent(QStringLiteral("RES"));
    TSchObject* pin = r->Add(new TSchObject(sch::ePin));
    pin->Identifier = QStringLiteral("1");
    pin->Add(new TSchParameter(QStringLiteral("PinName"), PinName));
    r->Add(new TSchObject(sch::eRectangle))->Bounds = {0, 0, 100, 40};
    r->Add(new TSchParameter(QStringLiteral("Value"), QStringLiteral("10k")));
    return r;
}

TEST_F(LibraryListPairs, AComponentDifferenceHoldsTheTreeDownToTheChangedParameter) {
    TSchLibrary& a = Sch->AddLibrary(QStringLiteral("/d/A.SchLib"));
    TSchLibrary& b = Sch->AddLibrary(QStringLiteral("/d/B.SchLib"));
    DrawResistor(a, QStringLiteral("A"));
    DrawResistor(b, QStringLiteral("B"));
    a.AddComponent(QStringLiteral("EMPTY"));
    b.AddComponent(QStringLiteral("EMPTY"));
    // Present in library A alone, so it is reported from the reference side, without the target
    // mark and without a line for the line it contains.
    a.AddComponent(QStringLiteral("GONE"))->Add(new TSchObject(sch::eLine));

    auto pair = Make<TListPair_SchLibObjects>(QStringLiteral("/d/A.SchLib"), QStringLiteral("/d/B.SchLib"));
    ASSERT_TRUE(pair->Run());
    // The last line shows the reference side's parameter, named by its descriptor PinName A
    // because it has no identifier. The 1 above it is the pin.
    EXPECT_EQ(Text(Tree()), Text({"Extra Schematic Objects:GONE", "Changed Schematic Objects:RES",
                                  "  Changed Schematic Objects:1", "    Changed Schematic Objects:PinName A"}))
        << "the component, its pin, the pin's parameter; the empty component is equal";
    // Each library's objects were handed back once, also with nested pairs running over the same
    // parts.
    EXPECT_EQ(a.HandedBack, 1);
    EXPECT_EQ(b.HandedBack, 1);
}

TEST_F(LibraryListPairs, ANestedRunsLogIsWholeAndNotOverwrittenByItsParent) {
    DrawResistor(Sch->AddLibrary(QStringLiteral("/d/A.SchLib")), QStringLiteral("A"));
    DrawResistor(Sch->AddLibrary(QStringLiteral("/d/B.SchLib")), QStringLiteral("B"));
    auto pair = Make<TListPair_SchLibObjects>(QStringLiteral("/d/A.SchLib"), QStringLiteral("/d/B.SchLib"));
    ASSERT_TRUE(pair->Run());
    // The component's children and then the pin's children are matched by pairs of one
    // class: the file holds the last of them whole.
    QFile log(TComparisonLog::Folder() + QStringLiteral("/Compare HierarchicalSCHObjects.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because the checks below take the first line of the list.
    ASSERT_FALSE(lines.isEmpty());
    // PinName A and PinName B agree in part, so they form a partial pair. It stands first in the
    // file because the pin's run wrote last and began the file anew.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Add Partial Pair"))) << Text(lines);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Tar:PinName B"))) << Text(lines);
}

TEST_F(LibraryListPairs, TheSchematicScoreWeighsLocationVerticesPropertiesAndChildren) {
    TSchLibrary& a = Sch->AddLibrary(QStringLiteral("/d/A.SchLib"));
    TSchLibrary& b = Sch->AddLibrary(QStringLiteral("/d/B.SchLib"));
    TSchComponent* left = a.AddComponent(QStringLiteral("C"));
    TSchComponent* right = b.AddComponent(QStringLiteral("C"));
    left->Add(new TSchWire(sch::eWire, {{0, 0}, {100, 0}, {100, 50}}));
    // Three vertices stand against two. The vertex (0, 0) is shared, and the second one here has
    // the X of a reference vertex but not its Y, which yields the 3 of 5 used in the expected
    // score.
    right->Add(new TSchWire(sch::eWire, {{0, 0}, {100, 7}}));
    auto pair = Nested<TReaderPhysicalSchLib, TListPair_HierarchicalSCHObjects>(QStringLiteral("/d/A.SchLib"),
                                                                                QStringLiteral("/d/B.SchLib"));
    ASSERT_EQ(References->GetCount(), 1);
    auto* r = FirstChild<THashedSCHObject>(*References);
    auto* t = FirstChild<THashedSCHObject>(*Targets);
    const InterfacePtr<ISch_BasicContainer> wireT = t->SchObject(), wireR = r->SchObject();
    // The number of differing properties is asked of the server instead of being fixed here, so
    // the test checks how the score weighs it. With 3 differences that part would be 0.97, and the
    // whole 0.2 * (1 + 1 + 0.6 + 0.97 + 1) = 0.914.
    const int32_t differences =
        Sch->ReportSchObjectsDifferences(wireT, wireR, false, nullptr);
    // Identifier 1, location 1, vertices (2 + 1) / 5, properties, no children 1.
    const double expected = 0.2 * (1 + 1 + 3.0 / 5 + std::clamp((100.0 - differences) / 100, 0.0, 1.0) + 1);
    EXPECT_NEAR(pair->MatchScore(t, r), expected, 1e-9);
    EXPECT_DOUBLE_EQ(pair->MatchScore(r, r), 1.0);
    // A component against a wire: different kinds.
    EXPECT_EQ(pair->MatchScore(static_cast<THashedObject*>(Targets->GetItem(0)), r), 0.0);
}

} // namespace library_list_pairs_testing
