#include <gtest/gtest.h>

#include <memory>

#include "platform/StringList.h"
#include "rtl/util/RT_NameMap.h"

namespace {

// Names whose order and equality a case-insensitive comparison decides: letter case,
// punctuation between the letters, digits, accented letters, the empty name.
const QStringList cNames = {QStringLiteral("beta"),   QStringLiteral("Alpha"),   QStringLiteral("BETA"),
                            QStringLiteral("_x"),     QStringLiteral("a1"),      QStringLiteral("Zeta"),
                            QStringLiteral("\u00e4"), QStringLiteral("\u00c4b"), QStringLiteral(""),
                            QStringLiteral("alpha"),  QStringLiteral("a_"),      QStringLiteral("[x]")};

// The names and the order numbers of the values, as a sorted TStringList with the same
// rule keeps them.
template <TDuplicates D> QStringList ListOrder() {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(D);
    for (int i = 0; i < cNames.size(); ++i)
        list.AddObject(cNames[i], TStringList::IntToObject(i));
    QStringList order;
    for (int i = 0; i < list.Count(); ++i)
        order << list[i] + u'#' + QString::number(TStringList::ObjectToInt(list.Objects(i)));
    return order;
}

template <class Map> QStringList MapOrder(const Map& map) {
    QStringList order;
    for (const auto& entry : map)
        order << entry.Name + u'#' + QString::number(*entry.Value);
    return order;
}

} // namespace

TEST(NameMap, KeepsTheOrderAndTheDuplicatesOfASortedStringList) {
    TNameMap<std::unique_ptr<int>> first;
    TNameMap<std::unique_ptr<int>, dupAccept> all;
    for (int i = 0; i < cNames.size(); ++i) {
        EXPECT_EQ(first.Add(cNames[i], std::make_unique<int>(i)), i != 2 && i != 9)
            << cNames[i].toStdString();
        EXPECT_TRUE(all.Add(cNames[i], std::make_unique<int>(i)));
    }
    EXPECT_EQ(MapOrder(first), ListOrder<dupIgnore>());
    EXPECT_EQ(MapOrder(all), ListOrder<dupAccept>());

    // Lookups ignore case and answer the first of equal names: with duplicates kept, the
    // value added last.
    const struct {
        const char* name;
        int first;
        int all;
    } cases[] = {{"BETA", 0, 2}, {"ALPHA", 1, 9}, {"\u00c4", 6, 6}, {"", 8, 8}, {"a", -1, -1}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const auto* a = first.Find(name);
        const auto* b = all.Find(name);
        EXPECT_EQ(a ? **a : -1, c.first) << c.name;
        EXPECT_EQ(b ? **b : -1, c.all) << c.name;
    }
}

TEST(NameMap, RemovesByNameAndChecksIndexes) {
    TNameMap<int> map;
    map.Add(QStringLiteral("One"), 1);
    map.Add(QStringLiteral("Two"), 2);
    EXPECT_FALSE(map.Add(QStringLiteral("ONE"), 3));
    EXPECT_EQ(map.Names(), QStringList({"One", "Two"}));
    EXPECT_TRUE(map.Remove(QStringLiteral("one")));
    EXPECT_FALSE(map.Remove(QStringLiteral("one")));
    EXPECT_FALSE(map.Contains(QStringLiteral("One")));
    EXPECT_EQ(map.Entry(0).Value, 2);
    EXPECT_THROW(map.Entry(1), EListError);
    EXPECT_THROW(map.Entry(-1), EListError);
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}
