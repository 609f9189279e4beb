// Named items: lookups by name, and the text form read back as it was written.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "rtl/script/DCNamedItems.h"
#include "testing/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::WriteFile;

namespace {

// Names and values that the text form must escape: separators, line breaks, the escape
// character itself, NULs and text beyond Latin-1.
TDCNamedItems Awkward() {
    TDCNamedItems items;
    items.Add(u"OnClick"_qs, u"Button1Click"_qs);
    items.Add(u"a=b"_qs, u"x=y=z"_qs);
    items.Add(u"back\\slash\\"_qs, u"\\n is not a line break"_qs);
    items.Add(u"lines"_qs, u"one\ntwo\r\nthree\r"_qs);
    items.Add(u"empty"_qs, QString());
    items.Add(u"Grüße ☃"_qs, u"nul"_qs + QChar(0) + u"inside"_qs);
    items.Add(u" spaced "_qs, u"  "_qs);
    return items;
}

void ExpectSame(const TDCNamedItems& a, const TDCNamedItems& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int32_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a[i].Name, b[i].Name) << i;
        EXPECT_EQ(a[i].Value, b[i].Value) << i;
    }
}

} // namespace

TEST(DCNamedItems, LookupsIgnoreCaseAndRefuseRepeatedOrEmptyNames) {
    TDCNamedItems items;
    items.Add(u"OnClick"_qs, u"A"_qs);
    items.Add(u"OnChange"_qs, u"B"_qs);
    EXPECT_EQ(items.IndexOf(u"onchange"_qs), 1);
    EXPECT_EQ(items.IndexOf(u"OnEnter"_qs), -1);
    ASSERT_NE(items.Find(u"ONCLICK"_qs), nullptr);
    EXPECT_EQ(items.Find(u"ONCLICK"_qs)->Value, u"A"_qs);
    EXPECT_EQ(items.Find(u"OnEnter"_qs), nullptr);
    EXPECT_EQ(items.ItemByName(u"onClick"_qs).Value, u"A"_qs);
    EXPECT_THROW(items.ItemByName(u"OnEnter"_qs), EDCNamedItemsError);

    EXPECT_THROW(items.Add(u"ONCLICK"_qs), EDCNamedItemsError);
    EXPECT_THROW(items.Add(QString()), EDCNamedItemsError);
    EXPECT_THROW(items.Rename(1, u"onclick"_qs), EDCNamedItemsError);
    EXPECT_THROW((void)items[2], EDCNamedItemsError);
    EXPECT_THROW(items.Delete(-1), EDCNamedItemsError);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items[1].Name, u"OnChange"_qs);

    items.Rename(1, u"onchange"_qs); // its own name in another case
    items.Rename(1, u"OnExit"_qs);
    EXPECT_EQ(items.IndexOf(u"OnExit"_qs), 1);
    EXPECT_EQ(items.IndexOf(u"OnChange"_qs), -1);
    EXPECT_TRUE(items.Remove(u"onclick"_qs));
    EXPECT_FALSE(items.Remove(u"onclick"_qs));
    EXPECT_EQ(items.IndexOf(u"OnExit"_qs), 0);
}

TEST(DCNamedItems, TextFormRoundTripsThroughStreamAndFile) {
    const TDCNamedItems items = Awkward();
    const QByteArray text = items.SaveToText();
    EXPECT_TRUE(text.startsWith("TDCNamedItems\nOnClick=Button1Click\na\\=b=x\\=y\\=z\n"))
        << text.constData();

    for (const int32_t format : {nifBinary, nifText}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(items.SaveToStream(buffer, format));
        TDCNamedItems loaded;
        loaded.LoadFromText(buffer.data());
        ExpectSame(items, loaded);
    }

    const QString path = MakeTempDir() + u"/events.txt"_qs;
    items.SaveToFile(path, nifText);
    TDCNamedItems loaded;
    loaded.Add(u"stale"_qs);
    loaded.LoadFromFile(path);
    ExpectSame(items, loaded);

    // Lines ended by CR LF, as an editor elsewhere may leave them, read the same.
    TDCNamedItems crlf;
    crlf.LoadFromText(QByteArray(text).replace("\n", "\r\n"));
    ExpectSame(items, crlf);
}

TEST(DCNamedItems, UnknownFormatsWriteNothingAndKeepTheFile) {
    const TDCNamedItems items = Awkward();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(items.SaveToStream(buffer, 2));
    EXPECT_TRUE(buffer.data().isEmpty());

    const QString path = WriteFile(MakeTempDir() + u"/kept.txt"_qs, "earlier content");
    EXPECT_THROW(items.SaveToFile(path, 2), EDCNamedItemsError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier content"));
}

TEST(DCNamedItems, BadTextIsRefusedByLineAndLosesNothing) {
    const struct {
        const char* what;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"empty", "", "line 1"},
        {"another class", "TEventItems\nA=1\n", "line 1"},
        {"no equals", "TDCNamedItems\nA=1\nB\n", "line 3"},
        {"escaped equals only", "TDCNamedItems\nA\\=1\n", "line 2"},
        {"unknown escape", "TDCNamedItems\nA=\\t\n", "line 2"},
        {"escape at the end", "TDCNamedItems\nA=1\\\n", "line 2"},
        {"empty name", "TDCNamedItems\n=1\n", "line 2"},
        {"repeated name", "TDCNamedItems\nA=1\na=2\n", "line 3"},
        {"repeated name beyond ASCII", "TDCNamedItems\nX=1\n\xc3\x84rger=1\n\xc3\xa4RGER=2\n", "line 4"},
        {"invalid UTF-8", QByteArray("TDCNamedItems\nA=\xff\xfe\n"), "UTF-8"},
        {"NUL in the header", QByteArray("TDCNamed\0Items\n", 15), "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDCNamedItems items = Awkward();
        try {
            items.LoadFromText(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const EDCNamedItemsError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.what();
        }
        ExpectSame(Awkward(), items);
    }

    TDCNamedItems items = Awkward();
    const QString dir = MakeTempDir();
    EXPECT_THROW(items.LoadFromFile(dir + u"/missing.txt"_qs), EDCNamedItemsError);
    const QString bad = WriteFile(dir + u"/bad.txt"_qs, "TDCNamedItems\nbroken\n");
    try {
        items.LoadFromFile(bad);
        ADD_FAILURE() << "loaded";
    } catch (const EDCNamedItemsError& e) {
        EXPECT_TRUE(e.Message().contains(bad)) << e.what();
        EXPECT_TRUE(e.Message().contains(u"line 2"_qs)) << e.what();
    }
    ExpectSame(Awkward(), items);
}

// A long list loads whole (in linear time: the bench NamedItemsLoadBench measures it), and a
// repeat at its very end, in other letter case, is still found.
TEST(DCNamedItems, LongListsLoadAndFindALateRepeat) {
    QByteArray text = "TDCNamedItems\n";
    for (int i = 0; i < 40000; ++i)
        text += "OnEvent" + QByteArray::number(i) + "=Handler" + QByteArray::number(i) + "\n";
    TDCNamedItems items;
    items.LoadFromText(text);
    ASSERT_EQ(items.Count(), 40000);
    EXPECT_EQ(items[39999].Value, u"Handler39999"_qs);
    // Letters that fold alike are one name; letters that only expand alike are not.
    items.LoadFromText("TDCNamedItems\nstra\xc3\x9f"
                       "e=1\nSTRASSE=2\n");
    EXPECT_EQ(items.Count(), 2);
    try {
        items.LoadFromText(text + "onevent17=again\n");
        ADD_FAILURE() << "loaded";
    } catch (const EDCNamedItemsError& e) {
        EXPECT_TRUE(e.Message().contains(u"line 40002"_qs)) << e.what();
    }
    EXPECT_EQ(items.Count(), 2);
}
