// Servers started by name from System/ModuleMappings.Ini, with test modules built by the
// test tree (copies of HostModule.so named after the server they play).
#include <gtest/gtest.h>

#include <QFile>

#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

using namespace hosttest;

namespace {

// Checks how a client starts, announces to, stops and unloads server modules in the test's own
// process. A test builds a program folder of mappings and module copies, runs a client on it and
// compares two records: the lines the fake modules write to the file named in RACKMERE_FAKE_LOG,
// and the host log lines the capture collects. The variable has to be set before a module runs, so
// SetUp does it. Shutdown happens in the client's destructor, so tests that look at it end the
// client's life first and read the records afterwards.
class ServerLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        fakeLog = testing_support::MakeTempDir() + QStringLiteral("/fake.log");
        qputenv("RACKMERE_FAKE_LOG", fakeLog.toUtf8());
    }
    void TearDown() override { qunsetenv("RACKMERE_FAKE_LOG"); }

    // A program folder mapping each name to <name>.so, each a copy of HostModule.so.
    QString Folder(const QStringList& modules, const QString& extraMappings = QString()) {
        // Folder({"Alpha"}) yields "[Mappings]", then "Alpha=Alpha.so". The extra mappings land in
        // the same section, so they must be plain name=file lines. No library is installed for
        // them here; a test that wants one adds it itself.
        QString mappings = QStringLiteral("[Mappings]\n");
        for (const QString& m : modules)
            mappings += m + QStringLiteral("=") + m + QStringLiteral(".so\n");
        const QString folder = MakeProgramFolder(mappings + extraMappings);
        for (const QString& m : modules)
            InstallFakeModule(folder, QStringLiteral("HostModule"), m);
        return folder;
    }
    QStringList FakeEvents() const {
        // The file is absent until something is written to it, which counts as no events. Skipping
        // empty parts drops the blank entry after the last line break.
        const QByteArray text = QFile::exists(fakeLog) ? testing_support::ReadFile(fakeLog) : QByteArray();
        return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList LogLines(const QString& prefix) const {
        QStringList result;
        for (const QString& line : log.Lines)
            if (line.startsWith(prefix)) result << line;
        return result;
    }

    QString fakeLog;
    TLogCapture log;
};

} // namespace

TEST_F(ServerLibraries, StartsServersByNameAndAnnouncesStartUpToThoseThatStarted) {
    const QString folder = Folder({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    {
        // Names are matched whatever their case. "Missing" has no mapping, so it is passed over
        // without ending the start-up, and two of the three names count.
        rackmere::TCommandLineClient client(
            folder, {QStringLiteral("alpha"), QStringLiteral("Missing"), QStringLiteral("BETA")});
        EXPECT_EQ(client.GetCount(), 2);
        // The start lines repeat the name as it was asked for, "BETA", while the shutdown lines
        // below carry the module's own, "Beta".
        EXPECT_EQ(LogLines(QStringLiteral("> ")), QStringList({"> SUCCEEDED To Start Server DLL: alpha",
                                                               "> SUCCEEDED To Start Server DLL: BETA"}));
        QStringList views;
        for (const QString& e : FakeEvents())
            if (e.contains(QStringLiteral("view 6"))) views << e;
        EXPECT_EQ(views, QStringList({"Alpha: view 6", "Beta: view 6"}));
        log.Lines.clear();
    }
    // The client's destructor ran at the closing brace. It works in two passes, each in reverse
    // order of starting: first both servers are stopped, then both are unloaded.
    EXPECT_EQ(
        LogLines(QStringLiteral("< ")),
        QStringList({"< Should succeed to shutdown DLL: Beta", "< Should succeed to shutdown DLL: Alpha",
                     "< Unload Server: Beta", "< Unload Server: Alpha"}));
    const QStringList events = FakeEvents();
    EXPECT_LT(events.indexOf(QStringLiteral("Beta: view 7")),
              events.indexOf(QStringLiteral("Beta: destroyed")));
    EXPECT_LT(events.indexOf(QStringLiteral("Beta: destroyed")),
              events.indexOf(QStringLiteral("Alpha: destroyed")));
}

TEST_F(ServerLibraries, AMissingEmptyOrMalformedMappingsFileStartsNothing) {
    // The last text is well formed but useless: one name has an empty value, the other a path that
    // leads out of System to no library.
    const QString contents[] = {QString(), QString(QStringLiteral("")),
                                QStringLiteral("garbage\n[Mappings\n=\x01\n"),
                                QStringLiteral("[Mappings]\nAtlasdesk=\nGatecraft=../../etc\n")};
    for (const QString& mappings : contents) {
        const QString folder = MakeProgramFolder(mappings);
        rackmere::TCommandLineClient client(folder);
        EXPECT_EQ(client.GetCount(), 0);
        // Asking by name after construction shows that a later request is refused too, not just
        // the start-up.
        for (const QString& server : rackmere::cHostServers)
            EXPECT_FALSE(client.StartServer(server));
    }
    // The log is not cleared between rounds, so this covers the four contents together.
    EXPECT_TRUE(LogLines(QStringLiteral("> ")).isEmpty());
}

TEST_F(ServerLibraries, LibrariesThatAreNoModulesAreSkippedAndRemembered) {
    // Three ways to fail beside one good module: a library without a factory, a text file posing
    // as a library, and a module whose factory gives nothing. Alpha comes last in the start list,
    // so its start proves that the failures before it did not stop the rest.
    const QString folder =
        Folder({QStringLiteral("Alpha")},
               QStringLiteral("NoFactory=NoFactory.so\nBroken=Broken.so\nNil=NilFactory.so\n"));
    InstallFakeModule(folder, QStringLiteral("NoFactory"), QStringLiteral("NoFactory"));
    InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("NilFactory"));
    testing_support::WriteFile(folder + QStringLiteral("/System/Broken.so"), "not a library");
    rackmere::TCommandLineClient client(folder, {QStringLiteral("NoFactory"), QStringLiteral("Broken"),
                                                 QStringLiteral("Nil"), QStringLiteral("Alpha")});
    EXPECT_EQ(client.GetCount(), 1);
    EXPECT_TRUE(
        client.ModuleManager().HasLibraryEntry(QStringLiteral("NoFactory"))); // kept loaded and cached
    EXPECT_TRUE(GetModuleHandle(QStringLiteral("NoFactory.so")));
    // Entries go by server name, so the key is "Nil" although the file is NilFactory.so.
    EXPECT_FALSE(client.ModuleManager().HasLibraryEntry(QStringLiteral("Nil"))); // unloaded again
    bool brokenLogged = false;
    for (const QString& line : log.Lines)
        brokenLogged |= line.contains(QStringLiteral("Broken"));
    EXPECT_TRUE(brokenLogged);

    // A failed load is not retried, even once the library is fixed.
    InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Broken"));
    // A sound module now lies under the mapped name, so the refusal can come just from the
    // remembered failure, which is found despite the lower case.
    EXPECT_FALSE(client.StartServer(QStringLiteral("broken")));
}

TEST_F(ServerLibraries, AFailingFactoryEndsStartUpCleanly) {
    const QString folder = Folder({QStringLiteral("Alpha"), QStringLiteral("FailFactory")});
    // A constructor that throws leaves no client for the test to shut down. Alpha, started before
    // the failure, must therefore be stopped and unloaded on the way out, as the log lines below
    // show.
    EXPECT_THROW(
        rackmere::TCommandLineClient(folder, {QStringLiteral("Alpha"), QStringLiteral("FailFactory")}),
        Exception);
    EXPECT_EQ(LogLines(QStringLiteral("< ")),
              QStringList({"< Should succeed to shutdown DLL: Alpha", "< Unload Server: Alpha"}));
    EXPECT_TRUE(FakeEvents().contains(QStringLiteral("Alpha: destroyed")));
    EXPECT_EQ(rackmere::GlobalClient(), nullptr);
}

TEST_F(ServerLibraries, AModuleThatFailsItsAnnouncementStaysRegisteredAndFailsTheStart) {
    const QString folder = Folder({QStringLiteral("Throwing")});
    rackmere::TCommandLineClient client(folder, {});
    bool started = true;
    // The raw call hands back the failure as a result code instead of raising it. The module is
    // registered before its announcement fails, so the count is 1 although no start line is
    // logged.
    EXPECT_EQ(client.ClientInterface()->Raw_StartServer(QStringLiteral("Throwing"), &started), E_UNEXPECTED);
    EXPECT_EQ(client.GetCount(), 1);
    EXPECT_TRUE(LogLines(QStringLiteral("> ")).isEmpty());
}

TEST_F(ServerLibraries, AModuleThatRefusesToStopIsLoggedAndKeptAndALeftHandlerIsCounted) {
    const QString folder =
        Folder({QStringLiteral("Alpha"), QStringLiteral("Sticky"), QStringLiteral("Leaky")});
    // Held by pointer so that the shutdown can be set off by reset, after the listener below is in
    // place.
    auto client = std::make_unique<rackmere::TCommandLineClient>(
        folder, QStringList{QStringLiteral("Alpha"), QStringLiteral("Sticky"), QStringLiteral("Leaky")});
    log.Lines.clear();
    // What the module manager still holds once the servers are stopped.
    rackmere::TModuleManager& manager = client->ModuleManager();
    // Both flags begin as the opposite of what is expected, so a listener that never sees its line
    // fails the test.
    bool stickyKept = false, alphaKept = true;
    // This listener takes the place of the capture's, so it has to append the lines itself. The
    // manager belongs to the client and is gone after reset, hence the look at it from within the
    // shutdown. The "Uncleared" line comes after the unloading, when what is left is what was
    // kept.
    rackmere::SetHostLogListener([&](const QString& line) {
        log.Lines << line;
        if (line.startsWith(QStringLiteral("< Uncleared"))) {
            stickyKept = manager.HasLibraryEntry(QStringLiteral("Sticky"));
            alphaKept = manager.HasLibraryEntry(QStringLiteral("Alpha"));
        }
    });
    client.reset();
    // Sticky refuses to stop and so has no unload line; the handler Leaky left behind makes the
    // count 1.
    EXPECT_EQ(
        LogLines(QStringLiteral("< ")),
        QStringList({"< Should succeed to shutdown DLL: Leaky", "< FAILED To Shutdown Server DLL: Sticky",
                     "< Should succeed to shutdown DLL: Alpha", "< Unload Server: Leaky",
                     "< Unload Server: Alpha", "< Uncleared Notification Handlers: 1"}));
    EXPECT_TRUE(stickyKept);
    EXPECT_FALSE(alphaKept);
    EXPECT_TRUE(GetModuleHandle(QStringLiteral("Sticky.so")));
}

TEST_F(ServerLibraries, AProcessSentByOneModuleReachesAnotherAndItsAnswerComesBack) {
    const QString folder = Folder({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    rackmere::TCommandLineClient client(folder, {QStringLiteral("Alpha")});
    QByteArray process("Alpha:Forward");
    // The buffer carries the parameters in and the answer out, so it needs room for more than the
    // request.
    QByteArray buffer(512, '\0');
    qstrcpy(buffer.data(), "Process=Beta:Echo|Value=7");
    client.ProcessLauncher()->SendMessage(process.data(), buffer.data(), buffer.size(), nullptr);
    // Alpha gets the message, passes it to Beta:Echo with Value=7, and Beta's answer "Beta:7" is
    // added as Reply behind the unchanged request.
    EXPECT_STREQ(buffer.constData(), "Process=Beta:Echo|Value=7|Reply=Beta:7");
    EXPECT_EQ(client.GetCount(), 2); // Beta was started on demand

    // Enabled starts as true (-1) and visible as false (0), the reverse of what the greyed command
    // reports, so both must really be written.
    LongBool enabled = -1, checked = 0, visible = 0;
    char caption[64] = "", image[64] = "";
    QByteArray greyed("Beta:Greyed");
    client.ProcessLauncher()->GetCommandState(greyed.data(), nullptr, nullptr, enabled, checked, visible,
                                              caption, image);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(visible, -1);
    EXPECT_STREQ(caption, "Greyed out");

    // The copy ends with its own NUL, which cuts off the earlier reply. With no such server the
    // send still succeeds, and the reply is a single blank.
    qstrcpy(buffer.data(), "Process=Nobody:Echo|Value=7");
    EXPECT_EQ(
        client.ProcessLauncher()->Raw_SendMessage(process.data(), buffer.data(), buffer.size(), nullptr),
        S_OK);
    EXPECT_STREQ(buffer.constData(), "Process=Nobody:Echo|Value=7|Reply= ");
}

namespace server_libraries_test {

// Counts the client's asks for a server's library.
class TCountingClient : public rackmere::TCommandLineClient {
public:
    using TCommandLineClient::TCommandLineClient;
    int Loads = 0;

protected:
    // Counts, then leaves the work to the base class, so behaviour stays the same. Calls made
    // while the base constructor runs would not reach this override; the test passes no servers to
    // start there.
    HMODULE LoadServerLibrary(const QString& AName) override {
        ++Loads;
        return TCommandLineClient::LoadServerLibrary(AName);
    }
};

} // namespace server_libraries_test

TEST_F(ServerLibraries, AServerWithoutALibraryIsAnsweredAtOnceUntilTheMappingsChange) {
    const QString folder = Folder({QStringLiteral("Alpha")});
    server_libraries_test::TCountingClient client(folder, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(client.StartServer(QStringLiteral("Gamma")));
    EXPECT_EQ(client.Loads, 1) << "asked again, the answer comes without the library";

    // A server that starts clears what was known: the absent one is asked for again.
    EXPECT_TRUE(client.StartServer(QStringLiteral("Alpha")));
    EXPECT_FALSE(client.StartServer(QStringLiteral("Gamma")));
    // One ask for Gamma at first, one for Alpha, and one more for Gamma after Alpha's start
    // cleared what was known.
    EXPECT_EQ(client.Loads, 3);

    // Installed later: found once the mappings are read again.
    testing_support::WriteFile(folder + QStringLiteral("/System/ModuleMappings.Ini"),
                               "[Mappings]\nAlpha=Alpha.so\nGamma=Gamma.so\n");
    InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Gamma"));
    // File and library are both in place, but the client still goes by the mappings it read
    // earlier. Reloading them is what makes the next start succeed.
    EXPECT_FALSE(client.StartServer(QStringLiteral("Gamma")));
    client.ModuleManager().ReloadMappings();
    EXPECT_TRUE(client.StartServer(QStringLiteral("Gamma")));
    EXPECT_EQ(client.GetCount(), 2);
    EXPECT_TRUE(client.GetServerModuleByName(QStringLiteral("Gamma")));
}

TEST(ModuleManager, LibraryPathsComeFromTheMappingsBesideTheExecutable) {
    const QString folder =
        MakeProgramFolder(QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nSub=Tools\\Sub.so\nEmpty=\n"));
    rackmere::TModuleManager manager(folder);
    const QString system = folder + QStringLiteral("/System/");
    // Lookup ignores case and a backslash becomes a slash. An empty value and an unmapped name
    // both give the bare System folder, which is no library.
    const struct {
        const char* server;
        QString path;
    } cases[] = {{"ATLASDESK", system + QStringLiteral("Atlasdesk.so")},
                 {"sub", system + QStringLiteral("Tools/Sub.so")},
                 {"Empty", system},
                 {"Unmapped", system}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetServerLibraryPath(QString::fromLatin1(c.server)), c.path) << c.server;
    EXPECT_EQ(manager.LoadServerLibrary(QStringLiteral("Unmapped")), nullptr);
    // Even a load that found nothing leaves an entry. Unloading removes it, so the first unload
    // answers true and the second false.
    EXPECT_TRUE(manager.HasLibraryEntry(QStringLiteral("UNMAPPED")));
    EXPECT_TRUE(manager.UnloadServerLibrary(QStringLiteral("unmapped")));
    EXPECT_FALSE(manager.UnloadServerLibrary(QStringLiteral("unmapped")));
}

// A document whose kind's module is in the installation but cannot be loaded is not opened,
// and the module is named with the reason; without that module in the installation at all,
// or with it whole, nothing is raised.
TEST_F(ServerLibraries, ADocumentKindWhoseModuleCannotLoadNamesTheModule) {
    const QString folder = Folder({QStringLiteral("Alpha")}, QStringLiteral("TEXTEDIT=TextEdit.so\n"));
    testing_support::WriteFile(folder + QStringLiteral("/System/TextEdit.so"), "not a library");
    rackmere::TCommandLineClient client(folder, {QStringLiteral("Alpha")});
    const QString vhdl =
        testing_support::WriteFile(testing_support::MakeTempDir() + "/Top.vhd", "entity x is end;");
    // Caught by hand because the message matters: it must name the kind, the module, the full path
    // and the reason.
    try {
        client.OpenDocument(QStringLiteral("VHDL"), vhdl);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "VHDL documents are opened by the module TEXTEDIT, which cannot be loaded: " +
                                   folder + "/System/TextEdit.so is not a module: it is no ELF file");
    }
    // The kind passed in decides, not the file's ending: the same .vhd file asked for as SCH gives
    // null and raises nothing.
    EXPECT_EQ(client.OpenDocument(QStringLiteral("SCH"), vhdl), nullptr) << "a kind of another module";
    // This folder has no TEXTEDIT mapping, so the same request gives null instead of a failure.
    rackmere::TCommandLineClient without(Folder({QStringLiteral("Alpha")}), {QStringLiteral("Alpha")});
    EXPECT_EQ(without.OpenDocument(QStringLiteral("VHDL"), vhdl), nullptr);
}
