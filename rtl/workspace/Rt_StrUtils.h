// Small string helpers every plug-in carries: backslashes, token splitting, natural-order
// comparison, list helpers and a prefix-plus-number parser.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"
#include "platform/StringList.h"

RACKMERE_DECLARE_EXCEPTION(EStrUtilsError, Exception)

QString IncludeTrailingBackslash(const QString& S);
QString ExcludeTrailingBackslash(const QString& S);
// Head := the part of S before the first Separator, S := the part after it; without a
// separator Head := S and S := empty.
void SplitOffFirstToken(QString& S, const QString& Separator, QString& Head);
// -1, 0 or 1: runs of digits compare by value (File9 before File10), text runs by
// character; blanks are ignored; equal natural order falls back to the plain comparison.
int32_t CompareStringsNatural(const QString& S1, const QString& S2, bool CaseSensitive);
// A key whose plain order (as std::u16string compares) is the natural order of the texts:
// sort many texts by keys built once instead of comparing them again and again. False
// (and Key unusable) for a text with a NUL character or a number of 65535 digits or more;
// such texts compare with CompareStringsNatural.
bool NaturalSortKey(const QString& S, bool CaseSensitive, std::u16string& Key);
// Every Delimiter of Text becomes a line break; the lines are appended to List.
void AddDelimitedText(const QString& Text, QChar Delimiter, TStringList& List);
QString ReplaceChar(QChar OldChar, QChar NewChar, const QString& S);
// Deletes every entry that is empty after trimming.
void DeleteBlankLines(TStringList& List);
// Every entry in upper case; a sorted list is sorted again afterwards.
void UpperCaseStrings(TStringList& List);
// Bit Bit of a bit set held as 32-bit words; false beyond the words given.
bool IsBitSet(int32_t Bit, std::span<const uint32_t> Words);
// Text as it survives the 8-bit code page (Windows-1252).
QString WideStringToAnsiString(const QString& W);
// True when Prefix is shorter than S and S begins with it (exact comparison).
bool StartsWithShorter(const QString& S, const QString& Prefix);
// 1-based position of the first SubStr at or after Offset; 0 when none, when either text
// is empty, or when Offset is below 1 or beyond the end of S.
int32_t PosFrom(const QString& SubStr, const QString& S, int32_t Offset);
// The whole file as bytes; raises EStrUtilsError naming the file when it cannot be read.
QByteArray LoadFileToString(const QString& FileName);
// The decimal number after the upper-cased Prefix; false unless S starts with it and is
// longer, or when the rest is not a number.
bool TryGetNumberAfterPrefix(const QString& S, const QString& Prefix, int32_t& Number);
