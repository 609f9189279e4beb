/*
 * Turns named formulas into DelphiScript functions and runs them through one scripter that the
 * engine owns. The constructor connects the scripter's callbacks to the engine and registers the
 * built-in functions. Names and bodies are checked before they are appended to the script, and
 * FScriptFunctions keeps the added names so that later formulas are checked against them. Calls
 * then go by name, either looked up afresh or through an index the caller keeps. CheckExpression
 * uses the same scripter and replaces its script, so functions added earlier have to be added
 * again after it.
 */
#include "rtl/plugin/expressions/Rt_ExpressionEngine.h"

#include <cmath>
#include <limits>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace {

// A script item made in one piece: Head, Name, Middle, Body, "; End;". Nothing in a name or
// a body is read as a pattern.
QString ScriptItem(QLatin1String Head, const QString& Name, QLatin1String Middle, const QString& Body) {
    const QLatin1String tail("; End;");
    QString item;
    item.reserve(Head.size() + Name.size() + Middle.size() + Body.size() + tail.size());
    item.append(Head).append(Name).append(Middle).append(Body).append(tail);
    return item;
}

// For the name F and the expression 1+2 this gives "Function F ; Begin Result := 1+2; End;".
// CheckExpression relies on the expression standing directly before the tail.
QString FunctionItem(const QString& Name, const QString& Expression) {
    return ScriptItem(QLatin1String("Function "), Name, QLatin1String(" ; Begin Result := "), Expression);
}

QString ProcedureItem(const QString& Name, const QString& Statements) {
    return ScriptItem(QLatin1String("Procedure "), Name, QLatin1String(" ; Begin "), Statements);
}

[[noreturn]] void InvalidOperation(const char* name) {
    throw EExpressionEngine(
        QStringLiteral("Invalid floating point operation in %1").arg(QLatin1String(name)));
}

// A result that is no finite number is an error, never a value a formula passes on.
TScriptValue Finite(const char* name, double value) {
    // Catches overflow as well as NaN: the exponential of 1000 is infinite as a double and ends
    // here.
    if (!std::isfinite(value)) InvalidOperation(name);
    return TScriptValue(value);
}

// Deref comes first because an argument may be a reference to a value. A missing argument makes
// at() throw instead of reading past the end.
double Arg(const std::vector<TScriptValue>& args, size_t i) {
    return args.at(i).Deref().AsReal();
}

// value within [lo, hi] as an integer; a range error otherwise.
int64_t InRange(const char* name, double value, double lo, double hi) {
    // NaN is false in both comparisons, so it needs the separate test to be refused.
    if (!std::isfinite(value) || value < lo || value > hi)
        throw EExpressionEngine(QStringLiteral("Range check error in %1").arg(QLatin1String(name)));
    // The range is checked first because casting a double that does not fit is undefined. The
    // callers round before they call, so the cast cuts off no fraction.
    return static_cast<int64_t>(value);
}

// -2^63 is a double and a valid int64. 2^63 - 1 is no double: it would round up to 2^63 and let
// through a value the cast cannot hold, so the upper bound is the next double down.
constexpr double cInt64Lo = -9223372036854775808.0;
// The largest double below 2^63.
constexpr double cInt64Hi = 9223372036854774784.0;
constexpr double cInt32Lo = -2147483648.0;
constexpr double cInt32Hi = 2147483647.0;

using TUnary = double (*)(double);

// Kind goes to the scripter as it stands, not through cCallingKinds: 13 belongs to the routines
// that read one argument, 14 to two and 15 to three.
struct TBuiltIn {
    const char* Name;
    const char* Category;
    const char* Description;
    TUserFuncRoutine Routine;
    uint8_t Kind;
};

// The name is captured as a pointer, so it has to outlive the routine; the table passes string
// literals.
TUserFuncRoutine Unary(const char* name, TUnary f) {
    return [name, f](uint32_t, std::vector<TScriptValue>& args) { return Finite(name, f(Arg(args, 0))); };
}

// A domain check first: outside it the routine is an error, not NaN.
TUserFuncRoutine Checked(const char* name, TUnary f, bool (*inDomain)(double)) {
    return [name, f, inDomain](uint32_t, std::vector<TScriptValue>& args) {
        const double x = Arg(args, 0);
        // Finite is still needed afterwards: the test for COTAN lets NaN through, since NaN != 0.0
        // is true, and the result is then refused there.
        if (!inDomain(x)) InvalidOperation(name);
        return Finite(name, f(x));
    };
}

double Power(float x, float y) {
    // Integral exponents by repeated multiplication, as a user expects 2^10 exactly.
    if (std::trunc(y) == y && std::fabs(y) <= 1.0e6f) {
        // The sign is set aside until the end; the limit of 1e6 in the condition keeps the loop to
        // about twenty rounds.
        int64_t n = static_cast<int64_t>(std::fabs(y));
        double base = x, result = 1.0;
        // Squares the base once per binary digit of n and multiplies it in where the digit is 1.
        // For 2^10 the digits are 1010, so result becomes 4 and then 4 * 256 = 1024. With n = 0
        // the loop is skipped and the result is 1.
        while (n > 0) {
            if (n & 1) result *= base;
            base *= base;
            n >>= 1;
        }
        // The reciprocal is taken once, after the loop. Zero to a negative power becomes infinite
        // here and is refused by Finite in the caller.
        return y < 0 ? 1.0 / result : result;
    }
    // A negative base with a fractional exponent gives NaN, which the caller turns into an error
    // too.
    return std::pow(static_cast<double>(x), static_cast<double>(y));
}

// Builds a new table on each call, which is why RegisterBuiltIns may move the routines out of it.
std::vector<TBuiltIn> BuiltIns() {
    const char* trig = "_Trigonometry";
    const char* expo = "_Exponential/Logarithmic";
    const char* arith = "_Arithmetic";
    return {
        {"SIN", trig, "Returns sine value of x", Unary("SIN", [](double x) { return std::sin(x); }), 13},
        {"COS", trig, "Returns cosine value of x", Unary("COS", [](double x) { return std::cos(x); }), 13},
        {"TAN", trig, "Returns tangent value of x", Unary("TAN", [](double x) { return std::tan(x); }), 13},
        {"COTAN", trig, "Returns cotangent value of x",
         Checked(
             "COTAN", [](double x) { return 1.0 / std::tan(x); },
             [](double x) { return std::tan(x) != 0.0; }),
         13},
        {"ASIN", trig, "Returns arcsine value of x",
         Checked(
             "ASIN", [](double x) { return std::asin(x); }, [](double x) { return x >= -1.0 && x <= 1.0; }),
         13},
        {"ACOS", trig, "Returns arccosine value of x",
         Checked(
             "ACOS", [](double x) { return std::acos(x); }, [](double x) { return x >= -1.0 && x <= 1.0; }),
         13},
        {"ATAN", trig, "Returns arctangent value of x", Unary("ATAN", [](double x) { return std::atan(x); }),
         13},
        {"SINH", trig, "Returns hyperbolic sine value of x",
         Unary("SINH", [](double x) { return std::sinh(x); }), 13},
        {"COSH", trig, "Returns hyperbolic cosine value of x",
         Unary("COSH", [](double x) { return std::cosh(x); }), 13},
        {"TANH", trig, "Returns hyperbolic tangent value of x",
         Unary("TANH", [](double x) { return std::tanh(x); }), 13},
        {"EXP", expo, "Returns exponent value for the x", Unary("EXP", [](double x) { return std::exp(x); }),
         13},
        {"LN", expo, "Returns natural logarithm value of x",
         Checked(
             "LN", [](double x) { return std::log(x); }, [](double x) { return x > 0.0; }),
         13},
        {"LG", expo, "Returns decimal logarithm value of x",
         Checked(
             "LG", [](double x) { return std::log10(x); }, [](double x) { return x > 0.0; }),
         13},
        {"LOG", expo, "Returns base 2 logarithm value of x",
         Checked(
             "LOG", [](double x) { return std::log2(x); }, [](double x) { return x > 0.0; }),
         13},
        {"SQR", arith, "Returns square value for x ( = x ^ 2)", Unary("SQR", [](double x) { return x * x; }),
         13},
        {"SQRT", arith, "Returns square root value for x",
         Checked(
             "SQRT", [](double x) { return std::sqrt(x); }, [](double x) { return x >= 0.0; }),
         13},
        {"ABS", arith, "Returns absolute value of x", Unary("ABS", [](double x) { return std::fabs(x); }),
         13},
        {"TRUNC", arith, "Returns integer part of x (same as INT(x))",
         [](uint32_t, std::vector<TScriptValue>& a) {
             // Answers a 64-bit integer, so a value beyond that range is an error; INT cuts the
             // same way but stays a floating point value and has no such limit.
             return TScriptValue(InRange("TRUNC", std::trunc(Arg(a, 0)), cInt64Lo, cInt64Hi));
         },
         13},
        {"INT", arith, "Returns integer part of x", Unary("INT", [](double x) { return std::trunc(x); }), 13},
        {"FRAC", arith, "Returns fractional part value of x",
         Unary("FRAC", [](double x) { return x - std::trunc(x); }), 13},
        {"ROUND", arith, "Rounds x to the nearest integer value",
         [](uint32_t, std::vector<TScriptValue>& a) {
             // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
             // gives 4.
             return TScriptValue(InRange("ROUND", std::nearbyint(Arg(a, 0)), cInt64Lo, cInt64Hi));
         },
         13},
        {"CEIL", arith, "Returns 'ceil' integer value of x",
         [](uint32_t, std::vector<TScriptValue>& a) {
             // Rounded before the range check, so 2147483646.5 still fits while 2147483647.5 does
             // not.
             return TScriptValue(
                 static_cast<int32_t>(InRange("CEIL", std::ceil(Arg(a, 0)), cInt32Lo, cInt32Hi)));
         },
         13},
        {"FLOOR", arith, "Returns 'floor' integer value of x",
         [](uint32_t, std::vector<TScriptValue>& a) {
             // Goes down for negative values as well: -2.5 gives -3, where TRUNC gives -2.
             return TScriptValue(
                 static_cast<int32_t>(InRange("FLOOR", std::floor(Arg(a, 0)), cInt32Lo, cInt32Hi)));
         },
         13},
        {"SIGN", arith, "Returns sign value of x (=1 if x>0; =0 if x=0; =-1 if x<0)",
         [](uint32_t, std::vector<TScriptValue>& a) {
             const int64_t n = InRange("SIGN", std::nearbyint(Arg(a, 0)), cInt32Lo, cInt32Hi);
             return TScriptValue(static_cast<int32_t>(n > 0 ? 1 : (n < 0 ? -1 : 0)));
         },
         13},
        {"ZERO", arith, "if x=0 returns 0 else returns 1",
         [](uint32_t, std::vector<TScriptValue>& a) {
             return TScriptValue(std::fabs(static_cast<float>(Arg(a, 0))) <= 1.0e-4f);
         },
         13},
        {"POWER", arith, "Raises x to a power of y (y is a floating point value)",
         [](uint32_t, std::vector<TScriptValue>& a) {
             return Finite("POWER", Power(static_cast<float>(Arg(a, 0)), static_cast<float>(Arg(a, 1))));
         },
         14},
        {"IIF", arith, "if L<>0 then returns A else returns B",
         [](uint32_t, std::vector<TScriptValue>& a) {
             // Both candidates arrive as arguments, so only the choice is made here. The chosen
             // value is passed on with its own type, not converted to a number.
             return a.at(0).Deref().AsBoolean() ? a.at(1).Deref() : a.at(2).Deref();
         },
         15},
    };
}

// Kind 0..18 of DefineFunctionOfKind to the scripter's calling kind.
constexpr uint8_t cCallingKinds[19] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 16, 17, 18, 19, 20, 21, 22};

} // namespace

TDCExpressionEngine::TDCExpressionEngine()
    : FScripter(std::make_unique<TDCScripter>()) {
    // The language the formulas are written in; registered once per module.
    RegisterDelphiScript();
    // The callbacks below capture this. That holds because the engine owns the scripter, but it
    // ties them to this one object's address.
    TDCScripter& s = *FScripter;
    // With a resolver set, any name asked for gets the id 1; the name itself is what identifies
    // the variable later. Without a resolver the id is left as it came.
    s.OnGetUserVarID = [this](const QString&, int32_t& id) {
        if (FVariableResolver) id = 1;
    };
    // The resolver's answer is dereferenced before it is stored, so the formula gets the value and
    // not a reference.
    s.OnGetUserVar = [this](const QString& name, int32_t, TScriptValue& value) {
        if (!FVariableResolver) return;
        TScriptValue v;
        FVariableResolver(this, name, v, -1, v);
        value = v.Deref();
    };
    // The handler is looked up at each call, so one assigned after construction takes effect.
    s.OnCheckConstantSuffix = [this](TDCScripter*, const QString& suffix, double& value, bool& found) {
        if (OnCheckConstantSuffix) OnCheckConstantSuffix(this, suffix, value, found);
    };
    // Switching user functions off also switches off constants resolved by name, since
    // ResolveConstant is then not asked.
    s.ConstantResolver = [this](TDCScripter* sender, const QString& name, TScriptValue& value) {
        return FScripter->UserFunctionsEnabled && ResolveConstant(sender, name, value);
    };
    s.Language = QStringLiteral("DelphiScript");
    s.UseModule = false;
    s.EqualsAssignment = true;
    s.PureRoutinesOnly = true;
    // Errors reach the caller; SilentRun only decides about message boxes.
    s.UseExceptions = true;
    // Built-ins are registered in a constructor, where the virtual answer is this class's.
    if (TDCExpressionEngine::RegistersBuiltInFunctions()) RegisterBuiltIns();
    SetUserFunctionsEnabled(true);
}

// Defined here, where the scripter's full type is known, because destroying the unique_ptr needs
// it.
TDCExpressionEngine::~TDCExpressionEngine() = default;

void TDCExpressionEngine::RegisterBuiltIns() {
    // The reference is not const so that each routine can be moved out of the temporary table,
    // which lives until the loop ends.
    for (TBuiltIn& b : BuiltIns())
        FScripter->AddUserFunction(QLatin1String(b.Name), QLatin1String(b.Category), 0, std::move(b.Routine),
                                   0, b.Kind, QLatin1String(b.Description));
}

// False means that the name is no constant known here.
bool TDCExpressionEngine::ResolveConstant(TDCScripter*, const QString&, TScriptValue&) {
    return false;
}

void TDCExpressionEngine::DefineConstant(const QString& Name, int32_t, const TScriptValue& Value) {
    RegisterConstant(Name, Value);
}

void TDCExpressionEngine::DefineFunction(const QString& Name, const QString& Category,
                                         const QString& Description, uint32_t Data, TUserFuncRoutine Routine,
                                         int32_t, TUserFuncRoutine Handler) {
    // A routine without arguments; a generic handler, when given, answers its calls instead
    // and gets the arguments as written.
    FScripter->AddUserFunction(Name, Category, 0, std::move(Routine), Data, 0, Description,
                               std::move(Handler));
}

void TDCExpressionEngine::DefineFunctionOfKind(const QString& Name, const QString& Category,
                                               const QString& Description, TUserFuncRoutine Routine,
                                               uint32_t Data, int32_t Kind) {
    // A kind outside 0 to 18 becomes 0, the same kind DefineFunction passes. Inside the range the
    // table reorders: 6 becomes 9 and 8 becomes 7.
    const uint8_t kind = Kind >= 0 && Kind < 19 ? cCallingKinds[Kind] : 0;
    FScripter->AddUserFunction(Name, Category, 0, std::move(Routine), Data, kind, Description);
}

void TDCExpressionEngine::CheckText(const QString& Text, bool Expression) {
    // Filled by the checker but dropped: the exception carries one fixed message whatever the
    // reason. CheckExpression is the way to learn the position.
    int32_t line = 0, column = 0;
    QString message;
    if (Text.trimmed().isEmpty() ||
        !FScripter->CheckPureText(Text, Expression, FScriptFunctions, line, column, message))
        throw EExpressionEngine(cExpressionNameError);
}

void TDCExpressionEngine::AppendItem(const QString& Item) {
    // The item's lines follow the script's lines after a line break; an empty script is
    // one empty line. The script's own lines are taken as they are, not joined and split.
    QStringList lines = FScripter->Script();
    if (lines.isEmpty()) lines.append(QString());
    // Splitting at the line feed and chopping a carriage return accepts both line endings, so a
    // body of several lines becomes that many script lines.
    for (QStringView line : QStringView(Item).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        lines.append(line.toString());
    }
    FScripter->SetScript(lines);
}

// Both checks come before any change, so a refused formula leaves the script and the names as they
// were. The name is added last; the expression is therefore checked without its own name in the
// list.
void TDCExpressionEngine::AddFunction(const QString& Name, const QString& Expression) {
    CheckText(Name, true);
    CheckText(Expression, true);
    AppendItem(FunctionItem(Name, Expression));
    FScriptFunctions.append(Name);
}

void TDCExpressionEngine::AddProcedure(const QString& Name, const QString& Statements) {
    CheckText(Name, true);
    // False because the body is a run of statements; the name is still checked as an expression.
    CheckText(Statements, false);
    AppendItem(ProcedureItem(Name, Statements));
    FScriptFunctions.append(Name);
}

// Script and names are emptied together, otherwise formulas would be checked against functions the
// script no longer has.
void TDCExpressionEngine::ClearScript() {
    FScripter->SetScript({});
    FScriptFunctions.clear();
}

// The index belongs to the caller and has to start negative; that is what marks the first call.
TScriptValue TDCExpressionEngine::CallCached(const QString& Name, int32_t& CachedIndex) {
    // The first call of an evaluator sees the functions added so far; later calls run the
    // program they found without looking at the script again.
    return FScripter->CallFunctionCached(Name, CachedIndex, CachedIndex < 0);
}

// Starts with a new index each time, so it sees functions added since the last call, at the price
// of a lookup per call.
void TDCExpressionEngine::EvaluateFunction(const QString& Name, TScriptValue& Value) {
    int32_t index = -1;
    Value = FScripter->CallFunctionCached(Name, index, true);
}

bool TDCExpressionEngine::CheckExpression(const QStringList& Lines, int32_t& Line, int32_t& Column,
                                          QString& ErrorText) {
    const QString text = Lines.join(QStringLiteral("\r\n"));
    // The part of the function item that stands before the expression, cut from an item with an
    // empty body so that it cannot drift from FunctionItem. Its length corrects the column below.
    const QString head = FunctionItem(cCheckFunctionName, QString()).section(QStringLiteral("; End;"), 0, 0);
    ClearScript();
    try {
        int32_t line = 0, column = 0;
        QString message;
        // An empty list of names is passed, as the script has just been cleared: functions added
        // before do not count as known.
        if (!FScripter->CheckPureText(text, true, {}, line, column, message)) {
            // The checker sees the bare text and counts its lines from 1, the caller from 0, so
            // only one is taken off.
            Line = line - 1;
            Column = column;
            ErrorText = cExpressionNameError + QStringLiteral(" ") + message;
            return false;
        }
        // The line break leaves the first script line empty, as AppendItem does with an empty
        // script, and puts the head and the expression's first line on the second.
        FScripter->SetScriptText(QStringLiteral("\r\n") + FunctionItem(cCheckFunctionName, text));
        if (FScripter->CheckSyntax(Line, Column, false, ErrorText)) return true;
        // Back to the expression's own lines; the head stands only before its first line.
        Line -= 2;
        if (Line == 0) Column -= static_cast<int32_t>(head.size());
        return false;
    } catch (const std::exception& e) {
        // Exceptions end here as an ordinary false with their text, so the caller has one way of
        // failing to handle.
        ErrorText = ExceptionText(e);
        return false;
    }
}

std::unique_ptr<TExpressionEvaluator> TDCExpressionEngine::CreateEvaluator(const QString& Name,
                                                                           const QString& Expression) {
    // Throws when the name or expression is refused, so no evaluator is made for a function that
    // is not in the script.
    AddFunction(Name, Expression);
    // The evaluator is given a bare pointer to the engine and no share in its life, so the engine
    // has to outlive it.
    return std::make_unique<TDCExpressionEvaluator>(this, Name);
}

QStringList TDCExpressionEngine::GetFunctionList() {
    QStringList names;
    // Copies the names the scripter has registered, built-ins included; formulas added through
    // AddFunction are kept in FScriptFunctions and are not read here.
    for (const QString& name : FScripter->UserFunctionNames())
        names.append(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}
