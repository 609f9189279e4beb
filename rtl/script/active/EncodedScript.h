// Encoded VBScript and JScript (".vbe", ".jse"): the script encoder's format. Each encoded
// block is
//   "#@~^" <length: 4 bytes little-endian, base64, 8 characters> <length characters of
//   encoded text> <checksum: 8 characters, as the length> "^#~@"
// Inside the text, "@&", "@#", "@*", "@!" and "@$" stand for line feed, carriage return,
// ">", "<" and "@"; every other character below 128 counts one step of a 64-step pattern
// that picks one of three substitutions for it (tab and 32..127 are substituted, the rest
// stand for themselves); characters from 128 on stand for themselves and count no step.
// Text outside the blocks stands as it is. The checksum is the sum of the plain characters;
// a block with characters from 128 on is not checked, as its sum depends on the code page it
// was written in.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"

// A block that cannot be decoded; Offset is the 0-based character where the fault is.
class EEncodedScriptError : public Exception {
public:
    EEncodedScriptError(const QString& message, qsizetype offset)
        : Exception(message)
        , Offset(offset) {}
    qsizetype Offset;
};

// True when the text holds the start of an encoded block.
bool IsEncodedScript(const QString& text);
// The text with every encoded block decoded; raises EEncodedScriptError.
QString DecodeEncodedScript(const QString& text);

// The substitutions: for each pattern choice, the plain character of each encoded
// character (tab and 32..127; 0 where a character is never encoded), and the pattern.
struct TScriptEncoding {
    static const uint8_t Plain[3][128];
    static const uint8_t Pattern[64];
};
