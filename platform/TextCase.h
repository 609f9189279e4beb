// Case-insensitive keys for names. Names are nearly always ASCII, and Qt's Unicode case
// mapping costs hundreds of instructions for a short name, enough to dominate a lookup:
// ASCII names are mapped by hand to the very key Qt's mapping gives them, other names go
// through Qt.
#pragma once

#include <QString>

// The same text as Name.toUpper().
QString UpperCased(const QString& Name);
// The same text as Name.toCaseFolded().
QString CaseFolded(const QString& Name);

// Whether every unit of Text is below 0x80, read four units at a time.
bool IsAscii(QStringView Text) noexcept;

// Whether CaseFolded(a) == CaseFolded(b), as a.compare(b, Qt::CaseInsensitive) == 0 tells it,
// compared without a folded copy when both are ASCII.
bool NamesMatch(const QString& a, const QString& b) noexcept;

// Whether Text is the Latin-1 name Name, case ignored, as Text.compare(Name,
// Qt::CaseInsensitive) == 0 tells it: a text of another length is passed over at once, for
// kinds and keys checked against many names.
bool IsName(QStringView Text, QLatin1String Name) noexcept;

// A name as a hash key that matches another as their CaseFolded() texts match, without
// building the folded text of an ASCII name: a lookup by such a key allocates nothing.
// With CaseSensitive the key is the name as it is.
struct TNameKey {
    QString Name;
    bool CaseSensitive = false;

    friend bool operator==(const TNameKey& a, const TNameKey& b) noexcept;
    // Equal keys hash alike.
    friend size_t qHash(const TNameKey& key, size_t seed) noexcept;
};
