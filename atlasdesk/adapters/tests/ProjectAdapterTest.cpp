// A project as IProject and IProjectProperties over real projects, the objects it hands out
// (configurations, search paths, device sheet folders) and the workspace's harness lists.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// The failing result code used for refused indexes and arguments. It is unsigned, so the signed
// results are cast before the comparison.
constexpr uint32_t cProjectCallFailed = 0x8000FFFFu;

// Both interfaces are views of one project, so a value written through either can be checked on
// the project object. The expected positions in the tests follow from the documents added in
// SetUp.
class ProjectAdapters : public ProjectTest {
protected:
    // A board project with two project-file sheets, one device sheet and a generated file.
    void SetUp() override {
        Project = MakeProject(Folder + "/p.PrjPcb");
        Project->EnsureSourceDocument(File("a.SchDoc"));
        Project->EnsureSourceDocument(File("b.SchDoc"));
        // This document is added as an implicit one. It is counted with the device sheets, not
        // with the project-file documents.
        Project->AddImplicitDocument(File("Devices/dev.SchDoc"));
        // The generated file is there as a counterexample: it belongs to the project, but the
        // search for source documents must not find it.
        Project->EnsureGeneratedDocument(File("out.txt"));
        Intf = ModelObjectInterface<IProject>(Project.get());
        Properties = ModelObjectInterface<IProjectProperties>(Project.get());
        ASSERT_TRUE(Intf);
        ASSERT_TRUE(Properties);
    }
    // The HRESULT of an item call and whether its interface came back nil.
    template <class T, class F> std::pair<uint32_t, bool> Item(F Call) {
        // The marker 1 lets the helper tell an output set to null from one that was never written.
        // Both would look alike if the pointer started as null.
        T* out = reinterpret_cast<T*>(1);
        const auto hr = static_cast<uint32_t>(Call(&out));
        const bool nil = out == nullptr;
        // A real interface comes with a reference that must be released here. The marker is no
        // object, so releasing it would crash.
        if (out && out != reinterpret_cast<T*>(1)) out->_Release();
        return {hr, nil};
    }

    // The workspace is declared before the project, so it exists when SetUp makes the project and
    // is destroyed after it. The two interfaces come last and are released first.
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
    InterfacePtr<IProject> Intf;
    InterfacePtr<IProjectProperties> Properties;
};

} // namespace

// Document and variant questions about a project that was never compiled give empty answers and no
// errors. The table then pins down which lists raise on a bad index and which give nothing with
// success.
TEST_F(ProjectAdapters, AnUncompiledProjectAndTheIndexRulesOfItsLists) {
    EXPECT_FALSE(Intf->DM_TopLevelLogicalDocument());
    EXPECT_FALSE(Intf->DM_TopLevelPhysicalDocument());
    EXPECT_FALSE(Intf->DM_DocumentFlattened());
    EXPECT_EQ(Intf->DM_PhysicalDocumentCount(), 0);
    EXPECT_FALSE(Intf->DM_CurrentProjectVariant());

    struct Case {
        const char* Call;
        std::pair<uint32_t, bool> Got;
        uint32_t Result;
    };
    // Each count is read before the table is built and then serves as the first index past the end
    // of its list.
    const int32_t logical = Intf->DM_LogicalDocumentCount();
    const int32_t violations = Intf->DM_ViolationCount();
    // The calls run while the table is being filled, and the loop checks them afterwards by name.
    // The answers fall into two groups: a null interface with success, as for violations or lists
    // never filled, and a null interface with the failing code, as for documents and owned
    // projects.
    const Case cases[] = {
        {"Violations(-1)", Item<IViolation>([&](IViolation** o) { return Intf->Raw_DM_Violations(-1, o); }), 0},
        {"Violations(count)",
         Item<IViolation>([&](IViolation** o) { return Intf->Raw_DM_Violations(violations, o); }), 0},
        {"LogicalDocuments(count)",
         Item<IDocument>([&](IDocument** o) { return Intf->Raw_DM_LogicalDocuments(logical, o); }), cProjectCallFailed},
        {"ProjectDocuments(-1)",
         Item<IDocument>([&](IDocument** o) { return Properties->Raw_DM_ProjectDocuments(-1, o); }), cProjectCallFailed},
        {"DeviceSheets(1)",
         Item<IDocument>([&](IDocument** o) { return Properties->Raw_DM_DeviceSheets(1, o); }), cProjectCallFailed},
        {"PhysicalDocuments(0) never filled",
         Item<IDocument>([&](IDocument** o) { return Intf->Raw_DM_PhysicalDocuments(0, o); }), 0},
        {"SearchPaths(3) never filled",
         Item<ISearchPath>([&](ISearchPath** o) { return Intf->Raw_DM_SearchPaths(3, o); }), 0},
        {"ProjectVariants(0) never filled",
         Item<IProjectVariant>([&](IProjectVariant** o) { return Intf->Raw_DM_ProjectVariants(0, o); }), 0},
        {"Configurations(7)",
         Item<IConfiguration>([&](IConfiguration** o) { return Intf->Raw_DM_Configurations(7, o); }), 0},
        {"OwnedProjects(0) of none",
         Item<IProject>([&](IProject** o) { return Intf->Raw_DM_OwnedProjects(0, o); }), cProjectCallFailed},
    };
    // The output must be null in both groups, so a caller may test the pointer even when the
    // result code says failure.
    for (const Case& c : cases) {
        EXPECT_EQ(c.Got.first, c.Result) << c.Call;
        EXPECT_TRUE(c.Got.second) << c.Call << " gives no interface";
    }

    // The logical documents are the project-file documents, then the device sheets.
    const int32_t projectDocuments = Properties->DM_ProjectDocumentCount();
    ASSERT_EQ(projectDocuments, 2);
    ASSERT_EQ(Properties->DM_DeviceSheetCount(), 1);
    ASSERT_EQ(logical, 3);
    // The index is shifted for the device sheets. With two project documents, i = 2 is compared
    // with DeviceSheets(0), while i = 0 and 1 go to the project documents directly.
    for (int32_t i = 0; i < logical; ++i) {
        const InterfacePtr<IDocument> expected =
            i < projectDocuments ? Properties->DM_ProjectDocuments(i) : Properties->DM_DeviceSheets(i - projectDocuments);
        EXPECT_EQ(Intf->DM_LogicalDocuments(i)->DM_FullPath(), expected->DM_FullPath()) << i;
    }
    EXPECT_EQ(Intf->DM_LogicalDocuments(2)->DM_FileName(), "dev.SchDoc");
    EXPECT_EQ(Intf->DM_IndexOfSourceDocument(Folder + "/out.txt"), -1) << "a generated document";
    // The path is compared without regard to case: "B.SCHDOC" finds "b.SchDoc", which is still at
    // index 1 because nothing has been moved yet.
    EXPECT_EQ(Intf->DM_IndexOfSourceDocument((Folder + "/B.SCHDOC")), 1);
    EXPECT_EQ(Intf->DM_IndexOfSourceDocument(Folder + "/none.SchDoc"), -1);

    // Moving within the project-file documents; past them is the list's error.
    Intf->DM_MoveSourceDocument(Folder + "/b.SchDoc", 0);
    // The order was a, b. Moving b to position 0 turns it into b, a.
    EXPECT_EQ(Properties->DM_ProjectDocuments(0)->DM_FileName(), "b.SchDoc");
    // The two project documents have positions 0 and 1. The device sheet at logical index 2 does
    // not extend that range, so the move fails and a.SchDoc stays at 1.
    EXPECT_EQ(static_cast<uint32_t>(Intf->Raw_DM_MoveSourceDocument(Folder + "/a.SchDoc", 2)), cProjectCallFailed);
    EXPECT_EQ(Properties->DM_ProjectDocuments(1)->DM_FileName(), "a.SchDoc");
}

TEST_F(ProjectAdapters, ConfigurationsVariantsFoldersAndThePcbType) {
    EXPECT_EQ(Intf->DM_GetDefaultConfigurationName(), cDefaultConfigurationName);
    Project->AddConfiguration(cDefaultConfigurationName);
    // The result tells whether something was removed. With the default configuration alone there
    // is nothing to remove, and the later call that drops "Board" answers true.
    EXPECT_FALSE(Intf->DM_RemoveAllConfigurations()) << "the default one alone is kept";
    Project->AddConfiguration("Board");
    // A name that differs just in case finds the existing configuration. The count stays at 2 and
    // the first spelling "Board" is kept.
    InterfacePtr<IConfiguration> again = Intf->DM_AddConfiguration("BOARD");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->DM_Name(), "Board") << "the configuration the project keeps";
    EXPECT_EQ(Intf->DM_ConfigurationCount(), 2);
    EXPECT_EQ(Intf->DM_Configurations(0)->DM_Name(), cDefaultConfigurationName);
    EXPECT_EQ(Intf->DM_GetDefaultConfiguration()->DM_Name(), cDefaultConfigurationName);
    EXPECT_TRUE(Intf->DM_RemoveAllConfigurations());
    EXPECT_EQ(Intf->DM_ConfigurationCount(), 1);
    EXPECT_EQ(Intf->DM_Configurations(0)->DM_Name(), cDefaultConfigurationName);
    // The interface is still held although its configuration is gone. Just the top bit is tested,
    // so any failing result code is accepted here.
    EXPECT_EQ(static_cast<uint32_t>(again->Raw_DM_Name(nullptr)) & 0x80000000u, 0x80000000u)
        << "a removed configuration's interface fails";

    // Variants: an index outside the list changes nothing and succeeds.
    Project->AddVariant("A");
    Project->AddVariant("B");
    // With two variants the indexes run from 0 to 1, so 2 and -1 test both edges. The count
    // afterwards is what shows that nothing was removed.
    EXPECT_EQ(static_cast<uint32_t>(Intf->Raw_DM_RemoveProjectVariant(2)), 0u);
    EXPECT_EQ(static_cast<uint32_t>(Intf->Raw_DM_RemoveProjectVariant(-1)), 0u);
    EXPECT_EQ(Intf->DM_ProjectVariantCount(), 2);
    Intf->DM_RemoveProjectVariant(0);
    ASSERT_EQ(Intf->DM_ProjectVariantCount(), 1);
    // Removing index 0 moves the later variant down, so "B" is now found at 0. Code that removes
    // in a loop must allow for this shift.
    EXPECT_EQ(Project->GetVariant(0)->Description, "B");
    EXPECT_EQ((Item<IProjectVariant>([&](IProjectVariant** o) { return Intf->Raw_DM_ProjectVariants(1, o); })),
              std::make_pair(cProjectCallFailed, true));
    Intf->DM_RemoveProjectVariant(0);
    // The same call on a project that never had a variant gives success in the test above. The
    // answer depends on the list having been filled once, not on its present length.
    EXPECT_EQ((Item<IProjectVariant>([&](IProjectVariant** o) { return Intf->Raw_DM_ProjectVariants(0, o); })),
              std::make_pair(cProjectCallFailed, true))
        << "a list that held a variant raises outside its range even when empty again";

    // Device sheet folders match in any case, with or without the trailing separator.
    Intf->DM_AddDeviceSheetFolder("Sheets", true);
    // The folder is already listed, so adding it again creates no second entry but replaces the
    // subfolder flag. The flags true, false, false leave one folder with false.
    Intf->DM_AddDeviceSheetFolder("SHEETS\\", false);
    Intf->DM_AddDeviceSheetFolder("sheets/", false);
    ASSERT_EQ(Intf->DM_DeviceSheetFolderCount(), 1);
    EXPECT_FALSE(Intf->DM_DeviceSheetFolders(0)->DM_IncludeSubFolders());

    // "pcb" in any case sets the PCB type; an unknown text changes nothing.
    Intf->DM_SetDefaultPcbType("ulkopcb");
    // The type comes back in upper case whatever case it was given in, so callers should compare
    // with the upper-case text.
    EXPECT_EQ(Intf->DM_GetDefaultPcbType(), "ULKOPCB");
    Intf->DM_SetDefaultPcbType("pcb");
    EXPECT_EQ(Intf->DM_GetDefaultPcbType(), "PCB");
    Intf->DM_SetDefaultPcbType("Other");
    EXPECT_EQ(Intf->DM_GetDefaultPcbType(), "PCB");
}

TEST_F(ProjectAdapters, ReportLevelsSettingsAndTheObjectsHandedBack) {
    // The first argument selects the kind of error and the second is the level stored for it. The
    // getter for the same kind must return that level.
    Intf->DM_SetErrorLevels(TErrorKind(5), TErrorLevel(3));
    EXPECT_EQ(Intf->DM_ErrorLevels(TErrorKind(5)), TErrorLevel(3));
    Properties->DM_SetErrorLevelsForConnections(TConnectionCode(16), TConnectionCode(2), TErrorLevel(1));
    EXPECT_EQ(Properties->DM_ErrorLevelsForConnections(TConnectionCode(16), TConnectionCode(2)), TErrorLevel(1));
    // The first connection code is the row and the second the column, so the pair 16 and 2 is
    // found at [16][2].
    EXPECT_EQ(Project->ConnectionMatrix[16][2], TErrorLevel(1));
    // An index outside the table of error kinds is refused with a failure, in contrast to the
    // variant removal, which ignores one.
    EXPECT_EQ(static_cast<uint32_t>(Intf->Raw_DM_SetErrorLevels(TErrorKind(98), TErrorLevel(1))), cProjectCallFailed);
    TErrorLevel level{};
    // Code 16 was accepted as the first index above and 17 is refused, so the range of that index
    // ends at 16.
    EXPECT_EQ(static_cast<uint32_t>(Properties->Raw_DM_ErrorLevelsForConnections(TConnectionCode(17),
                                                                                 TConnectionCode(0), &level)),
              cProjectCallFailed);
    Properties->DM_SetNetlistSinglePinNets(true);
    EXPECT_TRUE(Project->NetlistSinglePinNets);
    Properties->DM_SetDItemRevisionGUID("{R}");
    EXPECT_EQ(Properties->DM_GetDItemRevisionGUID(), "{R}");
    Properties->DM_SetLogFolderPath(Folder + "/Logs");
    // The folder path was set without a closing slash and comes back with one. This call is also
    // expected to leave the folder on disk, which the next line checks.
    EXPECT_EQ(Properties->DM_InitializeLogFolderPath(), Folder + "/Logs/");
    EXPECT_TRUE(QDir(Folder + "/Logs").exists());

    // Model interfaces handed back must be this module's; nil is refused, never read.
    EXPECT_EQ(static_cast<uint32_t>(Properties->Raw_DM_DesignatorRecord_ECOAnnotatePhysicalComponent(nullptr)),
              cProjectCallFailed);
    // Beginning the change succeeds on this project even though the component handed in before was
    // refused, so that failure does not block later calls.
    EXPECT_EQ(static_cast<uint32_t>(Properties->Raw_DM_DesignatorRecord_ECOBegin()), 0u);
    EXPECT_EQ(Intf->DM_PrimaryImplementationDocument(), nullptr) << "no PCB document";
    // Adding a PCB document to the project is enough: the next question finds it without a compile
    // in between.
    Project->EnsureSourceDocument(File("board.PcbDoc"));
    ASSERT_TRUE(Intf->DM_PrimaryImplementationDocument());
    EXPECT_EQ(Intf->DM_PrimaryImplementationDocument()->DM_FileName(), "board.PcbDoc");
    EXPECT_FALSE(Intf->DM_Outputers("Schematic Prints")) << "no output is defined yet";
    // It starts as 0 so that the call has to write it. A true LongBool is -1, so comparing it with
    // 1 would go wrong.
    LongBool compiled = 0;
    EXPECT_EQ(static_cast<uint32_t>(Intf->Raw_DM_Compile(&compiled)), 0u);
    EXPECT_EQ(compiled, -1) << "a project of no compile sources compiles to nothing";
}

TEST_F(ProjectAdapters, ConfigurationSearchPathAndDeviceSheetFolderInterfaces) {
    InterfacePtr<IConfiguration> configuration = Intf->DM_AddConfiguration("Board");
    // The third path differs from the first just in case and is treated as the same file, so two
    // remain. They are listed by name without regard to case: a, then B in the spelling added
    // first.
    for (const char* path : {"/c/B.Constraint", "/c/a.Constraint", "/c/b.Constraint"})
        configuration->DM_AddConstraintFile(path);
    ASSERT_EQ(configuration->DM_ConstraintsFileCount(), 2);
    EXPECT_EQ(configuration->DM_ConstraintsFilePath(0), "/c/a.Constraint");
    EXPECT_EQ(configuration->DM_ConstraintsFilePath(1), "/c/B.Constraint");
    QString text;
    EXPECT_EQ(static_cast<uint32_t>(configuration->Raw_DM_ConstraintsFilePath(2, &text)), cProjectCallFailed);
    // A new configuration answers an empty device name and has no constraint groups; neither
    // question is an error.
    EXPECT_EQ(configuration->DM_GetTargetDeviceName(), "");
    EXPECT_EQ(configuration->DM_ConstraintGroupCount(), 0);

    // The folder is created under the project's own folder before the relative search path that
    // points to it is added.
    QDir().mkpath(Folder + "/Lib");
    Intf->DM_AddSearchPath("Lib\\*.SchLib", false);
    Intf->DM_AddSearchPath("/opt/parts/*.*", true);
    ASSERT_EQ(Intf->DM_SearchPathCount(), 2);
    InterfacePtr<ISearchPath> relative = Intf->DM_SearchPaths(0);
    // The path is kept as it was entered, backslash and all. The absolute form is derived from it:
    // the project folder is put in front and the separator becomes a forward slash.
    EXPECT_EQ(relative->DM_Path(), "Lib\\*.SchLib");
    EXPECT_EQ(relative->DM_AbsolutePath(), Folder + "/Lib/*.SchLib");
    EXPECT_FALSE(relative->DM_IncludeSubFolders());
    EXPECT_EQ(relative->DM_Project()->DM_ProjectFullPath(), Folder + "/p.PrjPcb");
    // A path that is already absolute comes back unchanged, without the project folder in front.
    EXPECT_EQ(Intf->DM_SearchPaths(1)->DM_AbsolutePath(), "/opt/parts/*.*");
    // Index 2 fails now that the list holds two paths. An index past the end of the never filled
    // list gave success in the first test.
    EXPECT_EQ((Item<ISearchPath>([&](ISearchPath** o) { return Intf->Raw_DM_SearchPaths(2, o); })),
              std::make_pair(cProjectCallFailed, true));

    Intf->DM_AddDeviceSheetFolder("Devices", true);
    Intf->DM_AddDeviceSheetFolder("/opt/sheets", false);
    // Unlike a search path's DM_Path, the folder path is already resolved: "Devices" comes back
    // below the project folder, and the absolute one stays as given.
    EXPECT_EQ(Intf->DM_DeviceSheetFolders(0)->DM_FolderPath(), Folder + "/Devices");
    EXPECT_EQ(Intf->DM_DeviceSheetFolders(1)->DM_FolderPath(), "/opt/sheets");
}

TEST_F(ProjectAdapters, OnlyHarnessListsTheWorkspaceMadeAreDestroyedAndOnlyOnce) {
    // Harness lists are made and destroyed through the workspace's own interface, so this test
    // uses a real TWorkspace beside the fixture's fake one.
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    // One file lies directly in the folder and one in a subfolder. The flat list therefore has one
    // definition and the deep list two.
    File("Devices/A.Harness", "Bus=D0,D1\n");
    File("Devices/Deep/B.Harness", "Ctl=EN\n");

    InterfacePtr<IHarnessDefinitionList> flat =
        intf->DM_CreateHarnessDefinitionList_DeviceSheets(Folder + "/Devices", false);
    InterfacePtr<IHarnessDefinitionList> deep =
        intf->DM_CreateHarnessDefinitionList_DeviceSheets(Folder + "/Devices", true);
    ASSERT_TRUE(flat && deep);
    EXPECT_EQ(flat->DM_GetState_HarnessDefinitionCount(), 1);
    EXPECT_EQ(deep->DM_GetState_HarnessDefinitionCount(), 2);
    EXPECT_EQ(flat->DM_GetState_Name(), Folder + "/Devices");
    // A bad index gives no definition and no error here, whereas a bad entry index on a definition
    // fails a few lines below.
    EXPECT_FALSE(flat->DM_GetState_HarnessDefinition_ByIndex(-1));
    // The type is looked up without regard to case, and the definition still reports its own
    // spelling "Bus". Its text "Bus=D0,D1" gives two entries.
    InterfacePtr<IHarnessDefinition> bus = flat->DM_GetState_HarnessDefinition_ByType("bus");
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->DM_GetState_HarnessID(), "Bus");
    EXPECT_EQ(bus->DM_GetState_EntryCount(), 2);
    QString entry;
    EXPECT_EQ(static_cast<uint32_t>(bus->Raw_DM_GetState_Entry(-1, &entry)), cProjectCallFailed);
    // Looking up by index and by type must lead to the same definition. The object addresses are
    // compared because those identify the definition behind the two interfaces.
    EXPECT_EQ(flat->DM_GetState_HarnessDefinition_ByIndex(0)->DM_ObjectAddress(), bus->DM_ObjectAddress());
    EXPECT_NE(flat->DM_AdaptedObjectAddress(), flat->DM_ObjectAddress());

    // The project's own list and a foreign nil are refused; the made list goes once.
    InterfacePtr<IHarnessDefinitionList> own =
        ModelObjectInterface<IHarnessDefinitionList>(&Project->HarnessDefinitions());
    ASSERT_TRUE(own);
    // The project owns this list, so destroying it through the workspace would leave the project
    // with a dead one. The refusal must come before anything is freed.
    EXPECT_EQ(static_cast<uint32_t>(intf->Raw_DM_DestroyHarnessDefinitionList(own.Get())), cProjectCallFailed);
    EXPECT_EQ(static_cast<uint32_t>(intf->Raw_DM_DestroyHarnessDefinitionList(nullptr)), cProjectCallFailed);
    EXPECT_EQ(own->DM_GetState_HarnessDefinitionCount(), 0) << "still alive";
    // This frees the list but not the interface, which the test still holds. That is why the same
    // pointer can be passed again on the next line and be refused.
    EXPECT_EQ(static_cast<uint32_t>(intf->Raw_DM_DestroyHarnessDefinitionList(flat.Get())), 0u);
    EXPECT_EQ(static_cast<uint32_t>(intf->Raw_DM_DestroyHarnessDefinitionList(flat.Get())), cProjectCallFailed);
    int32_t count = 0;
    EXPECT_EQ(static_cast<uint32_t>(flat->Raw_DM_GetState_HarnessDefinitionCount(&count)), cProjectCallFailed)
        << "a destroyed list's interface fails";
    // The definition belonged to the destroyed list and went with it, so an interface obtained
    // earlier fails as well. The deep list, made from the same folder, keeps its own definitions.
    EXPECT_EQ(static_cast<uint32_t>(bus->Raw_DM_GetState_HarnessID(&entry)), cProjectCallFailed);
    EXPECT_EQ(deep->DM_GetState_HarnessDefinitionCount(), 2);
}

TEST_F(ProjectAdapters, TheKindsThatUseHarnessesAnswerForThemAndTakeInASchematicsCompanion) {
    struct Kind {
        int32_t Id;
        bool Harness;
    };
    // Four kinds answer the harness interface and three refuse it. The loop covers both sides, so
    // giving the interface to all kinds would be noticed.
    for (const Kind kind : {Kind{eIdProjectBoardLevel, true}, Kind{eIdProjectFPGA, true}, Kind{eIdProjectCore, true},
                            Kind{eIdProjectFreeDocuments, true}, Kind{eIdProjectScript, false},
                            Kind{eIdProjectEmbedded, false}, Kind{eIdProjectLibrary, false}}) {
        // The kind's id goes into the file name, which gives each project of the loop its own
        // path.
        auto project = MakeProject(Folder + QStringLiteral("/k%1.PrjPcb").arg(kind.Id), kind.Id);
        InterfacePtr<ISignalHarnessProject> harness;
        EXPECT_EQ(Supports<ISignalHarnessProject>(ModelObjectInterface<IProject>(project.get()).Get(), harness),
                  kind.Harness)
            << kind.Id;
        // The project properties do not depend on the kind: they are answered by the kinds without
        // harnesses too.
        EXPECT_TRUE(ModelObjectInterface<IProjectProperties>(project.get())) << kind.Id;
    }

    // The companion appears after the schematic joined: asking for the list takes it in.
    const QString companion = Folder + "/a.Harness";
    // This fixes the starting state. Without it, finding the document later would not prove that
    // the request for the list brought it in.
    ASSERT_FALSE(Project->FindDocumentByPath(companion));
    // The file has the base name of a.SchDoc, which joined in SetUp, and it is written after that,
    // so it could not have been picked up at that time.
    File("a.Harness", "Bus=D0,D1\n");
    InterfacePtr<ISignalHarnessProject> harness;
    ASSERT_TRUE(Supports<ISignalHarnessProject>(Intf.Get(), harness));
    // Asking for the list changes the project: the companion file becomes one of its documents.
    // Code that walks the documents should not make this call in the middle of its loop.
    InterfacePtr<IHarnessDefinitionList> list = harness->DM_GetHarnessDefinitionList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(Project->FindDocumentByPath(companion));
    // The definitions are loaded by a separate call before they are counted. The file has one
    // line, so one definition is expected.
    list->DM_LoadHarnessDefinitions();
    EXPECT_EQ(list->DM_GetState_HarnessDefinitionCount(), 1);
    // The name matches that of the project's own list, so the interface stands for that list and
    // not for one made by the workspace.
    EXPECT_EQ(list->DM_GetState_Name(), Project->HarnessDefinitions().GetListName());
}
