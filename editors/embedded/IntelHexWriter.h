// Intel HEX text of an image's bytes, as the memory downloader reads it: data records of at
// most 16 bytes at the segments' addresses, an extended linear address record (type 4) where
// an address passes into another 64 KiB, and the end-of-file record. Lines end in CR LF.
#pragma once

#include <vector>

#include <QByteArray>

#include "rtl/files/Rt_ProgramImage.h"

namespace kitwarden {

QByteArray IntelHexText(const std::vector<TImageSegment>& Segments);

} // namespace kitwarden
