/*
 * Checks the parameter text format, in which a bar separates entries and the first equals sign
 * splits a name from its value. Text goes into a TParameterList or straight to free routines
 * working on a char buffer or a QString, and the tables run one input through several of these
 * variants to show that they agree. Later tests cover typed conversion, writes into buffers of
 * limited capacity, the encoding that lets one parameter text nest inside another, and the
 * per-thread parse cache. That cache and its counter outlive a single test, so parse counts are
 * compared with a value taken shortly before.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <QLocale>

#include "rtl/util/Rt_Param.h"

namespace {

// Switches the process to a locale with "," as decimal separator for one test.
class CommaLocale {
public:
    // Both the Qt default and the C numeric locale are switched, because number conversion can go
    // through either. FOldDefault is filled in the initialiser list, before the body replaces the
    // default it has to remember.
    CommaLocale()
        : FOldDefault(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A null locale argument queries without changing anything. The returned text may be
        // overwritten by the next setlocale call, so it is copied into the string first.
        if (const char* old = std::setlocale(LC_NUMERIC, nullptr)) FOldC = old;
        // Where this locale is not installed the call returns null and changes nothing; the tests
        // then run with just the Qt side switched.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocale() {
        QLocale::setDefault(FOldDefault);
        std::setlocale(LC_NUMERIC, FOldC.c_str());
    }

private:
    QLocale FOldDefault;
    // Keeps this value if the query in the constructor returns null, so the destructor still has a
    // valid name to restore.
    std::string FOldC = "C";
};

// Parsing drops what is not an entry, and writing the list back gives one normal form. A part
// without an equals sign or with a blank name disappears, blanks and control characters around
// names and values are trimmed, and an empty value is written as one blank.
TEST(ParamGrammar, ParsesAndWritesBackNormalised) {
    struct Row {
        const char* text;
        int count;
        const char* written;
    };
    // Take " A = 1 |junk|B=": the first part trims to A and 1, "junk" has no equals sign and is
    // dropped, and B has an empty value, which gives two entries and "A=1|B= ". In "A==" the
    // second equals sign belongs to the value.
    const Row rows[] = {
        {"A=1|A=2", 2, "A=1|A=2"},
        {"X=a=b", 1, "X=a=b"},
        {"|=5|Y", 0, ""},
        {"Key=", 1, "Key= "},
        {"A=|B=2", 2, "A= |B=2"},
        {" A = 1 |junk|B=", 2, "A=1|B= "},
        {"", 0, ""},
        {"a|b||c", 0, ""},
        {"A=1|", 1, "A=1"},
        {"=|==|=x", 0, ""},
        {"A==", 1, "A=="},
        {"\tA\x01=\x1F v \n", 1, "A=v"},
        {"  =1|B =  2", 1, "B=2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TParameterList list;
        list.SetState(row.text);
        EXPECT_EQ(list.Count(), row.count);
        EXPECT_EQ(list.GetState_ToString(), QString::fromUtf8(row.written));
    }
}

// Null counts as empty text and still clears the two entries loaded before it. The second half
// mixes both loading routines to show that a load replaces the list and does not append to it.
TEST(ParamGrammar, NullTextIsEmptyAndSetStateClearsFirst) {
    TParameterList list;
    list.SetState("A=1|B=2");
    list.SetState(nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.SetState_FromString("C=3");
    list.SetState("D=4");
    EXPECT_EQ(list.GetState_ToString(), "D=4");
}

// Every reader of one entry agrees: the list, the buffer routines and the text routine.
TEST(ParamLookup, AllReadersFindTheSameEntry) {
    struct Row {
        const char* text;
        const char* name;
        bool found;
        const char* value;
    };
    // Names match whole and without regard to ASCII case, so "Na" skips "Name", while a capital
    // and a small A umlaut stay different. Control characters around the requested name are
    // ignored, yet a blank there makes the lookup fail. The name with control characters is
    // written as two literals because a hex escape would otherwise swallow the following A as
    // another digit.
    const Row rows[] = {
        {"A=1|A=2", "A", true, "1"},
        {"a=1", "A", true, "1"},
        {"a=1", "a", true, "1"},
        {"a=1", " A", false, ""},
        {"a=1", "A ", false, ""},
        {"a=1",
         "\x01"
         "A\x1F",
         true, "1"},
        {"X=a=b", "X", true, "a=b"},
        {"Key=", "Key", true, ""},
        {"|=5|Y", "Y", false, ""},
        {"|=5|Y", "", false, ""},
        {"Name=x|Na=y", "Na", true, "y"},
        {"\xC3\x84=1", "\xC3\xA4", false, ""},
        {"\xC3\x84=1", "\xC3\x84", true, "1"},
        {"", "A", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " / " + row.name);
        const QString name = QString::fromUtf8(row.name);
        const QString expected = QString::fromUtf8(row.value);

        TParameterList list;
        list.SetState(row.text);
        // The old content shows that a failed lookup clears the output as well: for a missing name
        // the expected value is empty, not "stale".
        QString value = "stale";
        EXPECT_EQ(list.GetState_ParameterAsString(name, value), row.found);
        EXPECT_EQ(value, expected);

        value = "stale";
        EXPECT_EQ(GetState_ParameterValue(row.text, name, value), row.found);
        EXPECT_EQ(value, expected);

        value = "stale";
        EXPECT_EQ(GetState_Parameter(row.text, name, value), row.found);
        EXPECT_EQ(value, expected);

        value = "stale";
        EXPECT_EQ(GetState_ParameterFromString(QString::fromUtf8(row.text), name, value), row.found);
        EXPECT_EQ(value, expected);

        char buffer[64];
        // Filling the buffer with a letter means the comparison passes only if the routine writes
        // its own terminator, on a miss too.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetState_ParameterPChar(row.text, name, buffer, sizeof buffer), row.found);
        EXPECT_STREQ(buffer, row.value);

        // The list allocates the copy itself and hands over ownership. A miss also yields an
        // allocated, empty string, so callers need the return value to tell a missing entry from
        // an empty one.
        std::unique_ptr<char[]> copy;
        EXPECT_EQ(list.GetState_ParameterAsPChar(name, copy), row.found);
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy.get(), row.value);
    }
}

// Two readers limit the value to 255 characters and still report success: GetState_Parameter and
// GetState_ParameterAsShortString. GetState_ParameterValue returns all 300, so the choice of
// reader matters for long values.
TEST(ParamLookup, ShortStringReadersCutAt255Characters) {
    const QString longValue(300, u'v');
    const QByteArray text = ("L=" + longValue).toUtf8();
    QString value;
    ASSERT_TRUE(GetState_Parameter(text.constData(), "L", value));
    EXPECT_EQ(value, QString(255, u'v'));
    ASSERT_TRUE(GetState_ParameterValue(text.constData(), "L", value));
    EXPECT_EQ(value.size(), 300);

    TParameterList list;
    list.SetState(text.constData());
    ASSERT_TRUE(list.GetState_ParameterAsShortString("L", value));
    EXPECT_EQ(value.size(), 255);
}

// Decimal text must lie in the signed 32-bit range, so 2147483648 is refused. Hexadecimal may use
// all 32 bits, so $FFFFFFFF is read as -1 and $100000000 is one bit too long. The whole text has
// to be a number: trailing letters, inner blanks and a bare prefix or sign fail.
TEST(ParamTyped, IntegersAcceptDecimalAndHexOnly) {
    struct Row {
        const char* value;
        bool ok;
        int32_t result;
    };
    const Row rows[] = {
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X10", true, 16},
        {"0x10", true, 16},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"+5", true, 5},
        {"0", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"99999999999999999999", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"1.0", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
        {"$G", false, 0},
        {"", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TParameterList list;
        list.SetState_AddParameter("N", row.value);
        // The start value makes an unwanted write visible. On failure the variable must keep 777,
        // which lets callers preset a default before the call.
        int32_t value = 777;
        EXPECT_EQ(list.GetState_ParameterAsInteger("N", value), row.ok);
        EXPECT_EQ(value, row.ok ? row.result : 777);
        value = 777;
        EXPECT_EQ(list.GetState_ParameterAsLongInt("N", value), row.ok);
        EXPECT_EQ(value, row.ok ? row.result : 777);
    }
    // A missing entry behaves like unreadable text here: the answer is false and the preset stays.
    TParameterList empty;
    int32_t value = 5;
    EXPECT_FALSE(empty.GetState_ParameterAsInteger("N", value));
    EXPECT_EQ(value, 5);
}

// Values are read as 32-bit integers and then cut to 16 bits without a range check. For example,
// 70000 - 65536 = 4464, and 40000 fits the unsigned type but becomes 40000 - 65536 = -25536 in the
// signed one.
TEST(ParamTyped, SixteenBitReadersKeepTheLowBits) {
    struct Row {
        const char* value;
        uint16_t word;
        int16_t smallInt;
    };
    const Row rows[] = {
        {"70000", 4464, 4464}, {"40000", 40000, -25536}, {"-1", 65535, -1}, {"$12345", 0x2345, 0x2345}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TParameterList list;
        list.SetState_AddParameter("W", row.value);
        uint16_t word = 0;
        int16_t smallInt = 0;
        ASSERT_TRUE(list.GetState_ParameterAsWord("W", word));
        ASSERT_TRUE(list.GetState_ParameterAsSmallInt("W", smallInt));
        EXPECT_EQ(word, row.word);
        EXPECT_EQ(smallInt, row.smallInt);
    }
    // Cutting applies to valid numbers; text that is no integer is still refused and leaves both
    // variables alone.
    TParameterList list;
    list.SetState("W=abc");
    uint16_t word = 9;
    int16_t smallInt = 9;
    EXPECT_FALSE(list.GetState_ParameterAsWord("W", word));
    EXPECT_FALSE(list.GetState_ParameterAsSmallInt("W", smallInt));
    EXPECT_EQ(word, 9);
    EXPECT_EQ(smallInt, 9);
}

// The return value tells whether the entry exists, not whether its text is a boolean word. So
// "yes" and even an empty value return true and store false.
TEST(ParamTyped, BooleanIsTrueOnlyForTheWordTrue) {
    struct Row {
        const char* value;
        bool result;
    };
    const Row rows[] = {{"TRUE", true}, {"true", true},   {"True", true},   {"1", false},
                        {"yes", false}, {"False", false}, {"Truee", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TParameterList list;
        list.SetState_AddParameter("B", row.value);
        // Starting from the opposite of the expected result proves that the reader stores its
        // answer, including when that answer is false.
        bool value = !row.result;
        EXPECT_TRUE(list.GetState_ParameterAsBoolean("B", value));
        EXPECT_EQ(value, row.result);
        int16_t wordBool = 5;
        EXPECT_TRUE(list.GetState_ParameterAsWordBool("B", wordBool));
        // The 16-bit form stores true as -1, with all bits set, so comparing it with 1 would fail.
        EXPECT_EQ(wordBool, row.result ? -1 : 0);
    }
    TParameterList list;
    bool value = true;
    int16_t wordBool = 5;
    EXPECT_FALSE(list.GetState_ParameterAsBoolean("B", value));
    EXPECT_FALSE(list.GetState_ParameterAsWordBool("B", wordBool));
    EXPECT_TRUE(value);
    EXPECT_EQ(wordBool, 5);
}

// The two readers differ on bad text: GetState_ParameterAsReal returns false, while
// GetState_ParameterAsDouble throws EConvertError. Both return false for a missing entry, so a
// caller of the double version has two failure paths to handle.
TEST(ParamTyped, DecimalNumbersUseAPointWhateverTheLocale) {
    CommaLocale comma;
    struct Row {
        const char* value;
        bool ok;
        double result;
    };
    // "1,5" is the row that a locale-dependent parser would accept while the comma locale is
    // active. Infinity, not-a-number and hexadecimal are refused, and so is 1e999, which is beyond
    // the range of a double.
    const Row rows[] = {
        {"1.5", true, 1.5},  {"-0.25", true, -0.25}, {"+2", true, 2},         {".5", true, 0.5},
        {"3.", true, 3},     {"1e3", true, 1000},    {"2.5E-2", true, 0.025}, {"1,5", false, 0},
        {"1.5.0", false, 0}, {"abc", false, 0},      {"", false, 0},          {"inf", false, 0},
        {"nan", false, 0},   {"$10", false, 0},      {"1e", false, 0},        {"1e999", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TParameterList list;
        list.SetState_AddParameter("D", row.value);
        float single = 7;
        EXPECT_EQ(list.GetState_ParameterAsReal("D", single), row.ok);
        EXPECT_FLOAT_EQ(single, row.ok ? float(row.result) : 7.0f);
        double value = 7;
        if (row.ok) {
            EXPECT_TRUE(list.GetState_ParameterAsDouble("D", value));
            EXPECT_DOUBLE_EQ(value, row.result);
        } else {
            // Written as try and catch instead of EXPECT_THROW because the message is checked too:
            // it must quote the offending text in single quotes and the entry name in double
            // quotes.
            try {
                list.GetState_ParameterAsDouble("D", value);
                ADD_FAILURE() << "no conversion error";
            } catch (const EConvertError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("'%1'").arg(row.value))) << e.what();
                EXPECT_TRUE(e.Message().contains("\"D\"")) << e.what();
            }
            // The exception must leave the variable as it was, like the false return of the other
            // readers.
            EXPECT_EQ(value, 7);
        }
    }
    TParameterList list;
    float single = 7;
    EXPECT_FALSE(list.GetState_ParameterAsReal("D", single));
    // As a double this text is fine, but a float ends near 3.4e38, so the narrower reader has to
    // refuse it instead of storing infinity.
    list.SetState("D=1e300");
    EXPECT_FALSE(list.GetState_ParameterAsReal("D", single)) << "beyond the single range";
    double value = 7;
    EXPECT_FALSE(TParameterList().GetState_ParameterAsDouble("D", value));
    EXPECT_EQ(value, 7);
}

// Doubles are written with at most 15 significant digits and a point, whatever the locale. That
// rounding turns 0.1 + 0.2, which is not exactly 0.3 in binary, into "0.3", so the text need not
// give back the identical double.
TEST(ParamTyped, AddedValuesUseTheirTextForms) {
    CommaLocale comma;
    struct Row {
        double value;
        const char* text;
    };
    // The rows pin where the notation switches. 999999999999999 has 15 digits and stays plain,
    // while 1e15 would need 16 and becomes "1E15". On the small side 0.00001 stays plain and
    // 0.000001 becomes "1E-6", with no padding in the exponent.
    const Row rows[] = {
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {0, "0"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {3.14159265358979, "3.14159265358979"},
        {999999999999999.0, "999999999999999"},
        {123456789012345.6, "123456789012346"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000123, "0.000123"},
        {0.000001, "1E-6"},
        {1.25e-7, "1.25E-7"},
        {-1e-10, "-1E-10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TParameterList list;
        list.SetState_AddParameterAsDouble("D", row.value);
        EXPECT_EQ(list.GetState_ToString(), QStringLiteral("D=") + row.text);
    }
    TParameterList list;
    list.SetState_AddParameterAsBoolean("T", true);
    list.SetState_AddParameterAsBoolean("F", false);
    list.SetState_AddParameterAsInteger("I", -42);
    // Adding trims the name and the value, ignores a blank name, and appends even if the name
    // exists. That is why T appears twice in the result, where the readers would find the first
    // one.
    list.SetState_AddParameterAsString(" S ", " text ");
    list.SetState_AddParameter("  ", "dropped");
    list.SetState_AddParameter("T", "again");
    EXPECT_EQ(list.GetState_ToString(), "T=True|F=False|I=-42|S=text|T=again");
}

// Case is ignored, so removing "B" takes "b=2", the earlier match, and leaves "B=3". A second call
// with the same name would then remove that one.
TEST(ParamList, RemoveByNameTakesTheFirstMatch) {
    TParameterList list;
    list.SetState("A=1|b=2|B=3");
    EXPECT_TRUE(list.SetState_RemoveByName("B"));
    EXPECT_EQ(list.GetState_ToString(), "A=1|B=3");
    EXPECT_FALSE(list.SetState_RemoveByName("C"));
    list.ClearAllParameters();
    EXPECT_EQ(list.Count(), 0);
}

// A changed entry keeps its position and the stored spelling of its name: setting "B" gives "b=4".
// Indexes start at zero, so with four entries index 4 is the first one to throw.
TEST(ParamList, SetChangesTheFirstMatchOrAppendsAndCopiesAreEqual) {
    TParameterList list;
    list.SetState("A=1|b=2|B=3");
    list.SetState_SetParameter("B", " 4 ");
    list.SetState_SetParameter("C", "5");
    EXPECT_EQ(list.GetState_ToString(), "A=1|b=4|B=3|C=5");
    EXPECT_EQ(list.GetState_ParameterByIndex(2).Value, "3");
    EXPECT_THROW(list.GetState_ParameterByIndex(4), EListError);

    TParameterList copy;
    copy.SetState("Old=1");
    // Assign must drop the old entry of the target and copy the entries themselves; the later
    // change to the source list may not show up in the copy.
    copy.Assign(list);
    list.SetState_SetParameter("A", "changed");
    EXPECT_EQ(copy.GetState_ToString(), "A=1|b=4|B=3|C=5");
}

// The single-entry writes, through the buffer and through the text value.
TEST(ParamWrite, SetAndRemoveRewriteTheWholeText) {
    enum Op { Set, Remove };
    struct Row {
        const char* text;
        Op op;
        const char* name;
        const char* value;
        const char* result;
    };
    // Each write parses the text, changes one entry and writes everything back. A side effect is
    // that the rest gets normalised: removing the absent C from "A=1| junk" still drops the junk
    // part. Setting a blank name changes no entry, and removing the last entry leaves empty text.
    const Row rows[] = {
        {"A=1|A=2", Set, "A", "3", "A=3|A=2"},
        {" A = 1 |junk|B=", Set, "C", "3", "A=1|B= |C=3"},
        {"key=1", Set, "KEY", "2", "key=2"},
        {"A=1", Set, "B", "  v  ", "A=1|B=v"},
        {"A=1", Set, "A", "", "A= "},
        {"A=1", Set, "  ", "x", "A=1"},
        {"", Set, "A", "1", "A=1"},
        {"X=1", Set, "X", "a|b=c", "X=a|b=c"},
        {"A=1|b=2|B=3", Remove, "B", "", "A=1|B=3"},
        {"A=1| junk", Remove, "C", "", "A=1"},
        {"A=1", Remove, "A", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " / " + row.name);
        const QString name = QString::fromUtf8(row.name);
        const QString value = QString::fromUtf8(row.value);

        QString text = QString::fromUtf8(row.text);
        if (row.op == Set)
            SetState_ParameterInString(text, name, value);
        else
            SetState_RemoveParameterInString(text, name);
        EXPECT_EQ(text, QString::fromUtf8(row.result));

        char buffer[64];
        // The buffer is loaded afresh from the row, since the routine rewrites it in place and
        // reads its old text from the same memory.
        std::strcpy(buffer, row.text);
        if (row.op == Set)
            SetState_Parameter(buffer, sizeof buffer, name, value);
        else
            SetState_RemoveParameter(buffer, sizeof buffer, name);
        EXPECT_STREQ(buffer, row.result);

        // SetState_ParameterPChar takes the value as raw UTF-8 bytes and must give the same text
        // as the QString version. It has no counterpart for removal, so those rows skip it.
        if (row.op == Set) {
            std::strcpy(buffer, row.text);
            SetState_ParameterPChar(buffer, sizeof buffer, name, row.value);
            EXPECT_STREQ(buffer, row.result);
        }
    }
}

// Values are written as they are, so the text becomes "X=a|b=c" and the next read finds two
// entries, X with "a" and b with "c". Values that may hold a bar need EncodeParameterString first.
TEST(ParamWrite, UnencodedBarSplitsTheValue) {
    QString text;
    SetState_ParameterInString(text, "X", "a|b=c");
    QString value;
    ASSERT_TRUE(GetState_ParameterFromString(text, "X", value));
    EXPECT_EQ(value, "a");
    ASSERT_TRUE(GetState_ParameterFromString(text, "b", value));
    EXPECT_EQ(value, "c");
}

// A null value does not remove the entry; it is stored like an empty string and therefore written
// as one blank.
TEST(ParamWrite, NullValueSetsAnEmptyValue) {
    char buffer[16] = "A=1";
    SetState_ParameterPChar(buffer, sizeof buffer, "A", nullptr);
    EXPECT_STREQ(buffer, "A= ");
}

// A result that does not fit is refused and the buffer, and what lies behind it, stay as
// they were.
TEST(ParamCapacity, ResultsThatDoNotFitAreRefused) {
    constexpr char original[] = "A=1";
    const char* expected = "A=1|\xC3\x84=\xC3\xA9"; // 9 bytes
    // Capacity counts bytes including the terminator, not characters. The expected text has 7
    // characters, but its two non-ASCII letters take two bytes each, so 9 + 1 = 10 are needed.
    const int32_t needed = int32_t(std::strlen(expected)) + 1;
    // Covers an exact fit, one byte too few, and 4 bytes, which just hold the original text with
    // its terminator.
    for (int32_t capacity : {needed, needed - 1, int32_t(sizeof original)}) {
        SCOPED_TRACE(capacity);
        // The marker bytes fill the real array, which is larger than the capacity passed on, so a
        // write beyond that capacity is caught without leaving the array.
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, original, sizeof original);
        if (capacity >= needed) {
            SetState_Parameter(buffer, capacity, QString::fromUtf8("\xC3\x84"),
                               QString::fromUtf8("\xC3\xA9"));
            EXPECT_STREQ(buffer, expected);
        } else {
            try {
                SetState_Parameter(buffer, capacity, QString::fromUtf8("\xC3\x84"),
                                   QString::fromUtf8("\xC3\xA9"));
                ADD_FAILURE() << "no error";
            } catch (const EParameterError& e) {
                // The message has to name the capacity and the routine, which points a caller to
                // the buffer that was too small.
                EXPECT_TRUE(e.Message().contains(QString::number(capacity))) << e.what();
                EXPECT_TRUE(e.Message().contains("SetState_Parameter")) << e.what();
            }
            EXPECT_STREQ(buffer, original);
        }
        for (size_t i = size_t(capacity); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << i;
    }
}

TEST(ParamCapacity, EveryBufferWriterChecks) {
    char small[4] = "A=1";
    EXPECT_THROW(SetState_ParameterPChar(small, sizeof small, "B", "2"), EParameterError);
    EXPECT_STREQ(small, "A=1");
    // Removing can still grow the text: an empty value becomes one blank.
    char grows[3] = "B=";
    // X is not in the text, but the rewrite happens anyway: "B= " with its terminator takes 4
    // bytes and the array has 3.
    EXPECT_THROW(SetState_RemoveParameter(grows, sizeof grows, "X"), EParameterError);
    EXPECT_STREQ(grows, "B=");
    // The terminator sits at index 4 of the larger copy, just outside the stated capacity of 4.
    // The routine has to give up at the capacity instead of searching on for the end.
    const char unterminated[4] = {'A', '=', '1', '2'};
    char copy[8] = {};
    std::memcpy(copy, unterminated, sizeof unterminated);
    copy[4] = '\0';
    EXPECT_THROW(SetState_RemoveParameter(copy, 4, "X"), EParameterError)
        << "no terminator inside the capacity";

    EXPECT_THROW(SetState_Parameter(nullptr, 10, "A", "1"), EParameterError);
    EXPECT_THROW(SetState_Parameter(small, 0, "A", "1"), EParameterError);

    TParameterList list;
    list.SetState("Name=Value");
    // "Name=Value" has 10 characters, so 11 bytes with the terminator is the smallest capacity
    // that works and 10 must be refused.
    char out[11];
    EXPECT_THROW(list.GetState(out, 10), EParameterError);
    list.GetState(out, sizeof out);
    EXPECT_STREQ(out, "Name=Value");
    EXPECT_THROW(list.GetState(nullptr, 100), EParameterError);
}

// Six bytes hold five characters and the terminator: "12345" fits and "123456" throws. Unlike the
// list writers, this routine does not keep the old buffer content when it refuses.
TEST(ParamCapacity, ValueBufferOfTheSingleEntryRead) {
    char value[6];
    EXPECT_THROW(GetState_ParameterPChar("V=123456", "V", value, sizeof value), EParameterError);
    EXPECT_STREQ(value, "") << "cleared before the refusal";
    EXPECT_TRUE(GetState_ParameterPChar("V=12345", "V", value, sizeof value));
    EXPECT_STREQ(value, "12345");
    // No buffer at all gives false without an exception, although V exists. False therefore does
    // not prove that the entry is missing when no buffer was passed.
    EXPECT_FALSE(GetState_ParameterPChar("V=12345", "V", nullptr, 0));
    EXPECT_FALSE(GetState_ParameterPChar("V=12345", "W", value, sizeof value));
    EXPECT_STREQ(value, "");
}

// A bar becomes [] and an equals sign becomes {}. Encoded text contains neither separator, so
// encoding it again has no effect and a single decode restores the plain text.
TEST(ParamEncoding, EncodesBarsThenEquals) {
    struct Row {
        const char* plain;
        const char* encoded;
    };
    const Row rows[] = {{"A=1|B=2", "A{}1[]B{}2"}, {"", ""}, {"||", "[][]"}, {"==", "{}{}"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plain);
        EXPECT_EQ(EncodeParameterString(row.plain), row.encoded);
        EXPECT_EQ(DecodeParameterString(row.encoded), row.plain);
        EXPECT_EQ(EncodeParameterString(row.encoded), row.encoded) << "encoding twice changes nothing";
    }
    // A pair of brackets already in the plain text passes through unchanged, and decoding turns
    // such a pair into a separator like any other.
    EXPECT_EQ(EncodeParameterString("a[]b"), "a[]b");
    EXPECT_EQ(DecodeParameterString("a[]b{}c"), "a|b=c");
}

// The inner text is stored as "A{}1[]B{} x", which the outer parser sees as one value. Its blank
// survives because trimming touches just the ends of a value, and Mode stays a separate entry.
TEST(ParamEncoding, NestedStringSurvivesAsAValue) {
    QString outer = "Mode=1";
    SetState_ParameterInString(outer, "Inner", EncodeParameterString("A=1|B= x"));
    QString value;
    ASSERT_TRUE(GetState_ParameterFromString(outer, "Inner", value));
    EXPECT_EQ(DecodeParameterString(value), "A=1|B= x");
    ASSERT_TRUE(GetState_ParameterFromString(outer, "Mode", value));
    EXPECT_EQ(value, "1");
}

TEST(ParamCache, ParsesEachTextOnce) {
    using rt_param_detail::CacheParseCount;
    QString value;
    // Taken as a base because earlier tests on this thread may already have parsed texts.
    const uint64_t start = CacheParseCount();
    ASSERT_TRUE(GetState_ParameterValue("A=1|B=2", "A", value));
    ASSERT_TRUE(GetState_Parameter("A=1|B=2", "B", value));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(GetState_ParameterFromString("A=1|B=2", "A", value)) << "the text form shares the cache";
    EXPECT_EQ(CacheParseCount(), start + 1);

    // Same length, different bytes.
    ASSERT_TRUE(GetState_ParameterValue("A=1|B=3", "B", value));
    // The new value and the extra parse show that the cached text is compared by content, not by
    // length alone.
    EXPECT_EQ(value, "3");
    EXPECT_EQ(CacheParseCount(), start + 2);

    // Empty and absent texts leave the cache alone.
    EXPECT_FALSE(GetState_ParameterValue("", "A", value));
    EXPECT_FALSE(GetState_ParameterValue(nullptr, "A", value));
    EXPECT_FALSE(GetState_ParameterFromString(QString(), "A", value));
    // Reading the last real text again without another parse proves that the three empty reads in
    // between did not displace it.
    ASSERT_TRUE(GetState_ParameterValue("A=1|B=3", "A", value));
    EXPECT_EQ(CacheParseCount(), start + 2);

    // A buffer changed in place is seen as a new text.
    char buffer[16] = "A=1";
    ASSERT_TRUE(GetState_ParameterValue(buffer, "A", value));
    // The address and length of the buffer stay the same while its content changes, so a cache
    // keyed by pointer would still answer "1".
    SetState_Parameter(buffer, sizeof buffer, "A", "2");
    ASSERT_TRUE(GetState_ParameterValue(buffer, "A", value));
    EXPECT_EQ(value, "2");
}

// Two threads read different texts at the same time, which would mix up results if they shared one
// cache. The parse counter is also per thread: the last part expects it not to move when another
// thread parses.
TEST(ParamCache, WorkerThreadsKeepTheirOwnCache) {
    using rt_param_detail::CacheParseCount;
    QString value;
    ASSERT_TRUE(GetState_ParameterValue("Main=1", "Main", value));
    const uint64_t mainParses = CacheParseCount();

    // Switches between two texts of equal length, so consecutive reads never use the same one.
    // With seeds 100 and 500 the threads expect different numbers, and a result leaking across
    // would be counted as a failure.
    auto reader = [](int seed, int* failures) {
        const std::string texts[2] = {"T=" + std::to_string(seed) + "|U=a",
                                      "T=" + std::to_string(seed + 1) + "|U=b"};
        for (int i = 0; i < 20000; ++i) {
            const int which = i % 2;
            QString v;
            if (!GetState_ParameterValue(texts[which].c_str(), "T", v) || v != QString::number(seed + which))
                ++*failures;
        }
    };
    // Each thread counts into its own variable, and the worker's count is read after join, so no
    // lock or atomic is needed.
    int workerFailures = 0, mainFailures = 0;
    std::thread worker(reader, 100, &workerFailures);
    reader(500, &mainFailures);
    worker.join();
    EXPECT_EQ(workerFailures, 0);
    EXPECT_EQ(mainFailures, 0);

    // Another thread's reads do not evict this thread's text.
    ASSERT_TRUE(GetState_ParameterValue("Main=1", "Main", value));
    // Taken after "Main=1" is read again, because the loop on this thread has used other texts
    // since the first read. From here on a higher count would mean that the other thread disturbed
    // this cache.
    const uint64_t before = CacheParseCount();
    std::thread other([] {
        QString v;
        GetState_ParameterValue("Other=2", "Other", v);
    });
    other.join();
    ASSERT_TRUE(GetState_ParameterValue("Main=1", "Main", value));
    EXPECT_EQ(CacheParseCount(), before);
    // Confirms that the counter does move for parses on this thread; otherwise the equality above
    // would prove nothing.
    EXPECT_GT(before, mainParses);
}

} // namespace
