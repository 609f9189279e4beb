// Rackmere with its real modules: an FPGA project opened in the workspace appears in the
// devices view's cores tree, whose cores find their schematic through the project the
// runtime's GetWorkspace hands out (the workspace module's own export). A board project
// heads the tree with its FPGA components, each carrying the FPGA project it stands for;
// closing the board lets that FPGA project stand on its own again.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace {

// Two scenarios write small project files and their structure files to a temporary folder, open
// them in a driver host and read the devices view's cores tree row by row. The tree fills while
// events run, so the tests poll with lookups by text that accept a null tree or parent and can
// therefore be nested before the rows exist. The file extensions are created before the host and
// freed after it is gone, which is why the host lives in an inner block. The board scenario also
// runs one script per language over the same links and compares the texts they show. Each scenario
// is a disabled test that a plain one starts by name.
QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; Parent && i < Parent->childCount(); ++i)
        if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
}

// The tree is searched by object name below every top-level window, and the first match wins.
// Until the devices view has made it the result is null, which the row lookups take as "no row
// yet".
QTreeWidget* CoresTree() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* tree = window->findChild<QTreeWidget*>(u"Grid_KorvoCores"_qs)) return tree;
    return nullptr;
}

// Only rows without a parent are compared, by the text of their first column. The board test
// relies on this to tell an FPGA project standing on its own from the same project listed under a
// component.
QTreeWidgetItem* TopRow(QTreeWidget* Tree, const QString& Text) {
    for (int i = 0; Tree && i < Tree->topLevelItemCount(); ++i)
        if (Tree->topLevelItem(i)->text(0) == Text) return Tree->topLevelItem(i);
    return nullptr;
}

// The devices view's project links as a script lists them: each FPGA project link's path,
// core count, first core and first instrument-list core; each board link's component count,
// first component, its sub-project, that project's link and whether the board holds it.
const std::pair<const char*, const char*> cProjectLinkScripts[] = {
    {"Links.pas", R"(procedure Main;
var W, L, B, C, I, R;
begin
  W := GetKorvoWorkbench;
  R := '';
  for I := 0 to W.ProjectLinkCount - 1 do
  begin
    L := W.ProjectLinks[I];
    R := R + L.GetProjectFullPath + ' ' + IntToStr(L.GetKorvoCoreCount_All) + ' ' +
         L.KorvoCores_All[0].GetComponentDesignator + ' ' + L.KorvoCores_Instrument[0].GetLibraryReference + ';';
  end;
  for I := 0 to W.PCBProjectLinkCount - 1 do
  begin
    B := W.PCBProjectLinks[I];
    C := B.GetSchComponentLink(0);
    R := R + IntToStr(B.GetSchComponentLinkCount) + ' ' + C.GetComponentDesignator + ' ' + C.GetSubProjectPath + ' ' +
         C.GetProjectLink.GetProjectFullPath;
    if B.ContainsProjectLink(C.GetProjectLink) then R := R + ' yes;' else R := R + ' no;';
  end;
  ShowInfo(R, 'pas');
end;
)"},
    {"Links.vbs",
     "Sub Main\r\n"
     "  Set W = GetKorvoWorkbench\r\n"
     "  R = \"\"\r\n"
     "  For I = 0 To W.ProjectLinkCount - 1\r\n"
     "    Set L = W.ProjectLinks(I)\r\n"
     "    R = R & L.GetProjectFullPath & \" \" & L.GetKorvoCoreCount_All & \" \" & "
     "L.KorvoCores_All(0).GetComponentDesignator & \" \" & "
     "L.KorvoCores_Instrument(0).GetLibraryReference & \";\"\r\n"
     "  Next\r\n"
     "  For I = 0 To W.PCBProjectLinkCount - 1\r\n"
     "    Set B = W.PCBProjectLinks(I)\r\n"
     "    Set C = B.GetSchComponentLink(0)\r\n"
     "    R = R & B.GetSchComponentLinkCount & \" \" & C.GetComponentDesignator & \" \" & "
     "C.GetSubProjectPath & \" \" & C.GetProjectLink.GetProjectFullPath\r\n"
     "    If B.ContainsProjectLink(C.GetProjectLink) Then R = R & \" yes;\" Else R = R & \" no;\"\r\n"
     "  Next\r\n"
     "  ShowInfo R, \"vbs\"\r\n"
     "End Sub\r\n"},
    {"Links.js", "function Main() {\n"
                 "  var W = GetKorvoWorkbench();\n"
                 "  var R = '';\n"
                 "  for (var I = 0; I < W.ProjectLinkCount; I++) {\n"
                 "    var L = W.ProjectLinks(I);\n"
                 "    R += L.GetProjectFullPath() + ' ' + L.GetKorvoCoreCount_All() + ' ' +\n"
                 "         L.KorvoCores_All(0).GetComponentDesignator() + ' ' +\n"
                 "         L.KorvoCores_Instrument(0).GetLibraryReference() + ';';\n"
                 "  }\n"
                 "  for (var I = 0; I < W.PCBProjectLinkCount; I++) {\n"
                 "    var B = W.PCBProjectLinks(I);\n"
                 "    var C = B.GetSchComponentLink(0);\n"
                 "    R += B.GetSchComponentLinkCount() + ' ' + C.GetComponentDesignator() + ' ' +\n"
                 "         C.GetSubProjectPath() + ' ' + C.GetProjectLink().GetProjectFullPath() +\n"
                 "         (B.ContainsProjectLink(C.GetProjectLink()) ? ' yes;' : ' no;');\n"
                 "  }\n"
                 "  ShowInfo(R, 'js');\n"
                 "}\n"},
};

} // namespace

// Disabled for ordinary runs; the test after it starts it by its full name.
TEST(HostCoresTreeChild, DISABLED_AnOpenedFPGAProjectsCoresFindTheirSchematicThroughTheWorkspace) {
    const QString folder = testing_support::MakeTempDir(u"soc"_qs);
    // The sheet's content is a mere "x". What the checks below need from it is its name and its
    // place among the project's documents.
    testing_support::WriteFile(folder + u"/Top.SchDoc"_qs, "x");
    const QString project = testing_support::WriteFile(
        folder + u"/Soc.PrjFpg"_qs, "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
    // The structure file lies beside the project and carries its name with "Structure" added. The
    // records say "top.schdoc" while the project lists "Top.SchDoc"; the tree is expected to show
    // the project's spelling, so the match has to ignore case.
    testing_support::WriteFile(folder + u"/Soc.PrjFpgStructure"_qs,
                               "Record=KORVO_CORE|KORVO_CORE=Processor_OCDS|ComponentDesignator=U3|"
                               "LibraryReference=MRW3000|KORVO_JTAG_INDEX=1|DocumentName=top.schdoc\n"
                               // A logic analyser: its type comes from the capture width of
                               // its configuration, whatever its record's reference says.
                               "Record=KORVO_CORE|KORVO_CORE=Instrument|ConfiguratorName=LogicAnalyser|"
                               "ComponentDesignator=U4|LibraryReference=LAX8|KORVO_JTAG_INDEX=2|"
                               "DocumentName=top.schdoc|ConfigurationParameters=CaptureWidth[32]{}"
                               "MemorySize[4K]{}Set0[Bus]{}Set0_Signal0[DATA(7:0)]\n");

    // This comes before the host is built and its counterpart after the inner block has destroyed
    // the host, so the extensions outlive everything that runs in it.
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed({project});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace) << "the runtime binds the workspace module's export";
        // The project must be known to the workspace before the view is looked at; otherwise a
        // missing row below would not tell which side failed.
        ASSERT_TRUE(workspace->DM_GetProjectFromPath(project));

        rackmere::MainForm()->ActionDevices->trigger();
        QTreeWidgetItem* row = nullptr;
        // The condition assigns the row as it tests it, so once the wait succeeds the pointer is
        // already set. Events are processed between tries, which lets the view fill its tree.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = TopRow(CoresTree(), u"Soc.PrjFpg"_qs)) != nullptr; },
                                    host_driver::cHostStartTimeout))
            << "the devices view lists the opened FPGA project";
        QTreeWidgetItem* core = Child(row, u"U3"_qs);
        ASSERT_TRUE(core);
        EXPECT_EQ(core->text(1), u"MRW3000"_qs);
        EXPECT_EQ(core->text(2), u"Top.SchDoc"_qs)
            << "the core's schematic, found among the project's documents";
        EXPECT_EQ(core->text(3), folder);
        QTreeWidgetItem* analyser = Child(row, u"U4"_qs);
        ASSERT_TRUE(analyser);
        // The record's reference says LAX8, but its CaptureWidth[32] makes the shown type LAX32.
        EXPECT_EQ(analyser->text(1), u"LAX32"_qs);
        EXPECT_EQ(analyser->text(2), u"Top.SchDoc"_qs);

        QTreeWidget* tree = CoresTree();
        // Size, visibility and a round of events come first so that the tree is laid out, both for
        // the picture and for the row's rectangle that the double click needs.
        tree->window()->resize(900, 600);
        tree->window()->show();
        QCoreApplication::processEvents();
        SaveScreenshot(*tree, u"HostCoresTree_FPGAProject"_qs);

        // A double click on the project's row opens the project's options.
        QString shown;
        // The watcher is set before the clicks that bring up the dialog. It accepts whichever
        // QDialog shows, notes the title while the window is still there, then closes it so that
        // no open dialog holds up the test.
        testing_support::TWhenWindowShows options(
            [](QWidget& AWindow) { return qobject_cast<QDialog*>(&AWindow) != nullptr; },
            [&](QWidget& AWindow) {
                shown = AWindow.windowTitle();
                AWindow.close();
            });
        tree->scrollToItem(row);
        // The rectangle is in the viewport's coordinates, so the mouse events go to the viewport
        // and not to the tree. Scrolling first makes sure that the row's centre can be hit.
        const QPoint at = tree->visualItemRect(row).center();
        // An item view takes a double click as a plain press unless the same item was pressed
        // before, so a single click goes first.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return options.Shown > 0; }, host_driver::cHostStartTimeout));
        // The title ends with the project's full path, which shows that the options belong to the
        // row that was clicked.
        EXPECT_EQ(shown, u"Options for FPGA Project "_qs + project);
    }
    rackmere::FileExtensions_Free();
}

TEST(HostCoresTree, TheDevicesViewsCoresTreeReadsAnFPGAProjectThroughTheWorkspace) {
    host_driver::RunChildScenario(
        u"HostCoresTreeChild.DISABLED_AnOpenedFPGAProjectsCoresFindTheirSchematicThroughTheWorkspace"_qs,
        QString());
}

// The counterpart for a board: three levels of rows are checked, then the scripts, then what
// closing the board does to the tree.
TEST(HostCoresTreeChild, DISABLED_ABoardProjectHeadsItsFPGAComponentsAndTheirProjects) {
    const QString root = testing_support::MakeTempDir(u"boardcores"_qs);
    // Board and FPGA project lie in sibling folders, so the sub-project path has to climb out of
    // the board's folder: "..\fpga\Soc.PrjFpg" taken from root/board gives root/fpga/Soc.PrjFpg.
    const QString boardFolder = root + u"/board"_qs;
    const QString fpgaFolder = root + u"/fpga"_qs;
    QDir().mkpath(boardFolder);
    QDir().mkpath(fpgaFolder);
    testing_support::WriteFile(boardFolder + u"/Sheet.SchDoc"_qs, "x");
    const QString board =
        testing_support::WriteFile(boardFolder + u"/Main.PrjPcb"_qs,
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Sheet.SchDoc\r\n");
    // The structure as the board's compile writes it: the component's document by its file
    // name, its sub-project relative to the board with the separators the project files carry.
    testing_support::WriteFile(boardFolder + u"/Main.PrjPcbStructure"_qs,
                               "Record=FPGA_COMPONENT|BaseComponentDesignator=U1|DocumentName=Sheet.SchDoc|"
                               "LibraryReference=FPGA_A|SubProjectPath=..\\fpga\\Soc.PrjFpg|Configuration=|"
                               "Description=|KorvoDeviceId=\n");
    testing_support::WriteFile(fpgaFolder + u"/Top.SchDoc"_qs, "x");
    const QString fpga =
        testing_support::WriteFile(fpgaFolder + u"/Soc.PrjFpg"_qs,
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
    // A single core keeps the script result short: the count is 1, and the first entry of both
    // core lists is this one.
    testing_support::WriteFile(fpgaFolder + u"/Soc.PrjFpgStructure"_qs,
                               "Record=KORVO_CORE|KORVO_CORE=Processor_OCDS|ComponentDesignator=U3|"
                               "LibraryReference=MRW3000|KORVO_JTAG_INDEX=1|DocumentName=top.schdoc\n");

    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        // Both projects are opened, so the FPGA project could have a top row of its own; the check
        // further down that it has none depends on this.
        host.Client().OpenDocumentsNamed({board, fpga});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace) << "the runtime binds the workspace module's export";
        ASSERT_TRUE(workspace->DM_GetProjectFromPath(board));

        rackmere::MainForm()->ActionDevices->trigger();
        QTreeWidgetItem* boardRow = nullptr;
        // The wait is for the deepest row needed, Main.PrjPcb then U1 then Soc.PrjFpg, because the
        // board's row may appear before its children. A level still missing gives null, and the
        // lookup passes that on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                boardRow = TopRow(CoresTree(), u"Main.PrjPcb"_qs);
                return boardRow && Child(Child(boardRow, u"U1"_qs), u"Soc.PrjFpg"_qs);
            },
            host_driver::cHostStartTimeout))
            << "the devices view lists the opened board project, its FPGA component and the "
               "component's FPGA project";
        EXPECT_EQ(boardRow->text(3), boardFolder);
        EXPECT_FALSE(TopRow(CoresTree(), u"Soc.PrjFpg"_qs))
            << "an FPGA project on a board stands under its component";
        QTreeWidgetItem* component = Child(boardRow, u"U1"_qs);
        EXPECT_EQ(component->text(1), u"FPGA_A"_qs);
        EXPECT_EQ(component->text(2), u"Sheet.SchDoc"_qs);
        QTreeWidgetItem* core = Child(Child(component, u"Soc.PrjFpg"_qs), u"U3"_qs);
        ASSERT_TRUE(core);
        EXPECT_EQ(core->text(1), u"MRW3000"_qs);
        EXPECT_EQ(core->text(2), u"Top.SchDoc"_qs);

        QTreeWidget* tree = CoresTree();
        tree->window()->resize(900, 600);
        tree->window()->show();
        QCoreApplication::processEvents();
        SaveScreenshot(*tree, u"HostCoresTree_BoardProject"_qs);

        // Scripts of each language walk the same links through their published properties
        // and operations: the FPGA project's cores, the board's component, the FPGA project
        // its relative sub-project path names, and the board's hold on that project's link.
        const QString expected = fpga + u" 1 U3 MRW3000;1 U1 "_qs + fpga + u' ' + fpga + u" yes;"_qs;
        host_driver::TShownDialogs dialogs;
        // The trace adds the script's file name to a failure, as the three passes share the same
        // checks.
        for (const auto& [file, text] : cProjectLinkScripts) {
            SCOPED_TRACE(file);
            const QString script = testing_support::WriteFile(root + u'/' + QLatin1String(file), text);
            // The dialogs are compared right after this call with no wait, so the command has to
            // have run the script to its end when it returns.
            host.SendCommand("Quillrun:RunScriptFile", u"FileName="_qs + script + u"|ProcName=Main"_qs);
            // A script passes its own extension as the second argument of ShowInfo, and that comes
            // first in the recorded text: for "Links.pas" the section after the dot is "pas",
            // giving "pas: " and then the expected line.
            EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(),
                      (QString::fromLatin1(file).section(u'.', 1) + u": "_qs + expected).toStdString());
            // Without this the next script's text would be joined to this one and the comparison
            // would fail.
            dialogs.Shown.clear();
        }

        // Closing the board drops its row; its FPGA project is then a top row of its own.
        const InterfacePtr<IClient> client = Client();
        ASSERT_TRUE(client);
        // The project file is itself a document of the client, so the board is closed like one,
        // found by its path.
        const InterfacePtr<IServerDocument> boardDocument = client->GetDocumentByPath(board);
        ASSERT_TRUE(boardDocument);
        client->CloseDocument(boardDocument);
        // Both changes have to hold at the same moment: the board's row gone and the FPGA project
        // at the top. The rows are looked up afresh by text, since the pointers fetched earlier
        // belong to the board's old branch.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !TopRow(CoresTree(), u"Main.PrjPcb"_qs) && TopRow(CoresTree(), u"Soc.PrjFpg"_qs); },
            host_driver::cHostStartTimeout));
    }
    // The host has gone with the end of the block above, so nothing of it is left to use the
    // extensions.
    rackmere::FileExtensions_Free();
}

// Starts the board scenario by its full name, which has to follow any renaming of that test.
TEST(HostCoresTree, TheDevicesViewsCoresTreeReadsABoardProjectThroughTheWorkspace) {
    host_driver::RunChildScenario(
        u"HostCoresTreeChild.DISABLED_ABoardProjectHeadsItsFPGAComponentsAndTheirProjects"_qs, QString());
}
