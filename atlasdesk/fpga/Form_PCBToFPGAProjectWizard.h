// The wizard in which the user chooses, for the FPGA project generator, the FPGA component
// of a board project and the names of the FPGA project, its top sheet, the new
// configuration and its constraint file. It generates nothing itself; every run starts from
// the defaults.
#pragma once

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TXPButtonEdit;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

class TFullComponent;
class TProject;

// The path's file name with the extension ".SchDoc" and every blank an underscore, in the
// path's folder.
QString SheetFileNameFor(const QString& Path);

class TPCBToFPGAWizardForm : public TWizardDialog {
public:
    TPCBToFPGAWizardForm(QWidget* Owner, TProject* APCBProject);
    ~TPCBToFPGAWizardForm() override;

    // The component list and the defaults.
    void Prepare();
    void CollectResults();

    TFullComponent* SelectedComponent = nullptr;
    QString FPGAFileName;
    QString SheetFileName;
    QString ConfigurationName;
    QString ConstraintFileName;
    bool LinkComponent = false;
    TProject* PCBProject;
    QString PreviousFPGAFileName;

    TXPWizard* Wizard_Main;
    TXPPageControl* PageControl_Main;
    QComboBox* comboDevice;
    TXPButtonEdit* editFPGAFileName;
    TXPButtonEdit* editSheetFileName;
    QCheckBox* checkLink;
    QLineEdit* editConfigurationName;
    TXPButtonEdit* editConstraintFileName;

    void Wizard_MainPageChanging(int OldPage, int& NewPage);
    void Wizard_MainFinshClick();
    void Wizard_MainCancelClick();
    void editFPGAFileNameChange();
    void editFPGAFileNameButtonClick();
    void editSheetFileNameButtonClick();
    void editConstraintFileNameButtonClick();

private:
    void FillDeviceList();
};

} // namespace atlasdesk
