// The VBScript front end's translator, shared by its phases: the tokens (VbScriptLexer),
// the unit and its routines (VbScriptCompiler), the statements (VbScriptStatements) and the
// expressions (VbScriptExpressions). Private to the front end.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QStringList>

#include "rtl/script/active/VbScriptCompiler.h"

namespace vbs_front {

enum TVbTok { vtEnd, vtEol, vtSep, vtIdent, vtWord, vtNumber, vtString, vtSymbol };

// The marks of names never assigned in the translated text (Unicode noncharacters).
constexpr char16_t cMarkBegin = 0xFDD0;
constexpr char16_t cMarkEnd = 0xFDD1;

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
const std::set<QString>& Builtins();
// EnableBasic's routines beyond VBScript's, "enb_<name>" in the engine's library.
const std::set<QString>& BasicBuiltins();
// An EnableBasic type name or type character as the signature's type character; 0 for
// a type that no application function takes.
char TypeCharOf(const QString& lowerType);
// What a typed variable holds before its first assignment, as DelphiScript; empty when it
// starts Empty.
QString InitialValueOf(const QString& lowerType, char suffix);

struct TProcInfo {
    QString Name;
    bool IsFunction = false;
    // Per parameter: by reference (the default).
    std::vector<std::pair<QString, bool>> Params;
};

// A class of the unit: its fields (lower name -> public, and the upper bound of a fixed
// array field or -1) and its members by kind ("m" Sub, "u" Function, "g" Property Get,
// "l" Let, "s" Set) and lower name, each made a routine of the unit taking the object
// first ("__me").
struct TClassInfo {
    QString Name;
    // Where the class is defined.
    int32_t Line = 0;
    int32_t Col = 0;
    struct TField {
        bool Public = true;
        int64_t Upper = -1;
    };
    std::map<QString, TField> Fields;
    std::map<QString, bool> Members; // "<kind>:<lower name>" -> public
    QString Default;                 // lower name of the default member
    bool Has(const QString& lower) const {
        if (Fields.count(lower)) return true;
        for (const char* kind : {"m:", "u:", "g:", "l:", "s:"})
            if (Members.count(QLatin1String(kind) + lower)) return true;
        return false;
    }
    QString RoutineName(char kind, const QString& lower) const {
        return QStringLiteral("__c%1_%2_%3").arg(Name.toLower()).arg(QChar::fromLatin1(kind)).arg(lower);
    }
    // What the engine's objects of the class are made from (see TVbClassObject).
    QString Spec() const;
};

struct TScope {
    // In a member of a class: the class, whose members the member's names reach first.
    const TClassInfo* Class = nullptr;
    bool IsProc = false;
    QString ProcLower;
    bool IsFunction = false;
    std::map<QString, QString> Vars; // lower -> as written
    // The variables declared arrays (Dim with bounds, ReDim), lower case: their elements are
    // read by index; other variables with arguments may hold an object (its default member).
    std::set<QString> Arrays;
    // Those of them declared with their bounds (Dim a(2)): Erase keeps their elements.
    std::set<QString> FixedArrays;
    // The names read that nothing had declared or assigned yet (TVbTranslator::FNeverAssigned).
    std::vector<size_t> NeverAssigned;
    // The variables that only passing them ByRef made (lower case): what else holds the name
    // when the unit runs (a Function of ExecuteGlobal) comes first.
    std::set<QString> ByRefOnly;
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
                  TVbDialect dialect, TVbOutside outside = {})
        : FBasic(dialect == TVbDialect::EnableBasic)
        , FIsNamedObject(std::move(isNamedObject))
        , FOutside(std::move(outside)) {
        QStringList lines = source.split(u'\n');
        for (QString& line : lines)
            if (line.endsWith(u'\r')) line.chop(1);
        FOut.resize(static_cast<size_t>(lines.size()) + 1);
        Tokenize(lines);
    }

    QString Translate();

    // One expression alone (a watch): every name stands for itself, as the script's variables
    // are the executor's.
    QString TranslateExpression();

private:
    // ---- tokens
    void Tokenize(const QStringList& lines);

    // A type character right behind a name belongs to the name. "&" does only when no
    // operand follows it at once ("a&b" joins two texts).
    void TakeTypeSuffixes();
    void RenameDelphiWords();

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
    bool SkipSeparators();
    [[noreturn]] void Fail(const QString& message) const;
    void ExpectWord(const char* word) {
        if (!IsWord(word)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(word)));
        Next();
    }
    void ExpectSym(const char* s) {
        if (!IsSym(s)) Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(s)));
        Next();
    }
    QString ExpectName();
    void EndStatement() {
        if (!AtStatementEnd()) Fail(u"Expected end of statement"_qs);
    }

    // ---- output
    // The output line of a unit's line; a line past the last (the tokenizer breaks lines at
    // a lone carriage return too) is the last.
    QString& OutLine(int32_t line) {
        return FOut[static_cast<size_t>(std::clamp(line, 1, static_cast<int32_t>(FOut.size())) - 1)];
    }
    void Emit(const QString& text) { Emit(Tok().Line, text); }
    void Emit(int32_t line, const QString& given);
    // A simple statement; after "On Error Resume Next" an error in it is caught into Err.
    void EmitSimple(int32_t line, const QString& text);
    QString NewTemp();
    void OpenChunk();
    void CloseChunk();

    // ---- GoTo and labels (EnableBasic). A label is the name that begins a line, followed
    // by ":"; it belongs to its routine, or to its piece of global code, and a GoTo reaches
    // only the labels of its own. In the program each label has a name of its own
    // ("__L<scope>_<name>"), declared with the others in one label section.
    void BeginLabelScope();
    // Line: where the scope ends. The handlers of "On Error GoTo" are reached from there: a
    // statement that failed sets __errjump to its handler's number and jumps to the scope's
    // "__E<scope>", which jumps on to the handler's label, handling no further error.
    void EndLabelScope(int32_t line);
    QString ErrorDispatchLabel() const { return QStringLiteral("__E%1").arg(FLabelScopes); }
    // The variables of "On Error GoTo", in the scope that has one.
    void DeclareErrorJumps();
    QString LabelName(const QString& lower) const;
    bool AtLineStart() const { return FPos == 0 || FToks[FPos - 1].Kind == vtEol; }
    bool AtLabel() const { return FBasic && At(vtIdent) && Tok(1).Kind == vtSep && AtLineStart(); }
    void Label(int32_t line);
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
    QString RecordArrayType(const QString& lower) const;
    QString RecordInit(const QString& lower);
    // Whether the tokens from..to are one variable, field or element (or a call), whose
    // record the assignment copies.
    bool PlainReference(size_t from, size_t to) const;

    // ---- the first look: routines and global variables
    void PreScan();

    // "Declare Sub|Function name App (parameters) [As type]": a routine of the unit.
    void PreScanDeclare(size_t k);

    // A string token's text, its quotes taken off; an unterminated one is an error.
    static QString StringValue(const TToken& t) {
        if (t.Unterminated)
            throw EVbCompileError(u"Unterminated string constant"_qs, std::max(t.Line, 1),
                                  std::max(t.Col, 1));
        return t.Text.mid(1, t.Text.size() - 2).replace(u"\"\""_qs, u"\""_qs);
    }
    // A text as a DelphiScript string literal.
    static QString Quoted(QString text) { return u'\'' + text.replace(u'\'', u"''"_qs) + u'\''; }

    QString Heading(const TProcInfo& proc) const;

    bool IsUserProc(const QString& lower) const { return FProcs.count(lower) != 0; }
    // In a piece of Execute: a name the piece has not made its own that the unit or routine
    // running it has.
    bool IsOuter(const QString& lower) const {
        return FOutside.IsOuterName && !IsVariable(lower) && !IsUserProc(lower) &&
               FOutside.IsOuterName(lower);
    }
    // A variable as the piece reaches it: its own, or the running unit's.
    QString VariableRef(const QString& name) const {
        return IsOuter(name.toLower()) ? u"__vbouter."_qs + name : name;
    }
    // A name read that nothing has declared or assigned so far, nor a host object answers
    // now: a mark in the text, settled where the translation ends. The variable it is when
    // its routine or the unit declares or assigns it after all; otherwise it is looked up
    // when read ("__vbname(name, explicit)": a named item added since, a host object's
    // global member, else Empty, or error 500 under Option Explicit).
    QString NeverAssigned(const QString& name);
    // The name a text that is one mark stands for; empty for another text.
    QString MarkedName(const QString& text) const;
    // At a routine's end: which of its marks are its own variables.
    void SettleNeverAssigned(const TScope& scope);
    // At the unit's end: every mark written out.
    void WriteNeverAssigned(const TScope& global);
    struct TNeverAssigned {
        QString Name;
        bool Explicit;
        bool Local;
        // A variable of its routine that only a ByRef argument made.
        bool Bound = false;
        // Its routine runs Execute: the variables its pieces made ("__vbdyn") come first.
        bool Dynamic = false;
    };
    std::vector<TNeverAssigned> FNeverAssigned;
    bool IsVariable(const QString& lower) const {
        return FScope->Declared(lower) || (FScope != FGlobal && FGlobal->Declared(lower));
    }
    // byRef: made by passing the name ByRef (TScope::ByRefOnly); anything else that makes the
    // name a variable makes it one for good.
    void DeclareImplicit(const QString& name, bool byRef = false);
    // Whether the variable of the name was made only by passing it ByRef.
    bool IsByRefOnly(const QString& lower) const {
        const TScope* owner = FScope->Declared(lower) ? FScope : FGlobal->Declared(lower) ? FGlobal : nullptr;
        return owner && owner->ByRefOnly.count(lower) != 0;
    }

    // ---- routines
    void Procedure();
    void RoutineBody(const TProcInfo& proc, int32_t line, const QString& self, bool isFunction,
                     const char* endWord, const TClassInfo* cls);
    void PreScanParams(size_t j, TProcInfo& proc) const;
    bool MayWrite(size_t from, size_t to, const QString& lower) const;
    struct TRoutineTokens {
        QString Lower;
        size_t From; // the word Sub or Function, then the end of its heading's line
        size_t To;   // the word End of its end
    };
    void PassUnwrittenByValue(const std::vector<TRoutineTokens>& routines);

    // ---- classes (VBScript)
    bool PreScanClass(size_t i, TClassInfo*& inClass, bool& inMember);
    void ClassBlock();
    QString NewObject();
    std::map<QString, TClassInfo> FClasses;

    // Statements until the terminator (not consumed).
    void Block(const std::function<bool()>& atEnd);

    // ---- statements
    void Statement();

    // "(upper, ...)" of Dim and ReDim; "()" gives none.
    QStringList Bounds();

    void Dim(int32_t line);

    void ReDim(int32_t line);

    void Const(int32_t line);

    // "As [New] type": answers the type's name in lower case.
    QString SkipType();

    // "Print [item {; | , item}]": the items joined, a comma putting a tab between them.
    void Print(int32_t line);

    // The routine of a declared application function: it calls through the engine and
    // takes back what the function left in its variables.
    void Declare();

    void AssignOrCall(int32_t line);

    void If();

    void OneLineStatements();

    void Select();

    void For();

    void LoopBody(const char* closer);
    // The loops being translated, innermost last: "f" For, "d" Do, "w" While; Exit For and
    // Exit Do out of an inner loop jump past the loop's end, to the label EndLoop writes.
    struct TLoop {
        char Kind;
        int32_t Id;
        bool Jumped;
    };
    void BeginLoop(char kind);
    QString EndLoop();
    std::vector<TLoop> FLoopStack;
    int32_t FLoopIds = 0;

    void Do();

    void While();

    void With();

    void Exit();

    void OnError();

    // "Resume <label>" (EnableBasic): the error is done with, the handler that took it is in
    // force again, and the program goes on at the label. Resume and Resume Next, which go
    // back to where the error was, are not supported.
    void Resume(int32_t line);

    // ---- expressions (each result fully parenthesised, so DelphiScript's precedence
    // never applies)
    QString Expression() { return Level(0); }
    // A condition of If, Do and While: any non-zero number is true, Null false.
    QString Condition() { return u"vbs_Cond("_qs + Expression() + u')'; }

    // The binary operators from the loosest to the tightest; a level's operators are left
    // associative. Format: %1 left, %2 right, %3 the operator as written.
    struct TBinaryOp {
        int32_t Level;
        bool Word;
        const char* Text;
        const char* Format;
    };
    static constexpr int32_t cNotLevel = 5;
    static constexpr int32_t cCompareLevel = 6;
    static constexpr int32_t cConcatLevel = 7;
    static constexpr int32_t cLastLevel = 11;
    const TBinaryOp* OperatorAt(int32_t level) const;
    QString Level(int32_t level);
    QString Unary();
    QString Power();

    QString Primary();
    QString NumberLiteral(const QString& text);

    QString Postfix(QString text);
    QStringList Arguments();

    // A name with its arguments and members: "a", "a(1)", "obj.Items(2).Name", ".Caption".
    QString Chain(bool* simpleName, QString* firstName, bool statement);

    QString Resolve(const QString& name, bool hasArgs, const QStringList& args, bool target = false);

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
    // In a Set statement: the value assigned must be an object.
    bool FSetting = false;
    bool FExplicit = false; // Option Explicit

    bool FBasic;
    // The type character of the name Chain resolves now.
    char FNameSuffix = 0;
    std::function<bool(const QString&)> FIsNamedObject;
    TVbOutside FOutside;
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
    QStringList ByRefArguments(const TProcInfo& proc, QStringList args);
    // The arguments of a call of the host's: a name never assigned becomes a variable.
    QStringList HostCallArguments(QStringList args);
    std::vector<QString> FOut;
    std::map<QString, TProcInfo> FProcs;
    // VBScript: the routines of the unit's level defined more than once, lower name -> each
    // definition in order; the last one is the routine, the earlier ones are written under
    // names of their own that nothing calls.
    std::map<QString, std::vector<TProcInfo>> FDefinitions;
    std::map<QString, size_t> FDefinitionsSeen;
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
    bool FChunkOpen = false;
};

} // namespace vbs_front
