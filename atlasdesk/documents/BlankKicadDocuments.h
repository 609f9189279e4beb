// New sheets, boards and libraries are KiCad 6 files, which the editors read and write: a new
// one is written blank on disk at once (KiCad opens it as it is), in the folder of the project
// it joins, and then opened like any other file.
#pragma once

#include <QString>

namespace atlasdesk {

class TProject;
class TWorkspace;

// Whether new documents of the kind are blank KiCad files: "SCH", "PCB", "SCHLIB" and
// "PCBLIB" (any case).
bool IsBlankKicadKind(const QString& Kind);

// The folder new files go to: the project's own (not the free documents'), else the
// workspace's when it has a file, else the one the user picks (empty when cancelled).
QString FolderForNewFiles(TWorkspace* Workspace, TProject* Project);

// Writes a blank KiCad document of the kind in the folder under the first free name made of
// Caption and a number ("Sheet1.kicad_sch", "PCB2.kicad_pcb", "Schlib1.kicad_sym", a footprint
// library "PcbLib1.pretty" holding one blank footprint); the path of the file written (the
// footprint's for a library folder), or empty with the reason in Error.
QString WriteBlankKicadDocument(const QString& Kind, const QString& Folder, const QString& Caption,
                                QString& Error);

} // namespace atlasdesk
