/*
 * Builds the page's controls at fixed positions and carries the grid, caption and hint options
 * between them and the settings object that FormDesigner() returns. DoSetStateControls copies the
 * object into the controls and GetStateControls copies them back, without saving anything itself.
 * SetDefaultState changes the controls alone, so defaults reach the object only with the next
 * GetStateControls. Both filling methods end with UpdateGridControls, because it reads the snap
 * check box they have just set.
 */
#include "quillrun/Form_FormDesignerSettings.h"

#include <QShortcut>

#include "quillrun/QuillrunSettings.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"

namespace quillrun {

namespace {

// Parent owns the new control, and X and Y count from Parent's corner: the check box at 12, 22 in
// Group_Grid lies at 20, 30 on the page.
template <class T> T* Place(QWidget* Parent, const char* Name, int X, int Y, int W, int H) {
    auto* control = new T(Parent);
    control->setObjectName(QLatin1String(Name));
    control->setGeometry(X, Y, W, H);
    return control;
}

TXPCheckBox* CheckBox(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y) {
    auto* box = Place<TXPCheckBox>(Parent, Name, X, Y, 200, 17);
    box->setText(Caption);
    return box;
}

TXPLabel* Label(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W) {
    auto* label = Place<TXPLabel>(Parent, Name, X, Y, W, 17);
    label->SetCaption(Caption);
    return label;
}

// The label's accelerator moves the focus to its edit, as the label names the edit.
void FocusOnAccelerator(QWidget* Page, const TXPLabel* Label, QWidget* Edit) {
    // Qt takes the letter after the ampersand, so "&X" gives Alt+X. A caption without an ampersand
    // gives an empty sequence and no shortcut.
    auto* shortcut = new QShortcut(QKeySequence::mnemonic(Label->Caption()), Page);
    // The shortcut answers only while the focus is on Page or inside it, which keeps Alt+X and
    // Alt+Y free elsewhere in the host.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, Edit, [Edit] {
        if (Edit->isEnabled()) Edit->setFocus(Qt::ShortcutFocusReason);
    });
}

} // namespace

TForm_FormDesignerSettings::TForm_FormDesignerSettings(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("Form_FormDesignerSettings"));
    setWindowTitle(QStringLiteral("Form Designer Settings"));
    resize(400, 260);
    Group_Grid = Place<TXPGroupBox>(this, "Group_Grid", 8, 8, 384, 120);
    Group_Grid->SetCaption(QStringLiteral("Grid Options"));
    Check_ShowGrid = CheckBox(Group_Grid, "Check_ShowGrid", QStringLiteral("Display &Grid"), 12, 22);
    Check_SnapToGrid = CheckBox(Group_Grid, "Check_SnapToGrid", QStringLiteral("Sna&p To Grid"), 12, 44);
    Label_GridSize = Label(Group_Grid, "Label_GridSize", QStringLiteral("Grid Size"), 12, 74, 60);
    Label_X = Label(Group_Grid, "Label_X", QStringLiteral("&X"), 80, 74, 14);
    Edit_GridSizeX = Place<TXPSpinEdit>(Group_Grid, "Edit_GridSizeX", 96, 72, 60, 21);
    Label_Y = Label(Group_Grid, "Label_Y", QStringLiteral("&Y"), 168, 74, 14);
    Edit_GridSizeY = Place<TXPSpinEdit>(Group_Grid, "Edit_GridSizeY", 184, 72, 60, 21);
    // Both edits get their range here, before DoSetStateControls or SetDefaultState puts a value
    // in; 1 as the lowest rules out a grid step of zero.
    for (TXPSpinEdit* edit : {Edit_GridSizeX, Edit_GridSizeY}) {
        edit->SetMinValue(1);
        edit->SetMaxValue(100);
    }
    // The page and not Group_Grid is passed, so the accelerators also work while the focus is in
    // the Options group.
    FocusOnAccelerator(this, Label_X, Edit_GridSizeX);
    FocusOnAccelerator(this, Label_Y, Edit_GridSizeY);
    Group_Options = Place<TXPGroupBox>(this, "Group_Options", 8, 136, 384, 76);
    Group_Options->SetCaption(QStringLiteral("Options"));
    Check_ShowCaptions =
        CheckBox(Group_Options, "Check_ShowCaptions", QStringLiteral("Sho&w Component Captions"), 12, 22);
    Check_ShowHints =
        CheckBox(Group_Options, "Check_ShowHints", QStringLiteral("Show Designer H&ints"), 12, 44);
}

void TForm_FormDesignerSettings::DoSetStateControls() {
    // Without a settings object the controls keep what they show; the grid controls are still
    // brought in line below.
    if (const TFormDesignerSettings* settings = FormDesigner()) {
        Check_ShowGrid->SetChecked(settings->ShowGrid);
        Check_SnapToGrid->SetChecked(settings->SnapToGrid);
        Edit_GridSizeX->SetValue(settings->GridSizeX);
        Edit_GridSizeY->SetValue(settings->GridSizeY);
        Check_ShowCaptions->SetChecked(settings->ShowCaptions);
        Check_ShowHints->SetChecked(settings->ShowHints);
    }
    UpdateGridControls();
}

void TForm_FormDesignerSettings::GetStateControls() {
    TFormDesignerSettings* settings = FormDesigner();
    if (!settings) return;
    settings->ShowGrid = Check_ShowGrid->Checked();
    settings->SnapToGrid = Check_SnapToGrid->Checked();
    settings->GridSizeX = Edit_GridSizeX->Value();
    settings->GridSizeY = Edit_GridSizeY->Value();
    settings->ShowCaptions = Check_ShowCaptions->Checked();
    settings->ShowHints = Check_ShowHints->Checked();
}

void TForm_FormDesignerSettings::SetDefaultState() {
    Check_ShowGrid->SetChecked(true);
    Check_SnapToGrid->SetChecked(true);
    Edit_GridSizeX->SetValue(TFormDesignerSettings::cDefaultGridSize);
    Edit_GridSizeY->SetValue(TFormDesignerSettings::cDefaultGridSize);
    Check_ShowCaptions->SetChecked(false);
    Check_ShowHints->SetChecked(true);
    // Snapping has just been checked, so the size controls come out enabled even if they were
    // disabled before.
    UpdateGridControls();
}

void TForm_FormDesignerSettings::UpdateGridControls() {
    const bool snap = Check_SnapToGrid->Checked();
    // The labels are disabled along with the edits. The casts give the braced list one element
    // type, which the loop needs because labels and edits are different classes.
    for (QWidget* control : {static_cast<QWidget*>(Label_GridSize), static_cast<QWidget*>(Label_X),
                             static_cast<QWidget*>(Edit_GridSizeX), static_cast<QWidget*>(Label_Y),
                             static_cast<QWidget*>(Edit_GridSizeY)})
        control->setEnabled(snap);
}

} // namespace quillrun
