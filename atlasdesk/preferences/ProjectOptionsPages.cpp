/*
 * Keeps the page creators in one process-wide vector, sorted by order key at insertion so that a
 * reader walks it front to back without sorting. Registration, removal and clearing change the
 * same vector that ProjectOptionsPageRegistry returns by reference, so a caller must not register
 * or remove pages while it iterates over that list.
 */
#include "atlasdesk/preferences/ProjectOptionsPages.h"

#include <algorithm>

namespace atlasdesk {

namespace {

// Built on the first call, so a registration made during another unit's static initialisation
// finds the vector ready.
std::vector<TPageCreatorRecord>& Registry() {
    static std::vector<TPageCreatorRecord> records;
    return records;
}

} // namespace

void RegisterProjectOptionsPage(TProjectOptionsPageCreator Creator, const QString& OrderKey,
                                const QString& Name, bool ProjectOnly) {
    if (!Creator) return;
    std::vector<TPageCreatorRecord>& records = Registry();
    // Before every record of an equal key: the latest registration of a key comes first.
    const auto at = std::lower_bound(records.begin(), records.end(), OrderKey,
                                     [](const TPageCreatorRecord& Record, const QString& Key) {
                                         // With keys 100, 200, 200 a new 200 lands at index 1,
                                         // ahead of both equals.
                                         return Record.OrderKey.compare(Key, Qt::CaseInsensitive) < 0;
                                     });
    records.insert(at, {std::move(Creator), ProjectOnly, Name, OrderKey});
}

const std::vector<TPageCreatorRecord>& ProjectOptionsPageRegistry() {
    return Registry();
}

void UnregisterProjectOptionsPage(const QString& Name) {
    std::vector<TPageCreatorRecord>& records = Registry();
    // An empty Name matches the records registered without a name, and removes them together.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const TPageCreatorRecord& Record) {
                                     return Record.Name.compare(Name, Qt::CaseInsensitive) == 0;
                                 }),
                  records.end());
}

void ClearProjectOptionsPages() {
    Registry().clear();
}

} // namespace atlasdesk
