#include <gtest/gtest.h>

#include <functional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "atlasdesk/history/HashUnit.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "platform/Exception.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_Strings.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// The project is the folder Root/Proj with the project "Proj"; the clock is the test's.
class TTestHistory : public TAbstractLocalHistoryManager {
public:
    explicit TTestHistory(QString ProjectFolder)
        : FProjectFolder(std::move(ProjectFolder)) {}
    QDateTime Now = QDateTime::currentDateTime();

protected:
    QString ProjectNameOfFile(const QString&) override { return QStringLiteral("Proj"); }
    QString ProjectFolderOfFile(const QString&) override { return FProjectFolder; }
    QDateTime CurrentTime() override { return Now; }

private:
    QString FProjectFolder;
};

// Debian's unzip: the entry names of an archive (-Z1) and an entry's bytes (-p).
QStringList UnzipList(const QString& Archive) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray UnzipEntry(const QString& Archive, const QString& Entry) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Archive, Entry});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return unzip.readAllStandardOutput();
}

// unzip -l must read the archive too (its listing is what a person sees).
void ExpectUnzipListsOneEntry(const QString& Archive, const QString& Entry) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), Archive});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(Entry)) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("1 file"))) << listing.toStdString();
}

bool IsReadOnly(const QString& Path) {
    return !(QFile::permissions(Path) & QFileDevice::WriteOwner);
}

void SetFileTime(const QString& Path, const QDateTime& Time) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(Time, QFileDevice::FileModificationTime));
}

class LocalHistory : public ::testing::Test {
protected:
    void SetUp() override {
        FRoot = testing_support::MakeTempDir(QStringLiteral("history"));
        FProject = FRoot + QStringLiteral("/Proj/");
        FDocument = WriteFile(FProject + QStringLiteral("Sheets/Sheet1.SchDoc"), "version one");
        FHistory = InterfacePtr<TTestHistory>(new TTestHistory(FProject));
    }
    QString HistoryFolder() const { return FProject + QStringLiteral("History/Sheets/"); }
    QString VersionPath(int Number, const QString& Label = QString()) const {
        return HistoryFolder() + VersionFileName(QStringLiteral("Sheet1.SchDoc"), Number, Label) + ".Zip";
    }
    int NewVersion(const QByteArray& Content, const QString& Label = QString()) {
        WriteFile(FDocument, Content);
        return FHistory->CreateVersion(FDocument, Label);
    }

    QString FRoot, FProject, FDocument;
    InterfacePtr<TTestHistory> FHistory;
};

} // namespace

TEST(HashUnit, Crc32OfBytesAndOfTexts) {
    EXPECT_EQ(CalcCrc32("abc", 3), 0x352441C2u);
    EXPECT_EQ(CalcCrc32("abc", 0), 0u);
    EXPECT_EQ(CalcCrc32("abc", -1), 0u);
    EXPECT_EQ(CalcTextCrc32(QStringLiteral(" A b\tC"), true, true), 0x352441C2u);
    EXPECT_NE(CalcTextCrc32(QStringLiteral("ABC"), false, true), 0x352441C2u);
}

TEST(LocalHistoryNames, VersionNamesAreMadeAndTakenApart) {
    EXPECT_EQ(VersionFileName("Sheet1.SchDoc", 3, ""), "Sheet1.~(3).SchDoc");
    EXPECT_EQ(VersionFileName("Sheet1.SchDoc", 3, "Reverted to 2"), "Sheet1.~(3).#(Reverted to 2).SchDoc");
    EXPECT_EQ(VersionFileName("Notes", 1, ""), "Notes.~(1)");
    const struct {
        const char* Name;
        bool Valid;
        const char* Document;
        int Number;
        const char* Label;
    } cases[] = {
        {"Sheet1.~(3).#(Reverted to 2).SchDoc.Zip", true, "Sheet1.SchDoc", 3, "Reverted to 2"},
        {"/any/folder/Sheet1.~(12).SchDoc.Zip", true, "Sheet1.SchDoc", 12, ""},
        {"Sheet1.~(3).SchDoc", true, "Sheet1.SchDoc", 3, ""},
        {"Notes.~(1).Zip", true, "Notes", 1, ""},
        {"Sheet1.SchDoc", false, "", 0, ""},
        {"Sheet1.~(x).SchDoc.Zip", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const TVersionFileName name = ParseVersionName(c.Name);
        EXPECT_EQ(name.Valid, c.Valid) << c.Name;
        if (!c.Valid) continue;
        EXPECT_EQ(name.DocumentName, c.Document) << c.Name;
        EXPECT_EQ(name.Number, c.Number) << c.Name;
        EXPECT_EQ(name.Label, c.Label) << c.Name;
    }
}

// A labelled version of a document whose extension holds ")" read back as another document
// ("Board.~(2).#(Fix).Pcb)Doc.Zip" as "Board" with the label "Fix).Pcb"). Every document name
// round-trips, with every usable label, through names of characters that mean something in
// them.
TEST(LocalHistoryNames, EveryDocumentNameRoundTrips) {
    const TVersionFileName board = ParseVersionName(VersionFileName("Board.Pcb)Doc", 2, "Fix") + ".Zip");
    EXPECT_TRUE(board.Valid);
    EXPECT_EQ(board.DocumentName, "Board.Pcb)Doc");
    EXPECT_EQ(board.Label, "Fix");
    EXPECT_EQ(board.Number, 2);
    // A document whose name holds a marker and an unclosed label, found by fuzzing.
    const TVersionFileName marked = ParseVersionName(VersionFileName("x.~(2).#(L;.S", 14, "") + ".Zip");
    EXPECT_EQ(marked.DocumentName, "x.~(2).#(L;.S");
    EXPECT_EQ(marked.Number, 14);
    const QString letters = QStringLiteral("a.~()#1 %2");
    uint32_t seed = 173;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const auto text = [&](qsizetype Length) {
        QString made;
        for (qsizetype i = 0; i < Length; ++i)
            made += letters[qsizetype(next() % letters.size())];
        return made;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString document = text(1 + next() % 10);
        QString label = next() % 3 == 0 ? QString() : text(next() % 6);
        if (label.contains(QLatin1String(").")) || label.contains(QLatin1String(".~("))) label.clear();
        const QString suffix = QFileInfo(document).suffix();
        // The one name two ways: an unlabelled version of a document whose extension is
        // shaped as a label.
        if (label.isEmpty() && suffix.startsWith(QLatin1String("#(")) && suffix.endsWith(u')')) continue;
        const int number = int(next() % 1000);
        const QString written = VersionFileName(document, number, label) + ".Zip";
        const TVersionFileName read = ParseVersionName(written);
        ASSERT_TRUE(read.Valid) << written.toStdString();
        EXPECT_EQ(read.DocumentName, document) << written.toStdString();
        EXPECT_EQ(read.Label, label) << written.toStdString();
        EXPECT_EQ(read.Number, number) << written.toStdString();
    }
}

TEST_F(LocalHistory, HistoryFoldersMirrorTheProjectTreeOrAreNamedByTheFoldersHash) {
    EXPECT_EQ(FHistory->GetHistoryFolderForFile(FDocument), HistoryFolder());
    EXPECT_EQ(FHistory->GetHistoryFolderForFile(FProject + "Top.SchDoc"), FProject + "History/");
    // Outside the project: the CRC-32 of its folder, lower case, blanks and tabs removed.
    const QString outside = FRoot + QStringLiteral("/Other Designs/Odd.SchDoc");
    const QString hash =
        QStringLiteral("%1")
            .arg(CalcTextCrc32(FRoot.toLower().remove(u' ') + "/otherdesigns/", false, false), 8, 16,
                 QLatin1Char('0'))
            .toUpper();
    EXPECT_EQ(FHistory->GetHistoryFolderForFile(outside), FProject + "History/" + hash + "/");
    // A history root holds one folder per project.
    const QString root = FRoot + QStringLiteral("/Root");
    FHistory->SetHistoryFolder(root);
    EXPECT_EQ(FHistory->GetHistoryFolder(), root);
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(FHistory->GetHistoryFolderForFile(FDocument), root + "/Proj/Sheets/");
    // A root that cannot be made is cleared.
    WriteFile(FRoot + "/AFile", "x");
    FHistory->SetHistoryFolder(FRoot + "/AFile/Sub");
    EXPECT_EQ(FHistory->GetHistoryFolder(), "");
}

TEST_F(LocalHistory, VersionsAreNumberedArchivesThatUnzipReadsBack) {
    EXPECT_EQ(NewVersion("one"), 1);
    EXPECT_EQ(NewVersion("two"), 2);
    EXPECT_EQ(NewVersion("three"), 3);
    for (int n = 1; n <= 3; ++n) {
        const QString entry = VersionFileName("Sheet1.SchDoc", n, "");
        ASSERT_TRUE(QFileInfo(VersionPath(n)).isFile()) << n;
        EXPECT_EQ(UnzipList(VersionPath(n)), QStringList{entry});
        ExpectUnzipListsOneEntry(VersionPath(n), entry);
    }
    EXPECT_EQ(UnzipEntry(VersionPath(2), VersionFileName("Sheet1.SchDoc", 2, "")), "two");
    EXPECT_FALSE(IsReadOnly(VersionPath(1)));
    // Deleting version 2 of three leaves the next at 4.
    EXPECT_TRUE(FHistory->DeleteVersion(FDocument, 2, false));
    EXPECT_FALSE(QFileInfo::exists(VersionPath(2)));
    EXPECT_EQ(NewVersion("four"), 4);
    const InterfacePtr<IDocumentBackups> history = FHistory->GetDocumentHistory(FDocument);
    ASSERT_EQ(history->GetBackupCount(), 3);
    EXPECT_EQ(history->GetBackup(0), VersionPath(1));
    EXPECT_EQ(history->GetBackup(2), VersionPath(4));
    QString path = "unchanged";
    EXPECT_EQ(history->Raw_GetBackup(3, &path), HRESULT(0x8000FFFFu));
    EXPECT_EQ(path, "");
    // Nothing for a missing document, nothing while suspended.
    EXPECT_EQ(FHistory->CreateVersion(FProject + "Gone.SchDoc", ""), -1);
    FHistory->BeginSuspend();
    EXPECT_EQ(NewVersion("five"), -1);
    EXPECT_FALSE(FHistory->DeleteVersion(FDocument, 1, true));
    FHistory->EndSuspend();
    EXPECT_EQ(NewVersion("five"), 5);
}

TEST_F(LocalHistory, AZipDocumentIsStoredUnchangedAsTheOneEntry) {
    // A document that is itself a zip archive with two files.
    const QString inner = testing_support::MakeTempDir("inner");
    WriteFile(inner + "/a.txt", "A");
    WriteFile(inner + "/b.txt", "B");
    const QString document = FProject + "Pack.SchDoc";
    QProcess zip;
    zip.start("zip", {"-j", "-q", document, inner + "/a.txt", inner + "/b.txt"});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    const QByteArray bytes = ReadFile(document);
    ASSERT_EQ(FHistory->CreateVersion(document, ""), 1);
    const QString archive = FProject + "History/Pack.~(1).SchDoc.Zip";
    EXPECT_EQ(UnzipList(archive), QStringList{"Pack.~(1).SchDoc"});
    EXPECT_EQ(UnzipEntry(archive, "Pack.~(1).SchDoc"), bytes);
    WriteFile(document, "changed");
    EXPECT_TRUE(FHistory->RestoreVersion(document, 1, document));
    EXPECT_EQ(ReadFile(document), bytes);
    EXPECT_FALSE(QFileInfo::exists(FProject + "a.txt")) << "nothing else is extracted";
}

TEST_F(LocalHistory, LabelsAreReadOnlyUniqueAndRevertingKeepsTheStateBefore) {
    ASSERT_EQ(NewVersion("one"), 1);
    ASSERT_EQ(NewVersion("two"), 2);
    ASSERT_EQ(NewVersion("three", "Release"), 3);
    EXPECT_TRUE(IsReadOnly(VersionPath(3, "Release")));
    EXPECT_EQ(NewVersion("again", "release"), -1) << "a label that exists makes nothing";
    EXPECT_FALSE(FHistory->DeleteVersion(FDocument, 3, false)) << "labelled versions need force";

    WriteFile(FDocument, "current");
    ASSERT_TRUE(FHistory->RevertToVersion(FDocument, 2));
    EXPECT_EQ(ReadFile(FDocument), "two");
    const QString reverted = VersionPath(4, "Reverted to 2");
    ASSERT_TRUE(QFileInfo(reverted).isFile());
    ExpectUnzipListsOneEntry(reverted, VersionFileName("Sheet1.SchDoc", 4, "Reverted to 2"));
    EXPECT_EQ(UnzipEntry(reverted, VersionFileName("Sheet1.SchDoc", 4, "Reverted to 2")), "current");
    ASSERT_TRUE(FHistory->RevertToVersion(FDocument, 2));
    EXPECT_TRUE(QFileInfo(VersionPath(5, "Reverted to 2 (1)")).isFile());
    ASSERT_TRUE(FHistory->RevertToLabel(FDocument, "Release"));
    EXPECT_EQ(ReadFile(FDocument), "three");
    EXPECT_FALSE(FHistory->RevertToVersion(FDocument, 99));

    // Relabelling renames the archive and sets or clears read-only with the label.
    ASSERT_TRUE(FHistory->RelabelVersion(FDocument, 1, "First"));
    EXPECT_TRUE(IsReadOnly(VersionPath(1, "First")));
    EXPECT_FALSE(QFileInfo::exists(VersionPath(1)));
    ASSERT_TRUE(FHistory->RelabelVersion(FDocument, 1, ""));
    EXPECT_FALSE(IsReadOnly(VersionPath(1)));
    EXPECT_FALSE(FHistory->RelabelVersion(FDocument, 1, "../Away")) << "a label names no folder";
    EXPECT_EQ(NewVersion("x", "a/b"), -1);
    QString document, label;
    int32_t number = 0;
    EXPECT_TRUE(FHistory->ParseVersionFileName(VersionPath(3, "Release"), document, label, number));
    EXPECT_EQ(document, "Sheet1.SchDoc");
    EXPECT_EQ(label, "Release");
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(FHistory->DeleteVersion(FDocument, 3, true));
}

TEST_F(LocalHistory, PurgeRemovesOneExpiredUnlabelledVersionAboveOne) {
    ASSERT_EQ(NewVersion("one"), 1);
    ASSERT_EQ(NewVersion("two"), 2);
    ASSERT_EQ(NewVersion("three", "Kept"), 3);
    ASSERT_EQ(NewVersion("four"), 4);
    const QDateTime written = QDateTime::currentDateTime();
    for (const QString& path : {VersionPath(1), VersionPath(2), VersionPath(4)})
        SetFileTime(path, written);
    // Twelve hours later: not yet half a day rounded up with 0 days to keep... a day span of
    // 0.5 rounds to 0 (halves to the even number), so nothing goes.
    FHistory->Now = written.addSecs(12 * 3600);
    FHistory->PurgeExpiredVersions(FDocument);
    EXPECT_TRUE(QFileInfo::exists(VersionPath(2)));
    // Thirteen hours: rounds to 1 day, more than 0: the first expired one goes, one a call.
    FHistory->Now = written.addSecs(13 * 3600);
    FHistory->PurgeExpiredVersions(FDocument);
    EXPECT_FALSE(QFileInfo::exists(VersionPath(2)));
    EXPECT_TRUE(QFileInfo::exists(VersionPath(4)));
    FHistory->PurgeExpiredVersions(FDocument);
    EXPECT_FALSE(QFileInfo::exists(VersionPath(4)));
    FHistory->Now = written.addDays(400);
    FHistory->PurgeExpiredVersions(FDocument);
    EXPECT_TRUE(QFileInfo::exists(VersionPath(1))) << "version 1 is never purged";
    EXPECT_TRUE(QFileInfo::exists(VersionPath(3, "Kept"))) << "labelled versions are never purged";
    // Keeping 500 days keeps them.
    FHistory->SetKeepDays(500);
    EXPECT_EQ(FHistory->GetKeepDays(), 500);
}

TEST_F(LocalHistory, RestoreWritesTheOneEntryWhereAskedAndRefusesOtherEntryNames) {
    ASSERT_EQ(NewVersion("one"), 1);
    ASSERT_EQ(NewVersion("two", "Second"), 2);
    const QString out = FRoot + "/Out/";
    QDir().mkpath(out);
    EXPECT_TRUE(FHistory->RestoreVersion(FDocument, 1, out + "Copy.SchDoc.Zip"));
    EXPECT_EQ(ReadFile(out + "Copy.SchDoc"), "one");
    EXPECT_FALSE(QFileInfo::exists(out + "Copy.SchDoc.Zip"));
    EXPECT_TRUE(FHistory->RestoreLabel(FDocument, "second", out + "Label.Zip"));
    EXPECT_EQ(ReadFile(out + "Label.Zip"), "two") << "a restore by label writes the name as given";
    EXPECT_FALSE(FHistory->RestoreVersion(FDocument, 7, out + "None.SchDoc"));

    // A version archive whose entry names another folder is refused, and nothing is written.
    const QString evil = VersionPath(3);
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import sys, zipfile\n"
                  "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('../Evil.SchDoc', 'bad')",
                  evil});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // A version that is there but cannot be restored says why.
    const auto refusal = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const EFileError& e) {
            return e.Message();
        }
        return QStringLiteral("(no refusal)");
    };
    const QString restored = refusal([&] { FHistory->RestoreVersion(FDocument, 3, out + "Evil.SchDoc"); });
    EXPECT_TRUE(restored.contains("../Evil.SchDoc")) << restored.toStdString();
    const QString reverted = refusal([&] { FHistory->RevertToVersion(FDocument, 3); });
    EXPECT_TRUE(reverted.contains("not a plain file name")) << reverted.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + "Evil.SchDoc"));
    EXPECT_FALSE(QFileInfo::exists(HistoryFolder() + "../Evil.SchDoc"));
    EXPECT_EQ(ReadFile(FDocument), "two") << "the document stays as it was";
}

// What a version cannot be is refused with the reason, before anything is written: a link to
// an endless device in a version's place, and an archive whose entry says it expands past any
// document's size.
TEST_F(LocalHistory, AVersionThatWouldNeverEndIsRefusedWithItsReason) {
    ASSERT_EQ(NewVersion("one"), 1);
    const QString out = FRoot + "/Out/";
    QDir().mkpath(out);
    const auto refusal = [&](int32_t Version) {
        try {
            FHistory->RestoreVersion(FDocument, Version, out + "Restored.SchDoc");
        } catch (const EFileError& e) {
            return e.Message();
        }
        return QStringLiteral("(no refusal)");
    };
    // An old plain version, the file name without the archive's extension.
    const QString plain = VersionPath(2).chopped(4);
    ASSERT_TRUE(QFile::link("/dev/zero", plain));
    const QString endless = refusal(2);
    EXPECT_TRUE(endless.contains("not a regular file")) << endless.toStdString();

    // A one-byte entry whose sizes in the archive say 3 GB.
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile, struct\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('Big.SchDoc', 'x')\n"
                             "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                             "at = data.rfind(b'PK\\x01\\x02')\n"
                             "struct.pack_into('<I', data, at + 24, 3000000000)\n"
                             "open(sys.argv[1], 'wb').write(data)",
                             VersionPath(3)});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QString large = refusal(3);
    EXPECT_TRUE(large.contains("expands to more than")) << large.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + "Restored.SchDoc"));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file is left";
}

TEST(WorkspaceLocalHistory, ADocumentOfNoProjectGoesToTheRepositoryUnderItsFoldersHash) {
    const InterfacePtr<ILocalHistoryManager> manager = WorkspaceLocalHistory();
    const QString folder = testing_support::MakeTempDir("loose");
    const QString document = WriteFile(folder + "/Loose.txt", "text");
    const QString hash =
        QStringLiteral("%1").arg(CalcTextCrc32(folder + "/", true, true), 8, 16, QLatin1Char('0')).toUpper();
    QString repository = SpecialFolder_VarnoxApplicationData();
    if (!repository.endsWith(u'/')) repository += u'/';
    EXPECT_EQ(manager->GetHistoryFolderForFile(document), repository + "Repository/History/" + hash + "/");
    EXPECT_FALSE(manager->GetKeepAutoSaves());
    EXPECT_EQ(manager->CreateVersion(document, ""), 1);
    EXPECT_TRUE(QFileInfo(repository + "Repository/History/" + hash + "/Loose.~(1).txt.Zip").isFile());
}

// A version that cannot be written is said, with the document and the reason (here a
// history folder that cannot be made: a file in its place); the next one is kept again.
TEST_F(LocalHistory, AVersionThatCannotBeKeptIsSaidWithItsReason) {
    WriteFile(FProject + QStringLiteral("History"), "a file where the folder would be");
    {
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_EQ(NewVersion("two"), -1);
        ASSERT_EQ(answers.Asked.size(), 1u);
        // Paths longer than a box's line are shortened in the middle.
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Local history: no version of " + ShortenedInTheMiddle(FDocument, cShownPathLength) +
                      " could be kept: its history folder \"" +
                      ShortenedInTheMiddle(HistoryFolder(), cShownPathLength) + "\" cannot be created");
    }
    ASSERT_TRUE(QFile::remove(FProject + QStringLiteral("History")));
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_EQ(NewVersion("three"), 1);
    EXPECT_TRUE(answers.Asked.empty());
}

// A document deep enough that its version would lie past the longest path the system takes
// (4,086 characters, the history folder adding more) is refused with that reason, its paths
// shortened in the middle so the box stays small; a document in the same project whose
// version fits is kept.
TEST_F(LocalHistory, AVersionPastTheLongestPathIsRefusedWithItsReasonInAShortText) {
    QString deep = FProject + QStringLiteral("Sheets");
    while (deep.size() < 4086 - 20)
        deep += QStringLiteral("/") + QString(200, u'd');
    const QString document = deep.left(4086 - 12) + QStringLiteral("/Deep.SchDoc");
    ASSERT_EQ(document.size(), 4086);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(document).absolutePath()));
    QFile file(document);
    if (!file.open(QIODevice::WriteOnly)) GTEST_SKIP() << "this file system takes no path that long";
    file.write("deep");
    file.close();
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_EQ(FHistory->CreateVersion(document, QString()), -1);
    ASSERT_EQ(answers.Asked.size(), 1u);
    const QString& said = answers.Asked[0].Msg;
    EXPECT_TRUE(said.contains(QStringLiteral("and the system takes at most 4095"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("...")) && said.contains(QStringLiteral("Deep.SchDoc")))
        << said.toStdString();
    EXPECT_LT(said.size(), 700) << "the paths are shortened in the middle";
    EXPECT_EQ(NewVersion("fits"), 1);
}
