// The JTAG library's exported entry points. Other modules load the library by file name
// and bind these by name; none of them lets an exception out.
#include <QHash>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/Form_JTAGAnalyser.h"
#include "chainwarden/forms/Form_KorvoUpdateStatus.h"
#include "chainwarden/forms/KorvoDeviceForms.h"
#include "chainwarden/JTagObjects.h"
#include "chainwarden/JTagParallelPortMap.h"
#include "chainwarden/JTagPinferryPorts.h"
#include "chainwarden/JTagUsbPort.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"

using namespace chainwarden;

namespace {

// The parallel-port cable with the board types delivered beside the library and the ports
// that the parallel-port manager lists (the simulated ones when simulated boards are
// configured).
TJtagParallelPort::TPortSource PinferryPortSource() {
    return
        [folder = ChainwardenFolder()](QString& message) { return PinferryParallelPorts(folder, message); };
}

TJtagParallelPort* GParallelPort = nullptr;

std::unique_ptr<TJtagPort> MakeParallelPort() {
    auto port = std::make_unique<TJtagParallelPort>();
    GParallelPort = port.get();
    const QString folder = ChainwardenFolder();
    QStringList errors;
    port->SetBoardTypes(LoadBoardTypes(folder, &errors));
    for (const QString& error : errors)
        qWarning("%s", qPrintable(error));
    port->SetPortSource(PinferryPortSource());
    return port;
}

// What the library keeps from load to unload: the port list with the parallel-port
// cable as entry 0, and the traffic-log adaptor without a view.
struct TLibrary {
    TJtagPortList Ports{MakeUsbCableSource(ChainwardenFolder()), MakeParallelPort()};
    InterfacePtr<IJTagTrafficLog> Analyser{new TJTagAnalyserAdaptor()};
};

TLibrary GLibrary;

// The device manager, made when the library is first called and the host's client is
// there; without a client that first call only brings the driver-module cache database up
// to date. Not made while the library loads: it needs the runtime's own statics, which
// may not be constructed yet then.
struct TDeviceManagerUnit {
    std::unique_ptr<TKorvoDriverManager> Drivers;
    std::unique_ptr<TDeviceManager> Manager;

    TDeviceManagerUnit() {
        try {
            SetAllClientApiProcedures();
            const InterfacePtr<IClient> client = ClientAPI_GetClientInterface();
            TKorvoCacheSettings settings = DefaultKorvoCacheSettings();
            settings.Progress = UpdateStatusProgressFactory();
            if (!client) {
                TModulePathLookupCache cache(settings);
                return;
            }
            // Followed as the host makes its clients: the library outlives each of them.
            SetClientFromHost();
            Drivers = std::make_unique<TKorvoDriverManager>(settings);
            auto forms = std::make_unique<TKorvoDeviceForms>(
                *Drivers, [this] { return Manager ? Manager->GetDefaultDevice() : QString(); });
            Manager =
                std::make_unique<TDeviceManager>(*Drivers, client->GetOptionsManager(), std::move(forms));
            SetJTagDeviceManager(Manager.get());
        } catch (const std::exception& error) {
            qWarning("The device manager cannot be started: %s", error.what());
        }
    }
    ~TDeviceManagerUnit() {
        // Windows a cache-update dialog still holds are given back as the library goes.
        ReleaseUpdateStatusWindows();
        if (Manager) SetJTagDeviceManager(nullptr);
        // Devices and their drivers go before the modules that made the drivers.
        Manager.reset();
        Drivers.reset();
    }
};

TDeviceManagerUnit& DeviceManagerUnit() {
    static TDeviceManagerUnit unit;
    return unit;
}

} // namespace

RACKMERE_EXPORT HRESULT GetJTagPortCount(int32_t* Count) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            DeviceManagerUnit(); // chains scanned from here on name their devices
            *Count = GLibrary.Ports.GetJTagPortCount();
        },
        Count);
}

RACKMERE_EXPORT HRESULT ScanJTagPorts() noexcept {
    return SafecallInvoke(E_UNEXPECTED, [] {
        DeviceManagerUnit();
        GLibrary.Ports.ScanJTagPorts();
    });
}

RACKMERE_EXPORT HRESULT ReleaseJTagPorts() noexcept {
    return SafecallInvoke(E_UNEXPECTED, [] {
        GLibrary.Ports.ReleaseJTagPorts();
        // The manager may free its ports after this; they are asked for again on the next scan.
        if (GParallelPort) GParallelPort->ReleasePorts(PinferryPortSource());
    });
}

RACKMERE_EXPORT HRESULT GetJTagPort(int32_t Index, IJtagPort** Port) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Port = InterfacePtr<IJtagPort>(GLibrary.Ports.GetJTagPort(Index)).Detach(); },
        Port);
}

RACKMERE_EXPORT HRESULT SetJTagTicks(int32_t Ticks) noexcept {
    return SafecallInvoke(E_UNEXPECTED, [&] { GLibrary.Ports.SetJTagTicks(Ticks); });
}

RACKMERE_EXPORT HRESULT GetDeviceManager(IDeviceManager** Manager) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            if (TDeviceManagerUnit& unit = DeviceManagerUnit(); unit.Manager)
                *Manager = InterfacePtr<IDeviceManager>(unit.Manager.get()).Detach();
        },
        Manager);
}

RACKMERE_EXPORT HRESULT ReadBSDLPins(const QString* FileName, const QString* Vendor, const QString* Family,
                                     QStringList* Pins, QString* Error) noexcept {
    if (!FileName || !Vendor || !Family || !Pins || !Error) return E_POINTER;
    Pins->clear();
    Error->clear();
    try {
        const QString where = BuildBSDLFilePath(*FileName, *Vendor, *Family);
        const QString path = LocateBSDLFile(where);
        if (path.isEmpty()) {
            *Error = QStringLiteral("its boundary-scan file %1 is not in the library").arg(where);
            return E_FAIL;
        }
        bool syntax = false;
        QString message;
        const std::unique_ptr<TBSDLEntity> entity = ReadBSDLFile(path, syntax, &message);
        if (!entity || syntax) {
            *Error = QStringLiteral("%1 cannot be read: %2")
                         .arg(path, message.isEmpty() ? QStringLiteral("it declares no entity") : message);
            return E_FAIL;
        }
        // A pin of a differential pair names the pair (its positive port) and its polarity.
        QHash<QString, QString> pairOfPort;
        for (const auto& [positive, negative] : DifferentialPortPairs(*entity)) {
            pairOfPort.insert(positive.toUpper(), positive + QStringLiteral("\tP"));
            pairOfPort.insert(negative.toUpper(), positive + QStringLiteral("\tN"));
        }
        for (int32_t i = 0, n = entity->GetPinCount(); i < n; ++i)
            if (const InterfacePtr<IScanPin> pin = entity->GetPin(i); pin && !pin->GetPinNumber().isEmpty()) {
                QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                   .arg(pin->GetPinNumber(), pin->GetPinName())
                                   .arg(int(pin->GetKind()))
                                   .arg(int(pin->GetDirection()));
                const QString pair = pairOfPort.value(pin->GetPinName().remove(u' ').toUpper());
                if (!pair.isEmpty()) line += u'\t' + pair;
                *Pins << line;
            }
        return S_OK;
    } catch (const Exception& e) {
        Pins->clear();
        *Error = e.Message();
    } catch (...) {
        Pins->clear();
        *Error = QStringLiteral("the boundary-scan file could not be read");
    }
    return E_FAIL;
}

RACKMERE_EXPORT HRESULT SetDebuggerPanelProcs(TChainwarden_DebuggerPanelProc Added,
                                              TChainwarden_DebuggerPanelProc Removed) noexcept {
    return SafecallInvoke(E_UNEXPECTED, [&] { InstallDebuggerPanelProcs(Added, Removed); });
}

// The shapes the runtime's binders call.
static_assert(std::is_same_v<decltype(&GetJTagPortCount), TChainwarden_GetJTagPortCount>);
static_assert(std::is_same_v<decltype(&ScanJTagPorts), TChainwarden_ScanJTagPorts>);
static_assert(std::is_same_v<decltype(&ReleaseJTagPorts), TChainwarden_ReleaseJTagPorts>);
static_assert(std::is_same_v<decltype(&GetJTagPort), TChainwarden_GetJTagPort>);
static_assert(std::is_same_v<decltype(&SetJTagTicks), TChainwarden_SetJTagTicks>);
static_assert(std::is_same_v<decltype(&GetDeviceManager), TChainwarden_GetDeviceManager>);
static_assert(std::is_same_v<decltype(&SetDebuggerPanelProcs), TChainwarden_SetDebuggerPanelProcs>);
static_assert(std::is_same_v<decltype(&ReadBSDLPins), TChainwarden_ReadBSDLPins>);
