// Documents compared as drawn in the running program: two sheets, two boards, two schematic
// libraries and two PCB libraries, described in JSON and served by the editor of primitives
// loaded by name as "SCH" and "PCB" (PhysicalEditor.so; the host sends the boards and the
// footprints to "PCB" once it is there). The workspace's "Difference" process compares two
// documents by path, as the project's compare does for two documents chosen: its
// differences reach the Messages panel and the Differences panel, which a board comparison
// is pictured in. The editor's log shows every library primitive the readers took handed
// back, also when an object of the editor raises as it is read. Run in a child process, so
// that the modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <QApplication>
#include <QFile>
#include <QTreeView>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostPhysicalSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_physical_compare_test {

// Two versions of each kind of document: B differs from A as its case says; C is A's
// library with one object that raises when the editor is asked for it.
void Describe(const QString& Folder) {
    const auto write = [&](const char* Name, const QByteArray& Text) {
        testing_support::WriteFile(Folder + u'/' + QLatin1String(Name), Text);
    };
    // Graphics and junctions, of which the workspace's model read of a sheet asks little.
    const QByteArray sheet = R"({"kind": "line", "bounds": [0, 0, 100, 0]},
        {"kind": "junction", "at": [100, 0], "bounds": [98, -2, 102, 2]})";
    write("A.SchDoc", R"({"sheet": {"objects": [)" + sheet + "]}}");
    write("B.SchDoc", R"({"sheet": {"objects": [)" + sheet +
                          R"(, {"kind": "rectangle", "bounds": [0, 200, 400, 300]}]}})");

    const QByteArray board = R"({"kind": "net", "id": "GND", "members": [
            {"kind": "track", "layer": 1, "bounds": [0, 0, 1000, 10]}]},
        {"kind": "component", "id": "R1", "members": [{"kind": "pad", "id": "1", "bounds": [0, 0, 50, 50]}]},
        {"kind": "track", "layer": 1, "bounds": [0, 300, 800, 310]},)";
    write("A.PcbDoc", R"({"board": {"primitives": [)" + board + R"(
        {"kind": "fill", "id": "Shield", "layer": 1, "bounds": [0, 500, 400, 600]},
        {"kind": "text", "id": "Rev A", "layer": 33, "bounds": [0, 900, 100, 930]}]}})");
    write("B.PcbDoc", R"({"board": {"primitives": [)" + board + R"(
        {"kind": "fill", "id": "Ground", "layer": 1, "bounds": [0, 500, 400, 600]},
        {"kind": "via", "id": "V1", "layer": 74, "bounds": [2000, 2000, 2030, 2030]}]}})");

    const auto symbols = [](const char* PinName, const char* Raise) {
        return QByteArray(R"({"schlib": {"components": [
            {"kind": "component", "id": "RES", "children": [
                {"kind": "pin", "id": "1", )") +
               Raise + R"("children": [{"kind": "parameter", "name": "PinName", "text": ")" + PinName +
               R"("}]},
                {"kind": "rectangle", "bounds": [0, 0, 100, 40]}]},
            {"kind": "component", "id": "CAP", "children": [{"kind": "pin", "id": "1"}]}]}})";
    };
    write("A.SchLib", symbols("A", ""));
    write("B.SchLib", symbols("B", ""));
    write("C.SchLib", symbols("A", R"("raise": true, )"));

    const auto footprints = [](int PadX, const char* Raise) {
        return QByteArray(R"({"pcblib": {"footprints": [
            {"pattern": "SOIC8", "primitives": [{"kind": "pad", "id": "1", "bounds": [0, 0, 10, 20]},
                {"kind": "pad", "id": "2", "bounds": [)") +
               QByteArray::number(PadX) + ", 0, " + QByteArray::number(PadX + 10) + R"(, 20]}]},
            {"pattern": "DIP8", "primitives": [{"kind": "pad", "id": "1", )" +
               Raise + R"("bounds": [0, 0, 60, 60]}]}], "open": "DIP8"}})";
    };
    write("A.PcbLib", footprints(50, ""));
    write("B.PcbLib", footprints(55, ""));
    write("C.PcbLib", footprints(50, R"("raise": true, )"));

    // One project of the workspace holds them all, as the user's project would.
    QByteArray project = "[Design]\r\nVersion=1.0\r\n";
    int n = 0;
    for (const char* side : {"A", "B", "C"})
        for (const char* extension : {"SchDoc", "PcbDoc", "SchLib", "PcbLib"})
            if (QFile::exists(Folder +
                              QStringLiteral("/%1.%2").arg(QLatin1String(side), QLatin1String(extension))))
                project += "\r\n[Document" + QByteArray::number(++n) + "]\r\nDocumentPath=" + side + '.' +
                           extension + "\r\n";
    write("Drawn.PrjPcb", project);
    write("Drawn.DsnWrk", "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Drawn.PrjPcb\r\n");
}

// The rows of a tree, each with its cells of the columns given, children indented.
QStringList Rows(QTreeView& Tree, const std::vector<int>& Columns) {
    QStringList rows;
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& Parent, int Depth) {
        for (int r = 0; r < Tree.model()->rowCount(Parent); ++r) {
            QStringList cells;
            for (const int c : Columns)
                if (const QString text = Tree.model()->index(r, c, Parent).data().toString(); !text.isEmpty())
                    cells << text;
            rows << QString(Depth * 2, u' ') + cells.join(u' ');
            walk(Tree.model()->index(r, 0, Parent), Depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return rows;
}

// The panel's window as the tray's menu shows it.
rackmere::TServerViewPanelForm* ShowPanel(const QString& Name) {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main) return nullptr;
    main->PopupMenuPopup();
    if (QAction* item = gui_fakes::MenuItem(main->PopupMenu, Name)) item->trigger();
    return host_panels::ViewWindow(Name);
}

// The first tree of the window that shows rows.
QTreeView* FilledTree(QWidget* Window) {
    if (Window)
        for (QTreeView* tree : Window->findChildren<QTreeView*>())
            if (tree->isVisibleTo(Window) && tree->model() && tree->model()->rowCount() > 0) return tree;
    return nullptr;
}

// The log's lines of library primitives taken from and handed back to the editors.
QStringList Transfers(const QString& Log) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n'))
        if (!line.contains(QLatin1String(": open "))) lines << line.trimmed();
    lines.removeAll(QString());
    return lines;
}

struct TCase {
    const char* Name;
    const char* A;
    const char* B;
    // The Messages panel's rows (class and text), then the Differences panel's.
    const char* Messages;
    const char* Differences;
};

const TCase cCases[] = {
    {"sheets", "A.SchDoc", "B.SchDoc", "[Extra Schematic Objects] [Rectangle] in B.SchDoc",
     "Differences Detected(1)\n  Extra Schematic Objects(1)\n    [Rectangle] in B.SchDoc\n      Rectangle"},
    {"boards", "A.PcbDoc", "B.PcbDoc",
     "[Changed PCB Objects] Fill Shield in A.PcbDoc <=> Fill Ground in B.PcbDoc\n"
     "[Extra PCB Objects] Text in A.PcbDoc\n"
     "[Extra PCB Objects] Via in B.PcbDoc",
     "Differences Detected(3)\n"
     "  Extra PCB Objects(2)\n    Text in A.PcbDoc\n      Text\n    Via in B.PcbDoc\n      Via\n"
     "  Changed PCB Objects(1)\n    Fill Shield in A.PcbDoc <=> Fill Ground in B.PcbDoc\n      Fill\n      "
     "Fill"},
    {"schematic libraries", "A.SchLib", "B.SchLib",
     "[Changed Schematic Objects] RES in A.SchLib <=> RES in B.SchLib",
     "Differences Detected(1)\n  Changed Schematic Objects(1)\n    RES in A.SchLib <=> RES in B.SchLib\n"
     "      RES in A.SchLib\n      RES in B.SchLib\n      Changed Schematic Objects(1)\n"
     "         in A.SchLib <=>  in B.SchLib\n           in A.SchLib\n           in B.SchLib\n"
     "          Changed Schematic Objects(1)\n            PinName A in A.SchLib <=> PinName B in B.SchLib\n"
     "              PinName A in A.SchLib\n              PinName B in B.SchLib"},
    {"PCB libraries", "A.PcbLib", "B.PcbLib",
     "[Changed PCB Objects] Footprint SOIC8 in A.PcbLib <=> Footprint SOIC8 in B.PcbLib",
     "Differences Detected(1)\n  Changed PCB Objects(1)\n"
     "    Footprint SOIC8 in A.PcbLib <=> Footprint SOIC8 in B.PcbLib\n"
     "      Footprint SOIC8 in A.PcbLib\n      Footprint SOIC8 in B.PcbLib\n      Changed PCB Objects(1)\n"
     "         in A.PcbLib <=>  in B.PcbLib\n           in A.PcbLib\n           in B.PcbLib"},
};

TEST(HostPhysicalCompareChild, DISABLED_DifferenceComparesSheetsBoardsAndLibrariesAsDrawn) {
    const QString folder = testing_support::MakeTempDir();
    Describe(folder);
    const QString log = folder + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    const QString program = host_physical::ProgramFolderWithPhysicalEditors(true);
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        client.OpenDocumentsNamed({folder + QStringLiteral("/Drawn.DsnWrk")});
        host_driver::TShownDialogs dialogs;
        const auto compare = [&](const char* A, const char* B) {
            const QByteArray parameters = "Document1=" + (folder + u'/' + QLatin1String(A)).toUtf8() +
                                          "|Document2=" + (folder + u'/' + QLatin1String(B)).toUtf8();
            host_driver::SendProcess(client, "Atlasdesk:Difference", parameters.constData());
        };
        for (const TCase& c : cCases) {
            SCOPED_TRACE(c.Name);
            dialogs.Shown.clear();
            compare(c.A, c.B);
            // The workspace's own model read of a board asks the PCB editor's flat interface,
            // which this editor has not; the devices view starts without its JTAG library.
            dialogs.Shown.removeIf([](const QString& Text) {
                return Text.startsWith(QLatin1String("Error: Document not loaded:")) ||
                       Text.contains(QLatin1String("devices view"));
            });
            EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), "");
            QTreeView* messages = FilledTree(ShowPanel(QStringLiteral("Messages")));
            EXPECT_TRUE(messages);
            if (messages) {
                EXPECT_EQ(Rows(*messages, {0, 3}).join(u'\n').toStdString(), c.Messages);
            }
            // The comparison shows the Differences panel itself.
            rackmere::TServerViewPanelForm* panel = host_panels::ViewWindow(QStringLiteral("Differences"));
            EXPECT_TRUE(panel && panel->isVisible());
            QTreeView* differences = FilledTree(panel);
            EXPECT_TRUE(differences);
            if (!differences) continue;
            differences->expandAll();
            EXPECT_EQ(Rows(*differences, {0}).join(u'\n').toStdString(), c.Differences);
            if (QLatin1String(c.Name) == QLatin1String("boards")) {
                panel->resize(560, 300);
                SaveScreenshot(*panel, QStringLiteral("differences-physical"));
            }
        }
        // Every library primitive taken from an editor went back to it, the target's first.
        EXPECT_EQ(Transfers(log).join(u'\n').toStdString(),
                  "SCH: B.SchLib back\nSCH: B.SchLib to editor\nSCH: A.SchLib back\nSCH: A.SchLib to editor\n"
                  "PCB: DIP8 back from board\nPCB: DIP8 onto board\nPCB: DIP8 back from board\nPCB: DIP8 "
                  "onto board");

        // An object of the editor that fails as it is read: the user is told, and the
        // primitives go back all the same.
        // The target is read first: it fails before the reference is read.
        for (const auto& [reference, target, transfers] :
             {std::tuple{"A.SchLib", "C.SchLib", "SCH: C.SchLib back\nSCH: C.SchLib to editor"},
              std::tuple{"A.PcbLib", "C.PcbLib", "PCB: DIP8 back from board\nPCB: DIP8 onto board"}}) {
            SCOPED_TRACE(target);
            testing_support::WriteFile(log, {});
            dialogs.Shown.clear();
            compare(reference, target);
            // The editor's own reason, not a bare status.
            const QString shown = dialogs.Shown.join(u'\n');
            EXPECT_TRUE(shown.startsWith("Error: Cannot Compare: ")) << shown.toStdString();
            EXPECT_FALSE(shown.contains("Interface operation failed")) << shown.toStdString();
            EXPECT_EQ(Transfers(log).join(u'\n').toStdString(), transfers);
        }
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

TEST(HostPhysicalCompareRun, DocumentsAreComparedAsDrawnInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPhysicalCompareChild.DISABLED_DifferenceComparesSheetsBoardsAndLibrariesAsDrawn"),
        QString());
}

} // namespace host_physical_compare_test
