/*
 * Fills, for seven languages, the tables that choose a scan routine by the current state and the
 * character at FScanPos. A routine moves FScanPos behind the token and answers the token's kind. A
 * construct that does not end on its line leaves a number in FLexState, and the constructor
 * registers under that number the routine that takes the construct up again. The numbers used in a
 * constructor and in its routines therefore have to agree.
 */
#include "rtl/script/DCLangParsers.h"

#include <cstring>

#include "rtl/script/DCWords.h"

namespace {

// Member routines of a derived parser as table entries of the engine.
template <class T> TCustomDCParser::TScanRoutine Routine(int32_t (T::*routine)()) {
    // The cast from a derived class's member pointer to the base's is valid only while the routine
    // is called on an object of that derived class. Each constructor here enters routines of its
    // own class, which keeps that rule.
    return static_cast<TCustomDCParser::TScanRoutine>(routine);
}

const QByteArray cLetters = TCustomDCParser::CharRange('A', 'Z') + TCustomDCParser::CharRange('a', 'z') + "_";
const QByteArray cDigits = TCustomDCParser::CharRange('0', '9');
// Reaches up to 255 so that the bytes of UTF-8 characters beyond ASCII also lead to a state's
// routine. Blanks and control characters lie below '!' and are left out.
const QByteArray cPrintable = TCustomDCParser::CharRange('!', 255);

} // namespace

TDelphiParser::TDelphiParser() {
    InitDelphiTables();
}

// ---- VBScript ----

TVBScriptParser::TVBScriptParser() {
    SetWords(cVBScriptWords);
    // ScanVBIdentifier compares each reserved word it meets with this ID to find the comment word.
    FSpecialWordID = cVBScriptRem;
    InitCharTables();
    AddCharHandler(cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler(cLetters, Routine(&TVBScriptParser::ScanVBIdentifier));
    AddCharHandler("\"", &TCustomDCParser::ScanDoubleQuotedString);
    AddCharHandler("'", &TCustomDCParser::SkipToLineEnd);
    AddCharHandler("&", Routine(&TVBScriptParser::ScanAmpersand));
}

int32_t TVBScriptParser::ScanVBIdentifier() {
    const int32_t kind = ScanIdentifier();
    // "Rem" starts a comment, but not as a member's name right behind a point ("obj.rem").
    if (kind == tkResWord && FResWordID == FSpecialWordID) {
        // The test against FTextBegin comes first, because a word at the very start of the text
        // has no character before it to read.
        if (FTokenStart > FTextBegin && FTokenStart[-1] == '.') return tkIdentifier;
        return SkipToLineEnd();
    }
    return kind;
}

// "&h1F" and "&o17", with the type character "&" (Long) behind the digits when it touches them.
int32_t TVBScriptParser::ScanAmpersand() {
    // Setting bit 0x20 folds the letter to lower case: 'H' (0x48) becomes 'h' (0x68). At the end
    // of the text the NUL becomes a blank, which is neither base, so FScanPos[2] is not read then.
    const char base = static_cast<char>(FScanPos[1] | 0x20);
    const auto digit = [base](char c) { return base == 'h' ? IsHexDigit(c) : c >= '0' && c <= '7'; };
    // A base letter without a digit behind it is no number: in "a &hello" the "e" is a hex digit,
    // but in "a &host" the "o" is not, and the "&" stays a symbol.
    if ((base != 'h' && base != 'o') || !digit(static_cast<char>(FScanPos[2]))) return ScanSymbol();
    FScanPos += 2;
    // Stops at the first character that is no digit of the base, so "&o18" gives "&o1" and leaves
    // the "8" to the next token.
    while (digit(static_cast<char>(*FScanPos)))
        ++FScanPos;
    if (*FScanPos == '&') ++FScanPos;
    return tkInteger;
}

// ---- JavaScript ----

TJavaScriptParser::TJavaScriptParser() {
    SetWords(cJavaScriptWords);
    SetCaseSensitive(true);
    InitCharTables();
    AddCharHandler("\"'", &TCustomDCParser::ScanEscapedString);
    AddCharHandler(cLetters, &TCustomDCParser::ScanIdentifier);
    AddCharHandler("/", &TCustomDCParser::ScanCSlash);
    AddCharHandler(cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler("0", &TCustomDCParser::ScanCNumber);
    AddStateCharHandler({2}, cPrintable, &TCustomDCParser::ScanCCommentRest);
    AddLineBreakHandlers(2);
    // The two ranges cover the characters from the blank upwards except "/", which lies between
    // '.' and '0'. The slash gets ScanCSlash on the next statement, so a comment can still begin
    // in state 10.
    AddStateCharHandler({10}, "\t" + CharRange(' ', '.') + CharRange('0', 255),
                        &TCustomDCParser::ScanPreprocessorLine);
    AddStateCharHandler({10}, "/", &TCustomDCParser::ScanCSlash);
}

// ---- Python ----

TPythonParser::TPythonParser() {
    SetWords(cPythonWords);
    InitCharTables();
    AddCharHandler(cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler(cLetters, &TCustomDCParser::ScanIdentifier);
    AddCharHandler("#", &TCustomDCParser::SkipToLineEnd);
    AddCharHandler("\"'", Routine(&TPythonParser::ScanPyQuote));
    // ScanTriple leaves state 8 for apostrophes and 9 for double quotes. Both lead to one routine,
    // which reads the quote character back from the state.
    AddStateCharHandler({8, 9}, cPrintable, Routine(&TPythonParser::ScanTripleRest));
    AddLineBreakHandlers(8);
    AddLineBreakHandlers(9);
}

int32_t TPythonParser::ScanPyQuote() {
    const char q = *FScanPos;
    // Needs all three quotes: in "" the third character differs, and the pair is read as an
    // ordinary empty string. The tests run from left to right, so a NUL at the second place keeps
    // the third from being read.
    if (FScanPos[1] == q && FScanPos[2] == q) {
        // Searching starts behind the opening quotes, so """""" is one empty string.
        FScanPos += 3;
        return ScanTriple(q);
    }
    return q == '"' ? ScanEscapedString() : ScanApostropheString();
}

int32_t TPythonParser::ScanTripleRest() {
    return ScanTriple(FLexState == 8 ? '\'' : '"');
}

int32_t TPythonParser::ScanTriple(char q) {
    for (;;) {
        if (!SkipToChar(q)) {
            // The string goes on in the next line, and the state is the only record of which quote
            // has to close it.
            FLexState = q == '\'' ? 8 : 9;
            return tkString;
        }
        if (FScanPos[1] == q && FScanPos[2] == q) {
            FScanPos += 3;
            FLexState = 0;
            return tkString;
        }
        // A lone quote belongs to the string, and stepping over it keeps the loop moving. In
        // a"b""" the quote at 1 is passed, the one at 3 starts the closing three, and scanning
        // ends at 6.
        ++FScanPos;
    }
}

// ---- Perl ----

TPerlParser::TPerlParser() {
    SetWords(cPerlWords);
    SetCaseSensitive(true);
    InitCharTables();
    AddCharHandler("'\"", Routine(&TPerlParser::ScanPerlQuote));
    AddCharHandler("#", Routine(&TPerlParser::ScanPerlHash));
    AddCharHandler(cLetters, Routine(&TPerlParser::ScanPerlIdentifier));
    AddCharHandler(cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler("<", Routine(&TPerlParser::ScanPerlLess));
    AddStateCharHandler({11}, cPrintable, Routine(&TPerlParser::ScanHereDocBody));
}

bool TPerlParser::CharBeforeIs(const char* set) const {
    // strchr also finds the NUL that ends the set, so a zero byte has to be ruled out separately.
    // The comparison with FLineStart keeps the look back within the line.
    return FScanPos > FLineStart && std::strchr(set, FScanPos[-1]) != nullptr && FScanPos[-1] != 0;
}

int32_t TPerlParser::ScanPerlQuote() {
    // A quote right behind one of these characters is taken as part of a variable's name, as in $'
    // or $", and opens no string.
    if (CharBeforeIs("$%&@")) return ScanSymbol();
    const char q = *FScanPos++;
    while (InLine(*FScanPos)) {
        if (*FScanPos == q && FScanPos[-1] != '\\') {
            ++FScanPos;
            // Both ways out set the flag, so no value from an earlier string is left standing.
            FUnterminated = false;
            return tkString;
        }
        ++FScanPos;
    }
    FUnterminated = true;
    return tkString;
}

int32_t TPerlParser::ScanPerlHash() {
    // Behind "$" the "#" belongs to an array's last index: in $#list the token made here is
    // "#list", an identifier. Elsewhere it starts a comment.
    if (!CharBeforeIs("$")) return SkipToLineEnd();
    ++FScanPos;
    while (IsIdentChar(*FScanPos))
        ++FScanPos;
    return tkIdentifier;
}

int32_t TPerlParser::ScanPerlIdentifier() {
    ++FScanPos;
    // The apostrophe is accepted as Perl's old package separator, so main'dump is one word.
    while (IsIdentChar(*FScanPos) || *FScanPos == '\'')
        ++FScanPos;
    return LookupResWord(FTokenStart, FScanPos - FTokenStart) ? tkResWord : tkIdentifier;
}

int32_t TPerlParser::ScanPerlLess() {
    if (FScanPos[1] != '<') return ScanSymbol();
    const char* p = FScanPos + 2;
    const char quote = (*p == '\'' || *p == '"') ? *p : 0;
    // With a quoted terminator the name starts behind the quote, so p moves on before its position
    // is kept.
    const char* start = quote ? ++p : p;
    if (quote) {
        while (InLine(*p) && *p != quote)
            ++p;
    } else {
        while (IsIdentChar(*p))
            ++p;
    }
    // No name follows, as in "x << 2" with its blank, so this is a shift operator. Nothing has
    // been changed up to here, and FScanPos still stands on the first "<".
    if (p == start) return ScanSymbol();
    FTerminator = QByteArray(start, p - start);
    FWordChars.reset();
    for (char c : cLetters + cDigits)
        FWordChars.set(static_cast<uint8_t>(c));
    if (quote) {
        // A quoted terminator may hold blanks or signs. Making them word characters lets
        // ScanHereDocBody collect the terminator as one run.
        for (char c : FTerminator)
            FWordChars.set(static_cast<uint8_t>(c));
        if (*p == quote) ++p;
    }
    FScanPos = p;
    return ScanHereDocBody();
}

int32_t TPerlParser::ScanHereDocBody() {
    for (;;) {
        while (InLine(*FScanPos) && !FWordChars.test(static_cast<uint8_t>(*FScanPos)))
            ++FScanPos;
        if (!InLine(*FScanPos)) {
            FLexState = 11;
            return tkString;
        }
        const char* word = FScanPos;
        while (InLine(*FScanPos) && FWordChars.test(static_cast<uint8_t>(*FScanPos)))
            ++FScanPos;
        // The whole run has to match, not just its beginning: with the terminator EOT the word
        // EOTX is passed over as text. Comparing the lengths first also keeps memcmp within the
        // run.
        if (FScanPos - word == FTerminator.size() &&
            std::memcmp(word, FTerminator.constData(), FTerminator.size()) == 0) {
            FTerminator.clear();
            FLexState = 0;
            return tkString;
        }
    }
}

// ---- SQL ----

TSqlParser::TSqlParser() {
    SetWords(cSqlWords);
    InitCharTables();
    AddCharHandler("\"", &TCustomDCParser::ScanDoubleQuotedString);
    AddCharHandler("'", &TCustomDCParser::ScanApostropheString);
    AddCharHandler(cLetters, &TCustomDCParser::ScanIdentifier);
    AddCharHandler(cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler("/", &TCustomDCParser::ScanCSlash);
    AddCharHandler("-", Routine(&TSqlParser::ScanSqlMinus));
    AddStateCharHandler({2}, cPrintable, &TCustomDCParser::ScanCCommentRest);
    AddLineBreakHandlers(2);
}

int32_t TSqlParser::ScanSqlMinus() {
    return FScanPos[1] == '-' ? SkipToLineEnd() : ScanSymbol();
}

// ---- HTML ----

THTMLParser::THTMLParser() {
    InitCharTables();
    AddStateCharHandler({0, 3}, "\"", &TCustomDCParser::ScanDoubleQuotedString);
    AddStateCharHandler({0, 3}, cDigits, &TCustomDCParser::ScanNumber);
    AddCharHandler(cLetters, Routine(&THTMLParser::ScanHtmlIdentifier));
    AddStateCharHandler({3}, cLetters, Routine(&THTMLParser::ScanAttributeName));
    AddCharHandler("<", Routine(&THTMLParser::ScanTagOpen));
    AddStateCharHandler({3}, ">", Routine(&THTMLParser::ScanTagClose));
    // State 2 is set by ScanHtmlCommentRest itself, whether it was entered from "<!--" or from
    // this table.
    AddStateCharHandler({2}, cPrintable, Routine(&THTMLParser::ScanHtmlCommentRest));
    AddLineBreakHandlers(2);
    AddLineBreakHandlers(3);
}

int32_t THTMLParser::ScanHtmlIdentifier() {
    ++FScanPos;
    while (IsIdentChar(*FScanPos))
        ++FScanPos;
    return tkIdentifier;
}

int32_t THTMLParser::ScanAttributeName() {
    ScanHtmlIdentifier();
    return tkHtmlAttribute;
}

int32_t THTMLParser::ScanTagOpen() {
    // Each test runs only if the one before it held, so a line that ends early is not read beyond
    // its NUL.
    if (FScanPos[1] == '!' && FScanPos[2] == '-' && FScanPos[3] == '-') {
        FScanPos += 4;
        return ScanHtmlCommentRest();
    }
    ++FScanPos;
    // The range from '/' to '9' takes in the slash of a closing tag as well as the digits. In
    // "</h1>" the token is "</h1", and the ">" is left to ScanTagClose, which ends state 3.
    while ((*FScanPos >= '/' && *FScanPos <= '9') || IsIdentChar(*FScanPos))
        ++FScanPos;
    FLexState = 3;
    return tkHtmlTag;
}

int32_t THTMLParser::ScanTagClose() {
    ++FScanPos;
    FLexState = 0;
    return tkHtmlTag;
}

int32_t THTMLParser::ScanHtmlCommentRest() {
    if (SkipToChar('-') && FScanPos[1] == '-' && FScanPos[2] == '>') {
        FScanPos += 3;
        FLexState = 0;
        return tkComment;
    }
    // A "-" that does not begin "-->" is stepped over and ends this token, with the comment still
    // open: "a-b-->" gives "a-" and then "b-->". At the end of the line there is nothing to step
    // over.
    if (InLine(*FScanPos)) ++FScanPos;
    FLexState = 2;
    return tkComment;
}
