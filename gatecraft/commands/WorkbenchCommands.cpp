#include "gatecraft/commands/WorkbenchCommands.h"

#include <algorithm>
#include <cstring>

#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace gatecraft {

namespace {

TKorvoWorkbenchCommands* GInstalledCommands = nullptr;

// Copies the answer into the launcher's buffers; the caption buffer holds a short text.
constexpr int cCaptionCapacity = 256;

template <class TGroup>
TCommandStateProc StateProc(TGroup& AGroup,
                            void (TGroup::*AMember)(const QString&, TWorkbenchCommandState&)) {
    return [&AGroup, AMember](const InterfacePtr<IServerDocumentView>&, const TParameterList& AParameters,
                              LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption, char*) {
        TWorkbenchCommandState state;
        state.Enabled = Enabled != 0;
        state.Checked = Checked != 0;
        state.Visible = Visible != 0;
        (AGroup.*AMember)(AParameters.GetState_ToString(), state);
        Enabled = state.Enabled ? -1 : 0;
        Checked = state.Checked ? -1 : 0;
        Visible = state.Visible ? -1 : 0;
        // An entry that is off says why after its caption.
        const QString caption = CommandStateCaption(state.Caption, state.Enabled ? QString() : state.Reason);
        if (Caption && !caption.isEmpty()) {
            QByteArray text = caption.toUtf8();
            // Cut at a character's start, so that no half a character ends the text.
            qsizetype size = std::min<qsizetype>(text.size(), cCaptionCapacity - 1);
            while (size > 0 && size < text.size() && (uchar(text[size]) & 0xC0) == 0x80)
                --size;
            text.truncate(size);
            std::memcpy(Caption, text.constData(), size_t(text.size()) + 1);
        }
    };
}

template <class TGroup> TCommandProc CommandProc(TGroup& AGroup, void (TGroup::*AMember)(const QString&)) {
    return [&AGroup, AMember](const InterfacePtr<IServerDocumentView>&, TProcessCall& ACall) {
        (AGroup.*AMember)(ACall.Parameters().GetState_ToString());
    };
}

} // namespace

TKorvoWorkbenchCommands::TKorvoWorkbenchCommands()
    : Views(Shared)
    , Configuration(Shared)
    , Flows(Shared)
    , DeviceActions(Shared, Flows)
    , Diagnostics(Shared)
    , Firmware(Shared) {}

TInstalledWorkbenchCommands::TInstalledWorkbenchCommands()
    : FPrevious(std::exchange(GInstalledCommands, this)) {}

TInstalledWorkbenchCommands::~TInstalledWorkbenchCommands() {
    if (GInstalledCommands == this) GInstalledCommands = FPrevious;
}

TKorvoWorkbenchCommands* WorkbenchCommands() {
    return GInstalledCommands;
}

void RegisterWorkbenchCommands(TCommandLauncher& ALauncher, TKorvoWorkbenchCommands& ACommands) {
    ALauncher.RegisterCommand(QStringLiteral("Configure"),
                              CommandProc(ACommands.Configuration, &TConfigureCommands::Configure),
                              StateProc(ACommands.Configuration, &TConfigureCommands::GetConfigureState));
    ALauncher.RegisterCommand(
        QStringLiteral("DeviceAction"),
        CommandProc(ACommands.DeviceActions, &TDeviceActionCommands::DeviceAction),
        StateProc(ACommands.DeviceActions, &TDeviceActionCommands::GetDeviceActionState));
    ALauncher.RegisterCommand(QStringLiteral("RunDiagnostic"),
                              CommandProc(ACommands.Diagnostics, &TDiagnosticCommands::RunDiagnostic),
                              StateProc(ACommands.Diagnostics, &TDiagnosticCommands::GetRunDiagnosticState));
    ALauncher.RegisterCommand(QStringLiteral("FlowAction"),
                              CommandProc(ACommands.Flows, &TFlowCommands::FlowAction),
                              StateProc(ACommands.Flows, &TFlowCommands::GetFlowActionState));
    ALauncher.RegisterCommand(QStringLiteral("ShowDevicesView"),
                              CommandProc(ACommands.Views, &TViewCommands::ShowDevicesView),
                              StateProc(ACommands.Views, &TViewCommands::GetShowDevicesViewState));
    ALauncher.RegisterCommand(QStringLiteral("BrowsePhysicalDevices"),
                              CommandProc(ACommands.Views, &TViewCommands::BrowsePhysicalDevices),
                              [](const InterfacePtr<IServerDocumentView>&, const TParameterList&,
                                 LongBool& Enabled, LongBool&, LongBool& Visible, char*,
                                 char*) { Enabled = Visible = -1; });
    TFirmwareCommands& firmware = ACommands.Firmware;
    ALauncher.RegisterCommand(
        QStringLiteral("ProgramFirmware"),
        [&firmware](const InterfacePtr<IServerDocumentView>&, TProcessCall& ACall) {
            firmware.ProgramFirmwareProcess(ACall);
        },
        [&firmware](const InterfacePtr<IServerDocumentView>&, const TParameterList&, LongBool& Enabled,
                    LongBool&, LongBool&, char*,
                    char*) { Enabled = firmware.ProgramFirmwareEnabled() ? -1 : 0; });
    // The devices view that launched it picks its port group; anywhere else it does nothing.
    ALauncher.RegisterCommand(
        QStringLiteral("VisiblePorts"),
        [](const InterfacePtr<IServerDocumentView>& AContext, TProcessCall& ACall) {
            InterfacePtr<IKorvoDevicesView_Internal> view;
            if (Supports(AContext, view)) view->SelectVisiblePorts(ACall.Parameters().GetState_ToString());
        },
        [](const InterfacePtr<IServerDocumentView>& AContext, const TParameterList& AParameters,
           LongBool& Enabled, LongBool&, LongBool& Visible, char*, char*) {
            InterfacePtr<IKorvoDevicesView_Internal> view;
            if (!Supports(AContext, view)) return;
            QString parameters = AParameters.GetState_ToString();
            bool enabled = Enabled != 0, visible = Visible != 0;
            view->GetVisiblePortsState(parameters, enabled, visible);
            Enabled = enabled ? -1 : 0;
            Visible = visible ? -1 : 0;
        });
}

} // namespace gatecraft
