// A band row above a tree-list grid: each band's caption spans the columns given to it and
// follows their widths as they change; a band without columns shows across the grid.
#pragma once

#include <vector>

#include <QString>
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

} // namespace atlasdesk
