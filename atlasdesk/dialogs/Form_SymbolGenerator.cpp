/*
 * Lets the user edit the symbol options and keeps them between sessions in the registry.
 * ShowSymbolOptions drives the order: stored settings go into the caller's options, from there
 * into the page, and only after OK back from the page into the options and the registry. The form
 * and its page work on the same options object, which must be set before LoadOptions is called.
 */
#include "atlasdesk/dialogs/Form_SymbolGenerator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Frame_SymbolGenerator.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/schematic/Rt_SchematicCoords.h"

namespace atlasdesk {

namespace {

const QString cSection = QStringLiteral("Symbol Generator Options");

// Imperial and metric defaults.
struct TCoordDefault {
    const char* Name;
    int32_t Imperial, Metric;
};
// The two defaults of a setting are chosen separately and are not conversions of each other: the
// metric pin length is nearly three times the imperial one, while the metric width is slightly the
// smaller.
constexpr TCoordDefault cPinLength{"PinLength", 1000000, 2952756};
constexpr TCoordDefault cWidth{"Width", 20000000, 19685039};
constexpr TCoordDefault cHeight{"Height", 10000000, 9842520};

// Asks for the unit system at each call, so the defaults follow the document that is current when
// the settings are read. Anything but metric takes the imperial value.
int32_t DefaultOf(const TCoordDefault& Default) {
    return sch::GetCurrentDocumentUnitSystem() == sch::eMetric ? Default.Metric : Default.Imperial;
}

} // namespace

TSymbolGeneratorForm::TSymbolGeneratorForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("SymbolGeneratorForm"));
    setWindowTitle(QStringLiteral("Symbol Options"));
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    Page = new TSymbolGeneratorPage(TopPanel);
    auto* top = new QVBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(Page);
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    Button_OK = new QPushButton(QStringLiteral("OK"), BottomPanel);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), BottomPanel);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->addStretch();
    bottom->addWidget(Button_OK);
    bottom->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TopPanel);
    layout->addWidget(BottomPanel);
    // Sized from the page plus the button row: a page of 400 by 300 with a row hint of 40 gives
    // 400 by 345.
    resize(Page->width(), Page->height() + BottomPanel->sizeHint().height() + 5);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TSymbolGeneratorForm::ReadSettings() {
    if (!Options) return;
    const TRegistryIniFile ini(SpecialKey_SoftwareVarnoxAppJKW());
    Options->AutoWidth = ini.ReadBool(cSection, QStringLiteral("AutoWidth"), true);
    Options->AutoHeight = ini.ReadBool(cSection, QStringLiteral("AutoHeight"), true);
    Options->ReverseIO = ini.ReadBool(cSection, QStringLiteral("ReverseIO"), false);
    Options->SortKind = ini.ReadString(cSection, QStringLiteral("SortKind"), QStringLiteral("InputOutput"));
    // Each pair joins a stored setting to the member it fills, because the names differ: "Width"
    // goes to SymbolWidth and "Height" to SymbolHeight. WriteSettings must use the same pairing.
    for (const auto& [setting, field] : {std::pair{&cPinLength, &TSymbolOptions::PinLength},
                                         std::pair{&cWidth, &TSymbolOptions::SymbolWidth},
                                         std::pair{&cHeight, &TSymbolOptions::SymbolHeight}})
        Options->*field = ReadCoordinate(ini, cSection, QLatin1String(setting->Name), DefaultOf(*setting));
}

void TSymbolGeneratorForm::WriteSettings() {
    if (!Options) return;
    TRegistryIniFile ini(SpecialKey_SoftwareVarnoxAppJKW());
    ini.WriteBool(cSection, QStringLiteral("AutoWidth"), Options->AutoWidth);
    ini.WriteBool(cSection, QStringLiteral("AutoHeight"), Options->AutoHeight);
    ini.WriteBool(cSection, QStringLiteral("ReverseIO"), Options->ReverseIO);
    ini.WriteString(cSection, QStringLiteral("SortKind"), Options->SortKind);
    WriteCoordinate(ini, cSection, QLatin1String(cPinLength.Name), Options->PinLength);
    WriteCoordinate(ini, cSection, QLatin1String(cWidth.Name), Options->SymbolWidth);
    WriteCoordinate(ini, cSection, QLatin1String(cHeight.Name), Options->SymbolHeight);
    ini.UpdateFile();
}

void TSymbolGeneratorForm::LoadOptions() {
    ReadSettings();
    // The settings must already be in Options at this point, since the page fills its controls
    // from there.
    Page->Options = Options;
    Page->LoadFromOptions();
}

void TSymbolGeneratorForm::ApplyOptions() {
    // The page's values have to reach Options first, as WriteSettings stores what Options holds
    // and does not look at the page.
    Page->SaveToOptions();
    WriteSettings();
}

bool ShowSymbolOptions(TSymbolOptions& Options) {
    TSymbolGeneratorForm form;
    form.Options = &Options;
    form.LoadOptions();
    // Leaving here skips ApplyOptions, so neither the page's edits nor anything else is written to
    // the registry.
    if (form.ShowModal() != mrOk) return false;
    form.ApplyOptions();
    return true;
}

} // namespace atlasdesk
