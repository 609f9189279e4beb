// The workbench following the projects the workspace opens and closes: an FPGA project
// opening gets a project link, which a hard device without one takes when the project has a
// configuration for it; the project closing drops the link and frees the device.
#include <gtest/gtest.h>

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/tests/DesignFixture.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/idl/DocumentInterfacesStubs.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

class WorkbenchDocumentEvents : public DesignFixture {
protected:
    // A hard device of that name on the virtual port, linked to nothing.
    InterfacePtr<IDeviceLink_Hard> AddHard(const QString& AName) {
        const auto port = QueryInterfacePtr<IKorvoPort_Internal>(Workbench->GetKorvoPort(0).Get());
        InterfacePtr<IDeviceLink_Hard> link(new TDeviceLink_Hard(port.Get(), AName, nullptr, QString()));
        port->AddHardDevice(InterfacePtr<IDeviceLink_Internal>(link.Get()));
        return link;
    }
};

} // namespace

TEST_F(WorkbenchDocumentEvents, OpeningAnFpgaProjectLinksItsDeviceAndClosingItFreesTheDevice) {
    const QString path = QStringLiteral("/design/board.PrjFpg");
    AddProject(path, {{"Other", "FPGA_A2"}, {"Board", "FPGA_A"}});
    const auto fpga = AddHard("FPGA_A");
    const auto other = AddHard("FPGA_C");

    Announce(cDocumentOpening, path);
    ASSERT_EQ(Workbench->GetProjectLinkCount(), 1);
    EXPECT_EQ(Workbench->GetProjectLink(0)->GetProjectFullPath(), path);
    ASSERT_TRUE(fpga->GetProjectLink());
    EXPECT_EQ(fpga->GetProjectLink().Get(), Workbench->GetProjectLink(0).Get());
    EXPECT_EQ(fpga->GetConfiguration(), "Board");
    EXPECT_FALSE(other->GetProjectLink()) << "no configuration targets it";
    // Announced again, the project keeps its one link.
    Announce(cDocumentOpening, path);
    EXPECT_EQ(Workbench->GetProjectLinkCount(), 1);

    Announce(cDocumentBeforeClose, path);
    EXPECT_EQ(Workbench->GetProjectLinkCount(), 0);
    EXPECT_FALSE(fpga->GetProjectLink());
    EXPECT_EQ(fpga->GetConfiguration(), "");
}

TEST_F(WorkbenchDocumentEvents, ClosingAProjectMovesItsDeviceToAnotherOpenProjectThatFits) {
    AddProject("/design/first.PrjFpg", {{"One", "FPGA_A"}});
    AddProject("/design/second.PrjFpg", {{"Two", "FPGA_A"}});
    const auto fpga = AddHard("FPGA_A");
    Announce(cDocumentOpening, "/design/first.PrjFpg");
    Announce(cDocumentOpening, "/design/second.PrjFpg");
    ASSERT_EQ(Workbench->GetProjectLinkCount(), 2);
    ASSERT_TRUE(fpga->GetProjectLink());
    EXPECT_EQ(fpga->GetProjectLink()->GetProjectFullPath(), "/design/first.PrjFpg") << "the first to open";

    Announce(cDocumentBeforeClose, "/design/first.PrjFpg");
    ASSERT_TRUE(fpga->GetProjectLink());
    EXPECT_EQ(fpga->GetProjectLink()->GetProjectFullPath(), "/design/second.PrjFpg");
    EXPECT_EQ(fpga->GetConfiguration(), "Two");
}

TEST_F(WorkbenchDocumentEvents, OtherDocumentsEventsAndProjectsNotOpenChangeNothing) {
    const QString path = QStringLiteral("/design/board.PrjFpg");
    AddProject(path, {{"Board", "FPGA_A"}});
    const auto fpga = AddHard("FPGA_A");
    struct Case {
        int32_t Code;
        const char* Path;
        const char* Kind;
    };
    const Case cases[] = {
        {cDocumentOpening, "/design/board.PrjFpg", "SCH"},
        {cDocumentOpening, "/design/board.PrjFpg", ""},
        {cDocumentOpening, "/design/closed.PrjFpg", "FPGAPROJECT"},
        {cDocumentCompiled, "/design/board.PrjFpg", "FPGAPROJECT"},
        {cDocumentBeforeClose, "/design/board.PrjFpg", "FPGAPROJECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Announce(c.Code, QString::fromLatin1(c.Path), QString::fromLatin1(c.Kind));
        EXPECT_EQ(Workbench->GetProjectLinkCount(), 0);
        EXPECT_FALSE(fpga->GetProjectLink());
    }
}

// Save As of a project of each kind: the link that held the old name (in any case) takes the
// new one, and an FPGA project's device stays with it; a rename of another file moves nothing.
TEST_F(WorkbenchDocumentEvents, ARenamedProjectsLinkTakesTheNewName) {
    struct Case {
        const char* Kind;
    };
    const Case cases[] = {{"FPGAPROJECT"}, {"EMBEDDEDPROJECT"}, {"PCBPROJECT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const QString kind = QString::fromLatin1(c.Kind);
        const QString old = QStringLiteral("/design/") + kind + QStringLiteral(".Prj");
        const QString renamed = QStringLiteral("/design/Renamed ") + kind + QStringLiteral(".Prj");
        AddProject(old, {{"Board", "FPGA_A"}});
        const auto fpga = AddHard("FPGA_A");
        Announce(cDocumentOpening, old, kind);
        const bool board = kind == "PCBPROJECT";
        const auto linkPath = [&] {
            if (board)
                return Workbench->GetPCBProjectLinkCount() == 1
                           ? Workbench->GetPCBProjectLink(0)->GetProjectFullPath()
                           : QString();
            return Workbench->GetProjectLinkCount() == 1 ? Workbench->GetProjectLink(0)->GetProjectFullPath()
                                                         : QString();
        };
        ASSERT_EQ(linkPath(), old);

        // The workspace knows the project by its new name when the rename is announced.
        Workspace->Projects.clear();
        AddProject(renamed, {{"Board", "FPGA_A"}});
        const auto rename = [&](const QString& AFrom) {
            Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(
                TDocumentNotification::CreateForRename(
                    cDocumentNameChanging,
                    InterfacePtr<IServerDocument>(new TAnnouncedDocument(renamed, kind)), AFrom)
                    .Get()));
        };
        rename(QStringLiteral("/design/Other.Prj"));
        // A PCB project link names only a project open under its path.
        EXPECT_EQ(linkPath(), board ? QString() : old) << "another file's rename";
        rename(old.toUpper());
        EXPECT_EQ(linkPath(), renamed);
        if (kind == "FPGAPROJECT") {
            ASSERT_TRUE(fpga->GetProjectLink());
            EXPECT_EQ(fpga->GetProjectLink()->GetProjectFullPath(), renamed);
            EXPECT_EQ(fpga->GetProject().Get(), Workspace->Projects.back().Get());
            EXPECT_EQ(fpga->GetConfiguration(), "Board");
        }
        Announce(cDocumentBeforeClose, renamed, kind);
        EXPECT_EQ(linkPath(), QString()) << "closed under its new name";
        Workspace->Projects.clear();
    }
}
