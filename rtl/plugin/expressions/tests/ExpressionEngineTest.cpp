// The expression engine through the real DelphiScript compiler and executor: built-ins,
// recompiling, the resolver, checks with positions, constants, and text that is refused
// because it would do more than compute.
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/plugin/expressions/Rt_ExpressionEngine.h"

namespace {

QString EvalText(TDCExpressionEngine& engine, const QString& expression) {
    engine.ClearScript();
    engine.AddFunction(u"F"_qs, expression);
    TScriptValue value;
    engine.EvaluateFunction(u"F"_qs, value);
    return value.Deref().AsText();
}

// The value, or "error" when the evaluation raised.
QString EvalOrError(TDCExpressionEngine& engine, const QString& expression) {
    try {
        return EvalText(engine, expression);
    } catch (const std::exception&) {
        return u"error"_qs;
    }
}

} // namespace

TEST(ExpressionEngine, BuiltInValues) {
    TDCExpressionEngine engine;
    engine.SetSilentRun(true);
    struct TRow {
        const char* Expression;
        const char* Expected;
    } rows[] = {
        {"sin(0)", "0"},
        {"SIN(0)", "0"},
        {"TRUNC(-2.7)", "-2"},
        {"INT(-2.7)", "-2"},
        {"ROUND(2.5)", "2"},
        {"ROUND(3.5)", "4"},
        {"CEIL(-0.5)", "0"},
        {"FLOOR(-0.5)", "-1"},
        {"SIGN(0.4)", "0"},
        {"SIGN(0.6)", "1"},
        {"SIGN(-7)", "-1"},
        {"ZERO(0.00005)", "True"},
        {"ZERO(0.001)", "False"},
        {"POWER(2, 10)", "1024"},
        {"POWER(2, -1)", "0.5"},
        {"IIF(0, 'a', 'b')", "b"},
        {"IIF(3, 1, 2)", "1"},
        {"SQRT(16) + SQR(3)", "13"},
        {"LG(1000)", "3"},
        {"LOG(8)", "3"},
        {"ABS(-2.5)", "2.5"},
        {"FRAC(2.25)", "0.25"},
        {"EXP(0)", "1"},
        {"Length('abc') + 1", "4"},
        {"1 + 2 * 3", "7"},
        // Errors, never NaN, infinity or a wrapped value.
        {"SQRT(-1)", "error"},
        {"LN(0)", "error"},
        {"ASIN(2)", "error"},
        {"TRUNC(1e30)", "error"},
        {"ROUND(-1e19)", "error"},
        {"CEIL(3e9)", "error"},
        {"FLOOR(-3e9)", "error"},
        {"SIGN(1e10)", "error"},
        {"EXP(1000)", "error"},
        {"COTAN(0)", "error"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(EvalOrError(engine, QLatin1String(row.Expression)), QLatin1String(row.Expected))
            << row.Expression;
    EXPECT_EQ(engine.GetFunctionList().size(), 27);
}

TEST(ExpressionEngine, ScriptResolverAndConstants) {
    TDCExpressionEngine engine;
    engine.SetSilentRun(true);

    // An unknown function name fails and the engine stays usable.
    TScriptValue value;
    engine.AddFunction(u"One"_qs, u"1"_qs);
    EXPECT_THROW(engine.EvaluateFunction(u"Nowhere"_qs, value), std::exception);
    engine.EvaluateFunction(u"One"_qs, value);
    EXPECT_EQ(value.AsInteger(), 1);

    // A function added after an evaluation is seen: the script is compiled again.
    engine.AddFunction(u"Two"_qs, u"One + 1"_qs);
    engine.EvaluateFunction(u"Two"_qs, value);
    EXPECT_EQ(value.AsInteger(), 2);

    // Free names: an error without a resolver, the resolver's value with one.
    EXPECT_EQ(EvalOrError(engine, u"Width * 2"_qs), u"error"_qs);
    QStringList asked;
    engine.SetVariableResolver([&](TAbstractExpressionEngine*, const QString& name, TScriptValue& v,
                                   int32_t index, TScriptValue& v2) {
        asked << name;
        EXPECT_EQ(index, -1);
        EXPECT_EQ(&v, &v2);
        v = TScriptValue(int32_t{21});
    });
    TDCExpressionEngine resolving;
    resolving.SetVariableResolver([](TAbstractExpressionEngine*, const QString&, TScriptValue& v, int32_t,
                                     TScriptValue&) { v = TScriptValue(int32_t{21}); });
    EXPECT_EQ(EvalOrError(resolving, u"Width * 2"_qs), u"42"_qs);
    EXPECT_EQ(EvalOrError(engine, u"Height * 2"_qs), u"42"_qs);
    EXPECT_TRUE(asked.contains(u"Height"_qs));

    // Constants keep the first value given for a name.
    engine.DefineConstant(u"cEngineTestAnswer"_qs, 0, TScriptValue(int32_t{42}));
    engine.DefineConstant(u"cEngineTestAnswer"_qs, 0, TScriptValue(int32_t{7}));
    EXPECT_EQ(EvalOrError(engine, u"cEngineTestAnswer"_qs), u"42"_qs);

    // Routines of the engine by kind: kind 12 (calling kind 16) has no arguments.
    engine.DefineFunction(
        u"Seven"_qs, u"_Test"_qs, u"seven"_qs, 7,
        [](uint32_t data, std::vector<TScriptValue>&) { return TScriptValue(int64_t(data)); }, 0, nullptr);
    EXPECT_EQ(EvalOrError(engine, u"Seven + 1"_qs), u"8"_qs);
    // A generic handler answers in place of the routine, with the data and the arguments as
    // written, however many.
    std::vector<QString> handled;
    engine.DefineFunction(
        u"Joined"_qs, u"_Test"_qs, u"joined"_qs, 3,
        [](uint32_t, std::vector<TScriptValue>&) { return TScriptValue(u"routine"_qs); }, 0,
        [&handled](uint32_t data, std::vector<TScriptValue>& args) {
            QString text = QString::number(data);
            for (const TScriptValue& arg : args)
                text += u'|' + arg.AsText();
            handled.push_back(text);
            return TScriptValue(text);
        });
    EXPECT_EQ(EvalOrError(engine, u"Joined('a', 2 + 3)"_qs), u"3|a|5"_qs);
    EXPECT_EQ(EvalOrError(engine, u"Joined"_qs), u"3"_qs);
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_EQ(EvalOrError(engine, u"Seven(1)"_qs), u"error"_qs) << "no handler: no arguments";

    // An evaluator keeps calling its function without a search by name.
    engine.ClearScript();
    auto evaluator = engine.CreateEvaluator(u"Twice"_qs, u"2 * 21"_qs);
    for (int i = 0; i < 3; ++i) {
        evaluator->Evaluate(value);
        EXPECT_EQ(value.AsInteger(), 42);
    }
}

TEST(ExpressionEngine, TextThatDoesMoreThanComputeIsRefused) {
    TDCExpressionEngine engine;
    engine.SetSilentRun(true);
    const char* refused[] = {
        "1; End; Function G; Begin Result := 2",
        "DeleteFile('/tmp/x')",
        "FileExists('/etc/passwd')",
        "GetMem(10)",
        "Application.Terminate",
        "x := 1",
        "CreateOleObject('x')",
        "@F",
        "",
        "(1 + 2",
    };
    for (const char* text : refused) {
        try {
            engine.AddFunction(u"F"_qs, QLatin1String(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EExpressionEngine& e) {
            EXPECT_EQ(e.Message(), u"#NAME?"_qs) << text;
        }
        EXPECT_THROW(engine.CreateEvaluator(u"G"_qs, QLatin1String(text)), EExpressionEngine) << text;
    }
    EXPECT_EQ(EvalOrError(engine, u"Copy('abcd', 2, 2) + 'x'"_qs), u"bcx"_qs);
}

TEST(ExpressionEngine, CheckExpressionPositions) {
    TDCExpressionEngine engine;
    int32_t line = -5, column = -5;
    QString error;
    EXPECT_TRUE(engine.CheckExpression({u"1 + 2"_qs}, line, column, error));

    struct TCase {
        QStringList Lines;
        int32_t Line;
        int32_t Column;
    } cases[] = {
        {{u"1 +* 2"_qs}, 0, 4},
        {{u"1 +"_qs, u"  * 2"_qs}, 1, 3},
        {{u"1 + DeleteFile('x')"_qs}, 0, 5},
    };
    for (const TCase& c : cases) {
        EXPECT_FALSE(engine.CheckExpression(c.Lines, line, column, error))
            << c.Lines.join(u'|').toStdString();
        EXPECT_EQ(line, c.Line) << c.Lines.join(u'|').toStdString();
        EXPECT_EQ(column, c.Column) << c.Lines.join(u'|').toStdString() << " " << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The check replaced the script: only its own function is left.
    engine.AddFunction(u"Kept"_qs, u"1"_qs);
    engine.CheckExpression({u"2"_qs}, line, column, error);
    TScriptValue value;
    EXPECT_THROW(engine.EvaluateFunction(u"Kept"_qs, value), std::exception);
}
