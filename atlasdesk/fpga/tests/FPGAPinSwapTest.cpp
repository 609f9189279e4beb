// The pin swap setup of a board component on the made-up devices of
// testing/FpgaDevices.json: new group ids, the rules, special pins, import by schematic
// pin number, the filter deciding what is written, and its settings per device kind.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "atlasdesk/fpga/FPGAPinSwap.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FpgaDevices.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Board with one component whose pins the swap form edits. A test sets nets, pin ids and
// constraints first, since Form builds the rows from them, then drives the form by rules, filter
// and selection and calls Apply. The hook, which records each message and gives the answer, and
// the device script are set outside the object, so the destructor resets both.
struct TSwapBoard {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Board;
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TPart& U1 = Board.Part(Sheet, QStringLiteral("U1"));
    TConfiguration Configuration{QStringLiteral("Board")};
    QStringList Messages;
    // The confirmation is declined: the model's pins take the ids, no editor is asked.
    int32_t Answer = mrNo;
    // Answer is read at the time of each call, so a test may change it after the fixture is built.
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return Answer;
    });

    explicit TSwapBoard(const char* Device = "TPX200-FT64") {
        device_testing::SetChainwardenScript(testing_support::FpgaDevicesJson().constData());
        U1.DesignItemID = QLatin1String(Device);
        // The order matters: the write test compares all pins in the order they are placed here.
        for (const char* number : {"A1", "B1", "C3", "C4", "D1", "D2", "E1", "E2", "F1"})
            Board.PlacedPin(Sheet, QStringLiteral("U1-") + QLatin1String(number), eElectricIO);
    }
    ~TSwapBoard() {
        SetDialogHook(Previous);
        device_testing::SetChainwardenScript("");
    }
    TNet& Net(const QString& Name, const QString& Pin) {
        Board.Item(Sheet, eIdNetLabel, Name);
        TNet& net = Board.Wire(Sheet, QStringLiteral("U1-") + Pin + u' ' + Name);
        net.OverrideName = Name;
        return net;
    }
    // Returns the form with its rows filled by Prepare. It was given pointers to the part, project
    // and configuration of this fixture, so it must be destroyed before the fixture.
    std::unique_ptr<TFPGAPinSwapForm> Form() {
        auto form =
            std::make_unique<TFPGAPinSwapForm>(nullptr, &U1, &Board.Project(), &Configuration, nullptr);
        form->Prepare();
        return form;
    }
    // Gives the index in Rows, or -1 for an unknown pin. The tests use the result as an index
    // directly, so they must name a pin of this board.
    static int RowOf(const TFPGAPinSwapForm& Form, const QString& Pin) {
        for (size_t i = 0; i < Form.Rows.size(); ++i)
            if (Form.Rows[i].PinNumber == Pin) return int(i);
        return -1;
    }
};

TEST(FPGAPinSwap, NewGroupIdIsTheSmallestFreeNumberOfTheShownRows) {
    // With 1, 2 and 10 in use the first gap is 3, not 11. Letters take no number, so A and B still
    // give 1, as does a board without ids.
    const struct {
        QStringList Ids;
        const char* Expected;
    } cases[] = {{{"1", "2", "10"}, "3"}, {{"A", "B"}, "1"}, {{}, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        TSwapBoard b;
        const auto form = b.Form();
        // F1 is given its id while filter 0 is set; filter 1 then hides it. If the hidden 3
        // counted, the first case would give 4.
        form->comboPortFilter->setCurrentIndex(0);
        for (int i = 0; i < c.Ids.size(); ++i)
            form->Rows[size_t(i)].SwapGroup = c.Ids[i];
        // An id only a hidden row uses does not count.
        form->Rows[size_t(TSwapBoard::RowOf(*form, QStringLiteral("F1")))].SwapGroup = QStringLiteral("3");
        form->comboPortFilter->setCurrentIndex(1);
        EXPECT_EQ(form->NewGroupId(), QLatin1String(c.Expected));
    }
}

TEST(FPGAPinSwap, RulesLeaveSpecialPinsAndTheFilterDecidesWhatIsWritten) {
    TSwapBoard b;
    // The names share a long start and both end in 1, so an id that was cut short or lost its
    // digit could make the two groups one.
    TNet& bus1 = b.Net(QStringLiteral("MEMORY_INTERFACE_DATA1"), QStringLiteral("E1"));
    TNet& bus2 = b.Net(QStringLiteral("MEMORY_INTERFACE_DATA_HIGH1"), QStringLiteral("E2"));
    for (TNet* net : {&bus1, &bus2})
        net->IsBusElement = true;
    TPart& part = b.U1;
    for (int32_t i = 0; i < part.Pins.GetCount(); ++i) {
        auto* pin = static_cast<TNetItem*>(part.Pins.GetItem(i));
        // D2 keeps this id through each rule, and C3 starts in lower case so that the rule's "IO"
        // differs only by case.
        if (pin->PinNumber == QStringLiteral("D2")) pin->PinSwapId = QStringLiteral("KEEP");
        if (pin->PinNumber == QStringLiteral("C3")) pin->PinSwapId = QStringLiteral("io");
    }
    // C3 is the only pin with a group here, so an import finds an id for it and none for the
    // others.
    b.Configuration.AddConstraintGroup(eIdPin, QStringLiteral("C3"))
        ->AddConstraint(QStringLiteral("SWAPID"), QStringLiteral("7"));
    const auto form = b.Form();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configure Net and Pin Swapping For [U1 in %1]")
                                       .arg(b.Board.Project().GetProjectFileName()));
    // An FPGA shows I/O pins only at first.
    EXPECT_EQ(form->comboPortFilter->currentIndex(), 1);
    // Looks the row up anew on each call, so it shows the id as the last step left it.
    const auto id = [&](const char* Pin) {
        return form->Rows[size_t(TSwapBoard::RowOf(*form, QLatin1String(Pin)))].SwapGroup;
    };
    form->AssignSwapGroup(TFPGAPinSwapForm::rulePinProperties);
    EXPECT_EQ(QStringList({id("C3"), id("C4"), id("D1"), id("D2")}),
              QStringList({"IO", "IO_CLK", "IO_VREF", "KEEP"}));
    form->AssignSwapGroup(TFPGAPinSwapForm::ruleBusName);
    EXPECT_EQ(id("E1"), QStringLiteral("MEMORY_INTERFACE_DATA1"));
    EXPECT_EQ(id("E2"), QStringLiteral("MEMORY_INTERFACE_DATA_HIGH1"));
    EXPECT_EQ(id("D2"), QStringLiteral("KEEP"));
    // Replaces the ids of the rule before: C3 goes from IO to bank 0 and D1 from IO_VREF to bank
    // 1, while D2 stays.
    form->AssignSwapGroup(TFPGAPinSwapForm::ruleIOBank);
    EXPECT_EQ(QStringList({id("C3"), id("D1"), id("D2")}), QStringList({"0", "1", "KEEP"}));
    // Import takes every shown row's id from the configuration's pin groups, by schematic
    // pin number.
    form->Button_ImportFromFPGAClick();
    EXPECT_EQ(id("C3"), QStringLiteral("7"));
    // A pin without a group loses its id in the import instead of keeping the bank number.
    EXPECT_EQ(id("C4"), QString());

    // "io" to "IO" is a change; F1 (no I/O pin) is hidden by the filter and not written.
    form->AssignSwapGroup(TFPGAPinSwapForm::rulePinProperties);
    // F1 has to be shown before it can be selected and given a group; the filter is then set back
    // so that Apply meets it as a hidden row.
    form->comboPortFilter->setCurrentIndex(0);
    form->SelectRows({TSwapBoard::RowOf(*form, QStringLiteral("F1"))});
    form->AddToGroup(QStringLiteral("9"));
    EXPECT_EQ(id("F1"), QStringLiteral("9"));
    form->comboPortFilter->setCurrentIndex(1);
    form->show();
    SaveScreenshot(*form, QStringLiteral("fpga-pin-swap"));
    form->Apply();
    ASSERT_EQ(b.Messages.size(), 1);
    EXPECT_EQ(b.Messages.first(), QStringLiteral("Confirm update swapping information in 1 sub-parts on 1 "
                                                 "schematic sheets?"));
    QStringList written;
    for (int32_t i = 0; i < part.Pins.GetCount(); ++i) {
        auto* pin = static_cast<TNetItem*>(part.Pins.GetItem(i));
        written << pin->PinNumber + u'=' + pin->PinSwapId.Text();
    }
    // D2 ends empty because the import cleared its KEEP and the rule after it left the pin alone.
    // F1 is empty because its 9 was on a hidden row. E1 and E2 carry IO, as the last rule replaced
    // their bus names.
    EXPECT_EQ(written, QStringList({"A1=IO", "B1=IO", "C3=IO", "C4=IO_CLK", "D1=IO_VREF", "D2=", "E1=IO",
                                    "E2=IO", "F1="}));
}

// The block destroys the first board and form, so the second pair can know the changed filter and
// column only from the stored settings.
TEST(FPGAPinSwap, SettingsArePerDeviceKindAndWrittenOnOK) {
    {
        TSwapBoard b("UNKNOWN-DEVICE");
        const auto form = b.Form();
        EXPECT_FALSE(form->IsFPGA);
        EXPECT_EQ(form->comboPortFilter->currentIndex(), 0);
        EXPECT_FALSE(form->dbPinDetails->Columns(TFPGAPinSwapForm::colIOBank)->Visible());
        EXPECT_FALSE(form->dbPinDetails->Columns(TFPGAPinSwapForm::colIOStandard)->Visible());
        EXPECT_TRUE(form->dbPinDetails->Columns(TFPGAPinSwapForm::colNetName)->Visible());
        form->comboPortFilter->setCurrentIndex(2);
        form->ToggleColumn(TFPGAPinSwapForm::colNetName);
        form->Apply();
        // No swap id was changed, so Apply stores the settings without asking for confirmation.
        EXPECT_TRUE(b.Messages.isEmpty());
    }
    TSwapBoard again("UNKNOWN-DEVICE");
    const auto form = again.Form();
    EXPECT_EQ(form->comboPortFilter->currentIndex(), 2);
    EXPECT_FALSE(form->dbPinDetails->Columns(TFPGAPinSwapForm::colNetName)->Visible());
    // The FPGA section is its own.
    TSwapBoard fpga;
    // Still the first choice for an FPGA, not the 2 stored above for the unknown device. This
    // board is destroyed before the one declared earlier, so their dialog hooks are undone in
    // reverse order.
    EXPECT_EQ(fpga.Form()->comboPortFilter->currentIndex(), 1);
}

} // namespace
