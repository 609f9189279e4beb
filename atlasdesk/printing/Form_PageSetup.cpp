/*
 * Builds the page setup dialog in code and moves the page options of one output configuration into
 * its fields and back. ShowPageSetupDialog drives a session: it fills the form with BeforeShow,
 * runs it modally, then writes the fields back with Apply and returns the action the user chose.
 * The form itself neither prints nor previews; its buttons record an action code and close it, so
 * the caller acts on that code. The printer setup button is the exception, as it opens the print
 * dialog on top and reloads the form afterwards. BeforeShow has to come before the form is shown,
 * since the constructor creates the fields without loading the options into them.
 */
#include "atlasdesk/printing/Form_PageSetup.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/Form_Printer.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// The spin box rounds to two decimals and forces values into 0.01 to 1000, so an option of 0 is
// shown as 0.01 and Apply stores that 0.01. A scale or correction taken from here is therefore
// never zero or negative.
QDoubleSpinBox* DecimalField(const char* Name, QWidget* Owner) {
    auto* field = new QDoubleSpinBox(Owner);
    field->setObjectName(QLatin1String(Name));
    field->setDecimals(2);
    field->setRange(0.01, 1000.0);
    field->setSingleStep(0.1);
    return field;
}

QSpinBox* WholeField(const char* Name, QWidget* Owner) {
    auto* field = new QSpinBox(Owner);
    field->setObjectName(QLatin1String(Name));
    // A new QSpinBox stops at 0 and 99; offsets may be negative and much larger, so the range is
    // widened before BeforeShow sets a value.
    field->setRange(-100000, 100000);
    return field;
}

// A label whose accelerator reaches the field.
QLabel* LabelFor(const QString& Caption, QWidget* Field, QWidget* Owner) {
    auto* label = new QLabel(Caption, Owner);
    label->setBuddy(Field);
    return label;
}

// Radio buttons with the same parent exclude one another, so Owner decides the group. Orientation
// and color set stay independent because each has its own group box as parent.
QRadioButton* Radio(const QString& Caption, const char* Name, QWidget* Owner) {
    auto* radio = new QRadioButton(Caption, Owner);
    radio->setObjectName(QLatin1String(Name));
    return radio;
}

QPushButton* Button(const QString& Caption, const char* Name, QWidget* Owner) {
    auto* button = new QPushButton(Caption, Owner);
    button->setObjectName(QLatin1String(Name));
    return button;
}

} // namespace

// A Buttons mask of 0 is replaced by 3, so a caller without a preference still gets optional
// buttons. The mask is tested bit by bit in BeforeShow; "Close" is not subject to it.
TPageSetupForm::TPageSetupForm(TOutputConfiguration& Configuration, uint8_t Buttons, QWidget* Owner)
    : TServerDialog(Owner)
    , FConfiguration(Configuration)
    , FButtons(Buttons == 0 ? 3 : Buttons) {
    setObjectName(QStringLiteral("PageSetupForm"));
    setWindowTitle(QStringLiteral("Page Setup"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* paper = new QGroupBox(QStringLiteral("Printer Paper "), this);
    auto* paperGrid = new QGridLayout(paper);
    ComboBox_PaperSize = new QComboBox(paper);
    ComboBox_PaperSize->setObjectName(QStringLiteral("ComboBox_PaperSize"));
    paperGrid->addWidget(LabelFor(QStringLiteral("Si&ze:"), ComboBox_PaperSize, paper), 0, 0);
    paperGrid->addWidget(ComboBox_PaperSize, 0, 1);
    Radio_Portrait = Radio(QStringLiteral("Por&trait"), "Radio_Portrait", paper);
    Radio_Landscape = Radio(QStringLiteral("&Landscape"), "Radio_Landscape", paper);
    paperGrid->addWidget(Radio_Portrait, 1, 0, 1, 2);
    paperGrid->addWidget(Radio_Landscape, 2, 0, 1, 2);
    left->addWidget(paper);

    auto* scaling = new QGroupBox(QStringLiteral("Scaling"), this);
    auto* scalingGrid = new QGridLayout(scaling);
    scalingGrid->addWidget(new QLabel(QStringLiteral("Scale Mode"), scaling), 0, 0);
    ComboBox_ScaleMode = new QComboBox(scaling);
    ComboBox_ScaleMode->setObjectName(QStringLiteral("ComboBox_ScaleMode"));
    // The order of the items matters: the index is stored as PrintScaleMode and compared with
    // eScaledPrint in ApplyEnableRule. A new mode also needs the clamp in BeforeShow widened.
    ComboBox_ScaleMode->addItems({QStringLiteral("Scaled Print"), QStringLiteral("Fit Document On Page")});
    scalingGrid->addWidget(ComboBox_ScaleMode, 0, 1);
    Edit_Scale = DecimalField("Edit_Scale", scaling);
    scalingGrid->addWidget(LabelFor(QStringLiteral("&Scale:"), Edit_Scale, scaling), 1, 0);
    scalingGrid->addWidget(Edit_Scale, 1, 1);
    left->addWidget(scaling);

    auto* corrections = new QGroupBox(QStringLiteral("Corrections"), this);
    auto* correctionsGrid = new QGridLayout(corrections);
    Edit_XCorrection = DecimalField("Edit_XCorrection", corrections);
    correctionsGrid->addWidget(LabelFor(QStringLiteral("&X"), Edit_XCorrection, corrections), 0, 0);
    correctionsGrid->addWidget(Edit_XCorrection, 0, 1);
    Edit_YCorrection = DecimalField("Edit_YCorrection", corrections);
    correctionsGrid->addWidget(LabelFor(QStringLiteral("&Y"), Edit_YCorrection, corrections), 0, 2);
    correctionsGrid->addWidget(Edit_YCorrection, 0, 3);
    left->addWidget(corrections);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto* marginsGrid = new QGridLayout(margins);
    Edit_Horizontal = WholeField("Edit_Horizontal", margins);
    marginsGrid->addWidget(LabelFor(QStringLiteral("&Horizontal:"), Edit_Horizontal, margins), 0, 0);
    marginsGrid->addWidget(Edit_Horizontal, 0, 1);
    CheckBox_CenterHorizontal = new QCheckBox(QStringLiteral("&Center"), margins);
    CheckBox_CenterHorizontal->setObjectName(QStringLiteral("CheckBox_CenterHorizontal"));
    marginsGrid->addWidget(CheckBox_CenterHorizontal, 0, 2);
    Edit_Vertical = WholeField("Edit_Vertical", margins);
    marginsGrid->addWidget(LabelFor(QStringLiteral("&Vertical:"), Edit_Vertical, margins), 1, 0);
    marginsGrid->addWidget(Edit_Vertical, 1, 1);
    CheckBox_CenterVertical = new QCheckBox(QStringLiteral("C&enter"), margins);
    CheckBox_CenterVertical->setObjectName(QStringLiteral("CheckBox_CenterVertical"));
    marginsGrid->addWidget(CheckBox_CenterVertical, 1, 2);
    right->addWidget(margins);

    auto* colors = new QGroupBox(QStringLiteral("Color Set"), this);
    auto* colorsLayout = new QHBoxLayout(colors);
    Radio_Color = Radio(QStringLiteral("Color"), "Radio_Color", colors);
    Radio_Gray = Radio(QStringLiteral("&Gray"), "Radio_Gray", colors);
    Radio_Mono = Radio(QStringLiteral("Mono"), "Radio_Mono", colors);
    for (QRadioButton* radio : {Radio_Color, Radio_Gray, Radio_Mono})
        colorsLayout->addWidget(radio);
    right->addWidget(colors);

    auto* buttons = new QGridLayout;
    Button_Close = Button(QStringLiteral("Close"), "Button_Close", this);
    Button_Close->setDefault(true);
    Button_PrinterSetup = Button(QStringLiteral("Printer Setup..."), "Button_PrinterSetup", this);
    Button_Print = Button(QStringLiteral("&Print"), "Button_Print", this);
    Button_Preview = Button(QStringLiteral("Pre&view"), "Button_Preview", this);
    Button_Advanced = Button(QStringLiteral("Advanced..."), "Button_Advanced", this);
    buttons->addWidget(Button_Print, 0, 0);
    buttons->addWidget(Button_Preview, 0, 1);
    buttons->addWidget(Button_PrinterSetup, 1, 0);
    buttons->addWidget(Button_Advanced, 1, 1);
    buttons->addWidget(Button_Close, 2, 1);
    right->addStretch();
    right->addLayout(buttons);
    layout->addLayout(right);

    connect(Button_Close, &QPushButton::clicked, this, [this] { Choose(ePageSetupAction_Close); });
    connect(Button_Print, &QPushButton::clicked, this, [this] { Choose(ePageSetupAction_Print); });
    connect(Button_Preview, &QPushButton::clicked, this, [this] { Choose(ePageSetupAction_Preview); });
    connect(Button_Advanced, &QPushButton::clicked, this, [this] { Choose(ePageSetupAction_Advanced); });
    connect(Button_PrinterSetup, &QPushButton::clicked, this, [this] { Button_PrinterSetupClick(); });
    // The clicked signal comes from the user's action and not from setChecked, so loading the form
    // does not write an orientation. A click stores it at once, without waiting for Apply.
    connect(Radio_Portrait, &QRadioButton::clicked, this, [this] {
        FConfiguration.PageOptions.Orientation = 1;
        ApplyEnableRule();
    });
    connect(Radio_Landscape, &QRadioButton::clicked, this, [this] {
        FConfiguration.PageOptions.Orientation = 2;
        ApplyEnableRule();
    });
    // Unlike clicked, these three signals also fire when code changes the value, which is why
    // BeforeShow blocks them while loading.
    connect(ComboBox_ScaleMode, &QComboBox::currentIndexChanged, this, [this] { ApplyEnableRule(); });
    connect(CheckBox_CenterHorizontal, &QCheckBox::toggled, this, [this] { ApplyEnableRule(); });
    connect(CheckBox_CenterVertical, &QCheckBox::toggled, this, [this] { ApplyEnableRule(); });
    Loaded();
}

// The action is recorded before accept() ends the modal loop, because ShowPageSetupDialog reads it
// afterwards to decide whether to apply the fields.
void TPageSetupForm::Choose(int32_t Action) {
    FAction = Action;
    accept();
}

void TPageSetupForm::reject() {
    // Escape is "Close", which applies the values; Enter reaches "Close" as the default.
    Choose(ePageSetupAction_Close);
}

// Scale and corrections count only for a scaled print, and an offset only while its direction is
// not centered. Disabled fields keep their values, and Apply still stores them, so switching the
// mode back and forth loses nothing.
void TPageSetupForm::ApplyEnableRule() {
    const bool scaled = ComboBox_ScaleMode->currentIndex() == TPageOptions::eScaledPrint;
    for (QWidget* field : {static_cast<QWidget*>(Edit_Scale), static_cast<QWidget*>(Edit_XCorrection),
                           static_cast<QWidget*>(Edit_YCorrection)})
        field->setEnabled(scaled);
    Edit_Horizontal->setEnabled(!CheckBox_CenterHorizontal->isChecked());
    Edit_Vertical->setEnabled(!CheckBox_CenterVertical->isChecked());
}

// Also runs again after the print dialog, so it must be repeatable: each field is set anew from
// the options, and the paper list is rebuilt.
void TPageSetupForm::BeforeShow() {
    const TPageOptions& options = FConfiguration.PageOptions;
    Button_Print->setVisible(FButtons & ePageSetup_Print);
    Button_Preview->setVisible(FButtons & ePageSetup_Preview);
    Button_PrinterSetup->setVisible(FButtons & ePageSetup_PrinterSetup);
    Button_Advanced->setVisible(FButtons & ePageSetup_Advanced);
    // Visibility follows the caller's mask and enabling follows the output's capability, so the
    // button can be visible but grayed.
    Button_Advanced->setEnabled(FConfiguration.HasCapability(eOutputCanPropertiesForm));
    const QString output =
        FConfiguration.PredefinedOutput ? FConfiguration.PredefinedOutput->Name : FConfiguration.Name;
    setWindowTitle(output + QStringLiteral(" Properties"));
    {
        // With the signals blocked, the enable rule does not run on half-loaded fields; the single
        // call at the end covers all three controls.
        const QSignalBlocker h(CheckBox_CenterHorizontal), v(CheckBox_CenterVertical), m(ComboBox_ScaleMode);
        CheckBox_CenterHorizontal->setChecked(options.CenterHorizontal);
        CheckBox_CenterVertical->setChecked(options.CenterVertical);
        // A stored mode outside the list is pulled to the nearest item, for example 5 to 1 and -1
        // to 0, and Apply then stores the pulled value.
        ComboBox_ScaleMode->setCurrentIndex(std::clamp(options.PrintScaleMode, 0, 1));
    }
    Edit_Scale->setValue(options.PrintScale);
    Edit_XCorrection->setValue(options.XCorrection);
    Edit_YCorrection->setValue(options.YCorrection);
    Edit_Vertical->setValue(options.BottomOffset);
    Edit_Horizontal->setValue(options.LeftOffset);
    (options.PrintKind == 2   ? Radio_Mono
     : options.PrintKind == 1 ? Radio_Gray
                              : Radio_Color)
        ->setChecked(true);
    // Any orientation other than 1 or 2 leaves both buttons as they are.
    if (options.Orientation == 2)
        Radio_Landscape->setChecked(true);
    else if (options.Orientation == 1)
        Radio_Portrait->setChecked(true);
    ComboBox_PaperSize->clear();
    const TOutputGroup* group = FConfiguration.Group;
    TEnhancedPrinterSet& set = GetEnhancedPrinterSet();
    // The group's target printer takes precedence over the default printer. When the set has no
    // printer of the resulting name, the paper list stays empty.
    const QString name =
        group && !group->TargetPrinter.isEmpty() ? group->TargetPrinter : set.DefaultPrinterName();
    if (TEnhancedPrinter* printer = set.FindByName(name)) {
        QStringList papers;
        printer->LoadPrinterInfo();
        printer->GetPaperNames(papers);
        ComboBox_PaperSize->addItems(papers);
        // The comparison ignores case, and the last of several equal names wins. Without a match
        // the box stays on the first paper, which it selected when the list was filled.
        for (int i = 0; i < ComboBox_PaperSize->count(); ++i)
            if (ComboBox_PaperSize->itemText(i).compare(options.PaperKind, Qt::CaseInsensitive) == 0)
                ComboBox_PaperSize->setCurrentIndex(i);
    }
    ApplyEnableRule();
}

// Copies the fields into the configuration's options and marks them as set. It can run several
// times in one session, as it does before the print dialog and again at the end.
void TPageSetupForm::Apply() {
    TPageOptions& options = FConfiguration.PageOptions;
    options.CenterHorizontal = CheckBox_CenterHorizontal->isChecked();
    options.CenterVertical = CheckBox_CenterVertical->isChecked();
    options.PrintScale = Edit_Scale->value();
    options.XCorrection = Edit_XCorrection->value();
    options.YCorrection = Edit_YCorrection->value();
    options.BottomOffset = Edit_Vertical->value();
    options.LeftOffset = Edit_Horizontal->value();
    options.PrintScaleMode = ComboBox_ScaleMode->currentIndex();
    options.PrintKind = Radio_Mono->isChecked() ? 2 : Radio_Gray->isChecked() ? 1 : 0;
    // With neither button checked, the stored orientation is kept.
    if (Radio_Landscape->isChecked()) options.Orientation = 2;
    if (Radio_Portrait->isChecked()) options.Orientation = 1;
    // The index is -1 when no papers were listed; the stored paper name then survives instead of
    // being overwritten by an empty one. Names are cut to 255 characters.
    if (ComboBox_PaperSize->currentIndex() >= 0)
        options.PaperKind = ComboBox_PaperSize->currentText().left(255);
    FConfiguration.PageOptionsSet = true;
}

// The edits are stored first because the print dialog works on the same page options and
// BeforeShow reloads from them; otherwise unsaved edits would be lost. A configuration without a
// group has its edits stored but opens no dialog.
void TPageSetupForm::Button_PrinterSetupClick() {
    Apply();
    if (!FConfiguration.Group) return;
    if (ShowPrintDialog(*FConfiguration.Group, ePrintDialog_All, &FConfiguration.PageOptions)) BeforeShow();
}

// Apply has to follow the modal loop and precede the return, so that a caller that prints or
// previews on the returned action finds the new options in Configuration.
int32_t ShowPageSetupDialog(TOutputConfiguration& Configuration, uint8_t Buttons) {
    TPageSetupForm form(Configuration, Buttons);
    form.BeforeShow();
    form.ShowModal();
    if (form.Action() != ePageSetupAction_None) form.Apply();
    return form.Action();
}

} // namespace atlasdesk
