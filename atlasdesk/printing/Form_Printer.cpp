#include "atlasdesk/printing/Form_Printer.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QLabel* AddLabel(QGridLayout* Grid, int Row, const QString& Caption, const char* ValueName, QWidget* Owner) {
    Grid->addWidget(new QLabel(Caption, Owner), Row, 0);
    auto* value = new QLabel(Owner);
    value->setObjectName(QLatin1String(ValueName));
    Grid->addWidget(value, Row, 1);
    return value;
}

QSpinBox* NumberField(const char* Name, QWidget* Owner) {
    auto* field = new QSpinBox(Owner);
    field->setObjectName(QLatin1String(Name));
    field->setRange(1, 1000);
    field->setValue(1);
    return field;
}

// The two pages of the copies group: stacked in order when collated, interleaved when not.
QPixmap CollatePicture(bool Collated) {
    QPixmap picture(72, 36);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const char* const order = Collated ? "1212" : "1122";
    for (int i = 0; i < 4; ++i) {
        const QRect page(4 + i * 16, 6 + (i % 2) * 4, 14, 20);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawRect(page);
        painter.drawText(page, Qt::AlignCenter, QString(QLatin1Char(order[i])));
    }
    return picture;
}

// A control the options set leaves off is shown greyed as well.
void Offer(QWidget* Control, bool On) {
    Control->setEnabled(On);
    if (!On) Control->setStyleSheet(QStringLiteral("color: silver"));
}

} // namespace

TPrinterPropertiesForm::TPrinterPropertiesForm(TOutputGroup& Group, TPrintRange& Range,
                                               TPageOptions* PageOptions, uint8_t Options, QWidget* Owner)
    : TServerDialog(Owner)
    , FGroup(Group)
    , FRange(Range)
    , FPageOptions(PageOptions)
    , FOptions(Options) {
    setObjectName(QStringLiteral("PrinterPropertiesForm"));
    setWindowTitle(QStringLiteral("Printer Configuration for [") + Group.Name + u']');
    auto* layout = new QVBoxLayout(this);

    auto* printer = new QGroupBox(QStringLiteral(" Printer "), this);
    auto* printerGrid = new QGridLayout(printer);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printer);
    printerGrid->addWidget(nameLabel, 0, 0);
    ComboBox_Printer = new QComboBox(printer);
    nameLabel->setBuddy(ComboBox_Printer);
    ComboBox_Printer->setObjectName(QStringLiteral("ComboBox_Printer"));
    printerGrid->addWidget(ComboBox_Printer, 0, 1);
    Label_Status = AddLabel(printerGrid, 1, QStringLiteral("Status:"), "Label_Status", printer);
    Label_Type = AddLabel(printerGrid, 2, QStringLiteral("Type:"), "Label_Type", printer);
    Label_Where = AddLabel(printerGrid, 3, QStringLiteral("Where:"), "Label_Where", printer);
    Label_Comment = AddLabel(printerGrid, 4, QStringLiteral("Comment:"), "Label_Comment", printer);
    auto* printerButtons = new QVBoxLayout;
    Button_Properties = new QPushButton(QStringLiteral("&Properties"), printer);
    Button_Properties->setObjectName(QStringLiteral("Button_Properties"));
    Button_RetrieveDefaults = new QPushButton(QStringLiteral("&Retrieve Defaults"), printer);
    Button_RetrieveDefaults->setObjectName(QStringLiteral("Button_RetrieveDefaults"));
    Button_SetDefaults = new QPushButton(QStringLiteral("&Set Defaults"), printer);
    Button_SetDefaults->setObjectName(QStringLiteral("Button_SetDefaults"));
    for (QPushButton* button : {Button_Properties, Button_RetrieveDefaults, Button_SetDefaults})
        printerButtons->addWidget(button);
    printerButtons->addStretch();
    printerGrid->addLayout(printerButtons, 0, 2, 5, 1);
    printerGrid->setColumnStretch(1, 1);
    layout->addWidget(printer);

    auto* middle = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral(" Print &Range"), this);
    auto* rangeGrid = new QGridLayout(range);
    Radio_AllPages = new QRadioButton(QStringLiteral("&All Pages"), range);
    Radio_AllPages->setObjectName(QStringLiteral("Radio_AllPages"));
    Radio_CurrentPage = new QRadioButton(QStringLiteral("Curr&ent Page"), range);
    Radio_CurrentPage->setObjectName(QStringLiteral("Radio_CurrentPage"));
    Radio_Pages = new QRadioButton(QStringLiteral("Pa&ges"), range);
    Radio_Pages->setObjectName(QStringLiteral("Radio_Pages"));
    Edit_From = NumberField("Edit_From", range);
    Edit_To = NumberField("Edit_To", range);
    rangeGrid->addWidget(Radio_AllPages, 0, 0, 1, 4);
    rangeGrid->addWidget(Radio_CurrentPage, 1, 0, 1, 4);
    rangeGrid->addWidget(Radio_Pages, 2, 0);
    auto* fromLabel = new QLabel(QStringLiteral("&From:"), range);
    fromLabel->setBuddy(Edit_From);
    auto* toLabel = new QLabel(QStringLiteral("&To:"), range);
    toLabel->setBuddy(Edit_To);
    rangeGrid->addWidget(fromLabel, 2, 1);
    rangeGrid->addWidget(Edit_From, 2, 2);
    rangeGrid->addWidget(toLabel, 2, 3);
    rangeGrid->addWidget(Edit_To, 2, 4);
    middle->addWidget(range);
    auto* copies = new QGroupBox(QStringLiteral(" Copies"), this);
    auto* copiesGrid = new QGridLayout(copies);
    auto* copiesLabel = new QLabel(QStringLiteral("Number of &copies:"), copies);
    copiesLabel->setObjectName(QStringLiteral("Label_Copies"));
    Edit_Copies = NumberField("Edit_Copies", copies);
    copiesLabel->setBuddy(Edit_Copies);
    CheckBox_Collate = new QCheckBox(QStringLiteral("C&ollate"), copies);
    CheckBox_Collate->setObjectName(QStringLiteral("CheckBox_Collate"));
    Image_Collate = new QLabel(copies);
    Image_Collate->setObjectName(QStringLiteral("Image_Collate"));
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(Edit_Copies, 0, 1);
    copiesGrid->addWidget(Image_Collate, 1, 0);
    copiesGrid->addWidget(CheckBox_Collate, 1, 1);
    middle->addWidget(copies);
    layout->addLayout(middle);

    auto* lower = new QHBoxLayout;
    auto* what = new QGroupBox(QStringLiteral(" Print &What "), this);
    auto* whatLayout = new QVBoxLayout(what);
    ComboBox_PrintWhat = new QComboBox(what);
    ComboBox_PrintWhat->setObjectName(QStringLiteral("ComboBox_PrintWhat"));
    ComboBox_PrintWhat->addItems({QStringLiteral("Print All Valid Documents"),
                                  QStringLiteral("Print Active Document"), QStringLiteral("Print Selection"),
                                  QStringLiteral("Print Screen Region")});
    whatLayout->addWidget(ComboBox_PrintWhat);
    lower->addWidget(what);
    auto* job = new QGroupBox(QStringLiteral(" Printer Options"), this);
    auto* jobLayout = new QVBoxLayout(job);
    auto* jobLabel = new QLabel(QStringLiteral("Printer &Job Options:"), job);
    jobLabel->setObjectName(QStringLiteral("Label_JobOptions"));
    ComboBox_JobOptions = new QComboBox(job);
    ComboBox_JobOptions->setObjectName(QStringLiteral("ComboBox_JobOptions"));
    ComboBox_JobOptions->addItems(
        {QStringLiteral("Print as a single printer job"), QStringLiteral("Print as multiple printer jobs")});
    jobLabel->setBuddy(ComboBox_JobOptions);
    jobLayout->addWidget(jobLabel);
    jobLayout->addWidget(ComboBox_JobOptions);
    lower->addWidget(job);
    layout->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_OK = new QPushButton(QStringLiteral("OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QComboBox* combo : {ComboBox_Printer, ComboBox_PrintWhat, ComboBox_JobOptions})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { RefreshPrinterLabels(); });
    connect(Button_Properties, &QPushButton::clicked, this, [this] { Button_PropertiesClick(); });
    connect(Button_SetDefaults, &QPushButton::clicked, this, [this] { Button_SetDefaultsClick(); });
    connect(Button_RetrieveDefaults, &QPushButton::clicked, this, [this] { Button_RetrieveDefaultsClick(); });
    connect(Edit_From, &QSpinBox::valueChanged, this, [this] { Edit_FromChange(); });
    connect(Edit_To, &QSpinBox::valueChanged, this, [this] { Edit_ToChange(); });
    connect(CheckBox_Collate, &QCheckBox::toggled, this, [this] { ShowCollatePicture(); });

    Button_OK->setVisible(FOptions & ePrintDialog_OK);
    Button_Cancel->setVisible(FOptions & ePrintDialog_Cancel);
    Offer(what, FOptions & ePrintDialog_PrintWhat);
    for (QWidget* control : {static_cast<QWidget*>(Radio_AllPages), static_cast<QWidget*>(Radio_CurrentPage),
                             static_cast<QWidget*>(Radio_Pages)})
        Offer(control, FOptions & ePrintDialog_Range);
    for (QWidget* control : {static_cast<QWidget*>(copiesLabel), static_cast<QWidget*>(Edit_Copies),
                             static_cast<QWidget*>(CheckBox_Collate)})
        Offer(control, FOptions & ePrintDialog_Copies);
    for (QWidget* control : {static_cast<QWidget*>(jobLabel), static_cast<QWidget*>(ComboBox_JobOptions)})
        Offer(control, FOptions & ePrintDialog_JobOptions);
    Loaded();
}

void TPrinterPropertiesForm::ShowCollatePicture() {
    Image_Collate->setPixmap(CollatePicture(CheckBox_Collate->isChecked()));
}

void TPrinterPropertiesForm::BeforeShow() {
    const TEnhancedPrinterSet& set = GetEnhancedPrinterSet();
    {
        const QSignalBlocker blocker(ComboBox_Printer);
        ComboBox_Printer->clear();
        QStringList names;
        set.FillNames(names);
        ComboBox_Printer->addItems(names);
    }
    if (FGroup.TargetPrinter.isEmpty() || !set.FindByName(FGroup.TargetPrinter))
        FGroup.TargetPrinter = set.DefaultPrinterName();
    if (set.Count() == 0) {
        ShowError(QStringLiteral("No Printers Installed"), QStringLiteral("Error"));
        return;
    }
    ComboBox_Printer->setCurrentIndex(std::max(0, ComboBox_Printer->findText(FGroup.TargetPrinter)));
    const TPrinterOptions& options = FGroup.PrinterOptions();
    CheckBox_Collate->setChecked(options.Collate == 1);
    ShowCollatePicture();
    if (FRange.PageCount != 0) {
        Edit_From->setMaximum(FRange.PageCount);
        Edit_To->setMaximum(FRange.PageCount);
        FRange.FirstPage = std::min(FRange.FirstPage, FRange.PageCount);
        FRange.LastPage = std::min(FRange.LastPage, FRange.PageCount);
    }
    {
        const QSignalBlocker from(Edit_From), to(Edit_To);
        Edit_From->setValue(FRange.FirstPage);
        Edit_To->setValue(FRange.LastPage);
    }
    Edit_Copies->setValue(options.Copies);
    ComboBox_JobOptions->setCurrentIndex(std::clamp(FRange.JobMode, 0, 1));
    ComboBox_PrintWhat->setCurrentIndex(std::clamp(options.PrintWhat, 0, 3));
    if (!FRange.AllowPageRange && FRange.Kind == 2) FRange.Kind = 0;
    if (!FRange.AllowCurrentPage && FRange.Kind == 1) FRange.Kind = 0;
    (FRange.Kind == 2   ? Radio_Pages
     : FRange.Kind == 1 ? Radio_CurrentPage
                        : Radio_AllPages)
        ->setChecked(true);
    if (!FRange.AllowPageRange)
        for (QWidget* control : {static_cast<QWidget*>(Radio_Pages), static_cast<QWidget*>(Edit_From),
                                 static_cast<QWidget*>(Edit_To)})
            control->setEnabled(false);
    if (!FRange.AllowCurrentPage) Radio_CurrentPage->setEnabled(false);
    RefreshPrinterLabels();
}

void TPrinterPropertiesForm::RefreshPrinterLabels() {
    TEnhancedPrinter* printer = GetEnhancedPrinterSet().FindByName(ComboBox_Printer->currentText());
    if (printer) printer->LoadPrinterInfo();
    Label_Status->setText(printer ? printer->GetStatusText() : QString());
    Label_Type->setText(printer ? printer->Name : QString());
    Label_Where->setText(printer ? printer->GetLocation() : QString());
    Label_Comment->setText(printer ? printer->GetComment() : QString());
    Button_Properties->setEnabled(printer != nullptr);
    const QString reason = TEnhancedPrinterSet::DefaultsUnavailableReason(ComboBox_Printer->currentText());
    for (QPushButton* button : {Button_SetDefaults, Button_RetrieveDefaults}) {
        button->setEnabled(reason.isEmpty());
        button->setToolTip(reason);
    }
}

void TPrinterPropertiesForm::Button_PropertiesClick() {
    TEnhancedPrinter* printer = GetEnhancedPrinterSet().FindByName(ComboBox_Printer->currentText());
    if (!printer) return;
    setEnabled(false);
    struct TEnable {
        TPrinterPropertiesForm* Form;
        ~TEnable() {
            Form->setEnabled(true);
            Form->activateWindow();
        }
    } enable{this};
    TPageOptions* page = FPageOptions;
    if (!page && FGroup.OutputerCount() > 0) page = &FGroup.Outputer(0)->PageOptions;
    // The printer's settings start from the group's with the copies as the dialog shows them.
    TPrinterOptions shown = FGroup.PrinterOptions();
    shown.Copies = Edit_Copies->value();
    shown.Collate = CheckBox_Collate->isChecked() ? 1 : 0;
    printer->ApplyOptions(&shown, page);
    if (!printer->ShowPropertiesDialog()) return;
    TPrinterOptions& options = FGroup.PrinterOptions();
    if (page) printer->ReadPageOptions(*page);
    printer->ReadPrinterOptions(options);
    Edit_Copies->setValue(options.Copies);
    CheckBox_Collate->setChecked(options.Collate == 1);
    RefreshPrinterLabels();
}

void TPrinterPropertiesForm::Button_SetDefaultsClick() {
    if (!ConfirmNoYes(QStringLiteral("This action will set the default settings for this printer for all "
                                     "applications.\rDo you wish to continue?")))
        return;
    std::map<QString, QString> options{{QStringLiteral("copies"), QString::number(Edit_Copies->value())},
                                       {QStringLiteral("collate"), CheckBox_Collate->isChecked()
                                                                       ? QStringLiteral("true")
                                                                       : QStringLiteral("false")}};
    if (FPageOptions) {
        if (!FPageOptions->PaperKind.isEmpty()) options[QStringLiteral("media")] = FPageOptions->PaperKind;
        if (FPageOptions->Orientation == 1 || FPageOptions->Orientation == 2)
            options[QStringLiteral("orientation-requested")] = FPageOptions->Orientation == 2 ? "4" : "3";
    }
    if (!TEnhancedPrinterSet::SetUserDefaults(ComboBox_Printer->currentText(), options))
        ShowError(QStringLiteral("The defaults of %1 could not be set.").arg(ComboBox_Printer->currentText()),
                  QStringLiteral("Error"));
}

void TPrinterPropertiesForm::Button_RetrieveDefaultsClick() {
    if (!ConfirmNoYes(
            QStringLiteral("This action will override the current setting for this printer with the "
                           "system default settings.\rDo you wish to continue?")))
        return;
    const std::map<QString, QString> options =
        TEnhancedPrinterSet::UserDefaults(ComboBox_Printer->currentText());
    if (const auto copies = options.find(QStringLiteral("copies")); copies != options.end())
        Edit_Copies->setValue(copies->second.toInt());
    if (const auto collate = options.find(QStringLiteral("collate")); collate != options.end())
        CheckBox_Collate->setChecked(collate->second.compare(QStringLiteral("true"), Qt::CaseInsensitive) ==
                                     0);
    if (!FPageOptions) return;
    if (const auto media = options.find(QStringLiteral("media")); media != options.end())
        FPageOptions->PaperKind = media->second;
    if (const auto orientation = options.find(QStringLiteral("orientation-requested"));
        orientation != options.end())
        FPageOptions->Orientation = orientation->second == QLatin1String("4") ? 2 : 1;
}

void TPrinterPropertiesForm::Edit_FromChange() {
    Radio_Pages->setChecked(true);
    if (Edit_To->value() < Edit_From->value()) Edit_To->setValue(Edit_From->value());
}

void TPrinterPropertiesForm::Edit_ToChange() {
    Radio_Pages->setChecked(true);
    if (Edit_From->value() > Edit_To->value()) Edit_From->setValue(Edit_To->value());
}

void TPrinterPropertiesForm::Apply() {
    FGroup.TargetPrinter = ComboBox_Printer->currentText();
    TPrinterOptions& options = FGroup.PrinterOptions();
    options.Collate = CheckBox_Collate->isChecked() ? 1 : 0;
    FRange.FirstPage = Edit_From->value();
    FRange.LastPage = Edit_To->value();
    options.Copies = Edit_Copies->value();
    FRange.JobMode = ComboBox_JobOptions->currentIndex();
    options.PrintWhat = ComboBox_PrintWhat->currentIndex();
    if (Radio_AllPages->isChecked()) FRange.Kind = 0;
    if (Radio_CurrentPage->isChecked()) FRange.Kind = 1;
    if (Radio_Pages->isChecked()) FRange.Kind = 2;
}

bool ShowPrintDialog(TOutputGroup& Group, uint8_t Options, TPageOptions* PageOptions, TPrintRange* Range) {
    if (GetEnhancedPrinterSet().Count() == 0) {
        ShowError(QStringLiteral("No Printers Installed"), QStringLiteral("Error"));
        return false;
    }
    // Without a range of the caller's the dialog edits the one of the group's options.
    TPrinterOptions& options = Group.PrinterOptions();
    TPrintRange own;
    own.Kind = options.PrintRange;
    own.FirstPage = std::max(1, options.PrintRangeFirst);
    own.LastPage = std::max(own.FirstPage, options.PrintRangeLast);
    own.JobMode = options.PrintJob;
    own.PageCount = options.PageCount;
    own.AllowPageRange = options.AllowPageRange;
    own.AllowCurrentPage = options.AllowCurrentPage;
    TPrinterPropertiesForm form(Group, Range ? *Range : own, PageOptions, Options);
    form.BeforeShow();
    if (form.ShowModal() != mrOk) return false;
    form.Apply();
    if (!Range) {
        TPrinterOptions& chosen = Group.PrinterOptions();
        chosen.PrintRange = own.Kind;
        chosen.PrintRangeFirst = own.FirstPage;
        chosen.PrintRangeLast = own.LastPage;
        chosen.PrintJob = own.JobMode;
    }
    return true;
}

} // namespace atlasdesk
