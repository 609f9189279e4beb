// Tokenizer throughput in megabytes per second, over a large generated DelphiScript source
// and a large VHDL-like text, beside a plain std::string::find scan of the same bytes (the
// ceiling: it only looks for blanks). The readers built on the tokenizer need 50 MB/s.
#include <benchmark/benchmark.h>

#include <string>

#include "rtl/script/DCModuleParser.h"

namespace {

// Whole routines are appended until the text reaches 8 MiB (8u << 20 = 8,388,608 bytes), so it
// overshoots by less than one routine. The running number makes the names differ, and nothing is
// random, so every call returns the same bytes.
std::string MakeDelphiSource() {
    std::string s;
    for (int i = 0; s.size() < 8u << 20; ++i) {
        const std::string n = std::to_string(i);
        s += "{ Routine " + n + " }\nprocedure Step" + n + "(Count: Integer; const Name: string);\n";
        s += "var\n  Index, Total: Integer;\n  Ratio: Double;\nbegin\n";
        // Decimal digits are valid hex digits too, so i = 4097 gives "$1 + 4097": one hex literal
        // and one decimal number.
        s += "  Total := $" + std::to_string(i % 4096) + " + " + n + ";\n";
        s += "  Ratio := 1.5e-3 * Total; // scale\n";
        s += "  {$IFDEF DEBUG} ShowMessage('debug ' + Name); {$ENDIF}\n";
        s += "  for Index := 0 to Count - 1 do\n    if (Index mod 3) = 0 then\n";
        // The doubled quote and the # before the closing quote belong to the string literal; only
        // #13#10 after the call are character codes.
        s += "      Name := Name + 'it''s #' + IntToStr(Index) + #13#10\n    else\n";
        s += "      (* nothing *) Total := Total - Index;\nend;\n\n";
    }
    return s;
}

std::string MakeVhdlText() {
    std::string s;
    for (int i = 0; s.size() < 8u << 20; ++i) {
        const std::string n = std::to_string(i);
        s += "-- device " + n + "\nentity DEV_" + n + " is\n  generic (PHYSICAL_PIN_MAP : string := \"PKG" +
             n + "\");\n";
        s += "  port (TDI: in bit; TDO: out bit; TMS, TCK: in bit; IO_" + n +
             ": inout bit_vector(0 to 31));\n";
        s += "  attribute INSTRUCTION_LENGTH of DEV_" + n + " : entity is 8;\n";
        s += "  attribute IDCODE_REGISTER of DEV_" + n +
             " : entity is \"0001\" & \"0110110000010010\" & \"00001001001\";\n";
        s += "  attribute BOUNDARY_REGISTER of DEV_" + n + " : entity is\n";
        // The commas, parentheses and the asterisk sit inside double quotes, so they belong to
        // string tokens and never reach the symbol handler.
        s += "    \"0 (BC_1, IO_" + n + "(0), output3, X, 1, 1, Z),\" &\n    \"1 (BC_1, *, control, 1)\";\n";
        s += "end DEV_" + n + ";\n\n";
    }
    return s;
}

// The VHDL-like tables a BSDL reader would fill.
class TVhdlLikeParser : public TStringsParser {
public:
    // Handlers are chosen by a token's first character. The cast on the minus handler is needed
    // because a pointer to a derived class's member does not convert to the base's type by itself;
    // it holds as long as the handler is called on a TVhdlLikeParser.
    TVhdlLikeParser() {
        SetWords({"attribute", "bit", "bit_vector", "constant", "end", "entity", "generic", "in", "inout",
                  "is", "of", "out", "port", "string", "to", "downto", "use", "package", "body"});
        InitCharTables();
        AddCharHandler(CharRange('A', 'Z') + CharRange('a', 'z'), &TCustomDCParser::ScanIdentifier);
        AddCharHandler(CharRange('0', '9'), &TCustomDCParser::ScanNumber);
        AddCharHandler("\"", &TCustomDCParser::ScanDoubleQuotedString);
        AddCharHandler("-", static_cast<TScanRoutine>(&TVhdlLikeParser::ScanMinus));
    }

private:
    // "-- device 7" is skipped to the line's end, while a lone minus is a symbol. Looking one
    // character ahead needs a readable byte after the minus; in a std::string's buffer the
    // terminating null serves at the very end.
    int32_t ScanMinus() { return FScanPos[1] == '-' ? SkipToLineEnd() : ScanSymbol(); }
};

void BM_DelphiScriptModule(benchmark::State& state) {
    const std::string text = MakeDelphiSource();
    int64_t tokens = 0;
    for (auto _ : state) {
        TModuleParser parser;
        // The parser gets bare pointers into text, so text must outlive it. The source is built
        // before the loop, while making the parser is part of the timed work.
        parser.SetSource(text.data(), text.data() + text.size());
        while (parser.NextToken() != tkEof)
            ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DelphiScriptModule)->Unit(benchmark::kMillisecond);

void BM_DelphiScriptTokenTexts(benchmark::State& state) {
    const std::string text = MakeDelphiSource();
    int64_t length = 0;
    for (auto _ : state) {
        TModuleParser parser;
        parser.SetSource(text.data(), text.data() + text.size());
        while (parser.NextSignificantToken() != tkEof)
            length += parser.GetTokenString().size();
    }
    benchmark::DoNotOptimize(length);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DelphiScriptTokenTexts)->Unit(benchmark::kMillisecond);

void BM_VhdlLikeLines(benchmark::State& state) {
    const std::string text = MakeVhdlText();
    TStringList lines;
    // The text is split into lines once, outside the timed loop.
    lines.SetText(QString::fromStdString(text));
    int64_t tokens = 0;
    for (auto _ : state) {
        TVhdlLikeParser parser;
        parser.SetStrings(&lines);
        while (parser.NextSignificantToken() != tkEof)
            ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    // The rate is taken over the whole text's size, line breaks included, to compare directly with
    // the run over one buffer.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_VhdlLikeLines)->Unit(benchmark::kMillisecond);

void BM_VhdlLikeWholeText(benchmark::State& state) {
    const std::string text = MakeVhdlText();
    int64_t tokens = 0;
    for (auto _ : state) {
        TVhdlLikeParser parser;
        parser.SetSource(text.data(), text.data() + text.size());
        // The qualified call runs the base class's NextToken itself, whatever TStringsParser
        // declares under that name, since the source here is one buffer and not a list of strings.
        while (parser.TCustomDCParser::NextToken() != tkEof)
            ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_VhdlLikeWholeText)->Unit(benchmark::kMillisecond);

// The ceiling: words found by std::string::find over the same bytes.
template <std::string (*Make)()> void BM_FindCeiling(benchmark::State& state) {
    const std::string text = Make();
    int64_t words = 0;
    for (auto _ : state) {
        // Stepping past each hit keeps find from returning the same blank forever. In "a b" it
        // finds 1, resumes at 2 and gets npos. Adjacent blanks count separately.
        for (size_t pos = 0; (pos = text.find(' ', pos)) != std::string::npos; ++pos)
            ++words;
    }
    benchmark::DoNotOptimize(words);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindCeiling<MakeDelphiSource>)
    ->Name("BM_FindCeiling/DelphiScript")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCeiling<MakeVhdlText>)->Name("BM_FindCeiling/VhdlLike")->Unit(benchmark::kMillisecond);

} // namespace
