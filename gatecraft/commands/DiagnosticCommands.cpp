/*
 * Turns the "RunDiagnostic" parameters into one action and carries it out on the ports of the
 * workbench: a scan with a device list, a parallel port status window, a cable check or a port
 * rescan. Ports are walked by index, and a port that lacks the needed interface, channel or
 * connection is passed over, so one dead port does not stop the rest. When a search over the ports
 * ends with nothing to show, an error box says so. The state method decides from the Live
 * preference whether the command is offered, without scanning.
 */
#include "gatecraft/commands/DiagnosticCommands.h"

#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/forms/Form_DeviceInformation.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/PinferryInterfaces.h"

namespace gatecraft {

using namespace command_helpers;

void TDiagnosticCommands::RunDiagnostic(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // InUpdate skips the whole body when there is no workbench, which is why the loops here and
    // the two private methods called from here use the pointer unchecked. A new caller of those
    // methods must make the same check first.
    InUpdate(workbench, [&] {
        switch (GetDiagnosticActionFromParameters(AParameters)) {
        case eDiagnosticAction_ScanFpgaChain:
            ListChainDevices(eChannel_Hard);
            break;
        case eDiagnosticAction_ScanKorvoChain:
            ListChainDevices(eChannel_Soft);
            break;
        case eDiagnosticAction_ScanTessaplexChain:
            ListChainDevices(eChannel_Board);
            break;
        case eDiagnosticAction_ParallelPortDebugger:
            ShowParallelPortDebugger();
            break;
        case eDiagnosticAction_TestCableConnections:
            for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
                InterfacePtr<IKorvoPort_Internal> port;
                if (Supports(workbench->GetKorvoPort(p), port)) port->CheckConnection(true);
            }
            break;
        case eDiagnosticAction_RefreshStatus:
            workbench->ScanPorts(true);
            break;
        default:
            break;
        }
    });
}

void TDiagnosticCommands::ListChainDevices(TChannel AKind) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    std::vector<InterfacePtr<IJTagChannel>> channels;
    int32_t total = 0;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        InterfacePtr<IKorvoPort_Internal> port;
        // The order matters: the connection is tested only on a port that has the internal
        // interface, and a chain is scanned only on a port that answered.
        if (!Supports(workbench->GetKorvoPort(p), port) || !port->CheckConnection(false)) continue;
        const InterfacePtr<IJTagChannel> channel = JTagChannelOf(port->GetJtagPort(), AKind);
        if (!channel) continue;
        try {
            channel->ScanChain();
        } catch (const ESafecallException&) {
            // A chain that stopped answering since the connection check has retired its
            // devices: it lists none.
        }
        // Counted after the scan, so the number reflects what the chain holds now. Channels with
        // no devices stay out of the list, and the form gets only chains that have something to
        // show.
        if (const int32_t count = channel->GetDeviceCount(); count > 0) {
            channels.push_back(channel);
            total += count;
        }
    }
    if (total == 0) {
        ShowError(QStringLiteral("No JTAG Devices Found"), QStringLiteral("Error"));
        return;
    }
    TDeviceListForm form;
    form.ShowDevices(channels, AKind);
    form.ShowModal();
}

void TDiagnosticCommands::ShowParallelPortDebugger() {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // The command names no port: the first cable port with a parallel port is monitored.
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        InterfacePtr<IJtagParallelPort> cable;
        // IsPortKind is false for a null port, so it has to come before the call through port.
        if (!IsPortKind(port, eKorvoPortKind_JTag) || !Supports(port->GetJtagPort(), cable)) continue;
        // A cable without a parallel port does not end the search; the loop goes on to the next
        // port. The first hit returns, so the error box below is reached only when no port
        // matched.
        if (const InterfacePtr<IParallelPort> parallel = cable->GetParallelPort()) {
            bool closedWithOk = false;
            parallel->ShowStatusControl(closedWithOk);
            return;
        }
    }
    ShowError(QStringLiteral("No Parallel Port JTAG Cable Found"), QStringLiteral("Error"));
}

void TDiagnosticCommands::GetRunDiagnosticState(const QString& AParameters, TWorkbenchCommandState& AState) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // Also guards the code below: live is true only when workbench is not null, and the loop tests
    // live before it asks for the port count.
    const bool live = workbench && workbench->Preferences() && workbench->Preferences()->GetLive();
    switch (GetDiagnosticActionFromParameters(AParameters)) {
    // The state the caller passed in is left as it was.
    case eDiagnosticAction_None:
        break;
    case eDiagnosticAction_ScanKorvoChain: {
        bool any = false;
        for (int32_t p = 0; live && p < workbench->GetKorvoPortCount(); ++p)
            if (const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p))
                if (const InterfacePtr<IJTagChannel> chain =
                        JTagChannelOf(port->GetJtagPort(), eChannel_Hard))
                    any = any || chain->GetDeviceCount() > 0;
        AState.Enabled = live && any;
        break;
    }
    default:
        AState.Enabled = live;
        break;
    }
}

} // namespace gatecraft
