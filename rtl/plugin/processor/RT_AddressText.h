// Memory addresses typed by the user in the board and memory dialogs.
//
// Grammar: blanks around the text are ignored and every "_" is removed (0x0100_0000);
// "0x" (either case) or "$" starts a hexadecimal number, otherwise the number is decimal; a final
// "k" multiplies by 1024 and a final "m" by 1048576, in either case (64k, 0x10k). Anything
// else, a negative number or a value beyond 64 bits, is refused.
#pragma once

#include <cstdint>

#include <QString>

// True with the address in Value; false, and Value untouched, for any other text.
bool ParseAddressText(const QString& Text, int64_t& Value);
inline bool ParseAddressValue(const QString& Text, int64_t& Value) {
    return ParseAddressText(Text, Value);
}
