// Stands in for the devices view Gatecraft: its export GetKorvoWorkspace answers a
// scripted workbench. Port 0 is the virtual port ("VIRTUALPORT"); the ports of the script
// follow, each with its board, hard and soft device links. The links find their Korvo
// devices by name through the JTAG library's device manager (FakeChainwarden), as the
// real devices view does.
//
// The script is the one FakeChainwarden reads (RACKMERE_FAKE_DEVICES, or
// FakeGatecraft_SetScript): "Record=Port|..." lines make ports, "Record=Device|Name=..|
// Port=1|Chain=Hard|UniqueId=.." lines make device links (Chain is Board, Hard or Soft).
#include <vector>

#include <QFile>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"

namespace {

// Counts requests through GetKorvoWorkspace, including ones that fail. Replacing the script leaves
// it as it is, so a test has to compare differences.
int32_t FCallCount = 0;

// Holds a device's name and not the device itself, so a link can exist before its device does, or
// without one.
class TFakeDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    TFakeDeviceLink(const QString& ADeviceName, int32_t AIndex)
        : FDeviceName(ADeviceName)
        , FIndex(AIndex) {}
    // Looks the device up afresh on each call, so a changed name or device list takes effect at
    // once. The answer is null without a device manager, and callers here check for it.
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        return manager ? manager->GetDevice(FDeviceName) : nullptr;
    }
    QString GetDeviceName() override { return FDeviceName; }
    QString GetUniqueDescription() override { return FDeviceName; }
    // The position within the link's own chain on its port, counted from 0: the first hard and the
    // first soft link of a port both answer 0.
    int32_t GetIndex() override { return FIndex; }
    int32_t GetJTAGIndex() override { return FIndex; }
    QString GetShortDescription() override { return FDeviceName; }
    void SetDeviceName(const QString& ADeviceName) override { FDeviceName = ADeviceName; }
    bool AnyFlowsRunning() override { return false; }

private:
    QString FDeviceName;
    int32_t FIndex;
};

using TLinks = std::vector<InterfacePtr<IDeviceLink>>;

InterfacePtr<IDeviceLink> LinkAt(const TLinks& ALinks, int32_t Index) {
    // The sign is tested first because the cast to size_t below would turn -1 into a huge index.
    if (Index < 0 || Index >= static_cast<int32_t>(ALinks.size()))
        throw EListError(QObject::tr("Device index out of bounds (%1)").arg(Index));
    return ALinks[static_cast<size_t>(Index)];
}

// False for a link whose device isn't found or has no driver; the driver is checked before the
// device is asked what it supports.
bool IsProcessor(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    // A local array gives Supports a writable buffer, which a string literal could not.
    QByteArray proc("PROC");
    return device && device->KorvoDriver() && device->Supports(proc.data());
}

class TFakeKorvoPort : public TInterfacedObject<IKorvoPortStub> {
public:
    TFakeKorvoPort(int32_t AIndex, const QString& AUniqueId, const QString& ADescription)
        : FIndex(AIndex)
        , FUniqueId(AUniqueId)
        , FDescription(ADescription) {}
    // Workbench ports are numbered one higher than JTAG ports because the virtual port takes 0:
    // port 1 answers JTAG port 0, and the virtual port answers null.
    InterfacePtr<IJtagPort> GetJtagPort() override { return FIndex > 0 ? GetJTagPort(FIndex - 1) : nullptr; }
    QString GetUniqueId() override { return FUniqueId; }
    QString GetShortDescription() override { return FDescription; }
    int32_t GetBoardDeviceCount() override { return static_cast<int32_t>(Board.size()); }
    int32_t GetHardDeviceCount() override { return static_cast<int32_t>(Hard.size()); }
    int32_t GetSoftDeviceCount() override { return static_cast<int32_t>(Soft.size()); }
    int32_t GetProcessorDeviceCount() override { return static_cast<int32_t>(Processors().size()); }
    InterfacePtr<IDeviceLink> GetBoardDevice(int32_t Index) override { return LinkAt(Board, Index); }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t Index) override { return LinkAt(Hard, Index); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t Index) override { return LinkAt(Soft, Index); }
    // The index counts within the filtered list, not within a chain. With hard links A (no
    // processor) and B (processor) and a soft processor C, index 0 is B and index 1 is C.
    InterfacePtr<IDeviceLink> GetProcessorDevice(int32_t Index) override {
        return LinkAt(Processors(), Index);
    }
    // 2 for the port without a cable, 1 for a JTAG port.
    uint8_t GetPortKind() override { return FIndex == 0 ? 2 : 1; }

    // Public so that the workbench can fill the lists while reading the script and search them by
    // device id.
    TLinks Board, Hard, Soft;

private:
    // The hard links, then the soft ones, whose device has a driver and is a processor.
    TLinks Processors() const {
        TLinks result;
        for (const TLinks* list : {&Hard, &Soft})
            for (const auto& link : *list)
                if (IsProcessor(link)) result.push_back(link);
        return result;
    }

    int32_t FIndex;
    QString FUniqueId;
    QString FDescription;
};

class TFakePreferences : public TInterfacedObject<IKorvoWorkbenchPreferences> {
public:
    bool GetLive() override { return FLive; }
    void SetLive(bool AValue) override { FLive = AValue; }
    bool GetGoLiveAtStartup() override { return FGoLive; }
    void SetGoLiveAtStartup(bool AValue) override { FGoLive = AValue; }

private:
    bool FLive = true;
    bool FGoLive = true;
};

class TFakeWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    explicit TFakeWorkbench(const QString& AScript);
    // Depends on the script alone, not on the Live preference: any port beyond the virtual one
    // makes it true, given as -1.
    LongBool GetIsConnected() override { return FPorts.size() > 1 ? -1 : 0; }
    // While Live is off only the virtual port is visible. The other ports stay in FPorts and come
    // back when Live is set again.
    int32_t GetKorvoPortCount() override {
        return FPreferences->GetLive() ? static_cast<int32_t>(FPorts.size()) : 1;
    }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t Index) override {
        // Checked against the visible count, not the size of FPorts: with three ports and Live
        // off, index 1 throws.
        if (Index < 0 || Index >= GetKorvoPortCount())
            throw EListError(QObject::tr("Port index out of bounds (%1)").arg(Index));
        return FPorts[static_cast<size_t>(Index)];
    }
    InterfacePtr<IKorvoWorkbenchPreferences> Preferences() override { return FPreferences; }
    InterfacePtr<IDeviceLink> GetSoftDeviceFromDeviceId(const QString& AnId) override;
    InterfacePtr<IDeviceLink> GetProcessorDeviceFromDeviceId(const QString& AnId) override;

private:
    // Kept as the concrete class, not the interface, so that the link lists can be reached.
    std::vector<InterfacePtr<TFakeKorvoPort>> FPorts;
    // Belongs to this workbench, so a new script starts again with Live on.
    InterfacePtr<IKorvoWorkbenchPreferences> FPreferences{new TFakePreferences};
};

TFakeWorkbench::TFakeWorkbench(const QString& AScript) {
    // Must come first: it takes index 0, so that the script's first port line becomes port 1.
    FPorts.emplace_back(new TFakeKorvoPort(0, u"VIRTUALPORT"_qs, u"Virtual Device List"_qs));
    for (const QString& rawLine : AScript.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        TParameterList list;
        list.SetState_FromString(line);
        // Declared inside the loop so that a value missing from one line isn't inherited from the
        // line before.
        QString record, name, chain, uniqueId, description;
        int32_t port = 0;
        list.GetState_ParameterAsString(u"Record"_qs, record);
        if (StringsEqual(record, u"Port"_qs)) {
            list.GetState_ParameterAsString(u"UniqueId"_qs, uniqueId);
            list.GetState_ParameterAsString(u"Description"_qs, description);
            FPorts.emplace_back(
                new TFakeKorvoPort(static_cast<int32_t>(FPorts.size()), uniqueId, description));
            continue;
        }
        if (!StringsEqual(record, u"Device"_qs) || !list.GetState_ParameterAsInteger(u"Port"_qs, port))
            continue;
        // A device line has to follow the line of its port. With one port read so far the size is
        // 2, so Port=1 is accepted and Port=2 is skipped without an error; Port=0 is skipped too,
        // which keeps the virtual port empty.
        if (port < 1 || port >= static_cast<int32_t>(FPorts.size())) continue;
        list.GetState_ParameterAsString(u"Name"_qs, name);
        list.GetState_ParameterAsString(u"Chain"_qs, chain);
        TFakeKorvoPort& owner = *FPorts[static_cast<size_t>(port)];
        // Any chain other than Board or Hard, a missing one included, counts as soft.
        TLinks& links = StringsEqual(chain, u"Board"_qs)  ? owner.Board
                        : StringsEqual(chain, u"Hard"_qs) ? owner.Hard
                                                          : owner.Soft;
        // The size before the insertion is the new link's index, so the first link of a chain gets
        // 0.
        links.emplace_back(new TFakeDeviceLink(name, static_cast<int32_t>(links.size())));
    }
}

// Searches every port whatever the Live preference says, and the first match wins. Ids are
// compared exactly, including case; links without a device are passed over.
InterfacePtr<IDeviceLink> TFakeWorkbench::GetSoftDeviceFromDeviceId(const QString& AnId) {
    for (const auto& port : FPorts)
        for (const auto& link : port->Soft) {
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (device && device->GetUniqueId() == AnId) return link;
        }
    return nullptr;
}

InterfacePtr<IDeviceLink> TFakeWorkbench::GetProcessorDeviceFromDeviceId(const QString& AnId) {
    // A soft link with this id wins over a hard one; only the hard links below go through
    // IsProcessor.
    if (InterfacePtr<IDeviceLink> soft = GetSoftDeviceFromDeviceId(AnId)) return soft;
    for (const auto& port : FPorts)
        for (const auto& link : port->Hard) {
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (device && IsProcessor(link) && device->GetUniqueId() == AnId) return link;
        }
    return nullptr;
}

// Shared by all callers and kept until a new script replaces it.
InterfacePtr<IKorvoWorkbench> FWorkbench;

// Builds the workbench on first use and reads the script file only then; if a script was set
// beforehand, the file is never read. An unset variable or unreadable file gives an empty script,
// which leaves the virtual port alone.
InterfacePtr<IKorvoWorkbench> Workbench() {
    if (!FWorkbench) {
        QFile file(qEnvironmentVariable("RACKMERE_FAKE_DEVICES"));
        const QString script = file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)
                                   ? QString()
                                   : QString::fromUtf8(file.readAll());
        FWorkbench = InterfacePtr<IKorvoWorkbench>(new TFakeWorkbench(script));
    }
    return FWorkbench;
}

} // namespace

// The parameter hides the function of the same name, hence the :: in the call. Detach passes the
// reference of the returned copy to the caller, who has to release it, while FWorkbench keeps its
// own.
RACKMERE_EXPORT HRESULT GetKorvoWorkspace(IKorvoWorkbench** Workbench) {
    ++FCallCount;
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Workbench = ::Workbench().Detach(); }, Workbench);
}

// Test controls.
RACKMERE_EXPORT void FakeGatecraft_SetScript(const char* Text) {
    // Replaces the whole workbench instead of changing it: a caller still holding the old one
    // keeps seeing the old ports, and has to ask GetKorvoWorkspace again for the new ones.
    FWorkbench = InterfacePtr<IKorvoWorkbench>(new TFakeWorkbench(QString::fromUtf8(Text)));
}
RACKMERE_EXPORT int32_t FakeGatecraft_CallCount() {
    return FCallCount;
}
