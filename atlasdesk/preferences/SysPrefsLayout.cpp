/*
 * Builds the controls of the preference pages at fixed pixel positions. Most builders go through
 * Place, which creates the control as a child of its parent, names it and sets its geometry, and
 * then add what the kind of control needs, such as a caption or a range. The Qt parent owns the
 * result, so callers must not delete the returned pointer while the parent lives. No layout
 * manager is involved: a control keeps its place when the parent is resized.
 */
#include "atlasdesk/preferences/SysPrefsLayout.h"

#include <QLabel>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPTrack.h"

namespace atlasdesk::prefs {

namespace {

// T must be constructible from a parent widget alone. Name is read as Latin-1, so other characters
// in it would be garbled.
template <class T> T* Place(QWidget* Parent, const char* Name, int X, int Y, int W, int H) {
    T* control = new T(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    control->setGeometry(X, Y, W, H);
    return control;
}

} // namespace

TXPGroupBox* Group(QWidget* Parent, const QString& Caption, int X, int Y, int W, int H) {
    auto* group = Place<TXPGroupBox>(Parent, "", X, Y, W, H);
    group->SetCaption(Caption);
    return group;
}

TXPCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W) {
    auto* check = Place<TXPCheckBox>(Parent, Name, X, Y, W, 17);
    check->setText(Caption);
    return check;
}

TXPRadioButton* Radio(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W) {
    auto* radio = Place<TXPRadioButton>(Parent, Name, X, Y, W, 17);
    radio->setText(Caption);
    return radio;
}

TXPLabel* Label(QWidget* Parent, const QString& Caption, int X, int Y, int W, const char* Name) {
    auto* label = Place<TXPLabel>(Parent, Name, X, Y, W, 15);
    label->SetCaption(Caption);
    return label;
}

TXPSpinEdit* Spin(QWidget* Parent, const char* Name, int X, int Y, int Min, int Max, int Step) {
    auto* edit = Place<TXPSpinEdit>(Parent, Name, X, Y, 65, 21);
    // Only the limits and the step are set here; the value is left to the caller.
    edit->SetMinValue(Min);
    edit->SetMaxValue(Max);
    edit->SetIncrement(Step);
    return edit;
}

TXPTrackBar* Track(QWidget* Parent, const char* Name, int X, int Y, int W) {
    auto* track = Place<TXPTrackBar>(Parent, Name, X, Y, W, 25);
    // The scale is fixed at 0 to 100, so a setting with another range has to be converted by the
    // page.
    track->SetMin(0);
    track->SetMax(100);
    return track;
}

TXPEdit* Edit(QWidget* Parent, const char* Name, int X, int Y, int W) {
    return Place<TXPEdit>(Parent, Name, X, Y, W, 21);
}

TXPDirectoryEdit* FolderEdit(QWidget* Parent, const char* Name, const QString& DialogText, int X, int Y,
                             int W) {
    auto* edit = Place<TXPDirectoryEdit>(Parent, Name, X, Y, W, 21);
    edit->DialogText = DialogText;
    // The text is captured by copy because the handler outlives this call; a reference to the
    // parameter would dangle by the time the user browses.
    edit->BrowseFolder = [DialogText](const QString& Start) {
        return RunBrowseForFolderDialog(DialogText, Start);
    };
    return edit;
}

QLabel* Note(QWidget* Parent, const QString& Text, int X, int Y, int W, int H) {
    // Made without Place, so the label gets no object name. QLabel centres text vertically by
    // default, hence the top alignment, which keeps a short note at Y.
    auto* note = new QLabel(Text, Parent);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(X, Y, W, H);
    return note;
}

TXPButton* Button(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W) {
    auto* button = Place<TXPButton>(Parent, Name, X, Y, W, 23);
    button->setText(Caption);
    return button;
}

} // namespace atlasdesk::prefs
