#include "rtl/script/delphi/DCStdUnits.h"

#include <cmath>
#include <mutex>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace {

const QDate cDayZero(1899, 12, 30);
constexpr double cMsecsPerDay = 86400000.0;

[[noreturn]] void ConvertError(const QString& text, const char* what) {
    throw EScriptRunError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1StringView(what)));
}

// ---- texts and numbers

QString IntToStr(int64_t value) {
    return QString::number(value);
}

// Leading blanks, a sign, then decimal digits or hexadecimal ones after "$" or "0x".
bool ParseInteger(const QString& text, int64_t& value) {
    QString s = text;
    while (!s.isEmpty() && s.front().isSpace())
        s.remove(0, 1);
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(u"0x"_qs, Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty() || !s.front().isLetterOrNumber()) return false;
    bool ok = false;
    if (base == 16) {
        const uint64_t u = s.toULongLong(&ok, 16);
        value = static_cast<int64_t>(negative ? 0 - u : u);
    } else {
        value = (negative ? u"-"_qs + s : s).toLongLong(&ok, 10);
    }
    return ok;
}

int64_t StrToInt(QString text) {
    int64_t value = 0;
    if (!ParseInteger(text, value)) ConvertError(text, "integer");
    return value;
}

int64_t StrToIntDef(QString text, int64_t fallback) {
    int64_t value = 0;
    return ParseInteger(text, value) ? value : fallback;
}

QString IntToHex(int64_t value, int32_t digits) {
    return QString::number(static_cast<uint64_t>(value), 16)
        .toUpper()
        .rightJustified(std::clamp(digits, 0, 64), u'0');
}

QString UpperCase(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return s;
}

QString LowerCase(QString s) {
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
}

// Blanks and control characters, as the language trims them.
bool IsTrimmed(QChar c) {
    return c.unicode() <= 32;
}

QString TrimLeft(QString s) {
    qsizetype i = 0;
    while (i < s.size() && IsTrimmed(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(QString s) {
    qsizetype n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1]))
        --n;
    return s.left(n);
}

QString Trim(QString s) {
    return TrimLeft(TrimRight(std::move(s)));
}

QString QuotedStr(QString s) {
    return u'\'' + s.replace(u'\'', u"''"_qs) + u'\'';
}

int32_t CompareText(QString a, QString b) {
    return UpperCase(std::move(a)).compare(UpperCase(std::move(b)));
}

bool SameText(QString a, QString b) {
    return CompareText(std::move(a), std::move(b)) == 0;
}

// Fifteen significant digits, an exponent as "E-7" rather than "e-07".
QString FloatToStr(double value) {
    if (std::isnan(value)) return u"NAN"_qs;
    if (std::isinf(value)) return value > 0 ? u"INF"_qs : u"-INF"_qs;
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0) return s;
    QString exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.front() == u'0')
        exponent.remove(0, 1);
    return s.left(e) + u'E' + (negative ? u"-"_qs : QString()) + exponent;
}

double StrToFloat(QString text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) ConvertError(text, "floating point");
    return value;
}

TScriptValue Max(TScriptValue a, TScriptValue b) {
    if (a.Kind() == TScriptValue::vkInteger && b.Kind() == TScriptValue::vkInteger)
        return TScriptValue(std::max(a.AsInteger(), b.AsInteger()));
    return TScriptValue(std::max(a.AsReal(), b.AsReal()));
}

TScriptValue Min(TScriptValue a, TScriptValue b) {
    if (a.Kind() == TScriptValue::vkInteger && b.Kind() == TScriptValue::vkInteger)
        return TScriptValue(std::min(a.AsInteger(), b.AsInteger()));
    return TScriptValue(std::min(a.AsReal(), b.AsReal()));
}

double Sqrt(double x) {
    if (x < 0) throw EScriptRunError(QStringLiteral("Invalid floating point operation"));
    return std::sqrt(x);
}

double Power(double base, double exponent) {
    const double r = std::pow(base, exponent);
    if (std::isnan(r)) throw EScriptRunError(QStringLiteral("Invalid floating point operation"));
    return r;
}

// ---- Format: "%" [index ":"] ["-"] [width] ["." precision] type

[[noreturn]] void FormatError(const QString& format) {
    throw EScriptRunError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Thousands separated by commas in the integer part of a fixed-point text.
QString Grouped(QString fixed) {
    const qsizetype sign = fixed.startsWith(u'-') ? 1 : 0;
    qsizetype end = fixed.indexOf(u'.');
    if (end < 0) end = fixed.size();
    for (qsizetype i = end - 3; i > sign; i -= 3)
        fixed.insert(i, u',');
    return fixed;
}

// The exponent in at least three digits, "E+003".
QString WideExponent(QString text) {
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0 && e + 2 < text.size())
        while (text.size() - (e + 2) < 3)
            text.insert(e + 2, u'0');
    return text;
}

QString Format(QString format, std::vector<TScriptValue> args) {
    QString out;
    size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (++i >= n) FormatError(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        auto number = [&]() -> int32_t {
            if (format[i] == u'*') {
                ++i;
                if (next >= args.size()) FormatError(format);
                return static_cast<int32_t>(std::clamp<int64_t>(args[next++].Deref().AsInteger(), 0, 100000));
            }
            int32_t v = 0;
            while (i < n && format[i].isDigit() && v < 100000)
                v = v * 10 + format[i++].digitValue();
            return v;
        };
        // An index ("%1:s") moves the argument the next items take.
        qsizetype digitsEnd = i;
        while (digitsEnd < n && format[digitsEnd].isDigit())
            ++digitsEnd;
        if (digitsEnd < n && format[digitsEnd] == u':') {
            if (digitsEnd == i) FormatError(format);
            next = static_cast<size_t>(number());
            ++i;
        }
        const bool left = i < n && format[i] == u'-';
        if (left) ++i;
        const int32_t width = i < n ? number() : 0;
        int32_t precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            precision = number();
        }
        if (i >= n || next >= args.size()) FormatError(format);
        const TScriptValue& arg = args[next++].Deref();
        const bool isNumber = arg.Kind() == TScriptValue::vkInteger || arg.Kind() == TScriptValue::vkReal;
        QString item;
        switch (format[i].toLower().unicode()) {
        case u'd':
        case u'u':
            if (arg.Kind() != TScriptValue::vkInteger) FormatError(format);
            {
                // The magnitude as unsigned, so the lowest Int64 has one too.
                const int64_t v = arg.AsInteger();
                item = QString::number(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
                if (precision > 0) item = item.rightJustified(precision, u'0');
                if (v < 0) item.prepend(u'-');
            }
            break;
        case u'x':
            if (arg.Kind() != TScriptValue::vkInteger) FormatError(format);
            item = IntToHex(arg.AsInteger(), std::max(precision, 0));
            break;
        case u's':
            item = arg.AsText();
            if (precision >= 0) item = item.left(precision);
            break;
        case u'f':
            if (!isNumber) FormatError(format);
            item = QString::number(arg.AsReal(), 'f', precision < 0 ? 2 : std::min(precision, 18));
            break;
        case u'n':
            if (!isNumber) FormatError(format);
            item = Grouped(QString::number(arg.AsReal(), 'f', precision < 0 ? 2 : std::min(precision, 18)));
            break;
        case u'e':
            if (!isNumber) FormatError(format);
            item = WideExponent(
                QString::number(arg.AsReal(), 'E', precision < 0 ? 14 : std::clamp(precision - 1, 0, 17)));
            break;
        case u'g':
            if (!isNumber) FormatError(format);
            item = FloatToStr(arg.AsReal());
            break;
        default:
            FormatError(format);
        }
        out += left ? item.leftJustified(width) : item.rightJustified(width);
    }
    return out;
}

// ---- dates and times

void Decode(double dateTime, QDate& date, QTime& time) {
    const double day = std::floor(dateTime);
    if (!std::isfinite(day) || std::abs(day) > 3e6)
        throw EScriptRunError(QStringLiteral("Invalid argument to date encode"));
    date = cDayZero.addDays(static_cast<qint64>(day));
    const auto msecs = static_cast<int>(std::llround((dateTime - day) * cMsecsPerDay));
    time = QTime(0, 0).addMSecs(std::min(msecs, 86399999));
}

double Now() {
    const QDateTime now = QDateTime::currentDateTime();
    return static_cast<double>(cDayZero.daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / cMsecsPerDay;
}

double Date() {
    return static_cast<double>(cDayZero.daysTo(QDate::currentDate()));
}

double Time() {
    return QTime::currentTime().msecsSinceStartOfDay() / cMsecsPerDay;
}

double EncodeDate(int32_t year, int32_t month, int32_t day) {
    return DateTimeOf(year, month, day, 0, 0, 0, 0);
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw EScriptRunError(QStringLiteral("Invalid argument to time encode"));
    return (((hour * 60 + minute) * 60 + second) * 1000 + msec) / cMsecsPerDay;
}

QString DateToStr(double value) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    return date.toString(u"yyyy-MM-dd"_qs);
}

// The format's letters: y, m, d, h, n, s, z runs, "am/pm", quoted texts copied as they
// are; an "m" right after an hour means minutes.
QString FormatDateTime(QString format, double value) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    QString out;
    bool afterHour = false;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(u"am/pm"_qs, Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? u"am"_qs : u"pm"_qs;
            i += 5;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < n && format[i + run].toLower() == lower)
            ++run;
        auto two = [](int v, qsizetype digits) { return QString::number(v).rightJustified(digits, u'0'); };
        // Four letters or more: the long name; three: the short one; else the number.
        auto named = [&](int v, auto nameOf) {
            return run >= 4   ? nameOf(v, QLocale::LongFormat)
                   : run == 3 ? nameOf(v, QLocale::ShortFormat)
                              : two(v, run);
        };
        switch (lower.unicode()) {
        case u'y':
            out += run <= 2 ? two(date.year() % 100, 2) : two(date.year(), 4);
            break;
        case u'm':
            out += afterHour ? two(time.minute(), std::min<qsizetype>(run, 2))
                             : named(date.month(), [](int v, QLocale::FormatType f) {
                                   return QLocale::c().monthName(v, f);
                               });
            break;
        case u'd':
            out += named(date.day(), [&](int, QLocale::FormatType f) {
                return QLocale::c().dayName(date.dayOfWeek(), f);
            });
            break;
        case u'h':
            out += two(time.hour(), std::min<qsizetype>(run, 2));
            break;
        case u'n':
            out += two(time.minute(), std::min<qsizetype>(run, 2));
            break;
        case u's':
            out += two(time.second(), std::min<qsizetype>(run, 2));
            break;
        case u'z':
            out += two(time.msec(), run >= 3 ? 3 : 1);
            break;
        default:
            out += format.mid(i, run);
        }
        if (lower == u'h')
            afterHour = true;
        else if (lower.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

// ---- messages

void ShowMessage(QString text) {
    TMsgDlgButtons ok;
    ok.Include(mbOK);
    ShowDialogWithCaption(QCoreApplication::applicationName(), text, mtCustom, ok);
}

// Direct forms on integers held directly: each reads its arguments before it writes the
// result, which may be one of them.
bool DirectIntToStr(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 1 || args[0]->Deref().Kind() != TScriptValue::vkInteger) return false;
    QString text = QString::number(args[0]->Deref().AsInteger());
    result = TScriptValue(std::move(text));
    return true;
}

template <bool IsMax>
bool DirectMinMax(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const TScriptValue& a = args[0]->Deref();
    const TScriptValue& b = args[1]->Deref();
    if (a.Kind() != TScriptValue::vkInteger || b.Kind() != TScriptValue::vkInteger) return false;
    const int64_t value =
        IsMax ? std::max(a.AsInteger(), b.AsInteger()) : std::min(a.AsInteger(), b.AsInteger());
    result = TScriptValue(value);
    return true;
}

template <auto F> TScriptSignature Sig() {
    return ScriptRoutine(F);
}

const TStdUnitRoutine cRoutines[] = {
    {"IntToStr", &Sig<&IntToStr>, &DirectIntToStr},
    {"StrToInt", &Sig<&StrToInt>},
    {"StrToIntDef", &Sig<&StrToIntDef>},
    {"IntToHex", &Sig<&IntToHex>},
    {"Format", &Sig<&Format>},
    {"UpperCase", &Sig<&UpperCase>},
    {"LowerCase", &Sig<&LowerCase>},
    {"Trim", &Sig<&Trim>},
    {"TrimLeft", &Sig<&TrimLeft>},
    {"TrimRight", &Sig<&TrimRight>},
    {"QuotedStr", &Sig<&QuotedStr>},
    {"CompareText", &Sig<&CompareText>},
    {"SameText", &Sig<&SameText>},
    {"FloatToStr", &Sig<&FloatToStr>},
    {"StrToFloat", &Sig<&StrToFloat>},
    {"Max", &Sig<&Max>, &DirectMinMax<true>},
    {"Min", &Sig<&Min>, &DirectMinMax<false>},
    {"Sqrt", &Sig<&Sqrt>},
    {"Power", &Sig<&Power>},
    {"Now", &Sig<&Now>},
    {"Date", &Sig<&Date>},
    {"Time", &Sig<&Time>},
    {"EncodeDate", &Sig<&EncodeDate>},
    {"EncodeTime", &Sig<&EncodeTime>},
    {"DateToStr", &Sig<&DateToStr>},
    {"FormatDateTime", &Sig<&FormatDateTime>},
    {"ShowMessage", &Sig<&ShowMessage>},
};

// ---- the string list: a TStrings of its own lines, gone with the script's last reference

const TMetaClass TStringList_Class("TStringList", &TStrings_Class);

TScriptStrings& ListOf(TScriptable* self) {
    auto* strings = dynamic_cast<TScriptStrings*>(self);
    if (!strings) throw EScriptRunError(QStringLiteral("A string list expected"));
    return *strings;
}

TScriptValue NewStringList(TScriptable*, TClass, TScriptArgs args) {
    ScriptMarshalDetail::CheckCount(args, 0);
    auto lines = std::make_shared<QStringList>();
    return OwnedObjectToVariant(std::make_unique<TScriptStrings>(
        [lines] { return *lines; }, [lines](const QStringList& next) { *lines = next; }));
}

// A method of every TStrings on a copy of its lines, which it stores back when changed.
void ListMethod(const char16_t* name, std::vector<TParamDesc> params, const QString& result,
                TScriptValue (*body)(QStringList& lines, TScriptArgs args, bool& changed)) {
    const size_t count = params.size();
    RegisterMethodAs(&TStrings_Class, QString::fromUtf16(name),
                     TScriptSignature{std::move(params), result, mkMethod,
                                      [body, count](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, count);
                                          TScriptStrings& s = ListOf(self);
                                          QStringList lines = s.Get();
                                          bool changed = false;
                                          TScriptValue value = body(lines, args, changed);
                                          if (changed) s.Set(lines);
                                          return value;
                                      }});
}

void RegisterStringList() {
    RegisterComponentModel();
    RegisterScriptClass(&TStringList_Class);
    RegisterMethodAs(&TStringList_Class, u"Create"_qs,
                     TScriptSignature{{}, u"TStringList"_qs, mkConstructor, &NewStringList});
    ListMethod(u"IndexOf", {TParamDesc{u"string"_qs, 4}}, u"Integer"_qs,
               [](QStringList& lines, TScriptArgs args, bool&) {
                   for (qsizetype i = 0; i < lines.size(); ++i)
                       if (SameText(lines[i], args[0].AsText())) return TScriptValue(static_cast<int64_t>(i));
                   return TScriptValue(int64_t{-1});
               });
    ListMethod(u"Delete", {TParamDesc{u"Integer"_qs, 4}}, QString(),
               [](QStringList& lines, TScriptArgs args, bool& changed) {
                   const int64_t i = args[0].AsInteger();
                   if (i < 0 || i >= lines.size())
                       throw EScriptRunError(QStringLiteral("List index out of bounds (%1)").arg(i));
                   lines.removeAt(static_cast<qsizetype>(i));
                   changed = true;
                   return TScriptValue();
               });
    ListMethod(u"Sort", {}, QString(), [](QStringList& lines, TScriptArgs, bool& changed) {
        std::stable_sort(lines.begin(), lines.end(),
                         [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
        changed = true;
        return TScriptValue();
    });
    // The list dies with the script's last reference; Free only keeps the idiom compiling.
    ListMethod(u"Free", {}, QString(), [](QStringList&, TScriptArgs, bool&) { return TScriptValue(); });
}

} // namespace

std::span<const TStdUnitRoutine> StdUnitRoutines() {
    return cRoutines;
}

double DateTimeOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                  int32_t msec) {
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1 || year > 9999)
        throw EScriptRunError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(cDayZero.daysTo(date)) + EncodeTime(hour, minute, second, msec);
}

void RegisterStdUnitRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TStdUnitRoutine& r : cRoutines)
            if (TMethodInfo* m =
                    RegisterLanguageMethod(&TDelphiRunner_Class, QString::fromLatin1(r.Name), r.Signature());
                m && r.Direct)
                m->SetDirect(r.Direct);
        RegisterStringList();
    });
}
