// What the memory instrument tests share: the probe flavour of the driver as a class of
// its own, and an Intel HEX reader apart from ours: a small Python script, run on a file,
// that checks every record (checksum, length, type, no record across a 64 KiB boundary,
// an end record last) and answers the bytes by absolute address.
#pragma once

#include <map>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"

namespace memory_test {

// The driver as the driver table makes it for the Wishbone probe.
class TProbeDriver : public benchware::TKorvo_MemoryInstrument {
public:
    TProbeDriver()
        : TKorvo_MemoryInstrument(eMemoryInstrumentKind_Probe) {}
};

struct THexReference {
    bool Ran = false;
    QString Errors;                    // one line per fault found
    std::map<uint32_t, uint8_t> Bytes; // by absolute address
    int ExtendedAddressRecords = 0;
};

inline const char* cHexReferenceScript = R"(import sys
base = 0
ended = False
errors = []
ela = 0
for n, raw in enumerate(open(sys.argv[1]).read().splitlines(), 1):
    line = raw.strip()
    if not line:
        continue
    if ended:
        errors.append("%d: data after the end record" % n)
    if not line.startswith(":"):
        errors.append("%d: no colon" % n); continue
    data = bytes.fromhex(line[1:])
    count, offset, kind = data[0], (data[1] << 8) | data[2], data[3]
    if len(data) != count + 5:
        errors.append("%d: length" % n); continue
    if sum(data) & 0xFF:
        errors.append("%d: checksum" % n)
    if kind == 0:
        if offset + count > 0x10000:
            errors.append("%d: record crosses a 64 KiB boundary" % n)
        for i in range(count):
            print("B %08X %02X" % (base + offset + i, data[4 + i]))
    elif kind == 4:
        base = ((data[4] << 8) | data[5]) << 16
        ela += 1
    elif kind == 1:
        ended = True
    else:
        errors.append("%d: record type %d" % (n, kind))
if not ended:
    errors.append("no end record")
print("ELA %d" % ela)
for e in errors:
    print("E " + e)
)";

inline THexReference ReadWithReference(const QString& HexFile, const QString& Folder) {
    THexReference result;
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) return result;
    const QString script = Folder + QStringLiteral("/ihex_reference.py");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return result;
    file.write(cHexReferenceScript);
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {script, HexFile});
    if (!python.waitForFinished(60000)) return result;
    result.Ran = true;
    const QString output = QString::fromUtf8(python.readAllStandardOutput());
    result.Errors = QString::fromUtf8(python.readAllStandardError());
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        if (parts[0] == QLatin1String("B") && parts.size() == 3) {
            const uint32_t address = parts[1].toUInt(nullptr, 16);
            if (result.Bytes.count(address))
                result.Errors += QStringLiteral("byte %1 given twice\n").arg(parts[1]);
            result.Bytes[address] = uint8_t(parts[2].toUInt(nullptr, 16));
        } else if (parts[0] == QLatin1String("ELA")) {
            result.ExtendedAddressRecords = parts[1].toInt();
        } else {
            result.Errors += line + u'\n';
        }
    }
    return result;
}

} // namespace memory_test
