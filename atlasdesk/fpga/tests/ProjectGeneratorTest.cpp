// What the project generators share, on a small FPGA project: snapping to the sheet grid,
// the configuration made beside the default one, constraint records executed into a file
// that reads back, open-or-create of a generated file (an existing one is opened, never
// replaced), the save through the workspace's save process and the generated-sheet mark.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/fpga/ProjectGenerator.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "testing/ConstraintFiles.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Members are built from top to bottom, and the order matters: Env comes first so that the
// workspace exists before the design, and Fpga comes before Generator, which takes the address of
// its project. Destruction runs in reverse, so the generator goes before the project it points to.
struct TGeneratorProject {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TProjectGenerator Generator{&Fpga.Project()};
    QString Folder = testing_support::MakeTempDir();
};

TEST(ProjectGenerator, PointsSnapToTheNearestGridPointAndLengthsRoundUp) {
    TGeneratorProject g;
    // The raw pointer is kept to change the fake's grid and units later, while Generator.Sheet
    // holds the interface reference to the same object.
    auto* sheet = new fake_editors::TFakeSchDocument(QStringLiteral("/design/Top.SchDoc"));
    g.Generator.Sheet = InterfacePtr<ISch_Document>(sheet);
    sheet->SnapGridSize = 1000000;
    // X, then Y: 150 mil, just under it, a grid point, left of the origin.
    const std::pair<int32_t, int32_t> points[] = {
        {1500000, 2000000}, {1499999, 1000000}, {3000000, 3000000}, {-1400000, -1000000}};
    // Each pair holds an input and its expected result, and the one input goes into both axes. A
    // half step goes up, so 1500000 gives 2000000, while 1499999 falls back to 1000000. Left of
    // the origin the nearest point still counts: -1400000 is 400000 from -1000000 but 600000 from
    // -2000000.
    for (const auto& [from, to] : points) {
        int32_t x = from, y = from;
        g.Generator.SnapToGrid(x, y);
        EXPECT_EQ(x, to) << from;
        EXPECT_EQ(y, to) << from;
    }
    // With a grid of 0 there is nothing to snap to, so both coordinates must come back unchanged.
    sheet->SnapGridSize = 0;
    int32_t x = 1234, y = 5678;
    g.Generator.SnapToGrid(x, y);
    EXPECT_EQ(x, 1234);
    EXPECT_EQ(y, 5678);
    // CeilToGrid is static and takes the grid as an argument, so it needs no sheet. 1500000 goes
    // up to 2000000, a length already on the grid stays, and a grid of 0 returns the length as it
    // is.
    EXPECT_EQ(TProjectGenerator::CeilToGrid(1500000, 1000000), 2000000);
    EXPECT_EQ(TProjectGenerator::CeilToGrid(2000000, 1000000), 2000000);
    EXPECT_EQ(TProjectGenerator::CeilToGrid(1500000, 0), 1500000);
    EXPECT_EQ(g.Generator.Dimension(GeneratorDimensions::PortPitch), 2000000);
    // The pitch follows the sheet's unit system at the time of the call. At 10000 units to a mil
    // the first value is 200 mil, and the metric one is 5 mm: 5 / 25.4 inch is 196.8504 mil, or
    // 1968504 units.
    sheet->UnitSystem = sch::eMetric;
    EXPECT_EQ(g.Generator.Dimension(GeneratorDimensions::PortPitch), 1968504);
}

TEST(ProjectGenerator, TheNewConfigurationTakesThePlaceOfTheDefaultOne) {
    TGeneratorProject g;
    TProject& project = g.Fpga.Project();
    // The default configuration has to be there first. The count of 1 afterwards, with the default
    // name no longer found, then proves a replacement and not an addition.
    project.AddConfiguration(cDefaultAllConstraints);
    g.Generator.ConfigurationName = QStringLiteral("Board");
    g.Generator.ConstraintFileName = g.Folder + QStringLiteral("/Board.Constraint");
    g.Generator.EnsureConfiguration();
    // A fatal check, because the configuration is dereferenced further down.
    ASSERT_NE(g.Generator.Configuration, nullptr);
    EXPECT_EQ(project.GetConfigurationCount(), 1);
    EXPECT_EQ(project.FindConfigurationByName(cDefaultAllConstraints), nullptr);
    EXPECT_EQ(g.Generator.Configuration->ConstraintFiles, QStringList{g.Generator.ConstraintFileName});
    // A chosen configuration is kept; nothing is added.
    g.Generator.ConfigurationName = QStringLiteral("Other");
    // Configuration is already set from the first call, so the changed name has no effect and the
    // call can be repeated without piling up configurations.
    g.Generator.EnsureConfiguration();
    EXPECT_EQ(project.GetConfigurationCount(), 1);
}

TEST(ProjectGenerator, ConstraintRecordsAreExecutedIntoTheFileWithoutEmptyValues) {
    TGeneratorProject g;
    g.Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    const QString path = testing_support::WriteFile(g.Folder + QStringLiteral("/Pins.Constraint"),
                                                    "Record=FileHeader|Id=JKW Constraints v1.0\r\n");
    TDocumentConstraints document(&g.Fpga.Project(), path);
    g.Fpga.Project().AddLogicalDocument(&document);
    // Reads the header record from disk into the document before changes are queued against it.
    document.Refresh();
    // No constraint document is set yet, so the call returns null and queues nothing. The single
    // LED group read back at the end confirms it.
    EXPECT_EQ(g.Generator.AddConstraintRecord(eIdPort, QStringLiteral("LED"), {}), nullptr);
    g.Generator.ConstraintDocument = &document;
    // The only value of this record is empty. The record itself is still written, which is why the
    // Part group reads back with nothing after its colon.
    g.Generator.AddConstraintRecord(eIdPart, QStringLiteral("TPX200-FT64"),
                                    {{QStringLiteral("FPGA_SLEW"), QString()}});
    g.Generator.AddConstraintRecord(eIdPort, QStringLiteral("LED"),
                                    {{QStringLiteral("FPGA_PINNUM"), QStringLiteral("C4")},
                                     {QStringLiteral("FPGA_IOSTANDARD"), QString()},
                                     {QStringLiteral("FPGA_DRIVE"), QStringLiteral("12")}});
    // The first call writes the queued records and reports true. It also empties the queue, so the
    // second call has nothing to do and reports false.
    EXPECT_TRUE(g.Generator.ExecuteConstraintChanges());
    EXPECT_FALSE(g.Generator.ExecuteConstraintChanges());
    // Reads the file again, so the groups compared below come from what was written and not from
    // records held in memory.
    document.Refresh();
    // The change order writes the records in its own order, the values sorted by name.
    EXPECT_EQ(constraint_testing::TConstraintProject::Groups(document).join(u'\n').toStdString(),
              "Part TPX200-FT64 line 3:\nPort LED line 2: FPGA_DRIVE=12 FPGA_PINNUM=C4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The raw bytes are searched as well, since a reader that skips empty values would hide them
    // if they had been written.
    EXPECT_TRUE(written.contains("TargetId=LED")) << written.toStdString();
    EXPECT_FALSE(written.contains("FPGA_IOSTANDARD") || written.contains("FPGA_SLEW"))
        << written.toStdString();
}

TEST(ProjectGenerator, AnExistingFileIsOpenedNeverReplaced) {
    TGeneratorProject g;
    TProject& project = g.Fpga.Project();
    const QByteArray text = "Record=Constraint|TargetKind=Port|TargetId=LED|FPGA_PINNUM=C4\r\n";
    const QString existing = testing_support::WriteFile(g.Folder + QStringLiteral("/Kept.Constraint"), text);
    InterfacePtr<IServerDocument> opened =
        OpenOrCreateGeneratedDocument(&project, existing, QStringLiteral("Constraint"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetFileName(), existing);
    // The fake client logs each opening as the document kind, a space and the path, so one equal
    // entry proves one opening with the right kind.
    EXPECT_EQ(g.Env.Client->Opened, QStringList{QStringLiteral("Constraint ") + existing});
    // Opening also lists the file in the project, which did not have it before.
    EXPECT_NE(project.FindDocumentByPath(existing), nullptr);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte with the text written at the start, so a rewrite with other content
    // would show here.
    EXPECT_EQ(file.readAll(), text);
    // Open already: the same document, not opened again.
    EXPECT_EQ(OpenOrCreateGeneratedDocument(&project, existing, QStringLiteral("Constraint")).Get(),
              opened.Get());
    EXPECT_EQ(g.Env.Client->Opened.size(), 1);
    // A listed file that is gone leaves the project; without the editor's kind no new one.
    const QString gone = g.Folder + QStringLiteral("/Gone.Constraint");
    project.AddSourceDocument(gone);
    ASSERT_NE(project.FindDocumentByPath(gone), nullptr);
    // The result is null, yet the stale entry is still taken out of the project, as the next check
    // shows.
    EXPECT_FALSE(OpenOrCreateGeneratedDocument(&project, gone, QStringLiteral("Constraint")));
    EXPECT_EQ(project.FindDocumentByPath(gone), nullptr);
}

TEST(ProjectGenerator, SavingMakesTheFolderAndFileThenSendsTheSaveProcess) {
    TGeneratorProject g;
    const QString path = g.Folder + QStringLiteral("/New/Top.SchDoc");
    auto* document = new fake_editors::TFakeServerDocument(path, QStringLiteral("SCH"));
    // Holds a reference for the whole test, so the raw pointer can still be read after the saves.
    const InterfacePtr<IServerDocument> held(document);
    // A null document is ignored: no process is sent.
    g.Generator.SaveGeneratedDocument(nullptr);
    EXPECT_TRUE(g.Env.Client->Processes.isEmpty());
    g.Generator.SaveGeneratedDocument(held);
    EXPECT_TRUE(QFileInfo(path).isFile());
    // The generator only makes an empty file. Its content is left to the save process, which the
    // fake client records here without writing anything.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // The process text below names no path, so focus is what tells which document is meant.
    EXPECT_TRUE(document->Focused);
    ASSERT_EQ(g.Env.Client->Processes.size(), 1);
    EXPECT_EQ(g.Env.Client->Processes.front().trimmed(),
              QStringLiteral("Atlasdesk:SaveObject SaveMode=Standard|ObjectKind=Document|FileFormat="));
    // A project the workspace does not have is not saved.
    g.Generator.SaveGeneratedProject(held);
    EXPECT_EQ(g.Env.Client->Processes.size(), 1);
}

TEST(ProjectGenerator, AGeneratedSheetCarriesItsMark) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder board;
    TSourceDocument& generated = board.Sheet(QStringLiteral("FPGA.SchDoc"));
    TSourceDocument& drawn = board.Sheet(QStringLiteral("Power.SchDoc"));
    // The mark is a document parameter with this name; its value here is the name of the FPGA
    // project.
    generated.AddParameter(cGeneratedFromFPGAProject, QStringLiteral("Fpga.PrjFpg"));
    EXPECT_TRUE(IsGeneratedSheet(&generated));
    EXPECT_FALSE(IsGeneratedSheet(&drawn));
    // Null is a valid argument and counts as not generated, so callers need no check of their own.
    EXPECT_FALSE(IsGeneratedSheet(nullptr));
}

} // namespace
