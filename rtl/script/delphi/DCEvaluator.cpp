#include "rtl/script/delphi/DCEvaluator.h"

#include <algorithm>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCVariantOps.h"

// ---------------------------------------------------------------- invoking by name

TScriptResult InvokeByName(IScriptObject* object, const QString& name,
                           std::vector<TScriptValue>& argsLastFirst, uint16_t flags, TScriptValue& value,
                           bool& handled, TExcepInfo& info) {
    handled = false;
    if (!object) return S_SCRIPT_OK;
    value = TScriptValue();
    const int32_t id = object->GetIDOfName(name);
    if (id == cUnknownDispID) return DISP_E_UNKNOWNNAME;
    const TScriptResult code = object->Invoke(id, flags, argsLastFirst, &value, &info);
    handled = code == S_SCRIPT_OK;
    return code;
}

bool TryInvokeByName(IScriptObject* object, const QString& name, std::vector<TScriptValue>& argsLastFirst,
                     QString& errorText, TScriptValue& value) {
    bool handled = false;
    TExcepInfo info;
    const TScriptResult code = InvokeByName(object, name, argsLastFirst,
                                            DISPATCH_METHOD | DISPATCH_PROPERTYGET, value, handled, info);
    if (handled && code == S_SCRIPT_OK) {
        errorText.clear();
        return true;
    }
    errorText = info.Description;
    return false;
}

void CallRoutineByName(TDelphiRunner& runner, const QString& name, int32_t& cachedIndex,
                       TScriptValue& value) {
    THalCompiler* compiler = runner.Compiler();
    TBinProg* program = runner.Program();
    if (!compiler || !program) return;
    const std::vector<const TIdentListItem*> idents = std::as_const(compiler->Tables()).Idents.Items();
    const TIdentListItem* ident = nullptr;
    if (cachedIndex >= 0 && cachedIndex < static_cast<int32_t>(idents.size()) &&
        idents[static_cast<size_t>(cachedIndex)]->FullName.compare(name, Qt::CaseInsensitive) == 0) {
        ident = idents[static_cast<size_t>(cachedIndex)];
    } else {
        cachedIndex = compiler->Tables().Idents.IndexOf(name);
        if (cachedIndex >= 0) ident = idents[static_cast<size_t>(cachedIndex)];
    }
    if (!ident || ident->Kind == ikVariable || ident->FullName.isEmpty()) return;
    program->CallProc(ident->Slot, {}, ident, &value);
}

// ---------------------------------------------------------------- evaluator

namespace {

// The text of a literal such as 'It''s'#13#10'x'.
QString LiteralText(const QString& literal) {
    QString out;
    qsizetype i = 0;
    while (i < literal.size()) {
        if (literal[i] == u'\'') {
            ++i;
            while (i < literal.size()) {
                if (literal[i] == u'\'') {
                    if (i + 1 < literal.size() && literal[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += literal[i++];
            }
        } else if (literal[i] == u'#') {
            ++i;
            const bool hex = i < literal.size() && literal[i] == u'$';
            if (hex) ++i;
            const qsizetype start = i;
            while (i < literal.size() && (hex ? isxdigit(literal[i].toLatin1()) : literal[i].isDigit()))
                ++i;
            bool ok = false;
            const uint code = literal.mid(start, i - start).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code > 0xFFFF) throw EExpressionParser(u"Invalid constant"_qs);
            out += QChar(static_cast<char16_t>(code));
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

TExprParser::TExprParser(TDelphiRunner* runner)
    : FRunner(runner) {}

void TExprParser::Fail(const QString& message) {
    throw EExpressionParser(message);
}

TScriptValue TExprParser::EvaluateExpression(const QString& text) {
    if (text.isEmpty()) return TScriptValue();
    FTokens = std::make_unique<TDelphiTokens>(text);
    FTokens->Next();
    return Comparison();
}

TScriptValue TExprParser::Comparison() {
    TScriptValue left = Additive();
    TDelphiTokens& t = *FTokens;
    if (t.Kind() != TDelphiTokens::tSymbol) return left;
    int32_t code = 0;
    const QString next = t.PeekKind() == TDelphiTokens::tSymbol ? t.PeekText() : QString();
    bool two = false;
    if (t.IsSym('=')) {
        code = bcEqual;
    } else if (t.IsSym('<')) {
        two = next == u">"_qs || next == u"="_qs;
        code = next == u">"_qs ? bcNotEqual : next == u"="_qs ? bcLessEq : bcLess;
    } else if (t.IsSym('>')) {
        two = next == u"="_qs;
        code = two ? bcGreaterEq : bcGreater;
    } else {
        return left;
    }
    t.Next();
    if (two) t.Next();
    const TScriptValue right = Additive();
    return TScriptValue(VariantBinary(code, left, right).AsBoolean());
}

TScriptValue TExprParser::Additive() {
    TScriptValue value = Term();
    TDelphiTokens& t = *FTokens;
    for (;;) {
        int32_t code = 0;
        if (t.IsSym('+'))
            code = bcAdd;
        else if (t.IsSym('-'))
            code = bcSub;
        else if (t.IsWord("or"))
            code = bcOr;
        else if (t.IsWord("xor"))
            code = bcXor;
        else
            return value;
        t.Next();
        value = VariantBinary(code, value, Term());
    }
}

TScriptValue TExprParser::Term() {
    TScriptValue value = Factor();
    TDelphiTokens& t = *FTokens;
    for (;;) {
        int32_t code = 0;
        if (t.IsSym('*'))
            code = bcMul;
        else if (t.IsSym('/'))
            code = bcDivide;
        else if (t.IsWord("div"))
            code = bcIntDiv;
        else if (t.IsWord("mod"))
            code = bcMod;
        else if (t.IsWord("and"))
            code = bcAnd;
        else if (t.IsWord("shl"))
            code = bcShl;
        else if (t.IsWord("shr"))
            code = bcShr;
        else if (t.IsWord("like"))
            code = bcLike;
        else
            return value;
        t.Next();
        const TScriptValue right = Factor();
        // "like" matches as the compiled operator does.
        value = code == bcLike ? TScriptValue(LikeMatch(value.AsText(), right.AsText()))
                               : VariantBinary(code, value, right);
    }
}

TScriptValue TExprParser::Factor() {
    TDelphiTokens& t = *FTokens;
    const QString text = t.Text();
    switch (t.Kind()) {
    case TDelphiTokens::tString: {
        t.Next();
        if (text.startsWith(u'#')) {
            // "#" takes a character code; a code too large to read is another fault than
            // no code at all ("#", "#x").
            const bool hex = text.startsWith(u"#$"_qs);
            const QString digits = text.mid(hex ? 2 : 1);
            const bool isCode =
                !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [hex](QChar c) {
                    return c.isDigit() || (hex && u"abcdefABCDEF"_qs.contains(c));
                });
            if (!isCode) Fail(u"String constant declaration error"_qs);
            bool ok = false;
            const int32_t code = digits.toInt(&ok, hex ? 16 : 10);
            if (!ok) Fail(u"Invalid constant"_qs);
            return Postfix(TScriptValue(code));
        }
        if (!text.startsWith(u'\'')) Fail(u"String constant declaration error"_qs);
        // Quoted parts and #codes may alternate; the parser joined them into one literal.
        return Postfix(TScriptValue(LiteralText(text)));
    }
    case TDelphiTokens::tInteger: {
        t.Next();
        bool ok = false;
        const int32_t value =
            text.startsWith(u'$') ? static_cast<int32_t>(text.mid(1).toUInt(&ok, 16)) : text.toInt(&ok, 10);
        if (!ok) Fail(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return Postfix(TScriptValue(value));
    }
    case TDelphiTokens::tReal: {
        t.Next();
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) Fail(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return Postfix(TScriptValue(value));
    }
    case TDelphiTokens::tWord:
        if (t.IsWord("nil")) {
            t.Next();
            return TScriptValue(int32_t{0});
        }
        if (t.IsWord("not")) {
            t.Next();
            return VariantNot(Factor());
        }
        Fail(u"Unexpected symbol : "_qs + text);
    case TDelphiTokens::tSymbol:
        if (t.IsSym('(')) {
            t.Next();
            TScriptValue value = Comparison();
            if (!t.IsSym(')')) Fail(u"%1 expected"_qs.arg(u")"_qs));
            t.Next();
            return Postfix(std::move(value));
        }
        if (t.IsSym('+')) {
            t.Next();
            return Factor();
        }
        if (t.IsSym('-')) {
            t.Next();
            return VariantNeg(Factor());
        }
        if (t.IsSym('#')) Fail(u"String constant declaration error"_qs);
        Fail(u"Unexpected symbol : "_qs + text);
    case TDelphiTokens::tIdent:
        t.Next();
        return Postfix(Name(text));
    default:
        Fail(u"Unexpected symbol : "_qs + text);
    }
}

std::vector<TScriptValue> TExprParser::Arguments() {
    TDelphiTokens& t = *FTokens;
    std::vector<TScriptValue> args;
    if (!t.IsSym('(')) return args;
    t.Next();
    if (!t.IsSym(')')) {
        for (;;) {
            args.push_back(Comparison());
            if (!t.IsSym(',')) break;
            t.Next();
        }
    }
    if (!t.IsSym(')')) Fail(u"%1 expected"_qs.arg(u")"_qs));
    t.Next();
    std::reverse(args.begin(), args.end());
    return args;
}

TScriptValue TExprParser::Name(const QString& name) {
    if (name.compare(u"True"_qs, Qt::CaseInsensitive) == 0) return TScriptValue(true);
    if (name.compare(u"False"_qs, Qt::CaseInsensitive) == 0) return TScriptValue(false);
    TBinProg* program = FRunner->Program();
    THalCompiler* compiler = FRunner->Compiler();
    const QString routine = program ? program->CurrentRoutine() : QString();
    if (compiler) {
        TScriptValue value;
        const QString scope = routine.isEmpty() ? QString() : routine + u'.';
        if (compiler->Tables().DeclConsts.LookupScoped(scope, name, value)) return value;
    }
    if (TRegisteredConstInfo* c = FindConstant(name)) return c->Value;
    if (FindClassByName(name) && FTokens->IsSym('(')) {
        FTokens->Next();
        TScriptValue value = Comparison();
        if (!FTokens->IsSym(')')) Fail(u"%1 expected"_qs.arg(u")"_qs));
        FTokens->Next();
        return value;
    }
    if (compiler && program) {
        const TIdentListItem* ident = nullptr;
        if (!routine.isEmpty()) ident = compiler->Tables().Idents.Find(routine + u'.' + name);
        if (!ident) ident = compiler->Tables().Idents.Find(name);
        if (ident && !ident->FullName.isEmpty()) {
            if (ident->Kind == ikVariable) {
                const TScriptValue* slot = program->OperandAddr(ident->Slot);
                return slot ? slot->Deref() : TScriptValue();
            }
            if (ident->Kind == ikProcedure) Fail(QStringLiteral("Can't evaluate : %1").arg(name));
            std::vector<TScriptValue> args = Arguments();
            if (args.size() != ident->Params.size()) Fail(u"Bad parameters count"_qs);
            TScriptValue result;
            program->CallProc(ident->Slot, args, ident, &result);
            return result;
        }
    }
    std::vector<TScriptValue> args = Arguments();
    QStringList entries = FRunner->GlobalObjects();
    if (FRunner->HasNamedObject(name)) entries.append(name);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        TScriptObjectPtr object = FRunner->NamedObject(entries[i]);
        if (!object) continue;
        if (entries[i].compare(name, Qt::CaseInsensitive) == 0) return TScriptValue(object);
        QString error;
        TScriptValue value;
        if (TryInvokeByName(object.get(), name, args, error, value)) return value;
        if (!error.isEmpty()) Fail(error);
    }
    Fail(QStringLiteral("Undeclared identifier: %1").arg(name));
}

TScriptValue TExprParser::Postfix(TScriptValue value) {
    TDelphiTokens& t = *FTokens;
    for (;;) {
        if (t.IsSym('[')) {
            t.Next();
            std::vector<TScriptValue> indexes;
            for (;;) {
                indexes.push_back(Additive());
                if (!t.IsSym(',')) break;
                t.Next();
            }
            t.Next();
            const TScriptValue& v = value.Deref();
            if (v.Kind() == TScriptValue::vkArray) {
                const TScriptValue* at = &v;
                for (const TScriptValue& index : indexes) {
                    const TScriptArray& items = at->Deref().AsArray();
                    const int64_t i = index.AsInteger();
                    if (i < 0 || i >= static_cast<int64_t>(items.size()))
                        Fail(u"Variant or safe array index out of bounds"_qs);
                    at = &items[static_cast<size_t>(i)];
                }
                value = at->Deref();
            } else if (v.Kind() == TScriptValue::vkObject) {
                value = CallByName(*v.AsObject(), QString(), DISPATCH_PROPERTYGET, {indexes.front()});
            } else {
                const QString text = v.AsText();
                const int64_t i = indexes.front().AsInteger();
                value = i >= 1 && i <= text.size()
                            ? TScriptValue(QString(text[static_cast<qsizetype>(i - 1)]))
                            : TScriptValue(QString());
            }
        } else if (t.IsSym('.')) {
            t.Next();
            const QString member = t.Text();
            t.Next();
            if (value.Deref().Kind() != TScriptValue::vkObject) Fail(u"Object type required"_qs);
            TScriptObjectPtr object = value.Deref().AsObject();
            std::vector<TScriptValue> args = Arguments();
            QString error;
            TScriptValue result;
            if (!TryInvokeByName(object.get(), member, args, error, result)) {
                if (!error.isEmpty()) Fail(error);
                Fail(t.Text() + u" : "_qs + QStringLiteral("Property %1 does not exist").arg(member));
            }
            value = result;
        } else {
            return value;
        }
    }
}
