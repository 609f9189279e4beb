/*
 * Small lookups shared by the command groups: reading parameters, going from a link to its port,
 * and passing refreshes on. They accept null links, ports, devices and workbenches and answer with
 * null, false or no action, so callers can chain them without testing each step.
 */
#include "gatecraft/commands/WorkbenchCommandHelpers.h"

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft::command_helpers {

// The value alone cannot tell a missing key from one with an empty value; a caller that cares must
// pass AFound.
QString Value(const QString& AParameters, const QString& AName, bool* AFound) {
    QString value;
    const bool found = GetState_ParameterFromString(AParameters, AName, value);
    if (AFound) *AFound = found;
    return value;
}

QString ListEntry(const QStringList& AList, const QString& AParameters, const QString& AKey) {
    bool found = false;
    int32_t position = 0;
    const QString text = Value(AParameters, AKey, &found);
    if (!found || !DecimalTextToInteger(text, position)) return {};
    // In a list of three, position 3 gives the entry at index 2, while 0 and 4 give an empty
    // string.
    return position >= 1 && position <= AList.size() ? AList.at(position - 1) : QString();
}

bool IsPortKind(const InterfacePtr<IKorvoPort>& APort, TKorvoPortKind AKind) {
    return APort && APort->GetPortKind() == AKind;
}

InterfacePtr<IKorvoPort> PortOf(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    // The link's port is reached through its internal interface, so a link that lacks it has no
    // port here.
    return Supports(ALink, link) ? InterfacePtr<IKorvoPort>(link->GetKorvoPort()) : nullptr;
}

InterfacePtr<IKorvoPort_Internal> InternalPortOf(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    return Supports(ALink, link) ? InterfacePtr<IKorvoPort_Internal>(link->GetKorvoPort()) : nullptr;
}

bool DeviceSupports(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AName) {
    if (!ADevice) return false;
    // The local array keeps the writable UTF-8 text alive for the length of the call.
    QByteArray name = AName.toUtf8();
    return ADevice->Supports(name.data()) != 0;
}

void RefreshChainsOf(const InterfacePtr<IDeviceLink>& ALink, TChannelSet AChains, uint8_t AFlags) {
    // A link without a port that has the internal interface is left alone, and the caller is not
    // told.
    if (const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink))
        port->RefreshChains(AChains, AFlags, 0, nullptr);
}

void RefreshLink(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IDeviceLink>& ALink, bool AForce) {
    if (AWorkbench) AWorkbench->RefreshHardDevice(ALink, AForce);
}

bool IsGenericFamily(const InterfacePtr<IKorvoDevice>& ADevice) {
    return ADevice && ADevice->GetFamilyName().compare(QStringLiteral("Generic"), Qt::CaseInsensitive) == 0;
}

} // namespace gatecraft::command_helpers
