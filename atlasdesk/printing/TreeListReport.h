// A tree-list grid printed through the report generator: the grid's visible columns with
// their captions and widths, then every row in tree order, written to a data file that the
// report server ("Inkhollow:RunReport") reads with the title and the report's path; the
// data file goes once the server has answered.
#pragma once

#include <QString>

class TXPTreeList;

namespace atlasdesk {

// The data file's text: the field line ("Field=" caption "~String~" width for each visible
// column in display order, joined by "|"), then one line per row, parents before their
// children, with the visible cells joined by "|"; lines end in CR LF.
QString TreeListReportText(const TXPTreeList& Grid);

// Runs the report; throws when no data file can be made (nothing is sent then).
void RunTreeListReport(const TXPTreeList& Grid, const QString& ReportPath, const QString& Title);

// Asks the report generator to fill the template (none when empty) from the data file, for
// the report of ReportFile.
void RunInkhollow(const QString& ReportFile, const QString& TemplateFile, const QString& DataFile);

} // namespace atlasdesk
