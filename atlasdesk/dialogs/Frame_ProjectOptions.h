// "Options": where outputs and the change-order log go, how the netlist names nets, how pins
// may be swapped, and the FPGA, core and HDL options; the groups shown follow the kind of
// the project, and every option is saved whether its group is shown or not.
#pragma once

#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace atlasdesk {

class TProject;

class TOutputPathForm : public TDialogFrame {
public:
    TOutputPathForm(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Options"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Options"); }

    // "Append Sheet Numbers to Local Nets" is off and disabled for the global scope.
    void ApplyScopeRule();

    QLineEdit* Edit_OutputPath;
    QLineEdit* Edit_LogFolderPath;
    QCheckBox* CheckBox_OpenOutputs;
    QCheckBox* CheckBox_Archive;
    QCheckBox* CheckBox_TimestampFolder;
    QCheckBox* CheckBox_SeparateFolder;
    QCheckBox* CheckBox_PortNetNames;
    QCheckBox* CheckBox_SheetEntryNetNames;
    QCheckBox* CheckBox_AppendSheetNumbers;
    QCheckBox* CheckBox_NameNetsHierarchically;
    QCheckBox* CheckBox_PowerPortNamesTakePriority;
    QCheckBox* CheckBox_NetlistSinglePinNets;
    QComboBox* Combo_HierarchyMode;
    QCheckBox* CheckBox_PinSwapBy_Netlabel;
    QCheckBox* CheckBox_PinSwapBy_Pin;
    QComboBox* Edit_UserID;
    QCheckBox* CheckBox_FPGAReorderDocuments;
    QCheckBox* CheckBox_CoreReorderDocuments;
    QCheckBox* CheckBox_VHDL87;
    QCheckBox* CheckBox_Verilog95;
    QCheckBox* CheckBox_IncludeModels;
    QGroupBox* GroupBox_OutputOptions;
    QGroupBox* GroupBox_NetlistOptions;
    QGroupBox* GroupBox_NetIdentifierScope;
    QGroupBox* GroupBox_PinSwapping;
    QGroupBox* GroupBox_FPGAOptions;
    QGroupBox* GroupBox_CoreOptions;
    QGroupBox* GroupBox_HDLOptions;
    QGroupBox* GroupBox_DefaultPcb;

private:
    TProject& FProject;
};

} // namespace atlasdesk
