// The dialog "Flash Memory Controller": writes, verifies, erases and blank-checks the flash
// of a processor core through the core's flash writer, showing the writer's progress and
// letting the user abort. Every operation runs inside a TFlashUtilityTransaction, which
// locks the controls and holds the writer's session for its length. The dialog is the
// writer's callback while it lives; the section it works on is the writer's section 0,
// memory space 0.
//
// Flash sections run from their start to their last address inclusive; the size shown is
// last - start + 1. All address arithmetic is 64-bit, so a flash that ends at 4 GiB
// neither wraps nor gets lost.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Interfaces.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class TXPButtonEdit;
struct TFlashSection;

namespace benchware {

class TUnitConvertor;
class TFlashMemoryUtilityForm;

// Brackets one operation: controls locked, the writer's session begun, progress shown;
// all of it undone when it goes. Raises when the writer has no agent program to run.
class TFlashUtilityTransaction {
public:
    explicit TFlashUtilityTransaction(TFlashMemoryUtilityForm& AForm);
    ~TFlashUtilityTransaction();
    TFlashUtilityTransaction(const TFlashUtilityTransaction&) = delete;
    TFlashUtilityTransaction& operator=(const TFlashUtilityTransaction&) = delete;

private:
    void Undo(bool EndSession) noexcept;
    TFlashMemoryUtilityForm& FForm;
};

class TFlashMemoryUtilityForm : public TServerDialog, public TNonRefCountedObject<IFlashWriterCallbackImpl> {
public:
    // Registers itself as the writer's callback until it is destroyed.
    TFlashMemoryUtilityForm(const InterfacePtr<IFlashWriter>& AFlashWriter,
                            const InterfacePtr<IDeviceLink>& ADeviceLink, QWidget* Owner = nullptr);
    ~TFlashMemoryUtilityForm() override;

    // ---- IFlashWriterCallback ----
    // Neither fails: progress is only shown, and the user's input only looked at.
    void SetProgress(int32_t Position) noexcept override;
    bool QueryAbort() noexcept override;

    // Event handlers, as the controls call them.
    void ButtonDownloadToFlashClick();
    void ButtonVerifyClick();
    void RadioDownloadCurrentProjectClick();
    void radioDownloadFileClick();
    void EditFilenameButton2Click();
    void EditFlashBaseAddressChange();
    void comboFlashSizeUnitsChange();
    void buttonAbortClick();
    void ButtonEraseAddressRangeClick();
    void ButtonEraseSectorRangeClick();
    void ButtonEraseEntireDeviceClick();
    void ButtonBlankCheckClick();
    void EditStartSectorNumberChange();
    void EditBlankCheckStartChange();

    uint8_t Busy() const { return FBusy; }
    uint8_t Source() const { return FSource; }
    bool AbortFlag() const { return FAbortFlag; }
    bool AdvancedPanelShown() const { return FAdvancedShown; }

    // Escape and Close while an operation runs abort it instead of closing the dialog.
    void done(int Result) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TFlashUtilityTransaction;

    // Whether the device of the link is driven by a processor driver that supports "PROC";
    // such a driver knows its flash, so the flash information is not asked for.
    bool DeviceHasProcessorDriver();
    void BuildControls();
    void ChooseLayout();
    void SetSource(uint8_t S);
    void SetBusy(uint8_t B);
    void WriteOrVerify(bool Verify);
    void ApplyFlashInformation();
    void StartSectorChanged(QLineEdit* Start, QLineEdit* End);
    // The units of the file to write: the project's ROM file or the chosen file. False
    // (after the message) when there is none to be had.
    bool LoadSourceUnits(std::vector<uint32_t>& Units);
    // Runs Body inside a transaction; a failure of the writer is shown and ends the
    // operation. False when it failed.
    template <class TBody> bool InTransaction(TBody&& Body);
    // Runs an event handler; a failure of the writer is shown, as no exception may leave an
    // event handler.
    void Guarded(void (TFlashMemoryUtilityForm::*Handler)());
    // After a step of a sector loop: true when the user asked to abort.
    bool StepDone(int32_t& Position, int32_t Step);
    // Whether the address lies in a flash section of memory space 0.
    bool InFlash(uint64_t Address);
    // The writer's section Index; false when it has none.
    bool Section(int32_t Index, TFlashSection& Result);

    // Fields in the order of the dialog's data.
    bool FReady = false;
    uint8_t FBusy = 0;
    uint8_t FSource = 0;
    InterfacePtr<IFlashWriter> FFlashWriter;
    InterfacePtr<IDeviceLink> FDeviceLink;
    bool FAbortFlag = false;
    QString FFlashBaseText;
    bool FAdvancedShown = true;
    std::vector<std::unique_ptr<TUnitConvertor>> FConvertors;

public:
    // Controls, named as the dialog's parts.
    QWidget* panelAdvanced = nullptr;
    QWidget* panelMain = nullptr;
    QWidget* panelStatus = nullptr;
    QPushButton* buttonClose = nullptr;
    QProgressBar* progressMainProgressBar = nullptr;
    QPushButton* buttonAbort = nullptr;
    QGroupBox* groupWriteFlash = nullptr;
    QLineEdit* editTargetAddress = nullptr;
    QRadioButton* RadioDownloadCurrentProject = nullptr;
    QRadioButton* radioDownloadFile = nullptr;
    TXPButtonEdit* EditFilename = nullptr;
    QPushButton* ButtonDownloadToFlash = nullptr;
    QPushButton* ButtonVerify = nullptr;
    QCheckBox* CheckVerifyWrite = nullptr;
    QCheckBox* CheckAutoChecksum = nullptr;
    QCheckBox* CheckResetDeviceAfterLoad = nullptr;
    QCheckBox* CheckPreserveSectorData = nullptr;
    QGroupBox* groupEraseFlash = nullptr;
    QLineEdit* EditEraseStartAddress = nullptr;
    QLineEdit* EditEraseEndAddress = nullptr;
    QCheckBox* CheckPreserveData = nullptr;
    QPushButton* ButtonEraseAddressRange = nullptr;
    QLineEdit* EditStartSectorNumber = nullptr;
    QLineEdit* EditEndSectorNumber = nullptr;
    QPushButton* ButtonEraseSectorRange = nullptr;
    QPushButton* ButtonEraseEntireDevice = nullptr;
    QGroupBox* groupUtility = nullptr;
    QLineEdit* EditBlankCheckStart = nullptr;
    QLineEdit* EditBlankCheckEnd = nullptr;
    QPushButton* ButtonBlankCheck = nullptr;
    QGroupBox* groupFlashInformation = nullptr;
    QLineEdit* EditFlashBaseAddress = nullptr;
    QLineEdit* EditRAMBaseAddress = nullptr;
    QLineEdit* EditFlashSize = nullptr;
    QComboBox* comboFlashSizeUnits = nullptr;
};

// Shows the dialog modally for the writer of a core and the core's device link.
void ShowFlashMemoryUtility(const InterfacePtr<IFlashWriter>& FlashWriter,
                            const InterfacePtr<IDeviceLink>& DeviceLink);

} // namespace benchware
