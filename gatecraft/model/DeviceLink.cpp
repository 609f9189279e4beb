/*
 * Ties a place on a port's board, hard or soft chain to a device object from the device manager,
 * and that device to its projects. The shared base obtains the device, binds it to channel, index
 * and port, and compares what the chain reports with the last reading; each kind supplies its
 * channel. Hard links also keep project link, configuration, device name and flows in step: the
 * searches for a fitting project end in ApplyProjectLink, which goes through SetProjectLink and
 * then has the port refresh. Soft links reach their projects through the matched core.
 */
#include "gatecraft/model/DeviceLink.h"

#include "gatecraft/flows/Manage_DownloadFlows.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkbenchLastState.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

InterfacePtr<IDeviceManager> Manager() {
    return GetDeviceManager();
}

// The FPGA project's target device for AConfiguration, after the constraints are read.
QString TargetDevice(const InterfacePtr<IFPGAProject>& AProject, const QString& AConfiguration) {
    AProject->DM_UpdateConstraints();
    return AProject->DM_GetTargetDeviceName(AConfiguration);
}

InterfacePtr<IJTagChannel> ChannelOfPort(IKorvoPort_Internal* APort, TChannel AChannel) {
    return APort ? JTagChannelOf(APort->GetJtagPort(), AChannel) : nullptr;
}

// The names of the project's configurations, in its order.
QStringList ConfigurationNames(const InterfacePtr<IFPGAProject>& AProject) {
    // Null configurations are skipped, so the list can be shorter than the project's count.
    QStringList names;
    for (int32_t i = 0; i < AProject->DM_ConfigurationCount(); ++i)
        if (const InterfacePtr<IConfiguration> configuration = AProject->DM_Configurations(i))
            names << configuration->DM_Name();
    return names;
}

} // namespace

// Valid states run from 0 to 5: 2 gives "Programmed", while -1 or 6 gives an empty string.
QString HardDeviceStateText(int32_t AState) {
    static const char* const texts[] = {"Unknown",        "Reset",           "Programmed",
                                        "Read Protected", "Write Protected", "R/W Protected"};
    if (AState < 0 || AState >= int32_t(std::size(texts))) return QString();
    return QString::fromLatin1(texts[AState]);
}

// A name already in quotes comes back unchanged, so quoting twice does no harm. The size test
// keeps a lone quote character from counting as both the opening and the closing one.
QString QuotedConfigurationName(const QString& AName) {
    if (AName.size() >= 2 && AName.startsWith(u'"') && AName.endsWith(u'"')) return AName;
    return u'"' + AName + u'"';
}

// ---------------------------------------------------------------------------------------
// What every kind shares

template <class ALink> TDeviceLinkBase<ALink>::~TDeviceLinkBase() {
    // A link emptied by Release has no device here and so hands nothing back. The catch is needed
    // because an exception leaving a destructor ends the program.
    if (!FKorvoDevice) return;
    try {
        if (const InterfacePtr<IDeviceManager> manager = Manager()) manager->ReleaseDevice(FKorvoDevice);
    } catch (...) {
        // the JTAG library is going; nothing is left to hand back
    }
}

// Runs from the bodies of the derived constructors, when GetJTagChannel already resolves to the
// kind's own channel. A given device is taken over as it is and AName is ignored; otherwise the
// manager is asked by name, and an empty name leaves the link without a device.
template <class ALink>
void TDeviceLinkBase<ALink>::Setup(const QString& AName, const InterfacePtr<IKorvoDevice>& ADevice) {
    if (ADevice) {
        FKorvoDevice = ADevice;
        BindDevice();
    } else {
        SetDeviceName(AName);
    }
}

template <class ALink> bool TDeviceLinkBase<ALink>::AnyFlowsRunning() {
    if (const InterfacePtr<IProcessFlow> flow = this->ProcessFlow(); flow && flow->IsRunning()) return true;
    const InterfacePtr<IProcessFlow> download = this->DownloadFlow();
    return download && download->IsRunning();
}

// The place in the port's own list for this kind of chain, which says nothing yet about the chain
// really having a device there.
template <class ALink> int32_t TDeviceLinkBase<ALink>::GetIndex() {
    return FPort ? FPort->IndexOfDevice(Chain(), this) : -1;
}

// Narrows GetIndex to places the channel really has: on a chain of two devices, index 1 stays 1,
// but a third link with index 2 gets -1.
template <class ALink> int32_t TDeviceLinkBase<ALink>::GetJTAGIndex() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannel();
    if (!channel) return -1;
    const int32_t index = GetIndex();
    return index >= 0 && index < channel->GetDeviceCount() ? index : -1;
}

template <class ALink> InterfacePtr<IJTagDevice> TDeviceLinkBase<ALink>::GetJTAGDevice() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannel();
    const int32_t index = GetJTAGIndex();
    if (!channel || index < 0) return nullptr;
    return channel->GetDevice(index);
}

// Without a device this answers with the manager's default name, so a name that is not empty does
// not prove that the link holds a device.
template <class ALink> QString TDeviceLinkBase<ALink>::GetDeviceName() {
    if (FKorvoDevice) return FKorvoDevice->GetDeviceName();
    const InterfacePtr<IDeviceManager> manager = Manager();
    return manager ? manager->GetDefaultDevice() : QString();
}

// An empty name, or one that differs only in case from the current device's, changes nothing. Any
// other name gives the old device back to the manager before the new one is fetched and bound.
template <class ALink> void TDeviceLinkBase<ALink>::SetDeviceName(const QString& AName) {
    if (AName.isEmpty()) return;
    if (FKorvoDevice && FKorvoDevice->GetDeviceName().compare(AName, Qt::CaseInsensitive) == 0) return;
    const InterfacePtr<IDeviceManager> manager = Manager();
    if (!manager) return;
    if (FKorvoDevice) {
        // The member is emptied before the manager is called, so code that reads the link
        // meanwhile does not meet the old device, and an exception here cannot make the destructor
        // release it a second time.
        const InterfacePtr<IKorvoDevice> old = std::move(FKorvoDevice);
        FKorvoDevice = nullptr;
        manager->ReleaseDevice(old);
    }
    // A null answer leaves the link without a device; BindDevice then returns at once and
    // GetDeviceName falls back to the default name.
    FKorvoDevice = manager->GetDevice(AName);
    BindDevice();
}

template <class ALink> void TDeviceLinkBase<ALink>::BindDevice() {
    if (!FKorvoDevice) return;
    FKorvoDevice->SetJTagChannel(GetJTagChannel());
    // A device bound to a chain but not to its place on it would address nothing until the
    // next poll refreshed the link.
    FKorvoDevice->SetJTagIndex(GetJTAGIndex());
    FKorvoDevice->SetJtagPort(FPort ? FPort->GetJtagPort() : nullptr);
}

// The code is padded to eight upper-case hex digits: 0x1234abc shows as "Name (01234ABC)". Both
// parts go in with one arg call, so a "%2" inside the name is not taken for a placeholder.
template <class ALink> QString TDeviceLinkBase<ALink>::NameAndIdCode() {
    const QString name = GetDeviceName();
    if (!FKorvoDevice) return name;
    return QStringLiteral("%1 (%2)").arg(
        name, QStringLiteral("%1").arg(FKorvoDevice->GetIdCode(), 8, 16, QLatin1Char('0')).toUpper());
}

// Returns whether the name or state read from the chain differs from the last reading. Off the
// chain both are empty, so a device that disappears counts as one change and then stays quiet.
template <class ALink> bool TDeviceLinkBase<ALink>::UpdateState() {
    // The link's place can shift when devices before it come or go, so channel and index are
    // passed on again at every update.
    if (FKorvoDevice) {
        const int32_t index = GetJTAGIndex();
        FKorvoDevice->SetJTagChannel(GetJTagChannel());
        FKorvoDevice->SetJTagIndex(index);
    }
    QString name;
    QString state;
    if (GetJTAGIndex() >= 0) {
        if (const InterfacePtr<IJTagDevice> device = GetJTAGDevice()) {
            const QString wanted = GetDeviceName();
            // The wanted name goes in before the current one is read, so that the reading can take
            // it into account.
            device->UpdateWithPreferredDeviceName(wanted);
            name = device->GetCurrentDeviceName();
            // The state comes from the link's own device, so it counts only while the chain
            // reports that same part. If the link holds A and the chain reports B, the name
            // becomes B and the state stays empty.
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) state = GetStateText();
        }
    }
    const bool changed = name != FLastJTagName || state != FLastStateText;
    FLastJTagName = name;
    FLastStateText = state;
    return changed;
}

// Keeps the device and the port and takes away only the channel. Clearing the last reading makes
// the next UpdateState that finds a named device report a change.
template <class ALink> void TDeviceLinkBase<ALink>::DetachFromChain() {
    if (FKorvoDevice) FKorvoDevice->SetJTagChannel(nullptr);
    FLastJTagName.clear();
    FLastStateText.clear();
}

// Gives port index, slash, chain index: "1/2" is index 2 on port 1. A missing place shows as -1,
// as in "1/-1", and without a port the chain index stands alone.
template <class ALink> QString TDeviceLinkBase<ALink>::GetPortAndIndexText() {
    const QString index = QString::number(GetJTAGIndex());
    if (!FPort) return index;
    IKorvoWorkbench_Internal* workbench = FPort->GetWorkbench();
    const int32_t portIndex = workbench ? workbench->IndexOfKorvoPort(InterfacePtr<IKorvoPort>(FPort)) : -1;
    return QString::number(portIndex) + u'/' + index;
}

// Drops the device without giving it back to the manager, which is what lets another link go on
// using it: the destructor then finds nothing to release. Call it only when the device has been
// handed on.
template <class ALink> void TDeviceLinkBase<ALink>::Release() {
    FKorvoDevice = nullptr;
    FPort = nullptr;
}

// The base's members are defined in this source file, so other units can link to them only through
// these instantiations. A new kind of link needs its own line here.
template class TDeviceLinkBase<IDeviceLink_BoardImpl>;
template class TDeviceLinkBase<IDeviceLink_HardImpl>;
template class TDeviceLinkBase<IDeviceLink_SoftImpl>;

// ---------------------------------------------------------------------------------------
// Board

TDeviceLink_Board::TDeviceLink_Board(IKorvoPort_Internal* APort, const QString& AName)
    : TDeviceLinkBase(APort) {
    Setup(AName, nullptr);
}

TDeviceLink_Board::TDeviceLink_Board(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice)
    : TDeviceLinkBase(APort) {
    Setup(QString(), ADevice);
}

InterfacePtr<IJTagChannel> TDeviceLink_Board::GetJTagChannel() {
    return ChannelOfPort(FPort, eChannel_Board);
}

// ---------------------------------------------------------------------------------------
// Hard

TDeviceLink_Hard::TDeviceLink_Hard(IKorvoPort_Internal* APort, const QString& AName,
                                   const InterfacePtr<IProjectLink>& AProjectLink,
                                   const QString& AConfiguration)
    : TDeviceLinkBase(APort) {
    Setup(AName, nullptr);
    SetupProject(AProjectLink, AConfiguration);
}

TDeviceLink_Hard::TDeviceLink_Hard(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice,
                                   const InterfacePtr<IProjectLink>& AProjectLink,
                                   const QString& AConfiguration)
    : TDeviceLinkBase(APort) {
    Setup(QString(), ADevice);
    SetupProject(AProjectLink, AConfiguration);
}

// Used only by the constructors. Unlike SetProjectLink it neither renames the device to the
// configuration's target nor resets flow results.
void TDeviceLink_Hard::SetupProject(const InterfacePtr<IProjectLink>& AProjectLink,
                                    const QString& AConfiguration) {
    FProjectLink = AProjectLink;
    FConfiguration = AConfiguration;
    // Must run before the flows are given the pair, or they would receive a configuration that the
    // project does not have.
    ValidateConfiguration();
    FFlows.SetProjectLink(FProjectLink, FConfiguration);
    RememberPort();
}

void TDeviceLink_Hard::Release() {
    TDeviceLinkBase::Release();
    // The device lives on in the link that replaced this one; the flows let it go too.
    FFlows.SetKorvoDevice(nullptr);
}

InterfacePtr<IJTagChannel> TDeviceLink_Hard::GetJTagChannel() {
    return ChannelOfPort(FPort, eChannel_Hard);
}

QString TDeviceLink_Hard::GetStateText() {
    return FKorvoDevice ? HardDeviceStateText(FKorvoDevice->GetDeviceState()) : QString();
}

InterfacePtr<IProject> TDeviceLink_Hard::GetProject() {
    return FProjectLink ? FProjectLink->GetProject() : nullptr;
}

InterfacePtr<IProject> TDeviceLink_Hard::GetFPGAProject() {
    return FProjectLink ? InterfacePtr<IProject>(FProjectLink->GetFPGAProject().Get()) : nullptr;
}

void TDeviceLink_Hard::BindDevice() {
    TDeviceLinkBase::BindDevice();
    if (!FKorvoDevice) return;
    FFlows.SetKorvoDevice(FKorvoDevice);
    RememberPort();
    // These answers are copied when a device is bound, and GetCanBuild works from the copies
    // instead of asking the device again.
    FVendorToolsPresent = FKorvoDevice->VendorToolsPresent();
    FVendorToolsUpToDate = FKorvoDevice->VendorToolsUpToDate();
    FVendorToolsDescriptor = FKorvoDevice->VendorToolsDescriptor();
}

// Does nothing without a port, a workbench or a state store, so callers need not check for them.
void TDeviceLink_Hard::RememberPort() {
    IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr;
    if (!workbench) return;
    if (const auto store = workbench->GetLastStateManager())
        store->RememberPort(InterfacePtr<IKorvoPort>(FPort));
}

bool TDeviceLink_Hard::PortIsJTag() {
    return FPort && FPort->GetPortKind() == eKorvoPortKind_JTag;
}

// Clears a configuration name that the FPGA project does not know but keeps the project link. A
// link without an FPGA project is left alone, since its name cannot be checked against
// configurations.
void TDeviceLink_Hard::ValidateConfiguration() {
    const InterfacePtr<IFPGAProject> project = FProjectLink ? FProjectLink->GetFPGAProject() : nullptr;
    if (!project || FConfiguration.isEmpty() || project->DM_GetConfigurationByName(FConfiguration)) return;
    FConfiguration.clear();
    RememberPort();
}

// Missing vendor tools rule a build out. Outdated ones pass only if the preferences say to ignore
// the version, and if those cannot be reached the answer is no.
bool TDeviceLink_Hard::GetCanBuild() {
    if (!FVendorToolsPresent) return false;
    if (FVendorToolsUpToDate) return true;
    IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr;
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences;
    return workbench && Supports(workbench->Preferences(), preferences) &&
           preferences->GetIgnoreVendorToolsVersion();
}

// Gives the fitting configurations as one text, such as "Fast", "Small" with the quotes included.
// An empty text means that nothing fits, which is how HasMatchingProjectLink reads it.
QString TDeviceLink_Hard::GetMatchingConfigurations(const InterfacePtr<IProjectLink>& AProjectLink) {
    if (!AProjectLink) return QString();
    // An embedded project fits a processor whose driver takes the project's tool chain: the
    // tool chain is what the project offers the device.
    if (const InterfacePtr<IEmbeddedProject> embedded = AProjectLink->GetEmbeddedProject()) {
        const QString toolchain = embedded->DM_GetToolchain();
        // Supports is given a pointer to the bytes, so the text sits in a named buffer that
        // outlives the call.
        QByteArray question = (QStringLiteral("ToolchainName=") + toolchain).toUtf8();
        if (toolchain.isEmpty() || !FKorvoDevice || !FKorvoDevice->Supports(question.data()))
            return QString();
        return QuotedConfigurationName(toolchain);
    }
    const InterfacePtr<IFPGAProject> project = AProjectLink->GetFPGAProject();
    const InterfacePtr<IDeviceManager> manager = Manager();
    if (!project || project->DM_ConfigurationCount() == 0 || !manager) return QString();
    // Read once ahead of the loop, which therefore asks for the target directly; TargetDevice
    // would read the constraints again for each configuration.
    project->DM_UpdateConstraints();
    const QString name = GetDeviceName();
    QStringList names;
    for (int32_t i = 0; i < project->DM_ConfigurationCount(); ++i) {
        const InterfacePtr<IConfiguration> configuration = project->DM_Configurations(i);
        if (!configuration) continue;
        const QString configurationName = configuration->DM_Name();
        const QString target = project->DM_GetTargetDeviceName(configurationName);
        // A pin-compatible part is accepted too, so the list can hold configurations whose target
        // name differs from the device's.
        if (manager->AreDevicesPinCompatible(target, name) || IsBSDLDeviceName(target))
            names << QuotedConfigurationName(configurationName);
    }
    return names.join(QStringLiteral(", "));
}

bool TDeviceLink_Hard::HasMatchingProjectLink() {
    IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr;
    if (!workbench) return false;
    for (int32_t i = 0; i < workbench->GetProjectLinkCount(); ++i)
        if (!GetMatchingConfigurations(workbench->GetProjectLink(i)).isEmpty()) return true;
    return false;
}

// Returns true only if the pair changed; link identity and the configuration name without regard
// to case decide, so "fast" after "Fast" is no change. On a change the device follows the
// configuration's target, and the flows get the new pair before their results are reset.
bool TDeviceLink_Hard::SetProjectLink(const InterfacePtr<IProjectLink>& AProjectLink,
                                      const QString& AConfiguration) {
    if (AProjectLink.Get() == FProjectLink.Get() &&
        AConfiguration.compare(FConfiguration, Qt::CaseInsensitive) == 0)
        return false;
    FProjectLink = AProjectLink;
    FConfiguration = AConfiguration;
    ValidateConfiguration();
    if (const InterfacePtr<IFPGAProject> project = FProjectLink ? FProjectLink->GetFPGAProject() : nullptr) {
        const QString target = TargetDevice(project, FConfiguration);
        // A generic device whose BSDL file names the target already fits. It keeps its name,
        // because BSDLDeviceName answers only for the Generic family and a rename could lose that
        // match.
        if (target.compare(GetDeviceName(), Qt::CaseInsensitive) != 0 && !IsBSDLDeviceName(target))
            SetDeviceName(target);
    }
    FFlows.SetProjectLink(FProjectLink, FConfiguration);
    ResetFlowResults();
    RememberPort();
    return true;
}

void TDeviceLink_Hard::ApplyProjectLink(const InterfacePtr<IProjectLink>& AProjectLink,
                                        const QString& AConfiguration) {
    // The device is renamed here as well because SetProjectLink returns early for an unchanged
    // pair, and the device may have drifted from the target meanwhile. An empty target is ignored
    // by SetDeviceName.
    if (const InterfacePtr<IFPGAProject> project = AProjectLink ? AProjectLink->GetFPGAProject() : nullptr)
        if (const QString target = TargetDevice(project, AConfiguration); !IsBSDLDeviceName(target))
            SetDeviceName(target);
    // The port may be the one scanning now: its busy guard turns the refresh away.
    if (SetProjectLink(AProjectLink, AConfiguration) && FPort)
        FPort->RefreshChains(TChannelSet{eChannel_Hard, eChannel_Soft}, cKorvoRefresh_Notify, 0, nullptr);
}

// Tries the BSDL name first, then matches by device name. The first fit is applied at once, with
// the port refresh that brings, and false means that nothing was changed.
bool TDeviceLink_Hard::AutoLink(const InterfacePtr<IProjectLink>& AProjectLink,
                                const QString& AConfiguration) {
    if (!AProjectLink) return false;
    const QString name = GetDeviceName();
    // A configuration that targets the part the device's BSDL file names links first.
    if (const InterfacePtr<IFPGAProject> project = AProjectLink->GetFPGAProject();
        project && !BSDLDeviceName().isEmpty()) {
        const QStringList configurations =
            AConfiguration.isEmpty() ? ConfigurationNames(project) : QStringList{AConfiguration};
        for (const QString& configuration : configurations)
            if (IsBSDLDeviceName(TargetDevice(project, configuration))) {
                ApplyProjectLink(AProjectLink, configuration);
                return true;
            }
    }
    if (!AConfiguration.isEmpty()) {
        // A named configuration is tried in modes 0 to 2 on every kind of port, and if it fails,
        // the project's other configurations are not tried.
        for (int32_t mode = 0; mode <= 2; ++mode)
            if (DeviceMatchesProjectConfiguration(name, AProjectLink, AConfiguration, mode)) {
                ApplyProjectLink(AProjectLink, AConfiguration);
                return true;
            }
        return false;
    }
    // With no configuration named, a JTAG port searches modes 0, 1 and 2 and other ports only 0
    // and 1. The whole project is searched in one mode before the next, so a fit in a lower mode
    // wins.
    const int32_t lastMode = PortIsJTag() ? 2 : 1;
    for (int32_t mode = 0; mode <= lastMode; ++mode) {
        QString found;
        if (FindConfiguration(name, AProjectLink, mode, found)) {
            ApplyProjectLink(AProjectLink, found);
            return true;
        }
    }
    return false;
}

// Answers only for a device of the Generic family that is on the chain and has a BSDL entity; in
// all other cases the name is empty and the BSDL rules do not apply.
QString TDeviceLink_Hard::BSDLDeviceName() {
    if (!FKorvoDevice ||
        FKorvoDevice->GetFamilyName().compare(QStringLiteral("Generic"), Qt::CaseInsensitive) != 0)
        return QString();
    const InterfacePtr<IJTagDevice> device = GetJTAGDevice();
    const InterfacePtr<IBSDLEntity> entity = device ? device->GetBSDL() : nullptr;
    return entity ? entity->GetName() : QString();
}

bool TDeviceLink_Hard::IsBSDLDeviceName(const QString& AName) {
    if (AName.isEmpty()) return false;
    const QString bsdl = BSDLDeviceName();
    return !bsdl.isEmpty() && bsdl.compare(AName, Qt::CaseInsensitive) == 0;
}

// The preferred project goes first, with its configuration. The others follow in workbench order
// with no configuration, since that name belongs to the preferred project, which is not tried
// twice.
bool TDeviceLink_Hard::AutoLinkAny(const InterfacePtr<IProjectLink>& AProjectLink,
                                   const QString& AConfiguration) {
    if (AProjectLink && AutoLink(AProjectLink, AConfiguration)) return true;
    IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr;
    if (!workbench) return false;
    for (int32_t i = 0; i < workbench->GetProjectLinkCount(); ++i) {
        const InterfacePtr<IProjectLink> link = workbench->GetProjectLink(i);
        if (link.Get() != AProjectLink.Get() && AutoLink(link, QString())) return true;
    }
    return false;
}

// Searches from near to far: the current configuration, the rest of the current project, then the
// workbench's projects. The device name and link change only when a match is found, so callers can
// try again with another mode.
bool TDeviceLink_Hard::LinkToProjectForDevice(const QString& AName, int32_t AMode) {
    const InterfacePtr<IProjectLink> current = FProjectLink;
    if (current && DeviceMatchesProjectConfiguration(AName, current, FConfiguration, AMode)) {
        // Copied because ApplyProjectLink takes references and the calls below it can rewrite the
        // member.
        const QString configuration = FConfiguration;
        SetDeviceName(AName);
        ApplyProjectLink(current, configuration);
        return true;
    }
    QString configuration;
    if (current && FindConfiguration(AName, current, AMode, configuration)) {
        SetDeviceName(AName);
        ApplyProjectLink(current, configuration);
        return true;
    }
    IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr;
    InterfacePtr<IProjectLink> found;
    if (workbench && workbench->FindProjectLinkForDevice(AName, AMode, found, configuration)) {
        SetDeviceName(AName);
        ApplyProjectLink(found, configuration);
        return true;
    }
    return false;
}

// Mode 0 is tried across all projects before mode 1. If neither finds a project, the device still
// takes the name and any former project link is removed.
void TDeviceLink_Hard::SetDeviceNameAndLink(const QString& AName) {
    if (!LinkToProjectForDevice(AName, 0) && !LinkToProjectForDevice(AName, 1)) {
        SetDeviceName(AName);
        SetProjectLink(nullptr, QString());
    }
    UpdateState();
    // Linking may have moved the device to the configuration's target, so the name it ended up
    // with is recorded and not AName.
    if (IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr)
        workbench->AddRecentDevice(GetDeviceName());
}

void TDeviceLink_Hard::AdoptJTagDevice(const InterfacePtr<IJTagDevice>& AJTagDevice) {
    if (!AJTagDevice) return;
    QString name = AJTagDevice->GetCurrentDeviceName();
    if (!LinkToProjectForDevice(name, 2)) {
        const InterfacePtr<IDeviceManager> manager = Manager();
        const QString defaultName = manager ? manager->GetDefaultDevice() : QString();
        // With no project to decide, the default device is preferred over the reported name when
        // the two match in mode 2.
        if (!defaultName.isEmpty() && DeviceNamesMatch(defaultName, name, 2)) name = defaultName;
        SetDeviceName(name);
        SetProjectLink(nullptr, QString());
    }
    // The chain's device is told the name that was finally chosen, which linking or the default
    // may have made different from the one it reported.
    AJTagDevice->UpdateWithPreferredDeviceName(GetDeviceName());
    if (IKorvoWorkbench_Internal* workbench = FPort ? FPort->GetWorkbench() : nullptr)
        workbench->AddRecentDevice(GetDeviceName());
}

void TDeviceLink_Hard::SetProjectLinkByUser(const InterfacePtr<IProjectLink>& AProjectLink,
                                            const QString& AConfiguration) {
    // The port may let this link go while it rescans: keep it alive to the end.
    const InterfacePtr<IDeviceLink_Hard> self(this);
    // Release clears FPort if the refresh replaces this link, so the rest works through a local
    // copy.
    IKorvoPort_Internal* port = FPort;
    ApplyProjectLink(AProjectLink, AConfiguration);
    if (!port) return;
    const InterfacePtr<IKorvoPort_Internal> portRef(port);
    // The hard chain is scanned first because soft links are built with a hard link as their host.
    // The two results are then joined, so a soft change found by either scan leads to the resource
    // check.
    const TChannelSet hard = port->ScanChains(TChannelSet{eChannel_Hard}, false, false, nullptr, 0);
    const TChannelSet soft = port->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
    IKorvoWorkbench_Internal* workbench = port->GetWorkbench();
    if (!workbench) return;
    const InterfacePtr<IKorvoPort> published(port);
    if ((hard + soft).Contains(eChannel_Soft)) workbench->CheckSoftDeviceResources(published, false);
    workbench->NotifyPortChainsChanged(published, hard + soft);
    UpdateFlowStates();
    workbench->SendKorvoNotification(InterfacePtr<IKorvoNotificationWithInterface>(
        new TKorvoNotificationWithInterface(cKorvoProcessFlowStatusChanged, InterfacePtr<IInterface>(self))));
}

// ---------------------------------------------------------------------------------------
// Soft

TDeviceLink_Soft::TDeviceLink_Soft(IKorvoPort_Internal* APort, const QString& AName,
                                   const InterfacePtr<IDeviceLink_Hard>& AHost,
                                   const InterfacePtr<IKorvoCore>& AExpected,
                                   const InterfacePtr<IKorvoCore>& AMatched)
    : TDeviceLinkBase(APort)
    , FMatchedCore(AMatched)
    , FExpectedCore(AExpected)
    , FHost(AHost) {
    Setup(AName, nullptr);
}

TDeviceLink_Soft::TDeviceLink_Soft(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice,
                                   const InterfacePtr<IDeviceLink_Hard>& AHost,
                                   const InterfacePtr<IKorvoCore>& AExpected,
                                   const InterfacePtr<IKorvoCore>& AMatched)
    : TDeviceLinkBase(APort)
    , FMatchedCore(AMatched)
    , FExpectedCore(AExpected)
    , FHost(AHost) {
    Setup(QString(), ADevice);
}

InterfacePtr<IJTagChannel> TDeviceLink_Soft::GetJTagChannel() {
    return ChannelOfPort(FPort, eChannel_Soft);
}

// The first yes wins: a processor that reports both paused and running shows as "Paused". If none
// applies the text is empty.
QString TDeviceLink_Soft::GetStateText() {
    if (!FKorvoDevice) return QString();
    if (FKorvoDevice->ProcessorIsPaused()) return QStringLiteral("Paused");
    if (FKorvoDevice->ProcessorIsReset()) return QStringLiteral("Reset");
    if (FKorvoDevice->ProcessorIsRunning()) return QStringLiteral("Running");
    return QString();
}

InterfacePtr<IProject> TDeviceLink_Soft::GetProject() {
    return FMatchedCore ? FMatchedCore->GetEmbeddedProject() : nullptr;
}

InterfacePtr<IProcessFlow> TDeviceLink_Soft::DownloadFlow() {
    // Found without opening it: the view asks for the flow at every refresh.
    const InterfacePtr<IProject> embedded = FKorvoDevice ? FindEmbeddedProject() : nullptr;
    if (!embedded) return nullptr;
    // The flow is built for one device and kept between calls; a different device, compared by
    // address, gets a new flow.
    if (!FDownloadEmbedded || FDownloadDevice != FKorvoDevice.Get()) {
        FDownloadEmbedded =
            InterfacePtr<IProcessFlow>(new TFlowStage_DownloadEmbeddedProject(embedded, FKorvoDevice));
        FDownloadDevice = FKorvoDevice.Get();
    }
    // A changed project does not need a new flow: the kept one is given the current path at every
    // call.
    FDownloadEmbedded->ProjectChanged(embedded->DM_ProjectFullPath());
    return FDownloadEmbedded;
}

InterfacePtr<IProject> TDeviceLink_Soft::GetFPGAProject() {
    return FMatchedCore ? FMatchedCore->GetFPGAProject() : nullptr;
}

QString TDeviceLink_Soft::GetShortDescription() {
    if (!FMatchedCore) return QString();
    return FMatchedCore->GetComponentDesignator() + u'-' + FMatchedCore->GetLibraryReference();
}

// With core U1 this reads "U1 (host description)". If core or host is missing it falls back to the
// port and index text, such as "0/2".
QString TDeviceLink_Soft::GetUniqueDescription() {
    if (FMatchedCore && FHost)
        return FMatchedCore->GetComponentDesignator() + QStringLiteral(" (") + FHost->GetUniqueDescription() +
               u')';
    return GetPortAndIndexText();
}

// The download flow was given the device too, so it is dropped along with it. The cores stay, so
// the project getters still answer after a release.
void TDeviceLink_Soft::Release() {
    TDeviceLinkBase::Release();
    FHost = nullptr;
    FDownloadEmbedded = nullptr;
    FDownloadDevice = nullptr;
}

// The matched core comes first here, while the constructors take the expected one first. Both have
// the same type, so swapped arguments would compile unnoticed.
void TDeviceLink_Soft::SetCores(const InterfacePtr<IKorvoCore>& AMatched,
                                const InterfacePtr<IKorvoCore>& AExpected) {
    FMatchedCore = AMatched;
    FExpectedCore = AExpected;
}

// Looks up the core's project path in the workspace, whereas GetProject asks the core for the
// project itself. An empty path skips the workspace and gives null, and then there is no download
// flow.
InterfacePtr<IProject> TDeviceLink_Soft::FindEmbeddedProject() {
    if (!FMatchedCore) return nullptr;
    const QString path = FMatchedCore->GetEmbeddedProjectPath();
    const InterfacePtr<IWorkspace> workspace = path.isEmpty() ? nullptr : GetWorkspace();
    return workspace ? workspace->DM_GetProjectFromPath(path) : nullptr;
}

} // namespace gatecraft
