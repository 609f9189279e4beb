// MD5 message digest (RFC 1321). Asking for the digest does not finalise the running
// state: further updates continue the same message, and a later digest covers every byte
// given so far.
#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

namespace chainwarden {

class TCustomMD5 {
public:
    using TDigest = std::array<uint8_t, 16>;

    TCustomMD5();
    virtual ~TCustomMD5() = default;

    void Reset();
    void Update(const void* Data, size_t Length);
    void Update(const QByteArray& Data) { Update(Data.constData(), size_t(Data.size())); }
    // Feeds a file in blocks of 8192 bytes; raises EFileError "Cannot open file <name>" when
    // it cannot be opened for reading.
    void UpdateFromFile(const QString& FileName);
    // Computed from a copy of the running state only when bytes came in since the last call.
    const TDigest& Digest();
    // The digest's 16 bytes as 32 upper-case hexadecimal digits.
    QString DigestText();

private:
    void Transform(const uint8_t* Block);

    uint32_t FState[4];
    uint64_t FBitCount = 0;
    uint8_t FBuffer[64];
    size_t FBufferFill = 0;
    TDigest FDigest{};
    bool FDigestOutOfDate = true;
};

class TMD5 : public TCustomMD5 {};

// The digest text of a whole file; errors of UpdateFromFile pass on.
QString MD5FileDigestText(const QString& FileName);

} // namespace chainwarden
