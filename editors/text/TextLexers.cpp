/*
 * Picks the syntax colouring of a text from its document kind or its file extension. Two tables
 * map those names to a language name, LanguageOf searches the kinds before the extensions, and
 * CreateLexer turns the language name into a QScintilla lexer, or null for plain text. VBScript
 * gets a lexer written here, which scans the text itself and gives each run of bytes a style. A
 * new language needs both a table row and a branch in CreateLexer, with the name spelled the same
 * in each.
 */
#include "editors/text/TextLexers.h"

#include <algorithm>
#include <cctype>

#include <QFileInfo>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerspice.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QSet>

namespace textedit {

namespace {

struct TLanguageRow {
    const char* Name; // document kind or file extension
    const char* Language;
};

// Document kinds, then extensions, each ignoring case. Constraint files are rows of
// name=value pairs, as property files are.
constexpr TLanguageRow cKinds[] = {
    {"VHDL", "VHDL"},
    {"VERILOG", "Verilog"},
    {"C", "C"},
    {"H", "C"},
    {"CONSTRAINT", "Properties"},
    {"VENDORCONSTRAINT", "Properties"},
    {"MDL", "Spice"},
    {"CKT", "Spice"},
};
// Extensions are written without the dot, as QFileInfo::suffix returns them.
constexpr TLanguageRow cExtensions[] = {
    {"vhd", "VHDL"},       {"vhdl", "VHDL"},    {"v", "Verilog"},
    {"vh", "Verilog"},     {"c", "C"},          {"h", "C"},
    {"pas", "Pascal"},     {"vbs", "VBScript"}, {"bas", "VBScript"},
    {"js", "JavaScript"},  {"tcl", "Tcl"},      {"constraint", "Properties"},
    {"ini", "Properties"}, {"cir", "Spice"},    {"ckt", "Spice"},
    {"mdl", "Spice"},      {"xml", "XML"},      {"html", "HTML"},
    {"htm", "HTML"},
};

// VBScript and EnableBasic (which is written as VBScript is): keywords, comments, strings and
// numbers, styled line by line, as no lexer of the control knows the language.
class TVbScriptLexer : public QsciLexerCustom {
public:
    // The values are the style numbers stored in the control and also the indexes into the names
    // in description, whose range check ends at eNumber. A new style therefore has to be added to
    // both lists in the same order, and the check moved to the new last one.
    enum TStyle { eDefault, eComment, eKeyword, eString, eNumber };
    explicit TVbScriptLexer(QObject* AParent)
        : QsciLexerCustom(AParent) {}
    const char* language() const override { return "VBScript"; }
    QString description(int Style) const override {
        static const char* const names[] = {"Default", "Comment", "Keyword", "String", "Number"};
        // An empty description tells QScintilla that the style number is not in use when it goes
        // through the styles.
        return Style >= 0 && Style <= eNumber ? QLatin1String(names[Style]) : QString();
    }
    QColor defaultColor(int Style) const override {
        switch (Style) {
        case eComment:
            return QColor(0, 128, 0);
        case eKeyword:
            return QColor(0, 0, 160);
        case eString:
            return QColor(160, 32, 32);
        case eNumber:
            return QColor(128, 0, 128);
        default:
            return QColor(0, 0, 0);
        }
    }
    QFont defaultFont(int Style) const override {
        QFont font = QsciLexerCustom::defaultFont(Style);
        font.setBold(Style == eKeyword);
        return font;
    }
    // Scans bytes, not characters, because the control counts positions and style lengths in
    // bytes. Each pass of the loop takes one token starting at i and styles it through run, so the
    // lengths add up to exactly n and the styling stays in step with the text. No token carries
    // over to the next line, so no state from earlier lines is needed.
    void styleText(int Start, int End) override {
        QsciScintilla* control = editor();
        if (!control || End <= Start) return;
        // From the start of the line, so that a comment or string begun before is whole.
        const int firstLine = int(control->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, long(Start)));
        Start = int(control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(firstLine)));
        // Sized after Start has moved back, so it covers the added beginning of the line. The
        // control also writes a closing zero after the text, which lands in the terminator byte
        // QByteArray keeps beyond its size.
        QByteArray bytes(End - Start, '\0');
        control->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, Start, End, bytes.data());
        startStyling(Start);
        int i = 0;
        const int n = int(bytes.size());
        // Styles the next bytes and moves i past them together; calling setStyling without it
        // would let the two drift apart.
        const auto run = [&](int Length, int Style) {
            setStyling(Length, Style);
            i += Length;
        };
        while (i < n) {
            const char c = bytes[i];
            int j = i + 1;
            if (c == '\'') {
                while (j < n && bytes[j] != '\n')
                    ++j;
                run(j - i, eComment);
            } else if (c == '"') {
                // A doubled quote is a quote inside the string; a string ends with its line.
                while (j < n && bytes[j] != '\n' && (bytes[j] != '"' || (j + 1 < n && bytes[j + 1] == '"')))
                    j += bytes[j] == '"' ? 2 : 1;
                // The scan stops on the closing quote, on the line break or at n, and j + 1 takes
                // in the first two; min keeps the run inside the buffer in the last case. For
                // "a""b" the scan goes 1, 2, 4, 5 and stops on the last quote, giving a run of 6.
                run(std::min(n, j + 1) - i, eString);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                // Letters and dots are taken in too, so 1.5e3 is one number and not three tokens.
                // The cast to unsigned char matters because the character tests are undefined for
                // negative values, which bytes of non-ASCII text can be.
                while (j < n && (std::isalnum(static_cast<unsigned char>(bytes[j])) || bytes[j] == '.'))
                    ++j;
                run(j - i, eNumber);
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                while (j < n && (std::isalnum(static_cast<unsigned char>(bytes[j])) || bytes[j] == '_'))
                    ++j;
                const QByteArray word = bytes.mid(i, j - i).toLower();
                // The whole word is compared, so "Remark" stays an ordinary name while "REM"
                // starts a comment that runs up to the line break.
                if (word == "rem") {
                    while (j < n && bytes[j] != '\n')
                        ++j;
                    run(j - i, eComment);
                } else {
                    run(j - i, Keywords().contains(word) ? eKeyword : eDefault);
                }
            } else {
                // Spaces, line breaks, operators and any other byte advance by one, which
                // guarantees that the loop ends.
                run(1, eDefault);
            }
        }
    }

private:
    static const QSet<QByteArray>& Keywords() {
        // Built once, on the first call. The words must be in lower case, since styleText lowers
        // each word before looking it up.
        static const QSet<QByteArray> words{
            "and",     "as",       "byref",    "byval",     "call",   "case",     "class",  "const",
            "dim",     "do",       "each",     "else",      "elseif", "empty",    "end",    "erase",
            "error",   "exit",     "explicit", "false",     "for",    "function", "get",    "goto",
            "if",      "in",       "is",       "let",       "loop",   "me",       "mod",    "new",
            "next",    "not",      "nothing",  "null",      "on",     "option",   "or",     "preserve",
            "private", "property", "public",   "randomize", "redim",  "resume",   "select", "set",
            "step",    "stop",     "sub",      "then",      "to",     "true",     "until",  "wend",
            "while",   "with",     "xor",      "integer",   "long",   "string",   "double", "boolean",
            "variant", "object",   "single",   "byte",      "date",   "currency"};
        return words;
    }
};

// The table's length is deduced from the array, so rows can be added without a count to keep. Null
// means that no row has the name.
template <size_t N> const char* Find(const TLanguageRow (&Rows)[N], const QString& Name) {
    for (const TLanguageRow& row : Rows)
        if (Name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) return row.Language;
    return nullptr;
}

} // namespace

// The kind wins over the extension: kind "C" with "a.vhd" gives C, while "TEXT", which has no row,
// lets "a.vhd" give VHDL. Only the part after the last dot counts, and an empty result means plain
// text.
QString LanguageOf(const QString& AKind, const QString& AFileName) {
    if (const char* language = Find(cKinds, AKind)) return QLatin1String(language);
    if (const char* language = Find(cExtensions, QFileInfo(AFileName).suffix()))
        return QLatin1String(language);
    return QString();
}

// The new lexer is a child of AParent, which deletes it, so the caller must not delete it after
// the parent is gone.
QsciLexer* CreateLexer(const QString& AKind, const QString& AFileName, QObject* AParent) {
    const QString language = LanguageOf(AKind, AFileName);
    if (language == u"VHDL") return new QsciLexerVHDL(AParent);
    if (language == u"Verilog") return new QsciLexerVerilog(AParent);
    if (language == u"C") return new QsciLexerCPP(AParent);
    if (language == u"Pascal") return new QsciLexerPascal(AParent);
    if (language == u"JavaScript") return new QsciLexerJavaScript(AParent);
    if (language == u"VBScript") return new TVbScriptLexer(AParent);
    if (language == u"Tcl") return new QsciLexerTCL(AParent);
    if (language == u"Properties") return new QsciLexerProperties(AParent);
    if (language == u"Spice") return new QsciLexerSpice(AParent);
    if (language == u"XML") return new QsciLexerXML(AParent);
    if (language == u"HTML") return new QsciLexerHTML(AParent);
    return nullptr;
}

} // namespace textedit
