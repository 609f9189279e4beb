// The class library's byte streams: an abstract stream with random access, and streams
// over memory, files and text. Reading or writing less than asked is a short count from
// Read/Write and an EStreamError from ReadBuffer/WriteBuffer.
#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/Exception.h"

// The file named in the message cannot be opened or created.
RACKMERE_DECLARE_EXCEPTION(EFOpenError, EFileError)
RACKMERE_DECLARE_EXCEPTION(EFCreateError, EFileError)

enum TSeekOrigin : int { soBeginning, soCurrent, soEnd };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Up to Count bytes from the position; answers the number of bytes moved.
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // Answers the new position; a position before the start raises EStreamError.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
    virtual void SetSize(int64_t NewSize) = 0;
    virtual int64_t Size();

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Value) { Seek(Value, soBeginning); }

    // Exactly Count bytes, or EStreamError "Stream read error" / "Stream write error".
    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);
    // Copies Count bytes from Source's position; Count <= 0 copies all of Source from its
    // start. Answers the number of bytes copied.
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    int64_t Size() override { return FData.size(); }

    char* Memory() { return FData.data(); }
    const char* Memory() const { return FData.constData(); }
    // The whole content as a value (shares the storage until either side changes).
    const QByteArray& Bytes() const { return FData; }
    void Clear();
    // Replaces the content; the position goes to 0.
    void LoadFromFile(const QString& FileName);
    // Replaces the file whole (the old content stays until the new one is complete);
    // EFCreateError naming the file when it cannot be saved.
    void SaveToFile(const QString& FileName) const;

protected:
    QByteArray FData;
    int64_t FPosition = 0;
};

// Text kept as UTF-8 bytes.
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const QString& AString = QString());
    QString DataString() const { return QString::fromUtf8(FData); }
};

constexpr uint32_t fmOpenRead = 0x0000;
constexpr uint32_t fmOpenWrite = 0x0001;
constexpr uint32_t fmOpenReadWrite = 0x0002;
// Creates the file, or empties an existing one, and opens it for reading and writing.
constexpr uint32_t fmCreate = 0xFF00;

class TFileStream : public TStream {
public:
    // Raises EFCreateError (fmCreate) or EFOpenError naming the file when it cannot be
    // opened; fmOpenRead, fmOpenWrite and fmOpenReadWrite need an existing file.
    TFileStream(const QString& FileName, uint32_t Mode);

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    int64_t Size() override { return FFile.size(); }

    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
    QFile FFile;
};

// Component streams: integers as a value-type byte followed by the smallest of 1, 2 or 4
// little-endian bytes that holds them.
class TWriter {
public:
    explicit TWriter(TStream& Stream)
        : FStream(Stream) {}
    void WriteInteger(int32_t Value);

private:
    TStream& FStream;
};

class TReader {
public:
    explicit TReader(TStream& Stream)
        : FStream(Stream) {}
    // Raises EStreamError on a value that is not an integer or is cut short.
    int32_t ReadInteger();

private:
    TStream& FStream;
};
