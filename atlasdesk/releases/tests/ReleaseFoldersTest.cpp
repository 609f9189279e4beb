// Release folders: the two forms of a project's releases folder, and the refusals that keep
// a trial release from clearing what is not the release's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/releases/ReleaseFolders.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

// With the repository flag off, the releases sit in a Releases folder beside the project file and
// the repository path goes unused. With it on, the project's base name becomes a folder of the
// repository, so /N/Rel, Board and Rel1 give /N/Rel/Board/Rel1/, with or without a slash after
// /N/Rel.
TEST(ReleaseFolders, TheProjectFolderOrTheRepositoryHoldsTheReleases) {
    EXPECT_EQ(ProjectReleaseFolder("/Designs/Board/Board.PrjPcb", "Rel1", false, ""),
              "/Designs/Board/Releases/Rel1/");
    EXPECT_EQ(ProjectReleaseFolder("/Designs/Board/Board.PrjPcb", "Rel1", true, "/N/Rel"),
              "/N/Rel/Board/Rel1/");
    EXPECT_EQ(ProjectReleaseFolder("/Designs/Board/Board.PrjPcb", "Rel1", true, "/N/Rel/"),
              "/N/Rel/Board/Rel1/");
    EXPECT_EQ(AllReleasesBasePath("/Designs/Board/Board.PrjPcb", false, "/N"), "/Designs/Board/Releases/");
    EXPECT_EQ(AllReleasesBasePath("/Designs/Board/Board.PrjPcb", true, "/N"), "/N/Board/");
}

// The refusals run before the one clearing that succeeds, over the same temporary tree, so the
// documents found afterwards show that a refused call deletes nothing.
TEST(ReleaseFolders, ATrialFolderIsClearedOnlyWhenItHoldsNothingOfTheProjectsOrTheUsers) {
    const QString root = testing_support::MakeTempDir();
    const QString project = testing_support::WriteFile(root + "/P/P.PrjPcb", "p");
    const QStringList documents{testing_support::WriteFile(root + "/P/S.SchDoc", "s"),
                                testing_support::WriteFile(root + "/Lib/L.SchLib", "l")};
    // The two-argument form of arg fills %1 and %2 in one pass, so a percent sign inside a path is
    // not taken for a place marker.
    const QString refusal = "The folder %1 cannot be cleared for the release: %2";
    const struct {
        QString Folder, Error;
    } cases[] = {
        {"", "No release folder is given."},
        {" ", "No release folder is given."},
        {"/", refusal.arg("/", "it is the root folder.")},
        {QDir::homePath() + "/", refusal.arg(QDir::cleanPath(QDir::homePath()), "it holds the home folder.")},
        {root + "/P/", refusal.arg(root + "/P", "it holds the project's folder.")},
        {root, refusal.arg(root, "it holds the project's folder.")},
        {root + "/Lib",
         refusal.arg(root + "/Lib", "it holds the project's document " + root + "/Lib/L.SchLib.")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ClearReleaseFolder(c.Folder, project, documents, error)) << c.Folder.toStdString();
        EXPECT_EQ(error, c.Error);
    }
    for (const QString& kept : documents)
        EXPECT_TRUE(QFileInfo::exists(kept));

    testing_support::WriteFile(root + "/Trial/a.txt", "a");
    testing_support::WriteFile(root + "/Trial/Sub/b.txt", "b");
    // The dot file is hidden from a default folder listing. A clearing that overlooked it could
    // not remove Deeper, which the last check would show.
    testing_support::WriteFile(root + "/Trial/Sub/Deeper/.c", "c");
    QString error;
    ASSERT_TRUE(ClearReleaseFolder(root + "/Trial", project, documents, error)) << error.toStdString();
    // Clearing empties the trial folder but keeps the folder itself.
    EXPECT_TRUE(QDir(root + "/Trial").exists());
    EXPECT_FALSE(QFileInfo::exists(root + "/Trial/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Trial/Sub/b.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Trial/Sub/Deeper"));
}

TEST(ReleaseFolders, ReleasedFilesLoseTheirWriteBits) {
    const QString root = testing_support::MakeTempDir();
    // One file lies directly in the release folder and one in a subfolder, so the marking has to
    // go down the tree.
    const QStringList files{testing_support::WriteFile(root + "/Rel1/Rel1.ReleaseJournal", "j"),
                            testing_support::WriteFile(root + "/Rel1/Source/Board.PrjPcb", "p")};
    QString error;
    ASSERT_TRUE(MarkReleaseFilesReadOnly(root + "/Rel1", error)) << error.toStdString();
    for (const QString& file : files) {
        struct stat status {};
        // The raw mode is read because the group's and others' write bits matter too, while
        // QFileInfo::isWritable answers for the current user only.
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u) << file.toStdString();
        EXPECT_NE(status.st_mode & S_IRUSR, 0u);
    }
    // An empty folder is refused rather than taken for the working folder.
    const QString working = QDir::currentPath();
    QDir::setCurrent(root + "/Rel1");
    // Written after the first marking, this file still has its write bits. It would lose them if
    // the empty folder name below were resolved to the working folder.
    const QString loose = testing_support::WriteFile(root + "/Rel1/Loose.txt", "l");
    EXPECT_FALSE(MarkReleaseFilesReadOnly(QString(), error));
    EXPECT_EQ(error, "No release folder is given.");
    QDir::setCurrent(working);
    EXPECT_TRUE(QFileInfo(loose).isWritable());
}
