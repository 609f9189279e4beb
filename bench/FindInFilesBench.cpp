// Find in files against grep over the same generated tree (2,000 text files, about 100 MB;
// a rare and a frequent word; wall time, warm cache): goals within 2x of grep -rnF for a
// fixed string and 3x of grep -rnE for a regular expression; the fixed strings also without
// case counted, beside grep -rniF. A second case adds 10^3, 10^4
// and 10^5 messages in one update bracket with the Messages panel open: goal time per
// message flat within 1.5x.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/search/FindReplInFiles.h"
#include "BenchPeer.h"
#include "OffscreenApplication.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/BroadcastingClient.h"

namespace {

using namespace atlasdesk;

constexpr int cFiles = 2000;
constexpr int cLinesPerFile = 800; // of about 64 characters: 50 KB a file

// The tree, made once: lines of words from a small vocabulary; "signal" on about one line
// in eight, "quixotic" in one file in a hundred.
QString Tree() {
    static QTemporaryDir dir;
    static const bool made = [] {
        const char* words[] = {"clock", "reset", "data", "valid", "ready", "enable", "count",
                               "state", "next",  "port", "map",   "begin", "end",    "process"};
        uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
        for (int f = 0; f < cFiles; ++f) {
            QByteArray text;
            text.reserve(cLinesPerFile * 66);
            for (int l = 0; l < cLinesPerFile; ++l) {
                QByteArray line;
                while (line.size() < 60) {
                    line += words[next() % 14];
                    line += ' ';
                }
                if (next() % 8 == 0) line += "signal";
                if (f % 100 == 7 && l == 400) line += " quixotic";
                text += line + '\n';
            }
            QFile file(dir.path() + QStringLiteral("/f%1.txt").arg(f));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
        }
        return true;
    }();
    return made ? dir.path() : QString();
}

// Counts the matches; nothing opens or changes.
class TCountingEvents : public TInFilesEvents {
public:
    void OnSearchStart(bool) override {}
    void OnSearchEnd(const InterfacePtr<ITextDocument>&, bool) override {}
    void OnUserAbort() override {}
    void OnFileStart(const QString&) override {}
    void OnFound(const QString&, const QString&, int, int, int) override { ++Found; }
    void OnPromptReplace(const QString&, const TSearchMatch&, bool& Replace, bool& ReplaceAll) override {
        Replace = ReplaceAll = false;
    }
    void OnReplace(const QString&, const TSearchMatch&) override {}
    void OnSearchError(const QString&) override {}
    void GetEditorDocument(const QString&, bool, bool& ReadOnly, bool& IsTextDocument,
                           InterfacePtr<ITextDocument>& Document) override {
        ReadOnly = false;
        IsTextDocument = false;
        Document = nullptr;
    }
    void SaveFile(const QString&, const QByteArray&) override {}
    int64_t Found = 0;
};

int64_t SearchTree(const QString& Text, bool RegExpr, bool CaseSensitive) {
    TFindReplInFilesSettings settings;
    settings.FileList = Tree() + QStringLiteral("/*.txt");
    settings.Target = eTarget_Directories;
    settings.CaseSensitive = CaseSensitive;
    settings.RegExpr = RegExpr;
    settings.TextToFind = Text;
    TCountingEvents events;
    QObject main;
    TInFilesThread thread(settings, false, events, &main);
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread.start();
    loop.exec();
    thread.wait();
    return events.Found;
}

// grep writes every match to a file: with its output on the null device it stops at the
// first match, as with -q, and would measure nothing of a frequent word.
void Grep(const QString& Mode, const QString& Text) {
    static QTemporaryDir out;
    QProcess grep;
    grep.setStandardOutputFile(out.filePath(QStringLiteral("matches.txt")), QIODevice::Truncate);
    grep.start(QStringLiteral("grep"), {QStringLiteral("-rn") + Mode, Text, Tree()});
    grep.waitForFinished(-1);
}

// Case counted unless AnyCase, as the dialog's default is: grep -i then.
void FindInFilesAgainstGrep(benchmark::State& state, const char* Text, bool RegExpr, bool AnyCase = false) {
    OffscreenApplication();
    if (Tree().isEmpty()) {
        state.SkipWithError("the tree could not be written");
        return;
    }
    int64_t found = 0;
    const QString mode = QLatin1String(AnyCase ? "i" : "") + QLatin1String(RegExpr ? "E" : "F");
    MeasureAgainstPeerWallTime(
        state, cFiles, [&] { found = SearchTree(QLatin1String(Text), RegExpr, !AnyCase); },
        [&] { Grep(mode, QLatin1String(Text)); });
    state.counters["found"] = double(found);
}
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, RareFixed, "quixotic", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, FrequentFixed, "signal", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, RareExpression, "qui[a-z]+ic", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, FrequentExpression, "sig(n|m)al", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, RareFixedAnyCase, "Quixotic", false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindInFilesAgainstGrep, FrequentFixedAnyCase, "Signal", false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void MessagesWithThePanelOpen(benchmark::State& state) {
    OffscreenApplication();
    const InterfacePtr<testing_support::TBroadcastingClient> client(new testing_support::TBroadcastingClient);
    SetClient(client.Get());
    {
        const InterfacePtr<TMessagesManager> manager(new TMessagesManager);
        TMessageListForm panel{InterfacePtr<IMessagesManager>(manager.Get())};
        panel.show();
        const int count = int(state.range(0));
        for (auto _ : state) {
            manager->BeginUpdate();
            for (int i = 0; i < count; ++i)
                manager->AddMessage(i % 2 ? QStringLiteral("Warning") : QStringLiteral("Error"),
                                    QStringLiteral("Net N%1 has no driver").arg(i),
                                    QStringLiteral("Compiler"), QStringLiteral("Sheet%1.SchDoc").arg(i % 10),
                                    QStringLiteral("Atlasdesk:View"), QStringLiteral("Object=%1").arg(i), -1,
                                    false);
            manager->EndUpdate();
            state.PauseTiming();
            manager->ClearMessages();
            state.ResumeTiming();
        }
        state.counters["time_per_message"] = benchmark::Counter(
            double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    SetClient(nullptr);
}
BENCHMARK(MessagesWithThePanelOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
