// A generation run: the files of one output or of every output of a group written into an
// output folder, each step said in the status bar and the Messages panel, every generated
// file recorded (the group's list, the project, the running release's journal), and the
// status report "Status Report.Txt" left in the folder. The generators do the work and
// report back through GenerationCallback.
#pragma once

#include <QString>

#include "rtl/output/RT_Outputs.h"

namespace atlasdesk {

class TOutputGroup;
class TOutputConfiguration;

inline constexpr const char* cStatusReportName = "Status Report.Txt";
inline constexpr const char* cOutputMessageSource = "Output Generator";
inline constexpr int32_t cOutputMessageImage = 67;

// One output of the group (Output), or all of them in order (Gerber outputs last, the
// group's list reordered so); true when every one succeeded. An empty group is false.
bool RunOutputGroup(TOutputGroup& Group, TOutputConfiguration* Output);
// The folder of the run (with its separator), made with its parents; a time stamp when
// the target medium or the project asks for one.
void PrepareOutputPath(TOutputGroup& Group, const QString& FileName = QString());
// False, with an error box unless a release runs, when the folder is missing or the
// report cannot be made.
bool OpenStatusReport(TOutputGroup& Group);
void CloseStatusReport(TOutputGroup& Group);
// A line of the report and the message of its kind in the Messages panel.
void ReportOutputHeader(TOutputGroup& Group, TOutputConfiguration& Output);
// The empty line that ends an output's entry in the status report.
void ReportOutputEnd(TOutputGroup& Group);
void ArchiveOutputDocuments(TOutputGroup& Group);
// The process "GLIMMERIX:FileImportDirectory" on a new CAM document of the current project.
void ImportIntoCamEditor(TOutputGroup& Group, const QString& Parameters);
// The file an output named Name writes when its medium says to use the output's name: the
// name's folders (none leading out of the output folder), the name without characters a file
// name cannot hold, and its extension.
QString OutputFileNameFromName(const QString& Name);
// The CAM kind of an output: ODB 1, Gerber 2, NC Drill 3, Test Points 4; 0 for others.
int32_t GetCamOutputKind(const TOutputConfiguration& Output);

// What every generator is given: UserData is the group's handle; codes 2 and 4 show the
// file in the status bar, 3 records a generated file, 5 a printed document. Never lets an
// exception escape.
HRESULT GenerationCallback(int32_t UserData, TOutputNotificationKind Kind, const char* Data);

} // namespace atlasdesk
