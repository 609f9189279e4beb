/*
 * Fills page records by byte offset: the description of one page, and a layout of single-tile
 * printouts.
 */
#include "rtl/output/Rt_GeneratedPages.h"

#include <algorithm>
#include <cstring>

TGeneratedPageDescription::TGeneratedPageDescription(const QString& AText, const TPageOptionsRecord& APrinter,
                                                     int32_t AWidth, int32_t AHeight)
    : Text(AText)
    , Width(AWidth)
    , Height(AHeight) {
    // Only the first eight bytes come from the printer; the size that follows is the page's own.
    Description.SetInt32(0, APrinter.GetInt32(0));
    Description.SetInt32(4, APrinter.GetInt32(4));
    Description.SetInt32(8, AWidth);
    Description.SetInt32(12, AHeight);
}

void LayOutOnePrintoutPerPage(TPageLayoutRecord& Layout, int32_t Count) {
    // A negative count gives an empty layout, and pages past the limit are dropped.
    Count = std::clamp(Count, 0, cMaxLayoutDocuments);
    Layout.PageSetCount = 1;
    Layout.DocumentCount = Count;
    for (int32_t i = 0; i < Count; ++i) {
        TPageLayoutEntry& entry = Layout.Entries[i];
        for (int d = 0; d < 3; ++d) {
            const double one = 1.0;
            // The doubles at 0, 8 and 16 end where the integer at 24 begins.
            std::memcpy(entry.Bytes + d * 8, &one, 8);
        }
        entry.SetInt32(24, 1);
        entry.SetInt32(28, 1);
    }
}
