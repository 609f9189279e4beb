// The file version our modules carry, read back from the files; and the interface list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/Exception.h"
#include "platform/InterfaceList.h"
#include "platform/ModuleVersion.h"
#include "rtl/files/Rt_Files.h"
#include "testing/TestSupport.h"

namespace {

constexpr int64_t cOurVersion = (int64_t(RACKMERE_VERSION_MAJOR) << 48) |
                                (int64_t(RACKMERE_VERSION_MINOR) << 32) |
                                (int64_t(RACKMERE_VERSION_RELEASE) << 16) | int64_t(RACKMERE_VERSION_BUILD);

// Writes under a fixed name in the temporary folder and gives back the full path for the reader
// under test.
QString WriteFile(const QString& name, const QByteArray& content) {
    return testing_support::WriteFile(QDir::temp().filePath(name), content);
}

using testing_support::ReadFile;

} // namespace

TEST(FileVersion, OurModulesAndProgramsCarryTheBuildsVersion) {
    // With a version of zero the comparisons below could not tell a version that was read from the
    // answer for a file without one.
    ASSERT_NE(cOurVersion, 0);
    EXPECT_EQ(GetFileVersionNumber(testing_support::FakeModule(QStringLiteral("Atlasdesk"))), cOurVersion);
    EXPECT_EQ(GetFileVersionNumber(QCoreApplication::applicationFilePath()), cOurVersion);
    EXPECT_EQ(GetFileVersionNumber(testing_support::FakeModule(QStringLiteral("Atlasdesk"))) >> 48,
              RACKMERE_VERSION_MAJOR);
}

TEST(FileVersion, FilesWithoutOneAnswerZero) {
    EXPECT_EQ(GetFileVersionNumber(WriteFile(QStringLiteral("notes.txt"), "plain text\n")), 0);
    // A file that can be read but holds no version gives 0, not an exception, even when it is
    // empty.
    EXPECT_EQ(GetFileVersionNumber(WriteFile(QStringLiteral("empty.bin"), QByteArray())), 0);
    // One of our modules whose note has another owner: an ELF file without our version.
    QByteArray module = ReadFile(testing_support::FakeModule(QStringLiteral("Atlasdesk")));
    // The nine bytes include the terminating zero, which an ELF note stores with its owner's name.
    const qsizetype owner = module.indexOf(QByteArray("Rackmere", 9));
    ASSERT_GT(owner, 0);
    // Index 7 is the last letter, giving "RackmerX". The length stays the same, so every offset in
    // the file still holds.
    module[owner + 7] = 'X';
    EXPECT_EQ(GetFileVersionNumber(WriteFile(QStringLiteral("foreign.so"), module)), 0);
}

TEST(FileVersion, MissingAndDamagedFilesRaise) {
    // A file that is absent raises instead of answering 0, so callers can tell it from one without
    // a version.
    EXPECT_THROW(GetFileVersionNumber(QDir::temp().filePath(QStringLiteral("missing.so"))), EFileError);
    const QByteArray module = ReadFile(testing_support::FakeModule(QStringLiteral("Atlasdesk")));
    // The header survives, the section table it names does not.
    EXPECT_THROW(GetFileVersionNumber(WriteFile(QStringLiteral("cut.so"), module.left(256))), EFileError);
}

TEST(InterfaceList, HoldsAReferenceToEveryEntryUntilItGoes) {
    InterfacePtr<IInterfaceList> list = CreateInterfaceList();
    ASSERT_TRUE(list);
    // The plain pointers serve only to read the counts; first and second own the objects and must
    // outlive the list for the final checks.
    auto* a = new TInterfacedObject<IInterface>;
    auto* b = new TInterfacedObject<IInterface>;
    InterfacePtr<IInterface> first(a), second(b);
    EXPECT_EQ(list->Add(first), 0);
    EXPECT_EQ(list->Add(second), 1);
    // One reference is held by first and one by the list.
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(list->IndexOf(second), 1);
    list->Exchange(0, 1);
    EXPECT_EQ(list->First(), second);
    // Remove answers the index the entry had, which is 1 after the exchange, and -1 once it is no
    // longer there.
    EXPECT_EQ(list->Remove(first), 1);
    EXPECT_EQ(list->Remove(first), -1);
    EXPECT_EQ(a->RefCount(), 1);
    // One entry is left, so index 1 is already out of range.
    EXPECT_THROW(list->Get(1), EListError);
    list->Insert(0, first);
    EXPECT_EQ(list->Last(), second);
    list.Reset(); // the last reference frees the list and its references
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 1);
}
