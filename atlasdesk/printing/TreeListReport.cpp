/*
 * Turns a tree-list grid or a table view into "|"-separated text and runs a report over it through
 * a temporary data file. TreeListReportText and ReportTableOfView each fill a TReportTable, whose
 * cells must stand in the same order as its columns, and ReportTableText is the one place that
 * lays it out as text. RunReportOfText then writes that text to disk, starts the report and
 * removes the file again, so the report has to finish reading before the run call returns.
 */
#include "atlasdesk/printing/TreeListReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Report.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

// Walks the nodes in pre-order; a null Parent stands for the invisible root, whose children are
// the top nodes. The recursion sits outside the filter, so a selected child is still found below a
// parent that is itself left out.
void AddRows(const TXPTreeList& Grid, const TdxTreeListNode* Parent, int Count,
             const std::vector<int>& Columns, bool SelectedOnly, bool IncludeParentRows,
             std::vector<QStringList>& Rows) {
    for (int i = 0; i < Count; ++i) {
        const TdxTreeListNode* row = Parent ? Grid.Child(Parent, i) : Grid.TopNodes(i);
        const int children = Grid.ChildCount(row);
        if ((children == 0 || IncludeParentRows) && (!SelectedOnly || Grid.IsSelected(row))) {
            QStringList cells;
            for (int column : Columns)
                cells << Grid.Values(row, column);
            Rows.push_back(cells);
        }
        AddRows(Grid, row, children, Columns, SelectedOnly, IncludeParentRows, Rows);
    }
}

} // namespace

QString ReportTableText(const TReportTable& Table, const QString& Title) {
    QStringList fields;
    for (const TReportTable::TColumn& column : Table.Columns)
        fields << QStringLiteral("Field=") + column.Caption + QStringLiteral("~String~") + column.Caption +
                      u'~' + QString::number(column.Width);
    if (!Title.isEmpty()) fields << QStringLiteral("Title=") + Title;
    // With no columns and a title, the join gives the title alone, without a leading "|".
    QStringList lines{fields.join(u'|')};
    for (const QStringList& row : Table.Rows)
        lines << row.join(u'|');
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TreeListReportText(const TXPTreeList& Grid, const QString& Title, bool SelectedOnly,
                           bool IncludeParentRows) {
    TReportTable table;
    std::vector<int> columns;
    // Position is the place on screen, while Index() is what Values() takes. Collecting both in
    // one pass keeps cells under their captions when columns were moved or hidden.
    for (int position = 0; position < Grid.VisibleColumnCount(); ++position) {
        const TXPTreeListColumn* column = Grid.VisibleColumns(position);
        columns.push_back(column->Index());
        table.Columns.push_back({column->Caption, column->Width()});
    }
    AddRows(Grid, nullptr, Grid.TopCount(), columns, SelectedOnly, IncludeParentRows, table.Rows);
    return ReportTableText(table, Title);
}

TReportTable ReportTableOfView(const QTableView& View, bool SelectedOnly) {
    TReportTable table;
    const QAbstractItemModel* model = View.model();
    if (!model) return table;
    const QHeaderView* header = View.horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || View.isColumnHidden(logical)) continue;
        columns.push_back(logical);
        table.Columns.push_back({model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 View.columnWidth(logical)});
    }
    // A row counts as selected when one of its shown cells is. A selection lying wholly in hidden
    // columns does not count, and without a selection model no row does.
    const QItemSelectionModel* selection = View.selectionModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (View.isRowHidden(row)) continue;
        if (SelectedOnly) {
            bool selected = false;
            for (int column : columns)
                selected = selected || (selection && selection->isSelected(model->index(row, column)));
            if (!selected) continue;
        }
        QStringList cells;
        for (int column : columns)
            cells << model->index(row, column).data(Qt::DisplayRole).toString();
        table.Rows.push_back(cells);
    }
    return table;
}

namespace {

void RunReportOfText(const QString& Text, const QString& ReportFileName, const QString& TemplateFilePath) {
    const QString dataFile = GetTemporaryFileName();
    if (dataFile.isEmpty()) throw Exception(QStringLiteral("No temporary file for the report could be made"));
    // Deletes the data file on each way out, exceptions included. It is set up before the write,
    // so a failed save leaves nothing behind either.
    struct TRemove {
        QString Path;
        ~TRemove() { QFile::remove(Path); }
    } remove{dataFile};
    RequireFileNotOwnedByOther(dataFile);
    SaveFileAtomically(dataFile, Text.toUtf8());
    const QString report = ReportFileName.contains(u'/')
                               ? ReportFileName
                               : QDir(SpecialFolder_MyDocuments()).filePath(ReportFileName);
    ::RunInkhollow(report, TemplateFilePath, dataFile);
}

} // namespace

void RunTreeListReport(const TXPTreeList& Grid, const QString& ReportFileName,
                       const QString& TemplateFilePath, const QString& Title, bool SelectedOnly,
                       bool IncludeParentRows) {
    RunReportOfText(TreeListReportText(Grid, Title, SelectedOnly, IncludeParentRows), ReportFileName,
                    TemplateFilePath);
}

void RunTableReport(const TReportTable& Table, const QString& ReportFileName, const QString& TemplateFilePath,
                    const QString& Title) {
    RunReportOfText(ReportTableText(Table, Title), ReportFileName, TemplateFilePath);
}

QString ReportPathOf(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    // Takes off the last suffix and its dot: "/d/Board.PrjPcb" has 15 characters and a suffix of
    // 6, so the first 8, "/d/Board", remain. Without a suffix, ".CMP" is simply appended.
    return (suffix.isEmpty() ? Path : Path.left(Path.size() - suffix.size() - 1)) + QStringLiteral(".CMP");
}

} // namespace atlasdesk
