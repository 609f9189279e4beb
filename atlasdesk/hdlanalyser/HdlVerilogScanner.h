/*
 * Turns the expanded Verilog text into the flat token list that the structural reader walks. The
 * constructor binds a scan routine to each class of first character; Read then calls NextToken
 * until the end, and the bound routine moves FScanPos past one token and leaves its kind and
 * operator code in FKind and FOp. Read copies both fields at once, because the next scan
 * overwrites them. The tokens hold pointers into the text, so the text must outlive the list.
 */
#pragma once

// The Verilog reader's second phase: the tokens of the expanded text, read with the shared
// tokenizer.
// Included by the Verilog reader alone.
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/hdlanalyser/HdlReaderBase.h"
#include "atlasdesk/hdlanalyser/HdlVerilogPreprocessor.h"
#include "rtl/script/DCParser.h"

namespace hdlanalyser {

namespace {

// ---- tokens of the expanded text, read with the shared tokenizer

class TVerilogScanner : public TCustomDCParser {
public:
    TVerilogScanner() {
        // The catch-all for every byte except 0 has to be registered first: the narrower sets
        // below overlap it and take their characters over from it.
        AddCharHandler(CharRange(1, 255), &TCustomDCParser::ScanSymbol);
        AddCharHandler(CharRange('A', 'Z') + CharRange('a', 'z') + QByteArray("_$"),
                       static_cast<TScanRoutine>(&TVerilogScanner::ScanName));
        AddCharHandler(CharRange('0', '9'), static_cast<TScanRoutine>(&TVerilogScanner::ScanDecimal));
        AddCharHandler(QByteArray("'"), static_cast<TScanRoutine>(&TVerilogScanner::ScanBased));
        AddCharHandler(QByteArray("\""), static_cast<TScanRoutine>(&TVerilogScanner::ScanString));
        AddCharHandler(QByteArray("\\"), static_cast<TScanRoutine>(&TVerilogScanner::ScanEscaped));
        AddCharHandler(QByteArray("!%&()*+,-./:;<=>?@[]^{|}~#"),
                       static_cast<TScanRoutine>(&TVerilogScanner::ScanOperator));
        AddCharHandler(QByteArray(" \t\f\v"), static_cast<TScanRoutine>(&TVerilogScanner::ScanBlank));
        AddLineBreakHandlers(0);
    }

    // Tokens of the text with their places in the source files.
    void Read(const QByteArray& Text, const std::vector<TOrigin>& Origins, std::vector<THdlToken>& Tokens) {
        SetSource(Text.constData(), Text.constData() + Text.size());
        Tokens.reserve(size_t(Text.size() / 5) + 1);
        for (;;) {
            const int32_t kind = NextToken();
            const size_t lineIndex = size_t(FLineIndex);
            // Origins has one entry for each line of the expanded text, giving the file and line
            // it came from. A line past its end, such as the one that holds only the end token,
            // takes the last entry, so Origins must not be empty.
            const TOrigin o = lineIndex < Origins.size() ? Origins[lineIndex] : Origins.back();
            THdlToken t;
            t.Text = FTokenStart;
            t.Length = int32_t(FScanPos - FTokenStart);
            t.Line = o.Line;
            // The column is 1-based and counts in the expanded line, so after a macro expansion it
            // can differ from the column in the source file.
            t.Column = int32_t(FTokenStart - FLineStart) + 1;
            t.File = o.File;
            // The end token closes the list, so even an empty text yields one token.
            if (kind == tkEof) {
                t.Kind = eTokEnd;
                Tokens.push_back(t);
                return;
            }
            if (kind == tkComment) continue;
            t.Kind = FKind;
            t.Id = FOp;
            // The token view is moved past the backslash and the text itself stays as it is: "\a+b
            // " becomes the name "a+b". The blank was never part of the token, as ScanEscaped
            // stops before it.
            if (FKind == eTokIdentifier && *t.Text == '\\') {
                ++t.Text;
                --t.Length;
            }
            Tokens.push_back(t);
        }
    }

private:
    // Every real token is returned as tkSymbol. Read tells only the end and comments apart by the
    // returned kind and takes the rest from FKind and FOp.
    int32_t Produce(int32_t Kind, int32_t Op = 0) {
        FKind = Kind;
        FOp = Op;
        return tkSymbol;
    }
    int32_t ScanBlank() {
        while (*FScanPos == ' ' || *FScanPos == '\t' || *FScanPos == '\f' || *FScanPos == '\v')
            ++FScanPos;
        return tkNone;
    }
    int32_t ScanName() {
        ++FScanPos;
        while (hdlanalyser::IsIdentChar(*FScanPos))
            ++FScanPos;
        return Produce(eTokIdentifier, -1);
    }
    int32_t ScanEscaped() {
        ++FScanPos;
        while (*FScanPos > ' ' && FScanPos < FTextEnd)
            ++FScanPos;
        return Produce(eTokIdentifier, -1);
    }
    int32_t ScanDecimal() {
        while (IsDigit(*FScanPos) || *FScanPos == '_')
            ++FScanPos;
        bool real = false;
        // The point belongs to the number only when a digit follows: "1.5" is one real, while
        // "3.x" gives the number 3 and leaves ".x" to the next scans.
        if (*FScanPos == '.' && IsDigit(FScanPos[1])) {
            real = true;
            ++FScanPos;
            while (IsDigit(*FScanPos) || *FScanPos == '_')
                ++FScanPos;
        }
        // An exponent needs a digit after the "e", with or without a sign, otherwise the "e"
        // starts a name. The two characters skipped are the "e" and the sign or first digit: for
        // "4e-3" the loop then takes the "3".
        if ((*FScanPos == 'e' || *FScanPos == 'E') &&
            (IsDigit(FScanPos[1]) || ((FScanPos[1] == '-' || FScanPos[1] == '+') && IsDigit(FScanPos[2])))) {
            real = true;
            FScanPos += 2;
            while (IsDigit(*FScanPos))
                ++FScanPos;
        }
        // time literals (10ns) read as the number
        return Produce(real ? eTokReal : eTokNumber);
    }
    // Starts at the quote, so a size before it is a token of its own: "8'hFF" gives the number 8
    // and then the based token "'hFF". FScanPos moves only once a form is recognised, which lets a
    // failed attempt fall through to the next one.
    int32_t ScanBased() {
        const char* p = FScanPos + 1;
        if (*p == 's' || *p == 'S') ++p;
        const char b = *p;
        const bool base =
            b == 'b' || b == 'B' || b == 'o' || b == 'O' || b == 'd' || b == 'D' || b == 'h' || b == 'H';
        if (base) {
            ++p;
            while (*p == ' ' || *p == '\t')
                ++p;
            const char* digits = p;
            while (IsHexDigit(*p) || *p == '_' || *p == 'x' || *p == 'X' || *p == 'z' || *p == 'Z' ||
                   *p == '?')
                ++p;
            if (p > digits) {
                FScanPos = p;
                return Produce(eTokBased);
            }
        }
        // Unsized fill literals such as '0 or 'x. The test on p holds only when neither a sign
        // letter nor a base was passed, so b is then the character right after the quote.
        if (p == FScanPos + 1 && (b == '0' || b == '1' || b == 'x' || b == 'X' || b == 'z' || b == 'Z')) {
            FScanPos += 2;
            return Produce(eTokBased);
        }
        ++FScanPos;
        return Produce(eTokSymbol, '\'');
    }
    int32_t ScanString() {
        ++FScanPos;
        while (*FScanPos != '"' && *FScanPos != '\n' && FScanPos < FTextEnd) {
            // A backslash takes the next character with it, so \" does not close the string. A
            // backslash before a line break is not paired, because an unclosed string ends at the
            // break.
            if (*FScanPos == '\\' && FScanPos[1] != '\n' && FScanPos + 1 < FTextEnd) ++FScanPos;
            ++FScanPos;
        }
        if (*FScanPos == '"') ++FScanPos;
        return Produce(eTokString);
    }
    // Takes the longest operator that starts here. Variants that the reader need not tell apart
    // share a code: "<<" and "<<<" are both eOpShiftLeft, and "==", "===" and "==?" are all
    // eOpEqual.
    int32_t ScanOperator() {
        const char c = FScanPos[0], d = FScanPos[1], e = FScanPos[2];
        auto take = [&](int n, int32_t op) {
            FScanPos += n;
            return Produce(eTokSymbol, op);
        };
        switch (c) {
        case '*':
            if (d == '*') return take(2, eOpPower);
            if (d == ')') return take(2, eOpAttrClose);
            if (d == '=') return take(2, eOpOther);
            break;
        case '(':
            // "(*)" is the event control @(*), not an attribute
            if (d == '*' && e != ')') return take(2, eOpAttrOpen);
            break;
        case '<':
            if (d == '<') return take(e == '<' ? 3 : 2, eOpShiftLeft);
            if (d == '=') return take(2, eOpLessEqual);
            if (d == '-' && e == '>') return take(3, eOpOther);
            break;
        case '>':
            if (d == '>') return take(e == '>' ? 3 : 2, eOpShiftRight);
            if (d == '=') return take(2, eOpGreaterEqual);
            break;
        case '=':
            if (d == '=') return take(e == '=' || e == '?' ? 3 : 2, eOpEqual);
            if (d == '>') return take(2, eOpOther);
            break;
        case '!':
            if (d == '=') return take(e == '=' || e == '?' ? 3 : 2, eOpNotEqual);
            break;
        case '&':
            if (d == '&') return take(e == '&' ? 3 : 2, eOpAnd);
            if (d == '=') return take(2, eOpOther);
            break;
        case '|':
            if (d == '|') return take(2, eOpOr);
            if (d == '-' && e == '>') return take(3, eOpOther);
            if (d == '=' && e == '>') return take(3, eOpOther);
            if (d == '=') return take(2, eOpOther);
            break;
        case '~':
            if (d == '&' || d == '|' || d == '^') return take(2, eOpOther);
            break;
        case '^':
            if (d == '~') return take(2, eOpOther);
            break;
        case '+':
            if (d == ':') return take(2, eOpPlusColon);
            if (d == '+' || d == '=') return take(2, eOpOther);
            break;
        case '-':
            if (d == ':') return take(2, eOpMinusColon);
            if (d == '>' || d == '-' || d == '=') return take(d == '>' && e == '>' ? 3 : 2, eOpOther);
            break;
        case ':':
            if (d == ':') return take(2, eOpScope);
            break;
        case '#':
            if (d == '#') return take(2, eOpOther);
            break;
        case '/':
            if (d == '/') {
                while (InLine(*FScanPos) && FScanPos < FTextEnd)
                    ++FScanPos;
                return tkComment;
            }
            if (d == '=') return take(2, eOpOther);
            break;
        default:
            break;
        }
        // A single character is its own code. The unsigned cast keeps that code from being
        // negative.
        return take(1, uint8_t(c));
    }

    int32_t FKind = eTokSymbol;
    int32_t FOp = 0;
};

} // namespace

} // namespace hdlanalyser
