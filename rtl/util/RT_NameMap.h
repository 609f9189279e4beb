// Values kept by name, in the order and with the lookups of a sorted TStringList that
// ignores case, for tables whose string list only carried the objects: process handlers,
// option-page factories, loaded libraries, documents to print. The value type shows the
// ownership (a plain value or std::unique_ptr owns, InterfacePtr holds a reference, a
// handle or raw pointer does not own).
//
// Names compare as TStringList compares them when not case-sensitive. With dupIgnore a
// name is kept once and the first value added under it stays in force; with dupAccept
// every value is kept and one added under a name already there goes before the equal
// names, where a sorted TStringList inserts it. Lookups answer the first of equal names.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/StringList.h"

template <class V, TDuplicates Duplicates = dupIgnore> class TNameMap {
    static_assert(Duplicates != dupError, "a refused name is answered by Add, not raised");

public:
    struct TEntry {
        QString Name;
        V Value;
    };

    // Adds Value under Name; false (and Value dropped) when dupIgnore and the name is
    // already there.
    bool Add(const QString& Name, V Value) {
        const auto at = LowerBound(Name);
        if (Duplicates == dupIgnore && at != FEntries.end() && Same(at->Name, Name)) return false;
        FEntries.insert(at, TEntry{Name, std::move(Value)});
        return true;
    }

    // The value of the first entry of that name; null when there is none.
    V* Find(const QString& Name) {
        const auto at = LowerBound(Name);
        return at != FEntries.end() && Same(at->Name, Name) ? &FEntries[size_t(at - FEntries.begin())].Value
                                                            : nullptr;
    }
    const V* Find(const QString& Name) const { return const_cast<TNameMap*>(this)->Find(Name); }
    bool Contains(const QString& Name) const { return Find(Name) != nullptr; }

    // Removes the first entry of that name; false when there is none.
    bool Remove(const QString& Name) {
        const auto at = LowerBound(Name);
        if (at == FEntries.end() || !Same(at->Name, Name)) return false;
        FEntries.erase(at);
        return true;
    }

    int Count() const { return static_cast<int>(FEntries.size()); }
    bool IsEmpty() const { return FEntries.empty(); }
    // Entries in name order; an index outside 0..Count-1 raises EListError.
    const TEntry& Entry(int Index) const {
        if (Index < 0 || Index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return FEntries[size_t(Index)];
    }
    QStringList Names() const {
        QStringList names;
        names.reserve(Count());
        for (const TEntry& entry : FEntries)
            names << entry.Name;
        return names;
    }
    void Clear() { FEntries.clear(); }

    auto begin() const { return FEntries.begin(); }
    auto end() const { return FEntries.end(); }

private:
    static bool Same(const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) == 0;
    }

    // The first entry not ordered before Name: the first of equal names, or where Name goes.
    typename std::vector<TEntry>::iterator LowerBound(const QString& Name) {
        return std::lower_bound(FEntries.begin(), FEntries.end(), Name,
                                [](const TEntry& entry, const QString& n) {
                                    return QString::compare(entry.Name, n, Qt::CaseInsensitive) < 0;
                                });
    }

    std::vector<TEntry> FEntries;
};
