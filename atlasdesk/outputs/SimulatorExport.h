// The outside circuit simulator: whether it is installed (an installation folder holding
// "bin/SIMetrix.exe" and "bin/sxCommand.exe", found from the stored path or the registered
// open command), and the two exports that hand a project or a schematic document to its
// exporter library, which is loaded only from the program's own System folder.
#pragma once

#include <QString>

#include "platform/Interfaces.h"

class IServerDocument;

namespace atlasdesk {

class TProject;

// The exporter library's file in the program's System folder.
QString SimulatorExporterLibrary();

// Folder (with "/" or "\" separators) passes when it holds both programs below "bin", or when
// its parent does; Folder then becomes the passing folder with a trailing "/".
bool CheckSimulatorFolder(QString& Folder);
// The folder of the program a registered command line starts (quoted or not), without a
// last "bin" folder; empty when there is no program path.
QString SimulatorFolderFromCommandLine(const QString& CommandLine);
// The stored installation path, then the registered open command; empty when neither passes.
QString FindSimulatorFolder();
bool IsSimulatorInstalled();

// "SourceFileName=...|TargetFileName=...|FileType=..." handed to the exporter's
// "ExportToSimetrix"; nothing happens without the library or the export.
void CallSimulatorExporter(const QString& Source, const QString& Target, const QString& FileType);
void ExportProjectToSimulator(TProject* Project);
void ExportFileToSimulator(const InterfacePtr<IServerDocument>& Document);

} // namespace atlasdesk
