// Hashed objects over the in-process editors (testing/PhysicalEditors.h): the PCB hash
// formula with its 32-bit wrap, parameter texts without the entries that change by
// themselves, the bounded parameter buffer, the totals of a tree, the hashed object order
// and the board order of external objects.
#include <gtest/gtest.h>

#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/comparator/PhysicalReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "rtl/util/RT_Numbers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"

using namespace atlasdesk;
using namespace physical_editors;

namespace hashed_objects_testing {

class HashedObjects : public ::testing::Test {
protected:
    // The members below are constructed before this body runs, so both servers exist when they are
    // registered under their names.
    HashedObjects() {
        Env.Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Env.Client->Serve(QStringLiteral("PCB"), Pcb.Get());
    }
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};
    // One document owns the hashed objects of both editors in these tests. It has no project, so
    // what is tested here must get along without one.
    TSourceDocument Document{nullptr, QStringLiteral("/design/Parts.PcbLib")};
    // Bound by calling into Pcb, so it has to be declared after it.
    TPcbBoard& Board = Pcb->AddBoard(QStringLiteral("/design/Main.PcbDoc"));
};

// Each expected value was worked out apart from the code, with unbounded integers: every
// product taken modulo 2^32 as a signed value, the sum then modulo 2^32.
TEST(PcbPrimitiveHash, IsASumOfWrappedProductsKeptIn32Bits) {
    struct Case {
        int32_t Kind;
        std::array<int32_t, 4> Bounds;
        int32_t Layer;
        QString Identifier, Descriptor;
        int32_t Expected;
    };
    // In the second row 100000000 * 1203674 is 120367400000000, or 28025 * 2^32 + 941529600, so
    // 941529600 is kept. In the last row the sum 27244444333 less 6 * 2^32 gives the expected
    // 1474640557.
    const Case cases[] = {
        {4, {0, 0, 0, 0}, 1, QString(), QString(), 134669240},
        // Coordinates whose products with 1203674 leave 32 bits.
        {2,
         {100000000, 200000000, 300000000, 400000000},
         57,
         QStringLiteral("P1"),
         QStringLiteral("Pad P1"),
         959194482},
        {9, {-5000, -3000, 5000, 3000}, 0, QStringLiteral("R10"), QStringLiteral("Component R10"), 358028514},
        // A sum of 27244444333 that leaves 32 bits, and characters beyond 8 bits.
        {5, {10, 20, 30, 40}, 33, QStringLiteral("\u03A9\u00B5"), QString(300, u'x'), 1474640557},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcbPrimitiveHash(c.Kind, c.Bounds, c.Layer, c.Identifier, c.Descriptor), c.Expected)
            << c.Identifier.toStdString();
}

TEST_F(HashedObjects, EntriesThatChangeByThemselvesLeaveTheOwnHashAlone) {
    struct Case {
        const char* What;
        TObjectId Kind;
        std::function<void(TPcbPrimitive&)> Change;
        bool Same;
    };
    // Same says whether the hash must survive the change. The border entry is ignored for a text
    // but counts for a track, so the exclusion depends on the object's kind and not on the entry's
    // name alone.
    const Case cases[] = {
        {"selected", eTrackObject, [](TPcbPrimitive& p) { p.Selected = true; }, true},
        {"another union", eTrackObject, [](TPcbPrimitive& p) { p.UnionIndex = 7; }, true},
        {"text border of a text", eTextObject, [](TPcbPrimitive& p) { p.Extra = "InvertedTTTextBorder=20"; },
         true},
        {"text border of a track", eTrackObject,
         [](TPcbPrimitive& p) { p.Extra = "InvertedTTTextBorder=20"; }, false},
        {"another width", eTrackObject, [](TPcbPrimitive& p) { p.Extra = "Width=12mil"; }, false},
        {"moved", eTrackObject, [](TPcbPrimitive& p) { p.MoveByXY(5, 0); }, false},
    };
    for (const Case& c : cases) {
        TPcbPrimitive* primitive = Board.AddPrimitive(c.Kind, TV6_Layer(1), {0, 0, 100, 10});
        // Gives the border entry a starting value of 10, so the rows that set it to 20 change an
        // entry that was there already. The width row replaces the whole extra text, border
        // included.
        primitive->Extra = QStringLiteral("InvertedTTTextBorder=10");
        // The state before the change is read by a temporary object and the state after it by a
        // new one, so nothing the first object may have kept can enter the comparison.
        const int32_t before = THashedPCBObject(&Document, primitive).OwnHash();
        c.Change(*primitive);
        THashedPCBObject after(&Document, primitive);
        EXPECT_EQ(after.OwnHash() == before, c.Same) << c.What;
        // An own hash of 0 is what an object without text gives. Without this check the rows that
        // expect equality would also pass if nothing had been hashed at all.
        EXPECT_NE(before, 0) << c.What;
        EXPECT_EQ(after.ParameterEntryCount(), 0) << "none before they are filled";
        after.FillParameters();
        QString value;
        EXPECT_FALSE(after.FindParameterEntry(QStringLiteral("selection"), value)) << c.What;
        EXPECT_FALSE(after.FindParameterEntry(QStringLiteral("UnionIndex"), value)) << c.What;
        EXPECT_TRUE(after.FindParameterEntry(QStringLiteral("X1"), value)) << c.What;
        // Compared with the primitive's present bounds and not with a constant, so the moved row
        // checks that the entries were filled from the changed object.
        EXPECT_EQ(value, QString::number(primitive->Bounds[0])) << c.What;
        EXPECT_GE(after.ParameterEntryCount(), 8) << c.What;
    }
    EXPECT_EQ(Pcb->FastParamsDepth, 0) << "every write left the fast mode";
}

TEST_F(HashedObjects, AParameterTextLongerThanItsSpaceFailsAndLeavesTheFastMode) {
    TPcbPrimitive* primitive = Board.AddPrimitive(eTrackObject, TV6_Layer(1), {0, 0, 100, 10});
    // The editor now writes a text 5 longer than the space it announced, so the reader has to
    // notice the mismatch and raise.
    primitive->SpaceShortfall = 5;
    THashedPCBObject object(&Document, primitive);
    EXPECT_THROW(object.OwnHash(), Exception);
    EXPECT_EQ(Pcb->FastParamsEnabled, 1);
    // A depth of 0 after the exception shows that entering the fast mode was balanced by leaving
    // it on the failing path too. Otherwise the editor would stay in that mode for later callers.
    EXPECT_EQ(Pcb->FastParamsDepth, 0);

    // A space out of all measure is refused before any buffer is made.
    primitive->SpaceShortfall = -(1 << 25);
    EXPECT_THROW(object.OwnHash(), Exception);
    // Still the value from the first failure: the refused call changed nothing here. The shortfall
    // of -33554432 stands for an announced space far larger than the text.
    EXPECT_EQ(Pcb->FastParamsEnabled, 1);

    // A text that just fits, with room for its terminating zero.
    primitive->SpaceShortfall = 0;
    // The same object answers properly after two failures, so a failed read must not be remembered
    // as a result. The own hash is the string hash of the parameter text.
    EXPECT_EQ(object.OwnHash(), GetHashID_ForString(object.ParameterText()));
}

TEST_F(HashedObjects, APrimitiveTheEditorLetGoOfHashesAsEmptyText) {
    TPcbPrimitive* primitive = Board.AddPrimitive(ePadObject, TV6_Layer(0), {0, 0, 10, 10});
    THashedPCBObject object(&Document, primitive);
    // Taken while the editor still knows the pad, for the comparison with the image it falls back
    // to afterwards.
    const int32_t image = object.GetImageIndex();
    // Forget ends the lookup by address, not the primitive itself, which the test still reads
    // below. The hashed object must therefore ask the editor again and accept null as the answer.
    Pcb->Forget(primitive->I_ObjectAddress());
    EXPECT_EQ(object.GetPcbPrimitive(), nullptr);
    EXPECT_EQ(object.OwnHash(), 0);
    EXPECT_EQ(object.GetImageIndex(), THashedPCBObject(&Document, nullptr).GetImageIndex());
    EXPECT_NE(image, object.GetImageIndex()) << "a reachable pad shows its kind's image";
    EXPECT_EQ(object.Identifier, primitive->Identifier) << "what was read stays";
}

// Own hashes set by the test, to check the totals' 32-bit sums.
class TFixedHash : public THashedObject {
public:
    TFixedHash(TSourceDocument* AOwner, int32_t AOwn)
        : THashedObject(AOwner)
        , FOwn(AOwn) {}
    // Replaces the read from an editor, so the sums can be checked with numbers chosen close to
    // the 32-bit limits.
    int32_t OwnHash() override { return FOwn; }

private:
    int32_t FOwn;
};

TEST_F(HashedObjects, TotalsSumOwnAndChildrenTotalsIn32Bits) {
    TFixedHash root(&Document, 10);
    // AddChild takes ownership and returns a plain pointer to the child, which stays valid as long
    // as root does. It also sets the child's Parent, checked below.
    auto* a = root.AddChild(std::make_unique<TFixedHash>(&Document, INT32_MAX));
    a->AddChild(std::make_unique<TFixedHash>(&Document, 2));
    auto* b = root.AddChild(std::make_unique<TFixedHash>(&Document, -5));
    // One call on the root fills the whole tree. The children's totals have to be ready before the
    // parent's sum is formed.
    root.ComputeHashes();
    EXPECT_EQ(a->Parent, &root);
    EXPECT_EQ(a->Total, INT32_MIN + 1) << "INT32_MAX + 2 wraps";
    EXPECT_EQ(b->Total, -5);
    EXPECT_EQ(root.ChildrenTotal, INT32_MAX - 3) << "INT32_MIN + 1 - 5 wraps";
    // INT32_MAX - 3 plus the root's own 10 goes 7 past the maximum, which wraps to INT32_MIN + 6.
    EXPECT_EQ(root.Total, INT32_MIN + 6);
    EXPECT_EQ(root.Own, 10);
}

TEST_F(HashedObjects, TheOrderTakesTheFirstDifferenceInItsKeys) {
    // Two calls give objects with equal keys, so whatever a row changes is the sole reason for its
    // result.
    const auto make = [&] {
        auto o = std::make_unique<THashedObject>(&Document);
        o->EditorObjectId = 2;
        o->Identifier = QStringLiteral("P9");
        o->Descriptor = QStringLiteral("Pad");
        o->Bounds = {0, 0, 10, 10};
        o->Total = 100;
        return o;
    };
    struct Case {
        const char* What;
        std::function<void(THashedObject&)> Change;
        int Expected; // the sign of (changed vs. base)
    };
    // Where a row changes two keys they pull in opposite directions, which shows the earlier one
    // deciding. Plain text order would put P10 before P9; natural order compares 10 with 9. The
    // added child leaves Total at 100 because the hashes are not recomputed, so the number of
    // children decides that row.
    const Case cases[] = {
        {"equal", [](THashedObject&) {}, 0},
        {"smaller id, larger total", [](THashedObject& o) { o.EditorObjectId = 1, o.Total = 999; }, -1},
        {"identifier in natural order", [](THashedObject& o) { o.Identifier = "P10"; }, 1},
        {"descriptor", [](THashedObject& o) { o.Descriptor = "Pac"; }, -1},
        {"more children", [&](THashedObject& o) { o.AddChild(std::make_unique<THashedObject>(&Document)); },
         1},
        {"left before top",
         [](THashedObject& o) {
             // Left -1 is below 0 and gives -1, although top 5 is above 0 and would give 1 on its
             // own.
             o.Bounds = {-1, 5, 10, 10};
         },
         -1},
        {"bottom",
         [](THashedObject& o) {
             o.Bounds = {0, 0, 10, 11};
         },
         1},
        {"total", [](THashedObject& o) { o.Total = 99; }, -1},
    };
    for (const Case& c : cases) {
        auto base = make(), changed = make();
        c.Change(*changed);
        EXPECT_EQ(CompareHashedObjects(changed.get(), base.get()), c.Expected) << c.What;
        // Swapping the arguments must turn the sign, or sorting with this comparison would have no
        // consistent order.
        EXPECT_EQ(CompareHashedObjects(base.get(), changed.get()), -c.Expected) << c.What;
    }
    TExternalObject other(&Document);
    auto base = make();
    // A partner that is not a hashed object, or is null, compares as equal instead of being cast
    // and read.
    EXPECT_EQ(CompareHashedObjects(base.get(), &other), 0);
    EXPECT_EQ(CompareHashedObjects(nullptr, base.get()), 0);
}

TEST_F(HashedObjects, BoardPrimitivesSortByTheirHashesAsSignedIntegers) {
    // Declared before the list so that the objects outlive the list that points at them.
    std::vector<std::unique_ptr<TExternalObject>> objects;
    TConnectiveList list(&Document, CompareFirstIntegerFields, 1, 50, 10);
    for (int32_t hash : {5, -3, INT32_MAX, INT32_MIN, 0, 5}) {
        objects.push_back(std::make_unique<TExternalObject>(&Document));
        // The hash is set before Add, so the object already carries its key whenever the list
        // compares it.
        objects.back()->Hash = hash;
        list.Add(objects.back().get());
    }
    QList<int32_t> order;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        order << static_cast<TExternalObject*>(list.GetItem(i))->Hash;
    // The two entries of 5 are both kept. The extreme values rule out a comparison by subtraction:
    // INT32_MIN - 5 does not fit 32 bits and would come out with the wrong sign.
    EXPECT_EQ(order, (QList<int32_t>{INT32_MIN, -3, 0, 5, 5, INT32_MAX}));
    THashedObject hashed(&Document);
    EXPECT_EQ(CompareFirstIntegerFields(objects[0].get(), &hashed), 0);
    EXPECT_EQ(CompareFirstIntegerFields(nullptr, objects[0].get()), 0);
}

TEST_F(HashedObjects, SchematicObjectsHashTheirExportWithoutTheirPlaceInTheOwner) {
    TSchLibrary& library = Sch->AddLibrary(QStringLiteral("/design/Parts.SchLib"));
    TSchComponent* first = library.AddComponent(QStringLiteral("R"));
    TSchComponent* second = library.AddComponent(QStringLiteral("R"));
    TSchObject* line = first->Add(new TSchObject(sch::eLine));
    TSchObject* same = second->Add(new TSchObject(sch::eLine));
    second->Add(new TSchObject(sch::eJunction));
    std::swap(second->Children[0], second->Children[1]); // the line is second there
    // Makes sure the two exports really differ after the swap. If they were equal, the equal
    // hashes on the next line would prove nothing about leaving out the place in the owner.
    ASSERT_NE(line->ExportToParameters(), same->ExportToParameters());
    EXPECT_EQ(THashedSCHObject(&Document, line).OwnHash(), THashedSCHObject(&Document, same).OwnHash());
    same->Text = QStringLiteral("changed");
    EXPECT_NE(THashedSCHObject(&Document, line).OwnHash(), THashedSCHObject(&Document, same).OwnHash());
    EXPECT_EQ(THashedSCHObject(&Document, nullptr).OwnHash(), 0) << "no object, no text";
}

// The schematic server's count of differing properties, which the schematic scores read.
TEST_F(HashedObjects, TheSchematicEditorCountsThePropertiesTwoObjectsDifferIn) {
    TSchSheet& sheet = Sch->AddSheet(QStringLiteral("/design/Main.SchDoc"));
    TSchObject* a = sheet.AddObject(sch::eLabel, QStringLiteral("CLK"), {0, 0, 10, 10});
    TSchObject* b = sheet.AddObject(sch::eLabel, QStringLiteral("CLK"), {0, 0, 10, 10});
    const auto count = [&](bool IgnoreSpatial) {
        return Sch->ReportSchObjectsDifferences(InterfacePtr<ISch_BasicContainer>(a),
                                                InterfacePtr<ISch_BasicContainer>(b), IgnoreSpatial, nullptr);
    };
    EXPECT_EQ(count(false), 0) << "their places in the sheet differ, nothing else";
    b->MoveByXY(5, 0);
    // A move by 5 counts twice because two properties carry the position. Both are spatial, so the
    // count falls to 0 when those are ignored, while the colour set below still counts.
    EXPECT_EQ(count(false), 2) << "location and rectangle";
    EXPECT_EQ(count(true), 0);
    b->Extra = QStringLiteral("Color=255");
    EXPECT_EQ(count(true), 1);
}

TEST_F(HashedObjects, SchematicDescriptorsNameParametersAndListVertices) {
    TSchSheet& sheet = Sch->AddSheet(QStringLiteral("/design/Main.SchDoc"));
    sheet.Unit = sch::eMM;
    TSchParameter* parameter = sheet.AddParameter(QStringLiteral("Value"), QStringLiteral("10k"), {0, 0});
    TSchWire* wire = sheet.AddWire({{0, 0}, {1000000, 0}});
    wire->Description = QStringLiteral("Wire");
    TSchWire* bare = sheet.AddWire({{0, 0}, {0, 2000000}});
    // Builds the expected text with the same formatting function the descriptors are to follow, in
    // the sheet's own unit, so the test does not repeat the number format.
    const auto point = [](int32_t X, int32_t Y) {
        return sch::GetDisplayStringFromLocation({X, Y}, sch::eMM);
    };

    EXPECT_EQ(THashedSCHObject(&Document, parameter).Descriptor, QStringLiteral("Value 10k"));
    EXPECT_EQ(THashedSCHObject(&Document, wire).Descriptor,
              QStringLiteral("Wire|") + point(0, 0) + point(1000000, 0));
    EXPECT_EQ(THashedSCHObject(&Document, bare).Descriptor, point(0, 0) + point(0, 2000000))
        << "no bar without a text";
    // Guards the helper itself. Were it to return empty text, the vertex comparisons above could
    // pass without a coordinate in them.
    EXPECT_TRUE(point(1000000, 0).startsWith(u'(') && point(1000000, 0).contains(QStringLiteral("mm")));
    THashedSCHObject read(&Document, wire);
    EXPECT_EQ(read.EditorObjectId, sch::eWire);
    // The wire's bounds come from its two vertices; a horizontal wire has equal top and bottom.
    EXPECT_EQ(read.Bounds, (std::array<int32_t, 4>{0, 0, 1000000, 0}));
    EXPECT_EQ(read.GetLongDescriptor(), read.Descriptor);
}

TEST_F(HashedObjects, APrimitiveOfAFootprintShowsItsFootprintFirst) {
    TPcbLibrary& library = Pcb->AddLibrary(QStringLiteral("/design/Parts.PcbLib"));
    TPcbFootprint* footprint = library.AddFootprint(QStringLiteral("SOIC8"));
    TPcbPrimitive* pad = library.AddPad(footprint, QStringLiteral("1"), {0, 0, 10, 10});
    THashedPCBObject tree(&Document, footprint);
    THashedPCBObject* child = tree.AddPCBChild(&Document, pad);
    // Puts a pad beneath a pad, so the footprint is two levels up. Navigation has to climb past
    // the direct parent to find SOIC8.
    THashedPCBObject* grandchild = child->AddPCBChild(&Document, pad);
    THashedPCBObject free(&Document, Board.AddPrimitive(eTrackObject, TV6_Layer(1), {0, 0, 5, 5}));

    for (THashedPCBObject* object : {grandchild, &tree, &free}) {
        // Processes and Shown are emptied for each object, but Navigations is left to grow, which
        // is why the count after the loop is 3.
        Env.Client->Processes.clear();
        Env.Client->Shown.clear();
        object->NavigateTo();
        const bool inFootprint = object != &free;
        EXPECT_EQ(Env.Client->Shown, inFootprint ? QStringList{Document.FullPath()} : QStringList());
        EXPECT_EQ(Env.Client->Processes,
                  inFootprint ? QStringList{QStringLiteral("PCB:GotoLibraryComponent FootPrint=SOIC8")}
                              : QStringList());
    }
    EXPECT_EQ(Env.Client->Navigations.size(), 3u) << "the model's own navigation each time";
}

} // namespace hashed_objects_testing
