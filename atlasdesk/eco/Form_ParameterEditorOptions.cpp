#include "atlasdesk/eco/Form_ParameterEditorOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

namespace {

QString OptionsKey() {
    return SpecialKey_SoftwareVarnoxAppJKW();
}

// The Boolean fields with their keys, in the stored order.
template <class Options, class F> void ForEachFlag(Options& O, F&& Visit) {
    Visit("OwnedByProject", O.OwnedByProject);
    Visit("OwnedByParts", O.OwnedByParts);
    Visit("OwnedBySheetSymbols", O.OwnedBySheetSymbols);
    Visit("OwnedByDocuments", O.OwnedByDocuments);
    Visit("OwnedByPins", O.OwnedByPins);
    Visit("OwnedByPorts", O.OwnedByPorts);
    Visit("OwnedByNets", O.OwnedByNets);
    Visit("OwnedByImplementations", O.OwnedByImplementations);
    Visit("ExcludeSystemParameters", O.ExcludeSystemParameters);
    Visit("IncludeSelectedOnly", O.IncludeSelectedOnly);
}

QCheckBox* OptionBox(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(QLatin1String(Name));
    return box;
}

} // namespace

void TParameterEditorOptions::LoadFromStorage() {
    *this = TParameterEditorOptions();
    const TRegistryIniFile store(OptionsKey());
    const QString section = QLatin1String(cSection);
    CriteriaForInclude = store.ReadInteger(section, QStringLiteral("CriteriaForInclude"), CriteriaForInclude);
    if (CriteriaForInclude < 0 || CriteriaForInclude > 2) CriteriaForInclude = 0;
    ForEachFlag(*this, [&](const char* Key, bool& Flag) {
        Flag = store.ReadBool(section, QLatin1String(Key), Flag);
    });
}

void TParameterEditorOptions::SaveToStorage() const {
    TRegistryBatch batch;
    TRegistryIniFile store(OptionsKey());
    const QString section = QLatin1String(cSection);
    store.EraseSection(section);
    store.WriteInteger(section, QStringLiteral("CriteriaForInclude"), CriteriaForInclude);
    ForEachFlag(*this, [&](const char* Key, const bool& Flag) {
        store.WriteBool(section, QLatin1String(Key), Flag);
    });
}

TParameterEditorOptions& ParameterEditorOptions() {
    static TParameterEditorOptions* options = [] {
        auto* made = new TParameterEditorOptions;
        made->LoadFromStorage();
        return made;
    }();
    return *options;
}

TParameterEditorOptionsForm::TParameterEditorOptionsForm(QWidget* Owner)
    : TServerDialog(Owner)
    , FCriteria(new QComboBox(this))
    , FParts(OptionBox(this, "CheckBox_Parts", QStringLiteral("Parts")))
    , FSheetSymbols(OptionBox(this, "CheckBox_SheetSymbols", QStringLiteral("Sheet Symbols")))
    , FDocuments(OptionBox(this, "CheckBox_Documents", QStringLiteral("Documents")))
    , FPins(OptionBox(this, "CheckBox_Pins", QStringLiteral("Pins")))
    , FPorts(OptionBox(this, "CheckBox_Ports", QStringLiteral("Ports")))
    , FNets(OptionBox(this, "CheckBox_Nets", QStringLiteral("Nets (Parameters Sets)")))
    , FModels(OptionBox(this, "CheckBox_Models", QStringLiteral("Models")))
    , FExcludeSystem(
          OptionBox(this, "CheckBox_ExcludeSystemParameters", QStringLiteral("Exclude System Parameters")))
    , FSelectedOnly(OptionBox(this, "CheckBox_SelectedOnly", QStringLiteral("Selected Objects Only"))) {
    setObjectName(QStringLiteral("ParameterEditorOptionsForm"));
    setWindowTitle(QStringLiteral("Parameter Editor Options"));
    FCriteria->setObjectName(QStringLiteral("ComboBox_Criteria"));
    FCriteria->addItems({QStringLiteral("All Objects"), QStringLiteral("Objects with existing parameters"),
                         QStringLiteral("Objects with existing used parameters")});

    auto* criteria = new QGroupBox(QStringLiteral("That Meet the Following Criteria"), this);
    criteria->setObjectName(QStringLiteral("Group_Criteria"));
    (new QVBoxLayout(criteria))->addWidget(FCriteria);
    auto* owners = new QGroupBox(QStringLiteral("Include Parameters Owned By"), this);
    owners->setObjectName(QStringLiteral("Group_OwnedBy"));
    auto* ownersLayout = new QVBoxLayout(owners);
    for (QCheckBox* box : {FParts, FSheetSymbols, FDocuments, FPins, FPorts, FNets, FModels})
        ownersLayout->addWidget(box);
    auto* other = new QGroupBox(QStringLiteral("Other Options"), this);
    other->setObjectName(QStringLiteral("Group_OtherOptions"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(FExcludeSystem);
    otherLayout->addWidget(FSelectedOnly);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(owners);
    layout->addWidget(criteria);
    layout->addWidget(other);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

void TParameterEditorOptionsForm::OptionsToControls(const TParameterEditorOptions& O) {
    FCriteria->setCurrentIndex(O.CriteriaForInclude);
    FParts->setChecked(O.OwnedByParts);
    FSheetSymbols->setChecked(O.OwnedBySheetSymbols);
    FDocuments->setChecked(O.OwnedByDocuments);
    FPins->setChecked(O.OwnedByPins);
    FPorts->setChecked(O.OwnedByPorts);
    FNets->setChecked(O.OwnedByNets);
    FModels->setChecked(O.OwnedByImplementations);
    FExcludeSystem->setChecked(O.ExcludeSystemParameters);
    FSelectedOnly->setChecked(O.IncludeSelectedOnly);
}

void TParameterEditorOptionsForm::ControlsToOptions(TParameterEditorOptions& O) const {
    O.CriteriaForInclude = FCriteria->currentIndex() < 0 ? 0 : FCriteria->currentIndex();
    O.OwnedByParts = FParts->isChecked();
    O.OwnedBySheetSymbols = FSheetSymbols->isChecked();
    O.OwnedByDocuments = FDocuments->isChecked();
    O.OwnedByPins = FPins->isChecked();
    O.OwnedByPorts = FPorts->isChecked();
    O.OwnedByNets = FNets->isChecked();
    O.OwnedByImplementations = FModels->isChecked();
    O.ExcludeSystemParameters = FExcludeSystem->isChecked();
    O.IncludeSelectedOnly = FSelectedOnly->isChecked();
}

bool EditParameterEditorOptions() {
    TParameterEditorOptions& options = ParameterEditorOptions();
    options.LoadFromStorage();
    TParameterEditorOptionsForm form;
    form.OptionsToControls(options);
    if (form.ShowModal() != mrOk) return false;
    form.ControlsToOptions(options);
    options.SaveToStorage();
    return true;
}

} // namespace atlasdesk
