/*
 * Runs the searches for vendor programs, settings and folders against fake installations built in
 * temporary folders. A test writes executable files, points an environment variable, an ini file
 * or registry keys at them, and compares the path found with the path written. Environment,
 * registry, current folder and dialog hook are shared by the whole process, so a scope must be
 * alive while the search runs and what a test changes by hand is put back in order. Most decoys
 * are real files or folders, so a wrong choice shows up as a wrong path.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

namespace {

// A program file in a fake installation tree.
QString MakeProgram(const QString& path) {
    const QString written = testing_support::WriteFile(path, "#!/bin/sh\n");
    // The owner's execute bit is added to the permissions the file already has, so it stays
    // readable and writable as created.
    QFile::setPermissions(written, QFile::permissions(written) | QFileDevice::ExeOwner);
    return written;
}

// Answers the message boxes the routines show, and keeps them.
class DialogCapture {
public:
    DialogCapture() {
        // The hook holds this, so the object must outlive the calls it listens to. Answering mrOk
        // lets the routine go on without a user.
        FPrevious = SetDialogHook([this](TDialogRequest& request) {
            // A copy is kept, so a test can look at the caption, kind and text after the box is
            // gone.
            Requests.push_back(request);
            return int32_t(mrOk);
        });
    }
    ~DialogCapture() { SetDialogHook(FPrevious); }

    std::vector<TDialogRequest> Requests;

private:
    TDialogHook FPrevious;
};

// The key is created when it is missing. A failed ASSERT leaves just this helper, not the calling
// test, which then goes on and fails at its own checks.
void WriteMachineValue(const QString& key, const QString& name, const QString& value) {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(key, true)) << key.toStdString();
    registry.WriteString(name, value);
}

// Makes a key without values, enough for a version to be listed.
void CreateMachineKey(const QString& key) {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.CreateKey(key)) << key.toStdString();
}

TEST(RT_VendorTools, NothingInstalledAnswersEmpty) {
    // Taking over the three variables keeps an installation on the machine that runs the tests
    // from answering the searches.
    const testing_support::EnvironmentScope xilinx("XILINX", QString());
    const testing_support::EnvironmentScope quartus("QUARTUS_ROOTDIR", QString());
    const testing_support::EnvironmentScope lattice("LSC_INI_PATH", QString());
    EXPECT_EQ(FindXilinxExecutable("xst"), QString());
    EXPECT_EQ(FindAlteraExecutable("quartus_sh"), QString());
    // No variable is set for this vendor: its tools are found through registry keys, and this test
    // writes none.
    EXPECT_EQ(FindACTELExecutable("designer"), QString());
    EXPECT_EQ(FindACTELAdminPath(), QString());
    EXPECT_EQ(FindLatticeExecutable("synpwrap"), QString());
    EXPECT_EQ(GetLatticeIniValue("Bin"), QString());

    // Variables that name folders without the tools answer empty as well.
    const QString empty = testing_support::MakeTempDir();
    // These scopes lie over the three above and end before them, so the variables unwind in the
    // right order.
    const testing_support::EnvironmentScope xilinxEmpty("XILINX", empty);
    const testing_support::EnvironmentScope quartusEmpty("QUARTUS_ROOTDIR", empty);
    const testing_support::EnvironmentScope latticeEmpty("LSC_INI_PATH", empty);
    EXPECT_EQ(FindXilinxExecutable("xst"), QString());
    EXPECT_EQ(FindAlteraExecutable("quartus_sh"), QString());
    EXPECT_EQ(FindLatticeExecutable("synpwrap"), QString());
}

TEST(RT_VendorTools, EachVendorIsFoundByItsEnvironmentVariable) {
    const QString xilinxRoot = testing_support::MakeTempDir("Xilinx");
    const QString quartusRoot = testing_support::MakeTempDir("quartus");
    const QString latticeIni = testing_support::MakeTempDir("lattice_ini");
    const QString latticeBin = testing_support::MakeTempDir("lattice_bin");
    // The 64-bit programs are taken where the system runs them.
    const QString xst64 = MakeProgram(xilinxRoot + "/bin/lin64/xst");
    const QString xst32 = MakeProgram(xilinxRoot + "/bin/lin/xst");
    // Both folders hold the program, so the expected path depends on the system the test runs on.
    const QString xst = Under64bitOS() ? xst64 : xst32;
    const QString impact = MakeProgram(xilinxRoot + "/bin/lin/impact"); // only the 32-bit folder has it
    const QString map64 = MakeProgram(quartusRoot + "/linux64/quartus_map");
    const QString map32 = MakeProgram(quartusRoot + "/bin/quartus_map");
    const QString map = Under64bitOS() ? map64 : map32;
    const QString cpf = MakeProgram(quartusRoot + "/bin/quartus_cpf");
    const QString ddtcmd = MakeProgram(latticeBin + "/ddtcmd");
    // The folder value ends in a slash while the expected path has a single one before ddtcmd, so
    // the search must not double the separator.
    testing_support::WriteFile(latticeIni + "/lsc_8_0.ini",
                               ("[Paths]\nFPGABinPath=" + latticeBin + "/\n").toUtf8());

    const testing_support::EnvironmentScope xilinx("XILINX", xilinxRoot);
    const testing_support::EnvironmentScope quartus("QUARTUS_ROOTDIR", quartusRoot);
    const testing_support::EnvironmentScope lattice("LSC_INI_PATH", latticeIni);

    // The Found column is filled while the table is being built, so the scopes above must already
    // be in place.
    const struct {
        const char* What;
        QString Found;
        QString Expected;
    } cases[] = {
        {"Xilinx, 64-bit folder first", FindXilinxExecutable("xst"), xst},
        {"Xilinx, trailing separator",
         [&] {
             // This scope lasts for one search. The rows are evaluated in order, so the later ones
             // see the root without the slash again.
             const testing_support::EnvironmentScope slash("XILINX", xilinxRoot + "/");
             return FindXilinxExecutable("xst");
         }(),
         xst},
        {"Xilinx, a Windows name", FindXilinxExecutable("xst.exe"), xst},
        {"Xilinx, 32-bit folder", FindXilinxExecutable("impact"), impact},
        {"Xilinx, not installed", FindXilinxExecutable("par"), QString()},
        {"Altera, 64-bit folder first", FindAlteraExecutable("quartus_map"), map},
        {"Altera, bin folder, the Windows spelling", FindAlteraExecutable("Quartus_Cpf.exe"), cpf},
        {"Altera, not installed", FindAlteraExecutable("quartus_sta"), QString()},
        {"Lattice", FindLatticeExecutable("ddtcmd.exe"), ddtcmd},
        {"Lattice, not installed", FindLatticeExecutable("synpwrap"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Found, c.Expected) << c.What;
}

TEST(RT_VendorTools, ThirtyTwoBitSystemsNeverTryTheSixtyFourBitFolders) {
    const QString root = testing_support::MakeTempDir();
    MakeProgram(root + "/bin/lin64/xst");
    const QString lin = MakeProgram(root + "/bin/lin/xst");
    using vendor_tools_detail::FindInInstallFolders;
    // The last argument says whether 64-bit programs may be used. Passing it directly tests both
    // answers on any machine.
    EXPECT_EQ(FindInInstallFolders(root, "bin/lin64", "bin/lin", "xst", false), lin);
    EXPECT_EQ(FindInInstallFolders(root, "bin/lin64", "bin/lin", "xst", true), root + "/bin/lin64/xst");
    QFile::remove(lin);
    // The 64-bit copy is still there, but a 32-bit system must answer empty and not fall back to
    // it.
    EXPECT_EQ(FindInInstallFolders(root, "bin/lin64", "bin/lin", "xst", false), QString());
    // An empty root ends the search, although the 64-bit folder is allowed.
    EXPECT_EQ(FindInInstallFolders(QString(), "bin/lin64", "bin/lin", "xst", true), QString());
    // A folder of the program's name is no program.
    QDir().mkpath(root + "/bin/lin/par");
    EXPECT_EQ(FindInInstallFolders(root, "bin/lin64", "bin/lin", "par", false), QString());
}

TEST(RT_VendorTools, SpiCoreFileIsLookedUpInTheDataFolder) {
    const QString root = testing_support::MakeTempDir("Xilinx");
    // The family name is a folder under the root, with the file in its data folder:
    // spartan3e/data/spi_core.bit.
    const QString core = testing_support::WriteFile(root + "/spartan3e/data/spi_core.bit", "core");
    const testing_support::EnvironmentScope xilinx("XILINX", root);
    DialogCapture dialogs;
    EXPECT_EQ(FindXilinxSPICoreFile("spartan3e", "spi_core.bit"), core);
    EXPECT_TRUE(dialogs.Requests.empty());

    // The installation exists but has no virtex4 folder, which ends in an error box that names the
    // file and an empty answer.
    EXPECT_EQ(FindXilinxSPICoreFile("virtex4", "spi_core.bit"), QString());
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Caption, "Error");
    EXPECT_EQ(dialogs.Requests[0].Kind, mtError);
    EXPECT_EQ(dialogs.Requests[0].Msg, QStringLiteral("Failed To Find SPI Core File\n\n      spi_core.bit"));

    const testing_support::EnvironmentScope none("XILINX", QString());
    EXPECT_EQ(FindXilinxSPICoreFile("spartan3e", "spi_core.bit"), QString());
    // The count runs on from the box above, so 2 means that this call added exactly one.
    EXPECT_EQ(dialogs.Requests.size(), 2u) << "no installation: the file is reported missing";
}

TEST(RT_VendorTools, LatticeVersionFromIniFileName) {
    // The first number is the whole part and the digits of the later ones are joined as the
    // fraction: lsc_7_2_1 gives 7 and "21", so 7.21. A name without digits gives 0 and so ranks
    // below any numbered file.
    const struct {
        const char* Name;
        double Version;
    } cases[] = {
        {"lsc_8_1.ini", 8.1},
        {"lsc_7_2_1.ini", 7.21},
        {"lsc.ini", 0},
        {"LSC_8_0.INI", 8.0},
        {"/opt/tools3/lsc_7_1.ini", 7.1}, // digits of folders do not count
        {"C:\\ispTOOLS7\\lsc_6_1.ini", 6.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ExtractVersionFromLatticeIniFileName(c.Name), c.Version) << c.Name;
}

TEST(RT_VendorTools, LatticeValuesComeFromTheNewestIniFile) {
    const QString ini = testing_support::MakeTempDir("ini");
    const QString oldBin = testing_support::MakeTempDir("old");
    const QString newBin = testing_support::MakeTempDir("new");
    const QString synplify = testing_support::MakeTempDir("synplify");
    const QString ispvm = testing_support::MakeTempDir("ispvm");
    // The older folder holds the program too, so choosing the wrong ini file would return an
    // existing but different path.
    MakeProgram(oldBin + "/par");
    const QString newPar = MakeProgram(newBin + "/par");
    const QString synpwrap = MakeProgram(synplify + "/bin/synpwrap");
    const QString ispvmProgram = MakeProgram(ispvm + "/ispvm");
    QString windowsStyle = ispvm;
    windowsStyle.replace('/', '\\');
    // Only this older file has a line for Bin. The empty answer expected below shows that a key
    // missing from the newest file is not looked up in the next one.
    testing_support::WriteFile(ini + "/lsc_7_1.ini",
                               ("FPGABinPath=" + oldBin + "\nBin=" + oldBin + "\n").toUtf8());
    // Three things are mixed in here: a key inside a longer word, Windows line ends that must not
    // stay in the values, and a path with backslashes that also ends in one.
    testing_support::WriteFile(ini + "/lsc_8_0.ini",
                               ("[Paths]\r\nMyFPGABinPath=" + newBin + "\r\nSynplifyPath=" + synplify +
                                "\r\nispvm=" + windowsStyle + "\\\r\n")
                                   .toUtf8());
    // The name does not follow the lsc pattern, so its value must not be chosen.
    testing_support::WriteFile(ini + "/other.ini", "FPGABinPath=/nowhere\n");
    const testing_support::EnvironmentScope lattice("LSC_INI_PATH", ini);

    EXPECT_EQ(GetLatticeIniValue("FPGABinPath"), newBin)
        << "8.0 wins over 7.1; the key may stand inside a word";
    EXPECT_EQ(GetLatticeIniValue("fpgabinpath"), newBin);
    EXPECT_EQ(GetLatticeIniValue("Bin"), QString()) << "not in the newest file";
    EXPECT_EQ(GetLatticeIniValue("Missing"), QString());
    EXPECT_EQ(FindLatticeExecutable("par"), newPar);
    EXPECT_EQ(FindLatticeExecutable("synpwrap"), synpwrap) << "the bin folder of SynplifyPath";
    EXPECT_EQ(FindLatticeExecutable("ispvm.exe"), ispvmProgram) << "a value written with backslashes";

    // Equal versions: the first file by name stays chosen.
    const QString tie = testing_support::MakeTempDir("tie");
    // Both names give version 8.0. The dot sorts before the digit 0, so lsc_8_0.ini comes first
    // and its value is kept.
    testing_support::WriteFile(tie + "/lsc_8_0.ini", "Bin=/first\n");
    testing_support::WriteFile(tie + "/lsc_8_00.ini", "Bin=/second\n");
    const testing_support::EnvironmentScope tied("LSC_INI_PATH", tie);
    EXPECT_EQ(GetLatticeIniValue("Bin"), "/first");
}

// An Actel installation with a Libero and a Designer key, version subkeys and tool folders.
class ActelInstallation : public ::testing::Test {
protected:
    const QString Libero = QStringLiteral("\\Software\\Actel\\Libero");
    const QString Designer = QStringLiteral("\\Software\\Actel\\Designer");
    // The test framework builds a new fixture object for every test, so each gets its own folder.
    QString Root = testing_support::MakeTempDir("Actel");
};

TEST_F(ActelInstallation, NewestLiberoVersionComparesNumbersByValue) {
    CreateMachineKey(Libero + "\\v9.2");
    CreateMachineKey(Libero + "\\v10.1");
    CreateMachineKey(Libero + "\\v8.6");
    // Compared as text, v9.2 would be the highest; by value 10 is above 9.
    EXPECT_EQ(TActelInstallManager("designer").LiberoVersion(), "v10.1");
    // The Windows ending is dropped from the name, so callers may pass either form.
    EXPECT_EQ(TActelInstallManager("designer.exe").ToolName(), "designer");
}

TEST_F(ActelInstallation, ToolSubKeyThenDesignerSubKeyThenPathValues) {
    // section with 0 and -2 cuts off the last part of the path and leaves the folder that holds
    // the program.
    const QString toolFolder = MakeProgram(Root + "/tool/datgen").section('/', 0, -2);
    const QString designerFolder = MakeProgram(Root + "/designer/designer").section('/', 0, -2);
    WriteMachineValue(Libero + "\\v10.1\\datgen", "Path", toolFolder);
    // The slash at the end must not turn up twice in the path found.
    WriteMachineValue(Libero + "\\v10.1\\Designer", "Path", designerFolder + "/");
    EXPECT_EQ(FindACTELExecutable("datgen"), toolFolder + "/datgen") << "the tool's own subkey";
    EXPECT_EQ(FindACTELExecutable("designer"), designerFolder + "/designer") << "the Designer subkey";

    // A program named in neither subkey folder: the version key's "Designer Path", then "Path".
    const QString viaDesignerPath = MakeProgram(Root + "/dp/bin/pa");
    const QString viaPath = MakeProgram(Root + "/p/bin/flashpro");
    // These two values name an installation root and the program is found in its bin folder,
    // unlike the subkeys above, whose Path is the program's folder itself.
    WriteMachineValue(Libero + "\\v10.1", "Designer Path", Root + "/dp");
    WriteMachineValue(Libero + "\\v10.1", "Path", Root + "\\p\\"); // written the Windows way
    EXPECT_EQ(FindACTELExecutable("pa"), viaDesignerPath);
    EXPECT_EQ(FindACTELExecutable("flashpro"), Root + "/p/bin/flashpro");
    EXPECT_EQ(FindACTELExecutable("missing"), QString());
}

TEST_F(ActelInstallation, LiberoBeforeDesignerAndTheSystemCopyBeforeBoth) {
    const QString fromLibero = MakeProgram(Root + "/libero/bin/designer");
    const QString fromDesigner = MakeProgram(Root + "/designer/bin/designer");
    WriteMachineValue(Libero + "\\v9.0", "Path", Root + "/libero");
    WriteMachineValue(Designer + "\\v9.0", "Path", Root + "/designer");
    // Both installations have the program under the same version, so the order of the two products
    // alone decides.
    EXPECT_EQ(FindACTELExecutable("designer"), fromLibero);

    // Deleting and recreating the key removes its Path value. A version key with nothing in it
    // must not end the search before the Designer key is tried.
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(Libero + "\\v9.0");
    CreateMachineKey(Libero + "\\v9.0"); // the version key stays, without values
    EXPECT_EQ(FindACTELExecutable("designer"), fromDesigner);

    // A copy in the program's System folder wins; the name is the test's own.
    const QString toolName = QStringLiteral("actel_probe_%1").arg(QCoreApplication::applicationPid());
    MakeProgram(Root + "/libero/bin/" + toolName);
    WriteMachineValue(Libero + "\\v9.0", "Path", Root + "/libero");
    // Found through the registry first, so that the next answer shows the System copy taking
    // precedence and not being the sole match.
    EXPECT_EQ(FindACTELExecutable(toolName), Root + "/libero/bin/" + toolName);
    const QString systemCopy = MakeProgram(SpecialFolder_VarnoxSystem() + toolName);
    EXPECT_EQ(FindACTELExecutable(toolName), systemCopy);
    // The System folder is not one of the temporary ones, so the copy is removed here.
    QFile::remove(systemCopy);
}

TEST_F(ActelInstallation, InstallDefNamesTheToolFolders) {
    const QString designerFolder = Root + "/Libero/Designer";
    // The folder exists but stays empty, so the Designer subkey leads to a place without the
    // program.
    QDir().mkpath(designerFolder);
    const QString synplify = MakeProgram(Root + "/Synplify/bin/synplify_pro").section('/', 0, -2);
    QString doubled = synplify;
    doubled.replace("/", "\\\\"); // the file doubles its backslashes
    // install.def lies in the data folder beside the Designer folder named in the registry. Its
    // first setting points to a folder that does not exist and its second is in lower case, so the
    // search must go past the one and read the other in any case.
    testing_support::WriteFile(Root + "/Libero/data/install.def",
                               ("# site settings\nset IDE_SITE_DESIGNER_LOC '" + Root +
                                "/nowhere'\nset ide_site_synplify_loc '" + doubled + "'\n")
                                   .toUtf8());
    WriteMachineValue(Libero + "\\v9.1\\Designer", "Path", designerFolder);
    // The Designer subkey's folder has no such program; install.def finds it.
    EXPECT_EQ(QDir::cleanPath(FindACTELExecutable("synplify_pro")),
              QDir::cleanPath(synplify + "/synplify_pro"));
    // The name is just the beginning of synplify_pro, and a program must match by its whole name.
    EXPECT_EQ(FindACTELExecutable("synplify"), QString());
}

TEST_F(ActelInstallation, BadValuesAnswerEmptyWithoutRaising) {
    {
        // The block ends the registry object before the searches start.
        TRegistry registry(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(Libero + "\\v9.0\\Designer", true));
        // A number where text is expected; the search must treat it as no value and go on.
        registry.WriteInteger("Path", 5); // not a path
        ASSERT_TRUE(registry.OpenKey(Libero + "\\v9.0", false));
        registry.WriteString("Path", ""); // an empty folder would make the tool a name in the current folder
    }
    // Programs in the current folder, where names without a folder would be looked for.
    const QString previous = QDir::currentPath();
    const QString here = testing_support::MakeTempDir("cwd");
    // Two decoys: an empty folder value could lead to the bare name or to the name under bin, both
    // relative to the current folder.
    MakeProgram(here + "/designer");
    MakeProgram(here + "/bin/designer");
    ASSERT_TRUE(QDir::setCurrent(here));
    EXPECT_EQ(FindACTELExecutable("designer"), QString());
    EXPECT_EQ(FindACTELAdminPath(), QString());
    // The current folder belongs to the whole process, so later tests would otherwise start from
    // this one.
    QDir::setCurrent(previous);
}

TEST_F(ActelInstallation, AdminFolder) {
    // The two roots differ in layout: dp has adm directly below it, p has it inside Designer. The
    // rows below use this to tell the two places apart.
    QDir().mkpath(Root + "/dp/adm");
    QDir().mkpath(Root + "/p/Designer/adm");
    const struct {
        const char* What;
        const char* DesignerPath;
        const char* Path;
        QString Expected;
    } cases[] = {
        {"Designer Path", "/dp", "/p", Root + "/dp/adm/"},
        {"Path, adm in its Designer folder", "", "/p", Root + "/p/Designer/adm/"},
        {"Path, adm beside it", "", "/dp", Root + "/dp/adm/"},
        {"folder missing", "/none", "", QString()},
    };
    for (const auto& c : cases) {
        // Removes the whole tree, so no value of the previous row can answer for this one.
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("\\Software\\Actel");
        EXPECT_EQ(FindACTELAdminPath(), QString()) << "no installation";
        // An older version whose folder does not exist. As text v8.0 would rank above v11.0, and
        // choosing it would give an empty answer.
        WriteMachineValue(Libero + "\\v8.0", "Path", Root + "/old");
        WriteMachineValue(Libero + "\\v11.0", "Designer Path",
                          *c.DesignerPath ? Root + c.DesignerPath : QString());
        // An empty column writes an empty value, not a missing one, so the search must also pass
        // over values that are there but blank.
        WriteMachineValue(Libero + "\\v11.0", "Path", *c.Path ? Root + c.Path : QString());
        EXPECT_EQ(FindACTELAdminPath(), c.Expected) << c.What;
    }

    // Without a Libero key the Designer key is read.
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("\\Software\\Actel");
    // The value already ends in a slash, and the answer must still have one separator before adm
    // and one after it.
    WriteMachineValue(Designer + "\\v7.0", "Designer Path", Root + "/dp/");
    EXPECT_EQ(FindACTELAdminPath(), Root + "/dp/adm/");
}

} // namespace
