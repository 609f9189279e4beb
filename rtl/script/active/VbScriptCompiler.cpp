#include "rtl/script/active/VbScriptCompiler.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/StringList.h"
#include "rtl/script/DCLangParsers.h"

namespace {

enum TVbTok { vtEnd, vtEol, vtSep, vtIdent, vtWord, vtNumber, vtString, vtSymbol };

struct TToken {
    TVbTok Kind = vtEnd;
    QString Text;
    QString Lower;
    int32_t Line = 0;
    int32_t Col = 0;
    bool Unterminated = false;
};

// The built-in functions of the VBScript library; calls to them become "vbs_<name>" unless
// the script defines a routine of that name.
const std::set<QString>& Builtins() {
    static const std::set<QString> names = {
        u"abs"_qs,        u"array"_qs,    u"asc"_qs,      u"cbool"_qs,   u"cdate"_qs,
        u"cdbl"_qs,       u"chr"_qs,      u"cint"_qs,     u"clng"_qs,    u"createobject"_qs,
        u"cstr"_qs,       u"day"_qs,      u"fix"_qs,      u"hex"_qs,     u"instr"_qs,
        u"instrrev"_qs,   u"int"_qs,      u"isarray"_qs,  u"isempty"_qs, u"isnull"_qs,
        u"isnumeric"_qs,  u"isobject"_qs, u"join"_qs,     u"lbound"_qs,  u"lcase"_qs,
        u"left"_qs,       u"len"_qs,      u"ltrim"_qs,    u"mid"_qs,     u"month"_qs,
        u"replace"_qs,    u"right"_qs,    u"round"_qs,    u"rtrim"_qs,   u"sgn"_qs,
        u"space"_qs,      u"split"_qs,    u"sqr"_qs,      u"strcomp"_qs, u"string"_qs,
        u"strreverse"_qs, u"trim"_qs,     u"typename"_qs, u"ubound"_qs,  u"ucase"_qs,
        u"vartype"_qs,    u"year"_qs,     u"oct"_qs,      u"isdate"_qs,  u"dateserial"_qs,
        u"timer"_qs};
    return names;
}

struct TProcInfo {
    QString Name;
    bool IsFunction = false;
    // Per parameter: by reference (the default).
    std::vector<std::pair<QString, bool>> Params;
};

struct TScope {
    bool IsProc = false;
    QString ProcLower;
    bool IsFunction = false;
    std::map<QString, QString> Vars; // lower -> as written
    QStringList VarOrder;
    bool OnError = false;
    bool Declared(const QString& lower) const { return Vars.count(lower) != 0; }
    void Declare(const QString& name) {
        if (Vars.emplace(name.toLower(), name).second) VarOrder << name;
    }
};

class TVbTranslator {
public:
    TVbTranslator(const QString& source, std::function<bool(const QString&)> isNamedObject)
        : FIsNamedObject(std::move(isNamedObject)) {
        QStringList lines = source.split(u'\n');
        for (QString& line : lines)
            if (line.endsWith(u'\r')) line.chop(1);
        FOut.resize(static_cast<size_t>(lines.size()) + 1);
        Tokenize(lines);
    }

    QString Translate() {
        PreScan();
        TScope global;
        FScope = &global;
        FGlobal = &global;
        for (const auto& [lower, name] : FGlobalDims)
            global.Declare(name);
        while (!At(vtEnd)) {
            if (SkipSeparators()) continue;
            if (IsWord("sub") || IsWord("function") ||
                ((IsWord("private") || IsWord("public")) &&
                 (PeekWord(1, "sub") || PeekWord(1, "function")))) {
                CloseChunk();
                Procedure();
                continue;
            }
            OpenChunk();
            Statement();
            EndStatement();
        }
        CloseChunk();
        // Declarations first: the globals and the routines, so that a routine may call one
        // written after it.
        QString head;
        global.Declare(u"__onerr"_qs);
        head += u"var "_qs + global.VarOrder.join(u", "_qs) + u"; "_qs;
        for (const auto& [lower, proc] : FProcs)
            head += Heading(proc) + u" forward; "_qs;
        FOut.front().prepend(head);
        QString main = u" begin"_qs;
        for (int32_t i = 1; i <= FChunks; ++i)
            main += QStringLiteral(" __vbmain%1;").arg(i);
        FOut.back() += main + u" end."_qs;
        QStringList out;
        for (const QString& line : FOut)
            out << line;
        return out.join(u'\n');
    }

    // One expression alone (a watch): every name stands for itself, as the script's variables
    // are the executor's.
    QString TranslateExpression() {
        TScope scope;
        FScope = &scope;
        FGlobal = &scope;
        if (At(vtEol) || At(vtEnd)) Fail(u"Expected expression"_qs);
        const QString text = Expression();
        if (!At(vtEol) && !At(vtEnd)) Fail(u"Expected end of statement"_qs);
        if (!FPre.isEmpty()) Fail(u"Expected expression"_qs);
        return text;
    }

private:
    // ---- tokens
    void Tokenize(const QStringList& lines) {
        TStringList strings(lines);
        TVBScriptParser parser;
        parser.EndOfLineTokens = true;
        parser.SetStrings(&strings);
        for (;;) {
            const int32_t kind = parser.NextToken();
            if (kind == tkEof) break;
            if (kind == tkComment) continue;
            TToken t;
            int32_t x = 0, y = 0;
            parser.GetTokenPos(x, y);
            t.Line = y;
            t.Col = x;
            t.Text = QString::fromUtf8(parser.TokenBytes());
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
                t.Unterminated = parser.Unterminated();
                break;
            default:
                t.Kind = vtSymbol;
                if (t.Text == u":"_qs) t.Kind = vtSep;
                break;
            }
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
                const QString pair = FToks.back().Text + t.Text;
                if (pair == u"<>"_qs || pair == u"<="_qs || pair == u">="_qs) {
                    FToks.back().Text = pair;
                    FToks.back().Lower = pair;
                    continue;
                }
            }
            FToks.push_back(t);
        }
        TToken eol;
        eol.Kind = vtEol;
        eol.Line = FToks.empty() ? 1 : FToks.back().Line;
        FToks.push_back(eol);
        TToken end;
        end.Line = eol.Line;
        FToks.push_back(end);
    }

    const TToken& Tok(size_t ahead = 0) const {
        const size_t i = std::min(FPos + ahead, FToks.size() - 1);
        return FToks[i];
    }
    bool At(TVbTok kind) const { return Tok().Kind == kind; }
    bool IsWord(const char* word) const {
        return (Tok().Kind == vtWord || Tok().Kind == vtIdent) && Tok().Lower == QLatin1String(word);
    }
    bool PeekWord(size_t ahead, const char* word) const {
        const TToken& t = Tok(ahead);
        return (t.Kind == vtWord || t.Kind == vtIdent) && t.Lower == QLatin1String(word);
    }
    bool IsSym(const char* s) const { return Tok().Kind == vtSymbol && Tok().Text == QLatin1String(s); }
    // Whether the current token touches the one before it.
    bool Adjacent() const {
        if (FPos == 0) return false;
        const TToken& before = FToks[FPos - 1];
        return before.Line == Tok().Line && before.Col + before.Text.size() == Tok().Col;
    }
    bool AtStatementEnd() const { return At(vtEol) || At(vtSep) || At(vtEnd) || IsWord("else"); }
    void Next() {
        if (FPos < FToks.size() - 1) ++FPos;
    }
    bool SkipSeparators() {
        bool skipped = false;
        while (At(vtEol) || At(vtSep)) {
            Next();
            skipped = true;
        }
        return skipped;
    }
    [[noreturn]] void Fail(const QString& message) const {
        throw EVbCompileError(message, std::max(Tok().Line, 1), std::max(Tok().Col, 1));
    }
    void ExpectWord(const char* word) {
        if (!IsWord(word)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(word)));
        Next();
    }
    void ExpectSym(const char* s) {
        if (!IsSym(s)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(s)));
        Next();
    }
    QString ExpectName() {
        if (!At(vtIdent)) Fail(u"Expected identifier"_qs);
        QString name = Tok().Text;
        Next();
        return name;
    }
    void EndStatement() {
        if (!AtStatementEnd()) Fail(u"Expected end of statement"_qs);
    }

    // ---- output
    void Emit(const QString& text) { Emit(Tok().Line, text); }
    void Emit(int32_t line, const QString& given) {
        QString text = given;
        if (!FPre.isEmpty()) {
            text = FPre.join(u' ') + u' ' + text;
            FPre.clear();
        }
        QString& out = FOut[static_cast<size_t>(std::clamp(line, 1, static_cast<int32_t>(FOut.size())) - 1)];
        if (!out.isEmpty()) out += u' ';
        out += text;
    }
    // A simple statement; after "On Error Resume Next" an error in it is caught into Err.
    void EmitSimple(int32_t line, const QString& text) {
        if (FScope->OnError)
            Emit(line, u"try "_qs + text +
                           u" except if Err.__Catch(ExceptionMessage, __onerr) then raise; end;"_qs);
        else
            Emit(line, text);
    }
    QString NewTemp() {
        const QString name = QStringLiteral("__t%1").arg(++FTemps);
        FScope->Declare(name);
        return name;
    }
    void OpenChunk() {
        if (FChunkOpen) return;
        FChunkOpen = true;
        ++FChunks;
        Emit(QStringLiteral("procedure __vbmain%1; begin").arg(FChunks));
    }
    void CloseChunk() {
        if (!FChunkOpen) return;
        FChunkOpen = false;
        // The chunk's return goes where the script goes on, as global code has no end line
        // of its own: a pause asked for before the run stops there, past the chunk's heading.
        Emit(Tok().Line, u"end;"_qs);
    }

    // ---- the first look: routines and global variables
    void PreScan() {
        int depth = 0;
        for (size_t i = 0; i < FToks.size(); ++i) {
            const TToken& t = FToks[i];
            const bool lineStart = i == 0 || FToks[i - 1].Kind == vtEol || FToks[i - 1].Kind == vtSep;
            if (!lineStart) continue;
            size_t k = i;
            if (FToks[k].Lower == u"private" || FToks[k].Lower == u"public") ++k;
            if (k >= FToks.size()) break;
            const QString& w = FToks[k].Lower;
            if ((w == u"sub" || w == u"function") && k + 1 < FToks.size() && FToks[k + 1].Kind == vtIdent) {
                TProcInfo proc;
                proc.Name = FToks[k + 1].Text;
                proc.IsFunction = w == u"function";
                size_t j = k + 2;
                if (j < FToks.size() && FToks[j].Text == u"("_qs) {
                    ++j;
                    bool byRef = true;
                    while (j < FToks.size() && FToks[j].Text != u")"_qs && FToks[j].Kind != vtEol) {
                        const QString& p = FToks[j].Lower;
                        if (p == u"byval") {
                            byRef = false;
                        } else if (p == u"byref") {
                            byRef = true;
                        } else if (FToks[j].Kind == vtIdent) {
                            proc.Params.emplace_back(FToks[j].Text, byRef);
                            byRef = true;
                        }
                        ++j;
                    }
                }
                FProcs[proc.Name.toLower()] = proc;
                ++depth;
            } else if (w == u"end" && k + 1 < FToks.size() &&
                       (FToks[k + 1].Lower == u"sub" || FToks[k + 1].Lower == u"function")) {
                --depth;
            } else if (depth == 0 && (w == u"dim" || w == u"redim" || w == u"const" || k != i) &&
                       t.Kind != vtEnd) {
                // The names a global declaration lists.
                size_t j = k + 1;
                if (j < FToks.size() && FToks[j].Lower == u"preserve") ++j;
                int parens = 0;
                bool expectName = true;
                for (; j < FToks.size() && FToks[j].Kind != vtEol && FToks[j].Kind != vtSep; ++j) {
                    const TToken& n = FToks[j];
                    if (n.Text == u"("_qs) ++parens;
                    if (n.Text == u")"_qs) --parens;
                    if (parens == 0 && n.Text == u","_qs)
                        expectName = true;
                    else if (expectName && n.Kind == vtIdent && parens == 0) {
                        FGlobalDims[n.Lower] = n.Text;
                        expectName = false;
                    } else if (n.Text == u"="_qs && parens == 0) {
                        expectName = false;
                    }
                }
            }
        }
    }

    QString Heading(const TProcInfo& proc) const {
        QStringList params;
        for (const auto& [name, byRef] : proc.Params)
            params << (byRef ? u"var "_qs : QString()) + name;
        QString text = (proc.IsFunction ? u"function "_qs : u"procedure "_qs) + proc.Name;
        if (!params.isEmpty()) text += u'(' + params.join(u"; "_qs) + u')';
        return text + u';';
    }

    bool IsUserProc(const QString& lower) const { return FProcs.count(lower) != 0; }
    bool IsVariable(const QString& lower) const {
        return FScope->Declared(lower) || (FScope != FGlobal && FGlobal->Declared(lower));
    }
    void DeclareImplicit(const QString& name) {
        const QString lower = name.toLower();
        if (IsVariable(lower) || IsUserProc(lower)) return;
        FScope->Declare(name);
    }

    // ---- routines
    void Procedure() {
        if (IsWord("private") || IsWord("public")) Next();
        const bool isFunction = IsWord("function");
        const int32_t line = Tok().Line;
        Next();
        const QString name = ExpectName();
        const TProcInfo& proc = FProcs[name.toLower()];
        if (IsSym("(")) {
            while (!IsSym(")") && !At(vtEol) && !At(vtEnd))
                Next();
            ExpectSym(")");
        }
        EndStatement();
        TScope scope;
        scope.IsProc = true;
        scope.ProcLower = name.toLower();
        scope.IsFunction = isFunction;
        for (const auto& [param, byRef] : proc.Params)
            scope.Vars.emplace(param.toLower(), param);
        TScope* outer = FScope;
        FScope = &scope;
        FScope->Declare(u"__onerr"_qs);
        QString& headerLine = FOut[static_cast<size_t>(line - 1)];
        const qsizetype at = headerLine.size();
        Block([&] { return IsWord("end") && (PeekWord(1, "sub") || PeekWord(1, "function")); });
        if (At(vtEnd)) Fail(isFunction ? u"Expected 'End Function'"_qs : u"Expected 'End Sub'"_qs);
        Next();
        if (!IsWord(isFunction ? "function" : "sub"))
            Fail(isFunction ? u"Expected 'Function'"_qs : u"Expected 'Sub'"_qs);
        Emit(u"end;"_qs);
        Next();
        EndStatement();
        QStringList locals;
        for (const QString& v : scope.VarOrder)
            locals << v;
        QString header = Heading(proc);
        if (!locals.isEmpty()) header += u" var "_qs + locals.join(u", "_qs) + u';';
        header += u" begin __onerr := False;"_qs;
        if (!headerLine.isEmpty() && at == 0) header += u' ';
        headerLine.insert(at, (at > 0 ? u" "_qs : QString()) + header);
        FScope = outer;
    }

    // Statements until the terminator (not consumed).
    void Block(const std::function<bool()>& atEnd) {
        for (;;) {
            if (SkipSeparators()) continue;
            if (At(vtEnd) || atEnd()) return;
            Statement();
            EndStatement();
        }
    }

    // ---- statements
    void Statement() {
        const TDepth depth(*this);
        const int32_t line = Tok().Line;
        const QString w = (At(vtWord) || At(vtIdent)) ? Tok().Lower : QString();
        if (w == u"dim" || ((w == u"private" || w == u"public") && !FScope->IsProc)) return Dim(line);
        if (w == u"redim") return ReDim(line);
        if (w == u"const") return Const(line);
        if (w == u"if") return If();
        if (w == u"select") return Select();
        if (w == u"for") return For();
        if (w == u"do") return Do();
        if (w == u"while") return While();
        if (w == u"with") return With();
        if (w == u"exit") return Exit();
        if (w == u"on") return OnError();
        if (w == u"option") {
            Next();
            ExpectWord("explicit");
            return;
        }
        if (w == u"set") {
            Next();
            return AssignOrCall(line);
        }
        if (w == u"call") {
            Next();
            return AssignOrCall(line);
        }
        if (w == u"sub" || w == u"function") Fail(u"Syntax error: a procedure inside a procedure"_qs);
        if (w == u"class" || w == u"property" || w == u"goto" || w == u"erase" || w == u"execute" ||
            w == u"executeglobal" || w == u"randomize" || w == u"stop")
            Fail(QStringLiteral("Statement not supported: %1").arg(Tok().Text));
        if (At(vtIdent) || IsSym(".")) return AssignOrCall(line);
        Fail(u"Syntax error"_qs);
    }

    // "(upper, ...)" of Dim and ReDim; "()" gives none.
    QStringList Bounds() {
        ExpectSym("(");
        QStringList bounds;
        while (!IsSym(")")) {
            bounds << Expression();
            if (!IsSym(",")) break;
            Next();
        }
        ExpectSym(")");
        return bounds;
    }

    void Dim(int32_t line) {
        Next();
        for (;;) {
            const QString name = ExpectName();
            FScope->Declare(name);
            if (IsSym("("))
                EmitSimple(line, name + u" := vbs_NewArray("_qs + Bounds().join(u", "_qs) + u");"_qs);
            if (!IsSym(",")) break;
            Next();
        }
    }

    void ReDim(int32_t line) {
        Next();
        bool preserve = false;
        if (IsWord("preserve")) {
            preserve = true;
            Next();
        }
        for (;;) {
            const QString name = ExpectName();
            DeclareImplicit(name);
            if (!IsSym("(")) Fail(u"Expected '('"_qs);
            const QStringList bounds = Bounds();
            EmitSimple(line, QStringLiteral("%1 := vbs_ReDim(%1, %2, %3);")
                                 .arg(name, preserve ? u"True"_qs : u"False"_qs, bounds.join(u", "_qs)));
            if (!IsSym(",")) break;
            Next();
        }
    }

    void Const(int32_t line) {
        Next();
        for (;;) {
            const QString name = ExpectName();
            FScope->Declare(name);
            ExpectSym("=");
            EmitSimple(line, name + u" := "_qs + Expression() + u';');
            if (!IsSym(",")) break;
            Next();
        }
    }

    void AssignOrCall(int32_t line) {
        bool simpleName = false;
        QString firstName;
        QString target = Chain(&simpleName, &firstName, true);
        if (IsSym("=")) {
            Next();
            const QString value = Expression();
            if (simpleName) {
                const QString lower = firstName.toLower();
                if (FScope->IsFunction && lower == FScope->ProcLower) {
                    target = u"Result"_qs;
                } else {
                    DeclareImplicit(firstName);
                    target = firstName;
                }
            }
            EmitSimple(line, target + u" := "_qs + value + u';');
            return;
        }
        // A call without parentheses: "Name a, b". "Name (a) & b" passes one expression
        // that begins with a parenthesis.
        if (!AtStatementEnd()) {
            if (FParenEnd != 0 && FParenEnd == FPos) {
                FPos = FParenPos;
                target = FParenBase;
                FPre.clear();
            }
            QStringList args;
            for (;;) {
                args << Expression();
                if (!IsSym(",")) break;
                Next();
            }
            if (target.endsWith(u')')) Fail(u"Cannot use parentheses when calling a Sub"_qs);
            if (target.startsWith(u"vbs_"_qs) && target.endsWith(u"()"_qs)) target.chop(2);
            target += u'(' + args.join(u", "_qs) + u')';
        }
        EmitSimple(line, target + u';');
    }

    void If() {
        const int32_t line = Tok().Line;
        Next();
        const QString cond = Expression();
        ExpectWord("then");
        if (!At(vtEol) && !At(vtEnd)) {
            // The one-line form: statements up to the line's end, an Else part after them.
            Emit(line, u"if "_qs + cond + u" then begin"_qs);
            OneLineStatements();
            if (IsWord("else")) {
                Next();
                Emit(line, u"end else begin"_qs);
                OneLineStatements();
            }
            if (IsWord("end") && PeekWord(1, "if")) {
                Next();
                Next();
            }
            Emit(line, u"end;"_qs);
            return;
        }
        Emit(line, u"if "_qs + cond + u" then begin"_qs);
        for (;;) {
            Block([&] { return IsWord("elseif") || IsWord("else") || (IsWord("end") && PeekWord(1, "if")); });
            if (IsWord("elseif")) {
                Next();
                const QString c = Expression();
                ExpectWord("then");
                Emit(u"end else if "_qs + c + u" then begin"_qs);
                continue;
            }
            if (IsWord("else")) {
                Next();
                Emit(u"end else begin"_qs);
                Block([&] { return IsWord("end") && PeekWord(1, "if"); });
            }
            break;
        }
        if (!IsWord("end")) Fail(u"Expected 'End If'"_qs);
        Emit(u"end;"_qs);
        Next();
        Next();
    }

    void OneLineStatements() {
        for (;;) {
            Statement();
            if (At(vtSep)) {
                Next();
                if (At(vtEol) || IsWord("else")) return;
                continue;
            }
            return;
        }
    }

    void Select() {
        Next();
        ExpectWord("case");
        const QString temp = NewTemp();
        EmitSimple(Tok().Line, temp + u" := "_qs + Expression() + u';');
        bool first = true, hadElse = false;
        for (;;) {
            SkipSeparators();
            if (IsWord("end") && PeekWord(1, "select")) break;
            if (At(vtEnd)) Fail(u"Expected 'End Select'"_qs);
            ExpectWord("case");
            if (hadElse) Fail(u"Expected 'End Select'"_qs);
            if (IsWord("else")) {
                Next();
                Emit(first ? u"begin"_qs : u"end else begin"_qs);
                hadElse = true;
            } else {
                QStringList tests;
                for (;;) {
                    if (IsWord("is")) {
                        Next();
                        const QString op = Tok().Text;
                        if (!IsSym("=") && !IsSym("<>") && !IsSym("<") && !IsSym(">") && !IsSym("<=") &&
                            !IsSym(">="))
                            Fail(u"Expected comparison operator"_qs);
                        Next();
                        tests
                            << QStringLiteral("vbs_CaseCmp(%1, '%2', %3)").arg(temp, op, Level(cConcatLevel));
                    } else {
                        const QString a = Expression();
                        if (IsWord("to")) {
                            Next();
                            const QString b = Expression();
                            tests << QStringLiteral(
                                         "(vbs_CaseCmp(%1, '>=', %2) and vbs_CaseCmp(%1, '<=', %3))")
                                         .arg(temp, a, b);
                        } else {
                            tests << u"vbs_CaseEq("_qs + temp + u", "_qs + a + u')';
                        }
                    }
                    if (!IsSym(",")) break;
                    Next();
                }
                Emit((first ? u"if "_qs : u"end else if "_qs) + tests.join(u" or "_qs) + u" then begin"_qs);
            }
            first = false;
            Block([&] { return IsWord("case") || (IsWord("end") && PeekWord(1, "select")); });
        }
        if (!first) Emit(u"end;"_qs);
        Next();
        Next();
    }

    void For() {
        const int32_t line = Tok().Line;
        Next();
        if (IsWord("each")) {
            Next();
            const QString var = ExpectName();
            DeclareImplicit(var);
            ExpectWord("in");
            const QString items = NewTemp(), index = NewTemp();
            EmitSimple(line, items + u" := vbs_Items("_qs + Expression() + u");"_qs);
            Emit(line, QStringLiteral("for %1 := 0 to vbs_UBound(%2) do begin %3 := %2[%1];")
                           .arg(index, items, var));
            LoopBody("next");
            Emit(u"end;"_qs);
        } else {
            const QString var = ExpectName();
            DeclareImplicit(var);
            ExpectSym("=");
            const QString from = Expression();
            ExpectWord("to");
            const QString to = Expression();
            if (IsWord("step")) {
                Next();
                const QString step = Expression();
                const QString end = NewTemp(), by = NewTemp();
                Emit(line,
                     QStringLiteral("%1 := %2; %3 := %4; %5 := %6; while vbs_ForCond(%1, %3, %5) do begin")
                         .arg(var, from, end, to, by, step));
                LoopBody("next");
                Emit(QStringLiteral("%1 := %1 + %2; end;").arg(var, by));
            } else {
                // A DelphiScript for: its bound is taken once, and the variable ends one
                // past it, or where Exit For left it, as in VBScript.
                Emit(line, QStringLiteral("for %1 := %2 to %3 do begin").arg(var, from, to));
                LoopBody("next");
                Emit(u"end;"_qs);
            }
        }
        Next();
        if (At(vtIdent)) Next();
    }

    void LoopBody(const char* closer) {
        ++FLoops;
        Block([&] { return IsWord(closer); });
        --FLoops;
        if (!IsWord(closer)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(closer)));
    }

    void Do() {
        const int32_t line = Tok().Line;
        Next();
        if (IsWord("while") || IsWord("until")) {
            const bool until = IsWord("until");
            Next();
            const QString cond = Expression();
            Emit(line, u"while "_qs + (until ? u"not "_qs + cond : cond) + u" do begin"_qs);
            LoopBody("loop");
            Emit(u"end;"_qs);
            Next();
            return;
        }
        EndStatement();
        Emit(line, u"repeat"_qs);
        LoopBody("loop");
        Next();
        if (IsWord("while") || IsWord("until")) {
            const bool until = IsWord("until");
            Next();
            const QString cond = Expression();
            Emit(u"until "_qs + (until ? cond : u"not "_qs + cond) + u';');
        } else {
            Emit(u"until False;"_qs);
        }
    }

    void While() {
        const int32_t line = Tok().Line;
        Next();
        const QString cond = Expression();
        Emit(line, u"while "_qs + cond + u" do begin"_qs);
        LoopBody("wend");
        Emit(u"end;"_qs);
        Next();
    }

    void With() {
        const int32_t line = Tok().Line;
        Next();
        const QString temp = NewTemp();
        EmitSimple(line, temp + u" := "_qs + Expression() + u';');
        FWith.push_back(temp);
        Block([&] { return IsWord("end") && PeekWord(1, "with"); });
        FWith.pop_back();
        if (!IsWord("end")) Fail(u"Expected 'End With'"_qs);
        Next();
        Next();
    }

    void Exit() {
        Next();
        if (IsWord("sub") || IsWord("function")) {
            if (!FScope->IsProc || FScope->IsFunction != IsWord("function"))
                Fail(u"Invalid 'Exit' statement"_qs);
            Next();
            Emit(u"exit;"_qs);
            return;
        }
        if (IsWord("for") || IsWord("do")) {
            if (FLoops == 0) Fail(u"Invalid 'Exit' statement"_qs);
            Next();
            Emit(u"break;"_qs);
            return;
        }
        Fail(u"Expected 'Sub', 'Function', 'For' or 'Do'"_qs);
    }

    void OnError() {
        Next();
        ExpectWord("error");
        if (IsWord("resume")) {
            Next();
            ExpectWord("next");
            FScope->OnError = true;
            Emit(u"__onerr := True; Err.Clear;"_qs);
            return;
        }
        ExpectWord("goto");
        if (!At(vtNumber) || Tok().Text != u"0"_qs)
            Fail(u"Statement not supported: On Error GoTo with a label"_qs);
        Next();
        Emit(u"__onerr := False; Err.Clear;"_qs);
    }

    // ---- expressions (each result fully parenthesised, so DelphiScript's precedence
    // never applies)
    QString Expression() { return Level(0); }

    // The binary operators from the loosest to the tightest; a level's operators are left
    // associative. Format: %1 left, %2 right, %3 the operator as written.
    struct TBinaryOp {
        int32_t Level;
        bool Word;
        const char* Text;
        const char* Format;
    };
    static constexpr int32_t cNotLevel = 5;
    static constexpr int32_t cConcatLevel = 7;
    static constexpr int32_t cLastLevel = 11;
    const TBinaryOp* OperatorAt(int32_t level) const {
        static const TBinaryOp ops[] = {
            {0, true, "imp", "((not %1) or %2)"}, {1, true, "eqv", "(not (%1 xor %2))"},
            {2, true, "xor", "(%1 xor %2)"},      {3, true, "or", "(%1 or %2)"},
            {4, true, "and", "(%1 and %2)"},      {6, true, "is", "vbs_Is(%1, %2)"},
            {6, false, "=", "(%1 %3 %2)"},        {6, false, "<>", "(%1 %3 %2)"},
            {6, false, "<", "(%1 %3 %2)"},        {6, false, ">", "(%1 %3 %2)"},
            {6, false, "<=", "(%1 %3 %2)"},       {6, false, ">=", "(%1 %3 %2)"},
            {7, false, "&", "vbs_Cat(%1, %2)"},   {8, false, "+", "(%1 %3 %2)"},
            {8, false, "-", "(%1 %3 %2)"},        {9, true, "mod", "(%1 mod %2)"},
            {10, false, "\\", "(%1 div %2)"},     {11, false, "*", "(%1 %3 %2)"},
            {11, false, "/", "(%1 %3 %2)"}};
        for (const TBinaryOp& op : ops)
            if (op.Level == level && (op.Word ? IsWord(op.Text) : IsSym(op.Text))) return &op;
        return nullptr;
    }
    QString Level(int32_t level) {
        if (level == cNotLevel) {
            if (!IsWord("not")) return Level(level + 1);
            Next();
            return u"(not "_qs + Level(level) + u')';
        }
        if (level > cLastLevel) return Unary();
        QString left = Level(level + 1);
        while (const TBinaryOp* op = OperatorAt(level)) {
            const QString written = Tok().Text;
            Next();
            const QString format = QString::fromLatin1(op->Format);
            const QString right = Level(level + 1);
            left = format.contains(u"%3"_qs) ? format.arg(left, right, written) : format.arg(left, right);
        }
        return left;
    }
    QString Unary() {
        const TDepth depth(*this);
        if (IsSym("-")) {
            Next();
            return u"(-"_qs + Unary() + u')';
        }
        if (IsSym("+")) {
            Next();
            return Unary();
        }
        return Power();
    }
    QString Power() {
        QString l = Primary();
        while (IsSym("^")) {
            Next();
            QString r;
            if (IsSym("-")) {
                Next();
                r = u"(-"_qs + Primary() + u')';
            } else {
                r = Primary();
            }
            l = u"vbs_Pow("_qs + l + u", "_qs + r + u')';
        }
        return l;
    }

    QString Primary() {
        const TDepth depth(*this);
        const TToken t = Tok();
        if (t.Kind == vtNumber) {
            Next();
            QString text = t.Text;
            if (text.startsWith(u"&h"_qs, Qt::CaseInsensitive)) return u'$' + text.mid(2);
            return text;
        }
        if (t.Kind == vtString) {
            if (t.Unterminated) Fail(u"Unterminated string constant"_qs);
            Next();
            QString inner = t.Text.mid(1, t.Text.size() - 2);
            inner.replace(u"\"\""_qs, u"\""_qs);
            inner.replace(u'\'', u"''"_qs);
            return u'\'' + inner + u'\'';
        }
        if (IsSym("#")) {
            Next();
            QString text;
            while (!IsSym("#")) {
                if (At(vtEol) || At(vtEnd)) Fail(u"Expected '#'"_qs);
                if (!text.isEmpty() && Tok().Kind != vtSymbol && text.back().isLetterOrNumber()) text += u' ';
                text += Tok().Text;
                Next();
            }
            Next();
            return u"vbs_DateLiteral('"_qs + text + u"')"_qs;
        }
        if (IsSym("(")) {
            Next();
            const QString e = Expression();
            ExpectSym(")");
            return u'(' + e + u')';
        }
        if (IsWord("true")) return Next(), u"True"_qs;
        if (IsWord("false")) return Next(), u"False"_qs;
        if (IsWord("nothing")) return Next(), u"vbs_Nothing()"_qs;
        if (IsWord("empty")) return Next(), u"vbs_EmptyValue()"_qs;
        if (IsWord("null")) return Next(), u"vbs_NullValue()"_qs;
        if (IsWord("new")) Fail(u"Statement not supported: New"_qs);
        if (At(vtIdent) || IsSym(".")) return Chain(nullptr, nullptr, false);
        Fail(u"Expected expression"_qs);
    }

    QStringList Arguments() {
        ExpectSym("(");
        QStringList args;
        if (IsSym(")")) {
            Next();
            return args;
        }
        for (;;) {
            if (IsSym(",") || IsSym(")")) Fail(u"Expected expression"_qs);
            args << Expression();
            if (!IsSym(",")) break;
            Next();
        }
        ExpectSym(")");
        return args;
    }

    // A name with its arguments and members: "a", "a(1)", "obj.Items(2).Name", ".Caption".
    QString Chain(bool* simpleName, QString* firstName, bool statement) {
        FParenEnd = 0;
        QString text;
        if (IsSym(".")) {
            if (FWith.empty()) Fail(u"Invalid or unqualified reference"_qs);
            text = FWith.back();
        } else {
            const QString name = ExpectName();
            if (firstName) *firstName = name;
            const bool hasArgs = IsSym("(");
            if (hasArgs && statement) {
                FParenPos = FPos;
                FParenBase = Resolve(name, false, {});
            }
            const QStringList args = hasArgs ? Arguments() : QStringList();
            if (hasArgs && statement) FParenEnd = FPos;
            text = Resolve(name, hasArgs, args);
            if (simpleName) *simpleName = !hasArgs && !IsSym(".");
        }
        // A member follows at once: ".Print .Value" passes ".Value" to ".Print".
        while (IsSym(".") && (text == (FWith.empty() ? QString() : FWith.back()) || Adjacent())) {
            Next();
            if (!At(vtIdent) && !At(vtWord)) Fail(u"Expected identifier"_qs);
            text += u'.' + Tok().Text;
            Next();
            if (IsSym("(")) {
                if (statement) {
                    FParenPos = FPos;
                    FParenBase = text;
                }
                const QStringList args = Arguments();
                if (statement) FParenEnd = FPos;
                if (!args.isEmpty()) text += u'(' + args.join(u", "_qs) + u')';
            }
            if (simpleName) *simpleName = false;
        }
        return text;
    }

    QString Resolve(const QString& name, bool hasArgs, const QStringList& args) {
        const QString lower = name.toLower();
        const QString list = args.join(u", "_qs);
        if (IsVariable(lower)) return hasArgs ? name + u'[' + list + u']' : name;
        if (IsUserProc(lower)) {
            if (args.isEmpty()) return name;
            return name + u'(' + ByRefArguments(FProcs.at(lower), args).join(u", "_qs) + u')';
        }
        // A host object with arguments: its default property.
        if (hasArgs && !args.isEmpty() && FIsNamedObject && FIsNamedObject(name))
            return u"vbs_Default("_qs + name + u", "_qs + list + u')';
        if (lower == u"err") return u"Err"_qs;
        if (Builtins().count(lower)) return u"vbs_"_qs + name + u'(' + list + u')';
        return args.isEmpty() ? name : name + u'(' + list + u')';
    }

    // Nested statements and expressions deeper than this are an error, so no text can
    // exhaust the stack.
    static constexpr int32_t cMaxDepth = 200;
    class TDepth {
    public:
        explicit TDepth(TVbTranslator& t)
            : FT(t) {
            if (++FT.FDepth > cMaxDepth) {
                --FT.FDepth;
                FT.Fail(u"Nesting too deep"_qs);
            }
        }
        ~TDepth() { --FT.FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        TVbTranslator& FT;
    };
    int32_t FDepth = 0;
    std::function<bool(const QString&)> FIsNamedObject;
    // Statements that must run before the one being written (values for ByRef
    // parameters given no variable).
    QStringList FPre;
    // The last parenthesised arguments of a statement's chain: where they began, the chain
    // before them and where they ended.
    size_t FParenPos = 0;
    size_t FParenEnd = 0;
    QString FParenBase;
    std::vector<TToken> FToks;
    size_t FPos = 0;
    // A ByRef parameter needs a variable: a value that is none goes through a temporary.
    QStringList ByRefArguments(const TProcInfo& proc, QStringList args) {
        for (qsizetype k = 0; k < args.size() && k < static_cast<qsizetype>(proc.Params.size()); ++k) {
            if (!proc.Params[static_cast<size_t>(k)].second) continue;
            const QString& a = args[k];
            bool plain = !a.isEmpty() && (a[0].isLetter() || a[0] == u'_');
            for (QChar c : a)
                plain = plain && (c.isLetterOrNumber() || c == u'_');
            if (plain && IsVariable(a.toLower())) continue;
            const QString temp = NewTemp();
            FPre << temp + u" := "_qs + a + u';';
            args[k] = temp;
        }
        return args;
    }
    std::vector<QString> FOut;
    std::map<QString, TProcInfo> FProcs;
    std::map<QString, QString> FGlobalDims;
    TScope* FScope = nullptr;
    TScope* FGlobal = nullptr;
    std::vector<QString> FWith;
    int32_t FTemps = 0;
    int32_t FChunks = 0;
    int32_t FLoops = 0;
    bool FChunkOpen = false;
};

} // namespace

QString TranslateVbScript(const QString& source, const std::function<bool(const QString&)>& isNamedObject) {
    TVbTranslator translator(source, isNamedObject);
    return translator.Translate();
}

QString TranslateVbExpression(const QString& expression,
                              const std::function<bool(const QString&)>& isNamedObject) {
    // One line: a line break would end the expression early.
    QString line = expression;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    TVbTranslator translator(line, isNamedObject);
    return translator.TranslateExpression();
}
