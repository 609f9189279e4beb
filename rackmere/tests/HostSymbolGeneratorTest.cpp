// The workspace process "GenerateSymbol" in a host running the real workspace module: a
// compiled project's child sheet, shown in a view, becomes a component in a schematic
// library of the fake schematic editor; the process is enabled for the sheet's view and not
// for a text view. Run in a child process, so that the runtime binds the module loaded by
// this process and no other.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeSchLibrary.h"
#include "testing/HostSchEditorModule.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_symbol_generator {

// A workspace client with one module swapped: asked for "SCH" it builds an editor module over the
// fake server in Sch, so a process sent through the real workspace leaves its result in objects
// the test can read.
class TSymbolClient : public TRealWorkspaceClient {
public:
    // AEvents goes to the base class and is also kept here, because the editor module made later
    // needs the same log. Sch has its value from its member initializer before this body runs, so
    // it can be dereferenced.
    TSymbolClient(TEvents& AEvents, const QString& AProgramFolder)
        : TRealWorkspaceClient(AEvents, AProgramFolder)
        , FEvents(AEvents) {
        fake_editors::InstallSheetFiles(*Sch);
    }
    // Public so that the test can set the editor's current document; the module built below works
    // on this same server.
    InterfacePtr<fake_editors::TFakeSchLibServer> Sch{new fake_editors::TFakeSchLibServer};

protected:
    // The name is compared without regard to case. Other names, such as "Atlasdesk", go to the
    // base class.
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override {
        if (AName.compare(QStringLiteral("SCH"), Qt::CaseInsensitive) != 0)
            return TRealWorkspaceClient::CreateServerModule(AName);
        auto* module = new hosttest::TSchEditorModule(ClientInterface(), FEvents,
                                                      InterfacePtr<fake_editors::TFakeSchServer>(Sch.Get()));
        // The result takes its reference before Initialize, so that an interface pointer taken and
        // released during it is not the last one on the new module.
        InterfacePtr<IServerModule> result(static_cast<IServerModuleImpl*>(module));
        module->Initialize();
        return result;
    }

private:
    // A reference, not a copy: the events object must outlive this client.
    TEvents& FEvents;
};

using host_driver::TDocumentView;

class HostSymbolGenerator : public vfstest::HostFilesTest {};

} // namespace host_symbol_generator

using namespace host_symbol_generator;

// The DISABLED_ prefix keeps GoogleTest from running this body in an ordinary run; the run test at
// the end starts it by name.
TEST_F(HostSymbolGenerator, DISABLED_ChildGeneratesASymbolForACompiledSheet) {
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        // Declared before the client, so destroyed after it. The inner block ends the lives of the
        // client and the interface pointers before FileExtensions_Free is called.
        TEvents events;
        TSymbolClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("SCH")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const QString folder = testing_support::MakeTempDir();
        const QString project = compile_design::WriteDesign(folder, 0);
        ASSERT_TRUE(workspace->DM_OpenProject(project, false));
        // Success is -1 here, a true with all bits set, so a comparison with 1 would fail.
        ASSERT_EQ(workspace->DM_GetProjectFromPath(project)->DM_Compile(), -1);

        // The target library: a file the editor has open as its current document (a ".Lib"
        // is known for one by its header).
        const QString libraryPath = testing_support::WriteFile(
            folder + u"/Parts.Lib"_qs,
            "Marisk for Windows - Schematic Library Editor Ascii File Version 5.0\r\n");
        const InterfacePtr<fake_editors::TFakeSchLib> library(new fake_editors::TFakeSchLib(libraryPath));
        client.Sch->Current = library.Get();

        const QString sub = folder + u"/Sub.SchDoc"_qs;
        const InterfacePtr<IServerDocument> sheet(
            new TTestDocument(events, nullptr, QStringLiteral("SCH"), sub));
        const InterfacePtr<IServerDocumentView> view(new TDocumentView(sheet));
        const InterfacePtr<IServerModule> atlasdesk =
            client.ClientInterface()->GetServerModuleByName(u"Atlasdesk"_qs);
        ASSERT_TRUE(atlasdesk);
        // Asks the module directly, so the command has no "Atlasdesk:" prefix. Command and
        // parameters are copied into byte arrays to give the call writable text. A LongBool can be
        // true as -1, so each flag is turned into 1 or 0: enabled and visible give "1 1".
        const auto state = [&](const InterfacePtr<IServerDocumentView>& View, const char* Parameters) {
            QByteArray command("GenerateSymbol"), parameters(Parameters);
            LongBool enabled = 0, checked = 0, visible = 0;
            char caption[256] = {}, image[256] = {};
            atlasdesk->GetCommandLauncher()->GetCommandState(command.data(), parameters.data(), View, enabled,
                                                             checked, visible, caption, image);
            return QStringLiteral("%1 %2").arg(enabled ? 1 : 0).arg(visible ? 1 : 0);
        };
        EXPECT_EQ(state(view, ""), u"1 1"_qs) << "enabled for a schematic";
        const InterfacePtr<IServerDocument> text(
            new TTestDocument(events, nullptr, u"Text"_qs, folder + u"/a.txt"_qs));
        // For a text document the entry stays visible but is disabled, hence "0 1".
        EXPECT_EQ(state(InterfacePtr<IServerDocumentView>(new TDocumentView(text)), ""), u"0 1"_qs);

        // The process, as the sheet's menu sends it.
        QByteArray process("Atlasdesk:GenerateSymbol");
        // One buffer carries the parameters in and the answer out. The call gets its full 1024
        // bytes as the size, not the length of the text, and qstrncpy copies at most 1023 bytes
        // and ends them with a zero.
        QByteArray buffer(1024, '\0');
        qstrncpy(buffer.data(),
                 ("Silent=True|ComponentName=SUB|LibraryPath=" + libraryPath.toUtf8()).constData(),
                 size_t(buffer.size()));
        client.ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()), view);
        const QString answer = QString::fromUtf8(buffer.constData());
        EXPECT_TRUE(answer.contains(u"LibraryPath="_qs + libraryPath)) << answer.toStdString();
        // The log shows that the target library was loaded by its path, apart from what the answer
        // says.
        EXPECT_TRUE(events.Lines.contains(u"load "_qs + libraryPath))
            << events.Lines.join(u'\n').toStdString();
        const fake_editors::TFakeSchLibComponent* component = library->Component(u"SUB"_qs);
        ASSERT_TRUE(component) << "the sheet's ports became a component of the library";
        const auto pins = component->ChildrenOfType<fake_editors::TFakeSchLibPin>();
        // An assertion rather than an expectation, since pins[0] is read next and must exist.
        ASSERT_EQ(pins.size(), 1u);
        EXPECT_EQ(pins[0]->Name, u"SIG"_qs);
        EXPECT_EQ(pins[0]->Electrical, eElectricOutput);
        EXPECT_EQ(pins[0]->Orientation, sch::eRotate0) << "an output stands on the right";
        // The cast compares both sides as ISch_Component pointers: the new component itself, not
        // just one of the same name, is now the library's current one.
        EXPECT_EQ(library->Current.Get(), static_cast<const ISch_Component*>(component));
    }
    rackmere::FileExtensions_Free();
}

TEST(HostSymbolGeneratorRun, ACompiledSheetBecomesALibraryComponent) {
    // The filter is suite name, dot, test name with its DISABLED_ prefix, and has to be changed
    // together with the test above.
    host_driver::RunChildScenario(
        QStringLiteral("HostSymbolGenerator.DISABLED_ChildGeneratesASymbolForACompiledSheet"), QString());
}
