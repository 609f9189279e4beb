// The VHDL scanner's words: each in any case, and the identifiers that come close to one.
#include <gtest/gtest.h>

#include <cctype>

#include "rtl/script/DCVHDLTokens.h"

namespace {

class TScanner : public TVHDLScanner<TCustomDCParser> {
public:
    TScanner() { InitVHDLTables(true); }
    // Kind and word id of each token of Text; -1 as the id of a token that is no word.
    std::vector<std::pair<int32_t, int32_t>> Scan(const QByteArray& Text) {
        FText = Text;
        SetSource(FText.constData(), FText.constData() + FText.size());
        std::vector<std::pair<int32_t, int32_t>> out;
        while (NextToken() != tkEof)
            out.emplace_back(Token(), Token() == tkResWord ? ResWordID() : -1);
        return out;
    }

private:
    QByteArray FText;
};

QByteArray MixedCase(const char* Word) {
    QByteArray s(Word);
    for (qsizetype i = 0; i < s.size(); i += 2)
        s[i] = char(std::toupper(static_cast<unsigned char>(s[i])));
    return s;
}

} // namespace

TEST(VHDLTokens, EveryWordInAnyCaseAndTheNamesNextToIt) {
    TScanner scanner;
    for (int32_t id = cVHDLDelimiterCount; id < cVHDLWordCount; ++id) {
        const QByteArray word(VHDLWord(id));
        SCOPED_TRACE(word.constData());
        const std::vector<std::pair<int32_t, int32_t>> asWord{{tkResWord, id}};
        EXPECT_EQ(scanner.Scan(word), asWord);
        EXPECT_EQ(scanner.Scan(word.toUpper()), asWord);
        EXPECT_EQ(scanner.Scan(MixedCase(word.constData())), asWord);
        const std::vector<std::pair<int32_t, int32_t>> asName{{tkIdentifier, -1}};
        for (const QByteArray& near : {word + "x", word + "_", word + "0", "x" + word, word.left(word.size() - 1),
                                       word.mid(1), word.left(word.size() - 1) + "Q"}) {
            if (VHDLWordId(near.toLower().constData()) >= 0 || near.isEmpty()) continue;
            SCOPED_TRACE(near.constData());
            EXPECT_EQ(scanner.Scan(near), asName);
        }
    }
    EXPECT_EQ(VHDLReservedWordId("configurations", 14), -1);
    EXPECT_EQ(VHDLReservedWordId("", 0), -1);
}

// A parser whose word list was changed looks its words up in that list.
TEST(VHDLTokens, AChangedWordListIsTheOneRead) {
    TScanner scanner;
    scanner.WordList().AddObject(QStringLiteral("fresh"), TStringList::IntToObject(500));
    const std::vector<std::pair<int32_t, int32_t>> expected{
        {tkResWord, 500}, {tkResWord, VHDLWordId("entity")}, {tkIdentifier, -1}};
    EXPECT_EQ(scanner.Scan("FRESH Entity stale"), expected);
}
