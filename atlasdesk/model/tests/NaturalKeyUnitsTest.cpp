// Natural order read off the texts unit by unit: the same order as the keys NaturalSortKey
// makes, and the same texts without a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "atlasdesk/model/NaturalKeyUnits.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace natural_key_units_test {

using atlasdesk::TNaturalKeyUnits;

int KeyOrder(const QString& A, const QString& B) {
    std::u16string a, b;
    EXPECT_TRUE(NaturalSortKey(A, false, a));
    EXPECT_TRUE(NaturalSortKey(B, false, b));
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

// Unit by unit, and run by run where neither text has a blank: the same sign both ways.
// The packed head of a text's key is the key's first 24 units, padded with 0, a byte each;
// a text of neither blank nor NUL whose head fits in bytes has one.
void ExpectHeadOfKey(const QString& Text) {
    std::u16string key;
    ASSERT_TRUE(NaturalSortKey(Text, false, key));
    key.resize(24, u'\0');
    uint64_t packed[3];
    const auto view = TNaturalKeyUnits::View(Text);
    const bool fits = std::all_of(key.begin(), key.end(), [](char16_t Unit) { return Unit <= 0xFF; });
    const bool solid = TNaturalKeyUnits::KindOf(view) == TNaturalKeyUnits::eSolid;
    ASSERT_EQ(TNaturalKeyUnits::PackedHead(view, packed), solid && fits) << Text.toStdString();
    if (!solid || !fits) return;
    std::u16string unpacked;
    for (size_t i = 0; i < key.size(); ++i)
        unpacked += char16_t(packed[i / 8] >> (56 - 8 * (i % 8)) & 0xFF);
    EXPECT_EQ(unpacked, key) << Text.toStdString();
}

int UnitOrder(const QString& A, const QString& B) {
    ExpectHeadOfKey(A);
    ExpectHeadOfKey(B);
    const auto a = TNaturalKeyUnits::View(A), b = TNaturalKeyUnits::View(B);
    const int units = TNaturalKeyUnits::Compare(a, b);
    if (TNaturalKeyUnits::KindOf(a) == TNaturalKeyUnits::eSolid &&
        TNaturalKeyUnits::KindOf(b) == TNaturalKeyUnits::eSolid) {
        EXPECT_EQ(TNaturalKeyUnits::Compare(a, b, true), units) << A.toStdString() << " / " << B.toStdString();
    }
    return units;
}

TEST(NaturalKeyUnits, OrdersAsTheKeys) {
    // Numbers by value, leading zeros and blanks, case, runs of each kind first, prefixes,
    // empty texts, texts equal but for blanks or case, non-ASCII letters.
    const QStringList texts = {u""_qs,       u" "_qs,       u"0"_qs,      u"00"_qs,      u"1"_qs,
                               u"01"_qs,     u"1 0"_qs,     u"10"_qs,     u"9"_qs,       u"a"_qs,
                               u"A"_qs,      u"a1"_qs,      u"A01"_qs,    u"a 1"_qs,     u"a10"_qs,
                               u"a2"_qs,     u"U12-3"_qs,   u"U12-10"_qs, u"u12-3"_qs,   u"U1-23"_qs,
                               u"U012-3"_qs, u" U12-3"_qs,  u"U12 -3"_qs, u"R9"_qs,      u"R10"_qs,
                               u"D0_0"_qs,   u"D0_00"_qs,   u"D00_0"_qs,  u"NamedSignal_N1_CH1"_qs,
                               u"NamedSignal_N1_CH10"_qs,   u"NamedSignal_N1_CH2"_qs,    u"\u00e9a"_qs,
                               u"\u00c9a"_qs, u"[a]"_qs,    u"a[1..3]"_qs, u"1a"_qs,     u"1 a"_qs,
                               u"0 0 7"_qs,  u"7 "_qs,      u"__"_qs,     u"Z"_qs,       u"z0"_qs};
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(UnitOrder(a, b), KeyOrder(a, b)) << a.toStdString() << " / " << b.toStdString();
}

TEST(NaturalKeyUnits, RandomTextsOrderAsTheKeys) {
    const char16_t alphabet[] = u"aZ09 1-_5\u00e9";
    std::mt19937 random(76);
    const auto text = [&] {
        QString t;
        const int length = int(random() % 30);
        for (int i = 0; i < length; ++i)
            t += QChar(alphabet[random() % (std::size(alphabet) - 1)]);
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = text(), b = text();
        ASSERT_EQ(UnitOrder(a, b), KeyOrder(a, b)) << a.toStdString() << " / " << b.toStdString();
    }
}

// Two texts have the same runs where their keys differ only in the folded texts that end
// them: case and leading zeros aside.
TEST(NaturalKeyUnits, SameRunsAreTheKeysButForTheirEnds) {
    const struct {
        const char16_t* A;
        const char16_t* B;
        bool Same;
    } cases[] = {
        {u"U1", u"U1", true},     {u"U1", u"u1", true},    {u"U01", u"U1", true},  {u"A01B1", u"a1b01", true},
        {u"", u"", true},         {u"U1", u"U10", false},  {u"U1", u"U1A", false}, {u"U", u"U1", false},
        {u"U1-", u"U1+-", false}, {u"1", u"01", true},     {u"R9", u"R009", true}, {u"x", u"y", false},
        {u"U1_", u"U1__", false}, {u"U10", u"U1 0", true}, {u"U1", u"", false},
    };
    for (const auto& c : cases) {
        const std::u16string_view a(c.A), b(c.B);
        EXPECT_EQ(TNaturalKeyUnits::SameRuns(a, b), c.Same)
            << QString::fromStdU16String(std::u16string(a)).toStdString() << " / "
            << QString::fromStdU16String(std::u16string(b)).toStdString();
        EXPECT_EQ(TNaturalKeyUnits::SameRuns(b, a), c.Same);
        // Texts of the same runs and the same order are equal ignoring case.
        if (c.Same && TNaturalKeyUnits::Compare(a, b) == 0) {
            EXPECT_EQ(QString::fromStdU16String(std::u16string(a))
                          .compare(QString::fromStdU16String(std::u16string(b)), Qt::CaseInsensitive),
                      0);
        }
    }
}

TEST(NaturalKeyUnits, TextsWithoutKeyAreTold) {
    std::u16string key;
    for (const QString& t : {u"abc"_qs, QString(u"a\0b"_qs), QString(QChar(0)), QString(70000, u'x'),
                             QString(70000, u'7'), u""_qs, u"a b"_qs}) {
        const bool keyed = NaturalSortKey(t, false, key);
        EXPECT_EQ(TNaturalKeyUnits::HasNaturalKey(TNaturalKeyUnits::View(t)), keyed) << t.size();
        EXPECT_EQ(TNaturalKeyUnits::KindOf(TNaturalKeyUnits::View(t)) != TNaturalKeyUnits::eNoKey, keyed) << t.size();
    }
}

} // namespace natural_key_units_test
