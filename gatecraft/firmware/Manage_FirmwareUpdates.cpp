#include "gatecraft/firmware/Manage_FirmwareUpdates.h"

#include <cstdio>

#include <QCheckBox>
#include <QTimer>

#include "gatecraft/firmware/Form_TessaplexUpdate.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/idl/HostServiceInterfaces.h"

namespace gatecraft {

namespace {

const QString cServer = QStringLiteral("Gatecraft");
const QString cSection = QStringLiteral("FirmwareUpdates");

QString AutoCheckKey(const QString& AId) {
    return QStringLiteral("AutoUpdateCheckForBoardID_") + AId;
}

InterfacePtr<IOptionsManager> Options() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetOptionsManager() : nullptr;
}

} // namespace

TFirmwareUpdateManager::TFirmwareUpdateManager(std::unique_ptr<IFirmwareBoards> ABoards)
    : FCheckTimer(std::make_unique<QTimer>())
    , FFirmwareManager(std::make_unique<TFirmwareManager>())
    , FBoards(ABoards ? std::move(ABoards) : MakeWorkbenchFirmwareBoards(FFirmwareManager.get())) {
    FCheckTimer->setInterval(500);
    FCheckTimer->setSingleShot(false);
    QObject::connect(FCheckTimer.get(), &QTimer::timeout, [this] { CheckNextBoard(); });
    LoadFirmwarePreferences();
}

TFirmwareUpdateManager::~TFirmwareUpdateManager() = default;

void TFirmwareUpdateManager::LoadFirmwarePreferences() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    if (!workbench) return;
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences;
    if (!Supports(workbench->Preferences(), preferences)) return;
    FFirmwareManager->SetProviders(preferences->GetFirmwareProviderList());
    FFirmwareManager->SetRefreshInterval(preferences->GetFirmwareAutoUpdateInterval());
}

void TFirmwareUpdateManager::CheckBoards() {
    if (FBusy) return;
    FPending.clear();
    for (IKorvoDevice* device : FBoards->Devices()) {
        if (!device || !IdCodeIsTessaplexController(device->GetIdCode()) || !device->JTagChannel()) continue;
        if (!IsNormalModeBoard(device) && !IsUpdateModeBoard(device)) continue;
        const QString id = GetBoardUniqueId(device);
        if ((IsUpdateModeBoard(device) || NewerFirmwareAvailable(id)) && !IsHandled(id)) FPending << id;
    }
    if (FPending.isEmpty())
        FCheckTimer->stop();
    else
        FCheckTimer->start();
}

void TFirmwareUpdateManager::CheckNextBoard() {
    FCheckTimer->stop();
    if (FPending.isEmpty()) return;
    const QString id = FPending.first();
    if (!FindBoardByUniqueId(*FBoards, id)) {
        CheckBoards();
        return;
    }
    FPending.removeFirst();
    if (!IsHandled(id)) FHandled << id;
    if (GetAutoUpdateCheck(id)) {
        OfferUpdate(id);
        CheckBoards();
    }
}

void TFirmwareUpdateManager::OfferUpdate(const QString& ABoardId) {
    bool autoCheck = GetAutoUpdateCheck(ABoardId);
    IKorvoDevice* board = FindBoardByUniqueId(*FBoards, ABoardId);
    if (!board) return;
    const uint32_t previous = IsUpdateModeBoard(board) ? 0 : board->ReadUserCode();
    if (InTestMode()) {
        std::printf("<warning>Firmware update for TP(ID=%s, VERSION=%s) available</warning>\n",
                    qPrintable(ABoardId), qPrintable(FirmwareVersionToText(previous)));
        std::fflush(stdout);
        return;
    }
    std::unique_ptr<TFirmwareVersion> firmware = FFirmwareManager->GetLatestVersion(GetBoardClassId(board));
    if (!firmware) firmware = std::make_unique<TFirmwareVersion>();
    ShowUpdateWizard(ABoardId, previous, autoCheck, *firmware);
    SetAutoUpdateCheck(ABoardId, autoCheck);
}

void TFirmwareUpdateManager::UpdateBoardFirmware(const QString& ABoardId) {
    FBusy = true;
    if (!FindBoardByUniqueId(*FBoards, ABoardId)) {
        FBusy = false;
        return;
    }
    if (!IsHandled(ABoardId)) FHandled << ABoardId;
    try {
        OfferUpdate(ABoardId);
    } catch (...) {
        FBusy = false;
        throw;
    }
    FBusy = false;
    CheckBoards();
}

bool TFirmwareUpdateManager::NewerFirmwareAvailable(const QString& ABoardId) {
    return NewerFirmwareIn(FFirmwareManager.get(), FindBoardByUniqueId(*FBoards, ABoardId));
}

bool TFirmwareUpdateManager::CanUpdateBoard(const QString& ABoardId) {
    IKorvoDevice* board = FindBoardByUniqueId(*FBoards, ABoardId);
    return board && (IsNormalModeBoard(board) || IsUpdateModeBoard(board));
}

bool TFirmwareUpdateManager::GetAutoUpdateCheck(const QString& ABoardId) {
    const InterfacePtr<IOptionsManager> options = Options();
    const InterfacePtr<IOptionsReader> reader =
        options ? options->GetOptionsReader(cServer, QString()) : nullptr;
    return reader ? reader->ReadBoolean(cSection, AutoCheckKey(ABoardId), -1) != 0 : true;
}

void TFirmwareUpdateManager::SetAutoUpdateCheck(const QString& ABoardId, bool AValue) {
    const InterfacePtr<IOptionsManager> options = Options();
    const InterfacePtr<IOptionsWriter> writer = options ? options->GetOptionsWriter(cServer) : nullptr;
    if (writer) writer->WriteBoolean(cSection, AutoCheckKey(ABoardId), AValue ? -1 : 0);
}

bool TFirmwareUpdateManager::ShowUpdateWizard(const QString& ABoardId, uint32_t APreviousVersion,
                                              bool& AAutoCheck, TFirmwareVersion& AFirmware) {
    if (FShowWizard) return FShowWizard(ABoardId, APreviousVersion, AAutoCheck, AFirmware);
    TTessaplexUpdaterForm form(ABoardId, &AFirmware, APreviousVersion, *FBoards);
    form.CheckBox_DiasbleAutoUpdates->setChecked(!AAutoCheck);
    const int32_t result = form.ShowModal();
    AAutoCheck = !form.CheckBox_DiasbleAutoUpdates->isChecked();
    return result == mrOk;
}

} // namespace gatecraft
