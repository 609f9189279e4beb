// Moving a document of the workspace into another project: it moves with the project
// marks, stays where it is in its own project, and a second platform file is refused.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"

using namespace atlasdesk;

namespace {

// Puts two projects into the current workspace. The tests hand in a server document that shares
// nothing but its path with the project's own document, so the path alone decides which document
// is meant.
class DocumentMove : public project_testing::ProjectTest {
protected:
    DocumentMove() {
        SetCurrentWorkspace(&Workspace);
        Workspace.AddProject(A.get());
        Workspace.AddProject(B.get());
    }
    // A and B are declared after Workspace and so are destroyed before it. They are taken out
    // here, while they still exist, so that the workspace is not left with pointers to dead
    // projects.
    ~DocumentMove() override {
        Workspace.RemoveProject(A.get());
        Workspace.RemoveProject(B.get());
        SetCurrentWorkspace(nullptr);
    }
    InterfacePtr<IServerDocument> Open(const QString& Path) {
        return InterfacePtr<IServerDocument>(new fake_editors::TFakeServerDocument(Path, QString()));
    }
    // The cast is unchecked: it relies on the project's server document being the
    // TProjectFileDocument of the test support.
    static bool Modified(TProject* Project) {
        return static_cast<project_testing::TProjectFileDocument*>(Project->ServerDocument)->Modified;
    }
    TWorkspace Workspace{nullptr};
    std::unique_ptr<TProject> A = MakeProject(Folder + "/A.PrjPcb"), B = MakeProject(Folder + "/B.PrjPcb");
};

} // namespace

TEST_F(DocumentMove, ADocumentMovesOnceAndASecondPlatformFileIsRefused) {
    TSourceDocument* a1 = A->AddSourceDocument(File("a1.SchDoc"));
    // An empty string means no refusal. A move into the project that already holds the document
    // succeeds without changing anything, so A is not marked as modified.
    EXPECT_EQ(MoveDocumentToProject(Open(a1->FullPath()), A.get()), "");
    EXPECT_EQ(A->FindDocumentByPath(a1->FullPath()), a1) << "its own project keeps it";
    EXPECT_FALSE(Modified(A.get()));

    EXPECT_EQ(MoveDocumentToProject(Open(a1->FullPath()), B.get()), "");
    EXPECT_FALSE(A->FindDocumentByPath(a1->FullPath()));
    EXPECT_EQ(B->FindDocumentByPath(a1->FullPath()), a1) << "the very object moves";
    // Both projects are marked, since A lost a document and B gained one.
    EXPECT_TRUE(Modified(A.get()) && Modified(B.get()));

    // The extension gets its document kind before the first .SwPlatform file is added.
    Env.Client->DocumentKinds["SWPLATFORM"] = "EmbeddedStack";
    TSourceDocument* stack = A->AddSourceDocument(File("a.SwPlatform"));
    // B now holds a platform file of its own, so moving A's file there would make two. The refusal
    // comes back as the result and is shown once as a box, and the file stays in A.
    ASSERT_TRUE(B->AddSourceDocument(File("b.SwPlatform")));
    testing_support::DialogAnswers ok(mrOk);
    EXPECT_EQ(MoveDocumentToProject(Open(stack->FullPath()), B.get()),
              "Warning: You already have one .SwPlatform file added to the project");
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, "Warning: You already have one .SwPlatform file added to the project");
    EXPECT_EQ(A->FindDocumentByPath(stack->FullPath()), stack);
    EXPECT_EQ(MoveDocumentToProject(Open(File("loose.SchDoc")), B.get()), "") << "no project holds it";
}

TEST_F(DocumentMove, ASaveAsToAPathTheProjectHoldsIsRefused) {
    TSourceDocument* a1 = A->AddSourceDocument(File("a1.SchDoc"));
    TSourceDocument* a2 = A->AddSourceDocument(File("a2.SchDoc"));
    testing_support::DialogAnswers ok(mrOk);
    EXPECT_FALSE(CheckNewDocumentPath(Open(a1->FullPath()), a2->FullPath()));
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, "Project 'A.PrjPcb' already contains a document with that path.");
    // The count of boxes is still one afterwards, so a free path is accepted without asking.
    EXPECT_TRUE(CheckNewDocumentPath(Open(a1->FullPath()), File("elsewhere.SchDoc")));
    EXPECT_EQ(ok.Asked.size(), 1u);
}
