#include "rtl/script/active/VbScriptTranslator.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include <QRegularExpression>

namespace vbs_front {

const TVbTranslator::TBinaryOp* TVbTranslator::OperatorAt(int32_t level) const {
    static const TBinaryOp ops[] = {
        {0, true, "imp", "((not %1) or %2)"}, {1, true, "eqv", "(not (%1 xor %2))"},
        {2, true, "xor", "(%1 xor %2)"},      {3, true, "or", "(%1 or %2)"},
        {4, true, "and", "(%1 and %2)"},      {6, true, "is", "vbs_Is(%1, %2)"},
        {6, false, "=", "vbs_Eq(%1, %2)"},    {6, false, "<>", "vbs_Ne(%1, %2)"},
        {6, false, "<", "vbs_Lt(%1, %2)"},    {6, false, ">", "vbs_Gt(%1, %2)"},
        {6, false, "<=", "vbs_Le(%1, %2)"},   {6, false, ">=", "vbs_Ge(%1, %2)"},
        {7, false, "&", "vbs_Cat(%1, %2)"},   {8, false, "+", "(%1 %3 %2)"},
        {8, false, "-", "(%1 %3 %2)"},        {9, true, "mod", "(%1 mod %2)"},
        {10, false, "\\", "(%1 div %2)"},     {11, false, "*", "(%1 %3 %2)"},
        {11, false, "/", "(%1 %3 %2)"}};
    for (const TBinaryOp& op : ops)
        if (op.Level == level && (op.Word ? IsWord(op.Text) : IsSym(op.Text))) {
            // "=>", "=<" and "><" are ">=", "<=" and "<>" written the other way round.
            const TToken& after = Tok(1);
            const bool touching = after.Kind == vtSymbol && after.Line == Tok().Line &&
                                  Tok().Col + Tok().Text.size() == after.Col;
            if (level == cCompareLevel && touching) {
                const QString pair = Tok().Text + after.Text;
                const char* turned = pair == u"=>"_qs   ? ">="
                                     : pair == u"=<"_qs ? "<="
                                     : pair == u"><"_qs ? "<>"
                                                        : nullptr;
                if (turned)
                    for (const TBinaryOp& other : ops)
                        if (other.Level == level && !other.Word && qstrcmp(other.Text, turned) == 0)
                            return &other;
            }
            return &op;
        }
    return nullptr;
}

// An operand of one of DelphiScript's operators: a text written in the script is handed
// over at run time, since the compiler refuses an operator on a text it can see ("a" * 2
// is VBScript's run-time error 13, not the script's syntax error).
static QString Operand(const QString& e) {
    static const QRegularExpression literal(QStringLiteral("^\\(*'([^']|'')*'\\)*$"));
    return e.contains(u'\'') && literal.match(e).hasMatch() ? u"vbs_CStr("_qs + e + u')' : e;
}

// A divisor written as zero is handed over at run time: "1 / 0" is VBScript's run-time
// error 11, which On Error takes, not the script's syntax error.
static QString Divisor(const QString& e) {
    static const QRegularExpression zero(QStringLiteral("^[(\\s-]*0+[)\\s]*$"));
    return zero.match(e).hasMatch() ? u"vbs_CDbl("_qs + e + u')' : e;
}

QString TVbTranslator::Level(int32_t level) {
    if (level == cNotLevel) {
        if (!IsWord("not")) return Level(level + 1);
        Next();
        return u"(not "_qs + Operand(Level(level)) + u')';
    }
    if (level > cLastLevel) return Unary();
    const bool delphiOperator = level != cConcatLevel && level != cCompareLevel;
    QString left = Level(level + 1);
    if (delphiOperator && OperatorAt(level)) left = Operand(left);
    // A run of operators of one level is written once at its end, so a long run costs
    // its length: a run of "&" is one call, an operator DelphiScript reads left to right
    // at one precedence ("a + b - c") stands between its operands unnested, and only the
    // others nest.
    QStringList run{left};
    while (const TBinaryOp* op = OperatorAt(level)) {
        const QString written = Tok().Text;
        Next();
        // The second half of an operator written the other way round.
        if (level == cCompareLevel && written.size() == 1 && QLatin1String(op->Text).size() == 2) Next();
        const QString format = QString::fromLatin1(op->Format);
        QString right = delphiOperator ? Operand(Level(level + 1)) : Level(level + 1);
        if (written == u"/"_qs || written == u"\\"_qs || written.compare(u"mod"_qs, Qt::CaseInsensitive) == 0)
            right = Divisor(right);
        if (level == cConcatLevel)
            run << right;
        else if (format.startsWith(u"(%1 "_qs) && format.endsWith(u" %2)"_qs))
            run << format.mid(4, format.size() - 8).replace(u"%3"_qs, written) << right;
        else
            run.front() = format.contains(u"%3"_qs) ? format.arg(run.front(), right, written)
                                                    : format.arg(run.front(), right);
    }
    if (run.size() == 1) return run.front();
    if (level == cConcatLevel)
        return (run.size() == 2 ? u"vbs_Cat("_qs : u"vbs_CatAll("_qs) + run.join(u", "_qs) + u')';
    return u'(' + run.join(u' ') + u')';
}

QString TVbTranslator::Unary() {
    const TDepth depth(*this);
    if (IsSym("-")) {
        Next();
        return u"(-"_qs + Operand(Unary()) + u')';
    }
    if (IsSym("+")) {
        Next();
        return Unary();
    }
    return Power();
}

QString TVbTranslator::Power() {
    QString l = Primary();
    while (IsSym("^")) {
        Next();
        QString r;
        if (IsSym("-")) {
            Next();
            r = u"(-"_qs + Primary() + u')';
        } else {
            r = Primary();
        }
        l = u"vbs_Pow("_qs + l + u", "_qs + r + u')';
    }
    return l;
}

// A number as written: "&h"/"&o" literals are Integers (16 bits, up to four hex digits
// or six octal ones) or Longs (32 bits, or when "&" follows), negative past the top bit.
QString TVbTranslator::NumberLiteral(const QString& text) {
    if (!text.startsWith(u'&')) {
        // A number written with a point or an exponent is a Double, whole or not, and so is
        // a whole number past a Long's range; one too small for a Double is 0, one too large
        // an overflow.
        bool whole = false;
        const qlonglong n = text.toLongLong(&whole);
        if (whole && n >= INT32_MIN && n <= INT32_MAX) return text;
        const QByteArray digits = text.toLatin1();
        const double value = std::strtod(digits.constData(), nullptr);
        if (!std::isfinite(value)) Fail(u"Overflow"_qs);
        return u"vbs_CDbl("_qs + QString::number(value, 'g', 17) + u')';
    }
    const bool isLong = text.size() > 2 && text.endsWith(u'&');
    const QString digits = text.mid(2, text.size() - 2 - (isLong ? 1 : 0));
    const bool hex = text[1].toLower() == u'h';
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 8);
    if (!ok || value > 0xffffffffull) Fail(u"Overflow"_qs);
    int64_t n = static_cast<int64_t>(value);
    if (!isLong && value <= 0xffff && digits.size() <= (hex ? 4 : 6))
        n = static_cast<int16_t>(static_cast<uint16_t>(value));
    else
        n = static_cast<int32_t>(static_cast<uint32_t>(value));
    return n < 0 ? u'(' + QString::number(n) + u')' : QString::number(n);
}

QString TVbTranslator::Primary() {
    const TDepth depth(*this);
    const TToken t = Tok();
    // ".5" and "10.": a point before or after the digits, touching them.
    if (IsSym(".") && At(vtNumber, 1) && Tok(1).Line == t.Line && t.Col + 1 == Tok(1).Col &&
        !Tok(1).Text.startsWith(u'&')) {
        Next();
        const QString digits = Tok().Text;
        Next();
        return NumberLiteral(u"0."_qs + digits);
    }
    if (t.Kind == vtNumber) {
        Next();
        if (IsSym(".") && Adjacent() && !t.Text.startsWith(u'&') && !t.Text.contains(u'.') &&
            !(Tok(1).Line == Tok().Line && Tok().Col + 1 == Tok(1).Col &&
              (At(vtIdent, 1) || At(vtWord, 1) || At(vtNumber, 1)))) {
            Next();
            return NumberLiteral(t.Text + u".0"_qs);
        }
        return NumberLiteral(t.Text);
    }
    if (t.Kind == vtString) {
        if (t.Unterminated) Fail(u"Unterminated string constant"_qs);
        Next();
        QString inner = t.Text.mid(1, t.Text.size() - 2);
        inner.replace(u"\"\""_qs, u"\""_qs);
        inner.replace(u'\'', u"''"_qs);
        return u'\'' + inner + u'\'';
    }
    if (IsSym("#")) {
        Next();
        QString text;
        while (!IsSym("#")) {
            if (At(vtEol) || At(vtEnd)) Fail(u"Expected '#'"_qs);
            if (!text.isEmpty() && Tok().Kind != vtSymbol && text.back().isLetterOrNumber()) text += u' ';
            text += Tok().Text;
            Next();
        }
        Next();
        return u"vbs_DateLiteral('"_qs + text + u"')"_qs;
    }
    if (IsSym("(")) {
        Next();
        const QString e = Expression();
        ExpectSym(")");
        return Postfix(u'(' + e + u')');
    }
    if (IsWord("true")) return Next(), u"True"_qs;
    if (IsWord("false")) return Next(), u"False"_qs;
    if (IsWord("nothing")) return Next(), u"vbs_Nothing()"_qs;
    if (IsWord("empty")) return Next(), u"vbs_EmptyValue()"_qs;
    if (IsWord("null")) return Next(), u"vbs_NullValue()"_qs;
    if (IsWord("new")) {
        if (FBasic) Fail(u"Statement not supported: New"_qs);
        return NewObject();
    }
    if (At(vtIdent) || IsSym(".")) return Chain(nullptr, nullptr, false);
    Fail(u"Expected expression"_qs);
}

// What follows a value in parentheses at once: its members ("(New C).Prop") and the value
// indexed or its default member called ("(f)(1)").
QString TVbTranslator::Postfix(QString text) {
    for (;;) {
        if (IsSym("(") && Adjacent()) {
            text = u"vbs_Index("_qs + text + u", "_qs + Arguments().join(u", "_qs) + u')';
        } else if (IsSym(".") && Adjacent()) {
            Next();
            if (!At(vtIdent) && !At(vtWord)) Fail(u"Expected identifier"_qs);
            QStringList call{text, Quoted(Tok().Text)};
            Next();
            if (IsSym("(")) call << Arguments();
            text = u"vbs_Member("_qs + call.join(u", "_qs) + u')';
        } else {
            return text;
        }
    }
}

QStringList TVbTranslator::Arguments() {
    ExpectSym("(");
    QStringList args;
    if (IsSym(")")) {
        Next();
        return args;
    }
    for (;;) {
        // An argument left out between commas is Empty, which the library's routines take
        // as their default.
        if (IsSym(","))
            args << u"vbs_EmptyValue()"_qs;
        else if (IsSym(")"))
            Fail(u"Expected expression"_qs);
        else
            args << Expression();
        if (!IsSym(",")) break;
        Next();
    }
    ExpectSym(")");
    return args;
}

// A name with its arguments and members: "a", "a(1)", "obj.Items(2).Name", ".Caption".
QString TVbTranslator::Chain(bool* simpleName, QString* firstName, bool statement) {
    FParenEnd = 0;
    QString text;
    if (IsSym(".")) {
        if (FWith.empty()) Fail(u"Invalid or unqualified reference"_qs);
        text = FWith.back();
    } else {
        FNameSuffix = Tok().Suffix;
        const QString name = ExpectName();
        if (firstName) *firstName = name;
        const bool hasArgs = IsSym("(");
        // In a statement, "Name (a).b" passes the expression "(a).b".
        const bool spaced = hasArgs && statement && !Adjacent();
        if (hasArgs && statement) {
            FParenPos = FPos;
            FParenBase = Resolve(name, false, {});
        }
        const QStringList args = hasArgs ? Arguments() : QStringList();
        if (hasArgs && statement) FParenEnd = FPos;
        text = Resolve(name, hasArgs, args, statement);
        if (simpleName) *simpleName = !hasArgs && !IsSym(".");
        // The value a call answers indexed at once: "Split(s)(0)".
        while (!statement && hasArgs && IsSym("(") && Adjacent())
            text = u"vbs_Index("_qs + text + u", "_qs + Arguments().join(u", "_qs) + u')';
        if (spaced) return text;
    }
    // A member follows at once: ".Print .Value" passes ".Value" to ".Print".
    while (IsSym(".") && (text == (FWith.empty() ? QString() : FWith.back()) || Adjacent())) {
        Next();
        if (!At(vtIdent) && !At(vtWord)) Fail(u"Expected identifier"_qs);
        text += u'.' + Tok().Text;
        Next();
        const bool spaced = statement && IsSym("(") && !Adjacent();
        if (IsSym("(")) {
            if (statement) {
                FParenPos = FPos;
                FParenBase = text;
            }
            const QStringList args = Arguments();
            if (statement) FParenEnd = FPos;
            // A member may take an argument by reference too (a list's Find writes its index).
            if (!args.isEmpty()) text += u'(' + HostCallArguments(args).join(u", "_qs) + u')';
        }
        if (simpleName) *simpleName = false;
        if (spaced) break;
    }
    return text;
}

// VBScript's named constants as DelphiScript values; empty for another name.
QString NamedConstant(const QString& lower) {
    static const std::map<QString, QString> constants = [] {
        std::map<QString, QString> c;
        const std::pair<const char*, int64_t> numbers[] = {
            // colors
            {"vbblack", 0},
            {"vbred", 255},
            {"vbgreen", 65280},
            {"vbyellow", 65535},
            {"vbblue", 16711680},
            {"vbmagenta", 16711935},
            {"vbcyan", 16776960},
            {"vbwhite", 16777215},
            // comparisons
            {"vbbinarycompare", 0},
            {"vbtextcompare", 1},
            // days and weeks
            {"vbsunday", 1},
            {"vbmonday", 2},
            {"vbtuesday", 3},
            {"vbwednesday", 4},
            {"vbthursday", 5},
            {"vbfriday", 6},
            {"vbsaturday", 7},
            {"vbusesystemdayofweek", 0},
            {"vbusesystem", 0},
            {"vbfirstjan1", 1},
            {"vbfirstfourdays", 2},
            {"vbfirstfullweek", 3},
            // date formats
            {"vbgeneraldate", 0},
            {"vblongdate", 1},
            {"vbshortdate", 2},
            {"vblongtime", 3},
            {"vbshorttime", 4},
            // errors
            {"vbobjecterror", -2147221504},
            // message boxes: buttons, icons, defaults, modality and the answers
            {"vbokonly", 0},
            {"vbokcancel", 1},
            {"vbabortretryignore", 2},
            {"vbyesnocancel", 3},
            {"vbyesno", 4},
            {"vbretrycancel", 5},
            {"vbcritical", 16},
            {"vbquestion", 32},
            {"vbexclamation", 48},
            {"vbinformation", 64},
            {"vbdefaultbutton1", 0},
            {"vbdefaultbutton2", 256},
            {"vbdefaultbutton3", 512},
            {"vbdefaultbutton4", 768},
            {"vbapplicationmodal", 0},
            {"vbsystemmodal", 4096},
            {"vbmsgboxhelpbutton", 16384},
            {"vbmsgboxsetforeground", 65536},
            {"vbmsgboxright", 524288},
            {"vbmsgboxrtlreading", 1048576},
            {"vbok", 1},
            {"vbcancel", 2},
            {"vbabort", 3},
            {"vbretry", 4},
            {"vbignore", 5},
            {"vbyes", 6},
            {"vbno", 7},
            // tristates
            {"vbusedefault", -2},
            {"vbtrue", -1},
            {"vbfalse", 0},
            // variant types
            {"vbempty", 0},
            {"vbnull", 1},
            {"vbinteger", 2},
            {"vblong", 3},
            {"vbsingle", 4},
            {"vbdouble", 5},
            {"vbcurrency", 6},
            {"vbdate", 7},
            {"vbstring", 8},
            {"vbobject", 9},
            {"vberror", 10},
            {"vbboolean", 11},
            {"vbvariant", 12},
            {"vbdataobject", 13},
            {"vbdecimal", 14},
            {"vbbyte", 17},
            {"vbarray", 8192}};
        for (const auto& [name, value] : numbers)
            c[QString::fromLatin1(name)] =
                value < 0 ? u'(' + QString::number(value) + u')' : QString::number(value);
        // texts
        c[u"vbcr"_qs] = u"vbs_Chr(13)"_qs;
        c[u"vblf"_qs] = u"vbs_Chr(10)"_qs;
        c[u"vbcrlf"_qs] = u"vbs_Cat(vbs_Chr(13), vbs_Chr(10))"_qs;
        c[u"vbnewline"_qs] = u"vbs_Cat(vbs_Chr(13), vbs_Chr(10))"_qs;
        c[u"vbformfeed"_qs] = u"vbs_Chr(12)"_qs;
        c[u"vbnullchar"_qs] = u"vbs_Chr(0)"_qs;
        c[u"vbnullstring"_qs] = u"''"_qs;
        c[u"vbtab"_qs] = u"vbs_Chr(9)"_qs;
        c[u"vbverticaltab"_qs] = u"vbs_Chr(11)"_qs;
        return c;
    }();
    const auto found = constants.find(lower);
    return found == constants.end() ? QString() : found->second;
}

QString TVbTranslator::Resolve(const QString& name, bool hasArgs, const QStringList& args, bool target) {
    const QString lower = name.toLower();
    const QString list = args.join(u", "_qs);
    // A Function's (or Property Get's) own name alone, read inside it, is its value so far.
    if (!hasArgs && !target && FScope->IsFunction && lower == FScope->ProcLower && !FScope->Declared(lower))
        return u"Result"_qs;
    // In a member of a class, Me and the class's own names before the unit's.
    if (FScope->Class && !FScope->Declared(lower)) {
        if (lower == u"me")
            return hasArgs && !args.isEmpty() ? u"vbs_Default(__me, "_qs + list + u')' : u"__me"_qs;
        if (FScope->Class->Has(lower))
            return u"__me.__i_"_qs + lower + (hasArgs && !args.isEmpty() ? u'(' + list + u')' : QString());
    }
    // A variable only a ByRef argument made: what holds the name when read is settled then.
    if (!hasArgs && !target && IsByRefOnly(lower)) return NeverAssigned(name);
    if (IsVariable(lower)) {
        if (!hasArgs) return name;
        const bool isArray = FBasic || target || FScope->Arrays.count(lower) ||
                             (!FScope->Declared(lower) && FGlobal->Arrays.count(lower));
        return isArray ? name + u'[' + list + u']' : u"vbs_Index("_qs + name + u", "_qs + list + u')';
    }
    if (IsUserProc(lower)) {
        if (args.isEmpty()) return name;
        return name + u'(' + ByRefArguments(FProcs.at(lower), args).join(u", "_qs) + u')';
    }
    // A host object with arguments: its default property.
    if (hasArgs && !args.isEmpty() && FIsNamedObject && FIsNamedObject(name))
        return u"vbs_Default("_qs + name + u", "_qs + list + u')';
    if (lower == u"err") return u"Err"_qs;
    if (!hasArgs) {
        if (const QString constant = NamedConstant(lower); !constant.isEmpty()) return constant;
    }
    // The dialect's own routines first: its MsgBox is EnableBasic's.
    if (FBasic && BasicBuiltins().count(lower)) return u"enb_"_qs + name + u'(' + list + u')';
    if (Builtins().count(lower)) return u"vbs_"_qs + name + u'(' + list + u')';
    // A name with a type character is a variable, made at its first use.
    if (FBasic && !hasArgs && FNameSuffix != 0) {
        DeclareImplicit(name);
        return name;
    }
    if (!(FIsNamedObject && FIsNamedObject(name))) {
        if (IsOuter(lower))
            return u"__vbouter."_qs + name + (args.isEmpty() ? QString() : u'(' + list + u')');
        if (!FBasic && !hasArgs && !target && FOutside.IsHostName && !FOutside.IsHostName(name))
            return NeverAssigned(name);
    }
    return args.isEmpty() ? name : name + u'(' + HostCallArguments(args).join(u", "_qs) + u')';
}

QStringList TVbTranslator::HostCallArguments(QStringList args) {
    // A routine or method of the host may take any argument by reference: a name never
    // assigned is the variable it writes (as VBScript makes one for every call), so
    // "GetIntegerParameter "A", Value" leaves the value in Value. Under Option Explicit the
    // name is read first, which is error 500 unless the host has it.
    for (QString& a : args) {
        const QString marked = MarkedName(a);
        if (marked.isEmpty()) continue;
        DeclareImplicit(marked, true);
        if (!IsVariable(marked.toLower())) continue;
        FPre << marked + u" := "_qs +
                    (FExplicit ? u"__vbname("_qs + Quoted(marked) + u", True)"_qs : NeverAssigned(marked)) + u';';
        a = marked;
    }
    return args;
}

// The mark of a name never assigned: characters no script holds (Translate refuses them).
static QString NeverAssignedMark(size_t i) {
    return QChar(cMarkBegin) + QString::number(i) + QChar(cMarkEnd);
}

QString TVbTranslator::NeverAssigned(const QString& name) {
    FScope->NeverAssigned.push_back(FNeverAssigned.size());
    FNeverAssigned.push_back({name, FExplicit, false});
    return NeverAssignedMark(FNeverAssigned.size() - 1);
}

QString TVbTranslator::MarkedName(const QString& text) const {
    if (text.size() < 3 || text.front() != QChar(cMarkBegin) || text.back() != QChar(cMarkEnd))
        return QString();
    bool ok = false;
    const qulonglong i = QStringView(text).mid(1, text.size() - 2).toULongLong(&ok);
    return ok && i < FNeverAssigned.size() ? FNeverAssigned[i].Name : QString();
}

void TVbTranslator::SettleNeverAssigned(const TScope& scope) {
    for (const size_t i : scope.NeverAssigned) {
        TNeverAssigned& n = FNeverAssigned[i];
        const QString lower = n.Name.toLower();
        n.Local = scope.Declared(lower);
        n.Bound = n.Local && scope.ByRefOnly.count(lower) != 0;
        n.Dynamic = scope.IsProc && scope.Declared(u"__vbdyn"_qs);
    }
}

void TVbTranslator::WriteNeverAssigned(const TScope& global) {
    if (FNeverAssigned.empty()) return;
    SettleNeverAssigned(global);
    static const QRegularExpression mark(
        QStringLiteral("%1(\\d+)%2").arg(QChar(cMarkBegin)).arg(QChar(cMarkEnd)));
    for (QString& line : FOut) {
        if (!line.contains(QChar(cMarkBegin))) continue;
        QString out;
        qsizetype at = 0;
        for (auto it = mark.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const TNeverAssigned& n = FNeverAssigned[m.captured(1).toULongLong()];
            out += QStringView(line).mid(at, m.capturedStart() - at);
            const QString lower = n.Name.toLower();
            const bool variable = n.Local || global.Declared(lower);
            const bool bound = n.Local ? n.Bound : global.ByRefOnly.count(lower) != 0;
            if (variable && !bound) {
                out += n.Name;
            } else {
                // The name, Option Explicit, the routine's scope of pieces, and the variable
                // a ByRef argument made.
                QStringList args{Quoted(n.Name), n.Explicit && !bound ? u"True"_qs : u"False"_qs};
                if (n.Dynamic || bound) args << (n.Dynamic ? u"__vbdyn"_qs : u"0"_qs);
                if (bound) args << n.Name;
                out += u"__vbname("_qs + args.join(u", "_qs) + u')';
            }
            at = m.capturedEnd();
        }
        out += QStringView(line).mid(at);
        line = out;
    }
}

// A ByRef parameter needs a variable: a value that is none goes through a temporary.
QStringList TVbTranslator::ByRefArguments(const TProcInfo& proc, QStringList args) {
    for (qsizetype k = 0; k < args.size() && k < static_cast<qsizetype>(proc.Params.size()); ++k) {
        if (!proc.Params[static_cast<size_t>(k)].second) continue;
        // A name never assigned before is the variable the call may write, unless the name
        // holds something else when the call runs (a Function of ExecuteGlobal is called and
        // its value passed).
        if (const QString marked = MarkedName(args[k]); !marked.isEmpty()) {
            DeclareImplicit(marked, true);
            if (IsVariable(marked.toLower())) {
                FPre << marked + u" := "_qs + NeverAssigned(marked) + u';';
                args[k] = marked;
                continue;
            }
            args[k] = marked;
        }
        const QString& a = args[k];
        bool plain = !a.isEmpty() && (a[0].isLetter() || a[0] == u'_');
        for (QChar c : a)
            plain = plain && (c.isLetterOrNumber() || c == u'_');
        // A name passed by reference is a variable, made here when it is new (True and
        // False are values). A name the host answers (a constant such as cUnitMil) stays the
        // host's: its value goes through a temporary, never a new empty variable that would
        // hide it from the rest of the routine.
        const QString lower = a.toLower();
        if (plain && lower != u"true"_qs && lower != u"false"_qs && !IsUserProc(lower) &&
            !Builtins().count(lower) && !BasicBuiltins().count(lower) &&
            !(FIsNamedObject && FIsNamedObject(a)) &&
            (IsVariable(lower) || !(FOutside.IsHostName && FOutside.IsHostName(a))))
            DeclareImplicit(a);
        if (plain && IsVariable(lower)) continue;
        const QString temp = NewTemp();
        FPre << temp + u" := "_qs + a + u';';
        args[k] = temp;
    }
    return args;
}

} // namespace vbs_front
