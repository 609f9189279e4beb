// The board controllers as the firmware update sees them: their kind, unique board id and
// device class from the controller's configuration parameter, and the little the wizard
// and the update manager need of the workbench (its hard devices, a port scan, going live).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftFirmwareBoards.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace gatecraft {

bool IsNormalModeBoard(IKorvoDevice* ADevice);
bool IsUpdateModeBoard(IKorvoDevice* ADevice);
// "UniqueId_TP" and "ClassId_TP" of the "TessaplexConfiguration" parameter; empty unless
// the kind carries the parameter and the device is on a chain.
QString GetBoardUniqueId(IKorvoDevice* ADevice);
QString GetBoardClassId(IKorvoDevice* ADevice);

// The first board controller on a chain whose unique id equals AId (letter case ignored).
IKorvoDevice* FindBoardByUniqueId(IFirmwareBoards& ABoards, const QString& AId);

class TFirmwareManager;
// The workbench's boards; offers updates from ACatalogue (may be null: update mode only).
std::unique_ptr<IFirmwareBoards> MakeWorkbenchFirmwareBoards(const TFirmwareManager* ACatalogue);
// Newer firmware for the board's class than the board runs.
bool NewerFirmwareIn(const TFirmwareManager* ACatalogue, IKorvoDevice* ADevice);

} // namespace gatecraft
