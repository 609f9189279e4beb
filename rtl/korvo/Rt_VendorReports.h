// Short design summaries read from the vendor tools' text reports: the resource usage of the
// Xilinx map report, the Quartus fitter report and the Actel importer and compile reports,
// and the timing of the Xilinx, Quartus and Actel timing reports. Each summary line goes to
// the flow runner as section, name, value and the report's path.
//
// Reports are outside input: a report that is missing, truncated, binary or huge gives fewer
// lines (or none), never an error. Only the first cReportMaxBytes of a report are read.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/ProcessFlowInterfaces.h"

inline const QString cSummarySection_Resources = QStringLiteral("Device Resources - Usage Summary");
inline const QString cSummarySection_Timing = QStringLiteral("Design Statistics - Timing Summary");
inline constexpr int64_t cReportMaxBytes = 16 * 1024 * 1024;

// One summary line as the runner receives it.
struct TSummaryLine {
    QString Section, Name, Value;
    bool operator==(const TSummaryLine&) const = default;
};

// The readers on report texts already split into lines.
std::vector<TSummaryLine> XilinxMapSummary(const QStringList& Lines);
std::vector<TSummaryLine> XilinxTimingSummary(const QStringList& Lines);
std::vector<TSummaryLine> QuartusFitSummary(const QStringList& Lines);
std::vector<TSummaryLine> QuartusTimingSummary(const QStringList& Lines, bool TimeQuest);
// Actel map reports: the importer summary (ProASICPlus) and the compile report (other
// families), in report order, each entry once.
std::vector<TSummaryLine> ActelImporterSummary(const QStringList& Lines);
std::vector<TSummaryLine> ActelCompileSummary(const QStringList& Lines);
// Actel timing reports: the clock-frequency section (family "PA"; an empty report says
// "No timing constraints.") and the summary block of the other families.
std::vector<TSummaryLine> ActelClockSummary(const QStringList& Lines);
std::vector<TSummaryLine> ActelTimingBlockSummary(const QStringList& Lines);

// The readers on report files, sending their lines to the runner (none without a runner or
// without the report).
void SendXilinxMapSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner);
void SendXilinxTimingSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner);
void SendQuartusFitSummary(const QString& ReportPath, const InterfacePtr<IProcessFlowRunner>& Runner);
void SendQuartusTimingSummary(const QString& ReportPath, bool TimeQuest,
                              const InterfacePtr<IProcessFlowRunner>& Runner);
void SendActelMapSummary(const QString& ReportPath, bool CompileReport,
                         const InterfacePtr<IProcessFlowRunner>& Runner);
void SendActelTimingSummary(const QString& ReportPath, bool ClockSection,
                            const InterfacePtr<IProcessFlowRunner>& Runner);

// Helpers the readers share, exposed for their tests.
// 1000 / period, 5 significant digits with 3 decimals and " MHz", " kHz" or "  Hz" for a
// period in ns, us or ms; the text unchanged when it has no unit or no non-zero number.
QString PeriodToFrequency(const QString& Period);
// Blanks in front of Value so that Marker (case ignored) stands at 1-based Column.
QString PadToColumn(const QString& Value, const QString& Marker, int Column);
// Up to cReportMaxBytes of the file as lines; empty when it cannot be read.
QStringList LoadReportLines(const QString& Path);
