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

class TAnnouncedDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TAnnouncedDocument(QString AFileName, QString AKind)
        : FFileName(std::move(AFileName))
        , FKind(std::move(AKind)) {}
    QString GetFileName() override { return FFileName; }
    QString GetKind() override { return FKind; }

private:
    QString FFileName, FKind;
};

class WorkbenchDocumentEvents : public DesignFixture {
protected:
    void Announce(int32_t ACode, const QString& APath, const QString& AKind = QStringLiteral("FPGAPROJECT")) {
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(new TDocumentNotification(
            ACode, InterfacePtr<IServerDocument>(new TAnnouncedDocument(APath, AKind)))));
    }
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
