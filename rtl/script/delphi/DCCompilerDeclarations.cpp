/*
 * Turns declarations into symbol table entries and emits the entry and exit records of routines.
 * The section readers work on the current token FTok, and names are entered under the prefix in
 * FTables.Scope, so a method, parameter or local carries its owner's name. Headings and bodies are
 * separate steps: RoutineHeading finds or creates the entry, whose Slot is a label, and
 * RoutineBody later places that label and compiles the statements. SlotCounter and FDeclGlobal
 * decide which slots variables get, so a routine body saves them, starts its own frame and puts
 * them back at its end.
 */
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCCompilerWords.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "rtl/script/DCModuleParser.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWords.h"
#include "rtl/script/delphi/DCVariantOps.h"

// ---------------------------------------------------------------- declarations

TScriptValue THalCompiler::ConstantExpression() {
    const TOperand op = Expression();
    // Only an expression that folded completely has a value here; anything held in a slot is known
    // only at run time.
    if (!op.IsConst) Fail(u"Constant expression expected"_qs);
    return op.Value;
}

// Array bounds pass through here. Errors of the expression itself keep their own message, as it is
// read outside the try block; a value that can't be converted, doesn't fit 32 bits or is null gets
// the common one.
int32_t THalCompiler::OrdinalConstant() {
    const TScriptValue v = ConstantExpression();
    try {
        const int64_t i = v.AsInteger();
        if (Fits32(i) && v.Kind() != TScriptValue::vkNull) return static_cast<int32_t>(i);
    } catch (const EScriptError&) {}
    Fail(u"Ordinal type expected"_qs);
}

// Reads "name = expression" entries until something other than an identifier follows. The
// semicolon loop accepts none, one or several between entries.
void THalCompiler::ConstSection() {
    Next();
    while (IsIdent()) {
        const QString name = TokText();
        Next();
        if (IsSym(':')) Fail(u"Typed constants aren't supported"_qs);
        ExpectSym('=', u"="_qs);
        // The expression is evaluated before DeclareConst runs, so the new constant isn't yet
        // declared while its own value is read. Inside routine Foo a constant N is stored as
        // "Foo.N".
        FTables.DeclConsts.DeclareConst(FTables.Scope + name, ConstantExpression());
        while (IsSym(';'))
            Next();
    }
}

// Reads one "label a, b;" list and stops behind its semicolon. Each name is tied to a fresh label
// number from the same source that gives routines their entry labels.
void THalCompiler::LabelSection() {
    Next();
    for (;;) {
        // The position is taken before Next replaces FTok, so the entry points at the name and not
        // at the comma or semicolon after it.
        const int32_t line = FTok.Line, col = FTok.Col;
        if (!IsIdent()) FailExpected(u"Label name"_qs);
        const QString name = TokText();
        if (FTables.UserLabels.Find(name)) Fail(QStringLiteral("Label <%1> already defined").arg(name));
        Next();
        TIdentListItem* item = FTables.UserLabels.AddIdent(name, FTables.Labels.NewUserLabel());
        item->DeclLine = line;
        item->DeclChar = col;
        if (IsSym(',')) {
            Next();
        } else if (IsSym(';')) {
            Next();
            return;
        } else {
            Fail(u"',' or  ';' expected"_qs);
        }
    }
}

// Collects the unit names in source order, repeats included. It stops at the first token that
// isn't a comma and leaves the closing semicolon to the caller.
void THalCompiler::UsesClause() {
    Next();
    FUsedUnits.append(ExpectIdent(u"Program name"_qs));
    while (IsSym(',')) {
        Next();
        FUsedUnits.append(ExpectIdent(u"Program name"_qs));
    }
}

// Hands out the next slot of the current frame, or a global slot offset by cGlobalBase.
// Temporaries draw on SlotCounter too, so the limit on globals is checked against a separate count
// of declared variables.
int32_t THalCompiler::NewVariable() {
    if (FDeclGlobal) {
        if (FTables.GlobalCount >= cMaxGlobalCount)
            Fail(QStringLiteral("Too many global variables (at most %1)").arg(cMaxGlobalCount));
        ++FTables.GlobalCount;
        return cGlobalBase + FTables.SlotCounter++;
    }
    return FTables.SlotCounter++;
}

// Unlike the other sections, this expects the current token to be the first name already, which
// lets ClassBody use it for fields. With declare false the text is read and checked in the same
// way, but no entry or slot is made.
void THalCompiler::VarSection(bool declare) {
    if (!IsIdent()) FailExpected(u"Variable name"_qs);
    // Any reserved word ends the section, such as "begin", or "end" and "private" inside a class.
    while (!AtEnd() && FTok.Code != tcWord) {
        if (IsSym(';')) {
            Next();
            continue;
        }
        // Holds the entries made for the names before one colon, so that "a, b: Integer" gives
        // both the type. Names of host items aren't in it, so the type that follows doesn't touch
        // them.
        std::vector<TIdentListItem*> group;
        while (!IsSym(':') && !IsSym(';')) {
            if (IsIdent()) {
                const QString name = TokText();
                const int32_t line = FTok.Line, col = FTok.Col;
                Next();
                // A redeclaration is reported at the name's first character.
                if (declare && !IsNamedItem(name))
                    group.push_back(FTables.Declare(name, NewVariable(), line, col));
            } else if (IsSym(',')) {
                Next();
            } else {
                FailExpected(u";"_qs);
            }
        }
        // Names without a type, as in "var a, b;", are complete here; their slots are already
        // assigned.
        if (IsSym(';')) {
            Next();
            continue;
        }
        Next(); // ':'
        if (IsWord(wArray)) {
            Next();
            if (!IsSym('[')) FailExpectedFound(u"["_qs);
            Next();
            // Bounds are stored flat as low and high pairs: "array[0..2, 1..3]" gives 0, 2, 1, 3,
            // hence two dimensions when the size is halved. The ".." arrives as two separate '.'
            // symbols. Equal bounds are allowed and make one element.
            std::vector<int32_t> bounds;
            for (;;) {
                const int32_t low = OrdinalConstant();
                if (!IsSym('.')) FailExpectedFound(u".."_qs);
                Next();
                if (!IsSym('.')) FailExpectedFound(u".."_qs);
                Next();
                const int32_t high = OrdinalConstant();
                if (low > high) Fail(u"Low bound exceeds high bound"_qs);
                bounds.push_back(low);
                bounds.push_back(high);
                if (!IsSym(',')) break;
                Next();
            }
            if (!IsSym(']')) FailExpectedFound(u"]"_qs);
            if (static_cast<int32_t>(bounds.size() / 2) > cMaxArrayDimensions)
                Fail(QStringLiteral("An array has at most %1 dimensions").arg(cMaxArrayDimensions));
            Next();
            // Declaring an array only queues its creation. RoutineBody emits the local ones behind
            // its bcEnter, when the routine's frame exists; global ones wait in their own list.
            for (TIdentListItem* item : group) {
                item->ArrayBounds = bounds;
                (FDeclGlobal ? FGlobalArrays : FLocalArrays).push_back({item->Slot, bounds});
            }
        } else {
            for (TIdentListItem* item : group)
                item->TypeName = TokText();
            Next();
        }
        // Skips "of" and the single token of the element type, which isn't recorded.
        if (IsWord(wOf)) {
            Next();
            Next();
        }
        ExpectSym(';', u";"_qs);
    }
}

// Accepts only classes and records, and both go through ClassBody in the same way. The type name
// gets no entry here; it serves as the prefix of its members.
void THalCompiler::TypeSection() {
    Next();
    if (!IsIdent()) FailExpectedFound(u"Identifier"_qs);
    while (IsIdent()) {
        const QString name = TokText();
        Next();
        if (!IsSym('=')) Fail(QStringLiteral("%1 declaration  error").arg(name));
        Next();
        if (!IsWord(wClass) && !IsWord(wRecord)) Fail(u"Only class declarations allowed"_qs);
        Next();
        // "TFoo = class;" only announces the class.
        if (!IsSym(';')) ClassBody(name);
        while (IsSym(';'))
            Next();
    }
}

// Members are entered as "TFoo.Name", which is how a later "procedure TFoo.Bar" finds the heading
// announced here. The scope is replaced rather than extended, so an enclosing scope adds nothing
// to the prefix.
void THalCompiler::ClassBody(const QString& className) {
    TRestore<QString> scope(FTables.Scope);
    FTables.Scope = className + u'.';
    FTables.AddClassScope(FTables.Scope);
    if (IsSym('(')) {
        Next();
        // The parent's name is checked for syntax and then dropped, so no inheritance is recorded.
        ExpectIdent(u"Parent name"_qs);
        ExpectSym(')', u")"_qs);
    }
    // Fields ahead of the first visibility word are read but not declared. Any of the four words
    // turns declaring on for the rest of the body, and they are not told apart.
    bool declaring = false;
    while (!AtEnd() && !IsWord(wEnd)) {
        if (IsWord(wConstructor) || IsWord(wDestructor) || IsWord(wProcedure)) {
            RoutineHeading(false);
        } else if (IsWord(wFunction)) {
            RoutineHeading(true);
        } else if (IsWord(wPrivate) || IsWord(wProtected) || IsWord(wPublic) || IsWord(wPublished)) {
            declaring = true;
            Next();
        } else if (IsWord(wProperty)) {
            Fail(u"Properties are not supported"_qs);
        } else if (IsIdent()) {
            VarSection(declaring);
        } else {
            Next();
        }
    }
    if (IsWord(wEnd)) Next();
}

void THalCompiler::Routine() {
    TIdentListItem* routine = RoutineHeading(IsWord(wFunction));
    RoutineBody(routine);
}

// Reads a heading up to and including its directives and returns the routine's entry, new or
// announced before. For a known routine the parameters and result type are read again only to get
// past them; the first heading's mode, type and default values stay in force.
TIdentListItem* THalCompiler::RoutineHeading(bool isFunction) {
    Next();
    const int32_t line = FTok.Line, col = FTok.Col;
    QString name = ExpectIdent(u"Program name"_qs);
    while (IsSym('.')) {
        Next();
        name += u'.' + ExpectIdent(u"Program name"_qs);
    }
    // Known: announced before (forward, or a method of a class) in this scope.
    TIdentListItem* found = LookupHere(name);
    // A dotted name is accepted as found. A plain one must belong to exactly this scope, ignoring
    // case; otherwise a nested routine named like an outer one would take over the outer entry
    // instead of getting its own.
    const bool known = found && (name.contains(u'.') ||
                                 found->FullName.compare(FTables.Scope + name, Qt::CaseInsensitive) == 0);
    if (known && found->Kind == ikVariable)
        throw ECompileError(QStringLiteral("Identifier redeclared: '%1'").arg(name), line, col);
    // For a routine, Slot holds a label number and not a frame slot. Calls can thus refer to the
    // routine before RoutineBody places the label.
    TIdentListItem* routine =
        known ? found : FTables.DeclareLocal(name, FTables.Labels.NewUserLabel(), line, col);
    int32_t count = 0;
    if (IsSym('(')) count = ParameterList(routine, !known, routine->FullName + u'.');
    if (!known) {
        if (isFunction) {
            if (IsSym(':')) {
                Next();
                routine->TypeName = TokText();
                Next();
            }
            routine->Kind = ikFunction;
            // RESULT is declared inside the routine's own scope, and its slot depends on the
            // parameter count, so this must come after ParameterList.
            TRestore<QString> scope(FTables.Scope);
            FTables.Scope = routine->FullName + u'.';
            FTables.DeclareLocal(u"RESULT"_qs, TSymbolTables::ResultSlot(count), line, col);
        } else {
            routine->Kind = ikProcedure;
            if (IsSym(':')) Fail(u"Procedure can't have a result type"_qs);
        }
    } else if (IsSym(':')) {
        Next();
        Next();
    }
    ExpectSym(';', u";"_qs);
    // These words are accepted and have no effect, each with its own semicolon. "forward" isn't
    // among them because RoutineBody must see it to know that no body follows.
    static const int32_t directives[] = {wAbstract, wCdecl,    wDynamic,     wMessage,  wOverload, wOverride,
                                         wPascal,   wRegister, wReintroduce, wSafecall, wStdcall,  wVirtual};
    while (FTok.Code == tcWord &&
           std::find(std::begin(directives), std::end(directives), FTok.Word) != std::end(directives)) {
        Next();
        ExpectSym(';', u";"_qs);
    }
    return routine;
}

// Returns the number of parameters, a repeated name counting again. With isNew false the list is
// parsed in full, but modes, types, defaults and slots stay as they were; only the positions of
// existing entries move to this heading.
int32_t THalCompiler::ParameterList(TIdentListItem* routine, bool isNew, const QString& scope) {
    TRestore<QString> savedScope(FTables.Scope);
    FTables.Scope = scope;
    Next(); // '('
    // The mode lasts until the next semicolon: in "var a, b: Integer; c: Integer" both a and b are
    // pmVar, while c is back to pmValue.
    TParamMode mode = pmValue;
    // The entries made for the parameters (nullptr for a repeated name), in order.
    std::vector<TIdentListItem*> entries;
    std::vector<size_t> group; // indexes into entries of the current group
    QString lastName;
    bool anyDefault = false, groupDefault = false;
    // Once one group has a default, each later group needs one too: "(a: Integer = 1; b: Integer)"
    // fails and names b. It runs at each semicolon and once more behind the loop, since the last
    // group has no semicolon.
    auto checkGroup = [&] {
        if (anyDefault && !groupDefault && !group.empty())
            Fail(QStringLiteral("Default value required for '%1'").arg(lastName));
    };
    while (!IsSym(')')) {
        if (AtEnd()) FailExpected(u")"_qs);
        if (IsWord(wVar) || IsWord(wOut)) {
            mode = pmVar;
            Next();
        } else if (IsWord(wConst)) {
            mode = pmConst;
            Next();
        } else if (IsSym(';')) {
            checkGroup();
            mode = pmValue;
            group.clear();
            groupDefault = false;
            Next();
        } else if (IsIdent()) {
            const QString name = TokText();
            const int32_t line = FTok.Line, col = FTok.Col;
            Next();
            if (FTok.Code != tcWord && !IsSym(')') && !IsSym(',') && !IsSym(':') && !IsSym(';'))
                FailExpectedFound(u"':', ')' or ','"_qs);
            lastName = name;
            TIdentListItem* existing = FTables.Idents.Find(TScopedName{FTables.Scope, name});
            if (isNew) {
                routine->Params.push_back({name, mode});
                // Slot 0 is a placeholder; the real slot needs the total count, known only at the
                // closing parenthesis.
                entries.push_back(existing ? nullptr : FTables.DeclareLocal(name, 0, line, col));
            } else {
                if (existing) {
                    existing->DeclLine = line;
                    existing->DeclChar = col;
                }
                entries.push_back(nullptr);
            }
            group.push_back(entries.size() - 1);
        } else if (IsSym(':')) {
            Next();
            for (size_t i : group)
                if (entries[i]) entries[i]->TypeName = TokText();
            Next();
            if (IsWord(wOf)) { // array of T
                Next();
                Next();
            }
            if (IsSym('=')) {
                Next();
                // A var or out parameter can't take a default; const and value parameters can.
                if (mode == pmVar)
                    Fail(QStringLiteral("Default parameter '%1' must be by value or const").arg(lastName));
                const TScriptValue value = ConstantExpression();
                if (isNew) routine->Defaults.push_back(FTables.AddConst(value));
                anyDefault = groupDefault = true;
            }
        } else if (IsSym(',')) {
            Next();
        } else {
            FailExpectedFound(u"':', ')' or ','"_qs);
        }
    }
    checkGroup();
    Next(); // ')'
    const auto count = static_cast<int32_t>(entries.size());
    // Entries and Params grow together for a new routine, so one index fits both. A repeated name
    // has no entry of its own but still takes up a position.
    if (isNew)
        for (int32_t i = 0; i < count; ++i)
            if (entries[i]) entries[i]->Slot = TSymbolTables::ParamSlot(i, count, routine->Params[i].Mode);
    return count;
}

// Compiles the part after a heading. "forward" returns before the routine is noted in FWithBody,
// so the real body may still follow, while a second body is an error.
void THalCompiler::RoutineBody(TIdentListItem* routine) {
    const TNesting nesting(*this);
    if (IsWord(wForward)) {
        Next();
        ExpectSym(';', u";"_qs);
        return;
    }
    if (!FWithBody.insert(routine).second)
        Fail(QStringLiteral("Identifier redeclared: '%1'").arg(routine->FullName));
    // The enclosing frame's state is set aside because this routine numbers its slots from 0 and
    // queues its own arrays. Nothing may return between here and the restoring lines at the end.
    const int32_t savedCounter = FTables.SlotCounter;
    const bool savedGlobal = FDeclGlobal;
    const QString savedScope = FTables.Scope;
    std::vector<TPendingArray> outerArrays = std::move(FLocalArrays);
    FLocalArrays.clear();
    FTables.SlotCounter = 0;
    FTables.Scope = routine->FullName + u'.';
    FDeclGlobal = false;
    while (IsSym(';'))
        Next();
    if (AtEnd()) Fail(u"Unexpected end of file"_qs);
    if (FTok.Code != tcWord) Fail(u"Unknown directive : "_qs + TokText());
    // Declarations come before the entry label is placed, so whatever code they emit lies ahead of
    // this routine's bcEnter and isn't run on entry.
    Declarations();
    FDeclGlobal = true;

    const int32_t label = routine->Slot;
    FTables.Labels.ReferenceLabel(label);
    PlaceLabel(label);
    // The frame size isn't known yet. The index is kept instead of a reference, because FCode may
    // move its records as it grows.
    const int32_t enter = Emit(bcEnter, 0, 0);
    for (const TPendingArray& a : FLocalArrays)
        EmitNewArray(a);
    FRoutineEntries.emplace_back(routine, enter);
    // The return stands at the routine's "end", where a step from its last statement stops,
    // not at whatever follows the routine.
    int32_t endLine = Line(), endChar = Char();
    // A body may be a bare "end" without "begin"; it then has no statements and just enters and
    // returns.
    if (IsWord(wEnd)) {
        Next();
    } else if (!AtEnd()) {
        ExpectWord(wBegin, u"begin"_qs);
        routine->BodyStartLine = FTok.Line;
        routine->BodyStartChar = FTok.Col;
        StatementList({wEnd});
        endLine = Line();
        endChar = Char();
        ExpectWord(wEnd, u"End"_qs);
    }
    routine->BodyEndLine = FTok.Line;
    routine->BodyEndChar = FTok.Col;
    ExpectSym(';', u";"_qs);
    FTables.Scope = savedScope;
    // By now the locals and temporaries have all drawn their slots: two locals and three
    // temporaries use 0 to 4, so bcEnter gets 5. This must happen before SlotCounter is put back.
    FCode[enter].OperandA = FTables.SlotCounter;
    const int32_t ret = Emit(bcReturn);
    FCode[ret].LineNo = endLine;
    FCode[ret].CharNo = endChar;
    FTables.SlotCounter = savedCounter;
    FDeclGlobal = savedGlobal;
    FLocalArrays = std::move(outerArrays);
}
