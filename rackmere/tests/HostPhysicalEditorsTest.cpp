// The editors of primitives (testing/PhysicalEditors.h) as the host runs them: the module
// built for the running program (PhysicalEditor.so), copied into the program's System
// folder as SCH.so and PCB.so and loaded by name, and the in-process recording module. A
// board, a PCB library and a schematic library described in JSON are opened, the library
// by the host, the board and the footprints through the "PCB" module the host started
// (the in-process modules have no mapping); each editor's server then answers them with
// their primitives, as the comparison's readers ask. The loaded module runs in a child
// process, so that it is loaded by that run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPhysicalSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/HostTestSupport.h"
#include "testing/PhysicalEditorModule.h"
#include "testing/TestSupport.h"

namespace host_physical_editors_test {

// Opens the board and the footprints in the "PCB" module, started by the host, and the
// symbols through the host; false when one of them does not open.
bool OpenDescribed(rackmere::TCommandLineClient& Client, const QString& Board, const QString& Footprints,
                   const QString& Symbols) {
    if (!Client.StartServer(QStringLiteral("PCB"))) return false;
    const InterfacePtr<IServerModule> pcb = Client.GetServerModuleByName(QStringLiteral("PCB"));
    for (const QString& path : {Board, Footprints})
        if (!pcb || !pcb->CreateDocumentShowOrHide(Client.GetDocumentKindFromDocumentPath(path), path, false))
            return false;
    return Client.OpenDocumentShowOrHide(Client.GetDocumentKindFromDocumentPath(Symbols), Symbols, false) !=
           nullptr;
}

struct TDescribed {
    QString Board, Footprints, Symbols;
};

TDescribed Describe(const QString& Folder) {
    return {
        testing_support::WriteFile(Folder + QStringLiteral("/Main.PcbDoc"), R"({"board": {"primitives": [
                {"kind": "net", "id": "GND", "members": [{"kind": "track", "layer": 1, "bounds": [0, 0, 100, 10]}]},
                {"kind": "component", "id": "R1", "members": [{"kind": "pad", "id": "1", "bounds": [0, 0, 5, 5]}]},
                {"kind": "text", "id": "Title", "layer": 33, "bounds": [0, 50, 40, 60]}]}})"),
        testing_support::WriteFile(Folder + QStringLiteral("/Parts.PcbLib"), R"({"pcblib": {"footprints": [
                {"pattern": "SOIC8", "primitives": [{"kind": "pad", "id": "1"}, {"kind": "pad", "id": "2"}]},
                {"pattern": "DIP8", "primitives": [{"kind": "pad", "id": "1"}]}], "open": "DIP8"}})"),
        testing_support::WriteFile(Folder + QStringLiteral("/Parts.SchLib"), R"({"schlib": {"components": [
                {"kind": "component", "id": "RES", "children": [{"kind": "pin", "id": "1"}]}]}})")};
}

// What the two servers answer about the described documents: the board's primitives
// ("kind identifier"), the library's footprints and the one open, the symbols' library.
QStringList WhatTheEditorsHold(IClient& Client, const TDescribed& Documents) {
    QStringList held;
    InterfacePtr<IPCB_ServerInterface> pcb;
    InterfacePtr<ISch_ServerInterface> sch;
    if (!Supports(Client.GetServerModuleByName(QStringLiteral("PCB")), pcb) ||
        !Supports(Client.GetServerModuleByName(QStringLiteral("SCH")), sch))
        return {QStringLiteral("no servers")};
    if (const InterfacePtr<IPCB_Board> board = pcb->GetPCBBoardByPath(Documents.Board)) {
        InterfacePtr<IPCB_BoardIterator> iterator = board->BoardIterator_Create();
        iterator->SetState_FilterAll();
        for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
            held << QStringLiteral("%1 %2").arg(int(p->GetState_ObjectID())).arg(p->GetState_Identifier());
        board->BoardIterator_Destroy(iterator);
    }
    if (const InterfacePtr<IPCB_Library> library = pcb->GetPCBLibraryByPath(Documents.Footprints)) {
        InterfacePtr<IInterface> made = library->LibraryIterator_Create();
        InterfacePtr<IPCB_AbstractIterator> iterator;
        if (Supports(made, iterator))
            for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p;
                 p = iterator->NextPCBObject())
                held << QStringLiteral("footprint ") + p->GetState_Identifier();
        library->LibraryIterator_Destroy(made);
        if (const InterfacePtr<IPCB_LibComponent> open = library->GetState_CurrentComponent())
            held << QStringLiteral("open ") + open->GetState_Pattern();
    }
    InterfacePtr<ISch_Lib> symbols;
    if (Supports(sch->GetSchDocumentByPath(Documents.Symbols), symbols))
        held << QStringLiteral("symbols ") + symbols->GetState_DocumentName();
    return held;
}

const QStringList cHeld{QStringLiteral("8 GND"),
                        QStringLiteral("4 "),
                        QStringLiteral("9 R1"),
                        QStringLiteral("2 1"),
                        QStringLiteral("5 Title"),
                        QStringLiteral("footprint SOIC8"),
                        QStringLiteral("footprint DIP8"),
                        QStringLiteral("open DIP8"),
                        QStringLiteral("symbols Parts.SchLib")};

// Starts the in-process editor of primitives for "SCH" and "PCB".
class TPhysicalClient : public hosttest::TTestClient {
public:
    TPhysicalClient(hosttest::TEvents& AEvents, const QString& AProgramFolder)
        : TTestClient(AEvents, AProgramFolder)
        , FEvents(AEvents) {}

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override {
        if (AName.compare(QLatin1String("SCH"), Qt::CaseInsensitive) != 0 &&
            AName.compare(QLatin1String("PCB"), Qt::CaseInsensitive) != 0)
            return TTestClient::CreateServerModule(AName);
        auto* module = new physical_editors::TPhysicalRecordingModule(ClientInterface(), AName, FEvents);
        InterfacePtr<IServerModule> result(static_cast<IServerModuleImpl*>(module));
        module->Initialize();
        return result;
    }

private:
    hosttest::TEvents& FEvents;
};

} // namespace host_physical_editors_test

using namespace host_physical_editors_test;

TEST(HostPhysicalEditors, TheInProcessEditorsHoldWhatTheHostOpens) {
    const TDescribed documents = Describe(testing_support::MakeTempDir());
    const QString program = host_physical::ProgramFolderWithPhysicalEditors(false);
    rackmere::FileExtensions_Create(program);
    {
        hosttest::TEvents events;
        TPhysicalClient client(events, program);
        ASSERT_TRUE(OpenDescribed(client, documents.Board, documents.Footprints, documents.Symbols));
        EXPECT_EQ(WhatTheEditorsHold(*client.ClientInterface(), documents).join(u'|'), cHeld.join(u'|'));
        // A library's primitives taken back and handed back reach the test's events.
        events.Lines.clear();
        InterfacePtr<IPCB_ServerInterface> pcb;
        ASSERT_TRUE(Supports(client.GetServerModuleByName(QStringLiteral("PCB")), pcb));
        const InterfacePtr<IPCB_LibComponent> open =
            pcb->GetPCBLibraryByPath(documents.Footprints)->GetState_CurrentComponent();
        open->TransferAllPrimitivesBackFromBoard();
        open->TransferAllPrimitivesOntoBoard();
        EXPECT_EQ(events.Lines.join(u'|'), QStringLiteral("PCB DIP8 back from board|PCB DIP8 onto board"));
    }
    rackmere::FileExtensions_Free();
}

TEST(HostPhysicalEditorsChild, DISABLED_TheEditorsLoadedByNameHoldWhatTheProgramOpens) {
    const QString folder = testing_support::MakeTempDir();
    const TDescribed documents = Describe(folder);
    const QString log = folder + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    const QString program = host_physical::ProgramFolderWithPhysicalEditors(true);
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        EXPECT_TRUE(OpenDescribed(client, documents.Board, documents.Footprints, documents.Symbols));
        EXPECT_EQ(WhatTheEditorsHold(*client.ClientInterface(), documents).join(u'|'), cHeld.join(u'|'));
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(log)).trimmed(),
              QStringLiteral("PCB: open Main.PcbDoc\nPCB: open Parts.PcbLib\nSCH: open Parts.SchLib"));
}

TEST(HostPhysicalEditorsRun, TheEditorsOfPrimitivesLoadByNameInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPhysicalEditorsChild.DISABLED_TheEditorsLoadedByNameHoldWhatTheProgramOpens"),
        QString());
}
