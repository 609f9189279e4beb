// Text editing helpers: padding, trimming and centring for fixed-width listings, quoting,
// token reading for tool command lines and option files, control-string replacement, the
// next-letter increment of designator-like suffixes, and comparisons whose case folding
// touches ASCII letters only.
#pragma once

#include <cstdint>
#include <memory>

#include <QChar>
#include <QString>

// Padding, trimming and repetition. A length of zero or less means "nothing to add".
QString CharStr(QChar Ch, int32_t Len);
QString PadRightCh(const QString& S, QChar Ch, int32_t Len);
QString PadRight(const QString& S, int32_t Len);
QString PadLeftCh(const QString& S, QChar Ch, int32_t Len);
QString PadLeft(const QString& S, int32_t Len);
QString LeftJust(const QString& S, int32_t Width);
QString RightJust(const QString& S, int32_t Width);
// Exactly Width characters with S in the middle; the odd fill character goes right.
// S is returned unchanged when it is not shorter than Width.
QString CenterCh(const QString& S, QChar Ch, int32_t Width);
QString Center(const QString& S, int32_t Width);
// Without leading, or trailing, characters of code 32 or below.
QString TrimLead(const QString& S);
QString TrimTrail(const QString& S);
QString IndentString(int32_t Indent);
// The first MaximumLength characters, trimmed at both ends.
QString CropStringToLength(const QString& StringToCrop, int32_t MaximumLength);
// Text of at most MaximumLength characters (at least 9): a longer text keeps its start and its
// end, which name a path's root and its file, with "..." between them. No surrogate pair is cut.
QString ShortenedInTheMiddle(const QString& Text, int32_t MaximumLength);
// Text whose every run of characters without a blank (a path, say) is shortened so, so that
// a message box can wrap it into the width of a screen. Blanks and line breaks stay.
QString ShortenedWords(const QString& Text, int32_t MaximumLength);
// The length of a path in a message meant to fit on any screen.
constexpr int32_t cShownPathLength = 100;
// Takes the zero-terminated text P and hands back a copy without leading and trailing
// blanks (code 32 only); P is released. No P gives none. Any length is fine.
std::unique_ptr<char[]> TrimPChar(std::unique_ptr<char[]> P);
// S := the text of P (UTF-8); no P gives empty text.
void ConvertPCharToString(const char* P, QString& S);

// Comparison.
bool StringsEqual(const QString& S1, const QString& S2);
bool SameString(const QString& S1, const QString& S2, bool CaseSensitive);
// Identical, or equal without regard to case once both are trimmed.
bool TokenEqual(const QString& S1, const QString& S2);
// -1, 0 or 1; runs of digits compare by value ("U2" before "U10").
int32_t SortedListBoxCompareCaseSensitive(const QString& S1, const QString& S2);

// Quoting. Text already wrapped in the quote character is left alone.
QString Quote(const QString& S);
QString QuoteWith(const QString& S, QChar C);
QString UnQuote(const QString& S);
QString UnQuoteWith(const QString& S, QChar C);

// Tokens are separated by NUL, tab, line feed, carriage return, blank, "'", "(", ")" and
// ",". A token in single quotes keeps its inner delimiters. The token is trimmed, and the
// delimiters after it are skipped, so the text is left at the next token.
// P moves past what was read; a null P gives an empty token.
void ReadTokenFromPChar(const char*& P, QString& Token);
// The same on the front of S, which loses what was read.
void ReadTokenFromString(QString& S, QString& Token);
void ReadTokenFromLongString(QString& S, QString& Token);

// Control-string replacement. A control string with groups "{Old=New}" replaces each
// group's Old by its New in turn ("{!Old=New}" ignores case), stopping at the first group
// without "=" or with an empty Old; without groups, a non-empty SearchString is replaced by
// ControlString ignoring case; otherwise the result is ControlString. Inserted text is
// never searched again.
QString ModifyStringByControlString(const QString& TargetString, const QString& ControlString,
                                    const QString& SearchString, bool AlwaysIgnoreCase);
QString ModifyStringByControlStringW(const QString& TargetString, const QString& ControlString,
                                     const QString& SearchString, bool AlwaysIgnoreCase);

// Steps the last letter of S (before a trailing run of digits, "-" and ".") by the letter
// IncValue starts with (A = 1): "U1A" by "A" gives "U1B", "Z" by "A" gives "ZA". S stays
// unchanged when it has no such letter or IncValue does not start with an ASCII letter.
void IncrementStringAsText(QString& S, const QString& IncValue);
