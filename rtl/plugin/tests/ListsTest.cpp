#include <gtest/gtest.h>

#include <algorithm>

#include "rtl/plugin/lists/RT_AdvancedList.h"
#include "rtl/plugin/lists/RT_NameTables.h"

namespace {

void* Int(intptr_t value) {
    return reinterpret_cast<void*>(value);
}
int IntOf(void* item) {
    return static_cast<int>(reinterpret_cast<intptr_t>(item));
}

TAdvancedList<void> IntegerList(TDuplicates mode) {
    auto list = TAdvancedList<void>::CreateSorted(CompareIntegerItems<void*>, mode, 8);
    for (int value : {3, 2, 1, 2, 2})
        list.AddItem(Int(value));
    return list;
}

std::vector<int> Values(const TAdvancedList<void>& list) {
    std::vector<int> result;
    list.ForEach([&](void* const& item) { result.push_back(IntOf(item)); });
    return result;
}

class TCounted : public TInterfacedObject<IInterface> {
public:
    explicit TCounted(int v)
        : Value(v) {}
    int Value;
};

int ValueOf(const InterfacePtr<IInterface>& item) {
    return static_cast<TCounted*>(item.Get())->Value;
}

} // namespace

TEST(AdvancedList, DuplicateModes) {
    // Items 1 2 2 2 3 accepted in mode accept; each row adds a 2 under one mode.
    struct TCase {
        TDuplicates Mode;
        std::vector<int> Before;
        bool Raises;
        int Count;
    };
    const TCase cases[] = {
        {dupAccept, {1, 2, 2, 2, 3}, false, 6},
        {dupIgnore, {1, 2, 3}, false, 3},
        {dupError, {1, 2, 3}, true, 3},
    };
    for (const TCase& c : cases) {
        auto list = IntegerList(dupAccept);
        if (c.Mode != dupAccept) {
            list = TAdvancedList<void>::CreateSorted(CompareIntegerItems<void*>, c.Mode, 0);
            for (int value : {1, 2, 3})
                list.AddItem(Int(value));
        }
        ASSERT_EQ(Values(list), c.Before);
        if (c.Raises) {
            try {
                list.AddItem(Int(2));
                ADD_FAILURE() << "no error";
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Attempt to add duplicate value"));
            }
        } else {
            const int index = list.AddItem(Int(2));
            EXPECT_EQ(IntOf(list.Items(index)), 2);
            if (c.Mode == dupAccept) {
                EXPECT_EQ(index, 1) << "in front of the equal items";
            }
        }
        EXPECT_EQ(list.Count(), c.Count) << int(c.Mode);
    }
}

// Thousands of items fill many blocks: the order holds over splits, deletions that empty
// blocks, and items replaced at the ends of blocks, against a sorted copy.
TEST(AdvancedList, ManyItemsStayInOrderOverSplitsDeletionsAndReplacedBlockEnds) {
    auto list = TAdvancedList<void>::CreateSorted(CompareIntegerItems<void*>, dupAccept, 8);
    std::vector<int> expected;
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 3000) + 1; };
    for (int i = 0; i < 6000; ++i) {
        const int value = next();
        const int index = list.AddItem(Int(value));
        const auto at = std::lower_bound(expected.begin(), expected.end(), value);
        EXPECT_EQ(index, int(at - expected.begin())) << "the first of equal items' place";
        expected.insert(at, value);
    }
    ASSERT_EQ(Values(list), expected);
    // Every other item of the first half goes, then the whole tail: blocks empty and go.
    for (int i = 2999; i >= 0; i -= 2) {
        list.Delete(i);
        expected.erase(expected.begin() + i);
    }
    while (list.Count() > 1000) {
        list.Delete(list.Count() - 1);
        expected.pop_back();
    }
    ASSERT_EQ(Values(list), expected);
    // The last item replaced by a larger one still bounds its block for later searches.
    list.SetAt(list.Count() - 1, Int(5000));
    expected.back() = 5000;
    for (int value : {4999, 5001, 1, 2500}) {
        list.AddItem(Int(value));
        expected.insert(std::upper_bound(expected.begin(), expected.end(), value), value);
    }
    EXPECT_EQ(Values(list), expected);
    int index = -1;
    EXPECT_TRUE(list.FindIndex(Int(5000), index));
    EXPECT_EQ(index, list.Count() - 2);
}

// Items appended at once, to an empty list (whole blocks) and to a filled one, read back,
// are found and take later additions as the same items appended one by one would.
TEST(AdvancedList, ItemsAppendedAtOnceBehaveAsAppendedOneByOne) {
    for (const size_t count : {size_t(0), size_t(1), size_t(256), size_t(257), size_t(1500)}) {
        for (const bool filledBefore : {false, true}) {
            auto atOnce = TAdvancedList<void>::CreateSorted(CompareIntegerItems<void*>, dupAccept, 8);
            auto oneByOne = TAdvancedList<void>::CreateSorted(CompareIntegerItems<void*>, dupAccept, 8);
            std::vector<void*> items;
            if (filledBefore)
                for (auto* list : {&atOnce, &oneByOne})
                    list->AddItem(Int(1));
            for (size_t i = 0; i < count; ++i)
                items.push_back(Int(intptr_t(2 + 2 * i)));
            atOnce.AppendItems(items);
            for (void* item : items)
                oneByOne.InsertAt(oneByOne.Count(), item);
            for (int value : {3, 0, int(2 * count + 5), int(count)})
                for (auto* list : {&atOnce, &oneByOne})
                    list->AddItem(Int(value));
            SCOPED_TRACE(testing::Message() << count << " items, filled before: " << filledBefore);
            ASSERT_EQ(Values(atOnce), Values(oneByOne));
            for (int i = 0; i < atOnce.Count(); ++i)
                ASSERT_EQ(atOnce.Items(i), oneByOne.Items(i)) << i;
            int index = -1;
            EXPECT_TRUE(atOnce.FindIndex(Int(3), index));
            EXPECT_EQ(IntOf(atOnce.Items(index)), 3);
            EXPECT_FALSE(atOnce.FindIndex(Int(int(2 * count + 7)), index));
            EXPECT_EQ(index, atOnce.Count());
            EXPECT_THROW(atOnce.Items(atOnce.Count()), std::out_of_range);
        }
    }
}

TEST(AdvancedList, UnsortedListsAppendAndNullItemsAreRefused) {
    TAdvancedList<void> list;
    for (int value : {3, 1, 3})
        list.AddItem(Int(value));
    EXPECT_EQ(Values(list), std::vector<int>({3, 1, 3}));
    int index = 42;
    EXPECT_FALSE(list.FindIndex(Int(1), index));
    EXPECT_EQ(index, 42);
    EXPECT_EQ(list.AddItem(nullptr), -1);
    EXPECT_EQ(IntOf(list.FirstThat([](void* const& item) { return IntOf(item) < 3; })), 1);

    TAdvancedList<void> empty;
    EXPECT_EQ(empty.FirstThat([](void* const&) -> bool { throw std::logic_error("called"); }), nullptr);

    TAdvancedInterfaceList interfaces(
        [](const InterfacePtr<IInterface>& a, const InterfacePtr<IInterface>& b) {
            return CompareIntegers(ValueOf(a), ValueOf(b));
        },
        dupIgnore, 0);
    EXPECT_EQ(interfaces.AddItem(nullptr), -1);
    const InterfacePtr<IInterface> two(new TCounted(2));
    for (int value : {5, 2, 9})
        interfaces.AddItem(InterfacePtr<IInterface>(new TCounted(value)));
    EXPECT_EQ(interfaces.AddItem(two), 0) << "the equal item's index";
    EXPECT_EQ(interfaces.Count(), 3);
    EXPECT_EQ(ValueOf(interfaces.FirstThat([](const InterfacePtr<IInterface>& i) { return ValueOf(i) > 4; })),
              5);
}

TEST(HashStringList, BucketsByCrcAndCaseRules) {
    EXPECT_EQ(THashStringList::HashName(QStringLiteral("abc"), false), 648);
    EXPECT_EQ(THashStringList::HashName(QStringLiteral("abc"), true), 714);
    EXPECT_EQ(THashStringList::HashName(QStringLiteral("ABC"), false), 648);

    int first = 1;
    int second = 2;
    for (bool caseSensitive : {false, true}) {
        THashStringList table(caseSensitive);
        EXPECT_EQ(table.AddObject(QStringLiteral("abc"), &first), 0);
        EXPECT_EQ(table.AddObject(QStringLiteral("abc"), &second), 0);
        EXPECT_EQ(table.Contains(QStringLiteral("Abc")), !caseSensitive);
        void* found = nullptr;
        ASSERT_TRUE(table.FindObject(QStringLiteral("abc"), found));
        EXPECT_EQ(found, &first) << "the first object stays";
        EXPECT_EQ(table.Bucket(caseSensitive ? 714 : 648).Count(), 1);
        ASSERT_TRUE(table.FindObject(QStringLiteral("abc"), found, true));
        EXPECT_FALSE(table.Contains(QStringLiteral("abc")));
    }
}

TEST(FastStringList, AsciiOrderIgnoringCase) {
    TFastStringList list;
    list.SetSorted(true);
    list.AddStrings(QStringList{"b", "_", "A", "a"});
    // '_' lies between upper and lower case letters by value; letters compare as upper case.
    EXPECT_EQ(list.ToStringList(), QStringList({"A", "b", "_"}));
}

TEST(LineBreakEscaping, RoundTripsAndDecoding) {
    for (const QString& text : {QStringLiteral("a\r\nb|c~d"), QStringLiteral("~1~2~~"),
                                QStringLiteral("||\r\n\r\n~"), QStringLiteral("\r\r\n\n|~|"), QString()}) {
        const QString encoded = EncodeLineBreaks(text);
        EXPECT_FALSE(encoded.contains(QStringLiteral("\r\n")) || encoded.contains(u'|'))
            << encoded.toStdString();
        EXPECT_EQ(DecodeLineBreaks(encoded), text);
    }
    EXPECT_EQ(EncodeLineBreaks(QStringLiteral("a~\r\n|")), QStringLiteral("a~~~1~2"));
    EXPECT_EQ(DecodeLineBreaks(QStringLiteral("x~9y~")), QStringLiteral("xy~"));
    EXPECT_EQ(EscapeAmpersands(QStringLiteral("R&D & co")), QStringLiteral("R&&D && co"));
}

TEST(TextRoutines, TrimmedCopyAndPosOfAny) {
    struct TCase {
        int Start, Count;
        QString Expected;
    };
    const QString text = QStringLiteral("  ab c \t d");
    const TCase cases[] = {{1, 6, "ab c"}, {-4, 3, "a"}, {1, 100, "ab c \t d"}, {6, 3, "c"}, {11, 1, ""},
                           {3, 0, ""},     {7, 3, ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(TrimmedCopy(text, c.Start, c.Count), c.Expected) << c.Start << "," << c.Count;
    EXPECT_EQ(TrimmedCopy(QString(), 1, 3), QString());

    const QStringList needles{"zz", "c", "a"};
    EXPECT_EQ(PosOfAny(needles, 2, QStringLiteral("abc")), 3) << "the first needle in table order wins";
    EXPECT_EQ(PosOfAny(needles, 0, QStringLiteral("abc")), 0);
    EXPECT_EQ(PosOfAny(QStringList{"b"}, 0, QStringLiteral("abc")), 2) << "a table of one text is searched";
    EXPECT_EQ(PosOfAny(needles, -1, QStringLiteral("abc")), 0);
}
