/*
 * Draws a strip of captions above a tree-list grid and paints the grid's focused row as
 * highlighted. The strip stores column indexes only and no positions: the header's signals ask for
 * a repaint, and the paint reads the current section places from the header. Both classes keep a
 * bare pointer to the grid, which therefore has to be alive whenever they paint.
 */
#include "atlasdesk/comparator/ComparatorGridBands.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

// Passing this as the context ends the connections when the strip is destroyed, so the header
// cannot call into a dead widget. The Fixed policy holds the height at that of sizeHint.
TGridBands::TGridBands(TXPTreeList* Grid, QWidget* Parent)
    : QWidget(Parent)
    , FGrid(Grid) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(Grid->header(), &QHeaderView::sectionResized, this, repaint);
    connect(Grid->header(), &QHeaderView::sectionMoved, this, repaint);
    connect(Grid->header(), &QHeaderView::geometriesChanged, this, repaint);
}

// Bands are only ever appended, so a returned index stays valid for the life of the widget.
int TGridBands::AddBand(const QString& Caption, std::vector<int> Columns) {
    FBands.push_back({Caption, std::move(Columns)});
    update();
    return BandCount() - 1;
}

void TGridBands::SetCaption(int Band, const QString& Caption) {
    // An index outside the list is ignored here and in SetColumns; Caption answers it with an
    // empty text.
    if (Band < 0 || Band >= BandCount()) return;
    FBands[Band].Caption = Caption;
    update();
}

QString TGridBands::Caption(int Band) const {
    return Band >= 0 && Band < BandCount() ? FBands[Band].Caption : QString();
}

void TGridBands::SetColumns(int Band, std::vector<int> Columns) {
    if (Band < 0 || Band >= BandCount()) return;
    FBands[Band].Columns = std::move(Columns);
    update();
}

QSize TGridBands::sizeHint() const {
    return QSize(100, fontMetrics().height() + 8);
}

void TGridBands::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QHeaderView* header = FGrid->header();
    // The grid's frame shifts its viewport right of this widget's left edge.
    const int shift =
        FGrid->viewport()->mapTo(FGrid, QPoint(0, 0)).x() + FGrid->geometry().left() - geometry().left();
    for (const TBand& band : FBands) {
        int left = 0;
        int right = width();
        if (!band.Columns.empty()) {
            // The span starts inside out, so the first visible column sets both edges. With a
            // shift of 1, sections at 40 (60 wide) and 100 (50 wide) give 41 to 151. If no column
            // is visible, right stays below left and the band is not drawn.
            left = width();
            right = 0;
            for (int column : band.Columns) {
                if (column >= header->count() || header->isSectionHidden(column)) continue;
                const int x = header->sectionViewportPosition(column) + shift;
                left = std::min(left, x);
                right = std::max(right, x + header->sectionSize(column));
            }
            if (right <= left) continue;
        }
        QStyleOptionHeader option;
        // initFrom fills the rectangle with the whole widget's, so the band's own has to be set
        // after it.
        option.initFrom(this);
        option.rect = QRect(left, 0, right - left, height());
        option.text = band.Caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

TFocusedRowDelegate::TFocusedRowDelegate(TXPTreeList* Grid, bool ByObject)
    : QStyledItemDelegate(Grid)
    , FGrid(Grid)
    , FByObject(ByObject) {
    // The highlight follows the focus.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, Grid,
            [Grid] { Grid->viewport()->update(); });
}

void TFocusedRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
    QStyleOptionViewItem option(Option);
    const TdxTreeListNode* node = FGrid->NodeOf(Index);
    const TdxTreeListNode* focused = FGrid->FocusedNode();
    // Climbs one level from a child to its parent; a focused row without a parent stands for
    // itself.
    if (FByObject && focused && FGrid->NodeParent(focused)) focused = FGrid->NodeParent(focused);
    const bool highlighted =
        (node && node == focused) || (!FByObject && (Option.state & QStyle::State_Selected));
    if (highlighted)
        option.state |= QStyle::State_Selected | QStyle::State_Active;
    else
        option.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(Painter, option, Index);
}

} // namespace atlasdesk
