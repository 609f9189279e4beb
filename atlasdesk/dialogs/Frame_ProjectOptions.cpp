#include "atlasdesk/dialogs/Frame_ProjectOptions.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

QGroupBox* Group(QWidget* Owner, const char* Name, const QString& Caption,
                 std::initializer_list<QWidget*> Controls) {
    auto* group = new QGroupBox(Caption, Owner);
    group->setObjectName(QLatin1String(Name));
    auto* layout = new QVBoxLayout(group);
    for (QWidget* control : Controls) {
        control->setParent(group);
        layout->addWidget(control);
    }
    return group;
}

QLineEdit* PathEdit(QWidget* Owner, const char* Name) {
    auto* edit = new QLineEdit(Owner);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

} // namespace

TOutputPathForm::TOutputPathForm(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("OutputPathForm"));
    Edit_OutputPath = PathEdit(this, "Edit_OutputPath");
    Edit_LogFolderPath = PathEdit(this, "Edit_LogFolderPath");
    CheckBox_OpenOutputs =
        NamedControl<QCheckBox>(this, "CheckBox_OpenOutputs", QStringLiteral("Op&en outputs after compile"));
    CheckBox_Archive =
        NamedControl<QCheckBox>(this, "CheckBox_Archive", QStringLiteral("Archi&ve project document"));
    CheckBox_TimestampFolder =
        NamedControl<QCheckBox>(this, "CheckBox_TimestampFolder", QStringLiteral("Ti&mestamp folder"));
    CheckBox_SeparateFolder = NamedControl<QCheckBox>(
        this, "CheckBox_SeparateFolder", QStringLiteral("U&se separate folder for each output type"));
    CheckBox_PortNetNames =
        NamedControl<QCheckBox>(this, "CheckBox_PortNetNames", QStringLiteral("Allow Ports to Name Nets"));
    CheckBox_SheetEntryNetNames = NamedControl<QCheckBox>(this, "CheckBox_SheetEntryNetNames",
                                                          QStringLiteral("Allow Sheet Entries to Name Nets"));
    CheckBox_AppendSheetNumbers = NamedControl<QCheckBox>(
        this, "CheckBox_AppendSheetNumbers", QStringLiteral("Append Sheet Numbers to Local Nets"));
    CheckBox_NameNetsHierarchically = NamedControl<QCheckBox>(
        this, "CheckBox_NameNetsHierarchically", QStringLiteral("Higher Level Names Take Priority"));
    CheckBox_PowerPortNamesTakePriority = NamedControl<QCheckBox>(
        this, "CheckBox_PowerPortNamesTakePriority", QStringLiteral("Power Port Names Take Priority"));
    CheckBox_NetlistSinglePinNets = NamedControl<QCheckBox>(this, "CheckBox_NetlistSinglePinNets",
                                                            QStringLiteral("Allow Single Pin Nets"));
    Combo_HierarchyMode = new QComboBox(this);
    Combo_HierarchyMode->setObjectName(QStringLiteral("Combo_HierarchyMode"));
    CheckBox_PinSwapBy_Netlabel = NamedControl<QCheckBox>(this, "CheckBox_PinSwapBy_Netlabel",
                                                          QStringLiteral("Adding / Removing Net-Labels"));
    CheckBox_PinSwapBy_Pin =
        NamedControl<QCheckBox>(this, "CheckBox_PinSwapBy_Pin", QStringLiteral("Changing Schematic Pins"));
    Edit_UserID = new QComboBox(this);
    Edit_UserID->setObjectName(QStringLiteral("Edit_UserID"));
    Edit_UserID->setEditable(true);
    CheckBox_FPGAReorderDocuments = NamedControl<QCheckBox>(this, "CheckBox_FPGAReorderDocuments",
                                                            QStringLiteral("Reorder documents on compile"));
    CheckBox_CoreReorderDocuments = NamedControl<QCheckBox>(this, "CheckBox_CoreReorderDocuments",
                                                            QStringLiteral("Reorder documents on compile"));
    CheckBox_VHDL87 = NamedControl<QCheckBox>(this, "CheckBox_VHDL87", QStringLiteral("Use VHDL 87"));
    CheckBox_Verilog95 =
        NamedControl<QCheckBox>(this, "CheckBox_Verilog95", QStringLiteral("Use Verilog 95"));
    CheckBox_IncludeModels = NamedControl<QCheckBox>(this, "CheckBox_IncludeModels",
                                                     QStringLiteral("Include models in published archive"));

    GroupBox_OutputOptions =
        Group(this, "GroupBox_OutputOptions", QStringLiteral("Output Options"),
              {CheckBox_OpenOutputs, CheckBox_Archive, CheckBox_TimestampFolder, CheckBox_SeparateFolder});
    GroupBox_NetlistOptions = Group(this, "GroupBox_NetlistOptions", QStringLiteral("Netlist Options"),
                                    {CheckBox_PortNetNames, CheckBox_SheetEntryNetNames,
                                     CheckBox_AppendSheetNumbers, CheckBox_NameNetsHierarchically,
                                     CheckBox_PowerPortNamesTakePriority, CheckBox_NetlistSinglePinNets});
    GroupBox_NetIdentifierScope = Group(this, "GroupBox_NetIdentifierScope",
                                        QStringLiteral("Net Identifier Scope"), {Combo_HierarchyMode});
    GroupBox_PinSwapping =
        Group(this, "GroupBox_PinSwapping", QStringLiteral("Allow Pin-Swapping Using These Methods"),
              {CheckBox_PinSwapBy_Netlabel, CheckBox_PinSwapBy_Pin});
    auto* userLabel = new QLabel(QStringLiteral("User ID Code For FPGA"), this);
    GroupBox_FPGAOptions = Group(this, "GroupBox_FPGAOptions", QStringLiteral("FPGA Project Options"),
                                 {userLabel, Edit_UserID, CheckBox_FPGAReorderDocuments});
    GroupBox_CoreOptions = Group(this, "GroupBox_CoreOptions", QStringLiteral("Core Project Options"),
                                 {CheckBox_IncludeModels, CheckBox_CoreReorderDocuments});
    GroupBox_HDLOptions = Group(this, "GroupBox_HDLOptions", QStringLiteral("HDL Options"),
                                {CheckBox_VHDL87, CheckBox_Verilog95});
    GroupBox_DefaultPcb = Group(
        this, "GroupBox_DefaultPcb", QStringLiteral("Default Pcb"),
        {new QRadioButton(QStringLiteral("Marisk"), this), new QRadioButton(QStringLiteral("Ulko"), this)});
    GroupBox_DefaultPcb->hide();

    auto* layout = new QVBoxLayout(this);
    auto* paths = new QFormLayout;
    paths->addRow(QStringLiteral("Ou&tput Path:"), Edit_OutputPath);
    paths->addRow(QStringLiteral("ECO Log Path:"), Edit_LogFolderPath);
    layout->addLayout(paths);
    for (QGroupBox* group :
         {GroupBox_FPGAOptions, GroupBox_CoreOptions, GroupBox_OutputOptions, GroupBox_NetlistOptions,
          GroupBox_NetIdentifierScope, GroupBox_PinSwapping, GroupBox_HDLOptions, GroupBox_DefaultPcb})
        layout->addWidget(group);
    layout->addStretch();

    // The groups shown follow the project's kind; the others stay hidden.
    const int32_t kind = FProject.ObjectId;
    const bool hdl = kind == eIdProjectFPGA || kind == eIdProjectCore;
    GroupBox_NetlistOptions->setVisible(!hdl && kind != eIdProjectLibrary);
    GroupBox_NetIdentifierScope->setVisible(!hdl && kind != eIdProjectLibrary);
    GroupBox_PinSwapping->setVisible(!hdl && kind != eIdProjectLibrary);
    GroupBox_OutputOptions->setVisible(!hdl);
    GroupBox_FPGAOptions->setVisible(kind == eIdProjectFPGA);
    GroupBox_CoreOptions->setVisible(kind == eIdProjectCore);
    GroupBox_HDLOptions->setVisible(hdl);

    connect(Combo_HierarchyMode, &QComboBox::currentIndexChanged, this, [this] { ApplyScopeRule(); });
}

void TOutputPathForm::LoadOptions() {
    Edit_OutputPath->setText(FProject.GetOutputPath());
    Edit_LogFolderPath->setText(FProject.GetLogFolderPath());
    CheckBox_OpenOutputs->setChecked(FProject.OpenOutputs);
    CheckBox_Archive->setChecked(FProject.ArchiveProject);
    CheckBox_TimestampFolder->setChecked(FProject.TimestampOutput);
    CheckBox_SeparateFolder->setChecked(FProject.SeparateFolders);
    CheckBox_PortNetNames->setChecked(FProject.AllowPortNetNames);
    CheckBox_SheetEntryNetNames->setChecked(FProject.AllowSheetEntryNetNames);
    CheckBox_AppendSheetNumbers->setChecked(FProject.AppendSheetNumberToLocalNets);
    CheckBox_NameNetsHierarchically->setChecked(FProject.NameNetsHierarchically);
    CheckBox_PowerPortNamesTakePriority->setChecked(FProject.PowerPortNamesTakePriority);
    CheckBox_NetlistSinglePinNets->setChecked(FProject.NetlistSinglePinNets);
    CheckBox_PinSwapBy_Netlabel->setChecked(FProject.PinSwapBy_Netlabel);
    CheckBox_PinSwapBy_Pin->setChecked(FProject.PinSwapBy_Pin);
    Edit_UserID->setCurrentText(FProject.UserID);
    CheckBox_FPGAReorderDocuments->setChecked(FProject.ReorderDocumentsOnCompile);
    CheckBox_CoreReorderDocuments->setChecked(FProject.ReorderDocumentsOnCompile);
    if (FProject.ObjectId == eIdProjectCore)
        CheckBox_IncludeModels->setChecked(FProject.IncludeModelsInArchive);
    if (FProject.ObjectId == eIdProjectFPGA || FProject.ObjectId == eIdProjectCore) {
        CheckBox_VHDL87->setChecked(FProject.VHDL87);
        CheckBox_Verilog95->setChecked(FProject.Verilog95);
    }
    const QSignalBlocker blocker(Combo_HierarchyMode);
    Combo_HierarchyMode->clear();
    Combo_HierarchyMode->addItems({QStringLiteral("Automatic (Based on project contents)"),
                                   QStringLiteral("Flat (Only ports global)"),
                                   QStringLiteral("Hierarchical (Sheet entry <-> port connections)"),
                                   QStringLiteral("Global (Netlabels and ports global)")});
    Combo_HierarchyMode->setCurrentIndex(int8_t(FProject.FlattenMode));
    ApplyScopeRule();
}

void TOutputPathForm::ApplyScopeRule() {
    const bool global = Combo_HierarchyMode->currentIndex() == eFlatten_Global;
    if (global) CheckBox_AppendSheetNumbers->setChecked(false);
    CheckBox_AppendSheetNumbers->setEnabled(!global);
}

void TOutputPathForm::SaveOptions() {
    // An untouched default folder stays unstored.
    if (Edit_OutputPath->text() != FProject.GetOutputPath()) FProject.SetOutputPath(Edit_OutputPath->text());
    if (Edit_LogFolderPath->text() != FProject.GetLogFolderPath())
        FProject.SetLogFolderPath(Edit_LogFolderPath->text());
    FProject.OpenOutputs = CheckBox_OpenOutputs->isChecked();
    FProject.ArchiveProject = CheckBox_Archive->isChecked();
    FProject.TimestampOutput = CheckBox_TimestampFolder->isChecked();
    FProject.SeparateFolders = CheckBox_SeparateFolder->isChecked();
    FProject.AllowPortNetNames = CheckBox_PortNetNames->isChecked();
    FProject.AllowSheetEntryNetNames = CheckBox_SheetEntryNetNames->isChecked();
    FProject.AppendSheetNumberToLocalNets = CheckBox_AppendSheetNumbers->isChecked();
    FProject.NameNetsHierarchically = CheckBox_NameNetsHierarchically->isChecked();
    FProject.PowerPortNamesTakePriority = CheckBox_PowerPortNamesTakePriority->isChecked();
    FProject.NetlistSinglePinNets = CheckBox_NetlistSinglePinNets->isChecked();
    if (Combo_HierarchyMode->currentIndex() >= 0)
        FProject.FlattenMode = TFlattenMode(Combo_HierarchyMode->currentIndex());
    FProject.PinSwapBy_Netlabel = CheckBox_PinSwapBy_Netlabel->isChecked();
    FProject.PinSwapBy_Pin = CheckBox_PinSwapBy_Pin->isChecked();
    FProject.UserID = Edit_UserID->currentText();
    if (FProject.ObjectId == eIdProjectFPGA || FProject.ObjectId == eIdProjectCore) {
        FProject.VHDL87 = CheckBox_VHDL87->isChecked();
        FProject.Verilog95 = CheckBox_Verilog95->isChecked();
    }
    if (FProject.ObjectId == eIdProjectCore) {
        FProject.ReorderDocumentsOnCompile = CheckBox_CoreReorderDocuments->isChecked();
        FProject.IncludeModelsInArchive = CheckBox_IncludeModels->isChecked();
    } else if (FProject.ObjectId == eIdProjectFPGA) {
        FProject.ReorderDocumentsOnCompile = CheckBox_FPGAReorderDocuments->isChecked();
    }
}

} // namespace atlasdesk
