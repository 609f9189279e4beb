/*
 * Builds, inspects and unpacks zip archives through libzip, reporting failure as false plus a text
 * in Error. Writing has two stages: AddFileToProcess checks and queues names, then Zip turns the
 * queue into a temporary file beside the target and moves it into place as its last step.
 * ZipAddFile drives both stages for a single entry. Reading goes through OpenArchive, whose smart
 * pointer discards the handle on every return path. ZipExtractEntry copies one entry in blocks
 * under a size limit, and its destination changes at Commit.
 */
#include "atlasdesk/history/ZipArchive.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>

#include <zip.h>

#include <QFile>
#include <QFileInfo>

#include <optional>

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/plugin/server/RT_InterruptedSaves.h"

namespace atlasdesk {

namespace {

// zip_discard frees the handle without writing changes, so an early return during packaging
// abandons the archive. Saving needs an explicit zip_close on a handle already released from this
// pointer.
struct TZipCloser {
    void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser {
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};

// The result is false in every case, so callers can set the text and leave with one return
// statement. A null Error drops the text.
bool Failed(QString* Error, const QString& Text) {
    if (Error) *Error = Text;
    return false;
}

// The text belongs to the libzip handle, so it is copied into a QString while the archive is still
// open.
QString ZipError(zip_t* Archive) {
    return QString::fromLocal8Bit(zip_strerror(Archive));
}

// When zip_open fails there is no handle to ask for an error, just the number in code. A temporary
// zip_error_t turns it into text, which must be copied before zip_error_fini releases it. The
// caller gets an empty pointer then.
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

// A valid entry path stays inside the archive: relative, no "..", no empty part.
bool IsSafeEntryPath(const QString& Entry) {
    if (Entry.isEmpty() || Entry.startsWith(u'/') || Entry.contains(u'\\')) return false;
    // Splitting keeps empty parts, so "a//b" and a trailing slash as in "a/" are refused too. Dots
    // count only as a whole part: "a..b" passes, "a/../b" does not.
    for (const QString& part : Entry.split(u'/'))
        if (part.isEmpty() || part == QStringLiteral("..") || part == QStringLiteral(".")) return false;
    return true;
}

// Shared by three steps of Zip: making the temporary file, writing an empty archive and moving the
// result into place.
const QString cCannotCreateZip = QStringLiteral(
    "Unable to create zip file. You may not have write permission for the directory of the zip file.");

} // namespace

QString ZipFailureText(int Code, const QString& LibText) {
    switch (Code) {
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("Unable to create zip file. You may not have write permission for the "
                              "directory of the temporary zip file.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Unable to create zip file. Out of memory.");
    case ZIP_ER_INTERNAL:
        return QStringLiteral("Unable to create zip file. Internal error.");
    default:
        // LibText goes in with the last arg call, so a percent sign inside it is not taken for a
        // placeholder. The named cases above leave LibText out.
        return QStringLiteral("Error %1 occurred during packaging. %2").arg(Code).arg(LibText);
    }
}

// Only queues the pair; the source is not opened here, so a missing file shows up later in Zip. A
// refused name leaves the queue as it was.
bool TZipWriter::AddFileToProcess(const QString& File, const QString& EntryName, QString* Error) {
    QString entry = EntryName;
    if (entry.isEmpty()) {
        if (!FPreservePaths) {
            entry = QFileInfo(File).fileName();
        } else {
            QString base = FBasePath;
            // The closing slash makes the prefix end at a folder boundary: base "/p/Proj" takes
            // "/p/Proj/Sheets/A" as "Sheets/A" but refuses "/p/Proj2/A". The next test looks at
            // FBasePath itself, because base is already "/" when no folder was set.
            if (!base.endsWith(u'/')) base += u'/';
            if (FBasePath.isEmpty() || !File.startsWith(base, Qt::CaseInsensitive))
                return Failed(Error, QStringLiteral("The file \"%1\" is not under the base folder \"%2\"")
                                         .arg(File, FBasePath));
            entry = File.mid(base.size());
        }
    }
    if (!IsSafeEntryPath(entry))
        return Failed(Error, QStringLiteral("Invalid archive entry name \"%1\"").arg(entry));
    // The comparison is case-sensitive, so "A.txt" and "a.txt" may stand side by side.
    for (const TFile& file : FFiles)
        if (file.Entry == entry)
            return Failed(Error, QStringLiteral("The archive would hold \"%1\" twice").arg(entry));
    FFiles.push_back({File, entry});
    return true;
}

namespace {

// Runs inside zip_close. Writer points to the TZipWriter's OnProgress, which may be empty and is
// tested on each call. The share is rounded to whole percent and clamped: 0.256 gives 25.6 + 0.5,
// cut to 26.
void ReportProgress(zip_t*, double Done, void* Writer) {
    auto* callback = static_cast<std::function<void(int8_t)>*>(Writer);
    if (*callback) (*callback)(int8_t(qBound(0, int(Done * 100 + 0.5), 100)));
}

// libzip leaves no file for an archive without entries: the end record alone is written.
bool WriteEmptyArchive(QFile& File) {
    // The 18 bytes not listed are zero, which gives an end record with no entries and no comment.
    // The flush brings a write error out here, before the file is moved into place.
    static const char cEnd[22] = {'P', 'K', 5, 6};
    return File.write(cEnd, sizeof cEnd) == qint64(sizeof cEnd) && File.flush();
}

} // namespace

bool TZipWriter::Zip(QString* Error) {
    const QFileInfo target(FZipFileName);
    // An early answer that saves the work of packaging. The name can still be taken afterwards,
    // which the hard link below catches.
    if (!FReplaceExisting && target.exists())
        return Failed(Error, QStringLiteral("The archive \"%1\" already exists").arg(FZipFileName));

    // The archive is made beside its target, so that the final rename stays on one file system,
    // under the name of a save's temporary file: one left by a kill is removed by the next
    // save of the archive, reported as a document's is, and never packaged.
    // Its failures name the archive they were making.
    const auto failed = [&](const QString& Text) {
        return Failed(Error, QStringLiteral("%1: %2").arg(FZipFileName, Text));
    };
    RemoveInterruptedSaves(FZipFileName);
    // The optional lets the constructor's exception be caught in a small block while the object
    // itself lives until Zip returns.
    std::optional<TAtomicFile> beside;
    try {
        beside.emplace(FZipFileName);
    } catch (const std::exception& e) {
        return failed(QStringLiteral("%1 (%2)").arg(cCannotCreateZip, QString::fromUtf8(e.what())));
    }
    // From here on the temporary file is written through its path, by QFile or by libzip, and not
    // through this object.
    beside->ReleaseHandle();
    const QString besidePath = beside->TemporaryPath();
    if (FFiles.empty()) {
        QFile empty(besidePath);
        if (!empty.open(QIODevice::WriteOnly) || !WriteEmptyArchive(empty)) return failed(cCannotCreateZip);
    } else {
        int code = 0;
        zip_t* raw = zip_open(QFile::encodeName(besidePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!raw) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const QString text = ZipFailureText(code, QString::fromLocal8Bit(zip_error_strerror(&error)));
            zip_error_fini(&error);
            return failed(text);
        }
        TZipPtr archive(raw);
        for (const TFile& file : FFiles) {
            // This just describes the source; libzip reads the data during zip_close, so the files
            // must stay in place until then. Start 0 with length -1 means the whole file.
            zip_source_t* source =
                zip_source_file(archive.get(), QFile::encodeName(file.Source).constData(), 0, -1);
            const zip_int64_t index = source ? zip_file_add(archive.get(), file.Entry.toUtf8().constData(),
                                                            source, ZIP_FL_ENC_UTF_8)
                                             : -1;
            if (index < 0) {
                // zip_file_add takes ownership of the source when it succeeds. After a failure it
                // is still ours and must be freed here.
                if (source) zip_source_free(source);
                zip_error_t* error = zip_get_error(archive.get());
                return failed(ZipFailureText(zip_error_code_zip(error), ZipError(archive.get())));
            }
            // Level 6, zlib's own default: libzip would take the slowest level otherwise.
            if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
                return failed(ZipFailureText(zip_error_code_zip(zip_get_error(archive.get())),
                                             ZipError(archive.get())));
        }
        zip_register_progress_callback_with_state(archive.get(), 0.01, ReportProgress, nullptr, &OnProgress);
        // zip_close frees the handle on success, so the smart pointer has to let go first or it
        // would discard freed memory. On failure the handle stays valid: its error text is read,
        // then it is discarded by hand.
        raw = archive.release();
        if (zip_close(raw) != 0) {
            const QString text = ZipFailureText(zip_error_code_zip(zip_get_error(raw)),
                                                QString::fromLocal8Bit(zip_strerror(raw)));
            zip_discard(raw);
            return failed(text);
        }
    }
    // Set before the move, so the archive appears under its final name with its permissions in
    // place: owner reads and writes, group and others read.
    QFile::setPermissions(besidePath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code failure;
    const std::filesystem::path from(QFile::encodeName(besidePath).constData());
    const std::filesystem::path to(QFile::encodeName(FZipFileName).constData());
    if (FReplaceExisting) {
        // The error_code overloads report through failure instead of throwing, so both branches
        // share the check below.
        std::filesystem::rename(from, to, failure);
    } else {
        // A hard link fails when the name is taken meanwhile: never replaces an archive.
        std::filesystem::create_hard_link(from, to, failure);
    }
    if (failure)
        return failed(
            QStringLiteral("%1 (%2)").arg(cCannotCreateZip, QString::fromStdString(failure.message())));
    // Reached after the rename or link has succeeded, so a listener can open the archive by its
    // final name.
    if (OnFinished) OnFinished();
    return true;
}

bool IsZipArchive(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    if (head.size() != 4) return false;
    // Bytes are joined lowest first: 'P' 'K' 3 4, or 50 4B 03 04, becomes 0x04034B50. The uint8_t
    // casts keep a byte above 0x7F from being sign-extended into the higher bits.
    const uint32_t signature = uint8_t(head[0]) | uint32_t(uint8_t(head[1])) << 8 |
                               uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24;
    return signature == 0x04034B50u || signature == 0x08074B50u || signature == 0x30304B50u;
}

// Stricter than IsSafeEntryPath: no folder part, no colon, and ".." is refused anywhere, so "a..b"
// fails here. "Sheet1.~(3).SchDoc" passes, since its dots do not touch.
bool IsPlainEntryName(const QString& EntryName) {
    return !EntryName.isEmpty() && !EntryName.contains(u'/') && !EntryName.contains(u'\\') &&
           !EntryName.contains(QStringLiteral("..")) && !EntryName.contains(u':');
}

bool ZipEntryNames(const QString& Archive, QStringList& Names, QString* Error) {
    // Cleared first, so an archive that cannot be opened leaves an empty list. If a name fails
    // midway, the names read before it remain.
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
    // An empty name is refused here, so AddFileToProcess does not fall back to deriving one from
    // the path.
    if (!IsPlainEntryName(EntryName))
        return Failed(Error, QStringLiteral("Invalid archive entry name \"%1\"").arg(EntryName));
    if (!QFileInfo(File).isFile())
        return Failed(Error, QStringLiteral("The file \"%1\" does not exist").arg(File));
    // A version never replaces an archive that is already there.
    TZipWriter writer(Archive);
    writer.SetReplaceExisting(false);
    QString error;
    if (!writer.AddFileToProcess(File, EntryName, &error) || !writer.Zip(&error))
        return Failed(Error, QStringLiteral("Cannot write the archive \"%1\": %2").arg(Archive, error));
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
    // The lookup is case-sensitive, as no flag asks otherwise.
    const zip_int64_t index =
        zip_name_locate(archive.get(), EntryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return Failed(Error,
                      QStringLiteral("The archive \"%1\" has no entry \"%2\"").arg(Archive, EntryName));
    // An entry is a document: one that says or turns out to expand past any document's size
    // is refused before the disk fills with it.
    const auto tooLarge = [&] {
        return Failed(Error, QStringLiteral("The entry \"%1\" of \"%2\" expands to more than %3 bytes, more "
                                            "than any document")
                                 .arg(EntryName, Archive)
                                 .arg(cMaxWholeFileBytes));
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A size may be absent from the entry or be wrong, so this check is an early refusal and the
    // running total below enforces the limit. A size equal to the limit is accepted.
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > zip_uint64_t(cMaxWholeFileBytes))
        return tooLarge();
    // Declared after archive and therefore destroyed before it: the entry is closed while its
    // archive is still open.
    std::unique_ptr<zip_file_t, TZipFileCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        return Failed(Error, QStringLiteral("Cannot open \"%1\" in \"%2\": %3")
                                 .arg(EntryName, Archive, ZipError(archive.get())));
    try {
        TAtomicFile file(Destination);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        int64_t total = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                return Failed(Error, QStringLiteral("Cannot read \"%1\" from \"%2\": %3")
                                         .arg(EntryName, Archive,
                                              QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
            if (read == 0) break;
            total += read;
            // Tested before the write, so no byte past the limit reaches the file. Returning from
            // inside the loop skips Commit, which leaves Destination as it was.
            if (total > cMaxWholeFileBytes) return tooLarge();
            file.Write(buffer.constData(), read);
        }
        file.Commit();
    } catch (const Exception& e) {
        return Failed(Error, e.Message());
    }
    return true;
}

} // namespace atlasdesk
