// "Update From PCB Libraries": the objects of a placed footprint and its library footprint
// as attribute strings, normalised, matched and split, and the change orders of the items.
#include <gtest/gtest.h>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"

using namespace atlasdesk;

namespace {

// The text is the raw Name=Value list separated by bars, before TPCBObjectHolder::Create
// normalises it.
struct TObjectText {
    TObjectId Kind;
    QString Text;
};

// An item of a board part with footprint "SOIC8" and, when given, a design part; the
// library footprint counts as loaded.
class TItemFixture {
public:
    // Without a design footprint the Design pointer stays null and Item.Footprint is left unset,
    // so the item has a board part alone. With one, the design part may carry another name than
    // the board's SOIC8, which is how a test gets names that disagree.
    explicit TItemFixture(const QString& DesignFootprint = QString()) {
        Board = &design.Part(design.Sheet(QStringLiteral("Board.PcbDoc")), QStringLiteral("U1"));
        design.Model(*Board, QStringLiteral("SOIC8:PCBLIB"));
        if (!DesignFootprint.isEmpty()) {
            Design = &design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("U1"));
            design.Model(*Design, DesignFootprint + QStringLiteral(":PCBLIB"));
            // The item owns its Footprint through a unique pointer, so it gets a clone and the
            // design part keeps its own implementation.
            Item.Footprint = Design->GetCurrentImplementation(QStringLiteral("PCBLIB"))->Clone(nullptr);
        }
        Item.BoardPart = Board;
        Item.DesignPart = Design;
        Item.LibraryFootprintLoaded = true;
    }
    // Inside this method Board is the flag, not the member pointer of that name: true fills the
    // board list, false the library list. Call it before Compare, which works on the lists as
    // filled so far.
    void Add(bool Board, const std::vector<TObjectText>& Objects) {
        for (const TObjectText& object : Objects)
            TFootprintComparisonData::AddHolder(Board ? Item.BoardObjects : Item.LibraryObjects,
                                                TPCBObjectHolder::Create(object.Kind, object.Text, Options));
    }
    // The tolerance comes from the same Options the holders were created with. The outcome is read
    // afterwards from Item.Result and from the comparator's lists.
    void Compare() { Item.Comparator->Compare(Options.UnitTolerance); }

    // Board, Design and the item's part pointers refer to parts made by this builder. It is
    // declared first so that, members being destroyed in reverse order, it outlives the item.
    testing_support::TDesignBuilder design;
    TPart* Board = nullptr;
    TPart* Design = nullptr;
    TComparisonOptions Options;
    TFootprintComparisonData Item;
};

// Put on both sides, this object pairs with itself at full similarity, so a case's counts come
// from its other objects alone.
const TObjectText cComponent{eComponentObject, QStringLiteral("Description=SO-8|Height=60mil")};

// Flattens the three lists of SplitAttributes into one string to compare: shared names first as
// "Name=board|library", then those of one side with a "board " or "library " prefix, joined by
// semicolons. The expected "PasteExpansion=4mil|5mil" also shows that attributes with equal values
// are not listed.
QString Split(const TFootprintComparator& Comparator, const TFootprintMatchedPair& Pair) {
    std::vector<TSplitAttribute> common, board, library;
    Comparator.SplitAttributes(Pair, common, board, library);
    QStringList texts;
    for (const auto& a : common)
        texts << a.Name + u'=' + a.BoardValue + u'|' + a.LibraryValue;
    for (const auto& a : board)
        texts << QStringLiteral("board ") + a.Name + u'=' + a.BoardValue;
    for (const auto& a : library)
        texts << QStringLiteral("library ") + a.Name + u'=' + a.LibraryValue;
    return texts.join(u';');
}

} // namespace

// The Part's cases: what the comparison of one item gives.
TEST(PCBLibraryUpdateManager, ComparisonOfOneItem) {
    // FirstSplit is checked just for cases that yield a modified pair; elsewhere its value has no
    // effect.
    struct TCase {
        const char* Name;
        std::vector<TObjectText> Board, Library;
        uint8_t Result;
        int32_t ModifiedPairs, BoardOnly, LibraryOnly, Skipped;
        const char* FirstSplit;
    };
    // The component goes in after the 150 vias and must still find its partner. The 151 board
    // objects then add up as 100 listed as board only, 50 skipped and 1 paired, with nothing left
    // over on the library side.
    std::vector<TObjectText> vias;
    for (int i = 0; i < 150; ++i)
        vias.push_back({eViaObject, QStringLiteral("X=%1mil|Y=0mil|Size=20mil").arg(i * 10)});
    vias.push_back(cComponent);
    // Pairing needs a similarity above 75. In the paste expansion case cCS is dropped and Round
    // equals ROUND, so four of the five remaining attributes agree, which gives 80 and a modified
    // pair. With three of four equal the result is exactly 75, and both pads end up unpaired, one
    // on each side.
    const TCase cases[] = {
        {"distances within the display precision",
         {{ePadObject, QStringLiteral("Name=1|X=100.0004mil|Y=0mil|Selection=True")}, cComponent},
         {{ePadObject, QStringLiteral("Name=1|X=100mil|Y=0mil|Selection=False")}, cComponent},
         TFootprintComparisonData::eIdentical,
         0,
         0,
         0,
         0,
         ""},
        {"a pad's paste expansion",
         {{ePadObject, QStringLiteral("Name=1|X=0mil|Y=0mil|Shape=Round|cPE=4mil|cCS=1")}, cComponent},
         {{ePadObject, QStringLiteral("Name=1|X=0mil|Y=0mil|Shape=ROUND|cPE=5mil|cCS=2")}, cComponent},
         TFootprintComparisonData::eDifferent,
         1,
         0,
         0,
         0,
         "PasteExpansion=4mil|5mil"},
        {"an extra track and a missing arc",
         {{eTrackObject, QStringLiteral("X1=0mil|X2=10mil")}, cComponent},
         {{eArcObject, QStringLiteral("X=0mil|Radius=10mil")}, cComponent},
         TFootprintComparisonData::eDifferent,
         0,
         1,
         1,
         0,
         ""},
        {"150 vias against none",
         vias,
         {cComponent},
         TFootprintComparisonData::eDifferent,
         0,
         100,
         0,
         50,
         ""},
        {"a similarity of exactly 75 pairs nothing",
         {{ePadObject, QStringLiteral("A=1|B=2|C=3|D=4")}, cComponent},
         {{ePadObject, QStringLiteral("A=1|B=2|C=3|D=5")}, cComponent},
         TFootprintComparisonData::eDifferent,
         0,
         1,
         1,
         0,
         ""},
        {"a changed height pairs the components",
         {cComponent},
         {{eComponentObject, QStringLiteral("Description=SO-8|Height=62mil")}},
         TFootprintComparisonData::eDifferent,
         1,
         0,
         0,
         0,
         "Height=60mil|62mil"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each case keeps objects and results of the previous one out of the
        // counts.
        TItemFixture fixture;
        fixture.Add(true, c.Board);
        fixture.Add(false, c.Library);
        fixture.Compare();
        const TFootprintComparator& comparator = *fixture.Item.Comparator;
        EXPECT_EQ(fixture.Item.Result, c.Result);
        const auto modified = comparator.ModifiedPairs();
        EXPECT_EQ(int32_t(modified.size()), c.ModifiedPairs);
        EXPECT_EQ(int32_t(comparator.BoardOnly.size()), c.BoardOnly);
        EXPECT_EQ(int32_t(comparator.LibraryOnly.size()), c.LibraryOnly);
        // The number of objects left out, not half of it.
        EXPECT_EQ(fixture.Item.SkippedCount(), c.Skipped);
        // front() on an empty vector is undefined, hence the guard. A modified pair must lie below
        // 100, since a full match is no modification.
        if (!modified.empty()) {
            EXPECT_LT(modified.front()->Percentage, 100);
            EXPECT_EQ(Split(comparator, *modified.front()).toStdString(), c.FirstSplit);
        }
    }
}

TEST(PCBLibraryUpdateManager, NamesThatDisagreeAndMissingFootprintsAreNotCompared) {
    {
        // The board part has SOIC8 and the item's footprint is SOIC14. Both sides get the same
        // object, so a comparison that ran in spite of the names would report identical
        // footprints.
        TItemFixture fixture(QStringLiteral("SOIC14"));
        fixture.Add(true, {cComponent});
        fixture.Add(false, {cComponent});
        fixture.Compare();
        EXPECT_FALSE(fixture.Item.NamesAgree());
        EXPECT_EQ(fixture.Item.Result, TFootprintComparisonData::eNotCompared);
    }
    {
        // Two empty lists of a footprint not found are no identical footprints.
        TItemFixture fixture;
        // The fixture's constructor sets this flag, so it has to be cleared before Compare.
        fixture.Item.LibraryFootprintLoaded = false;
        fixture.Compare();
        EXPECT_EQ(fixture.Item.Result, TFootprintComparisonData::eNotCompared);
    }
}

TEST(PCBLibraryUpdateManager, SimilarityAndToleranceRules) {
    TComparisonOptions options;
    const auto holder = [&](TObjectId Kind, const char* Text) {
        return TPCBObjectHolder::Create(Kind, QString::fromLatin1(Text), options);
    };
    // Each string holds one attribute, read back as Attributes[0]. A difference as large as the
    // tolerance already counts as unequal: 1.001mil against 1mil fails at 0.001 and passes at
    // 0.002. Text is compared without regard to case, and a distance does not equal a bare number.
    const struct {
        const char* Board;
        const char* Library;
        double Tolerance;
        bool Equal;
    } attributes[] = {
        {"X=1.0004mil", "X=1mil", 0.001, true},        {"X=1.001mil", "X=1mil", 0.001, false},
        {"X=1.001mil", "X=1mil", 0.002, true},         {"Shape=Round", "Shape=ROUND", 0.001, true},
        {"Shape=Round", "Shape=Square", 0.001, false}, {"X=1mil", "X=1", 0.001, false},
    };
    for (const auto& a : attributes) {
        const auto b = holder(ePadObject, a.Board), l = holder(ePadObject, a.Library);
        EXPECT_EQ(TFootprintComparator::AttributesEqual(b->Attributes[0], l->Attributes[0], a.Tolerance),
                  a.Equal)
            << a.Board << " " << a.Library << " " << a.Tolerance;
    }
    // Attributes are matched by name, not position, and an extra one on the library side costs
    // nothing: A and B both found gives 100 despite C. For components a differing Description or
    // Height takes off 12 each, so 100 becomes 88 or 76, and even with both changed the value
    // stays above 75.
    const struct {
        TObjectId Kind;
        const char* Board;
        const char* Library;
        double Similarity;
    } similarities[] = {
        {ePadObject, "A=1|B=2|C=3|D=4", "A=1|B=2|C=3|D=5", 75},
        {ePadObject, "A=1|B=2", "B=2|A=1|C=3", 100},
        {ePadObject, "A=1|B=2", "C=1", 0},
        {eComponentObject, "Description=x|Height=1mil", "Description=y|Height=2mil", 76},
        {eComponentObject, "Description=x|Height=1mil", "Description=x|Height=2mil", 88},
    };
    for (const auto& s : similarities)
        EXPECT_DOUBLE_EQ(
            TFootprintComparator::Similarity(*holder(s.Kind, s.Board), *holder(s.Kind, s.Library), 0.001),
            s.Similarity)
            << s.Board;
}

TEST(PCBLibraryUpdateManager, AttributeStringsAreNormalisedByKindAndUnit) {
    TComparisonOptions imperial, metric;
    // With this unit distances are converted to millimetres, so 100mil becomes 2.54mm in the key.
    metric.Unit = 0;
    // The rows show three effects: cached and expansion values get readable names, bookkeeping
    // such as UnionIndex or DAISYCHAIN disappears, and distances are converted to the chosen unit.
    // The text row that passes StringsDiffer keeps just its Text, while the row without it keeps
    // X1 as well. Options is a reference, so both option objects must outlive the table.
    const struct {
        TObjectId Kind;
        const char* Text;
        const TComparisonOptions& Options;
        bool StringsDiffer;
        const char* Key;
    } cases[] = {
        {ePadObject, "Name=1|cPEV=1mil|cSEV=2mil|cPE=3mil|cSE=4mil|cCS=1|DAISYCHAIN=x|UnionIndex=3", imperial,
         false, "Name=1|PasteCache=1mil|SolderCache=2mil|PasteExpansion=3mil|SolderExpansion=4mil"},
        {eTextObject, "Text=.Designator|X1=10mil|Y1=0mil|X2=30mil|Y2=5mil|WideString=x", imperial, true,
         "Text=.Designator"},
        {eTextObject, "Text=R1|X1=10mil|InvertedTTTextBorder=2mil", imperial, false, "Text=R1|X1=10mil"},
        {eComponentBodyObject, "Model.2d.X=5mil|Model.2d.Y=6mil|Height=7mil", imperial, false, "Height=7mil"},
        {eTrackObject, "Width=100mil|Layer=Top", metric, false, "Width=2.54mm|Layer=Top"},
        {eTrackObject, "Width=0.0394mil", metric, false, "Width=0.001mm"},
    };
    // The last row depends on the rounding: 0.0394mil is 0.00100076mm, which at five decimals is
    // written as 0.001mm.
    SetUnitPrecision(eMetric, 5);
    for (const auto& c : cases) {
        const auto h =
            TPCBObjectHolder::Create(c.Kind, QString::fromLatin1(c.Text), c.Options, c.StringsDiffer);
        EXPECT_EQ(h->Key.toStdString(), c.Key) << c.Text;
    }
    const auto width = TPCBObjectHolder::Create(eTrackObject, QStringLiteral("Width=100mil"), metric);
    const auto* coord = std::get_if<TCoordParameter>(&width->Attributes[0]);
    // An attribute is a variant, and get_if gives null when it holds another alternative; stopping
    // here keeps the lines below from dereferencing null.
    ASSERT_NE(coord, nullptr);
    // Coord stays in internal units of 10000 to the mil whatever the display unit is, so 100mil
    // gives 1000000. UnitValue carries the converted figure.
    EXPECT_EQ(coord->Coord, 1000000);
    EXPECT_DOUBLE_EQ(coord->UnitValue, 2.54);
}

TEST(PCBLibraryUpdateManager, UnprocessedItemsAndTheirReasons) {
    testing_support::TDesignBuilder design;
    TPart& designOnly = design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("R7"));
    TPart& bare = design.Part(design.Sheet(QStringLiteral("Board.PcbDoc")), QStringLiteral("R8"));
    {
        // This item has neither a board part nor a footprint, yet the reason names the board: the
        // absent board part takes precedence over the absent footprint.
        TFootprintComparisonData item;
        item.DesignPart = &designOnly;
        EXPECT_EQ(item.UnprocessedReason().toStdString(), "Unprocessed component : R7 not found on PCB.");
    }
    {
        TFootprintComparisonData item;
        // With the board part set and Footprint still null, the reason moves on to the footprint.
        item.BoardPart = &bare;
        EXPECT_EQ(item.UnprocessedReason().toStdString(), "Unprocessed component : Missing Footprint in R8");
    }
    {
        // Without the library modules no library holds the footprint.
        TFootprintComparisonData item;
        item.BoardPart = &bare;
        item.Footprint = std::make_unique<TComponentImplementation>(nullptr, &bare);
        item.Footprint->ModelName = QStringLiteral("RES0805");
        EXPECT_EQ(item.UnprocessedReason().toStdString(),
                  "Unprocessed component : Footprint RES0805 not found in R8");
    }
}

TEST(PCBLibraryUpdateManager, WithoutProcessableItemsNoDifferencesAreDetected) {
    testing_support::TDesignBuilder design;
    TFootprintComparisonManager manager(nullptr, nullptr);
    TPart& board = design.Part(design.Sheet(QStringLiteral("Board.PcbDoc")), QStringLiteral("U1"));
    design.Model(board, QStringLiteral("SOIC8:PCBLIB"));
    // An identical item and one whose footprint no library holds: neither becomes an order.
    TFootprintComparisonData* same = manager.AddItem(&board, nullptr);
    // The result is set by hand, without running Compare, because AddModifications is what is
    // under test.
    same->Result = TFootprintComparisonData::eIdentical;
    TFootprintComparisonData* missing = manager.AddItem(&board, nullptr);
    missing->Footprint = std::make_unique<TComponentImplementation>(nullptr, &board);
    missing->Footprint->ModelName = QStringLiteral("SOIC8");
    TChangeManager changes(&design.Project(), &design.Project());
    EXPECT_EQ(manager.AddModifications(changes), 0);
    // Must exist before CreateECO, which shows a message: the object answers it with mrOk and
    // records it in Asked.
    testing_support::DialogAnswers answers(mrOk);
    // Having nothing to change still counts as success, so true is expected along with the
    // message.
    EXPECT_TRUE(manager.CreateECO());
    ASSERT_FALSE(answers.Asked.empty());
    EXPECT_EQ(answers.Asked.back().Msg.toStdString(), "No differences were detected.");
}
