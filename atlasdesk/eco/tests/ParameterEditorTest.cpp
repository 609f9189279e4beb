// The parameter table editor without its window: which objects the options collect, the
// pending-change table's cells and commands (added, removed and renamed columns, revert,
// add and remove cells, tab-separated copy and paste), and the options' storage.
#include <gtest/gtest.h>

#include <array>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/eco/Form_ParameterEditorOptions.h"
#include "atlasdesk/eco/ParameterEditor.h"
#include "atlasdesk/model/ModelParameters.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"

namespace parameter_editor_test {

using namespace atlasdesk;

// One schematic sheet: R1 (Value, Comment, a system parameter, SuppressERC and Rule) with
// two pins and a model, R2 whose only parameter is blank, a net with a parameter, a sheet
// symbol and a port, each with a parameter; the sheet itself has "Reviewer".
class ParameterDesign {
public:
    // Expected texts in the tests depend on these exact names and values. "ProjectName" is the
    // system parameter, "rule" is spelled in lower case and still has to be left out as a Rule
    // parameter, and R2's Value holds two spaces, which count as blank but are still shown as they
    // stand.
    ParameterDesign() {
        TSourceDocument& s = Sheet();
        s.ObjectId = eIdDocumentSCH;
        s.AddParameter(QStringLiteral("Reviewer"), QStringLiteral("Main"));
        TPart& r1 = D.Part(s, QStringLiteral("R1"));
        r1.AddParameter(QStringLiteral("Value"), QStringLiteral("10k"));
        r1.AddParameter(QStringLiteral("Comment"), QStringLiteral("Res"));
        r1.AddParameter(QStringLiteral("ProjectName"), QStringLiteral("P"));
        r1.AddParameter(QStringLiteral("SuppressERC"), QStringLiteral("True"));
        r1.AddParameter(QStringLiteral("rule"), QStringLiteral("x"));
        D.PlacedPin(s, QStringLiteral("R1-1"), eElectricPassive)
            .AddParameter(QStringLiteral("PinP"), QStringLiteral("1"));
        D.PlacedPin(s, QStringLiteral("R1-2"), eElectricPassive);
        D.Model(r1, QStringLiteral("AXIAL:PCBLIB"))
            .AddParameter(QStringLiteral("ModelP"), QStringLiteral("m"));
        D.Part(s, QStringLiteral("R2")).AddParameter(QStringLiteral("Value"), QStringLiteral("  "));
        D.Wire(s, QStringLiteral("R1-1")).AddParameter(QStringLiteral("NetP"), QStringLiteral("n"));
        D.SheetSymbol(s, QStringLiteral("S1"), QStringLiteral("Sub.SchDoc"))
            .AddParameter(QStringLiteral("SymP"), QStringLiteral("s"));
        TNetItem& port = D.Item(s, eIdPort, QStringLiteral("P1"));
        port.AddParameter(QStringLiteral("PortP"), QStringLiteral("p"));
        s.Ports.Add(&port);
    }
    // Asking by the same name has to give the same sheet again, because the constructor fills it
    // and tests later reach R1 and R2 through it.
    TSourceDocument& Sheet() { return D.Sheet(QStringLiteral("Main.SchDoc")); }
    // The null second argument makes this a collection over the project, not over one document.
    // The pointers returned refer to objects of this design, so they are good only while the
    // ParameterDesign lives.
    std::vector<TConnective*> Collect(const TParameterEditorOptions& Options) {
        std::vector<TConnective*> objects;
        CollectParameterObjects(&D.Project(), nullptr, objects, Options);
        return objects;
    }
    testing_support::TDesignBuilder D;
};

// Turns each object into "descriptor:name,name" from its change log, so R1 with default options
// reads "R1:Comment,Value". The log is read straight after collecting, so collecting must leave
// one on every object, even on a pin without parameters, which reads "R1-2:". Names are joined in
// log order: Comment comes before Value although R1 was given Value first.
QStringList Described(const std::vector<TConnective*>& Objects) {
    QStringList texts;
    for (TConnective* o : Objects) {
        QStringList names;
        const TParameterChanges* log = o->GetParameterChanges();
        for (int i = 0; i < log->GetCount(); ++i)
            names << log->GetChange(i)->Name;
        texts << o->GetShortDescriptor() + u':' + names.join(u',');
    }
    return texts;
}

TEST(ParameterEditorCollect, TheOptionsDecideWhichObjectsAndParametersAreListed) {
    // Set edits options that start from their defaults, so a case names only what differs. An
    // empty QString in Expected holds the place of the net.
    struct TCase {
        const char* Name;
        std::function<void(TParameterEditorOptions&)> Set;
        QStringList Expected;
    };
    // A blank value matters only under criterion 2: R2 is listed by default as "R2:Value" and
    // disappears as a whole when its one parameter is dropped. An object that never had a
    // parameter, pin R1-2, is still listed under the default criterion.
    const std::vector<TCase> cases = {
        {"defaults: documents, parts, models, nets; no system, SuppressERC or Rule parameters",
         [](TParameterEditorOptions&) {},
         {"Main.SchDoc:Reviewer", "R1:Comment,Value", "R1 AXIAL:PCBLIB:ModelP", "R2:Value", QString()}},
        {"used parameters only drop blank values",
         [](TParameterEditorOptions& O) { O.CriteriaForInclude = 2; },
         {"Main.SchDoc:Reviewer", "R1:Comment,Value", "R1 AXIAL:PCBLIB:ModelP", QString()}},
        {"pins without parts",
         [](TParameterEditorOptions& O) {
             O.OwnedByParts = false;
             O.OwnedByPins = true;
         },
         {"Main.SchDoc:Reviewer", "R1-1:PinP", "R1-2:", "R1 AXIAL:PCBLIB:ModelP", QString()}},
        {"system parameters included",
         [](TParameterEditorOptions& O) {
             // Letting system parameters in adds only ProjectName to R1; SuppressERC and rule stay
             // out, so their exclusion does not hang on this switch. The other owners are turned
             // off to leave just the two parts to compare.
             O.ExcludeSystemParameters = false;
             O.OwnedByNets = false;
             O.OwnedByDocuments = false;
             O.OwnedByImplementations = false;
         },
         {"R1:Comment,ProjectName,Value", "R2:Value"}},
        {"sheet symbols and ports",
         [](TParameterEditorOptions& O) {
             O = TParameterEditorOptions();
             // These four owners are on by default and would otherwise add their own lines to the
             // two expected here.
             O.OwnedByParts = O.OwnedByNets = O.OwnedByDocuments = O.OwnedByImplementations = false;
             O.OwnedBySheetSymbols = O.OwnedByPorts = true;
         },
         {"S1:SymP", "P1:PortP"}},
    };
    for (const TCase& c : cases) {
        // A new design and new options for each case keep change logs and switches of one case
        // from reaching the next.
        ParameterDesign design;
        TParameterEditorOptions options;
        c.Set(options);
        QStringList described = Described(design.Collect(options));
        // The net's descriptor is its generated name: only its parameters are compared.
        for (QString& text : described)
            if (text.endsWith(QLatin1String(":NetP"))) text.clear();
        // The net's text was emptied only if it ended in ":NetP", so a net that listed no
        // parameter, or a second one, would keep its text and fail here.
        EXPECT_EQ(described, c.Expected) << c.Name;
    }
}

TEST(ParameterEditorCollect, SelectedOnlyAndInferredObjectsAreLeftOut) {
    ParameterDesign design;
    TParameterEditorOptions options;
    options.OwnedByDocuments = options.OwnedByNets = options.OwnedByImplementations = false;
    // Part is expected to hand back the R2 already on the sheet, not a second one; otherwise the
    // unmarked R2 would still be listed below.
    design.D.Part(design.Sheet(), QStringLiteral("R2")).Inferred = true;
    EXPECT_EQ(Described(design.Collect(options)), QStringList{"R1:Comment,Value"});
    options.IncludeSelectedOnly = true;
    EXPECT_TRUE(design.Collect(options).empty()) << "nothing is selected";
    // R2 stays inferred and the owner switches stay as set, so selecting R1 makes it the one
    // object that passes every condition.
    design.D.Part(design.Sheet(), QStringLiteral("R1")).Selected = true;
    EXPECT_EQ(design.Collect(options).size(), 1u);
}

// The table over R1 and R2 with default options: columns Comment and Value.
class ParameterTable_ : public ::testing::Test {
protected:
    // With documents, nets and models off, the objects are R1 and R2, which become rows 0 and 1.
    // FillRows(true) is needed because neither has a pending change yet, and without it the table
    // would have no rows.
    ParameterTable_() {
        TParameterEditorOptions options;
        options.OwnedByDocuments = options.OwnedByNets = options.OwnedByImplementations = false;
        Table =
            std::make_unique<TParameterTable>(&Design.D.Project(), nullptr, Design.Collect(options), false);
        Table->FillRows(true);
    }
    // Searches by the caption now shown, so after a rename a column is found under its new name
    // only. The search skips the fixed columns and gives -1 when no parameter column matches.
    int ColumnOf(const QString& Caption) const {
        for (int c = TParameterTable::cFirstParameterColumn; c < Table->ColumnCount(); ++c)
            if (Table->ColumnCaption(c) == Caption) return c;
        return -1;
    }
    // A selection is every listed row crossed with every listed column: rows {0, 1} with two
    // columns means four cells. The focus goes to the first of each, or to -1 when a list is
    // empty.
    TCellSelection Cells(std::vector<int> Rows, std::vector<int> Columns) const {
        TCellSelection s;
        s.Rows = Rows;
        s.Columns = Columns;
        s.FocusedRow = Rows.empty() ? -1 : Rows.front();
        s.FocusedColumn = Columns.empty() ? -1 : Columns.front();
        return s;
    }
    // The fixed columns 0 to 2 come first, so mid(1) in the tests skips the kind and mid(3) leaves
    // just the parameter values.
    QStringList Row(int R) const {
        QStringList cells;
        for (int c = 0; c < Table->ColumnCount(); ++c)
            cells << Table->CellText(R, c);
        return cells;
    }
    // The changes that become modifications.
    int CountingChanges() const {
        int count = 0;
        for (TConnective* o : Table->Objects()) {
            const TParameterChanges* log = o->GetParameterChanges();
            for (int i = 0; i < log->GetCount(); ++i) {
                const TParameterChange* c = log->GetChange(i);
                // The conditions are joined with ||, so an entry adds at most 1, even when both
                // its name and its value changed. The change order counts those as two
                // modifications, so the two totals can differ. Unchanged parameters add 0.
                count += c->IsAddition() || c->IsRemoval() || c->IsValueChange() || c->IsRename();
            }
        }
        return count;
    }
    // Design must be declared before Table: members are destroyed in reverse order, so the table
    // goes before the objects it points to.
    ParameterDesign Design;
    std::unique_ptr<TParameterTable> Table;
};

TEST_F(ParameterTable_, RowsShowTheKindDocumentIdentifierAndValues) {
    ASSERT_EQ(Table->RowCount(), 2);
    EXPECT_EQ(Row(0).mid(1), (QStringList{"Main.SchDoc", "R1", "Res", "10k"}));
    // "*" marks a parameter the object does not have, while R2's blank Value exists and shows its
    // two spaces unaltered.
    EXPECT_EQ(Row(1).mid(1), (QStringList{"Main.SchDoc", "R2", "*", "  "}));
    EXPECT_EQ(Table->SourceBandCaption(0), QStringLiteral("2 Objects - None Selected"));
    EXPECT_EQ(Table->SourceBandCaption(1), QStringLiteral("2 Objects - 1 Selected"));
    Table->FillRows(false);
    EXPECT_EQ(Table->RowCount(), 0) << "without changes only ShowAll lists an object";
}

TEST_F(ParameterTable_, AMissingParameterIsHatchedCannotBeEditedAndAddMakesItEmpty) {
    const int comment = ColumnOf(QStringLiteral("Comment"));
    const TCellSelection cell = Cells({1}, {comment});
    EXPECT_EQ(Table->CellText(1, comment), QStringLiteral("*"));
    EXPECT_FALSE(Table->CellExists(1, comment));
    EXPECT_FALSE(Table->CanEdit(cell));
    // Adding is the way to make a missing cell editable: the edit is refused first, then allowed
    // once AddCells has made the parameter pending with an empty text in place of "*".
    ASSERT_TRUE(Table->CanAdd(cell));
    Table->AddCells(cell);
    EXPECT_EQ(Table->CellText(1, comment), QString());
    EXPECT_EQ(Table->CellImage(1, comment), eCellImage_Add);
    EXPECT_TRUE(Table->CanEdit(cell));
    EXPECT_TRUE(Table->Modified());
}

TEST_F(ParameterTable_, AColumnAddedThenRemovedLeavesNoChangeThatCounts) {
    Table->AddColumn(QStringLiteral("Tolerance"), QStringLiteral("5%"), true);
    const int tolerance = ColumnOf(QStringLiteral("Tolerance"));
    EXPECT_TRUE(Table->Column(tolerance).Added);
    EXPECT_EQ(Table->CellText(0, tolerance), QStringLiteral("5%"));
    // The last argument, true, created the parameter on both rows, which gives one addition each.
    EXPECT_EQ(CountingChanges(), 2);
    // Row 0 alone is selected, yet the whole column goes, because removing columns looks at the
    // selected columns and not at the rows.
    const TCellSelection column = Cells({0}, {tolerance});
    EXPECT_EQ(Table->RemoveColumnsQuestion(column),
              QStringLiteral("Do you wish to remove all instances of the parameter Tolerance?"));
    Table->RemoveColumns(column);
    EXPECT_EQ(ColumnOf(QStringLiteral("Tolerance")), -1);
    // Removing a pending addition cancels it; it does not become a removal, so the count falls
    // from 2 to 0.
    EXPECT_EQ(CountingChanges(), 0);

    Table->AddColumn(QStringLiteral("Notes"), QStringLiteral("ignored"), false);
    EXPECT_EQ(Table->CellText(0, ColumnOf(QStringLiteral("Notes"))), QStringLiteral("*"))
        << "only 'Add to all objects' makes the parameter exist";
}

TEST_F(ParameterTable_, RenamingTwiceKeepsTheFirstKeyAndUndoRenameRestoresIt) {
    const int value = ColumnOf(QStringLiteral("Value"));
    Table->RenameColumn(value, QStringLiteral("Val"));
    Table->RenameColumn(value, QStringLiteral("Resistance"));
    // The key keeps the name the parameter has in the design, while the caption follows the latest
    // rename. The pending change is therefore Value to Resistance, with Val forgotten, and one
    // undo goes straight back to Value.
    EXPECT_EQ(Table->Column(value).Key, QStringLiteral("Value"));
    EXPECT_EQ(Table->ColumnCaption(value), QStringLiteral("Resistance"));
    EXPECT_TRUE(Table->CellChange(0, value)->IsRename());
    EXPECT_EQ(Table->RemoveColumnsQuestion(Cells({0}, {value})),
              QStringLiteral("Do you wish to remove all instances of the parameter Resistance (Value)?"));
    ASSERT_TRUE(Table->CanUndoRename(Cells({0}, {value})));
    Table->UndoRename(Cells({0}, {value}));
    EXPECT_EQ(Table->ColumnCaption(value), QStringLiteral("Value"));
    EXPECT_EQ(CountingChanges(), 0);
}

TEST_F(ParameterTable_, SystemColumnsCannotBeRenamedOrRemoved) {
    ParameterDesign design;
    TParameterEditorOptions options;
    options.ExcludeSystemParameters = false;
    options.OwnedByDocuments = options.OwnedByNets = options.OwnedByImplementations = false;
    // The fixture's table leaves system parameters out, so this test needs its own design and
    // table with them included.
    TParameterTable table(&design.D.Project(), nullptr, design.Collect(options), false);
    table.FillRows(true);
    ASSERT_EQ(table.SystemColumnCount(), 1);
    const int system = TParameterTable::cFirstParameterColumn;
    EXPECT_EQ(table.ColumnCaption(system), QStringLiteral("ProjectName")) << "system columns come first";
    TCellSelection s{{0}, {system}, 0, system};
    EXPECT_FALSE(table.CanRenameColumn(s));
    EXPECT_FALSE(table.CanRemoveColumns(s));
    // The query above only reports that renaming is not possible; RenameColumn must also refuse by
    // itself. ADD_FAILURE is reached only if nothing was thrown, and without it a rename that
    // succeeded would pass unnoticed.
    try {
        table.RenameColumn(system, QStringLiteral("X"));
        ADD_FAILURE() << "renamed a system column";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("System Parameter: ProjectName cannot be renamed"));
    }
}

TEST_F(ParameterTable_, RevertUndoesValueChangesRemovalsAndAdditions) {
    const int comment = ColumnOf(QStringLiteral("Comment"));
    const int value = ColumnOf(QStringLiteral("Value"));
    Table->CommitEdit(Cells({0}, {value}), value, QStringLiteral("22k"));
    Table->RemoveCells(Cells({0}, {comment}));
    Table->AddCells(Cells({1}, {comment}));
    EXPECT_EQ(Table->CellImage(0, value), eCellImage_ValueChange);
    EXPECT_EQ(Table->CellImage(0, comment), eCellImage_Remove);
    EXPECT_EQ(CountingChanges(), 3);
    // Two rows by two columns covers the three edited cells and also R2's Value, which has no
    // change: reverting accepts a selection where only some cells have something to undo.
    const TCellSelection all = Cells({0, 1}, {comment, value});
    ASSERT_TRUE(Table->CanRevert(all));
    Table->Revert(all);
    EXPECT_EQ(CountingChanges(), 0);
    EXPECT_EQ(Row(0).mid(3), (QStringList{"Res", "10k"}));
    // Once everything is undone there is nothing left to revert, so the command is no longer
    // offered.
    EXPECT_FALSE(Table->CanRevert(all));
}

TEST_F(ParameterTable_, CopyAndPasteMoveTabSeparatedCells) {
    const int comment = ColumnOf(QStringLiteral("Comment"));
    const int value = ColumnOf(QStringLiteral("Value"));
    // Cells are parted by a tab and every row, the last included, ends in CR LF. A missing
    // parameter is copied as "*" and blanks are kept.
    EXPECT_EQ(Table->CopyText(Cells({0, 1}, {comment, value})), QStringLiteral("Res\t10k\r\n*\t  \r\n"));
    // One selected cell serves as the top left corner. Paste then widens the selection passed in
    // to the block it filled, here row 1 with both columns.
    TCellSelection at = Cells({1}, {comment});
    ASSERT_TRUE(Table->Paste(at, QStringLiteral("Cap\t1u\r\n")));
    EXPECT_EQ(at.Rows, std::vector<int>{1});
    EXPECT_EQ(at.Columns, (std::vector<int>{comment, value}));
    EXPECT_EQ(Row(1).mid(3), (QStringList{"Cap", "1u"}));
    // The same paste gives two kinds of change: R2 had no Comment, so "Cap" adds one, while its
    // existing Value is only changed to "1u".
    EXPECT_TRUE(Table->CellChange(1, comment)->IsAddition());
    EXPECT_TRUE(Table->CellChange(1, value)->IsValueChange());

    TCellSelection fixed = Cells({0}, {2});
    EXPECT_FALSE(Table->Paste(fixed, QStringLiteral("x"))) << "the fixed columns never change";
    // Clearing empties values; a cell without the parameter stays without it.
    Table->RemoveCells(Cells({0}, {comment}));
    EXPECT_TRUE(Table->ClearCells(Cells({0}, {comment, value})));
    // ClearCells succeeds although one of its two cells was removed: that one stays "*" and is not
    // brought back as an empty parameter.
    EXPECT_EQ(Row(0).mid(3), (QStringList{"*", ""}));
}

TEST_F(ParameterTable_, ThePickListHoldsTheColumnsDistinctTexts) {
    const int value = ColumnOf(QStringLiteral("Value"));
    Table->AddCells(Cells({1}, {ColumnOf(QStringLiteral("Comment"))}));
    Table->CommitEdit(Cells({1}, {value}), value, QStringLiteral("1k"));
    // The list is built from pending texts, so R2's new "1k" is in it and its former blank value
    // is not. The Comment added to R2 belongs to another column and has no effect here.
    EXPECT_EQ(Table->PickList(value), (QStringList{"10k", "1k"}));
}

// The change order the table's edits make, as its dialog is shown: the groups, and the
// modifications themselves. The dialog closes without executing.
struct TShownOrder {
    // Must be constructed before the order is created, as the hook records the dialog while it is
    // shown. The hook captures this, so the object has to stay in place until its destructor runs.
    // Every form gets mrCancel, but only the change order dialog is recorded.
    TShownOrder() {
        FPrevious = SetModalFormHook([this](TFormWithHelp& Form) {
            auto* dialog = dynamic_cast<TChangeManagementForm*>(&Form);
            if (!dialog) return int32_t(mrCancel);
            TXPTreeList* grid = dialog->Grid();
            for (int i = 0; i < grid->TopCount(); ++i)
                Groups << grid->Values(grid->TopNodes(i), eEcoColumn_Action);
            for (TModification* m : dialog->Manager().Modifications())
                if (auto* add = dynamic_cast<TModification_AddMember*>(m)) {
                    Additions.push_back({add->Member, add->SourceContainer, add->TargetContainer});
                    // The new member goes with its modification when the order is closed.
                    AddedNames << static_cast<TParameter*>(add->Member)->Name;
                }
            return int32_t(mrCancel);
        });
    }
    // Puts back the hook that was there before, so that no later form calls into a destroyed
    // object.
    ~TShownOrder() { SetModalFormHook(FPrevious); }
    QStringList Groups;
    // Each entry holds the member, then the source container, then the target container. The
    // member pointer may be compared but not followed once the dialog has closed, which is why its
    // name is copied into AddedNames.
    std::vector<std::array<TConnective*, 3>> Additions;
    QStringList AddedNames;
    TModalFormHook FPrevious;
};

TEST_F(ParameterTable_, ANameAndValueChangeGiveTwoModificationsValueFirst) {
    const int value = ColumnOf(QStringLiteral("Value"));
    TConnective* r1 = Table->RowObject(0);
    Table->CommitEdit(Cells({0}, {value}), value, QStringLiteral("22k"));
    Table->RenameColumn(value, QStringLiteral("Resistance"));
    TShownOrder shown;
    int32_t count = 0;
    // False means the order was not executed, not that it was empty: count still tells how many
    // modifications it held.
    EXPECT_FALSE(CreateParameterChangeOrder(*Table, count)) << "closed without executing";
    EXPECT_EQ(count, 3) << "R1's value, R1's and R2's name";
    EXPECT_EQ(shown.Groups, (QStringList{"Change Parameter Value (1)", "Change Parameter Name (2)"}));
    // The parameter is found under its old name because the rename is only pending. The new name
    // and value wait in NewName and NewValue, while Value still reads "10k".
    const TParameter* parameter = r1->FindParameter(QStringLiteral("Value"));
    EXPECT_EQ(parameter->NewName, QStringLiteral("Resistance"));
    EXPECT_EQ(parameter->NewValue, QStringLiteral("22k"));
    EXPECT_EQ(parameter->Value, QStringLiteral("10k")) << "the document changes only through the editor";
}

TEST_F(ParameterTable_, AnAddedParameterIsANewMemberOfTheObjectOnBothSides) {
    Table->AddColumn(QStringLiteral("Tolerance"), QStringLiteral("5%"), false);
    // The column was added without giving the parameter to any object, so this call creates the
    // single addition, on R2 only.
    Table->AddCells(Cells({1}, {ColumnOf(QStringLiteral("Tolerance"))}));
    TShownOrder shown;
    int32_t count = 0;
    CreateParameterChangeOrder(*Table, count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(shown.Additions.size(), 1u);
    const auto [member, source, target] = shown.Additions[0];
    EXPECT_NE(member, nullptr);
    EXPECT_EQ(source, Table->RowObject(1));
    EXPECT_EQ(target, Table->RowObject(1));
    EXPECT_EQ(shown.AddedNames, QStringList{QStringLiteral("Tolerance")});
    // The order was cancelled, so R2 itself has not received the parameter.
    EXPECT_EQ(Table->RowObject(1)->FindParameter(QStringLiteral("Tolerance")), nullptr);
}

TEST_F(ParameterTable_, WithoutChangesNoOrderIsMadeAndTheUserIsTold) {
    Design.D.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    // A column that no object has yet is not a change, so even with this column in the table the
    // order is empty and only the message appears.
    Table->AddColumn(QStringLiteral("Notes"), QString(), false);
    // Has to exist before the call, since it answers the message with mrOk and records it in
    // Asked.
    testing_support::DialogAnswers answers(mrOk);
    int32_t count = 0;
    EXPECT_FALSE(CreateParameterChangeOrder(*Table, count));
    EXPECT_EQ(count, 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("No changes were made to Project : Board.PrjPcb"));
}

TEST(ParameterEditorCaptions, ProjectOrDocumentNamesTheWindowAndTheNoChangeMessage) {
    testing_support::TDesignBuilder design;
    design.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    EXPECT_EQ(ParameterEditorCaption(&design.Project(), nullptr),
              QStringLiteral("Parameter Table Editor For Project [Board.PrjPcb]"));
    EXPECT_EQ(ParameterEditorCaption(nullptr, &sheet),
              QStringLiteral("Parameter Table Editor For Document [Main.SchDoc]"));
    // When both are given the project wins over the document. The names shown are file names
    // without their folder: "/design/Board.PrjPcb" becomes "Board.PrjPcb".
    EXPECT_EQ(NoChangesMessage(&design.Project(), &sheet),
              QStringLiteral("No changes were made to Project : Board.PrjPcb"));
    EXPECT_EQ(NoChangesMessage(nullptr, &sheet),
              QStringLiteral("No changes were made to Document : Main.SchDoc"));
}

TEST(ParameterEditorOptions, DefaultsAndStoredValuesRoundTrip) {
    TParameterEditorOptions options;
    // Loading with nothing stored must leave the defaults, so these checks hold only if no earlier
    // test has left stored options behind.
    options.LoadFromStorage();
    EXPECT_EQ(options.CriteriaForInclude, 0);
    EXPECT_TRUE(options.OwnedByParts && options.OwnedByDocuments && options.OwnedByNets &&
                options.OwnedByImplementations && options.ExcludeSystemParameters);
    EXPECT_FALSE(options.OwnedByProject || options.OwnedBySheetSymbols || options.OwnedByPins ||
                 options.OwnedByPorts || options.IncludeSelectedOnly);
    // Each of these values is the opposite of, or differs from, its default, so a load that read
    // nothing could not pass the checks at the end.
    options.CriteriaForInclude = 2;
    options.OwnedByPins = true;
    options.OwnedByParts = false;
    options.SaveToStorage();
    // A second object is used because the first already holds the values in memory and would prove
    // nothing about storage.
    TParameterEditorOptions loaded;
    loaded.LoadFromStorage();
    EXPECT_EQ(loaded.CriteriaForInclude, 2);
    EXPECT_TRUE(loaded.OwnedByPins);
    EXPECT_FALSE(loaded.OwnedByParts);
}

} // namespace parameter_editor_test
