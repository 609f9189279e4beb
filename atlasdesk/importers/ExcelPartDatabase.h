// The part database of a CIS configuration whose data source is an Excel workbook, copied
// into an SQLite database that the database library reads: one table per sheet, named as a
// workbook's sheets are named as tables ("<sheet>$"), the sheet's first row giving the column
// names (an empty one becomes "F<n>", a repeated one gets "_<n>") and every further row a
// record of texts. An ".xlsx" workbook is read through the workbook layer, every sheet; an
// ".xls" one through FreeXL, its first sheet (as "Sheet1$").
#pragma once

#include <QString>
#include <QStringList>

namespace atlasdesk {

// Writes Target (replaced when it exists) and answers the tables made. Raises an Exception
// naming the workbook when it cannot be read or holds no sheet with a header row, and
// naming Target when it cannot be written.
QStringList CopyExcelPartDatabase(const QString& Workbook, const QString& Target);

} // namespace atlasdesk
