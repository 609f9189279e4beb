/*
 * Spreads names over buckets by hash and compares them with only ASCII letters folded. Adding,
 * testing and finding a name share one bucket choice, so hash and comparison must fold case alike,
 * or equal names could land in different buckets. The text routines keep no state; the encoder and
 * decoder must change together.
 */
#include "rtl/plugin/lists/RT_NameTables.h"

namespace {

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

} // namespace

// Folding goes to upper case, so without case sensitivity "_" (95) sorts after the letters: "aB"
// comes before "a_". When one string begins the other, the shorter goes first.
int TFastStringList::CompareStrings(const QString& s1, const QString& s2) const {
    if (CaseSensitive()) return TStringList::CompareStrings(s1, s2);
    const qsizetype n = std::min(s1.size(), s2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = AsciiUpper(s1[i].unicode());
        const char16_t b = AsciiUpper(s2[i].unicode());
        if (a != b) return a < b ? -1 : 1;
    }
    return s1.size() == s2.size() ? 0 : (s1.size() < s2.size() ? -1 : 1);
}

THashStringList::THashStringList(bool ACaseSensitive)
    : FCaseSensitive(ACaseSensitive) {
    Initialize();
}

THashStringList::~THashStringList() = default;

void THashStringList::Initialize() {
    for (auto& bucket : FBuckets)
        bucket = CreateBucket(FCaseSensitive);
}

std::unique_ptr<TStringList> THashStringList::CreateBucket(bool ACaseSensitive) {
    auto bucket = std::make_unique<TFastStringList>();
    bucket->SetCaseSensitive(ACaseSensitive);
    bucket->SetSorted(true);
    bucket->SetDuplicates(dupIgnore);
    return bucket;
}

int THashStringList::HashName(const QString& Name, bool ACaseSensitive) {
    const QByteArray bytes = Name.toUtf8();
    uint16_t crc = 0xFFFF;
    auto feed = [&crc](uint8_t byte) {
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    };
    feed(static_cast<uint8_t>(bytes.size() & 0xFF));
    for (const char c : bytes) {
        uint8_t byte = static_cast<uint8_t>(c);
        // Bytes of multi-byte UTF-8 characters are 128 or above, so this folding cannot touch
        // them.
        if (!ACaseSensitive && byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 32);
        feed(byte);
    }
    return crc & 0x3FF;
}

TStringList& THashStringList::BucketOf(const QString& Name) const {
    return *FBuckets[static_cast<size_t>(HashName(Name, FCaseSensitive))];
}

int THashStringList::AddObject(const QString& Name, void* Object) {
    return BucketOf(Name).AddObject(Name, Object);
}

bool THashStringList::Contains(const QString& Name) const {
    return BucketOf(Name).IndexOf(Name) != -1;
}

// Object stays as it was when the name is absent. With Remove it is read first, because afterwards
// index no longer refers to this entry.
bool THashStringList::FindObject(const QString& Name, void*& Object, bool Remove) {
    TStringList& bucket = BucketOf(Name);
    const int index = bucket.IndexOf(Name);
    if (index == -1) return false;
    Object = bucket.Objects(index);
    if (Remove) bucket.Delete(index);
    return true;
}

void THashStringList::Clear() {
    for (auto& bucket : FBuckets)
        bucket->Clear();
}

// FreeObject runs once per entry with a non-null object, so an object must not be stored under two
// names.
void THashStringList::FreeObjectsAndClear(const std::function<void(void*)>& FreeObject) {
    for (auto& bucket : FBuckets)
        for (int i = 0; i < bucket->Count(); ++i)
            if (void* object = bucket->Objects(i)) FreeObject(object);
    Clear();
}

QString EscapeAmpersands(const QString& Text) {
    QString result = Text;
    return result.replace(u'&', QStringLiteral("&&"));
}

QString EncodeLineBreaks(const QString& Text) {
    QString result = Text;
    // Must come first, or it would double the "~" of the codes written below: "a|~" becomes
    // "a|~~", then "a~2~~".
    result.replace(u'~', QStringLiteral("~~"));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("~1"));
    result.replace(u'|', QStringLiteral("~2"));
    return result;
}

QString DecodeLineBreaks(const QString& Text) {
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'~' || i + 1 == Text.size()) {
            result += Text[i];
            continue;
        }
        // Taking both characters together makes "~~1" decode to "~1", not to a line break.
        const QChar next = Text[++i];
        if (next == u'1')
            result += QStringLiteral("\r\n");
        else if (next == u'2')
            result += u'|';
        else if (next == u'~')
            result += u'~';
    }
    return result;
}

QString TrimmedCopy(const QString& Text, int Start, int Count) {
    if (Text.isEmpty() || Count <= 0 || Start > Text.size()) return QString();
    // A Start below 1 counts as 1, with Count unchanged. For "  ab c", Start 2 and Count 4, first
    // is 1 and last 5; trimming moves them to 2 and 4, giving "ab".
    qsizetype first = std::max(Start, 1) - 1;
    qsizetype last = std::min<qsizetype>(first + Count, Text.size()); // one past the end
    while (first < last && Text[first].unicode() < 33)
        ++first;
    while (last > first && Text[last - 1].unicode() < 33)
        --last;
    return Text.mid(first, last - first);
}

// The order of Texts decides, not the position in Text: {"b", "a"} in "ab" gives 2. A negative
// LastIndex gives 0.
int PosOfAny(const QStringList& Texts, int LastIndex, const QString& Text) {
    const int last = std::min(LastIndex, static_cast<int>(Texts.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const qsizetype at = Text.indexOf(Texts[i]);
        if (at >= 0) return static_cast<int>(at) + 1;
    }
    return 0;
}
