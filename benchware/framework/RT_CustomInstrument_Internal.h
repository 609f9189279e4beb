// Where a designed instrument keeps its design, and the reader that fetches it.
//
// A design is kept in one of three places, and the instrument core says which (its
// storage descriptor, processor register 4: bits 0-15 the on-chip length, 16-23 a status
// flag, 24-31 the kind):
//   kind 0: in the core's configuration text, as compressed blobs, or in a design file
//           named by its "Storage" key;
//   kind 1: in on-chip storage, read word by word through the data register 5 after the
//           control register 4 has been pulsed;
//   kind 2: nothing to load.
//
// Configuration text: a parameter string; when it holds "ConfigurationParameters", that
// value, decoded, is the text. Blobs: "<Name>_Len" the compressed byte count (decimal) and
// "<Name>_Data" the zlib stream as hexadecimal, two digits a byte, for Name = Code (the
// script's lines), Design (the panel stream) and Bitmap (a bitmap file); "UseBitmap" says
// whether the bitmap is used.
//
// Design archive: a Tessapack archive with the entries "config" (the text without the
// blob keys), "code" (the script, CR LF lines), "design" and, when used, "bitmap".
// Archives from files or the chip are unpacked with the Tessapack reader's refusals of
// "..", absolute and linked names.
#pragma once

#include <functional>
#include <QByteArray>
#include <QImage>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace benchware {

// A stored design that cannot be read: a short or malformed blob, one that does not
// inflate, or one that inflates past cMaxStoredBlobSize.
RACKMERE_DECLARE_EXCEPTION(EStoredDesignError, Exception)

inline constexpr qsizetype cMaxStoredBlobSize = 64 * 1024 * 1024;

// The inflated bytes of a zlib stream; raises EStoredDesignError.
QByteArray DecompressBlob(const QByteArray& Stream);
// The inflated blob Name of the text into Stream; true when there is one. A missing,
// non-numeric or non-positive length, or a missing data key, is no blob and leaves Stream
// as it was; data shorter than its length or not hexadecimal raises EStoredDesignError.
bool LoadStoredBlob(const QString& Text, const QString& Name, QByteArray& Stream);
QStringList LoadStoredCode(const QString& Text);
QByteArray LoadStoredDesignStream(const QString& Text);
// An empty image without a Bitmap blob.
QImage LoadStoredBitmap(const QString& Text);
// Writes the design archive of a configuration text (plain, or nested under
// "ConfigurationParameters"). Nothing without text or name. An archive name without a
// folder part only deletes that file. Blob errors are raised before anything is written.
void ConvertStoredDesign(const QString& Data, const QString& ArchiveName);

void SplitStorageDescriptor(uint32_t Value, uint16_t& Length, uint8_t& Flag, uint8_t& Kind);
void SplitStatusWord(uint32_t Value, uint8_t& Low, bool& Bit31, bool& Bit30, bool& Bit29);

// Takes the name of a design file, or of a folder holding an extracted design.
using TDesignLoader = std::function<void(const QString& FileName)>;

// Fetches the design of one instrument's core. Not reference counted; holds its device.
class TBaseDIOFileReader {
public:
    explicit TBaseDIOFileReader(const InterfacePtr<IKorvoDevice>& ADevice);
    virtual ~TBaseDIOFileReader() = default;
    TBaseDIOFileReader(const TBaseDIOFileReader&) = delete;
    TBaseDIOFileReader& operator=(const TBaseDIOFileReader&) = delete;

    virtual void ConvertParametersToFile(const QString& Text, const QString& FileName) {
        (void)Text;
        (void)FileName;
    }
    // Bit 0: the design file is an archive to extract; bit 1: the on-chip length is read
    // from the data register before the data.
    virtual uint8_t GetOptions() { return 1; }
    virtual int32_t GetDescriptorRegister() { return 4; }
    virtual int32_t GetStatusRegister() { return 6; }
    virtual int32_t GetControlRegister() { return 4; }
    virtual int32_t GetDataRegister() { return 5; }
    virtual void DecodeDescriptor(uint32_t Value) { (void)Value; }
    virtual void DecodeStatus(uint32_t Value) { (void)Value; }

    // Whether the design changed since the last call: a new configuration text, or, for a
    // design kept in a file, a new file date.
    bool HasChanged();
    InterfacePtr<IKorvoCore> GetCore();
    void ReadStorageDescriptor();
    uint32_t ReadRegister(int32_t Index);
    void WriteRegister(int32_t Index, uint32_t Value);
    uint32_t ReadDataWord() { return ReadRegister(GetDataRegister()); }
    bool LoadDesign(const TDesignLoader& Loader);
    bool OpenDesignFile(const QString& FileName, const TDesignLoader& Loader);

    InterfacePtr<IKorvoDevice> Device;
    QString ProjectFolder;
    QString ProjectPath;
    QString ConfigText;
    uint8_t StatusFlag = 0;
    uint8_t StorageKind = 0;
    QString StorageFile;
    int64_t FileAge = 0;
    uint32_t DataLength = 0;
    bool Busy = false;

protected:
    // The devices view's workbench; nil when it is not there.
    virtual InterfacePtr<IKorvoWorkbench> Workbench();

private:
    bool Connected();
    bool LoadFromChip(const TDesignLoader& Loader);
};

class TCustomInstrumentFileReader : public TBaseDIOFileReader {
public:
    using TBaseDIOFileReader::TBaseDIOFileReader;
    void ConvertParametersToFile(const QString& Text, const QString& FileName) override {
        ConvertStoredDesign(Text, FileName);
    }
    void DecodeDescriptor(uint32_t Value) override;
};

} // namespace benchware
