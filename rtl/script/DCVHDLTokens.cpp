#include "rtl/script/DCVHDLTokens.h"

#include <cstring>
#include <vector>

namespace {

// Position in this table is the word's id; the first cVHDLDelimiterCount are the delimiters.
const char* const cVHDLWords[] = {"'",
                                  "-",
                                  "\"",
                                  "&",
                                  "(",
                                  ")",
                                  "*",
                                  "**",
                                  ",",
                                  ".",
                                  "/",
                                  "/=",
                                  ":",
                                  ":=",
                                  ";",
                                  "|",
                                  "+",
                                  "<",
                                  "<=",
                                  "<>",
                                  "=",
                                  "=>",
                                  ">",
                                  ">=",
                                  "abs",
                                  "access",
                                  "after",
                                  "alias",
                                  "all",
                                  "and",
                                  "architecture",
                                  "array",
                                  "assert",
                                  "attribute",
                                  "begin",
                                  "block",
                                  "body",
                                  "buffer",
                                  "bus",
                                  "case",
                                  "component",
                                  "configuration",
                                  "constant",
                                  "disconnect",
                                  "downto",
                                  "else",
                                  "elsif",
                                  "end",
                                  "entity",
                                  "exit",
                                  "file",
                                  "for",
                                  "function",
                                  "generate",
                                  "generic",
                                  "guarded",
                                  "if",
                                  "in",
                                  "inout",
                                  "is",
                                  "label",
                                  "library",
                                  "linkage",
                                  "literal",
                                  "loop",
                                  "map",
                                  "mod",
                                  "nand",
                                  "new",
                                  "next",
                                  "nor",
                                  "not",
                                  "null",
                                  "of",
                                  "off",
                                  "on",
                                  "open",
                                  "or",
                                  "others",
                                  "out",
                                  "package",
                                  "port",
                                  "procedure",
                                  "process",
                                  "range",
                                  "record",
                                  "register",
                                  "rem",
                                  "report",
                                  "return",
                                  "rtl_synthesis",
                                  "select",
                                  "severity",
                                  "signal",
                                  "subtype",
                                  "synopsys",
                                  "then",
                                  "to",
                                  "transport",
                                  "translate_on",
                                  "translate_off",
                                  "type",
                                  "units",
                                  "until",
                                  "use",
                                  "variable"};
constexpr int32_t cWordCount = int32_t(sizeof(cVHDLWords) / sizeof(cVHDLWords[0]));
static_assert(cWordCount == cVHDLWordCount);

} // namespace

int32_t VHDLWordId(const char* Word) {
    for (int32_t i = 0; i < cVHDLWordCount; ++i)
        if (std::strcmp(cVHDLWords[i], Word) == 0) return i;
    return -1;
}

QString VHDLWordText(int32_t Id) {
    return Id >= 0 && Id < cVHDLWordCount ? QString::fromLatin1(cVHDLWords[Id]) : QString();
}

namespace {
// The words (not the delimiters) grouped by length and first letter: most identifiers are
// turned away by the group's size, the rest by one comparison per word of the group.
//
// A word is compared as two 64-bit halves of its bytes, zero-padded, with bit 5 of every
// byte cleared: that folds the case of letters, and the characters an identifier may hold
// (letters, digits, "_") stay apart.
constexpr ptrdiff_t cLongestWord = 16;
constexpr uint64_t cFold = 0xDFDFDFDFDFDFDFDFull;
struct TWordEntry {
    uint64_t Key[2];
    int32_t Id;
};
struct TWordGroups {
    std::vector<TWordEntry> Entries;
    // [length][letter]: the first entry of the group and one past its last.
    uint16_t First[cLongestWord + 1][27] = {};
    uint16_t Last[cLongestWord + 1][27] = {};
};

// 0..25 for a letter of either case, 26 for the underscore, -1 for anything else.
inline int LetterIndex(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return c == '_' ? 26 : -1;
}

inline void FoldedKey(const char* Text, ptrdiff_t Length, uint64_t (&Key)[2]) {
    Key[0] = Key[1] = 0;
    std::memcpy(Key, Text, size_t(Length));
    Key[0] &= cFold;
    Key[1] &= cFold;
}

[[gnu::noinline]] TWordGroups BuildWordGroups() {
    TWordGroups g;
    for (ptrdiff_t length = 1; length <= cLongestWord; ++length)
        for (int letter = 0; letter < 27; ++letter) {
            g.First[length][letter] = uint16_t(g.Entries.size());
            for (int32_t id = cVHDLDelimiterCount; id < cVHDLWordCount; ++id) {
                const char* word = cVHDLWords[id];
                if (ptrdiff_t(std::strlen(word)) != length || LetterIndex(word[0]) != letter) continue;
                TWordEntry entry{};
                FoldedKey(word, length, entry.Key);
                entry.Id = id;
                g.Entries.push_back(entry);
            }
            g.Last[length][letter] = uint16_t(g.Entries.size());
        }
    return g;
}

const TWordGroups& WordGroups() {
    static const TWordGroups groups = BuildWordGroups();
    return groups;
}
} // namespace

int32_t VHDLReservedWordId(const char* Text, ptrdiff_t Length) {
    if (Length <= 0 || Length > cLongestWord) return -1;
    const int letter = LetterIndex(Text[0]);
    if (letter < 0) return -1;
    const TWordGroups& g = WordGroups();
    uint16_t e = g.First[Length][letter];
    const uint16_t last = g.Last[Length][letter];
    if (e == last) return -1;
    uint64_t key[2];
    FoldedKey(Text, Length, key);
    for (; e < last; ++e) {
        const TWordEntry& entry = g.Entries[e];
        if (entry.Key[0] == key[0] && entry.Key[1] == key[1]) return entry.Id;
    }
    return -1;
}

const char* VHDLWord(int32_t Id) {
    return Id >= 0 && Id < cVHDLWordCount ? cVHDLWords[Id] : "";
}

const TVHDLDelimiters& VHDLDelimiters() {
    static const TVHDLDelimiters table = [] {
        TVHDLDelimiters t{};
        for (int32_t& id : t.Single)
            id = -1;
        for (int32_t i = 0; i < cVHDLDelimiterCount; ++i)
            if (cVHDLWords[i][1] == 0) t.Single[static_cast<unsigned char>(cVHDLWords[i][0])] = i;
        t.Power = VHDLWordId("**");
        t.NotEqual = VHDLWordId("/=");
        t.Assign = VHDLWordId(":=");
        t.LessEqual = VHDLWordId("<=");
        t.Box = VHDLWordId("<>");
        t.Arrow = VHDLWordId("=>");
        t.GreaterEqual = VHDLWordId(">=");
        return t;
    }();
    return table;
}
