#include "rtl/script/active/VbScriptTranslator.h"

#include <algorithm>

#include <QRegularExpression>

namespace vbs_front {

// ---- statements
void TVbTranslator::Statement() {
    const TDepth depth(*this);
    const int32_t line = Tok().Line;
    const QString w = (At(vtWord) || At(vtIdent)) ? Tok().Lower : QString();
    if (AtLabel()) return Label(line);
    if (FBasic && w == u"goto") return GoTo(line);
    if (FBasic && w == u"resume") return Resume(line);
    if (FBasic && w == u"type" && At(vtIdent, 1)) Fail(u"Type is allowed only outside routines"_qs);
    // "Private Const" and "Public Const" at the unit's level: a constant like any other.
    if ((w == u"private" || w == u"public") && !FScope->IsProc && PeekWord(1, "const")) {
        Next();
        return Const(line);
    }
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
        FExplicit = !FBasic;
        return;
    }
    if (w == u"set") {
        Next();
        FSetting = true;
        AssignOrCall(line);
        FSetting = false;
        return;
    }
    if (w == u"call") {
        Next();
        // "Call (New C).Run()": a member of a value in parentheses.
        if (IsSym("(")) {
            const QString call = Primary();
            EndStatement();
            return EmitSimple(line, NewTemp() + u" := "_qs + call + u';');
        }
        return AssignOrCall(line);
    }
    // A routine stands only at the unit's level, never inside a block or another routine.
    if (w == u"sub" || w == u"function")
        Fail(FScope->IsProc ? u"Syntax error: a procedure inside a procedure"_qs : u"Syntax error"_qs);
    if (w == u"randomize") {
        Next();
        EmitSimple(line,
                   AtStatementEnd() ? u"vbs_Randomize;"_qs : u"vbs_Randomize("_qs + Expression() + u");"_qs);
        return;
    }
    if (w == u"erase") {
        Next();
        for (;;) {
            const QString name = ExpectName();
            const QString lower = name.toLower();
            if (!IsVariable(lower)) Fail(u"Type mismatch: 'Erase'"_qs);
            // A fixed array keeps its elements, emptied; a dynamic one has none left.
            const TScope* owner = FScope->Declared(lower) ? FScope : FGlobal;
            if (FBasic || owner->FixedArrays.count(lower))
                EmitSimple(line, name + u" := vbs_Erase("_qs + name + u");"_qs);
            else
                EmitSimple(line, name + u" := vbs_NewArray();"_qs);
            if (!IsSym(",")) break;
            Next();
        }
        return;
    }
    // Stop breaks into a debugger; a run without one goes on.
    if (w == u"stop") return Next();
    // The text runs where it stands: Execute's in the routine running it, ExecuteGlobal's
    // at the unit's level.
    // Execute in a routine hands over the routine's own scope of the variables its pieces make.
    if (!FBasic && (w == u"execute" || w == u"executeglobal")) {
        Next();
        const bool global = w == u"executeglobal";
        if (!global && FScope->IsProc) {
            FScope->Declare(u"__vbdyn"_qs);
            EmitSimple(line, QStringLiteral("__vbexecute(%1, False, __vbdyn);").arg(Expression()));
        } else {
            EmitSimple(
                line,
                QStringLiteral("__vbexecute(%1, %2);").arg(Expression(), global ? u"True"_qs : u"False"_qs));
        }
        return;
    }
    if (w == u"class" || (w == u"property" && At(vtWord)) || w == u"goto" || w == u"execute" ||
        w == u"executeglobal")
        Fail(QStringLiteral("Statement not supported: %1").arg(Tok().Text));
    if (At(vtIdent) || IsSym(".")) return AssignOrCall(line);
    Fail(u"Syntax error"_qs);
}

// "(upper, ...)" of Dim and ReDim; "()" gives none.
QStringList TVbTranslator::Bounds() {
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

void TVbTranslator::Dim(int32_t line) {
    Next();
    for (;;) {
        const char suffix = Tok().Suffix;
        const QString name = ExpectName();
        // A piece of ExecuteGlobal declaring a name the unit has declares that one.
        if (FScope->IsProc || !IsOuter(name.toLower())) FScope->Declare(name);
        FScope->ByRefOnly.erase(name.toLower());
        const bool isArray = IsSym("(");
        if (isArray) FScope->Arrays.insert(name.toLower());
        if (isArray) {
            const QStringList bounds = Bounds();
            if (!bounds.isEmpty()) FScope->FixedArrays.insert(name.toLower());
            EmitSimple(line, VariableRef(name) + u" := vbs_NewArray("_qs + bounds.join(u", "_qs) + u");"_qs);
        }
        if (FBasic) {
            const QString type = IsWord("as") ? SkipType() : QString();
            if (IsRecordType(type)) {
                const QString record = RecordInit(type);
                if (isArray) FScope->RecordArrays[name.toLower()] = type;
                EmitSimple(line,
                           name + u" := "_qs +
                               (isArray ? u"enb_RecordArray("_qs + name + u", "_qs + record + u')' : record) +
                               u';');
            } else if (const QString initial = InitialValueOf(type, suffix); !isArray && !initial.isEmpty()) {
                EmitSimple(line, name + u" := "_qs + initial + u';');
            }
        }
        if (!IsSym(",")) break;
        Next();
    }
}

void TVbTranslator::ReDim(int32_t line) {
    Next();
    bool preserve = false;
    if (IsWord("preserve")) {
        preserve = true;
        Next();
    }
    for (;;) {
        const QString name = ExpectName();
        const QString lower = name.toLower();
        // An array Dim gave its bounds keeps them: error 10 when the statement runs.
        const TScope* owner = FScope->Declared(lower) ? FScope : FGlobal->Declared(lower) ? FGlobal : nullptr;
        const bool fixed = !FBasic && owner && owner->FixedArrays.count(lower) != 0;
        DeclareImplicit(name);
        FScope->Arrays.insert(lower);
        if (!IsSym("(")) Fail(u"Expected '('"_qs);
        const QStringList bounds = Bounds();
        if (fixed) {
            EmitSimple(line, u"vbs_Fail(10);"_qs);
            if (!IsSym(",")) break;
            Next();
            continue;
        }
        QString array =
            QStringLiteral("vbs_ReDim(%1, %2, %3)")
                .arg(VariableRef(name), preserve ? u"True"_qs : u"False"_qs, bounds.join(u", "_qs));
        // The new elements of an array of records are records too.
        if (const QString type = RecordArrayType(name.toLower()); !type.isEmpty())
            array = u"enb_RecordArray("_qs + array + u", "_qs + RecordInit(type) + u')';
        EmitSimple(line, VariableRef(name) + u" := "_qs + array + u';');
        if (!IsSym(",")) break;
        Next();
    }
}

void TVbTranslator::Const(int32_t line) {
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
QString TVbTranslator::SkipType() {
    Next();
    if (IsWord("new")) Fail(u"Statement not supported: New"_qs);
    if (!At(vtIdent) && !At(vtWord)) Fail(u"Expected a type"_qs);
    const QString type = Tok().Lower;
    Next();
    return type;
}

// "Print [item {; | , item}]": the items joined, a comma putting a tab between them.
void TVbTranslator::Print(int32_t line) {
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
void TVbTranslator::Declare() {
    const int32_t line = Tok().Line;
    Next();
    Next();
    const QString name = ExpectName();
    const TDeclared& declared = FDeclared.at(name.toLower());
    while (!AtStatementEnd())
        Next();
    if (declared.Line != line) return;
    QString body = declared.Library.isEmpty()
                       ? u"__r := enb_App("_qs + Quoted(declared.Proc.Name)
                       : u"__r := enb_Lib("_qs + Quoted(declared.Library) + u", "_qs + Quoted(declared.Entry);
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

void TVbTranslator::AssignOrCall(int32_t line) {
    bool simpleName = false;
    QString firstName;
    QString target = Chain(&simpleName, &firstName, true);
    if (IsSym("=")) {
        Next();
        const size_t from = FPos;
        QString value = Expression();
        // Records are values: the one assigned is a copy.
        if (!FTypes.empty() && PlainReference(from, FPos)) value = u"enb_Value("_qs + value + u')';
        if (FSetting && !FBasic) value = u"vbs_SetObject("_qs + value + u')';
        if (simpleName) {
            const QString lower = firstName.toLower();
            if (FScope->IsFunction && lower == FScope->ProcLower) {
                target = u"Result"_qs;
            } else if (FScope->Class && !FScope->Declared(lower) && FScope->Class->Has(lower)) {
                target = u"__me.__i_"_qs + lower;
            } else {
                // Under Option Explicit a variable no Dim declared is a run-time error.
                if (FExplicit && !IsVariable(lower) && !IsUserProc(lower) && !IsOuter(lower))
                    value = QStringLiteral("vbs_Undefined(%1, %2)").arg(Quoted(firstName), value);
                DeclareImplicit(firstName);
                target = VariableRef(firstName);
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
        else if (!target.startsWith(u"vbs_"_qs) && !target.startsWith(u"enb_"_qs))
            args = HostCallArguments(args);
        target += u'(' + args.join(u", "_qs) + u')';
    }
    EmitSimple(line, target + u';');
}

void TVbTranslator::If() {
    const int32_t line = Tok().Line;
    Next();
    const QString cond = Condition();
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
            const QString c = Condition();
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

void TVbTranslator::OneLineStatements() {
    for (;;) {
        // "If x Then : y": an empty statement before the first.
        while (At(vtSep))
            Next();
        if (At(vtEol) || At(vtEnd) || IsWord("else")) return;
        Statement();
        if (At(vtSep)) {
            Next();
            if (At(vtEol) || IsWord("else")) return;
            continue;
        }
        return;
    }
}

void TVbTranslator::Select() {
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
                    tests << QStringLiteral("vbs_CaseCmp(%1, '%2', %3)").arg(temp, op, Level(cConcatLevel));
                } else {
                    const QString a = Expression();
                    if (IsWord("to")) {
                        Next();
                        const QString b = Expression();
                        tests << QStringLiteral("(vbs_CaseCmp(%1, '>=', %2) and vbs_CaseCmp(%1, '<=', %3))")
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

void TVbTranslator::For() {
    const int32_t line = Tok().Line;
    Next();
    BeginLoop('f');
    if (IsWord("each")) {
        Next();
        const QString var = ExpectName();
        DeclareImplicit(var);
        ExpectWord("in");
        const QString items = NewTemp(), index = NewTemp();
        // What failed to give elements (under On Error Resume Next) gives none.
        Emit(line, items + u" := vbs_EmptyValue();"_qs);
        EmitSimple(line, items + u" := vbs_Items("_qs + Expression() + u");"_qs);
        Emit(
            line,
            QStringLiteral("for %1 := 0 to vbs_LastIndex(%2) do begin %3 := %2[%1];").arg(index, items, var));
        LoopBody("next");
        Emit(u"end;"_qs + EndLoop());
    } else {
        const QString var = ExpectName();
        DeclareImplicit(var);
        ExpectSym("=");
        const QString from = Expression();
        ExpectWord("to");
        const QString to = Expression();
        static const QRegularExpression integer(QStringLiteral("^\\(?-?[0-9]+\\)?$"));
        if (IsWord("step") || !integer.match(from).hasMatch()) {
            // The start, end and step are taken once; the loop runs while the variable has
            // not passed the end in the step's direction.
            QString step = u"1"_qs;
            if (IsWord("step")) {
                Next();
                step = Expression();
            }
            const QString end = NewTemp(), by = NewTemp();
            Emit(line,
                 QStringLiteral("%1 := vbs_ForValue(%2); %3 := vbs_ForValue(%4); %5 := vbs_ForValue(%6); "
                                "while vbs_ForCond(%1, %3, %5) do begin")
                     .arg(var, from, end, to, by, step));
            LoopBody("next");
            Emit(QStringLiteral("%1 := %1 + %2; end;").arg(var, by) + EndLoop());
        } else {
            // A DelphiScript for from a whole number: its bound is taken once (the last
            // whole number it reaches), and the variable ends one past it, or where Exit For
            // left it, as in VBScript. A whole number written as the bound is that bound, and
            // stays a constant for the executor.
            const QString bound = integer.match(to).hasMatch() ? to : u"vbs_ForBound("_qs + to + u')';
            Emit(line, QStringLiteral("for %1 := %2 to %3 do begin").arg(var, from, bound));
            LoopBody("next");
            Emit(u"end;"_qs + EndLoop());
        }
    }
    Next();
    if (At(vtIdent)) Next();
}

void TVbTranslator::LoopBody(const char* closer) {
    Block([&] { return IsWord(closer); });
    if (!IsWord(closer)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(closer)));
}

void TVbTranslator::BeginLoop(char kind) {
    FLoopStack.push_back({kind, ++FLoopIds, false});
}

QString TVbTranslator::EndLoop() {
    const TLoop loop = FLoopStack.back();
    FLoopStack.pop_back();
    if (!loop.Jumped) return QString();
    const QString label = QStringLiteral("__X%1").arg(loop.Id);
    FLabelNames << label;
    return u' ' + label + u": ;"_qs;
}

void TVbTranslator::Do() {
    const int32_t line = Tok().Line;
    Next();
    BeginLoop('d');
    if (IsWord("while") || IsWord("until")) {
        const bool until = IsWord("until");
        Next();
        const QString cond = Condition();
        Emit(line, u"while "_qs + (until ? u"not "_qs + cond : cond) + u" do begin"_qs);
        LoopBody("loop");
        Emit(u"end;"_qs + EndLoop());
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
        const QString cond = Condition();
        Emit(u"until "_qs + (until ? cond : u"not "_qs + cond) + u';' + EndLoop());
    } else {
        Emit(u"until False;"_qs + EndLoop());
    }
}

void TVbTranslator::While() {
    const int32_t line = Tok().Line;
    Next();
    BeginLoop('w');
    const QString cond = Condition();
    Emit(line, u"while "_qs + cond + u" do begin"_qs);
    LoopBody("wend");
    Emit(u"end;"_qs + EndLoop());
    Next();
}

void TVbTranslator::With() {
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

void TVbTranslator::Exit() {
    Next();
    if (IsWord("property")) {
        if (!FScope->Class || !FScope->IsProc) Fail(u"Invalid 'Exit' statement"_qs);
        Next();
        Emit(u"exit;"_qs);
        return;
    }
    if (IsWord("sub") || IsWord("function")) {
        if (!FScope->IsProc || FScope->IsFunction != IsWord("function")) Fail(u"Invalid 'Exit' statement"_qs);
        Next();
        Emit(u"exit;"_qs);
        return;
    }
    if (IsWord("for") || IsWord("do")) {
        // The innermost loop of the kind: break when it is the innermost loop of all, a
        // jump past its end from a loop inside it.
        const char kind = IsWord("for") ? 'f' : 'd';
        auto loop = std::find_if(FLoopStack.rbegin(), FLoopStack.rend(),
                                 [kind](const TLoop& l) { return l.Kind == kind; });
        if (loop == FLoopStack.rend()) Fail(u"Invalid 'Exit' statement"_qs);
        Next();
        if (loop == FLoopStack.rbegin()) {
            Emit(u"break;"_qs);
        } else {
            loop->Jumped = true;
            Emit(QStringLiteral("goto __X%1;").arg(loop->Id));
        }
        return;
    }
    Fail(u"Expected 'Sub', 'Function', 'For' or 'Do'"_qs);
}

void TVbTranslator::OnError() {
    Next();
    ExpectWord("error");
    FScope->Declare(u"__onerr"_qs);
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
    Emit(QStringLiteral("__onerr := False; __onerrgo := %1; __errjump := 0; Err.Clear;").arg(handler + 1));
}

// "Resume <label>" (EnableBasic): the error is done with, the handler that took it is in
// force again, and the program goes on at the label. Resume and Resume Next, which go
// back to where the error was, are not supported.
void TVbTranslator::Resume(int32_t line) {
    Next();
    if (!At(vtIdent)) Fail(QStringLiteral("Statement not supported: Resume %1").arg(Tok().Text).trimmed());
    FGotos.emplace_back(Tok().Lower, FPos);
    DeclareErrorJumps();
    Emit(line, u"Err.Clear; __onerrgo := __errat; goto "_qs + LabelName(Tok().Lower) + u';');
    Next();
}

} // namespace vbs_front
