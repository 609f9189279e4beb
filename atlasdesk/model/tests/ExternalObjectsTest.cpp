// External objects: their hash over what the editor object shows, grouping and how they
// describe themselves; the wrapper interface over them.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace atlasdesk;

namespace {

using fake_editors::TFakeSchGraphical;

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
    InterfacePtr<TFakeSchGraphical> first = Rectangle(10, 20, 110, 220), second = Rectangle(10, 20, 110, 230);
    first->Selection = true;
    a.ReadSchObject(first.Get());
    b.ReadSchObject(second.Get());
    EXPECT_NE(a.Hash, b.Hash) << "one corner differs";
    EXPECT_EQ(a.Bounds, (std::array<int32_t, 4>{10, 220, 110, 20})) << "left, top, right, bottom";
    EXPECT_TRUE(a.Selected);
    EXPECT_EQ(a.EditorObjectKind, 14);
    // The terms wrap as 32-bit products: kind 100 alone.
    EXPECT_EQ(TExternalObject::ComputeHash(100, {0, 0, 0, 0}, {}, {}), int32_t(3345364600u));
    EXPECT_EQ(TExternalObject::ComputeHash(0, {1, 0, 0, 0}, QStringLiteral("A"), QStringLiteral("B")),
              1203674 + 65 * 63445 + 66 * 4955);
    const QString wide(100000, QChar(u'\xFF'));
    EXPECT_EQ(TExternalObject::ComputeHash(0, {}, wide, {}),
              int32_t(uint32_t(255ull * 63445ull * (100000ull * 100001ull / 2))));
}

TEST(ExternalObjects, AComponentsHashCoversItsPins) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    InterfacePtr<fake_editors::TFakeSchComponent> component(
        new fake_editors::TFakeSchComponent(QStringLiteral("NAND2"), 1));
    component->Identifier = QStringLiteral("U1");
    auto* pin = component->Add(new fake_editors::TFakeSchPin(QStringLiteral("1")));
    pin->Bounds[0] = pin->Bounds[2] = 100;
    TExternalObject before(&sheet);
    before.ReadSchObject(component.Get());
    pin->Bounds[0] = pin->Bounds[2] = 110;
    TExternalObject after(&sheet);
    after.ReadSchObject(component.Get());
    EXPECT_NE(before.Hash, after.Hash) << "the moved pin changes the component's hash";
    TExternalObject alone(&sheet);
    alone.Bounds = before.Bounds;
    EXPECT_NE(before.Hash, TExternalObject::ComputeHash(before.EditorObjectKind, before.Bounds,
                                                        before.Identifier, before.DescriptionText));
    EXPECT_EQ(before.GetLongDescriptor(), QStringLiteral("External Object U1"));
    EXPECT_EQ(before.GetImageIndex(), 20);
}

TEST(ExternalObjects, GroupedObjectsAreKeptOnceAndTheWrapperFailsAfterTheFree) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    auto group = std::make_unique<TExternalObject>(&sheet);
    EXPECT_EQ(group->GetLongDescriptor(), QStringLiteral("External Object"));
    EXPECT_EQ(group->GetImageIndex(), 4);
    TExternalObject a(&sheet), b(&sheet), c(&sheet);
    for (TExternalObject* object : {&a, &b, &a, &c, &b})
        group->AddGroupedObject(object);
    EXPECT_EQ(group->GroupedObjectCount(), 3);
    EXPECT_EQ(group->GetLongDescriptor(), QStringLiteral("3 Objects"));
    EXPECT_EQ(group->GetImageIndex(), 32);

    InterfacePtr<IWrapper> wrapper = ModelObjectInterface<IWrapper>(group.get());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->DM_GroupedSchObjects_Count(), 3);
    EXPECT_TRUE(wrapper->DM_GroupedSchObject(0));
    EXPECT_FALSE(wrapper->DM_GroupedSchObject(-1));
    EXPECT_FALSE(wrapper->DM_GroupedSchObject(3));
    group.reset();
    EXPECT_THROW(wrapper->DM_GroupedSchObjects_Count(), EInvalidAccessToObject);
    EXPECT_THROW(wrapper->DM_GroupedSchObject(0), EInvalidAccessToObject);
    int32_t index = 5;
    EXPECT_EQ(static_cast<uint32_t>(wrapper->Raw_DM_ImageIndex(&index)), 0x8000FFFFu);
    EXPECT_EQ(index, 5);
    QString text = QStringLiteral("stale");
    EXPECT_EQ(static_cast<uint32_t>(wrapper->Raw_DM_LongDescriptorString(&text)), 0x8000FFFFu);
    EXPECT_TRUE(text.isEmpty());
}

} // namespace
