// The Report Manager's grid over the in-memory table of bill-of-materials lines: columns
// in display order, a sort of several columns, grouping by the grouped columns' texts, a
// filter of our own, and the exports of what it shows (text, HTML, XML with its style
// sheet). Beside it the lists of columns that nodes are dragged between.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

#include "atlasdesk/bom/ExcelAutomation.h"
#include "atlasdesk/bom/MemTable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace atlasdesk {

// The grid's filter: conditions on column texts, all of which a row must meet. Its stream
// starts with a header of its own; a stream without it (another control's) is no filter.
struct TBomGridFilter {
    struct TCondition {
        QString Column;
        QString Operator; // "=", "<>", "contains"
        QString Value;
    };
    std::vector<TCondition> Conditions;
    bool IsEmpty() const { return Conditions.empty(); }
    QByteArray SaveToStream() const;
    static TBomGridFilter LoadFromStream(const QByteArray& Stream);
    bool Accepts(const std::function<QString(const QString& Column)>& TextOf) const;
};

struct TBomGridColumn {
    QString Caption;
    int32_t FieldNo = 0; // one-based in the table
    int32_t Kind = 0;    // 2 integer, 3 floating point, else text
    bool Visible = false;
    int32_t Width = 100;
    int32_t Sort = 0; // 0 none, 1 up, 2 down
    QString TypeName() const;
};

// The grid over the in-memory table: its columns in display order, the sort in priority
// order and the filter. The grouped columns are those the lines are folded by (one row per
// line, the line's designators joined).
class TBomGrid : public QTreeView {
public:
    explicit TBomGrid(QWidget* Parent = nullptr);
    TMemoryTable* Table = nullptr;
    std::vector<TBomGridColumn> Columns; // display order
    std::vector<QString> SortOrder;      // captions, highest priority first
    QStringList GroupColumns;
    TBomGridFilter Filter;
    bool AutoWidth = false;

    TBomGridColumn* FindColumn(const QString& Caption);
    void SetSort(const QString& Caption, int32_t Direction, bool Add);
    void ClearSorting();
    // The grid shown anew from the table.
    void Refresh();
    // The table's values taken again (Refresh does it; a change of the record count too).
    void Reload() const;
    // The visible columns, and every leaf row in display order (sorted, filtered, grouped)
    // as the table's values of those columns.
    std::vector<const TBomGridColumn*> VisibleColumns() const;
    std::vector<int32_t> LeafRecords() const;
    QString DisplayText(int32_t Record, const TBomGridColumn& Column) const;
    QVariant Value(int32_t Record, const TBomGridColumn& Column) const;
    int32_t TopLevelCount() const;
    TGridExportSource ExportSource() const;
    void BestFit();

    // The exports of the grid: every leaf row of the visible columns.
    void ExportText(const QString& FileName, QChar Separator) const;
    void ExportHtml(const QString& FileName, const QString& Title) const;
    // StyleSheetHref names the style sheet the XML refers to; it is written at StyleSheetPath.
    void ExportXml(const QString& FileName, const QString& StyleSheetPath,
                   const QString& StyleSheetHref) const;

private:
    std::vector<int32_t> SortedFilteredRecords() const;
    QStandardItemModel* FModel;
    mutable std::vector<std::vector<QVariant>> FRecords;
    bool FRefreshing = false;
};

// The control that edits a grid's filter: a column, an operator and a value make a condition
// added to the filter; "Clear Filter" removes them all. The column list is taken from the
// grid each time it opens, so it follows columns shown or rebuilt meanwhile.
class TBomGridFilterBar : public QWidget {
public:
    TBomGridFilterBar(TBomGrid& Grid, QWidget* Parent = nullptr);
    // Runs after the grid's filter changed (the grid has been refreshed).
    std::function<void()> OnChanged;
    // The conditions as a user reads them, "No filter" without any.
    QString Description() const;
    // Shows the grid's filter as it stands (after settings were loaded).
    void ShowFilter();

    QComboBox* Combo_Column;
    QComboBox* Combo_Operator;
    QLineEdit* Edit_Value;
    QPushButton* Button_Add;
    QPushButton* Button_Clear;
    QLabel* Label_Filter;

private:
    void AddCondition();
    void ClearFilter();
    TBomGrid& FGrid;
};

// Lists of columns that accept nodes dragged from each other; the form decides. A drag
// carries the list's name and the column's caption, so a drop names its source itself.
inline constexpr char cBomColumnMimeType[] = "application/x-rackmere-bom-column";

class TBomColumnList : public QTreeWidget {
public:
    explicit TBomColumnList(QWidget* Parent = nullptr);
    std::function<bool(TBomColumnList* Source, QTreeWidgetItem* Node, QTreeWidgetItem* Target)> OnDropNode;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& Items) const override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
};

} // namespace atlasdesk
