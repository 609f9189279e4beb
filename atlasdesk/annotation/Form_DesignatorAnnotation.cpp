/*
 * Builds the dialog for one schematic designator: name and value boxes that only display, and an
 * embedded annotation frame that does the real work. The constructor creates the controls first,
 * then fills them from the designator and hands project, designator and text to the frame's Setup.
 * Edits stay in the frame until ApplyDialog passes control to its Apply, which records them. The
 * run function wraps this sequence in one modal call and reports how the dialog was closed.
 */
#include "atlasdesk/annotation/Form_DesignatorAnnotation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/NamedControls.h"

namespace atlasdesk {

TDesignatorAnnotationForm::TDesignatorAnnotationForm(TProject& AProject,
                                                     const InterfacePtr<ISch_Designator>& ADesignator,
                                                     const QString& AText, QWidget* Owner)
    : TDialog(Owner, true) {
    setObjectName(QStringLiteral("DesignatorAnnotationForm"));
    setWindowTitle(QStringLiteral("Designator Annotation"));
    resize(720, 330);
    QGroupBox* name = TextWithFlagsGroup(this, "Name", Edit_Name, "Edit_Name", CheckBox_NameVisible,
                                         "CheckBox_NameVisible", CheckBox_NameLock, "CheckBox_NameLock");
    QGroupBox* value = TextWithFlagsGroup(this, "Value", Edit_Value, "Edit_Value", CheckBox_ValueVisible,
                                          "CheckBox_ValueVisible", CheckBox_ValueLock, "CheckBox_ValueLock");
    GroupBox_Annotation = new QGroupBox(this);
    GroupBox_Annotation->setObjectName(QStringLiteral("GroupBox_Annotation"));
    AnnotationFrame = new TDesignatorAnnotationFrame(GroupBox_Annotation);
    (new QVBoxLayout(GroupBox_Annotation))->addWidget(AnnotationFrame);
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    fields->addWidget(name, 1);
    fields->addWidget(value, 1);
    layout->addLayout(fields);
    layout->addWidget(GroupBox_Annotation, 1);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Shown only: OK writes none of these back.
    if (ADesignator) {
        Edit_Name->setText(ADesignator->GetState_Name());
        CheckBox_NameVisible->setChecked(ADesignator->GetState_ShowName());
        Edit_Value->setText(ADesignator->GetState_Text());
        // The designator stores a hidden flag while the box says visible, so the value is inverted
        // here.
        CheckBox_ValueVisible->setChecked(!ADesignator->GetState_IsHidden());
        CheckBox_ValueLock->setChecked(ADesignator->GetState_ValueIsReadOnly());
    }
    // Setup runs even with a null designator, and it must come before the title is set: it builds
    // the caption that CaptionText returns, including the reason when annotation is not available.
    AnnotationFrame->Setup(AProject, ADesignator, AText);
    GroupBox_Annotation->setTitle(AnnotationFrame->CaptionText());
}

// The name and value groups have no part in this; the frame's Apply returns without recording
// anything when Setup found no component.
void TDesignatorAnnotationForm::ApplyDialog() {
    AnnotationFrame->Apply();
}

// The form lives on the stack, so its controls and the frame's annotator state last only for this
// call.
bool RunDesignatorAnnotationDialog(TProject& Project, const InterfacePtr<ISch_Designator>& Designator,
                                   const QString& Text) {
    TDesignatorAnnotationForm form(Project, Designator, Text);
    return form.Execute();
}

} // namespace atlasdesk
