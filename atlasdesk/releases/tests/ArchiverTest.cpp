#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "atlasdesk/releases/tests/PackagerTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/FakePennantPreferences.h"
#include "testing/ZipReadBack.h"

using namespace packager_testing;

namespace {

// One row of the table test. Arrange builds the files and projects and sets the packager's
// options; Entries is the complete content of the zip, so an entry too many fails the case as
// surely as a missing one.
struct TPackCase {
    const char* Name;
    std::function<void(Packager&, TArchiver&)> Arrange;
    // Entry -> the file below Root whose bytes it must hold.
    std::map<QString, QString> Entries;
    // Listed but left out, with why in the path column.
    QStringList Greyed;
};

} // namespace

// Collects, checks the items left out, builds the zip and reads it back with Python and unzip, so
// the packager's own zip code is not its own witness.
TEST_F(Packager, EachCaseGivesItsEntriesReadBackByOtherTools) {
    const std::vector<TPackCase> cases{
        {"documents in two folders share their common parent",
         [](Packager& t, TArchiver&) {
             // The project lies in "Designs/Board" and one sheet in "Designs/Common", so the base
             // climbs to "Designs" and the entries start with "Board/" and "Common/".
             t.Project("Designs/Board/P.PrjFpg",
                       {"Designs/Board/Sheet1.SchDoc", "Designs/Common/Lib.SchDoc"});
         },
         {{"Board/P.PrjFpg", "Designs/Board/P.PrjFpg"},
          {"Board/Sheet1.SchDoc", "Designs/Board/Sheet1.SchDoc"},
          {"Common/Lib.SchDoc", "Designs/Common/Lib.SchDoc"}},
         {}},
        {"a document on another drive without copying is listed greyed",
         [](Packager& t, TArchiver&) {
             // CopyOtherDriveFiles is not set here, so the file on "D" has no place below the base
             // and is expected among the greyed items.
             t.Project("Board/P.PrjFpg", {"Board/S.SchDoc", "D/Far.SchDoc"});
         },
         {{"P.PrjFpg", "Board/P.PrjFpg"}, {"S.SchDoc", "Board/S.SchDoc"}},
         {"D/Far.SchDoc"}},
        {"with copying it is packaged from the copy folder; a second of its name gets _1",
         [](Packager& t, TArchiver& a) {
             // Both files would become "Far.SchDoc" in the one copy folder; the second is renamed
             // so that neither is lost.
             a.CopyOtherDriveFiles = true;
             t.Project("Board/P.PrjFpg", {"D/x/Far.SchDoc", "D/y/Far.SchDoc"});
         },
         {{"P.PrjFpg", "Board/P.PrjFpg"},
          {"Copied Files From Other Drives/Far.SchDoc", "D/x/Far.SchDoc"},
          {"Copied Files From Other Drives/Far_1.SchDoc", "D/y/Far.SchDoc"}},
         {}},
        {"companions come along when they exist; lock files never",
         [](Packager& t, TArchiver& a) {
             a.IncludeOutputFolder = true;
             a.IncludeHistory = true;
             a.IncludeVersionControlFolders = true;
             // The extensions are spelled in two ways, "LaxDig" and "laxdig". Only A has
             // companions on disk, so B must come alone and without an error.
             TPackProject& p = t.Project("P/P.PrjFpg", {"P/A.LaxDig", "P/Unit1.Pas", "P/B.laxdig"});
             t.File("P/A.sns");
             t.File("P/A.uidmap");
             t.File("P/Unit1.dfm");
             t.File("P/P.PrjFpgStructure");
             t.File("P/History/A.LaxDig.~1");
             // A lock file, "~$" in front and "_loc" before the extension. It is placed in a
             // folder that is packaged and is missing from Entries, as is the one in the output
             // folder.
             t.File("P/History/~$A_loc.LaxDig");
             t.File("P/.svn/entries");
             t.File("P/Out/Report.txt");
             t.File("P/Out/~$Report_loc.txt");
             // The output folder is known from the project's setting, not from its name, so it has
             // to be set for "Out" to be included.
             p.Output = t.Root + "/P/Out";
         },
         {{"P.PrjFpg", "P/P.PrjFpg"},
          {"A.LaxDig", "P/A.LaxDig"},
          {"A.sns", "P/A.sns"},
          {"A.uidmap", "P/A.uidmap"},
          {"Unit1.Pas", "P/Unit1.Pas"},
          {"Unit1.dfm", "P/Unit1.dfm"},
          {"B.laxdig", "P/B.laxdig"},
          {"P.PrjFpgStructure", "P/P.PrjFpgStructure"},
          {"History/A.LaxDig.~1", "P/History/A.LaxDig.~1"},
          {".svn/entries", "P/.svn/entries"},
          {"Out/Report.txt", "P/Out/Report.txt"}},
         {}},
        {"the project tree finds its sub-projects by path",
         [](Packager& t, TArchiver& a) {
             // The base is "W", the common parent of the two projects, hence "Top/" and "Sub/" in
             // the entries.
             a.Target = TArchiver::eTarget_ProjectTree;
             TPackProject& top = t.Project("W/Top/Top.PrjFpg", {"W/Top/T.SchDoc"});
             TPackProject& sub = t.Project("W/Sub/Sub.PrjCor", {"W/Sub/S.SchDoc"});
             // The tree names the sub-project by an object of its own; the workspace's is packaged.
             top.Owned.emplace_back(new TPackProject(sub.DM_ProjectFullPath()));
             // Open in the workspace but no part of the tree, so none of its files may appear.
             t.Project("W/Other/Other.PrjFpg", {"W/Other/O.SchDoc"});
         },
         {{"Top/Top.PrjFpg", "W/Top/Top.PrjFpg"},
          {"Top/T.SchDoc", "W/Top/T.SchDoc"},
          {"Sub/Sub.PrjCor", "W/Sub/Sub.PrjCor"},
          {"Sub/S.SchDoc", "W/Sub/S.SchDoc"}},
         {}},
        {"the workspace with its free documents, the folder name already taken",
         [](Packager& t, TArchiver& a) {
             a.Target = TArchiver::eTarget_Workspace;
             t.Project("W/A/A.PrjFpg", {"W/A/A.SchDoc"});
             t.Project("W/B/B.PrjFpg", {"W/B/B.SchDoc"});
             t.Space->File = t.File("W/All.DsnWrk");
             // Takes the name the packager would use for the free documents, which forces it on to
             // "Free Documents 2". The file itself must survive the packaging, as checked after
             // the loop.
             t.File("W/Free Documents/Old.txt");
             // Lies outside the workspace's folder "W" and so reaches the zip by way of the copy
             // folder.
             t.FreeDocument("Loose/Note.txt");
         },
         {{"A/A.PrjFpg", "W/A/A.PrjFpg"},
          {"A/A.SchDoc", "W/A/A.SchDoc"},
          {"B/B.PrjFpg", "W/B/B.PrjFpg"},
          {"B/B.SchDoc", "W/B/B.SchDoc"},
          {"Free Documents 2/Note.txt", "Loose/Note.txt"},
          {"All.DsnWrk", "W/All.DsnWrk"}},
         {}},
    };
    for (const TPackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already called SetUp once for this test. Tearing down first keeps the
        // calls in pairs and gives each case an empty Root and a new packager.
        TearDown();
        SetUp();
        c.Arrange(*this, *Archiver);
        ASSERT_TRUE(Archiver->CollectItems());
        QStringList greyed;
        for (const auto& item : Archiver->Items)
            if (!item->Included) {
                // An item left out cannot be switched on by the user, and its path column carries
                // the reason instead of a path.
                EXPECT_FALSE(item->Selectable);
                EXPECT_EQ(item->PathInZip, cOtherDriveText);
                greyed << QDir(Root).relativeFilePath(item->SourcePath);
            }
        EXPECT_EQ(greyed, c.Greyed);
        // Taken before the build, which empties the packager's list; the folders could not be
        // checked afterwards without this copy.
        const QStringList copyFolders = Archiver->CopyFolders;
        ASSERT_TRUE(Archiver->BuildPackage());
        std::map<QString, QByteArray> expected;
        // The expected bytes are the source's path below Root, because that is what the fixture
        // wrote into the file.
        for (const auto& [entry, source] : c.Entries)
            expected[entry] = source.toUtf8();
        EXPECT_EQ(testing_support::ZipEntriesByPython(Archiver->ZipFileName), expected);
        testing_support::ExpectUnzipTestPasses(Archiver->ZipFileName);
        // Folders made for copies are gone; what was there before stays.
        for (const QString& folder : copyFolders)
            EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        EXPECT_TRUE(Archiver->CopyFolders.isEmpty());
    }
    // Looks into the Root of the last case, so the workspace case has to stay at the end of the
    // table.
    EXPECT_TRUE(QFileInfo::exists(Root + "/W/Free Documents/Old.txt"));
}

TEST_F(Packager, CommonParentFolderClimbsOnOneDriveOnly) {
    // An empty Current takes the folder of the path. Otherwise the result climbs until both lie
    // below it, comparing whole folder names: "Board" and "BoardTwo" share a beginning but meet
    // only at "/Designs". Case is ignored, and the spelling of Current is kept.
    const struct {
        QString Current, Path, Expected;
    } cases[] = {
        {"", "/Designs/Board/S.SchDoc", "/Designs/Board"},
        {"/Designs/Board", "/Designs/Common/L.SchDoc", "/Designs"},
        {"/Designs/board", "/Designs/Board/S.SchDoc", "/Designs/board"},
        {"/Designs/Board", "/Other/X.SchDoc", "/"},
        {"/Designs/Board", "/Designs/BoardTwo/X.SchDoc", "/Designs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonParentFolder(c.Current, c.Path), c.Expected) << c.Path.toStdString();
    // A path on the second drive leaves the folder as it is; the second drive's root is its own parent.
    EXPECT_EQ(CommonParentFolder(Root + "/Board", Root + "/D/Far.SchDoc"), Root + "/Board");
    // Climbing from "D/x" towards "D/y" stops at "D", the root of the second drive, and does not
    // go on to Root.
    EXPECT_EQ(CommonParentFolder(Root + "/D/x", Root + "/D/y/F.SchDoc"), Root + "/D");
    // Both marks are needed, "~$" in front and "_loc" at the end of the base name, and both in the
    // file's own name: a folder that looks like a lock file does not count.
    EXPECT_TRUE(IsLockFileName("/P/~$Sheet_loc.SchDoc"));
    EXPECT_FALSE(IsLockFileName("/P/~$Sheet.SchDoc"));
    EXPECT_FALSE(IsLockFileName("/~$P_loc/Sheet.SchDoc"));
}

// The far sheet has been copied by the time the zip fails, so the test shows that the failure path
// cleans up as well.
TEST_F(Packager, AFailedPackageSaysWhyAndLeavesNoCopies) {
    Archiver->CopyOtherDriveFiles = true;
    Project("Board/P.PrjFpg", {"Board/S.SchDoc", "D/Far.SchDoc"});
    ASSERT_TRUE(Archiver->CollectItems());
    ASSERT_EQ(Archiver->CopyFolders, QStringList{Root + "/Board/Copied Files From Other Drives"});
    // The folder "Missing" is not there, so the zip cannot be created. The name is changed after
    // collecting, which leaves the collected items valid.
    Archiver->ZipFileName = Root + "/Missing/Package.zip";
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Archiver->BuildPackage());
    // Stops the test here if no message was asked, since the next check reads the first one.
    ASSERT_EQ(answers.Asked.size(), 1u);
    // The zip and the reason are named.
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(
        Root + "/Missing/Package.zip: Unable to create zip file. You may "
               "not have write permission for the directory of the zip file."))
        << answers.Asked[0].Msg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives"));
}

// The copy folder's name is taken by a folder with a file the packager did not make. A no must end
// the collecting with that file untouched; a yes replaces the folder.
TEST_F(Packager, AnOldCopyFolderIsReplacedOnlyWhenTheUserSaysYes) {
    Archiver->CopyOtherDriveFiles = true;
    Project("Board/P.PrjFpg", {"D/Far.SchDoc"});
    File("Board/Copied Files From Other Drives/Mine.txt");
    {
        // Lives in its own block, so that its answer is withdrawn before the next object answers
        // yes.
        testing_support::DialogAnswers answers(mrNo);
        EXPECT_FALSE(Archiver->CollectItems());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Overwrite existing directory " + Root +
                      "/Board/Copied Files From Other Drives to package files from other drives?");
        EXPECT_TRUE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives/Mine.txt"));
    }
    testing_support::DialogAnswers answers(mrYes);
    // The old folder is already replaced while collecting, before the zip is built.
    ASSERT_TRUE(Archiver->CollectItems());
    EXPECT_FALSE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives/Mine.txt"));
    ASSERT_TRUE(Archiver->BuildPackage());
    EXPECT_EQ(testing_support::ZipEntriesByPython(Archiver->ZipFileName)
                  .count("Copied Files From Other Drives/Far.SchDoc"),
              1u);
}

// Top is the focused project and owns a sub-project on the second drive. The same arrangement is
// judged for three targets, and only DriveRefusal is called, so no file is packaged.
TEST_F(Packager, ATreeOrWorkspaceSpreadOverDrivesIsRefused) {
    TPackProject& top = Project("W/Top/Top.PrjFpg", {"W/Top/T.SchDoc"});
    TPackProject& far = Project("D/Far/Far.PrjFpg", {"D/Far/F.SchDoc"});
    // The tree refers to the far project by a new object with the same path, as the project tree
    // case above does.
    top.Owned.emplace_back(new TPackProject(far.DM_ProjectFullPath()));
    Space->File = File("W/All.DsnWrk");
    const struct {
        // An empty refusal means packaging may go on. The single project passes, because its own
        // files lie on one drive.
        int Target;
        QString Refusal;
    } cases[] = {
        {TArchiver::eTarget_Project, ""},
        {TArchiver::eTarget_ProjectTree,
         "Cannot package. " + Root + "/W/Top/Top.PrjFpg contains sub-projects in a different drive."},
        {TArchiver::eTarget_Workspace,
         "Cannot package workspace. There are projects which is in a different drive to the workspace file."},
    };
    for (const auto& c : cases) {
        Archiver->Target = c.Target;
        EXPECT_EQ(Archiver->DriveRefusal(Space->Focused.Get()), c.Refusal) << c.Target;
    }
}

// The save is a step of its own, ahead of collecting, and its failure has to be visible both in
// the result and in a message.
TEST_F(Packager, NothingIsPackagedWhenTheProjectCannotBeSaved) {
    // Without a client nothing answers the save: that is a failure, never a silent success.
    Project("P/P.PrjFpg", {"P/S.SchDoc"});
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Archiver->SaveBeforePackaging(Space->Focused.Get()));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "The project must be saved before packaging.");
    EXPECT_EQ(Archiver->SaveState, 0);
    // A second and separate refusal: with no file name the build stops with its own message, which
    // is why the last recorded dialog is read.
    Archiver->ZipFileName.clear();
    EXPECT_FALSE(Archiver->BuildPackage());
    EXPECT_EQ(answers.Asked.back().Msg, "Please enter a valid output file name.");
}

// ---------------------------------------------------------------- cached EDIF netlists

namespace {

// A name and value pair as a component carries it; the netlist cases use it for the child models.
class TPackParameter : public TInterfacedObject<IParameterStub> {
public:
    TPackParameter(QString Name, QString Value)
        : FName(std::move(Name))
        , FValue(std::move(Value)) {}
    QString DM_Name() override { return FName; }
    QString DM_Value() override { return FValue; }

private:
    QString FName, FValue;
};

// Answers just the configurator's name, the one thing these cases need from a schematic component.
class TPackSchComponent : public TInterfacedObject<ISch_ComponentStub> {
public:
    explicit TPackSchComponent(QString Configurator)
        : FConfigurator(std::move(Configurator)) {}
    QString GetState_ConfiguratorName() override { return FConfigurator; }

private:
    QString FConfigurator;
};

// A component with its library reference, its parameters and, if a configurator is named, a
// schematic object behind it.
class TPackComponent : public TInterfacedObject<IComponentStub> {
public:
    TPackComponent(QString LibraryReference, std::vector<std::pair<QString, QString>> Parameters,
                   QString Configurator = QString())
        : FReference(std::move(LibraryReference)) {
        for (auto& [name, value] : Parameters)
            FParameters.emplace_back(new TPackParameter(name, value));
        // Without a configurator FSchematic stays null, and so does the handle given out below.
        if (!Configurator.isEmpty())
            FSchematic = InterfacePtr<ISch_Component>(new TPackSchComponent(Configurator));
    }
    QString DM_LibraryReference() override { return FReference; }
    int32_t DM_ParameterCount() override { return int32_t(FParameters.size()); }
    // at() throws for an index out of range, so a wrong index in the packager shows up as a
    // failure and not as stray memory.
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override { return FParameters.at(size_t(Index)); }
    // Converted to IInterface before it becomes an untyped pointer. Whoever takes the handle has
    // to cast it back to that same type; casting straight to another interface could give a wrong
    // address.
    void* DM_SCHObjectHandle() override { return static_cast<IInterface*>(FSchematic.Get()); }

private:
    QString FReference;
    std::vector<InterfacePtr<IParameter>> FParameters;
    InterfacePtr<ISch_Component> FSchematic;
};

class TPackConfiguration : public TInterfacedObject<IConfigurationStub> {
public:
    explicit TPackConfiguration(QString Device)
        : FDevice(std::move(Device)) {}
    QString DM_GetTargetDeviceName() override { return FDevice; }

private:
    QString FDevice;
};

// The FPGA kind of project, told from the plain one by its interface: it has configurations, and
// their devices decide which vendor and family folders are searched.
class TFpgaPackProject : public TPackProjectOf<IAbstractVHDLProjectStub> {
public:
    using TPackProjectOf::TPackProjectOf;
    std::vector<InterfacePtr<IConfiguration>> Configurations;
    int32_t DM_ConfigurationCount() override { return int32_t(Configurations.size()); }
    InterfacePtr<IConfiguration> DM_Configurations(int32_t Index) override {
        return Configurations.at(size_t(Index));
    }
};

// The netlists a case put into the installation's EDIF library, and the folders made for
// them, removed afterwards.
struct TLibraryFiles {
    QStringList Files, Folders;
    QString Add(const QString& Path, const QByteArray& Contents) {
        // Records the folders it had to make, outer ones first; folders already there are not
        // recorded and therefore not removed later.
        ForceFolderChain(QFileInfo(Path).path(), Folders);
        Files << WriteFile(Path, Contents);
        return Path;
    }
    // Files go first, then the folders from the innermost outwards, because rmdir removes only
    // empty folders. A folder that has gained other files therefore stays.
    ~TLibraryFiles() {
        for (const QString& file : Files)
            QFile::remove(file);
        for (auto folder = Folders.crbegin(); folder != Folders.crend(); ++folder)
            QDir().rmdir(*folder);
    }
};

// One row of the netlist test. Devices become configurations of the project, and Arrange puts
// netlists on disk and components into the top document or into documents of its own.
struct TEdifCase {
    const char* Name;
    QStringList Devices;
    // Documents of the project: kind and the components' library references or child models.
    std::function<void(TFpgaPackProject&, TPackDocument& Top, std::function<QString(const QString&)> File)>
        Arrange;
    // An empty source stands for the netlist in the installation's library, whose contents are a
    // fixed text and not a path below Root.
    std::map<QString, QString> Netlists; // entry -> file below Root
};

} // namespace

// Each case starts from a new project folder, packages it and compares just the netlists in the
// zip. The project folder is listed before and after, since netlists from elsewhere must reach the
// zip without being written into the project.
TEST_F(Packager, CachedEdifNetlistsArePackagedWhereTheProjectsCacheKeepsThem) {
    // The devices give the folder names: XC3S400 and XC3S1000 both lead to "Xilinx/Spartan3",
    // EP2C35 to "Altera/CycloneII".
    device_testing::SetChainwardenScript("Record=Device|Name=XC3S400|Vendor=Xilinx|Family=Spartan3\n"
                                         "Record=Device|Name=XC3S1000|Vendor=Xilinx|Family=Spartan3\n"
                                         "Record=Device|Name=EP2C35|Vendor=Altera|Family=CycloneII\n");
    // Clears the script in a destructor, so it is undone even when an ASSERT leaves the test
    // early. The struct for the configurators does the same.
    struct TForgetDevices {
        ~TForgetDevices() { device_testing::SetChainwardenScript(""); }
    } forgetDevices;
    rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(QStringLiteral("Tunewright")));
    struct TForgetConfigurators {
        ~TForgetConfigurators() { rt_plugin_testing::SetTunewrightModule(QString()); }
    } forgetConfigurators;
    testing_support::TFakePennantPreferences pennant;
    ASSERT_TRUE(pennant.Loaded());
    TLibraryFiles library;
    const QString installed = SpecialFolder_VarnoxLibraryEDIF() + "Xilinx/Spartan3/PackLib16.ZIP";
    // Lies outside Root, in the installation's own library, so the fixture does not remove it; the
    // library object does at the end of the test.
    library.Add(installed, "installed PackLib16");
    const auto component = [](const QString& Reference,
                              std::vector<std::pair<QString, QString>> Parameters = {},
                              const QString& Configurator = QString()) {
        return InterfacePtr<IComponent>(new TPackComponent(Reference, std::move(Parameters), Configurator));
    };
    const std::vector<TEdifCase> cases{
        {"the project's own cache, without a copy",
         {"XC3S400"},
         [&](TFpgaPackProject&, TPackDocument& top, auto File) {
             File("P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP");
             top.Components.push_back(component("Fifo16"));
         },
         {{"CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP", "P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP"}}},
        {"the installation's library, stored under the project's cache path",
         {"XC3S400"},
         [&](TFpgaPackProject&, TPackDocument& top, auto) {
             // Nothing is put into the project's cache, so the netlist can only come from the
             // installation, yet its entry has the cache path the project would look in.
             top.Components.push_back(component("PackLib16"));
         },
         {{"CachedEDIF/Xilinx/Spartan3/PackLib16.ZIP", ""}}},
        {"the user's folder of the HDL editor's preferences",
         {"XC3S400"},
         [&](TFpgaPackProject&, TPackDocument& top, auto File) {
             // "Mine" is the folder set in the preference further down. Its netlists get a top
             // folder of their own in the zip, apart from the project's cache.
             File("Mine/Xilinx/Spartan3/Counter.zip");
             top.Components.push_back(component("Counter.zip"));
         },
         {{"CachedUserEDIF/Xilinx/Spartan3/Counter.zip", "Mine/Xilinx/Spartan3/Counter.zip"}}},
        {"two configurations of one family search once; another family has its own",
         {"XC3S400", "XC3S1000", "EP2C35"},
         [&](TFpgaPackProject&, TPackDocument& top, auto File) {
             // Three devices but two families, so two entries are expected. The second component
             // differs from the first only in case and adds no entry.
             File("P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP");
             File("P/CachedEDIF/Altera/CycloneII/Fifo16.ZIP");
             top.Components.push_back(component("Fifo16"));
             top.Components.push_back(component("fifo16"));
         },
         {{"CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP", "P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP"},
          {"CachedEDIF/Altera/CycloneII/Fifo16.ZIP", "P/CachedEDIF/Altera/CycloneII/Fifo16.ZIP"}}},
        {"child models, unless the configurator says the child core is unused",
         {"XC3S400"},
         [&](TFpgaPackProject&, TPackDocument& top, auto File) {
             File("P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP");
             File("P/CachedEDIF/Xilinx/Spartan3/UnusedCore.ZIP");
             // The reference "Holder" has no netlist; the names come from the parameters. The
             // second has a lower-case name and a blank before "EDIF:", yet it is the configurator
             // that keeps it out, as its file is there.
             top.Components.push_back(
                 component("Holder", {{"ChildModel1", "EDIF: Fifo16"}, {"childmodel2", " EDIF: UnusedCore"}},
                           "CoreHolder"));
         },
         {{"CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP", "P/CachedEDIF/Xilinx/Spartan3/Fifo16.ZIP"}}},
        {"HDL documents only with the preference; other kinds never",
         {"XC3S400"},
         [&](TFpgaPackProject& p, TPackDocument&, auto File) {
             // Both netlists exist on disk, so their absence from the zip comes from the kind of
             // document and not from a failed search.
             File("P/CachedEDIF/Xilinx/Spartan3/FromVhdl.ZIP");
             File("P/CachedEDIF/Xilinx/Spartan3/FromPcb.ZIP");
             auto vhdl = InterfacePtr<TPackDocument>(new TPackDocument(File("P/Top.vhd"), "VHDL"));
             vhdl->Components.push_back(component("FromVhdl"));
             auto pcb = InterfacePtr<TPackDocument>(new TPackDocument(File("P/Board.PcbDoc"), "PCB"));
             pcb->Components.push_back(component("FromPcb"));
             p.Documents.emplace_back(vhdl.Get());
             p.Documents.emplace_back(pcb.Get());
         },
         {}},
        {"a name with an extension that does not exist is not packaged",
         {"XC3S400"},
         [&](TFpgaPackProject&, TPackDocument& top, auto) {
             // The name already has an extension and no such file exists, so the project is
             // packaged without it and without failing.
             top.Components.push_back(component("Missing.edf"));
         },
         {}},
    };
    for (const TEdifCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        Archiver->IncludeEDIF = true;
        // The blanks around the path are deliberate: the packager has to trim the preference
        // before it uses it.
        pennant.Set("User EDIF Directory", (" " + Root + "/Mine ").toUtf8().constData());
        pennant.Set("Search HDL Models", "false");
        auto project = InterfacePtr<TFpgaPackProject>(new TFpgaPackProject(File("P/P.PrjFpg")));
        auto top = InterfacePtr<TPackDocument>(new TPackDocument(File("P/Top.SchDoc")));
        project->Documents.emplace_back(top.Get());
        for (const QString& device : c.Devices)
            project->Configurations.emplace_back(new TPackConfiguration(device));
        c.Arrange(*project, *top, [this](const QString& Relative) { return File(Relative); });
        // The project is built by hand, as it needs the FPGA interface, and so has to be made the
        // focused one here.
        Space->Focused = InterfacePtr<IProject>(project.Get());
        QDirIterator before(Root + "/P", QDir::AllEntries | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
        QStringList projectFolder;
        while (before.hasNext())
            projectFolder << before.next();
        ASSERT_TRUE(Archiver->CollectItems());
        ASSERT_TRUE(Archiver->BuildPackage());
        std::map<QString, QByteArray> entries = testing_support::ZipEntriesByPython(Archiver->ZipFileName);
        // Drops the project and its documents, which are in the zip as well, and leaves the
        // netlists to compare. Erasing a name that is not there does nothing.
        for (const QString& plain : {"P.PrjFpg", "Top.SchDoc", "Top.vhd", "Board.PcbDoc"})
            entries.erase(plain);
        std::map<QString, QByteArray> expected;
        for (const auto& [entry, source] : c.Netlists)
            expected[entry] = source.isEmpty() ? QByteArray("installed PackLib16") : source.toUtf8();
        EXPECT_EQ(entries, expected);
        // Nothing in the project folder is written or deleted.
        QDirIterator after(Root + "/P", QDir::AllEntries | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        QStringList afterwards;
        while (after.hasNext())
            afterwards << after.next();
        EXPECT_EQ(afterwards, projectFolder);
    }
    // With the preference on, HDL documents are searched too.
    pennant.Set("Search HDL Models", "True");
    Archiver->IncludeEDIF = true;
    auto hdl = InterfacePtr<TFpgaPackProject>(new TFpgaPackProject(File("Q/Q.PrjFpg")));
    auto vhdl = InterfacePtr<TPackDocument>(new TPackDocument(File("Q/Top.vhd"), "vhdl"));
    vhdl->Components.push_back(component("FromVhdl"));
    hdl->Documents.emplace_back(vhdl.Get());
    hdl->Configurations.emplace_back(new TPackConfiguration("XC3S400"));
    File("Q/CachedEDIF/Xilinx/Spartan3/FromVhdl.ZIP");
    Space->Focused = InterfacePtr<IProject>(hdl.Get());
    ASSERT_TRUE(Archiver->CollectItems());
    // The collected list is enough to show that the netlist was found, so no zip is built.
    QStringList paths;
    for (const auto& item : Archiver->Items)
        paths << item->PathInZip;
    EXPECT_TRUE(paths.contains("CachedEDIF/Xilinx/Spartan3/FromVhdl.ZIP")) << paths.join(", ").toStdString();
    // A project that is not an FPGA project gets no netlists, whatever the option.
    TPackProject plain(File("R/R.PrjPcb"));
    // The option is still on; the project's kind alone makes the collecting answer false.
    EXPECT_FALSE(Archiver->CollectCachedEDIF(&plain));
}

TEST(PackagerEdifFiles, FindCachedFileLooksForBothFormsAndForceFolderChainRecordsWhatItMade) {
    const QString root = testing_support::MakeTempDir();
    WriteFile(root + "/V/F/Fifo16.ZIP", "z");
    WriteFile(root + "/V/F/Core.edf", "e");
    // A name without an extension is tried with "ZIP" added, and "fifo16" still gives the path as
    // spelled on disk. A full path that exists comes back unchanged; a missing file or an empty
    // name gives an empty result.
    const struct {
        QString Name, Expected;
    } finds[] = {
        {"Fifo16", root + "/V/F/Fifo16.ZIP"},
        {"fifo16", root + "/V/F/Fifo16.ZIP"},
        {"Core.edf", root + "/V/F/Core.edf"},
        {"Missing.edf", ""},
        {"Missing", ""},
        {root + "/V/F/Core.edf", root + "/V/F/Core.edf"},
        {"", ""},
    };
    for (const auto& f : finds)
        EXPECT_EQ(FindCachedFile(root + "/V/F/", f.Name, "ZIP"), f.Expected) << f.Name.toStdString();
    QStringList made;
    EXPECT_FALSE(ForceFolderChain("", made));
    EXPECT_TRUE(ForceFolderChain(root + "/V/F/", made));
    EXPECT_TRUE(made.isEmpty()) << "folders that exist are not recorded";
    EXPECT_TRUE(ForceFolderChain(root + "/V/A/B/", made));
    // "V" already existed and is not listed. The outer folder comes before the inner one, the
    // order TLibraryFiles relies on when it removes them from the end.
    EXPECT_EQ(made, (QStringList{root + "/V/A", root + "/V/A/B"}));
    EXPECT_FALSE(ForceFolderChain(root + "/V/F/Core.edf/X", made)) << "a file is in the way";
}
