/*
 * Drives TZipWriter from naming files to writing the archive, then judges the result from outside
 * the writer, through entries read back, an unzip check and a listing of the output folder. The
 * archive tests work in a fresh temporary folder and keep one order: settings such as the base
 * folder first, then AddFileToProcess, then Zip. Between them they cover a good archive, a failed
 * write, the remains of a dead process and an archive without entries. The last test checks only
 * the texts given for libzip error codes and writes no archive.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <QDir>

#include <QFile>
#include <sys/wait.h>
#include <unistd.h>

#include "atlasdesk/history/ZipArchive.h"
#include "testing/TestSupport.h"
#include "testing/ZipReadBack.h"

using namespace atlasdesk;
using testing_support::ReadFile;
using testing_support::WriteFile;

TEST(ZipWriter, EntriesKeepTheirPathsUnderTheBaseFolderAndProgressEndsInFinished) {
    const QString root = testing_support::MakeTempDir();
    const QByteArray big(300000, 'x');
    WriteFile(root + "/Designs/Board/Sheet1.SchDoc", big);
    WriteFile(root + "/Designs/Common/Lib.txt", "library");
    WriteFile(root + "/Designs/Board/Sub/Deep.txt", "");
    // The Out folder does not exist yet at this point, so the constructor has to accept a path it
    // could not write to; the folder is needed only by the time Zip runs.
    TZipWriter writer(root + "/Out/Package.zip");
    QDir().mkpath(root + "/Out");
    writer.SetBasePath(root + "/Designs");
    std::vector<int> percentages;
    int finished = 0;
    writer.OnProgress = [&](int8_t percentage) { percentages.push_back(percentage); };
    writer.OnFinished = [&] { ++finished; };
    QString error;
    // An empty entry name means the path below the base folder is used:
    // Designs/Board/Sheet1.SchDoc is stored as Board/Sheet1.SchDoc.
    ASSERT_TRUE(writer.AddFileToProcess(root + "/Designs/Board/Sheet1.SchDoc", QString(), &error))
        << error.toStdString();
    ASSERT_TRUE(writer.AddFileToProcess(root + "/Designs/Common/Lib.txt", QString(), &error));
    // A given name replaces the derived one, so the entry is Named/Deep.txt and not
    // Board/Sub/Deep.txt. The file is empty and must still get an entry.
    ASSERT_TRUE(writer.AddFileToProcess(root + "/Designs/Board/Sub/Deep.txt", "Named/Deep.txt", &error));
    // Outside the base, climbing out, twice the same name: refused, nothing added.
    EXPECT_FALSE(writer.AddFileToProcess(root + "/Elsewhere.txt", QString(), &error));
    // Elsewhere.txt was not created either, so the expected text also fixes that the base folder
    // is what the refusal reports.
    EXPECT_TRUE(error.contains("is not under the base folder")) << error.toStdString();
    EXPECT_FALSE(writer.AddFileToProcess(root + "/Designs/Common/Lib.txt", "../Lib.txt", &error));
    EXPECT_FALSE(writer.AddFileToProcess(root + "/Designs/Common/Lib.txt", "/abs/Lib.txt", &error));
    // The explicit name equals the one derived for the same file above, so derived and given names
    // share one check for duplicates.
    EXPECT_FALSE(writer.AddFileToProcess(root + "/Designs/Common/Lib.txt", "Common/Lib.txt", &error));
    EXPECT_EQ(writer.FileCount(), 3);
    ASSERT_TRUE(writer.Zip(&error)) << error.toStdString();

    const auto entries = testing_support::ZipEntriesByPython(root + "/Out/Package.zip");
    // The map is ordered by name, so the comparison ignores the order of entries within the
    // archive but catches a missing, extra or altered one.
    const std::map<QString, QByteArray> expected{
        {"Board/Sheet1.SchDoc", big}, {"Common/Lib.txt", "library"}, {"Named/Deep.txt", ""}};
    EXPECT_EQ(entries, expected);
    testing_support::ExpectUnzipTestPasses(root + "/Out/Package.zip");
    ASSERT_FALSE(percentages.empty());
    // Repeated percentages are allowed, a step backwards is not; the last call must report exactly
    // 100.
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_EQ(finished, 1);
    // Nothing is left beside the archive.
    EXPECT_EQ(QDir(root + "/Out").entryList(QDir::Files | QDir::Hidden), QStringList{"Package.zip"});
}

TEST(ZipWriter, AFailedWriteKeepsTheOldArchiveAndSaysWhy) {
    const QString root = testing_support::MakeTempDir();
    const QString archive = root + "/Package.zip";
    WriteFile(root + "/A.txt", "first");
    {
        TZipWriter writer(archive);
        // Without preserved paths the entry is the bare file name, and no base folder has to be
        // set.
        writer.SetPreservePaths(false);
        ASSERT_TRUE(writer.AddFileToProcess(root + "/A.txt"));
        ASSERT_TRUE(writer.Zip());
    }
    const QByteArray old = ReadFile(archive);
    // A file that vanishes between naming and writing makes the archive incomplete.
    WriteFile(root + "/B.txt", "second");
    TZipWriter writer(archive);
    writer.SetBasePath(root);
    int finished = 0;
    writer.OnFinished = [&] { ++finished; };
    // Naming succeeds because B.txt still exists; its removal is noticed only when Zip comes to
    // read it.
    ASSERT_TRUE(writer.AddFileToProcess(root + "/B.txt"));
    QFile::remove(root + "/B.txt");
    QString error;
    EXPECT_FALSE(writer.Zip(&error));
    // Only the fixed parts of the message are compared, since the error number and the closing
    // text come from the failure itself.
    EXPECT_TRUE(error.startsWith(archive + ": Error ") && error.contains(" occurred during packaging. "))
        << error.toStdString();
    // OnFinished stands for success only, so a failed Zip must not call it.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ReadFile(archive), old);
    // The pattern with Hidden also finds temporary names such as .Package.zip.123.saving, while
    // A.txt stays out of the list.
    EXPECT_EQ(QDir(root).entryList({"*.zip*"}, QDir::Files | QDir::Hidden), QStringList{"Package.zip"});

    // A folder that cannot take the archive: the zip folder's message, no file left.
    TZipWriter nowhere(root + "/Missing/Package.zip");
    // No file was added, so the missing folder alone makes this write fail.
    EXPECT_FALSE(nowhere.Zip(&error));
    EXPECT_TRUE(error.startsWith(root + "/Missing/Package.zip: Unable to create zip file. You may not have "
                                        "write permission for the directory of the zip file."))
        << error.toStdString();
}

// What a writer killed midway left beside the archive (its own temporary file and the one
// its library made from it) is removed by the next write of the archive; other files stay.
TEST(ZipWriter, TheLeftoversOfAKilledWriteAreRemovedByTheNextWrite) {
    const QString root = testing_support::MakeTempDir();
    // Gives a process id that belongs to no running process: the child ends at once and waitpid
    // reaps it, as an unreaped child would still hold its id. _exit keeps the child from running
    // the exit handlers and flushing the buffers it inherited from the test program.
    const pid_t dead = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    // The process id in the name ties a temporary file to its writer; the second name adds the
    // random ending of the library's own temporary file.
    const QStringList leftovers = {QStringLiteral(".Package.zip.%1.saving").arg(dead),
                                   QStringLiteral(".Package.zip.%1.saving.Xy12ab").arg(dead)};
    for (const QString& name : leftovers)
        WriteFile(root + u'/' + name, "cut off");
    WriteFile(root + "/A.txt", "a");
    TZipWriter writer(root + "/Package.zip");
    writer.SetPreservePaths(false);
    ASSERT_TRUE(writer.AddFileToProcess(root + "/A.txt"));
    QString error;
    ASSERT_TRUE(writer.Zip(&error)) << error.toStdString();
    // The leftovers start with a dot, so without QDir::Hidden the list would look right even if
    // they were still there.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"A.txt", "Package.zip"}));
    EXPECT_EQ(testing_support::ZipEntriesByPython(root + "/Package.zip"),
              (std::map<QString, QByteArray>{{"A.txt", "a"}}));
}

// libzip by default leaves no file for an archive without entries, so this case does not follow
// from the other tests.
TEST(ZipWriter, AnArchiveWithoutEntriesIsStillAnArchive) {
    const QString root = testing_support::MakeTempDir();
    TZipWriter writer(root + "/Empty.zip");
    ASSERT_TRUE(writer.Zip());
    EXPECT_TRUE(testing_support::ZipEntriesByPython(root + "/Empty.zip").empty());
}

TEST(ZipWriter, LibzipFailuresHaveTheirOwnTexts) {
    const struct {
        int Code;
        const char* Text;
    } cases[] = {
        {ZIP_ER_TMPOPEN, "Unable to create zip file. You may not have write permission for the directory of "
                         "the temporary zip file."},
        {ZIP_ER_MEMORY, "Unable to create zip file. Out of memory."},
        {ZIP_ER_INTERNAL, "Unable to create zip file. Internal error."},
        {ZIP_ER_READ, "Error 5 occurred during packaging. Read error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipFailureText(c.Code, "Read error"), c.Text) << c.Code;
}
