// The component painter other modules host: a capacitor built through the server's object
// factory drawn alone, plain, and as its variant option has a not fitted component and a
// varied comment drawn; the painter window is an external form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "editors/sch/SchComponentPainter.h"
#include "editors/sch/SchServer.h"
#include "testing/FakeVariantOption.h"
#include "testing/ImagePixels.h"

using namespace sch_editor;

namespace {

using testing_support::PixelsNear;

// Splits a list such as ",2,1" at its commas and drops the empty piece before the first one.
// Sorting makes the result independent of the order in which the pins were picked, so ",2,1" and
// ",1,2" both give 1, 2.
QStringList PinSetOfList(const QString& AList) {
    QStringList pins = AList.split(u',', Qt::SkipEmptyParts);
    pins.sort();
    return pins;
}

// Asks the server's factory for an object of the kind and hands it back as the interface I.
// Callers tell failure by a null pointer, since the result of Supports is not passed on.
template <class I> InterfacePtr<I> Made(TSchServer& Server, int32_t Kind) {
    InterfacePtr<I> object;
    Supports(Server.SchObjectFactory(Kind, 0), object);
    return object;
}

// Two plates in blue and a pin at each side (numbers 1 and 2), designator C1 and comment 1uF.
InterfacePtr<ISch_Component> Capacitor(TSchServer& Server) {
    const InterfacePtr<ISch_Component> component = Made<ISch_Component>(Server, sch::eSchComponent);
    if (!component) return nullptr;
    // The current part is 1, and each line and pin below is given owner part 1, so that they
    // belong to the part being shown.
    component->SetState_CurrentPartID(1);
    component->GetState_SchDesignator()->SetState_Text(QStringLiteral("C1"));
    component->GetState_SchComment()->SetState_Text(QStringLiteral("1uF"));
    // Each plate runs from y -900000 to 900000, at x 200000 and -200000, which leaves a gap of
    // 400000 between them. The colour 16711680 is 0xFF0000 with blue in the high byte, which the
    // test counts as QColor(0, 0, 255).
    for (const int32_t x : {200000, -200000}) {
        const InterfacePtr<ISch_Line> line = Made<ISch_Line>(Server, sch::eLine);
        line->SetState_OwnerPartId(1);
        line->SetState_Location(sch::TLocation{x, -900000});
        line->SetState_Corner(sch::TLocation{x, 900000});
        line->SetState_Color(16711680);
        component->AddSchObject(InterfacePtr<ISch_BasicContainer>(line.Get()));
    }
    // Each pin starts on its plate and points away from the body: pin 1 runs from x 200000 to
    // 1200000, and pin 2 is its mirror image. The sign of x also picks the number, so pin 1 is on
    // the right.
    for (const auto& [x, turn] : {std::pair{200000, sch::eRotate0}, std::pair{-200000, sch::eRotate180}}) {
        const InterfacePtr<ISch_Pin> pin = Made<ISch_Pin>(Server, sch::ePin);
        pin->SetState_OwnerPartId(1);
        pin->SetState_Location(sch::TLocation{x, 0});
        pin->SetState_Orientation(turn);
        pin->SetState_PinLength(1000000);
        pin->SetState_Designator(x > 0 ? QStringLiteral("1") : QStringLiteral("2"));
        component->AddSchObject(InterfacePtr<ISch_BasicContainer>(pin.Get()));
    }
    return component;
}

} // namespace

TEST(SchComponentPainter, TheCapacitorIsDrawnAsItsVariantOptionSays) {
    TSchServer server;
    const InterfacePtr<ISch_Component> capacitor = Capacitor(server);
    ASSERT_TRUE(capacitor);
    EXPECT_FALSE(server.SchObjectFactory(sch::eBezier, 0)) << "a kind no component is built from";
    const QSize size(320, 240);
    const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0), grey(200, 200, 198);

    // This picture is the baseline for the later ones. Its green count is compared with the varied
    // comment's and its blue count with the masked plates'. It must hold no red, or the red of the
    // cross and the text would prove nothing.
    const QImage plain = PaintComponent(capacitor.Get(), 0, size);
    EXPECT_GT(PixelsNear(plain, blue), 150) << "the plates in their colour";
    EXPECT_GT(PixelsNear(plain, QColor(132, 0, 0)), 100) << "the pins";
    EXPECT_EQ(PixelsNear(plain, red), 0);

    // The option is held by two pointers to one object: this one to change its fields, and style
    // to hand it to the capacitor. A field changed here therefore counts at the next painting.
    const InterfacePtr<testing_support::TFakeVariantOption> option(new testing_support::TFakeVariantOption);
    option->SCHParamSuffix = QStringLiteral(" (v)");
    option->SCHParamSize = 14;
    const InterfacePtr<IVariantOption> style(option.Get());
    // Only the comment gets the option here. The component has none until the loop below, so its
    // plates must still show in full.
    capacitor->GetState_SchComment()->SetState_VariantOption(style);
    const QImage varied = PaintComponent(capacitor.Get(), 0, size);
    EXPECT_GT(PixelsNear(varied, green), PixelsNear(plain, green) + 20) << "the varied comment in its colour";
    EXPECT_GT(PixelsNear(varied, blue), 150) << "a varied component is fitted";

    // Not fitted: masked, under the red cross, the grey box, or the option's text.
    const struct {
        bool Graphics;
        TVariantGraphics Kind;
        bool Text;
        int Red, Grey; // at least, or 0: none
    } cases[] = {{true, eVariantGraphics_Cross, false, 200, 0},
                 {true, eVariantGraphics_MeshBox, false, 0, 2000},
                 {false, eVariantGraphics_Cross, true, 20, 0},
                 {false, eVariantGraphics_Cross, false, 0, 0}};
    // Component and option are shared by the cases, so each case sets every switch again and none
    // is left over from the one before.
    for (const auto& c : cases) {
        option->SCHUseGraphics = c.Graphics;
        option->SCHGraphics = c.Kind;
        option->SCHUseText = c.Text;
        // The text is set in each case, also where it must not appear, so SCHUseText alone
        // decides: more than 20 red pixels with it on, none with it off.
        option->SCHText = QStringLiteral("NOT FITTED");
        capacitor->SetState_VariantOption(style);
        const QImage shown = PaintComponent(capacitor.Get(), 0, size);
        const std::string which = std::to_string(int(c.Graphics)) + "/" + std::to_string(int(c.Kind)) + "/" +
                                  std::to_string(int(c.Text));
        // Masking need not hide every blue pixel. With 400 of them in the plain picture, fewer
        // than 100 may remain.
        EXPECT_LT(PixelsNear(shown, blue), PixelsNear(plain, blue) / 4) << "masked " << which;
        // A 0 in the table is strict for red, where not one pixel may match, but loose for grey,
        // where up to 199 may.
        if (c.Red)
            EXPECT_GT(PixelsNear(shown, red), c.Red) << which;
        else
            EXPECT_EQ(PixelsNear(shown, red), 0) << which;
        if (c.Grey)
            EXPECT_GT(PixelsNear(shown, grey), c.Grey) << which;
        else
            EXPECT_LT(PixelsNear(shown, grey), 200) << which;
    }

    // The painter window others host, drawing what it is handed.
    const InterfacePtr<IComponentPainterView> painter = server.CreateComponentPainter();
    InterfacePtr<IExternalForm> form;
    ASSERT_TRUE(Supports(painter, form));
    painter->SetComponentByHandle(capacitor, 1);
    // DestroySchObject clears the pointer it is given, so it gets a second one. The test's own
    // reference, capacitor, stays set.
    InterfacePtr<ISch_BasicContainer> sample(capacitor.Get());
    server.DestroySchObject(sample);
    EXPECT_FALSE(sample);
}

// The painter window marks the pins a host names: highlighted in its colour (the others in
// the second one), only some shown, some selected, some named; a pin clicked is the host's
// new selection.
TEST(SchComponentPainter, ThePainterWindowMarksAndReportsPins) {
    TSchServer server;
    const InterfacePtr<ISch_Component> capacitor = Capacitor(server);
    ASSERT_TRUE(capacitor);

    // Keeps every list in the order reported, so the test can check the number of reports as well
    // as what each one says.
    struct TListener : TInterfacedObject<IComponentPinSelectionListenerImpl> {
        void ComponentPinSelectionChanged(const QString& AList) override { Picked << AList; }
        QStringList Picked;
    };
    const InterfacePtr<TListener> listener(new TListener);
    const InterfacePtr<IComponentPainterView> painter = server.CreateComponentPainter();
    painter->RegisterListener(InterfacePtr<IComponentPinSelectionListener>(listener.Get()));
    painter->SetComponentByHandle(capacitor, 1);
    QWidget* window = nullptr;
    // The view interface is not asked for its widget, so the window is looked up by its object
    // name among all widgets of the application. Should several bear the name, the last one found
    // is used.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchComponentPainter")) window = widget;
    ASSERT_TRUE(window);
    window->resize(320, 240);
    const QColor red(255, 0, 0), pinColour(132, 0, 0);

    // Lists from the host start with a comma, while the window's property gives the bare "2". The
    // colour 255 has red in its low byte, and 0 paints the other pins black, so the usual pin
    // colour must vanish altogether.
    painter->HighLightComponentPins(QStringLiteral(",2"), 255, 0);
    // The names are given for pin 2 first and come back ordered by pin number.
    painter->RenameSpecifiedPins(QStringLiteral("2=CLK|1=D(0)"));
    EXPECT_EQ(window->property("HighlightedPins").toString(), QStringLiteral("2"));
    EXPECT_EQ(window->property("PinNames").toString(), QStringLiteral("1=D(0)|2=CLK"));
    const QImage marked = window->grab().toImage();
    EXPECT_GT(testing_support::PixelsNear(marked, red), 40) << "the highlighted pin";
    EXPECT_EQ(testing_support::PixelsNear(marked, pinColour), 0) << "the other pin in the second colour";

    // Pin 2 is still the highlighted one, so red pixels would give it away if it were drawn.
    painter->ShowSpecifiedPinsOnly(QStringLiteral(",1"));
    EXPECT_EQ(testing_support::PixelsNear(window->grab().toImage(), red), 0) << "pin 2 is not shown";
    painter->ShowAllPins();
    EXPECT_TRUE(window->property("ShownPins").toString().isEmpty());

    // Clicks: on pin 1, on pin 2 with Ctrl held, then off every pin.
    (void)window->grab();
    // PinPoints reads like "1=250,120;2=70,120": the part after "=" is split at the comma into x
    // and y. Any entry that is not pin 1's goes to second. A point left at (0, 0) counts as not
    // found.
    QPoint first, second;
    for (const QString& point : window->property("PinPoints").toString().split(u';')) {
        const QStringList xy = point.section(u'=', 1).split(u',');
        (point.startsWith(u"1=") ? first : second) = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
    }
    ASSERT_FALSE(first.isNull() || second.isNull()) << window->property("PinPoints").toString().toStdString();
    // The order of the clicks matters. The first selects pin 1 alone, the second adds pin 2
    // because Ctrl is held, and the last hits no pin and empties the selection. Each click makes
    // one report.
    QTest::mouseClick(window, Qt::LeftButton, {}, first);
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, second);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(listener->Picked.size(), 3);
    EXPECT_EQ(listener->Picked[0], QStringLiteral(",1"));
    EXPECT_EQ(PinSetOfList(listener->Picked[1]), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(listener->Picked[2], QString());
    painter->ShowPinsAsSelected(QStringLiteral(",2"));
    EXPECT_EQ(window->property("SelectedPins").toString(), QStringLiteral("2"));
}

// The comparison of two objects of this editor that the workspace's compare of drawn sheets
// runs: alike, moved (a difference of place only), given another comment, lacking a pin.
TEST(SchServerDifferences, TwoComponentsDifferByTheirAttributesAndWhatTheyHold) {
    TSchServer server;
    const InterfacePtr<ISch_Component> first = Capacitor(server), second = Capacitor(server);
    ASSERT_TRUE(first && second);
    // Gives the number of differences between the two components. With IgnoreSpatial set,
    // differences of place are left out of it.
    const auto differences = [&](bool IgnoreSpatial) {
        return server.ReportSchObjectsDifferences(InterfacePtr<ISch_BasicContainer>(first.Get()),
                                                  InterfacePtr<ISch_BasicContainer>(second.Get()),
                                                  IgnoreSpatial, nullptr);
    };
    // The two were built apart, so 0 shows that they are compared by content and not by identity.
    EXPECT_EQ(differences(false), 0);
    second->MoveByXY(100000, 0);
    EXPECT_GT(differences(false), 0);
    EXPECT_EQ(differences(true), 0) << "a move is a difference of place only";
    second->GetState_SchComment()->SetState_Text(QStringLiteral("10uF"));
    // Kept as the mark to beat: removing a child below must raise the count above what the changed
    // comment alone gives.
    const int32_t commented = differences(true);
    EXPECT_GT(commented, 0);
    const InterfacePtr<ISch_Iterator> children = second->SchIterator_Create();
    InterfacePtr<ISch_BasicContainer> last;
    // Walks to the end and keeps the last child. It is removed only after the walk, so the
    // iterator never runs over a list that is being changed.
    for (InterfacePtr<ISch_BasicContainer> child = children->FirstSchObject(); child;
         child = children->NextSchObject())
        last = child;
    ASSERT_TRUE(last);
    second->RemoveSchObject(last);
    EXPECT_GT(differences(true), commented) << "a pin only one holds";
    // With no second object the answer is -1, which can't be mistaken for the 0 of two equal ones.
    EXPECT_EQ(server.ReportSchObjectsDifferences(InterfacePtr<ISch_BasicContainer>(first.Get()), nullptr,
                                                 false, nullptr),
              -1);
}
