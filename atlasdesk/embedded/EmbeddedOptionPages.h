// The embedded project's pages of the project options dialog: the memory page ("070",
// the processor memory editor over the project's lists), the glue by which the
// toolchain's compiler options page tells the project's pages about a new processor
// device, and the registration of this subsystem's pages.
#pragma once

#include <functional>

#include <QPointer>

#include "atlasdesk/embedded/ProcessorMemoryForm.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QPushButton;

namespace atlasdesk {

class TEmbeddedProject;

// Forwards the toolchain page's new device name to its frame while the frame lives.
class TKitwardenOptionListenerAdapter : public TInterfacedObject<IKitwardenOptionListenerImpl> {
public:
    TKitwardenOptionListenerAdapter(QObject* Frame, std::function<void(const QString&)> Forward)
        : FFrame(Frame)
        , FForward(std::move(Forward)) {}
    void DeviceNameChanged(const QString& DeviceName) override {
        if (FFrame && FForward) FForward(DeviceName);
    }

private:
    QPointer<QObject> FFrame;
    std::function<void(const QString&)> FForward;
};

// A frame's listener for the project's toolchain page: handed to the open page, else kept
// in the project until the page opens.
void RegisterOptionListener(TEmbeddedProject& Project, QObject* Frame,
                            std::function<void(const QString&)> Forward);

// The memory editor over an embedded project's device, application and peripheral lists.
class TProcessorMemoryForm_EmbeddedProject : public TProcessorMemoryForm {
public:
    TProcessorMemoryForm_EmbeddedProject(TEmbeddedProject& Project, uint8_t Kind, QWidget* Owner = nullptr);

    void LoadConfiguration() override;
    void SaveConfiguration() override;
    bool Import() override;
    void LoadLayer(TMemoryLayer Layer) override;
    void SetLayerDefault(TMemoryLayer Layer) override;
    void SetProcessor(const QString& Name) override;

    TEmbeddedMemories& Peripherals() { return *FPeripherals; }

    // After the application layer was copied into the device layer: adjacent memories of
    // one usage type become one, sized in Digits hexadecimal digits.
    static void MergeAdjacentMemories(TEmbeddedMemories& List, int Digits);

private:
    // The memory records the FPGA design hands this project (from the open FPGA project
    // whose processor core names it); empty, with FImportFailure saying why, when none.
    QStringList MemoriesFromFPGADesign();

    TEmbeddedProject& FProject;
    InterfacePtr<IProject> FProjectIntf;
    QString FImportSource; // where the last import looked, for its messages
    InterfacePtr<TEmbeddedMemories> FPeripherals;
};

// "Configure Memory" (kind 3: "ApplicationMemory", order "070").
class TProcessorMemoryOptionsFrame : public TDialogFrame {
public:
    TProcessorMemoryOptionsFrame(QWidget* Owner, TEmbeddedProject& Project, uint8_t Kind);

    void LoadOptions() override;
    void SaveOptions() override;
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = FPageName; }
    void GetPageCaption(QString& Text) override { Text = FCaption; }
    void GetPageOrder(QString& Text) override { Text = QStringLiteral("070"); }
    bool CanSetToDefaults() override;
    bool CanClose() override;

    void ApplyAutoImport();
    TProcessorMemoryForm_EmbeddedProject& Form() { return *FForm; }
    // The application memories other pages place sections in.
    TEmbeddedMemories& ApplicationMemories() { return FForm->List(mlLogical); }

    QWidget* Panel_Content;
    QCheckBox* CheckBox_AutoImport;
    QPushButton* Button_Import;

private:
    TEmbeddedProject& FProject;
    TProcessorMemoryForm_EmbeddedProject* FForm;
    uint8_t FKind;
    QString FPageName;
    QString FCaption;
};

// The option pages of the embedded projects, registered at start-up.
void RegisterEmbeddedOptionPages();
void UnregisterEmbeddedOptionPages();

} // namespace atlasdesk
