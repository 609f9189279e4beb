/*
 * Gives tests their folders, files and build paths. The listeners in testing/TestMain.cpp set
 * currentRoot before a test, then clear extraDirs and reset currentRoot after it, which deletes
 * the folders. The build paths all start from TestsDir.
 */
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <vector>
#include <unistd.h>

namespace testing_support {

namespace detail {
std::unique_ptr<QTemporaryDir> currentRoot;
std::vector<std::unique_ptr<QTemporaryDir>> extraDirs;
bool showsTheProgram = false;
} // namespace detail

QString TestSettingsRoot() {
    return detail::currentRoot ? detail::currentRoot->path() : QString();
}

QString MakeTempDir(const QString& name) {
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) throw std::runtime_error("cannot create a temporary folder");
    QString path = dir->path();
    if (!name.isEmpty()) {
        path += u'/' + name;
        QDir().mkpath(path);
    }
    // The list takes ownership; otherwise the folder would be deleted on return.
    detail::extraDirs.push_back(std::move(dir));
    return path;
}

QString WriteFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(contents);
    return path;
}

QString WriteSharedFile(const QString& path, const QByteArray& contents) {
    // ReadFile returns empty for a missing file too, so without the exists check empty contents
    // would never create the file.
    if (ReadFile(path) == contents && QFileInfo::exists(path)) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes go to a temporary file that replaces the target at commit; a failure before that
    // leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size() || !f.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

bool LinkOrCopyFile(const QString& Source, const QString& Target) {
    // An existing Target fails both ways, since neither link nor QFile::copy overwrites.
    if (::link(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0) return true;
    return QFile::copy(Source, Target);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString TestsDir() {
    // Resolved once per process: /b/tests/unit gives /b/tests, and BinDir then gives /b/bin.
    static const QString dir =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return dir;
}

QString FakesDir() {
    return TestsDir() + QStringLiteral("/fakes");
}
QString FakeModule(const QString& name) {
    return FakesDir() + u'/' + name + QStringLiteral(".so");
}
QString BinDir() {
    return QDir::cleanPath(TestsDir() + QStringLiteral("/../bin"));
}
QString SystemDir() {
    return BinDir() + QStringLiteral("/System");
}
QString HostExecutable() {
    // Merely asking for this path marks the test as "gui" in the profile; LabelCheck resets the
    // flag as each test starts.
    detail::showsTheProgram = true;
    return BinDir() + QStringLiteral("/Rackmere");
}
QString ScreenshotsDir() {
    detail::showsTheProgram = true;
    return QDir::cleanPath(TestsDir() + QStringLiteral("/../screenshots"));
}

} // namespace testing_support
