// A tree-list grid printed through the report generator: the grid's visible columns with
// their captions and widths and the report's title, then the rows in tree order, written to
// a data file that the report server ("Inkhollow:RunReport") reads while it runs; the data
// file goes once the server has answered.
#pragma once

#include <QString>

#include <vector>

#include <QStringList>

class QTableView;
class TXPTreeList;

namespace atlasdesk {

// A table as a report prints it: its columns (caption and width) in display order, and its
// rows, one text per column.
struct TReportTable {
    struct TColumn {
        QString Caption;
        int Width = 0;
    };
    std::vector<TColumn> Columns;
    std::vector<QStringList> Rows;
};

// The table of a table view as shown: its visible columns in display order with their header
// captions and widths, and its rows (only the selected ones with SelectedOnly) with the texts
// the cells show.
TReportTable ReportTableOfView(const QTableView& View, bool SelectedOnly = false);

// The data file's text of a table (the layout described at TreeListReportText).
QString ReportTableText(const TReportTable& Table, const QString& Title = QString());

// Runs the report of a table; a report file name without a folder goes to the user's
// documents folder. Throws when no data file can be made (nothing is sent then).
void RunTableReport(const TReportTable& Table, const QString& ReportFileName, const QString& TemplateFilePath,
                    const QString& Title);

// The report file of a project or document: its path with the extension changed to ".CMP".
QString ReportPathOf(const QString& Path);

// The data file's text: the field line ("Field=" caption "~String~" caption "~" width for
// each visible column in display order, joined by "|", then "Title=" and the title when there
// is one), then one line per collected row with the visible cells joined by "|"; lines end in
// CR LF. Rows are collected depth-first: a leaf is taken, a parent only with IncludeParentRows
// (its children follow it), and with SelectedOnly only selected rows.
QString TreeListReportText(const TXPTreeList& Grid, const QString& Title = QString(),
                           bool SelectedOnly = false, bool IncludeParentRows = true);

// Runs the report; a report file name without a folder goes to the user's documents folder.
// Throws when no data file can be made (nothing is sent then).
void RunTreeListReport(const TXPTreeList& Grid, const QString& ReportFileName,
                       const QString& TemplateFilePath, const QString& Title, bool SelectedOnly = false,
                       bool IncludeParentRows = true);

} // namespace atlasdesk
