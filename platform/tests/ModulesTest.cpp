#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ModuleFile.h"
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

// A module file the loader would crash on, or refuse, is named with the reason and not
// loaded; a whole copy of the same file loads.
// A module looked up at a thread's end, after the thread's texts went (the main thread's go
// at exit, before the static objects of the modules still loaded), is answered and keeps no
// text of its failure.
TEST(Modules, ALookUpAfterTheThreadsTextsWentKeepsNoText) {
    HMODULE found = reinterpret_cast<HMODULE>(1);
    QString error = QStringLiteral("unset");
    std::thread([&] {
        // Made before the thread's text, so destroyed after it.
        struct TLateCaller {
            HMODULE& Found;
            QString& Error;
            ~TLateCaller() {
                Found = GetModuleHandle(QStringLiteral("/no/such/folder/NoSuchModule.so"));
                Error = LastModuleError();
            }
        };
        thread_local TLateCaller late{found, error};
        (void)late;
        EXPECT_FALSE(GetModuleHandle(QStringLiteral("/no/such/folder/NoSuchModule.so")));
        EXPECT_FALSE(LastModuleError().isEmpty()) << "a text of the thread's own while it runs";
    }).join();
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(error, QString());
}

TEST(ModuleFile, ACutShortOrForeignFileIsRefusedBeforeTheLoaderSeesIt) {
    const QString library = GetModuleFileName(reinterpret_cast<const void*>(&qVersion));
    ASSERT_FALSE(library.isEmpty());
    QFile source(library);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    ASSERT_GT(whole.size(), 4096);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* Name;
        QByteArray Content;
        const char* Reason; // nullptr: loads
    } cases[] = {
        {"Whole.so", whole, nullptr},
        {"Half.so", whole.left(whole.size() / 2), "is cut short"},
        {"AlmostWhole.so", whole.left(whole.size() - 1), "is cut short"},
        {"HeaderOnly.so", whole.left(40), "is cut short"},
        {"Text.so", "not a module\n", "is no ELF file"},
        {"Empty.so", QByteArray(), "is no ELF file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = folder.filePath(QLatin1String(c.Name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Content);
        file.close();
        const QString problem = ModuleFileProblem(path);
        const HMODULE handle = LoadLibrary(path);
        if (!c.Reason) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_NE(handle, nullptr) << LastModuleError().toStdString();
            if (handle) FreeLibrary(handle);
            continue;
        }
        EXPECT_EQ(handle, nullptr);
        EXPECT_TRUE(problem.startsWith(path + u' ')) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.Reason))) << problem.toStdString();
        EXPECT_EQ(LastModuleError(), problem);
    }
    EXPECT_TRUE(ModuleFileProblem(folder.filePath("Missing.so")).contains("cannot be read"));
}
