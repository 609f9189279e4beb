// The doors to the PCB editor's server and its router, and small routines of the PCB
// wrappers: names of object kinds, TrueType family names, the system language and the
// encoded form of wide strings.
//
// PCBServer and TracegateServer look the module up afresh on every call through the
// client; without a client or the module they answer nil, and every caller tests for it.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/PCBServerInterfaces.h"

class TStringList;

InterfacePtr<IPCB_ServerInterface> PCBServer();
// Starts the "Tracegate" server when it is not running yet.
InterfacePtr<IPCB_SpecctraDSNFile> TracegateServer();

// The display name of an object kind, empty beyond the last kind.
QString GetStateString_PcbObjectId(int N);
// The kinds' names (plural forms when asked), sorted and joined with ", ".
QString ObjectKindsToString(TObjectSet ObjectKinds, bool Plural);
// Kinds named in a comma text, without regard to case; plural forms are not names.
void StringToObjectKinds(const QString& Value, TObjectSet& ObjectKinds);

// TrueType (scalable outline) families: those named AFontName (every one when empty), at
// most 31 characters of the name compared and 32 of a family given.
void EnumFontsW(const QString& AFontName, IPCB_WideStrings* Items);
void EnumFontsA(const QString& AFontName, TStringList& Items);
int32_t LoadFontNamesW(IPCB_WideStrings* Items);
int32_t LoadFontNamesA(TStringList* Items);
// The family's name as the fonts give it; the name itself without a PCB server.
QString GetLocalizedFontName(const QString& FontName);

// Locale identifiers and the information asked of them (QLocale() stands for the system's).
inline constexpr uint32_t cLocaleSystemDefault = 0x0800;
inline constexpr uint32_t cLocaleEnglishLanguageName = 0x1001;
inline constexpr uint32_t cLocaleEnglishCountryName = 0x1002;
QString GetLocaleData(uint32_t AID, uint32_t AFlag);
bool IsLocaleLanguageJapanese();
bool IsLocaleLanguageEnglish();
bool IsLocaleLanguageAsian();

QString StringToWideString(const QString& Str);
// "65,66" for "AB"; the reverse refuses an item that is not an integer in 0..65535
// (EConvertError).
QString ConvertEncodedText2WideString(const QString& EncodedText);
QString ConvertWideString2EncodedText(const QString& WString);
// Copies a non-empty wide list into the string list; always answers true.
bool StringListCopy(IPCB_WideStrings* AWideStringList, TStringList* AAnsiStringList);

// Whether the board holds an embedded-board array; false without a PCB server.
bool Board_IsEmbeddedArray(void* ABoard);
