// Packing and unpacking one entry of a few MiB through a memory stream, stored and
// deflated: the archive classes move data in 1 MiB chunks, so their cost should stay
// that of zlib and one copy.
#include <benchmark/benchmark.h>

#include <random>

#include "rtl/tessapack/TessapackUnzip.h"

namespace {

QByteArray Payload(int size) {
    std::mt19937 rng(5);
    QByteArray b(size, Qt::Uninitialized);
    // Text-like bytes: compressible, but not trivially.
    for (int i = 0; i < size; ++i)
        b[i] = char("abcdefghij \n"[rng() % 12]);
    return b;
}

QByteArray Pack(const QByteArray& data, TTessapackCompressionMethod method) {
    TMemoryStream stream;
    TTessapack writer;
    writer.CompressionMethod = method;
    writer.CompressionLevel = clNormal;
    writer.SetContainer(&stream);
    TTessapackContent content;
    content.SetName("data.bin");
    content.Data().WriteBuffer(data.constData(), data.size());
    writer.Add(&content);
    writer.SetContainer(nullptr);
    return stream.Bytes();
}

void BM_Pack(benchmark::State& state) {
    const QByteArray data = Payload(int(state.range(0)) << 20);
    const auto method = state.range(1) ? cmDeflated : cmStored;
    for (auto _ : state)
        benchmark::DoNotOptimize(Pack(data, method));
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_Unpack(benchmark::State& state) {
    const QByteArray data = Payload(int(state.range(0)) << 20);
    const QByteArray archive = Pack(data, state.range(1) ? cmDeflated : cmStored);
    for (auto _ : state) {
        TMemoryStream stream;
        stream.WriteBuffer(archive.constData(), archive.size());
        TTessapackUnZip reader;
        reader.SetContainer(&stream);
        TTessapackContent content;
        reader.Extract(0, &content);
        benchmark::DoNotOptimize(content.Data().Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

} // namespace

BENCHMARK(BM_Pack)->Args({3, 0})->Args({3, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Args({3, 0})->Args({3, 1})->Unit(benchmark::kMillisecond);
