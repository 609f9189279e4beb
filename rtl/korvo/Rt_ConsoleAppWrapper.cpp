/*
 * Runs an external command-line program and hands its output, line by line, to two callbacks: one
 * for a fresh line, one for a line that overwrites the previous one. Execute starts the child and,
 * when capturing, waits in a Qt event loop or in a polling loop. Output then passes through Drain,
 * Feed, EmitLine and Deliver, which share the partial line, the held line and the new-line mark.
 * Time-out, Terminate and a throwing callback all end the child early, and Execute clears up
 * before it returns or rethrows.
 */
#include "rtl/korvo/Rt_ConsoleAppWrapper.h"

#include <csignal>
#include <cstring>

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

namespace {

// EmitLine holds back lines that end or begin with these texts; the match is case-sensitive.
const QString cFileNotFound = QStringLiteral("file Not found");
const QString cFilePrefix = QStringLiteral("File:");
// While lines stream in, the host's loop runs at most this often: once per line would cost
// more than the line itself.
constexpr int64_t cPumpIntervalMs = 20;

QString Unquoted(QString program) {
    program = program.trimmed();
    if (program.startsWith(u'"')) program.remove(0, 1);
    if (program.endsWith(u'"')) program.chop(1);
    return program;
}

// The block's entries; an entry without "=" or with an empty name is skipped.
QProcessEnvironment EnvironmentFromBlock(const QString& Block) {
    QProcessEnvironment environment;
    for (const QString& entry : Block.split(QChar(0), Qt::SkipEmptyParts)) {
        // Searching from index 1 keeps the name non-empty: "=x" is skipped, while "A=b=c" gives
        // the name A and the value "b=c".
        const qsizetype equals = entry.indexOf(u'=', 1);
        if (equals > 0) environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return environment;
}

// Bytes that are not valid UTF-8 are read as Latin-1. In 67 E9 6E the E9 lacks its continuation
// bytes, so the line becomes "gén" instead of holding a replacement character.
QString DecodeLine(const QByteArray& Bytes) {
    bool ascii = true;
    for (const char c : Bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(Bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(Bytes);
    return utf8.hasError() ? QString::fromLatin1(Bytes) : text;
}

// Counts from its first call and ignores changes of the system clock, so intervals cannot turn
// negative.
int64_t MonotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

TConsoleAppWrapper::TConsoleAppWrapper(const QString& Program, const QString& Parameters,
                                       const QString& Environment, const QString& WorkingFolder,
                                       TLineEvent OnLine, TLineEvent OnOverwriteLine, bool CaptureHideWait,
                                       intptr_t Job, bool PumpMessages)
    : FProgram(Program)
    , FParameters(Parameters)
    , FEnvironment(Environment)
    , FWorkingFolder(WorkingFolder)
    , FOnLine(std::move(OnLine))
    , FOnOverwriteLine(std::move(OnOverwriteLine))
    , FCaptureHideWait(CaptureHideWait)
    , FJob(Job)
    , FPumpMessages(PumpMessages) {}

// A child left behind by a run without waiting does not outlive the wrapper; the wait lets the
// kill take effect before QProcess is destroyed.
TConsoleAppWrapper::~TConsoleAppWrapper() {
    Terminate();
    if (FProcess) FProcess->waitForFinished(3000);
}

QString TConsoleAppWrapper::ResolvedProgram() const {
    const QString program = Unquoted(FProgram);
    // A name with a slash needs no search, and without an environment block the child inherits the
    // host's path anyway.
    if (program.contains(u'/') || FEnvironment.isEmpty()) return program;
    // The child's search path finds the program, not the host's.
    const QProcessEnvironment environment = EnvironmentFromBlock(FEnvironment);
    QString path;
    for (const QString& name : environment.keys())
        if (name.compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0) path = environment.value(name);
    if (path.isEmpty()) return program;
    const QString found = QStandardPaths::findExecutable(program, path.split(u':', Qt::SkipEmptyParts));
    return found.isEmpty() ? program : found;
}

uint32_t TConsoleAppWrapper::Execute(int32_t TimeOut, bool ResetTimeOutOnOutput, uint32_t) {
    // The 0 here means that nothing was started; it cannot be told apart from a successful exit
    // code.
    if (FRunning) return 0;
    if (FProcess) FProcess.reset(); // an earlier run without waiting that has ended
    FBuffer.clear();
    FNewLine = true;
    FLastWasCR = false;
    FHeld.clear();
    FTimedOut = false;
    FCrashed = false;
    FHandlerError = nullptr;
    FResetTimeOutOnOutput = ResetTimeOutOnOutput;

    auto process = std::make_unique<QProcess>();
    const QString program = ResolvedProgram();
    process->setProgram(program);
    // No shell is involved: double quotes group words, so -c "my prog" becomes the two arguments
    // -c and my prog.
    process->setArguments(QProcess::splitCommand(FParameters));
    if (!FWorkingFolder.isEmpty()) process->setWorkingDirectory(FWorkingFolder);
    // A given block replaces the host's environment completely; an empty one leaves it inherited.
    if (!FEnvironment.isEmpty()) process->setProcessEnvironment(EnvironmentFromBlock(FEnvironment));
    process->setProcessChannelMode(FCaptureHideWait ? QProcess::MergedChannels : QProcess::ForwardedChannels);
    // A tool that asks for input reads end of file at once instead of blocking the run.
    process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own: a stop ends the tool and whatever it started.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start(QIODevice::ReadOnly);
    if (!process->waitForStarted(-1))
        throw EConsoleAppError(
            QStringLiteral("Cannot run the program \"%1\": %2").arg(program, process->errorString()));

    FRunning = true;
    FProcessId = process->processId();
    FProcess = std::move(process);
    if (!FCaptureHideWait) return 0;

    // TimeOut is in seconds and is widened before the multiplication: 3000000 s gives 3000000000
    // ms, too large for 32 bits.
    const int64_t limitMs = int64_t(TimeOut) * 1000;
    QElapsedTimer silence;
    silence.start();
    FOutputSeen = false;
    auto timeOutReached = [&] {
        // With resetting on, the limit applies to silence, not to the whole run. The clock
        // restarts at the poll that notices the output, and polls are about 100 ms apart.
        if (FResetTimeOutOnOutput && FOutputSeen) {
            silence.restart();
            FOutputSeen = false;
        }
        return silence.elapsed() > limitMs;
    };

    if (FPumpMessages) {
        QEventLoop loop;
        QObject::connect(FProcess.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
            Drain();
            if (FHandlerError) loop.quit();
        });
        QObject::connect(FProcess.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer tick;
        tick.setInterval(100);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (timeOutReached()) {
                FTimedOut = true;
                loop.quit();
            }
        });
        tick.start();
        // A child that has already ended would send no further finished signal to leave the loop.
        if (FProcess->state() != QProcess::NotRunning) loop.exec();
    } else {
        // waitForFinished also returns false for a process that is no longer running, so the state
        // decides whether to go on.
        while (!FProcess->waitForFinished(100) && FProcess->state() != QProcess::NotRunning) {
            Drain();
            if (FHandlerError) break;
            if (timeOutReached()) {
                FTimedOut = true;
                break;
            }
        }
    }

    // A time-out or a failing handler ends the child; a stop has ended it already.
    if (FProcess->state() != QProcess::NotRunning) {
        Terminate();
        FProcess->waitForFinished(5000);
    }
    // Picks up what the child wrote between the last read and its end.
    Drain();
    uint32_t exitCode = 0;
    if (FProcess->exitStatus() == QProcess::CrashExit || FTimedOut) {
        FCrashed = true;
        exitCode = cCrashExitCode;
    } else {
        exitCode = uint32_t(FProcess->exitCode());
    }
    // Passes on a last line without a line end. After output that ended in a line feed this
    // delivers an empty line, or completes a line still held.
    EmitLine();
    FRunning = false;
    // The process is released before the rethrow, so the wrapper can run again after a handler has
    // failed.
    FProcess.reset();
    if (FHandlerError) std::rethrow_exception(std::exchange(FHandlerError, nullptr));
    return exitCode;
}

// Does not wait for the child to die, so a handler may call it during Execute; the killed child
// then makes Execute return cCrashExitCode.
void TConsoleAppWrapper::Terminate() {
    if (!FRunning || !FProcess) return;
    // The child leads its own group, so its negated id addresses that group. An id of 0 would
    // signal the host's own group.
    if (FProcess->state() != QProcess::NotRunning && FProcessId > 0) {
        ::kill(pid_t(-FProcessId), SIGKILL);
        // The child may not have made its group yet.
        ::kill(pid_t(FProcessId), SIGKILL);
    }
    FRunning = false;
}

void TConsoleAppWrapper::Drain() {
    // A handler's pump of the event loop may signal more output: the outer drain reads it
    // once the lines before it are delivered, so lines keep their order and their marks.
    if (!FProcess || FHandlerError || FDraining) return;
    FDraining = true;
    for (QByteArray data = FProcess->readAll(); !data.isEmpty() && !FHandlerError; data = FProcess->readAll())
        Feed(data.constData(), data.size());
    FDraining = false;
}

void TConsoleAppWrapper::Pump() {
    if (!FPumpMessages) return;
    const int64_t now = MonotonicMs();
    if (now - FLastPump < cPumpIntervalMs) return;
    // Stored before the events run, so a nested call within the interval returns at once. After a
    // pump at 100 ms, a line at 119 does not pump and one at 120 does.
    FLastPump = now;
    QCoreApplication::processEvents();
}

// State carries over between calls, so a line or a CR LF pair may be split across reads.
// "10%\r20%\r\nDone\n" gives 10% as new, 20% as overwriting and Done as new.
void TConsoleAppWrapper::Feed(const char* Data, qsizetype Size) {
    const char* const end = Data + Size;
    const char* p = Data;
    while (p < end && !FHandlerError) {
        const char c = *p;
        if (c == '\n') {
            // A line feed right after a carriage return ends the same line.
            if (!FLastWasCR) EmitLine();
            FNewLine = true;
            FLastWasCR = false;
            ++p;
        } else if (c == '\r') {
            EmitLine();
            FLastWasCR = true;
            ++p;
        } else {
            FLastWasCR = false;
            // The run of plain bytes up to the next line end or the buffer's limit.
            const char* stop = p;
            // With room for 10 bytes and 25 plain ones waiting, 10 are taken and emitted as a full
            // line; the next round starts on the other 15.
            const qsizetype room = cMaxLineLength - FBuffer.size();
            const char* limit = end - p > room ? p + room : end;
            while (stop < limit && *stop != '\n' && *stop != '\r')
                ++stop;
            FBuffer.append(p, stop - p);
            p = stop;
            if (FBuffer.size() >= cMaxLineLength) {
                FNewLine = true;
                EmitLine();
            }
        }
    }
}

void TConsoleAppWrapper::EmitLine() {
    // Held and empty lines count as output too, but a partial line does not reset the time-out.
    FOutputSeen = true;
    QString line = DecodeLine(FBuffer);
    FBuffer.clear();
    if (line.endsWith(cFileNotFound) || line.startsWith(cFilePrefix)) {
        // Two complaints in a row: the first is passed on alone rather than lost.
        if (!FHeld.isEmpty()) Deliver(std::exchange(FHeld, QString()));
        FHeld = line;
        return;
    }
    // Joins a held complaint with its detail: "File: a.v" followed by "  cannot open" becomes
    // "File: a.v: cannot open".
    if (!FHeld.isEmpty()) line = std::exchange(FHeld, QString()) + QStringLiteral(": ") + line.trimmed();
    Deliver(line);
}

void TConsoleAppWrapper::Deliver(const QString& Line) {
    if (FHandlerError) return;
    // The mark is used up on delivery, not on holding, so a joined line keeps the mark of its held
    // part.
    const bool newLine = std::exchange(FNewLine, false);
    const TLineEvent& handler = newLine ? FOnLine : FOnOverwriteLine;
    if (handler) {
        try {
            handler(Line);
        } catch (...) {
            // An exception must not unwind through Qt's event loop. Once stored, it stops Feed and
            // Drain, and Execute rethrows it after ending the child.
            FHandlerError = std::current_exception();
            return;
        }
    }
    Pump();
}
