// A host's virtual file system for one test: a program folder whose System/ holds the
// native provider and the test provider (as FileSystem_Fake.so), the managers created
// for it, and a work folder for real files.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace vfstest {

class VfsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the managers again over the current program folder.
    void Restart();

    // Override before SetUp runs the managers.
    bool WithNative = true;
    bool WithFake = true;
    QByteArray FileExtensionsTxt; // written to System/FileExtensions.Txt unless empty

    QString ProgramFolder;
    QString Work; // ends without a separator
};

// The native file system alone, with the program's own file-extension table: for cases
// that run the real modules.
class HostFilesTest : public VfsTest {
protected:
    HostFilesTest();
};

QString NativeProviderPath();
// The same bytes for the same size.
QByteArray RandomBytes(int ASize);

} // namespace vfstest
