// The DelphiScript compiler: one pass over the source through the include parser, building
// the symbol tables as declarations come and emitting instruction records as statements
// and expressions come. Constant sub-expressions fold at compile time; every other value
// lives in a slot of the current frame; names the script does not declare are left to be
// resolved by name when the program runs. One fix-up at the end resolves jumps and routine
// entries, threads jumps to jumps, and the result is a validated program image.
//
// Every value is a script value: declared types are recorded, never checked. Classes and
// records are name spaces for fields and methods.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "rtl/script/delphi/DCProgramImage.h"
#include "rtl/script/delphi/DCSavedCode.h"
#include "rtl/script/delphi/DCSymbols.h"

class TDCIncludeParser;

// What the host tells the compiler. Everything is optional.
struct TCompileHost {
    // Names the host makes known to scripts: a var section does not redeclare them.
    QStringList NamedItems;
    // Only the declarations matter: an error in one declaration is listed and the next
    // routine is read; no image is made.
    bool DeclarationsOnly = false;
    // A plain name that nobody declares is an error instead of a run-time lookup.
    bool CheckUnknownNames = false;
    // "x = 1" as a statement assigns.
    bool EqualsAssignment = false;
    // Given the text after a number literal and the number; answers whether the text is a
    // suffix (then it is consumed). A changed value makes the literal a real.
    std::function<bool(const QString& suffix, double& value)> CheckConstantSuffix;
    // Values of constants the host knows by name.
    std::function<bool(const QString& name, TScriptValue& value)> ResolveConstant;
    // Whether a name is a variable of the host (for CheckUnknownNames).
    std::function<bool(const QString& name)> IsUserVariable;
};

// An error listed in declarations-only mode.
struct TScriptError {
    int32_t CharPos = 0;
    int32_t Line = 0;
    int32_t Length = 0;
    QString Message;
};

// "Error at Line: %d  Char: %d\r\n%s", the text a runner shows for a compile error.
QString CompileErrorText(const ECompileError& error);

class THalCompiler {
public:
    THalCompiler(QString source, QString scriptName, TCompileHost host = {});
    // A unit compiled before: its tables and image serve lookups; it has no source.
    explicit THalCompiler(const TSavedCode& code);
    ~THalCompiler();
    THalCompiler(const THalCompiler&) = delete;
    THalCompiler& operator=(const THalCompiler&) = delete;

    // Compiles the whole source; raises ECompileError with the position of the first fault:
    // the 1-based line of the token where it was found and the scan position just behind
    // that token (the count of UTF-16 units of the line up to and including the token).
    void Compile();

    const TDelphiProgramImage& Image() const { return FImage; }
    TSymbolTables& Tables() { return FTables; }
    const TSymbolTables& Tables() const { return FTables; }
    // The tables and the image, as saved code carries them.
    TSavedCode SavedCode() const;
    const std::vector<TScriptError>& Errors() const { return FErrors; }
    // The units the uses clauses named, in their order.
    const QStringList& UsedUnits() const { return FUsedUnits; }
    // Include search folders for {$I name}.
    QStringList SearchPaths;

private:
    enum TTokenCode : int32_t { tcEof, tcIdent, tcString, tcInteger, tcReal, tcSymbol, tcWord };
    struct TToken {
        TTokenCode Code = tcEof;
        int32_t Word = -1;
        QChar Symbol;
        TScriptValue Value;
        // The token's bytes in the source being read; its text is made from them when asked.
        QByteArrayView Raw;
        QString Text;
        bool HasText = false;
        // An identifier of ASCII letters only.
        bool Ascii = false;
        // 1-based line and column of the token; the scan position just behind it.
        int32_t Line = 0;
        int32_t Col = 0;
        int32_t ScanChar = 0;
    };
    // An expression's result: a constant not yet emitted, or the slot that holds the value.
    struct TOperand {
        bool IsConst = false;
        TScriptValue Value;
        int32_t Slot = 0;
    };
    struct TPendingArray {
        int32_t Slot;
        std::vector<int32_t> Bounds;
    };
    using TLevel = TOperand (THalCompiler::*)();
    // One level of the recursive descent (a factor, a statement, a routine body): deeper
    // than cMaxNesting levels together is an error, so no source can exhaust the stack.
    static constexpr int32_t cMaxNesting = 200;
    class TNesting {
    public:
        explicit TNesting(THalCompiler& compiler);
        ~TNesting() { --FCompiler.FNesting; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        THalCompiler& FCompiler;
    };

    // ---- tokens and errors
    void Next();
    void ReadToken();
    bool IsWord(int32_t word) const { return FTok.Code == tcWord && FTok.Word == word; }
    bool AtAnyWord(std::initializer_list<int32_t> words) const;
    bool IsSym(char c) const { return FTok.Code == tcSymbol && FTok.Symbol == QLatin1Char(c); }
    bool IsIdent() const { return FTok.Code == tcIdent; }
    bool IsIdent(const char* name) const;
    // The current token's text; most tokens are never asked for it, so it is made on demand.
    const QString& TokText();
    bool AtEnd() const { return FTok.Code == tcEof; }
    void ExpectSym(char c, const QString& what);
    void ExpectWord(int32_t word, const QString& what);
    QString ExpectIdent(const QString& what);
    // ":=" (the ':' not inside a case label), or "=" when the host wants it; consumed.
    bool AtAssignment();
    // The position errors and records carry: the current token's line and scan position.
    int32_t Line() const;
    int32_t Char() const;
    [[noreturn]] void Fail(const QString& message);
    [[noreturn]] void FailExpected(const QString& what);
    [[noreturn]] void FailExpectedFound(const QString& what);
    bool IsNamedItem(const QString& name) const;
    TIdentListItem* LookupHere(const QString& name);

    // ---- emitting
    int32_t Emit(int32_t opcode, int32_t a = 0, int32_t b = 0);
    // Extension operands, three to a record: Opcode, OperandA, OperandB.
    void PackReset() { FPack = 0; }
    void Pack(int32_t value);
    void PackAll(const std::vector<int32_t>& values);
    int32_t CodeSize() const { return static_cast<int32_t>(FCode.size()); }
    int32_t NewTemp() { return FTables.SlotCounter++; }
    void UseLabelIn(int32_t record, bool fieldB, int32_t label);
    void PlaceLabel(int32_t label);
    // A jump that runs the finally handlers it leaves (bcGoto), or a plain branch (bcJump).
    void JumpTo(int32_t label);
    void BranchTo(int32_t label);
    int32_t ToSlot(const TOperand& op);
    int32_t LoadConst(const TScriptValue& value);
    void EmitNewArray(const TPendingArray& array);

    // ---- declarations
    void CompileProgram();
    void Declarations();
    // In declarations-only mode an error in the part is listed and reading goes on.
    void Guarded(const std::function<void()>& part);
    void ConstSection();
    void LabelSection();
    void UsesClause();
    void VarSection(bool declare);
    void TypeSection();
    void ClassBody(const QString& className);
    void Routine();
    TIdentListItem* RoutineHeading(bool isFunction);
    int32_t ParameterList(TIdentListItem* routine, bool isNew, const QString& scope);
    void RoutineBody(TIdentListItem* routine);
    int32_t NewVariable();
    TScriptValue ConstantExpression();
    int32_t OrdinalConstant();

    // ---- expressions
    static TOperand Constant(const TScriptValue& value);
    static TOperand InSlot(int32_t slot);
    TOperand Fold(int32_t code, const TScriptValue& a, const TScriptValue& b);
    TOperand Expression();
    TOperand Comparison();
    TOperand Additive();
    TOperand Term();
    TOperand Factor();
    TOperand Binary(TOperand left, int32_t code, TLevel level);
    TOperand ShortCircuit(TOperand left, bool isAnd, TLevel level);
    TOperand Between(TOperand left);
    TOperand IdentFactor();
    // start: where the operand's text begins in the source, so a member call can name
    // the object it works on when that is nil at run time.
    TOperand Postfix(int32_t slot, const char* start);
    TOperand CallRoutine(TIdentListItem* routine);
    TOperand CallProcVar(int32_t slot);
    // A name resolved when the program runs; no value when it was an assignment, which
    // only a statement may be.
    std::optional<TOperand> RunTimeName(const QString& name, bool statement);
    // One name looked up when the program runs, globally or as a member of the object on
    // the object stack: its arguments, then a put, a call or a get.
    std::optional<TOperand> ByName(int32_t nameIndex, bool member, bool statement,
                                   const QString& receiver = QString());
    std::optional<TOperand> MemberChain(bool statement, const char* start, const char* dot);
    // The source text from one token to another (both in the script itself), or an empty text.
    QString SourceBetween(const char* from, const char* to) const;
    std::vector<int32_t> Arguments();
    std::vector<int32_t> IndexList(char closer);
    TOperand ArrayConstructor();
    TOperand Intrinsic(int32_t opcode, double (*fold)(double));
    void CheckUnknown(const QString& name);

    // ---- statements
    void StatementList(std::initializer_list<int32_t> closers);
    // Answers whether the statement needs no ';' after it (a label).
    bool Statement();
    bool IdentStatement();
    void Assignment(int32_t slot);
    void StatementPostfix(int32_t slot, const char* start);
    void IfStatement();
    void WhileStatement();
    void RepeatStatement();
    void ForStatement();
    TScriptValue CaseLabelConstant();
    void CaseStatement();
    void WithStatement();
    void TryStatement();
    void LoopJump(bool isBreak);
    void GotoStatement();
    int32_t VariableSlot();

    // ---- after the compilation
    void CheckRoutineBodies();
    void FixUp();
    void ThreadJumps();

    QString FSource;
    QByteArray FText;
    QString FScriptName;
    TCompileHost FHost;
    QStringList FUsedUnits;
    std::unique_ptr<TDCIncludeParser> FParser;
    TToken FTok;
    TSymbolTables FTables;
    std::vector<TInstruction> FCode;
    std::map<int32_t, QString> FReceivers;
    TDelphiProgramImage FImage;
    std::vector<TScriptError> FErrors;
    int32_t FPack = 0;
    int32_t FNesting = 0;
    int32_t FInitEntry = 0;
    bool FLastWasVariable = false;
    bool FDeclGlobal = true;
    bool FInCaseLabel = false;
    bool FFromSaved = false;
    // Per compilation: routine entry records, operand fields holding jump labels, jump
    // records for threading, arrays to dimension, routines that got a body.
    std::vector<std::pair<const TIdentListItem*, int32_t>> FRoutineEntries;
    std::vector<std::pair<int32_t, bool>> FLabelFields;
    std::vector<int32_t> FJumps;
    std::vector<TPendingArray> FGlobalArrays;
    std::vector<TPendingArray> FLocalArrays;
    std::set<const TIdentListItem*> FWithBody;
};
