// Large name tables and one-line text storage: a sorted string list with a plain ASCII
// case-insensitive comparison, a name-to-object table spread over 1024 such lists by a
// CRC of the name, the escaping of line breaks and bars, and two small text routines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/StringList.h"

// Compares as the inherited list does when CaseSensitive; otherwise ASCII letters without
// regard to case and every other character by value (faster than the locale's order,
// and different from it for letters outside ASCII).
class TFastStringList : public TStringList {
public:
    int CompareStrings(const QString& s1, const QString& s2) const override;
};

// Names mapped to objects, which the table does not own (FreeObjectsAndClear frees them
// through the deleter given to it).
class THashStringList {
public:
    static constexpr int cBucketCount = 1024;

    explicit THashStringList(bool ACaseSensitive);
    virtual ~THashStringList();
    THashStringList(const THashStringList&) = delete;
    THashStringList& operator=(const THashStringList&) = delete;

    // Bucket of a name: the low 10 bits of a CRC-16 (polynomial 0x1021, start 0xFFFF, no
    // reflection) over the low byte of the name's length and its bytes, a..z fed as A..Z
    // when the table ignores case.
    static int HashName(const QString& Name, bool ACaseSensitive);

    // The index inside the name's bucket; a name already there keeps its object.
    int AddObject(const QString& Name, void* Object);
    bool Contains(const QString& Name) const;
    bool FindObject(const QString& Name, void*& Object, bool Remove = false);
    void Clear();
    void FreeObjectsAndClear(const std::function<void(void*)>& FreeObject);
    int BucketCount() const { return cBucketCount; }
    TStringList& Bucket(int Index) { return *FBuckets.at(static_cast<size_t>(Index)); }
    bool CaseSensitive() const { return FCaseSensitive; }

protected:
    // Descendants may keep their names in other lists: their constructor calls Initialize
    // again, which replaces the buckets through their own CreateBucket.
    virtual std::unique_ptr<TStringList> CreateBucket(bool ACaseSensitive);
    void Initialize();

private:
    TStringList& BucketOf(const QString& Name) const;

    std::array<std::unique_ptr<TStringList>, cBucketCount> FBuckets;
    bool FCaseSensitive;
};

// Every "&" doubled, so a caption shows it.
QString EscapeAmpersands(const QString& Text);
// "~" -> "~~", then CR LF -> "~1", then "|" -> "~2": the result holds neither.
QString EncodeLineBreaks(const QString& Text);
// The inverse: "~1", "~2" and "~~" decoded; "~" with any other character dropped with
// it; a final "~" kept.
QString DecodeLineBreaks(const QString& Text);
// Characters Start..Start+Count-1 (1-based, clipped to the text) with characters below
// 33 removed at both ends.
QString TrimmedCopy(const QString& Text, int Start, int Count);
// Position (1-based) of the first of Texts[0..LastIndex] that occurs in Text; 0 when none.
int PosOfAny(const QStringList& Texts, int LastIndex, const QString& Text);
