// The schematic server's door and the object queries, on the server stand-in: listings by
// depth and kind, pins and parameters by text, destroy, and the owner project through the
// workspace stand-in.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"

using namespace sch;
using namespace fake_editors;

namespace {

// Listings return objects as integer addresses and not as references, so expected lists are built
// from the same I_ObjectAddress value.
uintptr_t HandleOf(ISch_BasicContainer* AObject) {
    return AObject->I_ObjectAddress();
}

} // namespace

// A sheet with a component holding two pins of one designator (in two display modes), a
// parameter, an implementation, and a nested pin below a pin.
class SchematicServerFixture : public ::testing::Test {
protected:
    // Builds the tree only. No client is set here, so each test chooses whether a server can be
    // found, by calling Serve or SetClient itself.
    void SetUp() override {
        FClient = InterfacePtr<TFakeEditorClient>(new TFakeEditorClient);
        FServer = InterfacePtr<TFakeSchServer>(new TFakeSchServer);
        FSheet = InterfacePtr<TFakeSchDocument>(new TFakeSchDocument(QStringLiteral("/p/top.SchDoc")));
        FPart = FSheet->Add(new TFakeSchComponent(QStringLiteral("FPGA"), 1));
        FPinA = FPart->Add(new TFakeSchPin(QStringLiteral("U1")));
        // Differs from FPinA's designator only in case, so a lookup that ignores case has two
        // candidates and the order of adding decides between them.
        FPinB = FPart->Add(new TFakeSchPin(QStringLiteral("u1")));
        // Only this pin is moved to mode 1. FPinA keeps its initial mode, which is what lets the
        // current-mode listing tell the two apart.
        FPinB->DisplayMode = 1;
        FParameter = FPart->Add(new TFakeSchParameter(QStringLiteral("Comment"), QStringLiteral("XC")));
        FImplementation = FPart->Add(new TFakeSchImplementation(QStringLiteral("FOOT1")));
        FInner = FPinA->Add(new TFakeSchPin(QStringLiteral("IN")));
    }
    // The client and the workspace override are set through free functions and outlive the
    // fixture, so both are reset here or they would carry over into the next test.
    void TearDown() override {
        SetClient(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }
    // Registers the server under the name "SCH" and then makes the client current. Both halves are
    // needed: a current client without that entry still yields no server.
    void Serve() {
        FClient->Serve(QStringLiteral("SCH"), FServer.Get());
        SetClient(FClient.Get());
    }
    InterfacePtr<TFakeEditorClient> FClient;
    InterfacePtr<TFakeSchServer> FServer;
    InterfacePtr<TFakeSchDocument> FSheet;
    // Borrowed pointers to what Add returned. The fixture holds a counted reference to the sheet
    // alone, so these are usable only while the tree below it keeps the objects.
    TFakeSchComponent* FPart = nullptr;
    TFakeSchPin* FPinA = nullptr;
    TFakeSchPin* FPinB = nullptr;
    TFakeSchParameter* FParameter = nullptr;
    TFakeSchImplementation* FImplementation = nullptr;
    TFakeSchPin* FInner = nullptr;
};

TEST_F(SchematicServerFixture, ServerIsFoundByNameOnEveryCall) {
    // Three states in turn: no client, a client without the server, and a client that serves it.
    // The answer changes at each step, so a result kept from an earlier call would fail here.
    SetClient(nullptr);
    EXPECT_FALSE(SchServer());
    SetClient(FClient.Get());
    EXPECT_FALSE(SchServer()) << "no schematic editor runs";
    Serve();
    EXPECT_EQ(SchServer().Get(), static_cast<ISch_ServerInterface*>(FServer.Get()));
}

TEST_F(SchematicServerFixture, ListingsTakeTheirKindAtTheFirstLevel) {
    EXPECT_EQ(GetState_AllPins(FPart), (THandleList{HandleOf(FPinA), HandleOf(FPinB)}))
        << "the pin below a pin is not a child of the component";
    EXPECT_EQ(GetState_PinsForCurrentMode(FPart), THandleList{HandleOf(FPinA)});
    // Switching the part to mode 1 swaps the result from FPinA to FPinB, while the listing of all
    // pins above takes both whatever the mode.
    FPart->CurrentDisplayMode = 1;
    EXPECT_EQ(GetState_PinsForCurrentMode(FPart), THandleList{HandleOf(FPinB)});
    EXPECT_EQ(GetState_AllParameters(FPart), THandleList{HandleOf(FParameter)});
    EXPECT_EQ(GetState_AllImplementations(FPart), THandleList{HandleOf(FImplementation)});
    EXPECT_EQ(GetState_AllComponents(FSheet.Get()), THandleList{HandleOf(FPart)});

    // A component without children and a null container give the same empty list, so callers need
    // no null check before listing.
    InterfacePtr<TFakeSchComponent> empty(new TFakeSchComponent(QStringLiteral("R"), 1));
    EXPECT_TRUE(GetState_AllPins(empty.Get()).empty());
    EXPECT_TRUE(GetState_AllPins(nullptr).empty());
    EXPECT_TRUE(GetState_AllComponents(nullptr).empty());
}

TEST_F(SchematicServerFixture, FindAllObjectsByDepthAndKind) {
    // The list starts with a foreign entry because the search appends to what it is given. 42 must
    // still stand in front after both calls.
    THandleList found{42};
    FindAllObjectsByID(FSheet.Get(), ePin, found);
    EXPECT_EQ(found, THandleList{42}) << "no pin is a child of the sheet itself";
    FindAllObjectsByIDAndDepth(FSheet.Get(), ePin, eIterateAllLevels, found);
    // The order is parent before child, and one branch is finished before the next: FPinA, then
    // FInner below it, then FPinB.
    EXPECT_EQ(found, (THandleList{42, HandleOf(FPinA), HandleOf(FInner), HandleOf(FPinB)}));
    found.clear();
    // Filtered levels go below only the objects that pass the filter.
    FindAllObjectsByIDAndDepth(FPart, ePin, eIterateFilteredLevels, found);
    // The starting object is not put to the filter itself. FPart is no pin, yet its pins are
    // reached, and FInner is reached because its parent FPinA passes.
    EXPECT_EQ(found, (THandleList{HandleOf(FPinA), HandleOf(FInner), HandleOf(FPinB)}));
    found.clear();
    FindAllObjectsByIDAndDepth(FSheet.Get(), ePin, eIterateFilteredLevels, found);
    EXPECT_TRUE(found.empty()) << "the component does not pass the filter, so its pins are not reached";
    FindAllObjectsByID(FSheet.Get(), eSchComponent, found);
    EXPECT_EQ(found, THandleList{HandleOf(FPart)});

    // With a null container the list must come back as it was, neither cleared nor extended.
    THandleList untouched{1, 2};
    FindAllObjectsByID(nullptr, ePin, untouched);
    FindAllObjectsByIDAndDepth(nullptr, ePin, eIterateAllLevels, untouched);
    EXPECT_EQ(untouched, (THandleList{1, 2}));
}

TEST_F(SchematicServerFixture, PinsAndParametersByTextIgnoringCase) {
    // "u1" is the exact spelling of FPinB, yet FPinA with "U1" is returned: the first match in
    // child order wins, not the closest one.
    EXPECT_EQ(FindPinByDesignator(FPart, QStringLiteral("u1")).Get(), static_cast<ISch_Pin*>(FPinA))
        << "the first of two pins of one designator";
    EXPECT_FALSE(FindPinByDesignator(FPart, QStringLiteral("IN"))) << "only the first level";
    EXPECT_EQ(FindParameterByName(FPart, QStringLiteral("COMMENT")).Get(),
              static_cast<ISch_Parameter*>(FParameter));
    EXPECT_FALSE(FindParameterByName(FPart, QStringLiteral("Value")));
    EXPECT_FALSE(FindPinByDesignator(nullptr, QStringLiteral("U1")));
    EXPECT_FALSE(FindParameterByName(nullptr, QStringLiteral("Comment")));
}

TEST_F(SchematicServerFixture, DestroyClearsTheVariableFirst) {
    Serve();
    InterfacePtr<ISch_Parameter> parameter(static_cast<ISch_Parameter*>(FParameter));
    // Taken before the call, because the destroy clears the variable and the recorded address has
    // to be compared afterwards.
    const uintptr_t handle = HandleOf(FParameter);
    DestroySchParameter(parameter);
    EXPECT_FALSE(parameter);
    EXPECT_EQ(FServer->Destroyed, std::vector<uintptr_t>{handle});
    // The destroyed parameter must also be gone from its component, not just noted in the server's
    // record.
    EXPECT_TRUE(GetState_AllParameters(FPart).empty());

    // Both references are taken before either destroy, and the implementation goes before the
    // component that holds it.
    InterfacePtr<ISch_Component> component(static_cast<ISch_Component*>(FPart));
    InterfacePtr<ISch_Implementation> implementation(static_cast<ISch_Implementation*>(FImplementation));
    DestroySchImplementation(implementation);
    DestroySchComponent(component);
    EXPECT_FALSE(component);
    EXPECT_FALSE(implementation);
    // One entry for each destroy so far: the parameter, the implementation and the component.
    EXPECT_EQ(FServer->Destroyed.size(), 3u);

    // Without a server the variable is cleared and nothing else happens.
    SetClient(nullptr);
    InterfacePtr<ISch_Component> again(new TFakeSchComponent(QStringLiteral("R"), 1));
    DestroySchComponent(again);
    EXPECT_FALSE(again);
    // A variable that is already null is accepted as well. The count stays at 3 after both calls.
    InterfacePtr<ISch_Component> none;
    DestroySchComponent(none);
    EXPECT_EQ(FServer->Destroyed.size(), 3u);
}

TEST_F(SchematicServerFixture, OwnerProjectThroughTheWorkspace) {
    InterfacePtr<testing_support::TFakeWorkspace> workspace(new testing_support::TFakeWorkspace);
    InterfacePtr<testing_support::TFakeProject> project(
        new testing_support::TFakeProject(QStringLiteral("/p/board.PrjFpg")));
    // This is the path given to FSheet in SetUp. The project is found by that path, so the two
    // texts have to agree.
    project->DM_AddSourceDocument(QStringLiteral("/p/top.SchDoc"));
    workspace->Projects.push_back(InterfacePtr<IProject>(project.Get()));

    rt_workspace_testing::SetWorkspaceOverride(nullptr);
    EXPECT_FALSE(Sch_GetOwnerProject(FPinA)) << "no workspace";
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
    // FPinA sits two levels below the sheet, so the lookup has to get from the pin to its document
    // and from the document's path to the project.
    EXPECT_EQ(Sch_GetOwnerProject(FPinA).Get(), static_cast<IProject*>(project.Get()));
    // Never added to a container, so there is no document whose path could be looked up.
    InterfacePtr<TFakeSchPin> loose(new TFakeSchPin(QStringLiteral("X")));
    EXPECT_FALSE(Sch_GetOwnerProject(loose.Get())) << "no owner document";
    InterfacePtr<TFakeSchDocument> other(new TFakeSchDocument(QStringLiteral("/elsewhere/b.SchDoc")));
    auto* pin = other->Add(new TFakeSchPin(QStringLiteral("Y")));
    EXPECT_FALSE(Sch_GetOwnerProject(pin)) << "a path the workspace does not know";
    EXPECT_FALSE(Sch_GetOwnerProject(nullptr));
}
