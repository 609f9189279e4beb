// The devices view's cores tree over a workspace of a board project and FPGA projects.
#include <QDir>
#include <QTreeWidget>

#include "gatecraft/forms/Form_KorvoWorkbench.h"
#include "gatecraft/model/PCBProjectLink.h"
#include "gatecraft/tests/DesignFixture.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/Screenshot.h"

namespace gatecraft_testing {
namespace {

using gatecraft::TKorvoWorkbenchForm;

QTreeWidgetItem* Child(QTreeWidgetItem* AParent, const QString& AText) {
    for (int i = 0; AParent && i < AParent->childCount(); ++i)
        if (AParent->child(i)->text(0) == AText) return AParent->child(i);
    return nullptr;
}

QTreeWidgetItem* TopRow(QTreeWidget* ATree, const QString& AText) {
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        if (ATree->topLevelItem(i)->text(0) == AText) return ATree->topLevelItem(i);
    return nullptr;
}

// The host's document kinds by file name, as the tree's pictures ask for them.
class TKindsClient : public TInterfacedObject<IClientStub> {
public:
    QString GetDocumentKindFromDocumentFileName(const QString& AFileName, bool) override {
        if (AFileName.endsWith(u".PrjFpg"_qs, Qt::CaseInsensitive)) return QStringLiteral("FPGAPROJECT");
        if (AFileName.endsWith(u".PrjPcb"_qs, Qt::CaseInsensitive)) return QStringLiteral("PCBPROJECT");
        return QString();
    }
};

class CoresTree : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        FPreviousClient = Client();
        SetClient(FClient.Get());
    }
    void TearDown() override {
        SetClient(FPreviousClient.Get());
        DesignFixture::TearDown();
    }

private:
    InterfacePtr<IClient> FClient{new TKindsClient};
    InterfacePtr<IClient> FPreviousClient;
};

TEST_F(CoresTree, BoardProjectsHoldTheirComponentsAndFPGAProjectsTheirCores) {
    QDir().mkpath(InDesign("board"));
    QDir().mkpath(InDesign("fpga"));
    const QString board = testing_support::WriteFile(InDesign("board/main.PrjPcb"), "x");
    testing_support::TFakeProject* boardProject = AddProject(board, {});
    const QString onBoard = testing_support::WriteFile(InDesign("fpga/a.PrjFpg"), "x");
    AddProject(onBoard, {});
    const QString alone = testing_support::WriteFile(InDesign("fpga/b.PrjFpg"), "x");
    testing_support::TFakeProject* aloneProject = AddProject(alone, {});
    WriteStructure(board, {"Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U1|LibraryReference=FPGA_A|"
                           "DocumentPath=" +
                           InDesign("board/sheet.SchDoc") + "|SubProjectPath=..\\fpga\\a.PrjFpg"});
    WriteStructure(onBoard, {CoreLine("P1", eKorvoCoreKind_Processor_OCDS, 1) + "|ChildCore=MEM1",
                             CoreLine("MEM1", eKorvoCoreKind_Memory_Program, 2),
                             CoreLine("I1", eKorvoCoreKind_Instrument, 3, "FRQCNT2")});
    WriteStructure(alone, {CoreLine("I2", eKorvoCoreKind_Instrument, 0, "TERMINAL")});
    const InterfacePtr<IProjectLink> onBoardLink = AddProjectLink(onBoard);
    AddProjectLink(alone);
    InterfacePtr<IPCBProjectLink_Internal> boardLink(new gatecraft::TPCBProjectLink(board));
    boardLink->ReloadComponents();
    Workbench->AddPCBProjectLink(InterfacePtr<IPCBProjectLink>(boardLink.Get()));

    TKorvoWorkbenchForm form;
    form.resize(1000, 1000);
    form.RebuildCoresGrid();
    QTreeWidget* tree = form.findChild<QTreeWidget*>(QStringLiteral("Grid_KorvoCores"));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "the board project, and the FPGA project on no board";
    QTreeWidgetItem* boardRow = TopRow(tree, QStringLiteral("main.PrjPcb"));
    ASSERT_TRUE(boardRow);
    EXPECT_EQ(boardRow->text(3), InDesign("board"));
    EXPECT_EQ(boardRow->background(0).color(), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(boardRow->font(0).bold());
    QTreeWidgetItem* component = Child(boardRow, QStringLiteral("U1"));
    ASSERT_TRUE(component);
    EXPECT_EQ(component->text(1), "FPGA_A");
    EXPECT_EQ(component->text(2), "sheet.SchDoc");
    // The component's FPGA project hangs under it, with its cores but not its memories.
    QTreeWidgetItem* fpgaRow = Child(component, QStringLiteral("a.PrjFpg"));
    ASSERT_TRUE(fpgaRow);
    EXPECT_TRUE(fpgaRow->isExpanded());
    ASSERT_EQ(fpgaRow->childCount(), 2);
    QTreeWidgetItem* processor = Child(fpgaRow, QStringLiteral("P1"));
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->text(1), "LIB_P1");
    ASSERT_TRUE(Child(processor, QStringLiteral("MEM1"))) << "a processor's child cores are listed under it";
    EXPECT_FALSE(Child(fpgaRow, QStringLiteral("MEM1")));
    EXPECT_EQ(Child(fpgaRow, QStringLiteral("I1"))->text(1), "FRQCNT2");
    QTreeWidgetItem* aloneRow = TopRow(tree, QStringLiteral("b.PrjFpg"));
    ASSERT_TRUE(aloneRow);
    ASSERT_TRUE(Child(aloneRow, QStringLiteral("I2")));

    // Each row stands for its object.
    InterfacePtr<IPCBProjectLink> boardObject;
    EXPECT_TRUE(Supports(form.CoresTreeObject(boardRow), boardObject));
    InterfacePtr<ISchComponentLink> componentObject;
    EXPECT_TRUE(Supports(form.CoresTreeObject(component), componentObject));
    InterfacePtr<IProjectLink> projectObject;
    ASSERT_TRUE(Supports(form.CoresTreeObject(fpgaRow), projectObject));
    EXPECT_EQ(projectObject.Get(), onBoardLink.Get());
    InterfacePtr<IKorvoCore> coreObject;
    EXPECT_TRUE(Supports(form.CoresTreeObject(processor), coreObject));

    // Choosing a project row makes its project the current one; a core row does not.
    tree->setCurrentItem(aloneRow);
    EXPECT_EQ(aloneProject->SetAsCurrent, 1);
    tree->setCurrentItem(boardRow);
    EXPECT_EQ(boardProject->SetAsCurrent, 1);
    tree->setCurrentItem(processor);
    EXPECT_EQ(aloneProject->SetAsCurrent + boardProject->SetAsCurrent, 2);

    form.show();
    SaveScreenshot(*form.Grid_KorvoCores, u"DevicesView_CoresTree"_qs);
}

} // namespace
} // namespace gatecraft_testing
