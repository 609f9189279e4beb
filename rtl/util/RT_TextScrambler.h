// The runtime's reversible text scrambler: each UTF-8 byte is combined by exclusive or with
// the high byte of a 16-bit running key, which then advances by the scrambled byte through
// one multiplication and one addition; the result is written as upper-case hexadecimal
// pairs. It hides a text from a casual look only: it is no protection, and secrets are never
// stored with it (older settings that hold such a value are read and moved to the keyring).
#pragma once

#include <optional>

#include <QString>

QString ScrambleText(const QString& Text);
// The text again; none when Hex is not an even run of hexadecimal digits.
std::optional<QString> UnscrambleText(const QString& Hex);
