/*
 * Checksums buffers through zlib, and texts by normalising and encoding them first; local history
 * names folders from the text sums, so changed results would lose existing versions.
 */
#include "atlasdesk/history/HashUnit.h"

#include <algorithm>

#include <zlib.h>

#include "platform/CodePage.h"

namespace atlasdesk {

uint32_t CalcCrc32(const void* Buffer, int64_t Length) {
    if (Length <= 0 || !Buffer) return 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    auto bytes = static_cast<const Bytef*>(Buffer);
    // zlib takes at most a uInt per call.
    while (Length > 0) {
        // 2.5 GiB goes in as 1, 1 and 0.5 GiB, each call continuing from the last sum.
        const uInt chunk = uInt(std::min<int64_t>(Length, 1 << 30));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        Length -= chunk;
    }
    return uint32_t(crc);
}

uint32_t CalcTextCrc32(const QString& Text, bool LowerCase, bool StripBlanks) {
    QString text = Text;
    if (StripBlanks) text.removeIf([](QChar c) { return c == u' ' || c == u'\t'; });
    if (LowerCase) text = text.toLower();
    const QByteArray bytes = StringToAnsi(text);
    return CalcCrc32(bytes.constData(), bytes.size());
}

} // namespace atlasdesk
