// Intel HEX files of test images, as programs and flash utilities read them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QByteArray>

namespace testing_support {

// Intel HEX text of Data at Address: an extended linear address record, then 16-byte
// data records.
inline QByteArray IntelHex(uint32_t Address, const std::vector<uint32_t>& Data) {
    auto record = [](uint8_t Type, uint16_t Offset, const std::vector<uint8_t>& Bytes) {
        std::vector<uint8_t> all{uint8_t(Bytes.size()), uint8_t(Offset >> 8), uint8_t(Offset), Type};
        all.insert(all.end(), Bytes.begin(), Bytes.end());
        uint8_t sum = 0;
        QByteArray line(":");
        for (uint8_t b : all) {
            sum = uint8_t(sum + b);
            line += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        }
        return line + QByteArray::number(uint8_t(-sum), 16).rightJustified(2, '0').toUpper() + "\n";
    };
    QByteArray text = record(4, 0, {uint8_t(Address >> 24), uint8_t(Address >> 16)});
    for (size_t at = 0; at < Data.size(); at += 16) {
        std::vector<uint8_t> bytes;
        for (size_t i = at; i < std::min(Data.size(), at + 16); ++i)
            bytes.push_back(uint8_t(Data[i]));
        text += record(0, uint16_t(Address + at), bytes);
    }
    return text + record(1, 0, {});
}

} // namespace testing_support
