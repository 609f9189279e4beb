// The board drawn: one painter for the screen and for printouts (zones, tracks, arcs, vias,
// pads, drawings and texts, each layer in its colour, bottom layers first so the top lies
// over them), and the read-only view of a document over it, zoomed with the wheel, panned
// by dragging; a click selects the component under it. Layers are shown or hidden one by
// one from the view's context menu; a navigation's highlight (a net's copper, components) is drawn over the
// rest. A board's script asks its user through the view for points and rectangles, a click each.
// The view's context menu also picks the current layer (shown in a tab), steps through the
// board's history of a script's changes and runs KiCad's design rule check, whose violations
// the view marks.
#pragma once

#include <functional>
#include <optional>
#include <vector>
#include <set>

#include <QColor>
#include <QPainterPath>
#include <QTransform>
#include <QWidget>

#include "editors/pcb/PcbBoard.h"

class QPainter;

namespace pcb_editor {

// The distance from the point to the segment from A to B.
double PcbSegmentDistance(const QPointF& APoint, const QPointF& AA, const QPointF& AB);
// Whether the object's drawing covers the point (board units), within Slack.
bool PcbObjectHits(const TPcbObject& AObject, const QPointF& APoint, double ASlack);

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
    // What a script hid on the screen (tracks, vias, texts, ...).
    std::set<TPcbHandle> HiddenObjects;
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
    // Zooms and pans so that the rectangle of the board (board units) fills the part of the
    // view given (half of it by default), zooming in only.
    void ZoomTo(const QRectF& ABoardRect, double AFill = 0.5);
    void SetLayerShown(uint32_t ALayerId, bool AShown);
    // The menu of the board's layers, each checked while shown; a click shows or hides it.
    class QMenu* LayersMenu();
    bool LayerShown(uint32_t ALayerId) const { return !State.HiddenLayers.count(ALayerId); }
    // The layer the user works on, one of the board's, and the menu that picks it (its
    // entries checked as the current one); Page Up and Page Down step through the layers.
    uint32_t CurrentLayer() const;
    void SetCurrentLayer(uint32_t ALayerId);
    class QMenu* CurrentLayerMenu(QWidget* AParent);
    // Steps back or forward through the board's history of a script's changes (the view's
    // Undo and Redo, Ctrl+Z and Ctrl+Y); false with nothing to step to.
    bool Undo();
    bool Redo();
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

    // The shown view of the board, or nil (the board is open in no window).
    static TPcbBoardView* Of(const TPcbBoard* ABoard);
    // Asks the user for a point of the board (board units): the prompt shows across the
    // view's foot until a left click answers true with the point under it, on the board's
    // snap grid; Escape, or the view closing or hiding, answers false. While the second
    // corner of a rectangle is chosen, the rubber band runs from First to the pointer. The
    // choice runs its own event loop: the caller must check that the view still lives.
    bool ChoosePoint(const QString& APrompt, QPointF& APoint, const std::optional<QPointF>& AFirst = {});
    bool Choosing() const { return FChoice != nullptr; }
    // Ends every choice a script waits for on any view, and the list of objects to choose
    // from, unanswered (the script was stopped).
    static void EndEveryChoice();
    // The objects under a board point, within a few pixels, the smallest first.
    std::vector<TPcbObject*> ObjectsAt(const QPointF& APoint, const std::function<bool(const TPcbObject&)>& AKeep);
    // Where the last left click fell on the board, if one did.
    std::optional<QPointF> LastClicked() const { return FLastClicked; }
    // The transform from board units to the view's pixels as the board is drawn now.
    QTransform BoardToView() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    QTransform Transform(const TPcbBoard& Board) const;

    std::function<TPcbBoard*()> FSource;
    double FZoom = 1;
    QPointF FPan;
    QPoint FPressed, FLast;
    bool FDragged = false;
    std::optional<QPointF> FLastClicked;
    // The choice a script waits for, while it runs.
    struct TChoice;
    TChoice* FChoice = nullptr;
    void EndChoice(bool AChosen, const QPointF& AAt = QPointF());
    QPointF Snapped(const QPointF& APoint) const;
    void PaintChoice(QPainter& APainter, const TPcbBoard& ABoard);
    void PaintLayerTab(QPainter& APainter, const TPcbBoard& ABoard);
    void PaintViolations(QPainter& APainter, const TPcbBoard& ABoard);
};

// Asks the user which of the objects (their descriptions) a script means, in a modal list
// ("PcbChooseObjectForm"); the row chosen, or -1 when the user cancels.
int ChooseAmong(QWidget* AParent, const QStringList& AItems);

} // namespace pcb_editor
