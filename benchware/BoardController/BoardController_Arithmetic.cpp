/*
 * Converts between raw bytes and structured values for the board controller, with no I/O and no
 * state beyond one constant register table. The firmware configuration goes to and from a single
 * byte. For plug-ins, one group of functions builds the request frames, and another turns status
 * bytes into hex texts and a status text plus record bytes into an info structure. Bad record
 * indexes, status texts and record sizes throw EPlugInRecordError.
 */
#include "benchware/BoardController/BoardController_Arithmetic.h"

namespace benchware {

namespace {
const TControllerRegister Registers[7] = {
    {"TessaplexControl", 8, 0x01}, {"BoardStatus", 32, 0x02}, {"SPI-Clock", 32, 0x04},
    {"Version", 32, 0x08},         {"Debug", 32, 0x10},       {"Configuration", 8, 0x20},
    {"AutomaticTests", 32, 0x40},
};

// Reversed reads from the last byte to the first, so 01 02 gives "0201". The range must lie inside
// Bytes, since nothing is checked here.
QString Hex(const QByteArray& Bytes, int From, int Count, bool Reversed) {
    QString text;
    for (int i = 0; i < Count; ++i)
        text += QStringLiteral("%1").arg(uint8_t(Bytes[From + (Reversed ? Count - 1 - i : i)]), 2, 16,
                                         QChar('0'));
    return text.toUpper();
}
} // namespace

// An index outside 0..6 falls back to the first entry instead of failing.
TControllerRegister ControllerRegister(int32_t Index) {
    return Index >= 0 && Index < 7 ? Registers[Index] : Registers[0];
}

int32_t ControllerRegisterCount(int32_t Kind) {
    if (Kind == 0) return 1;
    if (Kind == 1) return 5;
    if (Kind >= 3 && Kind <= 11) return 7;
    return 6;
}

// Boot source 2 with connections 0 and 3 gives 0x04 | 0x08 | 0x40 = 0x4C. A boot source above 3 is
// stored as 0.
uint8_t EncodeFirmwareConfiguration(const TFirmwareConfiguration& Configuration, bool Tp3000) {
    uint8_t value = Configuration.BootSource > 3 ? 0 : uint8_t(Configuration.BootSource * 2);
    for (int i = 0; i < 4; ++i)
        if (Configuration.Connections[i]) value |= uint8_t(0x08 << i);
    // Bit 7 has two meanings, so encoding and decoding must use the same Tp3000 flag.
    if (Tp3000 ? Configuration.MassStorage : Configuration.Connections[4]) value |= 0x80;
    return value;
}

TFirmwareConfiguration DecodeFirmwareConfiguration(uint8_t Value, bool Tp3000) {
    TFirmwareConfiguration c;
    c.BootSource = (Value >> 1) & 3;
    for (int i = 0; i < 4; ++i)
        c.Connections[i] = Value & (0x08 << i);
    (Tp3000 ? c.MassStorage : c.Connections[4]) = Value & 0x80;
    return c;
}

QByteArray PlugInStatusFrame() {
    return QByteArray::fromRawData("\x01\x00\x00", 3);
}

QByteArray PlugInIndexListFrame(int32_t Count) {
    return QByteArray::fromRawData("\x01\x01", 2) + QByteArray(qMax(Count, 0), '\0');
}

int32_t PlugInRecordOffset(int32_t Index) {
    return Index * PlugInRecordSize;
}

QByteArray PlugInRecordFrame(int32_t Index) {
    const int32_t offset = PlugInRecordOffset(Index);
    // The offset travels as two bytes, high byte first, so it must fit 16 bits.
    if (Index < 0 || offset > 0xFFFF)
        throw EPlugInRecordError(QStringLiteral("There is no identification record %1.").arg(Index));
    QByteArray frame;
    frame.append(char(0x03));
    frame.append(char(uint8_t(offset >> 8)));
    frame.append(char(uint8_t(offset)));
    return frame + QByteArray(PlugInRecordSize, '\0');
}

// 0x83 gives 3 sites; with bit 7 clear the count is not valid and -1 is returned.
int32_t PlugInSiteCount(uint8_t Status) {
    return Status & 0x80 ? Status & 0x7F : -1;
}

QStringList PlugInStatusTexts(const QByteArray& Bytes) {
    QStringList texts;
    for (char byte : Bytes)
        texts << QStringLiteral("%1").arg(uint8_t(byte), 2, 16, QChar('0')).toUpper();
    return texts;
}

TBoardId_PlugInInfo DecodePlugInRecord(const QString& StatusText, const QByteArray& Record) {
    bool ok = false;
    const uint32_t status = StatusText.toUInt(&ok, 16);
    if (!ok || status > 0xFF)
        throw EPlugInRecordError(QStringLiteral("\"%1\" is not a site status byte.").arg(StatusText));
    TBoardId_PlugInInfo info;
    info.Present = status & 0x80;
    // An absent site returns before the size check, so its record may be empty.
    if (!info.Present) return info;
    if (Record.size() != PlugInRecordSize)
        throw EPlugInRecordError(QStringLiteral("An identification record has %1 bytes, not %2.")
                                     .arg(Record.size())
                                     .arg(PlugInRecordSize));
    info.UniqueId = Hex(Record, 0, 8, true);
    // 0xFF here leaves the class, batch and vendor empty; only the unique ID is filled.
    if (uint8_t(Record[8]) == 0xFF) return info;
    const QString classText = QString::fromLatin1(Record.mid(8, 16));
    const qsizetype blank = classText.indexOf(QLatin1Char(' '));
    info.ClassId = blank < 0 ? classText : classText.left(blank);
    info.BatchId = Hex(Record, 24, 4, false);
    info.VendorId = Hex(Record, 28, 4, false);
    return info;
}

} // namespace benchware
