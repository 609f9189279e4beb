// The base of the CIS configuration's objects: each reads its own part of a .DBC file from
// a stream's position, through reads that take exactly what they ask for or stop the
// whole read with ECISException.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

class TStream;

namespace atlasdesk {

// A read got fewer bytes than it asked for: "Error reading file at position: <n>", n the
// stream position where the file ended.
class ECISException : public Exception {
public:
    using Exception::Exception;
};

class TOCIS_BaseClass {
public:
    virtual ~TOCIS_BaseClass() = default;
    virtual void ReadFromStream(TStream& Stream) = 0;

protected:
    // Exactly Count bytes; a count beyond the bytes left is refused before anything is
    // allocated for it.
    static QByteArray ReadBytes(TStream& Stream, int64_t Count);
    static uint8_t ReadByte(TStream& Stream);
    static uint16_t ReadWord(TStream& Stream);
    static uint32_t ReadLongWord(TStream& Stream);
    // A byte length, then that many 8-bit characters.
    static QString ReadShortString(TStream& Stream);
    // A word length, then that many 8-bit characters, kept whole whatever the length.
    static QString ReadLongString(TStream& Stream);
};

} // namespace atlasdesk
