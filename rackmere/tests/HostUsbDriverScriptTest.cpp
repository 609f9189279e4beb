// The USB cable's driver routines as scripts reach them in the running program: the shipped
// install helper puts the cable's udev rule into udev's folder (one of the test's own here)
// and finds it there; a folder it may not write is refused, and the error box says so and how
// to install the rule by hand. Run in a child process, so that the host's modules are loaded
// by this run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/TestSupport.h"

namespace {

const char cScript[] = "procedure Say(Name, Value);\nbegin\n  if Value then ShowInfo('yes', Name) else "
                       "ShowInfo('no', Name);\nend;\n\nprocedure Main;\nbegin\n"
                       "  Say('Installed before', IsLatestVarnoxUSBJTAGDriverInstalled);\n"
                       "  Say('Install', InstallLatestVarnoxUSBJTAGDriver);\n"
                       "  Say('Installed after', IsLatestVarnoxUSBJTAGDriverInstalled);\nend;\n";

} // namespace

TEST(HostUsbDriverScriptChild, DISABLED_AScriptInstallsTheCablesRuleOrIsToldWhy) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("usbdriver"));
    const QString udev = folder + QStringLiteral("/rules.d");
    ASSERT_TRUE(QDir().mkpath(udev));
    const QString script = testing_support::WriteFile(folder + QStringLiteral("/Driver.pas"), cScript);
    const QString rules = testing_support::SystemDir() + QStringLiteral("/Drivers/60-rackmere-jtag.rules");
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    const struct {
        QString Udev;
        QStringList Shown;
    } cases[] = {
        {udev, {"Installed before: no", "Install: yes", "Installed after: yes"}},
        // A folder that is not there cannot be written, whoever runs the program.
        {folder + QStringLiteral("/no such folder"),
         {"Installed before: no",
          "Error: Access Denied. Run Varnox Designer as Administrator. To install the rule by hand: sudo cp "
          "\"" +
              rules + "\" /etc/udev/rules.d/ && sudo udevadm control --reload, then plug the cable in again.",
          "Install: no", "Installed after: no"}},
    };
    for (const auto& c : cases) {
        qputenv("RACKMERE_UDEV_RULES_DIR", c.Udev.toUtf8());
        dialogs.Shown.clear();
        host.Send("Quillrun:RunScriptFile",
                  QStringLiteral("FileName=") + script + QStringLiteral("|ProcName=Main"));
        EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), c.Shown.join(u'\n').toStdString())
            << c.Udev.toStdString();
    }
    qunsetenv("RACKMERE_UDEV_RULES_DIR");
    EXPECT_TRUE(QFileInfo::exists(udev + QStringLiteral("/60-rackmere-jtag.rules")))
        << "the rule went into udev's folder";
}

TEST(HostUsbDriverScriptRun, AScriptInstallsTheCablesRuleOrIsToldWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostUsbDriverScriptChild.DISABLED_AScriptInstallsTheCablesRuleOrIsToldWhy"),
        QString());
}
