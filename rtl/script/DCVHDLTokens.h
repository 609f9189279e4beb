// The tokens of VHDL text as every reader of VHDL sees them (the boundary-scan description
// reader and the HDL analyser): the reserved words and delimiters, each with its id, and
// the scanning routines that a parser built on the shared tokenizer installs.
//
//   delimiter := one of & ' ( ) * + , - . / : ; < = > | and the compound ** /= := <= <> => >=
//   comment   := "--" up to the line end
//
// Delimiters come back as reserved words (kind 6) whose id is their place in the table,
// so a parser compares ids, never text. With FullVHDL the scanner also reads what a
// design file may hold beyond a device description: character literals ('x'), the tick of
// attribute names and qualified expressions, extended identifiers (\a b\), bit strings
// (X"0F", 8UX"F"), based numbers (16#FF#) and block comments (/* */).
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "rtl/script/DCParser.h"

inline constexpr int32_t cVHDLWordCount = 106;
// Ids below this are delimiters.
inline constexpr int32_t cVHDLDelimiterCount = 24;

// The id of a word (lower case) or delimiter; -1 for one outside the table.
int32_t VHDLWordId(const char* Word);
QString VHDLWordText(int32_t Id);
// The table's own text of an id; empty outside the table.
const char* VHDLWord(int32_t Id);
// The id of the reserved word spelt by the Length identifier characters (letters, digits,
// "_") at Text, without regard to ASCII case; -1 when they spell none. Delimiters are not
// looked up here.
int32_t VHDLReservedWordId(const char* Text, ptrdiff_t Length);

// The ids of the delimiters by their characters.
struct TVHDLDelimiters {
    int32_t Single[256];
    int32_t Power, NotEqual, Assign, LessEqual, Box, Arrow, GreaterEqual;
    int32_t Compound(char First, char Second) const {
        switch (First) {
        case '*':
            return Second == '*' ? Power : -1;
        case '/':
            return Second == '=' ? NotEqual : -1;
        case ':':
            return Second == '=' ? Assign : -1;
        case '<':
            return Second == '=' ? LessEqual : Second == '>' ? Box : -1;
        case '=':
            return Second == '>' ? Arrow : -1;
        case '>':
            return Second == '=' ? GreaterEqual : -1;
        default:
            return -1;
        }
    }
};
const TVHDLDelimiters& VHDLDelimiters();

// The scanner mixed into a tokenizer (TStringsParser reading lines, or TCustomDCParser
// reading one buffer).
template <class Base> class TVHDLScanner : public Base {
public:
    using TScanRoutine = typename Base::TScanRoutine;

protected:
    // Sets up the words and the character tables.
    void InitVHDLTables(bool FullVHDL) {
        FFullVHDL = FullVHDL;
        TStringList& words = this->WordList();
        words.BeginUpdate();
        words.Clear();
        for (int32_t i = 0; i < cVHDLWordCount; ++i)
            words.AddObject(QString::fromLatin1(VHDLWord(i)), TStringList::IntToObject(i));
        words.EndUpdate();
        FStandardWords = !this->CaseSensitive();
        this->AddCharHandler(Base::CharRange('!', 255), &TCustomDCParser::ScanSymbol);
        const QByteArray identStart = Base::CharRange('A', 'Z') + Base::CharRange('a', 'z') + QByteArray("_");
        this->AddCharHandler(identStart, static_cast<TScanRoutine>(&TVHDLScanner::ScanVHDLIdentifier));
        this->AddCharHandler(Base::CharRange('0', '9'),
                             FullVHDL ? static_cast<TScanRoutine>(&TVHDLScanner::ScanVHDLNumber)
                                      : &TCustomDCParser::ScanNumber);
        this->AddCharHandler(QByteArray("\"&'()*+,-./:;<=>|"),
                             static_cast<TScanRoutine>(&TVHDLScanner::ScanDelimiter));
        this->AddCharHandler(QByteArray("\""), &TCustomDCParser::ScanDoubleQuotedString);
        this->AddCharHandler(QByteArray("-"), static_cast<TScanRoutine>(&TVHDLScanner::ScanMinus));
        if (FullVHDL) {
            this->AddCharHandler(QByteArray("'"), static_cast<TScanRoutine>(&TVHDLScanner::ScanTick));
            this->AddCharHandler(QByteArray("\\"),
                                 static_cast<TScanRoutine>(&TVHDLScanner::ScanExtendedIdentifier));
            this->AddCharHandler(QByteArray("/"), static_cast<TScanRoutine>(&TVHDLScanner::ScanSlash));
            this->AddCharHandler(QByteArray("bBoOxXdDuUsS"),
                                 static_cast<TScanRoutine>(&TVHDLScanner::ScanBitStringOrIdentifier));
        }
        this->AddLineBreakHandlers(0);
    }

    // A word is looked up in the fixed table of VHDL's words while the parser's own list is
    // that table; once it was changed, through the list.
    int32_t ScanVHDLIdentifier() {
        const char* p = this->FScanPos + 1;
        while (Base::IsIdentChar(*p))
            ++p;
        this->FScanPos = p;
        const ptrdiff_t length = p - this->FTokenStart;
        if (!FStandardWords)
            return this->LookupResWord(this->FTokenStart, length) ? tkResWord : tkIdentifier;
        const int32_t id = VHDLReservedWordId(this->FTokenStart, length);
        if (id < 0) return tkIdentifier;
        this->FResWordID = id;
        return tkResWord;
    }

    void UpdateResWords() override {
        Base::UpdateResWords();
        FStandardWords = false;
    }

    // Delimiters are answered from a table of their ids, not looked up as words.
    int32_t ScanDelimiter() {
        const char* p = this->FScanPos;
        const TVHDLDelimiters& table = VHDLDelimiters();
        if (Base::InLine(p[1]) && p[1] != 0)
            if (const int32_t id = table.Compound(p[0], p[1]); id >= 0) {
                this->FResWordID = id;
                this->FScanPos += 2;
                return tkResWord;
            }
        if (const int32_t id = table.Single[static_cast<unsigned char>(p[0])]; id >= 0) this->FResWordID = id;
        ++this->FScanPos;
        return tkResWord;
    }

    int32_t ScanMinus() {
        if (this->FScanPos[1] == '-' && !FCommentsAsSymbols) {
            while (Base::InLine(*this->FScanPos) && this->FScanPos < this->FTextEnd)
                ++this->FScanPos;
            return tkComment;
        }
        ++this->FScanPos;
        return tkSymbol;
    }

    // A character literal when the text reads 'x' and the token before it cannot take an
    // attribute (an identifier, ")" or "]" before a tick names an attribute: a'b, f(x)'length).
    int32_t ScanTick() {
        const char* p = this->FScanPos;
        const bool afterName =
            this->FToken == tkIdentifier || this->FToken == tkString ||
            (this->FToken == tkResWord && (this->FResWordID == FRParenId || this->FResWordID == FAllId));
        if (!afterName && p[1] != 0 && Base::InLine(p[1]) && p[2] == '\'') {
            this->FScanPos += 3;
            return tkString;
        }
        return ScanDelimiter();
    }

    int32_t ScanExtendedIdentifier() {
        ++this->FScanPos;
        for (;;) {
            while (*this->FScanPos != '\\' && Base::InLine(*this->FScanPos))
                ++this->FScanPos;
            if (*this->FScanPos != '\\') break; // unterminated: up to the line end
            ++this->FScanPos;
            if (*this->FScanPos != '\\') break;
            ++this->FScanPos; // a doubled backslash stands for one
        }
        return tkIdentifier;
    }

    int32_t ScanSlash() {
        if (this->FScanPos[1] != '*') return ScanDelimiter();
        this->FScanPos += 2;
        while (this->FScanPos < this->FTextEnd) {
            const char c = *this->FScanPos;
            if (c == '*' && this->FScanPos[1] == '/') {
                this->FScanPos += 2;
                return tkComment;
            }
            if (c == '\n' || c == '\r') {
                this->ScanLineBreak();
                continue;
            }
            ++this->FScanPos;
        }
        return tkComment;
    }

    // B"..", O"..", X"..", D"..", with the 2008 prefixes U and S; else an identifier.
    int32_t ScanBitStringOrIdentifier() {
        const char* p = this->FScanPos;
        if ((p[0] == 'u' || p[0] == 'U' || p[0] == 's' || p[0] == 'S') && IsBase(p[1]) && p[2] == '"')
            return ScanBitString(p + 2);
        if (IsBase(p[0]) && p[1] == '"') return ScanBitString(p + 1);
        return ScanVHDLIdentifier();
    }

    // Decimal and based literals with underscores; a size before a bit string (8X"FF").
    int32_t ScanVHDLNumber() {
        const char* p = this->FScanPos;
        while (Base::IsDigit(*p) || *p == '_')
            ++p;
        if (*p == '#' || *p == ':') {
            const char closer = *p;
            const char* q = p + 1;
            while (Base::IsHexDigit(*q) || *q == '_' || *q == '.')
                ++q;
            if (*q == closer) {
                this->FScanPos = q + 1;
                if (*this->FScanPos == 'E' || *this->FScanPos == 'e') SkipExponent();
                return tkInteger;
            }
        }
        const bool sized =
            (p[0] == 'u' || p[0] == 'U' || p[0] == 's' || p[0] == 'S') && IsBase(p[1]) && p[2] == '"';
        if (sized) return ScanBitString(p + 2);
        if (IsBase(p[0]) && p[1] == '"') return ScanBitString(p + 1);
        bool real = false;
        this->FScanPos = p;
        if (*p == '.' && Base::IsDigit(p[1])) {
            real = true;
            ++p;
            while (Base::IsDigit(*p) || *p == '_')
                ++p;
            this->FScanPos = p;
        }
        if (*this->FScanPos == 'E' || *this->FScanPos == 'e') {
            real = true;
            SkipExponent();
        }
        return real ? tkReal : tkInteger;
    }

    // Set while the text between two pragmas is skipped: "--" is then two symbols.
    bool FCommentsAsSymbols = false;

private:
    static bool IsBase(char c) {
        switch (c) {
        case 'b':
        case 'B':
        case 'o':
        case 'O':
        case 'x':
        case 'X':
        case 'd':
        case 'D':
            return true;
        default:
            return false;
        }
    }
    int32_t ScanBitString(const char* quote) {
        this->FScanPos = quote;
        return this->ScanQuotedString('"');
    }
    void SkipExponent() {
        ++this->FScanPos;
        if (*this->FScanPos == '+' || *this->FScanPos == '-') ++this->FScanPos;
        while (Base::IsDigit(*this->FScanPos) || *this->FScanPos == '_')
            ++this->FScanPos;
    }

    bool FFullVHDL = false;
    // Whether the word list is still VHDL's own, as InitVHDLTables made it.
    bool FStandardWords = false;
    const int32_t FRParenId = VHDLWordId(")");
    const int32_t FAllId = VHDLWordId("all");
};
