// The Projects panel's drop rules as a table: reorders inside a project, moves and copies
// to another project, generated and library documents, projects reordered.
#include <gtest/gtest.h>

#include "atlasdesk/panels/DropEvaluation.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"

using namespace atlasdesk;

namespace {

class DropEvaluation : public project_testing::ProjectTest {
protected:
    DropEvaluation() {
        // Registered before the first .SchLib file is added, so that the library documents below
        // have a kind that names them as such.
        Env.Client->WindowKinds["SCHLIB"] = InterfacePtr<fake_editors::TFakeWindowKind>(
            new fake_editors::TFakeWindowKind("SCHLIB", "Schematic Library", {"LibraryDocument"}));
        Free = CreateProjectOfKind(eIdProjectFreeDocuments);
        A = MakeProject(Folder + "/A.PrjPcb");
        B = MakeProject(Folder + "/B.PrjPcb");
        // The order of these calls is the order of the project's documents, a1, a2, alib, which
        // the later tests compare against. The generated document goes into a list of its own.
        A1 = A->AddSourceDocument(File("a1.SchDoc"));
        A2 = A->AddSourceDocument(File("a2.SchDoc"));
        ALib = A->AddSourceDocument(File("alib.SchLib"));
        AGen = A->AddGeneratedDocument(File("out/r.txt"));
        B1 = B->AddSourceDocument(File("b1.SchDoc"));
        BLib = B->AddSourceDocument(File("blib.SchLib"));
    }
    // The fields left out keep their defaults: no category, not a sub-project, not implicit. Rows
    // that need one of these spell the node out in braces.
    TDropNode Doc(TProject* Project, TSourceDocument* Document) {
        return {eDropNodeDocument, Project, Document};
    }
    TDropNode Proj(TProject* Project) { return {eDropNodeProject, Project}; }

    // The projects own their documents; the raw pointers below just point into them. A move hands
    // the object over, so A1 stays valid when B has become its owner.
    std::unique_ptr<TProject> Free, A, B;
    TSourceDocument *A1, *A2, *ALib, *AGen, *B1, *BLib;
};

} // namespace

TEST_F(DropEvaluation, TheRulesOfReorderMoveCopyAndProjects) {
    // The nodes in the table hold the addresses of these three, so they are declared before it and
    // outlive the loop.
    const TDocumentCategory generated(eCategoryGenerated, A.get(), QString(), QString());
    const TDocumentCategory none(eCategoryNoDocuments, A.get(), QString(), QString());
    const TDocumentCategory sources(eCategorySource, A.get(), QString(), QString());
    // Ctrl asks for a copy, and ByOrder says that the panel lists documents in project order and
    // not by name. Reordering needs ByOrder and no Ctrl; a copy to another project works without
    // ByOrder. Where source and target are of different sorts, the drop cannot land at the target
    // and goes to an end: a source dropped on B's library comes last, a library dropped on b1
    // comes first.
    struct TCase {
        const char* What;
        TDropNode Source, Target;
        bool Ctrl, ByOrder;
        TDropPosition Position;
        // True just for a document moved within its own project's list. Reordered projects give
        // eDropAtTarget with this false, and so does a generated document turned into a source.
        bool Reorder;
    } const cases[] = {
        {"reorder onto a sibling", Doc(A.get(), A1), Doc(A.get(), A2), false, true, eDropAtTarget, true},
        {"reorder onto its own project", Doc(A.get(), A2), Proj(A.get()), false, true, eDropFirst, true},
        {"reorder onto itself", Doc(A.get(), A1), Doc(A.get(), A1), false, true, eDropRefused, false},
        {"reorder sorted by name", Doc(A.get(), A1), Doc(A.get(), A2), false, false, eDropRefused, false},
        {"reorder with Ctrl", Doc(A.get(), A1), Doc(A.get(), A2), true, true, eDropRefused, false},
        {"reorder onto a library", Doc(A.get(), A1), Doc(A.get(), ALib), false, true, eDropRefused, false},
        {"reorder onto a generated one", Doc(A.get(), A1), Doc(A.get(), AGen), false, true, eDropRefused,
         false},
        {"a library among sources", Doc(A.get(), ALib), Doc(A.get(), A1), false, true, eDropRefused, false},
        {"move to another project", Doc(A.get(), A1), Doc(B.get(), B1), false, true, eDropAtTarget, false},
        {"copy to another project", Doc(A.get(), A1), Doc(B.get(), B1), true, false, eDropAtTarget, false},
        {"move onto another project node", Doc(A.get(), A1), Proj(B.get()), false, true, eDropFirst, false},
        {"a source onto another library", Doc(A.get(), A1), Doc(B.get(), BLib), false, true, eDropLast,
         false},
        {"a library onto another library", Doc(A.get(), ALib), Doc(B.get(), BLib), false, true, eDropAtTarget,
         false},
        {"a library onto another source", Doc(A.get(), ALib), Doc(B.get(), B1), false, true, eDropFirst,
         false},
        {"a generated one made a document", Doc(A.get(), AGen), Doc(A.get(), A1), false, true, eDropAtTarget,
         false},
        {"a generated one copied in its project", Doc(A.get(), AGen), Doc(A.get(), A1), true, true,
         eDropRefused, false},
        {"generated onto generated",
         Doc(A.get(), AGen),
         {eDropNodeCategory, A.get(), nullptr, &generated},
         false,
         true,
         eDropRefused,
         false},
        {"nowhere: to the free documents", Doc(A.get(), A1), {}, false, true, eDropFirst, false},
        {"an implicit document",
         {eDropNodeDocument, A.get(), A1, nullptr, false, true},
         Proj(B.get()),
         false,
         true,
         eDropRefused,
         false},
        {"the empty category",
         {eDropNodeCategory, A.get(), nullptr, &none},
         Proj(B.get()),
         false,
         true,
         eDropRefused,
         false},
        {"a category onto another project",
         {eDropNodeCategory, A.get(), nullptr, &sources},
         Proj(B.get()),
         false,
         true,
         eDropFirst,
         false},
        {"projects reordered", Proj(B.get()), Proj(A.get()), false, true, eDropAtTarget, false},
        {"projects with Ctrl", Proj(B.get()), Proj(A.get()), true, true, eDropRefused, false},
        {"projects sorted by name", Proj(B.get()), Proj(A.get()), false, false, eDropRefused, false},
        {"a sub-project",
         {eDropNodeProject, B.get(), nullptr, nullptr, true},
         Proj(A.get()),
         false,
         true,
         eDropRefused,
         false},
        {"the free documents project", Proj(Free.get()), Proj(A.get()), false, true, eDropRefused, false},
    };
    // Decisions are evaluated here and not applied, so the rows can share one set of projects.
    // Expectations instead of assertions let the remaining rows run after a failure, and What
    // names the row.
    for (const TCase& c : cases) {
        const TDropDecision d = EvaluateDrop(c.Source, c.Target, Free.get(), c.Ctrl, c.ByOrder);
        EXPECT_EQ(d.Position, c.Position) << c.What;
        EXPECT_EQ(d.Reorder, c.Reorder) << c.What;
    }
}

TEST_F(DropEvaluation, ADocumentTheTargetHoldsAlreadyAndACategoryTargetsFirstMember) {
    // Gives B an object of its own for the same file, so the refusal below has to come from
    // comparing paths, not objects.
    TSourceDocument* shared = B->AddSourceDocument(A1->FullPath());
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(EvaluateDrop(Doc(A.get(), A1), Proj(B.get()), Free.get(), false, true).Accepted())
        << "the target project holds the file already";
    const TDocumentCategory sources(eCategorySource, A.get(), QString(), QString());
    // A category as target is resolved to its first member: A's sources begin with a1, so a2
    // dropped on the category gets a1 as its target document.
    const TDropDecision d = EvaluateDrop(Doc(A.get(), A2), {eDropNodeCategory, A.get(), nullptr, &sources},
                                         Free.get(), false, true);
    EXPECT_EQ(d.Position, eDropAtTarget);
    EXPECT_EQ(d.TargetDocument, A1);
    // The same resolution makes a1 its own target, which is refused like the row "reorder onto
    // itself".
    EXPECT_FALSE(EvaluateDrop(Doc(A.get(), A1), {eDropNodeCategory, A.get(), nullptr, &sources}, Free.get(),
                              false, true)
                     .Accepted())
        << "a document dropped on its own category's first member is itself";
}

TEST_F(DropEvaluation, DropsReorderMoveAndCopyAndMarkBothProjectsModified) {
    // Reads the flag from the server document behind the project; the cast relies on that document
    // being the test support's TProjectFileDocument, as it is for A and B.
    auto modified = [](TProject& Project) {
        return static_cast<project_testing::TProjectFileDocument*>(Project.ServerDocument)->Modified;
    };
    // Reorder: a1 onto a2.
    TDropDecision d = EvaluateDrop(Doc(A.get(), A1), Doc(A.get(), A2), Free.get(), false, true);
    // The node and the Ctrl state must be the ones the decision was made with; the decision itself
    // carries the position and the target.
    EXPECT_EQ(ApplyDocumentDrop(Doc(A.get(), A1), d, A.get(), false).Handled, 1);
    // Going down the list, a1 takes the place a2 had: a1, a2, alib becomes a2, a1, alib. The
    // folder is cut off, so the comparison does not depend on where the test runs.
    EXPECT_EQ(Paths(A->LogicalDocuments()).join(u',').remove(Folder + u'/'),
              "a2.SchDoc,a1.SchDoc,alib.SchLib");
    EXPECT_TRUE(modified(*A));

    // Move: the very object goes to B, ahead of b1.
    static_cast<project_testing::TProjectFileDocument*>(A->ServerDocument)->Modified = false;
    // Taken before the move: if the same id still leads to A1 afterwards, the object itself
    // changed owner and was not copied and deleted. A's flag was reset just above, so the move
    // alone has to set it again.
    const int64_t id = A1->SerialId();
    d = EvaluateDrop(Doc(A.get(), A1), Doc(B.get(), B1), Free.get(), false, true);
    EXPECT_EQ(ApplyDocumentDrop(Doc(A.get(), A1), d, B.get(), false).Handled, 1);
    EXPECT_EQ(Paths(B->LogicalDocuments()).join(u',').remove(Folder + u'/'),
              "a1.SchDoc,b1.SchDoc,blib.SchLib");
    EXPECT_EQ(Paths(A->LogicalDocuments()).join(u',').remove(Folder + u'/'), "a2.SchDoc,alib.SchLib");
    EXPECT_EQ(TAbstractObject::FindLiveObject(id), A1);
    EXPECT_TRUE(B->OwnsDocument(A1));
    EXPECT_FALSE(A->OwnsDocument(A1));
    EXPECT_TRUE(modified(*A));
    EXPECT_TRUE(modified(*B));

    // Ctrl-copy: both keep one, as two objects.
    d = EvaluateDrop(Doc(A.get(), A2), Proj(B.get()), Free.get(), true, true);
    EXPECT_EQ(ApplyDocumentDrop(Doc(A.get(), A2), d, B.get(), true).Handled, 1);
    EXPECT_NE(A->FindDocumentByPath(A2->FullPath()), nullptr);
    // Looked up by path, because the copy is a new object whose address the test does not have.
    TSourceDocument* copy = B->FindDocumentByPath(A2->FullPath());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, A2);
    EXPECT_EQ(B->LogicalDocuments().front(), copy) << "dropped on the project node: first";

    // A generated document made a document of its project.
    d = EvaluateDrop(Doc(A.get(), AGen), Doc(A.get(), A2), Free.get(), false, true);
    // Asserted, since a refused decision leaves nothing to apply.
    ASSERT_TRUE(d.Accepted());
    EXPECT_EQ(ApplyDocumentDrop(Doc(A.get(), AGen), d, A.get(), false).Handled, 1);
    EXPECT_TRUE(A->GeneratedDocuments().empty());
    // The same object passes from the generated list to the document list. Its target a2 was first
    // there, so it lands ahead of it, at the front.
    EXPECT_EQ(A->LogicalDocuments().front(), AGen);
}

TEST_F(DropEvaluation, AWarningThatStopsADropStillMarksWhatMovedInBothProjects) {
    // Set before the two platform files are added, so that both get this kind. B then already has
    // its one platform file and cannot take A's.
    Env.Client->DocumentKinds["SWPLATFORM"] = "EmbeddedStack";
    TSourceDocument* stack = A->AddSourceDocument(File("a.SwPlatform"));
    ASSERT_NE(B->AddSourceDocument(File("b.SwPlatform")), nullptr);
    const TDocumentCategory sources(eCategorySource, A.get(), QString(), QString());
    std::vector<TSourceDocument*> members = sources.CollectDocuments();
    // The count of 2 below depends on this order: with the platform file last, a1 and a2 are
    // handled before the drop stops.
    ASSERT_EQ(members.back(), stack);
    const TDropNode category{eDropNodeCategory, A.get(), nullptr, &sources};
    // The decision is made for the category as a whole. The limit of one platform file shows up
    // when the drop is applied, as a warning in the outcome.
    const TDropDecision d = EvaluateDrop(category, Proj(B.get()), Free.get(), false, true);
    const TDropOutcome outcome = ApplyDocumentDrop(category, d, B.get(), false);
    // What moved before the stop is not taken back, so Handled can be above zero together with a
    // warning, and a caller has to look at both.
    EXPECT_EQ(outcome.Handled, 2) << "a1 and a2 moved before the platform file stopped the drop";
    EXPECT_EQ(outcome.Warning, "Warning: You already have one .SwPlatform file added to the project");
    EXPECT_EQ(A->FindDocumentByPath(stack->FullPath()), stack) << "the platform file stays";
    // The early stop must not skip the marking: A has lost two documents and B has gained them,
    // and without the flag neither change would show as unsaved.
    for (TProject* project : {A.get(), B.get()})
        EXPECT_TRUE(static_cast<project_testing::TProjectFileDocument*>(project->ServerDocument)->Modified)
            << "both projects hold changes to save";
}
