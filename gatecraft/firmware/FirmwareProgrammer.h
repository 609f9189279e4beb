// Programs the board controller's firmware into the program memory of its MRW3000A soft
// core: the image from offset 0x2000000C, then its CRC-32, its length and the start
// marker, each 32-bit value most significant byte first.
//
//   0x20000000  start marker 0xFFFFFFFF (written last, so a cut-off download never starts)
//   0x20000004  CRC-32 of the image
//   0x20000008  image length in bytes
//   0x2000000C  the image
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

RACKMERE_DECLARE_EXCEPTION(EFirmwareImageError, Exception)

constexpr uint64_t cFirmwareMarkerAddress = 0x20000000;
constexpr uint64_t cFirmwareCrcAddress = 0x20000004;
constexpr uint64_t cFirmwareLengthAddress = 0x20000008;
constexpr uint64_t cFirmwareImageAddress = 0x2000000C;

// The image of a program file, by its extension Intel HEX (".hex"), S-record or ELF with
// the bytes placed from the lowest address the file gives and gaps read as zero, else the
// file's bytes. Raises EFirmwareImageError with the file, line and reason when the file
// cannot be read or a record is malformed.
QByteArray LoadFirmwareImage(const QString& AFileName);

class TFirmwareProgrammer {
public:
    // The programming request of the command: with a port, that port; without, the one
    // port with an MRW3000A on its soft chain. The outcome is shown to the user.
    void ProgramFirmware(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort);
    // True when an MRW3000A was found on the soft chain of the port, which must answer (a
    // file chosen or not). Every MRW3000A of the chain is programmed, in chain order; without
    // a file name the user picks one for each.
    bool ProgramPort(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort);
    // The workbench's ports with an MRW3000A among their soft devices (last scan).
    std::vector<InterfacePtr<IKorvoPort>> FindPorts();
    // Writes the image, CRC, length and marker into the device's program memory.
    void DownloadImage(IKorvoDevice* ADevice, const QByteArray& AImage);
};

} // namespace gatecraft
