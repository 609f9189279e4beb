// The links of a board project's FPGA components on small compiled projects: the chooser
// between two FPGA components (declined without a message), the search of the whole
// project after the focused sheet, a unique id naming two components, and a missing
// configuration linked with the user's help, a new FPGA project asked of the generator, and
// a linked configuration whose device is unknown.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/AtlasdeskServiceInterfacesStubs.h"
#include "testing/DesignBuilder.h"
#include "testing/FpgaDevices.h"
#include "testing/ModalFormHook.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// The order of the members matters. The environment and the devices are made before the two
// builders and outlive them, and Sheet and Other refer into Board, so they have to follow it.
struct TLinkedBoard {
    testing_support::TModelTestEnvironment Env;
    testing_support::TFpgaDevices Devices;
    testing_support::TDesignBuilder Board;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TSourceDocument& Other = Board.Sheet(QStringLiteral("Power.SchDoc"));
    QStringList Messages;
    // The reply to each dialog that reaches the hook; a test sets mrNo to decline.
    int32_t Answer = mrYes;
    // The hook captures this, so the fixture must not be copied or moved while the hook is set.
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return Answer;
    });

    TLinkedBoard() {
        Sheet.ObjectId = eIdDocumentSCH;
        Other.ObjectId = eIdDocumentSCH;
    }
    // The body runs before the members are destroyed, so the compile results go while the sheets
    // and parts still stand, and later dialogs no longer reach this object.
    ~TLinkedBoard() {
        SetDialogHook(Previous);
        Board.Project().ClearCompileResults();
    }
    // Makes a part with a device name as its design item and one I/O pin. The unique id path is
    // left empty, which is why the tests address a part by a backslash and its id alone.
    TPart& FpgaPart(TSourceDocument& Document, const QString& Designator, const QString& UniqueId) {
        TPart& part = Board.Part(Document, Designator);
        part.DesignItemID = QStringLiteral("TPX200-FT64");
        part.UniqueIdName = UniqueId;
        part.UniqueIdPath = QString();
        Board.PlacedPin(Document, Designator + QStringLiteral("-A1"), eElectricIO);
        return part;
    }
    // To be called once the parts are placed, since the flattening works from what the two sheets
    // hold at that moment.
    void Compile() {
        TProject& project = Board.Project();
        project.TopLevelLogicalDocument = &Sheet;
        project.PhysicalDocuments = {&Sheet, &Other};
        project.FlattenProject(eFlatten_Flat, nullptr);
    }
};

TEST(FPGAComponentLinks, TwoFPGAComponentsAreChosenAmongAndDecliningSaysNothing) {
    TLinkedBoard b;
    b.FpgaPart(b.Sheet, QStringLiteral("U1"), QStringLiteral("ID1"));
    b.FpgaPart(b.Sheet, QStringLiteral("U2"), QStringLiteral("ID2"));
    b.Compile();
    QStringList captions;
    // Stands in for the user: it reads the form while it is open and returns the result the form
    // closes with. The cast is unchecked, so no other form may open while this hook is set.
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& select = static_cast<TSelectConnectiveForm&>(Form);
        for (int c = 0; c < select.List_Connectives->columnCount(); ++c)
            captions << select.List_Connectives->headerItem()->text(c);
        // The number of rows is added as a last text, which is the "2" in the expected list.
        captions << QString::number(select.List_Connectives->topLevelItemCount());
        return int32_t(mrCancel);
    });
    TPart* component = nullptr;
    bool cancelled = false;
    EXPECT_EQ(FindFPGAComponentProject(&b.Board.Project(), nullptr, component, cancelled), nullptr);
    // Declining is reported through this flag, which tells it apart from a search that found
    // nothing.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(component, nullptr);
    EXPECT_EQ(captions, QStringList({"Component", "Design Item ID", "Document", "2"}));
    EXPECT_EQ(b.Messages, QStringList());
}

TEST(FPGAComponentLinks, TheFocusedSheetFirstThenTheWholeProject) {
    TLinkedBoard b;
    b.FpgaPart(b.Sheet, QStringLiteral("U1"), QStringLiteral("ID1"));
    // Gives the focused sheet a part that is no FPGA component, so the first search has something
    // to pass over.
    b.Board.Part(b.Other, QStringLiteral("R1")).DesignItemID = QStringLiteral("RES");
    b.Compile();
    TPart* component = nullptr;
    bool cancelled = false;
    // U1 lies on the other sheet and is not found: given a sheet, the search does not go on to the
    // rest of the project by itself. The second call, without a sheet, covers the whole project.
    FindFPGAComponentProject(&b.Board.Project(), &b.Other, component, cancelled);
    EXPECT_EQ(component, nullptr);
    FindFPGAComponentProject(&b.Board.Project(), nullptr, component, cancelled);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetPhysicalDesignator(), QStringLiteral("U1"));
    // A single FPGA component is taken without a chooser, so there was nothing to cancel.
    EXPECT_FALSE(cancelled);
}

TEST(FPGAComponentLinks, AUniqueIdOfTwoComponentsIsRefused) {
    TLinkedBoard b;
    b.FpgaPart(b.Sheet, QStringLiteral("U1"), QStringLiteral("SAME"));
    // The same id on another sheet, so the clash shows only when the whole project is looked
    // through.
    b.FpgaPart(b.Other, QStringLiteral("U2"), QStringLiteral("SAME"));
    b.FpgaPart(b.Other, QStringLiteral("U3"), QStringLiteral("OWN"));
    b.Compile();
    TFPGAComponentLink link;
    EXPECT_FALSE(FindFPGAComponentByUniqueId(&b.Board.Project(), false, QStringLiteral("\\SAME"), link));
    EXPECT_EQ(link.Component, nullptr);
    EXPECT_EQ(b.Messages,
              QStringList{QStringLiteral("Found more than 1 component with unique ID \\SAME. Use the "
                                         "component links dialog to resolve this issue")});
    // Emptied so that the next check sees only the messages of its own call.
    b.Messages.clear();
    // An id that no component has also gives false, but without a message; only the clash is told.
    EXPECT_FALSE(FindFPGAComponentByUniqueId(&b.Board.Project(), false, QStringLiteral("\\NONE"), link));
    EXPECT_EQ(b.Messages, QStringList());
    // The lower-case id finds the part with OWN, as ids are compared without regard to case.
    EXPECT_TRUE(FindFPGAComponentByUniqueId(&b.Board.Project(), false, QStringLiteral("\\own"), link));
    ASSERT_NE(link.Component, nullptr);
    EXPECT_EQ(link.Component->GetPhysicalDesignator(), QStringLiteral("U3"));
}

TEST(FPGAComponentLinks, AMissingConfigurationIsLinkedAfterTheQuestionThroughTheChooser) {
    TLinkedBoard b;
    TPart& u1 = b.FpgaPart(b.Sheet, QStringLiteral("U1"), QStringLiteral("ID1"));
    // The part's model asks for the configuration "Gone", which the FPGA project below does not
    // have.
    b.Board.Model(u1, QStringLiteral("Fpga.PrjFpg:SCH"))
        .AddParameter(QStringLiteral("Configuration"), QStringLiteral("Gone"));
    TConfiguration* board = b.Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    // Another device than the part's TPX200 but in the same FT64 package, which makes this the one
    // configuration the chooser offers.
    board->Devices << QStringLiteral("TPX100-FT64");
    TConfiguration* other = b.Fpga.Project().AddConfiguration(QStringLiteral("Other"));
    other->Devices << QStringLiteral("UNKNOWN");
    // Taken as compiled: the targets stand as given.
    for (TConfiguration* configuration : {board, other})
        configuration->CompiledTime = configuration->ModifiedTime;
    int chooserShown = 0;
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& select = static_cast<TSelectConnectiveForm&>(Form);
        ++chooserShown;
        // Two configurations exist, but the one with the unknown device is not listed.
        EXPECT_EQ(select.List_Connectives->topLevelItemCount(), 1);
        return int32_t(mrOk);
    });
    // With false the user is not asked. The single message expected further down comes from the
    // second call alone.
    EXPECT_EQ(GetLinkedConfiguration(&u1, &b.Fpga.Project(), false), nullptr);
    EXPECT_EQ(GetLinkedConfiguration(&u1, &b.Fpga.Project(), true), board);
    // One pin-compatible configuration is still put to the user.
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(b.Messages, QStringList{QStringLiteral(
                              "No linked configuration for component U1.  Link to existing configuration?")});
    // No to the question ends the search before the chooser opens, so its count stays at 1.
    b.Answer = mrNo;
    EXPECT_EQ(GetLinkedConfiguration(&u1, &b.Fpga.Project(), true), nullptr);
    EXPECT_EQ(chooserShown, 1);
}

// Stands for the project generators, which are not in this library: records what is asked.
class TRecordedGenerator : public TNonRefCountedObject<IFpgaPcbServiceStub> {
public:
    // Takes the place of the current service and keeps the former one for the destructor, so
    // nested objects must end in the reverse order of their making.
    TRecordedGenerator()
        : FPrevious(SetFpgaPcbService(this)) {}
    ~TRecordedGenerator() override { SetFpgaPcbService(FPrevious); }
    void GenerateFpgaProject(TProject* Project, TSourceDocument* Document) override {
        // A null project or document leaves its half of the text empty, but the space between them
        // stays.
        Calls << (Project ? Project->GetFullPath() : QString()) + u' ' +
                     (Document ? Document->FileName() : QString());
    }
    QStringList Calls;

private:
    IFpgaPcbService* FPrevious;
};

// The projects are held from compiling, so that the models built here stand.
struct THeldProjects {
    // Plain pointers, so the projects have to outlive this object.
    std::vector<TProject*> Projects;
    explicit THeldProjects(std::vector<TProject*> AProjects)
        : Projects(std::move(AProjects)) {
        // Each BeginUpdate is matched by an EndUpdate in the destructor, so the hold also ends
        // when a failed assertion leaves the test early.
        for (TProject* project : Projects)
            project->BeginUpdate();
    }
    ~THeldProjects() {
        for (TProject* project : Projects)
            project->EndUpdate();
    }
};

TEST(FPGAComponentLinks, ANewFPGAProjectIsAskedOfTheGeneratorForTheComponentsSheet) {
    TLinkedBoard b;
    TRecordedGenerator generator;
    b.Board.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    // The component lies on Power.SchDoc while the focused sheet is Board.SchDoc, so the recorded
    // call shows that the generator is given the component's sheet and not the focused one.
    b.FpgaPart(b.Other, QStringLiteral("U1"), QStringLiteral("ID1"));
    b.Compile();
    // Comes after Compile, because the hold would otherwise stand in the way of the compiling this
    // test needs.
    THeldProjects held({&b.Board.Project()});
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& missing = static_cast<TMissingFPGAProjectForm&>(Form);
        missing.radioCreateNew->setChecked(true);
        return int32_t(mrOk);
    });
    TFPGAComponentLink link;
    // The user runs the manager again once the project is there.
    EXPECT_FALSE(ResolveFPGAComponentLink(&b.Board.Project(), &b.Sheet, link));
    EXPECT_EQ(generator.Calls, QStringList{QStringLiteral("/design/Board.PrjPcb Power.SchDoc")});
    EXPECT_EQ(b.Messages, QStringList());
}

TEST(FPGAComponentLinks, AConfigurationOfAnUnknownDeviceIsRefused) {
    TLinkedBoard b;
    TWorkspace workspace{nullptr};
    SetCurrentWorkspace(&workspace);
    TProject& fpga = b.Fpga.Project();
    fpga.FullPath = QStringLiteral("/design/Fpga.PrjFpg");
    workspace.AddProject(&fpga);
    TPart& u1 = b.FpgaPart(b.Sheet, QStringLiteral("U1"), QStringLiteral("ID1"));
    // The model names the FPGA project by the same full path under which the workspace holds it.
    b.Board.Model(u1, fpga.FullPath + QStringLiteral(":SCH"))
        .AddParameter(QStringLiteral("Configuration"), QStringLiteral("Other"));
    TConfiguration* other = fpga.AddConfiguration(QStringLiteral("Other"));
    other->Devices << QStringLiteral("UNKNOWN");
    other->CompiledTime = other->ModifiedTime;
    b.Compile();
    {
        // The inner block ends the hold before the project is taken out of the workspace below.
        THeldProjects held({&b.Board.Project(), &fpga});
        TFPGAComponentLink link;
        EXPECT_FALSE(ResolveFPGAComponentLink(&b.Board.Project(), &b.Sheet, link));
    }
    EXPECT_EQ(b.Messages, QStringList{QStringLiteral("No valid devices set for configuration.")});
    // The project belongs to the fixture, which outlives the workspace, so it is taken out first.
    // The current workspace is reset because the local object is about to go.
    workspace.RemoveProject(&fpga);
    SetCurrentWorkspace(nullptr);
}

} // namespace
