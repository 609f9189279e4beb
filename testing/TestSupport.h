// Helpers shared by the test executables.
#pragma once

#include <QString>

namespace testing_support {

// The settings root that the running test owns (a fresh temporary folder per test).
QString TestSettingsRoot();

// A folder that lives until the end of the running test.
QString MakeTempDir(const QString& name = QString());

// Writes text (UTF-8) to a file, creating folders; returns the path.
QString WriteFile(const QString& path, const QByteArray& contents);
QByteArray ReadFile(const QString& path);
// For a file that test executables running at the same time write too (in the shared
// run-time tree): replaced in one step, and left alone when it already holds the contents,
// so that a reader never sees it half written.
QString WriteSharedFile(const QString& path, const QByteArray& contents);
// A module file (or another file a test never writes to) put at Target as a hard link, so
// that tests which assemble program folders do not fill the disk with copies of modules of
// hundreds of megabytes; copied where no link can be made (another file system). A file a
// test changes must be copied: a write through the link would change the build's file.
bool LinkOrCopyFile(const QString& Source, const QString& Target);

// Where the build put what tests load. Found from the running test executable (in
// <build>/tests), so the build folder can move and no path is compiled in.
QString TestsDir();
QString FakesDir();      // fake modules, <build>/tests/fakes
QString FakeModule(const QString& name);  // FakesDir()/<name>.so
QString BinDir();        // the run-time tree, <build>/bin
QString SystemDir();     // <build>/bin/System
QString HostExecutable();  // <build>/bin/Rackmere
QString ScreenshotsDir();  // pictures for a person to look at, <build>/screenshots

} // namespace testing_support
