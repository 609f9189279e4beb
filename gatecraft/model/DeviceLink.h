// One position of one chain of a port: the JTAG device found there, the Korvo device the
// device manager made for the chosen name and, by kind, the design side: a hard device's
// project link and configuration, or a soft device's cores and the FPGA that hosts it.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "gatecraft/flows/HardDeviceFlows.h"
#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftDeviceLink.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

// What the three kinds share. ALink is the implementation base of the kind's interface, so
// that one table serves IDeviceLink, IDeviceLink_Internal and the kind's interface.
template <class ALink> class TDeviceLinkBase : public TInterfacedObject<ALink> {
public:
    ~TDeviceLinkBase() override;

    InterfacePtr<IProcessFlow> ProcessFlow() override { return nullptr; }
    InterfacePtr<IProcessFlow> DownloadFlow() override { return nullptr; }
    bool AnyFlowsRunning() override;
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FKorvoDevice; }
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return nullptr; }
    InterfacePtr<IProject> GetProject() override { return nullptr; }
    QString GetConfiguration() override { return QString(); }
    InterfacePtr<IJTagDevice> GetJTAGDevice() override;
    QString GetDeviceName() override;
    QString GetUniqueDescription() override { return QString(); }
    int32_t GetIndex() override;
    int32_t GetJTAGIndex() override;
    void SetDeviceName(const QString& AName) override;
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }

    bool UpdateState() override;
    void DetachFromChain() override;
    IKorvoPort_Internal* GetKorvoPort() override { return FPort; }
    QString GetPortAndIndexText() override;
    void Release() override;

protected:
    explicit TDeviceLinkBase(IKorvoPort_Internal* APort)
        : FPort(APort) {}
    // The chain of the link's kind on the port's JTAG port; nil without one.
    virtual InterfacePtr<IJTagChannel> GetJTagChannel() = 0;
    virtual QString GetStateText() = 0;
    // The port's list of this kind (by index), for GetIndex.
    virtual TChannel Chain() const = 0;
    // Attaches the Korvo device to the chain and the JTAG port.
    virtual void BindDevice();
    // Name then " (IDCODE)" when a device is present.
    QString NameAndIdCode();
    // Makes the link by name or around a device; called by the kinds' constructors, as
    // BindDevice is virtual.
    void Setup(const QString& AName, const InterfacePtr<IKorvoDevice>& ADevice);

    // Not counted: the port holds the counted reference to the link.
    IKorvoPort_Internal* FPort;
    InterfacePtr<IKorvoDevice> FKorvoDevice;
    QString FLastJTagName;
    QString FLastStateText;
};

class TDeviceLink_Board : public TDeviceLinkBase<IDeviceLink_BoardImpl> {
public:
    TDeviceLink_Board(IKorvoPort_Internal* APort, const QString& AName);
    TDeviceLink_Board(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice);

    QString GetShortDescription() override { return NameAndIdCode(); }

protected:
    InterfacePtr<IJTagChannel> GetJTagChannel() override;
    QString GetStateText() override { return QString(); }
    TChannel Chain() const override { return eChannel_Board; }
};

class TDeviceLink_Hard : public TDeviceLinkBase<IDeviceLink_HardImpl> {
public:
    TDeviceLink_Hard(IKorvoPort_Internal* APort, const QString& AName,
                     const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);
    TDeviceLink_Hard(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice,
                     const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);

    InterfacePtr<IProject> GetProject() override;
    QString GetConfiguration() override { return FConfiguration; }
    QString GetUniqueDescription() override { return QStringLiteral("Device ") + GetPortAndIndexText(); }
    QString GetShortDescription() override { return NameAndIdCode(); }
    InterfacePtr<IProject> GetFPGAProject() override;

    InterfacePtr<IProcessFlow> ProcessFlow() override { return FFlows.ProcessFlow(); }
    InterfacePtr<IProcessFlow> DownloadFlow() override { return FFlows.DownloadFlow(); }
    void Release() override;

    InterfacePtr<IProjectLink> GetProjectLink() override { return FProjectLink; }
    void UpdateBasePaths() override { FFlows.UpdateBasePaths(); }
    void RebuildFlows() override { FFlows.RebuildFlows(); }
    void ResetFlowResults() override { FFlows.ResetFlowResults(); }
    bool UpdateFlowStates() override { return FFlows.UpdateFlowStates(); }
    bool GetVendorToolsPresent() override { return FVendorToolsPresent; }
    bool GetVendorToolsUpToDate() override { return FVendorToolsUpToDate; }
    QString GetVendorToolsDescriptor() override { return FVendorToolsDescriptor; }
    bool GetCanBuild() override;
    bool ProgrammingFileExists() override { return FFlows.ProgrammingFileExists(); }
    bool HasMatchingProjectLink() override;
    QString GetMatchingConfigurations(const InterfacePtr<IProjectLink>& AProjectLink) override;
    bool SetProjectLink(const InterfacePtr<IProjectLink>& AProjectLink,
                        const QString& AConfiguration) override;
    void SetProjectLinkByUser(const InterfacePtr<IProjectLink>& AProjectLink,
                              const QString& AConfiguration) override;
    bool AutoLink(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration) override;
    bool AutoLinkAny(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration) override;
    void SetDeviceNameAndLink(const QString& AName) override;
    void AdoptJTagDevice(const InterfacePtr<IJTagDevice>& AJTagDevice) override;

protected:
    InterfacePtr<IJTagChannel> GetJTagChannel() override;
    QString GetStateText() override;
    TChannel Chain() const override { return eChannel_Hard; }
    void BindDevice() override;

private:
    void SetupProject(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);
    void ValidateConfiguration();
    void RememberPort();
    void ApplyProjectLink(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);
    bool LinkToProjectForDevice(const QString& AName, int32_t AMode);
    bool PortIsJTag();
    // A device without a driver of its own is named by the entity of its BSDL file: that name
    // is the part a project's constraints target. Empty for a device with a driver.
    QString BSDLDeviceName();
    bool IsBSDLDeviceName(const QString& AName);

    InterfacePtr<IProjectLink> FProjectLink;
    QString FConfiguration;
    bool FVendorToolsPresent = false;
    bool FVendorToolsUpToDate = false;
    QString FVendorToolsDescriptor;
    // Follows the Korvo device and the project link; rebuilt when either changes.
    THardDeviceFlows FFlows;
};

class TDeviceLink_Soft : public TDeviceLinkBase<IDeviceLink_SoftImpl> {
public:
    TDeviceLink_Soft(IKorvoPort_Internal* APort, const QString& AName,
                     const InterfacePtr<IDeviceLink_Hard>& AHost, const InterfacePtr<IKorvoCore>& AExpected,
                     const InterfacePtr<IKorvoCore>& AMatched);
    TDeviceLink_Soft(IKorvoPort_Internal* APort, const InterfacePtr<IKorvoDevice>& ADevice,
                     const InterfacePtr<IDeviceLink_Hard>& AHost, const InterfacePtr<IKorvoCore>& AExpected,
                     const InterfacePtr<IKorvoCore>& AMatched);

    InterfacePtr<IKorvoCore> GetKorvoCore() override { return FMatchedCore; }
    InterfacePtr<IProject> GetProject() override;
    // A processor whose core names an open embedded project downloads its program through
    // a stage of its own; nil without device or such a project.
    InterfacePtr<IProcessFlow> DownloadFlow() override;
    QString GetUniqueDescription() override;
    QString GetShortDescription() override;
    InterfacePtr<IProject> GetFPGAProject() override;
    void Release() override;

    void SetCores(const InterfacePtr<IKorvoCore>& AMatched,
                  const InterfacePtr<IKorvoCore>& AExpected) override;
    InterfacePtr<IKorvoCore> GetExpectedCore() override { return FExpectedCore; }
    InterfacePtr<IDeviceLink_Hard> GetHostDevice() override { return FHost; }
    InterfacePtr<IProject> FindEmbeddedProject() override;

protected:
    InterfacePtr<IJTagChannel> GetJTagChannel() override;
    QString GetStateText() override;
    TChannel Chain() const override { return eChannel_Soft; }

private:
    InterfacePtr<IKorvoCore> FMatchedCore;
    InterfacePtr<IKorvoCore> FExpectedCore;
    // Counted: a hard chain rebuilt on its own (a project chosen by the user) must not
    // leave the soft links pointing at a freed host. Hard links never hold soft links.
    InterfacePtr<IDeviceLink_Hard> FHost;
    // Kept while the device stays, so that it remembers when it last downloaded.
    InterfacePtr<IProcessFlow> FDownloadEmbedded;
    IKorvoDevice* FDownloadDevice = nullptr;
};

// The state text of a hard device's TDeviceState; empty outside the table.
QString HardDeviceStateText(int32_t AState);
// Double quote characters around AName unless it already starts and ends with one.
QString QuotedConfigurationName(const QString& AName);

} // namespace gatecraft
