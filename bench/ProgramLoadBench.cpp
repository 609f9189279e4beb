// A 16 MB Intel HEX file loaded as the memory downloader loads it (chunks of one 64 KiB
// window each), beside the binary tools converting the same file to a raw image
// ("objcopy -I ihex -O binary"), in wall time. Goal: within 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchPeer.h"
#include "rtl/files/Rt_ProgramLoaders.h"

namespace {

// 16-byte records over 1 MiB windows, each window opened by its extended address record.
QByteArray HexText(qsizetype Bytes) {
    QByteArray text;
    text.reserve(Bytes + 64);
    uint32_t address = 0;
    // Appends one record as hex text. The checksum is the two's complement of the byte sum, so all
    // the bytes of a record add up to 0 modulo 256: the end record sums to 1 and closes with FF,
    // giving ":00000001FF".
    const auto record = [&](uint8_t Type, uint16_t At, const uint8_t* Data, int Count) {
        static const char digits[] = "0123456789ABCDEF";
        uint8_t sum = uint8_t(Count + (At >> 8) + (At & 0xFF) + Type);
        const auto hex = [&](uint8_t V) { text.append(digits[V >> 4]).append(digits[V & 15]); };
        text.append(':');
        hex(uint8_t(Count));
        hex(uint8_t(At >> 8));
        hex(uint8_t(At & 0xFF));
        hex(Type);
        for (int i = 0; i < Count; ++i) {
            hex(Data[i]);
            sum = uint8_t(sum + Data[i]);
        }
        hex(uint8_t(-sum));
        text.append("\r\n");
    };
    // Bytes limits the length of the text, not of the program: a data record spends 45 characters
    // on 16 bytes, so 16 MiB of text holds about 6 million bytes.
    while (text.size() < Bytes) {
        // A data record carries only the low 16 address bits, so the upper half is sent again at
        // every 64 KiB, address 0 included. At 0x10000 this writes ":020000040001F9".
        if ((address & 0xFFFF) == 0) {
            const uint8_t upper[2] = {uint8_t(address >> 24), uint8_t(address >> 16)};
            record(4, 0, upper, 2);
        }
        uint8_t data[16];
        for (int i = 0; i < 16; ++i)
            data[i] = uint8_t(address * 7 + uint32_t(i));
        record(0, uint16_t(address & 0xFFFF), data, 16);
        address += 16;
    }
    record(1, 0, nullptr, 0);
    return text;
}

void BM_LoadHexAgainstObjcopy(benchmark::State& state) {
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty()) {
        state.SkipWithError("no objcopy");
        return;
    }
    QTemporaryDir folder;
    const QString hex = folder.filePath(QStringLiteral("program.hex")),
                  raw = folder.filePath(QStringLiteral("program.bin"));
    QFile file(hex);
    if (!file.open(QIODevice::WriteOnly) || file.write(HexText(qsizetype(16) << 20)) < 0) {
        state.SkipWithError("cannot write the HEX file");
        return;
    }
    // Closing flushes the buffered tail, so both loaders read the complete file.
    file.close();
    int64_t cells = 0;
    MeasureAgainstPeerWallTime(
        state, 1,
        [&] {
            // Reset on each run, so the counter reported at the end is one load's total and not a
            // sum over the iterations.
            cells = 0;
            LoadProgramFile(hex, [&](const uint32_t*, int64_t Count, int64_t) { cells += Count; });
            benchmark::DoNotOptimize(cells);
        },
        [&] {
            // execute blocks until objcopy exits, so the peer's time includes starting the process
            // and writing the raw image.
            QProcess::execute(objcopy, {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"),
                                        QStringLiteral("binary"), hex, raw});
        });
    state.counters["cells"] = double(cells);
}

BENCHMARK(BM_LoadHexAgainstObjcopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    // Lives for the whole run, since the benchmark starts a QProcess.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
