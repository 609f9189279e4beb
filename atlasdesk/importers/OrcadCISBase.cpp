/*
 * Decodes bytes, low-byte-first integers and length-prefixed text from a stream. Each read comes
 * down to ReadBytes, so the end-of-file check sits in one place.
 */
#include "atlasdesk/importers/OrcadCISBase.h"

#include "platform/CodePage.h"
#include "platform/Streams.h"

namespace atlasdesk {

QByteArray TOCIS_BaseClass::ReadBytes(TStream& Stream, int64_t Count) {
    const int64_t left = Stream.Size() - Stream.Position();
    // With 3 bytes left, a Count of 4 throws; a Count of 3 succeeds and leaves the stream at its
    // end.
    if (Count > left) {
        // The position the short read reaches is the end of the file.
        Stream.Seek(0, soEnd);
        throw ECISException(QStringLiteral("Error reading file at position: %1").arg(Stream.Position()));
    }
    QByteArray bytes(qsizetype(Count), Qt::Uninitialized);
    if (Count > 0) Stream.ReadBuffer(bytes.data(), Count);
    return bytes;
}

uint8_t TOCIS_BaseClass::ReadByte(TStream& Stream) {
    return uint8_t(ReadBytes(Stream, 1).at(0));
}

uint16_t TOCIS_BaseClass::ReadWord(TStream& Stream) {
    const QByteArray b = ReadBytes(Stream, 2);
    // Low byte first: 34 12 (hex) gives 0x1234.
    return uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8);
}

uint32_t TOCIS_BaseClass::ReadLongWord(TStream& Stream) {
    const QByteArray b = ReadBytes(Stream, 4);
    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
           uint32_t(uint8_t(b[3])) << 24;
}

QString TOCIS_BaseClass::ReadShortString(TStream& Stream) {
    return AnsiToString(ReadBytes(Stream, ReadByte(Stream)));
}

QString TOCIS_BaseClass::ReadLongString(TStream& Stream) {
    // ReadWord runs before the outer ReadBytes starts, so the position already lies behind the
    // length.
    return AnsiToString(ReadBytes(Stream, ReadWord(Stream)));
}

} // namespace atlasdesk
