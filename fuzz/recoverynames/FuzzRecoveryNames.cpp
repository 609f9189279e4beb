// The names of a document's recovery copy and backups, for document paths from outside (a
// project file names its documents): two paths, cut at the first line break. Every copy
// lies directly in its folder; one name in two folders gives two recovery copies, two
// names in one folder two copies; the backups of a document are distinct files, none of
// them the document.
#include <QDir>

#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Directly in Folder (given with its final '/'), under a name of its own.
bool DirectlyIn(const QString& Path, const QString& Folder) {
    if (!Path.startsWith(Folder)) return false;
    const QString name = Path.mid(Folder.size());
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const auto [first, second] = fuzz::TwoTexts(Data, Size);
    const QString recovery = QStringLiteral("/recovery/");
    const QString copy = RecoveryFileName(QStringLiteral("/recovery"), first);
    fuzz::Check(DirectlyIn(copy, recovery) && RecoveryFileName(recovery, first) == copy);

    // The same name in two folders.
    const QString name = QFileInfo(first).fileName();
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
        fuzz::Check(RecoveryFileName(recovery, QStringLiteral("/a/") + name) !=
                    RecoveryFileName(recovery, QStringLiteral("/b/") + name));
    // Two names in one folder.
    const QString other = QFileInfo(second).fileName();
    if (!name.isEmpty() && !other.isEmpty() && name != other)
        fuzz::Check(RecoveryFileName(recovery, QStringLiteral("/d/") + name) !=
                    RecoveryFileName(recovery, QStringLiteral("/d/") + other));

    const QString backups = QStringLiteral("/backups/");
    QStringList seen{first};
    for (const int32_t number : {1, 2, 10, 2147483647}) {
        const QString backup = BackupFileName(first, number, backups);
        fuzz::Check(DirectlyIn(backup, backups) && !seen.contains(backup));
        seen << backup;
        // Beside the document when no folder is given.
        const QString beside = BackupFileName(QStringLiteral("/d/") + name, number);
        fuzz::Check(name.isEmpty() || DirectlyIn(beside, QStringLiteral("/d/")));
    }
    fuzz::Check(BackupFileName(first, 0, backups) == first);
    return 0;
}
