// The processor controller panel that the MRW soft cores' and the PowerPC 405's drivers put
// in the Instrument Rack: reset, pause, continue and step the core, the Running and Reset
// lamps, the PC and SP, and either the instruction at the PC with its disassembly (32-bit
// cores) or a status register and the accumulator (8-bit cores); a button opens the host's
// debugger panel, and Download and Debug run the devices view's "Download Program" and "Start
// Debugging" of the processor, greyed with the devices view's reason where those cannot run
// (no embedded project linked, a session running). The members differ only in what
// TProcessorControllerLook says.
//
// A device call that fails behind a button, or during a refresh of a 32-bit panel, is
// shown to the user; the 8-bit panels' refresh shows what it could read.
#pragma once

#include <memory>

#include <QTimer>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCheckBox;
class TInstrumentLabel;
class THardDevicePinsPanel;

namespace benchware {

struct TProcessorControllerLook {
    const char* ObjectName;
    const char* Caption;
    const char* Title;
    bool Polling;
    // 32-bit cores: the instruction display, with this disassembler's processor name.
    bool Wide;
    const char* Disassembler;
    // 8-bit cores: the captions and register names of the status and accumulator texts,
    // and the accumulator text's control name.
    const char* StatusCaption;
    const char* StatusRegister;
    const char* AccumulatorCaption;
    const char* AccumulatorRegister;
    const char* AccumulatorLabel;
    // The Reset lamp from the device's ProcessorIsReset, else paused at PC 0.
    bool ResetFromDevice;
    // Continue steps once first, off a breakpoint the core stands on.
    bool StepBeforeContinue;
    // The PC and SP always in eight digits.
    bool FullWidthRegisters;
    // A failed refresh is shown to the user, not only left blank.
    bool ReportRefreshFailures;
    // The "JTAG Viewer Panel" button and the hard device viewer's pins panel.
    bool PinsPanel;
    // The instruction word's first byte least significant, and disassembled so.
    bool LittleEndianInstruction = false;
};

class TProcessorControllerForm : public TRackInstrumentForm {
public:
    static constexpr int cPollingInterval = 250;

    // With the pins panel of the look, AShowPins says whether the button shows it; the
    // panel is made for AJTagDevice. A member that refreshes more fields than these passes
    // ARefreshNow false and makes the first refresh itself, once its fields exist.
    TProcessorControllerForm(const TProcessorControllerLook& ALook, IKorvoDevice* ADevice,
                             const InterfacePtr<IJTagDevice>& AJTagDevice = nullptr, bool AShowPins = false,
                             QWidget* AParent = nullptr, bool ARefreshNow = true);
    ~TProcessorControllerForm() override;

    // ---- Rack hooks ----
    void AttachDevice(IKorvoDevice* ADevice) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void SetProjectDetails(const QString& AProjectPath, const QString& ATarget) override;
    void Hidden() override;
    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    void RefreshProcessorStatus();
    void Timer_PollingTimer();
    void CheckBox_PollingClick();
    void Button_ResetClick();
    void Button_PauseClick();
    void Button_ContinueClick();
    void Button_StepClick();
    void Button_KorvoDebuggerClick();
    void Button_DownloadClick();
    void Button_DebugClick();
    // Greys Download and Debug, with the reason as their tool tip, as the devices view's state
    // of the two says.
    void UpdateProgramButtons();
    void Button_ShowPinsPanelClick();
    THardDevicePinsPanel* PinsPanel() const { return FPinsPanel; }

    // Where the panels load the disassembler modules from; empty: beside this library.
    static void SetDisassemblerFolder(const QString& Folder);
    static QString DisassemblerModuleFolder();

    const TProcessorControllerLook& Look() const { return FLook; }
    const QString& ProjectDetails() const { return FProjectDetails; }
    bool Busy() const { return FBusy; }

    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentCheckBox* CheckBox_Running;
    TInstrumentCheckBox* CheckBox_Reset;
    TInstrumentCheckBox* CheckBox_Polling = nullptr;
    TInstrumentButton* Button_Reset;
    TInstrumentButton* Button_Pause;
    TInstrumentButton* Button_Continue;
    TInstrumentButton* Button_Step;
    TInstrumentButton* Button_KorvoDebugger;
    TInstrumentButton* Button_Download;
    TInstrumentButton* Button_Debug;
    TInstrumentLabel* Label_Edit_PC;
    TInstrumentLabel* Label_Edit_SP;
    // 32-bit panels.
    TInstrumentLabel* Label_Edit_Instruction = nullptr;
    TInstrumentLabel* Label_Edit_Assembler = nullptr;
    // 8-bit panels.
    TInstrumentLabel* Label_Edit_Status = nullptr;
    TInstrumentLabel* Label_Edit_Accumulator = nullptr;
    TInstrumentButton* Button_ShowPinsPanel = nullptr;
    QTimer* Timer_Polling;

protected:
    // The status frame, for members that add fields.
    QWidget* StatusPanel() const { return FStatusPanel; }
    // Empties the status texts.
    virtual void ClearValues();
    // One refresh; failures raise.
    virtual void Refresh();
    // Runs Action and shows its failure to the user.
    template <class F> void Reported(F&& Action);

private:
    // The devices view's action on this panel's processor, named by its unique id.
    QString ProcessorAction(const char* AAction) const;
    void ShowInstruction(uint32_t Address);
    void ShowNamedRegisters();

    const TProcessorControllerLook& FLook;
    QWidget* FStatusPanel;
    bool FBusy = false;
    QString FProjectDetails;
    // Made with the form, removed with it (its view owns it).
    THardDevicePinsPanel* FPinsPanel = nullptr;
};

// Makes Form's caption "  JTag Index: <n>" for its device and hands it out.
std::unique_ptr<TInstrumentForm> WithJTagIndexCaption(std::unique_ptr<TProcessorControllerForm> Form,
                                                      IKorvoDevice* ADevice);

} // namespace benchware
