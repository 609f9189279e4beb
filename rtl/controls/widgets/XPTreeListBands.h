// Captioned bands over a tree list's columns: a strip above the column header in which each
// band spans the shown columns whose BandIndex is its own, following their widths, moves
// and the horizontal scroll.
#pragma once

#include <QStringList>
#include <QWidget>

class TXPTreeList;

class TXPTreeListBandHeader : public QWidget {
public:
    TXPTreeListBandHeader(TXPTreeList* List, const QStringList& Bands, QWidget* Parent = nullptr);

    const QStringList& Bands() const { return FBands; }
    void SetBandCaption(int Band, const QString& Caption);
    // The first band drawn grey with white bold text, as a grid's source band.
    bool HighlightFirstBand = false;
    // The band's extent over the shown columns in this strip's coordinates; empty when
    // none of its columns shows.
    QRect BandRect(int Band) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TXPTreeList* FList;
    QStringList FBands;
};

// The list below its band strip in one widget, for a layout to hold.
QWidget* WithBandHeader(TXPTreeList* List, const QStringList& Bands, QWidget* Parent);
