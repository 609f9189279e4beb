// The lines of a foreign text file read a block at a time: the same lines as the file's
// text decoded whole and split by a string list, wherever the blocks end; and the texts
// the readers share.
#include <gtest/gtest.h>

#include "atlasdesk/documents/ForeignReaders.h"
#include "platform/StringList.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace foreign_readers_test {

// Next hands out a view, so toString copies the line before the source moves on. Only AtEnd and
// Next are used, which lets the same helper drain both kinds of source tested here.
QStringList LinesOf(TLineSource& Source) {
    QStringList lines;
    while (!Source.AtEnd())
        lines << Source.Next().toString();
    return lines;
}

TEST(DocumentFileLines, AreTheLinesOfTheTextDecodedWholeWhereverTheBlocksEnd) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"empty", ""},
        {"one line without a break", "abc"},
        {"a final break makes no line", "abc\r\n"},
        {"CR LF, CR and LF", "a\r\nb\rc\nd"},
        {"CR CR LF and LF CR", "a\r\r\nb\n\rc"},
        {"blank lines", "\n\n\r\n"},
        {"the first byte-order mark goes", "\xEF\xBB\xBFMARISK NETLIST 2.0\r\n(\r\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        {"a later byte-order mark stays", "a\n\xEF\xBB\xBF"
                                          "b\n"},
        {"a sequence cut by a line feed", "x\xE2\x82\ny"},
        {"a sequence cut by the end", "y\xC3"},
        {"four-byte sequences and a surrogate", "\xF0\x9F\x98\x80-\xED\xA0\x80\r\n\xF0\x9F\x98\x80"},
        {"a line longer than the blocks", QByteArray(300, 'x') + "\r\n" + QByteArray(5, 'y')},
    };
    const QString folder = testing_support::MakeTempDir();
    for (const TCase& c : cases) {
        const QString path = testing_support::WriteFile(folder + QStringLiteral("/Lines.txt"), c.Bytes);
        // The expected lines come from TStringList itself, not from the table, so a change in how
        // SetText splits text moves the expectation along with it.
        TStringList whole;
        whole.SetText(QString::fromUtf8(c.Bytes));
        QStringList expected;
        for (int i = 0; i < whole.Count(); ++i)
            expected << whole[i];
        // Small blocks end inside CR LF pairs and multi-byte sequences: with a block of 1 the mark
        // EF BB BF is spread over three reads. State carried from one block to the next must
        // therefore survive any split.
        for (const qsizetype block :
             {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), TDocumentFileLines::cBlockSize}) {
            SCOPED_TRACE(std::string(c.Name) + ", block " + std::to_string(block));
            TDocumentFileLines lines(path, block);
            ASSERT_TRUE(lines.Open());
            EXPECT_EQ(LinesOf(lines), expected);
            EXPECT_TRUE(lines.Next().isEmpty()) << "past the end";
            // Rewind is called on a source read past its end, so it has to drop what was carried
            // over. In the case that begins with a byte-order mark, the mark must be skipped again
            // on the second pass.
            lines.Rewind();
            EXPECT_EQ(LinesOf(lines), expected) << "read again";
        }
    }
}

TEST(DocumentFileLines, AFileThatCannotBeOpenedIsAnError) {
    // The answer has to be in place before Open, because the failure is shown as a dialog; Asked
    // records what was shown.
    testing_support::DialogAnswers answers(mrOk);
    TDocumentFileLines lines(testing_support::MakeTempDir() + QStringLiteral("/Missing.NET"));
    EXPECT_FALSE(lines.Open());
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Cannot open file \"")))
        << answers.Asked[0].Msg.toStdString();
    // After a failed Open the source counts as finished, so a loop such as LinesOf ends with no
    // lines.
    EXPECT_TRUE(lines.AtEnd());
}

TEST(StringListLines, HandOutEachLineAndLetItGoInTheList) {
    TStringList list{QStringLiteral("a"), QString(), QStringLiteral("c")};
    TStringListLines lines(list);
    EXPECT_EQ(LinesOf(lines), (QStringList{"a", "", "c"}));
    // The texts are let go but the items stay: the count is still 3. Item 1 was empty from the
    // start and would prove nothing.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list[0].isEmpty() && list[2].isEmpty());
}

TEST(TextInterner, SharesARepeatedTextUpToItsLimit) {
    // With a limit of 2, "SO8" and "LM358" fill the table and "RES" is the first text past it.
    TTextInterner texts(2);
    const QString a = QStringLiteral("SO8"), b = QStringLiteral("LM358"), c = QStringLiteral("RES");
    const QString first = texts.Intern(a);
    EXPECT_EQ(first, a);
    // Equal addresses, not just equal texts, show that one buffer is shared.
    EXPECT_EQ(texts.Intern(QString(a)).constData(), first.constData());
    EXPECT_EQ(texts.Intern(b).constData(), texts.Intern(b).constData());
    // Past the limit a text is still right, only not shared.
    EXPECT_EQ(texts.Intern(c), c);
    // Both temporaries live until the end of the statement, so two unshared buffers cannot happen
    // to have the same address.
    EXPECT_NE(texts.Intern(c).constData(), texts.Intern(c).constData());
    EXPECT_TRUE(texts.Intern(QStringView()).isEmpty());
}

// Many entries, a later one of a key taking over, found again after the index has grown.
TEST(TextIndex, FindsEveryKeyAfterGrowingAndTakesTheLatestEntryOfAKey) {
    std::vector<QString> keys;
    TTextIndex index;
    // The index is given numbers and asks keyOf for the text. Looking into keys on each call keeps
    // the views right even after push_back has moved the strings.
    const auto keyOf = [&keys](int32_t Number) -> QStringView { return keys[size_t(Number)]; };
    for (int i = 0; i < 1000; ++i) {
        // The key goes into the vector first, so that keyOf can already answer for its number
        // during Put.
        keys.push_back(QStringLiteral("U%1").arg(i));
        index.Put(keys.back(), TextHash(keys.back()), int32_t(keys.size() - 1), keyOf);
    }
    // This is entry number 1000 and repeats the key of entry 500, so "U500" must now give 1000
    // while the other keys keep their own numbers.
    keys.push_back(QStringLiteral("U500"));
    index.Put(keys.back(), TextHash(keys.back()), int32_t(keys.size() - 1), keyOf);
    for (int i = 0; i < 1000; ++i) {
        const QString key = QStringLiteral("U%1").arg(i);
        EXPECT_EQ(index.Find(key, TextHash(key), keyOf), i == 500 ? 1000 : i) << i;
    }
    EXPECT_EQ(index.Find(u"U1000", TextHash(u"U1000"), keyOf), -1);
}

} // namespace foreign_readers_test
