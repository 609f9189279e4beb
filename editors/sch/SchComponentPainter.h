// A component drawn alone in a window that other modules host in their dialogs (a variant
// style's preview, a library symbol's), and the objects a caller builds such a component
// from on no sheet: the component with its designator and comment, its lines and pins.
//
// A component that carries a variant option is drawn as the sheets draw one its variant
// does not fit: masked, under the option's red cross or grey box and mesh and its text; a
// comment that carries one is drawn as a varied parameter, in the option's font and colour
// with its suffix.
#pragma once

#include <QImage>
#include <QSize>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

class TSchServer;

// A line of a component's body: from its location to its corner.
class TSchLine : public TSchGraphicalT<ISch_LineDefault> {
public:
    TSchLine();
    ~TSchLine() override;
    sch::TLocation GetState_Corner() override { return Corner; }
    void SetState_Corner(const sch::TLocation& ALocation) override { Corner = ALocation; }
    sch::TSize GetState_LineWidth() override { return Width; }
    void SetState_LineWidth(sch::TSize AValue) override { Width = AValue; }
    sch::TLineStyle GetState_LineStyle() override { return Style; }
    void SetState_LineStyle(sch::TLineStyle AValue) override { Style = AValue; }
    void MoveByXY(int32_t X, int32_t Y) override {
        TSchGraphicalT::MoveByXY(X, Y);
        Corner.X += X, Corner.Y += Y;
    }
    sch::TLocation Corner;
    sch::TSize Width = sch::eSmall;
    sch::TLineStyle Style = sch::eLineStyleSolid;
};

// The object of the kind made on no sheet for a caller to build a component from: a
// component (with an empty designator and comment made with it), a line or a pin; nil
// for another kind.
ISch_BasicContainer* NewFreeSchObject(int32_t AObjectId);

// The painter window: an external form drawing the component it was last given.
InterfacePtr<IComponentPainterView> NewComponentPainter(TSchServer& AServer);

// The component's part (0 for the current one) fitted into an image of the size, on the
// sheet's paper; what the painter window shows. With APinNames each pin's name stands inside
// the body, as a library's view shows its symbols.
QImage PaintComponent(ISch_Component* AComponent, int32_t APartIndex, const QSize& ASize,
                      bool APinNames = false);

} // namespace sch_editor
