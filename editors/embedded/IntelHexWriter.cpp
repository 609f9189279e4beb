/*
 * Writes image segments as Intel HEX text, splitting them into records of up to 16 bytes and
 * announcing the upper address half whenever it changes.
 */
#include "editors/embedded/IntelHexWriter.h"

#include <algorithm>
#include <cstdint>

namespace kitwarden {

namespace {

void AppendRecord(QByteArray& Text, uint8_t Type, uint16_t Address, const QByteArray& Data) {
    QByteArray record;
    record.append(char(Data.size()))
        .append(char(Address >> 8))
        .append(char(Address & 0xFF))
        .append(char(Type));
    record += Data;
    uint8_t sum = 0;
    for (const char byte : record)
        sum = uint8_t(sum + uint8_t(byte));
    // The checksum brings the sum of all bytes to 0 modulo 256: the end record 00 00 00 01 sums to
    // 1 and gets FF.
    record.append(char(uint8_t(-sum)));
    Text += ':' + record.toHex().toUpper() + "\r\n";
}

} // namespace

QByteArray IntelHexText(const std::vector<TImageSegment>& Segments) {
    QByteArray text;
    // Readers start with an upper half of 0, so data below 64 KiB needs no address record first.
    uint64_t segment = 0;
    for (const TImageSegment& run : Segments)
        for (qsizetype at = 0; at < run.Data.size();) {
            const uint64_t address = run.Address + uint64_t(at);
            if ((address >> 16) != segment) {
                segment = address >> 16;
                QByteArray upper;
                upper.append(char((segment >> 8) & 0xFF)).append(char(segment & 0xFF));
                AppendRecord(text, 4, 0, upper);
            }
            // A record never crosses into the next 64 KiB.
            const qsizetype count = qsizetype(
                std::min<uint64_t>({16, uint64_t(run.Data.size() - at), 0x10000 - (address & 0xFFFF)}));
            // At 0x0800FFF8 with 40 bytes left, 8 are written; the next pass announces 0x0801.
            AppendRecord(text, 0, uint16_t(address & 0xFFFF), run.Data.mid(at, count));
            at += count;
        }
    AppendRecord(text, 1, 0, QByteArray());
    return text;
}

} // namespace kitwarden
