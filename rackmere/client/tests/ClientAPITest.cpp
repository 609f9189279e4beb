// The host's ClientAPI_ exports: what a plug-in binds inside the host, and each export's
// behaviour on real files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QVariantMap>

#include <unistd.h>

#include "platform/SettingsRoot.h"
#include "rackmere/client/ClientAPI.h"
#include "rackmere/client/tests/ClientApiNamesTheHostLacks.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/fakes/FakeClientUser.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

// Calls the exported C functions with UTF-8 names and caller-owned buffers and compares the
// answers with real files, the host log and a mapped virtual drive. Text and Forced turn a filled
// buffer back into a QString. The first test asks a probe module what it could bind, while later
// ones call the exports directly. Error info, the default locale and loaded modules outlive a
// single test, so the tests that touch them put them back.
QString Text(int32_t (*proc)(const char*, char*, int32_t), const QString& path) {
    char buffer[4096];
    const int32_t n = proc(path.toUtf8().constData(), buffer, sizeof buffer);
    // The exports return the full length even when the text does not fit, so a value below 4096
    // shows that text and terminator both had room.
    EXPECT_LT(n, 4096);
    return QString::fromUtf8(buffer);
}

// This export takes the extension as a further argument and so does not match the function pointer
// that Text accepts.
QString Forced(const QString& name, const QString& ext) {
    char buffer[4096];
    ClientAPI_ForceFileNameExtension(name.toUtf8().constData(), ext.toUtf8().constData(), buffer,
                                     sizeof buffer);
    return QString::fromUtf8(buffer);
}

// The bytes live only as long as the returned object: constData() on the temporary is good for the
// one call it is written in. A name needed over several statements has to be kept in a variable
// first.
QByteArray U8(const QString& s) {
    return s.toUtf8();
}

} // namespace

TEST(ClientApiExports, APlugInBindsEveryExportTheHostHasAndGetsTheHostsClient) {
    TEvents events;
    TTestClient client(events);
    const QVariantMap r = ProbeClientUserModule();

    QStringList bound = r.value("Bound").toStringList(), unbound = r.value("Unbound").toStringList();
    QStringList lacks = NamesTheHostLacks();
    // List comparison depends on order, so both sides are sorted before they are compared.
    bound.sort();
    unbound.sort();
    lacks.sort();
    // The host exports 140 names and the probe binds 133 of them, so seven exports are not bound
    // by the probe. The names it looked for in vain must be exactly those of NamesTheHostLacks.
    EXPECT_EQ(bound.size(), 133);
    EXPECT_EQ(unbound, lacks);
    for (const QString& name : bound)
        EXPECT_TRUE(rackmere::ClientApiExportNames().contains(name)) << name.toStdString();
    EXPECT_EQ(rackmere::ClientApiExportNames().size(), 140);

    // The pointer travels through the variant map as an integer; equal numbers mean the module got
    // the very client made above, not a copy.
    EXPECT_EQ(r.value("Client").value<quintptr>(),
              reinterpret_cast<quintptr>(client.ClientInterface().Get()));
    EXPECT_TRUE(r.value("HoverTextHint").toBool()); // unbound here: the runtime's default
    EXPECT_TRUE(r.value("UseSystemLocaleLanguage").toBool());
    EXPECT_EQ(r.value("ThumbnailSize").toSize(), QSize(96, 72));
    EXPECT_EQ(r.value("GetFileSize").toInt(), 0);
    EXPECT_EQ(r.value("ExtractFileDirFromPath").toString(), u"C:\\x\\"_qs);

    // Inside the host: the stubs answer false or 0, the exports the host lacks give the
    // runtime's defaults, the system-locale language and the own XP look are on, and the
    // design-insight preferences the user has not set are all on.
    const QVariantMap expected{{"PrefUseLuna", true},
                               {"PrefEnableDocumentInsight", true},
                               {"PrefEnableProjectInsight", true},
                               {"PrefEnableConnectivityInsight", true},
                               {"PrefConnectivityInsightHoverTree", true},
                               {"PrefConnectivityInsightHoverPreview", true},
                               {"PrefConnectivityInsightHoverTextHint", true},
                               {"PrefConnectivityInsightClickTree", true},
                               {"PrefConnectivityInsightClickPreview", true},
                               {"PrefConnectivityInsightClickTextHint", true},
                               {"UseExternalWebBrowser", true},
                               {"UseSystemLocaleLanguage", true},
                               {"PrefConnectivityInsightHoverDelay", 1000},
                               {"ReloadDocumentsModifiedOutside", 1}};
    const QVariantMap prefs = r.value("Prefs").toMap();
    EXPECT_EQ(prefs.size(), 45);
    // A preference without an entry in expected must be 0, which is how the stubs are covered
    // without being listed. Booleans and numbers share one comparison because toInt turns true
    // into 1.
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        EXPECT_EQ(it.value().toInt(), expected.value(it.key(), 0).toInt()) << it.key().toStdString();
}

TEST(ClientApiExports, ClientInterfaceIsEmptyWithoutAClient) {
    IClient* client = nullptr;
    ClientAPI_GetClientInterface(&client);
    EXPECT_EQ(client, nullptr);
    IInterface* generator = nullptr;
    ClientAPI_GetCurrentOutputGenerator(&generator);
    EXPECT_EQ(generator, nullptr);
}

TEST(ClientApiExports, OutputGeneratorTranslationManagerAndConstants) {
    TEvents events;
    TTestClient client(events);
    IInterface* generator = nullptr;
    ClientAPI_GetCurrentOutputGenerator(&generator);
    // Having a client is not enough: the generator stays null until one has been set.
    EXPECT_EQ(generator, nullptr);
    InterfacePtr<IInterface> value(new TInterfacedObject<IInterface>);
    ClientAPI_SetCurrentOutputGenerator(value.Get());
    ClientAPI_GetCurrentOutputGenerator(&generator);
    EXPECT_EQ(generator, value.Get());
    // The getter handed out a reference of its own. Adopt takes it over without adding another,
    // and the temporary releases it at the end of the statement.
    InterfacePtr<IInterface>::Adopt(generator);
    ClientAPI_SetCurrentOutputGenerator(nullptr);

    ITranslationManager* translation = nullptr;
    ClientAPI_GetTranslationManager(&translation);
    EXPECT_EQ(translation, nullptr);

    ClientAPI_SetPrefUseLuna(false);
    ClientAPI_SetUseSystemLocaleLanguage(false);
    ClientAPI_SetUseLocalizedDialogs(true);
    // The setters above asked for the opposite of each of these answers, so the values prove that
    // setting has no effect here.
    EXPECT_TRUE(ClientAPI_GetPrefUseLuna());
    EXPECT_TRUE(ClientAPI_GetUseSystemLocaleLanguage());
    EXPECT_FALSE(ClientAPI_GetUseLocalizedDialogs());

    // Both texts start out filled, so finding them empty shows that the call cleared them even
    // though it answers false.
    QString help = u"x"_qs, topic = u"y"_qs;
    EXPECT_FALSE(ClientAPI_GetHelpFileAndTopic(u"id"_qs, &help, &topic));
    EXPECT_TRUE(help.isEmpty());
    EXPECT_TRUE(topic.isEmpty());
}

TEST(ClientApiExports, StartupAndShutdownMessagesGoToTheHostLog) {
    TLogCapture log;
    ClientAPI_AddStartupMessage("Started Grüße");
    ClientAPI_AddShutdownMessage("Stopped");
    ASSERT_EQ(log.Lines.size(), 2);
    // Only the end of the line is compared, as the log may put something before the marker.
    // Startup messages are marked with ">" and shutdown messages with "<".
    EXPECT_TRUE(log.Lines[0].endsWith(u"> Started Grüße"_qs)) << log.Lines[0].toStdString();
    EXPECT_TRUE(log.Lines[1].endsWith(u"< Stopped"_qs));
}

TEST(ClientApiExports, OnlyTheFirstErrorAfterAClearIsKept) {
    ClientAPI_ClearErrorInfo();
    int marker = 0;
    // The address of a local serves as a recognisable error address; it is compared and not
    // followed.
    ClientAPI_SetErrorInfo(u"first"_qs, u"report 1"_qs, &marker);
    ClientAPI_SetErrorInfo(u"second"_qs, u"report 2"_qs, nullptr);
    EXPECT_TRUE(rackmere::GetErrorInfo().Held);
    EXPECT_EQ(rackmere::GetErrorInfo().ErrorMsg, u"first"_qs);
    EXPECT_EQ(rackmere::GetErrorInfo().ErrorAddr, &marker);
    ClientAPI_ClearErrorInfo();
    ClientAPI_SetErrorInfo(u"third"_qs, u"report 3"_qs, nullptr);
    EXPECT_EQ(rackmere::GetErrorInfo().ErrorMsg, u"third"_qs);
    // The error info is reached without any object and stays held after the test, where it would
    // make a later first error be ignored.
    ClientAPI_ClearErrorInfo();
}

TEST(ClientApiExports, PathTexts) {
    struct Case {
        int32_t (*proc)(const char*, char*, int32_t);
        const char* path;
        const char* expected;
    };
    // The name ends at the first dot and the extension starts at the last, so "a.b.c" gives "a"
    // and ".c" and the ".b" is in neither. A dot in a folder name does not count, and the folder
    // keeps its closing separator, be it a backslash or a slash. Shortening keeps the first folder
    // and the file name, but leaves the path with only two folders as it is.
    const Case cases[] = {
        {ClientAPI_ExtractFileNameFromPath, "C:\\x\\a.b.c", "a"},
        {ClientAPI_ExtractWholeFileNameFromPath, "C:\\x\\a.b.c", "a.b.c"},
        {ClientAPI_ExtractFileExtFromPath, "C:\\x\\a.b.c", ".c"},
        {ClientAPI_ExtractFileDirFromPath, "C:\\x\\a.b.c", "C:\\x\\"},
        {ClientAPI_ExtractFileDirFromPath, "/home/u/my file.txt", "/home/u/"},
        {ClientAPI_ExtractFileExtFromPath, "C:\\a.b\\c", ""},
        {ClientAPI_ConvertFileNameToWildCard, "C:\\x\\readme", "C:\\x\\*.*"},
        {ClientAPI_ConvertFileNameToWildCard, "C:\\x\\a.txt", "C:\\x\\*.txt"},
        {ClientAPI_FilePathInShort, "C:\\Program Files\\Maker\\Product\\System\\ModuleMappings.Ini",
         "C:\\Program Files\\..\\ModuleMappings.Ini"},
        {ClientAPI_FilePathInShort, "C:\\abcdefghij\\abcdefghij\\abcdefghij.txt",
         "C:\\abcdefghij\\abcdefghij\\abcdefghij.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.proc, QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;

    // The dot in the folder "a.b" is not taken for an extension. With an empty extension the
    // result depends on the input: "c.SchDoc" loses its dot along with the extension, while "c"
    // gains one.
    EXPECT_EQ(Forced(u"C:\\a.b\\c"_qs, u"txt"_qs), u"C:\\a.b\\c.txt"_qs);
    EXPECT_EQ(Forced(u"c.SchDoc"_qs, u""_qs), u"c"_qs);
    EXPECT_EQ(Forced(u"c"_qs, u""_qs), u"c."_qs);
    EXPECT_EQ(Forced(u"c.SchDoc"_qs, u"PcbDoc"_qs), u"c.PcbDoc"_qs);

    // Never upper-cased: the executable's folder as it is, and the bare name.
    EXPECT_EQ(Text(ClientAPI_ConvertFileNameToExeFileName, u"C:\\x\\Tool.exe"_qs),
              ProgramFolder() + u"/Tool"_qs);

    // Matching by file name ignores the folders, matching by path does not. Both ignore case, for
    // letters such as Ä as well.
    EXPECT_TRUE(ClientAPI_SameFileName("C:\\A\\x.txt", "d:\\b\\X.TXT", eMatchByFileName));
    EXPECT_FALSE(ClientAPI_SameFileName("C:\\A\\x.txt", "d:\\b\\X.TXT", eMatchByPath));
    EXPECT_TRUE(ClientAPI_SameFileName("/p/Ä.txt", "/p/Ä.TXT", eMatchByPath));
}

TEST(ClientApiExports, ATextResultThatDoesNotFitIsNeverWrittenPastTheBuffer) {
    char buffer[8] = "garbage";
    const QByteArray path = QByteArray("/folder/") + QByteArray(20, 'n') + ".txt";
    // The name has 20 letters plus ".txt", so 24 is returned although the call may use only 4
    // bytes. The text is dropped whole rather than cut, and the array is larger than the size
    // passed on so that a write past the terminator can be seen.
    EXPECT_EQ(ClientAPI_ExtractWholeFileNameFromPath(path.constData(), buffer, 4), 24);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], 'a'); // nothing behind the terminator was touched
}

// A new fixture is built for each name in the suite, so every run calls MakeTempDir for itself and
// starts without files from the run before.
class ClientApiFiles : public ::testing::TestWithParam<const char*> {
protected:
    QString dir = testing_support::MakeTempDir();
    QString Path(const QString& name) { return dir + u'/' + name; }
};

TEST_P(ClientApiFiles, FileRoutinesWorkOnRealFiles) {
    const QString name = QString::fromUtf8(GetParam());
    const QString file = testing_support::WriteFile(Path(name + u".PcbDoc"_qs), "board data");
    const QByteArray f = U8(file);

    EXPECT_TRUE(ClientAPI_ExistSpecific(f.constData()));
    EXPECT_FALSE(ClientAPI_ExistSpecific(U8(dir).constData())); // folders are not files
    EXPECT_EQ(ClientAPI_GetFileSize(f.constData()), 10);
    EXPECT_EQ(ClientAPI_GetFileSize(U8(Path(u"missing"_qs)).constData()), 0);
    EXPECT_FALSE(ClientAPI_IsFileReadOnly(f.constData()));
    EXPECT_FALSE(ClientAPI_IsFileReadOnly(U8(Path(u"missing"_qs)).constData()));

    // Reading never changes the file, and a short buffer gets a cut text and the whole size.
    const QDateTime stamp = QFileInfo(file).lastModified();
    char buffer[64];
    EXPECT_EQ(ClientAPI_GetPCharFromFile(buffer, sizeof buffer, f.constData(), 0), 10);
    EXPECT_STREQ(buffer, "board data");
    char small[6];
    // Five letters and the terminator fill the six bytes, while the result still gives all 10. A
    // caller can tell from a result not below its buffer size that the text was cut.
    EXPECT_EQ(ClientAPI_GetPCharFromFile(small, sizeof small, f.constData(), 0), 10);
    EXPECT_STREQ(small, "board");
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);
    const QString missing = Path(name + u" missing.txt"_qs);
    // A missing file gives -1 here, where ClientAPI_GetFileSize gives 0. The buffer still holds
    // "board data" from the first read and must be emptied, and trying to read must not create the
    // file.
    EXPECT_EQ(ClientAPI_GetPCharFromFile(buffer, sizeof buffer, U8(missing).constData(), 0), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Writing replaces the file, or makes it.
    EXPECT_TRUE(ClientAPI_SetFileFromPChar("new text é", f.constData(), 0));
    // The comparison is by bytes: the text is stored as the UTF-8 it was passed in, without its
    // terminator.
    EXPECT_EQ(testing_support::ReadFile(file), QByteArray("new text é"));
    const QString made = Path(name + u".txt"_qs);
    EXPECT_TRUE(ClientAPI_SetFileFromPChar("made", U8(made).constData(), 0));
    EXPECT_EQ(testing_support::ReadFile(made), QByteArray("made"));

    // The backup takes "~" in place of the extension's first letter; an older one goes.
    const QString backup = Path(name + u".~cbDoc"_qs);
    testing_support::WriteFile(backup, "old backup");
    ClientAPI_MakeNewBackUp(f.constData());
    // The backup is a move, not a copy: afterwards the content exists only under the backup name.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(testing_support::ReadFile(backup), QByteArray("new text é"));

    ClientAPI_EraseFile(U8(backup).constData());
    EXPECT_FALSE(QFileInfo::exists(backup));
    ClientAPI_EraseFile(U8(dir).constData()); // a folder is left alone
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

// The names carry blanks, both kinds of quotes and letters outside ASCII, which would break a
// routine that splits, quotes or converts the path wrongly.
INSTANTIATE_TEST_SUITE_P(Names, ClientApiFiles,
                         ::testing::Values("plain", "with blanks in it", "it's \"quoted\"", "Größe é ü"));

TEST(ClientApiExports, ReadOnlyFilesAreReportedWhenTheProcessMayNotWriteThem) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
    const QString file = testing_support::WriteFile(testing_support::MakeTempDir() + u"/ro.txt"_qs, "x");
    QFile::setPermissions(file, QFile::ReadOwner);
    EXPECT_TRUE(ClientAPI_IsFileReadOnly(U8(file).constData()));
}

TEST(ClientApiExports, BackupOfANameWithoutExtension) {
    const QString dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + u"/notes"_qs, "n");
    ClientAPI_MakeNewBackUp(U8(dir + u"/notes"_qs).constData());
    // With no extension letter to replace, ".~" is added to the whole name.
    EXPECT_TRUE(QFileInfo::exists(dir + u"/notes.~"_qs));
}

TEST(ClientApiExports, RemoveModuleFromMemoryReleasesALoadedModule) {
    EXPECT_EQ(ClientAPI_RemoveModuleFromMemory("C:\\NoSuchModule.dll"), 0);
    // This load takes the one reference that the export gives back below, so the test does not
    // free the module itself.
    HMODULE module = LoadLibrary(testing_support::FakeModule(QStringLiteral("ClientUser")));
    ASSERT_NE(module, nullptr);
    // Released once, then the next release fails: two calls.
    EXPECT_EQ(ClientAPI_RemoveModuleFromMemory("C:\\Program\\ClientUser.dll"), 2);
}

namespace {
// Adds nothing to VfsTest; it only gives these tests a suite name of their own.
class ClientApiVirtualPaths : public vfstest::VfsTest {};
} // namespace

TEST_F(ClientApiVirtualPaths, VirtualPathsGoToTheVirtualFileSystem) {
    QString drive;
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map(u"client.fakevfs"_qs, u"Store"_qs, drive));
    EXPECT_FALSE(ClientAPI_ExistSpecific("Store:\\missing.txt"));
    // A missing entry on a virtual drive answers -1, unlike a missing file on disk, which answers
    // 0.
    EXPECT_EQ(ClientAPI_GetFileSize("Store:\\missing.txt"), -1);
    EXPECT_FALSE(ClientAPI_IsFileReadOnly("Store:\\missing.txt"));

    ASSERT_EQ(rackmere::VFS_CreateEntry(u"Store:\\note.txt"_qs, u"Text"_qs, u"a note"_qs), 0);
    EXPECT_TRUE(ClientAPI_ExistSpecific("Store:\\note.txt"));
    // The entry exists, yet it has neither a size nor a text to read: 0 in both calls, and the
    // buffer is emptied. This has to stay distinct from the -1 of a missing entry.
    EXPECT_EQ(ClientAPI_GetFileSize("Store:\\note.txt"), 0);
    char buffer[64] = "junk";
    EXPECT_EQ(ClientAPI_GetPCharFromFile(buffer, sizeof buffer, "Store:\\note.txt", 0), 0);
    EXPECT_STREQ(buffer, "");
    ClientAPI_EraseFile("Store:\\note.txt");
    EXPECT_FALSE(ClientAPI_ExistSpecific("Store:\\note.txt"));
}

TEST(ClientApiExports, InsideTheHostResourcesFollowTheSystemLocale) {
    // The host answers true for the system-locale language: with no resources for 2055
    // and no mapping, the primary language's folder is taken.
    const QLocale saved;
    // Swiss German has the language id 2055, or 0x807; its low ten bits give the primary language
    // 7, which is the folder expected below. The default locale holds for the whole process, so
    // the copy taken before has to be set again.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    EXPECT_EQ(SpecialFolder_VarnoxLocalResources(), ProgramFolder() + u"/System/Resources/7/"_qs);
    QLocale::setDefault(saved);
}
