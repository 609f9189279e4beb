// "Designator Annotation": one schematic designator (its name and value shown only) and
// the designator annotation frame, whose board-level designator OK records.
#pragma once

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace atlasdesk {

class TDesignatorAnnotationFrame;
class TProject;

class TDesignatorAnnotationForm : public TDialog {
public:
    TDesignatorAnnotationForm(TProject& AProject, const InterfacePtr<ISch_Designator>& ADesignator,
                              const QString& AText, QWidget* Owner = nullptr);

    QLineEdit* Edit_Name;
    QCheckBox* CheckBox_NameVisible;
    QCheckBox* CheckBox_NameLock;
    QLineEdit* Edit_Value;
    QCheckBox* CheckBox_ValueVisible;
    QCheckBox* CheckBox_ValueLock;
    QGroupBox* GroupBox_Annotation;
    TDesignatorAnnotationFrame* AnnotationFrame;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    void ApplyDialog() override;
};

// The designator's dialog; on OK its board-level designator is recorded. Whether OK was
// pressed.
bool RunDesignatorAnnotationDialog(TProject& Project, const InterfacePtr<ISch_Designator>& Designator,
                                   const QString& Text);

} // namespace atlasdesk
