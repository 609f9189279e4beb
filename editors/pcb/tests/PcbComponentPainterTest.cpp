// The component painter other modules host: a footprint built through the server's object
// factory (an overlay outline and two pads) drawn alone, plain, and as its variant option
// has a not fitted component printed: left off, or in draft mode under its cross or mesh
// box and text in the option's colours.
#include <gtest/gtest.h>

#include "editors/pcb/PcbComponentPainter.h"
#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbView.h"
#include "testing/FakeVariantOption.h"
#include "testing/ImagePixels.h"

using namespace pcb_editor;
using testing_support::PixelsNear;

namespace {

template <class I> InterfacePtr<I> Made(TPcbServer& Server, TObjectId Kind) {
    InterfacePtr<I> object;
    Supports(Server.PCBObjectFactory(Kind, eNoDimension, eCreate_Default), object);
    return object;
}

// Lengths are in the editor's units, where 1000000 is 2.54 mm. The outline is therefore 6.096 by
// 2.032 mm and the pads stand 5.08 mm either side of the origin. A null return means that the
// factory gave no component.
InterfacePtr<IPCB_Component> Footprint(TPcbServer& Server) {
    const InterfacePtr<IPCB_Component> component = Made<IPCB_Component>(Server, eComponentObject);
    if (!component) return nullptr;
    component->GetState_Name()->SetState_Text(QStringLiteral("C1"));
    component->GetState_Name()->MoveToXY(-500000, 500000);
    // The outline on the top overlay, corner to corner.
    const int32_t corners[][2] = {
        {-1200000, 400000}, {1200000, 400000}, {1200000, -400000}, {-1200000, -400000}};
    for (int i = 0; i < 4; ++i) {
        const InterfacePtr<IPCB_Track> track = Made<IPCB_Track>(Server, eTrackObject);
        const auto& from = corners[i];
        // The remainder closes the outline: the fourth track, i = 3, runs from the last corner
        // back to corner 0.
        const auto& to = corners[(i + 1) % 4];
        track->SetState_Layer(eV6_TopOverlay);
        track->SetState_Width(80000);
        track->SetState_X1(from[0]);
        track->SetState_Y1(from[1]);
        track->SetState_X2(to[0]);
        track->SetState_Y2(to[1]);
        component->AddPCBObject(InterfacePtr<IPCB_Primitive>(track.Get()));
    }
    // The pads clear the outline, so neither colour covers the other in the pixel counts: a pad at
    // 2000000 with a width of 620000 starts at 1690000, and the outline ends at 1200000 plus half
    // a track's width.
    for (const int32_t x : {-2000000, 2000000}) {
        const InterfacePtr<IPCB_Pad> pad = Made<IPCB_Pad>(Server, ePadObject);
        pad->SetState_XLocation(x);
        pad->SetState_HoleSize(320000);
        pad->SetState_TopXSize(620000);
        pad->SetState_TopYSize(620000);
        pad->SetState_Layer(eV6_MultiLayer);
        component->AddPCBObject(InterfacePtr<IPCB_Primitive>(pad.Get()));
    }
    return component;
}

} // namespace

TEST(PcbComponentPainter, TheFootprintIsDrawnAsItsVariantOptionSays) {
    // Declared first, the server is destroyed last, after the footprint, the option and the
    // painter made below.
    TPcbServer server;
    const InterfacePtr<IPCB_Component> footprint = Footprint(server);
    ASSERT_TRUE(footprint);
    EXPECT_FALSE(server.PCBObjectFactory(eArcObject, eNoDimension, eCreate_Default));
    const QSize size(320, 220);
    const QColor overlay = TPcbPainter::LayerColor(eV6_TopOverlay);
    const QColor pads = TPcbPainter::LayerColor(eV6_MultiLayer);
    const QColor lime(0, 255, 0), blue(0, 0, 255);

    // A null option gives the plain drawing. Its pad count is also the measure for the draft cases
    // further down, so it has to be taken before them.
    const QImage plain = PaintComponent(footprint.Get(), nullptr, size);
    EXPECT_GT(PixelsNear(plain, overlay), 300) << "the outline on the overlay";
    EXPECT_GT(PixelsNear(plain, pads), 300) << "the pads filled";
    EXPECT_EQ(PixelsNear(plain, lime), 0);

    const InterfacePtr<testing_support::TFakeVariantOption> option(new testing_support::TFakeVariantOption);
    option->PCBText = QStringLiteral("NF");
    // The blue part is in the high byte here, the reverse of the usual RRGGBB order: 0xFF0000 is
    // QColor(0, 0, 255).
    option->PCBTextColor = 0xFF0000; // blue
    const struct {
        bool Draft, Graphics;
        TVariantGraphics Kind;
        bool Text;
        int MinLime, MinBlue;
    } cases[] = {{false, true, eVariantGraphics_Cross, true, 0, 0}, // left off the print
                 {true, true, eVariantGraphics_Cross, false, 150, 0},
                 {true, true, eVariantGraphics_MeshBox, false, 600, 0},
                 {true, false, eVariantGraphics_Cross, true, 0, 20}};
    // One option object serves all the cases, so each round sets all four switches; one left out
    // would keep its value from the round before.
    for (const auto& c : cases) {
        option->PCBShowComponent = c.Draft;
        option->PCBUseGraphics = c.Graphics;
        option->PCBGraphics = c.Kind;
        option->PCBUseText = c.Text;
        const QImage shown = PaintComponent(footprint.Get(), option.Get(), size);
        const std::string which = std::to_string(int(c.Draft)) + "/" + std::to_string(int(c.Graphics)) + "/" +
                                  std::to_string(int(c.Kind)) + "/" + std::to_string(int(c.Text));
        // Left off means a wholly black image: all 320 * 220 = 70400 pixels have to match black
        // within a tolerance of 1.
        if (!c.Draft) {
            EXPECT_EQ(PixelsNear(shown, Qt::black, 1), size.width() * size.height())
                << "nothing drawn " << which;
            continue;
        }
        // A pad drawn in outline colours far fewer pixels than a filled one, so less than a third
        // of the plain count tells the two apart without fixing an exact number.
        EXPECT_LT(PixelsNear(shown, pads), PixelsNear(plain, pads) / 3) << "pads in outline " << which;
        EXPECT_GT(PixelsNear(shown, overlay), 50) << which;
        // A minimum of 0 stands for "none at all" and is checked as equality, so a cross drawn in
        // a case that asks for text alone fails.
        if (c.MinLime)
            EXPECT_GT(PixelsNear(shown, lime), c.MinLime) << which;
        else
            EXPECT_EQ(PixelsNear(shown, lime), 0) << which;
        if (c.MinBlue)
            EXPECT_GT(PixelsNear(shown, blue), c.MinBlue) << which;
        else
            EXPECT_EQ(PixelsNear(shown, blue), 0) << which;
    }

    // The painter window others host, drawing what it is handed.
    const InterfacePtr<IPCB_ComponentPainterView> painter = server.CreateComponentPainter();
    InterfacePtr<IExternalForm> form;
    ASSERT_TRUE(Supports(painter, form));
    painter->SetVariantOption(InterfacePtr<IVariantOption>(option.Get()));
    painter->SetComponentByHandle(footprint);
    // A second pointer to the same footprint is handed over, because the call clears the pointer
    // it is given; footprint itself is const and keeps its own reference.
    InterfacePtr<IPCB_Primitive> sample(footprint.Get());
    server.DestroyPCBObject(sample);
    EXPECT_FALSE(sample);
}
