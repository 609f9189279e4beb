/*
 * Turns the lines of a VBScript text into the token list FToks and then reworks that list for the
 * translator. Tokenize pulls the tokens from the parser, drops comments, joins continued lines and
 * two-character operators, and closes the list with a line end and an end token. The later passes
 * work on the finished list, because they look at a token's neighbours: first the type characters
 * (Basic only), then the word "Property", then the names DelphiScript reserves. That order
 * matters, since the first pass compares columns with text lengths and the last one makes texts
 * longer. The sets of built-in names at the top decide which reserved words count as names and
 * which names are left unrenamed.
 */
#include "rtl/script/active/VbScriptTranslator.h"

#include "platform/StringList.h"
#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCWords.h"

namespace vbs_front {

// The built-in functions of the VBScript library; calls to them become "vbs_<name>" unless
// the script defines a routine of that name.
const std::set<QString>& Builtins() {
    // The names are in lower case because they are looked up by a token's Lower; an entry with a
    // capital would not be found. The set is built on the first call and lives to the end of the
    // program, so the reference handed out stays valid.
    static const std::set<QString> names = {u"abs"_qs,
                                            u"array"_qs,
                                            u"asc"_qs,
                                            u"ascb"_qs,
                                            u"ascw"_qs,
                                            u"atn"_qs,
                                            u"cbool"_qs,
                                            u"cbyte"_qs,
                                            u"ccur"_qs,
                                            u"cdate"_qs,
                                            u"cdbl"_qs,
                                            u"chr"_qs,
                                            u"chrb"_qs,
                                            u"chrw"_qs,
                                            u"cint"_qs,
                                            u"clng"_qs,
                                            u"cos"_qs,
                                            u"createobject"_qs,
                                            u"csng"_qs,
                                            u"cstr"_qs,
                                            u"date"_qs,
                                            u"dateadd"_qs,
                                            u"datediff"_qs,
                                            u"datepart"_qs,
                                            u"dateserial"_qs,
                                            u"datevalue"_qs,
                                            u"day"_qs,
                                            u"escape"_qs,
                                            u"exp"_qs,
                                            u"filter"_qs,
                                            u"fix"_qs,
                                            u"formatcurrency"_qs,
                                            u"formatdatetime"_qs,
                                            u"formatnumber"_qs,
                                            u"formatpercent"_qs,
                                            u"getlocale"_qs,
                                            u"hex"_qs,
                                            u"hour"_qs,
                                            u"instr"_qs,
                                            u"instrb"_qs,
                                            u"instrrev"_qs,
                                            u"inputbox"_qs,
                                            u"int"_qs,
                                            u"isarray"_qs,
                                            u"isdate"_qs,
                                            u"isempty"_qs,
                                            u"isnull"_qs,
                                            u"isnumeric"_qs,
                                            u"isobject"_qs,
                                            u"join"_qs,
                                            u"lbound"_qs,
                                            u"lcase"_qs,
                                            u"left"_qs,
                                            u"leftb"_qs,
                                            u"len"_qs,
                                            u"lenb"_qs,
                                            u"log"_qs,
                                            u"ltrim"_qs,
                                            u"mid"_qs,
                                            u"midb"_qs,
                                            u"minute"_qs,
                                            u"msgbox"_qs,
                                            u"month"_qs,
                                            u"monthname"_qs,
                                            u"now"_qs,
                                            u"oct"_qs,
                                            u"replace"_qs,
                                            u"rgb"_qs,
                                            u"right"_qs,
                                            u"rightb"_qs,
                                            u"rnd"_qs,
                                            u"round"_qs,
                                            u"rtrim"_qs,
                                            u"scriptengine"_qs,
                                            u"scriptenginebuildversion"_qs,
                                            u"scriptenginemajorversion"_qs,
                                            u"scriptengineminorversion"_qs,
                                            u"second"_qs,
                                            u"setlocale"_qs,
                                            u"sgn"_qs,
                                            u"sin"_qs,
                                            u"space"_qs,
                                            u"split"_qs,
                                            u"sqr"_qs,
                                            u"strcomp"_qs,
                                            u"string"_qs,
                                            u"strreverse"_qs,
                                            u"tan"_qs,
                                            u"time"_qs,
                                            u"timer"_qs,
                                            u"timeserial"_qs,
                                            u"timevalue"_qs,
                                            u"trim"_qs,
                                            u"typename"_qs,
                                            u"ubound"_qs,
                                            u"ucase"_qs,
                                            u"unescape"_qs,
                                            u"vartype"_qs,
                                            u"weekday"_qs,
                                            u"weekdayname"_qs,
                                            u"year"_qs};
    return names;
}

// EnableBasic's routines beyond VBScript's, "enb_<name>" in the engine's library.
const std::set<QString>& BasicBuiltins() {
    // Keys are in lower case here too. "msgbox" stands in this set and in Builtins(), so the two
    // sets are not disjoint.
    static const std::set<QString> names = {u"msgbox"_qs, u"str"_qs, u"val"_qs};
    return names;
}

// ---- tokens
void TVbTranslator::Tokenize(const QStringList& lines) {
    // The parser is given a pointer to this list, so the list is declared first and outlives the
    // parser.
    TStringList strings(lines);
    TVBScriptParser parser;
    // Line ends have to arrive as tokens: the joining of continued lines below waits for them, and
    // they become the vtEol tokens of the list.
    parser.EndOfLineTokens = true;
    parser.SetStrings(&strings);
    for (;;) {
        const int32_t kind = parser.NextToken();
        if (kind == tkEof) break;
        // Comments stay out of the list, so that the passes looking at the token before or after
        // see code only.
        if (kind == tkComment) continue;
        TToken t;
        int32_t x = 0, y = 0;
        parser.GetTokenPos(x, y);
        t.Line = y;
        t.Col = x;
        t.Text = QString::fromUtf8(parser.TokenBytes());
        // VBScript ignores case, so words are compared by Lower, while Text keeps the script's own
        // spelling.
        t.Lower = t.Text.toLower();
        switch (kind) {
        case tkEndOfLine:
            t.Kind = vtEol;
            break;
        case tkIdentifier:
            t.Kind = vtIdent;
            break;
        case tkResWord:
            // A word the parser reserves that names a routine of the library ("String") is
            // that routine's name.
            t.Kind = Builtins().count(t.Lower) ? vtIdent : vtWord;
            // "Rem" starts a comment to the line's end.
            if (t.Lower == u"rem") continue;
            break;
        case tkInteger:
        case tkReal:
            t.Kind = vtNumber;
            break;
        case tkString:
            t.Kind = vtString;
            // A text without its closing quote is no error here; the mark travels with the token.
            t.Unterminated = parser.Unterminated();
            break;
        default:
            t.Kind = vtSymbol;
            // A colon gets its own kind, which also keeps it out of the joining of operators
            // below, as that takes vtSymbol only.
            if (t.Text == u":"_qs) t.Kind = vtSep;
            break;
        }
        // A lone "_" right before a line end continues the line. Both are dropped, the "_" from
        // the list and the line end by not adding it, so "x = 1 + _" and "2" on the next line
        // become one statement: x, =, 1, +, 2. The "2" keeps its own line number.
        if (t.Kind == vtEol && !FToks.empty() && FToks.back().Kind == vtIdent &&
            FToks.back().Text == u"_"_qs) {
            FToks.pop_back();
            continue;
        }
        // A line end belongs to the line it ends.
        if (t.Kind == vtEol) {
            t.Line = FToks.empty() ? 1 : FToks.back().Line;
            t.Col = FToks.empty() ? 1 : FToks.back().Col + static_cast<int32_t>(FToks.back().Text.size());
        }
        // Two-character operators.
        if (t.Kind == vtSymbol && !FToks.empty() && FToks.back().Kind == vtSymbol &&
            FToks.back().Line == t.Line && FToks.back().Col + 1 == t.Col) {
            // Two single symbols are joined only when they touch: "<" at column 4 and ">" at
            // column 5 become one "<>" at column 4, while "< >" with a blank between stays two
            // tokens.
            const QString pair = FToks.back().Text + t.Text;
            if (pair == u"<>"_qs || pair == u"<="_qs || pair == u">="_qs) {
                FToks.back().Text = pair;
                FToks.back().Lower = pair;
                continue;
            }
        }
        FToks.push_back(t);
    }
    // A line end is added even when the text already ended with one, so the last statement is
    // closed in either case. The end token behind it keeps the Kind a new TToken has. The list
    // therefore holds at least two tokens, even for an empty script.
    TToken eol;
    eol.Kind = vtEol;
    eol.Line = FToks.empty() ? 1 : FToks.back().Line;
    FToks.push_back(eol);
    TToken end;
    end.Line = eol.Line;
    FToks.push_back(end);
    // This has to come before the renaming. The type character is found by column plus text
    // length: "file" at column 5 meets "$" at column 9. Renamed to "__vbfile" it would seem to
    // reach column 13, and the "$" would be missed.
    if (FBasic) TakeTypeSuffixes();
    // "Property" is a keyword only where a property begins or ends ("Property Get",
    // "End Property", "Exit Property"); elsewhere it is a name ("Dim Property").
    for (size_t i = 0; i + 1 < FToks.size(); ++i) {
        // Turning the word into vtIdent here, before RenameDelphiWords, lets that pass treat it as
        // any other name, since it passes over vtWord tokens.
        TToken& t = FToks[i];
        if (t.Kind != vtWord || t.Lower != u"property"_qs) continue;
        const QString& after = FToks[i + 1].Lower;
        const bool ends = i > 0 && (FToks[i - 1].Lower == u"end"_qs || FToks[i - 1].Lower == u"exit"_qs);
        if (!ends && after != u"get"_qs && after != u"let"_qs && after != u"set"_qs) t.Kind = vtIdent;
    }
    // Comes last, when each token has its final kind.
    RenameDelphiWords();
}

// A name of the script that DelphiScript reserves ("file", "message", "object", "begin")
// gets a hidden name of its own wherever the program holds it. A member's name behind a
// point stays as written, for the object's dispatch; so do the members inside a class, a
// library routine's name and a host's named object.
void TVbTranslator::RenameDelphiWords() {
    static const std::set<QString> reserved = [] {
        std::set<QString> words;
        // The entries are matched against a token's Lower, so only those written in lower case can
        // take effect.
        for (const char* w : cDelphiWords)
            words.insert(QString::fromLatin1(w));
        // VBScript's own words that its parser leaves names ("For Each x In", "Do Until",
        // "On Error GoTo", "Public Default"), and DelphiScript's directives, which are
        // names to its compiler too.
        for (const char* w : {"default", "goto", "in", "until", "index", "read", "write"})
            words.erase(QString::fromLatin1(w));
        return words;
    }();
    // DelphiScript's statement routines are the host's to VBScript ("Inc x"), unless the
    // script defines a routine of that name: then its own is called.
    static const std::set<QString> statementRoutines{u"inc"_qs, u"dec"_qs, u"evaluate"_qs, u"useunit"_qs,
                                                     u"unloadunit"_qs};
    // The script's own routines are gathered in a pass of their own before anything is renamed,
    // because a call may stand above the definition. With a "Sub Inc" anywhere in the script, each
    // "Inc" the second pass may touch is renamed, calls and heading alike.
    std::set<QString> ownStatementNames;
    for (size_t i = 1; i < FToks.size(); ++i) {
        const QString& before = FToks[i - 1].Lower;
        // "End Sub" and "Exit Function" also hold the word, but begin no routine; the token two
        // back tells them apart.
        const bool heading = (before == u"sub"_qs || before == u"function"_qs) &&
                             !(i > 1 && (FToks[i - 2].Lower == u"end"_qs || FToks[i - 2].Lower == u"exit"_qs));
        if (heading && FToks[i].Kind == vtIdent && statementRoutines.count(FToks[i].Lower))
            ownStatementNames.insert(FToks[i].Lower);
    }
    const auto renamed = [&](const QString& lower) {
        // A reserved word that is also a VBScript built-in, such as "string", keeps its name, or
        // calls to the library routine would no longer be recognised.
        return (reserved.count(lower) && !Builtins().count(lower)) || ownStatementNames.count(lower);
    };
    bool inClass = false;
    for (size_t i = 0; i < FToks.size(); ++i) {
        TToken& t = FToks[i];
        const bool afterEnd = i > 0 && FToks[i - 1].Lower == u"end"_qs;
        // "Class" opens the stretch that is left alone and "End Class" closes it. The class's own
        // name falls inside it, because the flag is set at the word before the name.
        if (t.Kind == vtWord && t.Lower == u"class"_qs) inClass = !afterEnd;
        if (inClass || t.Kind != vtIdent || !renamed(t.Lower)) continue;
        if (i > 0 && FToks[i - 1].Kind == vtSymbol && FToks[i - 1].Text == u"."_qs) continue;
        // The callback may be unset, so it is tested before the call. It is asked with the name as
        // the script spells it.
        if (FIsNamedObject && FIsNamedObject(t.Text)) continue;
        // Text and Lower get the same prefix so that they stay the same name: "File" becomes
        // "__vbFile" and "__vbfile". Col is left as it was and no longer tells where the text
        // ends.
        t.Text = u"__vb"_qs + t.Text;
        t.Lower = u"__vb"_qs + t.Lower;
    }
}

// A type character right behind a name belongs to the name. "&" does only when no
// operand follows it at once ("a&b" joins two texts).
void TVbTranslator::TakeTypeSuffixes() {
    // The tokens are copied into a new list rather than erased in place, which would shift the
    // rest of the vector for each suffix.
    std::vector<TToken> kept;
    kept.reserve(FToks.size());
    for (size_t i = 0; i < FToks.size(); ++i) {
        const TToken& t = FToks[i];
        // The character must touch a name that has no suffix yet, so in "a$$" the second "$" stays
        // a symbol. A character behind a number, a text or a bracket is left as an operator.
        if (t.Kind == vtSymbol && t.Text.size() == 1 && QStringLiteral("$%&!#").contains(t.Text) &&
            !kept.empty() && kept.back().Kind == vtIdent && kept.back().Suffix == 0 &&
            kept.back().Line == t.Line && kept.back().Col + kept.back().Text.size() == t.Col) {
            const TToken* after = i + 1 < FToks.size() ? &FToks[i + 1] : nullptr;
            // In "a&b" the "&" at column 2 is touched by the name at column 3 and stays the
            // joining operator; in "a& b" it is the suffix. The other characters are suffixes
            // whatever follows them.
            const bool operandTouches = after && after->Line == t.Line && after->Col == t.Col + 1 &&
                                        (after->Kind == vtIdent || after->Kind == vtNumber ||
                                         after->Kind == vtString || after->Text == u"("_qs);
            if (t.Text != u"&"_qs || !operandTouches) {
                kept.back().Suffix = char(t.Text[0].unicode());
                continue;
            }
        }
        kept.push_back(t);
    }
    FToks = std::move(kept);
}

} // namespace vbs_front
