#include "chainwarden/Rt_MD5.h"

#include <algorithm>
#include <cstring>

#include <QFile>

namespace chainwarden {

namespace {

constexpr uint32_t cSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int cShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

constexpr qint64 cFileBlockSize = 8192;

} // namespace

TCustomMD5::TCustomMD5() {
    Reset();
}

void TCustomMD5::Reset() {
    FState[0] = 0x67452301;
    FState[1] = 0xefcdab89;
    FState[2] = 0x98badcfe;
    FState[3] = 0x10325476;
    FBitCount = 0;
    FBufferFill = 0;
    FDigestOutOfDate = true;
}

void TCustomMD5::Transform(const uint8_t* Block) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(Block[i * 4]) | uint32_t(Block[i * 4 + 1]) << 8 | uint32_t(Block[i * 4 + 2]) << 16 |
               uint32_t(Block[i * 4 + 3]) << 24;
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + cSine[i] + m[g], cShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
}

void TCustomMD5::Update(const void* Data, size_t Length) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    FBitCount += uint64_t(Length) * 8;
    FDigestOutOfDate = true;
    while (Length > 0) {
        const size_t take = std::min(Length, sizeof(FBuffer) - FBufferFill);
        std::memcpy(FBuffer + FBufferFill, bytes, take);
        FBufferFill += take;
        bytes += take;
        Length -= take;
        if (FBufferFill == sizeof(FBuffer)) {
            Transform(FBuffer);
            FBufferFill = 0;
        }
    }
}

const TCustomMD5::TDigest& TCustomMD5::Digest() {
    if (!FDigestOutOfDate) return FDigest;
    // Pad a copy, so the running message can go on after this.
    TCustomMD5 copy(*this);
    const uint64_t bitCount = FBitCount;
    static constexpr uint8_t cPadding[64] = {0x80};
    const size_t padLength = FBufferFill < 56 ? 56 - FBufferFill : 120 - FBufferFill;
    copy.Update(cPadding, padLength);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bitCount >> (8 * i));
    copy.Update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            FDigest[size_t(i * 4 + j)] = uint8_t(copy.FState[i] >> (8 * j));
    FDigestOutOfDate = false;
    return FDigest;
}

QString TCustomMD5::DigestText() {
    const TDigest& digest = Digest();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex().toUpper());
}

void TCustomMD5::UpdateFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file %1").arg(FileName));
    QByteArray block(int(cFileBlockSize), Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), cFileBlockSize);
        if (got < 0)
            throw EFileError(QStringLiteral("Cannot read file %1: %2").arg(FileName, file.errorString()));
        Update(block.constData(), size_t(got));
        if (got < cFileBlockSize) break;
    }
}

QString MD5FileDigestText(const QString& FileName) {
    TMD5 md5;
    md5.UpdateFromFile(FileName);
    return md5.DigestText();
}

} // namespace chainwarden
