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

// The large build adds its nets to the sheet's list all at once, in the list's order: the
// list must come out as when each net is added as it is made, equal names included.
TEST(SyntheticSheet, NetsAddedAtOnceKeepTheOrderOfNetsAddedOneByOne) {
    testing_support::TModelTestEnvironment env;
    testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(3000, 3);
    // Two more nets of one name (pin 900 of two parts U1, told apart by their electrical
    // type): the list keeps both, the later one first.
    description.Designators.push_back(description.Designators.front());
    const int32_t secondU1 = int32_t(description.Designators.size()) - 1;
    description.Items.push_back({eIdPin, 0, QStringLiteral("900"), eElectricPassive});
    description.Items.push_back({eIdPin, secondU1, QStringLiteral("900"), eElectricInput});
    const auto listed = [&](bool AtOnce) {
        testing_support::TDesignBuilder design;
        TSourceDocument& sheet = design.Sheet(QStringLiteral("Synthetic.SchDoc"));
        if (AtOnce) {
            testing_support::BuildSyntheticSheet(design, sheet, description);
        } else {
            // As a reader that adds each net when it is made.
            for (const QString& prefix : description.BusPrefixes)
                sheet.BusPrefixes << prefix;
            std::vector<TNetItem*> items;
            std::vector<TPart*> parts;
            for (const QString& designator : description.Designators)
                parts.push_back(&design.NewPart(sheet, designator));
            for (size_t i = 0; i < description.Items.size(); ++i) {
                const auto& item = description.Items[i];
                items.push_back(&design.NewItem(sheet, item.Kind, item.Id, item.Electrical, 0, 0,
                                                item.Part >= 0 ? parts[size_t(item.Part)] : nullptr));
            }
            const auto nets = testing_support::GroupIntoNets(items.size(), description.Wires, [&](int32_t I) {
                return items[size_t(I)]->ObjectId == eIdPin ? QString() : items[size_t(I)]->Id;
            });
            for (const auto& net : nets) {
                std::vector<TNetItem*> members;
                for (int32_t i : net)
                    members.push_back(items[size_t(i)]);
                design.Wire(sheet, members);
            }
        }
        std::vector<std::string> names;
        for (int32_t i = 0; i < sheet.Nets.GetCount(); ++i) {
            const auto* net = static_cast<TNet*>(sheet.Nets.GetItem(i));
            names.push_back(net->GetFullNetName().toStdString() + '/' +
                            std::to_string(net->AllNetItems.front()->Electrical));
        }
        return names;
    };
    const std::vector<std::string> oneByOne = listed(false);
    EXPECT_EQ(listed(true), oneByOne);
    EXPECT_EQ(std::count_if(oneByOne.begin(), oneByOne.end(),
                            [](const std::string& Name) { return Name.starts_with("NetU1_900/"); }),
              2);
}
