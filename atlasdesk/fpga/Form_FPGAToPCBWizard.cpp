/*
 * Builds a five-page wizard dialog that gathers the answers for making a board project from an
 * FPGA project. The constructor creates the pages and connects the controls; LoadSettings must run
 * next, since it fills the controls from defaults overlaid with the answers stored in the project.
 * While the user pages through, small handlers enable controls, check the chosen device and
 * propose file names. Finish and the previous-settings button just close with mrOk; ReadAnswers
 * then copies the controls into the public fields and stores them. Those fields are the state that
 * loading, reading and saving share.
 */
#include "atlasdesk/fpga/Form_FPGAToPCBWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// The order must follow TUnusedPinOption, because both conversions use the option value as the
// index. The same texts appear in the combo boxes and are stored in the project, so after a change
// of wording an already stored answer no longer matches and reads as Ignore.
const char* const cUnusedPinTexts[] = {"Tie to single port", "Tie to individual ports",
                                       "Tie to ports by IO bank", "Add No ERC directive", "Ignore"};

// Returns the widget it was given, with its own type kept, so that creating, naming and assigning
// fit in one expression.
template <class T> T* NamedWidget(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// True is stored as -1 and false as 0; BoolOf reads any non-zero number as true, so the two
// round-trip.
QString BoolText(bool Value) {
    return Value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Numbers are tried first, then the words True and False, and whatever is left gives the default.
// "-1" and "7" are true, "0" is false, "False" is false, and an empty text or "maybe" returns
// Default.
bool BoolOf(const QString& Text, bool Default) {
    if (Text.isEmpty()) return Default;
    bool ok = false;
    const int value = Text.toInt(&ok);
    if (ok) return value != 0;
    return StringsEqual(Text, QStringLiteral("True"))    ? true
           : StringsEqual(Text, QStringLiteral("False")) ? false
                                                         : Default;
}

// Without the bank choice the row numbers no longer equal the option values: Ignore is option 4
// but sits in row 3. For that reason the form converts through the item text everywhere and never
// through the current index.
QComboBox* UnusedPinBox(QWidget* Parent, const char* Name, bool WithBanks) {
    auto* box = NamedWidget(new QComboBox(Parent), Name);
    for (uint8_t option = 0; option <= eUnusedIgnore; ++option)
        if (WithBanks || option != eUnusedTieToPortsByBank) box->addItem(UnusedPinOptionText(option));
    return box;
}

// Looks the row up by text because the same option can have different rows in different boxes.
void SelectOption(QComboBox* Box, uint8_t Option) {
    Box->setCurrentIndex(Box->findText(UnusedPinOptionText(Option)));
}

TXPButtonEdit* ButtonEdit(QWidget* Parent, const char* Name) {
    return NamedWidget(new TXPButtonEdit(Parent), Name);
}

QString FileNamePart(const QString& Path) {
    return QFileInfo(Path).fileName();
}

} // namespace

// The loop stops before Ignore, so the last option needs no match of its own: "Ignore", an empty
// text and an unknown text all end in the final return.
uint8_t UnusedPinOptionFromText(const QString& Text) {
    for (uint8_t option = 0; option < eUnusedIgnore; ++option)
        if (StringsEqual(Text, QLatin1String(cUnusedPinTexts[option]))) return option;
    return eUnusedIgnore;
}

// Values above 4 are clamped to Ignore, which keeps the index inside the table; an option of 9
// gives "Ignore".
QString UnusedPinOptionText(uint8_t Option) {
    return QLatin1String(cUnusedPinTexts[Option <= eUnusedIgnore ? Option : eUnusedIgnore]);
}

// Every widget gets a Qt parent, so the raw pointers in the fields are owned by the widget tree
// and the defaulted destructor has nothing to free. The controls hold just their initial states
// afterwards; the project's values arrive with LoadSettings.
TFPGAToPCBWizardForm::TFPGAToPCBWizardForm(QWidget* Owner, TProject* AProject)
    : TWizardDialog(Owner)
    , Project(AProject) {
    setObjectName(QStringLiteral("FPGAToPCBWizardForm"));
    setWindowTitle(QStringLiteral("FPGA To PCB Project Wizard"));
    resize(560, 460);
    WizardMain = NamedWidget(new TXPWizard(this), "WizardMain");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WizardMain);
    PageControl_Main = NamedWidget(new TXPPageControl(this), "PageControl_Main");
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = PageControl_Main->AddPage(QString::number(i));
        // Passing the page to the layout's constructor installs the layout on it, and nothing else
        // keeps a pointer. The cast in the helper below relies on each page having exactly this
        // layout type.
        new QVBoxLayout(pages[i]);
    }
    const auto add = [](QWidget* Page, QWidget* Control) {
        static_cast<QVBoxLayout*>(Page->layout())->addWidget(Control);
        return Control;
    };

    // 0: welcome
    add(pages[0], new QLabel(QStringLiteral("This wizard will guide you through the steps\n"
                                            "for creating the schematic sheets and PCB \n"
                                            "project from your existing FPGA project."),
                             pages[0]));
    btnRunPrevious = NamedWidget(new QPushButton(QStringLiteral("Run With Previous Settings"), pages[0]),
                                 "btnRunPrevious");
    add(pages[0], btnRunPrevious);
    // Stays hidden until OfferPreviousSettings finds that the remembered sheet is the one asked
    // about.
    btnRunPrevious->hide();

    // 1: the configuration
    radioExistingConfig = NamedWidget(
        new QRadioButton(QStringLiteral("Use Existing Configuration"), pages[1]), "radioExistingConfig");
    // Both configuration radio buttons have the same parent page, so Qt makes them exclude each
    // other; checking one clears the other.
    radioExistingConfig->setChecked(true);
    add(pages[1], radioExistingConfig);
    auto* configLabel = new QLabel(QStringLiteral("Configuration"), pages[1]);
    comboConfiguration = NamedWidget(new QComboBox(pages[1]), "comboConfiguration");
    auto* deviceLabel = new QLabel(QStringLiteral("Device"), pages[1]);
    labelDeviceName =
        NamedWidget(new QLabel(QStringLiteral("No selected device"), pages[1]), "labelDeviceName");
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from the mixed label and combo box pointers.
    for (QWidget* w : {static_cast<QWidget*>(configLabel), static_cast<QWidget*>(comboConfiguration),
                       static_cast<QWidget*>(deviceLabel), static_cast<QWidget*>(labelDeviceName)})
        add(pages[1], w);
    // This list and FNewControls are the two halves that EnableConfigurationControls switches
    // against each other. A control added to either half of the page has to be entered in its list
    // to be greyed out with the rest. The pin assignment box is in neither, as it applies to both
    // choices.
    FExistingControls = {configLabel, comboConfiguration, deviceLabel, labelDeviceName};
    radioNewConfig =
        NamedWidget(new QRadioButton(QStringLiteral("Create New Configuration"), pages[1]), "radioNewConfig");
    add(pages[1], radioNewConfig);
    auto* nameLabel = new QLabel(QStringLiteral("Configuration Name"), pages[1]);
    editConfiguration = NamedWidget(new QLineEdit(pages[1]), "editConfiguration");
    auto* constraintLabel = new QLabel(QStringLiteral("Constraint File"), pages[1]);
    editConstraintFileName = ButtonEdit(pages[1], "editConstraintFileName");
    auto* newDeviceLabel = new QLabel(QStringLiteral("Device"), pages[1]);
    editNewDevice = ButtonEdit(pages[1], "editNewDevice");
    for (QWidget* w : {static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(editConfiguration),
                       static_cast<QWidget*>(constraintLabel), static_cast<QWidget*>(editConstraintFileName),
                       static_cast<QWidget*>(newDeviceLabel), static_cast<QWidget*>(editNewDevice)})
        add(pages[1], w);
    FNewControls = {nameLabel,      editConfiguration, constraintLabel, editConstraintFileName,
                    newDeviceLabel, editNewDevice};
    checkAssignPins =
        NamedWidget(new QCheckBox(QStringLiteral("Assign Unconstrained Ports"), pages[1]), "checkAssignPins");
    checkAssignPins->setChecked(true);
    add(pages[1], checkAssignPins);
    add(pages[1],
        new QLabel(QStringLiteral("Ports without a pin constraint are given free I/O pins, and the\n"
                                  "pins are written into the configuration's constraint file."),
                   pages[1]));

    // 2: the board project
    add(pages[2], new QLabel(QStringLiteral("PCB Project File Name"), pages[2]));
    editPCBFileName = ButtonEdit(pages[2], "editPCBFileName");
    add(pages[2], editPCBFileName);

    // 3: the main sheet
    add(pages[3], new QLabel(QStringLiteral("Schematic Sheet File Name"), pages[3]));
    editSheetFileName = ButtonEdit(pages[3], "editSheetFileName");
    add(pages[3], editSheetFileName);
    add(pages[3], new QLabel(QStringLiteral("Designator"), pages[3]));
    editDesignator = NamedWidget(new QLineEdit(pages[3]), "editDesignator");
    add(pages[3], editDesignator);
    auto* unused = NamedWidget(new QWidget(pages[3]), "groupUnused");
    auto* form = new QFormLayout(unused);
    form->addRow(new QLabel(QStringLiteral(" Unused I/O Pins "), unused));
    // Only the VREF box offers tying by I/O bank; the other three leave that row out.
    comboUnusedInput = UnusedPinBox(unused, "comboUnusedInput", false);
    comboUnusedVREF = UnusedPinBox(unused, "comboUnusedVREF", true);
    comboUnusedIO = UnusedPinBox(unused, "comboUnusedIO", false);
    comboUnusedSpecial = UnusedPinBox(unused, "comboUnusedSpecial", false);
    form->addRow(QStringLiteral("Input-only pins"), comboUnusedInput);
    form->addRow(QStringLiteral("VREF pins"), comboUnusedVREF);
    Check_VREFPower =
        NamedWidget(new QCheckBox(QStringLiteral("Connect via Power Ports"), unused), "Check_VREFPower");
    form->addRow(QString(), Check_VREFPower);
    form->addRow(QStringLiteral("Other I/O pins"), comboUnusedIO);
    form->addRow(QStringLiteral("Special Function Pins"), comboUnusedSpecial);
    add(pages[3], unused);
    checkStandardSize =
        NamedWidget(new QCheckBox(QStringLiteral("Use Standard Sheet Size Where Possible"), pages[3]),
                    "checkStandardSize");
    add(pages[3], checkStandardSize);
    radioMetric = NamedWidget(new QRadioButton(QStringLiteral("Metric"), pages[3]), "radioMetric");
    radioImperial = NamedWidget(new QRadioButton(QStringLiteral("Imperial"), pages[3]), "radioImperial");
    add(pages[3], radioMetric);
    add(pages[3], radioImperial);
    Check_Power = NamedWidget(new QCheckBox(QStringLiteral("Connect Power Pins via Power Ports"), pages[3]),
                              "Check_Power");
    add(pages[3], Check_Power);

    // 4: the sheet-symbol sheet
    checkCreateSymbol =
        NamedWidget(new QCheckBox(QStringLiteral("Create Sheet Symbol"), pages[4]), "checkCreateSymbol");
    add(pages[4], checkCreateSymbol);
    editSymbolFileName = ButtonEdit(pages[4], "editSymbolFileName");
    add(pages[4], editSymbolFileName);
    // The stretch goes in after the last control of each page, so spare height collects at the
    // bottom and the controls stay together at the top.
    for (QWidget* page : pages)
        static_cast<QVBoxLayout*>(page->layout())->addStretch();

    // Captions and instructions are matched to the pages by position, so both lists need five
    // entries in page order. The welcome page has an empty instruction.
    WizardMain->SetPageCaptions(
        {QStringLiteral("FPGA To PCB Project Wizard"), QStringLiteral("Select the FPGA Configuration"),
         QStringLiteral("Configure the PCB Project"), QStringLiteral("Configure the Main Sheet"),
         QStringLiteral("Configure the Sheet Symbol Sheet")});
    WizardMain->SetPageInstructions(
        {QString(), QStringLiteral("Choose the configuration whose constraints place the pins."),
         QStringLiteral("Choose the PCB project that receives the sheet."),
         QStringLiteral("Choose the sheet, the designator and how unused pins are tied."),
         QStringLiteral("Choose the sheet that carries the sheet symbol.")});
    WizardMain->SetCaptionImages(nullptr);
    WizardMain->SetPageControl(PageControl_Main);
    WizardMain->OnPageChanging = [this](int OldPage, int& NewPage) {
        WizardMainPageChanging(OldPage, NewPage);
    };
    WizardMain->OnPageChanged = [this](int OldPage, int NewPage) { WizardMainPageChanged(OldPage, NewPage); };
    WizardMain->OnFinshClick = [this] { WizardMainFinshClick(); };
    WizardMain->OnCancelClick = [this] { WizardMainCancelClick(); };
    WizardMain->SetCurrentPage(0);
    WizardMain->UpdateWizard();

    // The signals are connected after the controls have their initial states, so the setChecked
    // calls above run no handler while later widgets do not exist yet.
    connect(btnRunPrevious, &QPushButton::clicked, this, [this] { btnRunPreviousClick(); });
    connect(comboConfiguration, &QComboBox::currentIndexChanged, this,
            [this] { comboConfigurationChange(); });
    // Both radio buttons are connected, so one change of choice calls the handler twice. That does
    // no harm, as it just sets the enabled states again from the current choice.
    connect(radioExistingConfig, &QRadioButton::toggled, this, [this] { radioConfigClick(); });
    connect(radioNewConfig, &QRadioButton::toggled, this, [this] { radioConfigClick(); });
    editNewDevice->OnButtonClick = [this](QObject*) { editNewDeviceButtonClick(); };
    editConstraintFileName->OnButtonClick = [this](QObject*) { editConstraintFileNameButtonClick(); };
    editPCBFileName->OnButtonClick = [this](QObject*) { editPCBFileNameClick(); };
    editSheetFileName->OnButtonClick = [this](QObject*) { editSchFileNameClick(editSheetFileName); };
    editSymbolFileName->OnButtonClick = [this](QObject*) { editSchFileNameClick(editSymbolFileName); };
    connect(editDesignator, &QLineEdit::textChanged, this, [this] { editDesignatorChange(); });
    connect(comboUnusedVREF, &QComboBox::currentIndexChanged, this, [this] { comboUnusedVREFChange(); });
    connect(checkStandardSize, &QCheckBox::toggled, this, [this] { checkStandardSizeClick(); });
    connect(checkCreateSymbol, &QCheckBox::toggled, this, [this] { checkCreateSymbolClick(); });
}

TFPGAToPCBWizardForm::~TFPGAToPCBWizardForm() = default;

// Keeps the slash, so a file name can be appended directly: "D:/work/Board.PrjPcb" gives
// "D:/work/". A path without a slash gives an empty folder, and the names built from it are then
// relative.
QString TFPGAToPCBWizardForm::PCBProjectFolder() const {
    const QString path = editPCBFileName->text();
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The order matters: defaults first, because LoadAnswers keeps the current field value for an
// answer that is not stored; then the stored answers; then the controls. A null project leaves an
// empty configuration list, an empty folder and the defaults.
void TFPGAToPCBWizardForm::LoadSettings() {
    // Adding the first item to an empty combo box selects it and emits a change. With signals
    // blocked, comboConfigurationChange does not run on a list that is still being filled.
    comboConfiguration->blockSignals(true);
    comboConfiguration->clear();
    const int32_t count = Project ? Project->GetConfigurationCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (TConfiguration* configuration = Project->GetConfiguration(i))
            comboConfiguration->addItem(configuration->Name);
    comboConfiguration->setCurrentIndex(count > 0 ? 0 : -1);
    comboConfiguration->blockSignals(false);

    const QString folder = Project ? QFileInfo(Project->GetFullPath()).path() + u'/' : QString();
    PCBProjectFileName = folder + QStringLiteral("PCB Project1.PrjPCB");
    SheetFileName.clear();
    SymbolFileName.clear();
    Designator = QStringLiteral("U1");
    UnusedInput = eUnusedAddNoERC;
    UnusedVREF = eUnusedAddNoERC;
    UnusedSpecial = eUnusedTieToIndividualPorts;
    UnusedIO = eUnusedAddNoERC;
    UseStandardSheetSize = true;
    UseMetric = true;
    Configuration = count > 0 ? Project->GetConfiguration(0) : nullptr;
    AssignPorts = true;
    ConfigurationName = QStringLiteral("PCB Configuration");
    ConstraintFileName = folder + QStringLiteral("PCB Constraints.Constraint");
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // Without a device manager the new-device box starts empty.
    DeviceName = manager ? manager->GetDefaultDevice() : QString();
    UsePowerPorts = true;
    UseVREFPowerPorts = true;
    // A new identifier is made on each load and is replaced if LoadAnswers finds a stored one, so
    // it stays the same between runs once saved.
    UniqueId = GenerateUniqueId();
    LoadAnswers();

    editPCBFileName->setText(PCBProjectFileName);
    editSheetFileName->setText(SheetFileName);
    editSymbolFileName->setText(SymbolFileName);
    editConfiguration->setText(ConfigurationName);
    editConstraintFileName->setText(ConstraintFileName);
    editNewDevice->setText(DeviceName);
    // Signals are blocked because editDesignatorChange would take the loaded designator for typing
    // and could rename the sheet files that were just set. PreviousDesignator is therefore brought
    // into line by hand, as the next real edit compares the file names with it.
    editDesignator->blockSignals(true);
    editDesignator->setText(Designator);
    editDesignator->blockSignals(false);
    PreviousDesignator = Designator;
    SelectOption(comboUnusedInput, UnusedInput);
    SelectOption(comboUnusedVREF, UnusedVREF);
    SelectOption(comboUnusedIO, UnusedIO);
    SelectOption(comboUnusedSpecial, UnusedSpecial);
    checkStandardSize->setChecked(UseStandardSheetSize);
    // Qt ignores clearing the checked button of an exclusive pair, so with UseMetric false it is
    // the second call, which checks Imperial, that makes the switch.
    radioMetric->setChecked(UseMetric);
    radioImperial->setChecked(!UseMetric);
    checkAssignPins->setChecked(AssignPorts);
    Check_Power->setChecked(UsePowerPorts);
    Check_VREFPower->setChecked(UseVREFPowerPorts);
    checkCreateSymbol->setChecked(CreateSymbol);

    if (Configuration) {
        const int index = comboConfiguration->findText(Configuration->Name);
        // The stored configuration is selected by name; if the list does not show it, the first
        // entry is taken.
        comboConfiguration->setCurrentIndex(index < 0 ? 0 : index);
        radioExistingConfig->setChecked(true);
    } else {
        radioNewConfig->setChecked(true);
    }
    // Called directly because the combo box emits nothing when the index stays the same, for
    // example 0 set to 0, and the device label would keep its initial text.
    comboConfigurationChange();
    // When the project's single configuration is the default one, there is nothing useful to
    // choose: a new configuration is preselected and the other radio button is disabled. A count
    // of 1 also proves that Project is not null.
    if (count == 1 && Project->GetConfiguration(0)->IsDefaultAllConstraints()) {
        radioNewConfig->setChecked(true);
        radioExistingConfig->setEnabled(false);
    }
    // These four calls set the enabled states once from the values just loaded. The signals do not
    // cover this: a check box that was already unchecked emits nothing when set to false, and its
    // dependent edit would stay enabled.
    EnableConfigurationControls();
    comboUnusedVREFChange();
    checkStandardSizeClick();
    checkCreateSymbolClick();
}

// Overlays the stored answers on the defaults already in the fields. Nothing changes without a
// project, without a stored section, or when the stored configuration name is not found in the
// project.
void TFPGAToPCBWizardForm::LoadAnswers() {
    if (!Project) return;
    TProject_OptionStorage& storage = Project->OptionStorage();
    if (!storage.SectionExists(cFPGAToPCBWizardSection)) return;
    const auto value = [&storage](const char* Name, const QString& Default) {
        return storage.GetExternalParameterValue(cFPGAToPCBWizardSection, QLatin1String(Name), Default);
    };
    const QString configuration = value("Configuration", QString());
    TConfiguration* named = Project->FindConfigurationByName(configuration);
    // Answers for a configuration that has gone are dropped as a whole.
    if (!named) return;
    // An unknown text becomes Ignore here, whereas a flag with unreadable text keeps its current
    // value.
    const auto option = [&value](const char* Name, uint8_t Current) {
        return UnusedPinOptionFromText(value(Name, UnusedPinOptionText(Current)));
    };
    const auto flag = [&value](const char* Name, bool Current) {
        return BoolOf(value(Name, BoolText(Current)), Current);
    };
    PCBProjectFileName = value("ProjectFileName", PCBProjectFileName);
    SheetFileName = value("SheetFileName", SheetFileName);
    SymbolFileName = value("SymbolFileName", SymbolFileName);
    Designator = value("Designator", Designator);
    UnusedInput = option("UnusedInput", UnusedInput);
    UnusedVREF = option("UnusedVREF", UnusedVREF);
    UnusedSpecial = option("UnusedSpecial", UnusedSpecial);
    UnusedIO = option("UnusedIO", UnusedIO);
    UseStandardSheetSize = flag("UseStandard", UseStandardSheetSize);
    UseMetric = flag("UseMetric", UseMetric);
    AssignPorts = flag("AssignPorts", AssignPorts);
    UsePowerPorts = flag("UsePowerPorts", UsePowerPorts);
    UseVREFPowerPorts = flag("UseVREFPowerPorts", UseVREFPowerPorts);
    CreateSymbol = flag("CreateSymbol", CreateSymbol);
    UniqueId = value("UniqueID", UniqueId);
    Configuration = named;
    if (configuration.isEmpty()) {
        Configuration = nullptr;
        ConfigurationName = value("ConfigName", ConfigurationName);
        ConstraintFileName = value("ConstraintFileName", ConstraintFileName);
        DeviceName = value("DeviceName", DeviceName);
    }
}

// Stores the fields, not the controls, so the fields have to be current first; ReadAnswers sees to
// that. The old section is cleared before the values are added, which leaves no entry from an
// earlier run behind.
void TFPGAToPCBWizardForm::SaveAnswers() {
    if (!Project) return;
    TProject_OptionStorage& storage = Project->OptionStorage();
    storage.BeginUpdate();
    storage.ClearExternalParameters(cFPGAToPCBWizardSection);
    const auto add = [&storage](const char* Name, const QString& Value) {
        storage.AddExternalParameter(cFPGAToPCBWizardSection, QLatin1String(Name), Value);
    };
    add("ProjectFileName", PCBProjectFileName);
    add("SheetFileName", SheetFileName);
    add("SymbolFileName", SymbolFileName);
    add("Designator", Designator);
    add("UnusedInput", UnusedPinOptionText(UnusedInput));
    add("UnusedVREF", UnusedPinOptionText(UnusedVREF));
    add("UnusedSpecial", UnusedPinOptionText(UnusedSpecial));
    add("UnusedIO", UnusedPinOptionText(UnusedIO));
    add("UseStandard", BoolText(UseStandardSheetSize));
    add("UseMetric", BoolText(UseMetric));
    add("AssignPorts", BoolText(AssignPorts));
    add("UsePowerPorts", BoolText(UsePowerPorts));
    add("UseVREFPowerPorts", BoolText(UseVREFPowerPorts));
    add("CreateSymbol", BoolText(CreateSymbol));
    add("UniqueID", UniqueId);
    // The name of a new configuration goes under the same key as an existing one. If the project
    // has a configuration of that name on the next run, LoadAnswers finds it and preselects it as
    // existing; if not, the stored answers are dropped.
    add("Configuration", Configuration ? Configuration->Name : ConfigurationName);
    storage.EndUpdate();
}

// Compares file names without their folders, so the same sheet name in another folder also
// matches. It reads the sheet edit, so LoadSettings must have run before.
void TFPGAToPCBWizardForm::OfferPreviousSettings(const QString& FileName) {
    if (!FileName.isEmpty() && StringsEqual(FileName, FileNamePart(editSheetFileName->text())))
        btnRunPrevious->show();
}

// Call it after the dialog has been accepted: it overwrites the fields and saves them at once.
// UniqueId has no control and keeps the value from LoadSettings.
void TFPGAToPCBWizardForm::ReadAnswers() {
    PCBProjectFileName = editPCBFileName->text();
    SheetFileName = editSheetFileName->text();
    Designator = editDesignator->text();
    UnusedInput = UnusedPinOptionFromText(comboUnusedInput->currentText());
    UnusedVREF = UnusedPinOptionFromText(comboUnusedVREF->currentText());
    UnusedIO = UnusedPinOptionFromText(comboUnusedIO->currentText());
    UnusedSpecial = UnusedPinOptionFromText(comboUnusedSpecial->currentText());
    UseStandardSheetSize = checkStandardSize->isChecked();
    UseMetric = radioMetric->isChecked();
    // Without a sheet symbol the name is stored empty, even if the disabled edit still shows one.
    SymbolFileName = checkCreateSymbol->isChecked() ? editSymbolFileName->text() : QString();
    if (radioExistingConfig->isChecked()) {
        Configuration =
            Project ? Project->FindConfigurationByName(comboConfiguration->currentText()) : nullptr;
        // For an existing configuration the device comes from the configuration itself, not from
        // the label on the page; the name and constraint file of a new configuration keep their
        // earlier values.
        DeviceName = Configuration ? Configuration->GetTargetDeviceName() : QString();
    } else {
        Configuration = nullptr;
        ConfigurationName = editConfiguration->text();
        ConstraintFileName = editConstraintFileName->text();
        DeviceName = editNewDevice->text();
    }
    AssignPorts = checkAssignPins->isChecked();
    UsePowerPorts = Check_Power->isChecked();
    UseVREFPowerPorts = Check_VREFPower->isChecked();
    CreateSymbol = checkCreateSymbol->isChecked();
    SaveAnswers();
}

void TFPGAToPCBWizardForm::EnableConfigurationControls() {
    const bool existing = radioExistingConfig->isChecked();
    for (QWidget* control : FExistingControls)
        control->setEnabled(existing);
    for (QWidget* control : FNewControls)
        control->setEnabled(!existing);
}

// Runs before the page turns. Writing OldPage back into NewPage keeps the user on the
// configuration page when the device manager does not know the device. Other page changes pass
// unchecked, and so does this one when there is no device manager.
void TFPGAToPCBWizardForm::WizardMainPageChanging(int OldPage, int& NewPage) {
    if (OldPage == 1 && NewPage == 2) {
        if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
            const QString device =
                radioExistingConfig->isChecked() ? labelDeviceName->text() : editNewDevice->text();
            if (!manager->GetDeviceInformation(device)) {
                ShowInfo(QStringLiteral("No valid device selected."));
                NewPage = OldPage;
            }
        }
    }
}

// Proposes names once the board project is known, so that the sheets land in its folder. Only
// empty edits are filled, which keeps typed or stored names when the user goes back and forth.
// With designator U1 the proposed names have the form that editDesignatorChange follows.
void TFPGAToPCBWizardForm::WizardMainPageChanged(int OldPage, int NewPage) {
    if (OldPage != 2 || NewPage != 3) return;
    const QString folder = PCBProjectFolder();
    if (editSheetFileName->text().isEmpty())
        editSheetFileName->setText(folder + QStringLiteral("FPGA_U1_Auto.SchDoc"));
    if (editSymbolFileName->text().isEmpty())
        editSymbolFileName->setText(folder + QStringLiteral("FPGA_U1_Manual.SchDoc"));
}

void TFPGAToPCBWizardForm::WizardMainFinshClick() {
    done(mrOk);
}

void TFPGAToPCBWizardForm::WizardMainCancelClick() {
    done(mrCancel);
}

// Gives the same result as Finish, without visiting the other pages; the controls still hold what
// LoadSettings put there.
void TFPGAToPCBWizardForm::btnRunPreviousClick() {
    done(mrOk);
}

// With no matching configuration the label keeps its previous text. That text is what
// WizardMainPageChanging checks as the device.
void TFPGAToPCBWizardForm::comboConfigurationChange() {
    TConfiguration* configuration =
        Project ? Project->FindConfigurationByName(comboConfiguration->currentText()) : nullptr;
    if (configuration) labelDeviceName->setText(configuration->GetTargetDeviceName());
}

void TFPGAToPCBWizardForm::radioConfigClick() {
    EnableConfigurationControls();
}

void TFPGAToPCBWizardForm::editNewDeviceButtonClick() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return;
    QByteArray filter;
    // The current text is passed in as the starting device; an empty answer leaves the edit as it
    // was.
    const QString chosen = manager->ChoosePhysicalDevice(editNewDevice->text(), filter.data());
    if (!chosen.isEmpty()) editNewDevice->setText(chosen);
}

void TFPGAToPCBWizardForm::editConstraintFileNameButtonClick() {
    const QString chosen = RunSaveFileDialog(QStringLiteral("Select Constraint File Name..."),
                                             QStringLiteral("Constraint Files (*.Constraint)|*.Constraint"),
                                             QStringLiteral("Constraint"), editConstraintFileName->text());
    if (!chosen.isEmpty()) editConstraintFileName->setText(chosen);
}

void TFPGAToPCBWizardForm::editPCBFileNameClick() {
    const QString chosen = RunSaveFileDialog(QStringLiteral("Select PCB Project File Name..."),
                                             QStringLiteral("PCB Project Files (*.PrjPcb)|*.PrjPcb"),
                                             QStringLiteral("PrjPcb"), editPCBFileName->text());
    if (!chosen.isEmpty()) editPCBFileName->setText(chosen);
}

// Shared by the main sheet and the symbol sheet; the caller passes the edit to be read and
// updated. An empty result changes nothing.
void TFPGAToPCBWizardForm::editSchFileNameClick(TXPButtonEdit* Edit) {
    const QString chosen = RunSaveFileDialog(QStringLiteral("Select Schematic File Name..."),
                                             QStringLiteral("Schematic Files (*.SchDoc)|*.SchDoc"),
                                             QStringLiteral("SchDoc"), Edit->text());
    if (!chosen.isEmpty()) Edit->setText(chosen);
}

// Renames the sheets along with the designator as long as they still have generated names. With U1
// before and U12 now, "FPGA_U1_Auto.SchDoc" becomes "FPGA_U12_Auto.SchDoc" in the board project's
// folder; a name the user chose does not match and is left alone.
void TFPGAToPCBWizardForm::editDesignatorChange() {
    const QString designator = editDesignator->text();
    const QString folder = PCBProjectFolder();
    const auto follow = [&](TXPButtonEdit* Edit, const QString& Suffix) {
        if (StringsEqual(FileNamePart(Edit->text()), QStringLiteral("FPGA_") + PreviousDesignator + Suffix))
            Edit->setText(folder + QStringLiteral("FPGA_") + designator + Suffix);
    };
    follow(editSheetFileName, QStringLiteral("_Auto.SchDoc"));
    follow(editSymbolFileName, QStringLiteral("_Manual.SchDoc"));
    // Must come last, since both calls above compare with the old designator. The signal fires on
    // each keystroke, so the value moves on step by step.
    PreviousDesignator = designator;
}

// Power ports matter just where VREF pins are tied to one port or to one per bank. In the other
// cases the box is disabled but keeps its tick, and ReadAnswers still reads it.
void TFPGAToPCBWizardForm::comboUnusedVREFChange() {
    const uint8_t option = UnusedPinOptionFromText(comboUnusedVREF->currentText());
    Check_VREFPower->setEnabled(option == eUnusedTieToSinglePort || option == eUnusedTieToPortsByBank);
}

void TFPGAToPCBWizardForm::checkStandardSizeClick() {
    radioMetric->setEnabled(checkStandardSize->isChecked());
    radioImperial->setEnabled(checkStandardSize->isChecked());
}

void TFPGAToPCBWizardForm::checkCreateSymbolClick() {
    editSymbolFileName->setEnabled(checkCreateSymbol->isChecked());
}

} // namespace atlasdesk
