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

namespace {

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
    // A Currency (a unit's constant) is pooled as any constant but the plain numbers, so that
    // it stays a Currency.
    if (v.Subtype() == TScriptValue::stCurrency) {
        Emit(bcLoadConst, t, FTables.AddConst(v));
    } else if (v.Kind() == TScriptValue::vkInteger && Fits32(v.AsInteger())) {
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
