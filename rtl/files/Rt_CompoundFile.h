// Reading compound (structured-storage) files: a header, a sector allocation table and a
// directory of named streams in one file. Read only: the file is read whole when the
// storage is opened, so that later writes by others cannot tear what is read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Streams.h"

// Every failure of a storage or its streams: "STG: " and what went wrong, with the
// storage error code (0 when the failure has none).
class EPTStgException : public Exception {
public:
    explicit EPTStgException(const QString& AMessage, uint32_t ACode = 0)
        : Exception(AMessage)
        , Code(ACode) {}
    uint32_t Code;
};

// The storage error codes the reader raises with.
constexpr uint32_t cStgErrorFileNotFound = 0x80030002;
constexpr uint32_t cStgErrorPathNotFound = 0x80030003;
constexpr uint32_t cStgErrorAccessDenied = 0x80030005;
constexpr uint32_t cStgErrorInvalidName = 0x800300FC;
constexpr uint32_t cStgErrorFileCorrupt = 0x80030109;

// Read access, others denied writing: the mode the host opens storages with.
constexpr uint32_t cStgReadDenyWrite = 0x20;

// One stream of a storage, read only.
class TPTStgStream : public TStream {
public:
    explicit TPTStgStream(QByteArray AData)
        : FData(std::move(AData)) {}

    int64_t Read(void* Buffer, int64_t Count) override;
    // Raises EPTStgException: the storage is open for reading.
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    int64_t Size() override { return FData.size(); }

private:
    QByteArray FData;
    int64_t FPosition = 0;
};

class TPTStgStorage {
public:
    // Raises EPTStgException when the file is missing, unreadable or not a sound compound
    // file. Writing is never granted: a mode asking for it is opened for reading.
    TPTStgStorage(const QString& AFileName, uint32_t AMode);

    // The stream at the path: names separated by "\", every name but the last a
    // sub-storage, the last the stream (names compare ignoring case). Raises
    // EPTStgException when a name is longer than 31 characters (before anything is looked
    // up), when a storage or the stream is missing, or when its sectors are damaged.
    std::unique_ptr<TPTStgStream> OpenStream(const QString& APath) const;
    // The names of the streams in the root, in directory order.
    QStringList StreamNames() const;
    const QString& FileName() const { return FFileName; }

    // The file carries the compound-file signature.
    static bool IsStorageFile(const QString& AFileName);

private:
    struct TEntry {
        QString Name;
        uint8_t Type = 0;
        uint32_t Left = 0, Right = 0, Child = 0;
        uint32_t Start = 0;
        uint64_t Size = 0;
    };

    [[noreturn]] void Damaged(const QString& AWhat) const;
    QByteArray Sector(uint32_t AIndex) const;
    std::vector<uint32_t> Chain(uint32_t AStart, const std::vector<uint32_t>& ATable) const;
    QByteArray ReadChain(uint32_t AStart) const;
    QByteArray ReadEntry(const TEntry& AEntry) const;
    // The entries below a storage entry, in directory order.
    std::vector<uint32_t> Children(uint32_t AStorage) const;

    QString FFileName;
    QByteArray FData;
    uint32_t FSectorSize = 512;
    uint32_t FMiniSectorSize = 64;
    uint32_t FMiniCutoff = 4096;
    std::vector<uint32_t> FFat;
    std::vector<uint32_t> FMiniFat;
    std::vector<TEntry> FEntries;
    QByteArray FMiniStream;
};
