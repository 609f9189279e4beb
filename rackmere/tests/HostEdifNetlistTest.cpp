// The host with the real workspace module compiles a board project whose only source is an
// EDIF netlist: the flattened design read through the project's interfaces has the
// netlist's parts, pins and nets, also when its keywords are written in capitals; a netlist
// the parser rejects leaves an error message of the compile that says what was found where. Run in a child
// process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostNetTexts.h"
#include "testing/HostSchCompileClient.h"
#include "testing/HostTestSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/TwoResistorNetlist.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_edif_netlist {

const char* const cNetlist = testing_support::cTwoResistorNetlist;

QString WriteProject(const QString& Folder, const QByteArray& Netlist) {
    QDir().mkpath(Folder);
    testing_support::WriteFile(Folder + QStringLiteral("/Board.edf"), Netlist);
    return testing_support::WriteFile(Folder + QStringLiteral("/Board.PrjPcb"),
                                      "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Board.edf\r\n");
}

class HostEdifNetlist : public vfstest::HostFilesTest {};

} // namespace host_edif_netlist

using namespace host_edif_netlist;

TEST_F(HostEdifNetlist, DISABLED_ChildCompilesABoardProjectOfAnEdifNetlist) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString root = testing_support::MakeTempDir();

    const QString path = WriteProject(root + QStringLiteral("/Good"), cNetlist);
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_Compile(), -1);
    const InterfacePtr<IDocument> flattened = project->DM_DocumentFlattened();
    ASSERT_TRUE(flattened);
    // R2's second pin is on no net
    EXPECT_EQ(DocumentNetTexts(flattened), QStringList({">VIN R1-1", "R1-2 R2-1"}))
        << DocumentNetTexts(flattened).join(u'|').toStdString();
    EXPECT_EQ(flattened->DM_ComponentCount(), 2);

    const QString broken = WriteProject(root + QStringLiteral("/Broken"), "(edif board (edifVersion 2 0 0)");
    ASSERT_TRUE(workspace->DM_OpenProject(broken, false));
    const InterfacePtr<IProject> failed = workspace->DM_GetProjectFromPath(broken);
    ASSERT_TRUE(failed);
    failed->DM_Compile();
    QStringList messages;
    for (int32_t i = 0; i < failed->DM_ViolationCount(); ++i)
        messages << failed->DM_Violations(i)->DM_DetailString();
    // The file ends inside the construct: nothing was found where "(" of its next part belongs,
    // and the message says where.
    ASSERT_EQ(messages.filter(QStringLiteral("Board.edf")).size(), 1) << messages.join(u'\n').toStdString();
    const QString message = messages.filter(QStringLiteral("Board.edf")).front();
    EXPECT_TRUE(message.contains(QStringLiteral("Syntax Error - Found \"\"")) &&
                message.contains(QStringLiteral("Expected (")) && message.contains(QStringLiteral("Line: 1")))
        << message.toStdString();

    // Keywords in capitals read alike, and a view named NETLIST, written like a keyword, is
    // the same view wherever it is named: the netlist compiles to the same nets.
    const QString upper = WriteProject(root + QStringLiteral("/Upper"), QByteArray(cNetlist).toUpper());
    ASSERT_TRUE(workspace->DM_OpenProject(upper, false));
    const InterfacePtr<IProject> capitals = workspace->DM_GetProjectFromPath(upper);
    ASSERT_TRUE(capitals);
    ASSERT_EQ(capitals->DM_Compile(), -1);
    const InterfacePtr<IDocument> upperFlat = capitals->DM_DocumentFlattened();
    ASSERT_TRUE(upperFlat);
    EXPECT_EQ(DocumentNetTexts(upperFlat), QStringList({">VIN R1-1", "R1-2 R2-1"}))
        << DocumentNetTexts(upperFlat).join(u'|').toStdString();
}

TEST(HostEdifNetlistRun, ABoardProjectOfAnEdifNetlistCompilesThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEdifNetlist.DISABLED_ChildCompilesABoardProjectOfAnEdifNetlist"), QString());
}

// An EDIF netlist's node in the Projects panel has "Parse Tree...", which shows every
// construct of the file under the construct that holds it, with its values; a netlist that
// does not parse says where it stopped, and a document of another kind has no such entry.
TEST(HostEdifNetlistChild, DISABLED_TheProjectsPanelShowsANetlistsParseTree) {
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + QStringLiteral("/Board.edf"), cNetlist);
    testing_support::WriteFile(folder + QStringLiteral("/Broken.edf"), "(edif board (edifVersion 2 0 0)");
    testing_support::WriteFile(folder + QStringLiteral("/Notes.txt"), "two resistors\n");
    const QString project = testing_support::WriteFile(
        folder + QStringLiteral("/Board.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Board.edf\r\n[Document2]\r\n"
        "DocumentPath=Broken.edf\r\n[Document3]\r\nDocumentPath=Notes.txt\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    tree->expandAll();
    const QModelIndex netlist = host_panels::NodeOf(tree, QStringLiteral("Board.edf"));
    ASSERT_TRUE(netlist.isValid()) << host_panels::Captions(tree).join(u'\n').toStdString();

    // Each item as its depth in blanks and its caption.
    QStringList shown;
    bool chosen = false;
    {
        host_driver::TModalWindowUser user("EdifParseTreeForm", [&shown](QWidget& Form) {
            auto* nodes = Form.findChild<QTreeWidget*>(QStringLiteral("Tree_Nodes"));
            if (!nodes) return u"Button_Close"_qs;
            nodes->expandAll();
            const std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* Item, int Depth) {
                shown << QString(Depth, u' ') + Item->text(0);
                for (int i = 0; i < Item->childCount(); ++i)
                    walk(Item->child(i), Depth + 1);
            };
            for (int i = 0; i < nodes->topLevelItemCount(); ++i)
                walk(nodes->topLevelItem(i), 0);
            SaveScreenshot(Form, QStringLiteral("edif-parse-tree"));
            return u"Button_Close"_qs;
        });
        host_panels::ChooseFromMenu(tree, netlist, QStringLiteral("Parse Tree..."),
                                    QStringLiteral("edif-parse-tree-menu"), &chosen);
        QTest::qWaitFor([&user] { return user.Shown > 0; }, 20000);
        EXPECT_EQ(user.Shown, 1) << "the parse tree showed";
    }
    EXPECT_TRUE(chosen) << "the netlist's menu has the entry, enabled";
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), QStringLiteral("Edif Document=board"));
    const QString text = shown.join(u'\n');
    // A field's child shows the field's name, its values their prefixes; the items of a list
    // come under the list's name.
    EXPECT_TRUE(text.contains(QStringLiteral("\n Version\n  V1-2\n  V2-0\n  V3-0\n Level\n  Level-0\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n   Cells\n    Cell Name=RES\n     CellName\n      Identifier-RES\n"
                                             "     CellType\n      Kind-GENERIC\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n        Instances\n         Instance Name=R1 ")))
        << text.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    const QModelIndex broken = host_panels::NodeOf(tree, QStringLiteral("Broken.edf"));
    ASSERT_TRUE(broken.isValid());
    host_panels::ChooseFromMenu(tree, broken, QStringLiteral("Parse Tree..."), QString(), &chosen);
    QTest::qWaitFor([&dialogs] { return !dialogs.Shown.isEmpty(); }, 20000);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].startsWith(QStringLiteral("Parse Tree: The EDIF file")) &&
                dialogs.Shown[0].contains(QStringLiteral("does not parse")) &&
                dialogs.Shown[0].contains(QStringLiteral("Line: 1")))
        << dialogs.Shown[0].toStdString();

    const QModelIndex notes = host_panels::NodeOf(tree, QStringLiteral("Notes.txt"));
    ASSERT_TRUE(notes.isValid());
    const QStringList notesMenu = host_panels::ChooseFromMenu(tree, notes, QString());
    EXPECT_FALSE(notesMenu.isEmpty()) << "the text document's menu showed";
    EXPECT_FALSE(notesMenu.contains(QStringLiteral("Parse Tree..."))) << notesMenu.join(u'|').toStdString();
}

TEST(HostEdifNetlistRun, TheProjectsPanelShowsANetlistsParseTreeInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEdifNetlistChild.DISABLED_TheProjectsPanelShowsANetlistsParseTree"), QString());
}
