// The registration pass of every binding unit into a fresh registry, as a module does it
// when it starts, beside the host's own start-up (from its start to "Start-up complete" in
// its log, on one simulated board, not live, offscreen). Each registration pass is a child
// process of its own (a registry is filled once per module); the best of five passes and the
// median of five host starts are printed with their ratio, and the schematic unit's pass
// alone beside the same start. The goal: under a tenth.
//
// The scripting plug-in's first script, from its queue to the end of a compile (an empty
// script, and one that calls a routine of the utility unit), each in a child of its own:
// queued with the plug-in's name index, and queued unlisted as it was before the index, with
// how many queued entries the script left unmade.
//
//   bench_ScriptBindingsBench [host executable]   (default: ../bin/Rackmere beside bench/)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "quillrun/ClientAPIReg_imp.h"
#include "quillrun/QuillrunBindingsIndex.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPScriptComponents.h"

namespace {

// Seconds of one pass in a new child; negative when the child failed.
template <class Pass> double TimeOnePass(Pass&& pass) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        [[maybe_unused]] const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return seconds;
}

// The plug-in's queue: with its index, or every entry unlisted as before it.
void QueuePlugIn(bool indexed) {
    if (indexed) {
        quillrun::DeferQuillrunBindings();
        quillrun::DeferQuillrunRegistration(&RegisterDelphiScriptWithForms);
        quillrun::DeferQuillrunRegistration(&RegisterActiveScripting);
        return;
    }
    DeferScriptRegistrations([] { script_bindings::RegisterScriptBindings(); });
    DeferScriptRegistrations([] { script_bindings::RegisterControlBindings(); });
    DeferScriptRegistrations(&quillrun::Register_ClientAPIReg_imp);
    DeferScriptRegistrations(&RegisterDelphiScriptWithForms);
    DeferScriptRegistrations(&RegisterActiveScripting);
}

struct TFirstScript {
    double Ms = -1;
    double Left = -1;
};

// The first script compiled after the plug-in's queue, in a new child: milliseconds from the
// queue to the compile's end, and the entries still queued.
TFirstScript FirstScript(bool indexed, const char* source) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        QueuePlugIn(indexed);
        const std::unique_ptr<TScriptRunner> runner = CreateScriptRunner(
            FindScriptRunnerByExtension(QStringLiteral("pas")), nullptr, QStringLiteral("F.pas"));
        const bool compiled = runner && runner->Compile(QString::fromLatin1(source), QString());
        TFirstScript result;
        result.Ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        result.Left = double(PendingScriptRegistrations());
        if (!compiled) result.Ms = -1;
        [[maybe_unused]] const ssize_t written = write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    TFirstScript result;
    if (read(fds[0], &result, sizeof result) != sizeof result) result = {};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

// Milliseconds from the host's start to its "Start-up complete"; negative when it ended or
// took more than a minute without saying so.
double HostStartMs(const QString& host) {
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/Registry"));
    QFile prefs(root.path() + QStringLiteral("/Registry/HKEY_CURRENT_USER.ini"));
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write("[Software\\Varnox2004\\Draftmere\\Preferences\\Gatecraft\\General]\n"
                    "WasLiveAtShutdown=sz:0\nLiveAtStartup=sz:0\n");
    prefs.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), root.path());
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(host, {});
    QByteArray log;
    double ms = -1;
    while (clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(5);
        log += process.readAllStandardError();
        if (log.contains("Start-up complete")) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString host = argc > 1
                             ? QString::fromLocal8Bit(argv[1])
                             : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Rackmere");
    // The schematic unit alone, the largest, into a fresh registry as well.
    // The schematic and PCB units together, as a module carrying both registers them.
    double best = 1e9, schematic = 1e9, models = 1e9;
    for (int k = 0; k < 5; ++k) {
        const double seconds = TimeOnePass([] { script_bindings::RegisterScriptBindings(); });
        const double unit = TimeOnePass([] { script_bindings::Register_Rt_Schematic_imp(); });
        const double both = TimeOnePass([] {
            script_bindings::Register_Rt_Schematic_imp();
            script_bindings::Register_RT_PCB_imp();
            script_bindings::Register_RT_PCBProcs_imp();
            script_bindings::Register_pcbtypes_wrapper_imp();
            script_bindings::Register_rtl_imp();
        });
        if (seconds < 0 || unit < 0 || both < 0) {
            std::printf("registration pass failed\n");
            return 1;
        }
        best = std::min(best, seconds);
        schematic = std::min(schematic, unit);
        models = std::min(models, both);
    }
    const struct {
        const char* Name;
        const char* Source;
    } scripts[] = {
        {"empty script", "begin\nend.\n"},
        {"script calling Quote", "function F;\nbegin\n  Result := Quote('x');\nend;\n\nbegin\nend.\n"},
    };
    for (const auto& script : scripts)
        for (const bool indexed : {false, true}) {
            TFirstScript best;
            for (int k = 0; k < 5; ++k) {
                const TFirstScript one = FirstScript(indexed, script.Source);
                if (one.Ms < 0) {
                    std::printf("plug-in's first script failed\n");
                    return 1;
                }
                if (best.Ms < 0 || one.Ms < best.Ms) best = one;
            }
            std::printf("plug-in's first %s, %s: %.3f ms; queued entries left: %.0f of %zu\n", script.Name,
                        indexed ? "queued with its index" : "queued unlisted (before the index)", best.Ms,
                        best.Left, indexed ? quillrun::QuillrunBindingIndex().size() : size_t(5));
        }
    script_bindings::RegisterScriptBindings();
    std::printf("registration pass of every binding unit: %.3f ms; interface types: %zu\n", best * 1e3,
                RegisteredInterfaceTypes().size());
    std::printf("registration pass of Rt_Schematic_imp alone: %.3f ms\n", schematic * 1e3);
    std::printf("registration pass of the schematic and PCB units: %.3f ms\n", models * 1e3);
    if (!QFile::exists(host)) {
        std::printf("host start: %s not found (build it, or name it as the argument)\n", qPrintable(host));
        return 0;
    }
    std::vector<double> starts;
    for (int k = 0; k < 5; ++k) {
        const double ms = HostStartMs(host);
        if (ms < 0) {
            std::printf("host start: %s did not report its start-up\n", qPrintable(host));
            return 1;
        }
        starts.push_back(ms);
    }
    std::sort(starts.begin(), starts.end());
    const double start = starts[starts.size() / 2];
    const double ratio = best * 1e3 / start;
    std::printf("host start (median of 5): %.1f ms; registration / start: %.4f (goal under 0.1: %s)\n", start,
                ratio, ratio < 0.1 ? "met" : "missed");
    const double unitRatio = schematic * 1e3 / start;
    std::printf("Rt_Schematic_imp / start: %.4f (goal under 0.1: %s)\n", unitRatio,
                unitRatio < 0.1 ? "met" : "missed");
    const double modelsRatio = models * 1e3 / start;
    std::printf("schematic and PCB units / start: %.4f (goal under 0.1: %s)\n", modelsRatio,
                modelsRatio < 0.1 ? "met" : "missed");
    return 0;
}
