// A script run by the host's scripting plug-in reaches the PCB editor's board and the
// router module through the host's own client: the editor (the fake Trackwell.so) is
// started as server "PCB", the router (the fake Tracegate.so) when the script first asks
// for it. The script iterates the board's tracks on one layer, reads a rule and walks the
// layer stack.
#include <gtest/gtest.h>

#include <map>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/ChildProcess.h"
#include "testing/FakeTrackwell.h"
#include "testing/TestSupport.h"

namespace {

// The host's client, with the editor and the router taken from the tests' System folder.
class TPCBHostClient : public rackmere::TCommandLineClient {
public:
    using TCommandLineClient::TCommandLineClient;

protected:
    // Only the two names below are redirected to the tests' modules; any other goes to the base
    // class. A redirected module that fails to load gives null without a second try through the
    // base, and is not recorded.
    HMODULE LoadServerLibrary(const QString& AName) override {
        const QString path = AName == QStringLiteral("PCB") ? testing_support::TrackwellModulePath()
                             : AName == QStringLiteral("Tracegate")
                                 ? testing_support::TestsDir() + QStringLiteral("/System/Tracegate.so")
                                 : QString();
        if (path.isEmpty()) return TCommandLineClient::LoadServerLibrary(AName);
        HMODULE handle = LoadLibrary(path);
        if (handle) FLoaded[AName] = handle;
        return handle;
    }
    // The map decides who unloads: a handle loaded here is freed here, any other name is the
    // base's. Erasing the entry means that a repeated unload of the same name falls through to the
    // base class.
    bool UnloadServerLibrary(const QString& AName) override {
        const auto found = FLoaded.find(AName);
        if (found == FLoaded.end()) return TCommandLineClient::UnloadServerLibrary(AName);
        FreeLibrary(found->second);
        FLoaded.erase(found);
        return true;
    }

private:
    // Handles loaded by the override above, by server name; an entry lasts from a successful load
    // until its unload.
    std::map<QString, HMODULE> FLoaded;
};

} // namespace

// The board is prepared in the fake editor first, then the client starts the servers and runs the
// script, and the script's one line of output is compared after the client has shut down.
TEST(HostPCBBoardScript, ScriptReadsTheEditorsBoardAndAsksTheRouter) {
    // Comes before any set-up, since it decides whether the test goes on in this process or in a
    // child, depending on whether the scripting module is loaded already.
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb board script"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString design = testing_support::WriteFile(dir + QStringLiteral("/Routed.dsn"), "(pcb Routed)\n");
    // Declared outside the client's block, so the fake and its board outlast the client that uses
    // them.
    testing_support::TFakeTrackwell fake;
    ASSERT_TRUE(fake.Loaded());
    const auto track = [](int layer, int width) {
        return QJsonObject{{"layer", layer}, {"x1", 0}, {"y1", 0}, {"x2", 1000}, {"y2", 0}, {"width", width}};
    };
    // The widths tell whether the layer filter works: layer 1 holds 100 and 300, which makes 400,
    // while counting the track on layer 32 as well would make 600. "next" and "prev" link the
    // layers; Bottom has no "next", which ends the script's walk.
    ASSERT_NE(fake.OpenBoard(
                  dir + QStringLiteral("/Board.PcbDoc"),
                  QJsonObject{
                      {"tracks", QJsonArray{track(1, 100), track(32, 200), track(1, 300)}},
                      {"rules", QJsonArray{QJsonObject{{"kind", 0}, {"name", "Clearance"}, {"gap", 8000}}}},
                      {"layers", QJsonArray{QJsonObject{{"ordinal", 1}, {"name", "Top"}, {"next", 32}},
                                            QJsonObject{{"ordinal", 32}, {"name", "Bottom"}, {"prev", 1}}}},
                  }),
              0u);
    // The script reads the rule's name and gap after destroying the iterator that found it, so the
    // rule must not depend on its iterator.
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Board.pas"), QStringLiteral(R"(procedure Main;
var F, B, A, P, R, S, L, N, T;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  B := PCBServer.GetCurrentPCBBoard;
  A := B.BoardIterator_Create;
  A.AddFilter_ObjectSet(MkSet(eTrackObject));
  A.AddFilter_LayerSet(MkSet(eTopLayer));
  N := 0;
  P := A.FirstPCBObject;
  while P <> nil do
  begin
    N := N + P.Width;
    P := A.NextPCBObject;
  end;
  B.BoardIterator_Destroy(A);
  A := B.BoardIterator_Create;
  A.AddFilter_ObjectSet(MkSet(eRuleObject));
  R := A.FirstPCBObject;
  B.BoardIterator_Destroy(A);
  S := B.LayerStack;
  T := '';
  L := S.FirstLayer;
  while L <> nil do
  begin
    T := T + L.Name + ';';
    L := S.NextLayer(L);
  end;
  Writeln(F, 'tracks ', N, ' rule ', R.Name, ' ', R.Gap, ' stack ', T, ' router ',
          TracegateServer.IsValidSpecctraDSNFile('%2'));
  CloseFile(F);
end;
)")
                                                                           .arg(out, design)
                                                                           .toUtf8());
    {
        // With Later, the servers wait for StartServers, when the client is installed and fully
        // built. During the base constructor a virtual call would not reach the LoadServerLibrary
        // override above.
        auto client = std::make_unique<TPCBHostClient>(
            testing_support::BinDir(), QStringList{QStringLiteral("Quillrun"), QStringLiteral("PCB")},
            rackmere::TCommandLineClient::TServerStart::Later);
        SetClient(client->ClientInterface().Get());
        client->StartServers();
        ASSERT_TRUE(client->ClientInterface()->GetServerModuleByName(QStringLiteral("PCB")));
        QByteArray process("Quillrun:RunScriptFile");
        QByteArray buffer = QStringLiteral("FileName=%1|ProcName=Main").arg(script).toUtf8();
        // The zeros end the text, and the size passed on is that of the whole buffer. A parameter
        // text of 1024 bytes or more would lose its end or its closing zero.
        buffer.resize(1024, '\0');
        client->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                               nullptr);
        // Started by the script's first call.
        EXPECT_TRUE(client->ClientInterface()->GetServerModuleByName(QStringLiteral("Tracegate")));
        // Declared before the reset so that it spans the registry writes made while the client
        // shuts down.
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        // The client is destroyed while still installed, so that code running during the shutdown
        // can still reach it through Client(); only then is the pointer cleared.
        client.reset();
        SetClient(nullptr);
    }
    QFile file(out);
    // The script itself creates the file with Rewrite, so a missing file means that it never got
    // that far.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the script did not run";
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(),
              QStringLiteral("tracks 400 rule Clearance 8000 stack Top;Bottom; router True"));
}
