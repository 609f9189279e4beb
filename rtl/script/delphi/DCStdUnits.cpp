/*
 * Supplies the standard routines and the two list classes that Delphi scripts can call. Each
 * routine is a plain function listed in cRoutines, where a signature builder and sometimes a
 * direct form for integers stand beside its script name. RegisterStdUnitRoutines walks that table
 * once, then registers TStringList, the methods it shares with TStrings, and TList. Dates travel
 * as a double: whole days from cDayZero plus a fraction for the time, which Decode splits again.
 * List method bodies get their arguments last parameter first, and class library list errors are
 * turned into EStringListError on the way out.
 */
#include "rtl/script/delphi/DCStdUnits.h"

#include <cmath>
#include <mutex>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace {

// Day number 0 of the date values. 1900-01-01 is therefore day 2, and dates before this one have
// negative numbers.
const QDate cDayZero(1899, 12, 30);
// A double, so dividing a whole number of milliseconds by it gives a fraction of a day instead of
// an integer quotient.
constexpr double cMsecsPerDay = 86400000.0;

// Quotes the text as the script passed it. Being noreturn, it may stand as the last statement of a
// function that returns a value, as in StrToBool.
[[noreturn]] void ConvertError(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1StringView(what)));
}

// ---- texts and numbers

QString IntToStr(int64_t value) {
    return QString::number(value);
}

// Leading blanks, a sign, then decimal digits or hexadecimal ones after "$" or "0x".
bool ParseInteger(const QString& text, int64_t& value) {
    // Works on a copy, so the callers can still quote the untouched text in their error. On
    // failure value may already have been overwritten; a caller that must keep its old value
    // passes a local, as TryStrToInt does.
    QString s = text;
    while (!s.isEmpty() && s.front().isSpace())
        s.remove(0, 1);
    bool negative = false;
    // The sign comes before the base prefix, so "-$80" is read as -128.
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
    // One sign has been taken already. Without this test the number parser would accept a second
    // sign or a blank of its own, and "+-5" would pass as -5.
    if (s.isEmpty() || !s.front().isLetterOrNumber()) return false;
    bool ok = false;
    if (base == 16) {
        // Read as unsigned so that all 64 bits can be written: "$FFFFFFFFFFFFFFFF" gives -1. The
        // negation is done in unsigned arithmetic, where wrapping is defined.
        const uint64_t u = s.toULongLong(&ok, 16);
        value = static_cast<int64_t>(negative ? 0 - u : u);
    } else {
        // The minus goes back in front before parsing, because the magnitude of the lowest Int64,
        // 9223372036854775808, does not fit as a positive number.
        value = (negative ? u"-"_qs + s : s).toLongLong(&ok, 10);
    }
    return ok;
}

// Raises EConvertError for text that is no integer or does not fit 64 bits. StrToInt64 shares this
// routine, so both cover the same range.
int64_t StrToInt(QString text) {
    int64_t value = 0;
    if (!ParseInteger(text, value)) ConvertError(text, "integer");
    return value;
}

// The fallback also covers numbers too large for 64 bits, not just malformed text.
int64_t StrToIntDef(QString text, int64_t fallback) {
    int64_t value = 0;
    return ParseInteger(text, value) ? value : fallback;
}

// The digits are a minimum: IntToHex(255, 4) gives "00FF", while a longer number is never cut.
// Negative values show their 64-bit two's complement, so -1 gives sixteen F digits. The clamp
// bounds the padding at 64.
QString IntToHex(int64_t value, int32_t digits) {
    return QString::number(static_cast<uint64_t>(value), 16)
        .toUpper()
        .rightJustified(std::clamp(digits, 0, 64), u'0');
}

// Changes a to z and nothing else; accented letters stay as they are. CompareText and SameText
// rest on this, so their idea of equal letters is limited to ASCII too. AnsiUpperCase handles the
// rest of Unicode.
QString UpperCase(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return s;
}

// The counterpart of UpperCase, with the same ASCII limit.
QString LowerCase(QString s) {
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
}

// Blanks and control characters, as the language trims them.
bool IsTrimmed(QChar c) {
    return c.unicode() <= 32;
}

// A text made up of blanks alone runs i to the end and yields an empty text.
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

// The right end goes first, so the left pass has nothing to do when the text was all blanks.
QString Trim(QString s) {
    return TrimLeft(TrimRight(std::move(s)));
}

// Inner quotes are doubled before the outer ones are added, so it's comes out as 'it''s' and an
// empty text as ''.
QString QuotedStr(QString s) {
    return u'\'' + s.replace(u'\'', u"''"_qs) + u'\'';
}

// The sign of the result carries the order; its size has no fixed meaning. Letters are compared in
// upper case, which puts "_" after them.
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
    // Fifteen digits hide the binary rounding of a double: 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0) return s;
    QString exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    // The exponent always has a sign at this point, so dropping one character is right for both.
    // 1e-07 becomes 1E-7 and 1e+20 becomes 1E20; the loop keeps at least one digit.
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

// Two integers stay integers, which keeps all 64 bits exact. As soon as one side is something else
// both are read as reals, so Max(3, 2.5) returns the real 3.0.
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

// std::sqrt would quietly return NaN for a negative number; the script gets an exception instead.
double Sqrt(double x) {
    if (x < 0) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return std::sqrt(x);
}

// NaN signals a power without a real result, such as a negative base with a fractional exponent.
// An overflow is not caught here and comes back as infinity.
double Power(double base, double exponent) {
    const double r = std::pow(base, exponent);
    if (std::isnan(r)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return r;
}

// ---- Format: "%" [index ":"] ["-"] [width] ["." precision] type

[[noreturn]] void FormatError(const QString& format) {
    // One message for all failures: an unknown type letter, an argument of the wrong kind, too few
    // arguments or a format that stops in mid-item.
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Thousands separated by commas in the integer part of a fixed-point text.
QString Grouped(QString fixed) {
    const qsizetype sign = fixed.startsWith(u'-') ? 1 : 0;
    qsizetype end = fixed.indexOf(u'.');
    if (end < 0) end = fixed.size();
    // Going from the right keeps the positions still to come valid after an insert. "1234567.89"
    // gets commas at 4 and then 1, giving "1,234,567.89". Stopping above sign avoids "-,123" for a
    // three-digit negative number.
    for (qsizetype i = end - 3; i > sign; i -= 3)
        fixed.insert(i, u',');
    return fixed;
}

// The exponent in at least three digits, "E+003".
QString WideExponent(QString text) {
    const qsizetype e = text.indexOf(u'E');
    // e + 2 is the first digit after the letter and its sign. "1.5E+03" has two digits there, so
    // one zero is inserted and "1.5E+003" results. Texts without an exponent pass through
    // unchanged.
    if (e >= 0 && e + 2 < text.size())
        while (text.size() - (e + 2) < 3)
            text.insert(e + 2, u'0');
    return text;
}

// Copies plain characters and builds one item per "%". next is the argument the following item
// takes; items advance it, an index resets it, and "*" takes an argument of its own before the
// value. Arguments left over at the end are ignored.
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
        // Reads a width, precision or index at i and leaves i behind it; without digits the answer
        // is 0 and i stays.
        auto number = [&]() -> int32_t {
            if (format[i] == u'*') {
                ++i;
                if (next >= args.size()) FormatError(format);
                // "*" takes the number from the arguments: '%*d' with 5 and 42 gives 42 padded to
                // five characters. The clamp keeps a script from asking for a negative or enormous
                // width.
                return static_cast<int32_t>(std::clamp<int64_t>(args[next++].Deref().AsInteger(), 0, 100000));
            }
            int32_t v = 0;
            // The bound on v stops the loop before the int32_t can overflow. Further digits are
            // then met where a type letter is due, which raises the format error.
            while (i < n && format[i].isDigit() && v < 100000)
                v = v * 10 + format[i++].digitValue();
            return v;
        };
        // An index ("%1:s") moves the argument the next items take.
        qsizetype digitsEnd = i;
        // Looks ahead without moving i, because the same digits mean an index before ":" and a
        // width otherwise: "%1:s" against "%5d".
        while (digitsEnd < n && format[digitsEnd].isDigit())
            ++digitsEnd;
        if (digitsEnd < n && format[digitsEnd] == u':') {
            if (digitsEnd == i) FormatError(format);
            // Later items go on from here: "%1:s %s" takes arguments 1 and 2, counted from 0. An
            // index beyond the list is caught by the size check before the argument is read.
            next = static_cast<size_t>(number());
            ++i;
        }
        const bool left = i < n && format[i] == u'-';
        if (left) ++i;
        const int32_t width = i < n ? number() : 0;
        // -1 means no precision was written, which differs from ".0": for "f" the first gives two
        // decimals, the second none.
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
                // Zeros are added before the sign, so "%.5d" with -42 gives "-00042" instead of
                // "000-42".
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
            // For texts the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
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
            // Here the precision counts all significant digits, while Qt counts those after the
            // point, hence one less. "%.3e" with 1234.5 gives "1.23E+003"; without a precision 14
            // decimals make fifteen digits.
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
        // Width pads with blanks and never shortens, so a longer item is written in full.
        out += left ? item.leftJustified(width) : item.rightJustified(width);
    }
    return out;
}

// ---- dates and times

void Decode(double dateTime, QDate& date, QTime& time) {
    // Splits by floor, so the remaining fraction lies from 0 up to 1. 1.75 gives 1899-12-31 and
    // 18:00.
    const double day = std::floor(dateTime);
    // Rejects NaN and infinities and keeps the day small enough for the integer cast and the
    // calendar; the bound lies some 8200 years either side of day zero.
    if (!std::isfinite(day) || std::abs(day) > 3e6)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    date = cDayZero.addDays(static_cast<qint64>(day));
    const auto msecs = static_cast<int>(std::llround((dateTime - day) * cMsecsPerDay));
    // Rounding can reach 86400000 when the fraction is just below a full day. QTime would wrap
    // that to 00:00 of the same date, so it is held at the last millisecond, 23:59:59.999.
    time = QTime(0, 0).addMSecs(std::min(msecs, 86399999));
}

double Now() {
    // The clock is read once for both halves. Separate calls for date and time could straddle
    // midnight and give a value a whole day off.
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

// A date with no time part: the four zeros add nothing to the day number DateTimeOf finds.
double EncodeDate(int32_t year, int32_t month, int32_t day) {
    return DateTimeOf(year, month, day, 0, 0, 0, 0);
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // The largest sum is 86399999, which fits an int, so the result stays below 1. 06:00 is
    // 21600000 milliseconds and gives 0.25.
    return (((hour * 60 + minute) * 60 + second) * 1000 + msec) / cMsecsPerDay;
}

// Drops the time of day. StrToDate reads this form back.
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
            // An opening quote without a partner takes the rest of the format as literal text.
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Has to come before the letter runs, or the "m" in it would be taken for a month or
        // minutes.
        if (format.mid(i, 5).compare(u"am/pm"_qs, Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? u"am"_qs : u"pm"_qs;
            i += 5;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // Upper and lower case count as one run, so "Mm" is two letters long. The run's length
        // picks the form: "m" gives 5, "mm" 05, "mmm" May.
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
            // One or two letters give the last two digits of the year, three or more give at least
            // four: 2024 shows as 24 or 2024.
            out += run <= 2 ? two(date.year() % 100, 2) : two(date.year(), 4);
            break;
        case u'm':
            // In "yyyy-mm-dd hh:mm" the first pair is the month and the second the minutes,
            // because an hour came before it. Names come from the C locale, so they are English on
            // any system.
            out += afterHour ? two(time.minute(), std::min<qsizetype>(run, 2))
                             : named(date.month(), [](int v, QLocale::FormatType f) {
                                   return QLocale::c().monthName(v, f);
                               });
            break;
        case u'd':
            // Up to two letters give the day of the month. From three on the name of the weekday
            // is wanted, so the lambda ignores the number it is handed and asks the date.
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
            // Milliseconds are either padded to three digits or not at all: 7 shows as 007 for
            // "zzz" and as 7 for "z" or "zz".
            out += two(time.msec(), run >= 3 ? 3 : 1);
            break;
        default:
            out += format.mid(i, run);
        }
        // Separators such as ":" leave the flag alone, which is what lets "hh:mm" work. Another
        // letter clears it, including the minutes themselves, so a second "mm" is a month again.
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

// ---- more texts

QString AnsiUpperCase(QString s) {
    return s.toUpper();
}

QString AnsiLowerCase(QString s) {
    return s.toLower();
}

// Reduced to -1, 0 or 1, where CompareStr and CompareText pass on whatever size QString::compare
// gives.
int32_t AnsiCompareText(QString a, QString b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int32_t CompareStr(QString a, QString b) {
    return a.compare(b);
}

bool SameStr(QString a, QString b) {
    return a == b;
}

int64_t AnsiPos(QString sub, QString s) {
    // Positions count from 1 and 0 means not found, which indexOf's -1 turns into by itself. An
    // empty sub needs its own case, since indexOf would find it at the very start and give 1.
    return sub.isEmpty() ? 0 : s.indexOf(sub) + 1;
}

// The flags are a set: rfReplaceAll is member 0, rfIgnoreCase member 1; a script passes
// its bits or the list of its members.
QString StringReplace(QString s, QString from, QString to, TScriptValue set) {
    int64_t flags = 0;
    if (set.Kind() == TScriptValue::vkArray) {
        // Member numbers become bits: a list of 0 and 1 gives 1 | 2 = 3, so all matches are
        // replaced and case is ignored. The clamp keeps the shift inside 64 bits.
        for (const TScriptValue& member : set.AsArray())
            flags |= int64_t{1} << std::clamp<int64_t>(member.Deref().AsInteger(), 0, 62);
    } else if (!set.IsEmpty() && !set.IsNull()) {
        flags = set.AsInteger();
    }
    // An empty search text would match between all characters, so the text is returned unchanged.
    if (from.isEmpty()) return s;
    const Qt::CaseSensitivity cs = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & 1) return s.replace(from, to, cs);
    // Without the replace-all flag the first match alone is exchanged.
    const qsizetype at = s.indexOf(from, 0, cs);
    return at < 0 ? s : s.replace(at, from.size(), to);
}

QString StringOfChar(QString ch, int32_t count) {
    // A negative count gives an empty text and a huge one stops at 16777216 characters. An empty
    // ch is read as character 0.
    return QString(std::clamp(count, 0, 1 << 24), ch.isEmpty() ? QChar(0) : ch[0]);
}

QString DupeString(QString s, int32_t count) {
    // Limits the total length, not the count: a four-character text is repeated at most 4194304
    // times. The inner max avoids dividing by zero for an empty text.
    return count <= 0 ? QString()
                      : s.repeated(std::min(count, (1 << 24) / std::max<int32_t>(1, int32_t(s.size()))));
}

QString ReverseString(QString s) {
    std::reverse(s.begin(), s.end());
    return s;
}

QString UpCase(QString ch) {
    return ch.isEmpty() ? QString(QChar(0)) : UpperCase(ch.left(1));
}

// A negative count is raised to 0 first, because QString::left treats it as a request for the
// whole text in some forms of the call.
QString LeftStr(QString s, int32_t count) {
    return s.left(std::max(count, 0));
}

QString RightStr(QString s, int32_t count) {
    return s.right(std::max(count, 0));
}

QString MidStr(QString s, int32_t start, int32_t count) {
    // Positions count from 1: MidStr('abcdef', 2, 3) gives "bcd". A start below 1 counts as 1
    // without shortening the count, and one past the end gives an empty text.
    if (count <= 0 || start > s.size()) return QString();
    const int32_t from = std::max(start, 1) - 1;
    return s.mid(from, count);
}

bool ContainsText(QString s, QString sub) {
    return s.contains(sub, Qt::CaseInsensitive);
}

bool StartsText(QString sub, QString s) {
    return s.startsWith(sub, Qt::CaseInsensitive);
}

bool EndsText(QString sub, QString s) {
    return s.endsWith(sub, Qt::CaseInsensitive);
}

// ---- the variant routines: a value's type code as the variant type numbers give it
// (varEmpty 0, varNull 1, varInteger 3, varDouble 5, varCurrency 6, varDate 7, varOleStr 8,
// varDispatch 9, varBoolean 11, varInt64 20, an array varArray or varVariant), and Null.

int32_t VarType(TScriptValue value) {
    const TScriptValue& v = value.Deref();
    // A recorded subtype wins over the kind, as it says more exactly which variant type the value
    // stands for.
    if (const TScriptValue::TSubtype sub = v.Subtype(); sub != TScriptValue::stNone) return sub;
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
        return 0;
    case TScriptValue::vkNull:
        return 1;
    case TScriptValue::vkBoolean:
        return 11;
    case TScriptValue::vkInteger:
        // Integers are held in 64 bits, so the code follows the value: 2147483647 reports 3 and
        // 2147483648 reports 20.
        return v.AsInteger() >= INT32_MIN && v.AsInteger() <= INT32_MAX ? 3 : 20;
    case TScriptValue::vkReal:
        return v.IsDate() ? 7 : 5;
    case TScriptValue::vkText:
        return 8;
    case TScriptValue::vkObject:
        return 9;
    case TScriptValue::vkArray:
        return 0x2000 | 12;
    default:
        return 12;
    }
}

bool VarIsNull(TScriptValue v) {
    return v.Deref().IsNull();
}

bool VarIsEmpty(TScriptValue v) {
    return v.Deref().IsEmpty();
}

TScriptValue NullValue() {
    return TScriptValue::Null();
}

// The language's spelling: "True" and "False" when asked for, else -1 and 0.
TScriptValue BoolToStr(TScriptValue b, TScriptValue useBoolStrs) {
    const bool v = b.AsBoolean();
    // useBoolStrs is Empty when the script passes one argument, so it is tested before being read
    // as a Boolean.
    if (!useBoolStrs.IsEmpty() && useBoolStrs.AsBoolean()) return TScriptValue(v ? u"True"_qs : u"False"_qs);
    return TScriptValue(v ? u"-1"_qs : u"0"_qs);
}

// Accepts the two words in any case, or an integer in the forms ParseInteger knows, where
// everything but 0 is true. The error quotes the text before trimming.
bool StrToBool(QString text) {
    const QString t = text.trimmed();
    if (t.compare(u"True"_qs, Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"False"_qs, Qt::CaseInsensitive) == 0) return false;
    int64_t n = 0;
    if (ParseInteger(t, n)) return n != 0;
    ConvertError(text, "Boolean");
}

int64_t StrToInt64(QString text) {
    return StrToInt(std::move(text));
}

// A failed parse may write to its target, so it gets a local and the script's variable keeps its
// old value when the result is False.
bool TryStrToInt(QString text, int64_t& value) {
    int64_t v = 0;
    if (!ParseInteger(text, v)) return false;
    value = v;
    return true;
}

bool TryStrToFloat(QString text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok) value = v;
    return ok;
}

// Null and Empty become an empty text here before AsText is asked for one.
QString VarToStr(TScriptValue v) {
    return v.IsNull() || v.IsEmpty() ? QString() : v.AsText();
}

// "0" digits always shown, "#" digits when they count, "," thousands, "." the point, and
// an exponent "E+00"; literal texts in quotes.
QString FormatFloat(QString format, double value) {
    if (std::isnan(value)) return u"NAN"_qs;
    if (std::isinf(value)) return value > 0 ? u"INF"_qs : u"-INF"_qs;
    // The section for negative numbers and zero, when given.
    const QStringList sections = format.split(u';');
    QString f = sections[0];
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        f = sections[1];
        // The negative section brings its own sign or brackets, so the number is shown without
        // one: -5 with "0;(0)" gives "(5)".
        value = -value;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        f = sections[2];
    }
    QString prefix, suffix, pattern;
    bool inPattern = false, afterPattern = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            (afterPattern || inPattern ? suffix : prefix) += lit;
            // Stops on the closing quote; the loop's own increment steps over it.
            i = end < 0 ? f.size() : end;
            if (inPattern) afterPattern = true, inPattern = false;
            continue;
        }
        // An "E" counts as an exponent only once digits have begun. In "EUR 0.00" the word goes to
        // the prefix, and the pattern is "0.00".
        const bool patternChar =
            c == u'0' || c == u'#' || c == u'.' || c == u',' || ((c == u'E' || c == u'e') && inPattern);
        if (patternChar && !afterPattern) {
            inPattern = true;
            pattern += c;
            if (c == u'E' || c == u'e') {
                // The sign and zeros belong to the exponent, so they are taken in one go; counted
                // later, the zeros give its minimum number of digits.
                while (i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-' || f[i + 1] == u'0'))
                    pattern += f[++i];
            }
        } else {
            // Any other character ends the pattern for good. Digits signs that follow it are plain
            // text in the suffix, so a section holds one number.
            if (inPattern) afterPattern = true, inPattern = false;
            (afterPattern ? suffix : prefix) += c;
        }
    }
    if (pattern.isEmpty()) return prefix + suffix;
    const qsizetype e = pattern.indexOf(QRegularExpression(u"[Ee]"_qs));
    const QString mantissa = e < 0 ? pattern : pattern.left(e);
    const bool grouped = mantissa.contains(u',');
    const qsizetype point = mantissa.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : mantissa.mid(point + 1).remove(u',');
    // For "0.0##" one decimal is required and two are optional. The number is first written with
    // all three and then trimmed.
    const int required = int(decimals.count(u'0'));
    const int optional = int(decimals.size()) - required;
    const QString intPart = QString(point < 0 ? mantissa : mantissa.left(point)).remove(u',');
    const int intDigits = int(intPart.count(u'0'));
    QString text;
    if (e >= 0) {
        const QString exp = pattern.mid(e);
        const int expDigits = std::max<int>(1, int(exp.count(u'0')));
        QString sci = QString::number(value, 'E', required + optional);
        const qsizetype at = sci.indexOf(u'E');
        const int exponent = sci.mid(at + 1).toInt();
        QString m = sci.left(at);
        if (optional > 0 && m.contains(u'.')) {
            // With "0.0##E+00", 1500 starts as 1.500 and loses zeros until the one required
            // decimal is left, giving "1.5E+03".
            while (m.endsWith(u'0') && m.size() - m.indexOf(u'.') - 1 > required)
                m.chop(1);
            if (m.endsWith(u'.')) m.chop(1);
        }
        // A minus in the exponent is always shown, a plus just when the pattern asks for it. The
        // letter keeps the case it has in the pattern.
        const bool plus = exp.size() > 1 && exp[1] == u'+';
        text = m + exp[0] +
               (exponent < 0 ? u"-"_qs
                : plus       ? u"+"_qs
                             : QString()) +
               QString::number(std::abs(exponent)).rightJustified(expDigits, u'0');
    } else {
        // Rounds to the most decimals the pattern allows. With "0.##", 2.5 is trimmed from 2.50 to
        // 2.5, and 3 from 3.00 through "3." to 3.
        text = QString::number(value, 'f', required + optional);
        if (optional > 0) {
            while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') - 1 > required)
                text.chop(1);
            if (text.endsWith(u'.')) text.chop(1);
        }
        // The sign is taken off so that the zero padding below works on digits alone; it returns
        // at the end.
        const bool negative = text.startsWith(u'-');
        if (negative) text.remove(0, 1);
        qsizetype dot = text.indexOf(u'.');
        if (dot < 0) dot = text.size();
        // Without a "0" before the point a lone zero there is not shown: "#.00" turns 0.5 into
        // ".50".
        if (text.left(dot) == u"0"_qs && intDigits == 0) {
            text.remove(0, 1);
            dot = 0;
        }
        // dot is the number of integer digits so far, so "000" pads 7 to 007.
        while (dot < intDigits) {
            text.prepend(u'0');
            ++dot;
        }
        // Grouping follows the padding so that added zeros get commas as well: "0,000" shows 12 as
        // "0,012".
        if (grouped) text = Grouped(text);
        // The minus returns only if a nonzero digit survived the rounding. -0.001 with "0.00"
        // shows as "0.00", not "-0.00".
        if (negative && text.contains(QRegularExpression(u"[1-9]"_qs))) text.prepend(u'-');
    }
    return prefix + text + suffix;
}

// ---- more numbers

int64_t Floor(double x) {
    return static_cast<int64_t>(std::floor(x));
}

int64_t Ceil(double x) {
    return static_cast<int64_t>(std::ceil(x));
}

bool Odd(int64_t n) {
    // Testing the lowest bit works for negative numbers too, while n % 2 == 1 would miss -3, whose
    // remainder is -1.
    return (n & 1) != 0;
}

// The second lowest byte, whatever lies above it: $1234 gives $12, and Lo gives $34.
int64_t Hi(int64_t n) {
    return (n >> 8) & 0xFF;
}

int64_t Lo(int64_t n) {
    return n & 0xFF;
}

// ---- file names

QString ExtractFilePath(QString name) {
    const qsizetype at = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // Keeps the last delimiter, and either kind of slash counts. Without one, at is -1 and the
    // path is empty. ExtractFileName relies on this exact length to cut the rest.
    return name.left(at + 1);
}

QString ExtractFileDir(QString name) {
    QString path = ExtractFilePath(name);
    // The length test leaves a lone root "/" in place; "/usr/x" gives "/usr".
    if (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
    return path;
}

QString ExtractFileName(QString name) {
    return name.mid(ExtractFilePath(name).size());
}

QString ExtractFileExt(QString name) {
    // The search is limited to the file name, so a dot in a directory, as in "/a.b/file", is not
    // taken for an extension. The result includes its dot.
    const QString base = ExtractFileName(name);
    const qsizetype dot = base.lastIndexOf(u'.');
    return dot < 0 ? QString() : base.mid(dot);
}

// The new extension brings its own dot: "a.txt" with ".bak" gives "a.bak". A name without
// extension gets it appended, and an empty one removes the old.
QString ChangeFileExt(QString name, QString ext) {
    const QString ext0 = ExtractFileExt(name);
    return name.left(name.size() - ext0.size()) + ext;
}

QString IncludeTrailingPathDelimiter(QString path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

QString ExcludeTrailingPathDelimiter(QString path) {
    // A path that is just "/" keeps it, or the root would turn into an empty path.
    if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

bool FileExists(QString name) {
    return QFileInfo(name).isFile();
}

bool DirectoryExists(QString name) {
    return QFileInfo(name).isDir();
}

bool ForceDirectories(QString name) {
    // Creates missing parents as well and succeeds when the directory is already there. An empty
    // name is refused before Qt is asked.
    return !name.isEmpty() && QDir().mkpath(name);
}

// ---- more dates

// 1 for Sunday to 7 for Saturday.
int64_t DayOfWeek(double value) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    // Qt counts Monday 1 to Sunday 7, so the remainder moves Sunday to 0 before 1 is added: Sunday
    // gives 1, Saturday 6 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

bool IsLeapYear(int32_t year) {
    return QDate::isLeapYear(year);
}

QString TimeToStr(double value) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    return time.toString(u"HH:mm:ss"_qs);
}

QString DateTimeToStr(double value) {
    const QString date = DateToStr(value);
    // A value without a fraction is written as a date alone: 45000 gives "2023-03-15" and 45000.5
    // gives "2023-03-15 12:00:00".
    return value - std::floor(value) == 0 ? date : date + u' ' + TimeToStr(value);
}

// "yyyy-mm-dd", the form DateToStr writes.
double StrToDate(QString text) {
    const QDate date = QDate::fromString(text.trimmed(), u"yyyy-MM-dd"_qs);
    if (!date.isValid()) ConvertError(text, "date");
    return static_cast<double>(cDayZero.daysTo(date));
}

// Decode raises for an impossible value before any of the three variables is written.
void DecodeDate(double value, int64_t& year, int64_t& month, int64_t& day) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    year = date.year();
    month = date.month();
    day = date.day();
}

void DecodeTime(double value, int64_t& hour, int64_t& minute, int64_t& second, int64_t& msec) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    hour = time.hour();
    minute = time.minute();
    second = time.second();
    msec = time.msec();
}

// Days are the unit of the value, so adding them leaves the time of day as it was.
double IncDay(double value, int32_t days) {
    return value + days;
}

double IncMonth(double value, int32_t months) {
    QDate date;
    QTime time;
    Decode(value, date, time);
    // addMonths falls back to the last day of a shorter month, so January 31 plus one month is the
    // end of February. The fraction is carried over as it stands, which avoids the rounding to
    // milliseconds in Decode.
    return static_cast<double>(cDayZero.daysTo(date.addMonths(months))) + (value - std::floor(value));
}

// Direct forms on integers held directly: each reads its arguments before it writes the
// result, which may be one of them.
bool DirectIntToStr(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    // False tells the caller that this form does not apply, and result is then untouched. Other
    // kinds and argument counts take that way out.
    if (count != 1 || args[0]->Deref().Kind() != TScriptValue::vkInteger) return false;
    QString text = QString::number(args[0]->Deref().AsInteger());
    result = TScriptValue(std::move(text));
    return true;
}

// One body for both Max and Min. It answers for two integers and declines everything else by
// returning false, leaving result alone.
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

// Gives the table a plain function to point at for each routine; the signature itself is built
// when registration calls it.
template <auto F> TScriptSignature Sig() {
    return ScriptRoutine(F);
}

// A routine of two Variant parameters whose last ones a script may leave out (Empty then).
template <auto F, size_t Least> TScriptSignature VariadicSig() {
    TScriptSignature signature = ScriptRoutine(F);
    const size_t most = signature.Params.size();
    signature.Kind = mkVariadic;
    // Replaces the adapter ScriptRoutine made. F and Least are template arguments, so the lambda
    // needs no captures.
    signature.Adapter = [](TScriptable*, TClass, TScriptArgs args) {
        if (args.size() < Least || args.size() > 2)
            throw EScriptRunError(
                QStringLiteral("%1 to 2 arguments expected, %2 given").arg(Least).arg(args.size()));
        TScriptValue a[2];
        // Arguments arrive last first, so the order is turned round. With one argument a[0] takes
        // it and a[1] stays Empty; with two, a[0] takes args[1].
        for (size_t k = 0; k < args.size(); ++k)
            a[k] = args[args.size() - 1 - k].Deref();
        return TScriptValue(F(a[0], a[1]));
    };
    (void)most;
    return signature;
}

// Script name, signature builder and, for a few, the direct form. A function above becomes visible
// to scripts through its row here. The script name may differ from the C++ one, as with Null and
// NullValue.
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
    {"AnsiUpperCase", &Sig<&AnsiUpperCase>},
    {"AnsiLowerCase", &Sig<&AnsiLowerCase>},
    {"AnsiCompareText", &Sig<&AnsiCompareText>},
    {"CompareStr", &Sig<&CompareStr>},
    {"SameStr", &Sig<&SameStr>},
    {"AnsiPos", &Sig<&AnsiPos>},
    {"StringReplace", &Sig<&StringReplace>},
    {"StringOfChar", &Sig<&StringOfChar>},
    {"DupeString", &Sig<&DupeString>},
    {"ReverseString", &Sig<&ReverseString>},
    {"UpCase", &Sig<&UpCase>},
    {"LeftStr", &Sig<&LeftStr>},
    {"RightStr", &Sig<&RightStr>},
    {"MidStr", &Sig<&MidStr>},
    {"ContainsText", &Sig<&ContainsText>},
    {"StartsText", &Sig<&StartsText>},
    {"EndsText", &Sig<&EndsText>},
    {"BoolToStr", &VariadicSig<&BoolToStr, 1>},
    {"VarType", &Sig<&VarType>},
    {"VarIsNull", &Sig<&VarIsNull>},
    {"VarIsEmpty", &Sig<&VarIsEmpty>},
    {"Null", &Sig<&NullValue>},
    {"StrToBool", &Sig<&StrToBool>},
    {"StrToInt64", &Sig<&StrToInt64>},
    {"TryStrToInt", &Sig<&TryStrToInt>},
    {"TryStrToFloat", &Sig<&TryStrToFloat>},
    {"VarToStr", &Sig<&VarToStr>},
    {"FormatFloat", &Sig<&FormatFloat>},
    {"Floor", &Sig<&Floor>},
    {"Ceil", &Sig<&Ceil>},
    {"Odd", &Sig<&Odd>},
    {"Hi", &Sig<&Hi>},
    {"Lo", &Sig<&Lo>},
    {"ExtractFilePath", &Sig<&ExtractFilePath>},
    {"ExtractFileDir", &Sig<&ExtractFileDir>},
    {"ExtractFileName", &Sig<&ExtractFileName>},
    {"ExtractFileExt", &Sig<&ExtractFileExt>},
    {"ChangeFileExt", &Sig<&ChangeFileExt>},
    {"IncludeTrailingPathDelimiter", &Sig<&IncludeTrailingPathDelimiter>},
    {"ExcludeTrailingPathDelimiter", &Sig<&ExcludeTrailingPathDelimiter>},
    {"FileExists", &Sig<&FileExists>},
    {"DirectoryExists", &Sig<&DirectoryExists>},
    {"ForceDirectories", &Sig<&ForceDirectories>},
    {"DayOfWeek", &Sig<&DayOfWeek>},
    {"IsLeapYear", &Sig<&IsLeapYear>},
    {"TimeToStr", &Sig<&TimeToStr>},
    {"DateTimeToStr", &Sig<&DateTimeToStr>},
    {"StrToDate", &Sig<&StrToDate>},
    {"DecodeDate", &Sig<&DecodeDate>},
    {"DecodeTime", &Sig<&DecodeTime>},
    {"IncDay", &Sig<&IncDay>},
    {"IncMonth", &Sig<&IncMonth>},
};

// ---- the string list: a TStrings of its own lines, gone with the script's last reference

const TMetaClass TStringList_Class("TStringList", &TStrings_Class);

// The cast also fails for a null self, so a missing object raises the same script error as one of
// another class.
TScriptStrings& ListOf(TScriptable* self) {
    auto* strings = dynamic_cast<TScriptStrings*>(self);
    if (!strings) throw EScriptRunError(QStringLiteral("A string list expected"));
    return *strings;
}

// A script's own string list: a TStrings over a list of the class library's rules, so that
// Sorted, Duplicates and CaseSensitive order and search it as they do any such list. Lines
// set as a whole (Text, an operation that fills the list, a TStrings method working on a
// copy) are added one by one, so a sorted list stays sorted under its duplicates rule.
class TScriptStringList final : public TScriptStrings {
public:
    // The base is built first and its two lambdas copy the pointer, after which the member may
    // take it by move. Lambdas and List thus share one list, and changes made through either are
    // seen by both.
    explicit TScriptStringList(std::shared_ptr<TStringList> list)
        : TScriptStrings([list] { return list->ToStringList(); },
                         [list](const QStringList& lines) {
                             // Replaces all lines. If Add refuses one, the error leaves the list
                             // holding those added before it.
                             list->Clear();
                             try {
                                 for (const QString& line : lines)
                                     list->Add(line);
                             } catch (const EListError& e) {
                                 throw EStringListError(e.Message());
                             }
                         })
        , List(std::move(list)) {}
    TClass ScriptClass() const override { return &TStringList_Class; }
    // Lets OwnListOf reach the list itself, so its methods work in place instead of on a copy of
    // the lines.
    std::shared_ptr<TStringList> List;
};

// Narrower than ListOf: a TStrings that is not the script's own list is refused, because its lines
// are not held in a TStringList reachable from here.
TStringList& OwnListOf(TScriptable* self) {
    auto* list = dynamic_cast<TScriptStringList*>(self);
    if (!list) throw EScriptRunError(QStringLiteral("A string list expected"));
    return *list->List;
}

TScriptValue NewStringList(TScriptable*, TClass, TScriptArgs args) {
    ScriptMarshalDetail::CheckCount(args, 0);
    // The returned value owns the new object.
    return OwnedObjectToVariant(std::make_unique<TScriptStringList>(std::make_shared<TStringList>()));
}

// A method of the script's lists (its own string list, its list of values) on the object
// that Of finds behind the script's reference; the class library's list errors (a duplicate
// refused, an insert into a sorted list, an index out of bounds) are the script's.
template <class L, L& (*Of)(TScriptable*)>
void ListObjectMethod(TClass cls, const char16_t* name, std::vector<TParamDesc> params, const QString& result,
                      TScriptValue (*body)(L& list, TScriptArgs args)) {
    // Counted before params is moved into the signature below; afterwards the vector could no
    // longer be relied on.
    const size_t count = params.size();
    RegisterMethodAs(cls, QString::fromUtf16(name),
                     TScriptSignature{std::move(params), result, mkMethod,
                                      [body, count](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, count);
                                          try {
                                              // Of runs inside the try as well, though its
                                              // wrong-class error is an EScriptRunError and passes
                                              // through unchanged.
                                              return body(Of(self), args);
                                          } catch (const EListError& e) {
                                              throw EStringListError(e.Message());
                                          }
                                      }});
}

void OwnListMethod(const char16_t* name, std::vector<TParamDesc> params, const QString& result,
                   TScriptValue (*body)(TStringList& list, TScriptArgs args)) {
    ListObjectMethod<TStringList, &OwnListOf>(&TStringList_Class, name, std::move(params), result, body);
}

void OwnListProperty(const char16_t* name, const QString& typeName, TScriptValue (*get)(const TStringList&),
                     void (*set)(TStringList&, const TScriptValue&)) {
    RegisterProperty(
        &TStringList_Class, QString::fromUtf16(name),
        [get](TScriptable* self, TClass, TScriptArgs) { return get(OwnListOf(self)); },
        [set](TScriptable* self, TClass, TScriptArgs args) {
            // The setter gets the new value as its one argument. Like the methods, it turns list
            // errors into the script's own.
            ScriptMarshalDetail::CheckCount(args, 1);
            try {
                set(OwnListOf(self), args[0].Deref());
            } catch (const EListError& e) {
                throw EStringListError(e.Message());
            }
            return TScriptValue();
        },
        typeName);
}

int ListIndex(const TScriptValue& v) {
    const int64_t i = v.AsInteger();
    // The list takes an int. Without this check 4294967296 would be cut to 0 and quietly address
    // the first line.
    if (i < INT32_MIN || i > INT32_MAX)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return static_cast<int>(i);
}

void RegisterOwnListMembers() {
    // The names are given without numbers, and the Duplicates property exchanges plain numbers, so
    // their order has to agree with TDuplicates.
    RegisterEnumType(u"TDuplicates"_qs, {u"dupIgnore"_qs, u"dupAccept"_qs, u"dupError"_qs});
    OwnListProperty(
        u"Sorted", u"Boolean"_qs, [](const TStringList& l) { return TScriptValue(l.Sorted()); },
        [](TStringList& l, const TScriptValue& v) { l.SetSorted(v.AsBoolean()); });
    OwnListProperty(
        u"Duplicates", u"TDuplicates"_qs,
        [](const TStringList& l) { return TScriptValue(static_cast<int64_t>(l.Duplicates())); },
        [](TStringList& l, const TScriptValue& v) {
            const int64_t d = v.AsInteger();
            // Checked before the cast, since a number outside the enumeration would otherwise
            // reach the list as a rule it does not know.
            if (d < dupIgnore || d > dupError)
                throw EStringListError(
                    QStringLiteral("%1 is no duplicates rule (dupIgnore, dupAccept, dupError)").arg(d));
            l.SetDuplicates(static_cast<TDuplicates>(d));
        });
    OwnListProperty(
        u"CaseSensitive", u"Boolean"_qs, [](const TStringList& l) { return TScriptValue(l.CaseSensitive()); },
        [](TStringList& l, const TScriptValue& v) { l.SetCaseSensitive(v.AsBoolean()); });
    // Strings[I]: setting a line of a sorted list would break its order, so it is refused
    // ("Operation not allowed on sorted list"), as the class library does.
    RegisterPropertyEx(
        &TStringList_Class, u"Strings"_qs, 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            try {
                return TScriptValue(OwnListOf(self).Get(ListIndex(args[0])));
            } catch (const EListError& e) {
                throw EStringListError(e.Message());
            }
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            try {
                // The value written comes first in args and the index second, the reverse of how
                // Strings[I] := S reads.
                OwnListOf(self).Put(ListIndex(args[1]), args[0].AsText());
            } catch (const EListError& e) {
                throw EStringListError(e.Message());
            }
            return TScriptValue();
        },
        u"string"_qs);
    OwnListMethod(u"Add", {TParamDesc{u"string"_qs, 4}}, u"Integer"_qs, [](TStringList& l, TScriptArgs args) {
        return TScriptValue(static_cast<int64_t>(l.Add(args[0].AsText())));
    });
    OwnListMethod(u"IndexOf", {TParamDesc{u"string"_qs, 4}}, u"Integer"_qs,
                  [](TStringList& l, TScriptArgs args) {
                      return TScriptValue(static_cast<int64_t>(l.IndexOf(args[0].AsText())));
                  });
    // Find (S, var Index): whether S is there; Index its place or where it would go.
    OwnListMethod(u"Find", {TParamDesc{u"string"_qs, 4}, TParamDesc{u"Integer"_qs, 4, true}}, u"Boolean"_qs,
                  [](TStringList& l, TScriptArgs args) {
                      int index = 0;
                      // args[1] is S and args[0] the variable for Index. The position is written
                      // whether or not S was found; an argument with no variable behind it just
                      // drops it.
                      const bool found = l.Find(args[1].AsText(), index);
                      if (std::shared_ptr<TScriptValue> target = args[0].RefTarget())
                          *target = TScriptValue(static_cast<int64_t>(index));
                      return TScriptValue(found);
                  });
    OwnListMethod(u"Sort", {}, QString(), [](TStringList& l, TScriptArgs) {
        l.Sort();
        return TScriptValue();
    });
    OwnListMethod(u"Insert", {TParamDesc{u"Integer"_qs, 4}, TParamDesc{u"string"_qs, 4}}, QString(),
                  [](TStringList& l, TScriptArgs args) {
                      // args[1] is the index and args[0] the text, because the last parameter
                      // comes first.
                      l.Insert(ListIndex(args[1]), args[0].AsText());
                      return TScriptValue();
                  });
    OwnListMethod(u"Exchange", {TParamDesc{u"Integer"_qs, 4}, TParamDesc{u"Integer"_qs, 4}}, QString(),
                  [](TStringList& l, TScriptArgs args) {
                      l.Exchange(ListIndex(args[1]), ListIndex(args[0]));
                      return TScriptValue();
                  });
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
                                          // The body changes this copy. If it raises an error, Set
                                          // is never reached and the object keeps its old lines.
                                          QStringList lines = s.Get();
                                          bool changed = false;
                                          TScriptValue value = body(lines, args, changed);
                                          // Set replaces all the lines, so calls that merely read,
                                          // such as IndexOf, skip it.
                                          if (changed) s.Set(lines);
                                          return value;
                                      }});
}

void RegisterStringList() {
    RegisterComponentModel();
    RegisterScriptClass(&TStringList_Class);
    RegisterMethodAs(&TStringList_Class, u"Create"_qs,
                     TScriptSignature{{}, u"TStringList"_qs, mkConstructor, &NewStringList});
    RegisterOwnListMembers();
    ListMethod(u"IndexOf", {TParamDesc{u"string"_qs, 4}}, u"Integer"_qs,
               [](QStringList& lines, TScriptArgs args, bool&) {
                   // Returns the first match, ignoring the case of ASCII letters as SameText does,
                   // or -1 when there is none.
                   for (qsizetype i = 0; i < lines.size(); ++i)
                       if (SameText(lines[i], args[0].AsText())) return TScriptValue(static_cast<int64_t>(i));
                   return TScriptValue(int64_t{-1});
               });
    ListMethod(u"Delete", {TParamDesc{u"Integer"_qs, 4}}, QString(),
               [](QStringList& lines, TScriptArgs args, bool& changed) {
                   const int64_t i = args[0].AsInteger();
                   if (i < 0 || i >= lines.size())
                       throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
                   lines.removeAt(static_cast<qsizetype>(i));
                   changed = true;
                   return TScriptValue();
               });
    ListMethod(u"Sort", {}, QString(), [](QStringList& lines, TScriptArgs, bool& changed) {
        // Lines equal but for case keep their order: "b", "B", "a" becomes "a", "b", "B".
        std::stable_sort(lines.begin(), lines.end(),
                         [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
        changed = true;
        return TScriptValue();
    });
    ListMethod(u"Insert", {TParamDesc{u"Integer"_qs, 4}, TParamDesc{u"string"_qs, 4}}, QString(),
               [](QStringList& lines, TScriptArgs args, bool& changed) {
                   const int64_t i = args[1].AsInteger();
                   // An index equal to the number of lines is allowed and appends; Delete, by
                   // contrast, refuses it.
                   if (i < 0 || i > lines.size())
                       throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
                   lines.insert(static_cast<qsizetype>(i), args[0].AsText());
                   changed = true;
                   return TScriptValue();
               });
    ListMethod(u"Exchange", {TParamDesc{u"Integer"_qs, 4}, TParamDesc{u"Integer"_qs, 4}}, QString(),
               [](QStringList& lines, TScriptArgs args, bool& changed) {
                   const int64_t a = args[1].AsInteger(), b = args[0].AsInteger();
                   // Both positions are checked before anything moves, and the error names the
                   // first bad one.
                   for (const int64_t i : {a, b})
                       if (i < 0 || i >= lines.size())
                           throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
                   lines.swapItemsAt(static_cast<qsizetype>(a), static_cast<qsizetype>(b));
                   changed = true;
                   return TScriptValue();
               });
    // The list dies with the script's last reference; Free only keeps the idiom compiling.
    ListMethod(u"Free", {}, QString(), [](QStringList&, TScriptArgs, bool&) { return TScriptValue(); });
}

// ---- the list of values (numbers, texts, objects), gone with the script's last reference

const TMetaClass TList_Class("TList", &TPersistent_Class);

class TScriptList final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TList_Class; }
    // Values are stored without the reference to the script variable they came from, as the
    // methods below call Deref before storing.
    std::vector<TScriptValue> Items;
};

TScriptList& ValuesOf(TScriptable* self) {
    auto* list = dynamic_cast<TScriptList*>(self);
    if (!list) throw EScriptRunError(QStringLiteral("A list expected"));
    return *list;
}

// Valid positions in a list of three are 0 to 2; with end set, 3 is allowed too, the place where
// an insert appends. An empty list has no valid position unless end is set.
size_t CheckedIndex(const TScriptList& list, const TScriptValue& index, bool end = false) {
    const int64_t i = index.AsInteger();
    if (i < 0 || i > static_cast<int64_t>(list.Items.size()) ||
        (!end && i == static_cast<int64_t>(list.Items.size())))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return static_cast<size_t>(i);
}

// Finds the first equal item by TScriptValue's own comparison. The searched value is dereferenced,
// so a variable is compared by its content.
int64_t IndexOfValue(const TScriptList& list, const TScriptValue& v) {
    for (size_t i = 0; i < list.Items.size(); ++i)
        if (list.Items[i] == v.Deref()) return static_cast<int64_t>(i);
    return -1;
}

void ValuesMethod(const char16_t* name, std::vector<TParamDesc> params, const QString& result,
                  TScriptValue (*body)(TScriptList& list, TScriptArgs args)) {
    ListObjectMethod<TScriptList, &ValuesOf>(&TList_Class, name, std::move(params), result, body);
}

void RegisterValueList() {
    RegisterScriptClass(&TList_Class);
    RegisterMethodAs(
        &TList_Class, u"Create"_qs,
        TScriptSignature{{}, u"TList"_qs, mkConstructor, [](TScriptable*, TClass, TScriptArgs args) {
                             ScriptMarshalDetail::CheckCount(args, 0);
                             return OwnedObjectToVariant(std::make_unique<TScriptList>());
                         }});
    const TParamDesc item{u"Variant"_qs, 16};
    const TParamDesc index{u"Integer"_qs, 4};
    ValuesMethod(u"Add", {item}, u"Integer"_qs, [](TScriptList& l, TScriptArgs args) {
        // Deref stores the current value; assigning to the script's variable later does not change
        // the item.
        l.Items.push_back(args[0].Deref());
        return TScriptValue(static_cast<int64_t>(l.Items.size() - 1));
    });
    ValuesMethod(u"Insert", {index, item}, QString(), [](TScriptList& l, TScriptArgs args) {
        const size_t i = CheckedIndex(l, args[1], true);
        l.Items.insert(l.Items.begin() + static_cast<std::ptrdiff_t>(i), args[0].Deref());
        return TScriptValue();
    });
    ValuesMethod(u"Delete", {index}, QString(), [](TScriptList& l, TScriptArgs args) {
        l.Items.erase(l.Items.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(l, args[0])));
        return TScriptValue();
    });
    ValuesMethod(u"Remove", {item}, u"Integer"_qs, [](TScriptList& l, TScriptArgs args) {
        // A value that is not in the list is no error: nothing is erased and the result is -1.
        // Otherwise the result is the index the item had.
        const int64_t i = IndexOfValue(l, args[0]);
        if (i >= 0) l.Items.erase(l.Items.begin() + static_cast<std::ptrdiff_t>(i));
        return TScriptValue(i);
    });
    ValuesMethod(u"IndexOf", {item}, u"Integer"_qs,
                 [](TScriptList& l, TScriptArgs args) { return TScriptValue(IndexOfValue(l, args[0])); });
    ValuesMethod(u"Exchange", {index, index}, QString(), [](TScriptList& l, TScriptArgs args) {
        // Both indexes are checked while the arguments of swap are evaluated, so a bad one leaves
        // the list unchanged.
        std::swap(l.Items[CheckedIndex(l, args[1])], l.Items[CheckedIndex(l, args[0])]);
        return TScriptValue();
    });
    ValuesMethod(u"Clear", {}, QString(), [](TScriptList& l, TScriptArgs) {
        l.Items.clear();
        return TScriptValue();
    });
    ValuesMethod(u"First", {}, u"Variant"_qs, [](TScriptList& l, TScriptArgs) {
        // On an empty list index 0 is already out of bounds, so the script gets a list error.
        return l.Items.at(CheckedIndex(l, TScriptValue(int64_t{0})));
    });
    ValuesMethod(u"Last", {}, u"Variant"_qs, [](TScriptList& l, TScriptArgs) {
        // For an empty list this asks for index -1, which CheckedIndex refuses.
        return l.Items.at(CheckedIndex(l, TScriptValue(static_cast<int64_t>(l.Items.size()) - 1)));
    });
    ValuesMethod(u"Free", {}, QString(), [](TScriptList&, TScriptArgs) { return TScriptValue(); });
    RegisterProperty(
        &TList_Class, u"Count"_qs,
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(static_cast<int64_t>(ValuesOf(self).Items.size()));
        },
        {}, u"Integer"_qs);
    RegisterPropertyEx(
        &TList_Class, u"Items"_qs, 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TScriptList& l = ValuesOf(self);
            return l.Items[CheckedIndex(l, args[0])];
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            TScriptList& l = ValuesOf(self);
            // args[1] is the index and args[0] the value. Writing replaces an existing item; it
            // does not extend the list.
            l.Items[CheckedIndex(l, args[1])] = args[0].Deref();
            return TScriptValue();
        },
        u"Variant"_qs);
}

} // namespace

// Gives native code the items themselves, not a copy, or nullptr when the value holds no such
// list. The pointer belongs to the list object and is good only while that object lives.
std::vector<TScriptValue>* ScriptListValues(const TScriptValue& AValue) {
    auto* list = dynamic_cast<TScriptList*>(VariantToObject(AValue.Deref()));
    return list ? &list->Items : nullptr;
}

// Takes over the values and wraps them in the same class that TList.Create makes, so scripts can
// use all TList methods on the result.
TScriptValue NewScriptList(std::vector<TScriptValue> AValues) {
    auto list = std::make_unique<TScriptList>();
    list->Items = std::move(AValues);
    return OwnedObjectToVariant(std::move(list));
}

// The span views the static table, so it stays valid for as long as the program runs.
std::span<const TStdUnitRoutine> StdUnitRoutines() {
    return cRoutines;
}

double DateTimeOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                  int32_t msec) {
    const QDate date(year, month, day);
    // QDate also accepts years before 1 and after 9999, so the range is tested separately.
    // 1900-01-01 at 06:00 gives 2.25; a bad time raises the error of EncodeTime.
    if (!date.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(cDayZero.daysTo(date)) + EncodeTime(hour, minute, second, msec);
}

void RegisterStdUnitRoutines() {
    static std::once_flag once;
    // Repeated calls do nothing, and a call from another thread waits until the first has
    // finished. If registration throws, the next call tries again.
    std::call_once(once, [] {
        for (const TStdUnitRoutine& r : cRoutines)
            if (TMethodInfo* m =
                    RegisterLanguageMethod(&TDelphiRunner_Class, QString::fromLatin1(r.Name), r.Signature());
                m && r.Direct)
                m->SetDirect(r.Direct);
        RegisterStringList();
        RegisterValueList();
        // The members of the flags StringReplace takes.
        RegisterConstant(u"rfReplaceAll"_qs, TScriptValue(int32_t{0}));
        // These are member numbers, not bits: StringReplace shifts them into place when it gets a
        // list of members.
        RegisterConstant(u"rfIgnoreCase"_qs, TScriptValue(int32_t{1}));
    });
}
