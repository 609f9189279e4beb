// A release uploaded to real peers on 127.0.0.1 (an FTP server, a WebDAV server and the
// object-storage service of the tests): the ticked items arrive below "<project>/<release>/"
// with their bytes, a refused or unreachable destination fails the phase with the reason,
// files already there are asked about, and the folder names made from outside are safe.
#include <gtest/gtest.h>

#include "atlasdesk/outputs/AmazonStorage.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/UploadThreads.h"
#include "atlasdesk/releases/ReleaseDistributorUpload.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/tests/DistributionTestSupport.h"
#include "rtl/util/Rt_RequestSigning.h"
#include "testing/DialogAnswers.h"
#include "testing/LocalStorageServer.h"
#include "testing/LocalUploadServers.h"

namespace release_testing {

namespace {

// What the full release sends, below the release's folder.
const QStringList cReleaseFiles = {
    "Source/Board.PrjPcb",       "Source/Top.SchDoc",          "Source/A.SchDoc",
    "Source/B.SchDoc",           "Source/A.Harness",           "Source/Sub/Deep/C.SchDoc",
    "Source/Sub/Deep/D.SchDoc",  "Assembly/Assembly/Pick.csv", "Assembly/Docs/Board.pdf",
    "Assembly/Reports/DRC.html", "BOM/Bill of Materials.csv",  "Fabrication/Board.GTL",
    "Fabrication/Board.GBL"};

// One row for each placed part, with CRLF line ends. The list is written out from the collected
// items rather than copied from a file, so it is compared with this fixed text.
const QByteArray cBomText = "Designator,D-Item ID,Description\r\n"
                            "R1,RES-10K,Resistor\r\n"
                            "R2,RES-10K,Resistor\r\n"
                            "C1,CAP-100N,Capacitor\r\n";

// Each test starts with its own board folder and entry list. Collected adds a whole release to
// that list on every call, so a test that calls it repeatedly clears EntryList in between to keep
// the file set the same.
class UploadDistribution : public DistributionBoard {
protected:
    UploadDistribution() { testing_support::InstallLoftcasterModule(); }

    // The full release named "Release 1.0", its outputs written, collected for sending.
    std::unique_ptr<TUploadReleaseDistributor> Collected() {
        FullRelease();
        // The release entry must be in the list before the distributor is built, because
        // ReleaseIdOf reads its name from there; without it the id would be "Working" and the
        // remote folder another one.
        auto release = std::make_unique<TJournalEntry_Release>();
        release->FName = "Release 1.0";
        EntryList.insert(EntryList.begin(), std::move(release));
        // Each output gets content made from its own file name, which Expected can rebuild from
        // the remote name alone. The BOM files are left as they are, since their rows are read
        // into BomItems.
        for (const auto& entry : EntryList)
            if (entry->FType != "BOM")
                for (const QString& path : entry->FGeneratedDocuments)
                    testing_support::WriteFile(path, "bytes of " + QFileInfo(path).fileName().toUtf8());
        auto distributor =
            std::make_unique<TUploadReleaseDistributor>(ProjectInterface, ReleaseIdOf(Entries()));
        // Used here just for its four ticks, so no Target is set. The destination comes later,
        // with the settings handed to the distribute calls.
        TFTPReleaseDistributorSettings all;
        all.SourceDocuments = all.BillOfMaterials = all.AssemblyOutputs = all.FabricationOutputs = true;
        distributor->CollectSourceDocumentsAndOutputs(all, Entries());
        distributor->CollectBomItems(all, Entries());
        return distributor;
    }
    // The bytes a remote name should hold.
    QByteArray Expected(const QString& Remote) {
        // Source files are compared with the project on disk: "Source/Sub/Deep/C.SchDoc" is read
        // from Folder + "/Board/Sub/Deep/C.SchDoc". Assembly and fabrication files fall through to
        // the text that Collected wrote.
        if (Remote.startsWith("BOM/")) return cBomText;
        if (Remote.startsWith("Source/"))
            return testing_support::ReadFile(Folder + "/Board/" +
                                             Remote.mid(QStringLiteral("Source/").size()));
        return "bytes of " + QFileInfo(Remote).fileName().toUtf8();
    }
    // The second phase runs only if the first succeeded, so after a false result LastError still
    // tells about the phase that failed.
    static bool Both(TUploadReleaseDistributor& Distributor, const TReleaseDistributorSettings& Settings) {
        return Distributor.DistributeSourceAndAssembly(Settings) &&
               Distributor.DistributeBomAndFabrication(Settings);
    }
    // The settings take over the target. Kind and target are independent here: the refusal test
    // puts WebDAV and storage targets into FTP settings.
    template <class Kind> static std::unique_ptr<Kind> Upload(std::unique_ptr<TPublishWebSettings> Target) {
        auto settings = std::make_unique<Kind>();
        settings->Target = std::move(Target);
        return settings;
    }
};

// The password is a parameter so that a test can pass a wrong one; the user name is the server's
// own. The default folder is the "releases" that the tests look for below the server's root.
std::unique_ptr<TPublishWebSettings> Ftp(const testing_support::TLocalFtpServer& Server,
                                         const QString& Password, const QString& Folder = "releases") {
    auto ftp = std::make_unique<TPublishWebSettingsForFTP>();
    ftp->ServerName = Server.ServerName();
    ftp->UserName = Server.UserName;
    ftp->Password = Password;
    ftp->OutputDirectory = Folder;
    return ftp;
}

std::unique_ptr<TPublishWebSettings> Dav(const testing_support::TLocalWebDavServer& Server,
                                         const QString& Password) {
    auto dav = std::make_unique<TPublishWebSettingsForWebDAV>();
    // The "/dav" in the address is why the received files are read from dav.Root + "/dav/".
    dav->URL = Server.Url("/dav");
    dav->UserName = "publisher";
    dav->Password = Password;
    return dav;
}

std::unique_ptr<TPublishWebSettings> S3(const QString& Secret) {
    auto s3 = std::make_unique<TPublishWebSettingsForS3>();
    // The access key matches the one the tests give the storage server, so a wrong secret is the
    // sole difference between an accepted and a refused upload. With this prefix a key begins
    // "boards/Board/Release 1.0/".
    s3->AccessKey = "AKID";
    s3->SecretKey = Secret;
    s3->Bucket = "bucket";
    s3->KeyPrefix = "boards";
    return s3;
}

} // namespace

TEST_F(UploadDistribution, EachDestinationReceivesTheReleaseBelowItsFolderByteForByte) {
    testing_support::TLocalFtpServer ftp;
    ASSERT_TRUE(ftp.Running()) << ftp.Output().toStdString();
    testing_support::TLocalWebDavServer dav;
    ASSERT_TRUE(dav.Running()) << dav.Output().toStdString();
    testing_support::TLocalStorageServer storage("AKID", "the-secret");
    // Must be set before an upload to the storage, so that the requests reach the local server.
    SetStorageEndpoint(storage.Endpoint());
    // Settings builds the settings when its case runs, and Read fetches the received bytes for a
    // name below the release's folder. The lambdas hold the three servers by reference, so the
    // servers are declared first.
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TUploadReleaseDistributorSettings>()> Settings;
        std::function<QByteArray(const QString&)> Read;
    } cases[] = {
        {"FTP", [&] { return Upload<TFTPReleaseDistributorSettings>(Ftp(ftp, "secret")); },
         [&](const QString& Remote) {
             return testing_support::ReadFile(ftp.Root + "/releases/Board/Release 1.0/" + Remote);
         }},
        {"WebDAV", [&] { return Upload<TWebDAVReleaseDistributorSettings>(Dav(dav, "secret")); },
         [&](const QString& Remote) {
             return testing_support::ReadFile(dav.Root + "/dav/Board/Release 1.0/" + Remote);
         }},
        {"Amazon S3", [&] { return Upload<TAmazonS3ReleaseDistributorSettings>(S3("the-secret")); },
         [&](const QString& Remote) {
             // The same full name, bucket included, finds both the stored object and its access
             // rule.
             const std::string key =
                 StorageResourceName("bucket", "boards/Board/Release 1.0/" + Remote).toStdString();
             const auto objects = storage.ObjectsCopy();
             // A release's files are the owner's, not the world's as a published site's are.
             EXPECT_EQ(storage.Acl[key], "private") << key;
             // An absent object yields a marker text, so the comparison fails with a readable
             // message instead of at() throwing.
             return objects.count(key) ? objects.at(key) : QByteArray("(missing)");
         }},
    };
    for (const TCase& c : cases) {
        // A fresh distributor for each destination, so Sent holds this case's files alone.
        auto distributor = Collected();
        EXPECT_EQ(distributor->ReleaseFolder(), "Board/Release 1.0");
        const auto settings = c.Settings();
        testing_support::DialogAnswers answers(mrOk);
        ASSERT_TRUE(Both(*distributor, *settings)) << c.Name << ": " << distributor->LastError.toStdString();
        EXPECT_TRUE(answers.Asked.empty()) << c.Name << ": nothing was there to overwrite";
        // The order of sending is not part of the check, so both lists are sorted before they are
        // compared.
        QStringList sent = distributor->Sent, expected = cReleaseFiles;
        sent.sort();
        expected.sort();
        EXPECT_EQ(sent, expected) << c.Name;
        for (const QString& remote : cReleaseFiles)
            EXPECT_EQ(QString::fromUtf8(c.Read(remote)), QString::fromUtf8(Expected(remote)))
                << c.Name << " " << remote.toStdString();
        // Without this the next Collected would add a second release to the same list.
        EntryList.clear();
    }
    // Exactly the 13 files of the list, so no helper object such as a folder marker is left in the
    // storage.
    EXPECT_TRUE(storage.ObjectsCopy().size() == size_t(cReleaseFiles.size()));
}

TEST_F(UploadDistribution, UntickedItemsStayHomeAndAReleaseOfNothingSendsNothing) {
    testing_support::TLocalFtpServer ftp;
    ASSERT_TRUE(ftp.Running());
    auto distributor = Collected();
    // B.SchDoc, the pick-and-place file and the capacitor's line unticked; a description
    // that needs quoting.
    TSourceItem* b = distributor->SourceRoot->FindByPath(Folder + "/Board/B.SchDoc");
    // An assertion, because the next line goes through the pointer.
    ASSERT_NE(b, nullptr);
    b->Included = false;
    for (const auto& item : distributor->AssemblyOutputItems)
        if (item->FilePath.endsWith("Pick.csv")) item->Included = false;
    // The items follow the rows of the file: 0 is R1, 1 is R2, 2 is C1. Unticking 2 drops the
    // capacitor's row, and the new text of 1 has a comma and quotes, so its field is wrapped in
    // quotes with the inner ones doubled.
    ASSERT_EQ(distributor->BomItems.size(), 3u);
    distributor->BomItems[2]->Included = false;
    distributor->BomItems[1]->Description = "Resistor, 1% \"thin\"";
    // A document from outside the project's folder goes beside the sources.
    auto shared = std::make_unique<TSourceItem>();
    // The path is beside "Board", not below it. The file is therefore expected under
    // "Dependencies/" by its bare name, without "Shared/Lib".
    shared->FullPath = testing_support::WriteFile(Folder + "/Shared/Lib/Parts.SchLib", "shared parts");
    distributor->SourceRoot->AddChild(std::move(shared));
    const auto settings = Upload<TFTPReleaseDistributorSettings>(Ftp(ftp, "secret"));
    ASSERT_TRUE(Both(*distributor, *settings)) << distributor->LastError.toStdString();
    const QString root = ftp.Root + "/releases/Board/Release 1.0/";
    EXPECT_FALSE(QFileInfo::exists(root + "Source/B.SchDoc"));
    EXPECT_TRUE(QFileInfo::exists(root + "Source/Top.SchDoc"));
    EXPECT_FALSE(QFileInfo::exists(root + "Assembly/Assembly/Pick.csv"));
    EXPECT_TRUE(QFileInfo::exists(root + "Assembly/Docs/Board.pdf"));
    EXPECT_EQ(testing_support::ReadFile(root + "Dependencies/Parts.SchLib"), "shared parts");
    EXPECT_EQ(testing_support::ReadFile(root + "BOM/Bill of Materials.csv"),
              "Designator,D-Item ID,Description\r\nR1,RES-10K,Resistor\r\n"
              "R2,RES-10K,\"Resistor, 1% \"\"thin\"\"\"\r\n");

    // Nothing ticked: both phases succeed and nothing goes, not even a connection.
    auto none = Collected();
    // The lists are emptied by hand, so it does not matter that EntryList still holds the entries
    // of the first call.
    none->SourceRoot.reset();
    none->AssemblyOutputItems.clear();
    none->FabricationOutputItems.clear();
    none->BomItems.clear();
    // The server runs and the password is right, so success alone would prove little; a folder
    // name used nowhere else shows by its absence that nothing was created.
    const auto unreachable = Upload<TFTPReleaseDistributorSettings>(Ftp(ftp, "secret", "elsewhere"));
    EXPECT_TRUE(Both(*none, *unreachable));
    EXPECT_TRUE(none->Sent.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ftp.Root + "/elsewhere"));
}

TEST_F(UploadDistribution, ARefusedOrUnreachableDestinationFailsThePhaseWithTheReason) {
    testing_support::TLocalFtpServer ftp;
    ASSERT_TRUE(ftp.Running());
    testing_support::TLocalWebDavServer dav;
    ASSERT_TRUE(dav.Running());
    testing_support::TLocalStorageServer storage("AKID", "the-secret");
    SetStorageEndpoint(storage.Endpoint());
    auto closed = std::make_unique<TPublishWebSettingsForFTP>();
    // A port on which nothing listens, so the connection itself is refused before any login.
    closed->ServerName = QStringLiteral("127.0.0.1:%1").arg(testing_support::FreeLocalPort());
    auto nameless = std::make_unique<TPublishWebSettingsForFTP>();
    struct TCase {
        const char* Name;
        std::unique_ptr<TPublishWebSettings> Target;
        const char* Reason;
    };
    // Filled by push_back, since a braced list would have to copy the targets and a unique_ptr
    // can't be copied.
    std::vector<TCase> cases;
    cases.push_back({"FTP, wrong password", Ftp(ftp, "wrong"), "Unable to connect to server: "});
    cases.push_back({"FTP, nobody listening", std::move(closed), "Unable to connect to server: "});
    cases.push_back(
        {"FTP, no server", std::move(nameless), "No server name is set for the FTP destination."});
    cases.push_back(
        {"WebDAV, wrong password", Dav(dav, "wrong"), "Unable to connect to server: The server refused"});
    // The wrong secret shows up at the first file rather than at connecting, so the reason names
    // that file.
    cases.push_back({"Amazon S3, wrong secret", S3("wrong"), "Unable to upload file Source/Board.PrjPcb: "});
    for (TCase& c : cases) {
        auto distributor = Collected();
        // Moves the target out of the case, which is why the loop variable is not const and a case
        // can run just once.
        auto settings = Upload<TFTPReleaseDistributorSettings>(std::move(c.Target));
        EXPECT_FALSE(distributor->DistributeSourceAndAssembly(*settings)) << c.Name;
        EXPECT_TRUE(distributor->LastError.startsWith(QLatin1String(c.Reason)))
            << c.Name << ": " << distributor->LastError.toStdString();
        EXPECT_TRUE(distributor->Sent.isEmpty()) << c.Name;
        EntryList.clear();
    }
    EXPECT_TRUE(storage.ObjectsCopy().empty());
    EXPECT_FALSE(QFileInfo::exists(ftp.Root + "/releases/Board/Release 1.0/Source/Board.PrjPcb"));

    // A server that takes the connection and never answers is given up after the wait.
    testing_support::TSilentPort silent;
    auto stalled = std::make_unique<TPublishWebSettingsForFTP>();
    stalled->ServerName = QStringLiteral("127.0.0.1:%1").arg(silent.Port);
    // Shortened so that the test waits for less than half a second. The wait is not a setting of
    // the distributor, so it is put to two minutes as soon as the send returns, before the checks.
    SetUploadInactivityWait(std::chrono::milliseconds(400));
    auto distributor = Collected();
    // The temporary settings live until the end of this full expression, thus through the whole
    // send.
    const bool sent =
        distributor->DistributeSourceAndAssembly(*Upload<TFTPReleaseDistributorSettings>(std::move(stalled)));
    SetUploadInactivityWait(std::chrono::minutes(2));
    EXPECT_FALSE(sent);
    EXPECT_EQ(distributor->LastError, cUploadInactivityMessage);
}

TEST_F(UploadDistribution, FilesAlreadyThereAreAskedAboutAndNoKeepsThem) {
    testing_support::TLocalFtpServer ftp;
    ASSERT_TRUE(ftp.Running());
    // Has to be the exact path the upload will use, "releases" from Ftp and then the release's
    // folder, or there would be no clash to ask about.
    const QString old = ftp.Root + "/releases/Board/Release 1.0/Source/Top.SchDoc";
    testing_support::WriteFile(old, "the earlier distribution");
    const auto settings = Upload<TFTPReleaseDistributorSettings>(Ftp(ftp, "secret"));
    {
        // The block ends the life of the "no" answers before the "yes" answers are set up.
        auto distributor = Collected();
        testing_support::DialogAnswers no(mrNo);
        EXPECT_FALSE(distributor->DistributeSourceAndAssembly(*settings));
        // An assertion, because the next line reads the first question. The question names the
        // bare file, while LastError names the remote folder.
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg, "Top.SchDoc\r\nalready exists.  Do you wish to overwrite?");
        EXPECT_EQ(distributor->LastError,
                  "Nothing more was sent: the files already in Board/Release 1.0/Source were kept.");
        EXPECT_EQ(testing_support::ReadFile(old), "the earlier distribution");
        EntryList.clear();
    }
    auto distributor = Collected();
    testing_support::DialogAnswers yes(mrYes);
    // The same settings object serves both attempts; what differs is the answer, and this time the
    // file ends up with the project's bytes.
    EXPECT_TRUE(distributor->DistributeSourceAndAssembly(*settings)) << distributor->LastError.toStdString();
    EXPECT_EQ(yes.Asked.size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(old), testing_support::ReadFile(Folder + "/Board/Top.SchDoc"));
}

TEST(UploadReleaseFolders, NamesFromOutsideStayOneFolderAndTheReleaseNamesIt) {
    // Separators and inner white space become "_", and outer spaces are trimmed: " Rev\tB " gives
    // "Rev_B". Dots may stay inside a name, so "../../etc" becomes the single folder ".._.._etc",
    // but a name that is just ".", ".." or empty becomes "_".
    const std::pair<const char*, const char*> names[] = {{"Release 1.0", "Release 1.0"},
                                                         {"../../etc", ".._.._etc"},
                                                         {"..", "_"},
                                                         {".", "_"},
                                                         {"", "_"},
                                                         {"a\\b/c", "a_b_c"},
                                                         {" Rev\tB ", "Rev_B"}};
    for (const auto& [name, safe] : names)
        EXPECT_EQ(SafeFolderName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
    TJournalEntry snapshot;
    snapshot.FType = "Snapshot";
    TJournalEntry_Release release;
    release.FName = "Release 2.1";
    // A list without a release entry gives "Working". In the next check the release stands second,
    // so it is found although it is not the first entry.
    EXPECT_EQ(ReleaseIdOf({&snapshot}), "Working") << "the project's own state";
    EXPECT_EQ(ReleaseIdOf({&snapshot, &release}), "Release 2.1");

    // A folder below each kind's own, a WebDAV address percent-encoded.
    TPublishWebSettingsForWebDAV dav;
    dav.URL = "http://host/dav";
    // The result comes back as the base type and is cast to the kind that was passed in. The
    // address gains the missing slash between the parts and one at the end.
    EXPECT_EQ(static_cast<TPublishWebSettingsForWebDAV&>(*SettingsForFolder(dav, "Board/Release 1.0")).URL,
              "http://host/dav/Board/Release%201.0/");
    TPublishWebSettingsForFTP ftp;
    // The slash already at the end is not doubled, and none is added after the folder.
    ftp.OutputDirectory = "/out/";
    EXPECT_EQ(static_cast<TPublishWebSettingsForFTP&>(*SettingsForFolder(ftp, "Board/R")).OutputDirectory,
              "/out/Board/R");
    TPublishWebSettingsForS3 s3;
    // An empty prefix must not leave a slash at the front, which would become part of each
    // object's key.
    EXPECT_EQ(static_cast<TPublishWebSettingsForS3&>(*SettingsForFolder(s3, "Board/R")).KeyPrefix, "Board/R");
}

} // namespace release_testing
