// Expressions evaluated as functions of a small DelphiScript program. Every expression
// becomes the body of one script function; the program is compiled by the engine's
// scripter and the function is called by name. The engine adds 29 numeric built-ins,
// lets its owner supply the values of free names through a resolver, and checks an
// expression with the error position relative to the expression.
//
// Expressions come from design files, so the engine takes only text that is exactly one
// expression and names nothing but the pure routines, its built-ins, its constants and
// routines and the resolver's variables (rtl/script/DCPureScript.h): a formula computes a
// value and reaches no file, memory, library or host object. Text that fails this gives
// EExpressionEngine with the message "#NAME?".
//
// Calling order for a one-off evaluation: ClearScript; AddFunction; SetVariableResolver;
// save and set SilentRun; EvaluateFunction inside a guard; restore. For repeated
// evaluation: AddFunction or CreateEvaluator once, then Evaluate as often as needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "rtl/script/DCScripter.h"

RACKMERE_DECLARE_EXCEPTION(EExpressionEngine, Exception)

inline const QString cExpressionNameError = QStringLiteral("#NAME?");

class TAbstractExpressionEngine;

// Name in, value out; Index is -1 and Value2 the same variable as Value.
using TVariableResolver = std::function<void(TAbstractExpressionEngine* Sender, const QString& Name,
                                             TScriptValue& Value, int32_t Index, TScriptValue& Value2)>;

class TExpressionEvaluator {
public:
    virtual ~TExpressionEvaluator() = default;
    virtual void Evaluate(TScriptValue& Value) = 0;
};

class TAbstractExpressionEngine {
public:
    virtual ~TAbstractExpressionEngine() = default;
    virtual void DefineConstant(const QString& Name, int32_t Ignored, const TScriptValue& Value) = 0;
    virtual void DefineFunction(const QString& Name, const QString& Category, const QString& Description,
                                uint32_t Data, TUserFuncRoutine Routine, int32_t Ignored,
                                TUserFuncRoutine Handler) = 0;
    virtual void AddFunction(const QString& Name, const QString& Expression) = 0;
    virtual void AddProcedure(const QString& Name, const QString& Statements) = 0;
    virtual void DefineFunctionOfKind(const QString& Name, const QString& Category,
                                      const QString& Description, TUserFuncRoutine Routine, uint32_t Data,
                                      int32_t Kind) = 0;
    virtual void EvaluateFunction(const QString& Name, TScriptValue& Value) = 0;
    virtual bool CheckExpression(const QStringList& Lines, int32_t& Line, int32_t& Column,
                                 QString& ErrorText) = 0;
    virtual std::unique_ptr<TExpressionEvaluator> CreateEvaluator(const QString& Name,
                                                                  const QString& Expression) = 0;
    virtual void SetVariableResolver(TVariableResolver Resolver) { FVariableResolver = std::move(Resolver); }
    virtual bool GetSilentRun() = 0;
    virtual void SetSilentRun(bool Value) = 0;
    virtual void ClearScript() = 0;
    virtual QStringList GetFunctionList() = 0;

protected:
    TVariableResolver FVariableResolver;
};

class TDCExpressionEngine : public TAbstractExpressionEngine {
public:
    TDCExpressionEngine();
    ~TDCExpressionEngine() override;

    void DefineConstant(const QString& Name, int32_t Ignored, const TScriptValue& Value) override;
    void DefineFunction(const QString& Name, const QString& Category, const QString& Description,
                        uint32_t Data, TUserFuncRoutine Routine, int32_t Ignored,
                        TUserFuncRoutine Handler) override;
    void AddFunction(const QString& Name, const QString& Expression) override;
    void AddProcedure(const QString& Name, const QString& Statements) override;
    void DefineFunctionOfKind(const QString& Name, const QString& Category, const QString& Description,
                              TUserFuncRoutine Routine, uint32_t Data, int32_t Kind) override;
    void EvaluateFunction(const QString& Name, TScriptValue& Value) override;
    bool CheckExpression(const QStringList& Lines, int32_t& Line, int32_t& Column,
                         QString& ErrorText) override;
    std::unique_ptr<TExpressionEvaluator> CreateEvaluator(const QString& Name,
                                                          const QString& Expression) override;
    bool GetSilentRun() override { return FScripter->SilentRun; }
    void SetSilentRun(bool Value) override { FScripter->SilentRun = Value; }
    void ClearScript() override;
    QStringList GetFunctionList() override;

    virtual bool RegistersBuiltInFunctions() { return true; }
    virtual bool ResolveConstant(TDCScripter* Sender, const QString& Name, TScriptValue& Value);

    bool GetUserFunctionsEnabled() const { return FScripter->UserFunctionsEnabled; }
    void SetUserFunctionsEnabled(bool Value) { FScripter->UserFunctionsEnabled = Value; }
    std::function<void(TDCExpressionEngine* Sender, const QString& Suffix, double& Value, bool& Found)>
        OnCheckConstantSuffix;

    TDCScripter& Scripter() { return *FScripter; }
    // Runs a function of the compiled program with a cached routine index (evaluators).
    TScriptValue CallCached(const QString& Name, int32_t& CachedIndex);

private:
    void RegisterBuiltIns();
    // Raises EExpressionEngine("#NAME?") unless Text passes as an expression (or body).
    void CheckText(const QString& Text, bool Expression);
    void AppendItem(const QString& Item);

    std::unique_ptr<TDCScripter> FScripter;
    // Names of the functions added to the script since the last clear.
    QStringList FScriptFunctions;
};

class TDCExpressionEvaluator : public TExpressionEvaluator {
public:
    TDCExpressionEvaluator(TDCExpressionEngine* AEngine, const QString& AName)
        : FEngine(AEngine)
        , FName(AName) {}
    void Evaluate(TScriptValue& Value) override { Value = FEngine->CallCached(FName, FIndex); }

private:
    TDCExpressionEngine* FEngine;
    QString FName;
    int32_t FIndex = -1;
};

// The head the engine puts before an expression it checks (62 characters).
inline const QString cCheckFunctionName = QStringLiteral("__1Internal2__3Function4__5Name6__");
