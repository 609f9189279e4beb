// The model's list: duplicates modes, sorting and resorting, packing, freeing, natural
// order of names.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"

using namespace atlasdesk;

namespace {

// Checks how a TConnectiveList places, finds, reorders and drops items, depending on its compare
// routine and duplicates mode. In mode 0 an equal item is ignored and the index of the held one
// returned, in mode 1 it goes in front of its equals, and in mode 2 it is refused with an error.
// Lists hold bare pointers, so TNamed owns the parameters and must outlive any reading of them
// through a list. NamesOf turns a list into text that can be compared in one step.
struct TNamed {
    std::vector<std::unique_ptr<TParameter>> Items;
    TParameter* Make(const QString& name, const QString& value = {}) {
        Items.push_back(std::make_unique<TParameter>(nullptr));
        Items.back()->Name = name;
        Items.back()->Value = value;
        return Items.back().get();
    }
};

// The cast is unchecked, so pass only lists of parameters. A value is added after a colon only
// when there is one: A with value 1 reads "A:1", B without a value reads "B", and an empty slot
// reads "nil".
QStringList NamesOf(const TConnectiveList& list) {
    QStringList names;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* p = static_cast<TParameter*>(list.GetItem(i));
        names << (p ? p->Name + (p->Value.isEmpty() ? QString() : u':' + p->Value) : u"nil"_qs);
    }
    return names;
}

} // namespace

TEST(ModelLists, EmptyListAndNil) {
    TConnectiveList list(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    TNamed n;
    list.Insert(0, n.Make(u"A"_qs));
    EXPECT_EQ(list.GetCount(), 0) << "Insert before any Add does nothing";
    // Adding null stores nothing and answers -1, yet it creates the inner list, which is why
    // GetItem(0) returned null above and throws below.
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.ObjectId, eIdConnectiveList);
    EXPECT_THROW(list.GetItem(0), EListError) << "once the inner list exists, indexes are checked";
}

TEST(ModelLists, DuplicatesModes) {
    struct TCase {
        uint8_t Mode;
        QStringList Expected;
        int32_t SecondIndex;
    } cases[] = {
        {0, {u"A:1"_qs, u"B"_qs}, 0},
        {1, {u"A:2"_qs, u"A:1"_qs, u"B"_qs}, 0},
    };
    for (const TCase& c : cases) {
        TNamed n;
        TConnectiveList list(nullptr, CompareParameterNames, c.Mode, 4, 4);
        list.Add(n.Make(u"B"_qs));
        list.Add(n.Make(u"A"_qs, u"1"_qs));
        // Both modes answer 0 for different reasons: mode 0 gives the index of the "A" already
        // held, mode 1 that of the new "a" placed in front of it.
        EXPECT_EQ(list.Add(n.Make(u"a"_qs, u"2"_qs)), c.SecondIndex) << int(c.Mode);
        QStringList names = NamesOf(list);
        // The order ignores case but the text comparison below does not, so the leading "a:2" is
        // raised to "A:2".
        if (c.Mode == 1) names[0] = names[0].toUpper();
        EXPECT_EQ(names, c.Expected) << int(c.Mode);
        int32_t index = -1;
        TParameter* probe = n.Make(u"A"_qs);
        // The probe was never added; Find matches by the compare routine and answers the first of
        // several equals.
        EXPECT_TRUE(list.Find(probe, index));
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(list.Find(n.Make(u"AA"_qs), index));
        // After a miss the index is where the item would go: behind one A in mode 0 and behind two
        // in mode 1, before B in both.
        EXPECT_EQ(index, c.Mode == 1 ? 2 : 1);
    }
    TNamed n;
    TConnectiveList refusing(nullptr, CompareParameterNames, 2, 4, 4);
    refusing.Add(n.Make(u"A"_qs));
    try {
        refusing.Add(n.Make(u"A"_qs));
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), u"Attempt to add duplicate value"_qs);
    }
    // The refused item must not stay behind in the list.
    EXPECT_EQ(refusing.GetCount(), 1);
}

TEST(ModelLists, SortThenAddResortPackFreeAndClear) {
    TNamed n;
    TConnectiveList list(nullptr, CompareParameterNames, 1, 4, 4);
    for (const char* name : {"item10", "Item2", "item1"})
        list.Add(n.Make(QString::fromLatin1(name)));
    EXPECT_EQ(NamesOf(list), (QStringList{u"item1"_qs, u"Item2"_qs, u"item10"_qs})) << "Item2 before item10";
    // Sort uses this routine once and does not replace the list's own, which Resort goes back to
    // below.
    list.Sort([](TAbstractObject* a, TAbstractObject* b) { return -CompareParameterNames(a, b); });
    EXPECT_EQ(NamesOf(list), (QStringList{u"item10"_qs, u"Item2"_qs, u"item1"_qs}));
    // Add still uses the list's own order, on a list that is no longer in it.
    list.Add(n.Make(u"item3"_qs));
    // Only the count is checked, since a search by the list's own order has no proper place to
    // find in a reversed list.
    EXPECT_EQ(list.GetCount(), 4);
    // Slot 1 still holds Item2, because item3 went in behind it; the final order therefore lacks
    // Item2.
    list.ClearItem(1);
    list.Resort();
    EXPECT_EQ(NamesOf(list), (QStringList{u"item1"_qs, u"item3"_qs, u"item10"_qs})) << "ordered, nil dropped";

    TConnectiveList plain(nullptr);
    plain.Add(n.Make(u"x"_qs));
    plain.Add(n.Make(u"y"_qs));
    plain.Add(n.Make(u"z"_qs));
    // ClearItem empties a slot without closing the gap, so z is still at index 2 for the next
    // call.
    plain.ClearItem(0);
    plain.ClearItem(2);
    std::vector<TAbstractObject*> copied;
    plain.CopyToList(copied);
    // The copy includes the two empty slots; only Pack removes them.
    EXPECT_EQ(copied.size(), 3u);
    plain.Pack();
    EXPECT_EQ(NamesOf(plain), QStringList{u"y"_qs});

    // Freeing a list leaves its items; FreeAndClear frees them.
    auto owned = std::make_unique<TConnectiveList>(nullptr);
    auto* p = new TParameter(nullptr);
    // The serial number is taken while the object lives, because after FreeAndClear the pointer
    // must not be followed and only a lookup by number can tell whether the object is gone.
    const int64_t id = p->SerialId();
    owned->Add(p);
    owned.reset();
    ASSERT_EQ(TAbstractObject::FindLiveObject(id), p);
    TConnectiveList freeing(nullptr);
    freeing.Add(p);
    freeing.FreeAndClear();
    EXPECT_EQ(TAbstractObject::FindLiveObject(id), nullptr);
    EXPECT_EQ(freeing.GetCount(), 0);
}

TEST(ModelLists, CompareRoutinesAndStringLists) {
    EXPECT_LT(CompareStrings(u"Item2"_qs, u"item10"_qs), 0);
    EXPECT_EQ(CompareStrings(u"ABC"_qs, u"abc"_qs), 0);
    // A positive result puts the first byte after the second, so larger bytes come first.
    EXPECT_EQ(CompareBytesDescending(1, 2), 1);
    EXPECT_EQ(CompareBytesDescending(2, 1), -1);
    EXPECT_EQ(CompareParameterNames(nullptr, nullptr), 0);

    TSortedUniqueStringList unique;
    unique.Add(u"b"_qs);
    EXPECT_EQ(unique.Add(u"a"_qs), 0);
    // Adding "b" again answers the index of the one already held and leaves the count at 2.
    EXPECT_EQ(unique.Add(u"b"_qs), 1);
    EXPECT_EQ(unique.Count(), 2);
    TSortedStringList accepting;
    accepting.Add(u"b"_qs);
    accepting.Add(u"b"_qs);
    EXPECT_EQ(accepting.Count(), 2);
}

// Design intent orders: rules by kind first, then their texts in a fixed order; rooms,
// entities and classes by name, naturally and without regard to case.
TEST(ModelLists, DesignIntentOrders) {
    EXPECT_EQ(::CompareIntegers(-5, 3), -1);
    // The difference of these two values does not fit in int32_t, so a routine that merely
    // subtracts could give the wrong sign.
    EXPECT_EQ(::CompareIntegers(INT32_MAX, INT32_MIN), 1);
    EXPECT_EQ(::CompareIntegers(7, 7), 0);

    struct TRuleCase {
        uint8_t KindA, KindB;
        const char* FieldA; // "field=text" set on rule A; rule B keeps the defaults
        int Expected;
    };
    // Where B's field is empty, any text on A sorts after it. The scopes start as "All" instead,
    // so "Aardvark" comes before it and "all" equals it, case being ignored.
    const TRuleCase rules[] = {
        {1, 2, "Description=zzz", -1}, // kind decides before any text
        {3, 2, "", 1},
        {1, 1, "", 0},
        {1, 1, "UniqueId=B", 1},
        {1, 1, "Attributes=a", 1},
        {1, 1, "RuleName=Rule10", 1},
        {1, 1, "Scope1Expression=Aardvark", -1}, // "All" is B's scope
        {1, 1, "Scope2Expression=all", 0},
        {1, 1, "Description=x", 1},
    };
    for (const TRuleCase& c : rules) {
        TLogicalRule a(nullptr, c.KindA), b(nullptr, c.KindB);
        // The text is split at the first "=": "Description=zzz" gives the field and "zzz". An
        // empty entry matches no field, so both rules keep their defaults.
        const QString field = QString::fromLatin1(c.FieldA).section(u'=', 0, 0);
        const QString text = QString::fromLatin1(c.FieldA).section(u'=', 1);
        if (field == u"UniqueId"_qs) a.UniqueId = text;
        if (field == u"Attributes"_qs) a.Attributes = text;
        // This case also names B, so that Rule10 against rule9 tests number order; as plain text
        // "1" would come before "9".
        if (field == u"RuleName"_qs) a.RuleName = text, b.RuleName = u"rule9"_qs;
        if (field == u"Scope1Expression"_qs) a.Scope1Expression = text;
        if (field == u"Scope2Expression"_qs) a.Scope2Expression = text;
        if (field == u"Description"_qs) a.Description = text;
        EXPECT_EQ(CompareRules(&a, &b), c.Expected) << c.KindA << ' ' << c.KindB << ' ' << c.FieldA;
    }
    TLogicalRule rule(nullptr, 1);
    // A missing rule compares as equal instead of being followed.
    EXPECT_EQ(CompareRules(&rule, nullptr), 0);

    // A document's lists keep these orders.
    TSourceDocument document(nullptr, u"/tmp/Orders.SchDoc"_qs);
    const char* names[] = {"Room10", "room2", "Room1"};
    for (const char* name : names) {
        auto* room = new TRoom(&document);
        room->RoomName = QLatin1String(name);
        // All three rooms share one scope, so only their names can decide the order.
        room->Scope1Expression = u"InComponentClass('Zeta')"_qs;
        document.Rooms.Add(room);
        auto* entity = new TVHDLEntity(&document);
        entity->Name = QLatin1String(name);
        document.VHDLEntities.Add(entity);
        auto* netClass = new TNetClass(&document);
        netClass->Name = QLatin1String(name);
        document.NetClasses.Add(netClass);
    }
    for (uint8_t kind : {uint8_t(9), uint8_t(0), uint8_t(4)})
        document.Rules.Add(new TLogicalRule(&document, kind));
    // The name routine is a template parameter because each call passes a different lambda, with
    // the cast that fits its list.
    const auto order = [](const TConnectiveList& list, auto name) {
        QStringList out;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out << name(list.GetItem(i));
        return out;
    };
    const QStringList expected{u"Room1"_qs, u"room2"_qs, u"Room10"_qs};
    EXPECT_EQ(order(document.Rooms, [](TAbstractObject* o) { return static_cast<TRoom*>(o)->RoomName; }),
              expected);
    EXPECT_EQ(
        order(document.VHDLEntities, [](TAbstractObject* o) { return static_cast<TVHDLEntity*>(o)->Name; }),
        expected);
    EXPECT_EQ(order(document.NetClasses, [](TAbstractObject* o) { return static_cast<TNetClass*>(o)->Name; }),
              expected);
    EXPECT_EQ(
        order(document.Rules,
              [](TAbstractObject* o) { return QString::number(static_cast<TLogicalRule*>(o)->RuleKind); }),
        QStringList({u"0"_qs, u"4"_qs, u"9"_qs}));
}

// Large lists are kept in blocks: order, index access, deletion and duplicates must hold
// across many blocks and their splits.
TEST(ModelLists, ManyItemsInRandomOrder) {
    std::vector<std::unique_ptr<TConnective>> objects;
    for (int i = 0; i < 5000; ++i)
        objects.push_back(std::make_unique<TConnective>(nullptr));
    std::vector<TAbstractObject*> shuffled;
    for (auto& o : objects)
        shuffled.push_back(o.get());
    // The fixed seed gives the same shuffle on every run. Unsigned arithmetic wraps without harm,
    // and the shift drops the low bits, which repeat soonest in a generator of this kind.
    uint32_t seed = 12345;
    for (size_t i = shuffled.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(shuffled[i], shuffled[(seed >> 8) % (i + 1)]);
    }
    TConnectiveList list(nullptr, CompareObjectAddresses, 0, 16, 16);
    for (TAbstractObject* o : shuffled) {
        const int32_t index = list.Add(o);
        ASSERT_EQ(list.GetItem(index), o);
    }
    EXPECT_EQ(list.Add(shuffled[17]), list.IndexOf(shuffled[17])) << "mode 0 answers the equal item";
    ASSERT_EQ(list.GetCount(), 5000);
    // The sorted list must match the order of creation, so the compare routine has to rank an
    // older object before a newer one.
    for (int32_t i = 0; i < 5000; ++i)
        ASSERT_EQ(list.GetItem(i), objects[static_cast<size_t>(i)].get()) << i;
    // Going from the top down keeps the indexes still to be visited valid, as a deletion shifts
    // only the items above it. Indexes 4999, 4996 and so on down to 1 go, 1667 items in all,
    // leaving 3333.
    for (int32_t i = 4999; i >= 0; i -= 3)
        list.Delete(i);
    // Strictly less also rules out an item left in the list twice.
    for (int32_t i = 1; i < list.GetCount(); ++i)
        ASSERT_LT(CompareObjectAddresses(list.GetItem(i - 1), list.GetItem(i)), 0);
    int32_t index = -1;
    // Object 2 was not at a deleted index, so it must still be found, now at a lower position.
    EXPECT_TRUE(list.Find(objects[2].get(), index));
    EXPECT_EQ(list.GetItem(index), objects[2].get());
    // Insert obeys the given index and ignores the order: the newest object, deleted above, goes
    // to the front.
    list.Insert(0, objects[4999].get());
    EXPECT_EQ(list.GetItem(0), objects[4999].get());
}

// Items added in the list's order go at the end at once; an equal one still goes in front
// of its equals (or is ignored, or refused), whatever came before.
TEST(ModelLists, ItemsAddedInOrderKeepEachModesRule) {
    struct TCase {
        uint8_t Mode;
        QStringList Expected;
    } cases[] = {
        {0, {u"A"_qs, u"B:1"_qs, u"C"_qs}},
        {1, {u"A"_qs, u"B:2"_qs, u"B:1"_qs, u"C"_qs}},
    };
    for (const TCase& c : cases) {
        TNamed n;
        TConnectiveList list(nullptr, CompareParameterNames, c.Mode, 4, 4);
        EXPECT_EQ(list.Add(n.Make(u"A"_qs)), 0);
        EXPECT_EQ(list.Add(n.Make(u"B"_qs, u"1"_qs)), 1);
        // The new B equals the last item, so it may not simply be appended. Index 1 is the held
        // "B:1" in mode 0, and the new "B:2" in front of it in mode 1.
        EXPECT_EQ(list.Add(n.Make(u"B"_qs, u"2"_qs)), 1);
        list.Add(n.Make(u"C"_qs));
        EXPECT_EQ(NamesOf(list), c.Expected) << int(c.Mode);
    }
    TNamed n;
    TConnectiveList refusing(nullptr, CompareParameterNames, 2, 4, 4);
    refusing.Add(n.Make(u"A"_qs));
    EXPECT_THROW(refusing.Add(n.Make(u"A"_qs)), EListError);
    EXPECT_EQ(refusing.GetCount(), 1);
}

TEST(ModelLists, AFunctionAndACapturingRoutineSortAlikeAndNeitherSeesANilItem) {
    TNamed n;
    int32_t calls = 0;
    // The counter is captured by reference, so the copies of this routine made for the loop and
    // the list all raise the same count.
    const TModelCompare counting = [&calls](TAbstractObject* a, TAbstractObject* b) {
        ++calls;
        EXPECT_TRUE(a && b) << "a nil item is compared by the list, not by the routine";
        return CompareParameterNames(a, b);
    };
    std::vector<QStringList> orders;
    for (const TModelCompare& compare : {TModelCompare(CompareParameterNames), counting}) {
        TConnectiveList list(nullptr, compare, 1, 4, 4);
        for (const char* name : {"item10", "Item2", "item1", "item20"})
            list.Add(n.Make(QString::fromLatin1(name)));
        // Unlike Add, Insert does store a null, so the next Add has to find its place in a list
        // with an empty slot.
        list.Insert(1, nullptr);
        list.Add(n.Make(u"item3"_qs));
        orders.push_back(NamesOf(list));
        list.Resort();
        orders.push_back(NamesOf(list));
    }
    // Each pass saves two orders, before and after Resort: 0 and 1 come from the plain function, 2
    // and 3 from the capturing routine.
    EXPECT_EQ(orders[0], orders[2]);
    EXPECT_EQ(orders[1], orders[3]);
    EXPECT_EQ(orders[1], (QStringList{u"item1"_qs, u"Item2"_qs, u"item3"_qs, u"item10"_qs, u"item20"_qs}));
    // Without this check the test would also pass if the capturing routine were never called.
    EXPECT_GT(calls, 0);
}
