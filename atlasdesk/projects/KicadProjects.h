// A KiCad project (".kicad_pro") opened as a board project of the workspace: "<name>.PrjPcb"
// beside it, made on its first opening with the root sheet "<name>.kicad_sch", every sheet
// below it (the files its sheet symbols name, theirs in turn) and the board "<name>.kicad_pcb";
// the editors find the project's library tables (sym-lib-table, fp-lib-table) beside them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

bool IsKicadProjectFile(const QString& Path);

// The documents of the KiCad project, by their names relative to its folder: the root sheet
// and the sheets below it in the order they are first named, then the board; only those
// that exist.
QStringList KicadProjectDocuments(const QString& KicadProject);

// The board project's path, made when it is not there yet; empty with the reason in Error
// when the KiCad project has no root sheet or the project file cannot be written.
QString BoardProjectOfKicadProject(const QString& KicadProject, QString& Error);

// The designators a KiCad root sheet records for each placement of a symbol (its
// symbol_instances), by the placement's unique-id path as the compile gives it
// ("\\<sheet uuid>\\<symbol uuid>"); none for a file that is not a KiCad sheet, cannot be read or
// records none (a sub-sheet). KiCad annotates each placement of a sheet placed more than once
// on its own, and its board takes those designators.
std::map<QString, QString> KicadRecordedDesignators(const QString& RootSheet);

// A KiCad root sheet's record of one placement of a symbol (symbol_instances): the sheet path
// as KiCad writes it ("/<sheet uuid>/.../<symbol uuid>"), the reference and the unit (0: none).
struct TKicadPlacementRecord {
    QString Path, Reference;
    int32_t Unit = 0;
};
// The root's records in the file's order, and the page of each sheet path it numbers
// (sheet_instances, "/<sheet uuid>" without the trailing symbol); empty as KicadRecordedDesignators.
struct TKicadPlacements {
    std::vector<TKicadPlacementRecord> Records;
    std::map<QString, int32_t> Pages;
};
TKicadPlacements KicadPlacementRecords(const QString& RootSheet);

} // namespace atlasdesk
