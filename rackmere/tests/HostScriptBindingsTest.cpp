// Scripts reaching the runtime inside the host's client, with System/Quillrun.so loaded by
// its module manager beside a server of the test: the client and the script's own server,
// a module found by name, a notification a script makes and broadcasts, options written and
// read back through the host's options store, and a search of the host's virtual file
// system over a folder of the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

namespace host_script_bindings {

// A server that keeps the codes of the notifications it receives.
class TListeningModule : public TServerModule {
public:
    TListeningModule(const InterfacePtr<IClient>& AClient, QList<int32_t>& ACodes)
        : TServerModule(AClient, QStringLiteral("BindingListener"))
        , FCodes(ACodes) {}
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        if (const InterfacePtr<IKorvoNotification> n =
                QueryInterfacePtr<IKorvoNotification>(platform_detail::AsIInterface(ANotification.Get())))
            FCodes << n->GetCode();
    }

private:
    QList<int32_t>& FCodes;
};

class TBindingsHostClient : public rackmere::TCommandLineClient {
public:
    explicit TBindingsHostClient(QList<int32_t>& ACodes)
        : TCommandLineClient(testing_support::BinDir(), {QStringLiteral("Quillrun")})
        , FCodes(ACodes) {}

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override {
        if (AName == QLatin1String("BindingListener"))
            return TServerModule::Make<TListeningModule>(ClientInterface(), FCodes);
        return TCommandLineClient::CreateServerModule(AName);
    }

private:
    QList<int32_t>& FCodes;
};

QStringList ReadLines(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<no output>")};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace host_script_bindings

using namespace host_script_bindings;

TEST(HostScriptBindings, ScriptReachesClientServersNotificationsOptionsAndFiles) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("bindings"));
    const QString tree = dir + QStringLiteral("/tree");
    QDir().mkpath(tree + QStringLiteral("/sub"));
    testing_support::WriteFile(tree + QStringLiteral("/a.txt"), "a");
    testing_support::WriteFile(tree + QStringLiteral("/b.vhd"), "b");
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Bindings.pas"), QStringLiteral(R"(procedure Main;
var F, M, N, W, R, Rec, Res, Found, Page, Options;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'client ', Client <> nil, ' server ', Server.GetModuleName);
  M := Client.GetServerModuleByName('BindingListener');
  Writeln(F, 'module ', M.GetModuleName, ' ', Client.GetServerModuleByName('NoSuchModule') = nil);
  N := TKorvoNotificationWithInterface.Create(7321, nil);
  Client.BroadcastNotification(N);
  W := Client.GetOptionsManager.GetOptionsWriter('BindingScript');
  W.WriteString('Script', 'Text', 'written by a script');
  W.WriteInteger('Script', 'Number', 42);
  W := nil;
  R := Client.GetOptionsManager.GetOptionsReader('BindingScript', '');
  Writeln(F, 'options ', R.ReadString('Script', 'Text', 'none'), ' ', R.ReadInteger('Script', 'Number', 0),
          ' ', R.ReadString('Script', 'Missing', 'default'));
  Rec := TVFS_SearchRec;
  Found := '';
  Res := VFS_FindFirst('%2/*', 63, Rec);
  while Res = 0 do
  begin
    Found := Found + ' ' + Rec.Name;
    Res := VFS_FindNext(Rec);
  end;
  VFS_FindClose(Rec);
  Writeln(F, 'found', Found);
  Writeln(F, 'nothing ', VFS_FindFirst('%2/none*', 63, Rec), ' ', VFS_FindFirst('%2/*', 63, nil));
  Page := TGeneratedPage.Create(nil);
  Page.UniqueKey := 'page one';
  Page.WindowWidth := 210;
  Options := Page.InputValues;
  Writeln(F, 'page ', Page.UniqueKey, ' ', Page.WindowWidth, ' ', Page.PageRenderer = nil, ' ', Options.Width);
  Writeln(F, 'libraries ', IsDBLibrary('%2/Parts.DbLib'), ' ', IsDBLibrary('%2/Parts.SVNDBLib'), ' ',
          IsDBLibrary('%2/Parts.SchLib'), ' ', CalculateLibraryIdentifier(2, '%2/Parts.DbLib', 'Resistors'), ' ',
          IsDesignLibraryFile('%2/Parts.designlib'), ' ', IsDesignLibraryFile('%2/Parts.DesignLib.txt'));
  CloseFile(F);
end;
)")
                                                                              .arg(out, tree)
                                                                              .toUtf8());

    QList<int32_t> codes;
    {
        // The program's table of document kinds, which the script's library routines ask for.
        rackmere::FileExtensions_Create(testing_support::BinDir());
        auto client = std::make_unique<TBindingsHostClient>(codes);
        SetClient(client->ClientInterface().Get());
        // The test's own server, started by name as the client starts any server.
        EXPECT_TRUE(client->StartServer(QStringLiteral("BindingListener")));
        QByteArray process("Quillrun:RunScriptFile");
        QByteArray buffer = QStringLiteral("FileName=%1|ProcName=Main").arg(script).toUtf8();
        buffer.resize(1024, '\0');
        client->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                               nullptr);
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        client.reset();
        SetClient(nullptr);
        rackmere::FileExtensions_Free();
    }

    QStringList lines = ReadLines(out);
    ASSERT_EQ(lines.size(), 7) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("client True server Quillrun"));
    EXPECT_EQ(lines[1], QStringLiteral("module BindingListener True"));
    EXPECT_EQ(lines[2], QStringLiteral("options written by a script 42 default"));
    QStringList found = lines[3].split(u' ');
    std::sort(found.begin() + 1, found.end());
    EXPECT_EQ(found, QStringList({QStringLiteral("found"), QStringLiteral("a.txt"), QStringLiteral("b.vhd"),
                                  QStringLiteral("sub")}));
    // No match is the host's "no more files" (18); a nil record makes no search at all.
    EXPECT_EQ(lines[4], QStringLiteral("nothing 18 -1"));
    // The output framework's classes: a page a script made, with its typed fields.
    EXPECT_EQ(lines[5], QStringLiteral("page page one 210 True 0"));
    // The scripting plug-in's own copy of the runtime asks the host for a library's kind.
    EXPECT_EQ(lines[6], QStringLiteral("libraries True True False Parts.DbLib/Resistors True False"));
    EXPECT_TRUE(codes.contains(7321)) << "the listening server received the script's notification";
}
