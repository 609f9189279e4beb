// Where a KiCad 6 sheet stands in its hierarchy: the root above it and the sheet paths of its
// placements. KiCad keeps each placed symbol's reference and unit per placement in the root's
// symbol_instances, by the placement's sheet path ("/<sheet uuid>/.../<sheet uuid>") and the
// symbol's uuid; a sheet whose file several sheet symbols name is placed more than once.
#pragma once

#include <map>
#include <QString>
#include <QStringList>
#include <vector>

#include "rtl/util/Rt_KicadNames.h"

// The most placements of one sheet a design may hold (KiCad's own designs place a sheet a few
// dozen times at most): past it a sheet placed ever more often down a few files would cost
// memory and time without bound.
inline constexpr qint64 cMaxKicadSheetPlacements = 10000;

// A sheet symbol of a sheet: its uuid, the file it names ("Sheet file", as written) and its
// name ("Sheet name").
struct TKicadSheetSymbol {
    QString Uuid, File, Name;
};
// The sheet symbols of the sheet file, in the file's order; none for a file that cannot be
// read or does not scan (its own read says why).
std::vector<TKicadSheetSymbol> KicadSheetSymbols(const QString& Sheet);

// The bus aliases the sheet file defines (its bus_alias records); none for a file that cannot
// be read or does not scan.
TKicadBusAliases KicadBusAliases(const QString& Sheet);

// The units the root sheet records of the symbols it places (its symbol_instances), by the
// symbol's whole path ("/<sheet uuid>/.../<symbol uuid>"); a record of no unit, or of one that
// is no number from 1 to 1000, is left out.
std::map<QString, int> KicadRecordedUnits(const QString& RootSheet);

// A pin of a symbol of a sheet's lib_symbols: its unit (0: every unit's), its place in the
// symbol (mm, Y up), number, name and electrical type as written ("input", "power_in").
struct TKicadLibraryPin {
    int Unit = 0;
    double X = 0, Y = 0;
    QString Number, Name, Type;
};
// The pins of the sheet's copy of the library symbol of that name ("Device:R"), of every unit
// in its first body style; none for a symbol the sheet does not hold.
std::vector<TKicadLibraryPin> KicadLibraryPins(const QString& Sheet, const QString& Symbol);

// The root sheet of the KiCad project in the sheet's folder ("<name>.kicad_sch" beside
// "<name>.kicad_pro"); empty when the folder holds no project or its root sheet is missing.
QString KicadProjectRootSheet(const QString& Sheet);

// The sheet paths at which the root places the sheet, through its sheet symbols and theirs,
// in the order of the pages the root numbers them (its sheet_instances; a path it does not
// number goes by the nearest sheet above it that it does), the rest after them in the
// hierarchy's order; none when the root places it nowhere. A sheet
// that places itself, directly or further down, is followed no further. Each sheet file is
// read and counted once, however often it is placed; a root that places the sheet more than
// cMaxKicadSheetPlacements times gives none, and Refusal (when given) says why.
QStringList KicadSheetPlacements(const QString& RootSheet, const QString& Sheet, QString* Refusal = nullptr);

// The root above the sheet: the project's root sheet in its folder (KicadProjectRootSheet)
// when that places it; else the sheet of its folder that places it and that no other sheet of
// the folder places (the first by name where there are several); else the same of the folders
// above it, up to three and no further than one holding a project file; empty when no sheet
// places it (it is a root itself, or stands alone).
QString KicadRootSheetAbove(const QString& Sheet);

// The names of the sheet symbols along a sheet path from the root, as KiCad titles a placement
// ("/Input Amplifier 1/Stage/"); "/" for the root's own path, empty for a path the root's sheets
// do not hold.
QString KicadSheetPathNames(const QString& RootSheet, const QString& SheetPath);
