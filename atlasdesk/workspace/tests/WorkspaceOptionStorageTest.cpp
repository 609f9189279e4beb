// The option storage kept in the workspace file, and the parameter-update mode names.
#include <gtest/gtest.h>

#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceOptionStorage.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::WriteFile;

namespace {

// Members are built in declaration order: the document, the workspace on its pointer, then the
// storage on the workspace's address. Reordering them would hand a constructor something not yet
// built.
class WorkspaceOptionStorage : public ::testing::Test {
protected:
    // This body runs after the members are built, so the workspace registered as current is
    // complete. The destructor body runs before they are destroyed, so the registration is cleared
    // while the workspace still exists.
    WorkspaceOptionStorage() { SetCurrentWorkspace(&FWorkspace); }
    ~WorkspaceOptionStorage() override { SetCurrentWorkspace(nullptr); }
    InterfacePtr<project_testing::TProjectFileDocument> FDocument{new project_testing::TProjectFileDocument(
        WriteFile(testing_support::MakeTempDir("ws") + "/Demo.DsnWrk", "[Design]\r\n"))};
    TWorkspace FWorkspace{FDocument.Get()};
    InterfacePtr<IOptionsStorage> FStorage{new TWorkspace_OptionStorage(&FWorkspace)};
};

} // namespace

TEST_F(WorkspaceOptionStorage, RecordsFollowTheirRulesAndMarkASavedWorkspaceModified) {
    FStorage->AddExternalParameter("Tool", "A", "1");
    EXPECT_TRUE(FDocument->Modified);
    FDocument->Modified = false;
    // Section and name differ from the first record only in case, so this replaces "1" with "2"
    // instead of adding a record.
    FStorage->AddExternalParameter("tool", "a", "2");
    ASSERT_EQ(FWorkspace.GenericParameters.size(), 1u) << "one record, the second value";
    EXPECT_EQ(FStorage->GetExternalParameterValue("TOOL", "A", "d"), "2");
    EXPECT_EQ(FStorage->GetExternalParameterValue("Tool", "Missing", "d"), "d");
    FStorage->AddExternalParameter("Tool", "B", "3");
    FStorage->AddExternalParameter("Other", "C", "4");
    // B was added after A yet comes first, so callers can't expect the order of adding. Every
    // line, the last included, ends in CRLF.
    EXPECT_EQ(FStorage->GetSectionText("Tool"), "B=3\r\nA=2\r\n");
    EXPECT_EQ(FStorage->GetSectionText("None"), "");
    EXPECT_TRUE(FStorage->SectionExists("other"));
    EXPECT_EQ(FStorage->GetFileName(), FDocument->Path);
    FDocument->Modified = false;
    FStorage->ClearExternalParameters("Nothing");
    EXPECT_TRUE(FDocument->Modified) << "an erase marks the workspace even when nothing went";
    // The three are A and B under Tool and C under Other.
    EXPECT_EQ(FWorkspace.GenericParameters.size(), 3u);
    FStorage->DeleteExternalParameter("Tool", "A");
    EXPECT_EQ(FStorage->GetSectionText("Tool"), "B=3\r\n");
    // B is the last Tool record by now, so the section goes with it, while C under Other stays for
    // the ini check.
    FStorage->ClearExternalParameters("TOOL");
    EXPECT_FALSE(FStorage->SectionExists("Tool"));

    // The records are the workspace file's "Generic_" sections.
    TMemIniFile ini(QString{});
    FWorkspace.WriteGenericParameters(ini);
    EXPECT_EQ(ini.ReadString("Generic_Other", "C", ""), "4");

    // A workspace that is gone answers failures, not a crash.
    SetCurrentWorkspace(nullptr);
    QString value;
    // FWorkspace itself is still alive here; only its registration as current is gone. The storage
    // therefore has to answer by that registration, not by its own pointer alone.
    EXPECT_NE(FStorage->Raw_GetExternalParameterValue("Other", "C", "", &value), 0);
}

TEST(ParameterModes, ListsWithOrWithoutDefaultAndUnknownTextsAreOne) {
    TStringList list;
    FillAddParameterModes(list, true);
    EXPECT_EQ(list.ToStringList(),
              (QStringList{"Default", "Do not add", "Add", "Add only if not blank in database"}));
    // The same list is reused, so each fill must replace the earlier entries.
    FillRemoveParameterModes(list, false);
    EXPECT_EQ(list.ToStringList(), (QStringList{"Do not remove", "Remove only if blank in database"}));
    FillUpdateParameterModes(list, false);
    EXPECT_EQ(list.ToStringList(), (QStringList{"Do not update", "Update"}));
    // Mode numbers match positions in the list that includes "Default": 0 Default, 1 Do not add, 2
    // Add, 3 this one. In a list filled without it, positions are one lower than the modes.
    EXPECT_EQ(AddParameterModeOf("add only if NOT blank in database"), 3);
    // An unknown text gives 1, "Do not add", and not 0, "Default".
    EXPECT_EQ(AddParameterModeOf("Sometimes"), 1);
    EXPECT_EQ(RemoveParameterModeOf(""), 1);
    EXPECT_EQ(UpdateParameterModeOf("update"), 2);
}
