// Runs one console program (a vendor tool) as a child process and hands its output to the
// caller line by line while the host's event loop keeps running.
//
// The child gets an argument vector (the parameter text split as a command line is, never
// through a shell), its own working folder and, when an environment block is given, that
// environment: the host's current folder and PATH never change. It runs in a process group
// of its own, so a stop or a time-out ends it together with the programs it started.
//
// Output lines: standard output and standard error arrive merged and are cut into lines:
// - a line feed ends a line (a carriage return right before it ends the same line once);
// - a bare carriage return ends a line, and the next line overwrites it in place (progress
//   counters): it reaches OnOverwriteLine instead of OnLine;
// - a line is cut after 257 characters;
// - a line that ends with "file Not found" or begins with "File:" is held and joined with
//   the next one as held + ": " + the next line trimmed (tools print a file name and the
//   complaint about it on two lines);
// - at the end of the run what is left in the buffer is emitted once more, even when empty.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

class QProcess;

RACKMERE_DECLARE_EXCEPTION(EConsoleAppError, Exception)

class TConsoleAppWrapper {
public:
    using TLineEvent = std::function<void(const QString& ALine)>;

    static constexpr int cMaxLineLength = 257;
    // What Execute answers for a child that crashed or was killed.
    static constexpr uint32_t cCrashExitCode = 0xFFFFFFFFu;

    // Environment: entries "NAME=value", each ended by a zero character; empty inherits the
    // host's environment. WorkingFolder: empty runs the child in the host's current folder.
    // CaptureHideWait captures the output and waits for the child; without it Execute
    // starts the child and returns at once. Job is kept for callers that pass one: the
    // child's process group does a job's work. PumpMessages lets the host's event loop run
    // while waiting.
    TConsoleAppWrapper(const QString& Program, const QString& Parameters, const QString& Environment,
                       const QString& WorkingFolder, TLineEvent OnLine, TLineEvent OnOverwriteLine,
                       bool CaptureHideWait, intptr_t Job, bool PumpMessages);
    ~TConsoleAppWrapper();
    TConsoleAppWrapper(const TConsoleAppWrapper&) = delete;
    TConsoleAppWrapper& operator=(const TConsoleAppWrapper&) = delete;

    // Runs the program and answers its exit code (cCrashExitCode for a crash or a kill, 0
    // when not waiting); 0 at once, doing nothing, while a child of this runner runs.
    // TimeOut in seconds; ResetTimeOutOnOutput makes it measure silence. Raises
    // EConsoleAppError when the program cannot be started, and passes on what a line
    // handler raises after ending the child.
    uint32_t Execute(int32_t TimeOut, bool ResetTimeOutOnOutput, uint32_t CreationFlags);
    // Ends the running child and its process group; safe from a line handler.
    void Terminate();

    bool Running() const { return FRunning; }
    int64_t ProcessId() const { return FProcessId; }
    bool TimedOut() const { return FTimedOut; }
    // The child ended through a signal (a crash, a kill, a stop or a time-out).
    bool Crashed() const { return FCrashed; }
    // The program that was started: Program as given, or found along the block's PATH.
    QString ResolvedProgram() const;

    // The line splitter on its own, for tests and the benchmark: feeds bytes as if they
    // came from the child, and ends a run.
    void FeedForTesting(const QByteArray& Bytes) { Feed(Bytes.constData(), Bytes.size()); }
    void FinishForTesting() { EmitLine(); }

private:
    void Feed(const char* Data, qsizetype Size);
    void EmitLine();
    void Deliver(const QString& Line);
    void Drain();
    void Pump();

    QString FProgram, FParameters, FEnvironment, FWorkingFolder;
    TLineEvent FOnLine, FOnOverwriteLine;
    bool FCaptureHideWait;
    intptr_t FJob;
    bool FPumpMessages;

    std::unique_ptr<QProcess> FProcess;
    int64_t FProcessId = 0;
    bool FRunning = false;
    bool FTimedOut = false;
    bool FCrashed = false;
    bool FResetTimeOutOnOutput = false;
    bool FOutputSeen = false;
    bool FDraining = false;
    std::exception_ptr FHandlerError;

    // Line splitter state.
    QByteArray FBuffer;
    bool FNewLine = true;
    bool FLastWasCR = false;
    QString FHeld;
    int64_t FLastPump = 0;
};
