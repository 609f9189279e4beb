/*
 * Scans script text once, left to right, and refuses it at the first token that could do more than
 * compute. Each pass of the main loop consumes one token or a stretch of blanks or comment. Words
 * are tested against the fixed upper-case tables, the caller's predicate and the host registry,
 * while punctuation is judged by a flag that remembers whether an operand came just before. Line,
 * line start and bracket depth are carried along, so a refusal can report its position without a
 * second pass.
 */
#include "rtl/script/DCPureScript.h"

#include <QSet>

#include "platform/TextCase.h"
#include "rtl/script/DCScriptRegistry.h"

namespace {

// The keys are upper case, so a lookup must upper-case its word first, and a name added in mixed
// case would never match. The set is built on the first call and shared afterwards.
const QSet<QString>& PureRoutines() {
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char* n :
             {"LENGTH",      "COPY",       "POS",       "UPPERCASE",     "LOWERCASE", "TRIM",
              "TRIMLEFT",    "TRIMRIGHT",  "INTTOSTR",  "FLOATTOSTR",    "STRTOINT",  "STRTOFLOAT",
              "STRTOINTDEF", "INTTOHEX",   "CHR",       "ORD",           "ABS",       "INT",
              "FRAC",        "ROUND",      "TRUNC",     "SQR",           "SQRT",      "EXP",
              "LN",          "SIN",        "COS",       "ARCTAN",        "PI",        "ODD",
              "SUCC",        "PRED",       "MAX",       "MIN",           "FORMAT",    "FORMATFLOAT",
              "COMPARETEXT", "COMPARESTR", "SAMETEXT",  "STRINGREPLACE", "TRUE",      "FALSE",
              "NIL",         "VARTOSTR",   "BOOLTOSTR", "STRTOBOOL"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names;
}

// Words that declare, import or leave a routine: never in checked text.
const QSet<QString>& DeclarationWords() {
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"FUNCTION",
                              "PROCEDURE",
                              "VAR",
                              "CONST",
                              "TYPE",
                              "USES",
                              "EXTERNAL",
                              "UNIT",
                              "PROGRAM",
                              "LIBRARY",
                              "IMPLEMENTATION",
                              "INTERFACE",
                              "INITIALIZATION",
                              "FINALIZATION",
                              "CLASS",
                              "CONSTRUCTOR",
                              "DESTRUCTOR",
                              "ASM",
                              "INHERITED",
                              "WITH",
                              "EXIT",
                              "HALT",
                              "RAISE",
                              "TRY",
                              "GOTO",
                              "LABEL",
                              "RESOURCESTRING",
                              "THREADVAR",
                              "OBJECT",
                              "RECORD",
                              "PROPERTY",
                              "EXPORTS",
                              "AT",
                              "ON"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// Words that only a statement list may hold.
const QSet<QString>& StatementWords() {
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "FOR", "TO", "DOWNTO",
                              "REPEAT", "UNTIL", "CASE", "OF", "BREAK", "CONTINUE"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// A null runnerClass skips only the language's own routines; global routines, variables and
// classes are still looked up.
bool IsHostName(const QString& name, TClass runnerClass) {
    return FindMethod(nullptr, name) || (runnerClass && FindLanguageMethod(runnerClass, name)) ||
           FindVariable(name) || FindClassByName(name);
}

} // namespace

// Case does not matter: "IntToStr" becomes "INTTOSTR" and matches. Names that only a caller's
// predicate allows are not known here.
bool IsPureScriptRoutine(const QString& Name) {
    return PureRoutines().contains(UpperCased(Name));
}

// Grammar is not checked: "1 + * 2" passes, and so does empty text. Error is written only on a
// refusal, so after a true result it still holds whatever the caller put there.
bool CheckPureScriptText(const QString& Text, bool Expression, TClass RunnerClass,
                         const std::function<bool(const QString& Name)>& IsAllowedName,
                         TPureScriptError& Error) {
    int32_t line = 1;
    qsizetype lineStart = 0;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    // What the previous significant token was: an operand after which "." is member access.
    bool afterOperand = false;
    int depth = 0;
    auto fail = [&](qsizetype at, const QString& message) {
        Error.Line = line;
        Error.Column = static_cast<int32_t>(at - lineStart + 1);
        Error.Message = message;
        return false;
    };
    while (i < n) {
        const QChar c = Text[i];
        // Must come before the isSpace test, which is also true for a newline and would skip it
        // uncounted.
        if (c == u'\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // Tested before the switch, so the "(" of "(*" never counts as a bracket. A comment leaves
        // afterOperand as it was: in "a{x}.b" the dot still follows an operand and is refused.
        if (c == u'{' || (c == u'(' && i + 1 < n && Text[i + 1] == u'*')) {
            const QString close = c == u'{' ? QStringLiteral("}") : QStringLiteral("*)");
            const qsizetype end = Text.indexOf(close, i + 1);
            if (end < 0) return fail(start, QStringLiteral("Unterminated comment"));
            // Runs only once the end is found, so an unterminated comment is reported at its
            // opening, not at the last line.
            for (qsizetype k = i; k < end; ++k)
                if (Text[k] == u'\n') {
                    ++line;
                    lineStart = k + 1;
                }
            i = end + close.size();
            continue;
        }
        if (c == u'/' && i + 1 < n && Text[i + 1] == u'/') {
            // Stops on the newline without consuming it, so the branch at the top of the loop
            // counts the line.
            while (i < n && Text[i] != u'\n')
                ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'_'))
                ++i;
            const QString word = Text.mid(start, i - start);
            const QString upper = UpperCased(word);
            // Comes before the predicate is asked, so a caller cannot allow one of these words.
            if (DeclarationWords().contains(upper))
                return fail(start, QStringLiteral("'%1' is not allowed").arg(word));
            if (StatementWords().contains(upper)) {
                if (Expression)
                    return fail(start, QStringLiteral("'%1' is not allowed in an expression").arg(word));
                // END closes a block and counts as an operand, so "end.x" is refused as member
                // access. After the other statement words a new operand is expected.
                afterOperand = upper == u"END"_qs;
                continue;
            }
            // The predicate gets the word as written and must handle case itself. An empty
            // predicate allows nothing beyond the pure routines.
            const bool allowed = (IsAllowedName && IsAllowedName(word)) || PureRoutines().contains(upper);
            // Looks ahead with its own index; moving i here would skip newlines that the main loop
            // has to count.
            qsizetype after = i;
            while (after < n && Text[after].isSpace())
                ++after;
            // Only known routines are called; any other name is at most a variable.
            const bool called = after < n && Text[after] == u'(';
            // With x neither allowed nor registered, "x + 1" passes as a variable but "x (1)" is
            // refused as a call. An allowed name passes even if the host registered it too.
            if (!allowed && (called || IsHostName(word, RunnerClass)))
                return fail(start, QStringLiteral("'%1' is not allowed").arg(word));
            afterOperand = true;
            continue;
        }
        if (c.isDigit() || c == u'$') {
            ++i;
            while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'.')) {
                // "1..2" is a range, not a real.
                if (Text[i] == u'.' && i + 1 < n && Text[i + 1] == u'.') break;
                // Takes the exponent's sign into the number, so "1.5e+3" is one token.
                if ((Text[i] == u'e' || Text[i] == u'E') && i + 1 < n &&
                    (Text[i + 1] == u'+' || Text[i + 1] == u'-'))
                    ++i;
                ++i;
            }
            afterOperand = true;
            continue;
        }
        if (c == u'\'' || c == u'#') {
            // Adjacent quoted parts and character codes form one operand: 'a'#13'b' is read in a
            // single run.
            while (i < n && (Text[i] == u'\'' || Text[i] == u'#')) {
                if (Text[i] == u'#') {
                    ++i;
                    while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'$'))
                        ++i;
                    continue;
                }
                ++i;
                // Ends at a quote that no second quote follows. In 'it''s' the doubled quote is
                // stepped over as a pair, and the scan stops at the last one.
                while (i < n && !(Text[i] == u'\'' && !(i + 1 < n && Text[i + 1] == u'\''))) {
                    if (Text[i] == u'\n') return fail(start, QStringLiteral("Unterminated string"));
                    i += Text[i] == u'\'' ? 2 : 1;
                }
                if (i >= n) return fail(start, QStringLiteral("Unterminated string"));
                ++i;
            }
            afterOperand = true;
            continue;
        }
        ++i;
        switch (c.unicode()) {
        case '(':
        case '[':
            ++depth;
            afterOperand = false;
            break;
        case ')':
        case ']':
            // Checked at each closing bracket, since ")(" ends at depth 0 and the final test alone
            // would accept it.
            if (--depth < 0) return fail(start, QStringLiteral("Unbalanced '%1'").arg(c));
            afterOperand = true;
            break;
        case '.':
            // Both dots of a range are consumed together; otherwise the first one in "1..2" would
            // be taken for member access after the 1.
            if (i < n && Text[i] == u'.') {
                ++i;
                afterOperand = false;
                break;
            }
            if (afterOperand) return fail(start, QStringLiteral("Member access is not allowed"));
            afterOperand = false;
            break;
        case ';':
            if (Expression) return fail(start, QStringLiteral("';' is not allowed in an expression"));
            afterOperand = false;
            break;
        case ':':
            // This also stops an assignment, because the colon of ":=" is reached before its
            // equals sign.
            if (Expression) return fail(start, QStringLiteral("':' is not allowed in an expression"));
            afterOperand = false;
            break;
        case '@':
        case '^':
            return fail(start, QStringLiteral("'%1' is not allowed").arg(c));
        default:
            // Operators such as + - * / = < > and the comma fall through as accepted, and an
            // operand may follow them. Letters outside ASCII were already read as words, so they
            // do not get here.
            if (c.unicode() > 127 || c == u'"' || c == u'!' || c == u'?' || c == u'%' || c == u'&' ||
                c == u'|' || c == u'~' || c == u'\\' || c == u'`')
                return fail(start, QStringLiteral("Unexpected character '%1'").arg(c));
            afterOperand = false;
            break;
        }
    }
    // An unclosed bracket is reported just past the end of the text, not where it was opened.
    if (depth != 0) return fail(n, QStringLiteral("Unbalanced brackets"));
    return true;
}
