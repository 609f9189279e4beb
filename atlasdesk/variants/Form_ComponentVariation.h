// "Physical Component Properties" and "Parameter Variation": the variation of one placed
// component, or of one of its parameters, in the project's current variant, edited from the
// schematic editor's own object. The component's annotation is shown and edited beside it.
#pragma once

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TXPTreeList;

namespace atlasdesk {

class TDesignatorAnnotationFrame;
class TFullComponent;
class TProject;
class TProjectVariant;

// The design component of an editor component in the sheet instance of that room: the
// physical document of the component's sheet and room (any case), then its component with
// a part drawn by the editor object; nil.
TFullComponent* DesignComponentOfSchComponent(TProject& Project, ISch_Component* Component,
                                              const QString& RoomName);

class TComponentVariationForm : public TServerDialog {
public:
    TComponentVariationForm(TProject& AProject, const InterfacePtr<ISch_Component>& AComponent,
                            const QString& ARoomName, QWidget* Owner = nullptr);

    void LoadFromComponent();
    // "Choose Values...": values of a library component; a check already set stays.
    void UpdateFromLibrary();
    void StoreToComponent();
    TFullComponent* DesignComponent() const { return FDesignComponent; }

    QLineEdit* Edit_LogicalDesignator;
    QCheckBox* CheckBox_DesignatorVisible;
    QGroupBox* Group_Annotation;
    TDesignatorAnnotationFrame* DesignatorAnnotationFrame;
    QGroupBox* Group_Variation;
    QCheckBox* CheckBox_Fitted;
    QLineEdit* Edit_Comment;
    QCheckBox* CheckBox_CommentVisible;
    QCheckBox* CheckBox_CommentVariation;
    QLineEdit* Edit_CommentVariation;
    QLineEdit* Edit_Description;
    QCheckBox* CheckBox_DescriptionVariation;
    QLineEdit* Edit_DescriptionVariation;
    TXPTreeList* Grid_Parameters;
    QPushButton* Button_UpdateFromLibrary;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    TProject& FProject;
    InterfacePtr<ISch_Component> FComponent;
    TFullComponent* FDesignComponent = nullptr;
    QString FRoomName;
    TProjectVariant* FVariant = nullptr;
};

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

// The dialogs loaded, shown, stored on OK; true on OK.
bool RunComponentVariationForm(TProject& Project, const InterfacePtr<ISch_Component>& Component,
                               const QString& RoomName);
bool RunParameterVariationForm(TProject& Project, const InterfacePtr<ISch_Parameter>& Parameter,
                               const QString& RoomName);

} // namespace atlasdesk
