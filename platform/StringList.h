// TStringList: the class library's string list, which much of the system uses as a list, a
// sorted set, a name=value map and a comma-text codec at once. Callers rely on its exact
// rules (case-insensitive by default, duplicates handling, Find's insertion point, the
// quoting of delimited text), so they are kept here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

enum TDuplicates : int { dupIgnore, dupAccept, dupError };

class TStringList;

// Answers < 0, 0 or > 0 for the items at index1 and index2 of list, as the list stood when
// the sort began.
using TStringListSortCompare = std::function<int(const TStringList& list, int index1, int index2)>;

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<QString> items);
    explicit TStringList(const QStringList& items);
    // Copies the strings, objects and settings; not the change handlers.
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    virtual ~TStringList() = default;

    // Strings and their object slots.
    int Count() const { return static_cast<int>(FList.size()); }
    bool IsEmpty() const { return FList.empty(); }
    // Room for that many strings, so that adding up to them moves none; never shrinks.
    void SetCapacity(int capacity) {
        if (capacity > 0) FList.reserve(static_cast<size_t>(capacity));
    }
    // Raise EListError "List index out of bounds (N)" outside 0..Count-1.
    const QString& Get(int index) const;
    const QString& Strings(int index) const { return Get(index); }
    const QString& operator[](int index) const { return Get(index); }
    // Not allowed on a sorted list: EListError "Operation not allowed on sorted list".
    void Put(int index, const QString& s);
    void* Objects(int index) const;
    void PutObject(int index, void* object);

    // On a sorted list Add inserts in order and obeys Duplicates; answers the new index, or
    // the index of the existing equal string when a duplicate is ignored.
    int Add(const QString& s);
    int AddObject(const QString& s, void* object);
    void Append(const QString& s) { Add(s); }
    int AddPair(const QString& name, const QString& value);
    void AddStrings(const TStringList& strings);
    void AddStrings(const QStringList& strings);
    // Index 0..Count; not allowed on a sorted list.
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    // Not allowed on a sorted list (it would be an insert).
    void Move(int curIndex, int newIndex);
    // Replaces the strings and objects with source's and takes its delimiters and
    // separator; Sorted, Duplicates and CaseSensitive stay this list's own.
    void Assign(const TStringList& source);
    void Assign(const QStringList& source);
    QStringList ToStringList() const;
    bool Equals(const TStringList& other) const;

    // Searching: IndexOf binary-searches a sorted list, otherwise compares each string.
    int IndexOf(const QString& s) const;
    int IndexOfObject(const void* object) const;
    // Binary search, meant for sorted lists: answers whether s is there and sets index to
    // its position (the first of equals when duplicates are accepted) or to where it would
    // be inserted.
    bool Find(const QString& s, int& index) const;

    // name=value lines: the name is the part before the first NameValueSeparator, compared
    // by the CaseSensitive rules and exactly (" A" is not "A").
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    // An empty value deletes the line.
    void SetValueFromIndex(int index, const QString& value);
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    // Replaces the line of name, or adds "name=value"; an empty value deletes the line.
    void SetValue(const QString& name, const QString& value);

    // Each line followed by "\n"; setting splits on "\r\n", "\n" or "\r".
    QString Text() const;
    void SetText(const QString& text);
    // Delimited with ',' and quoted with '"' whatever Delimiter and QuoteChar are.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);

    // Reads UTF-8 when the bytes are valid UTF-8, else Windows-1252; writes UTF-8. Raise
    // EFileError naming the file when it cannot be read or written.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return FSorted; }
    // Switching it on sorts the list.
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    // Re-sorts a sorted list by the new rule.
    void SetCaseSensitive(bool value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar value) { FDelimiter = value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar value) { FQuoteChar = value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar value) { FNameValueSeparator = value; }

    // OnChanging fires before and OnChange after every change, unless inside
    // BeginUpdate/EndUpdate; the outermost BeginUpdate fires OnChanging and the outermost
    // EndUpdate fires OnChange.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    std::function<void()> OnChange;
    std::function<void()> OnChanging;

    // The comparison the list uses for sorting and searching: AnsiCompareText when not
    // CaseSensitive; when CaseSensitive, strings equal but for case order lower case first,
    // as the system locale's comparison does. Strings of different lengths never compare
    // equal (IndexOfName compares only names as long as the one it looks for), nor may they
    // in an override.
    virtual int CompareStrings(const QString& s1, const QString& s2) const;

    // Range-for over the strings.
    class const_iterator {
    public:
        const_iterator(const TStringList* list, int index)
            : FListRef(list)
            , FIndex(index) {}
        const QString& operator*() const { return (*FListRef)[FIndex]; }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return FIndex == o.FIndex; }
        bool operator!=(const const_iterator& o) const { return FIndex != o.FIndex; }

    private:
        const TStringList* FListRef;
        int FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, Count()); }

    // Pointer-sized integers kept in the object slots, as callers of the class library do.
    static void* IntToObject(intptr_t value) { return reinterpret_cast<void*>(value); }
    static intptr_t ObjectToInt(const void* object) { return reinterpret_cast<intptr_t>(object); }

protected:
    void Changing();
    void Changed();

private:
    struct TStringItem {
        QString FString;
        void* FObject = nullptr;
    };

    void CheckIndex(int index) const;
    void CheckNotSorted() const;
    void InsertItem(int index, const QString& s, void* object);
    void SortBy(const std::function<int(int, int)>& compare);
    QString GetDelimitedText(QChar delimiter, QChar quote, bool strict) const;
    void SetDelimitedTextWith(const QString& text, QChar delimiter, QChar quote, bool strict);
    void CopySettingsFrom(const TStringList& other);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
    QChar FNameValueSeparator = u'=';
    int FUpdateCount = 0;
};

// Text of a file's bytes: UTF-8 (a leading byte-order mark dropped) when the bytes are valid
// UTF-8, else Windows-1252, the code page older 8-bit files were written in.
QString DecodeTextFileBytes(const QByteArray& bytes);
// Reads a text file with DecodeTextFileBytes; raises EFileError naming the file.
QString ReadTextFile(const QString& fileName);
// Writes text as UTF-8 without a byte-order mark, atomically; raises EFileError naming the
// file.
void WriteTextFile(const QString& fileName, const QString& text);
