// The processor memory editor on a processor component of a schematic: the memory form
// bound to the component's parameter "Memory_Configuration", the dialog that hosts it and
// switches between the memory, peripheral and application-memory dialogs, and the entry
// point the workspace interface runs. The component names its embedded project by its
// sheet part file name.
#pragma once

#include "atlasdesk/embedded/ProcessorMemoryForm.h"
#include "rtl/idl/SchServerInterfaces.h"

class QPushButton;

namespace atlasdesk {

class TProject;

// The open project whose logical documents hold the path; nil when none does.
TProject* ProjectHoldingDocument(const QString& Path);
// The embedded project path the component names: its sheet part file name, taken relative
// to the folder of the project that holds the component's document; empty for "" or "*".
QString GetComponentEmbeddedProjectPath(ISch_Component* Component);
// The workspace's project of that path; nil when it names none or the project is not open.
TProject* GetComponentEmbeddedProject(ISch_Component* Component);
// The embedded project's options on the page; the error "Unable to configure <caption>
// here. Configure this option in the Embedded Project" when the component names none.
void ConfigureEmbeddedProjectOption(ISch_Component* Component, const QString& PageName,
                                    const QString& Caption);

class TProcessorMemoryForm_Component : public TProcessorMemoryForm {
public:
    TProcessorMemoryForm_Component(ISch_Component* Component, uint8_t Kind, QWidget* Owner = nullptr);

    void LoadConfiguration() override;
    void SaveConfiguration() override;
    // The processor's memories (or peripherals) taken from the design again; false when the
    // design gives none.
    bool Import() override;
    void LoadLayer(TMemoryLayer Layer) override;
    void SetLayerDefault(TMemoryLayer Layer) override;

    bool IsCorvane() const { return FCorvane; }
    ISch_Parameter* Parameter() const { return FParameter.Get(); }

private:
    InterfacePtr<ISch_Component> FComponent;
    InterfacePtr<ISch_Parameter> FParameter;
    bool FCorvane;
    bool FAutoImport = false;
};

class TProcessorMemoryEditorWrapperForm : public TServerDialog {
public:
    // The dialog that comes after this one: the form's kind (none), the other of 3 and 6,
    // or 4 (the embedded project's application memory).
    TProcessorMemoryEditorWrapperForm(TProcessorMemoryForm_Component& Form, ISch_Component* Component);

    void Prepare();
    uint8_t NextDialog() const { return FNext; }
    TProcessorMemoryForm_Component& Form() { return FForm; }
    void Button_OKClick();
    void SwitchTo(uint8_t Next);

    QWidget* Panel_Main;
    QPushButton* Button_SetToDefault;
    QPushButton* Button_Import;
    QPushButton* Button_ApplicationMemory;
    QPushButton* Button_Switch;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    TProcessorMemoryForm_Component& FForm;
    ISch_Component* FComponent;
    uint8_t FNext;
};

// The dialogs from Kind on (3 memory, 6 peripherals); true when any closed with OK.
bool RunProcessorMemoryEditor(ISch_Component* Component, uint8_t Kind);

} // namespace atlasdesk
