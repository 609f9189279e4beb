// The sheet drawn: one painter for the screen and for printouts (symbol bodies, pins,
// wires, buses, junctions, labels, ports, power objects, sheet symbols, fields), and the
// read-only view of a document over it, zoomed with the wheel, panned by dragging; a click
// selects the object under it (the workspace reads the selection at its next compile); a
// processor component's menu offers the workspace's memory tools for it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QEventLoop>
#include <QTransform>
#include <QWidget>

#include "editors/sch/SchObjects.h"

class QComboBox;
class QPainter;

namespace sch_editor {

class TSchPainter {
public:
    // The transform that fits the whole sheet into Target, centred, Y up.
    static QTransform FitSheet(const TSchSheet& Sheet, const QRectF& Target);
    // Draws the sheet through Transform (model units to the painter's); Marks draws the
    // selection and a navigation's highlight, as the screen shows them. Only what lies in
    // Visible (the painter's units; empty: everything) is drawn, and a part too small to show
    // its pins at the scale is drawn as its outline.
    // Placement, where given, is what one placement of a sheet placed more than once shows:
    // its designators and its other units' pins, in place of the sheet's own.
    static void Paint(QPainter& Painter, const TSchSheet& Sheet, const QTransform& Transform,
                      bool Marks = true, const QRectF& Visible = QRectF(),
                      const TPlacementTexts* Placement = nullptr);
    // The page's frame and its title block with the sheet's title, company, comments, date,
    // revision, paper size and file name, as KiCad draws its default page.
    static void PaintTitleBlock(QPainter& Painter, const TSchSheet& Sheet, const QTransform& Transform);
};

class TSchSheetView : public QWidget {
public:
    // Source answers the document's sheet (nil while it is not read).
    explicit TSchSheetView(std::function<TSchSheet*()> ASource, QWidget* AParent = nullptr);
    ~TSchSheetView() override;

    // How far the view is zoomed in beyond the whole sheet (1 shows it all).
    double Zoom() const { return FZoom; }
    void SetZoom(double AZoom, const QPointF& AAround);
    // Zooms and pans so that the rectangle of the sheet (model units) fills half of the
    // view, zoomed in no further than 8 times the whole sheet.
    void ZoomTo(const QRectF& AModelRect);
    // The object under a point of the view, or nil.
    ISch_GraphicalObject* ObjectAt(const QPoint& APoint);
    // Selects the object alone (nil clears the selection) and draws the sheet again.
    void Select(ISch_GraphicalObject* AObject);
    // The sheet's file, which the pop-up menu's tools act on.
    QString SheetPath;
    // Why there is no sheet to show (the file could not be read); the view says it in a
    // banner across its top instead of showing an empty sheet.
    std::function<QString()> Problem;
    // The banner's text, empty while the sheet shows.
    QString BannerText() const;
    // The placements of a sheet placed more than once (sheet path and title each, in page
    // order) and the designators of one of them: the view offers each in a list at its top
    // left ("SheetPlacements") and shows the designators of the one chosen, the first at first.
    std::function<std::vector<std::pair<QString, QString>>()> Placements;
    std::function<TPlacementTexts(const QString&)> PlacementTexts;
    // Shows the placement of that sheet path; false for none of the sheet's.
    bool ShowPlacement(const QString& APath);
    // Waits for the user to click a place of the sheet, the prompt across the view's top
    // meanwhile: true with the place (on the sheet's grid) in AAt; false when the user gives
    // up (Escape) or the view goes. The view's "Picking" property is true while it waits,
    // and its "Picks" counts the picks it began.
    bool PickLocation(const QString& APrompt, sch::TLocation& AAt);
    // The shown view of the sheet, or nil.
    static TSchSheetView* Showing(const TSchSheet* ASheet);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    // The object under the mouse is selected and the sheet's pop-up menu opens on it, with a
    // processor component's memory tools from the workspace.
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    QTransform Transform(const TSchSheet& Sheet) const;
    void ZoomChanged();

    // The placements offered again once the sheet was read anew.
    void OfferPlacements(const TSchSheet* ASheet);

    std::function<TSchSheet*()> FSource;
    QComboBox* FPlacements = nullptr;
    const TSchSheet* FPlacementsOf = nullptr;
    TPlacementTexts FShown;
    double FZoom = 1;
    QPointF FPan;
    QPoint FPressed, FLast;
    bool FDragged = false;
    // A pick in progress: its loop, its prompt, and the place clicked.
    QEventLoop* FPick = nullptr;
    QString FPrompt;
    std::optional<QPointF> FPicked;
};

} // namespace sch_editor
