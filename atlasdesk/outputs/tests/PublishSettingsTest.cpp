// The settings of the publishing and generated-files media: their parameter-string forms,
// their numbered keys, the flags that a running release turns off, the destination texts,
// and the secrets, which live in the keyring and never in the files (an older scrambled
// value is read and moved there by the next save).
#include <gtest/gtest.h>

#include <QDirIterator>

#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/SecretStore.h"
#include "testing/ChildProcess.h"
#include "testing/PrivateKeyring.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The files below Folder whose text holds Secret.
QStringList FilesHolding(const QString& Folder, const QString& Secret) {
    // The search is for the secret's plain UTF-8 bytes, in subfolders too. A scrambled copy would
    // not match, so an empty answer speaks only of the readable text.
    QStringList holding;
    for (QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (testing_support::ReadFile(path).contains(Secret.toUtf8())) holding << path;
    }
    return holding;
}

// Switches the shared release flag on for one scope. The destructor resets it even when an
// assertion leaves the test early, so later tests don't inherit it. It writes false and not the
// earlier value, so two of these must not be nested.
struct TRelease {
    TRelease() { ReleaseManager().ReleaseRunning = true; }
    ~TRelease() { ReleaseManager().ReleaseRunning = false; }
};

} // namespace

TEST(PublishSettings, PdfParametersOverrideTheirFields) {
    struct TCase {
        const char* Parameters;
        int32_t Zoom;
        uint8_t Method;
    };
    // The zoom is held within 1 to 100: 0 and -4 become 1, and 250 becomes 100. Text that is no
    // number leaves the default 50. The last case has two keys joined by a bar, and each reaches
    // its own field.
    for (const TCase& c :
         {TCase{"ZoomLevel=0", 1, 0}, TCase{"ZoomLevel=250", 100, 0}, TCase{"ZoomLevel=abc", 50, 0},
          TCase{"PublishMethod=2", 50, 0}, TCase{"PublishMethod=1|ZoomLevel=-4", 1, 1}}) {
        TPublishPDFSettings settings;
        settings.ReadFromParameters(c.Parameters);
        EXPECT_EQ(settings.ZoomLevel, c.Zoom) << c.Parameters;
        EXPECT_EQ(settings.PublishMethod, c.Method) << c.Parameters;
    }
    // A key need not be spelled like its field: MarkPorts sets MarkPortsId. The value true is
    // taken in lower case, while yes counts as false.
    TPublishPDFSettings settings;
    settings.ReadFromParameters("OutputFilePath=/out/a.pdf|OpenOutput=true|MarkPorts=False|MarkPins=yes");
    EXPECT_EQ(settings.OutputFilePath, "/out/a.pdf");
    EXPECT_TRUE(settings.OpenOutput);
    EXPECT_FALSE(settings.MarkPortsId);
    EXPECT_FALSE(settings.MarkPins) << "only TRUE is true";
    // Unlike the zoom, a publish method that is no number is not replaced by a default but raises.
    EXPECT_THROW(settings.ReadFromParameters("PublishMethod=web"), EConvertError);
}

TEST(PublishSettings, NumberedKeysAndTheEffectOfARelease) {
    TMemIniFile ini(QString{});
    TPublishWebSettingsForFTP ftp;
    ftp.ZoomLevel = 75;
    ftp.OpenOutput = false;
    ftp.ServerName = "ftp.example.com";
    // The number is appended to each key, so several media share one section: medium 1 writes
    // WebOutputMediumType1 and OpenOutput1. Booleans are stored as 0 or 1.
    ftp.WriteToIni(1, ini);
    EXPECT_EQ(ini.ReadString("PublishSettings", "WebOutputMediumType1", ""), "FTP");
    EXPECT_EQ(ini.ReadString("PublishSettings", "OpenOutput1", ""), "0");
    TPublishWebSettingsForFTP other;
    other.ReadFromIni(3, ini);
    EXPECT_EQ(other.ZoomLevel, 50) << "number 3 from a file of number 1 keeps every default";
    EXPECT_TRUE(other.OpenOutput);
    EXPECT_EQ(other.ServerName, "");
    // The same object now reads the number that exists, which shows that the defaults above came
    // from the absent keys of number 3.
    other.ReadFromIni(1, ini);
    EXPECT_EQ(other.ZoomLevel, 75);
    EXPECT_EQ(other.ServerName, "ftp.example.com");

    TGeneratedFilesSettings files(nullptr);
    files.OpenOutputs = true;
    // Nothing is set on this object, so the check below also fixes that a PDF is opened by
    // default.
    TPublishPDFSettings pdf;
    EXPECT_TRUE(files.ShouldOpenOutputs());
    EXPECT_TRUE(pdf.ShouldOpenOutput());
    {
        // The flag is looked up at each question and not when the settings are made: both objects
        // existed before the release began and still change their answers.
        const TRelease release;
        EXPECT_FALSE(files.ShouldOpenOutputs());
        EXPECT_FALSE(pdf.ShouldOpenOutput());
        EXPECT_FALSE(pdf.ShouldPromptOverwrite());
        TPublishPDFSettings copy;
        pdf.OutputFilePath = "/out/b.pdf";
        // The copy receives what applies at this moment, so the release's false is written into
        // its OpenOutput, while the path is taken over as it stands.
        pdf.CopyEffectiveTo(copy);
        EXPECT_FALSE(copy.OpenOutput);
        EXPECT_EQ(copy.OutputFilePath, "/out/b.pdf");
    }
}

TEST(PublishSettings, DescriptionsTargetsAndTheEntryAddressWhole) {
    TPublishPDFSettings pdf;
    pdf.OutputFilePath = "/out/board.pdf";
    EXPECT_EQ(GetPublishSettingsDescription(pdf), "PDF");
    EXPECT_EQ(GetPublishSettingsTarget(pdf), "/out/board.pdf");
    TPublishWebSettingsForS3 s3;
    s3.Bucket = "b";
    // The prefix is long enough for a cut to show in the length below, where 1 is the bucket's
    // letter, 301 the slash with its 300 letters, and 11 the length of /index.html.
    s3.KeyPrefix = "/" + QString(300, u'k');
    EXPECT_EQ(GetPublishSettingsDescription(s3), "Web - S3");
    EXPECT_EQ(GetPublishSettingsTarget(s3), "b");
    EXPECT_EQ(GetWebEntryAddress(s3).size(), 7 + 1 + qstrlen(cCloudBucketHostSuffix) + 301 + 11) << "not cut";
    TPublishWebSettingsForFileSystem fs;
    fs.OutputDirectory = "/srv/site";
    EXPECT_EQ(GetPublishSettingsDescription(fs), "Web - File System");
    EXPECT_EQ(GetWebEntryAddress(fs), "/srv/site/index.html");
    TPublishWebSettingsForWebDAV dav;
    dav.URL = "https://dav.example.com/boards";
    EXPECT_EQ(GetWebEntryAddress(dav), "https://dav.example.com/boards/index.html");
    // No publish method has the number 7, so the description is empty and the target falls back to
    // the caller's second argument.
    pdf.PublishMethod = 7;
    EXPECT_EQ(GetPublishSettingsDescription(pdf), "");
    EXPECT_EQ(GetPublishSettingsTarget(pdf, "kept"), "kept");
    EXPECT_EQ(CreateWebSettings("ftp"), nullptr) << "kinds compare exactly";
}

TEST(PublishSettings, TheScramblerOfOlderFiles) {
    EXPECT_EQ(EncodeSecret(""), "");
    // The word has a letter outside ASCII, so a scrambler that lost multi-byte characters would
    // fail here.
    EXPECT_EQ(DecodeSecret(EncodeSecret("Pässword 1")), "Pässword 1");
    EXPECT_EQ(DecodeSecret("4G1Z"), "") << "not hexadecimal: nothing, not garbage";
    // These are valid digits but an odd number of them, so the last has no partner. The case
    // before has an even length and wrong letters.
    EXPECT_EQ(DecodeSecret("ABC"), "");
}

// Without a keyring nothing is remembered and the settings say so; the file never holds
// the secret, and an older scrambled value is still read.
TEST(PublishSecrets, WithoutAKeyringNothingIsStoredAndTheSettingsSaySo) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With the address unset, D-Bus clients may still look for a socket named bus in the runtime
    // folder. An empty folder closes that way too, so no keyring of the desktop is reached.
    qputenv("XDG_RUNTIME_DIR", testing_support::MakeTempDir("no-bus").toLocal8Bit());
    const QString folder = testing_support::MakeTempDir("jobs");
    const QString file = folder + "/Job.OutJob";
    TMemIniFile ini(file);
    TPublishWebSettingsForWebDAV dav;
    dav.Password = "Dav-Secret-42";
    // The file path and the medium's name together say whose secret it is. The number only chooses
    // the keys in the file.
    dav.WriteToIni(2, ini, {file, "Site"});
    ini.UpdateFile();
    EXPECT_TRUE(dav.SecretProblem.contains("not remembered")) << dav.SecretProblem.toStdString();
    EXPECT_TRUE(FilesHolding(folder, "Dav-Secret-42").isEmpty());
    EXPECT_TRUE(ini.ValueExists("PublishSettings", "Password2"));
    // The fallback x tells a key that is present and empty from one that is absent.
    EXPECT_EQ(ini.ReadString("PublishSettings", "Password2", "x"), "");

    TMemIniFile old(QString{});
    old.WriteString("PublishSettings", "Password1", EncodeSecret("from-an-old-file"));
    TPublishWebSettingsForFTP ftp;
    ftp.ReadFromIni(1, old, {file, "Old"});
    EXPECT_EQ(ftp.Password, "from-an-old-file");
}

TEST(PublishSecrets, SecretsRoundTripThroughTheKeyringAndOldValuesMoveThere) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    testing_support::TPrivateKeyring keyring;
    // A machine where the private keyring can't start skips the test and doesn't fail it.
    if (!keyring.Reason.isEmpty()) GTEST_SKIP() << keyring.Reason.toStdString();
    const QString folder = testing_support::MakeTempDir("jobs");
    const QString file = folder + "/Job.OutJob";
    {
        TMemIniFile ini(file);
        TPublishWebSettingsForS3 s3;
        s3.SecretKey = "S3-Secret-Key-99";
        s3.Bucket = "boards";
        s3.WriteToIni(1, ini, {file, "Cloud"});
        // An older file's scrambled FTP password, read now and moved by the next save.
        ini.WriteString("PublishSettings", "Password2", EncodeSecret("Ftp-Old-Pass"));
        // Puts both media on disk, because the objects below are filled from a new TMemIniFile
        // that reads this file.
        ini.UpdateFile();
        EXPECT_EQ(s3.SecretProblem, "");
    }
    EXPECT_TRUE(FilesHolding(folder, "S3-Secret-Key-99").isEmpty());
    TMemIniFile ini(file);
    TPublishWebSettingsForS3 s3;
    s3.ReadFromIni(1, ini, {file, "Cloud"});
    EXPECT_EQ(s3.SecretKey, "S3-Secret-Key-99");
    EXPECT_EQ(s3.Bucket, "boards");
    TPublishWebSettingsForS3 elsewhere;
    // The same keys are read under another file's path. The secret is not found, so it belongs to
    // the path and not to the contents of the ini.
    elsewhere.ReadFromIni(1, ini, {folder + "/Other.OutJob", "Cloud"});
    EXPECT_EQ(elsewhere.SecretKey, "") << "another file's medium has none";

    TPublishWebSettingsForFTP ftp;
    ftp.ReadFromIni(2, ini, {file, "Site"});
    EXPECT_EQ(ftp.Password, "Ftp-Old-Pass");
    // Reading leaves the file alone. This write puts the old password into the keyring and empties
    // its key, and UpdateFile brings that to disk.
    ftp.WriteToIni(2, ini, {file, "Site"});
    ini.UpdateFile();
    EXPECT_EQ(TMemIniFile(file).ReadString("PublishSettings", "Password2", "x"), "")
        << "moved out of the file";
    TPublishWebSettingsForFTP again;
    // The key on disk is empty by now, so the password can only come from the keyring.
    again.ReadFromIni(2, TMemIniFile(file), {file, "Site"});
    EXPECT_EQ(again.Password, "Ftp-Old-Pass");
    // An emptied secret leaves the keyring too.
    again.Password.clear();
    again.WriteToIni(2, ini, {file, "Site"});
    TPublishWebSettingsForFTP cleared;
    // A value set beforehand shows that a read without a stored secret leaves the field untouched
    // and doesn't clear it.
    cleared.Password = "stale";
    cleared.ReadFromIni(2, ini, {file, "Site"});
    EXPECT_EQ(cleared.Password, "stale") << "nothing in the keyring: the value stays";
}
