// The automatic firmware update: watches the board controllers the workbench finds,
// offers each one that runs older firmware than the catalogue (or waits in update mode)
// once through the update wizard, keeps the per-board switch of that offer and serves the
// workbench's firmware commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "gatecraft/firmware/FirmwareBoards.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"

class QTimer;

namespace gatecraft {

class TFirmwareUpdateManager {
public:
    // The wizard as the manager opens it: board id, previous version, the auto-check in
    // and out, and the firmware; answers whether it closed with OK.
    using TShowWizard = std::function<bool(const QString&, uint32_t, bool&, TFirmwareVersion&)>;

    // ABoards null: the workbench's boards, offered from this manager's catalogue.
    explicit TFirmwareUpdateManager(std::unique_ptr<IFirmwareBoards> ABoards = nullptr);
    ~TFirmwareUpdateManager();

    void LoadFirmwarePreferences();
    void StartFirmwareIndexing() { FFirmwareManager->StartIndexing(); }
    void CheckBoards();
    void CheckNextBoard();
    void OfferUpdate(const QString& ABoardId);
    void UpdateBoardFirmware(const QString& ABoardId);
    bool NewerFirmwareAvailable(const QString& ABoardId);
    bool CanUpdateBoard(const QString& ABoardId);
    bool GetAutoUpdateCheck(const QString& ABoardId);
    void SetAutoUpdateCheck(const QString& ABoardId, bool AValue);
    bool ShowUpdateWizard(const QString& ABoardId, uint32_t APreviousVersion, bool& AAutoCheck,
                          TFirmwareVersion& AFirmware);

    TFirmwareManager& FirmwareManager() { return *FFirmwareManager; }
    IFirmwareBoards& Boards() { return *FBoards; }
    QTimer& CheckTimer() { return *FCheckTimer; }
    const QStringList& Pending() const { return FPending; }
    const QStringList& Handled() const { return FHandled; }
    bool Busy() const { return FBusy; }
    // Tests open the wizard their own way; by default the dialog is shown modally.
    void SetShowWizard(TShowWizard AShow) { FShowWizard = std::move(AShow); }

private:
    bool IsHandled(const QString& AId) const { return FHandled.contains(AId, Qt::CaseInsensitive); }

    bool FBusy = false;
    QStringList FPending;
    QStringList FHandled;
    std::unique_ptr<QTimer> FCheckTimer;
    std::unique_ptr<TFirmwareManager> FFirmwareManager;
    std::unique_ptr<IFirmwareBoards> FBoards;
    TShowWizard FShowWizard;
};


} // namespace gatecraft
