#include "rtl/controls/design/SystemSerialiser.h"

#include <cmath>
#include <cstdio>

#include <QLocale>
#include <QStringList>

#include "platform/Exception.h"

// --- classes -------------------------------------------------------------------------------

bool TSerializableClass::InheritsFrom(const TSerializableClass& Other) const {
    for (const TSerializableClass* c = this; c; c = c->Parent)
        if (c == &Other) return true;
    return false;
}

TSerializable::~TSerializable() {
    if (OnDestroy) OnDestroy(this);
}

const TSerializableClass& TSerializable::StaticClass() {
    static const TSerializableClass cls{QStringLiteral("TSerializable"), nullptr,
                                        [] { return std::make_unique<TSerializable>(); }};
    return cls;
}

std::unique_ptr<TSerializable> CreateSerializable(const TSerializableClass& Class) {
    if (!Class.Factory) return nullptr;
    auto object = Class.Factory();
    if (object) object->Initialize();
    return object;
}

TSerializableList::TSerializableList(const TSerializableClass* ItemClass, bool OwnsItems)
    : FItemClass(ItemClass ? ItemClass : &TSerializable::StaticClass())
    , FOwnsItems(OwnsItems) {}

TSerializableList::~TSerializableList() {
    Clear();
}

const TSerializableClass& TSerializableList::StaticClass() {
    static const TSerializableClass cls{QStringLiteral("TSerializableList"), &TSerializable::StaticClass(),
                                        [] { return std::make_unique<TSerializableList>(); }};
    return cls;
}

void TSerializableList::Clear() {
    if (FOwnsItems)
        for (TSerializable* item : FItems)
            delete item;
    FItems.clear();
}

TSerializable* TSerializableList::AddNew() {
    if (!FItemClass) return nullptr;
    auto object = CreateSerializable(*FItemClass);
    if (!object) return nullptr;
    TSerializable* raw = object.release();
    FItems.push_back(raw);
    return raw;
}

TSerializable** TSerializableList::GetItemRef(int Index) {
    if (Index < 0 || Index >= GetCount()) return nullptr;
    return &FItems[size_t(Index)];
}

void TSerializableList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.erase(FItems.begin() + Index);
}

void TSerializableList::WriteItem(const QString& Name, int Index, TSerializer& Serializer) {
    (void)Name;
    if (TSerializable* item = GetItem(Index)) item->WriteTo(Serializer);
}

void TSerializableList::ReadItem(const QString& Name, int Index, TSerializer& Serializer) {
    (void)Name;
    if (TSerializable* item = GetItem(Index)) item->ReadFrom(Serializer);
}

TSerializable* TSerializableList::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

int TSerializableList::Add(TSerializable* Item) {
    FItems.push_back(Item);
    return GetCount() - 1;
}

void TSerializableList::ClearAndFree() {
    const bool owns = FOwnsItems;
    FOwnsItems = true;
    try {
        Clear();
    } catch (...) {
        FOwnsItems = owns;
        throw;
    }
    FOwnsItems = owns;
}

// --- value texts ---------------------------------------------------------------------------

const QString& NilMarker() {
    static const QString marker = QString(QChar(0xFF)) + QStringLiteral("NIL") + QChar(0xFF);
    return marker;
}

QString SerialFloatToText(double Value) {
    if (std::isnan(Value)) return QStringLiteral("NAN");
    if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // The C locale's "%.15G" never depends on the process locale through QString::asprintf's
    // own formatting; the exponent is then written without "+" and leading zeros.
    QString text = QString::number(Value, 'G', 15);
    const int e = text.indexOf(u'E');
    if (e < 0) return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    QString sign;
    if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) {
        if (exponent[0] == u'-') sign = QStringLiteral("-");
        exponent.remove(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == u'0')
        exponent.remove(0, 1);
    return mantissa + QStringLiteral("E") + sign + exponent;
}

bool SerialTextToFloat(const QString& Text, double& Value) {
    const QString t = Text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok && t.count(u',') == 1 && !t.contains(u'.')) {
        // Older files wrote the decimal point of the writer's locale.
        QString dotted = t;
        dotted.replace(u',', u'.');
        v = QLocale::c().toDouble(dotted, &ok);
    }
    if (!ok) {
        const QString upper = t.toUpper();
        if (upper == QLatin1String("NAN"))
            v = std::nan(""), ok = true;
        else if (upper == QLatin1String("INF"))
            v = INFINITY, ok = true;
        else if (upper == QLatin1String("-INF"))
            v = -INFINITY, ok = true;
    }
    if (ok) Value = v;
    return ok;
}

QString SerialCurrencyToText(int64_t Value) {
    const bool negative = Value < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(Value) : uint64_t(Value);
    QString text = QString::number(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

bool SerialTextToCurrency(const QString& Text, int64_t& Value) {
    QString t = Text.trimmed();
    if (t.count(u',') == 1 && !t.contains(u'.')) t.replace(u',', u'.');
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    const int dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127) return false;
    if (fraction.size() > 4) return false;
    bool ok = true;
    const qulonglong w = whole.isEmpty() ? 0 : whole.toULongLong(&ok);
    if (!ok || w > uint64_t(INT64_MAX) / 10000) return false;
    fraction = fraction.leftJustified(4, u'0');
    const int64_t v = int64_t(w) * 10000 + fraction.toLongLong();
    Value = negative ? -v : v;
    return true;
}

namespace {

bool TextToInt32(const QString& Text, int32_t& Value) {
    QString t = Text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$'))
        base = 16, t.remove(0, 1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        base = 16, t.remove(0, 2);
    if (t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-')) return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok) return false;
    const qlonglong signedValue = negative ? -v : v;
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        // Hexadecimal texts cover the whole 32-bit pattern ($FFFFFFFF is -1).
        Value = int32_t(uint32_t(v));
        return true;
    }
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    Value = int32_t(signedValue);
    return true;
}

// The longest leading number: blanks, a sign, then decimal digits or hexadecimal after
// "$", "x" or "0x"; 0 when there are no digits.
int64_t LeadingInt64(const QString& Text) {
    int i = 0;
    const int n = int(Text.size());
    while (i < n && Text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == u'-' || Text[i] == u'+')) negative = Text[i++] == u'-';
    int base = 10;
    if (i < n && (Text[i] == u'$' || Text[i] == u'x' || Text[i] == u'X'))
        base = 16, ++i;
    else if (i + 1 < n && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X'))
        base = 16, i += 2;
    uint64_t v = 0;
    for (; i < n; ++i) {
        const int digit = Text[i].unicode() < 128 ? QChar(Text[i]).digitValue() : -1;
        int d = digit;
        if (base == 16 && d < 0) {
            const char16_t c = Text[i].toLower().unicode();
            if (c >= u'a' && c <= u'f') d = 10 + (c - u'a');
        }
        if (d < 0 || d >= base) break;
        v = v * uint64_t(base) + uint64_t(d);
    }
    return negative ? int64_t(uint64_t(0) - v) : int64_t(v);
}

// Two-or-more-digit fields of the ISO forms.
QString Pad(int Value, int Width) {
    return QStringLiteral("%1").arg(Value, Width, 10, QChar(u'0'));
}

bool ToInt(const QString& Text, int& Value) {
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    if (ok) Value = v;
    return ok;
}

// The first non-letter character of a locale format, or Fallback.
QChar FormatSeparator(const QString& Format, QChar Fallback) {
    for (QChar c : Format)
        if (!c.isLetter() && c != u'\'' && c != u' ') return c;
    return Fallback;
}

} // namespace

double ISOTextToDate(const QString& Text) {
    if (Text.isEmpty()) return 0;
    const QStringList parts = Text.split(u'-');
    if (parts.size() != 3) return 0;
    int year = 0, month = 0, day = 0;
    if (!ToInt(parts[0], year) || !ToInt(parts[1], month) || !ToInt(parts[2], day)) return 0;
    const QDate date(year, month, day);
    if (!date.isValid()) return 0;
    return TDateTime::FromDate(date).Value;
}

double ISOTextToTime(const QString& Text) {
    if (Text.isEmpty()) return 0;
    const int c1 = Text.indexOf(u':');
    if (c1 < 0) return 0;
    const int c2 = Text.indexOf(u':', c1 + 1);
    if (c2 < 0) return 0;
    const int dot = Text.indexOf(u'.', c2 + 1);
    int hours = 0, minutes = 0, seconds = 0, msec = 0;
    if (!ToInt(Text.left(c1), hours) || !ToInt(Text.mid(c1 + 1, c2 - c1 - 1), minutes)) return 0;
    if (!ToInt(dot < 0 ? Text.mid(c2 + 1) : Text.mid(c2 + 1, dot - c2 - 1), seconds)) return 0;
    if (dot >= 0) {
        // Up to three digits count: one digit is tenths, two are hundredths.
        int digits = 0;
        for (int i = dot + 1; i < Text.size() && Text[i].isDigit() && Text[i].unicode() < 128; ++i) {
            if (digits < 3) msec = msec * 10 + Text[i].digitValue(), ++digits;
        }
        for (int d = digits; d > 0 && d < 3; ++d)
            msec *= 10;
    }
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return 0;
    return TDateTime::EncodeTime(hours, minutes, seconds, msec).Value;
}

double ISOTextToDateTime(const QString& Text) {
    const int t = Text.indexOf(u'T');
    const QString before = t < 0 ? Text : Text.left(t);
    const QString after = t < 0 ? QString() : Text.mid(t + 1);
    if (!before.contains(u'-')) return ISOTextToTime(before);
    const double date = ISOTextToDate(before);
    if (after.isEmpty() || date == 0) return date;
    const double time = ISOTextToTime(after);
    if (time == 0 && !after.startsWith(QLatin1String("00:00:00"))) return 0;
    return date >= 0 ? date + time : date - time;
}

// --- TSerializer ---------------------------------------------------------------------------

QString TSerializer::GetOpenName(const QString& Name) const {
    return BareNames ? GetCloseName(Name) : Name;
}

QString TSerializer::GetCloseName(const QString& Name) {
    const int blank = Name.indexOf(u' ');
    return blank < 0 ? Name : Name.left(blank);
}

QString TSerializer::DateTimeToText(TSerialDateKind Kind, double Value) const {
    const TDateTime dt(Value);
    const QDate date = dt.Date();
    const QTime time = dt.Time();
    if (UseISODates) {
        const QString datePart =
            Pad(date.year(), 4) + u'-' + Pad(date.month(), 2) + u'-' + Pad(date.day(), 2);
        const QString timePart = Pad(time.hour(), 2) + u':' + Pad(time.minute(), 2) + u':' +
                                 Pad(time.second(), 2) + u'.' + Pad(time.msec(), 3) + u'Z';
        switch (Kind) {
        case sdkDate:
            return datePart;
        case sdkTime:
            return timePart;
        default:
            return datePart + u'T' + timePart;
        }
    }
    const QLocale locale;
    if (Kind == sdkTime) return locale.toString(time, QLocale::LongFormat);
    const QChar dateSep = FormatSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = FormatSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
    return Pad(date.year(), 4) + dateSep + Pad(date.month(), 2) + dateSep + Pad(date.day(), 2) + u' ' +
           Pad(time.hour(), 2) + timeSep + Pad(time.minute(), 2) + timeSep + Pad(time.second(), 2);
}

double TSerializer::TextToDateTime(const QString& Text, TSerialDateKind Kind) const {
    if (Text == NilMarker()) return 0;
    if (UseISODates) {
        switch (Kind) {
        case sdkDate:
            return ISOTextToDate(Text);
        case sdkTime:
            return ISOTextToTime(Text);
        default:
            return ISOTextToDateTime(Text);
        }
    }
    const QLocale locale;
    if (Kind == sdkTime) {
        const QTime time = locale.toTime(Text, QLocale::LongFormat);
        return time.isValid()
                   ? TDateTime::EncodeTime(time.hour(), time.minute(), time.second(), time.msec()).Value
                   : 0;
    }
    const QChar dateSep = FormatSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = FormatSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
    const QString format = QStringLiteral("yyyy%1MM%1dd hh%2mm%2ss").arg(dateSep).arg(timeSep);
    const QDateTime dt = QDateTime::fromString(Text.trimmed(), format);
    return dt.isValid()
               ? TDateTime::FromDate(dt.date()).Value +
                     TDateTime::EncodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(), 0).Value
               : 0;
}

std::optional<QString> TSerializer::StoredText(const QString& Name) {
    QString text;
    ReadText(Name, text);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

bool TSerializer::IsNil(const QString& Name) {
    const auto text = StoredText(Name);
    return text && *text == NilMarker();
}

bool TSerializer::ReadInteger(const QString& Name, int32_t& Value) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    int32_t v = 0;
    Value = TextToInt32(*text, v) ? v : 0;
    return true;
}

bool TSerializer::ReadInteger(const QString& Name, std::optional<int32_t>& Value) {
    if (IsNil(Name)) return Value.reset(), true;
    int32_t v = Value.value_or(0);
    if (!ReadInteger(Name, v)) return false;
    Value = v;
    return true;
}

void TSerializer::WriteInteger(const QString& Name, int32_t Value) {
    WriteText(Name, QString::number(Value));
}

void TSerializer::WriteInteger(const QString& Name, const std::optional<int32_t>& Value) {
    Value ? WriteInteger(Name, *Value) : WriteNil(Name);
}

bool TSerializer::ReadBoolean(const QString& Name, bool& Value) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    Value = text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || *text == QLatin1String("1");
    return true;
}

bool TSerializer::ReadBoolean(const QString& Name, std::optional<bool>& Value) {
    if (IsNil(Name)) return Value.reset(), true;
    bool v = Value.value_or(false);
    if (!ReadBoolean(Name, v)) return false;
    Value = v;
    return true;
}

void TSerializer::WriteBoolean(const QString& Name, bool Value) {
    WriteText(Name, Value ? QStringLiteral("true") : QStringLiteral("false"));
}

void TSerializer::WriteBoolean(const QString& Name, const std::optional<bool>& Value) {
    Value ? WriteBoolean(Name, *Value) : WriteNil(Name);
}

bool TSerializer::ReadSingle(const QString& Name, float& Value) {
    double v = Value;
    if (!ReadDouble(Name, v)) return false;
    Value = float(v);
    return true;
}

void TSerializer::WriteSingle(const QString& Name, float Value) {
    WriteDouble(Name, double(Value));
}

bool TSerializer::ReadDouble(const QString& Name, double& Value) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    double v = 0;
    Value = SerialTextToFloat(*text, v) ? v : 0;
    return true;
}

bool TSerializer::ReadDouble(const QString& Name, std::optional<double>& Value) {
    if (IsNil(Name)) return Value.reset(), true;
    double v = Value.value_or(0);
    if (!ReadDouble(Name, v)) return false;
    Value = v;
    return true;
}

void TSerializer::WriteDouble(const QString& Name, double Value) {
    WriteText(Name, SerialFloatToText(Value));
}

void TSerializer::WriteDouble(const QString& Name, const std::optional<double>& Value) {
    Value ? WriteDouble(Name, *Value) : WriteNil(Name);
}

bool TSerializer::ReadDateKind(const QString& Name, TDateTime& Value, TSerialDateKind Kind) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    Value = TDateTime(TextToDateTime(*text, Kind));
    return true;
}

void TSerializer::WriteDateKind(const QString& Name, TDateTime Value, TSerialDateKind Kind) {
    WriteText(Name, DateTimeToText(Kind, Value.Value));
}

bool TSerializer::ReadEnum(const QString& Name, int& Value, const QString& Names) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    const int index = int(Names.split(u'|').indexOf(*text));
    Value = index < 0 ? 0 : index;
    return true;
}

void TSerializer::WriteEnum(const QString& Name, int Value, const QString& Names) {
    const QStringList names = Names.split(u'|');
    WriteText(Name, names[qBound(0, Value, int(names.size()) - 1)]);
}

bool TSerializer::ReadInt64(const QString& Name, int64_t& Value) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    Value = LeadingInt64(*text);
    return true;
}

void TSerializer::WriteInt64(const QString& Name, int64_t Value) {
    WriteText(Name, QString::number(Value));
}

bool TSerializer::ReadCurrency(const QString& Name, int64_t& Value) {
    const auto text = StoredText(Name);
    if (!text || *text == NilMarker()) return false;
    int64_t v = 0;
    Value = SerialTextToCurrency(*text, v) ? v : 0;
    return true;
}

void TSerializer::WriteCurrency(const QString& Name, int64_t Value) {
    WriteText(Name, SerialCurrencyToText(Value));
}

// --- registry ------------------------------------------------------------------------------

namespace {
struct TSerializableRegistration {
    QString Name;
    const TSerializableClass* Class;
};
std::vector<TSerializableRegistration>& Registry() {
    static std::vector<TSerializableRegistration> registry;
    return registry;
}
} // namespace

void RegisterSerializableClass(const QString& Name, const TSerializableClass& Class) {
    Registry().push_back({Name, &Class});
}

const TSerializableClass& FindSerializableClass(const QString& Name, const TSerializableClass& DefaultClass) {
    for (const auto& registration : Registry())
        if (registration.Name == Name)
            return registration.Class->InheritsFrom(DefaultClass) ? *registration.Class : DefaultClass;
    return DefaultClass;
}

QString GetSerializableClassName(const TSerializable* Object) {
    if (!Object) return {};
    for (const auto& registration : Registry())
        if (registration.Class == &Object->ClassType()) return registration.Name;
    return {};
}

QStringList RegisteredSerializableNames() {
    QStringList names;
    for (const auto& registration : Registry())
        names << registration.Name;
    return names;
}

void ClearSerializableClasses() {
    Registry().clear();
}

QString Spaces(int Count) {
    return QString(qMax(Count, 0), u' ');
}

QString GetUnqualifiedName(const QString& Text) {
    const QString name = TSerializer::GetCloseName(Text);
    const int colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}
