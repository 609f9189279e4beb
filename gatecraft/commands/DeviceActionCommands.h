// "DeviceAction": what the user does to one soft, hard or board device or to a whole
// chain, and the custom instruments shown or hidden through the message window.
#pragma once

#include <memory>

#include "gatecraft/commands/WorkbenchCommandsContext.h"

class TCustomWndProcObject;
class TMessageEvent;
class QObject;

namespace gatecraft {

class TFlowCommands;

// Posted to the message window to show (second parameter 0) or hide (1) the custom
// instrument whose identifier byte is the first parameter.
constexpr uint32_t cCustomInstrumentMessage = 1025;

class TDeviceActionCommands : public TWorkbenchCommandGroup {
public:
    TDeviceActionCommands(TWorkbenchCommandsContext& AShared, TFlowCommands& AFlows);
    ~TDeviceActionCommands();

    // The hidden window that hears cCustomInstrumentMessage; other messages keep their
    // default handling.
    QObject* GetMessageWindowHandle() const;
    void DeviceAction(const QString& AParameters);
    void GetDeviceActionState(const QString& AParameters, TWorkbenchCommandState& AState);

    // The actions on one link, also used by the panels.
    void SoftDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction, const QString& AText);
    void HardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction, const QString& AText);
    void BoardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                           const QString& AText);

private:
    // Compiles the embedded project linked to the processor, or says why it cannot.
    void CompileProgram(const InterfacePtr<IDeviceLink>& ALink);
    void StartDebug(const InterfacePtr<IDeviceLink>& ALink);
    void EndDebug(const InterfacePtr<IDeviceLink>& ALink);
    void SendDebugProcess(const QString& AProcess, const QString& AParameters);
    void WriteToFlash(const InterfacePtr<IDeviceLink>& ALink);
    void HandleMessage(TMessageEvent& AMessage, bool& AHandled);
    void HardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                               const QString& AParameters, TWorkbenchCommandState& AState);
    void BoardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                const QString& AParameters, TWorkbenchCommandState& AState);
    // A menu entry with "InRack" shows only while the link's instrument is (True) or is not
    // (False) in its rack, so that the menu offers Show or Hide as fits.
    void InRackState(const InterfacePtr<IDeviceLink>& ALink, const QString& AParameters,
                     TWorkbenchCommandState& AState);
    void ConfigureFpgaProject(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AText);
    // The programming routines of a hard link, each framed by an update that ends with the
    // link's chains rescanned and the link refreshed.
    void ProgramHardDevice(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                           const QString& AText);
    QString FlashFileName(const InterfacePtr<IDeviceLink>& ALink);
    // The actions soft and hard links share; AShow shows the link in its holder form.
    using TShowLink = void (IDevicesViewCommandsTarget::*)(const InterfacePtr<IDeviceLink>&);
    void SharedDeviceAction(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice,
                            TKorvoAction AAction, const QString& AText, TShowLink AShow);

    TFlowCommands& FFlows;
    std::unique_ptr<TCustomWndProcObject> FMessageWindow;
};

// The parameter text of the debugger's start and end: the device's unique id and the
// embedded project's path, which the receiver looks up (no object addresses in text).
QString DebugStartParameters(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IProject>& AProject);
QString DebugEndParameters(const InterfacePtr<IDeviceLink>& ALink);

} // namespace gatecraft
