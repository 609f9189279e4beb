// What a report shows: the rows of the data file that a caller writes for the process
// "Inkhollow:RunReport", laid out by the report template it names.
//
// Data file (UTF-8, else Windows-1252; lines end in CR LF or LF):
//   first line   entries joined by "|": "Field=" name "~" type ["~" caption ["~" width]] for each
//                field in order, and optionally "Title=" and the report's title;
//   further lines one row each, the cells in field order joined by "|". A row with more cells
//                than fields keeps the surplus in its last cell (a text that held "|"); a
//                shorter row has empty cells at its end. Empty lines are no rows.
// A first line without any "Field=" entry is a row too; the fields are then "Column 1", ...
// The bill of materials' data adds "ReportField=" name "~" value entries (its title, project,
// date, ...) and writes "|" inside its texts as "[]": with such entries "[]" reads as "|",
// and the entry "Title" is the title when no "Title=" is given.
//
// Template (".rtm", an INI file; every key optional, a missing file gives the default layout):
//   [Report]   Title=       the title when the data file gives none
//              Columns=     the fields shown, by name, comma-separated, in that order (all without)
//              GroupBy=     the field whose values group the rows, in order of first appearance
//              Orientation= Portrait or Landscape
//   [Captions] <field name>=<caption shown for it>
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "platform/Exception.h"

namespace inkhollow {

class EReportDataError : public Exception {
public:
    using Exception::Exception;
};

struct TReportField {
    QString Name;
    QString Type;
    QString Caption;
    // Pixels on the caller's screen; 0 when not given.
    int32_t Width = 0;
};

struct TReportData {
    QString Title;
    // The "ReportField=" entries in file order: name, value.
    std::vector<std::pair<QString, QString>> ReportFields;
    std::vector<TReportField> Fields;
    std::vector<QStringList> Rows; // each with exactly Fields.size() cells
};

// Limits that keep a malformed or hostile data file from taking the memory.
constexpr int32_t cMaxReportFields = 256;

// Raises EReportDataError naming the file when it cannot be read.
TReportData ReadReportDataFile(const QString& FileName);
TReportData ParseReportData(const QString& Text);

struct TReportTemplate {
    QString Title;
    QStringList Columns;
    QString GroupBy;
    bool Landscape = false;
    // Field name -> caption.
    std::vector<std::pair<QString, QString>> Captions;
    // Why the template was not used (missing, unreadable); empty when read or none was named.
    QString Problem;
};

TReportTemplate ReadReportTemplate(const QString& FileName);

// A column of the finished report: which data field it shows and under which caption.
struct TShownColumn {
    int32_t Field = 0;
    QString Caption;
    int32_t Width = 0;
};

struct TReportGroup {
    QString Caption; // empty when the rows are not grouped
    std::vector<int32_t> Rows;
};

// The report as it is shown, printed and exported.
struct TReport {
    QString Title;
    QString ReportFileName; // the caller's "ProjectFilePath"; may be empty
    QString TemplateProblem;
    bool Landscape = false;
    TReportData Data;
    std::vector<TShownColumn> Columns;
    std::vector<TReportGroup> Groups;

    int32_t RowCount() const { return int32_t(Data.Rows.size()); }
    const QString& Cell(int32_t Row, const TShownColumn& Column) const {
        return Data.Rows[size_t(Row)][Column.Field];
    }
};

// The template's columns that name no field are left out; without any that do, every field
// is shown. The title: the data file's, else the template's, else the report file's name.
TReport MakeReport(TReportData Data, const TReportTemplate& Template, const QString& ReportFileName);

} // namespace inkhollow
