/*
 * Runs a full scan of the JTAG ports and writes one line per port with a board, and later gives
 * the port and driver access back. Neither function lets a standard exception out, so a failing
 * scan does not stop the start and a failing release does not stop the shutdown.
 */
#include "gatecraft/StartupScan.h"

#include <QStringList>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_PinferryBinder.h"

namespace gatecraft {

namespace {

QString ChainText(const InterfacePtr<IJTagChannel>& Channel) {
    if (!Channel) return QStringLiteral("none");
    QStringList devices;
    const int32_t count = Channel->GetDeviceCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IJTagDevice> device = Channel->GetDevice(i);
        if (!device) continue;
        // Eight hex digits padded with zeros: 0x1ABC2 reads 0001ABC2. The name is added after the
        // upper-casing and so keeps its own case.
        QString text =
            QStringLiteral("%1").arg(device->GetIdCodeFromDevice(), 8, 16, QLatin1Char('0')).toUpper();
        if (const InterfacePtr<IDeviceInformation> info = device->GetDeviceInformation()) {
            const QString name = info->GetDeviceName();
            if (!name.isEmpty()) text += QStringLiteral(" (%1)").arg(name);
        }
        devices << text;
    }
    return devices.isEmpty() ? QStringLiteral("none") : devices.join(QStringLiteral(", "));
}

} // namespace

void LogJTagScan(const std::function<void(const QString&)>& Log) {
    try {
        ScanJTagPorts();
        const int32_t ports = GetJTagPortCount();
        int32_t found = 0;
        for (int32_t i = 0; i < ports; ++i) {
            const InterfacePtr<IJtagPort> port = GetJTagPort(i);
            // A port that does not start or does not scan is skipped without a line of its own;
            // the closing message appears only when this happened to all of them.
            if (!port || !port->InitializeJTagPort() || !port->Scan(true)) continue;
            ++found;
            Log(QStringLiteral("JTAG %1: board controller %2; hard devices %3; soft devices %4")
                    .arg(port->GetShortDescription(), ChainText(port->GetJTagChannel_Board()),
                         ChainText(port->GetJTagChannel_Hard()), ChainText(port->GetJTagChannel_Soft())));
        }
        if (found == 0) Log(QStringLiteral("JTAG: no board found on %1 port(s)").arg(ports));
    } catch (const std::exception& e) {
        Log(QStringLiteral("JTAG scan failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ReleaseJTagHardware() {
    try {
        // The JTAG library lets go of the parallel ports before their manager frees them.
        if (GetModuleHandle(QString::fromLatin1(cChainwardenFileName))) ReleaseJtagPorts();
        // The handle is asked for first, so a library that is not loaded is not called just to
        // release what it never held.
        if (GetModuleHandle(QString::fromLatin1(cPinferryFileName)))
            if (const InterfacePtr<IPinferry> manager = GetPinferryManager()) manager->ReleaseParallelPorts();
    } catch (const std::exception&) {
        // Shutting down: nothing left to tell.
    }
}

} // namespace gatecraft
