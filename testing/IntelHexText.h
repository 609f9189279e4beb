// Intel HEX record lines for tests: the byte count, address, type, data and checksum.
#pragma once

#include <cstdint>

#include <QByteArray>

namespace testing_support {

inline QByteArray HexRecordLine(uint8_t Type, uint16_t Address, const QByteArray& Bytes) {
    QByteArray record;
    record.append(char(Bytes.size()))
        .append(char(Address >> 8))
        .append(char(Address & 0xFF))
        .append(char(Type));
    record += Bytes;
    uint8_t sum = 0;
    for (char b : record)
        sum = uint8_t(sum + uint8_t(b));
    record.append(char(uint8_t(-sum)));
    return ":" + record.toHex().toUpper() + "\r\n";
}

// One data record at Address and the end-of-file record.
inline QByteArray HexFileText(uint16_t Address, const QByteArray& Bytes) {
    return HexRecordLine(0, Address, Bytes) + HexRecordLine(1, 0, "");
}

} // namespace testing_support
