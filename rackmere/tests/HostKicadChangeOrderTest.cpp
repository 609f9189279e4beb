// Change orders between the KiCad demo's sheets and board in the running program: a value
// changed on a sheet (as KiCad writes it, in the property and the root's symbol_instances) is the
// one row of "Compare" from the board, and executed, KiCad's own pcbnew module reads the new
// value with every other footprint, pad net, track and zone as before; a footprint on the board
// only (a fiducial) is not offered for removal; the board's earlier version is in its local
// history; and the saves of the board and the sheet ask nothing and answer True. A sheet that
// cannot be read stops the comparison with its name and reason, and the board stays as it was.
// Run in child processes, so that the host's modules are loaded by each run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostKicadCompare.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/util/Rt_SExpression.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/CheckedBuild.h"
#include "testing/TestSupport.h"

using namespace host_kicad_compare;

namespace {

// A fiducial placed on the board alone, as KiCad 6 writes one.
const char* const cFiducial = R"(  (footprint "Fiducial:Fiducial_1mm_Mask2mm" (layer "F.Cu")
    (at 20 20)
    (attr smd board_only exclude_from_pos_files exclude_from_bom)
    (fp_text reference "FID1" (at 0 -2) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (fp_text value "Fiducial" (at 0 2) (layer "F.Fab") (effects (font (size 1 1) (thickness 0.15))))
    (pad "" smd circle (at 0 0) (size 1 1) (layers "F.Cu" "F.Mask"))
  )
)";

struct TDemo {
    QString Copy, Board, Sheet;
};

// A copy of the demo workspace; empty paths when its KiCad design is not there.
TDemo DemoCopy() {
    TDemo demo;
    demo.Copy = host_driver::CopyOfDemoWorkspace();
    demo.Board = demo.Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");
    demo.Sheet = demo.Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(demo.Board) || !QFileInfo::exists(demo.Sheet)) demo = TDemo{};
    return demo;
}

// What pcbnew reads of the board (pcbnew_board_state.py); empty with a note when pcbnew is not
// here.
QString BoardState(const QString& Board) {
    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py", {Board}, read, errors);
    if (status == 3) {
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << errors.toStdString()
                  << "): install Debian's kicad package to check the saved board with it\n";
        return QString();
    }
    EXPECT_EQ(status, 0) << errors.toStdString();
    return read;
}

} // namespace

// The running program on a copy of the demo workspace, the module installer's offer declined.
struct TDemoWorkspaceHost {
    host_driver::TModalWindowUser Installer{"InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); }};
    host_driver::TWorkspaceHost Host{
        {host_driver::CopyOfDemoWorkspace() + QStringLiteral("/KicadDemo.DsnWrk")}};
};

// C2 becomes 330uF on the demo's sheet, in its property and in the root's record of it.
void ChangeC2On(const TDemo& Demo) {
    QByteArray sheet = testing_support::ReadFile(Demo.Sheet);
    const qsizetype c2 = sheet.indexOf("(property \"Reference\" \"C2\"");
    ASSERT_GT(c2, 0);
    const qsizetype value = sheet.indexOf("(property \"Value\" \"220uF\"", c2);
    ASSERT_GT(value, c2);
    sheet.replace(value, qsizetype(strlen("(property \"Value\" \"220uF\"")), "(property \"Value\" \"330uF\"");
    const QByteArray record = "(reference \"C2\") (unit 1) (value \"220uF\")";
    ASSERT_EQ(sheet.count(record), 1);
    sheet.replace(record, "(reference \"C2\") (unit 1) (value \"330uF\")");
    testing_support::WriteFile(Demo.Sheet, sheet);
}

// Saves the document at Path through the workspace; what was asked meanwhile (each question
// answered Yes) and whether the save answered True.
std::pair<QStringList, bool> SaveThroughTheWorkspace(host_driver::TWorkspaceHost& Host, const QString& Path) {
    TUser user;
    const QByteArray answer =
        Host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=DocumentList|Document1=") + Path);
    return {user.Shown, answer.contains("Result=True")};
}

TEST(HostKicadChangeOrderChild, DISABLED_AValueChangedOnTheSheetIsTheOneChangeAndTheSavesAskNothing) {
    const TDemo demo = DemoCopy();
    if (demo.Board.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    ChangeC2On(demo);
    if (HasFatalFailure()) return;
    // A fiducial on the board alone.
    QByteArray board = testing_support::ReadFile(demo.Board);
    board.insert(board.lastIndexOf(')'), cFiducial);
    testing_support::WriteFile(demo.Board, board);
    const QString before = BoardState(demo.Board);
    ASSERT_TRUE(before.isEmpty() || before.contains(QLatin1String("footprint FID1\tFiducial")))
        << before.toStdString();

    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host(
        {demo.Copy + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet, demo.Board});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client && client->GetDocumentByPath(demo.Board));
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        // The one change, under its group's row.
        const QStringList changes =
            user.Rows.filter(QRegularExpression(QStringLiteral("^(Modify|Add|Remove) ")));
        EXPECT_EQ(changes.join(u'\n').toStdString(), "Modify 220uF -> 330uF [C2]")
            << user.Rows.join(u'\n').toStdString();
    }
    // The board's version before the order is in its local history.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<ILocalHistoryManager> history = workspace->DM_LocalHistoryManager();
    ASSERT_TRUE(history);
    const InterfacePtr<IDocumentBackups> versions = history->GetDocumentHistory(demo.Board);
    ASSERT_TRUE(versions);
    EXPECT_GE(versions->GetBackupCount(), 1) << "a version kept before the order wrote the board";

    // KiCad reads the new value, and the board otherwise as it was: the fiducial too.
    const QString after = BoardState(demo.Board);
    if (!before.isEmpty()) {
        QString expected = before;
        expected.replace(QStringLiteral("footprint C2\t220uF"), QStringLiteral("footprint C2\t330uF"));
        EXPECT_NE(expected, before);
        EXPECT_EQ(after.toStdString(), expected.toStdString());
    }

    // Saved through the workspace: nothing is asked about the files the order wrote, and both
    // saves succeed.
    for (const QString& path : {demo.Board, demo.Sheet}) {
        const auto [shown, saved] = SaveThroughTheWorkspace(host, path);
        EXPECT_TRUE(shown.isEmpty()) << path.toStdString() << ": " << shown.join(u'\n').toStdString();
        EXPECT_TRUE(saved) << path.toStdString();
    }
    if (!before.isEmpty()) {
        EXPECT_EQ(BoardState(demo.Board).toStdString(), after.toStdString());
    }
}

// The sheet and the board saved from the workspace, then written by the modules of their
// editors (the sheet's by its annotation, the board's by a change order), then saved from the
// workspace again: those writes are the program's own, so the saves ask nothing. A change
// another program (a process of its own) makes after them is asked about.
TEST(HostKicadChangeOrderChild, DISABLED_TheProgramsOwnWriteIsNotAskedAboutAndAnotherProgramsIs) {
    const TDemo demo = DemoCopy();
    if (demo.Board.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    ChangeC2On(demo);
    if (HasFatalFailure()) return;
    // C1 waits for its designator, in its property and in the root's record.
    QByteArray sheet = testing_support::ReadFile(demo.Sheet);
    ASSERT_EQ(sheet.count("(property \"Reference\" \"C1\""), 1);
    ASSERT_EQ(sheet.count("(reference \"C1\")"), 1);
    sheet.replace("(property \"Reference\" \"C1\"", "(property \"Reference\" \"C?\"");
    sheet.replace("(reference \"C1\")", "(reference \"C?\")");
    testing_support::WriteFile(demo.Sheet, sheet);
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host(
        {demo.Copy + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet, demo.Board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(demo.Board));
    for (const QString& path : {demo.Board, demo.Sheet}) {
        const auto [shown, saved] = SaveThroughTheWorkspace(host, path);
        EXPECT_TRUE(shown.isEmpty()) << "first save: " << shown.join(u'\n').toStdString();
        EXPECT_TRUE(saved) << path.toStdString();
    }
    ASSERT_TRUE(GetWorkspace() && GetWorkspace()->DM_FocusedProject());
    {
        TUser user;
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotateQuiet"));
    }
    ASSERT_FALSE(testing_support::ReadFile(demo.Sheet).contains("(reference \"C?\")"))
        << "the annotation wrote the sheet";
    const QByteArray firstSaved = testing_support::ReadFile(demo.Board);
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        ASSERT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
    }
    ASSERT_NE(testing_support::ReadFile(demo.Board), firstSaved) << "the change order wrote the board";
    for (const QString& path : {demo.Board, demo.Sheet}) {
        const auto [shown, saved] = SaveThroughTheWorkspace(host, path);
        EXPECT_TRUE(shown.isEmpty()) << "after the program's own writes, " << path.toStdString() << ": "
                                     << shown.join(u'\n').toStdString();
        EXPECT_TRUE(saved) << path.toStdString();
    }

    // Another program appends a line to the board.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sh"),
                                {QStringLiteral("-c"), QStringLiteral("printf '\\n' >> \"$0\""), demo.Board}),
              0);
    const auto [shownAll, savedOver] = SaveThroughTheWorkspace(host, demo.Board);
    // The open board's watch may ask about reloading it too, once the save's question is answered.
    QStringList shown = shownAll;
    shown.removeIf([](const QString& Said) { return Said.contains(QLatin1String("has been modified at")); });
    ASSERT_EQ(shown.size(), 1) << shownAll.join(u'\n').toStdString();
    EXPECT_TRUE(shown.front().contains(QFileInfo(demo.Board).fileName() +
                                       QStringLiteral(" has been changed on disk since it was read")))
        << shown.front().toStdString();
    // Answered Yes, the board's editor still writes only over the file it read: the other
    // program's line stays, and the save does not say it succeeded.
    EXPECT_FALSE(savedOver);
    EXPECT_TRUE(testing_support::ReadFile(demo.Board).endsWith(")\n\n"))
        << "the other program's line is kept";
}

TEST(HostKicadChangeOrderChild, DISABLED_ASheetThatCannotBeReadStopsTheChangeOrder) {
    const TDemo demo = DemoCopy();
    if (demo.Board.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets and board are not in the workspace";
    // The sockets sheet names a library copy it does not hold.
    const QString sockets = demo.Copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    QByteArray sheet = testing_support::ReadFile(sockets);
    const qsizetype libId = sheet.indexOf("(symbol (lib_id \"");
    ASSERT_GT(libId, 0);
    sheet.insert(libId + qsizetype(strlen("(symbol ")), "(lib_name \"NOWHERE_1\") ");
    testing_support::WriteFile(sockets, sheet);
    const QByteArray board = testing_support::ReadFile(demo.Board);

    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host(
        {demo.Copy + QStringLiteral("/KicadDemo.DsnWrk"), demo.Sheet, demo.Board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(demo.Board));
    for (int run = 0; run < 2; ++run) {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_FALSE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Rows.join(u'\n').toStdString();
        ASSERT_EQ(user.Shown.size(), 1) << user.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(
            user.Shown.front().contains(QLatin1String("could not be read")) &&
            user.Shown.front().contains(QLatin1String("pic_sockets.kicad_sch: line ")) &&
            user.Shown.front().contains(QLatin1String("\"NOWHERE_1\" is not among the sheet's lib_symbols")))
            << "run " << run << ": " << user.Shown.front().toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(demo.Board), board) << "the board is as it was";
}

// Open Project on a KiCad project: the file dialog's choice of "flat_hierarchy.kicad_pro"
// opens the board project of its sheets and board, which compiles; the Projects panel shows it.
// Opens the KiCad project through Open Project's file dialog, as a user chooses it; what else
// was shown meanwhile (the chooser's timer runs before the user's, which would close the dialog).
QStringList OpenKicadProject(host_driver::TWorkspaceHost& Host, const QString& Folder, const QString& Name) {
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                chooser.stop();
                dialog->setDirectory(Folder);
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(Name);
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
    });
    chooser.start(50);
    TUser user;
    Host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Project"));
    return user.Shown;
}

InterfacePtr<IProject> ProjectNamed(const QString& Name) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (workspace->DM_Projects(i)->DM_ProjectFileName() == Name) return workspace->DM_Projects(i);
    return nullptr;
}

// A copy of a KiCad demo design's folder; empty when the demos are not installed.
QString DemoFolderCopy(const char* Demo) {
    const QString demo = QStringLiteral("/usr/share/kicad/demos/") + QLatin1String(Demo);
    if (!QFileInfo(demo).isDir()) return QString();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("kicadpro"));
    return QProcess::execute(QStringLiteral("cp"),
                             {QStringLiteral("-r"), demo + QStringLiteral("/."), folder}) == 0
               ? folder
               : QString();
}

TEST(HostKicadChangeOrderChild, DISABLED_OpenProjectOnAKicadProjectOpensItsBoardProject) {
    const QString folder = DemoFolderCopy("flat_hierarchy");
    if (folder.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    const QStringList shown = OpenKicadProject(host, folder, QStringLiteral("flat_hierarchy.kicad_pro"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    const InterfacePtr<IProject> project = ProjectNamed(QStringLiteral("flat_hierarchy.PrjPcb"));
    ASSERT_TRUE(project) << "the KiCad project opened as a board project";
    QStringList documents;
    for (int i = 0; i < project->DM_LogicalDocumentCount(); ++i)
        documents << project->DM_LogicalDocuments(i)->DM_FileName();
    documents.sort();
    EXPECT_EQ(
        documents.join(u' ').toStdString(),
        "flat_hierarchy.kicad_pcb flat_hierarchy.kicad_sch pic_programmer.kicad_sch pic_sockets.kicad_sch");
    ASSERT_TRUE(project->DM_Compile());
    if (rackmere::TServerViewPanelForm* projects = host_panels::ShowProjectsFromTrayMenu()) {
        projects->resize(360, 420);
        QApplication::processEvents();
        SaveScreenshot(*projects, QStringLiteral("kicad-project-opened"));
    }
}

// The references of a KiCad root's records of placements, by symbol id, and those the sheets'
// own properties hold.
std::map<QString, QString> RecordedReferences(const QString& Root) {
    std::map<QString, QString> references;
    const TSExprDocument d(testing_support::ReadFile(Root));
    for (uint32_t path : d.Children(d.Find(d.Root(), "symbol_instances")))
        if (d.Head(path) == "path")
            references[d.Text(d.Item(path, 1)).section(u'/', -1)] = d.FindText(path, "reference");
    return references;
}

std::map<QString, QString> PropertyReferences(const QStringList& Sheets) {
    std::map<QString, QString> references;
    for (const QString& sheet : Sheets) {
        const TSExprDocument d(testing_support::ReadFile(sheet));
        for (uint32_t symbol : d.Children(d.Root()))
            if (d.Head(symbol) == "symbol")
                for (uint32_t c : d.Children(symbol))
                    if (d.Head(c) == "property" && d.Text(d.Item(c, 1)) == QLatin1String("Reference"))
                        references[d.FindText(symbol, "uuid")] = d.Text(d.Item(c, 2));
    }
    return references;
}

// A hierarchical KiCad design annotated in the running program: the part waiting for its
// designator ("C?" in its property and in the root's record, as KiCad writes it) gets one, written
// where KiCad 6 reads it (the root's record) as well as into the property; every record and
// property agree; and the board KiCad's pcbnew reads after "Update PCB" has the designators the
// program gave.
TEST(HostKicadChangeOrderChild, DISABLED_AHierarchicalDesignAnnotatedIsReadSoByKicad) {
    const QString folder = DemoFolderCopy("flat_hierarchy");
    if (folder.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString root = folder + QStringLiteral("/flat_hierarchy.kicad_sch");
    const QString sub = folder + QStringLiteral("/pic_programmer.kicad_sch");
    const QStringList sheets{root, sub, folder + QStringLiteral("/pic_sockets.kicad_sch")};
    QByteArray bytes = testing_support::ReadFile(sub);
    ASSERT_EQ(bytes.count("(property \"Reference\" \"C1\""), 1);
    bytes.replace("(property \"Reference\" \"C1\"", "(property \"Reference\" \"C?\"");
    testing_support::WriteFile(sub, bytes);
    bytes = testing_support::ReadFile(root);
    ASSERT_EQ(bytes.count("(reference \"C1\")"), 1);
    bytes.replace("(reference \"C1\")", "(reference \"C?\")");
    testing_support::WriteFile(root, bytes);

    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    OpenKicadProject(host, folder, QStringLiteral("flat_hierarchy.kicad_pro"));
    const InterfacePtr<IProject> project = ProjectNamed(QStringLiteral("flat_hierarchy.PrjPcb"));
    ASSERT_TRUE(project);
    // The root sheet shown: the project's commands act on its project.
    host.Client().OpenDocumentsNamed({root});
    ASSERT_TRUE(GetWorkspace()->DM_FocusedProject());
    EXPECT_EQ(GetWorkspace()->DM_FocusedProject()->DM_ProjectFileName().toStdString(),
              "flat_hierarchy.PrjPcb");
    {
        TUser user;
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotateQuiet"));
    }
    const std::map<QString, QString> recorded = RecordedReferences(root), own = PropertyReferences(sheets);
    QStringList differ, unannotated;
    for (const auto& [symbol, reference] : recorded) {
        if (reference.endsWith(u'?')) unannotated << reference;
        if (const auto found = own.find(symbol); found != own.end() && found->second != reference)
            differ << reference + QStringLiteral(" (property ") + found->second + u')';
    }
    EXPECT_EQ(unannotated.join(u' ').toStdString(), "") << "every placement is annotated";
    EXPECT_EQ(differ.join(u' ').toStdString(), "") << "the records and the properties agree";

    // The board updated from the annotated sheets, as KiCad's reader has it.
    const QString board = folder + QStringLiteral("/flat_hierarchy.kicad_pcb");
    host.Client().OpenDocumentsNamed({board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board)) << "the board is open";
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
    }
    const QString state = BoardState(board);
    if (state.isEmpty()) return;
    std::set<QString> boardReferences;
    for (const QString& line : state.split(u'\n'))
        if (line.startsWith(QLatin1String("footprint ")))
            boardReferences.insert(line.section(u'\t', 0, 0).mid(10));
    QStringList missing;
    for (const auto& [symbol, reference] : recorded)
        if (!reference.startsWith(u'#') && !boardReferences.count(reference)) missing << reference;
    EXPECT_EQ(missing.join(u' ').toStdString(), "")
        << "each annotated part is on the board under its designator";
}

// The differences "Compare" reports between a KiCad design in Folder, opened as its project
// (Project.kicad_pro), and its board, one a line: kind, the sheets' object, the board's and the
// action, as the report file has them; net and channel classes (which a KiCad 6 board does not
// hold) are left out. Nothing may be asked.
QString DesignDifferences(host_driver::TWorkspaceHost& Host, const QString& Folder, const QString& Project) {
    const std::string design = QFileInfo(Folder).fileName().toStdString();
    const QStringList opened = OpenKicadProject(Host, Folder, Project + QStringLiteral(".kicad_pro"));
    EXPECT_TRUE(opened.isEmpty()) << design << ": " << opened.join(u'\n').toStdString();
    Host.Client().OpenDocumentsNamed({Folder + u'/' + Project + QStringLiteral(".kicad_pcb")});
    const QString report = Folder + QStringLiteral("/differences.txt");
    TUser user;
    Host.Send("Atlasdesk:Compare", QStringLiteral("ReportFileName=") + report);
    EXPECT_TRUE(user.Shown.isEmpty()) << design << ": " << user.Shown.join(u'\n').toStdString();
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(report))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!lines.isEmpty()) lines.removeFirst(); // the fields' names
    QStringList differences;
    for (const QString& line : lines)
        if (!line.contains(QLatin1String("|Extra Net Classes|")) &&
            !line.contains(QLatin1String("|Extra Channel Classes|")))
            differences << line.section(u'|', 5, 8);
    return differences.join(u'\n');
}

// The same of a copy of a KiCad demo (Demo/Project.kicad_pro).
QString UnchangedDemoDifferences(host_driver::TWorkspaceHost& Host, const char* Demo, const char* Project) {
    const QString folder = DemoFolderCopy(Demo);
    if (folder.isEmpty()) return QStringLiteral("(not installed)");
    return DesignDifferences(Host, folder, QLatin1String(Project));
}

// The KiCad demos opened as their projects, unchanged, compare with the boards KiCad made from
// them as KiCad's own check of the two does: nothing is asked; footprints with no symbol that
// are not marked as on the board only (mounting holes, a logo) are extra and left alone; where
// a demo's board was not updated after its sheets changed (their footprint fields name other
// footprints than the board holds, as pcbnew reads it), those footprints differ, and nothing else.
// The complex hierarchy places one sheet twice: each placement's parts and nets are named as
// KiCad annotated them.
TEST(HostKicadChangeOrderChild, DISABLED_TheUnchangedDemosCompareEqualWithTheirBoards) {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/kicad/demos/flat_hierarchy")))
        GTEST_SKIP() << "the KiCad demo designs are not installed";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    QString stickhub;
    for (const char* const row :
         {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12", "C13", "C28"})
        stickhub += QStringLiteral("\nDifferent Footprints|1608_C [%1]|1005_C [%1]|No Action").arg(row);
    for (int c = 14; c <= 21; ++c)
        stickhub += QStringLiteral("\nDifferent Footprints|1608_C [C%1]|2012_C [C%1]|No Action").arg(c);
    stickhub += QStringLiteral(
        "\nDifferent Footprints|CP_Elec_6.3x7.7 [C38]|CP_Elec_6.3x11_Board_Edge_Mirrored [C38]|"
        "No Action\nDifferent Footprints|PinHeader_1x02_P2.54mm_Vertical [JP1]|"
        "JP-2_1.5x1.5 [JP1]|No Action");
    for (const char* const logo : {"1|Creative_Commons_CC_Mask", "2|Creative_Commons_BY_Mask",
                                   "3|Creative_Commons_NC_Mask", "4|Creative_Commons_SA_Mask"}) {
        const QString pair = QLatin1String(logo);
        stickhub += QStringLiteral("\nDifferent Footprints|Logo [LOGO%1]|%2 [LOGO%1]|No Action")
                        .arg(pair.section(u'|', 0, 0), pair.section(u'|', 1, 1));
    }
    for (int r = 1; r <= 13; ++r)
        stickhub += QStringLiteral("\nDifferent Footprints|1608_C [R%1]|1005_C [R%1]|No Action").arg(r);
    struct TCase {
        const char *Demo, *Project;
        QString Differences;
    };
    const TCase cases[] = {
        {"flat_hierarchy", "flat_hierarchy",
         QStringLiteral("Extra Components||[HOLE1]|No Action\nExtra Components||[HOLE2]|No Action\n"
                        "Extra Components||[HOLE3]|No Action\nExtra Components||[HOLE4]|No Action\n"
                        "Extra Components||[HOLE5]|No Action\nExtra Components||[HOLE6]|No Action")},
        {"complex_hierarchy", "complex_hierarchy", QString()},
        {"video", "video",
         QStringLiteral(
             "Different Footprints|LEDV [D6]|LED_D3.0mm [D6]|No Action\n"
             "Different Footprints|POT_CMS [POT1]|Potentiometer_Bourns_3314G_Vertical [POT1]|No Action")},
        {"interf_u", "interf_u", QStringLiteral("Extra Components||[G1]|No Action")},
        // The mounting holes' pins carry no-connect flags, whose nets KiCad 6 names
        // "unconnected-(P5-Pad1)"; the board, from an earlier release, gives their pads none,
        // which is KiCad's other way of leaving a pin alone.
        {"ecc83", "ecc83-pp", QString()},
        {"stickhub", "StickHub", stickhub.mid(1)},
        {"kit-dev-coldfire-xilinx_5213", "kit-dev-coldfire-xilinx_5213", QString()},
        {"sonde xilinx", "sonde xilinx", QString()},
        {"test_xil_95108", "carte_test", QString()},
    };
    for (const TCase& c : cases) {
        QStringList expected = c.Differences.split(u'\n', Qt::SkipEmptyParts),
                    found =
                        UnchangedDemoDifferences(host, c.Demo, c.Project).split(u'\n', Qt::SkipEmptyParts);
        // The report's order is the comparison's, not the designators'.
        expected.sort();
        found.sort();
        EXPECT_EQ(found.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << c.Demo;
    }
}

// The complex demo made over into a design whose root holds sheet symbols alone, in KiCad 6's
// own format: the demo's root becomes the sheet "main" of a new root "top.kicad_sch", which now
// holds every placement's record (each path behind the new sheet's id) and the pages; the old
// root keeps none, as KiCad keeps them in the root alone; the board "top.kicad_pcb" is the demo's
// with each footprint's path and each local net's name behind the new sheet's, as KiCad's update
// would write them. False, with a failure, where the demo is not as expected.
bool MakeRootOfSheetSymbolsOnly(const QString& Folder) {
    const QByteArray sheetId = "4d2f6a1e-7b3c-4e8a-9c1d-2a5b6c7d8e9f";
    const QString old = Folder + QStringLiteral("/complex_hierarchy.kicad_sch");
    QByteArray main = testing_support::ReadFile(old);
    QByteArray pages, records;
    {
        const TSExprDocument d(main);
        const uint32_t sheets = d.Find(d.Root(), "sheet_instances"),
                       symbols = d.Find(d.Root(), "symbol_instances");
        EXPECT_TRUE(sheets != cSExprNone && symbols != cSExprNone) << "the demo's root records placements";
        if (sheets == cSExprNone || symbols == cSExprNone) return false;
        pages = QByteArray(d.Raw(sheets).data(), d.Raw(sheets).size());
        records = QByteArray(d.Raw(symbols).data(), d.Raw(symbols).size());
        // The later block first, so that the earlier one's place stands.
        for (uint32_t block : {symbols, sheets})
            main.remove(qsizetype(d.Node(block).Begin), qsizetype(d.Node(block).End - d.Node(block).Begin));
    }
    testing_support::WriteFile(old, main);
    // The pages: the new root's, the old root's below it, then the old root's sheets.
    QByteArray renumbered =
        "(sheet_instances\n    (path \"/\" (page \"1\"))\n    (path \"/" + sheetId + "\" (page \"2\"))";
    {
        const TSExprDocument d(pages);
        for (uint32_t path : d.Children(d.Root()))
            if (d.Head(path) == "path" && d.Text(d.Item(path, 1)) != QLatin1String("/"))
                renumbered += "\n    (path \"/" + sheetId + d.Text(d.Item(path, 1)).toUtf8() + "\" (page \"" +
                              QByteArray::number(d.FindText(path, "page").toInt() + 1) + "\"))";
    }
    pages = renumbered + "\n  )";
    records.replace("(path \"/", "(path \"/" + sheetId + "/");
    const QByteArray top =
        "(kicad_sch (version 20211123) (generator eeschema)\n\n"
        "  (uuid 9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d)\n\n"
        "  (paper \"A4\")\n\n"
        "  (lib_symbols\n  )\n\n"
        "  (sheet (at 101.6 76.2) (size 50.8 25.4)\n"
        "    (stroke (width 0) (type solid) (color 0 0 0 0))\n"
        "    (fill (color 0 0 0 0.0000))\n"
        "    (uuid " +
        sheetId +
        ")\n"
        "    (property \"Sheet name\" \"main\" (id 0) (at 101.6 75.4375 0)\n"
        "      (effects (font (size 1.524 1.524)) (justify left bottom))\n    )\n"
        "    (property \"Sheet file\" \"complex_hierarchy.kicad_sch\" (id 1) (at 101.6 102.1801 0)\n"
        "      (effects (font (size 1.524 1.524)) (justify left top))\n    )\n  )\n\n  " +
        pages + "\n\n  " + records + "\n)\n";
    testing_support::WriteFile(Folder + QStringLiteral("/top.kicad_sch"), top);
    QByteArray board = testing_support::ReadFile(Folder + QStringLiteral("/complex_hierarchy.kicad_pcb"));
    board.replace("(path \"/", "(path \"/" + sheetId + "/");
    static const QRegularExpression localNet(QStringLiteral("\\((net \\d+|net_name) \"/"));
    QString text = QString::fromUtf8(board);
    text.replace(localNet, QStringLiteral("(\\1 \"/main/"));
    testing_support::WriteFile(Folder + QStringLiteral("/top.kicad_pcb"), text.toUtf8());
    EXPECT_TRUE(QFile::rename(Folder + QStringLiteral("/complex_hierarchy.kicad_pro"),
                              Folder + QStringLiteral("/top.kicad_pro")));
    QFile::remove(Folder + QStringLiteral("/complex_hierarchy.kicad_pcb"));
    return true;
}

// The pads' nets as pcbnew reads them ("pad <ref>-<number>\t<net>" lines of BoardState).
QStringList PadNets(const QString& State) {
    return State.split(u'\n').filter(QRegularExpression(QStringLiteral("^pad ")));
}

// On the complex demo's sheet placed twice, and on the same design below a root that holds
// sheet symbols alone: the unchanged design compares with no difference (every placement's part
// takes its designator from the root's records, wherever the root is); a local label's nets,
// taken from the board (their declarations and the pads on them), come back from "Update PCB"
// under the names KiCad gave them ("/ampli_ht_vertical/PIEZO_IN", "/main/ampli_ht_vertical/..."),
// as pcbnew reads the pads, each pad on its net as before.
TEST(HostKicadChangeOrderChild, DISABLED_ALocalNetOfARepeatedSheetIsAddedUnderKicadsName) {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/kicad/demos/complex_hierarchy")))
        GTEST_SKIP() << "the KiCad demo designs are not installed";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    struct TCase {
        bool SheetSymbolsOnlyRoot;
        const char *Project, *Prefix;
    };
    for (const TCase& c : {TCase{false, "complex_hierarchy", ""}, TCase{true, "top", "/main"}}) {
        SCOPED_TRACE(c.Project);
        const QString project = QLatin1String(c.Project), prefix = QLatin1String(c.Prefix);
        const QString unchanged = DemoFolderCopy("complex_hierarchy"),
                      changed = DemoFolderCopy("complex_hierarchy");
        ASSERT_FALSE(unchanged.isEmpty() || changed.isEmpty());
        if (c.SheetSymbolsOnlyRoot) {
            ASSERT_TRUE(MakeRootOfSheetSymbolsOnly(unchanged) && MakeRootOfSheetSymbolsOnly(changed));
        }
        const QString board = changed + u'/' + project + QStringLiteral(".kicad_pcb");
        const QString before = BoardState(board);
        if (c.SheetSymbolsOnlyRoot && !before.isEmpty()) {
            // KiCad's reader takes the made board: the demo's pads, on the nets behind "/main".
            QString demo = BoardState(
                QStringLiteral("/usr/share/kicad/demos/complex_hierarchy/complex_hierarchy.kicad_pcb"));
            demo.replace(QStringLiteral("\t/"), QStringLiteral("\t/main/"));
            EXPECT_EQ(PadNets(before).join(u'\n').toStdString(), PadNets(demo).join(u'\n').toStdString());
        }
        EXPECT_EQ(DesignDifferences(host, unchanged, project).toStdString(), "");

        // The local label PIEZO_IN's nets leave the board: their declarations and the pads'
        // places on them; the tracks stay, on no net.
        QByteArray bytes = testing_support::ReadFile(board);
        for (const char* sheet : {"ampli_ht_vertical", "ampli_ht_horizontal"}) {
            const QByteArray name = prefix.toUtf8() + '/' + sheet + "/PIEZO_IN";
            const QRegularExpression declaration(
                QStringLiteral("\\n  \\(net (\\d+) \"%1\"\\)")
                    .arg(QRegularExpression::escape(QString::fromUtf8(name))));
            const QRegularExpressionMatch m = declaration.match(QString::fromUtf8(bytes));
            ASSERT_TRUE(m.hasMatch()) << name.toStdString();
            const QByteArray number = m.captured(1).toUtf8();
            bytes.replace(m.captured(0).toUtf8(), QByteArray());
            const QByteArray padNet = "(net " + number + " \"" + name + "\") ";
            ASSERT_EQ(bytes.count(padNet), 2) << name.toStdString();
            bytes.replace(padNet, QByteArray());
            bytes.replace("(net " + number + ")", "(net 0)");
        }
        testing_support::WriteFile(board, bytes);
        ASSERT_TRUE(OpenKicadProject(host, changed, project + QStringLiteral(".kicad_pro")).isEmpty());
        host.Client().OpenDocumentsNamed({board});
        ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board));
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        ASSERT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        EXPECT_EQ(
            user.Rows
                .filter(QRegularExpression(QStringLiteral("^Add %1/ampli_ht_(vertical|horizontal)/PIEZO_IN$")
                                               .arg(QRegularExpression::escape(prefix))))
                .size(),
            2)
            << user.Rows.join(u'\n').toStdString();
        const QString after = BoardState(board);
        if (before.isEmpty()) continue;
        EXPECT_EQ(PadNets(after).join(u'\n').toStdString(), PadNets(before).join(u'\n').toStdString())
            << user.Rows.join(u'\n').toStdString() << "\n"
            << QString::fromUtf8(testing_support::ReadFile(board))
                   .split(u'\n')
                   .filter(QStringLiteral("PIEZO_IN"))
                   .join(u'\n')
                   .toStdString();
    }
}

// The root's records of placements other than power and flag symbols' ("#..."), in the file's
// order: sheet path with the symbol's id, reference and unit.
struct TRecord {
    QString Path, Reference, Unit;
};
std::vector<TRecord> PartRecords(const QString& Root) {
    std::vector<TRecord> records;
    const TSExprDocument d(testing_support::ReadFile(Root));
    for (uint32_t path : d.Children(d.Find(d.Root(), "symbol_instances")))
        if (d.Head(path) == "path" && !d.FindText(path, "reference").startsWith(u'#'))
            records.push_back({d.Text(d.Item(path, 1)), d.FindText(path, "reference"),
                               QString::fromUtf8(d.Raw(d.Item(d.Find(path, "unit"), 1)))});
    return records;
}

// The footprints and pads pcbnew reads of the board by their sheet paths (pcbnew_board_state.py
// --paths); empty with a note when pcbnew is not here.
QString FootprintsByPath(const QString& Board) {
    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py",
                                                    {Board, QStringLiteral("--paths")}, read, errors);
    if (status == 3) {
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << errors.toStdString() << ")\n";
        return QString();
    }
    EXPECT_EQ(status, 0) << errors.toStdString();
    return read;
}

// The pads on each net of FootprintsByPath's lines, each net as the sorted list of its pads
// ("<path>:<number>"), the nets sorted: what connects, whatever the nets are named.
QStringList PadGroups(const QString& State) {
    std::map<QString, QStringList> pads;
    for (const QString& line : State.split(u'\n'))
        if (line.startsWith(QLatin1String("pad ")) && !line.section(u'\t', 2).isEmpty())
            pads[line.section(u'\t', 2)]
                << line.section(u'\t', 0, 0).mid(4) + u':' + line.section(u'\t', 1, 1);
    QStringList groups;
    for (auto& [net, members] : pads) {
        members.sort();
        groups << members.join(u' ');
    }
    groups.sort();
    return groups;
}

// A copy of the complex demo, whose amplifier sheet the root places twice (the vertical
// amplifier on page 2, the horizontal one on page 3); empty paths when the demos are not here.
struct TComplexDemo {
    QString Folder, Root, Sub, Board;
};
const QString cVertical = QStringLiteral("/00000000-0000-0000-0000-00004b3a1333/"),
              cHorizontal = QStringLiteral("/00000000-0000-0000-0000-00004b3a13a4/");
TComplexDemo ComplexDemoCopy() {
    const QString folder = DemoFolderCopy("complex_hierarchy");
    if (folder.isEmpty()) return {};
    return {folder, folder + QStringLiteral("/complex_hierarchy.kicad_sch"),
            folder + QStringLiteral("/ampli_ht.kicad_sch"),
            folder + QStringLiteral("/complex_hierarchy.kicad_pcb")};
}

// The designator of each of the root's records by its path; in Wrong, a record left unannotated
// or one whose designator and unit another record has too.
std::map<QString, QString> DesignatorsOfRecords(const std::vector<TRecord>& Records, QStringList& Wrong) {
    std::map<QString, QString> designatorOf; // path -> reference
    std::map<QString, QString> holder;       // reference and unit -> path
    for (const TRecord& record : Records) {
        designatorOf[record.Path] = record.Reference;
        if (record.Reference.contains(u'?')) Wrong << record.Path + QStringLiteral(" unannotated");
        const QString key = record.Reference + u'(' + record.Unit + u')';
        if (const auto [at, fresh] = holder.emplace(key, record.Path); !fresh)
            Wrong << key + QStringLiteral(" at ") + at->second + QStringLiteral(" and ") + record.Path;
    }
    return designatorOf;
}

// The complex demo, whose amplifier sheet is placed twice, reset and annotated in the running
// program: the reset reaches every placement's record in the root ("R?"), and annotation gives
// each placement of each part its own designator there (a package's units sharing one), the
// placements numbered one after the other in the order of their pages; the sheet's own Reference properties
// hold the first placement's, as KiCad keeps them; the saves ask nothing; and after "Update PCB", KiCad's
// pcbnew reads every footprint, matched by its sheet path, under its placement's designator.
TEST(HostKicadChangeOrderChild, DISABLED_ARepeatedSheetAnnotatedGivesEachPlacementItsOwnDesignator) {
    const auto [folder, root, sub, board] = ComplexDemoCopy();
    if (folder.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString &vertical = cVertical, &horizontal = cHorizontal;
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    ASSERT_TRUE(OpenKicadProject(host, folder, QStringLiteral("complex_hierarchy.kicad_pro")).isEmpty());
    host.Client().OpenDocumentsNamed({root});
    ASSERT_TRUE(GetWorkspace()->DM_FocusedProject());

    const std::vector<TRecord> before = PartRecords(root);
    ASSERT_GT(before.size(), 60u);
    const QString boardBefore = FootprintsByPath(board);
    {
        // The annotate dialog lists the amplifier's parts once for each placement, each with the
        // designator that placement has.
        QStringList listed;
        host_driver::TModalWindowUser dialog("AnnotationPropertiesForm", [&listed](QWidget& Form) {
            if (auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("Grid_ChangeList")))
                for (int r = 0; r < grid->topLevelItemCount(); ++r)
                    if (grid->topLevelItem(r)->text(6) == QLatin1String("ampli_ht.kicad_sch"))
                        listed << grid->topLevelItem(r)->text(1);
            Form.resize(1000, 700);
            QApplication::processEvents();
            SaveScreenshot(Form, QStringLiteral("kicad-repeated-sheet-annotate"));
            return QStringLiteral("Button_Close");
        });
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=Annotate"));
        EXPECT_EQ(dialog.Shown, 1);
        QStringList recorded;
        for (const TRecord& record : before)
            if (record.Path.startsWith(vertical) || record.Path.startsWith(horizontal))
                recorded << record.Reference;
        listed.sort();
        recorded.sort();
        EXPECT_EQ(listed.join(u' ').toStdString(), recorded.join(u' ').toStdString());
        EXPECT_EQ(listed.size(), 60);
    }
    {
        TUser user;
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotateReset"));
        ASSERT_EQ(user.Shown.size(), 1) << user.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(user.Shown[0].startsWith(QLatin1String("There are "))) << user.Shown[0].toStdString();
    }
    QStringList kept;
    for (const TRecord& record : PartRecords(root))
        if (!record.Reference.endsWith(u'?')) kept << record.Path + u' ' + record.Reference;
    EXPECT_EQ(kept.join(u'\n').toStdString(), "") << "every placement's record is reset";
    {
        TUser user;
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotateQuiet"));
        // Only the count is confirmed: every change applies.
        ASSERT_EQ(user.Shown.size(), 1) << user.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(user.Shown[0].startsWith(QLatin1String("There are "))) << user.Shown[0].toStdString();
    }
    for (const QString& sheet : {root, sub}) {
        const auto [asked, saved] = SaveThroughTheWorkspace(host, sheet);
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
        EXPECT_TRUE(saved) << sheet.toStdString();
    }

    const std::vector<TRecord> after = PartRecords(root);
    ASSERT_EQ(after.size(), before.size()) << "the root keeps one record per placement";
    QStringList wrong;
    std::map<QString, QString> designatorOf = DesignatorsOfRecords(after, wrong);
    std::map<QString, std::set<QString>> placementsOf; // symbol id -> its placements' references
    std::multiset<QString> records;                    // symbol ids, one per record
    for (const TRecord& record : after) {
        placementsOf[record.Path.section(u'/', -1)].insert(record.Reference);
        records.insert(record.Path.section(u'/', -1));
    }
    EXPECT_EQ(wrong.join(u'\n').toStdString(), "") << "each placement has its own designator";
    // The demo's own numbering is not the program's: the board has designators to take.
    int renumbered = 0;
    for (const TRecord& record : before)
        renumbered += designatorOf[record.Path] != record.Reference ? 1 : 0;
    EXPECT_GT(renumbered, 10) << "of " << before.size() << " placements renumbered";
    int twice = 0, apart = 0;
    for (const auto& [symbol, references] : placementsOf)
        if (records.count(symbol) == 2) {
            ++twice;
            apart += references.size() == 2 ? 1 : 0;
        }
    EXPECT_EQ(twice, 30) << "the amplifier's parts, each recorded for both placements";
    EXPECT_EQ(apart, twice) << "each placement of the amplifier's parts has its own designator";

    // Numbered placement by placement, in the order of their pages: every number of the vertical
    // amplifier (page 2) below those of the horizontal one (page 3), for every prefix.
    std::map<QString, std::map<int, QList<int>>> numbers; // prefix -> level -> numbers
    static const QRegularExpression designator(QStringLiteral("^([A-Z]+)(\\d+)$"));
    for (const TRecord& record : after)
        if (const QRegularExpressionMatch m = designator.match(record.Reference); m.hasMatch())
            numbers[m.captured(1)][record.Path.startsWith(vertical)     ? 1
                                   : record.Path.startsWith(horizontal) ? 2
                                                                        : 0]
                << m.captured(2).toInt();
    for (const auto& [prefix, levels] : numbers) {
        const auto first = levels.find(1), second = levels.find(2);
        if (first == levels.end() || second == levels.end()) continue;
        EXPECT_LT(*std::max_element(first->second.begin(), first->second.end()),
                  *std::min_element(second->second.begin(), second->second.end()))
            << prefix.toStdString() << ": the vertical placement's numbers before the horizontal's";
    }

    // The amplifier's own properties: the first placement's (the vertical one's) designators.
    std::map<QString, QString> own = PropertyReferences({sub});
    QStringList differ;
    for (const auto& [symbol, reference] : own)
        if (!reference.startsWith(u'#') && designatorOf.count(vertical + symbol) &&
            designatorOf[vertical + symbol] != reference)
            differ << reference + QStringLiteral(" for ") + designatorOf[vertical + symbol];
    EXPECT_EQ(differ.join(u' ').toStdString(), "");

    // The board updated from the annotated sheets, as KiCad's reader has it.
    host.Client().OpenDocumentsNamed({board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board)) << "the board is open";
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        // The executed order: each placement's footprint takes its designator.
        if (!user.Executed.isNull()) {
            EXPECT_TRUE(user.Executed.save(testing_support::ScreenshotsDir() +
                                           QStringLiteral("/kicad-repeated-sheet-update.png")));
        }
    }
    const QString read = FootprintsByPath(board);
    if (read.isEmpty()) return;
    // Every footprint of the demo's board stands for a placement (none is on the board alone).
    const QStringList footprints =
        read.split(u'\n').filter(QRegularExpression(QStringLiteral("^footprint ")));
    EXPECT_EQ(footprints.size(), 68) << "no footprint was added or removed";
    QStringList mismatched;
    for (const QString& line : footprints) {
        const QString path = line.section(u'\t', 0, 0).mid(10), reference = line.section(u'\t', 1, 1);
        const auto found = designatorOf.find(path);
        if (found == designatorOf.end())
            mismatched << path + QStringLiteral(": ") + reference + QStringLiteral(" has no placement");
        else if (found->second != reference)
            mismatched << path + QStringLiteral(": ") + reference + QStringLiteral(" for ") + found->second;
    }
    EXPECT_EQ(mismatched.join(u'\n').toStdString(), "");
    // The pads connect as before, whatever their nets are called now.
    EXPECT_EQ(PadGroups(read).join(u'\n').toStdString(), PadGroups(boardBefore).join(u'\n').toStdString());
}

// Reset All and Annotate of the focused project, each confirming only its count of changes, and
// the sheets saved through the workspace, asking nothing.
void ResetAnnotateAndSave(host_driver::TWorkspaceHost& Host, const QStringList& Sheets) {
    for (const char* action : {"AnnotateReset", "AnnotateQuiet"}) {
        TUser user;
        Host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=") + action);
        ASSERT_EQ(user.Shown.size(), 1) << action << ": " << user.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(user.Shown[0].startsWith(QLatin1String("There are "))) << user.Shown[0].toStdString();
    }
    for (const QString& sheet : Sheets) {
        const auto [asked, saved] = SaveThroughTheWorkspace(Host, sheet);
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
        EXPECT_TRUE(saved) << sheet.toStdString();
    }
}

// A resistor placed on the complex demo's amplifier sheet (placed twice) that the root records
// nothing of yet, as the editor's save of a symbol placed through it leaves it: R25's symbol
// with an id of its own, waiting for its designator, away from the sheet's wires. Its id.
QString PlaceUnrecordedResistor(const QString& Sheet) {
    QByteArray bytes = testing_support::ReadFile(Sheet);
    const qsizetype reference = bytes.indexOf("(property \"Reference\" \"R25\"");
    const qsizetype begin = bytes.lastIndexOf("\n  (symbol (lib_id", reference);
    const qsizetype end = bytes.indexOf("\n  )\n", reference);
    if (reference < 0 || begin < 0 || end < 0) {
        ADD_FAILURE() << "the demo's amplifier sheet holds no R25";
        return QString();
    }
    QByteArray symbol = bytes.mid(begin, end + 4 - begin);
    const QString id = QStringLiteral("5e000000-0000-0000-0000-000000000001");
    symbol.replace("00000000-0000-0000-0000-00004b616b96", id.toUtf8());
    symbol.replace("\"R25\"", "\"R?\"");
    symbol.replace("(at 240.03 113.03 270)", "(at 25.4 190.5 270)");
    // Its pins' ids too: each is KiCad's own once.
    int pin = 0;
    static const QRegularExpression pinId(QStringLiteral("\\(pin \"(\\d+)\" \\(uuid [0-9a-f-]+\\)\\)"));
    QString text = QString::fromUtf8(symbol);
    for (QRegularExpressionMatch m = pinId.match(text); m.hasMatch();
         m = pinId.match(text, m.capturedStart() + 1))
        text.replace(m.capturedStart(), m.capturedLength(),
                     QStringLiteral("(pin \"%1\" (uuid 5e000000-0000-0000-0000-00000000010%2))")
                         .arg(m.captured(1))
                         .arg(++pin));
    bytes.insert(end + 4, text.toUtf8());
    testing_support::WriteFile(Sheet, bytes);
    return id;
}

// The complex demo without its KiCad project file, opened as a board project of its sheets and
// board made by hand, with a resistor on the amplifier sheet (placed twice) that the root records
// nothing of: the placements are found from the sheets themselves, so reset and annotation give
// each placement of each part its own designator in the root's records, the new resistor a record
// for each placement (its property holding the first placement's); "Update PCB" adds its two
// footprints, which pcbnew reads under those designators by their paths, every other footprint
// as annotated and every pad connecting as before. Then a script sets the amplifier's op-amp to
// its second unit and the workspace's save writes it into the sheet and both placements' records.
TEST(HostKicadChangeOrderChild, DISABLED_ARepeatedSheetWithoutAProjectFileTakesANewSymbolAndAUnit) {
    const auto [folder, root, sub, board] = ComplexDemoCopy();
    if (folder.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString &vertical = cVertical, &horizontal = cHorizontal;
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/complex_hierarchy.kicad_pro")));
    QFile::remove(folder + QStringLiteral("/complex_hierarchy.kicad_prl"));
    testing_support::WriteFile(folder + QStringLiteral("/Amplifiers.PrjPcb"),
                               "[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n\r\n[Document1]\r\n"
                               "DocumentPath=complex_hierarchy.kicad_sch\r\n\r\n[Document2]\r\n"
                               "DocumentPath=ampli_ht.kicad_sch\r\n\r\n[Document3]\r\n"
                               "DocumentPath=complex_hierarchy.kicad_pcb\r\n");
    const std::vector<TRecord> before = PartRecords(root);
    const QString added = PlaceUnrecordedResistor(sub);
    ASSERT_FALSE(added.isEmpty());
    const QString boardBefore = FootprintsByPath(board);

    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    ASSERT_TRUE(OpenKicadProject(host, folder, QStringLiteral("Amplifiers.PrjPcb")).isEmpty());
    ASSERT_TRUE(ProjectNamed(QStringLiteral("Amplifiers.PrjPcb")));
    host.Client().OpenDocumentsNamed({root});
    ResetAnnotateAndSave(host, {root, sub});
    if (HasFatalFailure()) return;

    QStringList wrong;
    std::map<QString, QString> designatorOf = DesignatorsOfRecords(PartRecords(root), wrong);
    EXPECT_EQ(wrong.join(u'\n').toStdString(), "") << "each placement has its own designator";
    EXPECT_EQ(designatorOf.size(), before.size() + 2) << "the demo's placements and the new resistor's two";
    const QString first = designatorOf[vertical + added], second = designatorOf[horizontal + added];
    EXPECT_TRUE(first.startsWith(u'R') && second.startsWith(u'R') && first != second)
        << first.toStdString() << " " << second.toStdString();
    EXPECT_EQ(PropertyReferences({sub})[added], first) << "the sheet's own field: the first placement's";
    EXPECT_TRUE(testing_support::ReadFile(root).contains(
        ("(path \"" + horizontal + added + "\"\n      (reference \"" + second +
         "\") (unit 1) (value \"47\") (footprint "
         "\"Resistor_THT:R_Axial_DIN0204_L3.6mm_D1.6mm_P7.62mm_Horizontal\")\n    )")
            .toUtf8()))
        << "a record as KiCad writes one";

    host.Client().OpenDocumentsNamed({board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board)) << "the board is open";
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        const QStringList adds = user.Rows.filter(QRegularExpression(QStringLiteral("^Add ")));
        EXPECT_TRUE(adds.filter(first).size() == 1 && adds.filter(second).size() == 1)
            << user.Rows.join(u'\n').toStdString();
        if (!user.Executed.isNull()) {
            EXPECT_TRUE(user.Executed.save(testing_support::ScreenshotsDir() +
                                           QStringLiteral("/kicad-unrecorded-symbol-update.png")));
        }
    }
    const QString read = FootprintsByPath(board);
    if (!read.isEmpty()) {
        const QStringList footprints =
            read.split(u'\n').filter(QRegularExpression(QStringLiteral("^footprint ")));
        EXPECT_EQ(footprints.size(), 70) << "the new resistor's two footprints added, none removed";
        QStringList mismatched;
        for (const QString& line : footprints) {
            const QString path = line.section(u'\t', 0, 0).mid(10), reference = line.section(u'\t', 1, 1);
            if (designatorOf.count(path) == 0 || designatorOf[path] != reference)
                mismatched << path + QStringLiteral(": ") + reference + QStringLiteral(" for ") +
                                  designatorOf[path];
        }
        EXPECT_EQ(mismatched.join(u'\n').toStdString(), "");
        // The demo's pads connect as before; the new resistor's stand on nets of their own.
        QStringList groups = PadGroups(read);
        groups.removeIf([&](const QString& Group) { return Group.contains(added); });
        EXPECT_EQ(groups.join(u'\n').toStdString(), PadGroups(boardBefore).join(u'\n').toStdString());
    }

    // The op-amp's two units swapped by a script on the sheet the editor holds, and saved: the
    // amplifier's symbols name no unit (KiCad reads them from the root's records), so each gets
    // its own, and each placement's record the symbol's new unit.
    const QString out = testing_support::MakeTempDir() + QStringLiteral("/out.txt");
    const QString script = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/Units.pas"), QStringLiteral(R"(procedure Main;
var F, Sheet, It, Part;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Sheet := SchServer.GetSchDocumentByPath('%2');
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  Part := It.FirstSchObject;
  while Part <> nil do
  begin
    if Part.LibReference = 'LM358N' then
    begin
      Part.CurrentPartID := 3 - Part.CurrentPartID;
      Writeln(F, Part.CurrentPartID);
    end;
    Part := It.NextSchObject;
  end;
  Sheet.SchIterator_Destroy(It);
  CloseFile(F);
end;
)")
                                                                           .arg(out, sub)
                                                                           .toUtf8());
    const QString unitsBefore = QString::fromUtf8(testing_support::ReadFile(root));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    QStringList set = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    set.sort();
    EXPECT_EQ(set.join(u' ').trimmed().toStdString(), "1 2") << "the script ran on both units";
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(root)), unitsBefore) << "written at the save";
    const InterfacePtr<IServerDocument> amplifier = Client()->GetDocumentByPath(sub);
    ASSERT_TRUE(amplifier);
    EXPECT_TRUE(amplifier->GetModified()) << "the sheet waits for its save";
    const auto [asked, saved] = SaveThroughTheWorkspace(host, sub);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(amplifier->GetModified());
    // The first unit's symbol is the second now, and the other way round.
    const std::map<QString, QString> swapped{{QStringLiteral("00000000-0000-0000-0000-00004b3a1368"), "2"},
                                             {QStringLiteral("00000000-0000-0000-0000-00004b3a135c"), "1"}};
    const TSExprDocument sheet(testing_support::ReadFile(sub));
    for (uint32_t symbol : sheet.Children(sheet.Root()))
        if (const auto found = swapped.find(sheet.FindText(symbol, "uuid"));
            sheet.Head(symbol) == "symbol" && found != swapped.end()) {
            EXPECT_EQ(QString::fromUtf8(sheet.Raw(sheet.Item(sheet.Find(symbol, "unit"), 1))), found->second)
                << "the sheet's symbol " << found->first.toStdString();
        }
    for (const auto& [symbol, unit] : swapped) {
        QStringList units;
        for (const TRecord& record : PartRecords(root))
            if (record.Path.endsWith(symbol)) units << record.Unit;
        EXPECT_EQ(units.join(u' '), unit + u' ' + unit)
            << "each placement's record of " << symbol.toStdString();
    }
}

TEST(HostKicadChangeOrderRun, ARepeatedSheetAnnotatedGivesEachPlacementItsOwnDesignatorInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_ARepeatedSheetAnnotatedGivesEachPlacementItsOwnDesignator"),
        QString());
}

TEST(HostKicadChangeOrderRun, ARepeatedSheetWithoutAProjectFileTakesANewSymbolAndAUnitInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_ARepeatedSheetWithoutAProjectFileTakesANewSymbolAndAUnit"),
        QString());
}

TEST(HostKicadChangeOrderRun, ALocalNetOfARepeatedSheetIsAddedUnderKicadsNameInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_ALocalNetOfARepeatedSheetIsAddedUnderKicadsName"),
        QString());
}

TEST(HostKicadChangeOrderRun, TheUnchangedDemosCompareEqualWithTheirBoardsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheUnchangedDemosCompareEqualWithTheirBoards"),
        QString());
}

TEST(HostKicadChangeOrderRun, AHierarchicalDesignAnnotatedIsReadSoByKicadInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_AHierarchicalDesignAnnotatedIsReadSoByKicad"),
        QString());
}

TEST(HostKicadChangeOrderRun, OpenProjectOnAKicadProjectOpensItsBoardProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_OpenProjectOnAKicadProjectOpensItsBoardProject"),
        QString());
}

TEST(HostKicadChangeOrderRun, AValueChangedOnTheSheetIsTheOneChangeAndTheSavesAskNothingInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_AValueChangedOnTheSheetIsTheOneChangeAndTheSavesAskNothing"),
        QString());
}

TEST(HostKicadChangeOrderRun, TheProgramsOwnWriteIsNotAskedAboutAndAnotherProgramsIsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_TheProgramsOwnWriteIsNotAskedAboutAndAnotherProgramsIs"),
        QString());
}

TEST(HostKicadChangeOrderRun, ASheetThatCannotBeReadStopsTheChangeOrderInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_ASheetThatCannotBeReadStopsTheChangeOrder"),
        QString());
}

// Every KiCad demo with a board beside its sheets, opened as its KiCad project and left as KiCad
// made it: "Compare" with its board asks nothing, reports no net class, channel class or
// differential pair (KiCad keeps its net classes in the project, which sheets and board share,
// and a board holds no pairs or channel classes), and proposes no change (what it still finds,
// such as footprints on the board alone, is left alone).
TEST(HostKicadChangeOrderChild, DISABLED_NoDemoComparedWithItsBoardProposesAChange) {
    QStringList demos;
    for (const QFileInfo& folder :
         QDir(QStringLiteral("/usr/share/kicad/demos")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo& pro : QDir(folder.filePath()).entryInfoList({QStringLiteral("*.kicad_pro")}))
            if (QFileInfo::exists(pro.path() + u'/' + pro.completeBaseName() +
                                  QStringLiteral(".kicad_pcb")) &&
                QFileInfo::exists(pro.path() + u'/' + pro.completeBaseName() + QStringLiteral(".kicad_sch")))
                demos << pro.filePath();
    if (demos.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    QStringList wrong;
    int equal = 0;
    for (const QString& demo : demos) {
        const QString folder = DemoFolderCopy(QFileInfo(demo).dir().dirName().toUtf8().constData());
        const QString name = QFileInfo(demo).completeBaseName();
        ASSERT_FALSE(folder.isEmpty()) << name.toStdString();
        OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro"));
        host.Client().OpenDocumentsNamed({folder + u'/' + name + QStringLiteral(".kicad_pcb")});
        const QString report = folder + QStringLiteral("/differences.txt");
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("ReportFileName=") + report);
        for (const QString& shown : user.Shown)
            wrong << name + QStringLiteral(": shown ") + shown;
        // No report is written when nothing differs; its first line names the fields.
        QStringList lines = QString::fromUtf8(testing_support::ReadFile(report))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty()) lines.removeFirst();
        equal += lines.isEmpty() ? 1 : 0;
        for (const QString& line : lines) {
            const QString kind = line.section(u'|', 5, 5), action = line.section(u'|', 8, 8);
            if (kind.contains(QLatin1String("Class")) || kind.contains(QLatin1String("Differential")) ||
                action != QLatin1String("No Action"))
                wrong << name + QStringLiteral(": ") + kind + u' ' + line.section(u'|', 7, 7) + u' ' + action;
        }
    }
    EXPECT_EQ(wrong.join(u'\n').toStdString(), "");
    EXPECT_GE(equal, 5) << "of " << demos.size() << " demos, compared equal";
}

// The shared corpus of real KiCad designs ("shared/kicad-designs" in a folder above the source
// tree): each design's folder, copied, with its project file's name; none without the corpus.
QString CorpusFolder() {
    return host_driver::KicadCorpusFolder();
}

// Only: the one design of that folder's name.
std::vector<std::pair<QString, QString>> CorpusDesignCopies(const QString& Only = QString()) {
    std::vector<std::pair<QString, QString>> designs;
    const QString corpus = CorpusFolder();
    if (corpus.isEmpty()) return designs;
    for (const QFileInfo& design :
         QDir(corpus).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!Only.isEmpty() && design.fileName() != Only) continue;
        // RACKMERE_KICAD_DESIGN narrows the run to the designs whose folder's name holds it.
        if (!design.fileName().contains(qEnvironmentVariable("RACKMERE_KICAD_DESIGN"))) continue;
        const QString copy = testing_support::MakeTempDir(QStringLiteral("corpus"));
        if (QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), design.filePath() + QStringLiteral("/."), copy}) != 0)
            continue;
        // The copies are the user's to write.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), copy});
        QDirIterator it(copy, {QStringLiteral("*.kicad_pro")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo pro(it.next());
            if (QFileInfo::exists(pro.path() + u'/' + pro.completeBaseName() + QStringLiteral(".kicad_pcb")))
                designs.emplace_back(pro.path(), pro.completeBaseName());
        }
    }
    return designs;
}

// Each real design of the corpus, opened as its KiCad project and left as KiCad made it: "Compare"
// with its board asks nothing and finds what the report lists, each line printed with the count
// per design; none may propose a change, and footprints on the board alone are left alone.
TEST(HostKicadChangeOrderChild, DISABLED_TheUnchangedCorpusDesignsCompareWithTheirBoards) {
    const std::vector<std::pair<QString, QString>> designs = CorpusDesignCopies();
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& [folder, name] : designs) {
        const QStringList differences =
            DesignDifferences(host, folder, name).split(u'\n', Qt::SkipEmptyParts);
        // No report is written when nothing differs.
        std::cout << name.toStdString() << ": " << differences.size() << " differences"
                  << (QFileInfo::exists(folder + QStringLiteral("/differences.txt")) ? "" : " (no report)")
                  << '\n';
        QStringList proposed;
        for (const QString& line : differences) {
            std::cout << "    " << line.toStdString() << '\n';
            if (!line.endsWith(QLatin1String("|No Action"))) proposed << line;
        }
        EXPECT_TRUE(proposed.isEmpty()) << name.toStdString() << ": " << proposed.join(u'\n').toStdString();
    }
}

// KiCad's pcbnew's reading of a board (the corpus's kicad-view.py): each footprint by its symbol
// path ("" for one on the board alone, numbered apart) with its footprint, and each net as the
// set of its pads ("<path>:<pad>"); empty where pcbnew is not here.
struct TBoardView {
    std::map<QString, QString> Footprints, Values;
    std::map<QString, QStringList> Pads; // each footprint's pad numbers
    std::set<std::set<QString>> Nets;
    bool Read = false;
};

TBoardView PcbnewView(const QString& Board) {
    TBoardView view;
    QProcess python;
    // The system's interpreter, which has KiCad's module.
    python.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                       : QStringLiteral("python3"),
                 {CorpusFolder() + QStringLiteral("/kicad-view.py"), Board});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) return view;
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput());
    std::map<QString, std::set<QString>> nets;
    int alone = 0;
    for (const QJsonValue& value : json.object().value(QStringLiteral("footprints")).toArray()) {
        const QJsonObject footprint = value.toObject();
        QString path = footprint.value(QStringLiteral("path")).toString();
        if (path.isEmpty()) path = QStringLiteral("board-only %1").arg(++alone);
        view.Footprints[path] = footprint.value(QStringLiteral("footprint")).toString();
        view.Values[path] = footprint.value(QStringLiteral("value")).toString();
        const QJsonObject pads = footprint.value(QStringLiteral("pads")).toObject();
        view.Pads[path] = pads.keys();
        for (auto pad = pads.begin(); pad != pads.end(); ++pad)
            if (!pad.value().toString().isEmpty())
                nets[pad.value().toString()].insert(path + u':' + pad.key());
    }
    for (const auto& [name, pads] : nets)
        view.Nets.insert(pads);
    view.Read = true;
    return view;
}

// A corpus board older than its sheets (scalenode-cm4's: the connector and resistor pins that
// KicadCorpusTest's PinsOfAnOlderBoard lists, C21 and M1, which it lacks, and the values of
// D4, D5 and J3, which the sheets changed since): the nets an update changes there, as KiCad's
// own update from those sheets does, the footprints it adds and the values it changes. Every
// other design keeps its board whole.
struct TKnownBoardGap {
    const char* Design;
    size_t Nets;
    int Footprints, Values;
};
TKnownBoardGap KnownBoardGap(const QString& ADesign) {
    static constexpr TKnownBoardGap cGaps[] = {{"scalenode-cm4-baseboard", 19, 2, 3}};
    for (const TKnownBoardGap& gap : cGaps)
        if (ADesign == QLatin1String(gap.Design)) return gap;
    return {"", 0, 0, 0};
}

// Reset All and Annotate ("Annotate All" of the project), then Update PCB as offered, on each
// design of the corpus: pcbnew reads every footprint as before (the same symbol paths and
// footprints, those on the board alone kept) and every pad on the same net as before.
TEST(HostKicadChangeOrderChild, DISABLED_ResetAllAnnotateAndUpdatePcbLeaveEachCorpusBoardsConnectivity) {
    const std::vector<std::pair<QString, QString>> designs = CorpusDesignCopies();
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& [folder, name] : designs) {
        SCOPED_TRACE(name.toStdString());
        const QString board = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        const TBoardView before = PcbnewView(board);
        if (!before.Read) GTEST_SKIP() << "KiCad's pcbnew module is not here";
        OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro"));
        host.Client().OpenDocumentsNamed({folder + u'/' + name + QStringLiteral(".kicad_sch")});
        ASSERT_TRUE(GetWorkspace()->DM_FocusedProject());
        {
            TUser user;
            host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotateAll"));
        }
        host.Client().OpenDocumentsNamed({board});
        QStringList rows;
        {
            TUser user;
            host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
            rows = user.Rows;
        }
        const TBoardView after = PcbnewView(board);
        ASSERT_TRUE(after.Read);
        QStringList footprints;
        for (const auto& [path, footprint] : before.Footprints)
            if (const auto found = after.Footprints.find(path); found == after.Footprints.end())
                footprints << path + QStringLiteral(" gone");
            else if (found->second != footprint)
                footprints << path + u' ' + footprint + QStringLiteral(" -> ") + found->second;
        for (const auto& [path, footprint] : after.Footprints)
            if (!before.Footprints.count(path)) footprints << path + QStringLiteral(" added");
        std::set<std::set<QString>> lost, made;
        std::set_difference(before.Nets.begin(), before.Nets.end(), after.Nets.begin(), after.Nets.end(),
                            std::inserter(lost, lost.end()));
        std::set_difference(after.Nets.begin(), after.Nets.end(), before.Nets.begin(), before.Nets.end(),
                            std::inserter(made, made.end()));
        std::cout << name.toStdString() << ": " << rows.size() << " rows executed, " << footprints.size()
                  << " footprints changed, " << lost.size() << " nets changed their pads\n";
        for (const QString& row : rows.mid(0, 12))
            std::cout << "    " << row.toStdString() << '\n';
        const TKnownBoardGap gap = KnownBoardGap(name);
        EXPECT_LE(footprints.size(), gap.Footprints) << footprints.mid(0, 10).join(u'\n').toStdString();
        EXPECT_TRUE(std::all_of(footprints.begin(), footprints.end(), [](const QString& AChange) {
            return AChange.endsWith(QLatin1String(" added"));
        })) << footprints.mid(0, 10).join(u'\n').toStdString();
        EXPECT_LE(std::max(lost.size(), made.size()), gap.Nets)
            << lost.size() << " nets of the board changed their pads";
    }
}

TEST(HostKicadChangeOrderRun,
     ResetAllAnnotateAndUpdatePcbLeaveEachCorpusBoardsConnectivityInTheRunningProgram) {
    // The checked build runs some ten times slower: there one design of the corpus stands for
    // all, within the case's time.
    if (testing_support::cCheckedBuild && qEnvironmentVariableIsEmpty("RACKMERE_KICAD_DESIGN"))
        qputenv("RACKMERE_KICAD_DESIGN", "bms-c1");
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_"
                       "ResetAllAnnotateAndUpdatePcbLeaveEachCorpusBoardsConnectivity"),
        QString());
}

// The item of the S-expression text that begins at From, whole.
QByteArray ItemAt(const QByteArray& Text, qsizetype From) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = From; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return Text.mid(From, i + 1 - From);
        }
    }
    return QByteArray();
}

// The edits of a change round on a corpus design's sheets, as KiCad writes them: three parts of
// two pads placed once each (a value changed, a footprint changed to the other's, one removed)
// and a copy of the second, placed away from every wire; their footprints' sheet paths.
struct TRound {
    QString Valued, Refooted, Removed, Added, Value, Footprint;
};

// The top-level symbol of the sheet text with that uuid: its place and length; none when absent.
std::pair<qsizetype, qsizetype> SymbolBlock(const QByteArray& Sheet, const QByteArray& Uuid) {
    for (qsizetype at = Sheet.indexOf("\n  (symbol (lib_id"); at >= 0;
         at = Sheet.indexOf("\n  (symbol (lib_id", at + 1)) {
        const QByteArray block = ItemAt(Sheet, at + 3);
        if (block.contains("\n    (uuid " + Uuid + ")")) return {at + 3, block.size()};
    }
    return {-1, 0};
}

// Makes the round's edits in the design's folder (its root and the sheets holding the parts);
// an empty round where the design has no three such parts.
TRound MakeRound(const QString& Folder, const QString& Root, const TBoardView& Board) {
    std::map<QString, QByteArray> sheets; // file -> text
    for (const QFileInfo& file : QDir(Folder).entryInfoList({QStringLiteral("*.kicad_sch")}, QDir::Files))
        sheets[file.filePath()] = testing_support::ReadFile(file.filePath());
    QByteArray& root = sheets[QFileInfo(Root).filePath()];
    // Parts of two pads whose symbol stands in one sheet once and which the root records once.
    std::vector<std::pair<QString, QString>> parts; // path, sheet file
    for (const auto& [path, pads] : Board.Pads) {
        if (path.startsWith(QLatin1String("board-only")) || pads != QStringList{"1", "2"}) continue;
        if (root.count(("(path \"" + path + "\"").toUtf8()) != 1) continue;
        const QByteArray uuid = path.section(u'/', -1).toUtf8();
        QString holder;
        int holders = 0;
        for (const auto& [file, text] : sheets)
            if (SymbolBlock(text, uuid).first >= 0) {
                holder = file;
                ++holders;
            }
        if (holders == 1) parts.emplace_back(path, holder);
    }
    TRound round;
    // The part to take another footprint, and a part whose footprint it takes.
    const std::pair<QString, QString>* refooted = nullptr;
    for (const auto& part : parts)
        for (const auto& other : parts)
            if (!refooted && Board.Footprints.at(part.first) != Board.Footprints.at(other.first)) {
                refooted = &part;
                round.Footprint = Board.Footprints.at(other.first);
            }
    if (!refooted) return round;
    std::vector<const std::pair<QString, QString>*> others;
    for (const auto& part : parts)
        if (&part != refooted && others.size() < 2) others.push_back(&part);
    if (others.size() < 2) return round;
    round.Refooted = refooted->first;
    round.Valued = others[0]->first;
    round.Removed = others[1]->first;
    round.Value = QStringLiteral("4k99");
    const auto record = [&](const QString& Path) {
        const qsizetype at = root.indexOf(("(path \"" + Path + "\"").toUtf8());
        return std::pair{at, ItemAt(root, at).size()};
    };
    static const QRegularExpression value(QStringLiteral(R"re(\(property "Value" "[^"]*")re")),
        footprint(QStringLiteral(R"re(\(property "Footprint" "[^"]*")re")),
        recordValue(QStringLiteral(R"re(\(value "[^"]*"\))re")),
        recordFootprint(QStringLiteral(R"re(\(footprint "[^"]*"\))re"));
    const auto edit = [&](const QString& Path, const QRegularExpression& Field, const QString& Text,
                          const QRegularExpression& RecordField, const QString& RecordText) {
        QByteArray& sheet = sheets[Path == round.Refooted ? refooted->second
                                   : Path == round.Valued ? others[0]->second
                                                          : others[1]->second];
        const auto [at, size] = SymbolBlock(sheet, Path.section(u'/', -1).toUtf8());
        sheet.replace(at, size, QString::fromUtf8(sheet.mid(at, size)).replace(Field, Text).toUtf8());
        const auto [from, length] = record(Path);
        root.replace(from, length,
                     QString::fromUtf8(root.mid(from, length)).replace(RecordField, RecordText).toUtf8());
    };
    edit(round.Valued, value, QStringLiteral("(property \"Value\" \"%1\"").arg(round.Value), recordValue,
         QStringLiteral("(value \"%1\")").arg(round.Value));
    edit(round.Refooted, footprint, QStringLiteral("(property \"Footprint\" \"%1\"").arg(round.Footprint),
         recordFootprint, QStringLiteral("(footprint \"%1\")").arg(round.Footprint));
    // The copy: the refooted part's symbol with ids and a reference of its own, far from the
    // sheet's wires, and its record beside the original's.
    QByteArray& sheet = sheets[refooted->second];
    const QByteArray uuid = round.Refooted.section(u'/', -1).toUtf8();
    const auto [at, size] = SymbolBlock(sheet, uuid);
    QString copy = QString::fromUtf8(sheet.mid(at, size));
    static const QRegularExpression place(
        QStringLiteral(R"re(^\(symbol \(lib_id "[^"]*"\) \(at (-?[\d.]+) (-?[\d.]+))re")),
        reference(QStringLiteral(R"re(\(property "Reference" "[^"]*")re")),
        pinId(QStringLiteral(R"re(\(pin "([^"]*)" \(uuid [0-9a-f-]+\)\))re"));
    const QRegularExpressionMatch m = place.match(copy);
    if (!m.hasMatch()) return TRound{};
    copy.replace(
        m.capturedStart(1), m.capturedEnd(2) - m.capturedStart(1),
        QStringLiteral("%1 %2").arg(m.captured(1).toDouble() + 1000).arg(m.captured(2).toDouble() + 1000));
    const QString added = QStringLiteral("5e000000-0000-0000-0000-0000000ad0ed");
    copy.replace(QString::fromUtf8(uuid), added);
    copy.replace(reference, QStringLiteral("(property \"Reference\" \"R9999\""));
    int pin = 0;
    for (QRegularExpressionMatch p = pinId.match(copy); p.hasMatch();
         p = pinId.match(copy, p.capturedStart() + 1))
        copy.replace(p.capturedStart(), p.capturedLength(),
                     QStringLiteral("(pin \"%1\" (uuid 5e000000-0000-0000-0000-0000000ad1%2))")
                         .arg(p.captured(1))
                         .arg(++pin, 2, 10, QLatin1Char('0')));
    sheet.insert(at + size, "\n  " + copy.toUtf8());
    round.Added = round.Refooted.section(u'/', 0, -2) + u'/' + added;
    const auto [from, length] = record(round.Refooted);
    QString newRecord = QString::fromUtf8(root.mid(from, length));
    newRecord.replace(round.Refooted, round.Added);
    static const QRegularExpression recordReference(QStringLiteral(R"re(\(reference "[^"]*"\))re"));
    newRecord.replace(recordReference, QStringLiteral("(reference \"R9999\")"));
    root.insert(from + length, "\n    " + newRecord.toUtf8());
    // The removed part, from its sheet and the root's records.
    QByteArray& holder = sheets[others[1]->second];
    const auto [gone, goneSize] = SymbolBlock(holder, round.Removed.section(u'/', -1).toUtf8());
    holder.remove(gone, goneSize);
    const auto [goneRecord, goneRecordSize] = record(round.Removed);
    root.remove(goneRecord, goneRecordSize);
    for (const auto& [file, text] : sheets)
        if (text != testing_support::ReadFile(file)) testing_support::WriteFile(file, text);
    return round;
}

// A round of small edits on each corpus design's sheets (a value, a footprint, a part removed, a
// part added), then Update PCB as offered: pcbnew reads the four changes on the board and
// nothing else (every other footprint, value and pad net as before, those on the board alone
// kept).
TEST(HostKicadChangeOrderChild, DISABLED_AChangeRoundOnEachCorpusDesignReachesItsBoardAndNothingElse) {
    const std::vector<std::pair<QString, QString>> designs = CorpusDesignCopies();
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& [folder, name] : designs) {
        SCOPED_TRACE(name.toStdString());
        const QString board = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        const TBoardView before = PcbnewView(board);
        if (!before.Read) GTEST_SKIP() << "KiCad's pcbnew module is not here";
        const TRound round = MakeRound(folder, folder + u'/' + name + QStringLiteral(".kicad_sch"), before);
        ASSERT_FALSE(round.Added.isEmpty()) << "three parts of two pads to edit";
        OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro"));
        host.Client().OpenDocumentsNamed({board});
        QStringList rows;
        {
            TUser user;
            host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
            rows = user.Rows;
        }
        std::cout << name.toStdString() << ": " << rows.size() << " rows executed\n";
        for (const QString& row : rows.mid(0, 12))
            std::cout << "    " << row.toStdString() << '\n';
        const TBoardView after = PcbnewView(board);
        ASSERT_TRUE(after.Read);
        // The board as the round means it: before's, with the four changes.
        std::map<QString, QString> footprints = before.Footprints, values = before.Values;
        footprints[round.Refooted] = round.Footprint;
        values[round.Valued] = round.Value;
        footprints.erase(round.Removed);
        values.erase(round.Removed);
        footprints[round.Added] = round.Footprint;
        values[round.Added] = before.Values.at(round.Refooted);
        QStringList differ;
        for (const auto& [path, footprint] : footprints)
            if (const auto found = after.Footprints.find(path); found == after.Footprints.end())
                differ << path + QStringLiteral(" missing");
            else if (found->second != footprint || after.Values.at(path) != values[path])
                differ << path + u' ' + found->second + u' ' + after.Values.at(path) +
                              QStringLiteral(" for ") + footprint + u' ' + values[path];
        for (const auto& [path, footprint] : after.Footprints)
            if (!footprints.count(path)) differ << path + QStringLiteral(" added");
        const TKnownBoardGap gap = KnownBoardGap(name);
        EXPECT_LE(differ.size(), gap.Footprints + gap.Values) << differ.join(u'\n').toStdString();
        // The pads connect as before, the removed part's gone and the added one's on no net.
        const auto without = [](const std::set<std::set<QString>>& Nets, const QString& Path) {
            std::set<std::set<QString>> kept;
            for (std::set<QString> net : Nets) {
                std::erase_if(net, [&](const QString& Pad) { return Pad.startsWith(Path + u':'); });
                if (!net.empty()) kept.insert(net);
            }
            return kept;
        };
        std::set<std::set<QString>> made = without(after.Nets, round.Added);
        const std::set<std::set<QString>> kept = without(before.Nets, round.Removed);
        made = without(made, round.Removed);
        std::set<std::set<QString>> changed;
        std::set_symmetric_difference(kept.begin(), kept.end(), made.begin(), made.end(),
                                      std::inserter(changed, changed.end()));
        EXPECT_LE(changed.size(), 2 * gap.Nets) << changed.size() << " nets changed their pads";
        // The added part's pads stand on nets of their own.
        for (const std::set<QString>& net : after.Nets)
            if (std::any_of(net.begin(), net.end(),
                            [&](const QString& Pad) { return Pad.startsWith(round.Added + u':'); }))
                EXPECT_EQ(net.size(), 1u) << "a pad of the added part shares a net";
    }
}

TEST(HostKicadChangeOrderRun,
     AChangeRoundOnEachCorpusDesignReachesItsBoardAndNothingElseInTheRunningProgram) {
    // The checked build runs some ten times slower: there one design of the corpus stands for
    // all, within the case's time.
    if (testing_support::cCheckedBuild && qEnvironmentVariableIsEmpty("RACKMERE_KICAD_DESIGN"))
        qputenv("RACKMERE_KICAD_DESIGN", "bms-c1");
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_AChangeRoundOnEachCorpusDesignReachesItsBoardAndNothingElse"),
        QString());
}

// Opens the KiCad project of the design's folder, compiles it and shows the Messages panel
// from the tray menu: the panel and its list (both nil, with the failure, when one is missing).
void CompileAndShowMessages(host_driver::TWorkspaceHost& Host, const QString& Folder, const QString& Name,
                            rackmere::TServerViewPanelForm*& Messages, QTreeView*& Tree) {
    OpenKicadProject(Host, Folder, Name + QStringLiteral(".kicad_pro"));
    const InterfacePtr<IProject> project = ProjectNamed(Name + QStringLiteral(".PrjPcb"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->DM_Compile());
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main && main->PopupMenuPopup());
    gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"))->trigger();
    Messages = host_panels::ViewWindow(QStringLiteral("Messages"));
    ASSERT_TRUE(Messages);
    Tree = Messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
    ASSERT_TRUE(Tree);
}

// The footprints of KiCad's own view of the design's board (its kicad-view.json); none without
// the file.
QJsonArray KicadViewFootprints(const QString& Folder) {
    return QJsonDocument::fromJson(testing_support::ReadFile(Folder + QStringLiteral("/kicad-view.json")))
        .object()
        .value(QStringLiteral("footprints"))
        .toArray();
}

// The copies of the corpus designs whose projects have these names.
std::vector<std::pair<QString, QString>> CorpusDesignsNamed(const QStringList& Names) {
    std::vector<std::pair<QString, QString>> designs;
    for (const auto& design : CorpusDesignCopies())
        if (Names.contains(design.second)) designs.push_back(design);
    return designs;
}

// The corpus design whose FPGA has its eight units on eight sheets, and the one with sheets
// placed twice and four times, compiled and compared with their boards as a user does: the
// Messages panel after the compile and the Differences form of "Compare" (declining the change
// order), shot for a look.
TEST(HostKicadChangeOrderChild, DISABLED_TheCorpusMessagesAndDifferencesAreShown) {
    const std::vector<std::pair<QString, QString>> designs =
        CorpusDesignsNamed({QStringLiteral("luna_rev0"), QStringLiteral("lwdo-sdr")});
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& design : designs) {
        // Named apart: a lambda takes no structured binding in every compiler the build uses.
        const QString folder = design.first, name = design.second;
        SCOPED_TRACE(name.toStdString());
        rackmere::TServerViewPanelForm* messages = nullptr;
        QTreeView* tree = nullptr;
        CompileAndShowMessages(host, folder, name, messages, tree);
        ASSERT_TRUE(tree);
        QStringList rows;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            rows << tree->model()->index(r, 3).data().toString();
        std::cout << name.toStdString() << ": " << rows.size() << " messages\n";
        for (const QString& row :
             rows.filter(QRegularExpression(QStringLiteral("^Duplicate Component Designators"))))
            ADD_FAILURE() << row.toStdString();
        messages->resize(1000, 420);
        QApplication::processEvents();
        SaveScreenshot(*messages, QStringLiteral("kicad-corpus-messages-") + name);

        host.Client().OpenDocumentsNamed({folder + u'/' + name + QStringLiteral(".kicad_pcb")});
        // "Continue and create ECO?" answered No shows the differences, which are shot and closed;
        // a board that compares equal says so, shot too.
        bool shot = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    if (box->text().contains(QLatin1String("No Differences Detected")) && !shot) {
                        shot = true;
                        SaveScreenshot(*box, QStringLiteral("kicad-corpus-differences-") + name);
                    }
                    QAbstractButton* no = box->button(QMessageBox::No);
                    if (no && box->text().contains(QLatin1String("create ECO")))
                        no->click();
                    else if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->done(QMessageBox::Ok);
                    return;
                }
            // A change order offered at once (every difference resolvable) is shot and closed unexecuted.
            if (QWidget* eco = host_driver::VisibleWindow("ChangeManagementForm"); eco && !shot) {
                shot = true;
                eco->resize(1100, 600);
                QApplication::processEvents();
                SaveScreenshot(*eco, QStringLiteral("kicad-corpus-differences-") + name);
                host_driver::PressLater(*eco, "Button_Close");
                return;
            }
            // Other questions (to match the rest by hand) are declined.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window);
                    dialog && dialog->isVisible() &&
                    dialog->objectName() != QLatin1String("InstallConfirmForm") &&
                    dialog->objectName() != QLatin1String("DifferenceManagementForm") &&
                    dialog->objectName() != QLatin1String("ChangeManagementForm")) {
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                    return;
                }
            if (QWidget* differences = host_driver::VisibleWindow("DifferenceManagementForm");
                differences && !shot) {
                shot = true;
                differences->resize(1100, 600);
                QApplication::processEvents();
                SaveScreenshot(*differences, QStringLiteral("kicad-corpus-differences-") + name);
                differences->close();
            }
        });
        answer.start(50);
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        QTest::qWaitFor([&] { return shot; }, 120000);
        answer.stop();
        EXPECT_TRUE(shot) << "the differences were shown";
    }
}

// The Parameter Manager of a corpus design, as its table shows the parts: "Report" of the table's
// menu shows the table in the report window as the table shows it (title, every row with its
// cells), each part's value there is KiCad's own (kicad-view.json), and the report exported as
// PDF reads back with pdftotext.
TEST(HostKicadChangeOrderChild, DISABLED_TheParameterTableOfACorpusDesignIsReportedAsShown) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    const std::vector<std::pair<QString, QString>> designs =
        CorpusDesignsNamed({QStringLiteral("bms-c1"), QStringLiteral("main")});
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& design : designs) {
        const QString folder = design.first, name = design.second;
        SCOPED_TRACE(name.toStdString());
        // KiCad's values of the parts its board places from the sheets.
        std::map<QString, QString> kicadValues;
        for (const QJsonValue& value : KicadViewFootprints(folder))
            if (const QJsonObject footprint = value.toObject();
                !footprint.value(QStringLiteral("path")).toString().isEmpty())
                kicadValues[footprint.value(QStringLiteral("ref")).toString()] =
                    footprint.value(QStringLiteral("value")).toString();
        if (kicadValues.empty()) {
            std::cout << "[ SKIPPED ] " << name.toStdString() << " has no kicad-view.json\n";
            continue;
        }
        ASSERT_TRUE(OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro")).isEmpty());
        host.Client().OpenDocumentsNamed({folder + u'/' + name + QStringLiteral(".kicad_sch")});

        QStringList tableRows, reportRows, shown;
        QString title, pdf;
        std::map<QString, QString> tableValues;
        bool reportAsked = false, busy = false, done = false;
        QPointer<QWidget> editor;
        host_driver::TModalWindowUser options("ParameterEditorOptionsForm",
                                              [](QWidget&) { return QStringLiteral("Button_OK"); });
        host_driver::TModalWindowUser table("ParameterEditorForm", [&](QWidget& Window) {
            editor = &Window;
            auto* grid = Window.findChild<QTableView*>(QStringLiteral("Grid"));
            QAbstractItemModel* model = grid ? grid->model() : nullptr;
            if (!model) return QStringLiteral("Button_Cancel");
            int valueColumn = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Value"))
                    valueColumn = c;
            for (int r = 0; r < model->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c)
                    cells << model->index(r, c).data().toString();
                while (!cells.isEmpty() && cells.last().isEmpty())
                    cells.removeLast();
                tableRows << cells.join(u'|');
                if (valueColumn >= 0 && model->index(r, 0).data().toString() == QLatin1String("Part"))
                    tableValues[model->index(r, 2).data().toString()] =
                        model->index(r, valueColumn).data().toString();
            }
            QAction* report = nullptr;
            for (QAction* action : Window.findChildren<QAction*>())
                if (action->text() == QLatin1String("Report")) report = action;
            if (!report || !report->isEnabled()) {
                shown << QStringLiteral("no Report, or greyed");
                return QStringLiteral("Button_Cancel");
            }
            reportAsked = true;
            QTimer::singleShot(0, report, &QAction::trigger);
            return QString();
        });
        // The report window, read, exported and closed; then the table closed.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (busy || done || !reportAsked) return;
            QWidget* report = host_driver::VisibleWindow("ReportWindow");
            if (!report) return;
            busy = true;
            title = report->windowTitle();
            reportRows = host_report_window::ReportRows(*report);
            report->resize(1000, 500);
            SaveScreenshot(*report, QStringLiteral("parameter-table-report-") + name);
            pdf = host_report_window::ExportedPdf(*report, folder + QStringLiteral("/table.pdf"), shown);
            report->close();
            if (editor) host_driver::PressLater(*editor, "Button_Cancel");
            done = true;
        });
        reader.start(50);
        {
            host_driver::TShownDialogs boxes;
            host.Send("Atlasdesk:DocumentOptions",
                      QStringLiteral("ObjectKind=Project|Action=ParameterManagement"));
            shown << boxes.Shown;
        }
        reader.stop();
        EXPECT_TRUE(done) << "the report window showed; shown: " << shown.join(u'\n').toStdString();
        EXPECT_EQ(title,
                  QStringLiteral("Report - Project Parameter Table ") + name + QStringLiteral(".PrjPcb"));
        // The report's rows are the table's, in its order.
        EXPECT_EQ(reportRows.size(), tableRows.size());
        EXPECT_EQ(reportRows.mid(0, 400).join(u'\n').toStdString(),
                  tableRows.mid(0, 400).join(u'\n').toStdString());
        // Each part KiCad's board places shows KiCad's value.
        QStringList wrong;
        int compared = 0;
        for (const auto& [designator, value] : kicadValues) {
            const auto found = tableValues.find(designator);
            if (found == tableValues.end()) continue;
            ++compared;
            if (found->second != value)
                wrong << designator + u' ' + found->second + QStringLiteral(" (KiCad ") + value + u')';
        }
        EXPECT_GE(compared, int(kicadValues.size()) * 9 / 10) << compared << " of " << kicadValues.size();
        EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 10).join(u'\n').toStdString();
        // The exported PDF holds the title and the parts with their values.
        EXPECT_TRUE(pdf.contains(QStringLiteral("Project Parameter Table"))) << pdf.left(2000).toStdString();
        int inPdf = 0;
        for (const auto& [designator, value] : tableValues)
            if (pdf.contains(QRegularExpression(
                    QStringLiteral("\\b") + QRegularExpression::escape(designator) + QStringLiteral("\\b"))))
                ++inPdf;
        EXPECT_GE(inPdf, int(tableValues.size()) * 9 / 10) << inPdf << " of " << tableValues.size();
        std::cout << name.toStdString() << ": " << tableRows.size() << " rows reported, " << compared
                  << " values compared with KiCad's\n";
    }
}

// The sheet text with every position outside its library symbols moved right by Dx millimetres
// (what KiCad writes when the whole drawing is dragged): the library bodies keep their own
// coordinates, which are relative to each placement.
QByteArray ShiftedSheet(const QByteArray& Sheet, double Dx) {
    const qsizetype library = Sheet.indexOf("(lib_symbols");
    const qsizetype libraryEnd = library < 0 ? -1 : library + ItemAt(Sheet, library).size();
    static const QRegularExpression position(
        QStringLiteral(R"re(\((at|xy|start|end|mid|center) (-?[0-9.]+) )re"));
    QString text = QString::fromUtf8(Sheet);
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = position.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() >= library && m.capturedStart() < libraryEnd) continue;
        out += text.mid(from, m.capturedStart(2) - from);
        out += QString::number(m.captured(2).toDouble() + Dx, 'f', 4);
        from = m.capturedEnd(2);
    }
    out += text.mid(from);
    return out.toUtf8();
}

// The rows of the Differences panel as shown, expanded, once the panel shows any (the first
// comparison of a run makes the panel first).
QStringList DifferencesShown() {
    QTreeView* tree = nullptr;
    QTest::qWaitFor(
        [&tree] {
            rackmere::TServerViewPanelForm* panel = host_panels::ViewWindow(QStringLiteral("Differences"));
            if (!panel || !panel->isVisible()) return false;
            for (QTreeView* t : panel->findChildren<QTreeView*>())
                if (t->isVisibleTo(panel) && t->model() && t->model()->rowCount() > 0) tree = t;
            return tree != nullptr;
        },
        20000);
    if (!tree) return {QStringLiteral("(no rows)")};
    tree->expandAll();
    QStringList shown;
    for (QModelIndex row = tree->model()->index(0, 0); row.isValid(); row = tree->indexBelow(row))
        shown << row.data().toString().trimmed();
    return shown;
}

// The drawn objects of a KiCad sheet as its file has them: the items at its top level but for
// the library symbols, the records and the page's own settings.
int DrawnItemsOf(const QByteArray& Sheet) {
    static const QRegularExpression item(QStringLiteral(
        R"re(\n  \((junction|no_connect|bus_entry|wire|bus|polyline|text|label|global_label|hierarchical_label|symbol|sheet|image) )re"));
    int count = 0;
    for (QRegularExpressionMatchIterator it = item.globalMatch(QString::fromUtf8(Sheet)); it.hasNext();
         it.next())
        ++count;
    return count;
}

// Corpus designs compared as drawn with edited copies of their own files: a board against a
// copy whose first track moved by a millimetre shows one changed PCB object, the net that
// track belongs to in KiCad's file (a track of a net is read only as part of its net); a root
// sheet against a copy dragged whole by 25.4 mm shows the one block of moved objects that the
// search of moved blocks finds, and nothing else; a board against its unchanged copy differs
// in nothing.
TEST(HostKicadChangeOrderChild, DISABLED_TheCorpusDesignsCompareAsDrawnWithEditedCopies) {
    const std::vector<std::pair<QString, QString>> designs =
        CorpusDesignsNamed({QStringLiteral("bms-c1"), QStringLiteral("main"), QStringLiteral("lwdo-sdr")});
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    // Questions ("There are up to ... differences") answered Yes, the module's boxes read.
    TUser user;
    QStringList& asked = user.Shown;
    host_driver::TShownDialogs boxes;
    for (const auto& design : designs) {
        const QString folder = design.first, name = design.second;
        SCOPED_TRACE(name.toStdString());
        const QString board = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        const QByteArray boardText = testing_support::ReadFile(board);

        // The first track, moved; its net's name from the board's own net table.
        QByteArray moved = boardText;
        const qsizetype segment = moved.indexOf("(segment (start ");
        ASSERT_GT(segment, 0);
        const QByteArray item = ItemAt(moved, segment);
        const QRegularExpressionMatch code =
            QRegularExpression(QStringLiteral(R"re(\(net (\d+)\))re")).match(QString::fromUtf8(item));
        ASSERT_TRUE(code.hasMatch()) << item.toStdString();
        const QRegularExpressionMatch named =
            QRegularExpression(
                QStringLiteral(R"re(\n  \(net %1 "((?:[^"\\]|\\.)*)"\))re").arg(code.captured(1)))
                .match(QString::fromUtf8(boardText));
        ASSERT_TRUE(named.hasMatch()) << "net " << code.captured(1).toStdString();
        const QString net = named.captured(1);
        const qsizetype x = segment + qsizetype(strlen("(segment (start "));
        const qsizetype space = moved.indexOf(' ', x);
        moved.replace(x, space - x, QByteArray::number(moved.mid(x, space - x).toDouble() + 1, 'f', 4));
        const QString movedPath = folder + QStringLiteral("/moved.kicad_pcb");
        testing_support::WriteFile(movedPath, moved);
        asked.clear();
        boxes.Shown.clear();
        host.Send("Atlasdesk:Difference", QStringLiteral("Document1=%1|Document2=%2").arg(board, movedPath));
        const QStringList boardRows = DifferencesShown();
        EXPECT_EQ(boardRows.mid(0, 3).join(u'\n').toStdString(),
                  (QStringLiteral("Differences Detected(1)\nChanged PCB Objects(1)\nNet ") + net +
                   QStringLiteral(" in ") + name + QStringLiteral(".kicad_pcb <=> Net ") + net +
                   QStringLiteral(" in moved.kicad_pcb"))
                      .toStdString())
            << asked.join(u'\n').toStdString() << boxes.Shown.join(u'\n').toStdString();

        // An unchanged copy: nothing differs.
        const QString samePath = folder + QStringLiteral("/same.kicad_pcb");
        testing_support::WriteFile(samePath, boardText);
        asked.clear();
        boxes.Shown.clear();
        host.Send("Atlasdesk:Difference", QStringLiteral("Document1=%1|Document2=%2").arg(board, samePath));
        const QStringList said = asked + boxes.Shown;
        EXPECT_TRUE(said.join(u'\n').contains(QLatin1String("No Differences Detected")))
            << said.join(u'\n').toStdString() << DifferencesShown().join(u'\n').toStdString();

        // The root sheet dragged whole.
        const QString sheet = folder + u'/' + name + QStringLiteral(".kicad_sch");
        const QString draggedPath = folder + QStringLiteral("/dragged.kicad_sch");
        const QByteArray sheetText = testing_support::ReadFile(sheet);
        testing_support::WriteFile(draggedPath, ShiftedSheet(sheetText, 25.4));
        asked.clear();
        boxes.Shown.clear();
        host.Send("Atlasdesk:Difference",
                  QStringLiteral("Document1=%1|Document2=%2").arg(sheet, draggedPath));
        const QStringList sheetRows = DifferencesShown();
        if (rackmere::TServerViewPanelForm* panel = host_panels::ViewWindow(QStringLiteral("Differences"))) {
            panel->resize(700, 260);
            SaveScreenshot(*panel, QStringLiteral("kicad-corpus-dragged-") + name);
        }
        std::cout << name.toStdString() << ": " << sheetRows.mid(0, 4).join(u'|').toStdString() << '\n';
        ASSERT_GE(sheetRows.size(), 3) << asked.join(u'\n').toStdString();
        EXPECT_EQ(sheetRows.mid(0, 2).join(u'\n').toStdString(),
                  "Differences Detected(1)\nChanged Schematic Objects(1)")
            << sheetRows.mid(0, 30).join(u'\n').toStdString();
        // Every object the file draws moved with the block.
        EXPECT_TRUE(sheetRows[2].startsWith(QString::number(DrawnItemsOf(sheetText)) +
                                            QStringLiteral(" Moved Objects in ")))
            << sheetRows[2].toStdString() << " of " << DrawnItemsOf(sheetText) << " drawn";
        EXPECT_TRUE(asked.filter(QStringLiteral("Error")).isEmpty()) << asked.join(u'\n').toStdString();
        // The search of moved blocks put every object back: the files are as they were.
        EXPECT_EQ(testing_support::ReadFile(sheet), sheetText);
        EXPECT_EQ(testing_support::ReadFile(board), boardText);
    }
}

TEST(HostKicadChangeOrderRun, TheCorpusDesignsCompareAsDrawnWithEditedCopiesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheCorpusDesignsCompareAsDrawnWithEditedCopies"),
        QString());
}

// "Component Links..." of a corpus board opened with its project: the Component Links Editor
// pairs by unique id exactly the footprints KiCad's board places from the sheets (those with a
// symbol path in kicad-view.json), each sheet placement's own, leaves the board's own
// footprints unmatched, and "Perform Update" finds every link up to date (a footprint's
// reference and path), writing nothing.
TEST(HostKicadChangeOrderChild, DISABLED_TheComponentLinksOfEachCorpusBoardAreKicadsOwn) {
    const std::vector<std::pair<QString, QString>> designs =
        CorpusDesignsNamed({QStringLiteral("bms-c1"), QStringLiteral("main"), QStringLiteral("lwdo-sdr")});
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& design : designs) {
        const QString folder = design.first, name = design.second;
        SCOPED_TRACE(name.toStdString());
        int placed = 0, alone = 0;
        // Placed by a symbol, or on the board alone (a board-only footprint takes no part).
        for (const QJsonValue& value : KicadViewFootprints(folder)) {
            const QJsonObject footprint = value.toObject();
            if (!footprint.value(QStringLiteral("path")).toString().isEmpty())
                ++placed;
            else if (!footprint.value(QStringLiteral("board_only")).toBool())
                ++alone;
        }
        if (placed == 0) {
            std::cout << "[ SKIPPED ] " << name.toStdString() << " has no kicad-view.json\n";
            continue;
        }
        const QString board = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        const QByteArray boardText = testing_support::ReadFile(board);
        ASSERT_TRUE(OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro")).isEmpty());
        host.Client().OpenDocumentsNamed({board});
        int matched = -1, unmatchedReferences = -1, unmatchedTargets = -1;
        QString caption;
        host_driver::TModalWindowUser editor("ComfirmCompMatchesForm", [&](QWidget& Window) {
            const auto rows = [&Window](const char* Grid) {
                auto* grid = Window.findChild<QTreeView*>(QLatin1String(Grid));
                return grid && grid->model() ? grid->model()->rowCount() : -1;
            };
            caption = Window.windowTitle();
            matched = rows("Grid_MatchedComponents");
            unmatchedReferences = rows("Grid_UnMatchedReferenceComponents");
            unmatchedTargets = rows("Grid_UnMatchedTargetComponents");
            Window.resize(1000, 500);
            SaveScreenshot(Window, QStringLiteral("kicad-corpus-component-links-") + name);
            return QStringLiteral("Button_OK");
        });
        host_driver::TShownDialogs boxes;
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=ComponentLinking"));
        EXPECT_EQ(editor.Shown, 1);
        EXPECT_TRUE(caption.endsWith(QStringLiteral("[") + name + QStringLiteral(".kicad_pcb]")))
            << caption.toStdString();
        EXPECT_EQ(matched, placed);
        EXPECT_EQ(unmatchedTargets, alone);
        EXPECT_EQ(unmatchedReferences, 0);
        EXPECT_EQ(boxes.Shown.join(u'\n').toStdString(),
                  ("Information: Component Links are up to date in [" + name + ".kicad_pcb]").toStdString());
        EXPECT_EQ(testing_support::ReadFile(board), boardText);
        std::cout << name.toStdString() << ": " << matched << " linked, " << unmatchedTargets
                  << " on the board alone\n";
    }
}

TEST(HostKicadChangeOrderRun, TheComponentLinksOfEachCorpusBoardAreKicadsOwnInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheComponentLinksOfEachCorpusBoardAreKicadsOwn"),
        QString());
}

// A resistor's value changed on a corpus design's sheet, as KiCad writes it (the property and the
// root's record of it): the resistor KiCad's board holds and its value there (kicad-view.json),
// and its new value; nothing when the design has no such resistor.
struct TValueEdit {
    QString Designator, Before, After;
};
TValueEdit ChangeAResistorsValue(const QString& Folder, const QString& Root) {
    for (const QJsonValue& value : KicadViewFootprints(Folder)) {
        const QJsonObject footprint = value.toObject();
        const QString designator = footprint.value(QStringLiteral("ref")).toString();
        const QString before = footprint.value(QStringLiteral("value")).toString();
        if (footprint.value(QStringLiteral("path")).toString().isEmpty() || !designator.startsWith(u'R') ||
            before.isEmpty() || before.contains(u'"'))
            continue;
        const QString after = before + QStringLiteral("0");
        const QByteArray reference = "(property \"Reference\" \"" + designator.toUtf8() + "\"";
        const QByteArray record =
            "(reference \"" + designator.toUtf8() + "\") (unit 1) (value \"" + before.toUtf8() + "\")";
        QByteArray root = testing_support::ReadFile(Root);
        if (root.count(record) != 1) continue;
        for (const QFileInfo& sheet : QDir(Folder).entryInfoList({QStringLiteral("*.kicad_sch")})) {
            QByteArray text = sheet.filePath() == Root ? root : testing_support::ReadFile(sheet.filePath());
            if (text.count(reference) != 1) continue;
            const QByteArray property = "(property \"Value\" \"" + before.toUtf8() + "\"";
            const qsizetype at = text.indexOf(property, text.indexOf(reference));
            if (at < 0) break;
            text.replace(at, property.size(), "(property \"Value\" \"" + after.toUtf8() + "\"");
            if (sheet.filePath() == Root)
                root = text;
            else
                testing_support::WriteFile(sheet.filePath(), text);
            root.replace(record, "(reference \"" + designator.toUtf8() + "\") (unit 1) (value \"" +
                                     after.toUtf8() + "\")");
            testing_support::WriteFile(Root, root);
            return {designator, before, after};
        }
    }
    return {};
}

// "Report Changes..." of the change order that "Update PCB" offers for a corpus board whose
// sheets changed a resistor's value: the report window lists the one comment change from KiCad's
// board's value to the sheet's new one, on the board; its PDF export reads back with pdftotext;
// the order closed unexecuted leaves the board as it was.
TEST(HostKicadChangeOrderChild, DISABLED_TheChangeOrderOfACorpusDesignIsReported) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    const std::vector<std::pair<QString, QString>> designs =
        CorpusDesignsNamed({QStringLiteral("bms-c1"), QStringLiteral("main")});
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    for (const auto& design : designs) {
        const QString folder = design.first, name = design.second;
        SCOPED_TRACE(name.toStdString());
        const TValueEdit edit =
            ChangeAResistorsValue(folder, folder + u'/' + name + QStringLiteral(".kicad_sch"));
        if (edit.Designator.isEmpty()) {
            std::cout << "[ SKIPPED ] " << name.toStdString() << ": no resistor of KiCad's view to change\n";
            continue;
        }
        ASSERT_TRUE(OpenKicadProject(host, folder, name + QStringLiteral(".kicad_pro")).isEmpty());
        const QString board = folder + u'/' + name + QStringLiteral(".kicad_pcb");
        const QByteArray boardText = testing_support::ReadFile(board);
        host.Client().OpenDocumentsNamed({board});
        QStringList rows, shown;
        QString title, pdf;
        bool asked = false, busy = false, done = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (busy) return;
            // "Continue and create ECO?": yes.
            if (AnswerShownBoxYes(shown)) return;
            QWidget* eco = host_driver::VisibleWindow("ChangeManagementForm");
            if (!eco) return;
            if (!asked) {
                asked = true;
                host_driver::PressLater(*eco, "Button_Report");
                return;
            }
            QWidget* report = host_driver::VisibleWindow("ReportWindow");
            if (!report || done) return;
            busy = true;
            title = report->windowTitle();
            rows = host_report_window::ReportRows(*report);
            report->resize(1000, 300);
            SaveScreenshot(*report, QStringLiteral("kicad-corpus-eco-report-") + name);
            pdf = host_report_window::ExportedPdf(*report, folder + QStringLiteral("/changes.pdf"), shown);
            report->close();
            done = true;
            host_driver::PressLater(*eco, "Button_Close");
            busy = false;
        });
        user.start(50);
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        QTest::qWaitFor([&] { return done; }, 30000);
        user.stop();
        ASSERT_TRUE(done) << "the report window showed; " << shown.join(u'\n').toStdString();
        EXPECT_EQ(title, QStringLiteral("Report - Engineering Change Order Report"));
        const QString text = rows.join(u'\n');
        for (const QString& expected : {QStringLiteral("Change Component Comments"),
                                        edit.Before + QStringLiteral(" -> ") + edit.After +
                                            QStringLiteral(" [") + edit.Designator + u']',
                                        name + QStringLiteral(".kicad_pcb")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
        EXPECT_EQ(testing_support::ReadFile(board), boardText) << "the order was not executed";
        EXPECT_TRUE(pdf.contains(edit.Designator) && pdf.contains(edit.After))
            << pdf.left(2000).toStdString();
        std::cout << name.toStdString() << ": " << edit.Designator.toStdString() << " "
                  << edit.Before.toStdString() << " -> " << edit.After.toStdString() << ", " << rows.size()
                  << " report rows\n";
    }
}

TEST(HostKicadChangeOrderRun, TheChangeOrderOfACorpusDesignIsReportedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheChangeOrderOfACorpusDesignIsReported"),
        QString());
}

TEST(HostKicadChangeOrderRun, TheParameterTableOfACorpusDesignIsReportedAsShownInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_TheParameterTableOfACorpusDesignIsReportedAsShown"),
        QString());
}

TEST(HostKicadChangeOrderRun, TheCorpusMessagesAndDifferencesAreShownInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheCorpusMessagesAndDifferencesAreShown"),
        QString());
}

TEST(HostKicadChangeOrderRun, TheUnchangedCorpusDesignsCompareWithTheirBoardsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_TheUnchangedCorpusDesignsCompareWithTheirBoards"),
        QString());
}

TEST(HostKicadChangeOrderRun, NoDemoComparedWithItsBoardProposesAChangeInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_NoDemoComparedWithItsBoardProposesAChange"),
        QString());
}

// A message of the compile gives its place on the sheet as KiCad shows it (mm, Y down), and a
// double click on it in the Messages panel shows that place: the sheet opens, zoomed to the
// object, which the view highlights. Shot for a look, the panel and the sheet.
TEST(HostKicadChangeOrderChild, DISABLED_ADoubleClickedMessageShowsItsPlaceOnTheSheet) {
    const std::vector<std::pair<QString, QString>> designs = CorpusDesignCopies(QStringLiteral("lwdo-sdr"));
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    const QString folder = designs.front().first, name = designs.front().second;
    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    rackmere::TServerViewPanelForm* messages = nullptr;
    QTreeView* tree = nullptr;
    CompileAndShowMessages(host, folder, name, messages, tree);
    ASSERT_TRUE(tree);
    // A mounting hole's pin left open, on the root sheet: "Unconnected Pin H103-1 at 12.70 mm, ...".
    static const QRegularExpression located(
        QStringLiteral(R"re(^Unconnected Pin (H\d+)-1 at (-?\d+\.\d\d) mm, (-?\d+\.\d\d) mm$)re"));
    int row = -1;
    QRegularExpressionMatch place;
    for (int r = 0; r < tree->model()->rowCount() && row < 0; ++r)
        if (place = located.match(tree->model()->index(r, 3).data().toString()); place.hasMatch()) row = r;
    ASSERT_GE(row, 0) << "a located message in mm";
    const QString sheet = tree->model()->index(row, 1).data().toString();
    EXPECT_EQ(sheet, name + QStringLiteral(".kicad_sch"));
    messages->resize(1000, 420);
    const QModelIndex index = tree->model()->index(row, 3);
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    QApplication::processEvents();
    SaveScreenshot(*messages, QStringLiteral("kicad-located-message"));
    host_panels::DoubleClick(tree, index);
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible() &&
                    widget->window()->windowTitle().contains(sheet) &&
                    widget->property("Zoom").toDouble() > 1)
                    view = widget;
            return view != nullptr;
        },
        60000))
        << "the sheet shows the message's place, zoomed";
    view->resize(1100, 780);
    QApplication::processEvents();
    const QImage shot = SaveScreenshot(*view, QStringLiteral("kicad-located-message-sheet"));
    EXPECT_FALSE(shot.isNull());
}

TEST(HostKicadChangeOrderRun, ADoubleClickedMessageShowsItsPlaceOnTheSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadChangeOrderChild.DISABLED_ADoubleClickedMessageShowsItsPlaceOnTheSheet"),
        QString());
}

// The footprints and pads of the board by their sheet paths, as FootprintsByPath gives them; where
// KiCad's module is not here, as the tests' own reader of the board file (pcb_pad_nets.py, apart
// from the editor's reader) has them, which it says.
QString BoardByPaths(const QString& Board) {
    QString read, errors;
    if (host_driver::RunPcbnewScript("pcbnew_board_state.py", {Board, QStringLiteral("--paths")}, read,
                                     errors) == 0)
        return read;
    std::cout << "[ NOTE ] KiCad's pcbnew module is not here: " << QFileInfo(Board).fileName().toStdString()
              << " is read by the tests' own reader of the board file\n";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(RACKMERE_EXAMPLES_DIR "/../editors/sch/tests/pcb_pad_nets.py"), Board,
                  QStringLiteral("--paths")});
    EXPECT_TRUE(python.waitForFinished(120000) && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The two placements of lwdo-sdr's ADC sheet ("ADC1", "ADC2") in the root.
const QString cAdc1 = QStringLiteral("/d9555bc4-8099-43af-87d5-6a781e586fb5/"),
              cAdc2 = QStringLiteral("/9548dea3-b43c-4aa4-a7c3-e0288b5927b1/");
// The symbol PlaceDualLedOnTheAdcSheet adds.
const QString cDualLed = QStringLiteral("5e000000-0000-0000-0000-00000000d104");

// lwdo-sdr's ADC sheet, placed twice, takes one more symbol of the design's own dual LED
// (WP130WCP/2EGW: two alike units of three pins), its pins on the sheet's ADC.DA, ADC.DB and
// ADC.~{CS} through local labels; the root records it as D104 unit 1 in ADC1 and D104 unit 2
// in ADC2, as KiCad writes a sheet whose channels take the two halves of one part. The board
// holds no D104 yet.
void PlaceDualLedOnTheAdcSheet(const QString& Folder) {
    const QString root = Folder + QStringLiteral("/lwdo-sdr.kicad_sch"),
                  adc = Folder + QStringLiteral("/adc.kicad_sch");
    QByteArray top = testing_support::ReadFile(root), sheet = testing_support::ReadFile(adc);
    const QByteArray symbol =
        ItemAt(top, top.indexOf("(symbol \"symbols:WP130WCP{slash}2EGW\"", top.indexOf("(lib_symbols")));
    ASSERT_FALSE(symbol.isEmpty()) << "the root's library holds the dual LED";
    const qsizetype library = sheet.indexOf("(lib_symbols");
    ASSERT_GT(library, 0);
    sheet.insert(library + qsizetype(strlen("(lib_symbols")), "\n    " + symbol);
    const QByteArray id = cDualLed.toUtf8(),
                     label = " (effects (font (size 1.27 1.27)) (justify left bottom))";
    QByteArray placed =
        "  (symbol (lib_id \"symbols:WP130WCP{slash}2EGW\") (at 240.03 40.64 0) (unit 1)\n"
        "    (in_bom yes) (on_board yes)\n    (uuid " +
        id +
        ")\n"
        "    (property \"Reference\" \"D104\" (id 0) (at 240.03 34.29 0))\n"
        "    (property \"Value\" \"WP130WCP/2EGW\" (id 1) (at 240.03 46.99 0))\n"
        "    (property \"Footprint\" \"custom-footprints:WP130WCP\" (id 2) (at 240.03 40.64 0)\n"
        "      (effects (font (size 1.27 1.27)) hide)\n    )\n";
    for (int pin = 1; pin <= 6; ++pin)
        placed += "    (pin \"" + QByteArray::number(pin) + "\" (uuid " + id.chopped(1) +
                  QByteArray::number(pin) + "))\n";
    placed += "  )\n";
    placed += "  (label \"ADC.DA\" (at 247.65 38.1 0)" + label + " (uuid " + id.chopped(2) + "a1))\n";
    placed += "  (label \"ADC.DB\" (at 232.41 40.64 180)" + label + " (uuid " + id.chopped(2) + "a2))\n";
    placed += "  (label \"ADC.~{CS}\" (at 247.65 43.18 0)" + label + " (uuid " + id.chopped(2) + "a3))\n";
    // After the sheet's last item, as KiCad adds one.
    sheet.insert(sheet.lastIndexOf(')'), placed);
    const qsizetype records = top.indexOf("(symbol_instances\n");
    ASSERT_GT(records, 0);
    QByteArray recorded;
    for (const auto& [placement, unit] : {std::pair{cAdc1, 1}, std::pair{cAdc2, 2}})
        recorded += "    (path \"" + placement.toUtf8() + id + "\"\n      (reference \"D104\") (unit " +
                    QByteArray::number(unit) +
                    ") (value \"WP130WCP/2EGW\") (footprint \"custom-footprints:WP130WCP\")\n    )\n";
    top.insert(records + qsizetype(strlen("(symbol_instances\n")), recorded);
    testing_support::WriteFile(root, top);
    testing_support::WriteFile(adc, sheet);
}

// Shows each placement of the open sheet from its view's placement list, shot for a look: the
// designators each shows.
void ShootEachPlacement(const QString& Sheet, const QString& Name) {
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible() &&
                    widget->window()->windowTitle().contains(QFileInfo(Sheet).fileName()))
                    view = widget;
            return view != nullptr;
        },
        60000))
        << "the sheet is shown";
    view->resize(1100, 780);
    view->grab(); // the first paint offers the placements
    auto* placements = view->findChild<QComboBox*>(QStringLiteral("SheetPlacements"));
    ASSERT_TRUE(placements) << "the view offers the sheet's placements";
    ASSERT_EQ(placements->count(), 2);
    // Zoomed in on the dual LED (drawn near the page's top right), dragged to the middle.
    const QPointF led(887, 152), middle(550, 390);
    QWheelEvent wheel(led, view->mapToGlobal(led), QPoint(), QPoint(0, 120 * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    for (const auto& [type, at] :
         {std::pair{QEvent::MouseButtonPress, led}, std::pair{QEvent::MouseMove, middle},
          std::pair{QEvent::MouseButtonRelease, middle}}) {
        QMouseEvent mouse(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &mouse);
    }
    std::vector<QImage> shots;
    for (int i = 0; i < placements->count(); ++i) {
        placements->setCurrentIndex(i);
        shots.push_back(SaveScreenshot(*view, Name + u'-' + QString::number(i + 1)));
        EXPECT_FALSE(shots.back().isNull()) << placements->itemText(i).toStdString();
    }
    EXPECT_NE(shots[0], shots[1]) << "each placement shows its own unit";
}

// That corpus design opened as its KiCad project in the running program: the compile makes one
// D104 of the two placements' units with no message of a designator taken twice or a unit
// unused; the ADC sheet's view offers both placements (shot, with the Messages panel). Reset All
// and Annotate keep every placement's unit and give each reference each unit once; then Update
// PCB adds one D104 footprint whose pads stand on each placement's nets, under KiCad's names,
// and every other pad connects as before (read back by pcbnew, or the tests' own reader where
// KiCad's module is not here).
TEST(HostKicadChangeOrderChild, DISABLED_ARepeatedSheetWhoseUnitsDifferPerPlacementUpdatesItsBoard) {
    const std::vector<std::pair<QString, QString>> designs = CorpusDesignCopies(QStringLiteral("lwdo-sdr"));
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above the source tree";
    const QString folder = designs.front().first, name = designs.front().second;
    PlaceDualLedOnTheAdcSheet(folder);
    if (HasFatalFailure()) return;
    const QString root = folder + QStringLiteral("/lwdo-sdr.kicad_sch"),
                  adc = folder + QStringLiteral("/adc.kicad_sch"),
                  board = folder + QStringLiteral("/lwdo-sdr.kicad_pcb");
    const std::vector<TRecord> before = PartRecords(root);
    const QString boardBefore = BoardByPaths(board);
    ASSERT_FALSE(boardBefore.isEmpty());

    TDemoWorkspaceHost running;
    host_driver::TWorkspaceHost& host = running.Host;
    rackmere::TServerViewPanelForm* messages = nullptr;
    QTreeView* tree = nullptr;
    CompileAndShowMessages(host, folder, name, messages, tree);
    ASSERT_TRUE(tree);
    QStringList wrongMessages;
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        if (const QString text = tree->model()->index(r, 3).data().toString();
            text.contains(QLatin1String("D104")))
            wrongMessages << text;
    EXPECT_EQ(wrongMessages.join(u'\n').toStdString(), "");
    messages->resize(1000, 420);
    QApplication::processEvents();
    SaveScreenshot(*messages, QStringLiteral("kicad-placed-units-messages"));
    host.Client().OpenDocumentsNamed({adc});
    ShootEachPlacement(adc, QStringLiteral("kicad-placed-units-sheet"));

    ResetAnnotateAndSave(host, {root, adc});
    if (HasFatalFailure()) return;
    const std::vector<TRecord> after = PartRecords(root);
    ASSERT_EQ(after.size(), before.size());
    QStringList wrong, units;
    const std::map<QString, QString> designatorOf = DesignatorsOfRecords(after, wrong);
    EXPECT_EQ(wrong.join(u'\n').toStdString(), "") << "each reference has each unit once";
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].Path != before[i].Path || after[i].Unit != before[i].Unit)
            units << before[i].Path + u' ' + before[i].Unit + QStringLiteral(" -> ") + after[i].Unit;
    EXPECT_EQ(units.join(u'\n').toStdString(), "") << "annotation changes no unit";
    const QString first = designatorOf.at(cAdc1 + cDualLed), second = designatorOf.at(cAdc2 + cDualLed);
    EXPECT_EQ(first, second) << "the two placements' units stay one part";
    std::cout << "the dual LED's units: " << first.toStdString() << " in ADC1, " << second.toStdString()
              << " in ADC2\n";

    host.Client().OpenDocumentsNamed({board});
    ASSERT_TRUE(Client() && Client()->GetDocumentByPath(board)) << "the board is open";
    QStringList rows;
    {
        TUser user;
        host.Send("Atlasdesk:Compare", QStringLiteral("Action=UpdateOther"));
        EXPECT_TRUE(user.Shown.contains(QStringLiteral("ECO dialog")))
            << user.Shown.join(u'\n').toStdString();
        rows = user.Rows;
        if (!user.Executed.isNull())
            EXPECT_TRUE(user.Executed.save(testing_support::ScreenshotsDir() +
                                           QStringLiteral("/kicad-placed-units-update.png")));
    }
    std::cout << rows.size() << " rows executed\n";
    for (const QString& row : rows.mid(0, 20))
        std::cout << "    " << row.toStdString() << '\n';
    const QString read = BoardByPaths(board);
    // The new part's footprint, once, with each placement's unit's pads on that placement's nets.
    QStringList led;
    for (const QString& line : read.split(u'\n'))
        if (line.contains(cDualLed))
            led << (line.startsWith(QLatin1String("footprint "))
                        ? QStringLiteral("footprint ") + line.section(u'\t', 1, 1)
                        : QStringLiteral("pad ") + line.section(u'\t', 1));
    led.sort();
    const QStringList expected{"footprint " + first,     "pad 1\t/ADC1/ADC.DA", "pad 2\t/ADC1/ADC.DB",
                               "pad 3\t/ADC1/ADC.~{CS}", "pad 4\t/ADC2/ADC.DA", "pad 5\t/ADC2/ADC.DB",
                               "pad 6\t/ADC2/ADC.~{CS}"};
    EXPECT_EQ(led.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(read.count(QRegularExpression(QStringLiteral("(^|\\n)footprint "))),
              boardBefore.count(QRegularExpression(QStringLiteral("(^|\\n)footprint "))) + 1)
        << "one footprint added, none removed";
    // Every other pad connects as before.
    QStringList others = PadGroups(read);
    for (QString& group : others) {
        QStringList pads = group.split(u' ');
        pads.removeIf([](const QString& Pad) { return Pad.contains(cDualLed); });
        group = pads.join(u' ');
    }
    others.removeAll(QString());
    others.sort();
    EXPECT_EQ(others.join(u'\n').toStdString(), PadGroups(boardBefore).join(u'\n').toStdString());
}

TEST(HostKicadChangeOrderRun, ARepeatedSheetWhoseUnitsDifferPerPlacementUpdatesItsBoardInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadChangeOrderChild.DISABLED_ARepeatedSheetWhoseUnitsDifferPerPlacementUpdatesItsBoard"),
        QString());
}
