// An FPGA project configured from the boards a simulated board reports: the sites of the
// main board's description, the board-mapping file and the configuration's files, read
// through an in-process workspace from library constraint files the test writes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include "benchware/BoardController/BoardController_AutoConfig.h"
#include "benchware/BoardController/Form_BoardIdentification.h"
#include "benchware/BoardController/tests/ControllerTestBoard.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"
#include "sim/SimBoardId.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace benchware;
using testing_support::TFakeProject;
using testing_support::TFakeWorkspace;

namespace {

QStringList Lines(const QString& Path) {
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(Path)).split(u'\n');
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList Files(IConfiguration& Configuration) {
    QStringList files;
    for (int32_t i = 0; i < Configuration.DM_ConstraintsFileCount(); ++i)
        files << QFileInfo(Configuration.DM_ConstraintsFilePath(i)).fileName();
    return files;
}

// Library constraint files whose class identifiers carry a prefix of the test's own, as
// the library folder is shared by the tests of the build.
class AutoConfigOnBoard : public board_test::TControllerTestBoard {
protected:
    void SetUp() override {
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(Workspace));
        Project = new TFakeProject(testing_support::MakeTempDir() + QStringLiteral("/Board.PrjFpg"));
        ProjectHolder = InterfacePtr<IProject>(Project);
    }
    void TearDown() override {
        for (const QString& path : Library)
            QFile::remove(path);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        TControllerTestBoard::TearDown();
    }
    QString Class(const char* Name) const { return Prefix + QLatin1String(Name); }
    void Describe(const QString& ClassId, const QStringList& Records) {
        const QString path = LibraryConstraintFilePath(ClassId);
        QDir().mkpath(QFileInfo(path).absolutePath());
        testing_support::WriteFile(path,
                                   (QStringList{ConstraintFileHeader()} + Records).join(u'\n').toUtf8());
        Library << path;
    }
    // A main board with a daughter-board site and two peripheral sites; the daughter
    // board's two connectors and one peripheral connector are described.
    void DescribeBoards() {
        const QString c = QStringLiteral("Record=Constraint | TargetKind=");
        Describe(Class("TP2.08"),
                 {c + "PCB | TargetId=" + Class("TP2.08") + " | Image=TP2.png | Description=Main",
                  c + "PlugIn | TargetId=DB | IdIndex=1 | Image=DBsite.png",
                  c + "PlugIn | TargetId=Ext_A | IdIndex=2", c + "PlugIn | TargetId=Ext_B | IdIndex=3",
                  c + "Connector | TargetId=HDR_DB1 | Site=DB | Index=1",
                  c + "Connector | TargetId=HDR_DB2 | Site=db | Index=2",
                  c + "Connector | TargetId=HDR_A1 | Site=Ext_A | Alias=Ext_A | Index=1",
                  c + "Connector | TargetId=HDR_B1 | Site=Ext_B | Index=1"});
        Describe(Class("DB31.01"),
                 {c + "PCB | TargetId=" + Class("DB31.01") + " | Image=DB31.png | ImageOffsetX=12",
                  c + "Connector | TargetId=J1 | Index=1", c + "Connector | TargetId=J2 | Index=2",
                  c + "Connector | TargetId=J2B | Index=2"});
        Describe(Class("PB01.03"), {c + "Connector | TargetId=P1 | Index=1"});
    }
    // Main board, daughter board, the two peripherals (the second without a library
    // file) and an empty site.
    TBoardId_CachedInfo ReadBoards(bool WithPlugIns) {
        auto& id = Board->SpiBus().AddSlave(16, std::make_unique<sim::TSimBoardId>());
        id.AddBoard({0x2A00000123456701ull, Class("TP2.08").toStdString(), 0x102, 0x1});
        if (WithPlugIns) {
            id.AddBoard({0x1100000000000002ull, Class("DB31.01").toStdString(), 0x203, 0x1});
            id.AddBoard({0x0700000000000007ull, Class("PB01.03").toStdString(), 0x304, 0x2});
            id.AddBoard({0x0800000000000008ull, Class("PB99.01").toStdString(), 0x305, 0x2});
            id.AddEmptySite();
        }
        TBoardId_CachedInfo info;
        EXPECT_TRUE(Controller->ReadPlugInBoards(info));
        return info;
    }

    QString Prefix = QStringLiteral("AC%1").arg(QCoreApplication::applicationPid() % 100000);
    TFakeWorkspace* Workspace = new TFakeWorkspace;
    TFakeProject* Project = nullptr;
    InterfacePtr<IProject> ProjectHolder;
    QStringList Library;
};

TEST_F(AutoConfigOnBoard, DaughterBoardAndPeripherals) {
    Bind(eTessaplex2A);
    DescribeBoards();
    const TBoardId_CachedInfo info = ReadBoards(true);
    ASSERT_EQ(info.Count(), 5);

    QStringList sites;
    ASSERT_TRUE(ResolvePlugInSites(info, sites));
    EXPECT_EQ(sites, QStringList({"0|TP", "1|DB", "2|Ext_A", "3|Ext_B", "4|Blank0"}));

    {
        // The peripheral the library does not describe is named to the user.
        instrument_test::TDialogRecorder told;
        ASSERT_TRUE(ConfigureFpgaProjectFromBoards(*Controller, *Project));
        ASSERT_EQ(told.Shown.size(), 1);
        EXPECT_TRUE(told.Shown[0].contains(Class("PB99.01") + QStringLiteral(": the board library")))
            << told.Shown[0].toStdString();
    }
    const QString main = MakeInstanceName(Class("TP2.08")), db = MakeInstanceName(Class("DB31.01")),
                  pb = MakeInstanceName(Class("PB01.03"));
    const QString name = main + u'_' + db;
    ASSERT_EQ(Project->DM_ConfigurationCount(), 1);
    InterfacePtr<IConfiguration> configuration = Project->DM_Configurations(0);
    EXPECT_EQ(configuration->DM_Name(), name);
    const QString mapping = QFileInfo(Project->DM_ProjectFullPath()).absolutePath() + u'/' + name +
                            QStringLiteral("_BoardMapping.Constraint");
    const QString map = QStringLiteral("Record=Constraint | TargetKind=ConnectorMap | TargetId=");
    // The second connector of index 2 on the daughter board wins; the connector named
    // twice by its site maps once; the peripheral without a library file is left out.
    EXPECT_EQ(
        Lines(mapping),
        QStringList({ConstraintFileHeader(), PCBInstanceRecord(Class("TP2.08")),
                     PCBInstanceRecord(Class("DB31.01")), map + db + ".J1 | ConnectTo=" + main + ".HDR_DB1",
                     map + db + ".J2B | ConnectTo=" + main + ".HDR_DB2", PCBInstanceRecord(Class("PB01.03")),
                     map + pb + ".P1 | ConnectTo=" + main + ".HDR_A1"}));
    EXPECT_EQ(Files(*configuration),
              QStringList({name + "_BoardMapping.Constraint", Class("TP2.08") + ".Constraint",
                           Class("DB31.01") + ".Constraint", Class("PB01.03") + ".Constraint"}));
    EXPECT_TRUE(Project->DocumentPaths().contains(mapping));
    // The mapping file reads back as the groups the workspace will use.
    Project->DM_UpdateConstraints();
    int maps = 0;
    for (int32_t i = 0; i < configuration->DM_ConstraintGroupCount(); ++i)
        maps +=
            configuration->DM_ConstraintGroups(i)->DM_TargetKindString() == QStringLiteral("ConnectorMap");
    EXPECT_EQ(maps, 3);
    // The lookups of the free-documents project are gone again.
    EXPECT_EQ(Workspace->Free().DM_ConfigurationCount(), 0);

    // The identities by site, and what the board view draws.
    auto value = [](const QString& Text, const char* Name) {
        QString v;
        EXPECT_TRUE(GetState_ParameterFromString(Text, QLatin1String(Name), v)) << Name;
        return v;
    };
    const QString identities = Controller->GetDeviceParameter(QStringLiteral("TessaplexConfiguration"));
    EXPECT_TRUE(identities.startsWith(QStringLiteral("UniqueId_TP=2A00000123456701")))
        << identities.toStdString();
    EXPECT_EQ(value(identities, "PlugIn0"), QStringLiteral("DB"));
    EXPECT_EQ(value(identities, "ClassId_DB"), Class("DB31.01"));
    EXPECT_EQ(value(identities, "PlugIn2"), QStringLiteral("Ext_B"));
    EXPECT_EQ(value(identities, "BatchId_Ext_A"), QStringLiteral("00000304"));
    EXPECT_EQ(value(identities, "PlugInCount"), QStringLiteral("3"));
    const QString drawing = Controller->GetDeviceParameter(QStringLiteral("ConfiguredBoardInfo"));
    EXPECT_EQ(value(drawing, "PlugIn0"), Class("TP2.08"));
    EXPECT_EQ(value(drawing, "PlugIn0_File"), QStringLiteral("TP2.png"));
    EXPECT_EQ(value(drawing, "PlugIn0_Description"), QStringLiteral("Main"));
    EXPECT_EQ(value(drawing, "PlugIn1"), QStringLiteral("DB"));
    EXPECT_EQ(value(drawing, "PlugIn1_File"), QStringLiteral("DB31.png"));
    EXPECT_EQ(value(drawing, "PlugIn1_ImageOffsetX"), QStringLiteral("12"));
    EXPECT_EQ(value(drawing, "PlugIn1_MB_ImageOffsetY"), QStringLiteral("0"));
    EXPECT_EQ(value(drawing, "PlugInCount"), QStringLiteral("4"));
    EXPECT_EQ(Workspace->Free().DM_ConfigurationCount(), 0);

    // A second run adds a second configuration.
    instrument_test::TDialogRecorder told;
    ASSERT_TRUE(ConfigureFpgaProjectFromBoards(*Controller, *Project));
    ASSERT_EQ(Project->DM_ConfigurationCount(), 2);
    EXPECT_EQ(Project->DM_Configurations(1)->DM_Name(), name + QStringLiteral("_1"));
    EXPECT_TRUE(
        QFileInfo::exists(QFileInfo(mapping).absolutePath() + u'/' + name + "_1_BoardMapping.Constraint"));
}

TEST_F(AutoConfigOnBoard, MainBoardAloneAndWithoutIdentities) {
    Prefix += QStringLiteral("M");
    Bind(eTessaplex2A);
    DescribeBoards();
    const TBoardId_CachedInfo info = ReadBoards(false);
    QStringList sites;
    ASSERT_TRUE(ResolvePlugInSites(info, sites));
    // The description's sites are listed whatever is fitted.
    EXPECT_EQ(sites, QStringList({"0|TP", "1|DB", "2|Ext_A", "3|Ext_B"}));
    instrument_test::TDialogRecorder told;
    ASSERT_TRUE(ConfigureFpgaProjectFromBoards(*Controller, *Project));
    EXPECT_TRUE(told.Shown.isEmpty()) << told.Shown.join(u'\n').toStdString();
    InterfacePtr<IConfiguration> configuration = Project->DM_Configurations(0);
    EXPECT_EQ(configuration->DM_Name(), MakeInstanceName(Class("TP2.08")));
    EXPECT_EQ(Files(*configuration), QStringList({Class("TP2.08") + ".Constraint"}));

    // No identification answer: the project is left alone.
    Board->SpiBus().AddSlave(16, std::make_unique<sim::TSimBoardId>());
    EXPECT_FALSE(ConfigureFpgaProjectFromBoards(*Controller, *Project));
    EXPECT_EQ(Project->DM_ConfigurationCount(), 1);
    TBoardId_CachedInfo none;
    EXPECT_FALSE(ResolvePlugInSites(none, sites));
}

TEST_F(AutoConfigOnBoard, WithoutAWorkspaceTheBoardsAreStillTold) {
    Bind(eTessaplex2A);
    DescribeBoards();
    const TBoardId_CachedInfo info = ReadBoards(true);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
    QStringList sites;
    ASSERT_TRUE(ResolvePlugInSites(info, sites));
    EXPECT_EQ(sites, QStringList({"0|TP", "1|Blank0", "2|Blank1", "3|Blank2", "4|Blank3"}));
    const QString identities = Controller->GetDeviceParameter(QStringLiteral("TessaplexConfiguration"));
    QString id, classId, count;
    EXPECT_TRUE(GetState_ParameterFromString(identities, QStringLiteral("UniqueId_TP"), id));
    EXPECT_TRUE(GetState_ParameterFromString(identities, QStringLiteral("ClassId_TP"), classId));
    EXPECT_TRUE(GetState_ParameterFromString(identities, QStringLiteral("PlugInCount"), count));
    EXPECT_EQ(id, QStringLiteral("2A00000123456701"));
    EXPECT_EQ(classId, Class("TP2.08"));
    EXPECT_EQ(count, QStringLiteral("3"));
}

TEST_F(AutoConfigOnBoard, InstanceFileIsWrittenOnlyWhenMissingOrDifferent) {
    const QString classId = Class("TP9.01");
    InterfacePtr<IConfiguration> configuration = Project->DM_AddConfiguration(QStringLiteral("Lookup"));
    const QString path = WriteInstanceConstraintFile(*Project, *configuration, classId);
    EXPECT_EQ(path, QFileInfo(Project->DM_ProjectFullPath()).absolutePath() + u'/' +
                        MakeInstanceName(classId) + QStringLiteral("_Instance.Constraint"));
    EXPECT_EQ(Lines(path), QStringList({ConstraintFileHeader(), PCBInstanceRecord(classId)}));
    EXPECT_EQ(Files(*configuration), QStringList({QFileInfo(path).fileName()}));

    // The same contents again: the file is not touched.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(WriteInstanceConstraintFile(*Project, *configuration, classId), path);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_EQ(configuration->DM_ConstraintsFileCount(), 1);

    // Other contents are replaced by the instance record.
    testing_support::WriteFile(path, "Record=FileHeader | Id=JKW Constraints v1.0\nstale\n");
    WriteInstanceConstraintFile(*Project, *configuration, classId);
    EXPECT_EQ(Lines(path), QStringList({ConstraintFileHeader(), PCBInstanceRecord(classId)}));
}

TEST(BoardDescriptions, NamesFieldsAndRecords) {
    EXPECT_EQ(MakeInstanceName(QStringLiteral("TP2.08.a")), QStringLiteral("TP2_08_a"));
    EXPECT_EQ(GetField(QStringLiteral("3|Ext_B"), 0), QStringLiteral("3"));
    EXPECT_EQ(GetField(QStringLiteral("3|Ext_B"), 1), QStringLiteral("Ext_B"));
    EXPECT_EQ(GetField(QStringLiteral("3|Ext_B"), 4), QStringLiteral("Ext_B"));
    EXPECT_EQ(PCBInstanceRecord(QStringLiteral("DB31.01")),
              QStringLiteral("Record=Constraint | TargetKind=PCBInstance | TargetId=DB31_01 | PCB=DB31.01"));
    EXPECT_EQ(FindPlugInConnector({"1|J1", "2|J2", "2|J2B", "-1|X"}, QStringLiteral("2")),
              QStringLiteral("J2B"));
    EXPECT_EQ(FindPlugInConnector({"1|J1"}, QStringLiteral("3")), QString());
}

} // namespace

// The installed board library describes the boards the simulator reports: Auto Configure adds
// each board's library file without a word, and the board view shows the board's picture with
// its identity box. A board the library does not describe is named, in the view and by Auto
// Configure.
struct TInstalledBoard {
    TTessaplexKind Kind;
    const char* ClassId;
    QSize Picture; // none: the library does not describe the board
    QPoint Box;
};

class InstalledBoardLibrary : public AutoConfigOnBoard,
                              public ::testing::WithParamInterface<TInstalledBoard> {};

TEST_P(InstalledBoardLibrary, AutoConfigureAndTheBoardViewUseItOrNameTheBoard) {
    {
        const TInstalledBoard& c = GetParam();
        Bind(c.Kind);
        auto& id = Board->SpiBus().AddSlave(16, std::make_unique<sim::TSimBoardId>());
        id.AddBoard({0x2A00000123456701ull, c.ClassId, 0x102, 0x1});
        const bool described = !c.Picture.isEmpty();
        const QString library = LibraryConstraintFilePath(QLatin1String(c.ClassId));
        EXPECT_EQ(QFileInfo::exists(library), described) << library.toStdString();

        instrument_test::TDialogRecorder told;
        const int32_t before = Project->DM_ConfigurationCount();
        ASSERT_TRUE(ConfigureFpgaProjectFromBoards(*Controller, *Project));
        ASSERT_EQ(Project->DM_ConfigurationCount(), before + 1);
        const InterfacePtr<IConfiguration> configuration = Project->DM_Configurations(before);
        if (described) {
            EXPECT_TRUE(told.Shown.isEmpty()) << told.Shown.join(u'\n').toStdString();
            EXPECT_EQ(Files(*configuration),
                      QStringList{QLatin1String(c.ClassId) + QStringLiteral(".Constraint")});
        } else {
            EXPECT_TRUE(Files(*configuration).isEmpty());
            ASSERT_EQ(told.Shown.size(), 1);
            EXPECT_TRUE(
                told.Shown[0].contains(QStringLiteral("no constraint file of TP9.99: the board library")))
                << told.Shown[0].toStdString();
        }

        benchware::TBoardIdentificationForm form(*Controller);
        form.FillBoardView();
        form.show();
        const QImage shot = SaveScreenshot(form, QStringLiteral("board-view-") +
                                                     QString::fromLatin1(c.ClassId).replace(u'.', u'_'));
        const QImage picture = form.Panel_MainBoard->pixmap().toImage();
        if (!described) {
            EXPECT_TRUE(picture.isNull());
            EXPECT_EQ(form.Panel_MainBoard->text(),
                      QStringLiteral(
                          "The board library has no description of the board TP9.99: %1 is not installed.")
                          .arg(library));
            return;
        }
        EXPECT_TRUE(form.Panel_MainBoard->text().isEmpty()) << form.Panel_MainBoard->text().toStdString();
        ASSERT_EQ(picture.size(), c.Picture);
        // The library's picture away from the box, the box's dark grey inside it.
        const QImage shipped(SpecialFolder_VarnoxConstraintFiles() + (c.Kind == eTessaplex2A
                                                                          ? QStringLiteral("TP2.bmp")
                                                                          : QStringLiteral("TP3000.bmp")));
        ASSERT_FALSE(shipped.isNull());
        EXPECT_EQ(picture.pixel(10, c.Picture.height() / 2), shipped.pixel(10, c.Picture.height() / 2));
        EXPECT_LT(picture.pixelColor(c.Box + QPoint(150, 40)).value(), 90);
    }
}

INSTANTIATE_TEST_SUITE_P(SimulatedBoards, InstalledBoardLibrary,
                         ::testing::Values(TInstalledBoard{eTessaplex2A, "TP2.08", {900, 420}, {623, 185}},
                                           TInstalledBoard{
                                               eTessaplex3000XN, "TP3000.02", {700, 380}, {416, 157}},
                                           TInstalledBoard{eTessaplex2A, "TP9.99", {}, {}}));
