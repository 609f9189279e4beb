// Every test runs inside an offscreen QApplication with a settings root of its own, so no
// test touches the user's files or sees another test's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "TestSupport.h"

namespace testing_support::detail {
extern std::unique_ptr<QTemporaryDir> currentRoot;
extern std::vector<std::unique_ptr<QTemporaryDir>> extraDirs;
} // namespace testing_support::detail

namespace {

class SettingsRootPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        testing_support::detail::currentRoot = std::make_unique<QTemporaryDir>();
        qputenv("RACKMERE_SETTINGS_ROOT", testing_support::detail::currentRoot->path().toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        testing_support::detail::extraDirs.clear();
        testing_support::detail::currentRoot.reset();
        qunsetenv("RACKMERE_SETTINGS_ROOT");
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsRootPerTest);
    return RUN_ALL_TESTS();
}
