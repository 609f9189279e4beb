/*
 * Moves bytes to and from memory and files behind one stream interface, and packs integers into
 * it. TStream builds its size, exact-count and copy operations on the virtual Read, Write and
 * Seek, which the memory and file streams supply; both of these resolve a seek through SeekTarget.
 * Read and Write may answer with a short count, and ReadBuffer and WriteBuffer turn that into an
 * exception. TWriter and TReader share one integer format, so a change to either must be made in
 * both.
 */
#include "platform/Streams.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Position that Offset from Origin names, for streams that know their size.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
    // An offset of -4 from the end of a 10-byte stream gives 6. A target past the end is allowed;
    // one below zero or beyond 64 bits raises before the caller has moved its position.
    int64_t base = 0;
    switch (origin) {
    case soBeginning:
        base = 0;
        break;
    case soCurrent:
        base = position;
        break;
    case soEnd:
        base = size;
        break;
    default:
        throw EStreamError(QStringLiteral("Unknown seek origin %1").arg(int(origin)));
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw EStreamError(
            QStringLiteral("Seek to offset %1 from %2 leaves the stream").arg(offset).arg(base));
    return target;
}

} // namespace

// Measures by seeking to the end, then goes back to where the stream stood.
int64_t TStream::Size() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EStreamError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EStreamError(QStringLiteral("Stream write error"));
}

// A Count of zero or less copies the whole source from its start; a positive one copies that many
// bytes from the source's current position. A source that ends early raises, and the chunks copied
// before that stay written.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count <= 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    constexpr int64_t chunk = 64 * 1024;
    QByteArray buffer(static_cast<qsizetype>(std::min(Count, chunk)), Qt::Uninitialized);
    int64_t left = Count;
    while (left > 0) {
        const int64_t n = std::min(left, chunk);
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.constData(), n);
        left -= n;
    }
    return Count;
}

// At or past the end this answers 0 and leaves the position alone.
int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
    const int64_t available = FData.size() - FPosition;
    if (Count <= 0 || available <= 0) return 0;
    const int64_t n = std::min(Count, available);
    std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0) return 0;
    int64_t end = 0;
    // The limit of half the largest size also keeps the casts to qsizetype below within range.
    if (__builtin_add_overflow(FPosition, Count, &end) || end > std::numeric_limits<qsizetype>::max() / 2)
        throw EStreamError(QStringLiteral("Memory stream cannot grow to %1 bytes").arg(end));
    if (end > FData.size()) {
        // Only a gap left by seeking past the end is zeroed (it reads back as zeros); the
        // bytes about to be written are not cleared first.
        const int64_t oldSize = FData.size();
        // With 4 bytes held and the position at 10, writing 2 bytes grows the data to 12 and
        // zeroes bytes 4 to 9.
        FData.resize(static_cast<qsizetype>(end));
        if (FPosition > oldSize)
            std::memset(FData.data() + oldSize, 0, static_cast<size_t>(FPosition - oldSize));
    }
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(Offset, Origin, FPosition, FData.size());
    return FPosition;
}

// Growing adds zero bytes; shrinking pulls a position beyond the new end back to it.
void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || NewSize > std::numeric_limits<qsizetype>::max() / 2)
        throw EStreamError(QStringLiteral("Invalid memory stream size %1").arg(NewSize));
    FData.resize(static_cast<qsizetype>(NewSize), '\0');
    FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& FileName) {
    TFileStream file(FileName, fmOpenRead);
    // Read into a separate array first, so that a failed read leaves the stream's old content and
    // position in place.
    QByteArray data(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
    file.ReadBuffer(data.data(), data.size());
    FData = std::move(data);
    FPosition = 0;
}

// The file is replaced in one step, so that a failed or killed save leaves the old content.
void TMemoryStream::SaveToFile(const QString& FileName) const {
    try {
        SaveFileAtomically(FileName, FData);
    } catch (const EAtomicSaveError& e) {
        // Callers see the same exception type as when TFileStream cannot create a file.
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, e.Message()));
    }
}

TStringStream::TStringStream(const QString& AString) {
    FData = AString.toUtf8();
}

TFileStream::TFileStream(const QString& FileName, uint32_t Mode)
    : FFileName(FileName)
    , FFile(FileName) {
    // fmCreate is compared as a whole value before the mode is cut down to its two access bits
    // below.
    if (Mode == fmCreate) {
        if (!FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, FFile.errorString()));
        return;
    }
    bool opened = false;
    QString reason;
    switch (Mode & 0x3) {
    case fmOpenRead:
        opened = FFile.open(QIODevice::ReadOnly);
        break;
    case fmOpenReadWrite:
        // ExistingOnly makes a missing file an error; ReadWrite alone would create it.
        opened = FFile.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
        break;
    case fmOpenWrite: {
        // QFile empties a file opened write-only by name; opening the descriptor keeps it.
        const int fd = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        opened = FFile.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        // AutoCloseHandle gives the descriptor to QFile only when the open succeeds; otherwise it
        // must be closed here.
        if (!opened) ::close(fd);
        break;
    }
    default:
        reason = QStringLiteral("Invalid open mode 0x%1").arg(Mode, 0, 16);
        break;
    }
    if (!opened) {
        // Only the cases in which QFile itself did not fail have set a reason of their own.
        if (reason.isEmpty()) reason = FFile.errorString();
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, reason));
    }
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
    if (Count <= 0 || !FFile.isReadable()) return 0;
    const int64_t n = FFile.read(static_cast<char*>(Buffer), Count);
    // An error reads as 0 bytes, which ReadBuffer turns into an exception.
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0 || !FFile.isWritable()) return 0;
    const int64_t n = FFile.write(static_cast<const char*>(Buffer), Count);
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int64_t target = SeekTarget(Offset, Origin, FFile.pos(), FFile.size());
    if (target != FFile.pos() && !FFile.seek(target))
        throw EStreamError(QStringLiteral("Cannot seek to %1 in \"%2\". %3")
                               .arg(target)
                               .arg(FFileName, FFile.errorString()));
    return target;
}

void TFileStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || !FFile.resize(NewSize))
        throw EStreamError(QStringLiteral("Cannot set the size of \"%1\" to %2. %3")
                               .arg(FFileName)
                               .arg(NewSize)
                               .arg(FFile.errorString()));
    if (FFile.pos() > NewSize) FFile.seek(NewSize);
}

// Writes a type byte and then the value in the fewest of 1, 2 or 4 bytes, lowest byte first: 300
// (0x012C) becomes 3, 0x2C, 0x01.
void TWriter::WriteInteger(int32_t Value) {
    // Value types of the component stream.
    constexpr uint8_t vaInt8 = 2, vaInt16 = 3, vaInt32 = 4;
    uint8_t bytes[5];
    int size = 0;
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        bytes[0] = vaInt8;
        size = 1;
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        bytes[0] = vaInt16;
        size = 2;
    } else {
        bytes[0] = vaInt32;
        size = 4;
    }
    // Unsigned, so that the shifts simply pick out the bytes of a negative value.
    const uint32_t bits = static_cast<uint32_t>(Value);
    for (int i = 0; i < size; ++i)
        bytes[1 + i] = static_cast<uint8_t>(bits >> (8 * i));
    FStream.WriteBuffer(bytes, 1 + size);
}

int32_t TReader::ReadInteger() {
    // Taken before the type byte is read, so that the error names the place where the value
    // starts.
    const int64_t at = FStream.Position();
    uint8_t type = 0;
    FStream.ReadBuffer(&type, 1);
    int size = 0;
    switch (type) {
    case 2:
        size = 1;
        break;
    case 3:
        size = 2;
        break;
    case 4:
        size = 4;
        break;
    default:
        throw EStreamError(
            QStringLiteral("Value type %1 at stream position %2 is not an integer").arg(type).arg(at));
    }
    uint8_t bytes[4] = {};
    FStream.ReadBuffer(bytes, size);
    uint32_t bits = 0;
    for (int i = 0; i < size; ++i)
        bits |= uint32_t(bytes[i]) << (8 * i);
    // Sign-extend from the stored width.
    const int shift = 32 - 8 * size;
    // The stored sign bit is moved to bit 31 and copied down by the signed shift: the single byte
    // 0xFE becomes 0xFE000000 with a shift of 24, then -2.
    return static_cast<int32_t>(bits << shift) >> shift;
}
