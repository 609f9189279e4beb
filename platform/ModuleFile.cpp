/*
 * Decides whether a module file is complete enough to be mapped, reading only its ELF tables and
 * none of the code. ModuleFileProblem opens the file once and asks that one descriptor for its
 * size, header and program headers, so the answers concern the same file even if the path is
 * replaced meanwhile. It keeps a running end offset, the furthest byte the headers refer to, and
 * compares it with the size. The checks run from cheap to detailed, each relying on the fields
 * tested before it.
 */
#include "platform/ModuleFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

#if UINTPTR_MAX > 0xffffffffu
using TEhdr = Elf64_Ehdr;
using TPhdr = Elf64_Phdr;
constexpr unsigned char cClass = ELFCLASS64;
#else
using TEhdr = Elf32_Ehdr;
using TPhdr = Elf32_Phdr;
constexpr unsigned char cClass = ELFCLASS32;
#endif

// Owns the descriptor, so every early return in the check closes it; copying is barred because two
// owners would close it twice.
class TOpenFile {
public:
    explicit TOpenFile(const QString& Path)
        : FHandle(::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~TOpenFile() {
        if (FHandle >= 0) ::close(FHandle);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    int Handle() const { return FHandle; }
    // Reads Size bytes at Offset whole; false on a short read.
    bool ReadAt(void* Data, size_t Size, uint64_t Offset) const {
        auto* at = static_cast<char*>(Data);
        while (Size > 0) {
            // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped;
            // zero means the end of the file.
            const ssize_t got = ::pread(FHandle, at, Size, off_t(Offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            at += got;
            Size -= size_t(got);
            Offset += uint64_t(got);
        }
        return true;
    }

private:
    int FHandle;
};

// The file is shorter than what its headers say lies in it.
QString CutShort(const QString& Path, uint64_t Size, uint64_t Needed) {
    return QStringLiteral("%1 is cut short: it holds %2 bytes, its contents need %3 (an unfinished copy or "
                          "a full disk?); install the module again")
        .arg(Path)
        .arg(Size)
        .arg(Needed);
}

} // namespace

QString ModuleFileProblem(const QString& Path) {
    const TOpenFile file(Path);
    if (file.Handle() < 0)
        return QStringLiteral("%1 cannot be read: %2").arg(Path, QString::fromLocal8Bit(strerror(errno)));
    struct stat info {};
    if (::fstat(file.Handle(), &info) != 0 || !S_ISREG(info.st_mode))
        return QStringLiteral("%1 is not a file").arg(Path);
    const uint64_t size = uint64_t(info.st_size);
    TEhdr header{};
    // A file with the ELF mark but no room for the header is reported as cut short: 20 bytes
    // against the 64 of a 64-bit header.
    if (!file.ReadAt(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return size < sizeof header && size >= SELFMAG && file.ReadAt(&header, SELFMAG, 0) &&
                       std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0
                   ? CutShort(Path, size, sizeof header)
                   : QStringLiteral("%1 is not a module: it is no ELF file").arg(Path);
    // The entry size must match TPhdr, since the table is stepped through below in units of that
    // type.
    if (header.e_ident[EI_CLASS] != cClass || header.e_type != ET_DYN || header.e_phentsize != sizeof(TPhdr))
        return QStringLiteral("%1 is not a module for this machine").arg(Path);
    // With the table at 64 and 11 entries of 56 bytes, the file must reach byte 680.
    uint64_t needed = uint64_t(header.e_phoff) + uint64_t(header.e_phnum) * sizeof(TPhdr);
    if (header.e_shoff != 0)
        needed = std::max(needed, uint64_t(header.e_shoff) + uint64_t(header.e_shnum) * header.e_shentsize);
    if (needed > size) return CutShort(Path, size, needed);
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        TPhdr segment{};
        if (!file.ReadAt(&segment, sizeof segment, header.e_phoff + uint64_t(i) * sizeof segment))
            return CutShort(Path, size, needed);
        // p_filesz counts, not p_memsz: zero-filled data takes memory but no bytes in the file.
        if (segment.p_type == PT_LOAD)
            needed = std::max(needed, uint64_t(segment.p_offset) + uint64_t(segment.p_filesz));
    }
    return needed > size ? CutShort(Path, size, needed) : QString();
}
