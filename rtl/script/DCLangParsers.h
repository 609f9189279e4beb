// The colouring parsers of the script editors, one per language, reading the lines of a
// string list. Each fills its character tables and words in its constructor.
#pragma once

#include <bitset>

#include "rtl/script/DCParser.h"

class TDelphiParser : public TStringsParser {
public:
    TDelphiParser();
};

// "Rem" and "'" start comments; "&H" starts a hexadecimal number.
class TVBScriptParser : public TStringsParser {
public:
    TVBScriptParser();

private:
    int32_t ScanVBIdentifier();
    int32_t ScanAmpersand();
};

class TJavaScriptParser : public TStringsParser {
public:
    TJavaScriptParser();
};

// Strings in triple quotes continue over lines (states 8 and 9).
class TPythonParser : public TStringsParser {
public:
    TPythonParser();

private:
    int32_t ScanPyQuote();
    int32_t ScanTripleRest();
    int32_t ScanTriple(char q);
};

// Here-documents continue over lines (state 11) until a line holds the terminator.
class TPerlParser : public TStringsParser {
public:
    TPerlParser();

private:
    int32_t ScanPerlQuote();
    int32_t ScanPerlHash();
    int32_t ScanPerlIdentifier();
    int32_t ScanPerlLess();
    int32_t ScanHereDocBody();
    bool CharBeforeIs(const char* set) const;

    QByteArray FTerminator;
    std::bitset<256> FWordChars;
};

class TSqlParser : public TStringsParser {
public:
    TSqlParser();

private:
    int32_t ScanSqlMinus();
};

// Tags (state 3) with attribute names, and comments over lines (state 2).
class THTMLParser : public TStringsParser {
public:
    THTMLParser();

private:
    int32_t ScanHtmlIdentifier();
    int32_t ScanTagOpen();
    int32_t ScanTagClose();
    int32_t ScanAttributeName();
    int32_t ScanHtmlCommentRest();
};
