/*
 * Builds the dialogs of the print output: a properties form, a preferences form and a step-by-step
 * wizard, made by the three factory functions at the end. The two forms copy values between
 * controls and their object: SetState_Controls fills the controls and GetState_Controls reads them
 * back. The constructors do not fill them, so SetState_Controls has to run before the user sees or
 * accepts a form. The preferences form also writes its values to the ini file, while the
 * properties form changes just the settings object. The wizard moves through stacked pages and
 * reports by its dialog result how it was left.
 */
#include "atlasdesk/outputs/BomPrintForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "atlasdesk/outputs/BomPrint.h"

namespace atlasdesk {

namespace {

// This array and the two below are parallel: index i joins a setting, its caption and its object
// name. Index 4, for example, is ExpandDesignator, "Designators" and "CheckBox_ExpandDesignator".
// Reorder all three together, and keep the four Show fields first, because the constructor picks
// the group by index.
bool TBOMPrintSettings::*const cBoxFields[9] = {
    &TBOMPrintSettings::ShowNoERC,   &TBOMPrintSettings::ShowParamSet,     &TBOMPrintSettings::ShowProbe,
    &TBOMPrintSettings::ShowBlanket, &TBOMPrintSettings::ExpandDesignator, &TBOMPrintSettings::ExpandNetLabel,
    &TBOMPrintSettings::ExpandPort,  &TBOMPrintSettings::ExpandSheetNum,   &TBOMPrintSettings::ExpandDocNum};
const char* const cBoxCaptions[9] = {"No-ERC Markers",
                                     "Parameter Sets",
                                     "Probes",
                                     "Blankets",
                                     "Designators",
                                     "Net Labels",
                                     "Ports and Sheet Entries",
                                     "Sheet Number Parameter",
                                     "Document Number Parameter"};
const char* const cBoxNames[9] = {
    "CheckBox_ShowNoERC",   "CheckBox_ShowParamSet",     "CheckBox_ShowProbe",
    "CheckBox_ShowBlanket", "CheckBox_ExpandDesignator", "CheckBox_ExpandNetLabel",
    "CheckBox_ExpandPort",  "CheckBox_ExpandSheetNum",   "CheckBox_ExpandDocNum"};

// "&Ok" and "&Cancel" under the form's groups.
void AddButtons(QDialog& Form, QVBoxLayout& Layout, const QString& OkCaption, const QString& CancelCaption) {
    // The roles, not the captions, decide what a button does: AcceptRole leads to accept and
    // RejectRole to reject, so captions may differ between forms. Call this after the groups have
    // been added, as the row goes to the end of the layout.
    auto* buttons = new QDialogButtonBox(&Form);
    QPushButton* ok = buttons->addButton(OkCaption, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button_OK"));
    QPushButton* cancel = buttons->addButton(CancelCaption, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &Form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Form, &QDialog::reject);
    Layout.addWidget(buttons);
}

} // namespace

TWMBOMPrintPropertiesForm::TWMBOMPrintPropertiesForm(TOutputSettings* ASettings)
    : TOutputPropertiesForm(ASettings) {
    setObjectName(QStringLiteral("WMBOMPrintPropertiesForm"));
    setWindowTitle(QStringLiteral("BOM Print Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* drawings = new QGroupBox(QStringLiteral("Drawings"), this);
    drawings->setObjectName(QStringLiteral("GroupBox_Drawings"));
    auto* drawingsLayout = new QVBoxLayout(drawings);
    drawingsLayout->addWidget(new QLabel(QStringLiteral("Include:"), drawings));
    auto* names = new QGroupBox(QStringLiteral("Physical Name Expansion"), this);
    names->setObjectName(QStringLiteral("GroupBox_PhysicalNameExpansion"));
    auto* namesLayout = new QVBoxLayout(names);
    auto* explanation = new QLabel(
        QStringLiteral(
            "Choose whether the physical names of designators, net labels, ports, sheet entries, sheet "
            "number and document number parameters should be expanded. These options will only be "
            "applied when the data source is set to \"[Project Physical Documents]\"."),
        names);
    explanation->setWordWrap(true);
    namesLayout->addWidget(explanation);
    for (int i = 0; i < 9; ++i) {
        // Indexes 0 to 3 go to "Drawings", 4 to 8 to "Physical Name Expansion".
        QGroupBox* group = i < 4 ? drawings : names;
        Boxes[i] = new QCheckBox(QString::fromLatin1(cBoxCaptions[i]), group);
        Boxes[i]->setObjectName(QString::fromLatin1(cBoxNames[i]));
        (i < 4 ? drawingsLayout : namesLayout)->addWidget(Boxes[i]);
    }
    layout->addWidget(drawings);
    layout->addWidget(names);
    AddButtons(*this, *layout, QStringLiteral("&Ok"), QStringLiteral("&Cancel"));
}

TBOMPrintSettings& TWMBOMPrintPropertiesForm::BomSettings() const {
    // The cast is unchecked, so the form must be given a TBOMPrintSettings. That holds for the
    // generator, which pairs this form with NewSettings.
    return static_cast<TBOMPrintSettings&>(*Settings);
}

void TWMBOMPrintPropertiesForm::SetState_Controls() {
    for (int i = 0; i < 9; ++i)
        Boxes[i]->setChecked(BomSettings().*cBoxFields[i]);
}

void TWMBOMPrintPropertiesForm::GetState_Controls() {
    // New check boxes are unchecked, so calling this before SetState_Controls would switch all
    // nine settings off.
    for (int i = 0; i < 9; ++i)
        BomSettings().*cBoxFields[i] = Boxes[i]->isChecked();
}

TWMBOMPrintPreferencesForm::TWMBOMPrintPreferencesForm(TOutputPreferences* APreferences)
    : TOutputPreferencesForm(APreferences) {
    setObjectName(QStringLiteral("WMBOMPrintPreferencesForm"));
    setWindowTitle(QStringLiteral("System Preferences for RIVaravez Print"));
    auto* layout = new QVBoxLayout(this);
    auto* include = new QGroupBox(QStringLiteral(" &Include on Printout "), this);
    auto* includeLayout = new QVBoxLayout(include);
    // Creates a check box, adds it below the earlier ones and returns it, so the order of the
    // calls is the order on screen.
    const auto box = [&](const char* Name, const char* Caption) {
        auto* check = new QCheckBox(QString::fromLatin1(Caption), include);
        check->setObjectName(QString::fromLatin1(Name));
        includeLayout->addWidget(check);
        return check;
    };
    CheckBox_NoERCMarkers = box("CheckBox_NoERCMarkers", "&No ERC Markers");
    CheckBox_ErrorMarkers = box("CheckBox_ErrorMarkers", "&Error Markers");
    CheckBox_PCBDirectives = box("CheckBox_PCBDirectives", "PCB &Directives");
    auto* font = new QGroupBox(QStringLiteral(" &Vector Font Options "), this);
    auto* fontLayout = new QFormLayout(font);
    SpinEdit_IntercharacterSpacing = new QDoubleSpinBox(font);
    SpinEdit_IntercharacterSpacing->setObjectName(QStringLiteral("SpinEdit_IntercharacterSpacing"));
    // The spin box limits what is set as well as what is typed: a stored spacing of 150 is shown
    // as 100, and 100 is what GetState_Controls then saves. The width scale below is held to 1 to
    // 1000 in the same way.
    SpinEdit_IntercharacterSpacing->setRange(0, 100);
    SpinEdit_IntercharacterSpacing->setDecimals(1);
    SpinEdit_CharacterWidthScale = new QDoubleSpinBox(font);
    SpinEdit_CharacterWidthScale->setObjectName(QStringLiteral("SpinEdit_CharacterWidthScale"));
    SpinEdit_CharacterWidthScale->setRange(1, 1000);
    SpinEdit_CharacterWidthScale->setSuffix(QStringLiteral("%"));
    fontLayout->addRow(QStringLiteral("Inter-character Spacing "), SpinEdit_IntercharacterSpacing);
    fontLayout->addRow(QStringLiteral("Character Width Scale"), SpinEdit_CharacterWidthScale);
    layout->addWidget(include);
    layout->addWidget(font);
    AddButtons(*this, *layout, QStringLiteral("OK"), QStringLiteral("Cancel"));
}

TBOMPrintPreferences& TWMBOMPrintPreferencesForm::BomPreferences() const {
    // Unchecked like the cast in BomSettings; NewPreferences supplies the matching type.
    return static_cast<TBOMPrintPreferences&>(*Preferences);
}

void TWMBOMPrintPreferencesForm::SetState_Controls() {
    const TBOMPrintPreferences& p = BomPreferences();
    CheckBox_NoERCMarkers->setChecked(p.NoERCMarkers);
    CheckBox_ErrorMarkers->setChecked(p.ErrorMarkers);
    CheckBox_PCBDirectives->setChecked(p.PCBDirectives);
    SpinEdit_IntercharacterSpacing->setValue(p.IntercharacterSpacing);
    SpinEdit_CharacterWidthScale->setValue(p.CharacterWidthScale);
}

void TWMBOMPrintPreferencesForm::GetState_Controls() {
    TBOMPrintPreferences& p = BomPreferences();
    p.NoERCMarkers = CheckBox_NoERCMarkers->isChecked();
    p.ErrorMarkers = CheckBox_ErrorMarkers->isChecked();
    p.PCBDirectives = CheckBox_PCBDirectives->isChecked();
    // The control allows one decimal but the field is an integer, so the value is rounded, halves
    // upward: 8.4 is stored as 8 and 8.5 as 9.
    p.IntercharacterSpacing = int32_t(std::lround(SpinEdit_IntercharacterSpacing->value()));
    p.CharacterWidthScale = SpinEdit_CharacterWidthScale->value();
    // Saved at once, so generators initialized later read the new values. Fields must be set
    // before this line to reach the file.
    p.Export_ToIniFile();
}

TWizardBOMPrint::TWizardBOMPrint(TOutputSettings* ASettings, int32_t AStartX, int32_t AStartY)
    : TOutputWizard(ASettings, AStartX, AStartY) {
    setObjectName(QStringLiteral("WizardBOMPrint"));
    setWindowTitle(QStringLiteral("Output Wizard"));
    auto* layout = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    // Appends a page with one label for each text and returns its layout for further controls. The
    // order of the calls fixes the page indexes: welcome 0, format 1, units 2, finish 3.
    const auto page = [&](const char* Name, std::initializer_list<const char*> Texts) {
        auto* widget = new QWidget(Notebook);
        widget->setObjectName(QString::fromLatin1(Name));
        auto* pageLayout = new QVBoxLayout(widget);
        for (const char* text : Texts)
            pageLayout->addWidget(new QLabel(QString::fromLatin1(text), widget));
        Notebook->addWidget(widget);
        return pageLayout;
    };
    QVBoxLayout* welcome = page("Page_Welcome", {"What name do you want to give to this xxxxx output?"});
    // Index 0 is the welcome page because it was added first; a page added before it would take
    // the edit field instead.
    Edit_Name = new QLineEdit(Notebook->widget(0));
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    welcome->addWidget(Edit_Name);
    page("Page_Format", {"Question 1 ?"});
    page("Page_Units", {"Second Question ?"});
    page("Page_Finish", {"The Wizard now has enough information to complete the task.",
                         "Click on the finish button to complete the task."});
    layout->addWidget(Notebook);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* Name, const char* Caption) {
        auto* b = new QPushButton(QString::fromLatin1(Caption), this);
        b->setObjectName(QString::fromLatin1(Name));
        buttons->addWidget(b);
        return b;
    };
    // Takes up the spare width, so the buttons added after it sit at the right.
    buttons->addStretch();
    Button_Back = button("Button_Back", "< Back");
    Button_Next = button("Button_Next", "Next >");
    Button_Cancel = button("Button_Cancel", "Cancel");
    Button_Finish = button("Button_Finish", "Finish");
    layout->addLayout(buttons);
    connect(Button_Back, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(Button_Next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // "Finish" is the OK button: it steps on where it can, and closes with OK.
    connect(Button_Finish, &QPushButton::clicked, this, [this] {
        // Clicked on the first page, this moves to the second before closing; on the last page the
        // step does nothing. The page current after closing may therefore not be the one where the
        // user clicked.
        NextClick();
        accept();
    });
    // Has to follow the creation of the buttons, because ShowPage uses Button_Next.
    ShowPage(0);
}

void TWizardBOMPrint::ShowPage(int Index) {
    Notebook->setCurrentIndex(Index);
    // With four pages Next is enabled on 0 to 2 and disabled on 3. Back stays enabled on the first
    // page, where it leaves the wizard.
    Button_Next->setEnabled(Index < Notebook->count() - 1);
}

void TWizardBOMPrint::BackClick() {
    const int index = Notebook->currentIndex();
    // The dialog's No: the caller steps back to the wizard before this one.
    if (index == 0)
        done(7);
    else
        ShowPage(index - 1);
}

void TWizardBOMPrint::NextClick() {
    const int index = Notebook->currentIndex();
    // The check is needed although Next is disabled on the last page, because Finish calls this
    // method there too.
    if (index < Notebook->count() - 1) ShowPage(index + 1);
}

std::unique_ptr<TOutputWizard> NewBomPrintWizard(TOutputSettings* Settings, int32_t X, int32_t Y) {
    // The caller owns the returned wizard, which already shows its first page. X and Y are passed
    // on to the base class.
    return std::make_unique<TWizardBOMPrint>(Settings, X, Y);
}

std::unique_ptr<TOutputPropertiesForm> NewBomPrintPropertiesForm(TOutputSettings* Settings) {
    // The form comes back with its boxes still unchecked; the caller has to run SetState_Controls
    // to show the settings.
    return std::make_unique<TWMBOMPrintPropertiesForm>(Settings);
}

std::unique_ptr<TOutputPreferencesForm> NewBomPrintPreferencesForm(TOutputPreferences* Preferences) {
    return std::make_unique<TWMBOMPrintPreferencesForm>(Preferences);
}

} // namespace atlasdesk
