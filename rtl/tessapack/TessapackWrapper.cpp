#include "rtl/tessapack/TessapackWrapper.h"

#include <memory>

#include <QDir>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/Streams.h"
#include "rtl/tessapack/TessapackUnzip.h"

namespace {

QString WithSeparator(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

void AddFileAs(TTessapack& Writer, const QString& Name, const QString& FilePath) {
    auto content = std::make_unique<TTessapackContent>();
    content->SetName(Name);
    content->CompressionMethod = cmDeflated;
    TFileStream file(FilePath, fmOpenRead);
    content->Data().CopyFrom(file, 0);
    Writer.Add(content.get());
}

// Writes a new archive beside the file and renames it over the file once it is complete,
// so that the file holds the old archive or the new one, whole, whenever it is read and
// whatever stops the packing. When Fill fails the file is left as it was.
template <class F> void WriteArchive(const QString& ArchiveFileName, F Fill) {
    TAtomicFile save(ArchiveFileName);
    {
        // The writer goes back to patch each entry's sizes, so it needs a stream it can
        // seek in: the save's own temporary file, opened a second time.
        TFileStream archive(save.TemporaryPath(), fmOpenReadWrite);
        TTessapack writer;
        writer.CompressionLevel = clNormal;
        writer.CompressionMethod = cmDeflated;
        writer.SetContainer(&archive);
        Fill(writer);
        writer.SetContainer(nullptr);
        // Size() writes out what the stream still buffers; a failure shows as a short file.
        const int64_t written = archive.Position();
        if (archive.Size() != written)
            throw EInvalidStream(
                QStringLiteral("Unable to Write to stream \"%1\"").arg(save.TemporaryPath()));
    }
    save.Commit();
}

// Path with its existing part resolved through links; the part that does not exist yet
// is kept as written.
QString ResolvedPath(const QString& Path) {
    QString existing = QDir::cleanPath(QDir(Path).absolutePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash < 0) return QDir::cleanPath(Path);
        rest = existing.mid(slash) + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

bool StaysInside(const QString& Root, const QString& Path) {
    return ResolvedPath(Path).startsWith(WithSeparator(ResolvedPath(Root)));
}

} // namespace

void AddFileToTessapack(TTessapack& Writer, const QString& BaseFolder, const QString& FilePath) {
    AddFileAs(Writer, QDir(BaseFolder).relativeFilePath(FilePath), FilePath);
}

void AddFolderToTessapack(TTessapack& Writer, const QString& BaseFolder, const QString& Folder) {
    const QDir dir(Folder);
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
        if (item.isDir()) {
            // A linked folder may lead back up the tree; following it would never end.
            if (!item.isSymLink()) AddFolderToTessapack(Writer, BaseFolder, WithSeparator(item.filePath()));
        } else {
            AddFileToTessapack(Writer, BaseFolder, item.filePath());
        }
    }
}

void PackFilesToTessapack(const QString& ArchiveFileName, const QStringList& Files) {
    WriteArchive(ArchiveFileName, [&](TTessapack& writer) {
        for (const QString& path : Files)
            AddFileAs(writer, QFileInfo(path).fileName(), path);
    });
}

void PackFolderToTessapack(const QString& ArchiveFileName, const QString& Folder) {
    const QString base = WithSeparator(Folder);
    WriteArchive(ArchiveFileName, [&](TTessapack& writer) { AddFolderToTessapack(writer, base, base); });
}

void UnpackTessapackToFolder(const QString& ArchiveFileName, const QString& DestinationFolder) {
    TFileStream archive(ArchiveFileName, fmOpenRead);
    if (archive.Size() == 0) return;
    TTessapackUnZip reader;
    reader.SetContainer(&archive);
    TTessapackContent content;
    const QString destination = WithSeparator(DestinationFolder);
    for (int32_t i = 0; i < reader.Count(); ++i) {
        content.Clear();
        reader.Extract(i, &content);
        const QString name = content.Name();
        QString relative = name;
        relative.replace(u'\\', u'/');
        const QStringList parts = relative.split(u'/');
        const QString target = destination + relative;
        if (relative.startsWith(u'/') || parts.contains(QStringLiteral("..")) ||
            !StaysInside(destination, target))
            throw EInvalidContent(QStringLiteral("Invalid Content name: ") + name);
        // Other tools store folders as entries of their own, named with a trailing separator.
        if (relative.endsWith(u'/')) {
            if (!QDir().mkpath(target))
                throw EFCreateError(QStringLiteral("Cannot create folder \"%1\"").arg(target));
            continue;
        }
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            throw EFCreateError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
        // An existing link in the target's place is replaced, not written through.
        if (QFileInfo(target).isSymLink()) QFile::remove(target);
        // A new file beside the old one, renamed over it when complete: the old file is
        // neither truncated first nor ever replaced by a part of the new one.
        TAtomicFile file(target);
        file.Write(content.Data().Bytes());
        file.Commit();
    }
}
