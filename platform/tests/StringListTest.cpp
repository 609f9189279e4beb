#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

namespace {

QStringList Items(const TStringList& list) {
    return list.ToStringList();
}

template <typename F> QString ListErrorOf(F&& f) {
    try {
        f();
    } catch (const EListError& e) {
        return e.Message();
    }
    return QStringLiteral("<no EListError>");
}

} // namespace

TEST(StringList, AddInsertDeleteExchangeMoveKeepObjects) {
    TStringList list;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(list.AddObject("a", &a), 0);
    EXPECT_EQ(list.AddObject("b", &b), 1);
    list.InsertObject(0, "c", &c);
    EXPECT_EQ(Items(list), QStringList({"c", "a", "b"}));
    EXPECT_EQ(list.Objects(0), &c);
    EXPECT_EQ(list.IndexOfObject(&b), 2);

    list.Exchange(0, 2);
    EXPECT_EQ(Items(list), QStringList({"b", "a", "c"}));
    EXPECT_EQ(list.Objects(0), &b);
    list.Move(0, 2);
    EXPECT_EQ(Items(list), QStringList({"a", "c", "b"}));
    EXPECT_EQ(list.Objects(2), &b);
    list.Put(1, "C");
    EXPECT_EQ(list[1], "C");
    EXPECT_EQ(list.Objects(1), &c);
    list.PutObject(1, TStringList::IntToObject(42));
    EXPECT_EQ(TStringList::ObjectToInt(list.Objects(1)), 42);
    list.Delete(0);
    EXPECT_EQ(Items(list), QStringList({"C", "b"}));
    list.Insert(2, "end");
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexErrorsNameTheIndex) {
    TStringList list{"x"};
    EXPECT_EQ(ListErrorOf([&] { list.Get(1); }), "List index out of bounds (1)");
    EXPECT_EQ(ListErrorOf([&] { list.Get(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(ListErrorOf([&] { list.Delete(5); }), "List index out of bounds (5)");
    EXPECT_EQ(ListErrorOf([&] { list.Insert(3, "y"); }), "List index out of bounds (3)");
    EXPECT_EQ(ListErrorOf([&] { list.Exchange(0, 2); }), "List index out of bounds (2)");
    EXPECT_EQ(ListErrorOf([&] { list.Objects(1); }), "List index out of bounds (1)");
    EXPECT_EQ(ListErrorOf([&] { list.Move(0, 1); }), "List index out of bounds (1)");
    EXPECT_EQ(Items(list), QStringList({"x"}));
}

TEST(StringList, IndexOfIsCaseInsensitiveUnlessAsked) {
    TStringList list{"Alpha", "beta", "ÄRGER"};
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("Beta"), 1);
    EXPECT_EQ(list.IndexOf("ärger"), 2);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, SortedDuplicates) {
    struct Case {
        TDuplicates duplicates;
        QStringList expected;
        int indexOfSecondB; // what Add("B") answers
    };
    const Case cases[] = {
        {dupIgnore, {"a", "b", "c"}, 1},
        {dupAccept, {"a", "B", "b", "c"}, 1},
    };
    for (const Case& tc : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(tc.duplicates);
        list.Add("c");
        list.Add("a");
        list.Add("b");
        EXPECT_EQ(list.Add("B"), tc.indexOfSecondB) << tc.duplicates;
        EXPECT_EQ(Items(list), tc.expected) << tc.duplicates;
    }

    TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(dupError);
    strict.Add("x");
    EXPECT_EQ(ListErrorOf([&] { strict.Add("X"); }), "String list does not allow duplicates");
    EXPECT_EQ(strict.Count(), 1);
}

TEST(StringList, SortedListRefusesPositionalWrites) {
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("a");
    EXPECT_EQ(ListErrorOf([&] { list.Insert(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ListErrorOf([&] { list.Put(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ListErrorOf([&] { list.Move(0, 1); }), "Operation not allowed on sorted list");
    EXPECT_EQ(Items(list), QStringList({"a", "b"}));
}

TEST(StringList, FindAnswersInsertionPointAndFirstOfEquals) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    for (const char* s : {"b", "d", "d", "d", "f"})
        list.Add(s);
    int index = -1;
    EXPECT_TRUE(list.Find("D", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("e", index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(list.Find("a", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.Find("z", index));
    EXPECT_EQ(index, 5);
}

TEST(StringList, SortOrders) {
    TStringList list{"b", "_x", "B", "a", "A", "10", "9"};
    list.Sort();
    // Case-insensitive and stable: equal strings keep their order.
    EXPECT_EQ(Items(list), QStringList({"10", "9", "_x", "a", "A", "b", "B"}));

    TStringList sensitive{"B", "b", "A", "a"};
    sensitive.SetCaseSensitive(true);
    sensitive.SetSorted(true);
    EXPECT_EQ(Items(sensitive), QStringList({"a", "A", "b", "B"}));
    EXPECT_EQ(sensitive.IndexOf("A"), 1);

    TStringList custom{"ccc", "a", "bb"};
    custom.CustomSort(
        [](const TStringList& l, int i, int j) { return static_cast<int>(l[j].size() - l[i].size()); });
    EXPECT_EQ(Items(custom), QStringList({"ccc", "bb", "a"}));

    // An inconsistent comparison must not break the list.
    TStringList noisy{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    noisy.CustomSort([](const TStringList&, int, int) { return -1; });
    EXPECT_EQ(noisy.Count(), 9);
}

TEST(StringList, SortingExistingDuplicatesKeepsThem) {
    TStringList list{"x", "a", "x"};
    list.SetSorted(true);
    EXPECT_EQ(Items(list), QStringList({"a", "x", "x"}));
}

TEST(StringList, NamesAndValues) {
    TStringList list{"Key=value", " A=spaced", "Path=c:\\a=b", "plain", "Empty="};
    EXPECT_EQ(list.Names(0), "Key");
    EXPECT_EQ(list.Names(3), "");
    EXPECT_EQ(list.Values("KEY"), "value");
    EXPECT_EQ(list.Values("A"), "") << "\" A\" is a different name";
    EXPECT_EQ(list.IndexOfName("A"), -1);
    EXPECT_EQ(list.IndexOfName(" a"), 1);
    EXPECT_EQ(list.Values("path"), "c:\\a=b");
    EXPECT_EQ(list.ValueFromIndex(2), "c:\\a=b");
    EXPECT_EQ(list.ValueFromIndex(3), "");
    EXPECT_EQ(list.IndexOfName("Empty"), 4);
    EXPECT_EQ(list.IndexOfName("plain"), -1);

    list.SetValue("key", "new");
    EXPECT_EQ(list[0], "key=new");
    list.SetValue("Added", "1");
    EXPECT_EQ(list[list.Count() - 1], "Added=1");
    list.SetValue("PATH", "");
    EXPECT_EQ(list.IndexOfName("Path"), -1);
    list.SetValue("missing", "");
    EXPECT_EQ(list.Count(), 5);
    list.SetValueFromIndex(0, "again");
    EXPECT_EQ(list[0], "key=again");

    TStringList colon;
    colon.SetNameValueSeparator(u':');
    colon.Add("a:1=2");
    EXPECT_EQ(colon.Values("a"), "1=2");
    EXPECT_EQ(colon.AddPair("b", "3"), 1);
    EXPECT_EQ(colon[1], "b:3");
}

TEST(StringList, SetValueOnSortedListKeepsOrderAndLosesNothing) {
    TStringList list;
    list.SetSorted(true);
    list.SetValue("m", "1");
    list.SetValue("a", "2");
    list.SetValue("m", "3");
    EXPECT_EQ(Items(list), QStringList({"a=2", "m=3"}));
}

TEST(StringList, TextSplitsEveryLineBreakAndTerminatesEachLine) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r\nb", {"a", "", "b"}},
    };
    for (const Case& tc : cases) {
        TStringList list;
        list.SetText(tc.text);
        EXPECT_EQ(Items(list), tc.lines) << tc.text.toStdString();
    }
    TStringList list{"a", "", "b"};
    EXPECT_EQ(list.Text(), "a\n\nb\n");
    EXPECT_EQ(TStringList().Text(), "");
}

TEST(StringList, CommaTextWriting) {
    struct Case {
        QStringList items;
        QString commaText;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x,y"}, "\"x,y\""},
        {{"a", "", "b"}, "a,,b"},
        {{"tab\there"}, "\"tab\there\""},
        {{"", ""}, ","},
    };
    for (const Case& tc : cases) {
        TStringList list(tc.items);
        EXPECT_EQ(list.CommaText(), tc.commaText) << tc.items.join('|').toStdString();
        TStringList back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(Items(back), tc.items) << "round trip of " << tc.commaText.toStdString();
    }
}

TEST(StringList, CommaTextReading) {
    struct Case {
        QString commaText;
        QStringList items;
    };
    const Case cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"he said \"\"x\"\"\"", {"he said \"x\""}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"unterminated", {"unterminated"}},
        {"\"q\"tail", {"q", "tail"}},
        {"", {}},
    };
    for (const Case& tc : cases) {
        TStringList list;
        list.SetCommaText(tc.commaText);
        EXPECT_EQ(Items(list), tc.items) << tc.commaText.toStdString();
    }
}

TEST(StringList, DelimitedTextHonoursDelimiterQuoteAndStrictness) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.SetDelimitedText("a b;'c;d';'it''s'");
    EXPECT_EQ(Items(list), QStringList({"a", "b", "c;d", "it's"}));
    EXPECT_EQ(list.DelimitedText(), "a;b;'c;d';'it''s'");
    // CommaText ignores the list's own delimiter and quote.
    EXPECT_EQ(list.CommaText(), "a,b,c;d,it's");

    list.SetStrictDelimiter(true);
    list.SetDelimitedText(" a b ;c");
    EXPECT_EQ(Items(list), QStringList({" a b ", "c"}));
    EXPECT_EQ(list.DelimitedText(), " a b ;c");
}

TEST(StringList, FilesReadUtf8OrWindows1252AndWriteUtf8) {
    const QString dir = testing_support::MakeTempDir();
    const QString utf8 =
        testing_support::WriteFile(dir + "/u.txt", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\nzwei\r\n");
    const QString ansi = testing_support::WriteFile(dir + "/a.txt", "gr\xFC\xDF \x80\nx");
    TStringList list;
    list.LoadFromFile(utf8);
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("grüß"), "zwei"}));
    list.LoadFromFile(ansi);
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("grüß €"), "x"}));

    list.SaveToFile(dir + "/out.txt");
    EXPECT_EQ(testing_support::ReadFile(dir + "/out.txt"),
              QByteArray("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\nx\n"));

    try {
        list.LoadFromFile(dir + "/missing.txt");
        FAIL() << "no error for a missing file";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(dir + "/missing.txt")) << e.what();
    }
    EXPECT_THROW(list.SaveToFile(dir + "/no/such/folder/out.txt"), EFileError);
}

TEST(StringList, AssignAndAddStrings) {
    TStringList source{"b", "a", "b"};
    source.SetDelimiter(u';');
    source.SetNameValueSeparator(u':');
    TStringList target;
    target.SetSorted(true);
    target.Assign(source);
    EXPECT_EQ(Items(target), QStringList({"a", "b"})) << "sorted target ignores duplicates";
    EXPECT_EQ(target.Delimiter(), u';');
    EXPECT_EQ(target.NameValueSeparator(), u':');
    EXPECT_TRUE(target.Sorted());

    TStringList self{"x"};
    self.AddStrings(self);
    EXPECT_EQ(Items(self), QStringList({"x", "x"}));

    TStringList copy(source);
    copy.Add("c");
    EXPECT_EQ(source.Count(), 3);
    EXPECT_EQ(copy.Delimiter(), u';');
}

TEST(StringList, ChangeEventsAndUpdateBatches) {
    TStringList list;
    int changes = 0;
    int changings = 0;
    list.OnChange = [&] { ++changes; };
    list.OnChanging = [&] { ++changings; };
    list.Add("a");
    list.Put(0, "b");
    list.Delete(0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(changings, 3);

    changes = 0;
    list.BeginUpdate();
    list.BeginUpdate();
    list.SetCommaText("a,b,c");
    list.EndUpdate();
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(list.UpdateCount(), 0);

    changes = 0;
    list.SetText("x\ny");
    EXPECT_EQ(changes, 1) << "SetText is one change";
}

TEST(StringList, RangeForVisitsStrings) {
    TStringList list{"a", "b"};
    QString joined;
    for (const QString& s : list)
        joined += s;
    EXPECT_EQ(joined, "ab");
}

TEST(CodePage, RoundTripsTheSystemCodePage) {
    const QString text = QString::fromUtf8("A\u20AC\u00E9\u0178\u2122");
    const QByteArray bytes = StringToAnsi(text);
    EXPECT_EQ(bytes, QByteArray("A\x80\xE9\x9F\x99"));
    EXPECT_EQ(AnsiToString(bytes), text);
    EXPECT_EQ(StringToAnsi(QString::fromUtf8("\u4E2D")), QByteArray("?")); // not in the code page
    EXPECT_EQ(AnsiToString(QByteArray("\x81")), QString(QChar(0x81)));     // undefined code: C1 control
}
