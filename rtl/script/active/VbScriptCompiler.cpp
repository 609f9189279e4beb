#include "rtl/script/active/VbScriptCompiler.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QRegularExpression>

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
    // EnableBasic: the type character that followed the name ("$", "%", ...), or 0.
    char Suffix = 0;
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

// EnableBasic's routines beyond VBScript's, "enb_<name>" in the engine's library.
const std::set<QString>& BasicBuiltins() {
    static const std::set<QString> names = {u"msgbox"_qs, u"str"_qs, u"val"_qs};
    return names;
}

// An EnableBasic type name or type character as the signature's type character; 0 for
// a type that no application function takes.
char TypeCharOf(const QString& lowerType) {
    static const std::map<QString, char> types = {
        {u"integer"_qs, '%'}, {u"boolean"_qs, '%'}, {u"long"_qs, '&'},          {u"single"_qs, '!'},
        {u"double"_qs, '#'},  {u"string"_qs, '$'},  {u"tdynamicstring"_qs, '$'}};
    const auto found = types.find(lowerType);
    return found == types.end() ? 0 : found->second;
}

// What a typed variable holds before its first assignment, as DelphiScript; empty when it
// starts Empty.
QString InitialValueOf(const QString& lowerType, char suffix) {
    if (suffix == '$' || lowerType == u"string") return u"''"_qs;
    if (suffix != 0) return u"0"_qs;
    if (lowerType == u"boolean") return u"False"_qs;
    for (const char* numeric : {"integer", "long", "single", "double", "byte", "currency"})
        if (lowerType == QLatin1String(numeric)) return u"0"_qs;
    return QString();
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
    // EnableBasic: the arrays declared of a record type, lower name -> the type's lower name.
    std::map<QString, QString> RecordArrays;
    bool OnError = false;
    bool Declared(const QString& lower) const { return Vars.count(lower) != 0; }
    void Declare(const QString& name) {
        if (Vars.emplace(name.toLower(), name).second) VarOrder << name;
    }
};

class TVbTranslator {
public:
    TVbTranslator(const QString& source, std::function<bool(const QString&)> isNamedObject,
                  TVbDialect dialect)
        : FBasic(dialect == TVbDialect::EnableBasic)
        , FIsNamedObject(std::move(isNamedObject)) {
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
            if (FBasic && IsWord("declare")) {
                CloseChunk();
                Declare();
                EndStatement();
                continue;
            }
            if (FBasic && IsWord("type") && At(vtIdent, 1) && IsRecordType(Tok(1).Lower)) {
                // Its fields are read where a record of it is made; here only passed.
                RecordInit(Tok(1).Lower);
                FPos = FTypes.at(Tok(1).Lower).EndPos;
                EndStatement();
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
        if (!FLabelNames.isEmpty()) head += u"label "_qs + FLabelNames.join(u", "_qs) + u"; "_qs;
        head += u"var "_qs + global.VarOrder.join(u", "_qs) + u"; "_qs;
        for (const auto& [lower, proc] : FProcs)
            head += Heading(proc) + u" forward; "_qs;
        FOut.front().prepend(head);
        QString main = u" begin"_qs;
        if (global.Declared(u"__onerrgo"_qs)) main += u" __onerrgo := 0; __errjump := 0; __errat := 0;"_qs;
        for (int32_t i = 1; i <= FChunks; ++i)
            main += QStringLiteral(" __vbmain%1;").arg(i);
        if (FBasic) {
            const auto entry = FProcs.find(u"main"_qs);
            if (entry != FProcs.end() && entry->second.Params.empty() && !FDeclared.count(u"main"_qs))
                main += u' ' + entry->second.Name + u';';
        }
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
        if (FBasic) TakeTypeSuffixes();
    }

    // A type character right behind a name belongs to the name. "&" does only when no
    // operand follows it at once ("a&b" joins two texts).
    void TakeTypeSuffixes() {
        std::vector<TToken> kept;
        kept.reserve(FToks.size());
        for (size_t i = 0; i < FToks.size(); ++i) {
            const TToken& t = FToks[i];
            if (t.Kind == vtSymbol && t.Text.size() == 1 && QStringLiteral("$%&!#").contains(t.Text) &&
                !kept.empty() && kept.back().Kind == vtIdent && kept.back().Suffix == 0 &&
                kept.back().Line == t.Line && kept.back().Col + kept.back().Text.size() == t.Col) {
                const TToken* after = i + 1 < FToks.size() ? &FToks[i + 1] : nullptr;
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

    const TToken& Tok(size_t ahead = 0) const {
        const size_t i = std::min(FPos + ahead, FToks.size() - 1);
        return FToks[i];
    }
    bool At(TVbTok kind, size_t ahead = 0) const { return Tok(ahead).Kind == kind; }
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
        if (FScope->OnError && !FErrorLabels.isEmpty())
            // A handler of "On Error GoTo" takes the error, and the jump is made past the
            // try block.
            Emit(line,
                 u"try "_qs + text +
                     u" except if Err.__Catch(ExceptionMessage, __onerr or (__onerrgo <> 0)) then raise; "
                     u"__errjump := __onerrgo; end; if __errjump <> 0 then goto "_qs +
                     ErrorDispatchLabel() + u';');
        else if (FScope->OnError)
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
        BeginLabelScope();
        Emit(QStringLiteral("procedure __vbmain%1; begin").arg(FChunks));
    }
    void CloseChunk() {
        if (!FChunkOpen) return;
        FChunkOpen = false;
        // The chunk's return goes where the script goes on, as global code has no end line
        // of its own: a pause asked for before the run stops there, past the chunk's heading.
        // EnableBasic steps line by line, so there the return stays on the chunk's last line.
        const int32_t line = FBasic && FPos > 0 ? FToks[FPos - 1].Line : Tok().Line;
        EndLabelScope(line);
        Emit(line, u"end;"_qs);
    }

    // ---- GoTo and labels (EnableBasic). A label is the name that begins a line, followed
    // by ":"; it belongs to its routine, or to its piece of global code, and a GoTo reaches
    // only the labels of its own. In the program each label has a name of its own
    // ("__L<scope>_<name>"), declared with the others in one label section.
    void BeginLabelScope() {
        ++FLabelScopes;
        FLabels.clear();
        FGotos.clear();
        FErrorLabels.clear();
    }
    // Line: where the scope ends. The handlers of "On Error GoTo" are reached from there: a
    // statement that failed sets __errjump to its handler's number and jumps to the scope's
    // "__E<scope>", which jumps on to the handler's label, handling no further error.
    void EndLabelScope(int32_t line) {
        for (const auto& [lower, at] : FGotos)
            if (!FLabels.count(lower)) {
                FPos = at;
                Fail(QStringLiteral("Label not defined: %1").arg(Tok().Text));
            }
        if (!FErrorLabels.isEmpty()) {
            const QString dispatch = ErrorDispatchLabel();
            FLabelNames << dispatch;
            QString text =
                u"exit; "_qs + dispatch + u": __errat := __errjump; __errjump := 0; __onerrgo := 0;"_qs;
            for (qsizetype i = 0; i < FErrorLabels.size(); ++i)
                text += QStringLiteral(" if __errat = %1 then goto %2;")
                            .arg(i + 1)
                            .arg(LabelName(FErrorLabels[i]));
            Emit(line, text);
        }
        FLabels.clear();
        FGotos.clear();
        FErrorLabels.clear();
    }
    QString ErrorDispatchLabel() const { return QStringLiteral("__E%1").arg(FLabelScopes); }
    // The variables of "On Error GoTo", in the scope that has one.
    void DeclareErrorJumps() {
        FScope->Declare(u"__onerrgo"_qs);
        FScope->Declare(u"__errjump"_qs);
        FScope->Declare(u"__errat"_qs);
    }
    QString LabelName(const QString& lower) const {
        return QStringLiteral("__L%1_%2").arg(FLabelScopes).arg(lower);
    }
    bool AtLineStart() const { return FPos == 0 || FToks[FPos - 1].Kind == vtEol; }
    bool AtLabel() const { return FBasic && At(vtIdent) && Tok(1).Kind == vtSep && AtLineStart(); }
    void Label(int32_t line) {
        const QString lower = Tok().Lower;
        if (!FLabels.insert(lower).second) Fail(QStringLiteral("Label %1 is defined twice").arg(Tok().Text));
        FLabelNames << LabelName(lower);
        Next();
        Emit(line, LabelName(lower) + u':');
    }
    void GoTo(int32_t line) {
        Next();
        if (!At(vtIdent)) Fail(u"Expected a label"_qs);
        FGotos.emplace_back(Tok().Lower, FPos);
        Emit(line, u"goto "_qs + LabelName(Tok().Lower) + u';');
        Next();
    }

    // ---- records (EnableBasic): "Type NAME" with one field a line ("NAME[(bounds)] [As
    // type]") to "End Type", outside routines. A variable of the type starts as a record
    // whose fields hold their types' first values (records of their own for record types),
    // made by one enb_Record expression.
    struct TTypeInfo {
        QString Name;
        size_t Pos = 0;    // the token "Type"
        size_t EndPos = 0; // past "End Type"
        int State = 0;     // 0 not read yet, 1 being read, 2 read
        QString Init;
    };
    bool IsRecordType(const QString& lower) const { return FTypes.count(lower) != 0; }
    QString RecordArrayType(const QString& lower) const {
        for (const TScope* scope : {FScope, FGlobal})
            if (scope) {
                if (const auto found = scope->RecordArrays.find(lower); found != scope->RecordArrays.end())
                    return found->second;
                if (scope->Declared(lower)) return QString();
            }
        return QString();
    }
    QString RecordInit(const QString& lower) {
        TTypeInfo& info = FTypes.at(lower);
        if (info.State == 2) return info.Init;
        if (info.State == 1) Fail(QStringLiteral("The type %1 contains itself").arg(info.Name));
        info.State = 1;
        const size_t resume = FPos;
        FPos = info.Pos;
        Next();
        ExpectName();
        EndStatement();
        QStringList parts{Quoted(info.Name)};
        std::set<QString> fields;
        for (;;) {
            if (SkipSeparators()) continue;
            if (At(vtEnd)) Fail(u"Expected 'End Type'"_qs);
            if (IsWord("end") && PeekWord(1, "type")) break;
            const char suffix = Tok().Suffix;
            if (!At(vtIdent)) Fail(u"Expected a field's name"_qs);
            if (!fields.insert(Tok().Lower).second)
                Fail(QStringLiteral("The field %1 is declared twice in the type %2")
                         .arg(Tok().Text, info.Name));
            const QString field = ExpectName();
            const bool isArray = IsSym("(");
            const QString array = isArray ? u"vbs_NewArray("_qs + Bounds().join(u", "_qs) + u')' : QString();
            const QString type = IsWord("as") ? SkipType() : QString();
            EndStatement();
            QString initial;
            if (IsRecordType(type)) {
                initial = RecordInit(type);
                if (isArray) initial = u"enb_RecordArray("_qs + array + u", "_qs + initial + u')';
            } else if (isArray) {
                initial = array;
            } else {
                initial = InitialValueOf(type, suffix);
                if (initial.isEmpty()) initial = u"vbs_EmptyValue()"_qs;
            }
            parts << Quoted(field) << initial;
        }
        if (fields.empty()) Fail(QStringLiteral("The type %1 has no fields").arg(info.Name));
        Next();
        Next();
        info.EndPos = FPos;
        FPos = resume;
        info.Init = u"enb_Record("_qs + parts.join(u", "_qs) + u')';
        info.State = 2;
        return info.Init;
    }
    // Whether the tokens from..to are one variable, field or element (or a call), whose
    // record the assignment copies.
    bool PlainReference(size_t from, size_t to) const {
        if (from >= to || FToks[from].Kind != vtIdent) return false;
        int depth = 0;
        for (size_t i = from; i < to; ++i) {
            const TToken& t = FToks[i];
            if (t.Text == u"("_qs)
                ++depth;
            else if (t.Text == u")"_qs)
                --depth;
            else if (depth == 0 && t.Kind != vtIdent && t.Text != u"."_qs)
                return false;
        }
        return true;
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
                        } else if (FBasic && (p == u"as" || p == u"optional")) {
                            if (p == u"as") ++j;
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
            } else if (FBasic && w == u"declare" && depth == 0) {
                PreScanDeclare(k);
            } else if (FBasic && w == u"type" && depth == 0 && k == i && k + 1 < FToks.size() &&
                       FToks[k + 1].Kind == vtIdent) {
                TTypeInfo type;
                type.Name = FToks[k + 1].Text;
                type.Pos = k;
                if (!FTypes.emplace(FToks[k + 1].Lower, type).second)
                    throw EVbCompileError(QStringLiteral("The type %1 is declared twice").arg(type.Name),
                                          FToks[k + 1].Line, FToks[k + 1].Col);
            } else if (depth == 0 &&
                       (w == u"dim" || w == u"redim" || w == u"const" || k != i ||
                        (FBasic && w == u"global")) &&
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
                    } else if (FBasic && n.Lower == u"as" && parens == 0) {
                        expectName = false;
                        ++j;
                    } else if (n.Text == u"="_qs && parens == 0) {
                        expectName = false;
                    }
                }
            }
        }
    }

    // "Declare Sub|Function name App (parameters) [As type]": a routine of the unit.
    void PreScanDeclare(size_t k) {
        TDeclared declared;
        size_t j = k + 1;
        const auto fail = [&](const QString& message) {
            const TToken& at = FToks[std::min(j, FToks.size() - 1)];
            throw EVbCompileError(message, std::max(at.Line, 1), std::max(at.Col, 1));
        };
        const auto word = [&](size_t at) { return at < FToks.size() ? FToks[at].Lower : QString(); };
        if (word(j) != u"sub" && word(j) != u"function") fail(u"Expected 'Sub' or 'Function'"_qs);
        declared.Proc.IsFunction = word(j) == u"function";
        ++j;
        if (j >= FToks.size() || FToks[j].Kind != vtIdent) fail(u"Expected identifier"_qs);
        declared.Proc.Name = FToks[j].Text;
        const size_t nameAt = j;
        const char nameSuffix = FToks[j].Suffix;
        ++j;
        if (word(j) == u"lib") {
            // A library is named for the dynamic loader to find; a path would choose the file.
            ++j;
            if (j >= FToks.size() || FToks[j].Kind != vtString) fail(u"Expected the library's name"_qs);
            declared.Library = StringValue(FToks[j]);
            if (declared.Library.isEmpty() || declared.Library.contains(u'/') ||
                declared.Library.contains(u'\\'))
                fail(QStringLiteral("The library \"%1\" must be named without a folder")
                         .arg(declared.Library));
            ++j;
            declared.Entry = declared.Proc.Name;
            if (word(j) == u"alias") {
                ++j;
                if (j >= FToks.size() || FToks[j].Kind != vtString) fail(u"Expected the routine's name"_qs);
                declared.Entry = StringValue(FToks[j]);
                ++j;
            }
            static const QRegularExpression entry(QStringLiteral("^[A-Za-z_][A-Za-z0-9_@.$]*$"));
            if (!entry.match(declared.Entry).hasMatch())
                fail(QStringLiteral("\"%1\" is not a routine's name").arg(declared.Entry));
        } else {
            if (word(j) != u"app") fail(u"Expected 'App' or 'Lib'"_qs);
            ++j;
        }
        if (j < FToks.size() && FToks[j].Text == u"("_qs) {
            ++j;
            while (j < FToks.size() && FToks[j].Text != u")"_qs && FToks[j].Kind != vtEol) {
                bool byVal = false;
                if (word(j) == u"byval") {
                    byVal = true;
                    ++j;
                } else if (word(j) == u"byref") {
                    ++j;
                }
                if (j >= FToks.size() || FToks[j].Kind != vtIdent) fail(u"Expected identifier"_qs);
                const QString name = FToks[j].Text;
                char type = FToks[j].Suffix;
                ++j;
                if (word(j) == u"as") {
                    type = TypeCharOf(word(j + 1));
                    j += 2;
                }
                if (type == 0)
                    fail(QStringLiteral("The parameter %1 of %2 needs a type").arg(name, declared.Proc.Name));
                declared.Signature += QChar(byVal ? u'v' : u'r');
                declared.Signature += QChar(type);
                declared.Proc.Params.emplace_back(
                    QStringLiteral("__p%1").arg(declared.Proc.Params.size() + 1), !byVal);
                if (j < FToks.size() && FToks[j].Text == u","_qs) ++j;
            }
            if (j >= FToks.size() || FToks[j].Text != u")"_qs) fail(u"Expected ')'"_qs);
            ++j;
        }
        if (declared.Proc.IsFunction) {
            char type = nameSuffix;
            if (word(j) == u"as") type = TypeCharOf(word(j + 1));
            if (type == 0)
                fail(QStringLiteral("The function %1 needs a result type").arg(declared.Proc.Name));
            declared.Signature += u':';
            declared.Signature += QChar(type);
        }
        const QString lower = declared.Proc.Name.toLower();
        declared.Line = FToks[k].Line;
        // The same declaration again (a script declaring what the application declared for
        // it) adds nothing; another one for the name is an error.
        if (const auto before = FDeclared.find(lower); before != FDeclared.end()) {
            if (before->second.Signature != declared.Signature ||
                before->second.Proc.IsFunction != declared.Proc.IsFunction ||
                before->second.Library != declared.Library || before->second.Entry != declared.Entry) {
                j = nameAt;
                fail(QStringLiteral("%1 is declared again with other parameters").arg(declared.Proc.Name));
            }
            return;
        }
        FProcs[lower] = declared.Proc;
        FDeclared[lower] = declared;
    }

    // A string token's text, its quotes taken off; an unterminated one is an error.
    static QString StringValue(const TToken& t) {
        if (t.Unterminated)
            throw EVbCompileError(u"Unterminated string constant"_qs, std::max(t.Line, 1),
                                  std::max(t.Col, 1));
        return t.Text.mid(1, t.Text.size() - 2).replace(u"\"\""_qs, u"\""_qs);
    }
    // A text as a DelphiScript string literal.
    static QString Quoted(QString text) { return u'\'' + text.replace(u'\'', u"''"_qs) + u'\''; }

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
        if (FBasic && IsWord("as")) SkipType();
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
        BeginLabelScope();
        QString& headerLine = FOut[static_cast<size_t>(line - 1)];
        const qsizetype at = headerLine.size();
        Block([&] { return IsWord("end") && (PeekWord(1, "sub") || PeekWord(1, "function")); });
        if (At(vtEnd)) Fail(isFunction ? u"Expected 'End Function'"_qs : u"Expected 'End Sub'"_qs);
        Next();
        if (!IsWord(isFunction ? "function" : "sub"))
            Fail(isFunction ? u"Expected 'Function'"_qs : u"Expected 'Sub'"_qs);
        EndLabelScope(Tok().Line);
        Emit(u"end;"_qs);
        Next();
        EndStatement();
        QStringList locals;
        for (const QString& v : scope.VarOrder)
            locals << v;
        QString header = Heading(proc);
        if (!locals.isEmpty()) header += u" var "_qs + locals.join(u", "_qs) + u';';
        header += u" begin __onerr := False;"_qs;
        // A record handed ByVal is the routine's own copy, as a record assigned is.
        if (FBasic && !FTypes.empty())
            for (const auto& [param, byRef] : proc.Params)
                if (!byRef) header += u' ' + param + u" := enb_Value("_qs + param + u");"_qs;
        if (scope.Declared(u"__onerrgo"_qs)) header += u" __onerrgo := 0; __errjump := 0; __errat := 0;"_qs;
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
        if (AtLabel()) return Label(line);
        if (FBasic && w == u"goto") return GoTo(line);
        if (FBasic && w == u"resume") return Resume(line);
        if (FBasic && w == u"type" && At(vtIdent, 1)) Fail(u"Type is allowed only outside routines"_qs);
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
        if (FBasic && w == u"print") return Print(line);
        if (FBasic && w == u"global") {
            if (FScope->IsProc) Fail(u"Global is allowed only outside routines"_qs);
            return Dim(line);
        }
        if (FBasic && w == u"declare") Fail(u"Declare is allowed only outside routines"_qs);
        if (w == u"option") {
            Next();
            if (FBasic && IsWord("base")) {
                Next();
                if (!At(vtNumber) || (Tok().Text != u"0"_qs && Tok().Text != u"1"_qs))
                    Fail(u"Expected 0 or 1"_qs);
                Next();
                return;
            }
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
            const char suffix = Tok().Suffix;
            const QString name = ExpectName();
            FScope->Declare(name);
            const bool isArray = IsSym("(");
            if (isArray)
                EmitSimple(line, name + u" := vbs_NewArray("_qs + Bounds().join(u", "_qs) + u");"_qs);
            if (FBasic) {
                const QString type = IsWord("as") ? SkipType() : QString();
                if (IsRecordType(type)) {
                    const QString record = RecordInit(type);
                    if (isArray) FScope->RecordArrays[name.toLower()] = type;
                    EmitSimple(line, name + u" := "_qs +
                                         (isArray ? u"enb_RecordArray("_qs + name + u", "_qs + record + u')'
                                                  : record) +
                                         u';');
                } else if (const QString initial = InitialValueOf(type, suffix);
                           !isArray && !initial.isEmpty()) {
                    EmitSimple(line, name + u" := "_qs + initial + u';');
                }
            }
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
            QString array = QStringLiteral("vbs_ReDim(%1, %2, %3)")
                                .arg(name, preserve ? u"True"_qs : u"False"_qs, bounds.join(u", "_qs));
            // The new elements of an array of records are records too.
            if (const QString type = RecordArrayType(name.toLower()); !type.isEmpty())
                array = u"enb_RecordArray("_qs + array + u", "_qs + RecordInit(type) + u')';
            EmitSimple(line, name + u" := "_qs + array + u';');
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

    // "As [New] type": answers the type's name in lower case.
    QString SkipType() {
        Next();
        if (IsWord("new")) Fail(u"Statement not supported: New"_qs);
        if (!At(vtIdent) && !At(vtWord)) Fail(u"Expected a type"_qs);
        const QString type = Tok().Lower;
        Next();
        return type;
    }

    // "Print [item {; | , item}]": the items joined, a comma putting a tab between them.
    void Print(int32_t line) {
        Next();
        QString text = u"''"_qs;
        while (!AtStatementEnd()) {
            if (IsSym(";")) {
                Next();
                continue;
            }
            if (IsSym(",")) {
                Next();
                text = u"vbs_Cat("_qs + text + u", vbs_Chr(9))"_qs;
                continue;
            }
            text = u"vbs_Cat("_qs + text + u", "_qs + Expression() + u')';
        }
        EmitSimple(line, u"enb_Print("_qs + text + u");"_qs);
    }

    // The routine of a declared application function: it calls through the engine and
    // takes back what the function left in its variables.
    void Declare() {
        const int32_t line = Tok().Line;
        Next();
        Next();
        const QString name = ExpectName();
        const TDeclared& declared = FDeclared.at(name.toLower());
        while (!AtStatementEnd())
            Next();
        if (declared.Line != line) return;
        QString body = declared.Library.isEmpty() ? u"__r := enb_App("_qs + Quoted(declared.Proc.Name)
                                                  : u"__r := enb_Lib("_qs + Quoted(declared.Library) +
                                                        u", "_qs + Quoted(declared.Entry);
        body += u", "_qs + Quoted(declared.Signature);
        for (const auto& [param, byRef] : declared.Proc.Params)
            body += u", "_qs + param;
        body += u"); "_qs;
        for (size_t i = 0; i < declared.Proc.Params.size(); ++i)
            if (declared.Proc.Params[i].second)
                body += QStringLiteral("%1 := __r[%2]; ").arg(declared.Proc.Params[i].first).arg(i + 1);
        if (declared.Proc.IsFunction) body += u"Result := __r[0]; "_qs;
        Emit(line, Heading(declared.Proc) + u" var __r; begin "_qs + body + u"end;"_qs);
    }

    void AssignOrCall(int32_t line) {
        bool simpleName = false;
        QString firstName;
        QString target = Chain(&simpleName, &firstName, true);
        if (IsSym("=")) {
            Next();
            const size_t from = FPos;
            QString value = Expression();
            // Records are values: the one assigned is a copy.
            if (!FTypes.empty() && PlainReference(from, FPos)) value = u"enb_Value("_qs + value + u')';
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
            // A library routine named alone is written with empty parentheses.
            if ((target.startsWith(u"vbs_"_qs) || target.startsWith(u"enb_"_qs)) && target.endsWith(u"()"_qs))
                target.chop(2);
            if (target.endsWith(u')')) Fail(u"Cannot use parentheses when calling a Sub"_qs);
            // A routine of the unit takes its ByRef arguments as variables here too.
            if (simpleName && IsUserProc(firstName.toLower()) && !IsVariable(firstName.toLower()))
                args = ByRefArguments(FProcs.at(firstName.toLower()), args);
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
        // Each On Error also ends a handler of "On Error GoTo" that was in force.
        const QString noHandler = FScope->Declared(u"__onerrgo"_qs) ? u" __onerrgo := 0;"_qs : QString();
        if (IsWord("resume")) {
            Next();
            ExpectWord("next");
            FScope->OnError = true;
            Emit(u"__onerr := True;"_qs + noHandler + u" Err.Clear;"_qs);
            return;
        }
        ExpectWord("goto");
        if (At(vtNumber) && Tok().Text == u"0"_qs) {
            Next();
            Emit(u"__onerr := False;"_qs + noHandler + u" Err.Clear;"_qs);
            return;
        }
        if (!FBasic || !At(vtIdent)) Fail(u"Statement not supported: On Error GoTo with a label"_qs);
        const QString lower = Tok().Lower;
        FGotos.emplace_back(lower, FPos);
        qsizetype handler = FErrorLabels.indexOf(lower);
        if (handler < 0) {
            FErrorLabels << lower;
            handler = FErrorLabels.size() - 1;
        }
        DeclareErrorJumps();
        FScope->OnError = true;
        Next();
        Emit(
            QStringLiteral("__onerr := False; __onerrgo := %1; __errjump := 0; Err.Clear;").arg(handler + 1));
    }

    // "Resume <label>" (EnableBasic): the error is done with, the handler that took it is in
    // force again, and the program goes on at the label. Resume and Resume Next, which go
    // back to where the error was, are not supported.
    void Resume(int32_t line) {
        Next();
        if (!At(vtIdent))
            Fail(QStringLiteral("Statement not supported: Resume %1").arg(Tok().Text).trimmed());
        FGotos.emplace_back(Tok().Lower, FPos);
        DeclareErrorJumps();
        Emit(line, u"Err.Clear; __onerrgo := __errat; goto "_qs + LabelName(Tok().Lower) + u';');
        Next();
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
            FNameSuffix = Tok().Suffix;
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
        if (FBasic && BasicBuiltins().count(lower)) return u"enb_"_qs + name + u'(' + list + u')';
        // A name with a type character is a variable, made at its first use.
        if (FBasic && !hasArgs && FNameSuffix != 0) {
            DeclareImplicit(name);
            return name;
        }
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
    bool FBasic;
    // The type character of the name Chain resolves now.
    char FNameSuffix = 0;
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
            // EnableBasic makes the variable that a name passed by reference names.
            if (plain && FBasic && !IsUserProc(a.toLower()) && !Builtins().count(a.toLower()) &&
                !BasicBuiltins().count(a.toLower()) && !(FIsNamedObject && FIsNamedObject(a)))
                DeclareImplicit(a);
            if (plain && IsVariable(a.toLower())) continue;
            const QString temp = NewTemp();
            FPre << temp + u" := "_qs + a + u';';
            args[k] = temp;
        }
        return args;
    }
    std::vector<QString> FOut;
    std::map<QString, TProcInfo> FProcs;
    struct TDeclared {
        TProcInfo Proc;
        QString Signature;
        // A library's routine: the library's name and the routine's; both empty for the
        // application's functions.
        QString Library;
        QString Entry;
        // Where its routine is written: the first declaration of the name.
        int32_t Line = 0;
    };
    std::map<QString, TDeclared> FDeclared;
    std::map<QString, TTypeInfo> FTypes; // lower name -> the type
    std::set<QString> FLabels;           // of the scope being translated, lower case
    std::vector<std::pair<QString, size_t>> FGotos;
    QStringList FErrorLabels; // the handlers' labels of "On Error GoTo", lower case, numbered from 1
    QStringList FLabelNames;
    int32_t FLabelScopes = 0;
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

QString TranslateVbScript(const QString& source, const std::function<bool(const QString&)>& isNamedObject,
                          TVbDialect dialect) {
    TVbTranslator translator(source, isNamedObject, dialect);
    return translator.Translate();
}

QString TranslateVbExpression(const QString& expression,
                              const std::function<bool(const QString&)>& isNamedObject, TVbDialect dialect) {
    // One line: a line break would end the expression early.
    QString line = expression;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    TVbTranslator translator(line, isNamedObject, dialect);
    return translator.TranslateExpression();
}
