// The memory editor window of a memory instrument or a Wishbone probe: one page per memory
// view of the device, in a host panel view of the "&Instruments" category named after the
// instrument and its device.
#pragma once

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/deviceforms/InstrumentPanelView.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

namespace benchware {

class TKorvo_MemoryInstrument;
class TMultiMemorySpaceEditors;

// "Memory Instrument - " for a device named "MEMORY_INSTRUMENT", else "Wishbone Probe - ",
// and the designator.
QString MemoryEditorCaption(const QString& DeviceName, const QString& Designator);

class TMemoryEditorForm : public TServerPanelForm {
public:
    // Designator: the instrument's designator in the design, empty for none (the device's
    // unique id is shown then).
    TMemoryEditorForm(const InterfacePtr<IKorvoDevice>& ADevice, const QString& Designator,
                      const QString& ProjectPath = QString());

    TMultiMemorySpaceEditors* Editors = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TMemoryEditorView : public TInstrumentPanelView {
public:
    // Owns the form.
    TMemoryEditorView(const QString& AName, TMemoryEditorForm* AForm);

    // Through the host's GUI manager, adding the view to the host first when it does not
    // know it; without a host the window is shown on its own.
    void ShowEditor(bool Show);
    bool IsEditorVisible();
    // Refreshes the current page while the window is shown.
    void RefreshEditor(bool UpdateOffset);
    TMemoryEditorForm* EditorForm() const { return FEditorForm; }

private:
    TMemoryEditorForm* FEditorForm;
};

// "MemoryInstrument" or "Wishbone Probe Instrument", then the device's unique id.
QString MemoryEditorViewName(IKorvoDevice& Device, bool Probe);
// The view of the instrument's editor window, registered with the host; nil without a device.
InterfacePtr<IServerView> CreateMemoryEditorView(const InterfacePtr<IKorvoDevice>& Device,
                                                 TKorvo_MemoryInstrument& Driver, TMemoryEditorView*& View);
void ReleaseMemoryEditorView(const InterfacePtr<IServerView>& View);

} // namespace benchware
