// The wizard that collects what the board project generator needs from an FPGA project:
// the configuration (or a new one with its constraint file and device), the board project
// file, the generated sheet and the optional sheet of its sheet symbol, the designator, how
// unused pins are tied off and the sheet-size choices. The answers are kept in the FPGA
// project's option section "FPGAToPCBWizard" and offered again on the next run. The wizard
// creates nothing itself.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TXPButtonEdit;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

class TConfiguration;
class TProject;

// The unused-pin choices as stored, 0 to 4.
enum TUnusedPinOption : uint8_t {
    eUnusedTieToSinglePort,
    eUnusedTieToIndividualPorts,
    eUnusedTieToPortsByBank,
    eUnusedAddNoERC,
    eUnusedIgnore
};

// The choice of a combo-box text (ASCII case-insensitive); any other text is "Ignore".
uint8_t UnusedPinOptionFromText(const QString& Text);
QString UnusedPinOptionText(uint8_t Option);

inline const QString cFPGAToPCBWizardSection = QStringLiteral("FPGAToPCBWizard");

class TFPGAToPCBWizardForm : public TWizardDialog {
public:
    TFPGAToPCBWizardForm(QWidget* Owner, TProject* AProject);
    ~TFPGAToPCBWizardForm() override;

    // Fills the configuration list, sets the defaults, loads the saved answers and shows them.
    void LoadSettings();
    // Shows "Run With Previous Settings" when the file name is that of the remembered sheet.
    void OfferPreviousSettings(const QString& FileName);
    // Reads the controls into the fields and saves the answers.
    void ReadAnswers();

    QString PCBProjectFileName;
    QString SheetFileName;
    QString SymbolFileName;
    QString Designator;
    uint8_t UnusedInput = eUnusedAddNoERC;
    uint8_t UnusedVREF = eUnusedAddNoERC;
    uint8_t UnusedSpecial = eUnusedTieToIndividualPorts;
    uint8_t UnusedIO = eUnusedAddNoERC;
    bool UseStandardSheetSize = true;
    bool UseMetric = true;
    TConfiguration* Configuration = nullptr;
    bool AssignPorts = true;
    QString ConfigurationName;
    QString ConstraintFileName;
    QString DeviceName;
    bool UsePowerPorts = true;
    bool UseVREFPowerPorts = true;
    QString UniqueId;
    TProject* Project;
    QString PreviousDesignator;
    bool CreateSymbol = true;

    TXPWizard* WizardMain;
    TXPPageControl* PageControl_Main;
    QPushButton* btnRunPrevious;
    QRadioButton* radioExistingConfig;
    QRadioButton* radioNewConfig;
    QComboBox* comboConfiguration;
    QLabel* labelDeviceName;
    QLineEdit* editConfiguration;
    TXPButtonEdit* editConstraintFileName;
    TXPButtonEdit* editNewDevice;
    QCheckBox* checkAssignPins;
    TXPButtonEdit* editPCBFileName;
    TXPButtonEdit* editSheetFileName;
    QLineEdit* editDesignator;
    QComboBox* comboUnusedInput;
    QComboBox* comboUnusedVREF;
    QComboBox* comboUnusedIO;
    QComboBox* comboUnusedSpecial;
    QCheckBox* Check_VREFPower;
    QCheckBox* checkStandardSize;
    QRadioButton* radioMetric;
    QRadioButton* radioImperial;
    QCheckBox* Check_Power;
    QCheckBox* checkCreateSymbol;
    TXPButtonEdit* editSymbolFileName;

    void WizardMainPageChanging(int OldPage, int& NewPage);
    void WizardMainPageChanged(int OldPage, int NewPage);
    void WizardMainFinshClick();
    void WizardMainCancelClick();
    void btnRunPreviousClick();
    void comboConfigurationChange();
    void radioConfigClick();
    void editNewDeviceButtonClick();
    void editConstraintFileNameButtonClick();
    void editPCBFileNameClick();
    void editSchFileNameClick(TXPButtonEdit* Edit);
    void editDesignatorChange();
    void comboUnusedVREFChange();
    void checkStandardSizeClick();
    void checkCreateSymbolClick();

private:
    void LoadAnswers();
    void SaveAnswers();
    void EnableConfigurationControls();
    // The folder of the board project file, with its separator.
    QString PCBProjectFolder() const;
    QList<QWidget*> FExistingControls;
    QList<QWidget*> FNewControls;
};

} // namespace atlasdesk
