// Stand-ins answering empty values for every operation of the devices view's workbench
// interfaces, for tests and fake modules: derive from the stub over the interface's
// implementation base and override what a case needs, e.g.
//     class TMyPort : public TKorvoPortStub<TInterfacedObject<IKorvoPortImpl>> {...};
#pragma once

#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace device_stubs {

template <class Base> class TKorvoWorkbenchStub : public Base {
public:
    void Initialize() override {}
    void LoadGeneralOptions() override {}
    void SaveGeneralOptions() override {}
    LongBool GetIsConnected() override { return {}; }
    int32_t GetKorvoPortCount() override { return {}; }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t) override { return {}; }
    int32_t GetProjectLinkCount() override { return {}; }
    InterfacePtr<IProjectLink> GetProjectLink(int32_t) override { return {}; }
    int32_t GetPCBProjectLinkCount() override { return {}; }
    InterfacePtr<IPCBProjectLink> GetPCBProjectLink(int32_t) override { return {}; }
    InterfacePtr<IDeviceLink> GetSoftDeviceFromDeviceId(const QString&) override { return {}; }
    InterfacePtr<IDeviceLink> GetProcessorDeviceFromDeviceId(const QString&) override { return {}; }
    InterfacePtr<IProcessFlowRunner> ProcessFlowRunner() override { return {}; }
    InterfacePtr<IKorvoWorkbenchPreferences> Preferences() override { return {}; }
    void SynthesizeCoresForProject(const InterfacePtr<IAbstractVHDLProject>&, const QString&) override {}
    InterfacePtr<IKorvoCore> GetCoreFromDesignator(const QString&, const InterfacePtr<IProject>&) override {
        return {};
    }
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override { return {}; }
    InterfacePtr<IProject> GetProjectFromDevice(const InterfacePtr<IKorvoDevice>&) override { return {}; }
};

template <class Base> class TKorvoPortStub : public Base {
public:
    uint8_t GetPortKind() override { return {}; }
    void SetJtagPort(const InterfacePtr<IJtagPort>&, uint8_t) override {}
    void SaveToOptions(const InterfacePtr<IOptionsWriter>&, const QString&) override {}
    uint8_t LoadFromOptions(const InterfacePtr<IOptionsReader>&, const QString&) override { return {}; }
    InterfacePtr<IJtagPort> GetJtagPort() override { return {}; }
    QString GetUniqueId() override { return {}; }
    QString GetShortDescription() override { return {}; }
    int32_t GetBoardDeviceCount() override { return {}; }
    int32_t GetHardDeviceCount() override { return {}; }
    int32_t GetSoftDeviceCount() override { return {}; }
    int32_t GetProcessorDeviceCount() override { return {}; }
    InterfacePtr<IDeviceLink> GetBoardDevice(int32_t) override { return {}; }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t) override { return {}; }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t) override { return {}; }
    InterfacePtr<IDeviceLink> GetProcessorDevice(int32_t) override { return {}; }
};

template <class Base> class TDeviceLinkStub : public Base {
public:
    InterfacePtr<IProcessFlow> ProcessFlow() override { return {}; }
    InterfacePtr<IProcessFlow> DownloadFlow() override { return {}; }
    bool AnyFlowsRunning() override { return {}; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return {}; }
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return {}; }
    InterfacePtr<IProject> GetProject() override { return {}; }
    QString GetConfiguration() override { return {}; }
    InterfacePtr<IJTagDevice> GetJTAGDevice() override { return {}; }
    QString GetDeviceName() override { return {}; }
    QString GetUniqueDescription() override { return {}; }
    int32_t GetIndex() override { return {}; }
    int32_t GetJTAGIndex() override { return {}; }
    QString GetShortDescription() override { return {}; }
    void SetDeviceName(const QString&) override {}
    InterfacePtr<IProject> GetFPGAProject() override { return {}; }
};

} // namespace device_stubs
