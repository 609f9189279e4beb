// The comparators of documents as drawn over the in-process editors, run as the project's
// compare runs them (RunDocumentComparator by kind): their differences in the manager and
// the message list, still readable once the comparator is gone; a list pair that stops
// stops the comparison; every library primitive handed back to its editor, also when a
// read raises, which the user is told.
#include <gtest/gtest.h>

#include <QStringList>

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/comparator/PhysicalComparators.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"

using namespace atlasdesk;
using namespace physical_editors;

namespace physical_comparators_testing {

// The fixture keeps one environment, one editor server of each sort, one project and one manager
// for a whole test. Whatever a test draws therefore stays in the servers until it ends, and the
// take and hand-back counts add up from one comparison to the next.
class PhysicalComparators : public ::testing::Test {
protected:
    // Both servers are registered whichever kind is run, and the same project stands on both sides
    // of the manager, so one fill of the levels covers both.
    PhysicalComparators() {
        Env.Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Env.Client->Serve(QStringLiteral("PCB"), Pcb.Get());
        Project.DifferenceLevels.fill(2);
        Manager.SetProject1(&Project);
        Manager.SetProject2(&Project);
    }
    // The body runs before members are destroyed, so the differences are dropped while the
    // documents, the project and the editor servers still exist.
    ~PhysicalComparators() override { Manager.Clear(); }
    // Clears the old differences before the manager's sides change. Earlier documents stay in the
    // vector, and since it holds pointers, its growth moves no document: the addresses given to
    // the manager keep their meaning.
    void Sides(const QString& Reference, const QString& Target) {
        Manager.Clear();
        Documents.push_back(std::make_unique<TSourceDocument>(&Project, Reference));
        Documents.push_back(std::make_unique<TSourceDocument>(&Project, Target));
        Manager.SetDocument1(Documents[Documents.size() - 2].get());
        Manager.SetDocument2(Documents.back().get());
    }
    // Kind title, the object of side 1 (else side 2), and a hierarchical difference's
    // children below it, indented.
    static void Describe(TDifference& Difference, int Depth, QStringList& Lines) {
        // The suffix belongs to the else branch alone, so a line ending in "(target)" stands for
        // an object that side 1 lacks. At depth 1 the line starts with two spaces, at depth 2 with
        // four.
        Lines << QString(Depth * 2, u' ') + Difference.KindTitle() + u':' +
                     (Difference.Object1 ? Difference.Object1Text() : Difference.Object2Text() + " (target)");
        // The cast gives null for a difference without children, which ends the recursion.
        if (auto* tree = dynamic_cast<TDifference_HierarchicalObject*>(&Difference))
            for (int32_t i = 0; i < tree->ChildCount(); ++i)
                Describe(*tree->Child(i), Depth + 1, Lines);
    }
    // Lines follow the manager's order, so the tests comparing this text also fix the order of the
    // differences. No differences give an empty string.
    QString Differences() {
        QStringList lines;
        for (int32_t i = 0; i < Manager.Count(); ++i)
            Describe(*Manager.Difference(i), 0, lines);
        return lines.join(u'\n');
    }

    // Members are destroyed from last to first, so the manager goes before the documents and
    // project it points to, and the environment goes last.
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};
    TProject Project{eIdProjectBoardLevel};
    std::vector<std::unique_ptr<TSourceDocument>> Documents;
    TDifferenceManager Manager;
};

// ---------------------------------------------------------------- what each side draws

void DrawSheets(TPhysicalSchServer& Sch, TPhysicalPcbServer&) {
    // Both sheets get the same wire and CLK label, which have to pair off without a difference.
    for (const char* path : {"/d/A.SchDoc", "/d/B.SchDoc"}) {
        TSchSheet& sheet = Sch.AddSheet(QLatin1String(path));
        sheet.AddWire({{0, 0}, {100, 0}});
        sheet.AddObject(sch::eNetLabel, QStringLiteral("CLK"), {0, 0, 30, 10});
    }
    // Index 1 is B as long as nothing was drawn on this server earlier. B is the target, so RESET
    // is reported with the "(target)" suffix.
    Sch.Sheets[1]->AddObject(sch::eNetLabel, QStringLiteral("RESET"), {0, 200, 30, 210});
}

void DrawBoards(TPhysicalSchServer&, TPhysicalPcbServer& Pcb) {
    for (const char* path : {"/d/A.PcbDoc", "/d/B.PcbDoc"}) {
        TPcbBoard& board = Pcb.AddBoard(QLatin1String(path));
        // Each board makes its own GND net, so the two tracks have to compare equal although their
        // nets are separate objects.
        board.AddTrack(TV6_Layer(1), {0, 0, 100, 10}, board.AddNet(QStringLiteral("GND")));
        board.AddPrimitive(eFillObject, TV6_Layer(1), {0, 500, 100, 600})->Identifier = QStringLiteral("F1");
    }
    // This text is on A, the reference, so its difference has an object 1 and carries no suffix.
    // The expected line names it by kind, without the identifier.
    Pcb.Boards[0]->AddPrimitive(eTextObject, TV6_Layer(33), {0, 900, 10, 910})->Identifier = QStringLiteral("Title");
}

// The two libraries differ in one value nested two levels down: the PinName parameter of pin 1 of
// RES. That is why the expected text has three lines, for component, pin and parameter, while the
// equal EMPTY components add none.
void DrawSymbols(TPhysicalSchServer& Sch, TPhysicalPcbServer&) {
    for (const char* pinName : {"A", "B"}) {
        TSchLibrary& library = Sch.AddLibrary(QStringLiteral("/d/%1.SchLib").arg(QLatin1String(pinName)));
        TSchComponent* resistor = library.AddComponent(QStringLiteral("RES"));
        TSchObject* pin = resistor->Add(new TSchObject(sch::ePin));
        pin->Identifier = QStringLiteral("1");
        pin->Add(new TSchParameter(QStringLiteral("PinName"), QLatin1String(pinName)));
        library.AddComponent(QStringLiteral("EMPTY"));
    }
}

// SOIC8 with two pads, DIP8 with one and open in the editor; B's second SOIC8 pad moved.
void DrawFootprints(TPhysicalSchServer&, TPhysicalPcbServer& Pcb) {
    for (const char* path : {"/d/A.PcbLib", "/d/B.PcbLib"}) {
        TPcbLibrary& library = Pcb.AddLibrary(QLatin1String(path));
        TPcbFootprint* soic = library.AddFootprint(QStringLiteral("SOIC8"));
        library.AddPad(soic, QStringLiteral("1"), {0, 0, 10, 20});
        library.AddPad(soic, QStringLiteral("2"), {50, 0, 60, 20});
        TPcbFootprint* dip = library.AddFootprint(QStringLiteral("DIP8"));
        library.AddPad(dip, QStringLiteral("1"), {0, 0, 60, 60});
        library.Open(dip);
    }
    // Moves pad 2 of B's SOIC8 from {50, 0, 60, 20} to {55, 0, 65, 20}. DIP8 stays equal on both
    // sides, so it can show up in the counts but not in the differences.
    Pcb.Libraries[1]->Footprints[0]->Members[1]->MoveByXY(5, 0);
}

// Whether every library primitive went back to its editor as often as it was taken.
QString HandedBack(TPhysicalSchServer& Sch, TPhysicalPcbServer& Pcb) {
    // Schematic libraries are listed even at 0/0, but a footprint is left out until one of its
    // counts rises. An untouched library can thus be seen in the text, while an untouched
    // footprint is simply absent.
    QStringList counts;
    for (const auto& library : Sch.Libraries)
        counts << QStringLiteral("%1 %2/%3").arg(library->Path).arg(library->TakenBack).arg(library->HandedBack);
    for (const auto& library : Pcb.Libraries)
        for (const auto& footprint : library->Footprints)
            if (footprint->TakenBack || footprint->HandedBack)
                counts << QStringLiteral("%1 %2/%3")
                              .arg(footprint->Identifier)
                              .arg(footprint->TakenBack)
                              .arg(footprint->HandedBack);
    return counts.join(QStringLiteral(", "));
}

// One row of the table-driven test. Draw is a plain function pointer, so the drawing functions
// share one signature and take both servers even where they use one.
struct TKindCase {
    const char* Name;
    TComparatorKind Kind;
    void (*Draw)(TPhysicalSchServer&, TPhysicalPcbServer&);
    const char* Reference;
    const char* Target;
    const char* Differences;
    // Taken back and handed back, of every library drawn so far.
    const char* HandedBack;
};

// The order of the rows matters. They share the fixture's servers and the counts are never reset,
// so the last row still expects the 1/1 of the schematic libraries drawn by the row before it.
const TKindCase cKinds[] = {
    {"sheets", eComparator_PhysicalSchematic, DrawSheets, "/d/A.SchDoc", "/d/B.SchDoc",
     "Extra Schematic Objects:[Net Label RESET] (target)", ""},
    {"boards", eComparator_PhysicalPcb, DrawBoards, "/d/A.PcbDoc", "/d/B.PcbDoc",
     "Extra PCB Objects:Text", ""},
    {"schematic libraries", eComparator_PhysicalSchematicLibrary, DrawSymbols, "/d/A.SchLib", "/d/B.SchLib",
     "Changed Schematic Objects:RES\n  Changed Schematic Objects:\n    Changed Schematic Objects:PinName A",
     "/d/A.SchLib 1/1, /d/B.SchLib 1/1"},
    {"PCB libraries", eComparator_PhysicalPcbLibrary, DrawFootprints, "/d/A.PcbLib", "/d/B.PcbLib",
     "Changed PCB Objects:Footprint SOIC8\n  Changed PCB Objects:", "/d/A.SchLib 1/1, /d/B.SchLib 1/1, DIP8 1/1, DIP8 1/1"},
};

TEST_F(PhysicalComparators, EachKindGivesItsDifferencesWhichOutliveTheComparator) {
    for (const TKindCase& c : cKinds) {
        SCOPED_TRACE(c.Name);
        c.Draw(*Sch, *Pcb);
        Sides(QLatin1String(c.Reference), QLatin1String(c.Target));
        // Messages of the previous row would otherwise be counted against this row's differences.
        Env.ClearLines();
        ASSERT_TRUE(RunDocumentComparator(Manager, c.Kind, false));
        // The comparator is gone: the differences name the objects the manager took.
        EXPECT_EQ(Differences().toStdString(), c.Differences);
        // One message per top-level difference, children not counted: the schematic library row
        // describes three lines but has one difference and so one message.
        EXPECT_EQ(Env.Lines().size(), Manager.Count()) << Env.Lines().join(u'\n').toStdString();
        EXPECT_EQ(HandedBack(*Sch, *Pcb).toStdString(), c.HandedBack);
    }
}

TEST_F(PhysicalComparators, TwoEqualDocumentsGiveNoDifference) {
    DrawBoards(*Sch, *Pcb);
    // Two document objects over the same path. The result is true with nothing found, so true
    // means the comparison ran to its end, not that it found something.
    Sides(QStringLiteral("/d/B.PcbDoc"), QStringLiteral("/d/B.PcbDoc"));
    EXPECT_TRUE(RunDocumentComparator(Manager, eComparator_PhysicalPcb, false));
    EXPECT_EQ(Manager.Count(), 0);
}

TEST_F(PhysicalComparators, AListPairThatStopsMakesTheComparisonFalse) {
    TSchSheet& a = Sch->AddSheet(QStringLiteral("/d/A.SchDoc"));
    TSchSheet& b = Sch->AddSheet(QStringLiteral("/d/B.SchDoc"));
    // Names and positions differ between the sheets, so no label has an equal partner. With 45 on
    // each side the question speaks of 45 differences, not 90.
    for (int32_t i = 0; i < 45; ++i) {
        a.AddObject(sch::eNetLabel, QStringLiteral("A%1").arg(i), {i, 0, i + 5, 5});
        b.AddObject(sch::eNetLabel, QStringLiteral("B%1").arg(i), {i, 100, i + 5, 105});
    }
    for (const int32_t answer : {int32_t(mrNo), int32_t(mrYes)}) {
        SCOPED_TRACE(answer);
        Sides(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
        // A new recorder for each answer, so the count of one question below belongs to this
        // round.
        testing_support::DialogAnswers answers(answer);
        EXPECT_EQ(RunDocumentComparator(Manager, eComparator_PhysicalSchematic, false), answer == mrYes);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QLatin1String("There are up to 45 differences.")))
            << answers.Asked[0].Msg.toStdString();
        // No leaves the manager empty, while yes fills it.
        EXPECT_EQ(Manager.Count() == 0, answer == mrNo);
    }
    // Asked nothing when the differences go to a report.
    Sides(QStringLiteral("/d/A.SchDoc"), QStringLiteral("/d/B.SchDoc"));
    // The prepared answer is No, so a question asked here would show both in the recorder and as a
    // false result.
    testing_support::DialogAnswers answers(mrNo);
    EXPECT_TRUE(RunDocumentComparator(Manager, eComparator_PhysicalSchematic, true));
    EXPECT_TRUE(answers.Asked.empty());
}

TEST_F(PhysicalComparators, TheComparatorGoesWithItsResultsClearedAndTheLibrariesHandedBack) {
    DrawFootprints(*Sch, *Pcb);
    Sides(QStringLiteral("/d/A.PcbLib"), QStringLiteral("/d/B.PcbLib"));
    {
        // The inner block ends the comparator's life before the differences are read again below.
        std::unique_ptr<TDocumentComparator_Abstract> comparator =
            CreateDocumentComparator(eComparator_PhysicalPcbLibrary, Manager);
        ASSERT_TRUE(comparator);
        ASSERT_EQ(comparator->ListPairs().size(), 1u);
        EXPECT_EQ(comparator->ListPairs()[0]->ClassName(), QStringLiteral("TListPair_PCBLibObjects"));
        // Checked before Compare: by the time the comparator is made, both open footprints have
        // been taken back and handed back.
        EXPECT_EQ(HandedBack(*Sch, *Pcb), QStringLiteral("DIP8 1/1, DIP8 1/1")) << "read with the comparator";
        ASSERT_TRUE(comparator->Compare());
        EXPECT_FALSE(comparator->ListPairs()[0]->Pairs().empty());
    }
    EXPECT_EQ(Differences(), QStringLiteral("Changed PCB Objects:Footprint SOIC8\n  Changed PCB Objects:"));
    // The next comparison frees what the last one read.
    Manager.Clear();
    EXPECT_EQ(Manager.Count(), 0);
}

TEST_F(PhysicalComparators, AReadThatRaisesStillHandsEveryLibraryPrimitiveBack) {
    DrawFootprints(*Sch, *Pcb);
    DrawSymbols(*Sch, *Pcb);
    // The target's open footprint, and a pin of the target's resistor, fail as they are read.
    dynamic_cast<TPcbState&>(*Pcb->Libraries[1]->Footprints[1]->Members[0]).RaiseOnRead = true;
    // The first child of B's library is RES, and the first child of RES is its pin.
    auto& resistor = dynamic_cast<TSchState&>(*Sch->Libraries[1]->Children[0]);
    dynamic_cast<TSchState&>(*resistor.Children[0]).RaiseOnRead = true;
    for (const auto& [kind, reference, target] :
         {std::tuple{eComparator_PhysicalPcbLibrary, "/d/A.PcbLib", "/d/B.PcbLib"},
          std::tuple{eComparator_PhysicalSchematicLibrary, "/d/A.SchLib", "/d/B.SchLib"}}) {
        SCOPED_TRACE(reference);
        Sides(QLatin1String(reference), QLatin1String(target));
        testing_support::DialogAnswers boxes(mrOk);
        // The exception does not leave RunDocumentComparator: it comes out as false and a single
        // message box.
        EXPECT_FALSE(RunDocumentComparator(Manager, kind, false));
        ASSERT_EQ(boxes.Asked.size(), 1u);
        EXPECT_TRUE(boxes.Asked[0].Msg.startsWith(QLatin1String("Cannot Compare: "))) << boxes.Asked[0].Msg.toStdString();
        EXPECT_EQ(Manager.Count(), 0);
    }
    // The target is read first: it raised before the reference was read.
    EXPECT_EQ(HandedBack(*Sch, *Pcb), QStringLiteral("/d/A.SchLib 0/0, /d/B.SchLib 1/1, DIP8 1/1"));
}

} // namespace physical_comparators_testing
