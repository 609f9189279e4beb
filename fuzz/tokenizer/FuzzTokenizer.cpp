// Script text from outside through every tokenizer: the module and include parsers read the
// bytes whole, the colouring parsers read them as lines and colour each line. Any bytes
// must end in tokens or a located parser error, with the reader advancing on every token.
#include "fuzz/FuzzSupport.h"
#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCModuleParser.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using TParserFactory = std::function<std::unique_ptr<TCustomDCParser>()>;

const std::vector<TParserFactory>& AllLanguages() {
    static const std::vector<TParserFactory> languages = {
        [] { return std::make_unique<TModuleParser>(); },
        [] { return std::make_unique<TDCIncludeParser>(); },
        [] { return std::make_unique<TDelphiParser>(); },
        [] { return std::make_unique<TVBScriptParser>(); },
        [] { return std::make_unique<TJavaScriptParser>(); },
        [] { return std::make_unique<TPythonParser>(); },
        [] { return std::make_unique<TPerlParser>(); },
        [] { return std::make_unique<TSqlParser>(); },
        [] { return std::make_unique<THTMLParser>(); },
    };
    return languages;
}

// The whole text through the engine's own reader; an error must carry its position.
void ReadAll(TCustomDCParser& parser, const std::vector<char>& text) {
    parser.SetSource(text.data(), text.data() + text.size() - 1);
    const int64_t bound = static_cast<int64_t>(text.size()) * 2 + 16;
    const bool lines = dynamic_cast<TStringsParser*>(&parser) != nullptr;
    int64_t tokens = 0;
    try {
        while ((lines ? parser.TCustomDCParser::NextToken() : parser.NextToken()) != tkEof) {
            (void)parser.TokenBytes();
            fuzz::Check(++tokens <= bound); // more tokens than bytes: the reader is stuck
        }
    } catch (const EDCParserError& e) {
        fuzz::Check(e.Line() >= 1 && e.Column() >= 1);
    }
}

// The text as lines, read line by line and coloured with the state carried along.
void ReadLines(TStringsParser& parser, const TStringList& lines, int64_t bound) {
    parser.SetStrings(&lines);
    int64_t tokens = 0;
    try {
        while (parser.NextToken() != tkEof)
            fuzz::Check(++tokens <= bound);
    } catch (const EDCParserError& e) {
        fuzz::Check(e.Line() >= 1 && e.Column() >= 1);
    }
    int32_t state = 0;
    for (const QString& line : lines) {
        QByteArray colors;
        parser.InitColorData(line, colors);
        state = parser.ColorizeLine(line, state, colors);
        fuzz::Check(colors.size() == line.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A copy that ends in the NUL the readers stop at; nothing lies behind it.
    std::vector<char> text(reinterpret_cast<const char*>(Data), reinterpret_cast<const char*>(Data) + Size);
    text.push_back('\0');
    TStringList lines;
    lines.SetText(fuzz::Text(Data, Size));
    const int64_t bound = static_cast<int64_t>(Size) * 2 + 16 + lines.Count();
    for (const auto& make : AllLanguages()) {
        ReadAll(*make(), text);
        const auto fresh = make();
        if (auto* strings = dynamic_cast<TStringsParser*>(fresh.get())) ReadLines(*strings, lines, bound);
    }
    return 0;
}
