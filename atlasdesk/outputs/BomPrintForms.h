// The forms of "BOM Print": its properties (what the drawings include, which physical names
// are expanded) and the machine-wide preferences of its printout.
#pragma once

#include <memory>

#include "rtl/output/Rt_AbstractOutput.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QDoubleSpinBox;
class QSpinBox;

namespace atlasdesk {

class TBOMPrintSettings;
class TBOMPrintPreferences;

class TWMBOMPrintPropertiesForm : public TOutputPropertiesForm {
public:
    explicit TWMBOMPrintPropertiesForm(TOutputSettings* ASettings);
    void SetState_Controls() override;
    void GetState_Controls() override;

    // In the settings' order: ShowNoERC ... ExpandDocNum.
    QCheckBox* Boxes[9] = {};

private:
    TBOMPrintSettings& BomSettings() const;
};

class TWMBOMPrintPreferencesForm : public TOutputPreferencesForm {
public:
    explicit TWMBOMPrintPreferencesForm(TOutputPreferences* APreferences);
    void SetState_Controls() override;
    void GetState_Controls() override;

    QCheckBox* CheckBox_NoERCMarkers;
    QCheckBox* CheckBox_ErrorMarkers;
    QCheckBox* CheckBox_PCBDirectives;
    QDoubleSpinBox* SpinEdit_IntercharacterSpacing;
    QDoubleSpinBox* SpinEdit_CharacterWidthScale;

private:
    TBOMPrintPreferences& BomPreferences() const;
};

// "Output Wizard": four pages (welcome with the output's name, "Format", "Units", finish).
class TWizardBOMPrint : public TOutputWizard {
public:
    TWizardBOMPrint(TOutputSettings* ASettings, int32_t AStartX, int32_t AStartY);

    QStackedWidget* Notebook;
    QLineEdit* Edit_Name;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    QPushButton* Button_Cancel;
    QPushButton* Button_Finish;

private:
    void ShowPage(int Index);
    void BackClick();
    void NextClick();
};

std::unique_ptr<TOutputWizard> NewBomPrintWizard(TOutputSettings* Settings, int32_t X, int32_t Y);
std::unique_ptr<TOutputPropertiesForm> NewBomPrintPropertiesForm(TOutputSettings* Settings);
std::unique_ptr<TOutputPreferencesForm> NewBomPrintPreferencesForm(TOutputPreferences* Preferences);

} // namespace atlasdesk
