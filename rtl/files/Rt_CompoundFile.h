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

// Every failure of a storage or its streams: "STG: " and what went wrong.
RACKMERE_DECLARE_EXCEPTION(EPTStgException, Exception)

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

    // The stream of that name in the storage's root (names compare ignoring case);
    // raises EPTStgException when there is none or its sectors are damaged.
    std::unique_ptr<TPTStgStream> OpenStream(const QString& AName) const;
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
    std::vector<uint32_t> RootChildren() const;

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
