#include "editors/sch/SchView.h"

#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPointer>
#include <QStaticText>
#include <QWheelEvent>

#include "editors/sch/SchContextMenu.h"
#include "editors/sch/SchProcessorMenu.h"
#include "rtl/controls/widgets/ProblemBanner.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/util/Rt_KicadNames.h"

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
// Below this height in pixels a text is left out; below the readable one it is drawn as a
// mark of its length, not shaped.
constexpr double cMinTextPixels = 3;
constexpr double cReadableTextPixels = 5;
// A body of at least this many pins placed more than once is drawn once per paint, turn and
// colour into a picture its placements share, up to this many pixels a picture and in all.
constexpr size_t cSharedPinsAtLeast = 16;
constexpr qint64 cSharedPicturePixels = qint64(2048) * 2048;
constexpr qint64 cSharedPicturesPixels = qint64(6000) * 6000;
// On screen a paint that took this long draws the rest without texts, and at twice it the
// rest of the parts as their outlines: a window crowded with pins and texts still shows at
// once (zoomed in further, fewer stand in it and all are drawn).
constexpr qint64 cFrameBudgetMs = 200;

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
// A text as KiCad's markup draws it: "~{...}" overlined, "^{...}" and "_{...}" written inline
// without their braces; the characters overlined, by their place in the text shown. Read in
// one pass, whatever the braces.
struct TMarkup {
    QString Shown;
    std::vector<std::pair<qsizetype, qsizetype>> Overbars; // [from, to) of Shown
};

TMarkup Markup(const QString& AText) {
    TMarkup m;
    if (!AText.contains(u'{')) {
        m.Shown = AText;
        return m;
    }
    m.Shown.reserve(AText.size());
    // The depth of braces within a marked run, and where an overbar began (-1: none open).
    int depth = 0;
    qsizetype overbar = -1;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        const QChar next = i + 1 < AText.size() ? AText[i + 1] : QChar();
        if (depth == 0 && next == u'{' && (c == u'~' || c == u'^' || c == u'_')) {
            if (c == u'~') overbar = m.Shown.size();
            depth = 1;
            ++i;
            continue;
        }
        if (depth > 0 && c == u'{') ++depth;
        if (depth > 0 && c == u'}' && --depth == 0) {
            if (overbar >= 0) m.Overbars.emplace_back(overbar, m.Shown.size());
            overbar = -1;
            continue;
        }
        m.Shown += c;
    }
    if (overbar >= 0) m.Overbars.emplace_back(overbar, m.Shown.size());
    return m;
}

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
             const QRectF& AVisible, bool AHighlight = false, const TPlacementTexts* APlacement = nullptr)
        : FPainter(APainter)
        , FTransform(ATransform)
        , FScale(std::hypot(ATransform.m11(), ATransform.m12()))
        , FSheet(ASheet)
        , FMarks(AMarks)
        , FLit(AMarks && !AHighlight ? LitWires(ASheet) : std::unordered_set<const void*>())
        , FVisible(AVisible)
        , FHighlight(AHighlight)
        , FPlacement(APlacement) {
        FClock.start();
    }

    void Children(const std::vector<InterfacePtr<ISch_BasicContainer>>& AChildren, bool ASelected) {
        for (const auto& child : AChildren)
            Object(child.Get(), ASelected);
    }

private:
    // How much of what remains is drawn: all (2), all but texts (1), parts as outlines (0).
    int Detail() {
        if (FMarks && FDetail > 0 && (++FDetailChecks & 63) == 0)
            FDetail = FClock.elapsed() < cFrameBudgetMs ? 2 : FClock.elapsed() < 2 * cFrameBudgetMs ? 1 : 0;
        return FDetail;
    }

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

    // The pen changes only where its colour or width does: a sheet's objects mostly share one.
    void Pen(const QColor& Colour, double WidthMils, Qt::PenStyle Style = Qt::SolidLine) {
        const double width = std::max(1.0, WidthMils * FScale);
        if (!FPenSet || FPenColour != Colour || FPenWidth != width || FPenStyle != Style) {
            QPen pen(Colour, width, Style);
            pen.setCapStyle(Qt::RoundCap);
            FPainter.setPen(pen);
            FPenColour = Colour;
            FPenWidth = width;
            FPenStyle = Style;
            FPenSet = true;
        }
        FPainter.setBrush(Qt::NoBrush);
    }
    static Qt::PenStyle PenStyleOf(sch::TLineStyle AStyle) {
        return AStyle == sch::eLineStyleDashed   ? Qt::DashLine
               : AStyle == sch::eLineStyleDotted ? Qt::DotLine
                                                 : Qt::SolidLine;
    }
    // A line in model units.
    void Line(const sch::TLocation& A, const sch::TLocation& B) {
        FPainter.drawLine(FTransform.map(P(A)), FTransform.map(P(B)));
    }

    // A text laid out once per paint at its size and direction, and reused wherever it stands
    // again: its glyphs, its box (pixels) and the lines over its overlined characters (from the
    // box's top left).
    struct TShaped {
        QString Shown;
        std::vector<QStaticText> Lines; // the glyphs of each line
        double LineSpacing = 0;
        QSizeF Size;
        std::vector<QLineF> Overbars;
    };
    struct TTexts {
        std::map<int, QFont> Fonts;
        QHash<std::pair<QString, int>, TShaped> Shaped;
    };
    const QFont& FontOf(int Pixels) {
        auto [at, added] = FTexts->Fonts.try_emplace(Pixels);
        if (added) {
            at->second = FPainter.font();
            at->second.setPixelSize(Pixels);
        }
        return at->second;
    }
    const TShaped& Shaped(const QString& AText, int Pixels, bool Vertical) {
        const std::pair<QString, int> key(AText, Vertical ? -Pixels : Pixels);
        if (const auto found = FTexts->Shaped.constFind(key); found != FTexts->Shaped.constEnd())
            return *found;
        const TMarkup markup = Markup(AText);
        const QFont& font = FontOf(Pixels);
        const QFontMetricsF metrics(font);
        TShaped shaped;
        shaped.Shown = markup.Shown;
        const QStringList lines = markup.Shown.split(u'\n');
        double width = 0;
        for (const QString& line : lines) {
            width = std::max(width, metrics.horizontalAdvance(line));
            QStaticText& glyphs = shaped.Lines.emplace_back(line);
            glyphs.setTextFormat(Qt::PlainText);
            glyphs.prepare(Vertical ? QTransform().rotate(-90) : QTransform(), font);
        }
        shaped.LineSpacing = metrics.lineSpacing();
        shaped.Size = QSizeF(width, metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
        for (const auto& [from, to] : markup.Overbars) {
            const qsizetype lineStart = from > 0 ? markup.Shown.lastIndexOf(u'\n', from - 1) + 1 : 0;
            const double y = markup.Shown.left(from).count(u'\n') * metrics.lineSpacing() +
                             std::max(1.0, metrics.ascent() - metrics.capHeight() - 1);
            const double x0 = metrics.horizontalAdvance(markup.Shown.mid(lineStart, from - lineStart));
            const double x1 = metrics.horizontalAdvance(markup.Shown.mid(lineStart, to - lineStart));
            shaped.Overbars.emplace_back(x0, y, x1, y);
        }
        return *FTexts->Shaped.insert(key, shaped);
    }

    // Text at a model point, upright, of a height in mils; turned a quarter when Vertical. The
    // alignment places the text's box about the point.
    void Text(const sch::TLocation& At, const QString& AText, const QColor& Colour, double Height = 50,
              bool Vertical = false, Qt::Alignment Align = Qt::AlignLeft | Qt::AlignBottom) {
        if (AText.isEmpty()) return;
        const double pixels = Height * FScale;
        // Below this a text is not even a smudge: it is left out.
        if (pixels < cMinTextPixels || Detail() < 2) return;
        const QPointF at = FTransform.map(P(At));
        // Where the box's top left corner stands from the point, in the text's own direction.
        const auto corner = [&](const QSizeF& Box) {
            QPointF origin(0, -Box.height());
            if (Align & Qt::AlignHCenter) origin.rx() -= Box.width() / 2;
            if (Align & Qt::AlignRight) origin.rx() -= Box.width();
            if (Align & Qt::AlignVCenter) origin.ry() += Box.height() / 2;
            if (Align & Qt::AlignTop) origin.ry() += Box.height();
            return origin;
        };
        const QTransform world = FPainter.worldTransform();
        if (pixels < cReadableTextPixels) {
            // Too small to read: a faint line as long as each line of the text would be, in its
            // colour (a note of several lines is as tall as its lines, as wide as the longest).
            const QStringList lines = AText.split(u'\n');
            qsizetype longest = 0;
            for (const QString& line : lines)
                longest = std::max(longest, line.size());
            const QSizeF box(0.6 * pixels * double(longest), pixels * double(lines.size()));
            QColor faint = Colour;
            faint.setAlpha(Colour.alpha() / 3);
            Pen(faint, 0);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QPointF from = corner(box) + QPointF(0, pixels * (double(i) + 0.5));
                const QPointF to = from + QPointF(0.6 * pixels * double(lines[i].size()), 0);
                if (Vertical)
                    FPainter.drawLine(at + QPointF(from.y(), -from.x()), at + QPointF(to.y(), -to.x()));
                else
                    FPainter.drawLine(at + from, at + to);
            }
            return;
        }
        const int size = std::max(1, int(std::lround(pixels)));
        const TShaped& shaped = Shaped(AText, size, Vertical);
        const QPointF origin = corner(shaped.Size);
        if (FFontPixels != size) {
            FPainter.setFont(FontOf(size));
            FFontPixels = size;
        }
        Pen(Colour, 0);
        if (Vertical) {
            FPainter.translate(at);
            FPainter.rotate(-90);
        }
        const QPointF topLeft = Vertical ? origin : at + origin;
        // Laid-out glyphs are the screen's; a picture, a printer or a PDF records the text itself.
        if (FPainter.paintEngine() && FPainter.paintEngine()->type() == QPaintEngine::Raster)
            for (size_t line = 0; line < shaped.Lines.size(); ++line)
                FPainter.drawStaticText(topLeft + QPointF(0, double(line) * shaped.LineSpacing),
                                        shaped.Lines[line]);
        else
            FPainter.drawText(QRectF(topLeft, shaped.Size), Qt::AlignLeft | Qt::AlignTop, shaped.Shown);
        if (!shaped.Overbars.empty()) {
            Pen(Colour, std::max(1.0, pixels / 12) / FScale);
            for (const QLineF& bar : shaped.Overbars)
                FPainter.drawLine(bar.translated(topLeft));
        }
        if (Vertical) FPainter.setWorldTransform(world);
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
        if (!drawn->GetState_EnableDraw() || Hidden(AObject, *drawn)) return;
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
            const double width = bus ? 12 : FHighlight ? 14 : 6;
            Pen(Colour(bus ? cBus : cWire, selected), width, PenStyleOf(wire->LineStyle));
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
            // The port's mark in its own colour, not its texts' last pen.
            Pen(Colour(cPort, selected), 6);
            Line({at.X - 15, at.Y - 15}, {at.X + 15, at.Y + 15});
            Line({at.X - 15, at.Y + 15}, {at.X + 15, at.Y - 15});
        } else if (auto* component = dynamic_cast<TSchComponent*>(AObject)) {
            // A part a few pixels wide shows nothing of its pins or texts: its outline stands
            // for it, however many pins it has.
            const QRectF box = Box(*drawn, 0);
            if (HasBox(*drawn) && box.width() < cOutlineOnlyPixels && box.height() < cOutlineOnlyPixels) {
                FPainter.setPen(Qt::NoPen);
                FPenSet = false;
                FPainter.setBrush(Colour(cBody, selected));
                FPainter.drawRect(box.adjusted(0, 0, 1, 1));
                return;
            }
            // Past the paint's budget a part is its box's outline.
            if (HasBox(*drawn) && Detail() == 0) {
                Pen(Colour(cBody, selected), 0);
                FPainter.drawRect(box);
                return;
            }
            // The pins from the body's shared picture where it has one, made or not; else pins
            // not made yet are drawn from the body they share, as made ones are.
            // A placement that shows another unit draws that unit's pin texts, each pin apart.
            const auto* other = OtherUnitPins(*component);
            const TBody* shared = other ? nullptr : SharedBody(*component, selected);
            for (const auto& child : component->Children)
                if (!shared || child->GetState_ObjectId() != sch::ePin) Object(child.Get(), selected);
            if (shared && SharedPins(*component, *shared, selected)) return;
            component->EachBodyPin([&](const TSchBodyPin& ABody, const TSchPlacedPin& APlaced) {
                if (ABody.HiddenPower || !ABody.Texts.Drawn || Detail() == 0) return;
                const double margin = TextMargin(ABody.Name) + TextMargin(ABody.Number);
                if (!FVisible.isEmpty() &&
                    !FTransform.mapRect(QRectF(P(APlaced.Location), P(APlaced.Hot)).normalized())
                         .adjusted(-margin, -margin, margin, margin)
                         .intersects(FVisible))
                    return;
                const auto [number, name] = ShownPin(other, ABody.Number, ABody.Name);
                Pin(APlaced.Location, APlaced.Hot, APlaced.Orientation, ABody.Length, number, name,
                    ABody.Texts, selected);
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
                Text(designator->Location, ShownReference(*designator), Colour(cText, selected),
                     designator->TextHeight, Upright(*designator), Justified(*designator));
        } else if (auto* field = dynamic_cast<TSchParameter*>(AObject)) {
            if (!field->Hidden && field->Name != QLatin1String("Comment"))
                Text(field->Location, field->Text, Colour(cText, selected), field->TextHeight,
                     Upright(*field), Justified(*field));
        }
    }

    // The designator as the placement shown names it (the sheet's own where none is chosen,
    // with its unit's letter where the symbol has several: "U1A", as KiCad shows it).
    QString ShownReference(const TSchDesignator& ADesignator) const {
        const auto* component = dynamic_cast<const TSchComponent*>(ADesignator.Owner);
        if (!component) return ADesignator.Text;
        if (FPlacement)
            if (const auto found = FPlacement->References.find(component->UniqueId);
                found != FPlacement->References.end())
                return found->second;
        return component->Parts > 1 ? ADesignator.Text + KicadUnitLetters(component->CurrentPartId)
                                    : ADesignator.Text;
    }

    // Whether a field reads upwards: its angle is in its symbol's frame, so a symbol turned a
    // quarter turns its fields with it (a field at 90 of a symbol at 90 reads across), as KiCad
    // shows them; a mirror turns none.
    // How a field's text stands about its place, as KiCad justifies it through its symbol.
    template <class Field> static Qt::Alignment Justified(const Field& AField) {
        int32_t along = 0, across = 0;
        AField.DrawnJustification(along, across);
        return (along > 0   ? Qt::AlignLeft
                : along < 0 ? Qt::AlignRight
                            : Qt::AlignHCenter) |
               (across > 0   ? Qt::AlignBottom
                : across < 0 ? Qt::AlignTop
                             : Qt::AlignVCenter);
    }
    template <class Field> static bool Upright(const Field& AField) {
        const auto* component = dynamic_cast<const TSchComponent*>(AField.Owner);
        return (AField.Orientation + (component ? component->BodyPins.Frame.QuarterTurns : 0)) % 2 == 1;
    }

    void Mark(const TSchMark& AMark, bool Selected) {
        const sch::TLocation at = AMark.Location;
        switch (AMark.ObjectId) {
        case sch::eJunction: {
            FPainter.setPen(Qt::NoPen);
            FPenSet = false;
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
        Pen(Colour(body ? cBody : cBus, Selected), body ? 10 : 6, PenStyleOf(ADrawing.LineStyle));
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
        if (APin.Hidden || !APin.Texts.Drawn) return;
        const auto* component = dynamic_cast<const TSchComponent*>(APin.Owner);
        const auto [number, name] =
            ShownPin(component ? OtherUnitPins(*component) : nullptr, APin.Text, APin.PinName);
        Pin(APin.Location, HotSpot(APin), APin.Orientation, APin.PinLength, number, name, APin.Texts,
            Selected);
    }
    // The pins' texts of the other unit the placement shown takes for the component; nil where
    // it shows the sheet's unit.
    const std::map<QString, std::pair<QString, QString>>*
    OtherUnitPins(const TSchComponent& AComponent) const {
        if (!FPlacement) return nullptr;
        const auto found = FPlacement->Pins.find(AComponent.UniqueId);
        return found == FPlacement->Pins.end() ? nullptr : &found->second;
    }
    // A pin's number and name as shown: the other unit's pin at its place, where there is one.
    static std::pair<QString, QString> ShownPin(const std::map<QString, std::pair<QString, QString>>* AOther,
                                                const QString& ANumber, const QString& AName) {
        if (AOther)
            if (const auto found = AOther->find(ANumber); found != AOther->end()) return found->second;
        return {ANumber, AName};
    }
    // A pin's line from its body end to its connection point, its number at the line's middle
    // and its name inside the body at the symbol's offset (above the line where that is 0, the
    // number then below it), as KiCad draws them.
    void Pin(const sch::TLocation& ABodyEnd, const sch::TLocation& AHot, sch::TRotationBy90 AOrientation,
             int32_t ALength, const QString& ANumber, const QString& AName, const TSchPinTexts& ATexts,
             bool Selected) {
        // A pin shorter than a pixel is lost in its body's outline.
        if (ALength * FScale < 1) return;
        Pen(Colour(cPin, Selected), FHighlight ? 14 : 6);
        Line(ABodyEnd, AHot);
        const bool vertical = AOrientation == sch::eRotate90 || AOrientation == sch::eRotate270;
        const sch::TLocation middle{(ABodyEnd.X + AHot.X) / 2, (ABodyEnd.Y + AHot.Y) / 2};
        const QColor colour = Colour(cPin, Selected);
        const bool inside = ATexts.NameOffset > 0;
        // Above the line (left of a vertical one), or below it (right of it).
        const auto beside = [&](bool Above) {
            const int32_t gap = Above ? 10 : -10;
            return vertical ? sch::TLocation{middle.X - gap, middle.Y}
                            : sch::TLocation{middle.X, middle.Y + gap};
        };
        if (ATexts.ShowNumber)
            Text(beside(true), ANumber, colour, ATexts.NumberHeight, vertical,
                 Qt::AlignHCenter | Qt::AlignBottom);
        if (!ATexts.ShowName || AName.isEmpty()) return;
        if (!inside) {
            // The number moves below the line for the name above it.
            return Text(beside(true), AName, colour, ATexts.NameHeight, vertical,
                        Qt::AlignHCenter | Qt::AlignBottom);
        }
        // Into the body from the body end: the way from the connection point to the body end.
        const int32_t dx = (ABodyEnd.X > AHot.X) - (ABodyEnd.X < AHot.X),
                      dy = (ABodyEnd.Y > AHot.Y) - (ABodyEnd.Y < AHot.Y);
        const sch::TLocation at{ABodyEnd.X + dx * ATexts.NameOffset, ABodyEnd.Y + dy * ATexts.NameOffset};
        // A vertical text reads upwards: a name running up into the body starts at its point.
        const bool forward = vertical ? dy > 0 : dx > 0;
        Text(at, AName, Colour(cText, Selected), ATexts.NameHeight, vertical,
             (forward ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }

    // The placements of each body in each turn on the sheet, counted once per paint: the same
    // on every part of the window, so that each placement is drawn alike wherever it is seen.
    using TTurnedBody = std::tuple<const void*, int32_t, bool, bool>;
    static TTurnedBody TurnedBody(const TSchComponent& AComponent) {
        const TSymbolFrame& frame = AComponent.BodyPins.Frame;
        const auto& body = AComponent.BodyPins.Pins ? AComponent.BodyPins.Pins : AComponent.MadeFrom;
        return {body.get(), frame.QuarterTurns, frame.MirrorX, frame.MirrorY};
    }
    int Placements(const TSchComponent& AComponent) {
        if (!FPlacementsCounted) {
            FPlacementsCounted = true;
            for (const auto& child : FSheet.Children)
                if (child->GetState_ObjectId() == sch::eSchComponent)
                    if (const auto* component = dynamic_cast<const TSchComponent*>(child.Get()))
                        if (const auto* body = std::get<0>(TurnedBody(*component));
                            body && static_cast<const TBody*>(body)->size() >= cSharedPinsAtLeast)
                            ++FPlacements[TurnedBody(*component)];
        }
        const auto found = FPlacements.find(TurnedBody(AComponent));
        return found == FPlacements.end() ? 0 : found->second;
    }

    // The body whose shared picture draws the placement's pins: its pins not made yet, or made
    // and standing as the body places them, none of them highlighted; none for a small body, one
    // placed once in that turn, or on paper.
    using TBody = std::vector<TSchBodyPin>;
    const TBody* SharedBody(const TSchComponent& AComponent, bool Selected) {
        const auto& body = AComponent.BodyPins.Pins ? AComponent.BodyPins.Pins : AComponent.MadeFrom;
        if (!FMarks || Selected || !body || body->size() < cSharedPinsAtLeast || Placements(AComponent) < 2)
            return nullptr;
        if (AComponent.BodyPins.Pins) return body.get();
        // Made pins: as many as the body's, the first and the last where the body places them.
        const TSchPin* first = nullptr;
        const TSchPin* last = nullptr;
        size_t count = 0;
        for (const auto& child : AComponent.Children) {
            if (child->GetState_ObjectId() != sch::ePin) continue;
            if (++count == 1 || count == body->size()) {
                const auto* pin = dynamic_cast<const TSchPin*>(child.Get());
                if (!pin) return nullptr;
                (count == 1 ? first : last) = pin;
            }
            if (!FSheet.Highlighted.empty() &&
                FSheet.Highlighted.count(static_cast<const IInterface*>(child.Get())))
                return nullptr;
        }
        const auto placed = [&](const TSchPin* APin, const TSchBodyPin& ABody) {
            const TSchPlacedPin at = PlaceBodyPin(ABody, AComponent.BodyPins.Frame);
            return APin && APin->Location.X == at.Location.X && APin->Location.Y == at.Location.Y &&
                   APin->Orientation == at.Orientation && APin->Text == ABody.Number &&
                   APin->PinName == ABody.Name;
        };
        return count == body->size() && placed(first, body->front()) && placed(last, body->back())
                   ? body.get()
                   : nullptr;
    }

    // The pins of a placement from the picture its body's placements of the same turn share;
    // false where it is drawn pin by pin (a picture too large).
    bool SharedPins(const TSchComponent& AComponent, const TBody& ABody, bool Selected) {
        const TBody* const body = &ABody;
        const TSymbolFrame& frame = AComponent.BodyPins.Frame;
        const TPictureKey key{
            body,      frame.QuarterTurns, frame.MirrorX, frame.MirrorY, Colour(cPin, Selected).rgba(),
            FHighlight};
        TPicture& picture = FPictures[key];
        if (picture.Failed) return false;
        const QPointF anchor = FTransform.map(P(frame.Anchor));
        if (picture.Image.isNull()) {
            // The body's pins about the anchor in pixels, with room for their texts.
            const QTransform linear(FTransform.m11(), FTransform.m12(), FTransform.m21(), FTransform.m22(), 0,
                                    0);
            QRectF box;
            double margin = 0;
            for (const TSchBodyPin& pin : *body) {
                const TSchPlacedPin placed = PlaceBodyPin(pin, frame);
                const sch::TLocation a{placed.Location.X - frame.Anchor.X,
                                       placed.Location.Y - frame.Anchor.Y},
                    b{placed.Hot.X - frame.Anchor.X, placed.Hot.Y - frame.Anchor.Y};
                box |= QRectF(P(a), P(b)).normalized();
                margin = std::max(margin, TextMargin(pin.Name) + TextMargin(pin.Number));
            }
            const QRect pixels =
                linear.mapRect(box).adjusted(-margin, -margin, margin, margin).toAlignedRect();
            const qint64 area = qint64(pixels.width()) * pixels.height();
            if (pixels.isEmpty() || area > cSharedPicturePixels ||
                FPicturePixels + area > cSharedPicturesPixels) {
                picture.Failed = true;
                return false;
            }
            FPicturePixels += area;
            picture.Image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            picture.Image.fill(Qt::transparent);
            picture.Anchor = -pixels.topLeft();
            QPainter painter(&picture.Image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(FPainter.font());
            const QTransform place = QTransform::fromTranslate(-frame.Anchor.X, -frame.Anchor.Y) * linear *
                                     QTransform::fromTranslate(picture.Anchor.x(), picture.Anchor.y());
            TDrawing pins(painter, place, FSheet, FMarks, QRectF(), FHighlight);
            pins.FTexts = FTexts;
            for (const TSchBodyPin& pin : *body)
                if (!pin.HiddenPower && pin.Texts.Drawn) {
                    const TSchPlacedPin placed = PlaceBodyPin(pin, frame);
                    pins.Pin(placed.Location, placed.Hot, placed.Orientation, pin.Length, pin.Number,
                             pin.Name, pin.Texts, Selected);
                }
        }
        const QPoint at = (anchor - QPointF(picture.Anchor)).toPoint();
        if (FVisible.isEmpty() || QRectF(at, picture.Image.size()).intersects(FVisible))
            FPainter.drawImage(at, picture.Image);
        return true;
    }
    struct TPictureKey {
        const void* Body;
        int32_t QuarterTurns;
        bool MirrorX, MirrorY;
        QRgb Colour;
        bool Highlight;
        auto operator<=>(const TPictureKey&) const = default;
    };
    struct TPicture {
        bool Failed = false;
        QImage Image;
        QPoint Anchor; // where the placement's anchor stands in it
    };

    QPainter& FPainter;
    const QTransform& FTransform;
    double FScale;
    const TSchSheet& FSheet;
    // Selection and highlight are drawn on screen only, never on a printout.
    const bool FMarks;
    const std::unordered_set<const void*> FLit;
    const QRectF FVisible;
    bool FHighlight = false;
    const TPlacementTexts* FPlacement;
    bool FPenSet = false;
    QColor FPenColour;
    double FPenWidth = 0;
    Qt::PenStyle FPenStyle = Qt::SolidLine;
    int FFontPixels = 0;
    // The texts this paint shaped, shared with the pictures it makes.
    TTexts FOwnTexts;
    TTexts* FTexts = &FOwnTexts;
    std::map<TPictureKey, TPicture> FPictures;
    qint64 FPicturePixels = 0;
    bool FPlacementsCounted = false;
    std::map<TTurnedBody, int> FPlacements;
    QElapsedTimer FClock;
    int FDetail = 2;
    unsigned FDetailChecks = 0;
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
                        const QRectF& Visible, const TPlacementTexts* Placement) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper = Transform.mapRect(QRectF(0, 0, Sheet.Width, Sheet.Height));
    Painter.fillRect(paper, cPaper);
    PaintTitleBlock(Painter, Sheet, Transform);
    TDrawing(Painter, Transform, Sheet, Marks, Visible, false, Placement).Children(Sheet.Children, false);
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

TSchSheetView::~TSchSheetView() {
    if (FPick) FPick->quit();
}

TSchSheetView* TSchSheetView::Showing(const TSchSheet* ASheet) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<TSchSheetView*>(widget);
            view && view->isVisible() && view->FSource && view->FSource() == ASheet)
            return view;
    return nullptr;
}

bool TSchSheetView::PickLocation(const QString& APrompt, sch::TLocation& AAt) {
    if (FPick) throw Exception(QStringLiteral("The sheet's view already waits for a place to be picked"));
    QPointer<TSchSheetView> self(this);
    QEventLoop loop;
    FPick = &loop;
    FPrompt = APrompt.isEmpty() ? QStringLiteral("Click a place of the sheet (Escape gives up)") : APrompt;
    FPicked.reset();
    setProperty("Picking", true);
    setProperty("Picks", property("Picks").toInt() + 1);
    setFocus();
    update();
    loop.exec();
    if (!self) return false;
    FPick = nullptr;
    FPrompt.clear();
    setProperty("Picking", false);
    update();
    TSchSheet* sheet = FSource ? FSource() : nullptr;
    if (!FPicked || !sheet) return false;
    AAt.X = sheet->GridCoordinateClosest(int32_t(std::lround(FPicked->x())));
    AAt.Y = sheet->GridCoordinateClosest(int32_t(std::lround(FPicked->y())));
    return true;
}

void TSchSheetView::keyPressEvent(QKeyEvent* AEvent) {
    if (FPick && AEvent->key() == Qt::Key_Escape) return FPick->quit();
    QWidget::keyPressEvent(AEvent);
}

bool TSchSheet::ChooseLocationInteractively(sch::TLocation& ALocation, const QString& Prompt) {
    TSchSheetView* view = TSchSheetView::Showing(this);
    if (!view)
        throw Exception(QStringLiteral("%1 is not shown: open the sheet to pick a place on it")
                            .arg(QFileInfo(Path).fileName()));
    return view->PickLocation(Prompt, ALocation);
}

void TSchSheet::AddAndPositionSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) {
    InterfacePtr<ISch_GraphicalObject> drawn;
    if (!Supports(AObject, drawn))
        throw Exception(QStringLiteral("AddAndPositionSchObject places a drawn object of this editor"));
    sch::TLocation at = drawn->GetState_Location();
    if (!ChooseLocationInteractively(at, QStringLiteral("Click where the object goes (Escape: none)")))
        return;
    // Joined first, so that its move is one of an object the save writes whole.
    RegisterSchObjectInContainer(AObject);
    drawn->MoveToXY(at.X, at.Y);
}

void TSchSheet::PlaceSchComponent(const QString& ALibraryPath, const QString& ALibRef, void*& SchObject) {
    SchObject = nullptr;
    const InterfacePtr<ISch_Component> component =
        LoadLibraryComponent ? LoadLibraryComponent(ALibraryPath, ALibRef) : nullptr;
    if (!component)
        throw Exception(
            QStringLiteral("%1 of %2 cannot be placed: it cannot be loaded (the Messages panel says why)")
                .arg(ALibRef, ALibraryPath));
    const InterfacePtr<ISch_BasicContainer> object(component.Get());
    AddAndPositionSchObject(object);
    if (component->GetState_OwnerSchDocument())
        SchObject = static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(component.Get()));
}

bool TSchSheet::ChooseRectangleInteractively(sch::TCoordRect& ARect, const QString& Prompt1,
                                             const QString& Prompt2) {
    sch::TLocation first, second;
    if (!ChooseLocationInteractively(first, Prompt1)) return false;
    TSchSheetView* view = TSchSheetView::Showing(this);
    if (!view || !view->PickLocation(Prompt2, second)) return false;
    ARect.Left = std::min(first.X, second.X), ARect.Right = std::max(first.X, second.X);
    ARect.Bottom = std::min(first.Y, second.Y), ARect.Top = std::max(first.Y, second.Y);
    return true;
}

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

void TSchSheetView::OfferPlacements(const TSchSheet* ASheet) {
    if (ASheet == FPlacementsOf) return;
    FPlacementsOf = ASheet;
    const QString shown = FPlacements ? FPlacements->currentData().toString() : QString();
    const std::vector<std::pair<QString, QString>> placements =
        ASheet && Placements ? Placements() : std::vector<std::pair<QString, QString>>();
    if (!FPlacements) {
        if (placements.size() < 2) return;
        FPlacements = new QComboBox(this);
        FPlacements->setObjectName(QStringLiteral("SheetPlacements"));
        FPlacements->setToolTip(QStringLiteral("The placement of the sheet whose designators are shown"));
        connect(FPlacements, &QComboBox::currentIndexChanged, this, [this] {
            const QString path = FPlacements->currentData().toString();
            FShown = PlacementTexts && !path.isEmpty() ? PlacementTexts(path) : TPlacementTexts();
            update();
        });
    }
    const QSignalBlocker quiet(FPlacements);
    FPlacements->clear();
    for (const auto& [path, title] : placements)
        FPlacements->addItem(title.isEmpty() ? path : title, path);
    FPlacements->setVisible(placements.size() > 1);
    FPlacements->adjustSize();
    FPlacements->move(8, 8);
    const int index = std::max(0, FPlacements->findData(shown));
    FPlacements->setCurrentIndex(placements.empty() ? -1 : index);
    const QString path = FPlacements->currentData().toString();
    FShown = placements.size() > 1 && PlacementTexts ? PlacementTexts(path) : TPlacementTexts();
}

bool TSchSheetView::ShowPlacement(const QString& APath) {
    if (TSchSheet* sheet = FSource ? FSource() : nullptr) OfferPlacements(sheet);
    const int index = FPlacements ? FPlacements->findData(APath) : -1;
    if (index < 0) return false;
    FPlacements->setCurrentIndex(index);
    return true;
}

void TSchSheetView::paintEvent(QPaintEvent* AEvent) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(200, 200, 200));
    if (TSchSheet* sheet = FSource ? FSource() : nullptr) {
        OfferPlacements(sheet);
        TSchPainter::Paint(painter, *sheet, Transform(*sheet), true, QRectF(AEvent->rect()),
                           FShown.empty() ? nullptr : &FShown);
        // A pick's prompt stands where a problem would.
        ShowProblemBanner(*this, painter, FPrompt);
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
    if (FPick && !FDragged && AEvent->button() == Qt::LeftButton) {
        if (TSchSheet* sheet = FSource ? FSource() : nullptr) {
            bool invertible = false;
            const QPointF at = Transform(*sheet).inverted(&invertible).map(QPointF(AEvent->pos()));
            if (invertible) FPicked = at;
        }
        FDragged = false;
        return FPick->quit();
    }
    if (!FDragged && AEvent->button() == Qt::LeftButton) Select(ObjectAt(AEvent->pos()));
    FDragged = false;
}

void TSchSheetView::contextMenuEvent(QContextMenuEvent* AEvent) {
    // Kept for a script the menu runs, which asks the sheet what the menu was opened on.
    if (TSchSheet* sheet = FSource ? FSource() : nullptr) {
        bool invertible = false;
        const QPointF at = Transform(*sheet).inverted(&invertible).map(QPointF(AEvent->pos()));
        if (invertible)
            sheet->PopupLocation = sch::TLocation{int32_t(std::lround(at.x())), int32_t(std::lround(at.y()))};
    }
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
