// "Physical Component Properties": the variation of one placed component in the project's
// current variant, edited from the schematic editor's own object, with the component's
// annotation beside it.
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

// With Varied set the parameter variation of that name takes Value (made when missing);
// cleared, the variation's parameter variations of that name go. Nothing without Variation.
class TComponentVariation;
void SetParameterVariation(TComponentVariation* Variation, const QString& Name, bool Varied,
                           const QString& Value);
// "&Variation (will be saved in " + the project file's name + ")".
QString VariationGroupCaption(TProject& Project);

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

// The dialog loaded, shown, stored on OK; true on OK.
bool RunComponentVariationForm(TProject& Project, const InterfacePtr<ISch_Component>& Component,
                               const QString& RoomName);

} // namespace atlasdesk
