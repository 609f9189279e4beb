/*
 * Draws one schematic component, fitted to a rectangle, into an image or into a widget that reacts
 * to clicks on pins. Segments turns the component's children into coloured straight lines in model
 * units; Paint maps them to pixels and adds names, designator, comment and the cover for a variant
 * option. The view writes its callers' wishes into the widget's TPinMarks, which the widget hands
 * to Paint on each repaint. Paint gives back the pixel line of each pin it drew, and the mouse
 * handler tests clicks against those, so a click is judged by the last paint.
 */
#include "editors/sch/SchComponentPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QHash>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QWidget>

#include "editors/sch/SchLibraryPins.h"
#include "editors/sch/SchLibrarySymbols.h"
#include "editors/sch/SchServer.h"
#include "platform/Exception.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_PickedPins.h"

namespace sch_editor {

TSchLine::TSchLine()
    : TSchGraphicalT(sch::eLine) {}
TSchLine::~TSchLine() = default;

namespace {

// The objects a caller builds a component from keep what it sets on them: a pin its shape,
// a component and a parameter the variant option they are drawn with.
class TSchFreePin : public TSchPin {
public:
    TSchFreePin()
        : TSchPin(QString()) {}
    // KiCad bars a name as "~{RST}" where the design writes "R\S\T\".
    void SetState_Name(const QString& AValue) override { PinName = KicadOverbarName(AValue); }
    // Text holds the pin's number: Paint matches it against the pin lists of TPinMarks and the
    // click handler reports it.
    void SetState_Designator(const QString& AValue) override { Text = AValue; }
    void SetState_Orientation(sch::TRotationBy90 AValue) override { Orientation = AValue; }
    void SetState_PinLength(int32_t AValue) override { PinLength = AValue; }
    void SetState_IsHidden(bool AValue) override { Hidden = AValue; }
    void SetState_ShowName(bool AValue) override { ShowName = AValue; }
    void SetState_ShowDesignator(bool AValue) override { ShowDesignator = AValue; }
    void SetState_Electrical(TPinElectrical AValue) override { Electrical = AValue; }
    // The four symbol setters share the one Shape field. The number passed on says which place is
    // being set: 0 inner, 1 outer, 2 inner edge, 3 outer edge.
    void SetState_Symbol_Inner(sch::TIeeeSymbol AValue) override {
        Shape = PinShapeWithSymbol(*this, 0, AValue);
    }
    void SetState_Symbol_Outer(sch::TIeeeSymbol AValue) override {
        Shape = PinShapeWithSymbol(*this, 1, AValue);
    }
    void SetState_Symbol_InnerEdge(sch::TIeeeSymbol AValue) override {
        Shape = PinShapeWithSymbol(*this, 2, AValue);
    }
    void SetState_Symbol_OuterEdge(sch::TIeeeSymbol AValue) override {
        Shape = PinShapeWithSymbol(*this, 3, AValue);
    }
    bool GetState_ShowName() override { return ShowName; }
    bool GetState_ShowDesignator() override { return ShowDesignator; }
    bool ShowName = true, ShowDesignator = true;
};

class TSchFreeParameter : public TSchParameter {
public:
    explicit TSchFreeParameter(const QString& AName)
        : TSchParameter(AName, QString()) {}
    InterfacePtr<IVariantOption> GetState_VariantOption() override { return Option; }
    void SetState_VariantOption(const InterfacePtr<IVariantOption>& AValue) override { Option = AValue; }
    InterfacePtr<IVariantOption> Option;
};

class TSchFreeDesignator : public TSchDesignator {
public:
    TSchFreeDesignator()
        : TSchDesignator(QString()) {}
};

class TSchFreeComponent : public TSchComponent {
public:
    TSchFreeComponent()
        : TSchComponent(QString(), 1) {}
    InterfacePtr<IVariantOption> GetState_VariantOption() override { return Option; }
    void SetState_VariantOption(const InterfacePtr<IVariantOption>& AValue) override { Option = AValue; }
    // Owner is set after the base class has taken the object: by a cast for a TSchLine, and
    // through VisitSchObject for the kinds that it visits.
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        TSchComponent::AddSchObject(AObject);
        if (auto* graphical = dynamic_cast<TSchLine*>(AObject.Get())) graphical->Owner = this;
        VisitSchObject(AObject.Get(), [this](auto& Object) { Object.Owner = this; });
    }
    InterfacePtr<IVariantOption> Option;
};

// Sets the owner and puts the child into Children, which holds the reference. The plain pointer
// returned is for filling the component's Designator and Comment fields and is good only while the
// child stays in Children.
template <class T> T* Adopted(TSchComponent& AComponent, T* AChild) {
    AChild->Owner = &AComponent;
    AComponent.Children.push_back(InterfacePtr<ISch_BasicContainer>(AChild));
    return AChild;
}

// The option of an object that may carry one; a sheet's own objects carry none.
template <class I> InterfacePtr<IVariantOption> OptionOf(I* AObject) {
    if (!AObject) return nullptr;
    // A getter that raises is read as "no option", so Paint can ask any component or comment
    // without knowing its class.
    try {
        return AObject->GetState_VariantOption();
    } catch (const Exception&) {
        return nullptr;
    }
}

// The lowest byte is red, the next green, the third blue: 0xFF8000 gives red 0, green 128, blue
// 255. Higher bits are ignored.
QColor ColourOf(TColor AColor) {
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

QFont FontOf(const QString& AName, int32_t ASize, bool ABold, bool AItalic, bool AUnderline,
             bool AStrikeOut) {
    QFont font(AName);
    // Qt takes only point sizes above zero, so a size of 0 or less from an option becomes 1, and a
    // huge one stops at 200.
    font.setPointSize(std::clamp(ASize, 1, 200));
    font.setBold(ABold);
    font.setItalic(AItalic);
    font.setUnderline(AUnderline);
    font.setStrikeOut(AStrikeOut);
    return font;
}

// The far end of the pin, in model units where Y runs up. A pin at (100, 200) of length 30 turned
// by 90 degrees ends at (100, 230), above its start on the screen.
sch::TLocation PinEnd(const TSchPin& APin) {
    sch::TLocation end = APin.Location;
    switch (APin.Orientation) {
    case sch::eRotate90:
        end.Y += APin.PinLength;
        break;
    case sch::eRotate180:
        end.X -= APin.PinLength;
        break;
    case sch::eRotate270:
        end.Y -= APin.PinLength;
        break;
    default:
        end.X += APin.PinLength;
        break;
    }
    return end;
}

// The points are in model units until Paint maps them. A non-empty Pin is what makes Paint apply
// marks and record the line for clicks, so a pin with an empty number is treated like a body line.
struct TSegment {
    QPointF A, B;
    QColor Colour;
    QString Pin; // the pin's number for a pin's line
};

// Pin lists are comma-separated numbers (a leading comma is usual); a renaming list is
// "number=name" entries joined by "|".
QSet<QString> PinSet(const QString& AList) {
    // Blanks around a number, empty entries and repeats drop out: ",1, 2,,2" gives the set of 1
    // and 2.
    QSet<QString> pins;
    for (const QString& pin : AList.split(u',', Qt::SkipEmptyParts))
        if (const QString number = pin.trimmed(); !number.isEmpty()) pins.insert(number);
    return pins;
}

QString PinListText(const QSet<QString>& APins) {
    QStringList pins(APins.begin(), APins.end());
    // A set has no fixed order, so the numbers are sorted to give the same text for the same pins.
    // The order is that of text, not of numbers: "1,10,2".
    pins.sort();
    return pins.join(u',');
}

// The part's lines: body lines and drawings in their colours, pins in the pins' colour.
std::vector<TSegment> Segments(TSchComponent& AComponent, int32_t APart) {
    // Must come before the walk of Children, so that pins it puts there are found. The pin names
    // in Paint rely on this call too, as they walk the same list later without repeating it.
    AComponent.MakePins();
    std::vector<TSegment> segments;
    // An object of part 0 belongs to every part: for part 2, objects of parts 0 and 2 are drawn
    // and those of part 1 are left out.
    const auto inPart = [APart](int32_t AOwnerPart) { return AOwnerPart == 0 || AOwnerPart == APart; };
    for (const auto& child : AComponent.Children) {
        if (auto* line = dynamic_cast<TSchLine*>(child.Get()); line && inPart(line->OwnerPartId)) {
            segments.push_back({QPointF(line->Location.X, line->Location.Y),
                                QPointF(line->Corner.X, line->Corner.Y), ColourOf(line->Color)});
        } else if (auto* drawing = dynamic_cast<TSchDrawing*>(child.Get());
                   drawing && inPart(drawing->OwnerPartId)) {
            // Joins each vertex to the one before it, so four vertices give three lines and none
            // or one give nothing. The outline is not closed here; a closed shape has to repeat
            // its first vertex.
            for (size_t i = 1; i < drawing->Vertices.size(); ++i)
                segments.push_back({QPointF(drawing->Vertices[i - 1].X, drawing->Vertices[i - 1].Y),
                                    QPointF(drawing->Vertices[i].X, drawing->Vertices[i].Y),
                                    QColor(132, 0, 0)});
        } else if (auto* rectangle = dynamic_cast<TSchRectangle*>(child.Get());
                   rectangle && inPart(rectangle->OwnerPartId)) {
            const QPointF a(rectangle->Location.X, rectangle->Location.Y),
                b(rectangle->Corner.X, rectangle->Corner.Y);
            const QColor colour(132, 0, 0);
            segments.push_back({a, QPointF(b.x(), a.y()), colour});
            segments.push_back({QPointF(b.x(), a.y()), b, colour});
            segments.push_back({b, QPointF(a.x(), b.y()), colour});
            segments.push_back({QPointF(a.x(), b.y()), a, colour});
        } else if (auto* pin = dynamic_cast<TSchPin*>(child.Get());
                   pin && !pin->Hidden && inPart(pin->OwnerPartId)) {
            const sch::TLocation end = PinEnd(*pin);
            segments.push_back({QPointF(pin->Location.X, pin->Location.Y), QPointF(end.X, end.Y),
                                QColor(132, 0, 0), pin->Text});
        }
    }
    return segments;
}

// Draws the text in the font centred on the point, and answers the box it took.
QRectF CentredText(QPainter& APainter, const QPointF& ACentre, const QString& AText, const QFont& AFont,
                   const QColor& AColour) {
    APainter.setFont(AFont);
    APainter.setPen(AColour);
    // The metrics are those of the font set just above, so setFont has to come before the
    // measuring.
    QRectF box = APainter.fontMetrics().boundingRect(AText);
    box.moveCenter(ACentre);
    APainter.drawText(box, Qt::AlignCenter, AText);
    return box;
}

} // namespace

// What a host marks on a painted component's pins: some drawn in a highlight colour (the
// others in a second one), only some shown, some shown as selected, some under a name of
// the host's.
struct TPinMarks {
    // The flag is kept apart from the set because an empty set is a valid request: every pin then
    // takes OtherColour.
    bool Highlighting = false;
    QSet<QString> Highlighted;
    QColor HighlightColour, OtherColour;
    bool Filtering = false;
    QSet<QString> Shown;
    QSet<QString> Selected;
    // Keyed by pin number; the value is the text drawn in place of the pin's own name.
    QHash<QString, QString> Names;
    bool HideText = false;
};

namespace {

// AMarks and APinLines may be null, for a plain picture. Lines are appended to APinLines in pixel
// coordinates and in drawing order; the caller clears it first. The paper is filled before the
// component is looked at, so a null component still leaves a clean background.
void Paint(QPainter& APainter, ISch_Component* AComponent, int32_t APartIndex, const QRectF& ATarget,
           bool APinNames = false, const TPinMarks* AMarks = nullptr,
           std::vector<std::pair<QString, QLineF>>* APinLines = nullptr) {
    APainter.fillRect(ATarget, QColor(255, 255, 250));
    auto* component = dynamic_cast<TSchComponent*>(AComponent);
    if (!component) return;
    const int32_t part = APartIndex > 0 ? APartIndex : std::max(1, component->CurrentPartId);
    const std::vector<TSegment> segments = Segments(*component, part);
    QRectF bounds;
    // The bounds take in every pin, even those a filter hides below, so the picture keeps its
    // scale when the filter changes. The margin of 1 gives a flat line some area: a lone line from
    // (0, 0) to (10, 0) counts as 12 by 2, where without it the bounds would be empty and the next
    // line would replace them.
    for (const TSegment& s : segments)
        bounds |= QRectF(s.A, s.B).normalized().adjusted(-1, -1, 1, 1);
    if (bounds.isEmpty()) bounds = QRectF(-1, -1, 2, 2);

    // The body fills the middle, with room above and below for the designator and comment.
    const QRectF room = ATarget.adjusted(ATarget.width() * 0.15, ATarget.height() * 0.25,
                                         -ATarget.width() * 0.15, -ATarget.height() * 0.25);
    // The smaller ratio keeps the proportions and fits both ways. For a target of 200 by 100 the
    // room is 140 by 50; bounds of 20 by 10 allow 7 and 5, so the scale is 5.
    const double scale = std::min(room.width() / bounds.width(), room.height() / bounds.height());
    const QPointF centre = room.center();
    const auto map = [&](const QPointF& P) {
        // Model Y runs up, the painter's down.
        return QPointF(centre.x() + (P.x() - bounds.center().x()) * scale,
                       centre.y() - (P.y() - bounds.center().y()) * scale);
    };
    // The flip of Y puts the mapped corners upside down; normalized sets them right, so that top
    // and bottom below mean the screen's.
    const QRectF body = QRectF(map(bounds.topLeft()), map(bounds.bottomRight())).normalized();

    // Any option on the component makes it count as not fitted. It is asked for once and used
    // again for the comment and the cover.
    const InterfacePtr<IVariantOption> notFitted = OptionOf(AComponent);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    // A component its variant does not fit is drawn masked.
    if (notFitted) APainter.setOpacity(0.35);
    for (const TSegment& s : segments) {
        const bool pin = !s.Pin.isEmpty();
        // Skipped before the line is recorded, so a pin that is filtered out cannot be clicked
        // either.
        if (pin && AMarks && AMarks->Filtering && !AMarks->Shown.contains(s.Pin)) continue;
        const QLineF line(map(s.A), map(s.B));
        if (pin && APinLines) APinLines->emplace_back(s.Pin, line);
        // The wide translucent stroke goes under the pin's own line, which keeps its colour on top
        // of it.
        if (pin && AMarks && AMarks->Selected.contains(s.Pin)) {
            QPen selection(QColor(0, 120, 215, 150), 7);
            selection.setCapStyle(Qt::RoundCap);
            APainter.setPen(selection);
            APainter.drawLine(line);
        }
        QColor colour = s.Colour;
        // Only pins are recoloured; body lines keep the colours Segments gave them.
        if (pin && AMarks && AMarks->Highlighting)
            colour = AMarks->Highlighted.contains(s.Pin) ? AMarks->HighlightColour : AMarks->OtherColour;
        QPen pen(colour, 2);
        pen.setCapStyle(Qt::RoundCap);
        APainter.setPen(pen);
        APainter.drawLine(line);
    }
    const QFont plain(QStringLiteral("Sans"), 9);
    // A library's view names each pin inside the body, at the end its line meets the body;
    // a host's names stand there for the pins it named.
    if (APinNames || (AMarks && !AMarks->Names.isEmpty())) {
        const QFont small(QStringLiteral("Sans"), 7);
        APainter.setFont(small);
        APainter.setPen(QColor(0, 100, 100));
        const QFontMetrics metrics(small);
        for (const auto& child : component->Children) {
            auto* pin = dynamic_cast<TSchPin*>(child.Get());
            // Repeats the tests for hidden pins and parts that Segments makes, because this loop
            // reads the children and not the segments. The two must agree, or names would stand
            // beside pins that are not drawn.
            if (!pin || pin->Hidden || (pin->OwnerPartId != 0 && pin->OwnerPartId != part)) continue;
            if (AMarks && AMarks->Filtering && !AMarks->Shown.contains(pin->Text)) continue;
            // A name from the marks comes first, then the pin's name, then its number. Without
            // APinNames only the pins named in the marks get a text.
            QString name = pin->PinName.isEmpty() ? pin->Text : pin->PinName;
            if (AMarks && AMarks->Names.contains(pin->Text))
                name = AMarks->Names.value(pin->Text);
            else if (!APinNames)
                continue;
            const QPointF at = map(QPointF(pin->Location.X, pin->Location.Y));
            const double width = metrics.horizontalAdvance(name), gap = 4;
            // The line leaves the body in its orientation: the name stands on the other side.
            QPointF corner;
            // The corner is the left end of the text's baseline. With the pin at (100, 50), a
            // width of 20 and an ascent of 10, orientation 0 gives (76, 55): the name ends 4
            // pixels left of the point and is centred on its height. At 90 degrees the line runs
            // up the screen, so the name goes below.
            switch (pin->Orientation) {
            case sch::eRotate0:
                corner = QPointF(at.x() - gap - width, at.y() + metrics.ascent() / 2.0);
                break;
            case sch::eRotate180:
                corner = QPointF(at.x() + gap, at.y() + metrics.ascent() / 2.0);
                break;
            case sch::eRotate90:
                corner = QPointF(at.x() - width / 2, at.y() + gap + metrics.ascent());
                break;
            default:
                corner = QPointF(at.x() - width / 2, at.y() - gap);
                break;
            }
            APainter.drawText(corner, name);
        }
    }
    if (AMarks && AMarks->HideText) {
        // This early way out needs its own restore to match the save above.
        APainter.restore();
        return;
    }
    const QString designator = component->Designator ? component->Designator->GetState_Text() : QString();
    if (!designator.isEmpty())
        CentredText(APainter, QPointF(body.center().x(), body.top() - 12), designator, plain,
                    QColor(0, 0, 132));
    // The designator was still drawn masked. The comment sets its own opacity again below, and the
    // cover has to be drawn at full strength.
    APainter.setOpacity(1);

    if (ISch_Parameter* comment = component->Comment) {
        QString text = comment->GetState_Text();
        QFont font = plain;
        QColor colour(0, 0, 132);
        const InterfacePtr<IVariantOption> varied = OptionOf(comment);
        // The option changes the comment's look only when it says so. The suffix is added before
        // the test for empty text, so an empty comment with a suffix is still drawn.
        if (varied && varied->DM_SCHParamModifyText()) {
            font = FontOf(varied->DM_SCHParamFontName(), varied->DM_SCHParamSize(), varied->DM_SCHParamBold(),
                          varied->DM_SCHParamItalic(), varied->DM_SCHParamUnderline(),
                          varied->DM_SCHParamStrikeOut());
            colour = ColourOf(varied->DM_SCHParamColor());
            text += varied->DM_SCHParamSuffix();
        }
        if (notFitted) APainter.setOpacity(0.35);
        if (!text.isEmpty())
            CentredText(APainter, QPointF(body.center().x(), body.bottom() + 14), text, font, colour);
        APainter.setOpacity(1);
    }

    if (notFitted) {
        const QRectF cover = body.adjusted(-6, -6, 6, 6);
        if (notFitted->DM_SCHUseGraphics()) {
            if (notFitted->DM_SCHGraphics() == eVariantGraphics_Cross) {
                APainter.setPen(QPen(QColor(255, 0, 0), 3));
                APainter.drawLine(cover.topLeft(), cover.bottomRight());
                APainter.drawLine(cover.topRight(), cover.bottomLeft());
            } else {
                // The fill is translucent so that the component stays visible under it. This
                // branch serves every graphics kind other than the cross.
                APainter.fillRect(cover, QColor(128, 128, 128, 110));
                APainter.setPen(QPen(QColor(96, 96, 96), 1));
                // One line every 8 pixels from the left edge: a cover from 10 to 34 gets lines at
                // 10, 18, 26 and 34. The right edge has one only when the width is a multiple of
                // 8.
                for (double x = cover.left(); x <= cover.right(); x += 8)
                    APainter.drawLine(QPointF(x, cover.top()), QPointF(x, cover.bottom()));
                for (double y = cover.top(); y <= cover.bottom(); y += 8)
                    APainter.drawLine(QPointF(cover.left(), y), QPointF(cover.right(), y));
            }
        }
        // Text and graphics are independent choices; the text comes last so that it lies on top of
        // the cross or mesh.
        if (notFitted->DM_SCHUseText())
            CentredText(APainter, cover.center(), notFitted->DM_SCHText(),
                        FontOf(notFitted->DM_SCHTextFontName(), notFitted->DM_SCHTextSize(),
                               notFitted->DM_SCHTextBold(), notFitted->DM_SCHTextItalic(),
                               notFitted->DM_SCHTextUnderline(), notFitted->DM_SCHTextStrikeOut()),
                        ColourOf(notFitted->DM_SCHTextColor()));
    }
    APainter.restore();
}

// The window of a painter view. It tells what it marks through the properties
// "HighlightedPins", "ShownPins" (empty while every pin shows), "SelectedPins" and
// "PinNames" ("number=name" joined by "|"), and where each pin it drew lies through
// "PinPoints" ("number=x,y" joined by ";", the middle of its line).
class TSchComponentPainterForm : public QWidget {
public:
    TSchComponentPainterForm() { setObjectName(QStringLiteral("SchComponentPainter")); }
    InterfacePtr<ISch_Component> Component;
    int32_t PartIndex = 0;
    TPinMarks Marks;
    // A pin picked by the user, or none (empty): the new selection as a pin list.
    std::function<void(const QString& APinList)> OnPinsPicked;

    // To be called after a change to the marks: it publishes them as properties and asks for a
    // repaint. The names are sorted because a hash has no fixed order. PinPoints is not touched
    // here and follows only when the repaint has run.
    void MarksChanged() {
        setProperty("HighlightedPins", PinListText(Marks.Highlighted));
        setProperty("ShownPins", Marks.Filtering ? PinListText(Marks.Shown) : QString());
        setProperty("SelectedPins", PinListText(Marks.Selected));
        QStringList names;
        for (auto it = Marks.Names.cbegin(); it != Marks.Names.cend(); ++it)
            names << it.key() + u'=' + it.value();
        names.sort();
        setProperty("PinNames", names.join(u'|'));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Cleared first because Paint only appends; lines left from an earlier paint would still
        // answer clicks.
        FPinLines.clear();
        Paint(painter, Component.Get(), PartIndex, QRectF(rect()), false, &Marks, &FPinLines);
        QStringList points;
        for (const auto& [pin, line] : FPinLines)
            points << QStringLiteral("%1=%2,%3")
                          .arg(pin)
                          .arg(qRound(line.center().x()))
                          .arg(qRound(line.center().y()));
        setProperty("PinPoints", points.join(u';'));
    }
    void mousePressEvent(QMouseEvent* AEvent) override {
        QWidget::mousePressEvent(AEvent);
        if (AEvent->button() != Qt::LeftButton) return;
        // The pin whose line passes nearest the click, within a few pixels.
        const QPointF at = AEvent->position();
        QString picked;
        double best = 6;
        // Finds the nearest point on each pin's line, with t as the share of the way along it. For
        // a line from (0, 0) to (10, 0), a click at (14, 3) gives t 1.4, held to 1, so the
        // distance is measured from (10, 0) and is 5: a hit. A line of no length uses its start,
        // which avoids a division by zero.
        for (const auto& [pin, line] : FPinLines) {
            const QPointF d = line.p2() - line.p1();
            const double length2 = QPointF::dotProduct(d, d);
            const double t =
                length2 > 0 ? std::clamp(QPointF::dotProduct(at - line.p1(), d) / length2, 0.0, 1.0) : 0.0;
            const double distance = QLineF(at, line.p1() + t * d).length();
            // With equal distances the later pin wins, which is the one painted on top.
            if (distance <= best) best = distance, picked = pin;
        }
        // With no pin near enough, picked is empty and the call is made all the same; the callback
        // then runs too.
        const QString list = PickPin(Marks.Selected, picked, AEvent->modifiers() & Qt::ControlModifier);
        MarksChanged();
        if (OnPinsPicked) OnPinsPicked(list);
    }

private:
    std::vector<std::pair<QString, QLineF>> FPinLines;
};

class TSchComponentPainterView
    : public TInterfacedExtends<TExternalFormOf<IExternalFormImpl>, IComponentPainterViewDefault> {
public:
    TSchComponentPainterView(TSchServer& AServer, TSchComponentPainterForm* AForm)
        : TInterfacedExtends(AForm, true)
        , FServer(AServer)
        , FForm(AForm) {
        // The listener is looked up at each pick, so it may be registered after the view is made,
        // and picks without one are dropped.
        FForm->OnPinsPicked = [this](const QString& APinList) {
            if (FListener) FListener->ComponentPinSelectionChanged(APinList);
        };
    }
    // The library's symbol, loaded as a placement would load it.
    void SetComponent(const QString& ALibReference, const QString& ALibraryPath, int32_t APartIndex,
                      bool AHideTextualDescription) override {
        // Of the view's calls, this is the only one that can bring hidden texts back.
        FForm->Marks.HideText = AHideTextualDescription;
        SetComponentByHandle(FServer.LoadComponent(eLibIdentifierKind_FullPath, ALibraryPath, ALibReference),
                             APartIndex);
    }
    void SetComponentByHandle(const InterfacePtr<ISch_Component>& AHandle, int32_t APartIndex) override {
        // The marks stay as they are: highlights, filter, selection and names set earlier apply to
        // the new component by pin number.
        FForm->Component = AHandle;
        FForm->PartIndex = APartIndex;
        FForm->update();
    }
    void HighLightComponentPins(const QString& APinNameList, TColor AHighlightColor,
                                TColor ANonHighlightColor) override {
        FForm->Marks.Highlighting = true;
        FForm->Marks.Highlighted = PinSet(APinNameList);
        FForm->Marks.HighlightColour = ColourOf(AHighlightColor);
        FForm->Marks.OtherColour = ColourOf(ANonHighlightColor);
        FForm->MarksChanged();
    }
    void ShowSpecifiedPinsOnly(const QString& APinNameList) override {
        // The flag, not the set, turns the filter on, so an empty list hides every pin until
        // ShowAllPins is called.
        FForm->Marks.Filtering = true;
        FForm->Marks.Shown = PinSet(APinNameList);
        FForm->MarksChanged();
    }
    void ShowAllPins() override {
        FForm->Marks.Filtering = false;
        FForm->Marks.Shown.clear();
        FForm->MarksChanged();
    }
    void RenameSpecifiedPins(const QString& APinNamesParam) override {
        // Each call replaces the earlier names rather than adding to them.
        FForm->Marks.Names.clear();
        for (const QString& entry : APinNamesParam.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(u'=');
            // Splits at the first equals sign, so "1=CLK|2=A=B" names pin 1 "CLK" and pin 2 "A=B".
            // An entry without a number or without the sign is skipped, and a number given twice
            // keeps its last name.
            if (equals > 0) FForm->Marks.Names.insert(entry.left(equals).trimmed(), entry.mid(equals + 1));
        }
        FForm->MarksChanged();
    }
    void HideComponentTextualDescriptions() override {
        FForm->Marks.HideText = true;
        FForm->update();
    }
    void ShowPinsAsSelected(const QString& APinNameList) override {
        FForm->Marks.Selected = PinSet(APinNameList);
        FForm->MarksChanged();
    }
    void RegisterListener(const InterfacePtr<IComponentPinSelectionListener>& AListener) override {
        // There is room for one listener: a new one takes the place of the last, and null ends the
        // calls.
        FListener = AListener;
    }

private:
    TSchServer& FServer;
    TSchComponentPainterForm* FForm;
    InterfacePtr<IComponentPinSelectionListener> FListener;
};

} // namespace

// The caller takes over the new object and has to be ready for null, the answer for a kind not
// listed here.
ISch_BasicContainer* NewFreeSchObject(int32_t AObjectId) {
    switch (AObjectId) {
    case sch::eSchComponent: {
        auto* component = new TSchFreeComponent;
        // Made at once so that a caller can set the designator and comment directly. Both also
        // stand in Children, which keeps them alive.
        component->Designator = Adopted(*component, new TSchFreeDesignator);
        component->Comment = Adopted(*component, new TSchFreeParameter(QStringLiteral("Comment")));
        return component;
    }
    case sch::eLine:
        return new TSchLine;
    case sch::eRectangle:
        return new TSchRectangle;
    case sch::ePin:
        return new TSchFreePin;
    default:
        return nullptr;
    }
}

// The view keeps a reference to the server for loading symbols, so the server has to outlive it.
InterfacePtr<IComponentPainterView> NewComponentPainter(TSchServer& AServer) {
    return InterfacePtr<IComponentPainterView>(
        new TSchComponentPainterView(AServer, new TSchComponentPainterForm));
}

QImage PaintComponent(ISch_Component* AComponent, int32_t APartIndex, const QSize& ASize, bool APinNames) {
    // A new image holds undefined pixels; Paint covers all of them with the paper colour first,
    // even when there is no component to draw.
    QImage image(ASize, QImage::Format_ARGB32);
    QPainter painter(&image);
    Paint(painter, AComponent, APartIndex, QRectF(QPointF(0, 0), QSizeF(ASize)), APinNames);
    return image;
}

} // namespace sch_editor
