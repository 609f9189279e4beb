#include "platform/IniFiles.h"

#include <cmath>

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "platform/TextLines.h"

// ---------------------------------------------------------------------------------------
// TCustomIniFile: typed values over ReadString/WriteString.

bool TCustomIniFile::TryTextToInteger(const QString& text, int32_t& value) {
    // The class library's integer reader: leading blanks, a sign, then decimal digits or
    // hex digits after "$", "x" or "0x"; hex may use all 32 bits.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i >= n) return false;
    uint64_t v = 0;
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : 0x80000000ull;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0) return false;
        v = v * base + digit;
        if (v > limit) return false;
    }
    if (base == 16) {
        const auto bits = static_cast<int32_t>(static_cast<uint32_t>(v));
        value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
        return true;
    }
    if (!negative && v > 0x7FFFFFFFull) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool TCustomIniFile::TryTextToFloat(const QString& text, double& value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (ok) value = v;
    return ok;
}

QString TCustomIniFile::FloatToText(double value) {
    // The class library's general format with 15 significant digits: plain notation for
    // exponents from -5 to 14, else "1.5E20" / "1E-7".
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = sci.indexOf(u'e');
    QString digits = sci.left(ePos).remove(u'.');
    const int exponent = sci.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString result = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 15 || exponent < -4) {
        result += digits[0];
        if (digits.size() > 1) result += u'.' + digits.mid(1);
        result += u'E' + QString::number(exponent);
    } else if (exponent >= 0) {
        if (digits.size() <= exponent + 1) {
            result += digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            result += digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
        }
    } else {
        result += QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    }
    return result;
}

QString TCustomIniFile::DateToText(TDateTime value) {
    return value.Date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TCustomIniFile::TimeToText(TDateTime value) {
    const QTime t = value.Time();
    return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

QString TCustomIniFile::DateTimeToText(TDateTime value) {
    return DateToText(value) + u' ' + TimeToText(value);
}

bool TCustomIniFile::TryTextToDateTime(const QString& text, TDateTime& value) {
    static const QRegularExpression datePattern(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    static const QRegularExpression timePattern(
        QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?$)"));
    const QString s = text.trimmed();
    QString datePart, timePart;
    if (datePattern.match(s).hasMatch()) {
        datePart = s;
    } else if (timePattern.match(s).hasMatch()) {
        timePart = s;
    } else {
        const qsizetype split = s.indexOf(QRegularExpression(QStringLiteral("[ T]")));
        if (split < 0) return false;
        datePart = s.left(split);
        timePart = s.mid(split + 1).trimmed();
    }
    try {
        double days = 0;
        double fraction = 0;
        if (!datePart.isEmpty()) {
            const QRegularExpressionMatch m = datePattern.match(datePart);
            if (!m.hasMatch()) return false;
            days = TDateTime::EncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                       .Value;
        }
        if (!timePart.isEmpty()) {
            const QRegularExpressionMatch m = timePattern.match(timePart);
            if (!m.hasMatch()) return false;
            const int msec = m.capturedLength(4) ? m.captured(4).leftJustified(3, u'0').toInt() : 0;
            fraction = TDateTime::EncodeTime(m.captured(1).toInt(), m.captured(2).toInt(),
                                             m.captured(3).toInt(), msec)
                           .Value;
        }
        // Before the epoch the time of day counts away from zero.
        value = TDateTime(days < 0 ? days - fraction : days + fraction);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

int32_t TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                    int32_t defaultValue) const {
    int32_t value = 0;
    return TryTextToInteger(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value) {
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
    double value = 0;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryTextToFloat(text, value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
    WriteString(section, ident, FloatToText(value));
}

TDateTime TCustomIniFile::ReadDate(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const {
    return ReadDateTime(section, ident, defaultValue);
}

TDateTime TCustomIniFile::ReadTime(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const {
    return ReadDateTime(section, ident, defaultValue);
}

TDateTime TCustomIniFile::ReadDateTime(const QString& section, const QString& ident,
                                       TDateTime defaultValue) const {
    TDateTime value;
    return TryTextToDateTime(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, DateToText(value));
}

void TCustomIniFile::WriteTime(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, TimeToText(value));
}

void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, DateTimeToText(value));
}

void TCustomIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    TStringList keys;
    ReadSection(section, keys);
    strings.BeginUpdate();
    try {
        strings.Clear();
        for (const QString& key : keys)
            strings.Add(key + u'=' + ReadString(section, key, QString()));
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

bool TCustomIniFile::SectionExists(const QString& section) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(ident) >= 0;
}

// ---------------------------------------------------------------------------------------
// TMemIniFile

struct TMemIniFile::TSection {
    QString Name;
    TStringList Lines;
    size_t Slot = 0; // its place in FSections

    // The line of a key, or -1: the first whose name (the text before its first "=") matches
    // as section names do, case folded unless the file is case-sensitive. A section of many
    // lines answers from an index of each key's first line, so reading every key of a long
    // section stays linear; a short one compares each line's name in place.
    int KeyLine(const QString& ident, bool caseSensitive) const;
    // Lines only ever change by being added at the end, by a key's line taking a new value in
    // place, or by a deletion: the index follows the first two and is dropped by the last.
    void LinesDeleted() const { FIndexedLines = -1; }

private:
    // The first line of each key of Lines[0, FIndexedLines); -1 while there is no index.
    mutable QHash<TNameKey, int> FKeys;
    mutable int FIndexedLines = -1;
};

namespace {
// Below this many lines a walk of the section costs less than keeping an index of it.
constexpr int cUnindexedLines = 16;

// The name of a key line (the text before its first "="), or a null view when it has none.
QStringView KeyOfLine(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QStringView() : QStringView(line).left(equals);
}
} // namespace

int TMemIniFile::TSection::KeyLine(const QString& ident, bool caseSensitive) const {
    const int count = Lines.Count();
    if (count <= cUnindexedLines) {
        for (int i = 0; i < count; ++i) {
            const QString& line = Lines[i];
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) continue;
            const QString name = QString::fromRawData(line.constData(), equals);
            if (caseSensitive ? name == ident : NamesMatch(name, ident)) return i;
        }
        return -1;
    }
    if (FIndexedLines < 0 || FIndexedLines > count) {
        FKeys.clear();
        FIndexedLines = 0;
    }
    for (; FIndexedLines < count; ++FIndexedLines) {
        const QStringView key = KeyOfLine(Lines[FIndexedLines]);
        if (key.isNull()) continue;
        // The first line of a key is the one every lookup answers.
        TNameKey name{key.toString(), caseSensitive};
        if (!FKeys.contains(name)) FKeys.insert(std::move(name), FIndexedLines);
    }
    return FKeys.value(TNameKey{ident, caseSensitive}, -1);
}

TMemIniFile::TMemIniFile(const QString& fileName)
    : TCustomIniFile(fileName)
    , FCurrentFileName(fileName) {
    LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
    Clear();
    if (FCurrentFileName.isEmpty() || !QFileInfo(FCurrentFileName).isFile()) return;
    TStringList list;
    try {
        list.LoadFromFile(FCurrentFileName);
    } catch (const EFileError&) {
        // An unreadable file reads as an empty one: every read answers its default.
        return;
    }
    SetStrings(list);
}

void TMemIniFile::Clear() {
    FSections.clear();
    FIndex.clear();
    FErasedCount = 0;
    FHasDuplicateNames = false;
}

void TMemIniFile::SetCaseSensitive(bool value) {
    FCaseSensitive = value;
    for (auto& section : FSections)
        if (section) {
            section->Lines.SetCaseSensitive(value);
            section->LinesDeleted(); // its keys are told apart anew
        }
    RebuildIndex();
}

TNameKey TMemIniFile::IndexKey(const QString& section) const {
    return TNameKey{section, FCaseSensitive};
}

void TMemIniFile::RebuildIndex() {
    FIndex.clear();
    FHasDuplicateNames = false;
    for (auto& section : FSections) {
        if (!section) continue;
        // The first section of a name is the one every lookup answers.
        const TNameKey key = IndexKey(section->Name);
        if (!FIndex.contains(key))
            FIndex.insert(key, section.get());
        else
            FHasDuplicateNames = true;
    }
}

// Most files have a handful of sections, and hashing a name and probing a table costs more
// than comparing it with each of them, which mostly differ in the first letter: the index is
// kept only once a file has more sections than this; until then it is empty and a lookup
// walks the sections in file order, answering the first of the name as the index would.
constexpr size_t cUnindexedSections = 8;

TMemIniFile::TSection* TMemIniFile::FindSection(const QString& section) const {
    if (!FIndex.isEmpty()) return FIndex.value(IndexKey(section), nullptr);
    if (FCaseSensitive) {
        for (const auto& slot : FSections)
            if (slot && slot->Name == section) return slot.get();
        return nullptr;
    }
    // Names whose first units are ASCII letters or signs that differ however case goes are
    // told apart here, as NamesMatch would tell them, before it is called.
    const auto folded = [](char16_t unit) {
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
    };
    const char16_t first = section.isEmpty() ? 0 : folded(section.front().unicode());
    for (const auto& slot : FSections) {
        if (!slot) continue;
        // Read through a const name: the non-const front() would detach a name that a list of
        // the sections shares, copying it on every lookup.
        const QString& name = slot->Name;
        if (first && first < 0x80 && !name.isEmpty()) {
            const char16_t other = folded(name.front().unicode());
            if (other < 0x80 && other != first) continue;
        }
        if (NamesMatch(name, section)) return slot.get();
    }
    return nullptr;
}

TStringList& TMemIniFile::AddSection(const QString& section) {
    auto added = std::make_unique<TSection>();
    added->Name = section;
    added->Lines.SetCaseSensitive(FCaseSensitive);
    added->Slot = FSections.size();
    TSection* made = added.get();
    if (FIndex.isEmpty()) {
        if (FindSection(section)) FHasDuplicateNames = true;
        FSections.push_back(std::move(added));
        if (FSections.size() - FErasedCount > cUnindexedSections) RebuildIndex();
        return made->Lines;
    }
    const TNameKey key = IndexKey(section);
    if (!FIndex.contains(key))
        FIndex.insert(key, made);
    else
        FHasDuplicateNames = true;
    FSections.push_back(std::move(added));
    return made->Lines;
}

void TMemIniFile::Compact() {
    if (FErasedCount == 0) return;
    std::erase(FSections, nullptr);
    for (size_t i = 0; i < FSections.size(); ++i)
        FSections[i]->Slot = i;
    FErasedCount = 0;
}

void TMemIniFile::AddLine(TStringList*& lines, const QString& text, qsizetype start, qsizetype length) {
    const QStringView s = QStringView(text).mid(start, length).trimmed();
    if (s.isEmpty() || s.startsWith(u';')) return;
    if (s.startsWith(u'[') && s.endsWith(u']')) {
        lines = &AddSection(s.mid(1, s.size() - 2).trimmed().toString());
        return;
    }
    if (!lines) return;
    const qsizetype eq = s.indexOf(u'=');
    // Blanks around the '=' do not belong to the name or the value; a line without them
    // (the usual one) is kept as it is, shared when it is the whole text, not built anew.
    const bool blankAround =
        eq >= 0 && ((eq > 0 && s.at(eq - 1).isSpace()) || (eq + 1 < s.size() && s.at(eq + 1).isSpace()));
    if (blankAround) {
        const QStringView name = s.left(eq).trimmed(), value = s.mid(eq + 1).trimmed();
        QString line;
        line.reserve(name.size() + 1 + value.size());
        line.append(name).append(u'=').append(value);
        lines->Add(line);
    } else {
        lines->Add(s.size() == text.size() ? text : s.toString());
    }
}

void TMemIniFile::SetStrings(const TStringList& list) {
    Clear();
    TStringList* lines = nullptr;
    for (const QString& raw : list)
        AddLine(lines, raw, 0, raw.size());
}

void TMemIniFile::SetText(const QString& text) {
    Clear();
    TStringList* lines = nullptr;
    ForEachTextLine(text, [&](qsizetype start, qsizetype length) { AddLine(lines, text, start, length); });
}

void TMemIniFile::GetStrings(TStringList& list) const {
    list.BeginUpdate();
    try {
        for (const auto& section : FSections) {
            if (!section) continue;
            list.Add(u'[' + section->Name + u']');
            list.AddStrings(section->Lines);
            list.Add(QString());
        }
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

void TMemIniFile::Rename(const QString& fileName, bool reload) {
    FCurrentFileName = fileName;
    if (reload) LoadValues();
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& defaultValue) const {
    const TSection* s = FindSection(section);
    if (!s) return defaultValue;
    const int i = s->KeyLine(ident, FCaseSensitive);
    return i >= 0 ? s->Lines.ValueFromIndex(i) : defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    TSection* s = FindSection(section);
    if (!s) {
        AddSection(section);
        s = FindSection(section);
    }
    const QString line = ident + u'=' + value;
    const int i = s->KeyLine(ident, FCaseSensitive);
    if (i >= 0)
        s->Lines.Put(i, line);
    else
        s->Lines.Add(line);
}

void TMemIniFile::ReadSection(const QString& section, TStringList& strings) const {
    strings.BeginUpdate();
    strings.Clear();
    if (const TSection* s = FindSection(section)) {
        const TStringList& lines = s->Lines;
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].contains(u'=')) strings.Add(lines.Names(i));
    }
    strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStringList& strings) const {
    strings.BeginUpdate();
    strings.Clear();
    strings.SetCapacity(int(FSections.size() - FErasedCount));
    for (const auto& section : FSections)
        if (section) strings.Add(section->Name);
    strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    strings.BeginUpdate();
    strings.Clear();
    if (const TSection* s = FindSection(section)) strings.AddStrings(s->Lines);
    strings.EndUpdate();
}

const TStringList* TMemIniFile::SectionLines(const QString& section) const {
    const TSection* s = FindSection(section);
    return s ? &s->Lines : nullptr;
}

const QString* TMemIniFile::SectionNameAt(size_t slot) const {
    return slot < FSections.size() && FSections[slot] ? &FSections[slot]->Name : nullptr;
}

bool TMemIniFile::SectionExists(const QString& section) const {
    const TSection* s = FindSection(section);
    if (!s) return false;
    for (const QString& line : s->Lines)
        if (line.contains(u'=')) return true;
    return false;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const {
    const TSection* s = FindSection(section);
    return s && s->KeyLine(ident, FCaseSensitive) >= 0;
}

void TMemIniFile::EraseSection(const QString& section) {
    const TNameKey key = IndexKey(section);
    TSection* s = FindSection(section);
    if (!s) return;
    FIndex.remove(key);
    // The slot is emptied rather than closed up, so that erasing a whole family stays linear;
    // the gaps are closed once they are the larger part.
    FSections[s->Slot].reset();
    ++FErasedCount;
    // An index that is in use names the next section of the name, if any; an empty one is
    // not, and the walk finds that section by itself.
    if (FHasDuplicateNames && !FIndex.isEmpty())
        for (auto& slot : FSections)
            if (slot && IndexKey(slot->Name) == key) {
                FIndex.insert(key, slot.get());
                break;
            }
    if (FErasedCount * 2 > FSections.size()) Compact();
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident) {
    TSection* s = FindSection(section);
    if (!s) return;
    const int i = s->KeyLine(ident, FCaseSensitive);
    if (i < 0) return;
    s->Lines.Delete(i);
    s->LinesDeleted();
}

void TMemIniFile::UpdateFile() {
    TStringList list;
    GetStrings(list);
    list.SaveToFile(FCurrentFileName);
}

// ---------------------------------------------------------------------------------------
// TIniFile: the profile API's reading and in-place editing of the file's lines.

namespace {

// The file's lines; a missing file has none. For a write, a file that exists but cannot be
// read raises rather than being replaced by the written key alone.
QStringList LoadProfileLines(const QString& fileName, bool forWrite) {
    if (!QFileInfo::exists(fileName)) return {};
    QString text;
    try {
        text = ReadTextFile(fileName);
    } catch (const EFileError&) {
        if (forWrite) throw;
        return {};
    }
    TStringList lines;
    lines.SetText(text);
    return lines.ToStringList();
}

void SaveProfileLines(const QString& fileName, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    WriteTextFile(fileName, text);
}

bool IsSectionHeader(const QString& line, QString* name = nullptr) {
    const QString s = line.trimmed();
    if (!s.startsWith(u'[')) return false;
    if (name) {
        const qsizetype close = s.lastIndexOf(u']');
        *name = (close > 0 ? s.mid(1, close - 1) : s.mid(1)).trimmed();
    }
    return true;
}

bool IsKeyLine(const QString& line, QString& key, QString& value) {
    const QString s = line.trimmed();
    if (s.startsWith(u';')) return false;
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0) return false;
    key = s.left(eq).trimmed();
    value = s.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Index of the header of section, or -1; the first one wins.
int FindSection(const QStringList& lines, const QString& section) {
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < lines.size(); ++i)
        if (IsSectionHeader(lines[i], &name) && SameName(name, wanted)) return i;
    return -1;
}

// Index of the line after the section that starts at header.
int SectionEnd(const QStringList& lines, int header) {
    int i = header + 1;
    while (i < lines.size() && !IsSectionHeader(lines[i]))
        ++i;
    return i;
}

int FindKey(const QStringList& lines, int header, const QString& ident, QString* value = nullptr) {
    const QString wanted = ident.trimmed();
    const int end = SectionEnd(lines, header);
    QString key, v;
    for (int i = header + 1; i < end; ++i) {
        if (IsKeyLine(lines[i], key, v) && SameName(key, wanted)) {
            if (value) *value = v;
            return i;
        }
    }
    return -1;
}

QString StripOneQuotePair(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Calls visit(key, value) for the first line of each key of the section, in file order.
template <typename Visit>
void ForEachSectionKey(const QStringList& lines, const QString& section, Visit visit) {
    const int header = FindSection(lines, section);
    if (header < 0) return;
    TStringList seen;
    seen.SetSorted(true);
    const int end = SectionEnd(lines, header);
    QString key, value;
    for (int i = header + 1; i < end; ++i) {
        if (!IsKeyLine(lines[i], key, value) || seen.IndexOf(key) >= 0) continue;
        seen.Add(key);
        visit(key, value);
    }
}
} // namespace

TIniFile::TIniFile(const QString& fileName)
    : TCustomIniFile(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const {
    const QStringList lines = LoadProfileLines(FileName(), false);
    const int header = FindSection(lines, section);
    QString value;
    if (header < 0 || FindKey(lines, header, ident, &value) < 0) return defaultValue;
    return StripOneQuotePair(value);
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    QStringList lines = LoadProfileLines(FileName(), true);
    const QString line = ident + u'=' + value;
    const int header = FindSection(lines, section);
    if (header < 0) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(line);
    } else if (const int key = FindKey(lines, header, ident); key >= 0) {
        lines[key] = line;
    } else {
        // After the section's last line that is not blank, so the blank line before the
        // next section stays where it is.
        int at = SectionEnd(lines, header);
        while (at > header + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, line);
    }
    SaveProfileLines(FileName(), lines);
}

void TIniFile::ReadSection(const QString& section, TStringList& strings) const {
    const QStringList lines = LoadProfileLines(FileName(), false);
    strings.BeginUpdate();
    strings.Clear();
    ForEachSectionKey(lines, section, [&](const QString& key, const QString&) { strings.Add(key); });
    strings.EndUpdate();
}

void TIniFile::ReadSections(TStringList& strings) const {
    const QStringList lines = LoadProfileLines(FileName(), false);
    strings.BeginUpdate();
    strings.Clear();
    QString name;
    for (const QString& line : lines)
        if (IsSectionHeader(line, &name)) strings.Add(name);
    strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    // One reading of the file rather than one per key.
    const QStringList lines = LoadProfileLines(FileName(), false);
    strings.BeginUpdate();
    strings.Clear();
    ForEachSectionKey(lines, section, [&](const QString& key, const QString& value) {
        strings.Add(key + u'=' + StripOneQuotePair(value));
    });
    strings.EndUpdate();
}

void TIniFile::EraseSection(const QString& section) {
    QStringList lines = LoadProfileLines(FileName(), true);
    const int header = FindSection(lines, section);
    if (header < 0) return;
    lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
    SaveProfileLines(FileName(), lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    QStringList lines = LoadProfileLines(FileName(), true);
    const int header = FindSection(lines, section);
    if (header < 0) return;
    const int key = FindKey(lines, header, ident);
    if (key < 0) return;
    lines.removeAt(key);
    SaveProfileLines(FileName(), lines);
}
