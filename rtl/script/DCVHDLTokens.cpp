#include "rtl/script/DCVHDLTokens.h"

#include <cstring>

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
