#include "atlasdesk/printing/TreeListReport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

void AddRows(const TXPTreeList& Grid, const TdxTreeListNode* Parent, int Count,
             const std::vector<int>& Columns, QStringList& Lines) {
    for (int i = 0; i < Count; ++i) {
        const TdxTreeListNode* row = Parent ? Grid.Child(Parent, i) : Grid.TopNodes(i);
        QStringList cells;
        for (int column : Columns)
            cells << Grid.Values(row, column);
        Lines << cells.join(u'|');
        AddRows(Grid, row, Grid.ChildCount(row), Columns, Lines);
    }
}

} // namespace

QString TreeListReportText(const TXPTreeList& Grid) {
    std::vector<int> columns;
    QStringList fields;
    for (int position = 0; position < Grid.VisibleColumnCount(); ++position) {
        const TXPTreeListColumn* column = Grid.VisibleColumns(position);
        columns.push_back(column->Index());
        fields << QStringLiteral("Field=") + column->Caption + QStringLiteral("~String~") +
                      QString::number(column->Width());
    }
    QStringList lines{fields.join(u'|')};
    AddRows(Grid, nullptr, Grid.TopCount(), columns, lines);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void RunTreeListReport(const TXPTreeList& Grid, const QString& ReportPath, const QString& Title) {
    QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("ProXXXXXX.tmp")));
    temporary.setAutoRemove(false);
    if (!temporary.open()) throw Exception(QStringLiteral("No temporary file for the report could be made"));
    const QString dataFile = temporary.fileName();
    temporary.close();
    struct TRemove {
        QString Path;
        ~TRemove() { QFile::remove(Path); }
    } remove{dataFile};
    SaveFileAtomically(dataFile, TreeListReportText(Grid).toUtf8());
    TParameterList parameters;
    parameters.SetState_AddParameterAsString(QStringLiteral("ProjectFilePath"), ReportPath);
    parameters.SetState_AddParameterAsString(QStringLiteral("DataFilePath"), dataFile);
    parameters.SetState_AddParameterAsString(QStringLiteral("Title"), Title);
    SendProcessMessageToCurrentView(QStringLiteral("Inkhollow:RunReport"), parameters.GetState_ToString());
}

void RunInkhollow(const QString& ReportFile, const QString& TemplateFile, const QString& DataFile) {
    TParameterList parameters;
    parameters.SetState_AddParameterAsString(QStringLiteral("ProjectFilePath"), ReportFile);
    parameters.SetState_AddParameterAsString(QStringLiteral("TemplateFilePath"), TemplateFile);
    parameters.SetState_AddParameterAsString(QStringLiteral("DataFilePath"), DataFile);
    SendProcessMessageToCurrentView(QStringLiteral("Inkhollow:RunReport"), parameters.GetState_ToString());
}

} // namespace atlasdesk
