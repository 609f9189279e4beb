// A path handed to the system or to the host as UTF-8 (as QFile::encodeName makes it here)
// for the length of one call.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QString>

// Paths are nearly always ASCII and every file a project names is asked after: an ASCII text
// of a path's usual length is written into the caller's frame instead of a new byte array.
class TNativePath {
public:
    explicit TNativePath(const QString& S) {
        const char16_t* units = reinterpret_cast<const char16_t*>(S.constData());
        const qsizetype n = S.size();
        if (n < qsizetype(sizeof FBuffer) && PackAscii(units, n)) return;
        FBytes = S.toUtf8();
        FData = FBytes.constData();
    }
    TNativePath(const TNativePath&) = delete;
    TNativePath& operator=(const TNativePath&) = delete;
    const char* constData() const { return FData; }

private:
    // Four units at a time: an ASCII unit's high byte is zero, so the low bytes are
    // gathered by shifts. False at the first unit beyond ASCII.
    bool PackAscii(const char16_t* Units, qsizetype Size) {
        static_assert(std::endian::native == std::endian::little, "the units' low bytes come first");
        qsizetype i = 0;
        for (; i + 4 <= Size; i += 4) {
            uint64_t word;
            std::memcpy(&word, Units + i, sizeof word);
            if (word & 0xFF80FF80FF80FF80ull) return false;
            const uint64_t pairs = word | (word >> 8);
            const uint32_t packed = uint32_t(pairs & 0xFFFF) | uint32_t((pairs >> 16) & 0xFFFF0000);
            std::memcpy(FBuffer + i, &packed, sizeof packed);
        }
        for (; i < Size; ++i) {
            if (Units[i] >= 0x80) return false;
            FBuffer[i] = char(Units[i]);
        }
        FBuffer[Size] = '\0';
        return true;
    }

    char FBuffer[512];
    QByteArray FBytes;
    const char* FData = FBuffer;
};
