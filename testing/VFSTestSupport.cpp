/*
 * Fills a program folder's System/ with the modules and extension table that the fixture's flags
 * ask for, then creates the managers over it. SetUp reads the flags once, so a derived fixture
 * sets them in its constructor. TearDown frees in the reverse order of Restart.
 */
#include "testing/VFSTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

namespace vfstest {

HostFilesTest::HostFilesTest() {
    WithFake = false;
    FileExtensionsTxt = testing_support::ReadFile(testing_support::SystemDir() + "/FileExtensions.Txt");
}

QString NativeProviderPath() {
    return testing_support::SystemDir() + QStringLiteral("/FileSystem_Native.so");
}

QByteArray RandomBytes(int ASize) {
    QByteArray bytes(ASize, '\0');
    // The size is the seed, so a test can call again for the expected bytes instead of keeping
    // them.
    QRandomGenerator random(ASize);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

void VfsTest::SetUp() {
    // The skip leaves SetUp before Restart, yet gtest still runs TearDown, so its free calls then
    // have no creation before them.
    if (WithNative && !QFileInfo::exists(NativeProviderPath()))
        GTEST_SKIP() << "the native provider is not built: " << NativeProviderPath().toStdString();
    ProgramFolder = hosttest::MakeProgramFolder(QString());
    Work = testing_support::MakeTempDir(QStringLiteral("work"));
    if (WithNative) {
        // QFile::copy does not overwrite: a provider already in the folder fails the test here.
        ASSERT_TRUE(QFile::copy(NativeProviderPath(),
                                ProgramFolder + QStringLiteral("/System/FileSystem_Native.so")));
    }
    if (WithFake)
        hosttest::InstallFakeModule(ProgramFolder, QStringLiteral("VfsProvider"),
                                    QStringLiteral("FileSystem_Fake"));
    if (!FileExtensionsTxt.isEmpty())
        testing_support::WriteFile(ProgramFolder + QStringLiteral("/System/FileExtensions.Txt"),
                                   FileExtensionsTxt);
    Restart();
}

void VfsTest::Restart() {
    rackmere::VFS_CreateManagers(ProgramFolder);
    rackmere::FileExtensions_Create(ProgramFolder);
    // Drops any result left by creating the managers, so the test body sees just its own.
    rackmere::VFS_ClearIOResult();
}

void VfsTest::TearDown() {
    rackmere::FileExtensions_Free();
    rackmere::VFS_FreeManagers();
    rackmere::VFS_ClearIOResult();
}

} // namespace vfstest
