/*
 * Parses a compound file held in memory and hands out its streams as independent copies. The
 * constructor works in a fixed order, because each step reads through the result of the one
 * before: header, sector table, directory, then the mini sector table and mini stream. OpenStream
 * walks the directory from the root, one name at a time, and collects the bytes of the entry it
 * reaches by following its sector chain. Sector numbers, chains and directory links are checked as
 * they are used, and a broken one raises an exception through Damaged instead of yielding partial
 * data.
 */
#include "rtl/files/Rt_CompoundFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <set>

#include "rtl/files/Rt_Files.h"

namespace {

constexpr uint32_t cEndOfChain = 0xFFFFFFFE;
constexpr uint32_t cFreeSector = 0xFFFFFFFF;
// Same value as cFreeSector, but it marks a missing link between directory entries, not a sector.
constexpr uint32_t cNoStream = 0xFFFFFFFF;
constexpr int cHeaderSize = 512;
constexpr int cEntrySize = 128;
// The table sector numbers fill the header from byte 76 to its end: (512 - 76) / 4 = 109.
constexpr int cHeaderFatEntries = 109;
constexpr uint8_t cTypeStorage = 1;
constexpr uint8_t cTypeStream = 2;
constexpr uint8_t cTypeRoot = 5;
constexpr int cMaxNameLength = 31;
const QByteArray cSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Reads little-endian: bytes FE FF give 0xFFFE. The casts to uint8_t keep a byte above 0x7F from
// being sign-extended where char is signed. The caller makes sure that both bytes exist.
uint16_t U16(const QByteArray& b, qsizetype at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(const QByteArray& b, qsizetype at) {
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

QString Quoted(const QString& s) {
    return u'"' + s + u'"';
}

} // namespace

// Returns fewer bytes than asked near the end: with 10 bytes, position 8 and Count 5 it copies 2.
// A position beyond the end makes the difference negative, which the outer max turns into 0, so
// the position never moves back.
int64_t TPTStgStream::Read(void* Buffer, int64_t Count) {
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(Count, FData.size() - FPosition));
    if (n > 0) std::memcpy(Buffer, FData.constData() + FPosition, n);
    FPosition += n;
    return n;
}

int64_t TPTStgStream::Write(const void*, int64_t) {
    throw EPTStgException(QStringLiteral("STG: Access denied: the storage is open for reading"),
                          cStgErrorAccessDenied);
}

// Going back from the end takes a negative Offset. A position past the end is accepted, and the
// next Read then returns 0. A refused seek leaves the position as it was, since it is assigned
// after the check.
int64_t TPTStgStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FData.size();
    if (base + Offset < 0) throw EPTStgException(QStringLiteral("STG: Seek before the start of the stream"));
    return FPosition = base + Offset;
}

void TPTStgStream::SetSize(int64_t) {
    throw EPTStgException(QStringLiteral("STG: Access denied: the storage is open for reading"),
                          cStgErrorAccessDenied);
}

bool TPTStgStorage::IsStorageFile(const QString& AFileName) {
    return IsFullPathToExistingStructuredStorage(QFileInfo(AFileName).absoluteFilePath());
}

// Never returns, so callers use it as a guard and carry on without an else. It needs FFileName,
// which the constructor sets before anything is parsed.
void TPTStgStorage::Damaged(const QString& AWhat) const {
    throw EPTStgException(
        QStringLiteral("STG: The compound file %1 is damaged: %2").arg(Quoted(FFileName), AWhat),
        cStgErrorFileCorrupt);
}

TPTStgStorage::TPTStgStorage(const QString& AFileName, uint32_t)
    : FFileName(AFileName) {
    QFile file(AFileName);
    if (!file.exists())
        throw EPTStgException(QStringLiteral("STG: %1 could not be found.").arg(Quoted(AFileName)),
                              cStgErrorFileNotFound);
    // Opened for reading whatever the mode asks: a file read-only on disk opens too.
    if (!file.open(QIODevice::ReadOnly))
        throw EPTStgException(
            QStringLiteral("STG: %1 cannot be read: %2").arg(Quoted(AFileName), file.errorString()),
            cStgErrorAccessDenied);
    FData = file.readAll();
    if (FData.size() < cHeaderSize || !FData.startsWith(cSignature))
        throw EPTStgException(QStringLiteral("STG: %1 is not a compound file.").arg(Quoted(AFileName)),
                              cStgErrorFileCorrupt);
    const uint16_t sectorShift = U16(FData, 30), miniShift = U16(FData, 32);
    // Only sector shifts 9 and 12 pass, giving 512 or 4096 bytes, and mini shift 6, giving 64. The
    // divisions and offsets below rely on these sizes.
    if (U16(FData, 28) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || miniShift != 6)
        Damaged(QStringLiteral("unknown header layout"));
    FSectorSize = 1u << sectorShift;
    FMiniSectorSize = 1u << miniShift;
    FMiniCutoff = U32(FData, 56);

    // The allocation table's own sectors: 109 in the header, the rest in a chain of
    // sectors that each end with the next one's number.
    const uint32_t fatSectors = U32(FData, 44);
    // Whole sectors after the header: a file of 5120 bytes with 512-byte sectors has (5120 - 512)
    // / 512 = 9. It bounds the counts and sector numbers taken from the file.
    const uint32_t sectorCount = static_cast<uint32_t>((FData.size() - cHeaderSize) / FSectorSize);
    if (fatSectors > sectorCount) Damaged(QStringLiteral("more table sectors than the file holds"));
    std::vector<uint32_t> fatSectorList;
    for (int i = 0; i < cHeaderFatEntries && fatSectorList.size() < fatSectors; ++i)
        fatSectorList.push_back(U32(FData, 76 + 4 * i));
    uint32_t difat = U32(FData, 68);
    for (uint32_t hops = 0; fatSectorList.size() < fatSectors; ++hops) {
        // An end marker met while numbers are still due is far above sectorCount, so a chain that
        // stops early is reported here as well.
        if (difat >= sectorCount || hops > sectorCount) Damaged(QStringLiteral("broken table index chain"));
        const QByteArray s = Sector(difat);
        // The last slot is kept for the link to the next index sector: with 512 bytes, 127 numbers
        // and then the link at byte 508.
        const uint32_t perSector = FSectorSize / 4 - 1;
        for (uint32_t i = 0; i < perSector && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(U32(s, 4 * i));
        difat = U32(s, 4 * perSector);
    }
    // The order of the list matters: FFat[n] must describe sector n, so the table sectors are
    // joined in the order they were listed.
    for (uint32_t sector : fatSectorList) {
        const QByteArray s = Sector(sector);
        for (uint32_t i = 0; i < FSectorSize / 4; ++i)
            FFat.push_back(U32(s, 4 * i));
    }

    const QByteArray directory = ReadChain(U32(FData, 48));
    for (qsizetype at = 0; at + cEntrySize <= directory.size(); at += cEntrySize) {
        TEntry entry;
        // The stored length counts bytes, including the closing zero, and is capped at the 64
        // bytes of the name field. "Root" is stored with length 10, and the loop stops at the zero
        // after four characters.
        const int nameBytes = std::min<int>(U16(directory, at + 64), 64);
        for (int i = 0; i + 1 < nameBytes && U16(directory, at + i) != 0; i += 2)
            entry.Name += QChar(U16(directory, at + i));
        entry.Type = static_cast<uint8_t>(directory[at + 66]);
        entry.Left = U32(directory, at + 68);
        entry.Right = U32(directory, at + 72);
        entry.Child = U32(directory, at + 76);
        entry.Start = U32(directory, at + 116);
        // With 512-byte sectors the upper half of the size field is ignored; with 4096-byte
        // sectors both halves form a 64-bit size.
        entry.Size = FSectorSize == 512
                         ? U32(directory, at + 120)
                         : U32(directory, at + 120) | static_cast<uint64_t>(U32(directory, at + 124)) << 32;
        // Entries of every type are kept, unused ones too, because Left, Right and Child refer to
        // entries by their position in the directory.
        FEntries.push_back(entry);
    }
    if (FEntries.empty() || FEntries[0].Type != cTypeRoot) Damaged(QStringLiteral("no root entry"));

    const uint32_t miniFatStart = U32(FData, 60);
    // Either marker means that the file has no mini sector table.
    if (miniFatStart != cEndOfChain && miniFatStart != cFreeSector) {
        const QByteArray miniFat = ReadChain(miniFatStart);
        for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4)
            FMiniFat.push_back(U32(miniFat, at));
    }
    // The root entry has no content of its own: its start and size describe the mini stream, which
    // holds the small streams.
    if (FEntries[0].Size > 0) {
        FMiniStream = ReadChain(FEntries[0].Start);
        if (static_cast<uint64_t>(FMiniStream.size()) < FEntries[0].Size)
            Damaged(QStringLiteral("short mini stream"));
        FMiniStream.truncate(static_cast<qsizetype>(FEntries[0].Size));
    }
}

QByteArray TPTStgStorage::Sector(uint32_t AIndex) const {
    // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 3
    // starts at 2048. The 64-bit cast keeps large indexes from wrapping.
    const qint64 offset = (static_cast<qint64>(AIndex) + 1) * FSectorSize;
    if (offset + FSectorSize > FData.size())
        Damaged(QStringLiteral("sector %1 lies beyond the end of the file").arg(AIndex));
    return FData.mid(offset, FSectorSize);
}

// Follows the links from AStart: with the table {2, end, 1}, start 0 gives 0, 2, 1. A chain as
// long as the table that still goes on must have revisited a sector, so loops end in an error.
// Serves both FFat and FMiniFat.
std::vector<uint32_t> TPTStgStorage::Chain(uint32_t AStart, const std::vector<uint32_t>& ATable) const {
    std::vector<uint32_t> chain;
    for (uint32_t at = AStart; at != cEndOfChain;) {
        if (at >= ATable.size() || chain.size() >= ATable.size())
            Damaged(QStringLiteral("broken sector chain at %1").arg(at));
        chain.push_back(at);
        at = ATable[at];
    }
    return chain;
}

QByteArray TPTStgStorage::ReadChain(uint32_t AStart) const {
    QByteArray result;
    for (uint32_t sector : Chain(AStart, FFat))
        result += Sector(sector);
    return result;
}

QByteArray TPTStgStorage::ReadEntry(const TEntry& AEntry) const {
    QByteArray result;
    // Returns before Start is looked at, so an empty stream needs no valid chain.
    if (AEntry.Size == 0) return result;
    // A stream exactly as large as the cutoff lies in ordinary sectors. A smaller one, say 100
    // bytes, takes two mini sectors, and the 128 bytes read are cut to 100 below.
    if (AEntry.Size < FMiniCutoff) {
        for (uint32_t mini : Chain(AEntry.Start, FMiniFat)) {
            const qint64 offset = static_cast<qint64>(mini) * FMiniSectorSize;
            if (offset + FMiniSectorSize > FMiniStream.size())
                Damaged(QStringLiteral("mini sector %1 lies beyond the mini stream").arg(mini));
            result += FMiniStream.mid(offset, FMiniSectorSize);
        }
    } else {
        result = ReadChain(AEntry.Start);
    }
    if (static_cast<uint64_t>(result.size()) < AEntry.Size)
        Damaged(QStringLiteral("stream %1 is shorter than its size").arg(Quoted(AEntry.Name)));
    result.truncate(static_cast<qsizetype>(AEntry.Size));
    return result;
}

// A storage's children lie in a tree of left and right siblings below its child.
std::vector<uint32_t> TPTStgStorage::Children(uint32_t AStorage) const {
    // Uses a list of pending entries instead of recursion, so a very deep tree cannot exhaust the
    // call stack.
    std::vector<uint32_t> result, pending{FEntries[AStorage].Child};
    std::set<uint32_t> seen;
    while (!pending.empty()) {
        const uint32_t at = pending.back();
        pending.pop_back();
        if (at == cNoStream) continue;
        // The root cannot be anyone's child, and an entry reached twice means a loop or a shared
        // branch.
        if (at >= FEntries.size() || at == 0 || !seen.insert(at).second)
            Damaged(QStringLiteral("broken directory tree"));
        result.push_back(at);
        pending.push_back(FEntries[at].Right);
        pending.push_back(FEntries[at].Left);
    }
    // The walk yields tree order; sorting by index gives the directory order that the header
    // promises.
    std::sort(result.begin(), result.end());
    return result;
}

std::unique_ptr<TPTStgStream> TPTStgStorage::OpenStream(const QString& APath) const {
    const QStringList names = APath.split(u'\\');
    // every name is checked before anything is looked up
    for (const QString& name : names)
        if (name.size() > cMaxNameLength)
            throw EPTStgException(
                QStringLiteral("STG: Name greater than 31 characters - %1").arg(Quoted(name)),
                cStgErrorInvalidName);
    // A storage within itself would walk for ever: each entry is entered once.
    std::set<uint32_t> entered{0};
    uint32_t storage = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        const uint8_t wanted = last ? cTypeStream : cTypeStorage;
        uint32_t found = cNoStream;
        // The type must fit as well as the name, so a storage is not taken for a stream of the
        // same name. Among equal names the lowest index wins.
        for (uint32_t at : Children(storage))
            if (FEntries[at].Type == wanted &&
                FEntries[at].Name.compare(names[i], Qt::CaseInsensitive) == 0) {
                found = at;
                break;
            }
        if (found == cNoStream)
            throw EPTStgException(QStringLiteral("STG: %1 could not be found.").arg(Quoted(names[i])),
                                  last ? cStgErrorFileNotFound : cStgErrorPathNotFound);
        // The stream gets its own bytes and does not depend on the storage afterwards.
        if (last) return std::make_unique<TPTStgStream>(ReadEntry(FEntries[found]));
        if (!entered.insert(found).second) Damaged(QStringLiteral("broken directory tree"));
        storage = found;
    }
    throw EPTStgException(QStringLiteral("STG: %1 could not be found.").arg(Quoted(APath)),
                          cStgErrorFileNotFound);
}

// Lists the root's direct children only; streams inside sub-storages are left out.
QStringList TPTStgStorage::StreamNames() const {
    QStringList names;
    for (uint32_t at : Children(0))
        if (FEntries[at].Type == cTypeStream) names << FEntries[at].Name;
    return names;
}
