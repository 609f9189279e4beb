// The synthetic sheets of the compile benchmark: built through the model, they make the
// same nets with the same names as the plain build the benchmark measures against, and
// the compile finds what they were made with.
#include <gtest/gtest.h>

#include <algorithm>

#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Violations.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/SyntheticSheet.h"

using namespace atlasdesk;

TEST(SyntheticSheet, ModelAndPlainBuildMakeTheSameNamedNets) {
    testing_support::TModelTestEnvironment env;
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(4000, 7);
    ASSERT_GT(description.FloatingInputs, 0);
    ASSERT_GT(description.SinglePinNets, 0);
    const auto hasKind = [&](int32_t Kind) {
        return std::any_of(description.Items.begin(), description.Items.end(),
                           [Kind](const auto& Item) { return Item.Kind == Kind; });
    };
    EXPECT_TRUE(hasKind(eIdPowerObject) && hasKind(eIdPort) && hasKind(eIdNetLabel));

    testing_support::TDesignBuilder design;
    design.Project().ErrorLevels[eError_SinglePinNet] = eErrorLevelWarning;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Synthetic.SchDoc"));
    testing_support::BuildSyntheticSheet(design, sheet, description);
    const testing_support::TPlainNets plain = testing_support::BuildPlainNets(description);

    ASSERT_EQ(sheet.Nets.GetCount(), int32_t(plain.Nets.size()));
    std::vector<std::string> modelNames;
    for (int32_t i = 0; i < sheet.Nets.GetCount(); ++i)
        modelNames.push_back(static_cast<TNet*>(sheet.Nets.GetItem(i))->GetFullNetName().toStdString());
    std::vector<std::string> plainNames = plain.Names;
    std::sort(modelNames.begin(), modelNames.end());
    std::sort(plainNames.begin(), plainNames.end());
    EXPECT_EQ(modelNames, plainNames);
    EXPECT_NE(std::find(modelNames.begin(), modelNames.end(), "GND"), modelNames.end());
    EXPECT_NE(std::find(modelNames.begin(), modelNames.end(), "D0_[0..7]"), modelNames.end());

    sheet.CompileModel();
    int32_t counter = 0;
    sheet.NumberNets(counter);
    sheet.CheckSinglePinNets();
    sheet.CheckDrivingSources();
    sheet.CheckDuplicateUniqueIds();
    sheet.CheckDuplicateNets();
    EXPECT_EQ(counter, sheet.Nets.GetCount());
    EXPECT_EQ(sheet.Components.GetCount(), int32_t(description.Designators.size()));
    int32_t singlePin = 0;
    TViolationManager& violations = *design.Project().ViolationManager();
    for (int32_t i = 0; i < violations.GetCount(); ++i)
        if (violations.GetViolation(i)->ErrorKind == eError_SinglePinNet) ++singlePin;
    EXPECT_GE(singlePin, description.SinglePinNets);
}
