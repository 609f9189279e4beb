// The archive writer (TTessapack), reader (TTessapackUnZip) and the entry they exchange
// with their caller (TTessapackContent). The container is a ZIP archive restricted to one
// disk, 32-bit sizes, stored or deflated entries and no data descriptors; names keep "\"
// as their path separator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <zlib.h>

#include "platform/DateTime.h"
#include "platform/Streams.h"
#include "platform/StringList.h"
#include "rtl/tessapack/TessapackUnzipCommon.h"

class TTessapackBase;
class TTessapack;
class TTessapackUnZip;

// Sender, the entry's name as TTessapackContent::Name reads, and the percentage done.
using TOnTessapackProgress =
    std::function<void(TTessapackBase* Sender, const QString& AContentName, int32_t APercent)>;

// What the writer and the reader have in common: progress reports and the version text.
class TTessapackBase {
public:
    TTessapackBase();
    TTessapackBase(const TTessapackBase&) = delete;
    TTessapackBase& operator=(const TTessapackBase&) = delete;
    virtual ~TTessapackBase() = default;

    virtual bool IsWriter() const = 0;
    QString Version() const { return QStringLiteral("1.50"); }

    TOnTessapackProgress OnProgress;

    // Lets a content notice that the object it was bound to has been freed.
    std::weak_ptr<void> LifeToken() const { return FLifeToken; }

protected:
    // 0 and 100 are always reported; values in between only when they change.
    void ReportProgress(const QString& AContentName, int32_t APercent);

private:
    std::shared_ptr<void> FLifeToken;
    int32_t FLastPercent = -1;
};

// One entry on its way into or out of an archive; owns its bytes (Data).
class TTessapackContent {
public:
    TTessapackContent();
    TTessapackContent(const TTessapackContent&) = delete;
    TTessapackContent& operator=(const TTessapackContent&) = delete;
    // Flushes first, so that a content bound to a writer is not lost.
    ~TTessapackContent();

    void Clear();
    // Hands the content to the writer it is bound to, then clears it.
    void Flush();

    // The held name with "/" read as "\"; a held "-" reads as empty.
    QString Name() const;
    // Raises EInvalidContent for a forbidden character, and, while bound to a writer, for a
    // blank name or one the writer already holds; while bound to a reader, for an empty one.
    void SetName(const QString& Value);

    TTessapackBase* Owner() const;
    void SetOwner(TTessapackBase* Value);

    TMemoryStream& Data() { return *FData; }

    QString Comment;
    uint32_t CompressedSize = 0;
    TTessapackCompressionMethod CompressionMethod = cmStored;
    TDateTime DateTime;
    uint16_t VersionNeeded = 0;
    uint32_t ExternalAttributes = 0;
    QByteArray ExtraField;
    uint16_t InternalAttributes = 0;
    uint16_t VersionMadeBy = 0;
    uint16_t DiskNumberStart = 0;
    uint32_t UncompressedSize = 0;

private:
    QString FName;
    TTessapackBase* FOwner = nullptr;
    std::weak_ptr<void> FOwnerLife;
    std::unique_ptr<TMemoryStream> FData;
};

// The reader's copy of one directory record.
struct TTessapackContentSummary {
    QString FileComment;
    uint16_t FileCommentLength = 0;
    uint32_t CompressedSize = 0;
    uint32_t CRC32 = 0;
    TDateTime DateTime;
    uint32_t FileDate = 0;
    uint16_t VersionNeeded = 0;
    uint32_t ExternalAttributes = 0;
    QByteArray ExtraField;
    uint16_t ExtraFieldLength = 0;
    uint16_t FileNameLength = 0;
    uint16_t Flags = 0;
    uint16_t InternalAttributes = 0;
    uint16_t VersionMadeBy = 0;
    TTessapackCompressionMethod CompressionMethod = cmStored;
    QString FileName;
    bool Encrypted = false;
    uint32_t LocalHeaderOffset = 0;
    uint16_t DiskNumberStart = 0;
    uint32_t UncompressedSize = 0;
    // The method as stored (16 bits), so that a value above 255 is not mistaken for another.
    uint16_t StoredMethod = 0;
};

class TTessapack : public TTessapackBase {
public:
    TTessapack();
    // Leaves an open archive without its directory. After a failed entry the archive is
    // made unreadable (a new one) or put back as it was (an appended one), so that nothing
    // half-written reads as a valid archive.
    ~TTessapack() override;

    bool IsWriter() const override { return true; }

    TStream* Container() const { return FContainer; }
    // A stream opens (empty) or appends to (with data) an archive; nullptr completes it.
    void SetContainer(TStream* Value);

    void Add(TTessapackContent* Content);
    virtual void WriteContent(TTessapackContent& Content);
    // Name with "/" separators.
    bool Contains(const QString& Name) const;

    QString Comment;
    TTessapackCompressionLevel CompressionLevel = clDefault;
    TTessapackCompressionMethod CompressionMethod = cmStored;
    // Written into the directory record of every entry this writer adds.
    QByteArray ExtraField;

private:
    void OpenForAppend(TStream& Stream);
    void CloseContainer();
    void WriteToContainer(const char* Buffer, int64_t Count);
    void CompressChunk(const char* Input, uint32_t Count);
    void StoreChunk(const char* Input, uint32_t Count);
    void FlushOutput();
    void FinishDeflate();
    void DropFailedEntry();
    void WriteEndRecord(uint16_t Count, uint32_t DirectorySize, uint32_t DirectoryOffset,
                        const QString& AComment);

    TStream* FContainer = nullptr;
    uint16_t FCount = 0;
    QByteArray FDirectory;
    TStringList FNames;
    // Deflate output, allocated once per writer and reused for every entry.
    std::unique_ptr<char[]> FOutput;
    uint32_t FOutputUsed = 0;
    z_stream FStream{};
    bool FDeflateReady = false;
    uint64_t FTotalIn = 0;
    uint64_t FTotalOut = 0;
    int64_t FLocalHeaderOffset = 0;
    uint32_t FCRC = 0;
    bool FWriting = false;
    // Offsets are written relative to the archive's start, which lies FStart bytes into
    // the stream when appending to an archive with leading bytes.
    int64_t FStart = 0;
    bool FAppending = false;
    int64_t FOldDirectoryPosition = 0;
    int32_t FOldDirectoryBytes = 0;
    uint16_t FOldCount = 0;
    QString FOldComment;
    bool FFailed = false;
};

class TTessapackUnZip : public TTessapackBase {
public:
    TTessapackUnZip();
    ~TTessapackUnZip() override;

    bool IsWriter() const override { return false; }

    TStream* Container() const { return FContainer; }
    // Closes what is open, then reads the directory of Value; a failure leaves the
    // reader closed and raises.
    void SetContainer(TStream* Value);

    QString Comment() const { return FComment; }
    int32_t Count() const { return FCount; }
    const TTessapackContentSummary& Entry(int32_t Index) const;
    int64_t StartOffset() const { return FStart; }

    // Decompresses entry Index (from 0) into Content, after the bytes it already holds.
    void Extract(int32_t Index, TTessapackContent* Content);
    void Reset();

protected:
    void OpenEntry();
    int64_t ReadEntry(char* Buffer, int64_t Count);
    void CloseEntry();

private:
    TStream* FContainer = nullptr;
    QString FComment;
    uint16_t FCount = 0;
    std::vector<TTessapackContentSummary> FEntries;
    int64_t FStart = 0;
    uint32_t FDirectoryOffset = 0;
    uint32_t FDirectorySize = 0;
    int32_t FCurrent = -1;
    bool FEntryOpen = false;
    bool FInflateReady = false;
    z_stream FStream{};
    // Allocated once per reader, not cleared, and reused for every entry.
    std::unique_ptr<char[]> FInput;
    std::unique_ptr<char[]> FOutput;
    uint32_t FInputStart = 0;
    uint32_t FInputAvailable = 0;
    uint32_t FCRC = 0;
    uint32_t FExpectedCRC = 0;
    uint32_t FCompressedLeft = 0;
    uint32_t FUncompressedLeft = 0;
    int64_t FDataPosition = 0;
};
