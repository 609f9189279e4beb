// Marisk netlists of 10^3, 10^4 and 10^5 nets read in each of the four dialects: half as
// many four-pin components as nets, every net joining two pins of one component (the 2.0
// dialect with a pin type on each node and a net-attribute block on every tenth net).
// Reported: time per net of reading the file into the document's parts, pins and nets (the
// nets kept as a counter).
// Goal: time per net at 10^5 within 2x of that at 10^3.
// Every case reads its file once before the timing, as every later iteration finds it: a
// 10^3 case runs hundreds of iterations and a 10^5 case one, so without it the first large
// case alone paid for the process's heap, the model's slabs and the file's pages that the
// cases after it reuse, and the order of the cases decided the ratio.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/documents/ReaderMariskNetlist.h"

namespace {

using namespace atlasdesk;

QByteArray MariskNetlist(int Nets, uint8_t Dialect) {
    QByteArray text;
    text.reserve(qsizetype(Nets) * 64);
    if (Dialect == eMariskDialect_V20) text += "MARISK NETLIST 2.0\r\n";
    if (Dialect == eMariskDialect_V30) text += "MARISK NETLIST 3.0\r\n";
    const int components = std::max(1, Nets / 2);
    for (int c = 1; c <= components; ++c) {
        const QByteArray n = QByteArray::number(c);
        if (Dialect == eMariskDialect_V20) {
            text += "[\r\nDesignator\r\nU" + n + "\r\nFootprint\r\nSO8\r\nPartType\r\nLM358\r\n]\r\n";
        } else {
            text += "[\r\n";
            if (Dialect == eMariskDialect_V30) text += "\\TOP\\ID" + n + "\r\n";
            text += "U" + n + "\r\nSO8\r\nLM358\r\n]\r\n";
        }
    }
    const QByteArray separator = Dialect == eMariskDialect_Comma ? "," : "-";
    for (int i = 0; i < Nets; ++i) {
        const QByteArray component = "U" + QByteArray::number(i / 2 % components + 1);
        const int first = i % 2 * 2 + 1;
        const QByteArray type = Dialect == eMariskDialect_V20 ? "          INPUT" : "";
        const QByteArray net = "N" + QByteArray::number(i);
        text += "(\r\n" + net + "\r\n" + component + separator + QByteArray::number(first) + type + "\r\n" +
                component + separator + QByteArray::number(first + 1) + type + "\r\n)\r\n";
        if (Dialect == eMariskDialect_V20 && i % 10 == 0)
            text += "{\r\n" + net + "\r\nTRACK = 10\r\nVIA = 25\r\nROUTING PRIORITY = HIGH\r\n}\r\n";
    }
    return text;
}

void MariskNetlistRead(benchmark::State& State) {
    const int nets = int(State.range(0));
    const auto dialect = uint8_t(State.range(1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.NET"));
    {
        QFile file(path);
        const QByteArray text = MariskNetlist(nets, dialect);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) std::abort();
    }
    {
        TDocumentMariskNetlist once(nullptr, path);
        once.ReadModel();
        once.ClearModel();
    }
    int64_t read = 0;
    for (auto _ : State) {
        TDocumentMariskNetlist document(nullptr, path);
        document.ReadModel();
        read = document.Nets.GetCount();
        State.PauseTiming();
        document.ClearModel();
        State.ResumeTiming();
    }
    if (read != nets) State.SkipWithError("the netlist did not read whole");
    State.counters["nets"] = double(read);
    State.counters["per_net"] = benchmark::Counter(
        double(nets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same netlists split into a list of lines in memory and read from it (ReadLines, as a
// caller holding the text reads it): the reader without the file.
void MariskNetlistParse(benchmark::State& State) {
    const int nets = int(State.range(0));
    const QString text = QString::fromLatin1(MariskNetlist(nets, uint8_t(State.range(1))));
    const auto parse = [&text](TDocumentMariskNetlist& Document) {
        TReader_MariskNetlist reader(&Document);
        reader.Lines.SetText(text);
        reader.ReadLines();
    };
    {
        TDocumentMariskNetlist once(nullptr, QStringLiteral("/bench/Board.NET"));
        parse(once);
        once.ClearModel();
    }
    for (auto _ : State) {
        TDocumentMariskNetlist document(nullptr, QStringLiteral("/bench/Board.NET"));
        parse(document);
        benchmark::DoNotOptimize(document.Nets.GetCount());
        State.PauseTiming();
        document.ClearModel();
        State.ResumeTiming();
    }
    State.counters["per_net"] = benchmark::Counter(
        double(nets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(MariskNetlistRead)
    ->ArgNames({"nets", "dialect"})
    ->ArgsProduct({{1000, 10000, 100000},
                   {eMariskDialect_Plain, eMariskDialect_V20, eMariskDialect_V30, eMariskDialect_Comma}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(MariskNetlistParse)
    ->ArgNames({"nets", "dialect"})
    ->ArgsProduct({{1000, 10000, 100000}, {eMariskDialect_Plain, eMariskDialect_V20}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
