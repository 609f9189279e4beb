// The VBScript functions beyond texts and conversions: dates and times, mathematics, the
// formats of numbers, byte texts, escapes, filters and the engine's own version.
#include <cmath>
#include <cstring>

#include <QDateTime>
#include <QLocale>

#include "rtl/script/active/VbScriptLibrary.h"
#include "rtl/script/DCDateText.h"

namespace vbs_lib {

namespace {

// A date value's day and time of day (seconds); the time of a date before the base counts
// forward from its day, as VBScript's dates do.
struct TDateParts {
    QDate Day;
    // Stays within 0 to 86399: a full day of seconds is carried into Day by whoever fills this in.
    int32_t Seconds = 0;
};

// Splits a serial into a day and a positive time of day. The whole part picks the day and the size
// of the fraction gives the time, so -1.25 is the day before the base at 06:00, not 18:00 two days
// before it.
TDateParts PartsOf(double serial) {
    // The test is written as a negated range so that a NaN, which fails both comparisons, raises
    // error 5 as well.
    if (!(serial > -657435.0 && serial < 2958466.0)) Raise(5);
    double whole = std::trunc(serial);
    int64_t seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    // Rounding to whole seconds can yield a full 86400, which has to move into the day. With
    // 1.999999 the fraction rounds to 86400, so the result is day 2 at 0 seconds.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    return {DateBase().date().addDays(static_cast<qint64>(whole)), static_cast<int32_t>(seconds)};
}

// The reverse of PartsOf. It also serves as the range check for date arithmetic: an invalid QDate
// or a year outside 100 to 9999 raises error 5, so callers can add first and leave the check to
// this call.
double SerialOf(const QDate& day, int64_t seconds) {
    if (!day.isValid() || day.year() < 100 || day.year() > 9999) Raise(5);
    const double days = static_cast<double>(DateBase().date().daysTo(day));
    const double time = static_cast<double>(seconds) / 86400.0;
    // Before the base the time is subtracted, to match how PartsOf reads it: day -1 at 06:00 gives
    // -1 - 0.25 = -1.25. Adding it would give -0.75, which reads back as the base day at 18:00.
    return days >= 0 ? days + time : days - time;
}

TDateParts DateArg(TScriptArgs args, size_t n) {
    return PartsOf(ToDate(Arg(args, n)));
}

// The optional argument n, or the default when it is missing.
int64_t Optional(TScriptArgs args, size_t n, int64_t otherwise) {
    // An argument that is present but Empty takes the default too. The size is tested first, so
    // Arg is not asked for a position beyond the list.
    return args.size() > n && !Arg(args, n).IsEmpty() ? ToLong(Arg(args, n)) : otherwise;
}

// VBScript's weekday (1 the first day of the week, Sunday unless first says otherwise).
int32_t WeekdayOf(const QDate& day, int64_t first) {
    if (first < 0 || first > 7) Raise(5);
    // A first day of 0 is treated as Sunday, the same as 1.
    if (first == 0) first = 1;
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into 0 before one is added.
    const int32_t sundayBased = day.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    // Adding 7 keeps the remainder from going negative. For a Sunday in a week that starts on
    // Monday (first 2), (1 - 2 + 7) % 7 + 1 gives 7, the last day.
    return static_cast<int32_t>((sundayBased - first + 7) % 7 + 1);
}

QString MonthNameOf(int64_t month, bool abbreviate) {
    if (month < 1 || month > 12) Raise(5);
    // The locale is fixed, so a script gets the same English names whatever the machine's own
    // settings are.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.monthName(static_cast<int>(month),
                             abbreviate ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString WeekdayNameOf(int64_t weekday, bool abbreviate, int64_t first) {
    if (weekday < 1 || weekday > 7 || first < 0 || first > 7) Raise(5);
    if (first == 0) first = 1;
    // Undoes WeekdayOf: weekday 1 with first 2 gives (0 + 1) % 7 = 1, which is Monday.
    const int32_t sundayBased = static_cast<int32_t>((weekday - 1 + first - 1) % 7); // 0 Sunday
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Qt has no day 0 and calls Sunday 7, hence the swap.
    return english.dayName(sundayBased == 0 ? 7 : sundayBased,
                           abbreviate ? QLocale::ShortFormat : QLocale::LongFormat);
}

// Formats 1 to 4 show a fixed part of the value, while 0 chooses by content. Another format number
// raises error 5, and the missing return after that relies on Raise not coming back.
QString DateText(const TDateParts& p, int64_t format) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTime time = QTime(0, 0).addSecs(p.Seconds);
    switch (format) {
    case 0: {
        // The base day stands for a time without a date, so it is left out of the text: serial 0.5
        // reads "12:00:00 PM".
        const bool hasDay = p.Day != DateBase().date();
        QString text;
        if (hasDay) text = english.toString(p.Day, u"M/d/yyyy"_qs);
        // Midnight is dropped after a date but kept when there is no date to show, so serial 0
        // gives "12:00:00 AM" rather than an empty text.
        if (p.Seconds != 0 || !hasDay) {
            if (!text.isEmpty()) text += u' ';
            text += english.toString(time, u"h:mm:ss AP"_qs);
        }
        return text;
    }
    case 1:
        return english.toString(p.Day, u"dddd, MMMM d, yyyy"_qs);
    case 2:
        return english.toString(p.Day, u"M/d/yyyy"_qs);
    case 3:
        return english.toString(time, u"h:mm:ss AP"_qs);
    case 4:
        return english.toString(time, u"HH:mm"_qs);
    default:
        Raise(5, u"FormatDateTime"_qs);
    }
}

// The number of an interval's name ("yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s").
enum TInterval { iYear, iQuarter, iMonth, iDayOfYear, iDay, iWeekday, iWeek, iHour, iMinute, iSecond };
TInterval IntervalOf(const TScriptValue& v) {
    static const char* const names[] = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    const QString name = ToText(v).trimmed().toLower();
    for (int32_t i = 0; i < 10; ++i)
        if (name == QLatin1String(names[i])) return static_cast<TInterval>(i);
    Raise(5);
}

// Calendar units go through QDate and leave the time of day alone; hours, minutes and seconds are
// added to the time and then carried into days. SerialOf rejects results outside the permitted
// years.
double DateAdd(TScriptArgs args) {
    const TInterval interval = IntervalOf(Arg(args, 0));
    // A fraction is cut towards zero: 1.9 adds one unit and -1.9 takes one away.
    const int64_t n = static_cast<int64_t>(std::trunc(ToDouble(Arg(args, 1))));
    const TDateParts p = DateArg(args, 2);
    // The limit keeps the later products small: n * 3 still fits an int for addMonths, and n *
    // 3600 is far inside 64 bits.
    if (n < -10000000 || n > 10000000) Raise(5, u"DateAdd"_qs);
    switch (interval) {
    case iYear:
        return SerialOf(p.Day.addYears(static_cast<int>(n)), p.Seconds);
    case iQuarter:
        return SerialOf(p.Day.addMonths(static_cast<int>(n * 3)), p.Seconds);
    case iMonth:
        // Qt falls back to the last day of the month when the day does not exist there, so January
        // 31 plus one month is the end of February.
        return SerialOf(p.Day.addMonths(static_cast<int>(n)), p.Seconds);
    case iWeek:
        return SerialOf(p.Day.addDays(n * 7), p.Seconds);
    case iDayOfYear:
    case iDay:
    // Here "y", "d" and "w" mean the same thing, one calendar day; weekends are not skipped.
    case iWeekday:
        return SerialOf(p.Day.addDays(n), p.Seconds);
    default: {
        const int64_t unit = interval == iHour ? 3600 : (interval == iMinute ? 60 : 1);
        const int64_t total = p.Seconds + n * unit;
        // Division rounded down, so that the seconds left over are not negative. One second before
        // midnight has total -1, which gives -((1 + 86399) / 86400) = -1 day and leaves 86399
        // seconds.
        const int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
        return SerialOf(p.Day.addDays(days), total - days * 86400);
    }
    }
}

// Counts from the first date to the second, negative when the second is earlier. Most units count
// boundaries crossed rather than time elapsed, so December 31 to January 1 is one year, one
// quarter and one month.
int64_t DateDiff(TScriptArgs args) {
    const TInterval interval = IntervalOf(Arg(args, 0));
    const TDateParts a = DateArg(args, 1), b = DateArg(args, 2);
    const int64_t first = Optional(args, 3, 1);
    const int64_t days = a.Day.daysTo(b.Day);
    switch (interval) {
    case iYear:
        return b.Day.year() - a.Day.year();
    case iQuarter:
        // Quarters are numbered 0 to 3 within their year: December to the next January gives 4 + 0
        // - 3 = 1.
        return (b.Day.year() - a.Day.year()) * 4 + (b.Day.month() - 1) / 3 - (a.Day.month() - 1) / 3;
    case iMonth:
        return (b.Day.year() - a.Day.year()) * 12 + b.Day.month() - a.Day.month();
    case iDayOfYear:
    case iDay:
        return days;
    case iWeekday:
        // Unlike "ww", this counts full spans of seven days from the first date, cut towards zero:
        // 6 days give 0 and 8 give 1.
        return days / 7;
    case iWeek: {
        // Week starts (first day of the week) between the two days.
        const QDate startA = a.Day.addDays(1 - WeekdayOf(a.Day, first));
        const QDate startB = b.Day.addDays(1 - WeekdayOf(b.Day, first));
        return startA.daysTo(startB) / 7;
    }
    case iHour:
        // Each time is cut to its hour before subtracting, so 10:59 to 11:00 counts as one hour.
        // Minutes work the same way.
        return days * 24 + b.Seconds / 3600 - a.Seconds / 3600;
    case iMinute:
        return days * 1440 + b.Seconds / 60 - a.Seconds / 60;
    default:
        return days * 86400 + b.Seconds - a.Seconds;
    }
}

int64_t DatePart(TScriptArgs args) {
    const TInterval interval = IntervalOf(Arg(args, 0));
    const TDateParts p = DateArg(args, 1);
    const int64_t first = Optional(args, 2, 1);
    switch (interval) {
    case iYear:
        return p.Day.year();
    case iQuarter:
        return (p.Day.month() - 1) / 3 + 1;
    case iMonth:
        return p.Day.month();
    case iDayOfYear:
        return p.Day.dayOfYear();
    case iDay:
        return p.Day.day();
    case iWeekday:
        return WeekdayOf(p.Day, first);
    case iWeek: {
        // Week 1 holds January 1.
        const QDate jan1(p.Day.year(), 1, 1);
        // The start of week 1 may lie in the previous year. If January 1 is a Wednesday and weeks
        // begin on Sunday, it is December 29, and January 5 gives 7 / 7 + 1 = week 2.
        const QDate start = jan1.addDays(1 - WeekdayOf(jan1, first));
        return start.daysTo(p.Day) / 7 + 1;
    }
    case iHour:
        return p.Seconds / 3600;
    case iMinute:
        // Seconds counts from midnight, so the full hours must be taken out: 3725 seconds are 62
        // minutes, which gives 2.
        return p.Seconds / 60 % 60;
    default:
        return p.Seconds % 60;
    }
}

// A time of day in a text ("10:30", "10:30:15", "10:30 PM"), as a fraction of a day; -1
// when the text holds none.
double TimeOfText(const QString& text) {
    // A format has to match the whole text, so the 24-hour ones fail on a text with AM or PM and a
    // later one takes it. "10:30 PM" matches "h:mm AP" and gives 81000 / 86400 = 0.9375.
    for (const char* format : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "h AP"}) {
        const QTime t = QTime::fromString(text.trimmed().toUpper(), QLatin1String(format));
        if (t.isValid()) return static_cast<double>(QTime(0, 0).secsTo(t)) / 86400.0;
    }
    return -1;
}

// The VBScript generator: a 24-bit linear congruence, seeded by Randomize.
struct TRandom {
    uint32_t Seed = 0x50000;
    double Next() {
        // The product may wrap at 32 bits without harm, since the mask keeps the low 24 bits and
        // those do not depend on what was lost.
        Seed = (Seed * 0x43fd43fdu + 0xc39ec3u) & 0xffffffu;
        // Dividing by 2 to the 24th puts the result at 0 or above and below 1.
        return static_cast<double>(Seed) / 16777216.0;
    }
};
// One generator per thread: scripts on the same thread share a sequence, and a new thread starts
// from the same initial seed.
thread_local TRandom tRandom;

// No argument or a positive one moves on to the next number, zero repeats the current one, and a
// negative one reseeds from its own value, so the same negative argument gives the same number
// again.
double Rnd(TScriptArgs args) {
    if (args.empty()) return tRandom.Next();
    // Narrowed to float because the reseeding below takes exactly four bytes of the value.
    const float x = static_cast<float>(ToDouble(Arg(args, 0)));
    if (x > 0) return tRandom.Next();
    if (x == 0) return static_cast<double>(tRandom.Seed) / 16777216.0;
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // The mask would discard the top byte, which holds the sign and most of the exponent, so it is
    // added to the low end first.
    tRandom.Seed = (bits + (bits >> 24)) & 0xffffffu;
    return tRandom.Next();
}

// Replaces the upper 16 bits of the seed and keeps the low 8, so the outcome also depends on the
// state before the call. Repeating a sequence therefore takes a negative Rnd first, which fixes
// that state, and then Randomize with the same number.
void Randomize(TScriptArgs args) {
    double seed = args.empty() ? static_cast<double>(QTime(0, 0).msecsTo(QTime::currentTime())) / 1000.0
                               : ToDouble(Arg(args, 0));
    uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    // Folds the upper half of the double, where sign, exponent and leading digits are, into 16
    // bits.
    const uint32_t mixed = static_cast<uint32_t>((bits >> 32) ^ (bits >> 48));
    tRandom.Seed = (tRandom.Seed & 0xff) | ((mixed & 0xffff) << 8);
}

// FormatNumber and its kin: digits after the point (-1: two), a leading zero, parentheses
// for a negative number, digit grouping (tristates: -2 the default, -1 yes, 0 no).
QString FormatFixed(double x, TScriptArgs args, size_t from, const QString& prefix, const QString& suffix,
                    bool parensDefault) {
    int64_t digits = Optional(args, from, -1);
    if (digits == -1) digits = 2;
    if (digits < 0 || digits > 255) Raise(5);
    const int64_t leading = Optional(args, from + 1, -2);
    const int64_t parens = Optional(args, from + 2, -2);
    const int64_t group = Optional(args, from + 3, -2);
    // A number that rounds to zero loses its sign: -0.004 with two digits gives 0.4, below 0.5,
    // and shows as "0.00", while -0.006 shows as "-0.01".
    const bool negative = x < 0 && std::fabs(x) * std::pow(10.0, static_cast<double>(digits)) >= 0.5;
    QLocale english(QLocale::English, QLocale::UnitedStates);
    if (group == 0) english.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = english.toString(std::fabs(x), 'f', static_cast<int>(digits));
    // Needs the point as well as the zero, so 0.5 becomes ".50" but a plain "0" with no digits
    // after it stays.
    if (leading == 0 && text.startsWith(u"0."_qs)) text.remove(0, 1);
    text = prefix + text + suffix;
    if (!negative) return text;
    return (parens == -1 || (parens == -2 && parensDefault)) ? u'(' + text + u')' : u'-' + text;
}

TScriptValue Number(TScriptArgs args, const QString& prefix, const QString& suffix, double scale,
                    bool parens) {
    if (Arg(args, 0).IsNull()) Raise(13);
    // The scale is applied before rounding, so the digits asked for are those of the percentage:
    // 0.256 shows as "25.60%".
    return TScriptValue(FormatFixed(ToDouble(Arg(args, 0)) * scale, args, 1, prefix, suffix, parens));
}

// The text as UTF-16 bytes and back: the byte functions count in them.
QByteArray BytesOf(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}
QString TextOfBytes(const QByteArray& bytes) {
    QString s(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(s.data(), bytes.constData(), static_cast<size_t>(s.size()) * 2);
    // An odd last byte becomes a character with a zero high byte, so three bytes give two
    // characters. The cast through uint8_t stops a byte such as 0xE9 from being sign-extended to
    // 0xFFE9.
    if (bytes.size() % 2) s += QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes.back())));
    return s;
}

QString Escape(const QString& s) {
    static const QString kept = u"@*_+-./"_qs;
    QString out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // The limit of 128 is needed because isLetterOrNumber also accepts accented and non-Latin
        // letters, which have to be escaped: U+00E9 becomes "%E9" and U+20AC becomes "%u20AC".
        if ((u < 128 && (c.isLetterOrNumber() || kept.contains(c))))
            out += c;
        else if (u < 256)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out +=
                QStringLiteral("%u%1").arg(u, 4, 16, QLatin1Char('0')).toUpper().replace(u"%U"_qs, u"%u"_qs);
    }
    return out;
}

// Tries the six-character form first, then the three-character one, and copies the character as it
// is when neither fits. A stray percent sign thus survives, as in "100%".
QString Unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        bool ok = false;
        if (s[i] == u'%' && i + 5 < s.size() + 0 && (s[i + 1] == u'u' || s[i + 1] == u'U')) {
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok && s.mid(i + 2, 4).size() == 4) {
                out += QChar(static_cast<char16_t>(code));
                // Five here and one from the loop step over the six characters of the escape.
                i += 5;
                continue;
            }
        }
        if (s[i] == u'%' && i + 2 < s.size() + 0) {
            const uint code = s.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

TScriptValue Filter(TScriptArgs args) {
    const TScriptValue& list = Arg(args, 0);
    if (list.Kind() != TScriptValue::vkArray) Raise(13, u"Filter"_qs);
    const QString value = ToText(Arg(args, 1));
    // Without a third argument the items that contain the text are kept; a false one keeps those
    // that do not.
    const bool include = args.size() < 3 || Truth(Arg(args, 2));
    const bool text = Optional(args, 3, 0) == 1;
    TScriptArray kept;
    for (const TScriptValue& item : list.AsArray())
        if (ToText(item).contains(value, text ? Qt::CaseInsensitive : Qt::CaseSensitive) == include)
            kept.emplace_back(ToText(item));
    return TScriptValue(std::move(kept));
}

// Argument n within lo..hi, or the error number.
int64_t RangeArg(TScriptArgs args, size_t n, int64_t lo, int64_t hi, int64_t error, const char* name) {
    const int64_t v = ToLong(Arg(args, n));
    if (v < lo || v > hi) Raise(error, QLatin1String(name));
    return v;
}

} // namespace

// The same text as FormatDateTime with format 0, including error 5 for a value outside the date
// range.
QString DateShown(double days) {
    return DateText(PartsOf(days), 0);
}

// Enters the functions under their script names; the two numbers are the fewest and the most
// arguments. Bodies read required arguments without a size test and check the size only for
// optional ones.
void RegisterFunctions() {
    // A date handed to the host where it takes a text reads as VBScript writes dates.
    SetScriptDateText(&DateShown);
    // dates and times
    Variadic("Now", 0, 0, [](TScriptArgs) {
        // The clock is read once, so the date and the time belong to the same moment even around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        return TScriptValue::Date(SerialOf(now.date(), QTime(0, 0).secsTo(now.time())));
    });
    Variadic("Date", 0, 0, [](TScriptArgs) { return TScriptValue::Date(SerialOf(QDate::currentDate(), 0)); });
    Variadic("Time", 0, 0, [](TScriptArgs) {
        return TScriptValue::Date(static_cast<double>(QTime(0, 0).secsTo(QTime::currentTime())) / 86400.0);
    });
    Variadic("Hour", 1, 1, [](TScriptArgs args) {
        return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                     : TScriptValue(int64_t{DateArg(args, 0).Seconds / 3600});
    });
    Variadic("Minute", 1, 1, [](TScriptArgs args) {
        return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                     : TScriptValue(int64_t{DateArg(args, 0).Seconds / 60 % 60});
    });
    Variadic("Second", 1, 1, [](TScriptArgs args) {
        return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                     : TScriptValue(int64_t{DateArg(args, 0).Seconds % 60});
    });
    Variadic("Weekday", 1, 2, [](TScriptArgs args) {
        // Null is answered before DateArg is reached, so it passes through instead of being
        // converted to a date.
        if (Arg(args, 0).IsNull()) return TScriptValue::Null();
        return TScriptValue(int64_t{WeekdayOf(DateArg(args, 0).Day, Optional(args, 1, 1))});
    });
    Variadic("WeekdayName", 1, 3, [](TScriptArgs args) {
        return WeekdayNameOf(ToLong(Arg(args, 0)), args.size() > 1 && Truth(Arg(args, 1)),
                             Optional(args, 2, 1));
    });
    Variadic("MonthName", 1, 2, [](TScriptArgs args) {
        return MonthNameOf(ToLong(Arg(args, 0)), args.size() > 1 && Truth(Arg(args, 1)));
    });
    Variadic("TimeSerial", 3, 3, [](TScriptArgs args) {
        // The parts are simply summed, so they may exceed their usual range: 12, 90, 0 gives 48600
        // seconds, which is 13:30.
        const int64_t seconds =
            ToLong(Arg(args, 0)) * 3600 + ToLong(Arg(args, 1)) * 60 + ToLong(Arg(args, 2));
        if (seconds <= -86400LL * 3000000 || seconds >= 86400LL * 3000000) Raise(6, u"TimeSerial"_qs);
        return TScriptValue::Date(static_cast<double>(seconds) / 86400.0);
    });
    Variadic("TimeValue", 1, 1, [](TScriptArgs args) {
        // A text is first tried as a bare time. If that fails, or the argument is not a text, it
        // is converted as a full date and the day is dropped.
        if (Arg(args, 0).Kind() == TScriptValue::vkText) {
            const double t = TimeOfText(Arg(args, 0).AsText());
            if (t >= 0) return TScriptValue::Date(t);
        }
        return TScriptValue::Date(static_cast<double>(DateArg(args, 0).Seconds) / 86400.0);
    });
    Variadic("DateValue", 1, 1,
             [](TScriptArgs args) { return TScriptValue::Date(SerialOf(DateArg(args, 0).Day, 0)); });
    Variadic("DateAdd", 3, 3, [](TScriptArgs args) { return TScriptValue::Date(DateAdd(args)); });
    Variadic("DateDiff", 3, 5, &DateDiff);
    Variadic("DatePart", 2, 4, &DatePart);
    Variadic("FormatDateTime", 1, 2,
             [](TScriptArgs args) { return DateText(DateArg(args, 0), Optional(args, 1, 0)); });

    // mathematics
    const auto math = [](const char* name, double (*f)(double)) {
        // f is captured by value because the registered function is called after this local helper
        // has gone.
        Variadic(name, 1, 1, [f](TScriptArgs args) {
            return Arg(args, 0).IsNull() ? TScriptValue::Null() : TScriptValue(f(ToDouble(Arg(args, 0))));
        });
    };
    math("Atn", [](double x) { return std::atan(x); });
    math("Cos", [](double x) { return std::cos(x); });
    math("Sin", [](double x) { return std::sin(x); });
    math("Tan", [](double x) { return std::tan(x); });
    math("Exp", [](double x) {
        const double y = std::exp(x);
        // A result too large for a double comes out as infinity and is reported as overflow, error
        // 6.
        if (std::isinf(y)) Raise(6, u"Exp"_qs);
        return y;
    });
    math("Log", [](double x) {
        if (x <= 0) Raise(5, u"Log"_qs);
        return std::log(x);
    });
    Variadic("Rnd", 0, 1, &Rnd);
    Variadic("Randomize", 0, 1, [](TScriptArgs args) {
        Randomize(args);
        return TScriptValue();
    });
    Variadic("RGB", 3, 3, [](TScriptArgs args) {
        int64_t rgb = 0;
        for (size_t i = 0; i < 3; ++i) {
            const int64_t c = ToLong(Arg(args, i));
            if (c < 0) Raise(5, u"RGB"_qs);
            // Red goes in the lowest byte and values above 255 are cut to 255: 255, 128, 0 gives
            // 255 + 128 * 256 = 33023.
            rgb |= std::min<int64_t>(c, 255) << (8 * i);
        }
        return rgb;
    });

    // characters and byte texts
    Variadic("AscW", 1, 1, [](TScriptArgs args) {
        const QString s = ToText(Arg(args, 0));
        if (s.isEmpty()) Raise(5, u"AscW"_qs);
        return int64_t{s[0].unicode()};
    });
    Variadic("ChrW", 1, 1, [](TScriptArgs args) {
        const int64_t c = ToLong(Arg(args, 0));
        // Negative codes are accepted as the signed form of a 16-bit value; the mask below turns
        // -1 into 65535.
        if (c < -32768 || c > 65535) Raise(5, u"ChrW"_qs);
        return QString(QChar(static_cast<char16_t>(c & 0xffff)));
    });
    Variadic("AscB", 1, 1, [](TScriptArgs args) {
        const QByteArray b = BytesOf(ToText(Arg(args, 0)));
        if (b.isEmpty()) Raise(5, u"AscB"_qs);
        return int64_t{static_cast<uint8_t>(b[0])};
    });
    Variadic("ChrB", 1, 1, [](TScriptArgs args) {
        return TextOfBytes(QByteArray(1, static_cast<char>(RangeArg(args, 0, 0, 255, 5, "ChrB"))));
    });
    Variadic("LenB", 1, 1, [](TScriptArgs args) {
        return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                     : TScriptValue(int64_t{ToText(Arg(args, 0)).size() * 2});
    });
    Variadic("LeftB", 2, 2, [](TScriptArgs args) {
        // A negative count is raised to 0 and gives an empty text; a count beyond the end gives
        // the whole text.
        return TextOfBytes(BytesOf(ToText(Arg(args, 0)))
                               .left(static_cast<qsizetype>(std::max<int64_t>(0, ToLong(Arg(args, 1))))));
    });
    Variadic("RightB", 2, 2, [](TScriptArgs args) {
        return TextOfBytes(BytesOf(ToText(Arg(args, 0)))
                               .right(static_cast<qsizetype>(std::max<int64_t>(0, ToLong(Arg(args, 1))))));
    });
    Variadic("MidB", 2, 3, [](TScriptArgs args) {
        const QByteArray b = BytesOf(ToText(Arg(args, 0)));
        const int64_t start = ToLong(Arg(args, 1));
        const int64_t n = args.size() == 3 ? ToLong(Arg(args, 2)) : b.size();
        if (start < 1 || n < 0) Raise(5, u"MidB"_qs);
        // Start and length are cut to the byte count before they are narrowed, so a start past the
        // end gives an empty text.
        return TextOfBytes(b.mid(static_cast<qsizetype>(std::min<int64_t>(start - 1, b.size())),
                                 static_cast<qsizetype>(std::min<int64_t>(n, b.size()))));
    });
    Variadic("InStrB", 2, 4, [](TScriptArgs args) {
        size_t k = 0;
        // The optional start comes first in the list, so k moves on only when it was given and the
        // two texts are then read from the right places.
        const int64_t start = args.size() >= 3 ? ToLong(Arg(args, k++)) : 1;
        const QByteArray s = BytesOf(ToText(Arg(args, k++)));
        const QByteArray find = BytesOf(ToText(Arg(args, k++)));
        if (start < 1) Raise(5, u"InStrB"_qs);
        if (start > s.size() + 1) return int64_t{0};
        // Positions are in bytes and start at 1: "B" in "AB" is found at 3. A failed search
        // returns -1, which becomes 0.
        return int64_t{s.indexOf(find, static_cast<qsizetype>(start - 1)) + 1};
    });

    // texts
    Variadic("Escape", 1, 1, [](TScriptArgs args) { return Escape(ToText(Arg(args, 0))); });
    Variadic("Unescape", 1, 1, [](TScriptArgs args) { return Unescape(ToText(Arg(args, 0))); });
    Variadic("Filter", 2, 4, &Filter);
    Variadic("FormatNumber", 1, 5,
             [](TScriptArgs args) { return Number(args, QString(), QString(), 1, false); });
    Variadic("FormatCurrency", 1, 5,
             [](TScriptArgs args) { return Number(args, u"$"_qs, QString(), 1, true); });
    Variadic("FormatPercent", 1, 5,
             [](TScriptArgs args) { return Number(args, QString(), u"%"_qs, 100, false); });

    // the engine
    Variadic("ScriptEngine", 0, 0, [](TScriptArgs) { return u"VBScript"_qs; });
    Variadic("ScriptEngineMajorVersion", 0, 0, [](TScriptArgs) { return int64_t{5}; });
    Variadic("ScriptEngineMinorVersion", 0, 0, [](TScriptArgs) { return int64_t{8}; });
    Variadic("ScriptEngineBuildVersion", 0, 0, [](TScriptArgs) { return int64_t{16384}; });
    Variadic("GetLocale", 0, 0, [](TScriptArgs) { return int64_t{1033}; });
    // Returns the same number as GetLocale whatever is passed; the formatting above stays with US
    // English.
    Variadic("SetLocale", 0, 1, [](TScriptArgs) { return int64_t{1033}; });
}

} // namespace vbs_lib
