// Port I/O under Ringbolt: the kernel's port list, what a user is told when a port cannot
// be reached, and the module serving the simulated ports.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "hardware/Form_ConfirmInstall.h"
#include "hardware/PortIO.h"
#include "hardware/RingboltExports.h"
#include "hardware/RingboltLibrary.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

using namespace hardware;

TEST(PpdevPortIO, ListsTheKernelsPortsAndSaysWhatIsMissing) {
    const QString proc = QDir::tempPath() + QStringLiteral("/proc");
    const QString dev = QDir::tempPath() + QStringLiteral("/dev");
    QDir().mkpath(dev);
    // The proc folder does not exist yet, so no port is listed at all, which gives a different
    // message from a listed port without its device file.
    TPpdevPortIO none(proc, dev);
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(none.Message(), "This computer has no parallel port.");

    // The first port has a readable address, 888 or 0x378; the second holds text that is no
    // number, and the message below still names parport0.
    for (const auto& [name, text] : {std::pair{"parport0", "888\t1912\n"}, std::pair{"parport1", "junk"}}) {
        QDir().mkpath(proc + '/' + name);
        QFile file(proc + '/' + name + "/base-addr");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Built after the files are written, so the result does not depend on whether an existing
    // object would read the folders again.
    TPpdevPortIO ports(proc, dev);
    EXPECT_FALSE(ports.Check()); // no device file
    EXPECT_TRUE(ports.Message().contains(dev + "/parport0") && ports.Message().contains("ppdev"))
        << ports.Message().toStdString();
    EXPECT_FALSE(ports.Activate());
    EXPECT_TRUE(ports.Addresses().empty());
    EXPECT_EQ(ports.ReadByte(888), 0xFF); // nothing claimed: nothing read
}

TEST(PpdevPortIO, AccessAdviceNamesTheGroupAndTheUdevRule) {
    // A refused access (EACCES) is something the user can mend, so the advice names the group and
    // the rule. A port held by another program (EBUSY) gets different words, since group
    // membership would not help there.
    const QString advice = PortAccessAdvice(QStringLiteral("/dev/parport0"), EACCES);
    EXPECT_TRUE(advice.contains("/dev/parport0"));
    EXPECT_TRUE(advice.contains("\"lp\""));
    EXPECT_TRUE(advice.contains("udev rule"));
    EXPECT_TRUE(PortAccessAdvice(QStringLiteral("/dev/parport1"), EBUSY).contains("cannot be opened"));
}

namespace {

// A kernel port list with one port whose device file is missing until Fix() makes it.
struct TPortFolders {
    // Proc is just a path at this point. Its folder is made in the constructor when a port is
    // wanted, so without one the kernel's list is absent.
    QString Proc = testing_support::MakeTempDir() + QStringLiteral("/proc");
    QString Dev = testing_support::MakeTempDir();
    explicit TPortFolders(bool WithPort) {
        if (!WithPort) return;
        QDir().mkpath(Proc + QStringLiteral("/parport0"));
        testing_support::WriteFile(Proc + QStringLiteral("/parport0/base-addr"), "888\t1912\n");
    }
    void Fix() const { testing_support::WriteFile(Dev + QStringLiteral("/parport0"), ""); }
    // The factory keeps a pointer to this object, so the folders must live as long as the library.
    // In a chained call on a temporary they do, since a temporary lasts to the end of the full
    // expression.
    TRingboltLibrary Library() const {
        return TRingboltLibrary([this] { return std::make_unique<TPpdevPortIO>(Proc, Dev); });
    }
};

// Tells whether the option is present, whatever value it holds.
bool OptionStored() {
    TRegistry registry;
    return registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true) &&
           registry.ValueExists(cDontAskToInstallDriver);
}

} // namespace

TEST(RingboltLibrary, TheFirstFailedLoadOffersToSetUpAccessOnceAndTheOptionStopsTheOffer) {
    std::vector<TDialogRequest> asked;
    struct TCase {
        const char* Name;
        int32_t Answer;
        bool KeepAsking;
        bool FixFirst, Loads, Stored;
    } const cases[] = {
        {"No, box cleared: the option is written", mrNo, false, false, false, true},
        {"No, box kept", mrNo, true, false, false, false},
        {"Yes once the user gave the access", mrYes, false, true, true, true},
        {"Yes without the access", mrYes, true, false, false, false},
    };
    for (const TCase& c : cases) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true));
        // An option stored by the case before would silence the question in this one.
        registry.DeleteValue(cDontAskToInstallDriver);
        const TPortFolders ports(true);
        asked.clear();
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            // The copy is taken before the answer is filled in, so asked[0].Checked below is the
            // state in which the box was offered.
            asked.push_back(Request);
            Request.Checked = c.KeepAsking;
            // The device file appears while the question is open, as when a user sets up the
            // access first and then presses Yes. The load has to look at the port again after the
            // answer to find it.
            if (c.FixFirst) ports.Fix();
            return c.Answer;
        });
        // Each case needs its own library object, as an object that has asked once does not ask
        // again; the second load below relies on that.
        TRingboltLibrary library = ports.Library();
        EXPECT_EQ(library.LoadIODriver(), c.Loads) << c.Name;
        ASSERT_EQ(asked.size(), 1u) << c.Name;
        EXPECT_EQ(asked[0].Caption, "Confirmation");
        EXPECT_EQ(asked[0].CheckBox, "&Always perform this check when starting Varnox Designer");
        EXPECT_TRUE(asked[0].Checked) << "checked at first";
        EXPECT_TRUE(asked[0].Msg.startsWith(
            "Parallel port driver is not installed. Would you like to install it now?"));
        EXPECT_TRUE(asked[0].Msg.contains("sudo modprobe ppdev"))
            << "says how: " << asked[0].Msg.toStdString();
        EXPECT_EQ(OptionStored(), c.Stored) << c.Name;
        library.LoadIODriver();
        EXPECT_EQ(asked.size(), 1u) << c.Name << ": once per process";
        SetDialogHook(previous);
    }

    // A later start with the option stored, and a computer without a port: nothing asked.
    asked.clear();
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked.push_back(Request);
        return int32_t(mrNo);
    });
    // Stored before the library is made, as it would be by an earlier run of the program.
    TRingboltLibrary::SetDontAskToInstallDriver();
    EXPECT_FALSE(TPortFolders(true).Library().LoadIODriver());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true));
    // With the option gone, the silence of the next load can come only from the machine having no
    // port.
    registry.DeleteValue(cDontAskToInstallDriver);
    EXPECT_FALSE(TPortFolders(false).Library().LoadIODriver());
    EXPECT_TRUE(asked.empty());
    SetDialogHook(previous);
}

TEST(RingboltLibrary, GivingUpAccessAsksOnTopOfEverythingAndAlwaysAnswersZero) {
    // The casts give both answers one type, which the braced list needs.
    for (const int32_t answer : {int32_t(mrYes), int32_t(mrNo)}) {
        std::vector<TDialogRequest> asked;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked.push_back(Request);
            return answer;
        });
        // Both answers return 0, so the caller cannot tell from the result whether the user
        // agreed; the number of boxes shown is what tells the two apart here.
        EXPECT_EQ(TPortFolders(true).Library().UninstallIODriver(0), 0u);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].Caption, "Warning");
        EXPECT_TRUE(asked[0].SystemModal);
        EXPECT_TRUE(asked[0].Msg.startsWith("Do you want to uninstall the Tessaplex parallel port driver?"));
        // Yes says how to take the access back; No says nothing more.
        ASSERT_EQ(asked.size(), answer == mrYes ? 2u : 1u);
        if (answer == mrYes) {
            EXPECT_TRUE(asked[1].Msg.contains("sudo gpasswd -d $USER lp"));
        }
        SetDialogHook(previous);
    }
}

TEST(RingboltForms, TheOfferAndTheQuestionShowTheirTextsAndButtons) {
    const TInstallConfirmForm offer(QStringLiteral("text"));
    EXPECT_EQ(offer.windowTitle(), "Confirmation");
    EXPECT_TRUE(offer.CheckBox_AlwaysAsk->isChecked());
    const TSysModalMessage question(QStringLiteral("text"));
    EXPECT_EQ(question.windowTitle(), "Warning");
    EXPECT_TRUE(question.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The casts bring two form types to one pointer type so that the list can be looped over. The
    // buttons are looked up by object name, so renaming one in a form breaks this check, while
    // changing its label does not.
    for (const QDialog* dialog :
         {static_cast<const QDialog*>(&offer), static_cast<const QDialog*>(&question)})
        EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("Button_Yes")) &&
                    dialog->findChild<QWidget*>(QStringLiteral("Button_No")));
}

TEST(RingboltModule, ServesTheSimulatedPortsThroughItsExports) {
    // Set ahead of LoadLibrary, since the module takes its board configuration when it is loaded.
    qputenv("RACKMERE_SIM_BOARDS", "1");
    HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + RingboltModuleName);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    // The exports are found by their plain names, and the compiler cannot check these casts: the
    // function types must match the module's exports in both arguments and result.
    auto load = reinterpret_cast<TRingbolt_LoadIODriver>(GetProcAddress(module, "LoadIODriver"));
    auto activate = reinterpret_cast<TRingbolt_ActivateIo>(GetProcAddress(module, "ActivateIo"));
    auto read = reinterpret_cast<TRingbolt_ReadByte>(GetProcAddress(module, "ReadByte"));
    auto write = reinterpret_cast<TRingbolt_WriteByte>(GetProcAddress(module, "WriteByte"));
    auto install = reinterpret_cast<TRingbolt_InstallIODriver>(GetProcAddress(module, "InstallIODriver"));
    auto addresses =
        reinterpret_cast<TRingbolt_GetIOPortAddresses>(GetProcAddress(module, "GetIOPortAddresses"));
    auto message =
        reinterpret_cast<TRingbolt_GetIODriverMessage>(GetProcAddress(module, "GetIODriverMessage"));
    // A name that is not exported comes back as null, so all seven are checked before the first
    // call.
    ASSERT_TRUE(load && activate && read && write && install && addresses && message);
    EXPECT_TRUE(load());
    EXPECT_TRUE(activate());
    EXPECT_EQ(install(0), 0u);
    uint16_t list[4] = {};
    // The 4 is the room in the list; the result is the number of entries filled in, here the
    // single simulated port.
    ASSERT_EQ(addresses(list, 4), 1);
    EXPECT_EQ(list[0], 0x378);
    // In binary the two values are 01010101 and 10101010, so each of the eight data lines is seen
    // both high and low.
    for (const uint8_t value : {0x55, 0xAA}) { // the data test a port manager runs
        write(0x378, value);
        EXPECT_EQ(read(0x378), value);
    }
    // A null buffer with no room is accepted; the 0 means there is nothing to tell.
    EXPECT_EQ(message(nullptr, 0), 0);
    // Comes last because the function pointers above are no longer valid once the module is
    // unloaded.
    FreeLibrary(module);
}
