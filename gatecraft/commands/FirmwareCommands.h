// "ProgramFirmware": the board controller's firmware, on a named port or the first board.
#pragma once

#include "gatecraft/commands/WorkbenchCommandsContext.h"

class TProcessCall;

namespace gatecraft {

class TFirmwareCommands : public TWorkbenchCommandGroup {
public:
    using TWorkbenchCommandGroup::TWorkbenchCommandGroup;
    // "FileName" and "PortID"; a port that is named but gone programs nothing.
    void ProgramFirmwareProcess(TProcessCall& ACall);
    bool ProgramFirmwareEnabled() const;
    void ProgramFirmware(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort);
};

} // namespace gatecraft
