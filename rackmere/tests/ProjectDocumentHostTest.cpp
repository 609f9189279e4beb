// The workspace module's project documents as the host meets them: the real Atlasdesk.so
// started by a client beside a recording module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Modules.h"
#include "rackmere/vfs/VFS.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

// The host's file system runs, as the module reaches files through it.
class ProjectDocumentHost : public vfstest::VfsTest {
protected:
    ProjectDocumentHost() { WithFake = false; }
    void SetUp() override {
        VfsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client = std::make_unique<TRealWorkspaceClient>(events, ProgramFolder);
        client->KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("Recorder")};
        ASSERT_TRUE(client->StartServer(QStringLiteral("Recorder")));
        ASSERT_TRUE(client->StartServer(QStringLiteral("Atlasdesk")));
        workspace = client->ClientInterface()->GetServerModuleByName(QStringLiteral("Atlasdesk"));
        ASSERT_TRUE(workspace);
        events.Lines.clear();
    }
    void TearDown() override {
        workspace = nullptr;
        client.reset();
        VfsTest::TearDown();
    }
    QStringList Recorded() const {
        QStringList lines;
        for (const QString& line : events.Lines)
            if (line.startsWith(QStringLiteral("Recorder view")) ||
                line.startsWith(QStringLiteral("Recorder document")))
                lines << line.section(u' ', 1, 2);
        return lines;
    }

    TEvents events;
    TLogCapture log;
    std::unique_ptr<TRealWorkspaceClient> client;
    InterfacePtr<IServerModule> workspace;
    QString folder = testing_support::MakeTempDir();
};

} // namespace

TEST_F(ProjectDocumentHost, LoadReadsTheFileAndSaveClearsTheModifiedFlag) {
    testing_support::WriteFile(folder + "/Top.SchDoc", "x");
    const QString path = testing_support::WriteFile(
        folder + "/Board.PrjPcb", "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=Top.SchDoc\n");
    const InterfacePtr<IServerDocument> document =
        workspace->CreateDocument(QStringLiteral("PCBPROJECT"), path);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->DoFileLoad());
    EXPECT_EQ(Recorded(), QStringList{"view 170"}) << events.Lines.join('\n').toStdString();
    EXPECT_FALSE(document->GetModified());

    // Two generated documents that are gone: reading drops them silently, and each drop is
    // a change of the project.
    events.Lines.clear();
    testing_support::WriteFile(path, "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=Top.SchDoc\n"
                                     "[GeneratedDocument1]\nDocumentPath=gone1.NET\n"
                                     "[GeneratedDocument2]\nDocumentPath=gone2.NET\n");
    EXPECT_TRUE(document->DoFileLoad());
    EXPECT_EQ(Recorded(), (QStringList{"document 11", "document 9", "document 9", "view 170"}))
        << events.Lines.join('\n').toStdString();
    EXPECT_TRUE(document->GetModified());

    events.Lines.clear();
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBPROJECT")));
    EXPECT_FALSE(document->GetModified());
    const QString saved = QString::fromUtf8(testing_support::ReadFile(path));
    EXPECT_TRUE(saved.contains("DocumentPath=Top.SchDoc"));
    EXPECT_FALSE(saved.contains("GeneratedDocument")) << "the dropped documents are not written again";

    // A foreign format goes to a file of its own; without its exporter the save fails and
    // the project file stays.
    LongBool result = -1;
    EXPECT_TRUE(Failed(document->Raw_DoFileSave(QStringLiteral("OrCAD Design"), &result)));
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(path)), saved);
    workspace->DestroyDocument(document);
}

// The project file's age after a load is the host's file age of it: read with the file where
// the host's own file system would answer from the same status, asked of the host otherwise.
// The host's search takes "Board[1]" for a pattern, which names no file here: its age is none.
TEST_F(ProjectDocumentHost, TheFileAgeAfterALoadIsTheHostsFileAge) {
    const auto hostAge = [](const QString& Path) {
        TVFS_SearchRec record;
        const TDateTime age = rackmere::VFS_FindFirst(Path, 63, record) == 0 ? record.Time : TDateTime(0.0);
        rackmere::VFS_FindClose(record);
        return age.Value;
    };
    const struct {
        const char* Name;
        bool Pattern;
    } rows[] = {{"Board.PrjPcb", false}, {"Board[1].PrjPcb", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path =
            testing_support::WriteFile(folder + u'/' + QLatin1String(row.Name), "[Design]\nVersion=1.0\n");
        // Times with milliseconds, long past, so that neither a rounding nor "now" passes.
        const auto touch = [&](time_t Seconds, long Nanoseconds) {
            const timespec times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
        };
        ASSERT_TRUE(touch(1614834367, 891234567));
        const InterfacePtr<IServerDocument> document =
            workspace->CreateDocument(QStringLiteral("PCBPROJECT"), path);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->DoFileLoad());
        EXPECT_EQ(document->GetFileModifiedDate().Value, hostAge(path));
        EXPECT_EQ(document->GetFileModifiedDate().Value,
                  row.Pattern ? 0.0 : TDateTime::FromUnixMSecs(1614834367891).Value);

        // Changed on disk and loaded again: the new age.
        ASSERT_TRUE(touch(1614920767, 5000000));
        EXPECT_TRUE(document->DoFileLoad());
        EXPECT_EQ(document->GetFileModifiedDate().Value,
                  row.Pattern ? 0.0 : TDateTime::FromUnixMSecs(1614920767005).Value);

        // A date set after a load, before anyone asked for the date, is the date.
        EXPECT_TRUE(document->DoFileLoad());
        document->SetFileModifiedDate(TDateTime(5.0));
        EXPECT_EQ(document->GetFileModifiedDate().Value, 5.0);
        workspace->DestroyDocument(document);
    }
}

// Which names the host's own file system ages from a status read of the file alone.
TEST_F(ProjectDocumentHost, TheFileAgeIsTheStatusTimeOnlyForPlainAbsoluteNames) {
    SetAllVfsApiProcedures();
    const struct {
        const char* Name;
        bool StatusTime;
    } rows[] = {
        {"/a/b.PrjPcb", true},      {"/a/.hidden", true},      {"/a/b[1].PrjPcb", false},
        {"/a/b*.PrjPcb", false},    {"/a/b?.PrjPcb", false},   {"/a/b/", false},
        {"/a/..", false},           {"/a/.", false},           {"a/b.PrjPcb", false},
        {"C:\\a\\b.PrjPcb", false}, {"Mod:\\b.PrjPcb", false}, {"/a\\b.PrjPcb", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VFS_FileAgeIsStatusTime(QString::fromUtf8(row.Name)), row.StatusTime) << row.Name;
}

// The module's wrappers hand names to the host whole, whatever their length or letters.
TEST_F(ProjectDocumentHost, TheHostAnswersForNamesInAsciiBeyondAsciiAndOfAnyLength) {
    SetAllVfsApiProcedures();
    const QString deep =
        folder + u'/' + QString(200, u'a') + u'/' + QString(200, u'b') + u'/' + QString(200, u'c');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString names[] = {folder + QStringLiteral("/Plain.PrjFpg"),
                             folder + QStringLiteral("/Gr\u00fc\u00dfe.vhd"),
                             deep + QStringLiteral("/Long.vhd")};
    for (const QString& name : names) {
        EXPECT_FALSE(VFS_FileExists(name)) << name.toStdString();
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.close();
        EXPECT_TRUE(VFS_FileExists(name)) << name.toStdString();
        EXPECT_FALSE(VFS_DirectoryExists(name)) << name.toStdString();
        EXPECT_TRUE(VFS_DirectoryExists(QFileInfo(name).path())) << name.toStdString();
    }
}

TEST_F(ProjectDocumentHost, AnUnreadableProjectFileGivesTheErrorCode) {
    // A folder anyone may enter holding a file nobody may read; the superuser reads every
    // file, so the load runs in a child process that has given up its rights.
    QTemporaryDir open(QStringLiteral("/tmp/w78-project-XXXXXX"));
    ASSERT_TRUE(open.isValid());
    QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
    const QString path =
        testing_support::WriteFile(open.path() + "/Locked.PrjPcb", "[Design]\nVersion=1.0\n");
    QFile::setPermissions(path, QFileDevice::Permissions());
    const InterfacePtr<IServerDocument> document =
        workspace->CreateDocument(QStringLiteral("PCBPROJECT"), path);
    ASSERT_TRUE(document);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        LongBool result = -1;
        const HRESULT status = document->Raw_DoFileLoad(&result);
        _exit(Failed(status) && result == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the load answered success, or an exception left it";
    workspace->DestroyDocument(document);
}
