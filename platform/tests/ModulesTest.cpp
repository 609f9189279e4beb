#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/Modules.h"

namespace {

void Anchor() {}

// Started through a folder that is a symbolic link, the program still names its own file
// resolved, as the system names the program's folder: folders made from either match.
TEST(ModuleFileName, IsResolvedWhenTheProgramRunsThroughALinkedFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString linked = dir.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath(), linked));
    QProcess child;
    child.start(linked + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                {QStringLiteral("--gtest_filter=ModuleFileName.DISABLED_ChildPrintsItsOwnFile"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_TRUE(output.contains(QStringLiteral("module=") + own + u'\n')) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("folder=") + QFileInfo(own).absolutePath() + u'\n'))
        << output.toStdString();
}

TEST(ModuleFileName, DISABLED_ChildPrintsItsOwnFile) {
    const QString module = GetModuleFileName(reinterpret_cast<const void*>(&Anchor));
    printf("module=%s\nfolder=%s\n", qPrintable(module), qPrintable(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(QFileInfo(module).absolutePath(), QCoreApplication::applicationDirPath());
}

} // namespace
