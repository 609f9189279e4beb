// The board drawn: one painter for the screen and for printouts (zones, tracks, arcs, vias,
// pads, drawings and texts, each layer in its colour, bottom layers first so the top lies
// over them), and the read-only view of a document over it, zoomed with the wheel, panned
// by dragging; a click selects the component under it. Layers are shown or hidden one by
// one from the view's context menu; a navigation's highlight (a net's copper, components) is drawn over the
// rest.
#pragma once

#include <functional>
#include <set>

#include <QColor>
#include <QPainterPath>
#include <QTransform>
#include <QWidget>

#include "editors/pcb/PcbBoard.h"

class QPainter;

namespace pcb_editor {

// What the painter draws besides the board: the layers hidden, and the objects marked.
struct TPcbPaintState {
    std::set<uint32_t> HiddenLayers;
    std::set<TPcbHandle> Highlighted;
    // A highlight fades what it does not mark.
    bool DimOthers = false;
    // The screen draws selection and highlight; a printout draws neither.
    bool Marks = true;
    // A printout's: 0 the layers' colours, 1 their greys, 2 black; drill holes or none; the
    // components (with their pads, texts and drawings) it leaves out.
    uint8_t ColorMode = 0;
    bool Holes = true;
    std::set<TPcbHandle> HiddenComponents;
};

class TPcbPainter {
public:
    // The layer's colour on the screen.
    static QColor LayerColor(uint32_t ALayerId);
    // The board's outline as its edge layer draws it (its edges joined into closed loops, a
    // cut-out a loop inside another); empty when the edges close no loop.
    static QPainterPath BoardOutline(const TPcbBoard& Board);
    // The transform that fits the whole board into Target, centred, Y up.
    static QTransform FitBoard(const TPcbBoard& Board, const QRectF& Target);
    // Draws the board through Transform (board units to the painter's). Only what lies in
    // Visible (the painter's units; empty: everything) is drawn, and texts only where they
    // are large enough to be read.
    static void Paint(QPainter& Painter, const TPcbBoard& Board, const QTransform& Transform,
                      const TPcbPaintState& State, const QRectF& Visible = QRectF());
    // The box an object's drawing covers (board units), its width and a text's run included.
    static QRectF DrawnBox(const TPcbObject& AObject);
};

class TPcbBoardView : public QWidget {
public:
    // Source answers the document's board (nil while it is not read).
    explicit TPcbBoardView(std::function<TPcbBoard*()> ASource, QWidget* AParent = nullptr);
    ~TPcbBoardView() override;

    double Zoom() const { return FZoom; }
    void SetZoom(double AZoom, const QPointF& AAround);
    // Zooms and pans so that the rectangle of the board (board units) fills half the view.
    void ZoomTo(const QRectF& ABoardRect);
    void SetLayerShown(uint32_t ALayerId, bool AShown);
    // The menu of the board's layers, each checked while shown; a click shows or hides it.
    class QMenu* LayersMenu();
    bool LayerShown(uint32_t ALayerId) const { return !State.HiddenLayers.count(ALayerId); }
    // The component under a point of the view, or nil.
    TPcbObject* ComponentAt(const QPoint& APoint);
    // Selects the component alone (nil clears the selection) and draws the board again.
    void Select(TPcbObject* AComponent);

    TPcbPaintState State;
    // Why there is no board to show (its file could not be read); the view says it in a
    // banner across its top instead of showing an empty board.
    std::function<QString()> Problem;
    // The banner's text, empty while the board shows.
    QString BannerText() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    QTransform Transform(const TPcbBoard& Board) const;

    std::function<TPcbBoard*()> FSource;
    double FZoom = 1;
    QPointF FPan;
    QPoint FPressed, FLast;
    bool FDragged = false;
};

} // namespace pcb_editor
