/*
 * Asks where a PCB footprint library is to be taken from and turns the answer into a location text
 * and a flag. EditModelLocation builds the form, Initialise picks one of the radio buttons from
 * the two inputs, and ReadBack turns the checked button back into them after an accepted run. The
 * edits keep their text while disabled, so switching between the buttons loses nothing.
 */
#include "atlasdesk/libupdate/Form_EditModelLocation.h"
#include "atlasdesk/libupdate/NamedControl.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/edits/XPEdits.h"

namespace atlasdesk {

// A replacement can set the controls itself before returning; a result other than Accepted
// discards them.
std::function<int(TEditModelLocationForm& Form)> EditModelLocationRunner = [](TEditModelLocationForm& Form) {
    return Form.exec();
};

namespace {

TXPRadioButton* MakeRadio(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* radio = Named(new TXPRadioButton(Parent), Name);
    radio->setText(Caption);
    return radio;
}

TXPButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int ModalResult) {
    auto* button = Named(new TXPButton(Parent), Name);
    button->setText(Caption);
    button->setFixedSize(75, 25);
    button->ModalResult = ModalResult;
    return button;
}

} // namespace

// GroupBox_Library is the parent of controls initialised after it, so it has to stay declared
// ahead of them in the class: members are initialised in declaration order, not in the order of
// this list.
TEditModelLocationForm::TEditModelLocationForm(QWidget* Parent)
    : QDialog(Parent)
    , GroupBox_Library(Named(new TXPGroupBox(this), "GroupBox_Library"))
    , Radio_Path(MakeRadio(GroupBox_Library, "Radio_Path", QStringLiteral("Library path")))
    , Edit_Location(Named(new TXPEdit(GroupBox_Library), "Edit_Location"))
    , Button_Choose(MakeButton(GroupBox_Library, "Button_Choose", QStringLiteral("&Choose..."), 0))
    , Radio_Locked(MakeRadio(GroupBox_Library, "Radio_Locked",
                             QStringLiteral("Use footprint from source integrated or database library")))
    , Radio_Any(MakeRadio(GroupBox_Library, "Radio_Any", QStringLiteral("Any")))
    , Radio_Name(MakeRadio(GroupBox_Library, "Radio_Name", QStringLiteral("Library name")))
    , Edit_FileName(Named(new TXPEdit(GroupBox_Library), "Edit_FileName"))
    , Button_Cancel(MakeButton(this, "Button_Cancel", QStringLiteral("Cancel"), QDialog::Rejected))
    , Button_OK(MakeButton(this, "Button_OK", QStringLiteral("&OK"), QDialog::Accepted)) {
    setObjectName(QStringLiteral("EditModelLocationForm"));
    setWindowTitle(QStringLiteral("Edit PCB Library"));
    GroupBox_Library->SetCaption(QStringLiteral("PCB Library"));
    Button_OK->setDefault(true);
    Button_Cancel->SetCancel(true);
    Edit_Location->setMinimumWidth(300);

    auto* grid = new QGridLayout(GroupBox_Library);
    grid->addWidget(Radio_Any, 0, 0, 1, 3);
    grid->addWidget(Radio_Name, 1, 0);
    grid->addWidget(Edit_FileName, 1, 1, 1, 2);
    grid->addWidget(Radio_Path, 2, 0);
    grid->addWidget(Edit_Location, 2, 1);
    grid->addWidget(Button_Choose, 2, 2);
    grid->addWidget(Radio_Locked, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_Library);
    layout->addLayout(buttons);

    // The signal fires when a button goes off as well as on, so one change of choice can call
    // Radio_Click twice; it only reads the buttons' present state, so the repeat changes nothing.
    for (TXPRadioButton* radio : {Radio_Path, Radio_Locked, Radio_Any, Radio_Name})
        connect(radio, &QAbstractButton::toggled, this, [this] { Radio_Click(); });
    connect(Button_Choose, &QAbstractButton::clicked, this, [this] { Choose(); });
}

// The flag counts only when the component library is allowed; otherwise the location text decides:
// empty gives Any, Res.PcbLib gives the library name, libs/Res.PcbLib gives the path.
void TEditModelLocationForm::Initialise(const QString& Location, bool UseComponentLibrary,
                                        bool AllowComponentLibrary) {
    Radio_Locked->setEnabled(AllowComponentLibrary);
    if (UseComponentLibrary && AllowComponentLibrary) {
        Radio_Locked->SetChecked(true);
        // Filled although this edit ends up disabled, because ReadBack returns its text for the
        // locked choice too; without it, an unchanged OK would lose the location.
        Edit_Location->setText(Location);
    } else if (!Location.isEmpty()) {
        // A text with a folder is a path; a bare file name names a library.
        if (QFileInfo(Location).fileName() != Location) {
            Radio_Path->SetChecked(true);
            Edit_Location->setText(Location);
        } else {
            Radio_Name->SetChecked(true);
            Edit_FileName->setText(Location);
        }
    } else {
        Radio_Any->SetChecked(true);
    }
    // Called directly because toggled comes only on a change of state; a button that was already
    // checked would leave the edits' enabling unset.
    Radio_Click();
}

void TEditModelLocationForm::Radio_Click() {
    Edit_Location->setEnabled(Radio_Path->isChecked());
    Edit_FileName->setEnabled(Radio_Name->isChecked());
}

void TEditModelLocationForm::Choose() {
    // This installation's footprint libraries are KiCad's: a footprint file names the library
    // folder it lies in, and the dialog starts on that kind, in the folder of the location shown.
    const QString shown = Edit_Location->text().trimmed();
    // The start folder is the shown text itself when that is an existing folder, otherwise the
    // folder around it: /libs/Res.PcbLib starts in /libs. An empty result leaves the edit as it
    // was.
    const QString file = RunOpenFileDialog(
        windowTitle(), QStringLiteral("PCB Libraries|*.pcblib; *.lib|KiCad Footprints|*.kicad_mod"), 2,
        shown.isEmpty() ? QString() : (QFileInfo(shown).isDir() ? shown : QFileInfo(shown).absolutePath()));
    if (!file.isEmpty()) Edit_Location->setText(file);
}

// The last branch serves both the path and the locked choice. Texts go back as typed, so a path
// left empty comes up as Any when it is next given to Initialise.
void TEditModelLocationForm::ReadBack(QString& Location, bool& UseComponentLibrary) const {
    UseComponentLibrary = Radio_Locked->isChecked();
    if (Radio_Any->isChecked())
        Location.clear();
    else if (Radio_Name->isChecked())
        Location = Edit_FileName->text();
    else
        Location = Edit_Location->text();
}

// Both references are written only after acceptance; on another result the caller's values stay
// untouched.
bool EditModelLocation(QString& Location, bool& UseComponentLibrary, bool AllowComponentLibrary) {
    TEditModelLocationForm form;
    form.Initialise(Location, UseComponentLibrary, AllowComponentLibrary);
    if (EditModelLocationRunner(form) != QDialog::Accepted) return false;
    form.ReadBack(Location, UseComponentLibrary);
    return true;
}

} // namespace atlasdesk
