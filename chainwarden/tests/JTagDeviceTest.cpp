// Devices made by a chain scan: names from the device manager, the current name, the
// instruction length and what is answered without a boundary-scan description.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/tests/BSDLFixtures.h"
#include "chainwarden/tests/TestDeviceManager.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "sim/SimBoundaryScan.h"
#include "testing/SimChainChannel.h"

using namespace chainwarden;
using chainwarden_test::TSimChainChannel;
using chainwarden_test::TTestDeviceManager;

namespace {

// A one-device chain with the given IDCODE, scanned; the device it found.
struct TScanned {
    // Channel is built from a reference to Chain, so Chain has to be declared first: members are
    // initialised in declaration order and destroyed in reverse, which keeps the chain in place
    // for as long as the channel exists.
    sim::TSimChain Chain;
    TSimChainChannel Channel{Chain};
    explicit TScanned(uint32_t IdCode, int IrLength = 4) {
        // The device has to be on the chain before the scan, since GetDevice(0) answers from what
        // the scan found.
        Chain.AddDevice("d", IrLength, IdCode);
        Channel.ScanChain();
    }
    // This hands out a bare reference without ownership, so use it only while this TScanned lives.
    IJTagDevice& Device() { return *Channel.GetDevice(0).Get(); }
};

} // namespace

TEST(JTagDevice, UnknownIdcodeHasNoNameAndDefaults) {
    // The manager is not handed to the scan, yet the scan takes its names from it, so it must
    // exist before TScanned is built. Declaring it first also makes it outlive the scanned device.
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
    // Setting an index does not move the device: it still answers its position on the chain, which
    // is 0 for the single device here.
    device.SetIndex(5);
    EXPECT_EQ(device.GetIndex(), 0);
}

TEST(JTagDevice, TheLastNameOutsideTheGenericFamilyBecomesCurrent) {
    TTestDeviceManager manager;
    // The order of these Add calls is part of the test. For 0x00003001 PartA comes first and PartB
    // last, so PartB with length 10 is expected; for 0x00001001 XC2000 wins because it is outside
    // the Generic family.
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
    // IrLength serves twice: it is the length of the simulated instruction register and the length
    // the device must report. The GenericDevice entry is added with length 0, yet 4 is expected.
    for (const Case c : {Case{0x00001001u, "XC2000", 6}, Case{0x00002001u, "GenericDevice", 4},
                         Case{0x00003001u, "PartB", 10}}) {
        TScanned scanned(c.IdCode, c.IrLength);
        EXPECT_EQ(scanned.Device().GetCurrentDeviceName(), c.Current) << std::hex << c.IdCode;
        EXPECT_EQ(scanned.Device().GetInstructionLength(), c.IrLength) << std::hex << c.IdCode;
    }

    // A preferred name is matched without regard to case and the answer is a LongBool: "parta"
    // switches from PartB to PartA and gives -1, and asking for the name already current gives -1
    // too. An unknown name gives 0 and leaves PartA current.
    TScanned two(0x00003001u, 10);
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("parta")), -1);
    EXPECT_EQ(two.Device().GetCurrentDeviceName(), "PartA");
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("PARTA")), -1);
    EXPECT_EQ(two.Device().UpdateWithPreferredDeviceName(QStringLiteral("PartC")), 0);
    EXPECT_EQ(two.Device().GetCurrentDeviceName(), "PartA");
}

// Among generic names only, a generic driver that alone claims the IDCODE names the
// device (the ARM7 debug driver made for a board's ARM7 part); a shared code, or one that
// gets the whole generic family as no driver claims it, stays the generic device.
TEST(JTagDevice, AnIdcodeThatOneGenericDriverAloneClaimsIsNamedByIt) {
    struct Case {
        const char* What;
        std::vector<const char*> Family;                        // the generic family's drivers
        std::vector<std::pair<const char*, const char*>> Names; // name, family
        const char* Current;
    };
    // The result depends on comparing the code's generic names with the whole generic family. In
    // the first case the code has two of three names, as GenericARM920TDevice is held only by the
    // other code, so the ARM7 driver names it. In the third the family has just two names and the
    // code has both, so it stays GenericDevice.
    const Case cases[] = {
        {"claimed by the ARM7 driver alone",
         {"GenericARM7Device", "GenericARM920TDevice"},
         {{"GenericARM7Device", "Generic"}, {"GenericDevice", "Generic"}},
         "GenericARM7Device"},
        {"shared by the ARM7 and the ARM920T drivers",
         {"GenericARM7Device", "GenericARM920TDevice"},
         {{"GenericARM7Device", "Generic"},
          {"GenericARM920TDevice", "Generic"},
          {"GenericDevice", "Generic"}},
         "GenericDevice"},
        {"the whole generic family, as for a code no driver claims",
         {"GenericARM7Device"},
         {{"GenericARM7Device", "Generic"}, {"GenericDevice", "Generic"}},
         "GenericDevice"},
        {"a specific driver beside the generic one",
         {"GenericARM7Device", "GenericARM920TDevice"},
         {{"GenericARM7Device", "Generic"}, {"GenericDevice", "Generic"}, {"XC2000", "Spartan"}},
         "XC2000"},
    };
    constexpr uint32_t cIdCode = 0x0F1F1F0Fu;
    constexpr uint32_t cOther = 0x00005001u; // holds the family's other drivers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDeviceManager manager;
        // GenericDevice belongs to the family as well, so it is added here and not repeated in
        // each case's Family list.
        manager.Add(cOther, "GenericDevice", "Generic", 0);
        for (const char* name : c.Family)
            manager.Add(cOther, QLatin1String(name), "Generic", 4);
        for (const auto& [name, family] : c.Names)
            manager.Add(cIdCode, QLatin1String(name), QLatin1String(family), 4);
        TScanned scanned(cIdCode);
        EXPECT_EQ(scanned.Device().GetCurrentDeviceName(), c.Current);
        EXPECT_EQ(scanned.Device().GetInstructionLength(), 4);
    }
}

TEST(JTagDevice, PinStatesNeedASampleInstructionAndAnEntity) {
    TScanned scanned(0x00001001u);
    IJTagDevice& device = scanned.Device();
    // Starting at -1 makes the 0 expected below proof that the call wrote the answer even though
    // it failed.
    LongBool answer = -1;
    // No entity given: a clear failure, not a silent success.
    EXPECT_EQ(device.Raw_ReadPinStatesFromChain(nullptr, &answer), E_UNEXPECTED);
    EXPECT_EQ(answer, 0);
}

namespace {

// A library folder with the devices' BSDL files, for the life of the object.
struct TBSDLLibrary {
    QTemporaryDir Folder;
    TBSDLLibrary() { SetBSDLLibraryFolder(Folder.path()); }
    // The destructor body runs before Folder is destroyed, so the global library setting stops
    // naming the temporary directory before that directory is deleted.
    ~TBSDLLibrary() { SetBSDLLibraryFolder(QString()); }
};

} // namespace

TEST(JTagDevice, DevicesAreNamedFromTheirBSDLFilesAndTheirPinsSampled) {
    TBSDLLibrary library;
    TTestDeviceManager manager;
    // The path below the library folder is BSDL, then vendor, then family, then file name. Vendor
    // and BSDLFile set below and the family given to Add must spell the same path, or the files
    // are not found.
    const QString folder = library.Folder.path() + QStringLiteral("/BSDL/Tessa/TPX/");
    chainwarden_test::WriteFixture(folder + QStringLiteral("TPX100.bsd"), chainwarden_test::TPX100());
    chainwarden_test::WriteFixture(folder + QStringLiteral("TPX200.bsd"), chainwarden_test::TPX200());
    for (const auto& [code, name] : {std::pair{0x0601601Du, "TPX100"}, std::pair{0x0000701Du, "TPX200"}}) {
        // The manager's name carries a -QFN suffix that neither the file nor the entity has, so
        // the file must be found through BSDLFile. The length is given as 0, so the 4 and 3
        // expected later have to come from the descriptions.
        auto& info = manager.Add(code, QStringLiteral("%1-QFN").arg(QLatin1String(name)), "TPX", 0);
        info.Vendor = QStringLiteral("Tessa");
        info.BSDLFile = QString::fromLatin1(name) + QStringLiteral(".bsd");
    }

    // The simulated devices are built from the same BSDL texts as the files in the library, so
    // register lengths, IDCODEs and cell order agree on both sides.
    sim::TSimChain chain;
    auto& first =
        chain.AddDevice(sim::TSimBoundaryScanDevice::FromBSDL("tpx100", chainwarden_test::TPX100()));
    auto& second =
        chain.AddDevice(sim::TSimBoundaryScanDevice::FromBSDL("tpx200", chainwarden_test::TPX200()));
    for (const auto& [port, level] : {std::pair{"CLK", true}, std::pair{"OE", true}, std::pair{"IRQ", false},
                                      std::pair{"RST_N", true}, std::pair{"VCC", true}})
        first.Boundary().SetPin(QString::fromLatin1(port), level);
    second.Boundary().SetPin(QStringLiteral("A"), true);
    TSimChainChannel channel(chain);
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 2);

    struct Expected {
        const char* Entity;
        int32_t InstructionLength;
        int32_t BoundaryLength;
    };
    const Expected expected[] = {{"TPX100", 4, 11}, {"TPX200", 3, 1}};
    for (int i = 0; i < 2; ++i) {
        IJTagDevice& device = *channel.GetDevice(i).Get();
        InterfacePtr<IBSDLEntity> entity = device.GetBSDL();
        ASSERT_TRUE(entity) << i;
        EXPECT_EQ(entity->GetName(), expected[i].Entity);
        EXPECT_EQ(device.GetInstructionLength(), expected[i].InstructionLength);
        EXPECT_EQ(device.GetBoundaryLength(), expected[i].BoundaryLength);
        EXPECT_EQ(device.GetIdCodeFromBSDL(), device.GetIdCodeFromDevice());
        EXPECT_TRUE(device.GetFilename().endsWith(QStringLiteral("%1.bsd").arg(expected[i].Entity)));
        // The description report lies with the program's own data, not in the library.
        EXPECT_TRUE(
            QFileInfo::exists(BSDLUserDataFolder() + QStringLiteral("%1.Log").arg(expected[i].Entity)));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("%1.Log").arg(expected[i].Entity)));
    }

    IJTagDevice& device = *channel.GetDevice(0).Get();
    InterfacePtr<IBSDLEntity> entity = device.GetBSDL();
    // Looks the pin up by name and gives -1 when there is none, so a misspelt name cannot pass for
    // a low level.
    auto pinValue = [&](const char* name) {
        for (int i = 0; i < entity->GetPinCount(); ++i)
            if (entity->GetPin(i)->GetPinName() == QLatin1String(name))
                return entity->GetPin(i)->GetCurrentValue();
        return -1;
    };
    // Sampling at both levels of IRQ shows that a second read replaces the values left by the
    // first.
    for (const bool irq : {false, true}) {
        first.Boundary().SetPin(QStringLiteral("IRQ"), irq);
        EXPECT_EQ(device.ReadPinStatesFromChain(entity), -1);
        EXPECT_EQ(first.Instruction(), 2u); // SAMPLE
        // Cell 8 follows IRQ: the bool becomes 0 in the first round and 1 in the second, while the
        // other ten cells must stay the same.
        const int cells[] = {1, 1, 0, 0, 1, 0, 0, 1, irq, 1, 0};
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(entity->GetBoundaryCell(i)->GetCurrentValue(), cells[i])
                << "cell " << i << " irq " << irq;
        EXPECT_EQ(pinValue("CLK"), 1);
        EXPECT_EQ(pinValue("OE"), 1);
        EXPECT_EQ(pinValue("IRQ"), irq ? 1 : 0);
        EXPECT_EQ(pinValue("RST_N"), 1);
        EXPECT_EQ(pinValue("VCC"), 0); // an observe-only cell gives no pin value
    }
    // The second device sits at TDO: no BYPASS between it and the cable.
    IJTagDevice& last = *channel.GetDevice(1).Get();
    // Port A is the only one of this device that the test drives high.
    EXPECT_EQ(last.ReadPinStatesFromChain(last.GetBSDL()), -1);
    EXPECT_EQ(last.GetPin(4)->GetCurrentValue(), 1);
}

TEST(JTagDevice, ABSDLFileWithAnErrorFallsBackToTheDefault) {
    TBSDLLibrary library;
    TTestDeviceManager manager;
    const QString file = library.Folder.path() + QStringLiteral("/BSDL/V/F/bad.bsd");
    chainwarden_test::WriteFixture(file, QStringLiteral("entity BAD is port (A : in bit) end;"));
    auto& info = manager.Add(0x00001001u, "Bad", "F", 0);
    info.Vendor = QStringLiteral("V");
    info.BSDLFile = QStringLiteral("bad.bsd");
    QStringList shown;
    // The hook must be in place before the scan, because reading the faulty file raises a message.
    // It keeps the text and answers 1 itself.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
        shown << request.Msg;
        return 1;
    });
    TScanned scanned(0x00001001u);
    EXPECT_FALSE(scanned.Device().GetBSDL());
    // The hook refers to the local list, so it is taken out before the ASSERT below, which leaves
    // the function on failure.
    SetDialogHook(previous);
    // Scanning and asking for the description together raise a single message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              QStringLiteral("Error reading BSDL file: %1\rUsing default data for device.").arg(file));
}
