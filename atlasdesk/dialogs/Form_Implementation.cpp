/*
 * Edits the name and parameters of one project variant in a modal form. The two travel
 * differently: the name stays in the edit box until Apply writes it, while the parameter dialog is
 * handed the variant's own list. ShowVariantProperties ties this together by keeping a copy of the
 * parameters, running the form, and then either applying the name or putting the copy back.
 */
#include "atlasdesk/dialogs/Form_Implementation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_ParameterList.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QPushButton* VariantFormButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QLatin1String(Name));
    button->setMinimumWidth(75);
    return button;
}

// Names as the user's locale folds their case.
QString FoldedVariantName(const QString& Name) {
    return QLocale().toLower(Name);
}

} // namespace

// The form works on the caller's variant, which must outlive it.
TVariantPropertiesForm::TVariantPropertiesForm(TProjectVariant& AVariant, const QStringList& ATakenNames,
                                               QWidget* Owner)
    : TServerDialog(Owner)
    , Edit_Description(new QLineEdit(this))
    , Button_OK(VariantFormButton(this, "Button_OK", QStringLiteral("OK")))
    , Button_Cancel(VariantFormButton(this, "Button_Cancel", QStringLiteral("Cancel")))
    , Button_Parameters(VariantFormButton(this, "Button_Parameters", QStringLiteral("&Parameters")))
    , FVariant(AVariant) {
    setObjectName(QStringLiteral("VariantPropertiesForm"));
    setWindowTitle(QStringLiteral("Variant of [") + FVariant.GetProjectName() + u']');
    // IsNameTaken looks at the names accepted so far, so this also drops duplicates: "Lite",
    // "LITE", "Full" leaves "Lite" and "Full", with the first spelling kept.
    for (const QString& name : ATakenNames)
        if (!IsNameTaken(name)) TakenNames << name;
    TakenNames.sort(Qt::CaseInsensitive);
    Edit_Description->setObjectName(QStringLiteral("Edit_Description"));
    Edit_Description->setText(FVariant.Description);
    Edit_Description->setMinimumWidth(260);
    Button_OK->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    fields->addWidget(Edit_Description, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Parameters);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Button_Parameters, &QPushButton::clicked, this, [this] { Button_ParametersClick(); });
}

// Both sides are folded by the same locale rule, so "Lite" clashes with "LITE".
bool TVariantPropertiesForm::IsNameTaken(const QString& Name) const {
    const QString folded = FoldedVariantName(Name);
    for (const QString& taken : TakenNames)
        if (FoldedVariantName(taken) == folded) return true;
    return false;
}

// A taken name shows a warning and keeps the form open with the text as typed. The names passed in
// must not include the variant's own, or confirming it unchanged would be refused.
void TVariantPropertiesForm::Button_OKClick() {
    const QString name = Edit_Description->text();
    if (IsNameTaken(name)) {
        ShowWarning(QStringLiteral("Duplicate Name Found\nVariant with the name '") + name +
                        QStringLiteral("' already exists."),
                    QStringLiteral("Warning"));
        return;
    }
    done(mrOk);
}

void TVariantPropertiesForm::Button_ParametersClick() {
    ShowParameterListDialog(QStringLiteral("Variant Parameters"), FVariant.Parameters, this);
}

// Writes only the name, since the parameters are already in the variant.
void TVariantPropertiesForm::Apply() {
    FVariant.Description = Edit_Description->text();
}

bool ShowVariantProperties(TProjectVariant& Variant, const QStringList& TakenNames, QWidget* Owner) {
    // Copied before the form opens, because the Parameters button works on the variant's list
    // directly.
    const std::vector<TProjectParameter> kept = Variant.Parameters;
    TVariantPropertiesForm form(Variant, TakenNames, Owner);
    // Any result but OK counts as cancelling. The name needs no undoing here, as Apply has not
    // run.
    if (form.ShowModal() != mrOk) {
        Variant.Parameters = kept;
        return false;
    }
    form.Apply();
    return true;
}

} // namespace atlasdesk
