// CRC-32 of buffers and of texts (the texts as their 8-bit code-page bytes).
#pragma once

#include <cstdint>

#include <QString>

namespace atlasdesk {

// The standard CRC-32 (reflected polynomial 0xEDB88320); 0 for a Length of 0 or less.
uint32_t CalcCrc32(const void* Buffer, int64_t Length);
// CRC-32 of Text after removing blanks and tabs (StripBlanks) and lower-casing (LowerCase).
uint32_t CalcTextCrc32(const QString& Text, bool LowerCase, bool StripBlanks);

} // namespace atlasdesk
