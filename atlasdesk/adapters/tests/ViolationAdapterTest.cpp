// IViolation over a violation: kind, level, related objects, texts, and failure once the
// violation is freed.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"

using namespace atlasdesk;

// Submits a violation to a project's manager, wraps the kept object in an interface, and reads its
// kind, level and texts through it. Related objects are then added and fetched by index, and
// finally the manager is cleared while the interface is still held, after which its calls must
// fail.
TEST(ViolationAdapter, ServesTheViolationUntilItIsFreed) {
    TProject project(eIdProjectEmbedded);
    project.ViolationManager()->ReportToMessages = false;
    TSourceDocument sheet(&project, QStringLiteral("/design/Main.SchDoc"));
    TNet net(&sheet, QStringLiteral("CLK"));
    // A script may name a kind outside the table: it reads as unknown, at warning level.
    ASSERT_TRUE(TViolation::Submit(CreateGenericViolation(&sheet, QStringLiteral("from a script"), 98)));
    TViolation* kept = project.ViolationManager()->GetViolation(0);
    InterfacePtr<IViolation> v = ModelObjectInterface<IViolation>(kept);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->DM_ErrorKind(), 98);
    EXPECT_EQ(v->DM_ErrorLevel(), eErrorLevelWarning);
    EXPECT_EQ(v->DM_CompilationStage(), eCompilationStage_Compiling);
    EXPECT_EQ(v->DM_DescriptorString(), QStringLiteral("Unknown Violation"));
    EXPECT_EQ(v->DM_DetailString(), QStringLiteral("from a script"));
    // This violation is never submitted; an interface can be made for it directly, and its kind is
    // in the table, so the descriptor has a proper text.
    TViolation renamed(&sheet, eError_HDLIdentifierRenamed);
    EXPECT_EQ(ModelObjectInterface<IViolation>(&renamed)->DM_DescriptorString(),
              QStringLiteral("HDL Identifier Renamed"));

    InterfacePtr<IDMObject> netObject = ModelObjectInterface<IDMObject>(&net);
    v->DM_AddRelatedObject(netObject);
    // Adding the same object twice keeps two entries, as duplicates are not filtered out.
    v->DM_AddRelatedObject(netObject);
    EXPECT_EQ(v->DM_RelatedObjectCount(), 2);
    EXPECT_EQ(v->DM_RelatedObjects(1)->DM_LongDescriptorString(), QStringLiteral("CLK"));
    // These are the nearest indexes outside the two entries. Both succeed with nil, and the
    // non-null start value proves that nil was written.
    for (int32_t index : {-1, 2}) {
        IDMObject* out = reinterpret_cast<IDMObject*>(&net);
        EXPECT_EQ(v->Raw_DM_RelatedObjects(index, &out), 0) << index;
        EXPECT_EQ(out, nullptr) << index;
    }
    EXPECT_NE(v->Raw_DM_AddRelatedObject(nullptr), 0);

    project.ViolationManager()->ClearViolations();
    TErrorKind kind{};
    EXPECT_EQ(static_cast<uint32_t>(v->Raw_DM_ErrorKind(&kind)), 0x8000FFFFu);
    IDMObject* out = nullptr;
    // Index 0 was valid before the clearing, so the failure is due to the freed violation and not
    // to the index.
    EXPECT_EQ(static_cast<uint32_t>(v->Raw_DM_RelatedObjects(0, &out)), 0x8000FFFFu);
    EXPECT_EQ(out, nullptr);
}
