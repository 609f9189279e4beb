/*
 * Builds and runs a small modal dialog that shows one schematic parameter and lets the user give
 * it another value in the project's current variant. RunParameterVariationForm creates the form,
 * loads it, shows it and stores only when it closes with OK. Loading also puts the current variant
 * and the design component into FVariant and FDesignComponent. Storing depends on both and writes
 * nothing while either is null, so LoadFromParameter has to run before StoreToParameter.
 */
#include "atlasdesk/variants/Form_ParameterVariation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/variants/Form_ComponentVariation.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

bool SameParameterName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QLineEdit* ShownEdit(QWidget* Owner, const char* Name, bool ReadOnly) {
    auto* edit = new QLineEdit(Owner);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    return edit;
}

} // namespace

// ---- TParameterVariationForm

TParameterVariationForm::TParameterVariationForm(TProject& AProject,
                                                 const InterfacePtr<ISch_Parameter>& AParameter,
                                                 const QString& ARoomName, QWidget* Owner)
    : TServerDialog(Owner)
    , FProject(AProject)
    , FParameter(AParameter)
    , FRoomName(ARoomName) {
    setObjectName(QStringLiteral("ParameterVariationForm"));
    setWindowTitle(QStringLiteral("Parameter Variation"));
    QGroupBox* name = TextWithFlagsGroup(this, "Name", Edit_Name, "Edit_Name", CheckBox_ShowName,
                                         "CheckBox_ShowName", CheckBox_ReadOnlyName, "CheckBox_ReadOnlyName");
    QGroupBox* value = TextWithFlagsGroup(this, "Value", Edit_Value, "Edit_Value", CheckBox_Show,
                                          "CheckBox_Show", CheckBox_ReadOnlyValue, "CheckBox_ReadOnlyValue");
    // Display only.
    for (QCheckBox* check : {CheckBox_ShowName, CheckBox_ReadOnlyName, CheckBox_Show, CheckBox_ReadOnlyValue})
        check->setEnabled(false);
    Group_Variation = new QGroupBox(this);
    Group_Variation->setObjectName(QStringLiteral("Group_Variation"));
    CheckBox_Varied =
        NamedControl<QCheckBox>(Group_Variation, "CheckBox_Varied", QStringLiteral("Varied Value"));
    Edit_VariedValue = ShownEdit(Group_Variation, "Edit_VariedValue", false);
    Edit_VariedValue->setEnabled(false);
    auto* variation = new QHBoxLayout(Group_Variation);
    variation->addWidget(CheckBox_Varied);
    variation->addWidget(Edit_VariedValue, 1);
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    fields->addWidget(name, 1);
    fields->addWidget(value, 1);
    layout->addLayout(fields);
    layout->addWidget(Group_Variation);
    layout->addLayout(buttons);
    // The edit follows the check, so setChecked(true) in LoadFromParameter opens it just as a
    // click does. It starts disabled above because a box that is clear from the beginning sends no
    // toggled signal.
    connect(CheckBox_Varied, &QCheckBox::toggled, Edit_VariedValue, &QWidget::setEnabled);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

void TParameterVariationForm::LoadFromParameter() {
    if (!FParameter) return;
    const QString name = FParameter->GetState_Name();
    Edit_Name->setText(name);
    CheckBox_ShowName->setChecked(FParameter->GetState_ShowName());
    // Comment and Designator are matched in any case and show as read-only names even when the
    // parameter's own flag is off, as system parameters do.
    CheckBox_ReadOnlyName->setChecked(FParameter->GetState_NameIsReadOnly() ||
                                      FParameter->GetState_IsSystemParameter() ||
                                      SameParameterName(name, QStringLiteral("Comment")) ||
                                      SameParameterName(name, QStringLiteral("Designator")));
    Edit_Value->setText(FParameter->GetState_Text());
    // The varied edit starts from the present text, so ticking the box without typing stores a
    // variation equal to that text.
    Edit_VariedValue->setText(FParameter->GetState_Text());
    CheckBox_Show->setChecked(!FParameter->GetState_IsHidden());
    CheckBox_ReadOnlyValue->setChecked(FParameter->GetState_ValueIsReadOnly());
    const InterfacePtr<ISch_BasicContainer> container = FParameter->GetState_SchBasicContainer();
    InterfacePtr<ISch_Document> sheet;
    if (container && Supports(container.Get(), sheet)) {
        // A sheet's parameter is not drawn as a component's.
        CheckBox_ShowName->setChecked(false);
        CheckBox_Show->setChecked(false);
    }
    Group_Variation->setTitle(VariationGroupCaption(FProject));
    InterfacePtr<ISch_Component> component;
    FVariant = FProject.CurrentVariant();
    // A parameter whose container is no component, or a project without a current variant, ends
    // the load here. FDesignComponent then stays null, and StoreToParameter does nothing later.
    if (!container || !Supports(container.Get(), component) || !FVariant) return;
    FDesignComponent = DesignComponentOfSchComponent(FProject, component.Get(), FRoomName);
    if (!FDesignComponent) return;
    const TComponentVariation* v = FindComponentVariationOfComponent(*FVariant, *FDesignComponent);
    // Only an existing variation of this parameter ticks the box; a component variation that holds
    // other changes leaves it clear, with the original text in the edit.
    if (const TParameterVariation* pv = v ? v->FindParameterVariation(name) : nullptr) {
        CheckBox_Varied->setChecked(true);
        Edit_VariedValue->setText(pv->VariedValue);
    }
}

void TParameterVariationForm::StoreToParameter() {
    if (!FVariant || !FDesignComponent) return;
    TComponentVariation* v = FindComponentVariationOfComponent(*FVariant, *FDesignComponent);
    // A component without a variation gets one only when there is a value to put in it. With the
    // box clear v may stay null, and SetParameterVariation does nothing then.
    if (CheckBox_Varied->isChecked() && !v) v = FVariant->AddComponentVariationFor(*FDesignComponent);
    // With the box clear this removes the parameter's variations from v, and the text still
    // standing in the disabled edit has no effect.
    SetParameterVariation(v, Edit_Name->text(), CheckBox_Varied->isChecked(), Edit_VariedValue->text());
}

bool RunParameterVariationForm(TProject& Project, const InterfacePtr<ISch_Parameter>& Parameter,
                               const QString& RoomName) {
    TParameterVariationForm form(Project, Parameter, RoomName);
    form.LoadFromParameter();
    // A close other than OK returns before the store, so the variant stays as it was.
    if (form.ShowModal() != mrOk) return false;
    form.StoreToParameter();
    return true;
}

} // namespace atlasdesk
