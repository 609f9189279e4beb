// The last-state store: what it remembers of each port, by unique id in any letter case.
#include <gtest/gtest.h>

#include "gatecraft/model/KorvoWorkbenchLastState.h"
#include "gatecraft/tests/DeviceFakes.h"

using namespace gatecraft;
using gatecraft_testing::Link;
using gatecraft_testing::TFakePort;

namespace {

// A fake port with a hand-made hard chain is handed to the store, which is then read back by port
// id and device index. TRemembered holds the three strings of one lookup, so that a test can
// compare them in one step. Each test gets a new store, so nothing carries over between tests.
struct TRemembered {
    QString Name, Project, Configuration;
    bool operator==(const TRemembered&) const = default;
};

// GoogleTest finds this through the namespace of TRemembered and uses it to print mismatches as
// readable text.
std::ostream& operator<<(std::ostream& AStream, const TRemembered& A) {
    return AStream << A.Name.toStdString() << "|" << A.Project.toStdString() << "|"
                   << A.Configuration.toStdString();
}

class LastState : public ::testing::Test {
protected:
    TRemembered Get(const QString& APortId, int32_t AIndex) {
        // The strings start as "stale", so a lookup that finds nothing must clear them to pass;
        // leaving them untouched would show.
        TRemembered r{"stale", "stale", "stale"};
        Store->GetRememberedDevice(APortId, AIndex, r.Name, r.Project, r.Configuration);
        return r;
    }
    // The returned pointer takes ownership of the new fake.
    InterfacePtr<IKorvoPort> Port(const QString& AId, std::vector<InterfacePtr<IDeviceLink>> AHard) {
        auto* port = new TFakePort(AId);
        port->Hard = std::move(AHard);
        return InterfacePtr<IKorvoPort>(port);
    }

    InterfacePtr<TKorvoWorkbenchLastStateManager> Store{new TKorvoWorkbenchLastStateManager};
};

TEST_F(LastState, RemembersEachHardDeviceOfAPort) {
    Store->RememberPort(Port("USB:1-2", {Link("XC3S1000", "/p/Cpu.PrjFpg", "Board1"),
                                         Link("EP2C35", QString(), "Dangling"), Link("LPC2148")}));
    EXPECT_EQ(Store->GetRememberedDeviceCount("USB:1-2"), 3);
    EXPECT_EQ(Get("USB:1-2", 0), (TRemembered{"XC3S1000", "/p/Cpu.PrjFpg", "Board1"}));
    // Without a project link, the configuration name the link had is not kept.
    EXPECT_EQ(Get("USB:1-2", 1), (TRemembered{"EP2C35", "", ""}));
    EXPECT_EQ(Get("usb:1-2", 2), (TRemembered{"LPC2148", "", ""}));
    // One past the last of the three devices, and one before the first.
    for (int32_t index : {3, -1})
        EXPECT_EQ(Get("USB:1-2", index), TRemembered{}) << index;
    EXPECT_EQ(Get("PARALLEL:1", 0), TRemembered{});
    EXPECT_EQ(Store->GetRememberedDeviceCount("PARALLEL:1"), 0);
}

TEST_F(LastState, APortWithoutHardDevicesKeepsWhatItHad) {
    Store->RememberPort(Port("USB:1-2", {Link("A"), Link("B"), Link("C")}));
    Store->RememberPort(Port("USB:1-2", {}));
    // A null port is accepted and changes nothing.
    Store->RememberPort(nullptr);
    EXPECT_EQ(Store->GetRememberedDeviceCount("USB:1-2"), 3);
}

TEST_F(LastState, PortsDifferingInLetterCaseShareOneState) {
    Store->RememberPort(Port("usb:AB", {Link("A"), Link("B")}));
    // Replaces the two devices stored under the other spelling: the count becomes 1, where merging
    // would give 3.
    Store->RememberPort(Port("USB:ab", {Link("C")}));
    Store->RememberPort(Port("USB:cd", {Link("D")}));
    EXPECT_EQ(Store->GetRememberedDeviceCount("Usb:Ab"), 1);
    EXPECT_EQ(Get("usb:ab", 0).Name, "C");
    EXPECT_EQ(Get("usb:cd", 0).Name, "D");
}

} // namespace
