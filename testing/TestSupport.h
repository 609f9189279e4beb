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

} // namespace testing_support
