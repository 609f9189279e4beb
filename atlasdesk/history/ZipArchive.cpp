#include "atlasdesk/history/ZipArchive.h"

#include <cstdint>
#include <memory>

#include <zip.h>

#include <QFile>
#include <QFileInfo>

#include "platform/AtomicFile.h"

namespace atlasdesk {

namespace {

struct TZipCloser {
    void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser {
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};

bool Failed(QString* Error, const QString& Text) {
    if (Error) *Error = Text;
    return false;
}

QString ZipError(zip_t* Archive) {
    return QString::fromLocal8Bit(zip_strerror(Archive));
}

TZipPtr OpenArchive(const QString& Archive, int Flags, QString* Error) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(Archive).constData(), Flags, &code);
    if (!archive && Error) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        *Error = QStringLiteral("Cannot open the archive \"%1\": %2")
                     .arg(Archive, QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
    return TZipPtr(archive);
}

} // namespace

bool IsZipArchive(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    if (head.size() != 4) return false;
    const uint32_t signature = uint8_t(head[0]) | uint32_t(uint8_t(head[1])) << 8 |
                               uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24;
    return signature == 0x04034B50u || signature == 0x08074B50u || signature == 0x30304B50u;
}

bool IsPlainEntryName(const QString& EntryName) {
    return !EntryName.isEmpty() && !EntryName.contains(u'/') && !EntryName.contains(u'\\') &&
           !EntryName.contains(QStringLiteral("..")) && !EntryName.contains(u':');
}

bool ZipEntryNames(const QString& Archive, QStringList& Names, QString* Error) {
    Names.clear();
    TZipPtr archive = OpenArchive(Archive, ZIP_RDONLY, Error);
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name) return Failed(Error, ZipError(archive.get()));
        Names << QString::fromUtf8(name);
    }
    return true;
}

bool ZipAddFile(const QString& Archive, const QString& File, const QString& EntryName, QString* Error) {
    if (!IsPlainEntryName(EntryName))
        return Failed(Error, QStringLiteral("Invalid archive entry name \"%1\"").arg(EntryName));
    if (!QFileInfo(File).isFile())
        return Failed(Error, QStringLiteral("The file \"%1\" does not exist").arg(File));
    // ZIP_EXCL: a version never replaces an archive that is already there.
    TZipPtr archive = OpenArchive(Archive, ZIP_CREATE | ZIP_EXCL, Error);
    if (!archive) return false;
    zip_source_t* source = zip_source_file(archive.get(), QFile::encodeName(File).constData(), 0, -1);
    if (!source) return Failed(Error, ZipError(archive.get()));
    const zip_int64_t index =
        zip_file_add(archive.get(), EntryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return Failed(Error, ZipError(archive.get()));
    }
    // Level 6, zlib's own default: libzip would take the slowest level otherwise.
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
        return Failed(Error, ZipError(archive.get()));
    // libzip writes a temporary file beside the archive and renames it on close.
    zip_t* raw = archive.release();
    if (zip_close(raw) != 0) {
        const QString text = ZipError(raw);
        zip_discard(raw);
        return Failed(Error, QStringLiteral("Cannot write the archive \"%1\": %2").arg(Archive, text));
    }
    return true;
}

bool ZipExtractEntry(const QString& Archive, const QString& EntryName, const QString& Destination,
                     QString* Error) {
    if (!IsPlainEntryName(EntryName))
        return Failed(
            Error, QStringLiteral("The archive \"%1\" holds the entry \"%2\", which is not a plain file name")
                       .arg(Archive, EntryName));
    TZipPtr archive = OpenArchive(Archive, ZIP_RDONLY, Error);
    if (!archive) return false;
    const zip_int64_t index =
        zip_name_locate(archive.get(), EntryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return Failed(Error,
                      QStringLiteral("The archive \"%1\" has no entry \"%2\"").arg(Archive, EntryName));
    std::unique_ptr<zip_file_t, TZipFileCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry) return Failed(Error, ZipError(archive.get()));
    try {
        TAtomicFile file(Destination);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                return Failed(Error, QStringLiteral("Cannot read \"%1\" from \"%2\": %3")
                                         .arg(EntryName, Archive,
                                              QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
            if (read == 0) break;
            file.Write(buffer.constData(), read);
        }
        file.Commit();
    } catch (const Exception& e) {
        return Failed(Error, e.Message());
    }
    return true;
}

} // namespace atlasdesk
