// Packing and unpacking one entry of a few MiB through memory streams, stored and
// deflated, against what the work needs at the least ("ratio" = archive time / peer time):
// stored entries against one copy of the data with its CRC-32, deflated ones against zlib
// deflating (or inflating) the same data at the same level, with its CRC-32.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include <zlib.h>

#include "BenchPeer.h"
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

// Packs data as the one entry of a new archive in Stream, which may hold an earlier
// archive's bytes; its memory is kept, as a destination buffer would be.
void PackInto(TMemoryStream& stream, const QByteArray& data, TTessapackCompressionMethod method) {
    stream.SetSize(0);
    TTessapack writer;
    writer.CompressionMethod = method;
    writer.CompressionLevel = clNormal;
    writer.SetContainer(&stream);
    TTessapackContent content;
    content.SetName("data.bin");
    content.Data().WriteBuffer(data.constData(), data.size());
    writer.Add(&content);
    writer.SetContainer(nullptr);
}

QByteArray Pack(const QByteArray& data, TTessapackCompressionMethod method) {
    TMemoryStream stream;
    PackInto(stream, data, method);
    return stream.Bytes();
}

// A memory stream over the archive's bytes as they are, without copying them in first.
class TArchiveStream : public TMemoryStream {
public:
    explicit TArchiveStream(const QByteArray& Bytes) { FData = Bytes; }
};

int64_t Unpack(const QByteArray& archive) {
    TArchiveStream stream(archive);
    TTessapackUnZip reader;
    reader.SetContainer(&stream);
    TTessapackContent content;
    reader.Extract(0, &content);
    return content.Data().Size();
}

uLong Crc(const char* data, size_t size) {
    return crc32(0, reinterpret_cast<const Bytef*>(data), uInt(size));
}

// The least a stored entry costs: one copy of the data, and its CRC-32.
int64_t CopyWithCrc(const QByteArray& data, QByteArray& copy) {
    copy.resize(data.size());
    std::memcpy(copy.data(), data.constData(), size_t(data.size()));
    benchmark::DoNotOptimize(Crc(copy.constData(), size_t(copy.size())));
    return copy.size();
}

// Raw deflate of the whole data at the level clNormal stands for, with its CRC-32.
QByteArray Deflate(const QByteArray& data) {
    z_stream z{};
    deflateInit2(&z, TessapackZlibLevel(clNormal), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    benchmark::DoNotOptimize(Crc(data.constData(), size_t(data.size())));
    return out;
}

int64_t Inflate(const QByteArray& compressed, int64_t size) {
    z_stream z{};
    inflateInit2(&z, -15);
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    benchmark::DoNotOptimize(Crc(out.constData(), size_t(out.size())));
    return int64_t(z.total_out);
}

void BM_Pack(benchmark::State& state) {
    const QByteArray data = Payload(int(state.range(0)) << 20);
    const bool deflated = state.range(1) != 0;
    state.SetLabel(deflated ? "deflated, against zlib" : "stored, against a copy with CRC");
    const auto method = deflated ? cmDeflated : cmStored;
    // Both sides keep their destination's memory from one round to the next.
    TMemoryStream archive;
    QByteArray copy;
    MeasureAgainstPeer(
        state, data.size(), [&] { PackInto(archive, data, method); },
        [&] {
            if (deflated)
                benchmark::DoNotOptimize(Deflate(data));
            else
                benchmark::DoNotOptimize(CopyWithCrc(data, copy));
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_Unpack(benchmark::State& state) {
    const QByteArray data = Payload(int(state.range(0)) << 20);
    const bool deflated = state.range(1) != 0;
    state.SetLabel(deflated ? "deflated, against zlib" : "stored, against a copy with CRC");
    const QByteArray archive = Pack(data, deflated ? cmDeflated : cmStored);
    const QByteArray compressed = Deflate(data);
    if (Unpack(archive) != data.size() || Inflate(compressed, data.size()) != data.size()) {
        state.SkipWithError("the data does not come back whole");
        return;
    }
    QByteArray copy;
    MeasureAgainstPeer(
        state, data.size(), [&] { benchmark::DoNotOptimize(Unpack(archive)); },
        [&] {
            if (deflated)
                benchmark::DoNotOptimize(Inflate(compressed, data.size()));
            else
                benchmark::DoNotOptimize(CopyWithCrc(data, copy));
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

} // namespace

BENCHMARK(BM_Pack)->Args({3, 0})->Args({3, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Args({3, 0})->Args({3, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
