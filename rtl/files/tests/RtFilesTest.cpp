// Path, name and folder routines on tables and on small trees made by the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QProcess>

#include "platform/Streams.h"
#include "platform/StringList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_NativePath.h"
#include "rtl/files/Rt_RelativePath.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::WriteFile;

// Checks exact results: paths are compared as whole strings, so a change of separator, letter case
// or trailing slash fails a case. Cases that touch the disk take a root from MakeTempDir, fill it
// with WriteFile and build the expected paths from that same root. Some cases change state of the
// whole process, such as the file mode, the I/O result and environment variables, so the order of
// calls inside them matters. One case starts this executable again as a child, hands it a folder
// through the environment and reads file names back from its standard output.
TEST(FileUtil, SlashesAndSeparators) {
    // An empty text gains the separator here, while AddStartSlash and AddPathSeparator leave an
    // empty text empty, so the routines cannot be swapped for one another.
    EXPECT_EQ(AddSlash(QString(), u"\\"_qs), u"\\"_qs);
    EXPECT_EQ(AddSlash(u"a\\"_qs, u"\\"_qs), u"a\\"_qs);
    EXPECT_EQ(AddStartSlash(QString(), u"/"_qs), QString());
    EXPECT_EQ(AddStartSlash(u"a"_qs, u"/"_qs), u"/a"_qs);
    EXPECT_EQ(RemoveSlash(u"a/"_qs, u"/"_qs), u"a"_qs);
    EXPECT_EQ(RemoveStartSlash(u"\\a"_qs), u"a"_qs);
    // Either separator at the end is enough; "/" is added when there is neither, so "a" becomes
    // "a/" but "a\" stays.
    EXPECT_EQ(AddAnySlash(u"a\\"_qs), u"a\\"_qs);
    EXPECT_EQ(AddAnySlash(u"a"_qs), u"a/"_qs);
    EXPECT_EQ(AddPathSeparator(QString()), QString());
    EXPECT_EQ(AddPathSeparator(QString(300, u'x')).size(), 301); // no cut at 255
    // An empty text gives one backslash, not a front one and a back one.
    EXPECT_EQ(AddBackSlashToFrontAndBack(QString()), u"\\"_qs);
    EXPECT_EQ(AddBackSlashToFrontAndBack(u"\\Forms"_qs), u"\\Forms\\"_qs);
    EXPECT_EQ(RemoveBackSlashFromFrontAndBack(u"\\a\\b\\"_qs), u"a\\b"_qs);
    EXPECT_EQ(GetUnixFileName(u"C:\\a\\b"_qs), u"C:/a/b"_qs);
    EXPECT_EQ(GetWindowsFileName(u"a/b"_qs), u"a\\b"_qs);

    // Starts at -1 so that the 0 below proves the call writes the position even when it finds no
    // extension.
    int32_t dot = -1;
    EXPECT_FALSE(HasExtension(u"C:\\dir.x\\file"_qs, dot));
    EXPECT_EQ(dot, 0);
    EXPECT_TRUE(HasExtension(u"file.txt"_qs, dot));
    // The position counts from 1: the dot of "file.txt" has index 4 and is reported as 5, which
    // leaves 0 free for "none".
    EXPECT_EQ(dot, 5);
    // A dot in a folder name is no extension, whether "/" or "\" follows it.
    EXPECT_FALSE(HasExtension(u"/dir.x/file"_qs, dot));
}

// The joining separator follows the base's folder: "/" only when it has no "\\" and no
// drive, whichever separator ends it.
TEST(FileUtil, RelativePathsJoinWithTheSeparatorOfTheBaseFolder) {
    // In the fourth row the one backslash is the separator that ends the folder, and it still
    // decides: the "/" inside "d/x.vhd" is turned as well, giving "p\d\x.vhd". "Board:" counts as
    // a drive although it is longer than a letter, and gets a separator after it. A base without a
    // folder gives an empty result, not the relative path.
    const struct {
        const char* Base;
        const char* Relative;
        const char* Expanded;
    } rows[] = {
        {"/home/u/p/f.prj", "x.vhd", "/home/u/p/x.vhd"},
        {"/home/u\\p/f.prj", "x.vhd", "/home/u\\p\\x.vhd"},
        {"Board:/a/f.txt", "x.txt", "Board:/a\\x.txt"},
        {"/home/u/p\\f.prj", "d/x.vhd", "/home/u/p\\d\\x.vhd"},
        {"Board:f.txt", "x.txt", "Board:\\x.txt"},
        {"f.txt", "x.txt", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExpandRelativePathText(QString::fromUtf8(row.Base), QString::fromUtf8(row.Relative)),
                  QString::fromUtf8(row.Expanded))
            << row.Base << " + " << row.Relative;
}

// A path reaches the system as the file name's own encoding makes it, whether it is packed
// in place (ASCII of a usual length) or not.
TEST(FileUtil, NativePathsAreTheEncodedNames) {
    const QString cases[] = {QString(),
                             u"/a/b.vhd"_qs,
                             u"/abc"_qs,
                             u"/abcd"_qs,
                             u"/tmp/Pr\u00fcfung/\u6587\u4ef6.PrjFpg"_qs,
                             u"/x/"_qs + QString(505, u'y') + u"\u00e9"_qs,
                             QString(511, u'a'),
                             QString(512, u'a'),
                             u"/a\u007f"_qs};
    // The QByteArray copies the characters while the temporary TNativePath still exists; a pointer
    // from constData() kept past this statement could dangle.
    for (const QString& path : cases)
        EXPECT_EQ(QByteArray(TNativePath(path).constData()), QFile::encodeName(path)) << path.size();
}

TEST(FileUtil, FileModeIsRememberedAndRestored) {
    SetFileModeForWriting();
    SetFileModeForReading();
    EXPECT_EQ(FileMode(), fmReadOnlyMode);
    // Goes back to the mode in force before the last set: writing, then reading, then a reset
    // gives writing again.
    ResetFileMode();
    EXPECT_EQ(FileMode(), fmWriteOnlyMode);
    // A set after a reset has to take effect as the first one did, with nothing left over from the
    // mode remembered before.
    SetFileModeForReadingAndWriting();
    ResetFileMode();
    SetFileModeForReadingAndWriting();
    EXPECT_EQ(FileMode(), fmReadWriteMode);
    // Reading the result also clears it: the first call returns 2 and the second 0, so a caller
    // that needs the code twice must keep it.
    SetIOResult(2);
    EXPECT_EQ(ClearIOResult(), 2);
    EXPECT_EQ(ClearIOResult(), 0);
}

TEST(FileUtil, LongNamesAreFoundWithoutRegardToCase) {
    const QString root = MakeTempDir();
    // The stored spelling differs from the requests below in both folders and in the file name, so
    // each part of the path has to be matched by itself.
    WriteFile(root + u"/My Folder/Sub/Größe.TXT"_qs, "x");
    EXPECT_EQ(GetLongFileNameThatExists(root + u"/my folder/SUB/grösse.txt"_qs),
              root + u"/my folder/SUB/grösse.txt"_qs); // ß is not ss: not found, unchanged
    EXPECT_EQ(GetLongFileNameThatExists(root + u"/my folder/SUB/größe.txt"_qs),
              root + u"/My Folder/Sub/Größe.TXT"_qs);
    // When the last part is missing the whole request comes back as given: "MY FOLDER" is not
    // corrected to "My Folder" although that folder exists.
    EXPECT_EQ(GetLongFileNameThatExists(root + u"/MY FOLDER/missing.txt"_qs),
              root + u"/MY FOLDER/missing.txt"_qs);
    // None of the three levels exists yet, so the parents have to be made along with the last
    // folder.
    EXPECT_TRUE(FindOrCreateFolder(root + u"/a/b/c"_qs));
    EXPECT_TRUE(QFileInfo(root + u"/a/b/c"_qs).isDir());
    // A file stands where a parent folder would be needed, so nothing can be made below it and the
    // call reports failure.
    EXPECT_FALSE(FindOrCreateFolder(root + u"/My Folder/Sub/Größe.TXT/x"_qs));
}

// Run in a child process by the case below: asks for two scratch files and names them.
TEST(FileUtilChild, DISABLED_MakesTwoScratchFiles) {
    // The folder the parent watches, outlasting this case's own temporary folder.
    qputenv("TMPDIR", qgetenv("SCRATCH_FILES_FOLDER"));
    for (int i = 0; i < 2; ++i) {
        const QString name = MakeTempFileName();
        // Checked here, while the process runs, because the parent looks after the end and expects
        // the files to be gone.
        ASSERT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
        // The prefix lets the parent pick these lines out of the test framework's own output on
        // the same stream.
        std::printf("scratch:%s\n", name.toLocal8Bit().constData());
    }
}

// Scratch files are made in the temporary folder, never in the folder the program runs in,
// each with a name of its own, and none is left once the program has ended.
TEST(FileUtil, ScratchFilesLiveInTheTemporaryFolderAndGoWithTheProcess) {
    // Two separate folders, so that a file made in the wrong one shows up in the emptiness checks
    // at the end.
    const QString workingFolder = MakeTempDir(u"working"_qs);
    const QString scratchFolder = MakeTempDir(u"scratch"_qs);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Handed over under a name of its own; the child copies it to TMPDIR inside its test body,
    // after its start-up code has run.
    environment.insert(u"SCRATCH_FILES_FOLDER"_qs, scratchFolder);
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(workingFolder);
    // The filter alone would not run the child case, since its DISABLED_ prefix keeps it out of
    // ordinary runs; the first option lifts that.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter=FileUtilChild.DISABLED_MakesTwoScratchFiles"_qs});
    // The exit code, the complete output and the clean-up at exit can be judged only after the
    // child has ended.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    QStringList names;
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(u"scratch:"_qs)) names << line.mid(8);
    // Stops the case here on a wrong count, since the next line indexes both names.
    ASSERT_EQ(names.size(), 2) << output.toStdString();
    EXPECT_NE(names[0], names[1]);
    for (const QString& name : names) {
        // absolutePath() works on the text of the name, so it still answers for a file that has
        // been removed.
        EXPECT_EQ(QFileInfo(name).absolutePath(), scratchFolder) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
    }
    // Also catches files the child made but did not print.
    EXPECT_TRUE(QDir(workingFolder).isEmpty());
    EXPECT_TRUE(QDir(scratchFolder).isEmpty());
}

TEST(FileUtil, TemporaryFilesEnvironmentAndTextFiles) {
    // The call creates the file as well as naming it, so the caller has to remove it, as is done
    // below.
    const QString temp = GetTemporaryFileName();
    EXPECT_TRUE(QFileInfo(temp).isFile());
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(u"Pro"_qs));
    QFile::remove(temp);

    const QString dir = MakeTempDir();
    WriteFile(dir + u"/tool.cfg"_qs, "x");
    // Folders in the variable are parted by ";" on this platform too, and one that does not exist
    // is passed over.
    qputenv("RT_TEST_PATH", (u"/nonexistent;"_qs + dir).toUtf8());
    // Goes in as a bare file name and is replaced by the full path when the file is found.
    QString name = u"tool.cfg"_qs;
    EXPECT_TRUE(ExistInEnvVar(name, u"RT_TEST_PATH"_qs));
    EXPECT_EQ(name, dir + u"/tool.cfg"_qs);
    const QString longValue(400, u'v');
    qputenv("RT_TEST_PATH", longValue.toUtf8());
    EXPECT_EQ(GetEnvVar(u"RT_TEST_PATH"_qs), longValue); // no cut at 255
    qunsetenv("RT_TEST_PATH");

    const QString longLine(300, u'l');
    WriteFile(dir + u"/lines.txt"_qs, ("first\n" + longLine + "\n").toUtf8());
    TStringList lines;
    // A line already in the list shows that reading appends: 1 kept line and 2 from the file make
    // 3. The line break at the end of the file adds no empty fourth line.
    lines.Add(u"kept"_qs);
    ReadTextFromFile(dir + u"/lines.txt"_qs, lines);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Strings(2), longLine);
}

TEST(FileUtil, CommandsAreNotHandedToAShell) {
    const QString dir = MakeTempDir();
    // The folder is new, so a file of this name could come only from the "touch" part being run as
    // a command.
    const QString marker = dir + u"/injected"_qs;
    // The whole text is one program name here; nothing after ";" runs.
    RunSystemCommand(u"\"/nonexistent program; touch "_qs + marker + u"\""_qs);
    EXPECT_FALSE(RunSystemCommand(QString()));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(Files, NameTables) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Each bad character becomes one underscore, so the length stays the same: the six characters
    // after "z" give six underscores. The dot is replaced too, so a name passed with its extension
    // loses the dot. Tab, space and é stay.
    for (const Case& c :
         {Case{"a.b:c", "a_b_c"}, Case{"x*y?z|\"<>/\\", "x_y_z______"}, Case{"t\tab é", "t\tab é"}}) {
        QString result;
        RemoveBadCharactersFromFileName(QString::fromUtf8(c.in), result);
        EXPECT_EQ(result, QString::fromUtf8(c.out)) << c.in;
    }
    struct ExtCase {
        const char* name;
        const char* ext;
        const char* out;
    };
    // The extension may come with or without its dot. A name that has one keeps it, and an empty
    // extension adds no trailing dot.
    for (const ExtCase& c : {ExtCase{"part", "txt", "part.txt"}, ExtCase{"part", ".txt", "part.txt"},
                             ExtCase{"part.dat", "txt", "part.dat"}, ExtCase{"part", "", "part"}}) {
        QString result;
        SupplyFileExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext), result);
        EXPECT_EQ(result, QString::fromUtf8(c.out)) << c.name << " " << c.ext;
    }
    EXPECT_FALSE(IsPathRelative(u"\\\\server\\share"_qs));
    EXPECT_TRUE(IsPathRelative(u"dir\\file"_qs));
    // A drive is enough to make a path count as not relative, even with no separator after it.
    EXPECT_FALSE(IsPathRelative(u"C:file"_qs));
    EXPECT_FALSE(IsPathRelative(u"/home/file"_qs));
    // Asks for a folder part, not for a path from the root: "dir/file" passes here although it is
    // relative.
    EXPECT_TRUE(IsFullPathToFile(u"dir/file"_qs));
    EXPECT_FALSE(IsFullPathToFile(u"file"_qs));
}

TEST(Files, UniqueNamesUseASortedList) {
    TStringList list;
    list.SetSorted(true);
    list.Add(u"a.txt"_qs);
    list.Add(u"a_1.txt"_qs);
    QString result;
    // "a.txt" and "a_1.txt" are taken, so the number goes up to 2; it is put before the extension.
    GetNextUniqueFileName(u"a.txt"_qs, list, result);
    EXPECT_EQ(result, u"a_2.txt"_qs);
    GetNextUniqueFileName(u"b.txt"_qs, list, result);
    EXPECT_EQ(result, u"b.txt"_qs);
    // Treats the text as a plain string, so the number goes after the extension: "a.txt_1", not
    // "a_1.txt".
    GetNextUniqueString(list, u"a.txt"_qs, true, result);
    EXPECT_EQ(result, u"a.txt_1"_qs);
    // The list began with two names, so the three calls together added one; asking for a unique
    // file name does not reserve it.
    EXPECT_EQ(list.Count(), 3);
}

TEST(Files, TextualFilesAndAttributes) {
    const QString dir = MakeTempDir();
    // Puts the zero byte at index 1024, behind 1024 letters, where it no longer makes the file
    // binary.
    QByteArray text(1024, 'a');
    text += '\0';
    EXPECT_TRUE(FileIsTextual(WriteFile(dir + u"/late zero.txt"_qs, text)));
    EXPECT_TRUE(FileIsTextual(WriteFile(dir + u"/ctl.txt"_qs, "a\tb\r\n\f\x1a")));
    // The length is given so that the array is exactly three bytes; the single control byte 1 is
    // enough to make the file binary, unlike the tab, line, page and \x1a characters above.
    EXPECT_FALSE(FileIsTextual(WriteFile(dir + u"/bin"_qs, QByteArray("ab\x01", 3))));
    EXPECT_TRUE(FileIsTextual(WriteFile(dir + u"/empty"_qs, "")));
    EXPECT_FALSE(FileIsTextual(dir + u"/missing"_qs));

    const QString file = WriteFile(dir + u"/doc é.txt"_qs, "x");
    EXPECT_FALSE(DocumentIsReadOnly(file));
    EXPECT_TRUE(SetFileReadOnly(file, true));
    EXPECT_TRUE(DocumentIsReadOnly(file));
    // The result says whether the attribute was changed, so false does not have to mean an error.
    EXPECT_FALSE(SetFileReadOnly(file, true)); // nothing to change
    EXPECT_TRUE(SetFileReadOnly(file, false));
    EXPECT_FALSE(SetFileReadOnly(dir + u"/missing"_qs, true));

    // A missing file gives 0 and not a negative size, so the size cannot be used to test for
    // existence.
    EXPECT_EQ(GetFileSizeByName(dir + u"/missing"_qs), 0);
    EXPECT_EQ(GetFileSizeByName(WriteFile(dir + u"/sized.bin"_qs, "12345")), 5);
    // The name may hold a wildcard; "size*.bin" matches "sized.bin" and gives its 5 bytes.
    EXPECT_EQ(GetFileSizeByName(dir + u"/size*.bin"_qs), 5);
    TDateTime age;
    EXPECT_TRUE(FolderAge(dir, age));
    EXPECT_FALSE(FolderAge(file, age));
}

TEST(Files, RecursiveSearchesAndListings) {
    const QString root = MakeTempDir();
    // The counts below rest on this tree: four files, four folders (A, A/B, C, C/sub) and three
    // entries directly in the root.
    WriteFile(root + u"/top.txt"_qs, "");
    WriteFile(root + u"/A/inner.txt"_qs, "");
    WriteFile(root + u"/A/B/Deep Name.TXT"_qs, "");
    WriteFile(root + u"/C/sub/file.txt"_qs, "");

    QString found;
    EXPECT_TRUE(FindFileInFolderBranch(u"Deep Name.TXT"_qs, found, root));
    EXPECT_EQ(found, root + u"/A/B/Deep Name.TXT"_qs);
    // The name may carry a folder of its own, and a root that ends in "/" must not put a double
    // slash into the result.
    EXPECT_TRUE(FindFileInFolderBranch(u"sub/file.txt"_qs, found, root + u'/'));
    EXPECT_EQ(found, root + u"/C/sub/file.txt"_qs);
    EXPECT_FALSE(FindFileInFolderBranch(u"none.txt"_qs, found, root));
    // A failed search empties the result, so the path of the previous hit does not linger.
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(FindFileInFolderBranch(u"deep name.txt"_qs, found, root)); // exact name only

    QString stored;
    // Ignores case, unlike the search above, and returns the spelling on disk.
    EXPECT_TRUE(FindFileInFolderBranch_ReturnStoredName(u"deep name.txt"_qs, root, stored));
    EXPECT_EQ(stored, root + u"/A/B/Deep Name.TXT"_qs);
    EXPECT_FALSE(FindFileInFolderBranch_ReturnStoredName(u"b"_qs, root, stored)); // folders do not count

    TStringList files;
    GetAllFilePathsInFolder(root, true, files);
    // Folder listings come in no promised order, so they are sorted before the texts are compared.
    files.Sort();
    EXPECT_EQ(files.Text(), QStringList({root + u"/A/B/Deep Name.TXT"_qs, root + u"/A/inner.txt"_qs,
                                         root + u"/C/sub/file.txt"_qs, root + u"/top.txt"_qs})
                                    .join(u'\n') +
                                u'\n');
    TStringList top;
    GetAllFilePathsInFolder(root, false, top);
    EXPECT_EQ(top.Count(), 1);
    TStringList folders;
    GetAllFolderPathsInFolder(root, true, folders);
    EXPECT_EQ(folders.Count(), 4);
    TStringList entries;
    GetAllFilePathsInDirectory(root, entries);
    // Folders count here as well: A, C and top.txt.
    EXPECT_EQ(entries.Count(), 3);
    GetAllFilePathsInDirectory(root + u"/missing"_qs, entries);
    // A missing folder leaves the list as it was, neither cleared nor extended.
    EXPECT_EQ(entries.Count(), 3);
}

TEST(Files, MinimizePathShortensFolderByFolder) {
    QFont font;
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    const QString path = u"C:\\Program Files\\Maker\\System\\file.txt"_qs;
    // From longest to shortest: folders go from the left behind the drive, then the drive itself,
    // then the dots, until the bare name is left.
    const QStringList steps{u"C:\\...\\Maker\\System\\file.txt"_qs, u"C:\\...\\System\\file.txt"_qs,
                            u"C:\\...\\file.txt"_qs, u"...\\file.txt"_qs, u"file.txt"_qs};
    QString result;
    // Widths are measured with the same metrics and not written as numbers, since they depend on
    // the font installed. A path exactly as wide as the limit fits.
    MinimizePath(path, metrics, metrics.horizontalAdvance(path), result);
    EXPECT_EQ(result, path);
    for (const QString& step : steps) {
        MinimizePath(path, metrics, metrics.horizontalAdvance(step), result);
        EXPECT_EQ(result, step);
    }
    // The file name is never cut, even when no width is left.
    MinimizePath(path, metrics, 0, result);
    EXPECT_EQ(result, u"file.txt"_qs);
    MinimizePath(u"\\file.txt"_qs, metrics, 0, result);
    EXPECT_EQ(result, u"\\file.txt"_qs);
    MinimizePath(u"/usr/share/doc/file.txt"_qs, metrics, metrics.horizontalAdvance(u"/.../doc/file.txt"_qs),
                 result);
    EXPECT_EQ(result, u"/.../doc/file.txt"_qs);
}

TEST(Files, ListUtilities) {
    TStringList list;
    list.Add(u"a"_qs);
    list.Add(u"b"_qs);
    // With true the last string is repeated up to the count; with false, further down, empty
    // strings are added. A count below the present one cuts the list from the end.
    FillListToFull(list, 4, true);
    EXPECT_EQ(list.Text(), u"a\nb\nb\nb\n"_qs);
    FillListToFull(list, 1, true);
    EXPECT_EQ(list.Text(), u"a\n"_qs);
    FillListToFull(list, 3, false);
    EXPECT_EQ(list.Text(), u"a\n\n\n"_qs);
    FillListToFull(list, 0, false);
    EXPECT_EQ(list.Count(), 0);

    int x = 1, y = 2, z = 3;
    list.AddObject(u"1"_qs, &x);
    list.AddObject(u"2"_qs, &y);
    list.AddObject(u"3"_qs, &z);
    // Afterwards the first row reads "3" but still holds the object added with "1", so texts and
    // objects no longer pair up.
    ReverseList(list);
    EXPECT_EQ(list.Text(), u"3\n2\n1\n"_qs);
    EXPECT_EQ(list.Objects(0), &x); // objects stay where they were

    TMemoryStream source, target;
    source.WriteBuffer("abcdef", 6);
    target.WriteBuffer("xy", 2);
    // A count of 0 copies the whole source, 6 bytes, and they land behind the two bytes already in
    // the target.
    EXPECT_EQ(CopyStreamIntoMemoryStream(target, source, 0), 6);
    EXPECT_EQ(target.Bytes(), QByteArray("xyabcdef"));
}

TEST(Files, TemplateAndConstraintFolders) {
    // No "/" is put in here, unlike the next line, because this folder comes with its trailing
    // slash.
    EXPECT_TRUE(IsFileInStandardTemplateFolder(SpecialFolder_DesignTemplates() + u"a.SchDot"_qs));
    EXPECT_TRUE(IsFileInStandardTemplateFolder(SpecialFolder_TemplatesForAllUsers() + u"/a.SchDot"_qs));
    // The file has to lie directly in the folder; one level further down does not count.
    EXPECT_FALSE(IsFileInStandardTemplateFolder(SpecialFolder_TemplatesForAllUsers() + u"/sub/a.SchDot"_qs));
    EXPECT_TRUE(IsSystemConstraintFile(SpecialFolder_VarnoxConstraintFiles() + u"x.Constraint"_qs));
    EXPECT_FALSE(IsSystemConstraintFile(u"/elsewhere/x.Constraint"_qs));
}

TEST(FileUtil, DiskSpaceTexts) {
    EXPECT_GT(GetDiskFree(0), 0.0);
    // A drive that cannot be asked gives -1, which keeps it apart from a full disk with 0 free;
    // the size text for it is empty.
    EXPECT_EQ(GetDiskFree(3), -1.0);
    // Linux folders carry no drive letter: the size alone.
    const QString text = GetFreeDiskSpaceString(0);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(u" on "_qs));
    EXPECT_TRUE(GetDiskSizeString(3).isEmpty());
}
