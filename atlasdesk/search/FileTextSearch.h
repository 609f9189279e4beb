// The find of one file read from disk, done on its bytes: the text is looked for as bytes
// (or a literal every match of the expression holds), line numbers are counted only in the
// stretches between hits, and only the lines that match are decoded. The results are those
// of searching the decoded file line by line.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace atlasdesk {

class TSearchPattern;
struct TSearchMatch;

// The byte order mark a UTF-8 file may begin with.
inline constexpr char cUtf8Bom[] = "\xEF\xBB\xBF";

// A run of ASCII characters that every match of the regular expression holds, as typed
// (case as the pattern gives it); empty when none can be told for sure: an alternation at
// the top level, inline options, quoting, or anything this reading does not know.
QByteArray RequiredLiteral(const QString& Pattern);

// Whether the bytes hold the ASCII needle, ASCII letters folded with Fold.
bool HoldsAsciiBytes(const QByteArray& Bytes, const QByteArray& Needle, bool Fold);

// Whether the bytes are text and how they read: UTF-8 when they are valid UTF-8 (a leading
// byte order mark not part of the text), else Windows-1252 unless they hold a byte that code
// page leaves undefined. False with a reason for NUL bytes or bytes no code page reads.
bool ClassifyTextBytes(const QByteArray& Bytes, bool& Utf8, QString& Reason);

// Every match (only the first without All) of the file's bytes, in order. False with a
// reason when the bytes are not text. Stopping is asked before each match is kept.
bool FindInFileBytes(const TSearchPattern& Pattern, const QByteArray& Bytes, bool All,
                     const std::function<bool()>& Stopping, std::vector<TSearchMatch>& Matches,
                     QString& Reason);

} // namespace atlasdesk
