// The FPGA signal manager on the made-up devices of testing/FpgaDevices.json: defaults in
// grey, differential pin numbers, automatic assignment around reserved pins, the messages
// of assignment and closing, and the write-back of every row to its own port.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QTest>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/fpga/FPGASignalManager.h"
#include "atlasdesk/fpga/PinGrid.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FpgaDevices.h"
#include "testing/ModalFormHook.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Records each dialog text and returns Answer. The hook reads Answer through this object when a
// dialog comes up, so a test can switch from OK to No or Yes between two calls; the destructor
// puts the previous hook back.
struct TDialogAnswers {
    QStringList Messages;
    int32_t Answer = mrOk;
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return Answer;
    });
    ~TDialogAnswers() { SetDialogHook(Previous); }
};

// Takes the change order's parameter modifications as "port key=value" instead of showing them.
class TParameterOrder : public TChangesDialog {
public:
    TParameterOrder(TChangeManager& AManager, QStringList& ALines)
        : FManager(AManager)
        , FLines(ALines) {}
    bool Fill() override { return true; }
    // Runs at the moment the user would see the change order. A new constraint arrives as
    // AddMember, with the parameter in Member and its group in TargetContainer; a changed one has
    // them in Object and Reference. Other modifications leave both pointers null, fail the casts
    // and are passed over. Returning false keeps the order from being taken as accepted.
    bool ShowModal() override {
        for (TModification* m : FManager.Modifications()) {
            TConnective* member = nullptr;
            TConnective* group = nullptr;
            if (auto* add = dynamic_cast<TModification_AddMember*>(m)) {
                member = add->Member;
                group = add->TargetContainer;
            } else if (auto* change = dynamic_cast<TModification_ChangeObject*>(m)) {
                member = change->Object;
                group = change->Reference;
            }
            auto* p = dynamic_cast<atlasdesk::TParameter*>(member);
            auto* g = dynamic_cast<TConstraintGroup*>(group);
            if (p && g) FLines << g->TargetId + u' ' + p->Name + u'=' + p->NewValue;
        }
        return false;
    }
    void RefreshRow(TModification&) override {}
    void ChangesCleared() override {}

private:
    TChangeManager& FManager;
    QStringList& FLines;
};

// One FPGA project with a top sheet and the configuration "Board" for the TPX200-FT64. The device
// script is set in the constructor, so the device data is there before a form is prepared; tests
// add ports and constraints between the two.
struct TSignalDesign {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TConfiguration* Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));

    TSignalDesign() {
        device_testing::SetChainwardenScript(testing_support::FpgaDevicesJson().constData());
        Fpga.Project().TopLevelLogicalDocument = &Top;
        Configuration->Devices << QStringLiteral("TPX200-FT64");
    }
    ~TSignalDesign() {
        Top.Ports.Clear();
        device_testing::SetChainwardenScript("");
    }
    TNetItem& Port(const QString& Name) {
        TNetItem& port = Fpga.Item(Top, eIdPort, Name);
        port.Electrical = eElectricIO;
        Top.Ports.Add(&port);
        return port;
    }
    // Looks for the group first, so that several constraints for one target gather in one group:
    // RX gets its standard and its pin by two calls. Kind "Pin" makes a pin group, other text a
    // port group.
    void Constrain(const QString& Kind, const QString& Target, const QString& Key, const QString& Value) {
        const int32_t kind = Kind == QStringLiteral("Pin") ? eIdPin : eIdPort;
        TConstraintGroup* group = Configuration->FindConstraintGroup(Kind, Target);
        if (!group) group = Configuration->AddConstraintGroup(kind, Target);
        group->AddConstraint(Key, Value);
    }
    // Prepare is part of this helper, so the rows are filled when a test gets the form. Ports and
    // constraints therefore have to be set up before the call.
    std::unique_ptr<TFPGASignalManagerForm> Form() {
        auto form = std::make_unique<TFPGASignalManagerForm>(nullptr, &Fpga.Project(), Configuration);
        form->Prepare();
        return form;
    }
    // Hands out a reference into Form.Rows, which a later push_back on the rows may invalidate, so
    // look the row up again by name after adding one. A missing name throws and ends the test
    // there instead of giving a null row.
    static TSignalRow& Row(TFPGASignalManagerForm& Form, const QString& Signal) {
        for (TSignalRow& row : Form.Rows)
            if (row.SignalName == Signal) return row;
        throw std::invalid_argument("no row " + Signal.toStdString());
    }
};

// RX sits on A1, the positive pin of A1/B1, and TX on B2, the negative pin of A2/B2, so that both
// directions of the partner lookup are seen. CLK has a pin but no standard and must fall back to
// the default.
TEST(FPGASignalManager, DefaultsAreGreyAndDifferentialPinsShowTheirPartners) {
    TSignalDesign d;
    d.Port(QStringLiteral("CLK"));
    d.Port(QStringLiteral("RX"));
    d.Port(QStringLiteral("TX"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("RX"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("RX"), cFPGA_PINNUM, QStringLiteral("A1"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("TX"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("TX"), cFPGA_PINNUM, QStringLiteral("B2"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("CLK"), cFPGA_PINNUM, QStringLiteral("C4"));
    const auto form = d.Form();
    EXPECT_EQ(
        form->windowTitle(),
        QStringLiteral("FPGA Signal Manager for %1 (Board)").arg(d.Fpga.Project().GetProjectFileName()));
    // The family's default standard, taken as the default.
    const TSignalRow& clk = TSignalDesign::Row(*form, QStringLiteral("CLK"));
    EXPECT_EQ(clk.IOStandard, QStringLiteral("LVCMOS 3.3V"));
    EXPECT_TRUE(clk.IOStandardIsDefault);
    EXPECT_TRUE(clk.CLKPin);
    // The signal's own pin comes first with its polarity and the partner second, so TX on B2
    // starts with N. DiffPinNumber holds the partner alone.
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("RX")).PinNumber, QStringLiteral("P: A1  N: B1"));
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("RX")).DiffPinNumber, QStringLiteral("B1"));
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("TX")).PinNumber, QStringLiteral("N: B2  P: A2"));
    // A pin without a partner shows "?"; a differential standard on a negative pin is invalid.
    TSignalRow& tx = TSignalDesign::Row(*form, QStringLiteral("TX"));
    EXPECT_FALSE(form->IsCellValid(tx, TFPGASignalManagerForm::colIOStandard));
    form->AssignPin(tx, form->DevicePins.Objects(form->DevicePins.IndexOf(QStringLiteral("C3")))
                            ? static_cast<IDevicePin*>(
                                  form->DevicePins.Objects(form->DevicePins.IndexOf(QStringLiteral("C3"))))
                            : nullptr);
    EXPECT_EQ(tx.PinNumber, QStringLiteral("N: C3  P: ?"));
    // The grey default and the red invalid cell, as the grid paints them.
    TXPTreeList* grid = form->dbPinDetails;
    // The draw handler is called directly for each row, with fresh colours each time, and its
    // choice is written as name, font colour and background. A colour that is not set leaves its
    // separator, so "RX  " with two trailing blanks means that neither was changed.
    QStringList painted;
    for (TdxTreeListNode* node : grid->DataNodes()) {
        TXPTreeList::TCellColors colors;
        grid->OnCustomDrawCell(grid, node, grid->Columns(TFPGASignalManagerForm::colIOStandard), colors);
        painted << grid->Values(node, 0) + u' ' + (colors.OwnFont ? colors.Font.name() : QString()) + u' ' +
                       (colors.Background.isValid() ? colors.Background.name() : QString());
    }
    painted.sort();
    EXPECT_EQ(painted, QStringList({QStringLiteral("CLK #a5a5a5 "), QStringLiteral("RX  "),
                                    QStringLiteral("TX  #ff8080")}));
    form->show();
    SaveScreenshot(*form, QStringLiteral("fpga-signal-manager"));
}

// Four pins are left open to make the result predictable: A1 with its partner B1, then C3 and C4.
// RX is differential and takes A1; B1 must then stay out of SE's reach, which gives C3, or C4 when
// C3 is reserved.
TEST(FPGASignalManager, AssignmentReservesThePairsNegativePinAndSkipsReservedPins) {
    struct TCase {
        const char* Reserve;
        QStringList Pins;
    } cases[] = {
        // A differential signal takes A1 and keeps B1; the single-ended one then takes C3.
        {"", {QStringLiteral("A1"), QStringLiteral("C3")}},
        // A reserved pin ("TRUE" in any case) is never taken.
        {"C3", {QStringLiteral("A1"), QStringLiteral("C4")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reserve);
        TSignalDesign d;
        d.Port(QStringLiteral("RX"));
        d.Port(QStringLiteral("SE"));
        d.Constrain(QStringLiteral("Port"), QStringLiteral("RX"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
        if (*c.Reserve)
            d.Constrain(QStringLiteral("Pin"), QLatin1String(c.Reserve), QStringLiteral("FPGA_RESERVE_PIN"),
                        QStringLiteral("tRuE"));
        const auto form = d.Form();
        // Every pin of the device but A1/B1, C3 and C4 is taken by others already.
        for (const QString& taken :
             {"A2", "B2", "A3", "B3", "C5", "D1", "D2", "D3", "D4", "E1", "E2", "E3"}) {
            // These rows have no port behind them and are added just to occupy a pin. The pin is
            // assigned before the row is copied into Rows.
            TSignalRow row;
            row.SignalName = QStringLiteral("X_") + taken;
            form->AssignPin(
                row, static_cast<IDevicePin*>(form->DevicePins.Objects(form->DevicePins.IndexOf(taken))));
            form->Rows.push_back(row);
        }
        TDialogAnswers answers;
        form->btnAssignClick();
        EXPECT_EQ(QStringList({TSignalDesign::Row(*form, QStringLiteral("RX")).PinNumberRaw,
                               TSignalDesign::Row(*form, QStringLiteral("SE")).PinNumberRaw}),
                  c.Pins);
        EXPECT_EQ(answers.Messages, QStringList());
        answers.Messages.clear();
        form->btnAssignClick();
        EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("All signals are already assigned to pins.")});
    }
}

// Two shortages that need different messages. Twenty signals are more than the sixteen pins the
// previous test accounts for, twelve taken and four left, and with S0 as the one differential
// signal the pairs do not run out first.
TEST(FPGASignalManager, MessagesOfAssignmentAndCancel) {
    TSignalDesign d;
    // More differential signals than pairs, and more signals than pins.
    for (int i = 0; i < 20; ++i)
        d.Port(QStringLiteral("S%1").arg(i));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("S0"), cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
    const auto form = d.Form();
    TDialogAnswers answers;
    form->btnAssignClick();
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("Not enough free I/O pins for assignment.")});

    TSignalDesign pairs;
    // All twenty signals are differential here and would need forty pins, so the pairs run out.
    // Just the first message is compared, which leaves room for others after it.
    for (int i = 0; i < 20; ++i) {
        pairs.Port(QStringLiteral("D%1").arg(i));
        pairs.Constrain(QStringLiteral("Port"), QStringLiteral("D%1").arg(i), cFPGA_IOSTANDARD,
                        QStringLiteral("LVDS"));
    }
    const auto pairForm = pairs.Form();
    answers.Messages.clear();
    pairForm->btnAssignClick();
    ASSERT_FALSE(answers.Messages.isEmpty());
    EXPECT_EQ(answers.Messages.first(),
              QStringLiteral("Not enough free Differential pair pins for assignment."));

    // Cancel after an edit asks; No keeps the dialog; the close box asks nothing.
    pairForm->CellEdited(0, TFPGASignalManagerForm::colSlewRate, QStringLiteral("FAST"));
    EXPECT_TRUE(pairForm->Modified);
    answers.Messages.clear();
    answers.Answer = mrNo;
    // CancelClicked tells the Cancel button from other ways to close. Answering No refuses the
    // close and resets the flag, so the test must set it again before trying Yes.
    pairForm->CancelClicked = true;
    EXPECT_FALSE(pairForm->FormCloseQuery());
    EXPECT_FALSE(pairForm->CancelClicked);
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("Are you sure you want to Cancel?")});
    answers.Answer = mrYes;
    pairForm->CancelClicked = true;
    EXPECT_TRUE(pairForm->FormCloseQuery());
}

// Three edits must give two lines. The first port gets a slew rate and the default standard, of
// which just the slew rate is written; the second gets another standard. Each line carries the
// full port name, so a value put on the wrong row would show.
TEST(FPGASignalManager, WriteBackRecordsEveryRowForItsOwnPortAndLeavesDefaultsOut) {
    TSignalDesign d;
    // Two names that agree in their first 20 characters stay two signals.
    const QString longA = QStringLiteral("A_VERY_LONG_SIGNAL_NAME_ONE");
    const QString longB = QStringLiteral("A_VERY_LONG_SIGNAL_NAME_TWO");
    d.Port(longA);
    d.Port(longB);
    const auto form = d.Form();
    TSignalDesign::Row(*form, longA).SlewRate = QStringLiteral("FAST");
    form->SetRowIOStandard(TSignalDesign::Row(*form, longB), QStringLiteral("LVTTL 3.3V"));
    // Choosing the default explicitly still writes nothing.
    form->SetRowIOStandard(TSignalDesign::Row(*form, longA), QStringLiteral("LVCMOS 3.3V"));
    EXPECT_TRUE(TSignalDesign::Row(*form, longA).IOStandardIsDefault);
    QStringList lines;
    // The factory puts TParameterOrder in place of the change order dialog, so WriteBack runs
    // through without a window and its modifications land in lines. It captures local variables,
    // so the previous factory is put back right after the call.
    const TChangesDialogFactory previous = SetChangesDialogFactory(
        [&](TChangeManager& Manager) { return std::make_unique<TParameterOrder>(Manager, lines); });
    TDialogAnswers answers;
    form->WriteBack();
    SetChangesDialogFactory(previous);
    lines.sort();
    // The standard is chosen as "LVTTL 3.3V" in the form but written as LVTTL33, the spelling used
    // in the constraints.
    EXPECT_EQ(lines, QStringList({longA + QStringLiteral(" FPGA_SLEW=FAST"),
                                  longB + QStringLiteral(" FPGA_IOSTANDARD=LVTTL33")}));
}

// The hook is handed the form in place of the modal loop, and its return value is the modal
// result. Without a double click it cancels and null comes back; with one it makes the second row
// current, so the second configuration is expected.
TEST(SelectConnective, ConfigurationsAreOneColumnCancelGivesNilAndDoubleClickChooses) {
    testing_support::TModelTestEnvironment env;
    TConfiguration a(QStringLiteral("Board A")), b(QStringLiteral("Board B"));
    for (const bool doubleClick : {false, true}) {
        testing_support::TModalHook hook([&](TFormWithHelp& Form) {
            auto& select = static_cast<TSelectConnectiveForm&>(Form);
            EXPECT_EQ(select.windowTitle(), QStringLiteral("Select Configuration"));
            EXPECT_EQ(select.List_Connectives->headerItem()->text(0), QStringLiteral("Configuration"));
            EXPECT_EQ(select.List_Connectives->columnCount(), 1);
            if (!doubleClick) return int32_t(mrCancel);
            select.List_Connectives->setCurrentItem(select.List_Connectives->topLevelItem(1));
            select.List_ConnectivesDblClick();
            return int32_t(select.result());
        });
        EXPECT_EQ(ChooseConfigurationOf({&a, &b}), doubleClick ? &b : nullptr);
    }
    testing_support::TModalHook cancel([](TFormWithHelp&) { return int32_t(mrCancel); });
    EXPECT_EQ(ShowMissingFPGAProject(QStringLiteral("U1")), 2);
    testing_support::TModalHook ok([](TFormWithHelp&) { return int32_t(mrOk); });
    EXPECT_EQ(ShowMissingFPGAProject(QStringLiteral("U1")), 1);
    TSelectConnectiveForm form;
    form.Fill(std::vector<TConfiguration*>{&a, &b});
    form.show();
    SaveScreenshot(form, QStringLiteral("select-connective"));
}

// Goes through ShowFPGASignalManager and not the Form helper, because the refusal belongs to that
// entry point. The count of hooked forms must stay 0: the message comes instead of the dialog.
TEST(FPGASignalManager, AConfigurationOfADeviceTheDeviceManagerDoesNotKnowIsSaid) {
    TSignalDesign d;
    d.Port(QStringLiteral("LED"));
    d.Configuration->Devices = QStringList{QStringLiteral("UNKNOWN")};
    // Taken as compiled: the target stands as given.
    d.Configuration->CompiledTime = d.Configuration->ModifiedTime;
    TDialogAnswers answers;
    int shown = 0;
    testing_support::TModalHook hook([&](TFormWithHelp&) {
        ++shown;
        return int32_t(mrCancel);
    });
    ShowFPGASignalManager(&d.Fpga.Project(), nullptr, d.Configuration);
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("No valid devices set for configuration.")});
    EXPECT_EQ(shown, 0);
}

// The names are mixed in case on purpose: by character code CLK would come before btn2, since
// capitals sort ahead of small letters.
TEST(FPGASignalManager, SignalsStartSortedByNameWithoutRegardToCase) {
    TSignalDesign d;
    for (const char* name : {"led", "CLK", "btn2", "Btn1"})
        d.Port(QLatin1String(name));
    const auto form = d.Form();
    TXPTreeList* grid = form->dbPinDetails;
    QStringList names;
    for (TdxTreeListNode* node : grid->DataNodes())
        names << grid->Values(node, TFPGASignalManagerForm::colSignalName);
    EXPECT_EQ(names.join(u' ').toStdString(), "Btn1 btn2 CLK led");
    // Pin numbers compare their numbers by value, other texts as they read.
    QStringList pins{"A10", "a2", "B1", "A1"};
    // With the flag set, the digits after the letter count as a number: a2 comes before A10
    // because 2 is less than 10. Below, without the flag, btn10 comes before Btn2 because the
    // character 1 precedes 2.
    std::sort(pins.begin(), pins.end(),
              [](const QString& A, const QString& B) { return GridSortKey(A, true) < GridSortKey(B, true); });
    EXPECT_EQ(pins.join(u' ').toStdString(), "A1 a2 A10 B1");
    EXPECT_LT(GridSortKey(QStringLiteral("btn10"), false), GridSortKey(QStringLiteral("Btn2"), false));
}

// The electrical cells are edited in place from the lists of the row's pin, which take only
// their entries; a pin that is no I/O pin keeps its cells; rows start grouped by bus.
TEST(FPGASignalManager, CellsAreChosenFromTheirPinsListsAndRowsStartGroupedByBus) {
    // The three signals cover three states of a row: D0 is on F1, which is no I/O pin, so its
    // cells are locked; D1 has no pin and is offered all standards; LED is on C3, which has no
    // partner, and gets no differential one.
    TSignalDesign d;
    for (int i = 0; i < 2; ++i) {
        TNetItem& bit = d.Port(QStringLiteral("D%1").arg(i));
        bit.BusPrefix = QStringLiteral("D");
        bit.BusIndex = i;
    }
    d.Port(QStringLiteral("LED"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("LED"), cFPGA_PINNUM, QStringLiteral("C3"));
    d.Constrain(QStringLiteral("Port"), QStringLiteral("D0"), cFPGA_PINNUM, QStringLiteral("F1"));
    const auto form = d.Form();
    TXPTreeList* grid = form->dbPinDetails;
    ASSERT_EQ(grid->GroupColumn(), grid->Columns(TFPGASignalManagerForm::colBusName));
    QStringList groups;
    // Writes each group as its caption, an equals sign and its rows. LED has no bus prefix and
    // forms the group with an empty name, which comes before D.
    for (int g = 0; g < grid->TopCount(); ++g) {
        QStringList rows;
        for (int c = 0; c < grid->ChildCount(grid->TopNodes(g)); ++c)
            rows << grid->Values(grid->Child(grid->TopNodes(g), c), 0);
        groups << grid->Values(grid->TopNodes(g), 0) + u'=' + rows.join(u',');
    }
    EXPECT_EQ(groups.join(u'|').toStdString(), "Bus Name : =LED|Bus Name : D=D0,D1");
    const auto node = [&](const QString& Signal) -> TdxTreeListNode* {
        for (TdxTreeListNode* n : grid->DataNodes())
            if (grid->Values(n, TFPGASignalManagerForm::colSignalName) == Signal) return n;
        return nullptr;
    };
    // Edits one cell as a user would and returns the offered entries joined by bars. An editable
    // box puts "typed " in front, so a plain list in the expectations also proves that the editor
    // takes no free text. A missing or wrong editor comes back as text and shows up in the same
    // comparison.
    const auto choose = [&](const QString& Signal, int Column, const QString& Entry) {
        grid->SetFocusedCell(node(Signal), grid->Columns(Column));
        grid->EditFocusedCell();
        auto* box = grid->findChild<QComboBox*>();
        if (!box) return QStringLiteral("no editor");
        // The cell's editor is the library's in-place combo box: frameless, classic button.
        if (!dynamic_cast<TXPDXCombobox*>(box) || box->hasFrame())
            return QStringLiteral("not the in-place combo box");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        const QString shown = (box->isEditable() ? QStringLiteral("typed ") : QString()) + items.join(u'|');
        box->setCurrentIndex(box->findText(Entry));
        // Return commits the entry. The editor must then really be gone, or the next findChild
        // could pick up the old box. Since processEvents alone does not carry out a deleteLater
        // outside a running event loop, the deferred deletes are sent explicitly.
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    };
    form->show();
    using F = TFPGASignalManagerForm;
    EXPECT_EQ(choose(QStringLiteral("LED"), F::colSlewRate, QStringLiteral("FAST")).toStdString(),
              "SLOW|FAST|");
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("LED")).SlewRate, QStringLiteral("FAST"));
    EXPECT_TRUE(form->Modified);
    // C3 is no pair's pin: no differential standard; "Default" gives the family's default.
    form->SetRowIOStandard(TSignalDesign::Row(*form, QStringLiteral("LED")), QStringLiteral("LVTTL 3.3V"));
    EXPECT_EQ(choose(QStringLiteral("LED"), F::colIOStandard, QStringLiteral("Default")).toStdString(),
              "LVCMOS 3.3V|LVTTL 3.3V|Default");
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("LED")).IOStandard, QStringLiteral("LVCMOS 3.3V"));
    EXPECT_TRUE(TSignalDesign::Row(*form, QStringLiteral("LED")).IOStandardIsDefault);
    // A signal without a pin is offered every standard of the device.
    EXPECT_EQ(choose(QStringLiteral("D1"), F::colIOStandard, QStringLiteral("LVDS")).toStdString(),
              "LVCMOS 3.3V|LVDS|LVTTL 3.3V|Default");
    EXPECT_EQ(TSignalDesign::Row(*form, QStringLiteral("D1")).IOStandard, QStringLiteral("LVDS"));
    // F1 is no I/O pin; the name and pin columns are never edited.
    EXPECT_FALSE(grid->CanChangeCell(grid->Columns(F::colSlewRate), node(QStringLiteral("D0"))));
    EXPECT_FALSE(grid->CanChangeCell(grid->Columns(F::colSignalName), node(QStringLiteral("LED"))));
    EXPECT_FALSE(grid->CanChangeCell(grid->Columns(F::colPinNumber), node(QStringLiteral("LED"))));
    // This node is a group heading, not a signal row, so it has no cell to edit.
    EXPECT_FALSE(grid->CanChangeCell(grid->Columns(F::colIOStandard), grid->TopNodes(0)));
}

// The chooser's columns and cells come from the first candidate's class; a class it does not
// know gives no columns and no rows, and an empty list leaves the captions "Select".
TEST(SelectConnective, ColumnsAndCellsFollowTheFirstCandidatesClass) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder design;
    TSourceDocument& main = design.Sheet(QStringLiteral("Main.SchDoc"));
    TSourceDocument& power = design.Sheet(QStringLiteral("Power.SchDoc"));
    TFullComponent u1(&main), u2(&power);
    u1.LogicalDesignator = QStringLiteral("U1");
    u1.DesignItemID = QStringLiteral("TPX200-FT64");
    u2.LogicalDesignator = QStringLiteral("U2");
    u2.DesignItemID = QStringLiteral("TPX100-FT64");
    TPart plain(&main, QStringLiteral("R1"));
    testing_support::TDesignBuilder fpga{eIdProjectFPGA};
    design.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    fpga.Project().FullPath = QStringLiteral("/fpga/Blinky.PrjFpg");
    // Renders the chooser as one text: window title and group title, then the column captions,
    // then one part for each row, divided by slashes. An empty caption line still leaves its
    // divider, so "Select Part|Select Part / " means no columns and no rows.
    const auto shown = [](const std::vector<TConnective*>& Candidates) {
        TConnectiveList list(nullptr);
        for (TConnective* candidate : Candidates)
            list.Add(candidate);
        TSelectConnectiveForm form;
        form.Fill(list);
        // The list is emptied before the form is read, so the comparison also shows that the rows
        // hold their own texts and do not need the list any more.
        list.Clear();
        QStringList lines{form.windowTitle() + u'|' + form.Group_Select->title()};
        QStringList columns;
        // Stops at the first header without a caption, because the tree widget can have a column
        // even when the chooser has set no captions; such a column is not counted.
        for (int c = 0; c < form.List_Connectives->columnCount() &&
                        !form.List_Connectives->headerItem()->text(c).isEmpty();
             ++c)
            columns << form.List_Connectives->headerItem()->text(c);
        lines << columns.join(u',');
        for (int r = 0; r < form.List_Connectives->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns.size(); ++c)
                cells << form.List_Connectives->topLevelItem(r)->text(c);
            lines << cells.join(u',');
        }
        return lines.join(QStringLiteral(" / ")).toStdString();
    };
    // The first candidate decides alone: a PCB project followed by an FPGA project gives "Select
    // PCB Project" for both. The documents are passed as Power, then Main, and are expected in
    // that order, so the chooser must not sort them.
    const struct {
        const char* Name;
        std::vector<TConnective*> Candidates;
        const char* Shown;
    } cases[] = {
        {"none", {}, "Select| Select  / "},
        // A project by its full path, a document and a component's document by file name.
        {"projects",
         {&design.Project(), &fpga.Project()},
         "Select PCB Project|Select PCB Project / Project / /design/Board.PrjPcb / /fpga/Blinky.PrjFpg"},
        {"documents",
         {&power, &main},
         "Select Document|Select Document / Document,Project / Power.SchDoc,Board.PrjPcb / "
         "Main.SchDoc,Board.PrjPcb"},
        {"components",
         {&u1, &u2},
         "Select Component|Select Component / Component,Design Item ID,Document / U1,TPX200-FT64,Main.SchDoc "
         "/ "
         "U2,TPX100-FT64,Power.SchDoc"},
        {"another class", {&plain}, "Select Part|Select Part / "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.Candidates), c.Shown) << c.Name;
}

} // namespace
