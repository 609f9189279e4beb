// The FPGA-PCB synchronizer on U1 of a board sheet and the ports of an FPGA project's top
// sheet, against the made-up devices: the matched list and its error filter, the rename
// actions turned into kind changes, a removed to-do row giving both objects back, and the
// export of a bus left unmatched reported once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/fpga/Form_FPGAPCBSynchronizer.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/fpga/ProjectGenerator.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"
#include "testing/DesignBuilder.h"
#include "testing/FpgaDevices.h"
#include "testing/ModalFormHook.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// Board and FPGA project pair that the tests fill before they build a synchronizer form on both.
// Members are built in the order written: the environment and devices come first, the two builders
// next, then the references to the sheets and the part those builders made, and the dialog hook
// last. A test adds ports with Port, nets with Net and pin constraints with Constrain, calls
// FillLists on its form, and then reads or focuses the form's lists through Rows and Focus.
struct TSyncBoard {
    testing_support::TModelTestEnvironment Env;
    testing_support::TFpgaDevices Devices;
    testing_support::TDesignBuilder Board;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TPart& U1 = Board.Part(Sheet, QStringLiteral("U1"));
    // The forms get this same pointer, so what Constrain writes is what they compare the board
    // with.
    TConfiguration* Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    // One handle shared by the bus port and its bit ports in the bus test, which ties them to the
    // same schematic object.
    InterfacePtr<IInterface> BusObject{new TInterfacedObject<IInterface>};
    QStringList Shown;
    // Answers OK to every message so that no dialog waits for a user, and keeps its text for the
    // checks. The lambda holds this, so it must not stay installed after the fixture is gone, and
    // Shown has to be declared before it.
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Shown << R.Msg;
        return int32_t(mrOk);
    });

    TSyncBoard() {
        U1.DesignItemID = QStringLiteral("TPX200-FT64");
        Sheet.Components.Add(&U1);
        Fpga.Project().TopLevelLogicalDocument = &Top;
        // A test can wire only pins from this list, as Net refers to them by the same text, such
        // as U1-C3.
        for (const char* number : {"A1", "B1", "A2", "B2", "C3", "C4", "D1", "D3"})
            Board.PlacedPin(Sheet, QStringLiteral("U1-") + QLatin1String(number), eElectricIO);
    }
    // The body runs while all members are still alive: the hook that points into this object goes
    // first, then the two lists that the fixture filled by hand are emptied before the builders
    // are destroyed.
    ~TSyncBoard() {
        SetDialogHook(Previous);
        Sheet.Components.Clear();
        Top.Ports.Clear();
    }
    // Places the label before the wire, because the wire's text refers to both ends by name:
    // Net("CLK", "C3") wires "U1-C3 CLK". The returned net can be joined to a differential pair.
    TNet& Net(const QString& Name, const QString& PinNumber) {
        Board.Item(Sheet, eIdNetLabel, Name);
        TNet& net = Board.Wire(Sheet, QStringLiteral("U1-") + PinNumber + u' ' + Name);
        net.OverrideName = Name;
        return net;
    }
    // Adds the port to the sheet's port list as well as to the builder. The reference lets a test
    // add bus data afterwards, which has to happen before FillLists.
    TNetItem& Port(const QString& Name) {
        TNetItem& port = Fpga.Item(Top, eIdPort, Name);
        port.Electrical = eElectricIO;
        Top.Ports.Add(&port);
        return port;
    }
    void Constrain(const QString& Port, const QString& Key, const QString& Value) {
        // Looks for the port's group first, so that a second key for the same port joins the first
        // one instead of starting another group. The parameter Port hides the method of that name
        // here.
        TConstraintGroup* group = Configuration->FindConstraintGroup(QStringLiteral("Port"), Port);
        if (!group) group = Configuration->AddConstraintGroup(eIdPort, Port);
        group->AddConstraint(Key, Value);
    }
    // Turns each top-level row into one string with its cells joined by a bar, such as "RX|Change
    // RX to Single-Ended IO", so a whole list can be compared at once. An empty list gives an
    // empty result.
    static QStringList Rows(QTreeWidget* List) {
        QStringList rows;
        for (int i = 0; i < List->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < List->columnCount(); ++c)
                cells << List->topLevelItem(i)->text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Matches the first column exactly. If two rows had the same text the last would become
    // current, and without a match the current row stays as it was.
    static void Focus(QTreeWidget* List, const QString& Text) {
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            if (List->topLevelItem(i)->text(0) == Text) List->setCurrentItem(List->topLevelItem(i));
    }
};

// CLK is constrained to C3 and wired to C3, so it agrees; LED is constrained to A2 but wired to
// C4. Both match by name, and only LED is an error.
TEST(FPGAPCBSynchronizer, OnlyShowErrorsLeavesTheMappingsOutOfSyncAndTheUpdateButtonsOn) {
    TSyncBoard b;
    b.Port(QStringLiteral("CLK"));
    b.Constrain(QStringLiteral("CLK"), cFPGA_PINNUM, QStringLiteral("C3"));
    b.Net(QStringLiteral("CLK"), QStringLiteral("C3"));
    b.Port(QStringLiteral("LED"));
    b.Constrain(QStringLiteral("LED"), cFPGA_PINNUM, QStringLiteral("A2"));
    b.Net(QStringLiteral("LED"), QStringLiteral("C4"));
    TFPGAPCBSynchronizerForm form(nullptr, &b.Fpga.Project(), b.Configuration, &b.U1);
    form.FillLists();
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("Synchronize U1 and ") + b.Fpga.Project().GetProjectFileName());
    EXPECT_EQ(TSyncBoard::Rows(form.listMatched).size(), 2)
        << TSyncBoard::Rows(form.listMatched).join(u'\n').toStdString();
    EXPECT_TRUE(form.btnUpdatePCB->isEnabled());
    EXPECT_TRUE(form.btnUpdateFPGA->isEnabled());
    // A click sends the button's clicked signal as a user's would, which setChecked does not.
    form.checkFilterMatchedSignals->click();
    const QStringList errors = TSyncBoard::Rows(form.listMatched);
    ASSERT_EQ(errors.size(), 1);
    // The pin from the constraint comes before the pin found on the board. Only the start of the
    // row is compared, so the later columns are free to change.
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("LED|A2|C4|"))) << errors[0].toStdString();
    EXPECT_TRUE(form.btnUpdatePCB->isEnabled());
    // Disagreeing pins are painted in the differing colour.
    EXPECT_EQ(form.listMatched->topLevelItem(0)->background(1).color(), ColorToQColor(8421631));
}

// The port and the pair share the name RX, so renaming either would change nothing. What keeps
// them apart is that one is single-ended and the other differential.
TEST(FPGAPCBSynchronizer, ASingleEndedPortNamedLikeAPairTurnsTheRenamesIntoKindChanges) {
    TSyncBoard b;
    b.Port(QStringLiteral("RX"));
    TNet& p = b.Net(QStringLiteral("RX_P"), QStringLiteral("A1"));
    TNet& n = b.Net(QStringLiteral("RX_N"), QStringLiteral("B1"));
    // The pair gives the board side its "RX (Differential)" row; the two nets must exist before
    // they can be joined.
    b.Board.DifferentialPair(b.Sheet, QStringLiteral("RX"), {&p, &n});
    TFPGAPCBSynchronizerForm form(nullptr, &b.Fpga.Project(), b.Configuration, &b.U1);
    form.FillLists();
    ASSERT_EQ(TSyncBoard::Rows(form.listUnmatchedFPGA).size(), 1);
    // Kept as the state before any action, to be compared with the list after the to-do row is
    // removed.
    const QStringList pcb = TSyncBoard::Rows(form.listUnmatchedPCB);
    ASSERT_FALSE(pcb.filter(QStringLiteral("RX (Differential)")).isEmpty()) << pcb.join(u'\n').toStdString();
    // Both lists need a current row, since each rename button works on the port and the net in
    // focus together.
    TSyncBoard::Focus(form.listUnmatchedFPGA, QStringLiteral("RX"));
    TSyncBoard::Focus(form.listUnmatchedPCB, QStringLiteral("RX (Differential)"));
    EXPECT_EQ(form.btnRenameNet->toolTip(), QStringLiteral("Change RX (Differential) to a Single-Ended IO"));
    EXPECT_EQ(form.btnRenamePort->toolTip(), QStringLiteral("Change RX to a Differential IO Standard"));
    form.btnRenameNetClick();
    EXPECT_EQ(TSyncBoard::Rows(form.listToDo), QStringList({"RX|Change RX to Single-Ended IO"}));
    EXPECT_EQ(TSyncBoard::Rows(form.listUnmatchedFPGA).size(), 0);
    // Removing the to-do row gives both objects back.
    form.listToDo->setCurrentItem(form.listToDo->topLevelItem(0));
    form.btnRemoveToDoClick();
    EXPECT_EQ(TSyncBoard::Rows(form.listToDo), QStringList());
    EXPECT_EQ(TSyncBoard::Rows(form.listUnmatchedFPGA).size(), 1);
    // Compares the whole list, so the returned row must be back in its old place with the others
    // unchanged.
    EXPECT_EQ(TSyncBoard::Rows(form.listUnmatchedPCB), pcb);
    // The rows were taken out and put back, so both are focused again before the opposite change
    // is tried.
    TSyncBoard::Focus(form.listUnmatchedFPGA, QStringLiteral("RX"));
    TSyncBoard::Focus(form.listUnmatchedPCB, QStringLiteral("RX (Differential)"));
    form.btnRenamePortClick();
    EXPECT_EQ(TSyncBoard::Rows(form.listToDo), QStringList({"RX|Change RX to Differential IO Standard"}));
}

TEST(FPGAPCBSynchronizer, AnUnmatchedBusIsReportedOnceAndTheActionsBecomeToDoItems) {
    TSyncBoard b;
    TNetItem& bus = b.Port(QStringLiteral("D[1..0]"));
    // The range runs from 1 down to 0, which gives the two members D1 and D0 that the loop below
    // adds as inferred ports.
    bus.BusPrefix = QStringLiteral("D");
    bus.BusRangeValue1 = 1;
    bus.BusRangeValue2 = 0;
    bus.BusKind = eBusKindHighValueFirst;
    bus.SCHObjectHandle = b.BusObject;
    for (int n : {0, 1}) {
        TNetItem& bit = b.Port(QStringLiteral("D%1").arg(n));
        bit.Inferred = true;
        bit.BusPrefix = QStringLiteral("D");
        bit.BusIndex = n;
        bit.SCHObjectHandle = b.BusObject;
    }
    b.Port(QStringLiteral("OLD"));
    TFPGAPCBSynchronizerForm form(nullptr, &b.Fpga.Project(), b.Configuration, &b.U1);
    form.FillLists();
    TSyncBoard::Focus(form.listUnmatchedFPGA, QStringLiteral("OLD"));
    // Acts on the focused OLD and makes it a to-do action, while the bus stays unmatched and is
    // left for the report.
    form.btnRemovePortsClick();
    // Drops the lines written during setup, so the counts below cover the export alone.
    b.Env.ClearLines();
    // The two arguments come back as the priority and the owner of the item checked at the end.
    form.ExportToDoItems(3, QStringLiteral("Kim"));
    const QStringList lines = b.Env.Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Extra port D[1..0] detected.")).size(), 1)
        << lines.join(u'\n').toStdString();
    // A bit is covered by its bus. The text searched for cannot match the bus's own line, which
    // goes on with a bracket after the D.
    EXPECT_EQ(lines.filter(QStringLiteral("Extra port D0")).size(), 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(b.Shown, QStringList({"To Do items written."}));
    TToDoManager& todo = b.Fpga.Project().ToDoManager();
    // Only the removal of OLD becomes an item; the unmatched bus is reported as a line and adds
    // none.
    ASSERT_EQ(todo.GetCount(), 1);
    EXPECT_EQ(todo.GetItem(0)->GetName(), QStringLiteral("Remove port OLD"));
    EXPECT_EQ(todo.GetItem(0)->GetCategory(), QStringLiteral("FPGA-PCB Synchronize"));
    EXPECT_EQ(todo.GetItem(0)->GetPriority(), 3);
    EXPECT_EQ(todo.GetItem(0)->GetOwner(), QStringLiteral("Kim"));
}

TEST(FPGAPCBSynchronizer, OnlyAGeneratedSheetCanBeRecreatedAndOnlyAfterTheUserAgrees) {
    TSyncBoard b;
    b.Port(QStringLiteral("CLK"));
    b.Net(QStringLiteral("CLK"), QStringLiteral("C3"));
    b.Board.Project().AddLogicalDocument(&b.Sheet);
    {
        // The block ends this form before the sheet is changed and the next form is built on the
        // same objects.
        TFPGAPCBSynchronizerForm form(nullptr, &b.Fpga.Project(), b.Configuration, &b.U1);
        form.FillLists();
        EXPECT_FALSE(form.btnCreate->isEnabled()) << "a sheet drawn by hand";
    }
    // This parameter, holding the FPGA project's file name, is the only difference between the two
    // forms, so it alone turns the button on.
    b.Sheet.AddParameter(cGeneratedFromFPGAProject, b.Fpga.Project().GetProjectFileName());
    TFPGAPCBSynchronizerForm form(nullptr, &b.Fpga.Project(), b.Configuration, &b.U1);
    form.FillLists();
    ASSERT_TRUE(form.btnCreate->isEnabled());
    const TDialogHook previous = SetDialogHook([&b](TDialogRequest& R) {
        b.Shown << R.Msg;
        return int32_t(mrNo);
    });
    form.btnCreate->click();
    SetDialogHook(previous);
    EXPECT_EQ(b.Shown, QStringList{QStringLiteral(
                           "This will recreate the autogenerated sheet containing component U1.  Proceed?")});
    EXPECT_EQ(form.result(), 0) << "No leaves the dialog open";
    // Yes runs the board project generator for the component, which asks its wizard (here
    // cancelled), and closes the dialog.
    b.Shown.clear();
    QStringList forms;
    // Records the name of a modal form and cancels it, so the click below returns without a user.
    // The list it writes to is declared first and so outlives it.
    const testing_support::TModalHook wizard([&forms](TFormWithHelp& Form) {
        forms << Form.objectName();
        return int32_t(mrCancel);
    });
    // SetDialogHook returns the hook it replaces, so this variable holds the earlier hook and not
    // the one answering Yes. Handing it back after the click restores the fixture's hook.
    const TDialogHook yes = SetDialogHook([&b](TDialogRequest& R) {
        b.Shown << R.Msg;
        return int32_t(mrYes);
    });
    b.Fpga.Project().BeginUpdate();
    form.btnCreate->click();
    SetDialogHook(yes);
    b.Fpga.Project().EndUpdate();
    EXPECT_EQ(forms, QStringList{QStringLiteral("FPGAToPCBWizardForm")});
    // The result follows the user's Yes, even though the wizard started by it was cancelled.
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(b.Shown.size(), 1) << b.Shown.join(u'\n').toStdString();
}

} // namespace
