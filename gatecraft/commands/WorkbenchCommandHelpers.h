// The small routines the devices view's command groups share: parameter values, port kinds
// and the refresh and update frames around a command.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft::command_helpers {

QString Value(const QString& AParameters, const QString& AName, bool* AFound = nullptr);
// A 1-based position in a list; empty when the key is missing or outside the list.
QString ListEntry(const QStringList& AList, const QString& AParameters, const QString& AKey);
bool IsPortKind(const InterfacePtr<IKorvoPort>& APort, TKorvoPortKind AKind);
InterfacePtr<IKorvoPort> PortOf(const InterfacePtr<IDeviceLink>& ALink);
InterfacePtr<IKorvoPort_Internal> InternalPortOf(const InterfacePtr<IDeviceLink>& ALink);
bool DeviceSupports(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AName);
void RefreshChainsOf(const InterfacePtr<IDeviceLink>& ALink, TChannelSet AChains, uint8_t AFlags);
// The workbench's refresh of a hard link: its flow states and program files.
void RefreshLink(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IDeviceLink>& ALink, bool AForce);
bool IsGenericFamily(const InterfacePtr<IKorvoDevice>& ADevice);

// The workbench's BeginUpdate/EndUpdate around a command, the end also after an exception.
template <class F> void InUpdate(IKorvoWorkbench_Internal* AWorkbench, F AWork) {
    if (!AWorkbench) return;
    AWorkbench->BeginUpdate();
    TFinally end([AWorkbench] { AWorkbench->EndUpdate(); });
    AWork();
}

} // namespace gatecraft::command_helpers
