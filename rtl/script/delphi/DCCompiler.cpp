#include "rtl/script/delphi/DCCompiler.h"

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

namespace {

// The ID of a reserved word: its position in the word table (a missing word fails the build).
constexpr int32_t W(std::string_view word) {
    int32_t id = 0;
    for (const char* w : cDelphiWords) {
        if (std::string_view(w) == word) return id;
        ++id;
    }
    throw "not a reserved word";
}

enum : int32_t {
    wAbstract = W("abstract"),
    wAnd = W("and"),
    wArray = W("array"),
    wBegin = W("begin"),
    wBetween = W("between"),
    wBreak = W("break"),
    wCase = W("case"),
    wCdecl = W("cdecl"),
    wClass = W("class"),
    wConst = W("const"),
    wConstructor = W("constructor"),
    wContinue = W("continue"),
    wDefault = W("default"),
    wDestructor = W("destructor"),
    wDispid = W("dispid"),
    wDiv = W("div"),
    wDo = W("do"),
    wDownto = W("downto"),
    wDynamic = W("dynamic"),
    wElse = W("else"),
    wEnd = W("end"),
    wExcept = W("except"),
    wExit = W("exit"),
    wFinally = W("finally"),
    wFor = W("for"),
    wForward = W("forward"),
    wFunction = W("function"),
    wGoto = W("goto"),
    wIf = W("if"),
    wImplementation = W("implementation"),
    wIndex = W("index"),
    wInterface = W("interface"),
    wLabel = W("label"),
    wLike = W("like"),
    wMessage = W("message"),
    wMod = W("mod"),
    wNil = W("nil"),
    wNot = W("not"),
    wOf = W("of"),
    wOr = W("or"),
    wOut = W("out"),
    wOverload = W("overload"),
    wOverride = W("override"),
    wPascal = W("pascal"),
    wPrivate = W("private"),
    wProcedure = W("procedure"),
    wProgram = W("program"),
    wProperty = W("property"),
    wProtected = W("protected"),
    wPublic = W("public"),
    wPublished = W("published"),
    wRaise = W("raise"),
    wRead = W("read"),
    wRecord = W("record"),
    wRegister = W("register"),
    wReintroduce = W("reintroduce"),
    wRepeat = W("repeat"),
    wResourcestring = W("resourcestring"),
    wSafecall = W("safecall"),
    wShl = W("shl"),
    wShr = W("shr"),
    wStdcall = W("stdcall"),
    wThen = W("then"),
    wThreadvar = W("threadvar"),
    wTo = W("to"),
    wTry = W("try"),
    wType = W("type"),
    wUnit = W("unit"),
    wUntil = W("until"),
    wUses = W("uses"),
    wVar = W("var"),
    wVirtual = W("virtual"),
    wWhile = W("while"),
    wWith = W("with"),
    wWrite = W("write"),
    wXor = W("xor"),
};

constexpr int32_t cMaxArrayDimensions = 64;

bool Fits32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

bool IsNumberValue(const TScriptValue& v) {
    return v.Kind() == TScriptValue::vkInteger || v.Kind() == TScriptValue::vkReal;
}

QString Expected(const QString& what) {
    return QStringLiteral("%1 expected").arg(what);
}

// One shared text for each ASCII symbol: asking the host about a symbol makes no string.
const QString& SymbolText(char c) {
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i)
            t[static_cast<size_t>(i)] = QString(QLatin1Char(static_cast<char>(i)));
        return t;
    }();
    return texts[static_cast<uint8_t>(c) & 0x7F];
}

// Restores a value when the scope ends, also when an error leaves it.
template <class T> class TRestore {
public:
    explicit TRestore(T& ref)
        : FRef(ref)
        , FSaved(ref) {}
    ~TRestore() { FRef = FSaved; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FRef;
    T FSaved;
};

} // namespace

QString CompileErrorText(const ECompileError& error) {
    return QStringLiteral("Error at Line: %1  Char: %2\r\n%3")
        .arg(error.Line())
        .arg(error.Column())
        .arg(error.Message());
}

THalCompiler::THalCompiler(QString source, QString scriptName, TCompileHost host)
    : FSource(std::move(source))
    , FScriptName(std::move(scriptName))
    , FHost(std::move(host)) {}

THalCompiler::THalCompiler(const TSavedCode& code)
    : FTables(TSymbolTables::FromSaved(code))
    , FCode(code.Instructions)
    , FImage(code.Image)
    , FFromSaved(true) {}

THalCompiler::~THalCompiler() = default;

TSavedCode THalCompiler::SavedCode() const {
    TSavedCode code;
    FTables.ToSaved(code);
    code.Instructions = FCode;
    code.Image = FImage;
    return code;
}

// ---------------------------------------------------------------- tokens and errors

int32_t THalCompiler::Line() const {
    return FTok.Line;
}

int32_t THalCompiler::Char() const {
    return FTok.ScanChar;
}

void THalCompiler::Fail(const QString& message) {
    throw ECompileError(message, Line(), Char());
}

void THalCompiler::FailExpected(const QString& what) {
    Fail(Expected(what));
}

void THalCompiler::FailExpectedFound(const QString& what) {
    Fail(QStringLiteral("%1 expected but %2 found").arg(what, AtEnd() ? u"end of file"_qs : TokText()));
}

THalCompiler::TNesting::TNesting(THalCompiler& compiler)
    : FCompiler(compiler) {
    if (FCompiler.FNesting >= cMaxNesting)
        FCompiler.Fail(QStringLiteral("Nesting too deep (more than %1 levels)").arg(cMaxNesting));
    ++FCompiler.FNesting;
}

void THalCompiler::Next() {
    ReadToken();
}

void THalCompiler::ReadToken() {
    const int32_t kind = FParser->NextSignificantToken();
    FTok = TToken{};
    FTok.Line = FParser->LineIndex() + 1;
    FTok.Col = FParser->TokenLinePos() + 1;
    FTok.ScanChar = FParser->SourceLinePos();
    if (kind == tkEof) return;
    const QByteArrayView raw = FParser->TokenView();
    FTok.Raw = raw;
    switch (kind) {
    case tkResWord: {
        const int32_t id = FParser->ResWordID();
        // These words are ordinary names in scripts.
        if (id == wRead || id == wWrite || id == wIndex || id == wDispid || id == wDefault) {
            FTok.Code = tcIdent;
            FTok.Ascii = true;
        } else {
            FTok.Code = tcWord;
            FTok.Word = id;
        }
        return;
    }
    case tkIdentifier:
        FTok.Code = tcIdent;
        FTok.Ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
        return;
    case tkString:
        if (FParser->Unterminated()) Fail(u"Unterminated string"_qs);
        if (raw == "#") {
            FTok.Code = tcSymbol;
            FTok.Symbol = u'#';
            return;
        }
        FTok.Code = tcString;
        FTok.Value = TScriptValue(FParser->GetTokenString());
        return;
    case tkInteger: {
        if (raw == "$") {
            FTok.Code = tcSymbol;
            FTok.Symbol = u'$';
            return;
        }
        bool ok = false;
        const qulonglong v =
            raw.startsWith('$') ? raw.sliced(1).toULongLong(&ok, 16) : raw.toULongLong(&ok, 10);
        // Literals keep their whole value: up to 64 bits, never cut to fewer.
        if (!ok || v > static_cast<qulonglong>(INT64_MAX)) Fail(u"Invalid constant"_qs);
        FTok.Code = tcInteger;
        FTok.Value = TScriptValue(static_cast<int64_t>(v));
        break;
    }
    case tkReal:
        try {
            FTok.Value = TScriptValue(TCustomDCParser::StrToFloatDot(TokText()));
        } catch (const Exception&) {
            Fail(u"Invalid constant"_qs);
        }
        FTok.Code = tcReal;
        break;
    default:
        FTok.Code = tcSymbol;
        if (!raw.isEmpty() && static_cast<uchar>(raw[0]) < 0x80)
            FTok.Symbol = QLatin1Char(raw[0]);
        else
            FTok.Symbol = TokText().isEmpty() ? QChar() : TokText()[0];
        return;
    }
    // A number may carry a suffix that the host gives a meaning (10k, 5ns).
    if (!FHost.CheckConstantSuffix) return;
    QString suffix;
    if (const char symbol = FParser->PlainSymbolAhead()) {
        // Most numbers are followed by an operator or a bracket: no need to read ahead.
        suffix = SymbolText(symbol);
    } else {
        FParser->SaveToken();
        const int32_t nextKind = FParser->NextSignificantToken();
        if (nextKind != tkEof) suffix = QString::fromUtf8(FParser->TokenView());
        FParser->RestoreSavedTokens();
    }
    if (suffix.isEmpty()) return;
    const double literal = FTok.Value.AsReal();
    double value = literal;
    if (!FHost.CheckConstantSuffix(suffix, value)) return;
    // The suffix may end an included file whose text goes with it.
    TokText();
    FParser->NextSignificantToken();
    if (value != literal) {
        FTok.Code = tcReal;
        FTok.Value = TScriptValue(value);
    }
}

const QString& THalCompiler::TokText() {
    if (!FTok.HasText) {
        FTok.Text = QString::fromUtf8(FTok.Raw);
        FTok.HasText = true;
    }
    return FTok.Text;
}

bool THalCompiler::IsIdent(const char* name) const {
    if (FTok.Code != tcIdent) return false;
    if (FTok.Ascii) {
        // ASCII bytes are the name's characters: a length apart is no match.
        const QByteArrayView raw = FTok.Raw;
        return raw.size() == static_cast<qsizetype>(std::strlen(name)) &&
               qstrnicmp(raw.data(), name, raw.size()) == 0;
    }
    // Other text is decoded, so that case folding treats it as it treats any name.
    const QString text = FTok.HasText ? FTok.Text : QString::fromUtf8(FTok.Raw);
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void THalCompiler::ExpectSym(char c, const QString& what) {
    if (!IsSym(c)) FailExpected(what);
    Next();
}

void THalCompiler::ExpectWord(int32_t word, const QString& what) {
    if (!IsWord(word)) FailExpected(what);
    Next();
}

QString THalCompiler::ExpectIdent(const QString& what) {
    if (!IsIdent()) FailExpected(what);
    const QString name = TokText();
    Next();
    return name;
}

bool THalCompiler::AtAssignment() {
    if (IsSym(':') && !FInCaseLabel) {
        Next();
        ExpectSym('=', u"="_qs);
        return true;
    }
    if (FHost.EqualsAssignment && IsSym('=')) {
        Next();
        return true;
    }
    return false;
}

bool THalCompiler::IsNamedItem(const QString& name) const {
    return FHost.NamedItems.contains(name, Qt::CaseInsensitive);
}

TIdentListItem* THalCompiler::LookupHere(const QString& name) {
    return FTables.Lookup(name, Line(), Char());
}

// ---------------------------------------------------------------- emitting

int32_t THalCompiler::Emit(int32_t opcode, int32_t a, int32_t b) {
    FCode.push_back({a, b, opcode, Line(), Char()});
    return CodeSize() - 1;
}

void THalCompiler::Pack(int32_t value) {
    if (FPack == 0)
        FCode.push_back({0, 0, value, Line(), Char()});
    else if (FPack == 1)
        FCode.back().OperandA = value;
    else
        FCode.back().OperandB = value;
    FPack = (FPack + 1) % 3;
}

void THalCompiler::PackAll(const std::vector<int32_t>& values) {
    PackReset();
    for (int32_t v : values)
        Pack(v);
}

void THalCompiler::UseLabelIn(int32_t record, bool fieldB, int32_t label) {
    (fieldB ? FCode[record].OperandB : FCode[record].OperandA) = label;
    FLabelFields.emplace_back(record, fieldB);
}

void THalCompiler::PlaceLabel(int32_t label) {
    FTables.Labels.PlaceLabel(label, CodeSize());
}

void THalCompiler::JumpTo(int32_t label) {
    const int32_t r = Emit(bcGoto);
    UseLabelIn(r, false, label);
    FJumps.push_back(r);
}

void THalCompiler::BranchTo(int32_t label) {
    const int32_t r = Emit(bcJump);
    UseLabelIn(r, false, label);
    FJumps.push_back(r);
}

int32_t THalCompiler::LoadConst(const TScriptValue& value) {
    const int32_t t = NewTemp();
    const TScriptValue& v = value.Deref();
    if (v.Kind() == TScriptValue::vkInteger && Fits32(v.AsInteger())) {
        Emit(bcLoadInt, t, static_cast<int32_t>(v.AsInteger()));
    } else if (v.Kind() == TScriptValue::vkReal && std::floor(v.AsReal()) == v.AsReal() &&
               std::fabs(v.AsReal()) <= 2147483647.0) {
        Emit(bcLoadInt, t, static_cast<int32_t>(v.AsReal()));
    } else if (v.Kind() == TScriptValue::vkBoolean) {
        Emit(bcLoadBool, t, v.AsBoolean() ? -1 : 0);
    } else {
        Emit(bcLoadConst, t, FTables.AddConst(v));
    }
    return t;
}

int32_t THalCompiler::ToSlot(const TOperand& op) {
    return op.IsConst ? LoadConst(op.Value) : op.Slot;
}

void THalCompiler::EmitNewArray(const TPendingArray& array) {
    Emit(bcNewArray, array.Slot, static_cast<int32_t>(array.Bounds.size() / 2));
    PackAll(array.Bounds);
}

// ---------------------------------------------------------------- compilation

void THalCompiler::Compile() {
    if (FFromSaved) throw ECompileError(u"A unit loaded from saved code has no source to compile"_qs, 0, 0);
    FErrors.clear();
    FNesting = 0;
    FCode.clear();
    FReceivers.clear();
    FImage = TDelphiProgramImage();
    FTables = TSymbolTables();
    FRoutineEntries.clear();
    FLabelFields.clear();
    FJumps.clear();
    FGlobalArrays.clear();
    FLocalArrays.clear();
    FWithBody.clear();
    FText = FSource.toUtf8();
    FParser = std::make_unique<TDCIncludeParser>();
    FParser->MainFileName = FScriptName;
    FParser->SearchPaths.AddStrings(SearchPaths);
    // The parser's own symbols and the compiler's, put together once.
    static const TStringList cDefines = [] {
        TModuleParser parser;
        TStringList defines = parser.DefinedSymbols();
        defines.Add(u"DCPASCAL"_qs);
        return defines;
    }();
    FParser->DefinedSymbols() = cDefines;
    FParser->SetSource(FText.constData(), FText.constData() + FText.size());
    try {
        CompileProgram();
        if (FHost.DeclarationsOnly) return;
        CheckRoutineBodies();
        FixUp();
        ThreadJumps();
        FTables.CheckLabels(Line(), Char());
    } catch (const EDCParserError& e) {
        throw ECompileError(e.Message(), e.Line(), e.Column());
    }
    FImage.Constants = FTables.Constants;
    FImage.Names = FTables.Names;
    FImage.Code = FCode;
    FImage.Receivers = FReceivers;
    FImage.GlobalCount = FTables.GlobalCount;
    FImage.InitEntry = FInitEntry;
    FImage.Validate();
}

void THalCompiler::CompileProgram() {
    FTables.Scope.clear();
    FTables.SlotCounter = 0;
    FTables.GlobalCount = 0;
    FDeclGlobal = true;
    Next();
    const int32_t mainLabel = FTables.Labels.NewLabel();
    UseLabelIn(Emit(bcGoto), false, mainLabel);
    if (IsWord(wProgram) || IsWord(wUnit)) {
        Next();
        ExpectIdent(u"Program name"_qs);
        ExpectSym(';', u";"_qs);
    }
    // The unnamed entry stands for the main program; its label is never placed, so the
    // fix-up gives it the first record.
    FTables.DeclareLocal(QString(), FTables.Labels.NewUserLabel(), Line(), FTok.Col)->Kind = ikProcedure;

    Declarations();

    PlaceLabel(mainLabel);
    const int32_t enter = Emit(bcEnter, 0, -1);
    if (IsWord(wBegin)) {
        Next();
        StatementList({wEnd});
        // The final "end" is the last token read: a "." after it is not part of the program.
        if (!IsWord(wEnd)) FailExpected(u"End"_qs);
    }
    // The frame covers every temporary of the main block, known only now.
    FCode[enter].OperandA = FTables.SlotCounter + 1;
    Emit(bcLeave);

    FInitEntry = CodeSize();
    Emit(bcEnter, 0, 0);
    for (const TPendingArray& a : FGlobalArrays)
        EmitNewArray(a);
    Emit(bcLeave);
}

void THalCompiler::Declarations() {
    while (!AtEnd()) {
        if (IsSym(';')) {
            Next();
        } else if (IsWord(wBegin) || IsWord(wEnd)) {
            return;
        } else if (IsWord(wConst) || IsWord(wResourcestring)) {
            Guarded([this] { ConstSection(); });
        } else if (AtAnyWord({wFunction, wProcedure, wConstructor, wDestructor})) {
            // Constructors and destructors declared in a class get their bodies here too.
            Guarded([this] { Routine(); });
        } else if (IsWord(wImplementation) || IsWord(wInterface)) {
            Next();
        } else if (IsWord(wLabel)) {
            Guarded([this] { LabelSection(); });
        } else if (IsWord(wVar) || IsWord(wThreadvar)) {
            Guarded([this] {
                Next();
                VarSection(true);
            });
        } else if (IsWord(wType)) {
            Guarded([this] { TypeSection(); });
        } else if (IsWord(wUses)) {
            Guarded([this] { UsesClause(); });
        } else if (FTok.Code == tcWord) {
            Guarded([this] { Fail(u"Error in declaration block"_qs); });
        } else {
            Next();
        }
    }
}

void THalCompiler::Guarded(const std::function<void()>& part) {
    if (!FHost.DeclarationsOnly) return part();
    const QString scope = FTables.Scope;
    const int32_t counter = FTables.SlotCounter;
    const bool global = FDeclGlobal;
    const int32_t breakLabel = FTables.Labels.BreakLabel, continueLabel = FTables.Labels.ContinueLabel;
    try {
        part();
        return;
    } catch (const ECompileError& e) {
        FErrors.push_back({FTok.Col, FTok.Line, std::max(0, FTok.ScanChar - FTok.Col + 1), e.Message()});
    } catch (const EDCParserError& e) {
        FErrors.push_back({FTok.Col, FTok.Line, std::max(0, FTok.ScanChar - FTok.Col + 1), e.Message()});
    }
    FTables.Scope = scope;
    FTables.SlotCounter = counter;
    FDeclGlobal = global;
    FInCaseLabel = false;
    FTables.Labels.BreakLabel = breakLabel;
    FTables.Labels.ContinueLabel = continueLabel;
    // The part may have failed on its own first token: move on at least once.
    do
        Next();
    while (!AtEnd() && !AtAnyWord({wFunction, wProcedure, wConstructor, wDestructor}));
}

// ---------------------------------------------------------------- declarations

TScriptValue THalCompiler::ConstantExpression() {
    const TOperand op = Expression();
    if (!op.IsConst) Fail(u"Constant expression expected"_qs);
    return op.Value;
}

int32_t THalCompiler::OrdinalConstant() {
    const TScriptValue v = ConstantExpression();
    try {
        const int64_t i = v.AsInteger();
        if (Fits32(i) && v.Kind() != TScriptValue::vkNull) return static_cast<int32_t>(i);
    } catch (const EScriptError&) {}
    Fail(u"Ordinal type expected"_qs);
}

void THalCompiler::ConstSection() {
    Next();
    while (IsIdent()) {
        const QString name = TokText();
        Next();
        if (IsSym(':')) Fail(u"Typed constants aren't supported"_qs);
        ExpectSym('=', u"="_qs);
        FTables.DeclConsts.DeclareConst(FTables.Scope + name, ConstantExpression());
        while (IsSym(';'))
            Next();
    }
}

void THalCompiler::LabelSection() {
    Next();
    for (;;) {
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

void THalCompiler::UsesClause() {
    Next();
    FUsedUnits.append(ExpectIdent(u"Program name"_qs));
    while (IsSym(',')) {
        Next();
        FUsedUnits.append(ExpectIdent(u"Program name"_qs));
    }
}

int32_t THalCompiler::NewVariable() {
    if (FDeclGlobal) {
        if (FTables.GlobalCount >= cMaxGlobalCount)
            Fail(QStringLiteral("Too many global variables (at most %1)").arg(cMaxGlobalCount));
        ++FTables.GlobalCount;
        return cGlobalBase + FTables.SlotCounter++;
    }
    return FTables.SlotCounter++;
}

void THalCompiler::VarSection(bool declare) {
    if (!IsIdent()) FailExpected(u"Variable name"_qs);
    while (!AtEnd() && FTok.Code != tcWord) {
        if (IsSym(';')) {
            Next();
            continue;
        }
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
        if (IsSym(';')) {
            Next();
            continue;
        }
        Next(); // ':'
        if (IsWord(wArray)) {
            Next();
            if (!IsSym('[')) FailExpectedFound(u"["_qs);
            Next();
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
            for (TIdentListItem* item : group) {
                item->ArrayBounds = bounds;
                (FDeclGlobal ? FGlobalArrays : FLocalArrays).push_back({item->Slot, bounds});
            }
        } else {
            for (TIdentListItem* item : group)
                item->TypeName = TokText();
            Next();
        }
        if (IsWord(wOf)) {
            Next();
            Next();
        }
        ExpectSym(';', u";"_qs);
    }
}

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

void THalCompiler::ClassBody(const QString& className) {
    TRestore<QString> scope(FTables.Scope);
    FTables.Scope = className + u'.';
    FTables.AddClassScope(FTables.Scope);
    if (IsSym('(')) {
        Next();
        ExpectIdent(u"Parent name"_qs);
        ExpectSym(')', u")"_qs);
    }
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
    const bool known = found && (name.contains(u'.') ||
                                 found->FullName.compare(FTables.Scope + name, Qt::CaseInsensitive) == 0);
    if (known && found->Kind == ikVariable)
        throw ECompileError(QStringLiteral("Identifier redeclared: '%1'").arg(name), line, col);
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
    static const int32_t directives[] = {wAbstract, wCdecl,    wDynamic,     wMessage,  wOverload, wOverride,
                                         wPascal,   wRegister, wReintroduce, wSafecall, wStdcall,  wVirtual};
    while (FTok.Code == tcWord &&
           std::find(std::begin(directives), std::end(directives), FTok.Word) != std::end(directives)) {
        Next();
        ExpectSym(';', u";"_qs);
    }
    return routine;
}

int32_t THalCompiler::ParameterList(TIdentListItem* routine, bool isNew, const QString& scope) {
    TRestore<QString> savedScope(FTables.Scope);
    FTables.Scope = scope;
    Next(); // '('
    TParamMode mode = pmValue;
    // The entries made for the parameters (nullptr for a repeated name), in order.
    std::vector<TIdentListItem*> entries;
    std::vector<size_t> group; // indexes into entries of the current group
    QString lastName;
    bool anyDefault = false, groupDefault = false;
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
    if (isNew)
        for (int32_t i = 0; i < count; ++i)
            if (entries[i]) entries[i]->Slot = TSymbolTables::ParamSlot(i, count, routine->Params[i].Mode);
    return count;
}

void THalCompiler::RoutineBody(TIdentListItem* routine) {
    const TNesting nesting(*this);
    if (IsWord(wForward)) {
        Next();
        ExpectSym(';', u";"_qs);
        return;
    }
    if (!FWithBody.insert(routine).second)
        Fail(QStringLiteral("Identifier redeclared: '%1'").arg(routine->FullName));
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
    Declarations();
    FDeclGlobal = true;

    const int32_t label = routine->Slot;
    FTables.Labels.ReferenceLabel(label);
    PlaceLabel(label);
    const int32_t enter = Emit(bcEnter, 0, 0);
    for (const TPendingArray& a : FLocalArrays)
        EmitNewArray(a);
    FRoutineEntries.emplace_back(routine, enter);
    // The return stands at the routine's "end", where a step from its last statement stops,
    // not at whatever follows the routine.
    int32_t endLine = Line(), endChar = Char();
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
    FCode[enter].OperandA = FTables.SlotCounter;
    const int32_t ret = Emit(bcReturn);
    FCode[ret].LineNo = endLine;
    FCode[ret].CharNo = endChar;
    FTables.SlotCounter = savedCounter;
    FDeclGlobal = savedGlobal;
    FLocalArrays = std::move(outerArrays);
}

// ---------------------------------------------------------------- after the compilation

void THalCompiler::CheckRoutineBodies() {
    for (const TIdentListItem* item : FTables.Idents.Items()) {
        if (item->Kind == ikVariable || item->FullName.isEmpty() || FTables.Labels.At(item->Slot).Placed)
            continue;
        throw ECompileError(QStringLiteral("Routine '%1' is declared but has no body").arg(item->FullName),
                            item->DeclLine, item->DeclChar);
    }
}

void THalCompiler::FixUp() {
    // Entries know their routine by its place in the final, sorted table.
    const std::vector<TIdentListItem*> items = FTables.Idents.Items();
    std::vector<std::pair<const TIdentListItem*, int32_t>> indexOf;
    indexOf.reserve(items.size());
    for (const TIdentListItem* item : items)
        indexOf.emplace_back(item, static_cast<int32_t>(indexOf.size()));
    std::sort(indexOf.begin(), indexOf.end());
    for (const auto& [routine, record] : FRoutineEntries) {
        const auto at = std::lower_bound(indexOf.begin(), indexOf.end(), std::make_pair(routine, INT32_MIN));
        if (at == indexOf.end() || at->first != routine)
            throw std::out_of_range("routine entry without an ident");
        FCode[record].OperandB = at->second;
    }
    for (const auto& [record, fieldB] : FLabelFields) {
        int32_t& field = fieldB ? FCode[record].OperandB : FCode[record].OperandA;
        field = FTables.Labels.At(field).Target;
    }
    for (TIdentListItem* item : items)
        if (item->Kind != ikVariable) item->Slot = FTables.Labels.At(item->Slot).Target;
}

void THalCompiler::ThreadJumps() {
    for (const int32_t j : FJumps) {
        TInstruction& jump = FCode[j];
        if (jump.Opcode != bcGoto && jump.Opcode != bcJump) continue;
        const int32_t target = jump.OperandA;
        if (target < 0 || target >= CodeSize()) continue;
        const TInstruction& k = FCode[target];
        if (k.Opcode == bcGoto || k.Opcode == bcJump) {
            jump.OperandA = k.OperandA;
            // A plain branch onto a jump that leaves finally blocks must leave them the same way.
            if (k.Opcode == bcGoto) jump.Opcode = bcGoto;
        } else if (k.Opcode == bcReturn) {
            jump = {0, 0, bcReturn, jump.LineNo, jump.CharNo};
        } else if (target == j + 1) {
            jump = {0, 0, bcNop, jump.LineNo, jump.CharNo};
        }
    }
}

// ---------------------------------------------------------------- expressions

THalCompiler::TOperand THalCompiler::Constant(const TScriptValue& value) {
    TOperand op;
    op.IsConst = true;
    op.Value = value;
    return op;
}

THalCompiler::TOperand THalCompiler::InSlot(int32_t slot) {
    TOperand op;
    op.Slot = slot;
    return op;
}

THalCompiler::TOperand THalCompiler::Expression() {
    TOperand left = Comparison();
    for (;;) {
        if (IsSym('&')) {
            Next();
            if (IsSym('&')) Next();
            left = ShortCircuit(left, true, &THalCompiler::Comparison);
        } else if (IsSym('|')) {
            Next();
            if (IsSym('|')) Next();
            left = ShortCircuit(left, false, &THalCompiler::Comparison);
        } else {
            return left;
        }
    }
}

THalCompiler::TOperand THalCompiler::Comparison() {
    const TOperand left = Additive();
    int32_t code = 0;
    if (IsSym('=')) {
        code = bcEqual;
        Next();
    } else if (IsSym('<')) {
        Next();
        code = bcLess;
        if (IsSym('=')) {
            code = bcLessEq;
            Next();
        } else if (IsSym('>')) {
            code = bcNotEqual;
            Next();
        }
    } else if (IsSym('>')) {
        Next();
        code = bcGreater;
        if (IsSym('=')) {
            code = bcGreaterEq;
            Next();
        }
    }
    return code ? Binary(left, code, &THalCompiler::Additive) : left;
}

THalCompiler::TOperand THalCompiler::Additive() {
    TOperand left = Term();
    for (;;) {
        if (IsSym('+') || IsSym('-')) {
            const int32_t code = IsSym('+') ? bcAdd : bcSub;
            Next();
            left = Binary(left, code, &THalCompiler::Term);
        } else if (IsWord(wOr)) {
            Next();
            left = ShortCircuit(left, false, &THalCompiler::Term);
        } else if (IsWord(wXor)) {
            Next();
            left = Binary(left, bcXor, &THalCompiler::Term);
        } else {
            return left;
        }
    }
}

THalCompiler::TOperand THalCompiler::Term() {
    TOperand left = Factor();
    for (;;) {
        int32_t code = 0;
        if (IsSym('*'))
            code = bcMul;
        else if (IsSym('/'))
            code = bcDivide;
        else if (IsWord(wDiv))
            code = bcIntDiv;
        else if (IsWord(wMod))
            code = bcMod;
        else if (IsWord(wShl))
            code = bcShl;
        else if (IsWord(wShr))
            code = bcShr;
        else if (IsWord(wLike))
            code = bcLike;
        if (code) {
            Next();
            left = Binary(left, code, &THalCompiler::Factor);
        } else if (IsWord(wAnd)) {
            Next();
            left = ShortCircuit(left, true, &THalCompiler::Factor);
        } else if (IsWord(wBetween)) {
            Next();
            left = Between(left);
        } else {
            return left;
        }
    }
}

THalCompiler::TOperand THalCompiler::Fold(int32_t code, const TScriptValue& a, const TScriptValue& b) {
    try {
        return Constant(VariantBinary(code, a, b));
    } catch (const EDivisionByZero&) {
        Fail(u"Division by zero"_qs);
    } catch (const EScriptError&) {
        Fail(u"Operator not applicable to this operand type"_qs);
    }
}

THalCompiler::TOperand THalCompiler::Binary(TOperand left, int32_t code, TLevel level) {
    const int32_t before = CodeSize();
    const int32_t slotBefore = FTables.SlotCounter;
    const TOperand right = (this->*level)();
    if (right.IsConst && left.IsConst) return Fold(code, left.Value, right.Value);
    if (right.IsConst) {
        const TScriptValue& c = right.Value;
        if (code == bcDivide && IsNumberValue(c)) {
            if (c.AsReal() == 0) Fail(u"Division by zero"_qs);
            Emit(bcConstForm + bcMul, left.Slot, FTables.AddConst(TScriptValue(1.0 / c.AsReal())));
        } else if (code == bcAdd && IsNumberValue(c) && c.AsReal() == 1) {
            Emit(bcInc, left.Slot);
        } else {
            Emit(bcConstForm + code, left.Slot, FTables.AddConst(c));
        }
        return left;
    }
    int32_t b = right.Slot;
    // A variable read only to be an operand is read in place.
    if (CodeSize() == before + 1 && FCode.back().Opcode == bcMove && FCode.back().OperandA == right.Slot &&
        right.Slot == slotBefore && FTables.SlotCounter == slotBefore + 1) {
        b = FCode.back().OperandB;
        FCode.pop_back();
        FTables.SlotCounter = slotBefore;
    }
    const int32_t a = ToSlot(left);
    Emit(code, a, b);
    return InSlot(a);
}

THalCompiler::TOperand THalCompiler::ShortCircuit(TOperand left, bool isAnd, TLevel level) {
    const int32_t code = isAnd ? bcAnd : bcOr;
    if (left.IsConst) {
        // False and ..., True or ...: the right side is read but never runs.
        if (left.Value.Kind() == TScriptValue::vkBoolean && left.Value.AsBoolean() != isAnd) {
            const int32_t before = CodeSize();
            const int32_t slotMark = FTables.SlotCounter;
            const TOperand right = (this->*level)();
            if (right.IsConst) return Fold(code, left.Value, right.Value);
            FCode.resize(before);
            std::erase_if(FLabelFields, [before](const auto& f) { return f.first >= before; });
            std::erase_if(FReceivers, [before](const auto& r) { return r.first >= before; });
            FTables.SlotCounter = slotMark;
            return left;
        }
        return Binary(left, code, level);
    }
    const int32_t skip = FTables.Labels.NewLabel();
    UseLabelIn(Emit(isAnd ? bcJumpIfFalse : bcJumpIfTrue, left.Slot), true, skip);
    const TOperand result = Binary(left, code, level);
    PlaceLabel(skip);
    return result;
}

THalCompiler::TOperand THalCompiler::Between(TOperand left) {
    const int32_t low = ToSlot(Factor());
    ExpectWord(wAnd, u"And"_qs);
    const int32_t high = ToSlot(Factor());
    const int32_t a = ToSlot(left);
    Emit(bcBetween, a, low);
    PackAll({high});
    return InSlot(a);
}

THalCompiler::TOperand THalCompiler::Factor() {
    const TNesting nesting(*this);
    switch (FTok.Code) {
    case tcInteger:
    case tcReal:
    case tcString: {
        const TScriptValue v = FTok.Value;
        Next();
        return Constant(v);
    }
    case tcIdent:
        return IdentFactor();
    case tcWord:
        if (IsWord(wNil)) {
            Next();
            return Constant(TScriptValue(int32_t{0}));
        }
        if (IsWord(wNot)) {
            Next();
            const TOperand op = Factor();
            if (!op.IsConst) {
                Emit(bcNot, op.Slot);
                return op;
            }
            try {
                return Constant(VariantNot(op.Value));
            } catch (const EScriptError&) {
                Fail(u"Operator not applicable to this operand type"_qs);
            }
        }
        break;
    case tcSymbol:
        if (IsSym('(')) {
            Next();
            const TOperand op = Expression();
            ExpectSym(')', u")"_qs);
            return InSlot(ToSlot(op));
        }
        if (IsSym('-')) {
            Next();
            const TOperand op = Factor();
            if (!op.IsConst) {
                Emit(bcNeg, op.Slot);
                return op;
            }
            try {
                return Constant(VariantNeg(op.Value));
            } catch (const EScriptError&) {
                Fail(u"Operator not applicable to this operand type"_qs);
            }
        }
        if (IsSym('+')) {
            Next();
            return Factor();
        }
        if (IsSym('[')) return ArrayConstructor();
        if (IsSym('#')) {
            Next();
            if (FTok.Code != tcInteger) Fail(u"String constant declaration error"_qs);
            const auto code = static_cast<char16_t>(FTok.Value.AsInteger() & 0xFF);
            Next();
            return Constant(TScriptValue(QString(QChar(code))));
        }
        if (IsSym('$')) {
            // "$ 1F": the digits after the blank are hexadecimal.
            Next();
            bool ok = false;
            const qulonglong v = FTok.Code == tcInteger ? TokText().toULongLong(&ok, 16) : 0;
            if (!ok || v > static_cast<qulonglong>(INT64_MAX)) Fail(u"Hex constant declaration error"_qs);
            Next();
            return Constant(TScriptValue(static_cast<int64_t>(v)));
        }
        break;
    default:
        break;
    }
    FailExpectedFound(u"Expression"_qs);
}

THalCompiler::TOperand THalCompiler::ArrayConstructor() {
    Next(); // '['
    const int32_t list = NewTemp();
    if (IsSym(']')) FailExpectedFound(u"Expression"_qs);
    std::vector<int32_t> elements;
    for (;;) {
        elements.push_back(ToSlot(Expression()));
        if (IsSym(']')) break;
        if (!IsSym(',')) FailExpected(u"Comma"_qs);
        Next();
    }
    Next();
    Emit(bcNewList, list, static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) {
        Emit(bcListPut, static_cast<int32_t>(i), elements[i]);
        PackAll({0, list});
    }
    return InSlot(list);
}

THalCompiler::TOperand THalCompiler::Intrinsic(int32_t opcode, double (*fold)(double)) {
    ExpectSym('(', u"("_qs);
    const TOperand arg = Expression();
    ExpectSym(')', u")"_qs);
    if (!arg.IsConst) {
        Emit(opcode, arg.Slot);
        return arg;
    }
    double folded = 0;
    try {
        folded = fold(arg.Value.AsReal());
    } catch (const EScriptError&) {
        Fail(u"Operator not applicable to this operand type"_qs);
    }
    if (std::isfinite(folded)) return Constant(TScriptValue(folded));
    // Outside the routine's domain: the run raises the error a computed argument would.
    const int32_t slot = ToSlot(arg);
    Emit(opcode, slot);
    return InSlot(slot);
}

THalCompiler::TOperand THalCompiler::IdentFactor() {
    const QString name = TokText();
    const char* start = FTok.Raw.data();
    if (IsIdent("True") || IsIdent("False")) {
        Next();
        return Constant(TScriptValue(name.compare(u"True"_qs, Qt::CaseInsensitive) == 0));
    }
    if (TIdentListItem* item = LookupHere(name)) {
        Next();
        if (item->Kind == ikProcedure) Fail(u"Invalid procedure usage"_qs);
        if (item->Kind == ikFunction) return Postfix(CallRoutine(item).Slot, start);
        if (IsSym('(')) return Postfix(CallProcVar(item->Slot).Slot, start);
        const int32_t t = NewTemp();
        Emit(bcMove, t, item->Slot);
        FLastWasVariable = true;
        return Postfix(t, start);
    }
    TScriptValue value;
    if (FTables.DeclConsts.LookupScoped(FTables.Scope, name, value)) {
        Next();
        if (IsSym('[')) return Postfix(LoadConst(value), start);
        return Constant(value);
    }
    if (IsIdent("Unassigned")) {
        Next();
        return Constant(TScriptValue());
    }
    if (const TRegisteredConstInfo* c = FindConstant(name)) {
        Next();
        return Constant(c->Value);
    }
    if (FHost.ResolveConstant && FHost.ResolveConstant(name, value)) {
        Next();
        return Constant(value);
    }
    struct TIntrinsic {
        const char* Name;
        int32_t Opcode;
        double (*Fold)(double);
    };
    static const TIntrinsic intrinsics[] = {
        {"COS", bcCos, [](double x) { return std::cos(x); }},
        {"SIN", bcSin, [](double x) { return std::sin(x); }},
        {"EXP", bcExp, [](double x) { return std::exp(x); }},
        {"LN", bcLn, [](double x) { return std::log(x); }},
        {"ARCTAN", bcArcTan, [](double x) { return std::atan(x); }},
        {"SQR", bcSqr, [](double x) { return x * x; }},
        {"SQRT", bcSqrt, [](double x) { return std::sqrt(x); }},
    };
    for (const TIntrinsic& f : intrinsics)
        if (IsIdent(f.Name)) {
            Next();
            return Intrinsic(f.Opcode, f.Fold);
        }
    if (IsIdent("Evaluate")) {
        Next();
        const int32_t slot = ToSlot(Factor());
        Emit(bcEvaluate, slot);
        return InSlot(slot);
    }
    Next();
    if (IsSym('(') && FindClassByName(name)) {
        Next();
        const int32_t slot = ToSlot(Factor());
        ExpectSym(')', u")"_qs);
        return Postfix(slot, start);
    }
    CheckUnknown(name);
    return Postfix(RunTimeName(name, false)->Slot, start);
}

QString THalCompiler::SourceBetween(const char* from, const char* to) const {
    const char* begin = FText.constData();
    const char* end = begin + FText.size();
    if (!from || !to || from < begin || to > end || from >= to) return {};
    return QString::fromUtf8(from, to - from).simplified();
}

void THalCompiler::CheckUnknown(const QString& name) {
    if (!FHost.CheckUnknownNames) return;
    if (FHost.IsUserVariable && FHost.IsUserVariable(name)) return;
    if (IsRoutineName(name) || IsVariableName(name) || IsConstantName(name) || IsClassName(name) ||
        IsPropertyName(name) || IsNamedItem(name))
        return;
    Fail(QStringLiteral("Unknown identifier: %1").arg(name));
}

THalCompiler::TOperand THalCompiler::Postfix(int32_t slot, const char* start) {
    for (;;) {
        if (IsSym('.')) {
            const char* dot = FTok.Raw.data();
            Next();
            Emit(bcPushObject, slot);
            slot = MemberChain(false, start, dot)->Slot;
        } else if (IsSym('[')) {
            Next();
            const std::vector<int32_t> indexes = IndexList(']');
            Emit(bcIndexN, static_cast<int32_t>(indexes.size()), slot);
            PackAll(indexes);
            slot = indexes.front();
        } else {
            return InSlot(slot);
        }
    }
}

std::vector<int32_t> THalCompiler::IndexList(char closer) {
    std::vector<int32_t> found;
    for (;;) {
        found.push_back(ToSlot(Expression()));
        if (IsSym(closer)) break;
        if (!IsSym(',')) FailExpected(QString(QLatin1Char(closer)));
        Next();
    }
    Next();
    return found;
}

std::vector<int32_t> THalCompiler::Arguments() {
    std::vector<int32_t> args;
    if (!IsSym('(') && !IsSym('[')) return args;
    const char closer = IsSym('(') ? ')' : ']';
    Next();
    if (IsSym(closer)) {
        Next();
        return args;
    }
    for (;;) {
        const int32_t before = CodeSize();
        FLastWasVariable = false;
        args.push_back(ToSlot(Expression()));
        // A plain variable goes by reference, so the callee can change it.
        if (CodeSize() == before + 1 && FLastWasVariable && FCode.back().Opcode == bcMove)
            FCode.back().Opcode = bcMakeRef;
        FLastWasVariable = false;
        if (IsSym(',')) {
            Next();
            continue;
        }
        if (IsSym(')') || IsSym(']')) {
            if (!IsSym(closer)) FailExpected(QString(QLatin1Char(closer)));
            Next();
            return args;
        }
        Fail(u") or  ] expected"_qs);
    }
}

std::optional<THalCompiler::TOperand> THalCompiler::ByName(int32_t nameIndex, bool member, bool statement,
                                                           const QString& receiver) {
    std::vector<int32_t> args = Arguments();
    const auto keepReceiver = [&] {
        if (member && !receiver.isEmpty()) FReceivers[CodeSize() - 1] = receiver;
    };
    if (statement && AtAssignment()) {
        args.push_back(ToSlot(Expression()));
        Emit(bcPutMember, nameIndex, static_cast<int32_t>(args.size()));
        keepReceiver();
        PackAll(args);
        return std::nullopt;
    }
    const int32_t result = NewTemp();
    if (args.empty()) {
        Emit(member ? bcGetMember : bcGetByName, result, nameIndex);
        keepReceiver();
    } else {
        Emit(member ? bcCallMember : bcCallByName, result, static_cast<int32_t>(args.size()));
        keepReceiver();
        args.insert(args.begin(), nameIndex);
        PackAll(args);
    }
    return InSlot(result);
}

std::optional<THalCompiler::TOperand> THalCompiler::RunTimeName(const QString& name, bool statement) {
    const std::optional<TOperand> value = ByName(FTables.NameIndex(name), false, statement);
    Emit(bcPopObject);
    return value;
}

std::optional<THalCompiler::TOperand> THalCompiler::MemberChain(bool statement, const char* start,
                                                                const char* dot) {
    for (;;) {
        if (!IsIdent() && FTok.Code != tcWord) FailExpected(u"Identifier"_qs);
        const int32_t nameIndex = FTables.NameIndex(TokText());
        Next();
        const std::optional<TOperand> value = ByName(nameIndex, true, statement, SourceBetween(start, dot));
        // Each further member works on the previous one's result.
        if (value && IsSym('.')) {
            dot = FTok.Raw.data();
            Next();
            continue;
        }
        Emit(bcPopObject);
        return value;
    }
}

THalCompiler::TOperand THalCompiler::CallRoutine(TIdentListItem* routine) {
    const bool isFunction = routine->Kind == ikFunction;
    if (isFunction) Emit(bcPushEmpty);
    const auto count = static_cast<int32_t>(routine->Params.size());
    const auto defaults = static_cast<int32_t>(routine->Defaults.size());
    auto pushDefault = [&](int32_t i) { Emit(bcPushConst, routine->Defaults[i - (count - defaults)]); };
    if (count > 0 && IsSym('(')) {
        Next();
        int32_t i = 0;
        for (; i < count; ++i) {
            if (i > 0) {
                if (IsSym(')') && i >= count - defaults) break;
                if (!IsSym(',')) FailExpected(u"Comma"_qs);
                Next();
            }
            if (routine->Params[i].Mode == pmVar) {
                if (!IsIdent()) FailExpected(u"Variable name"_qs);
                const TIdentListItem* v = LookupHere(TokText());
                if (!v || v->Kind != ikVariable)
                    Fail(QStringLiteral("Variable <%1> not defined").arg(TokText()));
                Next();
                Emit(bcPushRef, v->Slot);
            } else {
                Emit(bcPush, ToSlot(Expression()));
            }
        }
        for (; i < count; ++i)
            pushDefault(i);
        ExpectSym(')', u")"_qs);
    } else if (count > 0) {
        if (defaults < count) Fail(u"Bad parameters count"_qs);
        for (int32_t i = 0; i < count; ++i)
            pushDefault(i);
    } else if (IsSym('(')) {
        Next();
        ExpectSym(')', u")"_qs);
    }
    UseLabelIn(Emit(bcCall), false, routine->Slot);
    if (!isFunction) return InSlot(-1);
    const int32_t result = NewTemp();
    Emit(bcPop, result);
    return InSlot(result);
}

THalCompiler::TOperand THalCompiler::CallProcVar(int32_t slot) {
    Next(); // '('
    Emit(bcPushEmpty);
    std::vector<int32_t> args;
    if (!IsSym(')'))
        args = IndexList(')');
    else
        Next();
    Emit(bcCallExternal, slot, static_cast<int32_t>(args.size()));
    PackAll(args);
    const int32_t result = NewTemp();
    Emit(bcPop, result);
    return InSlot(result);
}

// ---------------------------------------------------------------- statements

bool THalCompiler::AtAnyWord(std::initializer_list<int32_t> words) const {
    return FTok.Code == tcWord && std::find(words.begin(), words.end(), FTok.Word) != words.end();
}

void THalCompiler::StatementList(std::initializer_list<int32_t> closers) {
    while (!AtEnd() && !AtAnyWord(closers)) {
        // A closing word of another construct: the caller says what was expected.
        if (AtAnyWord({wEnd, wElse, wUntil, wExcept, wFinally})) return;
        if (Statement()) continue;
        if (IsSym(';')) {
            Next();
            continue;
        }
        if (IsWord(wEnd) || IsWord(wUntil) || IsSym(':') || AtAnyWord(closers)) continue;
        FailExpected(u";"_qs);
    }
}

bool THalCompiler::Statement() {
    const TNesting nesting(*this);
    switch (FTok.Code) {
    case tcIdent:
        return IdentStatement();
    case tcSymbol:
        if (IsSym(';')) return false;
        break;
    case tcWord:
        switch (FTok.Word) {
        case wBegin:
            Next();
            StatementList({wEnd});
            ExpectWord(wEnd, u"End"_qs);
            return false;
        case wIf:
            IfStatement();
            return false;
        case wWhile:
            WhileStatement();
            return false;
        case wRepeat:
            RepeatStatement();
            return false;
        case wFor:
            ForStatement();
            return false;
        case wCase:
            CaseStatement();
            return false;
        case wWith:
            WithStatement();
            return false;
        case wTry:
            TryStatement();
            return false;
        case wRaise:
            Next();
            Emit(bcRaise, IsSym('(') ? ToSlot(Factor()) : -1);
            return false;
        case wExit:
            Next();
            Emit(bcReturn);
            return false;
        case wBreak:
        case wContinue:
            LoopJump(IsWord(wBreak));
            return false;
        case wGoto:
            GotoStatement();
            return false;
        case wOut:
            // Its raw text has no meaning when the program runs.
            Fail(u"The out statement is not supported"_qs);
        // The statement before these words is empty.
        case wEnd:
        case wElse:
        case wUntil:
        case wExcept:
        case wFinally:
            return false;
        default:
            break;
        }
        break;
    default:
        break;
    }
    Fail(QStringLiteral("Unknown identifier: %1").arg(AtEnd() ? u"end of file"_qs : TokText()));
}

int32_t THalCompiler::VariableSlot() {
    if (!IsIdent()) FailExpected(u"Variable name"_qs);
    const TIdentListItem* v = LookupHere(TokText());
    if (!v || v->Kind != ikVariable) Fail(QStringLiteral("Variable <%1> not defined").arg(TokText()));
    Next();
    return v->Slot;
}

bool THalCompiler::IdentStatement() {
    const QString name = TokText();
    struct TUnary {
        const char* Name;
        int32_t Opcode;
    };
    static const TUnary unary[] = {
        {"Evaluate", bcEvaluate}, {"UseUnit", bcUseUnit}, {"UnloadUnit", bcUnloadUnit}};
    for (const TUnary& u : unary)
        if (IsIdent(u.Name)) {
            Next();
            Emit(u.Opcode, ToSlot(Expression()));
            return false;
        }
    if (IsIdent("Inc") || IsIdent("Dec")) {
        const bool inc = IsIdent("Inc");
        Next();
        ExpectSym('(', u"("_qs);
        const int32_t slot = VariableSlot();
        if (IsSym(',')) {
            Next();
            Emit(inc ? bcIncBy : bcDecBy, slot, ToSlot(Expression()));
        } else {
            Emit(inc ? bcInc : bcDec, slot);
        }
        ExpectSym(')', u")"_qs);
        return false;
    }
    TIdentListItem* item = LookupHere(name);
    const char* start = FTok.Raw.data();
    Next();
    if (IsSym(':') || (FHost.EqualsAssignment && IsSym('='))) {
        if (IsSym(':')) {
            if (const TIdentListItem* label = FTables.UserLabels.Find(name)) {
                Next();
                PlaceLabel(label->Slot);
                return true;
            }
        }
        if (!item || item->Kind != ikVariable) {
            if (!item) CheckUnknown(name);
            RunTimeName(name, true);
            return false;
        }
        AtAssignment();
        Assignment(item->Slot);
        return false;
    }
    int32_t slot;
    if (item) {
        if (item->Kind == ikProcedure) {
            CallRoutine(item);
            return false;
        }
        slot = item->Kind == ikFunction ? CallRoutine(item).Slot : item->Slot;
    } else if (IsSym('(') && FindClassByName(name)) {
        Next();
        slot = ToSlot(Factor());
        ExpectSym(')', u")"_qs);
    } else {
        CheckUnknown(name);
        const std::optional<TOperand> value = RunTimeName(name, true);
        if (!value) return false;
        slot = value->Slot;
    }
    if (IsSym('('))
        CallProcVar(slot);
    else
        StatementPostfix(slot, start);
    return false;
}

void THalCompiler::Assignment(int32_t slot) {
    const int32_t before = CodeSize();
    const int32_t value = ToSlot(Expression());
    const int32_t emitted = CodeSize() - before;
    const bool lastTemp = value == FTables.SlotCounter - 1;
    if (emitted == 1) {
        TInstruction& r = FCode.back();
        if ((r.Opcode == bcLoadConst || r.Opcode == bcMove || r.Opcode == bcLoadInt) && r.OperandA == value) {
            r.OperandA = slot;
            if (lastTemp) --FTables.SlotCounter;
            return;
        }
    }
    if (emitted == 2) {
        TInstruction& first = FCode[before];
        const TInstruction& second = FCode[before + 1];
        if (first.Opcode == bcMove && first.OperandB == slot && first.OperandA == value && lastTemp &&
            second.OperandA == value && ExtensionRecords(FCode, before + 1) == 0) {
            // V := V op W works on V itself.
            first = {slot, second.OperandB, second.Opcode, second.LineNo, second.CharNo};
            FCode.pop_back();
            --FTables.SlotCounter;
            return;
        }
    }
    Emit(bcMove, slot, value);
}

void THalCompiler::StatementPostfix(int32_t slot, const char* start) {
    for (;;) {
        if (IsSym('.')) {
            const char* dot = FTok.Raw.data();
            Next();
            Emit(bcPushObject, slot);
            const std::optional<TOperand> member = MemberChain(true, start, dot);
            if (!member) return;
            slot = member->Slot;
        } else if (IsSym('[')) {
            Next();
            std::vector<int32_t> indexes = IndexList(']');
            const auto n = static_cast<int32_t>(indexes.size());
            if (AtAssignment()) {
                const int32_t value = ToSlot(Expression());
                if (n == 1) {
                    Emit(bcIndexPut, indexes[0], slot);
                    PackAll({value});
                } else {
                    Emit(bcIndexPutN, n, slot);
                    indexes.push_back(value);
                    PackAll(indexes);
                }
                return;
            }
            const int32_t copy = NewTemp();
            Emit(bcMove, copy, slot);
            if (n == 1) {
                Emit(bcIndex, indexes[0], copy);
            } else {
                Emit(bcIndexN, n, copy);
                PackAll(indexes);
            }
            slot = indexes[0];
        } else {
            return;
        }
    }
}

void THalCompiler::IfStatement() {
    Next();
    const int32_t elseLabel = FTables.Labels.NewLabel();
    const int32_t before = CodeSize();
    const int32_t slotMark = FTables.SlotCounter;
    const TOperand c = Expression();
    bool fused = false;
    if (!c.IsConst && CodeSize() == before + 2) {
        TInstruction& read = FCode[before];
        TInstruction& test = FCode[before + 1];
        const bool constForm = test.Opcode > bcConstForm;
        const int32_t op = constForm ? test.Opcode - bcConstForm : test.Opcode;
        if (read.Opcode == bcMove && op >= bcGreaterEq && op <= bcLess && test.OperandA == read.OperandA &&
            read.OperandA == c.Slot) {
            static const int32_t skips[] = {bcSkipIfGreaterEq, bcSkipIfEqual,   bcSkipIfLessEq,
                                            bcSkipIfNotEqual,  bcSkipIfGreater, bcSkipIfLess};
            read = {read.OperandB, test.OperandB, skips[op - bcGreaterEq] + (constForm ? bcConstForm : 0),
                    read.LineNo, read.CharNo};
            test = {0, 0, bcJump, test.LineNo, test.CharNo};
            UseLabelIn(before + 1, false, elseLabel);
            FJumps.push_back(before + 1);
            FTables.SlotCounter = slotMark;
            fused = true;
        }
    }
    if (!fused) UseLabelIn(Emit(bcJumpIfNot, ToSlot(c)), true, elseLabel);
    ExpectWord(wThen, u"Then"_qs);
    Statement();
    if (IsWord(wElse)) {
        Next();
        const int32_t endLabel = FTables.Labels.NewLabel();
        BranchTo(endLabel);
        PlaceLabel(elseLabel);
        Statement();
        PlaceLabel(endLabel);
    } else {
        PlaceLabel(elseLabel);
    }
}

void THalCompiler::WhileStatement() {
    Next();
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t cont = FTables.Labels.NewLabel(), exit = FTables.Labels.NewLabel();
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    PlaceLabel(cont);
    UseLabelIn(Emit(bcJumpIfNot, ToSlot(Expression())), true, exit);
    ExpectWord(wDo, u"Do"_qs);
    Statement();
    JumpTo(cont);
    PlaceLabel(exit);
}

void THalCompiler::RepeatStatement() {
    Next();
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t top = FTables.Labels.NewLabel(), cont = FTables.Labels.NewLabel(),
                  exit = FTables.Labels.NewLabel();
    PlaceLabel(top);
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    StatementList({wUntil});
    ExpectWord(wUntil, u"Until"_qs);
    PlaceLabel(cont);
    UseLabelIn(Emit(bcJumpIfNot, ToSlot(Expression())), true, top);
    PlaceLabel(exit);
}

void THalCompiler::ForStatement() {
    Next();
    const int32_t counter = VariableSlot();
    ExpectSym(':', u":"_qs);
    ExpectSym('=', u"="_qs);
    Assignment(counter);
    TRestore<int32_t> savedBreak(FTables.Labels.BreakLabel), savedContinue(FTables.Labels.ContinueLabel);
    const int32_t body = FTables.Labels.NewLabel(), cont = FTables.Labels.NewLabel(),
                  exit = FTables.Labels.NewLabel(), test = FTables.Labels.NewLabel();
    FTables.Labels.ContinueLabel = cont;
    FTables.Labels.BreakLabel = exit;
    if (!IsWord(wTo) && !IsWord(wDownto)) Fail(u"TO or  DOWNTO expected"_qs);
    const bool down = IsWord(wDownto);
    Next();
    const int32_t before = CodeSize();
    const int32_t slotMark = FTables.SlotCounter;
    int32_t limit = ToSlot(Expression());
    bool immediate = false;
    if (CodeSize() == before + 1 && FCode.back().Opcode == bcLoadInt) {
        limit = FCode.back().OperandB;
        FCode.pop_back();
        FTables.SlotCounter = slotMark;
        immediate = true;
    }
    ExpectWord(wDo, u"Do"_qs);
    JumpTo(test);
    PlaceLabel(body);
    Statement();
    PlaceLabel(cont);
    Emit(down ? bcDec : bcInc, counter);
    PlaceLabel(test);
    if (down)
        Emit(immediate ? bcSkipIfLessImm : bcSkipIfLess, counter, limit);
    else
        Emit(immediate ? bcSkipIfGreaterImm : bcSkipIfGreater, counter, limit);
    BranchTo(body);
    PlaceLabel(exit);
}

TScriptValue THalCompiler::CaseLabelConstant() {
    TRestore<bool> flag(FInCaseLabel);
    FInCaseLabel = true;
    return ConstantExpression();
}

void THalCompiler::CaseStatement() {
    Next();
    const int32_t endLabel = FTables.Labels.NewLabel();
    const int32_t value = ToSlot(Expression());
    ExpectWord(wOf, u"OF"_qs);
    while (!AtEnd() && !IsWord(wEnd)) {
        if (IsWord(wElse)) {
            Next();
            StatementList({wEnd});
            break;
        }
        const int32_t body = FTables.Labels.NewLabel(), next = FTables.Labels.NewLabel();
        for (;;) {
            const TScriptValue low = CaseLabelConstant();
            const int32_t lowIndex = FTables.AddConst(low);
            int32_t skip = -1;
            if (IsSym('.')) {
                Next();
                ExpectSym('.', u"."_qs);
                const TScriptValue high = CaseLabelConstant();
                if (Fold(bcLess, high, low).Value.AsBoolean()) Fail(u"Low bound exceeds high bound"_qs);
                skip = FTables.Labels.NewLabel();
                Emit(bcConstForm + bcSkipIfGreaterEq, value, lowIndex);
                BranchTo(skip);
                Emit(bcConstForm + bcSkipIfGreater, value, FTables.AddConst(high));
                BranchTo(body);
            }
            if (!IsSym(',') && !IsSym(':')) Fail(u", or  : expected"_qs);
            Emit(bcConstForm + bcSkipIfNotEqual, value, lowIndex);
            BranchTo(body);
            if (skip >= 0) PlaceLabel(skip);
            const bool more = IsSym(',');
            Next();
            if (!more) break;
        }
        BranchTo(next);
        PlaceLabel(body);
        Statement();
        BranchTo(endLabel);
        if (IsSym(';')) Next();
        PlaceLabel(next);
    }
    ExpectWord(wEnd, u"END"_qs);
    PlaceLabel(endLabel);
}

void THalCompiler::WithStatement() {
    Next();
    int32_t pushed = 0;
    for (;;) {
        Emit(bcPushWith, ToSlot(Expression()));
        ++pushed;
        if (!IsSym(',')) break;
        Next();
    }
    ExpectWord(wDo, u"Do"_qs);
    const int32_t finallyLabel = FTables.Labels.NewLabel(), endLabel = FTables.Labels.NewLabel();
    UseLabelIn(Emit(bcTry, 0, 0), false, finallyLabel);
    Statement();
    Emit(bcClearPending);
    PlaceLabel(finallyLabel);
    Emit(bcPopTry);
    for (int32_t i = 0; i < pushed; ++i)
        Emit(bcPopWith);
    Emit(bcEndFinally);
    PlaceLabel(endLabel);
}

void THalCompiler::TryStatement() {
    Next();
    const int32_t handler = FTables.Labels.NewLabel(), endLabel = FTables.Labels.NewLabel();
    const int32_t tryRecord = Emit(bcTry, 0, 1);
    UseLabelIn(tryRecord, false, handler);
    StatementList({wExcept, wFinally, wEnd});
    if (IsWord(wExcept)) {
        Next();
        Emit(bcPopTry);
        JumpTo(endLabel);
        PlaceLabel(handler);
        StatementList({wEnd});
        PlaceLabel(endLabel);
    } else if (IsWord(wFinally)) {
        Next();
        FCode[tryRecord].OperandB = 0;
        Emit(bcClearPending);
        PlaceLabel(handler);
        Emit(bcPopTry);
        StatementList({wEnd});
        Emit(bcEndFinally);
        PlaceLabel(endLabel);
    } else {
        FailExpected(u"EXCEPT or FINALLY"_qs);
    }
    ExpectWord(wEnd, u"End"_qs);
}

void THalCompiler::LoopJump(bool isBreak) {
    const int32_t label = isBreak ? FTables.Labels.BreakLabel : FTables.Labels.ContinueLabel;
    if (label < 0) Fail(isBreak ? u"Break outside of loop"_qs : u"Continue outside of loop"_qs);
    Next();
    JumpTo(label);
}

void THalCompiler::GotoStatement() {
    Next();
    if (!IsIdent()) FailExpected(u"Label name"_qs);
    const TIdentListItem* label = FTables.UserLabels.Find(TokText());
    if (!label) Fail(QStringLiteral("Label <%1> not defined").arg(TokText()));
    Next();
    FTables.Labels.ReferenceLabel(label->Slot);
    JumpTo(label->Slot);
}
