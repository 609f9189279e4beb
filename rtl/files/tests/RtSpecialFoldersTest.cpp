// Folders and the preference location. The location is looked up once per process and
// PrefFolder.ini sits beside the executable, so each set-up runs in a child process of a
// link to this executable in a folder of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <unistd.h>

#include "rtl/files/Rt_SpecialFolders.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "testing/TestSupport.h"

namespace {

// Runs a DISABLED_ test of this suite from a link to this executable inside ProgramDir.
void RunChildIn(const QString& ProgramDir, const QString& test) {
    // This is a hard link, not a symbolic one: on Linux, Qt finds the executable through the
    // running process, which would lead a symbolic link back to the original folder and its files.
    const QString exe = ProgramDir + u"/rtl_tests"_qs;
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(exe).constData()) != 0) {
        // Hard links cannot cross file systems, so a temporary folder on another one gets a full
        // copy. A failed assertion leaves just this helper, not the test that called it.
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), exe));
    }
    QProcess child;
    // A home of the test's own, so that the desktop's folders are found below it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is passed on unchanged.
    environment.insert(u"HOME"_qs, ProgramDir + u"/home"_qs);
    child.setProcessEnvironment(environment);
    child.start(
        exe, {u"--gtest_also_run_disabled_tests"_qs, u"--gtest_filter=SpecialFolders.DISABLED_"_qs + test});
    // The child has to end before its exit code and full output can be read.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 does not prove that anything ran: a filter that matches no test can end
    // that way too. The count of 1 catches a mistyped test name.
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test."_qs)) << output.toStdString();
}

void WriteRegistryLocation(const QString& kind, const QString& value) {
    TRegistry reg(HKEY_CURRENT_USER);
    // The true lets the key be created, since a fresh registry has none.
    ASSERT_TRUE(reg.OpenKey(u"Software\\Varnox2004\\Preference Location"_qs, true));
    reg.WriteString(kind, value);
}

} // namespace

// Needs the HOME that RunChildIn sets and a program folder without PrefFolder.ini, so it is kept
// out of ordinary runs by its prefix.
TEST(SpecialFolders, DISABLED_ChildDefaults) {
    for (const QString& location : {GetApplicationPreferenceLocation(), GetSecurityPreferenceLocation(),
                                    GetUpdatesPreferenceLocation()})
        EXPECT_EQ(location, u"/Varnox2004"_qs);
    // The location "/Varnox2004" serves folders; for a registry key its leading slash gives way to
    // a backslash after "Software".
    EXPECT_EQ(SpecialKey_SoftwareVarnoxApp(), u"Software\\Varnox2004"_qs);
    EXPECT_EQ(SpecialKey_SoftwareVarnoxAppJKW(), u"Software\\Varnox2004\\Draftmere"_qs);
    EXPECT_EQ(GetInstalledUpdatesKey(), u"\\Software\\VarnoxDesignerHalcyon08"_qs);
    EXPECT_EQ(GetPrevSettings_Count(), 0);
    // An index past the end gives an empty text, so callers need no range check before asking.
    EXPECT_EQ(GetPrevSettings_Name(0), QString());
    const QString home = qEnvironmentVariable("HOME");
    EXPECT_TRUE(home.endsWith(u"/home"_qs));
    EXPECT_EQ(SpecialFolder_Profile(), home);
    // The documents folder between the home and "My Designs" is up to the desktop, so just both
    // ends are compared.
    EXPECT_TRUE(SpecialFolder_MyDesigns().startsWith(home + u'/')) << SpecialFolder_MyDesigns().toStdString();
    EXPECT_TRUE(SpecialFolder_MyDesigns().endsWith(u"/My Designs"_qs));
    const QString data = SpecialFolder_VarnoxApplicationData();
    EXPECT_EQ(data, SettingsRoot() + u"/Varnox2004"_qs);
    // The folder must exist by the time its path has been returned.
    EXPECT_TRUE(QFileInfo(data).isDir());
}

TEST(SpecialFolders, DISABLED_ChildRegistryThenIni) {
    // Has to come before the first lookup, which fixes the location for the rest of the process.
    // PrefFolder.ini says "Varnox Ini" for the same kind, so the result shows that the registry
    // wins.
    WriteRegistryLocation(u"Application"_qs, u"Varnox Reg"_qs);
    EXPECT_EQ(GetApplicationPreferenceLocation(), u"/Varnox Reg"_qs);
    EXPECT_EQ(GetSecurityPreferenceLocation(), u"/Varnox2004 Beta"_qs);
    // The ini file has no entry for this kind; its "InstalledUpdates" line feeds
    // GetInstalledUpdatesKey instead.
    EXPECT_EQ(GetUpdatesPreferenceLocation(), u"/Varnox2004"_qs);
    EXPECT_EQ(SpecialKey_SoftwareVarnoxApp(), u"Software\\Varnox Reg"_qs);
    // Looked up once: a later change is not seen.
    WriteRegistryLocation(u"Application"_qs, u"Other"_qs);
    EXPECT_EQ(GetApplicationPreferenceLocation(), u"/Varnox Reg"_qs);
    EXPECT_EQ(GetInstalledUpdatesKey(), u"\\Software\\Halcyon09"_qs);

    // The ini file begins two earlier locations, but the second has no Security2 line and is not
    // counted.
    EXPECT_EQ(GetPrevSettings_Count(), 1);
    // Indexes start at 0 while the ini entries are numbered from 1, so index 0 reads Name1.
    EXPECT_EQ(GetPrevSettings_Name(0), u"Summer"_qs);
    EXPECT_EQ(GetPrevSettings_SpecialKey_SoftwareVarnoxApp(0), u"Software\\Old\\App"_qs);
    EXPECT_EQ(GetPrevSettings_SpecialKey_SoftwareVarnoxAppJKW(0), u"Software\\Old\\App\\Draftmere"_qs);
    // "Old\App" keeps its backslash in the registry keys above and gets "/" as a folder.
    EXPECT_EQ(GetPrevSettings_SpecialFolder_VarnoxApplicationData(0), SettingsRoot() + u"/Old/App"_qs);
    EXPECT_EQ(GetPrevSettings_SpecialKey_SoftwareVarnoxAppJKW(-1), QString());
    EXPECT_EQ(GetPrevSettings_Name(1), QString());

    // LanguageMappings.dat: "2055=1031" maps; a line whose parts are not both numbers does not.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    // Swiss German is 2055, which the file maps to 1031.
    EXPECT_EQ(GetLocalizedResourceLocale(), 1031u);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // No valid line maps French, 1036, so the language keeps its own number.
    EXPECT_EQ(GetLocalizedResourceLocale(), 1036u);
    // The default locale belongs to the whole process, so it is set to a fixed one again.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const QString data = SpecialFolder_VarnoxSecurityAllUserApplicationData();
    // Follows the security location from the ini file, not the application one from the registry.
    EXPECT_EQ(data, SpecialFolder_AllUserApplicationData() + u"/Varnox2004 Beta"_qs);
    EXPECT_TRUE(QFileInfo(data).isDir());
}

TEST(SpecialFolders, DISABLED_ChildUnreadableIni) {
    // The same results as with no ini file: the lookup falls back to the default and does not
    // fail.
    EXPECT_EQ(GetApplicationPreferenceLocation(), u"/Varnox2004"_qs);
    EXPECT_EQ(GetPrevSettings_Count(), 0);
}

TEST(SpecialFolders, PreferenceLocationDefaults) {
    const QString program = testing_support::MakeTempDir();
    RunChildIn(program, u"ChildDefaults"_qs);
}

TEST(SpecialFolders, RegistryWinsOverPrefFolderIniWhichWinsOverTheDefault) {
    const QString program = testing_support::MakeTempDir();
    // The files have to be in place before the child starts, since it looks for them beside its
    // own executable.
    testing_support::WriteFile(program + u"/System/PrefFolder.ini"_qs,
                               "[Preference Location]\r\n"
                               "Application=Varnox Ini\r\n"
                               "Security=Varnox2004 Beta\r\n"
                               "InstalledUpdates=Halcyon09\r\n"
                               "[Previous Locations]\r\n"
                               "Name1=Summer\r\nApplication1=Old\\App\r\nSecurity1=Old\\Sec\r\n"
                               "Name2=Winter\r\nApplication2=Older\r\n");
    // One good line, then three that must be skipped: a name for a number, a second "=", and a
    // value that is no number.
    testing_support::WriteFile(program + u"/System/Resources/LanguageMappings.dat"_qs,
                               "2055=1031\nFrench=1036\n1036=1=2\n1036=x\n");
    RunChildIn(program, u"ChildRegistryThenIni"_qs);
}

TEST(SpecialFolders, AnUnreadablePrefFolderIniHoldsNoEntry) {
    const QString program = testing_support::MakeTempDir();
    // Makes something that exists under the right name but cannot be opened as a file.
    QDir().mkpath(program + u"/System/PrefFolder.ini"_qs); // a folder where the file should be
    RunChildIn(program, u"ChildUnreadableIni"_qs);
}

TEST(SpecialFolders, FoldersBelowTheProgramFolderKeepItsCase) {
    // ProgramFolder() has no trailing slash, while the folders compared here end in one.
    const QString p = ProgramFolder() + u'/';
    EXPECT_EQ(SpecialFolder_VarnoxDraftmere(), p);
    EXPECT_EQ(SpecialFolder_VarnoxSystem(), p + u"System/"_qs);
    EXPECT_EQ(SpecialFolder_VarnoxLibraryVHDL93(), p + u"Library/VHDL/IEEE93/"_qs);
    EXPECT_EQ(SpecialFolder_VarnoxLibraryVerificVHDL87(), p + u"Library/VHDL/VHDL87/"_qs);
    // Two routines share one folder, so moving either moves both.
    EXPECT_EQ(SpecialFolder_VarnoxLibraryLMF(), SpecialFolder_VarnoxLibraryEDIF());
    EXPECT_EQ(SpecialFolder_VarnoxDeviceConstraintFiles(), p + u"Library/FPGA/Device Constraint Files/"_qs);
    EXPECT_EQ(SpecialFolder_VarnoxSystemTasksPages(), p + u"System/NavPages/Tasks/"_qs);
    // Without the host the system-locale language is off: the resources are the system folder's.
    EXPECT_EQ(SpecialFolder_VarnoxLocalResources(), p + u"System/"_qs);
    EXPECT_EQ(SpecialFolder_VarnoxLocalHelp(), p + u"System/Help/"_qs);
}

TEST(SpecialFolders, DesktopFoldersAndDataFoldersUnderTheSettingsRoot) {
    EXPECT_EQ(SpecialFolder_ApplicationData(), SettingsRoot());
    EXPECT_TRUE(SpecialFolder_LocalApplicationData().startsWith(SettingsRoot() + u'/'));
    EXPECT_TRUE(SpecialFolder_AllUserApplicationData().startsWith(SettingsRoot() + u'/'));
    EXPECT_EQ(SpecialFolder_Profile(), QDir::homePath());
    // There is no such folder on this platform; a path built on the empty text would start at the
    // root.
    EXPECT_TRUE(SpecialFolder_WindowsFolder().isEmpty());
    EXPECT_EQ(SpecialFolder_MyDesigns(), SpecialFolder_MyDocuments() + u"/My Designs"_qs);
    const QString web = SpecialFolder_WebUpdateDownloadLocation();
    // Asking for the folder also has to leave it existing.
    EXPECT_TRUE(QFileInfo(web).isDir()) << web.toStdString();
    // This folder and the recovery folder end in a slash, unlike My Designs, so a file name can be
    // appended directly.
    EXPECT_TRUE(SpecialFolder_TemporarySlash().endsWith(u'/'));
    const QString recovery = SpecialFolder_Recovery();
    EXPECT_TRUE(recovery.endsWith(u"/Recovery/"_qs));
    EXPECT_TRUE(QFileInfo(SpecialFolder_VarnoxApplicationData()).isDir());
}
