// Vocabulary shared by the archive writer and reader: compression methods and levels,
// the exception classes, and the on-disk encodings of time stamps and flags.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"
#include "platform/Exception.h"

// Ordinal = method number written into the headers; only stored and deflated are used.
enum TTessapackCompressionMethod : uint8_t {
    cmStored,
    cmShrunk,
    cmReduced1,
    cmReduced2,
    cmReduced3,
    cmReduced4,
    cmImploded,
    cmTokenized,
    cmDeflated,
    cmPkWareCustom,
    cmDeflated64
};

// Ordinal = the level's rank; TessapackZlibLevel gives the deflate level handed to zlib
// (clDefault stores deflate blocks, clNone is the strongest level).
enum TTessapackCompressionLevel : int {
    clDefault,
    clFastest,
    clFaster,
    clFast,
    clFastish,
    clNormal,
    clTight,
    clTighter,
    clTightest,
    clNone
};

RACKMERE_DECLARE_EXCEPTION(EEndOfStream, Exception)
RACKMERE_DECLARE_EXCEPTION(EInternalError, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidRepository, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidContainer, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidContent, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidCRC, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidPassword, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidIndex, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidMagic, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidCompressionMethod, Exception)
RACKMERE_DECLARE_EXCEPTION(EInvalidStream, Exception)

// The deflate level for a compression level: its ordinal (clNormal is level 5, clDefault
// stores, clNone compresses hardest).
int TessapackZlibLevel(TTessapackCompressionLevel Level);

// General-purpose flags word the writer stores for a compression level.
uint16_t TessapackFlagsForLevel(TTessapackCompressionLevel Level);

// DOS time in the low word, DOS date in the high word; 0 for a year outside 1980..2107.
uint32_t DateTimeToDosDateTime(const TDateTime& Value);
// Decodes a stored DOS time and date, repairing fields that are out of range, so every
// stored value gives a date-time (an all-zero value is 1980-01-01 00:00:00).
TDateTime DosDateTimeToDateTime(uint32_t Value);

// Names, extra fields and comments are 8-bit text in the system code page.
QByteArray TessapackTextToBytes(const QString& Text);
QString TessapackBytesToText(const QByteArray& Bytes);
