/*
 * Reads and edits texts of "Name=Value" entries separated by bars, either through a list object or
 * through free functions working on a buffer or string. Parsing splits the text into trimmed
 * entries kept in their order, names are matched without regard to ASCII case, and the typed
 * getters convert the stored text at each call. The free getters share a cache of the last text
 * parsed on their thread, so several reads of one text parse it once. The free setters bypass that
 * cache: they parse into a temporary list, edit it and write the whole rebuilt text back.
 */
#include "rtl/util/Rt_Param.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <QByteArray>

namespace {

// Counted in UTF-16 units of a QString, not in bytes.
constexpr int cShortStringLength = 255;

// Takes the blank and the control characters below it; other Unicode spaces, such as the no-break
// space (160), are kept.
bool IsTrimmed(QChar c) {
    return c.unicode() <= 32;
}

QString TrimParam(QStringView s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && IsTrimmed(s[begin]))
        ++begin;
    // Stopping at begin keeps the length at zero, not negative, for a text of blanks alone.
    while (end > begin && IsTrimmed(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin).toString();
}

// Answers a view into the caller's text, so it lives no longer than that text. Blanks stay, unlike
// in TrimParam: a lookup of " X" does not find the entry X, whose name was trimmed when stored.
QStringView StripControls(QStringView s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() < 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() < 32)
        --end;
    return s.sliced(begin, end - begin);
}

// Works on one UTF-16 unit without a locale: 'a' (97) becomes 'A' (65), while an accented letter
// stays as it is, so names differing in the case of such a letter are different names.
char16_t FoldAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Control characters at the ends are ignored, blanks are not; only ASCII letters fold.
bool SameParameterName(QStringView a, QStringView b) {
    a = StripControls(a);
    b = StripControls(b);
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode())) return false;
    return true;
}

QString CutToShortString(QString s) {
    // A cut to 255 keeps units 0 to 254; when unit 254 opens a surrogate pair its other half would
    // be lost, so only 254 units stay.
    if (s.size() > cShortStringLength) {
        // Never keep half of a surrogate pair.
        s.truncate(s[cShortStringLength - 1].isHighSurrogate() ? cShortStringLength - 1 : cShortStringLength);
    }
    return s;
}

// Length of the text in P, which must be terminated inside its Capacity bytes.
qsizetype TerminatedLength(const char* P, int32_t Capacity, const char* routine) {
    // strnlen reads no further than Capacity bytes, so a missing terminator shows as a length
    // equal to Capacity instead of a read past the buffer. With a Capacity of zero or less P is
    // not read.
    const size_t length = Capacity > 0 ? strnlen(P, size_t(Capacity)) : 0;
    if (Capacity <= 0 || length == size_t(Capacity))
        throw EParameterError(QStringLiteral("%1: the parameter buffer of %2 bytes holds no terminator")
                                  .arg(QLatin1StringView(routine))
                                  .arg(Capacity));
    return qsizetype(length);
}

// Copies the text and its terminator into P, or raises and leaves P as it was.
void CopyToBuffer(const QString& text, char* P, int32_t Capacity, const char* routine) {
    if (!P) throw EParameterError(QStringLiteral("%1: no buffer given").arg(QLatin1StringView(routine)));
    const QByteArray bytes = text.toUtf8();
    // The size is that of the UTF-8 bytes, and equality is refused too because the terminator
    // needs a byte: 9 bytes fit in a buffer of 10, 10 do not.
    if (Capacity < 0 || bytes.size() >= Capacity)
        throw EParameterError(
            QStringLiteral("%1: %2 bytes and a terminator do not fit in a buffer of %3 bytes")
                .arg(QLatin1StringView(routine))
                .arg(bytes.size())
                .arg(Capacity));
    // The one byte more is the terminator that QByteArray keeps after its data.
    std::memcpy(P, bytes.constData(), size_t(bytes.size()) + 1);
}

// Serves decimal numbers too: there a letter gives 10 to 15, which the caller refuses as not below
// its base.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Sign, then decimal digits or hexadecimal digits after "$", "x", "X" or "0x". Decimal
// values must fit a signed 32-bit integer; hexadecimal ones are 32-bit patterns
// ($FFFFFFFF is -1).
bool ParameterToInt(QStringView s, int32_t& value) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    // The sign comes before any prefix, so "-$10" is -16 and "$-10" is refused.
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text, a sign alone and a prefix without digits, such as "0x".
    if (i >= n) return false;
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(s[i].unicode());
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * base + uint64_t(digit);
        // Tested after each digit, so the magnitude stays far below 64 bits and a long row of
        // digits cannot wrap round to a small number.
        if (magnitude > 0xFFFFFFFFu) return false;
    }
    if (base == 10) {
        // The negative range reaches one further: "-2147483648" is taken, "2147483648" is not.
        if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return false;
        // Negated in 64 bits, since 2147483648 does not fit a signed 32-bit integer before its
        // sign is applied.
        value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                         : static_cast<int32_t>(magnitude);
    } else {
        const uint32_t bits = static_cast<uint32_t>(magnitude);
        // The subtraction is unsigned and wraps by definition: "-$1" gives 0 - 1 = $FFFFFFFF,
        // which is -1.
        value = static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    return true;
}

// Decimal number with "." whatever the locale: sign, digits with an optional fraction,
// optional exponent. No blanks, hexadecimal, group separators or "INF"/"NAN".
bool ParameterToDouble(QStringView s, double& value) {
    // The accepted characters are gathered as plain chars for std::from_chars, which takes no
    // QChar. The loop below checks the grammar first, and value is written only once everything
    // has passed.
    std::string ascii;
    ascii.reserve(size_t(s.size()));
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            ascii.push_back(char(s[i++].unicode()));
        return i - start;
    };
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        // A leading plus is dropped because std::from_chars refuses it; one in the exponent is
        // passed on.
        if (s[i] == u'-') ascii.push_back('-');
        ++i;
    }
    qsizetype mantissaDigits = digits();
    if (i < n && s[i] == u'.') {
        ascii.push_back('.');
        ++i;
        mantissaDigits += digits();
    }
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
    if (mantissaDigits == 0) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(char(s[i++].unicode()));
        // An exponent mark without digits ("1e") makes the whole text invalid.
        if (digits() == 0) return false;
    }
    if (i != n) return false;
    double result = 0;
    // Values beyond the double range, either way, are not taken as numbers.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    if (error != std::errc() || end != ascii.data() + ascii.size()) return false;
    value = result;
    return true;
}

// General format: 15 significant digits without trailing zeros, "." as separator,
// "E" notation beyond 15 integer digits or below 0.00001.
QString FormatGeneralFloat(double v) {
    // ParameterToDouble does not take these words, so a value written as one of them does not read
    // back as a number.
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal to zero as well and loses its sign here.
    if (v == 0) return QStringLiteral("0");
    char buffer[64];
    // One digit before the point and 14 after it make the 15. 1234.5 becomes
    // "1.23450000000000e+03", from which the code below takes the digits "12345" and the exponent
    // 3.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    // text is [-]d.dddddddddddddde[+-]xx
    const bool negative = text[0] == '-';
    const size_t mantissaStart = negative ? 1 : 0;
    const size_t epos = text.find('e');
    std::string digitsText;
    for (size_t i = mantissaStart; i < epos; ++i)
        if (text[i] != '.') digitsText.push_back(text[i]);
    while (digitsText.size() > 1 && digitsText.back() == '0')
        digitsText.pop_back();
    const int exponent = std::atoi(text.c_str() + epos + 1);

    std::string out = negative ? "-" : "";
    // 123456789012345 has exponent 14 and is written out, 1e15 becomes "1E15"; 0.00001 has
    // exponent -5 and is written out, 0.000001 becomes "1E-6".
    if (exponent >= 15 || exponent < -5) {
        out += digitsText[0];
        if (digitsText.size() > 1) out += "." + digitsText.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent >= 0) {
        const size_t integerDigits = size_t(exponent) + 1;
        // For 1200 the digits are "12" and four integer digits are needed, so two zeros follow;
        // for 1234.5 the point goes after the fourth digit.
        if (digitsText.size() <= integerDigits) {
            out += digitsText + std::string(integerDigits - digitsText.size(), '0');
        } else {
            out += digitsText.substr(0, integerDigits) + "." + digitsText.substr(integerDigits);
        }
    } else {
        // 0.05 has exponent -2, which puts one zero between the point and the digit 5.
        out += "0." + std::string(size_t(-exponent - 1), '0') + digitsText;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// The single-entry read cache: the last text parsed by this thread and its entries.
struct TParseCache {
    // False while a new text is being parsed, so an exception halfway cannot leave Text beside the
    // entries of another text.
    bool Valid = false;
    QByteArray Text;
    TParameterList List;
    // Counts the lookups that had to parse, not those answered from the cache.
    uint64_t Parses = 0;
};

// Each thread has its own cache, so no lock is needed.
TParseCache& ParseCache() {
    thread_local TParseCache cache;
    return cache;
}

// The entry answered belongs to the cache and lasts until a lookup of another text on this thread;
// the callers copy its value at once. A null or empty text finds nothing and leaves the cache as
// it was.
const TParameter* CachedLookup(const char* data, qsizetype size, const QString& Name) {
    if (!data || size == 0) return nullptr;
    TParseCache& cache = ParseCache();
    // Compares contents, not addresses, so a buffer edited in place is parsed again and an equal
    // text elsewhere is not.
    if (!cache.Valid || cache.Text.size() != size ||
        std::memcmp(cache.Text.constData(), data, size_t(size)) != 0) {
        cache.Valid = false;
        // A copy of its own, because the caller may change or free the buffer before the next
        // lookup.
        cache.Text = QByteArray(data, size);
        cache.List.SetState_FromString(QString::fromUtf8(cache.Text));
        ++cache.Parses;
        cache.Valid = true;
    }
    return cache.List.GetState_ParameterByName(Name);
}

const TParameter* CachedLookup(const char* P, const QString& Name) {
    return P ? CachedLookup(P, qsizetype(std::strlen(P)), Name) : nullptr;
}

QString ReadBufferText(const char* P, int32_t Capacity, const char* routine) {
    if (!P) throw EParameterError(QStringLiteral("%1: no buffer given").arg(QLatin1StringView(routine)));
    return QString::fromUtf8(P, TerminatedLength(P, Capacity, routine));
}

// Parses Text into a private list, lets change() edit it, and answers the rebuilt text.
template <class Change> QString Rewrite(const QString& Text, Change change) {
    TParameterList list;
    // The round trip also tidies the text, whatever the edit: "a|b = 1 " comes back as "b=1",
    // since a piece without an equals sign is dropped and names and values are trimmed.
    list.SetState_FromString(Text);
    change(list);
    return list.GetState_ToString();
}

} // namespace

// Trimming here means the list's entries can be compared and read without trimming them again.
TParameter::TParameter(const QString& AName, const QString& AValue)
    : Name(TrimParam(AName))
    , Value(TrimParam(AValue)) {}

void TParameterList::Assign(const TParameterList& Source) {
    // Without this test an assignment to itself would clear the entries it is about to copy.
    if (&Source == this) return;
    FItems.clear();
    FItems.reserve(Source.FItems.size());
    for (const auto& entry : Source.FItems)
        FItems.push_back(std::make_unique<TParameter>(*entry));
}

void TParameterList::SetState(const char* P) {
    SetState_FromString(P ? QString::fromUtf8(P) : QString());
}

// Only the first equals sign of a piece ends the name: "A=1=2|B" gives A the value "1=2", and B,
// having no equals sign, gives no entry.
void TParameterList::SetState_FromString(const QString& S) {
    ClearAllParameters();
    const QStringView text(S);
    bool inName = true;
    qsizetype segmentStart = 0;
    QStringView name;
    // Runs one step past the last character so that the end of the text closes the last entry as a
    // bar would.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'|') {
            if (!inName)
                SetState_AddParameter(name.toString(),
                                      text.sliced(segmentStart, i - segmentStart).toString());
            segmentStart = i + 1;
            inName = true;
        } else if (text[i] == u'=' && inName) {
            name = text.sliced(segmentStart, i - segmentStart);
            segmentStart = i + 1;
            inName = false;
        }
    }
}

void TParameterList::GetState(char* P, int32_t Capacity) const {
    CopyToBuffer(GetState_ToString(), P, Capacity, "GetState");
}

QString TParameterList::GetState_ToString() const {
    QString result;
    for (const auto& entry : FItems) {
        if (entry != FItems.front()) result += u'|';
        result += entry->Name;
        result += u'=';
        // An empty value is written as one blank, which trimming turns back into an empty value
        // when the text is parsed.
        result += entry->Value.isEmpty() ? QStringLiteral(" ") : entry->Value;
    }
    return result;
}

// Searches from the front, so the first of several entries of one name wins. The list keeps
// ownership; the pointer holds until that entry is removed or the list is cleared or parsed anew.
TParameter* TParameterList::GetState_ParameterByName(const QString& AName) const {
    for (const auto& entry : FItems)
        if (SameParameterName(entry->Name, AName)) return entry.get();
    return nullptr;
}

const TParameter& TParameterList::GetState_ParameterByIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(
            QStringLiteral("Parameter index %1 out of range (count %2)").arg(Index).arg(Count()));
    return *FItems[size_t(Index)];
}

// Removes only the first match; a later entry of the same name stays and is the one found from
// then on.
bool TParameterList::SetState_RemoveByName(const QString& AName) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if (SameParameterName((*it)->Name, AName)) {
            FItems.erase(it);
            return true;
        }
    }
    return false;
}

// A known name keeps its place in the order and its spelling; an unknown one goes to the end.
void TParameterList::SetState_SetParameter(const QString& AName, const QString& AValue) {
    if (TParameter* entry = GetState_ParameterByName(AName))
        entry->Value = TrimParam(AValue);
    else
        SetState_AddParameter(AName, AValue);
}

// Does not look for an entry of the same name, so duplicates are possible. A name that is empty
// after trimming is dropped silently; an empty value is kept.
void TParameterList::SetState_AddParameter(const QString& AName, const QString& AValue) {
    auto entry = std::make_unique<TParameter>(AName, AValue);
    if (!entry->Name.isEmpty()) FItems.push_back(std::move(entry));
}

void TParameterList::SetState_AddParameterAsString(const QString& AName, const QString& Value) {
    SetState_AddParameter(AName, Value);
}

void TParameterList::SetState_AddParameterAsBoolean(const QString& AName, bool Value) {
    SetState_AddParameter(AName, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TParameterList::SetState_AddParameterAsInteger(const QString& AName, int32_t Value) {
    SetState_AddParameter(AName, QString::number(Value));
}

// The 15 digits written may round a double that needs 16 or 17, so it can read back slightly
// different.
void TParameterList::SetState_AddParameterAsDouble(const QString& AName, double Value) {
    SetState_AddParameter(AName, FormatGeneralFloat(Value));
}

// Trims again because an entry's Value can also be changed directly through the pointer from
// GetState_ParameterByName. A missing entry empties Value.
bool TParameterList::GetState_ParameterAsString(const QString& Name, QString& Value) const {
    const TParameter* entry = GetState_ParameterByName(Name);
    Value = entry ? TrimParam(entry->Value) : QString();
    return entry != nullptr;
}

bool TParameterList::GetState_ParameterAsShortString(const QString& Name, QString& Value) const {
    const bool found = GetState_ParameterAsString(Name, Value);
    Value = CutToShortString(Value);
    return found;
}

// Value receives a new terminated array in either case, holding an empty text when the entry is
// missing.
bool TParameterList::GetState_ParameterAsPChar(const QString& Name, std::unique_ptr<char[]>& Value) const {
    QString text;
    const bool found = GetState_ParameterAsString(Name, text);
    const QByteArray bytes = text.toUtf8();
    Value = std::make_unique<char[]>(size_t(bytes.size()) + 1);
    std::memcpy(Value.get(), bytes.constData(), size_t(bytes.size()) + 1);
    return found;
}

// Value keeps what it held when the entry is missing or is no integer, so a caller can set a
// default beforehand.
bool TParameterList::GetState_ParameterAsLongInt(const QString& Name, int32_t& Value) const {
    const TParameter* entry = GetState_ParameterByName(Name);
    return entry && ParameterToInt(entry->Value, Value);
}

bool TParameterList::GetState_ParameterAsInteger(const QString& Name, int32_t& Value) const {
    return GetState_ParameterAsLongInt(Name, Value);
}

bool TParameterList::GetState_ParameterAsSmallInt(const QString& Name, int16_t& Value) const {
    int32_t full = 0;
    if (!GetState_ParameterAsLongInt(Name, full)) return false;
    // Keeps the low 16 bits instead of refusing a larger number: 40000 becomes -25536.
    Value = static_cast<int16_t>(static_cast<uint16_t>(full & 0xFFFF));
    return true;
}

bool TParameterList::GetState_ParameterAsWord(const QString& Name, uint16_t& Value) const {
    int32_t full = 0;
    if (!GetState_ParameterAsLongInt(Name, full)) return false;
    // Wraps in the same way: -1 becomes 65535 and 65537 becomes 1.
    Value = static_cast<uint16_t>(full & 0xFFFF);
    return true;
}

// The result tells only whether the entry exists; a value other than "True" in any case, such as
// "1", reads as false.
bool TParameterList::GetState_ParameterAsBoolean(const QString& Name, bool& Value) const {
    const TParameter* entry = GetState_ParameterByName(Name);
    if (!entry) return false;
    Value = SameParameterName(entry->Value, u"True");
    return true;
}

bool TParameterList::GetState_ParameterAsWordBool(const QString& Name, int16_t& Value) const {
    bool flag = false;
    if (!GetState_ParameterAsBoolean(Name, flag)) return false;
    // True is -1, all 16 bits set.
    Value = flag ? -1 : 0;
    return true;
}

bool TParameterList::GetState_ParameterAsReal(const QString& Name, float& Value) const {
    const TParameter* entry = GetState_ParameterByName(Name);
    double number = 0;
    if (!entry || !ParameterToDouble(entry->Value, number)) return false;
    // Tested before the cast, whose result is undefined beyond the float range. Numbers too small
    // for a float pass and become 0.
    if (std::fabs(number) > double(std::numeric_limits<float>::max())) return false;
    Value = static_cast<float>(number);
    return true;
}

// A missing entry answers false, but one that is no number raises, where GetState_ParameterAsReal
// answers false for both.
bool TParameterList::GetState_ParameterAsDouble(const QString& Name, double& Value) const {
    const TParameter* entry = GetState_ParameterByName(Name);
    if (!entry) return false;
    double number = 0;
    if (!ParameterToDouble(entry->Value, number))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value (parameter \"%2\")")
                                .arg(entry->Value, entry->Name));
    Value = number;
    return true;
}

void TParameterList::ClearAllParameters() {
    FItems.clear();
}

bool GetState_Parameter(const char* P, const QString& Name, QString& Value) {
    const bool found = GetState_ParameterValue(P, Name, Value);
    Value = CutToShortString(Value);
    return found;
}

bool GetState_ParameterValue(const char* P, const QString& Name, QString& Value) {
    Value.clear();
    const TParameter* entry = CachedLookup(P, Name);
    if (!entry) return false;
    Value = entry->Value;
    return true;
}

bool GetState_ParameterPChar(const char* P, const QString& Name, char* Value, int32_t ValueCapacity) {
    // Emptied first, so a missing entry leaves an empty text, and so does a value too long for the
    // buffer, which raises below.
    if (Value && ValueCapacity > 0) *Value = '\0';
    const TParameter* entry = CachedLookup(P, Name);
    if (!entry || !Value) return false;
    CopyToBuffer(entry->Value, Value, ValueCapacity, "GetState_ParameterPChar");
    return true;
}

// The text is read and rebuilt apart from P and copied back last, so a result that does not fit
// raises and leaves the buffer unchanged.
void SetState_Parameter(char* P, int32_t Capacity, const QString& Name, const QString& Value) {
    const QString text = ReadBufferText(P, Capacity, "SetState_Parameter");
    CopyToBuffer(Rewrite(text, [&](TParameterList& list) { list.SetState_SetParameter(Name, Value); }), P,
                 Capacity, "SetState_Parameter");
}

void SetState_ParameterPChar(char* P, int32_t Capacity, const QString& Name, const char* Value) {
    const QString text = ReadBufferText(P, Capacity, "SetState_ParameterPChar");
    // A null Value stores an empty value; it does not remove the entry.
    const QString value = Value ? QString::fromUtf8(Value) : QString();
    CopyToBuffer(Rewrite(text, [&](TParameterList& list) { list.SetState_SetParameter(Name, value); }), P,
                 Capacity, "SetState_ParameterPChar");
}

void SetState_RemoveParameter(char* P, int32_t Capacity, const QString& Name) {
    const QString text = ReadBufferText(P, Capacity, "SetState_RemoveParameter");
    CopyToBuffer(Rewrite(text, [&](TParameterList& list) { list.SetState_RemoveByName(Name); }), P, Capacity,
                 "SetState_RemoveParameter");
}

bool GetState_ParameterFromString(const QString& S, const QString& Name, QString& Value) {
    Value.clear();
    // Converted to UTF-8 so that strings and buffers share one cache; the entry found points into
    // the cache, not into these bytes.
    const QByteArray bytes = S.toUtf8();
    const TParameter* entry = CachedLookup(bytes.constData(), bytes.size(), Name);
    if (!entry) return false;
    Value = entry->Value;
    return true;
}

void SetState_ParameterInString(QString& S, const QString& Name, const QString& Value) {
    S = Rewrite(S, [&](TParameterList& list) { list.SetState_SetParameter(Name, Value); });
}

void SetState_RemoveParameterInString(QString& S, const QString& Name) {
    S = Rewrite(S, [&](TParameterList& list) { list.SetState_RemoveByName(Name); });
}

// Needed for a value that may hold a bar, which would otherwise end its entry: "a=b|c" becomes
// "a{}b[]c". The list does not call this itself, so the caller encodes before storing and decodes
// after reading.
QString EncodeParameterString(const QString& S) {
    QString result = S;
    result.replace(u'|', QStringLiteral("[]"));
    result.replace(u'=', QStringLiteral("{}"));
    return result;
}

QString DecodeParameterString(const QString& S) {
    QString result = S;
    result.replace(QStringLiteral("[]"), QStringLiteral("|"));
    result.replace(QStringLiteral("{}"), QStringLiteral("="));
    return result;
}

// Tells the count of the calling thread alone.
uint64_t rt_param_detail::CacheParseCount() {
    return ParseCache().Parses;
}
