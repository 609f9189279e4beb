#include "gatecraft/commands/ConfigureCommands.h"

#include <QFileInfo>

#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/forms/Form_EditDeviceList.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

using namespace command_helpers;

namespace {

void SendPortNotification(IKorvoWorkbench_Internal* AWorkbench, int32_t ACode) {
    AWorkbench->SendKorvoNotification(InterfacePtr<IKorvoNotification>(new TKorvoNotification(ACode)));
}

// cKorvoBeginUpdate and cKorvoEndUpdate around a change of the port's hard devices (the end
// also after an exception), with cKorvoPortsChanged between them when the port gained its
// first hard device or lost its last.
template <class F>
void ChangePortDevices(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IKorvoPort_Internal>& APort,
                       F AWork) {
    SendPortNotification(AWorkbench, cKorvoBeginUpdate);
    TFinally end([AWorkbench] { SendPortNotification(AWorkbench, cKorvoEndUpdate); });
    const bool wasEmpty = APort->GetHardDeviceCount() == 0;
    AWork();
    if (wasEmpty != (APort->GetHardDeviceCount() == 0)) SendPortNotification(AWorkbench, cKorvoPortsChanged);
}

// " (<project file name without folder and extension>/<configuration>)"; empty without an
// FPGA project.
QString MatchText(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration) {
    const InterfacePtr<IProject> project = AProjectLink ? AProjectLink->GetFPGAProject() : nullptr;
    if (!project) return QString();
    return QStringLiteral(" (") + QFileInfo(project->DM_ProjectFullPath()).completeBaseName() + u'/' +
           AConfiguration + u')';
}

} // namespace

QString ConfigureWebAddress(int32_t AConfigureAction) {
    // Our own pages; the settings let a site point elsewhere.
    static const struct {
        TKorvoConfigureAction Action;
        const char* Default;
    } cAddresses[] = {
        {eConfigureAction_VendorToolSupport, "https://www.varnox.com/support/vendor-tools"},
        {eConfigureAction_VendorDeviceSupport, "https://www.varnox.com/support/vendor-devices"},
        {eConfigureAction_TessaplexUpdates, "https://www.varnox.com/tessaplex/updates"},
    };
    for (const auto& entry : cAddresses) {
        if (entry.Action != AConfigureAction) continue;
        const QString fallback = QString::fromLatin1(entry.Default);
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IOptionsManager> manager = client ? client->GetOptionsManager() : nullptr;
        const InterfacePtr<IOptionsReader> reader =
            manager ? manager->GetOptionsReader(QStringLiteral("Gatecraft"), QString()) : nullptr;
        if (!reader) return fallback;
        const QString address = reader
                                    ->ReadString(QStringLiteral("WebAddresses"),
                                                 ConfigureActionNames().at(AConfigureAction), fallback)
                                    .trimmed();
        return address.isEmpty() ? fallback : address;
    }
    return QString();
}

void TConfigureCommands::Configure(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    InUpdate(workbench, [&] {
        switch (GetConfigureActionFromParameters(AParameters)) {
        case eConfigureAction_RemoveCurrentHardDevice:
            RemoveCurrentHardDevice(AParameters);
            break;
        case eConfigureAction_AddHardDevice:
        case eConfigureAction_AddHardDeviceSearch:
            AddHardDevice(AParameters);
            break;
        case eConfigureAction_ChangeDevice:
            ChangeDevice(AParameters);
            break;
        case eConfigureAction_EditDeviceList:
            EditVirtualPortDevices();
            break;
        case eConfigureAction_SwitchDevices:
        case eConfigureAction_ChooseCompatibleHardDevice:
            SwitchDevices(AParameters);
            break;
        case eConfigureAction_SwitchSoftDevices:
            SwitchSoftDevices(AParameters);
            break;
        case eConfigureAction_VendorToolSupport:
        case eConfigureAction_VendorDeviceSupport:
        case eConfigureAction_TessaplexUpdates:
            NavigateToDestination(ConfigureWebAddress(GetConfigureActionFromParameters(AParameters)));
            break;
        case eConfigureAction_EditCurrentHardDevice:
        case eConfigureAction_EditCurrentHardDeviceSearch: {
            const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
            // The device the entry's state was asked for: its Index, else the focused one.
            InterfacePtr<IDeviceLink_Hard> link;
            if (!manager || !Supports(IndexedOrFocusedHardDevice(AParameters), link)) break;
            QByteArray mode =
                GetConfigureActionFromParameters(AParameters) == eConfigureAction_EditCurrentHardDeviceSearch
                    ? QByteArray("Action=Search")
                    : QByteArray("Mode=Change");
            const QString name = manager->ChoosePhysicalDevice(link->GetDeviceName(), mode.data());
            if (name.isEmpty() || name == link->GetDeviceName()) break;
            link->SetDeviceNameAndLink(name);
            workbench->NotifyPortChainsChanged(link->GetKorvoPort(),
                                               TChannelSet{eChannel_Hard, eChannel_Soft});
            RefreshLink(workbench, link, true);
            break;
        }
        case eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort:
            if (Context()) AddHardDeviceCopyToVirtualPort(Context()->GetFocusedHardDevice());
            break;
        default:
            break;
        }
        if (Context()) {
            InterfacePtr<IDeviceLink> current = Context()->GetFocusedHardDevice();
            InterfacePtr<IDeviceLink_Soft> soft;
            if (!current && Supports(Context()->GetFocusedSoftDevice(), soft))
                current = soft->GetHostDevice();
            if (current) RefreshLink(workbench, current, false);
        }
    });
}

InterfacePtr<IDeviceLink> TConfigureCommands::IndexedOrFocusedHardDevice(const QString& AParameters) {
    if (!Context()) return nullptr;
    // "Index" counts from 0 here, unlike DeviceAction's.
    InterfacePtr<IDeviceLink> found;
    bool hasIndex = false;
    int32_t index = -1;
    const QString indexText = Value(AParameters, QStringLiteral("Index"), &hasIndex);
    if (hasIndex && DecimalTextToInteger(indexText, index) && index >= 0)
        found = FindLink(eKorvoActionTarget_HardDevice, index);
    return found ? found : Context()->GetFocusedHardDevice();
}

void TConfigureCommands::RemoveCurrentHardDevice(const QString& AParameters) {
    if (!Context()) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Supports(IndexedOrFocusedHardDevice(AParameters), link)) return;
    const InterfacePtr<IKorvoPort_Internal> port(link->GetKorvoPort());
    if (!port) return;
    if (Value(AParameters, QStringLiteral("Force")).compare(QStringLiteral("True"), Qt::CaseInsensitive) !=
            0 &&
        !ConfirmNoYes(QStringLiteral("Do you wish to remove '") + link->GetDeviceName() +
                      QStringLiteral("'?")))
        return;
    ChangePortDevices(workbench, port, [&] {
        port->DeleteHardDevice(link->GetIndex());
        for (int32_t i = port->GetSoftDeviceCount() - 1; i >= 0; --i) {
            InterfacePtr<IDeviceLink_Soft> soft;
            if (Supports(port->GetSoftDevice(i), soft) && soft->GetHostDevice() == link)
                port->DeleteSoftDevice(i);
        }
        workbench->NotifyPortChainsChanged(port, TChannelSet{eChannel_Hard, eChannel_Soft});
    });
}

void TConfigureCommands::AddVirtualHardLink(const InterfacePtr<IKorvoPort_Internal>& APort,
                                            const QString& AName,
                                            const InterfacePtr<IProjectLink>& AProjectLink,
                                            const QString& AConfiguration) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    ChangePortDevices(workbench, APort, [&] {
        InterfacePtr<IDeviceLink_Hard> link(new TDeviceLink_Hard(APort.Get(), AName, nullptr, QString()));
        if (AProjectLink)
            link->SetProjectLinkByUser(AProjectLink, AConfiguration);
        else
            link->SetDeviceNameAndLink(AName);
        APort->AddHardDevice(link);
        APort->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
        workbench->NotifyPortChainsChanged(APort, TChannelSet{eChannel_Hard, eChannel_Soft});
        RefreshLink(workbench, link, true);
    });
}

void TConfigureCommands::AddHardDeviceCopyToVirtualPort(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !Supports(ALink, link) || !IsPortKind(PortOf(link), eKorvoPortKind_JTag)) return;
    InterfacePtr<IKorvoPort_Internal> port;
    if (!Supports(workbench->GetKorvoPort(0), port) || !IsPortKind(port, eKorvoPortKind_Virtual)) return;
    AddVirtualHardLink(port, link->GetDeviceName(), link->GetProjectLink(), link->GetConfiguration());
}

void TConfigureCommands::AddHardDevice(const QString& AParameters) {
    const InterfacePtr<IKorvoPort_Internal> port = FShared.FindVirtualPort();
    if (!port) return;
    bool hasName = false, hasConfig = false, hasTopical = false;
    QString name = Value(AParameters, QStringLiteral("DeviceName"), &hasName);
    Value(AParameters, QStringLiteral("ConfigIndex"), &hasConfig);
    Value(AParameters, QStringLiteral("TopicalIndex"), &hasTopical);
    if (name.isEmpty())
        name = ListEntry(FShared.ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty() && hasTopical)
        name = ListEntry(FShared.TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
    if (name.isEmpty() && !hasName && !hasConfig && !hasTopical)
        if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
            QByteArray mode =
                GetConfigureActionFromParameters(AParameters) == eConfigureAction_AddHardDeviceSearch
                    ? QByteArray("Action=Search")
                    : QByteArray("Mode=Add");
            name = manager->ChoosePhysicalDevice(manager->GetDefaultDevice(), mode.data());
        }
    if (name.isEmpty()) return;
    AddVirtualHardLink(port, name, nullptr, QString());
}

void TConfigureCommands::ChangeDevice(const QString& AParameters) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Context() || !Supports(Context()->GetFocusedHardDevice(), link)) return;
    QString name = ListEntry(FShared.ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty())
        name = ListEntry(FShared.TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
    if (name.isEmpty()) return;
    link->SetDeviceNameAndLink(name);
    Workbench()->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Hard, eChannel_Soft});
    RefreshLink(Workbench(), link, true);
}

void TConfigureCommands::EditVirtualPortDevices() {
    const InterfacePtr<IKorvoPort_Internal> port = FShared.FindVirtualPort();
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!port || !workbench) return;
    QStringList names;
    for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i)
        names << port->GetHardDevice(i)->GetDeviceName();
    if (!EditDeviceList(names)) return;
    ChangePortDevices(workbench, port, [&] {
        for (int32_t i = 0; i < names.size(); ++i) {
            InterfacePtr<IDeviceLink_Hard> link;
            if (i < port->GetHardDeviceCount() && Supports(port->GetHardDevice(i), link)) {
                // A link whose name stays keeps the project and configuration it follows.
                if (link->GetDeviceName().compare(names.at(i), Qt::CaseInsensitive) != 0)
                    link->SetDeviceNameAndLink(names.at(i));
                continue;
            }
            link = InterfacePtr<IDeviceLink_Hard>(
                new TDeviceLink_Hard(port.Get(), names.at(i), nullptr, QString()));
            link->SetDeviceNameAndLink(names.at(i));
            port->AddHardDevice(link);
        }
        while (port->GetHardDeviceCount() > names.size())
            port->DeleteHardDevice(port->GetHardDevice(port->GetHardDeviceCount() - 1)->GetIndex());
        port->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
        workbench->NotifyPortChainsChanged(port, TChannelSet{eChannel_Hard, eChannel_Soft});
        for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i)
            RefreshLink(workbench, port->GetHardDevice(i), true);
    });
}

void TConfigureCommands::SwitchDevices(const QString& AParameters) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !Context() || !Supports(Context()->GetFocusedHardDevice(), link)) return;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    QString name = ListEntry(FShared.SameIdConfigurationList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty()) name = ListEntry(FShared.SameIdDeviceList(), AParameters, QStringLiteral("IDIndex"));
    if (name.isEmpty() && manager &&
        GetConfigureActionFromParameters(AParameters) == eConfigureAction_ChooseCompatibleHardDevice) {
        QByteArray mode("Mode=ChooseCompatible");
        name = manager->ChoosePhysicalDevice(link->GetDeviceName(), mode.data());
    }
    if (name.isEmpty()) return;
    const InterfacePtr<IJTagDevice> jtag = link->GetJTAGDevice();
    // A BSDL file describes the generic device at this chain position: it is associated
    // with the position and the device keeps its name. A device name is not a BSDL file
    // and leaves the association the user made as it is.
    if (IsGenericFamily(link->GetKorvoDevice()) && jtag && manager && !manager->GetDeviceInformation(name)) {
        if (const InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
            generic->SetAssociatedBSDLFileName(jtag->GetIdCodeFromDevice(), jtag->GetIndex(), name);
        jtag->ReloadBSDL();
        name = link->GetDeviceName();
    }
    link->SetDeviceNameAndLink(name);
    workbench->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Hard, eChannel_Soft});
    RefreshLink(workbench, link, true);
}

void TConfigureCommands::SwitchSoftDevices(const QString& AParameters) {
    const QString name = ListEntry(FShared.SoftDeviceCandidates(), AParameters, QStringLiteral("IDIndex"));
    InterfacePtr<IDeviceLink_Soft> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (name.isEmpty() || !workbench || !Context() || !Supports(Context()->GetFocusedSoftDevice(), link))
        return;
    link->SetDeviceName(name);
    link->UpdateState();
    workbench->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Soft});
    if (const InterfacePtr<IDeviceLink_Hard> host = link->GetHostDevice()) RefreshLink(workbench, host, true);
}

void TConfigureCommands::SwitchDevicesState(const QString& AParameters, TWorkbenchCommandState& AState) {
    AState.Enabled = AState.Visible = false;
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !Context() || !Supports(Context()->GetFocusedHardDevice(), link) ||
        !IsPortKind(PortOf(link), eKorvoPortKind_JTag))
        return;
    const QString own = link->GetDeviceName();
    const auto isOther = [&](const QString& AName) {
        return !AName.isEmpty() && AName.compare(own, Qt::CaseInsensitive) != 0;
    };
    QString caption;
    if (const QString device =
            ListEntry(FShared.SameIdConfigurationList(), AParameters, QStringLiteral("ConfigIndex"));
        isOther(device)) {
        // Exact matches first, then pin-compatible ones; a configuration the link already
        // follows is not offered again.
        const InterfacePtr<IProjectLink> ownProject = link->GetProjectLink();
        const QString ownConfiguration = link->GetConfiguration();
        InterfacePtr<IProjectLink> project;
        QString configuration;
        bool offered = true, found = false;
        for (int32_t mode : {0, 1}) {
            if (DeviceMatchesProjectConfiguration(device, ownProject, ownConfiguration, mode)) {
                offered = false;
                break;
            }
            if (FindConfiguration(device, ownProject, mode, configuration)) {
                project = ownProject;
                found = true;
                break;
            }
            if (workbench->FindProjectLinkForDevice(device, mode, project, configuration)) {
                found = true;
                break;
            }
        }
        if (offered) caption = device + (found ? MatchText(project, configuration) : QString());
    }
    if (caption.isEmpty())
        if (const QString device =
                ListEntry(FShared.SameIdDeviceList(), AParameters, QStringLiteral("IDIndex"));
            isOther(device)) {
            const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
            const bool pinCompatible = manager && manager->AreDevicesPinCompatible(own, device);
            caption = device + QStringLiteral(" (") +
                      (pinCompatible ? QStringLiteral("pin compatible") : QStringLiteral("same ID code")) +
                      u')';
        }
    if (caption.isEmpty()) return;
    AState.Caption = caption;
    AState.Enabled = AState.Visible = true;
}

void TConfigureCommands::GetConfigureState(const QString& AParameters, TWorkbenchCommandState& AState) {
    switch (GetConfigureActionFromParameters(AParameters)) {
    case eConfigureAction_EditDeviceList:
        AState.Enabled = FShared.FindVirtualPort() != nullptr;
        break;
    case eConfigureAction_EditCurrentHardDevice:
    case eConfigureAction_RemoveCurrentHardDevice:
    case eConfigureAction_EditCurrentHardDeviceSearch: {
        InterfacePtr<IDeviceLink> link;
        bool hasIndex = false;
        int32_t index = -1;
        const QString text = Value(AParameters, QStringLiteral("Index"), &hasIndex);
        if (hasIndex) {
            // 0-based here; the context's list, else the workbench's.
            if (DecimalTextToInteger(text, index) && index >= 0)
                link = FindLink(eKorvoActionTarget_HardDevice, index);
        } else if (Context()) {
            link = Context()->GetFocusedHardDevice();
        }
        AState.Visible = link && IsPortKind(PortOf(link), eKorvoPortKind_Virtual);
        break;
    }
    case eConfigureAction_AddHardDevice:
    case eConfigureAction_AddHardDeviceSearch: {
        AState.Enabled = AState.Visible = false;
        if (!Context() || !IsPortKind(Context()->GetSelectedDevicePort(), eKorvoPortKind_Virtual)) break;
        bool hasConfig = false, hasTopical = false;
        Value(AParameters, QStringLiteral("ConfigIndex"), &hasConfig);
        Value(AParameters, QStringLiteral("TopicalIndex"), &hasTopical);
        if (const QString entry =
                ListEntry(FShared.ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
            !entry.isEmpty()) {
            AState.Caption = entry;
            InterfacePtr<IProjectLink> projectLink;
            QString configuration;
            IKorvoWorkbench_Internal* workbench = Workbench();
            if (workbench->FindProjectLinkForDevice(entry, 0, projectLink, configuration) ||
                workbench->FindProjectLinkForDevice(entry, 1, projectLink, configuration))
                AState.Caption += MatchText(projectLink, configuration);
            AState.Enabled = AState.Visible = true;
        } else if (const QString topical =
                       ListEntry(FShared.TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
                   hasTopical && !topical.isEmpty()) {
            AState.Caption = topical;
            AState.Enabled = AState.Visible = true;
        } else if (!hasConfig && !hasTopical) {
            AState.Enabled = AState.Visible = true;
        }
        break;
    }
    case eConfigureAction_ChangeDevice: {
        AState.Enabled = AState.Visible = false;
        InterfacePtr<IDeviceLink> link = Context() ? Context()->GetFocusedHardDevice() : nullptr;
        if (!link || !IsPortKind(PortOf(link), eKorvoPortKind_Virtual)) break;
        QString entry =
            ListEntry(FShared.ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
        if (entry.isEmpty())
            entry = ListEntry(FShared.TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
        if (entry.isEmpty() || entry.compare(link->GetDeviceName(), Qt::CaseInsensitive) == 0) break;
        AState.Caption = entry;
        AState.Enabled = AState.Visible = true;
        break;
    }
    case eConfigureAction_ChooseCompatibleHardDevice:
        AState.Visible = Context() && IsPortKind(Context()->GetSelectedDevicePort(), eKorvoPortKind_JTag);
        break;
    case eConfigureAction_SwitchDevices:
        SwitchDevicesState(AParameters, AState);
        break;
    case eConfigureAction_SwitchSoftDevices: {
        const QString candidate =
            ListEntry(FShared.SoftDeviceCandidates(), AParameters, QStringLiteral("IDIndex"));
        AState.Enabled = AState.Visible = !candidate.isEmpty();
        if (!candidate.isEmpty()) AState.Caption = candidate;
        break;
    }
    case eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort:
        AState.Enabled = AState.Visible = false;
        break;
    default:
        break;
    }
}

} // namespace gatecraft
