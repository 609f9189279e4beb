// Devices made by a chain scan: names from the device manager, the current name, the
// instruction length and what is answered without a boundary-scan description.
#include <gtest/gtest.h>

#include "chainwarden/tests/TestDeviceManager.h"
#include "testing/SimChainChannel.h"

using namespace chainwarden;
using chainwarden_test::TSimChainChannel;
using chainwarden_test::TTestDeviceManager;

namespace {

// A one-device chain with the given IDCODE, scanned; the device it found.
struct TScanned {
    sim::TSimChain Chain;
    TSimChainChannel Channel{Chain};
    explicit TScanned(uint32_t IdCode, int IrLength = 4) {
        Chain.AddDevice("d", IrLength, IdCode);
        Channel.ScanChain();
    }
    IJTagDevice& Device() { return *Channel.GetDevice(0).Get(); }
};

} // namespace

TEST(JTagDevice, UnknownIdcodeHasNoNameAndDefaults) {
    TTestDeviceManager manager;
    TScanned scanned(0x0BAD0001u);
    IJTagDevice& device = scanned.Device();
    EXPECT_EQ(device.GetCurrentDeviceName(), "Unknown");
    EXPECT_FALSE(device.GetBSDL());
    EXPECT_EQ(device.GetInstructionLength(), 4);
    EXPECT_EQ(device.GetIdCodeFromBSDL(), 0u);
    EXPECT_EQ(device.GetBoundaryLength(), 0);
    EXPECT_EQ(device.GetFilename(), "");
    EXPECT_EQ(device.GetPinCount(), 0);
    EXPECT_FALSE(device.GetPin(0));
    EXPECT_EQ(device.UpdateWithPreferredDeviceName(QStringLiteral("Other")), 0);
    device.SetIndex(5);
    EXPECT_EQ(device.GetIndex(), 0);
}

TEST(JTagDevice, TheLastNameOutsideTheGenericFamilyBecomesCurrent) {
    TTestDeviceManager manager;
    manager.Add(0x00001001u, "GenericDevice", "Generic", 0);
    manager.Add(0x00001001u, "XC2000", "Spartan", 6);
    manager.Add(0x00002001u, "GenericDevice", "Generic", 0);
    manager.Add(0x00003001u, "PartA", "FamA", 8);
    manager.Add(0x00003001u, "PartB", "FamB", 10);

    struct Case {
        uint32_t IdCode;
        const char* Current;
        int IrLength;
    };
    for (const Case c : {Case{0x00001001u, "XC2000", 6}, Case{0x00002001u, "GenericDevice", 4},
                         Case{0x00003001u, "PartB", 10}}) {
        TScanned scanned(c.IdCode, c.IrLength);
        EXPECT_EQ(scanned.Device().GetCurrentDeviceName(), c.Current) << std::hex << c.IdCode;
        EXPECT_EQ(scanned.Device().GetInstructionLength(), c.IrLength) << std::hex << c.IdCode;
    }

    TScanned two(0x00003001u, 10);
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("parta")), -1);
    EXPECT_EQ(two.Device().GetCurrentDeviceName(), "PartA");
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("PARTA")), -1);
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("PartC")), 0);
    EXPECT_EQ(two.Device().GetCurrentDeviceName(), "PartA");
}

TEST(JTagDevice, PinStatesNeedASampleInstructionAndAnEntity) {
    TScanned scanned(0x00001001u);
    IJTagDevice& device = scanned.Device();
    LongBool answer = -1;
    // No entity given: a clear failure, not a silent success.
    EXPECT_EQ(device.Raw_ReadPinStatesFromChain(nullptr, &answer), E_UNEXPECTED);
    EXPECT_EQ(answer, 0);
}
