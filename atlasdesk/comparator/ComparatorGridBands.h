// What the comparator's dialog grids share: a band row above a tree-list grid (each band's
// caption spans the columns given to it and follows their widths as they change; a band
// without columns shows across the grid), and the highlight of the focused row.
#pragma once

#include <vector>

#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

class TXPTreeList;

namespace atlasdesk {

class TGridBands : public QWidget {
public:
    explicit TGridBands(TXPTreeList* Grid, QWidget* Parent = nullptr);

    // A band over the columns (by index) given; its index is returned.
    int AddBand(const QString& Caption, std::vector<int> Columns = {});
    void SetCaption(int Band, const QString& Caption);
    QString Caption(int Band) const;
    int BandCount() const { return static_cast<int>(FBands.size()); }
    void SetColumns(int Band, std::vector<int> Columns);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    struct TBand {
        QString Caption;
        std::vector<int> Columns;
    };
    TXPTreeList* FGrid;
    std::vector<TBand> FBands;
};

// Paints the focused row in the highlight colours as well as the selected ones; with
// ByObject, the focus on a child row highlights its top-level row instead, and nothing else
// is highlighted.
class TFocusedRowDelegate : public QStyledItemDelegate {
public:
    TFocusedRowDelegate(TXPTreeList* Grid, bool ByObject);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;

private:
    TXPTreeList* FGrid;
    bool FByObject;
};

} // namespace atlasdesk
