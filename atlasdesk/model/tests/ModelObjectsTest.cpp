// The model object base: defaults, descriptors, location and cross-probe texts, the lazy
// parameter list, freeing, and the debugging tree.
#include <gtest/gtest.h>

#include "testing/ModelTreeRows.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// The host as far as a text document's kind goes: every path is a "TextDocument".
class TTextWindowKind : public TInterfacedObject<IServerWindowKindStub> {
public:
    bool IsOfWindowKindClass(const QString& AClass) override { return AClass == u"TextDocument"_qs; }
};

// The three answers chain: no open document is found by path, the path's kind is TEXT, and only
// the name TEXT yields a window kind, which in turn says yes to TextDocument alone.
class TTextClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    QString GetDocumentKindFromDocumentPath(const QString&) override { return QStringLiteral("TEXT"); }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& Name) override {
        return Name == u"TEXT"_qs ? InterfacePtr<IServerWindowKind>(new TTextWindowKind) : nullptr;
    }
};

// Installs the client for one scope. The destructor sets null instead of putting an earlier client
// back, so these scopes must not be nested.
struct TClientScope {
    explicit TClientScope(IClient* client) { SetClient(client); }
    ~TClientScope() { SetClient(nullptr); }
};

// A connective kind that answers its own cross-probe ids.
class TProbed : public TConnective {
public:
    using TConnective::TConnective;
    // Both start as null strings and a test sets what it needs. With Secondary left null, the full
    // cross-probe text has no SecondaryId part at all.
    QString Primary, Secondary;
    QString GetPrimaryCrossProbeString() override { return Primary; }
    QString GetSecondaryCrossProbeString() override { return Secondary; }
};

using testing_support::PropertyRows;

} // namespace

TEST(ModelObjectBase, EdgeCases) {
    TConnective fresh(nullptr);
    // Only X is set here. Y keeps its unset value, and one missing coordinate is enough for the
    // location to read Unknown.
    TConnective halfPlaced(nullptr);
    halfPlaced.LocationX = 10;
    TConnective placed(nullptr);
    placed.LocationX = 10;
    placed.LocationY = -20;
    TProbed noSecondary(nullptr);
    noSecondary.Primary = u"U1"_qs;
    TProbed withSecondary(nullptr);
    withSecondary.Primary = u"U1"_qs;
    withSecondary.Secondary = u"3"_qs;

    // The actual texts are worked out while the table is built, so numbers and flags are turned
    // into strings first. The loop then only compares, and Case tells which row failed.
    struct TRow {
        const char* Case;
        QString Actual;
        QString Expected;
    } rows[] = {
        {"kind name", fresh.GetObjectKindString(), u"Connective Item"_qs},
        {"image", QString::number(fresh.GetImageIndex()), u"4"_qs},
        {"no location", fresh.GetLocationString(), u"Unknown"_qs},
        {"half a location is none", halfPlaced.GetLocationString(), u"Unknown"_qs},
        {"location", placed.GetLocationString(), u"10,-20"_qs},
        {"indexes",
         QStringLiteral("%1 %2 %3 %4 %5")
             .arg(fresh.NetIndex_Flat)
             .arg(fresh.NetIndex_Sheet)
             .arg(fresh.NetIndex_SubNet)
             .arg(fresh.SheetIndex_Logical)
             .arg(fresh.SheetIndex_Physical),
         u"-1 -1 -1 -1 -1"_qs},
        {"navigation", QString::number(fresh.ValidForNavigation), u"1"_qs},
        {"scope", fresh.GetScopeExpression(), u"All"_qs},
        {"no empty secondary", noSecondary.GetFullCrossProbeString(),
         u"ObjectKind=Connective Item|PrimaryId=U1"_qs},
        {"secondary", withSecondary.GetFullCrossProbeString(),
         u"ObjectKind=Connective Item|PrimaryId=U1|SecondaryId=3"_qs},
        {"alternate is short", fresh.GetAlternateDescriptor(), u"Connective Item"_qs},
        {"kind 113", GetObjectKindName(eIdSpatialBlanket), u"Spatial Blanket"_qs},
        {"image of flattened", QString::number(GetObjectKindImageIndex(eIdDocumentFlattened)), u"115"_qs},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(row.Actual, row.Expected) << row.Case;

    // The leading semicolon ties the search to the start of a row, so a longer row name that
    // merely ends in Location would not match.
    EXPECT_FALSE(PropertyRows(halfPlaced).join(u';').contains(u";Location|"_qs));
    EXPECT_TRUE(PropertyRows(placed).contains(u"Location|10,-20"_qs));

    // A KiCad sheet's places as KiCad shows them: mm to two places, Y down from the top; a
    // place above or left of the page is negative; a half hundredth rounds away from zero.
    TSourceDocument kicad(nullptr, u"/tmp/a.kicad_sch"_qs);
    kicad.SheetHeight = 8268; // A4's 210 mm
    // Coordinates are thousandths of an inch, 0.0254 mm each. In the first row X is 6780 * 0.0254
    // = 172.212, shown as 172.21. Y is measured from the top, 8268 - (8268 - 3530) = 3530, which
    // is 89.662 and shown as 89.66. In the second row 525 gives 13.335, the half hundredth that
    // becomes 13.34. In the last row Y lies 915 above the top edge, hence -23.24.
    const struct {
        int32_t X, Y;
        const char16_t* Shown;
    } places[] = {{6780, 8268 - 3530, u"172.21 mm, 89.66 mm"},
                  {525, 8268 - 900, u"13.34 mm, 22.86 mm"},
                  {0, 8268, u"0.00 mm, 0.00 mm"},
                  {-100, 8268 + 915, u"-2.54 mm, -23.24 mm"}};
    for (const auto& place : places) {
        // The item has no format of its own. Its owner document decides how the place is written
        // and supplies the sheet height that Y is taken from.
        TConnective onSheet(&kicad);
        onSheet.LocationX = place.X;
        onSheet.LocationY = place.Y;
        EXPECT_EQ(onSheet.GetLocationString(), QString::fromUtf16(place.Shown));
    }

    // Text documents report line and offset even without a location.
    InterfacePtr<IClient> client(new TTextClient);
    // Declared after the client so that it is destroyed first: the global client is cleared before
    // the pointer above lets go of the object.
    TClientScope scope(client.Get());
    TSourceDocument text(nullptr, u"/tmp/notes.txt"_qs);
    TConnective inText(&text);
    // In a text document X is the offset and Y the line, so the text names them in the reverse
    // order of the fields.
    inText.LocationX = 7;
    inText.LocationY = 3;
    EXPECT_EQ(inText.GetLocationString(), u"Line:3 Offset:7"_qs);
    // -9999 is what both coordinates hold until they are set. A text document prints it as it
    // stands, where other documents would say Unknown.
    TConnective unplacedInText(&text);
    EXPECT_EQ(unplacedInText.GetLocationString(), u"Line:-9999 Offset:-9999"_qs);
}

TEST(ModelObjectBase, ParameterListIsMadeWhenCountedAndFreedWithTheObject) {
    auto object = std::make_unique<TConnective>(nullptr);
    EXPECT_FALSE(object->HasParameterList());
    // A search on an object without a list answers null and leaves it without one. It is the count
    // below that creates the list, empty and already sorted.
    EXPECT_EQ(object->FindParameter(u"Value"_qs), nullptr);
    EXPECT_FALSE(object->HasParameterList()) << "finding must not make the list";
    EXPECT_EQ(object->ParameterCount(), 0);
    ASSERT_TRUE(object->HasParameterList());
    EXPECT_TRUE(object->GetParameters()->Sorted());
    TParameter* p = object->AddParameter(u"Value"_qs, u"10k"_qs);
    // The number is kept because p dangles once the object is gone. Looking the number up
    // afterwards is the way to ask whether the parameter was freed too.
    const int64_t id = p->SerialId();
    object.reset();
    EXPECT_EQ(TAbstractObject::FindLiveObject(id), nullptr);
}

TEST(ModelObjectBase, LiveObjectsAreFoundUntilFreedAcrossManyIds) {
    std::vector<std::unique_ptr<TConnective>> objects;
    for (int i = 0; i < 2000; ++i)
        objects.push_back(std::make_unique<TConnective>(nullptr));
    // The numbers are collected while all the objects still exist, since a reset pointer can no
    // longer be asked for its own.
    std::vector<int64_t> ids;
    for (const auto& object : objects)
        ids.push_back(object->SerialId());
    // Every third object, and a whole run longer than any page of ids, go.
    for (size_t i = 0; i < objects.size(); ++i)
        if (i % 3 == 0 || (i >= 700 && i < 1400)) objects[i].reset();
    // One comparison covers both outcomes: a reset entry holds null, which is also what the lookup
    // must return for a freed object's number.
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(TAbstractObject::FindLiveObject(ids[i]), objects[i].get()) << i;
    // An object made now is found; the ids never given are not.
    auto later = std::make_unique<TConnective>(nullptr);
    EXPECT_EQ(TAbstractObject::FindLiveObject(later->SerialId()), later.get());
    // The object just made is the newest, so the number after its own has not been given out yet.
    EXPECT_EQ(TAbstractObject::FindLiveObject(later->SerialId() + 1), nullptr);
    EXPECT_EQ(TAbstractObject::FindLiveObject(0), nullptr);
    EXPECT_EQ(TAbstractObject::FindLiveObject(-5), nullptr);
}

TEST(ModelObjectBase, FlattenedDocumentFreesItsListNotTheParameters) {
    TSourceDocument sheet(nullptr, u"/d/a.SchDoc"_qs);
    TParameter* p = sheet.AddParameter(u"Title"_qs, u"Main"_qs);
    {
        // The inner block destroys the flattened document while the sheet, to which the parameter
        // was added, is still alive. The parameter then sits in two lists, and only the sheet may
        // free it.
        TDocumentFlattened flattened(nullptr, u"/d/flat"_qs);
        flattened.GetParameters()->Add(p);
    }
    ASSERT_EQ(TAbstractObject::FindLiveObject(p->SerialId()), p);
    EXPECT_EQ(p->Value, u"Main"_qs);
}

TEST(ModelObjectBase, NumbersFollowTheOrderOfMakingHoweverLateTheyAreAsked) {
    auto first = std::make_unique<TConnective>(nullptr);
    auto second = std::make_unique<TConnective>(nullptr);
    auto never = std::make_unique<TConnective>(nullptr);
    // The second object is asked first on purpose. Were numbers handed out on asking, second would
    // get the lower one and the comparison below would fail.
    const int64_t secondId = second->SerialId();
    const int64_t firstId = first->SerialId();
    EXPECT_LT(firstId, secondId);
    EXPECT_EQ(TAbstractObject::FindLiveObject(secondId), second.get());
    EXPECT_EQ(TAbstractObject::FindLiveObject(firstId), first.get());
    // This object goes without its number ever having been asked for, which must not disturb the
    // lookup of the others.
    never.reset();
    first.reset();
    EXPECT_EQ(TAbstractObject::FindLiveObject(firstId), nullptr);
    EXPECT_EQ(TAbstractObject::FindLiveObject(secondId), second.get());
    EXPECT_EQ(second->SerialId(), secondId) << "a number never changes";
}

TEST(ModelObjectBase, IdentitiesAreSerialsOfLiveObjects) {
    TConnective a(nullptr), b(nullptr);
    EXPECT_LT(a.SerialId(), b.SerialId());
    EXPECT_EQ(TAbstractObject::FindLiveObject(b.SerialId()), &b);
    EXPECT_EQ(TAbstractObject::FindLiveObject(0), nullptr);
    // The order is that of the serial numbers: a was made first, so it comes before b. With null
    // as the second argument the result is 0, neither before nor after.
    EXPECT_EQ(CompareObjectAddresses(&a, &b), -1);
    EXPECT_EQ(CompareObjectAddresses(&b, &a), 1);
    EXPECT_EQ(CompareObjectAddresses(&a, nullptr), 0);
}

TEST(ModelObjectBase, DebugTreeShowsAnObjectWithItsParameters) {
    TSourceDocument sheet(nullptr, u"/designs/Power.SchDoc"_qs);
    TConnective object(&sheet);
    object.LocationX = 1200;
    object.LocationY = 400;
    object.AddParameter(u"Comment"_qs, u"LM317"_qs);
    object.AddParameter(u"Value"_qs, u"1.25V"_qs);
    // The second text is the configuration name and the third the value. This is the one parameter
    // here with a configuration and a unique id, so its property row has all the parts checked
    // below.
    object.AddParameterWithFields(u"Footprint"_qs, u"Alt"_qs, u"TO-220"_qs, {}, u"ABCDEFGH"_qs, {}, 0, true,
                                  true, true, true);
    object.AddParameter(u"Title"_qs, u"system parameters stay out of the group"_qs);

    // The window owns nothing here: the lists are destroyed before it.
    QWidget window;
    window.resize(760, 300);
    TXPTreeList objects(&window);
    objects.CreateColumn(u"Object"_qs, u"Object"_qs);
    TdxTreeListNode* node = object.AddToTree(&objects, nullptr);
    ASSERT_NE(node, nullptr);
    TdxTreeListNode* group = FindTreeNodeByCaption(&objects, u"parameters"_qs, nullptr, true);
    ASSERT_NE(group, nullptr);
    // Four parameters were added but Title is a system parameter, which leaves Comment, Value and
    // Footprint.
    EXPECT_EQ(objects.ChildCount(group), 3);
    EXPECT_EQ(TreeNodeImageIndex(group), 6);
    // The group node carries the parameter list as its data, while the object's own node carries
    // the object. The group lies one level down, so the search finds it only when told to descend.
    EXPECT_EQ(FindTreeNodeByData(&objects, object.GetParameters(), nullptr, true), group);
    EXPECT_EQ(FindTreeNodeByData(&objects, object.GetParameters(), nullptr, false), nullptr)
        << "not recursive: only the top level";
    std::vector<TdxTreeListNode*> found;
    EXPECT_EQ(CollectTreeNodesByData(&objects, found, &object, true, nullptr), 1);

    // Added to the same tree, so it becomes the second top node, the one at index 1.
    TConnective onlySystem(nullptr);
    onlySystem.AddParameter(u"Title"_qs, u"x"_qs);
    onlySystem.AddToTree(&objects, nullptr);
    EXPECT_EQ(objects.ChildCount(objects.TopNodes(1)), 0) << "no Parameters group of system parameters";

    TXPTreeList properties(&window);
    properties.CreateColumn(u"Name"_qs, u"Name"_qs);
    properties.CreateColumn(u"Value"_qs, u"Value"_qs);
    object.AddPropertiesToTree(&properties);
    const QStringList rows = PropertyRows(object);
    // The owner is shown by file name alone, without its folder.
    EXPECT_EQ(rows.value(0), u"Owner Document|Power.SchDoc"_qs);
    EXPECT_EQ(rows.value(1), u"Object-Kind|Connective Item"_qs);
    EXPECT_TRUE(rows.contains(u"Location|1200,400"_qs));
    EXPECT_TRUE(rows.contains(u"Parameter=Footprint|Configuration=Alt Value=TO-220 UniqueId=ABCDEFGH"_qs))
        << rows.join(u'\n').toStdString();

    // The two lists stand side by side and fill the window's width: 300 + 460 = 760.
    objects.setGeometry(0, 0, 300, 300);
    properties.setGeometry(300, 0, 460, 300);
    properties.Columns(0)->SetWidth(170);
    // Expanded before the window is shown, so that the parameter nodes appear in the screenshot.
    objects.expandAll();
    window.show();
    SaveScreenshot(window, u"model-debug-tree"_qs);
}
