#include "atlasdesk/dialogs/Form_ParameterList.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_Parameter.h"
#include "atlasdesk/model/ModelParameters.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QTreeWidgetItem* AddParameterRow(QTreeWidget& Grid, const QString& Name, const QString& Value) {
    auto* row = new QTreeWidgetItem(&Grid, {Name, Value});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

// The parameter dialog on a name and value; true, and both changed, on OK.
bool EditNameAndValue(QString& Name, QString& Value, QWidget* Owner) {
    TParameter parameter(nullptr);
    parameter.Name = Name;
    parameter.Value = Value;
    if (!EditParameterProperties(parameter, Owner)) return false;
    Name = parameter.Name;
    Value = parameter.Value;
    return true;
}

} // namespace

TParameterListPropertiesForm::TParameterListPropertiesForm(const QString& Caption,
                                                           const std::vector<TProjectParameter>& Parameters,
                                                           QWidget* Owner)
    : TServerDialog(Owner, true)
    , Grid_Parameters(new QTreeWidget(this))
    , Button_Add(NamedControl<QPushButton>(this, "Button_Add", QStringLiteral("&Add...")))
    , Button_Edit(NamedControl<QPushButton>(this, "Button_Edit", QStringLiteral("&Edit...")))
    , Button_Remove(NamedControl<QPushButton>(this, "Button_Remove", QStringLiteral("&Remove...")))
    , Button_OK(NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK")))
    , Button_Cancel(NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"))) {
    setObjectName(QStringLiteral("ParameterListPropertiesForm"));
    setWindowTitle(Caption);
    Grid_Parameters->setObjectName(QStringLiteral("Grid_Parameters"));
    Grid_Parameters->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    Grid_Parameters->setRootIsDecorated(false);
    Grid_Parameters->header()->setStretchLastSection(true);
    Grid_Parameters->setColumnWidth(0, 160);
    Grid_Parameters->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Button_OK->setDefault(true);

    auto* edits = new QHBoxLayout;
    edits->addWidget(Button_Add);
    edits->addWidget(Button_Edit);
    edits->addWidget(Button_Remove);
    edits->addStretch();
    edits->addWidget(Button_OK);
    edits->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Parameters);
    layout->addLayout(edits);
    resize(460, 300);

    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Edit, &QPushButton::clicked, this, [this] { Button_EditClick(); });
    connect(Grid_Parameters, &QTreeWidget::itemDoubleClicked, this, [this] { Button_EditClick(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    LoadOptions(Parameters);
}

void TParameterListPropertiesForm::LoadOptions(const std::vector<TProjectParameter>& Parameters) {
    Grid_Parameters->clear();
    for (const TProjectParameter& parameter : Parameters)
        AddParameterRow(*Grid_Parameters, parameter.Name, parameter.Value);
}

std::vector<TProjectParameter> TParameterListPropertiesForm::SaveOptions() const {
    std::vector<TProjectParameter> parameters;
    for (int i = 0; i < Grid_Parameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_Parameters->topLevelItem(i);
        parameters.push_back({row->text(0), row->text(1)});
    }
    return parameters;
}

void TParameterListPropertiesForm::Button_AddClick() {
    QString name, value;
    setEnabled(false);
    const bool added = EditNameAndValue(name, value, this);
    setEnabled(true);
    if (!added) return;
    QTreeWidgetItem* row = AddParameterRow(*Grid_Parameters, name, value);
    Grid_Parameters->setCurrentItem(row);
}

void TParameterListPropertiesForm::Button_EditClick() {
    QTreeWidgetItem* row = Grid_Parameters->currentItem();
    if (!row) return;
    QString name = row->text(0), value = row->text(1);
    setEnabled(false);
    const bool edited = EditNameAndValue(name, value, this);
    setEnabled(true);
    if (!edited) return;
    row->setText(0, name);
    row->setText(1, value);
}

void TParameterListPropertiesForm::Button_RemoveClick() {
    QTreeWidgetItem* row = Grid_Parameters->currentItem();
    if (!row) return;
    const QString name = row->text(0);
    if (!ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete ") + name + QStringLiteral(" Parameter"),
                                 QStringLiteral("Do you wish to delete the Parameter ") + name))
        return;
    delete row;
}

bool ShowParameterListDialog(const QString& Caption, std::vector<TProjectParameter>& Parameters,
                             QWidget* Owner) {
    TParameterListPropertiesForm form(Caption, Parameters, Owner);
    if (form.ShowModal() != mrOk) return false;
    Parameters = form.SaveOptions();
    return true;
}

} // namespace atlasdesk
