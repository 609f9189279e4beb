/*
 * Edits a list of project parameters on a private copy and hands the result back only on OK. The
 * form supplies the window, OK and Cancel, while the embedded frame owns the grid and does the
 * adding, editing and removing, so the click methods just forward to it. ShowParameterListDialog
 * ties it together: construct, run modally, then replace the caller's list with the rows.
 */
#include "atlasdesk/dialogs/Form_ParameterList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Frame_Parameters.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

TParameterListPropertiesForm::TParameterListPropertiesForm(const QString& Caption,
                                                           const std::vector<TProjectParameter>& Parameters,
                                                           QWidget* Owner)
    : TServerDialog(Owner, true)
    , Panel_Top(new QWidget(this))
    , Button_OK(NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK")))
    , Button_Cancel(NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel")))
    , FParameters(Parameters) {
    setObjectName(QStringLiteral("ParameterListPropertiesForm"));
    setWindowTitle(Caption);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    // The frame is given the member, not the caller's list, so edits cannot reach the caller
    // before OK.
    Frame = new TParameterListFrame(Panel_Top, FParameters);
    auto* fill = new QVBoxLayout(Panel_Top);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Frame);
    Grid_Parameters = Frame->Grid_Parameters;
    Button_Add = Frame->Button_Add;
    Button_Edit = Frame->Button_Edit;
    Button_Remove = Frame->Button_Remove;
    Button_OK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel_Top);
    layout->addLayout(buttons);
    resize(460, 300);

    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Frame->LoadOptions();
}

// The copy is replaced first because the frame's LoadOptions takes no list: it reloads from the
// member it was given at construction.
void TParameterListPropertiesForm::LoadOptions(const std::vector<TProjectParameter>& Parameters) {
    FParameters = Parameters;
    Frame->LoadOptions();
}

// Reads the frame's rows rather than FParameters, so the grid decides the result.
std::vector<TProjectParameter> TParameterListPropertiesForm::SaveOptions() const {
    return Frame->RowParameters();
}

void TParameterListPropertiesForm::Button_AddClick() {
    Frame->Button_AddClick();
}

void TParameterListPropertiesForm::Button_EditClick() {
    Frame->Button_EditClick();
}

void TParameterListPropertiesForm::Button_RemoveClick() {
    Frame->Button_RemoveClick();
}

// On any result but mrOk the caller's list keeps its old contents.
bool ShowParameterListDialog(const QString& Caption, std::vector<TProjectParameter>& Parameters,
                             QWidget* Owner) {
    TParameterListPropertiesForm form(Caption, Parameters, Owner);
    if (form.ShowModal() != mrOk) return false;
    Parameters = form.SaveOptions();
    return true;
}

} // namespace atlasdesk
