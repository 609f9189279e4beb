// What the firmware update wizard's states do with the dialog, so the states know nothing
// of its widgets.
#pragma once

#include <cstdint>

#include <QString>

#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "platform/Interfaces.h"

class IPercentCallback;

class IFirmwareBoards;

namespace gatecraft {

// Side-bar icons of SetIcon.
enum TUpdaterIcon : int {
    eUpdaterIcon_None = 0,
    eUpdaterIcon_Success = 1,
    eUpdaterIcon_Error = 2,
    eUpdaterIcon_Alert = 3,
    eUpdaterIcon_Indicator = 4
};

class TUpdaterFormController {
public:
    virtual ~TUpdaterFormController() = default;

    virtual QString GetBoardId() = 0;
    virtual bool GetNextClicked() = 0;
    virtual uint32_t GetPreviousVersion() = 0;
    virtual QString GetFirmwareUrl() = 0;
    virtual InterfacePtr<IPercentCallback> GetProgressCallback() = 0;
    virtual void SetTitle(const QString& AText) = 0;
    virtual void SetStatus(const QString& AText) = 0;
    virtual void SetNextClicked(bool AValue) = 0;
    // A null caption keeps the current one.
    virtual void SetNextButton(const QString& ACaption, bool AVisible, bool AEnabled) = 0;
    virtual void SetCloseButton(const QString& ACaption, bool AEnabled) = 0;
    virtual void SetSelectVisible(bool AValue) = 0;
    virtual void SetIcon(int AKind) = 0;
    virtual void ShowPowerIndicator(bool AOn) = 0;
    virtual void ShowJumperIndicator(bool AOn) = 0;
    virtual void HideIndicator() = 0;
    virtual void SetCloseResultOk() = 0;
    virtual void SetCloseResultAbort() = 0;
    virtual TTransferResult FetchSelectedFirmware(const QString& ADestination) = 0;
    virtual void StartProgress(const QString& AText, int32_t ATotal) = 0;
    virtual void FinishProgress() = 0;
    virtual void AdvanceProgress(int32_t ACount) = 0;

    // The boards and the clock the states work with (milliseconds, monotonic).
    virtual IFirmwareBoards& Boards() = 0;
    virtual int64_t Now() = 0;
};

} // namespace gatecraft
