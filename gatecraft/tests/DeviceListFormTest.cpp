// The physical device list editor on the scripted device catalogue: rows filled from the
// catalogue, the buttons a row's place allows, additions through the chooser, removal after
// confirmation, moves, and OK against Cancel. The device list itself is shown on a
// simulated board in KorvoPortTest.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "gatecraft/forms/Form_DeviceInformation.h"
#include "gatecraft/forms/Form_EditDeviceList.h"
#include "gatecraft/tests/DesignFixture.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

class DeviceListForms : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        const HMODULE fake = GetModuleHandle(testing_support::FakeModule(QStringLiteral("Chainwarden")));
        SetChooserAnswer =
            reinterpret_cast<void (*)(const char*)>(GetProcAddress(fake, "FakeChainwarden_SetChooserAnswer"));
        ASSERT_TRUE(SetChooserAnswer);
    }
    void TearDown() override {
        SetModalFormHook(nullptr);
        SetDialogHook(nullptr);
        DesignFixture::TearDown();
    }
    // Runs the editor on ANames with AUser acting in the dialog; answers EditDeviceList.
    bool Edit(QStringList& ANames, std::function<int32_t(TEditDeviceListForm&)> AUser) {
        SetModalFormHook(
            [&](TFormWithHelp& AForm) { return AUser(static_cast<TEditDeviceListForm&>(AForm)); });
        return EditDeviceList(ANames);
    }

    void (*SetChooserAnswer)(const char*) = nullptr;
};

} // namespace

TEST(DeviceListCaption, NamesTheChainKindAndCountsTheDevices) {
    EXPECT_EQ(DeviceListCaption(eChannel_Hard, 1), "Scanning Hard-Devices JTAG Chains - Found One Device");
    EXPECT_EQ(DeviceListCaption(eChannel_Board, 0), "Scanning Tessaplex JTAG Chains - Found 0 Devices");
    EXPECT_EQ(DeviceListCaption(eChannel_Soft, 12), "Scanning Soft-Devices JTAG Chains - Found 12 Devices");
    EXPECT_EQ(IdCodeText(0x0141C093), "$0141C093");
}

TEST_F(DeviceListForms, RowsButtonsAndMoves) {
    QStringList names{"FPGA_A", "NotInCatalogue", "FPGA_C"};
    const bool ok = Edit(names, [](TEditDeviceListForm& AForm) {
        EXPECT_EQ(AForm.windowTitle(), "Design Workspace - Physical Device List");
        QTreeWidget* grid = AForm.MainGrid;
        EXPECT_EQ(grid->topLevelItem(0)->text(eDeviceColumn_IdCode), "$01414093");
        EXPECT_EQ(grid->topLevelItem(1)->text(eDeviceColumn_Device), "NotInCatalogue");
        EXPECT_EQ(grid->topLevelItem(1)->text(eDeviceColumn_IdCode), "")
            << "an unknown name shows only itself";
        EXPECT_FALSE(AForm.Button_Edit->isEnabled()) << "no row focused";
        grid->setCurrentItem(grid->topLevelItem(0));
        EXPECT_FALSE(AForm.Button_MoveUp->isEnabled());
        EXPECT_TRUE(AForm.Button_MoveDown->isEnabled());
        grid->setCurrentItem(grid->topLevelItem(2));
        EXPECT_TRUE(AForm.Button_MoveUp->isEnabled());
        EXPECT_FALSE(AForm.Button_MoveDown->isEnabled());
        AForm.Button_MoveUpClick();
        EXPECT_EQ(grid->currentItem()->text(eDeviceColumn_Device), "FPGA_C") << "the moved row stays focused";
        return int32_t(mrOk);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(names, QStringList({"FPGA_A", "FPGA_C", "NotInCatalogue"}));
}

TEST_F(DeviceListForms, AdditionsRemovalsAndCancel) {
    const QStringList original{"FPGA_A"};
    QStringList names = original;
    SetChooserAnswer("FPGA_B");
    EXPECT_FALSE(Edit(names, [](TEditDeviceListForm& AForm) {
        AForm.Button_AddClick();
        EXPECT_EQ(AForm.MainGrid->topLevelItemCount(), 2);
        EXPECT_EQ(AForm.MainGrid->currentItem()->text(eDeviceColumn_Vendor), "");
        EXPECT_EQ(AForm.MainGrid->currentItem()->text(eDeviceColumn_IdCode), "$02222093");
        EXPECT_TRUE(AForm.isEnabled()) << "enabled again after the chooser";
        return int32_t(mrCancel);
    }));
    EXPECT_EQ(names, original) << "Cancel leaves the list as it was, additions and all";

    QStringList asked;
    SetDialogHook([&](TDialogRequest& ARequest) {
        asked << ARequest.Caption << ARequest.Msg;
        return int32_t(mrYes);
    });
    SetChooserAnswer("");
    EXPECT_TRUE(Edit(names, [](TEditDeviceListForm& AForm) {
        AForm.Button_AddClick();
        EXPECT_EQ(AForm.MainGrid->topLevelItemCount(), 1) << "the chooser answered nothing";
        AForm.MainGrid->setCurrentItem(AForm.MainGrid->topLevelItem(0));
        AForm.Button_RemoveClick();
        return int32_t(mrOk);
    }));
    EXPECT_EQ(asked,
              QStringList({"Confirm Delete FPGA_A Device", "Do you wish to delete the Device FPGA_A"}));
    EXPECT_TRUE(names.isEmpty());
}
