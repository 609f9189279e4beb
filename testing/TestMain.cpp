// Every test runs inside an offscreen QApplication with a settings root of its own, so no
// test touches the user's files or sees another test's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "platform/Modules.h"
#include "testing/TestSupport.h"

namespace testing_support::detail {
extern std::unique_ptr<QTemporaryDir> currentRoot;
extern std::vector<std::unique_ptr<QTemporaryDir>> extraDirs;
} // namespace testing_support::detail

namespace {

class SettingsRootPerTest : public ::testing::EmptyTestEventListener {
    QByteArray savedTmpDir;
    void OnTestStart(const ::testing::TestInfo&) override {
        testing_support::detail::currentRoot = std::make_unique<QTemporaryDir>();
        const QString root = testing_support::detail::currentRoot->path();
        qputenv("RACKMERE_SETTINGS_ROOT", root.toLocal8Bit());
        // A temporary folder of the test's own: tests that look at what is left in the
        // temporary folder do not see the files of tests running beside them.
        savedTmpDir = qgetenv("TMPDIR");
        QDir(root).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        testing_support::detail::extraDirs.clear();
        if (savedTmpDir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmpDir);
        testing_support::detail::currentRoot.reset();
        qunsetenv("RACKMERE_SETTINGS_ROOT");
    }
};

} // namespace

// Generated test stubs, in this executable or in a fake module it loaded, report an
// unexpected call here; exported by name (testing/CMakeLists.txt) so that they find it.
RACKMERE_EXPORT void RackmereTesting_UnexpectedCall(const char* AMessage) {
    ADD_FAILURE() << AMessage;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsRootPerTest);
    return RUN_ALL_TESTS();
}
