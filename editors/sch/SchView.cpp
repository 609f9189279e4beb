#include "editors/sch/SchView.h"

#include <cmath>
#include <unordered_set>

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QWheelEvent>

#include "editors/sch/SchContextMenu.h"
#include "editors/sch/SchProcessorMenu.h"
#include "rtl/controls/widgets/ProblemBanner.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"

namespace sch_editor {

namespace {

const QColor cPaper(255, 255, 250);
const QColor cBorder(132, 0, 0);
const QColor cWire(0, 132, 0);
const QColor cBus(0, 0, 132);
const QColor cBody(132, 0, 0);
const QColor cBodyFill(255, 255, 194);
const QColor cPin(132, 0, 0);
const QColor cText(0, 0, 0);
const QColor cLabel(0, 0, 0);
const QColor cPower(132, 0, 0);
const QColor cPort(132, 72, 0);
const QColor cCrossRef(0, 0, 160);
const QColor cSheet(132, 0, 132);
const QColor cSelected(255, 102, 0);
const QColor cHighlighted(230, 0, 230);
// Below this size in pixels a part is drawn as its outline.
constexpr double cOutlineOnlyPixels = 6;
constexpr double cMinTextPixels = 2;

QPointF P(const sch::TLocation& L) {
    return QPointF(L.X, L.Y);
}

sch::TLocation HotSpot(const TSchPin& APin) {
    sch::TLocation hot = APin.Location;
    const int32_t l = APin.PinLength;
    switch (APin.Orientation) {
    case sch::eRotate90:
        hot.Y += l;
        break;
    case sch::eRotate180:
        hot.X -= l;
        break;
    case sch::eRotate270:
        hot.Y -= l;
        break;
    default:
        hot.X += l;
        break;
    }
    return hot;
}

bool OnSegment(const sch::TLocation& P, const sch::TLocation& A, const sch::TLocation& B) {
    const int64_t cross = int64_t(B.X - A.X) * (P.Y - A.Y) - int64_t(B.Y - A.Y) * (P.X - A.X);
    return cross == 0 && P.X >= std::min(A.X, B.X) && P.X <= std::max(A.X, B.X) &&
           P.Y >= std::min(A.Y, B.Y) && P.Y <= std::max(A.Y, B.Y);
}

// The wires of the highlighted objects' nets: those that reach a highlighted pin, label or
// port, and the wires those reach in turn. A highlighted part lights no wires: its pins are
// not its nets.
std::unordered_set<const void*> LitWires(const TSchSheet& Sheet) {
    std::unordered_set<const void*> lit;
    if (Sheet.Highlighted.empty()) return lit;
    std::vector<sch::TLocation> points;
    std::vector<const TSchWire*> wires;
    std::function<void(const std::vector<InterfacePtr<ISch_BasicContainer>>&)> collect =
        [&](const auto& Children) {
            for (const auto& child : Children) {
                const bool on = Sheet.Highlighted.count(static_cast<const IInterface*>(child.Get())) != 0;
                if (auto* wire = dynamic_cast<const TSchWire*>(child.Get());
                    wire && wire->ObjectId == sch::eWire)
                    wires.push_back(wire);
                else if (auto* pin = dynamic_cast<const TSchPin*>(child.Get()); pin && on)
                    points.push_back(HotSpot(*pin));
                else if (auto* mark = dynamic_cast<const TSchMark*>(child.Get()); mark && on)
                    points.push_back(mark->Location);
                else if (auto* port = dynamic_cast<const TSchPort*>(child.Get()); port && on)
                    points.push_back(port->Location);
                if (auto* component = dynamic_cast<const TSchComponent*>(child.Get()))
                    collect(component->Children);
                if (auto* symbol = dynamic_cast<const TSchSheetSymbol*>(child.Get()))
                    collect(symbol->Children);
            }
        };
    collect(Sheet.Children);
    for (bool grew = true; grew;) {
        grew = false;
        for (const TSchWire* wire : wires) {
            if (lit.count(wire)) continue;
            bool touches = false;
            for (size_t i = 1; i < wire->Vertices.size() && !touches; ++i)
                for (const sch::TLocation& p : points)
                    if (OnSegment(p, wire->Vertices[i - 1], wire->Vertices[i])) {
                        touches = true;
                        break;
                    }
            if (!touches) continue;
            lit.insert(wire);
            points.insert(points.end(), wire->Vertices.begin(), wire->Vertices.end());
            grew = true;
        }
    }
    return lit;
}

class TDrawing {
public:
    TDrawing(QPainter& APainter, const QTransform& ATransform, const TSchSheet& ASheet, bool AMarks,
             const QRectF& AVisible)
        : FPainter(APainter)
        , FTransform(ATransform)
        , FScale(std::hypot(ATransform.m11(), ATransform.m12()))
        , FSheet(ASheet)
        , FMarks(AMarks)
        , FLit(AMarks ? LitWires(ASheet) : std::unordered_set<const void*>())
        , FVisible(AVisible) {}

    void Children(const std::vector<InterfacePtr<ISch_BasicContainer>>& AChildren, bool ASelected) {
        for (const auto& child : AChildren)
            Object(child.Get(), ASelected);
    }

private:
    // Selected objects in their colour; while a navigation highlights objects, those in
    // theirs and the rest faded.
    QColor Colour(const QColor& A, bool Selected) const {
        if (!FMarks) return A;
        if (Selected) return cSelected;
        if (FHighlight) return cHighlighted;
        if (FSheet.Highlighted.empty() || !FSheet.DimOthers) return A;
        QColor faded = A;
        faded.setAlpha(70);
        return faded;
    }

    void Pen(const QColor& Colour, double WidthMils) {
        QPen pen(Colour, std::max(1.0, WidthMils * FScale));
        pen.setCapStyle(Qt::RoundCap);
        FPainter.setPen(pen);
        FPainter.setBrush(Qt::NoBrush);
    }
    // A line in model units.
    void Line(const sch::TLocation& A, const sch::TLocation& B) {
        FPainter.drawLine(FTransform.map(P(A)), FTransform.map(P(B)));
    }
    // Text at a model point, upright, of a height in mils; turned a quarter when Vertical.
    void Text(const sch::TLocation& At, const QString& AText, const QColor& Colour, double Height = 50,
              bool Vertical = false, Qt::Alignment Align = Qt::AlignLeft | Qt::AlignBottom) {
        if (AText.isEmpty()) return;
        const double pixels = Height * FScale;
        // Below this a text is not even a smudge: it is left out.
        if (pixels < cMinTextPixels) return;
        QFont font = FPainter.font();
        font.setPixelSize(std::max(1, int(std::lround(pixels))));
        FPainter.save();
        FPainter.setFont(font);
        FPainter.setPen(Colour);
        const QPointF at = FTransform.map(P(At));
        FPainter.translate(at);
        if (Vertical) FPainter.rotate(-90);
        const QRectF box = FPainter.fontMetrics().boundingRect(AText);
        QPointF origin(0, 0);
        if (Align & Qt::AlignHCenter) origin.rx() -= box.width() / 2;
        if (Align & Qt::AlignRight) origin.rx() -= box.width();
        if (Align & Qt::AlignVCenter) origin.ry() += box.height() / 3;
        FPainter.drawText(origin, AText);
        FPainter.restore();
    }

    // The object's box in the painter's units, grown by Margin mils for texts beside it.
    QRectF Box(ISch_GraphicalObject& AObject, double MarginMils) const {
        const sch::TCoordRect box = AObject.BoundingRectangle();
        return FTransform
            .mapRect(QRectF(QPointF(box.Left, box.Bottom), QPointF(box.Right, box.Top)).normalized())
            .adjusted(-MarginMils * FScale, -MarginMils * FScale, MarginMils * FScale, MarginMils * FScale);
    }
    // An object whose box was never set (all zero) is drawn whole wherever it is.
    static bool HasBox(ISch_GraphicalObject& AObject) {
        const sch::TCoordRect box = AObject.BoundingRectangle();
        return box.Left != 0 || box.Bottom != 0 || box.Right != 0 || box.Top != 0;
    }
    // Objects wholly outside what is shown are not drawn: a large sheet seen in part pays for
    // that part. Boxes cover wires and drawings; texts lie about their anchor, a part's fields
    // may stand well off its body.
    bool Hidden(ISch_BasicContainer* AObject, ISch_GraphicalObject& ADrawn) const {
        if (FVisible.isEmpty() || !HasBox(ADrawn)) return false;
        const int32_t kind = AObject->GetState_ObjectId();
        // A text runs from its anchor, about 40 mils a character at the largest size drawn.
        const double margin = kind == sch::eSchComponent || kind == sch::eSheetSymbol
                                  ? 600 + 40.0 * double(AObject->GetState_DescriptionString().size())
                                  : TextMargin(AObject->GetState_DescriptionString()) / FScale;
        return !Box(ADrawn, margin).intersects(FVisible);
    }
    // How far (painter's units) an object's text may stand off its box.
    double TextMargin(const QString& AText) const { return (250 + 40.0 * double(AText.size())) * FScale; }

    void Object(ISch_BasicContainer* AObject, bool AOwnerSelected) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(AObject, drawn)) return;
        if (Hidden(AObject, *drawn)) return;
        const bool highlighted = FMarks && !FSheet.Highlighted.empty() &&
                                 (FSheet.Highlighted.count(static_cast<const IInterface*>(AObject)) != 0 ||
                                  (!FLit.empty() && FLit.count(dynamic_cast<const TSchWire*>(AObject)) != 0));
        const bool outer = FHighlight;
        FHighlight = FHighlight || highlighted;
        Draw(AObject, drawn, AOwnerSelected);
        FHighlight = outer;
    }

    void Draw(ISch_BasicContainer* AObject, const InterfacePtr<ISch_GraphicalObject>& drawn,
              bool AOwnerSelected) {
        const bool selected = AOwnerSelected || drawn->GetState_Selection();
        // Pins are most of a large sheet's objects: told by their kind, not by a chain of casts.
        if (AObject->GetState_ObjectId() == sch::ePin)
            if (auto* pin = dynamic_cast<TSchPin*>(AObject)) return Pin(*pin, selected);
        if (auto* wire = dynamic_cast<TSchWire*>(AObject)) {
            const bool bus = wire->ObjectId == sch::eBus;
            Pen(Colour(bus ? cBus : cWire, selected), bus ? 12 : FHighlight ? 14 : 6);
            for (size_t i = 1; i < wire->Vertices.size(); ++i)
                Line(wire->Vertices[i - 1], wire->Vertices[i]);
        } else if (auto* mark = dynamic_cast<TSchMark*>(AObject)) {
            Mark(*mark, selected);
        } else if (auto* drawing = dynamic_cast<TSchDrawing*>(AObject)) {
            Shape(*drawing, selected);
        } else if (auto* pin = dynamic_cast<TSchPin*>(AObject)) {
            Pin(*pin, selected);
        } else if (auto* port = dynamic_cast<TSchPort*>(AObject)) {
            Pen(Colour(cPort, selected), 6);
            const sch::TLocation at = port->Location;
            const Qt::Alignment align =
                (port->Orientation == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const bool vertical = port->Orientation % 2 == 1;
            const int32_t along = port->Orientation == 2 ? -40 : 40;
            Text({at.X + along, at.Y}, port->Text, Colour(cPort, selected), 50, vertical, align);
            // Where the signal continues, on the line beside the name.
            if (!port->CrossRef.isEmpty())
                Text(vertical ? sch::TLocation{at.X + 70, at.Y} : sch::TLocation{at.X + along, at.Y - 70},
                     port->CrossRef, Colour(cCrossRef, selected), 40, vertical, align);
            Line({at.X - 15, at.Y - 15}, {at.X + 15, at.Y + 15});
            Line({at.X - 15, at.Y + 15}, {at.X + 15, at.Y - 15});
        } else if (auto* component = dynamic_cast<TSchComponent*>(AObject)) {
            // A part a few pixels wide shows nothing of its pins or texts: its outline stands
            // for it, however many pins it has.
            const QRectF box = Box(*drawn, 0);
            if (HasBox(*drawn) && box.width() < cOutlineOnlyPixels && box.height() < cOutlineOnlyPixels) {
                FPainter.setPen(Qt::NoPen);
                FPainter.setBrush(Colour(cBody, selected));
                FPainter.drawRect(box.adjusted(0, 0, 1, 1));
                return;
            }
            Children(component->Children, selected);
            // Pins not made yet are drawn from the body they share, as made ones are.
            component->EachBodyPin([&](const TSchBodyPin& ABody, const TSchPlacedPin& APlaced) {
                if (ABody.HiddenPower) return;
                const double margin = TextMargin(ABody.Number);
                if (!FVisible.isEmpty() &&
                    !FTransform.mapRect(QRectF(P(APlaced.Location), P(APlaced.Hot)).normalized())
                         .adjusted(-margin, -margin, margin, margin)
                         .intersects(FVisible))
                    return;
                Pin(APlaced.Location, APlaced.Hot, APlaced.Orientation, ABody.Length, ABody.Number, selected);
            });
        } else if (auto* symbol = dynamic_cast<TSchSheetSymbol*>(AObject)) {
            Pen(Colour(cSheet, selected), 8);
            const sch::TLocation top = symbol->Location;
            FPainter.drawRect(QRectF(FTransform.map(P(top)),
                                     FTransform.map(QPointF(top.X + symbol->XSize, top.Y - symbol->YSize)))
                                  .normalized());
            Text({top.X, top.Y + 20}, symbol->SheetName->Text, Colour(cSheet, selected), 60);
            Text({top.X, top.Y - symbol->YSize - 70}, symbol->SheetFileName->Text, Colour(cSheet, selected),
                 50);
            for (const auto& child : symbol->Children)
                if (auto* entry = dynamic_cast<TSchSheetEntry*>(child.Get())) {
                    const bool left = entry->Location.X <= top.X + symbol->XSize / 2;
                    Text({entry->Location.X + (left ? 30 : -30), entry->Location.Y}, entry->Text,
                         Colour(cSheet, selected || entry->Selection), 50, false,
                         (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                }
        } else if (auto* designator = dynamic_cast<TSchDesignator*>(AObject)) {
            if (!designator->Hidden)
                Text(designator->Location, designator->Text, Colour(cText, selected), designator->TextHeight,
                     designator->Orientation % 2 == 1, Qt::AlignHCenter | Qt::AlignVCenter);
        } else if (auto* field = dynamic_cast<TSchParameter*>(AObject)) {
            if (!field->Hidden && field->Name != QLatin1String("Comment"))
                Text(field->Location, field->Text, Colour(cText, selected), field->TextHeight,
                     field->Orientation % 2 == 1, Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }

    void Mark(const TSchMark& AMark, bool Selected) {
        const sch::TLocation at = AMark.Location;
        switch (AMark.ObjectId) {
        case sch::eJunction: {
            FPainter.setPen(Qt::NoPen);
            FPainter.setBrush(Colour(cWire, Selected));
            const double r = std::max(1.5, 20 * FScale);
            FPainter.drawEllipse(FTransform.map(P(at)), r, r);
            break;
        }
        case sch::eNoERC:
            Pen(Colour(cBus, Selected), 6);
            Line({at.X - 25, at.Y - 25}, {at.X + 25, at.Y + 25});
            Line({at.X - 25, at.Y + 25}, {at.X + 25, at.Y - 25});
            break;
        case sch::eBusEntry:
            Pen(Colour(cBus, Selected), 8);
            Line(at, AMark.End);
            break;
        case sch::ePowerObject:
            Pen(Colour(cPower, Selected), 6);
            Line({at.X - 30, at.Y}, {at.X + 30, at.Y});
            Text({at.X, at.Y + 20}, AMark.Text, Colour(cPower, Selected), 50, false,
                 Qt::AlignHCenter | Qt::AlignBottom);
            break;
        case sch::eNetLabel:
            if (AMark.Implied) break;
            Text({at.X, at.Y + 10}, AMark.Text, Colour(cLabel, Selected), 50, AMark.Orientation % 2 == 1,
                 (AMark.Orientation == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
            break;
        default:
            Text(at, AMark.Text, Colour(cBus, Selected), 50, AMark.Orientation % 2 == 1);
            break;
        }
    }

    void Shape(const TSchDrawing& ADrawing, bool Selected) {
        const bool body = ADrawing.Owner && dynamic_cast<TSchComponent*>(ADrawing.Owner);
        Pen(Colour(body ? cBody : cBus, Selected), body ? 10 : 6);
        if (ADrawing.Filled) FPainter.setBrush(cBodyFill);
        const auto& v = ADrawing.Vertices;
        QPainterPath path;
        if (ADrawing.Circle && v.size() == 2) {
            const double r = std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y) * FScale;
            FPainter.drawEllipse(FTransform.map(P(v[0])), r, r);
            return;
        }
        path.moveTo(FTransform.map(P(v.front())));
        for (size_t i = 1; i < v.size(); ++i)
            path.lineTo(FTransform.map(P(v[i])));
        FPainter.drawPath(path);
    }

    void Pin(const TSchPin& APin, bool Selected) {
        if (APin.Hidden) return;
        Pin(APin.Location, HotSpot(APin), APin.Orientation, APin.PinLength, APin.Text, Selected);
    }
    void Pin(const sch::TLocation& ABodyEnd, const sch::TLocation& AHot, sch::TRotationBy90 AOrientation,
             int32_t ALength, const QString& ANumber, bool Selected) {
        // A pin shorter than a pixel is lost in its body's outline.
        if (ALength * FScale < 1) return;
        Pen(Colour(cPin, Selected), FHighlight ? 14 : 6);
        Line(ABodyEnd, AHot);
        const bool vertical = AOrientation == sch::eRotate90 || AOrientation == sch::eRotate270;
        const sch::TLocation middle{(ABodyEnd.X + AHot.X) / 2, (ABodyEnd.Y + AHot.Y) / 2};
        Text({middle.X + (vertical ? -10 : 0), middle.Y + (vertical ? 0 : 10)}, ANumber,
             Colour(cPin, Selected), 35, vertical, Qt::AlignHCenter | Qt::AlignBottom);
    }

    QPainter& FPainter;
    const QTransform& FTransform;
    double FScale;
    const TSchSheet& FSheet;
    // Selection and highlight are drawn on screen only, never on a printout.
    const bool FMarks;
    const std::unordered_set<const void*> FLit;
    const QRectF FVisible;
    bool FHighlight = false;
};

} // namespace

QTransform TSchPainter::FitSheet(const TSchSheet& Sheet, const QRectF& Target) {
    const double w = std::max(1, Sheet.Width), h = std::max(1, Sheet.Height);
    const double scale = std::min(Target.width() / w, Target.height() / h);
    const double dx = Target.left() + (Target.width() - w * scale) / 2;
    const double dy = Target.top() + (Target.height() - h * scale) / 2;
    // Model Y runs up from the bottom edge; the painter's runs down.
    return QTransform(scale, 0, 0, -scale, dx, dy + h * scale);
}

void TSchPainter::PaintTitleBlock(QPainter& Painter, const TSchSheet& Sheet, const QTransform& Transform) {
    // KiCad's page frame: a border 10 mm inside the paper, the title block in its bottom right
    // corner (110 mm by 32 mm, mils here): comments, company, title, then size, date and
    // revision, then the file's name.
    const int32_t margin = 394, width = 4331, row = 197;
    const QRectF border =
        Transform.mapRect(QRectF(margin, margin, Sheet.Width - 2 * margin, Sheet.Height - 2 * margin));
    const QFileInfo file(Sheet.Path);
    struct TRow {
        QString Text;
        int32_t Rows; // its height in rows
    };
    std::vector<TRow> rows;
    for (const QString& comment : Sheet.Comments)
        if (!comment.isEmpty()) rows.push_back({comment, 1});
    rows.push_back({Sheet.Company, 1});
    rows.push_back({QStringLiteral("Title: ") + Sheet.Title, 2});
    rows.push_back(
        {QStringLiteral("Size: %1    Date: %2    Rev: %3").arg(Sheet.PaperName, Sheet.Date, Sheet.Revision),
         1});
    rows.push_back({QStringLiteral("File: ") + file.fileName(), 1});
    int32_t height = 0;
    for (const TRow& r : rows)
        height += r.Rows * row;
    Painter.setPen(QPen(cBorder, 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(border);
    const int32_t left = Sheet.Width - margin - width;
    int32_t top = margin + height;
    for (const TRow& r : rows) {
        const QRectF box = Transform.mapRect(QRectF(left, top - r.Rows * row, width, r.Rows * row));
        Painter.setPen(QPen(cBorder, 1));
        Painter.drawRect(box);
        if (!r.Text.isEmpty() && box.height() >= 4) {
            QFont font = Painter.font();
            font.setPixelSize(std::max(1, int(box.height() / r.Rows * 0.6)));
            font.setBold(r.Rows > 1);
            Painter.setFont(font);
            Painter.setPen(cText);
            Painter.drawText(box.adjusted(box.height() / r.Rows * 0.3, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter, r.Text);
        }
        top -= r.Rows * row;
    }
}

void TSchPainter::Paint(QPainter& Painter, const TSchSheet& Sheet, const QTransform& Transform, bool Marks,
                        const QRectF& Visible) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper = Transform.mapRect(QRectF(0, 0, Sheet.Width, Sheet.Height));
    Painter.fillRect(paper, cPaper);
    PaintTitleBlock(Painter, Sheet, Transform);
    TDrawing(Painter, Transform, Sheet, Marks, Visible).Children(Sheet.Children, false);
    Painter.restore();
}

TSchSheetView::TSchSheetView(std::function<TSchSheet*()> ASource, QWidget* AParent)
    : QWidget(AParent)
    , FSource(std::move(ASource)) {
    setObjectName(QStringLiteral("SchSheetView"));
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("Zoom", FZoom);
}

TSchSheetView::~TSchSheetView() = default;

QTransform TSchSheetView::Transform(const TSchSheet& Sheet) const {
    QTransform fit = TSchPainter::FitSheet(Sheet, QRectF(rect()));
    // Zoom about the view's centre, then pan in pixels.
    const QPointF c = QRectF(rect()).center();
    QTransform zoom;
    zoom.translate(c.x() + FPan.x(), c.y() + FPan.y());
    zoom.scale(FZoom, FZoom);
    zoom.translate(-c.x(), -c.y());
    return fit * zoom;
}

void TSchSheetView::SetZoom(double AZoom, const QPointF& AAround) {
    const double zoom = std::clamp(AZoom, 0.25, 64.0);
    // The point under AAround stays where it is.
    const QPointF c = QRectF(rect()).center();
    const QPointF offset = AAround - c - FPan;
    FPan -= offset * (zoom / FZoom - 1);
    FZoom = zoom;
    ZoomChanged();
}

void TSchSheetView::ZoomTo(const QRectF& AModelRect) {
    TSchSheet* sheet = FSource ? FSource() : nullptr;
    if (!sheet || rect().isEmpty()) return;
    const QRectF target = TSchPainter::FitSheet(*sheet, QRectF(rect())).mapRect(AModelRect);
    const QPointF c = QRectF(rect()).center();
    // A point or a line zooms as far as a small square about it would.
    const double w = std::max(target.width(), 8.0), h = std::max(target.height(), 8.0);
    FZoom = std::clamp(std::min(0.5 * width() / w, 0.5 * height() / h), 1.0, 8.0);
    FPan = -(target.center() - c) * FZoom;
    ZoomChanged();
}

void TSchSheetView::ZoomChanged() {
    // Other modules (the host, its tests) read the zoom as the view's property.
    setProperty("Zoom", FZoom);
    update();
}

QString TSchSheetView::BannerText() const {
    if (FSource && FSource()) return QString();
    const QString reason = Problem ? Problem() : QString();
    return QStringLiteral("The sheet cannot be shown: %1")
        .arg(reason.isEmpty() ? QStringLiteral("its file could not be read.") : reason);
}

void TSchSheetView::paintEvent(QPaintEvent* AEvent) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(200, 200, 200));
    if (TSchSheet* sheet = FSource ? FSource() : nullptr) {
        TSchPainter::Paint(painter, *sheet, Transform(*sheet), true, QRectF(AEvent->rect()));
        ShowProblemBanner(*this, painter, QString());
        return;
    }
    ShowProblemBanner(*this, painter, BannerText());
}

void TSchSheetView::wheelEvent(QWheelEvent* AEvent) {
    const double steps = AEvent->angleDelta().y() / 120.0;
    SetZoom(FZoom * std::pow(1.25, steps), AEvent->position());
    AEvent->accept();
}

void TSchSheetView::mousePressEvent(QMouseEvent* AEvent) {
    FPressed = FLast = AEvent->pos();
    FDragged = false;
}

void TSchSheetView::mouseMoveEvent(QMouseEvent* AEvent) {
    if (!(AEvent->buttons() & Qt::LeftButton)) return;
    if ((AEvent->pos() - FPressed).manhattanLength() > 4) FDragged = true;
    if (FDragged) {
        FPan += AEvent->pos() - FLast;
        update();
    }
    FLast = AEvent->pos();
}

void TSchSheetView::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (!FDragged && AEvent->button() == Qt::LeftButton) Select(ObjectAt(AEvent->pos()));
    FDragged = false;
}

void TSchSheetView::contextMenuEvent(QContextMenuEvent* AEvent) {
    ISch_GraphicalObject* object = ObjectAt(AEvent->pos());
    Select(object);
    const std::unique_ptr<QMenu> menu = BuildSheetContextMenu(SheetPath, object, this);
    InterfacePtr<ISch_Component> component;
    if (const InterfacePtr<IWorkspaceEmbeddedTools> tools = WorkspaceEmbeddedTools();
        tools && Supports(object, component)) {
        QAction* separator = menu->actions().isEmpty() ? nullptr : menu->addSeparator();
        if (!AddProcessorEntries(*menu, *component, *tools) && separator) menu->removeAction(separator);
    }
    if (!menu->actions().isEmpty()) menu->exec(AEvent->globalPos());
}

ISch_GraphicalObject* TSchSheetView::ObjectAt(const QPoint& APoint) {
    TSchSheet* sheet = FSource ? FSource() : nullptr;
    if (!sheet) return nullptr;
    bool invertible = false;
    const QPointF at = Transform(*sheet).inverted(&invertible).map(QPointF(APoint));
    if (!invertible) return nullptr;
    ISch_GraphicalObject* best = nullptr;
    double bestArea = 0;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(child, drawn)) continue;
        const sch::TCoordRect box = drawn->BoundingRectangle();
        // Thin objects (wires) are hit within a few mils.
        const double slack = 15;
        if (at.x() < box.Left - slack || at.x() > box.Right + slack || at.y() < box.Bottom - slack ||
            at.y() > box.Top + slack)
            continue;
        const double area = double(box.Right - box.Left + 1) * (box.Top - box.Bottom + 1);
        if (!best || area < bestArea) best = drawn.Get(), bestArea = area;
    }
    return best;
}

void TSchSheetView::Select(ISch_GraphicalObject* AObject) {
    if (TSchSheet* sheet = FSource ? FSource() : nullptr)
        for (const auto& child : sheet->Children) {
            InterfacePtr<ISch_GraphicalObject> drawn;
            if (Supports(child, drawn)) drawn->SetState_Selection(drawn.Get() == AObject);
        }
    update();
}

} // namespace sch_editor
