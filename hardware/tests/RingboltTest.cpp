// Port I/O under Ringbolt: the kernel's port list, what a user is told when a port cannot
// be reached, and the module serving the simulated ports.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "hardware/PortIO.h"
#include "hardware/RingboltExports.h"
#include "platform/Modules.h"
#include "testing/TestSupport.h"

using namespace hardware;

TEST(PpdevPortIO, ListsTheKernelsPortsAndSaysWhatIsMissing) {
    const QString proc = QDir::tempPath() + QStringLiteral("/proc");
    const QString dev = QDir::tempPath() + QStringLiteral("/dev");
    QDir().mkpath(dev);
    TPpdevPortIO none(proc, dev);
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(none.Message(), "This computer has no parallel port.");

    for (const auto& [name, text] : {std::pair{"parport0", "888\t1912\n"}, std::pair{"parport1", "junk"}}) {
        QDir().mkpath(proc + '/' + name);
        QFile file(proc + '/' + name + "/base-addr");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TPpdevPortIO ports(proc, dev);
    EXPECT_FALSE(ports.Check()); // no device file
    EXPECT_TRUE(ports.Message().contains(dev + "/parport0") && ports.Message().contains("ppdev"))
        << ports.Message().toStdString();
    EXPECT_FALSE(ports.Activate());
    EXPECT_TRUE(ports.Addresses().empty());
    EXPECT_EQ(ports.ReadByte(888), 0xFF); // nothing claimed: nothing read
}

TEST(PpdevPortIO, AccessAdviceNamesTheGroupAndTheUdevRule) {
    const QString advice = PortAccessAdvice(QStringLiteral("/dev/parport0"), EACCES);
    EXPECT_TRUE(advice.contains("/dev/parport0"));
    EXPECT_TRUE(advice.contains("\"lp\""));
    EXPECT_TRUE(advice.contains("udev rule"));
    EXPECT_TRUE(PortAccessAdvice(QStringLiteral("/dev/parport1"), EBUSY).contains("cannot be opened"));
}

TEST(RingboltModule, ServesTheSimulatedPortsThroughItsExports) {
    qputenv("RACKMERE_SIM_BOARDS", "1");
    HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + RingboltModuleName);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto load = reinterpret_cast<TRingbolt_LoadIODriver>(GetProcAddress(module, "LoadIODriver"));
    auto activate = reinterpret_cast<TRingbolt_ActivateIo>(GetProcAddress(module, "ActivateIo"));
    auto read = reinterpret_cast<TRingbolt_ReadByte>(GetProcAddress(module, "ReadByte"));
    auto write = reinterpret_cast<TRingbolt_WriteByte>(GetProcAddress(module, "WriteByte"));
    auto install = reinterpret_cast<TRingbolt_InstallIODriver>(GetProcAddress(module, "InstallIODriver"));
    auto addresses =
        reinterpret_cast<TRingbolt_GetIOPortAddresses>(GetProcAddress(module, "GetIOPortAddresses"));
    auto message =
        reinterpret_cast<TRingbolt_GetIODriverMessage>(GetProcAddress(module, "GetIODriverMessage"));
    ASSERT_TRUE(load && activate && read && write && install && addresses && message);
    EXPECT_TRUE(load());
    EXPECT_TRUE(activate());
    EXPECT_EQ(install(0), 0u);
    uint16_t list[4] = {};
    ASSERT_EQ(addresses(list, 4), 1);
    EXPECT_EQ(list[0], 0x378);
    for (const uint8_t value : {0x55, 0xAA}) { // the data test a port manager runs
        write(0x378, value);
        EXPECT_EQ(read(0x378), value);
    }
    EXPECT_EQ(message(nullptr, 0), 0);
    FreeLibrary(module);
}
