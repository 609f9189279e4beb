// The port list and the library's exported entry points.
#include <gtest/gtest.h>

#include "chainwarden/JTagObjects.h"
#include "chainwarden/JTagParallelPortMap.h"
#include "platform/Modules.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

using namespace chainwarden;

namespace {

// Stub for the list tests: it opens no hardware and hands out null channels. The index is its one
// piece of state and shows in both the short description and the unique id, so a test can tell
// which cable a list entry was made for.
class TTestUsbPort : public TJtagPort {
public:
    explicit TTestUsbPort(int32_t UsbIndex)
        : FUsbIndex(UsbIndex) {}
    QString GetShortDescription() override { return QStringLiteral("USB %1").arg(FUsbIndex); }
    QString GetLongDescription() override { return QString(); }
    LongBool InitializeJTagPort() override { return 0; }
    LongBool Scan(bool) override { return 0; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Hard() override { return nullptr; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Soft() override { return nullptr; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Board() override { return nullptr; }
    InterfacePtr<ISPIChannel> GetSPIChannel() override { return nullptr; }
    int32_t GetBoardChannelMask_TCK() override { return 0; }
    int32_t GetBoardChannelMask_TDO() override { return 0; }
    int32_t GetBoardChannelMask_TDI() override { return 0; }
    int32_t GetBoardChannelMask_TMS() override { return 0; }
    QString GetUniqueId() override { return QString::number(FUsbIndex); }

private:
    int32_t FUsbIndex;
};

// The test sets Present to choose how many cables the next scan finds, and reads Releases to see
// that a release of the list reached the source.
struct TTestUsbCables : TJtagUsbCableSource {
    int32_t Present = 0;
    int32_t Releases = 0;
    int32_t CountCables() override { return Present; }
    // UsbIndex counts cables from 0, while the parallel port takes entry 0 of the list, so the
    // cable at entry 1 describes itself as "USB 0".
    std::unique_ptr<TJtagPort> MakePort(int32_t UsbIndex) override {
        return std::make_unique<TTestUsbPort>(UsbIndex);
    }
    void ReleaseCables() override { ++Releases; }
};

// Turns a missing entry into the text "nil", so a wrong index shows up as a failed comparison
// instead of a call through a null pointer.
QString Describe(IJtagPort* port) {
    return port ? port->GetShortDescription() : QStringLiteral("nil");
}

} // namespace

TEST(JtagPortList, GrowsWithCablesAndNeverShrinks) {
    auto cablesOwned = std::make_unique<TTestUsbCables>();
    // Taken before the move below: the list then owns the source, and this reference stays good
    // while the list lives.
    TTestUsbCables& cables = *cablesOwned;
    TJtagPortList list(std::move(cablesOwned), std::make_unique<TJtagParallelPort>());
    // Before the first scan the count is 0, yet entry 0 already answers with the parallel port.
    // Callers can use that port without scanning.
    EXPECT_EQ(list.GetJTagPortCount(), 0);
    EXPECT_EQ(Describe(list.GetJTagPort(0)), "Parallel-Port");

    list.ScanJTagPorts();
    EXPECT_EQ(list.GetJTagPortCount(), 1);
    EXPECT_EQ(list.Length(), 1);

    // One parallel port plus two cables makes 3, with the cables following in index order.
    cables.Present = 2;
    list.ScanJTagPorts();
    EXPECT_EQ(list.GetJTagPortCount(), 3);
    EXPECT_EQ(Describe(list.GetJTagPort(1)), "USB 0");
    EXPECT_EQ(Describe(list.GetJTagPort(2)), "USB 1");
    IJtagPort* second = list.GetJTagPort(2);

    // With one cable gone the count falls to 1 + 1 = 2, but without a release in between the list
    // keeps its length of 3. Entry 2 is still the same object, so a pointer obtained earlier stays
    // valid. Index 3 is past the end and gives null, while a negative index throws.
    cables.Present = 1;
    list.ScanJTagPorts();
    EXPECT_EQ(list.GetJTagPortCount(), 2);
    EXPECT_EQ(list.Length(), 3);
    EXPECT_EQ(list.GetJTagPort(2), second);
    EXPECT_EQ(list.GetJTagPort(3), nullptr);
    EXPECT_THROW(list.GetJTagPort(-1), EJTagError);

    list.ReleaseJTagPorts();
    EXPECT_EQ(cables.Releases, 1);
}

// A release gives the cables back; the next scan lists them as they are then, as a first
// scan would. The entries that left the list still answer whoever holds them.
TEST(JtagPortList, AfterAReleaseTheNextScanListsTheCablesAsTheyAreThen) {
    auto cablesOwned = std::make_unique<TTestUsbCables>();
    TTestUsbCables& cables = *cablesOwned;
    TJtagPortList list(std::move(cablesOwned), std::make_unique<TJtagParallelPort>());
    cables.Present = 2;
    list.ScanJTagPorts();
    ASSERT_EQ(list.GetJTagPortCount(), 3);
    IJtagPort* parallel = list.GetJTagPort(0);
    IJtagPort* second = list.GetJTagPort(2);

    // Releasing does not remove entries by itself; it makes the next scan start afresh.
    list.ReleaseJTagPorts();
    EXPECT_EQ(list.GetJTagPort(2), second) << "listed until the next scan";
    cables.Present = 1;
    list.ScanJTagPorts();
    EXPECT_EQ(list.GetJTagPortCount(), 2);
    // The release makes the difference here: Length drops to 2 along with the count, where a plain
    // rescan with a cable missing would have left it at 3. The parallel port survives as the same
    // object.
    EXPECT_EQ(list.Length(), 2);
    EXPECT_EQ(list.GetJTagPort(0), parallel);
    EXPECT_EQ(Describe(list.GetJTagPort(1)), "USB 0");
    EXPECT_EQ(list.GetJTagPort(2), nullptr);
    // This is a raw pointer that holds no reference, so the list has to keep entries it no longer
    // shows alive.
    EXPECT_EQ(Describe(second), "USB 1") << "still there for a caller that holds it";

    cables.Present = 2;
    list.ScanJTagPorts();
    EXPECT_EQ(list.GetJTagPortCount(), 3);
    EXPECT_EQ(Describe(list.GetJTagPort(2)), "USB 1");
}

TEST(JtagPortList, TicksAcceptOneTo255Only) {
    // A null cable source is accepted; such a list has just its parallel port.
    TJtagPortList list(nullptr, std::make_unique<TJtagParallelPort>());
    EXPECT_EQ(list.Ticks(), 4);
    // Values outside 1 to 255 are dropped without an error and the previous value stays, here the
    // initial 4. The two calls after the loop check both ends of the accepted range.
    for (int32_t ignored : {0, 256, -3}) {
        list.SetJTagTicks(ignored);
        EXPECT_EQ(list.Ticks(), 4) << ignored;
    }
    list.SetJTagTicks(255);
    EXPECT_EQ(list.Ticks(), 255);
    list.SetJTagTicks(1);
    EXPECT_EQ(list.Ticks(), 1);
}

TEST(JtagParallelPort, WithoutAPortItsChainsAnswerNothing) {
    TJtagParallelPort port;
    EXPECT_EQ(port.GetShortDescription(), "Parallel-Port");
    EXPECT_EQ(port.GetLongDescription(), "");
    EXPECT_EQ(port.InitializeJTagPort(), 0);
    EXPECT_EQ(port.IsConnected(), 0);
    EXPECT_EQ(port.Scan(true), 0);
    EXPECT_EQ(port.GetUniqueId(), "");
    // The channel object exists even when the port has no hardware; failure shows when the chain
    // is used, not when the channel is fetched.
    InterfacePtr<IJTagChannel> hard = port.GetJTagChannel_Hard();
    ASSERT_TRUE(hard);
    // Both sides are compared as IJtagPort pointers, so the port's address is converted step by
    // step through its base classes first.
    EXPECT_EQ(hard->GetOwnerJtagPort().Get(), static_cast<IJtagPort*>(static_cast<TJtagPort*>(&port)));
    // No cable returns no bits: measuring and scanning fail rather than report an empty chain.
    EXPECT_THROW(hard->GetChainLength(), ESafecallException);
    EXPECT_THROW(hard->ScanChain(), ESafecallException);
    EXPECT_EQ(hard->GetDeviceCount(), 0);
    EXPECT_EQ(port.SelectedBoardChannel(), TJtagPort::BoardChannelUnknown);
}

TEST(ChainwardenModule, ExportsServeThePortList) {
    HMODULE module = LoadLibrary((testing_support::SystemDir() + QStringLiteral("/Chainwarden.so")));
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    // The casts are unchecked: each signature here has to agree by hand with the exported
    // function, and the name has to match exactly.
    auto count = reinterpret_cast<HRESULT (*)(int32_t*)>(GetProcAddress(module, "GetJTagPortCount"));
    auto scan = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "ScanJTagPorts"));
    auto release = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "ReleaseJTagPorts"));
    auto getPort = reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(module, "GetJTagPort"));
    auto ticks = reinterpret_cast<HRESULT (*)(int32_t)>(GetProcAddress(module, "SetJTagTicks"));
    ASSERT_TRUE(count && scan && release && getPort && ticks);

    // Starts at -1 so that reading 0 proves the call wrote its result.
    int32_t n = -1;
    EXPECT_EQ(count(&n), S_OK);
    EXPECT_EQ(n, 0);
    IJtagPort* port = nullptr;
    EXPECT_EQ(getPort(0, &port), S_OK);
    ASSERT_TRUE(port);
    QString text;
    EXPECT_EQ(port->Raw_GetShortDescription(&text), S_OK);
    EXPECT_EQ(text, "Parallel-Port");

    // The junk pointer shows that the out parameter is cleared even on failure. A negative index,
    // which makes the list throw, arrives here as E_UNEXPECTED, while an index past the end is a
    // success with a null port.
    port = reinterpret_cast<IJtagPort*>(0x1);
    EXPECT_EQ(getPort(-1, &port), E_UNEXPECTED);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(getPort(7, &port), S_OK);
    EXPECT_EQ(port, nullptr);

    EXPECT_EQ(scan(), S_OK);
    EXPECT_EQ(count(&n), S_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(release(), S_OK);
    // Ignored values report S_OK as well, so a caller cannot tell from the result whether the
    // ticks were taken.
    for (int32_t value : {0, 256, -1, 255})
        EXPECT_EQ(ticks(value), S_OK);
    FreeLibrary(module);
}

TEST(ChainwardenModule, TheParallelPortAndTheUsbCableFindASimulatedBoard) {
    // The library reads the configuration once per process, when it is loaded.
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Chainwarden.so"));
    // Has to be set before LoadLibrary, since a later change would not be seen by the loaded
    // library.
    qputenv("RACKMERE_SIM_BOARDS", "1");
    HMODULE module = LoadLibrary((testing_support::SystemDir() + QStringLiteral("/Chainwarden.so")));
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto getPort = reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(module, "GetJTagPort"));
    ASSERT_TRUE(getPort);
    IJtagPort* raw = nullptr;
    ASSERT_EQ(getPort(0, &raw), S_OK);
    InterfacePtr<IJtagPort> port(raw);
    // Success is -1 in these LongBool results, not 1; compare with the 0 that a port without
    // hardware returns.
    EXPECT_EQ(port->InitializeJTagPort(), -1);
    EXPECT_EQ(port->Scan(true), -1);
    // The address joins the description once a port is found; without one the text is plain
    // "Parallel-Port".
    EXPECT_EQ(port->GetShortDescription(), "Parallel-Port (Address: 378H)");
    EXPECT_EQ(port->GetJTagChannel_Board()->GetStringForDevicesOnChain(), "0001C473");
    EXPECT_EQ(port->GetJTagChannel_Hard()->GetDeviceCount(), 1);
    EXPECT_EQ(port->GetJTagChannel_Hard()->GetDevice(0)->GetIdCodeFromDevice(), 0x0141C093u);
    EXPECT_EQ(port->GetJTagChannel_Soft()->GetDevice(0)->GetIdCodeFromDevice(), 0x0005A0B1u);
    // The pointers into the library are dropped by hand before FreeLibrary. Left to the end of the
    // test body, they would be released after the code behind them was unloaded.
    port = nullptr;

    // The same board behind its simulated USB cable: entry 1 of the port list.
    auto scanPorts = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "ScanJTagPorts"));
    auto count = reinterpret_cast<HRESULT (*)(int32_t*)>(GetProcAddress(module, "GetJTagPortCount"));
    ASSERT_EQ(scanPorts(), S_OK);
    int32_t n = 0;
    EXPECT_EQ(count(&n), S_OK);
    // The parallel port and one simulated cable.
    ASSERT_EQ(n, 2);
    ASSERT_EQ(getPort(1, &raw), S_OK);
    InterfacePtr<IJtagPort> usb(raw);
    EXPECT_EQ(usb->InitializeJTagPort(), -1);
    EXPECT_EQ(usb->GetShortDescription(), "Tessaplex USB JTAG (ID: 5100.1)");
    // Without a device manager to name the board controller, the direct mode finds the chains.
    EXPECT_EQ(usb->Scan(true), -1);
    // The same two id codes as through the parallel port, which shows that both routes reach the
    // same chains.
    EXPECT_EQ(usb->GetJTagChannel_Hard()->GetDevice(0)->GetIdCodeFromDevice(), 0x0141C093u);
    EXPECT_EQ(usb->GetJTagChannel_Soft()->GetDevice(0)->GetIdCodeFromDevice(), 0x0005A0B1u);
    usb = nullptr;
    FreeLibrary(module);
}
