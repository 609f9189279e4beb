// The fake PCB editor module (testing/fakes/FakeTrackwell.cpp) as tests use it: loaded from
// the tests' System/ folder on first use and kept, its control functions, and the boards
// it holds open, written as JSON files of the test.
#pragma once

#include <cstdint>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Modules.h"
#include "testing/TestSupport.h"

class IServerModule;

namespace testing_support {

inline QString TrackwellModulePath() {
    return TestsDir() + QStringLiteral("/System/Trackwell.so");
}

class TFakeTrackwell {
public:
    // Loads the module (kept for the process) and closes every board it holds.
    TFakeTrackwell() {
        FModule = LoadLibrary(TrackwellModulePath());
        if (!FModule) return;
        Open =
            reinterpret_cast<uint32_t (*)(const char*)>(GetProcAddress(FModule, "FakeTrackwell_OpenBoard"));
        Close = reinterpret_cast<void (*)()>(GetProcAddress(FModule, "FakeTrackwell_CloseBoards"));
        JournalText = reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, "FakeTrackwell_Journal"));
        ClearJournal = reinterpret_cast<void (*)()>(GetProcAddress(FModule, "FakeTrackwell_ClearJournal"));
        Nanoseconds = reinterpret_cast<int64_t (*)()>(GetProcAddress(FModule, "FakeTrackwell_Nanoseconds"));
        OpenIterators =
            reinterpret_cast<int32_t (*)()>(GetProcAddress(FModule, "FakeTrackwell_OpenIterators"));
        ServerModule =
            reinterpret_cast<IServerModule* (*)()>(GetProcAddress(FModule, "FakeTrackwell_Server"));
        Close();
    }
    ~TFakeTrackwell() {
        if (Close) Close();
    }
    TFakeTrackwell(const TFakeTrackwell&) = delete;
    TFakeTrackwell& operator=(const TFakeTrackwell&) = delete;

    bool Loaded() const { return FModule != nullptr && Open != nullptr; }
    // Writes the board's description to Path and opens it; the board's handle.
    uint32_t OpenBoard(const QString& Path, const QJsonObject& Board) {
        WriteFile(Path, QJsonDocument(Board).toJson());
        return Open(Path.toUtf8().constData());
    }
    // The recorded writes, one a line.
    QStringList Journal() const { return QString::fromUtf8(JournalText()).split(u'\n', Qt::SkipEmptyParts); }
    // The recorded lines that begin with Prefix.
    QStringList Journal(const QString& Prefix) const {
        return Journal().filter(QRegularExpression(u'^' + QRegularExpression::escape(Prefix)));
    }

    uint32_t (*Open)(const char*) = nullptr;
    void (*Close)() = nullptr;
    const char* (*JournalText)() = nullptr;
    void (*ClearJournal)() = nullptr;
    int64_t (*Nanoseconds)() = nullptr;
    int32_t (*OpenIterators)() = nullptr;
    IServerModule* (*ServerModule)() = nullptr;

private:
    HMODULE FModule = nullptr;
};

} // namespace testing_support
