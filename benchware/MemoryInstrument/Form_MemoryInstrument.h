// The rack panels of the memory instrument and of the Wishbone probe share what is here:
// the editor window's view (registered with the host while the panel lives), "Show
// Panel", "Options" (the polling interval, 1000 ms in a new panel) and polling, which
// refreshes the editor window on a timer while "Polling" is ticked. The memory
// instrument's panel shows the instrument's geometry.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"
#include "rtl/idl/DocumentInterfaces.h"

class QTimer;
class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCheckBox;
class TInstrumentLabel;

namespace benchware {

class TKorvo_MemoryInstrument;
class TMemoryEditorView;

class TMemoryRackForm : public TRackInstrumentForm {
public:
    ~TMemoryRackForm() override;

    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    void Button_ShowPanelClick();
    void Button_OptionsClick();
    void InstrumentCheckBox_PollingClick();
    void Timer_PollingTimer();
    TMemoryEditorView* EditorView() const { return FEditorView; }

    TInstrumentBackgroundPanel* Panel_Main = nullptr;
    TInstrumentCheckBox* InstrumentCheckBox_Polling = nullptr;
    TInstrumentButton* Button_ShowPanel = nullptr;
    TInstrumentButton* Button_Options = nullptr;
    QTimer* Timer_Polling = nullptr;

protected:
    // Builds the background panel with its title and the controls both panels have; the
    // caption names the panel's first group.
    TMemoryRackForm(IKorvoDevice* ADevice, TKorvo_MemoryInstrument& ADriver, const QString& Title,
                    const QString& Caption, QWidget* AParent);
    // Polling's own step before the editor window is refreshed.
    virtual void PollStep() {}
    TInstrumentLabel* AddLabel(const char* Name, const QString& Text, QRect Bounds);

    TKorvo_MemoryInstrument& FDriver;

private:
    InterfacePtr<IServerView> FView;
    TMemoryEditorView* FEditorView = nullptr;
};

class TMemoryInstrumentForm : public TMemoryRackForm {
public:
    TMemoryInstrumentForm(IKorvoDevice* ADevice, TKorvo_MemoryInstrument& ADriver,
                          QWidget* AParent = nullptr);

    TInstrumentLabel* InstrumentLabel_DataWidth_Value = nullptr;
    TInstrumentLabel* InstrumentLabel_AddressWidth_Value = nullptr;
    TInstrumentLabel* InstrumentLabel_MemType_Value = nullptr;
};

} // namespace benchware
