// The parameter table editor's windows offscreen: the options dialog with its defaults, the
// editor's bands, hatched cells and mode-dependent commands, and the question before edits
// are thrown away.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "atlasdesk/eco/Form_AddParameter.h"
#include "atlasdesk/eco/Form_ParameterEditor.h"
#include "atlasdesk/eco/Form_ParameterEditorOptions.h"
#include "atlasdesk/model/ModelParameters.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

namespace parameter_editor_form_test {

using namespace atlasdesk;

// Two resistors and a capacitor on one sheet; C1 has no "Tolerance".
class EditorDesign {
public:
    EditorDesign() {
        D.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
        TSourceDocument& s = D.Sheet(QStringLiteral("Main.SchDoc"));
        s.ObjectId = eIdDocumentSCH;
        // An empty tolerance stands for a parameter that is absent, not for one with an empty
        // value.
        for (const auto& [designator, value, tolerance] :
             {std::tuple{"R1", "10k", "5%"}, std::tuple{"R2", "4k7", "1%"}, std::tuple{"C1", "100n", ""}}) {
            TPart& part = D.Part(s, QLatin1String(designator));
            part.AddParameter(QStringLiteral("Value"), QLatin1String(value));
            part.AddParameter(QStringLiteral("Comment"), QLatin1String(designator) + QStringLiteral(" part"));
            // Tests the first character of the C string, so for C1 no Tolerance parameter is
            // created and its table cell has nothing behind it.
            if (*tolerance) part.AddParameter(QStringLiteral("Tolerance"), QLatin1String(tolerance));
        }
    }
    // Switches off three kinds of owner that are on by default, leaving the parts: three objects,
    // with C1 ahead of R1. The pointers belong to the design, so it must outlive the vector and
    // the form that uses it.
    std::vector<TConnective*> Objects() {
        TParameterEditorOptions options;
        options.OwnedByDocuments = options.OwnedByNets = options.OwnedByImplementations = false;
        std::vector<TConnective*> objects;
        CollectParameterObjects(&D.Project(), nullptr, objects, options);
        return objects;
    }
    testing_support::TDesignBuilder D;
};

// Looks for the exact caption and returns -1 if there is none. After a rename the old caption no
// longer matches, so callers fetch the index beforehand.
int ColumnOf(const TParameterTable& Table, const QString& Caption) {
    for (int c = 0; c < Table.ColumnCount(); ++c)
        if (Table.ColumnCaption(c) == Caption) return c;
    return -1;
}

// Column 2 holds the identifier, such as "R1". Rows are looked up by it because their order
// differs from the order in which the parts were added.
int RowOf(const TParameterTable& Table, const QString& Identifier) {
    for (int r = 0; r < Table.RowCount(); ++r)
        if (Table.CellText(r, 2) == Identifier) return r;
    return -1;
}

// Uses isHidden and not isVisible because the form may not have been shown yet: a child of an
// unshown window is never visible, but it counts as hidden only when hidden itself. The captions
// follow the order of findChildren, on which the expected lists depend.
QStringList ShownCaptions(const QList<QPushButton*>& Buttons) {
    QStringList captions;
    for (QPushButton* b : Buttons)
        if (!b->isHidden()) captions << b->text();
    return captions;
}

TEST(ParameterEditorOptionsForm, ShowsTheDefaultsAndReadsTheControlsBack) {
    TParameterEditorOptionsForm form;
    form.OptionsToControls(TParameterEditorOptions());
    auto* criteria = form.findChild<QComboBox*>(QStringLiteral("ComboBox_Criteria"));
    ASSERT_TRUE(criteria);
    EXPECT_EQ(criteria->currentText(), QStringLiteral("All Objects"));
    QStringList checked;
    for (QCheckBox* box : form.findChildren<QCheckBox*>())
        if (box->isChecked()) checked << box->text();
    EXPECT_EQ(checked, (QStringList{"Parts", "Documents", "Nets (Parameters Sets)", "Models",
                                    "Exclude System Parameters"}));
    form.resize(form.sizeHint());
    SaveScreenshot(form, QStringLiteral("parameter-editor-options"));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Pins"))->setChecked(true);
    criteria->setCurrentIndex(1);
    // Starts from the defaults, in which pins are off, so a true OwnedByPins can only have come
    // from the check box.
    TParameterEditorOptions read;
    form.ControlsToOptions(read);
    EXPECT_TRUE(read.OwnedByPins);
    EXPECT_EQ(read.CriteriaForInclude, 1);
}

TEST(AddParameterForm, AnEmptyNameIsRefusedAndTheValueWaitsForAddToAll) {
    TAddParameterForm form;
    EXPECT_FALSE(form.Edit_Value->isEnabled());
    form.CheckBox_AddToAll->setChecked(true);
    EXPECT_TRUE(form.Edit_Value->isEnabled());
    // Must exist before the click, since it answers the message box that the handler raises and
    // records what was asked.
    testing_support::DialogAnswers answers(mrOk);
    form.Button_OKClick();
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("Please enter a name"));
    EXPECT_EQ(form.result(), 0) << "the dialog stays open";
}

TEST(ParameterEditorForm, EditModeShowsBandsHatchedCellsAndItsCommands) {
    EditorDesign design;
    // The two flags select the mode: true, false is editing here, and false, true is selecting
    // changes in the last test.
    TParameterEditorForm form(&design.D.Project(), true, false, design.Objects(),
                              ParameterEditorCaption(&design.D.Project(), nullptr), nullptr);
    // Fills the table and sets up the commands without showing the window, so it has to precede
    // the checks on either.
    form.Prepare();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parameter Table Editor For Project [Board.PrjPcb]"));
    TParameterTable& table = form.Table();
    ASSERT_EQ(table.RowCount(), 3);
    const int tolerance = ColumnOf(table, QStringLiteral("Tolerance"));
    const int value = ColumnOf(table, QStringLiteral("Value"));
    const int c1 = RowOf(table, QStringLiteral("C1")), r1 = RowOf(table, QStringLiteral("R1"));
    ASSERT_GT(tolerance, 0);
    // The asterisk marks a parameter the object does not have, which differs from an empty value.
    EXPECT_EQ(table.CellText(c1, tolerance), QStringLiteral("*"));
    EXPECT_TRUE(form.BandVisible(2));
    EXPECT_FALSE(form.BandVisible(1)) << "no system column";
    EXPECT_EQ(ShownCaptions(form.findChildren<QPushButton*>()),
              (QStringList{"Add Column...", "Remove Columns...", "Revert Selected",
                           "Accept Changes (Create ECO)", "Cancel"}));
    EXPECT_FALSE(form.Action(QStringLiteral("Update"))->isVisible());
    EXPECT_TRUE(form.Action(QStringLiteral("Report"))->isEnabled());

    // One value changed through the cell editor's commit, one column renamed.
    form.SelectCells({r1}, {value});
    EXPECT_EQ(form.BandCaption(0), QStringLiteral("3 Objects - 1 Selected"));
    EXPECT_TRUE(form.Action(QStringLiteral("Edit"))->isEnabled());
    // The new value goes to the cells of the current selection, so R1's cell had to be selected
    // first.
    table.CommitEdit(form.Selection(), value, QStringLiteral("22k"));
    table.RenameColumn(tolerance, QStringLiteral("Tol"));
    // The two edits went straight to the table and not through the form's commands, so the form is
    // told to work out again which of them are enabled.
    form.RefreshCommands();
    EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("Button_CreateECO"))->isEnabled());
    // The column index is still good after the rename, which changed only the caption.
    form.SelectCells({c1}, {tolerance});
    EXPECT_FALSE(form.Action(QStringLiteral("Edit"))->isEnabled()) << "a cell without its parameter";
    EXPECT_TRUE(form.Action(QStringLiteral("Add"))->isEnabled());

    form.resize(640, 220);
    // The window has to be shown before the cell is measured, so that the layout has given the
    // grid its final geometry.
    form.show();
    const QImage shot = SaveScreenshot(form, QStringLiteral("parameter-table-editor"));
    // The hatched cell: silver lines over the window colour.
    QTableView* grid = form.Grid();
    const QRect cell = grid->visualRect(grid->model()->index(c1, tolerance));
    // The cell rectangle is relative to the grid's viewport, while the image shows the whole form,
    // so the corner is converted first. Using it as a pixel position assumes one image pixel for
    // each widget unit.
    const QPoint origin = grid->viewport()->mapTo(&form, cell.topLeft());
    int silver = 0;
    // Stays one pixel inside the cell and well short of its right edge, so lines along the border
    // are not counted. Each comparison adds 1 for an exactly silver pixel.
    for (int x = 1; x < cell.width() - 20; ++x)
        for (int y = 1; y < cell.height() - 1; ++y)
            silver += shot.pixelColor(origin + QPoint(x, y)) == QColor(192, 192, 192);
    EXPECT_GT(silver, 10) << "the missing parameter is hatched";

    // Columns move inside their band only.
    QHeaderView* header = grid->horizontalHeader();
    const int comment = ColumnOf(table, QStringLiteral("Comment"));
    header->moveSection(header->visualIndex(value), 0);
    // Comparing a visual position with a logical index works because no section has been moved
    // yet, so the two numbers still agree.
    EXPECT_EQ(header->visualIndex(value), value) << "out of the user band: back";
    header->moveSection(header->visualIndex(value), header->visualIndex(comment));
    EXPECT_EQ(header->visualIndex(value), comment) << "inside the user band";

    // Closing with edits asks first; No keeps the window.
    testing_support::DialogAnswers no(mrNo);
    // The value and the renamed column from above are still pending, and they are what makes the
    // form ask. The answer object is already in place, so no real dialog waits for input.
    form.reject();
    ASSERT_EQ(no.Asked.size(), 1u);
    EXPECT_EQ(no.Asked[0].Caption, QStringLiteral("Confirm Cancel Parameter Changes"));
    EXPECT_TRUE(form.isVisible());
}

TEST(ParameterEditorForm, SelectModeOffersUpdateAndRejectAndNoEditing) {
    EditorDesign design;
    std::vector<TConnective*> objects = design.Objects();
    // The caller's pending change: R1's value (C1 comes first), not yet accepted.
    TParameterChange* change = objects[1]->GetParameterChanges()->FindChange(QStringLiteral("Value"));
    // The change is prepared before the form is built, so the form opens with it already pending.
    change->NewValue = QStringLiteral("12k");
    // A change that is not enabled counts as rejected, hence the rejected image expected below and
    // the available "Update All".
    change->Enabled = false;
    TParameterEditorForm form(&design.D.Project(), false, true, objects,
                              QStringLiteral("Select Parameter Changes"), nullptr);
    form.Prepare();
    EXPECT_EQ(ShownCaptions(form.findChildren<QPushButton*>()),
              (QStringList{"Update All", "Reject All", "Update Selected", "Reject Selected", "OK"}));
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("CheckBox_ShowAllParts"))->isHidden());
    EXPECT_FALSE(form.Action(QStringLiteral("Edit"))->isVisible());
    EXPECT_FALSE(form.Grid()->model()->flags(form.Grid()->model()->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(form.Action(QStringLiteral("Update All"))->isEnabled());
    const int value = ColumnOf(form.Table(), QStringLiteral("Value"));
    const int r1 = RowOf(form.Table(), QStringLiteral("R1"));
    EXPECT_EQ(form.Table().CellImage(r1, value), eCellImage_RejectedValueChange);
    // Accepting switches the cell from the rejected image to the plain change image. With nothing
    // left to accept, "Update All" is then disabled.
    form.AcceptAllClick(true);
    EXPECT_EQ(form.Table().CellImage(r1, value), eCellImage_ValueChange);
    EXPECT_FALSE(form.Action(QStringLiteral("Update All"))->isEnabled());
}

} // namespace parameter_editor_form_test
