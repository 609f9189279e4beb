// A footprint library in a KiCad board project in the running program: one of the demo's
// ".kicad_mod" files (its folder, "pic_programmer_fp.pretty", is the library) is added to a copy
// of the demo project, which is compiled, and the library document too; the installed PCB editor
// module opens the library, the
// workspace reads a part per footprint with a pin per pad, and neither a message box nor the
// Messages panel says the document was not loaded; a pad edited through the PCB interfaces and
// saved by "Save" of the library's menu in the Projects panel is read by KiCad's FootprintLoad,
// after edits stepped back and forward through the library's history.
// Run in child processes, so that the host's modules are loaded by each run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ServerModule.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_kicad_footprint_library_test {

// Closes each message box the run shows, keeping its text.
class TBoxes {
public:
    TBoxes() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Shown << box->text().simplified();
                    box->done(QMessageBox::Ok);
                }
        });
        FTimer.start(50);
    }
    QStringList Shown;

private:
    QTimer FTimer;
};

InterfacePtr<IProject> DemoProject() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (workspace->DM_Projects(i)->DM_ProjectFileName() == QLatin1String("PicProgrammer.PrjPcb"))
            return workspace->DM_Projects(i);
    return nullptr;
}

// "RV2X4: 1 2 3" for each component of the project's document of the path.
QStringList ComponentsOf(IProject& Project, const QString& Path) {
    QStringList components;
    const InterfacePtr<IDocument> document = Project.DM_GetDocumentFromPath(Path);
    if (!document) return {QStringLiteral("no document")};
    for (int c = 0; c < document->DM_ComponentCount(); ++c) {
        const InterfacePtr<IComponent> component = document->DM_Components(c);
        QString text = component->DM_LogicalDesignator() + u':';
        for (int p = 0; p < component->DM_PinCount(); ++p)
            text += u' ' + component->DM_Pins(p)->DM_PinNumber();
        components << text;
    }
    return components;
}

} // namespace host_kicad_footprint_library_test

using namespace host_kicad_footprint_library_test;

TEST(HostKicadFootprintLibraryChild, DISABLED_AFootprintLibraryInTheProjectCompilesThroughThePcbEditor) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString library = demo.Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/RV2X4.kicad_mod");
    ASSERT_TRUE(QFileInfo::exists(library));

    TBoxes boxes;
    host_driver::TWorkspaceHost host({demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk")});
    const InterfacePtr<IProject> project = DemoProject();
    ASSERT_TRUE(project);
    project->DM_AddSourceDocument(library);
    // The project compiled, then the library itself ("Compile Document" of its menu).
    ASSERT_TRUE(project->DM_Compile());
    host.Send("Atlasdesk:Compile", QStringLiteral("ObjectKind=Document|DocumentPath=") + library);
    QApplication::processEvents();

    // The library's footprints, each with its pads as pins; the socket's two mounting holes, of
    // one pad name, are one pin of its compiled component.
    QString pins40;
    for (int i = 1; i <= 40; ++i)
        pins40 += u' ' + QString::number(i);
    EXPECT_EQ(ComponentsOf(*project, library).join(u'\n').toStdString(),
              QStringLiteral("40tex-Ell600:%1 HOLE\nRV2X4: 1 2 3").arg(pins40).toStdString());
    // Only the devices view, which this run starts without its JTAG library, says more.
    boxes.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(boxes.Shown.join(u'\n').toStdString(), "");

    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* entry = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"));
    ASSERT_TRUE(entry);
    entry->trigger();
    rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
    ASSERT_TRUE(messages);
    auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
    ASSERT_TRUE(tree);
    QStringList rows;
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        rows << tree->model()->index(r, 0).data().toString() + u' ' +
                    tree->model()->index(r, 3).data().toString();
    EXPECT_EQ(rows.filter(QLatin1String("not loaded")).join(u'\n').toStdString(), "");
    EXPECT_EQ(rows.filter(QLatin1String("pic_programmer_fp")).join(u'\n').toStdString(), "");

    // The project with its library, the Navigator with the library's footprints, and the
    // messages beside them.
    rackmere::TServerViewPanelForm* projects = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    rackmere::TServerViewPanelForm* navigator = host_panels::ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    projects->resize(340, 520);
    navigator->resize(360, 520);
    messages->resize(560, 520);
    QApplication::processEvents();
    QTreeView* documents = host_panels::List(navigator, "Tree_Documents");
    QTreeView* instances = host_panels::List(navigator, "Tree_Instances");
    ASSERT_TRUE(documents && instances);
    EXPECT_TRUE(host_panels::ClickRow(documents, QStringLiteral("RV2X4.kicad_mod")))
        << host_panels::Rows(documents).join(u'|').toStdString();
    QApplication::processEvents();
    EXPECT_EQ(host_panels::Rows(instances).join(u'|').toStdString(),
              "40tex-Ell600 40tex-Ell600 Component|RV2X4 RV2X4 Component");
    QImage picture(1260, 520, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, projects->grab());
        painter.drawPixmap(340, 0, navigator->grab());
        painter.drawPixmap(700, 0, messages->grab());
    }
    QDir().mkpath(testing_support::ScreenshotsDir());
    ASSERT_TRUE(
        picture.save(testing_support::ScreenshotsDir() + QStringLiteral("/footprint-library-compiled.png")));
}

// The footprint's pad of that number, through the PCB interfaces.
InterfacePtr<IPCB_Pad> PadNumbered(IPCB_LibComponent& Footprint, const QString& Number) {
    InterfacePtr<IPCB_AbstractIterator> members;
    if (Supports(Footprint.GroupIterator_Create(), members))
        for (InterfacePtr<IPCB_Primitive> m = members->FirstPCBObject(); m; m = members->NextPCBObject())
            if (InterfacePtr<IPCB_Pad> pad; Supports(m, pad) && pad->GetState_Name() == Number) return pad;
    return nullptr;
}

TEST(HostKicadFootprintLibraryChild, DISABLED_APadEditSavedFromTheProjectsPanelIsReadByKicad) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString folder = demo.Folder + QStringLiteral("/libs/pic_programmer_fp.pretty");
    const QString library = folder + QStringLiteral("/RV2X4.kicad_mod");
    ASSERT_TRUE(QFileInfo::exists(library));

    TBoxes boxes;
    host_driver::TWorkspaceHost host({demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk")});
    const InterfacePtr<IProject> project = DemoProject();
    ASSERT_TRUE(project);
    project->DM_AddSourceDocument(library);
    host.Send("Atlasdesk:Compile", QStringLiteral("ObjectKind=Document|DocumentPath=") + library);
    QApplication::processEvents();

    // Pad 2 renamed "W", as a script does it.
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    if (!ServerOfModule<IPCB_ServerInterface>(client.Get(), QStringLiteral("PCB")))
        client->StartServer(QStringLiteral("PCB"));
    const InterfacePtr<IPCB_ServerInterface> server =
        ServerOfModule<IPCB_ServerInterface>(client.Get(), QStringLiteral("PCB"));
    ASSERT_TRUE(server) << "the PCB editor module runs";
    const InterfacePtr<IPCB_Library> footprints = server->GetPCBLibraryByPath(folder);
    ASSERT_TRUE(footprints);
    const InterfacePtr<IPCB_LibComponent> footprint = footprints->GetComponentByName(QStringLiteral("RV2X4"));
    ASSERT_TRUE(footprint);
    const InterfacePtr<IPCB_Pad> pad = PadNumbered(*footprint, QStringLiteral("2"));
    ASSERT_TRUE(pad);

    // Edits the library's history steps back and forward, as a script's DoUndo and DoRedo:
    // a bracket of a pad's move and the footprint's description, then a pad taken off.
    const InterfacePtr<IPCB_Board> board = footprints->GetState_Board();
    ASSERT_TRUE(board);
    const int32_t x = pad->GetState_XLocation();
    const QString description = footprint->GetState_Description();
    board->NewUndo();
    pad->SetState_XLocation(x + 100000);
    footprint->SetState_Description(QStringLiteral("moved"));
    board->EndUndo();
    const InterfacePtr<IPCB_Pad> third = PadNumbered(*footprint, QStringLiteral("3"));
    ASSERT_TRUE(third);
    footprint->RemovePCBObject(InterfacePtr<IPCB_Primitive>(third));
    EXPECT_FALSE(PadNumbered(*footprint, QStringLiteral("3")));
    board->DoUndo();
    EXPECT_TRUE(PadNumbered(*footprint, QStringLiteral("3"))) << "the pad taken off is back";
    EXPECT_EQ(pad->GetState_XLocation(), x + 100000);
    board->DoUndo();
    EXPECT_EQ(pad->GetState_XLocation(), x);
    EXPECT_EQ(footprint->GetState_Description(), description);
    board->DoRedo();
    EXPECT_EQ(pad->GetState_XLocation(), x + 100000);
    EXPECT_EQ(footprint->GetState_Description(), QStringLiteral("moved"));
    board->DoUndo();
    EXPECT_EQ(pad->GetState_XLocation(), x);

    pad->SetState_Name(QStringLiteral("W"));
    ASSERT_TRUE(testing_support::ReadFile(library).contains("(pad \"2\" thru"))
        << "nothing is written before the save";

    // Saved as a user saves it: "Save" of the library's menu in the Projects panel.
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("RV2X4.kicad_mod"));
    ASSERT_TRUE(node.isValid()) << host_panels::Captions(tree).join(u'\n').toStdString();
    bool chosen = false;
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Save"), QString(), &chosen);
    EXPECT_TRUE(chosen);
    boxes.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(boxes.Shown.join(u'\n').toStdString(), "") << "the save asks and refuses nothing";
    // What is saved is no step to go back on.
    board->DoUndo();
    EXPECT_EQ(pad->GetState_Name(), QStringLiteral("W"));

    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_library_pads.py",
                                                    {folder, QStringLiteral("RV2X4")}, read, errors);
    if (status == 3) GTEST_SKIP() << "KiCad's pcbnew module is not here: " << errors.toStdString();
    ASSERT_EQ(status, 0) << errors.toStdString();
    EXPECT_EQ(read.toStdString(), "1 thru circle 0,0 2.032x2.032 1.27 0\n"
                                  "W thru circle 10.16,2.54 2.032x2.032 1.27 0\n"
                                  "3 thru circle 0,5.08 2.032x2.032 1.27 0");
}

TEST(HostKicadFootprintLibraryRun, APadEditSavedFromTheProjectsPanelIsReadByKicadInTheRunningProgram) {
    host_driver::RunChildScenario(QStringLiteral("HostKicadFootprintLibraryChild.DISABLED_"
                                                 "APadEditSavedFromTheProjectsPanelIsReadByKicad"),
                                  QString());
}

TEST(HostKicadFootprintLibraryRun, AFootprintLibraryInTheProjectCompilesInTheRunningProgram) {
    host_driver::RunChildScenario(QStringLiteral("HostKicadFootprintLibraryChild.DISABLED_"
                                                 "AFootprintLibraryInTheProjectCompilesThroughThePcbEditor"),
                                  QString());
}
