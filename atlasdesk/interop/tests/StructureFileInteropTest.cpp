// The structure file as two modules meet it: written by the workspace's projects, read by
// the devices view.
#include <gtest/gtest.h>

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "gatecraft/model/ProjectLink.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

// Three records are written and a query for one kind must bring back two, in the order they were
// added. The é and the backslash in the values check that text survives the trip between the two
// modules.
TEST(StructureFileInterop, TheDevicesViewReadsTheRecordsAProjectWrote) {
    TProject project;
    project.FullPath = testing_support::MakeTempDir() + QStringLiteral("/Board.PrjPcb");
    TProjectStructure& structure = project.ProjectStructure();
    TProjectStructureItem* fpga = structure.AddItem(QStringLiteral("FPGA_COMPONENT"));
    fpga->SetParameter(QStringLiteral("DocumentName"), QStringLiteral("Café.SchDoc"));
    fpga->SetParameter(QStringLiteral("SubProjectPath"), QStringLiteral("fpga\\Top.PrjFpg"));
    structure.AddItem(QStringLiteral("SheetSymbol"))
        ->SetParameter(QStringLiteral("FileName"), QStringLiteral("a;b"));
    structure.AddItem(QStringLiteral("FPGA_COMPONENT"))
        ->SetParameter(QStringLiteral("Designator"), QStringLiteral("U2"));
    // The reader is given only the project's path, so the records must be on disk before it runs.
    structure.Save();
    EXPECT_EQ(gatecraft::StructureFilePath(project.FullPath), structure.GetFileName());

    // The kind is asked for in lower case and still has to match FPGA_COMPONENT, while the
    // SheetSymbol record stays out.
    const QStringList records =
        gatecraft::ReadStructureRecords(project.FullPath, QStringLiteral("fpga_component"));
    // An assertion, because the lines below index both records.
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("Record=FPGA_COMPONENT|DocumentName=Café.SchDoc|")))
        << records[0].toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral("SubProjectPath=fpga\\Top.PrjFpg")));
    EXPECT_TRUE(records[1].contains(QStringLiteral("Designator=U2")));
}
