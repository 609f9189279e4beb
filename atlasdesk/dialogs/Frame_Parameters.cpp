#include "atlasdesk/dialogs/Frame_Parameters.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_Parameter.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Configurations.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

constexpr int cWorkingRole = Qt::UserRole;

} // namespace

TParameterListFrame::TParameterListFrame(QWidget* Owner, TConnective& AObject)
    : TDialogFrame(Owner)
    , FObject(&AObject) {
    Build();
}

TParameterListFrame::TParameterListFrame(QWidget* Owner, std::vector<TProjectParameter>& AList)
    : TDialogFrame(Owner)
    , FList(&AList) {
    Build();
}

void TParameterListFrame::Build() {
    setObjectName(QStringLiteral("ParameterListFrame"));
    Grid_Parameters = new QTreeWidget(this);
    Grid_Parameters->setObjectName(QStringLiteral("Grid_Parameters"));
    Grid_Parameters->setRootIsDecorated(false);
    Grid_Parameters->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    Grid_Parameters->setColumnWidth(0, 200);
    Grid_Parameters->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    Button_Add = NamedControl<QPushButton>(this, "Button_Add", QStringLiteral("Add..."));
    Button_Edit = NamedControl<QPushButton>(this, "Button_Edit", QStringLiteral("Edit..."));
    Button_Remove = NamedControl<QPushButton>(this, "Button_Remove", QStringLiteral("Remove..."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_Parameters);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button_Add, Button_Remove, Button_Edit})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    Grid_Parameters->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto menu = [this](const char* Caption, void (TParameterListFrame::*Run)()) {
        auto* action = new QAction(QLatin1String(Caption), Grid_Parameters);
        connect(action, &QAction::triggered, this, [this, Run] { (this->*Run)(); });
        Grid_Parameters->addAction(action);
    };
    menu("Add Project Parameter...", &TParameterListFrame::Button_AddClick);
    menu("Remove Parameter...", &TParameterListFrame::Button_RemoveClick);
    menu("Properties...", &TParameterListFrame::Button_EditClick);
    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Edit, &QPushButton::clicked, this, [this] { Button_EditClick(); });
    connect(Grid_Parameters, &QTreeWidget::itemDoubleClicked, this, [this] { Button_EditClick(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
}

TParameterListFrame::~TParameterListFrame() = default;

QTreeWidgetItem* TParameterListFrame::AddRow(TWorkingParameter& Working) {
    auto* row = new QTreeWidgetItem(Grid_Parameters, {Working.Copy->Name, Working.Copy->Value});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(0, cWorkingRole, QVariant::fromValue(static_cast<void*>(&Working)));
    return row;
}

TParameterListFrame::TWorkingParameter* TParameterListFrame::WorkingOf(const QTreeWidgetItem* Row) const {
    return Row ? static_cast<TWorkingParameter*>(Row->data(0, cWorkingRole).value<void*>()) : nullptr;
}

void TParameterListFrame::LoadOptions() {
    Grid_Parameters->clear();
    FWorking.clear();
    FLoaded.clear();
    if (FObject) {
        for (int32_t i = 0; i < FObject->ParameterCount(); ++i) {
            TParameter* parameter = FObject->Parameter(i);
            if (!parameter) continue;
            FLoaded.push_back(parameter);
            FWorking.push_back(
                std::make_unique<TWorkingParameter>(TWorkingParameter{parameter->Clone(), parameter}));
        }
    } else {
        for (const TProjectParameter& parameter : *FList) {
            auto copy = std::make_unique<TParameter>(nullptr);
            copy->Name = parameter.Name;
            copy->Value = parameter.Value;
            FWorking.push_back(
                std::make_unique<TWorkingParameter>(TWorkingParameter{std::move(copy), nullptr}));
        }
    }
    std::stable_sort(FWorking.begin(), FWorking.end(), [](const auto& A, const auto& B) {
        return A->Copy->Name.compare(B->Copy->Name, Qt::CaseInsensitive) < 0;
    });
    for (const auto& working : FWorking)
        AddRow(*working);
}

std::vector<TProjectParameter> TParameterListFrame::RowParameters() const {
    std::vector<TProjectParameter> parameters;
    for (int i = 0; i < Grid_Parameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_Parameters->topLevelItem(i);
        parameters.push_back({row->text(0), row->text(1)});
    }
    return parameters;
}

void TParameterListFrame::SaveOptions() {
    if (FObject)
        SaveToObject(*FObject);
    else
        *FList = RowParameters();
}

void TParameterListFrame::SaveToObject(TConnective& Object) {
    std::vector<TParameter*> kept;
    bool renamed = false;
    for (int i = 0; i < Grid_Parameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_Parameters->topLevelItem(i);
        TWorkingParameter* working = WorkingOf(row);
        if (!working) continue;
        const QString name = row->text(0), value = row->text(1);
        if (TParameter* original = working->Original) {
            kept.push_back(original);
            if (original->Name != name) {
                original->Name = name;
                renamed = true;
            }
            if (original->Value != value) original->Value = value;
        } else {
            working->Copy->Name = name;
            working->Copy->Value = value;
            working->Original = Object.AddParameterCopy(*working->Copy);
            kept.push_back(working->Original);
        }
    }
    // Only the removed ones go.
    TParametersList* list = Object.HasParameterList() ? Object.GetParameters() : nullptr;
    for (TParameter* original : FLoaded) {
        if (std::find(kept.begin(), kept.end(), original) != kept.end()) continue;
        if (list) list->Remove(original);
        delete original;
    }
    if (renamed && list) list->Resort();
    FLoaded = kept;
}

void TParameterListFrame::Button_AddClick() {
    auto working = std::make_unique<TWorkingParameter>();
    working->Copy = std::make_unique<TParameter>(nullptr);
    setEnabled(false);
    const bool ok = EditParameterProperties(*working->Copy, this);
    setEnabled(true);
    if (!ok) return;
    QTreeWidgetItem* row = AddRow(*working);
    FWorking.push_back(std::move(working));
    Grid_Parameters->setCurrentItem(row);
}

void TParameterListFrame::Button_EditClick() {
    QTreeWidgetItem* row = Grid_Parameters->currentItem();
    TWorkingParameter* working = WorkingOf(row);
    if (!working) return;
    working->Copy->Name = row->text(0);
    working->Copy->Value = row->text(1);
    setEnabled(false);
    const bool ok = EditParameterProperties(*working->Copy, this);
    setEnabled(true);
    if (!ok) return;
    row->setText(0, working->Copy->Name);
    row->setText(1, working->Copy->Value);
}

void TParameterListFrame::Button_RemoveClick() {
    QTreeWidgetItem* row = Grid_Parameters->currentItem();
    TWorkingParameter* working = WorkingOf(row);
    if (!working) return;
    const QString name = row->text(0);
    if (!ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete ") + name + QStringLiteral(" Parameter"),
                                 QStringLiteral("Do you wish to delete the Parameter ") + name))
        return;
    delete row;
    std::erase_if(FWorking, [working](const auto& Item) { return Item.get() == working; });
}

} // namespace atlasdesk
