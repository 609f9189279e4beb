// The debugger panel of one processor device: its registers (shown and edited in hex,
// binary and signed decimal), the code around the program counter, its memory views, and
// the buttons that reset, pause, continue and step it. While the processor runs, a timer
// polls it once a second and refreshes the panel when it has stopped; a debugger that stops
// the processor says so (cKorvoProcessorStopped), and the panel reads it again at once. While
// it runs, the register grid shows no values: they are not those of any moment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/binding/Rt_ClientNotifications.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TDisassemblerFrame;

namespace benchware {
class TMultiMemorySpaceEditors;
}

// The texts of a register's row.
QString RegisterHexText(uint32_t Value, int32_t Width);
QString RegisterBinaryText(uint32_t Value, int32_t Width);
QString RegisterSignedText(uint32_t Value);
QString RegisterUnsignedText(uint32_t Value);
QString RegisterCharText(uint32_t Value, int32_t Width);
// Edited texts; Current when the text cannot be read.
uint32_t ParseRegisterHex(const QString& Text, uint32_t Current);
uint32_t ParseRegisterBinary(const QString& Text, uint32_t Current);
uint32_t ParseRegisterSigned(const QString& Text, uint32_t Current);

class TKorvoProcessorForm : public TServerPanelForm {
public:
    enum TRegisterColumn : int {
        Column_RegisterName,
        Column_RegisterWidth,
        Column_RegisterHex,
        Column_RegisterBinary,
        Column_RegisterSigned,
        Column_RegisterUnsigned,
        Column_RegisterChar
    };

    TKorvoProcessorForm(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AProject);
    ~TKorvoProcessorForm() override;

    // The core's designator of a device, empty while the devices view does not know it;
    // set by the host. The caption is retried every 100 ms until it is known.
    static std::function<QString(IKorvoDevice& Device)> CoreDesignatorLookup;
    // Where the disassembler modules are looked for (tests); empty: the default.
    static QString DisassemblerModuleFolder;

    void ReadAndUpdateDisplay();
    void Button_MCU_ResetClick();
    void Button_MCU_PauseClick();
    void Button_MCU_ContinueClick();
    void Button_MCU_RunStepsClick();
    void Button_SingleStepClick();
    void Button_DiagnosticClick();
    bool CoreHasSelfTest() const;
    // The full path of the project the devices view matched with the device; empty when none.
    static QString DeviceProjectPath(IKorvoDevice& ADevice);
    void Timer_PollingTimer();
    // While shown, the panel follows a core stopped or stepped by one that does not say so (a
    // breakpoint hit after the rack panel's Continue): a paused core whose program counter
    // moved since the display was read is shown again.
    void Timer_FollowTimer();
    void Timer_CaptionUpdateTimer();
    void FormShow();
    bool CanEditColumn(int Column) const;
    void Grid_RegistersEdited(int Row, int Column, const QString& Text);
    void UpdateCaption();
    void UpdateButtons();

    InterfacePtr<IKorvoDevice> Device() const { return FDevice; }
    QString Project() const { return FProject; }
    QTreeWidget* Grid_ProcessorRegisters = nullptr;
    QPushButton* Button_RefreshProcessorRegisters = nullptr;
    QPushButton* Button_MCU_Reset = nullptr;
    QPushButton* Button_MCU_Pause = nullptr;
    QPushButton* Button_MCU_Continue = nullptr;
    QPushButton* Button_SingleStep = nullptr;
    QPushButton* Button_MCU_RunSteps = nullptr;
    QLineEdit* Edit_StepCount = nullptr;
    QWidget* Panel_DisassemblyHolder = nullptr;
    QWidget* Panel_MemorySpaces = nullptr;
    QTimer* Timer_Polling = nullptr;
    QTimer* Timer_Follow = nullptr;
    QTimer* Timer_CaptionUpdate = nullptr;
    TDisassemblerFrame* DisassemblerFrame() const { return FDisassembler; }
    benchware::TMultiMemorySpaceEditors* MemoryViews() const { return FMemoryViews; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void FillRow(QTreeWidgetItem& Item, IProcessorRegister& Register);
    void RefreshMemoryViews();
    void ClearRegisterValues();
    void ProcessorStopped(const InterfacePtr<INotification>& ANotification);

    InterfacePtr<IKorvoDevice> FDevice;
    QString FProject;
    TDisassemblerFrame* FDisassembler = nullptr; // built on the first show
    benchware::TMultiMemorySpaceEditors* FMemoryViews = nullptr;
    bool FSetUpDone = false;
    bool FPollingWhenHidden = false;
    // The program counter the display was last read at.
    uint32_t FShownPC = 0;
    bool FFilling = false;
    bool FReading = false;
    // The buttons show the core running.
    bool FShownRunning = false;
    // The client's notifications while the panel lives (a stop of the processor re-reads it).
    std::unique_ptr<TClientNotifications> FStopListener;
};
