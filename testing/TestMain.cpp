// Every test runs inside an offscreen QApplication with a settings root of its own, so no
// test touches the user's files or sees another test's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <link.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/Modules.h"
#include "platform/WindowManager.h"
#include "testing/TestSupport.h"

namespace testing_support::detail {
extern std::unique_ptr<QTemporaryDir> currentRoot;
extern std::vector<std::unique_ptr<QTemporaryDir>> extraDirs;
extern bool showsTheProgram;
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

// CTest runs the unit cases in shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX). Once Google
// Test has picked this shard's cases the variables go, so that a test that runs one case of
// this executable in a child process runs that case, whichever shard it would fall in.
class ShardOfThisProcessOnly : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

// The modules of one folder loaded in this process, by file name.
struct TLoadedModules {
    QByteArray Prefix;
    std::set<QString> Found;
};

std::set<QString> LoadedModulesIn(const QString& Folder) {
    TLoadedModules modules{(Folder + u'/').toLocal8Bit(), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* modules = static_cast<TLoadedModules*>(data);
            const QByteArray name(info->dlpi_name ? info->dlpi_name : "");
            if (name.startsWith(modules->Prefix))
                modules->Found.insert(QString::fromLocal8Bit(name.mid(modules->Prefix.size())));
            return 0;
        },
        &modules);
    return modules.Found;
}

// The program's own modules (bin/System); fake modules live elsewhere.
std::set<QString> LoadedProgramModules() {
    return LoadedModulesIn(testing_support::SystemDir());
}

// The library module's and the workspace module's stand-ins go when the test that loads them
// ends: the runtime finds them among the loaded modules by name, so that left loaded they would
// answer the device sheets, model types and workspace of every later test, which then pass or
// fail by the order the tests run in. (Other fakes are found by name too; they join the list
// once their tests free them.)
class FakeModulesUnloaded : public ::testing::EmptyTestEventListener {
    const std::set<QString> checked{QStringLiteral("Shelvane.so"), QStringLiteral("Atlasdesk.so")};
    std::set<QString> before;
    std::set<QString> Loaded() const {
        std::set<QString> loaded;
        for (const QString& module : LoadedModulesIn(testing_support::FakesDir()))
            if (checked.count(module)) loaded.insert(module);
        return loaded;
    }
    void OnTestStart(const ::testing::TestInfo&) override { before = Loaded(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        QStringList left;
        for (const QString& module : Loaded())
            if (!before.count(module)) left << module;
        if (!left.isEmpty())
            ADD_FAILURE() << info.test_suite_name() << '.' << info.name() << " leaves "
                          << left.join(u", "_qs).toStdString() << " loaded: free it before the test ends";
    }
};

// CTest runs every case with the label it carries (RACKMERE_TEST_LABEL). A "unit" case must
// not load the program's modules: those cases are labelled "sim" where their executable
// is declared, so that `ctest -L unit` stays fast and needs no module built. With
// RACKMERE_TEST_PROFILE naming a file, a line per case tells its time, the modules it
// loaded and whether it ran the program or took screenshots.
class LabelCheck : public ::testing::EmptyTestEventListener {
    QByteArray label = qgetenv("RACKMERE_TEST_LABEL");
    QByteArray profile = qgetenv("RACKMERE_TEST_PROFILE");
    std::set<QString> before;
    QElapsedTimer timer;
    void OnTestStart(const ::testing::TestInfo&) override {
        before = LoadedProgramModules();
        testing_support::detail::showsTheProgram = false;
        timer.start();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        QStringList loaded;
        for (const QString& module : LoadedProgramModules())
            if (!before.count(module)) loaded << module;
        if (label == "unit" && !loaded.isEmpty())
            ADD_FAILURE() << info.test_suite_name() << '.' << info.name() << " loads "
                          << loaded.join(u", "_qs).toStdString()
                          << ": name it among the SIM cases of its test executable (rackmere_add_tests)";
        if (profile.isEmpty()) return;
        QFile out(QString::fromLocal8Bit(profile));
        if (!out.open(QIODevice::Append | QIODevice::Text)) return;
        out.write(QStringLiteral("%1.%2\t%3\t%4\t%5\n")
                      .arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()))
                      .arg(timer.elapsed())
                      .arg(loaded.join(u',').isEmpty() ? u"-"_qs : loaded.join(u','))
                      .arg(testing_support::detail::showsTheProgram ? u"gui"_qs : u"-"_qs)
                      .toUtf8());
    }
};

// A child scenario (one disabled case that a test runs by name in a process of its own) ends
// with a failure that names the window when it waits in a modal window that its test does
// not answer, instead of waiting until its parent kills it, with nothing said. A window
// counts as unanswered when it stays the one in front, shown and enabled and under the same
// title, far longer than any answer of a test takes (they come within a tenth of a second
// of the window's showing, or of its getting ready); a window that shows progress is
// working, not waiting.
class UnansweredModalWatch {
public:
    UnansweredModalWatch() {
        // A test of the watch itself waits less.
        bool given = false;
        const int seconds = qEnvironmentVariableIntValue("RACKMERE_UNANSWERED_MODAL_SECONDS", &given);
        if (given && seconds > 0) FUnansweredSeconds = seconds;
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
        FTimer.start(1000);
    }

private:
    int FUnansweredSeconds = 60;

    static QString Named(QWidget* AWindow) {
        return QStringLiteral("\"%1\" (class %2, object name \"%3\")")
            .arg(AWindow->windowTitle(), QString::fromLatin1(AWindow->metaObject()->className()),
                 AWindow->objectName());
    }
    static bool ShowsProgress(QWidget* AWindow) {
        if (qobject_cast<QProgressDialog*>(AWindow)) return true;
        for (QProgressBar* bar : AWindow->findChildren<QProgressBar*>())
            if (bar->isVisible()) return true;
        return false;
    }
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->isEnabled() || ShowsProgress(modal)) {
            FWindow = nullptr;
            return;
        }
        if (modal != FWindow || modal->windowTitle() != FTitle) {
            FWindow = modal;
            FTitle = modal->windowTitle();
            FSeconds = 0;
            return;
        }
        if (++FSeconds < FUnansweredSeconds) return;
        QStringList shown, typed;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) shown << Named(window);
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->isVisible()) typed << edit->objectName() + QStringLiteral("=\"") + edit->text() + u'"';
        // A box's own text says why it came: an error box's text is most of the diagnosis.
        if (const auto* box = qobject_cast<QMessageBox*>(modal))
            typed << QStringLiteral("text=\"") + box->text() + u'"';
        const QString message =
            QStringLiteral("The modal window %1 was not answered: the test waits in it "
                           "(its text fields: %2; windows shown: %3)")
                .arg(Named(modal), typed.join(QStringLiteral(", ")), shown.join(QStringLiteral(", ")));
        // The case cannot go on: the modal loop it waits in does not end.
        std::fprintf(stdout, "\n%s\n[  FAILED  ] %s.%s\n", qPrintable(message),
                     ::testing::UnitTest::GetInstance()->current_test_suite()
                         ? ::testing::UnitTest::GetInstance()->current_test_suite()->name()
                         : "?",
                     ::testing::UnitTest::GetInstance()->current_test_info()
                         ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                         : "?");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(3);
    }

    QTimer FTimer;
    QPointer<QWidget> FWindow;
    QString FTitle;
    int FSeconds = 0;
};

// Where no window manager draws the windows' frames, a window that draws its own keeps its
// controls clear of its caption bar and edges: a control under them fails the test that showed
// the window, whatever the test is about. Looked at as the window shows, its layouts done.
class DrawnFrameWatch : public QObject {
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Show || !Watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(Watched);
        if (!window->isWindow() || !::testing::UnitTest::GetInstance()->current_test_info()) return false;
        const QStringList covered = ControlsUnderDrawnFrame(window);
        if (covered.isEmpty()) return false;
        // The window as it showed, for a person to look at.
        QDir().mkpath(testing_support::ScreenshotsDir());
        const QString picture = testing_support::ScreenshotsDir() + QStringLiteral("/covered-by-title-bar-") +
                                window->objectName() + QStringLiteral(".png");
        window->grab().save(picture);
        ADD_FAILURE() << "The window \"" << window->windowTitle().toStdString() << "\" (class "
                      << window->metaObject()->className() << ", object name \""
                      << window->objectName().toStdString() << "\") shows controls under the title bar it draws: "
                      << covered.join(QStringLiteral(", ")).toStdString() << " (" << picture.toStdString() << ')';
        return false;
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShardOfThisProcessOnly);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsRootPerTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LabelCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FakeModulesUnloaded);
    DrawnFrameWatch drawnFrames;
    app.installEventFilter(&drawnFrames);
    std::unique_ptr<UnansweredModalWatch> modalWatch;
    if (GTEST_FLAG_GET(also_run_disabled_tests)) modalWatch = std::make_unique<UnansweredModalWatch>();
    return RUN_ALL_TESTS();
}
