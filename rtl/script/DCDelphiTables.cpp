// The DelphiScript tables: words, state 0 to 2, and the asm block (states 4 to 7).
#include "rtl/script/DCParser.h"
#include "rtl/script/DCWords.h"

// The first call builds the tables with a scratch parser, and later calls adopt that same shared
// set, so the tables must not change after this.
void TCustomDCParser::InitDelphiTables() {
    // Counted, so a parser that outlives the process's statics keeps what it uses.
    static const TSharedTables tables = [] {
        TCustomDCParser parser;
        parser.BuildDelphiTables();
        return TSharedTables{std::make_shared<const TStringList>(parser.FWordList), parser.FBuckets,
                             parser.FCharTables};
    }();
    AdoptTables(tables);
}

// States 1 and 2 are an open brace and an open paren comment. State 4 is asm text, and 5, 6 and 7
// are a brace, slash and paren comment inside it.
void TCustomDCParser::BuildDelphiTables() {
    SetWords(cDelphiWords);
    InitCharTables();
    AddCharHandler("'", &TCustomDCParser::ScanApostropheString);
    AddCharHandler("{", &TCustomDCParser::ScanBraceComment);
    AddStateCharHandler({1}, CharRange('!', 255), &TCustomDCParser::ScanBraceComment);
    AddCharHandler(CharRange('A', 'Z') + CharRange('a', 'z') + "_", &TCustomDCParser::ScanDelphiIdentifier);
    AddCharHandler("$", &TCustomDCParser::ScanHexNumber);
    AddCharHandler(CharRange('0', '9'), &TCustomDCParser::ScanNumber);
    AddCharHandler("/", &TCustomDCParser::ScanSlashComment);
    AddCharHandler("(", &TCustomDCParser::ScanParen);
    AddCharHandler("#", &TCustomDCParser::ScanCharCode);
    AddStateCharHandler({2}, CharRange('!', 255), &TCustomDCParser::ScanParenCommentRest);
    // The wide range is registered before '/', '{' and '(' get state 4 handlers of their own; keep
    // that order.
    AddStateCharHandler({4}, CharRange('!', 255), &TCustomDCParser::ScanAsmText);
    // State 6 needs only this character: ScanAsmText enters it in front of "//", and ScanAsmSlash
    // leaves it at once.
    AddStateCharHandler({4, 6}, "/", &TCustomDCParser::ScanAsmSlash);
    AddStateCharHandler({4}, "{", &TCustomDCParser::ScanAsmBraceComment);
    AddStateCharHandler({5}, CharRange('!', 255), &TCustomDCParser::ScanAsmBraceComment);
    AddStateCharHandler({4}, "(", &TCustomDCParser::ScanAsmParen);
    AddStateCharHandler({7}, CharRange('!', 255), &TCustomDCParser::ScanAsmParenComment);
    // Line breaks count in the asm states too, so positions after an asm block stay right.
    for (int32_t state : {1, 2, 4, 5, 7})
        AddLineBreakHandlers(state);
}

int32_t TCustomDCParser::ScanDelphiIdentifier() {
    const int32_t kind = ScanIdentifier();
    // The word itself is still returned as a reserved word; the next token is the first one read
    // as asm text.
    if (kind == tkResWord && FResWordID == cDelphiAsm) FLexState = 4;
    return kind;
}

// Reads one run up to a blank, a comment opening or the closing word. For "nop;end" it returns
// "nop;" as tkAsm and sets state 0, so "end" is then scanned as an ordinary word.
int32_t TCustomDCParser::ScanAsmText() {
    auto isWordEnd = [this](const char* p) {
        // Setting bit 0x20 folds case. The tests stop at the first mismatch, so the text's closing
        // zero is not read past.
        if ((p[0] | 0x20) != 'e' || (p[1] | 0x20) != 'n' || (p[2] | 0x20) != 'd') return false;
        if (FCaseSensitive && (p[0] != 'e' || p[1] != 'n' || p[2] != 'd')) return false;
        if (p > FTextBegin) {
            const char b = p[-1];
            // "@end" and "send" do not close the block, but a digit in front does not prevent it:
            // "1end" closes it.
            if (b == '$' || b == '@' || (IsIdentChar(b) && !IsDigit(b))) return false;
        }
        return !IsIdentChar(p[3]);
    };
    // The cast keeps bytes from 128 up in the run where char is signed.
    while (static_cast<uint8_t>(*FScanPos) >= '!') {
        const char* p = FScanPos;
        if (isWordEnd(p)) {
            FLexState = 0;
            break;
        }
        if (p[0] == '(' && p[1] == '*') {
            FLexState = 7;
            break;
        }
        if (p[0] == '/' && p[1] == '/') {
            FLexState = 6;
            break;
        }
        if (p[0] == '{') {
            FLexState = 5;
            break;
        }
        ++FScanPos;
    }
    // Nothing read: the new state reads from here.
    return FScanPos == FTokenStart ? tkNone : tkAsm;
}

int32_t TCustomDCParser::ScanAsmSlash() {
    const int32_t kind = ScanSlashComment();
    // State 4 follows whether or not a comment was found; a lone '/' is then just asm text.
    FLexState = 4;
    return kind == tkSymbol ? tkAsm : kind;
}

// The plain scan reports through state 0 (closed) or 1 (still open), which become 4 and 5 so that
// the asm block goes on after the comment.
int32_t TCustomDCParser::ScanAsmBraceComment() {
    const int32_t kind = ScanBraceComment();
    if (FLexState == 0)
        FLexState = 4;
    else if (FLexState == 1)
        FLexState = 5;
    return kind;
}

int32_t TCustomDCParser::ScanAsmParen() {
    const int32_t state = FLexState;
    const int32_t kind = ScanParen();
    if (kind == tkSymbol) {
        // A lone '(' opens no comment, so the state from before the scan is put back.
        FLexState = state;
        return tkAsm;
    }
    FLexState = FLexState == 2 ? 7 : 4;
    return kind;
}

int32_t TCustomDCParser::ScanAsmParenComment() {
    const int32_t kind = ScanParenCommentRest();
    // State 2 means that the comment is still open and becomes 7; otherwise asm text resumes.
    FLexState = FLexState == 2 ? 7 : 4;
    return kind;
}
