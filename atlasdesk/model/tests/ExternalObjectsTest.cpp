// External objects: their hash over what the editor object shows, grouping and how they
// describe themselves; the wrapper interface over them.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_SchematicTexts.h"
#include "rtl/schematic/Rt_SchematicTypes.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace atlasdesk;

namespace {

using fake_editors::TFakeSchGraphical;

// Builds fake schematic and PCB editor objects and checks what TExternalObject makes of them: a
// hash, a description, an image index and a group. ReadSchObject copies the visible state of an
// editor object into the external object, and the hash is computed from that state, so two
// readings can be compared to detect a change. The last test reaches a group through IWrapper,
// also after the group is gone. The helper here makes the rectangle that the first test varies.
InterfacePtr<TFakeSchGraphical> Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    InterfacePtr<TFakeSchGraphical> rectangle(
        new TFakeSchGraphical(fake_editors::TFakeSchKind(14), QString()));
    rectangle->Bounds[0] = X1, rectangle->Bounds[1] = Y1, rectangle->Bounds[2] = X2,
    rectangle->Bounds[3] = Y2;
    rectangle->Identifier = QStringLiteral("R");
    rectangle->Description = QStringLiteral("Rectangle");
    return rectangle;
}

TEST(ExternalObjects, TheHashFollowsCornersKindsAndTexts) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TExternalObject a(&sheet), b(&sheet);
    // The two rectangles differ just in the second Y, 220 against 230.
    InterfacePtr<TFakeSchGraphical> first = Rectangle(10, 20, 110, 220), second = Rectangle(10, 20, 110, 230);
    first->Selection = true;
    a.ReadSchObject(first.Get());
    b.ReadSchObject(second.Get());
    EXPECT_NE(a.Hash, b.Hash) << "one corner differs";
    // The corners are put in order with Y growing upwards: from (10,20) and (110,220) the top is
    // 220 and the bottom 20.
    EXPECT_EQ(a.Bounds, (std::array<int32_t, 4>{10, 220, 110, 20})) << "left, top, right, bottom";
    EXPECT_TRUE(a.Selected);
    EXPECT_EQ(a.EditorObjectKind, 14);
    // The terms wrap as 32-bit products: kind 100 alone.
    EXPECT_EQ(TExternalObject::ComputeHash(100, {0, 0, 0, 0}, {}, {}), int32_t(3345364600u));
    // A left edge of 1 adds 1203674, the identifier "A" adds 65 * 63445 and the description "B"
    // adds 66 * 4955, together 5654629. Identifier and description have different factors, so
    // swapping the two texts changes the hash.
    EXPECT_EQ(TExternalObject::ComputeHash(0, {1, 0, 0, 0}, QStringLiteral("A"), QStringLiteral("B")),
              1203674 + 65 * 63445 + 66 * 4955);
    // Each character is weighted by its position, counted from 1, so the weights add up to 100000
    // * 100001 / 2. The expected value is worked out in 64 bits and then cut to 32, which must
    // equal a sum that wraps along the way. The character 0xFF has to count as 255 and not as a
    // negative number.
    const QString wide(100000, QChar(u'\xFF'));
    EXPECT_EQ(TExternalObject::ComputeHash(0, {}, wide, {}),
              int32_t(uint32_t(255ull * 63445ull * (100000ull * 100001ull / 2))));
}

TEST(ExternalObjects, AComponentsHashCoversItsPins) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    InterfacePtr<fake_editors::TFakeSchComponent> component(
        new fake_editors::TFakeSchComponent(QStringLiteral("NAND2"), 1));
    component->Identifier = QStringLiteral("U1");
    // The pointer returned by Add is kept so that the pin can be moved inside the component
    // between the two readings.
    auto* pin = component->Add(new fake_editors::TFakeSchPin(QStringLiteral("1")));
    // Both X values are set together, so the pin is shifted and not stretched.
    pin->Bounds[0] = pin->Bounds[2] = 100;
    TExternalObject before(&sheet);
    before.ReadSchObject(component.Get());
    // The first reading holds its hash already; moving the pin now affects just the second one.
    pin->Bounds[0] = pin->Bounds[2] = 110;
    TExternalObject after(&sheet);
    after.ReadSchObject(component.Get());
    EXPECT_NE(before.Hash, after.Hash) << "the moved pin changes the component's hash";
    TExternalObject alone(&sheet);
    alone.Bounds = before.Bounds;
    // A hash over the component's own kind, bounds and texts must differ from the one read, since
    // the pins add to it.
    EXPECT_NE(before.Hash, TExternalObject::ComputeHash(before.EditorObjectKind, before.Bounds,
                                                        before.Identifier, before.DescriptionText));
    EXPECT_EQ(before.GetLongDescriptor(),
              sch::GetStateString_ObjectId(sch::eSchComponent) + QStringLiteral(" U1"));
    EXPECT_EQ(before.GetImageIndex(), 20);
}

TEST(ExternalObjects, APolygonIsDescribedByItsVertices) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    // The vertices follow the description after a "|". The bar is left out when either side is
    // empty, as the second and third rows show.
    const struct {
        const char* Description;
        std::vector<sch::TLocation> Vertices;
        const char* Expected;
    } cases[] = {
        {"Polygon", {{10, 20}, {-30, 40}}, "Polygon|(10,20)(-30,40)"},
        {"", {{1, 2}}, "(1,2)"},
        {"Polygon", {}, "Polygon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        InterfacePtr<fake_editors::TFakeSchPolygon> polygon(new fake_editors::TFakeSchPolygon(c.Vertices));
        polygon->Description = QLatin1String(c.Description);
        TExternalObject object(&sheet);
        object.ReadSchObject(polygon.Get());
        EXPECT_EQ(object.DescriptionText, QLatin1String(c.Expected));
        // The hash uses the description with the vertices already added, which is how a moved
        // vertex becomes visible in it. The identifier is empty here.
        EXPECT_EQ(object.Hash,
                  TExternalObject::ComputeHash(sch::ePolygon, object.Bounds, {}, object.DescriptionText));
    }
    // A moved vertex changes the hash.
    InterfacePtr<fake_editors::TFakeSchPolygon> one(new fake_editors::TFakeSchPolygon({{0, 0}, {5, 5}}));
    // Just the last Y differs, 5 against 6, which gives "(5,5)" and "(5,6)" in the descriptions.
    InterfacePtr<fake_editors::TFakeSchPolygon> two(new fake_editors::TFakeSchPolygon({{0, 0}, {5, 6}}));
    TExternalObject a(&sheet), b(&sheet);
    a.ReadSchObject(one.Get());
    b.ReadSchObject(two.Get());
    EXPECT_NE(a.Hash, b.Hash);
}

TEST(ExternalObjects, ImagesAndNamesOfTheEditorsKinds) {
    // The array has the same name as the namespace sch. That works because a name before "::" is
    // looked up among namespaces and types, so sch::eProbe still means the enumeration.
    const struct {
        int32_t Kind;
        int32_t Image;
    } sch[] = {{sch::eProbe, 24},
               {sch::eParameterList, 24},
               {sch::eRectangle, 71},
               {sch::ePolyline, 1},
               {sch::eBusEntry, 34},
               {sch::eTextFrame, 18},
               {sch::eBus, 92},
               {sch::eLabel, 22},
               {sch::eCorvaneComponent, 20},
               {sch::eErrorMarker, 4},
               {sch::ePin, 19},
               {sch::ePort, 17},
               {sch::ePowerObject, 16},
               {sch::eSheetEntry, 14},
               {sch::eSheetSymbol, 13},
               {sch::eCrossSheetConnector, 91},
               {sch::eBlanket, 3},
               {sch::eHighLevelCodeSymbol, 155},
               {sch::eHighLevelCodeEntry, 153},
               {sch::eEllipse, 72},
               {sch::eArc, 72}};
    for (const auto& c : sch) {
        InterfacePtr<TFakeSchGraphical> object(new TFakeSchGraphical(fake_editors::TFakeSchKind(c.Kind), {}));
        EXPECT_EQ(SchObjectImageIndex(object.Get()), c.Image) << "schematic kind " << c.Kind;
    }
    // A null object gets 72, the same image as kinds such as the ellipse and the arc, so callers
    // need no null check of their own.
    EXPECT_EQ(SchObjectImageIndex(nullptr), 72);
    // Pads and vias share one image, and a track gets 72 as a null primitive does.
    const struct {
        TObjectId Kind;
        int32_t Image;
    } pcb[] = {{ePadObject, 41},
               {eViaObject, 41},
               {eConnectionObject, 4},
               {eComponentObject, 20},
               {eTrackObject, 72}};
    for (const auto& c : pcb) {
        InterfacePtr<fake_editors::TFakeRectPrimitive> primitive(
            new fake_editors::TFakeRectPrimitive(c.Kind, 1, 0, 0, 0, 0, 0));
        EXPECT_EQ(PcbObjectImageIndex(primitive.Get()), c.Image) << "PCB kind " << int(c.Kind);
    }
    EXPECT_EQ(PcbObjectImageIndex(nullptr), 72);

    // Named by the editor's kind: a schematic object with its identifier, a PCB primitive
    // with its descriptor.
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TExternalObject wire(&sheet);
    InterfacePtr<TFakeSchGraphical> line(new TFakeSchGraphical(fake_editors::eFakeSchWire, {}));
    wire.ReadSchObject(line.Get());
    // Without an identifier the descriptor is the kind's name alone, with no trailing space.
    EXPECT_EQ(wire.GetLongDescriptor(), sch::GetStateString_ObjectId(sch::eWire));
    EXPECT_EQ(wire.GetImageIndex(), 1);
    TExternalObject pad(&sheet);
    InterfacePtr<fake_editors::TFakeRectPrimitive> primitive(
        new fake_editors::TFakeRectPrimitive(ePadObject, 1, 0, 0, 0, 0, 0));
    // The primitive is shared and not copied: the descriptor set on it two lines below shows up in
    // the next call, so the text is built anew each time.
    pad.PCBPrimitive = primitive;
    EXPECT_EQ(pad.GetLongDescriptor(), GetStateString_PcbObjectId(ePadObject));
    primitive->Descriptor = QStringLiteral("U1-3");
    EXPECT_EQ(pad.GetLongDescriptor(), GetStateString_PcbObjectId(ePadObject) + QStringLiteral(" U1-3"));
    pad.ClearEditorHandles();
    EXPECT_EQ(pad.GetLongDescriptor(), QStringLiteral("External Object"))
        << "the editor's objects are let go";
}

TEST(ExternalObjects, GroupedObjectsAreKeptOnceAndTheWrapperFailsAfterTheFree) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    // Held by a unique_ptr so that the test can free the group while the wrapper is still in use.
    auto group = std::make_unique<TExternalObject>(&sheet);
    EXPECT_EQ(group->GetLongDescriptor(), QStringLiteral("External Object"));
    // An empty group has image 4; once it holds objects the image becomes 32.
    EXPECT_EQ(group->GetImageIndex(), 4);
    // These live on the stack, so the group may point to them but must not delete them.
    TExternalObject a(&sheet), b(&sheet), c(&sheet);
    // Five calls with three different objects: the repeated a and b are ignored, which leaves a
    // count of 3.
    for (TExternalObject* object : {&a, &b, &a, &c, &b})
        group->AddGroupedObject(object);
    EXPECT_EQ(group->GroupedObjectCount(), 3);
    EXPECT_EQ(group->GetLongDescriptor(), QStringLiteral("3 Objects"));
    EXPECT_EQ(group->GetImageIndex(), 32);

    InterfacePtr<IWrapper> wrapper = ModelObjectInterface<IWrapper>(group.get());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->DM_GroupedSchObjects_Count(), 3);
    EXPECT_TRUE(wrapper->DM_GroupedSchObject(0));
    // An index below zero or equal to the count gives a null interface and does not throw.
    EXPECT_FALSE(wrapper->DM_GroupedSchObject(-1));
    EXPECT_FALSE(wrapper->DM_GroupedSchObject(3));
    // From here the wrapper stands for a freed object. The plain methods throw
    // EInvalidAccessToObject, while the Raw_ methods report the failure as an error code.
    group.reset();
    EXPECT_THROW(wrapper->DM_GroupedSchObjects_Count(), EInvalidAccessToObject);
    EXPECT_THROW(wrapper->DM_GroupedSchObject(0), EInvalidAccessToObject);
    int32_t index = 5;
    EXPECT_EQ(static_cast<uint32_t>(wrapper->Raw_DM_ImageIndex(&index)), 0x8000FFFFu);
    // A number passed to a failing raw call keeps its old value, but a string is emptied, so
    // "stale" does not survive the call below.
    EXPECT_EQ(index, 5);
    QString text = QStringLiteral("stale");
    EXPECT_EQ(static_cast<uint32_t>(wrapper->Raw_DM_LongDescriptorString(&text)), 0x8000FFFFu);
    EXPECT_TRUE(text.isEmpty());
}

} // namespace
