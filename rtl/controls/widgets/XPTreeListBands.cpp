#include "rtl/controls/widgets/XPTreeListBands.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QVBoxLayout>

#include "rtl/controls/widgets/XPTreeList.h"

TXPTreeListBandHeader::TXPTreeListBandHeader(TXPTreeList* List, const QStringList& Bands, QWidget* Parent)
    : QWidget(Parent)
    , FList(List)
    , FBands(Bands) {
    setObjectName(QStringLiteral("Bands"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = List->header();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(List->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize TXPTreeListBandHeader::sizeHint() const {
    return QSize(100, fontMetrics().height() + 8);
}

QRect TXPTreeListBandHeader::BandRect(int Band) const {
    QHeaderView* header = FList->header();
    const int left = FList->viewport()->geometry().left() - header->offset();
    int from = -1, to = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        TXPTreeListColumn* column = FList->Columns(logical);
        if (!column || column->BandIndex != Band || header->isSectionHidden(logical)) continue;
        const int start = header->sectionPosition(logical);
        if (from < 0 || start < from) from = start;
        to = std::max(to, start + header->sectionSize(logical));
    }
    if (from < 0 || to <= from) return QRect();
    return QRect(left + from, 0, to - from, height());
}

void TXPTreeListBandHeader::SetBandCaption(int Band, const QString& Caption) {
    if (Band < 0 || Band >= FBands.size() || FBands[Band] == Caption) return;
    FBands[Band] = Caption;
    update();
}

void TXPTreeListBandHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    bool first = true;
    for (int band = 0; band < FBands.size(); ++band) {
        const QRect area = BandRect(band);
        if (area.isEmpty()) continue;
        if (first && HighlightFirstBand) {
            first = false;
            painter.fillRect(area, QColor(128, 128, 128));
            QFont bold = font();
            bold.setBold(true);
            painter.setFont(bold);
            painter.setPen(Qt::white);
            painter.drawText(area, Qt::AlignCenter, FBands[band]);
            painter.setFont(font());
            continue;
        }
        first = false;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = area;
        option.text = FBands[band];
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

QWidget* WithBandHeader(TXPTreeList* List, const QStringList& Bands, QWidget* Parent) {
    auto* box = new QWidget(Parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    List->setParent(box);
    layout->addWidget(new TXPTreeListBandHeader(List, Bands, box));
    layout->addWidget(List, 1);
    return box;
}
