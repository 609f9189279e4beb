/*
 * Checks how file names are looked up, judged and completed, using real files in temporary
 * folders. The fixture swaps the system search folders for one temporary folder and restores PATH,
 * that list and the current folder afterwards, so each test may change them freely. The lookup
 * functions take the name by reference and write the path they found back into it, so the tests
 * check both the returned flag and the name. The other tests run tables of names through the
 * validity, path and description functions and compare whole results.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/StringList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace {

// Sets the PATH and the folders that stand for the system folders, for one test.
class FileLocation : public ::testing::Test {
protected:
    // SetSystemSearchFolders installs the new list and its result is kept as the list to put back,
    // so one call both swaps and saves. The temporary folder has to exist before that call because
    // it is the only entry of the new list.
    FileLocation() {
        FPreviousPath = qgetenv("PATH");
        FShare = testing_support::MakeTempDir("share");
        FPreviousFolders = file_util_testing::SetSystemSearchFolders({FShare});
        FPreviousFolder = QDir::currentPath();
    }
    // The destructor also runs after a failed assertion, so a broken test does not leave its PATH
    // or current folder to the tests that follow in the same process.
    ~FileLocation() override {
        qputenv("PATH", FPreviousPath);
        file_util_testing::SetSystemSearchFolders(FPreviousFolders);
        QDir::setCurrent(FPreviousFolder);
    }
    QString Share() const { return FShare; }

    QString FShare;
    QByteArray FPreviousPath;
    QStringList FPreviousFolders;
    QString FPreviousFolder;
};

TEST_F(FileLocation, ExistAnyWhereSearchOrder) {
    const QString first = testing_support::MakeTempDir("path1"),
                  second = testing_support::MakeTempDir("path2");
    // The probe files are created from the lowest rank to the highest: second, first, share,
    // application data. Each new file must therefore win over those already there; creating them
    // in another order would prove nothing about precedence.
    qputenv("PATH", (first + ":relative:" + second).toUtf8());
    const QString share = Share();

    // Found only along PATH: the first folder that has it.
    const QString inSecond = testing_support::WriteFile(second + "/probe_tool.cfg", "x");
    // The name is set again before each search because a successful call replaces it with a full
    // path, and a full path is accepted without any search.
    QString name = QStringLiteral("probe_tool.cfg");
    EXPECT_TRUE(ExistAnyWhere(name));
    EXPECT_EQ(name, inSecond);
    const QString inFirst = testing_support::WriteFile(first + "/probe_tool.cfg", "x");
    name = QStringLiteral("probe_tool.cfg");
    EXPECT_TRUE(ExistAnyWhere(name));
    EXPECT_EQ(name, inFirst);
    // The system folders come before PATH, the application data folder before them.
    const QString inShare = testing_support::WriteFile(share + "/probe_tool.cfg", "x");
    name = QStringLiteral("probe_tool.cfg");
    EXPECT_TRUE(ExistAnyWhere(name));
    EXPECT_EQ(name, inShare);
    const QString inAppData =
        testing_support::WriteFile(QDir(SpecialFolder_VarnoxApplicationData()).filePath("probe_tool.cfg"), "x");
    name = QStringLiteral("sub/probe_tool.cfg"); // the file name counts there
    EXPECT_TRUE(ExistAnyWhere(name));
    // Both paths are cleaned first, so only the place counts and not how the separators are
    // spelled.
    EXPECT_EQ(QDir::cleanPath(name), QDir::cleanPath(inAppData));
    // A full path stands as it is; a missing name stays.
    name = inSecond;
    EXPECT_TRUE(ExistAnyWhere(name));
    EXPECT_EQ(name, inSecond);
    name = QStringLiteral("no_such_file.cfg");
    EXPECT_FALSE(ExistAnyWhere(name));
    EXPECT_EQ(name, "no_such_file.cfg");
}

TEST_F(FileLocation, TheCurrentFolderIsNeverSearched) {
    const QString here = testing_support::MakeTempDir("here");
    testing_support::WriteFile(here + "/only_here.txt", "x");
    QDir::setCurrent(here);
    // This PATH splits into /usr/bin, an empty entry and a dot. Shells read the last two as the
    // current folder, so honouring either one would find only_here.txt.
    qputenv("PATH", "/usr/bin::.");
    QString name = QStringLiteral("only_here.txt");
    EXPECT_FALSE(ExistAnyWhere(name));
    name = QStringLiteral("only_here.txt");
    EXPECT_FALSE(FindFileAnyWhere(name));
    EXPECT_EQ(name, "only_here.txt");
    // ValidDosFileName leaves the current folder where it was.
    const QString folder = testing_support::MakeTempDir("dos");
    // Backslashes replace the slashes to form a DOS style name. The file new.txt does not exist,
    // but its folder does, and that is enough for the name to be valid.
    EXPECT_TRUE(ValidDosFileName(QDir::toNativeSeparators(folder).replace('/', '\\') + "\\new.txt"));
    // The canonical path is compared because the current folder is reported with symbolic links
    // resolved, while the temporary folder may have been named through one.
    EXPECT_EQ(QDir::currentPath(), QDir(here).canonicalPath());
}

TEST_F(FileLocation, FindFileAnyWhereTriesTheBareName) {
    const QString inShare = testing_support::WriteFile(Share() + "/lib_probe.dat", "x");
    // The folder does not exist, so the search can succeed only with the part after the last
    // slash.
    QString name = QStringLiteral("/nowhere/at/all/lib_probe.dat");
    EXPECT_TRUE(FindFileAnyWhere(name));
    EXPECT_EQ(name, inShare);
    name = QStringLiteral("/nowhere/missing.dat");
    EXPECT_FALSE(FindFileAnyWhere(name));
    // A failed search still leaves the bare name behind: the folder the caller passed in is gone
    // from the variable.
    EXPECT_EQ(name, "missing.dat");
}

TEST_F(FileLocation, ValidNames) {
    const struct {
        QString Name;
        // Path admits a colon, Special admits blanks and the like. So a:b fails without Path, "a
        // b" fails without Special, and a*b fails even with both.
        bool Path, Special, Valid;
    } fileNames[] = {
        {"a:b", false, true, false},  {"a:b", true, true, true},    {"", true, true, false},
        {"a b", true, false, false},  {"a b", true, true, true},    {"a*b", true, true, false},
        {"a\\b", false, true, false}, {"x[1]", true, false, false}, {"plain.txt", false, false, true},
    };
    for (const auto& c : fileNames)
        EXPECT_EQ(ValidFileName(c.Name, c.Path, c.Special), c.Valid) << c.Name.toStdString();
    const struct {
        QString Name;
        bool Valid;
    } dosNames[] = {{"a.b.c", false},   {"with blank.txt", false},
                    {"name.txt", true}, {"", false},
                    {"a,b", false},     {"\\no\\such\\folder\\a.txt", false},
                    {"folder\\", false}};
    for (const auto& c : dosNames)
        EXPECT_EQ(ValidDosFileName(c.Name), c.Valid) << c.Name.toStdString();
    // A name that exists somewhere is valid whatever it holds.
    testing_support::WriteFile(Share() + "/with blank.txt", "x");
    // The same name was refused in the table above, when no such file existed, so the file may
    // only be written after that loop. The outer blanks do not prevent the match.
    EXPECT_TRUE(ValidDosFileName(" with blank.txt "));
}

TEST_F(FileLocation, IsPathRelativeTable) {
    // A single leading backslash names neither a drive nor a server and counts as relative,
    // whereas a leading slash is absolute.
    const struct {
        QString Path;
        bool Relative;
    } cases[] = {{"C:\\design.vhd", false},
                 {"\\\\server\\share\\a.txt", false},
                 {"sub\\a.txt", true},
                 {"\\a.txt", true},
                 {"/abs/a.txt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPathRelative(c.Path), c.Relative) << c.Path.toStdString();
}

TEST_F(FileLocation, MacroDescriptions) {
    const QString folder = testing_support::MakeTempDir("scripts");
    // The first marker wins, its case does not matter, and a colon, surrounding blanks and the
    // closing brace are dropped: "{$Description  Shows the chain}" gives "Shows the chain".
    const struct {
        QByteArray Text;
        QString Description;
    } cases[] = {
        {"// a script\n{ $SUMMARY Erases the flash }\n{ $SUMMARY Not this }\n", "Erases the flash"},
        {"$summary: Test\n", "Test"},
        {"x\n  {$Description  Shows the chain}\n", "Shows the chain"},
        {"no marker here\n", ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString file =
            testing_support::WriteFile(folder + QStringLiteral("/script%1.pas").arg(i++), c.Text);
        EXPECT_EQ(GetMacroDescription(file), c.Description) << c.Text.toStdString();
    }
    EXPECT_EQ(GetMacroDescription(folder + "/missing.pas"), "");
}

TEST_F(FileLocation, RecursiveListing) {
    const QString root = testing_support::MakeTempDir("tree");
    testing_support::WriteFile(root + "/a.txt", "x");
    testing_support::WriteFile(root + "/.hidden.txt", "x");
    testing_support::WriteFile(root + "/b.dat", "x");
    testing_support::WriteFile(root + "/sub/c.txt", "x");
    testing_support::WriteFile(root + "/sub/deeper/d.txt", "x");
    // A hidden folder is not entered, although a hidden file in a visited folder is listed; this
    // file must not raise the count of four.
    testing_support::WriteFile(root + "/.git/e.txt", "x");
    TStringList list;
    GetAllFilePathsMatchingMask(list, root, "*.txt", true);
    QStringList found;
    for (int i = 0; i < list.Count(); ++i)
        found << list[i].mid(root.size() + 1);
    // The folder's own files first (in the file system's order), then its subfolders'.
    ASSERT_EQ(found.size(), 4) << found.join(", ").toStdString();
    EXPECT_EQ(QSet<QString>(found.begin(), found.begin() + 2), QSet<QString>({"a.txt", ".hidden.txt"}));
    EXPECT_EQ(found.mid(2), QStringList({"sub/c.txt", "sub/deeper/d.txt"}));
    TStringList flat;
    // The trailing slash must make no difference, and without recursion only the two matching
    // files of the root itself remain.
    GetAllFilePathsMatchingMask(flat, root + "/", "*.txt", false);
    EXPECT_EQ(flat.Count(), 2);
    TStringList none;
    // An empty folder name lists nothing, even with a mask that fits everything and recursion on.
    GetAllFilePathsMatchingMask(none, QString(), "*", true);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(FileLocation, ProgramAndModuleFolders) {
    EXPECT_TRUE(ConvertFileNameToExeSystemFileName("x.ini").endsWith("/System/x.ini"));
    EXPECT_FALSE(CurrentModuleName().isEmpty());
    EXPECT_EQ(ConvertPartialPathToExeFileName("x.ini"), QFileInfo(CurrentModuleName()).path() + "/x.ini");
    // The complete result is limited to 255 characters, folder included, so a name of 300 is cut
    // short.
    EXPECT_EQ(ConvertFileNameToExeSystemFileName(QString(300, 'a')).size(), 255);
}

} // namespace
