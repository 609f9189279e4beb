// The router-interface module "Tracegate": Specctra files over KiCad's pcbnew module.
// Opening a design file makes a KiCad board of it beside it and opens that board; a board's
// design file is written beside it for an outside router ("ExportDesign", the board's
// Export menu); opening the router's session file routes the project's board as it says,
// once the user agrees, keeping the board's present version in its local history.
#include <QDir>
#include <QFileInfo>

#include "editors/pcb/SpecctraFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/idl/PCBServerInterfacesImpl.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/workspace/RT_Workspace.h"

namespace pcb_editor {

namespace {

QString Script() {
    const QString library = GetModuleFileName(reinterpret_cast<const void*>(&Script));
    return QFileInfo(library).absolutePath() + QStringLiteral("/pcbnew_specctra.py");
}

QString FileNameOf(const TProcessCall& Call) {
    QString file;
    Call.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), file);
    return file;
}

QString Shown(const QString& Path) {
    return QDir::toNativeSeparators(Path);
}

// The KiCad boards of the workspace's focused project.
QStringList ProjectBoards() {
    QStringList boards;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    for (int32_t i = 0, n = project ? project->DM_LogicalDocumentCount() : 0; i < n; ++i)
        if (const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i))
            if (document->DM_FullPath().endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive))
                boards << document->DM_FullPath();
    return boards;
}

// "370 tracks and 6 vias", "1105 tracks, 180 arcs and 87 vias".
QString RoutedItems(const TRoutedBoard& Routed) {
    if (!Routed.Routes) return QStringLiteral("its routing stays as it was");
    if (!Routed.Arcs) return QStringLiteral("%1 tracks and %2 vias").arg(Routed.Tracks).arg(Routed.Vias);
    return QStringLiteral("%1 tracks, %2 arcs and %3 vias").arg(Routed.Tracks).arg(Routed.Arcs).arg(Routed.Vias);
}

// What importing the session changes on the board, and what of it is left out and why.
QString SessionChanges(const TRoutedBoard& Routed) {
    QStringList said;
    if (Routed.Routes)
        said << QStringLiteral("%1 of the session take the place of the board's %2 tracks and %3 vias.")
                    .arg(RoutedItems(Routed))
                    .arg(Routed.RemovedTracks)
                    .arg(Routed.RemovedVias);
    else
        said << QStringLiteral("The session holds no routes: the board's tracks and vias stay as they are.");
    if (Routed.MovedFootprints || Routed.TurnedFootprints || Routed.FlippedFootprints)
        said << QStringLiteral("The router's placement moves %1 footprints, turns %2 and puts %3 on the other "
                               "side of the board.")
                    .arg(Routed.MovedFootprints)
                    .arg(Routed.TurnedFootprints)
                    .arg(Routed.FlippedFootprints);
    if (Routed.OtherWires)
        said << QStringLiteral("%1 wires of the session are of shapes other than paths and arcs and are left out.")
                    .arg(Routed.OtherWires);
    // A pin swap trades nets between pins: made on the board alone, the schematic would
    // no longer say what the board holds.
    if (Routed.PinSwaps)
        said << QStringLiteral("The session's %1 pin swaps are not applied: swapping pins changes the nets of "
                               "the schematic as well, which the board alone cannot keep in step. Swap the "
                               "pins in the schematic and update the board from it.")
                    .arg(Routed.PinSwaps);
    said << QStringLiteral("The board's present version is kept in its local history.");
    return said.join(QStringLiteral("\n\n"));
}

// The board a session routes: the focused project's board of the design's name, else the
// board of that name beside the session file, else the project's only board (a design file
// renamed on its way to the router).
QString BoardOfSession(const QString& Session) {
    const QString name = SessionDesignName(Session);
    const QStringList boards = ProjectBoards();
    for (const QString& board : boards)
        if (QFileInfo(board).completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return board;
    const QString beside = QFileInfo(Session).absolutePath() + u'/' + name + QStringLiteral(".kicad_pcb");
    if (QFileInfo(beside).isFile()) return beside;
    if (boards.size() == 1) return boards.first();
    throw Exception(QStringLiteral("No board to route with %1: the focused project holds no KiCad board "
                                   "named %2, and no %2.kicad_pcb is beside the session file.")
                        .arg(Shown(Session), name));
}

// The board the user means: the one named, else the focused document (the Projects panel's
// node the menu was shown for), else the current view's.
QString BoardOfRequest(const QString& Named) {
    if (!Named.isEmpty()) return Named;
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        if (const InterfacePtr<IDocument> document = workspace->DM_FocusedDocument())
            return document->DM_FullPath();
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (!document) throw Exception(QStringLiteral("No board is chosen to write a Specctra design file of."));
    return document->GetFileName();
}

class TTracegateModule : public TInterfacedExtends<TServerModule, IPCB_SpecctraDSNFileImpl> {
public:
    explicit TTracegateModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("Tracegate")) {}

    // The router's files both: its design file and its session (the routes it found).
    bool IsValidSpecctraDSNFile(const QString& AFileName) override {
        return IsSpecctraDesignFile(AFileName) || IsSpecctraSessionFile(AFileName);
    }

    void ImportFile(const QString& AFilePath) override {
        if (IsSpecctraSessionFile(AFilePath)) {
            ImportSession(AFilePath);
            return;
        }
        const QString board = ImportSpecctraDesign(Script(), AFilePath);
        ShowBoard(board, AFilePath);
    }

    // Writes the board's design file beside it; answers its path.
    QString ExportBeside(const QString& ABoard) {
        const QString design = DesignFileBeside(ABoard);
        ExportSpecctraDesign(Script(), ABoard, design);
        return design;
    }

    bool ExportBoard(const InterfacePtr<IPCB_Board>& ABoard, const QString& AFileName) override {
        if (!ABoard)
            throw Exception(QStringLiteral("No board was given to write as a Specctra design file."));
        ExportSpecctraDesign(Script(), ABoard->GetState_FileName(), AFileName);
        return true;
    }

private:
    void ShowBoard(const QString& ABoard, const QString& AFrom) {
        const InterfacePtr<IClient> client = GetClient();
        const InterfacePtr<IServerDocument> document =
            client ? client->OpenDocument(QStringLiteral("PCB"), ABoard) : nullptr;
        if (!document)
            throw Exception(QStringLiteral("The board %1 made of %2 cannot be opened: the PCB editor module "
                                           "is not running.")
                                .arg(ABoard, AFrom));
        client->ShowDocument(document);
    }

    // The session is read and checked against the board before the user is asked; the board
    // changes only once the user agrees and its present version is in its local history.
    void ImportSession(const QString& ASession) {
        const QString board = BoardOfSession(ASession);
        const TRoutedBoard routed = RouteBoardBySession(Script(), ASession, board);
        const QString question =
            QStringLiteral("Import the router's session %1 into the board %2?\n\n%3")
                .arg(Shown(ASession), Shown(board), SessionChanges(routed));
        if (!ConfirmNoYesWithCaption(QStringLiteral("Import Specctra Session"), question)) return;
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<ILocalHistoryManager> history =
            workspace ? workspace->DM_LocalHistoryManager() : nullptr;
        if (!history || history->CreateVersion(board, QString()) < 0)
            throw Exception(QStringLiteral("The session %1 was not imported: no local history version of %2 "
                                           "could be kept, so the board is left as it is.")
                                .arg(Shown(ASession), Shown(board)));
        try {
            SaveFileAtomically(board, routed.Bytes);
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("The session %1 was not imported: %2 cannot be written: %3")
                                .arg(Shown(ASession), Shown(board), e.Message()));
        }
        // An open board is read again from its file; a closed one opens.
        const InterfacePtr<IClient> client = GetClient();
        if (const InterfacePtr<IServerDocument> open = client ? client->GetDocumentByPath(board) : nullptr)
            open->DoFileLoad();
        ShowBoard(board, ASession);
        ShowInfo(QStringLiteral("The board %1 is %2 as the session %3 says: %4.")
                     .arg(Shown(board), routed.Routes ? QStringLiteral("routed") : QStringLiteral("placed"),
                          Shown(ASession), RoutedItems(routed)));
    }

protected:
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("CanImport"),
            [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                Call.SetState_Parameter(QStringLiteral("Result"), IsValidSpecctraDSNFile(FileNameOf(Call))
                                                                      ? QStringLiteral("True")
                                                                      : QStringLiteral("False"));
            });
        // The user asked for the file: what keeps it from opening is said.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("Import"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                bool done = false;
                try {
                    ImportFile(FileNameOf(Call));
                    done = true;
                } catch (const Exception& e) {
                    ShowError(e.Message());
                }
                Call.SetState_Parameter(QStringLiteral("Result"),
                                        done ? QStringLiteral("True") : QStringLiteral("False"));
            });
        // The board's "Export > Specctra Design": the board named, else the one chosen.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("ExportDesign"),
            [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString written;
                try {
                    const QString board = BoardOfRequest(FileNameOf(Call));
                    written = ExportBeside(board);
                    ShowInfo(QStringLiteral("The Specctra design file %1 of the board %2 is written for a "
                                            "router; open the router's session file (.ses) to bring its "
                                            "routes into the board.")
                                 .arg(Shown(written), Shown(board)));
                } catch (const Exception& e) {
                    ShowError(e.Message());
                }
                Call.SetState_Parameter(QStringLiteral("Result"),
                                        written.isEmpty() ? QStringLiteral("False") : QStringLiteral("True"));
                Call.SetState_Parameter(QStringLiteral("FileName"), written);
            });
    }
};

} // namespace

} // namespace pcb_editor

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<pcb_editor::TTracegateModule>(AClient, AServerModule);
}
