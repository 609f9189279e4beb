// "Parameter Variation": one parameter of a placed component (shown only) and whether, and
// to which value, the project's current variant varies it.
#pragma once

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace atlasdesk {

class TFullComponent;
class TProject;
class TProjectVariant;

class TParameterVariationForm : public TServerDialog {
public:
    TParameterVariationForm(TProject& AProject, const InterfacePtr<ISch_Parameter>& AParameter,
                            const QString& ARoomName, QWidget* Owner = nullptr);

    void LoadFromParameter();
    void StoreToParameter();

    QLineEdit* Edit_Name;
    QCheckBox* CheckBox_ShowName;
    QCheckBox* CheckBox_ReadOnlyName;
    QLineEdit* Edit_Value;
    QCheckBox* CheckBox_Show;
    QCheckBox* CheckBox_ReadOnlyValue;
    QGroupBox* Group_Variation;
    QCheckBox* CheckBox_Varied;
    QLineEdit* Edit_VariedValue;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    TFullComponent* FDesignComponent = nullptr;
    TProject& FProject;
    InterfacePtr<ISch_Parameter> FParameter;
    QString FRoomName;
    TProjectVariant* FVariant = nullptr;
};

// The dialog loaded, shown, stored on OK; true on OK.
bool RunParameterVariationForm(TProject& Project, const InterfacePtr<ISch_Parameter>& Parameter,
                               const QString& RoomName);

} // namespace atlasdesk
