// Text like a design document's for the benchmarks that write documents: records of names
// and numbers, compressible but not trivially.
#pragma once

#include <cstdint>

#include <QByteArray>

inline QByteArray DocumentBytes(int64_t Size, uint32_t Seed = 12345) {
    QByteArray bytes;
    bytes.reserve(Size + 128);
    uint32_t state = Seed;
    while (bytes.size() < Size) {
        state = state * 1103515245u + 12345u;
        bytes += "|RECORD=" + QByteArray::number(state % 40) +
                 "|OWNERINDEX=" + QByteArray::number(state >> 20) +
                 "|LOCATION.X=" + QByteArray::number((state >> 8) % 9000) + "|NAME=U" +
                 QByteArray::number(state % 977) + "\r\n";
    }
    bytes.truncate(Size);
    return bytes;
}
