/*
 * Keeps strings with object slots in one vector and reads and writes them as text lines, delimited
 * text and whole files. Strings enter through InsertItem, reached from AddObject, which places
 * them by Find on a sorted list, or from InsertObject, which refuses a sorted one. Sorting, Find,
 * IndexOf and IndexOfName all go through CompareStrings, so the stored order and the binary search
 * follow the same rule. Changes are bracketed by Changing and Changed, which stay silent while the
 * update count is above zero, so bulk operations wrap themselves in BeginUpdate and EndUpdate to
 * report one change.
 */
#include "platform/StringList.h"

#include <algorithm>

#include <QFile>
#include <QStringDecoder>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/SortedFind.h"
#include "platform/TextLines.h"
#include "platform/WholeFile.h"

namespace {

const QString SListIndexError = QStringLiteral("List index out of bounds (%1)");
const QString SSortedListError = QStringLiteral("Operation not allowed on sorted list");
const QString SDuplicateString = QStringLiteral("String list does not allow duplicates");

// Blanks and control characters, which separate items of non-strict delimited text.
bool IsBlank(QChar c) {
    // The null character is not a blank here, so GetDelimitedText tests for it separately.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

} // namespace

QString DecodeTextFileBytes(const QByteArray& bytes) {
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF")) data = data.sliced(3);
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held back for a next call, so such bytes fall through to the 8-bit decoding.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;

    // The fallback decodes all the bytes again, including any leading mark that was skipped for
    // the UTF-8 attempt.
    return AnsiToString(bytes);
}

QString ReadTextFile(const QString& fileName) {
    // Only a regular file, and no more of it than any whole file is read: a link to a device
    // would be read until memory ran out.
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, bytes, error))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
    return DecodeTextFileBytes(bytes);
}

void WriteTextFile(const QString& fileName, const QString& text) {
    // Callers are promised an EFileError naming the file, so the save's own exception is
    // translated here and its message kept as the reason.
    try {
        SaveFileAtomically(fileName, text.toUtf8());
    } catch (const EAtomicSaveError& e) {
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, e.Message()));
    }
}

TStringList::TStringList(std::initializer_list<QString> items) {
    for (const QString& s : items)
        Add(s);
}

TStringList::TStringList(const QStringList& items) {
    for (const QString& s : items)
        Add(s);
}

// The handlers and the update count are left out of the initialisers, so a copy starts with no
// listeners and outside any update, even when the source is in the middle of one.
TStringList::TStringList(const TStringList& other)
    : FList(other.FList)
    , FSorted(other.FSorted)
    , FDuplicates(other.FDuplicates)
    , FCaseSensitive(other.FCaseSensitive) {
    CopySettingsFrom(other);
}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this == &other) return *this;
    // This list keeps its own handlers and update count, and it is those handlers that hear of the
    // assignment. The items arrive in the source's order together with its Sorted and
    // CaseSensitive flags, so nothing is sorted here.
    Changing();
    FList = other.FList;
    FSorted = other.FSorted;
    FDuplicates = other.FDuplicates;
    FCaseSensitive = other.FCaseSensitive;
    CopySettingsFrom(other);
    Changed();
    return *this;
}

// Sorted, Duplicates and CaseSensitive are left out on purpose for Assign, which must keep this
// list's own; copy construction and operator= copy those three themselves.
void TStringList::CopySettingsFrom(const TStringList& other) {
    FDelimiter = other.FDelimiter;
    FQuoteChar = other.FQuoteChar;
    FStrictDelimiter = other.FStrictDelimiter;
    FNameValueSeparator = other.FNameValueSeparator;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError.arg(index));
}

void TStringList::CheckNotSorted() const {
    if (FSorted) throw EListError(SSortedListError);
}

void TStringList::Changing() {
    if (FUpdateCount == 0 && OnChanging) OnChanging();
}

void TStringList::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange();
}

void TStringList::BeginUpdate() {
    // Must come before the increment: Changing is silent once the count is above zero. Nested
    // calls only count. In Assign the count goes 0, 1, then 2 and back to 1 inside AddStrings,
    // then 0, so one OnChanging and one OnChange fire.
    if (FUpdateCount == 0) Changing();
    ++FUpdateCount;
}

void TStringList::EndUpdate() {
    // A surplus call is ignored, which keeps the count from going negative and the events from
    // being silenced for good.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) Changed();
}

const QString& TStringList::Get(int index) const {
    CheckIndex(index);
    // The reference points into the vector, so it must not be held across a call that adds,
    // removes or reorders items.
    return FList[index].FString;
}

void TStringList::Put(int index, const QString& s) {
    CheckNotSorted();
    CheckIndex(index);
    Changing();
    // Only the string is replaced; the object in the slot stays with the line.
    FList[index].FString = s;
    Changed();
}

void* TStringList::Objects(int index) const {
    CheckIndex(index);
    return FList[index].FObject;
}

void TStringList::PutObject(int index, void* object) {
    // Allowed on a sorted list, unlike Put, because the order depends on the strings alone.
    CheckIndex(index);
    Changing();
    FList[index].FObject = object;
    Changed();
}

// Checks neither the index nor the sort order. AddObject and InsertObject must pass an index in
// 0..Count that keeps a sorted list in order.
void TStringList::InsertItem(int index, const QString& s, void* object) {
    Changing();
    // The item is built, with its own copy of the string, before the vector moves anything, so s
    // may refer to a string of this same list.
    FList.insert(FList.begin() + index, TStringItem{s, object});
    Changed();
}

int TStringList::Add(const QString& s) {
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const QString& s, void* object) {
    // On an unsorted list this stays the append position and Duplicates is not consulted. On a
    // sorted one Find overwrites it: adding "b" to a, B, c with the default settings finds index 1
    // and returns it, and the object passed in is dropped. With dupAccept the new string goes in
    // before its equals.
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EListError(SDuplicateString);
    }
    InsertItem(index, s, object);
    return index;
}

int TStringList::AddPair(const QString& name, const QString& value) {
    return Add(name + FNameValueSeparator + value);
}

void TStringList::AddStrings(const TStringList& strings) {
    // Inserting into the vector while looping over it would invalidate the loop's iterators, so a
    // list added to itself is copied first.
    if (&strings == this) {
        const TStringList copy(strings);
        AddStrings(copy);
        return;
    }
    BeginUpdate();
    try {
        for (const TStringItem& item : strings.FList)
            AddObject(item.FString, item.FObject);
    } catch (...) {
        // The count has to be brought back down on failure too, or later changes would go
        // unreported. Strings added before the exception stay in the list.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::AddStrings(const QStringList& strings) {
    BeginUpdate();
    try {
        for (const QString& s : strings)
            Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::Insert(int index, const QString& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString& s, void* object) {
    CheckNotSorted();
    // Count itself is accepted here, meaning append, so CheckIndex, which rejects it, cannot be
    // used.
    if (index < 0 || index > Count()) throw EListError(SListIndexError.arg(index));
    InsertItem(index, s, object);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    FList.erase(FList.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is not a change and fires no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FList[index1], FList[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    CheckNotSorted();
    Changing();
    // newIndex is the position the item has once the move is done. Move(0, 2) on a, b, c, d first
    // leaves b, c, d and then inserts at 2, giving b, c, a, d. The last index is valid as well,
    // since after the erase it is the end of the vector.
    TStringItem item = std::move(FList[curIndex]);
    FList.erase(FList.begin() + curIndex);
    FList.insert(FList.begin() + newIndex, std::move(item));
    Changed();
}

void TStringList::Assign(const TStringList& source) {
    // Clear would empty the source if it were this list.
    if (&source == this) return;
    BeginUpdate();
    try {
        Clear();
        CopySettingsFrom(source);
        // The strings pass through AddObject, so this list's own Sorted and Duplicates settings
        // apply: a sorted list reorders them and may keep fewer than the source has.
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::Assign(const QStringList& source) {
    BeginUpdate();
    try {
        Clear();
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QStringList TStringList::ToStringList() const {
    QStringList result;
    result.reserve(Count());
    for (const TStringItem& item : FList)
        result.append(item.FString);
    return result;
}

// Compares exact text in order, whatever CaseSensitive says, and ignores the objects.
bool TStringList::Equals(const TStringList& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (FList[i].FString != other.FList[i].FString) return false;
    return true;
}

int TStringList::CompareStrings(const QString& s1, const QString& s2) const {
    // Case only breaks ties. "B" against "a" is decided here, so "a" comes first; "a" (97) against
    // "A" (65) is 0 here, and in a case-sensitive list the negated second comparison then puts "a"
    // first.
    const int folded = QString::compare(s1, s2, Qt::CaseInsensitive);
    if (folded != 0 || !FCaseSensitive) return folded;
    // Same letters: lower case sorts first, the opposite of code-point order.
    return -QString::compare(s1, s2, Qt::CaseSensitive);
}

// The callback compares the item with s, in that order, so a negative result means the item sorts
// before s. The result is meaningful only while the list is ordered by this same CompareStrings.
bool TStringList::Find(const QString& s, int& index) const {
    return platform::SortedFind(
        Count(), [&](int i) { return CompareStrings(FList[i].FString, s); }, FDuplicates == dupAccept, index);
}

int TStringList::IndexOf(const QString& s) const {
    if (FSorted) {
        int index = -1;
        // On a miss Find leaves the insertion point in index, which must not be returned as a
        // match.
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FList[i].FString, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i)
        if (FList[i].FObject == object) return i;
    return -1;
}

QString TStringList::Names(int index) const {
    const QString& s = Get(index);
    // The first separator splits the line: "a=b=c" has the name "a" and the value "b=c". A line
    // without one has an empty name.
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int index) const {
    // A negative index gives an empty value, so a failed search result can be passed in directly;
    // an index past the end still raises through Get.
    if (index < 0) return QString();
    const QString& s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
    if (value.isEmpty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) {
        Add(FNameValueSeparator + value);
        return;
    }
    const QString name = Names(index);
    if (FSorted) {
        // A sorted list cannot be written in place; the new line goes where it sorts.
        BeginUpdate();
        Delete(index);
        Add(name + FNameValueSeparator + value);
        EndUpdate();
        return;
    }
    Put(index, name + FNameValueSeparator + value);
}

int TStringList::IndexOfName(const QString& name) const {
    // A linear scan even on a sorted list, because the order is that of whole lines, not names:
    // "a-b=1" sorts before "a=1", since '-' (45) is below '=' (61), although the name "a" sorts
    // before "a-b".
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FList[i].FString;
        // This is -1 for a line without a separator, which equals no length, so such a line does
        // not match even an empty name.
        const qsizetype p = s.indexOf(FNameValueSeparator);
        // The line's name is compared in place, not copied, and only when it is as long: a
        // name of another length never compares equal, case folded or not.
        if (p == name.size() && CompareStrings(QString::fromRawData(s.constData(), p), name) == 0) return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    // A missing name and a line with nothing after the separator both answer an empty string;
    // IndexOfName tells them apart.
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // The line is rebuilt with the name as the caller spells it, so setting "NAME" over "Name=1"
    // in a case-insensitive list also changes the stored spelling.
    const QString line = name + FNameValueSeparator + value;
    if (i < 0) {
        Add(line);
    } else if (FSorted) {
        // A sorted list cannot be written in place; the new line goes where it sorts.
        BeginUpdate();
        Delete(i);
        Add(line);
        EndUpdate();
    } else {
        Put(i, line);
    }
}

// An empty list gives an empty text, while one empty string gives a single line feed. A string
// that itself holds a line feed is written as it is and reads back as two lines.
QString TStringList::Text() const {
    QString result;
    for (const TStringItem& item : FList) {
        result += item.FString;
        result += u'\n';
    }
    return result;
}

void TStringList::SetText(const QString& text) {
    BeginUpdate();
    try {
        Clear();
        // One line per line feed, so that a long text's list is not grown and copied
        // line by line (texts broken by carriage returns alone grow as they must).
        FList.reserve(size_t(text.count(u'\n')) + 1);
        // Each line goes through Add, so a sorted list orders the lines and applies Duplicates to
        // them.
        ForEachTextLine(text, [&](qsizetype start, qsizetype length) { Add(text.mid(start, length)); });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStringList::GetDelimitedText(QChar delimiter, QChar quote, bool strict) const {
    // A single empty item is written quoted so that it reads back as one item, not none.
    if (Count() == 1 && FList[0].FString.isEmpty()) return QString(2, quote);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FList[i].FString;
        bool needsQuotes = false;
        for (const QChar c : s) {
            // These are the characters the parser would otherwise take as structure. Blanks matter
            // only when not strict, because there they separate items: "a b" is quoted in that
            // mode and written plain in strict mode.
            if (c.isNull() || c == quote || c == delimiter || (!strict && IsBlank(c))) {
                needsQuotes = true;
                break;
            }
        }
        // An empty item among others is written as nothing between delimiters, so a, an empty
        // string and b become a,,b.
        if (i > 0) result += delimiter;
        if (needsQuotes) {
            result += quote;
            for (const QChar c : s) {
                result += c;
                // A quote inside the item is doubled, so a"b is written as "a""b".
                if (c == quote) result += c;
            }
            result += quote;
        } else {
            result += s;
        }
    }
    return result;
}

void TStringList::SetDelimitedTextWith(const QString& text, QChar delimiter, QChar quote, bool strict) {
    BeginUpdate();
    try {
        Clear();
        const qsizetype n = text.size();
        // One line per line feed, so that a long text's list is not grown and copied
        // line by line (texts broken by carriage returns alone grow as they must).
        FList.reserve(size_t(std::count(text.cbegin(), text.cend(), u'\n')) + 1);
        qsizetype p = 0;
        auto skipBlanks = [&] {
            if (!strict)
                while (p < n && IsBlank(text[p]))
                    ++p;
        };
        skipBlanks();
        // Each round reads one item and then at most one delimiter. When not strict, blanks alone
        // also separate items: a b,"c,d" gives a, b and c,d, while strict mode gives a b and c,d.
        while (p < n) {
            QString item;
            if (text[p] == quote) {
                // Quoted item: doubled quotes stand for one; an unterminated item runs to
                // the end of the text.
                ++p;
                while (p < n) {
                    if (text[p] == quote) {
                        // A quote followed by another is a literal one and the item goes on; a
                        // lone quote closes it. The p + 1 < n test keeps the look-ahead within the
                        // text.
                        if (p + 1 < n && text[p + 1] == quote) {
                            item += quote;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    item += text[p++];
                }
            } else {
                const qsizetype start = p;
                // Stops at once when p is already on a delimiter, giving an empty item; the
                // delimiter step below then moves p on, so a,,b yields three items and the loop
                // cannot stall.
                while (p < n && text[p] != delimiter && (strict || !IsBlank(text[p])))
                    ++p;
                item = text.mid(start, p - start);
            }
            Add(item);
            skipBlanks();
            // The loop ends when p reaches n, so the empty item after a last delimiter has to be
            // added here: "a," gives a and an empty string, which is also how GetDelimitedText
            // writes those two.
            if (p < n && text[p] == delimiter) {
                // A trailing delimiter ends with an empty item.
                if (p + 1 == n) Add(QString());
                ++p;
                skipBlanks();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStringList::CommaText() const {
    return GetDelimitedText(u',', u'"', false);
}

void TStringList::SetCommaText(const QString& text) {
    SetDelimitedTextWith(text, u',', u'"', false);
}

QString TStringList::DelimitedText() const {
    return GetDelimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::SetDelimitedText(const QString& text) {
    SetDelimitedTextWith(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::LoadFromFile(const QString& fileName) {
    // The file is read completely before the list is touched, so a failed read leaves the strings
    // as they were and fires no events.
    SetText(ReadTextFile(fileName));
}

void TStringList::SaveToFile(const QString& fileName) const {
    WriteTextFile(fileName, Text());
}

void TStringList::SortBy(const std::function<int(int, int)>& compare) {
    // A bottom-up merge sort over positions: stable, and it stays within bounds even when
    // a custom comparison is inconsistent.
    const int n = Count();
    // Only positions are sorted. The items stay in place until the merging is done, so compare can
    // look them up by their original index, and an exception from it leaves them untouched.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::vector<int> buffer(n);
    // Each pass merges neighbouring sorted runs of width items into runs twice as long. Five items
    // take passes of width 1, 2 and 4, the last one merging positions 0..3 with 4.
    for (int width = 1; width < n; width *= 2) {
        for (int left = 0; left < n; left += 2 * width) {
            // Both bounds are cut to n because the last run may be short or have no partner; with
            // mid equal to right the run is simply copied.
            const int mid = std::min(left + width, n);
            const int right = std::min(left + 2 * width, n);
            // The right run's item is taken only when it is strictly less, so equal items keep
            // their order, which is what makes the sort stable.
            int a = left, b = mid, out = left;
            while (a < mid && b < right)
                buffer[out++] = compare(order[b], order[a]) < 0 ? order[b++] : order[a++];
            while (a < mid)
                buffer[out++] = order[a++];
            while (b < right)
                buffer[out++] = order[b++];
        }
        // A pass fills the whole buffer, so after the swap order holds the merged result and the
        // old positions can be overwritten by the next pass.
        order.swap(buffer);
    }
    // Each position occurs once in order, so no item is moved from twice.
    std::vector<TStringItem> sorted;
    sorted.reserve(n);
    for (const int i : order)
        sorted.push_back(std::move(FList[i]));
    FList = std::move(sorted);
}

void TStringList::Sort() {
    if (FSorted || Count() < 2) return;
    Changing();
    SortBy([this](int a, int b) { return CompareStrings(FList[a].FString, FList[b].FString); });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A sorted list is left as it is, without an exception, since another order would break the
    // binary search in Find.
    if (FSorted || Count() < 2 || !compare) return;
    Changing();
    // The comparison may read the list through its indexes, as the items have not moved yet.
    SortBy([this, &compare](int a, int b) { return compare(*this, a, b); });
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (FSorted == value) return;
    // Sort must run while FSorted is still false, because it returns at once on a sorted list.
    // Equal strings already present are kept; Duplicates acts only on later additions. Switching
    // sorting off leaves the order as it is.
    if (value) Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (FCaseSensitive == value) return;
    FCaseSensitive = value;
    if (FSorted) {
        // The flag is dropped first because SetSorted returns early when the value is unchanged
        // and Sort does nothing on a sorted list; without this the items would stay in the old
        // rule's order while Find searched by the new one.
        FSorted = false;
        SetSorted(true);
    }
}
