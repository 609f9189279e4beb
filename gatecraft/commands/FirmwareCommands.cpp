/*
 * Runs the "ProgramFirmware" process: reads the file name and an optional port from the call, then
 * hands both to a programmer object made for that one run. The command is enabled only while the
 * workbench reports a connection.
 */
#include "gatecraft/commands/FirmwareCommands.h"

#include "gatecraft/firmware/FirmwareProgrammer.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessCall.h"

namespace gatecraft {

void TFirmwareCommands::ProgramFirmwareProcess(TProcessCall& ACall) {
    QString fileName, portId;
    ACall.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), fileName);
    InterfacePtr<IKorvoPort> port;
    // Without a "PortID" the port stays null and is passed on that way. With one, a missing
    // workbench counts the same as a port that is not found.
    if (ACall.Parameters().GetState_ParameterAsString(QStringLiteral("PortID"), portId)) {
        if (IKorvoWorkbench_Internal* workbench = Workbench()) port = workbench->FindKorvoPort(portId);
        // A port that is named but gone must not let another board be programmed.
        if (!port) {
            ShowError(QStringLiteral("Failed to program firmware."));
            return;
        }
    }
    ProgramFirmware(fileName, port);
}

bool TFirmwareCommands::ProgramFirmwareEnabled() const {
    IKorvoWorkbench_Internal* workbench = Workbench();
    return workbench && workbench->GetIsConnected();
}

void TFirmwareCommands::ProgramFirmware(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort) {
    TFirmwareProgrammer().ProgramFirmware(AFileName, APort);
}

} // namespace gatecraft
