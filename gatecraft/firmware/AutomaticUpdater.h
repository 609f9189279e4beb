// The firmware update wizard's state machine: power the board off, place the platform
// jumper, power on in update mode, prepare, program the controller's flash, power off,
// remove the jumper, power on and check the version. The board is looked up anew by its
// unique id on every step, as it vanishes while off and may come back as another kind.
#pragma once

#include <memory>

#include "gatecraft/firmware/AbstractStateMachine.h"
#include "gatecraft/firmware/UpdaterFormController.h"

namespace gatecraft {

class TAutomaticUpdater : public TAbstractStateMachine {
public:
    // Takes the controller and enters the start state.
    explicit TAutomaticUpdater(std::unique_ptr<TUpdaterFormController> AController);
    // Asks for a full port scan; puts the workbench back live when the wizard took it off
    // and closes before the programming brought it back.
    ~TAutomaticUpdater() override;

    TUpdaterFormController& Controller() { return *FController; }
    void SetWentOffline(bool AValue) { FWentOffline = AValue; }

private:
    std::unique_ptr<TUpdaterFormController> FController;
    bool FWentOffline = false;
};

// The file name part of a firmware location ("/" and "\" both separate folders).
QString FirmwareFileName(const QString& AUrl);

} // namespace gatecraft
