#include "rtl/script/active/VbScriptTranslator.h"

#include <QRegularExpression>

namespace vbs_front {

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

QString TVbTranslator::Translate() {
    for (const TToken& t : FToks)
        if (t.Text.contains(QChar(cMarkBegin)) || t.Text.contains(QChar(cMarkEnd)))
            throw EVbCompileError(u"Invalid character"_qs, std::max(t.Line, 1), std::max(t.Col, 1));
    PreScan();
    TScope global;
    FScope = &global;
    FGlobal = &global;
    for (const auto& [lower, name] : FGlobalDims)
        if (!IsOuter(lower)) global.Declare(name);
    while (!At(vtEnd)) {
        if (SkipSeparators()) continue;
        if (IsWord("sub") || IsWord("function") ||
            ((IsWord("private") || IsWord("public")) && (PeekWord(1, "sub") || PeekWord(1, "function")))) {
            CloseChunk();
            Procedure();
            continue;
        }
        if (!FBasic && IsWord("class")) {
            CloseChunk();
            ClassBlock();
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
    WriteNeverAssigned(global);
    if (FOutside.Classes)
        for (const auto& [lower, cls] : FClasses)
            (*FOutside.Classes)[lower] = cls.Spec();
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
QString TVbTranslator::TranslateExpression() {
    TScope scope;
    FScope = &scope;
    FGlobal = &scope;
    if (At(vtEol) || At(vtEnd)) Fail(u"Expected expression"_qs);
    const QString text = Expression();
    if (!At(vtEol) && !At(vtEnd)) Fail(u"Expected end of statement"_qs);
    if (!FPre.isEmpty()) Fail(u"Expected expression"_qs);
    return text;
}

bool TVbTranslator::SkipSeparators() {
    bool skipped = false;
    while (At(vtEol) || At(vtSep)) {
        Next();
        skipped = true;
    }
    return skipped;
}

void TVbTranslator::Fail(const QString& message) const {
    throw EVbCompileError(message, std::max(Tok().Line, 1), std::max(Tok().Col, 1));
}

QString TVbTranslator::ExpectName() {
    if (!At(vtIdent)) Fail(u"Expected identifier"_qs);
    QString name = Tok().Text;
    Next();
    return name;
}

void TVbTranslator::Emit(int32_t line, const QString& given) {
    QString text = given;
    if (!FPre.isEmpty()) {
        text = FPre.join(u' ') + u' ' + text;
        FPre.clear();
    }
    QString& out = OutLine(line);
    if (!out.isEmpty()) out += u' ';
    out += text;
}

// A simple statement; after "On Error Resume Next" an error in it is caught into Err.
void TVbTranslator::EmitSimple(int32_t line, const QString& text) {
    if (FScope->OnError && !FErrorLabels.isEmpty())
        // A handler of "On Error GoTo" takes the error, and the jump is made past the
        // try block.
        Emit(line, u"try "_qs + text +
                       u" except if Err.__Catch(ExceptionMessage, __onerr or (__onerrgo <> 0)) then raise; "
                       u"__errjump := __onerrgo; end; if __errjump <> 0 then goto "_qs +
                       ErrorDispatchLabel() + u';');
    else if (FScope->OnError)
        Emit(line,
             u"try "_qs + text + u" except if Err.__Catch(ExceptionMessage, __onerr) then raise; end;"_qs);
    else
        Emit(line, text);
}

QString TVbTranslator::NewTemp() {
    const QString name = QStringLiteral("__t%1").arg(++FTemps);
    FScope->Declare(name);
    return name;
}

void TVbTranslator::OpenChunk() {
    if (FChunkOpen) return;
    FChunkOpen = true;
    ++FChunks;
    BeginLabelScope();
    Emit(QStringLiteral("procedure __vbmain%1; begin").arg(FChunks));
}

void TVbTranslator::CloseChunk() {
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
void TVbTranslator::BeginLabelScope() {
    ++FLabelScopes;
    FLabels.clear();
    FGotos.clear();
    FErrorLabels.clear();
}

// Line: where the scope ends. The handlers of "On Error GoTo" are reached from there: a
// statement that failed sets __errjump to its handler's number and jumps to the scope's
// "__E<scope>", which jumps on to the handler's label, handling no further error.
void TVbTranslator::EndLabelScope(int32_t line) {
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
            text +=
                QStringLiteral(" if __errat = %1 then goto %2;").arg(i + 1).arg(LabelName(FErrorLabels[i]));
        Emit(line, text);
    }
    FLabels.clear();
    FGotos.clear();
    FErrorLabels.clear();
}

// The variables of "On Error GoTo", in the scope that has one.
void TVbTranslator::DeclareErrorJumps() {
    FScope->Declare(u"__onerrgo"_qs);
    FScope->Declare(u"__errjump"_qs);
    FScope->Declare(u"__errat"_qs);
}

QString TVbTranslator::LabelName(const QString& lower) const {
    return QStringLiteral("__L%1_%2").arg(FLabelScopes).arg(lower);
}

void TVbTranslator::Label(int32_t line) {
    const QString lower = Tok().Lower;
    if (!FLabels.insert(lower).second) Fail(QStringLiteral("Label %1 is defined twice").arg(Tok().Text));
    FLabelNames << LabelName(lower);
    Next();
    Emit(line, LabelName(lower) + u':');
}

QString TVbTranslator::RecordArrayType(const QString& lower) const {
    for (const TScope* scope : {FScope, FGlobal})
        if (scope) {
            if (const auto found = scope->RecordArrays.find(lower); found != scope->RecordArrays.end())
                return found->second;
            if (scope->Declared(lower)) return QString();
        }
    return QString();
}

QString TVbTranslator::RecordInit(const QString& lower) {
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
            Fail(QStringLiteral("The field %1 is declared twice in the type %2").arg(Tok().Text, info.Name));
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
bool TVbTranslator::PlainReference(size_t from, size_t to) const {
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
// The parameters from "(" at j: their names and whether each is ByRef.
void TVbTranslator::PreScanParams(size_t j, TProcInfo& proc) const {
    if (j >= FToks.size() || FToks[j].Text != u"("_qs) return;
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
            // An array parameter: "a()".
            if (j + 2 < FToks.size() && FToks[j + 1].Text == u"("_qs && FToks[j + 2].Text == u")"_qs) j += 2;
        }
        ++j;
    }
}

// Whether the routine's tokens from..to may write the variable named lower: assign it, make
// it a loop's variable, ReDim or Erase it, or hand it alone to a call or a host object,
// which may take it ByRef; Eval and Execute may do anything. A doubt is a write.
bool TVbTranslator::MayWrite(size_t from, size_t to, const QString& lower) const {
    static const std::set<QString> starters = {u"then"_qs,  u"else"_qs,    u"set"_qs,          u"call"_qs,
                                               u"for"_qs,   u"each"_qs,    u"redim"_qs,        u"preserve"_qs,
                                               u"erase"_qs, u"execute"_qs, u"executeglobal"_qs};
    // The name before each open parenthesis, innermost last.
    std::vector<QString> callees;
    for (size_t i = std::max<size_t>(from, 1); i < to && i + 1 < FToks.size(); ++i) {
        const TToken& t = FToks[i];
        if (t.Kind == vtEol || t.Kind == vtSep) callees.clear();
        if (t.Kind == vtSymbol && t.Text == u"("_qs) {
            callees.push_back(FToks[i - 1].Kind == vtIdent ? FToks[i - 1].Lower : QString());
            continue;
        }
        if (t.Kind == vtSymbol && t.Text == u")"_qs) {
            if (!callees.empty()) callees.pop_back();
            continue;
        }
        if (t.Lower == u"eval"_qs || t.Lower == u"execute"_qs || t.Lower == u"executeglobal"_qs) return true;
        if (t.Kind != vtIdent || t.Lower != lower) continue;
        const TToken& before = FToks[i - 1];
        const TToken& after = FToks[i + 1];
        if (before.Text == u"."_qs) continue; // a member of that name
        if (before.Kind == vtEol || before.Kind == vtSep || before.Kind == vtIdent ||
            starters.count(before.Lower))
            return true;
        if (before.Text == u","_qs && callees.empty()) return true;
        const bool alone = after.Kind == vtEol || after.Kind == vtSep || after.Kind == vtEnd ||
                           after.Text == u","_qs || after.Text == u")"_qs;
        if (alone && (before.Text == u"("_qs || before.Text == u","_qs)) {
            // The library's routines take their arguments as values.
            const QString callee = callees.empty() ? QString() : callees.back();
            if (callee.isEmpty() || !Builtins().count(callee) || FProcs.count(callee)) return true;
        }
    }
    return false;
}

// A parameter that its routine never writes is taken by value, so a call hands it the value
// as it is, with no variable made for it. Only where no variable the caller could pass may
// change while the routine runs: the routine writes no variable but its own, and calls
// only routines of the same kind and no members of the unit's objects.
void TVbTranslator::PassUnwrittenByValue(const std::vector<TRoutineTokens>& routines) {
    static const std::set<QString> starters = {u"then"_qs, u"else"_qs,  u"set"_qs,   u"for"_qs,
                                               u"each"_qs, u"redim"_qs, u"erase"_qs, u"preserve"_qs};
    std::map<QString, std::set<QString>> calls;
    std::set<QString> keeps;
    for (const TRoutineTokens& r : routines) {
        std::set<QString> own{r.Lower};
        for (const auto& [param, byRef] : FProcs[r.Lower].Params)
            own.insert(param.toLower());
        bool keep = true;
        bool inDim = false;
        int parens = 0;
        for (size_t i = r.From + 1; i < r.To && i + 1 < FToks.size(); ++i) {
            const TToken& t = FToks[i];
            if (t.Kind == vtEol || t.Kind == vtSep) inDim = false;
            if (t.Lower == u"dim"_qs) inDim = true;
            parens += t.Text == u"("_qs ? 1 : t.Text == u")"_qs ? -1 : 0;
            if (t.Kind != vtIdent) continue;
            const TToken& before = FToks[i - 1];
            if (inDim && parens == 0) {
                own.insert(t.Lower);
                continue;
            }
            if (before.Text == u"."_qs) continue;
            if (FProcs.count(t.Lower)) calls[r.Lower].insert(t.Lower);
            const bool member = FToks[i + 1].Text == u"."_qs;
            if (member && !(FIsNamedObject && FIsNamedObject(t.Text))) keep = false;
            const bool start =
                before.Kind == vtEol || before.Kind == vtSep || starters.count(before.Lower) != 0;
            if (start && !member && !own.count(t.Lower) && !FProcs.count(t.Lower) &&
                !Builtins().count(t.Lower) && !(FIsNamedObject && FIsNamedObject(t.Text)))
                keep = false;
        }
        if (keep) keeps.insert(r.Lower);
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = keeps.begin(); it != keeps.end();) {
            const auto& callees = calls[*it];
            const bool ok = std::all_of(callees.begin(), callees.end(),
                                        [&](const QString& c) { return keeps.count(c) != 0; });
            if (ok) {
                ++it;
            } else {
                it = keeps.erase(it);
                changed = true;
            }
        }
    }
    for (const TRoutineTokens& r : routines)
        if (keeps.count(r.Lower))
            for (auto& [param, byRef] : FProcs[r.Lower].Params)
                if (byRef && !MayWrite(r.From, r.To, param.toLower())) byRef = false;
}

void TVbTranslator::PreScan() {
    int depth = 0;
    TClassInfo* inClass = nullptr;
    bool inMember = false;
    // The routine being looked at, and where it starts; the routines looked at.
    QString routine;
    size_t routineFrom = 0;
    std::vector<TRoutineTokens> routines;
    for (size_t i = 0; i < FToks.size(); ++i) {
        const TToken& t = FToks[i];
        const bool lineStart = i == 0 || FToks[i - 1].Kind == vtEol || FToks[i - 1].Kind == vtSep;
        if (!lineStart) continue;
        if (!FBasic && depth == 0 && PreScanClass(i, inClass, inMember)) continue;
        size_t k = i;
        if (FToks[k].Lower == u"private" || FToks[k].Lower == u"public") ++k;
        if (k >= FToks.size()) break;
        const QString& w = FToks[k].Lower;
        if ((w == u"sub" || w == u"function") && k + 1 < FToks.size() && FToks[k + 1].Kind == vtIdent) {
            TProcInfo proc;
            proc.Name = FToks[k + 1].Text;
            proc.IsFunction = w == u"function";
            PreScanParams(k + 2, proc);
            FProcs[proc.Name.toLower()] = proc;
            if (depth == 0 && !inClass) FDefinitions[proc.Name.toLower()].push_back(proc);
            if (depth == 0) {
                routine = proc.Name.toLower();
                routineFrom = k;
            }
            ++depth;
        } else if (w == u"end" && k + 1 < FToks.size() &&
                   (FToks[k + 1].Lower == u"sub" || FToks[k + 1].Lower == u"function")) {
            --depth;
            if (depth == 0 && !routine.isEmpty()) routines.push_back({routine, routineFrom, i});
            routine.clear();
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
                   (w == u"dim" || w == u"redim" || w == u"const" || k != i || (FBasic && w == u"global")) &&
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
    // A routine's body starts past its heading's line.
    for (TRoutineTokens& r : routines)
        while (r.From < r.To && FToks[r.From].Kind != vtEol)
            ++r.From;
    if (!FBasic) PassUnwrittenByValue(routines);
}

// "Declare Sub|Function name App (parameters) [As type]": a routine of the unit.
void TVbTranslator::PreScanDeclare(size_t k) {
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
        if (declared.Library.isEmpty() || declared.Library.contains(u'/') || declared.Library.contains(u'\\'))
            fail(QStringLiteral("The library \"%1\" must be named without a folder").arg(declared.Library));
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
            declared.Proc.Params.emplace_back(QStringLiteral("__p%1").arg(declared.Proc.Params.size() + 1),
                                              !byVal);
            if (j < FToks.size() && FToks[j].Text == u","_qs) ++j;
        }
        if (j >= FToks.size() || FToks[j].Text != u")"_qs) fail(u"Expected ')'"_qs);
        ++j;
    }
    if (declared.Proc.IsFunction) {
        char type = nameSuffix;
        if (word(j) == u"as") type = TypeCharOf(word(j + 1));
        if (type == 0) fail(QStringLiteral("The function %1 needs a result type").arg(declared.Proc.Name));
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

QString TVbTranslator::Heading(const TProcInfo& proc) const {
    QStringList params;
    for (const auto& [name, byRef] : proc.Params)
        params << (byRef ? u"var "_qs : QString()) + name;
    QString text = (proc.IsFunction ? u"function "_qs : u"procedure "_qs) + proc.Name;
    if (!params.isEmpty()) text += u'(' + params.join(u"; "_qs) + u')';
    return text + u';';
}

void TVbTranslator::DeclareImplicit(const QString& name, bool byRef) {
    const QString lower = name.toLower();
    if (!byRef) (FScope->Declared(lower) ? FScope : FGlobal)->ByRefOnly.erase(lower);
    if (IsVariable(lower) || IsUserProc(lower) || IsOuter(lower)) return;
    FScope->Declare(name);
    if (byRef) FScope->ByRefOnly.insert(lower);
}

// ---- routines
void TVbTranslator::Procedure() {
    if (IsWord("private") || IsWord("public")) Next();
    const bool isFunction = IsWord("function");
    const int32_t line = Tok().Line;
    Next();
    const QString name = ExpectName();
    const QString lower = name.toLower();
    // A routine defined again: the last definition is the one its name calls.
    const auto defined = FDefinitions.find(lower);
    const size_t seen = FDefinitionsSeen[lower]++;
    if (!FBasic && defined != FDefinitions.end() && seen + 1 < defined->second.size()) {
        TProcInfo earlier = defined->second[seen];
        earlier.Name = QStringLiteral("__vbredefined%1_%2").arg(seen).arg(name);
        RoutineBody(earlier, line, lower, isFunction, isFunction ? "function" : "sub", nullptr);
        return;
    }
    RoutineBody(FProcs[lower], line, lower, isFunction, isFunction ? "function" : "sub", nullptr);
}

// From the parameters of a routine's heading to its end ("End <endWord>"); the routine is
// written as proc, self its name inside (assigning to it sets the result of a function).
void TVbTranslator::RoutineBody(const TProcInfo& proc, int32_t line, const QString& self, bool isFunction,
                                const char* endWord, const TClassInfo* cls) {
    if (IsSym("(")) {
        Next();
        while (!IsSym(")") && !At(vtEol) && !At(vtEnd)) {
            // An array parameter's "()".
            if (IsSym("(") && Tok(1).Kind == vtSymbol && Tok(1).Text == u")"_qs) Next();
            Next();
        }
        ExpectSym(")");
    }
    if (FBasic && IsWord("as")) SkipType();
    EndStatement();
    TScope scope;
    scope.IsProc = true;
    scope.ProcLower = self;
    scope.IsFunction = isFunction;
    scope.Class = cls;
    for (const auto& [param, byRef] : proc.Params)
        scope.Vars.emplace(param.toLower(), param);
    TScope* outer = FScope;
    FScope = &scope;
    BeginLabelScope();
    QString& headerLine = OutLine(line);
    const qsizetype at = headerLine.size();
    const QString expected =
        QStringLiteral("Expected 'End %1'")
            .arg(QString::fromLatin1(endWord).replace(0, 1, QChar::fromLatin1(endWord[0]).toUpper()));
    Block([&] { return IsWord("end") && PeekWord(1, endWord); });
    if (At(vtEnd)) Fail(expected);
    Next();
    if (!IsWord(endWord)) Fail(expected);
    EndLabelScope(Tok().Line);
    Emit(u"end;"_qs);
    Next();
    EndStatement();
    SettleNeverAssigned(scope);
    QStringList locals;
    for (const QString& v : scope.VarOrder)
        locals << v;
    QString header = Heading(proc);
    if (!locals.isEmpty()) header += u" var "_qs + locals.join(u", "_qs) + u';';
    header += u" begin"_qs;
    // Only a routine with On Error keeps whether it is in force.
    if (scope.Declared(u"__onerr"_qs)) header += u" __onerr := False;"_qs;
    // Only a routine that runs Execute keeps the variables its pieces make, for this run.
    if (scope.Declared(u"__vbdyn"_qs)) header += u" __vbdyn := __vbscope(0);"_qs;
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
void TVbTranslator::Block(const std::function<bool()>& atEnd) {
    for (;;) {
        if (SkipSeparators()) continue;
        if (At(vtEnd) || atEnd()) return;
        Statement();
        EndStatement();
    }
}

} // namespace vbs_front

QString TranslateVbScript(const QString& source, const std::function<bool(const QString&)>& isNamedObject,
                          TVbDialect dialect, const TVbOutside& outside) {
    vbs_front::TVbTranslator translator(source, isNamedObject, dialect, outside);
    return translator.Translate();
}

QString TranslateVbExpression(const QString& expression,
                              const std::function<bool(const QString&)>& isNamedObject, TVbDialect dialect) {
    // One line: a line break would end the expression early.
    QString line = expression;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    vbs_front::TVbTranslator translator(line, isNamedObject, dialect);
    return translator.TranslateExpression();
}
