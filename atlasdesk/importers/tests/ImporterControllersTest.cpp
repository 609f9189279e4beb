// The module's two importer exports as the importer manager reaches them, through the
// loaded Atlasdesk.so: names, kinds, which files each takes, the wizards' sizes and an index
// out of range answered with the failure status.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/idl/ImporterInterfaces.h"
#include "testing/TestSupport.h"

namespace {

using TGetController = void (*)(IImporterController**);

// The ASSERT macros need a function returning void, so the checks here are EXPECTs and a failed
// load or lookup ends in an empty pointer. Callers therefore assert the result before they use it.
InterfacePtr<IImporterController> Controller(const char* Export) {
    const HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/Atlasdesk.so"));
    EXPECT_TRUE(module) << LastModuleError().toStdString();
    const auto get = reinterpret_cast<TGetController>(GetProcAddress(module, Export));
    EXPECT_TRUE(get) << Export;
    IImporterController* raw = nullptr;
    // Without the export the call is skipped and raw stays null, so a missing name is reported as
    // a test failure and not as a crash.
    if (get) get(&raw);
    return InterfacePtr<IImporterController>::Adopt(raw);
}

} // namespace

TEST(ImporterControllers, NamesKindsAndTheFilesEachTakes) {
    const InterfacePtr<IImporterController> oldbase = Controller("GetImporterController");
    const InterfacePtr<IImporterController> cis = Controller("GetImporterController_OrcadCIS");
    ASSERT_TRUE(oldbase && cis);
    EXPECT_EQ(oldbase->GetName(), "Oldbase");
    EXPECT_EQ(oldbase->GetDescription(), "Oldbase DDB Files");
    EXPECT_EQ(oldbase->GetDocKindCount(), 1);
    EXPECT_EQ(oldbase->GetDocKind(0), "DDB");
    EXPECT_EQ(oldbase->GetDocKindDescription(0), "Oldbase DDB (*.DDB)");
    EXPECT_EQ(cis->GetName(), "OrcadCIS");
    EXPECT_EQ(cis->GetDocKind(0), "ORCAD7_CIS");
    EXPECT_EQ(cis->GetDocKindNote(0), "");
    EXPECT_FALSE(cis->CreateImporterObject(0));

    // The extension decides, in any case: "/designs/ddb" has no dot and "x.ddb.bak" ends in
    // another extension, so both are refused. The .OLB and .LLB libraries belong to neither
    // controller, although the CIS wizard lists them as its input.
    const struct {
        const char* Path;
        bool Oldbase, Cis;
    } cases[] = {
        {"/designs/x.ddb", true, false},      {"/designs/X.DDB", true, false},
        {"/designs/x.OLB", false, false},     {"/designs/lib.LLB", false, false},
        {"/designs/setup.dbc", false, true},  {"/designs/ddb", false, false},
        {"/designs/x.ddb.bak", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oldbase->CanImportFile(c.Path), c.Oldbase) << c.Path;
        EXPECT_EQ(cis->CanImportFile(c.Path), c.Cis) << c.Path;
    }
}

TEST(ImporterControllers, OutOfRangeAnswersTheFailureStatus) {
    const InterfacePtr<IImporterController> oldbase = Controller("GetImporterController");
    const InterfacePtr<IImporterController> cis = Controller("GetImporterController_OrcadCIS");
    ASSERT_TRUE(oldbase && cis);
    // The text is set beforehand so that the empty string below proves the failing call cleared
    // it.
    QString kind = "left over";
    // The controller has one document kind, so index 1 is the first one past the end; -1 below
    // tries the other side of the range.
    EXPECT_EQ(oldbase->Raw_GetDocKind(1, &kind), HRESULT(0x8000FFFF));
    EXPECT_EQ(kind, "");
    EXPECT_EQ(cis->Raw_GetDocKindDescription(-1, &kind), HRESULT(0x8000FFFF));
    const QString other = "/designs/board.PcbDoc";
    EXPECT_EQ(oldbase->Raw_ImportFile(other), S_OK) << "a file of another kind: nothing to do";
    int32_t width = 0, height = 0;
    EXPECT_EQ(oldbase->Raw_GetWizardMinimumSize(&width, &height), S_OK);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Freeing a null object is answered with success, like the foreign file above: nothing to do
    // is no failure.
    IInterface* none = nullptr;
    EXPECT_EQ(oldbase->Raw_FreeImporterObject(&none), S_OK);
}
