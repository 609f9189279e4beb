// The run-time expression evaluator: one expression, read and computed in one pass against
// the state of a loaded program: literals, constants, the running routine's variables, the
// script's functions (run by the executor), host objects by name and their members. The
// debugger's watches, the host's evaluation of expressions and the script's own Evaluate
// come here.
//
//   comparison := additive [("=" | "<>" | "<" | "<=" | ">" | ">=") additive]
//   additive   := term {("+" | "-" | "or" | "xor") term}
//   term       := factor {("*" | "/" | "div" | "mod" | "and" | "shl" | "shr" | "like") factor}
//   factor     := string | integer | real | "nil" | "not" factor | "#" integer
//               | "(" comparison ")" | ("+" | "-") factor | name [args] {postfix}
//   postfix    := "[" additive {"," additive} "]" | "." name [args]
//   args       := "(" [comparison {"," comparison}] ")"
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtl/script/DCScriptObject.h"
#include "rtl/script/delphi/DCTokens.h"

class TDelphiRunner;

// Every evaluation error; the message has no position.
RACKMERE_DECLARE_EXCEPTION(EExpressionParser, Exception)

class TExprParser {
public:
    explicit TExprParser(TDelphiRunner* runner);
    // Raises EExpressionParser; text after the expression is ignored.
    TScriptValue EvaluateExpression(const QString& text);

private:
    TScriptValue Comparison();
    TScriptValue Additive();
    TScriptValue Term();
    TScriptValue Factor();
    TScriptValue Name(const QString& name);
    TScriptValue Postfix(TScriptValue value);
    std::vector<TScriptValue> Arguments();
    [[noreturn]] void Fail(const QString& message);

    TDelphiRunner* FRunner;
    std::unique_ptr<TDelphiTokens> FTokens;
};

// Looks the name up on the object and invokes it; handled tells whether it was found and
// succeeded. Nothing happens for a null object.
TScriptResult InvokeByName(IScriptObject* object, const QString& name,
                           std::vector<TScriptValue>& argsLastFirst, uint16_t flags, TScriptValue& value,
                           bool& handled, TExcepInfo& info);
// A method or property get; false with the member's error text (possibly empty) on failure.
bool TryInvokeByName(IScriptObject* object, const QString& name, std::vector<TScriptValue>& argsLastFirst,
                     QString& errorText, TScriptValue& value);
// Runs a routine of the unit without arguments by name, with the cached index (-1 when
// unknown) kept by the caller; nothing runs for a name that is no routine.
void CallRoutineByName(TDelphiRunner& runner, const QString& name, int32_t& cachedIndex, TScriptValue& value);
