// Path texts of the virtual file system: no provider is asked.
#include <gtest/gtest.h>

#include "rackmere/vfs/VFS.h"
#include "testing/VFSTestSupport.h"

using namespace rackmere;

namespace {

// One row holds an input and two readings of it: Drive, Folder and File are what VFS_ProcessPath
// splits off, the last four what the VFS_Extract functions answer.
struct TPathCase {
    QString Path;
    QString Drive, Folder, File; // process path
    QString FilePath, FileDir, FileName, FileExt;
};

// VFS_ProcessPath strips the colon and the separators next to the folder, though of two leading
// ones it strips just the first. FilePath keeps them, so FilePath followed by FileName gives the
// input back. FileDir drops the trailing separator except at a drive's root, where "D:\" stays
// whole. The extension is looked for in the name alone: "a.dir\noext" has none.
TEST(VFSPathTest, ProcessAndExtractSplitAtTheFirstColonAndTheLastSeparator) {
    const TPathCase cases[] = {
        {"Board:\\a\\b\\c.txt", "Board", "a\\b", "c.txt", "Board:\\a\\b\\", "Board:\\a\\b", "c.txt", ".txt"},
        {"c.txt", "", "", "c.txt", "", "", "c.txt", ".txt"},
        {"D:\\", "D", "", "", "D:\\", "D:\\", "", ""},
        {"Board:x.sch", "Board", "", "x.sch", "Board:", "Board:", "x.sch", ".sch"},
        {"\\\\server\\share\\x", "", "\\server\\share", "x", "\\\\server\\share\\", "\\\\server\\share", "x",
         ""},
        {"/tmp/a b/Grüße.v1.txt", "", "tmp/a b", "Grüße.v1.txt", "/tmp/a b/", "/tmp/a b", "Grüße.v1.txt",
         ".txt"},
        {"a.dir\\noext", "", "a.dir", "noext", "a.dir\\", "a.dir", "noext", ""},
    };
    for (const TPathCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const TVFSPathParts parts = VFS_ProcessPath(c.Path);
        EXPECT_EQ(parts.Drive, c.Drive);
        EXPECT_EQ(parts.Folder, c.Folder);
        EXPECT_EQ(parts.File, c.File);
        EXPECT_EQ(VFS_ExtractFileDrive(c.Path), c.Drive);
        EXPECT_EQ(VFS_ExtractFilePath(c.Path), c.FilePath);
        EXPECT_EQ(VFS_ExtractFileDir(c.Path), c.FileDir);
        EXPECT_EQ(VFS_ExtractFileName(c.Path), c.FileName);
        EXPECT_EQ(VFS_ExtractFileExt(c.Path), c.FileExt);
    }
}

// VFS_MakePath adds the colon and the separators where they are missing, so "Board" and "Board:"
// work alike, and an empty drive still leaves a leading separator.
TEST(VFSPathTest, MakePathChangeNameAndPreviousFolder) {
    EXPECT_EQ(VFS_MakePath("Board", "a\\b", "c.txt"), "Board:\\a\\b\\c.txt");
    EXPECT_EQ(VFS_MakePath("", "", "c"), "\\c");
    EXPECT_EQ(VFS_MakePath("Board:", "", "c"), "Board:\\c");
    EXPECT_EQ(VFS_MakePath("D:\\", "a\\", "c"), "D:\\a\\c");
    EXPECT_EQ(VFS_ChangeFileName("Board:\\a\\b\\c.txt", "d.sch"), "Board:\\a\\b\\d.sch");

    // A trailing separator is not a level of its own: "D:\a\b\" goes up to "D:\a". A root answers
    // itself, so a loop that climbs must stop when the path no longer changes.
    const std::pair<QString, QString> previous[] = {
        {"D:\\a\\b\\c.txt", "D:\\a\\b"}, {"D:\\a", "D:\\"}, {"D:\\a\\b\\", "D:\\a"}, {"D:\\", "D:\\"},
        {"Board:\\x\\y", "Board:\\x"},
    };
    for (const auto& [path, expected] : previous)
        EXPECT_EQ(VFS_PreviousFolder(path), expected) << path.toStdString();
}

// The display form keeps the separator after the drive and the file form drops it. An address is
// null when at most one separator follows the colon.
TEST(VFSPathTest, FullPathsAndNullAddresses) {
    EXPECT_EQ(VFS_GetFullPathForFile("Board:\\a\\b\\c.txt"), "a\\b\\c.txt");
    EXPECT_EQ(VFS_GetFullPathForFile("Board:\\c.txt"), "c.txt");
    EXPECT_EQ(VFS_GetFullPathDisplay("Board:\\a\\c.txt"), "\\a\\c.txt");
    EXPECT_EQ(VFS_GetFullPathDisplay("Board:\\c.txt"), "\\c.txt");
    EXPECT_TRUE(VFS_IsNullAddress("Board:"));
    EXPECT_TRUE(VFS_IsNullAddress("Board:\\"));
    EXPECT_FALSE(VFS_IsNullAddress("Board:\\x"));
}

TEST(VFSPathTest, ExpandAndExtractRelativePaths) {
    // The base is a file, so its name goes first: "D:\a\b\f.txt" gives "D:\a\b", ".." makes that
    // "D:\a", and "c\d.txt" is appended. The result takes the separators of the base. A base
    // without a folder gives an empty text.
    const std::tuple<QString, QString, QString> expand[] = {
        {"D:\\a\\b\\f.txt", "..\\c\\d.txt", "D:\\a\\c\\d.txt"},
        {"D:\\a\\b\\f.txt", ".\\d.txt", "D:\\a\\b\\d.txt"},
        {"D:\\a\\b\\f.txt", "E:\\x.txt", "E:\\x.txt"},
        {"D:\\a\\b\\f.txt", "\\\\server\\x", "\\\\server\\x"},
        {"/home/u/p/f.prj", "../lib/x.lib", "/home/u/lib/x.lib"},
        {"/home/u/p/f.prj", "/etc/x", "/etc/x"},
        {"f.txt", "x.txt", ""},
        {"D:\\a\\f.txt", "", "D:\\a\\"},
        // Mixed separators, "." and empty segments, a trailing separator, ".." up to the root
        // and past it, a drive's root.
        {"/home/u/p/f.prj", "sub\\x.vhd", "/home/u/p/sub/x.vhd"},
        {"/home/u/p/f.prj", "a/./b//c/", "/home/u/p/a/b/c"},
        {"/home/u/p/f.prj", "..\\..\\..\\x", "/x"},
        {"/home/u/p/f.prj", "../../../../x", "/x"},
        {"/f.prj", "..", ""},
        {"D:\\a\\f.txt", "..\\..\\x.txt", "D:\\x.txt"},
        {"D:\\f.txt", "..\\x.txt", "D:\\x.txt"},
        {"Board:\\a\\f.txt", "b/x.txt", "Board:\\a\\b\\x.txt"},
    };
    for (const auto& [base, relative, expected] : expand)
        EXPECT_EQ(VFS_ExpandRelativePath(base, relative), expected)
            << base.toStdString() << " + " << relative.toStdString();

    // The way back: shared leading folders are dropped and a folder left over in the base turns
    // into "..". Across drives there is no relative form, and the full path comes back.
    EXPECT_EQ(VFS_ExtractRelativePath("D:\\a\\b\\f.prj", "D:\\a\\c\\x.sch"), "..\\c\\x.sch");
    EXPECT_EQ(VFS_ExtractRelativePath("D:\\a\\f.prj", "D:\\a\\x.sch"), "x.sch");
    EXPECT_EQ(VFS_ExtractRelativePath("D:\\a\\f.prj", "E:\\a\\x.sch"), "E:\\a\\x.sch");
    EXPECT_EQ(VFS_ExtractRelativePath("/home/u/p/f.prj", "/home/u/p/sub/x.sch"), "sub/x.sch");
}

} // namespace
