// Differences over a compiled design: a designator update towards the flattened design lands
// in the project's annotation document when the project pushes change orders there, and the
// managers that compare a project are cleared when it compiles again or goes, since their
// differences name the documents freed then.
#include <gtest/gtest.h>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

namespace comparator_compiled_differences_test {

using namespace atlasdesk;

// Every test starts from a project that is loaded from a newly written design and compiled, with a
// board document added afterwards and one component made for that board. One test builds a
// designator difference between the first flattened component and the board's, and reads which
// file the resulting modification names. The other fills three difference managers and checks
// which of them a second compile, and then the project's end, empties. The project owns the
// flattened design and the board, so pointers into them last no longer than it does.
class CompiledDifferences : public project_testing::ProjectTest {
protected:
    CompiledDifferences() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->DocumentKinds.insert(QStringLiteral("ANNOTATION"), QStringLiteral("Annotation"));
        Project = Load(compile_design::WriteDesign(Folder + QStringLiteral("/design"), 0));
        // A constructor cannot hold gtest's ASSERT macros, so a failed compile is only recorded
        // here; the tests assert on FlatPart() before they build on it.
        EXPECT_TRUE(Project->CompileAndReport());
        Board = Project->AddSourceDocument(File(QStringLiteral("design/Board.PcbDoc")));
        BoardPart = std::make_unique<TFullComponent>(Board);
        BoardPart->LogicalDesignator = QStringLiteral("R9");
    }
    // The part refers to the board, which goes with the project, so it is released first. Project
    // is null here after a test that has already reset it.
    ~CompiledDifferences() override {
        BoardPart.reset();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // Null when there is no flattened document or it has no components. The part belongs to that
    // document, so ask again after a compile instead of keeping the pointer.
    TFullComponent* FlatPart() const {
        TDocumentFlattened* flattened = Project->FlattenedDocument();
        return flattened && flattened->Components.GetCount() > 0
                   ? static_cast<TFullComponent*>(flattened->Components.GetItem(0))
                   : nullptr;
    }
    // The document the designator update towards the flattened design goes to.
    QString DesignatorTarget() {
        TSourceDocument* flattened = Project->FlattenedDocument();
        TChangedObjectDifference difference(flattened, eDifference_ComponentDesignator, flattened, Board,
                                            FlatPart(), BoardPart.get());
        // Side one of the difference is the flattened document, so this decision makes the
        // flattened part the one to change.
        difference.Decision = eDifferenceDecision_UpdateDocument1;
        TChangeManager changes(Project.get(), Project.get());
        difference.CreateModifications(changes);
        // With no modification, or more than one, the result is an empty name, which fails the
        // caller's comparison instead of reading a wrong entry.
        return changes.ModificationCount() == 1 ? changes.Modification(0)->TargetFileName() : QString();
    }

    std::unique_ptr<TProject> Project;
    TSourceDocument* Board = nullptr;
    std::unique_ptr<TFullComponent> BoardPart;
};

TEST_F(CompiledDifferences, ADesignatorUpdateOfTheFlattenedDesignGoesToTheAnnotationDocument) {
    ASSERT_TRUE(Board);
    ASSERT_EQ(Board->ObjectId, eIdDocumentPCB);
    ASSERT_TRUE(FlatPart());
    const QString flattenedName = Project->FlattenedDocument()->FileName();
    EXPECT_EQ(DesignatorTarget(), flattenedName) << "the project holds no annotation document";

    // No compile runs in between, so only the added document can change the target. The flag is
    // not touched until later, so the next expectation also needs it to be on in a project just
    // loaded.
    Project->AddSourceDocument(File(QStringLiteral("design/Design.Annotation")));
    ASSERT_TRUE(Project->HasDocumentOfKind(QStringLiteral("Annotation")));
    EXPECT_EQ(DesignatorTarget(), "Design.Annotation");
    Project->PushECOToAnnotationFile = false;
    EXPECT_EQ(DesignatorTarget(), flattenedName) << "the project keeps its change orders";
}

TEST_F(CompiledDifferences, ACompileOrTheProjectsEndClearsTheManagersComparingIt) {
    ASSERT_TRUE(FlatPart());
    // This reference comes from the project, so it must not be read once the project is reset; the
    // last checks use the other two managers only.
    TDifferenceManager& own = Project->DifferenceManager();
    own.SetDesigns(Project->FlattenedDocument(), Board, Project.get(), Project.get());
    ASSERT_TRUE(
        own.AddDesignatorDifference(FlatPart(), BoardPart.get(), Project->FlattenedDocument(), Board));
    // A manager of another comparison whose second side is this project's board.
    TProject other{eIdProjectBoardLevel};
    TSourceDocument sheet{&other, Folder + QStringLiteral("/other/Other.SchDoc")};
    TFullComponent part{&sheet};
    TDifferenceManager elsewhere;
    // The second project is passed as null, so the board document is the only thing that ties this
    // manager to the compiled project.
    elsewhere.SetDesigns(&sheet, Board, &other, nullptr);
    ASSERT_TRUE(elsewhere.AddExtraObjectDifference(&sheet, &sheet, Board, &part, nullptr));
    // The control: it names nothing of the compiled project, so clearing every manager regardless
    // would fail its count of 1.
    TDifferenceManager unrelated;
    unrelated.SetDesigns(&sheet, nullptr, &other, nullptr);
    ASSERT_TRUE(unrelated.AddExtraObjectDifference(&sheet, &sheet, nullptr, &part, nullptr));

    EXPECT_TRUE(Project->CompileAndReport());
    EXPECT_EQ(own.Count(), 0);
    EXPECT_EQ(elsewhere.Count(), 0);
    EXPECT_EQ(unrelated.Count(), 1);

    // SetDesigns is not called again: a manager emptied by the compile takes new differences and
    // must still be found when the project goes.
    ASSERT_TRUE(elsewhere.AddExtraObjectDifference(&sheet, &sheet, Board, &part, nullptr));
    BoardPart.reset();
    Project->ViolationManager()->ClearViolations();
    Project.reset();
    EXPECT_EQ(elsewhere.Count(), 0) << "the board went with its project";
    // Emptying the list is not enough; the manager must also drop its pointer to the freed board.
    EXPECT_EQ(elsewhere.Document2(), nullptr);
    EXPECT_EQ(unrelated.Count(), 1);
}

} // namespace comparator_compiled_differences_test
