// The board controller's data and encodings, apart from the driver: its registers per
// board kind, the SPI device selection (the value the controller takes and the nesting of
// selections), the firmware-configuration byte, and the plug-in board identification
// (the commands, the status bytes and the 40-byte records).
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

namespace benchware {

// An identification answer that does not have the form of one.
RACKMERE_DECLARE_EXCEPTION(EPlugInRecordError, Exception)

// The controller's registers: 0 "TessaplexControl" to 6 "AutomaticTests"; any other index
// is taken as register 0.
struct TControllerRegister {
    const char* Name;
    int32_t Width;
    uint8_t AddressByte; // bit 7 added for a write
};
TControllerRegister ControllerRegister(int32_t Index);
// Registers a board kind has, by its index in the driver group (0 TP1-A .. 12 Custom-1):
// 1 for TP1-A, 5 for TP1-B, 7 for the 3000 kinds, 6 for the others.
int32_t ControllerRegisterCount(int32_t Kind);

// The value the controller's control register takes to route the SPI lines to a device:
// the address in bits 2 to 6 and the SPI channel (2) in bits 0 and 1.
inline uint8_t SpiSelectionValue(uint8_t DeviceAddress) {
    return uint8_t((DeviceAddress & 0x1F) * 4 + 2);
}

// Nested selection: only the outermost select reaches the bus and only the last release
// closes the channel. A release without a select is ignored.
class TSpiSelectionNesting {
public:
    // True when this select must open the channel and send the selection.
    bool Select() { return FDepth++ == 0; }
    // True when this release must close the channel.
    bool Release() { return FDepth > 0 && --FDepth == 0; }
    int32_t Depth() const { return FDepth; }

private:
    int32_t FDepth = 0;
};

// The firmware configuration byte (bit 0 is the apply request, kept clear here).
struct TFirmwareConfiguration {
    uint8_t BootSource = 0;   // 0 none, 1 serial flash, 2 SD card, 3 the FPGA's own flash
    bool Connections[5] = {}; // User Header A, B, Peripheral Board A, B, C
    bool MassStorage = false; // 3000 kinds: bit 7; others use Connections[4] there
};
uint8_t EncodeFirmwareConfiguration(const TFirmwareConfiguration& Configuration, bool Tp3000);
TFirmwareConfiguration DecodeFirmwareConfiguration(uint8_t Value, bool Tp3000);

// One identification record.
struct TBoardId_PlugInInfo {
    bool Present = false;
    QString UniqueId;
    QString ClassId;
    QString BatchId;
    QString VendorId;
};
constexpr int32_t PlugInRecordSize = 40;

// The frames at address 16: the status (one byte out), the site status bytes (Count
// out), and a record by index (40 bytes out). The record's byte offset is sent whole, as
// 16 bits, so records beyond the sixth are read from their own place.
QByteArray PlugInStatusFrame();
QByteArray PlugInIndexListFrame(int32_t Count);
int32_t PlugInRecordOffset(int32_t Index);
QByteArray PlugInRecordFrame(int32_t Index);
// The number of sites a status byte announces; -1 when bit 7 is clear (no answer).
int32_t PlugInSiteCount(uint8_t Status);
// The site status bytes as the texts the records are read from ("80", "00").
QStringList PlugInStatusTexts(const QByteArray& Bytes);
// A record from its site's status text and its 40 bytes; an absent site gives an empty
// record, a record of another length is refused.
TBoardId_PlugInInfo DecodePlugInRecord(const QString& StatusText, const QByteArray& Record);

} // namespace benchware
