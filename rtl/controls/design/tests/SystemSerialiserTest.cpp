/*
 * Checks the text formats that TSerializer gives typed values, and the lists and class registry of
 * serialisable objects. TMapSerializer overrides just the reading and writing of text, so a typed
 * write ends as a string in its map and a typed read starts from one; tests inspect the map or
 * fill it by hand. The fixture switches the default locale to a decimal comma for its tests and
 * restores it afterwards. The last test runs without the fixture and works on the global class
 * registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <QLocale>

#include "platform/Exception.h"
#include "rtl/controls/design/SystemSerialiser.h"

namespace {

// A serialiser whose store is a map of names to texts.
class TMapSerializer : public TSerializer {
public:
    std::map<QString, QString> Store;
    // An absent name leaves Text as the caller passed it.
    void ReadText(const QString& Name, QString& Text) override {
        const auto it = Store.find(Name);
        if (it != Store.end()) Text = it->second;
    }
    void WriteText(const QString& Name, const QString& Text) override { Store[Name] = Text; }
};

// Every test here runs under a locale whose decimal separator is a comma.
class SerialiserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale belongs to the whole process, so it is kept here and put back in
        // TearDown; otherwise later tests would run with the comma.
        FSaved = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Without a comma in force the formatting tests would prove nothing, so a failure here
        // stops the test before its body runs.
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    void TearDown() override { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

TEST_F(SerialiserTest, ValueFormatsRoundTripWithPointWhateverTheLocale) {
    TMapSerializer s;
    // A TDateTime counts days, with the time as a fraction of a day, so date and time are simply
    // added.
    const TDateTime stamp(TDateTime::EncodeDate(2008, 5, 17).Value +
                          TDateTime::EncodeTime(13, 4, 9, 250).Value);
    s.WriteInteger("int", 42);
    s.WriteInteger("intMin", NilInteger); // the old magic value is an ordinary value now
    s.WriteInteger("intNil", std::optional<int32_t>());
    s.WriteDouble("half", 1.5);
    s.WriteDouble("big", -1.17e38);
    s.WriteDouble("tiny", 2.5e-300);
    s.WriteDouble("dblNil", std::optional<double>());
    // The float is widened to double and written with 15 significant digits, which shows the
    // inexact 0.1f but is enough to get the same float back.
    s.WriteSingle("single", 0.1f);
    s.WriteBoolean("yes", true);
    s.WriteBoolean("boolNil", std::optional<bool>());
    // The same stamp goes through all three kinds: the full text, the date alone and the time
    // alone.
    s.WriteDateTime("stamp", stamp);
    s.WriteDate("day", stamp);
    s.WriteTime("time", stamp);
    s.WriteDateTime("zero", TDateTime(0));
    // An enumeration is stored as the name at its index in the list, counted from 0, so 2 gives
    // "High".
    s.WriteEnum("level", 2, "Low|Medium|High");
    s.WriteInt64("i64", -9000000000LL);
    // Currency is an integer in ten-thousandths, so four decimals are kept exactly.
    s.WriteCurrency("money", -12345678); // -1234.5678

    const std::map<QString, QString> texts = {
        {"int", "42"},
        {"intMin", "-2147483648"},
        {"intNil", NilMarker()},
        {"half", "1.5"},
        {"big", "-1.17E38"},
        {"tiny", "2.5E-300"},
        {"dblNil", NilMarker()},
        {"single", "0.100000001490116"},
        {"yes", "true"},
        {"boolNil", NilMarker()},
        {"stamp", "2008-05-17T13:04:09.250Z"},
        {"day", "2008-05-17"},
        {"time", "13:04:09.250Z"},
        {"zero", "1899-12-30T00:00:00.000Z"},
        {"level", "High"},
        {"i64", "-9000000000"},
        {"money", "-1234.5678"},
    };
    // The maps are compared whole, so a missing or an extra entry fails as well as a wrong text.
    EXPECT_EQ(s.Store, texts);

    // The numbers, flags and optionals start with values other than the expected ones, so a read
    // that returns true without storing anything is noticed.
    int32_t i = 0, iMin = 0;
    std::optional<int32_t> iNil = 5;
    double half = 0, big = 0, tiny = 0;
    std::optional<double> dNil = 1.0;
    float single = 0;
    bool yes = false;
    std::optional<bool> bNil = true;
    TDateTime readStamp, readDay, readTime, zero(7);
    int level = 0;
    int64_t i64 = 0, money = 0;
    EXPECT_TRUE(s.ReadInteger("int", i));
    EXPECT_TRUE(s.ReadInteger("intMin", iMin));
    // The marker read into an optional is a success that empties it. Into a plain variable the
    // same marker makes the read return false.
    EXPECT_TRUE(s.ReadInteger("intNil", iNil));
    EXPECT_TRUE(s.ReadDouble("half", half));
    EXPECT_TRUE(s.ReadDouble("big", big));
    EXPECT_TRUE(s.ReadDouble("tiny", tiny));
    EXPECT_TRUE(s.ReadDouble("dblNil", dNil));
    EXPECT_TRUE(s.ReadSingle("single", single));
    EXPECT_TRUE(s.ReadBoolean("yes", yes));
    EXPECT_TRUE(s.ReadBoolean("boolNil", bNil));
    EXPECT_TRUE(s.ReadDateTime("stamp", readStamp));
    EXPECT_TRUE(s.ReadDate("day", readDay));
    EXPECT_TRUE(s.ReadTime("time", readTime));
    EXPECT_TRUE(s.ReadDateTime("zero", zero));
    EXPECT_TRUE(s.ReadEnum("level", level, "Low|Medium|High"));
    EXPECT_TRUE(s.ReadInt64("i64", i64));
    EXPECT_TRUE(s.ReadCurrency("money", money));

    EXPECT_EQ(i, 42);
    EXPECT_EQ(iMin, NilInteger);
    EXPECT_FALSE(iNil.has_value());
    EXPECT_EQ(half, 1.5);
    EXPECT_EQ(big, -1.17e38);
    EXPECT_EQ(tiny, 2.5e-300);
    EXPECT_FALSE(dNil.has_value());
    EXPECT_EQ(single, 0.1f);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(bNil.has_value());
    // The Z in the text shifts nothing: 13:04 was written as 13:04 and comes back as 13:04.
    EXPECT_EQ(readStamp.ToQDateTime(), QDateTime(QDate(2008, 5, 17), QTime(13, 4, 9, 250)));
    EXPECT_EQ(readDay.ToQDateTime(), QDateTime(QDate(2008, 5, 17), QTime(0, 0)))
        << "the date kind writes the date, so midnight comes back";
    EXPECT_EQ(readTime.Time(), QTime(13, 4, 9, 250));
    EXPECT_EQ(zero.Value, 0.0) << "day 0 is a value like any other";
    EXPECT_EQ(level, 2);
    EXPECT_EQ(i64, -9000000000LL);
    EXPECT_EQ(money, -12345678);
}

TEST_F(SerialiserTest, ReadsOlderFilesAndBadTexts) {
    TMapSerializer s;
    // Accepted besides the written formats are a decimal comma, other capitals or "1" for true,
    // and hexadecimal numbers after "$", "0x" or "x".
    s.Store = {{"comma", "1,5"},       {"commaExp", "-1,17E38"},
               {"True", "True"},       {"TRUE", "TRUE"},
               {"one", "1"},           {"no", "no"},
               {"hex", "$FF"},         {"hex0x", "0x10"},
               {"word", "abc"},        {"nil", NilMarker()},
               {"big", "99999999999"}, {"i64", "  -12abc"},
               {"i64hex", "x1F"},      {"curComma", "3,25"}};
    double comma = 0, commaExp = 0;
    EXPECT_TRUE(s.ReadDouble("comma", comma));
    EXPECT_TRUE(s.ReadDouble("commaExp", commaExp));
    EXPECT_EQ(comma, 1.5);
    EXPECT_EQ(commaExp, -1.17e38);

    for (const char* name : {"True", "TRUE", "one"}) {
        bool b = false;
        EXPECT_TRUE(s.ReadBoolean(name, b));
        EXPECT_TRUE(b) << name;
    }
    bool no = true;
    s.ReadBoolean("no", no);
    EXPECT_FALSE(no);

    const struct {
        const char* Name;
        int32_t Want;
    } ints[] = {{"hex", 255}, {"hex0x", 16}, {"word", 0}, {"big", 0}};
    for (const auto& c : ints) {
        // Starting at -7 shows that 0 is really stored for a text that is no number and for
        // 99999999999, which exceeds the 32-bit range. Both reads still return true.
        int32_t v = -7;
        EXPECT_TRUE(s.ReadInteger(c.Name, v));
        EXPECT_EQ(v, c.Want) << c.Name;
    }
    int64_t i64 = 0, i64hex = 0, cur = 0;
    s.ReadInt64("i64", i64);
    s.ReadInt64("i64hex", i64hex);
    s.ReadCurrency("curComma", cur);
    // Leading blanks are skipped and the number ends at the first character that does not fit, so
    // "  -12abc" gives -12. The currency text "3,25" becomes 3.25 times 10000, that is 32500.
    EXPECT_EQ(i64, -12);
    EXPECT_EQ(i64hex, 31);
    EXPECT_EQ(cur, 32500);

    // A marker or an absent name into a plain variable leaves it as it was.
    int32_t kept = 77;
    EXPECT_FALSE(s.ReadInteger("nil", kept));
    EXPECT_FALSE(s.ReadInteger("absent", kept));
    EXPECT_EQ(kept, 77);
    // An absent name keeps even an optional's old value; it takes the marker to empty it.
    std::optional<int32_t> absent = 3;
    EXPECT_FALSE(s.ReadInteger("absent", absent));
    EXPECT_EQ(absent, 3);
}

TEST_F(SerialiserTest, IsoTextsAndEnumerations) {
    const auto at = [](int y, int mo, int d, int h, int mi, int sec, int ms) {
        return TDateTime::EncodeDate(y, mo, d).Value + TDateTime::EncodeTime(h, mi, sec, ms).Value;
    };
    // The digits after the seconds are a decimal fraction: ".25" is 250 ms, ".5" is 500 ms, and
    // ".1234" is cut to 123 ms. The date-and-time kind also takes a date or a time alone, while
    // the time kind insists on the fraction. Texts that do not fit, or hold a month 13 or an hour
    // 25, give 0.
    const struct {
        const char* Text;
        TSerialDateKind Kind;
        double Want;
    } cases[] = {
        {"2008-05-17T13:04:09.25Z", sdkDateTime, at(2008, 5, 17, 13, 4, 9, 250)},
        {"13:04:09.5Z", sdkDateTime, TDateTime::EncodeTime(13, 4, 9, 500).Value},
        {"2008-05-17", sdkDateTime, at(2008, 5, 17, 0, 0, 0, 0)},
        {"2008-13-01", sdkDateTime, 0},
        {"13:04:09Z", sdkTime, 0},
        {"13:04:09.1234Z", sdkTime, TDateTime::EncodeTime(13, 4, 9, 123).Value},
        {"25:00:00.000Z", sdkTime, 0},
        {"2008-05-17Tjunk", sdkDateTime, 0},
        {"", sdkDate, 0},
    };
    TMapSerializer s;
    // The comparison allows for rounding in the last bits, since a stamp is a sum of two
    // floating-point numbers.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(s.TextToDateTime(c.Text, c.Kind), c.Want) << c.Text;

    s.Store = {{"a", "Medium"}, {"b", "medium"}};
    // Both start at -1, so the 0 for "medium" is a stored result: names match by case, and an
    // unknown one gives index 0.
    int a = -1, b = -1;
    s.ReadEnum("a", a, "Low|Medium|High");
    s.ReadEnum("b", b, "Low|Medium|High");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SerialiserTest, NamesAndPlainSerialiser) {
    // The base class has no store, so reads find nothing and leave the variables alone.
    TSerializer plain;
    int32_t i = 9;
    double d = 2.5;
    EXPECT_FALSE(plain.ReadInteger("x", i));
    EXPECT_FALSE(plain.ReadDouble("x", d));
    EXPECT_EQ(i, 9);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(plain.UseISODates);

    const QString name = "Result xsi:type=\"ns:Board\"";
    EXPECT_EQ(plain.GetOpenName(name), name);
    // The switch affects the opening name alone. The closing name is cut at the blank regardless,
    // as a closing tag cannot carry attributes.
    plain.BareNames = true;
    EXPECT_EQ(plain.GetOpenName(name), "Result");
    EXPECT_EQ(TSerializer::GetCloseName(name), "Result");
    EXPECT_EQ(GetUnqualifiedName("ns:Board rest"), "Board");
    EXPECT_EQ(Spaces(4), "    ");
}

// A serialisable class for the tests. Its static descriptor holds the name, the parent's
// descriptor and a factory; there is one per class, so descriptors can be compared by address.
// Value is 0 after plain construction and 11 after Initialize, which tells the two ways of
// creation apart.
class TItem : public TSerializable {
public:
    static const TSerializableClass& StaticClass() {
        static const TSerializableClass cls{"TItem", &TSerializable::StaticClass(),
                                            [] { return std::make_unique<TItem>(); }};
        return cls;
    }
    const TSerializableClass& ClassType() const override { return StaticClass(); }
    void Initialize() override { Value = 11; }
    int Value = 0;
};

// Stays unregistered although its parent is registered, to show that a class name is not
// inherited.
class TSubItem : public TItem {
public:
    static const TSerializableClass& StaticClass() {
        static const TSerializableClass cls{"TSubItem", &TItem::StaticClass(),
                                            [] { return std::make_unique<TSubItem>(); }};
        return cls;
    }
    const TSerializableClass& ClassType() const override { return StaticClass(); }
};

TEST(Serialisable, ListsFreeOldItemsWhenReadAgainAndRegistryChecksClasses) {
    int destroyed = 0;
    {
        TSerializableList list(&TItem::StaticClass(), false);
        auto* created = static_cast<TItem*>(list.AddNew());
        EXPECT_EQ(created->Value, 11) << "Initialize runs for objects made by class";
        // The counter is declared outside the block because the callback refers to it and must
        // still find it when the list goes. The item pointer is dead after ClearAndFree.
        created->OnDestroy = [&](TSerializable*) { ++destroyed; };
        // With one item, index 1 is just past the end: GetItemRef answers null, GetItem raises.
        EXPECT_EQ(list.GetItemRef(1), nullptr);
        EXPECT_THROW(list.GetItem(1), EListError);
        list.ClearAndFree();
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(list.OwnsItems());
        EXPECT_EQ(list.GetCount(), 0);
    }

    // The registry is global, so it is emptied before and after, and these names do not reach
    // other tests.
    ClearSerializableClasses();
    RegisterSerializableClass("Item", TItem::StaticClass());
    RegisterSerializableClass("List", TSerializableList::StaticClass());
    EXPECT_EQ(&FindSerializableClass("Item", TSerializable::StaticClass()), &TItem::StaticClass());
    EXPECT_EQ(&FindSerializableClass("item", TItem::StaticClass()), &TItem::StaticClass()) << "case counts";
    EXPECT_EQ(&FindSerializableClass("List", TItem::StaticClass()), &TItem::StaticClass())
        << "a registered class outside the default's family gives the default";
    TSubItem sub;
    TItem item;
    EXPECT_EQ(GetSerializableClassName(&sub), "");
    EXPECT_EQ(GetSerializableClassName(&item), "Item");
    EXPECT_EQ(GetSerializableClassName(nullptr), "");
    // The type name is built from the class name, not from the registered name "Item".
    EXPECT_EQ(item.GetXMLTypeName(), "XMLTItem");
    ClearSerializableClasses();
}

} // namespace
