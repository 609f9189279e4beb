#include "atlasdesk/printing/TreeListReport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Report.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

void AddRows(const TXPTreeList& Grid, const TdxTreeListNode* Parent, int Count,
             const std::vector<int>& Columns, bool SelectedOnly, bool IncludeParentRows, QStringList& Lines) {
    for (int i = 0; i < Count; ++i) {
        const TdxTreeListNode* row = Parent ? Grid.Child(Parent, i) : Grid.TopNodes(i);
        const int children = Grid.ChildCount(row);
        if ((children == 0 || IncludeParentRows) && (!SelectedOnly || Grid.IsSelected(row))) {
            QStringList cells;
            for (int column : Columns)
                cells << Grid.Values(row, column);
            Lines << cells.join(u'|');
        }
        AddRows(Grid, row, children, Columns, SelectedOnly, IncludeParentRows, Lines);
    }
}

} // namespace

QString TreeListReportText(const TXPTreeList& Grid, const QString& Title, bool SelectedOnly,
                           bool IncludeParentRows) {
    std::vector<int> columns;
    QStringList fields;
    for (int position = 0; position < Grid.VisibleColumnCount(); ++position) {
        const TXPTreeListColumn* column = Grid.VisibleColumns(position);
        columns.push_back(column->Index());
        fields << QStringLiteral("Field=") + column->Caption + QStringLiteral("~String~") + column->Caption +
                      u'~' + QString::number(column->Width());
    }
    if (!Title.isEmpty()) fields << QStringLiteral("Title=") + Title;
    QStringList lines{fields.join(u'|')};
    AddRows(Grid, nullptr, Grid.TopCount(), columns, SelectedOnly, IncludeParentRows, lines);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void RunTreeListReport(const TXPTreeList& Grid, const QString& ReportFileName,
                       const QString& TemplateFilePath, const QString& Title, bool SelectedOnly,
                       bool IncludeParentRows) {
    const QString dataFile = GetTemporaryFileName();
    if (dataFile.isEmpty()) throw Exception(QStringLiteral("No temporary file for the report could be made"));
    struct TRemove {
        QString Path;
        ~TRemove() { QFile::remove(Path); }
    } remove{dataFile};
    RequireFileNotOwnedByOther(dataFile);
    SaveFileAtomically(dataFile, TreeListReportText(Grid, Title, SelectedOnly, IncludeParentRows).toUtf8());
    const QString report = ReportFileName.contains(u'/')
                               ? ReportFileName
                               : QDir(SpecialFolder_MyDocuments()).filePath(ReportFileName);
    ::RunInkhollow(report, TemplateFilePath, dataFile);
}

} // namespace atlasdesk
