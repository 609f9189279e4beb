#include "atlasdesk/preferences/ProjectOptionsPages.h"

#include <algorithm>

namespace atlasdesk {

namespace {

std::vector<TProjectOptionsPage>& Pages() {
    static std::vector<TProjectOptionsPage> pages;
    return pages;
}

} // namespace

void RegisterProjectOptionsPage(const QString& OrderKey, const QString& Name, int32_t Kind,
                                TProjectOptionsPageCreator Create) {
    std::vector<TProjectOptionsPage>& pages = Pages();
    // After every page of the same key: registration order stays within a key.
    const auto at = std::upper_bound(pages.begin(), pages.end(), OrderKey,
                                     [](const QString& Key, const TProjectOptionsPage& Page) {
                                         return Key.compare(Page.OrderKey, Qt::CaseInsensitive) < 0;
                                     });
    pages.insert(at, {OrderKey, Name, Kind, std::move(Create)});
}

const std::vector<TProjectOptionsPage>& ProjectOptionsPages() {
    return Pages();
}

void ClearProjectOptionsPages() {
    Pages().clear();
}

} // namespace atlasdesk
