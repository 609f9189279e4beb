// KiCad's names as its files hold them and as its user reads them. KiCad writes characters
// that its files or its hierarchy paths give a meaning of their own as words in braces
// ("D0{slash}TDI" is the net D0/TDI); a name keeps its case as written (KiCad's names are
// case-sensitive). The sheet and board readers decode with KicadShownName, the writers
// encode with KicadNetName, so a name read and written back is the one KiCad shows.
#pragma once

#include <map>

#include "rtl/idl/WorkspaceTypes.h" // TPinElectrical
#include <QString>
#include <QStringList>
#include <QStringView>

// The longest name of a net, label, port or sheet pin the readers take (KiCad's own run to a
// few dozen characters): a longer one is refused where it stands, so that nothing downstream
// (a compile's bus names, a drawing) meets a name of the file's whole length.
inline constexpr qsizetype cMaxKicadNameLength = 4096;

// The name as KiCad shows it: each {word} of KiCad's escapes becomes its character
// ({slash} /, {backslash} \, {colon} :, {lt} <, {gt} >, {dblquote} ", {quote} ', {bar} |,
// {space}, {dollar} $, {tab}, {return} a line end, {brace} {), also when its closing brace is
// missing; empty braces show as one {, and an unknown word stays in braces (closed when its
// closing brace is missing). A brace after $, ^ or _ (a variable, superscript or subscript)
// stays as written with the words within it. A name of two characters or fewer reads as written.
QString KicadShownName(QStringView AFileName);

// The name of a net or label as KiCad writes it: a / as {slash} (a / separates the sheets of
// a net's path), a line end as {return}; the other characters stand as they are. A name
// that would not read back as itself (a brace that reads as one of the words) has its
// braces written as {brace}.
QString KicadNetName(QStringView AShownName);

// Whether the name is one of KiCad's group buses, "<prefix>{<members>}" or "{<members>}"
// with a closing brace at its end; Prefix and Members (when given) take the prefix and the
// members as written, split at blanks and commas outside braces. A brace after ~, ^, _ or $
// (an overbar, superscript, subscript or variable: "~{RESET}") opens no group.
bool KicadBusGroup(QStringView AName, QString* Prefix = nullptr, QStringList* Members = nullptr);

// KiCad's bus aliases of a design: each alias name with its members as written.
using TKicadBusAliases = std::map<QString, QStringList>;

// The most signals one bus of KiCad's gives: a group of more, or an alias or vector that
// would run past it, gives only its first ones.
inline constexpr qsizetype cMaxKicadBusMembers = 4096;

// The signals of a group bus by their names within it ("D0".."D7" and "~{RXF}" of
// "FIFO{D[0..7] ~{RXF}}"): each member a vector of its elements ("D[0..7]"), an alias of the
// aliases' members (followed down a few levels, never into itself), or itself. None when
// the name is no group bus.
QStringList KicadBusGroupSignals(QStringView AName, const TKicadBusAliases& Aliases);

// The letters KiCad shows after the reference of a symbol of several units for its unit:
// "A".."Z" for units 1..26, then "AA", "AB"...; none for a unit below 1.
QString KicadUnitLetters(int AUnit);

// A pin's electrical type of KiCad's ("input", "power_in", ...); passive for "free",
// "unspecified", "no_connect" and any other.
TPinElectrical KicadPinElectrical(QStringView AType);
